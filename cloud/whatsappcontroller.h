// The shop's WhatsApp register (instances per branch, the documents they send, every message sent
// for a movement), the controller that combines it with the hub, and the day's WhatsApp log.
#pragma once

#include <cloud/whatsappparametros.h>
#include <cloud/zeltoapiwhatsapp.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

struct TVOAutenticacaoMovimentoWhatsAppItem {
    int FWAU_COD = 0;
    int FWAU_FIL = 0;
    int FWAU_MOV = 0;
    int FWAU_WDT = 0;
    QString FWAU_WAP;
    QString FWAU_STS = QStringLiteral("I");
    QString FWAU_MID;
    QString FWAU_DTE;
    QString FWAU_FON;
    QString FWAU_APE;
};

struct TVOAutenticacaoMovimentoWhatsApp {
    std::vector<TVOAutenticacaoMovimentoWhatsAppItem> Items;
};

struct TVOInstanciasItens {
    QString FCodigo; // the instance name
    QString FStatus;
    QString FNumero;
    QString FNome;
    QString FFoto;
    bool FExiste = false;
    struct {
        int FCodigo = 0;
        QString FNome;
        bool FExiste = true;
    } FFilial;
    struct {
        int FCodigo = 0;
        QString FNome;
    } FColaborador;
    QString FDocumentos; // the document types it sends, by the database's list
};

struct TVOInstancias {
    std::vector<TVOInstanciasItens> Items;
};

// TDAOWhatsApp: the local tables on FConexao; every write in a transaction of its own.
class TDAOWhatsApp {
public:
    bool ExisteInstancia(const TParametros &p) const;
    // Inserts the instance for the branch; false after a rollback.
    bool CadastraInstancia(const TParametros &p) const;
    bool ExisteModulo(const TParametros &p) const;
    // An active document row of branch, module and document type.
    bool ExisteDocumento(const TParametros &p) const;
    // The instance is active in the branch and sends the document type (for the collaborator, when above 0).
    bool ExisteDocumentoInstancia(const TParametros &p) const;
    QString NomeFilial(const TParametros &p) const;
    // The branch's active instances with the branch's and collaborator's names, status "DESCONECTADO".
    void BuscaInstancias(const TParametros &p, TVOInstancias &lista) const;
    // Records a send of a movement by branch, movement, instance and document type: the row of
    // those four is updated, or a new one inserted. Throws PdvError "Falha na autenticação do
    // WhatsApp :TParametros/WhatsAppParametros" + CR + the reason after a rollback.
    void AutenticaMovimento(const TParametros &p) const;
    bool AtualizaStatusAutenticacao(const TParametros &p) const;
    // The send rows with the filters given (message id, status, instance, branch above 0, the
    // movement's date when valid).
    TVOAutenticacaoMovimentoWhatsApp BuscaAutenticacaoMovimento(const TParametros &p) const;
    // The state of the newest send of branch and movement, empty when none.
    QString VerificaAutenticacaoMovimento(const TParametros &p) const;
};

// TControllerApiWhatsApp: the register and the hub together, and the day's log "WhatsApp.log" in
// the log folder its maker gives (the system's, in the program) with its clock (the system's by
// default).
class TControllerApiWhatsApp {
public:
    TControllerApiWhatsApp(TZeltoApiWhatsApp api, QString pastaLog);

    void AddLog(const QString &texto, bool quebraLinha = false);
    // Closes the entry with the date and a line of underscores and writes the day's log (UTF-8);
    // throws PdvError when the file cannot be written.
    void SaveLog();
    QString arquivoLog() const;
    const QStringList &log() const { return mLog; }

    static QString AddArray(const QString &antigo, const QString &novo);
    static QString ValidaStatus(const QString &status);
    // The nickname of an instance: from character 18 for names "<contract>-ERP-<branch>-<nickname>",
    // else after the branch code's first place; up to 60 characters.
    static QString getApelidoInstancia(const TParametros &p, const QString &instancia);
    // The phone of a WhatsApp address.
    static QString numeroDoDono(const QString &owner);

    bool FiltraFilial(int filial, const TParametros &p) const;
    bool ValidaDocumento(const TParametros &p) const;
    bool ValidaDocumentoInstancia(const TParametros &p) const;
    // The branch's active instances with the hub's state of each; an instance of this program the
    // hub has for the branch and the register does not know is registered (unless FModulo > 0).
    void getInstancias(const TParametros &p, TVOInstancias &lista) const;
    // The names of getInstancias that serve the module, joined with ",".
    QString getModuloInstancia(TParametros &p) const;
    // Those of getModuloInstancia that send the document type; empty on any failure.
    QString getDocumentosInstancia(TParametros &p) const;
    bool getStatusInstancia(const TParametros &p) const;
    // Reads the hub's task; a final status is stored and returned, else empty.
    QString getStatusMensagem(TParametros &p) const;
    // The unique numbers of FNumero asked of the hub; FNumero becomes the confirmed ones.
    bool getValidaNumero(TParametros &p) const;
    // Records a send with the instance's phone and profile name from the hub; nothing when the
    // hub does not list the instance.
    void AutenticaMovimento(TParametros &p) const;

    const TZeltoApiWhatsApp &api() const { return m_api; }

private:
    QDateTime agora() const;

    TZeltoApiWhatsApp m_api;
    QString m_pastaLog;
    QStringList mLog;
};
