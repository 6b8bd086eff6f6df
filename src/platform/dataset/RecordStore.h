#pragma once
// The rows of a dataset, packed: each record is a fixed-width block (a null
// bit per field, then one slot per field), texts and blobs live in an arena
// of immutable byte runs. Datasets that share data (cloned cursors) share one
// store and listen to its changes to keep their own orders.

#include "platform/base/Value.h"
#include "platform/dataset/FieldDefs.h"

#include <QMap>
#include <cstdint>
#include <memory>
#include <vector>

namespace orb::ds {

enum class RecStatus : std::uint8_t {
    Free, // not a row (an inserted row that was deleted, a merged version)
    Unmodified,
    Inserted,
    Modified, // current version; original() holds the version it replaced
    Deleted,  // deleted row; original() holds its first version when modified before
    Original, // a replaced version, only for the change log
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    // Called before a visible record's data or status changes, and after.
    virtual void recordAboutToChange(std::uint32_t id) = 0;
    virtual void recordChanged(std::uint32_t id) = 0;
    // Records first .. first+count-1 were appended.
    virtual void recordsAppended(std::uint32_t first, std::uint32_t count) = 0;
    // Anything else: rebuild.
    virtual void storeReset() = 0;
};

class RecordStore {
public:
    static constexpr std::uint32_t None = 0xFFFFFFFFu;

    explicit RecordStore(const FieldDefs &defs);
    RecordStore(const RecordStore &other); // deep copy, without listeners
    RecordStore &operator=(const RecordStore &) = delete;

    const FieldDefs &defs() const { return m_defs; }
    int fieldCount() const { return m_defs.count(); }
    std::uint32_t recordSize() const { return m_recSize; }

    // Physical records (all statuses).
    std::uint32_t count() const { return m_count; }
    char *rec(std::uint32_t id)
    {
        return m_chunks[id >> m_chunkBits].get() + std::size_t(id & m_chunkMask) * m_recSize;
    }
    const char *rec(std::uint32_t id) const
    {
        return m_chunks[id >> m_chunkBits].get() + std::size_t(id & m_chunkMask) * m_recSize;
    }
    // A new record, all fields null, status Free, after the others in
    // natural order.
    std::uint32_t newRecord();
    std::uint32_t copyRecord(std::uint32_t from);

    RecStatus status(std::uint32_t id) const { return m_status[id]; }
    void setStatus(std::uint32_t id, RecStatus s) { m_status[id] = s; }
    bool isLive(std::uint32_t id) const
    {
        const RecStatus s = m_status[id];
        return s == RecStatus::Unmodified || s == RecStatus::Inserted || s == RecStatus::Modified;
    }
    std::uint32_t original(std::uint32_t id) const { return m_orig[id]; }
    void setOriginal(std::uint32_t id, std::uint32_t o) { m_orig[id] = o; }
    // Natural order key.
    std::int64_t seq(std::uint32_t id) const { return m_seq[id]; }
    void setSeq(std::uint32_t id, std::int64_t s) { m_seq[id] = s; }
    // Order of the first change of a row in the change log (0: none).
    std::uint64_t changeSeq(std::uint32_t id) const { return m_changeSeq[id]; }
    void markChanged(std::uint32_t id)
    {
        if (!m_changeSeq[id])
            m_changeSeq[id] = ++m_changeCounter;
    }
    void clearChanged(std::uint32_t id) { m_changeSeq[id] = 0; }
    // Gives the record a natural-order place just before `before` (None: at
    // the end). May renumber the whole store (then listeners are reset).
    void placeBefore(std::uint32_t id, std::uint32_t before);

    // Values. get() builds an orb::Value; set() converts to the field's type
    // (ConversionError when it cannot) and truncates texts to their size.
    bool isNull(const char *r, int f) const { return (std::uint8_t(r[f >> 3]) >> (f & 7)) & 1; }
    void setNull(char *r, int f) { r[f >> 3] = char(std::uint8_t(r[f >> 3]) | (1u << (f & 7))); }
    Value get(const char *r, int f) const;
    void set(char *r, int f, const Value &v);
    // Raw comparison of one field of two records; nulls first.
    int compare(const char *a, const char *b, int f, bool caseInsensitive) const;
    // Whether the text of a starts with the text of b (strings only).
    bool startsWith(const char *a, const char *b, int f, bool caseInsensitive) const;
    bool sameValue(const char *a, const char *b, int f) const { return compare(a, b, f, false) == 0; }
    void copyField(char *to, const char *from, int f);
    // Bytes of a record, the whole record or one field, for memory reports.
    std::size_t memoryUsed() const;

    // Listeners (the views of the datasets sharing the store).
    void addListener(StoreListener *l);
    void removeListener(StoreListener *l);
    void aboutToChange(std::uint32_t id);
    void changed(std::uint32_t id);
    void appended(std::uint32_t first, std::uint32_t count);
    void reset();
    std::uint64_t version() const { return m_version; }

    // Drops Free and Original records (renumbers; listeners are reset).
    void compact();

    // PARAMS of a data packet that this layer keeps without reading.
    QList<QPair<QString, QString>> packetParams;

private:
    // Records are allocated 4096 at a time, fewer when they are wide: a
    // packet of thousands of fields and one row costs its row, not 4096.
    static constexpr std::uint32_t MaxChunkBits = 12;
    static constexpr std::size_t MaxChunkBytes = std::size_t(1) << 20;
    enum class Kind : std::uint8_t { I32, I64, Bool, Double, Dec, Date, Time, Stamp, Text, Bytes };
    struct Slot {
        std::uint32_t offset;
        Kind kind;
        int scale;
        int maxChars;
    };
    const char *putBytes(const char *data, std::size_t len);
    void setVar(char *r, int f, const char *data, std::size_t len);
    void ensureCapacity();

    FieldDefs m_defs;
    std::vector<Slot> m_slots;
    std::uint32_t m_recSize = 0;
    std::uint32_t m_nullBytes = 0;
    std::uint32_t m_chunkBits = MaxChunkBits;
    std::uint32_t m_chunkMask = (1u << MaxChunkBits) - 1;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::uint32_t m_count = 0;
    std::vector<RecStatus> m_status;
    std::vector<std::uint32_t> m_orig;
    std::vector<std::int64_t> m_seq;
    std::vector<std::uint64_t> m_changeSeq;
    std::uint64_t m_changeCounter = 0;
    std::int64_t m_lastSeq = 0;
    std::vector<std::unique_ptr<char[]>> m_arena;
    std::size_t m_arenaUsed = 0, m_arenaCap = 0, m_arenaBytes = 0, m_arenaAlloc = 0;
    std::vector<StoreListener *> m_listeners;
    std::uint64_t m_version = 0;
};

} // namespace orb::ds
