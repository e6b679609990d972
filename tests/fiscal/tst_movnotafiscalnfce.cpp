// The NFC-e console as the cashier sees it, offscreen at 1366x768: the list and its columns, the
// selection column, F9 on a denied note, a run that closes the console and one that stays open
// on "Ocorrências", and the pre-issue check's error display.
#include <fiscal/consoles/movnotafiscalnfce.h>
#include <fiscal/notas/certificado.h>
#include <fiscal/notas/nfe.h>

#include <framework/dbgrid.h>
#include <core/fbdatabase.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <kit/nfce/zovnfcedatasets.h>
#include <tests/support/sqlteste.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>

#include <tests/support/testmain.h>

namespace {

// Stands in for the issuing services, so no signature is made and nothing is sent. The first three
// steps report success at once, which lets a run reach the status query, where the count is kept.
class ConsoleEmissaoTela : public NfceEmissaoServicos {
public:
    int notas = 0;
    // When set, the query reports it to the console as an occurrence; when empty, the run ends
    // with nothing to report.
    QString ocorrencia;
    bool AssinaNFCe(TMovNotaFiscalNFCeConsole &) override { return true; }
    bool ValidaNFCe(TMovNotaFiscalNFCeConsole &) override { return true; }
    bool EnviaNFCe(TMovNotaFiscalNFCeConsole &) override { return true; }
    void ConsultaSituacaoNFCe(TMovNotaFiscalNFCeConsole &console, const QString &) override
    {
        ++notas;
        if (!ocorrencia.isEmpty())
            console.AdicionaOcorrencia(ocorrencia);
    }
};

} // namespace

