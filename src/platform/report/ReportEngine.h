#pragma once
// Lays a report out into pages: runs the bands over the pipelines, breaks
// groups and pages, stretches and splits what grows, runs the sub-reports.

#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"

namespace orb::report {

// Raises ReportError on an unknown field or a failing expression.
Document layoutReport(Report &report);

} // namespace orb::report
