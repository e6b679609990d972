// The stand-in cloud hub of the WhatsApp tests, over HTTPS on the loopback.
#pragma once

#include <cloud/zeltoapiwhatsapp.h>
#include <tests/support/stubserver.h>

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QUrlQuery>

#include <memory>

inline const QByteArray kToken = "tk-hub-123";
inline const QString kErroConexao = QStringLiteral("Erro de conexão com o WhatsApp, favor tentar mais tarde");

// The parts of a multipart body: name and, for a file, file name and type, with the value.
struct Parte {
    QByteArray nome, arquivo, tipo, valor;
};

// Walks the body from one delimiter to the next and returns the parts in body order. A request
// that is not multipart/form-data, or names no boundary, gives an empty list.
inline QList<Parte> partes(const StubServer::Request &r)
{
    QList<Parte> lista;
    const QByteArray tipo = r.header("Content-Type");
    const int i = tipo.indexOf("boundary=");
    if (!tipo.startsWith("multipart/form-data") || i < 0)
        return lista;
    // In the body each delimiter is the header's boundary with two dashes before it. All the text
    // after "boundary=" is taken, so the boundary must be the header's last parameter and
    // unquoted.
    const QByteArray fronteira = "--" + tipo.mid(i + 9);
    qsizetype de = r.body.indexOf(fronteira);
    while (de >= 0) {
        de += fronteira.size();
        // Two dashes right after a delimiter mark the end of the body, so no part follows.
        if (r.body.mid(de, 2) == "--")
            break;
        const qsizetype ate = r.body.indexOf(fronteira, de);
        if (ate < 0)
            break;
        // With the delimiter ending at 10 and the next one starting at 50, this takes 36 bytes, 12
        // to 47: 2 are skipped in front and 2 left off behind.
        const QByteArray bloco = r.body.mid(de + 2, ate - de - 4); // without the CRLFs around it
        const qsizetype fimCabecalho = bloco.indexOf("\r\n\r\n");
        Parte p;
        for (const QByteArray &linha : bloco.left(fimCabecalho).split('\n')) {
            const QByteArray l = linha.trimmed();
            if (l.startsWith("Content-Disposition")) {
                // "filename=" also contains this text, so the field's name has to come before the
                // file name in the header line.
                const int n = l.indexOf("name=\"") + 6;
                p.nome = l.mid(n, l.indexOf('"', n) - n);
                // A part without a file name keeps `arquivo` empty, which is how the media route
                // tells a plain field from a file.
                const int a = l.indexOf("filename=\"");
                if (a >= 0)
                    p.arquivo = l.mid(a + 10, l.indexOf('"', a + 10) - a - 10);
            } else if (l.startsWith("Content-Type: "))
                p.tipo = l.mid(14);
        }
        // The value stays as raw bytes, not trimmed or decoded, so a binary file can be compared
        // byte for byte.
        p.valor = bloco.mid(fimCabecalho + 4);
        lista << p;
        // The delimiter that closed this part also opens the next one.
        de = ate;
    }
    return lista;
}

// The stand-in hub: every route wants the bearer token and the client's user agent; a JSON route
// wants a JSON body.
class Hub {
public:
    Hub() : stub(StubServer::Mode::Https)
    {
        stub.setMaxLifetime(20000);
        stub.setFallback(
            [](const StubServer::Request &) { return StubServer::Response::json(R"({"erro":"rota"})", 404); });
    }

    // Wraps the handler in the shared checks, in this order: token (401), user agent (400), then
    // the JSON body (400) when `corpoJson` is set. The handler runs only when they pass, so it may
    // parse the body without checking it again. The body must be a JSON object; an array is
    // refused.
    void rota(const QByteArray &metodo, const QByteArray &caminho, const StubServer::Handler &h, bool corpoJson = false)
    {
        // The handler is captured by copy because the caller's object may be gone when a request
        // arrives.
        stub.route(metodo, caminho, [h, corpoJson](const StubServer::Request &r) {
            if (r.header("Authorization") != "Bearer " + kToken)
                return StubServer::Response::json(R"({"erro":"token"})", 401);
            if (r.header("User-Agent") != "insomnia/2021.4.1")
                return StubServer::Response::json(R"({"erro":"agente"})", 400);
            if (corpoJson
                && (!r.header("Content-Type").startsWith("application/json")
                    || !QJsonDocument::fromJson(r.body).isObject()))
                return StubServer::Response::json(R"({"erro":"corpo"})", 400);
            return h(r);
        });
    }
    // A fixed answer for a route. It goes through rota(), so a request with a wrong token still
    // gets 401 and not `corpo`.
    void resposta(const QByteArray &metodo, const QByteArray &caminho, const QByteArray &corpo, int status = 200,
                  bool corpoJson = false)
    {
        rota(
            metodo, caminho,
            [corpo, status](const StubServer::Request &) { return StubServer::Response::json(corpo, status); },
            corpoJson);
    }

