// The fiscal-note tables and triggers on the upgraded schema: numbering from the
// fiscal-document record, the "to be sent" mark, the pre-sale release and deletes.
#include <tests/support/testmain.h>
#include "schemafixture.h"

// Exercises the fiscal-note triggers by plain SQL and reads the resulting rows back. The fixture
// is opened before each test and closed after it, and init() seeds two fiscal documents: one that
// hands out numbers and one that keeps the typed ones. Tests add notes through insertNote() and
// then update or delete them. Many statements have no where clause, so they rely on the test's own
// rows being the only ones in the table.
class TstNotaFiscalSchema : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QString error;
        QVERIFY2(f.open(&error), qPrintable(error));
        // DOF_NRA holds the last number used, so with 41 here the first note gets 42.
        f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_NRA) values (1, '55', '1', 41)"));
        f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_NRA) values (2, '02', '1', 500)"));
    }
    void cleanup() { f.close(); }

    void numberedModelTakesNextNumber()
    {
        // The typed 7 is discarded for this document: the notes get 42 and 43, and the record ends
        // at 43.
        insertNote(1, 1, 7);
        insertNote(2, 1, 7);
        QCOMPARE(f.number(QStringLiteral("select NFS_NRO from NOTAFISCAL where NFS_COD = 1")), 42);
        QCOMPARE(f.number(QStringLiteral("select NFS_NRO from NOTAFISCAL where NFS_COD = 2")), 43);
        QCOMPARE(f.number(QStringLiteral("select DOF_NRA from DOCUMENTOFISCAL where DOF_COD = 1")), 43);
    }

    void modelTwoKeepsTypedNumber()
    {
        insertNote(1, 2, 120);
        QCOMPARE(f.number(QStringLiteral("select NFS_NRO from NOTAFISCAL where NFS_COD = 1")), 120);
        // The record follows the typed number even downwards, from the seeded 500 to 120.
        QCOMPARE(f.number(QStringLiteral("select DOF_NRA from DOCUMENTOFISCAL where DOF_COD = 2")), 120);
        QString error;
        try {
            // Same document and same number as the first note, so the insert must be refused. The
            // message is searched for inside the error, as the database may add text around it.
            insertNote(2, 2, 120);
        } catch (const FbError &e) {
            error = e.message();
        }
        QVERIFY2(error.contains(QStringLiteral("Número da Nota Fiscal já Cadastrado!")), qPrintable(error));
        QCOMPARE(f.number(QStringLiteral("select count(*) from NOTAFISCAL")), 1);
    }

    void unknownRecordLeavesNumber_data()
    {
        QTest::addColumn<QVariant>("dof");
        // A null link and a link to a missing record are both accepted on insert; with no record
        // to count from, the typed 77 stays.
        QTest::newRow("sem documento") << QVariant();
        QTest::newRow("documento inexistente") << QVariant(99);
    }
    void unknownRecordLeavesNumber()
    {
        QFETCH(QVariant, dof);
        insertNote(1, dof, 77);
        QCOMPARE(f.number(QStringLiteral("select NFS_NRO from NOTAFISCAL")), 77);
    }

    void sendMark_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("env");
        QTest::newRow("digitada para cancelada") << "1" << "4" << "S";
        // Writes the same status again; without a change of status the mark must stay 'N'.
        QTest::newRow("autorizada sem mudar") << "3" << "3" << "N";
        QTest::newRow("digitada para rejeitada") << "1" << "2" << "N";
    }
    void sendMark()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, env);
        insertNote(1, 1, 0);
        f.exec(QStringLiteral("update NOTAFISCAL set NFS_STS = ?"), {from});
        // Resets the mark after the insert and the first status change, so an 'S' read at the end
        // can only come from the last update.
        f.exec(QStringLiteral("update NOTAFISCAL set NFS_ENV = 'N'"));
        f.exec(QStringLiteral("update NOTAFISCAL set NFS_STS = ?"), {to});
        QCOMPARE(f.text(QStringLiteral("select NFS_ENV from NOTAFISCAL")), env);
    }

    void correctionLetterBlocksDelete()
    {
        insertNote(1, 1, 0);
        f.exec(QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_ARX) values (1, 'x.xml')"));
        f.exec(QStringLiteral("insert into NOTAFISCALCCE (NFC_NFS, NFC_EVT) values (1, 1)"));
        // failure() gives the error text, empty when the statement went through. The correction
        // letter row is what holds the note here, not the NOTAFISCALNFE row.
        QVERIFY(!f.failure(QStringLiteral("delete from NOTAFISCAL where NFS_COD = 1")).isEmpty());
        f.exec(QStringLiteral("delete from NOTAFISCALCCE"));
        f.exec(QStringLiteral("delete from NOTAFISCAL where NFS_COD = 1"));
        // Once the letter is gone the note can be deleted, and its NOTAFISCALNFE row goes with it.
        QCOMPARE(f.number(QStringLiteral("select count(*) from NOTAFISCALNFE")), 0);
    }

    void deleteUnlinksSale_data()
    {
        QTest::addColumn<QString>("sen");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("emitida pela venda") << "E" << true;
        QTest::newRow("outra origem") << "S" << false;
    }
    void deleteUnlinksSale()
    {
        QFETCH(QString, sen);
        QFETCH(bool, cleared);
        // The sale already points at note 1, which is inserted next.
        f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NTF) "
                              "values (5, 1, 'S', '2024-03-01', 1)"));
        insertNote(1, 1, 0);
        // NFS_SEN decides the outcome: deleting a note marked 'E' sets the sale's MOV_NTF to null,
        // while with 'S' it keeps the 1.
        f.exec(QStringLiteral("update NOTAFISCAL set NFS_SEN = ?, NFS_MOV = 5"), {sen});
        f.exec(QStringLiteral("delete from NOTAFISCAL"));
        QCOMPARE(f.value(QStringLiteral("select MOV_NTF from MOVIMENTO")).isNull(), cleared);
    }

    void voidedNoteFreesPreSale()
    {
        insertNote(1, 1, 0);
        f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'CAIXA')"));
        // Starts closed ('F') and linked to note 1, so both the return to 'A' and the null link
        // must come from voiding the note.
        f.exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_SIT, "
                              "DAV_NTF) values (3, 1, 1, '2024-03-01', 1, 'F', 1)"));
        f.exec(QStringLiteral("update NOTAFISCAL set NFS_SIT = 'I'"));
        QCOMPARE(f.text(QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA")), QStringLiteral("A"));
        QVERIFY(f.value(QStringLiteral("select DAV_NTF from DOCUMENTOAUXILIARVENDA")).isNull());
    }

private:
    // dof is a QVariant so that a null link can be passed. nro is only a proposal: a numbering
    // document replaces it.
    void insertNote(int cod, const QVariant &dof, int nro)
    {
        f.exec(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_DTE) values (?, ?, ?, '2024-03-01')"),
               {cod, dof, nro});
    }
    SchemaFixture f;
};

PDV_TEST_GUILESS_MAIN(TstNotaFiscalSchema)
#include "tst_notafiscalschema.moc"
