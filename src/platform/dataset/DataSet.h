#pragma once
// The in-memory dataset: fields over packed rows, a cursor with bookmarks,
// edit states and events, indexes (IndexFieldNames, IndexDefs), Locate and
// FindKey through an index when one fits, filters, the change log, and
// cloned cursors that share the rows.

#include "platform/base/Value.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/RecordStore.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orb::ds {

class DataSet;
class FilterExpr;

enum class FieldKind { Data, Calculated, InternalCalc, Lookup };
enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields, Filter };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class DataAction { Fail, Abort, Retry };

class Field {
public:
    Field(DataSet *dataSet, const QString &name, FieldType type, int size, FieldKind kind);

    DataSet *dataSet() const { return m_ds; }
    const QString &fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    FieldKind fieldKind() const { return m_kind; }
    int index() const { return m_index; }
    // Slot in the dataset's rows; -1 for calculated and lookup fields.
    int storeIndex() const { return m_store; }
    int size() const { return m_size; }
    void setSize(int s) { m_size = s; }
    int precision() const { return m_precision; }
    void setPrecision(int p) { m_precision = p; }
    bool required() const { return m_required; }
    void setRequired(bool r) { m_required = r; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool r) { m_readOnly = r; }
    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    ProviderFlags providerFlags() const { return m_providerFlags; }
    void setProviderFlags(ProviderFlags f) { m_providerFlags = f; }
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString &l) { m_label = l; }
    QString displayName() const { return displayLabel(); }
    // Number patterns such as "#,0.00" (Brazilian separators), date patterns
    // such as "dd/mm/yyyy".
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &f) { m_displayFormat = f; }
    // How controls align the field's text (left unless set).
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a) { m_alignment = a; }
    // Numeric range; values outside raise the framework's range message.
    void setRange(const Value &min, const Value &max)
    {
        m_min = min;
        m_max = max;
    }

    // Lookup fields: the value of resultField in lookupDataSet on the row whose
    // lookupKeyFields equal this dataset's keyFields.
    void setLookup(DataSet *lookupDataSet, const QString &keyFields, const QString &lookupKeyFields,
                   const QString &resultField);
    DataSet *lookupDataSet() const { return m_lookupDataSet; }

    bool isNull() const { return value().isNull(); }
    Value value() const;
    void setValue(const Value &v);
    void clear() { setValue(Value()); }
    // The value the row had before its pending change.
    Value oldValue() const;

    QString asString() const { return value().toString(); }
    // An empty text sets null on every type but the text ones.
    void setAsString(const QString &v);
    int asInteger() const { return value().toInt(); }
    void setAsInteger(int v) { setValue(Value(v)); }
    std::int64_t asLargeInt() const { return value().toInt64(); }
    void setAsLargeInt(std::int64_t v) { setValue(Value(v)); }
    double asFloat() const { return value().toDouble(); }
    void setAsFloat(double v) { setValue(Value(v)); }
    Decimal asDecimal() const { return value().toDecimal(); }
    void setAsDecimal(const Decimal &v) { setValue(Value(v)); }
    Decimal asCurrency() const { return asDecimal(); }
    void setAsCurrency(const Decimal &v) { setAsDecimal(v); }
    bool asBoolean() const { return value().toBool(); }
    void setAsBoolean(bool v) { setValue(Value(v)); }
    QDateTime asDateTime() const { return value().toDateTime(); }
    void setAsDateTime(const QDateTime &v) { setValue(Value(v)); }
    QDate asDate() const { return value().toDate(); }
    QByteArray asBytes() const { return value().toBytes(); }
    void setAsBytes(const QByteArray &v) { setValue(Value(v)); }
    // The text a control shows: displayFormat applied, Brazilian settings.
    QString displayText() const;

    std::function<void(Field &)> onChange;
    std::function<void(Field &)> onValidate;
    std::function<QString(const Field &)> onGetText;

private:
    friend class DataSet;
    DataSet *m_ds;
    QString m_name;
    FieldType m_type;
    int m_size = 0;
    int m_precision = 0;
    FieldKind m_kind;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    ProviderFlags m_providerFlags = defaultProviderFlags;
    QString m_label, m_displayFormat;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    Value m_min, m_max;
    DataSet *m_lookupDataSet = nullptr;
    QString m_keyFields, m_lookupKeyFields, m_lookupResultField;
    int m_index = -1;
    int m_store = -1;    // slot in the record store (data and internal calculated fields)
    int m_calcSlot = -1; // slot among the calculated values
    bool m_persistent = false;
};

