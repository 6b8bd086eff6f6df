// Revenue-source links (MG, GO), the MG court's group maps, the exempted
// MG chamber and the STN source look-up.

#include "core/FuncoesGerais.h"
#include "validation/Conversao.h"
#include "validation/Verificacoes_Cadastro.h"

using orb::validation::StrToInt;

namespace {

// One row of the map: the pair to return and the group numbers that lead to it. Both ends of a
// range are included, so a single number is written twice, as in {2, 2}.
struct MapaSicom {
    const char *iduso;
    const char *grupo;
    std::initializer_list<std::pair<int, int>> faixas;
};

// Application group -> use identifier and source group, up to 2022.
const MapaSicom kMapaSicom[] = {
    {"0", "00", {{0, 0}, {70, 70}}},
    {"1", "10", {{2, 2}}},
    {"1", "11", {{21, 21}, {32, 32}, {48, 54}, {59, 59}}},
    {"1", "12", {{55, 55}}},
    {"1", "13", {{23, 23}, {76, 78}}},
    {"1", "14", {{12, 12}, {79, 80}, {88, 88}}},
    {"2", "20", {{1, 1}}},
    {"2", "21", {{18, 19}, {66, 67}}},
    {"2", "22", {{43, 47}}},
    {"2", "23", {{6, 6}}},
    {"2", "24", {{22, 22}, {71, 73}}},
    {"2", "25", {{7, 7}, {13, 13}, {20, 20}, {74, 75}, {89, 89}}},
    {"3", "30", {{29, 29}}},
    {"3", "31", {{56, 56}}},
    {"3", "32", {{42, 42}}},
    {"4",
     "40",
     {{3, 5}, {8, 8}, {16, 17}, {24, 24}, {30, 31}, {33, 36}, {57, 58}, {60, 65}, {68, 69}, {81, 87}, {90, 93}}},
};

// Null means no mapping: a year after 2022, a blank group, or a number in no range, such as 10.
// The scan stops at the first hit; the ranges do not overlap, so row order does not affect the
// result. Group 50 falls in {48, 54} and gives "1" and "11".
const MapaSicom *mapaSicom(const QString &VINGRUPO, const QString &mexer)
{
    if (StrToInt(mexer) > 2022 || VINGRUPO.trimmed().isEmpty())
        return nullptr;
    const int g = StrToInt(VINGRUPO);
    for (const MapaSicom &m : kMapaSicom)
        for (const auto &[de, ate] : m.faixas)
            if (g >= de && g <= ate)
                return &m;
    return nullptr;
}

bool ehVingrupo(const QString &campo) { return campo.trimmed().toUpper() == u"VINGRUPO"; }

} // namespace

// An empty result means no mapping, which differs from "0", the identifier mapped to groups 0 and
// 70.
QString TVerificacoesCadastro::RetornaFoniduso_SICOMMG(const QString &VINGRUPO)
{
    const MapaSicom *m = mapaSicom(VINGRUPO, Mexer);
    return m ? QString::fromLatin1(m->iduso) : QString();
}

QString TVerificacoesCadastro::RetornaFongrupo_SICOMMG(const QString &VINGRUPO)
{
    const MapaSicom *m = mapaSicom(VINGRUPO, Mexer);
    return m ? QString::fromLatin1(m->grupo) : QString();
}

// The empty setting is ruled out first, otherwise a client whose CGC is empty would count as
// exempted. The CNPJ is compared as exact text, so both sides need the same punctuation.
bool TVerificacoesCadastro::Verifica_CamaraExcecaoMG()
{
    const QString cnpj = CnpjCamaraExcecaoMG();
    return !cnpj.isEmpty() && CGC == cnpj && ano() <= 2017;
}

// The last year is 2022 for MG and 2023 for GO. These limits are tested only here: the look-ups
// below go by state and exemption, and pick rows by exercicio.
bool TVerificacoesCadastro::UtilizaVinculoReceitaFonte()
{
    if (UF == u"MG")
        return !Verifica_CamaraExcecaoMG() && ano() < 2023;
    if (UF == u"GO")
        return ano() < 2024;
    return false;
}

