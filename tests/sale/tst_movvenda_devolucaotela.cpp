// The sale screen offscreen with its return dialog and consignment settlement form: F6 takes goods
// back and F8 writes them as a return movement; F11 sells the pieces a customer kept from a
// shipment, linked to the consignment stock.
#include <framework/dbgrid.h>
#include <sale/movvenda.h>
#include <sale/movvenda_devolucaotela.h>
#include <sale/movvenda_entrada.h>
#include <sale/movvendaconsignado.h>
#include <sale/movvendadevolucao.h>
#include <sale/ocorrencias.h>
#include <widgets/currencyedit.h>

#include <core/clientdataset.h>
#include <core/inifile.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

namespace {

// Digits only, the form in which CLIENTE, the consignment stock and the sale header hold it here;
// the screen adds the mask itself, so f11 expects 123.456.789-09 in the label.
const QString kCpfTela = QStringLiteral("12345678909");

// The payment of these sales: what the header asks, in cash.
struct TstDevolucaoTelaEmDinheiro : TPagamentoSimples {
    // Runs when the sale is paid, so the amount is whatever TotalPagar gives at that moment and no
    // test has to work it out. The assignment replaces linhas instead of appending, which leaves
    // exactly one line however often the method is called; the base class then does the rest.
    bool Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas) override
    {
        TPagamentoLinha dinheiro;
        dinheiro.MOP_VLR = TotalPagar(venda);
        linhas = {dinheiro};
        return TPagamentoSimples::Pagamento(venda, parcelas);
    }
};

} // namespace

// QObject has to stay the first base for moc to accept the class. Each private slot is a test,
// except init, cleanup, initTestCase and the _data slots, which feed the test of the same name.
// The tests share the fixture's database and services, which init builds again for every test and
// every data row.
class TstMovVendaDevolucaoTela : public QObject, private VendaItensFixture {
    Q_OBJECT

    FakeFechamento m_fechamento;

