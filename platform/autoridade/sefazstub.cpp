/*
 * Answers the posts of an NF-e or NFC-e client as the tax authority would, so that tests can also
 * make it fail, stall or lose an answer. Each post's action, read from its content type, is taken
 * through a fixed sequence: the orders' file, the pending silences, the pending refusals, the
 * authority's own judgement, and last the reply stored for that action. The setters change the
 * state those steps read, under the mutex the handler takes too, so a test may alter the behaviour
 * while the server runs. The static functions build the XML replies, and others write the server
 * list and schema folders a client is configured with.
 */
#include <platform/autoridade/sefazstub.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QThread>

#include <limits>
#include <optional>

// What the setters and the request handler share; both sides take the mutex before touching it.
// The handler lets go of it only while it holds a post, so that the test can go on calling the
// stub meanwhile.
struct SefazStubState {
    QMutex mutex;
    // The bytes exactly as they are sent: the SOAP envelope is already round them when they came
    // through resposta, and absent when they came raw.
    QMap<QString, QByteArray> respostas;  // by action
    // Filled by respostaHttp alone; an action without an entry is sent with 200.
    QMap<QString, int> status;            // an HTTP status other than 200, by action
    // Actions whose reply a test gave as the authority's answer: the authority still checks the
    // request and refuses what it would refuse, but then that answer goes.
    QSet<QString> dadasPeloTeste;
    // Actions whose reply a test gave as a broken server's (a page, a fault, an HTTP error).
    QSet<QString> brutas;
    // An HTTP refusal for the next posts of an action only, then the action answers as before.
    struct Recusa {
        int status = 0;
        QByteArray pagina;
        // Counted down at each post met; the entry is removed when it reaches zero, which is what
        // brings the earlier behaviour back.
        int restantes = 0;
    };
    QMap<QString, Recusa> recusas;
    // The next posts of an action held without an answer until the client gives up.
    struct Silencio {
        int milissegundos = 0;
        // Whether the authority judges and records a note lot before the post is held.
        bool julga = false;
        int restantes = 0;
    };
    QMap<QString, Silencio> silencios;
    // Raised before the sleep and lowered after it, for silences and for held orders alike;
    // aguardaSilencios waits for it to reach zero.
    int segurados = 0;  // posts being held now
    // While this is empty no file is looked for and the orders' step is skipped.
    QString ordens;     // the orders' file, read at each post
    SefazAutoridade autoridade;
};

namespace {

const char *const kNs = "http://www.portalfiscal.inf.br/nfe";
// Ends in a slash because an action is this prefix, the service, a slash and the operation, as in
// "NfeStatusServico4/nfeStatusServicoNF4" after it.
const char *const kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

// One line of the orders' file without its service. The value depends on the type: the status code
// to answer for "falha", milliseconds to hold the post for the others.
struct Ordem {
    QString tipo;
    int valor = 0;
};

const QStringList &servicosOrdenaveis()
{
    // These names must stay equal to those servicoDe returns: an order under a name it never gives
    // would lie in the file with no post to take it.
    static const QStringList l{QStringLiteral("autoriza"), QStringLiteral("status"), QStringLiteral("consulta"),
                               QStringLiteral("evento"), QStringLiteral("inutiliza")};
    return l;
}

// The first order for the service, taken off the file; the command and other posts wait on its lock.
std::optional<Ordem> tomaOrdem(const QString &arquivo, const QString &servico)
{
    // The lock is a file of its own, since QSaveFile puts a new file in the place of the orders'
    // one. ordena locks the same name, so an order cannot be appended between the read and the
    // rewrite and then be lost.
    QLockFile trava(arquivo + QStringLiteral(".lock"));
    // After five seconds without the lock the post goes on as if there were no order for it.
    if (!trava.tryLock(5000))
        return std::nullopt;
    // A file that does not exist yet fails to open and simply means no orders.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    f.close();
    // Only the first matching line goes and the others keep their order. With "status falha 108"
    // and "autoriza perde 3000" in the file, a post for autoriza takes perde with 3000 and leaves
    // the status line for a later status post.
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QStringList c = linhas.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (c.value(0) != servico)
            continue;
        linhas.removeAt(i);
        // QSaveFile writes aside and replaces the file only at commit, so a failure on the way
        // leaves the old orders whole.
        QSaveFile novo(arquivo);
        // The split dropped the final line break; it is put back so that the next line ordena
        // appends does not run into the last one kept.
        const QByteArray bytes = linhas.isEmpty() ? QByteArray() : linhas.join(QLatin1Char('\n')).toUtf8() + '\n';
        // An order not taken off would meet every post after it: none is taken then.
        if (!novo.open(QIODevice::WriteOnly) || novo.write(bytes) != bytes.size() || !novo.commit())
            return std::nullopt;
        // value() gives an empty string for a missing field, so a line with no number yields 0.
        return Ordem{c.value(1), c.value(2).toInt()};
    }
    return std::nullopt;
}

} // namespace

