/*
 * Exercises TFrmDM, the data module that builds the fiscal, payment and document components and
 * owns the shared database connection. Tests install lambdas in the static table returned by
 * TFrmDM::Factories() and then construct the module, which calls them; fakes and lambdas write to
 * one global log that is compared afterwards. Factories must therefore be set before construction,
 * and init() clears both the table and the log before each test. The later tests connect to a
 * temporary Firebird database to check the shared queries, generators and write transaction.
 */
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <core/transactionguard.h>
#include <platform/pdverror.h>
#include <platform/ecf/pdvecf.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Shared by the fakes and the factory lambdas, so a single list shows the order across components.
// Only init() empties it, so a test sees everything logged since its own start.
QStringList g_calls;

struct FakeNFe : NFeComponent {
    void ConfigurarSoftwareHouse(const QString &cnpj) override { g_calls << "NFe.ConfigurarSoftwareHouse " + cnpj; }
};
struct FakeNFCe : NFCeComponent {
    void ConfigurarSoftwareHouse(const QString &cnpj) override { g_calls << "NFCe.ConfigurarSoftwareHouse " + cnpj; }
};
struct FakeTefApi : TefApiComponent {
    // Set by the test before the module receives the object; it stands for a session that is
    // already open when the module is destroyed.
    bool inicializado = false;
    bool Inicializado() const override { return inicializado; }
    void DesInicializar() override { g_calls << "TEFAPI.DesInicializar"; }
};
struct FakeEad : EadComponent {
    // Logs the bare file name because the directory is temporary and differs on each run.
    void AssinaArquivo(const QString &arquivo) override { g_calls << "EAD " + QFileInfo(arquivo).fileName(); }
};
struct FakeTef : TefComponent {};

// Records the call and leaves the holder empty: only the order matters here.
template <typename T>
std::function<std::shared_ptr<T>()> recorder(const char *name)
{
    // The pointer is captured, not the text, so name must outlive the factory. The callers pass
    // string literals, which last for the whole program.
    return [name] {
        g_calls << QString::fromLatin1(name);
        return std::shared_ptr<T>();
    };
}

} // namespace

// Slots run in declaration order after initTestCase(), and all of them use the same TSistema
// instance, so state kept there or in statics of TFrmDM carries over from one test to the next,
// apart from what init() resets.
class TstDM : public QObject {
    Q_OBJECT

