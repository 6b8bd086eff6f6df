/*
 * Builds SQL conditions as a growing text plus the parameters it names, so that typed values are
 * bound rather than pasted in. Text and parameters must travel together, which is why operator<<
 * merges both. The methods abre and escalar run the text after textoExecutado has widened its text
 * parameters, while AbreComCondicoes gives a client dataset the SQL as it stands.
 */
#include "registers/CondicoesSQL.h"

#include "core/Processos.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

void CondicoesSQL::adiciona(const QString &trecho) { texto += trecho; }

void CondicoesSQL::adiciona(const QString &trecho, const QString &parametro, const orb::Value &valor)
{
    texto += trecho;
    parametros.push_back({parametro, valor});
}

// The number is the current parameter count, so with two bound the next is LK2. The caller must
// bind it before asking again, or the same name comes back.
QString CondicoesSQL::proximoNome(const QString &raiz) const { return raiz + QString::number(parametros.size()); }

void CondicoesSQL::comecaCom(const QString &coluna, const QString &nome, const QString &valor)
{
    comecaCom(QStringLiteral("AND"), coluna, nome, valor);
}

QString FiltroLikeParametros(CondicoesSQL &c, const QString &campo, const QString &texto)
{
    QStringList partes;
    const QStringList termos = texto.split(u';');
    for (qsizetype i = 0; i < termos.size(); ++i) {
        const QString t = termos[i].trimmed().toUpper();
        const QString nome = c.proximoNome(QStringLiteral("LK"));
        // Only the first term is anchored at the start: "silva;obra" gives SILVA% and %OBRA%, and
        // both must match.
        c.parametros.push_back({nome, orb::Value(i == 0 ? t + u'%' : u'%' + t + u'%')});
        partes << QStringLiteral(" (Upper(") + campo + QStringLiteral(") like :") + nome + u')';
    }
    return partes.join(QStringLiteral(" AND "));
}

QString ContemTexto(const QString &coluna, const QString &nome, const QString &texto)
{
    // The length follows the text, with a minimum of 1 because VARCHAR(0) is not valid.
    return QStringLiteral("%1 COLLATE WIN_PTBR CONTAINING CAST(:%2 AS VARCHAR(%3))")
        .arg(coluna, nome)
        .arg(std::max<qsizetype>(1, texto.size()));
}

int NumeroEmpresa(const QString &codemp)
{
    bool ok = false;
    const int n = codemp.trimmed().toInt(&ok);
    // A blank code throws instead of becoming 0, which EmpresaConsolidada would take for the
    // consolidated company.
    if (!ok)
        throw orb::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(codemp).toStdString());
    return n;
}

bool EmpresaConsolidada(const QString &codemp) { return NumeroEmpresa(codemp) == 0; }

void AbreComCondicoes(orb::ds::ClientDataSet &cds, const QString &sql, const CondicoesSQL &c)
{
    cds.close();
    cds.setCommandText(sql);
    cds.params().clear();
    for (const auto &p : c.parametros)
        cds.params().createParam(orb::ds::FieldType::Unknown, p.name).setValue(p.value);
    cds.open();
}

CondicoesSQL CondicoesSQL::Com(const QString &trecho)
{
    CondicoesSQL c;
    c.texto = trecho;
    return c;
}

CondicoesSQL &CondicoesSQL::operator<<(const QString &trecho)
{
    texto += trecho;
    return *this;
}

CondicoesSQL &CondicoesSQL::operator<<(const CondicoesSQL &outra)
{
    texto += outra.texto;
    // A name already bound takes the incoming value, for the text already here as well, so
    // conditions to be merged need distinct names unless they share a value.
    for (const auto &p : outra.parametros)
        liga(p.name, p.value);
    return *this;
}

CondicoesSQL &CondicoesSQL::liga(const QString &nome, const orb::Value &valor)
{
    for (auto &p : parametros)
        if (p.name.compare(nome, Qt::CaseInsensitive) == 0) {
            p.value = valor;
            return *this;
        }
    parametros.push_back({nome, valor});
    return *this;
}

CondicoesSQL &CondicoesSQL::comecaCom(const QString &ligacao, const QString &coluna, const QString &nome,
                                      const QString &valor, bool sempre)
{
    // With sempre, a blank value still adds the condition, and its pattern is then just "%".
    if (!sempre && valor.trimmed().isEmpty())
        return *this;
    // Typed as a long text here, so that a statement run without the guard
    // of abre() does not take the column's width for the typed prefix.
    texto +=
        u' ' + ligacao + u' ' + coluna + QStringLiteral(" like CAST(:") + nome + QStringLiteral(" AS VARCHAR(250)) ");
    return liga(nome, PrefixoLike(valor));
}

QString TextoSemTruncamento(const QString &sql, const orb::db::Params &p)
{
    QString t = sql;
    // The \b ends the match at the whole name, so replacing :LK1 leaves :LK10 alone.
    for (const auto &par : p)
        if (par.value.type() == orb::Value::Type::Text)
            t.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(par.name)),
                      QStringLiteral("CAST(:%1 AS VARCHAR(250))").arg(par.name));
    return t;
}

QString CondicoesSQL::textoExecutado() const { return TextoSemTruncamento(texto, parametros); }

orb::db::ResultSet CondicoesSQL::abre(orb::db::Connection &conexao) const
{
    return conexao.query(textoExecutado(), parametros);
}

orb::Value CondicoesSQL::escalar(orb::db::Connection &conexao) const
{
    return conexao.scalar(textoExecutado(), parametros);
}

orb::Value PrefixoLike(const QString &texto) { return orb::Value(texto.trimmed() + QLatin1Char('%')); }

orb::db::ClientCondition DoCliente(const char *alias, const char *conector)
{
    return FiltroEntidade(QLatin1String(alias), QLatin1String(conector));
}