SefazStub::SefazStub() : m_server(StubServer::Mode::Https), m_state(std::make_shared<SefazStubState>())
{
    const QString w = QLatin1String(kWsdl);
    // The last lookup in the handler compares the whole action, case included, so these keys must
    // be spelt as the client sends them, even though the judging branches match more loosely.
    resposta(w + QStringLiteral("NfeStatusServico4/nfeStatusServicoNF4"), retConsStatServ());
    resposta(w + QStringLiteral("NfeStatusServico2/nfeStatusServicoNF2"), retConsStatServ());
    resposta(w + QStringLiteral("NfeConsulta4/nfceConsultaNF4"), retConsSitNFe(QStringLiteral("35261212345678000100650010000000011123456780")));
    resposta(w + QStringLiteral("NfeRetAutorizacao4/nfeRetAutorizacaoLote4"), retConsReciNFe(QStringLiteral("351000000000001")));
    resposta(w + QStringLiteral("RecepcaoEvento/nfeRecepcaoEvento"), retEnvEvento(QStringLiteral("35261212345678000100650010000000011123456780")));
    resposta(w + QStringLiteral("NFeRecepcaoEvento4/NFeRecepcaoEvento4"),
             retEnvEvento(QStringLiteral("35240511222333000181550010000001231000001232")));
    resposta(w + QStringLiteral("NfeInutilizacao4/nfeInutilizacaoNF4"), retInutNFe());
    resposta(w + QStringLiteral("NfeInutilizacao2/nfeInutilizacaoNF2"), retInutNFe());
    // The NF-e's voiding names its operation without the version.
    resposta(w + QStringLiteral("NfeInutilizacao4/nfeInutilizacaoNF"), retInutNFe());
    resposta(w + QStringLiteral("CadConsultaCadastro4/consultaCadastro"), retConsCad());
    resposta(w + QStringLiteral("CadConsultaCadastro2/consultaCadastro2"), retConsCad());
    m_server.setRequestClientCertificate(true);
    // The handler holds its own shared pointer to the state and not the stub's this. m_state is
    // declared after m_server and so is destroyed before it; the copy keeps the state alive for as
    // long as the server keeps the handler.
    std::shared_ptr<SefazStubState> s = m_state;
    // resposta marks every action as given by the test. Clearing the marks after the calls above
    // turns those replies into mere fallbacks; without this the note and receipt queries would
    // never reach the authority.
    m_state->dadasPeloTeste.clear();
    // The security code the test shops registered with the authority (their fixtures set it).
    m_state->autoridade.registraCsc(1, QStringLiteral("CSC-DE-TESTE-0123456789"));
    m_server.setFallback([s](const StubServer::Request &r) {
        // Held through the judgement too, so posts and setters see the authority and the maps one
        // at a time.
        QMutexLocker lock(&s->mutex);
        const QString a = acao(r);
        if (const QString servico = servicoDe(a); !s->ordens.isEmpty() && !servico.isEmpty()) {
            // Taking the order already removes it from the file, so each line meets a single post.
            // Orders come before silences and refusals, which keep their counts when an order
            // answers.
            if (const std::optional<Ordem> o = tomaOrdem(s->ordens, servico)) {
                if (o->tipo == QLatin1String("falha")) {
                    StubServer::Response resp;
                    resp.headers << qMakePair(QByteArray("Content-Type"),
                                              QByteArray("application/soap+xml; charset=utf-8"));
                    // A stopped service still answers in good SOAP with status 200; the refusal is
                    // in the body's code.
                    resp.body = envelope(s->autoridade.paralisado(servico, r.body, o->valor)).toUtf8();
                    return resp;
                }
                // Lost on the way back: what was asked is done first.
                if (o->tipo == QLatin1String("perde")) {
                    if (servico == QLatin1String("autoriza"))
                        s->autoridade.autoriza(r.body, true);
                    else if (servico == QLatin1String("evento"))
                        s->autoridade.recebeEvento(r.body, true);
                    else if (servico == QLatin1String("inutiliza"))
                        s->autoridade.inutiliza(r.body, true);
                }
                // Reached by "silencia" and "perde" alike. A status or note query under "perde" is
                // only held, as nothing is carried out for it above.
                ++s->segurados;
                // Sleeping with the mutex held would block every setter, and aguardaSilencios too,
                // until the wait was over.
                lock.unlock();
                // msleep takes an unsigned number, so a negative value from a line written by hand
                // would become an enormous wait; it is raised to 0.
                QThread::msleep(qMax(0, o->valor));
                lock.relock();
                --s->segurados;
                // Sent once the hold ends; a client whose timeout is shorter has given up by then
                // and never reads it.
                return StubServer::Response::text(QByteArray(), 504);
            }
        }
        if (s->silencios.contains(a)) {
            // Copied, since the entry may be removed just below and the test may replace it while
            // the post sleeps.
            const SefazStubState::Silencio silencio = s->silencios.value(a);
            // Counted before the hold. With two asked for, the first post leaves 1 and the second
            // leaves 0 and removes the entry, so the third is answered as usual.
            if (--s->silencios[a].restantes <= 0)
                s->silencios.remove(a);
            // The lot reached the authority and only its answer was lost on the way.
            if (silencio.julga && a.contains(QLatin1String("/nfeAutorizacaoLote"), Qt::CaseInsensitive))
                s->autoridade.autoriza(r.body, true);
            ++s->segurados;
            lock.unlock();
            QThread::msleep(silencio.milissegundos);
            lock.relock();
            --s->segurados;
            return StubServer::Response::text(QByteArray(), 504);
        }
        if (s->recusas.contains(a)) {
            SefazStubState::Recusa &recusa = s->recusas[a];
            // The response is built before the countdown, because recusa refers into the map and
            // is gone once the entry is removed.
            StubServer::Response resp = StubServer::Response::text(recusa.pagina, recusa.status);
            if (--recusa.restantes <= 0)
                s->recusas.remove(a);
            return resp;
        }
        // A raw reply stands for a server that is broken before any judgement, so the authority
        // neither sees nor records these posts.
        if (!s->brutas.contains(a)) {
            // For lots, events and voidings the authority still checks the request when the test
            // gave the answer, and is told so by the false argument. Note and receipt queries with
            // a given answer skip it altogether.
            const bool doTeste = s->dadasPeloTeste.contains(a);
            // Stays empty when no branch matches or the authority has no answer of its own, and
            // the stored reply is then sent.
            QString julgado;
            // The NF-e's manuals write the operation with a capital N, the zipped one in capitals.
            if (a.endsWith(QLatin1String("/nfeAutorizacaoLote"), Qt::CaseInsensitive)
                || a.endsWith(QLatin1String("/nfeAutorizacaoLoteZip"), Qt::CaseInsensitive))
                julgado = s->autoridade.autoriza(r.body, !doTeste);
            else if (a.endsWith(QLatin1String("/nfeRecepcaoEvento"))
                     || a.endsWith(QLatin1String("/NFeRecepcaoEvento4")))
                julgado = s->autoridade.recebeEvento(r.body, !doTeste);
            else if (a.contains(QLatin1String("/NfeInutilizacao")))
                julgado = s->autoridade.inutiliza(r.body, !doTeste);
            else if (a.endsWith(QLatin1String("/wsdl/NFeDistribuicaoDFe")))
                julgado = s->autoridade.confereConsulta(r.body, QStringLiteral("distDFeInt_v1.01.xsd"),
                                                        QStringLiteral("retDistDFeInt"), QStringLiteral("1.01"));
            else if (a.contains(QLatin1String("/CadConsultaCadastro")))
                julgado = s->autoridade.confereConsulta(r.body, QStringLiteral("consCad_v2.00.xsd"),
                                                        QStringLiteral("retConsCad"), QStringLiteral("2.00"));
            else if (a.contains(QLatin1String("/NfeDownloadNF")))
                julgado = s->autoridade.confereConsulta(r.body, QStringLiteral("downloadNFe_v1.00.xsd"),
                                                        QStringLiteral("retDownloadNFe"), QStringLiteral("1.00"));
            else if (a.contains(QLatin1String("/NfeConsulta")) && !doTeste)
                julgado = s->autoridade.consulta(r.body);
            // An asynchronous lot's protocols come only through its receipt.
            else if (a.contains(QLatin1String("RetAutorizacao"), Qt::CaseInsensitive) && !doTeste)
                julgado = s->autoridade.consultaRecibo(r.body);
            if (!julgado.isEmpty()) {
                StubServer::Response resp;
                resp.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/soap+xml; charset=utf-8"));
                resp.body = envelope(julgado).toUtf8();
                return resp;
            }
        }
        // No canned reply is set for the lot's authorisation, so such a post also ends here if the
        // authority returns nothing and the test gave no answer. The action is put in the body to
        // make a misspelt one easy to find.
        if (!s->respostas.contains(a))
            return StubServer::Response::text("acao desconhecida: " + a.toUtf8(), 500);
        StubServer::Response resp;
        resp.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/soap+xml; charset=utf-8"));
        resp.body = s->respostas.value(a);
        resp.status = s->status.value(a, 200);
        return resp;
    });
}

