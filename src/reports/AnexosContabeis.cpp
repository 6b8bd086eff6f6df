/*
 * Builds seven printed annexes, from revenue execution to the FUNDEF court orders. A module's
 * PreparaDados loads its query object dados, copies the rows into an in-memory pipeline and lays
 * out the bands of relatorio over it, with the columns reaching the rows by field name. Three
 * modules take choices from a form: their own Imprime stores these and then hands over to the
 * frame's Imprime, so that they are in place when PreparaDados reads them. Two of these also
 * refresh a named label in relatorioPrev.
 */
#include "reports/AnexosContabeis.h"

#include "core/BaseDados.h"
#include "platform/report/FormatFloat.h"
#include "reports/RelAnexo.h"

namespace rep = orb::report;
using orb::Decimal;
using orb::Value;
using orb::anexos::Coluna;
using orb::anexos::Colunas;
using orb::anexos::kValor;
using orb::anexos::Totais;

namespace {

// A missing amount becomes a null Value and so stays distinct from a real zero.
Value opcional(const std::optional<Decimal> &d) { return d ? Value(*d) : Value(); }

Value texto(const QString &s) { return Value(s); }

// Pass only the horizontal alignment, as vertical centring is added here. The label is returned by
// reference so that the caller can still name it or hide it later.
rep::Label &rotulo(rep::Band &b, const QRectF &r, const QString &t, bool negrito = true,
                   Qt::Alignment a = Qt::AlignLeft, double pontos = 7.5)
{
    rep::Label &l = b.addLabel(r, t);
    l.font.pointSize = pontos;
    l.font.bold = negrito;
    l.alignment = a | Qt::AlignVCenter;
    return l;
}

// The month is written mm in this mask, while QDate::toString, used elsewhere in these reports,
// needs MM; the two kinds of mask are not interchangeable.
const QString kData = QStringLiteral("dd/mm/yyyy");
// Up to four decimals, shown only when present: 3 prints without decimals, 12.5 with one.
const QString kQuantidade = QStringLiteral("#,0.####;-#,0.####");
// Two decimals at least and three at most: 4 prints with two zeros, 4.125 keeps its third decimal.
const QString kCusto = QStringLiteral("#,0.00#;-#,0.00#");

constexpr Qt::Alignment kDireita = Qt::AlignRight;
constexpr Qt::Alignment kCentro = Qt::AlignHCenter;

} // namespace

// --- Revenue execution -----------------------------------------------------

TFAnexoV::TFAnexoV() : TModuloAnexo(QStringLiteral("TFAnexoV"))
{
    TituloLinha[0] = QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA");
}

