// The customer screen's mandatory-field picker: who may change the marks, sorting by a title and
// the typed search.
#include <registrations/cadclientecamposobrigatorios.h>
#include <registrations/cadclientecamposobrigatorios_rules.h>

#include <core/clientdataset.h>
#include <framework/dbgrid.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>

// Opens the real picker dialog over a dataset filled from the candidate list, drives it with
// simulated clicks and keys, and reads the marks back from the dataset. lista() gives both the
// rows that Monta loads and the list passed to Marcados at the end, so the two agree on the
// candidates. The fixture is built once and shared by the tests, so a test that changes the user's
// rights must put them back. The dialog reaches the dataset through a pointer, so the dataset is
// declared first and outlives it.
class TstCadClienteCamposObrigatorios : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // Starts with a single mark, CLI_INE, so one click can be seen clearing a mark and another
    // setting one.
    QList<CampoObrigatorio> lista() const
    {
        QList<CampoObrigatorio> l = CadClienteRules::Candidatos(true);
        CadClienteRules::Marca(l, QStringLiteral("CLI_INE;"));
        return l;
    }
    // Finds the column by its dataset field, so the tests don't depend on column order. Columns
    // without a field are skipped, and -1 means not found.
    static int coluna(TDBGrid &grid, const char *campo)
    {
        for (int c = 0; c < grid.ColumnCount(); ++c)
            if (grid.ColumnField(c) && grid.ColumnField(c)->FieldName() == QLatin1String(campo))
                return c;
        return -1;
    }
    // Locate moves the dataset's current record as a side effect. A missing code gives "?", which
    // can't be mistaken for the empty text of an unmarked field.
    static QString obrig(TClientDataSet &ds, const char *codigo)
    {
        return ds.Locate(QStringLiteral("CODIGO"), QLatin1String(codigo), {})
                   ? ds.FieldByName(QStringLiteral("OBRIG"))->AsString().trimmed()
                   : QStringLiteral("?");
    }
    static void clica(TDBGrid &grid, int linha, int col)
    {
        // visualRect works in viewport coordinates, so the click goes to the viewport and not to
        // the grid itself.
        const QRect r = grid.visualRect(grid.model()->index(linha, col));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }

    // F8 and the bottom panel, and a click on a mark, only for a manager of a shop with its own
    // registrations.
    void direitos_data()
    {
        QTest::addColumn<QString>("off");
        QTest::addColumn<bool>("gerente");
        QTest::addColumn<bool>("supervisor");
        QTest::addColumn<bool>("altera");
        QTest::newRow("gerente de loja isolada") << "S" << true << false << true;
        QTest::newRow("supervisor que não é gerente") << "S" << false << true << false;
        QTest::newRow("usuário comum") << "S" << false << false << false;
        // Both user flags are on here, so only PRS_OFF "N" can be what denies the change.
        QTest::newRow("gerente de loja ligada à matriz") << "N" << true << true << false;
    }
    void direitos()
    {
        QFETCH(QString, off);
        QFETCH(bool, gerente);
        QFETCH(bool, supervisor);
        QFETCH(bool, altera);
        m_f.propriedades({{QStringLiteral("PRS_OFF"), off}});
        m_f.dm->pUsuariogerente = gerente;
        m_f.dm->pUsuarioSupervisor = supervisor;
        // A failed QCOMPARE returns from the function at once, so a guard resets the flags instead
        // of closing lines that might be skipped.
        auto volta = qScopeGuard([this] {
            m_f.dm->pUsuariogerente = false;
            m_f.dm->pUsuarioSupervisor = false;
        });
        TClientDataSet campos;
        CadClienteCamposObrigatoriosRules::Monta(campos, lista());
        TParametroCamposObrigatorios p;
        p.CDSCampos = &campos;
        TFrmCadClienteCamposObrigatorios tela(nullptr, *m_f.dm, &p);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QCOMPARE(tela.windowTitle(), QStringLiteral("Clientes campos obrigatórios"));
        QCOMPARE(tela.BtnConfirma->isVisible(), altera);
        QCOMPARE(tela.PnlBotao->isVisible(), altera);
        const int c = coluna(*tela.DBGCampos, "OBRIG");
        QVERIFY(c >= 0);
        // Row 0 is the state inscription, marked; row 1 the guide, not.
        clica(*tela.DBGCampos, 0, c);
        clica(*tela.DBGCampos, 1, c);
        // With the right, the clicks turn X into empty on row 0 and empty into X on row 1; without
        // it, both rows keep what lista() gave them.
        QCOMPARE(obrig(campos, "CLI_INE"), altera ? QString() : QStringLiteral("X"));
        QCOMPARE(obrig(campos, "CLI_ING"), altera ? QStringLiteral("X") : QString());
        // A click on the field's name changes nothing.
        clica(*tela.DBGCampos, 2, coluna(*tela.DBGCampos, "DESC"));
        QCOMPARE(obrig(campos, "CLI_DDD"), QString());
        QTest::keyClick(&tela, Qt::Key_F8);
        // A dialog that was never finished has result 0, which equals Rejected, so the denied rows
        // expect F8 to leave it that way.
        QCOMPARE(tela.result(), altera ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(CadClienteRules::TextoTelObg(CadClienteCamposObrigatoriosRules::Marcados(campos, lista())),
                 altera ? QStringLiteral("CLI_ING;") : QStringLiteral("CLI_INE;"));
    }

    // Two clicks on "Campo" sort descending; typed letters go to the first field of that order
    // starting with them and the caption shows the search; Enter ends it.
    void ordemEPesquisa()
    {
        TClientDataSet campos;
        CadClienteCamposObrigatoriosRules::Monta(campos, lista());
        TParametroCamposObrigatorios p;
        p.CDSCampos = &campos;
        TFrmCadClienteCamposObrigatorios tela(nullptr, *m_f.dm, &p);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        const int c = coluna(*tela.DBGCampos, "DESC");
        QCOMPARE(tela.DBGCampos->model()->headerData(c, Qt::Horizontal).toString(), QStringLiteral("Campo"));
        const QPoint titulo(tela.DBGCampos->horizontalHeader()->sectionViewportPosition(c) + 5, 5);
        QTest::mouseClick(tela.DBGCampos->horizontalHeader()->viewport(), Qt::LeftButton, {}, titulo);
        // First() puts the cursor on the top row, so the check reads the new order and not
        // whichever record was current.
        campos.First();
        QCOMPARE(campos.FieldByName(QStringLiteral("DESC"))->AsString(), QStringLiteral("Autorizados"));
        QTest::mouseClick(tela.DBGCampos->horizontalHeader()->viewport(), Qt::LeftButton, {}, titulo);
        campos.First();
        QCOMPARE(campos.FieldByName(QStringLiteral("DESC"))->AsString(), QStringLiteral("Web"));
        tela.DBGCampos->setFocus();
        QTest::keyClicks(tela.DBGCampos, QStringLiteral("com"));
        // Typed in lower case, matched against a capitalised name and shown as "COM" in the
        // caption: the search ignores case.
        QCOMPARE(campos.FieldByName(QStringLiteral("DESC"))->AsString(), QStringLiteral("Complemeto Entrega"));
        QCOMPARE(tela.windowTitle(), QStringLiteral("Clientes campos obrigatórios - [ Campo: COM ]"));
        QTest::keyClick(tela.DBGCampos, Qt::Key_Return);
        QCOMPARE(tela.windowTitle(), QStringLiteral("Clientes campos obrigatórios"));
    }
};

PDV_TEST_MAIN(TstCadClienteCamposObrigatorios)
#include "tst_cadclientecamposobrigatorios.moc"
