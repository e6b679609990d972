// Filling a new sale from another document on a copy of the upgraded database with the emulated
// fiscal printer: the entry letters and the menu by PRS_PIVA, the items of each kind of source,
// the consignment split, the returned items (a standing sale's returns are not credited twice),
// the loader of the sales query and the query screen picking, and the DAV import.
#include <sale/movvenda_apartir.h>

#include <core/clientdataset.h>
#include <framework/dbgrid.h>
#include <queries/convenda.h>

#include <core/formats.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>

#include <functional>
#include <tests/support/testmain.h>

Q_DECLARE_METATYPE(QList<int>)

namespace {

Currency moeda(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>() : Currency::fromDouble(v.toDouble());
}

// Builds a source item in one expression. The sizes come as pairs of position and pieces with
// positions counted from 1, while MOI_Q counts from 0: {{3, 1}} puts one piece in MOI_Q[2]. A
// position below 1 would index outside the array. Left at the defaults, the item has no size grid,
// no consignment link and a price of 0.
TItemOrigem item(int pro, const QString &qtd, int grd = 0, std::initializer_list<std::pair<int, int>> tamanhos = {},
                 int ete = 0, const QString &pru = QStringLiteral("0"), const QString &pmo = QStringLiteral("N"))
{
    TItemOrigem i;
    i.MOI_PRO = pro;
    i.MOI_QTD = Currency::fromString(qtd);
    i.MOI_GRD = grd;
    for (const auto &[s, q] : tamanhos)
        i.MOI_Q[size_t(s - 1)] = q;
    i.MOI_ETE = ete;
    i.MOI_PRU = Currency::fromString(pru);
    i.MOI_PMO = pmo;
    return i;
}

// Builds a returned item of the source document, with sizes given as in item(). Product 10 gets
// the code 000012 and any other number gets 001234, so only 10 and 1234 make sense here. PRO_G
// names the first three positions, which is why a piece in position 2 is later expected under the
// name M.
TDevolvidoOrigem devolvido(int pro, const QString &qtd, const QString &pru, int grd = 0,
                           std::initializer_list<std::pair<int, int>> tamanhos = {})
{
    TDevolvidoOrigem d;
    d.MOI_PRO = pro;
    d.PRO_CCP = pro == 10 ? QStringLiteral("000012") : QStringLiteral("001234");
    d.PRO_NOM = QStringLiteral("PRODUTO %1").arg(pro);
    d.MOI_QTD = Currency::fromString(qtd);
    d.MOI_PRU = Currency::fromString(pru);
    // The subtotal follows from quantity and price, rounded to cents, so a test cannot pass in one
    // that disagrees with them: 1 x 13.50 gives 13.50.
    d.SUBTOTAL = (d.MOI_QTD * d.MOI_PRU).roundTo(2);
    d.MOI_GRD = grd;
    for (const auto &[s, q] : tamanhos)
        d.MOI_Q[size_t(s - 1)] = q;
    d.PRO_G = {QStringLiteral("P"), QStringLiteral("M"), QStringLiteral("G")};
    d.MOI_PMO = QStringLiteral("N");
    return d;
}

// The sale screen as the inclusion sees it: every answer is a function the test sets; an unset
// query or DAV screen counts as cancelled, and an unset return price is the price list's.
class VisaoAPartirFalsa : public TMovVendaIncluiAPartir::TVisao {
public:
    // Not owned. init() sets it once the rules object exists, since that object takes this view in
    // its constructor and the two need each other. It must be set before a return price is asked
    // for with carregaPrecoDevolucao unset.
    TMovVendaIncluiAPartir *regras = nullptr;
    std::function<bool(const QString &letra, QList<TDocumentoOrigem> &documentos)> consultaVendas;
    std::function<bool()> telaDav;
    std::function<TPrecoDevolucao(int MOI_PRO, int MOI_GRD, int tamanho)> carregaPrecoDevolucao;
    std::function<void(const QString &rotulo)> mostraCliente;

