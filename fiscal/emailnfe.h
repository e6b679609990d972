// E-mail of fiscal documents to the customer and, when the shop asks for it, its accountant.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class FbDatabase;
class NfeComponent;
class TClientDataSet;

// TEmailNfe: the NFC-e's mail with its XML and the DANFCE's PDF, sent through the relay service
// (PRS_EESG 'S'), the maker's relay (PRS_ESM 'S'), the shop's own server of SERVIDOREMAIL with
// OAuth2 (SVE_API 'S': a bearer login as SVE_EMA) or the server of nfeConfig.ini. Every login goes
// over STARTTLS; a server that does not offer it is refused. No password or token is logged.
class TEmailNfe {
public:
    using Status = std::function<void(const QString &)>;

    // True when sent, or when this environment sends nothing (homologation off a test station);
    // false, after saying why through `status`, when it could not be sent. `avisa` also shows
    // the outcome in a box.
    static bool EnviaEmailNFCe(FbDatabase &db, const TClientDataSet &propriedade, NfeComponent &componente, int codigo,
                               const Status &status, bool avisa);

    // Customer, then the accountant when PRS_ECN is 'S', each only when it has an address.
    static QString Destinatarios(const QString &emailCliente, const QString &emailContador, bool enviaContador);
    // Sends one message; raises with the server's reason.
    static void EnviaMensagem(FbDatabase &db, const TClientDataSet &propriedade, const QString &destinatarios, const QString &assunto,
                              const QString &anexo2, const QString &anexo1, const QString &corpo);

    // The first row of SERVIDOREMAIL.
    struct ServidorProprio {
        bool existe = false;
        bool oauth2 = false;
        QString clientId, clientSecret, email, host;
        int porta = 0;
    };
    static ServidorProprio LeServidorProprio(FbDatabase &db);
};
