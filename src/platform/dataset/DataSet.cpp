/*
 * Presents the records of a RecordStore as an open data set with a cursor, typed fields,
 * single-record editing, a change log, ordering and filtering. Opening binds the fields to the
 * store's definitions, then builds the cursor's View, a sorted list of record ids that decides
 * which rows exist and where they stand. Reads go through one buffer choice (record being
 * calculated or filtered, override, edit buffer, stored row), while writes touch only the edit
 * buffer until post copies it into the store. Each change to a stored record is announced to the
 * store before and after it is made, and the views answer by moving the row and correcting the
 * cursor. Several data sets can share one store, so a change made through one reaches the views of
 * the others.
 */
#include "platform/dataset/DataSet.h"

#include "platform/dataset/Filter.h"
#include "platform/dataset/KeyPolicy.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <utility>

namespace orb::ds {

namespace {

// Splits a semicolon list, trimming each name and dropping the empty ones: " A ;;B" gives A and B.
// An empty text gives an empty list, which callers read as no key or no field.
QStringList splitNames(const QString &names)
{
    QStringList out;
    for (const QString &p : names.split(u';')) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

bool containsName(const QStringList &list, const QString &name) { return list.contains(name, Qt::CaseInsensitive); }

// Storage classes for matching persistent fields with the data's definitions.
int typeClass(FieldType t)
{
    // The numbers only serve to be compared with each other. Currency, BCD and FMTBcd share a
    // class, so a persistent field of one type can stand over data of another; Float is a class
    // apart. Types without a case here all fall into class 10.
    if (isStringType(t))
        return 1;
    if (isIntegerType(t))
        return 2;
    switch (t) {
    case FieldType::Float: return 3;
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::FMTBcd: return 4;
    case FieldType::Date: return 5;
    case FieldType::Time: return 6;
    case FieldType::DateTime:
    case FieldType::TimeStamp: return 7;
    case FieldType::Memo:
    case FieldType::WideMemo: return 8;
    case FieldType::Boolean: return 9;
    default: return 10;
    }
}

// "#,0.00" style patterns with Brazilian separators; "0" digits are
// required, "#" optional; a ";" part for negatives is taken from the first.
QString formatNumber(const Value &v, const QString &pattern)
{
    // Worked example: "R$ #,0.00" with the double 1234.5 contains a comma, so thousands are
    // grouped; two placeholders follow the dot, so decimals is 2; the body becomes "1.234,50" and
    // the kept prefix makes "R$ 1.234,50".
    QString pat = pattern.section(u';', 0, 0);
    const bool thousands = pat.contains(u',');
    const qsizetype dot = pat.indexOf(u'.');
    int decimals = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < pat.size() && (pat[i] == u'0' || pat[i] == u'#'); ++i)
            ++decimals;
    // A double is turned into a Decimal at the pattern's own number of decimals, so binary noise
    // in its further digits does not reach the text.
    const Decimal d = v.type() == Value::Type::Double ? Decimal::fromDouble(v.toDouble(), decimals) : v.toDecimal();
    QString body = d.toString(u',', decimals, thousands ? QChar(u'.') : QChar());
    // Literal prefix and suffix of the pattern ("R$ #,0.00").
    qsizetype b = 0;
    // The first and last characters out of "#0,." bound the numeric part. With no placeholder at
    // all, b runs to the end and the number follows the literal text.
    while (b < pat.size() && !QStringLiteral("#0,.").contains(pat[b]))
        ++b;
    qsizetype e = pat.size();
    while (e > b && !QStringLiteral("#0,.").contains(pat[e - 1]))
        --e;
    return pat.left(b) + body + pat.mid(e);
}

QString formatDateValue(const Value &v, const QString &pattern)
{
    QString qt = pattern;
    // The minutes are parked as "mm_" so that the next step, which turns months into MM, can be
    // told apart from them afterwards. "dd/mm/yyyy hh:nn" goes to "dd/mm/yyyy hh:mm_", "dd/MM/yyyy
    // hh:MM_", "dd/MM/yyyy hh:mm" and finally "dd/MM/yyyy HH:mm". Changing the order of these
    // replacements mixes up months and minutes.
    qt.replace(QStringLiteral("nn"), QStringLiteral("mm_"));
    // Pascal-style: mm is month, nn minutes; Qt: MM month, mm minutes.
    qt.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    qt.replace(QStringLiteral("MM_"), QStringLiteral("mm"));
    qt.replace(QStringLiteral("hh"), QStringLiteral("HH"));
    if (v.type() == Value::Type::Date)
        return v.toDate().toString(qt);
    if (v.type() == Value::Type::Time)
        return v.toTime().toString(qt);
    return v.toDateTime().toString(qt);
}

} // namespace

// --- Field ---------------------------------------------------------------

Field::Field(DataSet *dataSet, const QString &name, FieldType type, int size, FieldKind kind)
    : m_ds(dataSet), m_name(name), m_type(type), m_size(size), m_kind(kind)
{
    // For the two BCD types the size is the number of decimals, and a size left at 0 is taken as
    // 2.
    if ((type == FieldType::BCD || type == FieldType::FMTBcd) && size == 0)
        m_size = 2;
}

void Field::setLookup(DataSet *lookupDataSet, const QString &keyFields, const QString &lookupKeyFields,
                      const QString &resultField)
{
    m_lookupDataSet = lookupDataSet;
    m_keyFields = keyFields;
    m_lookupKeyFields = lookupKeyFields;
    m_lookupResultField = resultField;
}

Value Field::value() const { return m_ds->readField(*this); }

void Field::setValue(const Value &v) { m_ds->writeField(*this, v); }

// Reads the record as it was before its logged changes: from the Original copy when there is one,
// otherwise from the stored row, which an open edit has not touched yet. A field without a store
// slot, or a data set without a current record, answers with the present value.
Value Field::oldValue() const
{
    const DataSet &ds = *m_ds;
    if (m_store < 0 || !ds.m_store || ds.m_cur == RecordStore::None)
        return value();
    const std::uint32_t orig = ds.m_store->original(ds.m_cur);
    const std::uint32_t from = orig == RecordStore::None ? ds.m_cur : orig;
    // A record added since the last merge had no earlier value, so the answer is null.
    if (ds.m_store->status(ds.m_cur) == RecStatus::Inserted)
        return Value();
    return ds.m_store->get(ds.m_store->rec(from), m_store);
}

void Field::setAsString(const QString &v)
{
    // Clearing the text of a number, date or boolean means null; for text and blob fields an empty
    // string is a value of its own and is stored as such.
    if (v.isEmpty() && !isTextType(m_type) && m_type != FieldType::Blob) {
        setValue(Value());
        return;
    }
    if (isTextType(m_type) || m_type == FieldType::Blob) {
        setValue(Value(v));
        return;
    }
    // The framework's English conversion texts, which the error translation knows.
    const char *kind = "floating point";
    // The conversion runs inside the try while setValue runs after it, so errors of writing, such
    // as a range or state error, keep their own message and are not reworded as conversion errors.
    Value converted;
    try {
        switch (m_type) {
        case FieldType::Boolean:
            kind = "boolean";
            converted = Value(v).toBool();
            break;
        case FieldType::Float: converted = Value(v).toDouble(); break;
        case FieldType::Date:
            kind = "date";
            converted = Value(v).toDate();
            break;
        case FieldType::Time:
            kind = "time";
            converted = Value(v).toTime();
            break;
        case FieldType::DateTime:
        case FieldType::TimeStamp:
            kind = "date and time";
            converted = Value(v).toDateTime();
            break;
        default: {
            if (isIntegerType(m_type))
                kind = "integer";
            auto d = Decimal::parse(v.trimmed());
            // The empty message never reaches the caller; the throw only leads to the handler
            // below, which builds the text from the input and kind.
            if (!d)
                throw ConversionError(std::string());
            // Scale 0 makes units() the whole number itself. Without it, a text with decimals
            // would give the digits counted in the smaller unit, as 1200 for "12.00" at scale 2.
            converted = isIntegerType(m_type) ? Value(d->rescaled(0).units()) : Value(*d);
        }
        }
    } catch (const ConversionError &) {
        const QString k = QString::fromLatin1(kind);
        const QString text = (m_type == FieldType::Date || m_type == FieldType::Time || m_type == FieldType::DateTime
                              || m_type == FieldType::TimeStamp)
                                 ? QStringLiteral("'%1' is not a valid %2").arg(v, k)
                                 : msg::invalidFieldValue(v, k);
        throw ConversionError(text.toStdString());
    }
    setValue(converted);
}

// A handler takes over completely, even for a null value. Without one, null shows as empty text,
// then a display format applies to numbers and dates, and a currency falls back to two decimals,
// as in "1.234,50".
QString Field::displayText() const
{
    if (onGetText)
        return onGetText(*this);
    const Value v = value();
    if (v.isNull())
        return QString();
    if (!m_displayFormat.isEmpty()) {
        if (isNumericType(m_type))
            return formatNumber(v, m_displayFormat);
        if (m_type == FieldType::Date || m_type == FieldType::Time || m_type == FieldType::DateTime
            || m_type == FieldType::TimeStamp)
            return formatDateValue(v, m_displayFormat);
    }
    if (m_type == FieldType::Currency)
        return v.toDecimal().toString(u',', 2, u'.');
    return v.toString();
}

// --- IndexDefs ---------------------------------------------------------

IndexDef &IndexDefs::add(const QString &name, const QString &fields, IndexOptions options, const QString &descFields,
                         const QString &caseInsFields)
{
    // Names are unique without regard to case, so adding an existing name replaces its definition
    // and puts it at the end. Do not keep the returned reference across another add or remove,
    // since either can move the elements.
    remove(name);
    m_defs.push_back(IndexDef{name, fields, options, descFields, caseInsFields});
    return m_defs.back();
}

const IndexDef *IndexDefs::find(const QString &name) const
{
    for (const auto &d : m_defs)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

void IndexDefs::remove(const QString &name)
{
    m_defs.erase(std::remove_if(m_defs.begin(), m_defs.end(),
                                [&](const IndexDef &d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; }),
                 m_defs.end());
}

// --- View: the records of a store in one order ---------------------------

class DataSet::View : public StoreListener {
public:
    // Registers for the store's notifications and fills the list at once. With cursor set, the
    // view obeys the owner's filter and reports each movement to it; without it, the view is a
    // plain index over the live records and stays silent.
    View(DataSet *owner, std::shared_ptr<RecordStore> store, KeySpec key, bool cursor)
        : m_owner(owner), m_store(std::move(store)), m_key(std::move(key)), m_cursor(cursor)
    {
        m_store->addListener(this);
        rebuild();
    }
    ~View() override { m_store->removeListener(this); }

    const KeySpec &key() const { return m_key; }
    // Record ids in view order, without duplicates. The list must stay sorted by less() at all
    // times, because the searches below are binary.
    std::vector<std::uint32_t> ids;

    // Compares field by field, turning the result round for descending fields, and settles ties by
    // the store's sequence number. The tie-break gives equal keys a fixed order, lets positionOf
    // find one exact record among them, and makes an empty key mean plain store order.
    int compareRecords(std::uint32_t a, std::uint32_t b) const
    {
        const char *ra = m_store->rec(a), *rb = m_store->rec(b);
        for (std::size_t i = 0; i < m_key.fields.size(); ++i) {
            int c = m_store->compare(ra, rb, m_key.fields[i], m_key.ci[i]);
            if (c)
                return m_key.desc[i] ? -c : c;
        }
        const auto sa = m_store->seq(a), sb = m_store->seq(b);
        return sa < sb ? -1 : (sa > sb ? 1 : 0);
    }
    bool less(std::uint32_t a, std::uint32_t b) const { return compareRecords(a, b) < 0; }

    // Against a key buffer on the first n key fields.
    int compareKey(std::uint32_t id, const char *key, std::size_t n) const
    {
        // The key is laid out like a record, so the store compares both sides with the same slot
        // numbers. With n at 0 each record counts as equal; the sequence number plays no part
        // here.
        const char *r = m_store->rec(id);
        for (std::size_t i = 0; i < n; ++i) {
            int c = m_store->compare(r, key, m_key.fields[i], m_key.ci[i]);
            if (c)
                return m_key.desc[i] ? -c : c;
        }
        return 0;
    }
    // First position whose first n key fields are not before the key, or ids.size() when all are
    // before it. Callers must check for the end and for equality themselves.
    int lowerBound(const char *key, std::size_t n) const
    {
        auto it = std::lower_bound(ids.begin(), ids.end(), key,
                                   [&](std::uint32_t id, const char *k) { return compareKey(id, k, n) < 0; });
        return int(it - ids.begin());
    }

    // Finds the record by its own key values, so it works only while the stored contents are those
    // the list was sorted by. That is why a change must be announced before the bytes are
    // overwritten.
    int positionOf(std::uint32_t id) const
    {
        auto it = std::lower_bound(ids.begin(), ids.end(), id, [&](auto a, auto b) { return less(a, b); });
        if (it != ids.end() && *it == id)
            return int(it - ids.begin());
        return -1;
    }

    bool accepts(std::uint32_t id) const { return m_store->isLive(id) && (!m_cursor || m_owner->acceptRecord(id)); }

    // Collects the accepted records and sorts them from scratch; this also serves when records
    // changed in bulk without single announcements.
    void rebuild()
    {
        ids.clear();
        ids.reserve(m_store->count());
        for (std::uint32_t i = 0; i < m_store->count(); ++i)
            if (accepts(i))
                ids.push_back(i);
        std::sort(ids.begin(), ids.end(), [&](auto a, auto b) { return less(a, b); });
    }

    // Takes the row out while its old key still leads to it; recordChanged puts it back where the
    // new key belongs. A record the view does not hold, such as one refused by the filter, is
    // passed over.
    void recordAboutToChange(std::uint32_t id) override
    {
        const int p = positionOf(id);
        if (p < 0)
            return;
        ids.erase(ids.begin() + p);
        if (m_cursor)
            m_owner->onViewErase(id, p);
    }
    void recordChanged(std::uint32_t id) override
    {
        // A record that is deleted or now refused by the filter stays out, and one already listed
        // is not entered twice.
        if (!accepts(id) || positionOf(id) >= 0)
            return;
        auto it = std::upper_bound(ids.begin(), ids.end(), id, [&](auto a, auto b) { return less(a, b); });
        const int p = int(it - ids.begin());
        ids.insert(it, id);
        if (m_cursor)
            m_owner->onViewInsert(id, p);
    }
    void recordsAppended(std::uint32_t first, std::uint32_t count) override
    {
        const std::size_t old = ids.size();
        for (std::uint32_t i = first; i < first + count; ++i)
            if (accepts(i))
                ids.push_back(i);
        // New ids are sorted among themselves and then merged with the sorted old part, which is
        // cheaper than sorting everything. Without key fields nothing is sorted: this relies on
        // appended records having rising sequence numbers after the old ones.
        if (!m_key.fields.empty()) {
            std::sort(ids.begin() + std::ptrdiff_t(old), ids.end(), [&](auto a, auto b) { return less(a, b); });
            std::inplace_merge(ids.begin(), ids.begin() + std::ptrdiff_t(old), ids.end(),
                               [&](auto a, auto b) { return less(a, b); });
        }
        if (m_cursor)
            m_owner->onViewReset();
    }
    void storeReset() override
    {
        rebuild();
        if (m_cursor)
            m_owner->onViewReset();
    }

private:
    DataSet *m_owner;
    std::shared_ptr<RecordStore> m_store;
    // Store slots with their descending and case-insensitive flags, held in parallel lists.
    KeySpec m_key;
    bool m_cursor;
};

// --- DataSet -------------------------------------------------------------

DataSet::DataSet(const QString &name) : m_name(name) {}

// A link takes itself off its data set, so notifications do not reach a dead link.
DataLink::~DataLink()
{
    if (m_linkedDataSet)
        m_linkedDataSet->removeDataLink(this);
}

DataSet::~DataSet()
{
    // All links are unhooked before the first is told, so code reached from dataSetDestroyed no
    // longer finds a link pointing at this data set.
    const std::vector<DataLink *> links = std::exchange(m_links, {});
    for (auto *l : links)
        l->m_linkedDataSet = nullptr;
    for (auto *l : links)
        l->dataSetDestroyed();
    // Destroying the views takes them off the store's listener list, which matters because a clone
    // may keep the store alive.
    m_view.reset();
    m_indexCaches.clear();
}

void DataSet::checkActive() const
{
    if (!active())
        throw DataSetError(errorPrefix(msg::closedDataSet()));
}

void DataSet::checkInactive() const
{
    if (active())
        throw DataSetError(errorPrefix(msg::openDataSet()));
}

// Fields made here are persistent: they survive close and are bound to the data by name at each
// open, in contrast to the default fields made from the definitions.
Field &DataSet::addField(const QString &name, FieldType type, int size, FieldKind kind)
{
    auto f = std::make_unique<Field>(this, name, type, size, kind);
    f->m_persistent = true;
    f->m_index = int(m_fields.size());
    m_fields.push_back(std::move(f));
    return *m_fields.back();
}

Field *DataSet::findField(const QString &name) const
{
    for (const auto &f : m_fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field &DataSet::fieldByName(const QString &name) const
{
    if (Field *f = findField(name))
        return *f;
    throw DataSetError(msg::fieldNotFound(m_name, name));
}

std::vector<Field *> DataSet::fieldList(const QString &names) const
{
    std::vector<Field *> out;
    for (const QString &n : splitNames(names))
        out.push_back(&fieldByName(n));
    return out;
}

QStringList DataSet::fieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f->m_name;
    return out;
}

// Gives a new empty store. Definitions already present are used as they are, including those left
// from an earlier opening; only when there are none are they derived from the data fields, leaving
// out calculated and lookup fields, which have no place in a record.
std::shared_ptr<RecordStore> DataSet::internalOpen()
{
    FieldDefs defs = m_fieldDefs;
    if (defs.isEmpty())
        for (const auto &f : m_fields)
            if (f->m_kind == FieldKind::Data) {
                FieldDef &d = defs.add(f->m_name, f->m_type, f->m_size, f->m_required);
                d.precision = f->m_precision;
            }
    return std::make_shared<RecordStore>(defs);
}

void DataSet::doBeforeOpen() { fire(beforeOpen); }

void DataSet::doAfterOpen() { fire(afterOpen); }

void DataSet::doBeforePost() { fire(beforePost); }

void DataSet::doOnNewRecord() { fire(onNewRecord); }

void DataSet::open()
{
    if (active())
        return;
    doBeforeOpen();
    openOnStore(internalOpen());
    doAfterOpen();
}

void DataSet::createDataSet()
{
    // An already open data set is an error here, while open() simply returns.
    checkInactive();
    doBeforeOpen();
    // Naming the class takes the empty store built above even if a subclass has its own
    // internalOpen.
    openOnStore(DataSet::internalOpen());
    doAfterOpen();
}

void DataSet::close()
{
    if (!active())
        return;
    fire(beforeClose);
    // A pending edit is dropped without posting and without the cancel events.
    m_state = DataSetState::Browse;
    m_editBuf.clear();
    internalClose();
    m_indexCaches.clear();
    m_view.reset();
    m_store.reset();
    m_filterExpr.reset();
    // Default fields go with the data; persistent ones stay.
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(), [](const auto &f) { return !f->m_persistent; }),
                   m_fields.end());
    // Removing default fields leaves gaps, so the indexes are renumbered. Slots become -1 because
    // they belonged to the store that has just gone.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->m_index = int(i);
        m_fields[i]->m_store = -1;
    }
    m_cur = RecordStore::None;
    m_pos = -1;
    m_bof = m_eof = true;
    m_cloned = false;
    m_state = DataSetState::Inactive;
    notifyLinks(&DataLink::activeChanged);
    fire(afterClose);
}

