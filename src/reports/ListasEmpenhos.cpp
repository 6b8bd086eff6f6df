/*
 * Produces three landscape lists of commitments and payments. A constructor sets the titles and
 * points the report at a pipeline, and PreparaDados fills that pipeline from a query narrowed by
 * the chosen filters. Columns are recorded as they are laid out, and the totals are placed from
 * that record, so they must be declared first. The payments list lays its columns out only once
 * its data are read, because their positions depend on the entity. Commitment numbers are text, so
 * rows are sorted again in memory to follow their numeric order.
 */
#include "reports/ListasEmpenhos.h"

#include "core/BaseDados.h"
#include "core/Dialogs.h"
#include "core/FuncoesGerais.h"
#include "export/Formatacao.h"
#include "export/UdmGeral.h"
#include "reports/Assinaturas.h"

#include <algorithm>

using orb::Value;
using orb::exporta::CompletaCaractere;
using orb::exporta::UltimoDiaMes;
namespace rep = orb::report;

namespace {

const QString kValor = QStringLiteral("#,0.00;-#,0.00");
const QString kData = QStringLiteral("dd/mm/yyyy");

// Copies the rows of a statement into a pipeline of the same columns.
void carrega(rep::MemoryPipeline &p, const orb::db::ResultSet &rs)
{
    // Layout columns find their data by these names, so a column's field must equal the SELECT's
    // alias: RP.CHEQN reaches the payments list as NROCHEQUE. Columns that no layout uses, such as
    // PROC, are carried along too.
    QStringList campos;
    for (const auto &c : rs.columns)
        campos << c.alias; // the name the SELECT gives it
    p.clear();
    p.setFields(campos);
    for (const auto &row : rs.rows)
        p.addRow(row);
}

QDate primeiroDia(int mes, int ano) { return QDate(ano, mes, 1); }

QDate ultimoDia(int mes, int ano) { return QDate(ano, mes, UltimoDiaMes(mes, ano)); }

} // namespace

// --- The lists' frame -----------------------------------------------------------

void TListaAnexo::Colunas(double topo, std::initializer_list<Coluna> colunas)
{
    // Adds to what is already there, so a list may call it more than once; the payments list does
    // so for its optional entity column. Amounts are right-aligned, everything else left-aligned.
    for (const Coluna &c : colunas) {
        const bool valor = c.tipo == Tipo::Valor;
        AdicionaColuna(relatorio.pageHeader, topo, c.titulo, c.campo, c.x, c.largura,
                       valor                  ? kValor
                       : c.tipo == Tipo::Data ? kData
                                              : QString(),
                       valor ? Qt::AlignRight : Qt::AlignLeft);
        m_colunas.push_back(c);
    }
}

void TListaAnexo::TotalGeral(std::initializer_list<const char *> campos)
{
    rep::Band &s = relatorio.summary;
    s.addLine(QRectF(0, 0, LarguraUtil(), 0.5));
    s.addLabel(QRectF(0, 1, 60, 5), QStringLiteral("Total Geral")).font.bold = true;
    // A total takes the position and width of the column with the same field name. A name not yet
    // declared through Colunas matches nothing and gets no total, without any error.
    for (const char *campo : campos)
        for (const Coluna &c : m_colunas)
            if (c.campo == QLatin1String(campo))
                AdicionaTotal(s, 1, c.campo, c.x, c.largura);
    // The signatures belong to the summary band, 14 units down and so below the totals row, and
    // the band is also requested for a list without rows.
    MontaAssinaturas(s, 14);
    relatorio.summaryWhenEmpty = true;
    relatorio.noDataText = QStringLiteral("Nenhum dado encontrado");
}

// --- Commitments issued --------------------------------------------------------

