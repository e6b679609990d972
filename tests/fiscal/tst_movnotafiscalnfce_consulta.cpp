// The NFC-e console's settling of a sent note against the authority's stand-in: how many
// situation queries are asked, what each answer stores (authorised, in processing, back to
// typing, denied), and the delivery of an authorised note with its copy in the cloud storage.
#include <fiscal/consoles/movnotafiscalnfce.h>
#include <fiscal/consoles/movnotafiscalnfce_console.h>
#include <fiscal/notas/certificado.h>
#include <fiscal/notas/nfe.h>

#include <core/check.h>
#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfcedatasets.h>
#include <platform/certificados/certificatestore.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sefazstub.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>
#include <framework/dbgrid.h>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {

// The 44 digits carry the issuer 12345678000195, model 65, series 001 and number 77, the same
// values initTestCase stores for document 3 and note 30. Change one side and the note and its key
// no longer describe the same document.
const QString kConsultaChave = QStringLiteral("33261212345678000195650010000000771123456780");
const QString kConsultaRecibo = QStringLiteral("331000000000042");
const QString kConsultaSenha = QStringLiteral("segredo-456");
// Used twice: to register the stub's canned answer and to pick the situation queries out of the
// recorded requests.
const QString kConsultaAcaoSituacao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta4/nfceConsultaNF4");
// Has to stay equal to the digVal typed inside consultaProtocolo. A batch signed with this digest
// agrees with the authority's protocol.
const QString kDigestSefaz = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
// Differs from the digVal in the protocol, so a batch carrying it stands for a document other than
// the one the authority holds under the key.
const QString kDigestDisputado = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBBBBB=");
const QString kConsultaAcaoRecibo = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeRetAutorizacao4/nfeRetAutorizacaoLote4");

QString consultaProtocolo(const QString &cStat, const QString &nProt)
{
    // An empty cStat yields an empty string, so callers can insert the result before a closing tag
    // without a condition: the answer then simply has no protocol.
    if (cStat.isEmpty())
        return {};
    // The three values are filled in by one arg call, so a percent sign inside one of them would
    // not be taken for a placeholder. %3 appears twice: cStat 539 also gives the reason "Resposta
    // 539".
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>RJ</verAplic><chNFe>%1</chNFe>"
                          "<dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto><nProt>%2</nProt>"
                          "<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><cStat>%3</cStat><xMotivo>Resposta %3</xMotivo></infProt></protNFe>")
        .arg(kConsultaChave, nProt, cStat);
}

bool consultaEscreve(const QString &arquivo, const QByteArray &conteudo)
{
    // The file closes when f goes out of scope on return, so the content is on disk before the
    // code under test looks for it. A short write gives false and the caller's QVERIFY stops the
    // test.
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

// The program's steps with the delivery recorded instead of printed, mailed and sent.
class EmissaoEntregaGravada : public NfceEmissaoComponente {
public:
    // Names are appended in call order. The tests compare the whole list, so a delivery made twice
    // or in another order fails as surely as a missing one.
    QStringList entregas;
    bool ImprimeDanfce(TMovNotaFiscalNFCeConsole &) override
    {
        entregas << QStringLiteral("imprime");
        return true;
    }
    bool EnviaEmailNFCe(TMovNotaFiscalNFCeConsole &) override
    {
        entregas << QStringLiteral("email");
        return true;
    }
    void EnviaWhatsAppNFCe(TMovNotaFiscalNFCeConsole &) override { entregas << QStringLiteral("whatsapp"); }
};

} // namespace

