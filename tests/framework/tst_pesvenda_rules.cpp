// The sale look-up's rules: when reversal and authentication are offered, and the reversal path.
#include <core/fbdatabase.h>
#include <framework/pesvenda_rules.h>

#include <tests/support/fakepesvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <memory>

// Checks which buttons a looked-up sale offers and how its reversal ends, using a real temporary
// database and fake outside services. The button rows change one field of a valid sale at a time
// and feed two static rules. The reversal rows first put the tables in a blocking or harmless
// state, then answer the prompts through a message recorder and compare the result and the
// messages shown. The tables are created once and refilled before each test, so no row depends on
// what an earlier one wrote. The metatype declaration lets a data column carry the whole sale
// state.
Q_DECLARE_METATYPE(PesVendaEstado)

namespace {
// The baseline on which both buttons are enabled: the first row of botoes_data passes it unchanged
// and expects true for each. A new condition in the rules needs its permitting value set here, or
// the rows that expect true will fail.
PesVendaEstado vendaAberta()
{
    PesVendaEstado e;
    e.temWhere = true;
    e.parametro = QStringLiteral("1");
    e.retorna = true;
    e.mot = 1;
    e.sit = QStringLiteral("S");
    e.fpa = 1;
    e.prsUtds = QStringLiteral("3");
    return e;
}
} // namespace

