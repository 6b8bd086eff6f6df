#pragma once
// Settings files in the family's INI form, read and written the way the
// family's Windows programs do: section and key names without regard to
// case, values as text (blanks around them and one pair of enclosing quotes
// dropped), CR LF lines, Windows-1252 text unless the file is UTF-8 or
// UTF-16 with its byte-order mark (the encoding a file was first read in
// stays for every later read and write of this object). A write
// rereads the file, changes one line and saves it at once, keeping every
// other line, comment and section as it was.

#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
    // The file need not exist; its name matches an existing file whatever
    // the case of its letters.
    explicit IniFile(const QString &fileName);

    QString fileName() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // The default when the key is absent or its text is not a whole number.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // its keys, in file order
    QStringList readSections() const;

    // A file in an encoding this reader does not know (UTF-16 without its
    // mark, UTF-32): it reads as empty, and a write refuses to replace it.
    bool encodingUnreadable() const { return m_unreadable; }

    // Raise std::runtime_error when the file cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // The existing file whose name equals the path's without regard to case,
    // or the path itself.
    static QString resolveCase(const QString &path);

private:
    enum class Encoding { Ansi, Utf8, Utf8Bom, Utf16Le, Utf16Be };
    struct Line {
        QString text;
        enum Kind { Other, Section, Key } kind = Other;
        QString name;  // section or key name, trimmed
        QString value; // key value as read
    };

    void load();
    void save();
    // Index of the section's header line, or -1.
    int findSection(const QString &section) const;
    // End (exclusive) of the section's lines starting at its header.
    int sectionEnd(int header) const;
    int findKey(int header, const QString &key) const;
    static Line parse(const QString &text);

    QString m_path;
    Encoding m_encoding = Encoding::Ansi;
    // Whether the file showed its encoding (a byte beyond ASCII, or the mark).
    bool m_encodingKnown = false;
    bool m_unreadable = false;
    std::vector<Line> m_lines;
};
