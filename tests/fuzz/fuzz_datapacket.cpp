// Data packets as the datasets load them. A packet the reader refuses raises
// DataSetError; one it takes is written back and must load again as the
// same rows.

#include "FuzzCheck.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

using namespace orb::ds;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ClientDataSet cds(QStringLiteral("cdsFuzz"));
    try {
        cds.loadFromXml(bytes);
    } catch (const DataSetError &) {
        return 0;
    }
    FUZZ_CHECK(cds.active());
    const QByteArray written = cds.saveToXml();
    ClientDataSet back(QStringLiteral("cdsVolta"));
    try {
        back.loadFromXml(written);
    } catch (const DataSetError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        FUZZ_CHECK(!"a written packet loads again");
    }
    FUZZ_CHECK(back.recordCount() == cds.recordCount());
    FUZZ_CHECK(back.changeCount() == cds.changeCount());
    FUZZ_CHECK(back.saveToXml() == written);
    return 0;
}
