// A report over an in-memory dataset through the pipeline adapter.

#include "platform/dataset/DataSet.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/ReportEngine.h"

#include <gtest/gtest.h>

using namespace orb;
using namespace orb::report;

namespace {

TEST(DataSetPipeline, ReportRunsOverADataSetWithItsDisplayFormats)
{
    ds::DataSet cds(QStringLiteral("cdsConta"));
    cds.fieldDefs().add(QStringLiteral("MOVIMENTO"), ds::FieldType::Integer);
    cds.fieldDefs().add(QStringLiteral("DEBIT"), ds::FieldType::BCD, 2).precision = 15;
    cds.createDataSet();
    // Set on the dataset's field, this format reaches the report through the adapter wherever a
    // report field brings no mask of its own.
    cds.fieldByName(QStringLiteral("DEBIT")).setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    // The second argument is the number of decimals: 123456 becomes 1234.56 and -50 becomes -0.50,
    // which add up to the 1.234,06 of the summary.
    cds.appendRecord({Value(1), Value(Decimal(123456, 2))});
    cds.appendRecord({Value(2), Value(Decimal(-50, 2))});

    DataSetPipeline pipe(cds);
    EXPECT_EQ(pipe.recordCount(), 2);
    // Names are matched without regard to case, and positions count from 0.
    EXPECT_EQ(pipe.indexOf(QStringLiteral("debit")), 1);
    Report report;
    report.pipeline = &pipe;
    report.detail.height = 5;
    report.detail.addField({0, 0, 20, 5}, QStringLiteral("MOVIMENTO"), QStringLiteral("00"));
    report.detail.addField({30, 0, 40, 5}, QStringLiteral("DEBIT")); // the field's format
    report.summary.height = 5;
    report.summary.addTotal({30, 0, 40, 5}, QStringLiteral("DEBIT"), QStringLiteral("#,0.00"));
    EXPECT_EQ(layoutReport(report).pageTexts(0), (QStringList{"01", "1.234,56", "02", "-0,50", "1.234,06"}));
    // The layout moves the dataset's own cursor and leaves it past the last record.
    EXPECT_TRUE(cds.eof());
}

} // namespace