// Fills in default fields for definitions that have none. The names already present go into the
// set first, so an existing field wins over its definition.
void DataSet::createFields()
{
    if (!m_store)
        return;
    // A field a name, made from the first definition of that name; names
    // are compared without regard to case, each once, whatever their count.
    QSet<QString> named;
    for (const auto &f : m_fields)
        named.insert(f->m_name.toCaseFolded());
    for (int i = 0; i < m_fieldDefs.count(); ++i) {
        const QString key = m_fieldDefs[i].name.toCaseFolded();
        if (!named.contains(key)) {
            named.insert(key);
            newDataField(i);
        }
    }
}

// Returns the field of that name, making it from its definition if needed. The result is null when
// no definition has the name or no store is open.
Field *DataSet::createFieldFromDef(const QString &name)
{
    if (Field *f = findField(name))
        return f;
    const int di = m_fieldDefs.indexOf(name);
    if (di < 0 || !m_store)
        return nullptr;
    return newDataField(di);
}

Field *DataSet::newDataField(int di)
{
    const FieldDef &d = m_fieldDefs[di];
    auto f = std::make_unique<Field>(this, d.name, d.type, d.size, FieldKind::Data);
    f->m_precision = d.precision;
    f->m_required = d.required;
    f->m_readOnly = d.readOnly;
    f->m_providerFlags = d.providerFlags;
    // A definition's index is also the field's slot in the store, so the two must keep the same
    // order.
    f->m_store = di;
    f->m_index = int(m_fields.size());
    m_fields.push_back(std::move(f));
    return m_fields.back().get();
}

