// "Estoque filiais" as the program opens it: from the product screen with a product (the query at
// once), from the menu with a typed reference, the model page's tree, a station switched off from
// the head office, and a back office that cannot be reached.
#include <queries/conestoquefilial.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/sqlteste.h>
#include <tests/support/stubserver.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <tests/support/testmain.h>

// Two databases are at play: the head office's, filled once on the private server, and the shop's
// own loja.fdb, copied afresh for each test. The shop is branch 2, and the two disagree on its
// stock on purpose: 0 at the head office, 6 in the shop. That is how the tests can tell which one
// the screen used.
class TstConEstoqueFilial : public QObject {
    Q_OBJECT

    TestSupport::PrivateFbServer m_servidor;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrmDM> m_dm;
    QString m_banco;

    void local(const QString &sql, const QVariantList &p = {}) { TestSupport::executaSql(m_dm->Conexao(), sql, p); }
    // Writes the station's file anew, so nothing from an earlier call remains. Call it before
    // opening the screen. A failed QVERIFY in here leaves only this helper; the test that called
    // it goes on, already marked as failed.
    void estacao(const char *desligada) const
    {
        const QString arquivo = TSistema::GetInstance()->GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal");
        QDir().mkpath(TSistema::GetInstance()->GetPathUserSistema());
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[Configura Impressora]\r\nChkMatrizOFF_Checked=") + desligada + "\r\n");
    }
    void propriedades(const QString &apiw, int porta = 0)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c : {"PRS_APIW", "PRS_DFP", "PRS_URCE", "PRS_RCEF", "PRS_VFP", "PRS_IPS", "PRS_OFF"})
            p.AddField(QLatin1String(c), ftString, 60);
        for (const char *c : {"PRS_COD", "PRS_DCS", "PRS_APIP"})
            p.AddField(QLatin1String(c), ftInteger);
        p.CreateDataSet();
        // Values go by position: the seven text fields first, then the three integers. So 2 is
        // PRS_COD, 5 is PRS_DCS and porta is PRS_APIP; a field added above needs its value at the
        // same place here.
        p.AppendRecord({apiw, QStringLiteral("P"), QStringLiteral("N"), QString(), QStringLiteral("N"),
                        apiw == QLatin1String("S") ? QStringLiteral("127.0.0.1") : m_servidor.serverAddress(),
                        QStringLiteral("N"), 2, 5, porta});
    }
    // Opens the screen by its class name, which works only after init has registered it. The
    // result is null if another kind of form comes back, so callers check it first. The screen is
    // made but not shown; tests that look at visibility call show() themselves.
    std::unique_ptr<TFrmConEstoqueFilial> abre(const QString &produto = {}, const QString &referencia = {})
    {
        TParametro parametro;
        parametro.Parametro = produto;
        parametro.Parametro2 = referencia;
        TAberturaTela abertura;
        abertura.abrirTela = false;
        std::unique_ptr<TFrmConEstoqueFilial> t(qobject_cast<TFrmConEstoqueFilial *>(
            TFormulario::Abre(QStringLiteral("TFrmConEstoqueFilial"), parametro, abertura)));
        if (t)
            t->resize(1200, 700);
        return t;
    }
    // Gives "branch:total" pairs, such as "1:5 2:6", sorted so that row order does not matter. The
    // sort is by text, so a branch 10 would come before 2. The dataset is left at its end.
    static QString filiais(TClientDataSet &ds)
    {
        QStringList l;
        for (ds.First(); !ds.Eof(); ds.Next())
            l << ds.FieldByName(QStringLiteral("FIL_COD"))->AsString() + QLatin1Char(':')
                     + ds.FieldByName(QStringLiteral("TOT_QTD"))->AsString();
        l.sort();
        return l.join(QLatin1Char(' '));
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/estoquefilial-tela-XXXXXX"));
        // Set before the first use of TSistema in this class, which comes in init, so that the
        // folders it works out can follow these variables.
        qputenv("PDV_USER_ROOT", QFile::encodeName(m_dir->filePath(QStringLiteral("usuario"))));
        qputenv("PDV_DATA_ROOT", QFile::encodeName(m_dir->filePath(QStringLiteral("dados"))));
        TestSupport::useTestLockFolder();
        QVERIFY2(m_servidor.start(), qPrintable(m_servidor.error()));
        qputenv("PDV_SYSDBA_PASSWORD", m_servidor.password().toUtf8());
        QString erro;
        m_banco = QDir(m_servidor.dataFolder()).filePath(QStringLiteral("matriz-tela.fdb"));
        // Whatever stands under this name goes first: the rows below use fixed keys and must meet
        // only the template's content.
        QFile::remove(m_banco);
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_banco, &erro), qPrintable(erro));
        FbDatabase matriz;
        FbConnectParams p = m_servidor.params(m_banco);
        p.password = m_servidor.password();
        matriz.attach(p);
        const auto sql = [&matriz](const QString &s) { TestSupport::executaSql(matriz, s, {}); };
        sql(QStringLiteral("insert into PROPRIEDADE (PRP_COD, PRP_CHA) values ('PRS_CESM', 'N')"));
        // Only two sizes are named, so the third size column has no label to show;
        // abertaComProduto checks that it comes out as blanks.
        sql(QStringLiteral("insert into GRADE (GRD_COD, GRD_G01, GRD_G02) values (1, 'P', 'M')"));
        sql(QStringLiteral("insert into COR (COR_COD, COR_NOM) values (7, 'AZUL')"));
        sql(QStringLiteral("insert into MODELO (MDL_COD, MDL_CCP, MDL_NOM, MDL_EMP) values (50, 'M50', 'CAMISA', 1)"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_MDL, PRO_COR, PRO_EMP) values "
                           "(1234, '00012', 'CAMISA AZUL', 1, 50, 7, 1)"));
        for (int f : {1, 2, 3})
            sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_APE, FIL_EMP) values (%1, 'LOJA %1', 1)").arg(f));
        // Branch 1 has 4 of size P and 1 of M, 5 in all: the "1:5" the tests expect.
        sql(QStringLiteral(
            "insert into PRODUTOLOCAL (PRL_EMP, PRL_PRO, PRL_FIL, PRL_LCD, PRL_Q01, PRL_Q02, PRL_QTP) values "
            "(1, 1234, 1, 1, 4, 1, 5)"));
        // Zero here for the shop's own branch: the 6 shown for it can only come from loja.fdb.
        sql(QStringLiteral(
            "insert into PRODUTOLOCAL (PRL_EMP, PRL_PRO, PRL_FIL, PRL_LCD, PRL_QTP) values (1, 1234, 2, 1, 0)"));
        // Branch 3 has 3 pieces and all 3 reserved, so 3 - 3 leaves nothing and the branch must
        // not be listed.
        sql(QStringLiteral("insert into PRODUTOLOCAL (PRL_EMP, PRL_PRO, PRL_FIL, PRL_LCD, PRL_Q01, PRL_R01, PRL_QTP, "
                           "PRL_QTR) values (1, 1234, 3, 1, 3, 3, 3, 3)"));
        matriz.detach();
    }
    void init()
    {
        QString erro;
        QFile::remove(m_dir->filePath(QStringLiteral("loja.fdb")));
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("loja.fdb")), &erro),
                 qPrintable(erro));
        // The factories are shared, not held by one module. They are emptied before the new module
        // exists, so none registered with the module of an earlier test can be called.
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("loja.fdb")));
        // Makes this shop branch 2. The address and path stored next lead from the shop's database
        // to the head office's.
        local(QStringLiteral(
            "update or insert into PROPRIEDADE (PRP_COD, PRP_INT) values ('PRS_COD', 2) matching (PRP_COD)"));
        local(QStringLiteral(
                  "update or insert into PROPRIEDADE (PRP_COD, PRP_STR) values ('PRS_IPS', ?) matching (PRP_COD)"),
              {m_servidor.serverAddress()});
        local(QStringLiteral(
                  "update or insert into PROPRIEDADE (PRP_COD, PRP_STR) values ('PRS_IPB', ?) matching (PRP_COD)"),
              {m_banco});
        // The shop's own stock, 6 of size P, under the same product code as at the head office.
        local(QStringLiteral(
            "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_MDL, PRO_COR, PRO_Q01, PRO_QTD) "
            "values (1234, '00012', 'CAMISA AZUL', 1, 50, 7, 6, 6)"));
        local(QStringLiteral("insert into MODELO (MDL_COD, MDL_CCP, MDL_NOM) values (50, 'M50', 'CAMISA')"));
        RegistraTelaConEstoqueFilial(*m_dm);
        // The usual case: station connected, no API. Tests that need another call these helpers
        // again before opening the screen.
        estacao("False");
        propriedades(QStringLiteral("N"));
    }
    // The module goes before the next init deletes and copies loja.fdb, so the file is not
    // replaced under an open connection.
    void cleanup() { m_dm.reset(); }
    void cleanupTestCase()
    {
        m_servidor.stop();
        qunsetenv("PDV_SYSDBA_PASSWORD");
    }

    // From the product screen: the query ran while the screen was made; the own branch shows this
    // shop's stock, the reserved branch is left out, the size labels title the columns.
    void abertaComProduto()
    {
        // Set up before the screen is opened, since the query runs during the opening and its
        // messages would otherwise be missed.
        MessageRecorder rec;
        auto tela = abre(QStringLiteral("1234"), QStringLiteral("00012"));
        QVERIFY(tela);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(filiais(*tela->CDSCadastro), QStringLiteral("1:5 2:6"));
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("TOT_Q01"))->DisplayLabel(), QStringLiteral("P"));
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("TOT_Q03"))->DisplayLabel(), QStringLiteral("     "));
        // A child of a window not yet shown always reports itself invisible; only after show()
        // does the next check say something about the group box.
        tela->show();
        QVERIFY(!tela->GRBSelecao->isVisible());
        QVERIFY(tela->BtnExcel->isEnabled());
    }

    // From the menu: a short reference is completed and found, an empty one is refused, F12 runs.
    void abertaDoMenu()
    {
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        QVERIFY(tela->GRBSelecao->isVisible());
        QVERIFY(tela->CDSCadastro->IsEmpty());
        tela->BtnConsulta->click();
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QStringLiteral("Favor informar o produto!")});
        QVERIFY(tela->CDSCadastro->IsEmpty());
        tela->EdtSelecao->setFocus();
        tela->EdtSelecao->setText(QStringLiteral("12"));
        // Setting the text does not make the field lose focus, so the exit handler is called by
        // hand. It pads 12 to 00012 and looks up the product.
        tela->EdtSelecaoExit();
        QCOMPARE(tela->EdtSelecao->text(), QStringLiteral("00012"));
        QCOMPARE(tela->LblSelecao->text(), QStringLiteral("CAMISA AZUL"));
        QCOMPARE(tela->mCodigoPro, 1234);
        tela->BtnConsulta->click();
        QCOMPARE(filiais(*tela->CDSCadastro), QStringLiteral("1:5 2:6"));

        // The model page: branches open, their colours closed.
        tela->CBTipo->setCurrentIndex(1);
        // Changing the type must clear the reference, or the product's text would be taken for a
        // model.
        QVERIFY(tela->EdtSelecao->text().isEmpty());
        tela->BtnConsulta->click();
        // The recorder still holds the earlier message about the product, so only the last one is
        // compared.
        QCOMPARE(rec.texts(MessageKind::Information).last(), QStringLiteral("Favor informar o modelo!"));
        tela->EdtSelecao->setText(QStringLiteral("M50"));
        tela->EdtSelecaoExit();
        // The same field now holds the model's code, 50, where it held the product's, 1234.
        QCOMPARE(tela->mCodigoPro, 50);
        tela->BtnConsulta->click();
        QStandardItemModel *m = tela->MdlSaldo;
        QCOMPARE(m->rowCount(), 3); // branches 1 and 2, the footer
        QCOMPARE(m->item(0, 0)->text(), QStringLiteral("01 - LOJA 1"));
        QCOMPARE(m->item(1, 0)->text(), QStringLiteral("02 - LOJA 2"));
        QCOMPARE(m->item(1, 1)->text(), QStringLiteral("6"));
        // The footer adds the branches listed: 5 + 6 = 11. The 3 reserved pieces of branch 3 are
        // not counted.
        QCOMPARE(m->item(2, 15)->text(), QStringLiteral("Qtdade Total: 11"));
        QCOMPARE(m->horizontalHeaderItem(1)->text(), QStringLiteral("P"));
        QVERIFY(tela->DBGSaldo->isExpanded(m->index(0, 0)));
        QVERIFY(!tela->DBGSaldo->isExpanded(m->index(0, 0, m->index(0, 0))));
        tela->CBNivel->setCurrentIndex(0);
        QVERIFY(!tela->DBGSaldo->isExpanded(m->index(0, 0)));
    }

    // A station switched off from the head office: its message, no results, no query.
    void matrizDesligada()
    {
        estacao("True");
        MessageRecorder rec;
        auto tela = abre(QStringLiteral("1234"), QStringLiteral("00012"));
        QVERIFY(tela);
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral(
                     "Não foi possível acessar o servidor na matriz!\rMatriz inacessível nas propriedades!")});
        // Not even opened, which is stricter than empty: an active dataset with no rows would look
        // like a product with no stock.
        QVERIFY(!tela->CDSCadastro->Active());
    }

    // The back office out of reach: its text and the failure, never an empty stock shown as such.
    void retaguardaForaDoAr()
    {
        StubServer api;
        QVERIFY(api.start());
        const int porta = api.port();
        // Started and stopped only to learn a port where nothing answers any more, so the
        // connection fails at once.
        api.stop();
        propriedades(QStringLiteral("S"), porta);
        MessageRecorder rec;
        auto tela = abre(QStringLiteral("1234"), QStringLiteral("00012"));
        QVERIFY(tela);
        const QStringList textos = rec.texts(MessageKind::Information);
        // One message only: the connection text and the failure of the query arrive joined by a
        // carriage return, not as two boxes.
        QCOMPARE(textos.size(), 1);
        QVERIFY2(textos.first().contains(QStringLiteral("Não foi possível se conectar a API."))
                     && textos.first().endsWith(QStringLiteral("\rFalha ao consultar API.")),
                 qPrintable(textos.first()));
        QVERIFY(tela->CDSCadastro->IsEmpty());
    }
};

PDV_TEST_MAIN(TstConEstoqueFilial)
#include "tst_conestoquefilial.moc"
