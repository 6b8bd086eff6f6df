/*
 * Holds the two process-wide switches behind the key policy; both start off, which leaves the
 * policy in force.
 */
#include "platform/dataset/KeyPolicy.h"

namespace orb::ds {

namespace {
bool g_developer = false;
bool g_ignoraPk = false;
} // namespace

void KeyPolicy::setSwitches(bool developerMode, bool ignoraPk)
{
    g_developer = developerMode;
    g_ignoraPk = ignoraPk;
}

void KeyPolicy::setFromArguments(const QStringList &arguments)
{
    // value() gives an empty string for an index past the end, so a missing argument turns its
    // switch off.
    const QString a2 = arguments.value(2), a3 = arguments.value(3);
    setSwitches(a2 == u"design", a3 == u"ignorapk");
}

bool KeyPolicy::developerMode() { return g_developer; }
bool KeyPolicy::ignoraPk() { return g_ignoraPk; }

} // namespace orb::ds
