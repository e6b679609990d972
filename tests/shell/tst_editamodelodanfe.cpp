// "Configura DANFE(NFe)": the newest NF-e opens the template of the station's DANFE layout in the
// designer, after the component is configured for its issuer; nothing happens without such a note.
#include <shell/editamodelodanfe.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfedanfe.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// Each test runs against a database, data folder and set of report templates of its own, all built
// in init() and dropped in cleanup(). A test stores notes with nota(), sets the layout number with
// layout(), and then asks a freshly built EditaModeloDanfeRules for the chosen note, the template
// path or the whole edit. The settings record m_prop is the one fixture made once and shared by
// the tests, so init() puts its layout back to 1. The note's XML built here serves both as stored
// input and as the expected text when the chosen note is read back.
QString notaModeloDanfe(const QString &nNF)
{
    return QStringLiteral(
               "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe "
               "Id=\"NFe332612123456780001955500100000004%1000000421\" "
               "versao=\"4.00\"><ide><nNF>%1</nNF><tpImp>1</tpImp>"
               "<tpEmis>1</tpEmis><tpAmb>2</tpAmb></ide><emit><CNPJ>12345678000195</CNPJ><xNome>LOJA</xNome></emit>"
               "<total><ICMSTot><vNF>10.00</vNF></ICMSTot></total></infNFe></NFe><protNFe versao=\"4.00\"><infProt>"
               "<chNFe>332612123456780001955500100000004%1000000421</chNFe><nProt>133260000000001</nProt><cStat>100</"
               "cStat>"
               "</infProt></protNFe></nfeProc>")
        .arg(nNF);
}

} // namespace

class TstEditaModeloDanfe : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so that even without cleanup() the database is closed before the
    // folder holding its file is removed.
    std::unique_ptr<FbDatabase> m_db;
    // Holds the single settings record from initTestCase(); a layout set by one test stays in it
    // until init() resets it.
    TClientDataSet m_prop;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    // Asked again at every use rather than kept, because init() points the data root at a new
    // folder for each test.
    static QString pastaDados() { return TSistema::GetInstance()->GetPathData(); }
    // Stores one note under document 1, which init() must have inserted first. Only the code,
    // model, date and XML vary, so those are what can decide which note is picked.
    void nota(int cod, const QVariant &modelo, const QString &data, const QVariant &xml)
    {
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_SIT, NFS_SEN, NFS_DTE, NFS_TPC, "
                           "NFS_INC, NFS_STS, NFS_MOD) "
                           "values (?, 1, '001', 'A', 'S', ?, 'F', '12345678909', '3', ?)"),
            {cod, data, modelo});
        // A null xml still makes a row here, so the note exists with an empty NFE_XML rather than
        // with no row at all.
        sql(QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML) values (?, ?)"), {cod, xml});
    }
    // Edits the current record in place, so it relies on the one appended by initTestCase().
    void layout(int adan)
    {
        m_prop.Edit();
        m_prop.FieldByName(QStringLiteral("PRS_ADAN"))->SetAsInteger(adan);
        m_prop.Post();
    }

