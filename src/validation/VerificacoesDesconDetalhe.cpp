// The funding-source consistency report: extra-budget fichas take the source
// parts their revenue or expense fichas carry, then the fichas with empty or
// divergent parts, the records without STN source and the bank details with
// the surplus identifier "P" are listed, each divergence with guidance. The
// report is its list of named checks, run in order.

#include "core/FuncoesGerais.h"
#include "platform/db/Transacoes.h"
#include "validation/Conversao.h"
#include "validation/VerificacoesFontes.h"
#include "validation/Verificacoes_Cadastro.h"

#include <functional>

using orb::validation::StrToInt;

namespace {

// Joins lines inside one list entry, so a single element of the returned list can hold several
// lines of text.
const QString kCrLf = QStringLiteral("\r\n");

// The checks treat an empty result as a part that is not filled in, so text and numeric columns
// can be tested alike.
QString texto(const orb::ds::DataSet &d, const QString &campo) { return d.fieldByName(campo).asString(); }

// The row must carry both FICHA and EMPRESA, so a listing that uses this line has to select the
// two columns.
QString linhaFicha(const orb::ds::DataSet &d)
{
    return QStringLiteral("Ficha n.º ") + texto(d, QStringLiteral("FICHA")) + QStringLiteral(" --- Entidade: ")
           + texto(d, QStringLiteral("EMPRESA"));
}

// A ficha number read from its own column, as a number for a parameter.
orb::Value numero(const QString &t) { return orb::Value(StrToInt(t.trimmed())); }

} // namespace

// Builds the guidance for one ficha by running one query per source part and adding at most one
// sentence for each. Both numbers arrive as text and are converted for the parameters, so they
// must be numeric. The result is empty when no query returns a row. Once one does, the heading is
// there even if the parts read turn out to agree.
QString TVerificacoesCadastro::RetornaSolucaoFichaExtra(const QString &ficha, const QString &fichaExtra, bool receita)
{
    const QString tabela = receita ? QStringLiteral("RECDIS") : QStringLiteral("DESDIS");
    QString r;
    // Its own query: the report reads its divergence rows meanwhile.
    orb::TFDQuery q(QStringLiteral("Q_SOLUCAO_TEMP"));
    q.setConnection(&Conexao);
    // Each name serves twice: as the column compared in the ficha and the extra ficha, and as the
    // auxiliary table where the value must exist. A name added here therefore needs a table and a
    // column called the same.
    for (const QString &p : {QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"), QStringLiteral("FONINDUSO"),
                             QStringLiteral("FONGRUPO"), QStringLiteral("FONCODIGO"), QStringLiteral("FONTE_STN"),
                             QStringLiteral("FONRO")}) {
        // VINGRUPO uses inner joins, so it gives a row only when the linked extra ficha and the
        // auxiliary record both exist. The other parts use left joins, so a missing counterpart
        // still gives a row, with B or C null, and can be diagnosed below.
        const bool grupo = p == u"VINGRUPO";
        const QString juncao = grupo ? QStringLiteral(" INNER JOIN ") : QStringLiteral(" LEFT JOIN ");
        // A VINCODIGO is looked up within its group: the pair 190 and 000 matches only the record
        // holding both, not a 000 under another group.
        const QString codigo = p == u"VINCODIGO"
                                   ? QStringLiteral("V.VINGRUPO = A.VINGRUPO AND V.VINCODIGO = A.VINCODIGO")
                                   : QStringLiteral("V.%1 = A.%1").arg(p);
        q.close();
        // For FONRO on the revenue side this gives "SELECT DISTINCT A.FONRO AS A, B.FONRO AS B,
        // V.FONRO AS C FROM RECDIS A LEFT JOIN EXTRA B ... LEFT JOIN FONRO V ON V.FONRO =
        // A.FONRO". The fixed aliases A, B and C let the code below read every part in the same
        // way.
        q.setSQL(QStringLiteral("SELECT ") + (grupo ? QString() : QStringLiteral("DISTINCT "))
                 + QStringLiteral("A.%1 AS A, B.%1 AS B, V.%1 AS C FROM ").arg(p) + tabela + QStringLiteral(" A")
                 + juncao
                 + QStringLiteral("EXTRA B ON B.EMPRESA = A.EMPRESA AND B.EXTRA = A.FICHA_EXTRA AND B.DB = A.DB")
                 + juncao + p + QStringLiteral(" V ON ") + codigo
                 + QStringLiteral(" AND V.DB = A.DB WHERE (A.FICHA = :FICHA OR B.EXTRA = :EXTRA)")
                 + RetornaFiltroDB(QStringLiteral("A"), QStringLiteral("AND")));
        q.paramByName(QStringLiteral("FICHA")).value = numero(ficha);
        q.paramByName(QStringLiteral("EXTRA")).value = numero(fichaExtra);
        q.open();
        // No row means nothing to compare for this part, so the loop goes on to the next one
        // without guidance.
        if (q.isEmpty())
            continue;
        q.first();
        // Written once, by the first part that returns a row; later parts find the text already
        // started.
        if (r.isEmpty())
            r = (receita ? QStringLiteral("Solução Ficha Rec. n° ") : QStringLiteral("Solução Ficha Desp. n° ")) + ficha
                + QStringLiteral(" - ");
        const QString a = texto(q, QStringLiteral("A")), b = texto(q, QStringLiteral("B")),
                      c = texto(q, QStringLiteral("C"));
        // The order of the tests decides the advice, and only the first that applies is given.
        // With A "01" and B empty the user is sent to the extra ficha. With A "01", B "02" and C
        // "01" the value exists, so the two are reported as being in disagreement. C is looked up
        // from A, so it can only be judged once A is known to be filled.
        if (a.isEmpty())
            r += QStringLiteral("Informe o ") + p
                 + (receita ? QStringLiteral(" nos dados da Ficha de Receita ")
                            : QStringLiteral(" nos dados da Ficha, em: menu Despesa -> 5 - Fichas de Despesa -> 1 - "
                                             "Manutenção de Ficha "))
                 + kCrLf;
        else if (b.isEmpty())
            r += QStringLiteral("Informe o ") + p
                 + QStringLiteral(" nos dados da Ficha Extra, em: menu Despesa -> 5 - Fichas de Despesa -> 3 - Ficha "
                                  "Extra - Manutenção")
                 + kCrLf;
        else if (c.isEmpty())
            r += QStringLiteral("O ") + p
                 + QStringLiteral(" informado nas Ficha não existe em: menu Cadastros Auxiliares -> 6 - Vínculos "
                                  "(Código de Aplicação)")
                 + kCrLf;
        else if (a != b)
            r += QStringLiteral("Verrifique, os dados do ") + p
                 + QStringLiteral(" da Ficha e da Ficha Extra, os mesmo estão em desacordo. ") + p
                 + QStringLiteral(" Ficha: ") + a + QStringLiteral(", Ficha Extra: ") + b + kCrLf;
    }
    return r;
}

