// The cloud storage over REST: both populators against the real services' emulators on loopback
// (Azurite for Azure blobs and tables, s3rver for S3), which check every request's signature; the
// program's storage entry reaching Azurite by its settings; refusals, broken answers and an
// unverified peer from the stub server.
#include <cloud/azure.h>
#include <platform/nuvem/cloudpopulator.h>

#include <tests/support/storagepeer.h>
#include <tests/support/stubserver.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>

namespace {

class RestLinhas : public CloudLogSink {
public:
    void LogHook(const QString &m, TCloudLoggerType t) override
    {
        QMutexLocker l(&mutex);
        if (t == TCloudLoggerType::cltError)
            erros << m;
    }
    QStringList erro()
    {
        QMutexLocker l(&mutex);
        return erros;
    }
    void limpa()
    {
        QMutexLocker l(&mutex);
        erros.clear();
    }
    QMutex mutex;
    QStringList erros;
};

bool restEscreve(const QString &arquivo, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(arquivo).path());
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

QByteArray restLe(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool restSemJobs()
{
    for (int i = 0; i < 2000 && TCloudTransferManager::instance().JobCount() > 0; ++i)
        QThread::msleep(10);
    return TCloudTransferManager::instance().JobCount() == 0;
}

} // namespace

class TstCloudRest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StoragePeer> m_azurite, m_s3;
    QString m_semAzurite, m_semS3;
    RestLinhas m_linhas;

    StoragePeer *peer(bool azure) { return azure ? m_azurite.get() : m_s3.get(); }
    std::unique_ptr<TCloudPopulator> populador(bool azure, const QString &chave = QString(),
                                               const QString &conta = QString())
    {
        StoragePeer *p = peer(azure);
        TCloudConnection c(QStringLiteral("REAL"),
                           azure ? CloudConnectionType::cctAzure : CloudConnectionType::cctAmazon,
                           conta.isEmpty() ? p->account() : conta, chave.isEmpty() ? p->key() : chave, p->url());
        if (azure)
            c.EnderecoTabela = p->tableUrl();
        auto pop = CreatePopulator(&c);
        pop->SetLogger(std::make_shared<TCloudLogger>(m_linhas));
        return pop;
    }
    QString local(const QString &nome) const { return m_dir->filePath(QStringLiteral("local/") + nome); }
    void exige(bool azure)
    {
        const QString &motivo = azure ? m_semAzurite : m_semS3;
        // On the build server a missing peer is a broken set-up, never a green run.
        if (!motivo.isEmpty() && qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(motivo));
        if (!motivo.isEmpty())
            QSKIP(qPrintable(motivo));
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/nuvem-rest-XXXXXX"));
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        qputenv("PDV_PROGRAM_ROOT", m_dir->filePath(QStringLiteral("programa")).toUtf8());
        m_azurite =
            std::make_unique<StoragePeer>(StoragePeer::Kind::Azurite, m_dir->filePath(QStringLiteral("azurite")));
        if (!m_azurite->start(&m_semAzurite) && m_semAzurite.isEmpty())
            m_semAzurite = QStringLiteral("Azurite did not start");
        m_s3 = std::make_unique<StoragePeer>(StoragePeer::Kind::S3rver, m_dir->filePath(QStringLiteral("s3rver")));
        if (!m_s3->start(&m_semS3) && m_semS3.isEmpty())
            m_semS3 = QStringLiteral("s3rver did not start");
    }
    void cleanupTestCase()
    {
        m_azurite.reset();
        m_s3.reset();
    }
    void init() { m_linhas.limpa(); }

