// Program update: file server, HTTPS download, installer start, executable digest.
#include <schema/downloadcdn.h>

#include <schema/historicoversao.h>
#include <schema/versao.h>
#include <schema/versaosistema.h>

#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/scrambler.h>
#include <core/sistema.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtNetwork/QTcpSocket>

#include <curl/curl.h>

#include <mutex>

#ifndef PDV_LAUDO_PAF
#define PDV_LAUDO_PAF "0000000000"
#endif

namespace {

const char *const kUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                               "Chrome/94.0.4606.71 Safari/537.36";

void curlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isHttps(const QString &url)
{
    return url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Settings every transfer shares: certificate checked, https only, redirects followed.
void commonOptions(CURL *curl, const QByteArray &url, const QByteArray &ca, int timeoutMs, char *errorBuffer)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    // A stalled transfer ends instead of holding the dialog forever.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(qMax(1, timeoutMs / 1000)));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
}

struct FileTransfer {
    CURL *curl = nullptr;
    QSaveFile *file = nullptr;
    QCryptographicHash hash{QCryptographicHash::Md5};
    qint64 announced = -1;
    qint64 received = 0;
    qint64 maxBytes = 0;
    bool headerSeen = false;
    QString failure;
    const HttpsDownload::Announced *onAnnounced = nullptr;
    const HttpsDownload::Progress *onProgress = nullptr;
    std::atomic_bool *cancel = nullptr;
};

size_t writeToFile(char *data, size_t size, size_t count, void *userData)
{
    auto *t = static_cast<FileTransfer *>(userData);
    const qint64 length = qint64(size * count);
    if (!t->headerSeen) {
        t->headerSeen = true;
        curl_off_t cl = -1;
        curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &cl);
        t->announced = cl > 0 ? qint64(cl) : 0;
        if (*t->onAnnounced)
            (*t->onAnnounced)(t->announced);
        if (t->announced <= 0) {
            t->failure = QStringLiteral("O servidor não informou o tamanho do arquivo");
            return 0;
        }
        if (t->announced > t->maxBytes) {
            t->failure = QStringLiteral("Arquivo maior que o permitido: %1 bytes").arg(t->announced);
            return 0;
        }
    }
    if (t->received + length > t->announced) {
        t->failure = QStringLiteral("O arquivo recebido excede o tamanho informado de %1 bytes").arg(t->announced);
        return 0;
    }
    if (t->file->write(data, length) != length) {
        t->failure = t->file->errorString();
        return 0;
    }
    t->hash.addData(QByteArrayView(data, length));
    t->received += length;
    if (*t->onProgress)
        (*t->onProgress)(t->received, t->announced);
    return size_t(length);
}

int stopWhenCancelled(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic_bool *>(userData)->load() ? 1 : 0;
}

size_t writeToBuffer(char *data, size_t size, size_t count, void *userData)
{
    auto *buffer = static_cast<QByteArray *>(userData);
    const size_t length = size * count;
    if (buffer->size() + qsizetype(length) > 1024)
        return 0;
    buffer->append(data, qsizetype(length));
    return length;
}

QString fileMd5(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&f);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

// ---------------------------------------------------------------------------

ProgramUpdateSettings ProgramUpdateSettings::fromSystem(const TSistema &s)
{
    ProgramUpdateSettings out;
    out.updateBaseUrl = qEnvironmentVariable("PDV_UPDATE_BASE_URL");
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("PDV_FILE_SERVER_PORT", &ok);
    if (ok && port > 0 && port < 65536)
        out.fileServerPort = quint16(port);
    out.caCertificates = qEnvironmentVariable("PDV_UPDATE_CA_FILE");
    out.dataFolder = s.GetPathDataSistema();
    out.commonDataFolder = s.GetPathData();
    out.programFolder = s.GetPathSistema();
    out.systemName = s.GetNomeSistemaMinusculo();
    // The running executable wherever it was started from: the program root may be set to a
    // folder of the program's files that does not hold the executable itself.
    out.executablePath = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                      : s.GetPathSistema() + s.GetPathNomeSistema();
    out.auxiliaryFile = s.GetPathUserSistema() + QStringLiteral("ArquivoAuxiliar.aax");
    out.laudo = QStringLiteral(PDV_LAUDO_PAF);
    return out;
}

bool SystemInstallerProcesses::start(const QString &program, const QString &parameters)
{
    return m_sistema.Executa(program, parameters, false);
}

void SystemInstallerProcesses::endProgram(const QString &executableName)
{
    m_sistema.KillProcess(executableName);
}

