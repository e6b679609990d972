// The NF-e component's own settings: the model's defaults and state list, the configuration check,
// the data module's LoadConfig of an NF-e issuer, the manual text refused into the exception log,
// the request and reply logs with their listing, the templates per manual, and the datasets that
// take the schema package.
#include <core/clientdataset.h>
#include <core/dm_fiscalconfig.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfedatasets.h>
#include <kit/nfe/zovnfeexception.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

namespace nfe {

namespace {

// Runs f and returns the message of an EzovException or a PdvError, or an empty string when
// nothing was thrown. Callers can thus compare success with "". Other exception types pass through
// and fail the test. When classe is given, it receives the name of the exception's class, and it
// stays untouched on success.
QString compNfeFalha(const std::function<void()> &f, QString *classe = nullptr)
{
    try {
        f();
    } catch (const EzovException &e) {
        if (classe)
            *classe = QLatin1String(e.ClassName());
        return e.message();
    } catch (const PdvError &e) {
        if (classe)
            *classe = QStringLiteral("PdvError");
        return e.message();
    }
    return {};
}

void compNfeGravar(const QString &arquivo, const QByteArray &texto)
{
    // Creates the missing parent folders first, since QFile::open does not. The file is opened
    // without text translation, so the \r\n in the test data reaches the disk exactly as written.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

QByteArray compNfeLer(const QString &arquivo)
{
    QFile f(arquivo);
    // Also reads raw bytes, which lets a test see the exact line ends. A file that cannot be
    // opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// One temporary folder lasts for the whole run and is shared by the tests, so each keeps to names
// of its own inside it. Files left by one test are still there for the next; a test that counts
// files or lines needs a separate folder.
class TstZovNFe : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfe-XXXXXX")};
    // Only builds the path; nothing is created on disk.
    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    QString programa() const { return p(QStringLiteral("programa/")); }

    // SP, homologation, the servers file of homologation, a log folder of the test.
    void configura(TzovNFe &c)
    {
        // Set before the other values, so the test's error-log folder is already in place when a
        // setter such as SetUF refuses its argument.
        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        c.SetUF(QStringLiteral("SP"));
        c.SetCNPJ(QStringLiteral("12345678000100"));
        c.SetArquivoServidoresHom(p(QStringLiteral("nfeServidoresHom.ini")));
        // No test writes this file. The production row of checkConfig depends on its absence, so
        // creating it in the shared folder would break that row.
        c.SetArquivoServidoresProd(p(QStringLiteral("nfeServidoresProd.ini")));
        c.SetDiretorioLog(p(QStringLiteral("log")));
        c.SetDiretorioXmlDestinatario(p(QStringLiteral("xmldest")));
    }

private slots:
    // QtTest calls this once before the other slots. The three variables have to be set before the
    // first component or TSistema is used, because default folders are derived from them, as
    // padroesDoModelo55 checks for the log and template folders.
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(programa()));
        qputenv("PDV_PROGRAM_ROOT", programa().toUtf8());
        qputenv("PDV_DATA_ROOT", p(QStringLiteral("data")).toUtf8());
        qputenv("PDV_USER_ROOT", p(QStringLiteral("user")).toUtf8());
        // The section is named after the state that configura sets, SP.
        compNfeGravar(p(QStringLiteral("nfeServidoresHom.ini")), "[SP]\r\nNfeStatusServico=https://127.0.0.1/ws\r\n");
    }

