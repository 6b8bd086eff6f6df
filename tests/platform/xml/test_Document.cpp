/*
 * These tests build XML documents through Document and Element, compare the written bytes or read
 * them back, and feed the parser input it has to refuse. Most start from auxFrame, whose root
 * declares the prefixes aux, gen and tab; a prefix has to be declared there before a child can use
 * it. Elements are handles into their document, so changes made through them show up in
 * toByteArray and save. Refused XML is expected as XmlError, a failed save as FileWriteError.
 */
#include "platform/base/ErroArquivo.h"
#include "platform/xml/Document.h"
#include "platform/xml/WellFormed.h"

#include "support/XmlLint.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orb::xml::Document;
using orb::xml::Element;
using orb::xml::XmlError;

namespace {

const QString kAux = QStringLiteral("http://court.example/vidude2025/xml/cadastrosAuxiliares");
const QString kGen = QStringLiteral("http://court.example/vidude2025/xml/genericos");
const QString kTab = QStringLiteral("http://court.example/vidude2025/xml/tabelasInternas");
const QString kEmp = QStringLiteral("http://court.example/vidude2025/xml/empenhoseRP");

// The frame of a register file: declaration, comments, root, header.
Document auxFrame()
{
    Document d;
    d.addComment(QStringLiteral("VARENTIS SOC. CIVIL LTDA - SOFTWARE"));
    d.addComment(QStringLiteral("ENVIADO POR: ana"));
    // Set after the comments on purpose of order: the writer must still put the declaration first,
    // which the expected text of the frame test confirms.
    d.setDeclaration(QStringLiteral("1.0"), QStringLiteral("utf-8"));
    Element root = d.createRoot(QStringLiteral("aux:CadastrosAuxiliares"), kAux);
    root.declareNamespace(QStringLiteral("gen"), kGen);
    root.declareNamespace(QStringLiteral("tab"), kTab);
    // Only the document is returned, so each test fetches the root again through child or
    // documentElement.
    return d;
}

} // namespace

TEST(XmlDocument, FrameLayoutAndPrefixRule)
{
    Document d = auxFrame();
    Element root = d.child(QStringLiteral("CadastrosAuxiliares"));
    ASSERT_FALSE(root.isNull());
    // addChild returns the new element, so this chain nests codigoUnidGestora inside
    // PrestacaoDazaru instead of beside it.
    root.addChild(QStringLiteral("PrestacaoDazaru"))
        .addChild(QStringLiteral("codigoUnidGestora"))
        .setText(QStringLiteral("001"));
    Element orc = root.addChild(QStringLiteral("Orcamento"));
    orc.addChild(QStringLiteral("gen:numero")).setText(QStringLiteral("12"));
    Element lei = orc.addChild(QStringLiteral("gen:lei"));
    // A name without prefix takes that of its parent, not that of the root: under gen:lei this
    // becomes gen:ano, while vazio below, a child of aux:Orcamento, becomes aux:vazio.
    lei.addChild(QStringLiteral("ano")).setText(QStringLiteral("2025"));
    orc.addChild(QStringLiteral("vazio"));

    // Fixes the layout byte for byte: two spaces per level, an element with text on one line, an
    // empty one closed with a space before the slash, namespaces in the order of their
    // declaration, and a line feed at the end.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<!--VARENTIS SOC. CIVIL LTDA - SOFTWARE-->\n"
                                "<!--ENVIADO POR: ana-->\n"
                                "<aux:CadastrosAuxiliares xmlns:aux=\""
                                + kAux.toUtf8() + "\" xmlns:gen=\"" + kGen.toUtf8() + "\" xmlns:tab=\"" + kTab.toUtf8()
                                + "\">\n"
                                  "  <aux:PrestacaoDazaru>\n"
                                  "    <aux:codigoUnidGestora>001</aux:codigoUnidGestora>\n"
                                  "  </aux:PrestacaoDazaru>\n"
                                  "  <aux:Orcamento>\n"
                                  "    <gen:numero>12</gen:numero>\n"
                                  "    <gen:lei>\n"
                                  "      <gen:ano>2025</gen:ano>\n"
                                  "    </gen:lei>\n"
                                  "    <aux:vazio />\n"
                                  "  </aux:Orcamento>\n"
                                  "</aux:CadastrosAuxiliares>\n";
    EXPECT_EQ(d.toByteArray().toStdString(), expected.toStdString());

    EXPECT_EQ(orc.namespaceUri(), kAux);
    EXPECT_EQ(orc.child(QStringLiteral("numero")).namespaceUri(), kGen);
}

