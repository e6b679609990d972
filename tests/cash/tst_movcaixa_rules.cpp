// The till screen's rules against the upgraded database and the printer emulator: the till
// chosen, the right to see it, the movements of this printer with their totals, and cancelling
// the last manual receipt or payment.
#include <cash/movcaixa_rules.h>
#include <cash/movopnaofiscal_rules.h>

#include <tests/cash/caixafixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// The checks call the rules without the screen. What one call leaves for the next is found in the
// fixture: the database, the printer emulator and the services.
class TstMovCaixaRules : public QObject {
    Q_OBJECT

    CaixaFixture m_f;

    // A new rules object for each call, so no check can lean on something an earlier object
    // remembered.
    TMovCaixaRules rules() { return TMovCaixaRules(*m_f.m_dm, m_f.m_servicos); }
    // A manual operation posted as the till's screen would.
    int posta(const char *codigo, const char *dinheiro, const char *cheque = nullptr,
              const QList<ChequeMarcado> &baixas = {})
    {
        // Has its own recorder, so messages raised while posting do not reach the one in the
        // calling test. A refused posting returns 0, which callers test before going on.
        MessageRecorder rec;
        LancamentoNaoFiscal l;
        l.dinheiro = Currency::fromString(QLatin1String(dinheiro));
        l.historico = QStringLiteral("TESTE");
        // Null means no cheque at all. Otherwise a single cheque dated today, in period 1 and due
        // today, is added to the cash part.
        if (cheque) {
            ChequeInformado c;
            c.CHQ_DTA = QDate::currentDate();
            c.CHQ_PER = 1;
            c.CHQ_INF = QStringLiteral("52998224725");
            c.CHQ_VLR = Currency::fromString(QLatin1String(cheque));
            c.CHQ_DTV = QDate::currentDate();
            l.cheques = {c};
        }
        l.baixas = baixas;
        // The result of the operation look-up is dereferenced at once, so codigo has to be one it
        // knows, such as RC or PG.
        TMovOpNaoFiscalRules r(*m_f.m_dm, m_f.m_servicos, *operacaoNaoFiscal(QLatin1String(codigo)), true);
        if (!r.Confirma(l).gravado)
            return 0;
        // The highest code is the one just posted as long as the generator only moves up, so a
        // test may set it forward but not back below existing movements.
        return m_f.valor(QStringLiteral("select max(MCX_COD) from MOVIMENTOCAIXA")).toInt();
    }
    // Reads the list again on each call, so the line shows the database as the last step left it.
    // A movement that is not listed comes back as an empty line, with no error.
    LinhaCaixa linha(int cod)
    {
        for (const LinhaCaixa &l : rules().CarregaMovimentos(QDate::currentDate(), 1))
            if (l.MCX_COD == cod)
                return l;
        return {};
    }
    // valores is pasted into the SQL as the value, the cash and the store credit, in that order:
    // "150, 100, 50" is a movement of 150 with 100 in cash and 50 on credit.
    int movimento(int tipo, const QString &valores, int periodo = 1)
    {
        // The code is drawn from the generator, so several movements in one test never collide.
        // RDB$DATABASE serves as Firebird's one-row table.
        const int cod = m_f.valor(QStringLiteral("select gen_id(GEN_MCX_COD, 1) from RDB$DATABASE")).toInt();
        m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, MCX_VLR, "
                                "MCX_DIN, MCX_CRD) values (?, ?, ?, ?, ?, %1)")
                     .arg(valores),
                 {QDate::currentDate(), periodo, cod, QDateTime::currentDateTime(), tipo});
        return cod;
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("movcaixa"), &erro), qPrintable(erro));
        m_f.exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND) values "
                                "(1, 'CAIXA UM', 'abc123', 'S') matching (FUN_COD)"));
    }
    void cleanup() { m_f.desmonta(); }

    // The day after the last till closed: nothing is current.
    void abreNoDiaSeguinte()
    {
        // The fixture's tills are removed first, so yesterday's two closed ones are the only ones
        // the rules can find.
        const QDate ontem = QDate::currentDate().addDays(-1);
        m_f.exec(QStringLiteral("delete from CAIXA"));
        m_f.exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_DHF, CXA_STS) "
                                "values (?, 1, 1, ?, ?, 2)"),
                 {ontem, QDateTime(ontem, QTime(8, 0)), QDateTime(ontem, QTime(18, 0))});
        m_f.exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_DHF, CXA_STS) "
                                "values (?, 2, 1, ?, ?, 2)"),
                 {ontem, QDateTime(ontem, QTime(18, 1)), QDateTime(ontem, QTime(22, 0))});
        // With nothing open and no till for today, the choice has neither a date nor an employee.
        const CaixaEscolhido c = rules().Inicial();
        QCOMPARE(c.status(), QStringLiteral("DISPONÍVEL"));
        QVERIFY(!c.data.isValid());
        QCOMPARE(c.funcionario, 0);
        // Without a period the day's latest till is taken: of periods 1 and 2, the second.
        const CaixaEscolhido s = rules().SelecionaCaixa(ontem, std::nullopt, 0);
        QCOMPARE(s.periodo, 2);
        QCOMPARE(s.status(), QStringLiteral("FECHADO"));
        // A past day without a till gets a different status from the one given by Inicial.
        QCOMPARE(rules().SelecionaCaixa(ontem.addDays(-3), std::nullopt, 1).status(), QStringLiteral("NÃO DISPONÍVEL"));
    }

    // campo is the field the user is sent back to, and Nenhum means access is granted. Each
    // refusal expects exactly one message, each grant none.
    void acesso_data()
    {
        QTest::addColumn<QString>("funcionario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("gerente");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("campo");
        QTest::newRow("sem funcionário") << "" << "abc123" << false << "Favor informar o funcionário!"
                                         << int(CampoCaixa::Funcionario);
        QTest::newRow("sem senha") << "1" << "" << false << "Favor informar a senha!" << int(CampoCaixa::Senha);
        // Differs from the right password in the last character only.
        QTest::newRow("senha errada") << "1" << "abc124" << false << "Senha incorreta!" << int(CampoCaixa::Senha);
        QTest::newRow("senha do funcionário") << "1" << "abc123" << false << "" << int(CampoCaixa::Nenhum);
        // The manager's password also opens the till of employee 1, and is accepted in lower case
        // although the property holds it in capitals.
        QTest::newRow("senha do gerente") << "1" << "gerente1" << false << "" << int(CampoCaixa::Nenhum);
        // A manager already signed in needs no password, so the empty field that is refused above
        // passes here.
        QTest::newRow("gerente sem digitar") << "1" << "" << true << "" << int(CampoCaixa::Nenhum);
        // The quotes have to arrive as ordinary characters of a password, which makes this just
        // another wrong one.
        QTest::newRow("senha com aspas") << "1" << "x' or '1'='1" << false << "Senha incorreta!" << int(CampoCaixa::Senha);
    }
    void acesso()
    {
        QFETCH(QString, funcionario);
        QFETCH(QString, senha);
        QFETCH(bool, gerente);
        QFETCH(QString, mensagem);
        QFETCH(int, campo);
        // Both settings are written for each row before the rules are asked, so the manager flag
        // never carries over from the row before.
        m_f.setProp("PRS_GSGE", QStringLiteral("GERENTE1"));
        m_f.m_dm->pUsuariogerente = gerente;
        MessageRecorder rec;
        QCOMPARE(int(rules().ConfereAcesso(rules().Inicial(), funcionario, senha)), campo);
        QCOMPARE(rec.texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    // A closed till under PRS_VCAG asks the manager once more, unless a reference password was typed.
    void caixaAnteriorPedeGerente()
    {
        m_f.setProp("PRS_VCAG", QStringLiteral("S"));
        m_f.setProp("PRS_GSGE", QStringLiteral("GERENTE1"));
        CaixaEscolhido fechado;
        // The other fields keep their defaults, so the outcome rests on this state alone.
        fechado.mCaixaAberto = 3;
        MessageRecorder rec;
        // Without the manager's consent the right employee password is not enough, and the user is
        // sent back to the date.
        QCOMPARE(int(rules().ConfereAcesso(fechado, QStringLiteral("1"), QStringLiteral("abc123"))), int(CampoCaixa::Data));
        m_f.m_servicos.senhaGerente = true;
        QCOMPARE(int(rules().ConfereAcesso(fechado, QStringLiteral("1"), QStringLiteral("abc123"))), int(CampoCaixa::Nenhum));
        // Two entries for two calls: the refused request is noted as well as the granted one.
        QCOMPARE(m_f.m_servicos.senhasPedidas,
                 (QStringList{QStringLiteral("Visualizar caixa anterior"), QStringLiteral("Visualizar caixa anterior")}));
        // Typing the manager's password answers the question in advance, so the number of requests
        // stays at two.
        QCOMPARE(int(rules().ConfereAcesso(fechado, QStringLiteral("1"), QStringLiteral("gerente1"))), int(CampoCaixa::Nenhum));
        QCOMPARE(m_f.m_servicos.senhasPedidas.size(), 2);
        QCOMPARE(rules().vendedor(QStringLiteral("1")), std::optional<QString>(QStringLiteral("CAIXA UM")));
        // An unknown employee gives no value at all, which is different from an employee with an
        // empty name.
        QCOMPARE(rules().vendedor(QStringLiteral("2")), std::optional<QString>());
    }

    // Kind 5 with every tender 0 and sales of another printer stay out of the list and the totals.
    void listagem()
    {
        movimento(1, QStringLiteral("100, 100, 0"));
        const int zerado = movimento(5, QStringLiteral("0, 0, 0"));
        const int comValor = movimento(5, QStringLiteral("10, 10, 0"));
        // The two sales differ in amount, so a total that let the wrong one in would show at once:
        // 100 or 70 in place of 30.
        const int outra = movimento(8, QStringLiteral("70, 70, 0"));
        const int desta = movimento(8, QStringLiteral("30, 30, 0"));
        int mov = 900;
        // Each sale movement gets its header, 901 and then 902. MOV_MCF ties it to the movement
        // and MOV_NFE says which printer made it.
        for (auto [cod, serie] : {std::pair{outra, QStringLiteral("OUTRAIMPRESSORA00001")}, std::pair{desta, CaixaFixture::serie()}})
            m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_DTF, MOV_PEF, "
                                    "MOV_MCF, MOV_FUN) values (?, 1, 'F', ?, ?, ?, 1, ?, 1)"),
                     {++mov, QDate::currentDate(), serie, QDate::currentDate(), cod});
        const QList<LinhaCaixa> linhas = rules().CarregaMovimentos(QDate::currentDate(), 1);
        QList<int> codigos;
        for (const LinhaCaixa &l : linhas)
            codigos << l.MCX_COD;
        QVERIFY(!codigos.contains(zerado));
        QVERIFY(!codigos.contains(outra));
        QVERIFY(codigos.contains(comValor) && codigos.contains(desta));
        const TotaisCaixa t = rules().Totais(linhas);
        QCOMPARE(t.vendas.at(0), Currency(30));
        QCOMPARE(t.vendas.at(14), Currency(30));
        // 100 from the opening, 10 from the receipt and 30 from this printer's sale make 140; the
        // other printer's 70 must not be in it.
        QCOMPARE(*t.saldo.at(0), Currency(140));
    }

    // Two stations ring into one register: a receipt or its reversal is listed by the station
    // whose sale it abates or whose printer printed it; one of neither by every station.
    void recebimentosDaEstacao_data()
    {
        // A receipt can belong to a station in two ways, through the sale it abates or through the
        // printed receipt. No row combines both, so each way is tested alone.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("vendaDe"); // printer of the sale it abates, empty: none
        QTest::addColumn<QString>("reciboDe"); // printer of its non-fiscal receipt, empty: none
        QTest::addColumn<bool>("listado");
        const QString esta = CaixaFixture::serie();
        const QString outra = QStringLiteral("OUTRAIMPRESSORA00001");
        QTest::newRow("abatimento de venda desta") << 6 << esta << "" << true;
        QTest::newRow("abatimento de venda da outra") << 6 << outra << "" << false;
        QTest::newRow("recebimento impresso nesta") << 6 << "" << esta << true;
        QTest::newRow("recebimento impresso na outra") << 6 << "" << outra << false;
        QTest::newRow("recebimento sem documento") << 6 << ""
                                                   << "" << true;
        // The reversal, kind 7, follows the sale it points at in the same way as the receipt of
        // kind 6.
        QTest::newRow("estorno de venda da outra") << 7 << outra << "" << false;
        QTest::newRow("estorno de venda desta") << 7 << esta << "" << true;
    }
    void recebimentosDaEstacao()
    {
        QFETCH(int, tipo);
        QFETCH(QString, vendaDe);
        QFETCH(QString, reciboDe);
        QFETCH(bool, listado);
        movimento(1, QStringLiteral("100, 100, 0"));
        // 0 stands for no sale, and the link below is then left out.
        int venda = 0;
        if (!vendaDe.isEmpty()) {
            venda = movimento(8, QStringLiteral("70, 70, 0"));
            m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_DTF, "
                                    "MOV_PEF, MOV_MCF, MOV_FUN) values (901, 1, 'F', ?, ?, ?, 1, ?, 1)"),
                     {QDate::currentDate(), vendaDe, QDate::currentDate(), venda});
        }
        // Posted after the sale, whose code it needs for the link in MCX_MCX.
        const int recebimento = movimento(tipo, QStringLiteral("25, 25, 0"));
        if (venda)
            m_f.exec(QStringLiteral("update MOVIMENTOCAIXA set MCX_MCX = ? where MCX_COD = ?"), {venda, recebimento});
        // The printed receipt points back at the movement by date, period and code, and R06_NFE
        // names the printer. COO 77 is an arbitrary number here.
        if (!reciboDe.isEmpty())
            m_f.exec(QStringLiteral("insert into RELATORIOR06 (R06_NFE, R06_COO, R06_DEN, R06_MCD, R06_MCP, R06_MCC) "
                                    "values (?, 77, 'CN', ?, 1, ?)"),
                     {reciboDe, QDate::currentDate(), recebimento});
        QList<int> codigos;
        for (const LinhaCaixa &l : rules().CarregaMovimentos(QDate::currentDate(), 1))
            codigos << l.MCX_COD;
        // Compares presence with the expectation, so the rows that must be hidden are checked as
        // strictly as the listed ones.
        QCOMPARE(codigos.contains(recebimento), listado);
    }

    // The opening's store credit under PRS_RTCR 'S': out of its value, shown as 0, and "A receber" in
    // the till's balance.
    void aberturaComCrediarioARecuperar()
    {
        // Has to be set before the movements are loaded, since the loaded line itself is already
        // changed by it.
        m_f.setProp("PRS_RTCR", QStringLiteral("S"));
        // A receivable part of 50 (MCX_RCB, computed by the database).
        movimento(1, QStringLiteral("150, 100, 50"));
        const QList<LinhaCaixa> linhas = rules().CarregaMovimentos(QDate::currentDate(), 1);
        QCOMPARE(linhas.size(), 1);
        // The line's value is 150 less the receivable 50, which leaves 100, and its credit column
        // is shown as 0.
        QCOMPARE(linhas.first().MCX_VLR, Currency(100));
        QCOMPARE(linhas.first().MCX_CRD, Currency());
        const TotaisCaixa t = rules().Totais(linhas);
        // Index 3 has no value at all, which is not the same as 0. The 50 moves to index 13, and
        // index 14 still adds up to 100 + 50 = 150.
        QVERIFY(!t.saldo.at(3).has_value());
        QCOMPARE(*t.saldo.at(13), Currency(50));
        QCOMPARE(*t.saldo.at(14), Currency(150));
    }

    // Refusals of F3 leave the printer and the database as they were.
    void cancelaRecusas()
    {
        const int abertura = movimento(1, QStringLiteral("100, 100, 0"));
        // Two receipts are needed: the first is manual but no longer the last, which is a refusal
        // of its own.
        const int primeiro = posta("RC", "10");
        // Carries a cheque of 5 so that the test can later mark it as paid out.
        const int segundo = posta("RC", "20", "5");
        QVERIFY(primeiro && segundo);
        // Boils an attempt down to one text. The trail is compared first, so a refusal that still
        // touched the printer or the database gives "mudou" and not its message.
        const auto tenta = [&](const LinhaCaixa &l, const QString &motivo, bool aceito = true) {
            MessageRecorder rec;
            rec.queueInput(motivo, aceito);
            const QString antes = m_f.rastro();
            const bool ok = rules().Cancela(l, 1);
            if (m_f.rastro() != antes)
                return QStringLiteral("mudou");
            return ok ? QStringLiteral("cancelou") : rec.texts().join(QLatin1Char('|'));
        };
        // The prompt for a reason is missing from this text and the next, so both refusals come
        // before the user is asked anything.
        QCOMPARE(tenta(linha(abertura), QStringLiteral("X")),
                 QStringLiteral("Permitido exclusão somente para lançamento manual!"));
        QCOMPARE(tenta(linha(primeiro), QStringLiteral("X")),
                 QStringLiteral("É Permitido cancelar apenas o último documento emitido!"));
        // Blanks alone count as no reason. The prompt is recorded too, hence the two texts joined
        // by a bar.
        QCOMPARE(tenta(linha(segundo), QStringLiteral("   ")),
                 QStringLiteral("Informe o motivo:|Obrigatório informar o motivo do cancelamento!"));
        // A cheque of the receipt paid out of the till.
        m_f.exec(QStringLiteral("update CHEQUE set CHQ_STS = 2, CHQ_BDT = CHQ_DTA, CHQ_BPE = 1, CHQ_BMC = 999"));
        QCOMPARE(tenta(linha(segundo), QStringLiteral("X")),
                 QStringLiteral("Lançamento com cheque já baixado, favor verificar!"));
        // Puts the cheque back as it was; otherwise the attempts below would stop at the cheque
        // and never reach the printer.
        m_f.exec(QStringLiteral("update CHEQUE set CHQ_STS = 1, CHQ_BDT = null, CHQ_BPE = null, CHQ_BMC = null"));
        // The printer refuses the cancel: nothing of the reversal stays.
        m_f.m_ecf->failCommand(QStringLiteral("CancelaNaoFiscal"), QStringLiteral("IMPRESSORA OCUPADA"));
        // This attempt gets past the reason and fails at the printer. Getting the message instead
        // of "mudou" proves that the database writes were undone.
        QCOMPARE(tenta(linha(segundo), QStringLiteral("X")),
                 QStringLiteral("Informe o motivo:|Ocorreu um erro ao cancelar o lançamento.\rIMPRESSORA OCUPADA"));
        // With the printer willing it goes through once, and never again.
        QCOMPARE(tenta(linha(segundo), QStringLiteral("X")), QStringLiteral("mudou"));
        // The repeated attempt is stopped before the prompt, by the link to the reversal that the
        // first one left.
        QCOMPARE(tenta(linha(segundo), QStringLiteral("X")), QStringLiteral("Lançamento já excluído, favor verificar!"));
    }

    // Receipt 7 of 50.00 cash and 30.00 cheque cancelled with a reason typed loosely.
    void cancelaRecebimento()
    {
        // The next movement then gets code 7 and its reversal code 8, which the texts below spell
        // out.
        m_f.exec(QStringLiteral("set generator GEN_MCX_COD to 6"));
        QCOMPARE(posta("RC", "50", "30"), 7);
        // Counted after posting, because the receipt may already have written tender rows of its
        // own.
        const int antesR07 = m_f.conta("RELATORIOR07");
        MessageRecorder rec;
        rec.queueInput(QStringLiteral("  troco errado "));
        QVERIFY(rules().Cancela(linha(7), 1));
        // The reversal repeats the tenders with the sign turned: -50 cash and -30 cheque make -80.
        // The code is padded to three digits, and the reason is trimmed and put in capitals.
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_TIP, MCX_VLR, MCX_DIN, MCX_CHQ, MCX_HIS, MCX_FUN, MCX_PER from "
                                           "MOVIMENTOCAIXA where MCX_COD = 8")),
                 QStringList{QStringLiteral("28|-80|-50|-30|ESTORNO REC Nº 007 (TROCO ERRADO)|1|1")});
        // The cancelled receipt points at its reversal. That link goes with the brown line, while
        // the reversal keeps the default colour.
        QCOMPARE(m_f.valor(QStringLiteral("select MCX_MCX from MOVIMENTOCAIXA where MCX_COD = 7")).toInt(), 8);
        QCOMPARE(int(rules().Cor(linha(7))), int(CorLinhaCaixa::Marrom));
        QCOMPARE(int(rules().Cor(linha(8))), int(CorLinhaCaixa::Padrao));
        // A cheque that came in with the receipt is removed, not merely marked.
        QCOMPARE(m_f.conta("CHEQUE"), 0);
        // Read right after the cancellation, so it is the number of the cancelling document and
        // not of the receipt.
        const int coo = m_f.m_ecf->NumCupom().toInt();
        QCOMPARE(m_f.linhas(QStringLiteral("select R06_DEN, R06_MCC from RELATORIOR06 where R06_COO = %1").arg(coo)),
                 QStringList{QStringLiteral("NC|0")});
        // One row per tender, with positive amounts, although the till movement holds them as
        // negative.
        QCOMPARE(m_f.linhas(QStringLiteral("select R07_FPA, R07_VLR from RELATORIOR07 where R07_COO = %1 order by R07_FPA")
                                .arg(coo)),
                 (QStringList{QStringLiteral("1|50"), QStringLiteral("2|30")}));
        QCOMPARE(m_f.conta("RELATORIOR07"), antesR07 + 2);
    }

    // A payment with portfolio cheques gives them back; code 12345 in full, a long history cut.
    void cancelaPagamentoComCheques()
    {
        // Cash 0 and a cheque of 40 give the portfolio a single cheque, so the queries on CHEQUE
        // below need no filter.
        QVERIFY(posta("RC", "0", "40"));
        const QVariantList chave{m_f.valor(QStringLiteral("select CHQ_MCX from CHEQUE"))};
        // The payment gets 12345, a code longer than the three digits that 7 was padded to.
        m_f.exec(QStringLiteral("set generator GEN_MCX_COD to 12344"));
        const int pg = posta("PG", "10", nullptr,
                             {ChequeMarcado{QDate::currentDate(), chave.at(0).toInt(), 1, 1, Currency(40)}});
        QCOMPARE(pg, 12345);
        // Confirms that the payment really took the cheque; without it the return to status 1
        // below would prove nothing.
        QCOMPARE(m_f.valor(QStringLiteral("select CHQ_STS from CHEQUE")).toInt(), 2);
        MessageRecorder rec;
        rec.queueInput(QStringLiteral("pagamento lançado em duplicidade pelo operador da tarde"));
        QVERIFY(rules().Cancela(linha(pg), 1));
        // The cheque is back in the portfolio, with none of the three columns that tied it to the
        // payment left filled.
        QCOMPARE(m_f.linhas(QStringLiteral("select CHQ_STS, CHQ_BDT, CHQ_BPE, CHQ_BMC from CHEQUE")),
                 QStringList{QStringLiteral("1|null|null|null")});
        const QString his = m_f.valor(QStringLiteral("select MCX_HIS from MOVIMENTOCAIXA where MCX_TIP = 28")).toString();
        // The history stops at 50 characters. "ESTORNO PAG Nº 12345 (" takes 22 of them, so 28
        // remain for the reason, which breaks off at "DUPLICI" without a closing bracket.
        QCOMPARE(his, QStringLiteral("ESTORNO PAG Nº 12345 (PAGAMENTO LANÇADO EM DUPLICIDADE PELO OPERADOR DA TARDE)").left(50));
        // Money comes back to the till, so the amounts are positive, the reverse of a cancelled
        // receipt: 10 cash and 40 in cheques make 50.
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_VLR, MCX_DIN, MCX_CHQ from MOVIMENTOCAIXA where MCX_TIP = 28")),
                 QStringList{QStringLiteral("50|10|40")});
    }
};

PDV_TEST_MAIN(TstMovCaixaRules)
#include "tst_movcaixa_rules.moc"
