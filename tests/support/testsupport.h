// Fixtures shared by the tests.
#pragma once

#include <core/currency.h>

#include <QtCore/QString>

namespace TestSupport {

// A folder for this test's files, under PDV_TEST_TMP when set, removed by the caller's QTemporaryDir.
QString tempRoot();

// Databases the fixtures create or copy skip the engine's forced writes unless this is turned on:
// a test process killed mid-way loses nothing the OS already has, and each commit is spared a disk
// flush. Benchmarks turn it on, since they measure what a shop's till pays.
void setForcedWrites(bool on);
bool forcedWrites();

// A path the build gives a test through CTest's environment (a helper program, the source
// folder): absolute paths kept out of the compile lines, so a clone elsewhere hits the cache.
QString buildPath(const char *variable);

// True when a shared library whose file name starts with `prefixo` is loaded in this process: the
// modules the program loads on demand must stay out until their first use.
bool bibliotecaCarregada(const char *prefixo);

// An amount written as the tests write it, "12.34".
inline Currency money(const QString &text)
{
    return Currency::fromString(text);
}

} // namespace TestSupport
