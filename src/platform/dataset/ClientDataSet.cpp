/*
 * Fills a dataset from one of three sources, tried in a fixed order at open: a store handed over
 * by openWith, the provider, then an existing file. Data loads prepare and check the new store
 * before the old one is closed, then reopen through internalOpen. m_more records whether the
 * provider still has rows, and paging stops once it is false. Changes travel back through
 * applyUpdates, and refresh and reread refuse to run while any are pending.
 */
#include "platform/dataset/ClientDataSet.h"
#include "platform/base/GravadorArquivo.h"

#include "platform/dataset/DataPacketXml.h"

#include <QFile>
#include <cstring>

namespace orb::ds {

ClientDataSet::ClientDataSet(const QString &name) : DataSet(name) {}

ClientDataSet::~ClientDataSet()
{
    // Once the base destructor runs, this class's internalClose can no longer be reached, so the
    // provider's cursor is released here. The provider must therefore outlive an open dataset.
    if (m_provider && active())
        m_provider->closeSource();
}

std::shared_ptr<RecordStore> ClientDataSet::internalOpen()
{
    // Moving the pointer out empties m_opening, so the handed-over store serves one open and the
    // next goes back to the provider or file.
    if (m_opening)
        return std::move(m_opening);
    if (m_provider) {
        bool more = false;
        auto s = m_provider->getRecords(m_packetRecords, more, m_commandText, m_params);
        m_more = more;
        return s;
    }
    if (!m_fileName.isEmpty()) {
        QFile f(m_fileName);
        // A missing file does not open an empty dataset; it falls through to the no-provider
        // error.
        if (f.exists()) {
            if (!f.open(QIODevice::ReadOnly))
                throw DataSetError(errorPrefix(QStringLiteral("Cannot open file \"%1\"").arg(m_fileName)));
            return packet::read(f.readAll(), m_fileName);
        }
    }
    throw DataSetError(errorPrefix(msg::noProvider()));
}

void ClientDataSet::internalClose()
{
    if (!m_fileName.isEmpty() && !m_provider && store())
        saveToFile(m_fileName);
    if (m_provider)
        m_provider->closeSource();
    m_more = false;
    m_rowErrors.clear();
}

bool ClientDataSet::canFetchMore() const { return m_more && m_fetchOnDemand && m_provider; }

bool ClientDataSet::fetchMore() { return getNextPacket() > 0; }

int ClientDataSet::getNextPacket()
{
    checkActive();
    if (!m_more || !m_provider)
        return 0;
    RecordStore &s = *store();
    const std::uint32_t first = s.count();
    bool more = false;
    // A packet size of 0 brings no rows at open; here it is sent as -1, as all sizes below 1 are,
    // so the provider is not asked for zero rows again.
    const int n = m_provider->getNextPacket(s, m_packetRecords > 0 ? m_packetRecords : -1, more);
    m_more = more;
    if (n > 0)
        s.appended(first, std::uint32_t(n));
    return n;
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    checkActive();
    checkBrowseMode();
    // An empty change log answers 0 before the provider is looked at, so a dataset without one
    // raises only when there is something to write.
    if (changeCount() == 0)
        return 0;
    if (!m_provider)
        throw DataSetError(errorPrefix(msg::noProvider()));
    m_rowErrors.clear();
    return m_provider->applyUpdates(*this, maxErrors);
}

int ClientDataSet::execute()
{
    if (!m_provider)
        throw DataSetError(errorPrefix(msg::noProvider()));
    return m_provider->execute(m_commandText, m_params);
}

void ClientDataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    if (changeCount() > 0)
        throw DataSetError(errorPrefix(QStringLiteral("Must apply updates before refreshing data")));
    // The place is kept by record number, not by key: if record 5 was current, the fifth row is
    // current afterwards, whichever row that is.
    const int rec = recNo();
    close();
    open();
    if (rec > 1)
        setRecNo(rec);
}

void ClientDataSet::reread()
{
    checkActive();
    checkBrowseMode();
    if (changeCount() > 0)
        throw DataSetError(errorPrefix(QStringLiteral("Must apply updates before refreshing data")));
    if (!m_provider) {
        refresh();
        return;
    }
    const int rec = recNo();
    bool more = false;
    // Read before the present store is touched, so an error from the provider leaves the current
    // rows in place.
    std::shared_ptr<RecordStore> s = m_provider->getRecords(m_packetRecords, more, m_commandText, m_params);
    if (!replaceStore(s)) {
        close();
        openWith(std::move(s));
    }
    // Set after the fallback above, whose close() resets m_more to false.
    m_more = more;
    m_rowErrors.clear();
    if (rec > 1)
        setRecNo(rec);
}

