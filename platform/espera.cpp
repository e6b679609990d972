/*
 * Keeps the program's wait as a plain pointer: null until set, not owned here.
 */
#include <platform/espera.h>

namespace {
TEsperaExterna *g_esperaExterna = nullptr;
} // namespace

TEsperaExterna *TEsperaExterna::Programa()
{
    return g_esperaExterna;
}

void TEsperaExterna::DefinePrograma(TEsperaExterna *espera)
{
    g_esperaExterna = espera;
}
