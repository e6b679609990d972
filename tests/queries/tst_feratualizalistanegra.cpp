// The blocking-update tool as the cashier meets it: opened by class name as the menu does, the
// customer recognised and looked up as the document is left, the customer search, and the
// history screen's "Atualiza bloqueio" that rebuilds the history after OK.
#include <queries/conhistoricocliente.h>
#include <queries/feratualizalistanegra.h>
#include <registrations/cadcliente.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include <tests/support/testmain.h>

namespace {

// No test here expects this text; falhaNaoEhSucesso asserts that it is absent. It has to match the
// dialog's wording exactly, because an absence check also passes on a text that is merely
// different.
const QString kFlnSucesso = QStringLiteral("Atualização realizada com sucesso!");
// What an update that changed nothing says instead.
const QString kFlnNada = QStringLiteral("Nenhuma alteração realizada na situação do cliente!");
// The head office's connection says why it is out of reach; the update then changes nothing.
const QString kFlnMatriz = QStringLiteral("Não foi possível acessar o servidor na matriz!\rMatriz inacessível nas propriedades!");

} // namespace

// Drives the real dialog against a fresh database copy. The handlers are mostly called directly,
// so that focus and window activation matter only in the tests that show a window. A
// MessageRecorder stands in for the user: it collects the messages and forms that come up, and a
// form queued beforehand gets a callback that acts on the dialog and returns its result.
class TstFerAtualizaListaNegra : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds a connection to pdv.fdb inside m_dir. It is declared after m_dir so that it is
    // destroyed first, the same order cleanup() uses.
    std::unique_ptr<TFrmDM> m_dm;

    // Runs on the data module's own connection, the one the dialogs under test are given through
    // m_dm.
    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(m_dm->Conexao(), texto, params); }