bool TFAnexoV::PreparaDados()
{
    // The parameters and the layout tag go into dados before Abre, so that they are there when the
    // data is read.
    dados.p = Parametros();
    dados.TagRelatorio = TagRelatorio;
    dados.Abre(Conexao());
    cdsDazaru.clear();
    // The values given to addRow follow this order, and the column list below refers to these
    // names. A new field has to be added in both the names and the rows.
    cdsDazaru.setFields({"NIVEL", "NOME", "PREVISTO", "MES", "ATUAL", "ARRECADAR", "DIF_MAIS", "DIF_MENOS"});
    for (const auto &l : dados.niveis)
        cdsDazaru.addRow(
            {texto(l.NIVEL), texto(l.NOME), l.PREVISTO, l.MES, l.ATUAL, l.ARRECADAR(), l.DIF_MAIS, l.DIF_MENOS});
    rep::Report &r = relatorio;
    // The report gets a pointer to the member, not a copy, so the pipeline must live as long as
    // the report uses it.
    r.pipeline = &cdsDazaru;
    // The landscape layout has its own signature set.
    const bool paisagem = TagRelatorio == 1;
    // Set before LarguraUtil() is asked, so that the widths below can follow the chosen
    // orientation.
    r.orientation = paisagem ? QPageLayout::Landscape : QPageLayout::Portrait;
    const double w = LarguraUtil();
    const double y = MontaCabecalho(r.pageHeader);
    const double codigo = paisagem ? 32 : 24;
    // The name gives way to the amounts.
    const double valor = std::max(orb::anexos::LarguraValor(), (w - (paisagem ? 110 : 62) - codigo) / 5);
    // The name takes what is left. With w = 190 in portrait, the amounts get (190 - 62 - 24) / 5 =
    // 20.8 and the name 190 - 24 - 104 = 62. If LarguraValor() is larger than 20.8, the amounts
    // take that minimum and the name shrinks.
    const double nome = w - codigo - 5 * valor;
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Código"), QStringLiteral("NIVEL"), codigo, {}},
        {QStringLiteral("Especificação"), QStringLiteral("NOME"), nome, {}},
        {QStringLiteral("Previsto"), QStringLiteral("PREVISTO"), valor, kValor, false, kDireita},
        {QStringLiteral("Arrecadado\nNo Mês"), QStringLiteral("MES"), valor, kValor, false, kDireita},
        {QStringLiteral("Arrecadado\nAté o Mês"), QStringLiteral("ATUAL"), valor, kValor, false, kDireita},
        {QStringLiteral("Diferença\nPara Mais"), QStringLiteral("DIF_MAIS"), valor, kValor, false, kDireita},
        {QStringLiteral("Diferença\nPara Menos"), QStringLiteral("DIF_MENOS"), valor, kValor, false, kDireita},
    };
    Colunas(r, r.pageHeader, y, 8, colunas);
    // "Totais" from its own statement, not from the level lines (every level
    // repeats the amounts of the levels under it).
    rep::Band &s = r.summary;
    s.addLine(QRectF(0, 0, w, 0.3));
    rotulo(s, QRectF(0, 0.5, codigo + nome - 1, 5), QStringLiteral("Totais"), true, kDireita);
    // Starts at the left edge of the first amount column and moves on by one column width per
    // total.
    double x = codigo + nome;
    const LinhaReceitaNivel &t = dados.totais;
    // Same order as the five amount columns above, or a total would stand under the wrong heading.
    for (const Decimal &v : {t.PREVISTO, t.MES, t.ATUAL, t.DIF_MAIS, t.DIF_MENOS}) {
        rotulo(s, QRectF(x + 0.5, 0.5, valor - 1, 5), orb::formatFloat(kValor, v), true, kDireita, 7);
        x += valor;
    }
    // Keeps the totals and the signatures on the page even when there are no level lines.
    r.summaryWhenEmpty = true;
    MontaAssinaturas(s, 12, paisagem ? QStringLiteral("1") : QString());
    return true;
}

// --- Additional credits ----------------------------------------------------

TAnexoX::TAnexoX() : TModuloAnexo(QStringLiteral("TAnexoX"))
{
    TituloLinha[0] = QStringLiteral("DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS");
}

