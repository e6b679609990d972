// The tax authority's web services for the NF-e and NFC-e kits' tests: HTTPS on 127.0.0.1 over
// StubServer. Note lots, events and voidings are judged by the authority's own checks
// (SefazAutoridade): a lot that passes is authorised and recorded, what the real authority would
// refuse is refused with its code and text. A test may still give the answer of an action
// (resposta: the authority's checks run first), or a broken server's (respostaBruta,
// respostaHttp: sent as they stand). The registry query is judged against its schema; the receipt
// query of a lot the authority took for later answers with its notes' protocols. The queries, events and voidings
// of notes the authority never saw get the canned replies, which satisfy the authority's schemas.
#pragma once

#include <platform/autoridade/sefazautoridade.h>
#include <platform/autoridade/stubserver.h>

#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>

struct SefazStubState;

class SefazStub {
public:
    SefazStub();
    ~SefazStub();

    // The reply (the body's content) for an action; a raw reply is sent as it stands (a fault,
    // a text that is not XML).
    void resposta(const QString &acao, const QString &corpo);
    void respostaBruta(const QString &acao, const QByteArray &bytes);
    // An HTTP refusal for an action (403 when the authority bars the address), with its page.
    void respostaHttp(const QString &acao, int status, const QByteArray &pagina);
    // The same for the next `vezes` posts of the action only; then it answers as it did before.
    void respostaHttpVezes(const QString &acao, int status, const QByteArray &pagina, int vezes);
    // The next `vezes` posts of the action get no answer: the stub holds each for `milissegundos`
    // (longer than the client waits) and then drops it. With `julga` a note lot is first judged
    // and recorded by the authority, as when only its answer is lost on the way.
    void semResposta(const QString &acao, int milissegundos, bool julga, int vezes = 1);
    // Waits until no post is held any more (the server answers one post at a time).
    bool aguardaSilencios(int milissegundos) const;
    // The action judged by the authority again; its answer is the authority's own, or the
    // reply it held before for what the authority never saw.
    void respostaDaAutoridade(const QString &acao);
    // Orders read at each post from a file its program's command writes, one line per post to
    // meet, the first of the post's service taken: "<servico> falha <cStat>" (the service stopped,
    // 108 or 109), "<servico> silencia <ms>" (held unanswered), "<servico> perde <ms>" (carried
    // out, its answer lost). Services: autoriza, status, consulta, evento, inutiliza.
    void defineOrdens(const QString &arquivo);
    // Appends `vezes` orders to the file (under its lock). False with `erro` on an unknown order.
    static bool ordena(const QString &arquivo, const QString &servico, const QString &ordem, int vezes, int valor,
                       QString *erro);
    // The service an action belongs to, empty for the others.
    static QString servicoDe(const QString &acao);
    SefazAutoridade &autoridade();
    // A station used by hand keeps its authority for as long as it runs: no bound on the answers
    // nor on the server's life. Before start().
    void semLimites();
    bool start();

    // "https://127.0.0.1:port/ws/<servico>.asmx".
    QString url(const QString &servico) const;
    QString certificatePath() const { return m_server.certificatePath(); }
    QList<StubServer::Request> requests() const { return m_server.requests(); }
    // The action of a recorded post (from its content type).
    static QString acao(const StubServer::Request &r);

    // A server list with a section for the state: every service key points at this stub, plus
    // the extra lines given ("SoapActionStatus=..."); the national environment's [AN] with its
    // events (the NF-e's EPEC) unless the extras hold one; a [URLQRCODE] section with the lines given.
    void escreveServidores(const QString &arquivo, const QString &uf, const QStringList &extras = {},
                           const QStringList &qrcode = {}) const;

    // A schema folder per manual under `raiz` (vm60, vm50b) for the kits: the authority's package
    // linked in from the build's schema folder, with its Mapping.txt. False when a file fails.
    static bool montaEsquemas(const QString &raiz);

    // The canned replies.
    static QString retConsStatServ(const QString &cStat = QStringLiteral("107"), const QString &cUF = QStringLiteral("35"));
    static QString retConsSitNFe(const QString &chave, const QString &cStat = QStringLiteral("100"));
    static QString retConsReciNFe(const QString &nRec, const QString &cStat = QStringLiteral("104"));
    // An event lot's reply with one event's result (cancellation 110111 by default).
    static QString retEnvEvento(const QString &chave, const QString &cStat = QStringLiteral("135"),
                                const QString &tpEvento = QStringLiteral("110111"), const QString &nSeqEvento = QStringLiteral("1"));
    // A voiding's reply for the range given.
    static QString retInutNFe(const QString &cStat = QStringLiteral("102"), const QString &ano = QStringLiteral("26"),
                              const QString &cnpj = QStringLiteral("12345678000100"), const QString &serie = QStringLiteral("1"),
                              const QString &nIni = QStringLiteral("15"), const QString &nFin = QStringLiteral("15"));
    // A registry query's reply: 111 with the one taxpayer, else the refusal without it.
    static QString retConsCad(const QString &cStat = QStringLiteral("111"), const QString &uf = QStringLiteral("SP"),
                              const QString &cnpj = QStringLiteral("11222333000181"));
    static QString envelope(const QString &corpo);

private:
    StubServer m_server;
    std::shared_ptr<SefazStubState> m_state;
};
