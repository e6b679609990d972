// The cloud storage populators of both kinds over the folder emulator, and the transfer manager
// with its jobs: listings one level deep, the blob's time and weekday, uploads and their content
// types, exact partition-key queries, a download folder that cannot be made, and the manager's
// listener and wait rules.
#include <platform/nuvem/cloudpopulator.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>

namespace {

class PopLinhas : public CloudLogSink {
public:
    void LogHook(const QString &m, TCloudLoggerType t) override
    {
        QMutexLocker l(&mutex);
        (t == TCloudLoggerType::cltError ? erros : infos) << m;
    }
    QStringList erro()
    {
        QMutexLocker l(&mutex);
        return erros;
    }
    QStringList info()
    {
        QMutexLocker l(&mutex);
        return infos;
    }
    QMutex mutex;
    QStringList erros, infos;
};

// A service whose uploads wait for the test to let them through.
class PopServicoRetido : public TCloudStorageService {
public:
    QSemaphore porta;
    CloudResposta ListContainers(QStringList &) override { return CloudResposta::sucesso(); }
    CloudResposta CreateContainer(const QString &, int) override { return CloudResposta::sucesso(); }
    CloudResposta DeleteContainer(const QString &) override { return CloudResposta::sucesso(); }
    CloudResposta ListBlobs(const QString &, const QString &, const QString &, QList<CloudBlobInfo> &) override
    {
        return CloudResposta::sucesso();
    }
    CloudResposta PutBlob(const QString &, const QString &, const QByteArray &, const QString &) override
    {
        porta.acquire();
        return CloudResposta::sucesso();
    }
    CloudResposta GetBlob(const QString &, const QString &, QByteArray &) override { return CloudResposta::falha("x"); }
    CloudResposta DeleteBlob(const QString &, const QString &) override { return CloudResposta::sucesso(); }
    CloudResposta InsertEntity(const QString &, const TCloudEntity &) override { return CloudResposta::sucesso(); }
    CloudResposta UpdateEntity(const QString &, const TCloudEntity &) override { return CloudResposta::sucesso(); }
    CloudResposta DeleteEntity(const QString &, const TCloudEntity &) override { return CloudResposta::sucesso(); }
    CloudResposta QueryEntities(const QString &, const QString &, QList<TCloudEntity> &, QString &) override
    {
        return CloudResposta::sucesso();
    }
};

struct PopEvento {
    QString local;
    TTransferJobStatus status;
    int jobs;
};

class PopOuvinte : public CloudJobListener {
public:
    explicit PopOuvinte(TCloudTransferManager &m, bool lanca = false) : manager(m), lanca(lanca) {}
    void JobAtualizado(const TCloudTransferJob &job) override
    {
        {
            QMutexLocker l(&mutex);
            eventos << PopEvento{job.LocalFilePath(), job.JobStatus(), manager.JobCount()};
        }
        if (lanca)
            throw std::runtime_error("ouvinte quebrado");
    }
    QList<PopEvento> lista()
    {
        QMutexLocker l(&mutex);
        return eventos;
    }
    TCloudTransferManager &manager;
    bool lanca;
    QMutex mutex;
    QList<PopEvento> eventos;
};

bool popEscreve(const QString &arquivo, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(arquivo).path());
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

bool popEspera(const std::function<bool()> &condicao, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(CloudConnectionType)

class TstCloudPopulator : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    PopLinhas m_linhas;

    QString local(const QString &nome) const { return m_dir->filePath(QStringLiteral("local/") + nome); }
    QString emulador(CloudConnectionType tipo) const
    {
        return m_dir->filePath(tipo == CloudConnectionType::cctAzure ? QStringLiteral("dados/azure-emulator/conta/")
                                                                     : QStringLiteral("dados/amazon-emulator/conta/"));
    }
    QStringList ledger(CloudConnectionType tipo) const
    {
        QFile f(emulador(tipo) + QStringLiteral("ledger.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    std::unique_ptr<TCloudPopulator> populador(CloudConnectionType tipo)
    {
        const TCloudConnection c(QStringLiteral("CONTA"), tipo, QStringLiteral("conta"), QStringLiteral("chave"));
        auto p = CreatePopulator(&c);
        p->SetLogger(std::make_shared<TCloudLogger>(m_linhas));
        return p;
    }
    static bool esperaJobs()
    {
        return popEspera([] { return TCloudTransferManager::instance().JobCount() == 0; });
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/nuvem-pop-XXXXXX"));
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
    }
    void init()
    {
        QDir(m_dir->filePath(QStringLiteral("dados"))).removeRecursively();
        QDir(m_dir->filePath(QStringLiteral("local"))).removeRecursively();
        QMutexLocker l(&m_linhas.mutex);
        m_linhas.erros.clear();
        m_linhas.infos.clear();
    }

    void tipos()
    {
        QCOMPARE(StrToCloudConnectionType(QStringLiteral("amazon")), CloudConnectionType::cctAmazon);
        QCOMPARE(StrToCloudConnectionType(QStringLiteral("Azure")), CloudConnectionType::cctAzure);
        QCOMPARE(StrToCloudConnectionType(QString()), CloudConnectionType::cctAzure);
        QVERIFY(!CreatePopulator(nullptr));
    }

    void listagemDeUmNivel_data()
    {
        QTest::addColumn<CloudConnectionType>("tipo");
        QTest::newRow("Azure") << CloudConnectionType::cctAzure;
        QTest::newRow("Amazon") << CloudConnectionType::cctAmazon;
    }
    void listagemDeUmNivel()
    {
        QFETCH(CloudConnectionType, tipo);
        auto p = populador(tipo);
        QVERIFY(p->CreateContainer(QStringLiteral("Docs"), 0));
        QVERIFY(popEscreve(local(QStringLiteral("nfe/a.zip")), "a"));
        QVERIFY(popEscreve(local(QStringLiteral("nfe/2024/b.zip")), "b"));
        QMap<QString, TCloudFile> arquivos;
        p->SetPath(QStringLiteral("docs"), QString(), arquivos);
        // The folder goes by its path from the folder above it, whatever the kind's result.
        p->UploadFile(NewLocalFile(QStringLiteral("nfe"), local(QStringLiteral("nfe")), LocalFileType::Directory),
                      QString());
        QVERIFY(esperaJobs());

        p->SetPath(QStringLiteral("docs"), QStringLiteral("nfe/"), arquivos);
        QCOMPARE(arquivos.keys(), (QStringList{QStringLiteral("2024"), QStringLiteral("a.zip")}));
        QCOMPARE(arquivos.value(QStringLiteral("2024")).FileType, CloudFileType::Folder);
        QCOMPARE(arquivos.value(QStringLiteral("a.zip")).FileType, CloudFileType::Blob);
        QCOMPARE(arquivos.value(QStringLiteral("a.zip")).Path, QStringLiteral("nfe/"));
        QCOMPARE(arquivos.value(QStringLiteral("a.zip")).Container, QStringLiteral("docs"));

        // Recursive: every blob, under container + path + name.
        p->ListCloudFiles(QStringLiteral("docs"), QString(), true, arquivos);
        QCOMPARE(arquivos.keys(),
                 (QStringList{QStringLiteral("docs/nfe/2024/b.zip"), QStringLiteral("docs/nfe/a.zip")}));
        QCOMPARE(arquivos.value(QStringLiteral("docs/nfe/2024/b.zip")).Name, QStringLiteral("b.zip"));

        p->LoadRootFiles(arquivos);
        QCOMPARE(arquivos.keys(), QStringList{QStringLiteral("docs")});
        QCOMPARE(arquivos.first().FileType,
                 tipo == CloudConnectionType::cctAzure ? CloudFileType::Container : CloudFileType::Bucket);

        p->SetPath(QStringLiteral("docs"), QStringLiteral("/backup"), arquivos);
        QCOMPARE(p->GetPath(), QStringLiteral("backup/"));
        QVERIFY(arquivos.isEmpty());
        QVERIFY(m_linhas.erro().isEmpty());

        // A container the account does not hold: the service's text, as an error.
        p->SetPath(QStringLiteral("outra"), QString(), arquivos);
        QVERIFY(arquivos.isEmpty());
        QCOMPARE(m_linhas.erro().size(), 1);
    }

    void horaEDiaDoBlob_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QString>("dia");
        QTest::newRow("segunda 02:00 é domingo 23:00")
            << "Mon, 01 Jan 2024 02:00:00 GMT" << QDateTime(QDate(2023, 12, 31), QTime(23, 0)) << "Segunda-Feira";
        QTest::newRow("sábado à tarde") << "Sat, 15 Jun 2024 15:30:10 GMT"
                                        << QDateTime(QDate(2024, 6, 15), QTime(12, 30, 10)) << "Sabado";
        QTest::newRow("mês em minúsculas")
            << "thu, 05 dec 2024 10:00:00 GMT" << QDateTime(QDate(2024, 12, 5), QTime(7, 0)) << "Quinta-Feira";
        QTest::newRow("texto estranho") << "ontem" << QDateTime() << "";
    }
    void horaEDiaDoBlob()
    {
        QFETCH(QString, data);
        QFETCH(QDateTime, local);
        QFETCH(QString, dia);
        QCOMPARE(DataHoraNuvem(data), local);
        QCOMPARE(DiaSemanaNuvem(data), dia);
    }

    void blobListadoComSuaHora()
    {
        auto p = populador(CloudConnectionType::cctAzure);
        QVERIFY(p->CreateContainer(QStringLiteral("docs"), 0));
        QVERIFY(popEscreve(local(QStringLiteral("a.zip")), "a"));
        QMap<QString, TCloudFile> arquivos;
        p->SetPath(QStringLiteral("docs"), QString(), arquivos);
        QVERIFY(p->UploadFile(
            NewLocalFile(QStringLiteral("a.zip"), local(QStringLiteral("a.zip")), LocalFileType::File), QString()));
        QFile blob(emulador(CloudConnectionType::cctAzure) + QStringLiteral("docs/blobs/a.zip"));
        QVERIFY(blob.open(QIODevice::ReadWrite));
        QVERIFY(
            blob.setFileTime(QDateTime(QDate(2024, 1, 1), QTime(2, 0), Qt::UTC), QFileDevice::FileModificationTime));
        blob.close();
        p->SetPath(QStringLiteral("docs"), QString(), arquivos);
        QCOMPARE(arquivos.value(QStringLiteral("a.zip")).DateTime, QDateTime(QDate(2023, 12, 31), QTime(23, 0)));
        QCOMPARE(arquivos.value(QStringLiteral("a.zip")).DiaSemana, QStringLiteral("Segunda-Feira"));
    }

    void envios_data()
    {
        QTest::addColumn<CloudConnectionType>("tipo");
        QTest::newRow("Azure") << CloudConnectionType::cctAzure;
        QTest::newRow("Amazon") << CloudConnectionType::cctAmazon;
    }
    void envios()
    {
        QFETCH(CloudConnectionType, tipo);
        const bool azure = tipo == CloudConnectionType::cctAzure;
        auto p = populador(tipo);
        QVERIFY(popEscreve(local(QStringLiteral("docs/nota.pdf")), "pdf"));
        QVERIFY(popEscreve(local(QStringLiteral("docs/xml/nota 1.xml")), "<x/>"));
        QVERIFY(popEscreve(local(QStringLiteral("docs/logo.svg")), "<svg/>"));
        // Folders of the system and hidden ones stay behind.
        QVERIFY(popEscreve(local(QStringLiteral("docs/.git/config")), "x"));
        QVERIFY(popEscreve(local(QStringLiteral("docs/$RECYCLE.BIN/lixo.txt")), "x"));
        const TLocalFile pasta =
            NewLocalFile(QStringLiteral("docs"), local(QStringLiteral("docs")), LocalFileType::Directory);

        // At the root nothing goes.
        QMap<QString, TCloudFile> arquivos;
        p->LoadRootFiles(arquivos);
        QVERIFY(!p->UploadFile(pasta, QString()));
        QVERIFY(esperaJobs());
        QVERIFY(ledger(tipo).isEmpty());

        QVERIFY(p->CreateContainer(QStringLiteral("loja"), 0));
        p->SetPath(QStringLiteral("loja"), QStringLiteral("envio"), arquivos);
        QVERIFY(p->UploadFile(pasta, QString()));
        QVERIFY(esperaJobs());
        QStringList guardados = ledger(tipo).filter(QStringLiteral("PUT "));
        guardados.sort();
        // Azure tells the content type by the extension; the S3 jobs send none, and blanks
        // become "_" in its keys.
        if (azure)
            QCOMPARE(guardados, (QStringList{QStringLiteral("PUT loja/envio/docs/logo.svg image/svg+xml 6"),
                                             QStringLiteral("PUT loja/envio/docs/nota.pdf application/pdf 3"),
                                             QStringLiteral("PUT loja/envio/docs/xml/nota 1.xml xml 4")}));
        else
            QCOMPARE(guardados, (QStringList{QStringLiteral("PUT loja/envio/docs/logo.svg - 6"),
                                             QStringLiteral("PUT loja/envio/docs/nota.pdf - 3"),
                                             QStringLiteral("PUT loja/envio/docs/xml/nota_1.xml - 4")}));

        // A file that is not there is passed over; one in the background answers false.
        QVERIFY(!p->UploadFile(
            NewLocalFile(QStringLiteral("nada.pdf"), local(QStringLiteral("nada.pdf")), LocalFileType::File),
            QString()));
        if (azure) {
            QVERIFY(!p->UploadFileThread(
                NewLocalFile(QStringLiteral("nota.pdf"), local(QStringLiteral("docs/nota.pdf")), LocalFileType::File),
                QStringLiteral("de novo/")));
            QVERIFY(esperaJobs());
            QVERIFY(ledger(tipo).contains(QStringLiteral("PUT loja/envio/de novo/nota.pdf - 3")));
            QVERIFY(TCloudTransferManager::instance().FinishedFiles().contains(local(QStringLiteral("docs/nota.pdf"))));
        }
        // The local files stay.
        QVERIFY(QFileInfo::exists(local(QStringLiteral("docs/nota.pdf"))));
        QVERIFY(m_linhas.erro().isEmpty());
    }

    void downloadsEApagar_data() { envios_data(); }
    void downloadsEApagar()
    {
        QFETCH(CloudConnectionType, tipo);
        auto p = populador(tipo);
        QVERIFY(p->CreateContainer(QStringLiteral("loja"), 0));
        QVERIFY(popEscreve(local(QStringLiteral("docs/a.txt")), "a"));
        QVERIFY(popEscreve(local(QStringLiteral("docs/sub/b.txt")), "bb"));
        QVERIFY(popEscreve(local(QStringLiteral("docsx/c.txt")), "c"));
        QMap<QString, TCloudFile> arquivos;
        p->SetPath(QStringLiteral("loja"), QString(), arquivos);
        p->UploadFile(NewLocalFile(QStringLiteral("docs"), local(QStringLiteral("docs")), LocalFileType::Directory),
                      QString());
        p->UploadFile(NewLocalFile(QStringLiteral("docsx"), local(QStringLiteral("docsx")), LocalFileType::Directory),
                      QString());
        QVERIFY(esperaJobs());
        p->SetPath(QStringLiteral("loja"), QString(), arquivos);
        QCOMPARE(arquivos.keys(), (QStringList{QStringLiteral("docs"), QStringLiteral("docsx")}));

        // A folder comes down with its tree.
        const QString destino = m_dir->filePath(QStringLiteral("baixados/"));
        QVERIFY(!p->DownloadFile(arquivos.value(QStringLiteral("docs")), destino));
        QVERIFY(esperaJobs());
        QFile b(destino + QStringLiteral("docs/sub/b.txt"));
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), QByteArray("bb"));
        QVERIFY(!QFileInfo::exists(destino + QStringLiteral("docsx")));

        // A blob that went meanwhile: the job fails with the service's text and leaves its file.
        p->SetPath(QStringLiteral("loja"), QStringLiteral("docs"), arquivos);
        const TCloudFile a = arquivos.value(QStringLiteral("a.txt"));
        QVERIFY(p->DeleteFile(a));
        p->DownloadFile(a, destino + QStringLiteral("outra"));
        QVERIFY(esperaJobs());
        QCOMPARE(m_linhas.erro().size(), 1);
        QVERIFY(QFileInfo::exists(destino + QStringLiteral("outra/a.txt")));

        // Deleting a folder takes its blobs, not those of a folder whose name starts the same.
        p->SetPath(QStringLiteral("loja"), QString(), arquivos);
        QVERIFY(p->DeleteFile(arquivos.value(QStringLiteral("docs"))));
        p->ListCloudFiles(QStringLiteral("loja"), QString(), true, arquivos);
        QCOMPARE(arquivos.keys(), QStringList{QStringLiteral("loja/docsx/c.txt")});
    }

    void pastaQueNaoSeFaz()
    {
        auto p = populador(CloudConnectionType::cctAzure);
        QVERIFY(p->CreateContainer(QStringLiteral("loja"), 0));
        QVERIFY(popEscreve(local(QStringLiteral("a.txt")), "a"));
        QMap<QString, TCloudFile> arquivos;
        p->SetPath(QStringLiteral("loja"), QString(), arquivos);
        QVERIFY(p->UploadFile(
            NewLocalFile(QStringLiteral("a.txt"), local(QStringLiteral("a.txt")), LocalFileType::File), QString()));
        p->SetPath(QStringLiteral("loja"), QString(), arquivos);
        PopOuvinte ouvinte(TCloudTransferManager::instance());
        TCloudTransferManager::instance().AddListener(&ouvinte);
        // A file where the folder should be.
        QVERIFY(popEscreve(local(QStringLiteral("bloqueio")), "x"));
        const QString pasta = local(QStringLiteral("bloqueio/sub"));
        QVERIFY(!p->DownloadFile(arquivos.value(QStringLiteral("a.txt")), pasta));
        TCloudTransferManager::instance().RemoveListener(&ouvinte);
        QCOMPARE(m_linhas.erro(),
                 QStringList{QStringLiteral("Failed to make directories: %1 (%2)").arg(ENOTDIR).arg(pasta)});
        QVERIFY(ouvinte.lista().isEmpty());
    }

    void tabelas()
    {
        auto p = populador(CloudConnectionType::cctAzure);
        const auto linha = [](const char *particao, const char *chave) {
            return TCloudEntity{{QStringLiteral("PartitionKey"), QString::fromUtf8(particao)},
                                {QStringLiteral("RowKey"), QString::fromUtf8(chave)},
                                {QStringLiteral("Contato"), QStringLiteral("x")}};
        };
        QVERIFY(p->InsertEntity(QStringLiteral("Contatos"), linha("O'Brien", "1")));
        QVERIFY(p->InsertEntity(QStringLiteral("Contatos"), linha("O", "2")));
        QVERIFY(p->InsertEntity(QStringLiteral("Contatos"), linha("O'Brien' or PartitionKey ne '", "3")));
        QVERIFY(!p->InsertEntity(QStringLiteral("Contatos"), linha("O", "2")));
        QCOMPARE(m_linhas.erro(), QStringList{QStringLiteral("The specified entity already exists.")});
        const QList<TCloudEntity> achadas = p->QueryEntities(QStringLiteral("Contatos"), QStringLiteral("O'Brien"));
        QCOMPARE(achadas.size(), 1);
        QCOMPARE(achadas.first().value(QStringLiteral("RowKey")), QStringLiteral("1"));
        QVERIFY(p->QueryEntitiesXML(QStringLiteral("Contatos"), QStringLiteral("O'Brien"))
                    .contains(QStringLiteral("<RowKey>1</RowKey>")));
        QVERIFY(p->QueryEntitiesXML(QStringLiteral("Nenhuma"), QStringLiteral("O")).isEmpty());
        try {
            p->QueryEntities(QString(), QStringLiteral("O"));
            QFAIL("uma tabela sem nome passou");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), QStringLiteral("Tabela não pode ser vazia.\rTAzurePopulator.QueryEntities"));
        }
        // S3 has no tables.
        QVERIFY_THROWS_EXCEPTION(
            PdvError,
            populador(CloudConnectionType::cctAmazon)->InsertEntity(QStringLiteral("Contatos"), linha("O", "9")));
    }

    void assinaturaS3()
    {
        // The service's published example: GET of the first ten bytes of examplebucket/test.txt.
        QByteArray assinados;
        const QByteArray vazio = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        QCOMPARE(AssinaturaS3("GET", "/test.txt", "",
                              {"host:examplebucket.s3.amazonaws.com", "range:bytes=0-9",
                               "x-amz-content-sha256:" + vazio, "x-amz-date:20130524T000000Z"},
                              vazio, "20130524T000000Z", "us-east-1", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
                              &assinados),
                 QByteArray("f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"));
        QCOMPARE(assinados, QByteArray("host;range;x-amz-content-sha256;x-amz-date"));
    }

    void mesmoJobUmaVez()
    {
        auto servico = std::make_shared<PopServicoRetido>();
        QVERIFY(popEscreve(local(QStringLiteral("a.txt")), "a"));
        TCloudTransferManager manager;
        PopOuvinte quebrado(manager, true), ouvinte(manager);
        manager.AddListener(&quebrado);
        manager.AddListener(&ouvinte);
        manager.AddListener(&ouvinte);
        TCloudTransferJob *job = TCloudTransferJob::Inicia(manager, CloudConnectionType::cctAzure, servico, nullptr,
                                                           local(QStringLiteral("a.txt")), QStringLiteral("c"),
                                                           QStringLiteral("a.txt"), TTransferJobType::tjtUPLOAD);
        QVERIFY(manager.AddJob(job));
        int listados = 0;
        manager.ForEachJob([&](const TCloudTransferJob &) { ++listados; });
        QCOMPARE(listados, 1);
        QCOMPARE(manager.JobCount(), 1);
        QCOMPARE(ouvinte.lista().size(), 1);
        QCOMPARE(ouvinte.lista().first().status, TTransferJobStatus::tjsWAITING);
        servico->porta.release();
        QVERIFY(popEspera([&] { return manager.JobCount() == 0; }));
        // Told of the end with the job still counted: the count drops only after that.
        const QList<PopEvento> eventos = ouvinte.lista();
        QCOMPARE(eventos.size(), 2);
        QCOMPARE(eventos.last().status, TTransferJobStatus::tjsFINISHED);
        QCOMPARE(eventos.last().jobs, 1);
        QCOMPARE(quebrado.lista().size(), 2);
        QCOMPARE(manager.FinishedFiles(), QStringList{local(QStringLiteral("a.txt"))});
    }

    void arquivoQueSumiu()
    {
        auto p = populador(CloudConnectionType::cctAzure);
        QVERIFY(p->CreateContainer(QStringLiteral("loja"), 0));
        QMap<QString, TCloudFile> arquivos;
        p->SetPath(QStringLiteral("loja"), QString(), arquivos);
        auto servico = std::make_shared<PopServicoRetido>();
        TCloudTransferManager manager;
        PopOuvinte ouvinte(manager);
        manager.AddListener(&ouvinte);
        const QString sumido = local(QStringLiteral("sumido.txt"));
        auto logger = std::make_shared<TCloudLogger>(m_linhas);
        TCloudTransferJob::Inicia(manager, CloudConnectionType::cctAzure, servico, logger, sumido,
                                  QStringLiteral("loja"), QStringLiteral("sumido.txt"), TTransferJobType::tjtUPLOAD);
        QVERIFY(popEspera([&] { return manager.JobCount() == 0; }));
        QVERIFY(manager.FinishedFiles().isEmpty());
        QCOMPARE(m_linhas.erro(), QStringList{QStringLiteral("Arquivo local não encontrado: ") + sumido});
        QCOMPARE(servico->porta.available(), 0);
    }

    void managerEsperaOsJobs()
    {
        auto servico = std::make_shared<PopServicoRetido>();
        QVERIFY(popEscreve(local(QStringLiteral("a.txt")), "a"));
        std::atomic<bool> terminou{false};
        {
            auto manager = std::make_unique<TCloudTransferManager>();
            PopOuvinte ouvinte(*manager);
            manager->AddListener(&ouvinte);
            TCloudTransferJob::Inicia(*manager, CloudConnectionType::cctAzure, servico, nullptr,
                                      local(QStringLiteral("a.txt")), QStringLiteral("c"), QStringLiteral("a.txt"),
                                      TTransferJobType::tjtUPLOAD);
            std::unique_ptr<QThread> solta(QThread::create([&] {
                QThread::msleep(200);
                terminou = true;
                servico->porta.release();
            }));
            solta->start();
            // Gone before the transfer ends: it waits for it, and tells no listener after it began.
            manager.reset();
            QVERIFY(terminou);
            QCOMPARE(ouvinte.lista().size(), 1);
            solta->wait();
        }
    }
};

PDV_TEST_GUILESS_MAIN(TstCloudPopulator)
#include "tst_cloudpopulator.moc"
