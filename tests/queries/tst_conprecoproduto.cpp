// The price look-up as the cashier uses it: opened by the main frame's key, a code typed and Enter,
// the stock, reservations and the summary on screen, Esc closing; opened by the product screen
// with the product; F7's photo viewer; in price-list mode an expired list and a product outside
// the list.
#include <queries/conprecoproduto.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/cadastro.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <registrations/cadproduto.h>
#include <registrations/cadproduto_rules.h>
#include <registrations/pesfoto.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

#include <tests/support/testmain.h>

// The head office the photo viewer reaches: the test's own database, or none.
class ServicosFoto : public ServicosCadProduto {
public:
    // Borrowed pointer, null by default, which stands for a store with no head office. The object
    // pointed to must outlive each call to ConectaMatriz, because its parameters are read there.
    FbDatabase *matriz = nullptr;
    // Counts attempts, not successes: ConectaMatriz raises it before looking at matriz, so a
    // refused connection still adds one.
    int conexoes = 0;
    QString UtilizaMaloteJson() override { return QStringLiteral("N"); }
    bool MenuProdutoVisivel() const override { return true; }
    // Returns a new connection owned by the caller, attached with the parameters of matriz and not
    // sharing its handle. The caller can drop it without closing the test's own connection.
    std::unique_ptr<FbDatabase> ConectaMatriz() override
    {
        ++conexoes;
        if (!matriz)
            return nullptr;
        auto db = std::make_unique<FbDatabase>();
        db->attach(matriz->params());
        return db;
    }
    void AbreArquivo(const QString &) override {}
    void MostraTarefasPrincipal(int) override {}
};

// QtTest runs init before and cleanup after each test slot, all on this one object. Whatever a
// test leaves in the members reaches the next one unless init or cleanup resets it.
class TstConPrecoProduto : public QObject {
    Q_OBJECT

    ServicosFoto m_servicos;

    // Declared before m_dm so that it is destroyed after it: the database file lives in this
    // directory and has to be closed before the directory is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrmDM> m_dm;

    void sql(const QString &s, const QVariantList &p = {}) { TestSupport::executaSql(m_dm->Conexao(), s, p); }
    // Sets the settings in two places, the in-memory data set of the data module and the
    // PROPRIEDADE table. The tests call it before abre, so the screen is created with the mode
    // already chosen. In tpta, "S" gives the plain retail screen and "M" the one with price lists.
    void propriedades(const QString &tpta, const QString &off = QStringLiteral("S"))
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        // The data set is rebuilt from nothing: closed, its fields dropped, then defined again and
        // created, so no column of an earlier definition remains.
        p.Close();
        p.ClearFields();
        for (const char *c :
             {"PRS_TPTA", "PRS_TPPL", "PRS_PPDT", "PRS_OFF", "PRS_UPV", "PRS_UPA", "PRS_TPP", "PRS_TDPP", "PRS_DFP"})
            p.AddField(QLatin1String(c), ftString, 1);
        for (const char *c : {"PRS_DPV", "PRS_DPA"})
            p.AddField(QLatin1String(c), ftCurrency);
        for (const char *c : {"PRS_CDE", "PRS_DCS", "PRS_DMD"})
            p.AddField(QLatin1String(c), ftInteger);
        p.CreateDataSet();
        // The values are positional and must follow the order of the AddField calls above: nine
        // one-letter strings, two currencies, three integers. The 10 lands in PRS_DPV and is the
        // percentage behind the expected retail prices, for example 100 becoming 110.
        p.AppendRecord({tpta, QStringLiteral("S"), QStringLiteral("N"), off, QStringLiteral("S"), QStringLiteral("N"),
                        QStringLiteral("P"), QStringLiteral("N"), QStringLiteral("P"),
                        QVariant::fromValue(Currency(10)), QVariant::fromValue(Currency()), 2, 6, 0});
        // The price service reads its own settings from the table.
        for (const auto &[cod, valor] :
             {std::pair{"PRS_TPTA", tpta}, std::pair{"PRS_TPPL", QStringLiteral("S")},
              std::pair{"PRS_PPDT", QStringLiteral("N")}, std::pair{"PRS_TPP", QStringLiteral("P")}})
            sql(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_CHA) values (?, ?) matching (PRP_COD)"),
                {QLatin1String(cod), valor});
    }
    // Creates the form through the registered name, so RegistraTelaConPrecoProduto must have run.
    // The result is null if the form is of another class, hence the check in each test. The caller
    // owns the form, and as a local it is gone before cleanup releases the data module.
    std::unique_ptr<TFrmConPrecoProduto> abre(const QString &parametro = {})
    {
        TParametro p;
        p.Parametro = parametro;
        TAberturaTela a;
        // The form comes back created but not shown, which lets a test fill in fields before
        // calling show itself.
        a.abrirTela = false;
        std::unique_ptr<TFrmConPrecoProduto> t(
            qobject_cast<TFrmConPrecoProduto *>(TFormulario::Abre(QStringLiteral("TFrmConPrecoProduto"), p, a)));
        if (t)
            t->resize(1200, 760);
        return t;
    }

