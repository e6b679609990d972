#include <framework/principaldavenda.h>

namespace {
PrincipalDaVenda *s_principalDaVenda = nullptr;
}

PrincipalDaVenda *PrincipalDaVenda::Instancia()
{
    return s_principalDaVenda;
}

PrincipalDaVenda::PrincipalDaVenda()
{
    s_principalDaVenda = this;
}

PrincipalDaVenda::~PrincipalDaVenda()
{
    if (s_principalDaVenda == this)
        s_principalDaVenda = nullptr;
}