    void padroesDoModelo55()
    {
        TzovNFe c;
        QCOMPARE(c.VersaoManual(), vm60);
        QCOMPARE(c.Ambiente(), akHomologacao);
        QCOMPARE(c.Versao(), QStringLiteral("14.1.1.6"));
        QCOMPARE(c.MaxSizeLoteEnvio, 500);
        QCOMPARE(c.ModoOperacao(), moNormal);
        QCOMPARE(c.TipoCertificado(), ckMemory);
        QCOMPARE(c.DiretorioLog(), programa() + QStringLiteral("Log/"));
        QCOMPARE(c.DiretorioTemplates(), programa() + QStringLiteral("Templates/vm60/"));
        // 27 federative units plus AN, the national environment, which closes the list with code
        // 91. The entries are in "UF=code" form.
        QCOMPARE(c.ListaUF().size(), 28);
        QCOMPARE(c.ListaUF().first(), QStringLiteral("AC=12"));
        QCOMPARE(c.ListaUF().last(), QStringLiteral("AN=91"));

        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        c.SetUF(QStringLiteral("sp"));
        QCOMPARE(c.UF(), QStringLiteral("SP"));
        QCOMPARE(c.GetCodigoUFLocal(), QStringLiteral("35"));
        QString classe;
        // The message repeats the text as it was typed, in lower case, and the refused value does
        // not replace the earlier SP.
        QCOMPARE(compNfeFalha([&] { c.SetUF(QStringLiteral("xx")); }, &classe),
                 QStringLiteral("a sigla da UF xx, é inválida."));
        QCOMPARE(classe, QStringLiteral("EzovCheckParams"));
        QCOMPARE(c.UF(), QStringLiteral("SP"));
        // The national environment is a state of the list.
        c.SetUF(QStringLiteral("AN"));
        QCOMPARE(c.GetCodigoUFLocal(), QStringLiteral("91"));

        // The templates' folder takes the manual's subfolder in place of the one it ends with.
        QVERIFY(QDir().mkpath(p(QStringLiteral("tpl/vm50a"))));
        c.SetDiretorioTemplates(p(QStringLiteral("tpl/vm50a")));
        // Manual 2.0.2a has no folder of its own name: it uses vm30. The vm50a ending is replaced,
        // not extended, so the result is tpl/vm30/ and not tpl/vm50a/vm30/.
        c.SetVersaoManual(vm202a);
        QCOMPARE(c.DiretorioTemplates(), p(QStringLiteral("tpl/vm30/")));
    }

    void checkConfig_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<bool>("producao");
        QTest::addColumn<int>("lote");
        QTest::addColumn<QString>("mensagem");
        // An empty message means that CheckConfig must accept the settings. Each failing row
        // changes just one value from this one, so the message can only come from that value.
        QTest::newRow("CNPJ de 14") << "12345678000100" << false << 500 << "";
        QTest::newRow("CPF de 11") << "12345678909" << false << 500 << "";
        QTest::newRow("12 dígitos") << "123456789012" << false << 500
                                    << "CNPJ deve conter 14 dígitos ou 11 dígitos quando for CPF. 123456789012";
        QTest::newRow("sem CNPJ") << "" << false << 500 << "O campo CNPJ está vazio.";
        // The %1 is filled in by the test with the path of the production file, which is known
        // only at run time.
        QTest::newRow("produção sem o arquivo")
            << "12345678000100" << true << 500 << "Caminho dos servidores de Produção inválido. %1";
        QTest::newRow("lote zero") << "12345678000100" << false << 0
                                   << "O tamanho máximo para o lote está com valor menor que um.";
    }
    void checkConfig()
    {
        QFETCH(QString, cnpj);
        QFETCH(bool, producao);
        QFETCH(int, lote);
        QFETCH(QString, mensagem);
        TzovNFe c;
        configura(c);
        c.SetCNPJ(cnpj);
        // Set after configura, so the row's environment decides which servers file is required:
        // the homologation file exists, the production one does not.
        c.SetAmbiente(producao ? akProducao : akHomologacao);
        c.MaxSizeLoteEnvio = lote;
        QCOMPARE(compNfeFalha([&] { c.CheckConfig(); }), mensagem.arg(p(QStringLiteral("nfeServidoresProd.ini"))));
        // A successful check also creates the recipient XML folder, which configura only names.
        if (mensagem.isEmpty())
            QVERIFY(QFileInfo(p(QStringLiteral("xmldest"))).isDir());
    }

