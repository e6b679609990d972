// "Pagamento" used as a cashier would, offscreen, on a resumed sale of the printer emulator: the
// base and discount fields, the channel controls, Esc refused while card money is held, the grid
// keeping the focus on a short sum, the method typed or chosen, the down payment split by F2, and
// the program's F8 services opening it and handing the confirmed payment to the close.
#include <access/senhagerenteautorizacao_rules.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <payment/atualizaparcelas_rules.h>
#include <payment/cadcontacanal.h>
#include <payment/cadformapagto.h>
#include <payment/movvendadocfiscal.h>
#include <payment/movvendapagto.h>
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtocartaofidelidade.h>
#include <payment/movvendapagtocheque.h>
#include <payment/movvendapagtoconfirma_rules.h>

#include <core/clientdataset.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <framework/dbedit.h>
#include <payment/movvendapagtocheque.h>
#include <sale/movvenda_finaliza.h>
#include <sale/movvenda_pagamento.h>
#include <shell/servicosfechamento.h>
#include <tests/payment/confirmateste.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <widgets/currencyedit.h>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>

// The multi-card dialog of these tests: cancelled (no card sale through contracts here).
struct TstPagtoSemMultiCartao : TDialogoMultiCartao {
    bool MultiCartao(TClientDataSet &, int) override { return false; }
};

// abreVenda() writes the sale, opens the sale screen and builds the payment rules on it; mostra()
// then opens the payment form over those same objects. Rows that the screen or the form reads on
// opening must be written before the call concerned. The tests drive the form by focus and keys,
// and check the sale's header and instalment datasets, which form, rules and screen share.
class TstMovVendaPagto : public QObject {
    Q_OBJECT

    TstPagtoSemMultiCartao m_multiCartao;
    // Declared before the screen and the rules, so it is destroyed after them: they work on its
    // data module.
    VendaFixture m_f;
    FakeServicosVenda m_servicos;
    FakeFechamento m_fechamento;
    std::unique_ptr<TFrmMovVenda> m_tela;
    std::unique_ptr<TMovVendaPagtoRules> m_regras;
    ConfirmaTeste m_conf;
    // Borrowed from m_conf, which owns the object; it is valid from abreVenda() until cleanup()
    // resets m_conf.
    TMovVendaPagtoConfirmaRules *m_confirma = nullptr;

    // This and the two accessors below go through m_tela, so they can be used only after
    // abreVenda() has built the screen.
    TClientDataSet &cab() const { return m_tela->Rules().CDSCadastro(); }
    TClientDataSet &parcelas() const { return m_tela->Rules().CDSParcelas(); }
    TMovVendaParcelas &regrasParcelas() const { return m_tela->findChild<TMovVendaFinaliza *>()->Parcelas(); }