    bool ConsultaVendas(const QString &letra, QList<TDocumentoOrigem> &documentos) override
    {
        // An unset function gives false before any call is made, so documentos stays as the caller
        // passed it.
        return consultaVendas && consultaVendas(letra, documentos);
    }
    bool TelaDav() override { return telaDav && telaDav(); }
    TPrecoDevolucao CarregaPrecoDevolucao(int pro, int grd, int tamanho) override
    {
        // With no function set, the question goes back to the rules under test, which answer with
        // the price list's price for that product, grid and size.
        return carregaPrecoDevolucao ? carregaPrecoDevolucao(pro, grd, tamanho) : regras->PrecoPauta(pro, grd, tamanho);
    }
    void MostraCliente(const QString &rotulo) override
    {
        if (mostraCliente)
            mostraCliente(rotulo);
    }
    void AtualizaQtdDevolucao() override {}
    void HabilitaBotao() override {}
    bool CarregaPautaPadrao() override { return true; }
};

} // namespace

// Each test gets its own database copy, station and printer from the fixture, and the rules
// objects are rebuilt on top of them, so fixed keys such as 77 or 500 can be inserted again in
// another test. Most tests fill m_documentos, call IncluiAPartir with a mode and read back the
// stored lines and the header.
class TstMovVendaApartir : public QObject, private VendaItensFixture {
    Q_OBJECT

    std::unique_ptr<TMovVendaRules> m_venda;
    // Built on *m_venda, and m_inclui below is built on both, so creation runs in this order and
    // cleanup() releases them in reverse.
    std::unique_ptr<TMovVendaItens> m_itens;
    VisaoAPartirFalsa m_visao;
    std::unique_ptr<TMovVendaIncluiAPartir> m_inclui;
    // What the default sales query of init() hands over. Left empty, it makes the query count as
    // cancelled.
    QList<TDocumentoOrigem> m_documentos;
    // The letter the rules last passed to the sales query, kept so that a test can check which
    // listing a mode asked for.
    QString m_letra;

