// Reports written to PDF and read back with pdftotext.

#include "PdfTools.h"
#include "platform/base/GravadorArquivoTeste.h"
#include "platform/report/ImprimeParaArquivo.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "platform/widgets/ReportPreview.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace orb;
using namespace orb::report;
using orb::test::pdfInfo;
using orb::test::pdfPages;

namespace {

// 120 rows in three groups of 40; row i is worth i thousand and 25 cents, so
// the groups sum to 1000 * (1+..+40) + 10 and so on.
void fillGrouped(MemoryPipeline &p, int rows)
{
    // Value builds its cents as an integer at scale 2, so no binary rounding enters the totals:
    // row 1 is 100025, that is 1000.25. With rows at 0 the field names are still set, which gives
    // an empty pipeline rather than an undefined one.
    p.setFields({"GRUPO", "CODIGO", "DESCRICAO", "VALOR"});
    // Rows count from 1 and integer division forms the groups: row 40 gives 39 / 40 + 1 = 1, row
    // 41 gives 40 / 40 + 1 = 2. Several tests repeat this arithmetic, so a change here must be
    // carried there.
    for (int i = 1; i <= rows; ++i)
        p.addRow({Value(QStringLiteral("Grupo %1").arg((i - 1) / 40 + 1)), Value(i),
                  Value(QStringLiteral("Ação nº %1 – conservação").arg(i)),
                  Value(Decimal(std::int64_t(i) * 100000 + 25, 2))});
}

// Two sections, positive then negative. The mask is written with a comma for thousands and a point
// for decimals, while the tests expect the Brazilian form in the output, such as 820.010,00.
const char *const kMoney = "#,0.00;-#,0.00";

// The report every test below starts from: title, page header and footer,
// a group on GRUPO with its total, the detail and the grand total.
struct GroupedReport {
    // The report holds a pointer to data, and group points into the report. Declaring data first
    // means it is destroyed last, and a copy of this struct would still point into the original.
    MemoryPipeline data;
    Report report;
    Group *group = nullptr;

