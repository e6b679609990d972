// Configuration of the NF-e and NFC-e components per issuer, against recording
// components, and the fiscal-note printing INI file.
#include <core/clientdataset.h>
#include <core/dm_fiscalconfig.h>
#include <core/fbdatabase.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <memory>

using TestSupport::TempDatabase;

// Runs LoadConfig and CriaNfeConfigIni against a temporary database, a one-row property record and
// recording components. The database and m_prop are built once in initTestCase() and shared, while
// init() supplies empty folders. A test installs the files it needs, loads an issuer by its code
// and reads back, by setting name, what the component was given. Issuers 1 and 2 reach the NF-e
// component, 3 and 4 the NFC-e one.
class TstDmFiscalConfig : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDatabase> m_db;
    // Replacing the pointer in init() destroys the previous QTemporaryDir along with its folder,
    // so files installed for one test are gone in the next.
    std::unique_ptr<QTemporaryDir> m_roots;
    TClientDataSet m_prop;

    // Edits the current record, which is the single row appended in initTestCase(). The change
    // outlives the test that makes it, so a value other tests depend on has to be put back.
    void setProp(const QString &campo, const QVariant &valor)
    {
        m_prop.Edit();
        m_prop.FieldByName(campo)->SetValue(valor);
        m_prop.Post();
    }
    // QFile creates no folders, hence mkpath first. An empty file is enough, as the tests depend
    // on these files being found and not on their content. A failing QVERIFY is recorded but
    // returns from this helper alone, not from the calling test.
    static void touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QString data() const { return TSistema::GetInstance()->GetPathData(); }
    QString sys() const { return TSistema::GetInstance()->GetPathDataSistema(); }
    void instalaArquivosNfe()
    {
        // These three and the two server lists below are the five files whose absence
        // nfeArquivosFaltandoSeguem() expects to see reported. With one left out,
        // nfeArquivoCompleto() would fail its check that no message appeared.
        for (const char *f : {"Templates/vm60/Conversor/NFeDataSets.xml", "Templates/vm60/Danfe/Retrato.rtm",
                              "Templates/vm60/Danfe/Paisagem.rtm"})
            touch(data() + QLatin1String(f));
        touch(sys() + QStringLiteral("nfeServidoresHom.ini"));
        touch(sys() + QStringLiteral("nfeServidoresProd.ini"));
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TempDatabase>();
        m_db->db().executeImmediate(QStringLiteral(
            "CREATE TABLE DOCUMENTOFISCAL (DOF_COD INTEGER NOT NULL PRIMARY KEY, DOF_MOD VARCHAR(2), DOF_TPC INTEGER, "
            "DOF_CER VARCHAR(200), DOF_IDT INTEGER, DOF_TOK VARCHAR(60), DOF_LGM BLOB SUB_TYPE 0)"));
        // Issuer 1 has DOF_TPC 0 and a certificate name and must end up with
        // TipoCertificado::Arquivo. Issuer 2 has DOF_TPC 1 and no name, which leads to the
        // smart-card path tested by cartaoA3().
        m_db->db().executeImmediate(QStringLiteral("INSERT INTO DOCUMENTOFISCAL VALUES (1, '55', 0, 'LOJA CENTRO', 0, NULL, NULL)"));
        m_db->db().executeImmediate(QStringLiteral("INSERT INTO DOCUMENTOFISCAL VALUES (2, '55', 1, NULL, 0, NULL, NULL)"));
        // The token is padded with spaces and DOF_IDT is a plain 1, so that the NFC-e test can
        // show the token trimmed to CSC123 and the number widened to 000001.
        m_db->db().executeImmediate(QStringLiteral("INSERT INTO DOCUMENTOFISCAL VALUES (3, '65', 0, 'LOJA NFCE', 1, ' CSC123 ', NULL)"));
        {
            // The logo is binary, so it is bound as a parameter and not written into the SQL: two
            // bytes outside ASCII plus four letters, six in all. Without the commit the row would
            // stay invisible to the transactions that read it later.
            FbTransaction tr(m_db->db());
            FbStatement st(tr, QStringLiteral("INSERT INTO DOCUMENTOFISCAL VALUES (4, '65', 0, 'LOJA DOIS', 42, 'OUTRO', :LGM)"));
            st.setParam(QStringLiteral("LGM"), QByteArray("\xFF\xD8logo", 6));
            st.execute();
            tr.commit();
        }
        for (const char *f : {"PRS_IPDA", "PRS_CDET"})
            m_prop.AddField(QLatin1String(f), ftString, 1);
        for (const char *f : {"PRS_AFEN", "PRS_AAMB", "PRS_CAMB", "PRS_QTCD", "PRS_CQTC"})
            m_prop.AddField(QLatin1String(f), ftInteger);
        m_prop.CreateDataSet();
        // Values match the AddField calls by position: PRS_IPDA S, PRS_CDET N, PRS_AFEN 2,
        // PRS_AAMB 0, PRS_CAMB 1, PRS_QTCD 2, PRS_CQTC 1. A field added in between needs its value
        // at the same place here.
        m_prop.AppendRecord({QStringLiteral("S"), QStringLiteral("N"), 2, 0, 1, 2, 1});
    }

    // Qt Test calls this before each test function and also before each data row, so the rows of
    // one test do not share files either.
    void init()
    {
        m_roots = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/nfeconfig-XXXXXX"));
        qputenv("PDV_DATA_ROOT", (m_roots->path() + QStringLiteral("/data")).toUtf8());
        qputenv("PDV_USER_ROOT", (m_roots->path() + QStringLiteral("/user")).toUtf8());
        qputenv("PDV_SYSTEM_NAME", "PDV.exe");
    }

    void criaNfeConfigIni()
    {
        QVERIFY(CriaNfeConfigIni(*TSistema::GetInstance()));
        QFile f(sys() + QStringLiteral("nfeConfig.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[NFE]\r\nFormVersion=0\r\nCbTipoImpDANFE_ItemIndex=1\r\nCbTipoImpDANFCE_ItemIndex=1\r\n"
                                         "DEDirBackupXML_Text=\r\nChkEmailSendGrid_Checked=True"));
    }

    void criaNfeConfigIniNaoMexeNoExistente()
    {
        // Bare LF line ends and a lone 0xE7 byte, which is not valid UTF-8, would hardly survive
        // being read as text and written back. Equal bytes therefore show that an existing file is
        // left alone, while the call still reports success.
        const QByteArray antes("[MAIL]\nTimeOut=5\n\xE7");
        QFile f(sys() + QStringLiteral("nfeConfig.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(antes);
        f.close();
        QVERIFY(CriaNfeConfigIni(*TSistema::GetInstance()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }

    void nfeArquivoCompleto()
    {
        instalaArquivosNfe();
        QFile ini(sys() + QStringLiteral("nfeConfig.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[MAIL]\r\nTimeOut=45000\r\nPortaEmail=587\r\nAutenticacao=S\r\n");
        ini.close();
        RecordingNfeComponent nfe, nfce;
        nfe.certificados = {QStringLiteral("LOJA CENTRO")};
        MessageRecorder recorder;
        FiscalNoteConfig config(*TSistema::GetInstance(), m_db->db(), m_prop, nfe, nfce);
        const LoadConfigResult r = config.LoadConfig(QStringLiteral("1"), QStringLiteral("11222333000181"), QStringLiteral("SP"), {});
        // ok() says that loading was not refused, value() that the issuer was found.
        // emissorInexistente() shows the other pairing, ok with a false value.
        QVERIFY(r.ok());
        QVERIFY(r.value());
        QVERIFY(recorder.shown().isEmpty());
        QCOMPARE(nfe.valor(QStringLiteral("ModoOperacao")).toInt(), int(ModoOperacaoNfe::Epec));
        QCOMPARE(nfe.valor(QStringLiteral("VersaoEsquema")).toString(), QStringLiteral("pl_009"));
        QCOMPARE(nfe.valor(QStringLiteral("VersaoManual")).toString(), QStringLiteral("vm60"));
        QCOMPARE(nfe.valor(QStringLiteral("XMLDicionario")).toString(), data() + QStringLiteral("Templates/vm60/Conversor/NFeDataSets.xml"));
        QCOMPARE(nfe.valor(QStringLiteral("Danfe.ModeloRTMCCe")).toString(), data() + QStringLiteral("Templates/vm60/Danfe/RetratoSimplificado80mm.rtm"));
        QCOMPARE(nfe.valor(QStringLiteral("ArquivoServidoresProd")).toString(), sys() + QStringLiteral("nfeServidoresProd.ini"));
        QCOMPARE(nfe.valor(QStringLiteral("DiretorioLogErro")).toString(), TSistema::GetInstance()->GetPathDataSistemaXMLDestinatario());
        QCOMPARE(nfe.valor(QStringLiteral("Ambiente")).toInt(), int(AmbienteNfe::Homologacao));
        QCOMPARE(nfe.valor(QStringLiteral("Email.TimeOut")).toInt(), 45000);
        QCOMPARE(nfe.valor(QStringLiteral("Email.Porta")).toInt(), 587);
        QCOMPARE(nfe.valor(QStringLiteral("Email.Autenticacao")).toBool(), true);
        QCOMPARE(nfe.valor(QStringLiteral("Danfe.ImprimirDuplicata")).toBool(), true);
        QCOMPARE(nfe.valor(QStringLiteral("Danfe.QtdeCopias")).toInt(), 2);
        QCOMPARE(nfe.valor(QStringLiteral("Danfe.InfCplMaxCol")).toInt(), 68);
        QCOMPARE(nfe.valor(QStringLiteral("UF")).toString(), QStringLiteral("SP"));
        QCOMPARE(nfe.valor(QStringLiteral("CNPJ")).toString(), QStringLiteral("11222333000181"));
        QCOMPARE(nfe.valor(QStringLiteral("NomeCertificado")).toString(), QStringLiteral("LOJA CENTRO"));
        QCOMPARE(nfe.valor(QStringLiteral("TipoCertificado")).toInt(), int(TipoCertificado::Arquivo));
        QCOMPARE(nfe.valor(QStringLiteral("Danfe.Logomarca")).toString(), QString());
        QVERIFY(nfce.valores.size() == 1);  // only its start-up environment
    }

    void nfeArquivosFaltandoSeguem()
    {
        RecordingNfeComponent nfe, nfce;
        MessageRecorder recorder;
        FiscalNoteConfig config(*TSistema::GetInstance(), m_db->db(), m_prop, nfe, nfce);
        const LoadConfigResult r = config.LoadConfig(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("SP"), {});
        QVERIFY(r.ok());
        // The list is compared in order, so it also fixes the sequence of the checks: dictionary,
        // portrait and landscape layouts, then the two server lists.
        QCOMPARE(recorder.texts(MessageKind::Error), (QStringList{
            QStringLiteral("Arquivo Templates\\vm60\\Conversor\\NFeDataSets.xml não encontrado, favor verificar!"),
            QStringLiteral("Arquivo (Retrato.rtm) não encontrado, favor verificar!"),
            QStringLiteral("Arquivo (Paisagem.rtm) não encontrado, favor verificar!"),
            QStringLiteral("Arquivo (nfeServidoresHom.ini) não encontrado, favor verificar!"),
            QStringLiteral("Arquivo (nfeServidoresProd.ini) não encontrado, favor verificar!")}));
        QCOMPARE(recorder.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Arquivo nfeConfig.ini não encontrado, Favor Verificar!")});
        // With no INI file the mail timeout falls back to 30000 and the port to 0, against the
        // 45000 and 587 read from the file in nfeArquivoCompleto().
        QCOMPARE(nfe.valor(QStringLiteral("Email.TimeOut")).toInt(), 30000);
        QCOMPARE(nfe.valor(QStringLiteral("Email.Porta")).toInt(), 0);
        QCOMPARE(nfe.valor(QStringLiteral("UF")).toString(), QStringLiteral("SP"));
    }

    void ambiente_data()
    {
        QTest::addColumn<int>("aamb");
        QTest::addColumn<int>("esperado");
        QTest::newRow("produção") << 1 << int(AmbienteNfe::Producao);
        QTest::newRow("homologação") << 2 << int(AmbienteNfe::Homologacao);
        QTest::newRow("zero mantém o que havia") << 0 << int(AmbienteNfe::Producao);
    }
    void ambiente()
    {
        QFETCH(int, aamb);
        QFETCH(int, esperado);
        RecordingNfeComponent nfe, nfce;
        // The component starts in homologation, as nfeArquivoCompleto() shows with PRS_AAMB 0.
        // Setting production first lets the zero row tell a kept value from the starting one.
        nfe.SetAmbiente(AmbienteNfe::Producao);
        setProp(QStringLiteral("PRS_AAMB"), aamb);
        MessageRecorder recorder;
        FiscalNoteConfig(*TSistema::GetInstance(), m_db->db(), m_prop, nfe, nfce)
            .LoadConfig(QStringLiteral("1"), {}, {}, {});
        QCOMPARE(nfe.valor(QStringLiteral("Ambiente")).toInt(), esperado);
        setProp(QStringLiteral("PRS_AAMB"), 0);
    }

    void cartaoA3_data()
    {
        QTest::addColumn<bool>("disponivel");
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<bool>("ok");
        QTest::newRow("cartão presente") << true << "" << true;
        QTest::newRow("sem cartão para assinar") << false << "" << false;
        // A protocol number marks a note that is already authorised: nothing is left to sign, so
        // an absent card is no reason to refuse.
        QTest::newRow("nota autorizada não pede cartão") << false << "135250000000001" << true;
    }
    void cartaoA3()
    {
        QFETCH(bool, disponivel);
        QFETCH(QString, protocolo);
        QFETCH(bool, ok);
        RecordingNfeComponent nfe, nfce;
        nfe.a3Disponivel = disponivel;
        MessageRecorder recorder;
        const LoadConfigResult r = FiscalNoteConfig(*TSistema::GetInstance(), m_db->db(), m_prop, nfe, nfce)
                                       .LoadConfig(QStringLiteral("2"), {}, {}, protocolo);
        QCOMPARE(r.ok(), ok);
        const QString aviso = QStringLiteral("Nenhum recurso de cartão inteligente tipo A3 detectado, favor verificar!");
        // The folders are empty, so the notice about nfeConfig.ini can be in the list too. The
        // check therefore looks for the card notice among the texts and does not compare the whole
        // list.
        QCOMPARE(recorder.texts(MessageKind::Information).contains(aviso), !ok);
        QCOMPARE(r.message(), ok ? QString() : aviso);
        // The smart card is selected when it is both present and needed, which is true of the
        // first row alone. The third row succeeds without a card and must keep another certificate
        // type.
        QCOMPARE(nfe.GetTipoCertificado() == TipoCertificado::CartaoInteligente, disponivel && protocolo.isEmpty());
    }

    // The fresh data root has no NFCe folder, which counts as NFC-e not being installed. The
    // refusal comes before anything is set: the one recorded value is the component's start-up
    // environment.
    void nfceNaoInstalada()
    {
        RecordingNfeComponent nfe, nfce;
        MessageRecorder recorder;
        const LoadConfigResult r = FiscalNoteConfig(*TSistema::GetInstance(), m_db->db(), m_prop, nfe, nfce)
                                       .LoadConfig(QStringLiteral("3"), {}, {}, {});
        QVERIFY(!r.ok());
        QCOMPARE(r.message(), QStringLiteral("Favor instalar a NFC-e 4.00 9!"));
        QCOMPARE(nfce.valores.size(), 1);
    }

    void nfceSegundoEmissorSobrescreve()
    {
        QDir().mkpath(data() + QStringLiteral("NFCe"));
        RecordingNfeComponent nfe, nfce;
        MessageRecorder recorder;
        // One config object loads two issuers in turn onto the same component, so a token,
        // certificate or state left over from issuer 3 would show up in the checks for issuer 4.
        FiscalNoteConfig config(*TSistema::GetInstance(), m_db->db(), m_prop, nfe, nfce);
        QVERIFY(config.LoadConfig(QStringLiteral("3"), QStringLiteral("11222333000181"), QStringLiteral("SP"), {}).ok());
        QCOMPARE(nfce.valor(QStringLiteral("Danfe.IdTokenNFCe")).toString(), QStringLiteral("000001"));
        QCOMPARE(nfce.valor(QStringLiteral("Danfe.TokenNFCe")).toString(), QStringLiteral("CSC123"));
        QCOMPARE(nfce.valor(QStringLiteral("VersaoEsquema")).toString(), QStringLiteral("pl_009o"));
        QCOMPARE(nfce.valor(QStringLiteral("PastaErroEsquema")).toString(), data() + QStringLiteral("NFCe/erro"));
        // Production is set although PRS_AAMB is 0, a value that leaves the NF-e environment
        // untouched, so NFC-e does not take its environment from that property.
        QCOMPARE(nfce.valor(QStringLiteral("Ambiente")).toInt(), int(AmbienteNfe::Producao));
        QCOMPARE(nfce.valor(QStringLiteral("Danfe.ModeloDanfce")).toString(), data() + QStringLiteral("NFCe/Templates/vm60/Danfce/Retrato.rtm"));
        QCOMPARE(nfce.valor(QStringLiteral("Danfe.ExibirDetalhamento")).toBool(), false);
        QCOMPARE(nfce.valor(QStringLiteral("Danfe.QtdeCopias")).toInt(), 1);

        QVERIFY(config.LoadConfig(QStringLiteral("4"), QStringLiteral("12ABC34501DE35"), QStringLiteral("PR"), {}).ok());
        QCOMPARE(nfce.valor(QStringLiteral("Danfe.IdTokenNFCe")).toString(), QStringLiteral("000042"));
        QCOMPARE(nfce.valor(QStringLiteral("Danfe.TokenNFCe")).toString(), QStringLiteral("OUTRO"));
        QCOMPARE(nfce.valor(QStringLiteral("UF")).toString(), QStringLiteral("PR"));
        QCOMPARE(nfce.valor(QStringLiteral("CNPJ")).toString(), QStringLiteral("12ABC34501DE35"));
        QCOMPARE(nfce.valor(QStringLiteral("NomeCertificado")).toString(), QStringLiteral("LOJA DOIS"));
        // The BLOB is written to a file named after the issuer code and the component receives its
        // path. Reading the file back must give the six bytes stored in initTestCase().
        const QString logo = nfce.valor(QStringLiteral("Danfe.Logomarca")).toString();
        QVERIFY(logo.endsWith(QStringLiteral("LGM_4.JPG")));
        QFile f(logo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xFF\xD8logo", 6));
        QVERIFY(nfe.valores.size() == 1);
    }

    void emissorInexistente_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::newRow("código sem linha") << "99";
        // Pasted into the SQL text this would match each row of the table. Taken as a value it is
        // no issuer code, and the outcome has to be the same as for 99.
        QTest::newRow("texto que não é código") << "1 or 1=1";
    }
    void emissorInexistente()
    {
        QFETCH(QString, documento);
        RecordingNfeComponent nfe, nfce;
        MessageRecorder recorder;
        const LoadConfigResult r =
            FiscalNoteConfig(*TSistema::GetInstance(), m_db->db(), m_prop, nfe, nfce).LoadConfig(documento, {}, {}, {});
        // An unknown issuer is not an error. No message appears even though the folders are empty,
        // so the row is looked up before the files are checked.
        QVERIFY(r.ok());
        QVERIFY(!r.value());
        QCOMPARE(nfe.valores.size(), 1);
        QVERIFY(recorder.shown().isEmpty());
    }

    void esquemaDesconhecido()
    {
        RecordingNfeComponent nfe, nfce;
        // LoadConfig asks the NF-e component for pl_009, so one that knows just pl_008 has to turn
        // it down. The refusal comes back as the result's message, of which the start is compared.
        nfe.pacotesConhecidos = {QStringLiteral("pl_008")};
        MessageRecorder recorder;
        const LoadConfigResult r = FiscalNoteConfig(*TSistema::GetInstance(), m_db->db(), m_prop, nfe, nfce)
                                       .LoadConfig(QStringLiteral("1"), {}, {}, {});
        QVERIFY(!r.ok());
        QVERIFY(r.message().startsWith(QStringLiteral("Versão de Esquema informado: pl_009 não é suportada.")));
    }
};

PDV_TEST_GUILESS_MAIN(TstDmFiscalConfig)
#include "tst_dm_fiscalconfig.moc"
