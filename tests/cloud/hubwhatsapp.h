// The stand-in cloud hub of the WhatsApp tests, over HTTPS on the loopback.
#pragma once

#include <cloud/zeltoapiwhatsapp.h>
#include <tests/support/stubserver.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QList>

inline const QByteArray kToken = "tk-hub-123";
inline const QString kErroConexao = QStringLiteral("Erro de conexão com o WhatsApp, favor tentar mais tarde");

// The parts of a multipart body: name and, for a file, file name and type, with the value.
struct Parte {
    QByteArray nome, arquivo, tipo, valor;
};

inline QList<Parte> partes(const StubServer::Request &r)
{
    QList<Parte> lista;
    const QByteArray tipo = r.header("Content-Type");
    const int i = tipo.indexOf("boundary=");
    if (!tipo.startsWith("multipart/form-data") || i < 0)
        return lista;
    const QByteArray fronteira = "--" + tipo.mid(i + 9);
    qsizetype de = r.body.indexOf(fronteira);
    while (de >= 0) {
        de += fronteira.size();
        if (r.body.mid(de, 2) == "--")
            break;
        const qsizetype ate = r.body.indexOf(fronteira, de);
        if (ate < 0)
            break;
        const QByteArray bloco = r.body.mid(de + 2, ate - de - 4); // without the CRLFs around it
        const qsizetype fimCabecalho = bloco.indexOf("\r\n\r\n");
        Parte p;
        for (const QByteArray &linha : bloco.left(fimCabecalho).split('\n')) {
            const QByteArray l = linha.trimmed();
            if (l.startsWith("Content-Disposition")) {
                const int n = l.indexOf("name=\"") + 6;
                p.nome = l.mid(n, l.indexOf('"', n) - n);
                const int a = l.indexOf("filename=\"");
                if (a >= 0)
                    p.arquivo = l.mid(a + 10, l.indexOf('"', a + 10) - a - 10);
            } else if (l.startsWith("Content-Type: "))
                p.tipo = l.mid(14);
        }
        p.valor = bloco.mid(fimCabecalho + 4);
        lista << p;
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

    void rota(const QByteArray &metodo, const QByteArray &caminho, const StubServer::Handler &h, bool corpoJson = false)
    {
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
    void resposta(const QByteArray &metodo, const QByteArray &caminho, const QByteArray &corpo, int status = 200,
                  bool corpoJson = false)
    {
        rota(
            metodo, caminho,
            [corpo, status](const StubServer::Request &) { return StubServer::Response::json(corpo, status); },
            corpoJson);
    }

    bool inicia() { return stub.start(); }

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
        return TZeltoApiWhatsApp(config(confiaNoCertificado), [b](const QString &) { return b; });
    }
    QString base() const
    {
        QString b = QString::fromLatin1(stub.url(""));
        while (b.endsWith(QLatin1Char('/')))
            b.chop(1);
        return b;
    }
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
