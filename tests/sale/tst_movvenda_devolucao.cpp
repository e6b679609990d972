// Goods taken back inside a counter sale, on a database copy and the printer emulator: the
// purchase and deadline checks, the releases, the return price, goods still held on consignment,
// and what the close writes for the return and the customer credits used.
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/movimentocaixa.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_ecf.h>
#include <sale/movvenda_itens.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QFile>

#include <functional>
#include <memory>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Key of the open sale. The earlier purchases use 101 to 103, so their item keys (sale times 100
// plus product, such as 10220) stay clear of this sale's own item, 50001.
constexpr int kVendaDevolucao = 500;
// The same number goes into the sale header, the earlier purchases, the customer row, the tag and
// the consigned stock. The lookups match on it, so a differing value in one of them would look
// like a customer with no history.
const QString kCpfDevolucao = QStringLiteral("12345678909");

// The sale screen as the returns see it: every answer is a function the test sets; an unset one
// answers as a cancelled screen would, and the station works without head office.
class VisaoDevolucaoFalsa : public TMovVendaDevolucao::TVisao {
public:
    // Stands for the screen that asks who the customer is. It returns true when one was
    // identified, and the test's function must itself write the customer to the sale header.
    std::function<bool()> identificaCliente;
    std::function<void(const QString &plataforma, const QString &inscricao)> carregaSaldoCashback;
    std::function<void()> mostraDialogo;
    std::function<bool(const QString &titulo, const QString &texto, bool libera)> ocorrencias;
    // The caller owns the connection returned. A null pointer means that there is no head office
    // to ask.
    std::function<std::unique_ptr<FbDatabase>()> conectaMatriz;
    std::function<void(const QString &texto)> mostraQtdDevolucao;

    // The test for an unset function comes first because calling an empty std::function throws
    // std::bad_function_call.
    bool IdentificaCliente() override { return identificaCliente && identificaCliente(); }
    void CarregaSaldoCashback(const QString &plataforma, const QString &inscricao) override
    {
        if (carregaSaldoCashback)
            carregaSaldoCashback(plataforma, inscricao);
    }
    void MostraDialogo() override
    {
        if (mostraDialogo)
            mostraDialogo();
    }
    bool Ocorrencias(const QString &titulo, const QString &texto, bool libera) override
    {
        return ocorrencias && ocorrencias(titulo, texto, libera);
    }
    // Unset gives null, so a test with PRS_RFID on and no function here falls back to the local
    // purchases.
    std::unique_ptr<FbDatabase> ConectaMatriz() override { return conectaMatriz ? conectaMatriz() : nullptr; }
    void MostraQtdDevolucao(const QString &texto) override
    {
        if (mostraQtdDevolucao)
            mostraQtdDevolucao(texto);
    }
    void Cursor(bool) override {}
};

} // namespace