TAnexoVIII::TAnexoVIII() : TListaAnexo(QStringLiteral("TAnexoVIII"))
{
    relatorio.orientation = QPageLayout::Landscape;
    TituloLinha[0] = QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS");
    TituloLinha[1] = QStringLiteral("RELAÇÃO DE NOTAS EMPENHOS EMITIDAS");
    // A column's x is the sum of the widths before it, so widening one means moving all those to
    // its right. The creditor starts at 198, two units after the amounts end at 196, and takes the
    // rest of the page.
    Colunas(MontaCabecalho(relatorio.pageHeader) + 1,
            {{QStringLiteral("Nº Empenho"), QStringLiteral("NEMPG"), 0, 22},
             {QStringLiteral("Data"), QStringLiteral("DATAE"), 22, 18, Tipo::Data},
             {QStringLiteral("Unidade Orçamentária"), QStringLiteral("UND"), 40, 24},
             {QStringLiteral("Função"), QStringLiteral("FUNCAO"), 64, 12},
             {QStringLiteral("Proj./Ativ."), QStringLiteral("PROJATIV"), 76, 16},
             {QStringLiteral("Elemento de Despesa"), QStringLiteral("CATEC"), 92, 26},
             {QStringLiteral("Valor Empenhado"), QStringLiteral("VADEM"), 118, 26, Tipo::Valor},
             {QStringLiteral("Valor Pago no Mês"), QStringLiteral("VAPAG"), 144, 26, Tipo::Valor},
             {QStringLiteral("Valor a Pagar"), QStringLiteral("APAGAR"), 170, 26, Tipo::Valor},
             {QStringLiteral("Credor"), QStringLiteral("NOME"), 198, LarguraUtil() - 198}});
    // The report keeps the address of cdsEmpEmi, so PreparaDados must refill that same object and
    // not replace it.
    relatorio.pipeline = &cdsEmpEmi;
    TotalGeral({"VADEM", "VAPAG", "APAGAR"});
}

