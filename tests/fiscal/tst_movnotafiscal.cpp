// The fiscal note editor as the menu opens it: a note typed with F2, its item and instalments, and
// saved with F8; a bad item kept in the panel; the annulment of an NF-e past its 168 hours.
#include <fiscal/notas/movnotafiscal.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <fiscal/notas/movnotafiscalexportanfe.h>
#include <framework/cadastro.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>

#include <tests/support/testmain.h>
#include <memory>

// A registration opened as a pick list on the rows of its statement; which class was opened is
// noted.
class TelaEscolhe : public TFrmCadastro {
public:
    // m_sql is filled in the initialiser list, before the body calls CriaTela, because FormCreate
    // reads it. The call sits in this constructor, not in the base one, since virtual calls made
    // while the base is being built would not reach the override below.
    TelaEscolhe(QWidget *owner, TFrmDM &dm, TParametro *parametro, const QString &sql)
        : TFrmCadastro(owner, &dm, parametro), m_sql(sql)
    {
        CriaTela();
    }

protected:
    void FormCreate() override
    {
        // The statement has to be in place before the inherited FormCreate runs, so that the base
        // class builds the screen on it.
        SQLCadastro = m_sql;
        TFrmCadastro::FormCreate();
    }

private:
    QString m_sql;
};

// Class names in the order their screens were built, shared by the tests of this program. Nothing
// in init or cleanup empties it, so a test that compares the whole list clears it first.
QStringList g_escolhas;

// Puts a TelaEscolhe behind a class name the editor opens by itself. The factory keeps a reference
// to dm and copies of the two strings, so the registration must be removed before the data module
// of the test is destroyed; callers do that with a scope guard.
void registraEscolha(TFrmDM &dm, const QString &classe, const QString &sql)
{
    // TelaEscolhe has no Q_OBJECT of its own, so the meta object given is the one of its base.
    TFormulario::RegistrarFabrica(classe, &TFrmCadastro::staticMetaObject,
                                  [&dm, classe, sql](QWidget *owner, TParametro *p) -> QWidget * {
                                      // Noted when the screen is built, so a choice that ends in a
                                      // cancel would be listed as well.
                                      g_escolhas << classe;
                                      return new TelaEscolhe(owner, dm, p, sql);
                                  });
}

// Qt Test calls init before and cleanup after each test function and each data row, so every case
// gets a fresh copy of the template database, a new data module and a new registration of the
// screen. Rows inserted by one test are never seen by another.
class TstMovNotaFiscal : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir and so destroyed before it, the same order cleanup follows.
    std::unique_ptr<TFrmDM> m_dm;

    // Runs a statement on the connection of the data module; params fill the question marks in
    // order.
    void sql(const QString &texto, const QVariantList &params = {})
    {
        TestSupport::executaSql(m_dm->Conexao(), texto, params);
    }
    // The single value a query gives, through the same connection as the screen. It comes as a
    // QVariant, which callers convert to the type they compare.
    QVariant valor(const QString &texto, const QVariantList &params = {})
    {
        return TestSupport::valorSql(m_dm->Conexao(), texto, params);
    }
    // Opening with an empty parameter, for the tests that do not care who called the screen.
    std::unique_ptr<TFrmMovNotaFiscal> abre()
    {
        TParametro p;
        return abre(p);
    }
    // Opens the editor through the registry by class name, so the registration made in init is
    // exercised too. The result is null when the registry gives no screen or one of another class,
    // which is why each test checks it before use. The caller owns the screen.
    std::unique_ptr<TFrmMovNotaFiscal> abre(TParametro &p)
    {
        TAberturaTela abertura;
        // A modal opening would block here until the screen closed. With both flags off control
        // comes back at once and the test drives the screen itself.
        abertura.modal = false;
        abertura.abrirTela = false;
        std::unique_ptr<TFrmMovNotaFiscal> tela(
            qobject_cast<TFrmMovNotaFiscal *>(TFormulario::Abre(QStringLiteral("TFrmMovNotaFiscal"), p, abertura)));
        if (tela) {
            // The opening was told not to show the screen, so it is shown here. The events are
            // then processed so that work queued by the opening is done before the test reads any
            // state.
            tela->show();
            QApplication::processEvents();
        }
        return tela;
    }
    // The text typed into the edit, then the edit left for `proxima` as Tab would.
    static void digita(TDBEdit *e, const QString &texto, QWidget *proxima = nullptr)
    {
        e->setFocus();
        // The selection makes the typed text replace what the edit held instead of being added to
        // it.
        e->selectAll();
        // Typing an empty string sends no key at all and would leave the old text, so an empty
        // value is given by deleting the selection.
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texto);
        // Validation and lookups happen when the edit is left. Without proxima the focus stays put
        // and those steps wait until something else takes it, such as the next call to this
        // helper.
        if (proxima) {
            proxima->setFocus();
            QApplication::processEvents();
        }
    }

