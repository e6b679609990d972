// Interest, percentages, the ICMS rate between two states and the payment-condition line
// of receipts.
#pragma once

#include <core/currency.h>

#include <QtCore/QString>

#include <functional>

class FbDatabase;

// Interest on `valor` at `taxa` percent a month over `dias` days, rounded to cents half away
// from zero. Tipo "C" compounds ((1 + taxa/100)^(dias/30)); any other is simple, on the daily
// rate taxa/30 truncated to five decimals.
Currency CalculaJuros(const QString &tipo, Currency valor, Currency taxa, int dias);
// valor x percentual / 100 rounded to cents half away from zero.
Currency CalculaPercentual(Currency valor, Currency percentual);

// The ICMS rate of one state for sales inside it (ESTADO.EST_ICM); 0 when the state has no row
// or no rate. A database failure throws.
using AliquotaEstadoLookup = std::function<Currency(const QString &uf)>;
AliquotaEstadoLookup aliquotaEstadoDoBanco(FbDatabase &db);

// Rate in percent: 0 when either state is "EX"; between states 4 for imported goods (origin
// 1, 2, 3 or 8 with CST 00, 10, 20, 70 or 90 and importado "S"), 7 from RS, SC, PR, SP, RJ or MG
// to any other state, 12 otherwise; inside one state its own rate from the look-up.
Currency GetAliquotaICMS(const QString &ufOrigem, const QString &ufDestino, const QString &origemCST,
                         const QString &naoUsado, const QString &importado,
                         const AliquotaEstadoLookup &aliquotaEstado);

// The payment condition as the receipt needs it.
struct CondicaoPagamento {
    QString tipo;          // CDP_TIP; "F" counts the fixed-day columns
    int parcelas = 0;      // CDP_NRP
    int dias[12] = {};     // CDP_C01 .. CDP_C12
};
// "\r" + "Venda em N vez(es)" + "\n"; empty for no instalment.
QString TextoCondicaoPagamento(const CondicaoPagamento &condicao);
// The same for the condition CDP_COD = codigo read from CONDICAOPAGTO; empty when there is no
// such row. A database failure throws.
QString TextoCondicaoPagamento(FbDatabase &db, int codigo);
