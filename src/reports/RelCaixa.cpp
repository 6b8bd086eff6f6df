/*
 * Lays out two annexes on the TModuloAnexo frame: a cash book whose balance is carried from page
 * to page, and the bank movement of one account. Each PreparaDados loads its data into a member,
 * points the report's pipeline at the rows inside that member, and then adds the columns, the
 * closing balance and the signatures. The pipeline is a plain pointer and the carried balance is
 * worked out through this as pages start, so the module and its loaded data must stay in place
 * until the report is finished.
 */
#include "reports/RelCaixa.h"

#include "platform/report/FormatFloat.h"

namespace orb::anexos {

using namespace orb::report;

namespace {

// The frame's parameters, as the data functions take them.
template <class F> F Filtro(const TModuloAnexo &m)
{
    F f;
    // Only the ParametrosAnexo part of the filter is overwritten, so F has to derive from it. The
    // fields that F adds keep their defaults until the caller sets them.
    static_cast<ParametrosAnexo &>(f) = m.Parametros();
    return f;
}

} // namespace

TAnexoVII::TAnexoVII() : TModuloAnexo(QStringLiteral("TAnexoVII"))
{
    TituloLinha[0] = QStringLiteral("DEMONSTRATIVO DA CONTA CAIXA");
}

bool TAnexoVII::PreparaDados()
{
    FiltroCaixa f = Filtro<FiltroCaixa>(*this);
    f.semDescontos = chDesconto;
    // Only the value 1 narrows the book to cash accounts; every other value leaves both kinds in.
    f.soCaixas = RadioGroup == 1;
    livro = CarregaLivroCaixa(Conexao(), f);
    Report &r = relatorio;
    r.pipeline = &livro.movimento;
    const double w = LarguraUtil();
    const double y = MontaCabecalho(r.pageHeader);
    // The first three widths make 14 + 18 + 22 = 54 and the amounts take three times
    // LarguraValor(), so the fourth column gets the rest and the row fills w exactly.
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Nº de\nOper."), QStringLiteral("REG"), 14, QStringLiteral("00000"), false, Qt::AlignHCenter},
        {QStringLiteral("Data"), QStringLiteral("DTLAN"), 18, QStringLiteral("dd/mm/yyyy"), false, Qt::AlignHCenter},
        {QStringLiteral("Doc. de\nSustentação"), QStringLiteral("CHEQN"), 22, {}},
        {QStringLiteral("Histórico"), QStringLiteral("HISTORICO"), w - 54 - 3 * LarguraValor(), {}},
        {QStringLiteral("Débito"), QStringLiteral("CREDITO"), LarguraValor(), kValor, false, Qt::AlignRight},
        {QStringLiteral("Crédito"), QStringLiteral("DEBITO"), LarguraValor(), kValor, false, Qt::AlignRight},
        {QStringLiteral("Saldo"), QStringLiteral("SALDO"), LarguraValor(), kValor, false, Qt::AlignRight}};
    // The first page starts from the balance before the month; every other
    // page from the balance of the last line of the page before.
    CalcText &ant = r.pageHeader.addCalc({w - 90, y, 60, 5}, [](const ReportContext &ctx) {
        return Value(ctx.pageNumber() == 1 ? QStringLiteral("Saldo Anterior") : QStringLiteral("Saldo Transportado"));
    });
    ant.font.bold = true;
    ant.alignment = Qt::AlignRight;
    // The text can't be fixed here, because each page needs another balance: the callback runs
    // with the page number and line count of the moment.
    CalcText &va = r.pageHeader.addCalc({w - 30, y, 30, 5}, [this](const ReportContext &ctx) {
        return Value(orb::formatFloat(kValor, SaldoTransportado(ctx.pageNumber(), ctx.line())));
    });
    va.name = QStringLiteral("ppSaldoAnterior");
    va.alignment = Qt::AlignRight;
    // The headings start 6 below y to clear the balance line, which is 5 high.
    Colunas(r, r.pageHeader, y + 6, 8, colunas);
    r.summary.height = 8;
    Label &at = r.summary.addLabel({w - 90, 1, 60, 5}, QStringLiteral("Saldo Final"));
    at.font.bold = true;
    at.alignment = Qt::AlignRight;
    // Formatted once, at this point, so livro must already be loaded.
    Label &vf = r.summary.addLabel({w - 30, 1, 30, 5}, orb::formatFloat(kValor, livro.saldoAtual));
    vf.name = QStringLiteral("ppSaldoAtual");
    vf.font.bold = true;
    vf.alignment = Qt::AlignRight;
    MontaAssinaturas(r.summary, 10);
    return true;
}

