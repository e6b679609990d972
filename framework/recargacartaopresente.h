// The receipt of a gift-card credit on an ordinary printer: the till entry of the credit, its
// card lines, cheques and receivables and the card's new balance, printed with a document of
// kind 47.
#pragma once

#include <core/currency.h>
#include <framework/impressaodocumento.h>

#include <QtCore/QDate>
#include <QtCore/QString>

class QWidget;

namespace RecargaCartaoPresente {

// The three queries of the receipt for the entry (date, period, entry) of the till. Only typed
// values reach the text: the date as 'mm/dd/yyyy', the balance with a point and two decimals.
struct Consultas {
    QString mestre;    // the entry with its tenders, accounts and the balance SALDO_CARTAO
    QString itens;     // TIPO "CARTAO" lines and "CHEQUE" lines in one column set
    QString subItens;  // the receivables the entry created
};
Consultas Monta(const QDate &data, int periodo, int lancamento, const Currency &saldo);

} // namespace RecargaCartaoPresente

// Prints the receipt of the entry showing `saldo` as the card's balance: the one document of
// kind 47 at once, or the one the operator chooses (Cancel prints nothing).
ImpressaoDocumento::Resultado ImprimeRecargaCartaoPresente(QWidget *owner, const QDate &data, int periodo,
                                                           int lancamento, const Currency &saldo);