    // The sale 81 of these item prices ("N" after a price: refuses a discount) on the condition
    // `cdp` (its method `forma`, `dias` of instalments), resumed on the screen, header in edit.
    void abreVenda(const QStringList &itens, int cdp = 1, int forma = 1, int dias = 0)
    {
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        QStringList precos;
        Currency total;
        // The price is the text before the first space, so "60 N" counts as 60. The total is added
        // up from the items, which keeps the sale's header and its items in agreement: {"60", "40
        // N"} gives 100.
        for (const QString &i : itens) {
            precos << i.section(QLatin1Char(' '), 0, 0);
            total += Currency::fromString(precos.last());
        }
        m_f.vendaAberta(81, VendaFixture::serie(), total, precos);
        // The items of sale 81 are numbered from 8101, so the k-th entry of the list is item 8101
        // + k. Each is marked "S" or "N" for taking a discount, before the screen loads the sale.
        for (int k = 0; k < itens.size(); ++k)
            m_f.exec(QStringLiteral("update MOVIMENTOITENS set MOI_PDP = ? where MOI_COD = ?"),
                     {itens.at(k).endsWith(QLatin1String(" N")) ? QStringLiteral("N") : QStringLiteral("S"), 8101 + k});
        m_tela.reset(abreTelaVenda());
        QVERIFY(m_tela);
        // The header stays in edit when this method returns, so that a test can go on setting
        // fields before mostra(), as the ones with a customer or freight do.
        cab().Edit();
        cab().FieldByName(QStringLiteral("MOV_CDP"))->SetAsInteger(cdp);
        cab().FieldByName(QStringLiteral("MOV_FLJ"))->SetAsInteger(forma);
        // MOV_FPA is text while MOV_FLJ is a number: method 0 is written as an empty string here,
        // not as "0".
        cab().FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(forma ? QString::number(forma) : QString());
        cab().FieldByName(QStringLiteral("CDP_DIAS"))->SetAsInteger(dias);
        cab().FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(total);
        // Built after the header is filled in, and before the confirmation, which receives the
        // rules by reference and works with the same instalments and services.
        m_regras = std::make_unique<TMovVendaPagtoRules>(*m_f.dm, m_tela->Rules(), regrasParcelas(), m_servicos);
        m_confirma = &m_conf.cria(*m_f.dm, *m_tela, regrasParcelas(), m_servicos, *m_regras);
    }
    std::unique_ptr<TFrmMovVendaPagto> mostra()
    {
        // The form gets references to the rules, the confirmation and the screen's sale, so the
        // caller must let it go before cleanup() resets them; as a local of the test it does.
        auto form = std::make_unique<TFrmMovVendaPagto>(m_tela.get(), *m_regras, *m_confirma, m_tela->Rules(), m_multiCartao);
        form->show();
        // Gives back null when the window never appears, hence the QVERIFY(form) after each call.
        // The window is then activated and the pending events handled, because the tests depend on
        // real focus changes.
        if (!QTest::qWaitForWindowExposed(form.get()))
            return nullptr;
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form.get());
        QCoreApplication::processEvents();
        return form;
    }
    // The instalment values in the grid's text, in row order.
    static QStringList valores(const TFrmMovVendaPagto &form)
    {
        QStringList l;
        // The column is found by its title, so moving columns in the grid does not break the
        // tests. The result is the text the cashier sees, "1.200,00", and so checks the format
        // together with the value.
        const QAbstractItemModel *m = form.DBGParcelas->model();
        int coluna = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("Valor"))
                coluna = c;
        for (int r = 0; r < m->rowCount(); ++r)
            l << m->index(r, coluna).data().toString();
        return l;
    }
    // Gives -1 when no column has the title. Titles are compared exactly, accents and case
    // included.
    static int coluna(const TFrmMovVendaPagto &form, const QString &titulo)
    {
        const QAbstractItemModel *m = form.DBGParcelas->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    }

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/pagtotela-data")));
    }
    void init()
    {
        // A new fake for each row; its data module pointer can be filled in only after monta() has
        // created the module, a few lines below. m_fechamento is not renewed here, so a test that
        // plugs something into it has to take it out itself.
        m_servicos = FakeServicosVenda();
        m_f.camposTexto = {QStringLiteral("PRS_GAUP"), QStringLiteral("PRS_TPPL"), QStringLiteral("PRS_TDPP"),
                           QStringLiteral("PRS_UCC"),  QStringLiteral("PRS_TCH"),  QStringLiteral("PRS_UCR"),
                           QStringLiteral("PRS_CRDV"), QStringLiteral("PRS_UCS"),  QStringLiteral("PRS_PGCT"),
                           QStringLiteral("PRS_DSV"),  QStringLiteral("PRS_DVL"),  QStringLiteral("PRS_OECH")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_servicos.dm = m_f.dm.get();
        // Comes before any abreVenda(), with the same fakes the tests hold, so what a test changes
        // in them later is seen by the registered screens.
        RegistraTelasVenda(*m_f.dm, m_servicos, m_fechamento);
        m_f.dm->pArquivoAuxiliar()->Ok = true;
        // With Cred Shop off, the methods offered to a sale depend on what each test turns on;
        // formaDigitada() counts on this for its list of exactly two.
        m_f.setting("PRS_UCS", QStringLiteral("N"));
        // The register takes the day's movements.
        m_f.setting("PRS_DVL", QStringLiteral("1"));
        // Condition 1 is cash with a single instalment on the day. Condition 2 is by cheque with
        // days 0 and 30, so a sale of 100 opens with two instalments of 50,00, the first being a
        // down payment that F2 can split.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01) "
                                "values (1, 'A VISTA', 'F', 1, 0)"));
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_C02) "
                                "values (2, 'ENTRADA + 30', 'F', 2, 0, 30)"));
        // All nine methods exist in the table, so when 7 is refused in formaDigitada() it is
        // because the sale may not use it, not because it is unknown.
        for (int k = 1; k <= 9; ++k)
            m_f.exec(QStringLiteral("insert into FORMAPAGTO (FPA_COD, FPA_NOM) values (?, ?)"),
                     {k, QStringLiteral("FORMA %1").arg(k)});
    }
    void cleanup()
    {
        // Taken down in the reverse order of abreVenda(): the confirmation refers to the rules,
        // the rules to the screen's sale, and all of them to the fixture's database, which
        // therefore goes last.
        m_conf.reset();
        m_confirma = nullptr;
        m_regras.reset();
        m_tela.reset();
        m_f.desmonta();
    }

    // Items that all refuse a discount: a base of 0,00 shown and both discount fields closed;
    // items that take one leave the base hidden and the discount open.
    void baseDesconto_data()
    {
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<bool>("baseVisivel");
        QTest::addColumn<bool>("desconto");
        // Each row adds up to 100, so the instalment check at the end of the test holds for all
        // three. Only the last row mixes the items: its base is the 60 that takes a discount, and
        // the 40 stays out.
        QTest::newRow("todos sem desconto") << QStringList{"60 N", "40 N"} << true << false;
        QTest::newRow("todos com desconto") << QStringList{"60", "40"} << false << true;
        QTest::newRow("um sem desconto") << QStringList{"60", "40 N"} << true << true;
    }
    void baseDesconto()
    {
        QFETCH(QStringList, itens);
        QFETCH(bool, baseVisivel);
        QFETCH(bool, desconto);
        abreVenda(itens);
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        QCOMPARE(form->LblBaseProduto->isVisibleTo(form.get()), baseVisivel);
        // The text is checked only while the label is shown. Both items refusing gives 0,00; the
        // other row with a visible label has a base of 60,00, so a new data row with other prices
        // needs its own expected text.
        if (baseVisivel)
            QCOMPARE(form->LblBaseProduto->text(),
                     itens.last().endsWith(QLatin1String("N")) && itens.first().endsWith(QLatin1String("N"))
                         ? QStringLiteral("Base p/ acr/des: 0,00")
                         : QStringLiteral("Base p/ acr/des: 60,00"));
        QCOMPARE(form->DBEDesconto->isEnabled(), desconto);
        // A one-way check: the percentage field may not be open while the discount is closed, but
        // with the discount open either state passes.
        QVERIFY(!form->DBEPerDesconto->isEnabled() || desconto);
        // The cash sale on the day: one instalment of the whole sale, the method shown by name.
        QCOMPARE(valores(*form), QStringList{QStringLiteral("100,00")});
        // The name is the program's own for method 1. The method table of this test calls it
        // "FORMA 1", so the text would differ if it were read from there.
        QCOMPARE(form->DBTForma->text(), QStringLiteral("Dinheiro"));
        QCOMPARE(form->DBGParcelas->model()->index(0, coluna(*form, QStringLiteral("Forma pagamento"))).data().toString(),
                 QStringLiteral("Dinheiro"));
    }

    void canalVenda_data()
    {
        QTest::addColumn<int>("ativos");
        QTest::addColumn<bool>("visivel");
        // The controls disappear only when there is exactly one active channel and so nothing to
        // choose; with none active they are still shown.
        QTest::newRow("nenhum canal ativo") << 0 << true;
        QTest::newRow("um canal ativo") << 1 << false;
        QTest::newRow("dois canais ativos") << 2 << true;
    }
    void canalVenda()
    {
        QFETCH(int, ativos);
        QFETCH(bool, visivel);
        // Both channels always exist and only their situation changes: with ativos = 1, channel 1
        // is "A" and channel 2 is "I". An inactive channel must therefore not be counted.
        for (int k = 1; k <= 2; ++k)
            m_f.exec(QStringLiteral("insert into CANALVENDA (CNV_COD, CNV_DES, CNV_SIT) values (?, ?, ?)"),
                     {k, QStringLiteral("CANAL %1").arg(k), k <= ativos ? QStringLiteral("A") : QStringLiteral("I")});
        abreVenda({QStringLiteral("100")});
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        QCOMPARE(form->DBECanalVenda->isVisibleTo(form.get()), visivel);
        QCOMPARE(form->LblCanalVenda->isVisibleTo(form.get()), visivel);
        QCOMPARE(form->DBTCanalVenda->isVisibleTo(form.get()), visivel);
    }

    // A channel code that is no active channel's opens the channel list; the one chosen there
    // goes into the sale.
    void canalVendaEscolhido()
    {
        // Three active channels keep the field visible, as canalVenda() shows, so it can take the
        // focus below.
        for (int k = 1; k <= 3; ++k)
            m_f.exec(QStringLiteral("insert into CANALVENDA (CNV_COD, CNV_DES, CNV_SIT) values (?, ?, 'A')"),
                     {k, QStringLiteral("CANAL %1").arg(k)});
        abreVenda({QStringLiteral("100")});
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        QString titulo;
        // Queued before the key presses, because the list opens from inside the focus change and
        // the test gets no control back until it closes. Any other dialog is answered with 0,
        // which leaves titulo empty and makes the check below fail.
        rec.queueForm([&titulo](QDialog *d) {
            auto *lista = qobject_cast<TFrmCadCanalVenda *>(d);
            if (!lista)
                return 0;
            titulo = lista->windowTitle();
            // The channel taken is the one the list stands on when it is accepted, so the cursor
            // is moved first; if channel 3 is not listed the dialog is cancelled and MOV_CNV does
            // not become 3.
            if (!lista->CDSCadastro->Locate(QStringLiteral("CNV_COD"), 3))
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        });
        form->DBECanalVenda->setFocus();
        QTest::keyClicks(form->DBECanalVenda, QStringLiteral("9"));
        // The code is checked when the field loses the focus, not while typing; 9 is none of the
        // three channels.
        form->DBEFrete->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(titulo, QStringLiteral("Canal de venda"));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_CNV"))->AsInteger(), 3);
        QCOMPARE(form->DBTCanalVenda->text(), QStringLiteral("CANAL 3"));
    }

    // Esc and the Esc-Retorna button stay on the form while a TEF card charge holds money;
    // without one they leave it with Cancel.
    void esc_data()
    {
        QTest::addColumn<bool>("tef");
        QTest::addColumn<bool>("botao");
        QTest::newRow("Esc com cartão TEF") << true << false;
        QTest::newRow("Esc-Retorna com cartão TEF") << true << true;
        QTest::newRow("Esc sem TEF") << false << false;
    }
    void esc()
    {
        QFETCH(bool, tef);
        QFETCH(bool, botao);
        abreVenda({QStringLiteral("100")});
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        if (tef) {
            // A charge row put straight into the rules' dataset stands for a card already charged
            // for instalment 1, the whole sale of 100. No card terminal takes part.
            TClientDataSet &t = m_regras->CDSTEF();
            t.Append();
            t.FieldByName(QStringLiteral("CRT_PAR"))->SetAsInteger(1);
            t.FieldByName(QStringLiteral("CRT_VLR"))->SetAsCurrency(Currency(100));
            t.Post();
        }
        if (botao)
            form->BtnRetorna->click();
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_Escape);
        if (tef) {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Existe pagamento com cartão TEF, não é permitido retornar!")});
            QVERIFY(form->isVisible());
            // The window's own close is refused the same way.
            form->close();
            QVERIFY(form->isVisible());
        } else {
            QVERIFY(rec.texts().isEmpty());
            QVERIFY(!form->isVisible());
            // Rejected is what the caller reads as "go back to the sale"; a form that was only
            // hidden would pass the visibility check alone.
            QCOMPARE(form->result(), int(QDialog::Rejected));
        }
    }

    // Leaving the grid with instalments short of the total shows the text and keeps the focus
    // in the grid; once they add up the cashier leaves it.
    void gradeSomaCurta()
    {
        // Two instalments are needed to have a sum that can fall short: 50,00 and 50,00 at first,
        // then 50,00 + 40,00 = 90,00 against the total of 100.
        abreVenda({QStringLiteral("100")}, 2, 2, 30);
        m_f.setting("PRS_TCH", QStringLiteral("S"));
        m_f.setting("PRS_GAUP", QStringLiteral("N"));
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        QCOMPARE(valores(*form), (QStringList{QStringLiteral("50,00"), QStringLiteral("50,00")}));
        form->DBGParcelas->setFocus();
        QTRY_VERIFY(form->DBGParcelas->hasFocus());
        // Tag goes with the grid's focus: 1 while the cashier is in it, 0 after a leave that was
        // accepted. It must still be 1 after the refused leave below.
        QCOMPARE(regrasParcelas().Tag, 1);
        // The second instalment typed down to 40,00.
        const int valor = coluna(*form, QStringLiteral("Valor"));
        // Selecting the cell also moves the dataset to the second instalment, which is why MOP_VLR
        // can be read right after the change without a Locate().
        form->DBGParcelas->setCurrentIndex(form->DBGParcelas->model()->index(1, valor));
        QVERIFY(form->DBGParcelas->model()->setData(form->DBGParcelas->currentIndex(), QStringLiteral("40,00")));
        QCOMPARE(parcelas().FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), Currency(40));
        form->DBEFrete->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("O valor da(s) parcela(s) difere do total da venda, favor verificar!")});
        // The focus may come back after the message has closed, so this waits for it instead of
        // looking once.
        QTRY_VERIFY(form->DBGParcelas->hasFocus());
        QCOMPARE(regrasParcelas().Tag, 1);

        // Forgets the first message, so the second leave can be checked for showing none. The
        // value is put back to 50,00, and the sum is 100 again.
        rec.clear();
        form->DBGParcelas->setCurrentIndex(form->DBGParcelas->model()->index(1, valor));
        QVERIFY(form->DBGParcelas->model()->setData(form->DBGParcelas->currentIndex(), QStringLiteral("50,00")));
        form->DBEFrete->setFocus();
        QCoreApplication::processEvents();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QTRY_VERIFY(form->DBEFrete->hasFocus());
        QCOMPARE(regrasParcelas().Tag, 0);
    }

    // Typed in the grid: a "." is the decimal comma and Enter posts the value; a returned-goods
    // row and the number column cannot be typed.
    void gradeDigitada()
    {
        abreVenda({QStringLiteral("100")});
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        QTableView *g = form->DBGParcelas;
        g->setFocus();
        const int valor = coluna(*form, QStringLiteral("Valor"));
        g->setCurrentIndex(g->model()->index(0, valor));
        // The first key opens the cell's editor and is already part of the value, so the rest must
        // be sent to the editor, found as the new focus widget. "1" and then "20.5-" make 120.5:
        // the dot counts as the comma and the minus is dropped.
        QTest::keyClick(g, Qt::Key_1);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != g);
        QTest::keyClicks(editor, QStringLiteral("20.5-"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // Browse state shows that Enter has posted the row, not just closed the editor. The sale
        // is 100, so the 20,50 paid beyond it becomes change in the header and in the label.
        QCOMPARE(parcelas().State(), dsBrowse);
        QCOMPARE(parcelas().FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), Currency::fromString(QStringLiteral("120.5")));
        QCOMPARE(cab().FieldByName(QStringLiteral("Troco"))->AsCurrency(), Currency::fromString(QStringLiteral("20.5")));
        QCOMPARE(form->DBCTroco->text(), QStringLiteral("20,50"));
        QVERIFY(!(g->model()->flags(g->model()->index(0, coluna(*form, QStringLiteral("F6")))) & Qt::ItemIsEditable));
        // Cash as the header method: the method column is read-only.
        QVERIFY(!(g->model()->flags(g->model()->index(0, coluna(*form, QStringLiteral("Forma pagamento"))))
                  & Qt::ItemIsEditable));
    }

    // A typed method that the sale may not use opens the chooser; a method fixed by the condition
    // refuses another one without a word and clears it.
    void formaDigitada_data()
    {
        QTest::addColumn<int>("fixa");
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<int>("escolhida");
        QTest::addColumn<QString>("fica");
        QTest::addColumn<int>("telas");
        // The columns are the method the condition fixes (0 for none), the one typed, the one
        // picked in the chooser (0 cancels it), what remains in MOV_FPA, and how many dialogs
        // appear. Cancelling leaves the refused 7 in place, while a fixed method clears the field
        // without opening anything.
        QTest::newRow("fora da lista: escolhe cheque") << 0 << "7" << 2 << "2" << 1;
        QTest::newRow("fora da lista: escolha abandonada") << 0 << "7" << 0 << "7" << 1;
        QTest::newRow("permitida") << 0 << "2" << 0 << "2" << 0;
        QTest::newRow("fixa recusa outra") << 2 << "3" << 0 << "" << 0;
    }
    void formaDigitada()
    {
        QFETCH(int, fixa);
        QFETCH(QString, digitada);
        QFETCH(int, escolhida);
        QFETCH(QString, fica);
        QFETCH(int, telas);
        m_f.setting("PRS_TCH", QStringLiteral("S"));
        m_f.setting("PRS_UCC", QStringLiteral("S"));
        abreVenda({QStringLiteral("100")}, 2, 2, 30);
        // Replaces the method that abreVenda() wrote, so 0 leaves the choice free and 2 fixes it.
        // MOV_FPA keeps the "2" of the condition until the test types over it.
        cab().FieldByName(QStringLiteral("MOV_FLJ"))->SetAsInteger(fixa);
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        // Drops what was recorded while the form opened, so that the count of dialogs further down
        // covers only those caused by the typed method.
        rec.clear();
        QStringList escolhas;
        rec.queueForm([&](QDialog *d) {
            auto *c = qobject_cast<TFrmCadFormaPagto *>(d);
            if (!c)
                return 0;
            // Collects the codes offered, in row order, so the position in escolhas is also the
            // row to select: with "2" and "3" listed, choosing 2 selects row 0.
            for (int r = 0; r < c->DBGCadastro->rowCount(); ++r)
                escolhas << c->DBGCadastro->item(r, 0)->text();
            if (!escolhida)
                return int(QDialog::Rejected);
            c->DBGCadastro->setCurrentCell(escolhas.indexOf(QString::number(escolhida)), 0);
            return int(QDialog::Accepted);
        });
        // Opened by the test, since the typing has to reach the field in all the rows, including
        // the one where the condition fixes the method.
        form->DBEForma->setEnabled(true);
        form->DBEForma->setFocus();
        form->DBEForma->selectAll();
        QTest::keyClicks(form->DBEForma, digitada);
        // Moving to the grid makes the field lose the focus, and that is when the typed method is
        // judged.
        form->DBGParcelas->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(int(rec.shown().size()), telas);
        // Only cheque and card are offered, the two methods switched on at the start of the test.
        // The chooser lists what the sale may use, not the whole method table. Without a dialog
        // the list was never filled, so it is not compared.
        if (telas)
            QCOMPARE(escolhas, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_FPA"))->AsString().trimmed(), fica);
        QVERIFY(rec.texts().isEmpty());
    }

    // F2 splits the down payment in two after the question; the old second instalment moves up.
    void divideEntrada()
    {
        m_f.setting("PRS_TCH", QStringLiteral("S"));
        m_f.setting("PRS_GAUP", QStringLiteral("N"));
        abreVenda({QStringLiteral("200")}, 2, 2, 30);
        MessageRecorder rec;
        // Each question gets "Yes", so the split goes ahead; the text of the question is checked
        // afterwards.
        rec.setDefaultReply(MessageReply::Yes);
        const auto form = mostra();
        QVERIFY(form);
        QCOMPARE(valores(*form), (QStringList{QStringLiteral("100,00"), QStringLiteral("100,00")}));
        form->DBGParcelas->setFocus();
        // F2 acts on the instalment the grid stands on, here the one due on the day of the sale,
        // so the row is selected before the button and the key are tried.
        form->DBGParcelas->setCurrentIndex(form->DBGParcelas->model()->index(0, coluna(*form, QStringLiteral("Valor"))));
        QVERIFY(form->BtnDivide->isEnabled());
        QTest::keyClick(form->DBGParcelas, Qt::Key_F2);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Deseja dividir a entrada?")});
        QStringList numeros;
        TClientDataSet &p = parcelas();
        for (p.First(); !p.Eof(); p.Next())
            numeros << p.FieldByName(QStringLiteral("MOP_NRO"))->AsString() + QLatin1Char(' ')
                           + FormatFloat(QStringLiteral("0.00"), p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency());
        // The number comes first in each text, so sorting puts the instalments in order whatever
        // order the dataset keeps. The 100 of the down payment became 50 + 50, and the old second
        // one is now number 3, still 100.
        numeros.sort();
        QCOMPARE(numeros, (QStringList{QStringLiteral("1 50,00"), QStringLiteral("2 50,00"), QStringLiteral("3 100,00")}));
        QVERIFY(form->DBGParcelas->hasFocus());
    }

    // After F2 split the card payment in two, a value typed in one instalment re-spreads the
    // other so both still pay the sale: the first typed moves the second, the last typed the one
    // before it.
    void valorDigitadoRedistribui_data()
    {
        QTest::addColumn<int>("linha");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QStringList>("ficam");
        // The sale is 200, split 100 and 100. Typing 80 first leaves 120 for the second; typing 30
        // last leaves 170 for the first.
        QTest::newRow("primeira") << 0 << "80" << QStringList{QStringLiteral("80,00"), QStringLiteral("120,00")};
        QTest::newRow("última") << 1 << "30" << QStringList{QStringLiteral("170,00"), QStringLiteral("30,00")};
    }
    void valorDigitadoRedistribui()
    {
        QFETCH(int, linha);
        QFETCH(QString, digitado);
        QFETCH(QStringList, ficam);
        m_f.setting("PRS_UCC", QStringLiteral("S"));
        // A card condition with one instalment on the day, so F2 has the whole 200 to split.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01) "
                                "values (3, 'A VISTA CARTAO', 'F', 3, 0)"));
        abreVenda({QStringLiteral("200")}, 3, 3, 0);
        // The program's re-spreading, as its close services give it.
        m_fechamento.atualizaParcelas = [](TClientDataSet &p, const QString &campo, int forma, const QDate &emissao,
                                           Currency total) {
            AtualizaParcelas(p, campo, forma, total, emissao, QStringLiteral("MOP_NRO"), false, false);
        };
        // Takes the hook out even when a QVERIFY leaves the test early. init() does not renew
        // m_fechamento, so the hook would otherwise stay for the tests that follow.
        const auto semRedistribuir = qScopeGuard([this] { m_fechamento.atualizaParcelas = nullptr; });
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        const auto form = mostra();
        QVERIFY(form);
        QTableView *g = form->DBGParcelas;
        g->setFocus();
        const int valor = coluna(*form, QStringLiteral("Valor"));
        g->setCurrentIndex(g->model()->index(0, valor));
        QTest::keyClick(g, Qt::Key_F2);
        QCOMPARE(valores(*form), (QStringList{QStringLiteral("100,00"), QStringLiteral("100,00")}));
        g->setCurrentIndex(g->model()->index(linha, valor));
        // As in gradeDigitada(), the first digit opens the editor and the others go to it: '8' to
        // the grid, then "0" to the editor.
        QTest::keyClick(g, digitado.at(0).toLatin1());
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != g);
        QTest::keyClicks(editor, digitado.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(valores(*form), ficam);
        // No change due means that the two instalments still add up to exactly the sale; if the
        // other one had stayed at 100, typing 80 would leave the sum at 180.
        QCOMPARE(cab().FieldByName(QStringLiteral("Troco"))->AsCurrency(), Currency());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Deseja dividir a entrada?")});
    }

    // A card sale split by hand into a cheque and a card: the customer typed afterwards (the
    // cheque asks for one) keeps the split and the cheque's data while the total stays; a
    // customer whose group discount changes the total gets the rows built again and the
    // cashier is told.
    void clienteMantemDivisao_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("grupo"); // the customer's group discount, %
        QTest::addColumn<QStringList>("ficam"); // "method bank value" per row
        QTest::addColumn<QStringList>("avisos");
        // Half of 109.80 is 54.90 for each row. The card has no bank, hence the two spaces in a
        // row after its 3.
        const QStringList divisao{QStringLiteral("2 001 54,90"), QStringLiteral("3  54,90")};
        QTest::newRow("cliente digitado depois do cheque") << "52998224725"
                                                           << "0" << divisao << QStringList();
        QTest::newRow("cliente tirado depois do cheque") << ""
                                                         << "0" << divisao << QStringList();
        // The group's 10% takes 109.80 down to 98.82. The old split no longer adds up, so the rows
        // go back to the condition's single card instalment and the cheque's data goes with them.
        QTest::newRow("cliente com desconto de grupo refaz as parcelas")
            << "52998224725"
            << "10" << QStringList{QStringLiteral("3  98,82")}
            << QStringList{QStringLiteral("Parcelas refeitas para o novo total da venda, favor verificar!")};
    }
    void clienteMantemDivisao()
    {
        QFETCH(QString, cliente);
        QFETCH(QString, grupo);
        QFETCH(QStringList, ficam);
        QFETCH(QStringList, avisos);
        m_f.setting("PRS_UCC", QStringLiteral("S"));
        m_f.setting("PRS_TCH", QStringLiteral("S"));
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01) "
                                "values (3, 'A VISTA CARTAO', 'F', 3, 0)"));
        m_f.exec(QStringLiteral("insert into GRUPOCLIENTE (GRC_COD, GRC_NOM, GRC_DST) values (1, 'GRUPO', ?)"),
                 {QVariant::fromValue(Currency::fromString(grupo))});
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_GRC) "
                                "values ('CPF', '52998224725', 'MARIA', 1)"));
        abreVenda({QStringLiteral("109.80")}, 3, 3, 0);
        // The empty case tests taking a customer out, so the sale must start with one; in the
        // other cases it starts without and the customer is typed later.
        if (cliente.isEmpty()) {
            cab().FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
            cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("52998224725"));
        }
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        const auto form = mostra();
        QVERIFY(form);
        QTableView *g = form->DBGParcelas;
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, coluna(*form, QStringLiteral("Valor"))));
        QTest::keyClick(g, Qt::Key_F2);
        QCOMPARE(valores(*form), (QStringList{QStringLiteral("54,90"), QStringLiteral("54,90")}));
        TClientDataSet &p = parcelas();
        // Turns the first half into a cheque straight in the dataset. The bank code is the mark by
        // which the last check sees whether this row was kept or built again.
        p.First();
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(2);
        p.FieldByName(QStringLiteral("CHQ_BCO"))->SetAsString(QStringLiteral("001"));
        p.FieldByName(QStringLiteral("CHQ_NRO"))->SetAsInteger(77);
        p.Post();
        // Drops the question about the split, so only the messages caused by the customer are left
        // for the check at the end.
        rec.clear();
        form->DBEColaborador->setFocus();
        QTRY_VERIFY(form->DBEColaborador->hasFocus());
        form->DBEColaborador->selectAll();
        // The content has just been selected, so Delete empties the field and typing replaces it;
        // neither depends on what was there.
        if (cliente.isEmpty())
            QTest::keyClick(form->DBEColaborador, Qt::Key_Delete);
        else
            QTest::keyClicks(form->DBEColaborador, cliente);
        // The customer is looked up when the field is left, and the discount and the instalments
        // follow within that same focus change.
        form->DBEFrete->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed(), cliente);
        QStringList linhas;
        for (p.First(); !p.Eof(); p.Next())
            linhas << QStringLiteral("%1 %2 %3")
                          .arg(p.FieldByName(QStringLiteral("MOP_FPA"))->AsString(),
                               p.FieldByName(QStringLiteral("CHQ_BCO"))->AsString().trimmed(),
                               FormatFloat(QStringLiteral("0.00"),
                                           p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency()));
        QCOMPARE(linhas, ficam);
        // Only the notice about rebuilt instalments is compared. With an empty expected list this
        // proves that the cashier was not told of a change that did not happen.
        QCOMPARE(rec.texts().filter(QStringLiteral("Parcelas refeitas")), avisos);
    }

    // The CPF the buyer gave at the coupon's opening is the payment's customer when it is a
    // registered one and the sale has none yet; the cashier does not type it again.
    void documentoDoCupom_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("clienteDaVenda");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("nome");
        QTest::newRow("cliente cadastrado") << "52998224725"
                                            << ""
                                            << "52998224725"
                                            << "MARIA SILVA";
        QTest::newRow("CPF sem cadastro") << "11144477735"
                                          << ""
                                          << ""
                                          << "";
        QTest::newRow("sem CPF no cupom") << ""
                                          << ""
                                          << ""
                                          << "";
        // The document differs from the sale's own customer, so taking it over would show at once
        // in MOV_INC. An empty name means that the name is not checked for the row.
        QTest::newRow("a venda já tem o seu") << "52998224725"
                                              << "39053344705"
                                              << "39053344705"
                                              << "";
    }
    void documentoDoCupom()
    {
        QFETCH(QString, documento);
        QFETCH(QString, clienteDaVenda);
        QFETCH(QString, cliente);
        QFETCH(QString, nome);
        m_f.exec(QStringLiteral(
            "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'MARIA SILVA')"));
        m_f.exec(QStringLiteral(
            "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '39053344705', 'JOSE SOUZA')"));
        abreVenda({QStringLiteral("100")});
        // Set before mostra(), because the form takes the document over as it opens; nothing is
        // typed in this test.
        m_tela->Rules().pDocumentoComprador = documento;
        if (!clienteDaVenda.isEmpty()) {
            cab().FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
            cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(clienteDaVenda);
        }
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed(), cliente);
        // Everything but digits is removed, because the field may show the document with its
        // punctuation while the header keeps the digits alone.
        QCOMPARE(form->DBEColaborador->text().remove(QRegularExpression(QStringLiteral("\\D"))), cliente);
        if (!nome.isEmpty())
            QCOMPARE(form->DBENomeCliente->text().trimmed(), nome);
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    // A cashier's road on a cash sale: the seller typed, F6 to the instalment, a value short of
    // the sale refused by F8 with the focus back in the grid, then enough for change and F8 again.
    void caixa()
    {
        // Firebird's "update or insert" writes seller 3 whether or not the database already has
        // one with that code.
        m_f.exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND, FUN_SIT) "
                                "values (3, 'ANA', 'S', 'A') matching (FUN_COD)"));
        abreVenda({QStringLiteral("189.60")});
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->DBEVendedor));
        // The focused widget is looked up again for every key, so the keys follow the focus from
        // field to grid to editor as they would for a cashier. A widget kept in a variable would
        // still get keys after the focus had moved on.
        const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), k, m);
        };
        const auto digita = [](const QString &t) { QTest::keyClicks(QApplication::focusWidget(), t); };
        // Selects what the seller field already shows, so the 3 replaces it instead of being added
        // to it.
        tecla(Qt::Key_A, Qt::ControlModifier);
        digita(QStringLiteral("3"));
        tecla(Qt::Key_Return);
        QCOMPARE(form->DBTVendedor->text(), QStringLiteral("ANA"));
        tecla(Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->DBGParcelas));
        QCOMPARE(form->DBGParcelas->currentIndex().data().toString(), QStringLiteral("189,60"));
        // Two calls on purpose of the focus: keyClicks() sends its whole text to one widget, and
        // the "1" moves the focus from the grid to the cell's editor. The second call finds the
        // editor and completes 100,00.
        digita(QStringLiteral("1"));
        digita(QStringLiteral("00,00"));
        // Pressed with the editor still open, so F8 has to take the typed value before it checks
        // the sum: 100,00 is less than 189,60. With 200,00 typed the same key goes through.
        tecla(Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Total pago não pode ser inferior ao total da venda!")});
        QVERIFY(form->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->DBGParcelas));
        digita(QStringLiteral("2"));
        digita(QStringLiteral("00,00"));
        // "Finaliza" asks last; F12 finishes the coupon.
        QString pergunta;
        // Must be queued before the second F8, which does not return until this dialog is
        // answered. The dialog is shown and F12 pressed on it for real, so its own result is
        // handed on, and the ECF field checked below comes from that key.
        rec.queueForm([&pergunta](QDialog *d) {
            auto *doc = qobject_cast<TFrmMovVendaDocFiscal *>(d);
            if (!doc)
                return 0;
            pergunta = doc->windowTitle();
            doc->show();
            QTest::keyClick(doc, Qt::Key_F12);
            return doc->result();
        });
        tecla(Qt::Key_F8);
        QCOMPARE(pergunta, QStringLiteral("Finaliza"));
        // The one text is the refusal of the first F8; the list was not cleared, so a second
        // message would show here.
        QVERIFY2(rec.texts().size() == 1, qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(cab().FieldByName(QStringLiteral("ECF"))->AsString(), QStringLiteral("True"));
        // 200,00 paid for 189,60 leaves 10,40 of change.
        QCOMPARE(cab().FieldByName(QStringLiteral("Troco"))->AsCurrency(), Currency::fromString(QStringLiteral("10.40")));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_FUN"))->AsInteger(), 3);
    }

    // The cashier types the total to pay, then a discount percentage: the discount, the total and
    // the instalment follow each, as Brazilian numbers.
    void totalDigitado()
    {
        m_f.exec(QStringLiteral("update CONDICAOPAGTO set CDP_DES = 15, CDP_DEA = 15 where CDP_COD = 1"));
        abreVenda({QStringLiteral("1234.56")});
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        form->DBCVenda->setFocus();
        form->DBCVenda->selectAll();
        // Here the dot separates thousands and the comma the cents, unlike in the grid's cell,
        // where a typed dot stands for the comma.
        QTest::keyClicks(form->DBCVenda, QStringLiteral("1.200,00"));
        form->DBEPerDesconto->setFocus();
        QCoreApplication::processEvents();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // 1234.56 - 1200 = 34.56, which is 2.799% of the sale and is shown rounded as 2,8.
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_DES"))->AsCurrency(), Currency::fromString(QStringLiteral("34.56")));
        QCOMPARE(form->DBEPerDesconto->text(), QStringLiteral("2,8"));
        QCOMPARE(valores(*form), QStringList{QStringLiteral("1.200,00")});
        form->DBEPerDesconto->selectAll();
        QTest::keyClicks(form->DBEPerDesconto, QStringLiteral("10"));
        form->DBGParcelas->setFocus();
        QCoreApplication::processEvents();
        // The percentage counts on the full 1234.56, not on the 1200 left by the first discount:
        // 10% is 123.456, rounded to 123.46, and 1111.10 remains. The new discount takes the place
        // of the old one.
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_DES"))->AsCurrency(), Currency::fromString(QStringLiteral("123.46")));
        QCOMPARE(form->DBCVenda->text(), QStringLiteral("1.111,10"));
        QCOMPARE(valores(*form), QStringList{QStringLiteral("1.111,10")});
    }

    // "F4-Cartão Fidelidade": the customer's card offered with its balance; OK takes the card and,
    // when the balance is used, its amount off the total; Cancel leaves the sale without a card.
    void cartaoFidelidade_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("cartao");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QString>("totalFinal");
        // The balance is 30: a sale of 100 uses it and falls to 70, a sale of 250 keeps its total
        // with the card still linked, and a cancelled dialog leaves card 0 and the total as it
        // was.
        QTest::newRow("usa o saldo") << "100" << int(QDialog::Accepted) << 77 << "30" << "70";
        QTest::newRow("acumula na venda maior") << "250" << int(QDialog::Accepted) << 77 << "0" << "250";
        QTest::newRow("cancelado sai sem cartao") << "100" << int(QDialog::Rejected) << 0 << "0" << "100";
    }
    void cartaoFidelidade()
    {
        QFETCH(QString, total);
        QFETCH(int, resultado);
        QFETCH(int, cartao);
        QFETCH(QString, desconto);
        QFETCH(QString, totalFinal);
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_NCF) "
                                "values ('CPF', '52998224725', 'MARIA', 77)"));
        // The balance hangs on the document and the card number together, so 77 has to be the same
        // here and in the customer's row above.
        m_f.exec(QStringLiteral("insert into CLIENTECARTAOFIDELIDADE (CCF_TIP, CCF_INF, CCF_NCF, CCF_DES) "
                                "values ('CPF', '52998224725', 77, 30)"));
        abreVenda({total});
        // The customer is put into the sale before the form opens, as the card offered is the
        // customer's own; the cashier types no card number in this test.
        cab().FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("52998224725"));
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        int oferecido = -1;
        QString saldo;
        rec.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaPagtoCartaoFidelidade *>(d);
            if (!f)
                return 0;
            f->show();
            oferecido = f->CENroCartao->value();
            saldo = f->CESaldo->AsCurrency().toPlainString();
            // Cancelling returns before the button is pressed, after the number and the balance
            // have been read, so both are checked in the cancelled case too.
            if (resultado != QDialog::Accepted)
                return resultado;
            f->BtnGrava->click();
            return f->result();
        });
        form->BtnCartaoFidelidade->click();
        QCOMPARE(oferecido, 77);
        QCOMPARE(saldo, QStringLiteral("30"));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_CTF"))->AsInteger(), cartao);
        // The amount taken from the balance is held twice, as card discount in MOV_CCF and within
        // the sale's discount in MOV_DSP. Both must be 0 when it is not used.
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_CCF"))->AsCurrency(), Currency::fromString(desconto));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_DSP"))->AsCurrency(), Currency::fromString(desconto));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_TOT"))->AsCurrency(), Currency::fromString(totalFinal));
        // The bold caption is how the cashier sees that a card is linked; it follows the card and
        // not the discount, so it is also bold in the 250 case.
        QCOMPARE(form->BtnCartaoFidelidade->font().bold(), cartao > 0);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    // Cheques without their issuer: F8 refuses and the cashier lands on the issuer's field when
    // "Cheque de Terceiros" shows it, else on the customer's.
    void emitenteFaltando_data()
    {
        QTest::addColumn<bool>("terceiros");
        QTest::addColumn<QString>("foco");
        QTest::newRow("cheque de terceiros") << true << "DBEEmitente";
        QTest::newRow("cheque do cliente") << false << "DBEColaborador";
    }
    void emitenteFaltando()
    {
        QFETCH(bool, terceiros);
        QFETCH(QString, foco);
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '12345678909', 'MARIA')"));
        abreVenda({QStringLiteral("100")}, 2, 2, 30);
        // These settings are written after the sale is opened but before mostra(), so the form
        // already opens with them.
        m_f.setting("PRS_OECH", QStringLiteral("S"));
        m_f.setting("PRS_TCH", QStringLiteral("S"));
        m_f.setting("PRS_GAUP", QStringLiteral("N"));
        cab().FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("12345678909"));
        // The option belongs to the sale screen's menu and is set before the payment form is
        // opened; it decides which field the refusal leads to.
        m_tela->MenChequeTerceiro->setChecked(terceiros);
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        // All instalments become cheques with their cheque fields left empty, so it is the issuer
        // that F8 misses. Each row is posted before moving on.
        for (parcelas().First(); !parcelas().Eof(); parcelas().Next()) {
            parcelas().Edit();
            parcelas().FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(2);
            parcelas().Post();
        }
        form->DBGParcelas->setFocus();
        QTRY_VERIFY(form->DBGParcelas->hasFocus());
        QTest::keyClick(form->DBGParcelas, Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Emitente obrigatório, favor verificar!")});
        QVERIFY(form->isVisible());
        // The name of the focused widget is compared, and an empty text stands for no focus at
        // all, so a failure shows where the cashier ended up.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
    }

    // F3 on a cheque instalment puts the cashier in the cheque's first field, wherever she stands:
    // "Banco", or the CMC7 line where the station reads it; a cheque device leaves it "Banco".
    void f3Cheque_data()
    {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("dispositivo");
        QTest::addColumn<QString>("cmc7");
        QTest::addColumn<QString>("foco");
        // The columns are the object name of the starting widget, the cheque device's index,
        // whether the CMC7 reader is on, and the object name of the field expected to have the
        // focus. Only the last row turns CMC7 on; the device alone, 1 or 2, does not change the
        // target.
        QTest::newRow("da grade") << "DBGParcelas"
                                  << "0"
                                  << "False"
                                  << "DBEBanco";
        QTest::newRow("do cliente") << "DBEColaborador"
                                    << "0"
                                    << "False"
                                    << "DBEBanco";
        QTest::newRow("do vendedor") << "DBEVendedor"
                                     << "0"
                                     << "False"
                                     << "DBEBanco";
        QTest::newRow("da aba de terceiros") << "DBEEmissor"
                                             << "0"
                                             << "False"
                                             << "DBEBanco";
        QTest::newRow("com leitora de cheques") << "DBGParcelas"
                                                << "1"
                                                << "False"
                                                << "DBEBanco";
        QTest::newRow("com impressora matricial") << "DBEVendedor"
                                                  << "2"
                                                  << "False"
                                                  << "DBEBanco";
        QTest::newRow("com a linha CMC7") << "DBGParcelas"
                                          << "1"
                                          << "True"
                                          << "DBECaptura";
    }
    void f3Cheque()
    {
        QFETCH(QString, de);
        QFETCH(QString, dispositivo);
        QFETCH(QString, cmc7);
        QFETCH(QString, foco);
        {
            // Both keys are written for each row, so no value is left over from the row before.
            // The inner block ends the TIniFile before the sale is opened and the station's
            // settings are needed.
            TIniFile ini(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ViduRID_PAF_ECF.ini"));
            ini.WriteString(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBImpressoraCheque_ItemIndex"),
                            dispositivo);
            ini.WriteString(QStringLiteral("Propriedade Sistema"), QStringLiteral("ChkLeitoraCMC7_Checked"), cmc7);
        }
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '12345678909', 'MARIA')"));
        abreVenda({QStringLiteral("100")}, 2, 2, 30);
        m_f.setting("PRS_TCH", QStringLiteral("S"));
        cab().FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("12345678909"));
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        QVERIFY(form->PagCheque->isVisible());
        auto *origem = form->findChild<QWidget *>(de);
        QVERIFY(origem);
        // A field inside the cheque tabs can take the focus only while its page is showing, so the
        // second page is opened first for the field of the third-party tab.
        if (form->PagCheque->isAncestorOf(origem))
            form->PagCheque->setCurrentIndex(1);
        origem->setFocus();
        QTRY_VERIFY(origem->hasFocus());
        QTest::keyClick(origem, Qt::Key_F3);
        QCoreApplication::processEvents();
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
        // F3 also has to bring the cheque page to the front, which matters when the cashier
        // started from the other tab.
        QCOMPARE(form->PagCheque->currentWidget(), form->PagCheque->TabCheque);
        // What the cashier types next is the cheque's: three digits of bank go on to the agency.
        const QString texto = foco == QLatin1String("DBEBanco") ? QStringLiteral("341") : QString();
        if (!texto.isEmpty()) {
            QTest::keyClicks(QApplication::focusWidget(), texto);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DBEAgencia"));
            QCOMPARE(parcelas().FieldByName(QStringLiteral("CHQ_BCO"))->AsString(), texto);
        }
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    // F3 from the instalment grid onto a cheque: leaving the grid posts the instalments, and the
    // cheque's fields still take what the cashier types (they were left read-only).
    void chequeDigitadoDaGrade()
    {
        // Opened as a cash sale and turned into a cheque through the dataset, so the cheque page
        // has to follow a method changed after the form was shown.
        abreVenda({QStringLiteral("100")});
        m_f.setting("PRS_TCH", QStringLiteral("S"));
        const auto form = mostra();
        QVERIFY(form);
        parcelas().First();
        parcelas().Edit();
        parcelas().FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(2);
        parcelas().Post();
        form->DBGParcelas->setFocus();
        QTRY_VERIFY(form->DBGParcelas->hasFocus());
        QTest::keyClick(form->DBGParcelas, Qt::Key_F3);
        QVERIFY(form->PagCheque->isAncestorOf(QApplication::focusWidget()));
        // Entering the cheque from the grid posts the instalments first; the fields must be open
        // for typing in spite of that, and the values typed next prove that they reach the row.
        QVERIFY(!form->PagCheque->DBEBanco->isReadOnly());
        QTest::keyClicks(form->PagCheque->DBEBanco, QStringLiteral("001"));
        QTest::keyClicks(form->PagCheque->DBEAgencia, QStringLiteral("1234"));
        // Going back to the grid ends the typing in the agency field, whose value could otherwise
        // still be only in the widget when the dataset is read.
        form->DBGParcelas->setFocus();
        QCoreApplication::processEvents();
        parcelas().First();
        QCOMPARE(parcelas().FieldByName(QStringLiteral("CHQ_BCO"))->AsString().trimmed(), QStringLiteral("001"));
        QCOMPARE(parcelas().FieldByName(QStringLiteral("CHQ_AGE"))->AsString().trimmed(), QStringLiteral("1234"));
    }

    // The program's F8 services open the form on the screen's own sale; F8 on it confirms, and the
    // close reads what the form left: the instalments, surcharge, discount and freight.
    void programaAbrePagamento()
    {
        abreVenda({QStringLiteral("100")});
        cab().FieldByName(QStringLiteral("MOV_VFR"))->SetAsCurrency(Currency(5));
        // Declared before the services that refer to it, so it is destroyed after them; the same
        // holds for autorizacao.
        auto aux = m_f.arquivoAuxiliar();
        QVERIFY(aux);
        TAutorizacaoRules autorizacao;
        ServicosFechamento programa(*m_f.dm, autorizacao, *aux, CouponCancelServices::ausentes());
        std::unique_ptr<PagamentoVenda> pagamento = programa.Pagamento(*m_tela);
        QVERIFY(pagamento);
        MessageRecorder rec;
        QString titulo;
        // Answers are used in the order the dialogs open: this one for the payment form, the next,
        // a plain Accepted, for the dialog that F8 opens last. Swapping the two would accept the
        // payment form without going through its F8.
        rec.queueForm([&titulo](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaPagto *>(d);
            if (!f)
                return 0;
            f->show();
            titulo = f->windowTitle();
            // Entering and leaving the freight field makes the form count the 5 before confirming,
            // so the instalment becomes 100 + 5 = 105.
            f->DBEFrete->setFocus();
            QCoreApplication::processEvents();
            f->DBGParcelas->setFocus();
            QCoreApplication::processEvents();
            QTest::keyClick(f->DBGParcelas, Qt::Key_F8);
            return f->result();
        });
        rec.queueForm(int(QDialog::Accepted));
        QVERIFY(pagamento->Pagamento(m_tela->Rules(), regrasParcelas()));
        QCOMPARE(titulo, QStringLiteral("Pagamento"));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(pagamento->Frete(), Currency(5));
        QCOMPARE(pagamento->Acrescimo(), Currency());
        // No card was charged, so the close must find no card transactions to deal with.
        QVERIFY(!pagamento->TransacoesTef());
        QCOMPARE(parcelas().RecordCount(), 1);
        QCOMPARE(parcelas().FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), Currency(105));

        // The same object is used a second time, now with the form abandoned; the result has to be
        // false and must not remember the confirmation before it.
        rec.queueForm(int(QDialog::Rejected));
        QVERIFY(!pagamento->Pagamento(m_tela->Rules(), regrasParcelas()));
    }
};

// As the class lives in a .cpp with Q_OBJECT, its moc output is included right after this line;
// the signals and slots table of the test would be undefined without it.
PDV_TEST_MAIN(TstMovVendaPagto)
#include "tst_movvendapagto.moc"