SefazStub::~SefazStub() = default;

void SefazStub::resposta(const QString &acao, const QString &corpo)
{
    // Replaces whatever respostaBruta or respostaHttp left: their status and raw mark must go, or
    // the new reply would be sent with the old error code and without the authority's checks.
    // Pending refusals and silences stay and are met first.
    QMutexLocker lock(&m_state->mutex);
    m_state->respostas[acao] = envelope(corpo).toUtf8();
    m_state->status.remove(acao);
    m_state->brutas.remove(acao);
    m_state->dadasPeloTeste.insert(acao);
}

void SefazStub::respostaBruta(const QString &acao, const QByteArray &bytes)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->respostas[acao] = bytes;
    // An error code left by an earlier respostaHttp would otherwise go out with these bytes.
    m_state->status.remove(acao);
    m_state->brutas.insert(acao);
}

void SefazStub::respostaHttp(const QString &acao, int status, const QByteArray &pagina)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->respostas[acao] = pagina;
    m_state->status[acao] = status;
    m_state->brutas.insert(acao);
}

void SefazStub::respostaHttpVezes(const QString &acao, int status, const QByteArray &pagina, int vezes)
{
    QMutexLocker lock(&m_state->mutex);
    // The stored reply is untouched, which is why the action goes back to it by itself. A second
    // call replaces the count and does not add to it.
    m_state->recusas[acao] = SefazStubState::Recusa{status, pagina, vezes};
}