// QtTest runs init and cleanup around each data row, so every row starts on a fresh fixture. A
// test first fixes the settings, then inserts products and purchases, then opens the sale, and
// only after that sets the screen's answers and types the return rows. The data functions hold the
// expected results, and the test body of the same name without _data fetches them.
class TstMovVendaDevolucao : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // m_venda is built on this station, so a test that needs another printer setup calls estacao()
    // before carregaVenda().
    std::unique_ptr<EcfStation> m_estacao;
    std::unique_ptr<TMovVendaRules> m_venda;
    // The sale's gate: every release refused unless a test answers.
    FakeServicosVenda m_portao;
    // Tests set its functions after m_dev is built and the calls still arrive, so m_dev works on
    // this very object. It is cleared by assignment and never replaced by another one.
    VisaoDevolucaoFalsa m_visao;
    std::unique_ptr<TMovVendaDevolucao> m_dev;
    // Purchase dates are counted back from this one day, so the distances in days in the test rows
    // are exact.
    const QDate m_hoje = QDate::currentDate();

    // The settings row with every field the returns read.
    void propriedades(const QList<QPair<const char *, QVariant>> &valores)
    {
        // Builds the row anew at each call: nothing from an earlier call survives, and the
        // defaults below come back. A test that wants two settings changed must pass both in one
        // call. The dataset object itself stays the same, so the pointer the station took from it
        // remains good.
        TClientDataSet &p = m_f.dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c : {"PRS_TPTA", "PRS_UPV", "PRS_UPA", "PRS_RFID", "PRS_UEC", "PRS_ECP", "PRS_BDEV",
                              "PRS_VDVI", "PRS_NFCE", "PRS_DCV", "PRS_PDMC", "PRS_PCSB", "PRS_CUNI", "PRS_PPDT",
                              "PRS_TPPL"})
            p.AddField(QLatin1String(c), ftString, 20);
        // The numeric settings need integer fields. A setting missing from both lists has no field
        // in the row, so a new one has to be added here before a test can pass it.
        for (const char *c : {"PRS_CDE", "PRS_CDQ", "PRS_PAT", "PRS_PTA", "PRS_DCS", "PRS_LDPD", "PRS_COD"})
            p.AddField(QLatin1String(c), ftInteger);
        p.CreateDataSet();
        p.Append();
        // Defaults for the tests that don't care: a deadline of 30 days in PRS_LDPD is the one
        // most expected texts and dates are built on.
        p.FieldByName(QStringLiteral("PRS_TPTA"))->SetAsString(QStringLiteral("V"));
        p.FieldByName(QStringLiteral("PRS_NFCE"))->SetAsString(QStringLiteral("N"));
        p.FieldByName(QStringLiteral("PRS_CDE"))->SetAsInteger(2);
        p.FieldByName(QStringLiteral("PRS_LDPD"))->SetAsInteger(30);
        p.FieldByName(QStringLiteral("PRS_COD"))->SetAsInteger(1);
        // Runs after the defaults so that the test's values win: {"PRS_LDPD", 0} replaces the 30
        // set above.
        for (const auto &[campo, valor] : valores)
            p.FieldByName(QLatin1String(campo))->SetValue(valor);
        p.Post();
    }
    void estacao(const QString &devolucao = QStringLiteral("01"))
    {
        // The name is fixed, and opening for write only truncates, so a second call in the same
        // test replaces the first station's settings.
        const QString ini = m_f.dir->filePath(QStringLiteral("estacao.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // By default the returns share index 01 with the cash. The closing tests pass the index of
        // the printer's own DEVOLUCAO form, because on a shared form the tape could not tell the
        // two payments apart.
        f.write(QStringLiteral("[Propriedade Sistema]\r\nEdtDinheiroECF_Text=01\r\nEdtChequeECF_Text=02\r\n"
                               "EdtCartaoPOSECF_Text=03\r\nEdtCrediarioECF_Text=04\r\nEdtDevolucaoECF_Text=%1\r\n")
                    .arg(devolucao)
                    .toLatin1());
        // The text may still sit in QFile's buffer; closing writes it out before the station reads
        // the same path.
        f.close();
        m_estacao = std::make_unique<EcfStation>(*m_f.dm->ECF(), ini);
        m_estacao->setPropriedade(&m_f.dm->QryPropriedade());
        m_estacao->VerificaECF();
    }
    // The open sale of this printer, loaded as the screen loads it, with the customer on it.
    void abreVenda(bool comCliente = true)
    {
        // The sale is prepared in the database first and loaded last, so the header that
        // carregaVenda() reads already holds the customer, or none when comCliente is false.
        m_f.vendaAberta(kVendaDevolucao, VendaFixture::serie(), TestSupport::money("100"), {QStringLiteral("100")});
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_VAV = 'V' where MOV_COD = ?"), {kVendaDevolucao});
        if (comCliente)
            m_f.exec(QStringLiteral("update MOVIMENTO set MOV_TPC = 'CPF', MOV_INC = ? where MOV_COD = ?"),
                     {kCpfDevolucao, kVendaDevolucao});
        carregaVenda();
    }
    void carregaVenda()
    {
        // The order matters: the rules need the station, and the returns need the rules with their
        // sale loaded. Rows may be typed only after the return list has been created and Liga()
        // has run, since the checks hang on the list's events.
        m_venda = std::make_unique<TMovVendaRules>(*m_f.dm, *m_estacao, m_f.servicos, m_f.visaoVenda);
        m_venda->Carrega();
        m_venda->CDSDevolucao().CreateDataSet();
        // Drops the answers of the screen, so a function set on m_visao before this call would be
        // lost. Tests therefore fill it after abreVenda() or carregaVenda().
        m_visao = VisaoDevolucaoFalsa();
        m_dev = std::make_unique<TMovVendaDevolucao>(*m_f.dm, *m_venda, m_portao, m_visao);
        m_dev->Liga();
    }
    // A finished sale to the customer, `dias` days ago, with the given products.
    void compra(int cod, int dias, const QList<int> &produtos, const QString &preco = QStringLiteral("10"))
    {
        // The same day goes into both dates of the sale. With dias = 30 and the default deadline
        // of 30 the purchase is on the last day still accepted.
        const QDate d = m_hoje.addDays(-dias);
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_TPC, MOV_INC, "
                                "MOV_FUN, MOV_TOP, MOV_TOT) values (?, 1, 'S', ?, ?, 'CPF', ?, 1, 100, 100)"),
                 {cod, d, d, kCpfDevolucao});
        // Item keys are the sale times 100 plus the product: product 20 of sale 102 becomes 10220.
        // They stay unique while product codes are below 100. MOI_PRU and MOI_VLQ start out equal,
        // and a test that needs them apart updates one afterwards.
        for (int p : produtos)
            m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                                    "MOI_VLQ) values (?, ?, ?, 'S', 1, ?, ?)"),
                     {cod * 100 + p, cod, p, preco, preco});
    }
    void produto(int cod, const QString &ccp, const QString &valor = QStringLiteral("15.50"), bool grade = false)
    {
        // The size grid is shared by all graded products under key 1, so it is inserted only when
        // it isn't there yet; a second insert would repeat the key.
        if (grade && m_f.scalar(QStringLiteral("select count(*) from GRADE where GRD_COD = 1")).toInt() == 0)
            m_f.exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) "
                                    "values (1, 'PMG', 'P', 'M', 'G')"));
        // The two placeholders add the grid columns and their values together and must stay in
        // step. Every product starts with 10 in stock, which the closing test relies on: 10 plus 2
        // returned gives 12.
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD%1) "
                                "values (?, ?, 'PRODUTO', 'S', 0, ?, 10%2)")
                     .arg(grade ? QStringLiteral(", PRO_GRD, PRO_G01, PRO_G02, PRO_G03, PRO_Q01") : QString(),
                          grade ? QStringLiteral(", 1, 'P', 'M', 'G', 10") : QString()),
                 {cod, ccp, valor});
    }
    void cliente(const QVariant &duc)
    {
        // CLI_DUC is the last purchase date that the customer-level check reads. A null QVariant
        // leaves it empty, which counts as no recorded purchase.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DUC) values ('CPF', ?, 'MARIA', ?)"),
                 {kCpfDevolucao, duc});
    }
    // A typed return row of one product; the list's events run as in the return dialog.
    void linha(int produto, const Currency &qtd, const QString &liberada = QStringLiteral("N"))
    {
        // Leaves DEV_MOI, ERRO and NR alone: the code under test fills them through the list's
        // events. The new row stays current after Post, so a test can read those fields straight
        // away.
        TClientDataSet &d = m_venda->CDSDevolucao();
        d.Append();
        d.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(produto);
        // Pads to six digits, so product 10 gives 000010, the code the tests pass to produto().
        d.FieldByName(QStringLiteral("DEV_CCP"))->SetAsString(QStringLiteral("%1").arg(produto, 6, 10, QLatin1Char('0')));
        d.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(qtd);
        // The return price is a fixed 15,00, apart from the product's 15,50, so totals in the
        // tests are multiples of 15: two pieces of one product and one of another make 45,00.
        d.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(TestSupport::money("15"));
        d.FieldByName(QStringLiteral("SUBTOT"))->SetAsCurrency(TestSupport::money("15") * qtd);
        // "S" marks the row as already released, and it then skips the purchase check.
        d.FieldByName(QStringLiteral("LIBERADA"))->SetAsString(liberada);
        d.Post();
    }
    // Takes what follows "from", so the argument can carry joins and a where clause besides the
    // table name.
    int conta(const QString &sql) const { return m_f.scalar(QStringLiteral("select count(*) from ") + sql).toInt(); }

