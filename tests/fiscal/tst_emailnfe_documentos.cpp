// The fiscal documents' mails at a real SMTP server on the loopback: NF-e, its cancellation and
// correction letter, the NFC-e's cancellation, the SAT CF-e and its cancellation. Each member's
// status line, subject, body and attachments; who receives them; the environments that send
// nothing; an XML already in the folder attached as it stands; a failed mail leaves the note alone.
#include <fiscal/notas/emailnfe.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfe.h>
#include <platform/certificados/certificatestore.h>
#include <sat/cfe.h>
#include <sat/cfecanc.h>
#include <sat/cfesat.h>
#include <tests/sat/cfeteste.h>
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
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// These values are shared by the inserted rows, the stored XML, the stub's replies and the
// expected texts. A key changed in one place alone would make the comparisons in membros fail.
const QString kSenhaEmailDoc = QStringLiteral("segredo-123");
const QString kChaveNFeEmailDoc = QStringLiteral("33261212345678000195550010000000421000000421");
const QString kChaveNFCeEmailDoc = QStringLiteral("33261212345678000195650010000000431000000431");
const QString kChaveCFeEmailDoc = QStringLiteral("35150811222333000181599000026310000111111111");
const QString kAcaoConsultaEmailDoc = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta4/nfceConsultaNF4");

// An authorised NF-e as it would lie in NFE_XML. A single arg() fills both places marked %1, the
// Id and chNFe, so the two cannot disagree. The amounts agree as well: 2 units at 617.28 make the
// 1234.56 of the item and the total. The text must stay free of apostrophes, because initTestCase
// puts it inside a quoted SQL literal.
QString xmlNFeEmailDoc(const QString &chave)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
               "<infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><natOp>VENDA</natOp><serie>1</serie><nNF>42</nNF>"
               "<dhEmi>2026-12-14T10:00:00-03:00</dhEmi><tpNF>1</tpNF><tpImp>1</tpImp><tpEmis>1</tpEmis><tpAmb>1</tpAmb></ide>"
               "<emit><CNPJ>12345678000195</CNPJ><xNome>LOJA DA PRACA LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>120</nro>"
               "<xBairro>CENTRO</xBairro><xMun>RIO DE JANEIRO</xMun><UF>RJ</UF></enderEmit><IE>86123456</IE></emit>"
               "<dest><CPF>12345678909</CPF><xNome>MARIA DAVILA</xNome><enderDest><xLgr>RUA B</xLgr><nro>45</nro><xBairro>TIJUCA</xBairro>"
               "<xMun>RIO DE JANEIRO</xMun><UF>RJ</UF></enderDest></dest>"
               "<det nItem=\"1\"><prod><cProd>1</cProd><xProd>CAMISA POLO</xProd><NCM>61051000</NCM><CFOP>5102</CFOP><uCom>UN</uCom>"
               "<qCom>2.0000</qCom><vUnCom>617.2800000000</vUnCom><vProd>1234.56</vProd></prod></det>"
               "<total><ICMSTot><vProd>1234.56</vProd><vDesc>0.00</vDesc><vNF>1234.56</vNF></ICMSTot></total></infNFe></NFe>"
               "<protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><dhRecbto>2026-12-14T10:01:00-03:00</dhRecbto>"
               "<nProt>133260000000001</nProt><cStat>100</cStat></infProt></protNFe></nfeProc>")
        .arg(chave);
}

// The situation of a cancelled note: a correction letter first, then the cancellation.
QString consultaCanceladaEmailDoc(const QString &chave)
{
    // Template for one event. The three-argument arg() used below replaces key, type and time in
    // one pass, so a value already inserted is not searched for markers again.
    const QString evento = QStringLiteral("<procEventoNFe versao=\"1.00\"><evento/><retEvento versao=\"1.00\"><infEvento><cStat>135</cStat>"
                                          "<chNFe>%1</chNFe><tpEvento>%2</tpEvento><dhRegEvento>%3</dhRegEvento></infEvento></retEvento></procEventoNFe>");
    // The first arg() applies to the opening text alone, as the events are joined on afterwards.
    // The two events differ in type and time, 11:00:00 for the letter and 09:08:07 on the next day
    // for the cancellation, so code that simply took the first event would give a visibly wrong
    // time.
    return QStringLiteral("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>RJ</verAplic>"
                          "<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>33</cUF><chNFe>%1</chNFe>")
               .arg(chave)
        + evento.arg(chave, QStringLiteral("110110"), QStringLiteral("2026-12-14T11:00:00-03:00"))
        + evento.arg(chave, QStringLiteral("110111"), QStringLiteral("2026-12-15T09:08:07-03:00")) + QStringLiteral("</retConsSitNFe>");
}

} // namespace

// Runs the six document mails of TEmailNfe on three prepared notes: 20 is the NF-e, 21 the NFC-e
// and 22 the CF-e. initTestCase builds everything they read: database rows, stored XML, INI files,
// certificate, templates and an authority stub for the situation queries. Each test sets m_prop,
// calls envia and compares the returned flag, the status lines and what the SMTP sink received.
// Database, INI files and output folders are shared by all tests, so a test that changes them puts
// the old values back.
class TstEmailNfeDocumentos : public QObject {
    Q_OBJECT

    enum Membro { NFe, NFeCanc, CCe, NFCeCanc, CFe, CFeCanc };