// Ties the fields to the store now in m_store. One persistent field of any kind is enough to stop
// default fields from being created, so the data may then hold columns without a field.
void DataSet::bindFields()
{
    bool anyPersistent = false;
    for (auto &f : m_fields) {
        if (!f->m_persistent)
            continue;
        anyPersistent = true;
        if (f->m_kind != FieldKind::Data)
            continue;
        const int di = m_fieldDefs.indexOf(f->m_name);
        if (di < 0)
            throw DataSetError(msg::fieldNotFound(m_name, f->m_name));
        const FieldDef &d = m_fieldDefs[di];
        // A different type within one class is accepted; a different class stops the opening
        // before any value is read through the wrong conversion.
        if (typeClass(d.type) != typeClass(f->m_type))
            throw DataSetError(msg::notExpectedType(m_name, f->m_name));
        f->m_store = di;
        // The data decides the length of strings and the decimals of BCD columns; for other types
        // a size declared on the field is kept.
        if (f->m_size == 0 || isStringType(f->m_type) || d.type == FieldType::BCD || d.type == FieldType::FMTBcd)
            f->m_size = d.size;
        if (f->m_precision == 0)
            f->m_precision = d.precision;
    }
    if (!anyPersistent)
        createFields();
    // Calculated fields get consecutive places in m_calcValues. With data field A, calculated B,
    // lookup C and internally calculated D, B takes 0, D takes 1 and m_calcCount is 2. Lookup
    // fields need no place, being searched at each read.
    m_calcCount = 0;
    for (auto &f : m_fields)
        if (f->m_kind == FieldKind::Calculated || f->m_kind == FieldKind::InternalCalc)
            f->m_calcSlot = m_calcCount++;
    m_calcKeyBuf = nullptr;
}

// Checks whether data with these definitions would suit the present fields, index and filter,
// throwing on the first mismatch. It changes nothing, so it can be called before the current data
// is given up.
void DataSet::checkFieldsFor(const FieldDefs &defs) const
{
    for (const auto &f : m_fields) {
        if (!f->m_persistent || f->m_kind != FieldKind::Data)
            continue;
        const FieldDef *d = defs.find(f->m_name);
        if (!d)
            throw DataSetError(msg::fieldNotFound(m_name, f->m_name));
        if (typeClass(d->type) != typeClass(f->m_type))
            throw DataSetError(msg::notExpectedType(m_name, f->m_name));
    }
    // Persistent calculated fields stay whatever the data.
    auto known = [&](const QString &n) {
        if (defs.indexOf(n) >= 0)
            return true;
        const Field *f = findField(n);
        return f && f->m_persistent && f->m_kind != FieldKind::Data;
    };
    if (!m_indexName.isEmpty() && !m_indexDefs.find(m_indexName))
        throw DataSetError(errorPrefix(QStringLiteral("Index '%1' not found").arg(m_indexName)));
    for (const QString &n : indexFields())
        if (!known(n))
            throw DataSetError(msg::fieldNotFound(m_name, n));
    if (m_filtered && !m_filterText.trimmed().isEmpty())
        for (const QString &n : FilterExpr::fieldNames(m_filterText, *this))
            if (!known(n))
                throw DataSetError(msg::fieldNotFound(m_name, n));
}

// Attaches a store and makes the data set active. The fields must be bound before the filter is
// parsed and the key worked out, since both look fields up by name, and the filter must exist
// before the view, which tests each record as it is built.
void DataSet::openOnStore(std::shared_ptr<RecordStore> store)
{
    m_view.reset();
    m_indexCaches.clear();
    m_store = std::move(store);
    m_fieldDefs = m_store->defs();
    try {
        bindFields();
        m_state = DataSetState::Browse;
        if (m_filtered && !m_filterText.trimmed().isEmpty())
            m_filterExpr = FilterExpr::parse(m_filterText, *this, m_filterOptions & foCaseInsensitive,
                                             m_filterOptions & foNoPartialCompare);
        m_view = std::make_unique<View>(this, m_store, currentKeySpec(), true);
    } catch (...) {
        // Binding can fail before the state was set, and close() does nothing on an inactive data
        // set, so the state is set here to let it undo the half-made opening.
        m_state = DataSetState::Browse;
        close();
        throw;
    }
    resetCursor();
    notifyLinks(&DataLink::activeChanged);
}

// Swaps in a store with the same layout without closing, so Field objects and their pointers stay
// valid. It returns false with everything untouched if the count, a name, a type or a size
// differs; names must match here including case. A pending edit is dropped.
bool DataSet::replaceStore(std::shared_ptr<RecordStore> store)
{
    checkActive();
    const FieldDefs &agora = m_store->defs(), &depois = store->defs();
    if (agora.count() != depois.count())
        return false;
    for (int i = 0; i < agora.count(); ++i)
        if (agora[i].name != depois[i].name || agora[i].type != depois[i].type || agora[i].size != depois[i].size)
            return false;
    // The old views listen to the old store and hold its ids, so they go before the new store
    // comes in. The parsed filter can stay, as slots and types are the same.
    m_view.reset();
    m_indexCaches.clear();
    m_editBuf.clear();
    m_editRec = RecordStore::None;
    m_state = DataSetState::Browse;
    m_store = std::move(store);
    m_fieldDefs = m_store->defs();
    m_calcKeyBuf = nullptr;
    m_view = std::make_unique<View>(this, m_store, currentKeySpec(), true);
    resetCursor();
    notifyLinks(&DataLink::activeChanged);
    return true;
}

// Opens this data set on the very store of the source, not on a copy, with its own cursor and edit
// buffer.
void DataSet::cloneCursor(DataSet &source, bool reset, bool keepSettings)
{
    source.checkActive();
    close();
    // There are three outcomes: reset clears index and filter settings, keepSettings takes those
    // of the source, and with neither this data set keeps its own. When both are given, reset
    // wins.
    if (reset) {
        m_indexFieldNames.clear();
        m_indexName.clear();
        m_indexDefs.clear();
        m_filterText.clear();
        m_filtered = false;
        m_filterOptions = 0;
    } else if (keepSettings) {
        m_indexDefs = source.m_indexDefs;
        m_indexFieldNames = source.m_indexFieldNames;
        m_indexName = source.m_indexName;
        m_filterText = source.m_filterText;
        m_filtered = source.m_filtered;
        m_filterOptions = source.m_filterOptions;
    }
    openOnStore(source.m_store);
    m_cloned = true;
}