    void populadorReal_data()
    {
        QTest::addColumn<bool>("azure");
        QTest::newRow("Azurite") << true;
        QTest::newRow("s3rver") << false;
    }
    void populadorReal()
    {
        QFETCH(bool, azure);
        exige(azure);
        auto p = populador(azure);
        const QString container = azure ? QStringLiteral("docs") : QStringLiteral("docs-s3");
        QVERIFY(p->CreateContainer(container, 0));
        QVERIFY(restEscreve(local(QStringLiteral("nfe/a.zip")), "zip a"));
        QVERIFY(restEscreve(local(QStringLiteral("nfe/2024/b.zip")), QByteArray(70000, 'b')));
        QVERIFY(restEscreve(local(QStringLiteral("nfe/nota fiscal.pdf")), "%PDF"));
        QMap<QString, TCloudFile> arquivos;
        p->SetPath(container, QString(), arquivos);
        // Azure sends a folder's files in turn, S3 in jobs: both answer true when every file went.
        QVERIFY(p->UploadFile(
            NewLocalFile(QStringLiteral("nfe"), local(QStringLiteral("nfe")), LocalFileType::Directory), QString()));
        QVERIFY(restSemJobs());
        QCOMPARE(m_linhas.erro(), QStringList{});

        p->SetPath(container, QStringLiteral("nfe/"), arquivos);
        const QString pdf = azure ? QStringLiteral("nota fiscal.pdf") : QStringLiteral("nota_fiscal.pdf");
        QCOMPARE(arquivos.keys(), (QStringList{QStringLiteral("2024"), QStringLiteral("a.zip"), pdf}));
        QCOMPARE(arquivos.value(QStringLiteral("2024")).FileType, CloudFileType::Folder);
        QCOMPARE(arquivos.value(QStringLiteral("a.zip")).FileType, CloudFileType::Blob);
        if (azure) {
            // The service's Last-Modified, 180 minutes back, with its weekday.
            const QDateTime quando = arquivos.value(QStringLiteral("a.zip")).DateTime;
            const QDateTime esperado = QDateTime::currentDateTimeUtc().addSecs(-180 * 60);
            QVERIFY2(qAbs(QDateTime(esperado.date(), esperado.time()).secsTo(quando)) < 300,
                     qPrintable(quando.toString()));
            QVERIFY(!arquivos.value(QStringLiteral("a.zip")).DiaSemana.isEmpty());
        }

        // The folder comes down with its tree and contents.
        const QString destino = m_dir->filePath(azure ? QStringLiteral("baixado-az/") : QStringLiteral("baixado-s3/"));
        p->SetPath(container, QString(), arquivos);
        p->DownloadFile(arquivos.value(QStringLiteral("nfe")), destino);
        QVERIFY(restSemJobs());
        QCOMPARE(restLe(destino + QStringLiteral("nfe/2024/b.zip")), QByteArray(70000, 'b'));
        QCOMPARE(restLe(destino + QStringLiteral("nfe/a.zip")), QByteArray("zip a"));

        // A folder deleted takes its blobs only.
        p->SetPath(container, QStringLiteral("nfe"), arquivos);
        QVERIFY(p->DeleteFile(arquivos.value(QStringLiteral("2024"))));
        p->ListCloudFiles(container, QString(), true, arquivos);
        QCOMPARE(arquivos.keys(),
                 (QStringList{container + QStringLiteral("/nfe/a.zip"), container + QStringLiteral("/nfe/") + pdf}));
        QCOMPARE(m_linhas.erro(), QStringList{});

        // Another key: Azurite refuses the signature; s3rver checks the key's id alone (its own
        // signatures are checked against the published examples elsewhere).
        auto errada = azure ? populador(true, QString::fromLatin1(QByteArray(32, 'x').toBase64()))
                            : populador(false, QString(), QStringLiteral("OUTRA"));
        errada->SetPath(container, QString(), arquivos);
        QVERIFY(arquivos.isEmpty());
        QCOMPARE(m_linhas.erro().size(), 1);
        QVERIFY2(
            m_linhas.erro().first().contains(azure ? QStringLiteral("authenticate") : QStringLiteral("Access Key Id")),
            qPrintable(m_linhas.erro().first()));
    }

    void tabelasNoAzurite()
    {
        exige(true);
        auto p = populador(true);
        const auto linha = [](const char *particao, const char *chave, const char *contato) {
            return TCloudEntity{{QStringLiteral("PartitionKey"), QString::fromUtf8(particao)},
                                {QStringLiteral("RowKey"), QString::fromUtf8(chave)},
                                {QStringLiteral("Contato"), QString::fromUtf8(contato)}};
        };
        QVERIFY(p->InsertEntity(QStringLiteral("Contatos"), linha("O'Brien", "1", "a")));
        QVERIFY(p->InsertEntity(QStringLiteral("Contatos"), linha("O", "2", "b")));
        QVERIFY(p->InsertEntity(QStringLiteral("Contatos"), linha("O'Brien' or PartitionKey ne '", "3", "c")));
        QVERIFY(!p->InsertEntity(QStringLiteral("Contatos"), linha("O", "2", "b")));
        QCOMPARE(m_linhas.erro().size(), 1);
        QVERIFY(p->UpdateEntity(QStringLiteral("Contatos"), linha("O'Brien", "1", "novo")));
        QList<TCloudEntity> achadas = p->QueryEntities(QStringLiteral("Contatos"), QStringLiteral("O'Brien"));
        QCOMPARE(achadas.size(), 1);
        QCOMPARE(achadas.first(), linha("O'Brien", "1", "novo"));
        QVERIFY(p->QueryEntitiesXML(QStringLiteral("Contatos"), QStringLiteral("O"))
                    .contains(QStringLiteral("<RowKey>2</RowKey>")));
        QVERIFY(p->DeleteEntity(QStringLiteral("Contatos"), linha("O'Brien", "1", "novo")));
        QVERIFY(p->QueryEntities(QStringLiteral("Contatos"), QStringLiteral("O'Brien")).isEmpty());
        QVERIFY(p->QueryEntitiesXML(QStringLiteral("Nenhuma"), QStringLiteral("O")).isEmpty());
    }

