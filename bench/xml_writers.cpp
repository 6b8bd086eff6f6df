// Speed and peak memory of the two XML writers against a plain buffered
// fwrite of the same bytes: the streaming writer on 2,000,000 elements shaped
// like the entries file's items, the document layer on a 300,000-element
// tree saved to disk. Each phase runs in its own process so that its peak
// memory is its own.
// Usage: bench_xml_writers [streamed elements]   (default 2,000,000; the tree
// has three twentieths of them)

#include "export/uKelXmlSaxBuilder.h"
#include "platform/xml/Document.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Both points come from the steady clock, so a change of the system time cannot distort the
// difference.
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A pool of varied values, made before timing so the writers are measured,
// not the making of the texts.
struct Pool {
    // The first three lists hold 997 texts each and are indexed with i % 997; nature holds two and
    // is indexed with i & 1. A change of the pool's size must be made in both writers too.
    QList<QString> amounts, accounts, sources, nature;
    Pool()
    {
        for (int i = 0; i < 997; ++i) {
            // Zero-padded to 13 digits, a point and two more: i = 2 gives 0000000015838.02.
            amounts << QStringLiteral("%1.%2")
                           .arg(i * 7919 % 10000000, 13, 10, QChar(u'0'))
                           .arg(i % 100, 2, 10, QChar(u'0'));
            accounts << QStringLiteral("%1").arg(111110000000000LL + i * 104729LL);
            sources << QStringLiteral("%1").arg(1500 + i % 300);
        }
        nature << QStringLiteral("C") << QStringLiteral("D");
    }
};

// Not constant, because main replaces both counts when an argument is given. It does so before any
// fork, so the children see the new values.
int kStreamElements = 2000000;
// The elements one pass of the loop in streamItems writes, the item itself included. Adding or
// dropping a tag there must change this number, or the printed element count is wrong.
constexpr int kItemElements = 11;
int kDomElements = 300000;

void streamItems(const QString &path, const Pool &pool)
{
    orb::exporta::TKelXmlSaxBuilder w(path);
    w.xmlHeader(QStringLiteral("UTF-8")).indentOn().tagComment(u"VARENTIS SOC. CIVIL LTDA - SOFTWARE");
    w.beginTag(u"lan:LancamentosContabeis")
        .tagAttribute(u"xmlns:lan", u"http://court.example/vidude2025/xml/LancamentosContabeis");
    w.beginTag(u"lan:LancamentoContabil");
    // Counting starts at 2 for the two outer elements, and an item is written only if it fits
    // whole. The default 2,000,000 takes 181,818 items and is met exactly; a limit of 100 takes 8
    // items and stops at 90 elements.
    for (int e = 2, i = 0; e + kItemElements <= kStreamElements; e += kItemElements, ++i) {
        const int k = i % 997;
        w.beginTag(u"lan:LancamentoContabilItem");
        w.beginTag(u"lan:tipoNatuLancamento").tagText(pool.nature[i & 1]).endTag(u"lan:tipoNatuLancamento");
        w.beginTag(u"lan:valorLancado").tagText(pool.amounts[k]).endTag(u"lan:valorLancado");
        w.beginTag(u"lan:ContaCorrente").beginTag(u"cc:ContaGenerica");
        w.beginTag(u"cc:atributoSupeFinanceiro").tagText(u"F").endTag(u"cc:atributoSupeFinanceiro");
        w.beginTag(u"cc:fonteRecurso");
        w.beginTag(u"gen:ioc").tagText(u"1").endTag(u"gen:ioc");
        w.beginTag(u"gen:tipoFontRecurso").tagText(pool.sources[k]).endTag(u"gen:tipoFontRecurso");
        w.beginTag(u"gen:tipoCompFontRecurso").tagText(u"0000").endTag(u"gen:tipoCompFontRecurso");
        w.endTag(u"cc:fonteRecurso");
        w.beginTag(u"cc:codigoContContabil").tagText(pool.accounts[k]).endTag(u"cc:codigoContContabil");
        w.endTag(u"cc:ContaGenerica").endTag(u"lan:ContaCorrente").endTag(u"lan:LancamentoContabilItem");
    }
    w.endTag(u"lan:LancamentoContabil").endTag(u"lan:LancamentosContabeis");
    // Called before the caller reads its clock, so the flush counts in the writer's time.
    w.flushToFile();
}

