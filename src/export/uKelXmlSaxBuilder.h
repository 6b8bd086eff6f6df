#pragma once
// Forward-only XML writer for the entries file, too large for a tree: open an
// element, add attributes, write text, close it; at the end flushToFile puts
// the whole text in the file. The text goes through a bounded buffer into a
// hidden file beside the target, renamed over it at the flush, so memory
// stays small and the target appears only then, whole.

#include "platform/xml/XmlText.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orb::exporta {

class XmlSaxBuilderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IKelXmlSaxBuilder {
public:
    virtual ~IKelXmlSaxBuilder() = default;
    virtual IKelXmlSaxBuilder &xmlHeader(const QString &encoding) = 0;
    virtual IKelXmlSaxBuilder &indentOn() = 0;
    virtual IKelXmlSaxBuilder &tagComment(QStringView text) = 0;
    virtual IKelXmlSaxBuilder &beginTag(QStringView name) = 0;
    virtual IKelXmlSaxBuilder &tagAttribute(QStringView name, QStringView value) = 0;
    virtual IKelXmlSaxBuilder &tagText(QStringView text) = 0;
    virtual IKelXmlSaxBuilder &endTag(QStringView name) = 0;
    virtual void flushToFile() = 0;
};

using IKelXmlSaxBuilderPtr = std::shared_ptr<IKelXmlSaxBuilder>;

// One open element: where its name lies in the writer's name store, and
// whether it has content yet.
struct TKelXmlSaxBuilderTagStackItem {
    std::size_t nameOffset = 0;
    std::size_t nameSize = 0;
    bool comConteudo = false;   // a child element or text was written
    bool tagValue = false;      // text was written
};

class TKelXmlSaxBuilder final : public IKelXmlSaxBuilder {
public:
    explicit TKelXmlSaxBuilder(const QString &fileName);
    static IKelXmlSaxBuilderPtr Create(const QString &fileName);
    ~TKelXmlSaxBuilder() override;
    TKelXmlSaxBuilder(const TKelXmlSaxBuilder &) = delete;
    TKelXmlSaxBuilder &operator=(const TKelXmlSaxBuilder &) = delete;

    // Only UTF-8 is written; another encoding is refused, and so is a
    // declaration after any content (a second one included).
    IKelXmlSaxBuilder &xmlHeader(const QString &encoding) override;
    IKelXmlSaxBuilder &indentOn() override;
    IKelXmlSaxBuilder &tagComment(QStringView text) override;
    IKelXmlSaxBuilder &beginTag(QStringView name) override;
    // Only right after beginTag; the value is escaped.
    IKelXmlSaxBuilder &tagAttribute(QStringView name, QStringView value) override;
    // Every "&" is left out, "<" and ">" are escaped.
    IKelXmlSaxBuilder &tagText(QStringView text) override;
    // Closes the innermost element under its own name; the argument is not used.
    IKelXmlSaxBuilder &endTag(QStringView name) override;
    // Byte order mark and the whole text, replacing the file; on a file error
    // the exception leaves the text as it was, so the flush can be retried.
    void flushToFile() override;

    const QString &fileName() const { return FFilename; }
    std::size_t openTags() const { return FTagStack.size(); }

private:
    void closePendingTag();
    // Room for n more bytes at the end of the buffer.
    char *room(std::size_t n)
    {
        return m_len + n <= m_cap ? m_buf.get() + m_len : makeRoom(n);
    }
    char *makeRoom(std::size_t n);
    void commit(char *end) { m_len = static_cast<std::size_t>(end - m_buf.get()); }
    void appendRaw(const char *s, std::size_t n)
    {
        char *p = room(n);
        std::memcpy(p, s, n);
        commit(p + n);
    }
    void appendText(QStringView text, orb::xml::Escape how);
    void appendIndent();

    bool spill();                           // buffer -> scratch file; false when it cannot
    bool ensureScratch();
    void writeScratch(const char *data, std::size_t n);
    void discardScratch();

    QString FFilename;
    QString FEncoding;
    std::vector<TKelXmlSaxBuilderTagStackItem> FTagStack;
    std::string m_names;                    // names of the open elements, end to end
    bool m_indent = false;
    int m_indentLevel = 0;
    bool m_openPending = false;             // the innermost opening tag still lacks its ">"

    std::unique_ptr<char[]> m_buf;
    std::size_t m_len = 0;
    std::size_t m_cap = 0;

    // The scratch file holds the first m_fileBytes bytes of the output.
    int m_fd = -1;
    QByteArray m_scratchPath;               // empty once renamed to the target
    std::uint64_t m_fileBytes = 0;
    bool m_published = false;               // the scratch file is the target now
    bool m_trailingGt = false;              // the flush wrote a pending ">" the text does not hold yet
};

} // namespace orb::exporta
