// The task agenda's rules: the months a new task repeats in, the save's checks, finishing a task
// and the count of due tasks.
#include <registrations/movagendadortarefas_rules.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <tests/registrations/cadastrofixture.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

// Checks the agenda rules partly as plain functions and partly against a database. The fixture
// builds that database once, and the agenda table is emptied before every test function and data
// row, so codes and counts start afresh. Static rules are called directly with their dates and
// tasks, while those that read or write tables go through an object made on the fixture's
// connection. The list queries are judged by the task codes they return when run, not by their SQL
// text.
class TstMovAgendadorTarefasRules : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    static TarefaAgenda tarefa()
    {
        // The base task passes every check of ValidaGravacao, as the row "completa" shows. Each
        // failing case spoils one thing in it, so the message can come from that alone.
        TarefaAgenda t;
        t.AGT_USI = 1;
        t.AGT_USU = 2;
        t.AGT_DTA = QDate::currentDate();
        t.AGT_HOR = QTime(9, 30);
        t.AGT_OBS = QStringLiteral("LIGAR PARA O CLIENTE");
        return t;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    // QtTest calls init before each data row too. That lets tarefasConsulta insert the same codes
    // 1 to 4 for every row of consulta without leftovers from the row before.
    void init() { m_f.exec(QStringLiteral("delete from AGENDADORTAREFAS")); }

    // Tasks 1 open and 2 finished, entered on 10/03 for 20/03; 3 open, entered on 15/03 for
    // 25/03; 4 a finished note's task (origin 2, note 7) of another customer.
    void tarefasConsulta()
    {
        // Each string fills the first eight columns of the insert, AGT_COD to AGT_INF; the other
        // four get the same values in every row. Task 4 shares origin 2 and note 7 with tasks 2
        // and 3 and has another document, so a filter by note alone would wrongly list it.
        const char *const linhas[] = {
            "1, '2027-03-10 09:00', '2027-03-20', null, 1, null, 'CPF', '52998224725'",
            "2, '2027-03-10 18:00', '2027-03-20', '2027-03-21 10:00', 2, 7, 'CPF', '52998224725'",
            "3, '2027-03-15 08:00', '2027-03-25', null, 2, 7, 'CPF', '52998224725'",
            "4, '2027-03-15 08:00', '2027-03-25', '2027-03-26 10:00', 2, 7, 'CPF', '11144477735'",
        };
        for (const char *l : linhas)
            m_f.exec(QStringLiteral("insert into AGENDADORTAREFAS (AGT_COD, AGT_DTI, AGT_DTA, AGT_DTF, AGT_ORI, "
                                    "AGT_INT, AGT_TIP, AGT_INF, AGT_USI, AGT_USU, AGT_HOR, AGT_OBS) values (")
                     + QLatin1String(l) + QStringLiteral(", 1, 2, '09:00', 'X')"));
    }
    // Runs the query with its named parameters and joins the codes in the order the rows arrive.
    // The expected strings therefore fix the query's order as well as its rows: "3,1" would not
    // match "1,3".
    QString codigos(const ConsultaAgenda &c)
    {
        TClientDataSet ds;
        TDataSetProvider dsp(m_f.dm->Conexao());
        dsp.SetSQL(c.sql);
        ds.SetProvider(&dsp);
        for (auto i = c.params.cbegin(); i != c.params.cend(); ++i)
            ds.SetParam(i.key(), i.value());
        ds.Open();
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(QStringLiteral("AGT_COD"))->AsString();
        return r.join(QLatin1Char(','));
    }

    void consulta_data()
    {
        QTest::addColumn<bool>("origem");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QDate>("agendadaDe");
        QTest::addColumn<QDate>("agendadaAte");
        QTest::addColumn<QDate>("lancadaDe");
        QTest::addColumn<QDate>("lancadaAte");
        QTest::addColumn<QString>("codigos");
        // A default QDate is null, which is how FiltroAgenda is told that a bound is absent.
        const QDate n;
        // The numbers become SituacaoTarefa by cast: 0 lists the tasks with a null AGT_DTF, 1
        // those with one, 2 both. Reordering that enumeration would break these rows.
        QTest::newRow("em aberto") << false << 0 << n << n << n << n << "1,3";
        QTest::newRow("finalizado") << false << 1 << n << n << n << n << "2,4";
        QTest::newRow("ambos") << false << 2 << n << n << n << n << "1,2,3,4";
        QTest::newRow("agendada a partir de 21/03") << false << 2 << QDate(2027, 3, 21) << n << n << n << "3,4";
        // The upper bound is inclusive: tasks 1 and 2 are scheduled for 20/03 itself and stay in
        // the list.
        QTest::newRow("agendada até 20/03") << false << 2 << n << QDate(2027, 3, 20) << n << n << "1,2";
        // The entry's time of day does not count: 10/03 18:00 is still on 10/03.
        QTest::newRow("lançada em 10/03") << false << 2 << n << n << QDate(2027, 3, 10) << QDate(2027, 3, 10) << "1,2";
        // The two filters combine: entries from 11/03 on are tasks 3 and 4, and 4 drops out
        // because it is finished.
        QTest::newRow("lançada a partir de 11/03 em aberto") << false << 0 << n << n << QDate(2027, 3, 11) << n << "3";
        QTest::newRow("nota do cliente: ambos") << true << 2 << n << n << n << n << "2,3";
        QTest::newRow("nota do cliente: finalizado") << true << 1 << n << n << n << n << "2";
    }
    // The situation and the dates narrow the list, an empty date leaves its bound out; a
    // customer note's agenda keeps to that note and customer.
    void consulta()
    {
        QFETCH(bool, origem);
        QFETCH(int, situacao);
        QFETCH(QDate, agendadaDe);
        QFETCH(QDate, agendadaAte);
        QFETCH(QDate, lancadaDe);
        QFETCH(QDate, lancadaAte);
        QFETCH(QString, codigos);
        tarefasConsulta();
        // The note's fields are filled for every row, but reach the rule only when origem is true;
        // otherwise it gets a null pointer and lists tasks of any origin.
        TCamposAgenda campos;
        campos.FOrigem = TOrigem::oriColaboradorOcorrencia;
        campos.FIntegracao = 7;
        campos.FTipoCliente = QStringLiteral("CPF");
        campos.FInscricaoCliente = QStringLiteral("52998224725");
        FiltroAgenda f;
        f.situacao = SituacaoTarefa(situacao);
        f.agendadaDe = agendadaDe;
        f.agendadaAte = agendadaAte;
        f.lancadaDe = lancadaDe;
        f.lancadaAte = lancadaAte;
        // The fetched string codigos hides the method of the same name, hence the explicit this.
        QCOMPARE(this->codigos(MovAgendadorTarefasRules::Consulta(origem ? &campos : nullptr, f)), codigos);
        // The empty query must open in the same way and give no row although the table holds four
        // tasks. QCOMPARE takes a null and an empty QString as equal.
        QCOMPARE(this->codigos(MovAgendadorTarefasRules::ConsultaVazia(origem ? &campos : nullptr)), QString());
    }

    // A receivable note's title as the receivables screen's condition; a note that is gone gives none.
    void whereTitulo()
    {
        // init clears only the agenda, so this table is emptied here before note 5 goes in.
        m_f.exec(QStringLiteral("delete from RECEBEROCORRENCIA"));
        m_f.exec(QStringLiteral("insert into RECEBEROCORRENCIA (ORE_COD, ORE_RDT, ORE_RPE, ORE_RMC, ORE_REC) "
                                "values (5, '2027-03-04', 2, 31, 4)"));
        MovAgendadorTarefasRules regras(m_f.dm->Conexao());
        // The date is written month first: 4 March 2027 becomes '03/04/2027'. The text is compared
        // exactly, runs of spaces included.
        QCOMPARE(regras.WhereTitulo(5), QStringLiteral(" where REC_DTA = '03/04/2027'    and REC_PER = 2   and "
                                                       "REC_MCX = 31   and REC_COD = 4"));
        QCOMPARE(regras.WhereTitulo(6), QString());
    }

    void datasGeracao_data()
    {
        QTest::addColumn<QDate>("agendada");
        QTest::addColumn<QList<int>>("meses");
        QTest::addColumn<QList<QDate>>("datas");
        // The scheduled date comes first and its own month is not repeated, so month 1 adds
        // nothing. Day 31 is cut to the last day of the shorter months: 28/02 and 30/04.
        QTest::newRow("31/01 com fevereiro e abril")
            << QDate(2027, 1, 31) << QList<int>{1, 2, 4}
            << QList<QDate>{QDate(2027, 1, 31), QDate(2027, 2, 28), QDate(2027, 4, 30)};
        // The scheduled date is kept even when its month is not in the list. Day 30 falls back to
        // 29 here, since 2028 is a leap year.
        QTest::newRow("fevereiro de ano bissexto")
            << QDate(2028, 1, 30) << QList<int>{2} << QList<QDate>{QDate(2028, 1, 30), QDate(2028, 2, 29)};
        // A month earlier than the scheduled one has already passed in that year, so January after
        // October 2026 becomes January 2027.
        QTest::newRow("15/10 com janeiro vai ao ano seguinte")
            << QDate(2026, 10, 15) << QList<int>{1} << QList<QDate>{QDate(2026, 10, 15), QDate(2027, 1, 15)};
        QTest::newRow("só o mês da data") << QDate(2026, 12, 20) << QList<int>{} << QList<QDate>{QDate(2026, 12, 20)};
    }
    void datasGeracao()
    {
        QFETCH(QDate, agendada);
        QFETCH(QList<int>, meses);
        QFETCH(QList<QDate>, datas);
        QCOMPARE(MovAgendadorTarefasRules::DatasGeracao(agendada, meses), datas);
    }

    void dataEHora()
    {
        // The current day is handed to the rule, so a fixed date keeps this test independent of
        // the clock.
        const QDate hoje(2026, 12, 17);
        QCOMPARE(MovAgendadorTarefasRules::ValidaData(hoje.addDays(-1), hoje).message(),
                 QStringLiteral("Data marcada não pode ser menor que a data atual!"));
        QVERIFY(MovAgendadorTarefasRules::ValidaData(hoje, hoje));
        QCOMPARE(MovAgendadorTarefasRules::Hora(QStringLiteral("0930")), std::optional<QTime>(QTime(9, 30)));
        // Four digits are not enough: hour 24 and minute 60 are out of range and give no value.
        // Below, "93" fails for having too few digits.
        QCOMPARE(MovAgendadorTarefasRules::Hora(QStringLiteral("2460")), std::nullopt);
        QCOMPARE(MovAgendadorTarefasRules::Hora(QStringLiteral("93")), std::nullopt);
    }

    void validaGravacao_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("texto");
        QTest::newRow("completa") << 0 << "";
        QTest::newRow("sem responsável") << 1 << "Favor informar o responsável pela inclusão!";
        QTest::newRow("funcionário sem código") << 2 << "Favor informar o funcionário para o agendamento!";
        QTest::newRow("cliente sem documento") << 3 << "Favor informar o funcionário para o agendamento!";
        QTest::newRow("sem data") << 4 << "Favor informar a data da tarefa!";
        QTest::newRow("sem hora") << 5 << "Favor informar a hora da tarefa!";
        QTest::newRow("descrição em branco") << 6 << "Favor informar a descrição da tarefa!";
    }
    void validaGravacao()
    {
        QFETCH(int, caso);
        QFETCH(QString, texto);
        TarefaAgenda t = tarefa();
        switch (caso) {
        case 1: t.AGT_USI = 0; break;
        case 2: t.AGT_USU = 0; break;
        // A customer's task needs its document, and the employee code 2 left from the base task
        // does not stand in for it. The message is the same one an employee without a code gets.
        case 3:
            t.paraCliente = true;
            t.AGT_TIP = QStringLiteral("CPF");
            break;
        case 4: t.AGT_DTA = QDate(); break;
        case 5: t.AGT_HOR.reset(); break;
        // Blanks alone count as no description.
        case 6: t.AGT_OBS = QStringLiteral("  "); break;
        default: break;
        }
        QCOMPARE(MovAgendadorTarefasRules::ValidaGravacao(t).message(), texto);
    }

    // One row per date in one transaction; finishing sets AGT_DTF; the due count takes open
    // tasks of today or before only.
    void gravaFinalizaEConta()
    {
        MovAgendadorTarefasRules regras(m_f.dm->Conexao());
        TarefaAgenda t = tarefa();
        t.paraCliente = true;
        t.AGT_TIP = QStringLiteral("CPF");
        t.AGT_INF = QStringLiteral("52998224725");
        // TarefasVencidas takes no date, so the tasks are laid around the real current day.
        const QDate hoje = QDate::currentDate();
        // The rows take their dates from the list, and one already past is stored as well. For a
        // customer AGT_USU is stored as 0, although the task still carries 2.
        regras.GravaNova(t, {hoje.addDays(-2), hoje, hoje.addDays(1)}, QDateTime(hoje, QTime(8, 0)));
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from AGENDADORTAREFAS where AGT_USU = 0 and AGT_ORI = 1 "
                                           "and AGT_INF = '52998224725'"))
                     .toInt(),
                 3);
        // The tasks of two days ago and of today count; tomorrow's does not.
        QCOMPARE(regras.TarefasVencidas(), 2);
        // The lowest code is expected to belong to a task already due. Finishing tomorrow's
        // instead would leave the count at 2.
        const int primeira = m_f.scalar(QStringLiteral("select min(AGT_COD) from AGENDADORTAREFAS")).toInt();
        regras.Finaliza(primeira, QDateTime(hoje, QTime(10, 0)));
        QVERIFY(!m_f.scalar(QStringLiteral("select AGT_DTF from AGENDADORTAREFAS where AGT_COD = %1").arg(primeira))
                     .isNull());
        QCOMPARE(regras.TarefasVencidas(), 1);
    }
};

PDV_TEST_MAIN(TstMovAgendadorTarefasRules)
#include "tst_movagendadortarefas_rules.moc"
