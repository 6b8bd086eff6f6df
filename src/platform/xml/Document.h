#pragma once
// A small document object model over pugixml for the files built as trees.
// Names are qualified ("aux:Orcamento"); the namespaces are declared on the
// root. An element added without a prefix takes its parent's prefix, one
// added with a prefix keeps it; a child looked up by name matches with or
// without its prefix. Output is UTF-8, two spaces per level, one element a
// line.

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>

namespace orb::xml {

class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Element {
public:
    Element() = default;

    bool isNull() const { return !m_node; }
    explicit operator bool() const { return bool(m_node); }

    QString name() const;      // as written: "aux:Orcamento"
    QString prefix() const;    // "aux", or empty
    QString localName() const; // "Orcamento"
    // The namespace the element's prefix (or the default one) is bound to.
    QString namespaceUri() const;

    // Adds a last child. An unprefixed name takes this element's prefix; a
    // prefix must be declared here or above (XmlError otherwise).
    Element addChild(const QString &name);
    // xmlns:prefix="uri" (xmlns="uri" for an empty prefix), after the
    // attributes already there.
    void declareNamespace(const QString &prefix, const QString &uri);

    void setAttribute(const QString &name, const QString &value);
    QString attribute(const QString &name) const; // empty when absent
    bool hasAttribute(const QString &name) const;

    // The element's content becomes this text alone.
    void setText(const QString &text);
    // Numbers: an integer as its digits, a real in its shortest form with
    // a point, whatever the machine's locale.
    void setText(std::int64_t value);
    void setText(int value) { setText(static_cast<std::int64_t>(value)); }
    void setText(double value);
    QString text() const;

    // First child element whose name, or name without prefix, is name.
    Element child(const QString &name) const;
    QList<Element> children() const;
    // The text of child(name), empty when there is none.
    QString childValue(const QString &name) const;
    // Sets the text of child(name), adding the child when there is none.
    Element setChildValue(const QString &name, const QString &text);

    bool operator==(const Element &o) const { return m_node == o.m_node; }

private:
    friend class Document;
    explicit Element(pugi::xml_node n) : m_node(n) {}
    pugi::xml_node m_node;
};

class Document {
public:
    Document();
    ~Document();
    Document(Document &&) noexcept;
    Document &operator=(Document &&) noexcept;

    // <?xml version="..." encoding="..."?>, always the document's first
    // node. The file is UTF-8, so only that encoding may be named.
    void setDeclaration(const QString &version, const QString &encoding);
    // A comment after the ones already there, before the root.
    void addComment(const QString &text);
    // The document element; qualifiedName's prefix is declared with uri.
    Element createRoot(const QString &qualifiedName, const QString &namespaceUri);
    Element documentElement() const;
    // Among the document's own children, by name with or without prefix.
    Element child(const QString &name) const;

    QByteArray toByteArray() const;
    // The file appears whole or not at all; XmlError when it cannot be written.
    // A save given up through cancela (set from another thread) writes no
    // more, leaves no file and returns.
    void save(const QString &path, const std::atomic<bool> *cancela = nullptr) const;

    static Document parse(const QByteArray &data);
    static Document load(const QString &path);

private:
    std::unique_ptr<pugi::xml_document> m_doc;
};

} // namespace orb::xml