    // The default of 120 rows fills exactly three groups. Tests pass fewer rows where the content
    // matters little, 0 for the empty case and 480 where a large file is needed.
    explicit GroupedReport(int rows = 120)
    {
        fillGrouped(data, rows);
        report.pipeline = &data;
        report.title.height = 12;
        report.title.addLabel({0, 0, 190, 8}, QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS")).font.pointSize = 14;
        report.pageHeader.height = 8;
        report.pageHeader.addLabel({0, 0, 100, 5}, QStringLiteral("Prefeitura Municipal de São João"));
        report.pageHeader.addLine({0, 0, 190, 7}, Line::Position::Bottom);
        report.pageFooter.height = 8;
        report.pageFooter.addSystem({140, 2, 50, 5}, SystemKind::PageNofM).alignment = Qt::AlignRight;

        group = &report.addGroup(QStringLiteral("GRUPO"));
        group->header.height = 7;
        group->header.addField({0, 1, 80, 5}, QStringLiteral("GRUPO")).font.bold = true;
        group->footer.height = 7;
        // The group name is read when the footer prints, not here. By then the next group's first
        // row has already been met, so the context must still answer with the group being closed.
        group->footer.addCalc({0, 1, 100, 5}, [](const ReportContext &c) {
            return Value(QStringLiteral("Total do ") + c.value(QStringLiteral("GRUPO")).toString());
        });
        // Passing the group limits this total to the group's own rows. The summary adds the same
        // field without a group and so sums the whole report.
        group->footer.addTotal({140, 1, 50, 5}, QStringLiteral("VALOR"), kMoney, group).alignment = Qt::AlignRight;

        report.detail.height = 5;
        // The mask pads codes to five digits, so row 5 prints as 00005. Tests rely on that width
        // to find a row without also matching part of a longer number.
        report.detail.addField({0, 0, 20, 5}, QStringLiteral("CODIGO"), QStringLiteral("00000"));
        report.detail.addField({22, 0, 110, 5}, QStringLiteral("DESCRICAO"));
        report.detail.addField({140, 0, 50, 5}, QStringLiteral("VALOR"), kMoney).alignment = Qt::AlignRight;

        report.summary.height = 8;
        report.summary.addLabel({0, 2, 60, 5}, QStringLiteral("TOTAL GERAL"));
        report.summary.addTotal({140, 2, 50, 5}, QStringLiteral("VALOR"), kMoney).alignment = Qt::AlignRight;
        report.noDataText = QStringLiteral("Nenhum dado encontrado");
    }
};

// GoogleTest builds a new fixture for each test, so every test writes into its own temporary
// directory and fixed file names cannot clash between tests.
class ReportPdf : public ::testing::Test {
protected:
    // ORB_KEEP_PDF=1 keeps the files to look at.
    ReportPdf()
    {
        // Only the presence of the variable counts, so ORB_KEEP_PDF=0 keeps the files too. The
        // path is printed because the directory name is random.
        if (qEnvironmentVariableIsSet("ORB_KEEP_PDF")) {
            m_dir.setAutoRemove(false);
            std::printf("PDFs in %s\n", qPrintable(m_dir.path()));
        }
    }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Lays out and writes the report, then reads the file back as one string per page. A test may
    // change the report and write it again under another name.
    QStringList write(Report &r, const QString &name)
    {
        writePdf(r, file(name));
        return pdfPages(file(name));
    }
    QTemporaryDir m_dir;
};

// Narrows Qt's qsizetype to int, so that results compare with plain int literals without a sign or
// width mismatch.
int count(const QString &text, const QString &what) { return int(text.count(what)); }

TEST_F(ReportPdf, GroupedReportShowsTitleHeadersTotalsAndPageNumbers)
{
    GroupedReport g;
    const QStringList pages = write(g.report, QStringLiteral("grupos.pdf"));
    // An ASSERT, because the lines below index into the list, and because page headers and page
    // numbers prove little on a single page.
    ASSERT_GE(pages.size(), 3);
    const int n = int(pages.size());
    EXPECT_EQ(pdfInfo(file("grupos.pdf"), "Pages").toInt(), n);
    // The form feed keeps text of neighbouring pages from running together, while \s in the
    // patterns below still matches it.
    const QString all = pages.join(u'\f');

    EXPECT_EQ(count(all, QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS")), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS")));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Prefeitura Municipal de São João")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(n)));
    }
    // Footers show the group they close, not the row that broke it.
    const struct {
        const char *label;
        const char *total;
    } totals[] = {
        {"Total do Grupo 1", "820.010,00"}, {"Total do Grupo 2", "2.420.010,00"}, {"Total do Grupo 3", "4.020.010,00"}};
    for (const auto &t : totals) {
        // The points in the amounts are escaped, or they would match any character. The \s+
        // absorbs whatever gap the text extraction leaves between the label and the right-aligned
        // total.
        const QRegularExpression line(QStringLiteral("%1\\s+%2").arg(t.label, QRegularExpression::escape(t.total)));
        EXPECT_TRUE(line.match(all).hasMatch()) << t.label;
    }
    // The three group totals add up to this: 1000 * (1+..+120) is 7.260.000, plus 120 times 0,25,
    // which is 30.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("TOTAL GERAL\\s+7\\.260\\.030,00")).match(all).hasMatch());
    // Exactly one description per row shows that no row is lost or printed twice where a page
    // breaks.
    EXPECT_EQ(count(all, QStringLiteral("Ação nº ")), 120);
    EXPECT_TRUE(all.contains(QStringLiteral("00120")));
    EXPECT_TRUE(all.contains(QStringLiteral("120.000,25")));
    EXPECT_FALSE(all.contains(QStringLiteral("Nenhum dado encontrado")));
}

TEST_F(ReportPdf, FontsAreEmbedded)
{
    GroupedReport g(10);
    write(g.report, QStringLiteral("fontes.pdf"));
    // Empty parts are skipped because the output ends in a newline. The empty last element would
    // otherwise be checked as if it were a font.
    const QStringList lines = orb::test::runTool("pdffonts", {file("fontes.pdf")}).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 2); // two heading lines, then one per font
    for (int i = 2; i < lines.size(); ++i)
        // columns emb, sub, uni: embedded, with a Unicode map for the accents
        EXPECT_TRUE(lines[i].contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+yes\\b"))))
            << lines[i].toStdString();
}