bool TAnexoVIII::PreparaDados()
{
    // Collects the optional conditions with their parameters. The text goes in near the end of the
    // WHERE, so each condition has to open with AND.
    CondicoesSQL c;
    FiltroVinculo(c, QStringLiteral("DESPES.vingrupo"), QStringLiteral("DESPES.vincodigo"));
    FiltroFundo(c, QStringLiteral("DESDIS.FUNDO"));
    DialogMessage m;
    m.caption = QStringLiteral(" Aviso");
    m.icon = MsgIcon::Question;
    m.text = QStringLiteral("Deseja ocultar os Empenhos de Cancelamento (-) ?");
    m.buttons = mbYesNo;
    m.defaultButton = mbYes;
    // The question comes up each time the data are prepared. Yes keeps only amounts above zero, so
    // commitments of exactly zero disappear along with the negative ones.
    if (dialogs().show(m) == mbYes)
        c.adiciona(QStringLiteral(" and DESPES.vadem >0 "));
    FiltroEmpresa(c, QStringLiteral("DESDIS.EMPRESA"));
    // The month of the fiscal year: a carried-over commitment of the same
    // month of an earlier year is no commitment issued in this one, and the
    // annulment of a carried-over commitment belongs to the remainders.
    const int ano = Exercicio().toInt();
    const Value inicio(primeiroDia(NumeroMes(), ano)), fim(ultimoDia(NumeroMes(), ano));
    c.parametros.push_back({QStringLiteral("INI"), inicio});
    c.parametros.push_back({QStringLiteral("FIM"), fim});
    // Bound as text, unlike the two dates, for the comparison with ANO_RESTO.
    c.parametros.push_back({QStringLiteral("EXERCICIO"), Value(QString::number(ano))});
    // A row gets in by one of two ways: it is itself of type OR, ES or GL and not carried over
    // from an earlier year, or its PKEMPA points to such a commitment. Either way its own date
    // must fall in the month. The left join keeps a commitment whose creditor is not found, while
    // the inner join drops one without a DESDIS record.
    const orb::db::ResultSet rs = Conexao().query(
        QStringLiteral("SELECT DESPES.PKEMP, DESPES.NEMPG, DESPES.DATAE, desdis.PODER||'.'||desdis.ORGAO||'.'||"
                       "desdis.UNIDADE UND, desdis.FUNCAO, desdis.PROJATIV, DESPES.CATEC, DESPES.VADEM, DESFOR.NOME  "
                       "FROM DESPES  LEFT JOIN DESFOR ON DESFOR.CODIF = DESPES.CODIF")
            + DoCliente("DESFOR") + QStringLiteral("  INNER JOIN DESDIS ON desdis.FICHA = DESPES.FICHA")
            + DoCliente("DESDIS")
            + QStringLiteral(
                "  WHERE ((TPEM IN ('OR','ES','GL') AND (DESPES.ANO_RESTO IS NULL OR DESPES.ANO_RESTO >= "
                ":EXERCICIO))   OR (DESPES.PKEMPA IN (SELECT PKEMP FROM DESPES WHERE TPEM IN ('OR','ES','GL') "
                "AND (ANO_RESTO IS NULL OR ANO_RESTO >= :EXERCICIO)")
            + DoCliente("") + QStringLiteral(")))  AND DESPES.DATAE BETWEEN :INI AND :FIM") + DoCliente("DESPES")
            + c.texto + QStringLiteral(" ORDER BY NEMPG"),
        c.parametros);
    // Paid in the month, per commitment.
    QHash<qint64, orb::Decimal> pago;
    // This sum carries no entity or fund filter and needs none: its amounts are only looked up by
    // the PKEMP of commitments the first query returned. Grouping by PKEMP gives one row per key,
    // so insert never overwrites an amount.
    for (const auto &row : Conexao()
                               .query(QStringLiteral("SELECT PKEMP, SUM(VAPAG) FROM VIEWVAPAG WHERE VIEWVAPAG.DTPAG "
                                                     "BETWEEN :INI AND :FIM")
                                          + DoCliente("VIEWVAPAG") + QStringLiteral(" GROUP BY PKEMP"),
                                      {{QStringLiteral("INI"), inicio}, {QStringLiteral("FIM"), fim}})
                               .rows)
        pago.insert(row[0].toInt(), row[1].isNull() ? orb::Decimal() : row[1].toDecimal());
    cdsEmpEmi.clear();
    cdsEmpEmi.setFields({QStringLiteral("NEMPG"), QStringLiteral("DATAE"), QStringLiteral("UND"),
                         QStringLiteral("FUNCAO"), QStringLiteral("PROJATIV"), QStringLiteral("CATEC"),
                         QStringLiteral("VADEM"), QStringLiteral("VAPAG"), QStringLiteral("APAGAR"),
                         QStringLiteral("NOME")});
    const int iPk = rs.columnIndex(QStringLiteral("PKEMP"));
    std::vector<std::vector<Value>> linhas = rs.rows;
    // ORDER BY NEMPG compares the column as the database stores it, and this puts the rows in the
    // order of EmpenhoAntes. Column 1 is NEMPG; being stable, the sort keeps the query's order
    // among equals.
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const auto &a, const auto &b) { return EmpenhoAntes(a[1].toString(), b[1].toString()); });
    for (const auto &row : linhas) {
        const orb::Decimal vadem = row[7].isNull() ? orb::Decimal() : row[7].toDecimal();
        // A commitment with no payment in the month is not in the hash and gets a default Decimal,
        // that is, zero.
        const orb::Decimal vapag = pago.value(row[std::size_t(iPk)].toInt());
        // To pay: what was committed less what the month paid, when it paid.
        const orb::Decimal apagar = vapag > orb::Decimal() ? vadem - vapag : vadem;
        // 1,000.00 committed with 300.00 paid in the month leaves 700.00, and with nothing paid
        // 1,000.00. Payments of other months are not deducted. The values must follow the order of
        // the setFields call above.
        cdsEmpEmi.addRow(
            {row[1], row[2], row[3], row[4], row[5], row[6], Value(vadem), Value(vapag), Value(apagar), row[8]});
    }
    return true;
}

// --- Payments made ---------------------------------------------------------------

TAnexoIX::TAnexoIX() : TListaAnexo(QStringLiteral("TAnexoIX"))
{
    relatorio.orientation = QPageLayout::Landscape;
    TituloLinha[0] = TituloLinha[1] = QStringLiteral("RELAÇÃO DE PAGAMENTOS REALIZADOS");
    rep::Band &cab = relatorio.pageHeader;
    m_topoColunas = MontaCabecalho(cab);
    // Created empty because the kind of payment is not known yet; PreparaDados finds the label by
    // the name "ppTipo" and fills it, so the name must be the same in both places.
    rep::Label &tipo = cab.addLabel(QRectF(0, m_topoColunas, 100, 5), QString());
    tipo.name = QStringLiteral("ppTipo");
    tipo.font.pointSize = 9;
    tipo.font.bold = true;
    // Moves the columns below the label, which is 5 high, with 1 to spare.
    m_topoColunas += 6;
    relatorio.pipeline = &cdsPagamentos;
}

