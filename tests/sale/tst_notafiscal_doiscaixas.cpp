// Two tills on the private server closing fiscal-note sales of the same product at the same time,
// each a process of its own: every sale stored once, none asked to be finished again in vain,
// and the product's stock, the cash entries and the receivables exact; with the program's note
// generator, every sale with its note and the series numbered without a gap or a repeat, each
// note then authorised by the tax authority's stand-in.
#include <fiscal/consoles/movnotafiscalnfce_console.h>
#include <fiscal/notas/certificado.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/tributos/ibpt.h>

#include <core/fbdatabase.h>
#include <core/nfecomponents.h>
#include <core/operacoesexternas.h>
#include <core/sistema.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfcedatasets.h>
#include <platform/certificados/certificatestore.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/sale/saldolivro.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/sefazstub.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// This CNPJ has to agree in three places: the certificate's subject name, the component's SetCNPJ
// and the DOF_INF of the fiscal document inserted by notasDaMesmaSerie.
const QString kCnpjLoja = QStringLiteral("12345678000195");
// The certificate is found by this name, so makePkcs12, SetNomeCertificadoTexto and the DOF_CER
// column take it from here together.
const QString kCertificado = QStringLiteral("LOJA DA PRACA");
const QString kSenhaCertificado = QStringLiteral("segredo-123");
} // namespace

// Both tests follow one path: banco makes a database of its own on the shared server, caixas runs
// the two till processes to their end, and this process then counts rows over its own connection.
// notasDaMesmaSerie also prepares the fiscal registrations beforehand and has enviaNotas send the
// resulting notes to the stub. The tills share nothing but the database, since each gets its own
// folder, so what the queries find is the outcome of their concurrent transactions.
class TstNotaFiscalDoisCaixas : public QObject {
    Q_OBJECT