bool TAnexoX::PreparaDados()
{
    // Checked before anything else: a refusal ends here, before the decrees are read and before
    // cdsDecreto is cleared.
    if (!dados.VerificaLei(Conexao()))
        return false;
    dados.p = Parametros();
    dados.exercicio = Exercicio().toInt();
    dados.Abre(Conexao());
    cdsDecreto.clear();
    cdsDecreto.setFields(
        {"LEI", "DTLEI", "DECRETO", "DTLAN", "VALOR", "ANULACAO", "EXCESSOARR", "SUPERAVIT", "OPERACAO"});
    // VALOR() is worked out by the decree itself. The four sources of the credit are optional, and
    // one that is absent goes in as null rather than 0.
    for (const auto &d : dados.decretos)
        cdsDecreto.addRow({texto(d.LEI), d.DTLEI, d.DECRETO, d.DTLAN, d.VALOR(), opcional(d.ANULACAO),
                           opcional(d.EXCESSOARR), opcional(d.SUPERAVIT), opcional(d.OPERACAO)});
    rep::Report &r = relatorio;
    r.pipeline = &cdsDecreto;
    const double w = LarguraUtil();
    double y = MontaCabecalho(r.pageHeader);
    rep::Band &h = r.pageHeader;
    // Left half of the first heading line; the budget law fills the right half at the same height.
    rotulo(h, QRectF(0, y, w / 2, 4.5), dados.TextoReceitaPrevista());
    rotulo(h, QRectF(w / 2, y, w / 2, 4.5),
           QStringLiteral("LEI ORÇAMENTÁRIA Nº ") + dados.lei + QStringLiteral(" DE ")
               + dados.dtLei.toString(QStringLiteral("dd/MM/yyyy")),
           true, kDireita);
    rotulo(h, QRectF(0, y + 4.5, w, 4.5), QStringLiteral("SUPLEMENTAÇÃO AUTORIZADA: ") + dados.TextoSuplementacao());
    // Two text lines of 4.5 take 9, and the extra 1 separates them from the column headings.
    y += 10;
    // 68 is the sum of the four fixed columns, 16 + 18 + 16 + 18; the five amounts share the rest.
    // With w = 190 each gets 24.4. A change to a fixed width must be carried into this number.
    const double valor = (w - 68) / 5;
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Lei\nNº"), QStringLiteral("LEI"), 16, {}, false, kCentro},
        {QStringLiteral("Lei\nData"), QStringLiteral("DTLEI"), 18, kData, false, kCentro},
        {QStringLiteral("Decreto\nNº"), QStringLiteral("DECRETO"), 16, {}, false, kCentro},
        {QStringLiteral("Decreto\nData"), QStringLiteral("DTLAN"), 18, kData, false, kCentro},
        {QStringLiteral("Valor do\nCrédito"), QStringLiteral("VALOR"), valor, kValor, true, kDireita},
        {QStringLiteral("Anulação de\nDotações"), QStringLiteral("ANULACAO"), valor, kValor, true, kDireita},
        {QStringLiteral("Excesso de\nArrecadação"), QStringLiteral("EXCESSOARR"), valor, kValor, true, kDireita},
        {QStringLiteral("Superávit\nFinanceiro"), QStringLiteral("SUPERAVIT"), valor, kValor, true, kDireita},
        {QStringLiteral("Operação de\nCrédito"), QStringLiteral("OPERACAO"), valor, kValor, true, kDireita},
    };
    Colunas(r, h, y, 8, colunas);
    rep::Band &s = r.summary;
    // No group is passed, so these totals cover the whole report.
    Totais(s, 0, colunas, nullptr, QStringLiteral("TOTAIS"));
    // Three text lines stand under the totals row, 5 apart. Their wording comes from dados, with
    // only the opening words given here.
    rotulo(s, QRectF(0, 8, w, 4.5), dados.total.texto(QStringLiteral("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: ")));
    rotulo(s, QRectF(0, 13, w, 4.5),
           dados.excecoes.texto(QStringLiteral("EXCEÇÕES SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: ")));
    rotulo(s, QRectF(0, 18, w, 4.5),
           dados.considerado.texto(QStringLiteral("TOTAL CONSIDERADO SOBRE A LEI ORÇAMENTÁRIA: ")));
    r.summaryWhenEmpty = true;
    MontaAssinaturas(s, 26);
    return true;
}

// --- Remainders ------------------------------------------------------------

TAnexoXII::TAnexoXII() : TModuloAnexo(QStringLiteral("TAnexoXII"))
{
    TituloLinha[0] = QStringLiteral("RELAÇÃO DE RESTOS A PAGAR");
    TituloLinha[1] = QStringLiteral("RELAÇÃO DOS RESTOS A PAGAR");
}

