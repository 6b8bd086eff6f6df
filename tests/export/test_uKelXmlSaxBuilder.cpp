/*
 * Drives the XML writer through its chained calls and compares the bytes it leaves in a temporary
 * folder with literal expectations. The tests share one fixture that owns the folder, and most
 * follow one path: build a writer on a path, write elements, flush, then read the file back from
 * disk. Early tests fix layout, escaping and refused calls. Later ones fix the file's life:
 * nothing at the target before a flush, nothing left by an abandoned writer, and an earlier file
 * kept when a write fails. The last tests pass a small block size so that the writer's second
 * thread takes part.
 */
#include "export/uKelXmlSaxBuilder.h"
#include "platform/base/ErroArquivo.h"
#include "platform/base/GravadorArquivoTeste.h"

#include "support/XmlLint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

using orb::exporta::IKelXmlSaxBuilder;
using orb::exporta::TKelXmlSaxBuilder;
using orb::exporta::XmlSaxBuilderError;

namespace {

// UTF-8 byte order mark. The writer puts it at the head of its files, even when no XML declaration
// is written, so the expected contents below start with it.
const QByteArray kBom("\xEF\xBB\xBF");

// A file that can't be opened yields a marker text instead of an empty array, so a missing file
// and an empty one give different failures.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// GoogleTest builds a new fixture for each test, so each gets its own folder and no file passes
// from one to the next. Writers are locals of the test body and are gone before the folder is
// removed.
class SaxBuilder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name = "LancamentosContabeis.xml") const { return dir.filePath(QString::fromUtf8(name)); }
    // Hidden entries are listed too, so a scratch file left beside the target makes the
    // comparisons fail.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(SaxBuilder, IndentedLayoutByteForByte)
{
    const QString uri = QStringLiteral("http://court.example/vidude2025/xml/LancamentosContabeis");
    auto w = TKelXmlSaxBuilder::Create(path());
    // Each call returns the writer, so the chain is the document in order. Elements close by
    // nesting, not by name: the endTag with an empty name below closes lan:numeroRegiOuLancamento.
    w->xmlHeader(QStringLiteral("UTF-8"))
        .indentOn()
        .tagComment(u"VARENTIS SOC. CIVIL LTDA - SOFTWARE")
        .tagComment(u"ENVIADO POR: ana")
        .beginTag(u"lan:LancamentosContabeis")
        .tagAttribute(u"xmlns:lan", uri)
        .beginTag(u"lan:PrestacaoDazaru")
        .beginTag(u"aux:codigoUnidGestora")
        .tagText(u"001")
        .endTag(u"aux:codigoUnidGestora")
        .beginTag(u"aux:cpfControlador")
        .tagText(u"")
        .endTag(u"aux:cpfControlador")
        .endTag(u"lan:PrestacaoDazaru")
        .beginTag(u"lan:LancamentoContabil")
        .beginTag(u"lan:numeroRegiOuLancamento")
        .tagText(u"00000001")
        .endTag(u"")
        .beginTag(u"lan:LancamentoContabilItem")
        .beginTag(u"cc:vazio")
        .endTag(u"cc:vazio")
        .beginTag(u"cc:vazio2")
        .endTag(u"cc:vazio2")
        .endTag(u"lan:LancamentoContabilItem")
        .endTag(u"lan:LancamentoContabil")
        .endTag(u"lan:LancamentosContabeis")
        .flushToFile();

    // A line break goes before an item, not after it, so the file ends without one. A closing tag
    // gets its own line when the element held child elements and stays on the line when it held
    // text. Calling tagText with an empty string still counts as content: cpfControlador comes out
    // as a pair of tags, while cc:vazio, closed straight after beginTag, becomes a self-closing
    // one.
    const QByteArray expected = kBom
                                + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                  "\r\n<!--VARENTIS SOC. CIVIL LTDA - SOFTWARE-->"
                                  "\r\n<!--ENVIADO POR: ana-->"
                                  "\r\n<lan:LancamentosContabeis xmlns:lan=\""
                                + uri.toUtf8()
                                + "\">"
                                  "\r\n\t<lan:PrestacaoDazaru>"
                                  "\r\n\t\t<aux:codigoUnidGestora>001</aux:codigoUnidGestora>"
                                  "\r\n\t\t<aux:cpfControlador></aux:cpfControlador>"
                                  "\r\n\t</lan:PrestacaoDazaru>"
                                  "\r\n\t<lan:LancamentoContabil>"
                                  "\r\n\t\t<lan:numeroRegiOuLancamento>00000001</lan:numeroRegiOuLancamento>"
                                  "\r\n\t\t<lan:LancamentoContabilItem>"
                                  "\r\n\t\t\t<cc:vazio/>"
                                  "\r\n\t\t\t<cc:vazio2/>"
                                  "\r\n\t\t</lan:LancamentoContabilItem>"
                                  "\r\n\t</lan:LancamentoContabil>"
                                  "\r\n</lan:LancamentosContabeis>";
    EXPECT_EQ(readAll(path()).toStdString(), expected.toStdString());
}

