// The main frame's side of the start-up checks, for tests that run them without a frame.
#pragma once

#include <shell/inicializacao.h>

#include <QtCore/QStringList>

// No input block (a test's window would wait on it), the log lines kept instead of written, the
// sale item's enabling and the Bloco X steps noted. Card sales left unposted are posted as the
// program does, or only noted when anotaPostagens is set.
class FakePassosInicio : public PassosInicio {
public:
    QStringList log;
    QStringList postadas;
    QStringList etapasBlocoX;
    bool habilitouVenda = false;
    bool anotaPostagens = false;

    void BloqueiaEntrada(bool) override {}
    void Registra(const QString &linha) override { log << linha; }
    void PostaVendaCartao(int movimento, CouponCancellation &cancelamento) override
    {
        if (anotaPostagens)
            postadas << QString::number(movimento);
        else
            PassosInicio::PostaVendaCartao(movimento, cancelamento);
    }
    void HabilitaVenda() override { habilitouVenda = true; }
    void EtapaBlocoX(const QString &etapa) override { etapasBlocoX << etapa; }
};
