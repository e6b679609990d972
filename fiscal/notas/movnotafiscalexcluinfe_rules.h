// Cancelling, voiding and unlinking an NF-e (model 55) or NFC-e (model 65): the situation query,
// the voiding, the cancellation event with the recovery of an event the authority already holds,
// the note made inactive with its digest, and the unlinks from its sale. One set of rules for
// both models; where they differ the model decides. Widget-free: the dialogs bind it.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

class FbDatabase;
class FbTransaction;
class TClientDataSet;
class TFrmDM;
class TNFe;
namespace nfe {
class TzovNFe;
}
namespace nfce {
class TzovNFCe;
}

// The note as the dialogs read it, with its issuer and the sale it was made from.
struct NotaCancelamento {
    int NFS_COD = 0;
    int NFS_DOF = 0;
    int NFS_ORI = 0;
    int NFS_MOV = 0;
    QString NFS_STS, NFS_SIT, NFS_CHA, NFS_PTC, NFS_NRO, NFS_SER, NFS_MOD;
    QDate NFS_DTE;
    QString DOF_INF, DOF_EST;
    int DOF_TPC = 0;
    QDate DOF_DTV;
    QDate MOV_DTF;
    QString MOV_PEF, MOV_MCF; // text in the sale, numbers in the receivables
    bool existe = false;
};

// The fiscal component a cancellation talks to, NF-e's or NFC-e's. Each call answers the reply
// as the component gives it; failures raise.
class ComponenteCancelamento {
public:
    virtual ~ComponenteCancelamento();
    virtual QString Modelo() const = 0;
    virtual QString ConsultarNF(const QString &chave) = 0;
    virtual QString InutilizarNF(const QString &ano, const QString &cnpj, const QString &serie, const QString &numero,
                                 const QString &justificativa) = 0;
    // The event of sequence 1, lot "1", dated `agora` in the form the component takes.
    virtual QString CancelarNF(const QString &chave, const QString &protocolo, const QString &justificativa,
                               const QDateTime &agora, const QString &fuso) = 0;
    virtual void GerarXMLCancelamentoDestinatario(const QString &chave, const QString &pedido, const QString &retorno,
                                                  const QString &salvarComo) = 0;
    // The certificate's expiry the component reads (the NFC-e's, when the series has none).
    virtual QDate VencimentoCertificado() { return {}; }

    static std::shared_ptr<ComponenteCancelamento> nfe(nfe::TzovNFe &componente);
    static std::shared_ptr<ComponenteCancelamento> nfce(nfce::TzovNFCe &componente);
};

// What the rules work with, owned by the data module or the program.
struct ExcluiNfeServicos {
    std::shared_ptr<ComponenteCancelamento> componente;
    TNFe *nfe = nullptr;
    QString pastaXmlDestinatario; // the component's logs and the processed events
    QString pastaErroXml; // the copy of a failed cancellation's reply
    // Configures the component for the note's issuer and checks its certificate and, unless
    // unlinking, the authority's service; false once it said why.
    std::function<bool(const NotaCancelamento &nota, bool desvincula, const std::function<void(const QString &)> &lbl)>
        preparaComponente;

    // The data module's component of the model, with its configuration, certificate and service checks.
    static ExcluiNfeServicos doModulo(TFrmDM &dm, const QString &modelo);
};

class TMovNotaFiscalExcluiNfeRules : public QObject {
    Q_OBJECT
public:
    TMovNotaFiscalExcluiNfeRules(FbDatabase &conexao, const TClientDataSet &propriedade, ExcluiNfeServicos servicos,
                                 int NFS_COD, QObject *parent = nullptr);
    ~TMovNotaFiscalExcluiNfeRules() override;

    const NotaCancelamento &Nota() const { return m_nota; }
    bool EhNFCe() const { return m_nota.NFS_MOD == QLatin1String("65"); }
    void Recarrega();

    // What the dialog shows on opening.
    struct Opcoes {
        QString justificativa;
        QString legendaAnula;
        QString legendaDesvincula;
        bool anulaHabilitado = false;
        bool desvinculaHabilitado = false;
        bool desvinculaSelecionado = false;
    };
    Opcoes opcoes() const;
    QString Fuso() const;

    enum class Fim {
        Nada, // asked, refused or checked: nothing committed by the final step
        Ok, // cancelled, voided, inactivated or unlinked, committed
        Abandonado, // the authority refused: the dialog stays open
        Fecha, // the situation query failed: the dialog closes
    };
    // F8: the question, the checks, the authority's steps and the final write.
    Fim Confirma(bool desvincula, const QString &justificativa, const QString &fuso);

    // After an NFC-e made from a sale was cancelled or voided: what becomes of that sale, which
    // stays with its money in the till (the note only leaves it); empty otherwise.
    QString AvisoDaVenda() const;

    QString Protocolo() const { return m_protocolo; }
    QString XmlNFe() const { return m_xmlNFe; }

    // The digits of an authority's time read as year, month, day, hour, minute and second.
    static QDateTime DataHoraRecebimento(const QString &dhRecbto);

signals:
    void statusChanged(const QString &texto);

private:
    bool InutilizaNota(const QString &justificativa);
    int CancelaNota(const QString &protocolo, const QString &justificativa, const QString &fuso);
    void GravaXmlCancelamento();
    int RecuperaXmlCancelamento(bool aposErro);
    // The last request and reply logs of the note's cancellation in the receiver folder; with
    // `aceitos` only replies the authority accepted.
    bool procuraLogs(bool aceitos, QString &pedido, QString &retorno, QString &pathPedido, QString &pathRetorno) const;
    void gravaLogs(const QString &pedido, const QString &retorno);
    void gravaNotaFiscalNFe(FbTransaction &t, const QString &coluna, const QString &valor);
    void desvinculaVenda(FbTransaction &t);
    int m_vendaSemNota = 0; // the sale an NFC-e just cancelled or voided was made from
    QString cancelamentoFalhou() const;
    void mostra(const QString &t) { emit statusChanged(t); }

    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    ExcluiNfeServicos m_servicos;
    NotaCancelamento m_nota;
    QString m_protocolo;
    QString m_xmlNFe;
};