    // Declared first and so destroyed last: the database file and the sink's folder lie inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<SmtpSink> m_sink;
    std::unique_ptr<SefazStub> m_sefaz;
    // The NF-e component also serves the correction letter; the NFC-e one is used for that model's
    // cancellation. The CF-e members take neither.
    std::unique_ptr<nfe::TzovNFe> m_nfe;
    std::unique_ptr<nfce::TzovNFCe> m_nfce;
    TClientDataSet m_prop;
    // The CF-e and its cancellation exactly as stored in note 22. They are kept so that membros
    // can compare the attachments byte for byte.
    QByteArray m_xmlCFe, m_xmlCanc;

    QString sis() const { return TSistema::GetInstance()->GetPathDataSistema(); }
    void sql(const QString &texto) { TestSupport::executaSql(*m_db, texto); }
    QVariant valor(const QString &texto) { return TestSupport::valorSql(*m_db, texto); }
    // Builds the single settings record again from nothing. The defaults of 1 are the combination
    // in which the mails go out; a 2 in PRS_AFEN, PRS_AAMB or PRS_CAMB is what the tests use to
    // stop one of them. AppendRecord fills by position, so its values must follow the order of the
    // AddField calls, including the three added in the loop.
    void propriedades(const QString &ecn, const QString &contador, int afen = 1, int aamb = 1, int camb = 1)
    {
        m_prop.Close();
        m_prop.ClearFields();
        m_prop.AddField(QStringLiteral("PRS_EESG"), ftString, 1);
        m_prop.AddField(QStringLiteral("PRS_ESM"), ftString, 1);
        m_prop.AddField(QStringLiteral("PRS_ECN"), ftString, 1);
        m_prop.AddField(QStringLiteral("PRS_ECTD"), ftString, 50);
        for (const char *c : {"PRS_AFEN", "PRS_AAMB", "PRS_CAMB"})
            m_prop.AddField(QLatin1String(c), ftInteger);
        m_prop.CreateDataSet();
        m_prop.AppendRecord({QStringLiteral("N"), QStringLiteral("N"), ecn, contador, afen, aamb, camb});
    }
    // Writes the station's SAT settings to its INI file, where they stay until the next call. The
    // CF-e mails go out with (0, false), so a test that uses other values must call this again
    // with those two.
    void estacaoSAT(int ambiente, bool mfe)
    {
        TIniFile ini(TCFeSATIni::Arquivo(*TSistema::GetInstance()));
        QVERIFY(ini.WriteInteger(QStringLiteral("CFESAT"), QStringLiteral("CbAmbienteCfe_ItemIndex"), ambiente));
        QVERIFY(ini.WriteString(QStringLiteral("CFESAT"), QStringLiteral("ChkMFE_Checked"), mfe ? QStringLiteral("1") : QStringLiteral("0")));
    }
    // Changes the port alone and leaves the server and login of the MAIL section as they are. This
    // is how a test makes the SMTP connection fail and later puts it right.
    void portaDoServidor(int porta)
    {
        TIniFile ini(sis() + QStringLiteral("nfeConfig.ini"));
        QVERIFY(ini.WriteInteger(QStringLiteral("MAIL"), QStringLiteral("PortaEmail"), porta));
    }
    // The member on its note; the status lines it wrote.
    bool envia(Membro membro, QStringList *status = nullptr)
    {
        // Collects the lines of this one call. The callback holds a reference to the list, which
        // is valid because both live until the function returns.
        QStringList linhas;
        const TEmailNfe::Status s = [&linhas](const QString &t) { linhas << t; };
        bool r = false;
        // Each member goes with the note of its own kind: 20 for NF-e, its cancellation and its
        // letter, 21 for the NFC-e and 22 for the CF-e. A value outside the enum matches no case
        // and would return false without any status line.
        switch (membro) {
        case NFe: r = TEmailNfe::EnviaEmail(*m_db, m_prop, *TSistema::GetInstance(), *m_nfe, 20, s, false); break;
        case NFeCanc: r = TEmailNfe::EnviaEmailCanc(*m_db, m_prop, *TSistema::GetInstance(), *m_nfe, 20, s, false); break;
        case CCe: r = TEmailNfe::EnviaEmailCCE(*m_db, m_prop, *TSistema::GetInstance(), *m_nfe, 20, s, false); break;
        case NFCeCanc: r = TEmailNfe::EnviaEmailNFCeCanc(*m_db, m_prop, *TSistema::GetInstance(), *m_nfce, 21, s, false); break;
        case CFe: r = TEmailNfe::EnviaEmailCFe(*m_db, m_prop, *TSistema::GetInstance(), 22, s, false); break;
        case CFeCanc: r = TEmailNfe::EnviaEmailCFeCanc(*m_db, m_prop, *TSistema::GetInstance(), 22, s, false); break;
        }
        // The caller's list is replaced, not extended, so the same variable can serve several
        // calls in one test.
        if (status)
            *status = linhas;
        return r;
    }

private slots:
    // Prepares the whole environment in the order its parts depend on one another: folders and
    // database first, then the SMTP sink and the authority stub, whose ports and certificates are
    // needed next, then the components, and the rows and files of the notes last.
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/emaildoc-XXXXXX"));
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        // The three roots are set before the first call to TSistema::GetInstance() in this class,
        // so that data, user and program folders all fall inside the temporary folder.
        qputenv("PDV_PROGRAM_ROOT", m_dir->filePath(QStringLiteral("programa")).toUtf8());
        QDir().mkpath(m_dir->filePath(QStringLiteral("programa")));
        const QString banco = m_dir->filePath(QStringLiteral("email.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams c;
        c.database = banco;
        m_db->attach(c);
        QDir().mkpath(sis());

        m_sink = std::make_unique<SmtpSink>(m_dir->filePath(QStringLiteral("smtp")));
        QVERIFY2(m_sink->start(), qPrintable(m_sink->errorString()));
        qputenv("PDV_MAIL_CA_FILE", m_sink->certificatePath().toUtf8());
        {
            // The braces end this TIniFile before portaDoServidor opens the same file with an
            // object of its own.
            TIniFile ini(sis() + QStringLiteral("nfeConfig.ini"));
            QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1")));
            QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Usuario"), QStringLiteral("loja")));
            QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Senha"), QStringLiteral("senha-ini")));
            QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("EmailRemetente"), QStringLiteral("loja@propria.com.br")));
        }
        portaDoServidor(m_sink->port());

