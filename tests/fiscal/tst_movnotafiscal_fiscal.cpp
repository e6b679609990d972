// The note editor's "F11- Fiscal" mails and "F7-DAV", through the data module the program builds:
// an authorised NF-e and its latest correction letter mailed to the customer at a real SMTP
// server on the loopback, no configured mail refused, and the DAV screen opened with its
// parameters and the list run again after it.
#include <fiscal/notas/movnotafiscal.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <fiscal/consoles/movnotafiscalnfce_console.h>
#include <fiscal/email/envioemail.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfe.h>
#include <platform/certificados/certificatestore.h>
#include <tests/support/hubwhatsapp.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sefazstub.h>
#include <tests/support/smtpsink.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <tests/support/testmain.h>

namespace {

// The access key repeats data held elsewhere in the fixture: 33 for RJ, 2612 for December 2026,
// the issuer's CNPJ 12345678000195, model 55, series 001 and number 000000042. The stored row, the
// XML and the authority's answer all take it from here, so a change has to keep those parts in
// step.
const QString kChaveFiscal = QStringLiteral("33261212345678000195550010000000421000000421");
// Used twice: to protect the PKCS#12 file made in initTestCase() and as the component's
// certificate password in init(). The two must match or the key cannot be opened.
const QString kSenhaFiscal = QStringLiteral("segredo-123");

// Builds the authorised document stored with the note. One arg() call fills both %1 places, the Id
// after "NFe" and chNFe, so the signed part and the protocol carry the same key. The amounts
// agree: 2 units at 617.28 give 1234.56.
QString xmlNotaFiscal()
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
               "versao=\"4.00\"><NFe><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><natOp>VENDA</natOp><serie>1</serie>"
               "<nNF>42</nNF><dhEmi>2026-12-14T10:00:00-03:00</dhEmi><tpNF>1</tpNF><tpImp>1</tpImp><tpEmis>1</tpEmis>"
               "<tpAmb>1</tpAmb></ide><emit><CNPJ>12345678000195</CNPJ><xNome>LOJA DA PRACA LTDA</xNome><enderEmit>"
               "<xLgr>RUA DAS FLORES</xLgr><nro>120</nro><xBairro>CENTRO</xBairro><xMun>RIO DE JANEIRO</xMun>"
               "<UF>RJ</UF></enderEmit><IE>86123456</IE></emit><dest><CPF>12345678909</CPF><xNome>MARIA DAVILA</xNome>"
               "<enderDest><xLgr>RUA B</xLgr><nro>45</nro><xBairro>TIJUCA</xBairro><xMun>RIO DE JANEIRO</xMun>"
               "<UF>RJ</UF></enderDest></dest><det nItem=\"1\"><prod><cProd>1</cProd><xProd>CAMISA POLO</xProd>"
               "<NCM>61051000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>617.2800000000</vUnCom>"
               "<vProd>1234.56</vProd></prod></det><total><ICMSTot><vProd>1234.56</vProd><vDesc>0.00</vDesc>"
               "<vNF>1234.56</vNF></ICMSTot></total></infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe>"
               "<dhRecbto>2026-12-14T10:01:00-03:00</dhRecbto><nProt>133260000000001</nProt><cStat>100</cStat>"
               "</infProt></protNFe></nfeProc>")
        .arg(kChaveFiscal);
}

} // namespace