TEST_F(SaxBuilder, ElementShapesWithoutIndentation)
{
    using Steps = std::function<void(IKelXmlSaxBuilder &)>;
    struct Case {
        const char *what;
        Steps steps;
        const char *out;
    };
    // Dropping an ampersand leaves the spaces around it, so "A & B" comes out with two spaces
    // between the letters. The comment case shows that a comment starts on a new line even with
    // indentation off, while elements don't.
    const Case cases[] = {
        {"empty text", [](IKelXmlSaxBuilder &w) { w.beginTag(u"a").tagText(u"").endTag(u"a"); }, "<a></a>"},
        {"no content", [](IKelXmlSaxBuilder &w) { w.beginTag(u"a").endTag(u"a"); }, "<a/>"},
        {"two attributes",
         [](IKelXmlSaxBuilder &w) {
             w.beginTag(u"a").tagAttribute(u"x", u"1").tagAttribute(u"y", u"2").tagText(u"t").endTag(u"a");
         },
         "<a x=\"1\" y=\"2\">t</a>"},
        {"attributes, no content", [](IKelXmlSaxBuilder &w) { w.beginTag(u"a").tagAttribute(u"x", u"1").endTag(u"a"); },
         "<a x=\"1\"/>"},
        {"ampersands dropped", [](IKelXmlSaxBuilder &w) { w.beginTag(u"a").tagText(u"A & B & C").endTag(u"a"); },
         "<a>A  B  C</a>"},
        {"closing name ignored",
         [](IKelXmlSaxBuilder &w) { w.beginTag(u"a").beginTag(u"b").endTag(u"zzz").endTag(u""); }, "<a><b/></a>"},
        {"accents in UTF-8", [](IKelXmlSaxBuilder &w) { w.beginTag(u"a").tagText(u"SÃO JOÃO").endTag(u"a"); },
         "<a>S\xC3\x83O JO\xC3\x83O</a>"},
        {"comment without indentation", [](IKelXmlSaxBuilder &w) { w.tagComment(u"c").beginTag(u"a").endTag(u"a"); },
         "\r\n<!--c--><a/>"},
    };
    for (const Case &c : cases) {
        // The case's description doubles as its file name, so no case can pass on the file of
        // another.
        const QString file = path(c.what);
        {
            TKelXmlSaxBuilder w(file);
            c.steps(w);
            w.flushToFile();
        }
        EXPECT_EQ(readAll(file).toStdString(), (kBom + c.out).toStdString()) << c.what;
    }
}