        // The authority answers the situation queries of both components.
        m_sefaz = std::make_unique<SefazStub>();
        QVERIFY(m_sefaz->start());
        const QString data = TSistema::GetInstance()->GetPathData();
        // Server lists are written for both environments of both models, so neither component
        // finds a list that is missing, whichever environment it reads.
        for (const char *f : {"nfeServidoresHom.ini", "nfeServidoresProd.ini", "nfceServidoresHom.ini", "nfceServidoresProd.ini"})
            m_sefaz->escreveServidores(sis() + QLatin1String(f), QStringLiteral("RJ"));
        // The two components look for their schemas in different folders, so the set is laid out
        // twice.
        QVERIFY(SefazStub::montaEsquemas(data + QStringLiteral("Esquemas")));
        QVERIFY(SefazStub::montaEsquemas(data + QStringLiteral("NFCe/Esquemas")));
        QDir().mkpath(CertificateStore::defaultFolder());
        // The name given to the certificate is the one stored in DOF_CER below, and its password
        // is handed to both components. All three must agree for the signed connection to the
        // stub.
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA DA PRACA"),
                                         QStringLiteral("LOJA DA PRACA LTDA:12345678000195"), kSenhaEmailDoc, &erro),
                 qPrintable(erro));
        m_nfe = std::make_unique<nfe::TzovNFe>();
        // The NF-e component takes the CA file and the password through Via(), while the NFC-e one
        // has them as its own fields. Both need the stub's certificate to accept its TLS
        // connection.
        m_nfe->Via().ArquivoCA = m_sefaz->certificatePath();
        m_nfe->Via().SenhaCertificado = kSenhaEmailDoc;
        m_nfce = std::make_unique<nfce::TzovNFCe>();
        m_nfce->ArquivoCA = m_sefaz->certificatePath();
        m_nfce->SenhaCertificado = kSenhaEmailDoc;

        // The template database may already hold this row. "update or insert ... matching" changes
        // it in that case, where a plain insert would fail on a duplicate key.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3304557, 'RIO DE JANEIRO', 'RJ', 3304557) matching (MUN_COD)"));
        // Makes one fiscal document per model: 1 for 55, 2 for 65 and 3 for 59. The codes are the
        // ones the list of notes refers to below.
        for (const auto &[codigo, modelo] : {std::pair{1, "55"}, std::pair{2, "65"}, std::pair{3, "59"}})
            sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_RAZ, DOF_NMF, DOF_INE, "
                               "DOF_MUN, DOF_TPC, DOF_CER, DOF_OSF) values (%1, '12345678000195', '%2', '1', 1, 'LOJA DA PRACA LTDA', "
                               "'LOJA', '86123456', 3304557, '0', 'LOJA DA PRACA', 'M')")
                    .arg(codigo)
                    .arg(QLatin1String(modelo)));
        // The spaces around the address are deliberate test data: the recipients are expected
        // without them. CLI_INF equals the NFS_INC of the notes, which is how each note finds this
        // customer.
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN, CLI_EMA) values "
                           "('CPF', '12345678909', 'MARIA DAVILA', 3304557, ' cli@loja.com ')"));
        sql(QStringLiteral("update or insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_NOM, OPC_GNO) values "
                           "(1, 'VENDA', 'VENDA A CONSUMIDOR', 'O') matching (OPC_COD)"));
        sql(QStringLiteral("update or insert into CFOP (CFO_COD, CFO_NOM) values ('5102', 'VENDA') matching (CFO_COD)"));
        // Note, fiscal document and access key. The second number picks the model, so note 22 with
        // document 3 is the CF-e.
        const QList<std::tuple<int, int, QString>> notas{{20, 1, kChaveNFeEmailDoc}, {21, 2, kChaveNFCeEmailDoc}, {22, 3, kChaveCFeEmailDoc}};
        for (const auto &[codigo, documento, chave] : notas) {
            sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_SIT, NFS_SEN, NFS_DTE, NFS_TPC, NFS_INC, NFS_OPC, "
                               "NFS_CFO, NFS_STS, NFS_TGN, NFS_FIN, NFS_REG) values (%1, %2, '1', 'A', 'S', '2026-12-14', 'CPF', "
                               "'12345678909', 1, '5102', '3', '1', '1', '1')")
                    .arg(codigo)
                    .arg(documento));
            // All three notes share number 42 and both protocols. The two protocols differ in
            // their last digits, 001 and 099, so the expected bodies show which of the columns
            // each mail uses.
            sql(QStringLiteral("update NOTAFISCAL set NFS_NRO = 42, NFS_CHA = '%1', NFS_PTC = '133260000000001', NFS_PCC = '133260000000099', "
                               "NFS_DHD = '2026-12-14 10:00:00' where NFS_COD = %2")
                    .arg(chave)
                    .arg(codigo));
        }
        // The CF-e as the device gave it, and its cancellation.
        TCFe cfe;
        // The sale is filled in first and then completed with what the device adds on issuing. The
        // bytes are taken after both steps, so they are the final document.
        CfeTeste::venda(cfe);
        CfeTeste::emitido(cfe);
        m_xmlCFe = cfe.AsXMLString();
        TCFeCanc canc;
        // The cancellation has a key of its own, while chCanc names the cancelled sale. The mail's
        // file names are expected to carry the sale's key, so mixing up the two would show.
        canc.infCFe.ID = QStringLiteral("CFe35150811222333000181599000026310000122222227");
        canc.infCFe.chCanc = QStringLiteral("CFe") + kChaveCFeEmailDoc;
        canc.ide.nserieSAT = 900002631;
        canc.ide.nCFe = 12;
        canc.ide.SetdEmi(QDate(2015, 8, 20));
        canc.ide.SethEmi(QTime(14, 40, 0));
        canc.ide.assinaturaQRCODE = QStringLiteral("QRC");
        canc.Total.vCFe = Currency(10);
        m_xmlCanc = canc.AsXMLString();
        sql(QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_CAN) values (20, '%1', '<procEventoNFe>nfe</procEventoNFe>')")
                .arg(xmlNFeEmailDoc(kChaveNFeEmailDoc)));
        sql(QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_CAN) values (21, '<nfeProc/>', '<procEventoNFe>nfce</procEventoNFe>')"));
        {
            FbTransaction t(*m_db);
            // Both documents are bound as parameters, because generated XML may hold characters
            // that would break a quoted literal. The transaction is committed here, as the row is
            // read much later and outside this block.
            FbStatement st(t, QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_XMC, NFE_NSE) values (22, :XML, :XMC, '900002631')"));
            st.setParam(QStringLiteral("XML"), QString::fromUtf8(m_xmlCFe));
            st.setParam(QStringLiteral("XMC"), QString::fromUtf8(m_xmlCanc));
            st.execute();
            t.commit();
        }
        // Two letters were authorised and a third is still waiting: the newest authorised one goes.
        sql(QStringLiteral("insert into NOTAFISCALCCE (NFC_NFS, NFC_EVT, NFC_STS, NFC_PTC, NFC_XML) values (20, 1, '2', '1330001', '<cce>1</cce>')"));
        sql(QStringLiteral("insert into NOTAFISCALCCE (NFC_NFS, NFC_EVT, NFC_STS, NFC_PTC, NFC_XML) values (20, 2, '2', '1330002', '<cce>2</cce>')"));
        // The highest event number belongs to a letter that has no protocol yet. Choosing by
        // number alone would take 3; the expected choice is 2.
        sql(QStringLiteral("insert into NOTAFISCALCCE (NFC_NFS, NFC_EVT, NFC_STS, NFC_PTC, NFC_XML) values (20, 3, '1', null, '<cce>3</cce>')"));
        QDir().mkpath(TSistema::GetInstance()->GetPathData() + QStringLiteral("NFCe"));
        // The DANFE templates the program installs into the data folder.
        const QDir modelos(TestSupport::buildPath("PDV_DANFE_MODELOS"));
        // The templates are copied to the place in the data folder where the printing of the PDF
        // attachments looks for them. QFile::copy does not overwrite, which is no hindrance in a
        // folder made for this run.
        const QString danfe = TSistema::GetInstance()->GetPathData() + QStringLiteral("Templates/vm60/Danfe/");
        QDir().mkpath(danfe);
        for (const QString &m : modelos.entryList({QStringLiteral("*.rtm")}))
            QFile::copy(modelos.filePath(m), danfe + m);
        // NF-e and NFC-e use different SOAP actions for the same question, so the reply is
        // registered under both. It carries the NF-e's key in each case, and yet the NFC-e mail is
        // expected to show its own key, which comes from the note.
        m_sefaz->resposta(kAcaoConsultaEmailDoc, consultaCanceladaEmailDoc(kChaveNFeEmailDoc));
        // The NF-e asks through its own manual's adapter.
        m_sefaz->resposta(QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta4/nfeConsultaNF"),
                          consultaCanceladaEmailDoc(kChaveNFeEmailDoc));
        // Starting point for the station: the CF-e mails go out unless a test changes this.
        estacaoSAT(0, false);
    }

    // Each member's texts and files, exactly as sent.
    void membros_data()
    {
        // A row holds the member, its first status line, the subject, the body line by line and
        // the attachment names in order. Spacing, accents and blank lines count, as all of them
        // are compared exactly.
        QTest::addColumn<int>("membro");
        QTest::addColumn<QString>("statusLinha");
        QTest::addColumn<QString>("assunto");
        QTest::addColumn<QStringList>("corpo");
        QTest::addColumn<QStringList>("anexos");
        const QString cpf = QStringLiteral("CPF             : 123.456.789-09");
        // The file names in the body and those of the attachments are not the same: the body
        // writes the note's number before the key, as in [42_...-nfe.xml], and the attachments
        // start with the key. The PDF is also attached without the -nfe part. Both forms are
        // checked, so a change to one must not be carried over to the other.
        QTest::newRow("NF-e") << int(NFe) << "---> Enviando Nota Fiscal Nº 42"
                              << "Nota Fiscal Eletronica Serie/Numero [1/42] emitida por LOJA DA PRACA LTDA"
                              << QStringList{QStringLiteral("Esta mensagem refere-se a Nota Fiscal Eletronica Nacional de serie/numero [1/42] emitida para: "),
                                             QStringLiteral("Razao Social    : MARIA DAVILA"), cpf, QString(),
                                             QStringLiteral("Chave de acesso : ") + kChaveNFeEmailDoc, QStringLiteral("Protocolo       : 133260000000001"),
                                             QString(), QStringLiteral("Segue anexo os arquivos: "), QStringLiteral("[42_") + kChaveNFeEmailDoc + QStringLiteral("-nfe.xml]"),
                                             QStringLiteral("[42_") + kChaveNFeEmailDoc + QStringLiteral("-nfe.pdf]"), QString(),
                                             QStringLiteral("Esta nota fiscal eletronica foi emitida em 14/12/2026 10:00:00."), QString(),
                                             QStringLiteral("Esta é uma mensagem automatica e nao deve ser respondida.")}
                              << QStringList{kChaveNFeEmailDoc + QStringLiteral("-nfe.xml"), kChaveNFeEmailDoc + QStringLiteral(".pdf")};
        // NF-e and NFC-e cancellations share this text, apart from the key and the last line,
        // where a single accent differs. The protocol is the one from NFS_PCC, and the time is the
        // 09:08:07 of the cancellation event in the authority's reply, not the note's own
        // 10:00:00.
        const auto cancelamento = [](const QString &chave, const QString &ultima) {
            return QStringList{QStringLiteral("A Nota Fiscal Eletronica de serie/numero [1/42] foi cancelada. "), QString(), QString(),
                               QStringLiteral("Chave de acesso : ") + chave, QStringLiteral("Protocolo       : 133260000000099"), QString(),
                               QStringLiteral("Segue anexo o arquivo: "), QLatin1Char('[') + chave + QStringLiteral("-can.xml]"), QString(),
                               QStringLiteral("Esta nota fiscal eletronica foi cancelada em 15/12/2026 09:08:07."), QString(), ultima};
        };
        QTest::newRow("cancelamento da NF-e")
            << int(NFeCanc) << "---> Enviando Canc. da Nota Fiscal"
            << "Cancelamento da Nota Fiscal Eletronica Serie/Numero [1/42] emitida por LOJA DA PRACA LTDA"
            << cancelamento(kChaveNFeEmailDoc, QStringLiteral("Esta e uma mensagem automatica e nao deve ser respondida."))
            << QStringList{kChaveNFeEmailDoc + QStringLiteral("-can.xml")};
        QTest::newRow("cancelamento da NFC-e")
            << int(NFCeCanc) << "---> Enviando Canc. da Nota Fiscal"
            << "Cancelamento da Nota Fiscal Eletronica Serie/Numero [1/42] emitida por LOJA DA PRACA LTDA"
            << cancelamento(kChaveNFCeEmailDoc, QStringLiteral("Esta e uma mensagem automática e nao deve ser respondida."))
            << QStringList{kChaveNFCeEmailDoc + QStringLiteral("-can.xml")};
        // The event number 2 appears in the status line, the subject, the body and the file name,
        // and the protocol is that of the letter itself rather than of the note.
        QTest::newRow("carta de correção: a mais nova autorizada")
            << int(CCe) << "---> Enviando Evento 2 da CCe."
            << "Carta de Correcao Eletronica - Evento 2 Referente a Nfe Numero 42 emitida por LOJA DA PRACA LTDA"
            << QStringList{QStringLiteral("Esta mensagem refere-se a Carta de Correcao Eletronica Evento 2 Referente a Nfe Número 42 emitida para: "),
                           QStringLiteral("Razao Social    : MARIA DAVILA"), cpf, QString(), QStringLiteral("Chave de acesso : ") + kChaveNFeEmailDoc,
                           QStringLiteral("Protocolo       : 1330002"), QStringLiteral("Evento          : 2"), QString(),
                           QStringLiteral("Segue anexo o arquivo: "), QLatin1Char('[') + kChaveNFeEmailDoc + QStringLiteral("-cce-2.xml]"), QString(),
                           QStringLiteral("Esta e uma mensagem automatica e não deve ser respondida.")}
            << QStringList{kChaveNFeEmailDoc + QStringLiteral("-cce-2.xml")};
        // The number is padded to six digits, so 42 becomes 000042, and the key is written with
        // the CFe prefix. Unlike the NF-e text, the lines that are not blank start with a space.
        QTest::newRow("CF-e 42 é 000042")
            << int(CFe) << "---> Enviando CF-e SAT Nº 000042" << "Cupom Fiscal Eletronico Numero [000042] emitido por LOJA DA PRACA LTDA"
            << QStringList{QStringLiteral(" Esta mensagem refere-se ao cupom fiscal eletronico numero [000042] emitido para: "),
                           QStringLiteral(" Razao social: MARIA DAVILA"), QStringLiteral(" CPF: 123.456.789-09"), QString(),
                           QStringLiteral(" Chave de acesso: CFe") + kChaveCFeEmailDoc, QStringLiteral(" Sessao: 133260000000001"),
                           QStringLiteral(" Numero serie SAT: 900002631"), QString(), QStringLiteral(" Segue anexo os arquivos: "),
                           QStringLiteral(" [CFe") + kChaveCFeEmailDoc + QStringLiteral(".xml]"), QStringLiteral(" [CFe") + kChaveCFeEmailDoc + QStringLiteral(".pdf]"),
                           QString(), QStringLiteral(" Este cupom fiscal eletronico foi emitido em 14/12/2026 10:00:00."), QString(),
                           QStringLiteral(" Esta e uma mensagem automatica e nao deve ser respondida.")}
            << QStringList{QStringLiteral("CFe") + kChaveCFeEmailDoc + QStringLiteral(".xml"), QStringLiteral("CFe") + kChaveCFeEmailDoc + QStringLiteral(".pdf")};
        // This body differs from the sale's in its layout: no leading space, aligned labels and
        // two spaces after the number. Protocol and time are the note's own NFS_PTC and 10:00:00,
        // although the cancellation XML gives 14:40:00.
        QTest::newRow("cancelamento do CF-e 42")
            << int(CFeCanc) << "---> Enviando Canc. do CF-e SAT Nº 000042"
            << "Cancelamento do Cupom Fiscal Eletronico Numero [000042] emitido por LOJA DA PRACA LTDA"
            << QStringList{QStringLiteral("O Cupom Fiscal Eletronico numero [000042]  foi cancelado. "),
                           QStringLiteral("Chave de acesso : CFe") + kChaveCFeEmailDoc, QStringLiteral("Sessão          : 133260000000001"),
                           QStringLiteral("Nº Serie SAT    : 900002631"), QString(), QStringLiteral("Segue anexo os arquivos: "),
                           QStringLiteral("[CFe") + kChaveCFeEmailDoc + QStringLiteral("-can.xml]"), QStringLiteral("[CFe") + kChaveCFeEmailDoc + QStringLiteral("-can.pdf]"),
                           QString(), QStringLiteral("Este Cupom Fiscal Eletronico foi cancelado em 14/12/2026 10:00:00."), QString(),
                           QStringLiteral("Esta e uma mensagem automatica e nao deve ser respondida.")}
            << QStringList{QStringLiteral("CFe") + kChaveCFeEmailDoc + QStringLiteral("-can.xml"), QStringLiteral("CFe") + kChaveCFeEmailDoc + QStringLiteral("-can.pdf")};
    }
    void membros()
    {
        QFETCH(int, membro);
        QFETCH(QString, statusLinha);
        QFETCH(QString, assunto);
        QFETCH(QStringList, corpo);
        QFETCH(QStringList, anexos);
        // Turns the accountant's copy on, so every row should reach two recipients.
        propriedades(QStringLiteral("S"), QStringLiteral("cont@escritorio.com"));
        MessageRecorder mensagens;
        // Both logs already hold earlier mails. The message count shows that exactly one was
        // added, and the session length cuts off the steps of previous logins.
        const qsizetype antes = m_sink->mensagens().size();
        const qsizetype passos = m_sink->sessao().size();
        QStringList status;
        QVERIFY2(envia(Membro(membro), &status), qPrintable(status.join(QLatin1Char('|'))));
        // The login only after STARTTLS, and the password never in what the server saw in clear.
        const QStringList sessao = m_sink->sessao().mid(passos);
        const qsizetype tls = sessao.indexOf(QStringLiteral("STARTTLS"));
        // A missing login gives -1 and fails the comparison, just as a login before STARTTLS does.
        QVERIFY2(tls >= 0 && sessao.indexOf(QRegularExpression(QStringLiteral("AUTH .*"))) > tls, qPrintable(sessao.join(QLatin1Char('|'))));
        QVERIFY(!sessao.join(QLatin1Char('\n')).contains(QStringLiteral("senha-ini")));
        // Comparing the whole list also excludes extra lines: one when the sending starts and one
        // when it has succeeded.
        QCOMPARE(status, (QStringList{statusLinha, QStringLiteral("<--- Email enviado com sucesso!")}));
        QCOMPARE(m_sink->mensagens().size(), antes + 1);
        const SmtpSink::Mensagem m = m_sink->mensagens().last();
        QCOMPARE(m.para, QStringLiteral("cli@loja.com, cont@escritorio.com"));
        QCOMPARE(m.assunto, assunto);
        // Splits at any kind of line end. The two-character form stands first in the pattern, so
        // CR LF counts as one break and does not produce an additional blank line.
        QStringList recebido = m.corpo.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        // Drops blank lines at the end only while there are more lines than expected. If 15 arrive
        // for an expected 14 and the last is blank, it goes; a blank line that belongs to the text
        // is kept.
        while (!recebido.isEmpty() && recebido.last().isEmpty() && recebido.size() > corpo.size())
            recebido.removeLast();
        QCOMPARE(recebido, corpo);
        QStringList nomes;
        for (const SmtpSink::Anexo &a : m.anexos)
            nomes << a.nome;
        QCOMPARE(nomes, anexos);
        // The rows with two files have the PDF second. Its content is made during the send, so the
        // check stops at the signature at its start.
        if (anexos.size() > 1)
            QVERIFY(m.anexos[1].conteudo.startsWith("%PDF-"));
        // The XML attached is the stored one.
        if (membro == CCe)
            QCOMPARE(m.anexos[0].conteudo, QByteArray("<cce>2</cce>"));
        else if (membro == CFe)
            QCOMPARE(m.anexos[0].conteudo, m_xmlCFe);
        else if (membro == CFeCanc)
            QCOMPARE(m.anexos[0].conteudo, m_xmlCanc);
    }

    // Who receives the mail, and the cases that send nothing with their reasons.
    void destinatarios_data()
    {
        QTest::addColumn<int>("membro");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("ecn");
        QTest::addColumn<QString>("contador");
        QTest::addColumn<int>("afen");
        QTest::addColumn<QString>("para");    // empty: nothing sent
        QTest::addColumn<QString>("ultimo");  // the last status line
        const QString ok = QStringLiteral("<--- Email enviado com sucesso!");
        QTest::newRow("cliente e contador") << int(NFe) << "cli@loja.com" << "S" << "cont@escritorio.com" << 1
                                            << "cli@loja.com, cont@escritorio.com" << ok;
        QTest::newRow("só o contador") << int(CFe) << "" << "S" << "cont@escritorio.com" << 1 << "cont@escritorio.com" << ok;
        QTest::newRow("só o cliente") << int(NFeCanc) << "cli@loja.com" << "S" << "" << 1 << "cli@loja.com" << ok;
        QTest::newRow("contador sem PRS_ECN") << int(NFe) << "" << "N" << "cont@escritorio.com" << 1 << "" << "<--- Cliente sem email!";
        QTest::newRow("carta de correção sem endereço") << int(CCe) << "" << "N" << "" << 1 << "" << "<--- Cliente sem email";
        // The -1 stands for no member: the test then asks for note 99, which was never inserted.
        QTest::newRow("nota que não existe") << int(-1) << "cli@loja.com" << "N" << "" << 1 << "" << "<--- Nota fiscal 99 não encontrada.";
        // PRS_AFEN is 2 here and in the two rows after the next check on other documents. It must
        // stop the NF-e alone; the CF-e and the NFC-e's cancellation still go out.
        QTest::newRow("NF-e em contingência") << int(NFe) << "cli@loja.com" << "N" << "" << 2 << ""
                                              << "<--- NF-e em contingência: e-mail não enviado.";
        QTest::newRow("CF-e não olha a forma de emissão da NF-e") << int(CFe) << "cli@loja.com" << "N" << "" << 2 << "cli@loja.com" << ok;
        QTest::newRow("cancelamento da NFC-e não olha a da NF-e") << int(NFCeCanc) << "cli@loja.com" << "N" << "" << 2 << "cli@loja.com" << ok;
    }
    void destinatarios()
    {
        QFETCH(int, membro);
        QFETCH(QString, cliente);
        QFETCH(QString, ecn);
        QFETCH(QString, contador);
        QFETCH(int, afen);
        QFETCH(QString, para);
        QFETCH(QString, ultimo);
        // An empty address is stored as null; any other is put between quotes. The value is
        // written straight into the statement, so the rows must not hold an apostrophe.
        sql(QStringLiteral("update CLIENTE set CLI_EMA = %1").arg(cliente.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + cliente + QLatin1Char('\'')));
        propriedades(ecn, contador, afen);
        MessageRecorder mensagens;
        const qsizetype antes = m_sink->mensagens().size();
        QStringList status;
        if (membro < 0)
            QVERIFY(!TEmailNfe::EnviaEmail(*m_db, m_prop, *TSistema::GetInstance(), *m_nfe, 99, [&status](const QString &t) { status << t; }, false));
        else
            QCOMPARE(envia(Membro(membro), &status), !para.isEmpty());
        // Puts the address back, with its spaces, before the checks that follow: a failing check
        // leaves the function at once and would otherwise pass the changed customer on to later
        // tests.
        sql(QStringLiteral("update CLIENTE set CLI_EMA = ' cli@loja.com '"));
        // The last line is compared whole, because the reasons can differ by very little: two of
        // them are told apart by a closing exclamation mark.
        QVERIFY2(!status.isEmpty() && status.last() == ultimo, qPrintable(status.join(QLatin1Char('|'))));
        QCOMPARE(m_sink->mensagens().size(), antes + (para.isEmpty() ? 0 : 1));
        if (!para.isEmpty())
            QCOMPARE(m_sink->mensagens().last().para, para);
    }

    // Outside production, and off a test station, the members answer true and send nothing.
    void ambienteQueNaoEnvia_data()
    {
        // Each row moves one setting away from the combination that sends, 1, 1, 0 and false. When
        // a row fails, the setting that was not respected is therefore known.
        QTest::addColumn<int>("membro");
        QTest::addColumn<int>("aamb");
        QTest::addColumn<int>("camb");
        QTest::addColumn<int>("ambienteSAT");
        QTest::addColumn<bool>("mfe");
        QTest::newRow("NF-e em homologação") << int(NFe) << 2 << 1 << 0 << false;
        QTest::newRow("carta de correção em homologação") << int(CCe) << 2 << 1 << 0 << false;
        QTest::newRow("NFC-e cancelada em homologação da NFC-e") << int(NFCeCanc) << 1 << 2 << 0 << false;
        QTest::newRow("CF-e em homologação") << int(CFe) << 1 << 1 << 1 << false;
        QTest::newRow("CF-e de MF-e") << int(CFe) << 1 << 1 << 0 << true;
        QTest::newRow("cancelamento do CF-e em homologação") << int(CFeCanc) << 1 << 1 << 1 << false;
    }
    void ambienteQueNaoEnvia()
    {
        QFETCH(int, membro);
        QFETCH(int, aamb);
        QFETCH(int, camb);
        QFETCH(int, ambienteSAT);
        QFETCH(bool, mfe);
        propriedades(QStringLiteral("N"), QString(), 1, aamb, camb);
        estacaoSAT(ambienteSAT, mfe);
        const qsizetype antes = m_sink->mensagens().size();
        QStringList status;
        const bool r = envia(Membro(membro), &status);
        // The station's settings are in a file that outlives the test, so they are restored before
        // the first check that could end the function.
        estacaoSAT(0, false);
        QVERIFY(r);
        // True with no status line at all is how a skipped mail differs from a failed one, which
        // answers false and gives its reason.
        QVERIFY(status.isEmpty());
        QCOMPARE(m_sink->mensagens().size(), antes);
    }

    // The XML files already in the folders go as they are; a failed mail says why and leaves the
    // note's fiscal status as it was.
    void arquivoExistenteEFalha()
    {
        propriedades(QStringLiteral("N"), QString());
        MessageRecorder mensagens;
        // The first send leaves the XML and the PDF in the recipient's folder, and the next steps
        // depend on them.
        QVERIFY(envia(NFe));
        const QString xml = m_nfe->GetDiretorioXmlDestinatario() + kChaveNFeEmailDoc + QStringLiteral("-nfe.xml");
        QVERIFY(QFileInfo::exists(xml));
        QVERIFY(QFileInfo::exists(m_nfe->GetDiretorioXmlDestinatario() + kChaveNFeEmailDoc + QStringLiteral(".pdf")));
        {
            QFile f(xml);
            QVERIFY(f.open(QIODevice::Append));
            // The mark makes the file on disk differ from the XML in the database. If the second
            // mail's attachment ends with it, the file was used as found and not written again
            // from the stored text.
            f.write("<!-- ja estava na pasta -->");
        }
        QVERIFY(envia(NFe));
        QVERIFY(m_sink->mensagens().last().anexos[0].conteudo.endsWith("<!-- ja estava na pasta -->"));

        // Port 1 is expected to have no server, so the connection fails. The real port is written
        // back right after the call and before any check, for the sake of the tests that follow.
        portaDoServidor(1);
        QStringList status;
        const bool r = envia(CFeCanc, &status);
        portaDoServidor(m_sink->port());
        QVERIFY(!r);
        QVERIFY2(status.last().startsWith(QStringLiteral("<--- ")) && status.last() != QLatin1String("<--- Email enviado com sucesso!"),
                 qPrintable(status.join(QLatin1Char('|'))));
        // Note 22 was inserted with status 3, and a mail that could not be sent must not change
        // it.
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 22")).toString(), QStringLiteral("3"));

        // A note whose letters are all still waiting has nothing to send.
        sql(QStringLiteral("update NOTAFISCALCCE set NFC_STS = '1' where NFC_NFS = 20"));
        const bool semCarta = envia(CCe, &status);
        // Returns letters 1 and 2 to authorised and leaves letter 3 waiting, which is the state
        // initTestCase set up. It comes before the checks so that a failure does not leave the
        // table changed.
        sql(QStringLiteral("update NOTAFISCALCCE set NFC_STS = '2' where NFC_NFS = 20 and NFC_EVT < 3"));
        QVERIFY(!semCarta);
        QCOMPARE(status.last(), QStringLiteral("<--- A nota não tem carta de correção autorizada."));
    }

    // The cancellation's date and time from the authority's situation reply.
    void dataCancelamento_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QDateTime>("esperada");
        // The reply has a letter before the cancellation, so the event must be chosen by its type.
        // The expected value keeps the clock reading written in the reply, 09:08:07.
        QTest::newRow("depois de uma carta de correção") << consultaCanceladaEmailDoc(kChaveNFeEmailDoc) << QDateTime(QDate(2026, 12, 15), QTime(9, 8, 7));
        QTest::newRow("sem cancelamento") << SefazStub::retConsSitNFe(kChaveNFeEmailDoc) << QDateTime();
        // A reply that cannot be parsed must give the same empty date as one without a
        // cancellation; QCOMPARE accepts two invalid QDateTime values as equal.
        QTest::newRow("texto que não é XML") << QStringLiteral("Erro 500") << QDateTime();
    }
    void dataCancelamento()
    {
        QFETCH(QString, resposta);
        QFETCH(QDateTime, esperada);
        QCOMPARE(TEmailNfe::DataCancelamento(resposta), esperada);
    }

    void cleanupTestCase()
    {
        // Components and database are released while the temporary folder still exists. The two
        // variables are then removed, since they point to files that go away with it.
        m_nfe.reset();
        m_nfce.reset();
        m_db.reset();
        qunsetenv("PDV_MAIL_CA_FILE");
        qunsetenv("PDV_PROGRAM_ROOT");
    }
};

PDV_TEST_MAIN(TstEmailNfeDocumentos)
#include "tst_emailnfe_documentos.moc"
