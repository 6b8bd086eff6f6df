/*
 * Prints a landscape list that follows each commitment through its settlement and payment, one
 * line to a record and without totals. The rows stay in cdsDazaru, which the report reads through
 * a pointer, and the columns are partly built in a loop because the three stages repeat the same
 * trio.
 */
#include "reports/AnexosListas.h"
#include "reports/RelAnexosExecucao.h"

namespace orb::anexos {

using namespace orb::report;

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
    std::vector<Coluna> colunas = {
        {QStringLiteral("FONTE DE\nRECURSO"), QStringLiteral("FONTERECURSO"), 16, {}, false, centro},
        {QStringLiteral("CREDOR"), QStringLiteral("CREDOR"), 35, {}},
        {QStringLiteral("CPF/CNPJ"), QStringLiteral("CNPJ"), 26, {}},
        {QStringLiteral("OBJETO"), QStringLiteral("OBJETO"), 12, {}}};
    // Each of the three over its number, date and value.
    for (const auto &[titulo, prefixo] : {std::pair{"EMPENHO", "EMP"}, {"LIQUIDAÇÃO", "LIQ"}, {"PAGAMENTO", "PAG"}}) {
        const QString t = QString::fromUtf8(titulo);
        const QString p = QString::fromLatin1(prefixo);
        // The prefix completes the field name, so "EMP" gives NUMEMP, DATAEMP and VALOREMP. The
        // query must name its fields by this pattern.
        colunas.push_back({QStringLiteral("NÚMERO"), QStringLiteral("NUM") + p, 13, {}, false, centro, t});
        colunas.push_back({QStringLiteral("DATA"), QStringLiteral("DATA") + p, 15, data, false, centro, t});
        colunas.push_back(
            {QStringLiteral("VALOR(R$)"), QStringLiteral("VALOR") + p, LarguraValor(), kValor, false, dir, t});
    }
    // The text columns make 16 + 35 + 26 + 12 = 89 and the three numbers and dates 3 * (13 + 15) =
    // 84, together 173. A changed width above must be carried into this figure.
    colunas.push_back(
        {QStringLiteral("JUSTIFICATIVA"), QStringLiteral("JUSTIFICATIVA"), w - 173 - 3 * LarguraValor(), {}});
    Colunas(r, r.pageHeader, y, 9, colunas);
    MontaAssinaturas(r.summary, 6);
    r.summaryWhenEmpty = true;
    return true;
}

} // namespace orb::anexos
