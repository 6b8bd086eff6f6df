/*
 * Keeps the rows of a dataset as fixed-width records: a null bitmap followed by one slot for each
 * field, laid out once by the constructor. Records sit in chunks that are added as the store
 * grows, while texts and bytes go to a separate arena and a slot holds just their address and
 * length. Natural order lives in m_seq, not in the record ids. Writing a field tells no one:
 * callers announce edits through aboutToChange, changed and appended, while compact and a
 * renumbering in placeBefore send reset themselves.
 */
#include "platform/dataset/RecordStore.h"

#include <algorithm>
#include <cstring>

namespace orb::ds {

namespace {

constexpr std::size_t ArenaBlock = 256 * 1024;
// The gap left between neighbours in natural order, so that a record can go between two others
// without renumbering.
constexpr std::int64_t SeqStep = 1 << 16;
constexpr std::int64_t MsPerDay = 86400000;

// Slots are packed without padding, so a value may lie at an unaligned address. Copying its bytes
// is valid there, where reading through a cast pointer would not be.
template <class T> T load(const char *p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}
template <class T> void store(char *p, T v) { std::memcpy(p, &v, sizeof(T)); }

// A stored text as it was set: QString::fromUtf8 would drop a leading U+FEFF.
QString storedText(const char *p, qsizetype n)
{
    if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        return QChar(0xFEFF) + QString::fromUtf8(p + 3, n - 3);
    return QString::fromUtf8(p, n);
}

// Compares instead of subtracting, since a difference could overflow or be cut down to int.
int cmp3(auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool isAscii(const char *p, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i)
        if (std::uint8_t(p[i]) & 0x80)
            return false;
    return true;
}

// Folds to upper case, which affects the order: '_' comes after 'a' here, though before it in
// plain byte order.
char foldAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// Lengths are in bytes. The case-sensitive order is that of the UTF-8 bytes, and a text sorts
// after its own prefix: AB before ABC.
int compareText(const char *a, std::uint32_t na, const char *b, std::uint32_t nb, bool ci)
{
    if (!ci) {
        const int c = std::memcmp(a, b, std::min(na, nb));
        return c ? (c < 0 ? -1 : 1) : cmp3(na, nb);
    }
    // Pure ASCII is compared in place without building strings. One byte above 127 on either side
    // sends both texts through QString.
    if (isAscii(a, na) && isAscii(b, nb)) {
        const std::uint32_t n = std::min(na, nb);
        for (std::uint32_t i = 0; i < n; ++i) {
            const char x = foldAscii(a[i]), y = foldAscii(b[i]);
            if (x != y)
                return std::uint8_t(x) < std::uint8_t(y) ? -1 : 1;
        }
        return cmp3(na, nb);
    }
    const int c = QString::compare(storedText(a, qsizetype(na)), storedText(b, qsizetype(nb)), Qt::CaseInsensitive);
    return cmp3(c, 0);
}

// Milliseconds counted from Julian day 0, so the order of the integers is the order in time. Only
// date and time of day are kept, not the time zone.
std::int64_t stampOf(const QDateTime &dt)
{
    return dt.date().toJulianDay() * MsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime stampTo(std::int64_t v)
{
    std::int64_t jd = v / MsPerDay, ms = v % MsPerDay;
    // Division rounds toward zero, so a negative stamp leaves a negative remainder: -1 gives day 0
    // and -1 ms, which becomes day -1 and 86399999 ms.
    if (ms < 0) {
        ms += MsPerDay;
        --jd;
    }
    return wallClock(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace

RecordStore::RecordStore(const FieldDefs &defs) : m_defs(defs)
{
    const int n = defs.count();
    // One bit for each field, rounded up to whole bytes: 9 fields take 2.
    m_nullBytes = std::uint32_t((n + 7) / 8);
    std::uint32_t off = m_nullBytes;
    for (const FieldDef &d : defs) {
        // Starts as a 32-bit integer of 4 bytes; the cases below change what differs.
        Slot s{off, Kind::I32, 0, 0};
        std::uint32_t width = 4;
        switch (d.type) {
        case FieldType::LargeInt:
        case FieldType::LongWord:
            s.kind = Kind::I64;
            width = 8;
            break;
        case FieldType::Boolean:
            s.kind = Kind::Bool;
            width = 1;
            break;
        case FieldType::Float:
            s.kind = Kind::Double;
            width = 8;
            break;
        case FieldType::Currency:
            s.kind = Kind::Dec;
            // Currency has four decimals whatever size the definition gives.
            s.scale = 4;
            width = 8;
            break;
        case FieldType::BCD:
        case FieldType::FMTBcd:
            s.kind = Kind::Dec;
            s.scale = d.size;
            width = 8;
            break;
        case FieldType::Date: s.kind = Kind::Date; break;
        case FieldType::Time: s.kind = Kind::Time; break;
        case FieldType::DateTime:
        case FieldType::TimeStamp:
            s.kind = Kind::Stamp;
            width = 8;
            break;
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::WideString:
            s.kind = Kind::Text;
            s.maxChars = d.size;
            // An address and a 32-bit length; the text itself goes to the arena.
            width = sizeof(const char *) + 4;
            break;
        case FieldType::Memo:
        case FieldType::WideMemo:
            s.kind = Kind::Text;
            // maxChars stays 0, so set() does not cut a memo.
            width = sizeof(const char *) + 4;
            break;
        case FieldType::Blob:
        case FieldType::Nested:
        case FieldType::Unknown:
            s.kind = Kind::Bytes;
            width = sizeof(const char *) + 4;
            break;
        default: break; // 32-bit integers
        }
        m_slots.push_back(s);
        off += width;
    }
    // Without fields the size would be 0 and all records would share one address.
    m_recSize = std::max<std::uint32_t>(off, 1);
    // Halves the number of records in a chunk until the chunk fits MaxChunkBytes. At 0 bits a
    // chunk holds a single record, however wide. With 3 bits it holds 8, and the mask is 7.
    while (m_chunkBits > 0 && (std::size_t(m_recSize) << m_chunkBits) > MaxChunkBytes)
        --m_chunkBits;
    m_chunkMask = (1u << m_chunkBits) - 1;
}

RecordStore::RecordStore(const RecordStore &o)
    : packetParams(o.packetParams), m_defs(o.m_defs), m_slots(o.m_slots), m_recSize(o.m_recSize),
      m_nullBytes(o.m_nullBytes), m_chunkBits(o.m_chunkBits), m_chunkMask(o.m_chunkMask), m_status(o.m_status),
      m_orig(o.m_orig), m_seq(o.m_seq), m_changeSeq(o.m_changeSeq), m_changeCounter(o.m_changeCounter),
      m_lastSeq(o.m_lastSeq)
{
    // Counts up again in the loop. The vectors beside the records were copied whole above, so
    // newRecord, which appends to them, is not used here. Listeners are not taken over.
    m_count = 0;
    // Copy record by record so texts move into this store's own arena.
    for (std::uint32_t id = 0; id < o.m_count; ++id) {
        ensureCapacity();
        char *r = rec(m_count++);
        std::memcpy(r, o.rec(id), m_recSize);
        for (int f = 0; f < fieldCount(); ++f) {
            const Slot &s = m_slots[std::size_t(f)];
            if ((s.kind == Kind::Text || s.kind == Kind::Bytes) && !isNull(r, f)) {
                // After the memcpy the slot still points into the other store's arena. Only the
                // address needs replacing, as the length is already right.
                const char *p = load<const char *>(r + s.offset);
                const auto n = load<std::uint32_t>(r + s.offset + sizeof(const char *));
                store(r + s.offset, putBytes(p, n));
            }
        }
    }
}

void RecordStore::ensureCapacity()
{
    // The next id is m_count, so a chunk is added just when that id falls past the last one. With
    // 3 bits, id 8 asks for the second chunk.
    if ((m_count >> m_chunkBits) >= m_chunks.size())
        m_chunks.push_back(std::make_unique<char[]>(std::size_t(m_recSize) << m_chunkBits));
}

std::uint32_t RecordStore::newRecord()
{
    ensureCapacity();
    const std::uint32_t id = m_count++;
    char *r = rec(id);
    std::memset(r, 0, m_recSize);
    // A set bit means null. The whole record is zeroed first, so the slots hold defined bytes even
    // while their fields are null.
    std::memset(r, 0xFF, m_nullBytes);
    // The record stays Free until the caller gives it a status, as Query::fetchInto does after
    // filling it.
    m_status.push_back(RecStatus::Free);
    m_orig.push_back(None);
    m_lastSeq += SeqStep;
    m_seq.push_back(m_lastSeq);
    m_changeSeq.push_back(0);
    return id;
}

std::uint32_t RecordStore::copyRecord(std::uint32_t from)
{
    const std::uint32_t id = newRecord();
    // Only the field bytes are copied. The new record keeps its own place at the end, its Free
    // status and no link to an original.
    std::memcpy(rec(id), rec(from), m_recSize); // texts are immutable: sharing them is safe
    return id;
}

void RecordStore::placeBefore(std::uint32_t id, std::uint32_t before)
{
    if (before == None)
        return; // newRecord already put it last
    // The previous live record in natural order before `before`.
    const std::int64_t hi = m_seq[before];
    // Finds the greatest sequence number below hi by looking at each record, since ids say nothing
    // about the order. Free records and the one being placed do not count as neighbours.
    std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    bool any = false;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        if (i == id || m_status[i] == RecStatus::Free)
            continue;
        if (m_seq[i] < hi && (!any || m_seq[i] > lo)) {
            lo = m_seq[i];
            any = true;
        }
    }
    // Nothing lies in front, so a neighbour two steps back is assumed, which puts the midpoint one
    // step below hi: 65536 gives lo -65536 and the new number 0.
    if (!any)
        lo = hi - 2 * SeqStep;
    // A number strictly between the two needs a distance of at least 2: 10 and 12 give 11, while
    // 10 and 11 leave no room.
    if (hi - lo >= 2) {
        m_seq[id] = lo + (hi - lo) / 2;
        return;
    }
    // No gap left: renumber everything in natural order, with id before `before`.
    std::vector<std::uint32_t> ids;
    // Free records take part as well, so they keep their place relative to the others.
    for (std::uint32_t i = 0; i < m_count; ++i)
        if (i != id)
            ids.push_back(i);
    std::sort(ids.begin(), ids.end(), [&](auto a, auto b) { return m_seq[a] < m_seq[b]; });
    auto at = std::find(ids.begin(), ids.end(), before);
    ids.insert(at, id);
    std::int64_t s = 0;
    for (auto i : ids)
        m_seq[i] = (s += SeqStep);
    // newRecord counts on from here, so later records still come last.
    m_lastSeq = s;
    reset();
}

// Returns an address that stays valid while the store lives: blocks are added but not moved or
// released, even when the vector that holds them grows.
const char *RecordStore::putBytes(const char *data, std::size_t len)
{
    // An empty value takes no arena space and still gets a non-null address.
    if (len == 0)
        return "";
    m_arenaBytes += len;
    // Above 65536 bytes a text gets a block of its own, so it does not force the shared block to
    // be given up half used.
    if (len > ArenaBlock / 4) {
        auto block = std::make_unique<char[]>(len);
        m_arenaAlloc += len;
        std::memcpy(block.get(), data, len);
        const char *p = block.get();
        // Keep the current block last so small runs keep filling it.
        m_arena.insert(m_arena.empty() ? m_arena.end() : m_arena.end() - 1, std::move(block));
        return p;
    }
    // The rest of the old block is left unused, which is at most a quarter of it because longer
    // texts went the other way.
    if (m_arenaUsed + len > m_arenaCap) {
        m_arena.push_back(std::make_unique<char[]>(ArenaBlock));
        m_arenaAlloc += ArenaBlock;
        m_arenaUsed = 0;
        m_arenaCap = ArenaBlock;
    }
    char *p = m_arena.back().get() + m_arenaUsed;
    std::memcpy(p, data, len);
    m_arenaUsed += len;
    return p;
}

void RecordStore::setVar(char *r, int f, const char *data, std::size_t len)
{
    const Slot &s = m_slots[std::size_t(f)];
    // The old bytes are not overwritten, since a record made by copyRecord may still point to
    // them.
    store(r + s.offset, putBytes(data, len));
    store(r + s.offset + sizeof(const char *), std::uint32_t(len));
}

Value RecordStore::get(const char *r, int f) const
{
    if (isNull(r, f))
        return Value();
    const Slot &s = m_slots[std::size_t(f)];
    const char *p = r + s.offset;
    switch (s.kind) {
    case Kind::I32: return Value(std::int64_t(load<std::int32_t>(p)));
    case Kind::I64: return Value(load<std::int64_t>(p));
    case Kind::Bool: return Value(load<std::uint8_t>(p) != 0);
    case Kind::Double: return Value(load<double>(p));
    // The slot holds bare units: 12345 at scale 2 reads as 123.45.
    case Kind::Dec: return Value(Decimal(load<std::int64_t>(p), s.scale));
    case Kind::Date: return Value(QDate::fromJulianDay(load<std::int32_t>(p)));
    case Kind::Time: return Value(QTime::fromMSecsSinceStartOfDay(load<std::int32_t>(p)));
    case Kind::Stamp: return Value(stampTo(load<std::int64_t>(p)));
    case Kind::Text:
        return Value(storedText(load<const char *>(p), qsizetype(load<std::uint32_t>(p + sizeof(const char *)))));
    case Kind::Bytes:
        return Value(QByteArray(load<const char *>(p), qsizetype(load<std::uint32_t>(p + sizeof(const char *)))));
    }
    return Value();
}

// The null bit is cleared last, after the value is written. An invalid date, time or timestamp
// returns before that and leaves the field null.
void RecordStore::set(char *r, int f, const Value &v)
{
    if (v.isNull()) {
        setNull(r, f);
        return;
    }
    const Slot &s = m_slots[std::size_t(f)];
    char *p = r + s.offset;
    switch (s.kind) {
    case Kind::I32: store(p, std::int32_t(v.toInt64())); break;
    case Kind::I64: store(p, v.toInt64()); break;
    case Kind::Bool: store(p, std::uint8_t(v.toBool() ? 1 : 0)); break;
    case Kind::Double: store(p, v.toDouble()); break;
    // Brought to the slot's scale so that compare() can work on the units alone: 1.5 at scale 2 is
    // stored as 150.
    case Kind::Dec: store(p, v.toDecimal().rescaled(s.scale).units()); break;
    case Kind::Date: {
        const QDate d = v.toDate();
        if (!d.isValid()) {
            setNull(r, f);
            return;
        }
        store(p, std::int32_t(d.toJulianDay()));
        break;
    }
    case Kind::Time: {
        const QTime t = v.toTime();
        if (!t.isValid()) {
            setNull(r, f);
            return;
        }
        store(p, std::int32_t(t.msecsSinceStartOfDay()));
        break;
    }
    case Kind::Stamp: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) {
            setNull(r, f);
            return;
        }
        store(p, stampOf(dt));
        break;
    }
    case Kind::Text: {
        QString t = v.toString();
        // The limit counts UTF-16 units, not stored bytes, so it has to be applied before the
        // conversion to UTF-8. 0 means no limit.
        if (s.maxChars > 0 && t.size() > s.maxChars)
            t.truncate(s.maxChars);
        const QByteArray u = t.toUtf8();
        setVar(r, f, u.constData(), std::size_t(u.size()));
        break;
    }
    case Kind::Bytes: {
        const QByteArray b = v.toBytes();
        setVar(r, f, b.constData(), std::size_t(b.size()));
        break;
    }
    }
    // Field 10 is bit 2 of byte 1.
    r[f >> 3] = char(std::uint8_t(r[f >> 3]) & ~(1u << (f & 7)));
}

// For two records of this store: a text is copied as its address, so both then share the same
// bytes.
void RecordStore::copyField(char *to, const char *from, int f)
{
    const Slot &s = m_slots[std::size_t(f)];
    // The widths must agree with those in the constructor; 4 covers 32-bit integers, dates and
    // times.
    std::uint32_t width = 4;
    switch (s.kind) {
    case Kind::I64:
    case Kind::Double:
    case Kind::Dec:
    case Kind::Stamp: width = 8; break;
    case Kind::Bool: width = 1; break;
    case Kind::Text:
    case Kind::Bytes: width = sizeof(const char *) + 4; break;
    default: break;
    }
    std::memcpy(to + s.offset, from + s.offset, width);
    // The bitmap is separate from the slot, so the null state has to be carried over in both
    // directions.
    if (isNull(from, f))
        setNull(to, f);
    else
        to[f >> 3] = char(std::uint8_t(to[f >> 3]) & ~(1u << (f & 7)));
}

int RecordStore::compare(const char *a, const char *b, int f, bool ci) const
{
    const bool na = isNull(a, f), nb = isNull(b, f);
    // Two nulls are equal, and a null sorts before any value.
    if (na || nb)
        return na ? (nb ? 0 : -1) : 1;
    const Slot &s = m_slots[std::size_t(f)];
    const char *pa = a + s.offset, *pb = b + s.offset;
    switch (s.kind) {
    case Kind::I32:
    case Kind::Date:
    case Kind::Time: return cmp3(load<std::int32_t>(pa), load<std::int32_t>(pb));
    case Kind::I64:
    case Kind::Dec:
    // Raw integers are enough because all records share the slot's scale, and stamps grow with
    // time.
    case Kind::Stamp: return cmp3(load<std::int64_t>(pa), load<std::int64_t>(pb));
    case Kind::Bool: return cmp3(load<std::uint8_t>(pa), load<std::uint8_t>(pb));
    case Kind::Double: return cmp3(load<double>(pa), load<double>(pb));
    // Bytes are compared exactly even when ci is set, as case has no meaning for them.
    case Kind::Text:
    case Kind::Bytes:
        return compareText(load<const char *>(pa), load<std::uint32_t>(pa + sizeof(const char *)),
                           load<const char *>(pb), load<std::uint32_t>(pb + sizeof(const char *)),
                           ci && s.kind == Kind::Text);
    }
    return 0;
}

// Record b supplies the prefix. A null there matches every record, while a null in a matches only
// that.
bool RecordStore::startsWith(const char *a, const char *b, int f, bool ci) const
{
    if (isNull(b, f))
        return true;
    if (isNull(a, f))
        return false;
    const Slot &s = m_slots[std::size_t(f)];
    // Only texts have a beginning to compare; other kinds must be equal.
    if (s.kind != Kind::Text)
        return compare(a, b, f, ci) == 0;
    const char *pa = a + s.offset, *pb = b + s.offset;
    const auto na = load<std::uint32_t>(pa + sizeof(const char *));
    const auto nb = load<std::uint32_t>(pb + sizeof(const char *));
    // Has to come before the memcmp, which would otherwise read past the end of a. With ci the
    // byte lengths prove nothing, because upper and lower case of a letter can differ in UTF-8
    // length.
    if (nb > na && !ci)
        return false;
    if (!ci)
        return std::memcmp(load<const char *>(pa), load<const char *>(pb), nb) == 0;
    const QString x = storedText(load<const char *>(pa), qsizetype(na));
    const QString y = storedText(load<const char *>(pb), qsizetype(nb));
    return x.startsWith(y, Qt::CaseInsensitive);
}

std::size_t RecordStore::memoryUsed() const
{
    // Counts chunks and arena blocks at their full allocated size, but the vectors only by record
    // count, so their spare capacity is not included.
    return m_chunks.size() * (std::size_t(m_recSize) << m_chunkBits) + m_arenaAlloc
           + m_count * (sizeof(RecStatus) + sizeof(std::uint32_t) + sizeof(std::int64_t) + sizeof(std::uint64_t));
}

void RecordStore::addListener(StoreListener *l) { m_listeners.push_back(l); }

void RecordStore::removeListener(StoreListener *l)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), l), m_listeners.end());
}