private slots:
    // Order matters here: the database copy must exist before the connection, the connection
    // before the inserts, and the data module before the screen is registered with it. The rows
    // are the minimum shared by the tests: one municipality, document 1, one recipient without
    // address, one product, one CFOP and one authorised note.
    void init()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/notatela-XXXXXX"));
        const QString path = m_dir->filePath(QStringLiteral("nota.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        // Back to default factories before the data module is built, so that nothing set earlier
        // in the process carries over.
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(path);
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3550308, 'SAO PAULO', 'SP')"));
        // Document 1 is the issuer most tests work with. Its DOF_NRA of 10 is the starting point
        // for the number that novaNotaPeloTeclado expects.
        sql(QStringLiteral(
            "insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_AZU, DOF_MUN, "
            "DOF_OSF, DOF_SIT) values (1, '11222333000181', '55', '1', 10, 'N', 3550308, 'N', 'A')"));
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN) values ('CPF', '12345678909', "
                           "'MARIA SILVA', 3550308)"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (1, '000001', 'CAMISA')"));
        sql(QStringLiteral("insert into CFOP (CFO_COD, CFO_NOM) values ('5102', 'VENDA')"));
        // Registered again for each test because the data module passed by reference is a new
        // object each time. The callback answers true without doing anything.
        RegistraTelaNotaFiscal(*m_dm, {{}, [](int, QString *) { return true; }});
        // The last note names the default issuer.
        sql(QStringLiteral(
                "insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_NRO, NFS_DOP, NFS_SIT, NFS_STS, "
                "NFS_TGN, NFS_DTE, NFS_DHD) values (gen_id(GEN_NFS_COD, 1), 1, '55', 5, 'S', 'A', '3', '1', ?, ?)"),
            {QDate::currentDate(), QDateTime::currentDateTime().addSecs(-169 * 3600)});
    }
    void cleanup()
    {
        // The data module holds the connection to the file inside the folder, so it goes first and
        // the folder is removed after it.
        m_dm.reset();
        m_dir.reset();
    }

    // A key typed with an editor focused, as the keyboard gives it: F2 starts one note and is not
    // taken a second time for the items' F2 ("Favor informar documento fiscal!").
    void teclaPeloEditorFocado()
    {
        // The recorder is created before the screen here and in the other tests, so that a message
        // shown during the opening is caught as well.
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        tela->show();
        // Keyboard focus needs a window that is really on screen; without this wait focusWidget
        // could still be null.
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        tela->activateWindow();
        QWidget *focado = QApplication::focusWidget();
        QVERIFY(focado);
        // The key goes to the focused child and not to the form, as the other tests send it. It
        // can therefore pass through the child and its parents, which is the path where one press
        // might be handled twice.
        QTest::keyClick(focado, Qt::Key_F2);
        QCOMPARE(tela->CDSCadastro->State(), dsInsert);
        QCOMPARE(rec.texts(MessageKind::Information), QStringList());
        // A second handling would have tried to include an item, so both the absence of a message
        // and the empty item set are checked.
        QCOMPARE(tela->CDSItens->RecordCount(), 0);
    }

    // F2, the recipient and CFOP, an item of 2 x 50,00, three instalments, F8: the note is stored
    // numbered by the database with its item and instalments, and the list shows it.
    void novaNotaPeloTeclado()
    {
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        QTest::keyClick(tela.get(), Qt::Key_F2);
        TClientDataSet &nota = *tela->CDSCadastro;
        QCOMPARE(nota.State(), dsInsert);
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_DOF"))->AsInteger(), 1);
        // Document 1 has DOF_NRA at 10 and init has already inserted one note; the number expected
        // on screen is 12, and the stored row is checked below for the same value.
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_NRO"))->AsInteger(), 12);
        // The user may not type the number, since the database gives it.
        QVERIFY(tela->DBENroNota->isReadOnly());
        digita(tela->DBECfop, QStringLiteral("5102"), tela->DBEColaborador);
        digita(tela->DBEColaborador, QStringLiteral("12345678909"), tela->DBEEmissao);
        // Leaving the recipient looks up its row: the name comes from CLIENTE and the state from
        // the municipality it points to, 3550308 in SP.
        QCOMPARE(nota.FieldByName(QStringLiteral("CLI_RAZ"))->AsString(), QStringLiteral("MARIA SILVA"));
        QCOMPARE(nota.FieldByName(QStringLiteral("MUN_EST"))->AsString(), QStringLiteral("SP"));

        // A widget on a hidden page does not receive the focus from setFocus, so the page has to
        // be brought to the front before anything is typed in it.
        tela->PagOutros->setCurrentWidget(tela->TabItens);
        tela->BtnOutrosInclui->click();
        QCOMPARE(tela->CDSItens->State(), dsInsert);
        // A new item starts with the CFOP of the note, typed just above.
        QCOMPARE(tela->CDSItens->FieldByName(QStringLiteral("NFI_CFO"))->AsString(), QStringLiteral("5102"));
        // The text typed is PRO_CCP, not the key: 000001 has to resolve to PRO_COD 1 and bring the
        // product name.
        digita(tela->DBEProduto, QStringLiteral("000001"), tela->DBEDescricao);
        QCOMPARE(tela->CDSItens->FieldByName(QStringLiteral("NFI_PRO"))->AsInteger(), 1);
        QCOMPARE(tela->CDSItens->FieldByName(QStringLiteral("NFI_PN1"))->AsString(), QStringLiteral("CAMISA"));
        // No next widget is needed, because the following call moves the focus to the price and so
        // leaves the quantity.
        digita(tela->DBEQuantidade, QStringLiteral("2"));
        digita(tela->DBEUnitario, QStringLiteral("50"));
        tela->DBEUnidade->setFocus(); // leaving the price computes the item
        QCOMPARE(tela->CDSItens->FieldByName(QStringLiteral("NFI_TOT"))->AsCurrency(), Currency(100));
        // While an item is being typed the note cannot be saved, so an unfinished item is not left
        // behind by F8.
        QVERIFY(!tela->BtnGrava->isEnabled());
        tela->BtnOutrosGrava->click();
        QCOMPARE(tela->CDSItens->State(), dsBrowse);
        // Saving the item already adds it to the header, before the note itself is stored: 2 x 50
        // gives 100.
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_TON"))->AsCurrency(), Currency(100));

        tela->PagOutros->setCurrentWidget(tela->TabFatura);
        digita(tela->DBEParcelas, QStringLiteral("3"));
        // Leaving the count is what builds the instalments, so the focus is moved before the three
        // rows are counted.
        tela->CbxForma->setFocus();
        QCOMPARE(tela->CDSParcelas->RecordCount(), 3);

        QTest::keyClick(tela.get(), Qt::Key_F8);
        // Checked before the state, so that a refused save fails with the text of the refusal
        // instead of a bare state mismatch.
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(nota.State(), dsBrowse);
        // The codes come from a generator, so the highest one is the note just saved. Had nothing
        // been stored, this would find the note from init, numbered 5, and the comparison with 12
        // would fail.
        const QVariant nfs = valor(QStringLiteral("select max(NFS_COD) from NOTAFISCAL"));
        QCOMPARE(valor(QStringLiteral("select NFS_NRO from NOTAFISCAL where NFS_COD = ?"), {nfs}).toInt(), 12);
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCALPARCELAS where NFP_NFS = ?"), {nfs}).toInt(), 3);
        QCOMPARE(
            valor(QStringLiteral("select NFI_TOT from NOTAFISCALITENS where NFI_NFS = ?"), {nfs}).value<Currency>(),
            Currency(100));
        // The saved note stays the current one, with the list back in view.
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_COD"))->AsInteger(), nfs.toInt());
        // Visible and current are checked apart, since a tab can exist in the widget and still be
        // hidden.
        QVERIFY(tela->PagPrincipal->isTabVisible(tela->PagPrincipal->indexOf(tela->TabPesquisa)));
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
        QVERIFY(nota.Locate(QStringLiteral("NFS_COD"), nfs));
    }

    // An item under ST typed as the user does: the ST base and value worked out from the modality,
    // the MVA and the rate, and the note's ST totals shown beside its ICMS.
    void substituicaoDigitada()
    {
        MessageRecorder rec;
        // The template may already carry this CST, so the statement updates a match instead of
        // failing on a duplicate key.
        sql(QStringLiteral("update or insert into CST (CST_COD, CST_NOM, CST_REG) values ('010', 'TRIBUTADA COM ST', "
                           "'3') matching (CST_COD)"));
        auto tela = abre();
        QVERIFY(tela);
        QTest::keyClick(tela.get(), Qt::Key_F2);
        digita(tela->DBECfop, QStringLiteral("5102"), tela->DBEColaborador);
        digita(tela->DBEColaborador, QStringLiteral("12345678909"), tela->DBEEmissao);
        tela->PagOutros->setCurrentWidget(tela->TabItens);
        tela->BtnOutrosInclui->click();
        // Each field is left for the one that follows it, so every exit handler runs with the
        // values typed so far, as it does for a user. The product is given first because the
        // quantity and price belong to it, and the ST fields come after the ordinary rate they
        // build on.
        digita(tela->DBEProduto, QStringLiteral("000001"), tela->DBEDescricao);
        digita(tela->DBEQuantidade, QStringLiteral("1"));
        digita(tela->DBEUnitario, QStringLiteral("100"), tela->DBEUnidade);
        digita(tela->DBECst, QStringLiteral("010"), tela->DBEAliquota);
        digita(tela->DBEAliquota, QStringLiteral("18"), tela->DBEModalidadeSt);
        digita(tela->DBEModalidadeSt, QStringLiteral("4"), tela->DBEMvaSt);
        digita(tela->DBEMvaSt, QStringLiteral("40"), tela->DBEAliquotaSt);
        digita(tela->DBEAliquotaSt, QStringLiteral("18"), tela->DBEStIpi);
        // An exit note's ST amounts are the rules', as its ICMS amounts are.
        QVERIFY(!tela->DBEBaseSt->isEnabled());
        TClientDataSet &item = *tela->CDSItens;
        // Traced with the typed values: the base is 100 plus the MVA of 40%, that is 140. At 18%
        // it gives 25.20, and taking off the item's own ICMS of 18% on 100, 18.00, leaves 7.20.
        QCOMPARE(item.FieldByName(QStringLiteral("NFI_BST"))->AsCurrency(), Currency(140));
        QCOMPARE(item.FieldByName(QStringLiteral("NFI_SVS"))->AsCurrency(), TestSupport::money(QStringLiteral("7.20")));
        tela->BtnOutrosGrava->click();
        QCOMPARE(item.State(), dsBrowse);
        TClientDataSet &nota = *tela->CDSCadastro;
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_SBA"))->AsCurrency(), Currency(140));
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_SIC"))->AsCurrency(), TestSupport::money(QStringLiteral("7.20")));
        // The ST value is added to the goods in the note total: 100.00 + 7.20 = 107.20.
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_TON"))->AsCurrency(), TestSupport::money(QStringLiteral("107.20")));
        QVERIFY(tela->DBEBaseSubstituicao->isVisible());
        // The edit shows a decimal comma, which is turned into a point before the text is read
        // back as money.
        QCOMPARE(TestSupport::money(tela->DBEIcmsSubstituicao->text().replace(QLatin1Char(','), QLatin1Char('.'))),
                 TestSupport::money(QStringLiteral("7.20")));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    // An item without value is refused on a normal note and stays in its panel.
    void itemSemValor()
    {
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        QTest::keyClick(tela.get(), Qt::Key_F2);
        // With no CFOP in the header the inclusion itself is refused, so the first press yields
        // exactly one message and no item.
        tela->BtnOutrosInclui->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor informar CFOP!")});
        digita(tela->DBECfop, QStringLiteral("5102"), tela->DBEColaborador);
        digita(tela->DBEColaborador, QStringLiteral("12345678909"), tela->DBEEmissao);
        tela->BtnOutrosInclui->click();
        // Neither product, quantity nor price was typed, so the item reaches the save with no
        // value.
        tela->BtnOutrosGrava->click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Item não possui valor definido!"));
        // Still in insert and with the panel open, the user can correct the item instead of typing
        // it again.
        QCOMPARE(tela->CDSItens->State(), dsInsert);
        QVERIFY(tela->PnlItensCadastro->isVisible());
    }

    // Typed document 90 is not found and opens the document list; picking 90 is taken. A second
    // product picked with "..." names the volumes "DIVERSOS".
    void documentoEProdutoEscolhidos()
    {
        MessageRecorder rec;
        g_escolhas.clear();
        // Document 90 does exist, with series 9 and another number, so the list can offer it.
        // Unlike document 1 from init, its DOF_AZU is left unset.
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_MUN, "
                           "DOF_OSF, DOF_SIT) values (90, '11222333000181', '55', '9', 40, 3550308, 'N', 'A')"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (2, '000002', 'CALCA')"));
        sql(QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_NOM, OPC_CFO, OPC_SIT) values (1, 'VENDA', "
                           "'5102', 'S')"));
        // The statement gives one row, so accepting the list without moving in it picks document
        // 90. The product list works the same way for product 2.
        registraEscolha(*m_dm, QStringLiteral("TFrmCadDocFiscal"),
                        QStringLiteral("select DOF_COD from DOCUMENTOFISCAL where DOF_COD = 90"));
        registraEscolha(*m_dm, QStringLiteral("TFrmCadProduto"),
                        QStringLiteral("select PRO_COD from PRODUTO where PRO_COD = 2"));
        // The guard runs even when a failed check leaves the function early. That matters because
        // the factories refer to the data module, which cleanup destroys. Being declared before
        // the screen, it runs after the screen is gone.
        auto fim = qScopeGuard([] {
            TFormulario::DesregistrarClasse(QStringLiteral("TFrmCadDocFiscal"));
            TFormulario::DesregistrarClasse(QStringLiteral("TFrmCadProduto"));
        });
        // Answers a queued dialog as if its choice had been confirmed; both the stored result and
        // the returned one say accepted.
        const auto ok = [](QDialog *d) {
            d->setResult(QDialog::Accepted);
            return int(QDialog::Accepted);
        };
        auto tela = abre();
        QVERIFY(tela);
        QTest::keyClick(tela.get(), Qt::Key_F2);
        TClientDataSet &nota = *tela->CDSCadastro;
        // The answer is queued before the typing, because the list opens from inside the call that
        // leaves the field.
        rec.queueForm(ok);
        digita(tela->DBEDocFiscal, QStringLiteral("90"), tela->DBENroNota);
        // The exact list shows that the chooser opened once and that no other registered screen
        // was asked for.
        QCOMPARE(g_escolhas, QStringList{QStringLiteral("TFrmCadDocFiscal")});
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_DOF"))->AsInteger(), 90);
        // The series follows the chosen document, 9 instead of the 1 of the default issuer.
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_SER"))->AsString(), QStringLiteral("9"));
        QVERIFY2(rec.texts(MessageKind::Information).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));

        // The operation typed gives the note its CFOP.
        digita(tela->DBEOpComercial, QStringLiteral("1"), tela->DBECfop);
        // Nothing was typed in the CFOP yet, so the value can only have come from OPC_CFO of
        // operation 1.
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_CFO"))->AsString(), QStringLiteral("5102"));
        QCOMPARE(nota.FieldByName(QStringLiteral("OPC_NOM"))->AsString(), QStringLiteral("VENDA"));
        digita(tela->DBECfop, QStringLiteral("5102"), tela->DBEColaborador);
        digita(tela->DBEColaborador, QStringLiteral("12345678909"), tela->DBEEmissao);
        tela->PagOutros->setCurrentWidget(tela->TabItens);
        tela->BtnOutrosInclui->click();
        digita(tela->DBEProduto, QStringLiteral("000001"), tela->DBEQuantidade);
        digita(tela->DBEUnitario, QStringLiteral("10"), tela->DBEUnidade);
        tela->BtnOutrosGrava->click();
        QCOMPARE(tela->CDSItens->State(), dsBrowse);
        // One product alone leaves the volume fields empty; this is the state from which the
        // second product makes a difference.
        QVERIFY(nota.FieldByName(QStringLiteral("NFS_MAR"))->AsString().isEmpty());

        tela->BtnOutrosInclui->click();
        // Queued after the inclusion and right before the button, so the next form to open is the
        // product list.
        rec.queueForm(ok);
        tela->BtnProduto->click();
        QApplication::processEvents();
        QCOMPARE(g_escolhas.last(), QStringLiteral("TFrmCadProduto"));
        QCOMPARE(tela->CDSItens->FieldByName(QStringLiteral("NFI_PN1"))->AsString(), QStringLiteral("CALCA"));
        // The three header fields change as soon as the second product is chosen, while its item
        // is still being typed and has not been saved.
        for (const char *campo : {"NFS_MAR", "NFS_ESP", "NFS_NAT"})
            QCOMPARE(nota.FieldByName(QLatin1String(campo))->AsString(), QStringLiteral("DIVERSOS"));
    }

    // Header fields refused on exit keep the focus with the message; the others change nothing.
    void camposDoCabecalho()
    {
        MessageRecorder rec;
        // Both states exist in the table, so the refusal of EX at the end of the test does not
        // come from a missing row.
        sql(QStringLiteral("insert into ESTADO (EST_SIG) values ('EX')"));
        sql(QStringLiteral("insert into ESTADO (EST_SIG) values ('SP')"));
        auto tela = abre();
        QVERIFY(tela);
        QTest::keyClick(tela.get(), Qt::Key_F2);
        TClientDataSet &nota = *tela->CDSCadastro;
        // Events are processed first, because a refused field may get the focus back through a
        // queued event.
        const auto focado = [](QWidget *w) {
            QApplication::processEvents();
            return QApplication::focusWidget() == w;
        };

        // The note's values but the typed one's.
        const auto outros = [&nota](const char *digitado) {
            // A snapshot of every header field but the one typed. Taken before and after a refused
            // entry, two equal maps show that the refusal had no side effect on the rest of the
            // note.
            QVariantMap m;
            for (int i = 0; i < nota.FieldCount(); ++i)
                if (nota.Fields(i)->FieldName() != QLatin1String(digitado))
                    m.insert(nota.Fields(i)->FieldName(), nota.Fields(i)->Value());
            return m;
        };

        // A 14-digit recipient with wrong digits: the validator's text, the kind and the rest kept.
        const QVariantMap antesCliente = outros("NFS_INC");
        // This is the valid 11222333000181 with its last two digits replaced, so just the check
        // digits are wrong and the length still marks it as a CNPJ.
        digita(tela->DBEColaborador, QStringLiteral("11222333000100"), tela->DBEEmissao);
        QCOMPARE(rec.texts().last(), QStringLiteral("CNPJ Incorreto. Favor Verificar !"));
        QCOMPARE(outros("NFS_INC"), antesCliente);
        QVERIFY(focado(tela->DBEColaborador));

        // One case of the exit date. An invalid saida stands for an empty field, a null mensagem
        // for a value that must be accepted, and nome labels the failure.
        struct Caso {
            const char *nome;
            QDate saida;
            const char *mensagem;
        };
        // The dates are counted from the issue date of the note, so the cases do not depend on the
        // day the test runs.
        const QDate emissao = nota.FieldByName(QStringLiteral("NFS_DTE"))->AsDate();
        for (const Caso &c :
             {Caso{"one day earlier", emissao.addDays(-1), "Data de saída não pode ser inferior a data de emissão"},
              Caso{"same day", emissao, nullptr}, Caso{"empty", QDate(), nullptr}}) {
            // The count before the case doubles as the index of the first message it adds. With
            // two messages already recorded, the new one is at index 2; if none comes, value gives
            // an empty string and the comparison fails without reading past the end.
            const qsizetype antes = rec.texts().size();
            // The field takes the focus first and its value is then written to the dataset, so
            // that moving on to the hour is what triggers the check. The refused first case leaves
            // a bad date behind, which the next case overwrites.
            tela->DBESaida->setFocus();
            if (c.saida.isValid())
                nota.FieldByName(QStringLiteral("NFS_DTS"))->SetAsDate(c.saida);
            else
                nota.FieldByName(QStringLiteral("NFS_DTS"))->Clear();
            tela->DBEHora->setFocus();
            QApplication::processEvents();
            if (c.mensagem) {
                QCOMPARE(rec.texts().value(antes), QString::fromUtf8(c.mensagem));
                QVERIFY2(focado(tela->DBESaida), c.nome);
            } else {
                QVERIFY2(rec.texts().size() == antes, c.nome);
            }
        }

        // The intermediary's CNPJ through the validator; a good one passes.
        digita(tela->DBECnpjIntermediador, QStringLiteral("11222333000100"), tela->DBEHora);
        QCOMPARE(rec.texts().last(), QStringLiteral("CNPJ Incorreto. Favor Verificar !"));
        QVERIFY(focado(tela->DBECnpjIntermediador));
        // The good CNPJ must add nothing, so the count is kept and compared instead of the last
        // text, which would still be the earlier refusal.
        const qsizetype vistas = rec.texts().size();
        digita(tela->DBECnpjIntermediador, QStringLiteral("11222333000181"), tela->DBEHora);
        QCOMPARE(rec.texts().size(), vistas);
        QVERIFY(focado(tela->DBEHora));

        tela->PagOutros->setCurrentWidget(tela->TabTransportador);
        // Old values are planted so that the unknown municipality has something to clear: the
        // code, the name and the state must all end up empty, not just the code.
        nota.FieldByName(QStringLiteral("NFS_TMN"))->SetAsString(QStringLiteral("ANTIGO"));
        nota.FieldByName(QStringLiteral("NFS_TUF"))->SetAsString(QStringLiteral("SP"));
        digita(tela->DBETraMun, QStringLiteral("9999999"), tela->DBETraNom);
        for (const char *campo : {"NFS_TMU", "NFS_TMN", "NFS_TUF"})
            QVERIFY2(nota.FieldByName(QLatin1String(campo))->AsString().isEmpty(), campo);

        const QVariantMap antesTransportador = outros("NFS_TCN");
        // Thirteen digits fit neither a CPF of 11 nor a CNPJ of 14.
        digita(tela->DBETraCnp, QStringLiteral("1234567890123"), tela->DBETraNom);
        QCOMPARE(rec.texts().last(), QStringLiteral("CNPJ/CPF incorreto, favor verificar!"));
        QCOMPARE(outros("NFS_TCN"), antesTransportador);
        QVERIFY(focado(tela->DBETraCnp));
        // Dots and a dash around a good CPF pass, as does an empty document.
        const qsizetype recusas = rec.texts().size();
        // Without its punctuation this is 12345678909, the same valid CPF as the recipient from
        // init.
        digita(tela->DBETraCnp, QStringLiteral("123.456.789-09"), tela->DBETraNom);
        QVERIFY(!focado(tela->DBETraCnp));
        digita(tela->DBETraCnp, QString(), tela->DBETraNom);
        QVERIFY(nota.FieldByName(QStringLiteral("NFS_TCN"))->AsString().isEmpty());
        // One count covers both entries, the punctuated CPF and the empty document, neither of
        // which may add a message.
        QCOMPARE(rec.texts().size(), recusas);

        digita(tela->DBEPlaca, QStringLiteral("ab-c 1d23"), tela->DBETraNom);
        // The plate is stored in capitals without separators: ab-c 1d23 loses the dash and the
        // space and becomes ABC1D23.
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_PLC"))->AsString(), QStringLiteral("ABC1D23"));

        const qsizetype antes = rec.texts().size();
        // The carrier may be from EX, typed in small letters, while the same text is refused below
        // as the state of shipment.
        digita(tela->DBETraUf, QStringLiteral("ex"), tela->DBETraNom);
        QVERIFY2(rec.texts().size() == antes, qPrintable(rec.texts().join(QLatin1Char('|'))));
        tela->PagOutros->setCurrentWidget(tela->TabExportacao);
        digita(tela->DBEUFEmbarque, QStringLiteral("ex"), tela->DBELocalEmbarque);
        QCOMPARE(rec.texts().last(), QStringLiteral("UF inválida, favor verificar!"));
        QVERIFY(focado(tela->DBEUFEmbarque));
    }

    // A new note CFOP on a note of three items asks once; Yes gives it to the three, No to none.
    void cfopDaNotaNosItens()
    {
        MessageRecorder rec;
        // The second CFOP is inserted so that typing 5949 in the header finds a row.
        sql(QStringLiteral("insert into CFOP (CFO_COD, CFO_NOM) values ('5949', 'OUTRA SAIDA')"));
        auto tela = abre();
        QVERIFY(tela);
        QTest::keyClick(tela.get(), Qt::Key_F2);
        digita(tela->DBECfop, QStringLiteral("5102"), tela->DBEColaborador);
        digita(tela->DBEColaborador, QStringLiteral("12345678909"), tela->DBEEmissao);
        tela->PagOutros->setCurrentWidget(tela->TabItens);
        for (int i = 0; i < 3; ++i) {
            tela->BtnOutrosInclui->click();
            digita(tela->DBEProduto, QStringLiteral("000001"), tela->DBEQuantidade);
            digita(tela->DBEUnitario, QStringLiteral("10"), tela->DBEUnidade);
            // Checked on the first item alone; the other two are there to give the header change
            // several rows to work on.
            if (i == 0) {
                // Leaving the reduction brings the IPI page with the focus on its situation.
                tela->PagImpostos->setCurrentWidget(tela->TabIcms);
                tela->DBEReducao->setFocus();
                // The focus is sent to the unit, yet it must end on the IPI situation: leaving the
                // reduction overrides the widget the user was heading for.
                tela->DBEUnidade->setFocus();
                QApplication::processEvents();
                QCOMPARE(tela->PagImpostos->currentWidget(), tela->TabIpi);
                QCOMPARE(QApplication::focusWidget(), tela->DBEStIpi);
            }
            tela->BtnOutrosGrava->click();
            // An item left open would still show insert here, and the next inclusion would not
            // start from a closed one.
            QCOMPARE(tela->CDSItens->State(), dsBrowse);
        }
        QCOMPARE(tela->CDSItens->RecordCount(), 3);
        // Walks the items from first to last and collects their CFOP. It moves the current row and
        // leaves the set at its end, which the later steps do not depend on.
        const auto cfops = [&tela] {
            QStringList l;
            for (tela->CDSItens->First(); !tela->CDSItens->Eof(); tela->CDSItens->Next())
                l << tela->CDSItens->FieldByName(QStringLiteral("NFI_CFO"))->AsString();
            return l;
        };
        // Counts confirmations alone, so other messages do not disturb the check that each change
        // asks once and not once per item.
        const auto perguntas = [&rec] { return rec.texts(MessageKind::Confirmation).size(); };

        // The reply is queued before the typing, since the question is asked while the field is
        // being left.
        rec.queueReply(MessageReply::Yes);
        digita(tela->DBECfop, QStringLiteral("5949"), tela->DBEColaborador);
        QCOMPARE(perguntas(), 1);
        QCOMPARE(rec.texts(MessageKind::Confirmation).last(),
                 QStringLiteral("Ajustar o CFOP dos itens para o informado?"));
        QCOMPARE(cfops(), QStringList(3, QStringLiteral("5949")));

        rec.queueReply(MessageReply::No);
        digita(tela->DBECfop, QStringLiteral("5102"), tela->DBEColaborador);
        QCOMPARE(perguntas(), 2);
        // The No applies to the items and not to the header: the note takes 5102 while its three
        // items keep 5949.
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("NFS_CFO"))->AsString(), QStringLiteral("5102"));
        QCOMPARE(cfops(), QStringList(3, QStringLiteral("5949")));
    }

    // The final-consumer box moves the taxed state of a note whose issuer's state taxes presential
    // sales to final consumers: the operation's CFOP follows it.
    void consumidorFinalMudaOCfop()
    {
        MessageRecorder rec;
        // The operation carries two codes, OPC_CFO 5102 and OPC_CFF 6102. The test shows the note
        // moving between them.
        sql(QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_NOM, OPC_CFO, OPC_CFF, OPC_SIT) values (1, "
                           "'VENDA', '5102', '6102', 'S')"));
        auto tela = abre();
        QVERIFY(tela);
        QTest::keyClick(tela.get(), Qt::Key_F2);
        TClientDataSet &nota = *tela->CDSCadastro;
        // Writes straight to the dataset, so no edit is entered or left and the only handler
        // exercised is the one of the consumer box.
        const auto poe = [&nota](const char *campo, const char *valor) {
            nota.FieldByName(QLatin1String(campo))->SetAsString(QString::fromLatin1(valor));
        };
        poe("NFS_OPC", "1");
        // Issuer in SP and recipient in RJ make the sale interstate, which is why the starting
        // CFOP is 6102. EST_VPI at S and NFS_IPC at 1 supply the other conditions, so NFS_ICF
        // alone decides the outcome.
        poe("DOF_EST", "SP");
        poe("EST_VPI", "S");
        poe("MUN_EST", "RJ");
        poe("NFS_IPC", "1");
        poe("NFS_ICF", "0");
        poe("NFS_CFO", "6102");
        // Changing the index in code does not emit activated, which Qt reserves for a choice made
        // by the user, so the signal is sent by hand after the index is set.
        const auto escolhe = [&tela](const char *valor) {
            const int i = tela->DBCConsumidor->findData(QString::fromLatin1(valor));
            tela->DBCConsumidor->setCurrentIndex(i);
            emit tela->DBCConsumidor->activated(i);
        };
        // With the consumer final the sale counts as taxed in the issuer's state, and 6102 gives
        // way to 5102. Going back to 0 below must restore 6102, so the change works in both
        // directions.
        escolhe("1");
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_ICF"))->AsString(), QStringLiteral("1"));
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_CFO"))->AsString(), QStringLiteral("5102"));
        escolhe("0");
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_CFO"))->AsString(), QStringLiteral("6102"));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    // F4 on an NF-e authorised 169 hours ago is refused before any dialog opens.
    void anulacaoForaDoPrazo()
    {
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        // Note 1 comes from init with NFS_DHD set 169 x 3600 = 608400 seconds back, one hour
        // beyond the 168 allowed.
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), 1));
        // The button stays enabled for such a note; the time limit is checked when the key is
        // pressed.
        QVERIFY(tela->BtnExclui->isEnabled());
        QTest::keyClick(tela.get(), Qt::Key_F4);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Permitido cancelamento da nota fiscal até 168 horas(7 dias) "
                                                         "após a autorização de pelo sefaz!")});
    }

    // An authorised NF-e issued normally offers the letter, the export, the mail and the query,
    // not "F3-Altera"; the same note registered by EPEC offers none of the four.
    void acoesDaNotaAutorizada_data()
    {
        // Each row gives the value for NFS_TGN and whether the four actions must be offered.
        QTest::addColumn<QString>("tgn");
        QTest::addColumn<bool>("oferece");
        QTest::newRow("normal") << "1" << true;
        QTest::newRow("EPEC") << "2" << false;
    }
    void acoesDaNotaAutorizada()
    {
        QFETCH(QString, tgn);
        QFETCH(bool, oferece);
        // Changed before the screen opens, so that its list loads the note with the value under
        // test.
        sql(QStringLiteral("update NOTAFISCAL set NFS_TGN = ? where NFS_COD = 1"), {tgn});
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), 1));
        QCOMPARE(tela->BtnCCe->isEnabled(), oferece);
        QCOMPARE(tela->MenNotaFiscalExporta->isEnabled(), oferece);
        QCOMPARE(tela->MenEnviaPorEmail->isEnabled(), oferece);
        QCOMPARE(tela->MenNotaFiscalSituacao->isEnabled(), oferece);
        // Outside the flag on purpose: an authorised note cannot be altered in either row.
        QVERIFY(!tela->BtnAltera->isEnabled());
    }

    // F9 on a typed NF-e whose recipient has no address: the findings are shown and no issuing
    // screen opens; an NFC-e without the "NFCe" data folder is refused before any check.
    void imprimeComPendencias()
    {
        // Holds the Parametro of each opening. The factory below writes to it by reference, and
        // the guard, declared later, removes the factory before this list goes away.
        QStringList abertas;
        // A plain dialog takes the place of the issuing class, so an opening is recorded without
        // any issuing work. A missing parameter is noted as an empty string.
        TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovNotaFiscalNFe"), &QDialog::staticMetaObject,
                                      [&abertas](QWidget *owner, TParametro *p) -> QWidget * {
                                          abertas << (p ? p->Parametro : QString());
                                          return new QDialog(owner);
                                      });
        auto fim = qScopeGuard([] { TFormulario::DesregistrarClasse(QStringLiteral("TFrmMovNotaFiscalNFe")); });
        // Unlike the note from init, this one has NFS_STS at 1 and names the recipient, whose
        // CLIENTE row carries no address.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_NRO, NFS_DOP, NFS_SIT, NFS_STS, "
                           "NFS_TGN, NFS_DTE, NFS_TPC, NFS_INC) values (gen_id(GEN_NFS_COD, 1), 1, '55', 6, 'S', 'A', "
                           "'1', '1', ?, 'CPF', '12345678909')"),
            {QDate::currentDate()});
        const int nfs = valor(QStringLiteral("select max(NFS_COD) from NOTAFISCAL")).toInt();
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), nfs));
        QVERIFY(tela->BtnImprime->isEnabled());
        tela->BtnImprime->click();
        // The class is asked for once, with Parametro 99, so the expected list holds that value
        // and is not empty.
        QCOMPARE(abertas, QStringList{QStringLiteral("99")});
        QVERIFY2(rec.texts().join(QLatin1Char('\n')).contains(QStringLiteral("[DESTINATÁRIO]")),
                 qPrintable(rec.texts().join(QLatin1Char('\n'))));

        // The folder belongs to the data path of the machine, not to the temporary one, so the
        // second half depends on the environment. Where it exists the test is skipped from here
        // on, with the NF-e half already checked.
        const QString pastaNfce = TSistema::GetInstance()->GetPathData() + QStringLiteral("NFCe");
        if (QDir(pastaNfce).exists())
            QSKIP("a pasta NFCe existe neste ambiente");
        sql(QStringLiteral("update NOTAFISCAL set NFS_MOD = '65' where NFS_COD = ?"), {nfs});
        // The row was changed behind the screen's back, so the list is read again and the note
        // located anew before the button is pressed.
        tela->CDSCadastro->Refresh();
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), nfs));
        // Both records are emptied so that the exact comparisons below see what the second press
        // caused and nothing older.
        rec.clear();
        abertas.clear();
        tela->BtnImprime->click();
        // The refusal being the only message shows that the recipient findings of the first press
        // were not gathered again.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor instalar a NFC-e 4.00 9")});
        QVERIFY(abertas.isEmpty());
    }

    // "NF-e Exporta" on an authorised note: the dialog comes preset with the note's number and
    // issuer; no state ticked is refused and the dialog stays; then the export ends in success.
    void exportaDaNota()
    {
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), 1));
        QVERIFY(tela->MenNotaFiscalExporta->isEnabled());
        // Inside the temporary folder, so the exported files disappear with it in cleanup.
        const QString pasta = m_dir->filePath(QStringLiteral("exporta"));
        // Read back from the table instead of taking for granted the 5 given in the insert.
        const int numero = valor(QStringLiteral("select NFS_NRO from NOTAFISCAL where NFS_COD = 1")).toInt();
        bool preset = false, ficou = false;
        // This runs while the dialog is open, inside the trigger call below, so the captured
        // locals are still alive. The findings go into flags because the QVERIFY macros return
        // without a value and cannot be used in a function that returns int.
        rec.queueForm([&](QDialog *d) {
            auto *e = qobject_cast<TFrmMovNotaFiscalExportaNfe *>(d);
            // Another dialog is turned away, which leaves both flags false and makes the checks
            // after the trigger fail.
            if (!e)
                return int(QDialog::Rejected);
            // The range starts and ends on the note's own number, so confirming it as it stands
            // exports that single note.
            preset = e->SEInicial->value() == numero && e->SEFinal->value() == numero
                     && e->EdtDocFiscal->text() == QLatin1String("1");
            e->DESalvar->setText(pasta);
            // Sending to the accountant and making PDFs are switched off, which leaves the export
            // of the XML files to be tested.
            e->CBEnviaContador->setChecked(false);
            e->ChkPDF->setChecked(false);
            for (QCheckBox *c : {e->ChkAutorizadas, e->ChkCanceladas, e->ChkDenegadas, e->ChkCCe, e->ChkInutilizadas})
                c->setChecked(false);
            e->BtnConfirmaClick();
            // After the refused confirmation the dialog must not count as accepted; otherwise the
            // second try would work on a dialog already closed.
            ficou = e->result() != QDialog::Accepted;
            e->ChkAutorizadas->setChecked(true);
            e->BtnConfirmaClick();
            // The dialog's own result is handed back, so the editor sees the outcome the second
            // confirmation produced.
            return e->result();
        });
        tela->MenNotaFiscalExporta->trigger();
        QVERIFY(preset);
        QVERIFY(ficou);
        // The order matters as well: first the refusal with no state ticked, then the success.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("Nenhum status selecionado, favor verificar!"),
                                           QStringLiteral("Notas fiscais exportadas com sucesso!")}));
        // arg replaces both marks with the same number, so note 5 is looked for under Num_5_5. The
        // 1 in DOC_1 is literal, the code of the document.
        QVERIFY(QDir(pasta + QStringLiteral("/Exportacao_XML/Num_%1_%1/DOC_1_11222333000181").arg(numero)).exists());
    }

    // F5 on a stored note: the record page as a view, the header closed, the items in front. The
    // item, instalment and reference grids paint their current row only under PRS_GSCL "S",
    // a settings row without the column included.
    void folhaDeDados_data()
    {
        // An empty gscl does not mean an empty value but a settings set without the column.
        QTest::addColumn<QString>("gscl");
        QTest::addColumn<bool>("destaca");
        QTest::newRow("S") << "S" << true;
        QTest::newRow("N") << "N" << false;
        QTest::newRow("sem a coluna") << "" << false;
    }
    void folhaDeDados()
    {
        QFETCH(QString, gscl);
        QFETCH(bool, destaca);
        // The settings are rebuilt by hand with just the fields the case needs. The old fields
        // must be dropped before the new ones are added, and all of it has to happen before the
        // screen opens.
        TClientDataSet &prop = m_dm->QryPropriedade();
        prop.Close();
        prop.ClearFields();
        prop.AddField(QStringLiteral("PRS_AFEN"), ftInteger);
        if (!gscl.isEmpty())
            prop.AddField(QStringLiteral("PRS_GSCL"), ftString, 1);
        prop.CreateDataSet();
        // The row must have as many values as there are fields: one without PRS_GSCL, two with it.
        prop.AppendRecord(gscl.isEmpty() ? QVariantList{1} : QVariantList{1, gscl});
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        for (TDBGrid *g : {tela->DBGItens, tela->DBGParcelas, tela->DBGRef})
            QCOMPARE(g->DestacaLinhaAtual(), destaca);
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), 1));
        // A header left open by an earlier inclusion is closed by the view too.
        tela->PnlNota->setEnabled(true);
        // The view must be available before the key is sent; otherwise the checks that follow
        // would fail for an unrelated reason.
        QVERIFY(tela->BtnMostra->isEnabled());
        QTest::keyClick(tela.get(), Qt::Key_F5);
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabCadastro);
        QVERIFY(!tela->PnlNota->isEnabled());
        QVERIFY(!tela->GrpNota->isEnabled());
        QCOMPARE(tela->PagOutros->currentWidget(), tela->TabItens);
        // Asked of the screen and not of the application, so the answer holds even when the window
        // is not the active one.
        QWidget *foco = tela->focusWidget();
        // The focus may rest on the tab widget itself or on a direct child of it, such as its tab
        // bar.
        QVERIFY(foco && (foco == tela->PagOutros || foco->parentWidget() == tela->PagOutros));
        // Browsing only: the item panel stays shut and nothing can be typed into the header.
        QVERIFY(!tela->PnlItensCadastro->isVisible());
        // A widget counts as disabled when one of its parents is, so closing the header panel is
        // enough to shut its edits.
        QVERIFY(!tela->DBEDocFiscal->isEnabled());
        QCOMPARE(tela->CDSCadastro->State(), dsBrowse);
    }

    // 99 typed in the list's document filter, with no such record, opens the filter's chooser and
    // takes the code chosen there.
    void filtroDocumentoInexistente()
    {
        MessageRecorder rec;
        g_escolhas.clear();
        // The chooser offers document 1, a code different from the 99 typed, so the final text
        // shows which of the two was kept.
        registraEscolha(*m_dm, QStringLiteral("TFrmCadDocFiscal"),
                        QStringLiteral("select DOF_COD from DOCUMENTOFISCAL where DOF_COD = 1"));
        auto fim = qScopeGuard([] { TFormulario::DesregistrarClasse(QStringLiteral("TFrmCadDocFiscal")); });
        auto tela = abre();
        QVERIFY(tela);
        rec.queueForm([](QDialog *d) {
            d->setResult(QDialog::Accepted);
            return int(QDialog::Accepted);
        });
        tela->EdtDocFiscal->setText(QStringLiteral("99"));
        // Setting the text in code does not emit editingFinished, so the signal that ends the
        // typing is sent by hand.
        emit tela->EdtDocFiscal->editingFinished();
        QCOMPARE(g_escolhas, QStringList{QStringLiteral("TFrmCadDocFiscal")});
        QCOMPARE(tela->EdtDocFiscal->text(), QStringLiteral("1"));
        // Choosing a value for the filter must not put the list into edit or insert.
        QVERIFY(tela->CDSCadastro->State() == dsBrowse);
    }

    // The list keeps the arrows, not Tab: from it Tab walks the filter in its order, the document
    // filter among them, and back to the list; Shift+Tab goes from the list to what precedes it.
    void tabSaiDaListaPeloFiltro()
    {
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        // focusWidget of the application answers for the active window, and every step below
        // relies on it.
        QApplication::setActiveWindow(tela.get());
        // As the framework gives it to a user who may arrange the list's columns.
        tela->DBGPesquisa->setTabKeyNavigation(true);
        tela->DBGPesquisa->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), tela->DBGPesquisa);
        QStringList caminho;
        // Seven presses: six controls of the filter and the return to the list.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Each press goes to whatever has the focus by then. A lost focus is noted as an empty
            // name, so the comparison of the whole path shows where it broke.
            caminho << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        QCOMPARE(caminho,
                 (QStringList{QStringLiteral("DEApartir"), QStringLiteral("DEAte"), QStringLiteral("EdtDocFiscal"),
                              QStringLiteral("CbbTipoEmissao"), QStringLiteral("CbbStatus"),
                              QStringLiteral("BtnConsulta"), QStringLiteral("DBGPesquisa")}));
        // Shift+Tab arrives as Key_Backtab with the shift modifier, so that is what is sent. The
        // focus is back on the list at this point, and the query button is what precedes it.
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), tela->BtnConsulta);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    // A transfer opened by the other movements: the note is built unsaved with the movement's
    // item, and the operation chooser opens by itself right after.
    void notaDoMovimento()
    {
        MessageRecorder rec;
        g_escolhas.clear();
        sql(QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_NOM, OPC_CFO, OPC_SIT) values (11, "
                           "'TRANSFERENCIA', '5152', 'S')"));
        // The rows are inserted in the order they refer to each other: the employee, then movement
        // 9 that names him, then the item that names the movement.
        sql(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'ANA')"));
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN, MOV_TPC, MOV_INC) "
                           "values (9, 4, 'S', current_date, 1, 'CPF', '12345678909')"));
        sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_DTE, "
                           "MOI_PRU) values (1, 9, 1, 'A', 3, current_date, 25)"));
        // Operation 11 is the only row of this list, the same one the note is expected to carry
        // already.
        registraEscolha(*m_dm, QStringLiteral("TFrmCadOperacaoComercial"),
                        QStringLiteral("select OPC_COD from OPERACAOCOMERCIAL where OPC_COD = 11"));
        auto fim = qScopeGuard([] { TFormulario::DesregistrarClasse(QStringLiteral("TFrmCadOperacaoComercial")); });
        // SubParametro points to this local, so it must outlive the opening; declared before the
        // screen, it is also destroyed after it.
        TParametroNotaOrigem origem;
        origem.dados.mCodMovimento = 9;
        origem.dados.mDocFiscal = QStringLiteral("1");
        origem.dados.mFrete = QStringLiteral("9");
        TParametro p;
        // Parametro repeats the movement code given in origem, and Parametro3 has the same value
        // as the MOV_MOT of the row inserted above.
        p.Parametro = QStringLiteral("9");
        p.Parametro2 = QStringLiteral("0");
        p.Parametro3 = QStringLiteral("4");
        p.SubParametro = &origem;
        auto tela = abre(p);
        QVERIFY(tela);
        // The note is still in insert when the opening returns, so nothing has been stored and the
        // user can go on editing.
        QCOMPARE(tela->CDSCadastro->State(), dsInsert);
        // The operation is already filled in without any answer from the chooser.
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("NFS_OPC"))->AsInteger(), 11);
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("NFS_MOV"))->AsInteger(), 9);
        QCOMPARE(tela->CDSItens->RecordCount(), 1);
        // The chooser opens from the event loop after the screen is up, so the check is repeated
        // for a while instead of being made once.
        QTRY_VERIFY(g_escolhas.contains(QStringLiteral("TFrmCadOperacaoComercial")));
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included here,
// after the full declaration, for its slots to be known.
PDV_TEST_MAIN(TstMovNotaFiscal)
#include "tst_movnotafiscal.moc"
