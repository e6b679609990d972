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

#include <functional>
#include <optional>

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

// What the handlers need of the frame and the rest of the program. Printing the statement and
// the receipt are the cash register's and the gift card's; until those exist the entries
// stay empty and the request is answered busy.
struct AcoesMensagens {
    std::function<QString()> estadoECF;
    std::function<void()> recarrega;  // settings, printers, menus, tiles, printer state
    std::function<void(const QDate &data, int periodo)> imprimeExtratoCaixa;
    std::function<void(const QString &json)> imprimeRecargaCartaoPresente;
    // The top-up entry's new card balance; nullopt when the entry does not exist.
    std::function<std::optional<Currency>(const QDate &data, int periodo, int lancamento)> saldoCartaoPresente;
};

// MensagensPrincipalRules: MsgExtratoCaixa and MsgCartaoPresente without a socket. Each answers
// the replies to send (empty: done). Errors of the reload are swallowed; any error of the
// gift-card request is answered busy.
class MensagensPrincipalRules {
public:
    explicit MensagensPrincipalRules(AcoesMensagens acoes) : m_acoes(std::move(acoes)) {}

    // The original two parameters as numbers: both 0 reloads; otherwise WParam is the till date
    // yyyymmdd and LParam its period. An undecodable date raises std::invalid_argument.
    QList<RespostaMensagem> MsgExtratoCaixa(qint64 WParam, qint64 LParam);
    // The top-up by its cash entry; the balance is the database's, never the sender's.
    QList<RespostaMensagem> MsgCartaoPresente(const QDate &data, int periodo, int lancamento);
    // One request line as the socket receives it; a line that is not a request answers nothing.
    QList<RespostaMensagem> processa(const QJsonObject &pedido);

    static QList<RespostaMensagem> ocupadoExtrato();
    static QList<RespostaMensagem> ocupadoCartaoPresente();

private:
    QString estado() const;
    AcoesMensagens m_acoes;
};

// MensagensPrincipal: the local server the main frame keeps while it lives. Only processes of
// the same user reach it (the socket is the user's, and the peer's user is checked). Each
// connection carries one request line; the busy replies go back on it and then it is closed.
class MensagensPrincipal : public QObject {
    Q_OBJECT
public:
    static QString nomePadrao() { return QStringLiteral("TFrmPrincipalPAF"); }

    explicit MensagensPrincipal(AcoesMensagens acoes, QObject *parent = nullptr);
    ~MensagensPrincipal() override;

    // Listens on that name (an older socket left by a crashed run is removed); false when it
    // cannot, with the reason in erro().
    bool inicia(const QString &nome = nomePadrao());
    QString nome() const;
    QString erro() const { return m_erro; }

private:
    void novaConexao();
    void le(QLocalSocket *socket);

    MensagensPrincipalRules m_rules;
    QLocalServer *m_servidor = nullptr;
    QString m_erro;
};

// The peer of a local socket runs as this user (always true where the system cannot tell).
bool MesmoUsuario(const QLocalSocket &socket);
