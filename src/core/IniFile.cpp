/*
 * Keeps a settings file in memory as a list of lines, where each line holds its raw text plus the
 * section, key and value parsed from it. Loading detects the encoding, splits the text into lines
 * and parses them; lookups then scan that list, and saving writes the raw texts back. Reads answer
 * from the list as last loaded, while each change loads the file again, alters the list and saves
 * it before returning. The encoding found by one load is carried into the next load and into the
 * save, so the order load, edit, save matters.
 */
#include "core/IniFile.h"
#include "platform/base/GravadorArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <stdexcept>

namespace {

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Drops one pair of equal quotes, so "a" in double quotes gives a, while a lone quote or
// mismatched ones stay. The caller trims first, so blanks inside the quotes survive.
QString unquote(const QString &v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniFile::IniFile(const QString &fileName) : m_path(resolveCase(fileName)) { load(); }

// An exact match wins at once; only otherwise is the folder searched. With several names differing
// only in case, the first in name order is taken, so the choice is repeatable.
QString IniFile::resolveCase(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QDir dir = info.dir();
    // The file name acts as a wildcard pattern here, so a name with * or [ could match other
    // files; the comparison below accepts only a name that is really equal.
    const QStringList found = dir.entryList({info.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
    // entryList's name filters are case-insensitive by default.
    for (const QString &name : found)
        if (sameName(name, info.fileName()))
            return dir.filePath(name);
    return path;
}

// Classifies one line without altering its text, which is what a save writes back. For example,
// Name = "x y" becomes a Key named Name with the value x y. Lines starting with a semicolon, blank
// lines and lines without a name before the equals sign stay Other, so lookups pass over them but
// they are still saved.
IniFile::Line IniFile::parse(const QString &text)
{
    Line line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        line.kind = Line::Section;
        // For [AB] the bracket is at 3, so two characters from position 1 are taken. Without a
        // closing bracket the length is -1, which means the rest of the line.
        line.name = t.mid(1, close < 0 ? -1 : close - 1).trimmed();
    } else if (!t.startsWith(u';')) {
        const qsizetype eq = t.indexOf(u'=');
        // Zero is refused as well as -1: a line such as =x has no key name. Only the first equals
        // sign divides, so a=b=c has the value b=c.
        if (eq > 0) {
            line.kind = Line::Key;
            line.name = t.left(eq).trimmed();
            line.value = unquote(t.mid(eq + 1).trimmed());
        }
    }
    return line;
}

namespace {

// UTF-16 text without its mark: its first characters' high bytes all NUL,
// at odd places (little-endian) or at even ones (big-endian).
bool semMarcaUtf16(const QByteArray &bytes)
{
    // Looks at an even number of bytes, at most 64; under two whole pairs there is too little to
    // judge. The bytes 5B 00 61 00 leave only the little-endian guess standing, and one pair of
    // another shape rules out both.
    const qsizetype n = std::min<qsizetype>(bytes.size() & ~qsizetype(1), 64);
    if (n < 4)
        return false;
    bool le = true, be = true;
    for (qsizetype i = 0; i < n; i += 2) {
        le = le && bytes[i] != '\0' && bytes[i + 1] == '\0';
        be = be && bytes[i] == '\0' && bytes[i + 1] != '\0';
    }
    return le || be;
}

} // namespace

// Replaces the whole list, so indexes found before a load are no longer valid after it. A file
// that cannot be opened leaves the list empty, which is how a file that does not exist yet starts.
void IniFile::load()
{
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = f.readAll();
    QString text;
    m_unreadable = false;
    // The little-endian UTF-32 mark begins with the two bytes of the UTF-16 one, so it has to be
    // ruled out before the UTF-16 test.
    const bool utf32 =
        bytes.startsWith(QByteArray("\xFF\xFE\0\0", 4)) || bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4));
    if (!utf32 && (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))) {
        m_encoding = bytes.startsWith("\xFF\xFE") ? Encoding::Utf16Le : Encoding::Utf16Be;
        m_encodingKnown = true;
        // A second mark after the first is text: dropped, the text after it
        // could start with U+0000 and the file be written back beginning as
        // the UTF-32 mark.
        QStringDecoder utf16(m_encoding == Encoding::Utf16Le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::ConvertInitialBom);
        text = utf16(bytes.mid(2));
    } else if (utf32 || semMarcaUtf16(bytes)) {
        // Read as one-byte text it would seem to lack every key.
        m_unreadable = true;
        return;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8Bom;
        m_encodingKnown = true;
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        // Without a mark, text that decodes as UTF-8 is taken as such, and other text as
        // Windows-1252. Pure ASCII fits both, so it counts as Ansi with the encoding still
        // unknown, and a later load may decide anew.
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(bytes);
        const bool validUtf8 = !utf8.hasError();
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
        // A file read before keeps its encoding: Windows-1252 text whose one
        // byte that UTF-8 lacks was written away is still Windows-1252.
        const bool keep =
            m_encodingKnown && (m_encoding == Encoding::Ansi || (m_encoding == Encoding::Utf8 && validUtf8));
        if (!keep) {
            m_encodingKnown = !ascii;
            m_encoding = !ascii && validUtf8 ? Encoding::Utf8 : Encoding::Ansi;
        }
        if (m_encoding == Encoding::Ansi && !ascii) {
            QStringDecoder ansi("windows-1252");
            text = ansi(bytes);
        }
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Text ending in a line break splits into one extra empty row, which is dropped so that
    // repeated saves don't add blank lines. An empty file ends up with no lines.
    QStringList rows = text.split(u'\n');
    if (!rows.isEmpty() && rows.back().isEmpty())
        rows.removeLast();
    for (const QString &r : rows)
        m_lines.push_back(parse(r));
}

namespace {

// Why a settings file cannot be written, in Portuguese, with its absolute path.
QString motivoGravacao(const QString &caminho, const QString &doDisco)
{
    // The checks run from the most specific cause to the least: missing folder, then permission,
    // then the reason the writer gave.
    const QFileInfo arquivo(caminho);
    const QFileInfo pasta(arquivo.absolutePath());
    QString motivo;
    if (!pasta.isDir())
        motivo = QStringLiteral("a pasta %1 não existe").arg(QDir::toNativeSeparators(pasta.absoluteFilePath()));
    else if (!pasta.isWritable() || (arquivo.exists() && !arquivo.isWritable()))
        motivo = QStringLiteral("sem permissão de gravação");
    else
        motivo = doDisco;
    // Both values go in through one call, so a %2 inside the path is not taken for the place of
    // the reason.
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
        .arg(QDir::toNativeSeparators(arquivo.absoluteFilePath()), motivo);
}

} // namespace

// Writes every line's raw text with CR LF, including the last one and lines that were read with a
// bare LF.
void IniFile::save()
{
    // Written over, the settings the reader could not see would be lost.
    if (m_unreadable)
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: a codificação do arquivo não "
                                                "pôde ser lida; ele não foi alterado.")
                                     .arg(QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()))
                                     .toStdString());
    QString text;
    for (const auto &l : m_lines)
        text += l.text + QStringLiteral("\r\n");
    QByteArray bytes;
    // Works on a copy, so m_encoding changes only after the write succeeds; a failed write leaves
    // the object's encoding as it was.
    Encoding enc = m_encoding;
    if (enc == Encoding::Ansi) {
        QStringEncoder ansi("windows-1252");
        bytes = ansi(text);
        if (ansi.hasError()) // a character Windows-1252 lacks: keep it, in UTF-8
            enc = Encoding::Utf8Bom;
    }
    if (enc == Encoding::Utf16Le || enc == Encoding::Utf16Be) {
        QStringEncoder utf16(enc == Encoding::Utf16Le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        // The encoder adds no mark by default, so it is put in front by hand; the next load needs
        // it to recognise the file.
        bytes = QByteArray(enc == Encoding::Utf16Le ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(utf16(text));
    } else if (enc != Encoding::Ansi) {
        bytes = (enc == Encoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    }
    try {
        orb::GravadorArquivo::Grava(m_path, bytes);
    } catch (const orb::FileWriteError &e) {
        throw std::runtime_error(motivoGravacao(m_path, e.motivo()).toStdString());
    }
    m_encoding = enc;
    if (enc == Encoding::Utf8Bom || std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; }))
        m_encodingKnown = true;
}