TEST_F(ReportPdf, NewPageOnGroupBreak)
{
    GroupedReport g;
    g.group->newPage = true;
    const QStringList pages = write(g.report, QStringLiteral("quebra.pdf"));
    // Starts at 2 because the first group has no earlier group whose total could share its page.
    for (int grp = 2; grp <= 3; ++grp) {
        const QString header = QStringLiteral("Grupo %1").arg(grp);
        for (const QString &page : pages) {
            // The name must stand alone on its line. A plain search for "Grupo 1" would also find
            // "Total do Grupo 1" and take a page with only the footer for one with the header.
            if (!page.contains(QRegularExpression(QStringLiteral("^\\s*%1\\s*$").arg(header),
                                                  QRegularExpression::MultilineOption)))
                continue;
            // The old group's footer has to print before the page break, so its total may not
            // appear on the page where the next group opens.
            EXPECT_FALSE(page.contains(QStringLiteral("Total do Grupo %1").arg(grp - 1)));
        }
    }
}

// A group that runs on to further pages repeats its header at their top,
// above its first line there; without the setting only its first page has it.
TEST_F(ReportPdf, GroupHeaderRepeatsOnEveryPageTheGroupRunsOnTo)
{
    // The first match on a page is its first detail line, and the capture is that row's code. From
    // the code alone the test works out which group the page opens in.
    const QRegularExpression primeira(QStringLiteral("(\\d{5}) +Ação nº"));
    // How many lines of the page are the group's header.
    const auto cabecalho = [](const QString &page, int grupo) {
        // Anchored to the whole line so that the group's total line, which holds the same name, is
        // not counted as a header.
        QRegularExpressionMatchIterator it =
            QRegularExpression(QStringLiteral("^\\s*Grupo %1\\s*$").arg(grupo), QRegularExpression::MultilineOption)
                .globalMatch(page);
        int n = 0;
        for (; it.hasNext(); it.next())
            ++n;
        return n;
    };
    // Both settings run through the same checks. The run without repetition proves that the data
    // really makes groups cross pages, so the other run cannot pass for want of a case.
    for (bool repete : {false, true}) {
        SCOPED_TRACE(repete);
        GroupedReport g;
        g.group->reprintHeader = repete;
        const QStringList pages = write(g.report, QStringLiteral("repete%1.pdf").arg(repete));
        ASSERT_GE(pages.size(), 3);
        int semCabecalho = 0;
        for (int i = 0; i < pages.size(); ++i) {
            const QRegularExpressionMatch m = primeira.match(pages[i]);
            // A page may hold only footers or the summary. With no detail line there is no group
            // to expect a header for.
            if (!m.hasMatch())
                continue;
            const int linha = m.captured(1).toInt();
            // Row 41 gives group 2 and 40 % 40 = 0, so it opens its group; row 60 gives group 2
            // and 59 % 40 = 19, so the page continues a group begun earlier.
            const int grupo = (linha - 1) / 40 + 1;
            const bool continua = (linha - 1) % 40 != 0; // the page opens inside the group
            const int n = cabecalho(pages[i], grupo);
            EXPECT_LE(n, 1) << i; // never twice on a page
            if (n == 0) {
                ++semCabecalho;
            } else if (continua) { // above the page's first line
                EXPECT_LT(pages[i].indexOf(QStringLiteral("Grupo %1").arg(grupo)), m.capturedStart()) << i;
            }
            // Holds with either setting: a page whose first row is also the group's first must
            // carry the header once. Only a continued group may lack it.
            EXPECT_TRUE(continua || n == 1) << i;
        }
        if (repete)
            EXPECT_EQ(semCabecalho, 0);
        else
            EXPECT_GT(semCabecalho, 0);
        // The group's totals are not disturbed by the repeated headers.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Total do Grupo 1\\s+820\\.010,00"))
                        .match(pages.join(QString()))
                        .hasMatch());
    }
}

TEST_F(ReportPdf, EmptyPipelinePrintsTheNoDataText)
{
    GroupedReport g(0);
    const QStringList pages = write(g.report, QStringLiteral("vazio.pdf"));
    // Even without rows the report yields a page, with its title and page number around the
    // no-data text.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Nenhum dado encontrado")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Página 1 de 1")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("TOTAL GERAL")));

    // The summary is left out of an empty report unless asked for. When it prints, the total over
    // no rows shows as 0,00, not as blank.
    g.report.summaryWhenEmpty = true;
    const QStringList withSummary = write(g.report, QStringLiteral("vazio2.pdf"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("TOTAL GERAL\\s+0,00")).match(withSummary.join("")).hasMatch());
}

