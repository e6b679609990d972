// The item entry of the other stock movements: a piece read from the bar-code field, the size
// check of an exit, the unit price of a new line by kind and price list, and the header totals.
#pragma once

#include <movements/movoutrosmovtos_rules.h>

class PortaoVenda;
class TFrmDM;

// TMovOutrosMovtosItens: over the data module's connection and settings row, for one movement
// kind; it changes only the movement in memory (the header save stores it). Refusals are the
// system's texts in a Result; the stock release asks the manager password and the gate through
// `portao`. Database errors reach the caller.
class TMovOutrosMovtosItens {
public:
    TMovOutrosMovtosItens(TFrmDM &dm, PortaoVenda &portao, int tipo, bool atacado);

    // Enter in "F11-Código de barras": one piece more of a listed product, or a new line.
    Result<> LeCodigoBarras(TMovimentoOutros &m, const QString &texto);
    // Leaving the size edit `posicao` (1..14) of a line being typed; a refusal sets the size to 0.
    Result<> ValidaQuantidadeTamanho(TMovimentoOutros &m, TItemOutrosMovtos &linha, int posicao);
    // The unit price of a new line of product PRO_COD.
    Currency PrecoUnitario(const TMovimentoOutros &m, int PRO_COD, bool codigoBarras) const;
    // The stock check of an exit line ('S'), size by size for a grid; a refusal is the message.
    Result<> VerificaEstoqueItem(const TMovimentoOutros &m, const TItemOutrosMovtos &linha);
    // The price list "Pauta" changed: every line priced again from its product ('V' retail, 'A'
    // wholesale, 'C' cost), then the totals.
    void AplicaPauta(TMovimentoOutros &m, const QString &MOV_VAV) const;
    // MOV_TOP from the lines and MOV_TOT from it with the increase, discounts and returned value.
    static void CalculaTotais(TMovimentoOutros &m);

private:
    QString propriedade(const char *campo) const;
    QString referencia(int PRO_COD) const;
    bool libera(const QString &ref, const QString &recusa, QString &mensagem);

    TFrmDM &m_dm;
    PortaoVenda &m_portao;
    int m_tipo = 0;
    bool m_atacado = false;
};
