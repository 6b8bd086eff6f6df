#pragma once
// Forward-only XML writer for the entries file, too large for a tree: open an
// element, add attributes, write text, close it; at the end flushToFile puts
// the whole text in the file. The text goes through a bounded buffer into a
// hidden file beside the target, renamed over it at the flush, so memory
// stays small and the target appears only then, whole.
//
// The caller's thread encodes the text into blocks; once a block is full, a
// second thread writes it to the hidden file while the caller goes on (at
// most a few blocks wait, so memory stays bounded). A write that fails there
// is the caller's: the next element or the flush throws its FileWriteError,
// and every call after it does the same.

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
    bool comConteudo = false; // a child element or text was written
    bool tagValue = false;    // text was written
};

class TKelXmlSaxBuilder final : public IKelXmlSaxBuilder {
public:
    // The size of a block handed to the writing thread, and how many of them
    // may wait to be written.
    static constexpr std::size_t kTamanhoBloco = std::size_t(1) << 18;
    static constexpr int kBlocosNaFila = 8;

    // tamanhoBloco 0: kTamanhoBloco (or the tests' size).
    explicit TKelXmlSaxBuilder(const QString &fileName, std::size_t tamanhoBloco = 0);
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
    struct Fila;

    void closePendingTag();
    // Room for n more bytes at the end of the buffer.
    char *room(std::size_t n) { return m_len + n <= m_cap ? m_buf.get() + m_len : makeRoom(n); }
    // Hands the full block to the writing thread and takes an empty one.
    char *makeRoom(std::size_t n);
    void entrega();
    // A write of the writing thread failed: its error, thrown here.
    void verificaFila() const;
    [[noreturn]] void lancaFalha(int err) const;
    void commit(char *end) { m_len = static_cast<std::size_t>(end - m_buf.get()); }
    void appendRaw(const char *s, std::size_t n)
    {
        char *p = room(n);
        std::memcpy(p, s, n);
        commit(p + n);
    }
    void appendText(QStringView text, orb::xml::Escape how);
    void appendIndent();

    // Bytes -> scratch file (on the writing thread once it runs); false
    // with errno when they cannot all go (feitos: how many went).
    bool grava(const char *data, std::size_t n, std::size_t *feitos = nullptr);
    bool ensureScratch();
    void writeScratch(const char *data, std::size_t n);
    void discardScratch();

    QString FFilename;
    QString FEncoding;
    std::vector<TKelXmlSaxBuilderTagStackItem> FTagStack;
    std::string m_names; // names of the open elements, end to end
    bool m_indent = false;
    int m_indentLevel = 0;
    bool m_openPending = false; // the innermost opening tag still lacks its ">"

    std::unique_ptr<char[]> m_buf;
    std::size_t m_len = 0;
    std::size_t m_cap = 0;
    std::size_t m_tamanhoBloco;
    std::uint64_t m_entregues = 0; // bytes handed on (written or waiting)
    std::unique_ptr<Fila> m_fila;  // the writing thread, from the first full block

    // The scratch file holds the first m_fileBytes bytes of the output. The
    // writing thread alone touches it and the fields below while it has
    // blocks; the caller's thread only once it has waited for them.
    int m_fd = -1;
    QByteArray m_scratchPath; // empty once renamed to the target
    std::uint64_t m_fileBytes = 0;
    bool m_published = false;  // the scratch file is the target now
    bool m_trailingGt = false; // the flush wrote a pending ">" the text does not hold yet
};

} // namespace orb::exporta