TEST(XmlDocument, PrefixedHeaderChildrenKeepTheirPrefix)
{
    Document d;
    Element root = d.createRoot(QStringLiteral("emp:EmpenhoseRP"), kEmp);
    root.declareNamespace(QStringLiteral("aux"), kAux);
    Element header = root.addChild(QStringLiteral("PrestacaoDazaru"));
    // A prefix given by the caller wins over the parent's emp, and its namespace is found through
    // the declaration on the root.
    Element code = header.addChild(QStringLiteral("aux:codigoUnidGestora"));
    EXPECT_EQ(header.name(), QStringLiteral("emp:PrestacaoDazaru"));
    EXPECT_EQ(code.name(), QStringLiteral("aux:codigoUnidGestora"));
    EXPECT_EQ(code.namespaceUri(), kAux);
    // An element without prefix under an element without prefix stays bare.
    Document plain;
    Element r = plain.createRoot(QStringLiteral("raiz"), QString());
    EXPECT_EQ(r.addChild(QStringLiteral("filho")).name(), QStringLiteral("filho"));
}

TEST(XmlDocument, UndeclaredPrefixIsRefused)
{
    Document d = auxFrame();
    // The frame declares aux, gen and tab but not emp, so there is no namespace to bind this name
    // to.
    EXPECT_THROW(d.documentElement().addChild(QStringLiteral("emp:Empenho")), XmlError);
}

