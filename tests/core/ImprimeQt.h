#pragma once
// Readable failure output for Qt texts in this folder's tests.

#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
