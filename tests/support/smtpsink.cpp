/*
 * Runs a local mail server as a Python child process and reads back what it received. start()
 * writes the certificate and the script into the folder, launches the interpreter and learns the
 * port from its first line of output. From then on the two sides share only files: the script
 * writes a session log and one JSON summary per message, and mensagens() and sessao() read them
 * afresh on each call. The child lives until its standard input closes, which the destructor takes
 * care of.
 */
#include "smtpsink.h"

#include "stubserver.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QThread>

namespace {

// The server: aiosmtpd's controller with the mailbox handler; beside the maildir each message is
// summed up as JSON (headers, text, attachments in Base64) so the test needs no MIME parser.
const char kSmtpSinkScript[] = R"PY(
import asyncio, base64, json, os, socket, ssl, sys, time
from email.header import decode_header, make_header
from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import AuthResult, LoginPassword

pasta, certificado, chave, usuario, senha, starttls = sys.argv[1:7]
registro = open(os.path.join(pasta, 'sessao.log'), 'a', buffering=1)
resumos = os.path.join(pasta, 'resumos')
os.makedirs(resumos, exist_ok=True)

def texto_de(valor):
    return str(make_header(decode_header(valor))) if valor else ''

def anota(linha):
    registro.write(linha + '\n')

class Caixa(Mailbox):
    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        anota('EHLO ' + hostname)
        session.host_name = hostname
        return responses
    def handle_STARTTLS(self, server, session, envelope):
        anota('STARTTLS')
        return True
    async def handle_MAIL(self, server, session, envelope, address, options):
        anota('MAIL ' + address)
        envelope.mail_from = address
        return '250 OK'
    async def handle_RCPT(self, server, session, envelope, address, options):
        anota('RCPT ' + address)
        envelope.rcpt_tos.append(address)
        return '250 OK'
    async def auth_XOAUTH2(self, server, args):
        if len(args) < 2:
            resposta = await server.challenge_auth('')
            if not isinstance(resposta, bytes):
                return AuthResult(success=False, handled=False)
            dados = resposta.decode('utf-8', 'replace')
        else:
            dados = base64.b64decode(args[1]).decode('utf-8', 'replace')
        campos = dict(p.split('=', 1) for p in dados.split('\x01') if '=' in p)
        quem = campos.get('user', '')
        token = campos.get('auth', '')
        ok = (not usuario) or (quem == usuario and token == 'Bearer ' + senha)
        anota('AUTH XOAUTH2 ' + quem)
        return AuthResult(success=ok, handled=False)
    def handle_message(self, message):
        super().handle_message(message)
        anexos = []
        texto = ''
        for parte in message.walk():
            if parte.is_multipart():
                continue
            nome = parte.get_filename()
            if nome:
                anexos.append({'nome': texto_de(nome), 'conteudo': base64.b64encode(parte.get_payload(decode=True) or b'').decode()})
            elif parte.get_content_type() == 'text/plain' and not texto:
                texto = (parte.get_payload(decode=True) or b'').decode('utf-8', 'replace')
        resumo = {'de': texto_de(message.get('From', '')), 'para': texto_de(message.get('To', '')),
                  'cc': texto_de(message.get('Cc', '')), 'assunto': texto_de(message.get('Subject', '')), 'corpo': texto, 'anexos': anexos,
                  'bruta': base64.b64encode(message.as_bytes()).decode()}
        nome = os.path.join(resumos, '%020d.json' % time.time_ns())
        with open(nome + '.tmp', 'w') as f:
            json.dump(resumo, f)
        os.rename(nome + '.tmp', nome)

def autentica(server, session, envelope, mechanism, auth_data):
    ok = False
    if isinstance(auth_data, LoginPassword):
        quem = auth_data.login.decode()
        anota('AUTH ' + mechanism + ' ' + quem)
        ok = (not usuario) or (quem == usuario and auth_data.password.decode() == senha)
    return AuthResult(success=ok)

s = socket.socket()
s.bind(('127.0.0.1', 0))
porta = s.getsockname()[1]
s.close()
contexto = None
if starttls == '1':
    contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contexto.load_cert_chain(certificado, chave)
controlador = Controller(Caixa(os.path.join(pasta, 'maildir')), hostname='127.0.0.1', port=porta,
                         tls_context=contexto, require_starttls=contexto is not None, auth_require_tls=True,
                         authenticator=autentica, auth_exclude_mechanism=['CRAM-MD5'])
controlador.start()
print('PORTA %d' % porta, flush=True)
try:
    sys.stdin.read()
finally:
    controlador.stop()
)PY";

// A file that cannot be opened reads as empty, so the readers below return empty results before
// any mail or session has been written.
QByteArray smtpSinkLeArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Only stores the settings; nothing runs until start(). With an empty user the script accepts
// whatever user and password a client logs in with.
SmtpSink::SmtpSink(const QString &pasta, const QString &usuario, const QString &senha)
    : m_pasta(pasta), m_usuario(usuario), m_senha(senha)
{
}