// The folder, the mail sink and the authority stub live for the whole run, while the data module
// and its database are made anew for each test. What the sink and the stub collect therefore grows
// from test to test, and the tests compare counts taken before and after an action instead of
// absolute ones.
class TstMovNotaFiscalFiscal : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Made in init() and destroyed in cleanup(); sql() and valor() go through its connection, so
    // they work only between the two.
    std::unique_ptr<TFrmDM> m_dm;
    std::unique_ptr<SmtpSink> m_sink;
    std::unique_ptr<SefazStub> m_sefaz;

    QString sis() const { return TSistema::GetInstance()->GetPathDataSistema(); }
    void sql(const QString &texto, const QVariantList &params = {})
    {
        TestSupport::executaSql(m_dm->Conexao(), texto, params);
    }
    QVariant valor(const QString &texto) { return TestSupport::valorSql(m_dm->Conexao(), texto, {}); }
    // Fills the data module's settings dataset in memory instead of running its query. The old
    // fields have to go before new ones are added, and the fields must exist before
    // CreateDataSet().
    void propriedades()
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c : {"PRS_EESG", "PRS_ESM", "PRS_ECN"})
            p.AddField(QLatin1String(c), ftString, 1);
        p.AddField(QStringLiteral("PRS_ECTD"), ftString, 50);
        for (const char *c : {"PRS_AFEN", "PRS_AAMB", "PRS_CAMB"})
            p.AddField(QLatin1String(c), ftInteger);
        p.CreateDataSet();
        // Values go in by position, in the order the fields were added: three "N" flags, the empty
        // PRS_ECTD, then 1 for each of the three integers.
        p.AppendRecord({QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QString(), 1, 1, 1});
    }
    // Writes the station's mail settings. With completo false only the server name is blank, while
    // port, user, password and sender stay filled, so a refusal can be put down to the server
    // alone. A failed QVERIFY leaves this helper, not the test that called it.
    void servidorEmail(bool completo)
    {
        TIniFile ini(sis() + QStringLiteral("nfeConfig.ini"));
        QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Servidor"),
                                completo ? QStringLiteral("127.0.0.1") : QString()));
        // The port comes from the running sink, so initTestCase() has to start it before init()
        // gets here.
        QVERIFY(ini.WriteInteger(QStringLiteral("MAIL"), QStringLiteral("PortaEmail"), m_sink->port()));
        QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Usuario"), QStringLiteral("loja")));
        QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Senha"), QStringLiteral("senha-ini")));
        QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("EmailRemetente"),
                                QStringLiteral("loja@propria.com.br")));
    }
    // Opens the editor through the form registry by class name, as the data module's registration
    // in init() made it available. The caller owns the screen. The result is null when the
    // registry gives back nothing or another type, so callers check it before use.
    std::unique_ptr<TFrmMovNotaFiscal> abre()
    {
        TParametro p;
        TAberturaTela abertura;
        abertura.modal = false;
        // The registry only creates the screen; it is shown below without a modal loop, so control
        // returns to the test.
        abertura.abrirTela = false;
        std::unique_ptr<TFrmMovNotaFiscal> tela(
            qobject_cast<TFrmMovNotaFiscal *>(TFormulario::Abre(QStringLiteral("TFrmMovNotaFiscal"), p, abertura)));
        if (tela) {
            tela->show();
            // Lets the events pending after show() run before the test looks at menus and
            // datasets.
            QApplication::processEvents();
        }
        return tela;
    }

