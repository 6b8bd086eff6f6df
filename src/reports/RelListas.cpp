/*
 * Lays out a set of list annexes and blank forms on the TModuloAnexo frame. The lists load their
 * rows into a member and hand the report a pointer to it, so the module must live as long as the
 * printing; the forms load nothing and draw only headings over empty boxes. Most bodies start from
 * MontaCabecalho, which returns the height where the columns may begin, while the asset summary
 * writes its own header. Column widths are written so that one text column absorbs what the fixed
 * ones leave of the usable width.
 */
#include "reports/AnexosListas.h"
#include "reports/RelAnexosExecucao.h"
#include "reports/ResumoAtivo.h"
#include "reports/ClienteRelatorio.h"

#include "export/UdmGeral.h"

namespace orb::anexos {

using namespace orb::report;

namespace {

// The headings of a blank form over an empty detail area.
void FormularioEmBranco(Report &r, double w, double y, const QStringList &titulos)
{
    // All columns are equally wide. With w at 190 and five titles each gets 38, and the third
    // label runs from 76.5 to 113.5 inside its box.
    const double col = w / titulos.size();
    for (int i = 0; i < titulos.size(); ++i) {
        Label &t = r.title.addLabel({i * col + 0.5, y, col - 1, 10}, titulos[i]);
        t.font.bold = true;
        t.font.pointSize = 7;
        t.wordWrap = true;
        t.alignment = Qt::AlignCenter;
        // Each column has two boxes, one of 10 around the heading and one of 80 below it to write
        // in. The band's height of y + 92 covers both and leaves 2 spare.
        r.title.addBox({i * col, y, col, 10}).weight = 0.5;
        r.title.addBox({i * col, y + 10, col, 80}).weight = 0.5;
    }
    r.title.height = y + 92;
    // The forms set no pipeline and so have no rows; without this the summary with the signatures
    // would not print.
    r.summaryWhenEmpty = true;
}

} // namespace

TAnexoXV::TAnexoXV() : TModuloAnexo(QStringLiteral("TAnexoXV"))
{
    TituloLinha[0] = QStringLiteral("RELAÇÃO DE CONVÊNIOS FIRMADOS");
}

bool TAnexoXV::PreparaDados()
{
    Report &r = relatorio;
    qrDados = ConveniosFirmados(Conexao(), dtFim, codemp);
    r.pipeline = &qrDados;
    const double w = LarguraUtil();
    const double y = MontaCabecalho(r.pageHeader);
    const QString total = QStringLiteral("Valor Total R$");
    // The fixed widths add up to 133, the figure taken from w for the third column. Colunas and
    // Totais work from this same list.
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Nº do\nConvênio"), QStringLiteral("CONVENIO"), 18, {}, false, Qt::AlignHCenter},
        {QStringLiteral("Convenente"), QStringLiteral("NOME"), 45, {}},
        {QStringLiteral("Objeto"), QStringLiteral("ESPECIF"), w - 133, {}},
        {QStringLiteral("Valor"), QStringLiteral("VALOR"), 23, kValor, true, Qt::AlignRight, total},
        {QStringLiteral("Contrapartida"), QStringLiteral("VALORCONTRAPARTIDA"), 23, kValor, true, Qt::AlignRight, total},
        {QStringLiteral("Valor Recebido\nno Exercício"), QStringLiteral("RECEBIDO"), 24, kValor, true, Qt::AlignRight}};
    Colunas(r, r.pageHeader, y, 9, colunas);
    Totais(r.summary, 1, colunas, nullptr, QStringLiteral("Total Geral"));
    // An entity without agreements still gets the totals line and the signatures.
    r.summaryWhenEmpty = true;
    MontaAssinaturas(r.summary, 10);
    return true;
}

// Neither month nor entity: the goals are the plan's, whatever the selection.
TAnexoXVI::TAnexoXVI() : TModuloAnexo(QStringLiteral("TAnexoXVI"))
{
    MostraReferencia = MostraEntidade = false;
}


