/*
 * Plays the Integrador over two folders: a worker thread polls the input folder with a pause of 20
 * ms between passes, pairs requests with the entries of a script and holds the answers back until
 * their delay has run out. The caller's thread fills the script and reads the logs while the
 * worker drains the one and extends the others, so both sides meet in one state object under its
 * mutex. That state outlives a stop, so a later start goes on with the same script, logs and
 * numbering.
 */
#include <platform/integrador/integradoremulator.h>
#include <platform/relogio.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>
#include <QtCore/QThread>

#include <atomic>
#include <deque>

// The caller and the worker share roteiro, pedidos and escritas, which need the mutex. The two
// paths are set before the thread exists and not changed afterwards, so the worker reads them
// without it.
struct IntegradorEmulatorState {
    QString entrada, saida;
    mutable QMutex mutex;
    std::deque<IntegradorEmulator::Resposta> roteiro;
    QStringList pedidos, escritas;
    struct Pendente {
        // Due time in milliseconds since the epoch.
        qint64 quando;
        QString nome, texto;
        bool bom = false;
    };
    std::deque<Pendente> pendentes;
    QStringList naoTomados;
    // Atomic because the loop condition reads it without holding the mutex.
    std::atomic_bool parar{false};
    int contador = 0;
};

namespace {

QString sessaoDoPedido(const QString &pedido)
{
    // Takes the first Identificador group and trims the blanks around its value; a request without
    // one gives an empty session.
    static const QRegularExpression re(QStringLiteral("<Identificador>\\s*<Valor>\\s*([^<]*?)\\s*</Valor>"));
    const auto m = re.match(pedido);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The fiscal kits write UTF-8; the MF-e requests come in the single-byte code page.
QString textoDoPedido(const QByteArray &b)
{
    // In the single-byte page "ção" is E7 E3 6F, which is no valid UTF-8 sequence, so the decoder
    // reports an error and the whole text is read again as Latin-1. Plain ASCII reads the same
    // either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8.decode(b);
    return utf8.hasError() ? QString::fromLatin1(b) : t;
}

// Written under another name first: the kit never reads a half-written answer.
void escreve(const QString &pasta, const QString &nome, const QString &texto, bool bom)
{
    // The name ends in .tmp, so a reader looking for *.xml passes over it, and it sits in the same
    // folder, so the rename does not cross file systems.
    const QString tmp = pasta + QStringLiteral("/.") + nome + QStringLiteral(".tmp");
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly))
        return;
    if (bom)
        f.write("\xEF\xBB\xBF");
    f.write(texto.toUtf8());
    f.close();
    // QFile::rename refuses to replace an existing file, so an older answer of that name has to go
    // first.
    QFile::remove(pasta + QLatin1Char('/') + nome);
    QFile::rename(tmp, pasta + QLatin1Char('/') + nome);
}

void ciclo(IntegradorEmulatorState &s)
{
    while (!s.parar) {
        const QDir dir(s.entrada);
        // Requests found in the same pass are matched to the script by file name order.
        const QStringList arquivos = dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
        for (const QString &nome : arquivos) {
            // Locked per file, so callers waiting on the script or the logs get a turn between two
            // requests.
            QMutexLocker lock(&s.mutex);
            // A file left in the folder turns up again on every pass; without this check it would
            // be logged again and use up further script entries.
            if (s.naoTomados.contains(nome))
                continue;
            QFile f(dir.filePath(nome));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString pedido = textoDoPedido(f.readAll());
            f.close();
            // Logged before the script is consulted, so requests left in place and requests beyond
            // the script count too.
            s.pedidos << pedido;
            if (!s.roteiro.empty() && s.roteiro.front().modo == IntegradorEmulator::Resposta::Modo::NaoToma) {
                s.roteiro.pop_front();
                s.naoTomados << nome;
                continue;
            }
            QFile::remove(dir.filePath(nome));  // the program consumes its requests
            if (s.roteiro.empty())
                continue;
            const IntegradorEmulator::Resposta r = s.roteiro.front();
            s.roteiro.pop_front();
            QString sessao = sessaoDoPedido(pedido);
            // The placeholder takes the request's own session, before OutraSessao raises it.
            const QString dado = QString(r.texto).replace(QLatin1String("{sessao}"), sessao);
            QString texto;
            switch (r.modo) {
            // The file and the script entry are already used up here; nothing is queued. NaoToma
            // was dealt with above and is listed to complete the switch.
            case IntegradorEmulator::Resposta::Modo::Silencia:
            case IntegradorEmulator::Resposta::Modo::NaoToma:
                continue;
            case IntegradorEmulator::Resposta::Modo::Bruta:
                texto = dado;
                break;
            case IntegradorEmulator::Resposta::Modo::Retorno:
                texto = IntegradorEmulator::arquivoResposta(sessao, dado);
                break;
            case IntegradorEmulator::Resposta::Modo::CodigoEE:
                texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Integrador><Identificador><Valor>%1</Valor></Identificador><IntegradorResposta>"
                                       "<Codigo>EE</Codigo><Valor>Erro</Valor></IntegradorResposta><Resposta>%2</Resposta></Integrador>")
                            .arg(sessao, dado);
                break;
            case IntegradorEmulator::Resposta::Modo::Erro:
                texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Integrador><Identificador><Valor>%1</Valor></Identificador><IntegradorResposta>"
                                       "<Codigo>ER</Codigo><Valor>Erro</Valor></IntegradorResposta><Erro>%2</Erro></Integrador>")
                            .arg(sessao, dado);
                break;
            case IntegradorEmulator::Resposta::Modo::OutraSessao:
                // Session 123 is answered as 124, in the text as well as in the file name built
                // below.
                sessao = QString::number(sessao.toLongLong() + 1);
                [[fallthrough]];
            case IntegradorEmulator::Resposta::Modo::Responde:
                texto = IntegradorEmulator::arquivoResposta(sessao, IntegradorEmulator::retorno(sessao, r.texto, r.sucesso));
                break;
            }
            // The running number keeps names apart when a session is repeated: 123-1.xml, then
            // 123-2.xml.
            const QString resposta = QStringLiteral("%1-%2.xml").arg(sessao).arg(++s.contador);
            s.pendentes.push_back({QDateTime::currentMSecsSinceEpoch() + r.atrasoMs, resposta, texto, r.bom});
        }
        {
            QMutexLocker lock(&s.mutex);
            const qint64 agora = QDateTime::currentMSecsSinceEpoch();
            for (auto it = s.pendentes.begin(); it != s.pendentes.end();) {
                // An entry without delay is already due here, so it is written in the pass that
                // took the request; a longer delay lets later requests be answered first.
                if (it->quando <= agora) {
                    escreve(s.saida, it->nome, it->texto, it->bom);
                    s.escritas << it->nome;
                    it = s.pendentes.erase(it);
                } else {
                    ++it;
                }
            }
        }
        QThread::msleep(20);
    }
}

} // namespace

