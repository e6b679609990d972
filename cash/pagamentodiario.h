// The cap on the money paid out of the till in manual payments per day.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>

class FbDatabase;

// TPagamentoDiario answers whether a manual payment would push the day's manual payments above
// PRS_LPD, read from PROPRIEDADE at every call. Every period of the till date counts; only
// kind 3 counts (a reversed payment still counts, receipts lower nothing). Database errors reach
// the caller.
class TPagamentoDiario {
public:
    explicit TPagamentoDiario(FbDatabase &Conexao) : FConexao(Conexao) {}

    QDate DataCaixa() const { return FDataCaixa; }
    void SetDataCaixa(const QDate &data) { FDataCaixa = data; }
    // The payment about to be made, positive.
    Currency ValorPagamento() const { return FValorPagamento; }
    void SetValorPagamento(Currency valor) { FValorPagamento = valor; }

    // True when the limit is strictly below what was paid on DataCaixa plus ValorPagamento.
    bool Excedido() const;

private:
    Currency TotalPagoDia() const;

    FbDatabase &FConexao;
    QDate FDataCaixa;
    Currency FValorPagamento;
};