private slots:
    void initTestCase()
    {
        m_prop.AddField(QStringLiteral("PRS_ADAN"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_AAMB"), ftInteger);
        m_prop.CreateDataSet();
        // The values follow the order of the AddField calls: PRS_ADAN is 1 and PRS_AAMB is 2.
        m_prop.AppendRecord({1, 2});
    }
    // Qt Test calls this before every test function and again for each data row, so the rows of
    // modeloDoLayout() share no files either.
    void init()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/modelodanfe-XXXXXX"));
        // Both roots are set before the template folder below is worked out from GetPathData().
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        const QString path = m_dir->filePath(QStringLiteral("danfe.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        // Written as an update or insert so that it works whether or not the copied database
        // already has this city. Document 1 points to it through DOF_MUN, which ties the issuer to
        // RJ.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3304557, 'RIO DE JANEIRO', 'RJ', 3304557) matching (MUN_COD)"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_RAZ, "
                           "DOF_MUN, DOF_TPC, DOF_CER, DOF_DTV) "
                           "values (1, '12345678000195', '55', '1', 1, 'LOJA', 3304557, '0', 'LOJA', '2099-12-31')"));
        // The templates the program installs into the data folder.
        const QDir fonte(TestSupport::buildPath("PDV_DANFE_MODELOS"));
        const QString danfe = TSistema::GetInstance()->GetPathData() + QStringLiteral("Templates/vm60/Danfe/");
        QDir().mkpath(danfe);
        // QFile::copy refuses to overwrite an existing file, so this depends on the folder being
        // new for each test.
        for (const QString &m : fonte.entryList({QStringLiteral("*.rtm")}))
            QVERIFY(QFile::copy(fonte.filePath(m), danfe + m));
        layout(1);
    }
    void cleanup()
    {
        // The connection goes first, since the folder about to be deleted contains its open
        // database file.
        m_db.reset();
        m_dir.reset();
    }

    // Four notes in date order, of which 11 must win: 13 is newer but has no XML, 12 is newer but
    // is model 65, and 10 is older.
    void notaEscolhida()
    {
        nota(10, QStringLiteral("55"), QStringLiteral("2024-05-10"), notaModeloDanfe(QStringLiteral("1")));
        nota(11, QStringLiteral("55"), QStringLiteral("2024-05-11"), notaModeloDanfe(QStringLiteral("2")));
        nota(12, QStringLiteral("65"), QStringLiteral("2024-05-12"), QStringLiteral("<nfce/>"));
        nota(13, QStringLiteral("55"), QStringLiteral("2024-05-13"), QVariant());
        const auto n =
            EditaModeloDanfeRules(*TSistema::GetInstance(), *m_db, m_prop, nullptr, pastaDados()).UltimaNota();
        QVERIFY(n);
        QCOMPARE(n->xml, notaModeloDanfe(QStringLiteral("2")));
        QCOMPARE(n->documento, QStringLiteral("1"));
        QCOMPARE(n->cnpj, QStringLiteral("12345678000195"));
        // The note's XML gives no state; RJ stands in the MUNICIPIO row of the document's city.
        QCOMPARE(n->uf, QStringLiteral("RJ"));
    }

    void modeloDoLayout_data()
    {
        QTest::addColumn<int>("adan");
        QTest::addColumn<QString>("modelo");
        QTest::newRow("retrato") << 1 << "Retrato.rtm";
        QTest::newRow("paisagem") << 2 << "Paisagem.rtm";
        QTest::newRow("simplificado") << 3 << "RetratoSimplificado.rtm";
        QTest::newRow("etiqueta") << 4 << "RetratoSimplificadoEtiqueta.rtm";
        QTest::newRow("80 mm") << 5 << "RetratoSimplificado80mm.rtm";
        // A number outside 1 to 5 falls back to the portrait template, the same one as layout 1.
        QTest::newRow("fora da lista") << 9 << "Retrato.rtm";
    }
    void modeloDoLayout()
    {
        QFETCH(int, adan);
        QFETCH(QString, modelo);
        layout(adan);
        QCOMPARE(EditaModeloDanfeRules(*TSistema::GetInstance(), *m_db, m_prop, nullptr, pastaDados()).ArquivoModelo(),
                 TSistema::GetInstance()->GetPathData() + QStringLiteral("Templates/vm60/Danfe/") + modelo);
    }

    // The designer opens the layout's template over the newest note; what the operator saves is kept.
    void editaComANota()
    {
        nota(10, QStringLiteral("55"), QStringLiteral("2024-05-10"), notaModeloDanfe(QStringLiteral("7")));
        // Layout 2 differs from the 1 left by init(), so a rule that ignored the setting would
        // open the wrong template.
        layout(2);
        MessageRecorder mensagens;
        nfe::TzovNFe componente;
        TestSupport::ReportRecorder rec;
        componente.SetDispositivoRelatorio(&rec);
        const QString modelo =
            EditaModeloDanfeRules(*TSistema::GetInstance(), *m_db, m_prop, &componente, pastaDados()).ArquivoModelo();
        // Unlike the installed template, so finding this text in the file at the end proves that
        // the edit was written.
        const QString novo =
            QStringLiteral("pagina colunas=40 largura=80 margem=2\nbanda Dados\n  texto : NOTA {nNF}\nfim\n");
        rec.modeloEditado = novo;
        rec.salvaModelo = true;
        QVERIFY(EditaModeloDanfeRules(*TSistema::GetInstance(), *m_db, m_prop, &componente, pastaDados()).Executa());
        // Checked before the element is read, because QCOMPARE leaves the test on a mismatch and
        // saidas[0] needs an entry.
        QCOMPARE(rec.saidas.size(), 1);
        QCOMPARE(rec.saidas[0].tipo, QStringLiteral("edita"));
        QCOMPARE(componente.GetDanfe().Configuracao().ReportFile, modelo);
        QCOMPARE(componente.UF(), QStringLiteral("RJ"));
        QFile f(modelo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), novo);
    }

    void semNotaNadaAcontece()
    {
        // The only note is model 65, so the database is not empty and the refusal must come from
        // the model.
        nota(12, QStringLiteral("65"), QStringLiteral("2024-05-12"), QStringLiteral("<nfce/>"));
        QVERIFY(!EditaModeloDanfeRules(*TSistema::GetInstance(), *m_db, m_prop, nullptr, pastaDados()).Executa());
    }
};

PDV_TEST_MAIN(TstEditaModeloDanfe)
#include "tst_editamodelodanfe.moc"
