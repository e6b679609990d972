// F6 and F11 of the sale screen: binds "F6-Devolução" and "F11-Consignado" of TFrmMovVenda to the
// returns and the consignment settlement, and hands the consignment check of returns to the
// finish (F8). Other roads reach the return price through De(tela)->Devolucao().
#pragma once

#include <sale/movvendadevolucao_rules.h>
#include <sale/visaodocumentosvenda.h>

#include <memory>

class TFrmMovVenda;

// TMovVendaDevolucaoTela lives as a child of the sale screen (LigaDevolucao) and goes with it.
// It is the view of the returns and of F11: it opens the return dialog, the settlement form and
// the occurrences list of this folder; the gate is the screen's services (TFrmMovVenda::Servicos()).
class TMovVendaDevolucaoTela : public VisaoDocumentosVenda {
    Q_OBJECT
public:
    explicit TMovVendaDevolucaoTela(TFrmMovVenda &tela);
    ~TMovVendaDevolucaoTela() override;

    TMovVendaDevolucao &Devolucao() const { return *m_devolucao; }
    TMovVendaConsignado &Consignado() const { return *m_consignado; }

    static TMovVendaDevolucaoTela *De(TFrmMovVenda *tela);
    // The return dialog's host on this screen: its lists, prices, gate and header notes.
    std::unique_ptr<TMovVendaDevolucaoRules::THost> CriaHost();

private slots:
    void BtnDevolucaoClick();
    void BtnConsignadoClick();

private:
    // F6's view: the customer, the return dialog and the counter.
    bool IdentificaCliente() override;
    void MostraDialogo() override;
    void MostraQtdDevolucao(const QString &texto) override;

    // F11's view: the settlement form, the item road and the screen's labels.
    std::unique_ptr<AcertoConsignado> CriaAcerto() override;
    bool Produto(const TParametroProduto &p) override;
    void MostraCliente(const QString &rotulo) override;
    void AtualizaQtdVenda() override;
    void HabilitaBotao() override;
    bool CarregaPautaPadrao() override;

    TFrmMovVenda &m_tela;
    std::unique_ptr<TMovVendaDevolucao> m_devolucao;
    std::unique_ptr<TMovVendaConsignado> m_consignado;
};

// Made by TFrmMovVenda after the item entry and the finish are bound.
void LigaDevolucao(TFrmMovVenda &tela);