// Puts the cursor on the first row without scroll events. m_eof is set only for an empty view,
// where both ends hold at once.
void DataSet::resetCursor()
{
    const auto &ids = m_view->ids;
    m_pos = ids.empty() ? -1 : 0;
    m_cur = ids.empty() ? RecordStore::None : ids[0];
    m_bof = true;
    m_eof = ids.empty();
}

// Counts reserved capacity rather than rows: room for 1000 ids in a view adds 4000 bytes. A shared
// store is counted in full by each data set that uses it.
std::size_t DataSet::memoryUsed() const
{
    std::size_t n = m_store ? m_store->memoryUsed() : 0;
    if (m_view)
        n += m_view->ids.capacity() * sizeof(std::uint32_t);
    for (const auto &c : m_indexCaches)
        n += c.second->ids.capacity() * sizeof(std::uint32_t);
    return n;
}

// --- values ----------------------------------------------------------------

const char *DataSet::activeBuffer() const
{
    // The order of these tests matters. A record being calculated or filtered comes before a
    // withRecord override, and the override before the edit buffer, so other rows can be read in
    // the middle of an edit. Null means there is no record, which reads as null values.
    if (m_state == DataSetState::CalcFields || m_state == DataSetState::Filter)
        return m_calcRec;
    if (m_override)
        return m_override;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_editBuf.data();
    if (m_state == DataSetState::Inactive || m_cur == RecordStore::None || m_pos < 0)
        return nullptr;
    return m_store->rec(m_cur);
}

Value DataSet::readField(const Field &f) const
{
    if (m_state == DataSetState::Inactive)
        throw DataSetError(errorPrefix(msg::closedDataSet()));
    switch (f.m_kind) {
    case FieldKind::Data: {
        const char *b = activeBuffer();
        return b && f.m_store >= 0 ? m_store->get(b, f.m_store) : Value();
    }
    case FieldKind::Calculated:
    case FieldKind::InternalCalc: return calcValue(f);
    case FieldKind::Lookup: return lookupValue(f);
    }
    return Value();
}

// Points field reads at one record for the life of the scope. The former state and record are
// saved, so a scope opened inside another gives back the outer one, also when a handler throws.
DataSet::RecordScope::RecordScope(DataSet &d, DataSetState state, const char *rec)
    : ds(d), savedState(d.m_state), savedRec(d.m_calcRec)
{
    ds.m_state = state;
    ds.m_calcRec = rec;
}

DataSet::RecordScope::~RecordScope()
{
    ds.m_state = savedState;
    ds.m_calcRec = savedRec;
}

bool DataSet::hasCalcFields() const { return m_calcCount > 0; }

// Runs the handler for one record and keeps the results in m_calcValues. The object is const only
// for callers; the state is switched for the time of the handler so that writeField accepts
// calculated fields.
void DataSet::computeCalcFields(const char *buffer) const
{
    auto *self = const_cast<DataSet *>(this);
    {
        const RecordScope scope(*self, DataSetState::CalcFields, buffer);
        // Starting from nulls keeps values of the previously calculated record from showing
        // through when the handler leaves a field unset.
        m_calcValues.assign(std::size_t(m_calcCount), Value());
        if (onCalcFields)
            onCalcFields(*self);
    }
    // The address alone is not enough as a key, because the edit buffer keeps its address while
    // its contents change. The store version and the edit counter, shifted 32 bits up, catch that:
    // version 5 with counter 2 gives 8589934597, and either one changing makes the cached values
    // stale.
    m_calcKeyBuf = buffer;
    m_calcKeyVersion = m_store->version() ^ (m_editVersion << 32);
}

Value DataSet::calcValue(const Field &f) const
{
    // While the handler runs, a calculated field reads what has been assigned so far;
    // recalculating here would call the handler from within itself.
    if (m_state == DataSetState::CalcFields)
        return m_calcValues[std::size_t(f.m_calcSlot)];
    const char *b = activeBuffer();
    if (!b)
        return Value();
    if (b != m_calcKeyBuf || m_calcKeyVersion != (m_store->version() ^ (m_editVersion << 32))) {
        // The cache keeps one record; save and restore it around nested reads.
        computeCalcFields(b);
    }
    return m_calcValues[std::size_t(f.m_calcSlot)];
}

// Searches the other data set at each read, with the key values of the current record. A missing
// or closed lookup data set gives null, as does a null in any key field, without a search.
Value DataSet::lookupValue(const Field &f) const
{
    if (!f.m_lookupDataSet || !f.m_lookupDataSet->active())
        return Value();
    std::vector<Value> keys;
    for (Field *k : fieldList(f.m_keyFields))
        keys.push_back(k->value());
    for (const Value &k : keys)
        if (k.isNull())
            return Value();
    return f.m_lookupDataSet->lookup(f.m_lookupKeyFields, keys, f.m_lookupResultField);
}

// Checks and stores a value in the edit buffer; the store itself is not touched before post.
void DataSet::writeField(Field &f, const Value &v)
{
    // Inside the calculation handler only calculated fields can be written. Any other field falls
    // through to the error below, since this state is neither Edit nor Insert.
    if (m_state == DataSetState::CalcFields) {
        if (f.m_kind == FieldKind::Calculated || f.m_kind == FieldKind::InternalCalc) {
            m_calcValues[std::size_t(f.m_calcSlot)] = v;
            return;
        }
    }
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DataSetError(errorPrefix(msg::notEditing()));
    if (f.m_kind != FieldKind::Data || f.m_readOnly)
        throw DataSetError(msg::readOnlyField(f.displayName()));
    // Null skips both checks, as a missing value is the business of checkRequired. The limits are
    // inclusive: with 1 and 10 set, 10 passes and 11 is refused.
    if (!v.isNull() && isNumericType(f.m_type)) {
        const bool hasMin = !f.m_min.isNull(), hasMax = !f.m_max.isNull();
        if ((hasMin && Value::compare(v, f.m_min) < 0) || (hasMax && Value::compare(v, f.m_max) > 0))
            throw DataSetError(msg::outOfRange(v.toString(), f.displayName(), f.m_min.toString(), f.m_max.toString()));
        checkRange(f.m_type, f.m_size, v, f.displayName());
    }
    if (f.onValidate) {
        // The handler sees the new value; a refusal puts the old one back.
        std::vector<char> saved = m_editBuf;
        m_store->set(m_editBuf.data(), f.m_store, v);
        ++m_editVersion;
        try {
            f.onValidate(f);
        } catch (...) {
            // The whole buffer goes back, so other fields the handler set before refusing are
            // undone too. The counter moves again because calculated values may have been worked
            // out from the refused one.
            m_editBuf = std::move(saved);
            ++m_editVersion;
            throw;
        }
    } else {
        m_store->set(m_editBuf.data(), f.m_store, v);
        ++m_editVersion;
    }
    // From here on, leaving the record posts it; without this mark checkBrowseMode would cancel
    // the edit.
    m_modified = true;
    if (f.onChange)
        f.onChange(f);
    // Loops over a copy of the list, because a link may add or remove links while it is being
    // notified.
    for (auto *l : std::vector<DataLink *>(m_links))
        l->recordChanged(&f);
}

// --- cursor ------------------------------------------------------------------

void DataSet::notifyLinks(void (DataLink::*what)())
{
    for (auto *l : std::vector<DataLink *>(m_links))
        (l->*what)();
}

void DataSet::notifyDataSetChanged()
{
    // While controls are disabled a single flag stands for any number of changes and scrolls;
    // enableControls then sends one dataSetChanged. Notices about opening, editing state and
    // single fields are not held back.
    if (m_disabled)
        m_pendingChange = true;
    else
        notifyLinks(&DataLink::dataSetChanged);
}

void DataSet::notifyScrolled()
{
    if (m_disabled)
        m_pendingChange = true;
    else
        notifyLinks(&DataLink::dataSetScrolled);
}

void DataSet::enableControls()
{
    // Calls nest: after two disables only the second enable sends the pending notice. A surplus
    // call does nothing, as the count does not go below zero.
    if (m_disabled > 0 && --m_disabled == 0 && m_pendingChange) {
        m_pendingChange = false;
        notifyDataSetChanged();
    }
}

void DataSet::addDataLink(DataLink *l)
{
    // A link belongs to one data set at a time, so it is taken off its former one first; adding it
    // twice to the same one has no effect.
    if (l->m_linkedDataSet == this)
        return;
    if (l->m_linkedDataSet)
        l->m_linkedDataSet->removeDataLink(l);
    m_links.push_back(l);
    l->m_linkedDataSet = this;
}

void DataSet::removeDataLink(DataLink *l)
{
    m_links.erase(std::remove(m_links.begin(), m_links.end(), l), m_links.end());
    if (l->m_linkedDataSet == this)
        l->m_linkedDataSet = nullptr;
}