private slots:
    // Qt Test calls this before every test function and again before every data row. Each row
    // therefore starts from the same three customers and the same list, and a test may even alter
    // the schema.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/bloqueio-tela-XXXXXX"));
        // Set before the data module is built, so the per-user folder is inside the temporary
        // directory from the start.
        qputenv("PDV_USER_ROOT", QFile::encodeName(m_dir->filePath(QStringLiteral("usuario"))));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        // The factories are static state shared by all TFrmDM objects. Assigning a default set
        // keeps one test's replacements out of the next.
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        // The settings dataset is rebuilt by hand as one in-memory row. It has to be closed and
        // stripped of its fields before new ones are added. PRS_CLC, PRS_APIW and FIL_APE exist
        // but get no value; PRS_OFF is N and PRS_COD is 2.
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c : {"PRS_OFF", "PRS_CLC", "PRS_APIW", "FIL_APE"})
            p.AddField(QLatin1String(c), ftString, 20);
        p.AddField(QStringLiteral("PRS_COD"), ftInteger);
        p.CreateDataSet();
        p.Append();
        p.FieldByName(QStringLiteral("PRS_OFF"))->SetValue(QStringLiteral("N"));
        p.FieldByName(QStringLiteral("PRS_COD"))->SetValue(2);
        p.Post();
        // The blocked customer, CLI_BLM = 'B', is the one the update tests work on. The other two
        // records leave the mark out.
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_BLM) values ('CPF', '52998224725', "
                           "'MARIA TESTE', 'B')"));
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CNPJ', '11222333000181', "
                           "'LOJA DO JOAO LTDA')"));
        // The foreign code is stored six characters wide, which is why a typed 123 has to become
        // 000123 before the lookup can match.
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('EX', '000123', 'JUAN DEL ESTE')"));
        // The release list starts with one entry for another customer: 4 letters, 14 digits and 2
        // spaces make 20 characters. The blocked customer is not in it, so an unwanted release
        // would show as a longer text.
        sql(QStringLiteral("insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_STR) values ('PRS_ELNE', 'S', "
                           "'CNPJ11222333000181  ')"));
    }
    void cleanup()
    {
        m_dm.reset();
        m_dir.reset();
        qunsetenv("PDV_USER_ROOT");
    }

    // What the menu does: the screen opener by class name, modal. The cashier types, leaves the
    // field and confirms; with the head office out of reach the list stays as it was.
    void abertoPeloMenu()
    {
        // Has to come before Criar(), which is given nothing but the class name to find the screen
        // by.
        RegistraTelaFerAtualizaListaNegra(*m_dm);
        MessageRecorder rec;
        QString tipo, documento, nome, titulo;
        // The callback runs while Criar() is still in progress. It copies what it sees into locals
        // and leaves the comparing for later, because QCOMPARE returns without a value on failure
        // and cannot stand in a lambda that returns int.
        rec.queueForm([&](QDialog *form) {
            // A different dialog gives 0, which is QDialog::Rejected, and the strings stay empty,
            // so the title comparison below fails.
            auto *tela = qobject_cast<TFrmFerAtualizaListaNegra *>(form);
            if (!tela)
                return 0;
            tela->resize(460, 150);
            tela->show();
            titulo = tela->windowTitle();
            // Entering the field takes the mask off. It is called by hand so that typing does not
            // depend on the window having focus.
            tela->EdtSelecaoEnter();
            QTest::keyClicks(tela->EdtSelecao, QStringLiteral("52998224725"));
            tela->EdtSelecaoExit();
            tipo = tela->CBTipo->currentText();
            documento = tela->Selecao();
            nome = tela->LblSelecao->text();
            // Keeps a picture of the dialog. BLOQUEIO_GRAB chooses where it goes; without it the
            // file lands in the temporary directory and disappears with it.
            tela->grab().save(qEnvironmentVariable("BLOQUEIO_GRAB", m_dir->filePath(QStringLiteral("bloqueio.png"))));
            // F8 sent to the dialog itself confirms, as the two messages expected below show.
            QTest::keyClick(tela, Qt::Key_F8);
            return tela->result();
        });
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmFerAtualizaListaNegra"));
        f.SetModal(true);
        // The caller owns what Criar() returns, and deleting a null pointer would do nothing.
        delete f.Criar();
        QCOMPARE(titulo, QStringLiteral("Atualiza situação cliente (Bloqueio)"));
        QCOMPARE(tipo, QStringLiteral("CPF"));
        QCOMPARE(documento, QStringLiteral("52998224725"));
        QCOMPARE(nome, QStringLiteral("MARIA TESTE"));
        // The order counts: first the reason the head office is out of reach, then the notice that
        // nothing changed.
        QCOMPARE(rec.texts(MessageKind::Information), QStringList({kFlnMatriz, kFlnNada}));
        QVERIFY(rec.texts(MessageKind::Error).isEmpty());
        // The whole text is compared, padding included, so an entry added, removed or trimmed
        // would be noticed.
        QCOMPARE(TestSupport::valorSql(m_dm->Conexao(), QStringLiteral("select PRP_STR from PROPRIEDADE where "
                                                                       "PRP_COD = 'PRS_ELNE'"))
                     .toString(),
                 QStringLiteral("CNPJ11222333000181  "));
    }

    // Leaving the field: the type follows the number, a short foreign code gets its zeros, and a
    // document no customer has opens the customer search.
    void saiDoDocumento_data()
    {
        QTest::addColumn<QString>("escolhido");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("pesquisa"); // the customer search opened
        // With EX chosen, 123 is filled up to 000123 and then finds the stored customer.
        QTest::newRow("ex curto") << "EX" << "123" << "EX" << "000123" << "JUAN DEL ESTE" << false;
        // Fourteen digits that form a CNPJ win over the chosen CPF, and the lookup already uses
        // the corrected type.
        QTest::newRow("cnpj com cpf escolhido") << "CPF" << "11222333000181" << "CNPJ" << "11222333000181"
                                                << "LOJA DO JOAO LTDA" << false;
        // A well-formed CPF without a record opens the search. No form is queued for it, so nobody
        // is chosen: the number stays and the name is empty.
        QTest::newRow("sem cadastro") << "CPF" << "11144477735" << "CPF" << "11144477735" << "" << true;
        // An empty field is left quietly, without opening the search.
        QTest::newRow("vazio") << "CPF" << "" << "CPF" << "" << "" << false;
    }
    void saiDoDocumento()
    {
        QFETCH(QString, escolhido);
        QFETCH(QString, digitado);
        QFETCH(QString, tipo);
        QFETCH(QString, documento);
        QFETCH(QString, nome);
        QFETCH(bool, pesquisa);
        MessageRecorder rec;
        TFrmFerAtualizaListaNegra tela(nullptr, *m_dm);
        // A leftover name, there to prove that CBTipoSelect() clears it.
        tela.LblSelecao->setText(QStringLiteral("ANTERIOR"));
        tela.CBTipo->setCurrentIndex(tela.CBTipo->findText(escolhido));
        // Setting the index from code does not emit activated, the signal of a user's choice, so
        // the handler is called explicitly.
        tela.CBTipoSelect();
        QCOMPARE(tela.LblSelecao->text(), QString());
        // Must come before setText(): with a mask still in place QLineEdit would fit the text to
        // it, and 14 digits could lose their end under a mask for 11.
        tela.EdtSelecaoEnter();
        QVERIFY(tela.EdtSelecao->inputMask().isEmpty());
        tela.EdtSelecao->setText(digitado);
        tela.EdtSelecaoExit();
        QCOMPARE(tela.CBTipo->currentText(), tipo);
        QCOMPARE(tela.Selecao(), documento);
        QCOMPARE(tela.LblSelecao->text(), nome);
        QCOMPARE(rec.texts(MessageKind::Form).size(), pesquisa ? 1 : 0);
    }

    // As typed: the field entered drops the mask, Tab leaves it and looks the customer up.
    void digitadoESaiComTab()
    {
        MessageRecorder rec;
        TFrmFerAtualizaListaNegra tela(nullptr, *m_dm);
        tela.CBTipo->setCurrentIndex(tela.CBTipo->findText(QStringLiteral("EX")));
        tela.CBTipoSelect();
        QVERIFY(!tela.EdtSelecao->inputMask().isEmpty());
        tela.show();
        // Focus events reach the field only in an active window, and this test relies on them
        // instead of calling the handlers.
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        // The field gets focus without being asked to, so it is where the dialog starts.
        QTRY_VERIFY(tela.EdtSelecao->hasFocus());
        QVERIFY(tela.EdtSelecao->inputMask().isEmpty());
        QTest::keyClicks(tela.EdtSelecao, QStringLiteral("123"));
        QTest::keyClick(tela.EdtSelecao, Qt::Key_Tab);
        QVERIFY(!tela.EdtSelecao->hasFocus());
        QCOMPARE(tela.Selecao(), QStringLiteral("000123"));
        QCOMPARE(tela.LblSelecao->text(), QStringLiteral("JUAN DEL ESTE"));
        // A customer that is found brings up neither a message nor the search form.
        QVERIFY(rec.shown().isEmpty());
    }

    // Choosing the type puts its mask back and clears what was typed.
    void mascaraDoTipo()
    {
        TFrmFerAtualizaListaNegra tela(nullptr, *m_dm);
        tela.CBTipo->setCurrentIndex(tela.CBTipo->findText(QStringLiteral("CNPJ")));
        tela.CBTipoSelect();
        // No EdtSelecaoEnter() here, so the mask is still on: text() gives 11.222.333/0001-81
        // while Selecao() gives the bare 14 digits.
        tela.EdtSelecao->setText(QStringLiteral("11222333000181"));
        QCOMPARE(tela.EdtSelecao->text(), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(tela.Selecao(), QStringLiteral("11222333000181"));
        // RUC has no mask, unlike CNPJ and EX, so an empty mask shows that the CNPJ one was really
        // replaced.
        tela.CBTipo->setCurrentIndex(tela.CBTipo->findText(QStringLiteral("RUC")));
        tela.CBTipoSelect();
        QVERIFY(tela.EdtSelecao->inputMask().isEmpty());
        QCOMPARE(tela.Selecao(), QString());
    }

    // An update that fails says why and leaves the dialog open: no success over nothing written.
    void falhaNaoEhSucesso()
    {
        // Without CLI_BLM the update fails, while the lookup by document still works. The name
        // check below confirms that the dialog got as far as a recognised customer. The database
        // copy is this test's own, so the drop reaches no other.
        sql(QStringLiteral("alter table CLIENTE drop CLI_BLM"));
        MessageRecorder rec;
        TFrmFerAtualizaListaNegra tela(nullptr, *m_dm);
        tela.EdtSelecao->setText(QStringLiteral("52998224725"));
        tela.EdtSelecaoExit();
        QCOMPARE(tela.LblSelecao->text(), QStringLiteral("MARIA TESTE"));
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Error).size(), 1);
        QVERIFY(!rec.texts(MessageKind::Information).contains(kFlnSucesso));
        // QDialog::result() is Rejected until something accepts the dialog, so this holds as long
        // as the error did not end in an accept.
        QCOMPARE(tela.result(), int(QDialog::Rejected));
    }

    // Cancel changes nothing and says nothing.
    void cancela()
    {
        MessageRecorder rec;
        TFrmFerAtualizaListaNegra tela(nullptr, *m_dm);
        tela.EdtSelecao->setText(QStringLiteral("52998224725"));
        tela.EdtSelecaoExit();
        tela.BtnCancela->click();
        QCOMPARE(tela.result(), int(QDialog::Rejected));
        // shown() covers messages and forms alike, so the lookup on leaving the field was silent
        // too.
        QVERIFY(rec.shown().isEmpty());
    }

    // The history screen opens the tool on its customer and rebuilds the history after OK only.
    void doHistorico_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("confirmado") << true;
        QTest::newRow("cancelado") << false;
    }
    void doHistorico()
    {
        QFETCH(bool, confirma);
        MessageRecorder rec;
        // Type and document of the customer the history is about. It is declared before the screen
        // because the screen receives its address, and so it outlives it.
        TParametro parametro;
        parametro.Parametro = QStringLiteral("CPF");
        parametro.Parametro2 = QStringLiteral("52998224725");
        TFrmConHistoricoCliente historico(nullptr, *m_dm, &parametro);
        historico.show();
        QVERIFY(QTest::qWaitForWindowExposed(&historico));
        // isVisible() is true only once the parents are shown as well, hence the show() and the
        // wait before it.
        QVERIFY(historico.BtnListaNegra->isVisible());
        QCOMPARE(historico.BtnListaNegra->text(), QStringLiteral("Atualiza bloqueio"));
        // Opening the screen may have left text and messages behind. Both are cleared, so that
        // text found later can come only from the rebuild.
        historico.RETexto->clear();
        rec.clear();
        QString nome, documento;
        rec.queueForm([&](QDialog *form) {
            auto *tela = qobject_cast<TFrmFerAtualizaListaNegra *>(form);
            if (!tela)
                return 0;
            // Read before anything is typed or left: the customer handed over by the history
            // screen is already looked up.
            nome = tela->LblSelecao->text();
            documento = tela->Selecao();
            (confirma ? tela->BtnGrava : tela->BtnCancela)->click();
            return tela->result();
        });
        // The click returns after the tool has closed, so the captured values can be compared
        // straight away.
        historico.BtnListaNegra->click();
        QCOMPARE(nome, QStringLiteral("MARIA TESTE"));
        QCOMPARE(documento, QStringLiteral("52998224725"));
        QCOMPARE(rec.texts(MessageKind::Information), confirma ? QStringList({kFlnMatriz, kFlnNada}) : QStringList());
        // Even an update that changed nothing rebuilds the history, because OK was pressed; after
        // Cancel the text stays cleared.
        QCOMPARE(historico.RETexto->toPlainText().isEmpty(), !confirma);
    }

    // The customer search hands back type, document and name, and the confirm button is next;
    // a search left without a choice gives the field back.
    void escolhidoNaPesquisa_data()
    {
        QTest::addColumn<bool>("escolhe");
        QTest::newRow("escolhido") << true;
        QTest::newRow("desistiu") << false;
    }
    void escolhidoNaPesquisa()
    {
        QFETCH(bool, escolhe);
        MessageRecorder rec;
        QString titulo;
        // Queued before the dialog is used, since the search opens inside EdtSelecaoExit().
        rec.queueForm([&](QDialog *form) {
            auto *cadastro = qobject_cast<TFrmCadCliente *>(form);
            if (!cadastro || !escolhe)
                return int(QDialog::Rejected);
            form->show();
            titulo = form->windowTitle();
            // The row the dataset stands on at acceptance is the choice that comes back, so moving
            // the cursor is all the selecting needed.
            cadastro->CDSCadastro->Locate(QStringLiteral("CLI_INF"), QStringLiteral("11222333000181"));
            return int(QDialog::Accepted);
        });
        TFrmFerAtualizaListaNegra tela(nullptr, *m_dm);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        tela.EdtSelecaoEnter();
        // No customer has this number, which forces the search open. If it is given up, 99999 must
        // remain exactly as typed, with no name beside it.
        tela.EdtSelecao->setText(QStringLiteral("99999"));
        tela.EdtSelecaoExit();
        QCOMPARE(rec.texts(MessageKind::Form).size(), 1);
        if (!escolhe) {
            QCOMPARE(tela.Selecao(), QStringLiteral("99999"));
            QCOMPARE(tela.LblSelecao->text(), QString());
            return;
        }
        QCOMPARE(titulo, QStringLiteral("Clientes"));
        QCOMPARE(tela.CBTipo->currentText(), QStringLiteral("CNPJ"));
        QCOMPARE(tela.Selecao(), QStringLiteral("11222333000181"));
        QCOMPARE(tela.LblSelecao->text(), QStringLiteral("LOJA DO JOAO LTDA"));
        // A widget has focus only in an active window, so the check is waived where the platform
        // did not activate this one.
        QVERIFY(tela.BtnGrava->hasFocus() || !tela.isActiveWindow());
    }
};

// The class is declared in this source file, so its moc output has to be included below it.
PDV_TEST_MAIN(TstFerAtualizaListaNegra)
#include "tst_feratualizalistanegra.moc"
