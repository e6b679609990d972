// Fixtures shared by the tests.
#pragma once

#include <QtCore/QString>

namespace TestSupport {

// A folder for this test's files, under PDV_TEST_TMP when set, removed by the caller's QTemporaryDir.
QString tempRoot();

} // namespace TestSupport
