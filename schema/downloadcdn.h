// Program update: fetching the installer of a newer version (the file server on the
// database host, else the maker's update server over HTTPS), starting it silently, and
// recording the executable's digest and version in the PAF control data.
#pragma once

#include <core/result.h>
#include <schema/versaosistema.h>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <atomic>
#include <functional>

class FbTransaction;
class TSistema;
class TVersao;

// Where the update comes from and goes to. fromSystem() takes the folders and names of the
// system it is given and the installation settings PDV_UPDATE_BASE_URL (the update server's HTTPS
// base address, ending in "/"), PDV_FILE_SERVER_PORT (the database host's file server,
// 34115 by default) and PDV_UPDATE_CA_FILE (certificates to trust instead of the system's).
struct ProgramUpdateSettings {
    QString updateBaseUrl;
    quint16 fileServerPort = 34115;
    QString caCertificates;
    QString dataFolder;        // installers of the program
    QString commonDataFolder;  // installers of the fiscal components
    QString programFolder;
    QString systemName;        // lower case
    QString executablePath;    // whose digest goes to the PAF records
    QString auxiliaryFile;     // ArquivoAuxiliar.aax
    QString laudo;             // the program's PAF-ECF certification report number
    qint64 maxInstallerBytes = qint64(1) << 30;
    int timeoutMs = 30000;

    static ProgramUpdateSettings fromSystem(const TSistema &sistema);
};

// Starting the installer and ending this program. The installers are Windows programs:
// the default goes through TSistema (platform/processes.h); tests put a fake in its place.
class InstallerProcesses {
public:
    virtual ~InstallerProcesses() = default;
    virtual bool start(const QString &program, const QString &parameters) = 0;
    // Ends every running copy of the program, this one included.
    virtual void endProgram(const QString &executableName) = 0;
};

class SystemInstallerProcesses : public InstallerProcesses {
public:
    explicit SystemInstallerProcesses(const TSistema &sistema) : m_sistema(sistema) {}
    bool start(const QString &program, const QString &parameters) override;
    void endProgram(const QString &executableName) override;

private:
    const TSistema &m_sistema;
};

// Installer file name of a version: system name + "_windows_v" + "25.013.35" + ".exe".
QString nomeInstalador(const QString &sistemaMinusculo, const QString &versao);

// The lengths of a transfer that arrived whole.
struct DownloadSize {
    qint64 announced = 0;  // the length the server announced
    qint64 received = 0;
};
// The outcome of one HTTPS transfer: its lengths, or the transfer's error text.
using DownloadResult = Result<DownloadSize>;

// One HTTPS GET into a file, with the server's certificate checked (https only, also on
// redirects). The body goes to a temporary file beside the target, renamed over it only
// when the announced length arrived whole (never more than announced, never more than
// maxBytes) and, when the server publishes a digest (the same address + ".md5"), the
// file's MD5 matches it. Blocking: run it on a worker thread.
class HttpsDownload {
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;
    using Announced = std::function<void(qint64 total)>;

    HttpsDownload(const QString &caCertificates, qint64 maxBytes, int timeoutMs);
    DownloadResult fetch(const QString &url, const QString &target, const Announced &announced,
                         const Progress &progress);
    // The digest published beside a file: 32 hex digits in lower case, empty when none.
    QString publishedDigest(const QString &url);
    void cancel() { m_cancel = true; }

private:
    QString m_ca;
    qint64 m_maxBytes;
    int m_timeoutMs;
    std::atomic_bool m_cancel{false};
};

// The rules of the download dialog TFrmDownloadCDN, without widgets: what is fetched,
// from where, into which folder, and the error log of a failed transfer.
class TDownloadCDNRules {
public:
    // Paramer: the version (seven digits) or a component installer's file name ("NF…",
    // "CT…"); Paramer2: the system name in lower case (empty for components); Paramer3:
    // the version in use.
    TDownloadCDNRules(const ProgramUpdateSettings &settings, const QString &Paramer, const QString &Paramer2,
                      const QString &Paramer3);

    QString LblNome() const;
    QString LblVersao() const;
    // 0 "dideduvu", 1 "vidurid", 2 "vezidazozo"; -1 none.
    int logo() const;

    QString mSistema() const { return m_sistema; }
    QString mPath() const { return m_path; }
    QString url() const;

