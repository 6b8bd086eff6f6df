/*
 * Finds fields by name for any pipeline and moves a cursor over rows held in memory. With a filter
 * set, first and next step past the rows it refuses, so the cursor rests on a passing row or at
 * the end.
 */
#include "platform/report/ReportPipeline.h"

namespace orb::report {

int ReportPipeline::indexOf(const QString &name) const
{
    const int n = fieldCount();
    // The starting -1 forces the first build. Of two names equal without case, the later position
    // wins.
    if (n != m_indexedCount) {
        m_index.clear();
        for (int i = 0; i < n; ++i)
            m_index.insert(fieldName(i).toUpper(), i);
        m_indexedCount = n;
    }
    return m_index.value(name.toUpper(), -1);
}

Value ReportPipeline::value(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw ReportError(QStringLiteral("Campo '%1' não encontrado").arg(name));
    return value(i);
}

void MemoryPipeline::addRow(std::vector<Value> row)
{
    // Short rows are filled with empty values and long ones cut, to match the fields set at this
    // moment.
    row.resize(std::size_t(m_fields.size()));
    m_rows.push_back(std::move(row));
}

void MemoryPipeline::setFilter(std::function<bool(const MemoryPipeline &)> filter) { m_filter = std::move(filter); }

void MemoryPipeline::skipFiltered()
{
    if (!m_filter)
        return;
    while (m_pos < m_rows.size() && !m_filter(*this))
        ++m_pos;
}

void MemoryPipeline::first()
{
    m_pos = 0;
    skipFiltered();
}

void MemoryPipeline::next()
{
    if (m_pos < m_rows.size())
        ++m_pos;
    skipFiltered();
}

int MemoryPipeline::recordCount() const
{
    if (!m_filter)
        return int(m_rows.size());
    // The filter reads the row under the cursor, so counting moves the cursor through all rows and
    // then puts it back.
    auto *self = const_cast<MemoryPipeline *>(this);
    const std::size_t keep = m_pos;
    int n = 0;
    for (self->m_pos = 0; self->m_pos < m_rows.size(); ++self->m_pos)
        n += m_filter(*this) ? 1 : 0;
    self->m_pos = keep;
    return n;
}

Value MemoryPipeline::value(int index) const
{
    if (m_pos >= m_rows.size() || index < 0 || index >= int(m_fields.size()))
        return Value();
    return m_rows[m_pos][std::size_t(index)];
}

} // namespace orb::report
