// Requests of the shop's sibling screens to the main frame: reload the settings, print a cash
// statement, print a gift-card top-up receipt; and the busy replies. They arrive on a local
// socket named after the frame's window class, one JSON line per request.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <exception>

class QLocalServer;
class QLocalSocket;

// Message numbers of the protocol: the statement/reload request and the gift-card receipt.
inline constexpr int kMsgExtratoCaixa = 1024;
inline constexpr int kMsgCartaoPresente = 1124;

// The gift-card top-up receipt record, fields in the receipt printer's order.
struct TJSONCartaoPresente {
    QString FMCRP_DTA;   // the till date "dd/mm/yyyy"
    int FMCRP_PER = 0;
    int FMCRP_MCX = 0;
    Currency FMCRP_SLD;  // the card's new balance

    QString ToJSON() const;
};

// One reply line: {"msg":n,"wparam":1,"lparam":0,"destino":window class}.
struct RespostaMensagem {
    int msg = 0;
    QString destino;
    QJsonObject json() const;
};

// AcoesMensagens: what the requests ask of the main frame, which gives itself when it starts
// listening. The printouts answer false when nothing was printed: the sender then gets the busy
// reply, never silence.
class AcoesMensagens {
public:
    virtual ~AcoesMensagens() = default;
    // "LIVRE" when the fiscal printer is free.
    virtual QString VerificaEstadoECF() = 0;
    // The reload request: settings row, printers, menus, tiles, printer state and the
    // test-environment label.
    virtual void recarrega() = 0;
    // The cash statement of the till of that date and period on the fiscal printer, no question asked.
    virtual bool ImprimeExtratoCaixa(const QDate &data, int periodo) = 0;
    // The gift-card top-up receipt (the record's JSON text) as a managerial report.
    virtual bool ImprimeRecargaCartaoPresenteECF(const QString &json) = 0;
    // A request that failed after the printer check (an undecodable till date): the program's
    // handler of unhandled failures shows it.
    virtual void falhaPedido(const std::exception &e) = 0;
};

// MensagensPrincipalRules: MsgExtratoCaixa and MsgCartaoPresente without a socket. Each answers
// the replies to send (empty: done). The parameters are the senders' numbers, read as decimal
// text character by character. Errors of the reload are swallowed; any error of the gift-card
// request is answered busy.
class MensagensPrincipalRules {
public:
    explicit MensagensPrincipalRules(AcoesMensagens &acoes) : m_acoes(acoes) {}

    // Both 0 reloads; otherwise WParam is the till date yyyymmdd and LParam its period. An
    // undecodable date throws EConvertError with the date's text.
    QList<RespostaMensagem> MsgExtratoCaixa(qint64 WParam, qint64 LParam);
    // WParam: the till date yyyymmdd and its period (9th digit); LParam: a leading digit, the
    // cash entry (3 digits), the card's new balance in cents.
    QList<RespostaMensagem> MsgCartaoPresente(qint64 WParam, qint64 LParam);
    // One request line as the socket receives it; a line that is not a request answers nothing.
    QList<RespostaMensagem> processa(const QJsonObject &pedido);

    // Characters 1-4 year, 5-6 month, 7-8 day; a text that makes no date throws
    // EConvertError "'dd/mm/yyyy' is not a valid date".
    static QDate DataCaixa(const QString &digitos);
    // The receipt record of MsgCartaoPresente's parameters; throws EConvertError when a
    // piece is missing or no number.
    static TJSONCartaoPresente CartaoPresente(qint64 WParam, qint64 LParam);

    static QList<RespostaMensagem> ocupadoExtrato();
    static QList<RespostaMensagem> ocupadoCartaoPresente();

private:
    AcoesMensagens &m_acoes;
};

// MensagensPrincipal: the local server the main frame keeps while it lives. Only processes of
// the same user reach it (the socket is the user's, and the peer's user is checked). Each
// connection carries one request line; the busy replies go back on it and then it is closed.
class MensagensPrincipal : public QObject {
    Q_OBJECT
public:
    static QString nomePadrao() { return QStringLiteral("TFrmPrincipalPAF"); }

    // The actions outlive this server (the frame is both the actions and the parent).
    explicit MensagensPrincipal(AcoesMensagens &acoes, QObject *parent = nullptr);
    ~MensagensPrincipal() override;

    // Listens on that name (an older socket left by a crashed run is removed); false when it
    // cannot, with the reason in erro().
    bool inicia(const QString &nome = nomePadrao());
    QString nome() const;
    QString erro() const { return m_erro; }

private:
    void novaConexao();
    void le(QLocalSocket *socket);

    AcoesMensagens &m_acoes;
    MensagensPrincipalRules m_rules;
    QLocalServer *m_servidor = nullptr;
    QString m_erro;
};

// The peer of a local socket runs as this user (always true where the system cannot tell).
bool MesmoUsuario(const QLocalSocket &socket);
