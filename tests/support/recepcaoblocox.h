// The state's Bloco X reception service for the tests, on a StubServer over TLS: the SOAP 1.2
// operations at /wsDfeSiv/BlocoX.asmx?op=..., judged as the service judges them. It checks the
// SOAP action against its production namespace, the envelope, the archive (one entry named after
// the operation), the document's frame and fields, the signature (xmlsec1 with the certificate the
// signature carries), refuses a document it already holds for the same day (or Z reduction), and
// keeps a ledger of what it received, cancelled and reprocessed. Replies carry the reply document
// escaped inside the operation's result element, as the service writes them.
//
// Its codes: processing 0 "Aguardando", 1 "Sucesso", 2 "Erro", 3 "Cancelado"; operation 0
// "Sucesso"; refusals (the transmission's SituacaoProcessamentoCodigo 2 and a Mensagem, no receipt;
// a maintenance's SituacaoOperacaoCodigo below) with the texts of motivo().
//   1001 assinatura inválida, 1002 documento fora do leiaute, 1003 arquivo compactado inválido,
//   1004 arquivo já recebido, 1005 recibo inexistente, 1006 situação não permite a operação,
//   1007 ação SOAP inválida.
// Thread-safe: the server's thread calls it.
#pragma once

#include <tests/support/stubserver.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>

class RecepcaoBlocoX {
public:
    struct Arquivo {
        QString recibo;
        QString tipo; // "ReducaoZ" or "Estoque"
        QString ie;
        QDate dataReferencia;
        QString ecf; // the printer of a Z reduction
        int crz = 0;
        int situacao = 0;
        QString documento; // as received
        QStringList eventos; // "Recebido", "Cancelado", "Reprocessado"
    };

    // Answers on `servidor` (not started yet).
    explicit RecepcaoBlocoX(StubServer &servidor);
    // Its production address ("https://host:port"): the namespace is it + "/wsDfeSiv/", whatever
    // address a request came to. Set once the server listens.
    void setProducao(const QString &producao);

    // The ledger.
    QList<Arquivo> arquivos() const;
    // Every refusal, "op:code".
    QStringList recusas() const;
    // The service processed a file: its new situation (1 accepted, 2 refused).
    void processa(const QString &recibo, int situacao);

    static QString motivo(int codigo);

private:
    StubServer::Response atende(const StubServer::Request &r);
    QString transmite(const QString &corpo);
    QString manutencao(const QString &op, const QString &corpo);
    QString pendencias(const QString &corpo);
    QString recusa(const QString &op, int codigo);

    QString m_namespace;
    mutable QMutex m_mutex;
    QList<Arquivo> m_arquivos;
    QStringList m_recusas;
    int m_proximo = 1;
};