TEST_F(SaxBuilder, RefusesAttributeOutOfPlaceAndClosingOnEmptyStack)
{
    const std::string attrMsg = "Atributo de tag não pode ser escrito nesse estado, apenas após beginTag.";
    const std::string endMsg = "TKelXmlSaxBuilder: Não foi possível identificar a última tag aberta.";
    // Gives back the refusal's text, or a marker when the call went through, so that an accepted
    // call fails the comparison. Exceptions of other types pass through and fail the test.
    const auto message = [](const std::function<void()> &f) -> std::string {
        try {
            f();
        } catch (const XmlSaxBuilderError &e) {
            return e.what();
        }
        return "<no error>";
    };
    TKelXmlSaxBuilder w(path());
    // Text has closed the start tag of "a", so an attribute has nowhere to go.
    w.beginTag(u"a").tagText(u"x");
    EXPECT_EQ(message([&] { w.tagAttribute(u"k", u"v"); }), attrMsg);
    // Here "r" is still open, but its child has already ended its start tag: an open element is
    // not enough for an attribute to be accepted.
    w.endTag(u"a").beginTag(u"r").beginTag(u"c").endTag(u"c");
    EXPECT_EQ(message([&] { w.tagAttribute(u"k", u"v"); }), attrMsg);
    // This empties the stack of open elements, which the next three refusals rely on: no tag to
    // extend, none to close, and no element to hold text.
    w.endTag(u"r");
    EXPECT_EQ(message([&] { w.tagAttribute(u"k", u"v"); }), attrMsg);
    EXPECT_EQ(message([&] { w.endTag(u"r"); }), endMsg);
    EXPECT_THROW(w.tagText(u"solto"), XmlSaxBuilderError);
    // The refusals wrote nothing.
    w.flushToFile();
    // Two top-level elements stand side by side here: the writer does not hold the caller to a
    // single root.
    EXPECT_EQ(readAll(path()), kBom + "<a>x</a><r><c/></r>");
}

TEST_F(SaxBuilder, HostileTextMakesAWellFormedFile)
{
    // The control characters are appended one by one because a hex escape inside the literal would
    // swallow the "f" of "fim" as another digit.
    const QString nasty = QStringLiteral("A & B <C> \"q\" ") + QChar(0x01) + QChar(0x1B) + QStringLiteral("fim");
    {
        TKelXmlSaxBuilder w(path());
        // XML forbids a double hyphen inside a comment and a hyphen right before its end. This
        // text has both, and the well-formedness check below covers how the writer deals with
        // them.
        w.xmlHeader(QStringLiteral("UTF-8")).indentOn().tagComment(u"ENVIADO POR: a--b-");
        w.beginTag(u"raiz").tagAttribute(u"obs", nasty).beginTag(u"t").tagText(nasty).endTag(u"t").endTag(u"raiz");
        w.flushToFile();
    }
    EXPECT_TRUE(orb::test::isWellFormedXml(path()));
    const QByteArray out = readAll(path());
    // Text and attributes follow different rules. In text the ampersand is dropped, both angle
    // brackets are escaped and quotes stay as they are.
    EXPECT_TRUE(out.contains("<t>A  B &lt;C&gt; \"q\" fim</t>")) << out.toStdString();
    // In an attribute the ampersand is kept as an entity, the quote is escaped because it would
    // end the value, and ">" stays plain. The two control characters vanish in both places.
    EXPECT_TRUE(out.contains("obs=\"A &amp; B &lt;C> &quot;q&quot; fim\"")) << out.toStdString();
}