// The tests share one database and one note, NFS_COD 30. Those that open a console first rewrite
// that note's rows and their folder, since the previous test or data row has left its own status,
// key and XML there.
class TstMovNotaFiscalNFCeConsulta : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir and before the queries. Members are destroyed in reverse, so the
    // queries go first, then the connection, and last the temporary folder holding the database
    // file.
    std::unique_ptr<FbDatabase> m_db;
    // Rebuilt by propriedades in each test that opens a console. The console receives it in its
    // constructor, so it has to be filled before that.
    TClientDataSet m_prop;
    TzovNFCeDataSets m_ds;
    TNFe m_nfe;
    TCertificado m_certificado{QString()};
    TEmail m_email;
    std::unique_ptr<TSQLQuery> m_acesso, m_consulta;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    QVariant valor(const QString &texto) { return TestSupport::valorSql(*m_db, texto); }
    void propriedades(int cfem, int camb, int itec, const QString &gscl = QStringLiteral("N"))
    {
        // The columns are dropped before being added again, because the same dataset object is
        // refilled for every data row.
        m_prop.Close();
        m_prop.ClearFields();
        m_prop.AddField(QStringLiteral("PRS_CFEM"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_CAMB"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_ITEC"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_ESM"), ftString, 1);
        m_prop.AddField(QStringLiteral("PRS_GSCL"), ftString, 1);
        m_prop.CreateDataSet();
        // The values go in by position, in the order of the AddField calls above. The fixed "S"
        // belongs to PRS_ESM, so a new column has to be added at the same place in both lists.
        m_prop.AppendRecord({cfem, camb, itec, QStringLiteral("S"), gscl});
    }
    // Ends in a slash, so file and folder names are appended to it directly.
    QString pasta() const { return m_dir->filePath(QStringLiteral("consulta/")); }
    // The blob the cloud copy leaves in the emulator's account, container of the issuer.
    QString blob(const QString &nome) const
    {
        // The path is made of three things set elsewhere: "dados" is PDV_DATA_ROOT, "contaxml" the
        // account from the environment, and the number is the issuer's. If initTestCase changes
        // one of them, the cloud checks look in the wrong place.
        return m_dir->filePath(QStringLiteral("dados/azure-emulator/contaxml/12345678000195/blobs/")) + nome;
    }
    // Points the component at the local stub. Callers start the stub first and run this after the
    // console has opened its list, so these are the last settings written before the step under
    // test.
    void configura(nfce::TzovNFCe &c, SefazStub &sefaz)
    {
        sefaz.escreveServidores(pasta() + QStringLiteral("hom.ini"), QStringLiteral("RJ"), {},
                                {QStringLiteral("RJ_6.0=https://hom.rj/qrcode"), QStringLiteral("RJ=https://hom.rj/qrcode")});
        c.SetUF(QStringLiteral("RJ"));
        c.SetCNPJ(QStringLiteral("12345678000195"));
        c.SetAmbiente(nfce::akHomologacao);
        c.SetArquivoServidoresHom(pasta() + QStringLiteral("hom.ini"));
        // Both environments read the same file, so whichever list the component consults, the
        // addresses are the ones the stub wrote.
        c.SetArquivoServidoresProd(pasta() + QStringLiteral("hom.ini"));
        // The log folder and the recipient folder are the same one. Batch logs, key markers and
        // recipient XML therefore sit side by side in xmldest, where the tests put them or look
        // for them.
        c.SetDiretorioLog(pasta() + QStringLiteral("xmldest/"));
        c.SetDiretorioLogErro(pasta() + QStringLiteral("erro/"));
        c.SetDiretorioXmlDestinatario(pasta() + QStringLiteral("xmldest/"));
        c.SetDiretorioEsquemas(TestSupport::buildPath("PDV_NFCE_ESQUEMAS"));
        // The stub's own certificate is given as the authority to verify against, so the TLS
        // connection to it can be accepted.
        c.ArquivoCA = sefaz.certificatePath();
        // Password and name have to match the PKCS#12 file made in initTestCase.
        c.SenhaCertificado = kConsultaSenha;
        c.SetNomeCertificadoTexto(QStringLiteral("LOJA CONSULTA"));
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/nfceconsulta-XXXXXX"));
        // The data and user roots are set before TSistema is first asked for a path below, so
        // everything the program writes lands inside the temporary folder.
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        qputenv("PDV_AZURE_XMLNFE_ACCOUNT", "contaxml");
        qputenv("PDV_AZURE_XMLNFE_KEY", "chave-de-teste-da-conta");
        const QString path = m_dir->filePath(QStringLiteral("consulta.fdb"));
        QString erro;
        // The tests work on a private copy of the template and can change rows freely.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        m_acesso = std::make_unique<TSQLQuery>(*m_db);
        m_consulta = std::make_unique<TSQLQuery>(*m_db);
        QVERIFY(QDir().mkpath(TSistema::GetInstance()->GetPathData() + QStringLiteral("NFCe")));
        QDir().mkpath(CertificateStore::defaultFolder());
        // "LOJA CONSULTA" ties three places together: this file in the certificate store, DOF_CER
        // in document 3, and the name configura gives the component.
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA CONSULTA"),
                                         QStringLiteral("LOJA CONSULTA LTDA:12345678000195"), kConsultaSenha, &erro),
                 qPrintable(erro));
        // "Update or insert" works whether or not the template already holds this city. Document 3
        // refers to it through DOF_MUN, so it goes in first.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3304557, 'RIO DE JANEIRO', 'RJ', 3304557) matching (MUN_COD)"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_RAZ, DOF_MUN, DOF_TPC, "
                           "DOF_CER) values (3, '12345678000195', '65', '1', 77, 'LOJA CONSULTA LTDA', 3304557, '0', 'LOJA CONSULTA')"));
        // Note 30 belongs to document 3 and totals 50, the value consoleComF9 later repeats as its
        // single instalment.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_NRO, NFS_SIT, NFS_SEN, NFS_DTE, NFS_STS, NFS_TGN, "
                           "NFS_FIN, NFS_REG, NFS_TON) values (30, 3, '1', 77, 'A', 'S', '2024-05-10', '1', '1', '1', '1', 50)"));
    }

    // Each case: the note as stored, what the authority answers to the situation query and to
    // the receipt, and what the console leaves in the database and on its occurrence list.
    void liquidacao_data()
    {
        // The data rows stream their values by position, so the order and types of these columns
        // must match each row below and the QFETCH names in liquidacao.
        QTest::addColumn<int>("cfem");
        QTest::addColumn<QString>("statusAntes");
        QTest::addColumn<bool>("autorizadaAntes");   // protocol, XML and the emission form stored
        QTest::addColumn<QString>("situacao");       // cStat of the situation answer; empty: no answer set
        QTest::addColumn<QString>("protocoloSituacao");
        QTest::addColumn<QString>("protocoloRecibo");
        QTest::addColumn<QString>("arquivo");        // "nfce": the authorised recipient file, "den": the denial file
        // Counts situation queries received by the stub. Receipt queries are left out of it.
        QTest::addColumn<int>("consultas");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("chaveMantida");
        QTest::addColumn<QString>("ocorrencia");     // a text the occurrence line shows; empty: no line
        QTest::addColumn<QStringList>("entregas");
        QTest::addColumn<bool>("nuvem");
        QTest::addColumn<bool>("disputada");         // the kept batch carries another digest; the send's files are there

        const QStringList todas{QStringLiteral("imprime"), QStringLiteral("email"), QStringLiteral("whatsapp")};
        // 108 settles nothing, so the console asks again until it reaches five, the number
        // liquidacao passes as PRS_ITEC. The note stays at status 1 with its key, and no
        // occurrence is shown.
        QTest::newRow("sem classificação: cinco consultas, nada gravado")
            << 1 << "1" << false << "108" << "" << "" << "" << 5 << "1" << true << "" << QStringList{} << false << false;
        // One 656 ends the asking at once: the note moves from status 1 to 6 and keeps its key, so
        // it can still be looked up later.
        QTest::newRow("656: lote em processamento")
            << 1 << "1" << false << "656" << "" << "" << "" << 1 << "6" << true << "Erro1: 656" << QStringList{} << false << false;
        // With neither a protocol nor a receipt to contradict the 539, the note goes back to
        // typing: status 1, and key, protocol and receipt cleared.
        QTest::newRow("rejeição sem autorização: volta à digitação")
            << 1 << "1" << false << "539" << "" << "" << "" << 1 << "1" << false << "Erro1: 539" << QStringList{} << false << false;
        // The situation answer says 539, but the receipt carries a protocol with 100, and the
        // receipt wins. The note ends at status 3 with protocol 333260000000009.
        QTest::newRow("rejeição com recibo autorizado: gravada e entregue")
            << 1 << "1" << false << "539" << "" << "100" << "nfce" << 1 << "3" << true << "" << todas << true << false;
        // The denial comes with a protocol and a "-den.xml" file, so both are stored: the number
        // in NFS_PTC and the file's text in NFE_XMC.
        QTest::newRow("denegada 301") << 1 << "1" << false << "301" << "301" << "" << "den" << 1 << "7" << true << "" << QStringList{} << false << false;
        // TNFe::RetornaErro counts 205 as a rejection for this program, as classificacaoDaRejeicao
        // shows, so denial has to be decided ahead of it. Otherwise the note would return to
        // typing and lose its key.
        QTest::newRow("205 é denegação, não rejeição")
            << 1 << "1" << false << "205" << "" << "" << "" << 1 << "7" << true << "" << QStringList{} << false << false;
        // No receipt exists here, so the protocol stored is the one in the situation answer,
        // 333260000000005.
        QTest::newRow("autorizada pela consulta, sem recibo")
            << 1 << "1" << false << "100" << "100" << "" << "nfce" << 1 << "3" << true << "" << todas << true << false;
        // An approval without the recipient XML is not enough to store the note. The console asks
        // a second time, then reports it as "Erro2: 100" and leaves status 1 and the key as they
        // were.
        QTest::newRow("autorizada sem o arquivo: não gravada")
            << 1 << "1" << false << "100" << "100" << "" << "" << 2 << "1" << true << "Erro2: 100" << QStringList{} << false << false;
        // The note already holds protocol and XML, so no query goes out and the step is delivery
        // alone.
        QTest::newRow("já autorizada: sem consulta, entregue uma vez")
            << 1 << "3" << true << "" << "" << "" << "" << 0 << "3" << true << "" << todas << true << false;
        // Emission form 2 with XML but no protocol yet: the note is delivered just like an
        // authorised one, and the authority is not asked.
        QTest::newRow("contingência off-line: 125, entregue")
            << 2 << "3" << true << "" << "" << "" << "" << 0 << "3" << true << "" << todas << true << false;
        // The authority holds another document under the key than the batch kept: said, and
        // nothing stored nor delivered (a signed batch is never edited to match). Asked by the
        // situation step and by the receipt step.
        QTest::newRow("autorizada com digest disputado: dito, nada gravado")
            << 1 << "1" << false << "100"
            << "100"
            << ""
            << "" << 2 << "1" << true << "Digest da SEFAZ (" << QStringList{} << false << true;
        // Without the digest conflict this row would be stored like the other 539 with an approved
        // receipt. With it, the note must not fall back to plain rejection handling either: status
        // 1 and the key both stay.
        QTest::newRow("rejeição, recibo autorizado com digest disputado: dito, a nota fica")
            << 1 << "1" << false << "539"
            << ""
            << "100"
            << "" << 1 << "1" << true << "Digest da SEFAZ (" << QStringList{} << false << true;
    }
    // Runs one data row: writes the note, prepares the stub's answers and the files a real send
    // would leave, calls ConsultaSituacaoNFCe once, then checks requests, database, occurrences,
    // deliveries and the cloud copy.
    void liquidacao()
    {
        QFETCH(int, cfem);
        QFETCH(QString, statusAntes);
        QFETCH(bool, autorizadaAntes);
        QFETCH(QString, situacao);
        QFETCH(QString, protocoloSituacao);
        QFETCH(QString, protocoloRecibo);
        QFETCH(QString, arquivo);
        QFETCH(int, consultas);
        QFETCH(QString, status);
        QFETCH(bool, chaveMantida);
        QFETCH(QString, ocorrencia);
        QFETCH(QStringList, entregas);
        QFETCH(bool, nuvem);
        QFETCH(bool, disputada);

        // Production for the cloud copy; the component itself stays in homologation.
        propriedades(cfem, 1, 5);
        // A recipient XML left by the previous row would turn "autorizada sem o arquivo" into a
        // stored note, and an old zip would satisfy the cloud check, so both places are emptied
        // first.
        QDir(pasta()).removeRecursively();
        QDir().mkpath(pasta() + QStringLiteral("xmldest"));
        QFile::remove(blob(kConsultaChave + QStringLiteral("-nfce.zip")));
        // Three protocol numbers tell the sources apart: ending in 1 it was stored beforehand, in
        // 5 it came from the situation answer, in 9 from the receipt.
        const QString xmlGuardado = QStringLiteral("<nfeProc><NFe>guardada</NFe>%1</nfeProc>").arg(consultaProtocolo(QStringLiteral("100"), QStringLiteral("333260000000001")));
        // NFS_TGN follows cfem just for notes already authorised. The off-line row thus gets form
        // 2, a date and a null protocol, while a note not yet authorised gets form 1 with protocol
        // and date null. The receipt number is present only when the row has a receipt answer.
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = ?, NFS_TGN = ?, NFS_CHA = ?, NFS_RCB = ?, NFS_PTC = ?, NFS_DHD = ? where NFS_COD = 30"),
            {statusAntes, QString::number(autorizadaAntes ? cfem : 1), kConsultaChave,
             protocoloRecibo.isEmpty() ? QVariant() : QVariant(kConsultaRecibo),
             autorizadaAntes && cfem == 1 ? QVariant(QStringLiteral("333260000000001")) : QVariant(),
             autorizadaAntes ? QVariant(QDateTime(QDate(2026, 12, 14), QTime(10, 0))) : QVariant()});
        // NFE_XMC is reset to null so a denial from an earlier row cannot pass for this one's. The
        // batch has the authority's digest, or the other one when the row is disputed.
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_XMC, NFE_ARX, NFE_XRN) values (30, ?, null, ?, ?) matching (NFE_NFS)"),
            {autorizadaAntes ? QVariant(xmlGuardado) : QVariant(), QStringLiteral("20261214-lote-env-sinc-lot.xml"),
             QStringLiteral("<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote><indSinc>1</indSinc>"
                            "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide/></infNFe>"
                            "<Signature><SignedInfo><Reference><DigestValue>%2</DigestValue></Reference>"
                            "</SignedInfo></Signature></NFe>"
                            "</enviNFe>").arg(kConsultaChave, disputada ? kDigestDisputado : kDigestSefaz)});

        // Started before configura, which has it write the list of server addresses.
        SefazStub sefaz;
        QVERIFY(sefaz.start());
        // Rows without a situation answer are those expecting no query at all, so nothing is
        // registered for them.
        if (!situacao.isEmpty()) {
            QString sit = SefazStub::retConsSitNFe(kConsultaChave, situacao);
            // The protocol is slipped in just before the closing tag. With an empty
            // protocoloSituacao the answer keeps its own cStat and carries no protocol, as in the
            // 539 rows.
            sit.replace(QStringLiteral("</retConsSitNFe>"), consultaProtocolo(protocoloSituacao, QStringLiteral("333260000000005"))
                                                              + QStringLiteral("</retConsSitNFe>"));
            sefaz.resposta(kConsultaAcaoSituacao, sit);
        }
        QString recibo = SefazStub::retConsReciNFe(kConsultaRecibo);
        recibo.replace(QStringLiteral("</retConsReciNFe>"),
                       consultaProtocolo(protocoloRecibo, QStringLiteral("333260000000009")) + QStringLiteral("</retConsReciNFe>"));
        sefaz.resposta(kConsultaAcaoRecibo, recibo);

        nfce::TzovNFCe componente;
        EmissaoEntregaGravada emissao;
        // The services hold plain pointers to these locals and to the test's members. The console
        // is declared after them, so it is destroyed before anything it points to.
        NfceConsoleServicos s;
        s.pastasXml = PastasXmlCloud::doSistema(*TSistema::GetInstance());
        s.sistema = TSistema::GetInstance();
        s.componente = &componente;
        s.nota.dataSets = &m_ds;
        s.nota.nfe = &m_nfe;
        s.certificado = &m_certificado;
        s.emissao = &emissao;
        s.email = &m_email;
        s.acesso = m_acesso.get();
        s.consulta = m_consulta.get();
        MessageRecorder mensagens;
        TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("1"), QStringLiteral("30"), false);
        // Loads the note from the database, so the rows must already be written. The disputed
        // branch below reads NFE_XRN back from this list.
        c.AbreLista();
        configura(componente, sefaz);
        // Drops whatever was recorded while the console opened. The error check further down then
        // covers the query alone.
        mensagens.clear();
        // The protocol in this file ends in 9 in every row. In the row without a receipt NFS_PTC
        // must still end in 5, which shows the number is taken from the answer and not from the
        // file.
        const QString autorizado = QStringLiteral("<nfeProc><NFe>recebida</NFe>%1</nfeProc>")
                                       .arg(consultaProtocolo(QStringLiteral("100"), QStringLiteral("333260000000009")));
        if (arquivo == QLatin1String("nfce"))
            QVERIFY(consultaEscreve(pasta() + QStringLiteral("xmldest/") + kConsultaChave + QStringLiteral("-nfce.xml"), autorizado.toUtf8()));
        if (arquivo == QLatin1String("den"))
            QVERIFY(consultaEscreve(pasta() + QStringLiteral("xmldest/") + kConsultaChave + QStringLiteral("-den.xml"), "<nfeProc>denegada</nfeProc>"));

        if (disputada) {
            // What the send left: the key's marker and the batch log the component reads.
            const QString dest = pasta() + QStringLiteral("xmldest/");
            // A marker is a file named after the key, without extension, whose text names the
            // batch log. RecriaArquivosLote writes the same form.
            QVERIFY(consultaEscreve(dest + kConsultaChave, "env-lot=20261214-lote-env-sinc-lot.xml"));
            // The receipt gets its own marker, as the dispute in that row is found while settling
            // by receipt.
            if (!protocoloRecibo.isEmpty())
                QVERIFY(consultaEscreve(dest + kConsultaRecibo, "env-lot=20261214-lote-env-sinc-lot.xml"));
            QVERIFY(consultaEscreve(dest + QStringLiteral("20261214-lote-env-sinc-lot.xml"),
                                    c.CDSNota().FieldByName(QStringLiteral("NFE_XRN"))->AsString().toUtf8()));
        }

        // Times the call alone, without the setup.
        QElapsedTimer tempo;
        tempo.start();
        c.ConsultaSituacaoNFCe(kConsultaChave);
        const qint64 ms = tempo.elapsed();

        int pedidos = 0;
        // The stub also records receipt queries, so requests are filtered by action. Each match
        // adds one.
        for (const StubServer::Request &r : sefaz.requests())
            pedidos += SefazStub::acao(r) == kConsultaAcaoSituacao;
        QCOMPARE(pedidos, consultas);
        // Five queries have four gaps between them. At least 3900 ms shows that the console pauses
        // for about a second at each gap instead of asking in a burst.
        if (consultas == 5)
            QVERIFY2(ms >= 3900, qPrintable(QString::number(ms)));
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 30")).toString(), status);
        QCOMPARE(valor(QStringLiteral("select NFS_CHA from NOTAFISCAL where NFS_COD = 30")).isNull(), !chaveMantida);
        if (!chaveMantida) {
            QVERIFY(valor(QStringLiteral("select NFS_PTC from NOTAFISCAL where NFS_COD = 30")).isNull());
            QVERIFY(valor(QStringLiteral("select NFS_RCB from NOTAFISCAL where NFS_COD = 30")).isNull());
        }
        const QString linhas = c.Ocorrencias().join(QLatin1Char('\n'));
        // An empty expectation means no occurrence at all. Otherwise there must be exactly one
        // line and it must contain the text, so a repeated report fails too.
        if (ocorrencia.isEmpty())
            QVERIFY2(c.Ocorrencias().isEmpty(), qPrintable(linhas));
        else
            QVERIFY2(c.Ocorrencias().size() == 1 && linhas.contains(ocorrencia), qPrintable(linhas));
        QCOMPARE(emissao.entregas, entregas);
        // Rejections and disputes belong on the occurrence list, so no error message may have been
        // raised in any row.
        QVERIFY2(mensagens.texts(MessageKind::Error).isEmpty(), qPrintable(mensagens.texts(MessageKind::Error).join('|')));

        const QString xml = valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = 30")).toString();
        // Covers notes authorised during this call. Those stored as authorised beforehand keep
        // their old protocol and XML and are checked through deliveries and the cloud copy.
        if (status == QLatin1String("3") && !autorizadaAntes) {
            // The receipt's protocol, or without a receipt the situation answer's.
            const QString nProt = protocoloRecibo.isEmpty() ? QStringLiteral("333260000000005") : QStringLiteral("333260000000009");
            QVERIFY2(xml.contains(QLatin1String("<protNFe")) && xml.contains(kConsultaChave), qPrintable(xml));
            QCOMPARE(valor(QStringLiteral("select NFS_PTC from NOTAFISCAL where NFS_COD = 30")).toString(), nProt);
            QCOMPARE(valor(QStringLiteral("select NFS_TGN from NOTAFISCAL where NFS_COD = 30")).toString(), QStringLiteral("1"));
            QCOMPARE(c.TagNota(), 99);
        }
        if (status == QLatin1String("7")) {
            // A null column reads as an empty string, so the 205 row, which has neither file nor
            // protocol, passes both comparisons with QString().
            QCOMPARE(valor(QStringLiteral("select NFE_XMC from NOTAFISCALNFE where NFE_NFS = 30")).toString(),
                     arquivo == QLatin1String("den") ? QStringLiteral("<nfeProc>denegada</nfeProc>") : QString());
            QCOMPARE(valor(QStringLiteral("select NFS_PTC from NOTAFISCAL where NFS_COD = 30")).toString(),
                     protocoloSituacao.isEmpty() ? QString() : QStringLiteral("333260000000005"));
        }
        if (disputada) {
            // The kept batch is as it was signed, in the table and on the row.
            const QString xrn = valor(QStringLiteral("select NFE_XRN from NOTAFISCALNFE where NFE_NFS = 30")).toString();
            // Checks both ways: the original digest is still there and the authority's has not
            // been written in.
            QVERIFY2(xrn.contains(QStringLiteral("<DigestValue>") + kDigestDisputado) && !xrn.contains(kDigestSefaz),
                     qPrintable(xrn));
            QCOMPARE(c.CDSNota().FieldByName(QStringLiteral("NFE_XRN"))->AsString(), xrn);
            QVERIFY2(xml.isEmpty(), qPrintable(xml));
        }
        // The cloud copy: the recipient XML zipped as key + "-nfce.zip" in the issuer's container.
        const QString zip = blob(kConsultaChave + QStringLiteral("-nfce.zip"));
        // Compared in both directions: a copy made for a note that was not authorised fails as
        // well.
        QCOMPARE(QFileInfo::exists(zip), nuvem);
        if (nuvem) {
            const QString copia = m_dir->filePath(QStringLiteral("copia/"));
            QDir().mkpath(copia);
            // QFile::copy refuses to overwrite, and this folder outlives the data row, so the
            // previous zip has to go first.
            QFile::remove(copia + QStringLiteral("n.zip"));
            QVERIFY(QFile::copy(zip, copia + QStringLiteral("n.zip")));
            // The zip is unpacked from the copy, which keeps the extracted XML out of the
            // emulator's container.
            const Result<QString> entrada = DescompactaArquivo(copia + QStringLiteral("n.zip"), false);
            QVERIFY2(entrada, qPrintable(entrada.message()));
            QCOMPARE(entrada.value(), kConsultaChave + QStringLiteral("-nfce.xml"));
            QFile f(copia + kConsultaChave + QStringLiteral("-nfce.xml"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The cloud copy must equal NFE_XML in the database. For notes authorised beforehand
            // no recipient file exists in this run, so the text has to be the stored "guardada"
            // version.
            QCOMPARE(QString::fromUtf8(f.readAll()), xml);
        }
    }

    // The batch files come back from the stored batch, so the component can rebuild the
    // recipient XML of a note whose answer was lost.
    void recriaArquivosDoLote()
    {
        propriedades(1, 2, 1);
        // Starts from an empty xmldest, so the files found afterwards can only have come from
        // RecriaArquivosLote.
        QDir(pasta()).removeRecursively();
        QDir().mkpath(pasta() + QStringLiteral("xmldest"));
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '1', NFS_TGN = '1', NFS_CHA = ?, NFS_RCB = ?, NFS_PTC = null where NFS_COD = 30"),
            {kConsultaChave, kConsultaRecibo});
        // The stored name has a folder in front of it. Just the last part may be used:
        // "../fora/20261214-lote-env-sinc-lot.xml" has to become "20261214-lote-env-sinc-lot.xml"
        // inside xmldest.
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_ARX, NFE_XRN) values (30, null, ?, ?) matching (NFE_NFS)"),
            {QStringLiteral("../fora/20261214-lote-env-sinc-lot.xml"), QStringLiteral("<enviNFe>lote guardado</enviNFe>")});
        SefazStub sefaz;
        QVERIFY(sefaz.start());
        nfce::TzovNFCe componente;
        EmissaoEntregaGravada emissao;
        NfceConsoleServicos s;
        s.pastasXml = PastasXmlCloud::doSistema(*TSistema::GetInstance());
        s.sistema = TSistema::GetInstance();
        s.componente = &componente;
        s.nota.nfe = &m_nfe;
        s.certificado = &m_certificado;
        s.emissao = &emissao;
        MessageRecorder mensagens;
        TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("1"), QStringLiteral("30"), false);
        c.AbreLista();
        configura(componente, sefaz);
        // Called after configura, since the files go to the folder set there.
        c.RecriaArquivosLote();
        const QString dest = pasta() + QStringLiteral("xmldest/");
        // Key and receipt each get a marker naming the same batch, so the batch can be found from
        // either number.
        for (const QString &nome : {kConsultaChave, kConsultaRecibo}) {
            QFile f(dest + nome);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(nome));
            QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("env-lot=20261214-lote-env-sinc-lot.xml"));
        }
        // A name read from the database never leaves the component's folder.
        QFile lote(dest + QStringLiteral("20261214-lote-env-sinc-lot.xml"));
        QVERIFY(lote.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(lote.readAll()), QStringLiteral("<enviNFe>lote guardado</enviNFe>"));
        // From xmldest, "../fora" would lead to this folder, so its absence shows the prefix was
        // dropped and not followed.
        QVERIFY(!QFileInfo::exists(pasta() + QStringLiteral("fora")));
    }

    // The cashier's F9 on notes sent before, offscreen at 1366x768: a rejection keeps the console
    // open on "Ocorrências" with the note back in typing; an authorisation stores, delivers and
    // closes it.
    void consoleComF9_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<QString>("situacaoNaGrade");
        QTest::newRow("rejeitada: fica em Ocorrências") << "539" << false << "Digitação";
        QTest::newRow("autorizada: grava, entrega e fecha") << "100" << true << "Autorizada";
    }
    void consoleComF9()
    {
        QFETCH(QString, situacao);
        QFETCH(bool, fecha);
        QFETCH(QString, situacaoNaGrade);
        // The rejected run also shows the current row highlighted (PRS_GSCL "S").
        propriedades(1, 2, 2, fecha ? QStringLiteral("N") : QStringLiteral("S"));
        QDir(pasta()).removeRecursively();
        QDir().mkpath(pasta() + QStringLiteral("xmldest"));
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '1', NFS_TGN = '1', NFS_CHA = ?, NFS_RCB = null, NFS_PTC = ?, NFS_DHD = null "
                           "where NFS_COD = 30"),
            {kConsultaChave, QStringLiteral("333260000000005")});
        // Clears the XML and the batch left by earlier tests, so whatever the console stores comes
        // from this run.
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_XMC, NFE_ARX, NFE_XRN) values (30, null, null, null, null) "
                           "matching (NFE_NFS)"));
        SefazStub sefaz;
        QVERIFY(sefaz.start());
        // Both rows receive a protocol with the same cStat as the answer itself. For 539 that
        // means a protocol is present and still does not count as an authorisation.
        QString sit = SefazStub::retConsSitNFe(kConsultaChave, situacao);
        sit.replace(QStringLiteral("</retConsSitNFe>"),
                    consultaProtocolo(situacao, QStringLiteral("333260000000005")) + QStringLiteral("</retConsSitNFe>"));
        sefaz.resposta(kConsultaAcaoSituacao, sit);
        // Leaves exactly one instalment of 50, the note's total, so a settled note produces one
        // payment entry.
        sql(QStringLiteral("delete from NOTAFISCALPARCELAS where NFP_NFS = 30"));
        sql(QStringLiteral("insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_FPA, NFP_VLR) values (30, 1, '2024-05-10', 1, 50)"));
        // Taken before the run because the register may already hold rows. The final check looks
        // at the difference.
        const int registrosAntes = valor(QStringLiteral("select count(*) from RELATORIOA02")).toInt();
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        // The recipient XML is provided for the approved run alone. Without it the note would not
        // be stored, as the liquidacao row lacking the file shows.
        if (situacao == QLatin1String("100"))
            QVERIFY(consultaEscreve(pasta() + QStringLiteral("xmldest/") + kConsultaChave + QStringLiteral("-nfce.xml"),
                                    QStringLiteral("<nfeProc><NFe>tela</NFe>%1</nfeProc>")
                                        .arg(consultaProtocolo(QStringLiteral("100"), QStringLiteral("333260000000005")))
                                        .toUtf8()));

        nfce::TzovNFCe componente;
        EmissaoEntregaGravada emissao;
        NfceConsoleServicos s;
        s.pastasXml = PastasXmlCloud::doSistema(*TSistema::GetInstance());
        s.sistema = TSistema::GetInstance();
        s.componente = &componente;
        s.nota.dataSets = &m_ds;
        s.nota.nfe = &m_nfe;
        s.certificado = &m_certificado;
        s.emissao = &emissao;
        s.email = &m_email;
        s.acesso = m_acesso.get();
        s.consulta = m_consulta.get();
        s.ecf = &ecf;
        MessageRecorder mensagens;
        TFrmMovNotaFiscalNFCe tela(nullptr, *m_db, m_prop, s, QStringLiteral("1"), QStringLiteral("30"), false);
        tela.resize(1366, 768);
        tela.show();
        // The window has to be on screen before the key press and the pixel check further down.
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        configura(componente, sefaz);
        mensagens.clear();
        QCOMPARE(tela.DBGNFe->model()->index(0, 1).data().toString(), QStringLiteral("Digitação"));
        // Highlighting follows PRS_GSCL, which is "S" for the rejected run and "N" for the
        // approved one.
        QCOMPARE(tela.DBGNFe->DestacaLinhaAtual(), !fecha);
        // keyClick delivers the event directly and returns when the handler has finished, so the
        // checks below see the completed query without waiting.
        QTest::keyClick(&tela, Qt::Key_F9);
        QVERIFY2(mensagens.texts(MessageKind::Error).isEmpty(), qPrintable(mensagens.texts(MessageKind::Error).join('|')));
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 30")).toString(),
                 fecha ? QStringLiteral("3") : QStringLiteral("1"));
        // Approval closes the window. Rejection has to leave it open so the cashier can read the
        // reason.
        QCOMPARE(tela.isVisible(), !fecha);
        const QStringList esperadas = fecha ? QStringList{QStringLiteral("imprime"), QStringLiteral("email"), QStringLiteral("whatsapp")}
                                            : QStringList{};
        QCOMPARE(emissao.entregas, esperadas);
        if (!fecha) {
            QCOMPARE(tela.PagNota->currentWidget(), tela.TabOcorrencia);
            QVERIFY2(tela.REOcorrencia->toPlainText().contains(QStringLiteral("Erro1: 539")), qPrintable(tela.REOcorrencia->toPlainText()));
            tela.grab().save(m_dir->filePath(QStringLiteral("console-ocorrencias.png")));
            // Goes back to the note's tab, because the grid must be showing for its cell position
            // and colours to be read.
            tela.PagNota->setCurrentWidget(tela.TabNota);
            QCOMPARE(tela.DBGNFe->model()->index(0, 1).data().toString(), situacaoNaGrade);
            QCOMPARE(tela.DBGNFe->model()->index(0, 6).data().toString(), QString());   // the key is gone
            const QImage grade = tela.DBGNFe->viewport()->grab().toImage();
            const QRect celula = tela.DBGNFe->visualRect(tela.DBGNFe->model()->index(0, 3));
            // Reads one pixel just inside the cell's corner, away from the text. Either of the two
            // blues counts as highlighted.
            const QColor fundo = grade.pixelColor(celula.topLeft() + QPoint(1, 1));
            QVERIFY2(fundo == QColor(0xd7, 0xe4, 0xf2) || fundo == QColor(0xb9, 0xd1, 0xea), qPrintable(fundo.name()));
            // Optional: saves a picture of the window when the variable names a file.
            if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
                tela.grab().save(qEnvironmentVariable("PDV_TELA_PNG"));
            QTest::keyClick(&tela, Qt::Key_Escape);
            QVERIFY(!tela.isVisible());
        } else {
            QCOMPARE(valor(QStringLiteral("select NFS_PTC from NOTAFISCAL where NFS_COD = 30")).toString(), QStringLiteral("333260000000005"));
        }
        // The settled authorisation writes the note's payment to the daily payment register.
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOA02")).toInt() - registrosAntes, fecha ? 1 : 0);
    }

    // Contingency transmission: after a run the list shows exactly the notes it walked, with the
    // user's marks, even when one of them no longer passes the list's filter.
    void filtraSelecaoDaTransmissao()
    {
        propriedades(1, 2, 1);
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '3', NFS_TGN = '2', NFS_CHA = ?, NFS_RCB = null, NFS_PTC = null where NFS_COD = 30"),
            {kConsultaChave});
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML) values (30, '<NFe/>') matching (NFE_NFS)"));
        // Note 31 exists for this test alone. With emission form 2 like note 30 it enters the
        // contingency list, but at status 1.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_NRO, NFS_SIT, NFS_SEN, NFS_DTE, NFS_STS, NFS_TGN, "
                           "NFS_FIN, NFS_REG, NFS_TON) values (31, 3, '1', 78, 'A', 'S', '2024-05-10', '1', '2', '1', '1', 20)"));
        // A failing check returns early from the test, so the deletion hangs on scope exit. It is
        // declared before the console and therefore runs after the console is gone.
        auto remove = qScopeGuard([this] { sql(QStringLiteral("delete from NOTAFISCAL where NFS_COD = 31")); });
        NfceEmissaoPendente pendente;
        RecordingNfeComponent componente;
        // The certificate is both listed as available and chosen by name.
        componente.certificados = {QStringLiteral("LOJA CONSULTA")};
        componente.SetNomeCertificado(QStringLiteral("LOJA CONSULTA"));
        NfceConsoleServicos s;
        s.pastasXml = PastasXmlCloud::doSistema(*TSistema::GetInstance());
        s.sistema = TSistema::GetInstance();
        s.componente = &componente;
        s.certificado = &m_certificado;
        s.nota.nfe = &m_nfe;
        s.emissao = &pendente;
        MessageRecorder mensagens;
        TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("0"), QString(), true);
        c.AbreLista();
        QCOMPARE(c.CDSNota().RecordCount(), 2);
        // Note 31 unmarked; note 30 already authorised, so the run only confirms it.
        c.CDSNota().Locate(QStringLiteral("NFS_COD"), 31);
        // Toggles the current record, hence the Locate before it. Note 31 goes from marked to "N"
        // while note 30 keeps its "S".
        c.AlternaSelecao();
        // The program without signing refuses at the first note; the run's list is kept.
        QVERIFY_THROWS_EXCEPTION(ServicoAusente, c.Executa(false));
        // Changed behind the console's back, this status takes note 31 out of what the list's own
        // filter accepts.
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '7' where NFS_COD = 31"));
        c.FiltraSelecao();
        // Pending changes are dropped and the rows read again, so notes and marks must come from
        // the filter FiltraSelecao set and not from edits still held in memory.
        c.CDSNota().CancelUpdates();
        c.CDSNota().Refresh();
        QStringList linhas;
        for (c.CDSNota().First(); !c.CDSNota().Eof(); c.CDSNota().Next())
            linhas << c.CDSNota().FieldByName(QStringLiteral("NFS_COD"))->AsString() + QLatin1Char('=')
                          + c.CDSNota().FieldByName(QStringLiteral("SELECAO"))->AsString();
        // Both notes are listed, with 30 still marked and 31 still unmarked despite its new status
        // 7.
        QCOMPARE(linhas, (QStringList{QStringLiteral("30=S"), QStringLiteral("31=N")}));
    }

    void classificacaoDaRejeicao_data()
    {
        QTest::addColumn<int>("cStat");
        QTest::addColumn<QString>("sistema");
        QTest::addColumn<bool>("rejeicao");
        const QString nosso = TNFe::SistemaPdv;
        // Several codes sit next to a counterpart in the other list: 409 is a rejection and 408 is
        // not, 630 is and 631 is not. These pairs pin the edges of the ranges.
        for (int c : {106, 204, 205, 539, 656, 999, 408 + 1, 502, 630})
            QTest::newRow(qPrintable(QStringLiteral("nosso %1").arg(c))) << c << nosso << true;
        // Approvals (100, 150), denials (110, 301), a paused service (108) and zero must not count
        // as rejections, or the note would go back to typing.
        for (int c : {100, 150, 110, 301, 108, 408, 631, 0})
            QTest::newRow(qPrintable(QStringLiteral("nosso não %1").arg(c))) << c << nosso << false;
        // The same code can be read differently under another system's name: 205 and 106 are
        // rejections for this program but not for "OUTRO", while 321 is one there.
        QTest::newRow("irmão 205") << 205 << "OUTRO" << false;
        QTest::newRow("irmão 321") << 321 << "OUTRO" << true;
        QTest::newRow("irmão 106") << 106 << "OUTRO" << false;
        // The name is compared with case: in lower letters 106 gives false, as it does for
        // "OUTRO".
        QTest::newRow("identificador em minúsculas é outro") << 106 << nosso.toLower() << false;
    }
    void classificacaoDaRejeicao()
    {
        QFETCH(int, cStat);
        QFETCH(QString, sistema);
        QFETCH(bool, rejeicao);
        // A static call that needs neither database nor console, so this table can be extended
        // without touching the setup.
        QCOMPARE(TNFe::RetornaErro(cStat, sistema), rejeicao);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its generated .moc has to be included after the
// class. Without it the meta-object code is missing and the test does not link.
PDV_TEST_MAIN(TstMovNotaFiscalNFCeConsulta)
#include "tst_movnotafiscalnfce_consulta.moc"
