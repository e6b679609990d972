// "Cartão fidelidade": the choices the card's balance and the sale allow with the shop's default
// settings (accumulate 3% above 100,00), the card number and amount checks, and the dialog
// driven as a cashier would.
#include <payment/movvendapagtocartaofidelidade.h>
#include <payment/movvendapagtocartaofidelidade_rules.h>

#include <core/clientdataset.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <widgets/currencyedit.h>

#include <tests/support/testmain.h>

using TEscolhaFidelidade = TMovVendaPagtoCartaoFidelidadeRules::Escolha;
// Makes the enum storable in a QVariant, which is how the "escolha" column travels from
// escolhas_data() to the QTEST comparison in escolhas().
Q_DECLARE_METATYPE(TEscolhaFidelidade)

class TstMovVendaPagtoCartaoFidelidade : public QObject {
    Q_OBJECT

    VendaFixture m_f;

    // Amounts are written as decimal text, so cents such as "100.50" reach the tests without a
    // floating-point literal.
    static Currency moeda(const char *t) { return Currency::fromString(QString::fromLatin1(t)); }
    // Customer 52998224725 with card 77 of this balance; customer 11144477735 with card 88.
    void cartoes(const char *saldo)
    {
        // The card number goes on the customer row and again on the card row below, so both tables
        // agree on whose card it is.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_NCF) "
                                "values ('CPF', '52998224725', 'MARIA', 77)"));
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_NCF) "
                                "values ('CPF', '11144477735', 'JOAO', 88)"));
        m_f.exec(QStringLiteral("insert into CLIENTECARTAOFIDELIDADE (CCF_TIP, CCF_INF, CCF_NCF, CCF_DES) "
                                "values ('CPF', '52998224725', 77, ?)"),
                 {QVariant::fromValue(moeda(saldo))});
        // The fixed 500 differs from every balance the tests give card 77, so a balance read from
        // the wrong card cannot pass unnoticed.
        m_f.exec(QStringLiteral("insert into CLIENTECARTAOFIDELIDADE (CCF_TIP, CCF_INF, CCF_NCF, CCF_DES) "
                                "values ('CPF', '11144477735', 88, 500)"));
    }
    // The customer is always 52998224725, so card 77 is the customer's own and card 88 is foreign.
    // "maximo" is what the card may still cover and "usado" what it already covers in the sale.
    // Call cartoes() first when the balance matters.
    TMovVendaPagtoCartaoFidelidadeRules regras(int cartao, const char *maximo, const char *usado = "0")
    {
        return TMovVendaPagtoCartaoFidelidadeRules(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), QStringLiteral("CPF"),
                                                   QStringLiteral("52998224725"), cartao, moeda(maximo), moeda(usado));
    }

