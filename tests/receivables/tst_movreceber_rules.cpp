// The receivables screen's rules: the default charges of an overdue title, the query of a
// debtor's titles, the recompute and the selection of titles, the button states and the document
// behind a title.
#include <receivables/movreceber_rules.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <tests/receivables/receberfixture.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

#include <algorithm>

namespace {

// The customer documents that `init` registers before each run. `kClienteB` exists so that a query
// missing its debtor condition shows up as an extra title in the list.
const QString kClienteA = QStringLiteral("11111111111");
const QString kClienteB = QStringLiteral("22222222222");

// Rounds to two places as `Currency` before going through double, so the formatting only prints.
// An amount of 0.6 becomes "0.60", which lets expected values be written as plain text.
QString centavos(Currency c)
{
    return QString::number(c.roundTo(2).toDouble(), 'f', 2);
}
QString dinheiroTeste(const TField *f)
{
    return centavos(f->AsCurrency());
}

} // namespace

// Qt Test calls `init` and `cleanup` around each data row, so every row works on a fixture of its
// own. The usual path is titles inserted through `m_f`, a filter turned into a query by
// `Consulta`, the query opened by `abre`, and the rules applied to the dataset's current row or to
// the whole of it.
class TstMovReceberRules : public QObject {
    Q_OBJECT
    ReceberFixture m_f;
    // Owned here because the dataset is handed just a raw pointer to it. Declared after `m_f`, so
    // it is also destroyed before the fixture whose connection it was built on.
    std::unique_ptr<TDataSetProvider> m_dsp;

    // Builds a new rules object on each call. The date comes from the fixture through the lambda,
    // so overdue days and "paid today" don't depend on the day the tests run. Tests that change a
    // PRS_ setting do so before calling this.
    MovReceberRules regras() const
    {
        return MovReceberRules(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), [] { return ReceberFixture::hoje(); });
    }
    // The grid's dataset as the screen opens it.
    void abre(TClientDataSet &ds, const ConsultaReceber &q)
    {
        // Replaces the provider of any earlier call, so a dataset opened before must no longer be
        // used once this runs again. Each test calls `abre` once.
        m_dsp = std::make_unique<TDataSetProvider>(m_f.dm->Conexao());
        // Nothing is put between the base SQL and `q.where`, so one of them has to bring its own
        // separator; the space before the ordering is added here.
        m_dsp->SetSQL(MovReceberRules::SQLBase() + q.where + QStringLiteral(" ") + q.ordem);
        ds.SetProvider(m_dsp.get());
        // The filter's values reach the query as named parameters and have to be set before `Open`
        // runs it.
        for (auto it = q.parametros.cbegin(); it != q.parametros.cend(); ++it)
            ds.SetParam(it.key(), it.value());
        ds.Open();
    }
    // Names of the listed titles, or with `filtro` of the rows whose column of that name holds
    // "X". A title listed twice stays twice, so a join that duplicates rows fails the comparison.
    // The cursor ends past the last row; callers that need a row must use `localiza` again.
    static QStringList nomes(TClientDataSet &ds, const char *filtro = nullptr)
    {
        QStringList l;
        for (ds.First(); !ds.Eof(); ds.Next())
            if (!filtro || ds.FieldByName(QLatin1String(filtro))->AsString() == QLatin1String("X"))
                l << ds.FieldByName(QStringLiteral("REC_OB1"))->AsString().trimmed();
        // Sorted so that the tests compare which titles came, whatever order the query gave them.
        std::sort(l.begin(), l.end());
        return l;
    }
    // Leaves the cursor on the first row with that name, which is what `encargosDe`,
    // `AlternaSelecao`, `ZeraLinha` and `Origem` then work on. When it returns false the cursor is
    // at the end of the dataset.
    static bool localiza(TClientDataSet &ds, const QString &nome)
    {
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName(QStringLiteral("REC_OB1"))->AsString().trimmed() == nome)
                return true;
        return false;
    }
    // The current row as fine|interest|total to receive|mark. A selected title of 100.00 with a
    // fine of 2.00 and interest of 3.00 reads "2.00|3.00|105.00|X"; an unselected one ends in
    // "0.00|" with nothing after the bar.
    static QString encargosDe(TClientDataSet &ds)
    {
        return dinheiroTeste(ds.FieldByName(QStringLiteral("MULTA"))) + QLatin1Char('|')
               + dinheiroTeste(ds.FieldByName(QStringLiteral("JURO"))) + QLatin1Char('|')
               + dinheiroTeste(ds.FieldByName(QStringLiteral("TOTALRECEBER"))) + QLatin1Char('|')
               + ds.FieldByName(QStringLiteral("SELECAO"))->AsString().trimmed();
    }

