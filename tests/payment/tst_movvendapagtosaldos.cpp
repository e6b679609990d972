// The payment form's gift-card button and customer indicators, driven offscreen: the dialog's
// lines become MOV_CRP and the instalments follow; the points and birthday panels show for the
// customer typed.
#include <payment/movvendapagto.h>
#include <payment/movvendapagtocheque.h>
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtopartes_rules.h>
#include <payment/movvendapagtoconfirma_rules.h>
#include <payment/servicossaldo.h>

#include <core/clientdataset.h>
#include <cloud/webservice.h>
#include <sale/movvenda_finaliza.h>
#include <sale/movvenda_pagamento.h>
#include <tests/payment/confirmateste.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

namespace {

// Fills the several-cards argument the payment form's constructor asks for. It answers false and
// leaves the dataset alone, so no card line can come from it.
struct SemMultiCartaoSaldos : TDialogoMultiCartao {
    bool MultiCartao(TClientDataSet &, int) override { return false; }
};

// A cloud where every card has 50.00.
struct NuvemSaldosForm : dodedadorezevSoap {
    // Hands the document back unchanged. Of this cloud's answers only the balance below carries
    // made-up data; the other calls return their argument or an empty value.
    AzureDocumentoFiscal GetAzureDocumentoFiscal(const AzureDocumentoFiscal &p) override { return p; }
    AzureControleExecucao SetAzureMovimentoCartaoPresente(const MaloteCartaoPresente &) override { return {}; }
    AzureCartaoPresente GetAzureSaldoCartaoPresente(const AzureCartaoPresente &) override
    {
        // The card asked for is ignored, so the balance is 50 whatever number the dialog looks up.
        // The date is fixed and in UTC, which keeps the answer independent of the clock and time
        // zone of the machine.
        AzureCartaoPresente r;
        r.data = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
        r.valorCartao = 50;
        return r;
    }
    QList<AzureCartaoPresente> GetAzureMovimentoCartaoPresente(const AzureCartaoPresente &) override { return {}; }
};

} // namespace

// Drives the payment form and its rules over a real sale screen, with the services and the fiscal
// closing faked. init builds the database fixture for one test or data row; the test writes its
// PRS_ settings, calls abreVenda to get the sale, screen and rules, and only then builds the form
// or the party rules. What the form reads and writes is the sale's own datasets, reached through
// m_tela, so the checks look there as well as at the widgets. cleanup takes everything down in
// reverse order.
class TstMovVendaPagtoSaldos : public QObject {
    Q_OBJECT

    SemMultiCartaoSaldos m_multiCartao;
    VendaFixture m_f;
    FakeServicosVenda m_servicos;
    FakeFechamento m_fechamento;
    std::unique_ptr<TFrmMovVenda> m_tela;
    // Built on references into m_tela's rules and instalments, so it has to go before the screen
    // does. Declaring it after m_tela gives that order on destruction too.
    std::unique_ptr<TMovVendaPagtoRules> m_regras;
    ConfirmaTeste m_conf;
    // Points at the object m_conf.cria returned and is not owned here. It is good only after
    // abreVenda has run in the current test.
    TMovVendaPagtoConfirmaRules *m_confirma = nullptr;

    // The sale's header record, taken from the screen's rules, so there is nothing to return until
    // abreVenda has created m_tela.
    TClientDataSet &cab() const { return m_tela->Rules().CDSCadastro(); }
    // The instalment rules hang off the TMovVendaFinaliza found among the screen's children. The
    // result of findChild is used unchecked, so the screen must already exist with that child in
    // it.
    TMovVendaParcelas &regrasParcelas() const { return m_tela->findChild<TMovVendaFinaliza *>()->Parcelas(); }

