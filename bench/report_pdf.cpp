// Speed of the report engine: a 20,000-row report in three groups to PDF.
// Usage: bench_report_pdf [rows]   (default 20,000; goal: under 10 seconds)

#include "Medidas.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace orb;
using namespace orb::report;

// Fills a pipeline in memory, describes the bands of the report, then lays it out and writes the
// PDF, timing both steps with one clock. Making the rows and describing the report are not timed.
// The exit status compares the time with 10 seconds whatever the row count, while the printed
// ratio uses a goal scaled to it.
int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when constructed.
    // The offscreen plugin needs no display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 20000;

    MemoryPipeline data({"GRUPO", "CODIGO", "DATAE", "DESCRICAO", "VALOR"});
    // Integer division cuts the rows into three consecutive runs: of 20,000, rows 1 to 6667 are
    // group 1, 6668 to 13334 group 2 and the rest group 3. VALOR wraps at 10,000,000 hundredths,
    // so row 8104 gives 10,000,336, hence 3.36.
    for (int i = 1; i <= rows; ++i)
        data.addRow({Value(QStringLiteral("Grupo %1").arg((i - 1) * 3 / rows + 1)), Value(i),
                     Value(QDate(2025, 1, 1).addDays(i % 365)),
                     Value(QStringLiteral("Empenho de despesa nº %1 – manutenção").arg(i)),
                     Value(Decimal(std::int64_t(i) * 1234 % 10000000, 2))});

    Report report;
    // The report keeps only a pointer, so the pipeline must live until the layout is done.
    report.pipeline = &data;
    report.title.height = 10;
    report.title.addLabel({0, 0, 190, 8}, QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS")).font.pointSize = 14;
    report.pageHeader.height = 8;
    report.pageHeader.addLabel({0, 0, 120, 5}, QStringLiteral("Prefeitura Municipal de São João"));
    report.pageHeader.addLine({0, 0, 190, 7}, Line::Position::Bottom);
    report.pageFooter.height = 8;
    report.pageFooter.addSystem({140, 2, 50, 5}, SystemKind::PageNofM).alignment = Qt::AlignRight;
    Group &g = report.addGroup(QStringLiteral("GRUPO"));
    g.header.height = 7;
    g.header.addField({0, 1, 80, 5}, QStringLiteral("GRUPO")).font.bold = true;
    g.footer.height = 7;
    g.footer.addLabel({0, 1, 60, 5}, QStringLiteral("Total do grupo"));
    // Passing the group ties this total to it; the total in the summary names no group and stands
    // beside the general label.
    g.footer.addTotal({140, 1, 50, 5}, QStringLiteral("VALOR"), QStringLiteral("#,0.00;-#,0.00"), &g).alignment =
        Qt::AlignRight;
    report.detail.height = 4.5;
    Box &shade = report.detail.addBox({0, 0, 190, 4.5});
    shade.weight = 0;
    shade.fill = QColor(235, 235, 235);
    shade.lines = Lines::Even;
    report.detail.addField({0, 0, 15, 4.5}, QStringLiteral("CODIGO"), QStringLiteral("00000"));
    report.detail.addField({17, 0, 20, 4.5}, QStringLiteral("DATAE"));
    report.detail.addField({40, 0, 95, 4.5}, QStringLiteral("DESCRICAO"));
    // Starts at 140 and is 50 wide, like both totals and the page number, so their right edges
    // meet at 190.
    report.detail.addField({140, 0, 50, 4.5}, QStringLiteral("VALOR"), QStringLiteral("#,0.00;-#,0.00")).alignment =
        Qt::AlignRight;
    report.summary.height = 8;
    report.summary.addLabel({0, 2, 60, 5}, QStringLiteral("TOTAL GERAL"));
    report.summary.addTotal({140, 2, 50, 5}, QStringLiteral("VALOR"), QStringLiteral("#,0.00;-#,0.00")).alignment =
        Qt::AlignRight;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.pdf"));
    QElapsedTimer total;
    total.start();
    const Document doc = layoutReport(report);
    const double layoutSeconds = double(total.nsecsElapsed()) / 1e9;
    writePdf(doc, file, QStringLiteral("NUVE"), QStringLiteral("Varentis"));
    // The clock was not restarted, so this is the whole time, and the PDF's share is the
    // difference from the layout's.
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    std::printf("report_pdf: %d rows, %d pages, %.2f s (layout %.2f s, PDF %.2f s), %.0f pages/s, %.1f MB\n", rows,
                doc.pageCount(), seconds, layoutSeconds, seconds - layoutSeconds, doc.pageCount() / seconds,
                double(QFileInfo(file).size()) / 1e6);
    // Against the goal, 10 seconds for 20,000 rows, scaled to the rows.
    const double meta = 10.0 * rows / 20000;
    std::printf("peak memory: %.1f MB\n", orb::bench::statusKb("VmHWM:") / 1024.0);
    // For 5,000 rows the goal is 2.5 s, so a run of 2 s prints 0.80.
    std::printf("ratio: %.2f\n", seconds / meta);
    return seconds < 10 ? 0 : 1;
}
