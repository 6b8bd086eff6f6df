// The statements and fragments the rule files hold pass the database
// layer's client check, as the program runs them: the standard tables'
// statements with the client condition the maintenance appends, the chart
// rules' fragments with their aliases in place.

#include "TestDatabase.h"

#include "platform/db/ClientScope.h"
#include "validation/ManutencaoFontes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool pareceSql(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("\\b(select|from|join|update|delete|insert)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(s).hasMatch();
}

// Every text of a file, with the key that holds it.
void textos(const QJsonValue &v, const QString &chave, const std::function<void(const QString &, const QString &)> &f)
{
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            textos(it.value(), it.key(), f);
    } else if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            textos(e, chave, f);
    } else if (v.isString()) {
        f(chave, v.toString());
    }
}

// The keys whose statements the maintenance runs through ComCliente.
const QStringList kComCliente = {QStringLiteral("sql"), QStringLiteral("carga"), QStringLiteral("comando"),
                                 QStringLiteral("retrato")};

// A chart rule's placeholders as the rules object fills them, for client 1.
QString preenche(QString s)
{
    static const QRegularExpression cliente(QStringLiteral("\\{DB:(\\w+):(\\w*)\\}"));
    s.replace(cliente, QStringLiteral(" \\2 \\1.DB = 1 "));
    return s.replace(QStringLiteral("{1}"), QStringLiteral("A1"))
        .replace(QStringLiteral("{2}"), QStringLiteral("A2"))
        .replace(QStringLiteral("{FONTE}"), QStringLiteral("CONDIA_ORB.FONTE_STN"))
        .replace(QStringLiteral("{T}"), QStringLiteral("1 = 1"));
}

} // namespace

TEST(RegrasClientes, EveryStatementOfTheRuleFilesLimitsEachClientTable)
{
    orb::test::TestDatabase banco(QStringLiteral("nuve"));
    const QSet<QString> clientes = banco.conn().clientTables();
    ASSERT_GT(clientes.size(), 90) << "the definitions' client tables";

    QStringList falhas;
    int lidos = 0;
    for (const char *pasta : {"validation", "pcasp"}) {
        const QDir dir(QStringLiteral(ORB_SOURCE_DIR "/src/%1/data").arg(QLatin1String(pasta)));
        const QStringList arquivos = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        ASSERT_FALSE(arquivos.isEmpty()) << dir.path().toStdString();
        for (const QString &nome : arquivos) {
            QFile f(dir.filePath(nome));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
            const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
            const QJsonValue raiz = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
            textos(raiz, QString(), [&](const QString &chave, const QString &texto) {
                if (chave == u"_" || !pareceSql(texto))
                    return;
                ++lidos;
                const QString sql = QLatin1String(pasta) == u"validation" && kComCliente.contains(chave)
                                        ? orb::validation::ComCliente(texto, 1)
                                        : preenche(texto);
                const auto r = orb::db::checkClientScope(sql, clientes);
                if (!r.tables.isEmpty())
                    falhas << nome + u' ' + chave + QStringLiteral(" (") + r.tables.join(u',') + QStringLiteral("): ")
                                  + texto.simplified().left(200);
            });
        }
    }
    EXPECT_GT(lidos, 400);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " statements:\n" << falhas.join(u'\n').toStdString();
}
