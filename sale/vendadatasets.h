// The datasets both sale screens open, the counter sale (TMovVendaRules) and the fiscal-note sale
// (TMovVendaNotaFiscalRules): the movement's header, items and instalments on their providers in
// the data module's write transaction, and the in-memory sets of the return, the RFID tags, the
// unique codes, the payment forms, the gift cards and the customer's credits. Each screen then
// hooks its own events on them. And the first sales channel a new sale of either screen takes.
#pragma once

#include <core/clientdataset.h>
#include <sale/vendaemcurso.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <initializer_list>
#include <memory>
#include <utility>

class TDataSetProvider;
class TFrmDM;

// Where the two screens' sets differ: the items' statement, and in the return's set the subtotal
// after the grid positions' names (the fiscal-note sale) or before them; the counter sale keeps
// one row per gift card.
struct FormaDataSetsVenda {
    QString sqlItens;
    bool subtotalAposGrades = false;
    bool cartaoUnico = false;
};

// VendaComDataSets: the part of both screens' rules that owns the sale's sets for the life of the
// screen and answers VendaEmCurso's questions for them. Each screen's rules make them once, in
// their constructor, then hook their own events on them.
class VendaComDataSets : public VendaEmCurso {
public:
    ~VendaComDataSets() override;

    TClientDataSet &CDSCadastro() const override { return *m_cdsCadastro; }
    TClientDataSet &CDSItens() const override { return *m_cdsItens; }
    TClientDataSet &CDSParcelas() const override { return *m_cdsParcelas; }
    TClientDataSet &CDSDevolucao() const override { return *m_cdsDevolucao; }
    TClientDataSet &CDSEpc() const override { return *m_cdsEpc; }
    TClientDataSet &CDSUnico() const override { return *m_cdsUnico; }
    TClientDataSet &CDSFormaPagto() const override { return *m_cdsFormaPagto; }
    TClientDataSet &CDSCartaoPresente() const override { return *m_cdsCartaoPresente; }
    TClientDataSet &CDSAbtDevolucao() const override { return *m_cdsAbtDevolucao; }

    // The support texts of a change the database refused to apply (the sale's sets show them).
    static QStringList TextosErroReconciliacao(TUpdateKind kind, const QString &erro);

protected:
    // The sets, and the header's MOV_TTC set to 1 when an edit finds none there.
    void montaDataSetsVenda(TFrmDM &dm, const FormaDataSetsVenda &forma);
    // The header, items, returns and tags (with `parcelas`, the instalments too): a refused post
    // shows the database's texts and aborts, a refused apply the support texts.
    void ligaErrosGravacao(bool parcelas);
    // The header's fields that live in memory only (no column behind them: `moedas` money, `textos`
    // text of their size) and its calculated PAUTA, LIQUIDO, TOTALPAGAR and ACR_DES.
    void camposMemoriaCabecalho(std::initializer_list<const char *> moedas,
                                std::initializer_list<std::pair<const char *, int>> textos);
    // The items' fields once, from their select, with the sums both sales read (subtotal,
    // quantity, consigned, discountable lines and their base), `estoque` the stock mark the fiscal-note
    // sale keeps, and the screen's own `agregados` (name, expression).
    void camposItens(bool estoque, std::initializer_list<std::pair<const char *, const char *>> agregados);
    // mQtdVendedor: how many salespeople the shop has.
    void contaVendedores(TFrmDM &dm);
    // The payment forms' names the sale shows; `cartaoTef`: the TEF card too.
    void preencheFormasPagto(bool cartaoTef);
    // A new header's required numbers still empty take the table's default 0, before the post checks them.
    static void zeraObrigatorios(TClientDataSet &cabecalho);
    // Before the header posts: a new one draws its code; with lists by retail and wholesale
    // (TipoPauta "S") MOV_EPT takes the shop's list of the header's basis.
    void antesGravarCabecalho(TFrmDM &dm, TClientDataSet &cabecalho) const;
    // PAUTA, LIQUIDO, TOTALPAGAR and ACR_DES of the header. `descontoAdicionalNoTotal`: the total to
    // pay is also less the additional discount (MOV_DAD), as the counter sale has it.
    static void calculaCabecalho(TClientDataSet &cabecalho, bool descontoAdicionalNoTotal);

    std::unique_ptr<TDataSetProvider> m_dspCadastro, m_dspItens, m_dspParcelas;
    std::unique_ptr<TClientDataSet> m_cdsCadastro, m_cdsItens, m_cdsParcelas, m_cdsDevolucao, m_cdsEpc, m_cdsUnico,
        m_cdsFormaPagto, m_cdsCartaoPresente, m_cdsAbtDevolucao;
};

// The payment forms' codes and names as the sale and its queries show them (the counter sale adds
// the TEF card, 10).
const QList<QPair<int, QString>> &formasPagamentoVenda();

// The shop's first sales channel on a new sale's header (MOV_CNV, CNV_DES), by one statement: a
// dataset per coupon costs more than the read.
void canalVendaInicial(TFrmDM &dm, TClientDataSet &cabecalho);

// The statement a sale screen reads its header with: `colunasMovimento` (the movement's own
// columns), the payment condition's, the customer's, guide's, seller's, group's and channel's
// names, the screen's `colunasProprias` (each followed by ", "), then the condition's days
// (CDP_DIAS) and instalments (CDP_VEZ). The caller adds the where clause.
QString sqlEntradaVenda(const QString &colunasMovimento, const QString &colunasProprias);