IntegradorEmulator::IntegradorEmulator(const QString &entrada, const QString &saida)
    : m_state(std::make_shared<IntegradorEmulatorState>())
{
    m_state->entrada = entrada;
    m_state->saida = saida;
    QDir().mkpath(entrada);
    QDir().mkpath(saida);
}

IntegradorEmulator::~IntegradorEmulator() { stop(); }

void IntegradorEmulator::roteiro(const Resposta &resposta)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->roteiro.push_back(resposta);
}

void IntegradorEmulator::start()
{
    // A second start while running does nothing. The mutex does not cover m_thread, so start and
    // stop belong to one thread.
    if (m_thread)
        return;
    // Cleared before the thread is created, or a restart after stop would leave the loop at once.
    m_state->parar = false;
    std::shared_ptr<IntegradorEmulatorState> s = m_state;
    m_thread.reset(QThread::create([s] { ciclo(*s); }));
    m_thread->start();
}

void IntegradorEmulator::stop()
{
    if (!m_thread)
        return;
    // The flag must come before the wait, and the wait before the reset, because destroying a
    // running QThread aborts the program. Answers not yet due stay queued for the next start.
    m_state->parar = true;
    m_thread->wait();
    m_thread.reset();
}

QStringList IntegradorEmulator::pedidos() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->pedidos;
}

QStringList IntegradorEmulator::respostasEscritas() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->escritas;
}

bool IntegradorEmulator::aguardaPedidos(int quantidade, int milissegundos) const
{
    const qint64 fim = QDateTime::currentMSecsSinceEpoch() + milissegundos;
    // Polls through pedidos(), which locks just for the copy, so the worker can go on adding
    // requests between two looks.
    while (pedidos().size() < quantidade) {
        if (QDateTime::currentMSecsSinceEpoch() > fim)
            return false;
        QThread::msleep(10);
    }
    return true;
}

QString IntegradorEmulator::retorno(const QString &sessao, const QString &resposta, bool sucesso)
{
    const QByteArray b64 = resposta.toUtf8().toBase64();
    QStringList linhas;
    // A reply of 100 bytes becomes 136 Base64 characters, hence one line of 76 and one of 60.
    for (int i = 0; i < b64.size(); i += 76)
        linhas << QString::fromLatin1(b64.mid(i, 76));
    const QString frase = sucesso ? QStringLiteral("Enviado com sucesso + Retorno SEFAZ-CE")
                                  : QStringLiteral("Falha na comunicação com a SEFAZ-CE");
    return QStringLiteral("NF%1|0|%2|1|0|%3|%4").arg(sessao, Relogio::agora().toString(QStringLiteral("yyyyMMddhhmmss")),
                                                    frase, linhas.join(QStringLiteral("\r\n")));
}

QString IntegradorEmulator::arquivoResposta(const QString &sessao, const QString &retorno)
{
    // Escaped because the retorno is carried as text inside the XML; the line breaks of the Base64
    // pass through unchanged.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Integrador><Identificador><Valor>%1</Valor></Identificador>"
                          "<IntegradorResposta><Codigo>AP</Codigo><Valor>Arquivo processado</Valor></IntegradorResposta>"
                          "<Resposta><retorno>%2</retorno></Resposta></Integrador>")
        .arg(sessao, retorno.toHtmlEscaped());
}