TEST_F(SaxBuilder, FileAppearsOnlyAtFlushAndWhole)
{
    // Big enough to go through the scratch file several times.
    const QString target = path();
    std::size_t count = 0;
    {
        TKelXmlSaxBuilder w(target);
        w.xmlHeader(QStringLiteral("UTF-8")).indentOn().beginTag(u"raiz");
        // An indented item takes 40 bytes, so the loop produces about 4.8 MB before the flush.
        for (; count < 120000; ++count)
            w.beginTag(u"lan:item").tagText(u"0000000001234.50").endTag(u"lan:item");
        EXPECT_FALSE(QFile::exists(target));
        w.endTag(u"raiz").flushToFile();
        // Checked while the writer is still alive: the scratch file must be gone once the flush
        // returns, not just after destruction.
        EXPECT_EQ(files(), QStringList{QStringLiteral("LancamentosContabeis.xml")});
    }
    const QByteArray out = readAll(target);
    EXPECT_TRUE(out.startsWith(kBom + "<?xml"));
    EXPECT_TRUE(out.endsWith("\r\n</raiz>"));
    // Counting whole items shows that none was lost, doubled or cut where the writer passed text
    // on to the scratch file.
    EXPECT_EQ(std::size_t(out.count("<lan:item>0000000001234.50</lan:item>")), count);
    EXPECT_TRUE(orb::test::isWellFormedXml(target));
    EXPECT_EQ(files(), QStringList{QStringLiteral("LancamentosContabeis.xml")});
}

