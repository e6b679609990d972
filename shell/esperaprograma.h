// The program's wait window: what the till waits for and for how long, over the active window.
#pragma once

#include <platform/espera.h>
#include <sat/pdvintegrador.h>

#include <QtCore/QPointer>
#include <QtCore/QString>

class QLabel;
class QWidget;

// TEsperaPrograma: made by the program's entry and given to the integrator as the wait of every
// request that has no screen of its own (the coupon's CF-e sent with F12 on an MF-e station), and
// to the fiscal kits' posts to the authority (the NFC-e console, a note sent with F12). It
// shows a small window with the text, paints while the caller blocks and takes no key or click
// meanwhile; FimEspera hides it. It never asks anything.
class TEsperaPrograma : public TEsperaIntegrador, public TEsperaExterna {
public:
    TEsperaPrograma();
    ~TEsperaPrograma() override;
    TEsperaPrograma(const TEsperaPrograma &) = delete;
    TEsperaPrograma &operator=(const TEsperaPrograma &) = delete;

    // "Aguardando " + what + "... " + seconds + " de " + limit + " s".
    void Aguardando(const QString &oQue, int segundos, int limite) override;
    void FimEspera() override;
    // The text shown, empty while nothing is awaited.
    QString Texto() const;
    QWidget *Janela() const;

    void AguardandoIntegrador(const QString &metodo, int segundos, int limite) override;
    void FimEsperaIntegrador() override { FimEspera(); }

private:
    QPointer<QWidget> m_janela;
    QLabel *m_texto = nullptr;
    bool m_esperando = false;
};
