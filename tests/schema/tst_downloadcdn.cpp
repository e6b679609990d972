// Program update: the file server, the HTTPS download dialog, the checks before an
// installer runs, and the executable's digest in the PAF records.
#include <schema/downloadcdn.h>
#include <schema/downloadcdn_form.h>
#include <schema/versaosistema.h>

#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <core/sistema.h>

#include "../support/messagerecorder.h"
#include "../support/stubserver.h"
#include "../support/tempdatabase.h"
#include "../support/templatedatabase.h"
#include "../support/testsupport.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace {

const QString kFalha = QStringLiteral("Não Foi Possível Realizar o Download da Versão, Tente Novamente!");
const QString kInstalador = QStringLiteral("vezidazozo_windows_v25.013.40.exe");

class FakeProcesses : public InstallerProcesses {
public:
    QStringList started;
    QStringList ended;
    bool startWorks = true;
    bool start(const QString &program, const QString &parameters) override
    {
        started << program + QLatin1Char(' ') + parameters;
        return startWorks;
    }
    void endProgram(const QString &executableName) override { ended << executableName; }
};

QByteArray installerBytes()
{
    QByteArray data;
    for (int i = 0; i < 200000; ++i)
        data.append(char('A' + i % 26));
    return data;
}

QByteArray md5Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file server that answers "get <name>" with the given reply, or nothing listening.
std::unique_ptr<StubServer> fileServer(const QByteArray &reply)
{
    auto server = std::make_unique<StubServer>(StubServer::Mode::TcpLines);
    server->setLineHandler([reply](const QByteArray &) { return reply; });
    server->setMaxRequests(1);
    server->setMaxLifetime(20000);
    return server;
}

} // namespace