private slots:
    // QtTest runs init() and cleanup() around each data row, so cartoes() can insert the same
    // customers and cards for every row.
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanup() { m_f.desmonta(); }

    // What showing the dialog offers for a card's balance and the sale (the most the card may
    // cover plus what it already covered).
    void escolhas_data()
    {
        // The first three columns are the input and the rest the expected state. Amounts are text
        // because escolhas() compares them with toPlainString(), which gives "7.5" and not "7.50".
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QString>("maximo");
        QTest::addColumn<QString>("usado");
        QTest::addColumn<bool>("podeAcumular");
        QTest::addColumn<bool>("podeUtilizar");
        QTest::addColumn<TEscolhaFidelidade>("escolha");
        QTest::addColumn<QString>("acumular");
        QTest::addColumn<QString>("utilizar");
        // 3% of 250 is 7.50. With no balance on the card, accumulating is the one choice left and
        // comes preselected.
        QTest::newRow("250 acumula 7,50") << "0" << "250" << "0" << true << false << TEscolhaFidelidade::Acumular
                                          << "7.5" << "0";
        QTest::newRow("80 nao acumula") << "0" << "80" << "0" << false << false << TEscolhaFidelidade::Nenhuma << "0" << "0";
        // The limit itself does not count: the sale must be above 100,00 before anything
        // accumulates.
        QTest::newRow("100 exatos nao acumulam") << "0" << "100" << "0" << false << false << TEscolhaFidelidade::Nenhuma
                                                 << "0" << "0";
        // The proposal is the smaller of balance and amount to pay: min(30, 45) = 30 here and
        // min(60, 45) = 45 in the next row.
        QTest::newRow("saldo 30 para 45 propoe 30") << "30" << "45" << "0" << false << true << TEscolhaFidelidade::Utilizar
                                                    << "0" << "30";
        QTest::newRow("saldo 60 para 45 propoe 45") << "60" << "45" << "0" << false << true << TEscolhaFidelidade::Utilizar
                                                    << "0" << "45";
        // When accumulating wins, the amount to use stays 0 although the balance could cover part
        // of the sale.
        QTest::newRow("os dois possiveis acumular vence") << "60" << "250" << "0" << true << true
                                                          << TEscolhaFidelidade::Acumular << "7.5" << "0";
        // The sale weighed is the amount to pay plus the card's use already in it.
        QTest::newRow("uso anterior conta na venda") << "0" << "90" << "20" << true << false
                                                     << TEscolhaFidelidade::Acumular << "3.3" << "0";
        // A balance alone is not enough: with 0 to pay the proposal would be min(60, 0) = 0, so
        // the option stays disabled.
        QTest::newRow("nada a pagar nao usa o saldo") << "60" << "0" << "0" << false << false
                                                      << TEscolhaFidelidade::Nenhuma << "0" << "0";
        // 3% of 100.50 is 3.015, which has to become 3.02.
        QTest::newRow("meio centavo arredonda para cima") << "0" << "100.50" << "0" << true << false
                                                          << TEscolhaFidelidade::Acumular << "3.02" << "0";
    }
    void escolhas()
    {
        QFETCH(QString, saldo);
        QFETCH(QString, maximo);
        QFETCH(QString, usado);
        cartoes(saldo.toLatin1().constData());
        TMovVendaPagtoCartaoFidelidadeRules r = regras(77, maximo.toLatin1().constData(), usado.toLatin1().constData());
        // Mostra() works out the balance, the enabled choices and the proposal, so it comes before
        // any of the getters below.
        r.Mostra();
        QCOMPARE(r.Saldo(), moeda(saldo.toLatin1().constData()));
        QTEST(r.AcumularHabilitado(), "podeAcumular");
        QTEST(r.UtilizarHabilitado(), "podeUtilizar");
        QTEST(r.Escolhida(), "escolha");
        QFETCH(QString, acumular);
        QFETCH(QString, utilizar);
        QCOMPARE(r.Acumular().toPlainString(), acumular);
        QCOMPARE(r.Utilizar().toPlainString(), utilizar);
        // A preselected choice can be confirmed with nothing typed; when neither option is
        // available, confirmation must fail with the message below.
        const Result<> c = r.Confirma();
        QCOMPARE(c.ok(), r.Escolhida() != TEscolhaFidelidade::Nenhuma);
        if (!c)
            QCOMPARE(c.message(), QStringLiteral("Não possui saldo para utilizar ou valor da venda não acumula pontos, "
                                                 "favor verificar!"));
    }

    // The card number typed: negative, zero, another customer's card, the customer's own.
    void numeroDoCartao_data()
    {
        // "cartao" is the number the rules hold after the field is left: each refused number ends
        // as 0.
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("cartao");
        QTest::newRow("negativo") << -5 << "Número informado para o cartão é inválido, favor verificar!" << 0;
        QTest::newRow("zero") << 0 << "Favor informar o número do cartão!" << 0;
        QTest::newRow("cartao de outro cliente") << 88 << "O número do cartão informado não pertence ao cliente!" << 0;
        // A card that does not exist gets the same message as another customer's card, so the
        // reply does not tell the two apart.
        QTest::newRow("cartao inexistente") << 99 << "O número do cartão informado não pertence ao cliente!" << 0;
        QTest::newRow("cartao do cliente") << 77 << "" << 77;
    }
    void numeroDoCartao()
    {
        QFETCH(int, numero);
        QFETCH(QString, mensagem);
        QFETCH(int, cartao);
        // 40 is below the 45 to pay, so the balance and the proposed amount are both 40 once the
        // card is accepted.
        cartoes("40");
        // Starting with card 0 leaves nothing chosen, so whatever appears later was brought by
        // SaiCartao().
        TMovVendaPagtoCartaoFidelidadeRules r = regras(0, "45");
        r.Mostra();
        QCOMPARE(r.Escolhida(), TEscolhaFidelidade::Nenhuma);
        const Result<> s = r.SaiCartao(numero);
        QCOMPARE(s.message(), mensagem);
        QCOMPARE(r.Cartao(), cartao);
        // Only the customer's own card brings its balance (never the other customer's 500,00).
        QCOMPARE(r.Saldo(), cartao ? Currency(40) : Currency());
        QCOMPARE(r.Utilizar(), cartao ? Currency(40) : Currency());
    }

    // The amount to use, typed over the proposal.
    void valorUtilizado_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        // One cent above the balance of 30 is refused, while the row with exactly 30 is accepted,
        // which pins the limit as inclusive.
        QTest::newRow("acima do saldo") << "30.01" << "O valor informado ultrapassou o saldo disponível!";
        QTest::newRow("zero") << "0" << "Favor informar o valor para ser utilizado!";
        QTest::newRow("negativo") << "-1" << "O valor informado não pode ser negativo, favor verificar!";
        QTest::newRow("o saldo todo") << "30" << "";
        QTest::newRow("parte do saldo") << "12.5" << "";
    }
    void valorUtilizado()
    {
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        cartoes("30");
        TMovVendaPagtoCartaoFidelidadeRules r = regras(77, "45");
        // This puts the proposal of 30 in place, and that is the amount a refused entry must leave
        // untouched.
        r.Mostra();
        const Result<> u = r.SaiUtilizar(Currency::fromString(valor));
        QCOMPARE(u.message(), mensagem);
        // An accepted amount replaces the proposal; after a refusal the rules still hold 30, not
        // the rejected value.
        QCOMPARE(r.Utilizar(), mensagem.isEmpty() ? Currency::fromString(valor) : Currency(30));
    }

    // The dialog as the cashier meets it: the customer's card shown with its balance and the
    // proposal; a card typed down to 0 drops both choices and confirmation is refused.
    void dialogo()
    {
        cartoes("30");
        MessageRecorder msgs;
        // A sale of 45 is not above 100,00, so accumulating is disabled, and the balance of 30 is
        // proposed in full.
        TFrmMovVendaPagtoCartaoFidelidade d(nullptr, *m_f.dm, QStringLiteral("CPF"), QStringLiteral("52998224725"), 77,
                                            Currency(45), Currency());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Cartão fidelidade"));
        QCOMPARE(d.CESaldo->AsCurrency(), Currency(30));
        QVERIFY(d.RBUtiliza->isChecked());
        QVERIFY(!d.RBAcumular->isEnabled());
        QVERIFY(d.CEUtilizar->isEnabled());
        QCOMPARE(d.CEUtilizar->AsCurrency(), Currency(30));
        // The picture is only kept for looking at; the result of save() is not checked.
        d.grab().save(TestSupport::tempRoot() + QStringLiteral("/cartaofidelidade.png"));

        // setValue() emits valueChanged but not editingFinished, so the choices must already drop
        // when the number changes, before the field is left.
        d.CENroCartao->setValue(0);
        QVERIFY(!d.RBUtiliza->isChecked());
        QVERIFY(!d.RBUtiliza->isEnabled());
        QCOMPARE(d.CESaldo->AsCurrency(), Currency());
        d.BtnGrava->click();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Não possui saldo para utilizar ou valor da venda não "
                                                          "acumula pontos, favor verificar!")});
        QVERIFY(d.isVisible());
        // 0 is also the value of QDialog::Rejected, so the visibility check above is what shows
        // the dialog is still open.
        QCOMPARE(d.result(), 0);

        // The card typed again: its balance and proposal come back; an amount above the
        // balance typed and confirmed is refused, a smaller one confirms.
        d.CENroCartao->setValue(77);
        // setValue() does not emit this signal, so it is raised by hand to stand for the cashier
        // leaving the field.
        emit d.CENroCartao->editingFinished();
        QVERIFY(d.RBUtiliza->isChecked());
        // 31 is above the balance of 30 but below the 45 to pay, so only the balance can be the
        // reason for the refusal.
        d.CEUtilizar->SetCurrency(Currency(31));
        d.BtnGrava->click();
        // The recorder still holds the earlier refusal, hence last() instead of a comparison of
        // the whole list.
        QCOMPARE(msgs.texts().last(), QStringLiteral("O valor informado ultrapassou o saldo disponível!"));
        QVERIFY(d.isVisible());
        d.CEUtilizar->SetCurrency(Currency(20));
        d.BtnGrava->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The accepted amount is read from the rules object, which stays available after the
        // dialog has closed.
        QCOMPARE(d.Rules().Utilizar(), Currency(20));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the generated .moc has to be included after
// it.
PDV_TEST_MAIN(TstMovVendaPagtoCartaoFidelidade)
#include "tst_movvendapagtocartaofidelidade.moc"
