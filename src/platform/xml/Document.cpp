/*
 * Builds, reads and writes XML trees held by pugixml. A Document owns the tree and an Element is a
 * light handle into it, so elements must not be used after their document is destroyed or their
 * node removed. Text is converted to UTF-8 on the way in and back to QString on the way out, and
 * lookups share one rule for prefixes. Reading parses the data twice, once for the tree that is
 * kept and once for checks pugixml does not make; both ways of writing use the same format
 * settings.
 */
#include "platform/xml/Document.h"

#include "platform/base/ErroArquivo.h"
#include "platform/base/GravadorArquivo.h"

#include "platform/xml/WellFormed.h"
#include "platform/xml/XmlText.h"

#include <QFileInfo>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

namespace orb::xml {

namespace {

QString fromUtf8(const char *s) { return QString::fromUtf8(s); }

// "aux:Orcamento" -> "Orcamento"; a name without prefix is itself.
const char *localPart(const char *qname)
{
    // The result points into qname, so it lives no longer than the argument.
    const char *colon = std::strchr(qname, ':');
    return colon ? colon + 1 : qname;
}

bool nameMatches(const char *nodeName, const std::string &wanted)
{
    // "Orcamento" finds both "Orcamento" and "aux:Orcamento", while a wanted name with a prefix
    // matches only that same prefix.
    return wanted == nodeName || wanted == localPart(nodeName);
}

pugi::xml_node findChild(pugi::xml_node parent, const QString &name)
{
    // Converted once, not for each child. Text and comments are passed over, the first match in
    // document order wins, and a null parent simply has no children and gives a null node.
    const std::string wanted = toUtf8(name);
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && nameMatches(n.name(), wanted))
            return n;
    return {};
}

std::string nsAttributeName(const std::string &prefix)
{
    // "aux" gives "xmlns:aux"; the empty prefix stands for the default namespace.
    return prefix.empty() ? std::string("xmlns") : "xmlns:" + prefix;
}

// The element, or nearest ancestor, that declares the prefix.
pugi::xml_attribute findDeclaration(pugi::xml_node n, const std::string &prefix)
{
    const std::string attr = nsAttributeName(prefix);
    // Climbing from the element itself makes the innermost declaration win, as XML scoping asks.
    // The type test stops the climb at the document node.
    for (; n && n.type() == pugi::node_element; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(attr.c_str()))
            return a;
    return {};
}

std::string prefixOf(const char *qname)
{
    const char *colon = std::strchr(qname, ':');
    return colon ? std::string(qname, colon) : std::string();
}

// pugixml's writer cannot fail: the first failure is kept and rethrown.
struct SaveFileWriter : pugi::xml_writer {
    SaveFileWriter(orb::GravadorArquivo &f, const std::atomic<bool> *c) : file(f), cancela(c) {}
    // Relaxed order is enough: the flag carries no other data between the threads.
    bool canceled() const { return cancela && cancela->load(std::memory_order_relaxed); }
    void write(const void *data, size_t size) override
    {
        // pugixml goes on through the whole tree whatever happens here, so after a failure or a
        // cancel its remaining pieces are just dropped.
        if (failure || canceled())
            return;
        try {
            file.escreve(static_cast<const char *>(data), static_cast<qint64>(size));
        } catch (const orb::FileWriteError &e) {
            // A copy, since the caught exception ends with this block; save throws it once pugixml
            // has returned.
            failure = std::make_unique<orb::FileWriteError>(e);
        }
    }
    // Borrowed, so the file must outlive this writer; save declares the file first.
    orb::GravadorArquivo &file;
    // Null when the save can't be given up.
    const std::atomic<bool> *cancela;
    std::unique_ptr<orb::FileWriteError> failure;
};

struct ByteArrayWriter : pugi::xml_writer {
    void write(const void *data, size_t size) override
    {
        // pugixml delivers its output in pieces, hence the append.
        bytes.append(static_cast<const char *>(data), static_cast<qsizetype>(size));
    }
    QByteArray bytes;
};

// The second flag only stops pugixml from adding a declaration of its own; one put in the tree by
// setDeclaration or read from a file is still written.
constexpr unsigned kSaveFlags = pugi::format_indent | pugi::format_no_declaration;
constexpr const char *kIndent = "  ";

} // namespace

// ---- Element ----------------------------------------------------------------

QString Element::name() const { return fromUtf8(m_node.name()); }

QString Element::prefix() const { return QString::fromStdString(prefixOf(m_node.name())); }

QString Element::localName() const { return fromUtf8(localPart(m_node.name())); }

QString Element::namespaceUri() const
{
    // An element without prefix searches for a plain xmlns. When nothing declares the prefix the
    // result is a null string.
    const pugi::xml_attribute a = findDeclaration(m_node, prefixOf(m_node.name()));
    return a ? fromUtf8(a.value()) : QString();
}