private slots:
    void init()
    {
        QString erro;
        // A failed check here makes Qt Test skip the test function, so no test runs on a
        // half-built fixture.
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.cliente(kClienteA, QStringLiteral("CLIENTE A"));
        m_f.cliente(kClienteB, QStringLiteral("CLIENTE B"));
    }
    void cleanup()
    {
        // The provider goes before the fixture is torn down because it was built on the fixture's
        // connection. The tests' datasets are locals and are already gone by now.
        m_dsp.reset();
        m_f.desmonta();
    }

    // Today is 17/03/2024; PRS_TOL 5, PRS_MUL 2, PRS_JUR 2 unless the row says otherwise.
    void encargosPadrao_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<int>("atraso");
        QTest::addColumn<int>("desdePagamento"); // -1: nothing paid
        QTest::addColumn<QString>("esperado"); // fine|interest, "-" for a fine not charged again
        // The fine is 2% of the balance, 2.00. The interest is 2% for 30 days, taken by the day:
        // 100 x 0.02 x 45 / 30 = 3.00.
        QTest::newRow("45 dias sem pagamento") << 1 << 100.0 << 45 << -1 << "2.00|3.00";
        // The tolerance includes its last day: 5 days late with a tolerance of 5 charges nothing.
        QTest::newRow("atraso igual à tolerância") << 1 << 100.0 << 5 << -1 << "0.00|0.00";
        // Past the tolerance, interest runs over all the days since the due date and not just the
        // excess: 100 x 0.02 x 6 / 30 = 0.40, where one day alone would give 0.07.
        QTest::newRow("um dia além da tolerância") << 1 << 100.0 << 6 << -1 << "2.00|0.40";
        // After a part payment the interest is taken on what is left and from the payment date, 60
        // x 0.02 x 15 / 30 = 0.60, and no new fine is set.
        QTest::newRow("pago em parte: juro desde o pagamento") << 1 << 60.0 << 45 << 15 << "-|0.60";
        QTest::newRow("a vencer") << 1 << 100.0 << -3 << -1 << "0.00|0.00";
        // Types 2, 3 and 4 get no default charges however late they are; type 1 is the one that
        // does.
        QTest::newRow("cred shop") << 2 << 100.0 << 45 << -1 << "0.00|0.00";
        QTest::newRow("débito em folha") << 3 << 100.0 << 45 << -1 << "0.00|0.00";
        QTest::newRow("cheque devolvido") << 4 << 100.0 << 45 << -1 << "0.00|0.00";
        // A negative balance is money owed to the customer, so being late adds nothing to it. The
        // next row does the same for a balance of zero.
        QTest::newRow("crédito do cliente") << 1 << -50.0 << 45 << -1 << "0.00|0.00";
        QTest::newRow("título quitado") << 1 << 0.0 << 45 << 10 << "0.00|0.00";
    }
    void encargosPadrao()
    {
        QFETCH(int, tipo);
        QFETCH(double, saldo);
        QFETCH(int, atraso);
        QFETCH(int, desdePagamento);
        QFETCH(QString, esperado);
        const QDate hoje = ReceberFixture::hoje();
        // A negative `atraso` gives a due date still to come, and -1 in `desdePagamento` becomes a
        // null date, meaning that nothing was paid.
        TituloEncargos t{tipo, Currency::fromDouble(saldo), hoje.addDays(-atraso),
                         desdePagamento < 0 ? QDate() : hoje.addDays(-desdePagamento)};
        const Encargos e = MovReceberRules::EncargosPadrao(t, regras().Regra(), hoje);
        // Tells "charges apply but the fine is left alone" ("-") from "no charges" ("0.00"). An
        // empty `multa` counts as zero when `aplica` is false.
        const QString multa = e.aplica && !e.multa ? QStringLiteral("-") : centavos(e.multa.value_or(Currency()));
        QCOMPARE(multa + QLatin1Char('|') + centavos(e.juro), esperado);
    }

    void consulta_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<bool>("pagosHoje");
        QTest::addColumn<QString>("fcc");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QStringList>("titulos");
        // An invalid date leaves that end of the due date period open.
        const QDate sem;
        // Status 0 lists open titles. A2 is settled, but it was paid today and comes along when
        // `pagosHoje` is set; A3, paid on an earlier day, stays out. The next row drops A2 by
        // clearing the flag.
        QTest::newRow("em aberto com os pagamentos do dia")
            << 0 << kClienteA << 0 << true << "2" << sem << sem << QStringList{"A1", "A2"};
        QTest::newRow("em aberto sem os pagamentos do dia")
            << 0 << kClienteA << 0 << false << "2" << sem << sem << QStringList{"A1"};
        QTest::newRow("cred próprio sem documento: todos os clientes")
            << 0 << QString() << 0 << false << "2" << sem << sem << QStringList{"A1", "B1"};
        QTest::newRow("pagos") << 0 << kClienteA << 2 << true << "2" << sem << sem << QStringList{"A2", "A3"};
        QTest::newRow("todos") << 0 << kClienteA << 3 << true << "2" << sem << sem << QStringList{"A1", "A2", "A3"};
        // Only B1 falls due in March, on the 10th. The other titles of this type keep the
        // fixture's due date, 45 days before the fixture's today, which is 01/02/2024.
        QTest::newRow("vencimento no período")
            << 0 << QString() << 3 << true << "2" << QDate(2024, 3, 1) << QDate(2024, 3, 31) << QStringList{"B1"};
        // S2 is left out because its REC_STD is "2", already divided, and S3 because its control
        // is 1 while PRS_FCC is "2". With PRS_FCC "1" the next row gets S3 alone.
        QTest::newRow("cred shop da filial, sem os divididos")
            << 1 << QString() << 3 << true << "2" << sem << sem << QStringList{"S1", "S4"};
        QTest::newRow("cred shop da matriz") << 1 << QString() << 3 << true << "1" << sem << sem << QStringList{"S3"};
        // Status 1 picks the titles still to be divided, REC_STD "1". Status 0 leaves those out,
        // as the row after this one checks, so S4 is never offered as an ordinary open title.
        QTest::newRow("cred shop a dividir") << 1 << QString() << 1 << true << "2" << sem << sem << QStringList{"S4"};
        QTest::newRow("cred shop em aberto não lista o a dividir")
            << 1 << QString() << 0 << true << "2" << sem << sem << QStringList{"S1"};
        QTest::newRow("débito em folha") << 2 << kClienteA << 3 << true << "2" << sem << sem << QStringList{"F1"};
        QTest::newRow("cheque devolvido") << 3 << kClienteA << 3 << true << "2" << sem << sem << QStringList{"C1"};
    }
    void consulta()
    {
        QFETCH(int, tipo);
        QFETCH(QString, documento);
        QFETCH(int, situacao);
        QFETCH(bool, pagosHoje);
        QFETCH(QString, fcc);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QStringList, titulos);
        // Set before `regras()` is called below, since the cred shop query depends on PRS_FCC.
        m_f.propriedades({{QStringLiteral("PRS_FCC"), fcc}});
        const QDate hoje = ReceberFixture::hoje();
        int mcx = 10;
        // Gives each title a cash entry number of its own, so that none of them counts as an
        // instalment of another. The title type is one above the filter type: filter 0 lists type
        // 1, filter 3 lists type 4.
        const auto t = [&](const QString &nome, int tip, const QString &inf) {
            TituloTeste x;
            x.nome = nome;
            x.tipo = tip;
            x.inf = inf;
            x.mcx = mcx++;
            return x;
        };
        m_f.titulo(t(QStringLiteral("A1"), 1, kClienteA));
        TituloTeste a2 = t(QStringLiteral("A2"), 1, kClienteA);
        a2.pago = 100;
        a2.pagamento = hoje;
        m_f.titulo(a2);
        TituloTeste a3 = t(QStringLiteral("A3"), 1, kClienteA);
        a3.pago = 100;
        a3.pagamento = QDate(2024, 3, 1);
        m_f.titulo(a3);
        TituloTeste b1 = t(QStringLiteral("B1"), 1, kClienteB);
        b1.vencimento = QDate(2024, 3, 10);
        m_f.titulo(b1);
        m_f.titulo(t(QStringLiteral("S1"), 2, kClienteB));
        TituloTeste s2 = t(QStringLiteral("S2"), 2, kClienteB);
        s2.std = QStringLiteral("2");
        m_f.titulo(s2);
        TituloTeste s3 = t(QStringLiteral("S3"), 2, kClienteB);
        s3.ctl = 1;
        m_f.titulo(s3);
        TituloTeste s4 = t(QStringLiteral("S4"), 2, kClienteB);
        s4.std = QStringLiteral("1");
        m_f.titulo(s4);
        m_f.titulo(t(QStringLiteral("F1"), 3, kClienteA));
        m_f.titulo(t(QStringLiteral("C1"), 4, kClienteA));

        // All titles are inserted for every row, so each expected list also checks that the other
        // types, customers and statuses are kept out.
        FiltroReceber f;
        f.tipo = tipo;
        f.documentoTipo = QStringLiteral("CPF");
        f.documento = documento;
        f.situacao = situacao;
        f.pagamentosDoDia = pagosHoje;
        f.inicio = inicio;
        f.fim = fim;
        const Result<ConsultaReceber> q = regras().Consulta(f);
        // Has to come before `value()`, so that a refused filter is reported with its message.
        QVERIFY2(q.ok(), qPrintable(q.message()));
        TClientDataSet ds;
        abre(ds, q.value());
        QCOMPARE(nomes(ds), titulos);
    }

    // These two types refuse to query without a debtor. Types 0 and 1 accept an empty document and
    // list every customer, as the rows of `consulta` show.
    void consultaSemDevedor_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::newRow("débito em folha") << 2;
        QTest::newRow("cheque devolvido") << 3;
    }
    void consultaSemDevedor()
    {
        QFETCH(int, tipo);
        FiltroReceber f;
        f.tipo = tipo;
        QCOMPARE(regras().Consulta(f).message(), QStringLiteral("Informe o cliente!"));
    }

    // Without REC_NTP an instalment counts against the highest of its cash entry.
    void rotuloDaParcela()
    {
        // Three instalments on cash entry 20 with a null REC_NTP, so the total has to come from
        // the highest REC_COD, 3, and P2 reads "2/3".
        for (int cod = 1; cod <= 3; ++cod) {
            TituloTeste t;
            t.nome = QStringLiteral("P%1").arg(cod);
            t.mcx = 20;
            t.cod = cod;
            t.ntp = QVariant();
            m_f.titulo(t);
        }
        // Alone on entry 21 with number 2 and a stored total of 5. The stored total wins over the
        // highest number found, which would have given "2/2".
        TituloTeste comTotal;
        comTotal.nome = QStringLiteral("Q2");
        comTotal.mcx = 21;
        comTotal.cod = 2;
        comTotal.ntp = 5;
        m_f.titulo(comTotal);
        FiltroReceber f;
        f.situacao = 3;
        TClientDataSet ds;
        abre(ds, regras().Consulta(f).value());
        QVERIFY(localiza(ds, QStringLiteral("P2")));
        QCOMPARE(ds.FieldByName(QStringLiteral("REC_PAR"))->AsString(), QStringLiteral("2/3"));
        QVERIFY(localiza(ds, QStringLiteral("Q2")));
        QCOMPARE(ds.FieldByName(QStringLiteral("REC_PAR"))->AsString(), QStringLiteral("2/5"));
    }

    // Charges of unselected rows follow the defaults, a selected row keeps its own, and the grid's
    // working columns never become changes for the table.
    void recalculaESelecao()
    {
        TituloTeste a1;
        a1.nome = QStringLiteral("A1");
        m_f.titulo(a1);
        // 40.00 of the 100.00 was paid on 02/03, 15 days before the fixture's today: the balance
        // is 60.00 and the interest 60 x 0.02 x 15 / 30 = 0.60.
        TituloTeste a4;
        a4.nome = QStringLiteral("A4");
        a4.mcx = 11;
        a4.pago = 40;
        a4.pagamento = QDate(2024, 3, 2);
        m_f.titulo(a4);
        FiltroReceber f;
        f.documentoTipo = QStringLiteral("CPF");
        f.documento = kClienteA;
        TClientDataSet ds;
        abre(ds, regras().Consulta(f).value());
        // Sorted by the due date both share, as the screen sorts it.
        ds.SetIndexFieldNames(QStringLiteral("REC_DTV"));
        const MovReceberRules r = regras();
        // Fills the charges but selects nothing, so both rows keep a total to receive of 0.00 and
        // no mark.
        r.Recalcula(ds);
        QVERIFY(localiza(ds, QStringLiteral("A1")));
        QCOMPARE(encargosDe(ds), QStringLiteral("2.00|3.00|0.00|"));
        QVERIFY(localiza(ds, QStringLiteral("A4")));
        QCOMPARE(encargosDe(ds), QStringLiteral("0.00|0.60|0.00|"));

        QVERIFY(localiza(ds, QStringLiteral("A1")));
        // Works on the current row, which is why A1 is located first. Selecting sets the total to
        // balance plus charges, 100.00 + 2.00 + 3.00 = 105.00; the second call further down clears
        // the total and the mark but leaves the charges.
        r.AlternaSelecao(ds);
        QCOMPARE(encargosDe(ds), QStringLiteral("2.00|3.00|105.00|X"));
        // Recomputing must not wipe the row the user has chosen. The title is located again
        // because the cursor's place after `Recalcula` is not relied on.
        r.Recalcula(ds);
        QVERIFY(localiza(ds, QStringLiteral("A1")));
        QCOMPARE(encargosDe(ds), QStringLiteral("2.00|3.00|105.00|X"));
        // `baixa` adds up just the selected rows, here A1's 105.00. The rest covers the whole
        // list: balance 100.00 + 60.00 = 160.00, and total to receive 160.00 + 2.00 fine + 3.60
        // interest = 165.60.
        const TotaisReceber t = MovReceberRules::Totais(ds);
        QCOMPARE(centavos(t.baixa), QStringLiteral("105.00"));
        QCOMPARE(centavos(t.totalReceber), QStringLiteral("165.60"));
        QCOMPARE(centavos(t.saldo), QStringLiteral("160.00"));
        QCOMPARE(centavos(t.pago), QStringLiteral("40.00"));
        QCOMPARE(t.selecionados, 1);
        r.AlternaSelecao(ds);
        QCOMPARE(encargosDe(ds), QStringLiteral("2.00|3.00|0.00|"));

        // A title paid in part keeps the fine typed for it when its selection is undone.
        QVERIFY(localiza(ds, QStringLiteral("A4")));
        // Stands for the user typing a fine of 1.50 on A4: 60.00 + 1.50 + 0.60 = 62.10.
        // `ZeraLinha` then clears the total and has to keep the 1.50, since the defaults set no
        // fine for a title paid in part.
        ds.Edit();
        ds.FieldByName(QStringLiteral("MULTA"))->SetAsCurrency(Currency::fromDouble(1.5));
        ds.FieldByName(QStringLiteral("TOTALRECEBER"))->SetAsCurrency(Currency::fromDouble(62.1));
        ds.Post();
        r.ZeraLinha(ds);
        QCOMPARE(encargosDe(ds), QStringLiteral("1.50|0.60|0.00|"));
        // Still zero after the selections and the explicit `Edit` and `Post` above; a logged
        // change would be sent to the table when the dataset's updates are applied.
        QCOMPARE(ds.ChangeCount(), 0);
    }

    // A customer's day: three instalments of 89,80 in all, the first settled, and the credit of an
    // exchange. The panel's instalment totals keep the credit out, whether it was used up today
    // (listed by "Pagamentos do dia") or is still open, and always show the balance as the
    // instalments less what was paid; a credit chosen for the settlement still lowers its total.
    void totaisComCredito_data()
    {
        QTest::addColumn<double>("credito"); // REC_VLR of the credit, 0: none
        QTest::addColumn<double>("usado"); // what a later sale used of it
        QTest::addColumn<double>("primeiraPaga"); // what was paid of the first instalment
        QTest::addColumn<bool>("escolheCredito"); // the open credit selected with the second one
        QTest::addColumn<QString>("esperado"); // parcelas|pago|saldo|total a receber|baixa
        // 29.93 + 29.93 + 29.94 = 89.80, less the 29.93 paid leaves 59.87. Nothing is overdue, so
        // the total to receive equals the balance.
        QTest::newRow("sem crédito") << 0.0 << 0.0 << 29.93 << false << "89.80|29.93|59.87|59.87|0.00";
        // Counting the used credit would turn the instalments into 79.80 and the amount paid into
        // -10.00.
        QTest::newRow("crédito da troca usado no dia fica fora das parcelas")
            << -10.0 << -10.0 << 0.0 << false << "89.80|0.00|89.80|89.80|0.00";
        QTest::newRow("crédito usado e parcela baixada: total pago só da parcela")
            << -10.0 << -10.0 << 29.93 << false << "89.80|29.93|59.87|59.87|0.00";
        QTest::newRow("crédito em aberto não abate o saldo devedor")
            << -10.0 << 0.0 << 29.93 << false << "89.80|29.93|59.87|59.87|0.00";
        // The selection holds the credit and the second instalment, -10.00 + 29.93 = 19.93. The
        // balance shown stays at 59.87, because the credit lowers the settlement and not the debt.
        QTest::newRow("crédito em aberto escolhido abate a baixa")
            << -10.0 << 0.0 << 29.93 << true << "89.80|29.93|59.87|59.87|19.93";
    }
    void totaisComCredito()
    {
        QFETCH(double, credito);
        QFETCH(double, usado);
        QFETCH(double, primeiraPaga);
        QFETCH(bool, escolheCredito);
        QFETCH(QString, esperado);
        // The cent left over by the division sits on the last instalment, so a rounding slip in
        // the sums would show.
        const double parcelas[] = {29.93, 29.93, 29.94};
        for (int i = 0; i < 3; ++i) {
            TituloTeste p;
            p.nome = QStringLiteral("P%1").arg(i + 1);
            p.mcx = 30;
            p.cod = i + 1;
            p.ntp = 3;
            p.valor = parcelas[i];
            // Due one, two and three months ahead, so no fine or interest gets into the totals.
            p.vencimento = ReceberFixture::hoje().addMonths(i + 1);
            if (i == 0 && primeiraPaga != 0) {
                p.pago = primeiraPaga;
                p.pagamento = ReceberFixture::hoje();
            }
            m_f.titulo(p);
        }
        if (credito != 0) {
            TituloTeste c;
            c.nome = QStringLiteral("CR");
            c.mcx = 31;
            c.valor = credito;
            c.vencimento = ReceberFixture::hoje();
            // Value and used amount are both negative: -10.00 less -10.00 leaves a balance of
            // zero, which makes the credit settled. Being paid today is what keeps it in the list.
            if (usado != 0) {
                c.pago = usado;
                c.pagamento = ReceberFixture::hoje();
            }
            m_f.titulo(c);
        }
        FiltroReceber f;
        f.documentoTipo = QStringLiteral("CPF");
        f.documento = kClienteA;
        TClientDataSet ds;
        abre(ds, regras().Consulta(f).value());
        const MovReceberRules r = regras();
        r.Recalcula(ds);
        // Done after `Recalcula`, so that each selected row takes its total from charges already
        // worked out.
        if (escolheCredito)
            for (const char *nome : {"CR", "P2"}) {
                QVERIFY(localiza(ds, QLatin1String(nome)));
                r.AlternaSelecao(ds);
            }
        const TotaisReceber t = MovReceberRules::Totais(ds);
        QCOMPARE(QStringList({centavos(t.parcelas), centavos(t.pago), centavos(t.saldo), centavos(t.totalReceber),
                              centavos(t.baixa)})
                     .join(QLatin1Char('|')),
                 esperado);
        // What the panel says is owed is what its instalments less their payments say.
        QCOMPARE(t.saldo, t.parcelas - t.pago);
        // Holds for every data row, with or without a credit; a credit counted in one total and
        // not in the other would break it.
        QCOMPARE(t.totalReceber, t.saldo + t.multa + t.juro - t.desconto);
    }

    void selecionaTodos_data()
    {
        QTest::addColumn<QString>("off");
        QTest::addColumn<QStringList>("marcados");
        // PRS_OFF decides whose titles "select all" may take: "S" takes those of any control, "N"
        // leaves out control 1, and another value takes none.
        QTest::newRow("loja sem matriz toma todos os controles") << "S" << QStringList{"A1", "M1"};
        QTest::newRow("loja ligada à matriz só os da filial") << "N" << QStringList{"A1"};
        QTest::newRow("outro valor não toma nenhum") << "X" << QStringList{};
    }
    void selecionaTodos()
    {
        QFETCH(QString, off);
        QFETCH(QStringList, marcados);
        m_f.propriedades({{QStringLiteral("PRS_OFF"), off}});
        int mcx = 10;
        const auto t = [&](const QString &nome) {
            TituloTeste x;
            x.nome = nome;
            x.mcx = mcx++;
            return x;
        };
        m_f.titulo(t(QStringLiteral("A1")));
        TituloTeste m1 = t(QStringLiteral("M1"));
        m1.ctl = 1;
        m_f.titulo(m1);
        // PG has no balance left and DV, below, is still to be divided. Neither is in any expected
        // list, so "select all" has to pass over both, even though status 3 lists them.
        TituloTeste pago = t(QStringLiteral("PG"));
        pago.pago = 100;
        pago.pagamento = QDate(2024, 3, 17);
        m_f.titulo(pago);
        TituloTeste dividir = t(QStringLiteral("DV"));
        dividir.std = QStringLiteral("1");
        m_f.titulo(dividir);
        FiltroReceber f;
        f.situacao = 3;
        TClientDataSet ds;
        abre(ds, regras().Consulta(f).value());
        const MovReceberRules r = regras();
        r.Recalcula(ds);
        r.SelecionaTodos(ds, true);
        QCOMPARE(nomes(ds, "SELECAO"), marcados);
        // Skipped for the setting that selects nothing. Otherwise a title taken by "select all"
        // must end up as one chosen by hand does: 100.00 + 2.00 + 3.00 = 105.00.
        if (localiza(ds, QStringLiteral("A1")) && !marcados.isEmpty())
            QCOMPARE(encargosDe(ds), QStringLiteral("2.00|3.00|105.00|X"));
        r.SelecionaTodos(ds, false);
        QCOMPARE(nomes(ds, "SELECAO"), QStringList{});
        QCOMPARE(MovReceberRules::Totais(ds).baixa, Currency());
    }

    void botoes_data()
    {
        QTest::addColumn<int>("controle");
        QTest::addColumn<QString>("divisao");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("foco");
        QTest::addColumn<int>("origem");
        QTest::addColumn<bool>("selecao");
        QTest::addColumn<bool>("link");
        // The base case, with selection allowed. The rows that block selection differ from it in
        // one value each: control 1, division "2", a balance of zero, or the focus in the
        // selection area.
        QTest::newRow("parcela de venda da filial") << 2 << "0" << 100.0 << false << 2 << true << true;
        QTest::newRow("parcela de divisão") << 2 << "3" << 100.0 << false << 8 << true << true;
        QTest::newRow("título da matriz") << 1 << "0" << 100.0 << false << 2 << false << true;
        QTest::newRow("título dividido") << 2 << "2" << 100.0 << false << 2 << false << true;
        QTest::newRow("título quitado") << 2 << "0" << 0.0 << false << 2 << false << true;
        QTest::newRow("foco na área de seleção") << 2 << "0" << 100.0 << true << 2 << false << true;
        // Origin 1 is a title entered by hand. It can be selected, but there is no document for
        // the link to open.
        QTest::newRow("lançamento manual") << 2 << "0" << 100.0 << false << 1 << true << false;
        QTest::newRow("cheque devolvido") << 2 << "0" << 100.0 << false << 7 << true << true;
    }
    void botoes()
    {
        QFETCH(int, controle);
        QFETCH(QString, divisao);
        QFETCH(double, saldo);
        QFETCH(bool, foco);
        QFETCH(int, origem);
        QFETCH(bool, selecao);
        QFETCH(bool, link);
        EstadoTelaReceber e;
        e.temRegistros = true;
        e.controle = controle;
        e.divisao = divisao;
        e.saldo = Currency::fromDouble(saldo);
        e.focoNaSelecao = foco;
        e.origem = origem;
        const BotoesReceber b = MovReceberRules::Botoes(e);
        QCOMPARE(b.selecao, selecao);
        QCOMPARE(b.origemLink, link);
        QCOMPARE(b.painelVenda, origem == 2 || origem == 8);
        // The settlement button depends on titles being selected and not on the current row. With
        // one selected it is enabled even in the rows where `selecao` is false, such as a settled
        // title under the cursor.
        QVERIFY(!b.baixa);
        e.selecionados = 1;
        QVERIFY(MovReceberRules::Botoes(e).baixa);
    }

    void origem_data()
    {
        QTest::addColumn<int>("ori");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("mcx");
        QTest::addColumn<QVariant>("omc");
        QTest::addColumn<int>("tela");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("aviso");
        const int venda = int(OrigemTitulo::Tela::Venda);
        QTest::newRow("parcela da venda") << 2 << 1 << 30 << QVariant() << venda << " where MOV_COD = 77" << QString();
        // No movement has cash entry 31, so the sale is not found: no screen to open, and a
        // warning for the user.
        QTest::newRow("venda que não existe mais") << 2 << 1 << 31 << QVariant() << int(OrigemTitulo::Tela::Nenhuma)
                                                   << QString() << QStringLiteral("Sem dados para exibir!");
        // The title's own entry, 31, leads nowhere. REC_OMC points to entry 30, which belongs to
        // sale 77, so the instalment opens the sale it came from.
        QTest::newRow("parcela de divisão do cred shop pela venda de origem")
            << 1 << 2 << 31 << QVariant(30) << venda << " where MOV_COD = 77" << QString();
        QTest::newRow("devolução") << 3 << 1 << 32 << QVariant() << int(OrigemTitulo::Tela::Devolucao)
                                   << " where MOV_COD = 78" << QString();
        // Entry 30 does have a sale, but origin 1 must not look for it. Unlike the sale that was
        // not found, this gives no warning either.
        QTest::newRow("lançamento manual")
            << 1 << 1 << 30 << QVariant() << int(OrigemTitulo::Tela::Nenhuma) << QString() << QString();
    }
    void origem()
    {
        QFETCH(int, ori);
        QFETCH(int, tipo);
        QFETCH(int, mcx);
        QFETCH(QVariant, omc);
        QFETCH(int, tela);
        QFETCH(QString, where);
        QFETCH(QString, aviso);
        // The two documents a title can lead to, tied to it by MOV_MCF: 77 is the sale of cash
        // entry 30, and 78, with MOV_MOT 8, the return of entry 32.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF) values "
                                "(77, 1, '2024-01-02', '2024-01-02', '1', 30)"));
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF) values "
                                "(78, 8, '2024-01-02', '2024-01-02', '1', 32)"));
        TituloTeste t;
        t.nome = QStringLiteral("T");
        t.ori = ori;
        t.tipo = tipo;
        t.mcx = mcx;
        m_f.titulo(t);
        // Needs no condition, because the title just inserted is the only row in the table.
        if (omc.isValid())
            m_f.exec(QStringLiteral("update RECEBER set REC_OMC = ?"), {omc});
        FiltroReceber f;
        f.tipo = tipo == 2 ? 1 : 0;
        f.situacao = 3;
        TClientDataSet ds;
        abre(ds, regras().Consulta(f).value());
        QVERIFY(localiza(ds, QStringLiteral("T")));
        const OrigemTitulo o = regras().Origem(ds);
        QCOMPARE(int(o.tela), tela);
        QCOMPARE(o.where, where);
        QCOMPARE(o.aviso, aviso);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in this source
// and not in a header.
PDV_TEST_GUILESS_MAIN(TstMovReceberRules)
#include "tst_movreceber_rules.moc"