TEST_F(ReportPdf, BeforePrintHookHidesARegionAndSuppressesLines)
{
    GroupedReport g(20);
    Region &left = g.report.summary.addRegion({0, 10, 60, 15}, QStringLiteral("ppRegionESQ"));
    left.addLabel({0, 0, 60, 5}, QStringLiteral("PREFEITO MUNICIPAL"));
    Region &right = g.report.summary.addRegion({120, 10, 60, 15}, QStringLiteral("ppRegionDIR"));
    right.addLabel({0, 0, 60, 5}, QStringLiteral("CONTADOR RESPONSÁVEL"));
    g.report.summary.height = 30;
    // The hook runs before the summary is printed and finds the region by the name given to
    // addRegion, so the two strings must stay the same.
    g.report.summary.beforePrint = [](Band &band, const ReportContext &) {
        band.find<Region>(QStringLiteral("ppRegionESQ"))->visible = false;
    };
    // Lines whose code ends in 5 are left out, as an all-zero line would be.
    g.report.detail.beforePrint = [](Band &band, const ReportContext &c) {
        // Sets visible both ways because the one detail band serves every row: after row 5 turns
        // it off, row 6 must turn it on again.
        band.visible = c.value(QStringLiteral("CODIGO")).toInt() % 10 != 5;
    };
    const QString all = write(g.report, QStringLiteral("regiao.pdf")).join(u'\f');
    EXPECT_FALSE(all.contains(QStringLiteral("PREFEITO MUNICIPAL")));
    EXPECT_TRUE(all.contains(QStringLiteral("CONTADOR RESPONSÁVEL")));
    EXPECT_FALSE(all.contains(QStringLiteral("00005")));
    EXPECT_FALSE(all.contains(QStringLiteral("00015")));
    EXPECT_TRUE(all.contains(QStringLiteral("00014")));
    // Suppressed lines still count in the totals: 1000 * 210 + 20 * 0,25.
    EXPECT_TRUE(all.contains(QStringLiteral("210.005,00")));
}