    bool inicia() { return stub.start(); }

    // With false, `arquivoCA` is left at its default and the client is not told of the stub's
    // certificate, for tests of a connection it has no reason to trust.
    NuvemHubConfig config(bool confiaNoCertificado = true) const
    {
        NuvemHubConfig c;
        c.timeoutMs = 3000;
        c.token = QString::fromLatin1(kToken);
        if (confiaNoCertificado)
            c.arquivoCA = stub.certificatePath();
        return c;
    }
    TZeltoApiWhatsApp api(bool confiaNoCertificado = true) const
    {
        const QString b = base();
        // The address is worked out once and captured by value, so the client does not refer back
        // to this hub. Whatever the argument, the answer is the same base.
        return TZeltoApiWhatsApp(config(confiaNoCertificado), [b](const QString &) { return b; });
    }
    // Trailing slashes are cut so that a path starting with "/" joins the base with a single
    // slash.
    QString base() const
    {
        QString b = QString::fromLatin1(stub.url(""));
        while (b.endsWith(QLatin1Char('/')))
            b.chop(1);
        return b;
    }
    // The requests whose path is exactly `caminho`, in the order the stub lists them. The query is
    // held apart from the path and plays no part in the match.
    QList<StubServer::Request> pedidos(const QByteArray &caminho) const
    {
        QList<StubServer::Request> lista;
        for (const StubServer::Request &r : stub.requests())
            if (r.path == caminho)
                lista << r;
        return lista;
    }

    StubServer stub;
};

// The hub with a shop's state, as strict as the real one: the contracts' instances, the numbers that
// are on WhatsApp, the templates, the send tasks, and the ledger of every send it took. A number
// check or a send through an instance the contract does not have, or that is not connected, is
// refused; a send to a number not on WhatsApp or without its file is refused and not in the ledger.
class HubWhatsAppLoja : public Hub {
public:
    // One accepted send, in the same form for both routes. `contatos` is a comma-separated list;
    // the media type and the file's name, type and content are filled only by the media route.
    struct Envio {
        QByteArray rota; // "campanhaWhatsapp" or "campanhaWhatsappMedia"
        QString contrato, instancia, contatos, mensagem, tipoMedia, arquivo, tipoArquivo, origem, id;
        QByteArray conteudo;
    };