QString nomeInstalador(const QString &sistemaMinusculo, const QString &versao)
{
    return sistemaMinusculo + QStringLiteral("_windows_v") + TVersao::mascara(versao) + QStringLiteral(".exe");
}

// ---------------------------------------------------------------------------

HttpsDownload::HttpsDownload(const QString &caCertificates, qint64 maxBytes, int timeoutMs)
    : m_ca(caCertificates), m_maxBytes(maxBytes), m_timeoutMs(timeoutMs)
{
}

DownloadResult HttpsDownload::fetch(const QString &url, const QString &target, const Announced &announced,
                                    const Progress &progress)
{
    if (!isHttps(url))
        return Failure(QStringLiteral("Endereço de atualização sem HTTPS: ") + url);
    curlGlobalInit();
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return Failure(file.errorString());
    CURL *curl = curl_easy_init();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    FileTransfer t;
    t.curl = curl;
    t.file = &file;
    t.maxBytes = m_maxBytes;
    t.onAnnounced = &announced;
    t.onProgress = &progress;
    t.cancel = &m_cancel;
    const QByteArray ca = m_ca.toLocal8Bit();
    commonOptions(curl, url.toUtf8(), ca, m_timeoutMs, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stopWhenCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_cancel);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    DownloadSize tamanho;
    tamanho.announced = t.announced > 0 ? t.announced : 0;
    tamanho.received = t.received;
    QString erro;
    if (!t.failure.isEmpty()) {
        erro = t.failure;
    } else if (code != CURLE_OK) {
        erro = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer) : QString::fromLatin1(curl_easy_strerror(code));
    } else if (tamanho.announced <= 0) {
        erro = QStringLiteral("O servidor não informou o tamanho do arquivo");
    } else if (tamanho.received != tamanho.announced) {
        erro = QStringLiteral("Arquivo incompleto: %1 de %2 bytes").arg(tamanho.received).arg(tamanho.announced);
    }
    if (erro.isEmpty()) {
        const QString published = publishedDigest(url);
        const QString actual = QString::fromLatin1(t.hash.result().toHex());
        if (!published.isEmpty() && published != actual)
            erro = QStringLiteral("O MD5 do arquivo recebido não confere com o publicado");
    }
    if (!erro.isEmpty()) {
        file.cancelWriting();
        file.commit();
        return Failure(erro);
    }
    if (!file.commit())
        return Failure(file.errorString());
    return tamanho;
}