TEST_F(ReportPdf, SubReportPerRowWithNestedChild)
{
    // The three accounts cover the cases: Caixa has two items, Bancos has none and Aplicações has
    // a negative one. The pipelines are declared before the report that points to them, so they
    // outlive it.
    MemoryPipeline masters({"CONTA", "NOME"});
    masters.addRow({Value(1), Value("Caixa")});
    masters.addRow({Value(2), Value("Bancos")});
    masters.addRow({Value(3), Value("Aplicações")});
    MemoryPipeline items({"CONTA", "ITEM", "VALOR"});
    items.addRow({Value(1), Value("Saldo inicial"), Value(Decimal(1000, 2))});
    items.addRow({Value(1), Value("Suprimento"), Value(Decimal(250050, 2))});
    items.addRow({Value(3), Value("Resgate"), Value(Decimal(-99, 2))});
    MemoryPipeline notes({"ITEM", "NOTA"});
    notes.addRow({Value("Suprimento"), Value("nota do suprimento")});

    Report report;
    report.pipeline = &masters;
    report.detail.height = 6;
    report.detail.addField({0, 0, 80, 5}, "NOME").font.bold = true;
    SubReport &sub = report.detail.addSubReport({10, 6, 180, 5});
    // The height grows from 6 to 11 to make room for the subreport, which starts at 6 and is 5
    // high. The child's detail grows from 5 to 10 below for the same reason.
    report.detail.height = 11;
    Report &child = sub.report();
    child.pipeline = &items;
    child.detail.height = 5;
    child.detail.addField({0, 0, 80, 5}, "ITEM");
    // Negative values print in parentheses: Decimal(-99, 2) is -0.99 and comes out as (0,99).
    child.detail.addField({120, 0, 50, 5}, "VALOR", "#,0.00;(#,0.00)").alignment = Qt::AlignRight;
    child.summary.height = 5;
    child.summary.addTotal({120, 0, 50, 5}, "VALOR", "#,0.00;(#,0.00)").alignment = Qt::AlignRight;
    child.noDataText = QString::fromUtf8("Sem Movimento no Período");
    // Runs for each master row before the child prints, and narrows the shared items pipeline to
    // that account. The account is captured by value because the filter is still in use after this
    // hook returns.
    sub.beforeRun = [&items](Report &, const ReportContext &master) {
        const int conta = master.value("CONTA").toInt();
        items.setFilter([conta](const MemoryPipeline &p) { return p.value(0).toInt() == conta; });
    };
    SubReport &inner = child.detail.addSubReport({10, 5, 160, 5});
    child.detail.height = 10;
    inner.report().pipeline = &notes;
    inner.report().detail.height = 5;
    inner.report().detail.addField({0, 0, 100, 5}, "NOTA");
    // Here the context is the child's current row, not the master's, so the notes follow the item.
    // Only "Suprimento" has a note.
    inner.beforeRun = [&notes](Report &, const ReportContext &item) {
        const QString name = item.value("ITEM").toString();
        notes.setFilter([name](const MemoryPipeline &p) { return p.value(0).toString() == name; });
    };

    const QString text = write(report, QStringLiteral("sub.pdf")).join(u'\f');
    const QStringList order = {"Caixa",
                               "Saldo inicial",
                               "10,00",
                               "Suprimento",
                               "2.500,50",
                               "nota do suprimento",
                               "2.510,50",
                               "Bancos",
                               QString::fromUtf8("Sem Movimento no Período"),
                               QString::fromUtf8("Aplicações"),
                               "Resgate",
                               "(0,99)"};
    // Each search starts after the previous match, so the loop checks order as well as presence. A
    // missing string leaves the position alone, and the later ones are still checked. The child's
    // total starts afresh per account: 10,00 + 2.500,50 = 2.510,50.
    qsizetype at = 0;
    for (const QString &s : order) {
        const qsizetype found = text.indexOf(s, at);
        EXPECT_GE(found, 0) << s.toStdString();
        if (found >= 0)
            at = found + s.size();
    }
    EXPECT_EQ(count(text, "nota do suprimento"), 1);
}