namespace orb::validation {

// One run of the report: the object it reads (every statement on its Qrx),
// the client filters, the setting that switches the detail-source repair
// on, how a repair is written whole, and the lines found so far.
struct RelatorioFontes {
    // The client filters and the setting are read once here and reused by all the checks, so the
    // object's client number must be settled before a run is built.
    RelatorioFontes(TVerificacoesCadastro &o, std::function<void(const std::function<void()> &)> transacao)
        : v(o), emTransacao(std::move(transacao)),
          filtroA(o.RetornaFiltroDB(QStringLiteral("A"), QStringLiteral("AND"))),
          filtro(o.RetornaFiltroDB(QString(), QStringLiteral("AND"))),
          habil(o.RetornaParametroConfig(QStringLiteral("DAZARU"), QStringLiteral("HABIL_FONRO")))
    {
    }

    // Every check shares this one dataset: opening a statement discards the rows of the one
    // before. A caller must finish with the returned reference before anything else calls this
    // method.
    orb::TFDQuery &abre(const QString &sql)
    {
        v.Qrx.close();
        v.Qrx.setSQL(sql);
        v.Qrx.open();
        v.Qrx.first();
        return v.Qrx;
    }
    // The key column is a parameter because the extra-budget number is called EXTRA in its own
    // table and FICHA_EXTRA in the revenue and expense tables. The row passed must carry EMPRESA
    // and EXTRA. Table and column names go into the SQL as text, so they must come from constants
    // in the code; the values are bound as parameters.
    void grava(const QString &tabela, const QString &coluna, const QString &chave, const orb::Value &valor,
               const orb::ds::DataSet &linha)
    {
        // Runs directly on the connection and not on Qrx, so a repair can write while it is still
        // walking the rows it opened there.
        v.Conexao.execute(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + coluna
                              + QStringLiteral(" = :VALOR WHERE EMPRESA = :EMPRESA AND ") + chave
                              + QStringLiteral(" = :EXTRA") + filtro,
                          {{QStringLiteral("VALOR"), valor},
                           {QStringLiteral("EMPRESA"), linha.fieldByName(QStringLiteral("EMPRESA")).value()},
                           {QStringLiteral("EXTRA"), linha.fieldByName(QStringLiteral("EXTRA")).value()}});
    }
    // When the statement returns rows: the heading lines, then one line a row.
    void listagem(const QString &sql, const QStringList &cabecalho,
                  const std::function<QString(orb::ds::DataSet &)> &linha)
    {
        auto &d = abre(sql);
        if (d.isEmpty())
            return;
        // The heading is added only after a row is known to exist, so a check that finds nothing
        // leaves no trace in the report.
        lista << cabecalho;
        // The callback runs while Qrx is open on the current row; it may run other queries, but
        // not through Qrx.
        for (d.first(); !d.eof(); d.next())
            lista << linha(d);
    }
    // The detail-source repair: always in RO, elsewhere when switched on.
    bool sincroniza() const { return v.UF == u"RO" || habil == u"S"; }
    int ano() const { return v.ano(); }
    QString solucao(const QString &ficha, const QString &fichaExtra, bool receita)
    {
        return v.RetornaSolucaoFichaExtra(ficha, fichaExtra, receita);
    }

