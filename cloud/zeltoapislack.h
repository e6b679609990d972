// Alerts to the maker's support on Slack, through an incoming webhook per channel.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

enum class TCanalUtilizado { cuLogTituloOnline };

// The webhooks are protected settings of the installation (keys in brackets): the on-line titles
// log (SLACK_WEBHOOK_TITULO_ONLINE) and extra certificate authorities for it (SLACK_CA_FILE).
struct SlackConfig {
    QString webhookTituloOnline;
    QString arquivoCA;
    int timeoutMs = 15000;

    static SlackConfig daInstalacao();
};

// TZeltoApiSlack: one message of a header and a code block to the channel FCanalUtilizado.
// Fire and forget: an unset webhook, a refusal or a dead service lose the alert silently.
class TZeltoApiSlack {
public:
    explicit TZeltoApiSlack(const SlackConfig &config = SlackConfig::daInstalacao());

    TCanalUtilizado FCanalUtilizado = TCanalUtilizado::cuLogTituloOnline;

    // A backslash and an n in the title or the message reach Slack as a line break.
    void EnviaMensagem(const QString &Titulo, const QString &Mensagem);
    // The JSON posted for a title and a message.
    static QByteArray Corpo(const QString &Titulo, const QString &Mensagem);

private:
    QString urlCanal() const;
    SlackConfig m_config;
};
