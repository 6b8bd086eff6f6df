// The settings file. Reading never fails; a write keeps every other key as
// this reader read it, and the written key reads back. A file in an encoding
// the reader cannot tell reads as empty and its write is refused, the file
// left as it was: the reader's documented answer, not a fault.

#include "FuzzCheck.h"

#include "core/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NUVE.INI"));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    IniFile ini(path);
    if (ini.encodingUnreadable()) {
        FUZZ_CHECK(ini.readSections().isEmpty());
        bool refused = false;
        try {
            ini.writeString(QStringLiteral("NUVE"), QStringLiteral("Ano"), QStringLiteral("2025"));
        } catch (const std::runtime_error &e) {
            refused =
                QString::fromUtf8(e.what()).contains(QStringLiteral("a codificação do arquivo não pôde ser lida"));
        }
        FUZZ_CHECK(refused);
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::ReadOnly));
        FUZZ_CHECK(f.readAll() == QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        return 0;
    }
    struct Entry {
        QString section, key, value;
    };
    std::vector<Entry> before;
    for (const QString &s : ini.readSections())
        for (const QString &k : ini.readSection(s))
            before.push_back({s, k, ini.readString(s, k)});
    (void)ini.readInteger(QStringLiteral("NUVE"), QStringLiteral("Ano"), 0);

    ini.writeString(QStringLiteral("NUVE"), QStringLiteral("Ano"), QStringLiteral("2025 é"));
    FUZZ_CHECK(ini.readString(QStringLiteral("NUVE"), QStringLiteral("Ano")) == QStringLiteral("2025 é"));
    for (const Entry &e : before) {
        if (e.section.compare(u"NUVE", Qt::CaseInsensitive) == 0 && e.key.compare(u"Ano", Qt::CaseInsensitive) == 0)
            continue;
        FUZZ_CHECK(ini.readString(e.section, e.key) == e.value);
    }
    IniFile again(path);
    FUZZ_CHECK(!again.encodingUnreadable());
    FUZZ_CHECK(again.readString(QStringLiteral("NUVE"), QStringLiteral("Ano")) == QStringLiteral("2025 é"));
    return 0;
}
