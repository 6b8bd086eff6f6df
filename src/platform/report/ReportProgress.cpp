/*
 * Keeps the watcher in one global pointer; each scope remembers the previous one, so nested scopes
 * must end in reverse order.
 */
#include "platform/report/ReportProgress.h"

namespace orb::report {

namespace {
ProgressWatcher *g_current = nullptr;
}

ProgressWatcher *currentProgress() { return g_current; }

ScopedProgress::ScopedProgress(ProgressWatcher *w) : m_previous(g_current) { g_current = w; }

ScopedProgress::~ScopedProgress() { g_current = m_previous; }

} // namespace orb::report