enum IndexOption : std::uint8_t {
    ixPrimary = 1,
    ixUnique = 2,
    ixDescending = 4,
    ixCaseInsensitive = 8,
    ixNonMaintained = 16,
};
using IndexOptions = std::uint8_t;

struct IndexDef {
    QString name;
    QString fields; // "A;B"
    IndexOptions options = 0;
    QString descFields;    // fields in descending order (all when ixDescending and empty)
    QString caseInsFields; // fields compared without case (all when ixCaseInsensitive and empty)
};

class IndexDefs {
public:
    IndexDef &add(const QString &name, const QString &fields, IndexOptions options = 0, const QString &descFields = {},
                  const QString &caseInsFields = {});
    int count() const { return int(m_defs.size()); }
    const IndexDef &operator[](int i) const { return m_defs[std::size_t(i)]; }
    const IndexDef *find(const QString &name) const;
    void remove(const QString &name);
    void clear() { m_defs.clear(); }
    auto begin() const { return m_defs.begin(); }
    auto end() const { return m_defs.end(); }

private:
    std::vector<IndexDef> m_defs;
};

enum LocateOption : std::uint8_t { loCaseInsensitive = 1, loPartialKey = 2 };
using LocateOptions = std::uint8_t;
enum FilterOption : std::uint8_t { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using FilterOptions = std::uint8_t;

// Record identity; stays valid while the row exists.
struct Bookmark {
    std::uint32_t id = RecordStore::None;
    bool isValid() const { return id != RecordStore::None; }
    bool operator==(const Bookmark &) const = default;
};

class DataSet;

// What data-aware controls listen to. A link and its dataset may die in
// either order (a form's dataset members go before its child widgets): a
// dying link leaves its dataset, a dying dataset tells its links and forgets
// them, so neither reaches into the other after that.
class DataLink {
public:
    DataLink() = default;
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;
    virtual ~DataLink();
    // The dataset this link listens to, null once it was removed or destroyed.
    DataSet *linkedDataSet() const { return m_linkedDataSet; }
    // The dataset is being destroyed: drop every pointer into it.
    virtual void dataSetDestroyed() {}
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}                 // rows added, removed, reordered or reloaded
    virtual void dataSetScrolled() {}                // the current row moved
    virtual void recordChanged(Field * /*field*/) {} // a value of the edited row changed
    virtual void editingChanged() {}
    // Before a post: controls write what they hold into the edited row.
    virtual void updateData() {}

private:
    friend class DataSet;
    DataSet *m_linkedDataSet = nullptr;
};

class DataSet {
public:
    explicit DataSet(const QString &name = {});
    virtual ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    QString name() const { return m_name; }
    void setName(const QString &n) { m_name = n; }