Element Element::addChild(const QString &name)
{
    // pugixml would quietly return another null node here and the content would be lost without a
    // sign.
    if (!m_node)
        throw XmlError("Elemento nulo não pode receber filhos");
    const std::string given = toUtf8(name);
    std::string qname;
    if (given.find(':') != std::string::npos) {
        // The search starts at this element, so the namespace must be declared before the child is
        // added; it can't be declared on the new child afterwards.
        if (!findDeclaration(m_node, prefixOf(given.c_str())))
            throw XmlError("Prefixo de namespace não declarado: " + given);
        qname = given;
    } else {
        // Under "aux:Lote" the name "Item" becomes "aux:Item"; under an element without prefix it
        // stays "Item".
        const std::string p = prefixOf(m_node.name());
        qname = p.empty() ? given : p + ':' + given;
    }
    return Element(m_node.append_child(qname.c_str()));
}

void Element::declareNamespace(const QString &prefix, const QString &uri)
{
    setAttribute(QString::fromStdString(nsAttributeName(toUtf8(prefix))), uri);
}

void Element::setAttribute(const QString &name, const QString &value)
{
    const std::string n = toUtf8(name);
    // An existing attribute is changed in place and keeps its position, so setting a name again
    // does not write it twice.
    pugi::xml_attribute a = m_node.attribute(n.c_str());
    if (!a)
        a = m_node.append_attribute(n.c_str());
    a.set_value(toUtf8(value).c_str());
}

QString Element::attribute(const QString &name) const
{
    // An attribute that is absent and one that is empty look the same here; hasAttribute tells
    // them apart.
    return fromUtf8(m_node.attribute(toUtf8(name).c_str()).value());
}

bool Element::hasAttribute(const QString &name) const { return bool(m_node.attribute(toUtf8(name).c_str())); }

void Element::setText(const QString &text)
{
    // Child elements go too, not just old text, and handles to them become invalid.
    while (pugi::xml_node c = m_node.first_child())
        m_node.remove_child(c);
    // The text is stored as given; pugixml escapes "<" and "&" when it writes the tree.
    m_node.append_child(pugi::node_pcdata).set_value(toUtf8(text).c_str());
}

void Element::setText(std::int64_t value) { setText(QString::number(value)); }

void Element::setText(double value)
{
    // NaN and infinity would otherwise be written as words such as "nan" and "inf".
    if (!std::isfinite(value))
        throw XmlError("Valor numérico inválido para o XML");
    // The shortest form of a double takes at most 24 characters, so to_chars can't run out of room
    // and its error code is not looked at. 0.1 gives "0.1" and 1e23 gives "1e+23".
    char buf[64];
    // Shortest text that reads back as the same double, always with '.'.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    setText(QString::fromLatin1(buf, r.ptr - buf));
}

// Only the first text or CDATA child is returned: for "a<!--x-->b" that is "a", as comments are
// kept as nodes.
QString Element::text() const { return fromUtf8(m_node.child_value()); }

Element Element::child(const QString &name) const { return Element(findChild(m_node, name)); }