orb::Decimal TAnexoVII::SaldoTransportado(int pagina, int linha) const
{
    const auto &saldos = livro.saldos;
    // On a page that a line opens, that line (1-based) is the one being
    // printed; at the end every line is printed.
    const int anteriores = livro.movimento.eof() ? linha : linha - 1;
    // The opening balance also serves a later page that no line precedes, and a book without
    // lines.
    if (pagina == 1 || anteriores <= 0 || saldos.empty())
        return livro.saldoAnterior;
    return saldos[std::size_t(std::min<int>(anteriores, int(saldos.size())) - 1)];
}

TdmModeloXVIII::TdmModeloXVIII() : TModuloAnexo(QStringLiteral("TdmModeloXVIII"))
{
    TituloLinha[0] = QStringLiteral("Demonstrativo Mensal da Movimentação Bancária da PPP");
    MostraReferencia = MostraEntidade = false;
}

void TdmModeloXVIII::Imprime(const QString &conta)
{
    // The account has to be stored first, because PreparaDados takes it from edConta for its
    // filter.
    edConta = conta;
    Imprime();
}

bool TdmModeloXVIII::PreparaDados()
{
    FiltroMovimentoBancario f = Filtro<FiltroMovimentoBancario>(*this);
    f.conta = edConta;
    movimento = CarregaMovimentoBancario(Conexao(), f);
    MovimentoBancario &m = movimento;
    SALDOFINAL = m.SALDOFINAL;
    Report &r = relatorio;
    r.pipeline = &m.dados;
    const double w = LarguraUtil();
    MontaCabecalho(r.pageHeader);
    Group &g = r.addGroup(QStringLiteral("CONTA"));
    Band &h = g.header;
    Label &dom = h.addLabel({0, 1, w, 5}, QStringLiteral("DOMICÍLIO BANCÁRIO"));
    dom.font.bold = true;
    const struct {
        const char *rotulo, *campo;
        double y;
    } dados[] = {{"INSTITUIÇÃO FINANCEIRA", "NOME", 6},
                 {"NÚMERO DA AGÊNCIA", "AGENCIA", 10.5},
                 {"NÚMERO DA CONTA", "CONTA", 15},
                 {"NATUREZA DA CONTA", "TIPO", 19.5},
                 {"SALDO INICIAL: ", "SALDOANTERIOR", 24}};
    // The rows are 4.5 apart, and the last one ends at 24 + 4.5 = 28.5, just above the column
    // headings at 29.5. Moving or adding a row means moving the headings too.
    for (const auto &d : dados) {
        Label &l = h.addLabel({0, d.y, 50, 4.5}, QString::fromUtf8(d.rotulo));
        l.font.pointSize = 8;
        l.font.bold = true;
        // Only the opening balance is a figure and gets the amount format. This f hides the filter
        // of the same name.
        FieldText &f = h.addField({50, d.y, w - 50, 4.5}, QString::fromLatin1(d.campo),
                                  QLatin1String(d.campo) == QLatin1String("SALDOANTERIOR") ? kValor : QString());
        f.font.pointSize = 8;
    }
    const QString origem = QStringLiteral("CONTA DE ORIGEM OU DESTINO");
    // The fixed widths add up to 140, and the last column takes what is left of w.
    const std::vector<Coluna> colunas = {
        {QStringLiteral("DATA"), QStringLiteral("DATA"), 20, QStringLiteral("dd/mm/yyyy"), false, Qt::AlignHCenter},
        {QStringLiteral("NATUREZA"), QStringLiteral("MOVTIPO"), 20, {}},
        {QStringLiteral("BANCO"), QStringLiteral("MOVBANCO"), 25, {}, false, Qt::AlignHCenter, origem},
        {QStringLiteral("AGÊNCIA"), QStringLiteral("MOVAGENCIA"), 20, {}, false, Qt::AlignHCenter, origem},
        {QStringLiteral("NÚMERO DA CONTA"), QStringLiteral("MOVCONTA"), 30, {}, false, Qt::AlignHCenter, origem},
        {QStringLiteral("VALOR (R$)"), QStringLiteral("MOVVALOR"), 25, kValor, false, Qt::AlignRight},
        {QStringLiteral("OBSERVAÇÃO"), QStringLiteral("HISTO"), w - 140, {}}};
    Colunas(r, h, 29.5, 8, colunas);
    r.summary.height = 8;
    Label &sf = r.summary.addLabel({w - 90, 1, 55, 5}, QStringLiteral("SALDO FINAL: "));
    sf.font.bold = true;
    sf.alignment = Qt::AlignRight;
    Label &v = r.summary.addLabel({w - 35, 1, 35, 5}, orb::formatFloat(u",#0.00", m.SALDOFINAL));
    v.name = QStringLiteral("ppSALDOFINAL");
    v.font.bold = true;
    v.alignment = Qt::AlignRight;
    // An account with no movement still gets its final balance and the signatures.
    r.summaryWhenEmpty = true;
    MontaAssinaturas(r.summary, 10);
    return true;
}

} // namespace orb::anexos