    // Opening and closing.
    void open();
    void close();
    bool active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool a) { a ? open() : close(); }
    DataSetState state() const { return m_state; }
    // Empty and open, from the field definitions (or the persistent fields).
    void createDataSet();
    // Removes every row, the change log too.
    void emptyDataSet();

    // Field definitions and fields.
    FieldDefs &fieldDefs() { return m_fieldDefs; }
    const FieldDefs &fieldDefs() const { return m_fieldDefs; }
    // A persistent field, declared before opening.
    Field &addField(const QString &name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int i) const { return *m_fields[std::size_t(i)]; }
    Field *findField(const QString &name) const;
    Field &fieldByName(const QString &name) const;
    // Fields of a ";" list, raising for an unknown name.
    std::vector<Field *> fieldList(const QString &names) const;
    QStringList fieldNames() const;

    // Cursor.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const; // 1-based; 0 when empty
    void setRecNo(int n);
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark &b) const;
    void gotoBookmark(const Bookmark &b);

    // Editing.
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void appendRecord(const std::vector<Value> &values);
    // Posts a pending edit (cancels it when nothing changed).
    void checkBrowseMode();
    bool modified() const { return m_modified; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool r) { m_readOnly = r; }
    bool canModify() const { return !m_readOnly; }

    // Indexes.
    IndexDefs &indexDefs() { return m_indexDefs; }
    void addIndex(const QString &name, const QString &fields, IndexOptions options = 0, const QString &descFields = {},
                  const QString &caseInsFields = {});
    QString indexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString &names);
    QString indexName() const { return m_indexName; }
    void setIndexName(const QString &name);
    // Fields of the current index.
    QStringList indexFields() const;

    // Searching. FindKey and FindNearest use the current index.
    bool findKey(const std::vector<Value> &values);
    void findNearest(const std::vector<Value> &values);
    bool locate(const QString &fields, const std::vector<Value> &values, LocateOptions options = 0);
    bool locate(const QString &field, const Value &value, LocateOptions options = 0)
    {
        return locate(field, std::vector<Value>{value}, options);
    }
    // The result fields ("A;B" gives the first one's value... all joined by
    // nothing: one field is the usual case) of the first matching row, without
    // moving the cursor; null when there is none.
    Value lookup(const QString &keyFields, const std::vector<Value> &values, const QString &resultField);

    // Filtering.
    QString filter() const { return m_filterText; }
    void setFilter(const QString &text);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool f);
    FilterOptions filterOptions() const { return m_filterOptions; }
    void setFilterOptions(FilterOptions o);
    // Re-evaluates the filter (after the filter callback's inputs changed).
    void refilter();

    // Change log.
    int changeCount() const;
    void mergeChangeLog();
    void cancelUpdates();
    void revertRecord();
    // What the database holds now, put into fields of the current row as if
    // read so: the row's pending change to them is dropped (the row leaves
    // the change log when nothing else of it changed), the controls show them.
    void takeStoredValues(const std::vector<std::pair<QString, Value>> &values);
    UpdateStatus updateStatus() const;
    bool logChanges() const { return m_logChanges; }
    void setLogChanges(bool l) { m_logChanges = l; }

    // Controls.
    void addDataLink(DataLink *l);
    void removeDataLink(DataLink *l);
    void disableControls() { ++m_disabled; }
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // Rows in the current order, for grids: reads fields of row `row` inside fn.
    Bookmark bookmarkAt(int row) const;
    int rowOf(const Bookmark &b) const;
    void withRecord(const Bookmark &b, const std::function<void()> &fn) const;

    // Events.
    std::function<void(DataSet &)> beforeOpen, afterOpen, beforeClose, afterClose;
    std::function<void(DataSet &)> beforeInsert, afterInsert, beforeEdit, afterEdit;
    std::function<void(DataSet &)> beforePost, afterPost, beforeCancel, afterCancel;
    std::function<void(DataSet &)> beforeDelete, afterDelete, beforeScroll, afterScroll;
    std::function<void(DataSet &)> onNewRecord, onCalcFields;
    std::function<void(DataSet &, DataSetError &, DataAction &)> onPostError;
    std::function<void(DataSet &, bool &)> onFilterRecord;

    // A cursor of its own over source's rows: rows posted in either show in
    // both. reset: this dataset's index and filter settings are cleared;
    // keepSettings: they are taken from source.
    void cloneCursor(DataSet &source, bool reset = false, bool keepSettings = false);

    // The shared rows (cloned cursors, data packets).
    std::shared_ptr<RecordStore> store() const { return m_store; }
    // Bytes held by the rows.
    std::size_t memoryUsed() const;

protected:
    // Subclasses fill the store on open; the base opens an empty store from
    // the field definitions.
    virtual std::shared_ptr<RecordStore> internalOpen();
    virtual void internalClose() {}
    // Hooks of the wrappers; each calls the event of the same name.
    virtual void doBeforeOpen();
    virtual void doAfterOpen();
    virtual void doBeforePost();
    virtual void doOnNewRecord();
    virtual void createFields();
    // After a row was posted or deleted, before the after-event.
    virtual void recordWritten() {}
    // Fetch on demand: more rows may come; fetchMore appends a packet and
    // answers whether it brought any.
    virtual bool canFetchMore() const { return false; }
    virtual bool fetchMore() { return false; }
    void fetchAll();

    // Opens on a given store (shared or new), keeping index and filter settings.
    void openOnStore(std::shared_ptr<RecordStore> store);
    // Puts the rows of a store of the same field definitions in place of
    // these: the fields stay, with their settings and whatever holds them.
    // False, nothing changed, when the definitions differ.
    bool replaceStore(std::shared_ptr<RecordStore> store);
    // Raises the error openOnStore would raise for data of these fields (a
    // persistent field, an index field or a filter field missing), before
    // anything is closed.
    void checkFieldsFor(const FieldDefs &defs) const;
    void checkActive() const;
    void checkInactive() const;
    void resetCursor();
    // Creates the field of a definition when no field of that name exists.
    Field *createFieldFromDef(const QString &name);
    void notifyDataSetChanged();
    void notifyScrolled();
    void notifyLinks(void (DataLink::*what)());
    QString errorPrefix(const QString &text) const { return msg::prefixed(m_name, text); }
    // Calls the new-record event and hooks (used by insert/append).
    DataSetState m_state = DataSetState::Inactive;