bool TAnexoXVI::PreparaDados()
{
    Report &r = relatorio;
    // The title depends on the year, so it is set here and not in the constructor, and before the
    // header is built.
    TituloLinha[0] = TituloMetas(Exercicio());
    cdsMetas = MetasPrioridades(Conexao());
    r.pipeline = &cdsMetas;
    const double w = LarguraUtil();
    const double y = MontaCabecalho(r.pageHeader);
    // The caption is longer than an annex number: it takes room from the
    // client's name.
    const double legenda = 70;
    // Both labels are looked up by name, so this has to come after MontaCabecalho; a label that
    // isn't found is left alone. The caption is moved to the last 70 of the width, and the
    // client's name keeps its left edge but narrows to w - 70.
    if (auto *l = r.find<Label>(QStringLiteral("ppAnexo")))
        l->rect = {w - legenda, l->rect.y(), legenda, l->rect.height()};
    if (auto *l = r.find<Label>(QStringLiteral("ppCLNT1")))
        l->rect.setWidth(w - legenda);
    // The fixed widths add up to 95. The list is used twice below, for the headings and for the
    // detail fields, which keeps the two aligned.
    const std::vector<Coluna> colunas = {{QStringLiteral("CLASSE"), QStringLiteral("CLASSE"), 20, {}},
                                         {QStringLiteral("CÓDIGO"), QStringLiteral("CODIGOMETA"), 20, {}},
                                         {QStringLiteral("DENOMINAÇÃO"), QStringLiteral("DESCRICAO_CODIGOMETA"), w - 95, {}},
                                         {QStringLiteral("META"), QStringLiteral("META"), 25, QStringLiteral("#,0.##"),
                                          false, Qt::AlignRight},
                                         {QStringLiteral("UNIDADE"), QStringLiteral("UNIDADE"), 30, {}}};
    // Headings only: the class column holds the word "Ação" on every line.
    double x = 0;
    for (const Coluna &c : colunas) {
        Label &t = r.pageHeader.addLabel({x, y, c.largura, 5}, c.titulo);
        t.font.bold = true;
        t.font.pointSize = 8;
        t.alignment = Qt::AlignCenter;
        r.pageHeader.addBox({x, y, c.largura, 5}).weight = 0.5;
        x += c.largura;
    }
    r.pageHeader.height = y + 6;
    Group &orgao = r.addGroup(QStringLiteral("EMPRESA"));
    orgao.header.addLabel({0, 1, 20, 4.5}, QStringLiteral("ORGÃO")).font.bold = true;
    orgao.header.addField({20, 1, 15, 4.5}, QStringLiteral("EMPRESA"));
    FieldText &nome = orgao.header.addField({35, 1, w - 35, 4.5}, QStringLiteral("NOME"));
    // Long names wrap and the field grows with them instead of being cut off.
    nome.wordWrap = nome.stretch = true;
    orgao.header.height = 6;
    // The entity is part of the key, so the same programme code under two entities in a row still
    // opens a new group with its own header. The slash keeps the parts apart: without it, entity 1
    // with programme 23 and entity 12 with programme 3 would both read 123.
    Group &programa = r.addGroup([](const ReportContext &c) {
        return Value(c.value(QStringLiteral("EMPRESA")).toString() + u'/' + c.value(QStringLiteral("PROGRAMA")).toString());
    });
    programa.header.addLabel({0, 0.5, 20, 4.5}, QStringLiteral("Programa")).font.bold = true;
    programa.header.addField({20, 0.5, 15, 4.5}, QStringLiteral("PROGRAMA"));
    FieldText &nomePrograma = programa.header.addField({35, 0.5, w - 35, 4.5}, QStringLiteral("NOMEPROGRAMA"));
    nomePrograma.wordWrap = nomePrograma.stretch = true;
    programa.header.addLabel({0, 5, 20, 4.5}, QStringLiteral("Objetivo")).font.bold = true;
    FieldText &obj = programa.header.addField({20, 5, w - 20, 4.5}, QStringLiteral("OBJETIVO"));
    obj.wordWrap = obj.stretch = true;
    programa.header.height = 10;
    r.detail.addLabel({0, 0.5, 20, 4}, QStringLiteral("Ação")).font.pointSize = 8;
    // The loop skips the first column, which the fixed word fills, so x starts at that column's
    // width of 20.
    x = 20;
    for (std::size_t i = 1; i < colunas.size(); ++i) {
        FieldText &f = r.detail.addField({x + 0.5, 0.5, colunas[i].largura - 1, 4}, colunas[i].campo, colunas[i].formato);
        f.font.pointSize = 8;
        f.alignment = colunas[i].alinhamento;
        // Only the description may wrap and stretch; the other fields stay on one line.
        f.wordWrap = f.stretch = colunas[i].campo == QLatin1String("DESCRICAO_CODIGOMETA");
        x += colunas[i].largura;
    }
    r.detail.height = 5;
    return true;
}

TdmAnexoUnico::TdmAnexoUnico() : TModuloAnexo(QStringLiteral("TdmAnexoUnico"))
{
    relatorio.orientation = QPageLayout::Landscape;
    TituloLinha[0] = QStringLiteral("EMPENHOS LÍQUIDADOS NO PERÍODO DE REFERÊNCIA");
}

