#pragma once
// The XML data-packet format: DATAPACKET / METADATA (FIELDS, PARAMS) /
// ROWDATA, with the change log (RowState, CHANGE_LOG). Written as UTF-8;
// read from UTF-8, character references or raw Windows-1252 bytes.

#include "platform/dataset/RecordStore.h"

#include <QByteArray>
#include <memory>

namespace orb::ds::packet {

QByteArray write(const RecordStore &store);
// Raises DataSetError for a malformed or truncated packet, or one whose
// field attributes or change log break the format, naming the file when
// given.
std::shared_ptr<RecordStore> read(const QByteArray &bytes, const QString &fileName = QString());

// Text forms of the packets' values, shared with other readers.
QString formatDate(const QDate &d);          // YYYYMMDD
QString formatTime(const QTime &t);          // HH:MM:SSmmm
QString formatDateTime(const QDateTime &dt); // YYYYMMDDTHH:MM:SSmmm
QByteArray windows1252ToUtf8(const QByteArray &bytes);

} // namespace orb::ds::packet
