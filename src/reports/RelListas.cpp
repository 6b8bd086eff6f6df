#include "reports/AnexosListas.h"
#include "reports/RelAnexosExecucao.h"
#include "reports/ResumoAtivo.h"

#include "core/BaseDados.h"
#include "export/UdmGeral.h"

namespace orb::anexos {

using namespace orb::report;

namespace {

// The headings of a blank form over an empty detail area.
void FormularioEmBranco(Report &r, double y, const QStringList &titulos)
{
    const double w = Largura(r);
    const double col = w / titulos.size();
    for (int i = 0; i < titulos.size(); ++i) {
        Label &t = r.title.addLabel({i * col, y, col, 10}, titulos[i]);
        t.font.bold = true;
        t.font.pointSize = 8;
        t.wordWrap = true;
        t.alignment = Qt::AlignCenter;
        r.title.addBox({i * col, y, col, 10}).weight = 0.5;
        r.title.addBox({i * col, y + 10, col, 80}).weight = 0.5;
    }
    r.title.height = y + 92;
    AssinaturasAnexo(r.summary, 4, w);
    r.summaryWhenEmpty = true;
}

} // namespace

RelatorioAnexo TAnexoXV::Relatorio(orb::db::Connection &conexao, const QString &exercicio) const
{
    RelatorioAnexo rel;
    Report &r = *rel.relatorio;
    r.name = QStringLiteral("RelAnexoXV");
    r.pipeline = rel.guarda(ConveniosFirmados(conexao, parametros.dtFim, parametros.codemp));
    const double w = Largura(r);
    const double y = CabecalhoAnexo(r, {QStringLiteral("ANEXO XIII"), QStringLiteral("RELAÇÃO DE CONVÊNIOS FIRMADOS"),
                                        LinhaReferencia(parametros.cbmes, exercicio),
                                        LinhaEntidade(parametros.codemp, parametros.cboent), {}});
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Nº do\nConvênio"), QStringLiteral("CONVENIO"), 18, {}, false, Qt::AlignHCenter},
        {QStringLiteral("Convenente"), QStringLiteral("NOME"), 45, {}},
        {QStringLiteral("Objeto"), QStringLiteral("ESPECIF"), w - 133, {}},
        {QStringLiteral("Valor Total R$\nValor"), QStringLiteral("VALOR"), 23, kValor, true, Qt::AlignRight},
        {QStringLiteral("Valor Total R$\nContrapartida"), QStringLiteral("VALORCONTRAPARTIDA"), 23, kValor, true,
         Qt::AlignRight},
        {QStringLiteral("Valor Recebido\nno Exercício"), QStringLiteral("RECEBIDO"), 24, kValor, true, Qt::AlignRight}};
    Colunas(r, r.pageHeader, y, 9, colunas);
    Totais(r.summary, 1, colunas, nullptr, QStringLiteral("Total Geral"));
    r.summaryWhenEmpty = true;
    AssinaturasAnexo(r.summary, 10, w);
    return rel;
}

void TAnexoXV::Imprime()
{
    RelatorioAnexo rel = Relatorio(dm->Conexao, dm->Cadcli->Exercicio());
    ImprimeAnexo(*rel.relatorio, {QStringLiteral("TAnexoXV"), parametros.cbmes});
}

RelatorioAnexo TAnexoXVI::Relatorio(orb::db::Connection &conexao, const QString &exercicio) const
{
    RelatorioAnexo rel;
    Report &r = *rel.relatorio;
    r.name = QStringLiteral("RelMetas");
    r.pipeline = rel.guarda(MetasPrioridades(conexao));
    const double w = Largura(r);
    const double y =
        CabecalhoAnexo(r, {QStringLiteral("Metas e Prioridades (Art. 2º)"), TituloMetas(exercicio), {}, {}, {}});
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
    orgao.header.addField({35, 1, w - 35, 4.5}, QStringLiteral("NOME"));
    orgao.header.height = 6;
    Group &programa = r.addGroup([](const ReportContext &c) {
        return Value(c.value(QStringLiteral("EMPRESA")).toString() + u'/' + c.value(QStringLiteral("PROGRAMA")).toString());
    });
    programa.header.addLabel({0, 0.5, 20, 4.5}, QStringLiteral("Programa")).font.bold = true;
    programa.header.addField({20, 0.5, 15, 4.5}, QStringLiteral("PROGRAMA"));
    programa.header.addField({35, 0.5, w - 35, 4.5}, QStringLiteral("NOMEPROGRAMA"));
    programa.header.addLabel({0, 5, 20, 4.5}, QStringLiteral("Objetivo")).font.bold = true;
    FieldText &obj = programa.header.addField({20, 5, w - 20, 4.5}, QStringLiteral("OBJETIVO"));
    obj.wordWrap = obj.stretch = true;
    programa.header.height = 10;
    r.detail.addLabel({0, 0.5, 20, 4}, QStringLiteral("Ação")).font.pointSize = 8;
    x = 20;
    for (std::size_t i = 1; i < colunas.size(); ++i) {
        FieldText &f = r.detail.addField({x + 0.5, 0.5, colunas[i].largura - 1, 4}, colunas[i].campo, colunas[i].formato);
        f.font.pointSize = 8;
        f.alignment = colunas[i].alinhamento;
        x += colunas[i].largura;
    }
    r.detail.height = 5;
    return rel;
}