// Gives the distinct values of one column as text such as "100, 118", or an empty string. Qrx is
// closed and reused on the way, so a caller must not be reading from it across this call.
QString TVerificacoesCadastro::RetornaFiltroVincReceita(const QString &Codre, const QString &CampoSQL,
                                                        const QString &CampoFonteRetorno, const QStringList *Filtros)
{
    QString resultado;
    QString condicao;
    const QString digitos = ApenasDigitos(Codre);
    // Codes starting with 9, but not 999, keep a longer prefix. 91.1.1.2.02.00.00 becomes
    // 91112020000, cut to 9111202000 for MG and to 91112020 for GO.
    const bool nove = digitos.startsWith(u'9') && !digitos.startsWith(QStringLiteral("999"));
    QString prefixo;
    if (UF == u"MG" && !Verifica_CamaraExcecaoMG()) {
        prefixo = digitos.left(nove ? 10 : 8);
    } else if (UF == u"GO") {
        prefixo = digitos.left(nove ? 8 : 7);
        if (Filtros) {
            // Entries are name=value, and only the exact names FRG and FRC with a value count:
            // "FRG=1" adds AND (FRG LIKE '1%'). Other entries are skipped without notice.
            for (const QString &entrada : *Filtros) {
                const qsizetype igual = entrada.indexOf(u'=');
                const QString nome = igual < 0 ? entrada : entrada.left(igual);
                const QString valor = igual < 0 ? QString() : entrada.mid(igual + 1);
                if (valor.trimmed().isEmpty() || (nome != u"FRG" && nome != u"FRC"))
                    continue;
                condicao += QStringLiteral(" AND (") + nome + QStringLiteral(" LIKE ") + QuotedStr(valor + u'%')
                            + QStringLiteral(") ");
            }
        }
    }
    // Stops before any connection is opened for other states, the exempted chamber or a code
    // without digits. An empty prefix would turn the search into LIKE '%' and match every code.
    if (prefixo.trimmed().isEmpty())
        return QString();

    // Whatever happens, Qrx goes back to the year's database and every
    // attachment of the object is closed.
    const auto limpa = [this] {
        Qrx.close();
        ConexaoPCASP.disconnect();
        Qrx.setConnection(&Conexao);
        FechaConexoes();
    };
    // The column names come from the program's callers, never from the user.
    try {
        ConexaoPCASP.connect();
        Qrx.close();
        Qrx.setConnection(&ConexaoPCASP);
        // The dots are stripped from codre because the prefix holds digits only. CampoSQL must
        // yield a column named as CampoFonteRetorno, which the loop reads by name. Rows with a
        // null fonte_origem are left out too, since the comparison is not true for them.
        Qrx.setSQL(QStringLiteral("select distinct ") + CampoSQL + QStringLiteral(" ")
                   + QStringLiteral("from TABRECEITA_FONTE ") + QStringLiteral("where (replace (codre, '.', '') like ")
                   + QuotedStr(prefixo + u'%') + QStringLiteral(") ") + QStringLiteral("  and exercicio = ")
                   + QuotedStr(Mexer) + QStringLiteral("  and uf = ") + QuotedStr(UF) + QStringLiteral(" ")
                   + QStringLiteral("  and fonte_origem <> 'S' ") + condicao
                   + QStringLiteral("order by exercicio, uf, codre, frg, frc, vingrupo "));
        Qrx.open();
        Qrx.first();
        while (!Qrx.eof()) {
            const QString v = Qrx.fieldByName(CampoFonteRetorno).asString().trimmed();
            // Moves on before appending, so that eof tells whether another row follows and a
            // separator is due.
            Qrx.next();
            if (!v.isEmpty()) {
                resultado += v;
                if (!Qrx.eof())
                    resultado += QStringLiteral(", ");
            }
        }
    } catch (...) {
        limpa();
        throw;
    }
    limpa();
    return resultado;
}

