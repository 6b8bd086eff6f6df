// Typed decimals: the program's text form and the data packets' exact
// decimals. A text that is no number, or one that does not fit, raises the
// reader's error; a number taken prints back as itself and its arithmetic
// either fits or raises DecimalError, never wraps.

#include "OneValuePacket.h"

#include "platform/base/Decimal.h"

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace orb;

namespace {

// The decimal places the text gives, its trailing zeros left out.
int placesOf(QStringView text)
{
    text = text.trimmed();
    const qsizetype sep = std::max(text.indexOf(u','), text.indexOf(u'.'));
    if (sep < 0)
        return 0;
    qsizetype end = text.size();
    while (end > sep + 1 && text[end - 1] == u'0')
        --end;
    return int(end - sep - 1);
}

void arithmetic(const Decimal &d)
{
    FUZZ_CHECK(Decimal::fromString(d.toString()) == d);
    for (int scale : {0, 2, 4, Decimal::maxScale}) {
        try {
            const Decimal r = d.rescaled(scale);
            FUZZ_CHECK(r.scale() == scale);
        } catch (const DecimalError &) {
        }
    }
    try {
        (void)(d + d);
        (void)(d - Decimal(1, 2));
        (void)(d * d);
        (void)d.divided(Decimal(3, 0), 2);
        (void)d.abs();
        (void)-d;
        (void)d.toString(u',', 2, u'.');
        (void)d.toDouble();
        (void)d.toInt64();
    } catch (const DecimalError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto d = Decimal::parse(text)) {
        // No digit cut: the value keeps every place the text gives.
        FUZZ_CHECK(d->normalized().scale() == placesOf(text));
        arithmetic(*d);
    }
    try {
        (void)Decimal::fromString(text);
    } catch (const DecimalError &) {
    }
    oneValuePacket(text, R"(fieldtype="fixed" DECIMALS="2" WIDTH="15")");
    oneValuePacket(text, R"(fieldtype="fixedFMT" DECIMALS="18" WIDTH="18")");
    oneValuePacket(text, R"(fieldtype="r8" SUBTYPE="Money")");
    oneValuePacket(text, R"(fieldtype="i8")");
    return 0;
}
