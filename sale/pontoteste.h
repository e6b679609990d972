// The crash points of the item road and of the sale's close: the one macro of core/pontoteste.h.
#pragma once

#include <core/pontoteste.h>