// Moves to a position, pulled into the valid range. On an empty view it only sets the empty state,
// without events. The scroll events also fire when the position stays the same.
void DataSet::moveTo(int pos)
{
    const auto &ids = m_view->ids;
    if (ids.empty()) {
        m_pos = -1;
        m_cur = RecordStore::None;
        m_bof = m_eof = true;
        return;
    }
    pos = std::clamp(pos, 0, int(ids.size()) - 1);
    fire(beforeScroll);
    m_pos = pos;
    m_cur = ids[std::size_t(pos)];
    // Both end marks are cleared here, so callers that want one must set it after the call; during
    // afterScroll neither is set.
    m_bof = m_eof = false;
    fire(afterScroll);
    notifyScrolled();
}

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    moveTo(0);
    m_bof = true;
    m_eof = m_view->ids.empty();
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    // Without loading the rest first, the cursor would stop at the last record fetched so far.
    fetchAll();
    moveTo(int(m_view->ids.size()) - 1);
    m_eof = true;
    m_bof = m_view->ids.empty();
}

void DataSet::next()
{
    checkActive();
    checkBrowseMode();
    // More records are fetched only when the cursor stands on the last loaded row. If none come,
    // the cursor stays there and only the end mark is set.
    if (m_pos + 1 >= int(m_view->ids.size()) && canFetchMore())
        fetchMore();
    if (m_pos + 1 < int(m_view->ids.size()))
        moveTo(m_pos + 1);
    else
        m_eof = true;
}

void DataSet::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_pos > 0)
        moveTo(m_pos - 1);
    else
        m_bof = true;
}

int DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (distance > 0)
        while (m_pos + distance >= int(m_view->ids.size()) && canFetchMore() && fetchMore()) {
        }
    // With 10 rows and the cursor at position 7, a distance of 5 aims at 12 and is cut to 9; moved
    // is 2, less than asked, so the end mark is set.
    const int target = std::clamp(m_pos + distance, 0, std::max(0, int(m_view->ids.size()) - 1));
    const int moved = target - m_pos;
    if (moved)
        moveTo(target);
    if (distance > 0 && moved < distance)
        m_eof = true;
    if (distance < 0 && moved > distance)
        m_bof = true;
    return moved;
}

bool DataSet::isEmpty() const
{
    checkActive();
    // A new record being entered counts as content, even though it is not in the view before it is
    // posted.
    return m_view->ids.empty() && m_state != DataSetState::Insert;
}

// Counts the rows of the view: those that pass the filter and have been fetched so far.
int DataSet::recordCount() const
{
    checkActive();
    return int(m_view->ids.size());
}

// Numbers start at 1; 0 means an empty view, and -1 a closed data set or a new record not yet
// posted.
int DataSet::recNo() const
{
    if (!active() || m_state == DataSetState::Insert)
        return -1;
    return m_pos + 1;
}

void DataSet::setRecNo(int n)
{
    checkActive();
    checkBrowseMode();
    // Fetches just enough to reach the row; a number beyond the end then lands on the last row
    // through the range limit in moveTo.
    while (n > int(m_view->ids.size()) && canFetchMore() && fetchMore()) {
    }
    moveTo(n - 1);
}

// A bookmark holds the store's record id, not a position, so it still finds its record after
// sorting or filtering. It resolves only while the record is in the view.
Bookmark DataSet::bookmark() const
{
    if (!active() || m_cur == RecordStore::None)
        return {};
    return Bookmark{m_cur};
}

bool DataSet::bookmarkValid(const Bookmark &b) const
{
    // The id is checked against the store's count first, because positionOf reads the record to
    // compare its keys.
    return active() && b.isValid() && b.id < m_store->count() && m_view->positionOf(b.id) >= 0;
}

void DataSet::gotoBookmark(const Bookmark &b)
{
    checkActive();
    checkBrowseMode();
    const int p = b.isValid() && b.id < m_store->count() ? m_view->positionOf(b.id) : -1;
    if (p < 0)
        throw DataSetError(errorPrefix(QStringLiteral("Record not found")));
    moveTo(p);
}

Bookmark DataSet::bookmarkAt(int row) const
{
    if (!active() || row < 0 || row >= int(m_view->ids.size()))
        return {};
    return Bookmark{m_view->ids[std::size_t(row)]};
}

int DataSet::rowOf(const Bookmark &b) const
{
    if (!active() || !b.isValid() || b.id >= m_store->count())
        return -1;
    return m_view->positionOf(b.id);
}

// Runs fn with field reads directed at another row, leaving cursor and state alone and firing no
// scroll events. The former override is restored even after an exception, so calls can nest. The
// bookmark's id must belong to the present store.
void DataSet::withRecord(const Bookmark &b, const std::function<void()> &fn) const
{
    if (!active() || !b.isValid())
        return;
    const char *saved = m_override;
    // The edited row shows its edit buffer.
    m_override = (m_state == DataSetState::Edit && b.id == m_editRec) ? m_editBuf.data() : m_store->rec(b.id);
    try {
        fn();
    } catch (...) {
        m_override = saved;
        throw;
    }
    m_override = saved;
}

void DataSet::onViewErase(std::uint32_t id, int pos)
{
    if (id == m_cur) {
        // The current row left the view: the row after it becomes current,
        // unless it comes back (an edit) in onViewInsert.
        m_lostCur = id;
        const auto &ids = m_view->ids;
        if (ids.empty()) {
            m_pos = -1;
            m_cur = RecordStore::None;
        } else {
            // The row that moved up into the freed position becomes current, or the new last row
            // when the erased one was last.
            m_pos = std::min(pos, int(ids.size()) - 1);
            m_cur = ids[std::size_t(m_pos)];
        }
    } else if (pos < m_pos) {
        // The current record is still the same, only one place further up.
        --m_pos;
    }
    notifyDataSetChanged();
}

void DataSet::onViewInsert(std::uint32_t id, int pos)
{
    // The view has already inserted the row, so a size of 1 means it was empty before.
    const bool wasEmpty = m_view->ids.size() == 1;
    // The row awaited in m_lostCur takes the cursor with it to its new position. This keeps an
    // edited record current when the edit changed its sort key.
    if (id == m_lostCur || wasEmpty) {
        m_pos = pos;
        m_cur = id;
        m_lostCur = RecordStore::None;
    } else if (pos <= m_pos) {
        ++m_pos;
    }
    if (m_pos >= 0)
        m_cur = m_view->ids[std::size_t(m_pos)];
    if (wasEmpty)
        m_bof = m_eof = false;
    notifyDataSetChanged();
}

// After a rebuild the cursor stays with its record wherever that now stands. If the record is
// gone, the row number is kept instead, limited to the new size.
void DataSet::onViewReset()
{
    const auto &ids = m_view->ids;
    int p = (m_cur != RecordStore::None && m_cur < m_store->count()) ? m_view->positionOf(m_cur) : -1;
    if (p < 0)
        p = ids.empty() ? -1 : std::clamp(m_pos, 0, int(ids.size()) - 1);
    m_pos = p;
    m_cur = p < 0 ? RecordStore::None : ids[std::size_t(p)];
    if (ids.empty())
        m_bof = m_eof = true;
    notifyDataSetChanged();
}

void DataSet::fetchAll()
{
    // Ends when nothing is left or when a fetch brings nothing, so a failed fetch cannot loop
    // forever.
    while (canFetchMore() && fetchMore()) {
    }
}

// --- editing -----------------------------------------------------------------

void DataSet::checkBrowseMode()
{
    checkActive();
    // Movements and index changes call this first, because they would otherwise leave the edit
    // buffer belonging to another row. A changed record is posted and an unchanged one cancelled.
    // An error from post goes on to the caller, so the cursor does not move off a refused record.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

// Copies the current record into the edit buffer, so the stored row remains what views and clones
// see until post. An edit or insert already open goes on, and an empty view starts an insert
// instead.
void DataSet::edit()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (m_view->ids.empty()) {
        insert();
        return;
    }
    if (!canModify())
        throw DataSetError(errorPrefix(msg::readOnlyDataSet()));
    fire(beforeEdit);
    const char *r = m_store->rec(m_cur);
    m_editBuf.assign(r, r + m_store->recordSize());
    // post writes back to this id, and checkUnique uses it to avoid taking the record for its own
    // duplicate.
    m_editRec = m_cur;
    m_state = DataSetState::Edit;
    m_modified = false;
    ++m_editVersion;
    notifyLinks(&DataLink::editingChanged);
    fire(afterEdit);
}

// Prepares a blank record in the edit buffer only. The store gets a record at post, so cancelling
// leaves nothing to clean up there.
void DataSet::startInsert(bool append)
{
    checkActive();
    if (!canModify())
        throw DataSetError(errorPrefix(msg::readOnlyDataSet()));
    checkBrowseMode();
    if (append)
        fetchAll();
    fire(beforeInsert);
    // The first id lets cancel return to the former row; the second tells post which record the
    // new one goes before, with None meaning the end.
    m_beforeInsertCur = m_cur;
    m_insertBefore = append ? RecordStore::None : m_cur;
    // A blank record: all null.
    const std::uint32_t size = m_store->recordSize();
    m_editBuf.assign(size, 0);
    // The record begins with one null bit per field, and a set bit means null. Ten fields need (10
    // + 7) / 8 = 2 bytes.
    std::memset(m_editBuf.data(), 0xFF, std::size_t((m_store->fieldCount() + 7) / 8));
    m_editRec = RecordStore::None;
    m_state = DataSetState::Insert;
    ++m_editVersion;
    try {
        doOnNewRecord();
    } catch (...) {
        m_state = DataSetState::Browse;
        m_editBuf.clear();
        throw;
    }
    // Default values set by the new-record handler do not count as changes, so moving away from an
    // otherwise untouched new row cancels it instead of posting it.
    m_modified = false;
    notifyLinks(&DataLink::editingChanged);
    fire(afterInsert);
}

