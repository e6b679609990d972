// Entry point of the loadable state-registration check library.
#include "regras.h"

extern "C" __attribute__((visibility("default"))) int ConsisteInscricaoEstadual(const char *inscricao, const char *uf)
{
    return InscricaoEstadualRegras::consiste(inscricao ? inscricao : "", uf ? uf : "");
}
