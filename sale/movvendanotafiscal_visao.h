// F6, F10 and F11 of the fiscal-note sale screen: what the returns, the consignment settlement and
// the pre-sale document import, shared with the counter sale, ask of TFrmMovVendaNotaFiscal.
#pragma once

#include <sale/movvenda_apartir.h>
#include <sale/visaodocumentosvenda.h>

#include <memory>

class TFrmMovVendaNotaFiscal;
class TVendaNotaFiscalDav;

// TMovVendaNotaFiscalVisao lives as a child of the fiscal-note sale screen from its creation and
// goes with it. It owns that screen's consignment settlement and pre-sale import, both in their
// fiscal-note mode (nothing stored before F8), and is their view and the returns' view: the return
// dialog, the settlement screen, the occurrences list and the DAV editor; the gate and the
// head office are the program's sale services the screen was made with.
class TMovVendaNotaFiscalVisao : public VisaoDocumentosVenda, public TMovVendaIncluiAPartir::TVisao {
    Q_OBJECT
public:
    explicit TMovVendaNotaFiscalVisao(TFrmMovVendaNotaFiscal &tela);
    ~TMovVendaNotaFiscalVisao() override;

    TMovVendaConsignado &Consignado() const { return *m_consignado; }
    TMovVendaIncluiAPartir &IncluiAPartir() const { return *m_apartir; }

    // The returns' view.
    bool IdentificaCliente() override;
    // The return dialog; confirmed, the header takes the returns' total.
    void MostraDialogo() override;
    void MostraQtdDevolucao(const QString &texto) override;

    // The settlement's view.
    std::unique_ptr<AcertoConsignado> CriaAcerto() override;
    bool Produto(const TParametroProduto &p) override;
    void MostraCliente(const QString &rotulo) override;
    void AtualizaQtdVenda() override;
    void HabilitaBotao() override;
    bool CarregaPautaPadrao() override;

    // The pre-sale import's view: the sales query by its input box, the DAV editor in mode "VN".
    bool ConsultaVendas(const QString &letra, QList<TDocumentoOrigem> &documentos) override;
    bool TelaDav() override;
    TPrecoDevolucao CarregaPrecoDevolucao(int MOI_PRO, int MOI_GRD, int tamanho) override;
    void AtualizaQtdDevolucao() override;

private:
    TFrmMovVendaNotaFiscal &m_tela;
    std::unique_ptr<TMovVendaConsignado> m_consignado;
    std::unique_ptr<TMovVendaIncluiAPartir> m_apartir;
    // The sale as the DAV screens reach it.
    std::unique_ptr<TVendaNotaFiscalDav> m_vendaDav;
};
