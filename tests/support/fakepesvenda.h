// The program's side of the sale look-up, for its tests.
#pragma once

#include <framework/pesvenda_rules.h>

#include <QtCore/QList>

// The sale permission as `autoriza` says (refused by default), the register open for any date
// (the date asked is kept), every reversal noted and answered with `estorna`.
class FakePesVendaServicos : public PesVendaServicos {
public:
    bool autoriza = false;
    bool estorna = false;
    QDate caixaPedido;
    QList<PesVendaEstorno> estornos;
    // The mall's client of the authentication; null: none installed.
    MallSaleClient *shopping = nullptr;

    bool autorizaVenda(const QString &, const QString &) override { return autoriza; }
    bool validaCaixa(const QDate &data) override
    {
        caixaPedido = data;
        return true;
    }
    bool estornaVenda(const PesVendaEstorno &estorno) override
    {
        estornos << estorno;
        return estorna;
    }
    MallSaleClient *clienteShopping() override { return shopping; }
};
