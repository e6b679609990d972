// "Pagamento" used as a cashier would, offscreen: the customer's credits shown in "Crédito
// disponível" and marked in "Saldo em créditos para abater" with F6 and F8, the deductions in the
// instalments; a cheque instalment's page with the CMC7 line scanned, the cheque read by F7 on
// the station's reader and "Check Express" opened with it.
#include <payment/cadsaldoabatimento.h>
#include <payment/conchequeexpress.h>
#include <payment/movvendapagto.h>
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtocheque.h>
#include <payment/movvendapagtoconfirma_rules.h>

#include <core/checkdigits.h>
#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <framework/dbedit.h>
#include <sale/movvenda_finaliza.h>
#include <sale/movvenda_pagamento.h>
#include <tests/payment/confirmateste.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <tests/support/testmain.h>

// Drives the payment window with real key presses and mouse clicks and checks what ends up in the
// sale's datasets. init() builds the database, the settings and the station file; a sale test then
// calls abreVenda(), which opens the sale screen and builds the two rules objects, and mostra(),
// which needs all three. Dialogs are answered by handlers queued in the MessageRecorder before the
// click that opens them, and the handlers copy what they saw into local variables compared
// afterwards. cleanup() takes everything down in the reverse order.
class TstMovVendaPagtoCredito : public QObject {
    Q_OBJECT

    struct SemMultiCartao : TDialogoMultiCartao {
        // Answers false without showing anything, so no card dialog can hold up a test.
        bool MultiCartao(TClientDataSet &, int) override { return false; }
    };

    SemMultiCartao m_multiCartao;
    VendaFixture m_f;
    FakeServicosVenda m_servicos;
    FakeFechamento m_fechamento;
    std::unique_ptr<TFrmMovVenda> m_tela;
    std::unique_ptr<TMovVendaPagtoRules> m_regras;
    ConfirmaTeste m_conf;
    // Borrowed: m_conf hands it out in abreVenda() and cleanup() clears it right after
    // m_conf.reset(), so it does not outlive its source.
    TMovVendaPagtoConfirmaRules *m_confirma = nullptr;

    // Valid only after abreVenda(), since it goes through m_tela.
    TClientDataSet &cab() const { return m_tela->Rules().CDSCadastro(); }
    TMovVendaParcelas &regrasParcelas() const { return m_tela->findChild<TMovVendaFinaliza *>()->Parcelas(); }

    // The sale 81 of 100 for the customer on condition `cdp` (its method `forma`).
    void abreVenda(int cdp, int forma)
    {
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        m_f.vendaAberta(81, VendaFixture::serie(), Currency(100), {QStringLiteral("100")});
        m_tela.reset(abreTelaVenda());
        // A failure returns from this helper only, but it does so before the lines below go
        // through a null m_tela.
        QVERIFY(m_tela);
        // The header must be in edit before the fields are set; it is not posted here, so the
        // payment form finds it still in edit.
        cab().Edit();
        const auto poe = [this](const char *c, const QVariant &v) { cab().FieldByName(QLatin1String(c))->SetValue(v); };
        poe("MOV_CDP", cdp);
        poe("MOV_FLJ", forma);
        poe("MOV_FPA", QString::number(forma));
        // The same document type and number that credito() writes in REC_TPC and REC_INF. They tie
        // the receivables to this customer; change one side alone and the credits no longer belong
        // to the sale's customer.
        poe("MOV_TPC", QStringLiteral("CPF"));
        poe("MOV_INC", QStringLiteral("52998224725"));
        poe("COL_RAZ", QStringLiteral("MARIA"));
        cab().FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(Currency(100));
        // m_regras comes before m_confirma, which is built from it.
        m_regras = std::make_unique<TMovVendaPagtoRules>(*m_f.dm, m_tela->Rules(), regrasParcelas(), m_servicos);
        m_confirma = &m_conf.cria(*m_f.dm, *m_tela, regrasParcelas(), m_servicos, *m_regras);
    }
    std::unique_ptr<TFrmMovVendaPagto> mostra()
    {
        auto form = std::make_unique<TFrmMovVendaPagto>(m_tela.get(), *m_regras, *m_confirma, m_tela->Rules(),
                                                        m_multiCartao);
        // A fixed size keeps the layout and the saved pictures the same from run to run.
        form->resize(1366, 768);
        form->show();
        // A window that is never exposed gives a null form, which the callers catch with QVERIFY.
        // Activation below is only waited for and its result is dropped.
        if (!QTest::qWaitForWindowExposed(form.get()))
            return nullptr;
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form.get());
        // Delivers the events still pending from show and activation before a test sends its first
        // key.
        QCoreApplication::processEvents();
        return form;
    }
    // Finds the column by its visible title and returns the display text of its rows, so amounts
    // come formatted as "60,00" and not as numbers. If two columns shared the title, the last
    // would win.
    static QStringList coluna(const QAbstractItemModel *m, const QString &titulo)
    {
        int c = -1;
        for (int k = 0; k < m->columnCount(); ++k)
            if (m->headerData(k, Qt::Horizontal).toString() == titulo)
                c = k;
        QStringList l;
        for (int r = 0; r < m->rowCount(); ++r)
            l << m->index(r, c).data().toString();
        return l;
    }
    // `cod` is also the day of March 2026 in both dates, so it must stay between 1 and 31. The
    // value is stored negated, which is what makes the receivable a credit: "60" goes in as -60.
    void credito(int cod, const char *valor)
    {
        m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_DTE, REC_ORI, REC_VLR, "
                                "REC_TPC, REC_INF) values (?, ?, 1, 5, ?, 2, ?, 'CPF', '52998224725')"),
                 {cod, QDate(2026, 3, cod), QDate(2026, 3, cod),
                  QVariant::fromValue(-Currency::fromString(QString::fromLatin1(valor)))});
    }
    void grava(QWidget *w, const QString &nome)
    {
        const QString arquivo = TestSupport::tempRoot() + QLatin1Char('/') + nome + QStringLiteral(".png");
        // The result of save() is ignored: a picture that cannot be written does not fail the
        // test.
        w->grab().save(arquivo);
    }