QString ClientDataSet::rowError() const
{
    const Bookmark b = bookmark();
    return b.isValid() ? m_rowErrors.value(b.id) : QString();
}

DataPacket ClientDataSet::data() const
{
    checkActive();
    return std::make_shared<const RecordStore>(*store());
}

void ClientDataSet::openWith(std::shared_ptr<RecordStore> s)
{
    close();
    m_opening = std::move(s);
    try {
        open();
    } catch (...) {
        // Without this, a store left over from a failed open would be picked up by the next one.
        m_opening.reset();
        throw;
    }
}

void ClientDataSet::setData(const DataPacket &packet)
{
    if (!packet) {
        close();
        return;
    }
    checkFieldsFor(packet->defs());
    // The packet is const and may be shared, so the dataset edits a copy.
    auto s = std::make_shared<RecordStore>(*packet);
    // Loaded data has no provider of its own to fetch more from.
    PacketProvider *p = m_provider;
    m_provider = nullptr;
    try {
        openWith(std::move(s));
    } catch (...) {
        m_provider = p;
        throw;
    }
    m_provider = p;
    m_more = false;
}

void ClientDataSet::appendData(const DataPacket &packet, bool hitEof)
{
    checkActive();
    if (!packet)
        return;
    RecordStore &s = *store();
    const FieldDefs &a = s.defs(), &b = packet->defs();
    bool fits = a.count() == b.count();
    // Fields must match in order, type and name, ignoring case. A string field of size 30 fits one
    // of 40, 50 does not, and a target size of 0 accepts any.
    for (int i = 0; fits && i < a.count(); ++i)
        fits = a[i].name.compare(b[i].name, Qt::CaseInsensitive) == 0 && a[i].type == b[i].type
               && (!isStringType(a[i].type) || b[i].size <= a[i].size || a[i].size == 0);
    if (!fits)
        throw DataSetError(errorPrefix(QStringLiteral("Mismatch in datapacket")));
    checkBrowseMode();
    const std::uint32_t first = s.count();
    std::uint32_t n = 0;
    for (std::uint32_t id = 0; id < packet->count(); ++id) {
        if (!packet->isLive(id))
            continue;
        const std::uint32_t nid = s.newRecord();
        const char *from = packet->rec(id);
        char *to = s.rec(nid);
        for (int f = 0; f < a.count(); ++f)
            s.set(to, f, packet->get(from, f));
        // Rows changed or inserted in the packet also arrive as unmodified: their status there is
        // not carried over.
        s.setStatus(nid, RecStatus::Unmodified);
        ++n;
    }
    if (hitEof)
        m_more = false;
    if (n)
        s.appended(first, n);
}

QByteArray ClientDataSet::saveToXml() const
{
    checkActive();
    return packet::write(*store());
}

void ClientDataSet::loadFromXml(const QByteArray &xml) { loadPacket(packet::read(xml)); }

void ClientDataSet::loadPacket(std::shared_ptr<RecordStore> s)
{
    // Parsed in full and checked against the dataset's settings first: a bad
    // packet leaves the dataset as it was.
    checkFieldsFor(s->defs());
    PacketProvider *p = m_provider;
    m_provider = nullptr;
    const QString file = m_fileName;
    // With the provider set aside, the close() inside openWith would otherwise write the outgoing
    // rows to this file.
    m_fileName.clear();
    try {
        openWith(std::move(s));
    } catch (...) {
        m_provider = p;
        m_fileName = file;
        throw;
    }
    m_provider = p;
    m_fileName = file;
    m_more = false;
}

void ClientDataSet::saveToFile(const QString &path) const
{
    // The XML is complete before the writer is called, so an inactive dataset raises with the file
    // untouched.
    const QByteArray xml = saveToXml();
    orb::GravadorArquivo::Grava(path, xml);
}

void ClientDataSet::loadFromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DataSetError(errorPrefix(QStringLiteral("Cannot open file \"%1\"").arg(path)));
    // The path serves this read only; m_fileName keeps its value, so a later close does not write
    // here unless the two are the same.
    loadPacket(packet::read(f.readAll(), path));
}

} // namespace orb::ds
