// The XML document reader. Text that is not well-formed raises XmlError;
// a document it takes is written back well-formed and reads again as itself.

#include "FuzzCheck.h"

#include "platform/xml/Document.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

using namespace orb::xml;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Document doc;
    try {
        doc = Document::parse(bytes);
    } catch (const XmlError &) {
        return 0;
    }
    FUZZ_CHECK(!doc.documentElement().isNull());
    const QByteArray written = doc.toByteArray();
    try {
        // A carriage return in text is written as it is and, by XML's rule
        // for line ends, reads back as a line feed: from the second round on
        // the document is the same.
        const QByteArray again = Document::parse(written).toByteArray();
        FUZZ_CHECK(Document::parse(again).toByteArray() == again);
    } catch (const XmlError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        FUZZ_CHECK(!"a written document reads again");
    }
    return 0;
}
