#pragma once
// What a report reads its rows from: a forward cursor with field values by
// position or by name. The engine never changes the rows; a pipeline that
// other code also moves (a dataset adapter) ends where the report left it.

#include "platform/base/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace orb::report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

class ReportPipeline {
public:
    virtual ~ReportPipeline() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual int recordCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int index) const = 0;
    virtual Value value(int index) const = 0;
    // The field's own display format, used when the element gives none.
    virtual QString displayFormat(int /*index*/) const { return QString(); }

    // Field names are compared without case, as the databases' are. -1 when
    // there is no such field.
    int indexOf(const QString &name) const;
    // The current row's value; an unknown field raises ReportError.
    Value value(const QString &name) const;

private:
    mutable QHash<QString, int> m_index; // upper-cased name -> position
    mutable int m_indexedCount = -1;
};

// Rows kept in memory; an optional filter shows a subset (the rows of the
// master's current key, for a sub-report).
class MemoryPipeline : public ReportPipeline {
public:
    explicit MemoryPipeline(QStringList fields = {}) : m_fields(std::move(fields)) {}

    void setFields(const QStringList &fields) { m_fields = fields; }
    void addRow(std::vector<Value> row);
    void clear()
    {
        m_rows.clear();
        m_pos = 0;
    }
    // A row passes when the function answers true; an empty function shows all.
    void setFilter(std::function<bool(const MemoryPipeline &)> filter);

    void first() override;
    void next() override;
    bool eof() const override { return m_pos >= m_rows.size(); }
    int recordCount() const override;
    int fieldCount() const override { return int(m_fields.size()); }
    QString fieldName(int index) const override { return m_fields.value(index); }
    Value value(int index) const override;
    using ReportPipeline::value;

private:
    void skipFiltered();
    QStringList m_fields;
    std::vector<std::vector<Value>> m_rows;
    std::size_t m_pos = 0;
    std::function<bool(const MemoryPipeline &)> m_filter;
};

} // namespace orb::report
