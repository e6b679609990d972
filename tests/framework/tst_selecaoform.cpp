// The multi-kind selection form offscreen: offered pages only, keys, confirming and cancelling.
#include <core/fbdatabase.h>
#include <framework/dbgrid.h>
#include <framework/selecaoform.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QTabWidget>
#include <memory>

// Drives the selection form by keyboard, offscreen, and reads what it hands back. The filter
// decides which pages exist and what starts marked; the keys then move to a row, mark it, and
// confirm or cancel. Both endings follow the same steps up to the last key, so any difference in
// the results comes from that key alone.
class TstSelecaoForm : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        m_db->db().executeImmediate(QStringLiteral("CREATE TABLE ESTADO (EST_SIG CHAR(2) NOT NULL PRIMARY KEY, EST_NOM "
                                                   "VARCHAR(30), EST_REG VARCHAR(20), EST_ALQ NUMERIC(15,2))"));
        m_db->db().executeImmediate(QStringLiteral("INSERT INTO ESTADO VALUES ('MG', 'MINAS', 'SE', 18)"));
        m_db->db().executeImmediate(QStringLiteral("INSERT INTO ESTADO VALUES ('SP', 'SAO PAULO', 'SE', 18)"));
    }

    void confirmarECancelar_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("F8") << true;
        QTest::newRow("Esc") << false;
    }
    void confirmarECancelar()
    {
        QFETCH(bool, confirma);
        MessageRecorder recorder;
        TFiltro filtro;
        // An empty value still offers the page, with nothing marked. Kinds that are never set get
        // no page, hence the count of two below.
        filtro.SetValor(TipoSelecao::Estado, QString());
        filtro.SetValor(TipoSelecao::FormaPagto, QStringLiteral("1"));
        TFrmSelecao form(nullptr, &filtro, m_db->db());
        form.show();
        QCOMPARE(form.PagSelecao->count(), 2);
        QCOMPARE(form.PagSelecao->tabText(1), QStringLiteral("Forma de pagamento"));
        TDBGrid *grid = form.Grid(TipoSelecao::Estado);
        QCOMPARE(grid->objectName(), QStringLiteral("DBGEstado"));
        // Typing a letter in the grid searches for it: "s" must land on SP, not MG. F6 then marks
        // the current row, so the search has to come first.
        QTest::keyClick(grid, 's');
        QCOMPARE(form.Rules().CDS(TipoSelecao::Estado)->FieldByName(QStringLiteral("EST_SIG"))->AsString(),
                 QStringLiteral("SP"));
        QTest::keyClick(grid, Qt::Key_F6);
        QTest::keyClick(grid, confirma ? Qt::Key_F8 : Qt::Key_Escape);
        QCOMPARE(form.result(), confirma ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // Cancelling returns empty text even for the payment form that arrived with "1", so a
        // caller must check the dialog result before replacing its earlier choice. On confirming,
        // state codes come back quoted and payment codes do not.
        QCOMPARE(form.mSelCod(TipoSelecao::Estado), confirma ? QStringLiteral("'SP'") : QString());
        QCOMPARE(form.mSelCod(TipoSelecao::FormaPagto), confirma ? QStringLiteral("1") : QString());
    }
};

PDV_TEST_MAIN(TstSelecaoForm)
#include "tst_selecaoform.moc"