TEST(XmlDocument, ChildLookupMatchesWithOrWithoutPrefix)
{
    Document d = auxFrame();
    Element root = d.documentElement();
    Element header = root.addChild(QStringLiteral("PrestacaoDazaru"));
    root.addChild(QStringLiteral("gen:numero")).setText(QStringLiteral("7"));

    struct Case {
        const char *name;
        bool found;
    };
    // A bare name matches whatever the prefix, a prefixed one only with the same prefix, and the
    // name must match whole: Prestacao does not find PrestacaoDazaru.
    const Case cases[] = {
        {"PrestacaoDazaru", true}, {"aux:PrestacaoDazaru", true}, {"gen:PrestacaoDazaru", false}, {"Prestacao", false},
        {"numero", true},          {"gen:numero", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(!root.child(QString::fromUtf8(c.name)).isNull(), c.found) << c.name;
    EXPECT_EQ(root.child(QStringLiteral("PrestacaoDazaru")), header);
    EXPECT_EQ(root.childValue(QStringLiteral("numero")), QStringLiteral("7"));
    // At document level the lookup is among the top elements, so it finds the root itself and not
    // the root's children.
    EXPECT_EQ(d.child(QStringLiteral("aux:CadastrosAuxiliares")), root);
    EXPECT_TRUE(d.child(QStringLiteral("EmpenhoseRP")).isNull());
}

TEST(XmlDocument, SetChildValueAddsOnceThenReplaces)
{
    Document d = auxFrame();
    Element rec = d.documentElement().addChild(QStringLiteral("Decreto"));
    rec.setChildValue(QStringLiteral("gen:numero"), QStringLiteral("1"));
    // The bare name finds the gen:numero added by the first call and replaces its text. Had it
    // been taken as new, it would have been added as aux:numero and the record would have two
    // children.
    rec.setChildValue(QStringLiteral("numero"), QStringLiteral("2"));
    ASSERT_EQ(rec.children().size(), 1);
    EXPECT_EQ(rec.children().front().name(), QStringLiteral("gen:numero"));
    EXPECT_EQ(rec.childValue(QStringLiteral("gen:numero")), QStringLiteral("2"));
}

TEST(XmlDocument, NumbersAreWrittenWithAPointWhateverTheLocale)
{
    struct Case {
        double v;
        const char *text;
    };
    // Whole numbers lose their fraction (100.0 gives 100), and 0.1 must come out in its short
    // form, without the digits of its binary approximation.
    const Case cases[] = {{5.5, "5.5"}, {100.0, "100"}, {-0.25, "-0.25"}, {0.1, "0.1"}};
    Document d = auxFrame();
    Element e = d.documentElement().addChild(QStringLiteral("n"));
    for (const Case &c : cases) {
        e.setText(c.v);
        EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
    }
    // One more than the largest signed 32-bit number, 2147483647, so a detour through a 32-bit int
    // would change the text.
    e.setText(std::int64_t(2147483648LL));
    EXPECT_EQ(e.text(), QStringLiteral("2147483648"));
}

TEST(XmlDocument, HostileTextStillMakesAWellFormedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("CadastrosAuxiliares.xml"));
    // Markup characters, both quotes' context and the end mark of a CDATA section have to be
    // escaped where needed; U+0001 and U+001F cannot appear in XML 1.0 even as references and have
    // to go.
    const QString nasty = QStringLiteral("A & B <C> \"q\" ]]> ") + QChar(0x01) + QChar(0x1F) + QStringLiteral(" fim");
    Document d;
    // XML allows neither a double hyphen inside a comment nor a hyphen right before its end; this
    // text has both.
    d.addComment(QStringLiteral("ENVIADO POR: a--b-"));
    d.setDeclaration(QStringLiteral("1.0"), QStringLiteral("utf-8"));
    Element root = d.createRoot(QStringLiteral("aux:CadastrosAuxiliares"), kAux);
    Element rec = root.addChild(QStringLiteral("Fornecedor"));
    rec.setText(nasty);
    rec.setAttribute(QStringLiteral("obs"), nasty);
    rec.addChild(QStringLiteral("nome")).setText(QStringLiteral("José Ação"));
    d.save(path);
    EXPECT_TRUE(orb::test::isWellFormedXml(path));

    const Document back = Document::load(path);
    const Element r = back.documentElement().child(QStringLiteral("Fornecedor"));
    // The two spaces before fim are those that stood on either side of the dropped control
    // characters; everything else comes back as it was given.
    const QString clean = QStringLiteral("A & B <C> \"q\" ]]>  fim");
    EXPECT_EQ(r.attribute(QStringLiteral("obs")), clean);
    EXPECT_EQ(r.child(QStringLiteral("nome")).text(), QStringLiteral("José Ação"));
}

TEST(XmlDocument, SaveReplacesWholeFileOrFailsLeavingNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("EmpenhoseRP.xml"));
    {
        // The old content is far longer than the new document, so a save that wrote over it
        // without cutting the rest would leave a tail of x. The block closes this file before the
        // save begins.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    Document d = auxFrame();
    d.save(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), d.toByteArray());

    const QString missing = dir.filePath(QStringLiteral("nao/existe/EmpenhoseRP.xml"));
    // Caught by hand instead of with EXPECT_THROW, because the path and the reason carried by the
    // exception are checked too.
    try {
        d.save(missing);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const orb::FileWriteError &e) {
        EXPECT_EQ(e.caminho(), QFileInfo(missing).absoluteFilePath());
        EXPECT_EQ(e.motivo(), QStringLiteral("a pasta não existe"));
    }
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(XmlDocument, DeclarationIsFirstAndUtf8Only)
{
    Document d;
    d.addComment(QStringLiteral("c"));
    d.setDeclaration(QStringLiteral("1.0"), QStringLiteral("utf-8"));
    // The second call replaces the first instead of adding another declaration, and the encoding
    // is written in the letter case given last.
    d.setDeclaration(QStringLiteral("1.0"), QStringLiteral("UTF-8"));
    // There is no root yet; the declaration and the comment are written all the same.
    EXPECT_TRUE(d.toByteArray().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--c-->"));
    EXPECT_THROW(d.setDeclaration(QStringLiteral("1.0"), QStringLiteral("windows-1252")), XmlError);
}

TEST(XmlDocument, MalformedInputRaises) { EXPECT_THROW(Document::parse("<a><b></a>"), XmlError); }

// XML 1.0 well-formedness beyond matching tags.
TEST(XmlDocument, TextThatIsNotWellFormedIsRefused)
{
    // Each row breaks one rule, and its description is printed when the parser takes the text.
    // Among the references, 65534 is U+FFFE, D800 is the first surrogate, and 110000 is one past
    // the last code point, 10FFFF: none of them becomes legal by being written as a number.
    const struct {
        const char *what;
        QByteArray text;
    } bad[] = {
        {"text before the root", "texto<a/>"},
        {"text after the root", "<a/>fim"},
        {"two roots", "<a/><b/>"},
        {"no root", "<?xml version=\"1.0\"?><!-- só comentário -->"},
        {"empty", ""},
        {"attribute twice", "<a x=\"1\" x=\"2\"/>"},
        {"attribute twice deep inside", "<a><b><c y=\"1\" z=\"2\" y=\"3\"/></b></a>"},
        {"undefined entity in text", "<a>&nbsp;</a>"},
        {"undefined entity in an attribute", "<a x=\"&foo;\"/>"},
        {"bare ampersand", "<a>A & B</a>"},
        {"reference to U+0001", "<a>&#1;</a>"},
        {"hex reference to U+0001", "<a x=\"&#x01;\"/>"},
        {"reference to a surrogate", "<a>&#xD800;</a>"},
        {"reference to U+FFFE", "<a>&#65534;</a>"},
        {"reference beyond Unicode", "<a>&#x110000;</a>"},
        {"raw U+0001", QByteArray("<a>x\x01y</a>")},
        {"raw U+0001 in a comment", QByteArray("<!-- \x01 --><a/>")},
        {"bytes that are not UTF-8", QByteArray("<a>S\xe3o</a>")},
        // A fuzzer found this one taken: a processing instruction whose name
        // is not UTF-8, before a comment that is not either.
        {"instruction named with bytes that are not UTF-8",
         QByteArray("<?xmle\x8a\xddrsion=\"1.0\"?>\n<!-- Ge\xff\xff --><a/>")},
    };
    for (const auto &c : bad)
        EXPECT_THROW(Document::parse(c.text), XmlError) << c.what;

    // The counterpart to the table: the five predefined entities and both number forms are taken,
    // 231 and hex E7 being the same letter ç.
    const Document ok =
        Document::parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n"
                        "<a x=\"&amp;&lt;&gt;&quot;&apos;&#231;&#xE7;\">t\xc3\xa7<![CDATA[&foo; <b>]]></a>\n");
    EXPECT_EQ(ok.documentElement().attribute(QStringLiteral("x")), QStringLiteral("&<>\"'çç"));
    // The CDATA section parses without its &foo; and <b> being read as markup, but text() returns
    // only the plain text before it.
    EXPECT_EQ(ok.documentElement().text(), QStringLiteral("tç"));
}

TEST(XmlDocument, WrittenTextNeverCarriesForbiddenCharacters)
{
    Document d;
    d.addComment(QStringLiteral("a") + QChar(0x01) + QStringLiteral("b"));
    Element root = d.createRoot(QStringLiteral("aux:R") + QChar(0x02), kAux);
    Element e = root.addChild(QStringLiteral("Item"));
    // U+D800 is half of a surrogate pair and stands here without its other half, so it has no
    // UTF-8 form.
    e.setText(QStringLiteral("x") + QChar(0x01) + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral("y"));
    e.setAttribute(QStringLiteral("obs"), QStringLiteral("p") + QChar(0x1F) + QStringLiteral("q"));
    const QByteArray written = d.toByteArray();
    // Escaping the forbidden characters as numeric references would not do, since the parser
    // refuses those as well; they must be gone entirely.
    EXPECT_FALSE(written.contains("&#")) << written.toStdString();
    EXPECT_FALSE(written.contains('\x01'));
    const Document back = Document::parse(written);
    EXPECT_EQ(back.documentElement().child(QStringLiteral("Item")).text(), QStringLiteral("xy"));
    EXPECT_EQ(back.documentElement().child(QStringLiteral("Item")).attribute(QStringLiteral("obs")),
              QStringLiteral("pq"));
}

// No document of the program nests more than a few levels: one nested deeper
// than the readers' limit is refused, whatever its size, and one at the limit
// reads and is written back whole.
TEST(XmlDocument, NestingBeyondTheLimitIsRefused)
{
    const int limit = orb::xml::kMaxDepth;
    // Puts inner inside the deepest element, so nested(limit, ...) adds content at the last
    // allowed level without adding a level.
    auto nested = [](int levels, const QByteArray &inner = {}) {
        return QByteArray("<a>").repeated(levels) + inner + QByteArray("</a>").repeated(levels);
    };
    // In the last row r is level 1, the first branch goes down to level 4 and back, and the second
    // reaches limit + 1. The depth must therefore be followed through every branch, not just the
    // first.
    const struct {
        const char *what;
        QByteArray text;
    } deep[] = {
        {"one level beyond", nested(limit + 1)},
        {"20,000 levels", nested(20000)},
        {"beyond in the last branch", "<r>" + nested(3) + nested(limit) + "</r>"},
    };
    for (const auto &c : deep) {
        try {
            Document::parse(c.text);
            ADD_FAILURE() << c.what << ": taken";
        } catch (const XmlError &e) {
            // The message gives the limit as the number 64, while the inputs are sized from
            // kMaxDepth; the two have to agree.
            EXPECT_STREQ(e.what(), "XML inválido: elementos aninhados em mais de 64 níveis") << c.what;
        }
    }
    // Text, comments and attributes are no levels.
    const Document atLimit = Document::parse(nested(limit, "<!-- c -->texto"));
    const QByteArray written = atLimit.toByteArray();
    // Counts the tags instead of comparing bytes, as the writer may lay the elements out in its
    // own way.
    EXPECT_EQ(written.count("<a>"), limit);
    EXPECT_TRUE(written.contains("texto"));
    EXPECT_NO_THROW(Document::parse(written));
}