bool TAnexoXII::PreparaDados()
{
    dados.p = Parametros();
    // Runs after the parameters are set and before Abre, so that whatever it settles in dados is
    // known when the data is read.
    dados.Pergunta();
    dados.Abre(Conexao());
    cdsDados.clear();
    // FONTERECURSO has no column of its own: it is carried in the rows for the group break and its
    // heading.
    cdsDados.setFields(
        {"FONTERECURSO", "NEMPG", "DATAE", "CODLO", "FUNCAO", "PROJATIV", "CATEC", "VADEM", "APAGAR", "NOME"});
    for (const auto &l : dados.linhas)
        cdsDados.addRow({texto(l.FONTERECURSO), texto(l.NEMPG), l.DATAE, texto(l.CODLO), texto(l.FUNCAO),
                         texto(l.PROJATIV), texto(l.CATEC), l.VADEM, l.APAGAR, texto(l.NOME)});
    rep::Report &r = relatorio;
    r.pipeline = &cdsDados;
    const double w = LarguraUtil();
    const double y = MontaCabecalho(r.pageHeader);
    // The fixed columns add up to 18 + 16 + 16 + 12 + 14 + 22 + 24 + 24 = 146, and the creditor
    // takes the remainder: 44 when w is 190.
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Empenho\nNº"), QStringLiteral("NEMPG"), 18, {}, false, kCentro},
        {QStringLiteral("Data"), QStringLiteral("DATAE"), 16, kData, false, kCentro},
        {QStringLiteral("Unidade"), QStringLiteral("CODLO"), 16, {}, false, kCentro},
        {QStringLiteral("Função"), QStringLiteral("FUNCAO"), 12, {}, false, kCentro},
        {QStringLiteral("Proj./\nAtiv."), QStringLiteral("PROJATIV"), 14, {}, false, kCentro},
        {QStringLiteral("Elemento de\nDespesa"), QStringLiteral("CATEC"), 22, {}, false, kCentro},
        {QStringLiteral("Valor\nEmpenhado"), QStringLiteral("VADEM"), 24, kValor, true, kDireita},
        {QStringLiteral("Valor\na Pagar"), QStringLiteral("APAGAR"), 24, kValor, true, kDireita},
        {QStringLiteral("Credor"), QStringLiteral("NOME"), w - 146, {}},
    };
    Colunas(r, r.pageHeader, y, 8, colunas);
    // The break comes where the value changes from one row to the next, so the lines of one source
    // need to be adjacent in dados.linhas.
    rep::Group &g = r.addGroup(QStringLiteral("FONTERECURSO"));
    // A source that goes on to another page (its subtotal too) is named
    // there again, as continued.
    g.reprintHeader = true;
    rotulo(g.header, QRectF(0, 0.5, 28, 4.5), QStringLiteral("Fonte de Recurso"));
    // Calculated when the header prints, because the source is not known while the bands are being
    // laid out.
    rep::CalcText &fonte =
        g.header.addCalc(QRectF(28, 0.5, 80, 4.5), orb::anexos::LegendaGrupo(QStringLiteral("FONTERECURSO")));
    fonte.font.bold = true;
    fonte.font.pointSize = 7.5;
    g.header.height = 5.5;
    // Passing the group limits these sums to the current source; the summary below passes none and
    // totals all sources.
    Totais(g.footer, 0, colunas, &g, QStringLiteral("Sub Total Geral"));
    Totais(r.summary, 0, colunas, nullptr, QStringLiteral("Total Geral"));
    r.summaryWhenEmpty = true;
    MontaAssinaturas(r.summary, 10);
    return true;
}

// --- Consortium transfers ----------------------------------------------------

TAnexoXIII::TAnexoXIII() : TModuloAnexo(QStringLiteral("TAnexoXIII"))
{
    TituloLinha[0] = QStringLiteral("DEMONSTRATIVO DAS TRANSFERÊNCIAS RECEBIDAS DOS ENTES CONSORCIADOS");
}

bool TAnexoXIII::PreparaDados()
{
    dados.p = Parametros();
    // The year is handed over separately from the parameters, and also before Abre.
    dados.exercicio = Exercicio().toInt();
    dados.Abre(Conexao());
    cdsDados.clear();
    cdsDados.setFields({"NOME", "MES", "ACUMULADO"});
    for (const auto &l : dados.linhas)
        cdsDados.addRow({texto(l.NOME), l.MES, l.ACUMULADO});
    rep::Report &r = relatorio;
    r.pipeline = &cdsDados;
    const double w = LarguraUtil();
    const double y = MontaCabecalho(r.pageHeader);
    const double valor = 40;
    rep::Band &h = r.pageHeader;
    // One heading over both amount columns. With w = 190 it starts at 110 and is 80 wide, exactly
    // the two columns of 40; the box after it frames the same area.
    rotulo(h, QRectF(w - 2 * valor, y, 2 * valor, 5), QStringLiteral("VALOR RECEBIDO - R$"), true, kCentro, 7);
    h.addBox(QRectF(w - 2 * valor, y, 2 * valor, 5)).weight = 0.5;
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Nome do Município Participante"), QStringLiteral("NOME"), w - 2 * valor, {}},
        {QStringLiteral("No mês"), QStringLiteral("MES"), valor, kValor, true, kDireita},
        {QStringLiteral("Acumulado"), QStringLiteral("ACUMULADO"), valor, kValor, true, kDireita},
    };
    // Starts 5 lower, directly under the shared heading.
    Colunas(r, h, y + 5, 5, colunas);
    Totais(r.summary, 0, colunas, nullptr, QStringLiteral("Total Geral"));
    r.summaryWhenEmpty = true;
    MontaAssinaturas(r.summary, 10);
    return true;
}

// --- Bank reconciliation -----------------------------------------------------