// Builds the whole tree in memory and only then saves it, returning the two times apart: the save
// is what gets compared with the plain write.
void buildAndSaveDocument(const QString &path, const Pool &pool, double *buildSeconds, double *saveSeconds)
{
    const auto t0 = Clock::now();
    orb::xml::Document d;
    d.addComment(QStringLiteral("VARENTIS SOC. CIVIL LTDA - SOFTWARE"));
    d.setDeclaration(QStringLiteral("1.0"), QStringLiteral("utf-8"));
    orb::xml::Element root = d.createRoot(QStringLiteral("aux:CadastrosAuxiliares"),
                                          QStringLiteral("http://court.example/vidude2025/xml/cadastrosAuxiliares"));
    root.declareNamespace(QStringLiteral("gen"), QStringLiteral("http://court.example/vidude2025/xml/genericos"));
    // Records of six children, as the register sections write them.
    for (int e = 1, i = 0; e + 7 <= kDomElements; e += 7, ++i) {
        // The count starts at 1 for the root and each record adds 7, itself and six children. The
        // default 300,000 holds 42,857 records exactly.
        const int k = i % 997;
        orb::xml::Element rec = root.addChild(QStringLiteral("Fornecedor"));
        rec.addChild(QStringLiteral("codigoFornecedor")).setText(pool.accounts[k]);
        rec.addChild(QStringLiteral("nomeFornecedor")).setText(QStringLiteral("FORNECEDOR DE TESTE LTDA"));
        rec.addChild(QStringLiteral("gen:logradouro")).setText(QStringLiteral("RUA DAS FLORES"));
        rec.addChild(QStringLiteral("gen:numero")).setText(pool.sources[k]);
        rec.addChild(QStringLiteral("valor")).setText(pool.amounts[k]);
        rec.addChild(QStringLiteral("tipo")).setText(pool.nature[i & 1]);
    }
    const auto t1 = Clock::now();
    d.save(path);
    const auto t2 = Clock::now();
    *buildSeconds = seconds(t0, t1);
    *saveSeconds = seconds(t1, t2);
}

// The same bytes, line by line, through stdio's buffer.
double plainWrite(const QString &source, const QString &path)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    // The source is read whole before the clock starts, so only the writing is timed.
    const QByteArray bytes = in.readAll();
    const auto t0 = Clock::now();
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return -1;
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', at);
        // A line keeps its newline, and a last line without one runs to the end: "ab\ncd" is
        // written as 3 bytes, then 2.
        nl = nl < 0 ? bytes.size() : nl + 1;
        std::fwrite(bytes.constData() + at, 1, static_cast<size_t>(nl - at), f);
        at = nl;
    }
    // Closing writes out what stdio still buffers, so it belongs inside the timed span.
    std::fclose(f);
    return seconds(t0, Clock::now());
}

// Crosses the pipe as raw bytes, so it must stay plain data, without pointers or strings.
struct Timing {
    double a = 0, b = 0;
};