QString HttpsDownload::publishedDigest(const QString &url)
{
    if (!isHttps(url))
        return {};
    curlGlobalInit();
    CURL *curl = curl_easy_init();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray body;
    const QByteArray ca = m_ca.toLocal8Bit();
    commonOptions(curl, (url + QStringLiteral(".md5")).toUtf8(), ca, m_timeoutMs, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK)
        return {};
    static const QRegularExpression digest(QStringLiteral("^\\s*([0-9A-Fa-f]{32})\\b"));
    const auto m = digest.match(QString::fromLatin1(body));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// ---------------------------------------------------------------------------

TDownloadCDNRules::TDownloadCDNRules(const ProgramUpdateSettings &settings, const QString &Paramer,
                                     const QString &Paramer2, const QString &Paramer3)
    : m_settings(settings), m_paramer(Paramer), m_paramer2(Paramer2), m_paramer3(Paramer3),
      m_http(settings.caCertificates, settings.maxInstallerBytes, settings.timeoutMs)
{
    const bool componente = Paramer.startsWith(QLatin1String("NF")) || Paramer.startsWith(QLatin1String("CT"));
    if (componente) {
        m_sistema = Paramer;
        m_path = settings.commonDataFolder;
    } else {
        m_sistema = nomeInstalador(Paramer2.toLower(), Paramer);
        m_path = settings.dataFolder;
    }
}

QString TDownloadCDNRules::LblNome() const
{
    if (m_paramer2.isEmpty())
        return m_paramer;
    return m_paramer2 + QStringLiteral(" - Versão ") + TVersao::mascara(m_paramer);
}

QString TDownloadCDNRules::LblVersao() const
{
    if (m_paramer2.isEmpty())
        return {};
    return QStringLiteral("Versão anterior ") + TVersao::mascara(m_paramer3);
}

int TDownloadCDNRules::logo() const
{
    static const QStringList logos = {QStringLiteral("dideduvu"), QStringLiteral("vidurid"), QStringLiteral("vezidazozo")};
    return int(logos.indexOf(m_paramer2));
}

QString TDownloadCDNRules::url() const
{
    return m_settings.updateBaseUrl + QStringLiteral("updatesistema/") + m_sistema;
}

DownloadResult TDownloadCDNRules::download(const HttpsDownload::Announced &announced,
                                           const HttpsDownload::Progress &progress)
{
    DownloadResult r = m_http.fetch(url(), m_path + m_sistema, announced, progress);
    if (!r.ok())
        writeErrorLog(r.message());
    return r;
}

void TDownloadCDNRules::writeErrorLog(const QString &error) const
{
    QSaveFile log(m_path + QStringLiteral("ErroDownload.log"));
    if (!log.open(QIODevice::WriteOnly))
        return;
    const QString text = QStringLiteral("Erro   : ") + error + QStringLiteral("\r\n") + QStringLiteral("Caminho: ")
                         + m_path + m_sistema + QStringLiteral("\r\n") + QStringLiteral("url    : ") + url()
                         + QStringLiteral("\r\n");
    log.write(text.toLatin1());
    log.commit();
}

QString TDownloadCDNRules::status(qint64 received)
{
    return QStringLiteral("Baixando ... ") + FormatFloat(QStringLiteral("0.000"), double(received) / 1024 / 1024)
           + QStringLiteral(" MBs");
}

QString TDownloadCDNRules::contador(qint64 received, qint64 total)
{
    const double share = total > 0 ? double(received) * 100.0 / double(total) : 0.0;
    return QStringLiteral("Download em ... ") + FormatFloat(QStringLiteral("0"), share) + QStringLiteral("%");
}

// ---------------------------------------------------------------------------

TDownloadThread::TDownloadThread(TDownloadCDNRules &rules, QObject *parent) : QThread(parent), m_rules(rules) {}

void TDownloadThread::run()
{
    m_result = m_rules.download([this](qint64 total) { emit announced(total); },
                                [this](qint64 received, qint64 total) { emit progress(received, total); });
}

// ---------------------------------------------------------------------------

TProgramUpdate::TProgramUpdate(const TSistema &sistema, const ProgramUpdateSettings &settings,
                               InstallerProcesses *processes)
    : m_sistema(sistema),
      m_settings(settings),
      m_systemProcesses(sistema),
      m_processes(processes ? processes : &m_systemProcesses)
{
}

bool TProgramUpdate::ofereceAtualizacao(TVersaoPAF &engine, const QString &versao, const QString &mensagem)
{
    return AtualizaExecutavel(versao, mensagem, engine.GetIPBanco(), true, engine.GetVersaoAtual());
}

void TProgramUpdate::deleteOldInstallers() const
{
    for (const QString &folder : {m_settings.programFolder, m_settings.dataFolder}) {
        if (folder.isEmpty())
            continue;
        m_sistema.DeletaArquivos(folder, QStringLiteral("vezidazozo_windows_v*.exe"));
        m_sistema.DeletaArquivos(folder, QStringLiteral("vezidazozo_*.vrs"));
    }
}

bool TProgramUpdate::startInstaller(const QString &file)
{
    if (!m_processes->start(file, QStringLiteral("/SILENT")))
        return false;
    m_processes->endProgram(m_settings.systemName + QStringLiteral(".exe"));
    return true;
}

bool TProgramUpdate::AtualizaExecutavel(const QString &VersaoNova, const QString &Mensagem,
                                        const QString &fileServerHost, bool AtualizadoBanco,
                                        const QString &versaoAtual)
{
    deleteOldInstallers();
    bool go = false;
    if (AtualizadoBanco) {
        // An offer that asks a question may be declined; a notice is only acknowledged.
        if (Mensagem.trimmed().endsWith(QLatin1Char('?'))) {
            go = Messages::confirm(Mensagem);
        } else {
            Messages::information(Mensagem);
            go = true;
        }
    } else {
        go = m_history ? m_history(VersaoNova) : runHistoricoVersaoUpdate(VersaoNova);
    }
    if (!go)
        return false;

    const QString nome = nomeInstalador(m_settings.systemName, VersaoNova);
    if (AtualizaViaTCP_IP(nome, fileServerHost))
        return true;
    const bool ok = m_dialog ? m_dialog(VersaoNova, m_settings.systemName, versaoAtual)
                             : runDownloadDialog(m_settings, VersaoNova, m_settings.systemName, versaoAtual);
    if (ok && startInstaller(m_settings.dataFolder + nome))
        return true;
    Messages::error(QStringLiteral("Não Foi Possível Realizar o Download da Versão, Tente Novamente!"));
    return false;
}

bool TProgramUpdate::AtualizaViaTCP_IP(const QString &Atu, const QString &fileServerHost)
{
    deleteOldInstallers();
    if (fileServerHost.trimmed().isEmpty())
        return false;
    QTcpSocket socket;
    socket.connectToHost(fileServerHost.trimmed(), m_settings.fileServerPort);
    if (!socket.waitForConnected(qMin(m_settings.timeoutMs, 5000)))
        return false;
    socket.write("get " + Atu.toLatin1() + "\r\n");
    if (!socket.waitForBytesWritten(m_settings.timeoutMs))
        return false;

    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > 64 || !socket.waitForReadyRead(m_settings.timeoutMs))
            return false;
    }
    QByteArray line = socket.readLine(66);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    bool ok = false;
    const qint64 length = line.trimmed().toLongLong(&ok);
    if (!ok || length <= 0 || length > m_settings.maxInstallerBytes) {
        socket.disconnectFromHost();
        return false;
    }

    const QString target = m_settings.dataFolder + Atu;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    qint64 remaining = length;
    while (remaining > 0) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(m_settings.timeoutMs)) {
            file.cancelWriting();
            file.commit();
            return false;
        }
        const QByteArray chunk = socket.read(qMin<qint64>(remaining, 65536));
        if (file.write(chunk) != chunk.size()) {
            file.cancelWriting();
            file.commit();
            return false;
        }
        hash.addData(chunk);
        remaining -= chunk.size();
    }
    socket.disconnectFromHost();

    // The file server is not authenticated: a digest the update server publishes decides.
    if (!m_settings.updateBaseUrl.isEmpty()) {
        HttpsDownload http(m_settings.caCertificates, m_settings.maxInstallerBytes, m_settings.timeoutMs);
        const QString published = http.publishedDigest(m_settings.updateBaseUrl + QStringLiteral("updatesistema/") + Atu);
        if (!published.isEmpty() && published != QString::fromLatin1(hash.result().toHex())) {
            file.cancelWriting();
            file.commit();
            return false;
        }
    }
    if (!file.commit())
        return false;
    return startInstaller(target);
}

