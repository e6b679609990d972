// The XML signature library's start, once per process for every part that signs or verifies:
// starting it twice registers its transforms twice.
#pragma once

// True once the library and its OpenSSL engine are ready (the first call starts them).
bool iniciaXmlSec();
