// The rules of the other stock movements (transfers, other entries and exits, sale returns):
// the defaults of a new movement, the checks before an alteration or a deletion, and the save and
// the deletion with their cash entry, stock, cost update and product digests.
#pragma once

#include <core/currency.h>
#include <platform/relogio.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <optional>

class DmRules;
class TFrmDM;

// One item line of a movement.
struct TItemOutrosMovtos {
    int MOI_COD = 0; // 0 for a line not yet stored
    int MOI_PRO = 0;
    int MOI_GRD = 0;
    Currency MOI_QTD;
    Currency MOI_PRU;
    std::array<int, 14> MOI_Q{}; // sizes 1..14 at 0..13
};

// One movement header (MOVIMENTO) with its items, as the screen holds it.
struct TMovimentoOutros {
    int MOV_COD = 0; // 0 for a movement not yet stored
    int MOV_MOT = 0;
    int MOV_SEQ = 0;
    QDate MOV_DTE;
    QString MOV_SIT, MOV_TIC, MOV_TPC, MOV_INC, MOV_FPA, MOV_OBS, MOV_OB3, MOV_APC = QStringLiteral("N"), MOV_DOM,
                                                                           MOV_VAV;
    int MOV_FUN = 0;
    int MOV_FIL = 0;
    QDate MOV_DTF;
    int MOV_PEF = 0;
    int MOV_MCF = 0;
    int MOV_NTF = 0; // paper note "Nota fiscal bloco"; 0 for none
    int NFS_NRO = 0; // the electronic note made from the movement
    // The percent and value pairs of "Outras informações" and the returned value.
    Currency MOV_PAC, MOV_ACR, MOV_PDE, MOV_DES, MOV_PDS, MOV_DSP, MOV_PDA, MOV_DAD, MOV_DEV;
    Currency MOV_TOP, MOV_TOT;
    // An other entry of an earlier till without an electronic note: only the paper note changes.
    bool limitada = false;
    QList<TItemOutrosMovtos> itens;
};

// The other field of a percent and value pair left with a new value, from the products total,
// rounded half away from zero to cents: value = percent / 100 x total, percent = value / total x
// 100 (0 while the total is 0).
Currency ValorDoPercentual(Currency percentual, Currency MOV_TOP);
Currency PercentualDoValor(Currency valor, Currency MOV_TOP);

// The transfer's identification of an exit by transfer: own branch "%3.3d", till date
// "ddmmyyyy", period, entry "%4.4d" and the two module-11 check digits; empty without a stamp.
QString CodigoDVOutrosMovtos(int PRS_COD, const TMovimentoOutros &m);

// TMovOutrosMovtosRules: over the data module's connection and settings row and its till check;
// one per opening of the screen, for one movement kind. Refusals are the system's texts in a
// Result (nothing written); the releases ask the manager password and the gate of access/. A save
// or a deletion is one transaction: a refusal of the database (stock counts, size totals) rolls it
// back whole and comes back as its text.
class TMovOutrosMovtosRules {
public:
    TMovOutrosMovtosRules(
        TFrmDM &dm, DmRules &regras, int tipo);

    int Tipo() const { return m_tipo; }
    // The header of a new movement of this kind; `atacado` is the station's wholesale default.
    TMovimentoOutros Novo(bool atacado) const;
    // F3: the same till and no return booked inside a sale; an other entry of an earlier till
    // without an electronic note comes back marked `limitada` (only its paper note changes).
    Result<> VerificaAlteracao(TMovimentoOutros &m);
    // F8: the checks, then the movement (a limited alteration: its paper note alone), its cash entry and items in one
    // transaction; the new MOV_COD on success. `m` takes the stored keys, sequence and till stamp
    // after the commit only: a refusal (or a failure thrown by the database) leaves it as it was.
    Result<int> Grava(TMovimentoOutros &m);
    // F4 after the confirmation: the cash entry kept as a reversal, the items and the header gone.
    Result<> Exclui(int MOV_COD);
    // The stored movement with its items; MOV_COD 0 when there is none.
    TMovimentoOutros Carrega(int MOV_COD);

    // The screen's look-ups, each one read of the database; database errors reach the caller.
    // The latest till's date, the list's first "A partir de"; invalid without one.
    QDate UltimoCaixa();
    // A product group's name; none when there is no such group.
    std::optional<QString> NomeGrupo(int GRU_COD);
    // Whether a note was made from the movement; `soEntrada`: only an entry note (NFS_DOP 'N').
    bool TemNota(int MOV_COD, bool soEntrada);
    // The note made from the movement (NFS_COD); none without one.
    std::optional<QString> NotaDoMovimento(int MOV_COD);
    // The counterpart's name: a branch's short name for the transfers (kinds 3 and 4), a
    // customer's for the others; empty when there is none.
    QString NomeColaborador(const QString &MOV_TPC, const QString &MOV_INC);
    // A customer's name when the customer is not blocked; none otherwise.
    std::optional<QString> ClienteLiberado(const QString &CLI_TIP, const QString &CLI_INF);
    // Another branch than the shop's own (PRS_COD): its code and short name; none otherwise.
    std::optional<QPair<int, QString>> OutraFilial(const QString &FIL_TIP, const QString &FIL_INF);
    // An employee's name (only a salesperson's with `soVendedor`); empty when there is none.
    QString NomeFuncionario(int FUN_COD, bool soVendedor);
    // A product as the item line shows it; the size names PRO_G01 to PRO_G14 at 0 to 13.
    struct Produto {
        int PRO_COD = 0;
        QString PRO_CCP, PRO_NOM;
        int PRO_GRD = 0;
        QStringList tamanhos;
    };
    std::optional<Produto> LeProduto(int PRO_COD);
    // The product of a typed code (PRO_CCP); 0 when there is none.
    int ProdutoDoCodigo(const QString &PRO_CCP);
    // The movement's instalments in order.
    struct Parcela {
        QString MOP_NRO;
        QDate MOP_DTV;
        Currency MOP_VLR;
        int MOP_FPA = 0;
    };
    QList<Parcela> Parcelas(int MOV_COD);
    // The items of the sale return booked in the same till entry (MOV_MOT 8), in order.
    struct ItemDevolucao {
        QString PRO_CCP, PRO_NOM, COR_NOM;
        Currency MOI_QTD, MOI_PRU, subtotal;
        // Of a grid line: the size name and its quantity, fourteen times; empty otherwise.
        QStringList tamanhos;
    };
    QList<ItemDevolucao> ItensDevolucao(const QDate &MOV_DTF, int MOV_PEF, int MOV_MCF);

private:
    QString propriedade(const char *campo) const;
    Result<> verificaUltimaCompra(TMovimentoOutros &m);
    bool vinculadaVenda(const TMovimentoOutros &m);

    TFrmDM &m_dm;
    DmRules &m_regras;
    int m_tipo = 0;
};

// The cash entry (MCX_TIP, MCX_HIS) that records a saved movement of a kind; kind 0 for none.
struct TLancamentoOutrosMovtos {
    int tipo = 0;
    QString historico;
};
TLancamentoOutrosMovtos LancamentoOutrosMovtos(int MOV_MOT);
// The history a deleted movement's cash entry takes ("DEVOLUCAO DE VENDA NRO: 000012").
QString HistoricoExclusaoOutrosMovtos(int MOV_MOT, int MOV_SEQ);