    // The program's own storage entry on either kind, the kind chosen by the installation.
    void entradaDoPrograma_data()
    {
        QTest::addColumn<bool>("azure");
        QTest::newRow("Azurite") << true;
        QTest::newRow("s3rver escolhido pela configuração") << false;
    }
    void entradaDoPrograma()
    {
        QFETCH(bool, azure);
        exige(azure);
        StoragePeer *par = peer(azure);
        qputenv("PDV_AZURE_XMLNFE_ACCOUNT", par->account().toUtf8());
        qputenv("PDV_AZURE_XMLNFE_KEY", par->key().toUtf8());
        qputenv("PDV_AZURE_XMLNFE_BLOB_URL", par->url().toUtf8());
        if (azure)
            qputenv("PDV_AZURE_XMLNFE_TABLE_URL", par->tableUrl().toUtf8());
        else
            qputenv("PDV_CLOUD_STORAGE_TYPE", "S3");
        QVERIFY(restEscreve(local(QStringLiteral("xml/um.zip")), "um"));
        QVERIFY(restEscreve(local(QStringLiteral("xml/dois.zip")), "dois"));
        {
            TAzure azure;
            azure.Container = TAzure::TContainer::ctXMLNfe;
            azure.NomeContainer = QStringLiteral("loja");
            QVERIFY(azure.SendFileAzure(
                QStringList{local(QStringLiteral("xml/um.zip")), local(QStringLiteral("xml/dois.zip"))}));
        }
        TAzure lista;
        lista.Container = TAzure::TContainer::ctXMLNfe;
        lista.NomeContainer = QStringLiteral("loja");
        QStringList nomes;
        for (const TCloudFile &f : lista.GetListFile(QStringLiteral(".zip")))
            nomes << f.Name;
        nomes.sort();
        QCOMPARE(nomes, (QStringList{QStringLiteral("dois.zip"), QStringLiteral("um.zip")}));
        // Nothing stayed on the emulator's side.
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("dados/azure-emulator"))));
        for (const char *v : {"PDV_AZURE_XMLNFE_ACCOUNT", "PDV_AZURE_XMLNFE_KEY", "PDV_AZURE_XMLNFE_BLOB_URL",
                              "PDV_AZURE_XMLNFE_TABLE_URL", "PDV_CLOUD_STORAGE_TYPE"})
            qunsetenv(v);
    }

    void recusasDoServico_data()
    {
        QTest::addColumn<bool>("azure");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("erro");
        QTest::newRow("Azure recusa")
            << true << 403
            << QByteArray("<?xml version=\"1.0\"?><Error><Code>AuthorizationFailure</Code><Message>This request is "
                          "not authorized to perform this operation.\nRequestId:1</Message></Error>")
            << "This request is not authorized to perform this operation.";
        QTest::newRow("S3 recusa")
            << false << 403
            << QByteArray(
                   "<?xml version=\"1.0\"?><Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>")
            << "Access Denied";
        QTest::newRow("falha sem texto") << true << 503 << QByteArray() << "HTTP 503";
    }
    void recusasDoServico()
    {
        QFETCH(bool, azure);
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, erro);
        StubServer stub;
        stub.setFallback([&](const StubServer::Request &) { return StubServer::Response::xml(corpo, status); });
        QVERIFY(stub.start());
        TCloudConnection c(QStringLiteral("STUB"),
                           azure ? CloudConnectionType::cctAzure : CloudConnectionType::cctAmazon,
                           QStringLiteral("conta"), QString::fromLatin1(QByteArray("chave").toBase64()),
                           QString::fromLatin1(stub.url("/conta")));
        auto p = CreatePopulator(&c);
        p->SetLogger(std::make_shared<TCloudLogger>(m_linhas));
        QMap<QString, TCloudFile> arquivos;
        p->SetPath(QStringLiteral("docs"), QString(), arquivos);
        QVERIFY(arquivos.isEmpty());
        QVERIFY(!p->CreateContainer(QStringLiteral("docs"), 0));
        QCOMPARE(m_linhas.erro(), (QStringList{erro, erro}));
        // Every request went signed.
        for (const StubServer::Request &q : stub.requests())
            QVERIFY(q.header("Authorization")
                        .startsWith(azure ? "SharedKey conta:" : "AWS4-HMAC-SHA256 Credential=conta/"));
    }

    void tipoDoConteudoNoPedido()
    {
        StubServer stub;
        stub.setFallback(
            [](const StubServer::Request &q) { return StubServer::Response::xml({}, q.method == "PUT" ? 201 : 404); });
        QVERIFY(stub.start());
        TCloudConnection c(QStringLiteral("STUB"), CloudConnectionType::cctAzure, QStringLiteral("conta"),
                           QString::fromLatin1(QByteArray("chave").toBase64()),
                           QString::fromLatin1(stub.url("/conta")));
        auto p = CreatePopulator(&c);
        p->SetPathContainerBlob(QStringLiteral("docs"));
        QVERIFY(restEscreve(local(QStringLiteral("tipos/nota.PDF")), "%PDF"));
        QVERIFY(restEscreve(local(QStringLiteral("tipos/nota.xml")), "<x/>"));
        QVERIFY(p->UploadFile(
            NewLocalFile(QStringLiteral("nota.PDF"), local(QStringLiteral("tipos/nota.PDF")), LocalFileType::File),
            QString()));
        QVERIFY(p->UploadFile(
            NewLocalFile(QStringLiteral("nota.xml"), local(QStringLiteral("tipos/nota.xml")), LocalFileType::File),
            QString()));
        const QList<StubServer::Request> pedidos = stub.requests();
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(pedidos.at(0).path, QByteArray("/conta/docs/nota.PDF"));
        QCOMPARE(pedidos.at(0).header("x-ms-blob-content-type"), QByteArray("application/pdf"));
        QCOMPARE(pedidos.at(1).header("x-ms-blob-content-type"), QByteArray("xml"));
        QCOMPARE(pedidos.at(1).body, QByteArray("<x/>"));
    }

    void respostaQuebrada_data()
    {
        QTest::addColumn<bool>("azure");
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("Azure cortada")
            << true << QByteArray("<EnumerationResults><Blobs><Blob><Name>a.zip</Name><Properties><Last-Mod");
        QTest::newRow("S3 cortada") << false << QByteArray("<ListBucketResult><Contents><Key>a.zip</Key><LastMod");
        QTest::newRow("Azure sem XML") << true << QByteArray("<html>erro</b>");
    }
    void respostaQuebrada()
    {
        QFETCH(bool, azure);
        QFETCH(QByteArray, corpo);
        StubServer stub;
        stub.setFallback([&](const StubServer::Request &) { return StubServer::Response::xml(corpo); });
        QVERIFY(stub.start());
        TCloudConnection c(QStringLiteral("STUB"),
                           azure ? CloudConnectionType::cctAzure : CloudConnectionType::cctAmazon,
                           QStringLiteral("conta"), QString::fromLatin1(QByteArray("chave").toBase64()),
                           QString::fromLatin1(stub.url("/conta")));
        auto p = CreatePopulator(&c);
        p->SetLogger(std::make_shared<TCloudLogger>(m_linhas));
        QMap<QString, TCloudFile> arquivos;
        p->SetPath(QStringLiteral("docs"), QString(), arquivos);
        QVERIFY(arquivos.isEmpty());
        QCOMPARE(m_linhas.erro(), QStringList{QStringLiteral("Resposta inválida do serviço de armazenamento.")});
    }

    void parNaoVerificadoRecusado()
    {
        StubServer stub(StubServer::Mode::Https);
        stub.setFallback([](const StubServer::Request &) {
            return StubServer::Response::xml(
                "<?xml version=\"1.0\"?><EnumerationResults><Containers><Container><Name>docs</Name>"
                "</Container></Containers><NextMarker/></EnumerationResults>");
        });
        QVERIFY(stub.start());
        for (const bool confia : {false, true}) {
            m_linhas.limpa();
            TCloudConnection c(QStringLiteral("STUB"), CloudConnectionType::cctAzure, QStringLiteral("conta"),
                               QString::fromLatin1(QByteArray("chave").toBase64()),
                               QString::fromLatin1(stub.url("/conta")));
            if (confia)
                c.ArquivoCA = stub.certificatePath();
            auto p = CreatePopulator(&c);
            p->SetLogger(std::make_shared<TCloudLogger>(m_linhas));
            QMap<QString, TCloudFile> arquivos;
            p->LoadRootFiles(arquivos);
            QCOMPARE(arquivos.keys(), confia ? QStringList{QStringLiteral("docs")} : QStringList{});
            QCOMPARE(m_linhas.erro().size(), confia ? 0 : 1);
        }
        // Only the trusted attempt got through.
        QCOMPARE(stub.requests().size(), 1);
    }
};

PDV_TEST_GUILESS_MAIN(TstCloudRest)
#include "tst_cloudrest.moc"
