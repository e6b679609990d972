// The MF-e's card-payment validator with its POS terminals, as a stand-in that keeps a ledger: a
// payment announced for a terminal, paid there by the customer, tied to its fiscal document by
// the fiscal answer, or reversed on the terminal.
#pragma once

#include <platform/saldos/saldosemulator.h>

#include <optional>

// ValidadorPosEmulator: its books in a folder (a till killed half way meets them again). It
// refuses unknown payment ids, a second payment of one id, a fiscal answer for a payment not
// paid or reversed, and a fiscal answer repeated with other data; the same one repeated is taken
// once. A reversal on the terminal is refused only for a payment not paid: the terminal gives
// back a payment tied to its coupon as well (the coupon was cancelled).
class ValidadorPosEmulator : public LivroServicoEmulator {
public:
    using LivroServicoEmulator::LivroServicoEmulator;

    struct Pagamento {
        int id = 0;
        QString serial;
        qint64 pedido = 0;     // cents asked for
        qint64 pago = 0;       // cents the terminal took
        QString nsu;
        QString documento;     // the fiscal answer's document
        bool estornado = false;
    };

    // The payment's id, 0 when refused (no terminal, no amount).
    int EnviarPagamento(const QString &serial, qint64 centavos);
    // The customer pays on the terminal: the amount asked, unless given.
    RespostaServico PagaNoTerminal(int id, qint64 centavos = -1);
    std::optional<Pagamento> Status(int id) const;
    RespostaServico RespostaFiscal(int id, const QString &documento);
    RespostaServico Estorna(int id);
    QList<Pagamento> Pagamentos() const;
};
