// The sales query as the sale screens open it, on a copy of the upgraded database: the finished
// sales of the last days at once, the customer typed, the returns marked and picked with F8,
// a cancelled sale's cancelled items, the quantity's decimals, the cheque and return tabs; and
// its rules as tables: the quantity format, the pick button, the document kinds and conditions.
#include <queries/convenda.h>
#include <queries/convenda_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <sale/movvenda_apartir.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <tests/support/testmain.h>

// Drives the sales query window on a database of its own for each test, then checks the rules
// behind it as plain functions. init() copies the template, connects a new data module, sets the
// properties and registers the screen. A window test inserts movements, items and settings first
// and calls abre() last, because the window loads its list as it opens. The window is a local
// variable, so it is gone before cleanup() destroys the data module it works on. The tests from
// formatoQuantidade() on call ConVendaRules directly and open no window.
class TstConVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so that the connection is closed before the folder with the database
    // is removed.
    std::unique_ptr<TFrmDM> m_dm;

    void sql(const QString &s, const QVariantList &p = {}) { TestSupport::executaSql(m_dm->Conexao(), s, p); }
    // Rebuilds the property record in memory with a single row. It can be called again within a
    // test to replace what init() set, but it must run before abre() for the window to open with
    // the new value.
    void propriedades(int cdq)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        // Closing and clearing first lets a second call define the same fields again without
        // meeting those of the first.
        p.Close();
        p.ClearFields();
        p.AddField(QStringLiteral("PRS_TPTA"), ftString, 1);
        p.AddField(QStringLiteral("PRS_GSCL"), ftString, 1);
        p.AddField(QStringLiteral("PRS_CDQ"), ftInteger);
        p.CreateDataSet();
        // The values go in by position, so they must follow the order of the AddField calls.
        p.AppendRecord({QStringLiteral("S"), QStringLiteral("N"), cdq});
    }
    // A movement: code, kind, situation, days before today, closing (null: not closed), payment form.
    void movimento(int cod, int mot, const QString &sit, int dias, bool fechada,
                   const QString &fpa = QStringLiteral("1"), const QString &inc = QString(), double dev = 0)
    {
        const QDate d = QDate::currentDate().addDays(-dias);
        // Each closed movement gets the same period 1 and closing 9, which is what ties sales,
        // returns and cheques together in abasChequeEDevolucao(). The total is fixed at 100, and
        // an open movement gets typed nulls in its closing fields.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                           "MOV_ECF, MOV_FPA, MOV_TOP, MOV_TOT, MOV_DEV, MOV_FUN, MOV_TIC, MOV_TPC, MOV_INC) "
                           "values (?, ?, ?, ?, ?, ?, ?, 1, ?, 100, 100, ?, 3, 1, 'CPF', ?)"),
            {cod, mot, sit, d, fechada ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()),
             fechada ? QVariant(1) : QVariant(QMetaType::fromType<int>()),
             fechada ? QVariant(9) : QVariant(QMetaType::fromType<int>()), fpa, dev,
             inc.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(inc)});
    }
    // Items belong to product 10 at a unit price of 12.5, so a quantity of 2 must give a subtotal
    // of 25.
    void item(int cod, int mov, const QString &sit, double qtd)
    {
        sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                           "values (?, ?, 10, ?, ?, 12.5)"),
            {cod, mov, sit, qtd});
    }
    // Opens the query through the form registry, as the sale screens do, but without running it
    // modally, so that the test keeps control. The caller owns the window and must check for null,
    // which comes back when no TFrmConVenda was created.
    std::unique_ptr<TFrmConVenda> abre(const QString &tipo)
    {
        TParametro p;
        p.Parametro = tipo;
        p.Modal = true;
        TAberturaTela a;
        a.abrirTela = false;
        std::unique_ptr<TFrmConVenda> t(
            qobject_cast<TFrmConVenda *>(TFormulario::Abre(QStringLiteral("TFrmConVenda"), p, a)));
        if (t) {
            // The window is really shown because the tests send it keys, move its focus and ask
            // whether its parts are visible.
            t->resize(1100, 700);
            t->show();
        }
        return t;
    }
    // Reads the rows in view and sorts the codes, so the tests compare which movements are listed
    // and not their order.
    static QList<int> codigos(TClientDataSet &ds)
    {
        QList<int> l;
        const int c = ds.fieldIndex(QStringLiteral("MOV_COD"));
        for (int r = 0; r < ds.viewRowCount(); ++r)
            l << ds.valueAt(r, c).toInt();
        std::sort(l.begin(), l.end());
        return l;
    }
    // Finds a grid column by its field name. The result is a position in the grid, not a field
    // index of the dataset, and is -1 when no column shows the field. Columns without a field are
    // skipped.
    static int coluna(TDBGrid *g, const QString &campo)
    {
        for (int c = 0; c < g->ColumnCount(); ++c)
            if (g->ColumnField(c) && g->ColumnField(c)->FieldName() == campo)
                return c;
        return -1;
    }
    // Gives the view row that holds a movement, or -1. Callers ask again before each click instead
    // of assuming an order of the rows.
    static int linha(TClientDataSet &ds, int cod)
    {
        const int c = ds.fieldIndex(QStringLiteral("MOV_COD"));
        for (int r = 0; r < ds.viewRowCount(); ++r)
            if (ds.valueAt(r, c).toInt() == cod)
                return r;
        return -1;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/convenda-XXXXXX"));
        // Set before the data module is built, so that whatever is kept under this root lands in
        // the test's own folder.
        qputenv("PDV_USER_ROOT", QFile::encodeName(m_dir->filePath(QStringLiteral("usuario"))));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        // The factories are static and outlive the data module, so they are put back to their
        // defaults for each test.
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        propriedades(0);
        // Product 10 and seller 3 are the codes that item() and movimento() write into their rows.
        // The customer's number has valid check digits, which the selection needs to recognise it
        // as a CPF.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (10, '000010', 'CAMISA')"));
        sql(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (3, 'VENDEDOR')"));
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '12345678909', 'MARIA')"));
        RegistraTelaConVenda(*m_dm);
    }
    // The data module must go here, because the next init() replaces m_dir and thereby deletes the
    // folder its database lies in.
    void cleanup() { m_dm.reset(); }

    // Opened for the sales: today to today - 10 listed at once, nothing older, unfinished or of
    // another kind; a customer typed fills the name, F12 keeps its sales; an unknown one opens
    // the customer screen, whose pick fills the selection.
    void vendasDosUltimosDias()
    {
        // Only the first two belong in the list. Movement 2 lies exactly on the limit of 10 days
        // and is of the other sale kind; 3 is one day too old, 4 is not closed and 5 is a return.
        movimento(1, 1, QStringLiteral("C"), 0, true, QStringLiteral("1"), QStringLiteral("12345678909"));
        movimento(2, 7, QStringLiteral("C"), 10, true);
        movimento(3, 1, QStringLiteral("C"), 11, true);
        movimento(4, 1, QStringLiteral("S"), 1, false);
        movimento(5, 8, QStringLiteral("E"), 1, true);
        MessageRecorder rec;
        auto t = abre(QStringLiteral("A"));
        QVERIFY(t);
        QCOMPARE(t->windowTitle(), QStringLiteral("Vendas"));
        QCOMPARE(t->DTDe->date(), QDate::currentDate().addDays(-10));
        QCOMPARE(t->DTAte->date(), QDate::currentDate());
        QCOMPARE(codigos(*t->CDSCadastro), (QList<int>{1, 2}));
        QVERIFY(!t->DBGPesquisa->Columns().at(coluna(t->DBGPesquisa, QStringLiteral("NMARCA"))).Visible);
        QVERIFY(t->BtnConfirma->isEnabled());
        const int inc = t->CDSCadastro->fieldIndex(QStringLiteral("MOV_INC"));
        // The mask belongs to the display only: the field holds bare digits, and it is with bare
        // digits that the customer is typed and searched.
        QCOMPARE(t->CDSCadastro->displayTextAt(linha(*t->CDSCadastro, 1), inc), QStringLiteral("123.456.789-09"));

        t->EdtSelecao->setText(QStringLiteral("12345678909"));
        // Setting the text does not move the focus, so the handler for leaving the field is called
        // by hand. It works out the document type from the number and looks up the name.
        t->EdtSelecaoExit();
        QCOMPARE(t->CBTipo->currentText(), QStringLiteral("CPF"));
        QCOMPARE(t->LblSelecao->text(), QStringLiteral("MARIA"));
        QVERIFY(rec.shown().isEmpty());
        QTest::keyClick(t.get(), Qt::Key_F12);
        // Sale 2 has no customer, so it drops out once the selection holds one.
        QCOMPARE(codigos(*t->CDSCadastro), (QList<int>{1}));

        QString aberta;
        // Queued before the exit handler runs, because the customer screen opens inside that call
        // and has to be answered there. The lambda notes which screen came up and moves it to a
        // known customer, whose data the window then takes over.
        rec.queueForm([&](QDialog *d) {
            aberta = d->objectName();
            auto *c = qobject_cast<TFrmCadastro *>(d);
            if (!c)
                return 0;
            return c->CDSCadastro->Locate(QStringLiteral("CLI_INF"), QStringLiteral("12345678909")) ? 1 : 0;
        });
        t->CBTipo->setCurrentIndex(1);
        // This number has valid check digits but no customer row, so the screen opens for an
        // unknown customer and not for a malformed number.
        t->EdtSelecao->setText(QStringLiteral("11144477735"));
        t->EdtSelecaoExit();
        QCOMPARE(aberta, QStringLiteral("FrmCadCliente"));
        QCOMPARE(t->CBTipo->currentText(), QStringLiteral("CPF"));
        QCOMPARE(t->EdtSelecao->text(), QStringLiteral("12345678909"));
        QCOMPARE(t->LblSelecao->text(), QStringLiteral("MARIA"));
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));

        // Going back into the selection empties the list until the next search.
        t->activateWindow();
        // Focus events reach only an active window, so without this wait the check below could
        // fail by timing alone.
        QVERIFY(QTest::qWaitForWindowActive(t.get()));
        // The focus has to be elsewhere first, or setting it on the selection would bring no
        // focus-in event and the list would stay filled.
        t->DBGPesquisa->setFocus();
        t->EdtSelecao->setFocus();
        QVERIFY(t->CDSCadastro->IsEmpty());
        QVERIFY(!t->BtnConfirma->isEnabled());
        t->EdtSelecao->clear();
        QTest::keyClick(t.get(), Qt::Key_F12);
        QCOMPARE(codigos(*t->CDSCadastro), (QList<int>{1, 2}));
        // Esc on the search page closes without a pick.
        QTest::keyClick(t->DBGPesquisa, Qt::Key_Escape);
        QVERIFY(!t->isVisible());
        QCOMPARE(t->result(), int(QDialog::Rejected));
    }

    // The returns: F8 with nothing marked stays; two rows marked by their mark cells and F8
    // close with OK, and the sale reads the two of them.
    void devolucoesMarcadas()
    {
        movimento(21, 8, QStringLiteral("E"), 0, true);
        movimento(22, 8, QStringLiteral("E"), 2, true);
        movimento(23, 8, QStringLiteral("E"), 3, true);
        item(2101, 21, QStringLiteral("E"), 1);
        item(2201, 22, QStringLiteral("E"), 2);
        MessageRecorder rec;
        auto t = abre(QStringLiteral("DV"));
        QVERIFY(t);
        QCOMPARE(t->windowTitle(), QStringLiteral("Devolução de venda"));
        const int marca = coluna(t->DBGPesquisa, QStringLiteral("NMARCA"));
        QVERIFY(marca >= 0);
        QVERIFY(t->DBGPesquisa->Columns().at(marca).Visible);
        QVERIFY(!t->BtnConfirma->isEnabled());
        QTest::keyClick(t.get(), Qt::Key_F8);
        // Visibility is the check that counts here: a dialog that was never closed also reports
        // Rejected as its result.
        QVERIFY(t->isVisible());
        QCOMPARE(t->result(), int(QDialog::Rejected));

        // A click on the mark cell toggles it. Return 23 is marked and unmarked before 22 is
        // marked, which leaves 21 and 22 for F8.
        t->DBGPesquisaCellClick(linha(*t->CDSCadastro, 21), marca);
        t->DBGPesquisaCellClick(linha(*t->CDSCadastro, 23), marca);
        t->DBGPesquisaCellClick(linha(*t->CDSCadastro, 23), marca); // unmarked again
        t->DBGPesquisaCellClick(linha(*t->CDSCadastro, 22), marca);
        QVERIFY(t->BtnConfirma->isEnabled());
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(t->result(), int(QDialog::Accepted));

        QList<TDocumentoOrigem> docs;
        // The marks are read from the window's dataset after F8 has closed it, so the window
        // object must still exist. An empty text means no error, and the documents come back
        // through docs.
        QCOMPARE(DocumentosEscolhidos(m_dm->Conexao(), *t->CDSCadastro, QStringLiteral("DV"), docs), QString());
        QList<int> lidos;
        for (const TDocumentoOrigem &d : docs)
            lidos << d.cabecalho.value(QStringLiteral("MOV_COD")).toInt();
        std::sort(lidos.begin(), lidos.end());
        QCOMPARE(lidos, (QList<int>{21, 22}));
    }

    // The mark column's title marks every row, then unmarks them.
    void tituloMarcaTodas()
    {
        movimento(31, 11, QStringLiteral("D"), 0, true);
        movimento(32, 11, QStringLiteral("D"), 1, true);
        auto t = abre(QStringLiteral("DC"));
        QVERIFY(t);
        const int marca = coluna(t->DBGPesquisa, QStringLiteral("NMARCA"));
        // Emitting the signal stands in for a click on the title and avoids working out its
        // position on the screen.
        emit t->DBGPesquisa->titleClicked(marca);
        // A marked row counts 1, so the sum equals the number of marked rows. The window's confirm
        // button depends on there being at least one.
        QCOMPARE(t->CDSCadastro->Sum(QStringLiteral("NMARCA")).toInt(), 2);
        QCOMPARE(t->DBGPesquisa->Columns().at(marca).Title, QStringLiteral("D"));
        QVERIFY(t->BtnConfirma->isEnabled());
        emit t->DBGPesquisa->titleClicked(marca);
        QCOMPARE(t->CDSCadastro->Sum(QStringLiteral("NMARCA")).toInt(), 0);
        QVERIFY(!t->BtnConfirma->isEnabled());
    }

    // A cancelled sale lists its cancelled items; a standing one hides them. Quantities show the
    // setting's decimals.
    void itensEQuantidades_data()
    {
        QTest::addColumn<int>("motivo");
        QTest::addColumn<int>("casas");
        QTest::addColumn<int>("itens");
        QTest::addColumn<QString>("quantidade");
        // The sale gets three items, with situations S, C and V. Kind 7 shows all three, while
        // kind 1 leaves out the C item and shows two.
        QTest::newRow("cancelled sale, its cancelled item too") << 7 << 0 << 3 << QStringLiteral("2");
        QTest::newRow("standing sale, cancelled item hidden") << 1 << 0 << 2 << QStringLiteral("2");
        // The comma is the decimal separator here: "2,000" is two pieces shown with three
        // decimals.
        QTest::newRow("three decimals") << 1 << 3 << 2 << QStringLiteral("2,000");
    }
    void itensEQuantidades()
    {
        QFETCH(int, motivo);
        QFETCH(int, casas);
        QFETCH(int, itens);
        QFETCH(QString, quantidade);
        propriedades(casas);
        movimento(41, motivo, QStringLiteral("C"), 0, true);
        item(4101, 41, QStringLiteral("S"), 2);
        item(4102, 41, QStringLiteral("C"), 1);
        item(4103, 41, QStringLiteral("V"), 1);
        auto t = abre(QStringLiteral("A"));
        QVERIFY(t);
        QCOMPARE(t->CDSItens->RecordCount(), itens);
        t->CDSItens->Locate(QStringLiteral("MOI_COD"), 4101);
        QCOMPARE(t->CDSItens->FieldByName(QStringLiteral("MOI_QTD"))->DisplayText(), quantidade);
        // 2 pieces at 12.5 each. The subtotal is compared as a number, so the configured decimals
        // do not affect it.
        QCOMPARE(t->CDSItens->FieldByName(QStringLiteral("SUBTOTAL"))->AsFloat(), 25.0);
        QCOMPARE(t->CDSItens->FieldByName(QStringLiteral("SITUACAO"))->AsString(), QStringLiteral("Venda"));
        t->CDSItens->Locate(QStringLiteral("MOI_COD"), 4103);
        QCOMPARE(t->CDSItens->FieldByName(QStringLiteral("SITUACAO"))->AsString(), QStringLiteral("Acerto"));
    }

    // The cheque tab shows the cheques of the sale's closing only, the return tab the items of
    // the returns of that closing; a return without a closing shows neither.
    void abasChequeEDevolucao()
    {
        // The sale and return 52 share period 1 and closing 9, and that link alone brings the
        // return's item to the sale's return tab. The last argument, 5, is the returned amount
        // shown in the label.
        movimento(51, 1, QStringLiteral("C"), 0, true, QStringLiteral("2"), QString(), 5);
        item(5101, 51, QStringLiteral("S"), 1);
        movimento(52, 8, QStringLiteral("E"), 0, true);
        item(5201, 52, QStringLiteral("E"), 1);
        const QDate hoje = QDate::currentDate();
        sql(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_NRO, CHQ_VLR) values "
                           "(1, ?, 1, 9, 100, 60)"),
            {hoje});
        // This cheque has the same closing number 9 but belongs to period 2. It must stay out,
        // which shows that both values take part in the match.
        sql(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_NRO, CHQ_VLR) values "
                           "(2, ?, 2, 9, 200, 40)"),
            {hoje});
        // The amount of 60.005 has a third decimal on purpose: the cheque column must show it
        // rounded to 60.01. The due date 30 days ahead is what the computed day count has to
        // return.
        sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) values "
                           "(51, 1, ?, 60.005, 2)"),
            {hoje.addDays(30)});
        {
            auto t = abre(QStringLiteral("A"));
            QVERIFY(t);
            QVERIFY(t->PagItens->isTabVisible(t->PagItens->indexOf(t->TabCheque)));
            QCOMPARE(t->CDSCheque->RecordCount(), 1);
            QCOMPARE(t->CDSCheque->FieldByName(QStringLiteral("CHQ_NRO"))->AsInteger(), 100);
            QVERIFY(t->PagItens->isTabVisible(t->PagItens->indexOf(t->TabDevolucao)));
            QCOMPARE(t->CDSDevolucao->RecordCount(), 1);
            QCOMPARE(t->CDSDevolucao->FieldByName(QStringLiteral("MOI_COD"))->AsInteger(), 5201);
            QCOMPARE(t->LblDevolucao->text(), QStringLiteral("Devolução: 5,00"));
            // isHidden is asked because a widget on a tab that is not in front is never visible;
            // only the explicit hiding says that there is no grid to show.
            QVERIFY(t->PnlGradeDevolucao->isHidden());
            QCOMPARE(t->CDSParcelas->FieldByName(QStringLiteral("CALCDIAS"))->AsInteger(), 30);
            QCOMPARE(t->CDSParcelas->FieldByName(QStringLiteral("CHQ"))->AsFloat(), 60.01);
            QCOMPARE(t->CDSParcelas->FieldByName(QStringLiteral("DIN"))->AsFloat(), 0.0);
        }
        // A returned item with a size grid shows its sizes.
        sql(QStringLiteral("insert into GRADE (GRD_COD, GRD_G01, GRD_G02) values (1, 'P', 'M')"));
        sql(QStringLiteral("update PRODUTO set PRO_GRD = 1"));
        // Only the second size gets a piece, so the panel must list P with 0 as well as M with 1.
        sql(QStringLiteral("update MOVIMENTOITENS set MOI_GRD = 1, MOI_Q02 = 1 where MOI_COD = 5201"));
        {
            auto t = abre(QStringLiteral("A"));
            QVERIFY(t);
            // Both tab levels have to be brought to the front, as the panel counts as visible only
            // when all its parents are.
            t->PagPrincipal->setCurrentWidget(t->TabCadastro);
            t->PagItens->setCurrentWidget(t->TabDevolucao);
            QVERIFY(t->PnlGradeDevolucao->isVisible());
            QCOMPARE(t->PnlGradeDevolucao->text(), QStringLiteral("P: 0  M: 1"));
        }
        // Payment form 2 and a returned amount of 5 are the values sale 51 had when both tabs
        // showed. Only the missing closing is left to explain why they are hidden now.
        movimento(53, 8, QStringLiteral("E"), 0, false, QStringLiteral("2"), QString(), 5);
        sql(QStringLiteral("delete from MOVIMENTO where MOV_COD = 52"));
        auto t = abre(QStringLiteral("DV"));
        QVERIFY(t);
        QCOMPARE(codigos(*t->CDSCadastro), (QList<int>{53}));
        QVERIFY(!t->PagItens->isTabVisible(t->PagItens->indexOf(t->TabCheque)));
        QVERIFY(!t->PagItens->isTabVisible(t->PagItens->indexOf(t->TabDevolucao)));
    }

    // A card instalment without its own network takes the movement's; the tenders split by form.
    void parcelasPorForma()
    {
        sql(QStringLiteral("insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (4, 'REDE')"));
        sql(QStringLiteral("insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (2, 'VISA')"));
        movimento(61, 1, QStringLiteral("C"), 0, true, QStringLiteral("3"));
        // The card network and brand are stored on the movement alone, so the names checked below
        // can only have come from there.
        sql(QStringLiteral("update MOVIMENTO set MOV_ADC = 4, MOV_BAN = 2 where MOV_COD = 61"));
        const QDate hoje = QDate::currentDate();
        // Four payment forms in one sale, 50 + 20 + 30 + 5 = 105. The amounts all differ, so an
        // instalment counted under the wrong form would change a sum.
        const struct {
            int nro, fpa;
            double vlr;
        } parcelas[] = {{1, 3, 50}, {2, 1, 20}, {3, 6, 30}, {4, 9, 5}};
        for (const auto &p : parcelas)
            sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) values "
                               "(61, ?, ?, ?, ?)"),
                {p.nro, hoje, p.vlr, p.fpa});
        auto t = abre(QStringLiteral("A"));
        QVERIFY(t);
        TClientDataSet &d = *t->CDSParcelas;
        QCOMPARE(d.RecordCount(), 4);
        d.First();
        QCOMPARE(d.FieldByName(QStringLiteral("FPA_NOM"))->AsString(), QStringLiteral("Cartão"));
        QCOMPARE(d.FieldByName(QStringLiteral("ADC_NOM"))->AsString(), QStringLiteral("REDE"));
        QCOMPARE(d.FieldByName(QStringLiteral("BAN_NOM"))->AsString(), QStringLiteral("VISA"));
        d.Next();
        // The second instalment is cash and must not take over the movement's card network.
        QVERIFY(d.FieldByName(QStringLiteral("ADC_NOM"))->IsNull());
        QCOMPARE(Currency::fromVariant(d.Sum(QStringLiteral("CRT"))).toDouble(), 50.0);
        QCOMPARE(Currency::fromVariant(d.Sum(QStringLiteral("DIN"))).toDouble(), 20.0);
        // Payroll debit counts as credit; Pix in none of the four.
        QCOMPARE(Currency::fromVariant(d.Sum(QStringLiteral("CRD"))).toDouble(), 30.0);
        QCOMPARE(Currency::fromVariant(d.Sum(QStringLiteral("MOP_VLR"))).toDouble(), 105.0);
        // The instalments add up to 105 against a sale total of 100, and the difference is the
        // change.
        QCOMPARE(t->LblTroco->text(), QStringLiteral("Troco: 5,00"));
        QVERIFY2(t->LblTenders->text().contains(QStringLiteral("Cartão: 50,00")), qPrintable(t->LblTenders->text()));
        QVERIFY2(t->LblTotais->text().endsWith(QStringLiteral("Total: 100,00")), qPrintable(t->LblTotais->text()));
    }

    // Rules as tables.
    void formatoQuantidade()
    {
        // The number of decimals is held between 0 and 8, so 12 gives eight zeros and -1 gives
        // none. The decimal point stays in the format even without decimals.
        const struct {
            const char *nome;
            int casas;
            const char *formato;
        } casos[] = {
            {"none", 0, ",0."}, {"three", 3, ",0.000"}, {"above eight", 12, ",0.00000000"}, {"negative", -1, ",0."}};
        for (const auto &c : casos)
            QVERIFY2(ConVendaRules::FormatoQuantidade(c.casas) == QLatin1String(c.formato), c.nome);
    }
    void geraVenda()
    {
        // Sales and transfers need rows on show and no edit in progress. The two kinds of return
        // also need a mark count above zero, and a null sum counts as no marks.
        const struct {
            const char *nome;
            const char *tipo;
            bool navegando, linhas;
            QVariant marcas;
            bool esperado;
        } casos[] = {
            {"sale with rows", "A", true, true, QVariant(), true},
            {"sale without rows", "A", true, false, QVariant(), false},
            {"sale while editing", "A", false, true, QVariant(), false},
            {"return without marks", "DV", true, true, QVariant(0), false},
            {"return, marks null", "DV", true, true, QVariant(QMetaType::fromType<int>()), false},
            {"return marked", "DV", true, true, QVariant(2), true},
            {"consignment return marked", "DC", true, true, QVariant(1), true},
            {"transfer with rows", "E", true, true, QVariant(), true},
        };
        for (const auto &c : casos)
            QVERIFY2(ConVendaRules::GeraVendaHabilitada(QLatin1String(c.tipo), c.navegando, c.linhas, c.marcas)
                         == c.esperado,
                     c.nome);
    }
    void tituloEInscricao()
    {
        const struct {
            const char *tipo;
            const char *titulo;
        } titulos[] = {{"E", "Entradas por transferência"},
                       {"DC", "Devolução de remessa consignada"},
                       {"DV", "Devolução de venda"},
                       {"OE", "Outras entradas"},
                       {"A", "Vendas"},
                       {"P", "Vendas"}};
        for (const auto &c : titulos)
            QCOMPARE(ConVendaRules::Titulo(QLatin1String(c.tipo)), QString::fromUtf8(c.titulo));
        // The type follows from the length together with the check digits: 11 digits for a CPF, 14
        // for a CNPJ. In the last case the length fits but the check digits should be 09, so the
        // type is empty.
        QCOMPARE(ConVendaRules::TipoInscricao(QStringLiteral("12345678909")), QStringLiteral("CPF"));
        QCOMPARE(ConVendaRules::TipoInscricao(QStringLiteral("11222333000181")), QStringLiteral("CNPJ"));
        QCOMPARE(ConVendaRules::TipoInscricao(QStringLiteral("12345678900")), QString());
    }
    // The customer and the dates go as parameters, never into the statement's text.
    void condicoesLigadas()
    {
        ConVendaRules::Filtro f;
        f.de = QDate(2026, 1, 1);
        f.ate = QDate(2026, 1, 11);
        f.tipoCliente = QStringLiteral("CPF");
        // The quotes would change the meaning of the statement if the number were pasted into it.
        // The test wants the whole text back unaltered as the INC parameter.
        f.inscricao = QStringLiteral("1' or '1'='1");
        QVariantMap p;
        const QString c = ConVendaRules::CondicaoConsulta(f, p);
        QVERIFY(!c.contains(f.inscricao));
        QCOMPARE(p.value(QStringLiteral("INC")).toString(), f.inscricao);
        QCOMPARE(p.value(QStringLiteral("DTDE")).toDate(), f.de);
        // An origin condition at creation leaves the dates out.
        f.origem = QStringLiteral("MOV_COD = 5");
        // A fresh map is needed, because p still holds DTDE from the first call.
        QVariantMap q;
        const QString criacao = ConVendaRules::CondicaoCriacao(f, q);
        QVERIFY(!q.contains(QStringLiteral("DTDE")));
        QCOMPARE(criacao, QStringLiteral(" and MOV_COD = 5"));
    }
};

// The test class is declared in this source file, so its moc output has to be included below,
// after the full class definition.
PDV_TEST_MAIN(TstConVenda)
#include "tst_convenda.moc"
