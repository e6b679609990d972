// The maker's WhatsApp service as an emulator: which documents and instances a shop has, which
// numbers are contacts, and the messages sent with their attachments.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The emulator keeps the service's side in PlatformRoots::allUsersData() + "whatsapp-emulator/":
// "estado.json" holds the shops' enabled documents, each as {"contrato", "filial", "documento",
// "sistema", "modulo", "instancias": ["<filial>-<apelido>", ...]}; every message sent becomes
// "enviadas/<n>.json" with a copy of its attachment beside it.
namespace WhatsAppEmulador {
QString pasta();
QString arquivoEstado();
// Enables a document for a shop with its instances (replacing an earlier entry of the same key).
void habilitaDocumento(const QString &contrato, int filial, int documento, const QString &sistema, int modulo,
                       const QStringList &instancias);
// The sent messages' files, oldest first.
QStringList enviadas();
} // namespace WhatsAppEmulador

// The emulator's side of the till: its own names, apart from the hub client's in cloud/.
namespace WhatsAppEmulador {

// What the document and instance queries take.
struct TParametros {
    int Filial = 0;
    QString Contrato;
    int Documento = 0;
    QString Sistema;
    int Modulo = 0;
    QString Instancia;
};

// One message to send: the console fills these, the rest keep their defaults.
struct TVOWhatsAppMontaMensagem {
    QString ArquivoEmissao;     // issue date, short text
    QString ArquivoVencimento;  // due date, short text
    QString Contrato;
    QString Origem;
    QString TipoCampanha;
    int TipoDocumento = 0;
    QString Arquivo;            // the attachment's full path
    QStringList Contatos;
    QString Instancia;
};

// TControllerApiWhatsApp: the shop's documents and instances, and the WhatsApp log (a file; each
// saved entry carries a time stamp and ends with a separator line).
class TControllerApiWhatsApp {
public:
    explicit TControllerApiWhatsApp(const QString &arquivoLog);
    bool ValidaDocumento(const TParametros &p) const;
    // The instance names enabled for the module and document, separated by commas.
    QString getDocumentosInstancia(const TParametros &p) const;
    // The nickname part of an instance name, after its branch code ("1-LOJA" gives "LOJA").
    static QString getApelidoInstancia(const QString &instancia);
    void AddLog(const QString &texto, bool sucesso);
    // Appends the pending lines to the log file; throws PdvError when it cannot be written.
    void SaveLog();

private:
    QString m_arquivo;
    QStringList m_linhas;
};

// TZeltoApiWhatsApp: the contacts and the sending. Failures raise PdvError with the service's text.
class TZeltoApiWhatsApp {
public:
    // The numbers that are Brazilian mobiles ("55" + area code + 9 digits starting with 9).
    QStringList ValidaNumeros(const QString &instancia, const QString &contrato, const QStringList &numeros) const;
    // Refuses an instance the contract does not have, a message without contacts or a missing file.
    void MontaMensagem(const TVOWhatsAppMontaMensagem &m) const;
};

} // namespace WhatsAppEmulador