void SefazStub::semResposta(const QString &acao, int milissegundos, bool julga, int vezes)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->silencios[acao] = SefazStubState::Silencio{milissegundos, julga, vezes};
}

bool SefazStub::aguardaSilencios(int milissegundos) const
{
    // Polls every 20 ms, checking once even with a limit of 0. It sees only posts that have
    // already reached the handler: called before the client's post arrives, it returns true at
    // once.
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        {
            QMutexLocker lock(&m_state->mutex);
            if (m_state->segurados == 0)
                return true;
        }
        // Checked outside the inner block, with the mutex released, so that the held post can take
        // it back and lower the count.
        if (relogio.elapsed() > milissegundos)
            return false;
        QThread::msleep(20);
    }
}

void SefazStub::respostaDaAutoridade(const QString &acao)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->recusas.remove(acao);
    // The bytes and status are dropped only if the action was raw. A reply given through resposta
    // stays stored, but now only behind the authority's own verdict.
    if (m_state->brutas.remove(acao)) {
        m_state->respostas.remove(acao);
        m_state->status.remove(acao);
    }
    m_state->dadasPeloTeste.remove(acao);
}

// The very object the handler judges with, so what a test registers or reads here is what the
// posts meet.
SefazAutoridade &SefazStub::autoridade() { return m_state->autoridade; }

