#include "reports/ExecucaoDespesa.h"
#include "reports/RelAnexosExecucao.h"

namespace orb::anexos {

using namespace orb::report;

TFAnexoVI::TFAnexoVI() : TModuloAnexo(QStringLiteral("TFAnexoVI"))
{
    relatorio.orientation = QPageLayout::Landscape;
    TituloLinha[0] = QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA");
}

bool TFAnexoVI::PreparaDados()
{
    FiltroDespesa f;
    f.mes = NumeroMes();
    f.ano = Exercicio().toInt();
    f.codemp = codemp;
    f.vGrupo = vGrupo;
    f.vCodigo = vCodigo;
    f.vFundo = vFundo;
    cdsDados = ExecucaoDespesa(Conexao(), f);
    Report &r = relatorio;
    r.pipeline = &cdsDados;
    const double w = LarguraUtil();
    MontaCabecalho(r.pageHeader);
    const Qt::Alignment dir = Qt::AlignRight;
    const std::vector<Coluna> colunas = {
        {QStringLiteral("FR"), QStringLiteral("FONTERECURSO"), 12, {}},
        {QStringLiteral("Função"), QStringLiteral("FUNCAO"), 10, {}},
        {QStringLiteral("Sub-\nFunção"), QStringLiteral("SUBFUNCAO"), 11, {}},
        {QStringLiteral("Programa"), QStringLiteral("PROGRAMA"), 13, {}},
        {QStringLiteral("Projeto/\nAtividade"), QStringLiteral("PROJATIV"), 13, {}},
        {QStringLiteral("Elemento\nde Despesa"), QStringLiteral("CATEC"), 18, {}},
        {QStringLiteral("Total de\nCréditos\nDisponíveis"), QStringLiteral("DotacaoAtu"), 18, kValor, true, dir},
        {QStringLiteral("Créditos\nAdicionais"), QStringLiteral("Suplementacao"), 16, kValor, true, dir},
        {QStringLiteral("Despesa Empenhada\nNo Mês"), QStringLiteral("EMPMES"), 16, kValor, true, dir},
        {QStringLiteral("Despesa Empenhada\nAté o Mês"), QStringLiteral("EMPACU"), 16, kValor, true, dir},
        {QStringLiteral("Despesa Anulada\nNo Mês"), QStringLiteral("EMPANUMES"), 16, kValor, true, dir},
        {QStringLiteral("Despesa Anulada\nAté o Mês"), QStringLiteral("EMPANUACU"), 16, kValor, true, dir},
        {QStringLiteral("Saldo dos\nCréditos\nDisponíveis"), QStringLiteral("SaldoDisponivel"), 18, kValor, true, dir},
        {QStringLiteral("Despesa Liquidada\nNo Mês"), QStringLiteral("EMPLIQMES"), 16, kValor, true, dir},
        {QStringLiteral("Despesa Liquidada\nAté o Mês"), QStringLiteral("EMPLIQACU"), 16, kValor, true, dir},
        {QStringLiteral("Despesa Paga\nNo Mês"), QStringLiteral("EMPPAGMES"), 16, kValor, true, dir},
        {QStringLiteral("Despesa Paga\nAté o Mês"), QStringLiteral("EMPPAGACU"), 16, kValor, true, dir},
        {QStringLiteral("Saldo do\nEmpenho ou\nRestos à Pagar"), QStringLiteral("RestosPagar"), w - 257, kValor, true, dir}};
    Group &g = r.addGroup(QStringLiteral("CODLO"));
    // A unit that runs on to another page takes its name and headings along.
    g.reprintHeader = true;
    Label &u = g.header.addLabel({0, 1, 34, 4.5}, QStringLiteral("Unidade Orçamentária"));
    u.font.bold = true;
    u.font.pointSize = 8;
    g.header.addField({35, 1, 145, 4.5}, QStringLiteral("NOMEUNIDADE")).font.pointSize = 8;
    Label &c = g.header.addLabel({185, 1, 15, 4.5}, QStringLiteral("Código"));
    c.font.bold = true;
    c.font.pointSize = 8;
    g.header.addField({200, 1, 30, 4.5}, QStringLiteral("CODLO")).font.pointSize = 8;
    Colunas(r, g.header, 6.5, 12, colunas);
    Totais(g.footer, 0.5, colunas, &g, QStringLiteral("TOTAL DA UNIDADE"));
    Totais(r.summary, 1, colunas, nullptr, QStringLiteral("TOTAL GERAL"));
    MontaAssinaturas(r.summary, 10);
    r.noDataText = QStringLiteral("Nenhum dado encontrado");
    r.summaryWhenEmpty = true;
    return true;
}

TAnexoXXXV::TAnexoXXXV() : TModuloAnexo(QStringLiteral("TAnexoXXXV"))
{
    relatorio.orientation = QPageLayout::Landscape;
    TituloLinha[0] = QStringLiteral("DEMOSNTRATIVO DE APURAÇÃO DO LIMITE DE CRÉDITOS SUPLEMENTARES");
}

bool TAnexoXXXV::PreparaDados()
{
    Report &r = relatorio;
    cdsDecretos = DecretosExcluidos(Conexao(), dtFim, codemp);
    r.pipeline = &cdsDecretos;
    memoria = CalculaLimite(Conexao(), dtFim, codemp);
    const MemoriaCalculo &m = memoria;
    const double w = LarguraUtil();
    MontaCabecalho(r.pageHeader);
    Band &t = r.title;
    Label &mem = t.addLabel({0, 1, w - 50, 5}, QStringLiteral("MEMÓRIA DE CÁLCULO"));
    Label &val = t.addLabel({w - 50, 1, 50, 5}, QStringLiteral("VALORES (R$)"));
    for (Label *l : {&mem, &val}) {
        l->font.bold = true;
        l->alignment = Qt::AlignHCenter;
    }
    const struct {
        const char *nome, *texto;
        orb::Decimal valor;
    } figuras[] = {{"ppOrcado", "Orçamento Inicial (A)", m.orcado},
                   {"ppSuplementado", "Valor Total das Suplementações (B)", m.suplementado},
                   {"ppExcluido", "Total das Suplementações a serem excluídas (C)", m.excluido},
                   {"ppSaldo", "Suplementações a serem consideradas para o limite (D=B-C)", m.saldo},
                   {"ppApurado", "% Apurado (D/A)", m.apurado},
                   {"ppAutorizado", "% Autorizado na LOA/LDO", m.autorizado}};
    double yy = 6.5;
    for (const auto &f : figuras) {
        t.addLabel({2, yy, w - 54, 5}, QString::fromUtf8(f.texto)).font.pointSize = 9;
        Label &v = t.addLabel({w - 50, yy, 48, 5}, FormataFigura(f.valor));
        v.name = QString::fromLatin1(f.nome);
        v.alignment = Qt::AlignRight;
        v.font.pointSize = 9;
        t.addBox({0, yy - 0.5, w, 5.5}).weight = 0.3;
        yy += 5.5;
    }
    const Qt::Alignment centro = Qt::AlignHCenter;
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Nº\nDECRETO"), QStringLiteral("DECRETONUM"), 16, {}, false, centro},
        {QStringLiteral("DATA\nPUBLICAÇÃO"), QStringLiteral("DATAPUB"), 21, QStringLiteral("dd/mm/yyyy"), false, centro},
        {QStringLiteral("DIÁRIO OFICIAL\n(Especificar) Nº"), QStringLiteral("DIARIO"), 35, {}},
        {QStringLiteral("CÓDIGO\nUNIDADE\nORÇAMENTÁRIA"), QStringLiteral("CODLO"), 23, {}, false, centro},
        {QStringLiteral("FUNÇÃO"), QStringLiteral("FUNCAO"), 13, {}, false, centro},
        {QStringLiteral("SUBFUNÇÃO"), QStringLiteral("SUBFUNCAO"), 18, {}, false, centro},
        {QStringLiteral("PROGRAMA"), QStringLiteral("PROGRAMA"), 18, {}, false, centro},
        {QStringLiteral("PROJETO/\nATIVIDADE"), QStringLiteral("PROJATIV"), 18, {}, false, centro},
        {QStringLiteral("AÇÃO"), QStringLiteral("ACAO"), 12, {}, false, centro},
        {QStringLiteral("ELEMENTO\nDE DESPESA"), QStringLiteral("CATEC"), 22, {}, false, centro},
        {QStringLiteral("VALOR A SER\nEXCLUÍDO DO\nCÁLCULO"), QStringLiteral("VALOR"), 24, kValor, false, Qt::AlignRight},
        {QStringLiteral("ARTIGO/PARÁGRAFO/\nINCISO/ALÍNEA DA\nLOA/LDO EM QUE SE\nENQUADRA A EXCLUSÃO"),
         QStringLiteral("ARTIGO"), w - 220, {}}};
    Colunas(r, t, yy + 2, 15, colunas);
    MontaAssinaturas(r.summary, 8);
    r.summaryWhenEmpty = true;
    return true;
}

} // namespace orb::anexos