// outro is only tested for blank; it carries the source in one caller and the SQL column in the
// other. Parts after the first keep the space that follows the comma, so callers strip it.
QStringList TVerificacoesCadastro::PartesVinculo(const QString &Codre, const QString &outro,
                                                 const QString &CampoFonteRetorno, const QStringList *Filtros)
{
    // GO links no application groups; a blank argument asks for nothing.
    if (UF == u"GO" && ehVingrupo(CampoFonteRetorno))
        return {};
    if (Codre.trimmed().isEmpty() || outro.trimmed().isEmpty() || CampoFonteRetorno.trimmed().isEmpty())
        return {};
    const QString lista = RetornaFiltroVincReceita(Codre, CampoFonteRetorno, CampoFonteRetorno, Filtros);
    if (lista.trimmed().isEmpty())
        return {};
    return lista.split(u',');
}

bool TVerificacoesCadastro::ValidaVinculoReceitaFonte(const QString &Codre, const QString &Fonte,
                                                      const QString &CampoFonteRetorno, const QStringList *Filtros)
{
    const QStringList partes = PartesVinculo(Codre, Fonte, CampoFonteRetorno, Filtros);
    // No list means no restriction, so a revenue code without linked rows accepts any source.
    if (partes.isEmpty())
        return true;
    const QString fonte = Fonte.trimmed();
    // Each part is a prefix: 118 accepts source 11800, but 1180 does not accept 118.
    for (const QString &parte : partes)
        if (fonte.startsWith(ApenasDigitos(parte.trimmed())))
            return true;
    return false;
}

// Parts 100 and 118 on FONGRUPO give AND ((FONGRUPO LIKE '100%') OR (FONGRUPO LIKE '118%')). The
// text opens with AND, so the caller's query needs a condition before it; it is empty when nothing
// restricts.
QString TVerificacoesCadastro::MontaFiltroVinculoReceitaFonte(const QString &CampoSQL, const QString &Codre,
                                                              const QString &CampoFonteRetorno,
                                                              const QStringList *Filtros)
{
    QString resultado;
    for (const QString &parte : PartesVinculo(Codre, CampoSQL, CampoFonteRetorno, Filtros)) {
        const QString d = ApenasDigitos(parte);
        // A part without digits would become LIKE '%' and cancel the whole filter.
        if (d.isEmpty())
            continue;
        resultado += resultado.isEmpty() ? QStringLiteral(" AND (") : QStringLiteral(" OR ");
        resultado += u'(' + CampoSQL + QStringLiteral(" LIKE ") + QuotedStr(d + u'%') + u')';
    }
    if (!resultado.trimmed().isEmpty())
        resultado += QStringLiteral(") ");
    return resultado;
}

// The table is read on the first call and reused while the dataset stays active, so later changes
// to FONTE_STN are not seen until it is reopened. Outside 2019, or for a blank source, the
// argument comes back unchanged.
QString TVerificacoesCadastro::RETORNA_FONTE_STN(const QString &FONTE_STN)
{
    // The STN table has a dataset of its own: CDSAUX is reused by other methods.
    if (!m_fonteStn.active()) {
        PreparaConexao();
        m_fonteStn.setSQL(QStringLiteral("SELECT * FROM FONTE_STN ")
                          + RetornaFiltroDB(QString(), QStringLiteral("where"))
                          + QStringLiteral(" ORDER BY FONTE_STN"));
        m_fonteStn.open();
        // findKey below searches by this index, so it must be set before the first look-up.
        m_fonteStn.setIndexFieldNames(QStringLiteral("FONTE_STN"));
    }
    if (FONTE_STN.trimmed().isEmpty() || ano() != 2019)
        return FONTE_STN;
    // The key carries a fixed suffix: 1001 is searched as 1001.0000 and returned in that longer
    // form. A source not found gives an empty string.
    if (m_fonteStn.findKey({orb::Value(FONTE_STN + QStringLiteral(".0000"))}))
        return m_fonteStn.fieldByName(QStringLiteral("FONTE_STN")).asString();
    return QString();
}
