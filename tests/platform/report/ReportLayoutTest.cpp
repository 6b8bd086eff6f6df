// Geometry and evaluation of laid-out reports, read from the pages' items.

#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orb;
using namespace orb::report;

namespace {

// Scans the page's items in drawing order and returns the first match, or null. Plain text must be
// equal, while rich text only has to start with the wanted words, so a long paragraph is found by
// its opening. The pointer leads into doc's own item list, so the Document must outlive it. A page
// number out of range throws from at().
const DrawItem *findText(const Document &doc, int page, const QString &text)
{
    for (const DrawItem &item : doc.pages.at(std::size_t(page)).items) {
        if (item.kind == DrawItem::Kind::Text && item.text == text)
            return &item;
        if (item.kind == DrawItem::Kind::RichText && item.doc->toPlainText().startsWith(text))
            return &item;
    }
    return nullptr;
}

// Lays out the same band twice, once with a text that outgrows its 5 mm box and once with one that
// fits, and compares the positions of the items in the finished page.
TEST(ReportLayout, GrowingRichTextPushesTheRestOfTheBandAndTheNextBandDown)
{
    MemoryPipeline rows({"NEMPG", "PRODU"});
    const QString longText = QStringLiteral(
        "Aquisição de equipamentos de informática para a secretaria de educação, conforme "
        "processo licitatório, com entrega parcelada e garantia de doze meses, incluídos "
        "instalação, treinamento e manutenção preventiva durante todo o período contratado.");
    rows.addRow({Value(1), Value(longText)});
    rows.addRow({Value(2), Value("Curto")});

    Report report;
    report.pipeline = &rows;
    report.detail.height = 12;
    // The mask turns row 2's number into "00002", a text that occurs once on the page and so marks
    // where the second band starts.
    report.detail.addField({0, 0, 20, 5}, "NEMPG", "00000");
    RichText &produ = report.detail.addRichText({25, 0, 60, 5}, {});
    produ.field = "PRODU";
    report.detail.addLabel({25, 6, 60, 5}, "abaixo");     // below the text: moves with it
    report.detail.addLine({0, 11, 190, 1}, Line::Position::Bottom);

    const Document doc = layoutReport(report);
    ASSERT_EQ(doc.pageCount(), 1);
    const DrawItem *rich1 = findText(doc, 0, QStringLiteral("Aquisição"));
    const DrawItem *row2 = findText(doc, 0, QStringLiteral("00002"));
    ASSERT_TRUE(rich1 && row2);
    // The box was designed 5 mm high, so this asks for more than 15 mm.
    EXPECT_GT(rich1->rect.height(), 5 * kUnitsPerMm * 3); // several lines
    std::vector<const DrawItem *> below;
    for (const DrawItem &item : doc.pages[0].items)
        if (item.kind == DrawItem::Kind::Text && item.text == "abaixo")
            below.push_back(&item);
    // One label per row, in print order: below[0] goes with the long text, below[1] with the short
    // one.
    ASSERT_EQ(below.size(), 2u);
    EXPECT_GE(below[0]->rect.top(), rich1->rect.bottom());
    EXPECT_GE(row2->rect.top(), below[0]->rect.bottom());
    // The band's bottom line moved too: it lies between the label and row 2.
    const DrawItem *line = nullptr;
    // Both rows draw a line, so the search keeps only the first, which is row 1's.
    for (const DrawItem &item : doc.pages[0].items)
        if (item.kind == DrawItem::Kind::Line && !line)
            line = &item;
    ASSERT_TRUE(line);
    EXPECT_GE(line->rect.top(), below[0]->rect.bottom());
    EXPECT_LE(line->rect.top(), row2->rect.top());
    // The short text does not grow: row 2's label keeps the designed gap.
    EXPECT_NEAR(below[1]->rect.top() - row2->rect.top(), 6 * kUnitsPerMm, 1);
}

// A plain field that wraps and stretches has to push the next row down as rich text does. The
// second row's "fim" serves as the marker.
TEST(ReportLayout, WrappedStretchingTextGrowsTheBand)
{
    MemoryPipeline rows({"OBS"});
    // Each of the 40 letters becomes "palavra ", giving 320 characters, far more than one line of
    // 40 mm can hold.
    rows.addRow({Value(QString(40, u'x').replace(u'x', QStringLiteral("palavra ")))});
    rows.addRow({Value("fim")});
    Report report;
    report.pipeline = &rows;
    report.detail.height = 5;
    FieldText &obs = report.detail.addField({0, 0, 40, 5}, "OBS");
    obs.wordWrap = true;
    obs.stretch = true;
    const Document doc = layoutReport(report);
    const DrawItem *end = findText(doc, 0, "fim");
    ASSERT_TRUE(end);
    // With a top margin of 10 mm and a first band left at 5 mm, "fim" would start at 15 mm.
    // Anything beyond that shows that the first band grew.
    EXPECT_GT(end->rect.top(), 15 * kUnitsPerMm);
}

// Shading and numbering are checked against each other: the filled boxes must start at the same
// height as the even-numbered lines.
TEST(ReportLayout, AlternateLineShadingAndLineNumbers)
{
    MemoryPipeline rows({"N"});
    for (int i = 1; i <= 7; ++i)
        rows.addRow({Value(i)});
    Report report;
    report.pipeline = &rows;
    report.detail.height = 5;
    Box &shade = report.detail.addBox({0, 0, 190, 5});
    shade.weight = 0;
    shade.fill = QColor(230, 230, 230);
    shade.lines = Lines::Even;
    // Prints the line number the context reports, one text per row, so that the tops collected
    // below are in line order.
    report.detail.addCalc({0, 0, 50, 5}, [](const ReportContext &c) { return Value(c.line()); });
    const Document doc = layoutReport(report);
    std::vector<double> shaded, lineTops;
    for (const DrawItem &item : doc.pages[0].items) {
        if (item.kind == DrawItem::Kind::Rect)
            shaded.push_back(item.rect.top());
        if (item.kind == DrawItem::Kind::Text)
            lineTops.push_back(item.rect.top());
    }
    ASSERT_EQ(lineTops.size(), 7u);
    ASSERT_EQ(shaded.size(), 3u); // lines 2, 4, 6
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(shaded[std::size_t(k)], lineTops[std::size_t(2 * k + 1)]);
    EXPECT_TRUE(findText(doc, 0, "7"));
}

// Covers the five kinds of total in a group footer, plus a total over the whole report in the
// summary.
TEST(ReportLayout, TotalsPerGroupOfEveryKind)
{
    MemoryPipeline rows({"G", "V"});
    const int values[] = {5, -2, 9, 4, 4};
    const char *groups[] = {"A", "A", "A", "B", "B"};
    // The amounts are built as scaled decimals: 5 becomes 50 with one decimal place, that is 5.0.
    for (int i = 0; i < 5; ++i)
        rows.addRow({Value(groups[i]), Value(Decimal(values[i] * 10, 1))});
    Report report;
    report.pipeline = &rows;
    Group &g = report.addGroup("G");
    g.footer.height = 5;
    struct {
        TotalKind kind;
        const char *name;
    } kinds[] = {{TotalKind::Sum, "soma"}, {TotalKind::Count, "conta"}, {TotalKind::Min, "menor"},
                 {TotalKind::Max, "maior"}, {TotalKind::Average, "media"}};
    double x = 0;
    for (const auto &k : kinds) {
        // Passing the group makes the total start again with each group. The summary's total below
        // names none and so runs over all the rows.
        g.footer.addTotal({x, 0, 30, 5}, "V", "#,0.00", &g, k.kind).name = k.name;
        x += 32;
    }
    report.summary.height = 5;
    report.summary.addTotal({0, 0, 30, 5}, "V", "#,0.00");
    const QStringList texts = layoutReport(report).pageTexts(0);
    // Group A sums 5 - 2 + 9 = 12 over 3 rows, an average of 4; group B sums 4 + 4 = 8 over 2. The
    // mask applies to counts too, hence "3,00". The last text is 12 + 8 = 20.
    EXPECT_EQ(texts, (QStringList{"12,00", "3,00", "-2,00", "9,00", "4,00",  // group A
                                  "8,00", "2,00", "4,00", "4,00", "4,00",    // group B
                                  "20,00"}));
}

// Groups nest in the order they are added, so the unit is the outer one and the class the inner
// one.
TEST(ReportLayout, GroupsOnAnExpressionNestInsideFieldGroups)
{
    MemoryPipeline rows({"UNIDADE", "CONTA"});
    for (const char *c : {"1.1.1", "1.1.2", "1.2.1", "2.1.1"})
        rows.addRow({Value("01"), Value(c)});
    Report report;
    report.pipeline = &rows;
    Group &unit = report.addGroup("UNIDADE");
    unit.header.height = 5;
    unit.header.addField({0, 0, 30, 5}, "UNIDADE");
    // The group breaks when the computed value changes, not the field itself: "1.1.1", "1.1.2" and
    // "1.2.1" all give "1", and "2.1.1" gives "2".
    Group &first = report.addGroup([](const ReportContext &c) {
        return Value(c.value("CONTA").toString().left(1));
    });
    first.header.height = 5;
    first.header.addCalc({0, 0, 30, 5}, [](const ReportContext &c) {
        return Value("Classe " + c.value("CONTA").toString().left(1));
    });
    first.footer.height = 5;
    // The count restarts with the class, giving 3 and then 1. With an empty mask it prints without
    // decimals.
    first.footer.addTotal({0, 0, 30, 5}, "CONTA", {}, &first, TotalKind::Count);
    report.detail.height = 5;
    report.detail.addField({10, 0, 30, 5}, "CONTA");
    EXPECT_EQ(layoutReport(report).pageTexts(0),
              (QStringList{"01", "Classe 1", "1.1.1", "1.1.2", "1.2.1", "3", "Classe 2", "2.1.1", "1"}));
}

TEST(ReportLayout, HeaderFieldsFromAnotherPipelineAndTheFirstRow)
{
    MemoryPipeline client({"CLNT1", "END_CGC"});
    client.addRow({Value("Município de Exemplo"), Value("Rua A, 1 - CNPJ 00.000.000/0001-00")});
    // This pipeline is not the one the report runs over, so the test places it on its row before
    // the layout reads from it.
    client.first();
    MemoryPipeline rows({"N"});
    rows.addRow({Value(7)});
    Report report;
    report.pipeline = &rows;
    report.pageHeader.height = 10;
    report.pageHeader.addField({0, 0, 100, 5}, "CLNT1", {}, &client);
    // With no pipeline named, the field reads the report's own, and already sees the first row
    // although the page header prints before any detail. The quoted part of the mask is printed as
    // it stands, and the 0 takes the digit 7.
    report.pageHeader.addField({0, 5, 100, 5}, "N", "'Primeiro: '0");
    const QStringList texts = layoutReport(report).pageTexts(0);
    EXPECT_EQ(texts.value(0), QStringLiteral("Município de Exemplo"));
    EXPECT_EQ(texts.value(1), QStringLiteral("Primeiro: 7"));
}

// Adding the field with an unknown name is accepted; the error comes from layoutReport, when the
// name has to be resolved.
TEST(ReportLayout, UnknownFieldIsAnError)
{
    MemoryPipeline rows({"A"});
    rows.addRow({Value(1)});
    Report report;
    report.pipeline = &rows;
    report.detail.height = 5;
    report.detail.addField({0, 0, 10, 5}, "NAO_EXISTE");
    EXPECT_THROW(layoutReport(report), ReportError);
}

TEST(ReportLayout, ElementsAreFoundByNameAcrossBandsAndRegions)
{
    Report report;
    Group &g = report.addGroup("X");
    g.footer.addLabel({0, 0, 10, 5}, "a").name = "ppVinc";
    Region &r = report.summary.addRegion({0, 0, 50, 10}, "ppRegionCEN");
    r.addLabel({0, 0, 10, 5}, "b").name = "ppCargoCen";
    // Lookup ignores case, so "ppvinc" finds "ppVinc", and it reaches into group footers as well
    // as regions inside a band.
    EXPECT_EQ(report.find<Label>("ppvinc")->text, "a");
    EXPECT_EQ(report.find<Label>("ppCargoCen")->text, "b");
    // The address is compared, so find must return the element itself and not a copy. A name that
    // is absent gives null.
    EXPECT_EQ(report.find<Region>("ppRegionCEN"), &r);
    EXPECT_EQ(report.find("nada"), nullptr);
}

TEST(ReportPreview, PreviewWindowIsBuiltOverTheLaidOutPages)
{
    MemoryPipeline rows({"A"});
    for (int i = 0; i < 100; ++i)
        rows.addRow({Value(i)});
    Report report;
    report.pipeline = &rows;
    report.detail.height = 5;
    report.detail.addField({0, 0, 10, 5}, "A");
    ReportPreviewDialog dialog(layoutReport(report), "Anexo");
    EXPECT_EQ(dialog.windowTitle(), "Anexo");
    // An A4 height of 297 mm less 20 mm of margins leaves 277 mm, or 55 rows of 5 mm. The other 45
    // rows go to the second page.
    EXPECT_EQ(dialog.document().pageCount(), 2);
    EXPECT_TRUE(dialog.printer().fullPage());
}

// The preview is titled as the user reads the report: its caption, else its
// name, else the generic title.
TEST(ReportPreview, ThePreviewWindowTakesTheReportsCaption)
{
    struct Caso {
        const char *nome, *caption, *titulo;
    };
    const Caso casos[] = {{"ConfereSaldo", "ANÁLISE DA CONTA CONTÁBIL", "ANÁLISE DA CONTA CONTÁBIL"},
                          {"ORB-QZ - Anexo 08", "", "ORB-QZ - Anexo 08"},
                          {"", "", "Visualização"}};
    for (const Caso &c : casos) {
        MemoryPipeline rows({"A"});
        rows.addRow({Value(1)});
        Report report;
        report.pipeline = &rows;
        report.detail.height = 5;
        report.detail.addField({0, 0, 10, 5}, "A");
        report.name = QString::fromUtf8(c.nome);
        report.caption = QString::fromUtf8(c.caption);
        QString titulo;
        // Must be armed before showPreview, which blocks while the window is open: the timer fires
        // inside the dialog's event loop, reads the title and closes it so that the call can
        // return. If no modal window is up, titulo stays empty and the check below fails.
        QTimer::singleShot(0, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                titulo = w->windowTitle();
                w->close();
            }
        });
        showPreview(report);
        EXPECT_EQ(titulo, QString::fromUtf8(c.titulo)) << c.nome;
    }
}

} // namespace
