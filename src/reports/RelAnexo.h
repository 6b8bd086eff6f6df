#pragma once
// What the execution annexes' reports share: the header lines and the
// signature regions of the annex frame, the way an annex is printed
// (preview, PDF in the portal folder, publication), and table columns with
// their headings, detail fields and totals.

#include "platform/report/Report.h"

#include <QString>
#include <memory>
#include <vector>

namespace orb::anexos {

// A report with the rows it prints.
struct RelatorioAnexo {
    std::vector<std::unique_ptr<orb::report::ReportPipeline>> dados;
    std::unique_ptr<orb::report::Report> relatorio = std::make_unique<orb::report::Report>();
    // Keeps the rows for as long as the report lives.
    template <class P> std::decay_t<P> *guarda(P &&pipeline)
    {
        auto p = std::make_unique<std::decay_t<P>>(std::forward<P>(pipeline));
        std::decay_t<P> *ptr = p.get();
        dados.push_back(std::move(p));
        return ptr;
    }
};

struct Cabecalho {
    QString legenda;    // the annex caption: "ANEXO V", "MODELO XXI"
    QString titulo;     // the report title line
    QString referencia; // "Referência : ..."; empty: none
    QString entidade;   // "Entidade: ..."; empty: none
    QString vinculo;    // the link line; empty: hidden
};

// The frame's header in the report's page header; answers where the
// annex's own headings start (millimetres from the band's top).
double CabecalhoAnexo(orb::report::Report &r, const Cabecalho &c);
// The three signature regions (left, centre, right) at y of the band, each
// shown when the current signatories record asks for it.
void AssinaturasAnexo(orb::report::Band &b, double y, double largura, const QString &sufixo = QString());

struct Saida {
    QString modulo; // the annex's row of the table of annexes
    QString cbmes;  // the month text: file's month number and the period
};
// Preview; then, for an annex whose row has a file prefix, the PDF in the
// portal folder and the offer to publish it.
void ImprimeAnexo(orb::report::Report &r, const Saida &s);

// The printable width of the report's page.
double Largura(const orb::report::Report &r);

struct Coluna {
    QString titulo; // "\n" breaks the heading
    QString campo;
    double largura;
    QString formato; // display format; empty: the value's own
    bool total = false;
    Qt::Alignment alinhamento = Qt::AlignLeft;
};
// Headings at y of the band (of the given height) and the detail fields of
// the report's detail band; answers the x after the last column.
void Colunas(orb::report::Report &r, orb::report::Band &cabecalho, double y, double altura,
             const std::vector<Coluna> &colunas, double x0 = 0);
// The sums of the columns marked total, at y of the band, restarted at each
// break of `grupo` (null: over the whole report), after the label.
void Totais(orb::report::Band &b, double y, const std::vector<Coluna> &colunas, const orb::report::Group *grupo,
            const QString &rotulo, double x0 = 0);

// "#,0.00;-#,0.00"
extern const QString kValor;

} // namespace orb::anexos