    void loadConfigDeUmEmissorNFe_data()
    {
        QTest::addColumn<int>("tipoCertificado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("arquivo") << 0 << "";
        QTest::newRow("cartão A3") << 1 << "Nenhum recurso de cartão inteligente tipo A3 detectado, favor verificar!";
    }
    void loadConfigDeUmEmissorNFe()
    {
        QFETCH(int, tipoCertificado);
        QFETCH(QString, mensagem);
        MessageRecorder recorder;
        // The certificate type is part of the file name, so each row works on its own copy of the
        // template database and the insert of code 5 cannot collide.
        const QString banco = p(QStringLiteral("emissor%1.fdb").arg(tipoCertificado));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        FbConnectParams params;
        params.database = banco;
        params.password = QStringLiteral("masterkey");
        FbDatabase db;
        db.attach(params);
        db.executeImmediate(
            QStringLiteral(
                "insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_TPC, DOF_CER) values (5, '55', '%1', 'LOJA')")
                .arg(tipoCertificado));
        const QString sys = TSistema::GetInstance()->GetPathDataSistema();
        // LoadConfig takes the servers file from the system's data folder, not from the one used
        // by configura, so the file is written there for the CheckConfig at the end.
        compNfeGravar(sys + QStringLiteral("nfeServidoresHom.ini"), "[SP]\r\n");
        TClientDataSet prop;
        for (const char *f : {"PRS_IPDA", "PRS_CDET"})
            prop.AddField(QLatin1String(f), ftString, 1);
        for (const char *f : {"PRS_AFEN", "PRS_AAMB", "PRS_CAMB", "PRS_QTCD", "PRS_CQTC"})
            prop.AddField(QLatin1String(f), ftInteger);
        prop.CreateDataSet();
        // Values follow the order of the AddField calls: PRS_IPDA is S, PRS_CDET is N, then
        // PRS_AFEN 1, PRS_AAMB 2, PRS_CAMB 2, PRS_QTCD 2 and PRS_CQTC 1. Adding or moving a field
        // above means changing this list too.
        prop.AppendRecord({QStringLiteral("S"), QStringLiteral("N"), 1, 2, 2, 2, 1});

        TzovNFe nfe;
        RecordingNfeComponent nfce;
        const LoadConfigResult r =
            FiscalNoteConfig(*TSistema::GetInstance(), db, prop, nfe, nfce)
                .LoadConfig(QStringLiteral("5"), QStringLiteral("12345678000100"), QStringLiteral("sp"), {});
        // A refusal comes back in the result, not as an exception. The row with an expected
        // message stops after this, as the values below are only checked for a load that
        // succeeded.
        QCOMPARE(r.ok() ? QString() : r.message(), mensagem);
        if (!mensagem.isEmpty())
            return;
        QCOMPARE(nfe.UF(), QStringLiteral("SP"));
        QCOMPARE(nfe.Ambiente(), akHomologacao);
        QCOMPARE(nfe.VersaoEsquema(), QStringLiteral("pl_009"));
        QCOMPARE(nfe.TipoCertificado(), ckFile);
        QCOMPARE(nfe.DanfeSettings().QtdeCopias(), 2);
        QCOMPARE(nfe.DanfeSettings().ModeloRetrato(),
                 TSistema::GetInstance()->GetPathData() + QStringLiteral("Templates/vm60/Danfe/Retrato.rtm"));
        QCOMPARE(nfe.EmailSettings().TimeOut(), 30000);
        // Ends by showing that the loaded settings are enough by themselves: configura was not
        // called here, and an exception would fail the test.
        nfe.CheckConfig();
    }

    void versaoDoManualRecusada()
    {
        // A folder of its own, because the test counts the lines in the log; the shared one may
        // already hold entries from other tests.
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/nfe-manual-XXXXXX"));
        TzovNFe c;
        c.SetDiretorioLogErro(dir.path());
        QString classe;
        // The text is case-sensitive: "5.0A" is refused while "5.0a" is accepted at the end of the
        // test. SetVersaoManual differs, taking "VM50A" in pacoteDosDatasets.
        QCOMPARE(
            compNfeFalha([&] { StrToVersaoManual(QStringLiteral("5.0A"), c.DiretorioLogErro()); }, &classe),
            QStringLiteral(
                "Versão do Manual informada: 5.0A não é suportada. \rUtilize: 2.0.2a, 3.0, 4.0, 5.0, 5.0a ou 6.0"));
        QCOMPARE(classe, QStringLiteral("EzovNFeVersaoManualException"));
        const QByteArray log = compNfeLer(c.DiretorioLogErro() + QStringLiteral("nfe_exception.log"));
        // One exception makes one line. The message contains a bare \r, which does not count as a
        // line end here.
        QCOMPARE(log.count('\n'), 1);
        QCOMPARE(StrToVersaoManual(QStringLiteral("5.0a")), vm50a);
    }

    void gravarEListarLogs()
    {
        TzovNFe c;
        configura(c);
        // Replaces the log folder given by configura, so the listings below see only the files
        // this test writes.
        c.SetDiretorioLog(p(QStringLiteral("logs-lista")));
        QStringList avisos;
        c.OnLog = [&](const QString &tipo, const QString &id, const QString &arquivo) {
            avisos << tipo + QLatin1Char('|') + id + QLatin1Char('|') + arquivo;
        };
        c.GravarLog(QStringLiteral("<a>\nção</a>"), QStringLiteral("nfe"), QStringLiteral("35001234-nfe.xml"),
                    QStringLiteral("35001234"));
        const QString arquivo = c.DiretorioLog() + QStringLiteral("35001234-nfe.xml");
        // A bare \n is saved as \r\n, a line end is added after the text, and the accents are
        // stored as UTF-8.
        QCOMPARE(compNfeLer(arquivo), QByteArray("<a>\r\n\xc3\xa7\xc3\xa3o</a>\r\n"));
        // The callback runs once per saved log and receives the kind, the id and the full path of
        // the file.
        QCOMPARE(avisos, QStringList{QStringLiteral("nfe|35001234|") + arquivo});
        c.GravarLog(QStringLiteral("<b/>"), QStringLiteral("nfe"), QStringLiteral("35009999-nfe.xml"), {});
        c.GravarLog(QStringLiteral("<c/>"), QStringLiteral("sit"), QStringLiteral("35001234-sit.xml"), {});
        // The name the kind gives when the operation names none.
        c.GravarLog(QStringLiteral("<d/>"), QStringLiteral("ped-sta"), {}, QStringLiteral("1"));

        // Switches off both effects of GravarLog: no file is written and OnLog is not called. The
        // list is cleared first because the earlier calls filled it.
        c.SalvarLogsEmDisco = false;
        avisos.clear();
        c.GravarLog(QStringLiteral("<e/>"), QStringLiteral("nfe"), QStringLiteral("35005555-nfe.xml"), {});
        QVERIFY(avisos.isEmpty());
        QVERIFY(!QFile::exists(c.DiretorioLog() + QStringLiteral("35005555-nfe.xml")));

        const auto lista = [&](TLogFilter filtro, const QString &custom) {
            QStringList l;
            c.ListarLogs(&l, filtro, custom);
            for (QString &s : l)
                s = QFileInfo(s).fileName();
            // The paths are cut to file names and sorted, so the comparisons do not depend on the
            // order in which the folder is read.
            l.sort();
            return l;
        };
        // With a kind filter the second text narrows the result to names that contain it, so
        // 35009999-nfe.xml drops out. Text made only of spaces, as in the next check, narrows
        // nothing.
        QCOMPARE(lista(lfNFe, QStringLiteral("1234")), QStringList{QStringLiteral("35001234-nfe.xml")});
        QCOMPARE(lista(lfNFe, QStringLiteral("   ")),
                 (QStringList{QStringLiteral("35001234-nfe.xml"), QStringLiteral("35009999-nfe.xml")}));
        // With lfCustom the text is the file pattern itself, wildcards included.
        QCOMPARE(lista(lfCustom, QStringLiteral("*-sit.xml")), QStringList{QStringLiteral("35001234-sit.xml")});
        // Only the number of files is checked, since the name was made up by the component.
        QCOMPARE(lista(lfPedSta, {}).size(), 1);
        // Four files: two nfe, one sit and one ped-sta. The fifth call wrote nothing.
        QCOMPARE(lista(lfXml, {}).size(), 4);
        QCOMPARE(compNfeFalha([&] { c.ListarLogs(nullptr, lfNFe); }),
                 QStringLiteral("Parâmetro aList não foi instanciado (nil)."));

        QCOMPARE(c.LerLog(arquivo), QStringLiteral("<a>\r\nção</a>\r\n"));
        // A bare name is looked for in the program's folder, not in the log folder.
        QCOMPARE(
            compNfeFalha([&] { c.LerLog(QStringLiteral("35001234-nfe.xml")); }),
            QStringLiteral("Arquivo de log %1 não encontrado.").arg(programa() + QStringLiteral("35001234-nfe.xml")));
    }

    void templatesPorManual()
    {
        TzovNFe c;
        configura(c);
        // No test puts a file in the default templates folder, yet this load succeeds, so a
        // template does not have to exist there.
        const QString lote = c.LoadTemplate(QStringLiteral("pedido_enviarnota.xml"));
        QVERIFY(lote.startsWith(QLatin1String("<enviNFe")) && lote.contains(QLatin1String("versao=\"4.00\"")));
        QVERIFY(lote.contains(QLatin1String("<indSinc>0</indSinc>")));
        c.SetUF(QStringLiteral("AN"));
        // The same file name gives another text once the state is AN, so the template is chosen by
        // state as well as by manual.
        QVERIFY(!c.LoadTemplate(QStringLiteral("pedido_enviarnota.xml")).contains(QLatin1String("indSinc")));

        c.SetUF(QStringLiteral("SP"));
        c.SetDiretorioTemplates(p(QStringLiteral("templates/")));
        c.SetVersaoManual(vm40);
        // The path is built from the templates folder, the manual's subfolder and the state.
        const QString arquivo = p(QStringLiteral("templates/vm40/SP/pedido_status.xml"));
        QCOMPARE(compNfeFalha([&] { c.LoadTemplate(QStringLiteral("pedido_status.xml")); }),
                 QStringLiteral("Arquivo de template não encontrado: ") + arquivo);
        compNfeGravar(arquivo, "<consStatServ versao=\"2.00\"/>");
        // The load that just failed works as soon as the file exists, so a failed lookup is not
        // remembered.
        QCOMPARE(c.LoadTemplate(QStringLiteral("pedido_status.xml")),
                 QStringLiteral("<consStatServ versao=\"2.00\"/>"));
    }

    void pacoteDosDatasets()
    {
        TzovNFe c;
        auto ds = std::make_shared<TzovNFeDataSets>();
        c.LigarDataSets(ds);
        // Setting the schema on the component passes it on to the linked datasets. The second
        // argument is the error-log folder.
        c.SetVersaoEsquema(QStringLiteral("pl_006e"), p(QStringLiteral("logerro")));
        QCOMPARE(ds->VersaoEsquema(), pl_006e);
        QVERIFY_THROWS_EXCEPTION(NfeComponentError,
                                 c.SetVersaoEsquema(QStringLiteral("pl_999"), p(QStringLiteral("logerro"))));
        // The refused pl_999 must leave the datasets on the package they had.
        QCOMPARE(ds->VersaoEsquema(), pl_006e);
        QVERIFY_THROWS_EXCEPTION(NfeComponentError, c.SetVersaoManual(QStringLiteral("vm70")));
        c.SetVersaoManual(QStringLiteral("VM50A"));
        // The text form of the setter ignores case, and the vm70 refused just before had no part
        // in the result.
        QCOMPARE(c.VersaoManual(), vm50a);
        // A chip-card issuer is refused: only file certificates are signed here.
        QVERIFY_THROWS_EXCEPTION(NfeComponentError, c.SetTipoCertificado(::TipoCertificado::CartaoInteligente));
    }
};

} // namespace nfe

using TstZovNFeGlobal = nfe::TstZovNFe;
// The macro gets the global alias because the class itself lives in namespace nfe.
PDV_TEST_GUILESS_MAIN(TstZovNFeGlobal)
#include "tst_zovnfe.moc"
