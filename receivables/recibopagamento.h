// The payment receipt "RECIBO DE PAGAMENTO" of a receivables settlement on the ordinary printer.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QPair>
#include <QtCore/QString>

class FbDatabase;
class TClientDataSet;
class TTextPageDocument;

// What the receipt is given: the settlement's entry, the amount received and the debtor as the
// screen shows it.
struct ReciboPagamento {
    QDate data;
    int periodo = 0;
    int lancamento = 0;
    Currency valor;
    QString nome, tipo, documento; // tipo "CPF", "CNPJ" or "EX"
    QDate hoje;
    QDateTime agora;
};

// The two lines of the amount in words, each 56 characters with the x-x- filler after the words.
QPair<QString, QString> LinhasExtensoRecibo(const QString &palavras);

// The receipt on 80 columns and 35 lines plus one per payment, 2 copies, after the printer setup
// (false, nothing printed, when the operator leaves it). The debtor's open balance is read after
// the settlement's commit; a receipt without a debtor document (a grouped settlement) carries no
// balance note, as the debtors it covers are not known. The branch's name, document and
// municipality come from the settings row. Database errors reach the caller.
bool ImprimeReciboPagamento(TTextPageDocument &documento, FbDatabase &conexao, const TClientDataSet &propriedade,
                            const ReciboPagamento &recibo);
