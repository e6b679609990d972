// The crash points' macro for core and the folders after it; it lives in platform/ so the
// device stand-ins have it too.
#pragma once

#include <platform/pontoteste.h>
