// E-mail of fiscal documents to the customer and, when the shop asks for it, its accountant.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class FbDatabase;
class NfeComponent;
class TClientDataSet;
class TSistema;

// TEmailNfe: a fiscal document's mail with its XML and a PDF of its printed form, sent through
// the relay service (PRS_EESG 'S'), the maker's relay (PRS_ESM 'S'), the shop's own server of
// SERVIDOREMAIL with OAuth2 (SVE_API 'S': a bearer login as SVE_EMA) or the server of
// nfeConfig.ini. Every login goes over STARTTLS; a server that does not offer it is refused. No
// password or token is logged. A mail that fails never touches the note's fiscal status.
class TEmailNfe {
public:
    using Status = std::function<void(const QString &)>;

    // Every member: true when sent, or when this environment sends nothing (homologation off a
    // test station); false, after saying why through `status`, when it could not be sent.
    // `avisa` also shows the outcome in a box.
    //
    // The NF-e members take the NF-e component (nfe::TzovNFe); an NF-e in contingency
    // (PRS_AFEN not 1) is not mailed and says so.
    static bool EnviaEmail(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                           NfeComponent &componente, int codigo,
                           const Status &status, bool avisa);
    // The cancellation's XML; its date is the event's registration at the authority.
    static bool EnviaEmailCanc(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                           NfeComponent &componente, int codigo,
                               const Status &status, bool avisa);
    // The newest authorised correction letter of the note.
    static bool EnviaEmailCCE(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                           NfeComponent &componente, int codigo,
                              const Status &status, bool avisa);
    // The NFC-e members take the NFC-e component (nfce::TzovNFCe).
    static bool EnviaEmailNFCe(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                           NfeComponent &componente, int codigo,
                               const Status &status, bool avisa);
    static bool EnviaEmailNFCeCanc(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                           NfeComponent &componente, int codigo,
                                   const Status &status, bool avisa);
    // The SAT CF-e and its cancellation, their receipts made as PDF by the station's SAT
    // wrapper, the files in the folder "SAT" of the program's folder.
    // sistema (every member): the kit's settings file and the test station's switch; for the CF-e
    // also the station's CF-e settings and the SAT receipt.
    static bool EnviaEmailCFe(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema, int codigo,
                              const Status &status, bool avisa);
    static bool EnviaEmailCFeCanc(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                                  int codigo, const Status &status, bool avisa);

    // Customer, then the accountant when PRS_ECN is 'S', each only when it has an address.
    static QString Destinatarios(const QString &emailCliente, const QString &emailContador, bool enviaContador);
    // Sends one message; raises with the server's reason.
    static void EnviaMensagem(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                              const QString &destinatarios,
                              const QString &assunto, const QString &anexo2, const QString &anexo1,
                              const QString &corpo, const QString &remetente = QString());
    // The date and time the authority registered the note's cancellation, from its situation
    // reply; null when the reply holds no cancellation.
    static QDateTime DataCancelamento(const QString &retornoConsulta);

    // The first row of SERVIDOREMAIL.
    struct ServidorProprio {
        bool existe = false;
        bool oauth2 = false;
        QString clientId, clientSecret, email, host;
        int porta = 0;
    };
    static ServidorProprio LeServidorProprio(FbDatabase &db);
};
