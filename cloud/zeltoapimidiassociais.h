// A customer's social-media contacts, kept only at the maker's REST API: the route client and
// its records.
#pragma once

#include <cloud/zeltoapi.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

// One contact: the contact itself (number, user name), the customer's document, the
// description or address, the media number and the cloud's id.
struct TMidiasSociaisDTO {
    QString CLC_CON;
    QString CLC_INF;
    QString CLC_MDS;
    int CLC_TIP = 0;
    QString _id;
};

// {"midiassociais": [...]}. A text that is no JSON object throws PdvError.
struct TMidiasSociaisRoot {
    QList<TMidiasSociaisDTO> midiassociais;
    QByteArray ToJson() const;
    static TMidiasSociaisRoot FromJson(const QByteArray &json);
};

enum class TTipoOperacao { toPost, toPut, toConversao };

// TZeltoApiMidiasSociais: route "midiassociais", with its own token cache, logged in when it is
// made (a failed login throws). The other failures of a request are shown in an information box
// and answered with an empty text or false; they are not thrown. Without a log of the caller's
// the client keeps "ZeltoApiMidiasSociais.Log".
class TZeltoApiMidiasSociais : public TMethodTable {
public:
    TZeltoApiMidiasSociais(FbDatabase *Conexao, TLog *Log, const QString &Contrato, const ZeltoApiAmbiente &Ambiente);

    // The customer's contacts as the service's text; empty on a failure or where this machine
    // may not reach the cloud store.
    QString get(const QString &Id);
    // The contact removed; false when the service did not confirm.
    bool Delete(const QString &Id);
    // PUT for toPut, POST otherwise; the answer's text (a TResultRoot), empty when nothing was sent.
    // The maker's test machines may only send a conversion.
    QString PostOrPut(const TMidiasSociaisRoot &Root, TTipoOperacao Operacao);
    // The media's name; any unknown number is "Facebook".
    static QString GetTipoMidia(int Tipo);

    TZeltoApiIdHTTP ZeltoApiIdHTTP;

private:
    // One request; a failure is shown under `primeiraLinha` and leaves `ok` false.
    QByteArray pede(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo,
                    const QString &primeiraLinha, bool &ok);
};
