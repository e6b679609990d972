// The confirmation of the payment over an open sale screen, with a scripted release of the
// issuer and outside-cheque issuer; shared by the payment tests.
#pragma once

#include <payment/movvendapagtoconfirma_rules.h>

#include <core/dm.h>
#include <sale/movvenda.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_devolucaotela.h>

#include <QtCore/QStringList>

#include <functional>
#include <memory>

// Answers "Libera emitente"/"Libera terceiros" as `libera` says (unset: cancelled) and notes
// every caption, title and subtitle asked.
struct FakeLiberaParte : TMovVendaPagtoConfirmaRules::TVisao {
    std::function<bool(int &operador, QString &nome)> libera;
    QStringList pedidos;
    bool LiberaParte(const QString &legenda, const QString &titulo, const QString &subtitulo, int &operador,
                     QString &nome) override
    {
        pedidos << legenda + QLatin1Char('|') + titulo + QLatin1Char('|') + subtitulo;
        return libera && libera(operador, nome);
    }
};

// The customer release of the sale screen and the confirmation made over it.
struct ConfirmaTeste {
    std::unique_ptr<TMovVendaCliente> cliente;
    FakeLiberaParte libera;
    std::unique_ptr<TMovVendaPagtoConfirmaRules> confirma;

    TMovVendaPagtoConfirmaRules &cria(TFrmDM &dm, TFrmMovVenda &tela, TMovVendaParcelas &parcelas,
                                      ServicosVenda &servicos, TMovVendaPagtoRules &pagto)
    {
        libera = FakeLiberaParte();
        cliente = std::make_unique<TMovVendaCliente>(dm, tela.Rules(), servicos, tela.VisaoCliente());
        confirma = std::make_unique<TMovVendaPagtoConfirmaRules>(dm, tela.Rules(), parcelas, servicos, pagto, *cliente,
                                                                 TMovVendaDevolucaoTela::De(&tela)->Devolucao(), libera);
        return *confirma;
    }
    void reset()
    {
        confirma.reset();
        cliente.reset();
    }
};