// The columns wait for the entity: a consolidated list opens with the
// entity's code, so that two entities' commitments of one number tell apart.
void TAnexoIX::MontaColunas()
{
    // Preparing the data again must not add the columns and totals a second time. The layout is
    // therefore settled by the entity in force at the first run.
    if (m_colunasMontadas)
        return;
    m_colunasMontadas = true;
    // The entity column takes 12 units and pushes the next ones right, while the creditor gives up
    // the same 12: it runs from 110 to 220 without the entity and from 122 to 220 with it. The
    // amounts thus stay at 220 and 248 in both layouts.
    const double e = Consolidado() ? 12 : 0;
    if (e > 0)
        Colunas(m_topoColunas, {{QStringLiteral("Entidade"), QStringLiteral("EMPRESA"), 0, e}});
    Colunas(m_topoColunas, {{QStringLiteral("Nº Empenho"), QStringLiteral("NEMPG"), e, 22},
                            {QStringLiteral("Data Empenho"), QStringLiteral("DATAE"), e + 22, 20, Tipo::Data},
                            {QStringLiteral("Data Pagamento"), QStringLiteral("DTPAG"), e + 42, 20, Tipo::Data},
                            {QStringLiteral("Conta Pagadora"), QStringLiteral("CONTA"), e + 62, 26},
                            {QStringLiteral("Nº Documento"), QStringLiteral("NROCHEQUE"), e + 88, 22},
                            {QStringLiteral("Credor"), QStringLiteral("NOME"), e + 110, 110 - e},
                            {QStringLiteral("Valor Pago"), QStringLiteral("VAPAG"), 220, 28, Tipo::Valor},
                            {QStringLiteral("Descontos"), QStringLiteral("DESCO"), 248, 28, Tipo::Valor}});
    TotalGeral({"VAPAG", "DESCO"});
}

QString TAnexoIX::LinhaTipo() const
{
    // Both options on, or both off, mean no restriction, so no kind is printed. PreparaDados
    // leaves out its EXTRA condition in the same two cases.
    if (Orcamentaria == ExtraOrcamentaria)
        return {};
    return Orcamentaria ? QStringLiteral("ORÇAMENTÁRIA") : QStringLiteral("EXTRA ORÇAMENTÁRIA");
}

void TAnexoIX::Imprime(bool orcamentaria, bool extraOrcamentaria)
{
    // Stored before the base class prints, since PreparaDados and LinhaTipo take the choice from
    // these fields and not from arguments.
    Orcamentaria = orcamentaria;
    ExtraOrcamentaria = extraOrcamentaria;
    TModuloAnexo::Imprime();
}

