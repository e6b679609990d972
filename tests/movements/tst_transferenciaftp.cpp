// The transfer file of an exit by transfer, byte for byte, and "F6-Exporta" against a real FTP
// server on the loopback: the shop's own server and the maker's (chosen through the cloud
// service stub), a server that is down, the refusals that write nothing.
#include <movements/transferenciaftp.h>
#include <platform/relogio.h>

#include <cloud/servidorftp.h>
#include <cloud/webservicenuvem.h>
#include <core/scrambler.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/ftpservidor.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

// One product with two sizes filled: 2 + 1 pieces give the quantity 3, at 59.90. The values match
// the rows that movimento() inserts, so the bytes checked in arquivo() and the upload checked in
// envio() describe the same transfer. valorQueNaoCabe() starts from this example and spoils one
// field at a time.
TTransferencia tftpExemplo()
{
    TTransferencia t;
    t.MOV_FIL = 5;
    t.PRS_COD = 12;
    t.MOV_DTF = QDate(2025, 3, 3);
    t.MOV_PEF = 1;
    t.MOV_MCF = 27;
    TItemTransferencia i;
    i.MOI_PRO = 345;
    i.PRO_CCP = QStringLiteral("ABC123");
    i.MOI_Q[0] = 2;
    i.MOI_Q[1] = 1;
    i.MOI_QTD = Currency::fromDecimal(3, 0);
    // fromDecimal takes the unscaled digits and the number of decimals, so (3, 0) is 3 pieces and
    // (5990, 2) is 59.90.
    i.MOI_PRU = Currency::fromDecimal(5990, 2);
    t.itens << i;
    return t;
}

// The operation name goes into both the Response and the Result element, so the reply answers only
// the call it names. The result is inserted unescaped and has to be valid XML text already.
QByteArray tftpSoap(const QByteArray &operacao, const QByteArray &resultado)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><"
           + operacao + "Response xmlns=\"http://nuvem.example\"><" + operacao + "Result>" + resultado + "</" + operacao
           + "Result></" + operacao + "Response></soap:Body></soap:Envelope>";
}

// Branch 5 and shop 12 padded to three digits, the date 03/03/2025 as ddMMyyyy, the period, then
// entry 27 padded to four. Both arquivo() and envio() rely on this one name.
const QString kTftpNome = QStringLiteral("tr_005_012_03032025_1_0027.txt");

} // namespace

