#pragma once
// A one-field, one-row data packet holding a fuzzed text as its value: a
// value the reader takes writes back and reads again as the same value.

#include "FuzzCheck.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/xml/XmlText.h"

#include <QByteArray>
#include <QString>

inline void oneValuePacket(const QString &text, const QByteArray &fieldAttributes)
{
    using namespace orb::ds;
    const std::string value = orb::xml::toUtf8(text, orb::xml::Escape::Attribute);
    const QByteArray xml = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"V\" " + fieldAttributes
                           + "/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW V=\"" + QByteArray::fromStdString(value)
                           + "\"/></ROWDATA></DATAPACKET>";
    ClientDataSet cds;
    try {
        cds.loadFromXml(xml);
    } catch (const DataSetError &) {
        return;
    }
    cds.first();
    const orb::Value v = cds.fieldByName(QStringLiteral("V")).value();
    ClientDataSet back;
    back.loadFromXml(cds.saveToXml());
    back.first();
    FUZZ_CHECK(back.fieldByName(QStringLiteral("V")).value() == v);
}