bool TdmAnexoUnico::PreparaDados()
{
    Report &r = relatorio;
    cdsDazaru = EmpenhosLiquidados(Conexao(), dtIni, dtFim, codemp);
    r.pipeline = &cdsDazaru;
    const double w = LarguraUtil();
    const double y = MontaCabecalho(r.pageHeader);
    const QString data = QStringLiteral("dd/mm/yyyy");
    const Qt::Alignment dir = Qt::AlignRight, centro = Qt::AlignHCenter;
    // These four widths make 94, and the loop adds 3 * (13 + 15 + 19) = 141. That gives the 235
    // subtracted for the last column, which must follow when a width changes.
    std::vector<Coluna> colunas = {{QStringLiteral("FONTE DE\nRECURSO"), QStringLiteral("FONTERECURSO"), 16, {}, false, centro},
                                   {QStringLiteral("CREDOR"), QStringLiteral("CREDOR"), 40, {}},
                                   {QStringLiteral("CPF/CNPJ"), QStringLiteral("CNPJ"), 26, {}},
                                   {QStringLiteral("OBJETO"), QStringLiteral("OBJETO"), 12, {}}};
    // Each of the three over its number, date and value.
    for (const auto &[titulo, prefixo] : {std::pair{"EMPENHO", "EMP"}, {"LIQUIDAÇÃO", "LIQ"}, {"PAGAMENTO", "PAG"}}) {
        const QString t = QString::fromUtf8(titulo);
        const QString p = QString::fromLatin1(prefixo);
        // The prefix completes the field names: "LIQ" gives NUMLIQ, DATALIQ and VALORLIQ. The
        // stage's title goes over its three columns.
        colunas.push_back({QStringLiteral("NÚMERO"), QStringLiteral("NUM") + p, 13, {}, false, centro, t});
        colunas.push_back({QStringLiteral("DATA"), QStringLiteral("DATA") + p, 15, data, false, centro, t});
        colunas.push_back({QStringLiteral("VALOR(R$)"), QStringLiteral("VALOR") + p, 19, kValor, false, dir, t});
    }
    colunas.push_back({QStringLiteral("JUSTIFICATIVA"), QStringLiteral("JUSTIFICATIVA"), w - 235, {}});
    Colunas(r, r.pageHeader, y, 9, colunas);
    MontaAssinaturas(r.summary, 6);
    r.summaryWhenEmpty = true;
    return true;
}

TanexoXIX::TanexoXIX() : TModuloAnexo(QStringLiteral("TanexoXIX"))
{
    TituloLinha[0] = QStringLiteral("RELAÇÃO DOS PARCELAMENTOS E/OU REPARCELAMENTOS EM VIGOR");
}

bool TanexoXIX::PreparaDados()
{
    Report &r = relatorio;
    MontaCabecalho(r.pageHeader);
    // The form sits in the title band, 1 from its top, so the height returned by MontaCabecalho
    // isn't needed.
    FormularioEmBranco(r, LarguraUtil(), 1,
                       {QStringLiteral("Nº DO\nACORDO"), QStringLiteral("DATA DO\nACORDO"),
                        QStringLiteral("VENCIMENTO DA\n1ª PARCELA"), QStringLiteral("Nº DA PARCELA PAGA"),
                        QStringLiteral("REFERÊNCIA DO ACORDO")});
    MontaAssinaturas(r.summary, 4);
    return true;
}

TanexoXXI::TanexoXXI() : TModuloAnexo(QStringLiteral("TanexoXXI"))
{
    TituloLinha[0] = QStringLiteral("SITUAÇÃO DA DÍVIDA PARCELADA A PAGAR ATÉ A DATA DA PUBLICAÇÃO "
                                    "DA LEI DE EXTINÇÃO DO RPPS");
    LarguraEntidade = 100;
}

bool TanexoXXI::PreparaDados()
{
    Report &r = relatorio;
    MontaCabecalho(r.pageHeader);
    FormularioEmBranco(r, LarguraUtil(), 1,
                       {QStringLiteral("Nº DO\nACORDO"), QStringLiteral("DATA DO\nACORDO"),
                        QStringLiteral("QUANTIDADE DE \nPARCELAS ACORDADAS"),
                        QStringLiteral("MOTANTE ACORDADO\n(SEGUNDO CADA DCP)"), QStringLiteral("MONTANTE\nPAGO"),
                        QStringLiteral("MONTANTE\nA PAGAR")});
    MontaAssinaturas(r.summary, 4);
    return true;
}

