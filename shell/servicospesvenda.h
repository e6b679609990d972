// The program's side of the sale look-up: the permission through the gate, the data module's
// cash-register check and the reversal through the coupon cancellation.
#pragma once

#include <framework/pesvenda_rules.h>

class CouponCancelServices;
class MallSaleClient;
class Autorizacao;
class TFrmDM;

// ServicosPesVenda: made once by the program's wiring on its data module and handed to every
// look-up the screen opener makes; it outlives them.
class ServicosPesVenda : public PesVendaServicos {
public:
    // `cancelamento`: the outside services a reversed sale's coupon cancel reverses; `shopping`:
    // the mall's client of the authentication (null: none).
    // `autorizacao`: the program's gate, asked on the module's connection.
    ServicosPesVenda(TFrmDM &dm, Autorizacao &autorizacao, CouponCancelServices &cancelamento,
                     MallSaleClient *shopping = nullptr)
        : m_dm(dm), m_autorizacao(autorizacao), m_cancelamento(cancelamento), m_shopping(shopping)
    {
    }

    bool autorizaVenda(const QString &titulo, const QString &tipo) override;
    bool validaCaixa(const QDate &data) override;
    // The last coupon of this printer and its sale, in one transaction; a failure is shown.
    bool estornaVenda(const PesVendaEstorno &estorno) override;
    MallSaleClient *clienteShopping() override { return m_shopping; }

private:
    TFrmDM &m_dm;
    Autorizacao &m_autorizacao;
    CouponCancelServices &m_cancelamento;
    MallSaleClient *m_shopping;
};