private slots:
    void init()
    {
        // Each test gets its own directory and its own copy of the template, so the fixed keys
        // inserted below never collide with those of the previous test. Replacing the pointer also
        // removes the old directory, whose database cleanup has already released.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/conpreco-tela-XXXXXX"));
        qputenv("PDV_USER_ROOT", QFile::encodeName(m_dir->filePath(QStringLiteral("usuario"))));
        QString erro;
        // On failure QVERIFY2 leaves init at once, so nothing below works on a missing database.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        sql(QStringLiteral("insert into GRADE (GRD_COD, GRD_G01, GRD_G02) values (1, 'P', 'M')"));
        // Size one has 5 pieces and size two has 2, which add up to the 7 in PRO_QTD. The two
        // prices, 100 normal and 80 promotional, are the base of the amounts checked later.
        sql(QStringLiteral(
            "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_Q01, PRO_Q02, PRO_QTD, PRO_VLR, "
            "PRO_VPV) values (1234, '000045', 'CAMISA AZUL', 1, 5, 2, 7, 100, 80)"));
        sql(QStringLiteral(
            "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_VLR) values (77, '000077', 'BERMUDA', 50)"));
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_ORI, MOV_SIT) values (900, 2, 1, 'S')"));
        // Reserves 3 pieces of the first size of product 1234: the screen must show 5 - 3 = 2 for
        // that size and 7 - 3 = 4 overall.
        sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_Q01, MOI_QTD) values "
                           "(901, 900, 1234, 'S', 3, 3)"));
        // The cash condition takes 5 percent off; the one after it adds 6 percent and splits the
        // amount into three instalments.
        sql(QStringLiteral(
            "insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_C01, CDP_DES, CDP_SIT) values (1, "
            "'A VISTA', 'F', 0, 5, 'A')"));
        sql(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_C01, CDP_C02, CDP_C03, CDP_ACR, "
                           "CDP_SIT) values (2, '30/60/90', 'F', 30, 60, 90, 6, 'A')"));
        // The expiry date is worked out as yesterday, so list 5 is expired on whatever day the
        // test runs.
        sql(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF, EPT_DTV) values (5, 'VENCIDA', 'A', "
                           "'N', ?)"),
            {QDate::currentDate().addDays(-1)});
        sql(QStringLiteral(
            "insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF, EPT_PDR) values (6, 'LOJA', 'A', 'N', 'S')"));
        // Only condition 2 belongs to list 6, which is why the price-list test expects a single
        // row where the retail test expects two.
        sql(QStringLiteral("insert into PAUTACONDICAO (PTC_COD, PTC_PAT, PTC_SIT) values (2, 6, 'A')"));
        sql(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (6, 1234, 200, 0)"));
        // Clears the counter and the matriz pointer, which would otherwise still point into the
        // data module of an earlier test. Assigning keeps the same object, the one passed to the
        // registration on the next line.
        m_servicos = ServicosFoto();
        RegistraTelaConPrecoProduto(*m_dm, m_servicos);
    }
    // Releases the data module while its directory still exists; the next init replaces the
    // directory first.
    void cleanup() { m_dm.reset(); }

    // The main frame's key: typed, Enter, everything on screen; Esc closes with the result shown.
    void doAtalhoPrincipal()
    {
        propriedades(QStringLiteral("S"));
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        QVERIFY(tela->RBVarejo->isChecked());
        QVERIFY(!tela->RBAtacado->isVisible());
        QVERIFY(!tela->PnlPauta->isVisible());
        tela->EdtProduto->setText(QStringLiteral("45"));
        QTest::keyClick(tela->EdtProduto, Qt::Key_Return);
        QCOMPARE(tela->EdtProduto->text(), QStringLiteral("000045"));
        QCOMPARE(tela->LblProduto->text(), QStringLiteral("CAMISA AZUL"));
        QCOMPARE(tela->CEEstoque[0]->text(), QStringLiteral("5"));
        QCOMPARE(tela->CEPre[0]->text(), QStringLiteral("3"));
        QCOMPARE(tela->CETotal[0]->text(), QStringLiteral("2"));
        QCOMPARE(tela->CETotalGeral->text(), QStringLiteral("4"));
        // 100 plus 10 percent is 110. Cash takes 5 percent off, 104,50; the term price adds 6
        // percent, 116,60. The promotional 80 plus 10 percent gives 88,00, without the cash
        // discount.
        QCOMPARE(tela->CEAvista->text(), QStringLiteral("104,50"));
        QCOMPARE(tela->CEAprazo->text(), QStringLiteral("116,60"));
        QCOMPARE(tela->CEAvistaPromo->text(), QStringLiteral("88,00"));
        QCOMPARE(tela->CDSCadastro->RecordCount(), 2);
        // Locate moves the data set to the 30/60/90 row, and the field reads below depend on that
        // position. The instalment is 116,60 / 3 = 38,866..., rounded to 38,87.
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("CDP_COD"), QVariantList{2}));
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("CDP_VEZ"))->AsString(), QStringLiteral("03 X"));
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("ParcelaNormal"))->AsCurrency(),
                 Currency::fromDouble(38.87));
        QVERIFY(rec.texts().isEmpty());
        tela->EdtProduto->setFocus();
        QTest::keyClick(tela->EdtProduto, Qt::Key_Escape);
        QVERIFY(!tela->isVisible());
        QCOMPARE(tela->result(), int(QDialog::Rejected));
    }

    // A scanner types the code key by key and ends with Enter: the keys are the code field's.
    void codigoDigitado()
    {
        propriedades(QStringLiteral("S"));
        auto tela = abre();
        QVERIFY(tela);
        tela->show();
        tela->EdtProduto->setFocus();
        QTest::keyClicks(tela->EdtProduto, QStringLiteral("45"));
        // Checked before Enter: the code stays as typed, and the padding to 000045 comes only with
        // the look-up.
        QCOMPARE(tela->EdtProduto->text(), QStringLiteral("45"));
        QTest::keyClick(tela->EdtProduto, Qt::Key_Return);
        QCOMPARE(tela->EdtProduto->text(), QStringLiteral("000045"));
        QCOMPARE(tela->LblProduto->text(), QStringLiteral("CAMISA AZUL"));
        QCOMPARE(tela->findChild<QLabel *>(QStringLiteral("LblPRO_GRD"))->text(), QStringLiteral("1"));
        QCOMPARE(tela->findChild<QLabel *>(QStringLiteral("LblPRO_CLO"))->text(), QString());
    }

    // An unknown code opens the product registration as an unfiltered pick list; the product
    // picked there is the one looked up.
    void codigoDesconhecidoAbreALista()
    {
        propriedades(QStringLiteral("S"));
        // Only this test needs the registration screens, because an unknown code opens one of them
        // by itself.
        RegistraTelasCadastro(*m_dm, m_servicos);
        auto tela = abre();
        QVERIFY(tela);
        tela->show();
        MessageRecorder rec;
        // Starts at -1 so that a list that never opened is told apart from one that opened empty.
        int linhas = -1;
        // Queued before the key press, because the list opens and closes while Enter is still
        // being handled.
        rec.queueForm([&linhas](QDialog *form) {
            auto *lista = qobject_cast<TFrmCadastro *>(form);
            if (!lista)
                return int(QDialog::Rejected);
            lista->BtnConsulta->click();
            linhas = lista->CDSCadastro->RecordCount();
            lista->CDSCadastro->Locate(QStringLiteral("PRO_CCP"), QVariantList{QStringLiteral("000077")});
            lista->setResult(QDialog::Accepted);
            return int(QDialog::Accepted);
        });
        tela->EdtProduto->setText(QStringLiteral("999"));
        QTest::keyClick(tela->EdtProduto, Qt::Key_Return);
        // Both products from init are listed, so the unknown code 999 was not carried over as a
        // filter.
        QCOMPARE(linhas, 2);
        QCOMPARE(tela->EdtProduto->text(), QStringLiteral("000077"));
        QCOMPARE(tela->mCodProduto, 77);
        // The wait cursor may be restored only once events are processed, so this polls instead of
        // checking once.
        QTRY_VERIFY(!QApplication::overrideCursor());
    }

    // The product screen's F6: the code and name given, the look-up as the screen shows.
    void doCadastroDeProduto()
    {
        propriedades(QStringLiteral("S"));
        auto tela = abre(QStringLiteral("P"));
        QVERIFY(tela);
        tela->EdtProduto->setText(QStringLiteral("000077"));
        tela->LblProduto->setText(QStringLiteral("BERMUDA"));
        // No key is pressed here: showing the form with the code already filled in runs the
        // look-up. 50 plus 10 percent is 55, and 6 percent more gives 58,30.
        tela->show();
        QCOMPARE(tela->CEAprazo->text(), QStringLiteral("58,30"));
        QCOMPARE(tela->mCodProduto, 77);
    }

    // F7 on a connected store: the viewer with the product's code and name shows the head
    // office's picture; without a head office it does not show.
    void fotoDoProduto()
    {
        propriedades(QStringLiteral("S"), QStringLiteral("N"));
        // IMG_INT carries the product's PRO_COD, 1234. The bytes need not be a real picture, since
        // the test compares them raw.
        sql(QStringLiteral(
                "insert into IMAGEM (IMG_COD, IMG_ORI, IMG_INT, IMG_EMP, IMG_BLO) values (1, 12, 1234, 1, ?)"),
            {QByteArray("nao e figura")});
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        tela->show();
        QVERIFY(tela->BtnFoto->isVisible());
        QVERIFY(!tela->BtnFoto->isEnabled());
        tela->EdtProduto->setText(QStringLiteral("45"));
        QTest::keyClick(tela->EdtProduto, Qt::Key_Return);
        QVERIFY(tela->BtnFoto->isEnabled());

        // Sent to the form and not to the code field. With matriz null the attempt is counted but
        // yields no connection, so nothing may appear.
        QTest::keyClick(tela.get(), Qt::Key_F7);
        QCOMPARE(m_servicos.conexoes, 1);
        QVERIFY(rec.shown().isEmpty());

        // From here ConectaMatriz opens a second connection to the test's own database, which can
        // see the picture row only if its insert was committed.
        m_servicos.matriz = &m_dm->Conexao();
        QString rotulo;
        QByteArray frente;
        rec.queueForm([&](QDialog *d) {
            if (auto *l = d->findChild<QLabel *>(QStringLiteral("LblProduto")))
                rotulo = l->text();
            if (auto *f = qobject_cast<TFrmPesFoto *>(d))
                frente = f->Fotos().frente;
            return 0;
        });
        QTest::keyClick(tela.get(), Qt::Key_F7);
        QCOMPARE(m_servicos.conexoes, 2);
        QCOMPARE(rotulo, QStringLiteral("000045  CAMISA AZUL"));
        QCOMPARE(frente, QByteArray("nao e figura"));
    }

    // Price lists: the default chosen at creation, an expired one refused, a product outside the
    // list leaves no prices of the one before.
    void pautas()
    {
        propriedades(QStringLiteral("M"));
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        tela->show();
        QVERIFY(tela->PnlPauta->isVisible());
        QCOMPARE(tela->EdtPauta->text(), QStringLiteral("6"));
        QCOMPARE(tela->LblPauta->text(), QStringLiteral("LOJA"));
        tela->EdtProduto->setText(QStringLiteral("000045"));
        tela->ExecutaConsulta(false);
        // The list price of 200 replaces the product's 100 and does not get the 10 percent; only
        // the condition's 6 percent applies, giving 212,00.
        QCOMPARE(tela->CEAprazo->text(), QStringLiteral("212,00"));
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);

        // Product 77 has no row in list 6. The look-up must clear the code, the grid and mPreco,
        // or the 212,00 of the shirt would stay on screen beside another product.
        tela->EdtProduto->setText(QStringLiteral("000077"));
        tela->ExecutaConsulta(false);
        QCOMPARE(tela->EdtProduto->text(), QString());
        QCOMPARE(tela->CEAprazo->text(), QStringLiteral("0,00"));
        QVERIFY(tela->CDSCadastro->IsEmpty());
        QCOMPARE(tela->mPreco, Currency());

        // Drops whatever the look-ups above recorded, so the comparison below sees only the
        // message about the expired list.
        rec.clear();
        tela->EdtPauta->setText(QStringLiteral("5"));
        // Called directly in place of moving the focus. Refusing list 5 blanks both number and
        // name and does not fall back to the default list 6.
        tela->EdtPautaExit();
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("A pauta informada possui validade vencida, favor verificar!")});
        QVERIFY(tela->EdtPauta->text().isEmpty());
        QVERIFY(tela->LblPauta->text().isEmpty());
    }
};

PDV_TEST_MAIN(TstConPrecoProduto)
#include "tst_conprecoproduto.moc"
