#include "mensagensprincipal.h"

#include <core/databaseerror.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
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

namespace {
// Delphi's Copy: characters from `inicio` (counted from 1), as many as there are.
QString copia(const QString &texto, int inicio, int quantos = -1)
{
    return texto.mid(inicio - 1, quantos);
}

qint64 numero(const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    return n;
}
} // namespace

QDate MensagensPrincipalRules::DataCaixa(const QString &digitos)
{
    const QString dia = copia(digitos, 7, 2);
    const QString mes = copia(digitos, 5, 2);
    const QString ano = copia(digitos, 1, 4);
    bool okDia = false;
    bool okMes = false;
    bool okAno = false;
    const QDate data(ano.toInt(&okAno), mes.toInt(&okMes), dia.toInt(&okDia));
    if (!okDia || !okMes || !okAno || !data.isValid())
        throw EConvertError(DatabaseTexts::invalidDate(dia + QLatin1Char('/') + mes + QLatin1Char('/') + ano));
    return data;
}

TJSONCartaoPresente MensagensPrincipalRules::CartaoPresente(qint64 WParam, qint64 LParam)
{
    const QString w = QString::number(WParam);
    const QString l = QString::number(LParam);
    TJSONCartaoPresente r;
    r.FMCRP_DTA = DataCaixa(w).toString(QStringLiteral("dd/MM/yyyy"));
    r.FMCRP_PER = int(numero(copia(w, 9, 1)));
    r.FMCRP_MCX = int(numero(copia(l, 2, 3)));
    // The leading digit of LParam only keeps the entry's zeros; the balance travels in cents.
    r.FMCRP_SLD = Currency::fromDecimal(numero(copia(l, 5)), 2);
    return r;
}

QList<RespostaMensagem> MensagensPrincipalRules::MsgExtratoCaixa(qint64 WParam, qint64 LParam)
{
    if (WParam == 0 && LParam == 0) {
        // The frame keeps whatever part of the reload succeeded.
        try {
            m_acoes.recarrega();
        } catch (const std::exception &e) {
            qWarning("Recarga pedida por outro programa interrompida: %s", qUtf8Printable(errorText(e)));
        } catch (...) {
            qWarning("Recarga pedida por outro programa interrompida.");
        }
        return {};
    }
    if (m_acoes.VerificaEstadoECF() != QLatin1String("LIVRE"))
        return ocupadoExtrato();
    const QDate data = DataCaixa(QString::number(WParam));
    if (!m_acoes.ImprimeExtratoCaixa(data, int(LParam)))
        return ocupadoExtrato();
    return {};
}

QList<RespostaMensagem> MensagensPrincipalRules::MsgCartaoPresente(qint64 WParam, qint64 LParam)
{
    try {
        if (m_acoes.VerificaEstadoECF() != QLatin1String("LIVRE"))
            return ocupadoCartaoPresente();
        if (!m_acoes.ImprimeRecargaCartaoPresenteECF(CartaoPresente(WParam, LParam).ToJSON()))
            return ocupadoCartaoPresente();
        return {};
    } catch (const std::exception &e) {
        qWarning().noquote() << "Recibo de recarga de cartão presente não impresso:" << errorText(e);
        return ocupadoCartaoPresente();
    } catch (...) {
        qWarning().noquote() << "Recibo de recarga de cartão presente não impresso:" << errorText();
        return ocupadoCartaoPresente();
    }
}

QList<RespostaMensagem> MensagensPrincipalRules::processa(const QJsonObject &pedido)
{
    const int msg = pedido.value(QStringLiteral("msg")).toInt();
    if (msg != kMsgExtratoCaixa && msg != kMsgCartaoPresente)
        return {};
    // The parameters travel as their decimal text, as the senders always wrote them.
    bool okW = false;
    bool okL = false;
    const qint64 w = pedido.value(QStringLiteral("wparam")).toVariant().toString().toLongLong(&okW);
    const qint64 l = pedido.value(QStringLiteral("lparam")).toVariant().toString().toLongLong(&okL);
    if (!okW || !okL)
        return msg == kMsgCartaoPresente ? ocupadoCartaoPresente() : QList<RespostaMensagem>{};
    return msg == kMsgExtratoCaixa ? MsgExtratoCaixa(w, l) : MsgCartaoPresente(w, l);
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

MensagensPrincipal::MensagensPrincipal(AcoesMensagens &acoes, QObject *parent)
    : QObject(parent), m_acoes(acoes), m_rules(acoes)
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
    QList<RespostaMensagem> respostas;
    std::exception_ptr falha;
    try {
        if (doc.isObject())
            respostas = m_rules.processa(doc.object());
    } catch (...) {
        // Kept for the caller, which shows and logs it.
        falha = std::current_exception();
    }
    for (const RespostaMensagem &r : std::as_const(respostas))
        s->write(QJsonDocument(r.json()).toJson(QJsonDocument::Compact) + '\n');
    s->flush();
    s->disconnectFromServer();
    // The sender is let go first: the failure's box may wait for the operator.
    if (falha) {
        try {
            std::rethrow_exception(falha);
        } catch (const std::exception &e) {
            m_acoes.falhaPedido(e);
        } catch (...) {
            // No text to read from it: the frame's handler shows and logs the unknown failure.
            m_acoes.falhaPedido(PdvError(QStringLiteral("Erro desconhecido.")));
        }
    }
}
