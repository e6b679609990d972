// Stand-ins of the online services that hold a customer's money or credit: the cloud's gift
// cards, the cashback platform and the PIX provider. Each keeps its books in a folder, as the
// service keeps them, so a till killed half way and started again meets the same state, and a
// ledger of what it took that a test reconciles against the stored sales.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

// One line of a service's ledger; amounts in cents.
struct LancamentoServico {
    QString operacao;   // "ativacao", "debito", "credito", "venda", "cobranca", "pago"...
    QString chave;      // what the service keys it on: the till entry, the sale, the charge
    QString conta;      // the card, the customer's document, the receiving account
    qint64 centavos = 0;
};

// What a service answered to a post.
struct RespostaServico {
    bool ok = true;
    QString erro;
    QString autenticacao; // the service's own id of what it took
    qint64 centavos = 0; // the cashback a sale earned
    bool ordenada = false; // a refusal the test ordered: the service as one that does not answer
};

// LivroServicoEmulator: the folder of one service: its ledger (livro.txt, one line per
// operation taken), the refusals a test ordered for its next calls (falhas.txt) and the answers
// it is to lose (perdidas.txt), which a child process of the test obeys too. Never throws for its
// own files: a ledger it cannot write is a refused call.
class LivroServicoEmulator {
public:
    explicit LivroServicoEmulator(const QString &pasta);
    virtual ~LivroServicoEmulator() = default;

    QList<LancamentoServico> Lancamentos() const;
    // The next `vezes` posts are refused with `texto`, as a service that does not answer.
    void RecusaProximas(int vezes, const QString &texto = QStringLiteral("Serviço indisponível"));
    // The next `vezes` operations are taken and their answer lost, as a reply that never came back.
    void PerdeProximasRespostas(int vezes);
    // The answer a caller gets for an operation taken whose reply was lost.
    static inline const QString kSemResposta = QStringLiteral("Sem resposta do serviço");

protected:
    // True (and the answer filled) when a refusal ordered by the test is due.
    bool recusaOrdenada(RespostaServico &r);
    // True (and the answer made kSemResposta) when a lost answer is due.
    bool respostaPerdida(RespostaServico &r);
    bool lanca(const LancamentoServico &l, RespostaServico &r);
    QString pasta() const { return m_pasta; }

private:
    QString m_pasta;
};

// The cloud's gift cards: a card is known once activated, each movement of a sale is keyed by
// its till entry, and a movement the cloud took already is answered as taken again without a
// second line; a key sent again with other cards or values is refused. A use above the card's
// balance or of an unknown card is refused whole.
class CartaoPresenteEmulator : public LivroServicoEmulator {
public:
    using LivroServicoEmulator::LivroServicoEmulator;

    // The activation is dated by the program's clock (its line's key).
    void Ativa(const QString &cartao, qint64 centavos);
    // -1 when the card is unknown.
    qint64 Saldo(const QString &cartao) const;
    // Null when the card is unknown.
    QDate Ativacao(const QString &cartao) const;
    // The sale's movement: negative values use the cards, positive ones give back.
    RespostaServico Movimenta(const QString &chave, const QMap<QString, qint64> &cartoes,
                              const QString &operacao = QStringLiteral("debito"));
    // A read of a balance or a history: refused when the test ordered it (lost answers are posts').
    RespostaServico Consulta();
    // The next `vezes` posts (movements, not reads) are refused by the cloud with `texto`: an answer
    // that took nothing, as the service refuses a movement it will not write.
    void RecusaProximosLancamentos(int vezes, const QString &texto = kLancamentoRecusado);
    static inline const QString kLancamentoRecusado = QStringLiteral("Cartão presente bloqueado, favor verificar!");
    // How many of those refusals are still to come.
    int LancamentosARecusar() const;
};

// The cashback platform: a sale posted once under its code, with the cashback the customer
// redeemed from the balance and the cashback it earned; a redemption above the balance is
// refused, a sale posted again is answered with its first authentication and earnings. A sale
// cancelled by its authentication gives the redemption back and takes the earnings away, once.
class CashbackEmulator : public LivroServicoEmulator {
public:
    using LivroServicoEmulator::LivroServicoEmulator;

    void Credita(const QString &documento, qint64 centavos);
    qint64 Saldo(const QString &documento) const;
    // A customer the platform has a line of (credited, or with a sale).
    bool Conhecido(const QString &documento) const;
    RespostaServico GravaVenda(const QString &venda, const QString &documento, qint64 resgatado, qint64 gerado = 0);
    RespostaServico Cancela(const QString &autenticacao);
};

// The PIX provider: a charge is made with an id of the provider's, the customer pays it once,
// and its state is read by id. Unknown ids and a second payment are refused.
class PixEmulator : public LivroServicoEmulator {
public:
    using LivroServicoEmulator::LivroServicoEmulator;

    // The new charge's id, empty when refused (r tells why). `conta`: the receiving account's id.
    QString Cria(const QString &conta, qint64 centavos, RespostaServico *r = nullptr);
    RespostaServico Paga(const QString &id);
    // "ACTIVE", "LIQUIDATED" or empty for an unknown id.
    QString Estado(const QString &id) const;
    qint64 Valor(const QString &id) const;
};