void SefazStub::defineOrdens(const QString &arquivo)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->ordens = arquivo;
}

// Static and tied to the file alone, so a separate process can give orders to a running stub.
// Everything is checked before the file is touched, and erro must point to a string.
bool SefazStub::ordena(const QString &arquivo, const QString &servico, const QString &ordem, int vezes, int valor,
                       QString *erro)
{
    if (!servicosOrdenaveis().contains(servico)) {
        *erro = QStringLiteral("serviço desconhecido: %1 (%2)").arg(servico, servicosOrdenaveis().join(QLatin1Char(' ')));
        return false;
    }
    if (ordem != QLatin1String("falha") && ordem != QLatin1String("silencia") && ordem != QLatin1String("perde")) {
        *erro = QStringLiteral("ordem desconhecida: ") + ordem;
        return false;
    }
    // For "falha" the value is sent as the service's status code, so only the two codes of a
    // stopped service pass; for the other orders it is a wait in milliseconds.
    if (ordem == QLatin1String("falha") && valor != 108 && valor != 109) {
        *erro = QStringLiteral("um serviço paralisado responde 108 ou 109, não %1").arg(valor);
        return false;
    }
    if (vezes < 1 || valor < 0) {
        *erro = QStringLiteral("vezes de 1 em diante, espera de 0 em diante");
        return false;
    }
    QLockFile trava(arquivo + QStringLiteral(".lock"));
    if (!trava.tryLock(10000)) {
        *erro = QStringLiteral("ordens ocupadas: ") + arquivo;
        return false;
    }
    // Opened only once the lock is held: tomaOrdem may have just replaced the file, and one opened
    // earlier would be the old one.
    QFile f(arquivo);
    if (!f.open(QIODevice::Append)) {
        *erro = f.errorString();
        return false;
    }
    // One line per post to be met: autoriza, perde, 2 times and 3000 appends "autoriza perde 3000"
    // twice, and two lots lose their answers.
    for (int i = 0; i < vezes; ++i)
        f.write(QStringLiteral("%1 %2 %3\n").arg(servico, ordem).arg(valor).toUtf8());
    // The writes are buffered, so it is the flush that tells whether the lines reached the file.
    return f.flush();
}

