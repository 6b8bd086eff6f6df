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

} // namespace orb::anexos