SmtpSink::~SmtpSink()
{
    if (m_processo && m_processo->state() != QProcess::NotRunning) {
        // The script blocks reading its standard input, so closing the pipe lets it leave and stop
        // its controller in order. It is killed only if that takes more than five seconds.
        m_processo->closeWriteChannel();
        if (!m_processo->waitForFinished(5000)) {
            m_processo->kill();
            m_processo->waitForFinished(2000);
        }
    }
}

bool SmtpSink::start()
{
    // The folder has to exist before the certificate and the script are written into it.
    QDir().mkpath(m_pasta);
    QString chave;
    if (!StubServer::makeCertificate(m_pasta, QStringLiteral("smtp"), QStringLiteral("127.0.0.1"), &m_certificado, &chave, &m_erro))
        return false;
    const QString script = m_pasta + QStringLiteral("/smtpsink.py");
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly) || f.write(kSmtpSinkScript) < 0) {
        m_erro = QStringLiteral("não foi possível escrever ") + script;
        return false;
    }
    // Flushes the script to disk before the interpreter opens it.
    f.close();
    m_processo = std::make_unique<QProcess>();
    // Standard output is kept for the port line, while Python's error messages go straight to the
    // test's own error stream.
    m_processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's package installs for the system's interpreter, whatever else the PATH holds.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    // The order must match the script's sys.argv[1:7]: folder, certificate, key, user, password,
    // STARTTLS flag. With "1" the server insists on STARTTLS; with "0" it loads no certificate.
    m_processo->start(python, {script, m_pasta, m_certificado, chave, m_usuario, m_senha,
                                                  m_startTls ? QStringLiteral("1") : QStringLiteral("0")});
    if (!m_processo->waitForStarted(5000)) {
        m_erro = QStringLiteral("python3 não iniciou: ") + m_processo->errorString();
        return false;
    }
    QByteArray saida;
    // Waits for a full line, since a partial read could cut the port number short. A hundred turns
    // of 100 ms give it about ten seconds, and a child that has already exited ends the wait
    // early.
    for (int i = 0; i < 100 && !saida.contains('\n'); ++i) {
        m_processo->waitForReadyRead(100);
        saida += m_processo->readAllStandardOutput();
        if (m_processo->state() == QProcess::NotRunning)
            break;
    }
    if (!saida.startsWith("PORTA ")) {
        m_erro = QStringLiteral("o servidor de e-mail não respondeu (python3-aiosmtpd instalado?)");
        return false;
    }
    // "PORTA " is six characters long, so "PORTA 40123" gives 40123. The script prints the line
    // after its controller has started, so the port already accepts connections. Text that is not
    // a number gives 0 and start() returns false.
    m_porta = quint16(saida.mid(6).trimmed().toUInt());
    return m_porta != 0;
}

QList<SmtpSink::Mensagem> SmtpSink::mensagens() const
{
    QList<Mensagem> r;
    const QDir pasta(m_pasta + QStringLiteral("/resumos"));
    // The names are nanosecond times padded to 20 digits, so sorting by name gives the order of
    // arrival. The script writes under a .tmp name and renames afterwards, so this filter does not
    // pick up a half-written summary.
    for (const QString &nome : pasta.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        // Text that does not parse gives an empty object, and so a message with empty fields, not
        // a missing entry.
        const QJsonObject o = QJsonDocument::fromJson(smtpSinkLeArquivo(pasta.filePath(nome))).object();
        Mensagem m;
        m.de = o.value(QStringLiteral("de")).toString();
        m.para = o.value(QStringLiteral("para")).toString();
        m.cc = o.value(QStringLiteral("cc")).toString();
        m.assunto = o.value(QStringLiteral("assunto")).toString();
        m.corpo = o.value(QStringLiteral("corpo")).toString();
        // The raw message and the attachments travel in Base64, because a JSON string cannot hold
        // arbitrary bytes.
        m.bruta = QByteArray::fromBase64(o.value(QStringLiteral("bruta")).toString().toLatin1());
        for (const QJsonValue &a : o.value(QStringLiteral("anexos")).toArray())
            m.anexos.append({a.toObject().value(QStringLiteral("nome")).toString(),
                             QByteArray::fromBase64(a.toObject().value(QStringLiteral("conteudo")).toString().toLatin1())});
        r.append(m);
    }
    return r;
}

// Gives one entry per logged command, such as "STARTTLS" or "MAIL " and the sender, in the order
// received. The script's log is line buffered, so a command can be read while the session is still
// open. It is opened for appending, so a folder used again keeps its earlier lines.
QStringList SmtpSink::sessao() const
{
    return QString::fromUtf8(smtpSinkLeArquivo(m_pasta + QStringLiteral("/sessao.log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
