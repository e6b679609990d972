/*
 * Runs TPropriedades against a real Firebird database copied from a template: rows go into
 * PROPRIEDADE and the tests check the single record that Carrega builds from them in a
 * TClientDataSet. One connection, m_db, is attached in initTestCase and shared; init empties
 * PROPRIEDADE and FILIAL before each test, so a test meets only the rows it inserts. The usual
 * path is linha to insert, DefineCampos to create the fields, Carrega to fill them and FieldByName
 * to compare. The last test goes the other way, writing through Grava and reading back with
 * Carrega.
 */
#include <shell/carregapropriedades.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// ErroPropriedades separates the lines of its message with a bare carriage return, so the expected
// texts are joined with it and not with a newline.
const QString kCR = QStringLiteral("\r");

} // namespace

class TstCarregaPropriedades : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/carregaprop-XXXXXX")};
    // Declared after m_dir, so C++ destroys the connection first and the folder that holds
    // prop.fdb after it.
    FbDatabase m_db;

    void exec(const QString &sql) { m_db.executeImmediate(sql); }
    // Inserts one property row. The values follow the columns after PRP_COD in order, from PRP_TIP
    // to PRP_DES, and a short list leaves the rest null: with {"I", null, null, 7}, the 7 lands in
    // parameter 4, PRP_INT, and parameters 5 to 7 are null. Parameter 0 is the key, hence the i +
    // 1.
    void linha(const QString &cod, const QVariantList &valores)
    {
        FbTransaction tr(m_db);
        FbStatement st(tr, QStringLiteral("insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_CHA, PRP_STR, PRP_INT, "
                                          "PRP_NUM, PRP_DTA, PRP_DES) values (?, ?, ?, ?, ?, ?, ?, ?)"));
        st.setParam(0, cod);
        for (int i = 0; i < 7; ++i)
            st.setParam(i + 1, i < valores.size() ? valores[i] : QVariant());
        st.execute();
        // Carrega is given the database and not this transaction, so the row has to be committed
        // before the load can see it.
        tr.commit();
    }

