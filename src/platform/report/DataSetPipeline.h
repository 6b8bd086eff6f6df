#pragma once
// A dataset as a report pipeline: the report moves the dataset's cursor and
// reads its fields; fields without an element format show in their own
// display format.

#include "platform/dataset/DataSet.h"
#include "platform/report/ReportPipeline.h"

namespace orb::report {

class DataSetPipeline : public ReportPipeline {
public:
    explicit DataSetPipeline(ds::DataSet &dataSet) : m_ds(dataSet) {}
    ds::DataSet &dataSet() const { return m_ds; }

    void first() override { m_ds.first(); }
    void next() override { m_ds.next(); }
    bool eof() const override { return m_ds.eof(); }
    int recordCount() const override { return m_ds.recordCount(); }
    int fieldCount() const override { return m_ds.fieldCount(); }
    QString fieldName(int index) const override { return m_ds.field(index).fieldName(); }
    Value value(int index) const override { return m_ds.field(index).value(); }
    QString displayFormat(int index) const override { return m_ds.field(index).displayFormat(); }
    using ReportPipeline::value;

private:
    ds::DataSet &m_ds;
};

} // namespace orb::report
