// The payment side of the counter sale's F8 as the program gives it: the payment screens of
// this library.
#pragma once

#include <sale/movvenda_fechamento.h>

#include <memory>

class TDialogoMultiCartao;
class TFrmDM;
class TFrmMovVenda;
class TFrmMovVendaNotaFiscal;
class TServicosSaldo;

// TPagamentoVendaTelas: what the program's F8 services hand the close for one F8 of a sale
// screen. Condicao opens "Condição de Pagto" over the data module and the screen's sale (its date,
// occurrence list and manager password); Pagamento opens "Pagamento" on the screen's own datasets,
// with the screen's gate. What the coupon close reads of the payment is kept from the confirmed
// form: surcharge, discount, freight, the customer and whether cards were charged through TEF.
class TPagamentoVendaTelas : public PagamentoVenda {
public:
    // `saldo`: the program's gift card and cashback (none: their buttons refuse).
    TPagamentoVendaTelas(TFrmDM &dm, TFrmMovVenda &tela, TServicosSaldo *saldo = nullptr);
    ~TPagamentoVendaTelas() override;

    // False when the operator leaves without a condition; database errors reach the caller.
    bool Condicao(const TParametroCondicaoPagamento &parametro, TCondicaoEscolhida &escolha) override;
    bool Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas) override;
    Currency Acrescimo() const override;
    Currency Frete() const override;
    Currency Desconto() const override;
    QString NomeCliente() const override;
    QString Colaborador() const override;
    bool TransacoesTef() const override;

private:
    TFrmDM &m_dm;
    TFrmMovVenda &m_tela;
    TServicosSaldo *m_saldo = nullptr;
    Currency m_acrescimo, m_desconto, m_frete;
    QString m_nomeCliente, m_colaborador;
    bool m_tef = false;
};

// TPagamentoNotaFiscalTelas: the same for one F8 of the fiscal-note sale screen: "Condição de
// Pagto" over that sale, then its payment form (TFrmMovVendaPagtoNotaFiscal) on the screen's
// datasets. A payment given up leaves the form's edits on the sale, as the screen keeps them.
class TPagamentoNotaFiscalTelas : public PagamentoVenda {
public:
    TPagamentoNotaFiscalTelas(TFrmDM &dm, TFrmMovVendaNotaFiscal &tela, TServicosSaldo *saldo = nullptr);
    ~TPagamentoNotaFiscalTelas() override;

    bool Condicao(const TParametroCondicaoPagamento &parametro, TCondicaoEscolhida &escolha) override;
    bool Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas) override;

private:
    TFrmDM &m_dm;
    TFrmMovVendaNotaFiscal &m_tela;
    TServicosSaldo *m_saldo = nullptr;
};