// The tests share note 20 and the members below, while each console is created anew. init() brings
// the shared state back before each test, so a test sets only what it needs to differ.
class TstMovNotaFiscalNFCe : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    TClientDataSet m_prop;
    RecordingNfeComponent m_componente;
    TzovNFCeDataSets m_ds;
    TNFe m_nfe;
    TCertificado m_certificado{QString()};
    ConsoleEmissaoTela m_emissao;

    void sql(const QString &texto) { TestSupport::executaSql(*m_db, texto); }
    // Builds a console for note 20. The services hold addresses of members of this class, so these
    // have to outlive the window. The origin decides its behaviour: "1" waits for the cashier, "3"
    // may start by itself, and "99" only shows errors.
    std::unique_ptr<TFrmMovNotaFiscalNFCe> console(const QString &origem)
    {
        NfceConsoleServicos s;
        s.pastasXml = PastasXmlCloud::doSistema(*TSistema::GetInstance());
        s.sistema = TSistema::GetInstance();
        s.componente = &m_componente;
        s.nota.dataSets = &m_ds;
        s.nota.nfe = &m_nfe;
        s.certificado = &m_certificado;
        s.emissao = &m_emissao;
        s.nota.versaoPrograma = QStringLiteral("25.013.65");
        auto c = std::make_unique<TFrmMovNotaFiscalNFCe>(nullptr, *m_db, m_prop, s, origem, QStringLiteral("20"), false);
        c->resize(1366, 768);
        return c;
    }
    // The tests use state 1, which the list shows as "Digitação", and state 7, a denied note.
    void status(const char *sts) { sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '%1' where NFS_COD = 20").arg(QLatin1String(sts))); }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/nfcetela-XXXXXX"));
        // Both roots are set before TSistema is first used, so its data folder falls inside the
        // temporary one.
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        const QString path = m_dir->filePath(QStringLiteral("nfcetela.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        QVERIFY(QDir().mkpath(TSistema::GetInstance()->GetPathData() + QStringLiteral("NFCe")));
        m_ds.SetVersaoEsquema(int(nfce::pl_009o));
        m_ds.SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));
        m_prop.AddField(QStringLiteral("PRS_CFEM"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_CAMB"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_INFA"), ftString, 1);
        m_prop.CreateDataSet();
        m_prop.AppendRecord({1, 2, QStringLiteral("S")});
        // The town may already be in the template database; matching on the code updates it then,
        // where a plain insert could clash.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3550308, 'SAO PAULO', 'SP', 3550308) matching (MUN_COD)"));
        // The last number is 1233 and the note below is inserted without one, so the database
        // gives it 1234, as the list has to show.
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_RAZ, DOF_MUN, DOF_TPC, "
                           "DOF_CER) values (5, '12345678000195', '65', '1', 1233, 'LOJA CENTRO', 3550308, '0', 'LOJA')"));
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_SIT, NFS_SEN, NFS_DTE, NFS_STS, NFS_TGN, "
                           "NFS_FIN, NFS_REG, NFS_TON) values (20, 5, '1', 'A', 'S', '2024-05-10', '1', '1', '1', '1', 1234.56)"));
        // The name has to equal DOF_CER of the issuer, so that the certificate it asks for is
        // among those the component offers.
        m_componente.certificados = {QStringLiteral("LOJA")};
    }

    void init()
    {
        status("1");
        // Assigning over the member clears the count and the occurrence but keeps its address.
        m_emissao = ConsoleEmissaoTela();
        m_prop.Edit();
        // "N" keeps a console from starting by itself, so the tests that press F9 control the
        // moment of the run.
        m_prop.FieldByName(QStringLiteral("PRS_INFA"))->SetAsString(QStringLiteral("N"));
        m_prop.Post();
    }

    void listaEColunas()
    {
        MessageRecorder mensagens;
        auto c = console(QStringLiteral("1"));
        c->show();
        // isVisible() and the click below need a window that is really on screen, so the test
        // waits for it.
        QVERIFY(QTest::qWaitForWindowExposed(c.get()));
        QCOMPARE(c->windowTitle(), QStringLiteral("Geração e Impressão da NFC-e"));
        // The second tab stays hidden as long as there is no occurrence to show.
        QVERIFY(!c->PagNota->isTabVisible(1));
        QVERIFY(c->BtnGrava->isEnabled());
        QCOMPARE(c->BtnGrava->text(), QStringLiteral("F9-Imprime"));
        QVERIFY(!c->BtnPreveDanfe->isVisible());
        QStringList titulos;
        for (int v = 0; v < c->DBGNFe->model()->columnCount(); ++v)
            titulos << c->DBGNFe->model()->headerData(v, Qt::Horizontal).toString();
        // The whole list is compared, so a column added, renamed or moved fails here. The indexes
        // 0, 1 and 5 used below rely on this order.
        QCOMPARE(titulos, (QStringList{QStringLiteral("S"), QStringLiteral("Situação"), QStringLiteral("Mod"),
                                       QStringLiteral("Série"), QStringLiteral("Emissão"), QStringLiteral("Número"),
                                       QStringLiteral("Chave"), QStringLiteral("Recibo"), QStringLiteral("Protocolo")}));
        const int colunaS = 0;
        const QModelIndex s = c->DBGNFe->model()->index(0, colunaS);
        QCOMPARE(s.data().toString(), QStringLiteral("S"));
        QCOMPARE(c->DBGNFe->model()->index(0, 1).data().toString(), QStringLiteral("Digitação"));
        QCOMPARE(c->DBGNFe->model()->index(0, 5).data().toString(), QStringLiteral("1234"));
        // A click on the selection cell takes the note out of the run.
        QTest::mouseClick(c->DBGNFe->viewport(), Qt::LeftButton, {}, c->DBGNFe->visualRect(s).center());
        // An empty cell means not selected; the "S" seen before the click was the mark.
        QCOMPARE(c->DBGNFe->model()->index(0, colunaS).data().toString(), QString());
        QTest::keyClick(c.get(), Qt::Key_F9);
        // F9 did run, but with the only note deselected the status query was never reached.
        QCOMPARE(m_emissao.notas, 0);
        QVERIFY(!c->isVisible());   // nothing to report: the console closes itself
    }

    void denegadaComF9()
    {
        status("7");
        MessageRecorder mensagens;
        auto c = console(QStringLiteral("1"));
        c->show();
        QVERIFY(QTest::qWaitForWindowExposed(c.get()));
        mensagens.clear();   // the configuration's notes on kit files this station lacks
        QTest::keyClick(c.get(), Qt::Key_F9);
        // Comparing the whole list also proves that the refusal is shown once and with no other
        // message.
        QCOMPARE(mensagens.texts(), QStringList{QStringLiteral("Não é permitido imprimir Nota fiscal Denegada, Favor Verificar!")});
        QCOMPARE(m_emissao.notas, 0);
        // Unlike a run with nothing to report, a refusal leaves the console open and its button
        // ready for use.
        QVERIFY(c->isVisible());
        QVERIFY(c->BtnGrava->isEnabled());
    }

    void ocorrenciaMantemAberta()
    {
        // Set after init() has cleared the stub and before F9, so the run finds an occurrence to
        // report.
        m_emissao.ocorrencia = QStringLiteral("Série.: 1   Num.: 1234 - Rejeição: 539");
        MessageRecorder mensagens;
        auto c = console(QStringLiteral("1"));
        c->show();
        QVERIFY(QTest::qWaitForWindowExposed(c.get()));
        QTest::keyClick(c.get(), Qt::Key_F9);
        QCOMPARE(m_emissao.notas, 1);
        QVERIFY(c->isVisible());
        QVERIFY(c->PagNota->isTabVisible(1));
        QCOMPARE(c->PagNota->currentWidget(), c->TabOcorrencia);
        QCOMPARE(c->REOcorrencia->toPlainText(), m_emissao.ocorrencia);
        QVERIFY(!c->LblConexao->isVisible());
        // The XML is built by the console itself before the services are called, so it is there
        // although the stub signs nothing.
        QVERIFY(c->MmXML->toPlainText().contains(QStringLiteral("<infNFe")));
        // The key goes to the text box and not to the window, so this also checks that the box
        // does not swallow Escape.
        QTest::keyClick(c->REOcorrencia, Qt::Key_Escape);
        QVERIFY(!c->isVisible());
    }

    void inicioAutomaticoDaVenda()
    {
        // Turns on the automatic start that init() switches off.
        m_prop.Edit();
        m_prop.FieldByName(QStringLiteral("PRS_INFA"))->SetAsString(QStringLiteral("S"));
        m_prop.Post();
        MessageRecorder mensagens;
        auto c = console(QStringLiteral("3"));
        c->show();
        // No key is pressed: the run starts by itself some time after the window is shown, so the
        // check is repeated until the count arrives.
        QTRY_COMPARE(m_emissao.notas, 1);
        QTRY_VERIFY(!c->isVisible());
        auto caixa = console(QStringLiteral("2"));
        caixa->show();
        // Proving that nothing starts needs a moment in which the event loop could have started
        // it. The count staying at 1 then shows that origin "2" ignores the property.
        QTest::qWait(20);
        QCOMPARE(m_emissao.notas, 1);
        QVERIFY(caixa->isVisible());
    }

    void exibicaoDeErros()
    {
        MessageRecorder mensagens;
        auto c = console(QStringLiteral("99"));
        // Added before the window is shown, so the console has to keep the text and open on it.
        c->AdicionaOcorrencia(QStringLiteral("Produto sem NCM"));
        c->show();
        QVERIFY(QTest::qWaitForWindowExposed(c.get()));
        QVERIFY(!c->PnlBotao->isVisible());
        // With the list and the buttons hidden, only the occurrence can be read and nothing can be
        // issued from here.
        QVERIFY(!c->PagNota->isTabVisible(0));
        QCOMPARE(c->PagNota->currentWidget(), c->TabOcorrencia);
        QCOMPARE(c->REOcorrencia->toPlainText(), QStringLiteral("Produto sem NCM"));
        QTest::keyClick(c->REOcorrencia, Qt::Key_Escape);
        QVERIFY(!c->isVisible());
    }
};

// As the class is declared in this source file, its moc code is included below it.
PDV_TEST_MAIN(TstMovNotaFiscalNFCe)
#include "tst_movnotafiscalnfce.moc"
