/*
 * Gives the fix forms an open connection, the client condition, a scratch folder and the month
 * list. Conectada is the gate before database work: it connects only a closed connection and then
 * hands it to the client structure. RenovaConexao drops the connection first, so that both steps
 * run again.
 */
#include "registers/CorrecaoComum.h"

#include "core/ClasseCadcli.h"
#include "core/Dialogs.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace orb::registros {

orb::db::ClientCondition FiltroCliente(TCadCli *cliente, const QString &alias, const QString &juncao)
{
    return cliente ? cliente->FiltraDB(alias, juncao) : orb::db::ClientCondition();
}

void RenovaConexao(orb::db::Connection &conexao, TCadCli *cliente)
{
    conexao.disconnect();
    Conectada(conexao, cliente);
}

orb::db::Connection &Conectada(orb::db::Connection &conexao, TCadCli *cliente)
{
    if (!conexao.isConnected()) {
        conexao.connect();
        if (cliente)
            cliente->setContextoDB(&conexao);
    }
    return conexao;
}

QString PastaTemporariaUsuario()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share/orbqz");
    const QString pasta = base + QStringLiteral("/temp");
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não é possível criar o diretório: %1").arg(pasta).toStdString());
    // Set on each call, so a folder that already existed with wider rights is narrowed too.
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return pasta + u'/';
}

QStringList ReferenciasDoAno(const QString &exercicio)
{
    QStringList r;
    // Months are padded to two digits, the form DataDaReferencia accepts: 2024 gives 01.2024 up to
    // 12.2024.
    for (int m = 1; m <= 12; ++m)
        r << QStringLiteral("%1.%2").arg(m, 2, 10, QLatin1Char('0')).arg(exercicio);
    return r;
}

void Atencao(const QString &texto) { MessageBox(texto, QStringLiteral("Atenção"), MB_ICONINFORMATION | MB_OK); }

} // namespace orb::registros