    QTemporaryDir m_roots{TestSupport::tempRoot() + QStringLiteral("/dm-XXXXXX")};

private slots:
    void initTestCase()
    {
        QVERIFY(m_roots.isValid());
        // The roots are redirected before the first TSistema::GetInstance() call in this class, so
        // paths derived from them fall inside the temporary directory, which is removed with the
        // test object.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(m_roots.filePath("data")));
        qputenv("PDV_USER_ROOT", QFile::encodeName(m_roots.filePath("user")));
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(m_roots.filePath("docs")));
        // The same digits must turn up in both ConfigurarSoftwareHouse entries that
        // creationOrder() expects.
        qputenv("PDV_SOFTWARE_HOUSE_CNPJ", "11222333000181");
    }
    void init()
    {
        g_calls.clear();
        // Factories() returns a reference to static storage, so lambdas from the previous test
        // would otherwise still be called by the next module.
        TFrmDM::Factories() = TFrmDMFactories();
    }

    void createdWithNoDatabaseReachable()
    {
        // Set through a static call before the module exists. Construction must still succeed with
        // a host that cannot be resolved, leaving the connection and its queries closed.
        TFrmDM::SetBancoDados(QStringLiteral("servidor-que-nao-existe/3050:/dados/loja.fdb"));
        {
            TFrmDM dm(*TSistema::GetInstance());
            QVERIFY(!dm.Conectado());
            QVERIFY(!dm.QryPesGeral().Active());
            QVERIFY(!dm.CDSCaixa().Active());
            QCOMPARE(dm.ConnectionName(), QStringLiteral("Zelto"));
            QCOMPARE(dm.Param(QStringLiteral("ServerCharSet")), QStringLiteral("ISO8859_1"));
            // The configured address must not show up as a connection parameter before Conectar()
            // has been called.
            QVERIFY(dm.Param(QStringLiteral("Database")).isEmpty());
            QVERIFY(dm.pLiberadoListaNegra.isEmpty());
            QVERIFY(dm.TimerIBPT().isActive());
            QVERIFY(!dm.TmTefReq().isActive());
            QCOMPARE(dm.TmTefReq().interval(), 1000);
            QCOMPARE(dm.Cliente().porta, 34005);
            QCOMPARE(dm.DSRestConnection().porta, 46000);
            // This data set has to be open although there is no connection, unlike the queries
            // checked above.
            QVERIFY(dm.CDSMarcaLinkStore().Active());

            // The fiscal printer as the module sets it up, signing through the module.
            TPdvECF *ecf = dm.ECF();
            QVERIFY(ecf);
            QCOMPARE(ecf->Porta(), QStringLiteral("COM1"));
            QCOMPARE(ecf->IntervaloAposComando(), 5);
            QVERIFY(!ecf->ReTentar());
            QVERIFY(ecf->DescricaoGrande());
            QVERIFY(ecf->ArredondaPorQtd());
            QCOMPARE(ecf->DecimaisPreco(), 2);
            QCOMPARE(ecf->DecimaisQtd(), 2);
            // No signer factory is installed here, yet the printer must already report one: the
            // module itself fills that role, and a missing signer shows only when a file is
            // signed.
            QVERIFY(ecf->TemEAD());
            // With the factory table reset, these optional components stay null, so code using
            // them has to test the pointer first.
            QVERIFY(!dm.Versao() && !dm.NFe() && !dm.TEFAPI() && !dm.zovNFe());
        }
    }

    void creationOrder()
    {
        TFrmDMFactories &f = TFrmDM::Factories();
        f.versaoPrograma = QStringLiteral("25.013.35");
        // Returns a real fake, not an empty holder, because the signature at the end of this test
        // must reach it.
        f.pdvEAD = [] { g_calls << "pdvEAD"; return std::make_shared<FakeEad>(); };
        f.tef = [](const TefSettings &s) {
            // QString::arg() prints a bool as 1 or 0, so the expected "tef 1 0 7" means several
            // cards on, automatic receipt closing off and a status wait of 7.
            g_calls << QStringLiteral("tef %1 %2 %3").arg(s.multiplosCartoes).arg(s.autoFinalizarCupom).arg(s.esperaSts);
            return std::make_shared<FakeTef>();
        };
        f.tefApi = recorder<TefApiComponent>("tefApi");
        f.pdvPAF = [](const PafWriterSettings &s) {
            g_calls << QStringLiteral("pdvPAF %1").arg(s.linhasBuffer);
            return std::shared_ptr<PafWriterComponent>();
        };
        f.pdvBlocoX = [](const BlocoXSettings &s) {
            g_calls << "pdvBlocoX " + s.versaoEsquema + " " + s.uf;
            return std::shared_ptr<BlocoXComponent>();
        };
        // The two note factories return live fakes, since ConfigurarSoftwareHouse can be logged
        // only if there is an object to call it on.
        f.zovNFe = [](const NfeDesignSettings &) { g_calls << "zovNFe"; return std::make_shared<FakeNFe>(); };
        f.zovNFeDataSets = [](const NfeDataSetsDesignSettings &) {
            g_calls << "zovNFeDataSets";
            return std::shared_ptr<TzovNFeDataSets>();
        };
        f.zovNFCe = [](const NfceDesignSettings &) { g_calls << "zovNFCe"; return std::make_shared<FakeNFCe>(); };
        f.zovNFCeDataSets = [](const NfeDataSetsDesignSettings &) {
            g_calls << "zovNFCeDataSets";
            return std::shared_ptr<TzovNFCeDataSets>();
        };
        f.criaNfeConfigIni = [](const TSistema &) { g_calls << "criaNfeConfigIni"; };
        f.versao = [](const QString &v) { g_calls << "versao " + v; return std::shared_ptr<TVersaoPAF>(); };
        f.servidorFTP = recorder<TServerFTP>("servidorFTP");
        f.webService = recorder<dodedadorezevSoap>("webService");
        f.nfe = recorder<TNFe>("nfe");
        f.certificado = recorder<TCertificado>("certificado");
        f.email = recorder<TEmail>("email");
        f.danfe = recorder<TDanfe>("danfe");
        f.danfce = recorder<TDanfce>("danfce");
        f.formulario = recorder<TFormulario>("formulario");

        TFrmDM dm(*TSistema::GetInstance());
        // The list is compared as a whole, so a missing, extra or moved call fails. Both note
        // components and their data sets come first, then the software house is set on each, and
        // the ini step and the remaining components follow. The version loses its dots but keeps
        // inner zeros: 25.013.35 becomes 2501335.
        const QStringList expected{
            "pdvEAD", "tef 1 0 7", "tefApi", "pdvPAF 1000", "pdvBlocoX erv0204 SP", "zovNFe", "zovNFeDataSets",
            "zovNFCe", "zovNFCeDataSets",
            "NFe.ConfigurarSoftwareHouse 11222333000181", "NFCe.ConfigurarSoftwareHouse 11222333000181",
            "criaNfeConfigIni", "versao 2501335", "servidorFTP", "webService", "nfe", "certificado", "email",
            "danfe", "danfce", "formulario"};
        QCOMPARE(g_calls, expected);
        QCOMPARE(TFrmDM::VersaoSistema(), QStringLiteral("2501335"));
        QVERIFY(dm.TEF());

        // The printer's signature goes to the installed signer.
        QFile file(m_roots.filePath("registro.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The path under test runs from the printer to the module and on to the installed FakeEad,
        // which logs the name as the last entry.
        dm.ECF()->AssinaArquivoComEAD(file.fileName());
        QCOMPARE(g_calls.last(), QStringLiteral("EAD registro.txt"));
    }

    // The fixed settings the module hands the fiscal-note components, as every note uses them.
    void fiscalNoteDesignSettings()
    {
        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        NfeDesignSettings nfe;
        NfceDesignSettings nfce;
        QList<NfeDataSetsDesignSettings> dataSets;
        // Nothing the defaults already hold, so a value the module drops shows.
        nfe.tamanhoMaximoLote = -1;
        nfce.secaoIni.clear();
        // The settings are copied out into locals, because the reference received is good only for
        // the duration of the call.
        f.zovNFe = [&nfe](const NfeDesignSettings &s) { nfe = s; return std::make_shared<FakeNFe>(); };
        f.zovNFCe = [&nfce](const NfceDesignSettings &s) { nfce = s; return std::make_shared<FakeNFCe>(); };
        // Both data set factories append to one list, so its size later proves that each was
        // called once.
        f.zovNFeDataSets = [&dataSets](const NfeDataSetsDesignSettings &s) {
            dataSets << s;
            return std::shared_ptr<TzovNFeDataSets>();
        };
        f.zovNFCeDataSets = [&dataSets](const NfeDataSetsDesignSettings &s) {
            dataSets << s;
            return std::shared_ptr<TzovNFCeDataSets>();
        };
        {
            // Building the module is enough to trigger the factories; it is destroyed at once, as
            // the checks below read the copies.
            TFrmDM dm(*TSistema::GetInstance());
        }
        // The lambdas hold references to this function's locals while the table is static, so they
        // are dropped before those locals go out of scope.
        f = TFrmDMFactories();

        QCOMPARE(nfe.danfe.fraseContingencia,
                 QStringLiteral("Danfe em contingência - Impresso em decorrência de problemas técnicos"));
        QCOMPARE(nfe.danfe.fraseHomologacao, QStringLiteral("SEM VALOR FISCAL"));
        const NfeDanfeDesignSettings &d = nfe.danfe;
        // Gathering the flags in one list lets a single comparison cover all nine, and a failure
        // reports the index of the flag that differs, counted from 0 in the order written.
        QCOMPARE((QList<bool>{d.imprimeVolume, d.unidadeTributavel, d.observacaoContribuinte, d.frenteVerso,
                              d.quebraLinhaInfCpl, d.totalSimplificado, d.mensagemIcmsDesonerado,
                              d.mensagemIcmsMonofasico, d.acrescimoDesconto}),
                 QList<bool>(9, false));
        QVERIFY(d.localRetiradaEntrega && d.mensagemPartilhaIcms && d.mensagemFcp);
        QCOMPARE(nfe.caracteresSemAcento, QStringLiteral("áéíóúàèìòùâêîôûäëïöüãõñçÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÑÇºª"));
        QVERIFY(nfe.ignoraCertificadoInvalido && nfe.conexaoSegura && nfe.atualizaServidores && nfe.modoDiagnostico);
        QCOMPARE(nfe.timeOut, 0);
        // The local started at -1, so 500 can only have arrived through the factory call.
        QCOMPARE(nfe.tamanhoMaximoLote, 500);
        QCOMPARE(nfe.modoOperacao, ModoOperacaoNfe::Normal);
        QVERIFY(nfe.enviaXmlPorEmail);
        QCOMPARE(nfe.diretorioTemporario, QStringLiteral("C:\\ProgramData\\"));

        const NfceDanfceDesignSettings &c = nfce.danfce;
        QCOMPARE(c.fraseContingencia, QStringLiteral("Danfce em contingência - Impresso em decorrência de problemas técnicos"));
        QCOMPARE(c.fraseHomologacao, QStringLiteral("SEM VALOR FISCAL"));
        QVERIFY(c.formatoNormal);
        QCOMPARE((QList<bool>{c.exibirDetalhamento, c.acrescimoDesconto, c.frete, c.freteItem, c.issqnItem,
                              c.imprimeAutorizados, c.mensagemIcmsMonofasico}),
                 QList<bool>(7, false));
        QCOMPARE(nfce.secaoIni, QStringLiteral("NFCE"));
        QVERIFY(nfce.ignoraCertificadoInvalido && nfce.atualizaServidores && nfce.modoDiagnostico);
        // Differs from the nfe settings above, where conexaoSegura is expected to be on.
        QVERIFY(!nfce.conexaoSegura && !nfce.impressaoEscPos);
        const EscPosSettings &e = nfce.escPos;
        // Order matters: model 1, 48 columns, line spacing 10, 3 lines between receipts, code page
        // 2, 1 copy.
        QCOMPARE((QList<int>{e.modelo, e.colunas, e.espacoEntreLinhas, e.linhasEntreCupons, e.paginaCodigo, e.copias}),
                 (QList<int>{1, 48, 10, 3, 2, 1}));
        QVERIFY(e.cortaPapel && !e.resumido);

        QCOMPARE(dataSets.size(), 2);
        for (const NfeDataSetsDesignSettings &s : std::as_const(dataSets))
            QVERIFY(!s.validaRegrasNegocio && !s.validaRegrasKit);
    }

    void signingWithoutSignerSaysSo()
    {
        TFrmDM dm(*TSistema::GetInstance());
        QFile file(m_roots.filePath("registro2.txt"));
        // Creates an empty file so that a missing path cannot be the cause of the error caught
        // below.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Caught by hand instead of with QVERIFY_THROWS_EXCEPTION because the message shown to the
        // user is compared as well.
        try {
            dm.ECF()->AssinaArquivoComEAD(file.fileName());
            QFAIL("no error");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("EAD não configurado no ECF. Favor verificar!"));
        }
    }

    void printerWithoutSignerStopsCreation()
    {
        // An empty printer holder must abort the constructor with the same message as a missing
        // signer, so no half-built module is left for a caller to use.
        TFrmDM::Factories().ecf = [] { return std::unique_ptr<TPdvECF>(); };
        try {
            TFrmDM dm(*TSistema::GetInstance());
            QFAIL("created");
        } catch (const PdvError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("EAD não configurado no ECF. Favor verificar!"));
        }
    }

    void tefApiDeinitialisedOnlyWhenInitialised_data()
    {
        QTest::addColumn<bool>("inicializado");
        QTest::newRow("inicializado") << true;
        QTest::newRow("nunca inicializado") << false;
    }
    void tefApiDeinitialisedOnlyWhenInitialised()
    {
        QFETCH(bool, inicializado);
        // The flag is captured by value and copied into the fake, so the state is fixed before the
        // module sees the component.
        TFrmDM::Factories().tefApi = [inicializado] {
            auto t = std::make_shared<FakeTefApi>();
            t->inicializado = inicializado;
            return t;
        };
        {
            // The inner scope forces the destructor to run here, since that is where
            // DesInicializar is expected; the log is read only afterwards.
            TFrmDM dm(*TSistema::GetInstance());
        }
        // Comparing with the flag covers both rows: the call must be present for true and absent
        // for false.
        QCOMPARE(g_calls.contains(QStringLiteral("TEFAPI.DesInicializar")), inicializado);
    }

    void ibptTimerRunsOnce()
    {
        // Declared before the module because the factory writes to it by reference while the timer
        // runs, so it has to live longer than dm.
        int made = 0;
        TFrmDM::Factories().libIBPT = [&made] { ++made; return std::shared_ptr<TLibIBPT>(); };
        TFrmDM dm(*TSistema::GetInstance());
        // Spins the event loop until the timer has fired, for at most 5 seconds; without a running
        // loop a QTimer never fires.
        QTRY_COMPARE_WITH_TIMEOUT(made, 1, 5000);
        QVERIFY(!dm.TimerIBPT().isActive());
        // Keeps the loop running for another 1.2 seconds, so a timer that was restarted with a
        // shorter interval would raise the count to 2.
        QTest::qWait(1200);
        QCOMPARE(made, 1);
    }

    void connectedModuleSharesItsConnection()
    {
        TestSupport::TempDatabase db;
        // The rows are chosen so that one CAIXA record qualifies: 31 March has its CXA_DHF filled
        // in, 1 April leaves it null. BALANCO holds the same day and period as the 1 April row,
        // and FUNCIONARIO holds its CXA_FUN of 3. Date literals are written month first.
        for (const char *sql : {
                 "CREATE TABLE FUNCIONARIO (FUN_COD INTEGER NOT NULL PRIMARY KEY, FUN_NOM VARCHAR(60))",
                 "CREATE TABLE BALANCO (BAL_CXA DATE, BAL_PER INTEGER, BAL_DTA DATE)",
                 "CREATE TABLE CAIXA (CXA_DTA DATE NOT NULL, CXA_PER INTEGER NOT NULL, CXA_FUN INTEGER, "
                 "CXA_DHA TIMESTAMP, CXA_DHF TIMESTAMP, CXA_STS INTEGER, CXA_DHT TIMESTAMP, CXA_DIN NUMERIC(15,2), "
                 "CXA_CHQ NUMERIC(15,2), CXA_CRT NUMERIC(15,2), CXA_CRD NUMERIC(15,2), CXA_MOV INTEGER, "
                 "PRIMARY KEY (CXA_DTA, CXA_PER))",
                 "CREATE GENERATOR GEN_MOV",
                 "INSERT INTO FUNCIONARIO VALUES (3, 'ANA')",
                 "INSERT INTO BALANCO VALUES ('04/01/2024', 1, '03/30/2024')",
                 "INSERT INTO CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHF) VALUES ('03/31/2024', 1, 3, '03/31/2024 22:00')",
                 "INSERT INTO CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DIN) VALUES ('04/01/2024', 1, 3, 150.25)"})
            db.db().executeImmediate(QString::fromLatin1(sql));
        const QString path = db.path();

        TFrmDM dm(*TSistema::GetInstance());
        dm.Conectar(path);
        QVERIFY(dm.Conectado());
        QCOMPARE(dm.Param(QStringLiteral("Database")), path);
        QCOMPARE(dm.Param(QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
        // The user name is published among the parameters, but the password must read back empty
        // even after a successful connection.
        QVERIFY(dm.Param(QStringLiteral("Password")).isEmpty());

        dm.CDSCaixa().Open();
        // Two CAIXA rows exist, and the 1 April one must be returned. Its FUN_NOM and DATABALANCO
        // values come from the other two tables, which shows that the joins work.
        QCOMPARE(dm.CDSCaixa().RecordCount(), 1);
        QCOMPARE(dm.CDSCaixa().FieldByName(QStringLiteral("CXA_DTA"))->AsDate(), QDate(2024, 4, 1));
        QCOMPARE(dm.CDSCaixa().FieldByName(QStringLiteral("FUN_NOM"))->AsString(), QStringLiteral("ANA"));
        QCOMPARE(dm.CDSCaixa().FieldByName(QStringLiteral("DATABALANCO"))->AsDate(), QDate(2024, 3, 30));

        // Each call advances the generator, so reading a value also uses it up: a new generator
        // starts at 0 and gives 1, then 2.
        QCOMPARE(dm.ValorGenerator(QStringLiteral("GEN_MOV")), 1);
        QCOMPARE(dm.ValorGenerator(QStringLiteral("GEN_MOV")), 2);
        QCOMPARE(LookupSql::lastStatement(), QStringLiteral("select Gen_ID(GEN_MOV,1) as GEN from RDB$DataBase"));

        // Inside the write transaction the shared queries see what it wrote; leaving it undoes it.
        {
            // The guard is never told to commit, so the end of this block rolls the insert back.
            // SqlGrava() must run inside this transaction for that to undo its work.
            TransactionGuard guard(dm.writeTransaction());
            dm.SqlGrava().SetCommandText(QStringLiteral("insert into FUNCIONARIO values (:COD, :NOM)"));
            dm.SqlGrava().SetParam(QStringLiteral("COD"), 4);
            dm.SqlGrava().SetParam(QStringLiteral("NOM"), QStringLiteral("BIA"));
            QCOMPARE(dm.SqlGrava().ExecSQL(), 1);
            // QryPesGeral() finds the row before any commit, so it has to read through the write
            // transaction while that is active. The lower-case "bia" must match the stored "BIA",
            // so the text search ignores case.
            QVERIFY(LocateSQL(QStringLiteral("FUNCIONARIO"), dm.QryPesGeral(), {QStringLiteral("FUN_NOM")},
                              {QStringLiteral("bia")}));
        }
        QVERIFY(!dm.writeTransaction().isActive());
        // Searches by the key of the undone row: code 4 must be gone, and the same query object
        // must work again outside the write transaction.
        QVERIFY(!LocateSQL(QStringLiteral("FUNCIONARIO"), dm.QryPesGeral(), {QStringLiteral("FUN_COD")}, {4}));

        dm.Desconectar();
        QVERIFY(!dm.Conectado());
    }

    void settingsLoaderSeam()
    {
        // The loader receives the module's own data set and has to shape it completely: close it,
        // drop old fields, add new ones, create it, then append. Fields cannot be redefined while
        // the set is open, hence the order.
        TFrmDM::Factories().carregaPropriedades = [](FbDatabase &, TClientDataSet &ds, bool filial) {
            ds.Close();
            ds.ClearFields();
            ds.AddField(QStringLiteral("PRS_OFF"), ftString, 1);
            ds.CreateDataSet();
            ds.AppendRecord({filial ? QStringLiteral("S") : QStringLiteral("N")});
        };
        TFrmDM dm(*TSistema::GetInstance());
        // No connection is opened here, so the record can come only from the installed loader. The
        // argument must arrive unchanged as filial, and false yields "N".
        dm.CarregaPropriedades(false);
        QCOMPARE(dm.QryPropriedade().FieldByName(QStringLiteral("PRS_OFF"))->AsString(), QStringLiteral("N"));
        QCOMPARE(dm.QryPropriedade().RecordCount(), 1);
    }
};

PDV_TEST_GUILESS_MAIN(TstDM)
#include "tst_dm.moc"