// Shares of one commitment with the same date, account and document are added into one line:
// 100.00 and 50.00 give 150.00. The discount counts as 0 when the document starts with "DESCON",
// in capitals or not. DESDIS is left-joined, but the WHERE asks for its FICHA, so payments without
// that record drop out; a missing creditor only leaves the name blank.
bool TAnexoIX::PreparaDados()
{
    CondicoesSQL c;
    FiltroEmpresa(c, QStringLiteral("DD.EMPRESA"));
    FiltroVinculo(c, QStringLiteral("DP.vingrupo"), QStringLiteral("DP.vincodigo"));
    FiltroFundo(c, QStringLiteral("DD.FUNDO"));
    if (Orcamentaria != ExtraOrcamentaria)
        c.adiciona(Orcamentaria ? QStringLiteral(" AND (DD.EXTRA ='N') ") : QStringLiteral(" AND (DD.EXTRA ='S') "));
    if (auto *t = relatorio.find<rep::Label>(QStringLiteral("ppTipo")))
        t->text = LinhaTipo();
    const int ano = Exercicio().toInt();
    c.parametros.push_back({QStringLiteral("INI"), Value(primeiroDia(NumeroMes(), ano))});
    c.parametros.push_back({QStringLiteral("FIM"), Value(ultimoDia(NumeroMes(), ano))});
    // The entity is grouped too: each entity numbers its own commitments.
    orb::db::ResultSet rs = Conexao().query(
        QStringLiteral(
            "SELECT DP.NEMPG, DP.DATAE, RP.DTLAN AS DTPAG, RP.CONTA, RP.CHEQN AS NROCHEQUE, DP.PROC, "
            "DF.NOME, SUM(RP.VALOR) AS VAPAG, CASE WHEN UPPER(RP.CHEQN) STARTING WITH 'DESCON' "
            "THEN 0 ELSE SUM(RP.DESCO) END AS DESCO, DD.EMPRESA FROM RATEIO_PAGAMENTO RP INNER JOIN DESPES DP "
            "ON DP.PKEMP = RP.PKEMP")
            + DoCliente("DP") + QStringLiteral(" LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA") + DoCliente("DD")
            + QStringLiteral(" LEFT JOIN DESFOR DF ON DF.CODIF = DP.CODIF") + DoCliente("DF")
            + QStringLiteral(" WHERE DD.FICHA IS NOT NULL AND RP.DTLAN BETWEEN :INI AND :FIM") + DoCliente("RP")
            + c.texto + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, DD.EMPRESA ORDER BY DD.EMPRESA, 1, 5 "),
        c.parametros);
    // By entity, then by the commitment's number as a number (10 after 9),
    // then by document.
    std::stable_sort(rs.rows.begin(), rs.rows.end(), [](const auto &a, const auto &b) {
        // Column 9 is the entity, still a number at this point; a missing one counts as 0 and
        // sorts first.
        const int ea = a[9].isNull() ? 0 : a[9].toInt(), eb = b[9].isNull() ? 0 : b[9].toInt();
        if (ea != eb)
            return ea < eb;
        // Numbers that compare equal keep the query's order, by the number's text and then by
        // document, which is why the sort has to be stable.
        return NumeroDoEmpenho(a[0].toString()) < NumeroDoEmpenho(b[0].toString());
    });
    // The entity becomes two-digit text, 1 turning into "01", and a missing one becomes blank.
    // This has to wait until after the sort, which compares it as a number.
    for (auto &row : rs.rows)
        row[9] = Value(row[9].isNull() ? QString() : QStringLiteral("%1").arg(row[9].toInt(), 2, 10, QLatin1Char('0')));
    // The pipeline takes the rows as they stand now, so the sorting and the entity's new text must
    // come first.
    carrega(cdsPagamentos, rs);
    MontaColunas();
    return true;
}

// Reads the leading digits and stops at the first other character: "123/4" gives 123, while a
// blank text or "A1" gives 0.
qint64 NumeroDoEmpenho(const QString &nempg)
{
    const QString t = nempg.trimmed();
    qint64 n = 0;
    // Eighteen digits always fit in a qint64, so the sum cannot overflow; digits beyond that are
    // ignored.
    for (int i = 0; i < t.size() && i < 18 && t.at(i).isDigit(); ++i)
        n = n * 10 + t.at(i).digitValue();
    return n;
}

QString LegendaPagamentos(const QString &codemp)
{
    // The suffix joins only the second text, so entity "01" reads "Pagamentos Realizados -
    // (Empresa: 01)" and the consolidated legend shows no code.
    return EmpresaConsolidada(codemp) ? QStringLiteral("Pagamentos Realizados - (Consolidado)")
                                      : QStringLiteral("Pagamentos Realizados - (Empresa: ") + codemp + u')';
}

bool ExistemPagamentosSemRateio(orb::db::Connection &c, int mes, int exercicio)
{
    // One row is enough for the answer, hence FIRST 1. The match is on PKEMP and NUMSUB together,
    // so a payment without its share is found even when another payment of the same commitment has
    // one. Both ends of the month are included.
    return !c.query(
                 QStringLiteral("SELECT FIRST 1 DS.PKEMP FROM DESSUB DS INNER JOIN DESPES DP ON DP.PKEMP = DS.PKEMP")
                     + DoCliente("DP")
                     + QStringLiteral(" WHERE NOT EXISTS(SELECT 1 FROM RATEIO_PAGAMENTO RP WHERE RP.PKEMP=DS.PKEMP AND "
                                      "RP.NUMSUB=DS.NUMSUB")
                     + DoCliente("RP") + QStringLiteral(")  AND DS.DTPAG >= :INI AND DS.DTPAG <= :FIM")
                     + DoCliente("DS"),
                 {{QStringLiteral("INI"), Value(primeiroDia(mes, exercicio))},
                  {QStringLiteral("FIM"), Value(QDate(exercicio, mes, DiasNoMes(mes, exercicio)))}})
                .rows.empty();
}