TAnexoI::TAnexoI() : TModuloAnexo(QStringLiteral("TAnexoI"))
{
    // The same two texts as ConciliacaoBancaria::Titulo(), where tag 1 takes the second; keep them
    // in step.
    TituloLinha[0] = QStringLiteral("CONCILIAÇÃO BANCÁRIA");
    TituloLinha[1] = QStringLiteral("DEMONSTRATIVO DA CONCILIAÇÃO BANCÁRIA");
}

// Stores the account before the frame starts, because PreparaDados passes it on to Abre. The
// frame's Imprime without arguments stays callable and works with the account stored last.
void TAnexoI::Imprime(const QString &edConta)
{
    m_conta = edConta;
    TModuloAnexo::Imprime();
}

bool TAnexoI::PreparaDados()
{
    // Both p and chComSaldo are read while the statement is built, so they must be set before
    // Abre.
    dados.p = Parametros();
    dados.chComSaldo = chComSaldo;
    dados.Abre(Conexao(), m_conta);
    CdsDados.clear();
    CdsDados.setFields(
        {"CONTA", "NOME", "GRUPO", "NOMEGRUPO", "DATA", "CHEQUE", "NOME_1", "VALOR", "SALDO", "SALDOINICIAL"});
    for (const auto &l : dados.linhas) {
        const Decimal v = ConciliacaoBancaria::ValorGrupo(l);
        // The deposit and debit kinds print blank when 0.
        const bool movimento = l.GRUPO >= 2 && l.GRUPO <= 5;
        // A zero amount becomes null only for kinds 2 to 5: a cheque line with DEBIT 0 prints
        // blank, while a bank line (kind 1) with SALDO 0 keeps its zero. Both balances travel in
        // every row, for the account's header and footer.
        CdsDados.addRow({texto(l.CONTA), texto(l.NOME), l.GRUPO, texto(ConciliacaoBancaria::NomeGrupo(l.GRUPO)), l.DATA,
                         texto(l.CHEQUE), texto(l.NOME_1), movimento && v.isZero() ? Value() : Value(v), l.SALDO,
                         l.SALDOINICIAL});
    }
    rep::Report &r = relatorio;
    r.pipeline = &CdsDados;
    const double w = LarguraUtil();
    // The height it returns is not needed here, since the column headings go into the group header
    // and not the page header.
    MontaCabecalho(r.pageHeader);
    // The outer group; the kind of line is added later as the inner one. This nesting matches the
    // statement's order by CONTA and GRUPO.
    rep::Group &conta = r.addGroup(QStringLiteral("CONTA"));
    rotulo(conta.header, QRectF(0, 1, 36, 5), QStringLiteral("Nº DA CONTA / BANCO: "));
    conta.header
        .addCalc(QRectF(36, 1, w - 106, 5),
                 [](const rep::ReportContext &c) {
                     // Joins number and bank name, as in "123 / Name", and adds the mark when the
                     // account runs on to another page.
                     return Value(c.value(QStringLiteral("CONTA")).toString() + QStringLiteral(" / ")
                                  + c.value(QStringLiteral("NOME")).toString()
                                  + (c.continued() ? QStringLiteral(" (continuação)") : QString()));
                 })
        .font.bold = true;
    rep::Label &rotuloInicial =
        rotulo(conta.header, QRectF(w - 70, 1, 30, 5), QStringLiteral("SALDO INICIAL: "), true, kDireita);
    // Kept as a reference, with its label, because beforePrint below has to show or hide both.
    rep::FieldText &si = conta.header.addField(QRectF(w - 40, 1, 40, 5), QStringLiteral("SALDOINICIAL"), kValor);
    si.alignment = Qt::AlignRight | Qt::AlignVCenter;
    si.font.bold = true;
    conta.header.height = 7;
    // An account named again on the page its closing balance goes on to
    // opens no second time.
    conta.header.beforePrint = [&rotuloInicial, &si](rep::Band &, const rep::ReportContext &c) {
        // Assigned in both directions: hiding alone would leave the balance hidden for the next
        // account as well.
        rotuloInicial.visible = si.visible = !c.continued();
    };
    conta.footer.addLine(QRectF(0, 0, w, 0.3));
    rotulo(conta.footer, QRectF(w - 70, 0.5, 30, 5), QStringLiteral("SALDO FINAL: "), true, kDireita);
    // The SALDO carried by a row, not a sum over the account's lines.
    rep::FieldText &sf = conta.footer.addField(QRectF(w - 40, 0.5, 40, 5), QStringLiteral("SALDO"), kValor);
    sf.alignment = Qt::AlignRight | Qt::AlignVCenter;
    sf.font.bold = true;
    conta.footer.height = 9;
    // Inside an account, one heading per kind of line: the kind's name
    // heads the history column.
    rep::Group &grupo = r.addGroup(QStringLiteral("GRUPO"));
    // The third heading is left empty on purpose: the name of the kind is placed there by the
    // field below. The history column gets w minus 22 + 34 + 40 = 96.
    const std::vector<Coluna> colunas = {
        {QStringLiteral("DATA"), QStringLiteral("DATA"), 22, kData, false, kCentro},
        {QStringLiteral("DOCUMENTO"), QStringLiteral("CHEQUE"), 34, {}},
        {QString(), QStringLiteral("NOME_1"), w - 96, {}},
        {QStringLiteral("Valor"), QStringLiteral("VALOR"), 40, kValor, false, kDireita},
    };
    Colunas(r, grupo.header, 0.5, 5, colunas);
    // Lies exactly over the empty heading: the columns before it end at 22 + 34 = 56, and 0.5 is
    // kept free on either side, hence 56.5 and w - 97.
    rep::FieldText &kind = grupo.header.addField(QRectF(56.5, 0.5, w - 97, 5), QStringLiteral("NOMEGRUPO"));
    kind.font.bold = true;
    kind.font.pointSize = 7;
    kind.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    grupo.header.height = 6;
    r.noDataText = QStringLiteral("Nenhum dado encontrado");
    r.summaryWhenEmpty = true;
    MontaAssinaturas(r.summary, 8);
    return true;
}

