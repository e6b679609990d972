// Moved to platform/autoridade: the tax authority's stand-in is a program of the shop's trial setup too.
#pragma once

#include <platform/autoridade/sefazautoridade.h>