void TAnexoXVI::Imprimir()
{
    RelatorioAnexo rel = Relatorio(dm->Conexao, dm->Cadcli->Exercicio());
    ImprimeAnexo(*rel.relatorio, {QStringLiteral("TAnexoXVI"), QString()});
}

RelatorioAnexo TdmAnexoUnico::Relatorio(orb::db::Connection &conexao, const QString &exercicio) const
{
    RelatorioAnexo rel;
    Report &r = *rel.relatorio;
    r.name = QStringLiteral("rel_paisagem");
    r.orientation = QPageLayout::Landscape;
    r.pipeline = rel.guarda(EmpenhosLiquidados(conexao, parametros.dtIni, parametros.dtFim, parametros.codemp));
    const double w = Largura(r);
    const double y = CabecalhoAnexo(r, {QStringLiteral("ANEXO ÚNICO"),
                                        QStringLiteral("EMPENHOS LÍQUIDADOS NO PERÍODO DE REFERÊNCIA"),
                                        LinhaReferencia(parametros.cbmes, exercicio),
                                        LinhaEntidade(parametros.codemp, parametros.cboent),
                                        LinhaVinculo(parametros.vGrupo, parametros.vCodigo)});
    const QString data = QStringLiteral("dd/mm/yyyy");
    const Qt::Alignment dir = Qt::AlignRight, centro = Qt::AlignHCenter;
    std::vector<Coluna> colunas = {{QStringLiteral("FONTE DE\nRECURSO"), QStringLiteral("FONTERECURSO"), 16, {}, false, centro},
                                   {QStringLiteral("CREDOR"), QStringLiteral("CREDOR"), 40, {}},
                                   {QStringLiteral("CPF/CNPJ"), QStringLiteral("CNPJ"), 26, {}},
                                   {QStringLiteral("OBJETO"), QStringLiteral("OBJETO"), 12, {}}};
    for (const auto &[titulo, prefixo] : {std::pair{"EMPENHO", "EMP"}, {"LIQUIDAÇÃO", "LIQ"}, {"PAGAMENTO", "PAG"}}) {
        const QString t = QString::fromUtf8(titulo) + u'\n';
        const QString p = QString::fromLatin1(prefixo);
        colunas.push_back({t + QStringLiteral("NÚMERO"), QStringLiteral("NUM") + p, 12, {}, false, centro});
        colunas.push_back({t + QStringLiteral("DATA"), QStringLiteral("DATA") + p, 16, data, false, centro});
        colunas.push_back({t + QStringLiteral("VALOR(R$)"), QStringLiteral("VALOR") + p, 19, kValor, false, dir});
    }
    colunas.push_back({QStringLiteral("JUSTIFICATIVA"), QStringLiteral("JUSTIFICATIVA"), w - 235, {}});
    Colunas(r, r.pageHeader, y, 9, colunas);
    AssinaturasAnexo(r.summary, 6, w);
    r.summaryWhenEmpty = true;
    return rel;
}

void TdmAnexoUnico::Imprimir()
{
    RelatorioAnexo rel = Relatorio(dm->Conexao, dm->Cadcli->Exercicio());
    ImprimeAnexo(*rel.relatorio, {QStringLiteral("TdmAnexoUnico"), parametros.cbmes});
}

RelatorioAnexo TanexoXIX::Relatorio(const QString &exercicio) const
{
    RelatorioAnexo rel;
    Report &r = *rel.relatorio;
    r.name = QStringLiteral("RelAnexoXIX");
    const double y = CabecalhoAnexo(r, {QStringLiteral("ANEXO XVIII"),
                                        QStringLiteral("RELAÇÃO DOS PARCELAMENTOS E/OU REPARCELAMENTOS EM VIGOR"),
                                        LinhaReferencia(parametros.cbmes, exercicio),
                                        LinhaEntidade(parametros.codemp, parametros.cboent), {}});
    r.pageHeader.height = y;
    FormularioEmBranco(r, 1,
                       {QStringLiteral("Nº DO\nACORDO"), QStringLiteral("DATA DO\nACORDO"),
                        QStringLiteral("VENCIMENTO DA\n1ª PARCELA"), QStringLiteral("Nº DA PARCELA PAGA"),
                        QStringLiteral("REFERÊNCIA DO ACORDO")});
    return rel;
}

void TanexoXIX::Imprime()
{
    RelatorioAnexo rel = Relatorio(dm->Cadcli->Exercicio());
    ImprimeAnexo(*rel.relatorio, {QStringLiteral("TanexoXIX"), parametros.cbmes});
}