// The slash before a name matters: "/nfeRetAutorizacaoLote4" does not contain
// "/nfeAutorizacaoLote", so a receipt query is not taken for a lot. It gets an empty name, as the
// registry query does, and no order applies to it.
QString SefazStub::servicoDe(const QString &a)
{
    if (a.contains(QLatin1String("/nfeAutorizacaoLote"), Qt::CaseInsensitive))
        return QStringLiteral("autoriza");
    if (a.contains(QLatin1String("NfeStatusServico"), Qt::CaseInsensitive))
        return QStringLiteral("status");
    if (a.contains(QLatin1String("/NfeConsulta"), Qt::CaseInsensitive))
        return QStringLiteral("consulta");
    if (a.endsWith(QLatin1String("/nfeRecepcaoEvento")) || a.endsWith(QLatin1String("/NFeRecepcaoEvento4")))
        return QStringLiteral("evento");
    if (a.contains(QLatin1String("/NfeInutilizacao")))
        return QStringLiteral("inutiliza");
    return {};
}

void SefazStub::semLimites()
{
    m_server.setMaxRequests(std::numeric_limits<int>::max());
    m_server.setMaxLifetime(std::numeric_limits<int>::max());
}

bool SefazStub::start() { return m_server.start(); }

QString SefazStub::url(const QString &servico) const
{
    return QString::fromUtf8(m_server.url("/ws/" + servico.toUtf8() + ".asmx"));
}

// SOAP 1.2 carries the action as a parameter of the content type, not in a header of its own.
// Without that parameter the capture is empty, and the handler ends at its reply for an unknown
// action unless something was set for the empty action.
QString SefazStub::acao(const StubServer::Request &r)
{
    static const QRegularExpression re(QStringLiteral("action=\"([^\"]*)\""));
    return re.match(QString::fromUtf8(r.header("Content-Type"))).captured(1);
}

void SefazStub::escreveServidores(const QString &arquivo, const QString &uf, const QStringList &extras, const QStringList &qrcode) const
{
    // The order of the lines is what gives them meaning: a key belongs to the last section opened
    // above it, so the extras continue the state's section until one of them opens another.
    QStringList linhas{QLatin1Char('[') + uf + QLatin1Char(']')};
    for (const char *chave :
         {"NfeStatusServico4", "NfeStatusServico3", "NfeConsulta4", "NfeConsulta3", "NfeRetRecepcao4",
          "NfeRetRecepcao3", "NfeRecepcao4", "nfeRecepcaoEvento4", "nfeRecepcaoEvento3", "NfeInutilizacao4",
          "NfeInutilizacao3", "NfeRecepcaoEPEC", "CadConsulta4"})
        linhas << QLatin1String(chave) + QLatin1Char('=') + url(QLatin1String(chave));
    // The national environment's events (the NF-e's EPEC) have a section of their own, unless
    // the caller gives one; after the extras, which may go on with the state's keys.
    linhas << extras;
    // Looks for a whole line equal to "[AN]"; a caller who gives that section must also give its
    // event address.
    if (!extras.contains(QStringLiteral("[AN]")))
        linhas << QStringLiteral("[AN]") << QStringLiteral("nfeRecepcaoEvento4=") + url(QStringLiteral("nfeRecepcaoEvento4"));
    linhas << QStringLiteral("[URLQRCODE]") << qrcode;
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly))
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

