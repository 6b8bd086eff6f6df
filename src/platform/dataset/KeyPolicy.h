#pragma once
// The key policy of the data layer: columns, fields and indexes named "PK_..."
// (surrogate keys the database fills) or "DB" (the client number) are neither
// keys nor required. Developer mode ("design" as argument 2) switches the
// policy off unless argument 3 is "ignorapk". The start-up code sets the two
// switches once; the dataset code reads them at each use.

#include <QString>
#include <QStringList>
#include <functional>

namespace orb::ds {

class KeyPolicy {
public:
    static void setSwitches(bool developerMode, bool ignoraPk);
    // Arguments counted from 0 (the program's path): 2 and 3 are read,
    // compared exactly, case and all.
    static void setFromArguments(const QStringList &arguments);

    static bool developerMode();
    static bool ignoraPk();
    // In force when developer mode is off, or when both switches are on.
    static bool inForce() { return !developerMode() || ignoraPk(); }

    static bool isKeyName(QStringView name) { return name.startsWith(u"PK_"); }
    static bool isClientName(QStringView name) { return name == u"DB"; }
    // The names as the framework layer compares them: a key name as written,
    // or "DB" after trimming and upper-casing.
    static bool isPolicyName(const QString &name) { return isKeyName(name) || isClientName(name.trimmed().toUpper()); }
};

} // namespace orb::ds
