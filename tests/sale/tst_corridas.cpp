// The several-tills races as rows: two till processes (corrida_caixa) on the private server take
// the same shared record at the same moment through the program's own rules, and each row ends
// with one of them landing, the other till told why in the program's words, and the books as the
// one action left them.
#include <core/fbdatabase.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>
#include <vector>

namespace {
const QString kCorridaCpf = QStringLiteral("11144477735");
}

class TstCorridas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init();
    void cleanup();
    void doisCaixasAoMesmoTempo_data();
    void doisCaixasAoMesmoTempo();

private:
    QString valor(const QString &sql) { return TestSupport::valorSql(*m_db, sql).toString(); }

    TestSupport::PrivateFbServer *m_servidor = nullptr;
    QString m_caminho;
    std::unique_ptr<FbDatabase> m_db;
};

void TstCorridas::init()
{
    m_servidor = TestSupport::PrivateFbServer::shared();
    if (!m_servidor)
        QFAIL(qPrintable(TestSupport::PrivateFbServer::sharedError()));
    m_caminho = m_servidor->dataFolder() + QStringLiteral("/corridas-%1.fdb").arg(QCoreApplication::applicationPid());
    QFile::remove(m_caminho);
    QString erro;
    QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_caminho, &erro), qPrintable(erro));
    m_db = std::make_unique<FbDatabase>();
    m_db->attach(m_servidor->params(m_caminho));
    using TestSupport::executaSql;
    executaSql(*m_db,
               QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD, PRO_UND) "
                              "values (1, '000001', 'CAMISA', 'S', 50, 1, 'UN')"));
    executaSql(*m_db,
               QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD, PRO_UND) "
                              "values (2, '000002', 'SAIA', 'S', 50, 1, 'UN')"));
    executaSql(*m_db, QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA) values (?, 1, 1, ?)"),
               {QDate::currentDate(), QDateTime(QDate::currentDate(), QTime(0, 0, 1))});
    executaSql(*m_db, QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_CEP) values (100, 'SAO "
                                     "PAULO', 'SP', '01000000')"));
    executaSql(*m_db, QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', ?, 'MARIA')"),
               {kCorridaCpf});
    // A shipment of one piece of product 1 that the customer took home three days ago.
    executaSql(*m_db,
               QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_TPC, MOV_INC) "
                              "values (1, 4, 'R', current_date - 3, 'CPF', ?)"),
               {kCorridaCpf});
    executaSql(*m_db,
               QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                              "MOI_DTE) values (1, 1, 1, 'R', 1, 50, current_date - 3)"));
    // The tills' own rows are numbered after the ones written here.
    TestSupport::valorSql(*m_db, QStringLiteral("select gen_id(GEN_MOV_COD, 100) + gen_id(GEN_MOI_COD, 100) from "
                                                "RDB$DATABASE"));
}

void TstCorridas::cleanup()
{
    if (m_db)
        m_db->detach();
    m_db.reset();
    QFile::remove(m_caminho);
}

void TstCorridas::doisCaixasAoMesmoTempo_data()
{
    QTest::addColumn<QString>("acao"); // both tills' action and argument
    QTest::addColumn<bool>("juntos"); // released at once, or the second after the first ended
    QTest::addColumn<QString>("perdedora"); // what the other till is told; empty: both land
    QTest::addColumn<bool>("impressoraLivre"); // the other till's printer holds nothing of it
    QTest::addColumn<QStringList>("livros"); // SQL of the books, and the value each must have
    // The piece sold once, out of the customer's consignment and not out of the shop's stock.
    const QStringList consignado{"select cast(ETE_QTD as integer) from ESTOQUETERCEIROS", "0",
                                 "select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null", "1",
                                 "select cast(sum(MOI_QTD) as integer) from MOVIMENTOITENS where MOI_SIT = 'V'", "1",
                                 "select cast(sum(MCX_VLR) as integer) from MOVIMENTOCAIXA where MCX_TIP = 8", "50",
                                 // The shipment took the piece out of the shop's stock; the sale does not again.
                                 "select cast(PRO_QTD as integer) from PRODUTO where PRO_COD = 1", "0"};
    QTest::newRow("a última peça nos dois caixas")
        << "peca 2"
        << true
        // The shortage asks for the manager's password, which the other till's cashier does not have.
        << QStringLiteral("^(Senha do gerente: .*000002.*|Há \\(0(,00)?\\) peças do código \\(000002\\) disponível no "
                          "estoque\\.)$")
        << false
        << QStringList{"select cast(PRO_QTD as integer) from PRODUTO where PRO_COD = 2",
                       "0",
                       "select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null",
                       "1",
                       "select count(*) from MOVIMENTOITENS where MOI_PRO = 2 and MOI_SIT = 'S'",
                       "1",
                       "select cast(sum(MCX_VLR) as integer) from MOVIMENTOCAIXA where MCX_TIP = 8",
                       "50"};
    QTest::newRow("um consignado acertado nos dois caixas")
        << QStringLiteral("consignado ") + kCorridaCpf << true
        << QStringLiteral("^(Remessa 1 já foi acertada em outro caixa! Favor atualizar a pesquisa\\.|Ocorreu um erro "
                          "durante a gravação do item! .*Estoque de terceiros não pode ficar negativo!.*)$")
        << false << consignado;
    QTest::newRow("um consignado acertado depois do outro caixa")
        << QStringLiteral("consignado ") + kCorridaCpf << false
        << QStringLiteral("^Remessa 1 já foi acertada em outro caixa! Favor atualizar a pesquisa\\.$") << true
        << consignado;
    QTest::newRow("um cliente novo com o mesmo código nos dois caixas")
        << "cliente 000007" << true << QString() << false
        << QStringList{"select list(CLI_INF, ' ') from (select CLI_INF from CLIENTE where CLI_TIP = 'EX' order by "
                       "CLI_INF)",
                       "000007 000008", "select count(distinct CLI_RAZ) from CLIENTE where CLI_TIP = 'EX'", "2"};
}

