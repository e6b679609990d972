/*
 * Defines the virtual destructors that let derived parameters be deleted through base pointers.
 */
#include <framework/parametro.h>

TParametroPai::~TParametroPai() = default;
TSubParametro::~TSubParametro() = default;
