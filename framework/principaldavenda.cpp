#include <framework/principaldavenda.h>

// The interface's one out-of-line member keeps its virtual table in this library.
PrincipalDaVenda::~PrincipalDaVenda() = default;
