/*
 * Prints a one-page-style summary of fixed assets by title, with opening balance, entries,
 * write-offs and closing balance for a year. Imprimir stores the choice of entries and starts the
 * printing; PreparaDados then settles the year and entity, runs ResumoAtivo and draws its own
 * header instead of the shared one. The year and CODEMP have to be settled first, because the
 * query, the entity's data and the period line all use them.
 */
#include "reports/ClienteRelatorio.h"
#include "reports/RelAnexosExecucao.h"
#include "reports/ResumoAtivo.h"

#include "export/UdmGeral.h"

namespace orb::anexos {

using namespace orb::report;

TdmModelo29_D277::TdmModelo29_D277() : TModuloAnexo(QStringLiteral("TdmModelo29_D277")) {}

void TdmModelo29_D277::Imprimir(bool tipo)
{
    // Must be stored before Imprime, since PreparaDados passes it to the query.
    CkTipo = tipo;
    Imprime();
}

// A year that is already set wins; otherwise it comes from dtIni when that is a valid date, and
// from Exercicio() when it is not.
bool TdmModelo29_D277::PreparaDados()
{
    // The selection hands the year's first and last days and the entity.
    if (exercicio == 0)
        exercicio = dtIni.isValid() ? dtIni.year() : Exercicio().toInt();
    CODEMP = NumeroEmpresa(codemp);
    Report &r = relatorio;
    // Without a client record the database number passed is -1.
    cdsResumo = ResumoAtivo(Conexao(), dm && dm->Cadcli ? dm->Cadcli->GetDB() : -1, exercicio, CODEMP, CkTipo);
    r.pipeline = &cdsResumo;
    const double w = LarguraUtil();
    Band &h = r.pageHeader;
    // Reads one field of the entity in CODEMP, or gives an empty text when udmGeral is not there,
    // so the header is still drawn.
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
    if (cnpj.isEmpty() && dm)
        cnpj = LeClienteRelatorio(*dm).cnpj;
    h.addLabel({0, 9.5, w, 4.5}, QStringLiteral("CNPJ: ") + cnpj).font.pointSize = 8;
    Label &t =
        h.addLabel({0, 15, w, 5},
                   QStringLiteral("DEMONSTRATIVO SINTÉTICO DAS DAZARU INTEGRANTES DO ATIVO IMOBILIZADO E INTANGÍVEL"));
    t.font.bold = true;
    t.alignment = Qt::AlignHCenter;
    h.addLabel({0, 20, w, 4.5}, QStringLiteral("Instrução Normativa ORB/QZ mº09/2018, ART.23, XX")).alignment =
        Qt::AlignHCenter;
    Label &p = h.addLabel({0, 25, w, 4.5}, PeriodoResumoAtivo(exercicio));
    p.name = QStringLiteral("LReferencia1");
    p.alignment = Qt::AlignHCenter;
    // Negative amounts are shown in parentheses instead of with a minus sign. Write-offs need
    // this, as the query adds them to the balance with their sign.
    const QString parenteses = QStringLiteral("#,0.00;(#,0.00)");
    const QString movimento = QStringLiteral("MOVIMENTO DO EXERCÍCIO");
    // Four amount columns of 35 make the 140 taken from the title column. The two movement columns
    // carry the same extra text, movimento, which is their common heading.
    const std::vector<Coluna> colunas = {
        {QStringLiteral("TÍTULOS"), QStringLiteral("TITCO"), w - 140, {}},
        {QStringLiteral("SALDO DO EXERCÍCIO\nANTERIOR"), QStringLiteral("SALDO_ANTERIOR"), 35, kValor, true,
         Qt::AlignRight},
        {QStringLiteral("INSCRIÇÃO"), QStringLiteral("ENTRADAS0"), 35, parenteses, true, Qt::AlignRight, movimento},
        {QStringLiteral("BAIXA"), QStringLiteral("SAIDAS"), 35, parenteses, true, Qt::AlignRight, movimento},
        {QStringLiteral("SALDO PARA O\nEXERCÍCIO SEGUINTE"), QStringLiteral("SALDO_ATUAL"), 35, parenteses, true,
         Qt::AlignRight}};
    Colunas(r, h, 31, 9, colunas);
    Totais(r.summary, 1, colunas, nullptr, QStringLiteral("TOTAL"));
    // The totals and signatures are printed even when no title has a value.
    r.summaryWhenEmpty = true;
    MontaAssinaturas(r.summary, 12, QStringLiteral("C"));
    return true;
}

} // namespace orb::anexos
