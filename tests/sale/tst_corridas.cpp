// The several-tills races as rows: two till processes (corrida_caixa) on the private server take
// the same shared record at the same moment through the program's own rules, and each row ends
// with one of them landing, the other till told why in the program's words, and the books as the
// one action left them.
#include <core/fbdatabase.h>
#include <platform/saldos/saldosemulator.h>
#include <tests/sale/saldosprograma.h>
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
    // A third product with stock for the rows that pay with the customer's money held elsewhere.
    executaSql(*m_db,
               QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD, PRO_UND) "
                              "values (3, '000003', 'CALCA', 'S', 50, 100, 'UN')"));
    executaSql(*m_db, QStringLiteral("insert into NCM (NCM_COD, NCM_NOM, NCM_SIT) values ('61091000', 'CAMISETAS', 'A')"));
    // The customer's store credit of 30,00 from a return, and her title of 50,00 owed.
    const QDate antes = QDate::currentDate().addDays(-3);
    executaSql(*m_db,
               QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                              "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP) "
                              "values (?, 1, 5, 1, 2, 1, 'CPF', ?, ?, ?, -30, -30, 2, '0', 1, 'S')"),
               {antes, kCorridaCpf, antes, antes});
    executaSql(*m_db,
               QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                              "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP) "
                              "values (?, 1, 10, 1, 2, 1, 'CPF', ?, ?, ?, 50, 50, 2, '0', 1, 'S')"),
               {antes, kCorridaCpf, antes, antes.addDays(30)});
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
    // The outside service whose ledger must equal the stored sale: "presente", "cashback" or none.
    QTest::addColumn<QString>("servico");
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
        // Both checks passing at the same instant, the item's store refuses the second till's piece
        // after its printer rang it: the piece is cancelled on its coupon, with the cause, and the
        // coupon stays open (no hold on the stock before the printer, which would cost every item).
        << QStringLiteral("^(Senha do gerente: .*000002.*|Há \\(0(,00)?\\) peças do código \\(000002\\) disponível no "
                          "estoque\\.|Ocorreu um erro durante a gravação do item! O item nº 001 do cupom nº \\d+ será "
                          "cancelado\\. Erro: Há \\(0(,00)?\\) peças do código \\(000002\\) disponível no estoque\\.)$")
        << false
        << QStringList{"select cast(PRO_QTD as integer) from PRODUTO where PRO_COD = 2",
                       "0",
                       "select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null",
                       "1",
                       "select count(*) from MOVIMENTOITENS where MOI_PRO = 2 and MOI_SIT = 'S'",
                       "1",
                       "select cast(sum(MCX_VLR) as integer) from MOVIMENTOCAIXA where MCX_TIP = 8",
                       "50"}
        << QString();
    QTest::newRow("um consignado acertado nos dois caixas")
        << QStringLiteral("consignado ") + kCorridaCpf << true
        << QStringLiteral("^Remessa 1 já foi acertada em outro caixa! Favor atualizar a pesquisa\\.$") << true
        << consignado << QString();
    QTest::newRow("um consignado acertado depois do outro caixa")
        << QStringLiteral("consignado ") + kCorridaCpf << false
        << QStringLiteral("^Remessa 1 já foi acertada em outro caixa! Favor atualizar a pesquisa\\.$") << true
        << consignado << QString();
    QTest::newRow("um cliente novo com o mesmo código nos dois caixas")
        << "cliente 000007" << true << QString() << false
        << QStringList{"select list(CLI_INF, ' ') from (select CLI_INF from CLIENTE where CLI_TIP = 'EX' order by "
                       "CLI_INF)",
                       "000007 000008", "select count(distinct CLI_RAZ) from CLIENTE where CLI_TIP = 'EX'", "2"}
        << QString();
    // One sale stored of the piece at 50,00 (the other till's coupon stays open for another
    // payment); the books of what paid it follow each row.
    const QStringList umaVenda{"select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null", "1"};
    // The credit of 30,00 taken off once, the other 20,00 in cash.
    const QStringList credito =
        umaVenda
        + QStringList{"select REC_SLD || '' from RECEBER where REC_MCX = 5", "0.00",
                      "select count(*) from RECEBERPAGTO where PRE_MCX = 5", "1",
                      "select count(*) from MOVIMENTOCAIXA where MCX_TIP = 6", "1",
                      "select cast(-sum(PRE_VLP) as integer) from RECEBERPAGTO where PRE_MCX = 5", "30",
                      "select cast(sum(MOP_VLR) as integer) from MOVIMENTOPARCELAS join MOVIMENTO on MOV_COD = "
                      "MOP_MOV where MOV_DTF is not null",
                      "20"};
    const QString creditoUsado =
        QStringLiteral("^Crédito 1 já foi utilizado em outro caixa! Favor atualizar a pesquisa\\.$");
    QTest::newRow("um crédito gasto nos dois caixas")
        << QStringLiteral("credito ") + kCorridaCpf << true << creditoUsado << false << credito << QString();
    QTest::newRow("um crédito gasto depois do outro caixa")
        << QStringLiteral("credito ") + kCorridaCpf << false << creditoUsado << false << credito << QString();
    // The card of 50,00 pays one sale whole.
    const QStringList presente = umaVenda
                                 + QStringList{"select cast(sum(MOP_VLR) as integer) from MOVIMENTOPARCELAS where "
                                               "MOP_FPA = -5",
                                               "50", "select count(*) from SALDORESERVA", "0"};
    QTest::newRow("um cartão presente gasto nos dois caixas")
        << "presente 50" << true
        // The first till's post may be taken before the second asks: the cloud's balance stops it.
        << QStringLiteral("^(Cartão presente 50 já foi utilizado em outro caixa! Favor atualizar a pesquisa\\.|"
                          "Cartão presente 50: Valor informado maior que o saldo disponível, favor verificar!)$")
        << false << presente << "presente";
    // Once the first sale's post is taken, the cloud's balance is what stops the second.
    QTest::newRow("um cartão presente gasto depois do outro caixa")
        << "presente 50" << false
        << QStringLiteral("^Cartão presente 50: Valor informado maior que o saldo disponível, favor verificar!$")
        << false << presente << "presente";
    // The cashback balance of 30,00 redeemed once; the other sale is not closed.
    const QStringList cashback = umaVenda
                                 + QStringList{"select cast(sum(MOV_CSB) as integer) from MOVIMENTO where MOV_DTF "
                                               "is not null",
                                               "30", "select count(*) from SALDORESERVA", "0"};
    QTest::newRow("um cashback resgatado nos dois caixas")
        << QStringLiteral("cashback 30 ") + kCorridaCpf << true
        << QStringLiteral("^(Cashback do cliente %1 já foi utilizado em outro caixa! Favor atualizar a pesquisa\\.|"
                          "Valor informado maior que o saldo, favor verificar!)$")
               .arg(kCorridaCpf)
        << false << cashback << "cashback";
    QTest::newRow("um cashback resgatado depois do outro caixa")
        << QStringLiteral("cashback 30 ") + kCorridaCpf << false
        << QStringLiteral("^Valor informado maior que o saldo, favor verificar!$") << false << cashback << "cashback";
    // The title of 50,00 settled once in cash.
    const QStringList titulo{"select REC_SLD || ' ' || REC_VTP from RECEBER where REC_MCX = 10", "0.00 50.00",
                             "select count(*) from RECEBERPAGTO where PRE_MCX = 10", "1",
                             "select count(*) || ' ' || cast(sum(MCX_DIN) as integer) from MOVIMENTOCAIXA where "
                             "MCX_TIP = 6",
                             "1 50"};
    const QString tituloBaixado =
        QStringLiteral("^Título 1 já foi baixado em outro caixa! Favor atualizar a pesquisa\\.$");
    QTest::newRow("um título baixado nos dois caixas")
        << QStringLiteral("titulo ") + kCorridaCpf << true << tituloBaixado << true << titulo << QString();
    QTest::newRow("um título baixado depois do outro caixa")
        << QStringLiteral("titulo ") + kCorridaCpf << false << tituloBaixado << true << titulo << QString();
    // Both screens propose code 4; the second save takes the next free one, and neither product is
    // written over.
    QTest::newRow("um produto novo com o mesmo código nos dois caixas")
        << "produto 10" << true << QString() << false
        << QStringList{"select list(PRO_COD, ' ') from (select PRO_COD from PRODUTO where PRO_COD > 3 order by "
                       "PRO_COD)",
                       "4 5",
                       "select list(PRO_CCP || ':' || PRO_NOM, ' ') from (select PRO_CCP, PRO_NOM from PRODUTO where "
                       "PRO_COD > 3 order by PRO_CCP)",
                       "101:CAMISETA 101 102:CAMISETA 102"}
        << QString();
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
    QFETCH(QString, servico);
    QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/corridas-XXXXXX"));
    // The cloud's cards beside the tills' folders, the card of 50,00 activated.
    CartaoPresenteEmulator cartoes(pasta.filePath(QStringLiteral("presente")));
    if (servico == QLatin1String("presente"))
        cartoes.Ativa(QStringLiteral("50"), 5000);
    // The cashback platform on the loopback, the customer's balance of 30,00 earned elsewhere.
    SaldosPrograma saldos;
    if (servico == QLatin1String("cashback")) {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(pasta.filePath(QStringLiteral("saldos-estacao"))));
        QString erro;
        QVERIFY2(saldos.inicia(pasta.filePath(QStringLiteral("saldos")), {}, &erro), qPrintable(erro));
        QCOMPARE(saldos.comando({QStringLiteral("credita"), kCorridaCpf, QStringLiteral("30,00")}), 0);
        TestSupport::executaSql(*m_db,
                                QStringLiteral("insert into CASHBACK (CSB_COD, CSB_NOM, CSB_TIP, CSB_URL, CSB_UID, "
                                               "CSB_KEY) values (1, 'VIRUDA', 1, ?, ?, ?)"),
                                {saldos.urlCashback(), SaldosPrograma::kCliente, SaldosPrograma::kChave});
    }
    std::vector<std::unique_ptr<QProcess>> caixas;
    for (int n = 1; n <= 2; ++n) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PDV_SYSDBA_PASSWORD"), m_servidor->password());
        env.insert(QStringLiteral("PDV_CASHBACK_CA"), pasta.filePath(QStringLiteral("saldos/saldos.crt")));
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
        // Each line is sent now: a QProcess writes its buffer only while it is waited on, and
        // waiting on the first till to finish would release the second after it.
        for (auto &p : caixas) {
            p->write("VAI\n");
            p->waitForBytesWritten(5000);
        }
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
        // Refused before its coupon closed: no printed coupon of the other till is cancelled.
        static const QRegularExpression cupomCancelado(
            QStringLiteral("(O cupom nº|cupom fiscal número) \\d+ será cancelado"));
        QVERIFY2(!saidaPerdedora.contains(cupomCancelado), qPrintable(todas));
    }
    for (int i = 0; i + 1 < livros.size(); i += 2)
        QVERIFY2(valor(livros.at(i)) == livros.at(i + 1),
                 qPrintable(livros.at(i) + QStringLiteral(": ") + valor(livros.at(i)) + QStringLiteral(" | ") + todas));
    // What the outside service took is what the stored sale says it paid with it.
    if (servico == QLatin1String("presente")) {
        QStringList debitos;
        for (const LancamentoServico &l : cartoes.Lancamentos())
            if (l.operacao == QLatin1String("debito"))
                debitos << QStringLiteral("%1:%2").arg(l.conta).arg(-l.centavos);
        QCOMPARE(debitos.join(QLatin1Char(' ')),
                 valor(QStringLiteral("select list(MOP_CRP || ':' || cast(MOP_VLR * 100 as integer), ' ') from "
                                      "MOVIMENTOPARCELAS where MOP_FPA = -5")));
        QCOMPARE(cartoes.Saldo(QStringLiteral("50")), qint64(0));
    } else if (servico == QLatin1String("cashback")) {
        QStringList vendas;
        for (const LancamentoServico &l : CashbackEmulator(saldos.livroCashback()).Lancamentos())
            if (l.operacao == QLatin1String("venda"))
                vendas << QStringLiteral("%1:%2").arg(l.chave).arg(-l.centavos);
        QCOMPARE(vendas.join(QLatin1Char(' ')),
                 valor(QStringLiteral("select list(MOV_COD || ':' || cast(MOV_CSB * 100 as integer), ' ') from "
                                      "MOVIMENTO where MOV_DTF is not null and MOV_CSB > 0")));
        QCOMPARE(CashbackEmulator(saldos.livroCashback()).Saldo(kCorridaCpf), qint64(0));
    }
}

PDV_TEST_GUILESS_MAIN(TstCorridas)
#include "tst_corridas.moc"
