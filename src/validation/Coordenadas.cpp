// A municipality's latitude and longitude box (TABMUNICIPIO, by IBGE code):
// the range as text for the user, and whether one value lies in it. MG keeps
// the bounds as positive magnitudes, so its values are negated.

#include "core/FuncoesGerais.h"
#include "validation/Verificacoes_Cadastro.h"

#include <stdexcept>

namespace {

// What differs between the two axes, so that one pair of functions serves both. The column names
// are spliced into the SQL text and must stay fixed names, never user input.
struct Eixo {
    QString minimo, maximo; // column names
    QString rotulo;         // "Latitude entre: "
    QString erroIntervalo, erroPermitida;
};

// Built on first use and shared by all calls; callers hold a reference to it.
const Eixo &latitude()
{
    static const Eixo e{QStringLiteral("LATITUDE_MINIMA"), QStringLiteral("LATITUDE_MAXIMA"),
                        QStringLiteral("Latitude entre: "), QStringLiteral("Erro ao buscar intervalo de latitude! "),
                        QStringLiteral("Erro ao verificar se a latitude está dentro do intervalo permitido! ")};
    return e;
}

const Eixo &longitude()
{
    static const Eixo e{QStringLiteral("LONGITUDE_MINIMA"), QStringLiteral("LONGITUDE_MAXIMA"),
                        QStringLiteral("Longitude entre: "), QStringLiteral("Erro ao buscar intervalo de longitude! "),
                        QStringLiteral("Erro ao verificar se a longitude esta dentro do intervalo permitido! ")};
    return e;
}

// Degrees as the user reads them: decimal comma, no trailing zeros.
QString grau(const orb::Value &v) { return v.toDecimal().normalized().toString().replace(u'.', u','); }

} // namespace

// Gives an empty text for a blank code, for a municipality without a row and for a failed query;
// only the failure also shows a message.
static QString intervalo(TVerificacoesCadastro &o, const Eixo &e, const QString &codigo)
{
    QString r;
    if (codigo.trimmed().isEmpty())
        return r;
    try {
        o.PreparaConexao();
        orb::TFDQuery q(QStringLiteral("QrIntervalo"));
        q.setConnection(&o.Conexao);
        // Negating swaps which bound is smaller, so the aliases are crossed: stored bounds 14 and
        // 22 come back as minimum -22 and maximum -14. The aliases keep the plain column names, so
        // the reading below is the same for every state.
        const QString colunas = o.UF == u"MG"
                                    ? QStringLiteral(" (A.%2 * -1) AS %1, (A.%1 * -1) AS %2 ").arg(e.minimo, e.maximo)
                                    : QStringLiteral(" A.%1, A.%2 ").arg(e.minimo, e.maximo);
        // The filter is added after the WHERE condition, hence its "AND" and the table alias A.
        q.setSQL(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM TABMUNICIPIO A WHERE A.CODIGO = :CODIGO")
                 + o.RetornaFiltroDB(QStringLiteral("A"), QStringLiteral("AND")));
        q.paramByName(QStringLiteral("CODIGO")).value = orb::Value(codigo.trimmed());
        q.open();
        if (!q.isEmpty()) {
            q.first();
            r = e.rotulo + grau(q.fieldByName(e.minimo).value()) + QStringLiteral(" e ")
                + grau(q.fieldByName(e.maximo).value());
        }
    } catch (const std::exception &ex) {
        MostraMensagem(e.erroIntervalo + QuebraLinha() + QString::fromUtf8(ex.what()), mtError);
        r.clear();
    }
    // Reached after success and failure alike, because the catch does not raise again.
    o.FechaConexoes();
    return r;
}

// An invalid value or a failed query answers false for both axes.
static bool permitida(TVerificacoesCadastro &o, const Eixo &e, const QString &codigo, const QString &valor)
{
    // Nothing to compare counts as allowed; whether the fields must be filled in is not decided
    // here.
    if (codigo.trimmed().isEmpty() || valor.trimmed().isEmpty())
        return true;
    bool ok = false;
    try {
        // The user may type a decimal comma, but the parser is given a point.
        const QString texto = valor.trimmed().replace(u',', u'.');
        const std::optional<orb::Decimal> lido = orb::Decimal::parse(texto);
        // Thrown to the catch below, so a malformed number is reported in the same way as a failed
        // query and answers false.
        if (!lido)
            throw std::runtime_error(("'" + texto + "' is not a valid floating point value").toStdString());
        // For MG the value is negated rather than the columns: -19,5 becomes 19.5 and is compared
        // with the stored 14 and 22. A positive value typed for MG turns negative and falls
        // outside such a box.
        const orb::Decimal v = o.UF == u"MG" ? -*lido : *lido;
        o.PreparaConexao();
        orb::TFDQuery q(QStringLiteral("QrPermitida"));
        q.setConnection(&o.Conexao);
        // Both bounds are inclusive. VALOR appears twice in the statement but is one parameter,
        // set once.
        q.setSQL(QStringLiteral("SELECT 1 FROM TABMUNICIPIO A WHERE A.CODIGO = :CODIGO AND A.%1 <= :VALOR "
                                "AND A.%2 >= :VALOR")
                     .arg(e.minimo, e.maximo)
                 + o.RetornaFiltroDB(QStringLiteral("A"), QStringLiteral("AND")));
        q.paramByName(QStringLiteral("CODIGO")).value = orb::Value(codigo.trimmed());
        q.paramByName(QStringLiteral("VALOR")).value = orb::Value(v);
        q.open();
        // No row means either that the value is outside the box or that the municipality is not
        // found; the two are not told apart.
        ok = !q.isEmpty();
    } catch (const std::exception &ex) {
        MostraMensagem(e.erroPermitida + QuebraLinha() + QString::fromUtf8(ex.what()), mtError);
        ok = false;
    }
    o.FechaConexoes();
    return ok;
}

QString TVerificacoesCadastro::GetIntervaloLatitude(const QString &CodCidade_IBGE)
{
    return intervalo(*this, latitude(), CodCidade_IBGE);
}

QString TVerificacoesCadastro::GetIntervaloLongitude(const QString &CodCidade_IBGE)
{
    return intervalo(*this, longitude(), CodCidade_IBGE);
}

// Each axis is checked by its own query, so a point is inside the box only when this and
// LongitudePermitida both answer true.
bool TVerificacoesCadastro::LatitudePermitida(const QString &CodCidade_IBGE, const QString &Latitude)
{
    return permitida(*this, latitude(), CodCidade_IBGE, Latitude);
}

bool TVerificacoesCadastro::LongitudePermitida(const QString &CodCidade_IBGE, const QString &Longitude)
{
    return permitida(*this, longitude(), CodCidade_IBGE, Longitude);
}