    // Adds settings the item fixture does not carry, keeping the values it set.
    void propriedades(const QList<QPair<const char *, QString>> &valores)
    {
        // Call this before the sale screen is built, as the tests here do. It rebuilds the
        // settings dataset with the extra columns and leaves a single row in it.
        TClientDataSet &p = m_dm->QryPropriedade();
        // The current row is copied by field name first, because the dataset is about to be closed
        // and created again empty.
        QList<QPair<QString, QVariant>> atuais;
        for (int i = 0; i < p.FieldCount(); ++i)
            atuais << qMakePair(p.Fields(i)->FieldName(), p.Fields(i)->Value());
        p.Close();
        // Columns can only be added while the dataset is closed, and only missing ones are, so a
        // setting the fixture already has keeps its own type. New ones are strings of 10
        // characters, the longest value they can take.
        for (const auto &[campo, valor] : valores)
            if (!p.FindField(QLatin1String(campo)))
                p.AddField(QLatin1String(campo), ftString, 10);
        p.CreateDataSet();
        p.Append();
        for (const auto &[campo, valor] : atuais)
            p.FieldByName(campo)->SetValue(valor);
        // Written after the saved values so that a setting present in both lists ends with the
        // value the test asked for.
        for (const auto &[campo, valor] : valores)
            p.FieldByName(QLatin1String(campo))->SetAsString(valor);
        p.Post();
    }
    void digita(TFrmMovVenda &tela, const char *codigo)
    {
        // Types a code and confirms it with Enter, as a scanner or a cashier would. The field gets
        // the focus first so that whatever the screen does on entering or leaving it happens as in
        // real use.
        tela.EdtProduto->setFocus();
        QTest::keyClicks(tela.EdtProduto, QString::fromLatin1(codigo));
        QTest::keyClick(tela.EdtProduto, Qt::Key_Return);
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    // Qt Test calls this before each test and again before each data row, so both rows of a
    // data-driven test start from the same state.
    void init()
    {
        QString erro;
        QVERIFY2(monta(QStringLiteral("devolucaotela"), &erro), qPrintable(erro));
        TIniFile ini(dir("ViduRID_PAF_ECF.ini"));
        // Codes for the means of payment, written to the ini file in the fixture's own folder.
        // Cash and returns share the code 01.
        for (auto [chave, valor] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"EdtDinheiroECF_Text", "01"}, {"EdtChequeECF_Text", "02"}, {"EdtCartaoPOSECF_Text", "03"},
                 {"EdtCrediarioECF_Text", "04"}, {"EdtDevolucaoECF_Text", "01"}})
            ini.WriteString(QStringLiteral("Propriedade Sistema"), QLatin1String(chave), QLatin1String(valor));
        // A zero entry to start from; gravaGrandeTotal below writes the same entry again after
        // each grand total.
        m_aux->ArquivoAuxiliar(1, Currency());
        // The service keeps a bare pointer while m_estacao stays the owner, which is why cleanup
        // clears it before taking the fixture down.
        m_servicos.estacaoVenda = m_estacao.get();
        // F8 paying what is due in cash, the printer checked and its grand total kept in the
        // auxiliary file, as the program's services do.
        m_fechamento = FakeFechamento();
        // Assigning a new FakeFechamento just before this drops any callbacks left by the previous
        // test. The factory makes a new payment object for each request and passes its ownership
        // to the caller.
        m_fechamento.pagamento = [](TFrmMovVenda &) { return std::make_unique<TstDevolucaoTelaEmDinheiro>(); };
        // The callbacks capture this and look up m_aux and m_ecf only when called, so they use the
        // objects built for the current test.
        m_fechamento.verificaNumSerie = [this] { return m_aux->VerificaNumSerie(); };
        m_fechamento.gravaGrandeTotal = [this] {
            m_aux->ArquivoAuxiliar(0, Currency::fromDouble(m_ecf->GrandeTotal()));
            m_aux->ArquivoAuxiliar(1, Currency());
        };
        // Employee 1 is the one the hand-written movements of the later tests refer to in MOV_FUN.
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (1, 'ANA', 'S')"));
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', ?, 'MARIA')"), {kCpfTela});
    }

    void cleanup()
    {
        // The pointer goes first: after desmonta the station it refers to may no longer exist.
        m_servicos.estacaoVenda = nullptr;
        desmonta();
    }

    void f6EF8()
    {
        propriedades({{"PRS_DCV", QStringLiteral("N")}, {"PRS_BDEV", QStringLiteral("N")},
                      {"PRS_UEC", QStringLiteral("S")}, {"PRS_ECP", QStringLiteral("S")}});
        MessageRecorder msgs;
        // Any question the test did not foresee is answered No, and its text is recorded, so the
        // checks on msgs.texts() can show it.
        msgs.setDefaultReply(MessageReply::No);
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos, nullptr, &m_fechamento);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        digita(tela, "7891000000003");
        QVERIFY(tela.BtnDevolucao->isEnabled());

        // The return dialog: two pairs of socks back, priced by the list.
        msgs.queueForm([](QDialog *d) {
            // The handler is queued before the click because the click does not return until the
            // dialog has been dealt with. Returning 0, which is QDialog::Rejected, for a wrong
            // dialog or an unexpected row count makes the checks after the click fail.
            auto *dev = qobject_cast<TFrmMovVendaDevolucao *>(d);
            if (!dev)
                return 0;
            // The same code entered twice must add up in one row, not make two: one row of
            // quantity 2 at 15.50 gives the 31.00 checked below.
            for (int vez = 0; vez < 2; ++vez) {
                QTest::keyClicks(dev->EdtProduto, QStringLiteral("12"));
                QTest::keyClick(dev->EdtProduto, Qt::Key_Return);
            }
            return dev->DBGItens->model()->rowCount() == 1 ? int(QDialog::Accepted) : 0;
        });
        tela.BtnDevolucao->click();
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(tela.LblQtdDevolucao->text(), QStringLiteral("Devolução : 2 - R$ 31,00"));
        TMovVendaRules &venda = tela.Rules();
        QCOMPARE(venda.CDSDevolucao().RecordCount(), 1);
        // DEV_VLR is the unit price, 15.50, while MOV_DEV in the header holds the total of the
        // return, 2 x 15.50 = 31.00.
        QCOMPARE(venda.CDSDevolucao().FieldByName(QStringLiteral("DEV_VLR"))->AsCurrency(),
                 Currency::fromString(QStringLiteral("15.50")));
        QCOMPARE(venda.CDSCadastro().FieldByName(QStringLiteral("MOV_DEV"))->AsCurrency(),
                 Currency::fromString(QStringLiteral("31")));

        // F8: the rest in cash, and the return movement goes in with the sale.
        tela.BtnPagamento->click();
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        // MOV_DTF is filled only in a closed sale, so the count proves that F8 went through to the
        // end. The return is a separate movement, with MOV_MOT 8 against 1 for the sale.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select MOV_TOT from MOVIMENTO where MOV_MOT = 8 and MOV_SIT = 'E'")).value<Currency>(),
                 Currency::fromString(QStringLiteral("31")));
        QCOMPARE(valor(QStringLiteral("select sum(MOI_QTD) from MOVIMENTOITENS I join MOVIMENTO M on M.MOV_COD = I.MOI_MOV "
                                      "where M.MOV_MOT = 8 and I.MOI_PRO = 10 and I.MOI_SIT = 'E'"))
                     .value<Currency>(),
                 Currency::fromString(QStringLiteral("2")));
        // The items alone would not show that the goods are back on the shelf, so the stock of the
        // product is read as well.
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 Currency::fromString(QStringLiteral("12")));
    }

    // The return dialog shows how it is accepted: "Esc-Retorna", greyed while a row is open in the
    // item editor; its click (or Esc) runs the closing rules, which may keep the dialog open.
    void retornaAceita_data()
    {
        // The QFETCH calls in retornaAceita use these column names and types, so the two must
        // change together. Both rows return two pieces: a limit of 0 means no limit, and a limit
        // of 1 leaves 2 - 1 = 1 piece too many, the number in the message.
        QTest::addColumn<QString>("limitePecas");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("sem limite: aceita") << "0" << true << QStringList();
        QTest::newRow("acima do limite de peças: fica aberto")
            << "1" << false << QStringList{"Devolução de 1 peças acima do limite de peças! Favor verificar!"};
    }
    void retornaAceita()
    {
        QFETCH(QString, limitePecas);
        QFETCH(bool, fecha);
        QFETCH(QStringList, mensagens);
        propriedades({{"PRS_DCV", QStringLiteral("N")},
                      {"PRS_BDEV", QStringLiteral("N")},
                      {"PRS_MPDV", limitePecas},
                      {"PRS_PDAV", QStringLiteral("N")}});
        // The gate grants every request, so a dialog that stays open does so because of the piece
        // limit and not because a release was refused.
        m_servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos, nullptr, &m_fechamento);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        digita(tela, "7891000000003");
        QString visto;
        bool aberto = false;
        // Capturing the locals by reference works because the handler runs inside the click
        // further down, while they still exist.
        msgs.queueForm([&](QDialog *d) {
            auto *dev = qobject_cast<TFrmMovVendaDevolucao *>(d);
            if (!dev)
                return 0;
            // Shown explicitly because estado() and the check after the click both rely on
            // isVisible().
            dev->show();
            const auto estado = [dev] {
                return QStringLiteral("%1 %2 ")
                    .arg(dev->BtnRetorna->text())
                    .arg(QVariant(dev->BtnRetorna->isVisible() && dev->BtnRetorna->isEnabled()).toString());
            };
            for (int vez = 0; vez < 2; ++vez) {
                QTest::keyClicks(dev->EdtProduto, QStringLiteral("12"));
                QTest::keyClick(dev->EdtProduto, Qt::Key_Return);
            }
            // Three snapshots of the button: before the item editor opens, while it is open, and
            // after Esc in the product field, which must give up the open row and leave the dialog
            // itself standing.
            visto += estado();
            dev->BtnInclui->click();
            visto += estado();
            QTest::keyClick(dev->DBEProduto, Qt::Key_Escape);
            visto += estado();
            dev->BtnRetorna->click();
            // Taken right after the click, before the handler returns a result of its own.
            aberto = dev->isVisible() && dev->result() != QDialog::Accepted;
            // If the limit kept the dialog open, the handler accepts it anyway, so the sale screen
            // goes on and the checks after the click hold for both data rows.
            return aberto ? int(QDialog::Accepted) : dev->result();
        });
        tela.BtnDevolucao->click();
        // The button reads the same throughout; only its state changes, to false while the editor
        // is open.
        QCOMPARE(visto, QStringLiteral("Esc-Retorna true Esc-Retorna false Esc-Retorna true "));
        QCOMPARE(aberto, !fecha);
        QCOMPARE(msgs.texts(MessageKind::Information), mensagens);
        // What was typed stays the sale's return either way.
        QCOMPARE(tela.Rules().CDSDevolucao().RecordCount(), 1);
        QCOMPARE(tela.LblQtdDevolucao->text(), QStringLiteral("Devolução : 2 - R$ 31,00"));
    }

    // Returning goods the customer still holds on consignment stops F8 unless the gate releases it.
    void f8DevolucaoConsignada_data()
    {
        QTest::addColumn<bool>("libera");
        QTest::newRow("liberado pelo portão") << true;
        QTest::newRow("liberação recusada") << false;
    }
    void f8DevolucaoConsignada()
    {
        QFETCH(bool, libera);
        // PRS_PDMC is the setting under test; the same name comes back as the key of the request
        // made to the gate.
        propriedades({{"PRS_DCV", QStringLiteral("N")}, {"PRS_BDEV", QStringLiteral("N")},
                      {"PRS_PDMC", QStringLiteral("S")}});
        // The customer holds two pairs of product 10. The type and number must match the ones put
        // in the sale header below, or the return would not concern this customer's consignment.
        exec(QStringLiteral("insert into ESTOQUETERCEIROS (ETE_TPC, ETE_INC, ETE_PRO, ETE_DTE, ETE_QTD) "
                            "values ('CPF', ?, 10, current_date, 2)"),
             {kCpfTela});
        QStringList pedidos;
        TListaOcorrencia *listaDoPortao = nullptr;
        // Each request is kept as key/type/description, so one comparison checks its content and
        // also that the gate was asked exactly once. The list pointer is kept to compare its
        // identity later.
        m_servicos.autoriza = [&](const QString &chave, int tipo, const QString &descricao, const QString &,
                                   TListaOcorrencia *ocorrencias) {
            pedidos << chave + QLatin1Char('/') + QString::number(tipo) + QLatin1Char('/') + descricao;
            listaDoPortao = ocorrencias;
            return libera;
        };
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos, nullptr, &m_fechamento);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        digita(tela, "7891000000003");
        TClientDataSet &cab = tela.Rules().CDSCadastro();
        // The customer is written straight into the header, and before the return dialog opens.
        // The dataset has to be in edit mode to take the values, and Post completes the change.
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(kCpfTela);
        cab.Post();
        msgs.queueForm([](QDialog *d) {
            auto *dev = qobject_cast<TFrmMovVendaDevolucao *>(d);
            if (!dev)
                return 0;
            QTest::keyClicks(dev->EdtProduto, QStringLiteral("12"));
            QTest::keyClick(dev->EdtProduto, Qt::Key_Return);
            return int(QDialog::Accepted);
        });
        tela.BtnDevolucao->click();

        QString lista;
        msgs.queueForm([&lista](QDialog *d) {
            auto *o = qobject_cast<TFrmOcorrencias *>(d);
            // isHidden() tells whether the button itself was hidden, even if the form is not on
            // screen, where isVisible() would be false for every child.
            if (!o || o->BtnLibera->isHidden())
                return 0;
            // Read before the click, since the click may close the form. Its result is then
            // whatever the release left in it: the handler does not decide the outcome.
            lista = o->MemOcorrencia->toPlainText();
            o->BtnLibera->click();
            return o->result();
        });
        tela.BtnPagamento->click();
        // The product is listed by its code filled to six digits, 000012 for the 12 typed in the
        // dialog, not by its key 10.
        QCOMPARE(lista, QStringLiteral("Lista de produto(s) que não pode ser devolvido(s).\n\nProduto: 000012\n"));
        QCOMPARE(pedidos, QStringList{QStringLiteral("PRS_PDMC/5/Devolução de produtos em consignação")});
        // The release joins the sale's own occurrence list, stored with the sale.
        QCOMPARE(listaDoPortao, &tela.Rules().mOcorrenciaSenha);
        // A refusal must leave nothing half done: neither the return movement nor a closed sale.
        // With the release, both are written.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 8")).toInt(), libera ? 1 : 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null")).toInt(),
                 libera ? 1 : 0);
    }

    // The cashier's road in the dialog: F2, the product code, Tab, the quantity, F8; the row past
    // the value limit is marked, and Esc asks the manager password before the dialog closes.
    void f6LimiteValorPorTeclado()
    {
        propriedades({{"PRS_DCV", QStringLiteral("N")},
                      {"PRS_BDEV", QStringLiteral("G")},
                      {"PRS_VDVI", QStringLiteral("S")},
                      {"PRS_LPPD", QStringLiteral("50")},
                      {"PRS_UEC", QStringLiteral("S")},
                      {"PRS_ECP", QStringLiteral("S")}});
        // An earlier closed sale to the same customer, with a total of 100. With PRS_LPPD at 50
        // this allows 50.00 in returns.
        exec(QStringLiteral(
                 "insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_TPC, MOV_INC, "
                 "MOV_FUN, MOV_TOP, MOV_TOT) values (90, 1, 'S', current_date, current_date, 'CPF', ?, 1, 100, 100)"),
             {kCpfTela});
        // Ties product 10, the one returned below, to that earlier sale at the same price of
        // 15.50.
        exec(
            QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, MOI_VLQ) "
                           "values (9001, 90, 10, 'S', 1, 15.50, 15.50)"));
        // The gate has nothing to ask in these modes.
        m_servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        QStringList senhas;
        // Grants the password and keeps each title, so the test can check how often it was asked
        // and for what amount.
        m_servicos.senhaGerente = [&senhas](const QString &titulo) {
            senhas << titulo;
            return true;
        };
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos, nullptr, &m_fechamento);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        digita(tela, "7891000000003");
        TClientDataSet &cab = tela.Rules().CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(kCpfTela);
        cab.Post();

        // The dialog is built here instead of through the button, so the test drives it without a
        // modal loop. The host is declared first because the dialog uses it by reference and
        // locals are destroyed in reverse order.
        const std::unique_ptr<TMovVendaDevolucaoRules::THost> host = TMovVendaDevolucaoTela::De(&tela)->CriaHost();
        TFrmMovVendaDevolucao dev(&tela, *m_dm, *host, false);
        dev.show();
        // hasFocus() is true only in the active window, so the focus checks below need the dialog
        // active and not merely shown.
        dev.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dev));
        dev.DBGItens->setFocus();
        QTest::keyClick(dev.DBGItens, Qt::Key_F2);
        QCoreApplication::processEvents();
        // Stored now and checked at the end, because the editor's state changes with the next
        // keys.
        const bool editorVisivel = dev.PnlCadItens->isVisible() && dev.DBEProduto->hasFocus();
        QTest::keyClicks(dev.DBEProduto, QStringLiteral("12"));
        QTest::keyClick(dev.DBEProduto, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QVERIFY(dev.DBEQtdade->hasFocus());
        // Selecting the content makes the 4 replace the quantity already in the field instead of
        // being added to it.
        dev.DBEQtdade->selectAll();
        QTest::keyClicks(dev.DBEQtdade, QStringLiteral("4"));
        QTest::keyClick(dev.DBEQtdade, Qt::Key_F8);
        TClientDataSet &lista = dev.Rules().Lista();
        // Read before Esc, while the list stands on the row just recorded: 4 x 15.50 = 62. The
        // mark is expected with exactly ten characters, cut in the middle of a word.
        const QString marca = lista.FieldByName(QStringLiteral("ERRO"))->AsString() + QLatin1Char('|')
                              + lista.FieldByName(QStringLiteral("SUBTOT"))->AsCurrency().toPlainString();
        QTest::keyClick(dev.DBGItens, Qt::Key_Escape);
        QVERIFY(!dev.isVisible());
        QCOMPARE(dev.result(), int(QDialog::Accepted));
        QVERIFY(editorVisivel);
        QCOMPARE(marca, QStringLiteral("% Acima Pe|62"));
        // 62.00 returned less the 50.00 allowed leaves 12.00. The list must hold one title, so the
        // password is asked only once.
        QCOMPARE(senhas, QStringList{QStringLiteral("Devolução de R$ 12,00 acima do permitido")});
        QCOMPARE(tela.Rules().CDSDevolucao().FieldByName(QStringLiteral("LIBERADA"))->AsString(), QStringLiteral("S"));
        // Only the ending is compared, as the text before it is not fixed by this test.
        QVERIFY(cab.FieldByName(QStringLiteral("MOV_OB2"))
                    ->AsString()
                    .endsWith(QStringLiteral(" dias liberada com senha gerente.")));
        QCOMPARE(tela.Rules().mOcorrenciaSenha.Count(), 1);
        // The occurrence repeats the title of the password request and adds how it was released.
        QCOMPARE(tela.Rules().mOcorrenciaSenha.Items(0).Mensagem(),
                 QStringLiteral("Devolução de R$ 12,00 acima do permitido liberada com senha gerente."));
        // senhaGerente refers to the local list senhas, so it is removed before that list goes out
        // of scope.
        m_servicos.senhaGerente = nullptr;
        m_servicos.autoriza = nullptr;
    }

    void f11()
    {
        propriedades({{"PRS_UEC", QStringLiteral("S")}, {"PRS_ECP", QStringLiteral("S")}});
        // Shipment 120 lent the customer three pairs of socks.
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN, MOV_TPC, MOV_INC, "
                            "MOV_OB2, MOV_VAV) values (120, 10, 'S', current_date, 1, 'CPF', ?, 'PAGAR NA SEXTA', 'V')"),
             {kCpfTela});
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, MOI_DTE) "
                            "values (12001, 120, 10, 'R', 3, 15.50, current_date)"));
        // The test inserts only the shipment and its item; the consignment stock row must come
        // into being with the item. Its key is needed later to check the link. A missing row would
        // read as 0, hence the check that follows.
        const int ete = valor(QStringLiteral("select ETE_COD from ESTOQUETERCEIROS where ETE_MOI = 12001")).toInt();
        QVERIFY(ete > 0);

        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos, nullptr, &m_fechamento);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        // No product has been typed yet: the consignment button must be available on an untouched
        // sale.
        QVERIFY(tela.BtnConsignado->isVisible());
        QVERIFY(tela.BtnConsignado->isEnabled());

        QString titulo;
        msgs.queueForm([&titulo](QDialog *d) {
            auto *f = dynamic_cast<TFrmMovVendaConsignado *>(d);
            if (!f)
                return 0;
            // By product: the row marked whole, then settled partly with F3.
            f->CBAcerto->setCurrentIndex(1);
            // The shipment has a single product, so one row is expected; anything else rejects the
            // form and ends the scenario here.
            if (!f->CarregaCliente(kCpfTela) || f->DBGPesquisa->rowCount() != 1)
                return 0;
            titulo = f->windowTitle() + QLatin1Char('|') + f->BtnGrava->text();
            // The click marks all three pairs, F3 opens the marked row, and the 2 replaces that
            // quantity. F8 comes last, once the item is stored, and turns the selection into a
            // sale.
            f->DBGPesquisaCellClick(0, 0);
            QTest::keyClick(f, Qt::Key_F3);
            f->DBEQtd->setText(QStringLiteral("2"));
            f->BtnGravaItem->click();
            QTest::keyClick(f, Qt::Key_F8);
            return f->result();
        });
        QString observacao;
        // Queued before the click as well, since both forms appear during it and are answered in
        // the order they were queued.
        msgs.queueForm([&observacao](QDialog *d) {
            auto *o = qobject_cast<TFrmOcorrencias *>(d);
            if (!o)
                return 0;
            observacao = o->windowTitle() + QLatin1Char('|') + o->MemOcorrencia->toPlainText();
            return int(QDialog::Accepted);
        });
        tela.BtnConsignado->click();
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(titulo, QStringLiteral("Venda de remessa consignada|Gera venda"));
        QCOMPARE(observacao, QStringLiteral("Observações das remessas selecionadas|REMESSA 120: PAGAR NA SEXTA"));

        // The sale item must carry the key of the consignment row in MOI_ETE; this link ties the
        // sale to the goods the customer already had.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'V' and MOI_ETE = %1 "
                                      "and MOI_QTD = 2").arg(ete))
                     .toInt(),
                 1);
        // Three pairs lent less two sold leave one with the customer.
        QCOMPARE(valor(QStringLiteral("select ETE_QTD from ESTOQUETERCEIROS where ETE_COD = %1").arg(ete)).toDouble(), 1.0);
        // MOV_DTF is still null because the settlement only fills the sale; payment has not been
        // made. The header names shipment 120 and takes over its customer.
        QCOMPARE(valor(QStringLiteral("select MOV_OB3 || '|' || MOV_ORI || '|' || MOV_INC from MOVIMENTO "
                                      "where MOV_MOT = 1 and MOV_DTF is null"))
                     .toString(),
                 QStringLiteral("REF REMESSA(S): 120|3|") + kCpfTela);
        QCOMPARE(tela.LblCliente->text(), QStringLiteral("123.456.789-09 MARIA"));
    }
};

// The moc file is included after this because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would be missing at link time.
PDV_TEST_MAIN(TstMovVendaDevolucaoTela)
#include "tst_movvenda_devolucaotela.moc"
