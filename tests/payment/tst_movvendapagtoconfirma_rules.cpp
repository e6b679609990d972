// "F8-Confirma"'s rules on a resumed sale of the printer emulator: the zero sale first, the
// customer's open and overdue store credit by its letter (releases noted only after an accepted
// password), the condition's discount tiers in any stored order, cheques typed twice, the totals,
// and the payroll sale that skips them.
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtoconfirma_rules.h>
#include <payment/validavenda_rules.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <core/formats.h>
#include <sale/movvenda_finaliza.h>
#include <sale/movvenda_pagamento.h>
#include <tests/payment/confirmateste.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>
#include <QtCore/QDate>
#include <functional>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <core/dmcomponents.h>
#include <platform/tef/pdvtefapi.h>

namespace {

// This number ties the rows together: init stores it as the customer's CLI_INF, abreVenda writes
// it to MOV_INC, and the tests put it on receivables and employees. A row under another number
// would not be this sale's customer. Expected texts that show it masked, as 123.456.789-09 in
// chequeDevolvido, must change with it.
const QString kCpfConfirma = QStringLiteral("12345678909");

// The PIX dialog as the cashier leaves it: each charge it was asked for, paid with the next id
// or (empty id) left unpaid; asked again for the sale's active charges, it stores what `rele`
// says the provider answers.
struct DialogoPixTeste : TDialogoPix {
    // Requests in the order they were made. Its size is how the tests count charges, so an unpaid
    // request counts as much as a paid one.
    QList<TVOPix> pedidos;
    // A queue taken from the front. A test loads one id for each charge that should succeed; once
    // the queue is empty, further charges come back unpaid without any other setup.
    QStringList ids;
    // Sale codes whose charges were asked for again, which lets a test prove that the question was
    // put for the right sale.
    QList<int> relidas;
    // Starts as a function that does nothing, because calling an empty std::function throws
    // bad_function_call and most tests here never set it.
    std::function<void(int)> rele = [](int) {};
    // The request is stored before the answer is worked out, so a test can inspect a charge that
    // the customer did not pay. An empty return is the unpaid answer and makes Pix stop with the
    // focus on the grid.
    QString CobraPix(const TVOPix &pix) override
    {
        pedidos << pix;
        return ids.isEmpty() ? QString() : ids.takeFirst();
    }
    // Runs the hook before returning, so whatever the hook writes to the database is already there
    // when the rules read the charges again.
    void ReleCobrancas(int movimento) override
    {
        relidas << movimento;
        rele(movimento);
    }
};

} // namespace

// Qt Test runs init and cleanup around each data row, so every row gets a new database setup, form
// and rules. A typical row writes settings and records, calls abreVenda, adjusts the header or the
// instalments, and then calls one step of m_confirma: Confirma, Cartoes, Pix, Operador or
// Finaliza. The outcome is read from the Result, the field named by Foco, the notes in
// mOcorrenciaSenha and the datasets. An unsuccessful Result with an empty message is how a
// cancelled dialog or a password not given is told from a refusal with a text.
class TstMovVendaPagtoConfirmaRules : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // Observes the emulator and does not own it: the TEF component made by the factory in init
    // holds it. The factory stores a new address whenever it runs, so the pointer must not be kept
    // or used past the fixture's teardown.
    TefApiEmulator *m_tefApiConfirma = nullptr;
    // Stands in for the password prompt, the gate, the credit checks and other services. The
    // handlers that tests install often capture locals by reference, so they are good only while
    // that test body runs; init replaces the whole object before the next row.
    FakeServicosVenda m_servicos;
    FakeFechamento m_fechamento;
    // Owns the sale form, and through its Rules the header, instalment and gift-card datasets that
    // the accessors below return. It has to outlive m_regras and the object behind m_confirma,
    // which are built on it.
    std::unique_ptr<TFrmMovVenda> m_tela;
    std::unique_ptr<TMovVendaPagtoRules> m_regras;
    ConfirmaTeste m_conf;
    // Points at the object that m_conf.cria returns and is not deleted here. It stays null until
    // abreVenda runs, so a test that skips abreVenda, as faixasDesconto does, cannot use it.
    TMovVendaPagtoConfirmaRules *m_confirma = nullptr;

    // The sale's header record. Like the two accessors below, it dereferences m_tela without a
    // check and may be called only after abreVenda. The reference belongs to the current form and
    // must not be kept across tests.
    TClientDataSet &cab() const { return m_tela->Rules().CDSCadastro(); }
    TClientDataSet &parcelas() const { return m_tela->Rules().CDSParcelas(); }
    // Reaches the instalment rules through the form's TMovVendaFinaliza child. findChild returns
    // null when there is no such child, so this depends on the form having created it.
    TMovVendaParcelas &regrasParcelas() const { return m_tela->findChild<TMovVendaFinaliza *>()->Parcelas(); }

    // The sale 81 of one item of `total` for the CPF customer, on the cash condition (or the
    // `forma` of a condition with an entry and 30 days), its instalments built by the form.
    void abreVenda(const QString &total, int forma = 1)
    {
        // The cash register, the coupon and the sale with its item are put in place before the
        // form is created, so the form opens on a sale already under way instead of starting a new
        // one.
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        m_f.vendaAberta(81, VendaFixture::serie(), Currency::fromString(total), {total});
        m_tela.reset(abreTelaVenda());
        // QVERIFY returns from this helper when the form could not be created, before the lines
        // below dereference it.
        QVERIFY(m_tela);
        // The header goes into edit state here and abreVenda does not post it. The tests rely on
        // this: they write header fields after abreVenda without calling Edit again.
        cab().Edit();
        // Takes a QVariant so that codes, numbers and texts go through one call. The total is
        // written apart, as Currency, to keep it exact.
        const auto poe = [this](const char *c, const QVariant &v) { cab().FieldByName(QLatin1String(c))->SetValue(v); };
        // These values have to agree with the conditions that init stores. With `forma` 1 the sale
        // is on condition 1, payment form 1 and 0 days; with 2 it is on condition 2, form 2 and 30
        // days, which gives two instalments. A different `forma` would still land on condition 2
        // but carry its own number as the payment form.
        poe("MOV_CDP", forma == 1 ? 1 : 2);
        poe("MOV_FLJ", forma);
        poe("MOV_FPA", QString::number(forma));
        poe("CDP_DIAS", forma == 1 ? 0 : 30);
        poe("MOV_TPC", QStringLiteral("CPF"));
        poe("MOV_INC", kCpfConfirma);
        cab().FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(Currency::fromString(total));
        // Built after the condition, customer and total are in the header, so Cria starts from a
        // complete sale. The customer's restriction mark can be read as soon as abreVenda returns,
        // which is why clienteRestrito installs its settings and service handlers before calling
        // it.
        m_regras = std::make_unique<TMovVendaPagtoRules>(*m_f.dm, m_tela->Rules(), regrasParcelas(), m_servicos);
        m_regras->Cria();
        // Comes last because the confirmation works on the form, the instalment rules and the
        // payment rules made above.
        m_confirma = &m_conf.cria(*m_f.dm, *m_tela, regrasParcelas(), m_servicos, *m_regras);
    }
    void chequeNaParcela(int nro, const char *numero)
    {
        TClientDataSet &p = parcelas();
        // The instalment must already exist. Number 2 is there only when the sale was opened with
        // `forma` 2.
        QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), nro));
        p.Edit();
        // Payment form 2 is the cheque. Bank, agency and account are the same for every call, so
        // the number is the one thing that makes two cheques equal or different.
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(2);
        p.FieldByName(QStringLiteral("CHQ_BCO"))->SetAsString(QStringLiteral("001"));
        p.FieldByName(QStringLiteral("CHQ_AGE"))->SetAsString(QStringLiteral("1234"));
        p.FieldByName(QStringLiteral("CHQ_CTA"))->SetAsString(QStringLiteral("55667"));
        // Parsed as an integer, so "101" becomes 101 and a text that is not a number would become
        // 0.
        p.FieldByName(QStringLiteral("CHQ_NRO"))->SetAsInteger(QByteArray(numero).toInt());
        p.Post();
    }