// The first header with the name wins; a later section of the same name is not reached by lookups.
int IniFile::findSection(const QString &section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, section))
            return int(i);
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < int(m_lines.size()) && m_lines[i].kind != Line::Section)
        ++i;
    return i;
}

// Accepts the -1 of a missing section, which lets callers pass the result of findSection straight
// in.
int IniFile::findKey(int header, const QString &key) const
{
    if (header < 0)
        return -1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key && sameName(m_lines[i].name, key))
            return i;
    return -1;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = findKey(findSection(section), key);
    return i < 0 ? defaultValue : m_lines[i].value;
}

// A missing key reads as empty text, which fails to convert just as abc or a number too large for
// int does, so all of them give the default.
int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : defaultValue;
}

bool IniFile::sectionExists(const QString &section) const { return findSection(section) >= 0; }

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findKey(findSection(section), key) >= 0;
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList keys;
    const int header = findSection(section);
    if (header < 0)
        return keys;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key)
            keys << m_lines[i].name;
    return keys;
}

QStringList IniFile::readSections() const
{
    QStringList names;
    for (const auto &l : m_lines)
        if (l.kind == Line::Section)
            names << l.name;
    return names;
}

// Changes an existing key in place, or adds the key, and the section too if it is missing.
void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    load(); // another program may have written since we read
    int header = findSection(section);
    if (header < 0) {
        // Puts a blank line before a new section unless the file is empty or already ends with
        // one.
        if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty())
            m_lines.push_back(parse(QString()));
        m_lines.push_back(parse(QLatin1Char('[') + section + QLatin1Char(']')));
        header = int(m_lines.size()) - 1;
    }
    const int i = findKey(header, key);
    if (i >= 0) {
        // Keeps the key's spelling from the file rather than the caller's. Blanks around the
        // equals sign and old quotes are not kept.
        m_lines[i] = parse(m_lines[i].name + QLatin1Char('=') + value);
    } else {
        // After the section's last non-blank line.
        int at = sectionEnd(header);
        // With the header at 0, keys at 1 and 2, a blank at 3 and the next header at 4, this steps
        // from 4 to 3, so the new key lands before the blank line. It stops at the header, so an
        // empty section gets the key right below it.
        while (at - 1 > header && m_lines[at - 1].text.trimmed().isEmpty())
            --at;
        m_lines.insert(m_lines.begin() + at, parse(key + QLatin1Char('=') + value));
    }
    save();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

// When the key is absent the file is not rewritten, so nothing is raised either.
void IniFile::deleteKey(const QString &section, const QString &key)
{
    load();
    const int i = findKey(findSection(section), key);
    if (i < 0)
        return;
    m_lines.erase(m_lines.begin() + i);
    save();
}

void IniFile::eraseSection(const QString &section)
{
    load();
    const int header = findSection(section);
    if (header < 0)
        return;
    // Everything up to the next header goes, including comments and blank lines in between.
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
    save();
}
