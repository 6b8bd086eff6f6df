/*
 * Turns a system error number into a Portuguese reason, carries it in the exception for failed
 * writes, and tests ahead of time whether a folder takes files. The folder test first climbs to
 * the nearest existing path, then creates and deletes a real file there. Whatever errno stops it
 * goes through the same table of reasons the exception's callers use, so both speak alike.
 */
#include "platform/base/ErroArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orb {

// The full sentence, as UTF-8, becomes what(); path and reason are also kept apart for callers
// that word their own message.
FileWriteError::FileWriteError(const QString &caminho, const QString &motivo, Alvo alvo)
    : std::runtime_error((alvo == Alvo::Pasta ? QStringLiteral("Não foi possível gravar os arquivos na pasta %1: %2")
                                              : QStringLiteral("Não foi possível gravar o arquivo %1: %2"))
                             .arg(caminho, motivo)
                             .toStdString()),
      m_caminho(caminho), m_motivo(motivo), m_alvo(alvo)
{
}

QString MotivoErroSistema(int erro)
{
    switch (erro) {
    case EACCES:
    case EPERM: return QStringLiteral("sem permissão de gravação na pasta ou no arquivo");
    case EROFS: return QStringLiteral("a pasta está em um disco somente leitura");
    case ENOSPC: return QStringLiteral("não há espaço livre no disco");
    case EDQUOT: return QStringLiteral("a cota de disco do usuário foi excedida");
    case ENOENT: return QStringLiteral("a pasta não existe");
    case ENOTDIR: return QStringLiteral("um dos nomes do caminho não é uma pasta");
    case EISDIR: return QStringLiteral("já existe uma pasta com esse nome");
    case EEXIST: return QStringLiteral("já existe uma pasta ou um arquivo com esse nome");
    case ENOTEMPTY: return QStringLiteral("a pasta guarda arquivos que não foram gravados pelo programa");
    case ELOOP: return QStringLiteral("é um link simbólico, e o sistema não apaga nada através de um link");
    case ENAMETOOLONG: return QStringLiteral("o caminho é longo demais");
    case EMFILE:
    case ENFILE: return QStringLiteral("arquivos abertos demais no sistema");
    case EIO: return QStringLiteral("erro de leitura ou gravação no disco");
    case EBUSY:
        return QStringLiteral("a pasta ou o arquivo está em uso (por outro programa ou como ponto de montagem)");
    case 0: return QStringLiteral("erro desconhecido");
    default:
        // The system's text goes in last, so a percent sign in it is not taken for a placeholder.
        return QStringLiteral("erro do sistema nº %1 (%2)").arg(erro).arg(QString::fromLocal8Bit(std::strerror(erro)));
    }
}

QString PastaExistente(const QString &pasta)
{
    // Made absolute and cleaned so that each step up drops one name: with only /dados present,
    // /dados/2024/05 gives /dados.
    QFileInfo alvo(QDir::cleanPath(QFileInfo(pasta).absoluteFilePath()));
    while (!alvo.exists()) {
        const QFileInfo acima(alvo.absolutePath());
        // The root is its own parent; without this stop the loop would not end.
        if (acima.absoluteFilePath() == alvo.absoluteFilePath())
            return {};
        alvo = acima;
    }
    return alvo.absoluteFilePath();
}

QString MotivoPastaNaoGravavel(const QString &pasta)
{
    // The month folder is made by the run: what counts then is its nearest
    // existing parent.
    const QString existente = PastaExistente(pasta);
    if (existente.isEmpty())
        return MotivoErroSistema(ENOENT);
    const QFileInfo alvo(existente);
    // The climb stops at whatever exists, which may be a plain file.
    if (!alvo.isDir())
        return MotivoErroSistema(ENOTDIR);
    for (int tentativa = 0; tentativa < 16; ++tentativa) {
        const QByteArray teste =
            QFile::encodeName(QDir(alvo.absoluteFilePath())
                                  .filePath(QStringLiteral(".orbqz-teste-")
                                            + QString::number(QRandomGenerator::global()->generate64(), 36)));
        // O_EXCL refuses a name already in use, so the unlink below removes only the file made
        // here.
        const int fd = ::open(teste.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return MotivoErroSistema(errno);
        }
        ::close(fd);
        // Removal is tested too, since putting a new file over an earlier one needs that right.
        if (::unlink(teste.constData()) != 0)
            return MotivoErroSistema(errno);
        return {};
    }
    // Reached only when all 16 random names were taken.
    return MotivoErroSistema(EEXIST);
}

} // namespace orb
