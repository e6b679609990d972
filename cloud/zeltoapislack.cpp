#include <cloud/zeltoapislack.h>

#include <cloud/zeltonuvemapi.h>
#include <platform/pdverror.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

SlackConfig SlackConfig::daInstalacao()
{
    SlackConfig c;
    c.webhookTituloOnline = configuracaoInstalacao(QStringLiteral("SLACK_WEBHOOK_TITULO_ONLINE")).trimmed();
    c.arquivoCA = configuracaoInstalacao(QStringLiteral("SLACK_CA_FILE")).trimmed();
    return c;
}

TZeltoApiSlack::TZeltoApiSlack(const SlackConfig &config) : m_config(config) {}

QString TZeltoApiSlack::urlCanal() const
{
    switch (FCanalUtilizado) {
    case TCanalUtilizado::cuLogTituloOnline: return m_config.webhookTituloOnline;
    }
    return QString();
}

QByteArray TZeltoApiSlack::Corpo(const QString &Titulo, const QString &Mensagem)
{
    const QJsonObject cabecalho{
        {QStringLiteral("text"),
         QJsonObject{{QStringLiteral("text"), Titulo}, {QStringLiteral("type"), QStringLiteral("plain_text")}}},
        {QStringLiteral("type"), QStringLiteral("header")}};
    const QJsonObject secao{
        {QStringLiteral("text"),
         QJsonObject{{QStringLiteral("text"), QStringLiteral("```") + Mensagem + QStringLiteral("```")},
                     {QStringLiteral("type"), QStringLiteral("mrkdwn")}}},
        {QStringLiteral("type"), QStringLiteral("section")}};
    QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("blocks"), QJsonArray{cabecalho, secao}}})
                          .toJson(QJsonDocument::Compact);
    // The writer escaped the callers' backslashes; undone, a backslash and n is JSON's line break.
    json.replace("\\\\", "\\");
    return json;
}

void TZeltoApiSlack::EnviaMensagem(const QString &Titulo, const QString &Mensagem)
{
    const QString url = urlCanal();
    if (!url.startsWith(QLatin1String("https://")) && !url.startsWith(QLatin1String("http://")))
        return;
    TUtilEndpoint::Pedido p;
    p.metodo = "POST";
    p.url = url;
    p.corpo = Corpo(Titulo, Mensagem);
    p.cabecalhos = {QByteArrayLiteral("Content-Type: application/json")};
    p.timeoutMs = m_config.timeoutMs;
    p.arquivoCA = m_config.arquivoCA;
    // The answer is not read: an alert lost is not the caller's failure.
    try {
        TUtilEndpoint::DoRequest(p);
    } catch (const PdvError &) {
        // An alert that does not go is not the caller's failure.
    }
}
