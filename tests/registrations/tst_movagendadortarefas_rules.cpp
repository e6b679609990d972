// The task agenda's rules: the months a new task repeats in, the save's checks, finishing a task
// and the count of due tasks.
#include <registrations/movagendadortarefas_rules.h>

#include <tests/registrations/cadastrofixture.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

class TstMovAgendadorTarefasRules : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    static TarefaAgenda tarefa()
    {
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
    void init() { m_f.exec(QStringLiteral("delete from AGENDADORTAREFAS")); }

    void datasGeracao_data()
    {
        QTest::addColumn<QDate>("agendada");
        QTest::addColumn<QList<int>>("meses");
        QTest::addColumn<QList<QDate>>("datas");
        QTest::newRow("31/01 com fevereiro e abril")
            << QDate(2027, 1, 31) << QList<int>{1, 2, 4}
            << QList<QDate>{QDate(2027, 1, 31), QDate(2027, 2, 28), QDate(2027, 4, 30)};
        QTest::newRow("fevereiro de ano bissexto")
            << QDate(2028, 1, 30) << QList<int>{2} << QList<QDate>{QDate(2028, 1, 30), QDate(2028, 2, 29)};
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
        const QDate hoje(2026, 12, 17);
        QCOMPARE(MovAgendadorTarefasRules::ValidaData(hoje.addDays(-1), hoje).message(),
                 QStringLiteral("Data marcada não pode ser menor que a data atual!"));
        QVERIFY(MovAgendadorTarefasRules::ValidaData(hoje, hoje));
        QCOMPARE(MovAgendadorTarefasRules::Hora(QStringLiteral("0930")), std::optional<QTime>(QTime(9, 30)));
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
        case 3:
            t.paraCliente = true;
            t.AGT_TIP = QStringLiteral("CPF");
            break;
        case 4: t.AGT_DTA = QDate(); break;
        case 5: t.AGT_HOR.reset(); break;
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
        const QDate hoje = QDate::currentDate();
        regras.GravaNova(t, {hoje.addDays(-2), hoje, hoje.addDays(1)}, QDateTime(hoje, QTime(8, 0)));
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from AGENDADORTAREFAS where AGT_USU = 0 and AGT_ORI = 1 "
                                           "and AGT_INF = '52998224725'"))
                     .toInt(),
                 3);
        QCOMPARE(regras.TarefasVencidas(), 2);
        const int primeira = m_f.scalar(QStringLiteral("select min(AGT_COD) from AGENDADORTAREFAS")).toInt();
        regras.Finaliza(primeira, QDateTime(hoje, QTime(10, 0)));
        QVERIFY(!m_f.scalar(QStringLiteral("select AGT_DTF from AGENDADORTAREFAS where AGT_COD = %1").arg(primeira))
                     .isNull());
        QCOMPARE(regras.TarefasVencidas(), 1);
    }
};

PDV_TEST_MAIN(TstMovAgendadorTarefasRules)
#include "tst_movagendadortarefas_rules.moc"
