// The first consent of an Office 365 sender: the browser goes to the identity platform, which
// sends it back to a loopback listener with a code; the code becomes the token file.
#include "emailapi.h"

#include <cloud/zeltonuvemapi.h>
#include <core/messages.h>
#include <platform/pdverror.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

namespace {

const QString kEscopo = QStringLiteral("https://outlook.office.com/SMTP.Send offline_access");

// One pending authorization: it owns copies of what the exchange needs, so the TEmailAPI that
// started it may be gone; it ends at the valid callback or at its time-out.
class AutorizacaoPendente : public QObject {
public:
    QString clientId, clientSecret, remetente, enderecoToken, arquivoCA, redirecionamento, estado;
    int timeoutMs = 30000;
    // The program's, which outlives every pending authorization.
    const TSistema *sistema = nullptr;
    QTcpServer servidor;

    void responde(QTcpSocket *s, const QByteArray &status, const QByteArray &html)
    {
        s->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                 + QByteArray::number(html.size()) + "\r\nConnection: close\r\n\r\n" + html);
        s->flush();
        s->disconnectFromHost();
    }

    void pedido(QTcpSocket *s)
    {
        QByteArray &lido = m_lidos[s];
        lido += s->readAll();
        if (!lido.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> linha = lido.left(lido.indexOf("\r\n")).split(' ');
        const QUrlQuery q(linha.size() >= 2 && linha.at(0) == "GET" ? QUrl(QString::fromLatin1(linha.at(1))).query()
                                                                    : QString());
        m_lidos.remove(s);
        const QString codigo = q.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        if (codigo.isEmpty() || codigo == QLatin1String("forcado")
            || q.queryItemValue(QStringLiteral("state")) != estado) {
            responde(s, "404 Not Found", QByteArray());
            return;
        }
        responde(s, "200 OK", "<html><body><h2>Autorizado com sucesso. Pode fechar esta janela.</h2></body></html>");
        trocaCodigo(codigo);
        termina();
    }

    void trocaCodigo(const QString &codigo)
    {
        QUrlQuery campos;
        campos.addQueryItem(QStringLiteral("client_id"), clientId);
        campos.addQueryItem(QStringLiteral("client_secret"), clientSecret);
        campos.addQueryItem(QStringLiteral("code"), codigo);
        campos.addQueryItem(QStringLiteral("redirect_uri"), redirecionamento);
        campos.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
        TUtilEndpoint::Pedido p;
        p.metodo = "POST";
        p.url = enderecoToken;
        p.corpo = campos.toString(QUrl::FullyEncoded).replace(QLatin1Char('+'), QStringLiteral("%2B")).toUtf8();
        p.cabecalhos = {"Content-Type: application/x-www-form-urlencoded; charset=utf-8", "Accept: application/json"};
        p.timeoutMs = timeoutMs;
        p.arquivoCA = arquivoCA;
        try {
            if (!enderecoToken.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
                throw PdvError(QStringLiteral("Endereço de token OAuth2 deve usar HTTPS: ") + enderecoToken);
            const RespostaHttp r = TUtilEndpoint::DoRequest(p);
            if (r.status == 0)
                throw PdvError(r.erro);
            if (r.status != 200) {
                Messages::error(QStringLiteral("Erro protocolo: HTTP %1\r\nResposta: ").arg(r.status)
                                + QString::fromUtf8(r.corpo));
                return;
            }
            const QJsonObject o = QJsonDocument::fromJson(r.corpo).object();
            for (const char *chave : {"access_token", "refresh_token"})
                if (o.value(QLatin1String(chave)).toString().isEmpty())
                    throw PdvError(QStringLiteral("Value '%1' not found").arg(QLatin1String(chave)));
            TEmailAPI api(*sistema);
            api.EmailRemetente = remetente;
            api.GravaTokens(o.value(QStringLiteral("access_token")).toString(),
                            o.value(QStringLiteral("refresh_token")).toString(),
                            o.value(QStringLiteral("expires_in")).toInt(3600));
        } catch (const std::exception &e) {
            Messages::error(QStringLiteral("Erro geral: ") + errorText(e));
        }
    }

    void termina()
    {
        servidor.close();
        pendentes().remove(remetente.toLower());
        deleteLater();
    }

    static QHash<QString, QPointer<AutorizacaoPendente>> &pendentes()
    {
        static QHash<QString, QPointer<AutorizacaoPendente>> p;
        return p;
    }

private:
    QHash<QTcpSocket *, QByteArray> m_lidos;
};

} // namespace

QUrl TEmailAPI::AutorizaNavegador()
{
    const QString chave = EmailRemetente.trimmed().toLower();
    ArquivoTokens(); // refuses a sender that cannot name a file
    // A new request replaces one still pending: both would want the same port.
    if (const QPointer<AutorizacaoPendente> antiga = AutorizacaoPendente::pendentes().value(chave))
        antiga->termina();
    auto *a = new AutorizacaoPendente;
    a->setParent(QCoreApplication::instance());
    a->clientId = ClientID;
    a->clientSecret = ClientSecret;
    a->remetente = EmailRemetente.trimmed();
    a->enderecoToken = EnderecoToken;
    a->arquivoCA = ArquivoCA;
    a->timeoutMs = TimeoutMs;
    a->sistema = m_sistema;
    a->estado = QString::number(QRandomGenerator::system()->generate64(), 36)
                + QString::number(QRandomGenerator::system()->generate64(), 36);
    if (!a->servidor.listen(QHostAddress::LocalHost, quint16(PortaRedirecionamento))) {
        const QString erro = a->servidor.errorString();
        delete a;
        throw PdvError(QStringLiteral("Não foi possível aguardar a autorização do e-mail na porta %1: %2")
                           .arg(PortaRedirecionamento)
                           .arg(erro));
    }
    const int porta = a->servidor.serverPort();
    a->redirecionamento =
        porta == 80 ? QStringLiteral("http://localhost") : QStringLiteral("http://localhost:%1").arg(porta);
    QObject::connect(&a->servidor, &QTcpServer::newConnection, a, [a] {
        while (QTcpSocket *s = a->servidor.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, a, [a, s] { a->pedido(s); });
        }
    });
    auto *limite = new QTimer(a);
    limite->setSingleShot(true);
    QObject::connect(limite, &QTimer::timeout, a, [a] { a->termina(); });
    limite->start(TimeoutAutorizacaoMs);
    AutorizacaoPendente::pendentes().insert(chave, a);

    QUrlQuery q;
    q.addQueryItem(QStringLiteral("client_id"), ClientID);
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    q.addQueryItem(QStringLiteral("redirect_uri"), a->redirecionamento);
    q.addQueryItem(QStringLiteral("response_mode"), QStringLiteral("query"));
    q.addQueryItem(QStringLiteral("scope"), kEscopo);
    q.addQueryItem(QStringLiteral("state"), a->estado);
    QUrl url(EnderecoAutorizacao);
    url.setQuery(q);
    if (AbreNavegador)
        AbreNavegador(url);
    else if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QDesktopServices::openUrl(url);
    return url;
}
