#pragma once
// Checks a file with a real XML parser (xmllint, from scripts/install-deps).

#include <QString>
#include <gtest/gtest.h>

namespace orb::test {

::testing::AssertionResult isWellFormedXml(const QString &path);

} // namespace orb::test
