#pragma once
// A file that could not be written, told in Portuguese: which file (its
// absolute path) and why, from the system's own error number.

#include <QString>
#include <stdexcept>

namespace orb {

class FileWriteError : public std::runtime_error {
public:
    // A folder is what failed when the files could not be put in it as a
    // whole (the month folder changing place), not one file of it.
    enum class Alvo { Arquivo, Pasta };
    FileWriteError(const QString &caminho, const QString &motivo, Alvo alvo = Alvo::Arquivo);
    QString caminho() const { return m_caminho; }
    QString motivo() const { return m_motivo; }
    bool ehPasta() const { return m_alvo == Alvo::Pasta; }

private:
    QString m_caminho, m_motivo;
    Alvo m_alvo;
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