// ---------------------------------------------------------------------------

QString TProgramUpdate::MD5Exe()
{
    if (mMD5Sistema.isEmpty())
        mMD5Sistema = fileMd5(m_settings.executablePath);
    return mMD5Sistema;
}

void TProgramUpdate::UpdatingMD5(FbTransaction &tr, const QString &versaoMascarada)
{
    FbStatement st(tr, QStringLiteral(
        "Update ARQUIVOAUXILIAR set AAX_MD5 = :AAX_MD5, AAX_VER = :AAX_VER, AAX_NLD = :AAX_NLD "));
    st.setParam(QStringLiteral("AAX_MD5"), MD5Exe());
    st.setParam(QStringLiteral("AAX_VER"), versaoMascarada);
    st.setParam(QStringLiteral("AAX_NLD"), m_settings.laudo);
    st.execute();
}

void TProgramUpdate::UpdatingArquivoAuxiliar(const QString &versaoMascarada)
{
    QFile in(m_settings.auxiliaryFile);
    if (!in.exists() || !in.open(QIODevice::ReadOnly))
        return;
    QStringList lines = QString::fromLatin1(in.readAll()).split(QStringLiteral("\r\n"));
    in.close();
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The record's layout has at least 15 lines; a shorter file is not ours to reshape.
    if (lines.size() < 15)
        return;
    const QString key = chaveEmbaralhamento();
    lines[0] = EmbaralhaTexto(m_settings.laudo, key, 0, 1);
    lines[13] = EmbaralhaTexto(MD5Exe(), key, 0, 1);
    lines[14] = EmbaralhaTexto(versaoMascarada, key, 0, 1);
    QSaveFile out(m_settings.auxiliaryFile);
    if (!out.open(QIODevice::WriteOnly))
        throw PdvError(out.errorString());
    out.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    if (!out.commit())
        throw PdvError(out.errorString());
}

void TProgramUpdate::AtualizaMD5(TVersao &engine)
{
    const QString versao = engine.GetVersaoAtualMascarada();
    {
        FbTransaction tr(engine.GetConexao());
        UpdatingMD5(tr, versao);
        tr.commit();
    }
    // The file mirrors the row: written once the row is committed.
    UpdatingArquivoAuxiliar(versao);
}