// --- Stores flow -------------------------------------------------------------

TAnexoII::TAnexoII() : TModuloAnexo(QStringLiteral("TAnexoII"))
{
    TituloLinha[0] = QStringLiteral("DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO");
}

// The form's choices go straight into dados, where Abre and LinhaUnidade() can use them; this has
// to happen before the frame's Imprime is called.
void TAnexoII::Imprime(const QString &cbMes, const QString &EditDestino, const QString &EditCodDestino, int RadioGroup)
{
    dados.cbMesValor = cbMes;
    dados.EditDestinoValor = EditDestino;
    dados.EditCodDestinoValor = EditCodDestino;
    dados.RadioGroupValor = RadioGroup;
    // The month chosen on the form is the report's (reference line and PDF).
    cbmes = cbMes;
    TModuloAnexo::Imprime();
}

bool TAnexoII::PreparaDados()
{
    // This module fills only the company and the year from the frame, instead of a whole set of
    // parameters.
    dados.codemp = codemp;
    dados.exercicio = Exercicio().toInt();
    dados.Abre(Conexao());
    // Two things share this name: the member here is the pipeline that the report prints, while
    // dados.qrFluxo holds the rows that were read.
    qrFluxo.clear();
    qrFluxo.setFields(
        {"DISC1", "UNID1", "SALDOANT", "ENTRADAS", "SAIDAS", "SALDO", "CUSTOMEDIO", "CUSTOTOTAL", "DESTINO"});
    // The two costs are optional and stay null when absent; the quantities are passed as they are.
    for (const auto &l : dados.qrFluxo)
        qrFluxo.addRow({texto(l.DISC1), texto(l.UNID1), l.SALDOANT, l.ENTRADAS, l.SAIDAS, l.SALDO,
                        opcional(l.CUSTOMEDIO), opcional(l.CUSTOTOTAL), texto(l.DESTINO)});
    rep::Report &r = relatorio;
    r.pipeline = &qrFluxo;
    // Set before LarguraUtil() below, as the columns are measured for the wide page.
    r.orientation = QPageLayout::Landscape;
    r.noDataText = QStringLiteral("Nenhum dado encontrado");
    const double w = LarguraUtil();
    rep::Band &h = r.pageHeader;
    const double y = MontaCabecalho(h);
    // Named so that relatorioPrev can find the label again and renew its text.
    rotulo(h, QRectF(0, y, w, 5), dados.LinhaUnidade()).name = QStringLiteral("ppUnidade");
    // The destination gets what these leave: 80 + 14 + 4 * 22 + 2 * 24 = 230, so with w = 277 it
    // is 47 wide.
    const double material = 80, unidade = 14, quantidade = 22, custo = 24;
    const double x = material + unidade;
    // Spans the four quantity columns, from 94 to 182, above their own headings.
    rotulo(h, QRectF(x, y + 5, 4 * quantidade, 4), QStringLiteral("Quantidade"), true, kCentro, 7);
    h.addBox(QRectF(x, y + 5, 4 * quantidade, 4)).weight = 0.5;
    // Every other line shaded.
    rep::Box &faixa = r.detail.addBox(QRectF(0, 0, w, 5));
    faixa.lines = rep::Lines::Even;
    faixa.weight = 0;
    faixa.fill = QColor(232, 232, 232);
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Descrição do Material"), QStringLiteral("DISC1"), material, {}},
        {QStringLiteral("Unidade"), QStringLiteral("UNID1"), unidade, {}, false, kCentro},
        {QStringLiteral("Estoque\nAnterior"), QStringLiteral("SALDOANT"), quantidade, kQuantidade, false, kDireita},
        {QStringLiteral("Entradas"), QStringLiteral("ENTRADAS"), quantidade, kQuantidade, false, kDireita},
        {QStringLiteral("Saídas"), QStringLiteral("SAIDAS"), quantidade, kQuantidade, false, kDireita},
        {QStringLiteral("Estoque\nAtual"), QStringLiteral("SALDO"), quantidade, kQuantidade, false, kDireita},
        {QStringLiteral("Custo Médio"), QStringLiteral("CUSTOMEDIO"), custo, kCusto, false, kDireita},
        {QStringLiteral("Custo Total"), QStringLiteral("CUSTOTOTAL"), custo, kCusto, false, kDireita},
        {QStringLiteral("Destino"), QStringLiteral("DESTINO"), w - x - 4 * quantidade - 2 * custo, {}},
    };
    // 9 is the unit line of 5 plus the quantity heading of 4.
    Colunas(r, h, y + 9, 8, colunas);
    r.summaryWhenEmpty = true;
    MontaAssinaturas(r.summary, 8);
    return true;
}