RelatorioAnexo TanexoXXI::Relatorio(const QString &exercicio) const
{
    RelatorioAnexo rel;
    Report &r = *rel.relatorio;
    r.name = QStringLiteral("RelAnexoXXI");
    const double y = CabecalhoAnexo(r, {QStringLiteral("ANEXO XXI"),
                                        QStringLiteral("SITUAÇÃO DA DÍVIDA PARCELADA A PAGAR ATÉ A DATA DA PUBLICAÇÃO "
                                                       "DA LEI DE EXTINÇÃO DO RPPS"),
                                        LinhaReferencia(parametros.cbmes, exercicio),
                                        LinhaEntidade(parametros.codemp, parametros.cboent, 100), {}});
    r.pageHeader.height = y;
    FormularioEmBranco(r, 1,
                       {QStringLiteral("Nº DO\nACORDO"), QStringLiteral("DATA DO\nACORDO"),
                        QStringLiteral("QUANTIDADE DE \nPARCELAS ACORDADAS"),
                        QStringLiteral("MOTANTE ACORDADO\n(SEGUNDO CADA DCP)"), QStringLiteral("MONTANTE\nPAGO"),
                        QStringLiteral("MONTANTE\nA PAGAR")});
    return rel;
}

void TanexoXXI::Imprime()
{
    RelatorioAnexo rel = Relatorio(dm->Cadcli->Exercicio());
    ImprimeAnexo(*rel.relatorio, {QStringLiteral("TanexoXXI"), parametros.cbmes});
}

RelatorioAnexo TdmModelo29_D277::Relatorio(orb::db::Connection &conexao, bool CkTipo) const
{
    RelatorioAnexo rel;
    Report &r = *rel.relatorio;
    r.name = QStringLiteral("RelatorioResumo");
    r.pipeline = rel.guarda(ResumoAtivo(conexao, exercicio, CODEMP, CkTipo));
    const double w = Largura(r);
    Band &h = r.pageHeader;
    const auto entidade = [&](const char *campo) {
        return udmGeral ? udmGeral->Retorna_Entidade(QString::fromLatin1(campo), CODEMP) : QString();
    };
    Label &nome = h.addLabel({0, 0, w, 5}, entidade("NOME"));
    nome.name = QStringLiteral("ppEntidadeResumo");
    nome.font.bold = true;
    nome.font.pointSize = 11;
    h.addLabel({0, 5, w, 4.5}, entidade("ENDERECO")).font.pointSize = 8;
    h.addLabel({0, 9.5, w, 4.5}, QStringLiteral("CNPJ: ") + entidade("CNPJ")).font.pointSize = 8;
    Label &t = h.addLabel({0, 15, w, 5},
                          QStringLiteral("DEMONSTRATIVO SINTÉTICO DAS DAZARU INTEGRANTES DO ATIVO IMOBILIZADO E INTANGÍVEL"));
    t.font.bold = true;
    t.alignment = Qt::AlignHCenter;
    h.addLabel({0, 20, w, 4.5}, QStringLiteral("Instrução Normativa ORB/QZ mº09/2018, ART.23, XX")).alignment =
        Qt::AlignHCenter;
    Label &p = h.addLabel({0, 25, w, 4.5}, PeriodoResumoAtivo(exercicio));
    p.name = QStringLiteral("LReferencia1");
    p.alignment = Qt::AlignHCenter;
    const QString parenteses = QStringLiteral("#,0.00;(#,0.00)");
    const std::vector<Coluna> colunas = {
        {QStringLiteral("TÍTULOS"), QStringLiteral("TITCO"), w - 140, {}},
        {QStringLiteral("SALDO DO EXERCÍCIO\nANTERIOR"), QStringLiteral("SALDO_ANTERIOR"), 35, kValor, true, Qt::AlignRight},
        {QStringLiteral("MOVIMENTO DO EXERCÍCIO\nINSCRIÇÃO"), QStringLiteral("ENTRADAS0"), 35, parenteses, true,
         Qt::AlignRight},
        {QStringLiteral("MOVIMENTO DO EXERCÍCIO\nBAIXA"), QStringLiteral("SAIDAS"), 35, parenteses, true, Qt::AlignRight},
        {QStringLiteral("SALDO PARA O\nEXERCÍCIO SEGUINTE"), QStringLiteral("SALDO_ATUAL"), 35, parenteses, true,
         Qt::AlignRight}};
    Colunas(r, h, 31, 9, colunas);
    Totais(r.summary, 1, colunas, nullptr, QStringLiteral("TOTAL"));
    r.summaryWhenEmpty = true;
    AssinaturasAnexo(r.summary, 12, w, QStringLiteral("C"));
    return rel;
}

void TdmModelo29_D277::Imprimir(bool CkTipo)
{
    RelatorioAnexo rel = Relatorio(dm->Conexao, CkTipo);
    ImprimeAnexo(*rel.relatorio, {QStringLiteral("TdmModelo29_D277"), QString()});
}

} // namespace orb::anexos