    // Puts an open sale of the given total in the database, opens the sale screen on it and builds
    // the rules the payment form needs. PRS_ settings a test depends on are written before this
    // call.
    void abreVenda(const Currency &total)
    {
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        m_f.vendaAberta(81, VendaFixture::serie(), total, {total.toPlainString()});
        m_tela.reset(abreTelaVenda());
        QVERIFY(m_tela);
        // The record goes into edit state and is not posted here. Tests rely on that when they set
        // MOV_TPC, MOV_INC or MOV_FPA afterwards without calling Edit themselves.
        cab().Edit();
        cab().FieldByName(QStringLiteral("MOV_CDP"))->SetAsInteger(1);
        cab().FieldByName(QStringLiteral("MOV_FLJ"))->SetAsInteger(1);
        // "1" is the cash form in the painelEmitente rows, so a sale is a cash sale unless the
        // test writes another value before building the form.
        cab().FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(QStringLiteral("1"));
        cab().FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(total);
        // The payment rules come first because the confirmation rules created next take a
        // reference to them.
        m_regras = std::make_unique<TMovVendaPagtoRules>(*m_f.dm, m_tela->Rules(), regrasParcelas(), m_servicos);
        m_confirma = &m_conf.cria(*m_f.dm, *m_tela, regrasParcelas(), m_servicos, *m_regras);
    }

private slots:
    void initTestCase()
    {
        // Gives this program its own data folder under the temporary root. It runs before the
        // first init, so the fixture finds the variable already set.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/pagtosaldos-data")));
    }
    void init()
    {
        // A fresh fake drops the handlers of the previous test. avisosCliente installs lambdas
        // that capture its locals by reference, and those locals are gone by the time the next row
        // runs. It also clears dm, which is why dm is assigned again below.
        m_servicos = FakeServicosVenda();
        // Names the settings columns before the fixture is built. The PRS_ settings the tests
        // write with setting() are all in this list.
        m_f.camposTexto = {QStringLiteral("PRS_UCF"), QStringLiteral("PRS_CFP"), QStringLiteral("PRS_TPV"),
                           QStringLiteral("PRS_TPD"), QStringLiteral("PRS_DAD"), QStringLiteral("PRS_PCSB"),
                           QStringLiteral("PRS_BCL"), QStringLiteral("PRS_VHCA"), QStringLiteral("PRS_GUI"),
                           QStringLiteral("PRS_HOV")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The data module exists only once monta has succeeded, and desmonta ends it after the
        // test, so both the fake services and the screen registration are tied to the new one each
        // time.
        m_servicos.dm = m_f.dm.get();
        RegistraTelasVenda(*m_f.dm, m_servicos, m_fechamento);
    }
    void cleanup()
    {
        // Dependents first: the rules refer to the screen, and the screen works on the fixture's
        // data module.
        m_regras.reset();
        m_tela.reset();
        m_f.desmonta();
    }

    // "Cartão presente": the lines the dialog leaves become MOV_CRP, the button turns bold and
    // what is left to pay follows.
    void cartaoPresente()
    {
        abreVenda(Currency(100));
        NuvemSaldosForm nuvem;
        // Declared before the form, which keeps only the pointer it is given, so the service and
        // its cloud are still alive when the form is destroyed.
        TServicosSaldo saldo(*m_f.dm, {}, &nuvem);
        MessageRecorder rec;
        TFrmMovVendaPagto form(m_tela.get(), *m_regras, *m_confirma, m_tela->Rules(), m_multiCartao);
        form.SetServicosSaldo(&saldo);
        // Queued ahead of the click, because the click does not return until the dialog has been
        // answered. The function plays the cashier: it leaves a line in the shared dataset and
        // accepts. For a dialog with another name it returns -1 instead of an acceptance.
        rec.queueForm([this](QDialog *d) {
            TClientDataSet &l = m_tela->Rules().CDSCartaoPresente();
            // The dialog may already have created the dataset; creating it only when inactive
            // keeps this step valid either way.
            if (!l.Active())
                l.CreateDataSet();
            // The last value, 30, is what must reach MOV_CRP; the 50 agrees with the balance the
            // cloud gives. Having the two differ shows that the amount used is taken, not the
            // balance.
            l.AppendRecord({QStringLiteral("100"), 50, 30});
            return d->objectName() == QLatin1String("FrmMovVendaCartaoPresente") ? int(QDialog::Accepted) : -1;
        });
        form.BtnCartaoPresente->click();
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_CRP"))->AsCurrency(), Currency(30));
        QVERIFY(form.BtnCartaoPresente->font().bold());
        // The whole instalment list is walked and one match is enough: the card's part is the row
        // with form -5 and value 30. Other rows, such as those for the remaining 70, are not
        // checked.
        bool linhaCartao = false;
        TClientDataSet &p = m_tela->Rules().CDSParcelas();
        for (p.First(); !p.Eof(); p.Next())
            linhaCartao |= p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() == -5
                           && p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency() == Currency(30);
        QVERIFY(linhaCartao);

        // Without the program's services the button says so and takes nothing.
        TFrmMovVendaPagto semServico(m_tela.get(), *m_regras, *m_confirma, m_tela->Rules(), m_multiCartao);
        // Forgets what the first form may have said, so the text found below can only come from
        // the form without SetServicosSaldo.
        rec.clear();
        semServico.BtnCartaoPresente->click();
        QVERIFY(!rec.texts().isEmpty());
    }

    // The indicators for the customer on the sale: its points and a birthday in two days.
    void indicadores()
    {
        m_f.setting("PRS_UCF", QStringLiteral("P"));
        m_f.setting("PRS_CFP", QStringLiteral("1"));
        m_f.setting("PRS_TPV", QStringLiteral("100"));
        m_f.setting("PRS_TPD", QStringLiteral("0"));
        m_f.setting("PRS_DAD", QStringLiteral("3"));
        abreVenda(Currency(250));
        QDate hoje = QDate::currentDate();
        // 1990 had no 29 February, and an invalid date would be stored. On 27 February 2028, two
        // days ahead is the 29th, so hoje moves to the 28th and the birthday becomes 1 March.
        if (hoje.addDays(2).month() == 2 && hoje.addDays(2).day() == 29)
            hoje = hoje.addDays(1); // a birth date of 1990 cannot fall on it
        m_f.exec(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DTI) values "
                                "('CPF', '12345678909', 'MARIA', ?) matching (CLI_TIP, CLI_INF)"),
                 {QDate(1990, hoje.addDays(2).month(), hoje.addDays(2).day())});
        m_f.exec(QStringLiteral("insert into MOVIMENTOCARTAOFIDELIDADE (MCF_COD, MCF_TPC, MCF_INC, MCF_PNT) values "
                                "(1, 'CPF', '12345678909', 5)"));
        // The customer is put on the sale before the form is built, so the indicators have someone
        // to show as soon as it opens.
        cab().FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("12345678909"));
        MessageRecorder rec;
        TFrmMovVendaPagto form(m_tela.get(), *m_regras, *m_confirma, m_tela->Rules(), m_multiCartao);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
        QVERIFY(form.PnlCartaoPontos->isVisible());
        // 250 at 100 per point is 2.5, shown as 2 whole points. The card movement inserted above
        // holds 5, so the total is 7.
        QCOMPARE(form.LblPontosVenda->text(), QStringLiteral("2"));
        QCOMPARE(form.LblPontosAcumulados->text(), QStringLiteral("5"));
        QCOMPARE(form.LblPontosTotal->text(), QStringLiteral("7"));
        // Skipped when hoje was moved for the leap day, when midnight passed during the test, or
        // when the birthday falls in the next year, as on 30 December. Otherwise the label carries
        // this year's date, not the 1990 one.
        if (hoje == QDate::currentDate() && hoje.addDays(2).year() == hoje.year()) {
            QVERIFY(form.ImgNiver->isVisible());
            QCOMPARE(form.LblNiver->text(), hoje.addDays(2).toString(QStringLiteral("dd/MM/yyyy")));
        }
        QVERIFY(!form.PnlCashback->isVisible());
        QVERIFY(!form.IMGAlertaCliente->isVisible());
        form.close();

        // A customer with an end date shows the restriction picture.
        m_f.exec(QStringLiteral("update CLIENTE set CLI_DTF = ?"), {hoje.addDays(-1)});
        // A second form is built so that the customer is looked up again with the end date in
        // place; the first was already closed.
        TFrmMovVendaPagto inativo(m_tela.get(), *m_regras, *m_confirma, m_tela->Rules(), m_multiCartao);
        inativo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&inativo));
        QCoreApplication::processEvents();
        QVERIFY(inativo.IMGAlertaCliente->isVisible());
    }

    // Leaving the customer: one whose mandatory data is missing (PRS_BCL "B") is explained through
    // the customer warning and kept off the sale; "F8-Corrige" opens its registration.
    void clienteIncompleto()
    {
        m_f.setting("PRS_BCL", QStringLiteral("B"));
        // This row makes CLI_RAZ mandatory for the customer registration, and the customer written
        // next has it null. The two together make the record incomplete.
        m_f.exec(QStringLiteral("insert into TELA (TEL_COD, TEL_FOR, TEL_OBG) values (77, 'TFrmCadCliente', 'CLI_RAZ')"));
        m_f.exec(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values "
                                "('CPF', '12345678909', null) matching (CLI_TIP, CLI_INF)"));
        abreVenda(Currency(100));
        TMovVendaPagtoPartesRules partes(*m_f.dm, m_tela->Rules(), m_servicos, *m_regras);
        QStringList avisos, cadastros;
        // Stands in for the warning dialog. Answering 2 is what leads on to abreCadastro, as the
        // single entry expected in cadastros shows.
        partes.DialogosCliente.aviso = [&](const QString &m, bool) {
            avisos << m;
            return 2;
        };
        // Type and number are joined into one string, so "CPF" and "12345678909" are checked
        // together as "CPF12345678909".
        partes.DialogosCliente.abreCadastro = [&](const QString &t, const QString &i) { cadastros << t + i; };
        cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("12345678909"));
        MessageRecorder rec;
        const Result<TListaParte> r = partes.SaiCliente(QString());
        QVERIFY(!r);
        // The failed result is not all the caller gets: the rules also say that the customer must
        // be cleared and which field takes the focus.
        QVERIFY(partes.Limpa());
        QCOMPARE(partes.Foco(), QStringLiteral("DBEColaborador"));
        QCOMPARE(avisos, QStringList{QStringLiteral("Cliente possui campos obrigatórios não informados.")});
        QCOMPARE(cadastros, QStringList{QStringLiteral("CPF12345678909")});
        // A refused customer leaves no mark here. The number is stored only once the same
        // customer, now complete, is accepted below.
        QVERIFY(m_tela->Rules().pAdverteCliente.isEmpty());

        m_f.exec(QStringLiteral("update CLIENTE set CLI_RAZ = 'MARIA'"));
        QVERIFY(partes.SaiCliente(QString()));
        QCOMPARE(m_tela->Rules().pAdverteCliente, QStringLiteral("12345678909"));
    }

    // Leaving a new customer: the store-credit warning the service hands (the general one when it
    // hands none), the restriction explained, the history asked under PRS_VHCA "S"; all once per
    // customer, and the returned-cheque check still runs.
    void avisosCliente_data()
    {
        QTest::addColumn<bool>("bloqueado");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("vhca");
        // mostrado is the one thing the cashier must be shown. "motivo" is not a message text but
        // the mark the faked motivoBloqueio leaves when called.
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<bool>("historico");
        const QString aberto = QStringLiteral("Cliente com crediário em aberto, favor verificar histórico do cliente!");
        const QString geral = QStringLiteral("Cliente com advertência ou com crediário em aberto, favor verificar "
                                             "histórico do cliente!");
        QTest::newRow("crediário com histórico") << false << aberto << "S" << aberto << true;
        QTest::newRow("crediário sem histórico") << false << aberto << "N" << aberto << false;
        QTest::newRow("sem texto do serviço") << false << QString() << "S" << geral << true;
        QTest::newRow("restrito com histórico") << true << QString() << "S" << "motivo" << true;
    }
    void avisosCliente()
    {
        // Runs once per row, with init and cleanup around it, so each row meets the customer for
        // the first time.
        QFETCH(bool, bloqueado);
        QFETCH(QString, aviso);
        QFETCH(QString, vhca);
        QFETCH(QString, mostrado);
        QFETCH(bool, historico);
        m_f.setting("PRS_VHCA", vhca);
        abreVenda(Currency(100));
        m_f.exec(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values "
                                "('CPF', '12345678909', 'MARIA') matching (CLI_TIP, CLI_INF)"));
        QStringList vistos;
        int cheques = 0;
        m_servicos.clienteBloqueado = [&](const QString &, const QString &) { return bloqueado; };
        m_servicos.motivoBloqueio = [&](const QString &, const QString &, const QString &) { vistos << "motivo"; };
        // Says yes only when asked with alerta false, so the expected warning depends on the rules
        // making that form of the question.
        m_servicos.adverteCrediario = [](const QString &, const QString &, bool alerta) { return !alerta; };
        m_servicos.avisoCrediario = aviso;
        m_servicos.chequeDevolvido = [&](const QString &, const QString &) { ++cheques; };
        TMovVendaPagtoPartesRules partes(*m_f.dm, m_tela->Rules(), m_servicos, *m_regras);
        cab().FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("12345678909"));
        MessageRecorder rec;
        QVERIFY(partes.SaiCliente(QString()));
        // The recorded messages are added to the marks left by motivoBloqueio, and the exact
        // comparison then proves that just one of the two happened: the explanation for a
        // restricted customer, the message for the others.
        vistos << rec.texts(MessageKind::Information);
        QCOMPARE(vistos, QStringList{mostrado});
        QCOMPARE(partes.Historico(), historico);
        QCOMPARE(m_regras->Marcas().Adverte, !bloqueado);
        QCOMPARE(cheques, 1);
        // Again for the same customer: nothing more.
        QVERIFY(partes.SaiCliente(QString()));
        // The recorder was not cleared, so this counts both exits: still 1 message means the
        // second added none. A restricted customer has 0, its reason having gone through
        // motivoBloqueio.
        QCOMPARE(rec.texts(MessageKind::Information).size(), bloqueado ? 0 : 1);
        QVERIFY(!partes.Historico());
        QCOMPARE(cheques, 1);
    }

    // On the form: leaving the customer field shows the warning picture and presses the history
    // button (its screen is not in this program, which says so).
    void avisoClienteNoFormulario()
    {
        m_f.setting("PRS_VHCA", QStringLiteral("S"));
        abreVenda(Currency(100));
        m_f.exec(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values "
                                "('CPF', '12345678909', 'MARIA') matching (CLI_TIP, CLI_INF)"));
        const QString aberto = QStringLiteral("Cliente com crediário em aberto, favor verificar histórico do cliente!");
        // Yes to either value of alerta, so the form is warned however it asks.
        m_servicos.adverteCrediario = [](const QString &, const QString &, bool) { return true; };
        m_servicos.avisoCrediario = aberto;
        MessageRecorder rec;
        TFrmMovVendaPagto form(m_tela.get(), *m_regras, *m_confirma, m_tela->Rules(), m_multiCartao);
        form.show();
        form.activateWindow();
        // Focus moves between fields only in an active window. Being merely exposed would not do
        // here, since leaving the field is what starts the customer check.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(!form.ImgAdverte->isVisible());
        QVERIFY(form.DBEColaborador->isEnabled());
        form.DBEColaborador->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClicks(form.DBEColaborador, QStringLiteral("12345678909"));
        // Moving the focus on is the act under test: it stores the typed number in MOV_INC and
        // sets off the warning.
        form.DBEGuia->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed(), QStringLiteral("12345678909"));
        // The order counts: first the service's warning, then the message from the history button
        // that the form pressed by itself.
        QCOMPARE(rec.texts(MessageKind::Information),
                 (QStringList{aberto, QStringLiteral("Histórico do cliente não disponível neste programa.")}));
        QVERIFY(form.ImgAdverte->isVisible());
        // A label can be visible with nothing in it, so the picture itself is checked too.
        QVERIFY(!form.ImgAdverte->pixmap().isNull());
    }

    // The sale's issuer: shown under the sale screen's "Cheque de Terceiros", typed only for a
    // cheque sale.
    void painelEmitente_data()
    {
        QTest::addColumn<bool>("terceiros");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("cheque") << true << "2" << true;
        QTest::newRow("dinheiro") << true << "1" << false;
        // Hidden yet enabled: visibility follows the menu option and enabling follows the form of
        // payment, neither depending on the other.
        QTest::newRow("sem cheque de terceiros") << false << "2" << true;
    }
    void painelEmitente()
    {
        QFETCH(bool, terceiros);
        QFETCH(QString, forma);
        QFETCH(bool, habilitado);
        abreVenda(Currency(100));
        // Replaces the "1" written by abreVenda. This and the menu option are set before the form
        // is built, so it opens in the state under test.
        cab().FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(forma);
        m_tela->MenChequeTerceiro->setChecked(terceiros);
        MessageRecorder rec;
        // Any question asked along the way is answered Yes, so the test does not stop on a dialog.
        rec.setDefaultReply(MessageReply::Yes);
        TFrmMovVendaPagto form(m_tela.get(), *m_regras, *m_confirma, m_tela->Rules(), m_multiCartao);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.PagCheque->PnlEmitente->isVisibleTo(form.PagCheque), terceiros);
        QCOMPARE(form.PagCheque->DBEEmitente->isEnabled(), habilitado);
        QCOMPARE(form.PagCheque->BtnEmitente->isEnabled(), habilitado);
        m_tela->MenChequeTerceiro->setChecked(true);
    }

    // The party rows under the customer: the issuer with "Cheque de Terceiros", the guide unless
    // PRS_GUI is "N", the observation with PRS_HOV "S"; each hidden issuer or guide takes 27
    // pixels off the rows and the form, a shown observation adds 27.
    void paineisPartes_data()
    {
        QTest::addColumn<bool>("terceiros");
        QTest::addColumn<QString>("gui");
        QTest::addColumn<QString>("hov");
        QTest::addColumn<bool>("emitente");
        QTest::addColumn<bool>("guia");
        QTest::addColumn<bool>("obs");
        QTest::addColumn<int>("ajuste");
        QTest::newRow("todos menos observação") << true << "S" << "N" << true << true << false << 0;
        QTest::newRow("sem cheque de terceiros") << false << "S" << "N" << false << true << false << -27;
        QTest::newRow("sem guia") << true << "N" << "N" << true << false << false << -27;
        QTest::newRow("sem emitente nem guia") << false << "N" << "" << false << false << false << -54;
        QTest::newRow("com observação") << true << "O" << "S" << true << true << true << 27;
        // Issuer and guide off, observation on: -27 - 27 + 27 = -27. The rows' limit becomes 54 -
        // 27 = 27 and the form's height 600 - 27 = 573.
        QTest::newRow("só observação") << false << "N" << "S" << false << false << true << -27;
    }
    void paineisPartes()
    {
        QFETCH(bool, terceiros);
        QFETCH(QString, gui);
        QFETCH(QString, hov);
        QFETCH(bool, emitente);
        QFETCH(bool, guia);
        QFETCH(bool, obs);
        QFETCH(int, ajuste);
        m_f.setting("PRS_GUI", gui);
        m_f.setting("PRS_HOV", hov);
        abreVenda(Currency(100));
        m_tela->MenChequeTerceiro->setChecked(terceiros);
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TFrmMovVendaPagto form(m_tela.get(), *m_regras, *m_confirma, m_tela->Rules(), m_multiCartao);
        // This form is never shown, and isVisible is false for any child of an unshown window.
        // isHidden tells whether the panel itself was hidden.
        QCOMPARE(!form.PagCheque->PnlEmitente->isHidden(), emitente);
        QCOMPARE(!form.PnlGuia->isHidden(), guia);
        QCOMPARE(!form.PnlObs->isHidden(), obs);
        // 54 is two rows of 27, the issuer and the guide, which are the ones present when the
        // adjustment is 0.
        QCOMPARE(form.PnlOutros->maximumHeight(), 54 + ajuste);
        QCOMPARE(form.height(), 600 + ajuste);
        // The issuer is a row of the form, not of the cheque page.
        QCOMPARE(form.PagCheque->PnlEmitente->parentWidget(), form.PnlOutros);
        m_tela->MenChequeTerceiro->setChecked(true);
    }
};

PDV_TEST_MAIN(TstMovVendaPagtoSaldos)
#include "tst_movvendapagtosaldos.moc"