    // Runs the transfer (on the worker thread); writes "ErroDownload.log" on failure.
    DownloadResult download(const HttpsDownload::Announced &announced, const HttpsDownload::Progress &progress);
    void cancel() { m_http.cancel(); }

    // "Baixando ... 1,500 MBs" and "Download em ... 50%".
    static QString status(qint64 received);
    static QString contador(qint64 received, qint64 total);

private:
    void writeErrorLog(const QString &error) const;

    ProgramUpdateSettings m_settings;
    QString m_paramer, m_paramer2, m_paramer3;
    QString m_sistema, m_path;
    HttpsDownload m_http;
};

// TDownloadThread: the worker of the download dialog. Reads only what the rules fixed
// before it started; progress leaves it through queued signals.
class TDownloadThread : public QThread {
    Q_OBJECT
public:
    explicit TDownloadThread(TDownloadCDNRules &rules, QObject *parent = nullptr);
    DownloadResult result() const { return m_result; }

signals:
    void announced(qint64 total);
    void progress(qint64 received, qint64 total);

protected:
    void run() override;

private:
    TDownloadCDNRules &m_rules;
    DownloadResult m_result = Failure(QString());
};

// The program update of the version engine (AtualizaExecutavel, AtualizaMD5). Runs on
// the user-interface thread but for AtualizaMD5, which runs at the end of the upgrade on
// the engine's worker. Never starts a file it could not check: the length must be the
// announced one and a digest published by the update server must match.
class TProgramUpdate : public TVersaoPAF::TAtualizacao {
public:
    using DownloadDialog =
        std::function<bool(const QString &versao, const QString &sistema, const QString &versaoUso)>;
    using HistoryQuestion = std::function<bool(const QString &versao)>;

    // sistema: the installers' clean-up and, with no processes given, the installer's start.
    TProgramUpdate(const TSistema &sistema, const ProgramUpdateSettings &settings,
                   InstallerProcesses *processes = nullptr);

    // The engine's side: the file server is the database host the engine's version row names.
    bool ofereceAtualizacao(TVersaoPAF &engine, const QString &versao, const QString &mensagem) override;
    void atualizaDigesto(TVersaoPAF &engine) override { AtualizaMD5(engine); }

    // Asks, fetches and starts the installer of VersaoNova and ends the program; false
    // when it returns. fileServerHost empty: no file server to ask.
    bool AtualizaExecutavel(const QString &VersaoNova, const QString &Mensagem, const QString &fileServerHost,
                            bool AtualizadoBanco, const QString &versaoAtual = QString());
    // The file server of the database host ("get <name>"); starts the installer on success.
    bool AtualizaViaTCP_IP(const QString &Atu, const QString &fileServerHost);

    // Digest, version and report number into ARQUIVOAUXILIAR (one transaction on the
    // engine's connection), then lines 1, 14 and 15 of the auxiliary file.
    void AtualizaMD5(TVersao &engine);
    // MD5 of the executable, 32 lower-case hex digits, computed once.
    QString MD5Exe();
    void UpdatingMD5(FbTransaction &tr, const QString &versaoMascarada);
    void UpdatingArquivoAuxiliar(const QString &versaoMascarada);

    // Seams: the download dialog (default: TFrmDownloadCDN, modal) and the history
    // screen in update mode (default: TFrmHistoricoVersao).
    void setDownloadDialog(DownloadDialog dialog) { m_dialog = std::move(dialog); }
    void setHistoryQuestion(HistoryQuestion question) { m_history = std::move(question); }

    const ProgramUpdateSettings &settings() const { return m_settings; }

private:
    void deleteOldInstallers() const;
    bool startInstaller(const QString &file);

    const TSistema &m_sistema;
    ProgramUpdateSettings m_settings;
    SystemInstallerProcesses m_systemProcesses;
    InstallerProcesses *m_processes;
    DownloadDialog m_dialog;
    HistoryQuestion m_history;
    QString mMD5Sistema;
};

// Opens the download dialog modally through the message service; true when the file
// arrived whole (downloadcdn_form.cpp).
bool runDownloadDialog(const ProgramUpdateSettings &settings, const QString &Paramer, const QString &Paramer2,
                       const QString &Paramer3);
