// The product screen offscreen on a copy of the upgraded database: the search page's filters,
// "Novo" with its defaults saved with Brazilian numbers typed, hidden fields, the price-list
// columns and the start that registers one product and closes.
#include <registrations/cadproduto.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

// Works the product screen as an operator would and compares the result with the dataset, the
// widgets and the PRODUTO and PAUTAPRODUTO tables. One database is built for the whole class, and
// init empties the tables the tests fill and writes the basic settings again. Rows put in other
// tables, such as ESTADO and NCM, stay for the tests that follow. Each test prepares its rows,
// settings and fake services first and constructs the screen afterwards.
class TstCadProduto : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    // Handed to each screen when it is built. A test that needs another answer changes it before
    // that point.
    FakeServicosCadProduto m_servicos;

    // Reads the titles from the grid's model, in column order, as the operator sees them. A field
    // hidden by the settings is expected to be missing from this list.
    QStringList titulos(TFrmCadProduto &tela)
    {
        QStringList l;
        for (int i = 0; i < tela.DBGPesquisa->ColumnCount(); ++i)
            l << tela.DBGPesquisa->model()->headerData(i, Qt::Horizontal).toString();
        return l;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        // The PAUTAPRODUTO rows go first because they point to both a price list and a product.
        for (const char *t : {"PAUTAPRODUTO", "PAUTA", "PRODUTO", "TELA", "COLECAO"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        m_f.propriedades({{QStringLiteral("PRS_DCS"), 6}, {QStringLiteral("MUN_EST"), QStringLiteral("SP")},
                          {QStringLiteral("PRS_UPV"), QStringLiteral("S")}, {QStringLiteral("PRS_UPA"), QStringLiteral("S")},
                          {QStringLiteral("PRS_EPC"), QStringLiteral("S")}});
        // A fresh object undoes what a test changed, such as the malote answer set to N in
        // lojaConectadaSemMalote.
        m_servicos = FakeServicosCadProduto();
    }

    // Three products tell the filters apart: 1 is active and in collection 3, 2 is active without
    // a collection, 3 is inactive. The screen opens with the two active ones.
    void pesquisa()
    {
        m_f.exec(QStringLiteral("insert into COLECAO (CLO_COD, CLO_NOM, CLO_SIT) values (3, 'VERAO', 'A')"));
        m_f.produto(1, QStringLiteral("PRO_SIT, PRO_CLO"), QStringLiteral("'A', 3"));
        m_f.produto(2, QStringLiteral("PRO_SIT"), QStringLiteral("'A'"));
        m_f.produto(3, QStringLiteral("PRO_SIT"), QStringLiteral("'I'"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        QCOMPARE(tela.windowTitle(), QStringLiteral("Produtos"));
        QCOMPARE(tela.CDSCadastro->RecordCount(), 2);
        QCOMPARE(titulos(tela).mid(0, 4), (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"),
                                                       QStringLiteral("Artigo"), QStringLiteral("Cor")}));
        // This choice drops the situation filter, so all three products come back once the query
        // is run. It stays in force for the collection search below.
        tela.CbbSituacao->setCurrentIndex(2);
        tela.BtnConsulta->click();
        QCOMPARE(tela.CDSCadastro->RecordCount(), 3);
        // A collection code typed and left shows its name; F12 keeps its products.
        tela.EdtColecao->setFocus();
        // The letter and the quote are typed to show that the box keeps digits only: 3x' leaves 3.
        QTest::keyClicks(tela.EdtColecao, QStringLiteral("3x'"));
        QCOMPARE(tela.EdtColecao->text(), QStringLiteral("3"));
        // Emitted by hand because the focus never leaves the box here, and the name is looked up
        // when editing ends.
        emit tela.EdtColecao->editingFinished();
        QCOMPARE(tela.PnlColecao->text(), QStringLiteral("VERAO"));
        tela.BtnConsulta->click();
        // Product 1 is the only one with PRO_CLO 3.
        QCOMPARE(tela.CDSCadastro->RecordCount(), 1);
        QCOMPARE(rec.texts(), QStringList());
    }

    // "Novo" fills the defaults; the prices and the tax-substitution base typed as the operator
    // types them are saved with the record.
    void novoProdutoGravado()
    {
        // Works whether or not the copied database already has the SP row. The settings written by
        // init place the shop in SP, so the new product should take this 18 as its rate.
        m_f.exec(QStringLiteral("update or insert into ESTADO (EST_SIG, EST_NOM, EST_ICM) values ('SP', 'SAO PAULO', 18) "
                                "matching (EST_SIG)"));
        // Gives the numbering a known last code: after 41 the new product gets 42, shown as
        // 000042.
        m_f.produto(41);
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        tela.BtnInclui->click();
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
        QCOMPARE(tela.DBECodigo->text(), QStringLiteral("000042"));
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("PRO_UND"))->AsString(), QStringLiteral("UND"));
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("PRO_ICM"))->AsCurrency(), Currency::fromDouble(18.0));
        QTest::keyClicks(tela.DBENome, QStringLiteral("CAMISA POLO"));
        auto *varejo = tela.findChild<TDBEdit *>(QStringLiteral("DBEPrecoVarejo"));
        // Selecting everything first makes the typed price replace the content of the field
        // instead of being added to it.
        varejo->selectAll();
        // The dot separates thousands and the comma decimals, so this must be stored as 1234.56.
        QTest::keyClicks(varejo, QStringLiteral("1.234,56"));
        auto *base = tela.findChild<TDBEdit *>(QStringLiteral("DBEBaseST"));
        base->selectAll();
        QTest::keyClicks(base, QStringLiteral("99,90"));
        QTest::keyClicks(tela.findChild<TDBEdit *>(QStringLiteral("DBENcm")), QStringLiteral("61091000"));
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(tela.CDSCadastro->State(), dsBrowse);
        // Joining the columns in SQL compares stored values rather than what the screen shows. The
        // cast fixes PRO_BST at two decimals, so the text is 99.90. UND, T and 18.00 were not
        // typed and prove that the defaults were saved too.
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_NOM || '|' || PRO_VLR || '|' || cast(PRO_BST as numeric(15,2)) || '|' || PRO_UND || '|' || "
                                           "PRO_TRI || '|' || PRO_ICM from PRODUTO where PRO_CCP = '000042'"))
                     .toString(),
                 QStringLiteral("CAMISA POLO|1234.56|99.90|UND|T|18.00"));
    }

    // The TELA row is matched to the screen by its class name and lists fields separated by
    // semicolons. PRO_APE removes the title Apelido and COR_NOM removes Cor. Artigo is not listed
    // and must remain, so an empty grid would not pass.
    void camposOcultos()
    {
        m_f.exec(QStringLiteral("insert into TELA (TEL_COD, TEL_FOR, TEL_CIN) values (1, 'TFrmCadProduto', 'PRO_APE;COR_NOM')"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        QVERIFY(!titulos(tela).contains(QStringLiteral("Apelido")));
        QVERIFY(!titulos(tela).contains(QStringLiteral("Cor")));
        QVERIFY(titulos(tela).contains(QStringLiteral("Artigo")));
    }

    // With PRS_TPTA set to M, one price list adds two columns to the search grid, titled with the
    // list's name and the kind of price: "Varejo normal" and "Varejo promoção". The separate price
    // panel is then hidden.
    void colunasDePauta()
    {
        m_f.propriedades({{QStringLiteral("PRS_TPTA"), QStringLiteral("M")}, {QStringLiteral("PRS_EPC"), QStringLiteral("S")}});
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (1, 'VAREJO', 'A')"));
        m_f.produto(1);
        m_f.exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (1, 1, 1234.5, 0)"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        const QStringList t = titulos(tela);
        QVERIFY2(t.contains(QStringLiteral("Varejo normal")) && t.contains(QStringLiteral("Varejo promoção")),
                 qPrintable(t.join(QLatin1Char('|'))));
        // The normal price of list 1 arrives in the field PRV_P001, and the stored 1234.5 is shown
        // as 1.234,50.
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("PRV_P001"))->DisplayText(), QStringLiteral("1.234,50"));
        QVERIFY(!tela.PnlPreco->isVisibleTo(&tela));
    }

    // Combines PRS_OFF set to N with a malote answer of N, both in place before the screen is
    // built. The product then cannot be added or changed here: two detail pages are hidden and the
    // buttons are disabled.
    void lojaConectadaSemMalote()
    {
        m_f.propriedades({{QStringLiteral("PRS_OFF"), QStringLiteral("N")}});
        m_f.produto(1);
        m_servicos.malote = QStringLiteral("N");
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        QVERIFY(!tela.PagDetalhe->isTabVisible(tela.PagDetalhe->indexOf(tela.TabGeral)));
        QVERIFY(!tela.PagDetalhe->isTabVisible(tela.PagDetalhe->indexOf(tela.TabOutras)));
        QVERIFY(!tela.BtnInclui->isEnabled());
        QVERIFY(!tela.BtnAltera->isEnabled());
        // The grey buttons say why: the back office keeps the products.
        auto *aviso = tela.findChild<QLabel *>(QStringLiteral("LblModoRemoto"));
        // The pointer is tested first, so a missing label fails the test instead of crashing it.
        QVERIFY(aviso && aviso->isVisible());
        QCOMPARE(aviso->text(), QStringLiteral("Cadastro mantido pela retaguarda (modo de operação remoto)"));
        QCOMPARE(tela.BtnExclui->toolTip(), aviso->text());
    }

    // A shop that keeps its own products types the price of each list on the list page while the
    // product is edited; in browse the page is read-only, and the local mode shows no remote notice.
    void precoDaPautaDigitado()
    {
        m_f.propriedades(
            {{QStringLiteral("PRS_TPTA"), QStringLiteral("M")}, {QStringLiteral("PRS_OFF"), QStringLiteral("S")}});
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (1, 'VAREJO', 'A')"));
        m_f.exec(QStringLiteral(
            "insert into NCM (NCM_COD, NCM_NOM, NCM_UND, NCM_SIT) values ('61091000', 'CAMISETAS', 'UN', 'A')"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        QVERIFY(!tela.findChild<QLabel *>(QStringLiteral("LblModoRemoto"))->isVisible());
        tela.BtnInclui->click();
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
        QTest::keyClicks(tela.DBENome, QStringLiteral("VESTIDO"));
        QTest::keyClicks(tela.findChild<TDBEdit *>(QStringLiteral("DBENcm")), QStringLiteral("61091000"));
        auto *pauta = tela.findChild<TDBGrid *>(QStringLiteral("DBGPauta"));
        // The new product already has one line for the one price list, before anything is saved.
        QVERIFY(pauta && pauta->model()->rowCount() == 1);
        // The column is found by its title. It stays -1 when no title matches, which is checked
        // before the index is used.
        int coluna = -1;
        for (int c = 0; c < pauta->model()->columnCount(); ++c)
            if (pauta->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Preço normal"))
                coluna = c;
        QVERIFY(coluna >= 0);
        tela.activateWindow();
        // QApplication::focusWidget gives null while no window is active, and the steps below find
        // the cell editor through it.
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        pauta->setFocus();
        pauta->setCurrentIndex(pauta->model()->index(0, coluna));
        // The first key opens the cell's editor, which takes the rest.
        QTest::keyClick(pauta, Qt::Key_1);
        // The focus must have moved from the grid to another widget, the editor, or the remaining
        // keys would go to the grid.
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget() != pauta);
        // With the 1 that opened the editor this makes 1.234,5, which the cell shows as 1.234,50
        // after Return.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(".234,5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(pauta->model()->index(0, coluna).data().toString(), QStringLiteral("1.234,50"));
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // The cast gives two decimals and the leading empty string turns the result into text, so
        // the comparison with 1234.50 is exact.
        QCOMPARE(
            m_f
                .scalar(QStringLiteral(
                    "select '' || cast(EPP_PRV as numeric(15,2)) from PAUTAPRODUTO join PRODUTO on PRO_COD = EPP_PRO "
                    "where PRO_NOM = 'VESTIDO'"))
                .toString(),
            QStringLiteral("1234.50"));
        // Saving puts the screen back in browse, where the cell must no longer be editable.
        QVERIFY(!(pauta->model()->flags(pauta->model()->index(0, coluna)) & Qt::ItemIsEditable));
    }

    // Opened with "XML": a new product at once, and OK once it is saved.
    void inclusaoPorXml()
    {
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos, true, QString(), QStringLiteral("XML"));
        tela.show();
        // Nothing was clicked: the XML argument alone puts the screen in insert.
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
        QTest::keyClicks(tela.DBENome, QStringLiteral("BERMUDA"));
        QTest::keyClicks(tela.findChild<TDBEdit *>(QStringLiteral("DBENcm")), QStringLiteral("61091000"));
        tela.BtnGrava->click();
        QCOMPARE(tela.result(), int(QDialog::Accepted));
        QCOMPARE(m_f.conta(QStringLiteral("PRODUTO"), QStringLiteral("PRO_NOM = 'BERMUDA'")), 1);
    }

    // The program's opener makes the screen by its class name.
    void abrePeloNome()
    {
        // Registration has to come first, because the loop below knows the screens by their names
        // only.
        RegistraTelasCadastro(*m_f.dm, m_servicos);
        MessageRecorder rec;
        for (const char *classe : {"TFrmCadProduto", "TFrmCadGrade", "TFrmCadMarca", "TFrmCadLocalizacao"}) {
            TFormulario formulario;
            TParametro parametro;
            formulario.SetFormClass(QLatin1String(classe));
            formulario.SetParametro(&parametro);
            // Criar should just make the screen and hand it over here, without opening it.
            formulario.SetAbrirTela(false);
            // The pointer owns the screen and is declared last, so the screen is destroyed before
            // the parameter object and the opener it was made with.
            std::unique_ptr<QWidget> tela(formulario.Criar());
            QVERIFY2(tela, classe);
            // The class name is compared because a non-null widget alone would not show that the
            // right screen was made.
            QCOMPARE(QString::fromLatin1(tela->metaObject()->className()), QLatin1String(classe));
        }
        QCOMPARE(rec.texts(), QStringList());
    }
};

PDV_TEST_MAIN(TstCadProduto)
#include "tst_cadproduto.moc"
