// The rules of the till payment dialog "Baixa do Contas a Receber": how an amount due is paid
// (cash with change, cheques, manual and TEF cards), the card instalments handed back and the
// checks of the confirmation. Nothing is written here; the settlement that opened it stores it.
#pragma once

#include <core/currency.h>
#include <platform/relogio.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

// One card instalment handed back (manual lines first, then the TEF rows).
struct ParcelaCartaoBaixa {
    int CRT_PAR = 1, CRT_TPAR = 1, CRT_RED = 0, CRT_BAN = 0, CRT_TRS = 0;
    QDate CRT_DVE;
    Currency CRT_VLR, VALOR;
    QString CRT_NSU, INTEGRACAO, AUTORIZACAO;
    bool tef = false;
};

// One card line as the multi-card form leaves it.
struct LinhaCartaoBaixa {
    int rede = 0, bandeira = 0, transacao = 1, parcelas = 1;
    Currency valor;
    QString nsu; // typed from a POS receipt or given by the TEF client
    bool tef = false; // a line of a TEF contract, charged by the form (its TEF "S")
};

class TMovBaixaRules {
public:
    TMovBaixaRules(const Currency &total, const QString &cliente, bool arredondaPrimeiras,
                   const QDate &hoje = Relogio::hoje());

    Currency CETotal() const { return m_total; }
    Currency CEDinheiro, CECheque, CECartao, CECartaoTEF;
    // Once confirmed, CECartao already holds the TEF cards: they are not counted twice.
    Currency CEPagemento() const
    {
        return CEDinheiro + CECheque + CECartao + (m_confirmado ? Currency() : CECartaoTEF);
    }
    Currency CEFaltaPagto() const;
    // Negative while the payment is short.
    Currency CETroco() const;
    // What the settlement keeps as cash.
    Currency DinheiroRecebido() const { return CEDinheiro - CETroco(); }
    QString Historico() const { return m_historico; }

    // After F6 and F7: cash takes what the other tenders leave, never below 0.
    void Redistribui();
    // F6 closed: the cheque form's total.
    void Cheques(const Currency &total);

    // F7 may start: something is missing or a card amount was typed.
    Result<> PodeCartao() const;
    // The card amount F7 offers: the rest after cash and cheques.
    Currency ValorCartao() const { return m_total - CEDinheiro - CECheque; }
    // The lines of an earlier F7 still fit the card amount.
    bool CartoesValem() const;
    // The multi-card form closed: `ok` with its lines and the TEF instalments it charged
    // (pending: the caller confirms them after its commit).
    void Cartoes(bool ok, const QList<LinhaCartaoBaixa> &linhas, const QList<ParcelaCartaoBaixa> &tef);
    // The instalments of one manual line: PRS_GAUP 'N' puts the remainder on the first one.
    QList<ParcelaCartaoBaixa> Parcelas(const LinhaCartaoBaixa &linha) const;
    const QList<ParcelaCartaoBaixa> &CDSMultiCartao() const { return m_parcelas; }
    bool TemTef() const { return m_temTef; }

    // F8: the amounts checked (`chequesNoFormulario` counts the cheque form's rows), then the
    // operator asked when the shop identifies one (false: stay, with an empty refusal). On success
    // the card amount handed back covers manual and TEF cards.
    Result<> Confirma(int chequesNoFormulario, const std::function<bool()> &identificaOperador = {});

private:
    Currency m_total;
    QString m_historico;
    bool m_arredonda;
    QDate m_hoje;
    QList<ParcelaCartaoBaixa> m_parcelas;
    bool m_temTef = false;
    bool m_confirmado = false;
};
