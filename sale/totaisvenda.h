// The totals of the open sale that the sale screen shows under its item list.
#pragma once

#include <core/currency.h>

#include <QtCore/QString>

class TClientDataSet;

// TTotaisVenda: the coupon's total and the pieces sold, computed once for the item road and the
// screen from the sale's item lines (CDSItens). It reads the rows as the grid shows them and never
// moves the items' cursor: no scroll reaches the grid, and an item being edited is not posted.
struct TTotaisVenda {
    bool temItens = false;
    // AgrSubTotalCupom: the lines sold; a cancelled line counts its value and its cancel.
    Currency totalCupom;
    // The quantity of the lines sold ('S') and of the consigned ones taken ('V'); a cancelled
    // line is still listed but no longer a piece sold.
    Currency pecas;

    static TTotaisVenda Calcula(const TClientDataSet &itens);
    // "Produtos    : " and the pieces, as the screen and the item road show them.
    QString TextoQtdVenda() const;
};