    TClientDataSet &cab() const { return m_venda->CDSCadastro(); }
    TClientDataSet &dev() const { return m_venda->CDSDevolucao(); }
    // The sale's lines as "product:state:quantity:size position:price".
    QStringList linhas() const
    {
        // Read from the table in key order, not from the dataset in memory, so a test sees what
        // was stored and in which order the lines were created.
        QStringList l;
        FbTransaction t(m_dm->Conexao());
        FbStatement st(t, QStringLiteral("select MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, coalesce(MOI_ETE, 0), MOI_Q01, "
                                         "MOI_Q02, MOI_Q03 from MOVIMENTOITENS order by MOI_COD"));
        st.execute();
        while (st.next()) {
            // The size position is 0 when none of the first three sizes holds a piece. If several
            // did, the last would win, so the text describes a line fully only when its pieces are
            // of one size.
            int tam = 0;
            for (int s = 0; s < 3; ++s)
                if (st.value(5 + s).toInt() > 0)
                    tam = s + 1;
            // CurrToStr drops trailing zeros and uses the decimal comma: one piece of size 2 at 80
            // that is linked to a consignment reads 1234:V:1:2:80:ete, and two of product 10 at
            // 15.50 read 10:S:2:0:15,5.
            l << QStringLiteral("%1:%2:%3:%4:%5%6")
                     .arg(st.value(0).toInt())
                     .arg(st.value(1).toString())
                     .arg(CurrToStr(moeda(st.value(2))))
                     .arg(tam)
                     .arg(CurrToStr(moeda(st.value(3))))
                     .arg(st.value(4).toInt() ? QStringLiteral(":ete") : QString());
        }
        return l;
    }
    // Leaves qtd pieces of product 10 in the hands of a customer and returns the key of that
    // balance row, ready to be used as an item's MOI_ETE. The customer and the key are fixed, so
    // call it once per test.
    int consignado(const QString &qtd)
    {
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '12345678909', 'MARIA')"));
        exec(QStringLiteral("insert into ESTOQUETERCEIROS (ETE_COD, ETE_TPC, ETE_INC, ETE_PRO, ETE_DTE, ETE_QTD) "
                              "values (77, 'CPF', '12345678909', 10, ?, ?)"),
               {QDate::currentDate(), QVariant::fromValue(Currency::fromString(qtd))});
        return 77;
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    // Builds the sale rules and loads them, then the item rules and connects them, and last the
    // inclusion, which takes both by reference. The answers of the view are set after that, so a
    // test only replaces the ones it cares about.
    void init()
    {
        QString erro;
        QVERIFY2(monta(QStringLiteral("apartir"), &erro), qPrintable(erro));
        m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao, m_servicos, m_visaoVenda);
        m_venda->Carrega();
        m_itens = std::make_unique<TMovVendaItens>(*m_dm, *m_estacao, *m_aux, *m_venda, m_servicos, m_visaoItens);
        m_itens->Liga();
        // Any product warning fails the running test. QFAIL returns from the lambda alone, so the
        // rules carry on after it and the test is reported as failed at its end.
        m_visaoItens.avisoProduto = [](const QString &m) { QFAIL(qPrintable(m)); };
        // A new view drops the functions of the previous test. Several of them capture that test's
        // local variables by reference, which no longer exist by now. It also clears regras, so
        // the assignment below has to come after this line.
        m_visao = VisaoAPartirFalsa();
        m_inclui = std::make_unique<TMovVendaIncluiAPartir>(*m_dm, *m_venda, *m_itens, m_visao);
        m_visao.regras = m_inclui.get();
        m_documentos.clear();
        m_letra.clear();
        // The default query records the letter and delivers m_documentos. It reads the list when
        // called, so a test may fill it at any moment before IncluiAPartir.
        m_visao.consultaVendas = [this](const QString &letra, QList<TDocumentoOrigem> &docs) {
            m_letra = letra;
            docs = m_documentos;
            return !docs.isEmpty();
        };
    }

    void cleanup()
    {
        // Released from the dependent object down to the one it refers to, and before desmonta()
        // takes away the database and station they all use.
        m_inclui.reset();
        m_itens.reset();
        m_venda.reset();
        desmonta();
    }

    void letrasEMenu()
    {
        // The index in this list is the mode. The last entry, mode 5, and mode -1 check both sides
        // of the valid range, where the answer is an empty letter.
        const QStringList letras{QStringLiteral("DC"), QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("DV"),
                                 QStringLiteral("E"), QString()};
        for (int modo = 0; modo < letras.size(); ++modo)
            QCOMPARE(TMovVendaIncluiAPartir::LetraOrigemInclusao(modo), letras.at(modo));
        QCOMPARE(TMovVendaIncluiAPartir::LetraOrigemInclusao(-1), QString());
        // The setting's bits do not follow the mode numbers: 6 is 2 + 4, which read as 1 << mode
        // would offer modes 1 and 2, yet it offers 1 and 3. With 31 all five modes appear, in
        // ascending order, and with 0 none does.
        QCOMPARE(TMovVendaIncluiAPartir::ModosOferecidos(6), (QList<int>{1, 3}));
        QCOMPARE(TMovVendaIncluiAPartir::ModosOferecidos(31), (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(TMovVendaIncluiAPartir::ModosOferecidos(0), QList<int>());
    }

    void cadaOrigemTrazSeusItens_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("letra");
        QTest::addColumn<QStringList>("esperado");
        // The list prices of the two products, 15.50 and 80. The source items carry 12.34 and 70
        // instead, so the expected lines show which price a mode used: mode 1 keeps the source's,
        // the other four take the list's.
        const QStringList pauta{QStringLiteral("10:S:2:0:15,5"), QStringLiteral("1234:S:1:3:80")};
        QTest::newRow("venda pelo valor original")
            << 1 << "A" << QStringList{QStringLiteral("10:S:2:0:12,34"), QStringLiteral("1234:S:1:3:70")};
        QTest::newRow("venda pela pauta") << 2 << "P" << pauta;
        QTest::newRow("devolucao de venda") << 3 << "DV" << pauta;
        QTest::newRow("entrada por transferencia") << 4 << "E" << pauta;
        QTest::newRow("devolucao de remessa consignada") << 0 << "DC" << pauta;
    }
    void cadaOrigemTrazSeusItens()
    {
        QFETCH(int, modo);
        QFETCH(QString, letra);
        QFETCH(QStringList, esperado);
        MessageRecorder msgs;
        TDocumentoOrigem d;
        d.cabecalho.insert(QStringLiteral("MOV_SIT"), QStringLiteral("S"));
        d.itens << item(10, QStringLiteral("2"), 0, {}, 0, QStringLiteral("12.34"))
                << item(1234, QStringLiteral("1"), 1, {{3, 1}}, 0, QStringLiteral("70"));
        m_documentos << d;
        QVERIFY(m_inclui->IncluiAPartir(modo));
        QCOMPARE(m_letra, letra);
        QCOMPARE(linhas(), esperado);
        // Both lines also have to reach the emulated printer, not just the table.
        QCOMPARE(m_ecf->NumUltItem(), 2);
        // Without a consignment link on the source items the new sale is marked 1; the consignment
        // and DAV tests below expect 3 and 2.
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_ORI"))->AsInteger(), 1);
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }

    // With m_documentos empty the query reports a cancel. The inclusion must stop before it opens
    // a coupon or writes a movement, or the till would be left with an empty sale. Mode 9 lies
    // outside the modes and is refused as well.
    void consultaCanceladaNaoAbreCupom()
    {
        QVERIFY(!m_inclui->IncluiAPartir(2));
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
        QVERIFY(!m_inclui->IncluiAPartir(9));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 0);
    }

    // The source holds 3 pieces and emPoder says how many the customer still has. The smaller of
    // the two becomes a V line linked to the balance and the rest an S line: with 1 in hand it is
    // 1 + 2, with 5 it is 3 + 0.
    void pecasAindaConsignadas_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("emPoder");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<int>("origem");
        QTest::newRow("pauta com uma peca ainda com o cliente")
            << 2 << "1" << QStringList{QStringLiteral("10:V:1:0:15,5:ete"), QStringLiteral("10:S:2:0:15,5")} << 3;
        QTest::newRow("pauta com todas as pecas com o cliente")
            << 2 << "5" << QStringList{QStringLiteral("10:V:3:0:15,5:ete")} << 3;
        // Nothing is left to link, so all 3 pieces go out as an ordinary line, but the sale still
        // counts as origin 3 because the source item carried the link.
        QTest::newRow("pauta sem peca com o cliente") << 2 << "0" << QStringList{QStringLiteral("10:S:3:0:15,5")} << 3;
        // Mode 3 ignores the link even though a piece is still with the customer, and the origin
        // stays 1.
        QTest::newRow("devolucao de venda nao liga ao consignado")
            << 3 << "1" << QStringList{QStringLiteral("10:S:3:0:15,5")} << 1;
    }
    void pecasAindaConsignadas()
    {
        QFETCH(int, modo);
        QFETCH(QString, emPoder);
        QFETCH(QStringList, esperado);
        QFETCH(int, origem);
        MessageRecorder msgs;
        TDocumentoOrigem d;
        d.cabecalho.insert(QStringLiteral("MOV_SIT"), QStringLiteral("S"));
        // consignado() inserts the balance row while the item is being built, so the row exists
        // before the inclusion looks it up.
        d.itens << item(10, QStringLiteral("3"), 0, {}, consignado(emPoder));
        m_documentos << d;
        QVERIFY(m_inclui->IncluiAPartir(modo));
        QCOMPARE(linhas(), esperado);
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_ORI"))->AsInteger(), origem);
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }

    // For a product with sizes the balance is compared size by size and each piece gets its own
    // line. The source has 3 pieces of size 2 and the customer still has 1 of them, so one V line
    // with the link comes first and two S lines follow.
    void pecasDeGradeConsignadasPorTamanho()
    {
        MessageRecorder msgs;
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '12345678909', 'MARIA')"));
        // Inserted here and not through consignado(), which writes a balance for product 10
        // without a grid. This one needs the grid and the piece in ETE_Q02.
        exec(QStringLiteral("insert into ESTOQUETERCEIROS (ETE_COD, ETE_TPC, ETE_INC, ETE_PRO, ETE_DTE, ETE_GRD, ETE_Q02, "
                            "ETE_QTD) values (78, 'CPF', '12345678909', 1234, ?, 1, 1, 1)"),
             {QDate::currentDate()});
        TDocumentoOrigem d;
        d.itens << item(1234, QStringLiteral("3"), 1, {{2, 3}}, 78);
        m_documentos << d;
        QVERIFY(m_inclui->IncluiAPartir(4));
        QCOMPARE(linhas(), (QStringList{QStringLiteral("1234:V:1:2:80:ete"), QStringLiteral("1234:S:1:2:80"),
                                        QStringLiteral("1234:S:1:2:80")}));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_ORI"))->AsInteger(), 3);
    }

    // Two pieces of the same size become two lines of one piece, whereas two of product 10, which
    // has no sizes, stay together as one line of 2 in the tests above.
    void pecasDeGradeUmaAUma()
    {
        MessageRecorder msgs;
        TDocumentoOrigem d;
        d.itens << item(1234, QStringLiteral("2"), 1, {{2, 2}});
        m_documentos << d;
        QVERIFY(m_inclui->IncluiAPartir(2));
        QCOMPARE(linhas(), (QStringList{QStringLiteral("1234:S:1:2:80"), QStringLiteral("1234:S:1:2:80")}));
    }

    void devolvidosDaVendaOriginal_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("devolucao");
        // The credit is the sum of the two returned items, 13.50 + 20 = 33.50. They keep the price
        // they were returned at: product 1234 is credited at 20, not at its list price of 80.
        QTest::newRow("venda cancelada traz suas devolucoes") << "C" << 2 << "33,5";
        QTest::newRow("venda que vale nao credita de novo") << "S" << 0 << "0";
    }
    void devolvidosDaVendaOriginal()
    {
        QFETCH(QString, situacao);
        QFETCH(int, linhas);
        QFETCH(QString, devolucao);
        MessageRecorder msgs;
        TDocumentoOrigem d;
        // The motive changes together with the situation, 7 with C and 1 with S, so this test does
        // not show which of the two decides whether the returns come along.
        d.cabecalho.insert(QStringLiteral("MOV_MOT"), situacao == QLatin1String("C") ? 7 : 1);
        d.cabecalho.insert(QStringLiteral("MOV_SIT"), situacao);
        d.itens << item(10, QStringLiteral("1"), 0, {}, 0, QStringLiteral("15.50"));
        // Set in both rows, so returned items are on offer each time and what the sale brings
        // depends on its state alone.
        d.devolucaoAberta = true;
        d.devolvidos << devolvido(10, QStringLiteral("1"), QStringLiteral("13.50"))
                     << devolvido(1234, QStringLiteral("1"), QStringLiteral("20"), 1, {{2, 1}});
        m_documentos << d;
        QVERIFY(m_inclui->IncluiAPartir(1));
        QCOMPARE(dev().RecordCount(), linhas);
        if (linhas) {
            QVERIFY(dev().Locate(QStringLiteral("DEV_PRO"), 1234));
            QCOMPARE(dev().FieldByName(QStringLiteral("DEV_VLR"))->AsCurrency(), Currency::fromString(QStringLiteral("20")));
            QCOMPARE(dev().FieldByName(QStringLiteral("SUBTOT"))->AsCurrency(), Currency::fromString(QStringLiteral("20")));
            QCOMPARE(dev().FieldByName(QStringLiteral("DEV_Q02"))->AsInteger(), 1);
            // The name comes from PRO_G by position: the piece is in size 2 and the second name is
            // M.
            QCOMPARE(dev().FieldByName(QStringLiteral("DEV_G02"))->AsString(), QStringLiteral("M"));
        }
        QCOMPARE(CurrToStr(cab().FieldByName(QStringLiteral("MOV_DEV"))->AsCurrency()), devolucao);
    }

    void devolvidosPeloPrecoDeDevolucao()
    {
        MessageRecorder msgs;
        QStringList pedidos;
        // Records every price request as product/grid/size and answers 14 for product 10 and 60
        // for the other. Both differ from the list and from the returned items' own prices, so the
        // totals below prove that these answers were used.
        m_visao.carregaPrecoDevolucao = [&pedidos](int pro, int grd, int tam) {
            pedidos << QStringLiteral("%1/%2/%3").arg(pro).arg(grd).arg(tam);
            TPrecoDevolucao p;
            p.Valor = Currency::fromString(pro == 10 ? QStringLiteral("14") : QStringLiteral("60"));
            p.Retorno = true;
            return p;
        };
        TDocumentoOrigem d;
        d.itens << item(10, QStringLiteral("1"));
        d.devolucaoAberta = true;
        // Two sizes at the same return price make one row; the sock has no sizes.
        d.devolvidos << devolvido(1234, QStringLiteral("3"), QStringLiteral("80"), 1, {{2, 1}, {3, 2}})
                     << devolvido(10, QStringLiteral("2"), QStringLiteral("15.50"));
        m_documentos << d;
        QVERIFY(m_inclui->IncluiAPartir(3));
        // One request for each size that has pieces, in the order of the returned items. A product
        // without sizes is asked for once, with grid and size 0.
        QCOMPARE(pedidos, (QStringList{QStringLiteral("1234/1/2"), QStringLiteral("1234/1/3"), QStringLiteral("10/0/0")}));
        QCOMPARE(dev().RecordCount(), 2);
        QVERIFY(dev().Locate(QStringLiteral("DEV_PRO"), 1234));
        QCOMPARE(dev().FieldByName(QStringLiteral("DEV_QTD"))->AsCurrency(), Currency::fromDecimal(3, 0));
        QCOMPARE(dev().FieldByName(QStringLiteral("DEV_Q02"))->AsInteger(), 1);
        QCOMPARE(dev().FieldByName(QStringLiteral("DEV_Q03"))->AsInteger(), 2);
        // 3 pieces x 60 = 180; at the 80 the items came with it would be 240.
        QCOMPARE(dev().FieldByName(QStringLiteral("SUBTOT"))->AsCurrency(), Currency::fromDecimal(180, 0));
        QVERIFY(dev().Locate(QStringLiteral("DEV_PRO"), 10));
        QCOMPARE(dev().FieldByName(QStringLiteral("SUBTOT"))->AsCurrency(), Currency::fromDecimal(28, 0));
        // The header adds up both rows: 180 + 2 x 14 = 208.
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_DEV"))->AsCurrency(), Currency::fromDecimal(208, 0));
    }

    void cabecalhoDaVendaOriginal()
    {
        MessageRecorder msgs;
        // Starts with a text the rules would not produce, so a missing call to MostraCliente can
        // be told from one with an empty label.
        QString rotulo = QStringLiteral("nada");
        m_visao.mostraCliente = [&rotulo](const QString &r) { rotulo = r; };
        TDocumentoOrigem d;
        d.cabecalho.insert(QStringLiteral("MOV_TPC"), QStringLiteral("CPF"));
        d.cabecalho.insert(QStringLiteral("MOV_INC"), QStringLiteral("12345678909"));
        d.cabecalho.insert(QStringLiteral("COL_RAZ"), QStringLiteral("MARIA DA SILVA"));
        d.cabecalho.insert(QStringLiteral("MOV_OBS"), QStringLiteral("ENTREGAR NA LOJA"));
        d.cabecalho.insert(QStringLiteral("MOV_FUN"), 0);
        d.itens << item(10, QStringLiteral("1"), 0, {}, 0, QStringLiteral("15.50"));
        m_documentos << d;
        QVERIFY(m_inclui->IncluiAPartir(1));
        // The document number is formatted for the label alone; the sale stores the bare digits,
        // as the next check shows.
        QCOMPARE(rotulo, QStringLiteral("123.456.789-09 MARIA DA SILVA"));
        QCOMPARE(valor(QStringLiteral("select MOV_INC from MOVIMENTO")).toString(), QStringLiteral("12345678909"));
        QCOMPARE(valor(QStringLiteral("select MOV_OBS from MOVIMENTO")).toString(), QStringLiteral("ENTREGAR NA LOJA"));
    }

    void carregaDocumentoComoAConsultaListaria()
    {
        const QDate hoje = QDate::currentDate();
        // Movement 500 is the sale, 2 x 15.50 = 31 with 13.50 in returns, and 501 is the return
        // movement of one piece at 13.50. They share the dates, MOV_PEF and MOV_MCF, and the
        // loader has to list the item of 501 among the returned items of 500.
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                              "MOV_ECF, MOV_TOP, MOV_DEV, MOV_FUN) values (500, 1, 'C', ?, ?, 1, 9, 33, 31, 13.5, 0)"),
               {hoje, hoje});
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                              "values (5001, 500, 10, 'C', 2, 15.50)"));
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                              "MOV_TOP, MOV_FUN) values (501, 8, 'E', ?, ?, 1, 9, 13.5, 0)"),
               {hoje, hoje});
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                              "values (5011, 501, 10, 'E', 1, 13.50)"));
        TDocumentoOrigem d;
        // CarregaDocumentoOrigem reports success with an empty string and a failure with the
        // message for the user; the document itself comes back in d.
        QCOMPARE(CarregaDocumentoOrigem(m_dm->Conexao(), 500, QStringLiteral("A"), d), QString());
        QCOMPARE(d.itens.size(), 1);
        QCOMPARE(d.itens.first().MOI_QTD, Currency::fromDecimal(2, 0));
        QVERIFY(d.devolucaoAberta);
        QCOMPARE(d.devolvidos.size(), 1);
        QCOMPARE(d.devolvidos.first().SUBTOTAL, Currency::fromString(QStringLiteral("13.50")));
        QCOMPARE(d.devolvidos.first().PRO_CCP, QStringLiteral("000012"));
        // The return movement is listed only for the return entries.
        QCOMPARE(CarregaDocumentoOrigem(m_dm->Conexao(), 501, QStringLiteral("A"), d),
                 QStringLiteral("Movimento 501 não encontrado para esta inclusão!"));
        // The same d is used again on purpose: one item and devolucaoAberta back at false show
        // that the loader replaces what an earlier load left instead of adding to it.
        QCOMPARE(CarregaDocumentoOrigem(m_dm->Conexao(), 501, QStringLiteral("DV"), d), QString());
        QVERIFY(!d.devolucaoAberta);
        QCOMPARE(d.itens.size(), 1);
    }

    // The earlier sale's header comes as the sale screens read theirs: its condition's days and
    // instalments and its price list's name, which the new sale copies with the condition and list.
    void documentoTrazCondicaoEPauta()
    {
        const QDate hoje = QDate::currentDate();
        exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_FLJ, CDP_TIP, CDP_NRP) "
                            "values (4, '3X', 1, 'M', 3)"));
        exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF) values (7, 'INVERNO', 'A', 'N')"));
        // The row holds only the codes of the condition (4) and of the price list (7). The CDP_
        // and EPT_ values checked below have to be looked up through them.
        exec(QStringLiteral(
                 "insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                 "MOV_TOP, MOV_FUN, MOV_CDP, MOV_FLJ, MOV_EPT) values (502, 1, 'C', ?, ?, 1, 9, 31, 0, 4, 1, 7)"),
             {hoje, hoje});
        TDocumentoOrigem d;
        QCOMPARE(CarregaDocumentoOrigem(m_dm->Conexao(), 502, QStringLiteral("A"), d), QString());
        QCOMPARE(d.cabecalho.value(QStringLiteral("CDP_NOM")).toString().trimmed(), QStringLiteral("3X"));
        QCOMPARE(d.cabecalho.value(QStringLiteral("CDP_DIAS")).toInt(), 3);
        QCOMPARE(d.cabecalho.value(QStringLiteral("CDP_VEZ")).toInt(), 3);
        QCOMPARE(d.cabecalho.value(QStringLiteral("EPT_NOM")).toString().trimmed(), QStringLiteral("INVERNO"));
    }

    // The sale's query is the sales query screen opened by name: the returns marked there and F8
    // come back as their documents; closing it brings nothing; a sale is its current row, read
    // even without a fiscal printer.
    void consultaDeVendasNaTela()
    {
        // EscolheVendas opens the screen by its name, so it has to be registered first.
        RegistraTelaConVenda(*m_dm);
        const QDate hoje = QDate::currentDate();
        // Three returns, of which 601 and 603 get marked; 602 is there to show that an unmarked
        // row is left out.
        for (int cod : {601, 602, 603})
            exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                                "MOV_TOP, MOV_FUN) values (?, 8, 'E', ?, ?, 1, 9, 13.5, 0)"),
                 {cod, hoje, hoje});
        // A fiscal-note sale: closed in the till, no fiscal printer.
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                            "MOV_TOP, MOV_FUN) values (610, 1, 'C', ?, ?, 1, 9, 31, 0)"),
             {hoje, hoje});
        // Marks returns as a user would, by clicking the NMARCA cell of their rows. The column is
        // found by field name, so the grid's layout may change; if it is gone, col stays -1 and
        // the documents compared below will show it.
        auto marca = [](TFrmConVenda *t, QList<int> codigos) {
            int col = -1;
            for (int c = 0; c < t->DBGPesquisa->ColumnCount(); ++c)
                if (t->DBGPesquisa->ColumnField(c)
                    && t->DBGPesquisa->ColumnField(c)->FieldName() == QLatin1String("NMARCA"))
                    col = c;
            const int mov = t->CDSCadastro->fieldIndex(QStringLiteral("MOV_COD"));
            for (int r = 0; r < t->CDSCadastro->viewRowCount(); ++r)
                if (codigos.contains(t->CDSCadastro->valueAt(r, mov).toInt()))
                    t->DBGPesquisaCellClick(r, col);
        };
        MessageRecorder rec;
        QString titulo;
        // Runs when the modal screen opens, and what it returns is the dialog's result. For any
        // other dialog it returns 0, which is QDialog::Rejected, so the check on EscolheVendas
        // fails instead of the test hanging on an open window.
        rec.queueForm([&](QDialog *d) {
            auto *t = qobject_cast<TFrmConVenda *>(d);
            if (!t)
                return 0;
            titulo = t->windowTitle();
            marca(t, {601, 603});
            QTest::keyClick(t, Qt::Key_F8);
            return t->result();
        });
        QList<TDocumentoOrigem> docs;
        QVERIFY(m_inclui->EscolheVendas(QStringLiteral("DV"), docs));
        QCOMPARE(titulo, QStringLiteral("Devolução de venda"));
        QList<int> lidos;
        for (const TDocumentoOrigem &d : docs)
            lidos << d.cabecalho.value(QStringLiteral("MOV_COD")).toInt();
        // Sorted because the test cares about which returns came back, not about the order in
        // which the screen hands them over.
        std::sort(lidos.begin(), lidos.end());
        QCOMPARE(lidos, (QList<int>{601, 603}));

        rec.queueForm([](QDialog *d) {
            if (auto *t = qobject_cast<TFrmConVenda *>(d))
                t->BtnCancelaEstorno->click();
            return d->result();
        });
        QVERIFY(!m_inclui->EscolheVendas(QStringLiteral("DV"), docs));
        // docs still held the two returns of the first query, so a cancelled query has to empty
        // the list or the caller could include them again.
        QVERIFY(docs.isEmpty());

        // Nothing is marked here: F8 takes the current row. 610 is the one sale among the four
        // movements, so no row has to be selected first.
        rec.queueForm([](QDialog *d) {
            QTest::keyClick(d, Qt::Key_F8);
            return d->result();
        });
        QVERIFY(m_inclui->EscolheVendas(QStringLiteral("A"), docs));
        QCOMPARE(docs.size(), 1);
        QCOMPARE(docs.first().cabecalho.value(QStringLiteral("MOV_COD")).toInt(), 610);
    }

    void davViraVenda()
    {
        MessageRecorder msgs;
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (3, 'VENDEDOR')"));
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_TPC, "
                              "DAV_INC, DAV_VAV) values (40, 1, 1, ?, 3, 'CPF', '12345678909', 'V')"),
               {QDate::currentDate()});
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU) "
                              "values (1, 40, 10, 2, 14)"));
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_GRD, DAI_Q03, "
                              "DAI_QTD, DAI_PRU) values (2, 40, 1234, 1, 2, 2, 75)"));
        QString rotulo;
        m_visao.mostraCliente = [&rotulo](const QString &r) { rotulo = r; };
        // There is no DAV 41, so the import has to answer false. It runs before the good one,
        // which then also shows that a failed import does not block the next.
        QVERIFY(!m_inclui->ImportaDavPorCodigo(41));
        // Plays the DAV screen: it imports number 40 as if the user had picked it, and ImportaDav
        // goes by its answer.
        m_visao.telaDav = [this] { return m_inclui->ImportaDavPorCodigo(40); };
        TItemMostrado m;
        QVERIFY(m_inclui->ImportaDav(m));
        // The DAV's own prices hold, 14 and 75 against 15.50 and 80 in the list. The two pieces of
        // size 3 also stay on one line, unlike the items of the other sources, which are split
        // piece by piece.
        QCOMPARE(linhas(), (QStringList{QStringLiteral("10:S:2:0:14"), QStringLiteral("1234:S:2:3:75")}));
        QCOMPARE(valor(QStringLiteral("select MOV_FUN from MOVIMENTO")).toInt(), 3);
        // The header is left open for editing after the import, already carrying the seller and
        // customer of the DAV.
        QCOMPARE(cab().State(), dsEdit);
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_ORI"))->AsInteger(), 2);
        QCOMPARE(m_venda->pAdverteCliente, QStringLiteral("12345678909"));
        QVERIFY(rotulo.startsWith(QStringLiteral("123.456.789-09")));
        // The panels show the last item imported, product 1234, and the total of the whole coupon:
        // 2 x 14 + 2 x 75 = 178.
        QCOMPARE(m.descricao, QStringLiteral("CAMISA POLO"));
        QCOMPARE(m.totalCupom, QStringLiteral("178,00 "));
        // The flag must be down again once the import ends, or later items would still be handled
        // as part of a DAV.
        QVERIFY(!m_itens->DavImportando);
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }
};

PDV_TEST_MAIN(TstMovVendaApartir)
#include "tst_movvenda_apartir.moc"
