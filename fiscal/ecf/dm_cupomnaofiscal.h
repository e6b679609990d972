// The non-fiscal receipt of the fiscal printer from start to end, and the record of a document
// linked to a coupon.
#pragma once

#include <core/currency.h>

#include <QtCore/QString>

class EcfStation;
class FbTransaction;
class TPdvECF;

// EcfNaoFiscal is TFrmDM.CupomNaoFiscal and GravaVinculado over the station's printer: the
// totalizer and tender codes of the station INI, the state by name and the model that decides in
// which state a receipt is closed. Input is blocked while the printer works and released before
// every box and on every way out.
class EcfNaoFiscal {
public:
    // Rounds of a loop (open or close) before the receipt is given up: a state neither loop
    // expects, or a command that keeps failing, cannot hold the blocked desktop for good.
    static constexpr int kTentativas = 5;

    EcfNaoFiscal(TPdvECF &ecf, EcfStation &estacao);

    // One receipt: an item of `Total` on the totalizer `Forma`, the tenders (signs ignored) and
    // `Obs` as the closing text. Pagar: cash is paid only when the total is above the cheque
    // amount. True when the receipt was closed and the printer is free again. An opening error is
    // shown and tried again (at most kTentativas rounds); a closing error is shown once and
    // answers false; errors of the item, subtotal and tender commands reach the caller.
    bool CupomNaoFiscal(const QString &Forma, Currency Total, Currency Dinheiro, Currency Cheque, Currency Cartao,
                        bool Pagar, const QString &Obs);

    // The printer's COO right after a linked document of sale MOV_COD, into its R04 row, in
    // its own unit of work on `transacao`. A sale without R04 changes nothing. Errors reach the
    // caller.
    static void GravaVinculado(FbTransaction &transacao, TPdvECF &ecf, int MOV_COD);

private:
    bool abre();
    bool fecha(const QString &Obs);

    TPdvECF &m_ecf;
    EcfStation &m_estacao;
};