private slots:
    // Prepares what the tests share. The order matters: the environment first, then the files
    // written under the folders it names, and each server started before its port or certificate
    // path is used.
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/notafiscal-XXXXXX"));
        // Both roots point into the temporary folder before the first path is asked for, so ini
        // files, schemas, certificates and templates are written there and go away with it.
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        QDir().mkpath(sis());
        m_sink = std::make_unique<SmtpSink>(m_dir->filePath(QStringLiteral("smtp")));
        QVERIFY2(m_sink->start(), qPrintable(m_sink->errorString()));
        // The sink presents its own certificate, so the mail client needs this file to accept the
        // TLS connection.
        qputenv("PDV_MAIL_CA_FILE", m_sink->certificatePath().toUtf8());
        // The authority answers the situation queries of both components.
        m_sefaz = std::make_unique<SefazStub>();
        QVERIFY(m_sefaz->start());
        // One file for each model and environment, NF-e and NFC-e, Hom and Prod, each naming the
        // stub for RJ. Whichever environment the settings select, the query goes to the loopback.
        for (const char *f :
             {"nfeServidoresHom.ini", "nfeServidoresProd.ini", "nfceServidoresHom.ini", "nfceServidoresProd.ini"})
            m_sefaz->escreveServidores(sis() + QLatin1String(f), QStringLiteral("RJ"));
        const QString data = TSistema::GetInstance()->GetPathData();
        QVERIFY(SefazStub::montaEsquemas(data + QStringLiteral("Esquemas")));
        QDir().mkpath(CertificateStore::defaultFolder());
        QString erroCertificado;
        // The name LOJA DA PRACA is the one DOF_CER holds in init(), and the holder's text ends in
        // the CNPJ of DOF_INF. Change them together, or the document no longer leads to its
        // certificate.
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA DA PRACA"),
                                         QStringLiteral("LOJA DA PRACA LTDA:12345678000195"), kSenhaFiscal,
                                         &erroCertificado),
                 qPrintable(erroCertificado));
        // The DANFE templates the program installs into the data folder.
        const QDir modelos(TestSupport::buildPath("PDV_DANFE_MODELOS"));
        const QString danfe = TSistema::GetInstance()->GetPathData() + QStringLiteral("Templates/vm60/Danfe/");
        QDir().mkpath(danfe);
        // QFile::copy() does not overwrite and returns false when the target exists; the folder is
        // new in each run, so a false here is a real failure.
        for (const QString &m : modelos.entryList({QStringLiteral("*.rtm")}))
            QVERIFY(QFile::copy(modelos.filePath(m), danfe + m));
    }
    // Gives each test its own state. The factories must be set before TFrmDM is built, the
    // connection must be open before the rows are inserted, and the screen is registered on the
    // new data module because the one from the previous test is gone.
    void init()
    {
        // The database is named after the running test, for example nota-totalDaLista.fdb, so rows
        // changed by one test are not seen by the next.
        const QString path = m_dir->filePath(QStringLiteral("nota-%1.fdb").arg(QTest::currentTestFunction()));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        // Starts from empty factories, so only the three set below are in force.
        TFrmDM::Factories() = TFrmDMFactories();
        // The real mail class, not a double: the message goes through SMTP to the sink.
        TFrmDM::Factories().email = [] { return std::make_shared<TEmail>(); };
        // Builds the real NF-e component and gives it the stub's CA file and the certificate
        // password. The design settings passed in are ignored. The lambda holds this test object,
        // one reason cleanup() clears the factories.
        TFrmDM::Factories().zovNFe = [this](const NfeDesignSettings &) -> std::shared_ptr<NFeComponent> {
            auto c = std::make_shared<nfe::TzovNFe>();
            c->Via().ArquivoCA = m_sefaz->certificatePath();
            c->Via().SenhaCertificado = kSenhaFiscal;
            return c;
        };
        TFrmDM::Factories().zovNFCe = [](const NfceDesignSettings &) -> std::shared_ptr<NFCeComponent> {
            return std::make_shared<nfce::TzovNFCe>();
        };
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(path);
        // The editor without the printer's and the sale's services: these notes need neither.
        RegistraTelaNotaFiscal(*m_dm, {});
        propriedades();
        // nfeConfig.ini lies in the shared folder, outside the database copied for the test, and
        // enviaPorEmail() leaves its server blank. Writing it here keeps the tests independent of
        // their order.
        servidorEmail(true);
        // The issuer and the customer both refer to city 3304557. "update or insert" works whether
        // or not the template database already has it.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3304557, 'RIO DE JANEIRO', 'RJ', 3304557) matching (MUN_COD)"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_RAZ, "
                           "DOF_NMF, DOF_INE, DOF_MUN, DOF_TPC, DOF_CER, DOF_OSF, DOF_SIT) values (1, "
                           "'12345678000195', '55', '1', 41, 'LOJA DA PRACA LTDA', 'LOJA', '86123456', 3304557, '0', "
                           "'LOJA DA PRACA', 'M', 'A')"));
        // The address in CLI_EMA is the recipient enviaPorEmail() looks for, and CLI_INF is what
        // ties the customer to the note's NFS_INC.
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN, CLI_EMA) values "
                           "('CPF', '12345678909', 'MARIA DAVILA', 3304557, 'cli@loja.com')"));
        sql(QStringLiteral(
            "update or insert into CFOP (CFO_COD, CFO_NOM) values ('5102', 'VENDA') matching (CFO_COD)"));
        // Note 20 has model 55 and status '3', the authorised state the mail and fiscal actions
        // are tried on.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_SER, NFS_SIT, NFS_SEN, NFS_DTE, "
                           "NFS_TPC, NFS_INC, NFS_CFO, NFS_STS, NFS_TGN, NFS_FIN, NFS_REG, NFS_DOP) values (20, 1, "
                           "'55', '1', 'A', 'S', current_date, 'CPF', '12345678909', '5102', '3', '1', '1', '1', "
                           "'S')"));
        sql(QStringLiteral("update NOTAFISCAL set NFS_NRO = 42, NFS_CHA = ?, NFS_PTC = '133260000000001', "
                           "NFS_DHD = '2026-12-14 10:00:00' where NFS_COD = 20"),
            {kChaveFiscal});
        // The stored XML has the same key, number 42 and protocol 133260000000001 as the row
        // updated just before. Edit the two together.
        sql(QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML) values (20, ?)"), {xmlNotaFiscal()});
    }
    // Runs after a failed test too. The data module goes first, closing its connection, and then
    // the factories that point back at this object are dropped.
    void cleanup()
    {
        m_dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
    }

    // "Envia Por E-mail" on an authorised NF-e: the note goes to its customer and the progress
    // panel is hidden again; with no server in nfeConfig.ini the refusal, nothing sent.
    void enviaPorEmail()
    {
        // Declared before the screen and so destroyed after it: messages raised while the screen
        // closes still find the recorder.
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        // The fiscal actions work on the list's current record, so the note is selected before the
        // action is triggered.
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), 20));
        QVERIFY(tela->MenEnviaPorEmail->isEnabled());
        const qsizetype antes = m_sink->mensagens().size();
        tela->MenEnviaPorEmail->trigger();
        // If no mail arrives, the failure shows what the program told the user instead of just a
        // wrong count.
        QVERIFY2(m_sink->mensagens().size() == antes + 1, qPrintable(rec.texts().join(QLatin1Char('\n'))));
        const SmtpSink::Mensagem m = m_sink->mensagens().last();
        QCOMPARE(m.assunto,
                 QStringLiteral("Nota Fiscal Eletronica Serie/Numero [1/42] emitida por LOJA DA PRACA LTDA"));
        QVERIFY(m.para.contains(QStringLiteral("cli@loja.com")));
        QVERIFY(!tela->PnlEmail->isVisible());

        // The acting user has no server of its own and the station's file names none.
        sql(QStringLiteral("insert into USUARIO (USU_COL, USU_SVE) values (7, null)"));
        // Opens the access dataset on user 7, who thus stands for the signed-in user. With USU_SVE
        // null the program has to fall back to the station's file.
        m_dm->QryAcesso().SetCommandText(QStringLiteral("select USU_COL from USUARIO where USU_COL = 7"));
        m_dm->QryAcesso().Open();
        servidorEmail(false);
        // The comparison below is with the whole list of messages, so those from the successful
        // sending have to be cleared first.
        rec.clear();
        tela->MenEnviaPorEmail->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Nenhum e-mail configurado, favor verificar!")});
        // Still one more than at the start: the refused attempt reached no server.
        QCOMPARE(m_sink->mensagens().size(), antes + 1);
    }

    // The menu offers the letter's mail only for a note with an authorised letter; the newest
    // authorised letter goes to the customer.
    void enviaCCePorEmail()
    {
        MessageRecorder rec;
        // The first letter has status '1' and no protocol, so it exists without being authorised
        // and must not be offered.
        sql(QStringLiteral("insert into NOTAFISCALCCE (NFC_NFS, NFC_EVT, NFC_STS, NFC_PTC, NFC_XML) values (20, 1, "
                           "'1', null, '<cce>1</cce>')"));
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), 20));
        // The click opens the fiscal menu and sets which items it shows. After the rows change the
        // button has to be clicked again, and the popup is hidden in between so that it does not
        // stay open.
        tela->BtnNFEFiscal->click();
        QVERIFY(!tela->MenEnviaCCePorEmail->isVisible());
        tela->PMNBotao->hide();
        // Event 1 becomes authorised as well. With two authorised letters the test shows that the
        // newer is chosen, not just the only one there is.
        sql(QStringLiteral("update NOTAFISCALCCE set NFC_STS = '2', NFC_PTC = '1330001' where NFC_NFS = 20"));
        sql(QStringLiteral("insert into NOTAFISCALCCE (NFC_NFS, NFC_EVT, NFC_STS, NFC_PTC, NFC_XML) values (20, 2, "
                           "'2', '1330002', '<cce>2</cce>')"));
        tela->BtnNFEFiscal->click();
        QVERIFY(tela->MenEnviaCCePorEmail->isVisible());
        tela->PMNBotao->hide();
        const qsizetype antes = m_sink->mensagens().size();
        tela->MenEnviaCCePorEmail->trigger();
        QVERIFY2(m_sink->mensagens().size() == antes + 1, qPrintable(rec.texts().join(QLatin1Char('\n'))));
        const SmtpSink::Mensagem m = m_sink->mensagens().last();
        QCOMPARE(m.assunto, QStringLiteral("Carta de Correcao Eletronica - Evento 2 Referente a Nfe Numero 42 emitida "
                                           "por LOJA DA PRACA LTDA"));
        // Looks through all the attachments, so the check does not depend on their number or
        // order. The content tells event 2's XML from event 1's.
        bool carta = false;
        for (const auto &a : m.anexos)
            carta = carta || a.conteudo.contains("<cce>2</cce>");
        QVERIFY(carta);
    }

    // "NF-e Situação" asks the authority even for a note stored as authorised, and says what it
    // answered: here the note was cancelled after a correction letter.
    void situacaoNaAutoridade()
    {
        // Template for one registered event: %1 is the note's key, %2 the event type and %3 the
        // time of registration.
        const QString evento = QStringLiteral(
            "<procEventoNFe versao=\"1.00\"><evento/><retEvento versao=\"1.00\"><infEvento><cStat>135</cStat>"
            "<chNFe>%1</chNFe><tpEvento>%2</tpEvento><dhRegEvento>%3</dhRegEvento></infEvento></retEvento>"
            "</procEventoNFe>");
        // The first arg() fills only the opening text; each event is filled by itself before being
        // joined. The letter (110110, 14 December) comes before the cancellation (110111, 15
        // December), so a program that took the first event's time would give the wrong date.
        const QString resposta =
            QStringLiteral("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>1</tpAmb>"
                           "<verAplic>RJ</verAplic><cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado"
                           "</xMotivo><cUF>33</cUF><chNFe>%1</chNFe>")
                .arg(kChaveFiscal)
            + evento.arg(kChaveFiscal, QStringLiteral("110110"), QStringLiteral("2026-12-14T11:00:00-03:00"))
            + evento.arg(kChaveFiscal, QStringLiteral("110111"), QStringLiteral("2026-12-15T09:08:07-03:00"))
            + QStringLiteral("</retConsSitNFe>");
        // The same answer is stored under both action names, so the test does not depend on which
        // one the component sends.
        for (const char *acao : {"http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta4/nfeConsultaNF",
                                 "http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta4/nfceConsultaNF4"})
            m_sefaz->resposta(QLatin1String(acao), resposta);
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), 20));
        QVERIFY(tela->MenNotaFiscalSituacao->isEnabled());
        const qsizetype antes = m_sefaz->requests().size();
        tela->MenNotaFiscalSituacao->trigger();
        // Greater than, not exactly one more: the test requires that the authority was asked and
        // leaves the number of requests open.
        QVERIFY(m_sefaz->requests().size() > antes);
        // The time is the cancellation's: 2026-12-15T09:08:07 becomes 15/12/2026 09:08:07.
        QVERIFY2(rec.texts().contains(QStringLiteral("Cancelamento de NF-e homologado em 15/12/2026 09:08:07!")),
                 qPrintable(rec.texts().join(QLatin1Char('\n'))));
    }

    // The list's total and the note's values are money: two decimals and the thousands separator.
    // The NFC-e services every road builds from the data module (the console's, the sale's close)
    // offer the instance chooser; the sale's close once had none and fell back to a typed name.
    void escolhaDaInstanciaWhatsApp()
    {
        NfceEmissaoPendente emissao;
        const NfceConsoleServicos s = NfceConsoleServicos::doModulo(*m_dm, emissao);
        // The chooser is a callable that may be left empty, so its presence is checked before it
        // is called below.
        QVERIFY(s.escolheInstanciaWhatsApp);
        HubWhatsAppLoja hub;
        // The hub knows one open instance under the contract CONTRATO; PDV_CONTRATO below has to
        // give the same name.
        hub.instancia(QStringLiteral("CONTRATO"), QStringLiteral("LOJA_CENTRO"), QStringLiteral("open"));
        QVERIFY(hub.inicia());
        const QList<QByteArray> variaveis{"PDV_CONTRATO", "PDV_HUB_TOKEN", "PDV_HUB_CA_FILE",
                                          "PDV_HUB_URL_DESENVOLVIMENTO", "PDV_HUB_URL_HOMOLOGACAO",
                                          "PDV_HUB_URL_PRODUCAO"};
        // Set up before the first variable is written. The environment belongs to the whole
        // process, so the guard removes all six even when a check ends the test early.
        auto limpa = qScopeGuard([&] {
            for (const QByteArray &v : variaveis)
                qunsetenv(v.constData());
        });
        qputenv("PDV_CONTRATO", "CONTRATO");
        qputenv("PDV_HUB_TOKEN", kToken);
        qputenv("PDV_HUB_CA_FILE", hub.stub.certificatePath().toUtf8());
        // All three addresses lead to the stub, so it does not matter which environment the
        // program takes itself to be in.
        for (const char *v : {"PDV_HUB_URL_DESENVOLVIMENTO", "PDV_HUB_URL_HOMOLOGACAO", "PDV_HUB_URL_PRODUCAO"})
            qputenv(v, hub.base().toUtf8());
        MessageRecorder mensagens;
        // Left with Esc: the chooser was shown and names no instance, so nothing is sent.
        mensagens.queueForm([](QDialog *d) {
            d->reject();
            return d->result();
        });
        // The answer is queued before this call because the dialog opens inside it. Rejecting
        // gives an empty name, which the caller takes as no choice.
        QCOMPARE(s.escolheInstanciaWhatsApp({QStringLiteral("LOJA_CENTRO")}), QString());
        // An empty result alone could also come from a chooser that never opened; the recorded
        // title shows that it did.
        QCOMPARE(mensagens.shown().first().title, QStringLiteral("FrmFerWhatsAppInstancias"));
    }

    void totalDaLista()
    {
        // The value is stored before the editor opens, since the list is read at that point.
        sql(QStringLiteral("update NOTAFISCAL set NFS_TON = 1234.5 where NFS_COD = 20"));
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), 20));
        // Note 20 alone supplies the value, so the list total and the note's own field show the
        // same text: 1234.5 gives 1.234,50.
        for (const char *campo : {"FATURAMENTO", "NFS_TON"})
            QCOMPARE(tela->CDSCadastro->FieldByName(QLatin1String(campo))->DisplayText(), QStringLiteral("1.234,50"));
    }

    // "F7-DAV": the DAV screen with "2" and "N"; a note it made shows in the list run after it.
    void davAbertoPeloEditor()
    {
        MessageRecorder rec;
        QStringList parametros;
        TFormulario::RegistrarFabrica(
            QStringLiteral("TFrmMovVendaDAV"), &QDialog::staticMetaObject,
            [&](QWidget *owner, TParametro *p) -> QWidget * {
                parametros << p->Parametro << p->Parametro2;
                sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_SIT, NFS_STS, "
                                   "NFS_TGN, NFS_DTE, NFS_DOP) values (21, 1, '55', 'A', '1', '1', "
                                   "current_date, 'S')"));
                return new QDialog(owner);
            });
        // The factory refers to this test's local variables, so it must be unregistered before
        // they go out of scope, early exits included.
        auto fim = qScopeGuard([] { TFormulario::DesregistrarClasse(QStringLiteral("TFrmMovVendaDAV")); });
        auto tela = abre();
        QVERIFY(tela);
        // Note 21 must be absent first; only then does finding it at the end prove that the list
        // was run again.
        QVERIFY(!tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), 21));
        // Queued before the key press, because the dialog opens and closes while the key is being
        // handled.
        rec.queueForm([](QDialog *) { return int(QDialog::Accepted); });
        QTest::keyClick(tela.get(), Qt::Key_F7);
        QCOMPARE(parametros, (QStringList{QStringLiteral("2"), QStringLiteral("N")}));
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), 21));
    }
};

// The editor is made of widgets and needs a full application object. The .moc include below is
// needed because a class with Q_OBJECT is declared in a .cpp.
PDV_TEST_MAIN(TstMovNotaFiscalFiscal)
#include "tst_movnotafiscal_fiscal.moc"