private:
    friend class Field;
    class View;
    struct KeySpec {
        std::vector<int> fields;
        std::vector<bool> desc;
        std::vector<bool> ci;
    };

    void fire(const std::function<void(DataSet &)> &event)
    {
        if (event)
            event(*this);
    }
    const char *activeBuffer() const;
    Value readField(const Field &f) const;
    void writeField(Field &f, const Value &v);
    Value calcValue(const Field &f) const;
    Value lookupValue(const Field &f) const;
    void computeCalcFields(const char *buffer) const;
    bool hasCalcFields() const;
    void bindFields();
    Field *newDataField(int defIndex);
    KeySpec keySpecOf(const QStringList &fields, const QString &descFields, const QString &caseInsFields,
                      IndexOptions options) const;
    KeySpec currentKeySpec() const;
    void rebuildView();
    View *indexCache(const IndexDef &def);
    bool acceptRecord(std::uint32_t id) const;
    void moveTo(int pos);
    void startInsert(bool append);
    void checkUnique();
    void checkRequired();
    std::vector<char> keyBuffer(const std::vector<Field *> &fields, const std::vector<Value> &values) const;
    int seekOnIndex(const std::vector<Value> &values, bool exact);
    void setIndex(const QString &fieldNames, const QString &indexName);
    int locatePos(const QString &fields, const std::vector<Value> &values, LocateOptions options);
    bool matchesKey(std::uint32_t id, const std::vector<int> &fields, const char *key, bool partial, bool ci) const;
    void onViewErase(std::uint32_t id, int pos);
    void onViewInsert(std::uint32_t id, int pos);
    void onViewReset();
    void restoreRecord(std::uint32_t id);

    QString m_name;
    FieldDefs m_fieldDefs;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::shared_ptr<RecordStore> m_store;
    std::unique_ptr<View> m_view;
    std::map<QString, std::unique_ptr<View>> m_indexCaches;
    std::uint32_t m_cur = RecordStore::None;
    std::uint32_t m_lostCur = RecordStore::None; // current row while a change moves it
    int m_pos = -1;
    bool m_bof = true, m_eof = true;
    bool m_readOnly = false;
    bool m_logChanges = true;
    bool m_modified = false;
    std::vector<char> m_editBuf;
    std::uint32_t m_editRec = RecordStore::None;
    std::uint32_t m_insertBefore = RecordStore::None;
    std::uint32_t m_beforeInsertCur = RecordStore::None;
    std::uint64_t m_editVersion = 0;
    mutable const char *m_override = nullptr;
    // Calculated values of one record, cached by (buffer, version).
    mutable std::vector<Value> m_calcValues;
    mutable const char *m_calcKeyBuf = nullptr;
    mutable std::uint64_t m_calcKeyVersion = ~0ull;
    // Points the fields at another record, in another state, for the length
    // of a scope (calculated fields, filters), and puts both back after.
    struct RecordScope {
        RecordScope(DataSet &ds, DataSetState state, const char *rec);
        ~RecordScope();
        RecordScope(const RecordScope &) = delete;
        RecordScope &operator=(const RecordScope &) = delete;
        DataSet &ds;
        DataSetState savedState;
        const char *savedRec;
    };
    mutable const char *m_calcRec = nullptr;
    int m_calcCount = 0;
    bool m_cloned = false;
    IndexDefs m_indexDefs;
    QString m_indexFieldNames, m_indexName;
    QString m_filterText;
    std::unique_ptr<FilterExpr> m_filterExpr;
    bool m_filtered = false;
    FilterOptions m_filterOptions = 0;
    std::vector<DataLink *> m_links;
    int m_disabled = 0;
    bool m_pendingChange = false;
};

// The controls stay still while a walk over the rows edits them, and show
// the rows again however the walk ends.
class ControlsDisabled {
public:
    explicit ControlsDisabled(DataSet &ds) : m_ds(ds) { m_ds.disableControls(); }
    ~ControlsDisabled() { m_ds.enableControls(); }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    DataSet &m_ds;
};

} // namespace orb::ds