private slots:
    void initTestCase()
    {
        // Set once before the first init(), so that whatever the fixture sets up finds the data
        // root already pointing into the temporary folder.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/devolucao-data")));
    }
    void init()
    {
        // The gate outlives a single test, so answers left by the previous row are cleared here.
        m_portao = FakeServicosVenda();
        QString erro;
        // Everything below works on m_f.dm, so a database that can't be set up ends init() here
        // with its own error text instead of failing later.
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        propriedades({});
        m_f.dm->pArquivoAuxiliar()->Ok = true;
        m_f.abreCaixa();
        // Comes after propriedades(), because the station is handed the settings row.
        estacao();
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (1, 'ANA', 'S')"));
    }
    void cleanup()
    {
        // Taken down in the reverse of the order they were built: the returns use the sale, the
        // sale uses the station, and the station uses the printer of the fixture, which goes last.
        m_dev.reset();
        m_venda.reset();
        m_estacao.reset();
        m_f.desmonta();
    }

    // Each typed row is checked against the customer's purchases and the deadline.
    void compraDaLinha_data()
    {
        QTest::addColumn<QString>("bdev");
        QTest::addColumn<QString>("rfid");
        QTest::addColumn<int>("prazo");
        QTest::addColumn<int>("produto");
        QTest::addColumn<QString>("liberada");
        QTest::addColumn<QString>("erro");
        // Expected NR of the row: 1 when it carries an error, 0 when it passes.
        QTest::addColumn<int>("nr");
        // Product 10 bought 31 days ago, 20 bought 30 days ago, 30 in the last finished sale, 40 never.
        QTest::newRow("um dia além do prazo") << "S" << "N" << 30 << 10 << "N" << "31 dias" << 1;
        // Thirty days against a limit of 30 still passes; the row above with 31 does not. Together
        // they pin the comparison to "more than", not "at least".
        QTest::newRow("no último dia do prazo") << "S" << "N" << 30 << 20 << "N" << "" << 0;
        // Product 40 does have a sold tag for this customer in the database, but with PRS_RFID at
        // N the tag doesn't count.
        QTest::newRow("nunca comprado") << "S" << "N" << 30 << 40 << "N" << "S/Compra" << 1;
        // A deadline of 0 switches the limit off: the purchase 31 days old, refused in the first
        // case, passes.
        QTest::newRow("sem prazo") << "S" << "N" << 0 << 10 << "N" << "" << 0;
        // K accepts just what was in the customer's last finished sale. Product 20 is within 30
        // days, but it was in sale 102 and the last one is 103.
        QTest::newRow("K e fora da última venda") << "K" << "N" << 30 << 20 << "N" << "S/Compra" << 1;
        QTest::newRow("K e na última venda fechada") << "K" << "N" << 30 << 30 << "N" << "" << 0;
        // Same product as in the case never bought, now with PRS_RFID on: the tag sold to the
        // customer three days ago stands in for a purchase.
        QTest::newRow("etiqueta vendida ao cliente") << "S" << "S" << 30 << 40 << "N" << "" << 0;
        // Product 40 would fail as never bought, so an empty error shows that the released row was
        // not checked at all.
        QTest::newRow("linha já liberada") << "S" << "N" << 30 << 40 << "S" << "" << 0;
    }
    void compraDaLinha()
    {
        QFETCH(QString, bdev);
        QFETCH(QString, rfid);
        QFETCH(int, prazo);
        QFETCH(int, produto);
        QFETCH(QString, liberada);
        // PRS_VDVI is S for this check of each row; the tests of the customer-level check set it
        // to N.
        propriedades({{"PRS_VDVI", QStringLiteral("S")}, {"PRS_BDEV", bdev}, {"PRS_RFID", rfid}, {"PRS_LDPD", prazo}});
        // The fetched variable produto hides the method of the same name, hence this->. All four
        // products exist, so a refused row is refused for its history and not for an unknown
        // product.
        for (int p : {10, 20, 30, 40})
            this->produto(p, QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')));
        // One product per sale, so that the age of a product's purchase and its place in the last
        // sale can be told apart.
        compra(101, 31, {10});
        compra(102, 30, {20});
        compra(103, 5, {30});
        m_f.exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_DTV, CEC_TIP, CEC_CLI) "
                                "values ('E280000000000000000000AA', 40, ?, 'CPF', ?)"),
                 {m_hoje.addDays(-3), kCpfDevolucao});
        // The open sale holds product 30 too and is the customer's latest movement.
        abreVenda();
        linha(produto, TestSupport::money("1"), liberada);

        const TClientDataSet &d = m_venda->CDSDevolucao();
        QFETCH(QString, erro);
        QFETCH(int, nr);
        QCOMPARE(d.FieldByName(QStringLiteral("ERRO"))->AsString(), erro);
        QCOMPARE(d.FieldByName(QStringLiteral("NR"))->AsInteger(), nr);
        // The row gets its item number even when it carries an error.
        QVERIFY(d.FieldByName(QStringLiteral("DEV_MOI"))->AsInteger() > 0);
    }

    // With RFID the head office's sales count too; a head office that fails leaves the local answer.
    void compraNaMatriz_data()
    {
        QTest::addColumn<bool>("matrizValida");
        QTest::addColumn<QString>("erro");
        QTest::newRow("comprado na matriz") << true << "";
        // Here the copy stays as the template is. The station can still attach to it, so the
        // failure comes from asking it and not from connecting.
        QTest::newRow("matriz com erro") << false << "S/Compra";
    }
    void compraNaMatriz()
    {
        QFETCH(bool, matrizValida);
        // No purchase and no tag of product 40 is written locally, so an empty error can come only
        // from the head office.
        propriedades({{"PRS_RFID", QStringLiteral("S")}, {"PRS_BDEV", QStringLiteral("S")}});
        produto(40, QStringLiteral("000040"));
        // The head office: another database where the customer is a partner of the shop.
        const QString caminho = m_f.dir->filePath(QStringLiteral("matriz.fdb"));
        QString falha;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(caminho, &falha), qPrintable(falha));
        if (matrizValida) {
            FbDatabase db;
            FbConnectParams p = m_f.dm->Conexao().params();
            p.database = caminho;
            db.attach(p);
            // Firebird lets other statements use a new column only once the change is committed,
            // so it is made before the transaction that fills MOV_COL begins.
            db.executeImmediate(QStringLiteral("alter table MOVIMENTO add MOV_COL integer"));
            TransactionGuard g(db);
            // The sale there has no CPF of its own. It is reached through the partner: COL_INF
            // holds the customer's number, COL_COD is 3, and MOV_COL = 3 ties the movement to it.
            // It is three days old, inside the default deadline.
            for (const QString &sql :
                 {QStringLiteral("insert into COLABORADOR (COL_COD, COL_TIP, COL_INF) values (3, 'CPF', '%1')").arg(kCpfDevolucao),
                  QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_FUN, MOV_COL) "
                                 "values (1, 4, 'S', current_date - 3, current_date - 3, 1, 3)"),
                  QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                 "values (1, 1, 40, 'S', 1, 10)")}) {
                FbStatement st(g.transaction(), sql);
                st.execute();
            }
            g.commit();
            // The test's own connection ends here; the code under test opens another through the
            // function below.
            db.detach();
        }
        abreVenda();
        int conexoes = 0;
        m_visao.conectaMatriz = [&]() {
            ++conexoes;
            auto db = std::make_unique<FbDatabase>();
            // Starts from the parameters of the shop's connection, so only the database path
            // differs.
            FbConnectParams p = m_f.dm->Conexao().params();
            p.database = caminho;
            db->attach(p);
            return db;
        };
        linha(40, TestSupport::money("1"));
        // Checked in both cases: the head office was really asked, and once for the one row, also
        // when it failed.
        QCOMPARE(conexoes, 1);
        QFETCH(QString, erro);
        QCOMPARE(m_venda->CDSDevolucao().FieldByName(QStringLiteral("ERRO"))->AsString(), erro);
    }

    // A station without head office, or a program that has no connection to it, leaves the local
    // answer: the row bought nowhere here is marked, and a missing connection is in the log.
    void semMatriz_data()
    {
        QTest::addColumn<bool>("servicoAusente");
        QTest::newRow("estacao sem matriz") << false;
        QTest::newRow("conexao nao configurada") << true;
    }
    void semMatriz()
    {
        QFETCH(bool, servicoAusente);
        propriedades({{"PRS_RFID", QStringLiteral("S")}, {"PRS_BDEV", QStringLiteral("S")}});
        produto(40, QStringLiteral("000040"));
        abreVenda();
        int pedidos = 0;
        // Both cases return null and differ only in the log line, so they must end with the same
        // mark on the row.
        m_visao.conectaMatriz = [&]() -> std::unique_ptr<FbDatabase> {
            ++pedidos;
            if (servicoAusente)
                PDV_SERVICO_AUSENTE("conexão com a matriz");
            return nullptr;
        };
        // Has to be registered before the row is typed. It does more than silence the message:
        // QtTest fails the test if an announced message never arrives.
        if (servicoAusente)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^service not wired: conexão com a matriz")));
        linha(40, TestSupport::money("1"));
        QCOMPARE(pedidos, 1);
        QCOMPARE(m_venda->CDSDevolucao().FieldByName(QStringLiteral("ERRO"))->AsString(), QStringLiteral("S/Compra"));
        QCOMPARE(m_venda->CDSDevolucao().FieldByName(QStringLiteral("NR"))->AsInteger(), 1);
    }

    // The customer-level check at F6: the message, the release by PRS_BDEV and its occurrence.
    void validaDevolucao_data()
    {
        // VDVI is N throughout and the customer row alone decides; the deadline is the default 30
        // days, so a purchase 10 days old passes and one 40 days old does not.
        QTest::addColumn<QString>("bdev");
        QTest::addColumn<int>("diasCompra");   // -1: no purchase date
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("esperado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("ocorrencia");
        QTest::addColumn<QString>("pedido");   // what was asked: "senha", "portao" or ""
        // Built from the same 40 days that the rows below use for the purchase date; changing one
        // means changing the other.
        const QString acima = QStringLiteral("Última compra em ")
                              + QDate::currentDate().addDays(-40).toString(QStringLiteral("dd/MM/yyyy"))
                              + QStringLiteral(" acima do limite de 30 dias! Favor verificar!");
        const QString sem = QStringLiteral("Sem registro de compra, favor verificar!");
        QTest::newRow("dentro do prazo") << "S" << 10 << false << true << "" << "" << "";
        // With S the refusal is final: no password is asked for and no occurrence is left.
        QTest::newRow("sem registro e sem liberação") << "S" << -1 << false << false << sem << "" << "";
        // The password would be accepted here, so the refusal together with the empty request list
        // shows that B never asks.
        QTest::newRow("B nunca libera") << "B" << 40 << true << false << acima << "" << "";
        // G and L ask for the same password. They differ in what stays behind: G leaves no trace,
        // L adds an occurrence to the sale.
        QTest::newRow("G libera com senha sem ocorrência") << "G" << 40 << true << true << acima << "" << "senha";
        QTest::newRow("L libera com senha e ocorrência")
            << "L" << 40 << true << true << acima
            << "Devolução acima do prazo de 30 dias liberada com senha gerente." << "senha";
        QTest::newRow("L sem compra com ocorrência")
            << "L" << -1 << true << true << sem << "Devolução sem registro de compra liberada com senha gerente."
            << "senha";
        // A refused password must leave nothing behind: no occurrence and no release flag.
        QTest::newRow("L com senha recusada") << "L" << 40 << false << false << acima << "" << "senha";
        // K goes through the authorization gate instead of the manager's password. The fake gate
        // adds nothing to the list it is given, so no occurrence is expected in the sale.
        QTest::newRow("K pelo portão de autorização") << "K" << 40 << true << true << acima << "" << "portao";
        // The message still appears, but the return goes on without anyone being asked, even
        // though the password would have been refused.
        QTest::newRow("outra letra libera sem pedir") << "X" << 40 << false << true << acima << "" << "";
        QTest::newRow("N não verifica") << "N" << -1 << false << true << "" << "" << "";
    }
    void validaDevolucao()
    {
        QFETCH(QString, bdev);
        QFETCH(int, diasCompra);
        QFETCH(bool, senha);
        propriedades({{"PRS_VDVI", QStringLiteral("N")}, {"PRS_BDEV", bdev}});
        cliente(diasCompra < 0 ? QVariant() : QVariant(m_hoje.addDays(-diasCompra)));
        abreVenda();
        QStringList pedidos;
        // Each fake notes that it was called before it answers. It also says no to an unexpected
        // title, so a wrong title shows up as a failed release.
        m_portao.senhaGerente = [&](const QString &titulo) {
            pedidos << QStringLiteral("senha");
            return titulo == QStringLiteral("Permitir devolução") && senha;
        };
        // Key, kind and reason must all match for a yes, which checks the arguments without a
        // separate comparison.
        m_portao.autoriza = [&](const QString &chave, int tipo, const QString &motivo, const QString &,
                                TListaOcorrencia *) {
            pedidos << QStringLiteral("portao");
            return chave == QLatin1String("PRS_BDEV") && tipo == 3
                   && motivo == QStringLiteral("Devolução acima do prazo de 30 dias") && senha;
        };
        MessageRecorder msgs;
        QFETCH(bool, esperado);
        QCOMPARE(m_dev->ValidaDevolucao(), esperado);
        QFETCH(QString, mensagem);
        // All information messages are joined, so a second, unexpected one fails the comparison
        // too.
        QCOMPARE(msgs.texts(MessageKind::Information).join(QLatin1Char('|')), mensagem);
        QFETCH(QString, pedido);
        QCOMPARE(pedidos.join(QLatin1Char(',')), pedido);
        QFETCH(QString, ocorrencia);
        QCOMPARE(m_venda->mOcorrenciaSenha.Count(), ocorrencia.isEmpty() ? 0 : 1);
        if (!ocorrencia.isEmpty()) {
            QCOMPARE(m_venda->mOcorrenciaSenha.Items(0).Mensagem(), ocorrencia);
            QCOMPARE(m_venda->mOcorrenciaSenha.Items(0).Tipo(), tpDevolucao);
        }
        // The flag is set only by a release. A purchase in time and the setting N pass without a
        // message, and then it stays false.
        QCOMPARE(m_venda->pSenhaLimiteDias, esperado && !mensagem.isEmpty());
        // A release holds for the rest of the sale.
        if (esperado) {
            // For released cases the second call has the same old or missing purchase date, so the
            // silence comes from the release being remembered.
            msgs.clear();
            QVERIFY(m_dev->ValidaDevolucao());
            QVERIFY(msgs.texts().isEmpty());
        }
    }

    // F6: when the customer is asked for, and when the check is skipped.
    void f6_data()
    {
        QTest::addColumn<QString>("dcv");
        QTest::addColumn<QString>("bdev");
        QTest::addColumn<bool>("comCliente");
        QTest::addColumn<bool>("identifica");
        QTest::addColumn<bool>("comLinha");
        QTest::addColumn<bool>("pediuCliente");
        QTest::addColumn<bool>("abriu");
        // With both settings at N neither the price nor the check needs to know the customer, so
        // the dialog opens without asking.
        QTest::newRow("sem cliente com DCV e BDEV N") << "N" << "N" << false << false << false << false << true;
        QTest::newRow("sem cliente e identificação cancelada") << "S" << "S" << false << false << false << true << false;
        // Identification works, but the customer has no purchase date and S refuses. The cashback
        // balance has been loaded by then all the same.
        QTest::newRow("cliente identificado e sem compra") << "S" << "S" << false << true << false << true << false;
        // The customer has no purchase date here either, so the check would refuse. A row already
        // in the list is what lets F6 straight through.
        QTest::newRow("segundo F6 pula a verificação") << "S" << "S" << true << false << true << false << true;
    }
    void f6()
    {
        QFETCH(QString, dcv);
        QFETCH(QString, bdev);
        QFETCH(bool, comCliente);
        QFETCH(bool, identifica);
        QFETCH(bool, comLinha);
        propriedades({{"PRS_VDVI", QStringLiteral("N")}, {"PRS_BDEV", bdev}, {"PRS_DCV", dcv}});
        // The date is left empty on purpose: wherever the check runs with S it refuses, so an
        // opened dialog means it was skipped.
        cliente(QVariant());
        produto(10, QStringLiteral("000010"));
        abreVenda(comCliente);
        if (comLinha)
            linha(10, TestSupport::money("2"));
        bool pediu = false, mostrou = false;
        QString saldo;
        m_visao.identificaCliente = [&] {
            pediu = true;
            if (!identifica)
                return false;
            // Returning true isn't enough. The header has to hold the customer afterwards, as the
            // balance and the purchase check work from it.
            TClientDataSet &cab = m_venda->CDSCadastro();
            cab.Edit();
            cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
            cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(kCpfDevolucao);
            cab.Post();
            return true;
        };
        m_visao.carregaSaldoCashback = [&](const QString &, const QString &inc) { saldo = inc; };
        m_visao.mostraDialogo = [&] { mostrou = true; };
        QString contador;
        m_visao.mostraQtdDevolucao = [&](const QString &t) { contador = t; };
        MessageRecorder msgs;
        QFETCH(bool, pediuCliente);
        QFETCH(bool, abriu);
        QCOMPARE(m_dev->BtnDevolucaoClick(), abriu);
        QCOMPARE(mostrou, abriu);
        QCOMPARE(pediu, pediuCliente);
        // The balance is asked for only after a fresh identification; the case with a customer
        // already on the sale expects none.
        QCOMPARE(saldo, identifica ? kCpfDevolucao : QString());
        // Two pieces at 15,00 give "2 - R$ 30,00", and an empty list leaves the bare label. It is
        // expected even when the dialog didn't open, so the counter is refreshed on every way out
        // tested here.
        QCOMPARE(contador, comLinha ? QStringLiteral("Devolução : 2 - R$ 30,00") : QStringLiteral("Devolução : "));
    }

    // The return price by PRS_DCV: earlier sales to the customer, the price list, the size.
    void preco_data()
    {
        QTest::addColumn<QString>("dcv");
        QTest::addColumn<QString>("pauta");   // PRS_TPTA
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<Currency>("valor");
        QTest::addColumn<bool>("retorno");
        // Product 10 (PRO_VLR 15,50) sold at 10,00 forty days ago and at 12,00 ten days ago, the
        // later sale with 20,00 freight on 100,00 of goods.
        QTest::newRow("S a última venda") << "S" << "S" << 0 << TestSupport::money("12") << true;
        // Reads MOI_VLQ of the latest sale, which compra() wrote equal to the price, hence 12,00
        // again. The 8,00 belongs to the older sale and is ignored.
        QTest::newRow("L o valor líquido") << "L" << "S" << 0 << TestSupport::money("12") << true;
        // The freight is taken off in proportion: 20,00 on 100,00 is 20 percent, and 12,00 less
        // 2,40 gives 9,60.
        QTest::newRow("F menos o frete") << "F" << "S" << 0 << TestSupport::money("9.60") << true;
        // Takes the lowest net value among the sales, 8,00 of the older one, and keeps it because
        // it is under the list price of 15,50.
        QTest::newRow("M a menor venda contra a pauta") << "M" << "S" << 0 << TestSupport::money("8") << true;
        // N ignores the purchases, although both exist, and takes the list price.
        QTest::newRow("N a pauta") << "N" << "S" << 0 << TestSupport::money("15.50") << true;
        // The purchases were made without a size, so size 3 finds none. The list price is still
        // offered, but Retorno is false to say that it doesn't come from a sale.
        QTest::newRow("tamanho nunca comprado") << "S" << "S" << 3 << TestSupport::money("15.50") << false;
        // With N the purchases don't help, and under M the header's MOV_EPT of 7 has no price
        // written for it, so the value is zero and Retorno false.
        QTest::newRow("fora da pauta e sem compra") << "N" << "M" << 0 << TestSupport::money("0") << false;
    }
    void preco()
    {
        QFETCH(QString, dcv);
        QFETCH(QString, pauta);
        QFETCH(int, tamanho);
        propriedades({{"PRS_DCV", dcv}, {"PRS_TPTA", pauta}});
        produto(10, QStringLiteral("000010"));
        // The older sale is the cheaper one, so "latest" and "lowest" give different answers and
        // the letters can be told apart.
        compra(101, 40, {10}, QStringLiteral("10"));
        compra(102, 10, {10}, QStringLiteral("12"));
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_VFR = 20 where MOV_COD = 102"));
        // The older sale's net value per piece was 8,00.
        m_f.exec(QStringLiteral("update MOVIMENTOITENS set MOI_VLQ = 8 where MOI_MOV = 101"));
        abreVenda();
        // Only this case needs the price list chosen on the header, so the others keep the header
        // as it was loaded.
        if (pauta == QLatin1String("M")) {
            TClientDataSet &cab = m_venda->CDSCadastro();
            cab.Edit();
            cab.FieldByName(QStringLiteral("MOV_EPT"))->SetAsInteger(7);
            cab.Post();
        }
        MessageRecorder msgs;
        const std::unique_ptr<TValorDev> v = m_dev->CarregaPrecoDevolucao(10, 0, tamanho);
        QFETCH(Currency, valor);
        QFETCH(bool, retorno);
        QCOMPARE(v->Valor.toDouble(), valor.toDouble());
        QCOMPARE(v->Retorno, retorno);
        // A price taken from an earlier sale is also filled in by size; slot 5 is sampled. The
        // cases priced from the list are left out.
        if (retorno && dcv != QLatin1String("N"))
            QCOMPARE(v->PrecoTam[5], v->Valor);
    }

    // Goods the customer still holds on consignment are listed and need a release.
    void consignado_data()
    {
        QTest::addColumn<QString>("pdmc");
        QTest::addColumn<bool>("grade");
        QTest::addColumn<bool>("libera");
        QTest::addColumn<bool>("esperado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sem grade e liberado")
            << "S" << false << true << true << "Lista de produto(s) que não pode ser devolvido(s).\n\nProduto: 000010\n";
        QTest::newRow("sem grade e cancelado")
            << "S" << false << false << false << "Lista de produto(s) que não pode ser devolvido(s).\n\nProduto: 000010\n";
        // With a grid the held quantity is compared by size, and the text names the size, here P
        // from the first slot.
        QTest::newRow("tamanho em consignação")
            << "S" << true << true << true << "Devolução de produtos em consignação.\n\nProduto: 000010  Tam: P\n";
        // With N the goods are still listed and can still be released; only the heading changes,
        // sending the user to the consignment return.
        QTest::newRow("pela venda de consignado")
            << "N" << false << true << true
            << "Devolução de produtos em consignação. (Pela venda de consignado! Favor devolver pela devolução do "
               "consignado!)\n\nProduto: 000010\n";
    }
    void consignado()
    {
        QFETCH(QString, pdmc);
        QFETCH(bool, grade);
        QFETCH(bool, libera);
        propriedades({{"PRS_PDMC", pdmc}});
        cliente(QVariant());
        produto(10, QStringLiteral("000010"), QStringLiteral("15.50"), grade);
        produto(20, QStringLiteral("000020"));
        // Two pieces are held. With a grid they sit in the first size as well; without one the
        // grid is null and that slot is zero.
        m_f.exec(QStringLiteral("insert into ESTOQUETERCEIROS (ETE_TPC, ETE_INC, ETE_PRO, ETE_DTE, ETE_GRD, ETE_Q01, "
                                "ETE_QTD) values ('CPF', ?, 10, current_date, ?, ?, 2)"),
                 {kCpfDevolucao, grade ? QVariant(1) : QVariant(), grade ? 2 : 0});
        abreVenda();
        TClientDataSet &d = m_venda->CDSDevolucao();
        // Product 20 is returned too but not held, so its absence from the expected text shows
        // that only held goods are listed. The rows are built by hand because the size fields must
        // be in before Post.
        for (int p : {10, 20}) {
            d.Append();
            d.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(p);
            d.FieldByName(QStringLiteral("DEV_CCP"))->SetAsString(QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')));
            d.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(TestSupport::money("1"));
            if (grade && p == 10) {
                d.FieldByName(QStringLiteral("DEV_GRD"))->SetAsInteger(1);
                d.FieldByName(QStringLiteral("DEV_Q01"))->SetAsInteger(1);
                d.FieldByName(QStringLiteral("DEV_G01"))->SetAsString(QStringLiteral("P"));
            }
            d.Post();
        }
        QString mostrado;
        bool ofereceu = false;
        // Keeps the list shown and whether a release was offered; its answer must come back as the
        // result of VerificaDevolucao().
        m_visao.ocorrencias = [&](const QString &, const QString &t, bool liberavel) {
            mostrado = t;
            ofereceu = liberavel;
            return libera;
        };
        QFETCH(bool, esperado);
        QCOMPARE(m_dev->VerificaDevolucao(QStringLiteral("CPF"), kCpfDevolucao), esperado);
        QFETCH(QString, texto);
        QCOMPARE(mostrado, texto);
        QVERIFY(ofereceu);
        // Nothing held by another customer: no list at all.
        mostrado.clear();
        // The same rows are still in the list, but this customer holds nothing, so the check
        // passes without opening the screen.
        QVERIFY(m_dev->VerificaDevolucao(QStringLiteral("CPF"), QStringLiteral("98765432100")));
        QVERIFY(mostrado.isEmpty());
    }

    // F8 of a sale with goods taken back writes the return movement in the closing transaction.
    void fechamentoComDevolucao()
    {
        produto(10, QStringLiteral("000010"));
        produto(20, QStringLiteral("000020"));
        // Product 20's digest no longer matches its row: it keeps it.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_MD5 = 'ALTERADO' where PRO_COD = 20"));
        // Reads the row back instead of using the literals of the insert, so the digest is worked
        // out from values of the types and scale the database gives.
        FbTransaction ler(m_f.dm->Conexao());
        FbStatement st(ler, QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                                           "PRO_QTD, PRO_DEM from PRODUTO where PRO_COD = 10"));
        st.execute();
        QVERIFY(st.next());
        const QString md5 = TMovVendaItens::DigestoProduto(st.value(0), st.value(1), st.value(2), st.value(3),
                                                           st.value(4), st.value(5), st.value(6), st.value(7),
                                                           st.value(8).toDateTime());
        // Only the stock differs from the first digest, 10 plus the 2 returned. This is what the
        // close should leave, having found the old digest valid.
        const QString md5Depois = TMovVendaItens::DigestoProduto(
            st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5), st.value(6),
            QVariant::fromValue(st.value(7).value<Currency>() + TestSupport::money("2")), st.value(8).toDateTime());
        st.close();
        ler.commit();
        // Makes product 10's digest agree with its row. Product 20 keeps a wrong one, and the
        // close must not repair it.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = 10"), {md5});

        // The returns paid with the printer's form of their own, so the tape tells them from the cash.
        EcfEmulator &ecf = m_f.ecf();
        // Rebuilds the station before carregaVenda() hands it to the sale; later would be too late
        // for the sale to use it.
        estacao(ecf.AchaFPGDescricao(QStringLiteral("DEVOLUCAO"))->Indice);
        ecf.AbreCupom();
        ecf.VendeItem(QStringLiteral("1"), QStringLiteral("CAMISA"), QStringLiteral("FF"), 1, 100);
        // Not done by abreVenda(), because the movement has to carry the number of the coupon just
        // opened. Its total of 100,00 equals the item sold on the printer.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP, MOV_TOT, "
                                "MOV_FUN, MOV_ECF, MOV_TPC, MOV_INC) values (?, 1, 'S', ?, ?, 100, 100, 1, ?, 'CPF', ?)"),
                 {kVendaDevolucao, m_hoje, VendaFixture::serie(), ecf.NumCupom().toInt(), kCpfDevolucao});
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                "values (50001, ?, 20, 'S', 1, 100)"),
                 {kVendaDevolucao});
        carregaVenda();
        m_venda->pNumCOO = ecf.NumCupom().toInt();
        // The insert gives no MOV_SEQ, so the value is read back; the note on the return movement
        // quotes it.
        const int seq = m_f.scalar(QStringLiteral("select MOV_SEQ from MOVIMENTO where MOV_COD = %1").arg(kVendaDevolucao)).toInt();
        linha(10, TestSupport::money("2"));
        // Must be read before the next linha(), which makes product 20 the current row.
        const int moi = m_venda->CDSDevolucao().FieldByName(QStringLiteral("DEV_MOI"))->AsInteger();
        linha(20, TestSupport::money("1"));

        FakeFechamento falso;
        TMovVendaParcelas parcelas(*m_venda, falso);
        parcelas.Liga();
        TMovVendaFechamento fecha(*m_f.dm, *m_estacao, *m_venda, parcelas, falso, falso);
        TPagamentoSimples pagto;
        TPagamentoLinha dinheiro;
        // The sale is 100,00 and the returns are 2 x 15,00 plus 15,00, which leaves 55,00 to pay
        // in cash.
        dinheiro.MOP_VLR = TestSupport::money("55");
        pagto.linhas = {dinheiro};
        fecha.Pagamento = &pagto;
        // The close's question about consigned goods goes to the real check, so both parts are
        // tested together. Nothing is held here, so it passes.
        falso.verificaDevolucao = [this](const QString &t, const QString &i) { return m_dev->VerificaDevolucao(t, i); };
        MessageRecorder msgs;
        // Any question the close asks is answered No.
        msgs.setDefaultReply(MessageReply::No);
        // The coupon's opening and item are already on the tape; only lines after this mark come
        // from the close.
        const int antes = int(ecf.tape().size());
        QCOMPARE(fecha.BtnPagamentoClick(), TFimPagamento::Gravada);
        // The returns reach the printer before the cash.
        QStringList pagos;
        for (const QString &l : ecf.tape().mid(antes))
            if (l.startsWith(QLatin1String("DEVOLUCAO")) || l.startsWith(QLatin1String("DINHEIRO")))
                pagos << l.simplified();
        QCOMPARE(pagos, (QStringList{QStringLiteral("DEVOLUCAO 45,00"), QStringLiteral("DINHEIRO 55,00")}));

        QCOMPARE(conta(QStringLiteral("MOVIMENTO where MOV_MOT = 8")), 1);
        // One string compares the whole row. A null field would make the SQL concatenation null,
        // so a column left unwritten fails as well.
        const QString linhaRetorno =
            m_f.scalar(QStringLiteral("select MOV_SIT || '|' || MOV_OBS || '|' || MOV_TOP || '|' || MOV_TOT || '|' || "
                                      "MOV_MCF || '|' || MOV_INC from MOVIMENTO where MOV_MOT = 8"))
                .toString();
        QCOMPARE(linhaRetorno, QStringLiteral("E|DEVOLUCAO REF. VENDA (%1)|45.00|45.00|%2|%3")
                                   .arg(seq)
                                   .arg(fecha.UltimoMCX())
                                   .arg(kCpfDevolucao));
        QCOMPARE(conta(QStringLiteral("MOVIMENTOITENS I join MOVIMENTO M on M.MOV_COD = I.MOI_MOV "
                                      "where M.MOV_MOT = 8 and I.MOI_SIT = 'E'")),
                 2);
        // Finds the item by the number the row got when typed, which shows that the close keeps
        // that number. Its value is for the line, 2 x 15,00, not per piece.
        QCOMPARE(m_f.scalar(QStringLiteral("select MOI_VLQ from MOVIMENTOITENS where MOI_COD = %1").arg(moi)).toDouble(),
                 30.0);
        // The stock came back and the digests followed the rule.
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(), TestSupport::money("12"));
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = 10")).toString().trimmed(),
                 md5Depois);
        // The stored digest didn't match before the close, so it stays as it was although the
        // stock changed.
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = 20")).toString().trimmed(),
                 QStringLiteral("ALTERADO"));
        QCOMPARE(m_f.scalar(QStringLiteral("select MOV_DEV from MOVIMENTO where MOV_COD = %1").arg(kVendaDevolucao)).value<Currency>(),
                 TestSupport::money("45"));
    }

    // Goods returned worth more than the sale: change in cash leaves the drawer (the printer's
    // change comes out of its cash); change kept as the customer's credit is the customer's
    // negative receivable, and the printer is paid the return only up to the coupon, so it gives
    // no change the drawer never paid.
    void devolucaoAcimaDaVenda_data()
    {
        // 1 gives the change in cash, 2 keeps it as the customer's credit.
        QTest::addColumn<int>("trocoComo");
        QTest::addColumn<QStringList>("fita");
        QTest::addColumn<QString>("credito");
        QTest::addColumn<double>("dinheiro");
        // The printer is paid all 45,00 on a coupon of 30,00 and gives 15,00 change from its cash,
        // so the cash form ends at -15,00.
        QTest::newRow("troco em dinheiro")
            << 1 << QStringList{QStringLiteral("DEVOLUCAO 45,00"), QStringLiteral("TROCO R$ 15,00")} << QString()
            << -15.0;
        // The return is cut to the coupon's 30,00, so the printer has no change to give and its
        // cash stays at zero. The other 15,00 lives on as the credit row.
        QTest::newRow("troco como crédito do cliente")
            << 2 << QStringList{QStringLiteral("DEVOLUCAO 30,00")}
            << QStringLiteral("2|CREDITO REFERENTE DEV OU TROCO DE VENDA") << 0.0;
    }
    void devolucaoAcimaDaVenda()
    {
        QFETCH(int, trocoComo);
        // Its first entry also serves for the printer's register: the R07 row of the returns must
        // hold the same amount, with the decimal point turned into a comma.
        QFETCH(QStringList, fita);
        // Origin and note of the negative receivable. An empty text means that no such row may
        // exist, as when the change leaves in cash.
        QFETCH(QString, credito);
        QFETCH(double, dinheiro);
        produto(10, QStringLiteral("000010"));
        produto(20, QStringLiteral("000020"));
        EcfEmulator &ecf = m_f.ecf();
        estacao(ecf.AchaFPGDescricao(QStringLiteral("DEVOLUCAO"))->Indice);
        ecf.AbreCupom();
        ecf.VendeItem(QStringLiteral("1"), QStringLiteral("CAMISA"), QStringLiteral("FF"), 1, 30);
        // The header total is already what remains after the returns: 30,00 less 45,00 is -15,00.
        m_f.exec(
            QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP, MOV_TOT, "
                           "MOV_FUN, MOV_ECF, MOV_TPC, MOV_INC) values (?, 1, 'S', ?, ?, 30, -15, 1, ?, 'CPF', ?)"),
            {kVendaDevolucao, m_hoje, VendaFixture::serie(), ecf.NumCupom().toInt(), kCpfDevolucao});
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                "values (50001, ?, 20, 'S', 1, 30)"),
                 {kVendaDevolucao});
        carregaVenda();
        m_venda->pNumCOO = ecf.NumCupom().toInt();
        // 45,00 returned against 30,00 bought: the customer owes nothing and is owed 15,00.
        linha(10, TestSupport::money("2"));
        linha(20, TestSupport::money("1"));

        FakeFechamento falso;
        TMovVendaParcelas parcelas(*m_venda, falso);
        parcelas.Liga();
        TMovVendaFechamento fecha(*m_f.dm, *m_estacao, *m_venda, parcelas, falso, falso);
        // No payment line is added, since the returns more than cover the sale.
        TPagamentoSimples pagto;
        pagto.trocoComo = trocoComo;
        fecha.Pagamento = &pagto;
        falso.verificaDevolucao = [this](const QString &t, const QString &i) { return m_dev->VerificaDevolucao(t, i); };
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        const int antes = int(ecf.tape().size());
        QCOMPARE(fecha.BtnPagamentoClick(), TFimPagamento::Gravada);
        QStringList pagos;
        for (const QString &l : ecf.tape().mid(antes))
            if (l.startsWith(QLatin1String("DEVOLUCAO")) || l.startsWith(QLatin1String("DINHEIRO"))
                || l.startsWith(QLatin1String("TROCO")))
                pagos << l.simplified();
        QCOMPARE(pagos, fita);
        QCOMPARE(ecf.AchaFPGIndice(QStringLiteral("01"))->Total, dinheiro);
        // The return's register carries what the tape says of it.
        QCOMPARE(QStringLiteral("DEVOLUCAO ")
                     + m_f.scalar(QStringLiteral("select replace(cast(R07_VLR as varchar(20)), '.', ',') from "
                                                 "RELATORIOR07 where R07_FPA = 5"))
                           .toString(),
                 fita.first());
        // The credit row the change leaves (its amount is the header's change, which this
        // simplified payment does not work out).
        QCOMPARE(m_f.scalar(QStringLiteral("select coalesce(list(REC_ORI || '|' || trim(REC_OB1)), '') "
                                           "from RECEBER where REC_INF = '%1' and REC_VLR < 0")
                                .arg(kCpfDevolucao))
                     .toString(),
                 credito);
    }

    // The close's rows for RFID tags, unique codes and credits used, and nothing without them.
    void tagsCodigosECreditos_data()
    {
        QTest::addColumn<Currency>("devolvido");
        QTest::addColumn<Currency>("abatido");
        QTest::addColumn<int>("retornos");
        QTest::addColumn<int>("epc");
        QTest::addColumn<int>("barras");
        QTest::addColumn<int>("abatimentos");
        QTest::addColumn<int>("baixas");
        QTest::newRow("sem devolução e sem crédito") << TestSupport::money("0") << TestSupport::money("0") << 0 << 0 << 0 << 0 << 0;
        // A return writes one movement, and only with it come the rows for tags and unique codes.
        QTest::newRow("devolução com etiquetas e códigos") << TestSupport::money("15") << TestSupport::money("0") << 1 << 1 << 1 << 0 << 0;
        // A credit used writes one cash entry and one settlement, but no return movement and no
        // tag rows.
        QTest::newRow("créditos usados") << TestSupport::money("0") << TestSupport::money("30") << 0 << 0 << 0 << 1 << 1;
    }
    void tagsCodigosECreditos()
    {
        QFETCH(Currency, devolvido);
        QFETCH(Currency, abatido);
        // Tags and unique codes are on in all the cases, so the zeros expected without a return
        // come from the amounts and not from the settings.
        propriedades({{"PRS_RFID", QStringLiteral("S")}, {"PRS_CUNI", QStringLiteral("S")}});
        produto(10, QStringLiteral("000010"));
        cliente(QVariant());
        m_f.exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO) values ('E2800000000000000000VEND', 10)"));
        // The returned code already stands under the open sale. With a return it must end under
        // the return movement instead.
        m_f.exec(QStringLiteral("insert into MOVIMENTOBARRAS (MOB_MOV, MOB_CBA, MOB_SIT, MOB_MOI) "
                                "values (%1, 'UNICO-DEVOLVIDO', 'E', 1)").arg(kVendaDevolucao));
        abreVenda();
        if (devolvido > Currency())
            linha(10, TestSupport::money("1"));
        TClientDataSet &tags = m_venda->CDSEpc();
        // One tag sold with item 50001 and one returned with item 77. Only the sold one has a
        // CODIGOEPC row, so that is the row the count on that table finds.
        tags.AppendRecord({QStringLiteral("E2800000000000000000VEND"), 50001, QStringLiteral("S")});
        tags.AppendRecord({QStringLiteral("E2800000000000000000DEVO"), 77, QStringLiteral("E")});
        m_venda->CDSUnico().AppendRecord({QStringLiteral("UNICO-DEVOLVIDO"), 77, QStringLiteral("E")});
        m_venda->CDSUnico().AppendRecord({QStringLiteral("UNICO-VENDIDO"), 50001, QStringLiteral("S")});
        TClientDataSet &abt = m_venda->CDSAbtDevolucao();
        abt.AddField(QStringLiteral("NMARCA"), ftInteger);
        abt.AddField(QStringLiteral("REC_ORI"), ftInteger);
        abt.AddField(QStringLiteral("REC_DTA"), ftDate);
        for (const char *c : {"REC_PER", "REC_MCX", "REC_COD"})
            abt.AddField(QLatin1String(c), ftInteger);
        abt.AddField(QStringLiteral("VALOR_SEL"), ftCurrency);
        abt.CreateDataSet();
        const QDate antes = m_hoje.addDays(-5);
        // The one row to be settled: marked, and of origin 2. The next is marked but of origin 1,
        // and the last is of origin 2 but unmarked, so each condition is tested alone.
        abt.AppendRecord({1, 2, antes, 1, 3, 1, QVariant::fromValue(TestSupport::money("30"))});
        abt.AppendRecord({1, 1, antes, 1, 3, 2, QVariant::fromValue(TestSupport::money("20"))});
        abt.AppendRecord({0, 2, antes, 1, 3, 3, QVariant::fromValue(TestSupport::money("10"))});
        // The customer's credit of 35,00, 5,00 of it used before: 30,00 left for this sale.
        m_f.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                                "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP) "
                                "values (?, 1, 3, 1, 2, 1, 'CPF', '11111111111', ?, ?, -35, -35, 2, '0', 1, 'S')"),
                 {antes, antes, antes});
        // Takes number 1 of this receivable, so the new settlement must get 2. The amounts are
        // negative like the credit: -35,00 less -5,00 leaves -30,00.
        m_f.exec(QStringLiteral("insert into RECEBERPAGTO (PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD, PRE_VLP) "
                                "values (?, 1, 3, 1, 1, -5)"),
                 {antes});
        // The two amounts decide which rows are written, and the name ends up in the text of the
        // cash entry.
        TClientDataSet &cab = m_venda->CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_DEV"))->SetAsCurrency(devolvido);
        cab.FieldByName(QStringLiteral("MOV_ABT"))->SetAsCurrency(abatido);
        cab.FieldByName(QStringLiteral("COL_RAZ"))->SetAsString(QStringLiteral("MARIA"));
        m_venda->mOperador = 7;

        const OpenTill caixa = openTillFrom(m_f.dm->CDSCaixa());
        {
            // The function writes through the transaction it is handed; the test commits it before
            // counting.
            TransactionGuard g(m_f.dm->Conexao());
            GravaDevolucaoCreditos(*m_f.dm, g.transaction(), *m_venda, caixa, 99);
            g.commit();
        }
        QFETCH(int, retornos);
        QFETCH(int, epc);
        QFETCH(int, barras);
        QFETCH(int, abatimentos);
        QFETCH(int, baixas);
        QCOMPARE(conta(QStringLiteral("MOVIMENTO where MOV_MOT = 8")), retornos);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOEPC where MOE_SIT = 'E' and MOE_MOI = 77")), epc);
        // Checks the sold tag: it is tied to this sale and customer, which also happens only in
        // the case with a return.
        QCOMPARE(conta(QStringLiteral("CODIGOEPC where CEC_MOV = %1 and CEC_CLI = '%2' and CEC_FLV = 1").arg(kVendaDevolucao).arg(kCpfDevolucao)),
                 epc);
        // With a return the code is found under another movement and, by the next check, no longer
        // under the sale. Without one, the row prepared above stays where it was.
        QCOMPARE(conta(QStringLiteral("MOVIMENTOBARRAS where MOB_SIT = 'E' and MOB_MOV <> %1").arg(kVendaDevolucao)), barras);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOBARRAS where MOB_MOV = %1").arg(kVendaDevolucao)), 1 - barras);
        // 99 is the number passed to the call and 7 is the operator set on the sale.
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 6 and MCX_MCX = 99 and MCX_FUN = 7 "
                                      "and MCX_HIS = 'ABATIMENTO DE CREDITO MARIA'")),
                 abatimentos);
        // Only the marked credit of origin 2 is settled, with the next number of its receivable.
        QCOMPARE(conta(QStringLiteral("RECEBERPAGTO where PRE_COD = 2 and PRE_REC = 1 and PRE_VLP = -30 "
                                      "and PRE_PEB = 1 and PRE_MUL = 0")),
                 baixas);
        // One settlement was there from the start, so the total proves that the two other credits
        // in the list were not settled.
        QCOMPARE(conta(QStringLiteral("RECEBERPAGTO")), 1 + baixas);
    }
};

// The test class is declared in a source file and not in a header, so Qt needs its moc code
// included below the class.
PDV_TEST_MAIN(TstMovVendaDevolucao)
#include "tst_movvenda_devolucao.moc"