// Needs PDV_XSD_DIR and PDV_NFCE_DICIONARIO in the environment, and a folder not filled before:
// QFile::copy does not overwrite, so a second call on the same root finds the vm60 map in place
// and returns false.
bool SefazStub::montaEsquemas(const QString &raiz)
{
    const QDir xsd(qEnvironmentVariable("PDV_XSD_DIR"));
    const QList<QPair<QString, QString>> manuais{{QStringLiteral("vm60"), QStringLiteral("4.00")}, {QStringLiteral("vm50b"), QStringLiteral("3.10")}};
    for (const auto &[manual, versao] : manuais) {
        const QString pasta = raiz + QLatin1Char('/') + manual + QLatin1Char('/');
        QDir().mkpath(pasta);
        // Both manuals get links to the same schemas; what tells them apart is the map, which
        // names the files of one version.
        for (const QString &nome : xsd.entryList({QStringLiteral("*.xsd")}, QDir::Files))
            QFile::link(xsd.filePath(nome), pasta + nome);
        if (manual == QLatin1String("vm60")) {  // the map the program installs
            const QString doPrograma = QFileInfo(qEnvironmentVariable("PDV_NFCE_DICIONARIO")).absolutePath() + QStringLiteral("/Mapping.txt");
            if (!QFile::copy(doPrograma, pasta + QStringLiteral("Mapping.txt")))
                return false;
            continue;
        }
        QFile m(pasta + QStringLiteral("Mapping.txt"));
        if (!m.open(QIODevice::WriteOnly))
            return false;
        // arg fills every %1 at once, so for vm50b the status line becomes consStatServ_v3.10.xsd.
        // The event schemas are written with their own 1.00, which does not follow the manual's
        // version.
        m.write(QStringLiteral("[ValidarXML]\r\nSTATUS=consStatServ_v%1.xsd\r\nCONSULTANF=consSitNFe_v%1.xsd\r\n"
                               "CONSULTARECIBO=consReciNFe_v%1.xsd\r\nENVIO=enviNFe_v%1.xsd\r\nXMLDESTINATARIO=procNFe_v%1.xsd\r\n"
                               "ENVIOCANCEVENTO=envEventoCancNFe_v1.00.xsd\r\nENVIOCANCEVENTOSUBSTITUICAO=envEventoCancSubst_v1.00.xsd\r\n"
                               "ENVIOCONCILIACAOFINANCEIRA=envEventoEConf_v1.00.xsd\r\nCANCELACONCILIACAOFINANCEIRA=envEventoCancEConf_v1.00.xsd\r\n"
                               "INUTILIZACAO=inutNFe_v%1.xsd\r\n")
                    .arg(versao)
                    .toLatin1());
    }
    return true;
}

QString SefazStub::envelope(const QString &corpo)
{
    // Both values go in through a single arg call, which replaces in one pass: a percent sign
    // followed by a digit inside the body is left as it is. With chained calls it could be taken
    // for a place to fill.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                          "<soap:Body><nfeResultMsg xmlns=\"%1\">%2</nfeResultMsg></soap:Body></soap:Envelope>")
        .arg(QLatin1String(kWsdl) + QStringLiteral("Servico"), corpo);
}

QString SefazStub::retConsStatServ(const QString &cStat, const QString &cUF)
{
    // Only the code and the state vary; the text and the times are fixed, so tests can compare
    // whole replies.
    return QStringLiteral("<retConsStatServ xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic>"
                          "<cStat>%2</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>%3</cUF>"
                          "<dhRecbto>2026-12-14T14:06:46-03:00</dhRecbto><tMed>1</tMed></retConsStatServ>")
        .arg(QLatin1String(kNs), cStat, cUF);
}

QString SefazStub::retConsSitNFe(const QString &chave, const QString &cStat)
{
    return QStringLiteral("<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic>"
                          "<cStat>%2</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF>"
                          "<dhRecbto>2026-12-14T14:06:46-03:00</dhRecbto><chNFe>%3</chNFe></retConsSitNFe>")
        .arg(QLatin1String(kNs), cStat, chave);
}

QString SefazStub::retConsReciNFe(const QString &nRec, const QString &cStat)
{
    // Gives the lot's result with no note's protocol in it. It serves as the fallback for receipts
    // the authority has no answer for.
    return QStringLiteral("<retConsReciNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic>"
                          "<nRec>%2</nRec><cStat>%3</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>"
                          "<dhRecbto>2026-12-14T14:06:46-03:00</dhRecbto></retConsReciNFe>")
        .arg(QLatin1String(kNs), nRec, cStat);
}