class TstPesVendaRules : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;
    // The same day as the literal '05/10/2024' in the SQL below, which is written month first.
    // Change one and the seeded rows no longer belong to the sale being reversed.
    const QDate m_dia{2024, 5, 10};

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        for (const char *sql : {"CREATE TABLE CAIXA (CXA_DTA DATE, CXA_PER INTEGER, CXA_DHF TIMESTAMP)",
                                "CREATE TABLE RECEBER (REC_DTA DATE, REC_PER INTEGER, REC_MCX INTEGER, REC_DTP DATE)",
                                "CREATE TABLE CHEQUE (CHQ_DTA DATE, CHQ_PER INTEGER, CHQ_MCX INTEGER, CHQ_STS INTEGER)"})
            m_db->db().executeImmediate(QString::fromLatin1(sql));
    }

    // QtTest calls this before each data row as well as each plain test. It leaves one cash
    // session with a null CXA_DHF, which the rules take as open, and no receivables or cheques, so
    // a reversal is blocked only by what its own row inserts.
    void init()
    {
        for (const char *sql : {"DELETE FROM CAIXA", "DELETE FROM RECEBER", "DELETE FROM CHEQUE",
                                "INSERT INTO CAIXA VALUES ('05/10/2024', 1, NULL)"})
            m_db->db().executeImmediate(QString::fromLatin1(sql));
    }

    // Each row starts again from vendaAberta(), so one changed field explains the outcome. The two
    // answers are independent: ecf = 123 stops cancelling but not authenticating, fpa = 4 does the
    // reverse, and sit = "C" stops both.
    void botoes_data()
    {
        QTest::addColumn<PesVendaEstado>("estado");
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<bool>("autentica");
        PesVendaEstado e = vendaAberta();
        QTest::newRow("venda sem cupom") << e << true << true;
        e = vendaAberta();
        e.ecf = 123;
        QTest::newRow("venda com cupom") << e << false << true;
        e = vendaAberta();
        e.prsBev = QStringLiteral("S");
        QTest::newRow("estorno bloqueado") << e << false << true;
        e = vendaAberta();
        e.sit = QStringLiteral("C");
        QTest::newRow("venda cancelada") << e << false << false;
        e = vendaAberta();
        e.fpa = 4;
        QTest::newRow("crediário não autentica") << e << true << false;
        e = vendaAberta();
        e.att = QStringLiteral("ABC123");
        QTest::newRow("já autenticada") << e << true << false;
        e = vendaAberta();
        e.parametro2 = QStringLiteral("R");
        QTest::newRow("aberta do contas a receber") << e << false << false;
        e = vendaAberta();
        e.navegando = false;
        QTest::newRow("em edição") << e << false << false;
    }
    void botoes()
    {
        QFETCH(PesVendaEstado, estado);
        QFETCH(bool, cancela);
        QFETCH(bool, autentica);
        QCOMPARE(PesVendaRules::HabilitaCancela(estado), cancela);
        QCOMPARE(PesVendaRules::HabilitaAutentica(estado), autentica);
    }

    // The first three rows block through the database, the next through a reason made of spaces,
    // and the fifth through a refused confirmation, which shows no information message. The last
    // one inserts a cheque with CHQ_STS 1 and still succeeds, so a cheque alone is no obstacle:
    // status 2 is what blocks.
    void estorno_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("confirma");
        QTest::addColumn<bool>("resultado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("caixa fechado") << "UPDATE CAIXA SET CXA_DHF = CURRENT_TIMESTAMP" << "x" << true << false
                                       << "Caixa está fechado, não é permitido cancelar a venda!";
        QTest::newRow("crediário pago") << "INSERT INTO RECEBER VALUES ('05/10/2024', 1, 7, '05/20/2024')" << "x" << true
                                        << false << "Existem pagamentos para o crediário, não é permitido cancelar a venda!";
        QTest::newRow("cheque baixado") << "INSERT INTO CHEQUE VALUES ('05/10/2024', 1, 7, 2)" << "x" << true << false
                                        << "Existem cheques baixados referente a venda, não é permitido cancelar a venda!";
        QTest::newRow("motivo em branco") << "" << "   " << true << false << "Obrigatório informar o motivo do cancelamento!";
        QTest::newRow("não confirma") << "" << "troca" << false << false << "";
        QTest::newRow("confirmado") << "INSERT INTO CHEQUE VALUES ('05/10/2024', 1, 7, 1)" << "troca" << true << true << "";
    }
    void estorno()
    {
        QFETCH(QString, sql);
        QFETCH(QString, motivo);
        QFETCH(bool, confirma);
        QFETCH(bool, resultado);
        QFETCH(QString, mensagem);
        if (!sql.isEmpty())
            m_db->db().executeImmediate(sql);
        MessageRecorder recorder;
        // The answers must be queued before Estorna runs, because it asks for the reason and the
        // confirmation while it executes.
        recorder.queueInput(motivo);
        recorder.queueReply(confirma ? MessageReply::Yes : MessageReply::No);
        PesVendaRules rules(m_db->db());
        FakePesVendaServicos passos;
        QString lido;
        // Day, period 1 and movement 7 match the rows inserted by the data table. The last date is
        // one day earlier on purpose: the check on caixaPedido can then tell which of the two
        // dates reached the services.
        const PesVendaChave chave{m_dia, 1, 7, QDate(2024, 5, 9)};
        QCOMPARE(rules.Estorna(chave, QString(), passos, &lido), resultado);
        const QDate caixa = passos.caixaPedido;
        // An empty expected text means no message at all, so it becomes an empty list; a list
        // holding one empty string would not compare equal.
        QCOMPARE(recorder.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        if (resultado) {
            QCOMPARE(lido, motivo);
            QCOMPARE(caixa, QDate(2024, 5, 9));
        }
    }

    // With "E" as the second argument and the fake service refusing, Estorna returns false before
    // showing anything. The empty string used in estorno() gets through without this setting.
    void estornoPedeAutorizacao()
    {
        MessageRecorder recorder;
        PesVendaRules rules(m_db->db());
        FakePesVendaServicos passos;
        passos.autoriza = false;
        QVERIFY(!rules.Estorna(PesVendaChave{m_dia, 1, 7, m_dia}, QStringLiteral("E"), passos, nullptr));
        QVERIFY(recorder.shown().isEmpty());
    }

    void whereDoCaixa()
    {
        // The comparison is exact, spaces included. Period 2 and movement 15 differ so that
        // swapped arguments would show, and MOV_MOT = 1 is added by the rule without being passed
        // in.
        QCOMPARE(PesVendaRules::WhereCaixa(m_dia, 2, 15),
                 QStringLiteral(" where MOV_DTF = '05/10/2024'   and MOV_PEF = 2   and MOV_MCF = 15   and MOV_MOT = 1 "));
    }
};

PDV_TEST_MAIN(TstPesVendaRules)
#include "tst_pesvenda_rules.moc"
