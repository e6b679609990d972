// Libraries the program loads only when a screen first needs them (the browser engine, the alert
// sound's player): each drags in a large set of system libraries that the start would otherwise
// pay for. Each module is built beside the library that loads it.
#pragma once

#include <core/result.h>

#include <QtCore/QString>

// The exported function `simbolo` of the module file `nome` (e.g. "libpdv_navegador_web.so"),
// searched beside the library that holds `ancora` (any address of the caller's library), beside
// the program, and in the build folder `pastaNoBuild` next to the program's (a static build). The
// module stays loaded for the run: what it made lives on in Qt's event loop.
Result<QFunctionPointer> funcaoDoModulo(const QString &nome, const char *simbolo, const void *ancora,
                                        const QString &pastaNoBuild);
