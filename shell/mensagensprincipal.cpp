#include "mensagensprincipal.h"


#include <QtCore/QJsonDocument>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <stdexcept>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

QString TJSONCartaoPresente::ToJSON() const
{
    // Field order is the receipt printer's; the balance goes as its decimal text.
    return QStringLiteral("{\"FMCRP_DTA\":\"%1\",\"FMCRP_PER\":%2,\"FMCRP_MCX\":%3,\"FMCRP_SLD\":%4}")
        .arg(FMCRP_DTA)
        .arg(FMCRP_PER)
        .arg(FMCRP_MCX)
        .arg(FMCRP_SLD.toPlainString());
}

QJsonObject RespostaMensagem::json() const
{
    return QJsonObject{{QStringLiteral("msg"), msg},
                       {QStringLiteral("wparam"), 1},
                       {QStringLiteral("lparam"), 0},
                       {QStringLiteral("destino"), destino}};
}

QList<RespostaMensagem> MensagensPrincipalRules::ocupadoExtrato()
{
    return {{kMsgExtratoCaixa, QStringLiteral("TFrmMovCaixa")}};
}

QList<RespostaMensagem> MensagensPrincipalRules::ocupadoCartaoPresente()
{
    return {{kMsgCartaoPresente, QStringLiteral("TFrmMovCartaoPresenteEstorna")},
            {kMsgCartaoPresente, QStringLiteral("TFrmMovCartaoPresente")}};
}

QString MensagensPrincipalRules::estado() const
{
    return m_acoes.estadoECF ? m_acoes.estadoECF() : QStringLiteral("NÃO INICIALIZADA");
}

QList<RespostaMensagem> MensagensPrincipalRules::MsgExtratoCaixa(qint64 WParam, qint64 LParam)
{
    if (WParam == 0 && LParam == 0) {
        try {
            if (m_acoes.recarrega)
                m_acoes.recarrega();
        } catch (...) {
        }
        return {};
    }
    if (estado() != QLatin1String("LIVRE") || !m_acoes.imprimeExtratoCaixa)
        return ocupadoExtrato();
    const QString t = QString::number(WParam);
    const QDate data = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    if (t.size() != 8 || !data.isValid())
        throw std::invalid_argument("data do caixa inválida");
    m_acoes.imprimeExtratoCaixa(data, int(LParam));
    return {};
}

QList<RespostaMensagem> MensagensPrincipalRules::MsgCartaoPresente(const QDate &data, int periodo, int lancamento)
{
    try {
        if (estado() != QLatin1String("LIVRE") || !m_acoes.imprimeRecargaCartaoPresente
            || !m_acoes.saldoCartaoPresente || !data.isValid())
            return ocupadoCartaoPresente();
        const std::optional<Currency> saldo = m_acoes.saldoCartaoPresente(data, periodo, lancamento);
        if (!saldo)
            return ocupadoCartaoPresente();
        TJSONCartaoPresente r;
        r.FMCRP_DTA = data.toString(QStringLiteral("dd/MM/yyyy"));
        r.FMCRP_PER = periodo;
        r.FMCRP_MCX = lancamento;
        r.FMCRP_SLD = *saldo;
        m_acoes.imprimeRecargaCartaoPresente(r.ToJSON());
        return {};
    } catch (...) {
        return ocupadoCartaoPresente();
    }
}

QList<RespostaMensagem> MensagensPrincipalRules::processa(const QJsonObject &pedido)
{
    const int msg = pedido.value(QStringLiteral("msg")).toInt();
    if (msg == kMsgExtratoCaixa) {
        // The parameters travel as their decimal text, as the senders always wrote them.
        bool okW = false;
        bool okL = false;
        const qint64 w = pedido.value(QStringLiteral("wparam")).toVariant().toString().toLongLong(&okW);
        const qint64 l = pedido.value(QStringLiteral("lparam")).toVariant().toString().toLongLong(&okL);
        if (!okW || !okL)
            return {};
        try {
            return MsgExtratoCaixa(w, l);
        } catch (const std::exception &e) {
            qWarning("Pedido de extrato de caixa recusado: %s", e.what());
            return {};
        }
    }
    if (msg == kMsgCartaoPresente)
        return MsgCartaoPresente(QDate::fromString(pedido.value(QStringLiteral("data")).toString(), Qt::ISODate),
                                 pedido.value(QStringLiteral("periodo")).toInt(),
                                 pedido.value(QStringLiteral("lancamento")).toInt());
    return {};
}

bool MesmoUsuario(const QLocalSocket &socket)
{
#ifdef Q_OS_LINUX
    ucred cred{};
    socklen_t tamanho = sizeof(cred);
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &tamanho) != 0)
        return false;
    return cred.uid == getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

MensagensPrincipal::MensagensPrincipal(AcoesMensagens acoes, QObject *parent)
    : QObject(parent), m_rules(std::move(acoes))
{
}

MensagensPrincipal::~MensagensPrincipal() = default;

bool MensagensPrincipal::inicia(const QString &nome)
{
    delete m_servidor;
    m_servidor = new QLocalServer(this);
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_servidor, &QLocalServer::newConnection, this, &MensagensPrincipal::novaConexao);
    // Only a socket nobody answers on is taken over: a running frame keeps its own.
    {
        QLocalSocket teste;
        teste.connectToServer(nome);
        if (teste.waitForConnected(200)) {
            teste.abort();
            m_erro = QStringLiteral("%1 já está em uso.").arg(nome);
            return false;
        }
    }
    QLocalServer::removeServer(nome);
    // Not in use, yet refused (a folder path too long for a socket, a folder not ours): say
    // why, or it reads as another frame holding it.
    if (!m_servidor->listen(nome)) {
        m_erro = m_servidor->errorString();
        return false;
    }
    m_erro.clear();
    return true;
}

QString MensagensPrincipal::nome() const { return m_servidor ? m_servidor->serverName() : QString(); }

void MensagensPrincipal::novaConexao()
{
    while (QLocalSocket *s = m_servidor->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (!MesmoUsuario(*s)) {
            qWarning("Mensagem de outro usuário recusada.");
            s->disconnectFromServer();
            continue;
        }
        connect(s, &QLocalSocket::readyRead, this, [this, s] { le(s); });
        if (s->canReadLine())
            le(s);
    }
}

void MensagensPrincipal::le(QLocalSocket *s)
{
    if (!s->canReadLine()) {
        // One request is a short line; anything longer is not ours.
        if (s->bytesAvailable() > 4096)
            s->disconnectFromServer();
        return;
    }
    const QByteArray linha = s->readLine(4096);
    s->disconnect(this);
    const QJsonDocument doc = QJsonDocument::fromJson(linha.trimmed());
    const QList<RespostaMensagem> respostas = doc.isObject() ? m_rules.processa(doc.object()) : QList<RespostaMensagem>{};
    for (const RespostaMensagem &r : respostas)
        s->write(QJsonDocument(r.json()).toJson(QJsonDocument::Compact) + '\n');
    s->flush();
    s->disconnectFromServer();
}