TEST_F(ReportPdf, LogoFromBlobInJpegAndPng)
{
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    for (const char *format : {"JPEG", "PNG"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(logo.save(&buffer, format));
        MemoryPipeline client({"NOME", "LOGO"});
        client.addRow({Value("Prefeitura"), Value(bytes)});
        // The report walks g's data, not this pipeline, so it is placed on its single row by hand
        // before printing.
        client.first();
        GroupedReport g(60);
        g.report.pageHeader.height = 20;
        // The image sits in the page header, so it is drawn on each page. With its own pipeline
        // set, LOGO is looked up there and not among the report's fields.
        Image &image = g.report.pageHeader.addImage({160, 0, 30, 15});
        image.field = "LOGO";
        image.pipeline = &client;
        const QString name = QStringLiteral("logo_%1.pdf").arg(format);
        const QStringList pages = write(g.report, name);
        // The first two lines of the listing are headings; after them comes one line per picture
        // use.
        const QStringList listed =
            orb::test::runTool("pdfimages", {"-list", file(name)}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        ASSERT_EQ(listed.size(), pages.size()); // on every page
        QSet<QString> objects;
        for (const QString &l : listed) {
            // Columns are padded with spaces, so they are collapsed before splitting. Indexes 3, 4
            // and 10 are width, height and object number.
            const QStringList cols = l.simplified().split(u' ');
            EXPECT_EQ(cols.value(3), "120");
            EXPECT_EQ(cols.value(4), "60");
            objects.insert(cols.value(10)); // the same picture object on every page
        }
        // One object number across all pages means the picture is stored once and referenced, so
        // the file does not grow by a logo per page.
        EXPECT_EQ(objects.size(), 1);
    }
}

TEST_F(ReportPdf, LongRichTextContinuesOnTheNextPages)
{
    Report report;
    report.pageFooter.height = 8;
    report.pageFooter.addSystem({140, 2, 50, 5}, SystemKind::PageNofM);
    QString text;
    // Numbers are padded to three digits so that each line is unique: "Linha 1" would also be
    // found in "Linha 10", and the count of one below would fail.
    for (int i = 1; i <= 150; ++i)
        text += QStringLiteral("<p>Linha %1 do histórico</p>").arg(i, 3, 10, QChar(u'0'));
    // The band and the text are only 10 high, far too little for 150 paragraphs, so the content
    // has to stretch and split across pages.
    report.detail.height = 10;
    report.detail.addRichText({0, 0, 190, 10}, text, RichText::Format::Html);
    report.summary.height = 6;
    report.summary.addLabel({0, 0, 50, 5}, "FIM DO TEXTO");
    const QStringList pages = write(report, QStringLiteral("longo.pdf"));
    ASSERT_GE(pages.size(), 2);
    const QString all = pages.join(u'\f');
    for (int i = 1; i <= 150; ++i)
        EXPECT_EQ(count(all, QStringLiteral("Linha %1 do histórico").arg(i, 3, 10, QChar(u'0'))), 1) << i;
    // The summary must wait for the end of the text and follow it on the last page, not print
    // where the band's nominal height would have ended.
    EXPECT_TRUE(pages.last().contains("FIM DO TEXTO"));
    EXPECT_LT(all.indexOf("Linha 150"), all.indexOf("FIM DO TEXTO"));
}

TEST_F(ReportPdf, LandscapePageIsWide)
{
    GroupedReport g(5);
    g.report.orientation = QPageLayout::Landscape;
    write(g.report, QStringLiteral("paisagem.pdf"));
    const QString size = pdfInfo(file("paisagem.pdf"), "Page size");
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("([\\d.]+) x ([\\d.]+)")).match(size);
    ASSERT_TRUE(m.hasMatch()) << size.toStdString();
    // A4 in points, at 72 to the inch: 297 mm is 841.9 and 210 mm is 595.3. The long side comes
    // first in landscape, and one point of tolerance allows for rounding.
    EXPECT_NEAR(m.captured(1).toDouble(), 841.9, 1.0);
    EXPECT_NEAR(m.captured(2).toDouble(), 595.3, 1.0);
}

TEST_F(ReportPdf, PrinterPathPaintsTheSamePages)
{
    GroupedReport g(50);
    // Layout and painting are separate steps here. The document already knows its page count, so
    // the printed file can be compared with it.
    const Document doc = layoutReport(g.report);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("impressora.pdf"));
    printDocument(doc, printer);
    const QStringList pages = pdfPages(file("impressora.pdf"));
    ASSERT_EQ(pages.size(), doc.pageCount());
    // Both %1 take the same number, so for two pages this looks for "Página 2 de 2" on the last
    // one.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Página %1 de %1").arg(doc.pageCount())));
}

TEST_F(ReportPdf, ImprimeParaArquivoWritesThePdfAndRestoresTheScreenSettings)
{
    GroupedReport g(30);
    const QString out = file("ORBQZ_ANX08_03.PDF");
    // A file that is not a PDF is put there first, so the checks below pass only if the export
    // replaces an existing file.
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("arquivo de outra impressão");
    old.close();

    ImprimeParaArquivo(g.report, QStringLiteral("PDF"), out);
    EXPECT_EQ(pdfInfo(out, "Author"), "Varentis");
    EXPECT_EQ(pdfInfo(out, "Title"), "NUVE");
    EXPECT_TRUE(pdfPages(out).join("").contains(QStringLiteral("TOTAL GERAL"))); // replaced
    // After a successful export the report is set for the screen again, with the print dialog on
    // and without opening the file.
    EXPECT_EQ(g.report.deviceType, "Screen");
    EXPECT_TRUE(g.report.showPrintDialog);
    EXPECT_FALSE(g.report.pdfSettings.openPdfFile);

    // A report with a caption gives the document that title.
    g.report.caption = QStringLiteral("ORB-QZ - Anexo 08 - Relação de Empenhos Emitidos");
    ImprimeParaArquivo(g.report, QStringLiteral("PDF"), out);
    EXPECT_EQ(pdfInfo(out, "Title"), g.report.caption);
}

