// The free receipt "Recibo" on the ordinary printer: who paid, the amount in figures and in words,
// what it refers to, place and date, and the issuer who signs. It keeps one record in memory and
// writes nothing to the database. No widgets.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

class FbDatabase;
class TClientDataSet;
class TTextPageDocument;

// The receipt's record (CDSRecibo).
struct ReciboLivre {
    Currency RCB_VLR;
    QString RCB_CNO, RCB_CIN, RCB_CIE, RCB_CMU, RCB_CES;
    QString RCB_RF1, RCB_RF2, RCB_RF3;
    QString RCB_LOC;
    QDate RCB_DTE;
    int RCB_DIA = 0;
    QString RCB_MES;
    int RCB_ANO = 0;
    QString RCB_EIN, RCB_ERA, RCB_EME, RCB_EEM;
    QString tipoEmitente; // FIL_TIP of the shop's branch, for the issuer's document kind

    // Day, month name in upper case and year follow the issue date.
    void defineEmissao(const QDate &data);
};

// A new record: issued today, the issuer the settings row's branch (FIL_COD = PRS_COD) with its
// municipality; no branch found leaves the issuer empty. Database errors reach the caller.
ReciboLivre NovoReciboLivre(FbDatabase &conexao, const TClientDataSet &propriedade, const QDate &hoje);

// Who paid or who signs, as the registration has them: document, name, state registration,
// municipality and state (the issuer takes only the first two).
struct PessoaRecibo {
    QString tipo, documento, nome, inscricao, municipio, estado;
};

// The payer by the receipt's payer kind (0 customer, 1 store card, 2 employee, 3 branch) with the
// document kind and document typed; none when the registration has no such row. Database errors
// reach the caller.
std::optional<PessoaRecibo> LocalizaPagadorRecibo(FbDatabase &conexao, int tipoPagador, const QString &tipoDocumento,
                                                  const QString &documento);
// The issuer by its kind (0 branch, 1 customer); "3-Outros" is typed freely and has no look-up.
std::optional<PessoaRecibo> LocalizaEmitenteRecibo(FbDatabase &conexao, int tipoEmitente, const QString &tipoDocumento,
                                                   const QString &documento);

// The two lines of the amount in words, 59 characters each with the x-x- filler after the words.
QPair<QString, QString> LinhasExtensoReciboLivre(const QString &palavras);

// The receipt on one page of 33 lines by 80 columns on the desktop's default printer, after the
// printer setup (false, nothing printed, when the operator leaves it). Without the payer's
// municipality its line is left out and the lines below it move up by one.
bool ImprimeReciboLivre(TTextPageDocument &documento, const ReciboLivre &recibo);