class TstDownloadCDN : public QObject {
    Q_OBJECT

private slots:
    void init();
    void nomes_data();
    void nomes();
    void textosDeProgresso();
    void viaServidorDeArquivos_data();
    void viaServidorDeArquivos();
    void viaHttps_data();
    void viaHttps();
    void respostasQueNaoBaixam_data();
    void respostasQueNaoBaixam();
    void atualizaMD5();
    void atualizaMD5AoFimDaAtualizacao();

private:
    ProgramUpdateSettings settings(const QString &baseUrl = QString(), const QString &ca = QString()) const;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstDownloadCDN::init()
{
    m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/download-XXXXXX"));
    for (const char *f : {"data", "comum", "prog", "user"})
        QDir().mkpath(m_dir->filePath(QString::fromLatin1(f)));
    QFile exe(m_dir->filePath(QStringLiteral("prog/vezidazozo.exe")));
    QVERIFY(exe.open(QIODevice::WriteOnly));
    exe.write("programa da loja");
}

ProgramUpdateSettings TstDownloadCDN::settings(const QString &baseUrl, const QString &ca) const
{
    ProgramUpdateSettings s;
    s.updateBaseUrl = baseUrl;
    s.caCertificates = ca;
    s.dataFolder = m_dir->filePath(QStringLiteral("data/"));
    s.commonDataFolder = m_dir->filePath(QStringLiteral("comum/"));
    s.programFolder = m_dir->filePath(QStringLiteral("prog/"));
    s.systemName = QStringLiteral("vezidazozo");
    s.executablePath = m_dir->filePath(QStringLiteral("prog/vezidazozo.exe"));
    s.auxiliaryFile = m_dir->filePath(QStringLiteral("user/ArquivoAuxiliar.aax"));
    s.laudo = QStringLiteral("ABC1234567");
    s.timeoutMs = 3000;
    return s;
}

void TstDownloadCDN::nomes_data()
{
    QTest::addColumn<QString>("paramer");
    QTest::addColumn<QString>("paramer2");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<int>("logo");
    QTest::newRow("versão do sistema") << "2501335" << "vezidazozo" << "vezidazozo_windows_v25.013.35.exe" << "data/"
                                       << "vezidazozo - Versão 25.013.35" << "Versão anterior 25.013.01" << 2;
    QTest::newRow("outro sistema") << "2501335" << "vidurid" << "vidurid_windows_v25.013.35.exe" << "data/"
                                   << "vidurid - Versão 25.013.35" << "Versão anterior 25.013.01" << 1;
    QTest::newRow("componente fiscal") << "NFCE_v6.00_10.exe" << "" << "NFCE_v6.00_10.exe" << "comum/"
                                       << "NFCE_v6.00_10.exe" << "" << -1;
}

void TstDownloadCDN::nomes()
{
    QFETCH(QString, paramer);
    QFETCH(QString, paramer2);
    QFETCH(QString, arquivo);
    QFETCH(QString, pasta);
    QFETCH(QString, nome);
    QFETCH(QString, versao);
    QFETCH(int, logo);
    TDownloadCDNRules rules(settings(QStringLiteral("https://127.0.0.1/")), paramer, paramer2,
                            paramer2.isEmpty() ? QString() : QStringLiteral("2501301"));
    QCOMPARE(rules.mSistema(), arquivo);
    QCOMPARE(rules.mPath(), m_dir->filePath(pasta));
    QCOMPARE(rules.url(), QStringLiteral("https://127.0.0.1/updatesistema/") + arquivo);
    QCOMPARE(rules.LblNome(), nome);
    QCOMPARE(rules.LblVersao(), versao);
    QCOMPARE(rules.logo(), logo);
    QCOMPARE(nomeInstalador(QStringLiteral("vezidazozo"), QStringLiteral("2501335")),
             QStringLiteral("vezidazozo_windows_v25.013.35.exe"));
}

void TstDownloadCDN::textosDeProgresso()
{
    QCOMPARE(TDownloadCDNRules::status(1572864), QStringLiteral("Baixando ... 1,500 MBs"));
    QCOMPARE(TDownloadCDNRules::contador(50, 200), QStringLiteral("Download em ... 25%"));
}

void TstDownloadCDN::viaServidorDeArquivos_data()
{
    QTest::addColumn<bool>("publicaMd5");
    QTest::addColumn<bool>("md5Certo");
    QTest::addColumn<bool>("instala");
    QTest::newRow("sem md5 publicado") << false << false << true;
    QTest::newRow("md5 publicado confere") << true << true << true;
    QTest::newRow("md5 publicado não confere") << true << false << false;
}

// The file server's copy is saved in the data folder and started silently; a digest
// the update server publishes must match it.
void TstDownloadCDN::viaServidorDeArquivos()
{
    QFETCH(bool, publicaMd5);
    QFETCH(bool, md5Certo);
    QFETCH(bool, instala);
    const QByteArray data = installerBytes();
    auto files = fileServer(QByteArray::number(data.size()) + "\r\n" + data);
    QVERIFY(files->start());
    StubServer https(StubServer::Mode::Https);
    https.setMaxLifetime(20000);
    https.route("GET", "/updatesistema/" + kInstalador.toLatin1() + ".md5", [&](const StubServer::Request &) {
        if (!publicaMd5)
            return StubServer::Response::text("not found", 404);
        return StubServer::Response::text(md5Certo ? md5Hex(data) + "  " + kInstalador.toLatin1() : md5Hex("outro"));
    });
    https.route("GET", "/updatesistema/" + kInstalador.toLatin1(), [&](const StubServer::Request &) {
        return StubServer::Response::text("indisponível", 503);
    });
    QVERIFY(https.start());

    ProgramUpdateSettings s = settings(QString::fromLatin1(https.url("/")), https.certificatePath());
    s.fileServerPort = files->port();
    MessageRecorder rec;
    FakeProcesses processes;
    TProgramUpdate update(*TSistema::GetInstance(), s, &processes);
    int dialogs = 0;
    update.setDownloadDialog([&](const QString &, const QString &, const QString &) {
        ++dialogs;
        return false;
    });
    const bool ok = update.AtualizaExecutavel(QStringLiteral("2501340"),
                                              QStringLiteral("O sistema será atualizado para versão 25.013.40"),
                                              QStringLiteral("127.0.0.1"), true);
    QCOMPARE(ok, instala);
    QCOMPARE(files->requests().value(0).body, "get " + kInstalador.toLatin1());
    QCOMPARE(rec.texts(MessageKind::Information), QStringList{"O sistema será atualizado para versão 25.013.40"});
    const QString target = s.dataFolder + kInstalador;
    if (instala) {
        QCOMPARE(readFile(target), data);
        QCOMPARE(processes.started, QStringList{target + QStringLiteral(" /SILENT")});
        QCOMPARE(processes.ended, QStringList{QStringLiteral("vezidazozo.exe")});
        QCOMPARE(dialogs, 0);
    } else {
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(processes.started.isEmpty());
        QCOMPARE(dialogs, 1);
        QCOMPARE(rec.texts(MessageKind::Error), QStringList{kFalha});
    }
}

void TstDownloadCDN::viaHttps_data()
{
    QTest::addColumn<QByteArray>("resposta");  // the file server's answer
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("curto");
    QTest::addColumn<QByteArray>("md5");
    QTest::addColumn<bool>("instala");
    QTest::addColumn<QString>("erro");  // start of the log's first line
    QTest::newRow("servidor de arquivos responde 0") << QByteArray("0\r\n") << 200 << false << QByteArray() << true << "";
    QTest::newRow("servidor de arquivos envia arquivo curto")
        << QByteArray("300000\r\nABC") << 200 << false << QByteArray() << true << "";
    QTest::newRow("md5 publicado confere") << QByteArray("0\r\n") << 200 << false << QByteArray("certo") << true << "";
    QTest::newRow("md5 publicado não confere")
        << QByteArray("0\r\n") << 200 << false << QByteArray("errado") << false << "Erro   : O MD5";
    QTest::newRow("servidor de atualização sem o arquivo")
        << QByteArray("0\r\n") << 404 << false << QByteArray() << false << "Erro   : The requested URL returned error: 404";
    QTest::newRow("arquivo recebido pela metade")
        << QByteArray("0\r\n") << 200 << true << QByteArray() << false << "Erro   : transfer closed with 100000 bytes";
}

// The file server cannot give the file: the download dialog fetches it over HTTPS.
void TstDownloadCDN::viaHttps()
{
    QFETCH(QByteArray, resposta);
    QFETCH(int, status);
    QFETCH(bool, curto);
    QFETCH(QByteArray, md5);
    QFETCH(bool, instala);
    QFETCH(QString, erro);
    const QByteArray data = installerBytes();
    auto files = fileServer(resposta);
    QVERIFY(files->start());
    StubServer https(StubServer::Mode::Https);
    https.setMaxLifetime(20000);
    if (curto)
        https.setMaxRequests(1);
    const QByteArray path = "/updatesistema/" + kInstalador.toLatin1();
    https.route("GET", path, [&](const StubServer::Request &) {
        if (status != 200)
            return StubServer::Response::text("not found", status);
        StubServer::Response r;
        r.body = curto ? data.left(data.size() / 2) : data;
        if (curto)
            r.headers << qMakePair(QByteArray("Content-Length"), QByteArray::number(data.size()));
        return r;
    });
    https.route("GET", path + ".md5", [&](const StubServer::Request &) {
        if (md5.isEmpty())
            return StubServer::Response::text("not found", 404);
        return StubServer::Response::text(md5 == "certo" ? md5Hex(data) : md5Hex("outro"));
    });
    QVERIFY(https.start());

    ProgramUpdateSettings s = settings(QString::fromLatin1(https.url("/")), https.certificatePath());
    s.fileServerPort = files->port();
    MessageRecorder rec;
    QString lblNome;
    rec.queueForm([&](QDialog *form) {
        lblNome = form->findChild<QLabel *>(QStringLiteral("LblNome"))->text();
        return form->exec();
    });
    FakeProcesses processes;
    TProgramUpdate update(*TSistema::GetInstance(), s, &processes);
    const bool ok = update.AtualizaExecutavel(QStringLiteral("2501340"),
                                              QStringLiteral("O sistema será atualizado para versão 25.013.40"),
                                              QStringLiteral("127.0.0.1"), true, QStringLiteral("2501335"));
    QCOMPARE(ok, instala);
    QCOMPARE(lblNome, QStringLiteral("vezidazozo - Versão 25.013.40"));
    const QString target = s.dataFolder + kInstalador;
    const QString log = s.dataFolder + QStringLiteral("ErroDownload.log");
    if (instala) {
        QCOMPARE(readFile(target), data);
        QCOMPARE(processes.started, QStringList{target + QStringLiteral(" /SILENT")});
        QVERIFY(rec.texts(MessageKind::Error).isEmpty());
        QVERIFY(!QFileInfo::exists(log));
    } else {
        QVERIFY(processes.started.isEmpty());
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(rec.texts(MessageKind::Error), QStringList{kFalha});
        const QStringList lines = QString::fromLatin1(readFile(log)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines.at(0).startsWith(erro), qPrintable(lines.at(0)));
        QCOMPARE(lines.at(1), QStringLiteral("Caminho: ") + target);
        QCOMPARE(lines.at(2), QStringLiteral("url    : ") + QString::fromLatin1(https.url(path)));
    }
}

void TstDownloadCDN::respostasQueNaoBaixam_data()
{
    QTest::addColumn<bool>("atualizadoBanco");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QString>("confirmacao");
    QTest::newRow("oferta recusada")
        << true << "Existe uma versão atualizada do sistema disponível para download!\rDeseja atualizar agora?"
        << "https://127.0.0.1:1/" << "Existe uma versão atualizada do sistema disponível para download!\rDeseja atualizar agora?";
    QTest::newRow("histórico cancelado") << false << "" << "https://127.0.0.1:1/" << "";
    QTest::newRow("endereço sem https") << true << "O sistema será atualizado para versão 25.013.40"
                                        << "http://127.0.0.1:1/" << "";
}

// Declining fetches nothing; an update server without HTTPS is never asked.
void TstDownloadCDN::respostasQueNaoBaixam()
{
    QFETCH(bool, atualizadoBanco);
    QFETCH(QString, mensagem);
    QFETCH(QString, baseUrl);
    QFETCH(QString, confirmacao);
    MessageRecorder rec;
    rec.setDefaultReply(MessageReply::No);
    rec.queueForm([](QDialog *form) { return form->exec(); });
    FakeProcesses processes;
    ProgramUpdateSettings s = settings(baseUrl);
    TProgramUpdate update(*TSistema::GetInstance(), s, &processes);
    QStringList historicos;
    update.setHistoryQuestion([&](const QString &versao) {
        historicos << versao;
        return false;
    });
    QVERIFY(!update.AtualizaExecutavel(QStringLiteral("2501340"), mensagem, QString(), atualizadoBanco));
    QVERIFY(processes.started.isEmpty());
    QCOMPARE(rec.texts(MessageKind::Confirmation), confirmacao.isEmpty() ? QStringList() : QStringList{confirmacao});
    QCOMPARE(historicos, atualizadoBanco ? QStringList() : QStringList{QStringLiteral("2501340")});
    const bool fetched = QFileInfo::exists(s.dataFolder + QStringLiteral("ErroDownload.log"));
    QCOMPARE(fetched, baseUrl.startsWith(QLatin1String("http:")));
    if (fetched)
        QCOMPARE(rec.texts(MessageKind::Error), QStringList{kFalha});
}

// Digest, version and report number in the auxiliary record and lines 1, 14 and 15 of
// the auxiliary file; the other lines stay.
void TstDownloadCDN::atualizaMD5()
{
    const QString path = m_dir->filePath(QStringLiteral("aux.fdb"));
    QString error;
    QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
    {
        FbDatabase db;
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        db.attach(p);
        try {
            db.executeImmediate(QStringLiteral("CREATE TABLE ARQUIVOAUXILIAR (AAX_NLD VARCHAR(48) NOT NULL PRIMARY KEY, "
                                               "AAX_MD5 VARCHAR(32), AAX_VER VARCHAR(10))"));
        } catch (const FbError &) {
            // The table is there already.
        }
        db.executeImmediate(QStringLiteral("delete from ARQUIVOAUXILIAR"));
        db.executeImmediate(QStringLiteral("insert into ARQUIVOAUXILIAR (AAX_NLD) values ('VELHO')"));
    }
    QStringList lines;
    for (int i = 1; i <= 16; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    {
        QFile f(m_dir->filePath(QStringLiteral("user/ArquivoAuxiliar.aax")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }

    TProgramUpdate update(*TSistema::GetInstance(), settings());
    const QString exeMd5 = QString::fromLatin1(md5Hex("programa da loja"));
    QCOMPARE(update.MD5Exe(), exeMd5);
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.SetUrlConexao(path);
    update.AtualizaMD5(engine);
    engine.FreeConexao();

    FbDatabase db;
    FbConnectParams p;
    p.database = path;
    p.password = QStringLiteral("masterkey");
    db.attach(p);
    FbTransaction tr(db);
    FbStatement st(tr, QStringLiteral("select AAX_MD5, AAX_VER, AAX_NLD from ARQUIVOAUXILIAR"));
    st.execute();
    QVERIFY(st.next());
    QCOMPARE(st.value(0).toString(), exeMd5);
    QCOMPARE(st.value(1).toString(), QString::fromLatin1(kVersaoPrograma));
    QCOMPARE(st.value(2).toString(), QStringLiteral("ABC1234567"));
    st.close();
    tr.commit();

    const QStringList after = QString::fromLatin1(readFile(m_dir->filePath(QStringLiteral("user/ArquivoAuxiliar.aax"))))
                                  .split(QStringLiteral("\r\n"));
    QCOMPARE(after.size(), 17);
    const QString key = chaveEmbaralhamento();
    QCOMPARE(DesembaralhaTexto(after.at(0), key), QStringLiteral("ABC1234567"));
    QCOMPARE(DesembaralhaTexto(after.at(13), key), exeMd5);
    QCOMPARE(DesembaralhaTexto(after.at(14), key), QString::fromLatin1(kVersaoPrograma));
    for (int i : {1, 12, 15})
        QCOMPARE(after.at(i), lines.at(i));
}

// The engine calls the digest update at the end of a run, also when it only records steps.
void TstDownloadCDN::atualizaMD5AoFimDaAtualizacao()
{
    const QString path = m_dir->filePath(QStringLiteral("run.fdb"));
    QString error;
    QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
    {
        FbDatabase db;
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        db.attach(p);
        try {
            db.executeImmediate(QStringLiteral("CREATE TABLE ARQUIVOAUXILIAR (AAX_NLD VARCHAR(48) NOT NULL PRIMARY KEY, "
                                               "AAX_MD5 VARCHAR(32), AAX_VER VARCHAR(10))"));
        } catch (const FbError &) {
            // The table is there already.
        }
        db.executeImmediate(QStringLiteral("delete from ARQUIVOAUXILIAR"));
        db.executeImmediate(QStringLiteral("insert into ARQUIVOAUXILIAR (AAX_NLD) values ('VELHO')"));
        db.executeImmediate(QStringLiteral("delete from VERSAO where VRS_COD = '1000496' and VRS_PAF > '2501330'"));
    }
    TestSupport::VersaoRecorder rec;
    TProgramUpdate update(*TSistema::GetInstance(), settings());
    TVersaoPAF engine(*TSistema::GetInstance(), QString(), update);
    engine.setInteraction(&rec);
    QCOMPARE(engine.Atualiza(path), 3);
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join('|')));
    FbDatabase db;
    FbConnectParams p;
    p.database = path;
    p.password = QStringLiteral("masterkey");
    db.attach(p);
    FbTransaction tr(db);
    FbStatement st(tr, QStringLiteral("select AAX_MD5 from ARQUIVOAUXILIAR"));
    st.execute();
    QVERIFY(st.next());
    QCOMPARE(st.value(0).toString(), QString::fromLatin1(md5Hex("programa da loja")));
    st.close();
    tr.commit();
}

PDV_TEST_MAIN(TstDownloadCDN)
#include "tst_downloadcdn.moc"