    HubWhatsAppLoja() : m_estado(std::make_shared<Estado>())
    {
        // The handlers hold their own reference to the state, not `this`. The stub belongs to the
        // base class and is destroyed after `m_estado`, so a late request still finds the state
        // alive.
        const auto e = m_estado;
        rota("GET", "/marketing/whatsapp/minhaInstanciaContrato", [e](const StubServer::Request &r) {
            const QString contrato = valor(r, "contrato");
            if (contrato.isEmpty())
                return StubServer::Response::json(R"({"erro":"contrato"})", 400);
            QMutexLocker l(&e->mutex);
            // A contract with no instances gets an empty array with status 200, not an error.
            return StubServer::Response::json(
                QJsonDocument(e->instancias.value(contrato)).toJson(QJsonDocument::Compact));
        });
        rota(
            "POST", "/marketing/whatsapp/possuiWhatsApp",
            [e](const StubServer::Request &r) {
                const QJsonObject o = QJsonDocument::fromJson(r.body).object();
                QMutexLocker l(&e->mutex);
                // The request is checked by instance name alone, so the instance may belong to any
                // contract.
                if (!e->conectada(o.value(QLatin1String("nomeInstancia")).toString()))
                    return StubServer::Response::json(R"({"erro":"instancia"})", 404);
                QJsonArray resposta;
                // One answer per contact, in the order asked. An unknown number is still listed,
                // with "exists" false.
                for (const QJsonValue &n : o.value(QLatin1String("contatos")).toArray())
                    resposta.append(QJsonObject{{"exists", e->numeros.contains(n.toString())},
                                                {"jid", n.toString() + "@s.whatsapp.net"},
                                                {"number", n.toString()}});
                return StubServer::Response::json(QJsonDocument(resposta).toJson(QJsonDocument::Compact));
            },
            true);
        rota("GET", "/marketing/template-mensagens", [e](const StubServer::Request &r) {
            QMutexLocker l(&e->mutex);
            return StubServer::Response::json(
                QJsonDocument(e->modelos.value(valor(r, "contrato"))).toJson(QJsonDocument::Compact));
        });
        rota(
            "POST", "/marketing/whatsapp/campanhaWhatsapp",
            [e](const StubServer::Request &r) {
                const QJsonObject o = QJsonDocument::fromJson(r.body).object();
                Envio envio;
                envio.rota = "campanhaWhatsapp";
                envio.contrato = o.value(QLatin1String("contrato")).toString();
                envio.instancia = o.value(QLatin1String("nomeInstancia")).toString();
                envio.mensagem = o.value(QLatin1String("mensagem")).toString();
                envio.origem = o.value(QLatin1String("origem")).toString();
                QStringList contatos;
                for (const QJsonValue &c : o.value(QLatin1String("contatos")).toArray())
                    contatos << c.toString();
                // Joined into the form the media route receives, so aceita() can split both the
                // same way.
                envio.contatos = contatos.join(QLatin1Char(','));
                // The mutex is not held here because aceita() takes it, and locking a QMutex twice
                // in one thread would deadlock.
                return e->aceita(envio);
            },
            true);
        rota("POST", "/marketing/whatsapp/campanhaWhatsappMedia", [e](const StubServer::Request &r) {
            Envio envio;
            envio.rota = "campanhaWhatsappMedia";
            for (const Parte &p : partes(r)) {
                const QString v = QString::fromUtf8(p.valor);
                if (p.nome == "contrato")
                    envio.contrato = v;
                else if (p.nome == "nomeInstancia")
                    envio.instancia = v;
                else if (p.nome == "contatos")
                    envio.contatos = v;
                else if (p.nome == "mensagem")
                    envio.mensagem = v;
                else if (p.nome == "origem")
                    envio.origem = v;
                else if (p.nome == "tipoMedia")
                    envio.tipoMedia = v;
                else if (p.nome == "arquivo" && !p.arquivo.isEmpty()) {
                    // Only a part with a file name reaches this point; an "arquivo" sent as a
                    // plain field is ignored and the send ends as 400 below.
                    envio.arquivo = QString::fromUtf8(p.arquivo);
                    envio.tipoArquivo = QString::fromUtf8(p.tipo);
                    envio.conteudo = p.valor;
                }
            }
            // An empty file is refused like a missing one, since both leave `conteudo` empty.
            if (envio.conteudo.isEmpty() || envio.tipoMedia.isEmpty())
                return StubServer::Response::json(R"({"erro":"arquivo"})", 400);
            return e->aceita(envio);
        });
        rota("GET", "/marketing/tarefas-sns/tarefa", [e](const StubServer::Request &r) {
            QMutexLocker l(&e->mutex);
            const QString id = valor(r, "idTarefa");
            // A task is known once a send was accepted or statusTarefa() set it; any other id gets
            // 404.
            if (!e->tarefas.contains(id))
                return StubServer::Response::json(R"({"erro":"tarefa"})", 404);
            return StubServer::Response::json(
                QJsonDocument(QJsonObject{{"_id", id}, {"status", e->tarefas.value(id)}, {"campanha", "whatsapp"}})
                    .toJson(QJsonDocument::Compact));
        });
    }