    TVerificacoesCadastro &v;
    const std::function<void(const std::function<void()> &)> emTransacao;
    // filtroA is for statements whose filtered table has the alias A, filtro for those without an
    // alias, such as the updates in grava.
    const QString filtroA, filtro, habil;
    QStringList lista;
};

} // namespace orb::validation

namespace {

using orb::validation::RelatorioFontes;

// Ficha 120 with EXTRA 'S' is left out, while 9001 with 'S' is kept. The text starts with AND, so
// it must follow a condition, and the parentheses stop its OR from loosening the rest of the
// WHERE.
const QString kCobertas = QStringLiteral(" AND (A.EXTRA = 'N' OR A.FICHA >= 9000) ");
// One arg call fills both places with the column name. Blanks and NULL both count as empty, and
// the table must have the alias A.
const QString kVazioGrupo = QStringLiteral("(TRIM(A.%1) = '' OR A.%1 IS NULL)");

// Used as a template argument, so each check gives one plain function per side that can be stored
// in the list of checks.
enum class Lado { Receitas, Despesas };

// The fichas of one side: their table, the prefix of their parts' columns
// beside an extra-budget ficha's, and their word in the headings.
struct Fichas {
    explicit Fichas(Lado l)
        : receita(l == Lado::Receitas), tabela(receita ? QStringLiteral("RECDIS") : QStringLiteral("DESDIS")),
          prefixo(receita ? QStringLiteral("REC_") : QStringLiteral("DES_")),
          tipo(receita ? QStringLiteral("receita") : QStringLiteral("despesa"))
    {
    }
    // Ends in the article "a", so the text each check appends must continue the sentence from
    // there.
    QString inicio() const
    {
        return QStringLiteral("As seguintes fichas de ") + tipo + QStringLiteral(" estão com a ");
    }
    // A listing of the covered fichas of the side under the condition.
    void cobertasCom(RelatorioFontes &r, const QString &condicao, const QString &resto) const
    {
        // For an empty FONINDUSO on the revenue side the statement begins "SELECT A.EMPRESA,
        // A.FICHA FROM RECDIS A WHERE A.FONINDUSO IS NULL AND (A.EXTRA = 'N' ...". The condition
        // goes in as it stands, so one with an OR needs its own parentheses.
        r.listagem(QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM ") + tabela + QStringLiteral(" A WHERE ") + condicao
                       + kCobertas + r.filtroA,
                   {inicio() + resto}, linhaFicha);
    }

