// The cheque screen's rules: who may alter or delete which cheque, what a save needs, the
// customer number as it leaves its field, and the list by status.
#include <cash/movcheque_rules.h>

#include <tests/cash/caixafixture.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Puts cheques to TMovChequeRules without a screen and compares the exact text of each answer. Qt
// runs init() before and cleanup() after each test and each data row, so a row may set properties
// or insert cheques without touching the next one. rules() stands for the till of today, period 1,
// and registro() makes cheques of that same till unless a row moves the day or the period.
class TstMovChequeRules : public QObject {
    Q_OBJECT

    CaixaFixture m_f;

    // The defaults match the date and period given to rules(), so a test changes just what it is
    // about. diasAtras counts back from today: 1 is yesterday.
    static ChequeRegistro registro(const QString &sts, int ori, int diasAtras = 0, int per = 1)
    {
        ChequeRegistro c;
        c.CHQ_DTA = QDate::currentDate().addDays(-diasAtras);
        c.CHQ_PER = per;
        c.CHQ_COD = QStringLiteral("1");
        c.CHQ_ORI = ori;
        c.CHQ_STS = sts;
        c.CHQ_VLR = Currency::fromString(QStringLiteral("10"));
        return c;
    }
    // Uses the fixture's connection and property query, so it can be called only after init().
    // `where` is the condition of the first listing; left empty, sqlInicial() lists the open
    // cheques.
    TMovChequeRules rules(const QString &where = {}) const
    {
        return TMovChequeRules(m_f.m_dm->Conexao(), m_f.m_dm->QryPropriedade(),
                               QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("1"), where);
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("movcheque"), &erro), qPrintable(erro));
    }
    void cleanup() { m_f.desmonta(); }

    // An empty text means the action is allowed. Rows with two reasons fix the order of the
    // checks, which differs by action: for a paid cheque of another period, altering answers with
    // the payment but deleting with the till; for a paid cheque of origin 5, deleting answers with
    // the origin.
    void alteraExclui_data()
    {
        QTest::addColumn<QString>("sts");
        QTest::addColumn<int>("ori");
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<int>("per");
        QTest::addColumn<QString>("altera");
        QTest::addColumn<QString>("exclui");
        const QString pago = QStringLiteral("Cheque utilizado para Pagamento!");
        const QString enviado = QStringLiteral("Cheque já Enviado para a Matriz!");
        QTest::newRow("manual aberto deste caixa") << "1" << 1 << 0 << 1 << "" << "";
        QTest::newRow("pago") << "2" << 1 << 0 << 1 << pago << pago;
        QTest::newRow("enviado") << "3" << 1 << 0 << 1 << enviado << enviado;
        QTest::newRow("da loja") << "1" << 5 << 0 << 1 << "" << "Exclusão Permitida somente para Origem Manual";
        QTest::newRow("da loja e pago") << "2" << 5 << 0 << 1 << pago << "Exclusão Permitida somente para Origem Manual";
        QTest::newRow("de outro dia") << "1" << 1 << 1 << 1
                                      << "Permitido Alteração somente para Cheques Originado do Mesmo Caixa!"
                                      << "Permitido Exclusão somente para Cheques Originado do Mesmo Caixa!";
        QTest::newRow("de outro período, pago") << "2" << 1 << 0 << 2 << pago
                                                << "Permitido Exclusão somente para Cheques Originado do Mesmo Caixa!";
    }
    void alteraExclui()
    {
        QFETCH(QString, sts);
        QFETCH(int, ori);
        QFETCH(int, diasAtras);
        QFETCH(int, per);
        QFETCH(QString, altera);
        QFETCH(QString, exclui);
        const TMovChequeRules r = rules();
        const ChequeRegistro c = registro(sts, ori, diasAtras, per);
        QCOMPARE(r.PodeAlterar(c).message(), altera);
        QCOMPARE(r.PodeExcluir(c).message(), exclui);
    }

    // PRS_GICV decides whether a blank bank is refused: with N it passes although PRS_CHQB is S.
    // The value is still required with N, and a code of one blank counts as none.
    void gravacao_data()
    {
        QTest::addColumn<QString>("gicv");
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem código") << "S" << "001" << "10" << " " << "Favor Informar Código!";
        QTest::newRow("sem banco, exigido") << "S" << "" << "10" << "1" << "Favor Informar o Banco do Cheque!";
        QTest::newRow("sem banco, PRS_GICV desligado") << "N" << "" << "10" << "1" << "";
        QTest::newRow("valor zero") << "N" << "" << "0" << "1" << "Favor Informar Valor!";
    }
    void gravacao()
    {
        QFETCH(QString, gicv);
        QFETCH(QString, banco);
        QFETCH(QString, valor);
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        m_f.setProp("PRS_GICV", gicv);
        m_f.setProp("PRS_CHQB", QStringLiteral("S"));
        m_f.setProp("PRS_CHQN", QStringLiteral("S"));
        ChequeRegistro c = registro(QStringLiteral("1"), 1);
        c.CHQ_BCO = banco;
        // PRS_CHQN is on too, so the number is filled in and cannot be the reason for a refusal.
        c.CHQ_NRO = 5;
        c.CHQ_COD = codigo;
        c.CHQ_VLR = Currency::fromString(valor);
        const auto recusa = rules().ValidaGravacao(c);
        QCOMPARE(recusa ? recusa->mensagem : QString(), mensagem);
    }

    // EX numbers get zeros on the left up to six digits; a CPF loses its mask. The last CPF digit
    // is a check digit: here the weighted sum is 347 and 3470 mod 11 is 5, so the number ending in
    // 25 passes and the one ending in 24 does not.
    void inscricao_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("ok");
        QTest::newRow("EX de 4 dígitos") << "EX" << "1234" << "001234" << true;
        QTest::newRow("CPF com máscara") << "CPF" << "529.982.247-25" << "52998224725" << true;
        QTest::newRow("CPF errado") << "CPF" << "529.982.247-24" << "" << false;
    }
    void inscricao()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, numero);
        QFETCH(QString, esperado);
        QFETCH(bool, ok);
        const Result<QString> r = TMovChequeRules::NormalizaInscricao(tipo, numero);
        QCOMPARE(r.ok(), ok);
        if (ok)
            QCOMPARE(r.value(), esperado);
        else
            QVERIFY(!r.message().isEmpty());
    }

    // The opener's condition holds until a search, which lists by status or everything.
    void listaPorSituacao()
    {
        const QDate hoje = QDate::currentDate();
        int cod = 0;
        // CHQ_COD stays 1 and cod goes to CHQ_MCX, so movements 1 to 4 hold the statuses 1, 2, 3
        // and 1.
        for (int sts : {1, 2, 3, 1})
            m_f.exec(QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_ORI, CHQ_STS, CHQ_VLR, "
                                    "CHQ_VLT, CHQ_DTE, CHQ_DTV, CHQ_TPC, CHQ_INF) values (?, 1, ?, 1, 5, ?, 10, 10, ?, ?, "
                                    "'CPF', '52998224725')"),
                     {hoje, ++cod, sts, hoje, hoje});
        const auto conta = [&](const QString &sql) {
            FbTransaction t(m_f.m_dm->Conexao());
            FbStatement st(t, sql);
            st.execute();
            QStringList l;
            while (st.next())
                l << st.value(QStringLiteral("STAUS")).toString().trimmed() + QLatin1Char('/') + st.value(QStringLiteral("ORIGEM")).toString().trimmed();
            return l;
        };
        QCOMPARE(conta(rules().sqlInicial()).size(), 2);
        // Movement 2 holds the paid cheque. sqlConsulta() leaves this condition behind: position 2
        // finds status 3, in movement 3, and position 3 finds all four cheques.
        const TMovChequeRules movimento = rules(QStringLiteral("Where CHQ_MCX = 2"));
        QCOMPARE(conta(movimento.sqlInicial()), QStringList{QStringLiteral("Pagamento/Loja")});
        QCOMPARE(conta(movimento.sqlConsulta(2)), QStringList{QStringLiteral("Enviado/Loja")});
        QCOMPARE(conta(movimento.sqlConsulta(3)).size(), 4);
        QCOMPARE(TMovChequeRules::origemTexto(11), QStringLiteral("Adiantamento receber"));
        QCOMPARE(TMovChequeRules::origemTexto(12), QString());
        QCOMPARE(TMovChequeRules::situacaoFicha(QStringLiteral("2")), QStringLiteral("Baixado"));
    }

    // With 0 as last argument Inclui is enabled and Exclui is not. A false third argument disables
    // Altera, and a false fifth one Inclui, even when the last argument is above 0.
    void botoes()
    {
        QVERIFY(!TMovChequeRules::botaoHabilitado(BotaoCheque::Inclui, true, true, true, false, false, 3));
        QVERIFY(TMovChequeRules::botaoHabilitado(BotaoCheque::Inclui, true, true, true, false, true, 0));
        QVERIFY(!TMovChequeRules::botaoHabilitado(BotaoCheque::Exclui, true, true, true, false, true, 0));
        QVERIFY(!TMovChequeRules::botaoHabilitado(BotaoCheque::Altera, true, true, false, false, true, 2));
    }
};

PDV_TEST_MAIN(TstMovChequeRules)
#include "tst_movcheque_rules.moc"
