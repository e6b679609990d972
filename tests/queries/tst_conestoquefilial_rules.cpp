// The stock per branch as the head office and the back office give it: the listing by the head
// office's stock mode, the branch restriction, reserved pieces, pre-sales, the own branch taken
// from this shop's database, and the back office's login, headers and failures.
#include <queries/conestoquefilial_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <platform/pdverror.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/sqlteste.h>
#include <tests/support/stubserver.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

// Runs the stock rules against two real databases and a stub HTTP server. The head office database
// sits on a private Firebird server and the shop's is a file of its own, both copied from the
// template and filled once in initTestCase. The tests share these rows, so each sets the stock
// mode it needs before querying. The product tests follow the order prepare, query, correct the
// own branch, compute the balance, and compare the result as text. The back office tests touch
// neither stock table and check what is sent and how a bad answer surfaces.
class TstConEstoqueFilialRules : public QObject {
    Q_OBJECT

    TestSupport::PrivateFbServer m_servidor;
    // Holds the shop's database file. It is declared before m_local, so the folder is removed
    // after that connection is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    FbDatabase m_matriz;
    FbDatabase m_local;

    void matriz(const QString &sql, const QVariantList &p = {}) { TestSupport::executaSql(m_matriz, sql, p); }
    void local(const QString &sql, const QVariantList &p = {}) { TestSupport::executaSql(m_local, sql, p); }
    // Update or insert keeps a single PRS_CESM row, so one data row's mode replaces the mode left
    // by the previous one.
    void modo(const QString &valor)
    {
        matriz(QStringLiteral(
                   "update or insert into PROPRIEDADE (PRP_COD, PRP_CHA) values ('PRS_CESM', ?) matching (PRP_COD)"),
               {valor});
    }
    // Gives product 1234 a stock row at one branch. The total is derived from the two sizes and
    // the reserved total from r01, so estoque(3, 3, 3) stores 3 pieces with 3 reserved, which
    // leaves a balance of 0.
    void estoque(int filial, int q01, int r01, int q02 = 0)
    {
        matriz(
            QStringLiteral("insert into PRODUTOLOCAL (PRL_EMP, PRL_PRO, PRL_FIL, PRL_LCD, PRL_Q01, PRL_R01, PRL_Q02, "
                           "PRL_QTP, PRL_QTR) values (1, 1234, ?, 1, ?, ?, ?, ?, ?)"),
            {filial, q01, r01, q02, q01 + q02, r01});
    }
    // "branch:size1/size2/total" per row, by branch.
    static QString resumo(TClientDataSet &ds)
    {
        // The map sorts by branch, so the comparison does not depend on the order of the dataset.
        // It expects one row per branch: a second row for the same branch would replace the first
        // in the text.
        QMap<int, QString> m;
        for (ds.First(); !ds.Eof(); ds.Next())
            m.insert(ds.FieldByName(QStringLiteral("FIL_COD"))->AsInteger(),
                     QStringLiteral("%1:%2/%3/%4")
                         .arg(ds.FieldByName(QStringLiteral("FIL_COD"))->AsInteger())
                         .arg(ds.FieldByName(QStringLiteral("TOT_Q01"))->AsLargeInt())
                         .arg(ds.FieldByName(QStringLiteral("TOT_Q02"))->AsLargeInt())
                         .arg(ds.FieldByName(QStringLiteral("TOT_QTD"))->AsLargeInt()));
        return QStringList(m.values()).join(QLatin1Char(' '));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_servidor.start(), qPrintable(m_servidor.error()));
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/estoquefilial-XXXXXX"));
        QString erro;
        // The head office copy goes into the server's own data folder and is reached through the
        // server's parameters, while the shop's copy below is attached by its path alone.
        const QString banco = QDir(m_servidor.dataFolder()).filePath(QStringLiteral("matriz-estoque.fdb"));
        // Clears a file of the same name before the template is copied there.
        QFile::remove(banco);
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        FbConnectParams p = m_servidor.params(banco);
        p.password = m_servidor.password();
        m_matriz.attach(p);
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("loja.fdb")), &erro),
                 qPrintable(erro));
        FbConnectParams l;
        l.database = m_dir->filePath(QStringLiteral("loja.fdb"));
        m_local.attach(l);

        matriz(QStringLiteral("insert into GRADE (GRD_COD, GRD_G01, GRD_G02) values (1, 'P', 'M')"));
        matriz(QStringLiteral("insert into COR (COR_COD, COR_NOM) values (7, 'AZUL')"));
        // The note in MDL_OBE exists only in the head office; the shop's model 50 is inserted
        // without it. Reading it back in produto therefore shows that it came from the head
        // office, by way of the product's PRO_MDL.
        matriz(QStringLiteral("insert into MODELO (MDL_COD, MDL_CCP, MDL_NOM, MDL_EMP, MDL_OBE) values (50, 'M50', "
                              "'CAMISA', 1, 'LAVAR A MAO')"));
        matriz(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_MDL, PRO_COR, PRO_EMP) "
                              "values (1234, '00012', 'CAMISA AZUL', 1, 50, 7, 1)"));
        // Six branches are created but branch 4 gets no stock row below. That gives the case of an
        // own branch the head office holds no stock for.
        for (int f = 1; f <= 6; ++f)
            matriz(QStringLiteral("insert into FILIAL (FIL_COD, FIL_APE, FIL_EMP) values (?, ?, 1)"),
                   {f, QStringLiteral("LOJA %1").arg(f)});
        estoque(1, 5, 0, 2);
        estoque(2, 1, 0);
        estoque(3, 3, 3); // every piece reserved
        estoque(5, 0, 0, 5);
        estoque(6, 2, 0);
        // Branch 5's pre-sales: 2 out, 1 returned, 1 ordered, all of size 2.
        matriz(QStringLiteral("insert into PREVENDA (PVE_EMP, PVE_FIL, PVE_COD, PVE_TIP) values (1, 5, 1, 1)"));
        matriz(QStringLiteral("insert into PREVENDA (PVE_EMP, PVE_FIL, PVE_COD, PVE_TIP) values (1, 5, 2, 2)"));
        const QString item =
            QStringLiteral("insert into PREVENDAITENS (PVI_EMP, PVI_FIL, PVI_PVE, PVI_COD, PVI_PRO, PVI_SIT, "
                           "PVI_Q02, PVI_QTD) values (1, 5, ?, ?, 1234, ?, ?, ?)");
        // Pre-sale 1 has type 1 and carries the 2 pieces out and the 1 returned. Pre-sale 2 has
        // type 2 and carries the 1 ordered, which modelo expects on a row of its own.
        matriz(item, {1, 1, QStringLiteral("S"), 2, 2});
        matriz(item, {1, 2, QStringLiteral("E"), 1, 1});
        matriz(item, {2, 3, QStringLiteral("S"), 1, 1});

        // The shop holds 9 pieces of size 1 where the head office has 1 for branch 2. The gap
        // tells a corrected balance from an uncorrected one.
        local(QStringLiteral(
            "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_MDL, PRO_COR, PRO_Q01, PRO_QTD) "
            "values (1234, '00012', 'CAMISA AZUL', 1, 50, 7, 9, 9)"));
        local(QStringLiteral("insert into MODELO (MDL_COD, MDL_CCP, MDL_NOM) values (50, 'M50', 'CAMISA')"));
        // A pre-sale of this shop: 2 pieces of size 1 out.
        local(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_ORI, MOV_SIT) values (900, 2, 1, 'S')"));
        local(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_Q01, MOI_QTD) values "
                             "(901, 900, 1234, 'S', 2, 2)"));
    }
    // Both connections are closed before the server stops, as m_matriz runs through it.
    void cleanupTestCase()
    {
        m_matriz.detach();
        m_local.detach();
        m_servidor.stop();
    }

    void referencia_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("digitos");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("curta com zeros") << "12" << 5 << "00012";
        // Text that is not a number counts as zero and is then padded, so "AB" with 5 digits gives
        // "00000".
        QTest::newRow("não numérica") << "AB" << 5 << "00000";
        QTest::newRow("do tamanho") << "12345" << 5 << "12345";
        // With 0 digits configured there is no width to pad to, and the typed text stays as it is.
        QTest::newRow("sem dígitos configurados") << "12" << 0 << "12";
    }
    void referencia()
    {
        QFETCH(QString, typed);
        QFETCH(int, digitos);
        QFETCH(QString, esperada);
        QCOMPARE(ConEstoqueFilialRules::CompletaReferencia(typed, digitos), esperada);
    }

    // The branches listed and their balance by the head office's mode and the restriction.
    void produto_data()
    {
        // Each row gives the head office's mode, the own branch, the restriction switch and its
        // branch list, and whether pre-sales count. The expected text uses the format of resumo.
        QTest::addColumn<QString>("cesm");
        QTest::addColumn<int>("filial");
        QTest::addColumn<QString>("urce");
        QTest::addColumn<QString>("rcef");
        QTest::addColumn<bool>("preVendas");
        QTest::addColumn<QString>("esperado");
        // Branch 2 shows the shop's 9 instead of the head office's 1. Branch 3 drops out because
        // its 3 pieces are all reserved, and branch 4 because it has no stock row.
        QTest::newRow("N: própria corrigida, reservada fora") << "N" << 2 << "N"
                                                              << "" << false << "1:5/2/7 2:9/0/9 5:0/5/5 6:2/0/2";
        // In this mode the list "3,5" has no effect and even the own branch 2 is left out: branch
        // 1 alone is listed.
        QTest::newRow("S: só a matriz") << "S" << 2 << "S"
                                        << "3,5" << false << "1:5/2/7";
        // The restriction to branch 5 applies in mode N and not here, so the four branches with a
        // balance appear. Branch 2 keeps the head office's 1 because the correction belongs to
        // mode N too.
        QTest::newRow("outro: sem correção nem restrição") << "" << 2 << "S"
                                                           << "5" << false << "1:5/2/7 2:1/0/1 5:0/5/5 6:2/0/2";
        // The own branch 2 is listed although the list does not name it. Branch 3 is named but
        // stays out, being wholly reserved.
        QTest::newRow("restrição 3,5") << "N" << 2 << "S"
                                       << "3,5" << false << "2:9/0/9 5:0/5/5";
        QTest::newRow("restrição vazia: só a própria") << "N" << 2 << "S"
                                                       << "" << false << "2:9/0/9";
        // The 5 is taken from the list and the rest adds nothing: the result is the own branch and
        // branch 5, without branch 1 and without the unrestricted listing.
        QTest::newRow("restrição com texto estranho") << "N" << 2 << "S"
                                                      << "5,1) or (1=1" << false << "2:9/0/9 5:0/5/5";
        // A zero balance hides other branches but not the own one, so branch 3 appears as 0/0/0
        // here and is missing from the rows where another branch is the own one.
        QTest::newRow("própria toda reservada mostra 0") << "" << 3 << "N"
                                                         << "" << false << "1:5/2/7 2:1/0/1 3:0/0/0 5:0/5/5 6:2/0/2";
        QTest::newRow("própria sem estoque na matriz") << "" << 4 << "S"
                                                       << "" << false << "1:5/2/7 2:1/0/1 4:0/0/0 5:0/5/5 6:2/0/2";
        // Branch 5 starts from 5 pieces, adds the 1 returned, takes off the 2 out and adds the 1
        // ordered, ending at 5. The own branch takes its 9 from the shop and loses the 2 in the
        // shop's pre-sale, giving 7.
        QTest::newRow("pré-vendas: 5 + 1 - 2 + 1, própria local") << "N" << 2 << "S"
                                                                  << "5" << true << "2:7/0/7 5:0/5/5";
    }
    void produto()
    {
        QFETCH(QString, cesm);
        QFETCH(int, filial);
        QFETCH(QString, urce);
        QFETCH(QString, rcef);
        QFETCH(bool, preVendas);
        QFETCH(QString, esperado);
        modo(cesm);
        ConfigEstoqueFilial c;
        c.cod = filial;
        c.urce = urce;
        c.rcef = rcef;
        ConEstoqueFilialRules regras(m_local, c);
        TClientDataSet ds;
        ConEstoqueFilialRules::PreparaProduto(ds);
        // The mode is read back from the database rather than taken from the test data, so
        // ModoMatriz is covered by each row too.
        const QString lido = ConEstoqueFilialRules::ModoMatriz(m_matriz);
        QCOMPARE(lido, cesm);
        regras.ConsultaProdutoMatriz(m_matriz, 1234, lido, ds);
        // The correction overwrites the own branch's figures in ds, so it has to come after the
        // query has filled ds and before CalculaSaldo derives the TOT_ fields that resumo reads.
        if (lido == QLatin1String("N"))
            regras.CorrigeFilialPropria(ds, QStringLiteral("00012"), 1234, preVendas);
        ConEstoqueFilialRules::CalculaSaldo(ds, preVendas);
        QCOMPARE(resumo(ds), esperado);
        QCOMPARE(ConEstoqueFilialRules::ObservacaoEcommerce(m_matriz, TipoEstoqueFilial::Produto, 1234),
                 QStringLiteral("LAVAR A MAO"));
    }

    // The model: only branches with a stock row, pre-sales of every item state as their own rows
    // (negated), the own branch's stock row corrected and no pre-sale row added for it.
    void modelo()
    {
        // Set here so that the test does not depend on the mode that the last product row left in
        // the shared database.
        modo(QStringLiteral("N"));
        ConfigEstoqueFilial c;
        c.cod = 2;
        ConEstoqueFilialRules regras(m_local, c);
        TClientDataSet ds;
        ConEstoqueFilialRules::PreparaModelo(ds);
        regras.ConsultaModeloMatriz(m_matriz, 50, QStringLiteral("N"), true, ds);
        regras.CorrigeModeloFilialPropria(ds, QStringLiteral("M50"), 50, true);
        QStringList l;
        // Rows are collected in dataset order, unlike resumo, so the order by branch with stock
        // ahead of pre-sales is checked as well.
        for (ds.First(); !ds.Eof(); ds.Next())
            l << ds.FieldByName(QStringLiteral("FILIAL"))->AsString() + QLatin1Char('|')
                     + ds.FieldByName(QStringLiteral("TIPO"))->AsString() + QLatin1Char('|')
                     + ds.FieldByName(QStringLiteral("COR"))->AsString() + QLatin1Char('|')
                     + QString::number(ds.FieldByName(QStringLiteral("PRL_Q01"))->AsLargeInt()) + QLatin1Char('/')
                     + QString::number(ds.FieldByName(QStringLiteral("PRL_Q02"))->AsLargeInt());
        // Branch 5's -3 is the 2 out plus the 1 returned: here the returned piece is not offset
        // against the others as it is in the product balance. The own branch shows 9 and not 7,
        // since its pre-sale is not taken off. Branches 3 and 4 are absent.
        QCOMPARE(l, (QStringList{QStringLiteral("01 - LOJA 1|ESTOQUE|0007 - AZUL|5/2"),
                                 QStringLiteral("02 - LOJA 2|ESTOQUE|0007 - AZUL|9/0"),
                                 QStringLiteral("05 - LOJA 5|ESTOQUE|0007 - AZUL|0/5"),
                                 QStringLiteral("05 - LOJA 5|PRÉ-VENDA|0007 - AZUL|0/-3"),
                                 QStringLiteral("05 - LOJA 5|PRÉ-VENDA PEDIDO|0007 - AZUL|0/-1"),
                                 QStringLiteral("06 - LOJA 6|ESTOQUE|0007 - AZUL|2/0")}));
    }

    // The back office: login first, then the stock route with the request in its headers and the
    // bearer token; an error status is no empty stock, nor is a body that is no list: both are
    // said to the operator.
    void retaguarda_data()
    {
        // An expected linhas of -1 stands for no list returned, which differs from an empty list
        // with 0 rows.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<bool>("erro");
        // The quantity comes once as text and once as a number, and NADA matches no field of the
        // dataset; the copy has to cope with all three.
        QTest::newRow("lista")
            << 200
            << QByteArray(R"([{"FIL_COD":1,"FIL_APE":"MATRIZ","PRL_Q01":"4","PRL_QTP":4,"PRS_CESM":"S","NADA":1}])")
            << 1 << false;
        // Status 200 is not enough: a JSON object in place of a list must end in an error as well.
        QTest::newRow("objeto") << 200 << QByteArray(R"({"erro":"x"})") << -1 << true;
        QTest::newRow("não é JSON") << 200 << QByteArray("<html>") << -1 << true;
        QTest::newRow("erro do servidor") << 500 << QByteArray(R"({"erro":"banco fora"})") << -1 << true;
    }
    void retaguarda()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(int, linhas);
        QFETCH(bool, erro);
        StubServer api;
        api.route("POST", "/public/login",
                  [](const StubServer::Request &) { return StubServer::Response::text("tok-1"); });
        api.route("GET", "/dideduvu/estoque/",
                  [status, corpo](const StubServer::Request &) { return StubServer::Response::json(corpo, status); });
        QVERIFY(api.start());
        ConfigEstoqueFilial c;
        c.cod = 2;
        // Drops the last character of the stub's base address, as the request paths checked below
        // bring their own leading slash.
        c.retaguarda.url = QString::fromLatin1(api.url("")).chopped(1);
        ConEstoqueFilialRules regras(m_local, c);
        std::optional<QJsonArray> r;
        QString texto;
        try {
            // The arguments reappear as request headers: 0 as tipo, 1 as tipoEstoque and the empty
            // text as produto. The fil header comes from the configured branch.
            r = regras.ConsultaRetaguarda(0, 1, QString());
        } catch (const PdvError &e) {
            texto = e.message();
        }
        QCOMPARE(!texto.isEmpty(), erro);
        QCOMPARE(r ? int(r->size()) : -1, linhas);
        const QList<StubServer::Request> vistos = api.requests();
        // Exactly one login and one stock request, also when the answer is an error, so a failure
        // is not retried. QCOMPARE leaves the test on a mismatch, which keeps the two at() calls
        // below within range.
        QCOMPARE(vistos.size(), 2);
        QCOMPARE(vistos.at(0).path, QByteArray("/public/login"));
        const StubServer::Request &g = vistos.at(1);
        QCOMPARE(g.header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(g.header("tipo"), QByteArray("0"));
        QCOMPARE(g.header("fil"), QByteArray("2"));
        QCOMPARE(g.header("tipoEstoque"), QByteArray("1"));
        QVERIFY(g.header("produto").isEmpty());
        QCOMPARE(g.header("Accept-Charset"), QByteArray("utf-8, *;q=0.8"));
        // Reached by the list row alone. The text "4" must become the number 4 and the absent
        // PRL_Q02 must count as 0, giving 1:4/0/4.
        if (r && !r->isEmpty()) {
            TClientDataSet ds;
            ConEstoqueFilialRules::PreparaProduto(ds);
            ConEstoqueFilialRules::CopiaResposta(*r, ds);
            ConEstoqueFilialRules::CalculaSaldo(ds, false);
            QCOMPARE(resumo(ds), QStringLiteral("1:4/0/4"));
            QCOMPARE(ds.FieldByName(QStringLiteral("PRS_CESM"))->AsString(), QStringLiteral("S"));
            QCOMPARE(regras.Retaguarda().stCode, 200);
        }
    }

    void retaguardaRecusada()
    {
        StubServer api;
        QVERIFY(api.start());
        ConfigEstoqueFilial c;
        c.retaguarda.url = QString::fromLatin1(api.url("")).chopped(1);
        // The stub is started just to obtain an address and stopped again, so the request goes to
        // a port where it no longer listens.
        api.stop();
        ConEstoqueFilialRules regras(m_local, c);
        QString texto;
        try {
            regras.ConsultaRetaguarda(0, 0, QStringLiteral("1234"));
        } catch (const PdvError &e) {
            texto = e.message();
        }
        // The failed connection must arrive as a PdvError with this text; another exception type
        // would escape the catch and fail the test.
        QVERIFY2(texto.contains(QStringLiteral("Não foi possível se conectar a API.")), qPrintable(texto));
    }
};

// The include that follows brings in the moc output, needed here because the Q_OBJECT class is
// declared in a .cpp file.
PDV_TEST_MAIN(TstConEstoqueFilialRules)
#include "tst_conestoquefilial_rules.moc"
