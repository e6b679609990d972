// F8 of the sale screen: binds BtnPagamento of TFrmMovVenda to the finish of the sale, and the
// small payment dialog that stands in for the payment form.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QObject>

#include <functional>
#include <memory>

class TFrmMovVenda;
class TMovVendaFechamento;
class TMovVendaParcelas;
class PagamentoVenda;
class FbTransaction;
class ServicoSaldoVenda;
class TListaOcorrencia;
class TPdvTEFD;
struct TDivisaoCredshop;
struct TImpressaoVinculada;
struct TNotaFiscalManual;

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
        std::function<void(const TImpressaoVinculada &)> imprimeVinculado;
        std::function<void(int periodo, int caixa, const QDate &data)> imprimePromissoria;
        std::function<void(const QString &whereCampos, const QString &whereItens)> imprimeCarnePagamento;
        TPdvTEFD *tef = nullptr;
        std::function<QString(const QString &, const QString &, const QString &, const Currency &)> listaNegraMsg;
        std::function<QString(const QString &, const QString &, const Currency &, const Currency &, const QString &)>
            impostometro;
        std::function<void(const TNotaFiscalManual &)> geraNotaFiscal;
        std::function<void(const TDivisaoCredshop &)> divideCredshop;
        // The occurrence log writer, inside the closing transaction it is given.
        std::function<void(FbTransaction &, const TListaOcorrencia &, int periodo, const QDate &data, int caixa)>
            gravaOcorrencias;
    };
    static TServicos &Servicos();

    explicit TMovVendaFinaliza(TFrmMovVenda &tela);
    ~TMovVendaFinaliza() override;

    TMovVendaParcelas &Parcelas() const { return *m_parcelas; }
    TMovVendaFechamento &Fechamento() const { return *m_fechamento; }

private slots:
    void BtnPagamentoClick();

private:
    void fimPagamento();

    TFrmMovVenda &m_tela;
    std::unique_ptr<TMovVendaParcelas> m_parcelas;
    std::unique_ptr<TMovVendaFechamento> m_fechamento;
};

// Made by TFrmMovVenda once its rules exist.
void LigaPagamento(TFrmMovVenda &tela);
