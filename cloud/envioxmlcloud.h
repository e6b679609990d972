// The copy of the shop's fiscal XML in the maker's cloud storage, and its way back.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <utility>

class FbDatabase;
class TFrmDM;
class TSistema;

// The folders the copy writes and fetches the documents in, and the system's name its "not
// found" box names: the system's.
struct PastasXmlCloud {
    QString xmlDestinatario;
    QString xmlTomadorServico;
    QString xmlLoja;
    QString nomeSistema;

    static PastasXmlCloud doSistema(const TSistema &sistema);
};

// TEnvioXmlCloud: made on the data module's connection by the NFC-e console after an
// authorisation (and by the NF-e screens after their events). Only production (environment 1)
// reaches the storage: one zip per document, one container per issuer's CNPJ, in the account of
// the document's kind. Containers it creates are private; a document is read back with the
// account's key. It shows no box of its own except the zip routine's and the fetch's.
class TEnvioXmlCloud {
public:
    enum class TStatus { stsAutorizada, stsCancelada, stsInutilizada, stsDenegada, stsCCE, stsCTeCCe };

    TEnvioXmlCloud(FbDatabase &Conexao, PastasXmlCloud pastas) : m_conexao(Conexao), m_pastas(std::move(pastas)) {}
    // On the module's connection and with its system's folders.
    explicit TEnvioXmlCloud(TFrmDM &dm);

    // Writes the document of note (or freight document) `Codigo` for `Status`, zips and sends it;
    // a document without XML sends nothing. A database error reaches the caller.
    void SetXML(TStatus Status, int Codigo, int Ambiente);
    // Sends an XML or zip file already on disk (an XML is zipped first as key + ".zip").
    static void SendXMLAzure(TStatus Status, const QString &FilePath, const QString &Chave, int Evento, int Ambiante);
    // The document's XML fetched back (empty when not found), stored in the database when
    // `Codigo` > 0. Tries the names the uploads write as well as the older ones.
    QString GetXML(TStatus Status, const QString &Chave, int Codigo, int Evento, bool apresentaMsg);

    // The blob names asked for a document, in order.
    static QStringList NomesBlob(TStatus Status, const QString &Chave, int Evento);
    // The local file name written before zipping; empty for voided numbers.
    static QString NomeArquivo(TStatus Status, const QString &Chave, const QString &Modelo, int Evento);

private:
    FbDatabase &m_conexao;
    PastasXmlCloud m_pastas;
};