// Both tills get ready and are released (at once, or the second after the first ended), and act;
// one lands and the other reads why, or both land where the record gives way.
void TstCorridas::doisCaixasAoMesmoTempo()
{
    QFETCH(QString, acao);
    QFETCH(bool, juntos);
    QFETCH(QString, perdedora);
    QFETCH(bool, impressoraLivre);
    QFETCH(QStringList, livros);
    QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/corridas-XXXXXX"));
    std::vector<std::unique_ptr<QProcess>> caixas;
    for (int n = 1; n <= 2; ++n) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PDV_SYSDBA_PASSWORD"), m_servidor->password());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString dir = pasta.filePath(QStringLiteral("caixa%1").arg(n));
        QDir().mkpath(dir);
        p->start(TestSupport::buildPath("CORRIDA_CAIXA"),
                 QStringList{m_servidor->databaseUrl(m_caminho), dir, QStringLiteral("EM01000000000000000%1").arg(n)}
                     + acao.split(QLatin1Char(' ')));
        caixas.push_back(std::move(p));
    }
    const auto mata = qScopeGuard([&] {
        for (auto &p : caixas)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    });
    for (auto &p : caixas) {
        while (!p->canReadLine() && p->waitForReadyRead(60 * 1000)) {}
        const QByteArray linha = p->readLine().trimmed();
        QVERIFY2(linha == "PRONTO", linha.constData());
    }
    QStringList saidas;
    const auto termina = [&](QProcess &p) {
        const bool fim = p.waitForFinished(2 * 60 * 1000);
        saidas << QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        return fim && p.exitCode() == 0;
    };
    if (juntos) {
        for (auto &p : caixas)
            p->write("VAI\n");
        for (auto &p : caixas)
            QVERIFY2(termina(*p), qPrintable(saidas.last()));
    } else {
        for (auto &p : caixas) {
            p->write("VAI\n");
            QVERIFY2(termina(*p), qPrintable(saidas.last()));
        }
    }
    const QString todas = saidas.join(QLatin1String(" | "));
    const auto resposta = [](const QString &saida) { return saida.section(QLatin1Char('\n'), 0, 0); };
    const bool ganhouA = resposta(saidas[0]).startsWith(QLatin1String("OK "));
    const bool ganhouB = resposta(saidas[1]).startsWith(QLatin1String("OK "));
    if (perdedora.isEmpty()) {
        QVERIFY2(ganhouA && ganhouB && resposta(saidas[0]) != resposta(saidas[1]), qPrintable(todas));
    } else {
        QVERIFY2(ganhouA != ganhouB, qPrintable(todas));
        if (!juntos)
            QVERIFY2(ganhouA, qPrintable(todas));
        const QString saidaPerdedora = saidas[ganhouA ? 1 : 0];
        const QString recusa = resposta(saidaPerdedora);
        QVERIFY2(recusa.startsWith(QLatin1String("MSG ")), qPrintable(todas));
        QVERIFY2(QRegularExpression(perdedora).match(recusa.mid(4)).hasMatch(), qPrintable(todas));
        if (impressoraLivre)
            QVERIFY2(saidaPerdedora.contains(QLatin1String("\nECF LIVRE")), qPrintable(todas));
    }
    for (int i = 0; i + 1 < livros.size(); i += 2)
        QVERIFY2(valor(livros.at(i)) == livros.at(i + 1),
                 qPrintable(livros.at(i) + QStringLiteral(": ") + valor(livros.at(i)) + QStringLiteral(" | ") + todas));
}

PDV_TEST_GUILESS_MAIN(TstCorridas)
#include "tst_corridas.moc"
