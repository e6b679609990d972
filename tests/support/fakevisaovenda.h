// Scripted views of the sale screen for the tests of the sale's rules, item road and customer
// identification, and a scripted item road for the rules alone.
#pragma once

#include <core/currency.h>
#include <core/sistema.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <sale/feravisoproduto_rules.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// The rules' questions to the screen and the main frame: unset, the main frame is not there
// (nothing cancelled, the screen may close) and nothing is shown.
class FakeVisaoVenda : public TMovVendaRules::TVisao {
public:
    std::function<void()> cancelaCupomPrincipal;
    std::function<bool()> principalPedeFicar;
    std::function<void(const QString &estado)> habilitaBotaoPrincipal;
    std::function<void()> aposCancelarCabecalho;
    // The screen's side of the sale's coupon cancels; unset, that of a caller with no screen.
    CouponCancelView *telaCancelamento = nullptr;

    void CancelaCupomPrincipal() override
    {
        if (cancelaCupomPrincipal)
            cancelaCupomPrincipal();
    }
    bool PrincipalPedeFicar() override { return principalPedeFicar && principalPedeFicar(); }
    void HabilitaBotaoPrincipal(const QString &estado) override
    {
        if (habilitaBotaoPrincipal)
            habilitaBotaoPrincipal(estado);
    }
    void AposCancelarCabecalho() override
    {
        if (aposCancelarCabecalho)
            aposCancelarCabecalho();
    }
    CouponCancelView &TelaCancelamento() override
    {
        return telaCancelamento ? *telaCancelamento : CouponCancelView::semTela();
    }
};

// The item road's screen: unset, a dialog answers as closed (no customer, price kind "C", no
// document, no promotion), the product warning goes through the message service as the screen's
// does, and the panels show nothing. `bobina` keeps the last tape shown.
class FakeVisaoItens : public TMovVendaItens::TVisao {
public:
    std::function<bool()> identificaCliente;
    std::function<QString(bool atacado)> escolheVarejoAtacado;
    std::function<QString(const QString &uf)> documentoComprador;
    std::function<void(const QString &mensagem)> avisoProduto;
    std::function<Currency(const QString &nome, Currency preco)> valorPromocaoItem;
    std::function<int()> linhasFita;
    QStringList bobina;

    bool IdentificaCliente() override { return identificaCliente && identificaCliente(); }
    QString EscolheVarejoAtacado(bool atacado) override
    {
        return escolheVarejoAtacado ? escolheVarejoAtacado(atacado) : QStringLiteral("C");
    }
    QString DocumentoComprador(const QString &uf) override
    {
        return documentoComprador ? documentoComprador(uf) : QString();
    }
    void AvisoProduto(const QString &mensagem) override
    {
        if (avisoProduto)
            avisoProduto(mensagem);
        else
            ExibeAvisoProduto(*TSistema::GetInstance(), mensagem, 0);
    }
    Currency ValorPromocaoItem(const QString &nome, Currency preco) override
    {
        return valorPromocaoItem ? valorPromocaoItem(nome, preco) : Currency();
    }
    int LinhasFita() override { return linhasFita ? linhasFita() : 0; }
    void MostraBobina(const QStringList &linhas) override { bobina = linhas; }
    void MostraItem(const TItemMostrado &) override {}
    void MostraStatusCupom(const QString &) override {}
    void MostraQtdVenda() override {}
    void LimpaCodigo() override {}
    void LimpaTela() override {}
    void HabilitaBotao(const QString &) override {}
};

// The customer identification's screen: unset, the dialogs answer as closed and nothing is shown.
class FakeVisaoCliente : public TMovVendaCliente::TVisao {
public:
    std::function<int(const QString &mensagem, bool liberaVisivel)> avisoCliente;
    std::function<bool(int &operador, QString &nome)> liberaCliente;
    std::function<void()> mostraHistorico;

    int AvisoCliente(const QString &mensagem, bool liberaVisivel) override
    {
        return avisoCliente ? avisoCliente(mensagem, liberaVisivel) : 0;
    }
    bool LiberaCliente(int &operador, QString &nome) override { return liberaCliente && liberaCliente(operador, nome); }
    void MostraHistorico() override
    {
        if (mostraHistorico)
            mostraHistorico();
    }
    void MostraCliente(const QString &, bool, bool) override {}
    void HabilitaBotao() override {}
};

// An item road for the rules alone: unset, the coupon is not opened and the printer's coupon
// needs nothing. It gives itself to the rules it is made over, as TMovVendaItens does.
class FakeItensVenda : public TMovVendaRules::TItens {
public:
    explicit FakeItensVenda(TMovVendaRules &venda) : m_venda(venda) { m_venda.LigaItens(*this); }
    ~FakeItensVenda() override { m_venda.SoltaItens(*this); }
    FakeItensVenda(const FakeItensVenda &) = delete;
    FakeItensVenda &operator=(const FakeItensVenda &) = delete;

    std::function<bool(bool consignado)> abreCupom;
    std::function<TConciliacaoCupom()> conciliaCupom;
    std::function<void()> carregaEpcUnico;
    std::function<void()> refazBobinaTela;

    bool AbreCupom(bool consignado) override { return abreCupom && abreCupom(consignado); }
    TConciliacaoCupom ConciliaCupom() override { return conciliaCupom ? conciliaCupom() : TConciliacaoCupom{}; }
    void CarregaEpcUnico() override
    {
        if (carregaEpcUnico)
            carregaEpcUnico();
    }
    void RefazBobinaTela() override
    {
        if (refazBobinaTela)
            refazBobinaTela();
    }

private:
    TMovVendaRules &m_venda;
};
