// The rules of "Pagamento com múltiplos cartões": the card part of a payment split over card
// lines, each typed from a POS receipt or charged through the TEF API or the classic TEF client.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QString>

class TClientDataSet;
class TFrmDM;

// TMovVendaPagtoMultiCartaoRules: over the payment form's card lines (CDSCartao) and the
// instalments of the charged cards (CDSTEF), for the card amount. It writes no database row.
// A charged line (one with an NSU) is never charged again nor removed; a refused card leaves the
// earlier ones charged and pending in their client. It never shows a box: a refusal is its text
// and the control to focus; an empty text on a refusal was explained by the TEF dialogs.
class TMovVendaPagtoMultiCartaoRules {
public:
    struct Resposta {
        bool ok = true;
        QString texto;
        QString foco;
        // The TEF layer cancelled this payment's cards: the dialog closes with Cancel.
        bool cancelado = false;
    };

    TMovVendaPagtoMultiCartaoRules(TFrmDM &dm, TClientDataSet &cartoes, TClientDataSet &tef, const Currency &total,
                                   const QString &cupom);

    Currency Total() const { return m_total; }
    Currency Soma() const;

    // F2: a new line like the last one for the rest of the amount; the current line must name
    // its administrator, brand and (typed) transaction first.
    Resposta Adicional();
    // F4: a charged line stays; the only line stays; another goes and its amount joins the last.
    Resposta Exclui();
    // F8: every line checked, then each uncharged TEF line charged through its contract's client.
    Resposta Confirma();
    // Due date of instalment `i` of a card of kind `transacao` charged `hoje`; weekends move to
    // Monday, holidays do not count.
    static QDate Vencimento(int transacao, int i, const QDate &hoje);

private:
    Resposta recusa(const QString &texto, const QString &foco) const { return {false, texto, foco, false}; }
    Resposta linhaCompleta() const;
    int tipoContrato(int rede) const;
    bool transacaoPermitida(int rede, int transacao) const;
    void parcelas(const QDate &hoje, bool carteira);
    Resposta cobraTefApi();
    Resposta cobraTef();

    TFrmDM &m_dm;
    TClientDataSet &m_cartoes;
    TClientDataSet &m_tef;
    Currency m_total;
    QString m_cupom;
};
