// The rules of the till screen "Caixas": choosing a till, proving the right to see it, its
// movements of this printer with the sales and till totals, and cancelling the last manual receipt
// or payment on the printer with its reversal.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class ServicosCaixa;
class TFrmDM;

// The till on display: 0 none for that date and period, 1 none current, 2 open, 3 closed,
// 4 transmitted.
struct CaixaEscolhido {
    int mCaixaAberto = 1;
    QDate data;
    int periodo = 1;
    int funcionario = 0;   // 0: the field is empty
    QString status() const;
};

// One listed movement.
struct LinhaCaixa {
    QDate MCX_DTA;
    int MCX_PER = 0;
    int MCX_COD = 0;
    QDateTime MCX_DHE;
    int MCX_TIP = 0;
    Currency MCX_VLR, MCX_DIN, MCX_CHQ, MCX_CRT, MCX_CRD, CREDSHOP, FOLHA, BOLETO, DEPOSITO, CREDITO_DEVOLUCAO,
        CREDITO_MANUAL, CREDITO_TROCO, ARECEBER, CARTAOPRESENTE, PIX;
    QString MCX_HIS;
    int MCX_MCX = 0;
    int INFCHEQUE = 0;
    QString MOV_INC, MOV_ATT;
    int MOV_FPA = 0;
    int MOV_COD = 0;
    int MCX_PLA = 0;
    QString PLA_NOM;

    // The change the movement handed back (MCX_TRO); rows written without it (by the shop's other
    // programs, or before the column) by their tenders. A cancelled sale (kind 14) gave the money
    // back whole: its row keeps its sale's change and gift card amount, but no change is left.
    std::optional<Currency> MCX_TRO;
    Currency TROCO() const
    {
        if (MCX_TIP == 14)
            return {};
        return MCX_TRO ? *MCX_TRO : MCX_DIN + MCX_CHQ + MCX_CRT + ARECEBER - MCX_VLR;
    }
    bool venda() const { return MCX_TIP == 8; }
};

// The two rows of the totals grid, in column order: Dinheiro, Cheque, Cartão, Crediário, CredShop,
// Folha, Boleto, Depósito, Créd. dev., Créd. manual, Créd. troco, Cartão presente, Pix, A receber,
// Valor. The store credit of "Saldo" is empty (nullopt) when PRS_RTCR is 'S'; the "Saldo" Valor is
// cash, cheque and card, with "A receber" where the shop counts it (PRS_RTCR or PRS_ISC 'S', the
// latter as the printed statements do).
struct TotaisCaixa {
    QList<Currency> vendas;
    QList<std::optional<Currency>> saldo;
    static QStringList titulos();
};

// The row colour of the list.
enum class CorLinhaCaixa { Padrao, Vermelho, Roxo, Marrom };

enum class CampoCaixa { Nenhum, Data, Funcionario, Senha };

// TMovCaixaRules: one per screen, over the data module (connection, settings row, open till, printer,
// the auxiliary-file record) and the till services. Boxes go through the message service.
class TMovCaixaRules {
public:
    TMovCaixaRules(TFrmDM &dm, ServicosCaixa &servicos);

    // The latest till when the screen opens, against today.
    CaixaEscolhido Inicial() const;
    // A date chosen, with or without a period: the highest period of the date when none.
    CaixaEscolhido SelecionaCaixa(const QDate &data, std::optional<int> periodo, int funcionario) const;

    // F12's checks; the refusal names the field the focus goes to. A manager passes with the
    // password field empty.
    CampoCaixa ConfereAcesso(const CaixaEscolhido &caixa, const QString &funcionario, const QString &senha) const;

    // The salesperson's name (FUN_VND 'S'); nullopt sends the operator to the chooser.
    std::optional<QString> vendedor(const QString &codigo) const;

    QList<LinhaCaixa> CarregaMovimentos(const QDate &data, int periodo) const;
    TotaisCaixa Totais(const QList<LinhaCaixa> &linhas) const;
    CorLinhaCaixa Cor(const LinhaCaixa &l) const;
    // Which totals columns are shown (same order as TotaisCaixa::titulos()).
    QList<bool> colunasVisiveis() const;
    // The detail page's account panel (PRS_IPLL 'S').
    bool planoVisivel() const;
    // "Mostra folha de dados": an open or closed till with rows and the user's right.
    bool mostraHabilitado(const CaixaEscolhido &caixa, bool linhas) const;

    // F3: cancels the last manual receipt or payment on the printer and reverses it in the open
    // till; the reason is asked here. True when it was cancelled.
    bool Cancela(const LinhaCaixa &l, int funcionario);

    // "Pré-vizualizar extrato caixa": the till's cash statement in the preview window, whatever
    // the printer's state. Database errors reach the caller.
    void PreVisualizaExtrato(const CaixaEscolhido &caixa) const;

private:
    int documentoDe(const LinhaCaixa &l, bool primeiro) const;

    TFrmDM &m_dm;
    ServicosCaixa &m_servicos;
};