bool ImprimePagamentos(const ParametrosAnexo &p, bool orcamentaria, bool extraOrcamentaria)
{
    // Without a data module or client record the year is 0; without the data module the check
    // below is skipped as well.
    const int ano = dm && dm->Cadcli ? dm->Cadcli->Exercicio().toInt() : 0;
    if (dm && ExistemPagamentosSemRateio(dm->Conexao, p.cbmes.left(2).toInt(), ano)) {
        DialogMessage m;
        m.icon = MsgIcon::Information;
        m.buttons = mbYesNo;
        m.defaultButton = mbYes;
        m.text = QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r"
                                "Faça o rateio dos cheques entre os empenhos no módulo de Contabilidade "
                                "(Movimento / Pagamentos / Rateio de Pagamentos).");
        dialogs().show(m); // information only: the list goes on either way
    }
    // Held in a variable so that the wait notice lives until the function returns, whether the
    // list is printed or not.
    auto espera = dialogs().pleaseWait(QStringLiteral("Aguarde..."));
    TAnexoIX anexo;
    anexo.DefineParametros(p);
    // The parameters go in before this check. When it fails nothing is printed and the caller gets
    // false; true says that printing was started, not how it ended.
    if (!ConfereAssinaturas(p.codemp, anexo.CodigoAssinatura()))
        return false;
    anexo.Imprime(orcamentaria, extraOrcamentaria);
    return true;
}

// --- Covid-19 commitments -------------------------------------------------------

TanexoXXII::TanexoXXII() : TListaAnexo(QStringLiteral("TanexoXXII"))
{
    relatorio.orientation = QPageLayout::Landscape;
    LarguraEntidade = 100;
    TituloLinha[0] = TituloLinha[1] = QStringLiteral("RELAÇÃO DAS NOTAS DE EMPENHOS EMITIDAS PARA ENFRENTAMENTO DA \n"
                                                     "PANDEMIA DO NOVO CORONAVÍRUS - COVID-19");
    rep::Band &cab = relatorio.pageHeader;
    const double y = MontaCabecalho(cab) + 5;
    // Works like the other lists' columns, but with line breaks in the titles to keep the columns
    // narrow. The last one ends at 226, just before the commitment's object, which starts at 227.
    Colunas(y, {{QStringLiteral("Nº\nEmpenho"), QStringLiteral("NEMPG"), 0, 16},
                {QStringLiteral("Data"), QStringLiteral("DATAE"), 16, 16, Tipo::Data},
                {QStringLiteral("Unidade\nOrçamentária"), QStringLiteral("CODLO"), 32, 20},
                {QStringLiteral("Função"), QStringLiteral("FUNCAO"), 52, 11},
                {QStringLiteral("Proj./\nAtiv."), QStringLiteral("PROJATIV"), 63, 11},
                {QStringLiteral("Elemento"), QStringLiteral("ELEMENTO"), 74, 14},
                {QStringLiteral("Valor\nEmpenhado"), QStringLiteral("VADEM"), 88, 22, Tipo::Valor},
                {QStringLiteral("Valor\nPago"), QStringLiteral("VALOR_PAGO"), 110, 22, Tipo::Valor},
                {QStringLiteral("Valor a\nPagar"), QStringLiteral("VALOR_A_PAGAR"), 132, 22, Tipo::Valor},
                {QStringLiteral("CPF/CNPJ"), QStringLiteral("INSMF"), 156, 26},
                {QStringLiteral("Credor"), QStringLiteral("NOME"), 182, 44}});
    // The object is placed by hand as plain rich text in the detail band, not through Colunas. It
    // is therefore missing from the record TotalGeral searches, and its heading has to be added
    // separately below, with the same x and width.
    rep::RichText &obj =
        relatorio.detail.addRichText(QRectF(227, 0, LarguraUtil() - 227, 4.5), QString(), rep::RichText::Format::Plain);
    obj.field = QStringLiteral("OBJ_DE_EMPENHO");
    obj.font.pointSize = 7;
    rep::Label &t = cab.addLabel(QRectF(227, y, LarguraUtil() - 227, 8), QStringLiteral("Objeto do Empenho"));
    t.font.pointSize = 7;
    t.font.bold = true;
    t.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    relatorio.pipeline = &cdsCovid;
    TotalGeral({"VADEM", "VALOR_PAGO", "VALOR_A_PAGAR"});
}

