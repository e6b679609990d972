// The free receipt's screen as the operator fills it in: the shop's branch as issuer, a payer found
// by its kind and document, a change of document kind clearing the payer, an emptied issue date
// refused, and F9 printing again and again until the printer setup is left.
#include <receivables/manrecibo.h>

#include <core/dm.h>
#include <core/textpage.h>
#include <tests/receivables/receberfixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/textpagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Fills in the receipt form by keyboard and list choices and checks both the widgets and the
// record behind them, with a recorder in the printer's place. The setup makes branch 3 the shop
// and adds branch 4 as a possible payer before a form is opened. Each test opens a form of its own
// through abre, but they share the recorder, which init resets.
void escolhe(QComboBox *lista, const QString &texto)
{
    // The text must match an item exactly, capitals included; otherwise findText gives -1 and the
    // list ends up with nothing chosen.
    const int i = lista->findText(texto);
    lista->setCurrentIndex(i);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so it is emitted
    // here to reach what the form does on a choice.
    emit lista->activated(i);
}

} // namespace

class TstManRecibo : public QObject {
    Q_OBJECT

    ReceberFixture m_f;
    // The data module receives the address of this recorder, so it has to stay alive as long as
    // forms may print.
    TestSupport::TextPageRecorder m_papel;

    std::unique_ptr<TFrmManRecibo> abre()
    {
        // A fixed date keeps the expected day, month and year independent of the day the tests
        // run.
        auto f = std::make_unique<TFrmManRecibo>(nullptr, *m_f.dm, QDate(2024, 3, 17));
        f->show();
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f.get()))
            qWarning() << "o recibo não ficou ativo";
        return f;
    }
    // The field given the focus, typed into, then left with Tab.
    static void digita(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus(Qt::TabFocusReason);
        // With everything selected, the typed text replaces the old contents instead of being
        // added to them.
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        // Leaving the field matters as much as typing: the payer's data is expected right after
        // this Tab.
        QTest::keyClick(campo, Qt::Key_Tab);
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The shop's code has to be 3 before a form opens, as the issuer is taken from the branch
        // with that code.
        m_f.propriedades({{"PRS_COD", 3}});
        // Update or insert lets the setup succeed whether or not the city is already registered.
        m_f.exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) "
                                "values (4205407, 'FLORIANOPOLIS', 'SC')"));
        m_f.exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) "
                                "values (4209102, 'JOINVILLE', 'SC')"));
        m_f.exec(QStringLiteral("insert into FILIAL (FIL_COD, FIL_TIP, FIL_INF, FIL_RAZ, FIL_INE, FIL_MUN) "
                                "values (3, 'CNPJ', '12345678000199', 'LOJA CENTRO LTDA', '2551', 4205407)"));
        m_f.exec(QStringLiteral("insert into FILIAL (FIL_COD, FIL_TIP, FIL_INF, FIL_RAZ, FIL_MUN) "
                                "values (4, 'CNPJ', '98765432000155', 'LOJA NORTE LTDA', 4209102)"));
        m_f.dm->RDPDocumento().SetDispositivo(&m_papel);
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        // The last test leaves this false, and the recorder outlives each test, so both fields are
        // put back before every one.
        m_papel.respostaSetup = true;
        m_papel.saidas.clear();
    }

    void abreComOEmitenteDaLoja()
    {
        const std::unique_ptr<TFrmManRecibo> f = abre();
        QVERIFY(f->Inserindo());
        QCOMPARE(f->DBEEmitente->text(), QStringLiteral("LOJA CENTRO LTDA"));
        QCOMPARE(f->CBTipoEmitente->currentText(), QStringLiteral("CNPJ"));
        QCOMPARE(f->Registro().RCB_EIN, QStringLiteral("12345678000199"));
        // The branch row holds only the city's code, 4205407; the name and state shown come from
        // MUNICIPIO.
        QCOMPARE(f->LblLocal->text(), QStringLiteral("FLORIANOPOLIS SC"));
        QCOMPARE(f->DBEEmissao->text(), QStringLiteral("17/03/2024"));
        QCOMPARE(f->LblDia->text(), QStringLiteral("17"));
        QCOMPARE(f->LblMes->text(), QString::fromUtf8("MARÇO"));
        QCOMPARE(f->LblAno->text(), QStringLiteral("2024"));
        // The form opens already inserting, so there is nothing to start with this button, while
        // printing is available at once.
        QVERIFY(!f->BtnInclui->isEnabled());
        QVERIFY(f->BtnImprime->isEnabled());
    }

    void pagadorFilialPeloTipoDoDocumento()
    {
        const std::unique_ptr<TFrmManRecibo> f = abre();
        // The kind of payer and the kind of document are chosen before the number is typed,
        // because the search made on leaving the document field depends on both.
        escolhe(f->CBBSelecao, QStringLiteral("4-Filial"));
        escolhe(f->CBTipo, QStringLiteral("CNPJ"));
        digita(f->DBEDocumento, QStringLiteral("98765432000155"));
        QCOMPARE(f->DBENome->text(), QStringLiteral("LOJA NORTE LTDA"));
        QCOMPARE(f->DBEMunicipio->text(), QStringLiteral("JOINVILLE"));
        QCOMPARE(f->DBEEstado->text(), QStringLiteral("SC"));
        QCOMPARE(f->Registro().RCB_CIN, QStringLiteral("98765432000155"));

        // Another kind of document clears the payer.
        escolhe(f->CBTipo, QStringLiteral("CPF"));
        // The record is checked as well as the screen, since a document left in it would still
        // belong to the former payer.
        QCOMPARE(f->Registro().RCB_CIN, QString());
        QVERIFY(f->DBENome->text().isEmpty());
    }

    void dataDeEmissaoVaziaRecusada()
    {
        MessageRecorder mensagens;
        const std::unique_ptr<TFrmManRecibo> f = abre();
        f->DBEEmissao->setFocus(Qt::TabFocusReason);
        f->DBEEmissao->clear();
        QTest::keyClick(f->DBEEmissao, Qt::Key_Tab);
        QCOMPARE(mensagens.texts(), QStringList{QString::fromUtf8("Por Favor Informe Data de Emissão!")});
        // The focus has to come back to the date, so the operator cannot go on with it empty.
        QVERIFY(f->DBEEmissao->hasFocus());
        // The refusal just seen is dropped, so the emptiness check below speaks for the new date
        // alone.
        mensagens.clear();
        f->DBEEmissao->setCursorPosition(0);
        // Digits alone are typed from the start of the field: 05012025 has to be read as 5 January
        // 2025, day first.
        QTest::keyClicks(f->DBEEmissao, QStringLiteral("05012025"));
        QTest::keyClick(f->DBEEmissao, Qt::Key_Tab);
        QVERIFY(mensagens.texts().isEmpty());
        QCOMPARE(f->LblMes->text(), QStringLiteral("JANEIRO"));
        QCOMPARE(f->Registro().RCB_DTE, QDate(2025, 1, 5));
    }

    void f9ImprimeDeNovoAteOSetupSerDeixado()
    {
        const std::unique_ptr<TFrmManRecibo> f = abre();
        f->DBEValor->setFocus();
        f->DBEValor->selectAll();
        QTest::keyClicks(f->DBEValor, QStringLiteral("1.234,56"));
        // Typed in small letters on purpose: the page and the record are both expected in
        // capitals. Going to this field also takes the focus off the amount.
        digita(f->DBENome, QStringLiteral("maria da silva"));
        // The key goes to the form itself, not to a field. The second press has to print again
        // without anything being typed anew.
        QTest::keyClick(f.get(), Qt::Key_F9);
        QTest::keyClick(f.get(), Qt::Key_F9);
        QCOMPARE(m_papel.saidas.size(), 2);
        QVERIFY(m_papel.texto(1, 3).contains(QStringLiteral("1.234,56")));
        QVERIFY(m_papel.texto(1, 6).contains(QStringLiteral("MARIA DA SILVA")));
        m_papel.respostaSetup = false;
        QTest::keyClick(f.get(), Qt::Key_F9);
        // Leaving the setup adds no output, so the count stays at the 2 from before.
        QCOMPARE(m_papel.saidas.size(), 2);
        // The receipt is still being inserted with its payer intact, so neither printing nor
        // leaving the setup ends the entry.
        QVERIFY(f->Inserindo());
        QCOMPARE(f->Registro().RCB_CNO, QStringLiteral("MARIA DA SILVA"));
    }
};

PDV_TEST_MAIN(TstManRecibo)
#include "tst_manrecibo.moc"