    // The database on the private server with the sale's registrations; its path.
    QString banco(FbDatabase &db, const QString &nome)
    {
        // An empty path is how this method reports failure, here and when the copy fails; both
        // tests check for it before going on.
        TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
        if (!server)
            return QString();
        // The process id in the name keeps two runs of this program apart when they use the same
        // data folder.
        const QString path =
            server->dataFolder() + QStringLiteral("/%1-%2.fdb").arg(nome).arg(QCoreApplication::applicationPid());
        // Process ids come round again, so a database left under the same name is removed before
        // the copy.
        QFile::remove(path);
        QString erro;
        if (!TestSupport::TemplateDatabase::copyTo(path, &erro)) {
            qWarning() << erro;
            return QString();
        }
        // The registrations are written through this connection before caixas starts any process,
        // so both tills begin from the same rows. The connection stays open while they run and
        // serves the checks afterwards.
        db.attach(server->params(path));
        NotaFiscalFixture::preparaBanco(db);
        return path;
    }
    // Both tills started together, each closing `vendas` sales; the output of each (empty when
    // no box was shown and every sale was stored).
    QStringList caixas(const QString &path, QTemporaryDir &pasta, int vendas, const QString &documento = {})
    {
        // Used without a null check: both tests verify the shared server before they get here.
        TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
        std::vector<std::unique_ptr<QProcess>> processos;
        // QProcess can be neither copied nor moved, so the vector holds pointers. They also keep
        // both processes alive until the second loop has waited for them.
        for (int n = 0; n < 2; ++n) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The password travels in the environment, so it does not show among the process's
            // arguments.
            env.insert(QStringLiteral("PDV_SYSDBA_PASSWORD"), server->password());
            // The interrupted-close test uses this variable to choose the step at which the same
            // program dies. A value inherited from the caller's shell would kill a till in the
            // middle of its sales.
            env.remove(QStringLiteral("PDV_MATA_EM"));
            p->setProcessEnvironment(env);
            // Standard error goes straight to the test's own, which leaves standard output for the
            // text that is compared with an empty string.
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // The folders are caixa1 and caixa2. mesmoProdutoAoMesmoTempo later reads each till's
            // cashback postings from the folder made here.
            const QString dir = pasta.filePath(QStringLiteral("caixa%1").arg(n + 1));
            QDir().mkpath(dir);
            QStringList args{server->databaseUrl(path), dir, QString::number(vendas)};
            // Without a document the program receives three arguments: database, folder and number
            // of sales. The fourth is left off altogether instead of being passed empty.
            if (!documento.isEmpty())
                args << documento;
            // start returns without waiting for the process to end, so the second till is launched
            // while the first is at work. Waiting inside this loop would run them one after the
            // other and there would be no contention to test.
            p->start(TestSupport::buildPath("NOTAFISCAL_INTERROMPIDO"), args);
            processos.push_back(std::move(p));
        }
        QStringList saidas;
        for (auto &p : processos) {
            // The limit is five minutes for each wait, and the second wait begins when the first
            // is over. A till still running then is reported by text, and the QProcess destructor
            // kills it when the vector goes.
            if (!p->waitForFinished(5 * 60 * 1000)) {
                saidas << QStringLiteral("caixa não terminou");
                continue;
            }
            const QString saida = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
            // A failed exit is given a text even if the program printed nothing: exit code 3 with
            // no output becomes "saída 3: ", which cannot pass for the empty string of a good run.
            saidas << (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0 ? saida
                                                                                     : QStringLiteral("saída %1: %2")
                                                                                           .arg(p->exitCode())
                                                                                           .arg(saida));
        }
        return saidas;
    }

    // Every open NFC-e of the database sent by the program's console, as F9 on the menu's console
    // does, to the authority's stand-in on the loopback, which judges each note.
    void enviaNotas(FbDatabase &db, const QString &pasta, SefazStub &sefaz)
    {
        // The station's configuration notes on kit files it lacks.
        MessageRecorder mensagens;
        // Both roots are pointed into the test's temporary folder before TSistema is asked for any
        // path, because the templates and server lists below are written where it says.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(pasta + QStringLiteral("/dados")));
        qputenv("PDV_USER_ROOT", QFile::encodeName(pasta + QStringLiteral("/usuario")));
        TSistema &sis = *TSistema::GetInstance();
        const QString templates = sis.GetPathData() + QStringLiteral("NFCe/Templates/vm60/");
        // A QVERIFY that fails here returns from this helper alone, not from the test that called
        // it. That is why notasDaMesmaSerie asks currentTestFailed straight after the call.
        QVERIFY(QDir().mkpath(templates + QStringLiteral("Conversor")));
        QVERIFY(QDir().mkpath(templates + QStringLiteral("Danfce")));
        QFile::copy(TestSupport::buildPath("PDV_NFCE_DICIONARIO"),
                    templates + QStringLiteral("Conversor/NFCeDataSets.xml"));
        QFile::copy(QDir(TestSupport::buildPath("PDV_DANFCE_MODELOS")).filePath(QStringLiteral("Retrato.rtm")),
                    templates + QStringLiteral("Danfce/Retrato.rtm"));
        // The order matters, as these are lines of an ini file: the bracketed entry opens a new
        // section, so the last RJ line is the address for consulting a key and not a second QR
        // code address.
        const QStringList qrcode{QStringLiteral("RJ_6.0=https://hom.rj/qrcode"),
                                 QStringLiteral("RJ=https://hom.rj/qrcode"), QStringLiteral("[URLCONSULTACHAVE]"),
                                 QStringLiteral("RJ=https://hom.rj/consulta")};
        // The production list is written by the stub just like the homologation one, so neither
        // file under the system folder names a real server for RJ.
        for (const char *f : {"nfceServidoresHom.ini", "nfceServidoresProd.ini"})
            sefaz.escreveServidores(sis.GetPathDataSistema() + QLatin1String(f), QStringLiteral("RJ"), {}, qrcode);
        QString erro;
        // The folder has to exist before the certificate file is written into it. The subject name
        // is built as company, colon and CNPJ, here "LOJA DA PRACA LTDA:12345678000195".
        QDir().mkpath(CertificateStore::defaultFolder());
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), kCertificado,
                                         kCertificado + QStringLiteral(" LTDA:") + kCnpjLoja, kSenhaCertificado, &erro),
                 qPrintable(erro));

        TClientDataSet prop;
        prop.AddField(QStringLiteral("PRS_CFEM"), ftInteger);
        prop.AddField(QStringLiteral("PRS_CAMB"), ftInteger);
        prop.AddField(QStringLiteral("PRS_AAMB"), ftInteger);
        prop.AddField(QStringLiteral("PRS_INFA"), ftString, 1);
        prop.CreateDataSet();
        // The values are matched to the fields by position, in the order of the AddField calls
        // above: PRS_CFEM 1, PRS_CAMB 2, PRS_AAMB 2 and PRS_INFA "N".
        prop.AppendRecord({1, 2, 2, QStringLiteral("N")});
        nfce::TzovNFCe componente;
        TestSupport::ReportRecorder impressora;
        // Reports go to the recorder instead of a printer, so sending 200 notes puts nothing on
        // paper.
        componente.SetDispositivoRelatorio(&impressora);
        TzovNFCeDataSets dataSets;
        dataSets.SetVersaoEsquema(int(nfce::pl_009o));
        dataSets.SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));
        TNFe nfe;
        TCertificado certificado{QString()};
        NfceEmissaoComponente emissao;
        // The state's approximate-tax table, with the shirts' code.
        const QString ibpt = pasta + QStringLiteral("/ibpt");
        // Opening a file for writing creates the file but not its folder, so the folder is made
        // first.
        QDir().mkpath(ibpt);
        QFile tabela(ibpt + QStringLiteral("/TabelaIBPTaxRJ25.1.A.csv"));
        QVERIFY(tabela.open(QIODevice::WriteOnly));
        // The single row carries the code 61051000, the same one notasDaMesmaSerie puts in
        // PRO_CFI, so the products sold have a tax entry to be found. Decimals use a comma because
        // the semicolon separates the columns.
        tabela.write("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;"
                     "vigenciafim;chave;versao;fonte\n61051000;;0;Camisas de malha;13,45;15,45;20,00;0,00;01/01/2025;"
                     "31/12/2099;A1B2C3;25.1.A;IBPT\n");
        // Closing flushes the buffered text to disk before TLibIBPT is given the folder.
        tabela.close();
        TLibIBPT tabelas(QString(), ibpt);
        // The services are handed over as plain pointers to locals of this method. They are all
        // declared before the console, so they are destroyed after it; a new service must keep to
        // that order.
        NfceConsoleServicos s;
        s.sistema = TSistema::GetInstance();
        s.nota.ibpt = &tabelas;
        s.componente = &componente;
        s.nota.dataSets = &dataSets;
        s.nota.nfe = &nfe;
        s.certificado = &certificado;
        s.emissao = &emissao;
        s.nota.versaoPrograma = QStringLiteral("25.013.65");
        // The daily payment register of each authorised note goes to the station's printer data.
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, pasta + QStringLiteral("/ecf"));
        s.ecf = &ecf;
        TMovNotaFiscalNFCeConsole console(db, prop, s, QStringLiteral("0"), QString(), false);
        console.AbreLista();

        const QString raiz = pasta + QStringLiteral("/autoridade/");
        QDir().mkpath(raiz + QStringLiteral("xmldest/"));
        sefaz.escreveServidores(raiz + QStringLiteral("hom.ini"), QStringLiteral("RJ"), {}, qrcode);
        // The component's settings are given after AbreLista and before Executa, so the ones in
        // place when sending starts are those of the stub and of the test certificate.
        componente.SetUF(QStringLiteral("RJ"));
        componente.SetCNPJ(kCnpjLoja);
        componente.SetAmbiente(nfce::akHomologacao);
        componente.SetArquivoServidoresHom(raiz + QStringLiteral("hom.ini"));
        // The production entry names the homologation file as well, so a wrong choice of
        // environment would still end at the stub.
        componente.SetArquivoServidoresProd(raiz + QStringLiteral("hom.ini"));
        componente.SetDiretorioLog(raiz + QStringLiteral("xmldest/"));
        componente.SetDiretorioLogErro(raiz + QStringLiteral("erro/"));
        componente.SetDiretorioXmlDestinatario(raiz + QStringLiteral("xmldest/"));
        // The stub answers with its own certificate, which the system's list of authorities would
        // not know, so that certificate is given as the CA file.
        componente.ArquivoCA = sefaz.certificatePath();
        // This must be the password makePkcs12 was called with above, or the key file cannot be
        // opened.
        componente.SenhaCertificado = kSenhaCertificado;
        componente.SetNomeCertificadoTexto(kCertificado);
        componente.DanfceSettings().SetTokenNFCe(QStringLiteral("CSC-DE-TESTE-0123456789"));
        componente.DanfceSettings().SetIdTokenNFCe(QStringLiteral("000001"));
        const QString modelo =
            QDir(TestSupport::buildPath("PDV_DANFCE_MODELOS")).filePath(QStringLiteral("Retrato.rtm"));
        componente.DanfceSettings().SetModeloDanfce(modelo);
        componente.DanfceSettings().SetModeloDanfceMensagemEletronica(modelo);
        QVERIFY(SefazStub::montaEsquemas(raiz + QStringLiteral("Esquemas")));
        componente.SetDiretorioEsquemas(raiz + QStringLiteral("Esquemas/"));
        console.Executa(false);
        // The send counts as good when the console has noted no occurrence. The message shows the
        // first five, since one common cause could repeat for every note.
        QVERIFY2(console.Ocorrencias().isEmpty(), qPrintable(console.Ocorrencias().mid(0, 5).join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void mesmoProdutoAoMesmoTempo()
    {
        TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
        // This check covers the uses of the server pointer in banco and caixas, and on failure it
        // gives the server's own reason.
        QVERIFY2(server, qPrintable(TestSupport::PrivateFbServer::sharedError()));
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/nfdoiscaixas-XXXXXX"));
        FbDatabase db;
        const QString path = banco(db, QStringLiteral("nfdoiscaixas"));
        QVERIFY(!path.isEmpty());
        // The guard removes the database also when a check below returns early from the test.
        const auto apaga = qScopeGuard([&] { QFile::remove(path); });
        // The stock is well above the 80 sales, so no close can be refused for lack of product.
        // One unit goes with each sale, which leaves 420.
        const int estoque = 500;
        TestSupport::executaSql(db, QStringLiteral("update PRODUTO set PRO_QTD = ? where PRO_COD = 1"), {estoque});

        // Enough sales that the two tills' closes overlap on the product's row.
        const int vendas = 40;
        // A box shown means a close the operator had to repeat or a service that failed.
        QCOMPARE(caixas(path, pasta, vendas), (QStringList{QString(), QString()}));
        // Each till must have posted exactly its own 40 sales. A posting lost or made twice
        // changes the size of that till's list.
        for (int n = 0; n < 2; ++n) {
            const SaldoLivro cashback(pasta.filePath(QStringLiteral("caixa%1/cashback").arg(n + 1)),
                                      OperacoesExternas::kCashback);
            QCOMPARE(cashback.Lancamentos().size(), vendas);
        }

        // A new transaction for each query sees whatever the tills have committed by then. A query
        // without rows gives -1, which no expected value equals.
        const auto valor = [&db](const QString &sql) {
            FbTransaction tr(db, true, true);
            FbStatement st(tr, sql);
            st.execute();
            return st.next() ? st.value(0).toLongLong() : -1;
        };
        const qint64 total = 2 * vendas;
        // With 40 sales on each till the total is 80. Every sale is one unit at 120.00 in two
        // instalments, one of them a receivable, so there are 80 receivables and 160 instalments.
        // Amounts are multiplied by 100 and compared as whole cents: 80 times 12000 is 960000. The
        // distinct counts fall below 80 if both tills took the same sequence or cash entry.
        const QList<std::pair<QString, qint64>> esperado{
            {QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null"), total},
            {QStringLiteral("select count(*) from MOVIMENTO"), total},
            {QStringLiteral("select count(distinct MOV_SEQ) from MOVIMENTO"), total},
            {QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_PRO = 1"), total},
            {QStringLiteral("select cast(PRO_QTD as integer) from PRODUTO where PRO_COD = 1"), estoque - total},
            {QStringLiteral("select count(distinct MCX_COD) from MOVIMENTOCAIXA where MCX_TIP = 8"), total},
            {QStringLiteral("select count(*) from MOVIMENTO join MOVIMENTOCAIXA on MCX_COD = MOV_MCF"), total},
            {QStringLiteral("select cast(sum(MCX_VLR) * 100 as bigint) from MOVIMENTOCAIXA"), total * 12000},
            {QStringLiteral("select cast(sum(MOV_TOT) * 100 as bigint) from MOVIMENTO"), total * 12000},
            {QStringLiteral("select count(*) from RECEBER join MOVIMENTO on MOV_MCF = REC_MCX"), total},
            {QStringLiteral("select count(*) from MOVIMENTOPARCELAS"), 2 * total},
        };
        // The rows share this one check, so the message carries the query and the value it gave;
        // the first mismatch ends the test.
        for (const auto &[sql, quanto] : esperado)
            QVERIFY2(valor(sql) == quanto, qPrintable(sql + QStringLiteral(": ") + QString::number(valor(sql))));
        // Detached here so that this connection is closed before the guard deletes the file on
        // leaving the scope.
        db.detach();
    }

    // Each sale's NFC-e made by the program's generator while the other till numbers its own in
    // the same series: the series' row is where the two meet, and the one that meets the other's
    // note makes its own again. Every sale has its one note, the numbers run on from the last
    // one used with no gap and no repeat; sent by the console, the authority authorises each.
    void notasDaMesmaSerie()
    {
        TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
        QVERIFY2(server, qPrintable(TestSupport::PrivateFbServer::sharedError()));
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/nfnumeracao-XXXXXX"));
        FbDatabase db;
        const QString path = banco(db, QStringLiteral("nfnumeracao"));
        QVERIFY(!path.isEmpty());
        const auto apaga = qScopeGuard([&] { QFile::remove(path); });
        using TestSupport::executaSql;
        // With no where clause this reaches every product. The stock of 1000 covers the 200 sales,
        // and PRO_CFI must match the code in the tax table that enviaNotas writes.
        executaSql(db, QStringLiteral("update PRODUTO set PRO_QTD = 1000, PRO_ORI = '0', PRO_CFI = '61051000'"));
        // A shop in Rio whose certificate carries its CNPJ, selling to a consumer of the city.
        executaSql(db, QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values (3304557, "
                                      "'RIO DE JANEIRO', 'RJ', 3304557)"));
        executaSql(db, QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM, EST_VPI) values ('RJ', 'RIO DE JANEIRO', "
                                      "'N')"));
        // Matching on PAI_COD leaves one row for country 1 whether or not the template database
        // already had it; a plain insert could meet an existing key.
        executaSql(db, QStringLiteral("update or insert into PAIS (PAI_COD, PAI_IBG, PAI_NOM) values (1, 1058, "
                                      "'BRASIL') matching (PAI_COD)"));
        // DOF_NRA is the last number used, so with 41 here the first note must be 42. DOF_COD 2 is
        // the document the tills are told to use.
        executaSql(db,
                   QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, "
                                  "DOF_AZU, DOF_MUN, DOF_OSF, DOF_RAZ, DOF_NMF, DOF_END, DOF_NRO, DOF_BAI, DOF_CEP, "
                                  "DOF_DDD, DOF_FON, DOF_INE, DOF_TPC, DOF_CER) values (2, ?, '65', '1', 41, 'N', "
                                  "3304557, 'E', 'LOJA DA PRACA LTDA', 'LOJA DA PRACA', 'RUA DAS FLORES', '120', "
                                  "'CENTRO', '2004002', '21', '2222-333', '86.123.456', '0', ?)"),
                   {kCnpjLoja, kCertificado});
        // The customer lives in municipality 3304557, the same as the shop, which makes every sale
        // one within the state.
        executaSql(db,
                   QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN, CLI_ICM, CLI_ICF, "
                                  "CLI_EEN, CLI_ENU, CLI_EPA, CLI_END, CLI_NRO, CLI_BAI, CLI_CEP, CLI_PAS) values "
                                  "('CPF', ?, 'MARIA SILVA', 3304557, 'N', '1', 'RUA A', 10, 1058, 'RUA A', '10', "
                                  "'TIJUCA', '20510-000', 1)"),
                   {SaldoLivro::kCliente});
        executaSql(db, QStringLiteral("insert into CFOP (CFO_COD, CFO_NOM, CFO_TIP) values ('5102', 'VENDA DE "
                                      "MERCADORIA ADQUIRIDA', 'S')"));
        // The three codes serve sales within the state, to another state and abroad. Shop and
        // customer are both in RJ, so 5102 is the one that applies, and it is the one registered
        // in CFOP above.
        executaSql(db,
                   QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_NOM, OPC_GNO, OPC_CFO, "
                                  "OPC_CFF, OPC_CFX, OPC_ICM) values (1, 'VENDA', 'VENDA A CONSUMIDOR', 'O', '5102', "
                                  "'6102', '7102', 'S')"));
        // A setting lives in one of two columns by its type, with the other left null: PRS_OPV is
        // an int and goes to PRP_INT, PRS_DAN is text and goes to PRP_CHA.
        for (const auto &[chave, valor] : {std::pair{"PRS_OPV", QVariant(1)}, std::pair{"PRS_DAN", QVariant("1")}})
            executaSql(db,
                       QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT, PRP_CHA) values (?, ?, ?) "
                                      "matching (PRP_COD)"),
                       {QLatin1String(chave), valor.typeId() == QMetaType::Int ? valor : QVariant(),
                        valor.typeId() == QMetaType::Int ? QVariant() : valor});

        const int vendas = 100;
        // The "2" is the DOF_COD inserted above, and both tills get the same one, which is what
        // makes them compete for the series.
        QCOMPARE(caixas(path, pasta, vendas, QStringLiteral("2")), (QStringList{QString(), QString()}));

        const auto valor = [&db](const QString &sql) {
            FbTransaction tr(db, true, true);
            FbStatement st(tr, sql);
            st.execute();
            return st.next() ? st.value(0).toLongLong() : -1;
        };
        const qint64 total = 2 * vendas;
        // The 200 notes start after 41, so they must run from 42 to 241. 200 distinct numbers
        // between those two ends leave no room for a gap, since 241 - 42 + 1 is 200. DOF_NRA must
        // stop at 241 too, and no sale may remain in NOTAVENDAPENDENTE.
        const QList<std::pair<QString, qint64>> esperado{
            {QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null"), total},
            {QStringLiteral("select count(*) from NOTAFISCAL"), total},
            {QStringLiteral("select count(distinct NFS_MOV) from NOTAFISCAL"), total},
            {QStringLiteral("select count(*) from MOVIMENTO where not exists (select 1 from NOTAFISCAL "
                            "where NFS_MOV = MOV_COD)"),
             0},
            {QStringLiteral("select count(*) from NOTAVENDAPENDENTE"), 0},
            {QStringLiteral("select count(distinct NFS_NRO) from NOTAFISCAL where NFS_DOF = 2"), total},
            {QStringLiteral("select min(NFS_NRO) from NOTAFISCAL"), 42},
            {QStringLiteral("select max(NFS_NRO) from NOTAFISCAL"), 41 + total},
            {QStringLiteral("select DOF_NRA from DOCUMENTOFISCAL where DOF_COD = 2"), 41 + total},
        };
        for (const auto &[sql, quanto] : esperado)
            QVERIFY2(valor(sql) == quanto, qPrintable(sql + QStringLiteral(": ") + QString::number(valor(sql))));

        // Then sent: the authority authorises each number once, in the series with no gap.
        SefazStub sefaz;
        sefaz.semLimites();
        // The stub has to be listening before enviaNotas, which has it write the server lists and
        // then sends the notes to it.
        QVERIFY(sefaz.start());
        enviaNotas(db, pasta.path(), sefaz);
        // Checks that failed inside enviaNotas did not stop this method, and the ones below would
        // report their consequences instead of the cause.
        if (QTest::currentTestFailed())
            return;
        QSet<int> numeros;
        // An access key has 44 digits, and the note's number takes nine of them after the state,
        // year and month, CNPJ, model and series: 2 + 4 + 14 + 2 + 3 = 25. Number 42 stands there
        // as 000000042.
        for (const SefazAutoridade::NotaAutorizada &n : sefaz.autoridade().autorizadas())
            numeros << n.chave.mid(25, 9).toInt();
        // The set drops repeats, so its size of 200 together with the ends 42 and 241 proves an
        // unbroken run.
        QCOMPARE(numeros.size(), int(total));
        QCOMPARE(*std::min_element(numeros.begin(), numeros.end()), 42);
        QCOMPARE(*std::max_element(numeros.begin(), numeros.end()), int(41 + total));
        // Status 100 is the authorisation. Every decision is counted, so a note refused at first
        // and accepted on a second try, which the set above would not show, fails here.
        int recusadas = 0;
        for (const SefazAutoridade::Decisao &d : sefaz.autoridade().decisoes())
            recusadas += d.cStat != 100;
        QCOMPARE(recusadas, 0);
        // The database must agree with the authority: each note marked as sent with its protocol
        // stored, and no access key used by two notes.
        const QList<std::pair<QString, qint64>> enviadas{
            {QStringLiteral("select count(*) from NOTAFISCAL where NFS_STS = '3' and NFS_PTC is not null"), total},
            {QStringLiteral("select count(distinct NFS_CHA) from NOTAFISCAL"), total},
        };
        for (const auto &[sql, quanto] : enviadas)
            QVERIFY2(valor(sql) == quanto, qPrintable(sql + QStringLiteral(": ") + QString::number(valor(sql))));
        db.detach();
    }
};

PDV_TEST_GUILESS_MAIN(TstNotaFiscalDoisCaixas)
#include "tst_notafiscal_doiscaixas.moc"
