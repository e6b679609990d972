// The two text prints of the receivables screen on the ordinary printer: the payment receipt
// "RECIBO DE PAGAMENTO" of a settlement and the statement "Demonstrativo Contas a Receber".
#pragma once

#include <core/currency.h>
#include <receivables/movreceber_rules.h>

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

// What the statement's header and totals line show of the screen.
struct ExtratoReceber {
    QString razao; // FIL_RAZ of the settings row's branch
    QString tipo, documento, nome;
    TotaisReceber totais;
};

// The grid's rows on pages of 66 lines and 96 columns, previewed, after the printer setup (false,
// nothing printed, when the operator leaves it): a page header every 54 rows, then the totals
// line with the screen's totals. The grid is left on its first row. Errors reach the caller with
// the document discarded.
bool ImprimeExtratoReceber(TTextPageDocument &documento, TClientDataSet &grade, const ExtratoReceber &extrato);
