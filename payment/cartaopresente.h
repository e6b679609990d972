// Gift cards: the three cloud calls (post a movement, balance, history), the card lines a sale
// pays with, and the services the sale's close and the coupon cancel reach them through.
#pragma once

#include <core/currency.h>
#include <core/result.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <sale/movvenda_fechamento.h>

#include <QtCore/QList>
#include <QtCore/QString>

class dodedadorezevSoap;
class TClientDataSet;
class TFrmDM;

inline const QString kFalhaGravaCartao = QStringLiteral(
    "Não foi possivel gravar as informações, verifique sua conexão com a internet e tente novamente!");
inline const QString kFalhaAcessoCartao = QStringLiteral(
    "Não foi possivel acessar as informações, verifique sua conexão com a internet e tente novamente!");

// TCartaoPresenteNuvem: every call carries the installation's contract and the cloud token
// (settings, never logged) and the branch of the movement.
class TCartaoPresenteNuvem {
public:
    explicit TCartaoPresenteNuvem(dodedadorezevSoap *servico);

    // The service's own answer to a post, without a box; a failed call throws kFalhaGravaCartao.
    ServiceAnswer Grava(const TMovimentoCartaoPresente &movimento);
    // The post with the refusal shown: false when the service refused.
    bool GravaMovimentoCartaoPresente(const TMovimentoCartaoPresente &movimento);
    // Balance (FSaldo, 4 decimals) and activation date (FDataCaixa, null when the card has none)
    // of FCodigoCartao; a refusal is shown unless silent and answered with `recusa` set. A failed
    // call throws kFalhaAcessoCartao.
    TMovimentoCartaoPresente BuscaSaldoCartaoPresente(const TMovimentoCartaoPresente &movimento, bool silencioso,
                                                      QString *recusa = nullptr);
    // The card's movements; a failed call shows kFalhaAcessoCartao (or, given `falhou`, sets it
    // and shows nothing) and answers what was read.
    QList<TMovimentoCartaoPresente> BuscaMovimentosCartaoPresente(const TMovimentoCartaoPresente &movimento,
                                                                  bool *falhou = nullptr);
    // A cancelled sale's reversal ("4"), without a box. A refusal is read against the cards'
    // history: when no card holds anything of a use of the movement's branch and till entry (the
    // use never reached the cloud, or was given back already), nothing is owed and the answer is
    // a success; a history that cannot be read leaves the refusal standing.
    ServiceAnswer Estorna(const TMovimentoCartaoPresente &estorno);

private:
    dodedadorezevSoap *m_servico;
};

// The gift-card payment lines of one sale (the sale's CDSCartaoPresente: MCP_CRP, MCP_SLD,
// MCP_VLR) as "Pagamento cartão presente" edits them. It never opens a box itself; the balance
// question to the cloud shows the service's refusal.
class TMovVendaCartaoPresenteRules {
public:
    TMovVendaCartaoPresenteRules(TClientDataSet &linhas, TCartaoPresenteNuvem &nuvem, const Currency &totalVenda);

    // F2: a new line, the focus on the card number.
    void Inclui();
    // Leaving the card number of the line being edited: the balance found goes to MCP_SLD. A
    // failed call cancels the line (Foco() "lista").
    Result<> SaiCartao();
    // F8: the line's value checked and the line posted.
    Result<> Grava();
    // Closing: a line in edit is cancelled; the lines may not pay more than the sale total.
    Result<> Fecha();
    // What the sale takes into MOV_CRP.
    Currency Total() const;
    // "cartao", "valor" or "lista": where the focus goes after a refusal.
    QString Foco() const { return m_foco; }

private:
    TClientDataSet &m_linhas;
    TCartaoPresenteNuvem &m_nuvem;
    Currency m_totalVenda;
    QString m_foco;
};

// ServicoCartaoPresenteVenda: the gift card of the sale's close. Before the coupon closes every
// card's balance, less what other sales hold of it, must still cover what the sale takes from it,
// and the sale holds that in the database (ReservasSaldo); after the commit the use is posted as
// movement "3" with the sale's till entry. The cloud keeps no hold: Libera drops the database's.
class ServicoCartaoPresenteVenda : public ServicoSaldoVenda {
public:
    ServicoCartaoPresenteVenda(TFrmDM &dm, TCartaoPresenteNuvem &nuvem);
    QString Reserva(VendaEmCurso &venda) override;
    void Posta(int MOV_COD) override;
    void Libera() override;
    QString Servico() const override;
    QString ServicoEstorno() const override;
    QByteArray Pedido(int MOV_COD) override;
    void PostaPedido(int MOV_COD, const QByteArray &pedido) override;

private:
    TFrmDM &m_dm;
    TCartaoPresenteNuvem &m_nuvem;
    VendaEmCurso *m_venda = nullptr;
    QList<TCartaoPresente> m_cartoes;
    int m_movimento = 0;
    int m_postada = 0;
};

// The coupon cancel's gift card: Verifica asks every card's balance (the cards exist and the
// cloud answers) without posting; Grava posts the sale-cancelled movement (Estorna).
class GiftCardServiceNuvem : public GiftCardService {
public:
    explicit GiftCardServiceNuvem(TCartaoPresenteNuvem &nuvem) : m_nuvem(nuvem) {}
    ServiceAnswer VerificaMovimentoCartaoPresente(const TMovimentoCartaoPresente &movimento) override;
    ServiceAnswer GravaMovimentoCartaoPresente(const TMovimentoCartaoPresente &movimento) override;

private:
    TCartaoPresenteNuvem &m_nuvem;
};