QList<Element> Element::children() const
{
    QList<Element> out;
    for (pugi::xml_node n = m_node.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            out.append(Element(n));
    return out;
}

QString Element::childValue(const QString &name) const
{
    const pugi::xml_node c = findChild(m_node, name);
    return c ? fromUtf8(c.child_value()) : QString();
}

Element Element::setChildValue(const QString &name, const QString &text)
{
    // An existing child is found with or without its prefix and loses all it held, nested elements
    // included. A new one follows the prefix rules of addChild.
    Element c = child(name);
    if (!c)
        c = addChild(name);
    c.setText(text);
    return c;
}

// ---- Document ---------------------------------------------------------------

Document::Document() : m_doc(std::make_unique<pugi::xml_document>()) {}
Document::~Document() = default;
// The tree itself stays where it is on the heap, so elements taken before a move remain valid. The
// document moved from has no tree and may only be destroyed or assigned to.
Document::Document(Document &&) noexcept = default;
Document &Document::operator=(Document &&) noexcept = default;

void Document::setDeclaration(const QString &version, const QString &encoding)
{
    if (encoding.compare(u"utf-8", Qt::CaseInsensitive) != 0)
        throw XmlError("Só a codificação UTF-8 é gravada: " + encoding.toStdString());
    // A declaration already there is reused, so a second call replaces it; a new one is prepended,
    // since XML allows nothing before it.
    pugi::xml_node decl = m_doc->first_child();
    if (!decl || decl.type() != pugi::node_declaration)
        decl = m_doc->prepend_child(pugi::node_declaration);
    // Starting from no attributes keeps version ahead of encoding, the order XML requires.
    decl.remove_attributes();
    decl.append_attribute("version").set_value(toUtf8(version).c_str());
    decl.append_attribute("encoding").set_value(toUtf8(encoding).c_str());
}

void Document::addComment(const QString &text)
{
    // Inserting right before the root puts each comment after the earlier ones. Without a root the
    // comment is appended, and createRoot later appends the root behind it.
    pugi::xml_node c = documentElement().m_node
                           ? m_doc->insert_child_before(pugi::node_comment, documentElement().m_node)
                           : m_doc->append_child(pugi::node_comment);
    c.set_value(toUtf8(text).c_str());
}

Element Document::createRoot(const QString &qualifiedName, const QString &namespaceUri)
{
    if (documentElement())
        throw XmlError("O documento já tem elemento raiz");
    const std::string qname = toUtf8(qualifiedName);
    Element root(m_doc->append_child(qname.c_str()));
    // With "aux:Orcamento" this writes xmlns:aux on the root, which lets addChild accept the
    // prefix anywhere below it.
    root.declareNamespace(QString::fromStdString(prefixOf(qname.c_str())), namespaceUri);
    return root;
}

Element Document::documentElement() const { return Element(m_doc->document_element()); }

Element Document::child(const QString &name) const { return Element(findChild(*m_doc, name)); }

QByteArray Document::toByteArray() const
{
    ByteArrayWriter w;
    m_doc->save(w, kIndent, kSaveFlags, pugi::encoding_utf8);
    return w.bytes;
}

void Document::save(const QString &path, const std::atomic<bool> *cancela) const
{
    orb::GravadorArquivo file(path);
    SaveFileWriter w(file, cancela);
    m_doc->save(w, kIndent, kSaveFlags, pugi::encoding_utf8);
    // Tested before the failure, so a cancelled save returns quietly even if a write failed too.
    // The flag is read afresh: a cancel that comes after the last write still counts.
    if (w.canceled())
        return; // the hidden file goes with the writer
    if (w.failure)
        throw orb::FileWriteError(*w.failure);
    // Reached only when every piece was written; an early return or a throw skips it.
    file.conclui();
}

namespace {

[[noreturn]] void notWellFormed(const std::string &why) { throw XmlError("XML inválido: " + why); }

// What pugixml takes but XML 1.0 refuses, looked at in a tree read without
// decoding references and as a fragment, so that text beside the root stays.
void checkWellFormed(const QByteArray &data)
{
    pugi::xml_document raw;
    // With references left undecoded, badReference can see them as written. Processing
    // instructions, comments and the document type are kept so that their characters are checked
    // too. Text of white space alone makes no node, so line breaks around the root are not taken
    // for stray text.
    const unsigned flags = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_declaration | pugi::parse_comments
                           | pugi::parse_pi | pugi::parse_doctype | pugi::parse_fragment;
    const pugi::xml_parse_result r = raw.load_buffer(data.constData(), static_cast<size_t>(data.size()), flags);
    if (!r)
        notWellFormed(std::string(r.description()) + " na posição " + std::to_string(r.offset));
    int roots = 0;
    for (pugi::xml_node n = raw.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element)
            ++roots;
        else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            notWellFormed("texto fora do elemento raiz");
    }
    if (roots != 1)
        notWellFormed(roots == 0 ? "sem elemento raiz" : "mais de um elemento raiz");
    if (const auto dup = duplicateAttribute(raw))
        notWellFormed("atributo " + dup->attribute + " repetido no elemento " + dup->element);
    std::string why;
    auto check = [&why](const char *text, bool references) {
        // forEachNode can't be stopped, so after the first problem the other calls return at once
        // and that first reason is the one reported.
        if (!why.empty())
            return;
        if (!allowedText(text))
            why = "caractere proibido ou codificação inválida";
        else if (references)
            why = badReference(text);
    };
    forEachNode(raw, [&](pugi::xml_node n) {
        check(n.name(), false);
        // Only plain text holds references; in CDATA, comments and processing instructions "&" is
        // an ordinary character.
        check(n.value(), n.type() == pugi::node_pcdata);
        for (pugi::xml_attribute a : n.attributes()) {
            check(a.name(), false);
            check(a.value(), true);
        }
    });
    if (!why.empty())
        notWellFormed(why);
}

} // namespace

Document Document::parse(const QByteArray &data)
{
    Document d;
    // load_buffer copies the data, so the tree doesn't depend on the caller's array. Declaration
    // and comments are kept and survive a save; processing instructions and the document type are
    // not.
    const pugi::xml_parse_result r =
        d.m_doc->load_buffer(data.constData(), static_cast<size_t>(data.size()),
                             pugi::parse_default | pugi::parse_declaration | pugi::parse_comments);
    if (!r) {
        std::ostringstream msg;
        msg << "XML inválido na posição " << r.offset << ": " << r.description();
        throw XmlError(msg.str());
    }
    // Judged on the tree just built, so a document nested too deeply is refused before it is read
    // a second time.
    if (deeperThan(*d.m_doc, kMaxDepth))
        notWellFormed("elementos aninhados em mais de " + std::to_string(kMaxDepth) + " níveis");
    checkWellFormed(data);
    return d;
}

Document Document::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw XmlError(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, f.errorString()).toStdString());
    // The whole file is read into memory. An empty one opens well but fails in parse, having no
    // root element.
    return parse(f.readAll());
}

} // namespace orb::xml
