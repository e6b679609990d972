// The tax authority's own checks for the tests that send: what SefazStub answers for a note lot,
// an event lot or a voiding when the authority itself judges it. It validates the request and the
// note against the official schemas, verifies each signature with libxmlsec1 as its xmlsec1 program
// does (the certificate checked, and its CNPJ base against the issuer's), the issuer's CNPJ digits, the
// environment, the emission time against the reception, the access key's fields and check digit,
// the QR code's hash with the shop's CSC, each item's value against quantity times price and its
// ICMS against base times rate, CST or CSOSN against the issuer's regime, CFOP against the
// recipient's state, every ICMSTot sum of the items within a cent and vNF's formula, the payments
// against the note total, and refuses a number it authorised before. Every note of a lot is
// judged; a synchronous lot is answered at once, another only through its receipt. Of an event,
// its Id, its author against the key's issuer, a second event of the same type and sequence, the
// cancellation deadline and any event on a cancelled note. It keeps a ledger of what it
// authorised, refused, registered and voided.
//
// Written apart from the kit's rule engine and its XML layer (libxml2 directly), so one mistake
// cannot pass both. Thread-safe: SefazStub calls it from the server's thread.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QString>

class SefazAutoridade {
public:
    // What the authority holds of an authorised note.
    struct NotaAutorizada {
        QString chave;
        QString protocolo;
        QString digest;
        QString nfe;       // the note as received (its NFe element)
        QString dhRecbto;
        QDateTime autorizadaEm;
        bool cancelada = false;
        QString protocoloCancelamento;
        QString eventoCancelamento; // the cancellation as received, and the registered event's reply:
        QString retornoCancelamento; // the situation query carries both
    };
    // One answer of the authority, for the test to reconcile.
    struct Decisao {
        QString chave;
        int cStat = 0;
        QString xMotivo;
    };

    SefazAutoridade();

    // The authority's settings: the environment it receives for (2 homologation by default, where the
    // tests and the trial station send), the hours a note may be cancelled after its authorisation
    // (24 by default) and its clock (the current time when not set), so a test can judge a note of
    // its own date or move past a deadline. The authority keeps the state's time (São Paulo's, not
    // the machine's): a clock given as a bare date and time is that wall time.
    void defineAmbiente(int tpAmb);
    void definePrazoCancelamento(int horas);
    void defineRelogio(const QDateTime &agora);

    // The official schema's errors for a document (empty when it passes), and its enveloped signature
    // over the element with the Id given, as the authority checks them: any test may prove a stored
    // document with them.
    static QStringList errosEsquema(const QByteArray &documento, const QString &xsd);
    static bool assinaturaValida(const QByteArray &documento, const QString &elementoComId);

    // The file the ledger lives in (authorised notes, registered events, voided ranges), so an
    // authority started again remembers what it decided: what the file holds is read at once, and
    // each new decision is appended as one line. The format is in README.md. Before the first post.
    void defineLivro(const QString &arquivo);

    // The shop's security code (CSC) by its identifier, as the authority registered it.
    void registraCsc(int id, const QString &csc);

    // The reply (retEnviNFe) to an authorisation post, the SOAP envelope as it came (plain or
    // with the compressed lot). With `registra` off the checks alone are made: a lot that passes
    // gives an empty text (the test's own reply goes instead) and nothing enters the ledger.
    QString autoriza(const QByteArray &envelope, bool registra = true);
    // The reply (retEnvEvento) to an event lot: the schema and the signature are always checked;
    // with `registra` the authority also judges each event against its ledger and answers it.
    // Empty when it passes and the authority has nothing of its own to say (a note it never saw).
    QString recebeEvento(const QByteArray &envelope, bool registra);
    // The reply (retInutNFe) to a voiding: schema and signature always; with `registra` a range
    // holding a number the authority authorised (241) or one already voided (256) is refused, and
    // a voiding that passes is granted (102) with its protocol. Empty when only the checks ran.
    QString inutiliza(const QByteArray &envelope, bool registra);
    // A query (DF-e distribution, download) against its schema: empty when it passes, else the
    // refusal (cStat 215) as the root element given.
    QString confereConsulta(const QByteArray &envelope, const QString &xsd, const QString &raiz,
                            const QString &versao) const;
    // The reply (retConsSitNFe) for a key: the note's protocol (and its cancellation) when the
    // authority authorised it, 217 for a key it does not hold; empty for a request it cannot read.
    QString consulta(const QByteArray &envelope) const;
    // The reply (retConsReciNFe) to the query of a receipt the authority gave an asynchronous lot:
    // the protocols of its notes. Empty for a receipt it never gave.
    QString consultaRecibo(const QByteArray &envelope);

    // The reply of a service stopped (108 for a short while, 109 without a forecast) to the
    // request given: "autoriza", "status", "consulta", "evento" or "inutiliza". Nothing is judged.
    QString paralisado(const QString &servico, const QByteArray &envelope, int cStat) const;

    // The ledger.
    QList<NotaAutorizada> autorizadas() const;
    QList<Decisao> decisoes() const;
    QStringList eventos() const;       // "tpEvento:chave:nProt" of each registered event
    QStringList inutilizacoes() const; // "serie:nIni-nFin" of each voiding that passed

    // Texts of the rejections, as the authority writes them.
    static QString motivo(int cStat);

private:
    QString novoProtocolo();
    QDateTime agora() const;
    QString dataHora() const;
    // One note of a lot judged: its protocol (protNFe); `autorizada` says whether it entered the ledger.
    QString julgaNota(void *nfe, const QString &dh, bool registra, bool &autorizada);

    struct FaixaInutilizada {
        QString cnpj, modelo, serie;
        qint64 inicio = 0, fim = 0;
        QString protocolo;
    };
    // The voided range of the issuer, model and series holding the number, or nullptr.
    const FaixaInutilizada *inutilizada(const QString &cnpj, const QString &modelo, const QString &serie, qint64 inicio,
                                        qint64 fim) const;
    void anota(const QStringList &campos);
    void carregaLivro();
    void acompanhaProtocolo(const QString &protocolo);

    mutable QMutex m_mutex;
    QString m_livro;
    QList<FaixaInutilizada> m_faixas;
    QMap<int, QString> m_csc;
    QMap<QString, NotaAutorizada> m_porNumero;   // "cUF|tpAmb|CNPJ|mod|serie|nNF"
    QList<Decisao> m_decisoes;
    QStringList m_eventos;
    QSet<QString> m_registrados; // "tpEvento|chave|nSeqEvento" of each registered event
    QStringList m_inutilizacoes;
    qint64 m_proximoProtocolo = 1;
    qint64 m_proximoRecibo = 1;
    QMap<QString, QString> m_recibos; // receipt -> the protocols of its lot
    int m_ambiente = 2;
    int m_prazoCancelamento = 24;
    QDateTime m_relogio;
};