    // Must stay declared before the strings: members are initialised in declaration order and the
    // strings are chosen by reading it.
    const bool receita;
    const QString tabela, prefixo, tipo;
};

// Empty parts of extra-budget fichas taken from the side's fichas linked to
// them (each side on its own).
template <Lado L> void PartesVaziasDasExtras(RelatorioFontes &r)
{
    const Fichas f(L);
    const QString alias = f.receita ? QStringLiteral("B") : QStringLiteral("C");
    // FONRO is copied along with the others, but the WHERE below does not select a row for it. An
    // extra ficha that lacks only FONRO is left to FonteDetalhadaDasExtras.
    const QStringList partes = {QStringLiteral("FONINDUSO"), QStringLiteral("FONGRUPO"), QStringLiteral("FONCODIGO"),
                                QStringLiteral("FONRO")};
    QStringList origem;
    // The prefix keeps the two sets of columns apart in one row: B.FONGRUPO comes back as
    // REC_FONGRUPO beside the extra ficha's own FONGRUPO.
    for (const QString &p : partes)
        origem << QStringLiteral("%1.%2 AS %3%2").arg(alias, p, f.prefixo);
    // A row needs an empty part in the extra ficha and some filled part in the linked one, not
    // necessarily the same part. That is why each part is tested again before it is written.
    const QString sql =
        QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.FONINDUSO, A.FONGRUPO, A.FONCODIGO, A.FONRO, ")
        + origem.join(u", ")
        + QStringLiteral(" FROM EXTRA A LEFT JOIN %1 %2 ON %2.EMPRESA = A.EMPRESA AND %2.FICHA_EXTRA = A.EXTRA AND "
                         "%2.DB = A.DB WHERE ((A.FONINDUSO IS NULL) OR (TRIM(A.FONGRUPO) = '' OR A.FONGRUPO IS NULL) "
                         "OR (TRIM(A.FONCODIGO) = '' OR A.FONCODIGO IS NULL))  AND ((%2.FONINDUSO IS NOT NULL) OR "
                         "(TRIM(%2.FONGRUPO) <> '' AND %2.FONGRUPO IS NOT NULL) OR (TRIM(%2.FONCODIGO) <> '' AND "
                         "%2.FONCODIGO IS NOT NULL)) ")
              .arg(f.tabela, alias)
        + r.filtroA;
    r.emTransacao([&] {
        auto &d = r.abre(sql);
        for (d.first(); !d.eof(); d.next())
            for (const QString &p : partes) {
                const QString origemP = texto(d, f.prefixo + p);
                // Only a gap is filled. With FONGRUPO empty and REC_FONGRUPO "01", "01" is
                // written; when both hold a value the extra ficha keeps its own, even if they
                // differ.
                if (texto(d, p).isEmpty() && !origemP.isEmpty())
                    r.grava(QStringLiteral("EXTRA"), p, QStringLiteral("EXTRA"), orb::Value(origemP), d);
            }
    });
}

// Each part has its own heading, so a ficha lacking two of them appears in two listings. FONINDUSO
// is tested for NULL only, the other two for blanks as well.
template <Lado L> void FontesVazias(RelatorioFontes &r)
{
    const Fichas f(L);
    f.cobertasCom(r, QStringLiteral("A.FONINDUSO IS NULL"), QStringLiteral("fonte iduso vazio !!!"));
    f.cobertasCom(r, kVazioGrupo.arg(u"FONGRUPO"), QStringLiteral("fonte grupo vazio !!!"));
    f.cobertasCom(r, kVazioGrupo.arg(u"FONCODIGO"), QStringLiteral("fonte código vazio !!!"));
}

// The detail source passes between an extra-budget ficha and the side's
// fichas linked to it, whichever has it.
template <Lado L> void FonteDetalhadaDasExtras(RelatorioFontes &r)
{
    if (!r.sincroniza())
        return;
    const Fichas f(L);
    const QString coluna = f.prefixo + QStringLiteral("FONRO");
    r.emTransacao([&] {
        // Selects the pairs where exactly one side has FONRO. Pairs with both filled are not
        // touched, and pairs with neither have nothing to pass on.
        auto &d = r.abre(QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.FONRO, B.FONRO AS ") + coluna
                         + QStringLiteral(" FROM EXTRA A LEFT JOIN ") + f.tabela
                         + QStringLiteral(" B ON B.EMPRESA = A.EMPRESA AND B.FICHA_EXTRA = A.EXTRA AND B.DB=A.DB "
                                          "WHERE ((A.FONRO IS NULL AND B.FONRO IS NOT NULL) OR (A.FONRO IS NOT "
                                          "NULL AND B.FONRO IS NULL))  AND (B.EXTRA = 'N' OR B.FICHA >= 9000) ")
                         + r.filtroA);
        // The direction is chosen row by row. An extra ficha without FONRO takes it from the
        // linked ficha. In the opposite case the update is keyed by FICHA_EXTRA, so it reaches the
        // fichas of that side and entity linked to the extra ficha, not just the row being read.
        for (d.first(); !d.eof(); d.next()) {
            const QString fonro = texto(d, QStringLiteral("FONRO")), outro = texto(d, coluna);
            if (fonro.isEmpty() && !outro.isEmpty())
                r.grava(QStringLiteral("EXTRA"), QStringLiteral("FONRO"), QStringLiteral("EXTRA"), orb::Value(outro),
                        d);
            else if (!fonro.isEmpty() && outro.isEmpty())
                r.grava(f.tabela, QStringLiteral("FONRO"), QStringLiteral("FICHA_EXTRA"), orb::Value(fonro), d);
        }
    });
}

template <Lado L> void FonteDetalhadaVazia(RelatorioFontes &r)
{
    // In RO the repair is always on and comes earlier in the list, so what is listed here is what
    // it could not fill.
    if (r.v.UF == u"RO")
        Fichas(L).cobertasCom(r, QStringLiteral("A.FONRO IS NULL"), QStringLiteral("fonte detalhada vazia !!!"));
}

template <Lado L> void VinculosVazios(RelatorioFontes &r)
{
    const Fichas f(L);
    f.cobertasCom(r, kVazioGrupo.arg(u"VINGRUPO"), QStringLiteral("vínculo grupo vazio !!!"));
    f.cobertasCom(r, kVazioGrupo.arg(u"VINCODIGO"), QStringLiteral("vínculo código vazio !!!"));
}

// SP's court refuses the application code 001 001 on any ficha.
template <Lado L> void Vinculo001(RelatorioFontes &r)
{
    if (r.v.UF != u"SP")
        return;
    const Fichas f(L);
    // Does not go through cobertasCom, whose condition would leave out the extra-budget fichas
    // numbered below 9000.
    r.listagem(QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM ") + f.tabela
                   + QStringLiteral(" A WHERE TRIM(A.VINGRUPO) = '001' AND TRIM(A.VINCODIGO) = '001' ") + r.filtroA,
               {f.inicio() + QStringLiteral("vínculo 001 001. Este vínculo é inválido para o AUDESP !!!")}, linhaFicha);
}

// Divergences from the extra-budget ficha, with guidance. The guidance runs
// on its own query, so this one's rows stay.
template <Lado L> void DivergenciasDasExtras(RelatorioFontes &r)
{
    const Fichas f(L);
    // In SQL a comparison with NULL is not true, so FONINDUSO and FONRO are compared through
    // COALESCE: NULL against 5 becomes -1 <> 5 and counts as a divergence, while NULL against NULL
    // becomes -1 <> -1 and does not. The other columns are compared directly, so a NULL in one of
    // them does not select the row by itself.
    r.listagem(QStringLiteral("SELECT A.EMPRESA, A.FICHA, A.FICHA_EXTRA FROM ") + f.tabela
                   + QStringLiteral(" A INNER JOIN EXTRA B ON B.EMPRESA = A.EMPRESA AND B.EXTRA = A.FICHA_EXTRA AND "
                                    "B.DB=A.DB WHERE (A.VINGRUPO <> B.VINGRUPO OR A.VINCODIGO <> B.VINCODIGO OR "
                                    "COALESCE(A.FONINDUSO,-1) <> COALESCE(B.FONINDUSO,-1) OR A.FONGRUPO <> B.FONGRUPO "
                                    "OR A.FONCODIGO <> B.FONCODIGO OR A.FONTE_STN <> B.FONTE_STN OR "
                                    "COALESCE(A.FONRO,-1) <> COALESCE(B.FONRO,-1)) AND (A.FICHA >= 9000) ")
                   + r.filtroA,
               {QStringLiteral("Existe(m) divergência(s) entre vínculo ou fonte de recurso para as seguintes fichas "
                               "de ")
                + f.tipo + QStringLiteral(" !!!")},
               [&](orb::ds::DataSet &d) {
                   const QString ficha = texto(d, QStringLiteral("FICHA")),
                                 extra = texto(d, QStringLiteral("FICHA_EXTRA"));
                   // Makes one list entry of several lines: the ficha, its extra ficha and entity
                   // first, then the guidance for each part.
                   return (f.receita ? QStringLiteral("Ficha Rec. n.º ") : QStringLiteral("Ficha Desp. n.º ")) + ficha
                          + QStringLiteral(" --- Ficha Extra: ") + extra + QStringLiteral(" --- Entidade: ")
                          + texto(d, QStringLiteral("EMPRESA")) + QStringLiteral("  ") + kCrLf
                          + r.solucao(ficha, extra, f.receita);
               });
}

// Empty STN sources, from 2019.
void FontesSTNVazias(RelatorioFontes &r)
{
    if (r.ano() <= 2018)
        return;
    const QString vazia = QStringLiteral("(TRIM(A.FONTE_STN) = '' OR A.FONTE_STN IS NULL)");
    r.listagem(QStringLiteral("SELECT A.EMPRESA, A.EXTRA FROM EXTRA A WHERE ") + vazia
                   + QStringLiteral(" AND (SUBSTRING(A.BALCO FROM 1 FOR 4) NOT IN ('3211')) ") + r.filtroA,
               {QStringLiteral("As seguintes Fichas Extras estão com a Fonte STN vazia!!! ")}, [](orb::ds::DataSet &d) {
                   return QStringLiteral("Extra n.º ") + texto(d, QStringLiteral("EXTRA"))
                          + QStringLiteral(" --- Entidade: ") + texto(d, QStringLiteral("EMPRESA"));
               });
    r.listagem(QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM RECDIS A WHERE ") + vazia + u' ' + r.filtroA,
               {QStringLiteral("As seguintes Fichas Extras de Receitas estão com a Fonte STN vazia!!! ")}, linhaFicha);
    // The expense table is narrowed to the fichas marked as extra-budget, and accounts whose BALCO
    // starts with 3211 are exempt, as in the first listing.
    r.listagem(QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM DESDIS A WHERE ") + vazia
                   + QStringLiteral(" AND (A.EXTRA = 'S' AND SUBSTRING(A.BALCO FROM 1 FOR 4) NOT IN ('3211')) ")
                   + r.filtroA,
               {QStringLiteral("As seguintes Fichas Extras de Despesas estão com a Fonte STN vazia!!! ")}, linhaFicha);
    // The entity comes from the parent DESCON record. DISTINCT reduces the result to the account,
    // so one with three details lacking the source gives a single line.
    r.listagem(QStringLiteral("SELECT DISTINCT B.EMPRESA, A.CONTA FROM DESCON_DETALHE A INNER JOIN DESCON B ON "
                              "B.DB = A.DB AND B.PK_DESCON = A.FK_DESCON WHERE ")
                   + vazia + r.filtroA,
               {QStringLiteral("Detalhamentos de Dazaru Bancárias estão com a Fonte STN vazia!!! "),
                QStringLiteral("Solução: Informe a Fonte STN para o Detalhamento da Conta através do cadastro de "
                               "Conta Bancária.")},
               [](orb::ds::DataSet &d) {
                   return QStringLiteral("Conta n.º ") + texto(d, QStringLiteral("CONTA"))
                          + QStringLiteral(" --- Entidade: ") + texto(d, QStringLiteral("EMPRESA"));
               });
}

// No surplus identifier "P" on investment details from 2023, of the
// client's own accounts (the statement as given reads every client's).
void SuperavitFinanceiroP(RelatorioFontes &r)
{
    if (r.v.UF == u"MT" || r.v.UF == u"MG" || r.ano() <= 2022)
        return;
    // A detail is listed when either its own ISF or the identifier of its account in CONPLA_ORB is
    // "P". The client filter is built here for the alias DD because the shared filtroA names A,
    // which this statement does not have.
    r.listagem(
        QStringLiteral(
            "SELECT DD.*,CASE WHEN (CT.IDENTIFICADOR_SUP_FINAN = 'P') THEN 'PLANO' ELSE 'DET' END "
            "AS ERRADO FROM DESCON_DETALHE DD INNER JOIN DESCON D ON D.DB = DD.DB AND D.PK_DESCON = DD.FK_DESCON "
            "INNER JOIN CONPLA_ORB CT ON CT.BALCO = DD.BALCO_ORB AND CT.DB = DD.DB WHERE "
            "((DD.ISF = 'P') OR (CT.IDENTIFICADOR_SUP_FINAN = 'P')) AND DD.BALCO_NUVE LIKE '3114%' ")
            + r.v.RetornaFiltroDB(QStringLiteral("DD"), QStringLiteral("AND")),
        {QStringLiteral("ERRO: Existe Detalhamento de Aplicação Financeira (Conta Bancária) ou sua Conta "
                        "Contábil com \"Identificador Superávit Financeiro\" igual a \"P\" "),
         QStringLiteral("A partir de 2023 não é mais permitido!")},
        [](orb::ds::DataSet &d) {
            return QStringLiteral("Conta Bancária n.º ") + texto(d, QStringLiteral("CONTA"))
                   + QStringLiteral(" --- Detalhamento Número: ") + texto(d, QStringLiteral("CONTADNUM"));
        });
}

// The order carries meaning. Both sides first fill the empty parts of the extra fichas, so the
// listings see the repaired data. Within a side the FONRO repair comes before the listings of
// empty FONRO and of divergences. Revenue runs before expense, so a FONRO that an extra ficha
// takes from a revenue ficha can then pass on to its expense fichas.
const orb::validation::VerificacaoNomeada<RelatorioFontes> kVerificacoes[] = {
    {"PartesVaziasDasExtrasPelasReceitas", PartesVaziasDasExtras<Lado::Receitas>},
    {"PartesVaziasDasExtrasPelasDespesas", PartesVaziasDasExtras<Lado::Despesas>},
    {"FontesVaziasDasReceitas", FontesVazias<Lado::Receitas>},
    {"FonteDetalhadaDasExtrasPelasReceitas", FonteDetalhadaDasExtras<Lado::Receitas>},
    {"FonteDetalhadaVaziaDasReceitas", FonteDetalhadaVazia<Lado::Receitas>},
    {"VinculosVaziosDasReceitas", VinculosVazios<Lado::Receitas>},
    {"Vinculo001DasReceitas", Vinculo001<Lado::Receitas>},
    {"DivergenciasDasReceitas", DivergenciasDasExtras<Lado::Receitas>},
    {"FontesVaziasDasDespesas", FontesVazias<Lado::Despesas>},
    {"FonteDetalhadaDasExtrasPelasDespesas", FonteDetalhadaDasExtras<Lado::Despesas>},
    {"FonteDetalhadaVaziaDasDespesas", FonteDetalhadaVazia<Lado::Despesas>},
    {"VinculosVaziosDasDespesas", VinculosVazios<Lado::Despesas>},
    {"Vinculo001DasDespesas", Vinculo001<Lado::Despesas>},
    {"DivergenciasDasDespesas", DivergenciasDasExtras<Lado::Despesas>},
    {"FontesSTNVazias", FontesSTNVazias},
    {"SuperavitFinanceiroP", SuperavitFinanceiroP},
};

} // namespace

