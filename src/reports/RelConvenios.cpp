/*
 * Prints the signed agreements as a plain list, one line to a record, with a grand total and
 * signatures at the end. The rows come from a query on the end date and the entity, and stay in
 * qrDados because the report reads them through a pointer.
 */
#include "reports/AnexosListas.h"
#include "reports/RelAnexosExecucao.h"

namespace orb::anexos {

using namespace orb::report;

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
    // The first two widths make 63 and the amounts take three times LarguraValor(), leaving the
    // rest of w to the third column. Colunas and Totais share this list.
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Nº do\nConvênio"), QStringLiteral("CONVENIO"), 18, {}, false, Qt::AlignHCenter},
        {QStringLiteral("Convenente"), QStringLiteral("NOME"), 45, {}},
        {QStringLiteral("Objeto"), QStringLiteral("ESPECIF"), w - 63 - 3 * LarguraValor(), {}},
        {QStringLiteral("Valor"), QStringLiteral("VALOR"), LarguraValor(), kValor, true, Qt::AlignRight, total},
        {QStringLiteral("Contrapartida"), QStringLiteral("VALORCONTRAPARTIDA"), LarguraValor(), kValor, true,
         Qt::AlignRight, total},
        {QStringLiteral("Valor Recebido\nno Exercício"), QStringLiteral("RECEBIDO"), LarguraValor(), kValor, true,
         Qt::AlignRight}};
    Colunas(r, r.pageHeader, y, 9, colunas);
    Totais(r.summary, 1, colunas, nullptr, QStringLiteral("Total Geral"));
    r.summaryWhenEmpty = true;
    MontaAssinaturas(r.summary, 10);
    return true;
}

} // namespace orb::anexos
