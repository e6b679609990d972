// The NF-e filling of a stored note in a copy of the template database: identification, parties,
// items and their tax groups, references, payments and billing, the additional information, the
// stored random code and the failures, and the filled note signed and checked by the schema.
#include <fiscal/consoles/movnotafiscalnfe_rules.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/notas/nfe_geranota.h>
#include <fiscal/tributos/ibpt.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <kit/nfe/zovnfedatasets.h>
#include <platform/certificados/certificatestore.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/fiscalxml/zovvira.h>
#include <platform/relogio.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QLocale>
#include <QtTest/QSignalSpy>
#include <QtCore/QTimeZone>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {
// The key of the one note that every build fills. The SQL texts in this class repeat it as a
// literal 20, so the two have to change together.
constexpr int kNotaNFe = 20;
}

// All tests share one database copy, made once in initTestCase(). init() puts the fixture rows
// back before each test function and each data row. A test then changes columns through ajusta()
// or sql(), builds with gera(), and reads the outcome from the returned XML, from m_ds through
// campo(), or from m_chave. errosDeEsquema() then signs the note and runs the schema over it.
// Since a build reads the stored rows, every adjustment has to come before gera().
class TstMovNotaFiscalNFeRules : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, and members are destroyed in reverse order, so the database is closed
    // before the temporary folder that holds its file is removed.
    std::unique_ptr<FbDatabase> m_db;
    // The one-row settings table handed to each rules object. propriedades() rebuilds it, so a
    // test that needs other settings calls that before it builds.
    TClientDataSet m_prop;
    // One instance serves all the builds, so campo() shows what the latest build left here, not
    // what a particular XML string held.
    std::unique_ptr<TzovNFeDataSets> m_ds = std::make_unique<TzovNFeDataSets>();
    TNFe m_nfe;
    // Stays null until initTestCase() has written the tax table it reads.
    std::unique_ptr<TLibIBPT> m_ibpt;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    QVariant valor(const QString &texto) { return TestSupport::valorSql(*m_db, texto); }
    // The defaults describe a normal note in production. The second argument as 2 gives the
    // homologation texts, the first as 2 gives emission type 4 in the XML. The field list is
    // cleared first because init() calls this before every test and the same three fields are
    // added each time.
    void propriedades(int afen = 1, int aamb = 1, const QString &arnf = QStringLiteral("N"))
    {
        m_prop.Close();
        m_prop.ClearFields();
        m_prop.AddField(QStringLiteral("PRS_AFEN"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_AAMB"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_ARNF"), ftString, 1);
        m_prop.CreateDataSet();
        m_prop.AppendRecord({afen, aamb, arnf});
    }
    // "TABLE.COLUMN=value" on the fixture's rows; "<null>" for null.
    void ajusta(const QStringList &ajustes)
    {
        // Picks the fixture row of each table that ajusta() may change. A table left out of this
        // map would end the statement with an empty where clause, which is not valid SQL. The
        // CLIENTE condition matches by type, so it reaches every client of type J, and CFOP
        // adjustments go to 5102 alone.
        static const QHash<QString, QString> chaves = {
            {QStringLiteral("NOTAFISCAL"), QStringLiteral("NFS_COD = 20")},
            {QStringLiteral("DOCUMENTOFISCAL"), QStringLiteral("DOF_COD = 3")},
            {QStringLiteral("CLIENTE"), QStringLiteral("CLI_TIP = 'J'")},
            {QStringLiteral("NOTAFISCALITENS"), QStringLiteral("NFI_COD = 200")},
            {QStringLiteral("PRODUTO"), QStringLiteral("PRO_COD = 11")},
            {QStringLiteral("CFOP"), QStringLiteral("CFO_COD = '5102'")},
        };
        for (const QString &a : ajustes) {
            // The first dot and the first equals sign are the separators, so a value may contain
            // more of either. In "NOTAFISCAL.NFS_TCN=11.222.333/0001-81" the dot is at 10 and the
            // equals sign at 18, which gives the seven characters NFS_TCN as the column and leaves
            // the dots of the number alone.
            const qsizetype ponto = a.indexOf(QLatin1Char('.'));
            const qsizetype igual = a.indexOf(QLatin1Char('='));
            const QString tabela = a.left(ponto);
            // The value is taken as written, without trimming. informacoesAdicionais() relies on
            // this for an observation that ends in a space.
            const QString v = a.mid(igual + 1);
            // Table and column names cannot be bound as parameters, so they go into the text,
            // while the value is bound. Decimals are therefore written with a dot, as in
            // "NFI_IDP=33.33", and only the exact text "<null>" turns into a null.
            sql(QStringLiteral("update %1 set %2 = ? where %3")
                    .arg(tabela, a.mid(ponto + 1, igual - ponto - 1), chaves.value(tabela)),
                {v == QLatin1String("<null>") ? QVariant() : QVariant(v)});
        }
    }
    // The fixture keeps ownership of everything lent here by pointer and outlives the rules
    // objects that use it. Without the tax table the ibpt pointer is null, which is how
    // falhaGuardaCodigo() makes a build fail midway.
    NfeNotaServicos servicos(bool comIbpt = true)
    {
        NfeNotaServicos s;
        s.dataSets = m_ds.get();
        s.nfe = &m_nfe;
        s.ibpt = comIbpt ? m_ibpt.get() : nullptr;
        s.versaoPrograma = QStringLiteral("25.013.55");
        s.md5Txt = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
        // The folder keeps its trailing slash, so a file name can be appended directly.
        // contingenciaEpec() looks for its copy under the same path.
        s.pastaXmlDestinatario = m_dir->filePath(QStringLiteral("destinatario/"));
        return s;
    }
    // Looks a field up by its tag name and layout position, as in "dhEmi_B09". It is meaningful
    // only after a build has filled m_ds.
    QString campo(const char *nome) const { return m_ds->Campo(QLatin1String(nome)).AsString(); }
    // Builds the fixture note; the XML.
    QString gera(bool comIbpt = true)
    {
        // Each build gets a new rules object, so the only things carried from one build to the
        // next are the database rows and the shared members.
        TMovNotaFiscalNFeRules r(*m_db, m_prop, servicos(comIbpt), kNotaNFe);
        // A false result gives an empty string and leaves m_chave with the key of the build
        // before. An empty string may also follow a true result, when the note was sent already,
        // so tests that must tell the two apart use the rules object themselves.
        if (!r.GeraXmlNFe())
            return QString();
        m_chave = r.Chave();
        return r.XmlNFe();
    }
    // The access key of the last successful gera(), without the "NFe" prefix that the Id attribute
    // has.
    QString m_chave;
    // The schema's complaints about a built note once signed inside NFe; empty when it passes.
    QString errosDeEsquema(const QString &infNFe)
    {
        const QString certificados = m_dir->filePath(QStringLiteral("esquema"));
        QString erro;
        // The certificate is made on the first call and reused afterwards, since the folder lasts
        // for the whole run. Its subject carries the same CNPJ as the issuer row in
        // DOCUMENTOFISCAL. If it cannot be made, the reason is returned as text and fails the
        // caller's comparison with an empty string.
        if (!QFile::exists(certificados + QStringLiteral("/LOJA.pfx"))) {
            QDir().mkpath(certificados);
            if (!TestSupport::makePkcs12(certificados, QStringLiteral("LOJA"), QStringLiteral("LOJA:12345678000195"),
                                         QStringLiteral("s-1"), &erro))
                return erro;
        }
        TzovVirA vira{CertificateStore(certificados)};
        SignerSettings s;
        s.certificateName = QStringLiteral("LOJA");
        s.certificatePassword = "s-1";
        vira.setSignerSettings(s);
        // Skips the four characters of Id=" and takes 47: the three letters NFe and the 44 digits
        // of the key. This is the first Id in the text, the one on infNFe itself, and the
        // signature has to refer to it.
        const QString id = infNFe.mid(infNFe.indexOf(QLatin1String("Id=\"")) + 4, 47);
        // Declared outside the try so that the handler can still read the validator's list of
        // complaints.
        TzovVerUdidu u;
        try {
            // The built XML starts at infNFe, so the NFe element is added here. Its namespace is
            // inherited by infNFe and enters the signed digest, so it has to be there before
            // signing, not added afterwards. The signature is part of what the schema requires,
            // hence the order of signing first and validating second.
            const QString nfe = vira.SignXmlById(QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">")
                                                     + infNFe + QStringLiteral("</NFe>"),
                                                 id);
            u.ValidateSchema(nfe, QStringLiteral("http://www.portalfiscal.inf.br/nfe"),
                             QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("nfe_v4.00.xsd")));
        } catch (const PdvError &e) {
            return e.message() + QLatin1Char('\n') + u.ValidatorErrors().join(QLatin1Char('\n'));
        }
        return {};
    }
    // Cuts the first element of that name out of the XML, tags included, or gives an empty string
    // when either tag is missing. The opening tag is sought without its closing bracket, so an
    // element with attributes is found too, and so is a longer name with the same beginning.
    static QString trecho(const QString &xml, const QString &tag)
    {
        const qsizetype i = xml.indexOf(QLatin1Char('<') + tag);
        const qsizetype f = xml.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), i);
        // The extra 3 covers "</" and ">" of the closing tag. For "<a>1</a>" i is 0, f is 4 and
        // the tag has one character, which makes 8, the whole text.
        return i < 0 || f < 0 ? QString() : xml.mid(i, f - i + tag.size() + 3);
    }