TEST_F(SaxBuilder, UnflushedWriterLeavesNothing)
{
    {
        // Going out of scope is not a flush: the destructor must discard the text and remove its
        // scratch file, even with the root still open.
        TKelXmlSaxBuilder w(path());
        w.beginTag(u"raiz");
        for (int i = 0; i < 100000; ++i)
            w.beginTag(u"item").tagText(u"texto de teste").endTag(u"item");
    }
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(SaxBuilder, FlushReplacesAnOldFileAndCanBeRepeated)
{
    {
        QFile old(path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Much longer than the new content, so a flush that wrote over the old bytes without
        // cutting the file would leave a tail of "x".
        old.write(QByteArray(5000, 'x'));
    }
    TKelXmlSaxBuilder w(path());
    w.beginTag(u"a");
    w.flushToFile();
    // The start tag is still pending in the writer, yet the file gets its ">".
    EXPECT_EQ(readAll(path()), kBom + "<a>");
    // Going on after a flush: the pending ">" was only lent to the file.
    w.tagAttribute(u"x", u"1").endTag(u"a");
    // Calls after a flush stay in the writer until the next one.
    EXPECT_EQ(readAll(path()), kBom + "<a>");
    w.flushToFile();
    EXPECT_EQ(readAll(path()), kBom + "<a x=\"1\"/>");
    // With nothing new to write, a flush puts out the same whole document again instead of
    // appending to it.
    w.flushToFile();
    EXPECT_EQ(readAll(path()), kBom + "<a x=\"1\"/>");
    EXPECT_EQ(files().size(), 1);
}

TEST_F(SaxBuilder, MissingFolderFailsAtFlushAndKeepsTheText)
{
    const QString folder = dir.filePath(QStringLiteral("3/contabil"));
    const QString target = folder + QStringLiteral("/LancamentosContabeis.xml");
    TKelXmlSaxBuilder w(target);
    // Neither the constructor nor the elements report the missing folder; the error waits for the
    // flush.
    w.beginTag(u"raiz");
    for (int i = 0; i < 60000; ++i)
        w.beginTag(u"item").tagText(u"valor").endTag(u"item");
    w.endTag(u"raiz");
    try {
        w.flushToFile();
        ADD_FAILURE() << "flushed into a missing folder";
    } catch (const orb::FileWriteError &e) {
        EXPECT_EQ(e.caminho(), target);
        EXPECT_EQ(e.motivo(), QStringLiteral("a pasta não existe"));
    }
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The failed flush must not have consumed the text: the same writer, once the folder exists,
    // delivers all 60000 items from the first.
    w.flushToFile();
    const QByteArray out = readAll(target);
    EXPECT_TRUE(out.startsWith(kBom + "<raiz><item>valor</item>"));
    EXPECT_EQ(out.count("<item>valor</item>"), 60000);
    EXPECT_TRUE(out.endsWith("</raiz>"));
}

TEST_F(SaxBuilder, OnlyUtf8IsWritten)
{
    TKelXmlSaxBuilder w(path());
    // Text goes out as UTF-8, so a declaration naming another encoding would contradict the bytes.
    EXPECT_THROW(w.xmlHeader(QStringLiteral("ISO-8859-2")), XmlSaxBuilderError);
}

TEST_F(SaxBuilder, DeclarationOnlyBeforeAnyContent)
{
    const std::string msg = "A declaração XML só pode ser escrita no início do documento, antes de qualquer conteúdo.";
    struct Case {
        const char *what;
        std::function<void(IKelXmlSaxBuilder &)> before;
        // What the step before leaves in the file, without the byte order mark. The refused
        // declaration must add nothing to it.
        QByteArray written;
    } cases[] = {
        {"after a comment", [](IKelXmlSaxBuilder &w) { w.tagComment(u"c"); }, "\r\n<!--c-->"},
        {"inside an open element", [](IKelXmlSaxBuilder &w) { w.beginTag(u"a"); }, "<a>"},
        {"after a whole element", [](IKelXmlSaxBuilder &w) { w.beginTag(u"a").endTag(u"a"); }, "<a/>"},
        {"a second one", [](IKelXmlSaxBuilder &w) { w.xmlHeader(QStringLiteral("UTF-8")); },
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
    };
    for (const Case &c : cases) {
        const QString file = path(c.what);
        TKelXmlSaxBuilder w(file);
        c.before(w);
        try {
            w.xmlHeader(QStringLiteral("UTF-8"));
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const XmlSaxBuilderError &e) {
            EXPECT_EQ(e.what(), msg) << c.what;
        }
        // The refusal wrote nothing; the document goes on.
        w.flushToFile();
        EXPECT_EQ(readAll(file), kBom + c.written) << c.what;
    }
    // Right at the start, also after an empty flush, it is the document's first text.
    TKelXmlSaxBuilder w(path());
    // The byte order mark does not count as content, so a declaration is still accepted after this
    // flush, and the final file carries the mark once.
    w.flushToFile();
    w.xmlHeader(QStringLiteral("UTF-8")).beginTag(u"r").endTag(u"r").flushToFile();
    EXPECT_EQ(readAll(path()), kBom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>");
}

namespace {

// The write seam back to none, however a test ends.
struct SemFalha {
    ~SemFalha() { orb::teste::FalhaGravacao(QString(), -1); }
};

} // namespace

// Blocks of any size, the second thread writing every full one, give the
// file its bytes: an element split across blocks, a text larger than a
// block, the pending ">" of an element across a hand-on.
TEST_F(SaxBuilder, BlocksWrittenByTheSecondThreadKeepTheBytes)
{
    // Ç takes two bytes in UTF-8, so this text passes 6000 bytes and exceeds even the 4096 block
    // below.
    const QString longo = QString(3000, u'Ç') + QStringLiteral("<&>");
    QByteArray esperado = kBom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<raiz>";
    for (int i = 0; i < 2000; ++i)
        esperado += "\r\n\t<item a=\"x&amp;y\">S\xC3\x83O &lt;1&gt;</item>\r\n\t<vazio k=\"1\"/>";
    esperado += "\r\n\t<longo>" + QString(3000, u'Ç').toUtf8() + "&lt;&gt;</longo>\r\n</raiz>";
    // With 16, a single start tag with its line break and tab (21 bytes) already spans two blocks.
    // All sizes must give identical bytes.
    for (const std::size_t bloco : {std::size_t(16), std::size_t(100), std::size_t(4096), std::size_t(0)}) {
        SCOPED_TRACE(bloco);
        {
            TKelXmlSaxBuilder w(path(), bloco);
            w.xmlHeader(QStringLiteral("UTF-8")).indentOn().beginTag(u"raiz");
            for (int i = 0; i < 2000; ++i) {
                w.beginTag(u"item").tagAttribute(u"a", u"x&y").tagText(u"SÃO <1>").endTag(u"item");
                w.beginTag(u"vazio").tagAttribute(u"k", u"1").endTag(u"vazio");
            }
            w.beginTag(u"longo").tagText(longo).endTag(u"longo").endTag(u"raiz").flushToFile();
        }
        EXPECT_TRUE(readAll(path()) == esperado);
        EXPECT_EQ(files(), QStringList{QStringLiteral("LancamentosContabeis.xml")});
    }
}

// A disk that fills while the second thread writes: the next element on the
// caller's side throws the file's error, and so does every call after it and
// the flush; the caller stops there, long before its last element; the
// earlier file stays and no hidden file is left.
TEST_F(SaxBuilder, AWriteThatFailsOnTheSecondThreadStopsTheCallerAndKeepsTheEarlierFile)
{
    // Declared ahead of the writer, hence destroyed after it: the failure stays armed until the
    // writer has cleaned up.
    SemFalha limpa;
    {
        QFile antigo(path());
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
    }
    orb::teste::FalhaGravacao(QStringLiteral("LancamentosContabeis.xml"), 1000);
    const auto falha = [this](const orb::FileWriteError &e) {
        EXPECT_EQ(e.caminho(), QFileInfo(path()).absoluteFilePath());
        EXPECT_EQ(e.motivo(), QStringLiteral("não há espaço livre no disco"));
    };
    constexpr int kElementos = 100000;
    // Lives outside the try so that the count survives the exception. An element that throws is
    // not counted.
    int escritos = 0;
    {
        TKelXmlSaxBuilder w(path(), 64);
        try {
            w.beginTag(u"raiz");
            for (; escritos < kElementos; ++escritos)
                w.beginTag(u"item").tagText(u"0000000001234.50").endTag(u"item");
            ADD_FAILURE() << "no element refused";
        } catch (const orb::FileWriteError &e) {
            falha(e);
        }
        // The error reaches the caller through another thread, so the exact element varies from
        // run to run and a bound is tested instead. At 29 bytes an element, a 64-byte block fills
        // after about two, so 10000 leaves ample room.
        EXPECT_LT(escritos, kElementos / 10) << "the caller went on after the failure";
        // A flush that succeeded here would replace the earlier file with a truncated document.
        for (const std::function<void()> &depois :
             std::initializer_list<std::function<void()>>{[&] { w.beginTag(u"item"); }, [&] { w.flushToFile(); }}) {
            try {
                depois();
                ADD_FAILURE() << "a call after the failure went through";
            } catch (const orb::FileWriteError &e) {
                falha(e);
            }
        }
    }
    EXPECT_EQ(readAll(path()), QByteArray("antigo"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("LancamentosContabeis.xml")});
}

// The caller gives the file up (a stop, a failure of its own) while blocks
// wait for the second thread: the thread ends with the writer, the blocks are
// not written, the hidden file goes and the earlier file stays.
TEST_F(SaxBuilder, AWriterGivenUpWhileBlocksWaitEndsItsThreadAndKeepsTheEarlierFile)
{
    {
        QFile antigo(path());
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
    }
    // From about four blocks (10 items of 27 bytes plus the root) to over a million bytes, so the
    // writer is dropped with different amounts of work behind it. Its destructor runs at the end
    // of each pass; a thread that didn't stop would hang the test there.
    for (const int elementos : {10, 1000, 50000}) {
        SCOPED_TRACE(elementos);
        TKelXmlSaxBuilder w(path(), 64);
        w.beginTag(u"raiz");
        for (int i = 0; i < elementos; ++i)
            w.beginTag(u"item").tagText(u"texto de teste").endTag(u"item");
    }
    EXPECT_EQ(readAll(path()), QByteArray("antigo"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("LancamentosContabeis.xml")});
}
