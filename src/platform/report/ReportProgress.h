#pragma once
// The work of a report as it goes: the engine, the PDF writer and the data
// loaders report every row (or page) to the watcher the caller installs;
// the watcher shows progress, lets the window breathe and may stop the work,
// which then ends by ReportCancelled at that row.

#include "platform/report/ReportPipeline.h"

namespace orb::report {

class ReportCancelled : public ReportError {
public:
    ReportCancelled() : ReportError(QStringLiteral("Relatório cancelado")) {}
};

class ProgressWatcher {
public:
    virtual ~ProgressWatcher() = default;
    // done of total (total 0: unknown); throws ReportCancelled to stop.
    virtual void step(int done, int total) = 0;
    // The work waits for the user (a preview is shown): its progress window
    // goes until the work goes on.
    virtual void pause() {}
};

// The watcher of the work under way (null: none); main thread only.
ProgressWatcher *currentProgress();
// Installs one for a scope; the previous one comes back when it ends.
class ScopedProgress {
public:
    explicit ScopedProgress(ProgressWatcher *w);
    ~ScopedProgress();
    ScopedProgress(const ScopedProgress &) = delete;
    ScopedProgress &operator=(const ScopedProgress &) = delete;

private:
    ProgressWatcher *m_previous;
};

inline void reportStep(int done, int total)
{
    if (ProgressWatcher *w = currentProgress())
        w->step(done, total);
}

} // namespace orb::report
