// "Configura DANFCE(NFCe)": which note the designer opens with (the newest NFC-e of a valid issuer
// with a certificate), and nothing at all without one.
#include <shell/editamodelodanfce.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <kit/nfce/zovnfce.h>
#include <tests/support/sqlteste.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDate>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Checks which stored note the rules object picks as the base for the layout designer, with each
// data row running against its own Firebird database copied from a template. A row seeds one
// issuer and one or two notes, then calls UltimaNota on them. The expected XML doubles as a
// switch: when filled, the chosen note's fields are compared and the row ends; when empty, no note
// may be found, and Executa must answer with the explanatory message and leave the component
// untouched.
class TstEditaModeloDanfce : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after the folder, so default destruction also drops the database object before the
    // directory holding its file.
    std::unique_ptr<FbDatabase> m_db;
    TClientDataSet m_prop;

    // Dereferences m_db, so it can run only once init has created and attached the database.
    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    // An issuer: its model, validity and certificate.
    void emissor(int cod, const QString &modelo, const QDate &validade, const QVariant &certificado)
    {
        // The bound values follow the column list, not the parameter list: certificate comes
        // before validity. A null QVariant stores NULL, which is how a row gets an issuer without
        // a certificate. The fixed 3304557 is the municipality that init guarantees, with state
        // RJ.
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_RAZ, DOF_MUN, DOF_TPC, DOF_CER, DOF_DTV) "
                           "values (?, '12345678000195', ?, '1', 1, 'LOJA', 3304557, '0', ?, ?)"),
            {cod, modelo, certificado, validade});
    }
    void nota(int cod, int emissorCod, const QVariant &modelo, const QString &data, const QVariant &xml)
    {
        // A null modelo leaves NFS_MOD as NULL, so only the issuer's DOF_MOD can tell the note's
        // model.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_SIT, NFS_SEN, NFS_DTE, NFS_TPC, NFS_INC, NFS_STS, NFS_MOD, NFS_PTC) "
                           "values (?, ?, '001', 'A', 'S', ?, 'F', '12345678909', '3', ?, '135260000000001')"),
            {cod, emissorCod, data, modelo});
        // The XML sits in a second table, linked by the note's code. The row is inserted even for
        // a null xml, so that case means an empty column, not an absent record.
        sql(QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML) values (?, ?)"), {cod, xml});
    }

private slots:
    void init()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/modelodanfce-XXXXXX"));
        const QString path = m_dir->filePath(QStringLiteral("danfce.fdb"));
        QString erro;
        // QVERIFY2 returns from init on failure, so attach is never tried on a file that was not
        // copied.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        // Matching on MUN_COD updates the municipality if the template already has it, where a
        // plain insert could duplicate it.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3304557, 'RIO DE JANEIRO', 'RJ', 3304557) matching (MUN_COD)"));
    }
    void cleanup()
    {
        // The database goes first because QTemporaryDir deletes its folder on destruction, and
        // Windows refuses to remove a file still open.
        m_db.reset();
        m_dir.reset();
    }

    void notaEscolhida_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("xml");
        QTest::newRow("a mais nova") << 0 << "<nova/>";
        QTest::newRow("modelo do emissor") << 1 << "<do emissor/>";
        QTest::newRow("emissor vencido") << 2 << "";
        QTest::newRow("emissor sem certificado") << 3 << "";
        QTest::newRow("NF-e não serve") << 4 << "";
        QTest::newRow("sem XML") << 5 << "";
    }
    void notaEscolhida()
    {
        QFETCH(int, caso);
        QFETCH(QString, xml);
        // A distant date keeps the valid issuers from expiring as the clock advances; only case 2
        // uses a past one.
        const QDate futuro(2099, 12, 31);
        switch (caso) {
        case 0:
            emissor(1, QStringLiteral("65"), futuro, QStringLiteral("LOJA"));
            nota(10, 1, QStringLiteral("65"), QStringLiteral("2024-05-10"), QStringLiteral("<velha/>"));
            // Note 11 is ahead of note 10 in both date and code, so its XML is the expected one.
            nota(11, 1, QStringLiteral("65"), QStringLiteral("2024-05-11"), QStringLiteral("<nova/>"));
            break;
        case 1:
            emissor(1, QStringLiteral("65"), futuro, QStringLiteral("LOJA"));
            // The note carries no model of its own and still qualifies, through the issuer's 65.
            nota(10, 1, QVariant(), QStringLiteral("2024-05-10"), QStringLiteral("<do emissor/>"));
            break;
        case 2:
            emissor(1, QStringLiteral("65"), QDate(2020, 1, 1), QStringLiteral("LOJA"));
            nota(10, 1, QStringLiteral("65"), QStringLiteral("2024-05-10"), QStringLiteral("<x/>"));
            break;
        case 3:
            emissor(1, QStringLiteral("65"), futuro, QVariant());
            nota(10, 1, QStringLiteral("65"), QStringLiteral("2024-05-10"), QStringLiteral("<x/>"));
            break;
        case 4:
            // Issuer and note are both 55, so neither the note's own model nor the issuer's can
            // make it an NFC-e.
            emissor(1, QStringLiteral("55"), futuro, QStringLiteral("LOJA"));
            nota(10, 1, QStringLiteral("55"), QStringLiteral("2024-05-10"), QStringLiteral("<x/>"));
            break;
        case 5:
            emissor(1, QStringLiteral("65"), futuro, QStringLiteral("LOJA"));
            nota(10, 1, QStringLiteral("65"), QStringLiteral("2024-05-10"), QVariant());
            break;
        }
        nfce::TzovNFCe componente;
        TestSupport::ReportRecorder rec;
        componente.SetDispositivoRelatorio(&rec);
        EditaModeloDanfceRules regras(*TSistema::GetInstance(), *m_db, m_prop, &componente);
        const auto escolhida = regras.UltimaNota();
        // A mismatch returns here. For example, case 2 has an empty xml, so has_value() must be
        // false.
        QCOMPARE(escolhida.has_value(), !xml.isEmpty());
        if (escolhida) {
            QCOMPARE(escolhida->xml, xml);
            QCOMPARE(escolhida->documento, QStringLiteral("1"));
            QCOMPARE(escolhida->cnpj, QStringLiteral("12345678000195"));
            QCOMPARE(escolhida->uf, QStringLiteral("RJ"));
            QCOMPARE(escolhida->protocolo, QStringLiteral("135260000000001"));
            return;
        }
        // No note to open: nothing is configured, no designer opens, no component is needed, and
        // the cashier is told why.
        const QString porque = QStringLiteral("O modelo do DANFCE abre com uma NFC-e emitida: emita a primeira NFC-e "
                                              "por um documento fiscal com certificado válido e tente novamente.");
        QCOMPARE(regras.Executa().message(), porque);
        // With a null component the same message must come back, so the check for a note has to
        // precede any use of the component.
        QCOMPARE(EditaModeloDanfceRules(*TSistema::GetInstance(), *m_db, m_prop, nullptr).Executa().message(), porque);
        QVERIFY(rec.saidas.isEmpty());
        QVERIFY(componente.UF().isEmpty());
    }
};

PDV_TEST_MAIN(TstEditaModeloDanfce)
#include "tst_editamodelodanfce.moc"
