// Typed dates and times: the program's text forms (dd/mm/yyyy, ISO, H:mm:ss)
// and the data packets' (YYYYMMDD, HH:MM:SSmmm, YYYYMMDDTHH:MM:SSmmm). A text
// that is no date raises the reader's error; a date taken writes back as
// itself.

#include "OneValuePacket.h"

#include "platform/base/Value.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

using namespace orb;

namespace {

void programForms(const QString &text)
{
    const QDate br = br::parseDate(text);
    if (br.isValid())
        FUZZ_CHECK(br.year() < 1 || br.year() > 9999 || br::parseDate(br::formatDate(br)) == br);
    try {
        const QDate d = Value(text).toDate();
        FUZZ_CHECK(d.isValid());
    } catch (const ConversionError &) {
    }
    try {
        (void)Value(text).toTime();
    } catch (const ConversionError &) {
    }
    try {
        const QDateTime dt = Value(text).toDateTime();
        FUZZ_CHECK(dt.isValid());
        FUZZ_CHECK(wallClock(dt) == dt);
    } catch (const ConversionError &) {
    }
}

void packetForms(const QString &text)
{
    for (const char *type : {"date", "time", "dateTime", "SQLdateTime"})
        oneValuePacket(text, QByteArray("fieldtype=\"") + type + "\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    programForms(text);
    packetForms(text);
    return 0;
}