private slots:
    // Qt Test runs this once before the tests and skips them if a check here fails, so no test
    // goes on with m_db unattached.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("prop.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        m_db.attach(p);
    }
    // Qt Test calls this before each data row too, which lets the rows of one table reuse a key
    // without meeting the previous row's record.
    void init()
    {
        exec(QStringLiteral("delete from PROPRIEDADE"));
        exec(QStringLiteral("delete from FILIAL"));
    }

    void valorPorTipoDoCampo_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariantList>("valores");  // TIP, CHA, STR, INT, NUM, DTA
        QTest::addColumn<QString>("esperado");
        QTest::newRow("texto de tipo C vem de PRP_CHA") << "PRS_OFF" << QVariantList{"C", "A", "B"} << "A";
        QTest::newRow("texto de outro tipo vem de PRP_STR") << "PRS_OFF" << QVariantList{"S", "A", "B"} << "B";
        QTest::newRow("texto sem tipo vem de PRP_STR") << "PRS_CNM" << QVariantList{QVariant(), "A", "LOJA"} << "LOJA";
        QTest::newRow("inteiro") << "PRS_COD" << QVariantList{"I", QVariant(), QVariant(), 7} << "7";
        // A row with nothing but its type still counts as present: the field gets 0 and is not
        // null, unlike a field that has no row at all.
        QTest::newRow("inteiro nulo vale zero") << "PRS_PCSB" << QVariantList{"I"} << "0";
        // The amount goes in as Currency built from text, so no binary rounding comes between
        // 12,34 written and 12,34 read.
        QTest::newRow("decimal mantém duas casas")
            << "PRS_DPV" << QVariantList{"N", QVariant(), QVariant(), QVariant(), QVariant::fromValue(Currency::fromString("12,34"))}
            << "12,34";
        QTest::newRow("data") << "PRS_DUC"
                              << QVariantList{"D", QVariant(), QVariant(), QVariant(), QVariant(), QDate(2024, 5, 6)}
                              << "06/05/2024";
        // The expected text is day zero of the Delphi date scale, so a null PRP_DTA reads as the
        // number 0 taken as a date.
        QTest::newRow("data nula vale o dia zero") << "PRS_DOBX" << QVariantList{"D"} << "30/12/1899";
        // The type is C and PRP_CHA holds X, yet the long text must come from PRP_STR: for this
        // field the letter C does not lead to PRP_CHA.
        QTest::newRow("memo vem de PRP_STR") << "PRS_GOPS" << QVariantList{"C", "X", "MENVENDA;MENCAIXA;"}
                                             << "MENVENDA;MENCAIXA;";
    }
    void valorPorTipoDoCampo()
    {
        QFETCH(QString, campo);
        QFETCH(QVariantList, valores);
        QFETCH(QString, esperado);
        linha(campo, valores);
        TClientDataSet cds;
        TPropriedades::DefineCampos(cds);
        TPropriedades::Carrega(m_db, cds, false);
        QCOMPARE(cds.State(), dsBrowse);
        QCOMPARE(cds.RecordCount(), 1);
        // Checked apart from the text, so that a null field cannot pass for a stored zero or for
        // day zero.
        QVERIFY(!cds.FieldByName(campo)->IsNull());
        QCOMPARE(cds.FieldByName(campo)->AsString(), esperado);
    }

    // The two mismatches are both quiet: a row whose key has no field is skipped, and a field
    // without a row stays null.
    void chaveDesconhecidaIgnoradaECampoSemLinhaFicaNulo()
    {
        linha(QStringLiteral("PRS_QUE_NAO_EXISTE"), {"C", "S"});
        linha(QStringLiteral("PRS_NFCE"), {"C", "S"});
        TClientDataSet cds;
        TPropriedades::DefineCampos(cds);
        TPropriedades::Carrega(m_db, cds, false);
        QCOMPARE(cds.FieldByName(QStringLiteral("PRS_NFCE"))->AsString(), QStringLiteral("S"));
        QVERIFY(cds.FieldByName(QStringLiteral("PRS_OFF"))->IsNull());
        QVERIFY(cds.FieldByName(QStringLiteral("PRS_COD"))->IsNull());
    }

    // The caller picks the fields here instead of DefineCampos. PRS_NFCE has a row but no field,
    // and the count of one shows that Carrega adds none. The load with true must also work when
    // the set holds no FIL_ field.
    void conjuntoComPoucosCamposCarregaSoEles()
    {
        linha(QStringLiteral("PRS_NFCE"), {"C", "S"});
        linha(QStringLiteral("PRS_OFF"), {"C", "N"});
        TClientDataSet cds;
        cds.AddField(QStringLiteral("PRS_OFF"), ftString, 1);
        TPropriedades::Carrega(m_db, cds, true);
        QCOMPARE(cds.FieldCount(), 1);
        QCOMPARE(cds.FieldByName(QStringLiteral("PRS_OFF"))->AsString(), QStringLiteral("N"));
    }

    void tipoDeCampoNaoSuportado()
    {
        // All seven values are given because PRP_DES, the last one, ends the expected message
        // after the key and the type letter.
        linha(QStringLiteral("PRS_HORA"), {"H", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "HORA DE FECHAR"});
        TClientDataSet cds;
        cds.AddField(QStringLiteral("PRS_HORA"), ftTime);
        try {
            TPropriedades::Carrega(m_db, cds, false);
            QFAIL("no error");
        } catch (const ErroPropriedades &e) {
            QCOMPARE(e.message(), QStringLiteral("Erro ao ler as propriedades!") + kCR +
                                      QStringLiteral("Tipo de propriedade não conhecido!") + kCR +
                                      QStringLiteral("PRS_HORA - H - HORA DE FECHAR"));
        }
        // The error leaves Carrega in the middle of its insert: the record is neither posted nor
        // cancelled.
        QCOMPARE(cds.State(), dsInsert);
    }

    void falhaDoBancoViraErroDeLeitura()
    {
        // Never attached, so the failure starts in the database layer and must still arrive as
        // ErroPropriedades.
        FbDatabase semConexao;
        TClientDataSet cds;
        TPropriedades::DefineCampos(cds);
        try {
            TPropriedades::Carrega(semConexao, cds, false);
            QFAIL("no error");
        } catch (const ErroPropriedades &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Erro ao ler as propriedades!") + kCR), qPrintable(e.message()));
            // The database's own text may vary, so the test asks only that something follows the
            // heading.
            QVERIFY(e.message().size() > QStringLiteral("Erro ao ler as propriedades!\r").size());
        }
    }

    void dadosDaFilial_data()
    {
        QTest::addColumn<int>("filial");
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("estado");
        QTest::newRow("filial existente") << 3 << "LOJA TRES LTDA" << "SC";
        QTest::newRow("filial inexistente deixa vazio") << 9 << "" << "";
    }
    // PRS_COD carries the branch's code, and the load follows it to FILIAL and through FIL_MUN to
    // MUNICIPIO. Branch 3 is the one inserted: 3 gives its name and SC, while 9 finds no row and
    // leaves the fields empty without an error.
    void dadosDaFilial()
    {
        QFETCH(int, filial);
        QFETCH(QString, razao);
        QFETCH(QString, estado);
        // init does not empty MUNICIPIO and this runs once for each data row, so a plain insert
        // would meet the row left by the run before.
        exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (4205407, 'FLORIANOPOLIS', 'SC')"));
        exec(QStringLiteral("insert into FILIAL (FIL_COD, FIL_RAZ, FIL_APE, FIL_INF, FIL_MUN, FIL_RNTRC) values "
                            "(3, 'LOJA TRES LTDA', 'CENTRO', '11222333000181', 4205407, '12345678')"));
        linha(QStringLiteral("PRS_COD"), {"I", QVariant(), QVariant(), filial});
        TClientDataSet cds;
        TPropriedades::DefineCampos(cds);
        TPropriedades::Carrega(m_db, cds, true);
        QCOMPARE(cds.FieldByName(QStringLiteral("FIL_RAZ"))->AsString(), razao);
        QCOMPARE(cds.FieldByName(QStringLiteral("MUN_EST"))->AsString(), estado);
        if (filial == 3) {
            QCOMPARE(cds.FieldByName(QStringLiteral("FIL_INF"))->AsString(), QStringLiteral("11222333000181"));
            QCOMPARE(cds.FieldByName(QStringLiteral("FIL_RNTRC"))->AsString(), QStringLiteral("12345678"));
        }
        // The insert leaves FIL_NMF out, so it reads as empty for the existing branch as well.
        QVERIFY(cds.FieldByName(QStringLiteral("FIL_NMF"))->AsString().isEmpty());
    }

    // A second load into a filled set must neither append a record nor keep an old value: PRS_OFF
    // goes from S to null and the count stays 1.
    void segundaCargaSubstituiTudo()
    {
        linha(QStringLiteral("PRS_OFF"), {"C", "S"});
        TClientDataSet cds;
        TPropriedades::DefineCampos(cds);
        TPropriedades::Carrega(m_db, cds, false);
        QCOMPARE(cds.FieldByName(QStringLiteral("PRS_OFF"))->AsString(), QStringLiteral("S"));
        exec(QStringLiteral("delete from PROPRIEDADE"));
        TPropriedades::Carrega(m_db, cds, false);
        QCOMPARE(cds.RecordCount(), 1);
        QVERIFY(cds.FieldByName(QStringLiteral("PRS_OFF"))->IsNull());
    }

    // Each row pairs a key with the column that Carrega reads for that field, so 4 written to
    // Inteiro under PRS_PCSB comes back as 4.
    void gravaELeDeVolta_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("letra de modo nova") << "PRS_NFCE" << int(ColunaPropriedade::Caracter) << QVariant("S") << "S";
        QTest::newRow("texto novo") << "PRS_CNM" << int(ColunaPropriedade::Texto) << QVariant("CAIXA 01") << "CAIXA 01";
        QTest::newRow("inteiro novo") << "PRS_PCSB" << int(ColunaPropriedade::Inteiro) << QVariant(4) << "4";
        QTest::newRow("data nova") << "PRS_DUC" << int(ColunaPropriedade::Data) << QVariant(QDate(2025, 1, 2)) << "02/01/2025";
    }
    void gravaELeDeVolta()
    {
        QFETCH(QString, campo);
        QFETCH(int, coluna);
        QFETCH(QVariant, valor);
        QFETCH(QString, esperado);
        {
            FbTransaction tr(m_db);
            TPropriedades::Grava(tr, campo, ColunaPropriedade(coluna), valor);
            // Writing twice updates the same row.
            TPropriedades::Grava(tr, campo, ColunaPropriedade(coluna), valor);
            // Grava works inside the caller's transaction, so the commit is the caller's too.
            tr.commit();
        }
        TClientDataSet cds;
        TPropriedades::DefineCampos(cds);
        TPropriedades::Carrega(m_db, cds, false);
        QCOMPARE(cds.FieldByName(campo)->AsString(), esperado);
    }
};

PDV_TEST_GUILESS_MAIN(TstCarregaPropriedades)
#include "tst_carregapropriedades.moc"