private slots:
    void initTestCase()
    {
        // Set once, before the first init, so that everything the fixture builds sees the same
        // data folder under the test's temporary root. The path is encoded to the local 8-bit form
        // because qputenv takes bytes.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/confirma-data")));
    }
    void init()
    {
        // Starting from a new object drops the handlers, credit limit and operator answer of the
        // previous row, whose captured locals no longer exist.
        m_servicos = FakeServicosVenda();
        // The gate lets through what its letters do not hold.
        m_servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        // Every setting that the tests of this class write by name is in this list. It is assigned
        // before monta, together with the TEF factory below, so both are known when the fixture
        // builds its database and data module.
        m_f.camposTexto = {QStringLiteral("PRS_BCR"),  QStringLiteral("PRS_BREA"), QStringLiteral("PRS_DBRA"),
                           QStringLiteral("PRS_TCH"),  QStringLiteral("PRS_GAUP"), QStringLiteral("PRS_UCS"),
                           QStringLiteral("PRS_OFF"),  QStringLiteral("PRS_DVL"),  QStringLiteral("PRS_ISVV"),
                           QStringLiteral("PRS_CMV"),  QStringLiteral("PRS_UCF"),  QStringLiteral("PRS_ULCF"),
                           QStringLiteral("PRS_BLC"),  QStringLiteral("PRS_BLCE"), QStringLiteral("PRS_BLCI"),
                           QStringLiteral("PRS_BLCF"), QStringLiteral("PRS_ACHD"), QStringLiteral("PRS_LDMP"),
                           QStringLiteral("PRS_CCCS"), QStringLiteral("PRS_OECH"), QStringLiteral("PRS_CZOV"),
                           QStringLiteral("FIL_RAZ"),  QStringLiteral("FIL_INF")};
        m_f.criaTefApi = [this] {
            auto e = std::make_unique<TefApiEmulator>(QString());
            // The address is taken before the move, since `e` is empty afterwards.
            // cartaoDesfeitoComValorNovo uses it to charge a card directly and to look at the
            // pending and undone payments.
            m_tefApiConfirma = e.get();
            return std::make_shared<TefApiClienteComponent>(std::move(e));
        };
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The data module exists only after monta, and the reset above cleared this pointer, so it
        // is set again in every init. The fixture keeps the ownership.
        m_servicos.dm = m_f.dm.get();
        // Done before any test calls abreTelaVenda, since the screens are registered with the data
        // module and the fakes that they will work with.
        RegistraTelasVenda(*m_f.dm, m_servicos, m_fechamento);
        // Starting values for every test; a test that needs another letter writes it again
        // afterwards. PRS_GAUP at "N" means that a card amount is truncated with the rest on the
        // first instalment unless a test changes it.
        m_f.setting("PRS_UCS", QStringLiteral("N"));
        m_f.setting("PRS_TCH", QStringLiteral("S"));
        m_f.setting("PRS_GAUP", QStringLiteral("N"));
        m_f.setting("PRS_DVL", QStringLiteral("1"));
        // Condition 1 falls due at once and condition 2 has terms of 0 and 30 days. abreVenda
        // refers to both by code, and the tests that open with `forma` 2 count on getting exactly
        // two instalments from the second.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01) "
                                "values (1, 'A VISTA', 'F', 1, 0)"));
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_C02) "
                                "values (2, 'ENTRADA + 30', 'F', 2, 0, 30)"));
        // The customer exists before any sale is opened, so tests that need a card number, a tax
        // registration or a closing date update this row instead of inserting another.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', ?, 'MARIA')"),
                 {kCpfConfirma});
    }
    void cleanup()
    {
        // Teardown runs against the order of creation: the confirmation, the payment rules, the
        // form and then the fixture with its data module. Destroying the form or the data module
        // earlier would leave the objects built on them with references to something gone.
        m_conf.reset();
        m_confirma = nullptr;
        m_regras.reset();
        m_tela.reset();
        m_f.desmonta();
    }

    // A sale with nothing to pay is refused before any other rule looks at it.
    void vendaZerada()
    {
        // The single item costs 10 and the discount below is also 10, so nothing is left to pay.
        abreVenda(QStringLiteral("10"));
        m_f.setting("PRS_BCR", QStringLiteral("B"));
        // An open receivable with PRS_BCR at "B" would be refused with its own text. Getting the
        // zero-sale message instead proves which rule runs first.
        m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_TPC, REC_INF, REC_VLR, REC_CTL) values (1, 'CPF', ?, 50, 2)"),
                 {kCpfConfirma});
        cab().FieldByName(QStringLiteral("MOV_DES"))->SetAsCurrency(Currency(10));
        const Result<> r = m_confirma->Confirma();
        QVERIFY(!r);
        QCOMPARE(r.message(), QStringLiteral("Venda cupom fiscal deve ter pelo menos uma forma de pagamento com o valor "
                                             "minimo de R$ 0,01 !"));
        QCOMPARE(m_confirma->Foco(), QStringLiteral("DBCVenda"));
    }

    // Store credit in the customer's name: its letter warns, refuses, or asks the password and
    // notes the release only when the password was accepted.
    void crediario_data()
    {
        // `chave` is the setting under test and `letra` its value. `texto` has two uses: on a row
        // that passes it is the warning shown on screen, and on a row that fails it is the message
        // of the Result.
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("letra");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("vencido");
        QTest::addColumn<bool>("passa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("ocorrencias");
        const QString aberto = QStringLiteral("Não é permitido realizar venda para cliente com crediário em aberto, favor "
                                              "verificar!");
        // The letter "A" is the one that speaks without stopping: the text is shown, the sale goes
        // on and no release is noted, because nobody was asked for a password.
        QTest::newRow("em aberto, A avisa e segue") << "PRS_BCR" << "A" << false << false << true
                                                    << "Cliente com crediário em aberto, favor verificar!" << QStringList();
        QTest::newRow("em aberto, B recusa") << "PRS_BCR" << "B" << false << false << false << aberto << QStringList();
        // With the password accepted there is no message at all; the one trace is the note. The
        // next row gives the same letter a refused password and ends in the same text as "B".
        QTest::newRow("em aberto, S com senha") << "PRS_BCR" << "S" << true << false << true << ""
                                                << QStringList{"Venda para cliente com crediário em aberto liberada com "
                                                               "senha gerente."};
        QTest::newRow("em aberto, S sem senha") << "PRS_BCR" << "S" << false << false << false << aberto << QStringList();
        QTest::newRow("em aberto, N nada") << "PRS_BCR" << "N" << false << false << true << "" << QStringList();
        QTest::newRow("em atraso, B recusa") << "PRS_BREA" << "B" << false << true << false
                                             << "Não é permitido realizar venda para cliente com crediário em atraso, "
                                                "favor verificar!"
                                             << QStringList();
        // The debt is open but falls due in 10 days. PRS_BREA looks at overdue debt, so even "B"
        // lets this customer buy.
        QTest::newRow("a vencer não está em atraso") << "PRS_BREA" << "B" << false << false << true << ""
                                                     << QStringList();
    }
    void crediario()
    {
        QFETCH(QString, chave);
        QFETCH(QString, letra);
        QFETCH(bool, senha);
        QFETCH(bool, vencido);
        QFETCH(bool, passa);
        QFETCH(QString, texto);
        QFETCH(QStringList, ocorrencias);
        abreVenda(QStringLiteral("100"));
        // The setting is written after the form is open, so the row depends on Confirma reading it
        // when it runs.
        m_f.setting(chave.toLatin1().constData(), letra);
        m_f.setting("PRS_DBRA", QStringLiteral("5"));
        // The debt is 50 for this customer, due 10 days before or after today. Counting from the
        // current date keeps the rows valid whenever the tests run.
        m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_TPC, REC_INF, REC_VLR, REC_CTL, REC_DTV) "
                                "values (1, 'CPF', ?, 50, 2, ?)"),
                 {kCpfConfirma, QDate::currentDate().addDays(vencido ? -10 : 10)});
        QStringList titulos;
        // Answers with the row's value and records the title, which lets the test tell a prompt
        // that was refused from one that never appeared.
        m_servicos.senhaGerente = [&](const QString &t) {
            titulos << t;
            return senha;
        };
        QStringList chaves;
        // Records the setting and the kind, joined as in "PRS_BCR/2", and agrees every time, so
        // the result of the row comes from the letter alone.
        m_servicos.autoriza = [&](const QString &k, int tipo, const QString &, const QString &, TListaOcorrencia *) {
            chaves << k + QLatin1Char('/') + QString::number(tipo);
            return true;
        };
        MessageRecorder rec;
        const Result<> r = m_confirma->Confirma();
        QCOMPARE(bool(r), passa);
        // A sale that passes is checked through the messages shown, and an empty `texto` means
        // that none may appear. A refused sale is checked through its Result.
        if (passa)
            QCOMPARE(rec.texts(), texto.isEmpty() ? QStringList() : QStringList{texto});
        else
            QCOMPARE(r.message(), texto);
        // Compared on every row, so a release noted after a refused password, or for a letter that
        // asks for none, makes the row fail.
        QCOMPARE(textosOcorrencias(m_tela->Rules().mOcorrenciaSenha), ocorrencias);
        for (const TOcorrencia &o : m_tela->Rules().mOcorrenciaSenha)
            QCOMPARE(int(o.Tipo()), int(tpVendaPagto));
        // Holds for both "S" rows: the password is asked exactly once, whether or not it is then
        // accepted.
        if (letra == QLatin1String("S"))
            QCOMPARE(titulos, QStringList{QStringLiteral("Cliente com crediário em aberto.")});
        // The gate is expected once on a row that passes with a real finding. Letter "N" looks at
        // nothing, and PRS_BREA with a debt not yet due finds nothing, so those rows are left out
        // of the check.
        if (passa && letra != QLatin1String("N") && (chave == QLatin1String("PRS_BCR") || vencido))
            QCOMPARE(chaves, QStringList{chave + QStringLiteral("/2")});
    }

    // A typed document with a quote is a value of the statement, never part of its text.
    void crediarioDocumentoComAspas()
    {
        abreVenda(QStringLiteral("100"));
        m_f.setting("PRS_BCR", QStringLiteral("B"));
        // The doubled quote is SQL's way of writing one quote, so the stored document is O'BRIEN,
        // the same text that the header gets below.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('EX', 'O''BRIEN', 'X')"));
        m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_TPC, REC_INF, REC_VLR, REC_CTL) "
                                "values (1, 'EX', 'O''BRIEN', 50, 2)"));
        cab().FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("EX"));
        cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("O'BRIEN"));
        // Joined into the statement's text, the quote would close the literal early and the
        // statement would break. The refusal shows that the debt of 50 was found under the exact
        // document.
        const Result<> r = m_confirma->Confirma();
        QCOMPARE(r.message(), QStringLiteral("Não é permitido realizar venda para cliente com crediário em aberto, favor "
                                             "verificar!"));
    }

    // Tiers 1 000,00 -> 5 % and 3 000,00 -> 10 % on a net of 2 000,00, stored in either order.
    void faixasDesconto_data()
    {
        // The tier that counts is the highest one the net reaches. A net of 2 000 reaches 1 000
        // but not 3 000, so 5 % is the limit: 5 passes and 6 is refused. The first four rows give
        // the same net in both stored orders and must agree.
        QTest::addColumn<bool>("invertidas");
        QTest::addColumn<QString>("liquido");
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<QString>("texto");
        const QString acima = QStringLiteral("Desconto acima de 5,00 % não é permitido. Favor verificar os limites das "
                                             "condições de pagamento!");
        const QString nenhum = QStringLiteral("Não é permitido desconto nessa venda. Favor verificar os limites das "
                                              "condições de pagamento!");
        QTest::newRow("6 % acima da faixa") << false << "2000" << "6" << acima;
        QTest::newRow("6 % acima da faixa, gravadas ao contrário") << true << "2000" << "6" << acima;
        QTest::newRow("5 % na faixa") << false << "2000" << "5" << "";
        QTest::newRow("5 % na faixa, gravadas ao contrário") << true << "2000" << "5" << "";
        // A net equal to the tier's value counts as reaching it, and a discount equal to the
        // tier's percentage is still allowed: 3 000 with 10 % passes.
        QTest::newRow("10 % na faixa de cima") << true << "3000" << "10" << "";
        // With tiers on the condition and none reached, the limit is no discount at all: on 900
        // even 1 % is refused, while the next row shows that 0 % passes.
        QTest::newRow("nenhuma faixa alcançada") << false << "900" << "1" << nenhum;
        QTest::newRow("sem desconto") << false << "900" << "0" << "";
    }
    void faixasDesconto()
    {
        QFETCH(bool, invertidas);
        QFETCH(QString, liquido);
        QFETCH(QString, percentual);
        QFETCH(QString, texto);
        QList<QPair<int, int>> faixas{{1000, 5}, {3000, 10}};
        // The codes are handed out in insertion order, so reversing the list also reverses the
        // keys: the 3 000 tier gets code 1. A rule that depended on either order would fail the
        // reversed rows.
        if (invertidas)
            std::reverse(faixas.begin(), faixas.end());
        int cod = 0;
        for (const auto &[valor, per] : std::as_const(faixas))
            m_f.exec(QStringLiteral("insert into CONDICAOPAGTOLIMITEDESC (CLD_COD, CLD_CDP, CLD_FLJ, CLD_TIP, CLD_VLR, "
                                    "CLD_PER) values (?, 3, 4, 'V', ?, ?)"),
                     {++cod, valor, per});
        // Calls the validation rules directly, with no form and no open sale. The data module and
        // the services are enough for this check.
        TListaOcorrencia ocorrencias;
        TValidaVendaRules valida(*m_f.dm, m_servicos, ocorrencias);
        TDadosVenda dados;
        // These three values select the tiers: "V", 3 and 4 match CLD_TIP, CLD_CDP and CLD_FLJ of
        // the rows inserted above.
        dados.Pauta = QStringLiteral("V");
        dados.Condicao = 3;
        dados.Forma = 4;
        dados.VlrLiquido = Currency::fromString(liquido);
        dados.PercDesconto = Currency::fromString(percentual);
        const Result<> r = valida.ValidaDesconto(dados);
        QCOMPARE(r.message(), texto);
        QCOMPARE(bool(r), texto.isEmpty());
        // Another condition has no tiers: any discount.
        dados.Condicao = 4;
        QVERIFY(valida.ValidaDesconto(dados));
    }

    // The loyalty card typed must be the one on the customer's registration.
    void cartaoFidelidade_data()
    {
        // A card number of 0 stands for no card, on the customer's side as well as for what was
        // typed.
        QTest::addColumn<QString>("letra");
        QTest::addColumn<int>("doCliente");
        QTest::addColumn<int>("digitado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cliente sem cartão") << "S" << 0 << 77 << "Cliente não possui cartão, favor verificar!";
        QTest::newRow("cartão de outro") << "S" << 55 << 77 << "Cartão informado não pertence ao cliente, favor verificar!";
        QTest::newRow("cartão do cliente") << "S" << 77 << 77 << "";
        // With nothing typed there is nothing to compare, so a customer without a card may buy
        // even under "S". The first row differs only in the typed 77 and is refused.
        QTest::newRow("sem cartão digitado") << "S" << 0 << 0 << "";
        QTest::newRow("N não confere") << "N" << 55 << 77 << "";
    }
    void cartaoFidelidade()
    {
        QFETCH(QString, letra);
        QFETCH(int, doCliente);
        QFETCH(int, digitado);
        QFETCH(QString, texto);
        // The number goes onto the customer before the sale is opened, so the form never works
        // with an earlier value.
        m_f.exec(QStringLiteral("update CLIENTE set CLI_NCF = ? where CLI_INF = ?"), {doCliente, kCpfConfirma});
        abreVenda(QStringLiteral("100"));
        m_f.setting("PRS_UCF", letra);
        cab().FieldByName(QStringLiteral("MOV_CTF"))->SetAsInteger(digitado);
        cab().FieldByName(QStringLiteral("MOV_TTC"))->SetAsInteger(1);
        MessageRecorder rec;
        const Result<> r = m_confirma->Confirma();
        QCOMPARE(r.message(), texto);
        QCOMPARE(bool(r), texto.isEmpty());
        // This refusal names no field, so the cashier's focus stays where it was.
        if (!r)
            QCOMPARE(m_confirma->Foco(), QString());
    }

    // A payroll sale within the employee's balances as of the last load: the annual purchases
    // first, the credit next; over one, the gate, then the letter; only an accepted password is
    // noted as the manager's release, the credit limit's bare message for any letter that lets it by;
    // only a password not given sends the cashier back to the customer.
    void limitesFuncionario_data()
    {
        QTest::addColumn<QString>("saldos"); // FUN_LIM, FUN_SLD, FUN_LCA, FUN_SDL
        QTest::addColumn<QString>("letra");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("portao");
        QTest::addColumn<bool>("passa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("ocorrencias");
        QTest::addColumn<QString>("foco");
        const QString anual = QStringLiteral("Venda para o funcionário MARIA sem saldo para compra anual, saldo atual "
                                             "disponível é de R$ 50,00");
        const QString credito = QStringLiteral("Venda para o funcionário MARIA sem limite de crédito, saldo atual "
                                               "disponível é de R$ 70,00");
        // The first two numbers are the annual limit and its balance. The sale of 100 is over the
        // balance of 50. The text shows 50,00 unreduced, so the payroll debt of 80 stored below
        // does not count against the annual balance.
        QTest::newRow("anual, S recusa") << "1000 50 0 0"
                                         << "S" << false << true << false << anual << QStringList() << "";
        // The note is the refusal's own text with the release added at its end. The credit rows
        // further down note the bare text instead, even after a password.
        QTest::newRow("anual, L com senha")
            << "1000 50 0 0"
            << "L" << true << true << true << "" << QStringList{anual + QStringLiteral(" liberada com senha gerente.")}
            << "";
        // A password not given ends with an empty message, since the cashier has already seen the
        // prompt, and is the one case in this table that moves the focus.
        QTest::newRow("anual, L sem senha") << "1000 50 0 0"
                                            << "L" << false << true << false << "" << QStringList() << "DBEColaborador";
        QTest::newRow("anual, N segue sem liberação anotada")
            << "1000 50 0 0"
            << "N" << false << true << true << "" << QStringList() << "";
        // The gate outranks the letter: "N" would let the sale go on, but once the gate says no
        // the sale is refused with the annual text.
        QTest::newRow("anual, portão recusa") << "1000 50 0 0"
                                              << "N" << false << false << false << anual << QStringList() << "";
        // An annual limit of 0 means that the employee has none, so its balance of 0 does not
        // block the sale. The credit rows use this to get past the annual check.
        QTest::newRow("sem limite anual não bloqueia") << "0 0 0 0"
                                                       << "S" << false << true << true << "" << QStringList() << "";
        // The last two numbers are the credit limit and the balance at the last load. The debt of
        // 80 made after the load is taken off: 150 - 80 = 70, less than the sale of 100. The text
        // therefore says 70,00.
        QTest::newRow("crédito usado após a carga, L com senha")
            << "0 0 1000 150"
            << "L" << true << true << true << "" << QStringList{credito} << "";
        QTest::newRow("crédito usado após a carga, N segue com o limite anotado")
            << "0 0 1000 150"
            << "N" << false << true << true << "" << QStringList{credito} << "";
        QTest::newRow("crédito usado após a carga, S recusa")
            << "0 0 1000 150"
            << "S" << false << true << false << credito << QStringList() << "";
        // With a balance of 200 the same debt leaves 120, which covers the sale of 100. Had the
        // older debt of 500 been counted as well, this row would fail.
        QTest::newRow("crédito dentro do saldo") << "0 0 1000 200"
                                                 << "S" << false << true << true << "" << QStringList() << "";
    }
    void limitesFuncionario()
    {
        QFETCH(QString, saldos);
        QFETCH(QString, letra);
        QFETCH(bool, senha);
        QFETCH(bool, portao);
        QFETCH(bool, passa);
        QFETCH(QString, texto);
        QFETCH(QStringList, ocorrencias);
        QFETCH(QString, foco);
        const QStringList v = saldos.split(QLatin1Char(' '));
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_TIP, FUN_INF, FUN_SIT, FUN_LIM, FUN_SLD, "
                                "FUN_LCA, FUN_SDL) values (9, 'MARIA', 'CPF', ?, 'A', ?, ?, ?, ?)"),
                 {kCpfConfirma, v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()});
        // The last load was yesterday's second period: a payroll debt after it is used, one
        // before it is already in the balance.
        const QDate carga = QDate::currentDate().addDays(-1);
        // "update or insert ... matching" leaves one row per property, whether or not the fixture
        // already stored it.
        m_f.exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_DTA) values ('PRS_DUC', ?) "
                                "matching (PRP_COD)"),
                 {carga});
        m_f.exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT) values ('PRS_PUC', 2) "
                                "matching (PRP_COD)"));
        // Made on the day of the load but in period 3, after the load's period 2, so its 80 must
        // be taken off the balance.
        m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_TPC, REC_INF, REC_VLR, REC_SLD, REC_TIP, REC_DTA, "
                                "REC_PER) values (1, 'CPF', ?, 80, 80, 3, ?, 3)"),
                 {kCpfConfirma, carga});
        // Same day and same period as the load, so it is already part of the loaded balance. Its
        // 500 is large enough to show up in the result if the boundary were drawn one period too
        // early.
        m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_TPC, REC_INF, REC_VLR, REC_SLD, REC_TIP, REC_DTA, "
                                "REC_PER) values (2, 'CPF', ?, 500, 500, 3, ?, 2)"),
                 {kCpfConfirma, carga});
        abreVenda(QStringLiteral("100"));
        m_f.setting("PRS_ULCF", letra);
        // Payment form 6 is the payroll. It goes on both the header and the instalment, so that
        // the two agree about how the sale is paid.
        cab().FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(QStringLiteral("6"));
        parcelas().First();
        parcelas().Edit();
        parcelas().FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(6);
        parcelas().Post();
        QStringList titulos;
        m_servicos.senhaGerente = [&](const QString &t) {
            titulos << t;
            return senha;
        };
        QStringList chaves;
        // The gate's answer is part of the row here, unlike in crediario, and the keys are
        // recorded to show whether it was asked at all.
        m_servicos.autoriza = [&](const QString &k, int, const QString &, const QString &, TListaOcorrencia *) {
            chaves << k;
            return portao;
        };
        MessageRecorder rec;
        const Result<> r = m_confirma->Confirma();
        QCOMPARE(r.message(), texto);
        QCOMPARE(bool(r), passa);
        QCOMPARE(textosOcorrencias(m_tela->Rules().mOcorrenciaSenha), ocorrencias);
        QCOMPARE(m_confirma->Foco(), foco);
        // Works out from the balances whether a limit is exceeded: the rows with an annual limit
        // are, and so is the credit balance of 150. In those rows the gate is asked exactly once;
        // in the others it must not be asked.
        const bool bloqueado = v[0] != QLatin1String("0") || v[3] == QLatin1String("150");
        QCOMPARE(chaves, bloqueado ? QStringList{QStringLiteral("PRS_ULCF")} : QStringList());
        // Both an accepted and a refused password come from a single prompt; the cashier is not
        // asked twice in one confirmation.
        if (letra == QLatin1String("L"))
            QCOMPARE(titulos.size(), 1);
    }

    // The buyer's fiscal data from the customer's registration; a payroll sale has none.
    void dadosFiscaisComprador_data()
    {
        // Both rows use the same registered customer, so the difference in the result comes from
        // the payment form alone.
        QTest::addColumn<bool>("folha");
        QTest::addColumn<QString>("contribuinte");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("estado");
        QTest::newRow("contribuinte") << false << "S" << "123456789" << "RS";
        QTest::newRow("folha sem dados") << true << "N" << "" << "";
    }
    void dadosFiscaisComprador()
    {
        QFETCH(bool, folha);
        QFETCH(QString, contribuinte);
        QFETCH(QString, inscricao);
        QFETCH(QString, estado);
        // The state is not stored on the customer. It comes from the municipality that CLI_MUN
        // points to, which is how "RS" reaches the header.
        m_f.exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (4314902, "
                                "'PORTO ALEGRE', 'RS') matching (MUN_COD)"));
        m_f.exec(QStringLiteral("update CLIENTE set CLI_ICM = 'S', CLI_INE = '123456789', CLI_MUN = 4314902 "
                                "where CLI_INF = ?"),
                 {kCpfConfirma});
        // The same document is also an employee, which the payroll row needs in order to get
        // through Confirma.
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_TIP, FUN_INF, FUN_SIT) "
                                "values (9, 'MARIA', 'CPF', ?, 'A')"),
                 {kCpfConfirma});
        abreVenda(QStringLiteral("100"));
        cab().FieldByName(QStringLiteral("MOV_TTC"))->SetAsInteger(1);
        if (folha)
            cab().FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(QStringLiteral("6"));
        // Values of an earlier customer never stay.
        cab().FieldByName(QStringLiteral("ESTADO"))->SetAsString(QStringLiteral("SP"));
        // A stale rate of 18 and the stale state set above must both be gone after Confirma: the
        // state becomes "RS" or empty, and the rate becomes zero in both rows.
        cab().FieldByName(QStringLiteral("ALIQUOTAICMS"))->SetAsCurrency(Currency(18));
        MessageRecorder rec;
        const Result<> r = m_confirma->Confirma();
        QVERIFY2(r, qPrintable(r.message()));
        // Trimmed before comparing, so padding of a fixed-width field does not count as a
        // difference.
        QCOMPARE(cab().FieldByName(QStringLiteral("CONTRIBUINTE"))->AsString().trimmed(), contribuinte);
        QCOMPARE(cab().FieldByName(QStringLiteral("ESTADO"))->AsString().trimmed(), estado);
        QVERIFY(cab().FieldByName(QStringLiteral("ALIQUOTAICMS"))->AsCurrency().isZero());
        if (!folha)
            QCOMPARE(cab().FieldByName(QStringLiteral("INSCRICAO"))->AsString().trimmed(), inscricao);
    }

    // Two cheques of the same bank, agency, account and number, none stored yet, are one too
    // many; a payroll sale is settled by the payroll and skips the check and the totals.
    void chequeDuplicado_data()
    {
        // `segundo` is the number on the second cheque. Where the first is 101, a second 101 is
        // refused and a second 102 passes.
        QTest::addColumn<QString>("segundo");
        QTest::addColumn<bool>("folha");
        QTest::addColumn<bool>("gravado");
        QTest::addColumn<QString>("texto");
        const QString dup = QStringLiteral("Pagamento com cheque duplicado, favor verificar");
        QTest::newRow("dois iguais na venda") << "101" << false << false << dup;
        QTest::newRow("um já gravado") << "102" << false << true << dup;
        QTest::newRow("números diferentes") << "102" << false << false << "";
        // The same pair of equal cheques that the first row refuses is accepted once the sale is
        // on the payroll.
        QTest::newRow("folha não confere") << "101" << true << false << "";
    }
    void chequeDuplicado()
    {
        QFETCH(QString, segundo);
        QFETCH(bool, folha);
        QFETCH(bool, gravado);
        QFETCH(QString, texto);
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_TIP, FUN_INF, FUN_SIT) "
                                "values (9, 'MARIA', 'CPF', ?, 'A')"),
                 {kCpfConfirma});
        if (gravado)
            m_f.exec(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO) "
                                    "values (1, '001', '1234', '55667', 101)"));
        abreVenda(QStringLiteral("100"), 2);
        // Makes sure that the condition gave two instalments, since each cheque needs its own
        // line.
        QCOMPARE(parcelas().RecordCount(), 2);
        chequeNaParcela(1, gravado ? "102" : "101");
        chequeNaParcela(2, segundo.toLatin1().constData());
        // Only the header turns to payroll while both lines keep their cheque, so it is the
        // header's payment form that switches the check off.
        if (folha)
            cab().FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(QStringLiteral("6"));
        MessageRecorder rec;
        const Result<> r = m_confirma->Confirma();
        QCOMPARE(r.message(), texto);
        QCOMPARE(bool(r), texto.isEmpty());
    }

    // A party the sale lacks sends the cashier to the field that supplies it: the store card's
    // customer name, the cheques' issuer, each before the customer field when it can take the focus.
    void parteFaltando_data()
    {
        // `foco` can name two fields separated by a bar, in order of preference: the second is for
        // when the first cannot take the focus.
        QTest::addColumn<bool>("cheque");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("foco");
        QTest::newRow("cred shop sem nome do cliente") << false << "Cliente obrigatório para venda crediário shopping!"
                                                       << "DBENomeCliente|DBEColaborador";
        QTest::newRow("cheque sem emitente") << true << "Emitente obrigatório, favor verificar!"
                                             << "DBEEmitente|DBEColaborador";
    }
    void parteFaltando()
    {
        QFETCH(bool, cheque);
        QFETCH(QString, texto);
        QFETCH(QString, foco);
        abreVenda(QStringLiteral("100"), cheque ? 2 : 1);
        if (cheque) {
            // With this switch on, cheques need an issuer. abreVenda fills in none, so the sale
            // lacks it without further setup. The cheque goes on instalment 2, which is why the
            // sale is opened on the two-term condition.
            m_f.setting("PRS_OECH", QStringLiteral("S"));
            chequeNaParcela(2, "101");
        } else {
            m_f.setting("PRS_CCCS", QStringLiteral("N"));
            // The document and the name are both emptied, because with either one left the sale
            // would still say something about who the customer is. The document written by
            // abreVenda would otherwise remain.
            cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QString());
            cab().FieldByName(QStringLiteral("COL_RAZ"))->SetAsString(QString());
            // Payment form 5 is the store card, set on the header and on the instalment alike.
            cab().FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(QStringLiteral("5"));
            parcelas().First();
            parcelas().Edit();
            parcelas().FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(5);
            parcelas().Post();
        }
        MessageRecorder rec;
        const Result<> r = m_confirma->Confirma();
        QCOMPARE(r.message(), texto);
        QCOMPARE(m_confirma->Foco(), foco);
    }

    // The totals: short of the sale, above it on cards, or with more change than the goods.
    void totais_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("acrescimo");
        QTest::addColumn<QString>("texto");
        // The sale is 100. Paying 90 is 10 short and is refused, while 150 in cash passes because
        // the 50 over is change.
        QTest::newRow("pago a menos") << "90" << "0" << "Total pago não pode ser inferior ao total da venda!";
        QTest::newRow("pago com troco") << "150" << "0" << "";
        // The goods are 100 and so is the surcharge, and being equal is enough to refuse. Paying
        // 200 covers both, so the refusal cannot come from a shortfall.
        QTest::newRow("acréscimo do tamanho da venda") << "200" << "100"
                                                       << "Acréscimo não pode ser igual ou superior ao total dos produtos!";
    }
    void totais()
    {
        QFETCH(QString, valor);
        QFETCH(QString, acrescimo);
        QFETCH(QString, texto);
        abreVenda(QStringLiteral("100"));
        cab().FieldByName(QStringLiteral("MOV_ACR"))->SetAsCurrency(Currency::fromString(acrescimo));
        cab().FieldByName(QStringLiteral("MOV_TTC"))->SetAsInteger(1);
        TClientDataSet &p = parcelas();
        p.First();
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency::fromString(valor));
        p.Post();
        // The amount was written straight into the dataset, so the totals are worked out again
        // here, before Confirma compares them with the sale.
        regrasParcelas().TotalParcelas();
        const Result<> r = m_confirma->Confirma();
        QCOMPARE(r.message(), texto);
        QCOMPARE(bool(r), texto.isEmpty());
        // A wrong amount sends the cashier to the instalment grid, and a wrong surcharge to the
        // surcharge field.
        if (!texto.isEmpty())
            QCOMPARE(m_confirma->Foco(), acrescimo == QLatin1String("0") ? QStringLiteral("DBGParcelas")
                                                                          : QStringLiteral("DBEAcrescimo"));
    }

    // "Finaliza": OK prints the coupon, Ignore finishes without it; a manual note needs the
    // customer and goes into the document number.
    void finaliza_data()
    {
        // `documento` is what MOV_DOC should hold afterwards. It equals the note's number when
        // there is one and stays empty for a sale without a manual note.
        QTest::addColumn<bool>("ecf");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("documento");
        QTest::newRow("F12 finaliza com a impressora") << true << "" << true << "" << "";
        QTest::newRow("ignorado finaliza sem a impressora") << false << "" << true << "" << "";
        QTest::newRow("nota manual com cliente") << true << "1234" << true << "" << "1234";
        QTest::newRow("nota manual sem cliente") << true << "1234" << false
                                                 << "Informe o cliente para nota fiscal manual!" << "";
    }
    void finaliza()
    {
        QFETCH(bool, ecf);
        QFETCH(QString, nota);
        QFETCH(bool, cliente);
        QFETCH(QString, texto);
        QFETCH(QString, documento);
        abreVenda(QStringLiteral("100"));
        // The field is cleared to null, so the manual note finds no customer. Confirma is not
        // called in this test, so the refusal comes from Finaliza itself.
        if (!cliente)
            cab().FieldByName(QStringLiteral("MOV_INC"))->Clear();
        MessageRecorder rec;
        // The operator is settled before Finaliza, as in a real confirmation. No operator answer
        // is installed in this test, so the 7 comes from the shared setup.
        QVERIFY(m_confirma->Operador());
        QCOMPARE(m_tela->Rules().mOperador, 7);
        const Result<> r = m_confirma->Finaliza(ecf, nota, false);
        QCOMPARE(r.message(), texto);
        QCOMPARE(bool(r), texto.isEmpty());
        if (!r) {
            QCOMPARE(m_confirma->Foco(), QStringLiteral("DBEColaborador"));
            return;
        }
        // Checked only on success: a finished sale shows no message, and any that appears is
        // printed with the failure.
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // The choice of printer travels in the header as the text "True" or "False", not as a
        // boolean.
        QCOMPARE(cab().FieldByName(QStringLiteral("ECF"))->AsString(), ecf ? QStringLiteral("True") : QStringLiteral("False"));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_DOC"))->AsString().trimmed(), documento);
        // The line for the coupon carries a fixed label padded with spaces before the colon, so
        // the comparison depends on that exact spacing.
        QCOMPARE(m_tela->Rules().pNotaFiscalManual, documento.isEmpty() ? QString() : QStringLiteral("NF      : 1234"));
    }

    // The operator of a sale that asks for one on every sale is the one typed; Cancel stays.
    void operador()
    {
        // With this setting at "S" the operator is asked for on every sale. The finaliza test
        // leaves it alone and gets its operator without a question.
        m_f.setting("PRS_ISVV", QStringLiteral("S"));
        abreVenda(QStringLiteral("100"));
        // The typed code comes back through the reference as text and ends up as a number: "12"
        // becomes 12 in mOperador.
        m_servicos.operador = [](const QString &, QString &op) {
            op = QStringLiteral("12");
            return true;
        };
        QVERIFY(m_confirma->Operador());
        QCOMPARE(m_tela->Rules().mOperador, 12);
        // Returning false is the cashier's Cancel. The Result fails with an empty message, so the
        // sale stays open and no error is shown.
        m_servicos.operador = [](const QString &, QString &) { return false; };
        const Result<> r = m_confirma->Operador();
        QVERIFY(!r);
        QVERIFY(r.message().isEmpty());
    }

    // Cards charged through TEF are card instalments when the sale finishes, and the gift-card
    // line becomes one line per card, the instalments after it numbered again from 1.
    void reescreveParcelas()
    {
        abreVenda(QStringLiteral("100"), 2);
        TClientDataSet &p = parcelas();
        QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), 2));
        p.Edit();
        // Payment form 10 marks a line charged through TEF. Finaliza turns it into 3, the ordinary
        // card.
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(10);
        p.Post();
        TClientDataSet &tef = m_regras->CDSTEF();
        tef.Append();
        tef.FieldByName(QStringLiteral("CRT_PAR"))->SetAsInteger(1);
        tef.FieldByName(QStringLiteral("CRT_VLR"))->SetAsCurrency(Currency(50));
        tef.Post();
        // Two gift cards paid 30,00 of the sale: the generator's one line of -5 first.
        TClientDataSet &cartoes = m_tela->Rules().CDSCartaoPresente();
        // Card number, then the two amounts, which are equal here. The cards of 20 and 10 must add
        // up to the 30 that MOV_CRP gets below.
        cartoes.AppendRecord({QStringLiteral("1001"), QVariant::fromValue(Currency(20)), QVariant::fromValue(Currency(20))});
        cartoes.AppendRecord({QStringLiteral("1002"), QVariant::fromValue(Currency(10)), QVariant::fromValue(Currency(10))});
        cab().FieldByName(QStringLiteral("MOV_CRP"))->SetAsCurrency(Currency(30));
        m_regras->RefazParcelas();
        QVERIFY(p.Locate(QStringLiteral("MOP_FPA"), -5));
        QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), 2));
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(10);
        p.Post();
        MessageRecorder rec;
        QVERIFY(m_confirma->Finaliza(true, QString(), false));
        QStringList linhas;
        // Each line is flattened to number, form, amount and gift card, so one comparison covers
        // all the fields that matter.
        for (p.First(); !p.Eof(); p.Next())
            linhas << QStringLiteral("%1 %2 %3 %4")
                          .arg(p.FieldByName(QStringLiteral("MOP_NRO"))->AsString(),
                               p.FieldByName(QStringLiteral("MOP_FPA"))->AsString(),
                               FormatFloat(QStringLiteral("0.00"), p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency()),
                               p.FieldByName(QStringLiteral("MOP_CRP"))->AsString().trimmed());
        // Sorting makes the check independent of the dataset's order. The instalment number comes
        // first in the text, so the result reads in instalment order while there are fewer than
        // ten lines.
        linhas.sort();
        QCOMPARE(linhas, (QStringList{QStringLiteral("1 2 35,00 "), QStringLiteral("2 3 35,00 "),
                                      QStringLiteral("3 -5 20,00 1001"), QStringLiteral("4 -5 10,00 1002")}));
    }

    // A card amount in instalments: rounded with the rest on the last, or truncated with the
    // rest on the first; the kind gives the instalment's type and fiscal payment type.
    void valoresCartao_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<bool>("arredonda");
        QTest::addColumn<QStringList>("esperado");
        // 100 / 3 rounds to 33,33; the last instalment takes what is left, 100 - 66,66 = 33,34.
        // Truncating gives the same 33,33 in the next row, but there the odd cent goes on the
        // first.
        QTest::newRow("100 em 3, PRS_GAUP S") << "100" << 3 << true << QStringList{"33,33", "33,33", "33,34"};
        QTest::newRow("100 em 3, PRS_GAUP N") << "100" << 3 << false << QStringList{"33,34", "33,33", "33,33"};
        // Rounding can also leave the last instalment smaller: 0,05 / 2 = 0,025 becomes 0,03,
        // which leaves 0,02. In each row the parts add up to the amount exactly.
        QTest::newRow("0,05 em 2, PRS_GAUP S") << "0.05" << 2 << true << QStringList{"0,03", "0,02"};
        QTest::newRow("uma parcela") << "10" << 1 << false << QStringList{"10,00"};
    }
    void valoresCartao()
    {
        QFETCH(QString, valor);
        QFETCH(int, parcelas);
        QFETCH(bool, arredonda);
        QFETCH(QStringList, esperado);
        QStringList l;
        // A static function, so it needs neither a sale nor the form. The texts use a decimal
        // comma because FormatFloat follows the application's number format.
        for (const Currency &c : TMovVendaPagtoConfirmaRules::ValoresCartao(Currency::fromString(valor), parcelas, arredonda))
            l << FormatFloat(QStringLiteral("0.00"), c);
        QCOMPARE(l, esperado);
    }
    void tipoCartao_data()
    {
        QTest::addColumn<int>("transacao");
        QTest::addColumn<int>("tct");
        QTest::addColumn<QString>("nfe");
        // The fiscal type separates credit, "03", from debit, "04", whether the payment is at
        // sight or in instalments.
        QTest::newRow("crédito à vista") << 1 << 10 << "03";
        QTest::newRow("crédito parcelado loja") << 2 << 11 << "03";
        QTest::newRow("débito à vista") << 4 << 20 << "04";
        QTest::newRow("débito parcelado") << 6 << 22 << "04";
        // The type expected here is the 7 that the test passes as the second argument. The other
        // kinds ignore that argument and have types of their own.
        QTest::newRow("carteira digital") << 98 << 7 << "04";
    }
    void tipoCartao()
    {
        QFETCH(int, transacao);
        QFETCH(int, tct);
        QFETCH(QString, nfe);
        const TTipoCartao t = TMovVendaPagtoConfirmaRules::TipoCartao(transacao, 7);
        QCOMPARE(t.MOP_TCT, tct);
        QCOMPARE(t.MOP_NFE, nfe);
        // Debit at sight falls due on the next business day after today; credit a month on.
        const QDate segunda(2026, 12, 14);
        // 18 December 2026 is a Friday, so the next business day is Monday the 21st, seven days
        // after `segunda`. The fixed dates keep the weekend case in the test whenever it runs.
        QCOMPARE(TMovVendaPagtoConfirmaRules::VencimentoCartao(4, 1, QDate(2026, 12, 18)), segunda.addDays(7));
        // The second credit instalment from 10 January falls on 13 March, 62 days later, not on
        // the 10th of that month. Code that simply adds two calendar months would fail here.
        QCOMPARE(TMovVendaPagtoConfirmaRules::VencimentoCartao(2, 2, QDate(2026, 1, 10)), QDate(2026, 3, 13));
    }

    // The multi-card dialog's cards become the sale's card instalments when it finishes; the
    // dialog cancelled keeps the form, its focus on the grid.
    void multiCartao_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("cartões confirmados") << true;
        QTest::newRow("diálogo cancelado") << false;
    }
    void multiCartao()
    {
        QFETCH(bool, confirma);
        // Turns the multi-card dialog on. PRS_GAUP goes to "S" as well, so the odd cent lands on
        // the last instalment and not on the first.
        m_f.setting("PRS_CMV", QStringLiteral("S"));
        m_f.setting("PRS_GAUP", QStringLiteral("S"));
        abreVenda(QStringLiteral("100"), 2);
        TClientDataSet &p = parcelas();
        // Both lines become cards, payment form 3, so the dialog is offered their sum and not one
        // instalment.
        for (p.First(); !p.Eof(); p.Next()) {
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(3);
            p.Post();
        }
        // Acts as the cashier: it notes the amount offered before changing anything, then fills in
        // one card with 3 instalments of kind 2. The data is written even when the dialog is
        // cancelled, so the cancelled row also shows that filled-in data alone does not confirm
        // anything.
        struct Dialogo : TDialogoMultiCartao {
            bool confirma = true;
            QString recebido;
            bool MultiCartao(TClientDataSet &c, int) override
            {
                recebido = FormatFloat(QStringLiteral("0.00"), c.FieldByName(QStringLiteral("VALOR"))->AsCurrency());
                c.Edit();
                c.FieldByName(QStringLiteral("REDE"))->SetAsInteger(5);
                c.FieldByName(QStringLiteral("TRANSACAO"))->SetAsInteger(2);
                c.FieldByName(QStringLiteral("PARCELAS"))->SetAsInteger(3);
                c.FieldByName(QStringLiteral("BANDEIRA"))->SetAsInteger(7);
                c.Post();
                return confirma;
            }
        } dialogo;
        dialogo.confirma = confirma;
        // The card holds brand 7, but the instalment must carry the brand's fiscal code. The "01"
        // stored here is the last item of each expected line.
        m_f.exec(QStringLiteral("insert into BANDEIRACARTAO (BDC_COD, BDC_NOM, BDC_NFE) values (7, 'VISA', '01')"));
        const Result<> r = m_confirma->Cartoes(dialogo);
        QCOMPARE(dialogo.recebido, QStringLiteral("100,00"));
        // Cancelling gives no message. It stops before Finaliza, so the instalments are not
        // rewritten.
        if (!confirma) {
            QVERIFY(!r);
            QVERIFY(r.message().isEmpty());
            QCOMPARE(m_confirma->Foco(), QStringLiteral("DBGParcelas"));
            return;
        }
        QVERIFY(r);
        MessageRecorder rec;
        // Cartoes only collects the cards; the sale's two instalments are replaced by the card's
        // three when Finaliza runs.
        QVERIFY(m_confirma->Finaliza(true, QString(), false));
        QStringList linhas;
        for (p.First(); !p.Eof(); p.Next())
            linhas << QStringLiteral("%1 %2 %3 %4 %5 %6/%7 %8")
                          .arg(p.FieldByName(QStringLiteral("MOP_NRO"))->AsString(),
                               p.FieldByName(QStringLiteral("MOP_FPA"))->AsString(),
                               FormatFloat(QStringLiteral("0.00"), p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency()),
                               p.FieldByName(QStringLiteral("MOP_TCT"))->AsString(),
                               p.FieldByName(QStringLiteral("MOP_NFE"))->AsString().trimmed(),
                               p.FieldByName(QStringLiteral("MOP_NPC"))->AsString(),
                               p.FieldByName(QStringLiteral("MOP_TPC"))->AsString(),
                               p.FieldByName(QStringLiteral("MOP_BDC"))->AsString().trimmed());
        linhas.sort();
        // The first line reads: instalment 1, form 3, 33,33, type 11, fiscal type 03, part 1 of 3,
        // brand code 01. Type 11 follows from the dialog's kind 2, as in tipoCartao, and the 33,34
        // comes last because PRS_GAUP is "S".
        QCOMPARE(linhas, (QStringList{QStringLiteral("1 3 33,33 11 03 1/3 01"), QStringLiteral("2 3 33,33 11 03 2/3 01"),
                                      QStringLiteral("3 3 33,34 11 03 3/3 01")}));
    }

    // The card amount changed after the dialog charged a card: the card is undone before the
    // dialog opens again for the new amount, so it cannot be confirmed with the sale.
    void cartaoDesfeitoComValorNovo()
    {
        m_f.setting("PRS_CMV", QStringLiteral("S"));
        // The code 5 is the REDE that the dialog below writes on its card, so the card refers to a
        // contract that exists.
        m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_STS) values (5, 4)"));
        abreVenda(QStringLiteral("100"), 2);
        TClientDataSet &p = parcelas();
        for (p.First(); !p.Eof(); p.Next()) {
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(3);
            p.Post();
        }
        // The emulator is started here by hand because the test's dialog charges it directly.
        m_tefApiConfirma->Inicializar();
        // Takes a real payment on the emulator and then records it in two places, the dialog's
        // card and the TEF dataset, under the same NSU. That number is what links the two records
        // to the payment when it has to be undone. A failed payment returns before anything is
        // written, so no record exists without a charge.
        struct Cobra : TDialogoMultiCartao {
            TefApiEmulator *cliente = nullptr;
            TClientDataSet *tef = nullptr;
            bool MultiCartao(TClientDataSet &c, int) override
            {
                TPdvTEFPagamento pagto;
                pagto.valor = c.FieldByName(QStringLiteral("VALOR"))->AsCurrency().toDouble();
                if (!cliente->EfetuarPagamento(pagto))
                    return false;
                c.Edit();
                c.FieldByName(QStringLiteral("REDE"))->SetAsInteger(5);
                c.FieldByName(QStringLiteral("TEF"))->SetAsString(QStringLiteral("S"));
                c.FieldByName(QStringLiteral("TRANSACAO"))->SetAsInteger(1);
                // The payment just made is the last of the pending ones, so its NSU is read from
                // there.
                c.FieldByName(QStringLiteral("NSU"))->SetAsString(cliente->Pendentes().last().nsu);
                c.Post();
                tef->Append();
                tef->FieldByName(QStringLiteral("CRT_NSU"))->SetAsString(cliente->Pendentes().last().nsu);
                tef->FieldByName(QStringLiteral("CRT_VLR"))->SetAsCurrency(c.FieldByName(QStringLiteral("VALOR"))->AsCurrency());
                tef->Post();
                return true;
            }
        } cobra;
        cobra.cliente = m_tefApiConfirma;
        cobra.tef = &m_regras->CDSTEF();
        QVERIFY(m_confirma->Cartoes(cobra));
        // The card is charged but not yet confirmed: it waits for the sale to finish, and while it
        // is pending it can still be undone.
        QCOMPARE(m_tefApiConfirma->Pendentes().size(), 1);
        p.First();
        p.Edit();
        // Takes 10 off one card line, so the card total drops from 100 to 90 and no longer matches
        // the 100 charged.
        p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency() - Currency(10));
        p.Post();
        struct Cancela : TDialogoMultiCartao {
            bool MultiCartao(TClientDataSet &, int) override { return false; }
        } cancela;
        // The dialog is cancelled on purpose: the old charge has to be undone before the dialog
        // opens, whatever the cashier then does in it.
        QVERIFY(!m_confirma->Cartoes(cancela));
        // The payment has moved from pending to undone exactly once, its TEF record is gone, and
        // with no charge left the amounts can be edited again.
        QVERIFY(m_tefApiConfirma->Pendentes().isEmpty());
        QCOMPARE(m_tefApiConfirma->Desfeitas().size(), 1);
        QVERIFY(m_regras->CDSTEF().IsEmpty());
        QVERIFY(!m_confirma->ValoresCongelados());
    }

    // Cards charged through TEF and the multi-card dialog cancelled: the charges stay as TEF
    // lines, one card instalment is left for the rest, and the amounts freeze.
    void tefCongela()
    {
        m_f.setting("PRS_CMV", QStringLiteral("S"));
        abreVenda(QStringLiteral("100"), 2);
        TClientDataSet &p = parcelas();
        for (p.First(); !p.Eof(); p.Next()) {
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(3);
            p.Post();
        }
        // The charge of 40 is written straight into the TEF dataset, so this test needs no
        // emulator. Kind "4" is debit at sight, which is where the type 20 in the expected lines
        // comes from.
        TClientDataSet &tef = m_regras->CDSTEF();
        tef.Append();
        tef.FieldByName(QStringLiteral("CRT_PAR"))->SetAsInteger(1);
        tef.FieldByName(QStringLiteral("CRT_TPAR"))->SetAsInteger(1);
        tef.FieldByName(QStringLiteral("CRT_TRS"))->SetAsString(QStringLiteral("4"));
        tef.FieldByName(QStringLiteral("CRT_VLR"))->SetAsCurrency(Currency(40));
        tef.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(Currency(40));
        tef.Post();
        struct Cancela : TDialogoMultiCartao {
            bool MultiCartao(TClientDataSet &, int) override { return false; }
        } dialogo;
        // A TEF record alone does not freeze the amounts; that happens inside Cartoes, when the
        // cancelled dialog leaves charges behind.
        QVERIFY(!m_confirma->ValoresCongelados());
        const Result<> r = m_confirma->Cartoes(dialogo);
        QVERIFY(!r);
        QVERIFY(r.message().isEmpty());
        QVERIFY(m_confirma->ValoresCongelados());
        QStringList linhas;
        for (p.First(); !p.Eof(); p.Next())
            linhas << QStringLiteral("%1 %2 %3 %4")
                          .arg(p.FieldByName(QStringLiteral("MOP_NRO"))->AsString(),
                               p.FieldByName(QStringLiteral("MOP_FPA"))->AsString(),
                               FormatFloat(QStringLiteral("0.00"), p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency()),
                               p.FieldByName(QStringLiteral("MOP_TCT"))->AsString());
        linhas.sort();
        // Of the 100 on cards, 40 is already charged and becomes a line of form 10, and the other
        // 60 is gathered into one card line that has no type yet. The two original lines are
        // replaced, and the sum stays at 100.
        QCOMPARE(linhas, (QStringList{QStringLiteral("1 3 60,00 "), QStringLiteral("2 10 40,00 20")}));
    }

    // A restricted customer: the letter of its switch refuses, asks the password or lets the
    // sale go on; only an accepted password is noted as a manager's release.
    void clienteRestrito_data()
    {
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("letra");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<QString>("liberadas");
        QTest::addColumn<bool>("passa");
        QTest::addColumn<QStringList>("titulos");
        QTest::addColumn<QStringList>("ocorrencias");
        // Barred only by the credit limit, over it with the sale's store credit.
        QTest::addColumn<bool>("limite");
        const QStringList nada;
        // `liberadas` goes to PRS_BLCF, `titulos` are the password prompts expected and
        // `ocorrencias` the releases noted. Letter "N" passes with both lists empty.
        QTest::newRow("bloqueado, N segue sem ocorrência") << "PRS_BLC"
                                                           << "N" << false << "" << true << nada << nada << false;
        QTest::newRow("bloqueado, L com senha")
            << "PRS_BLC"
            << "L" << true << "" << true << QStringList{"Cliente com restrições"}
            << QStringList{"Venda para cliente com restrições liberada com senha gerente."} << false;
        QTest::newRow("bloqueado, L sem senha")
            << "PRS_BLC"
            << "L" << false << "" << false << QStringList{"Cliente com restrições"} << nada << false;
        QTest::newRow("bloqueado, S recusa e explica") << "PRS_BLC"
                                                       << "S" << false << "" << false << nada << nada << false;
        // The same "S" that refuses in the row above lets this sale through: it is paid in cash,
        // and PRS_BLCF exempts that payment.
        QTest::newRow("bloqueado, dinheiro liberado") << "PRS_BLC"
                                                      << "S" << false << "0" << true << nada << nada << false;
        // The two spaces in the title are part of the expected text, because the comparison is
        // exact.
        QTest::newRow("encerrou, L com senha")
            << "PRS_BLCE"
            << "L" << true << "" << true << QStringList{"Cliente  encerrou as atividades"}
            << QStringList{"Venda para cliente que encerrou as atividades liberada com senha gerente."} << false;
        QTest::newRow("inativo, S recusa") << "PRS_BLCI"
                                           << "S" << false << "" << false << nada << nada << false;
        // No block is registered here. The limit is 50 and the whole sale of 100 goes on store
        // credit, so the restriction comes from this sale's own amount.
        QTest::newRow("limite excedido com o valor da venda, L com senha")
            << "PRS_BLC"
            << "L" << true << "" << true << QStringList{"Cliente com restrições"}
            << QStringList{"Venda para cliente com restrições liberada com senha gerente."} << true;
        QTest::newRow("limite excedido com o valor da venda, L sem senha")
            << "PRS_BLC"
            << "L" << false << "" << false << QStringList{"Cliente com restrições"} << nada << true;
    }
    void clienteRestrito()
    {
        QFETCH(QString, marca);
        QFETCH(QString, letra);
        QFETCH(bool, senha);
        QFETCH(QString, liberadas);
        QFETCH(bool, passa);
        QFETCH(QStringList, titulos);
        QFETCH(QStringList, ocorrencias);
        QFETCH(bool, limite);
        m_f.setting(marca.toLatin1().constData(), letra);
        m_f.setting("PRS_BLCF", liberadas);
        // Reports a block only for the PRS_BLC rows that are not about the limit, so each row has
        // a single cause of restriction.
        m_servicos.clienteBloqueado = [&](const QString &, const QString &inc) {
            return !limite && marca == QLatin1String("PRS_BLC") && inc == kCpfConfirma;
        };
        if (limite) {
            // Both lines are needed for the limit rows: the switch turns the credit limit check
            // on, and the limit of 50 is below the sale of 100.
            m_f.setting("PRS_OFF", QStringLiteral("S"));
            m_servicos.limiteCredito = Currency(50);
        }
        m_servicos.encerramentoAtividades = [&](const QString &, const QString &) {
            return marca == QLatin1String("PRS_BLCE");
        };
        // A closing date on the registration is what makes the customer inactive. It is set before
        // the sale is opened, so the form loads it.
        if (marca == QLatin1String("PRS_BLCI"))
            m_f.exec(QStringLiteral("update CLIENTE set CLI_DTF = current_date"));
        QStringList explicados;
        // Called to explain a refusal. Recording the title and the document shows that the
        // explanation is about the right party.
        m_servicos.motivoBloqueio = [&](const QString &, const QString &inc, const QString &titulo) {
            explicados << titulo + QLatin1Char(' ') + inc;
        };
        QStringList pedidos;
        m_servicos.senhaGerente = [&](const QString &t) {
            pedidos << t;
            return senha;
        };
        QStringList chaves;
        m_servicos.autoriza = [&](const QString &k, int tipo, const QString &, const QString &, TListaOcorrencia *) {
            chaves << k + QLatin1Char('/') + QString::number(tipo);
            return true;
        };
        // Opened after all the handlers are installed, because the restriction marks are already
        // worked out when abreVenda returns.
        abreVenda(QStringLiteral("100"));
        // Within the limit with nothing at stake, the customer shows no restriction before F8.
        QCOMPARE(m_regras->Marcas().AlertaCliente, !limite);
        if (limite) {
            // The whole sale on store credit.
            cab().FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(QStringLiteral("4"));
            // Payment form 4 is store credit. It is set only now, after the mark was seen to be
            // off, so Confirma has to judge the customer again with the sale's amount counted.
            TClientDataSet &p = parcelas();
            p.First();
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(4);
            p.Post();
        }
        MessageRecorder rec;
        const Result<> r = m_confirma->Confirma();
        QCOMPARE(bool(r), passa);
        if (!passa)
            QCOMPARE(m_confirma->Foco(), QStringLiteral("DBEColaborador"));
        QCOMPARE(pedidos, titulos);
        QCOMPARE(textosOcorrencias(m_tela->Rules().mOcorrenciaSenha), ocorrencias);
        for (const TOcorrencia &o : m_tela->Rules().mOcorrenciaSenha)
            QCOMPARE(int(o.Tipo()), int(tpVendaPagto));
        // The explanation belongs to the refusal under "S". A customer stopped by a password not
        // given, or one let through, gets none.
        QCOMPARE(explicados, letra == QLatin1String("S") && !passa ? QStringList{"Cliente " + kCpfConfirma} : QStringList());
        // The gate is expected once, under the setting of the row, when the letter is "N" or the
        // password was accepted. The "S" rows and the rows without the password are left out.
        if (letra != QLatin1String("S") && (senha || letra == QLatin1String("N")))
            QCOMPARE(chaves, QStringList{marca + QStringLiteral("/2")});
    }

    // The issuer of the cheques barred: "S" refuses, "L" asks the password, "V" a salesperson's
    // release noted with his code and name.
    void emitenteRestrito_data()
    {
        QTest::addColumn<QString>("letra");
        QTest::addColumn<bool>("passa");
        QTest::addColumn<QString>("ocorrencia");
        QTest::newRow("S recusa") << "S" << false << "";
        QTest::newRow("L com senha") << "L" << true << "Venda para emitente com restrições liberada com senha gerente.";
        QTest::newRow("V pelo vendedor") << "V" << true << "Venda para emitente com restrições liberada por 5 - ANA.";
    }
    void emitenteRestrito()
    {
        QFETCH(QString, letra);
        QFETCH(bool, passa);
        QFETCH(QString, ocorrencia);
        // Different from the customer's document, so the block applies to the issuer alone and the
        // customer's own check finds nothing.
        const QString emitente = QStringLiteral("11144477735");
        // The issuer follows the same switch as the customer, PRS_BLC; "V" is the letter that
        // calls for the salesperson's release.
        m_f.setting("PRS_BLC", letra);
        m_servicos.clienteBloqueado = [&](const QString &, const QString &inc) { return inc == emitente; };
        m_servicos.senhaGerente = [](const QString &) { return true; };
        abreVenda(QStringLiteral("100"), 2);
        cab().FieldByName(QStringLiteral("MOV_TPE"))->SetAsString(QStringLiteral("CPF"));
        cab().FieldByName(QStringLiteral("MOV_INE"))->SetAsString(emitente);
        cab().FieldByName(QStringLiteral("MOV_NME"))->SetAsString(QStringLiteral("JOSE"));
        // The issuer was written after abreVenda had already worked out the marks, so the check
        // runs again here. Without it the mark verified below would still describe a sale with no
        // issuer.
        m_regras->VerificaCliente();
        QVERIFY(m_regras->Marcas().AlertaEmitente);
        // Stands for the release dialog: it gives back code 5 and the name ANA, which appear
        // together in the note as "5 - ANA".
        m_conf.libera.libera = [](int &operador, QString &nome) {
            operador = 5;
            nome = QStringLiteral("ANA");
            return true;
        };
        MessageRecorder rec;
        const Result<> r = m_confirma->Confirma();
        QCOMPARE(bool(r), passa);
        const QStringList ocorrencias = textosOcorrencias(m_tela->Rules().mOcorrenciaSenha);
        if (!passa) {
            QCOMPARE(m_confirma->Foco(), QStringLiteral("DBEEmitente"));
            QVERIFY(ocorrencias.isEmpty());
            return;
        }
        QVERIFY(!ocorrencias.isEmpty());
        // Compares the first note only, so other notes made later in the same confirmation do not
        // matter.
        QCOMPARE(ocorrencias.first(), ocorrencia);
        // Only "V" goes through the release dialog. Its request carries the action and the reason,
        // separated by bars, and the code of whoever released it is kept on the sale in MOV_OLV.
        if (letra == QLatin1String("V")) {
            QCOMPARE(m_conf.libera.pedidos.first(), QStringLiteral("Libera emitente|Emitente bloqueado|"));
            QCOMPARE(cab().FieldByName(QStringLiteral("MOV_OLV"))->AsInteger(), 5);
        }
    }

    // Returned cheques of a customer paying by cheque: "S" refuses with the counts, "L" notes
    // the release after the password; the gate is asked for the switch.
    void chequeDevolvido_data()
    {
        QTest::addColumn<QString>("letra");
        QTest::addColumn<bool>("passa");
        QTest::addColumn<QString>("texto");
        // The refusal shows the counts that the service returned, 4 issued and 2 returned, each on
        // its own line.
        QTest::newRow("S recusa") << "S" << false
                                  << "Cliente com cheque(s) devolvido(s)!\nTotal emitido(s): 4\nTotal devolvido(s): 2";
        QTest::newRow("L com senha") << "L" << true << "";
        QTest::newRow("N não pergunta") << "N" << true << "";
    }
    void chequeDevolvido()
    {
        QFETCH(QString, letra);
        QFETCH(bool, passa);
        QFETCH(QString, texto);
        m_f.setting("PRS_ACHD", letra);
        // The counts come back through the references, and false is the answer for a customer who
        // has returned cheques.
        m_servicos.chequesDevolvidos = [](const QString &, const QString &, int &emitidos, int &devolvidos) {
            emitidos = 4;
            devolvidos = 2;
            return false;
        };
        m_servicos.senhaGerente = [](const QString &) { return true; };
        QStringList descricoes;
        // Keeps the description as well as the key, because the text sent to the gate is part of
        // what this test checks.
        m_servicos.autoriza = [&](const QString &k, int, const QString &d, const QString &, TListaOcorrencia *) {
            descricoes << k + QLatin1Char(' ') + d;
            return true;
        };
        // The two-term condition has payment form 2, the cheque, and that brings this check into
        // play.
        abreVenda(QStringLiteral("100"), 2);
        cab().FieldByName(QStringLiteral("COL_RAZ"))->SetAsString(QStringLiteral("MARIA"));
        MessageRecorder rec;
        const Result<> r = m_confirma->Confirma();
        QCOMPARE(bool(r), passa);
        if (!passa) {
            QCOMPARE(r.message(), texto);
            return;
        }
        const QStringList ocorrencias = textosOcorrencias(m_tela->Rules().mOcorrenciaSenha);
        // Comparing with the letter covers both sides: under "L" the note must be there, and under
        // "N" it must not.
        QCOMPARE(ocorrencias.contains(QStringLiteral("Venda para cliente com cheque(s) devolvido(s) liberada com senha gerente.")),
                 letra == QLatin1String("L"));
        // The gate gets the masked document, the name and both counts in one text. COL_RAZ was
        // filled in above to supply the name.
        QCOMPARE(descricoes.contains(QStringLiteral("PRS_ACHD Venda para cliente 123.456.789-09 MARIA com cheque(s) "
                                                    "devolvido(s)\nCheque(s) emitido(s): 4\nCheque(s) devolvido(s): 2")),
                 letra == QLatin1String("L"));
    }

    // The condition's own discount plus the tolerance bounds the discount, unless the
    // installation is exempt from it.
    // PIX instalments under the contract are charged once each, with the sale's payer and the
    // shop's name; an account outside the contract is not charged; an unpaid charge stops.
    void cobrancaPix()
    {
        abreVenda(QStringLiteral("100"));
        m_f.setting("PRS_CZOV", QStringLiteral("1"));
        m_f.setting("FIL_RAZ", QStringLiteral("LOJA MODA"));
        m_f.setting("FIL_INF", QStringLiteral("12345678000195"));
        // Two active accounts, of which only 3 is then put in the contract. Account 4 shows that
        // being active is not enough to be charged.
        m_f.exec(QStringLiteral("insert into CONTA (CTA_COD, CTA_NOM, CTA_SIT) values (3, 'PIX', 'A')"));
        m_f.exec(QStringLiteral("insert into CONTA (CTA_COD, CTA_NOM, CTA_SIT) values (4, 'FORA', 'A')"));
        m_f.exec(QStringLiteral("insert into CONTRATOZOVCONTAS (SPC_ZOV, SPC_CTA, SPC_UID) values (1, 3, 'acc')"));
        cab().FieldByName(QStringLiteral("COL_RAZ"))->SetAsString(QStringLiteral("MARIA"));
        TClientDataSet &p = parcelas();
        p.First();
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(9);
        // The sale is split into 40 on the account outside the contract and 60 on the one inside
        // it, so the amount requested tells which line was charged.
        p.FieldByName(QStringLiteral("MOP_CTA"))->SetAsInteger(4);
        p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency(40));
        p.Post();
        // An appended line starts empty, so its number and due date are set along with the payment
        // data.
        p.Append();
        p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(2);
        p.FieldByName(QStringLiteral("MOP_DTV"))->SetValue(QDate::currentDate());
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(9);
        p.FieldByName(QStringLiteral("MOP_CTA"))->SetAsInteger(3);
        p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency::fromString(QStringLiteral("60,00")));
        p.Post();

        // No ids are loaded, so the first charge comes back unpaid and Pix must fail with the
        // focus on the grid.
        DialogoPixTeste dialogo;
        Result<> r = m_confirma->Pix(dialogo);
        QVERIFY(!r);
        QCOMPARE(m_confirma->Foco(), QStringLiteral("DBGParcelas"));
        QCOMPARE(dialogo.pedidos.size(), 1);
        // A reference into the list. It has to be used before the next call to Pix, which can
        // append to the list and move its elements.
        const TVOPix &pix = dialogo.pedidos.first();
        QCOMPARE(pix.Conta, 3);
        QCOMPARE(pix.Valor, Currency(60));
        QCOMPARE(pix.Duracao, 3600);
        // The description sent with the charge joins the shop's name and its masked registration
        // number, both taken from the settings written above.
        QCOMPARE(pix.Descricao, QStringLiteral("Compra na LOJA MODA - 12.345.678/0001-95"));
        QCOMPARE(pix.NomeCliente, QStringLiteral("MARIA"));
        QCOMPARE(pix.InscricaoCliente, kCpfConfirma);

        // One id is enough: the line of 40 asks for nothing, and the retry charges the 60 again
        // because its first attempt was not paid.
        dialogo.ids = {QStringLiteral("pix-1")};
        QVERIFY(m_confirma->Pix(dialogo));
        QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), 2));
        QCOMPARE(p.FieldByName(QStringLiteral("MOP_IPX"))->AsString(), QStringLiteral("pix-1"));
        // A second confirmation finds it charged.
        QVERIFY(m_confirma->Pix(dialogo));
        // Two requests in all, the unpaid one and the paid one. The confirmation just above added
        // none, because the line already holds its id.
        QCOMPARE(dialogo.pedidos.size(), 2);
        // Without a contract nothing is charged.
        m_f.setting("PRS_CZOV", QStringLiteral("0"));
        // The id is removed so that the line would qualify for a new charge. The count stays at 2
        // because the contract is now switched off.
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_IPX"))->Clear();
        p.Post();
        QVERIFY(m_confirma->Pix(dialogo));
        QCOMPARE(dialogo.pedidos.size(), 2);
    }

    // A charge the customer paid for this sale whose id a rebuild of the lines dropped, or that
    // the customer paid after the cashier left its dialog (the record still says active until
    // the provider is asked again), goes back on the line of its account and value: the customer
    // is never charged a second time.
    void pixPagoNaoCobraDeNovo_data()
    {
        QTest::addColumn<QString>("registro"); // the charge's state in the record before F8
        QTest::newRow("paga com a tela aberta") << "LIQUIDATED";
        QTest::newRow("paga depois do Esc") << "ACTIVE";
    }
    void pixPagoNaoCobraDeNovo()
    {
        QFETCH(QString, registro);
        abreVenda(QStringLiteral("100"));
        m_f.setting("PRS_CZOV", QStringLiteral("1"));
        m_f.exec(QStringLiteral("insert into CONTA (CTA_COD, CTA_NOM, CTA_SIT) values (3, 'PIX', 'A')"));
        m_f.exec(QStringLiteral("insert into CONTRATOZOVCONTAS (SPC_ZOV, SPC_CTA, SPC_UID) values (1, 3, 'acc')"));
        // Read from the header and not written as a constant, because the charge records must
        // carry the code of the sale that is open on the form.
        const int mov = cab().FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
        m_f.exec(QStringLiteral("insert into MOVIMENTOPIX (MPX_UID, MPX_CTA, MPX_VLR, MPX_STS, MPX_MOV) values "
                                "('pix-pago', 3, 100, ?, ?)"),
                 {registro, mov});
        // A paid charge with the same account and value but for the next sale. If the search
        // ignored the sale, this one could be put on the line instead.
        m_f.exec(QStringLiteral("insert into MOVIMENTOPIX (MPX_UID, MPX_CTA, MPX_VLR, MPX_STS, MPX_MOV) values "
                                "('pix-outra', 3, 100, 'LIQUIDATED', ?)"),
                 {mov + 1});
        TClientDataSet &p = parcelas();
        p.First();
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(9);
        p.FieldByName(QStringLiteral("MOP_CTA"))->SetAsInteger(3);
        p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency(100));
        p.Post();
        DialogoPixTeste dialogo;
        // An id is ready on purpose: a wrong second charge would succeed, and it would show up as
        // a request and as "pix-novo" on the line.
        dialogo.ids = {QStringLiteral("pix-novo")};
        // The provider has it paid, whatever the record last heard.
        dialogo.rele = [this](int venda) {
            // Changes only this sale's charges that are still active. In the row where the record
            // already says paid, it finds nothing to update and the result is the same.
            m_f.exec(QStringLiteral("update MOVIMENTOPIX set MPX_STS = 'LIQUIDATED' where MPX_MOV = ? "
                                    "and MPX_STS = 'ACTIVE'"),
                     {venda});
        };
        QVERIFY(m_confirma->Pix(dialogo));
        QVERIFY(dialogo.pedidos.isEmpty());
        // value(0) gives 0 for an empty list, so if the charges were never asked for again the
        // comparison fails cleanly instead of reading past the end.
        QCOMPARE(dialogo.relidas.value(0), mov);
        p.First();
        QCOMPARE(p.FieldByName(QStringLiteral("MOP_IPX"))->AsString(), QStringLiteral("pix-pago"));
        // A discount changed the line: the paid charge no longer fits it and no second charge is
        // made; the cashier is told which one the customer paid.
        p.Edit();
        // The line is now 90 and the paid charge is 100. The id is cleared as well, so the line
        // looks uncharged and the rules have to find the mismatch themselves.
        p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency(90));
        p.FieldByName(QStringLiteral("MOP_IPX"))->Clear();
        p.Post();
        const Result<> r = m_confirma->Pix(dialogo);
        QVERIFY(!r);
        QCOMPARE(r.message(), QStringLiteral("Existe pagamento PIX já recebido nesta venda (cobrança pix-pago de R$ "
                                             "100,00), informe uma parcela PIX com este valor!"));
        QVERIFY(dialogo.pedidos.isEmpty());
        // With the paid line back, a new line of the rest is charged once, for its sale.
        p.Edit();
        // Back at 100 the line fits the paid charge again, so the new line of 20 is the only one
        // left to charge. The lines now add up to more than the sale, which does not matter here
        // because Pix is called alone.
        p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency(100));
        p.Post();
        p.Append();
        p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(2);
        p.FieldByName(QStringLiteral("MOP_DTV"))->SetValue(QDate::currentDate());
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(9);
        p.FieldByName(QStringLiteral("MOP_CTA"))->SetAsInteger(3);
        p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency(20));
        p.Post();
        QVERIFY(m_confirma->Pix(dialogo));
        QCOMPARE(dialogo.pedidos.size(), 1);
        // The request carries the sale's code, which is what lets a later confirmation find the
        // charge again.
        QCOMPARE(dialogo.pedidos.first().Movimento, mov);
        QCOMPARE(dialogo.pedidos.first().Valor, Currency(20));
    }

    // A line turned PIX without an account takes the contract's one active account; with two
    // the cashier chooses.
    void contaPixPadrao()
    {
        abreVenda(QStringLiteral("100"));
        m_f.setting("PRS_CZOV", QStringLiteral("1"));
        m_f.exec(QStringLiteral("insert into CONTA (CTA_COD, CTA_NOM, CTA_SIT) values (3, 'PIX', 'A')"));
        // Account 5 is in the contract but inactive, so it does not count as a choice and account
        // 3 is still the only one.
        m_f.exec(QStringLiteral("insert into CONTA (CTA_COD, CTA_NOM, CTA_SIT) values (5, 'INATIVA', 'I')"));
        m_f.exec(QStringLiteral("insert into CONTRATOZOVCONTAS (SPC_ZOV, SPC_CTA) values (1, 3)"));
        m_f.exec(QStringLiteral("insert into CONTRATOZOVCONTAS (SPC_ZOV, SPC_CTA) values (1, 5)"));
        TClientDataSet &p = parcelas();
        // Clears the account before changing the form, so the value read afterwards was filled in
        // by the rules. An account left empty reads as 0.
        const auto viraPix = [&p] {
            p.First();
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_CTA"))->Clear();
            p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(9);
            p.Post();
            return p.FieldByName(QStringLiteral("MOP_CTA"))->AsInteger();
        };
        QCOMPARE(viraPix(), 3);
        // The line goes back to cash so that the second call is again a change to PIX and not a
        // rewrite of the same form.
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(1);
        p.Post();
        m_f.exec(QStringLiteral("update CONTA set CTA_SIT = 'A' where CTA_COD = 5"));
        // With both accounts active there is no single candidate, so the line is left without an
        // account.
        QCOMPARE(viraPix(), 0);
    }

    // Both rows run the same sale with the same discount; only the environment variable differs.
    void isentaLimiteCondicao_data()
    {
        QTest::addColumn<bool>("isenta");
        QTest::newRow("limite da condição") << false;
        QTest::newRow("instalação isenta") << true;
    }
    void isentaLimiteCondicao()
    {
        QFETCH(bool, isenta);
        if (isenta)
            qputenv("PDV_IsentaLimiteDescontoCondicao", "S");
        // Removes the variable on every way out, including the early returns of a failed check.
        // Left set, it would lift the limit for the tests that run later in this process.
        const auto limpa = qScopeGuard([] { qunsetenv("PDV_IsentaLimiteDescontoCondicao"); });
        m_f.setting("PRS_LDMP", QStringLiteral("2"));
        abreVenda(QStringLiteral("100"));
        // The sale of 100 gets a discount of 5, so the header total is set to 95 to match.
        cab().FieldByName(QStringLiteral("CDP_DES"))->SetAsCurrency(Currency(5));
        cab().FieldByName(QStringLiteral("MOV_DES"))->SetAsCurrency(Currency(5));
        cab().FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(Currency(95));
        // Builds the instalments again for the 95. Otherwise they would still add up to the 100
        // that the form was opened with.
        m_regras->RefazParcelas();
        MessageRecorder rec;
        const Result<> r = m_confirma->Confirma();
        if (isenta) {
            QVERIFY2(r, qPrintable(r.message()));
            return;
        }
        QVERIFY(!r);
        // The percentage in the text is the 2 written to PRS_LDMP, formatted with two decimals.
        QCOMPARE(r.message(), QStringLiteral("Desconto acima de 2,00 % não é permitido, favor verificar!"));
        QCOMPARE(m_confirma->Foco(), QStringLiteral("DBEPerDesconto"));
    }
};

// Provides the program's entry point for this class. The .moc include after it is needed because a
// class with Q_OBJECT is defined in a .cpp; without it the class's meta-object code would be
// absent and the program would not link.
PDV_TEST_MAIN(TstMovVendaPagtoConfirmaRules)
#include "tst_movvendapagtoconfirma_rules.moc"
