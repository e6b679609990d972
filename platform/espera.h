// The program's wait for an outside peer: what a blocking call awaits and for how long.
#pragma once

#include <QtCore/QString>

// TEsperaExterna: the program's composition gives one before any request goes out; a call that
// blocks the screen's thread on a server (the NF-e/NFC-e kit's SOAP posts) tells it each second
// after the first what it waits for, so the cashier never faces a silent screen. Called on the
// program's main thread only; an implementation paints but takes no key or click meanwhile.
class TEsperaExterna {
public:
    virtual ~TEsperaExterna() = default;
    // `oQue` reads after "Aguardando "; seconds so far and the call's limit, in seconds.
    virtual void Aguardando(const QString &oQue, int segundos, int limite) = 0;
    virtual void FimEspera() = 0;

    // The program's wait; none: the caller just blocks (a tool or a test without a screen).
    static TEsperaExterna *Programa();
    static void DefinePrograma(TEsperaExterna *espera);
};