private slots:
    // Runs once, before any test. The lock folder and the two root variables are set before the
    // database and the build services come into use, so that they point into the temporary folder
    // from the start.
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/nfenota-XXXXXX"));
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        QDir().mkpath(m_dir->filePath(QStringLiteral("destinatario")));
        const QString path = m_dir->filePath(QStringLiteral("nfe.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        // These settings are made once because m_ds is kept for the whole run. The dictionary path
        // comes from the build, like the schema folder in errosDeEsquema().
        m_ds->SetDiretorioLogErro(m_dir->filePath(QStringLiteral("erros/")));
        m_ds->SetVersaoEsquema(nfe::pl_009);
        m_ds->SetXMLDicionario(TestSupport::buildPath("PDV_NFE_DICIONARIO"));

        // The template database may already hold these rows, so they are matched by key instead of
        // plainly inserted. Issuer and recipient both start in Sao Paulo. The Santa Catarina row
        // serves the cases with a recipient in another state.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3550308, 'SAO PAULO', 'SP', 3550308) matching (MUN_COD)"));
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(4205407, 'FLORIANOPOLIS', 'SC', 4205407) matching (MUN_COD)"));
        sql(QStringLiteral(
            "update or insert into PAIS (PAI_COD, PAI_IBG, PAI_NOM) values (1, 1058, 'BRASIL') matching (PAI_COD)"));
        // The ampersand in the company name is there to be escaped: written raw it would make the
        // XML malformed, and no note could pass the schema check.
        sql(QStringLiteral(
            "insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_RAZ, DOF_NMF, DOF_END, "
            "DOF_NRO, DOF_BAI, DOF_CEP, DOF_DDD, DOF_FON, DOF_INE, DOF_MUN, DOF_TPC) values (3, '12345678000195', "
            "'55', '1', 41, 'LOJA & FILHOS LTDA', 'LOJA', 'RUA DAS FLORES', '120', 'CENTRO', '01001000', "
            "'11', '33334444', '110042490114', 3550308, '0')"));
        // The doubled quote is SQL's way of storing a single one in the name. The state
        // registration is stored with dots so that the tests can see them removed in the XML.
        sql(QStringLiteral(
            "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_NRO, CLI_BAI, CLI_CEP, CLI_DDD, "
            "CLI_FON, CLI_MUN, CLI_PAS, CLI_EMA, CLI_ICM, CLI_INE) values ('J', '11222333000181', 'CONFECCOES "
            "D''AVILA LTDA', 'RUA B', '45', 'BRAS', '03001000', '11', '988887777', 3550308, 1, "
            "'compras@exemplo.com.br', 'S', '111.222.333.444')"));
        sql(QStringLiteral(
            "update or insert into CFOP (CFO_COD, CFO_NOM, CFO_TIP) values ('5102', 'VENDA DE MERCADORIA', 'S') "
            "matching (CFO_COD)"));
        // The description and the name differ on purpose: the expected natOp is "VENDA ATACADO",
        // so it must come from OPC_NOM and not from OPC_DES.
        sql(QStringLiteral("update or insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_NOM, OPC_GNO) values "
                           "(2, 'VENDA', 'VENDA ATACADO', 'O') matching (OPC_COD)"));
        // Ties the rows above together: document 3 is the issuer, type J with its CNPJ is the
        // recipient, operation 2 gives the nature of the operation and 5102 the CFOP. The
        // remaining columns get their starting values in init().
        sql(QStringLiteral(
            "insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_NRO, NFS_SIT, NFS_SEN, NFS_DTE, NFS_TPC, NFS_INC, "
            "NFS_OPC, NFS_CFO, NFS_STS, NFS_TGN, NFS_FIN, NFS_REG, NFS_ICF, NFS_IPC, NFS_FPC) values (20, 3, '001', "
            "77, 'A', 'S', '2024-03-05', 'J', '11222333000181', 2, '5102', '1', '1', '1', '3', '0', '1', '9')"));
        sql(QStringLiteral(
            "insert into PRODUTO (PRO_COD, PRO_NOM, PRO_CCP, PRO_CFI, PRO_ORI) values (11, 'CAMISA', '1001', "
            "'61051000', '0')"));
        // Only the keys are stored here, as init() fills the other item columns before every test.
        sql(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO) values (200, 20, 11)"));
        // The card contract that cobranca() points its installment to. Its CNPJ is the one
        // expected in the card group of the payment.
        sql(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_COD, CTC_INC) values (6, 6, '01425787000104')"));
        // The issuer state's approximate-tax table.
        const QString ibpt = m_dir->filePath(QStringLiteral("ibpt"));
        QDir().mkpath(ibpt);
        QFile tabela(ibpt + QStringLiteral("/TabelaIBPTaxSP25.1.A.csv"));
        QVERIFY(tabela.open(QIODevice::WriteOnly));
        // The code 61051000 is the one on the product, and the figures use decimal commas. The
        // product's origin is 0, for which informacoesAdicionais() expects the national federal
        // rate of 10,00 and not the imported one of 15,00. The distinct rates show which column
        // was read.
        tabela.write(
            "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;"
            "chave;versao;fonte\n61051000;;0;Camisas de "
            "malha;10,00;15,00;18,00;0,00;01/01/2025;31/12/2026;A1B2C3;25.1.A;"
            "IBPT\n");
        // Closing writes the buffered text to disk, and so comes before the table object that
        // reads the folder.
        tabela.close();
        m_ibpt = std::make_unique<TLibIBPT>(QString(), ibpt);
    }

    // Qt Test calls this before each test function and again before each data row. It restores a
    // plain sale of one item worth 100. A column named neither in the list nor in the updates
    // below keeps whatever an earlier test stored in it.
    void init()
    {
        propriedades();
        // Two of these decide whether and how a build runs. A protocol in NFS_PTC marks the note
        // as sent and yields no XML, and an NFS_CNF of 0 makes the build draw a new random code.
        ajusta({QStringLiteral("NOTAFISCAL.NFS_TGN=1"), QStringLiteral("NOTAFISCAL.NFS_RCB=<null>"),
                QStringLiteral("NOTAFISCAL.NFS_PTC=<null>"), QStringLiteral("NOTAFISCAL.NFS_CNF=0"),
                QStringLiteral("NOTAFISCAL.NFS_FIN=1"), QStringLiteral("NOTAFISCAL.NFS_REG=3"),
                QStringLiteral("NOTAFISCAL.NFS_TON=100"), QStringLiteral("NOTAFISCAL.NFS_TOP=100"),
                QStringLiteral("NOTAFISCAL.NFS_CFO=5102"), QStringLiteral("DOCUMENTOFISCAL.DOF_SFI=0"),
                QStringLiteral("CFOP.CFO_TIP=S"), QStringLiteral("PRODUTO.PRO_EAN=<null>"),
                QStringLiteral("PRODUTO.PRO_ORI=0"), QStringLiteral("CLIENTE.CLI_INE=111.222.333.444")});
        sql(QStringLiteral("update CLIENTE set CLI_MUN = 3550308, CLI_PAS = 1, CLI_ICM = 'S' where CLI_TIP = 'J'"));
        // Clears what would call for the optional groups, such as carrier, volumes, retained
        // freight tax, intermediary, place of shipment and shared ICMS. A row in grupos_data() can
        // then switch on one group at a time.
        sql(QStringLiteral(
            "update NOTAFISCAL set NFS_FPC = '9', NFS_TCN = null, NFS_TNM = null, NFS_TIN = null, "
            "NFS_QTD = 0, NFS_ESP = null, NFS_PSL = 0, NFS_PSB = 0, NFS_VFS = 0, NFS_AFS = 0, "
            "NFS_IPC = '1', NFS_IMK = '0', NFS_MKC = null, NFS_MKN = null, NFS_ICF = '0', NFS_UFE = null, "
            "NFS_LEQ = null, NFS_FCP = 0, NFS_VID = 0, NFS_VIO = 0, NFS_VIP = 0, NFS_TID = 0 "
            "where NFS_COD = 20"));
        sql(QStringLiteral("delete from NOTAFISCALITENS where NFI_NFS = 20 and NFI_COD <> 200"));
        // The total of 100 is deliberately not quantity times unit price, which would be 12.50.
        // The expected vProd of 100.00 therefore shows that the stored total is used. The unit is
        // null so that the fallback "UN" appears in the XML.
        sql(QStringLiteral(
            "update NOTAFISCALITENS set NFI_PRO = 11, NFI_CFO = '5102', NFI_CST = '000', NFI_PN1 = 'CAMISA', "
            "NFI_PN2 = ' AZUL', NFI_UND = null, NFI_QTD = 1, NFI_VLR = 12.5, NFI_TOT = 100, NFI_VLF = 0, NFI_VLS = 0, "
            "NFI_DES = 0, NFI_VLD = 0, NFI_ACR = 0, NFI_MBI = '3', NFI_RED = 0, NFI_BAS = 0, NFI_ICP = 0, NFI_ICV = 0, "
            "NFI_MSC = '4', NFI_MVA = 0, NFI_BST = 0, NFI_SAS = 0, NFI_SVS = 0, NFI_STI = null, NFI_STP = '07', "
            "NFI_STC = '07', NFI_PPAR = 0, NFI_IPP = 0, NFI_IPV = 0 where NFI_COD = 200"));
        sql(QStringLiteral("delete from NOTAFISCALPARCELAS where NFP_NFS = 20"));
        // Tests add references with the fixed codes 1 and 2, so the ones from the previous test
        // have to go first.
        sql(QStringLiteral("delete from NOTAFISCALREF where NFR_NFS = 20"));
        // The single installment falls due on the date of the note, which leaves the billing group
        // out, as cobranca() checks.
        sql(QStringLiteral("insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_NFE, NFP_VLR) values "
                           "(20, 1, '2024-03-05', '01', 100)"));
    }

    // The identification, recipient and item forms, in homologation, under a comma locale.
    void identificacaoEItem()
    {
        propriedades(1, 2);
        // Issued in the afternoon of the day it was typed: the moment of issue in the state's
        // hour, not midnight, whatever zone the machine keeps.
        const RelogioFixo relogio(QDateTime(QDate(2024, 3, 5), QTime(18, 59, 12), QTimeZone::utc()), true);
        // Brazilian Portuguese writes decimals with a comma, so any number formatted through the
        // default locale would show up as "12,5000" in the XML and fail the checks below.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        const QString xml = gera();
        // Put back right after the build and before the first check, because a failed check
        // returns from the function at once and would leave the comma locale to the next tests.
        QLocale::setDefault(QLocale::c());
        QVERIFY(!xml.isEmpty());
        // The fixed text takes the place of the recipient's stored name, which is what the
        // homologation setting asks for.
        QCOMPARE(campo("xNome_E04"), QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
        // The clock stands at 18:59:12 UTC and the state is three hours behind, hence 15:59:12
        // with the offset -03:00. The date alone is what the note stores.
        QCOMPARE(campo("dhEmi_B09"), QStringLiteral("2024-03-05T15:59:12-03:00"));
        QCOMPARE(campo("mod_B06"), QStringLiteral("55"));
        QCOMPARE(campo("natOp_B04"), QStringLiteral("VENDA ATACADO"));
        QVERIFY(xml.contains(QStringLiteral("<uCom>UN</uCom>")));
        QVERIFY(xml.contains(QStringLiteral("<cEAN>SEM GTIN</cEAN>")));
        QVERIFY(xml.contains(QStringLiteral("<qCom>1.0000</qCom>")));
        QVERIFY(xml.contains(QStringLiteral("<vUnCom>12.5000</vUnCom>")));
        QVERIFY(xml.contains(QStringLiteral("<vProd>100.00</vProd>")));
        // The recipient's registration as digits only.
        QVERIFY2(xml.contains(QStringLiteral("<IE>111222333444</IE>")),
                 qPrintable(trecho(xml, QStringLiteral("dest"))));
        QCOMPARE(errosDeEsquema(xml), QString());
    }

    // The random code is stored at once and kept by a rebuild; the key is the Id's digits; a
    // note sent already is not rebuilt.
    void codigoEChave()
    {
        // init() has set the stored code to 0, so any positive value found after this build was
        // written by the build itself.
        const QString primeira = gera();
        const int cnf = valor(QStringLiteral("select NFS_CNF from NOTAFISCAL where NFS_COD = 20")).toInt();
        QVERIFY(cnf > 0);
        const QString id = campo("Id_A03");
        QCOMPARE(m_chave, id.mid(3, 44));
        QCOMPARE(m_chave.size(), 44);
        QVERIFY(primeira.contains(id));
        // The code is part of the access key. Had this build drawn another one, the digits and the
        // Id would differ from the first.
        gera();
        QCOMPARE(campo("Id_A03"), id);

        // With a protocol stored, the call still reports success but leaves the XML empty and
        // sends no status message. The rules object is used directly here because gera() would
        // hide that success.
        ajusta({QStringLiteral("NOTAFISCAL.NFS_PTC=135240000000001")});
        TMovNotaFiscalNFeRules enviada(*m_db, m_prop, servicos(), kNotaNFe);
        QSignalSpy status(&enviada, &TMovNotaFiscalNFeRules::statusChanged);
        QVERIFY(enviada.GeraXmlNFe());
        QVERIFY(enviada.XmlNFe().isEmpty());
        QVERIFY(status.isEmpty());
    }

    // A failing field after the code: the code stays stored, the screen is told why, the mark is 8.
    void falhaGuardaCodigo()
    {
        // The null tax table makes the build throw after the random code has been written. The
        // object is created here, not through gera(), so that the spies can be attached before the
        // call.
        TMovNotaFiscalNFeRules r(*m_db, m_prop, servicos(false), kNotaNFe);
        QSignalSpy erro(&r, &TMovNotaFiscalNFeRules::erro);
        QSignalSpy status(&r, &TMovNotaFiscalNFeRules::statusChanged);
        QVERIFY_THROWS_EXCEPTION(PdvError, r.GeraXmlNFe());
        // The stored value was 0 before the call, so a positive one shows that the failure did not
        // undo the write. A later build can then keep the same key.
        QVERIFY(valor(QStringLiteral("select NFS_CNF from NOTAFISCAL where NFS_COD = 20")).toInt() > 0);
        QCOMPARE(r.TagBotao(), 8);
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("<--- Arquivo XML da Nota Fiscal Apresentou Erros!"));
        // The error reaches the screen by signal exactly once, even though the exception also goes
        // on to the caller.
        QCOMPARE(erro.size(), 1);
        QCOMPARE(erro.at(0).at(0).toString(), QStringLiteral("Erro: \rTabela de itens ainda não foi aberta!"));
    }

    // All rows use the same two stored references, a note key and a fiscal printer coupon. What
    // differs is the purpose of the note, which decides which references and which payment are
    // written.
    void referencias_data()
    {
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("natOp");
        QTest::addColumn<QStringList>("trechos");
        const QString chave = QStringLiteral("35240311222333000181550010000000011000000011");
        // Both references are expected, in stored order. The coupon numbers are padded with zeros:
        // printer 2 becomes 002 and coupon 123 becomes 000123. The payment turns into code 90 with
        // a value of 0.00 despite the stored installment of 100.
        QTest::newRow("devolução: chave e cupom, pagamento 90")
            << "4"
            << "VENDA ATACADO"
            << QStringList{
                   QStringLiteral("<NFref><refNFe>%1</refNFe></NFref><NFref><refECF><mod>2D</mod><nECF>002</nECF>"
                                  "<nCOO>000123</nCOO></refECF></NFref>")
                       .arg(chave),
                   QStringLiteral("<detPag><tPag>90</tPag><vPag>0.00</vPag></detPag>")};
        // The expected text runs on to the end of ide, so it also shows that the coupon is not
        // written after the key. The nature of the operation becomes a fixed text in place of the
        // stored one.
        QTest::newRow("complementar: a primeira chave")
            << "2"
            << "NOTA FISCAL COMPLEMENTAR"
            << QStringList{QStringLiteral("<NFref><refNFe>%1</refNFe></NFref></ide><emit>").arg(chave)};
        QTest::newRow("ajuste: pagamento 90")
            << "3"
            << "VENDA ATACADO" << QStringList{QStringLiteral("<detPag><tPag>90</tPag><vPag>0.00</vPag></detPag>")};
    }
    void referencias()
    {
        QFETCH(QString, fin);
        QFETCH(QString, natOp);
        QFETCH(QStringList, trechos);
        ajusta({QStringLiteral("NOTAFISCAL.NFS_FIN=") + fin});
        sql(QStringLiteral("insert into NOTAFISCALREF (NFR_COD, NFR_NFS, NFR_CHA) values (1, 20, "
                           "'35240311222333000181550010000000011000000011')"));
        sql(QStringLiteral("insert into NOTAFISCALREF (NFR_COD, NFR_NFS, NFR_ECF, NFR_COO) values (2, 20, 2, 123)"));
        const QString xml = gera();
        QCOMPARE(campo("natOp_B04"), natOp);
        for (const QString &t : trechos)
            QVERIFY2(xml.contains(t), qPrintable(xml));
        // Guards against the stored installment being written beside the payment with code 90.
        QCOMPARE(xml.count(QStringLiteral("<detPag>")), 1);
        QCOMPARE(errosDeEsquema(xml), QString());
    }

    // The two sides of the boundary: a due date after the note's date calls for the billing group,
    // a due date equal to it does not.
    void cobranca_data()
    {
        QTest::addColumn<QString>("vencimento");
        QTest::addColumn<bool>("fatura");
        QTest::newRow("vence depois da emissão") << "2024-04-05" << true;
        QTest::newRow("vence na emissão") << "2024-03-05" << false;
    }
    void cobranca()
    {
        QFETCH(QString, vencimento);
        QFETCH(bool, fatura);
        // Turns the installment into a card payment with brand, authorization and contract 6. The
        // card group is expected in both rows, as it does not depend on the due date.
        sql(QStringLiteral("update NOTAFISCALPARCELAS set NFP_DTV = ?, NFP_NFE = '03', NFP_INT = '1', NFP_CTC = 6, "
                           "NFP_BDC = '01', NFP_AUT = 'A1' where NFP_NFS = 20"),
            {vencimento});
        const QString xml = gera();
        QCOMPARE(xml.contains(QStringLiteral("<cobr><fat><nFat>001</nFat><vOrig>100.00</vOrig><vDesc>0.00</vDesc>"
                                             "<vLiq>100.00</vLiq></fat><dup><nDup>001</nDup><dVenc>%1</dVenc>"
                                             "<vDup>100.00</vDup></dup></cobr>")
                                  .arg(vencimento)),
                 fatura);
        // The check above would also pass in the row without billing if a group with other
        // contents were written, so here the mere presence of the tag is compared.
        QCOMPARE(xml.contains(QStringLiteral("<cobr>")), fatura);
        QVERIFY2(xml.contains(QStringLiteral("<tpIntegra>1</tpIntegra><CNPJ>01425787000104</CNPJ><tBand>01</tBand>"
                                             "<cAut>A1</cAut>")),
                 qPrintable(trecho(xml, QStringLiteral("pag"))));
        QCOMPARE(errosDeEsquema(xml), QString());
    }

    // The ICMS groups of the two regimes, the substitution ones included, each accepted by the schema.
    void icms_data()
    {
        // The first digit of the code is the origin and the rest names the group. Under regime 1
        // three digits follow, so 0101 gives ICMSSN101. Under regime 3 two follow, so 010 gives
        // ICMS10.
        QTest::addColumn<QString>("regime");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("esperado");
        // The credit rate is the issuer's DOF_SFI of 2.5, applied to the item value plus freight:
        // 2.5% of 100 + 10 is 2.75. On the value alone it would be 2.50.
        QTest::newRow("Simples 101: o crédito sobre valor e frete")
            << "1"
            << "0101"
            << "ICMSSN101"
            << "<pCredSN>2.50</pCredSN><vCredICMSSN>2.75</vCredICMSSN>";
        QTest::newRow("Simples 201: ST e crédito")
            << "1"
            << "0201"
            << "ICMSSN201"
            << "<vICMSST>18.00</vICMSST><pCredSN>2.50</pCredSN><vCredICMSSN>2.75</vCredICMSSN>";
        QTest::newRow("Simples 202: ST") << "1"
                                         << "0202"
                                         << "ICMSSN202"
                                         << "<pICMSST>18.00</pICMSST><vICMSST>18.00</vICMSST>";
        QTest::newRow("normal 10: próprio e ST") << "3"
                                                 << "010"
                                                 << "ICMS10"
                                                 << "<vICMS>18.00</vICMS><modBCST>4</modBCST>";
        QTest::newRow("normal 30: só ST") << "3"
                                          << "030"
                                          << "ICMS30"
                                          << "<modBCST>4</modBCST>";
        // The item has no reduction, yet the tag is expected with 0.00 and not left out.
        QTest::newRow("normal 70: redução e ST") << "3"
                                                 << "070"
                                                 << "ICMS70"
                                                 << "<pRedBC>0.00</pRedBC>";
        QTest::newRow("normal 60: retido") << "3"
                                           << "060"
                                           << "ICMS60"
                                           << "<vBCSTRet>100.00</vBCSTRet>";
        // The tax of the operation, 24.00, matches the stored tax of 18 plus the deferred 6. The
        // deferred amount is the stored one: 33.33% of 24.00 would round to 8.00, not 6.00.
        QTest::newRow("normal 51: diferimento")
            << "3"
            << "051"
            << "ICMS51"
            << "<vICMSOp>24.00</vICMSOp><pDif>33.3300</pDif><vICMSDif>6.00</vICMSDif>";
    }
    void icms()
    {
        QFETCH(QString, regime);
        QFETCH(QString, cst);
        QFETCH(QString, grupo);
        QFETCH(QString, esperado);
        // The same values go into every row, so only the regime and the code decide which group
        // comes out. The 10 of freight is added to the item as well as to the note, whose total
        // becomes 110.
        ajusta({QStringLiteral("NOTAFISCAL.NFS_REG=") + regime, QStringLiteral("DOCUMENTOFISCAL.DOF_SFI=2.5"),
                QStringLiteral("NOTAFISCALITENS.NFI_CST=") + cst, QStringLiteral("NOTAFISCALITENS.NFI_VLF=10"),
                QStringLiteral("NOTAFISCALITENS.NFI_BAS=100"), QStringLiteral("NOTAFISCALITENS.NFI_ICP=18"),
                QStringLiteral("NOTAFISCALITENS.NFI_ICV=18"), QStringLiteral("NOTAFISCALITENS.NFI_BST=100"),
                QStringLiteral("NOTAFISCALITENS.NFI_SAS=18"), QStringLiteral("NOTAFISCALITENS.NFI_SVS=18"),
                QStringLiteral("NOTAFISCALITENS.NFI_IDP=33.33"), QStringLiteral("NOTAFISCALITENS.NFI_IDV=6"),
                QStringLiteral("NOTAFISCAL.NFS_TON=110"), QStringLiteral("NOTAFISCAL.NFS_VLF=10")});
        // Raises the installment along with the note's total, so that payment and total agree at
        // 110.
        sql(QStringLiteral("update NOTAFISCALPARCELAS set NFP_VLR = 110 where NFP_NFS = 20"));
        const QString xml = gera();
        // The search is limited to the expected group. If another group had been written, the
        // piece would be empty and the check would fail, so the choice of group is tested along
        // with its contents.
        const QString icms = trecho(xml, grupo);
        QVERIFY2(icms.contains(esperado), qPrintable(xml));
        QCOMPARE(errosDeEsquema(xml), QString());
    }

    // The additional information: the program list's digest first, the approximate taxes last.
    void informacoesAdicionais()
    {
        // The double space and the space at the end are part of the test. The two texts are joined
        // with nothing between them, so "OBS  UM " and "FIM" give "OBS  UM FIM".
        ajusta({QStringLiteral("NOTAFISCAL.NFS_OB1=OBS  UM "), QStringLiteral("NOTAFISCAL.NFS_AD2=FIM")});
        const QString xml = gera();
        const QString info = campo("infCpl_Z03");
        QVERIFY2(info.startsWith(QStringLiteral("MD5 TXT: 0123456789ABCDEF0123456789ABCDEF|OBS  UM FIM")),
                 qPrintable(info));
        // 10% federal and 18% state on the item's 100 add up to 28.00.
        QVERIFY(xml.contains(QStringLiteral("<vTotTrib>28.00</vTotTrib>")));
        // The source name is padded to 34 characters, here four letters and 30 spaces, before the
        // key from the table follows. Amounts in this text have a decimal comma, unlike those in
        // the tags.
        QVERIFY2(info.endsWith(QStringLiteral("|Trib aprox R$: 10,00 Federal e 18,00 Estadual|Fonte: ")
                               + QStringLiteral("IBPT").leftJustified(34) + QStringLiteral("A1B2C3")),
                 qPrintable(info));
        QCOMPARE(errosDeEsquema(xml), QString());
    }

    // The groups a plain sale leaves out, each from the stored columns that call for it, and the
    // state texts of the additional information; every note still passes the schema.
    void grupos_data()
    {
        // Each row gives the columns to change on the plain sale, the pieces that must then appear
        // and the pieces that must not.
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QStringList>("trechos");
        QTest::addColumn<QStringList>("ausentes");
        // The retained tax is worked out from the freight service of 50 at 12%, which gives 6.00
        // in the tag and 6,00 in the text. The carrier's CNPJ and registration lose their
        // punctuation, weights get three decimals, and the stored freight code 2 comes out as
        // modFrete 1.
        QTest::newRow("transportador, veículo, volumes e frete com ST")
            << QStringList{QStringLiteral("NOTAFISCAL.NFS_FPC=2"),
                           QStringLiteral("NOTAFISCAL.NFS_TCN=11.222.333/0001-81"),
                           QStringLiteral("NOTAFISCAL.NFS_TNM=TRANSPORTES RAPIDOS"),
                           QStringLiteral("NOTAFISCAL.NFS_TIN=111.222.333.444"),
                           QStringLiteral("NOTAFISCAL.NFS_TEN=RUA C, 9"),
                           QStringLiteral("NOTAFISCAL.NFS_TMN=SAO PAULO"),
                           QStringLiteral("NOTAFISCAL.NFS_TUF=SP"),
                           QStringLiteral("NOTAFISCAL.NFS_QTD=2"),
                           QStringLiteral("NOTAFISCAL.NFS_ESP=CAIXA"),
                           QStringLiteral("NOTAFISCAL.NFS_PSL=1.5"),
                           QStringLiteral("NOTAFISCAL.NFS_PSB=2"),
                           QStringLiteral("NOTAFISCAL.NFS_VFS=50"),
                           QStringLiteral("NOTAFISCAL.NFS_AFS=12")}
            << QStringList{QStringLiteral("<modFrete>1</modFrete><transporta><CNPJ>11222333000181</CNPJ>"
                                          "<xNome>TRANSPORTES RAPIDOS</xNome><IE>111222333444</IE>"),
                           QStringLiteral("<retTransp><vServ>50.00</vServ><vBCRet>50.00</vBCRet><pICMSRet>12.00"
                                          "</pICMSRet><vICMSRet>6.00</vICMSRet><CFOP>5360</CFOP><cMunFG>3550308"
                                          "</cMunFG></retTransp>"),
                           QStringLiteral("<vol><qVol>2</qVol><esp>CAIXA</esp><pesoL>1.500</pesoL><pesoB>2.000</pesoB>"
                                          "</vol>"),
                           QStringLiteral("FRETE SUBSTITUIÇÃO TRIBUTÁRIA|VALOR DO FRETE: 50,00  VALOR DO ICMS DO "
                                          "FRETE: 6,00|")}
            << QStringList{QStringLiteral("<exporta>"), QStringLiteral("<infIntermed>")};
        QTest::newRow("intermediador de venda pela internet")
            << QStringList{QStringLiteral("NOTAFISCAL.NFS_IPC=2"), QStringLiteral("NOTAFISCAL.NFS_IMK=1"),
                           QStringLiteral("NOTAFISCAL.NFS_MKC=01425787000104"),
                           QStringLiteral("NOTAFISCAL.NFS_MKN=LOJA.NO.SHOPPING")}
            << QStringList{QStringLiteral("<indPres>2</indPres><indIntermed>1</indIntermed>"),
                           QStringLiteral("<infIntermed><CNPJ>01425787000104</CNPJ><idCadIntTran>LOJA.NO.SHOPPING"
                                          "</idCadIntTran></infIntermed>")}
            << QStringList{QStringLiteral("<transporta>")};
        // The intermediary's data are the same as in the row above, but NFS_IPC keeps the 1 from
        // init(). For a sale in person the indicator is left out, and procEmi follows indPres
        // directly.
        QTest::newRow("presencial: sem indicador de intermediador")
            << QStringList{QStringLiteral("NOTAFISCAL.NFS_IMK=1"), QStringLiteral("NOTAFISCAL.NFS_MKC=01425787000104"),
                           QStringLiteral("NOTAFISCAL.NFS_MKN=LOJA.NO.SHOPPING")}
            << QStringList{QStringLiteral("<indPres>1</indPres><procEmi>")}
            << QStringList{QStringLiteral("<indIntermed>")};
        // The municipality belongs to the state EX, which grupos() adds before the adjustments.
        // The recipient is then identified by an empty idEstrangeiro, and the CNPJ still stored on
        // the client must not appear.
        QTest::newRow("exportação: local de embarque")
            << QStringList{QStringLiteral("CLIENTE.CLI_MUN=9999999"),
                           QStringLiteral("CLIENTE.CLI_PAS=2"),
                           QStringLiteral("CLIENTE.CLI_ICM=N"),
                           QStringLiteral("NOTAFISCAL.NFS_CFO=7102"),
                           QStringLiteral("NOTAFISCAL.NFS_ICF=1"),
                           QStringLiteral("NOTAFISCALITENS.NFI_CFO=7102"),
                           QStringLiteral("NOTAFISCAL.NFS_UFE=SP"),
                           QStringLiteral("NOTAFISCAL.NFS_LEQ=PORTO DE SANTOS")}
            << QStringList{QStringLiteral("<idDest>3</idDest>"), QStringLiteral("<idEstrangeiro></idEstrangeiro>"),
                           QStringLiteral("<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>PORTO DE SANTOS"
                                          "</xLocExporta></exporta>")}
            << QStringList{QStringLiteral("<CNPJ>11222333000181</CNPJ>")};
        // The figures fit together: 17% less 12% on a base of 100 is 5.00, the 2% fund is 2.00,
        // and a share of 100% for the destination leaves 0.00 to the sender. The client still has
        // a registration stored, but as a non-contributor it is written as indIEDest 9 without the
        // number.
        QTest::newRow("partilha do ICMS para consumidor de outro estado")
            << QStringList{QStringLiteral("CLIENTE.CLI_MUN=4205407"),
                           QStringLiteral("CLIENTE.CLI_ICM=N"),
                           QStringLiteral("NOTAFISCAL.NFS_CFO=6108"),
                           QStringLiteral("NOTAFISCAL.NFS_ICF=1"),
                           QStringLiteral("NOTAFISCALITENS.NFI_CFO=6108"),
                           QStringLiteral("NOTAFISCALITENS.NFI_VBCD=100"),
                           QStringLiteral("NOTAFISCALITENS.NFI_PFCP=2"),
                           QStringLiteral("NOTAFISCALITENS.NFI_PIUD=17"),
                           QStringLiteral("NOTAFISCALITENS.NFI_PINT=12"),
                           QStringLiteral("NOTAFISCALITENS.NFI_PPAR=100"),
                           QStringLiteral("NOTAFISCALITENS.NFI_VFCP=2"),
                           QStringLiteral("NOTAFISCALITENS.NFI_VIUD=5"),
                           QStringLiteral("NOTAFISCALITENS.NFI_VIUO=0"),
                           QStringLiteral("NOTAFISCAL.NFS_FCP=2"),
                           QStringLiteral("NOTAFISCAL.NFS_VID=5"),
                           QStringLiteral("NOTAFISCAL.NFS_VIO=0")}
            << QStringList{QStringLiteral("<idDest>2</idDest>"),
                           QStringLiteral("<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest>"
                                          "<pFCPUFDest>2.00</pFCPUFDest><pICMSUFDest>17.00</pICMSUFDest><pICMSInter>"
                                          "12.00</pICMSInter><pICMSInterPart>100.00</pICMSInterPart><vFCPUFDest>2.00"
                                          "</vFCPUFDest><vICMSUFDest>5.00</vICMSUFDest><vICMSUFRemet>0.00"
                                          "</vICMSUFRemet></ICMSUFDest>"),
                           QStringLiteral("<vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>5.00</vICMSUFDest>"),
                           QStringLiteral("<indIEDest>9</indIEDest>")}
            << QStringList{QStringLiteral("<IE>111222333444</IE>")};
        // 10% on 100 is 10.00, and the note's total rises to 110 to include it.
        QTest::newRow("IPI tributado")
            << QStringList{QStringLiteral("NOTAFISCALITENS.NFI_STI=50"), QStringLiteral("NOTAFISCALITENS.NFI_IPP=10"),
                           QStringLiteral("NOTAFISCALITENS.NFI_IPV=10"), QStringLiteral("NOTAFISCAL.NFS_VIP=10"),
                           QStringLiteral("NOTAFISCAL.NFS_TON=110")}
            << QStringList{QStringLiteral("<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.00"
                                          "</pIPI><vIPI>10.00</vIPI></IPITrib></IPI>"),
                           QStringLiteral("<vIPI>10.00</vIPI><vIPIDevol>0.00</vIPIDevol>")}
            << QStringList{QStringLiteral("<impostoDevol>")};
        // Rate and amount are stored here as well, but code 53 must yield only the code itself.
        QTest::newRow("IPI não tributado: só o código")
            << QStringList{QStringLiteral("NOTAFISCALITENS.NFI_STI=53"), QStringLiteral("NOTAFISCALITENS.NFI_IPP=10"),
                           QStringLiteral("NOTAFISCALITENS.NFI_IPV=10")}
            << QStringList{QStringLiteral("<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>")}
            << QStringList{QStringLiteral("<pIPI>")};
        // The same two item columns that feed the IPI group in a sale are read differently in a
        // return: 100 becomes the returned percentage and 5 the returned tax. The total of 105
        // includes that tax.
        QTest::newRow("devolução com IPI devolvido")
            << QStringList{QStringLiteral("NOTAFISCAL.NFS_FIN=4"), QStringLiteral("NOTAFISCAL.NFS_TID=5"),
                           QStringLiteral("NOTAFISCAL.NFS_TON=105"), QStringLiteral("NOTAFISCALITENS.NFI_IPP=100"),
                           QStringLiteral("NOTAFISCALITENS.NFI_IPV=5")}
            << QStringList{QStringLiteral("<impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>5.00</vIPIDevol></IPI>"
                                          "</impostoDevol>"),
                           QStringLiteral("<vIPIDevol>5.00</vIPIDevol>"),
                           QStringLiteral("VALOR DO IPI DEVOLVIDO: 5,00|")}
            << QStringList{QStringLiteral("<IPITrib>")};
        // The text quotes the item's stored base of 80 and tax of 14.4, which is 18% of it. Both
        // get two decimals and a comma.
        QTest::newRow("SC com CFOP 5405: o texto do RICMS-SC e a base retida")
            << QStringList{QStringLiteral("CLIENTE.CLI_MUN=4205407"), QStringLiteral("NOTAFISCALITENS.NFI_CFO=5405"),
                           QStringLiteral("NOTAFISCALITENS.NFI_CST=060"), QStringLiteral("NOTAFISCALITENS.NFI_BST=80"),
                           QStringLiteral("NOTAFISCALITENS.NFI_SVS=14.4")}
            << QStringList{QStringLiteral("|Imposto Retido por Substituição Tributária, RICMS-SC/01 - Anexo 3|Base de "
                                          "Cálculo do ICMS por Substituição Tributária = R$ 80,00|ICMS Retido "
                                          "Anteriormente por Substituição Tributária = R$ 14,40")}
            << QStringList{};
        // A reduction of 61.11% leaves a base of 38.89, and 18% of that rounds to 7.00.
        QTest::newRow("SP com redução de 61,11%")
            << QStringList{QStringLiteral("NOTAFISCALITENS.NFI_CST=020"),
                           QStringLiteral("NOTAFISCALITENS.NFI_RED=61.11"),
                           QStringLiteral("NOTAFISCALITENS.NFI_BAS=38.89"),
                           QStringLiteral("NOTAFISCALITENS.NFI_ICP=18"), QStringLiteral("NOTAFISCALITENS.NFI_ICV=7")}
            << QStringList{QStringLiteral("BC Icms reduzida em 61,11% sobre o valor da operação conf. decreto "
                                          "58765/2012|")}
            << QStringList{};
        // The reduction tag is expected so that the row proves a reduced item was built. Only the
        // legal text, tied to the 61,11% rate, must be missing.
        QTest::newRow("SP sem a redução de 61,11%: sem o texto")
            << QStringList{QStringLiteral("NOTAFISCALITENS.NFI_CST=020"), QStringLiteral("NOTAFISCALITENS.NFI_RED=50"),
                           QStringLiteral("NOTAFISCALITENS.NFI_BAS=50"), QStringLiteral("NOTAFISCALITENS.NFI_ICP=18"),
                           QStringLiteral("NOTAFISCALITENS.NFI_ICV=9")}
            << QStringList{QStringLiteral("<pRedBC>50.00</pRedBC>")} << QStringList{QStringLiteral("decreto 58765")};
    }
    void grupos()
    {
        QFETCH(QStringList, ajustes);
        QFETCH(QStringList, trechos);
        QFETCH(QStringList, ausentes);
        // These rows stay in the database between data rows, as init() does not remove them, so
        // they are matched by key. A plain insert would meet its own row on the second pass.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(9999999, 'EXTERIOR', 'EX', 9999999) matching (MUN_COD)"));
        sql(QStringLiteral("update or insert into PAIS (PAI_COD, PAI_IBG, PAI_NOM) values (2, 2496, 'ESTADOS UNIDOS') "
                           "matching (PAI_COD)"));
        sql(QStringLiteral("update or insert into CFOP (CFO_COD, CFO_NOM, CFO_TIP) values ('7102', 'EXPORTACAO', 'S') "
                           "matching (CFO_COD)"));
        sql(QStringLiteral("update or insert into CFOP (CFO_COD, CFO_NOM, CFO_TIP) values ('6108', 'VENDA A NAO "
                           "CONTRIBUINTE', 'S') matching (CFO_COD)"));
        sql(QStringLiteral("update or insert into CFOP (CFO_COD, CFO_NOM, CFO_TIP) values ('5405', 'VENDA ST', 'S') "
                           "matching (CFO_COD)"));
        // A plain insert is enough here because init() clears the note's references. The return
        // row needs a referenced note, while the other rows simply carry the stored reference
        // along.
        sql(QStringLiteral("insert into NOTAFISCALREF (NFR_COD, NFR_NFS, NFR_CHA) values (1, 20, "
                           "'35240311222333000181550010000000011000000011')"));
        ajusta(ajustes);
        const QString xml = gera();
        QVERIFY(!xml.isEmpty());
        // The missing piece is put ahead of the whole XML in the message, so a failure shows at
        // once which expectation was not met.
        for (const QString &t : trechos)
            QVERIFY2(xml.contains(t), qPrintable(t + QStringLiteral("\n\n") + xml));
        for (const QString &t : ausentes)
            QVERIFY2(!xml.contains(t), qPrintable(t + QStringLiteral("\n\n") + xml));
        QCOMPARE(errosDeEsquema(xml), QString());
    }

    // In EPEC the note says so in its identification and is kept beside the receiver files.
    void contingenciaEpec()
    {
        propriedades(2);
        const QString xml = gera();
        QVERIFY(!xml.isEmpty());
        QVERIFY(xml.contains(QStringLiteral("<tpEmis>4</tpEmis>")));
        QVERIFY(xml.contains(QStringLiteral("<xJust>PARADA DO SERVIDOR DA SEFAZ DE ORIGEM</xJust></ide>")));
        // The moment of entering contingency is now, in the state's hour and offset (whatever the
        // machine's zone and whichever day it is there).
        const QRegularExpressionMatch dhCont =
            QRegularExpression(QStringLiteral("<dhCont>(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}[-+]\\d{2}:\\d{2})</dhCont>"))
                .match(xml);
        QVERIFY2(dhCont.hasMatch(), qPrintable(xml));
        // The parsed value keeps its offset, so secsTo() compares instants and not clock readings.
        // The clock is not fixed in this test, hence the margin of five minutes.
        const QDateTime entrada = QDateTime::fromString(dhCont.captured(1), Qt::ISODate);
        QVERIFY2(entrada.isValid() && qAbs(entrada.secsTo(Relogio::agora())) < 300, qPrintable(dhCont.captured(1)));
        // Index 34 is the emission type inside the key. Before it stand the state (2), year and
        // month (4), CNPJ (14), model (2), series (3) and number (9), 34 digits in all.
        QCOMPARE(m_chave.mid(34, 1), QStringLiteral("4"));
        QFile copia(m_dir->filePath(QStringLiteral("destinatario/")) + m_chave + QStringLiteral("-EPEC.xml"));
        QVERIFY(copia.open(QIODevice::ReadOnly));
        // The kept copy equals the returned XML character for character, so it is stored without
        // the NFe element and the signature that errosDeEsquema() adds.
        QCOMPARE(QString::fromUtf8(copia.readAll()), xml);
        QCOMPARE(errosDeEsquema(xml), QString());
    }

    // The credit of a Simples item comes out the same for every caller.
    void creditoSimples_data()
    {
        QTest::addColumn<double>("frete");
        QTest::addColumn<double>("outras");
        QTest::addColumn<double>("desconto");
        QTest::addColumn<QString>("credito");
        QTest::newRow("valor e frete") << 10.0 << 0.0 << 0.0 << "2.75";
        QTest::newRow("despesas entram na base") << 0.0 << 10.0 << 0.0 << "2.75";
        // The base is 100 less 50.10, or 49.90, and 2.5% of it is 1.2475, which comes to 1.25 at
        // the cent.
        QTest::newRow("desconto sai da base, ao centavo") << 0.0 << 0.0 << 50.1 << "1.25";
    }
    void creditoSimples()
    {
        QFETCH(double, frete);
        QFETCH(double, outras);
        QFETCH(double, desconto);
        QFETCH(QString, credito);
        // Calls the calculation directly, without the database or a note. Two amounts that no row
        // uses are left at zero, and the rate of 2.5 is the one icms() gives the issuer, so the
        // freight row must reach the same 2.75 as the built XML.
        const Currency c = CreditoSimplesNacional(Currency(100), Currency::fromDouble(frete), Currency(),
                                                  Currency::fromDouble(desconto), Currency::fromDouble(outras),
                                                  Currency(), Currency::fromDouble(2.5));
        QCOMPARE(QString::number(c.toDouble(), 'f', 2), credito);
    }
};

// The test class is declared in this source file and not in a header, so the meta-object code
// generated for it has to be included below, after the class is complete.
PDV_TEST_MAIN(TstMovNotaFiscalNFeRules)
#include "tst_movnotafiscalnfe_rules.moc"
