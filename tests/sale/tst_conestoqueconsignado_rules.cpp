// The consignment stock query's figures over a shop of named shipments: balance, value,
// percentages and ages per customer, the overdue cut-off, the salesperson and guide groups with
// their balance lines, and the per-shipment totals of shipments that repeat a product or were
// settled by a sale without a total.
#include <sale/conestoqueconsignado_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <tests/sale/consignadofixture.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

// A fixed day in mid-month: shipments 3 and 5 days old fall in the same month and those 40 days
// old in an earlier one, which the monthly rule in vencidos needs to tell them apart.
const QDate kHojeConsignado(2026, 3, 15);

} // namespace

// init() builds the same shop for each test, so expected figures can be traced from the
// quantities, prices and discounts there; a test that needs more, such as tamanhos, adds its own
// rows.
class TstConEstoqueConsignadoRules : public QObject {
    Q_OBJECT
    ConsignadoFixture m_f;

    // The clock is passed in, so ages and cut-offs are counted from kHojeConsignado and not from
    // the day of the run. A test that changes the shop's properties, as vencidos does, sets them
    // before calling this.
    std::unique_ptr<TConEstoqueConsignadoRules> regras()
    {
        return std::make_unique<TConEstoqueConsignadoRules>(m_f.dm->Conexao(), m_f.dm->QryPropriedade(),
                                                            [] { return kHojeConsignado; });
    }
    // The list's customers (ETE_INC) in order, one per row.
    QStringList clientes(TConEstoqueConsignadoRules &r, const FiltroConsignado &f)
    {
        TClientDataSet lista;
        r.DefineLista(lista);
        r.Carrega(lista, r.Lista(f));
        QStringList l;
        for (lista.First(); !lista.Eof(); lista.Next())
            l << lista.FieldByName(QStringLiteral("ETE_INC"))->AsString();
        // Sorted so that tests compare which customers are listed, not the order of the query. A
        // customer with several rows would appear several times.
        l.sort();
        return l;
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        const QDate h = kHojeConsignado;
        for (int p = 1; p <= 3; ++p)
            m_f.produto(p, QStringLiteral("PRODUTO %1").arg(p));
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'VENDEDOR UM')"));
        m_f.exec(QStringLiteral("insert into GUIA (GUI_TIP, GUI_INF, GUI_RAZ, GUI_APE) values ('CPF', '55555555555', "
                                "'JOSE DA SILVA GUIA DE TURISMO', 'ZE')"));
        const struct {
            const char *inscricao, *nome;
        } clientes[] = {{"11111111111", "MARIA"},
                        {"22222222222", "JOANA"},
                        {"33333333333", "ANA"},
                        {"44444444444", "DORA"},
                        {"66666666666", "EVA"}};
        for (const auto &c : clientes)
            m_f.cliente(QStringLiteral("CPF"), QLatin1String(c.inscricao), QLatin1String(c.nome));
        // MARIA: 5 × 50,00 with 10,00 of item discount, 2 sold.
        m_f.remessa(100, QStringLiteral("11111111111"), h.addDays(-5));
        // Worth 5 × 50 − 10 = 240, so 48 per piece. With 2 sold, 3 × 48 = 144 remains, which is
        // the value figurasPorCliente expects.
        m_f.item(1001, 100, 1, QStringLiteral("R"), 5, 50, h.addDays(-5), 10);
        m_f.venda(900, QStringLiteral("11111111111"), 100, 0);
        m_f.item(9001, 900, 1, QStringLiteral("V"), 2, 50, h, 0, 1001);
        // JOANA: all settled.
        m_f.remessa(101, QStringLiteral("22222222222"), h.addDays(-40));
        m_f.item(1011, 101, 1, QStringLiteral("R"), 2, 30, h.addDays(-40));
        m_f.venda(901, QStringLiteral("22222222222"), 60, 0);
        m_f.item(9011, 901, 1, QStringLiteral("V"), 2, 30, h, 0, 1011);
        // ANA: 4 out 40 days ago, 1 given back.
        m_f.remessa(102, QStringLiteral("33333333333"), h.addDays(-40));
        m_f.item(1021, 102, 2, QStringLiteral("R"), 4, 20, h.addDays(-40));
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_TPC, MOV_INC) values "
                                "(902, 8, 'A', current_date, 'CPF', '33333333333')"));
        m_f.item(9021, 902, 2, QStringLiteral("D"), 1, 20, h, 0, 1021);
        // DORA, today: with salesperson and guide, salesperson without guide, neither.
        m_f.remessa(110, QStringLiteral("44444444444"), h, 1, QStringLiteral("CPF"), QStringLiteral("55555555555"));
        m_f.item(1101, 110, 1, QStringLiteral("R"), 1, 10, h);
        m_f.remessa(111, QStringLiteral("44444444444"), h, 1);
        m_f.item(1111, 111, 3, QStringLiteral("R"), 2, 10, h);
        m_f.remessa(112, QStringLiteral("44444444444"), h);
        m_f.item(1121, 112, 1, QStringLiteral("R"), 3, 10, h);
        // EVA: one shipment with the same product twice, settled by a sale without a total and by
        // one with a 10% discount; another with one line.
        m_f.remessa(120, QStringLiteral("66666666666"), h.addDays(-3));
        m_f.item(1201, 120, 3, QStringLiteral("R"), 2, 10, h.addDays(-3));
        m_f.item(1202, 120, 3, QStringLiteral("R"), 3, 20, h.addDays(-3));
        m_f.remessa(121, QStringLiteral("66666666666"), h.addDays(-3));
        m_f.item(1211, 121, 1, QStringLiteral("R"), 4, 25, h.addDays(-3));
        m_f.venda(903, QStringLiteral("66666666666"), 0, 10);
        m_f.item(9031, 903, 3, QStringLiteral("V"), 1, 10, h, 0, 1201);
        m_f.venda(904, QStringLiteral("66666666666"), 100, 10);
        m_f.item(9041, 904, 3, QStringLiteral("V"), 2, 20, h, 0, 1202);
    }
    void cleanup() { m_f.desmonta(); }

    // A product with sizes: the balance line shows its sizes, the shipment tab its four rows.
    void tamanhos()
    {
        const QDate h = kHojeConsignado;
        m_f.exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) values (1, 'PMG', "
                                "'P', 'M', 'G')"));
        m_f.produto(4, QStringLiteral("VESTIDO"), true);
        m_f.cliente(QStringLiteral("CPF"), QStringLiteral("77777777777"), QStringLiteral("FABI"));
        m_f.remessa(130, QStringLiteral("77777777777"), h);
        m_f.itemGrade(1301, 130, 4, QStringLiteral("R"), 2, 1, 1, 40, h);
        m_f.venda(905, QStringLiteral("77777777777"), 40, 0);
        m_f.itemGrade(9051, 905, 4, QStringLiteral("V"), 0, 1, 0, 40, h, 1301);
        auto r = regras();
        FiltroConsignado f;
        f.tipo = QStringLiteral("CPF");
        f.cliente = QStringLiteral("77777777777");
        TClientDataSet lista, saldos, remessas;
        r->DefineLista(lista);
        r->DefineSaldos(saldos);
        r->DefineMovimentosRemessa(remessas);
        r->Carrega(lista, r->Lista(f));
        r->CarregaSaldos(saldos, lista, f);
        QCOMPARE(TConEstoqueConsignadoRules::TamanhosSaldo(saldos), QStringLiteral("P: 2   M: 0   G: 1"));
        r->Carrega(remessas, r->MovimentosRemessa(f, lista));
        // Tab-separated columns with a total at the end of each line; the return line is present
        // even though nothing came back. The balance is shipment less returns less sales, for M 1
        // − 0 − 1 = 0.
        QCOMPARE(TConEstoqueConsignadoRules::GradeRemessa(remessas),
                 QStringLiteral("\tP\tM\tG\tTotal\n(+) Remessa\t2\t1\t1\t4\n(-) Devolução\t0\t0\t0\t0\n"
                                "(-) Venda\t0\t1\t0\t1\n(=) Saldo\t2\t0\t1\t3"));
        // CarregaSaldos leaves saldos following the current row of lista. The link is cut while
        // both datasets still exist, before the locals are destroyed.
        saldos.SetMasterSource(nullptr, QString(), QString());
    }

    void figurasPorCliente_data()
    {
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("percentuais"); // saldo/acerto/devolução
        QTest::addColumn<int>("dias"); // -1: no open piece
        QTest::addColumn<bool>("atrasado");
        QTest::newRow("desconto do item sobre o que está fora") << "11111111111"
                                                                << "3"
                                                                << "144,00"
                                                                << "60,00/40,00/0,00" << 5 << false;
        // Both pieces were sold, so nothing is out and there is no opening date. Although shipped
        // 40 days ago, it must not count as overdue.
        QTest::newRow("tudo acertado") << "22222222222"
                                       << "0"
                                       << "0,00"
                                       << "0,00/100,00/0,00" << -1 << false;
        // 3 × 20 = 60 is still out after 40 days. This test sets no properties, so being late
        // rests on the limit the fixture leaves.
        QTest::newRow("devolução, vencido") << "33333333333"
                                            << "3"
                                            << "60,00"
                                            << "75,00/0,00/25,00" << 40 << true;
    }
    void figurasPorCliente()
    {
        QFETCH(QString, inscricao);
        QFETCH(QString, saldo);
        QFETCH(QString, valor);
        QFETCH(QString, percentuais);
        QFETCH(int, dias);
        QFETCH(bool, atrasado);
        auto r = regras();
        FiltroConsignado f;
        // The customer with everything settled is wanted too, and the filter's default situation
        // leaves settled shipments out.
        f.situacao = FiltroConsignado::Todas;
        TClientDataSet lista;
        r->DefineLista(lista);
        r->Carrega(lista, r->Lista(f));
        QVERIFY(lista.Locate(QStringLiteral("ETE_INC"), inscricao));
        const auto texto = [&](const char *c) { return lista.FieldByName(QLatin1String(c))->DisplayText(); };
        QCOMPARE(texto("ETE_QTD"), saldo);
        QCOMPARE(texto("VALOR"), valor);
        QCOMPARE(texto("PSALDO") + QLatin1Char('/') + texto("PACERTO") + QLatin1Char('/') + texto("PDEVOLUCAO"),
                 percentuais);
        // With no open piece both fields must be null, not zero: an age of 0 would read as sent
        // today.
        QCOMPARE(lista.FieldByName(QStringLiteral("ABERTO"))->IsNull(), dias < 0);
        QCOMPARE(lista.FieldByName(QStringLiteral("DIAS_ABERTO"))->IsNull(), dias < 0);
        if (dias >= 0)
            QCOMPARE(lista.FieldByName(QStringLiteral("DIAS_ABERTO"))->AsInteger(), dias);
        QCOMPARE(r->Atrasado(lista.FieldByName(QStringLiteral("ABERTO"))->AsDate()), atrasado);
    }

    void totaisDaLista()
    {
        auto r = regras();
        FiltroConsignado f;
        f.tipo = QStringLiteral("CPF");
        f.cliente = QStringLiteral("11111111111");
        TClientDataSet lista;
        r->DefineLista(lista);
        r->Carrega(lista, r->Lista(f));
        // Percentages of pieces over the whole list, here MARIA's one row: 2 of 5 sold, none
        // returned, 3 still out.
        const TConEstoqueConsignadoRules::Percentuais p = TConEstoqueConsignadoRules::PercentuaisTotais(lista);
        QCOMPARE(p.acerto + QLatin1Char('/') + p.devolucao + QLatin1Char('/') + p.saldo,
                 QStringLiteral("40,00/0,00/60,00"));
        // With true the query returns no rows, so this checks that loading replaces the earlier
        // row and that an empty list gives empty text, not a percentage over zero pieces.
        r->Carrega(lista, r->Lista(f, true));
        QCOMPARE(lista.RecordCount(), 0);
        QCOMPARE(TConEstoqueConsignadoRules::PercentuaisTotais(lista).saldo, QString());
    }

    // The balance tab shows the pieces of the situation: settled ones under "Finalizadas", only
    // those still out under "Todas".
    void linhasDeSaldo_data()
    {
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<int>("linhas");
        QTest::newRow("finalizadas, acertado") << int(FiltroConsignado::Finalizadas) << "22222222222" << 1;
        // JOANA stays in the list under Todas, since Locate has to find her, but has no line in
        // the balance tab.
        QTest::newRow("todas, acertado") << int(FiltroConsignado::Todas) << "22222222222" << 0;
        QTest::newRow("todas, em aberto") << int(FiltroConsignado::Todas) << "11111111111" << 1;
    }
    void linhasDeSaldo()
    {
        QFETCH(int, situacao);
        QFETCH(QString, inscricao);
        QFETCH(int, linhas);
        auto r = regras();
        FiltroConsignado f;
        f.situacao = situacao;
        TClientDataSet lista, saldos;
        r->DefineLista(lista);
        r->DefineSaldos(saldos);
        r->Carrega(lista, r->Lista(f));
        // One load covers the whole list. Moving lista with Locate then narrows saldos to that
        // customer, so the count below is of her lines and not of everyone's.
        r->CarregaSaldos(saldos, lista, f);
        QVERIFY(lista.Locate(QStringLiteral("ETE_INC"), inscricao));
        QCOMPARE(saldos.RecordCount(), linhas);
        saldos.SetMasterSource(nullptr, QString(), QString());
    }

    void vencidos_data()
    {
        QTest::addColumn<QString>("regra");
        QTest::addColumn<int>("dias");
        QTest::addColumn<QStringList>("listados");
        QTest::addColumn<QString>("aviso");
        // The cut-off excludes today: with limit 0 the shipments of 5, 40 and 3 days ago are late,
        // while DORA's of the same day are not. JOANA's is old but settled, so no row here lists
        // her. A limit of 0 gives no notice.
        QTest::newRow("por dias, limite 0: tudo antes de hoje")
            << "D" << 0 << QStringList{"11111111111", "33333333333", "66666666666"} << QString();
        QTest::newRow("por dias, limite 30")
            << "D" << 30 << QStringList{"33333333333"} << "Limite para acerto consignado é de 30 dias.";
        // The month decides, not the days: 0 under D lists three customers, but here ANA's 40 days
        // reach back before this month and the 3 and 5 days of EVA and MARIA do not.
        QTest::newRow("por mês: antes do dia 1")
            << "M" << 0 << QStringList{"33333333333"} << "Limite para acerto consignado considera último dia do mês.";
    }
    void vencidos()
    {
        QFETCH(QString, regra);
        QFETCH(int, dias);
        QFETCH(QStringList, listados);
        QFETCH(QString, aviso);
        m_f.propriedades(regra, dias);
        auto r = regras();
        FiltroConsignado f;
        f.situacao = FiltroConsignado::Vencidos;
        QCOMPARE(clientes(*r, f), listados);
        QCOMPARE(r->AvisoAtraso(), aviso);
    }

    void filtrosSaoParametros_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<int>("produto");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QStringList>("listados");
        // Were the number pasted into the SQL, its quotes would make the condition true for all
        // rows. Passed as a parameter it is a plain value that matches no customer.
        QTest::newRow("número com aspas") << "1' or '1'='1" << 0 << QDate() << QStringList{};
        // An empty number, product 0 and a null date each mean no filter. JOANA also shipped 40
        // days ago but is settled, so the date row below lists ANA alone.
        QTest::newRow("produto") << "" << 2 << QDate() << QStringList{"33333333333"};
        QTest::newRow("data da remessa") << "" << 0 << kHojeConsignado.addDays(-40) << QStringList{"33333333333"};
    }
    void filtrosSaoParametros()
    {
        QFETCH(QString, cliente);
        QFETCH(int, produto);
        QFETCH(QDate, de);
        QFETCH(QStringList, listados);
        auto r = regras();
        FiltroConsignado f;
        f.tipo = QStringLiteral("CPF");
        f.cliente = cliente;
        f.produto = produto;
        f.inicio = de;
        f.fim = de;
        QCOMPARE(clientes(*r, f), listados);
    }

    // Shipments without a guide group under "SEM GUIA", those without a salesperson apart; each
    // group's balance lines and product movements are its own shipments'.
    void vendedorEGuia()
    {
        auto r = regras();
        FiltroConsignado f;
        f.agrupamento = FiltroConsignado::ClienteVendedorGuia;
        f.tipo = QStringLiteral("CPF");
        f.cliente = QStringLiteral("44444444444");
        TClientDataSet lista, saldos, movimentos;
        r->DefineLista(lista);
        r->DefineSaldos(saldos);
        r->DefineMovimentos(movimentos);
        r->Carrega(lista, r->Lista(f));
        r->CarregaSaldos(saldos, lista, f);
        QStringList grupos;
        // Moving lista is enough for saldos to follow, but movimentos holds the rows of one query
        // and is loaded again for each group.
        for (lista.First(); !lista.Eof(); lista.Next()) {
            QStringList remessas, produtos;
            for (saldos.First(); !saldos.Eof(); saldos.Next())
                remessas << saldos.FieldByName(QStringLiteral("MOI_MOV"))->AsString();
            r->Carrega(movimentos, r->Movimentos(f, lista));
            for (movimentos.First(); !movimentos.Eof(); movimentos.Next())
                produtos << movimentos.FieldByName(QStringLiteral("PRO_NOM"))->AsString();
            grupos << QStringList{lista.FieldByName(QStringLiteral("FUN_NOM"))->AsString(),
                                  lista.FieldByName(QStringLiteral("GUI_APE"))->AsString(),
                                  lista.FieldByName(QStringLiteral("MOV_TPG"))->AsString(),
                                  lista.FieldByName(QStringLiteral("MOV_ING"))->AsString(),
                                  remessas.join(QLatin1Char(',')),
                                  produtos.join(QLatin1Char(','))}
                          .join(QLatin1Char('|'));
        }
        // The order of groups is not under test. The row without a salesperson starts with the
        // separator, which sorts after letters, so it comes last.
        grupos.sort();
        QCOMPARE(grupos, (QStringList{QStringLiteral("VENDEDOR UM|SEM GUIA|EX|00|111|PRODUTO 3"),
                                      QStringLiteral("VENDEDOR UM|ZE|CPF|55555555555|110|PRODUTO 1"),
                                      QStringLiteral("|SEM GUIA|EX|00|112|PRODUTO 1")}));
        saldos.SetMasterSource(nullptr, QString(), QString());
    }

    void movimentosPorRemessa_data()
    {
        QTest::addColumn<int>("remessa");
        QTest::addColumn<QString>("figuras"); // remessa/venda/saldo valor×total remessa, valor×total venda
        // Sent 5, sold 3, left 2. The shipment is 80 / 5 = 16 per piece; the sales are 10 + 36 =
        // 46, and 46 / 3 gives 15,33.
        QTest::newRow("produto repetido, venda sem total e com desconto") << 120 << "5/3/2 16,00×80,00 15,33×46,00";
        // With nothing sold, the unit value of the sale is shown as 0,00 although there is no
        // quantity to divide by.
        QTest::newRow("uma linha") << 121 << "4/0/4 25,00×100,00 0,00×0,00";
    }
    void movimentosPorRemessa()
    {
        QFETCH(int, remessa);
        QFETCH(QString, figuras);
        auto r = regras();
        FiltroConsignado f;
        f.situacao = FiltroConsignado::Todas;
        f.tipo = QStringLiteral("CPF");
        f.cliente = QStringLiteral("66666666666");
        TClientDataSet lista, remessas;
        r->DefineLista(lista);
        r->DefineMovimentosRemessa(remessas);
        r->Carrega(lista, r->Lista(f));
        QCOMPARE(lista.RecordCount(), 1);
        r->Carrega(remessas, r->MovimentosRemessa(f, lista));
        // EVA's three shipment lines give two rows, because the repeated product of shipment 120
        // is added up into one.
        QCOMPARE(remessas.RecordCount(), 2);
        QVERIFY(remessas.Locate(QStringLiteral("MOI_MOV"), remessa));
        const auto t = [&](const char *c) { return remessas.FieldByName(QLatin1String(c))->DisplayText(); };
        QCOMPARE(t("REMESSA") + QLatin1Char('/') + t("VENDA") + QLatin1Char('/') + t("SALDO") + QLatin1Char(' ')
                     + t("VALOR_REMESSA") + QStringLiteral("×") + t("TOTAL_REMESSA") + QLatin1Char(' ')
                     + t("VALOR_VENDA") + QStringLiteral("×") + t("TOTAL_VENDA"),
                 figuras);
    }

    void tipoDoNumero_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("CPF") << "52998224725"
                             << "CPF";
        QTest::newRow("CNPJ") << "11222333000181"
                              << "CNPJ";
        // A number that is neither gets the same code that vendedorEGuia expects for a missing
        // guide.
        QTest::newRow("nenhum") << "0"
                                << "EX";
    }
    void tipoDoNumero()
    {
        QFETCH(QString, numero);
        QFETCH(QString, tipo);
        QCOMPARE(TConEstoqueConsignadoRules::TipoInscricao(numero), tipo);
    }
};

PDV_TEST_MAIN(TstConEstoqueConsignadoRules)
#include "tst_conestoqueconsignado_rules.moc"