TEST_F(ReportPdf, ImprimeParaArquivoErrorReachesTheCallerAndKeepsFileSettings)
{
    GroupedReport g(3);
    // The directory does not exist, so the file cannot be created. Unlike after a success, the
    // export settings stay on the report when the error is thrown, as the checks below pin down.
    const QString out = file("nao/existe/saida.pdf");
    EXPECT_THROW(ImprimeParaArquivo(g.report, QStringLiteral("PDF"), out), ReportError);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(g.report.deviceType, "PDF");
    EXPECT_FALSE(g.report.showPrintDialog);
    EXPECT_EQ(g.report.textFileName, out);

    // An unsupported device type is reported through the same exception, so callers need to catch
    // only one type.
    EXPECT_THROW(ImprimeParaArquivo(g.report, QStringLiteral("XLS"), file("x.xls")), ReportError);
}

} // namespace

// A PDF is written beside its name and renamed into place once whole: a
// disk that fills half-way, or the program killed half-way, leaves the
// earlier PDF as it was.
TEST(ReportPdfGravacao, DISABLED_MorreAMeio)
{
    // Not a test in its own right: the next test starts it in a child process and passes the
    // target and the byte limit through the environment. Without a target it returns at once, so
    // running all disabled tests by hand does no harm.
    const QString alvo = qEnvironmentVariable("ORB_TESTE_PDF");
    if (alvo.isEmpty())
        return;
    GroupedReport g(480);
    // The process is meant to die inside writePdf once the limit is reached. The failure is tied
    // to the bare file name, and 480 rows make the output long enough to get there.
    orb::teste::FalhaGravacao(QFileInfo(alvo).fileName(), qEnvironmentVariable("ORB_TESTE_BYTES").toLongLong(), 0);
    writePdf(g.report, alvo);
}

TEST_F(ReportPdf, AFailedOrKilledWriteLeavesTheEarlierPdfWhole)
{
    GroupedReport antes;
    writePdf(antes.report, file("ORBQZ_ANX07_03.PDF"));
    QFile f(file("ORBQZ_ANX07_03.PDF"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The exact bytes of the good file are the reference for both failures, and its size sets the
    // point at which they strike.
    const QByteArray bom = f.readAll();
    f.close();
    ASSERT_GT(bom.size(), 1000);
    // Compares every byte, then checks that the file still reads as a PDF with matching page
    // counts. Comparing inside EXPECT_TRUE keeps a failure from dumping the whole file into the
    // log.
    const auto soOBom = [&] {
        QFile g(file("ORBQZ_ANX07_03.PDF"));
        EXPECT_TRUE(g.open(QIODevice::ReadOnly));
        EXPECT_TRUE(g.readAll() == bom);
        EXPECT_EQ(pdfInfo(file("ORBQZ_ANX07_03.PDF"), "Pages").toInt(), pdfPages(file("ORBQZ_ANX07_03.PDF")).size());
    };

    GroupedReport maior(480);
    orb::teste::FalhaGravacao(QStringLiteral("ORBQZ_ANX07_03.PDF"), bom.size() / 2);
    // Caught by hand instead of with EXPECT_THROW because the message matters too: it must end by
    // telling the user that the disk is full.
    try {
        writePdf(maior.report, file("ORBQZ_ANX07_03.PDF"));
        ADD_FAILURE() << "no failure";
    } catch (const ReportError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QStringLiteral(": não há espaço livre no disco"))) << e.what();
    }
    orb::teste::FalhaGravacao(QString(), -1);
    soOBom();
    // Hidden files are listed as well, so a temporary file left behind by the failed write would
    // show. This is not repeated after the kill below, since a killed process cannot clean up.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ORBQZ_ANX07_03.PDF"});

    QProcess filho;
    // Starts from the full system environment, so the child keeps the paths it needs to load its
    // libraries, and adds only the two variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORB_TESTE_PDF"), file("ORBQZ_ANX07_03.PDF"));
    env.insert(QStringLiteral("ORB_TESTE_BYTES"), QString::number(bom.size() / 2));
    filho.setProcessEnvironment(env);
    // Runs this same test program with a filter for the single helper test, which needs the extra
    // flag because it is disabled.
    filho.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ReportPdfGravacao.DISABLED_MorreAMeio"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(filho.waitForFinished(120000));
    // A normal exit would mean the write was never interrupted, and the comparison that follows
    // would prove nothing about a kill.
    EXPECT_EQ(filho.exitStatus(), QProcess::CrashExit) << "killed half-way";
    soOBom();
}