// Runs the phase in a child process, so that its peak memory is its own.
Timing runTimed(const std::function<Timing()> &f, double *peakMiB)
{
    int fds[2];
    Timing t;
    if (pipe(fds) != 0)
        return t;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Runs on the child's copy of memory: what the phase assigns through captured references
        // is lost to the parent. Only the files it writes and the returned Timing come back.
        const Timing r = f();
        (void)!write(fds[1], &r, sizeof r);
        // Ends the child here, without flushing stdio buffers copied from the parent and without
        // going back into main, whose temporary folder would be removed.
        _exit(0);
    }
    // With the parent's write end closed, the read below sees end of file, instead of blocking, if
    // the child died before writing.
    close(fds[1]);
    int status = 0;
    rusage ru{};
    // Gives the usage of this one child; Linux reports the peak in kilobytes. Waiting before
    // reading cannot stall, as the few bytes of a Timing fit in the pipe's buffer.
    wait4(pid, &status, 0, &ru);
    if (read(fds[0], &t, sizeof t) != sizeof t)
        t = Timing{};
    close(fds[0]);
    *peakMiB = ru.ru_maxrss / 1024.0;
    return t;
}

double mib(qint64 bytes) { return bytes / (1024.0 * 1024.0); }

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1) {
        kStreamElements = std::atoi(argv[1]);
        // Multiplied in 64 bits, since three times a large count can pass the range of int;
        // 2,000,000 gives 300,000.
        kDomElements = int(qint64(kStreamElements) * 3 / 20);
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString streamed = dir.filePath(QStringLiteral("LancamentosContabeis.xml"));
    const QString dom = dir.filePath(QStringLiteral("CadastrosAuxiliares.xml"));
    const QString plain = dir.filePath(QStringLiteral("plain.xml"));

    double streamPeak = 0, domPeak = 0, plainPeak = 0, emptyPeak = 0;
    // A phase that does nothing shows how much of the other peaks is the process itself.
    runTimed([] { return Timing{}; }, &emptyPeak);

    const Timing st = runTimed(
        [&] {
            // Made before the clock starts but inside the child, so the pool adds to the peak
            // memory and not to the time.
            const Pool pool;
            const auto t0 = Clock::now();
            streamItems(streamed, pool);
            return Timing{seconds(t0, Clock::now()), 0};
        },
        &streamPeak);
    const qint64 streamBytes = QFileInfo(streamed).size();
    // Must follow the streaming phase, whose file it reads back. The document's plain write later
    // reuses the same target, which opening for writing empties.
    const Timing sp = runTimed([&] { return Timing{plainWrite(streamed, plain), 0}; }, &plainPeak);

    const Timing dt = runTimed(
        [&] {
            const Pool pool;
            Timing t;
            buildAndSaveDocument(dom, pool, &t.a, &t.b);
            return t;
        },
        &domPeak);
    const qint64 domBytes = QFileInfo(dom).size();
    const Timing dp = runTimed([&] { return Timing{plainWrite(dom, plain), 0}; }, &plainPeak);

    std::printf("process baseline peak memory: %.1f MiB\n", emptyPeak);
    std::printf("streaming writer: %d elements, %.1f MiB in %.3f s = %.0f MB/s; peak memory %.1f MiB\n",
                kStreamElements, mib(streamBytes), st.a, streamBytes / 1e6 / st.a, streamPeak);
    // Plain time over writer time: 1 s against 2 s prints 50%. The final ratio is the inverse,
    // 2.00 for the same times.
    std::printf("  plain fwrite of the same bytes: %.3f s = %.0f MB/s; writer at %.0f%% of it (goal 50%%)\n", sp.a,
                streamBytes / 1e6 / sp.a, 100.0 * sp.a / st.a);
    std::printf("document: %d elements, %.1f MiB; build %.3f s, save %.3f s = %.0f MB/s; peak memory %.1f MiB\n",
                kDomElements, mib(domBytes), dt.a, dt.b, domBytes / 1e6 / dt.b, domPeak);
    std::printf("  plain fwrite of the same bytes: %.3f s = %.0f MB/s; save at %.0f%% of it (goal 25%%)\n", dp.a,
                domBytes / 1e6 / dp.a, 100.0 * dp.a / dt.b);
    // The slower of the two writers against its plain write.
    std::printf("ratio: %.2f\n", std::max(st.a / sp.a, dt.b / dp.a));
    return 0;
}
