#pragma once
// A file that could not be written, told in Portuguese: which file (its
// absolute path) and why, from the system's own error number.

#include <QString>
#include <stdexcept>

namespace orb {

class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const QString &caminho, const QString &motivo);
    QString caminho() const { return m_caminho; }
    QString motivo() const { return m_motivo; }

private:
    QString m_caminho, m_motivo;
};

// What an errno means to a user ("sem permissão de gravação", "disco cheio").
QString MotivoErroSistema(int erro);

// Empty when files can be created, replaced and removed in the folder (or,
// when it is not there yet, in the nearest folder above it, where it will be
// made); else why not. Leaves nothing behind.
QString MotivoPastaNaoGravavel(const QString &pasta);

// The folder itself when it exists, else the nearest existing one above it:
// the one whose rights decide whether it can be made.
QString PastaExistente(const QString &pasta);

} // namespace orb