// Each data row runs between its own init() and cleanup(), with a new database, FTP root, FTP
// server and cloud stub. A row can therefore upload, stop the server or change settings without
// affecting the next one.
class TstTransferenciaFtp : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // Holds the FTP root and the data folder. It is declared before the servers and released after
    // them, because the FTP server serves a folder inside it.
    std::unique_ptr<QTemporaryDir> m_raiz;
    std::unique_ptr<FtpServidor> m_ftp;
    std::unique_ptr<StubServer> m_nuvem;
    ServidorFTPConfig m_maker;

    // Movement 700: exit by transfer to branch 5 of till 03/03/2025, period 1, entry 27.
    void movimento(int MOV_FIL, int Q01 = 2, int MOI_PRO = 345)
    {
        m_f.exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02) values (1, 'PM', 'P', 'M')"));
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                "PRO_GRD) values (?, 'ABC123', 'BLUSA', 'S', 0, 59.90, 0, 1)"),
                 {MOI_PRO});
        // MOV_DTT is not filled, so the movement starts as not yet sent; semEnvio() depends on
        // that null. MOV_DTE is the real current date, but the date expected in the file and its
        // name is MOV_DTF, so the result does not change with the day of the run.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                                "MOV_FIL) values (700, 4, 'S', current_date, '2025-03-03', 1, 27, ?)"),
                 {MOV_FIL});
        // The second size is fixed at 1, so the item quantity is Q01 + 1 and agrees with the
        // sizes: 2 gives 3, and 1000 gives 1001.
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                                "MOI_GRD, MOI_Q01, MOI_Q02) values (7000, 700, ?, 'S', ?, 59.90, 1, ?, 1)"),
                 {MOI_PRO, Q01 + 1, Q01});
    }
    // Points the settings at the local server, with host, user and password scrambled under the
    // same key and parameters, as the export reads them back. It needs m_ftp started, since the
    // host comes from it. An empty password is stored empty and is not scrambled.
    void servidorProprio(const QString &senha)
    {
        const QString chave = chaveEmbaralhamento();
        m_f.setting("PRS_GFPR", QStringLiteral("S"));
        m_f.setting("PRS_FTP", EmbaralhaTexto(m_ftp->host(), chave, 0, 1));
        m_f.setting("PRS_FTU", EmbaralhaTexto(QStringLiteral("loja"), chave, 0, 1));
        m_f.setting("PRS_FTS", senha.isEmpty() ? QString() : EmbaralhaTexto(senha, chave, 0, 1));
    }
    // Runs the real export with a curl client. The clock is fixed at 04/03/2025, one day after the
    // till date, so a MOV_DTT taken from the wrong date would show. The client and the clock are
    // declared before the exporter and so outlive it.
    bool exporta()
    {
        const std::unique_ptr<ClienteFTP> cliente = ClienteFTPCurl();
        const RelogioFixo relogio(QDateTime(QDate(2025, 3, 4), QTime(10, 0)));
        TExportaTransferencia e(*m_f.dm, *cliente);
        return e.Exporta(700);
    }
    QVariant dtt() const { return m_f.scalar(QStringLiteral("select MOV_DTT from MOVIMENTO where MOV_COD = 700")); }
    QStringList locais() const { return QDir(PastaTransferencia()).entryList(QDir::Files); }
    // Reads the uploaded file straight from the server's folder on disk. `caminho` starts with a
    // slash. A missing file gives an empty array, which envio() uses to show that nothing arrived.
    QByteArray remoto(const QString &caminho) const
    {
        QFile f(m_raiz->filePath(QStringLiteral("ftp") + caminho));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        m_raiz = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/transf-XXXXXX"));
        // Set before the fixture is built, so that local transfer files fall under the temporary
        // folder. The contract 12345 reappears padded to eight digits in the maker's folder,
        // "/00012345/".
        qputenv("PDV_DATA_ROOT", m_raiz->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_CONTRATO", "12345");
        m_ftp = std::make_unique<FtpServidor>(m_raiz->filePath(QStringLiteral("ftp")), QStringLiteral("loja"),
                                              QStringLiteral("s=cr*t"));
        QVERIFY2(m_ftp->start(), qPrintable(m_ftp->errorString()));
        m_nuvem = std::make_unique<StubServer>();
        // Every request to the stub gets the same reply, whatever it asks.
        m_nuvem->setFallback(
            [](const StubServer::Request &) { return StubServer::Response::xml(tftpSoap("GetServidorFTP", "1;")); });
        QVERIFY2(m_nuvem->start(), qPrintable(m_nuvem->errorString()));
        // The maker's server is the same local FTP server with the same login, so the two routes
        // differ only in the folder where the file lands. The host is read after start().
        m_maker = ServidorFTPConfig();
        m_maker.hostPrinc = m_ftp->host();
        m_maker.usuarioPrinc = QStringLiteral("loja");
        m_maker.senhaPrinc = QStringLiteral("s=cr*t");
        const QString url = QString::fromLatin1(m_nuvem->url("/dodedadorezev.asmx"));
        const ServidorFTPConfig maker = m_maker;
        // The address and the configuration are captured by value, so the factory does not depend
        // on the locals of init(). The namespace is the one tftpSoap() writes in its replies.
        m_f.criaServidorFTP = [url, maker] {
            return std::make_shared<TServerFTP>(maker, [url] {
                WebServiceNuvemConfig c;
                c.url = url;
                c.namespaceServico = QStringLiteral("http://nuvem.example");
                c.timeoutMs = 5000;
                return std::make_shared<TWebServiceNuvem>(c);
            });
        };
        // The extra settings fields are named before monta(); the values are written only after
        // it.
        m_f.camposTexto =
            QStringList{QStringLiteral("PRS_GFPR"), QStringLiteral("PRS_FTPP"), QStringLiteral("PRS_COD")};
        m_f.camposLongos = QStringList{QStringLiteral("PRS_FTP"), QStringLiteral("PRS_FTU"), QStringLiteral("PRS_FTS")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The settings row of the test stays as the test set it.
        TFrmDM::Factories().carregaPropriedades = [](FbDatabase &, TClientDataSet &, bool) {};
        m_f.setting("PRS_COD", QStringLiteral("12"));
        m_f.setting("PRS_FTPP", QStringLiteral("S"));
    }
    void cleanup()
    {
        // The fixture goes first, then the servers, and the temporary folder last, as the FTP
        // server's root lies inside it. The variables are unset so that no later code sees a
        // folder that is gone.
        m_f.desmonta();
        m_ftp.reset();
        m_nuvem.reset();
        m_raiz.reset();
        qunsetenv("PDV_DATA_ROOT");
        qunsetenv("PDV_CONTRATO");
    }

    void arquivo()
    {
        const TTransferencia t = tftpExemplo();
        QCOMPARE(NomeArquivoTransferencia(t), kTftpNome);
        const Result<QByteArray> r = ArquivoTransferencia(t);
        QVERIFY2(r, qPrintable(r.message()));
        // Three records of 100 characters, each closed by "*". The header is 23 characters of
        // data, 76 spaces and the mark. In the item the sizes take three digits each: 002, 001 and
        // twelve zeroed ones. Quantity and price carry two implied decimals, so 3 becomes 300 and
        // 59.90 becomes 5990. The trailer counts all records, itself included: header, one item
        // and trailer make 3. No line break follows it.
        const QByteArray esperado = "00005012"
                                    "03/03/2025"
                                    "1"
                                    "0027"
                                    + QByteArray(76, ' ') + "*\r\n"
                                    + "10"
                                      "00345"
                                      "ABC123        "
                                      "002001"
                                    + QByteArray(36, '0')
                                    + "00000000000300"
                                      "00000000005990"
                                    + QByteArray(8, ' ') + "*\r\n" + "92" + "0000000003" + QByteArray(87, ' ') + "*";
        QCOMPARE(r.value(), esperado);
        // Splitting at the line feed leaves a carriage return on every record but the last, so it
        // is discounted before the width is compared.
        for (const QByteArray &l : r.value().split('\n'))
            QCOMPARE(l.endsWith('\r') ? l.size() - 1 : l.size(), 100);
        // Without items the file is still produced, and the trailer counts 2: the header and
        // itself.
        TTransferencia vazia = t;
        vazia.itens.clear();
        QVERIFY(ArquivoTransferencia(vazia).value().endsWith("920000000002" + QByteArray(87, ' ') + "*"));
    }

    // A value wider than its field would reach the receiver as another value: refused, named.
    void valorQueNaoCabe_data()
    {
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("trecho");
        // Each value is just one character too wide for its field: four digits for a size of
        // three, six for a code of five, 15 characters for a reference of 14, five digits for an
        // entry of four.
        QTest::newRow("tamanho 1000") << 0 << QStringLiteral("O valor 1000 de tamanho 1 do produto 345");
        QTest::newRow("código 123456") << 1 << QStringLiteral("O valor 123456 de código do produto");
        QTest::newRow("referência de 15") << 2 << QStringLiteral("ABCDEFGHIJKLMNO de referência do produto 345");
        QTest::newRow("lançamento 10000") << 3 << QStringLiteral("O valor 10000 de lançamento do caixa");
    }
    void valorQueNaoCabe()
    {
        QFETCH(int, campo);
        QFETCH(QString, trecho);
        TTransferencia t = tftpExemplo();
        // `campo` is the number given in the data row; entry 10000, number 3, takes the default
        // branch.
        switch (campo) {
        case 0: t.itens[0].MOI_Q[0] = 1000; break;
        case 1: t.itens[0].MOI_PRO = 123456; break;
        case 2: t.itens[0].PRO_CCP = QStringLiteral("ABCDEFGHIJKLMNO"); break;
        default: t.MOV_MCF = 10000; break;
        }
        const Result<QByteArray> r = ArquivoTransferencia(t);
        QVERIFY(!r);
        QVERIFY2(r.message().contains(trecho), qPrintable(r.message()));
    }

    // The file lands in the shop's own server's "/zeltotrasfer" or the maker's "/<contract>/
    // zeltotrasfer", the password read back from its stored form; MOV_DTT is the day of the send
    // and no local copy stays.
    void envio_data()
    {
        QTest::addColumn<bool>("proprio");
        QTest::addColumn<bool>("passivo");
        QTest::addColumn<QString>("pasta");
        QTest::newRow("servidor próprio") << true << true << QStringLiteral("/zeltotrasfer/");
        QTest::newRow("servidor próprio, modo ativo") << true << false << QStringLiteral("/zeltotrasfer/");
        QTest::newRow("servidor do fabricante") << false << true << QStringLiteral("/00012345/zeltotrasfer/");
    }
    void envio()
    {
        QFETCH(bool, proprio);
        QFETCH(bool, passivo);
        QFETCH(QString, pasta);
        movimento(5);
        m_f.setting("PRS_FTPP", passivo ? QStringLiteral("S") : QStringLiteral("N"));
        // PRS_GFPR is set to "S" only here; without it the export goes to the maker's server.
        if (proprio)
            servidorProprio(QStringLiteral("s=cr*t"));
        MessageRecorder rec;
        QVERIFY(exporta());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Documento gerado e transmitido com sucesso!")});
        const QByteArray enviado = remoto(pasta + kTftpNome);
        QVERIFY(enviado.startsWith("00005012"
                                   "03/03/2025"
                                   "1"
                                   "0027"));
        QVERIFY(enviado.endsWith("920000000003" + QByteArray(87, ' ') + "*"));
        QCOMPARE(dtt().toDate(), QDate(2025, 3, 4));
        // The local folder itself must be gone, not merely empty.
        QVERIFY(locais().isEmpty());
        QVERIFY(!QDir(PastaTransferencia()).exists());
        // Sending again asks first; No leaves everything as it is.
        rec.clear();
        rec.queueReplies({MessageReply::No});
        // The first upload is removed so that an empty remoto() afterwards proves the refused
        // second run sent nothing. MOV_DTT is filled by now, which is what brings up the question.
        QFile::remove(m_raiz->filePath(QStringLiteral("ftp")) + pasta + kTftpNome);
        QVERIFY(!exporta());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Movimento já Transmitido! Deseja transmitir novamente?")});
        QVERIFY(remoto(pasta + kTftpNome).isEmpty());
    }

    // Refusals and a failed upload: MOV_DTT as it was, no local file, nothing on the server.
    void semEnvio_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("servidor parado") << "parado"
                                         << "Não For Possível Enviar a Transferência, Favor Verificar!";
        QTest::newRow("senha recusada") << "senha"
                                        << "Não For Possível Enviar a Transferência, Favor Verificar!";
        QTest::newRow("matriz") << "matriz"
                                << "Transfência para Matriz é feita pela exportação do malote!";
        QTest::newRow("sem filial") << "filial0"
                                    << "Transfência não pode ser enviada!";
        QTest::newRow("senha vazia") << "vazia"
                                     << "Favor Configurar FTP para transmitir os arquivos! Favor Verificar!";
        QTest::newRow("tamanho 1000") << "1000"
                                      << "O valor 1000 de tamanho 1 do produto 345 não cabe no arquivo "
                                         "de transferência, favor verificar!";
    }
    void semEnvio()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        // Branch 1 is the head office and 0 stands for no branch; the other cases use branch 5, so
        // they get past the branch check and fail for their own reason.
        movimento(caso == QLatin1String("matriz")    ? 1
                  : caso == QLatin1String("filial0") ? 0
                                                     : 5,
                  caso == QLatin1String("1000") ? 1000 : 2);
        servidorProprio(caso == QLatin1String("vazia")   ? QString()
                        : caso == QLatin1String("senha") ? QStringLiteral("outra")
                                                         : QStringLiteral("s=cr*t"));
        // Stopped only after servidorProprio() has stored its host, so the settings look complete
        // and the failure comes from the connection.
        if (caso == QLatin1String("parado"))
            m_ftp->stop();
        MessageRecorder rec;
        QVERIFY(!exporta());
        QCOMPARE(rec.texts(), QStringList{mensagem});
        QVERIFY(dtt().isNull());
        QVERIFY(!QDir(PastaTransferencia()).exists());
        // Folders are listed too, so a refused or failed send may not even leave the destination
        // folder behind.
        QVERIFY(
            QDir(m_raiz->filePath(QStringLiteral("ftp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
};

PDV_TEST_MAIN(TstTransferenciaFtp)
#include "tst_transferenciaftp.moc"