// No title line is set, because PreparaDados writes this annex's header itself.
TdmModelo29_D277::TdmModelo29_D277() : TModuloAnexo(QStringLiteral("TdmModelo29_D277")) {}

void TdmModelo29_D277::Imprimir(bool tipo)
{
    // Stored before printing starts, since PreparaDados passes it to ResumoAtivo.
    CkTipo = tipo;
    Imprime();
}

bool TdmModelo29_D277::PreparaDados()
{
    // The selection hands the year's first and last days and the entity.
    if (exercicio == 0)
        exercicio = dtIni.isValid() ? dtIni.year() : Exercicio().toInt();
    // The numeric code serves both the asset query and the entity lookups below, so it must be set
    // before either.
    CODEMP = NumeroEmpresa(codemp);
    Report &r = relatorio;
    cdsResumo = ResumoAtivo(Conexao(), exercicio, CODEMP, CkTipo);
    r.pipeline = &cdsResumo;
    const double w = LarguraUtil();
    Band &h = r.pageHeader;
    // Without the udmGeral module the texts are empty and the header prints without them.
    const auto entidade = [&](const char *campo) {
        return udmGeral ? udmGeral->Retorna_Entidade(QString::fromLatin1(campo), CODEMP) : QString();
    };
    Label &nome = h.addLabel({0, 0, w, 5}, entidade("NOME"));
    nome.name = QStringLiteral("ppEntidadeResumo");
    nome.font.bold = true;
    nome.font.pointSize = 11;
    h.addLabel({0, 5, w, 4.5}, entidade("ENDERECO")).font.pointSize = 8;
    // An entity printed under the client's name (and the consolidated
    // report) carries the client's CNPJ, as every other annex header.
    QString cnpj = entidade("CNPJ").trimmed();
    // The trim makes a CNPJ of blanks count as missing. If dm is null as well, the label prints
    // without a number.
    if (cnpj.isEmpty() && dm)
        cnpj = LeClienteRelatorio(*dm).cnpj;
    h.addLabel({0, 9.5, w, 4.5}, QStringLiteral("CNPJ: ") + cnpj).font.pointSize = 8;
    Label &t = h.addLabel({0, 15, w, 5},
                          QStringLiteral("DEMONSTRATIVO SINTÉTICO DAS DAZARU INTEGRANTES DO ATIVO IMOBILIZADO E INTANGÍVEL"));
    t.font.bold = true;
    t.alignment = Qt::AlignHCenter;
    h.addLabel({0, 20, w, 4.5}, QStringLiteral("Instrução Normativa ORB/QZ mº09/2018, ART.23, XX")).alignment =
        Qt::AlignHCenter;
    Label &p = h.addLabel({0, 25, w, 4.5}, PeriodoResumoAtivo(exercicio));
    p.name = QStringLiteral("LReferencia1");
    p.alignment = Qt::AlignHCenter;
    // The part after the semicolon is for negative amounts, which appear in brackets instead of
    // with a minus sign.
    const QString parenteses = QStringLiteral("#,0.00;(#,0.00)");
    const QString movimento = QStringLiteral("MOVIMENTO DO EXERCÍCIO");
    // The four amounts take 4 * 35 = 140 and the titles the rest of the width.
    const std::vector<Coluna> colunas = {
        {QStringLiteral("TÍTULOS"), QStringLiteral("TITCO"), w - 140, {}},
        {QStringLiteral("SALDO DO EXERCÍCIO\nANTERIOR"), QStringLiteral("SALDO_ANTERIOR"), 35, kValor, true, Qt::AlignRight},
        {QStringLiteral("INSCRIÇÃO"), QStringLiteral("ENTRADAS0"), 35, parenteses, true, Qt::AlignRight, movimento},
        {QStringLiteral("BAIXA"), QStringLiteral("SAIDAS"), 35, parenteses, true, Qt::AlignRight, movimento},
        {QStringLiteral("SALDO PARA O\nEXERCÍCIO SEGUINTE"), QStringLiteral("SALDO_ATUAL"), 35, parenteses, true,
         Qt::AlignRight}};
    // The header is placed by hand, so this start has to stay below the period line, which ends at
    // 25 + 4.5 = 29.5.
    Colunas(r, h, 31, 9, colunas);
    Totais(r.summary, 1, colunas, nullptr, QStringLiteral("TOTAL"));
    // With no assets to list, the totals line and the signatures still print.
    r.summaryWhenEmpty = true;
    MontaAssinaturas(r.summary, 12, QStringLiteral("C"));
    return true;
}

} // namespace orb::anexos