void DataSet::append() { startInsert(true); }

void DataSet::insert() { startInsert(false); }

void DataSet::appendRecord(const std::vector<Value> &values)
{
    append();
    try {
        // Values are matched to fields by position, and a field that is not a data field uses up
        // its value: with data A, calculated B and data C, the second of three values is dropped.
        // Surplus values are ignored, and fields without one keep their default.
        for (std::size_t i = 0; i < values.size() && i < m_fields.size(); ++i)
            if (m_fields[i]->m_kind == FieldKind::Data)
                m_fields[i]->setValue(values[i]);
        post();
    } catch (...) {
        cancel();
        throw;
    }
}

void DataSet::checkRequired()
{
    // Tests the edit buffer, not the store. Read-only fields are exempt, since they could not be
    // filled in through writeField.
    for (const auto &f : m_fields)
        if (f->m_kind == FieldKind::Data && f->m_required && !f->m_readOnly && f->m_store >= 0
            && m_store->isNull(m_editBuf.data(), f->m_store))
            throw DataSetError(msg::fieldRequired(f->displayName()));
}

// Looks in each unique or primary index for another record with the key of the edit buffer. The
// index views ignore the filter, so a duplicate is also found among rows that are not visible.
void DataSet::checkUnique()
{
    for (const IndexDef &d : m_indexDefs) {
        IndexOptions o = d.options;
        // While the key policy is in force, an index whose name it recognises loses its unique and
        // primary marks for this check, so duplicates in it pass.
        if (KeyPolicy::inForce() && KeyPolicy::isPolicyName(d.name))
            o &= IndexOptions(~(ixUnique | ixPrimary));
        if (!(o & (ixUnique | ixPrimary)) || (o & ixNonMaintained))
            continue;
        View *v = indexCache(d);
        const std::size_t n = v->key().fields.size();
        // Equal keys lie together in the view, so the walk starts at the first of them and ends at
        // the first different key. The record being edited is itself among them and is skipped.
        for (int p = v->lowerBound(m_editBuf.data(), n); p < int(v->ids.size()); ++p) {
            const std::uint32_t id = v->ids[std::size_t(p)];
            if (v->compareKey(id, m_editBuf.data(), n) != 0)
                break;
            if (id != m_editRec)
                throw DataSetError(msg::keyViolation());
        }
    }
}

// Checks the edit buffer and writes it to the store, as a new record or over the old one. Up to
// the end of the checks the state stays Edit or Insert, so a failure leaves the input in place for
// another attempt.
void DataSet::post()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // Links hand over input they still hold before the handler and the checks look at the values.
    notifyLinks(&DataLink::updateData);
    doBeforePost();
    // Repeats the checks when the error handler asks for neither failure nor abort, for instance
    // after it has corrected the key itself. A handler that leaves the action alone gets Fail, and
    // the error goes on.
    for (;;) {
        try {
            checkRequired();
            checkUnique();
            break;
        } catch (DataSetError &e) {
            if (!onPostError)
                throw;
            DataAction action = DataAction::Fail;
            onPostError(*this, e, action);
            if (action == DataAction::Fail)
                throw;
            if (action == DataAction::Abort)
                throw EAbort();
        }
    }
    const bool inserting = m_state == DataSetState::Insert;
    m_state = DataSetState::Browse;
    if (inserting) {
        const std::uint32_t id = m_store->newRecord();
        std::memcpy(m_store->rec(id), m_editBuf.data(), m_store->recordSize());
        // The contents, the status and the place in the sequence must be settled before changed()
        // is called, since the views then filter and sort the record by them.
        m_store->setStatus(id, m_logChanges ? RecStatus::Inserted : RecStatus::Unmodified);
        if (m_logChanges)
            m_store->markChanged(id);
        if (m_insertBefore != RecordStore::None && m_insertBefore < m_store->count())
            m_store->placeBefore(id, m_insertBefore);
        m_lostCur = id; // the new row becomes current where it lands
        m_store->changed(id);
        // Covers the case where the view holds the row but the cursor did not follow the
        // notification. A row refused by the filter has no position, and the cursor stays where it
        // was.
        if (m_cur != id) {
            const int p = m_view->positionOf(id);
            if (p >= 0) {
                m_pos = p;
                m_cur = id;
            }
        }
        m_lostCur = RecordStore::None;
    } else {
        const std::uint32_t id = m_editRec;
        // The first logged edit keeps a copy of the record as Original. Later edits find the
        // status Modified and leave that copy alone, so cancelUpdates goes back to the state
        // before all of them.
        if (m_logChanges && m_store->status(id) == RecStatus::Unmodified) {
            const std::uint32_t orig = m_store->copyRecord(id);
            m_store->setStatus(orig, RecStatus::Original);
            m_store->setOriginal(id, orig);
        }
        // Must come before the copy below: the views find the row by its old key, and afterwards
        // changed() enters it under the new one.
        m_store->aboutToChange(id);
        std::memcpy(m_store->rec(id), m_editBuf.data(), m_store->recordSize());
        if (m_logChanges) {
            // An Inserted record keeps its status when edited again, as it is still one new record
            // to the log.
            if (m_store->status(id) == RecStatus::Unmodified)
                m_store->setStatus(id, RecStatus::Modified);
            m_store->markChanged(id);
        }
        m_store->changed(id);
    }
    m_editBuf.clear();
    m_editRec = RecordStore::None;
    m_modified = false;
    notifyLinks(&DataLink::editingChanged);
    notifyDataSetChanged();
    recordWritten();
    fire(afterPost);
}

// Throws the edit buffer away. Nothing in the store needs undoing, because neither an edit nor an
// insert has written there yet.
void DataSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    fire(beforeCancel);
    const bool inserting = m_state == DataSetState::Insert;
    m_state = DataSetState::Browse;
    m_editBuf.clear();
    m_editRec = RecordStore::None;
    m_modified = false;
    // The row left for the insert becomes current again if the view still holds it.
    if (inserting && m_beforeInsertCur != RecordStore::None) {
        const int p = m_view->positionOf(m_beforeInsertCur);
        if (p >= 0) {
            m_pos = p;
            m_cur = m_beforeInsertCur;
        }
    }
    notifyLinks(&DataLink::editingChanged);
    notifyDataSetChanged();
    fire(afterCancel);
}

void DataSet::deleteRecord()
{
    checkActive();
    // A new record that was never posted exists only in the buffer, so deleting it is the same as
    // cancelling.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_view->ids.empty())
        throw DataSetError(errorPrefix(msg::emptyDataSet()));
    if (!canModify())
        throw DataSetError(errorPrefix(msg::readOnlyDataSet()));
    checkBrowseMode();
    fire(beforeDelete);
    const std::uint32_t id = m_cur;
    m_store->aboutToChange(id);
    const RecStatus s = m_store->status(id);
    // Without a log, or for a record added since the last merge, nothing has to be remembered, so
    // the record and its Original copy are freed. Other records stay in the store as Deleted with
    // their contents, which is what lets cancelUpdates bring them back.
    if (!m_logChanges || s == RecStatus::Inserted) {
        m_store->setStatus(id, RecStatus::Free);
        m_store->clearChanged(id);
        const std::uint32_t orig = m_store->original(id);
        if (orig != RecordStore::None)
            m_store->setStatus(orig, RecStatus::Free);
    } else {
        m_store->setStatus(id, RecStatus::Deleted);
        m_store->markChanged(id);
    }
    m_store->changed(id);
    // The erased row will not return, so the cursor must not wait for it; otherwise a later
    // insertion of the same id would pull the cursor along.
    m_lostCur = RecordStore::None;
    recordWritten();
    fire(afterDelete);
}

// --- change log --------------------------------------------------------------

int DataSet::changeCount() const
{
    // Counts changed records, not edits: a record edited three times counts once, and its Original
    // copy is not counted.
    if (!active())
        return 0;
    int n = 0;
    for (std::uint32_t i = 0; i < m_store->count(); ++i) {
        const RecStatus s = m_store->status(i);
        if (s == RecStatus::Inserted || s == RecStatus::Modified || s == RecStatus::Deleted)
            ++n;
    }
    return n;
}

// Puts back the Original copy, if there is one, and clears the log entry; a record deleted without
// an earlier edit only needs its status back. The key may change, so callers must either announce
// the change around this call or reset the store afterwards.
void DataSet::restoreRecord(std::uint32_t id)
{
    const std::uint32_t orig = m_store->original(id);
    if (orig != RecordStore::None) {
        std::memcpy(m_store->rec(id), m_store->rec(orig), m_store->recordSize());
        m_store->setStatus(orig, RecStatus::Free);
        m_store->setOriginal(id, RecordStore::None);
    }
    m_store->setStatus(id, RecStatus::Unmodified);
    m_store->clearChanged(id);
}

