// The rules of the sale look-up "Vendas": when its reversal and mall-authentication buttons are
// enabled, the checks before a reversal, and its statements. No widgets; the screen asks the
// reason and the confirmation through the message service and calls these in between.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

class FbDatabase;
class MallSaleClient;

// What a confirmed reversal hands to the program, which cancels the sale (and its coupon).
struct PesVendaEstorno {
    int movCod = 0;     // MOV_COD
    QString tpc;        // MOV_TPC
    QString inc;        // MOV_INC
    QString motivo;     // the reason typed
    int funcionario = 0; // the till's employee when opened from the till (0: the sale's)
};

// PesVendaServicos: the program's side of the look-up, given to it at construction: the sale
// permission, the cash-register check for a date, the reversal itself (the fiscal library's
// coupon cancellation) and the mall's client its authentication goes through (null: none).
class PesVendaServicos {
public:
    virtual ~PesVendaServicos();
    virtual bool autorizaVenda(const QString &titulo, const QString &tipo) = 0;
    virtual bool validaCaixa(const QDate &data) = 0;
    virtual bool estornaVenda(const PesVendaEstorno &estorno) = 0;
    virtual MallSaleClient *clienteShopping() = 0;
};

// What the enabling rules read: the header row, how the look-up was opened and two settings.
struct PesVendaEstado {
    bool navegando = true;      // the header is browsing
    bool temWhere = false;      // opened with a where clause
    QString parametro;          // "1" when the opener allows the actions
    QString parametro2;         // the opener's marker ("X", "R", empty)
    bool retorna = false;
    int mot = 0;                // MOV_MOT
    QString sit;                // MOV_SIT
    int ecf = 0;                // MOV_ECF
    int fpa = 0;                // MOV_FPA
    QString att;                // MOV_ATT
    QString prsBev;             // PRS_BEV
    QString prsUtds;            // PRS_UTDS
};

// The sale a reversal concerns.
struct PesVendaChave {
    QDate dtf;   // MOV_DTF, the cash register date
    int pef = 0; // MOV_PEF
    int mcf = 0; // MOV_MCF
    QDate dte;   // MOV_DTE
};

class PesVendaRules {
public:
    explicit PesVendaRules(FbDatabase &db);

    // "F8-Cancela": a sale of kind 1, not cancelled, without a coupon number, opened to return it.
    static bool HabilitaCancela(const PesVendaEstado &e);
    // "F11-Autentica": mall integration 3, not authenticated yet, paid in cash, cheque or card.
    static bool HabilitaAutentica(const PesVendaEstado &e);

    // The first reason the sale cannot be reversed (closed register, paid instalment, settled
    // cheque), empty when none. Database errors reach the caller.
    QString ImpedimentoEstorno(const PesVendaChave &chave) const;
    static QString ValidaMotivo(const QString &motivo);
    static QString TituloMotivo() { return QStringLiteral("Cancelamento de venda"); }
    static QString PerguntaMotivo() { return QStringLiteral("Informe o motivo:"); }
    static QString PerguntaConfirma() { return QStringLiteral("Confirma o cancelamento da venda?"); }

    // The header statement the where clause of the opener is appended to.
    static QString SQLEntrada();
    // The where clause the cash-movement screen opens the look-up with.
    static QString WhereCaixa(const QDate &data, int periodo, int movimento);

    // The whole F8 path: permission when PRS_BEV is "E", the checks, the reason and the
    // confirmation, then the register check for the emission date. True when the look-up closes
    // confirmed; *motivo gets the reason typed. The permission is AutorizaVenda("Estorno de
    // vendas", "VENDA").
    bool Estorna(const PesVendaChave &chave, const QString &prsBev, PesVendaServicos &servicos, QString *motivo) const;

private:
    FbDatabase &m_db;
};
