// Named points where a crash test stops the program dead (the item road, the sale's close, the
// PAF files' writes, the printer stand-in). They compile to nothing unless a test build defines
// PDV_PONTOS_TESTE; then the point whose name is in the environment variable PDV_MATA_EM kills the
// process on the spot (the name may be any expression a QByteArray is made from).
#pragma once

#ifdef PDV_PONTOS_TESTE
#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>
#include <csignal>
#define PONTO_TESTE(nome)                                                                                        \
    do {                                                                                                         \
        if (qgetenv("PDV_MATA_EM") == QByteArray(nome))                                                          \
            std::raise(SIGKILL);                                                                                 \
    } while (0)
#else
#define PONTO_TESTE(nome)                                                                                        \
    do {                                                                                                         \
    } while (0)
#endif
