#include "reports/RelCaixa.h"

#include "core/BaseDados.h"
#include "platform/report/FormatFloat.h"

namespace orb::anexos {

using namespace orb::report;

LivroCaixa TAnexoVII::Dados(orb::db::Connection &conexao) const
{
    FiltroCaixa f;
    static_cast<ParametrosAnexo &>(f) = parametros;
    f.semDescontos = chDesconto;
    f.soCaixas = RadioGroup == 1;
    return CarregaLivroCaixa(conexao, f);
}

RelatorioAnexo TAnexoVII::Relatorio(LivroCaixa &livro, const QString &exercicio) const
{
    RelatorioAnexo rel;
    Report &r = *rel.relatorio;
    r.name = QStringLiteral("RelAnexoVII");
    r.pipeline = &livro.movimento;
    const double w = Largura(r);
    const double y = CabecalhoAnexo(r, {QStringLiteral("ANEXO VI"), QStringLiteral("DEMONSTRATIVO DA CONTA CAIXA"),
                                        LinhaReferencia(parametros.cbmes, exercicio),
                                        LinhaEntidade(parametros.codemp, parametros.cboent),
                                        LinhaVinculo(parametros.vGrupo, parametros.vCodigo)});
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Nº de\nOper."), QStringLiteral("REG"), 15, QStringLiteral("00000"), false, Qt::AlignHCenter},
        {QStringLiteral("Data"), QStringLiteral("DTLAN"), 20, QStringLiteral("dd/mm/yyyy"), false, Qt::AlignHCenter},
        {QStringLiteral("Doc. de\nSustentação"), QStringLiteral("CHEQN"), 25, {}},
        {QStringLiteral("Histórico"), QStringLiteral("HISTORICO"), w - 140, {}},
        {QStringLiteral("Débito"), QStringLiteral("CREDITO"), 25, kValor, false, Qt::AlignRight},
        {QStringLiteral("Crédito"), QStringLiteral("DEBITO"), 25, kValor, false, Qt::AlignRight},
        {QStringLiteral("Saldo"), QStringLiteral("SALDO"), 30, kValor, false, Qt::AlignRight}};
    Label &ant = r.pageHeader.addLabel({w - 90, y, 60, 5}, QStringLiteral("Saldo Anterior"));
    ant.font.bold = true;
    ant.alignment = Qt::AlignRight;
    Label &va = r.pageHeader.addLabel({w - 30, y, 30, 5}, orb::formatFloat(kValor, livro.saldoAnterior));
    va.name = QStringLiteral("ppSaldoAnterior");
    va.alignment = Qt::AlignRight;
    Colunas(r, r.pageHeader, y + 6, 8, colunas);
    r.summary.height = 8;
    Label &at = r.summary.addLabel({w - 90, 1, 60, 5}, QStringLiteral("Saldo Atual  Saldo Final"));
    at.font.bold = true;
    at.alignment = Qt::AlignRight;
    Label &vf = r.summary.addLabel({w - 30, 1, 30, 5}, orb::formatFloat(kValor, livro.saldoAtual));
    vf.name = QStringLiteral("ppSaldoAtual");
    vf.font.bold = true;
    vf.alignment = Qt::AlignRight;
    AssinaturasAnexo(r.summary, 10, w);
    return rel;
}

void TAnexoVII::Imprime()
{
    LivroCaixa livro = Dados(dm->Conexao);
    RelatorioAnexo rel = Relatorio(livro, dm->Cadcli->Exercicio());
    ImprimeAnexo(*rel.relatorio, {QStringLiteral("TAnexoVII"), parametros.cbmes});
}

MovimentoBancario TdmModeloXVIII::Dados(orb::db::Connection &conexao, const QString &edConta) const
{
    FiltroMovimentoBancario f;
    static_cast<ParametrosAnexo &>(f) = parametros;
    f.conta = edConta;
    return CarregaMovimentoBancario(conexao, f);
}

RelatorioAnexo TdmModeloXVIII::Relatorio(MovimentoBancario &m) const
{
    RelatorioAnexo rel;
    Report &r = *rel.relatorio;
    r.name = QStringLiteral("RelModeloXVIII");
    r.pipeline = &m.dados;
    const double w = Largura(r);
    const double y = CabecalhoAnexo(r, {QStringLiteral("MODELO XVIII"),
                                        QStringLiteral("Demonstrativo Mensal da Movimentação Bancária da PPP"), {}, {}, {}});
    r.pageHeader.height = y;
    Group &g = r.addGroup(QStringLiteral("CONTA"));
    Band &h = g.header;
    Label &dom = h.addLabel({0, 1, w, 5}, QStringLiteral("DOMICÍLIO BANCÁRIO"));
    dom.font.bold = true;
    const struct {
        const char *rotulo, *campo;
        double y;
    } dados[] = {{"INSTITUIÇÃO FINANCEIRA", "NOME", 6},  {"NÚMERO DA AGÊNCIA", "AGENCIA", 10.5},
                 {"NÚMERO DA CONTA", "CONTA", 15},       {"NATUREZA DA CONTA", "TIPO", 19.5},
                 {"SALDO INICIAL: ", "SALDOANTERIOR", 24}};
    for (const auto &d : dados) {
        Label &l = h.addLabel({0, d.y, 50, 4.5}, QString::fromUtf8(d.rotulo));
        l.font.pointSize = 8;
        l.font.bold = true;
        FieldText &f = h.addField({50, d.y, w - 50, 4.5}, QString::fromLatin1(d.campo),
                                  QLatin1String(d.campo) == QLatin1String("SALDOANTERIOR") ? kValor : QString());
        f.font.pointSize = 8;
    }
    const std::vector<Coluna> colunas = {
        {QStringLiteral("DATA"), QStringLiteral("DATA"), 20, QStringLiteral("dd/mm/yyyy"), false, Qt::AlignHCenter},
        {QStringLiteral("NATUREZA"), QStringLiteral("MOVTIPO"), 20, {}},
        {QStringLiteral("CONTA DE ORIGEM OU DESTINO\nBANCO"), QStringLiteral("MOVBANCO"), 25, {}, false, Qt::AlignHCenter},
        {QStringLiteral("\nAGÊNCIA"), QStringLiteral("MOVAGENCIA"), 20, {}, false, Qt::AlignHCenter},
        {QStringLiteral("\nNÚMERO DA CONTA"), QStringLiteral("MOVCONTA"), 30, {}, false, Qt::AlignHCenter},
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
    r.summaryWhenEmpty = true;
    AssinaturasAnexo(r.summary, 10, w);
    return rel;
}

void TdmModeloXVIII::Imprime(const QString &edConta)
{
    MovimentoBancario m = Dados(dm->Conexao, edConta);
    SALDOFINAL = m.SALDOFINAL;
    RelatorioAnexo rel = Relatorio(m);
    ImprimeAnexo(*rel.relatorio, {QStringLiteral("TdmModeloXVIII"), QString()});
}

void ImprimeAnexoVII(const ParametrosAnexo &p, bool semDescontos, bool soCaixas)
{
    TAnexoVII a;
    a.parametros = p;
    a.chDesconto = semDescontos;
    a.RadioGroup = soCaixas ? 1 : 0;
    a.Imprime();
}

void ImprimeModeloXVIII(const ParametrosAnexo &p, const QString &conta)
{
    TdmModeloXVIII m;
    m.parametros = p;
    m.Imprime(conta);
}

} // namespace orb::anexos