// Accepts the logged changes as the new base state: old copies and deleted records are freed, and
// new or modified ones become unmodified. A pending edit is posted or cancelled first.
void DataSet::mergeChangeLog()
{
    checkActive();
    checkBrowseMode();
    for (std::uint32_t i = 0; i < m_store->count(); ++i) {
        switch (m_store->status(i)) {
        case RecStatus::Original:
        case RecStatus::Deleted: m_store->setStatus(i, RecStatus::Free); break;
        case RecStatus::Inserted:
        case RecStatus::Modified: m_store->setStatus(i, RecStatus::Unmodified); break;
        default: break;
        }
        m_store->setOriginal(i, RecordStore::None);
        m_store->clearChanged(i);
    }
    // The loop changed records without announcing each one, so a single reset makes the views
    // rebuild.
    m_store->reset();
}

// Undoes the whole log: new records are freed, while modified and deleted ones get their former
// contents back. An open edit is dropped first, so that it cannot later be written over a restored
// record.
void DataSet::cancelUpdates()
{
    checkActive();
    cancel();
    for (std::uint32_t i = 0; i < m_store->count(); ++i) {
        switch (m_store->status(i)) {
        case RecStatus::Inserted:
            m_store->setStatus(i, RecStatus::Free);
            m_store->clearChanged(i);
            break;
        case RecStatus::Modified:
        case RecStatus::Deleted: restoreRecord(i); break;
        default: break;
        }
    }
    m_store->reset();
}

void DataSet::revertRecord()
{
    checkActive();
    if (m_state == DataSetState::Insert || m_state == DataSetState::Edit) {
        cancel();
        if (m_state == DataSetState::Insert)
            return;
    }
    if (m_cur == RecordStore::None)
        return;
    // Only the current record is reverted. A new record vanishes and its neighbour becomes
    // current; a modified one gets its Original contents back.
    const std::uint32_t id = m_cur;
    const RecStatus s = m_store->status(id);
    if (s != RecStatus::Inserted && s != RecStatus::Modified)
        return;
    m_store->aboutToChange(id);
    if (s == RecStatus::Inserted) {
        m_store->setStatus(id, RecStatus::Free);
        m_store->clearChanged(id);
    } else {
        // Lets the cursor follow the record back to its place, which can be a different one when a
        // key field is restored.
        m_lostCur = id;
        restoreRecord(id);
    }
    m_store->changed(id);
    m_lostCur = RecordStore::None;
}

// Writes values straight into the current record without logging them as a change. The Original
// copy gets them too, so they do not appear as differences between old and new. Names whose field
// has no store slot are skipped.
void DataSet::takeStoredValues(const std::vector<std::pair<QString, Value>> &values)
{
    checkActive();
    checkBrowseMode();
    if (m_cur == RecordStore::None)
        return;
    const std::uint32_t id = m_cur;
    const std::uint32_t orig = m_store->original(id);
    m_store->aboutToChange(id);
    for (const auto &[name, value] : values) {
        const int slot = fieldByName(name).storeIndex();
        if (slot < 0)
            continue;
        m_store->set(m_store->rec(id), slot, value);
        if (orig != RecordStore::None)
            m_store->set(m_store->rec(orig), slot, value);
    }
    // If nothing differs from the copy any more, the record stops counting as modified. Example:
    // 10 was edited to 12 and the value taken is 12; record and copy both hold 12, so
    // restoreRecord frees the copy and sets Unmodified.
    if (orig != RecordStore::None && m_store->status(id) == RecStatus::Modified) {
        bool same = true;
        for (int i = 0; i < fieldCount() && same; ++i) {
            const int slot = field(i).storeIndex();
            if (field(i).fieldKind() == FieldKind::Data && slot >= 0)
                same = m_store->get(m_store->rec(id), slot) == m_store->get(m_store->rec(orig), slot);
        }
        if (same)
            restoreRecord(id);
    }
    m_store->changed(id);
}

UpdateStatus DataSet::updateStatus() const
{
    // Tested first, because during an insert m_cur still names the row that was current before it.
    if (m_state == DataSetState::Insert)
        return UpdateStatus::Inserted;
    if (!active() || m_cur == RecordStore::None)
        return UpdateStatus::Unmodified;
    switch (m_store->status(m_cur)) {
    case RecStatus::Inserted: return UpdateStatus::Inserted;
    case RecStatus::Modified: return UpdateStatus::Modified;
    case RecStatus::Deleted: return UpdateStatus::Deleted;
    default: return UpdateStatus::Unmodified;
    }
}

// Frees all records at once, without entering deletions in the log, so cancelUpdates cannot bring
// them back.
void DataSet::emptyDataSet()
{
    checkActive();
    cancel();
    for (std::uint32_t i = 0; i < m_store->count(); ++i) {
        m_store->setStatus(i, RecStatus::Free);
        m_store->clearChanged(i);
    }
    m_store->reset();
}

// --- indexes -----------------------------------------------------------------

DataSet::KeySpec DataSet::keySpecOf(const QStringList &fields, const QString &descFields, const QString &caseInsFields,
                                    IndexOptions options) const
{
    // Turns field names into store slots with two flags each. Calculated and lookup fields have no
    // slot and are refused, since views compare stored records only.
    KeySpec k;
    const QStringList desc = splitNames(descFields), ci = splitNames(caseInsFields);
    for (const QString &n : fields) {
        Field &f = fieldByName(n);
        if (f.m_store < 0)
            throw DataSetError(errorPrefix(QStringLiteral("Field '%1' is not indexable").arg(n)));
        k.fields.push_back(f.m_store);
        // The option for the whole index counts only when no fields are listed: with "A;B" and the
        // list "B", A ascends and B descends even if ixDescending is set. Case-insensitivity
        // follows the same rule.
        k.desc.push_back(containsName(desc, n) || ((options & ixDescending) && desc.isEmpty()));
        k.ci.push_back(containsName(ci, n) || ((options & ixCaseInsensitive) && ci.isEmpty()));
    }
    return k;
}

// A named index takes precedence over plain field names. With neither set the key is empty, and
// the view shows the store's own order.
DataSet::KeySpec DataSet::currentKeySpec() const
{
    if (!m_indexName.isEmpty()) {
        const IndexDef *d = m_indexDefs.find(m_indexName);
        if (!d)
            throw DataSetError(errorPrefix(QStringLiteral("Index '%1' not found").arg(m_indexName)));
        return keySpecOf(splitNames(d->fields), d->descFields, d->caseInsFields, d->options);
    }
    return keySpecOf(splitNames(m_indexFieldNames), {}, {}, 0);
}

QStringList DataSet::indexFields() const
{
    if (!m_indexName.isEmpty()) {
        const IndexDef *d = m_indexDefs.find(m_indexName);
        // An unknown index gives an empty list here, where currentKeySpec throws.
        return d ? splitNames(d->fields) : QStringList();
    }
    return splitNames(m_indexFieldNames);
}

void DataSet::rebuildView()
{
    if (!active())
        return;
    checkBrowseMode();
    fetchAll();
    // Remembered after pending input is settled and all records are fetched, so the same record
    // can be found again in the new order. If it is no longer in the view, the cursor goes to the
    // first row.
    const std::uint32_t cur = m_cur;
    // The new view is complete before it replaces the old one, so an unknown field or index leaves
    // the old view working.
    m_view = std::make_unique<View>(this, m_store, currentKeySpec(), true);
    const int p = cur == RecordStore::None ? -1 : m_view->positionOf(cur);
    if (p >= 0) {
        m_pos = p;
        m_cur = cur;
        m_bof = m_eof = false;
    } else {
        resetCursor();
    }
    notifyDataSetChanged();
}

void DataSet::addIndex(const QString &name, const QString &fields, IndexOptions options, const QString &descFields,
                       const QString &caseInsFields)
{
    m_indexDefs.add(name, fields, options, descFields, caseInsFields);
    // The cached view was built from the former definition of that name; the next use builds a new
    // one. The cursor's own order is not touched here.
    m_indexCaches.erase(name.toUpper());
}

void DataSet::setIndex(const QString &fieldNames, const QString &indexName)
{
    // The two settings are always set together, which is how choosing field names clears the index
    // name and the reverse. If the order cannot be built, both go back to match the view still in
    // use.
    const QString saved = m_indexFieldNames, savedName = m_indexName;
    m_indexFieldNames = fieldNames;
    m_indexName = indexName;
    try {
        rebuildView();
    } catch (...) {
        m_indexFieldNames = saved;
        m_indexName = savedName;
        throw;
    }
}

void DataSet::setIndexFieldNames(const QString &names) { setIndex(names, QString()); }

void DataSet::setIndexName(const QString &name) { setIndex(QString(), name); }

