// Geometry and evaluation of laid-out reports, read from the pages' items.

#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orb;
using namespace orb::report;

namespace {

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

TEST(ReportLayout, GrowingRichTextPushesTheRestOfTheBandAndTheNextBandDown)
{
    MemoryPipeline rows({"NEMPG", "PRODU"});
    const QString longText =
        QStringLiteral("Aquisição de equipamentos de informática para a secretaria de educação, conforme "
                       "processo licitatório, com entrega parcelada e garantia de doze meses, incluídos "
                       "instalação, treinamento e manutenção preventiva durante todo o período contratado.");
    rows.addRow({Value(1), Value(longText)});
    rows.addRow({Value(2), Value("Curto")});

    Report report;
    report.pipeline = &rows;
    report.detail.height = 12;
    report.detail.addField({0, 0, 20, 5}, "NEMPG", "00000");
    RichText &produ = report.detail.addRichText({25, 0, 60, 5}, {});
    produ.field = "PRODU";
    report.detail.addLabel({25, 6, 60, 5}, "abaixo"); // below the text: moves with it
    report.detail.addLine({0, 11, 190, 1}, Line::Position::Bottom);

    const Document doc = layoutReport(report);
    ASSERT_EQ(doc.pageCount(), 1);
    const DrawItem *rich1 = findText(doc, 0, QStringLiteral("Aquisição"));
    const DrawItem *row2 = findText(doc, 0, QStringLiteral("00002"));
    ASSERT_TRUE(rich1 && row2);
    EXPECT_GT(rich1->rect.height(), 5 * kUnitsPerMm * 3); // several lines
    std::vector<const DrawItem *> below;
    for (const DrawItem &item : doc.pages[0].items)
        if (item.kind == DrawItem::Kind::Text && item.text == "abaixo")
            below.push_back(&item);
    ASSERT_EQ(below.size(), 2u);
    EXPECT_GE(below[0]->rect.top(), rich1->rect.bottom());
    EXPECT_GE(row2->rect.top(), below[0]->rect.bottom());
    // The band's bottom line moved too: it lies between the label and row 2.
    const DrawItem *line = nullptr;
    for (const DrawItem &item : doc.pages[0].items)
        if (item.kind == DrawItem::Kind::Line && !line)
            line = &item;
    ASSERT_TRUE(line);
    EXPECT_GE(line->rect.top(), below[0]->rect.bottom());
    EXPECT_LE(line->rect.top(), row2->rect.top());
    // The short text does not grow: row 2's label keeps the designed gap.
    EXPECT_NEAR(below[1]->rect.top() - row2->rect.top(), 6 * kUnitsPerMm, 1);
}

TEST(ReportLayout, WrappedStretchingTextGrowsTheBand)
{
    MemoryPipeline rows({"OBS"});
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
    EXPECT_GT(end->rect.top(), 15 * kUnitsPerMm);
}

// A text wider than its box prints in a smaller font, never cut; one that
// fits keeps its font. Wrapped headings shrink until every line fits.
TEST(ReportLayout, TextsShrinkToFitTheirBoxes)
{
    const QString amount = QStringLiteral("9.999.999.999,99");
    const struct {
        double width; // mm
        bool wrapped;
        const char *text;
    } cases[] = {
        {8, false, "9.999.999.999,99"},
        {12, false, "9.999.999.999,99"},
        {16, false, "9.999.999.999,99"},
        {20, false, "9.999.999.999,99"},
        {30, false, "9.999.999.999,99"},
        {60, false, "9.999.999.999,99"},
        {12, true, "Valor Total R$\nContrapartida"},
        {18, true, "Nome do Informativo da Publicação"},
        {60, true, "Valor Total R$\nContrapartida"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 mm %2").arg(c.width).arg(QString::fromUtf8(c.text)).toStdString());
        Report report;
        report.detail.height = 8;
        Label &l = report.detail.addLabel({0, 0, c.width, c.wrapped ? 8.0 : 4.0}, QString::fromUtf8(c.text));
        l.font.pointSize = 7;
        l.wordWrap = c.wrapped;
        l.alignment = Qt::AlignRight | Qt::AlignVCenter;
        const Document doc = layoutReport(report);
        const DrawItem *item = findText(doc, 0, l.text);
        ASSERT_TRUE(item);
        const QFont &printed = doc.fonts[std::size_t(item->font)];
        const QFontMetricsF fm(printed);
        const double box = c.width * kUnitsPerMm;
        const double designed = 7 * kUnitsPerPoint;
        QFont asDesigned = printed;
        asDesigned.setPixelSize(qRound(designed));
        const QFontMetricsF dm(asDesigned);
        const int flags = int(l.alignment) | (c.wrapped ? Qt::TextWordWrap : 0);
        const QRectF need = fm.boundingRect(QRectF(0, 0, box, 1e9), flags, l.text);
        const QRectF needDesigned = dm.boundingRect(QRectF(0, 0, box, 1e9), flags, l.text);
        EXPECT_LE(need.width(), box + 1);
        if (c.wrapped) {
            EXPECT_LE(need.height(), 8 * kUnitsPerMm + 1);
        }
        const bool fitsAsDesigned =
            needDesigned.width() <= box + 0.5 && (!c.wrapped || needDesigned.height() <= 8 * kUnitsPerMm + 0.5);
        if (fitsAsDesigned) {
            EXPECT_EQ(printed.pixelSize(), qRound(designed));
        } else {
            EXPECT_LT(printed.pixelSize(), qRound(designed));
        }
        if (!c.wrapped && !fitsAsDesigned) { // no smaller than it takes
            EXPECT_GE(fm.horizontalAdvance(amount), box * 0.85);
        }
    }
}

// No text shrinks below about 6 points to fit: a heading that would wraps
// at that size in a taller row, which pushes the next row down. A word
// wider than its box (an amount) still prints smaller rather than cut.
TEST(ReportLayout, ShrinkingStopsAtAReadableSizeAndTheTextWrapsInATallerRow)
{
    const struct {
        const char *text;
        double width, points; // mm, designed size
        bool wraps;
        double floor; // no smaller than this (points)
    } cases[] = {
        {"CLASSIFICAÇÃO ORB/QZ", 22, 8, true, 6},
        {"NOME DA ENTIDADE", 14, 8, true, 6},
        {"ERRO ENCONTRADO NA CONTA", 18, 7, true, 6},
        {"9.999.999.999,99", 8, 7, false, 2},           // one word: smaller, whole
        {"CONTA COMPLETA", 40, 8, false, 8},            // fits as designed
        {"TOTAL DA DESPESA EMPENHADA", 16, 5, true, 5}, // designed below the floor: kept
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        MemoryPipeline rows({"N"});
        rows.addRow({Value(1)});
        rows.addRow({Value(2)});
        Report report;
        report.pipeline = &rows;
        report.detail.height = 5;
        Label &l = report.detail.addLabel({0, 0, c.width, 4}, QString::fromUtf8(c.text));
        l.font.pointSize = c.points;
        report.detail.addField({c.width + 2, 0, 20, 4}, "N");
        const Document doc = layoutReport(report);
        std::vector<const DrawItem *> heads;
        for (const DrawItem &item : doc.pages[0].items)
            if (item.kind == DrawItem::Kind::Text && item.text == l.text)
                heads.push_back(&item);
        ASSERT_EQ(heads.size(), 2u);
        const DrawItem &head = *heads[0];
        const QFont &printed = doc.fonts[std::size_t(head.font)];
        EXPECT_GE(printed.pixelSize(), qRound(c.floor * kUnitsPerPoint));
        EXPECT_EQ(bool(head.flags & Qt::TextWordWrap), c.wraps);
        const QFontMetricsF fm(printed);
        const QRectF need = fm.boundingRect(QRectF(0, 0, head.rect.width(), 1e9), head.flags, l.text);
        EXPECT_LE(need.width(), head.rect.width() + 1);
        EXPECT_LE(need.height(), head.rect.height() + 1) << "every line shows";
        const DrawItem *row2 = findText(doc, 0, QStringLiteral("2"));
        ASSERT_TRUE(row2);
        EXPECT_GE(row2->rect.top() + 1, head.rect.bottom()) << "the next row starts below it";
        if (c.wraps) {
            EXPECT_GT(head.rect.height(), 4 * kUnitsPerMm);
        }
    }
}

// Stamped pages carry the print date and time and "Página n de N" below
// everything else, on every page.
// Every column type of the reports holds the widest amount at its own size
// when it is as wide as the engine says; a tenth of a millimetre less and
// the amount would print smaller.
TEST(ReportLayout, TheWidestAmountOfEachColumnTypeFitsAtItsSize)
{
    struct Caso {
        const char *tipo;
        double pontos;
        bool negrito;
        const char *formato;
    } casos[] = {
        {"detalhe", 7, false, "#,0.00;-#,0.00"},   {"total", 7, true, "#,0.00;-#,0.00"},
        {"detalhe 8", 8, false, "#,0.00;-#,0.00"}, {"total 8", 8, true, "#,0.00;-#,0.00"},
        {"cabeçalho", 7.5, true, "##,##0.00"},     {"saldo", 9, true, ",#0.00"},
        {"detalhe 6", 6, false, "#,0.00;-#,0.00"}, {"total 10", 10, true, "#,0.00;-#,0.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        const QString formato = QString::fromLatin1(c.formato);
        EXPECT_TRUE(widestAmount(formato).contains(QStringLiteral("999.999.999.999,99")))
            << widestAmount(formato).toStdString();
        Font f;
        f.pointSize = c.pontos;
        f.bold = c.negrito;
        const double largura = amountWidthMm(f, formato);
        for (const double menos : {0.0, 0.1}) {
            MemoryPipeline rows({"VALOR"});
            rows.addRow({Value(Decimal::fromString(u"-999999999999.99"))});
            Report report;
            report.pipeline = &rows;
            report.detail.height = 6;
            FieldText &v = report.detail.addField({10, 0, largura - menos, 5}, "VALOR", formato);
            v.font = f;
            v.alignment = Qt::AlignRight | Qt::AlignVCenter;
            const Document doc = layoutReport(report);
            const DrawItem *item = findText(doc, 0, widestAmount(formato));
            ASSERT_TRUE(item);
            const int tamanho = doc.fonts[std::size_t(item->font)].pixelSize();
            if (menos == 0)
                EXPECT_EQ(tamanho, qRound(c.pontos * kUnitsPerPoint)) << largura;
            else
                EXPECT_LT(tamanho, qRound(c.pontos * kUnitsPerPoint)) << largura;
        }
    }
}

// A group footer pushed to the next page takes its group's caption along
// (told apart as continued), whether or not the group repeats its header;
// a group that repeats it does so on every page it runs on to.
TEST(ReportLayout, AGroupFooterNeverStartsAPageUnderAnotherGroupsCaption)
{
    for (const bool repete : {false, true}) {
        SCOPED_TRACE(repete);
        MemoryPipeline rows({"FONTE", "N"});
        // Source A fills the first page to its last line, then B.
        const int linhasA = 45;
        for (int i = 0; i < linhasA; ++i)
            rows.addRow({Value("A"), Value(i)});
        rows.addRow({Value("B"), Value(99)});
        Report report;
        report.pipeline = &rows;
        report.detail.height = 6;
        report.detail.addField({0, 0, 30, 5}, "N");
        Group &g = report.addGroup(QStringLiteral("FONTE"));
        g.reprintHeader = repete;
        g.header.height = 6;
        g.header.addCalc({0, 0, 100, 5}, [](const ReportContext &c) {
            return Value(QStringLiteral("Fonte ") + c.value("FONTE").toString()
                         + (c.continued() ? QStringLiteral(" (continuação)") : QString()));
        });
        g.footer.height = 6;
        g.footer.addCalc({0, 0, 100, 5}, [](const ReportContext &c) {
            return Value(QStringLiteral("Sub Total ") + c.value("FONTE").toString());
        });
        const Document doc = layoutReport(report);
        // The page holds 277 mm: the caption and 45 lines of 6 mm; A's
        // footer does not fit under its last line, and takes that line along
        // to the second page, under the group's caption.
        ASSERT_EQ(doc.pageCount(), 2);
        ASSERT_TRUE(findText(doc, 0, QStringLiteral("43")));
        EXPECT_FALSE(findText(doc, 0, QStringLiteral("44")));
        const QStringList segunda = doc.pageTexts(1);
        ASSERT_GE(segunda.size(), 4);
        EXPECT_EQ(segunda.mid(0, 4), (QStringList{QStringLiteral("Fonte A (continuação)"), QStringLiteral("44"),
                                                  QStringLiteral("Sub Total A"), QStringLiteral("Fonte B")}));
        EXPECT_FALSE(doc.pageTexts(0).contains(QStringLiteral("Sub Total A")));
    }
}

// A total never stands alone at the top of the last page: it takes the last
// row it sums along (and a footer printed after that row), in its place
// A page header of 5 mm ("Cabeçalho") and a summary of 6 mm ("Total Geral").
void cabecalho(Report &r)
{
    r.pageHeader.height = 5;
    r.pageHeader.addLabel({0, 0, 60, 5}, QStringLiteral("Cabeçalho"));
}
void totalGeral(Report &r)
{
    r.summary.height = 6;
    r.summary.addLabel({0, 0, 60, 5}, QStringLiteral("Total Geral"));
}

// under the page header; when it fits under the rows nothing moves.
TEST(ReportLayout, ATotalThatStartsAPageTakesTheLastRowAlong)
{
    const struct Caso {
        const char *nome;
        int linhas;    // rows of 6 mm under a 5 mm page header; 45 fill the page
        bool comGrupo; // a group footer of 6 mm before the summary
        int paginas;
        QStringList ultima; // the last page's texts, the header left out
    } casos[] = {
        {"fits under the rows", 40, false, 1, {"0", "1"}},
        {"summary alone otherwise", 45, false, 2, {"44", "Total Geral"}},
        {"footer fits, summary does not", 44, true, 2, {"43", "Sub Total", "Total Geral"}},
        {"neither fits", 45, true, 2, {"44", "Sub Total", "Total Geral"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        MemoryPipeline rows({"G", "N"});
        for (int i = 0; i < c.linhas; ++i)
            rows.addRow({Value("A"), Value(i)});
        Report report;
        report.pipeline = &rows;
        cabecalho(report);
        report.detail.height = 6;
        report.detail.addField({0, 0, 30, 5}, "N");
        if (c.comGrupo) {
            Group &g = report.addGroup(QStringLiteral("G"));
            g.footer.height = 6;
            g.footer.addLabel({0, 0, 60, 5}, QStringLiteral("Sub Total"));
        }
        totalGeral(report);
        const Document doc = layoutReport(report);
        ASSERT_EQ(doc.pageCount(), c.paginas);
        const int ultima = c.paginas - 1;
        QStringList textos = doc.pageTexts(ultima);
        textos.removeAll(QStringLiteral("Cabeçalho"));
        if (c.paginas == 1)
            textos = textos.mid(0, 2);
        EXPECT_EQ(textos.mid(0, c.ultima.size()), c.ultima);
        if (c.paginas == 1)
            continue;
        EXPECT_EQ(textos.size(), c.ultima.size());
        // The moved row stands where the page's first band goes, and the
        // rows before it stay on the page before.
        const DrawItem *movida = findText(doc, ultima, c.ultima.first());
        const DrawItem *cabecalho = findText(doc, ultima, QStringLiteral("Cabeçalho"));
        ASSERT_TRUE(movida && cabecalho);
        EXPECT_NEAR(movida->rect.top(), (10 + 5) * kUnitsPerMm, 1);
        EXPECT_TRUE(findText(doc, ultima - 1, QString::number(c.ultima.first().toInt() - 1)));
        EXPECT_FALSE(findText(doc, ultima - 1, c.ultima.first()));
    }
}

// A report made of blocks (each a sub-report of its rows, with or without
// its own subtotal) ends as a list does: the total that does not fit takes
// the last block's last row along, a block's subtotal its block's last row.
TEST(ReportLayout, ATotalAfterSubReportsTakesTheirLastRowAlong)
{
    const struct Caso {
        const char *nome;
        int linhasB;   // rows of 6 mm of the second block, after 20 of the first
        bool subtotal; // the second block's own subtotal of 6 mm
        int paginas;
        QStringList ultima; // the last page's texts, the header left out
    } casos[] = {
        {"fits under the rows", 20, false, 1, {}},
        {"total alone otherwise", 25, false, 2, {"B24", "Total Geral"}},
        {"subtotal alone otherwise", 25, true, 2, {"B24", "Sub Total B", "Total Geral"}},
        {"subtotal fits, total does not", 24, true, 2, {"B23", "Sub Total B", "Total Geral"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        MemoryPipeline a({"N"}), b({"N"});
        for (int i = 0; i < 20; ++i)
            a.addRow({Value(QStringLiteral("A%1").arg(i))});
        for (int i = 0; i < c.linhasB; ++i)
            b.addRow({Value(QStringLiteral("B%1").arg(i))});
        Report report;
        cabecalho(report);
        // The blocks stand 1 mm apart in a band of 3 mm: 1 mm stays under them.
        report.detail.height = 3;
        int y = 0;
        for (MemoryPipeline *p : {&a, &b}) {
            Report &bloco = report.detail.addSubReport({0, double(y++), 100, 1}).report();
            bloco.pipeline = p;
            bloco.detail.height = 6;
            bloco.detail.addField({0, 0, 30, 5}, "N");
            if (p == &b && c.subtotal) {
                bloco.summary.height = 6;
                bloco.summary.addLabel({0, 0, 60, 5}, QStringLiteral("Sub Total B"));
            }
        }
        totalGeral(report);
        const Document doc = layoutReport(report);
        ASSERT_EQ(doc.pageCount(), c.paginas);
        if (c.paginas == 1)
            continue;
        QStringList textos = doc.pageTexts(1);
        textos.removeAll(QStringLiteral("Cabeçalho"));
        EXPECT_EQ(textos, c.ultima);
        const DrawItem *movida = findText(doc, 1, c.ultima.first());
        ASSERT_TRUE(movida);
        EXPECT_NEAR(movida->rect.top(), (10 + 5) * kUnitsPerMm, 1);
        EXPECT_TRUE(findText(doc, 0, QStringLiteral("B%1").arg(c.ultima.first().mid(1).toInt() - 1)));
    }
}

TEST(ReportLayout, StampedPagesAreNumberedAndDated)
{
    MemoryPipeline rows({"N"});
    for (int i = 1; i <= 120; ++i)
        rows.addRow({Value(i)});
    Report report;
    report.pipeline = &rows;
    report.stampPages = true;
    report.detail.height = 5;
    report.detail.addField({0, 0, 30, 5}, "N");
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const Document doc = layoutReport(report);
    // 297 mm less the margins (20) and the stamp (5): 54 lines a page.
    ASSERT_EQ(doc.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QStringList texts = doc.pageTexts(p);
        EXPECT_TRUE(texts.contains(QStringLiteral("Página %1 de 3").arg(p + 1)));
        const auto dated = std::find_if(texts.begin(), texts.end(), [&](const QString &t) {
            return t.startsWith(QStringLiteral("Impresso em ") + today + u' ');
        });
        ASSERT_NE(dated, texts.end());
        EXPECT_EQ(dated->size(), QStringLiteral("Impresso em dd/mm/yyyy hh:nn:ss").size());
        double stampTop = 0, lowest = 0;
        for (const DrawItem &item : doc.pages[std::size_t(p)].items) {
            if (item.kind == DrawItem::Kind::PageText)
                stampTop = item.rect.top();
            else if (item.kind == DrawItem::Kind::Text && !item.text.startsWith(QStringLiteral("Impresso")))
                lowest = std::max(lowest, item.rect.bottom());
        }
        EXPECT_LE(lowest, stampTop + 0.5);
        EXPECT_NEAR(stampTop, (297 - 10 - 5) * kUnitsPerMm, 1);
    }
    EXPECT_TRUE(findText(doc, 0, "54") && findText(doc, 1, "55") && findText(doc, 2, "120"));
    // Unstamped, the same rows leave the foot empty.
    report.stampPages = false;
    for (const QString &t : layoutReport(report).pageTexts(0))
        EXPECT_FALSE(t.startsWith(QStringLiteral("Página")) || t.startsWith(QStringLiteral("Impresso")));
}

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

TEST(ReportLayout, TotalsPerGroupOfEveryKind)
{
    MemoryPipeline rows({"G", "V"});
    const int values[] = {5, -2, 9, 4, 4};
    const char *groups[] = {"A", "A", "A", "B", "B"};
    for (int i = 0; i < 5; ++i)
        rows.addRow({Value(groups[i]), Value(Decimal(values[i] * 10, 1))});
    Report report;
    report.pipeline = &rows;
    Group &g = report.addGroup("G");
    g.footer.height = 5;
    struct {
        TotalKind kind;
        const char *name;
    } kinds[] = {{TotalKind::Sum, "soma"},
                 {TotalKind::Count, "conta"},
                 {TotalKind::Min, "menor"},
                 {TotalKind::Max, "maior"},
                 {TotalKind::Average, "media"}};
    double x = 0;
    for (const auto &k : kinds) {
        g.footer.addTotal({x, 0, 30, 5}, "V", "#,0.00", &g, k.kind).name = k.name;
        x += 32;
    }
    report.summary.height = 5;
    report.summary.addTotal({0, 0, 30, 5}, "V", "#,0.00");
    const QStringList texts = layoutReport(report).pageTexts(0);
    EXPECT_EQ(texts, (QStringList{"12,00", "3,00", "-2,00", "9,00", "4,00", // group A
                                  "8,00", "2,00", "4,00", "4,00", "4,00",   // group B
                                  "20,00"}));
}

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
    Group &first = report.addGroup([](const ReportContext &c) { return Value(c.value("CONTA").toString().left(1)); });
    first.header.height = 5;
    first.header.addCalc({0, 0, 30, 5},
                         [](const ReportContext &c) { return Value("Classe " + c.value("CONTA").toString().left(1)); });
    first.footer.height = 5;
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
    client.first();
    MemoryPipeline rows({"N"});
    rows.addRow({Value(7)});
    Report report;
    report.pipeline = &rows;
    report.pageHeader.height = 10;
    report.pageHeader.addField({0, 0, 100, 5}, "CLNT1", {}, &client);
    report.pageHeader.addField({0, 5, 100, 5}, "N", "'Primeiro: '0");
    const QStringList texts = layoutReport(report).pageTexts(0);
    EXPECT_EQ(texts.value(0), QStringLiteral("Município de Exemplo"));
    EXPECT_EQ(texts.value(1), QStringLiteral("Primeiro: 7"));
}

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
    EXPECT_EQ(report.find<Label>("ppvinc")->text, "a");
    EXPECT_EQ(report.find<Label>("ppCargoCen")->text, "b");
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

// A PDF saved from the preview is proposed in the folder of the last one,
// named after the report; the folder chosen is the one remembered.
TEST(ReportPreview, APdfSaveProposesTheLastFolderAndRemembersTheChosenOne)
{
    QTemporaryDir ultima, escolhida;
    QString lembrada;
    setPdfFolder({[&] { return ultima.path(); }, [&](const QString &p) { lembrada = p; }});
    MemoryPipeline rows({"A"});
    rows.addRow({Value(1)});
    Report report;
    report.pipeline = &rows;
    report.detail.height = 5;
    report.detail.addField({0, 0, 10, 5}, "A");
    report.caption = QStringLiteral("Conciliação Bancária");
    QString pasta, arquivo;
    bool imprimiu = false;
    QTimer::singleShot(0, [&] {
        QWidget *previa = QApplication::activeModalWidget();
        ASSERT_NE(previa, nullptr);
        QAction *imprime = nullptr;
        for (QAction *a : previa->findChildren<QAction *>())
            if (a->text() == u"Print") // the tests run without Qt's translations
                imprime = a;
        ASSERT_NE(imprime, nullptr);
        // Without a printer the preview exports through a file dialog; with
        // one, through the print dialog's "Print to File (PDF)".
        auto *t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [&, t, previa] {
            QWidget *d = QApplication::activeModalWidget();
            if (!d || d == previa)
                return;
            t->stop();
            t->deleteLater();
            const QString saida = escolhida.filePath(QStringLiteral("saida.pdf"));
            if (auto *f = qobject_cast<QFileDialog *>(d)) {
                pasta = f->directory().absolutePath();
                arquivo = f->selectedFiles().value(0);
                f->selectFile(saida);
            } else if (auto *p = qobject_cast<QPrintDialog *>(d)) {
                auto *impressoras = p->findChild<QComboBox *>(QStringLiteral("printers"));
                auto *caixa = p->findChild<QLineEdit *>(QStringLiteral("filename"));
                ASSERT_TRUE(impressoras && caixa);
                impressoras->setCurrentIndex(impressoras->count() - 1); // "Print to File (PDF)"
                arquivo = caixa->text();
                pasta = QFileInfo(arquivo).absolutePath();
                caixa->setText(saida);
            }
            static_cast<QDialog *>(d)->accept(); // as its Save or Print button does
        });
        t->start(20);
        imprime->trigger();
        imprimiu = true;
    });
    showPreview(report);
    setPdfFolder({});
    ASSERT_TRUE(imprimiu);
    EXPECT_EQ(pasta, QDir(ultima.path()).absolutePath());
    EXPECT_EQ(QFileInfo(arquivo).fileName(), QStringLiteral("Conciliação Bancária.pdf"));
    EXPECT_TRUE(QFileInfo::exists(escolhida.filePath(QStringLiteral("saida.pdf"))));
    EXPECT_EQ(lembrada, QDir(escolhida.path()).absolutePath());
}

} // namespace