    // An instance of the contract: "open" connects it; the owner is the phone's WhatsApp address.
    void instancia(const QString &contrato, const QString &nome, const QString &status, const QString &numero = {},
                   const QString &perfil = {})
    {
        QMutexLocker l(&m_estado->mutex);
        // The first instance of a contract creates its array. Adding the same name again appends a
        // second entry and does not change the first, which is the one conectada() finds.
        m_estado->instancias[contrato].append(
            QJsonObject{{"instanceName", nome},
                        {"status", status},
                        {"owner", numero.isEmpty() ? QString() : numero + QStringLiteral("@s.whatsapp.net")},
                        {"profileName", perfil},
                        {"profilePictureUrl", QString()}});
    }
    // Numbers are compared as exact text, so this must be written just as the client sends it,
    // country code included.
    void numeroNoWhatsApp(const QString &numero)
    {
        QMutexLocker l(&m_estado->mutex);
        m_estado->numeros.insert(numero);
    }
    void modelo(const QString &contrato, const QJsonObject &modelo)
    {
        QMutexLocker l(&m_estado->mutex);
        m_estado->modelos[contrato].append(modelo);
    }
    // Sets the status the task route will report, replacing the one given at acceptance, or
    // creates the task if the id is new.
    void statusTarefa(const QString &id, const QString &status)
    {
        QMutexLocker l(&m_estado->mutex);
        m_estado->tarefas[id] = status;
    }
    // The hub turns every send down (as with no balance left) and records none.
    void recusaEnvios()
    {
        QMutexLocker l(&m_estado->mutex);
        m_estado->recusa = true;
    }
    QList<Envio> envios() const
    {
        // Returns a copy taken under the lock, so the test can go through it while the server goes
        // on taking requests.
        QMutexLocker l(&m_estado->mutex);
        return m_estado->envios;
    }

private:
    // The mutex guards all the fields, which both the test and the route handlers use. conectada()
    // does not lock, so its caller must hold the mutex; aceita() locks for itself.
    struct Estado {
        QMutex mutex;
        QHash<QString, QJsonArray> instancias; // by contract
        QSet<QString> numeros;
        QHash<QString, QJsonArray> modelos; // by contract
        QHash<QString, QString> tarefas; // id -> status
        QList<Envio> envios;
        bool recusa = false;

        // An empty `contrato` searches all contracts. The first instance found with the name
        // decides: if its status is not "open" the answer is false, with no search for another.
        bool conectada(const QString &nome, const QString &contrato = {}) const
        {
            for (auto it = instancias.begin(); it != instancias.end(); ++it)
                if (contrato.isEmpty() || it.key() == contrato)
                    for (const QJsonValue &i : it.value())
                        if (i[QLatin1String("instanceName")].toString() == nome)
                            return i[QLatin1String("status")].toString() == QLatin1String("open");
            return false;
        }
        // Checks first and records last, so a refused send leaves no ledger entry and no task. The
        // order decides which error shows: balance (402), instance (404), no contacts (400), then
        // number (400).
        StubServer::Response aceita(Envio envio)
        {
            QMutexLocker l(&mutex);
            if (recusa)
                return StubServer::Response::json(R"({"erro":"saldo"})", 402);
            if (envio.contrato.isEmpty() || !conectada(envio.instancia, envio.contrato))
                return StubServer::Response::json(R"({"erro":"instancia"})", 404);
            // Empty pieces are dropped: "a,,b" gives two contacts, and an empty text gives none
            // and is refused.
            const QStringList contatos = envio.contatos.split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (contatos.isEmpty())
                return StubServer::Response::json(R"({"erro":"contatos"})", 400);
            // One number not on WhatsApp refuses the whole send, even when the others are known.
            for (const QString &c : contatos)
                if (!numeros.contains(c))
                    return StubServer::Response::json(R"({"erro":"numero"})", 400);
            // The first send is "tarefa-1", the second "tarefa-2". The ledger only grows, so no id
            // is given twice.
            envio.id = QStringLiteral("tarefa-%1").arg(envios.size() + 1);
            // The task is entered under the same lock as the send, so its status can be asked for
            // as soon as the client has the id.
            tarefas.insert(envio.id, QStringLiteral("P"));
            envios << envio;
            return StubServer::Response::json(
                QJsonDocument(
                    QJsonObject{{"status", "P"}, {"_id", envio.id}, {"updatedAt", "2026-12-17T13:30:00.000Z"}})
                    .toJson(QJsonDocument::Compact));
        }
    };
    // A key missing from the query gives an empty string, which the instance route treats as no
    // contract.
    static QString valor(const StubServer::Request &r, const char *chave)
    {
        return QUrlQuery(QString::fromUtf8(r.query)).queryItemValue(QLatin1String(chave));
    }

    std::shared_ptr<Estado> m_estado;
};