// Builds the view of an index at its first use; from then on it follows the store by its
// notifications. The key is the name in capitals, as index names ignore case. The pointer is owned
// by the cache and ends when addIndex replaces the name or the cache is cleared.
DataSet::View *DataSet::indexCache(const IndexDef &def)
{
    const QString key = def.name.toUpper();
    auto it = m_indexCaches.find(key);
    if (it != m_indexCaches.end())
        return it->second.get();
    auto v = std::make_unique<View>(
        this, m_store, keySpecOf(splitNames(def.fields), def.descFields, def.caseInsFields, def.options), false);
    View *raw = v.get();
    m_indexCaches.emplace(key, std::move(v));
    return raw;
}

// Builds a record-shaped buffer with only the key fields filled, so the store can compare it
// directly with real records. Fields without a value are searched as null.
std::vector<char> DataSet::keyBuffer(const std::vector<Field *> &fields, const std::vector<Value> &values) const
{
    std::vector<char> buf(m_store->recordSize(), 0);
    std::memset(buf.data(), 0xFF, std::size_t((m_store->fieldCount() + 7) / 8));
    for (std::size_t i = 0; i < fields.size(); ++i)
        m_store->set(buf.data(), fields[i]->m_store, i < values.size() ? values[i] : Value());
    return buf;
}

bool DataSet::matchesKey(std::uint32_t id, const std::vector<int> &fields, const char *key, bool partial, bool ci) const
{
    const char *r = m_store->rec(id);
    for (int f : fields) {
        // A partial match applies to text fields only; numbers, dates and the like must still be
        // equal.
        if (partial && isTextType(m_store->defs()[f].type)) {
            if (!m_store->startsWith(r, key, f, ci))
                return false;
        } else if (m_store->compare(r, key, f, ci) != 0) {
            return false;
        }
    }
    return true;
}

// Returns the position of a matching row in the cursor's view, or -1, without moving the cursor.
// It reads stored rows only, so values still in the edit buffer are not found.
int DataSet::locatePos(const QString &fieldNames, const std::vector<Value> &values, LocateOptions options)
{
    checkActive();
    fetchAll();
    std::vector<Field *> fields = fieldList(fieldNames);
    for (Field *f : fields)
        if (f->m_store < 0)
            throw DataSetError(errorPrefix(QStringLiteral("Field '%1' is not indexable").arg(f->m_name)));
    const std::vector<char> key = keyBuffer(fields, values);
    const bool ci = options & loCaseInsensitive, partial = options & loPartialKey;
    std::vector<int> storeFields;
    for (Field *f : fields)
        storeFields.push_back(f->m_store);

    // Does an index start with exactly these fields (in any order)?
    auto fits = [&](const KeySpec &k) {
        // An index may have more fields than were asked for, as long as the first ones are the
        // wanted set: a search on "B;A" can use an index on A, B and C, but not one on A, C and B.
        if (k.fields.size() < storeFields.size() || (partial && storeFields.size() > 1))
            return false;
        for (std::size_t i = 0; i < storeFields.size(); ++i) {
            const int f = k.fields[i];
            if (std::find(storeFields.begin(), storeFields.end(), f) == storeFields.end())
                return false;
            // A text column sorted under the other case rule would not keep the matching rows
            // together.
            if (isTextType(m_store->defs()[f].type) && (k.ci[i] != ci || (partial && k.desc[i])))
                return false;
        }
        return true;
    };
    auto searchView = [&](const View &v, bool isCursor) -> int {
        const std::size_t n = storeFields.size();
        int best = -1;
        for (int p = v.lowerBound(key.data(), partial ? 0 : n); p < int(v.ids.size()); ++p) {
            const std::uint32_t id = v.ids[std::size_t(p)];
            if (!matchesKey(id, storeFields, key.data(), partial, ci)) {
                if (partial || v.compareKey(id, key.data(), n) != 0)
                    break;
                continue;
            }
            if (isCursor)
                return p;
            // A cached index is in its own order and ignores the filter, so each match is looked
            // up in the cursor's view. Hidden rows give -1, and the smallest position wins, so the
            // answer is the first match in the order the user sees.
            const int cp = m_view->positionOf(id);
            if (cp >= 0 && (best < 0 || cp < best))
                best = cp;
        }
        return best;
    };
    // The cheapest way comes first: the cursor's own order, then a maintained index, then the scan
    // below. Partial searches always go to the scan.
    if (fits(m_view->key()) && !partial)
        return searchView(*m_view, true);
    if (!partial) {
        for (const IndexDef &d : m_indexDefs) {
            if (d.options & ixNonMaintained)
                continue;
            View *v = indexCache(d);
            if (fits(v->key()))
                return searchView(*v, false);
        }
    }
    const auto &ids = m_view->ids;
    for (std::size_t p = 0; p < ids.size(); ++p)
        if (matchesKey(ids[p], storeFields, key.data(), partial, ci))
            return int(p);
    return -1;
}

bool DataSet::locate(const QString &fields, const std::vector<Value> &values, LocateOptions options)
{
    // Settles a pending edit before the search, so the values just entered are taken into account;
    // if nothing matches, the cursor stays where it is.
    checkBrowseMode();
    const int p = locatePos(fields, values, options);
    if (p < 0)
        return false;
    moveTo(p);
    return true;
}

// Reads one field of the matching row without moving the cursor or ending an edit, so calculated
// and lookup fields can call it at any time. No match gives null.
Value DataSet::lookup(const QString &keyFields, const std::vector<Value> &values, const QString &resultField)
{
    const int p = locatePos(keyFields, values, 0);
    if (p < 0)
        return Value();
    Value out;
    Field &rf = fieldByName(resultField);
    withRecord(bookmarkAt(p), [&] { out = rf.value(); });
    return out;
}

int DataSet::seekOnIndex(const std::vector<Value> &values, bool exact)
{
    checkActive();
    checkBrowseMode();
    fetchAll();
    const KeySpec &k = m_view->key();
    if (k.fields.empty())
        throw DataSetError(errorPrefix(QStringLiteral("No index currently active")));
    // Fewer values than key fields search on the leading ones: on an index of A and B, the single
    // value 5 finds the first row with A equal to 5. Surplus values are ignored.
    const std::size_t n = std::min(values.size(), k.fields.size());
    std::vector<Field *> fields;
    for (std::size_t i = 0; i < n; ++i)
        fields.push_back(&fieldByName(m_fieldDefs[k.fields[i]].name));
    const std::vector<char> key = keyBuffer(fields, values);
    const int p = m_view->lowerBound(key.data(), n);
    // Without exact, the position can be one past the last row; findNearest hands it to moveTo,
    // which stops at the last row.
    if (exact && (p >= int(m_view->ids.size()) || m_view->compareKey(m_view->ids[std::size_t(p)], key.data(), n) != 0))
        return -1;
    return p;
}

bool DataSet::findKey(const std::vector<Value> &values)
{
    const int p = seekOnIndex(values, true);
    if (p < 0)
        return false;
    moveTo(p);
    return true;
}

void DataSet::findNearest(const std::vector<Value> &values) { moveTo(seekOnIndex(values, false)); }

// --- filters -----------------------------------------------------------------

bool DataSet::acceptRecord(std::uint32_t id) const
{
    // Decides whether a record belongs in the cursor's view. Both conditions must hold: the
    // expression is tested first, and the handler is asked only about records that passed it.
    if (!m_filtered || (!m_filterExpr && !onFilterRecord))
        return true;
    auto *self = const_cast<DataSet *>(this);
    // In this state field reads go to the record under test instead of the current one, and the
    // cursor stays where it is.
    const RecordScope scope(*self, DataSetState::Filter, m_store->rec(id));
    bool accept = true;
    if (m_filterExpr)
        accept = m_filterExpr->matches();
    if (accept && onFilterRecord)
        onFilterRecord(*self, accept);
    return accept;
}

// While filtering is off, the text is only kept; it is parsed when filtering is switched on or the
// data set is opened.
void DataSet::setFilter(const QString &text)
{
    if (text == m_filterText)
        return;
    const QString saved = m_filterText;
    m_filterText = text;
    if (active() && m_filtered) {
        try {
            refilter();
        } catch (...) {
            // The failed attempt has already dropped the parsed expression, so going back to the
            // old text takes a second run to parse it again.
            m_filterText = saved;
            refilter();
            throw;
        }
    }
}

void DataSet::setFiltered(bool f)
{
    if (f == m_filtered)
        return;
    m_filtered = f;
    if (active()) {
        try {
            refilter();
        } catch (...) {
            // Filtering returns to its former setting and the view is built again for it before
            // the error goes on.
            m_filtered = !f;
            refilter();
            throw;
        }
    }
}

void DataSet::setFilterOptions(FilterOptions o)
{
    m_filterOptions = o;
    if (active() && m_filtered)
        refilter();
}

void DataSet::refilter()
{
    if (!active())
        return;
    // Parses the text anew before the rebuild, since the new view tests each record against
    // m_filterExpr. With filtering off or a blank text it stays empty, and only a handler can then
    // refuse records.
    m_filterExpr.reset();
    if (m_filtered && !m_filterText.trimmed().isEmpty())
        m_filterExpr = FilterExpr::parse(m_filterText, *this, m_filterOptions & foCaseInsensitive,
                                         m_filterOptions & foNoPartialCompare);
    rebuildView();
    if (!m_view->ids.empty() && m_pos < 0)
        resetCursor();
}

} // namespace orb::ds
