#pragma once
// The file writer's fault injection, for the tests only: the program never
// sets these, so the writer's own header leaves them out.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace orb::teste {

// The next writes of a file named nomeArquivo fail with erro once n bytes of
// it have been written (n = 0: at its first write); a negative n clears it.
// With naSincronia the bytes go and fsync fails instead; with erro 0 the
// program is killed there.
void FalhaGravacao(const QString &nomeArquivo, qint64 n, int erro = 28 /* ENOSPC */, bool naSincronia = false);
// Called between every two steps of ColocaPasta with the step's name.
void EtapasColocaPasta(std::function<void(const char *)> gancho);
// The swap of two folders refused, as some file systems do.
void RecusaTroca(bool recusa);
// Removing a file named nomeArquivo from a folder being removed fails with
// erro, as for a file made immutable; an empty name clears it.
void FalhaRemocao(const QString &nomeArquivo, int erro = 1 /* EPERM */);

} // namespace orb::teste
