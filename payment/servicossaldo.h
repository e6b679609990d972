// The program's gift-card and cashback services: one cloud gift-card client and one cashback
// platform client serving the sale's close, the coupon cancel, the returns and the payment form.
#pragma once

#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/ibasi.h>
#include <payment/cartaopresente.h>
#include <payment/cashback.h>

#include <memory>
#include <optional>

class TFrmDM;

// TServicosSaldo: made once by main after the data module; the close's services, the sale
// services and the cancel take it from there. The mall's client is here too (main hands it to
// the sale report as well); the online store is not: the cancel gets its refusing stand-in.
class TServicosSaldo : public CouponCancelServices {
public:
    // `nuvem`: the cloud service (none: the data module's).
    explicit TServicosSaldo(TFrmDM &dm, CashbackConfig config = {}, dodedadorezevSoap *nuvem = nullptr);
    ~TServicosSaldo() override;

    TFrmDM &Dm() const { return m_dm; }
    TCartaoPresenteNuvem &CartaoPresenteNuvem() { return *m_nuvem; }
    TControllerCashbackViruda &Plataforma() { return *m_controller; }
    ServicoSaldoVenda &CartaoPresenteVenda() { return *m_cartaoVenda; }
    ServicoSaldoVenda &CashbackVenda() { return *m_cashbackVenda; }

    GiftCardService &CartaoPresente() override { return *m_cartaoCancela; }
    CashbackService &Cashback() override { return *m_cashbackCancela; }
    MallSalesService &Shopping() override { return m_shopping; }
    TClienteIbasi &ClienteIbasi() { return m_shopping; }
    OnlineStoreService &LojaVirtual() override { return ausentes().LojaVirtual(); }

    // The customer's balance at the platform of PRS_PCSB, less what the shop's other sales than
    // `movimento` hold of it, kept as the last answer for the payment form and the redemption
    // dialog; no programme or no document: no answer.
    std::optional<TVORetornoSaldoViruda> CarregaSaldo(const QString &inscricao, int movimento = 0);
    const std::optional<TVORetornoSaldoViruda> &SaldoViruda() const { return m_saldo; }

private:
    TFrmDM &m_dm;
    std::unique_ptr<TCartaoPresenteNuvem> m_nuvem;
    std::unique_ptr<TControllerCashbackViruda> m_controller;
    std::unique_ptr<ServicoCartaoPresenteVenda> m_cartaoVenda;
    std::unique_ptr<ServicoCashbackVenda> m_cashbackVenda;
    std::unique_ptr<GiftCardServiceNuvem> m_cartaoCancela;
    std::unique_ptr<CashbackServiceViruda> m_cashbackCancela;
    std::optional<TVORetornoSaldoViruda> m_saldo;
    TClienteIbasi m_shopping;
};
