/*
 * Joins pieces of SQL and keeps one bound value per name, then runs the finished text with those
 * values through the connection.
 */
#include "reports/SqlAnexo.h"

#include <QRegularExpression>

SqlAnexo &SqlAnexo::operator<<(const SqlAnexo &outro)
{
    texto += outro.texto;
    for (const auto &p : outro.params)
        liga(p.name, p.value);
    return *this;
}

SqlAnexo &SqlAnexo::liga(const QString &nome, const orb::Value &valor)
{
    for (auto &p : params)
        if (p.name.compare(nome, Qt::CaseInsensitive) == 0) {
            p.value = valor;
            return *this;
        }
    params.push_back({nome, valor});
    return *this;
}

QString SqlAnexo::textoExecutado() const
{
    // Casts only text parameters and works on a copy, so texto can still grow afterwards. The word
    // boundary keeps :FUNDO from matching inside :FUNDO2, and the match is case sensitive although
    // liga is not.
    QString t = texto;
    for (const auto &p : params)
        if (p.value.type() == orb::Value::Type::Text)
            t.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(p.name)),
                      QStringLiteral("CAST(:%1 AS VARCHAR(250))").arg(p.name));
    return t;
}

orb::db::ResultSet SqlAnexo::abre(orb::db::Connection &conexao) const
{
    return conexao.query(textoExecutado(), params);
}

orb::Value SqlAnexo::escalar(orb::db::Connection &conexao) const
{
    return conexao.scalar(textoExecutado(), params);
}

SqlAnexo &SqlAnexo::comecaCom(const QString &ligacao, const QString &coluna, const QString &nome,
                              const QString &valor, bool sempre)
{
    // With sempre true a blank text binds just "%", which matches any value but null.
    if (!sempre && valor.trimmed().isEmpty())
        return *this;
    texto += u' ' + ligacao + u' ' + coluna + QStringLiteral(" like :") + nome + u' ';
    return liga(nome, ComecaCom(valor));
}