private slots:
    void initTestCase()
    {
        // Set once, before the first init(), which already writes the station file below the data
        // folder.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/pagtocredito-data")));
        qputenv("PDV_USER_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/pagtocredito-user")));
    }
    void init()
    {
        // A fresh fake for each test, so a reader reply set by one does not reach the next.
        m_servicos = FakeServicosVenda();
        m_f.camposTexto = {QStringLiteral("PRS_GAUP"), QStringLiteral("PRS_TCH"), QStringLiteral("PRS_UCS"),
                           QStringLiteral("PRS_PGCT"), QStringLiteral("PRS_UDML"), QStringLiteral("PRS_DVL")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The assignment above replaced the whole fake, so its database pointer has to be set
        // again, and only after monta() has built the module.
        m_servicos.dm = m_f.dm.get();
        RegistraTelasVenda(*m_f.dm, m_servicos, m_fechamento);
        m_f.dm->pArquivoAuxiliar()->Ok = true;
        m_f.setting("PRS_UCS", QStringLiteral("N"));
        m_f.setting("PRS_GAUP", QStringLiteral("N"));
        m_f.setting("PRS_TCH", QStringLiteral("S"));
        m_f.setting("PRS_DVL", QStringLiteral("1"));
        m_f.setting("PRS_PGCT", QStringLiteral("S"));
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01) "
                                "values (1, 'A VISTA', 'F', 1, 0)"));
        // The two terms, 30 and 60 days, give the two instalments that chequeNaPagina() fills one
        // after the other.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_C02) "
                                "values (2, 'CHEQUE 30/60', 'F', 2, 30, 60)"));
        for (int k = 1; k <= 9; ++k)
            m_f.exec(QStringLiteral("insert into FORMAPAGTO (FPA_COD, FPA_NOM) values (?, ?)"),
                     {k, QStringLiteral("FORMA %1").arg(k)});
        // The station: a PertoChek reader with the CMC7 field shown.
        TIniFile ini(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ViduRID_PAF_ECF.ini"));
        // chequeNaPagina() depends on both keys: one for the reader that F7 uses, the other for
        // the CMC7 panel it expects to see.
        ini.WriteString(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBImpressoraCheque_ItemIndex"),
                        QStringLiteral("1"));
        ini.WriteString(QStringLiteral("Propriedade Sistema"), QStringLiteral("ChkLeitoraCMC7_Checked"),
                        QStringLiteral("True"));
    }
    void cleanup()
    {
        // Reverse order of creation, because each object was built from references to those
        // released after it. Resetting a null pointer does nothing, so this also serves a test
        // that never opened a sale.
        m_conf.reset();
        m_confirma = nullptr;
        m_regras.reset();
        m_tela.reset();
        m_f.desmonta();
    }

    // Credits of 60,00 and 70,00 on a sale of 100,00: "Utiliza" opens the list, F6 marks both,
    // the second takes what is left, F8 confirms; the instalments start with the credit row and
    // a cancelled second showing keeps the marks confirmed before.
    void creditoDoCliente()
    {
        // Inserted before the sale is opened, so the form already finds both. The panel then shows
        // their full sum, 60 + 70 = 130, not limited to the 100 of the sale.
        credito(1, "60");
        credito(2, "70");
        abreVenda(1, 1);
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        QVERIFY(form->PnlCredito->isVisible());
        QCOMPARE(form->PnlCredito->DBCCredito->text(), QStringLiteral("130,00"));
        QVERIFY(form->PnlCredito->BtnCredito->isEnabled());
        QVERIFY(!form->PnlCredito->LblMatrizOff->isVisible());

        QStringList saldos, selecionados;
        // Queued before the click, which comes back only once the dialog has been answered. A
        // dialog of another type gets 0, the value of QDialog::Rejected; both lists then stay
        // empty and the comparisons after the click fail.
        rec.queueForm([&](QDialog *d) {
            auto *dialogo = qobject_cast<TFrmCadSaldoAbatimento *>(d);
            if (!dialogo)
                return 0;
            dialogo->show();
            if (!QTest::qWaitForWindowExposed(dialogo))
                return 0;
            dialogo->DBGPesquisa->setFocus();
            // F6 acts on the current row. The first credit gives its whole 60 and leaves 40 of the
            // sale; after Down, the second gives only 40 of its 70 and leaves 0.
            QTest::keyClick(dialogo, Qt::Key_F6);
            QTest::keyClick(dialogo->DBGPesquisa, Qt::Key_Down);
            QTest::keyClick(dialogo, Qt::Key_F6);
            // Read before F8 ends the dialog. The comparisons wait until after the click because
            // QCOMPARE leaves with a plain return, which does not fit a lambda that returns int.
            saldos = coluna(dialogo->DBGPesquisa->model(), QStringLiteral("Saldo venda"));
            selecionados = coluna(dialogo->DBGPesquisa->model(), QStringLiteral("Valor selecionado"));
            grava(dialogo, QStringLiteral("saldoabatimento"));
            QTest::keyClick(dialogo, Qt::Key_F8);
            return dialogo->result();
        });
        QTest::mouseClick(form->PnlCredito->BtnCredito, Qt::LeftButton);
        QCOMPARE(selecionados, (QStringList{"60,00", "40,00"}));
        QCOMPARE(saldos, (QStringList{"40,00", "0,00"}));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_ABT"))->AsCurrency(), Currency(100));
        const QStringList formas = coluna(form->DBGParcelas->model(), QStringLiteral("Valor"));
        // The credits cover the whole sale, 60 + 40 = 100, so a single instalment is left, and it
        // is the credit row, with method -1.
        QCOMPARE(formas, QStringList{QStringLiteral("100,00")});
        QCOMPARE(m_tela->Rules().CDSParcelas().FieldByName(QStringLiteral("MOP_FPA"))->AsInteger(), -1);
        grava(form.get(), QStringLiteral("pagamento-credito"));

        // Unmarking in a second showing and cancelling keeps the confirmed marks.
        rec.queueForm([&](QDialog *d) {
            auto *dialogo = qobject_cast<TFrmCadSaldoAbatimento *>(d);
            if (!dialogo)
                return 0;
            dialogo->show();
            (void)QTest::qWaitForWindowExposed(dialogo);
            // Both rows are marked by now, so F6 takes a mark off whichever row is current, and
            // Cancel has to put it back.
            QTest::keyClick(dialogo, Qt::Key_F6);
            QTest::mouseClick(dialogo->BtnCancela, Qt::LeftButton);
            return dialogo->result();
        });
        QTest::mouseClick(form->PnlCredito->BtnCredito, Qt::LeftButton);
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_ABT"))->AsCurrency(), Currency(100));
        TClientDataSet &abt = m_tela->Rules().CDSAbtDevolucao();
        abt.First();
        QCOMPARE(abt.FieldByName(QStringLiteral("NMARCA"))->AsInteger(), 1);
    }

    // A credit read online carries a picture in its own column; the others none, nor a number.
    void creditoOnlineComFigura()
    {
        // No sale is needed here: the list is filled by hand and the dialog is never shown, as its
        // model can be asked directly.
        TClientDataSet lista;
        TCadSaldoAbatimentoRules::DefineCampos(lista);
        lista.CreateDataSet();
        // Null and 0 must both count as not online; only the first row, with 1, gets the picture.
        for (const QVariant &online : {QVariant(1), QVariant(), QVariant(0)}) {
            lista.Append();
            lista.FieldByName(QStringLiteral("NMARCA"))->SetAsInteger(0);
            lista.FieldByName(QStringLiteral("ONLINE"))->SetValue(online);
            lista.FieldByName(QStringLiteral("REC_SLD"))->SetAsCurrency(Currency(10));
            lista.Post();
        }
        TParametroSaldoAbatimento p;
        p.TotalVenda = p.TotalPagar = Currency(100);
        // Only a pointer is passed, so the list must outlive the dialog; declared first, it is
        // destroyed last.
        p.CDSAbtDevolucao = &lista;
        TFrmCadSaldoAbatimento dialogo(nullptr, m_f.dm->QryPropriedade(), p);
        const QAbstractItemModel *m = dialogo.DBGPesquisa->model();
        int c = -1;
        // Searches by field name, not by the visible title that coluna() matches.
        for (int k = 0; k < m->columnCount(); ++k)
            if (m->headerData(k, Qt::Horizontal, TDataSetModel::FieldNameRole).toString() == QLatin1String("ONLINE"))
                c = k;
        QVERIFY(c >= 0);
        QVERIFY(!m->index(0, c).data(Qt::DecorationRole).isNull());
        QVERIFY(m->index(1, c).data(Qt::DecorationRole).isNull());
        QVERIFY(m->index(2, c).data(Qt::DecorationRole).isNull());
        // The 1 behind the picture must not appear as text beside it.
        QVERIFY(m->index(0, c).data(Qt::DisplayRole).toString().isEmpty());
    }

    // A cheque sale: the cheque page shows with the instalment; a scanned CMC7 line fills the
    // first cheque and moves to the next, F7 reads the second on the reader, and "Check Express"
    // opens with the cheque and its control digit.
    void chequeNaPagina()
    {
        abreVenda(2, 2);
        MessageRecorder rec;
        const auto form = mostra();
        QVERIFY(form);
        QTRY_VERIFY(form->PagCheque->isVisible());
        TPagChequePagto &pag = *form->PagCheque;
        QVERIFY(pag.PnlLeitora->isVisible());
        QTest::keyClick(form.get(), Qt::Key_F3);
        // The focus moves through the event loop, so it is waited for; keys typed earlier could
        // miss the capture field. The cast gives QTRY_COMPARE two operands of the same type.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pag.DBECaptura));
        // Typed character by character, as a scanner would. The bank, 237, is the first three
        // digits of the first block; the cheque number, 123, stands as 000123 after the 018 of the
        // second block.
        QTest::keyClicks(pag.DBECaptura, QStringLiteral("<23712345<0180001234>500123456789:"));
        QTest::keyClick(pag.DBECaptura, Qt::Key_Tab);
        TClientDataSet &p = m_tela->Rules().CDSParcelas();
        // Record 2 shows that leaving the field moved on to the next cheque. The test then goes
        // back to check the first and returns to the second, so that F7 fills that one.
        QTRY_COMPARE(p.RecNo(), 2);
        p.First();
        QCOMPARE(p.FieldByName(QStringLiteral("CHQ_BCO"))->AsString(), QStringLiteral("237"));
        QCOMPARE(p.FieldByName(QStringLiteral("CHQ_NRO"))->AsInteger(), 123);
        p.Next();

        ChequePrinterEmulator &leitor = *m_servicos.cheque;
        // The reply must be in place before F7. It carries bank 341 after the leading X000, and
        // cheque 000777 just before the last three digits.
        leitor.setResposta(QLatin1Char('='), QStringLiteral("X00034156780000054321000777018"));
        QTest::keyClick(form.get(), Qt::Key_F7);
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{});
        // Selects the second cheque explicitly, whatever row the reading left current.
        p.SetRecNo(2);
        QCOMPARE(p.FieldByName(QStringLiteral("CHQ_BCO"))->AsString(), QStringLiteral("341"));
        QCOMPARE(p.FieldByName(QStringLiteral("CHQ_NRO"))->AsInteger(), 777);
        grava(form.get(), QStringLiteral("pagamento-cheque"));

        QString documento, digito, banco;
        rec.queueForm([&](QDialog *d) {
            auto *consulta = qobject_cast<TFrmConChequeExpress *>(d);
            if (!consulta)
                return 0;
            documento = consulta->EdtInforma->text();
            digito = consulta->EdtC3->text();
            banco = consulta->EdtBanco->text();
            // The cast keeps both returns of the lambda int, as its return type is deduced from
            // them.
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(pag.BtnCheckExpress, Qt::LeftButton);
        QCOMPARE(documento, QStringLiteral("52998224725"));
        // Bank 341 belongs to the second cheque, so the dialog was opened with the current
        // instalment and not with the first.
        QCOMPARE(banco, QStringLiteral("341"));
        // The expected digit comes from the same function applied to "777", so what is checked is
        // that the dialog was given the right cheque number.
        QCOMPARE(digito, DigitoControleCheque(QStringLiteral("777")));
    }
};

PDV_TEST_MAIN(TstMovVendaPagtoCredito)
#include "tst_movvendapagtocredito.moc"