void RecordStore::aboutToChange(std::uint32_t id)
{
    // Walks a copy of the list, so a listener that adds or removes one during the call does not
    // invalidate the loop. The version is not raised, because nothing has changed yet.
    for (auto *l : std::vector<StoreListener *>(m_listeners))
        l->recordAboutToChange(id);
}

void RecordStore::changed(std::uint32_t id)
{
    ++m_version;
    for (auto *l : std::vector<StoreListener *>(m_listeners))
        l->recordChanged(id);
}

void RecordStore::appended(std::uint32_t first, std::uint32_t count)
{
    // Rises by one for the whole batch, however many records it holds.
    ++m_version;
    for (auto *l : std::vector<StoreListener *>(m_listeners))
        l->recordsAppended(first, count);
}

void RecordStore::reset()
{
    ++m_version;
    for (auto *l : std::vector<StoreListener *>(m_listeners))
        l->storeReset();
}

// Drops Free and Original records and closes the gaps, so ids change: if record 1 of 0, 1, 2 goes,
// record 2 becomes 1. Ids held from before are no longer usable, which is what the closing reset
// tells the listeners.
void RecordStore::compact()
{
    std::vector<std::uint32_t> map(m_count, None);
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < m_count; ++i)
        if (m_status[i] != RecStatus::Free && m_status[i] != RecStatus::Original)
            map[i] = n++;
    // Nothing to drop, so ids stay as they are and no notice is sent.
    if (n == m_count)
        return;
    // Built from the same definitions, so it has the same record layout and chunk size and its
    // chunks can be taken over directly.
    RecordStore fresh(m_defs);
    for (std::uint32_t i = 0; i < m_count; ++i) {
        if (map[i] == None)
            continue;
        const std::uint32_t id = fresh.newRecord();
        // The slots are copied with their text addresses, which keep pointing into this store's
        // arena. The arena is left in place, so the texts of dropped records keep their space.
        std::memcpy(fresh.rec(id), rec(i), m_recSize);
        fresh.m_status[id] = m_status[i];
        // Replaces the number newRecord gave, so the natural order survives. m_lastSeq is not
        // touched, and later records still come after these.
        fresh.m_seq[id] = m_seq[i];
        fresh.m_changeSeq[id] = m_changeSeq[i];
        // The originals were dropped above, so a link to one would point to a wrong record.
        fresh.m_orig[id] = None;
    }
    // Texts of the surviving records stay valid: move the arena over.
    m_chunks = std::move(fresh.m_chunks);
    m_count = n;
    m_status = std::move(fresh.m_status);
    m_orig = std::move(fresh.m_orig);
    m_seq = std::move(fresh.m_seq);
    m_changeSeq = std::move(fresh.m_changeSeq);
    reset();
}

} // namespace orb::ds
