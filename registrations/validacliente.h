// The customer credit and restriction checks that every sale, payment and settlement screen asks
// before it accepts a customer, a cheque issuer or a third party.
#pragma once

#include <core/currency.h>
#include <cloud/integradorclient.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

class FbDatabase;
class TFrmDM;
class TSistema;

// TValidaCliente: made on the shop's connection and a way to the head office's database; the
// head office's balances come from its application server (TDSRestConnection::daInstalacao). Its
// settings are read from PROPRIEDADE once, when it is made. A head office that cannot be reached
// is no objection: the returned-cheque checks then find nothing and the credit checks fall back
// to the shop's own rows. Every outside value reaches SQL bound. Errors of the shop's own queries
// reach the caller.
class TValidaCliente {
public:
    using ConectaMatrizFn = std::function<std::unique_ptr<FbDatabase>()>;

    // `sistema`: the one the head office's occurrences of a refused customer are asked from (PRS_ECEO
    // "S"); a check without it refuses to show them (ServicoAusente). `modulo`: the program's module
    // that occurrences screen keeps its grid layouts through (none: that screen without them).
    TValidaCliente(FbDatabase &conexao, const TSistema *sistema, ConectaMatrizFn conectaMatriz,
                   TFrmDM *modulo = nullptr);

    // The head office's block mark (CLI_BLM "B") of the customer or of its category group.
    bool ClienteBloqueado(const QString &Tipo, const QString &Inscricao);
    // True when the customer is barred: blocked by the head office (unless listed in PRS_ELNE),
    // overdue or over its credit limit for `ValorCompra`, or with a blocking occurrence. A number
    // equal to `Liberado` passes unchecked. `ValidaMunicipio` adds the notices of a blocked
    // municipality or CEP; `HistoricoCliente` asks the head office per branch.
    bool ListaNegra(const QString &Tipo, const QString &Inscricao, const QString &Liberado,
                    const Currency &ValorCompra, bool ValidaMunicipio, bool HistoricoCliente);
    // Why the customer is barred, each text starting with `MsgTitulo`; shown before it is
    // returned (with PRS_ECEO "S" above the head office's occurrences of the customer, when it
    // has any), empty when nothing bars.
    QString ListaNegraMsg(const QString &Tipo, const QString &Inscricao, const QString &Liberado,
                          const Currency &ValorCompra, const QString &MsgTitulo);
    // The customer (or its category group) has a business closing date.
    bool ClienteEncerramentoAtividades(const QString &Tipo, const QString &Inscricao);
    // The customer's open store credit at the head office; 0 when it cannot be asked or its
    // answer cannot be read whole.
    Currency GetCrediarioAbeto(const QString &Tipo, const QString &Inscricao, const QString &Filial);
    // The warning of a customer taken on a sale: open store credit of this shop's receivables,
    // plus the head office's (GetCrediarioAbeto of `Filial`) when `comMatriz` (PRS_CLC "O"), else an
    // open alert occurrence ("... Crediário vencido ..."); none when neither.
    std::optional<QString> AvisoCrediario(const QString &Tipo, const QString &Inscricao, bool comMatriz,
                                          const QString &Filial);

    // The limit computation behind the two block-list checks: sets Limite, Utilizado, Vencido
    // and ReceberAberto (all 0 first).
    void CarregaLimiteCredito(const QString &Tipo, const QString &Inscricao, bool PorFilial);
    Currency Limite() const { return m_limite; }
    Currency Utilizado() const { return m_utilizado; }
    // Greater than 0 means overdue: an amount with PRS_OFF "S", else days.
    Currency Vencido() const { return m_vencido; }
    Currency ReceberAberto() const { return m_receberAberto; }

    // False when the customer has returned cheques not yet settled, with the counts of cheques
    // issued and returned.
    bool ChequesDevolvidos(const QString &Tipo, const QString &Inscricao, int &total, int &devolvidos);
    // The customer's returned cheques with the validator's own message; each document is looked
    // up once per validator, so the warning comes once.
    bool ValidaChequeDevolvidoCliente(const QString &Tipo, const QString &Inscricao, bool Mensagem);
    // The issuer's counts as text ("Total emitido(s): " ... "Total devolvido(s): " ...), empty
    // when it has no returned cheque.
    QString ValidaChequeDevolvidoEmitente(const QString &Tipo, const QString &Inscricao);

    int TotalCheques() const { return m_total; }
    int ChequesDevolvidosContados() const { return m_devolvidos; }

    static QString TextoContagem(int total, int devolvidos);

    // The head office's last answer about a customer's category and balances, kept for the next
    // check of the same customer; a caller that asked again itself hands its answer over.
    const std::optional<TCategoriaFinanceiraRootClass> &CategoriaFinOnline() const { return m_categoriaFinOnline; }
    void SetCategoriaFinOnline(TCategoriaFinanceiraRootClass resposta) { m_categoriaFinOnline = std::move(resposta); }

private:
    struct Configuracao {
        QString LVD, ELNE, OFF, CLC, CLUR, CLUC, CLUV, ECEO, ACHD, APIW, GSCL;
        QString COD;
        QDate DUC;
        int PUC = 0;
        Currency VLCP;
    };
    struct Documento {
        QString tipo, inscricao;
        friend bool operator==(const Documento &, const Documento &) = default;
    };

    void carregaConfiguracao();
    bool consulta() const;
    // False when nothing could be counted.
    bool conta(const QString &tipo, const QString &inscricao, int &total, int &devolvidos);

    // The customer and every customer of its category group.
    const QList<Documento> &grupo(const QString &tipo, const QString &inscricao);
    QString clausulaGrupo(const QString &tipo, const QString &inscricao, const char *campoTipo, const char *campoInf,
                          QVariantList &params);
    bool limiteExcedido(const Currency &valor) const;
    QString textoLimite(const QString &titulo, const Currency &valor, const QString &rotulo) const;
    void avisosMunicipio(const QString &tipo, const QString &inscricao);
    int ocorrenciasBloqueio(const QString &tipo, const QString &inscricao, bool doGrupo);
    void mostraMotivo(const QString &tipo, const QString &inscricao, const QString &motivo);

    void limiteCliente(const QString &tipo, const QString &inscricao);
    void limiteCategoria(const QString &tipo, const QString &inscricao, bool porFilial);
    void limiteLoja(const QString &tipo, const QString &inscricao);
    // The head office's reply for this customer, asked unless already kept; throws when it
    // cannot be had whole.
    const TCategoriaFinanceiraRootClass &respostaMatriz(const QString &tipo, const QString &inscricao,
                                                         bool porFilial);

    FbDatabase &m_conexao;
    const TSistema *m_sistema;
    TFrmDM *m_modulo = nullptr;
    ConectaMatrizFn m_conectaMatriz;
    Configuracao m_cfg;

    Currency m_utilizado;
    Currency m_limite;
    Currency m_vencido;
    Currency m_receberAberto;
    QString m_receberAbertoDe; // the document whose online computation set m_receberAberto

    std::optional<TCategoriaFinanceiraRootClass> m_categoriaFinOnline;
    Documento m_grupoDe;
    QList<Documento> m_grupo;
    bool m_grupoLido = false;

    QString m_inscricaoCheque;
    int m_total = 0;
    int m_devolvidos = 0;
};