// The span points at the constant array above, so it stays valid for the whole program and the
// caller owns nothing.
std::span<const orb::validation::VerificacaoNomeada<RelatorioFontes>> orb::validation::VerificacoesFontes()
{
    return kVerificacoes;
}

QStringList TVerificacoesCadastro::VERIFICACOES_DESCON_DETALHE()
{
    // Declared first so that it is destroyed last: the connections close after the run has ended,
    // also when a check throws.
    const FechaAoSair fecha(*this);
    // An earlier report on the same object may have closed the connections on its way out, so this
    // one attaches again before it reads anything.
    PreparaConexao();
    // Closed before the connection is assigned, since Qrx may still hold rows or point at another
    // connection from earlier work.
    Qrx.close();
    Qrx.setConnection(&Conexao);
    // A repair writes all its rows or none.
    const auto emTransacao = [&](const std::function<void()> &trabalho) {
        orb::db::Transacao t(Conexao, orb::db::SeAberta::Deixa);
        trabalho();
        t.Confirma();
    };
    RelatorioFontes r(*this, emTransacao);
    orb::validation::ExecutaEmOrdem(orb::validation::VerificacoesFontes(), r);
    // Only findings are in the list. The repairs add no line, so an empty list does not mean that
    // the data was left unchanged.
    return r.lista;
}
