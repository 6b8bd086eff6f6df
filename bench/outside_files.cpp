// The readers of outside files against the size of their input: each case is
// read at a size and at four times it, and the time of the larger over the
// smaller is printed (about 4 when the cost grows with the size, 16 when it
// grows with its square). A case the reader refuses is timed to its refusal.
// Cases: a change log of originals (the court's parameter files), originals
// and their changes, many fields, a deep XML document, a deep nested field.
// Usage: bench_outside_files [rows]   (default 80,000; the others scale with it)

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/xml/Document.h"

#include "Medidas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace orb;

namespace {

QByteArray packet(const QByteArray &fields, const QByteArray &rows)
{
    return "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields
           + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

const QByteArray kCourtFields = "<FIELD attrname=\"ELEMENTO\" fieldtype=\"string\" WIDTH=\"2\"/>"
                                "<FIELD attrname=\"SUB\" fieldtype=\"string\" WIDTH=\"3\"/>"
                                "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"256\"/>";

QByteArray courtRow(int i, int state)
{
    return "<ROW RowState=\"" + QByteArray::number(state) + "\" ELEMENTO=\"" + QByteArray::number(30 + i % 60)
           + "\" SUB=\"" + QByteArray::number(i) + "\" DESCRICAO=\"SUBELEMENTO DE DESPESA " + QByteArray::number(i)
           + "\"/>";
}

// The court's table as another program leaves it: every row an original.
QByteArray originals(int n)
{
    QByteArray rows;
    for (int i = 0; i < n; ++i)
        rows += courtRow(i, 1);
    return packet(kCourtFields, rows);
}

// Half the rows originals, each followed by its change.
QByteArray originalsAndChanges(int n)
{
    QByteArray rows;
    for (int i = 0; i < n / 2; ++i)
        rows += courtRow(i, 1) + "<ROW RowState=\"8\" DESCRICAO=\"ALTERADO " + QByteArray::number(i) + "\"/>";
    return packet(kCourtFields, rows);
}

QByteArray manyFields(int n)
{
    QByteArray fields, row = "<ROW";
    for (int i = 0; i < n; ++i) {
        fields += "<FIELD attrname=\"C" + QByteArray::number(i) + "\" fieldtype=\"i4\"/>";
        row += " C" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    }
    return packet(fields, row + "/>");
}

QByteArray deepDocument(int n)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + QByteArray("<a>").repeated(n)
           + QByteArray("</a>").repeated(n);
}

QByteArray deepNestedField(int n)
{
    const QByteArray field = "<FIELD attrname=\"ID\" fieldtype=\"i4\"/><FIELD attrname=\"ITENS\" fieldtype=\"nested\">"
                             "<FIELDS><FIELD attrname=\"Q\" fieldtype=\"i4\"/></FIELDS><PARAMS/></FIELD>";
    return packet(field, "<ROW ID=\"1\"><ITENS>" + QByteArray("<ROWITENS>").repeated(n)
                             + QByteArray("</ROWITENS>").repeated(n) + "</ITENS></ROW>");
}

// Loads the packet and writes it back; what the reader refuses ends the read.
QString readPacket(const QByteArray &xml)
{
    try {
        ds::ClientDataSet cds;
        cds.loadFromXml(xml);
        const QByteArray back = cds.saveToXml();
        return QStringLiteral("%1 rows, %2 fields, written back in %3 KB")
            .arg(cds.recordCount())
            .arg(cds.fieldCount())
            .arg(back.size() / 1024);
    } catch (const ds::DataSetError &e) {
        return QStringLiteral("refused: ") + e.message().left(90);
    }
}

QString readDocument(const QByteArray &xml)
{
    try {
        const QByteArray back = xml::Document::parse(xml).toByteArray();
        return QStringLiteral("written back in %1 KB").arg(back.size() / 1024);
    } catch (const xml::XmlError &e) {
        return QStringLiteral("refused: ") + QString::fromUtf8(e.what()).left(90);
    }
}

struct Case {
    const char *name;
    int size;
    std::function<QByteArray(int)> make;
    std::function<QString(const QByteArray &)> read;
};

// The time of one read, ms; a quick read is repeated for a steady figure.
double timed(const Case &c, int size, QString *outcome, double *cpu)
{
    const QByteArray input = c.make(size);
    const double cpu0 = bench::cpuMs();
    QElapsedTimer t;
    t.start();
    int reads = 0;
    do {
        *outcome = c.read(input);
        ++reads;
    } while (bench::cpuMs() - cpu0 < 100 && reads < 1000);
    const double elapsed = bench::ms(t) / reads;
    *cpu = (bench::cpuMs() - cpu0) / reads;
    std::printf("  %-32s %8d  %7.1f KB  %9.2f ms (processor %9.2f ms, %d reads)  %s\n", c.name, size,
                input.size() / 1024.0, elapsed, *cpu, reads, qUtf8Printable(*outcome));
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = bench::argumento(argc, argv, 1, "BENCH_ROWS", 80000);
    const Case cases[] = {
        {"change log of originals", rows / 4, originals, readPacket},
        {"originals and their changes", rows / 4, originalsAndChanges, readPacket},
        {"fields", rows / 16, manyFields, readPacket},
        {"XML document, levels", rows / 16, deepDocument, readDocument},
        {"nested field, levels", rows / 4 + rows / 16, deepNestedField, readPacket},
    };
    // The first read pays for what is set up once.
    readPacket(originals(100));
    readDocument(deepDocument(10));
    double worst = 0;
    for (const Case &c : cases) {
        QString small, large;
        double cpuSmall = 0, cpuLarge = 0;
        const double a = timed(c, c.size, &small, &cpuSmall);
        const double b = timed(c, c.size * 4, &large, &cpuLarge);
        // The processor time tells the growth apart from the machine's load.
        const double ratio = cpuLarge / std::max(cpuSmall, 0.001);
        std::printf("%-34s four times the input: %.2f times the time (clock %.2f)\n", c.name, ratio,
                    b / std::max(a, 0.001));
        worst = std::max(worst, ratio);
    }
    std::printf("peak memory: %.1f MB\n", bench::statusKb("VmHWM:") / 1024.0);
    std::printf("ratio: %.2f\n", worst);
    return 0;
}
