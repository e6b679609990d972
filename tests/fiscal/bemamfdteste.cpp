// A stand-in of the maker's MFD library for the binding's test: each entry point answers from its
// arguments so the test sees that they arrive whole and in order.
#include <cstdint>

namespace {

int comprimento(const char16_t *t)
{
    int n = 0;
    while (t && t[n])
        ++n;
    return n;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int BemaGeraTxtPorCOO(const char16_t *mfd, const char16_t *txt,
                                                                         int usuario, int cooInicial, int cooFinal)
{
    return comprimento(mfd) * 1000000 + comprimento(txt) * 10000 + usuario * 1000 + (cooFinal - cooInicial);
}

extern "C" __attribute__((visibility("default"))) int
BemaGeraRegistrosTipoE(const char16_t *a1, const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                       const char16_t *, const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                       const char16_t *, const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                       const char16_t *, const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                       const char16_t *a21)
{
    // The first and the last text's first characters: 'M' and 'B' give 77 * 100 + 66.
    return (a1 ? a1[0] : 0) * 100 + (a21 ? a21[0] : 0);
}