bool TanexoXXII::PreparaDados()
{
    CondicoesSQL c;
    // A blank entity is treated like the consolidated one: no condition, all entities listed.
    if (!codemp.trimmed().isEmpty() && !Consolidado())
        c.adiciona(QStringLiteral(" AND DESDIS.EMPRESA = :EMPRESA"), QStringLiteral("EMPRESA"),
                   Value(NumeroEmpresa(codemp)));
    // The two dates are independent, so the period can be open at either end; a date that is given
    // is itself included.
    if (dtIni.isValid())
        c.adiciona(QStringLiteral(" AND DESPES.DATAE >= :INI"), QStringLiteral("INI"), Value(dtIni));
    if (dtFim.isValid())
        c.adiciona(QStringLiteral(" AND DESPES.DATAE <= :FIM"), QStringLiteral("FIM"), Value(dtFim));
    // Matches by prefix, so "05" also takes in "0512". A blank field adds no condition, since
    // every text would start with it.
    if (!vGrupo.trimmed().isEmpty())
        c.adiciona(QStringLiteral(" AND DESPES.VINGRUPO STARTING WITH :VINGRUPO "), QStringLiteral("VINGRUPO"),
                   Value(vGrupo.trimmed()));
    if (!vCodigo.trimmed().isEmpty())
        c.adiciona(QStringLiteral(" AND DESPES.VINCODIGO STARTING WITH :VINCODIGO "), QStringLiteral("VINCODIGO"),
                   Value(vCodigo.trimmed()));
    // What makes a commitment belong here is the inner join to VINCODIGO with FILTROPADRAO
    // 'COVID19'; the user's group and code only narrow that further. The paid amount is the
    // commitment's own VAPAG, not the payments of a month as in the list of commitments issued,
    // and the amount to pay is worked out in the SQL: 500.00 less 200.00 gives 300.00.
    orb::db::ResultSet rs = Conexao().query(
        QStringLiteral("SELECT DESPES.VINGRUPO, DESPES.VINCODIGO, DESPES.NEMPG, DESPES.DATAE, DESDIS.CODLO, "
                       "DESDIS.FUNCAO, DESDIS.PROJATIV, DESPES.ELEMENTO, DESPES.VADEM, DESPES.VAPAG AS "
                       "VALOR_PAGO, DESPES.VADEM - DESPES.VAPAG AS VALOR_A_PAGAR, DESFOR.INSMF, DESFOR.NOME, "
                       "DESPES.PRODU AS OBJ_DE_EMPENHO FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA = "
                       "DESPES.FICHA")
            + DoCliente("DESDIS") + QStringLiteral(" INNER JOIN DESFOR ON DESFOR.CODIF = DESPES.CODIF")
            + DoCliente("DESFOR")
            + QStringLiteral(" INNER JOIN VINCODIGO ON VINCODIGO.VINGRUPO = DESPES.VINGRUPO AND "
                             "VINCODIGO.VINCODIGO = DESPES.VINCODIGO AND VINCODIGO.FILTROPADRAO = 'COVID19'")
            + DoCliente("VINCODIGO")
            + QStringLiteral(" WHERE DESPES.REFORCO IS NULL AND DESPES.TPEM NOT IN ('AN', 'DA') AND "
                             "DESPES.VADEM >= 0 AND DESDIS.EXTRA = 'N'")
            + DoCliente("DESPES") + c.texto
            + QStringLiteral(" ORDER BY DESPES.NEMPG, DESPES.DATAE, DESPES.PKEMP, DESPES.TPEM"),
        c.parametros);
    // By the commitment's number as a number (10 after 9), the statement's
    // order within one number.
    const int iNempg = rs.columnIndex(QStringLiteral("NEMPG"));
    // The column is looked up by name, so this sort survives a change in the SELECT's column
    // order. It must run before carrega copies the rows into the pipeline.
    std::stable_sort(rs.rows.begin(), rs.rows.end(), [iNempg](const auto &a, const auto &b) {
        return EmpenhoAntes(a[std::size_t(iNempg)].toString(), b[std::size_t(iNempg)].toString());
    });
    carrega(cdsCovid, rs);
    return true;
}
