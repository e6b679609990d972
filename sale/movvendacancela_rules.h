// Cancelling items of the open coupon: the printer cancels the item by its number in the
// coupon and the database marks it cancelled, takes its value off the sale, drops its RFID and
// unique-code links and marks its PAF item register cancelled with a new digest.
#pragma once

#include <core/clientdataset.h>
#include <core/currency.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class EcfStation;
class PafAuxiliaryFile;
class ServicosVenda;
class TFrmDM;
class TListaOcorrencia;
class TMovVendaItens;
class TMovVendaRules;

// What the sale screen shows after a cancel (the panels of the item and the coupon total).
struct TPaineisCancelamento {
    QString descricao;   // PnlDescricao
    QString unidade;     // LblUnidade
    QString quantidade;  // PnlQtde
    QString unitario;    // PnlUnitario
    QString total;       // PnlPrecoTotal
    QString totalCupom;  // PnlTotalCupom
    QString estado;      // LblStatusCupom
};

// TMovVendaCancelaRules: the item cancel of one sale screen, beside TMovVendaRules (whose
// datasets it reloads) and TMovVendaItens (EPC and unique-code lists, sold-pieces counter, product
// digest). Also the rules of the "Cancela item" dialog: its list, the marks and the confirm walk.
// Every item cancel is committed right after the printer cancelled it, so the database never
// lags behind the printer when a later item of the same walk is refused. It never opens a box of
// its own beyond the messages named here; the manager password, the gate and the operator dialog
// are the sale screen's services, given at construction.
class TMovVendaCancelaRules {
public:
    TMovVendaCancelaRules(TFrmDM &dm, EcfStation &estacao, PafAuxiliaryFile &auxiliar, TMovVendaRules &venda,
                          TMovVendaItens &itens, ServicosVenda &servicos);
    ~TMovVendaCancelaRules();
    TMovVendaCancelaRules(const TMovVendaCancelaRules &) = delete;
    TMovVendaCancelaRules &operator=(const TMovVendaCancelaRules &) = delete;

    // Cancels one item: ItemCupom its number in the coupon, TOTAL its value to take off the sale.
    // True when the printer and the database both have it cancelled (committed). False when the
    // switch, the password, the gate or the operator refused (their messages only), or when the
    // printer or the database failed (the error is shown).
    bool CancelaItem(int ItemCupom, int MOI_COD, int MOV_COD, Currency TOTAL);

    // --- the dialog's list ---
    // Items of the sale with their coupon numbers, cancelled ones included (they keep their numbers).
    void CarregaLista(int MOV_COD);
    // The dialog showing: only items sold ('S') or sold out of consignment ('V').
    void FiltraVendidos();
    TClientDataSet &Lista() const { return *m_lista; }
    // Toggles the mark of the current row.
    void AlternaMarca();
    // Toggles the mark of the rows whose EPC was read; answers how many were found.
    int MarcaEpcs(const QStringList &epcs);
    bool PodeConfirmar() const;
    // After "Deseja cancelar o(s) item(ns) selecionado(s)?" was answered Yes: cancels the marked
    // items in list order and stops at the first refused one. Answers how many were cancelled;
    // the row of the last one handed to the cancel is mRecNo.
    int Confirma();
    int mRecNo = 0;

    // The sale screen's services (the tag reader's release asks their manager password).
    ServicosVenda &Servicos() const { return m_servicos; }
    // The module and the sale whose items the dialog lists.
    TFrmDM &Dm() const { return m_dm; }
    TMovVendaRules &Venda() const { return m_venda; }

    // --- the sale screen after a cancel ---
    // "Selecionar item" after the dialog's OK: the sale reloaded, the panels for the item at mRecNo.
    TPaineisCancelamento AtualizaAposDialogo();
    // "Leitura código único": empty code ends silently; a code not in the sale gives the product
    // warning. Answers true when the piece was cancelled (panels filled).
    bool CancelaCodigoUnico(const QString &codigo, TPaineisCancelamento &paineis);

private:
    struct Gravacao;
    bool libera(const QString &codigo);
    void gravaCancelamento(const Gravacao &g);
    void recarrega();
    TPaineisCancelamento paineis(int item, Currency qtd, Currency pru, Currency total, const QString &und);
    QString propriedade(const char *campo) const;
    void erro(const QString &m);

    TFrmDM &m_dm;
    EcfStation &m_estacao;
    PafAuxiliaryFile &m_auxiliar;
    TMovVendaRules &m_venda;
    TMovVendaItens &m_itens;
    ServicosVenda &m_servicos;
    std::unique_ptr<TClientDataSet> m_lista;
    int m_moiAtual = 0;
};

// The release of removing a product (`codigo`, masked) from a sale under PRS_BEIV: 'S' refuses
// ("Exclusão não permitida!"), 'G' asks the manager password, then the gate, and 'V' the operator,
// noting the release in `ocorrencias`. Shared by the counter sale's cancel and the fiscal-note
// sale's removal; true when released.
bool LiberaExclusaoItem(ServicosVenda &servicos, const QString &beiv, const QString &codigo, const QString &resumo,
                        TListaOcorrencia &ocorrencias);