QString SefazStub::retEnvEvento(const QString &chave, const QString &cStat, const QString &tpEvento, const QString &nSeqEvento)
{
    // The lot and the event have separate codes: the lot is always 128, processed, while cStat is
    // the event's own. With 135, 136 or 155 the event counts as registered and carries a protocol;
    // with 573, say, the text is the refusal's and no nProt element is written.
    const bool registrado = cStat == QLatin1String("135") || cStat == QLatin1String("136") || cStat == QLatin1String("155");
    return QStringLiteral("<retEnvEvento xmlns=\"%1\" versao=\"1.00\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>"
                          "<cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo><retEvento versao=\"1.00\">"
                          "<infEvento><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>%2</cStat>"
                          "<xMotivo>%3</xMotivo><chNFe>%4</chNFe><tpEvento>%5</tpEvento><xEvento>Cancelamento registrado</xEvento>"
                          "<nSeqEvento>%6</nSeqEvento><dhRegEvento>2026-12-14T14:06:50-03:00</dhRegEvento>%7</infEvento></retEvento>"
                          "</retEnvEvento>")
        .arg(QLatin1String(kNs), cStat,
             registrado ? QStringLiteral("Evento registrado e vinculado a NF-e") : QStringLiteral("Rejeicao: Evento nao registrado"), chave,
             tpEvento, nSeqEvento, registrado ? QStringLiteral("<nProt>135260000000077</nProt>") : QString());
}

QString SefazStub::retInutNFe(const QString &cStat, const QString &ano, const QString &cnpj, const QString &serie, const QString &nIni,
                              const QString &nFin)
{
    // Only 102 is a voiding granted, with its text and protocol; any other code gets the refusal's
    // text and no nProt. The range and series are echoed from the arguments and checked against
    // nothing here.
    return QStringLiteral("<retInutNFe xmlns=\"%1\" versao=\"4.00\"><infInut><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic>"
                          "<cStat>%2</cStat><xMotivo>%3</xMotivo><cUF>35</cUF><ano>%4</ano><CNPJ>%5</CNPJ><mod>65</mod><serie>%6</serie>"
                          "<nNFIni>%7</nNFIni><nNFFin>%8</nNFFin><dhRecbto>2026-12-14T14:06:50-03:00</dhRecbto>%9</infInut></retInutNFe>")
        .arg(QLatin1String(kNs), cStat,
             cStat == QLatin1String("102") ? QStringLiteral("Inutilizacao de numero homologado") : QStringLiteral("Rejeicao: Numeracao ja inutilizada"),
             ano, cnpj, serie, nIni, nFin, cStat == QLatin1String("102") ? QStringLiteral("<nProt>135260000000088</nProt>") : QString());
}

QString SefazStub::retConsCad(const QString &cStat, const QString &uf, const QString &cnpj)
{
    // The taxpayer's block is filled by its own arg call first, so its %1 and %2 are the CNPJ and
    // the state and have nothing to do with the outer numbers. It is present only for 111;
    // otherwise %6 becomes empty.
    return QStringLiteral(
               "<retConsCad xmlns=\"%1\" versao=\"2.00\"><infCons><verAplic>SEFAZ_TESTE</verAplic><cStat>%2</cStat>"
               "<xMotivo>%3</xMotivo><UF>%4</UF><CNPJ>%5</CNPJ><dhCons>2026-12-14T14:06:50-03:00</dhCons><cUF>35</cUF>"
               "%6</infCons></retConsCad>")
        .arg(
            QLatin1String(kNs), cStat,
            cStat == QLatin1String("111")
                ? QStringLiteral("Consulta cadastro com uma ocorrencia")
                : QStringLiteral("Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF"),
            uf, cnpj,
            cStat == QLatin1String("111")
                ? QStringLiteral(
                      "<infCad><IE>111222333444</IE><CNPJ>%1</CNPJ><UF>%2</UF><cSit>1</cSit>"
                      "<indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe><xNome>LOJA DE ROUPAS LTDA</xNome></infCad>")
                      .arg(cnpj, uf)
                : QString());
}