// The frame does its own part first, then the unit line is written again from dados. If the label
// is not in the report yet, nothing is changed.
void TAnexoII::relatorioPrev()
{
    TModuloAnexo::relatorioPrev();
    if (auto *l = relatorio.find<rep::Label>(QStringLiteral("ppUnidade")))
        l->text = dados.LinhaUnidade();
}

// --- FUNDEF court orders -----------------------------------------------------

TAnexoIFUNDEF::TAnexoIFUNDEF() : TModuloAnexo(QStringLiteral("TAnexoIFUNDEF"))
{
    TituloLinha[0] = QStringLiteral("PRECATÓRIOS FUNDEF");
}

// Keeps the account and the two parts of the source for PreparaDados, which hands them to Abre.
void TAnexoIFUNDEF::Imprime(const QString &edConta, const QString &Fongrupo, const QString &Foncodigo)
{
    m_conta = edConta;
    m_grupo = Fongrupo;
    m_codigo = Foncodigo;
    TModuloAnexo::Imprime();
}

bool TAnexoIFUNDEF::PreparaDados()
{
    // The three filters are passed directly; no parameters of the frame are copied into dados
    // here.
    dados.Abre(Conexao(), m_conta, m_grupo, m_codigo);
    cdsDetalhe.clear();
    cdsDetalhe.setFields(
        {"NEMPG", "CODLO", "ANO", "CREDOR", "VALOR", "NUM_PROCESSO_LIC", "LICITACAO", "NUM_PROCESSO_CONT", "CONTRATO"});
    for (const auto &l : dados.cdsDetalhe)
        cdsDetalhe.addRow({texto(l.NEMPG), texto(l.CODLO), l.ANO, texto(l.CREDOR), l.VALOR, texto(l.NUM_PROCESSO_LIC),
                           texto(l.LICITACAO), texto(l.NUM_PROCESSO_CONT), texto(l.CONTRATO)});
    rep::Report &r = relatorio;
    r.pipeline = &cdsDetalhe;
    const double w = LarguraUtil();
    rep::Band &h = r.pageHeader;
    // This annex draws its own page header instead of calling MontaCabecalho.
    rotulo(h, QRectF(0, 0, w, 6), QStringLiteral("ANEXO I"), true, kCentro, 12).name = QStringLiteral("ppAnexo");
    // Left empty here; relatorioPrev finds it by name and fills in the title.
    rotulo(h, QRectF(0, 6, w, 6), QString(), true, kCentro, 11).name = QStringLiteral("ppTitulo");
    rotulo(h, QRectF(0, 12, w, 5), QStringLiteral("INSTRUÇÃO NORMATIVA Nº 03, DE 27 DE JUNHO 2019."), false, kCentro,
           9);
    rep::SystemText &pg =
        h.addSystem(QRectF(w - 40, 0, 40, 5), rep::SystemKind::PageNofM, QStringLiteral("Página %1 de %2"));
    pg.font.pointSize = 7;
    pg.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The account's part: its balances, and its receipts (one row per day).
    Decimal recebido;
    QStringList datas;
    for (const auto &c : dados.CdsDados) {
        // Adds up all receipts, while the dates are listed in row order. Two rows of 100 and 50
        // give 150 and two dates, and a repeated date would be listed twice.
        recebido += c.VALOR_RECEBIDO;
        datas << c.DTREC.date().toString(QStringLiteral("dd/MM/yyyy"));
    }
    LinhaContaFundef conta;
    // Without receipts there is no row to take the account from, so the number that was typed is
    // still printed. Otherwise the first row replaces the whole record, balances included.
    conta.CONTA = m_conta.trimmed();
    if (!dados.CdsDados.empty())
        conta = dados.CdsDados.front();
    // Left blank when the data module or its client record is not there.
    const QString municipio = dm && dm->Cadcli ? dm->Cadcli->CLNT1() : QString();
    const std::pair<QString, QString> linhas[] = {
        {QStringLiteral("Município:"), municipio},
        {QStringLiteral("Conta:"), conta.CONTA},
        {QStringLiteral("Agência:"), conta.AGENCIA},
        {QStringLiteral("Saldo Inicial:"), orb::formatFloat(kValor, conta.SALDOINICIAL)},
        {QStringLiteral("Saldo Final:"), orb::formatFloat(kValor, conta.SALDO)},
        {QStringLiteral("Valor Recebido:"), orb::formatFloat(kValor, recebido)},
        {QStringLiteral("Data do Recebimento:"), datas.join(QStringLiteral(", "))},
    };
    // The titles above end at 17. Seven lines of 4.5 bring y from 19 to 50.5, so the column
    // headings start at 51.5; another line in the list moves them down by itself.
    double y = 19;
    for (const auto &[nome, valor] : linhas) {
        rotulo(h, QRectF(0, y, 35, 4.5), nome);
        rotulo(h, QRectF(35, y, w - 35, 4.5), valor, false);
        y += 4.5;
    }
    // What remains for the creditor after 16 + 18 + 12, the amount and four columns of 20. These
    // numbers repeat the widths in the list below and must change with them.
    const double credor = w - 16 - 18 - 12 - orb::anexos::LarguraValor() - 4 * 20;
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Nº do\nEmpenho"), QStringLiteral("NEMPG"), 16, {}, false, kCentro},
        {QStringLiteral("Código da \nUnidade"), QStringLiteral("CODLO"), 18, {}, false, kCentro},
        {QStringLiteral("Ano de\nEmissão"), QStringLiteral("ANO"), 12, {}, false, kCentro},
        {QStringLiteral("Credor"), QStringLiteral("CREDOR"), credor, {}},
        {QStringLiteral("Valor"), QStringLiteral("VALOR"), orb::anexos::LarguraValor(), kValor, false, kDireita},
        {QStringLiteral("Processo\nLicitação"), QStringLiteral("NUM_PROCESSO_LIC"), 20, {}, false, kCentro},
        {QStringLiteral("Procedimento\nLicitação"), QStringLiteral("LICITACAO"), 20, {}, false, kCentro},
        {QStringLiteral("Processo\nContrato"), QStringLiteral("NUM_PROCESSO_CONT"), 20, {}, false, kCentro},
        {QStringLiteral("Contrato"), QStringLiteral("CONTRATO"), 20, {}, false, kCentro},
    };
    Colunas(r, h, y + 1, 8, colunas);
    // With no rows the signatures are still printed.
    r.summaryWhenEmpty = true;
    MontaAssinaturas(r.summary, 8);
    return true;
}

// Does not call the frame's version: the title label is the only thing set here, and it takes the
// first title whatever the tag.
void TAnexoIFUNDEF::relatorioPrev()
{
    if (auto *l = relatorio.find<rep::Label>(QStringLiteral("ppTitulo")))
        l->text = TituloLinha[0];
}
