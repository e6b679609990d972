// F8 of the sale screen: binds BtnPagamento of TFrmMovVenda to the finish of the sale, and the
// small payment dialog that stands in for the payment form.
#pragma once

#include <QtCore/QObject>

#include <functional>
#include <memory>

class TFrmMovVenda;
class TMovVendaFechamento;
class TMovVendaParcelas;
class PagamentoVenda;
class ServicoSaldoVenda;

// TMovVendaFinaliza lives as a child of the sale screen (LigaPagamento) and goes with it. It owns
// the instalment rules and the finish of that screen; the payment side, the outside money
// services and the main frame's coupon cancel come from the program through Servicos().
class TMovVendaFinaliza : public QObject {
    Q_OBJECT
public:
    struct TServicos {
        // The payment form; unset: the stand-in dialog of this unit.
        std::function<std::unique_ptr<PagamentoVenda>(TFrmMovVenda &)> pagamento;
        ServicoSaldoVenda *cartaoPresente = nullptr;
        ServicoSaldoVenda *cashback = nullptr;
        std::function<void(int MOV_COD)> cancelaCupomErro;
        std::function<void(int MOV_COD)> divulgaDigital;
        std::function<void(int MOV_COD, int MCX_COD)> imprimeCarne;
    };
    static TServicos &Servicos();

    explicit TMovVendaFinaliza(TFrmMovVenda &tela);
    ~TMovVendaFinaliza() override;

    TMovVendaParcelas &Parcelas() const { return *m_parcelas; }
    TMovVendaFechamento &Fechamento() const { return *m_fechamento; }

private slots:
    void BtnPagamentoClick();

private:
    TFrmMovVenda &m_tela;
    std::unique_ptr<TMovVendaParcelas> m_parcelas;
    std::unique_ptr<TMovVendaFechamento> m_fechamento;
};

// Made by TFrmMovVenda once its rules exist.
void LigaPagamento(TFrmMovVenda &tela);
