// The DAV item selection and the DAV turned into the open counter sale, on a copy of the upgraded
// database with the emulated fiscal printer: the rows per size of named DAVs and their totals, the
// checks before a fiscal note, and mode "V" with its tape, items, R05 rows and the DAV finished.
#include <tests/support/testmain.h>

#include <dav/movvendadav_rules.h>
#include <dav/movvendadavitens_rules.h>
#include <sale/movvendacancela_rules.h>
#include <sale/vendadav.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>

using TestSupport::money;

// Drives the rules without any form. A test writes DAV 40 with dav(), loads it with regras() and
// passes m_vendaDav to GeraVenda, which puts the lines into the open sale held by m_venda and
// m_itens. Results are read back from the database, the emulated printer's tape and the sale's
// datasets.
class TstMovVendaDavItensRules : public QObject, private VendaItensFixture {
    Q_OBJECT

    std::unique_ptr<TMovVendaRules> m_venda;
    // Each of these objects is built on the ones declared above it, so they are created in this
    // order and released in reverse.
    std::unique_ptr<TMovVendaItens> m_itens;
    std::unique_ptr<TMovVendaCancelaRules> m_cancela;
    std::unique_ptr<TVendaDav> m_vendaDav;
    // Handed to the rules by regras(), so a test that needs another setting changes it before that
    // call.
    ConfigDav m_config;
    // Product warnings raised by the sale's item view, kept to explain a failed GeraVenda.
    QStringList m_avisos;

    // DAV 40 with its lines "produto:situação:qtd:preço[:posição=peças,...]", in key order.
    void dav(const QStringList &linhas, const QString &acr = QStringLiteral("0"),
             const QString &des = QStringLiteral("0"))
    {
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (3, 'VENDEDOR')"));
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_ACR, "
                            "DAV_DES) values (40, 2, 7, ?, 3, ?, ?)"),
             {QDate::currentDate(), QVariant::fromValue(money(acr)), QVariant::fromValue(money(des))});
        // Lines get the keys 1, 2, 3 in list order. Tests that later put a tag on a line rely on
        // this and address it as index + 1.
        int cod = 0;
        for (const QString &l : linhas) {
            const QStringList c = l.split(QLatin1Char(':'));
            QString colunas = QStringLiteral("DAI_COD, DAI_DAV, DAI_PRO, DAI_SIT, DAI_QTD, DAI_PRU, DAI_GRD");
            QString valores = QStringLiteral("?, 40, ?, ?, ?, ?, ?");
            // The fifth part is optional and spreads the quantity over sizes:
            // "1234:S:3:80:1=2,2=1" adds the columns DAI_Q01 and DAI_Q02 with 2 and 1. The caller
            // keeps their sum equal to the quantity.
            if (c.size() > 4)
                for (const QString &t : c.at(4).split(QLatin1Char(','))) {
                    // Pads the position to two digits, so 1 gives DAI_Q01 and 12 gives DAI_Q12.
                    colunas += QStringLiteral(", DAI_Q%1")
                                   .arg(t.section(QLatin1Char('='), 0, 0).toInt(), 2, 10, QLatin1Char('0'));
                    valores += QStringLiteral(", ") + t.section(QLatin1Char('='), 1);
                }
            // DAI_GRD is 1 for a line with sizes and null for one without, which is how the two
            // kinds of line differ in the table.
            exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (%1) values (%2)").arg(colunas, valores),
                 {++cod, c.at(0).toInt(), c.at(1), QVariant::fromValue(money(c.at(2))),
                  QVariant::fromValue(money(c.at(3))), c.size() > 4 ? QVariant(1) : QVariant()});
        }
    }
    std::unique_ptr<MovVendaDavItensRules> regras(const QString &modo, const QString &acr = QStringLiteral("0"),
                                                  const QString &des = QStringLiteral("0"))
    {
        // Key 40 and number 7 are those written by dav(), which therefore has to run first.
        auto r = std::make_unique<MovVendaDavItensRules>(m_dm->Conexao(), m_config, 40, 7, modo, money(acr), money(des),
                                                         QStringLiteral("AA-BB-CC-00-00-01"));
        // The rows are read here, once. After a later change to the DAV's tables a test has to
        // call regras() again to see it.
        r->Carrega();
        return r;
    }
    // "ordem descrição qtd preço situação" of every row.
    static QStringList linhas(TClientDataSet &ds, bool situacao = true)
    {
        QStringList r;
        // Leaves the dataset at its end; a caller that needs a current row afterwards must call
        // First() itself.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QString t = QStringLiteral("%1 %2 %3 %4")
                            .arg(ds.FieldByName(QStringLiteral("ORDEM"))->AsInteger())
                            .arg(ds.FieldByName(QStringLiteral("PRO_NOM"))->AsString().trimmed(),
                                 ds.FieldByName(QStringLiteral("DAI_QTD"))->AsCurrency().toPlainString(),
                                 ds.FieldByName(QStringLiteral("DAI_PRU"))->AsCurrency().toPlainString());
            // Left out for the cancelled rows, which the tests read without a situation.
            if (situacao)
                t += QLatin1Char(' ') + ds.FieldByName(QStringLiteral("SITUACAO"))->AsString().trimmed();
            r << t;
        }
        return r;
    }
    QStringList itensVenda() const
    {
        QStringList l;
        FbTransaction t(m_dm->Conexao());
        // MOI_COD order is the order in which the items were registered, so the expected lists
        // also check the sequence on the coupon.
        FbStatement st(t, QStringLiteral("select MOI_PRO, MOI_SIT, MOI_QTD from MOVIMENTOITENS order by MOI_COD"));
        st.execute();
        while (st.next())
            l << QStringLiteral("%1:%2:%3")
                     .arg(st.value(0).toInt())
                     .arg(st.value(1).toString(), Currency::fromVariant(st.value(2)).toPlainString());
        return l;
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init();
    void cleanup();
    void linhasPorTamanho_data();
    void linhasPorTamanho();
    void notaFiscalRecusada_data();
    void notaFiscalRecusada();
    void vendaDoDav_data();
    void vendaDoDav();
    void davJaVendido();
    void davVendidoEmOutroCaixaDuranteARegistracao();
    void estoqueDaLinhaSemGrade();
    void segundaTentativaNaoRepete();
    void falhaAoFinalizarDizOPasso();
    void devolucaoNaVenda_data();
    void devolucaoNaVenda();
    void etiquetasDaDevolucaoCondicional();
};

// Builds the whole sale anew for each test, and for each data row, on a freshly mounted database,
// so no coupon or DAV carries over.
void TstMovVendaDavItensRules::init()
{
    QString erro;
    QVERIFY2(monta(QStringLiteral("davitens"), &erro), qPrintable(erro));
    setProp(QStringLiteral("PRS_BEIV"), QStringLiteral("N"));
    m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao, m_servicos, m_visaoVenda);
    // The sale is loaded before the items object is built on it.
    m_venda->Carrega();
    m_itens = std::make_unique<TMovVendaItens>(*m_dm, *m_estacao, *m_aux, *m_venda, m_servicos, m_visaoItens);
    m_itens->Liga();
    m_avisos.clear();
    m_visaoItens.avisoProduto = [this](const QString &m) { m_avisos << m; };
    m_cancela = std::make_unique<TMovVendaCancelaRules>(*m_dm, *m_estacao, *m_aux, *m_venda, *m_itens, m_servicos);
    // Cancelling items on the coupon can ask for authorization; granting it here keeps the tests
    // free of that question.
    m_servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
        return true;
    };
    // TVendaDav gets a bare pointer to the cancel rules while m_cancela keeps the ownership, so
    // m_vendaDav has to go first in cleanup().
    m_vendaDav = std::make_unique<TVendaDav>(*m_dm, *m_venda, *m_itens, m_cancela.get());
    // One test object serves all tests, and some of them change tipoPauta or ppdt; starting from a
    // new ConfigDav keeps those changes from leaking into the next.
    m_config = ConfigDav();
    m_config.tipoPauta = QStringLiteral("S");
    m_config.rfid = QStringLiteral("S");
    m_config.cuni = QStringLiteral("S");
}

void TstMovVendaDavItensRules::cleanup()
{
    // Reverse order of creation: each object goes before the ones it was built on, and the
    // database they all use is taken down last.
    m_vendaDav.reset();
    m_cancela.reset();
    m_itens.reset();
    m_venda.reset();
    desmonta();
}

void TstMovVendaDavItensRules::linhasPorTamanho_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QStringList>("linhasDav");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QStringList>("cancelados");
    QTest::addColumn<QString>("totais"); // itens venda, valor venda, itens dev, valor dev, itens saldo, valor saldo
    // Sizes 1 and 2 with 2 and 1 pieces become two rows at the line's price; the totals are 3
    // pieces and 3 x 80 = 240.
    QTest::newRow("tamanhos P e M") << "V" << QStringList{"1234:S:3:80:1=2,2=1"}
                                    << QStringList{"1 CAMISA POLO (P) 2 80 Venda", "2 CAMISA POLO (M) 1 80 Venda"}
                                    << QStringList() << "3 240 0 0 3 240";
    // A returned line shows negative quantity and price and is summed apart: sold 2 and 31,
    // returned -1 and -15.5, balance 1 and 15.5. A line without sizes has ORDEM 15, which sorts it
    // after the size positions.
    QTest::newRow("linha devolvida") << "V" << QStringList{"10:S:2:15.5", "10:E:1:15.5"}
                                     << QStringList{"15 MEIA SOQUETE -1 -15.5 Devolução",
                                                    "15 MEIA SOQUETE 2 15.5 Venda"}
                                     << QStringList() << "2 31 -1 -15.5 1 15.5";
    // Mode "N" drops the returned line altogether, so the balance equals the sale: 2 pieces, 31.
    QTest::newRow("nota sem devolução") << "N" << QStringList{"10:S:2:15.5", "10:E:1:15.5"}
                                        << QStringList{"15 MEIA SOQUETE 2 15.5 Venda"} << QStringList()
                                        << "2 31 0 0 2 31";
    // Cancelled lines are split by size like the others, but land in the separate Canceladas list
    // and count in no total: only 1 x 15.5 remains.
    QTest::newRow("cancelada fora da seleção")
        << "V" << QStringList{"10:S:1:15.5", "10:C:2:15.5", "1234:C:1:80:3=1"}
        << QStringList{"15 MEIA SOQUETE 1 15.5 Venda"}
        << QStringList{"3 CAMISA POLO (G) 1 80", "15 MEIA SOQUETE 2 15.5"} << "1 15.5 0 0 1 15.5";
}

void TstMovVendaDavItensRules::linhasPorTamanho()
{
    QFETCH(QString, modo);
    QFETCH(QStringList, linhasDav);
    dav(linhasDav);
    auto r = regras(modo);
    QTEST(linhas(r->Linhas()), "esperado");
    // The cancelled list matters to the sale alone, so it is compared in mode "V" only.
    if (modo == QLatin1String("V"))
        QTEST(linhas(r->Canceladas(), false), "cancelados");
    // Taken while every row is still chosen; the last check of this test compares against these
    // values.
    const auto t = r->CalculaTotais();
    const QString totais =
        QStringList{t.itensVenda.toPlainString(), t.valorVenda.toPlainString(), t.itensDev.toPlainString(),
                    t.valorDev.toPlainString(),   t.itensSaldo.toPlainString(), t.valorSaldo.toPlainString()}
            .join(QLatin1Char(' '));
    QTEST(totais, "totais");
    // Every row unchosen: nothing to confirm; surcharge and discount follow the sale value.
    for (r->Linhas().First(); !r->Linhas().Eof(); r->Linhas().Next())
        r->Marca();
    // Rows start out chosen and Marca() turns the current one over, so one pass over the rows
    // leaves none.
    QCOMPARE(r->Marcados(), 0);
    // A fresh load has all its rows chosen again; surcharge 10 less discount 5 raises the sale
    // value by 5.
    auto comAjuste = regras(modo, QStringLiteral("10"), QStringLiteral("5"));
    QCOMPARE(comAjuste->CalculaTotais().valorVenda, t.valorVenda + money("5"));
}

void TstMovVendaDavItensRules::notaFiscalRecusada_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("cpf");
    // The space at the end belongs to the message, since the comparison is exact.
    QTest::newRow("sem cliente") << "CPF"
                                 << ""
                                 << "Cliente não informado ou CPF/CNPJ inválido, favor verificar! " << false;
    QTest::newRow("estrangeiro") << "EX"
                                 << "123456"
                                 << "Cliente não informado ou CPF/CNPJ inválido, favor verificar! " << false;
    QTest::newRow("consumidor final") << "CPF"
                                      << "00000000000"
                                      << "Nota fiscal não pode ser emitida para consumidor final!" << false;
    // This document matches the client registered with CLI_ICM 'N' and no CLI_INE.
    QTest::newRow("contribuinte sem inscrição")
        << "CNPJ"
        << "11222333000181"
        << "Contribuinte sem inscrição estadual não pode ser emitido nota fiscal!" << false;
    // Here the client does have a CLI_INE, but '123' does not pass for the state, which is reached
    // through CLI_MUN and the municipality's MUN_EST.
    QTest::newRow("inscrição inválida para o estado") << "CNPJ"
                                                      << "11444777000161"
                                                      << "Inscrição Inválida para SP" << false;
    // Not a refusal: the message stays empty and the cpf flag alone tells the caller that there is
    // something to ask.
    QTest::newRow("pessoa física pergunta") << "CPF"
                                            << "12345678909"
                                            << "" << true;
}

void TstMovVendaDavItensRules::notaFiscalRecusada()
{
    exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_ICM) values ('CNPJ', '11222333000181', "
                        "'LOJA', 'N')"));
    exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_ICM) values ('CPF', '12345678909', "
                        "'MARIA', 'S')"));
    // The municipality gives the third client its state; without it the message could not name SP.
    exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (1, 'CAMPINAS', 'SP')"));
    exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_ICM, CLI_INE, CLI_MUN) values ('CNPJ', "
                        "'11444777000161', 'ATACADO', 'N', '123', 1)"));
    QFETCH(QString, tipo);
    QFETCH(QString, documento);
    // An output of the call, set to false beforehand so that the rows expecting false compare a
    // defined value.
    bool cpf = false;
    const Result<void> r = MovVendaDavItensRules::ValidaNotaFiscal(m_dm->Conexao(), tipo, documento, cpf);
    QTEST(r.message(), "mensagem");
    QTEST(cpf, "cpf");
}

void TstMovVendaDavItensRules::vendaDoDav_data()
{
    QTest::addColumn<QStringList>("linhasDav");
    QTest::addColumn<QStringList>("itens");
    QTest::addColumn<QStringList>("cancelamentos"); // tape lines of the cancelled items
    QTest::addColumn<QString>("totais"); // the sale's MOV_TOP/MOV_TOT
    // 2 x 15.5 = 31. With no cancelled line, the surcharge and discount passed to GeraVenda do not
    // show in the stored totals.
    QTest::newRow("uma linha") << QStringList{"10:S:2:15.5"} << QStringList{"10:S:2"} << QStringList() << "31.00/31.00";
    // The sold line is item 001; the cancelled ones follow in row order, the size row ahead of the
    // one without sizes, as items 002 and 003. What remains is 15.50, and 15.50 + 10 - 4 = 21.50.
    QTest::newRow("duas linhas canceladas")
        << QStringList{"10:S:1:15.5", "10:C:2:15.5", "1234:C:1:80:3=1"} << QStringList{"10:S:1", "1234:C:1", "10:C:2"}
        << QStringList{"cancelamento item 002", "cancelamento item 003"} << "15.50/21.50";
    // Two sizes make two items, 3 x 80 = 240. The returned line is neither an item nor part of
    // these totals; it goes to the sale's return list.
    QTest::newRow("tamanhos e devolução") << QStringList{"1234:S:3:80:2=1,3=2", "10:E:1:15.5"}
                                          << QStringList{"1234:S:1", "1234:S:2"} << QStringList() << "240.00/240.00";
}

void TstMovVendaDavItensRules::vendaDoDav()
{
    QFETCH(QStringList, linhasDav);
    dav(linhasDav);
    MessageRecorder msgs;
    auto r = regras(QStringLiteral("V"));
    // The order matters: first that the DAV is still free, then that its lines can be sold, and
    // only then does anything go on the coupon.
    QVERIFY(r->VerificaVendaDav());
    QVERIFY(r->ConfereVenda(*m_vendaDav));
    // The map holds header fields for the sale. The last argument is asked for a price list and
    // false means the cashier gave up; with tipoPauta "S" the sale completes without a list from
    // it.
    const Result<void> gerou = r->GeraVenda(*m_vendaDav,
                                            {{QStringLiteral("MOV_FUN"), 3},
                                             {QStringLiteral("MOV_ACR"), QVariant::fromValue(money("10"))},
                                             {QStringLiteral("MOV_DES"), QVariant::fromValue(money("4"))}},
                                            [](int &) { return false; });
    QVERIFY2(gerou, qPrintable(gerou.message() + m_avisos.join(QLatin1Char('|')) + msgs.texts().join(QLatin1Char('|'))
                               + itensVenda().join(QLatin1Char(' '))));
    QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
    QTEST(itensVenda(), "itens");
    QFETCH(QStringList, cancelamentos);
    // Being absent from the sold items is not enough: the fiscal printer must have printed each
    // cancellation under its item number.
    const QString fita = m_ecf->tape().join(QLatin1Char('\n'));
    for (const QString &c : cancelamentos)
        QVERIFY2(fita.contains(c), qPrintable(fita));
    // Registered, then cancelled: every R05 row of a cancelled item is marked.
    QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05 where R05_IDC = 'S'")).toInt(),
             int(cancelamentos.size()));
    const int mov = valor(QStringLiteral("select MOV_COD from MOVIMENTO")).toInt();
    // Finishing writes the state, both coupon counters and the sale's key together. The printer's
    // numbers go through toInt() so that they compare as plain integers.
    QCOMPARE(valor(QStringLiteral("select DAV_SIT || '/' || DAV_COO || '/' || DAV_CCF || '/' || DAV_MOV "
                                  "from DOCUMENTOAUXILIARVENDA"))
                 .toString(),
             QStringLiteral("F/%1/%2/%3").arg(m_ecf->NumCupom().toInt()).arg(m_ecf->NumCCF().toInt()).arg(mov));
    QCOMPARE(valor(QStringLiteral("select DAV_DTF from DOCUMENTOAUXILIARVENDA")).toDate(), QDate::currentDate());
    // With cancelled lines the stored totals are the remaining items' with the surcharge and discount.
    QTEST(valor(QStringLiteral("select MOV_TOP || '/' || MOV_TOT from MOVIMENTO")).toString(), "totais");
    // The one row with a returned line: it has to be in the return list, with its 15.5 in MOV_DEV.
    if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("tamanhos e devolução")) {
        QCOMPARE(m_venda->CDSDevolucao().RecordCount(), 1);
        QCOMPARE(m_venda->CDSCadastro().FieldByName(QStringLiteral("MOV_DEV"))->AsCurrency(), money("15.5"));
    }
}

void TstMovVendaDavItensRules::davJaVendido()
{
    dav({QStringLiteral("10:S:1:15.5")});
    // Opening the coupon creates the sale whose key the update below stores in DAV_MOV; with no
    // sale, max(MOV_COD) would be null and the DAV would still look free.
    m_venda->AbreCupom(false);
    exec(QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_MOV = (select max(MOV_COD) from MOVIMENTO)"));
    auto r = regras(QStringLiteral("V"));
    QCOMPARE(r->VerificaVendaDav().message(), QStringLiteral("DAV já utilizada em uma venda!"));
}

// Another till finishes the DAV with its own sale while this till is putting the DAV's lines on
// its coupon (its commit lands between this till's check and its finish): this sale does not take
// the DAV, the DAV keeps the other sale's link, and the cashier is told.
void TstMovVendaDavItensRules::davVendidoEmOutroCaixaDuranteARegistracao()
{
    dav({QStringLiteral("10:S:1:15.5")});
    exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT) values (777, 1, 'S')"));
    // The autonomous transaction commits on its own, whatever becomes of the sale that fired the
    // trigger. The test on DAV_MOV being null lets it act on the first item and do nothing on
    // later ones.
    exec(QStringLiteral("create trigger TR_OUTRO_CAIXA_TESTE for MOVIMENTOITENS after insert as begin "
                        "in autonomous transaction do update DOCUMENTOAUXILIARVENDA set DAV_SIT = 'F', "
                        "DAV_MOV = 777 where DAV_COD = 40 and DAV_MOV is null; end"));
    // Drops the trigger even when a check returns early. Declared before the rules, it runs after
    // they are destroyed.
    const auto limpa = qScopeGuard([this] { exec(QStringLiteral("drop trigger TR_OUTRO_CAIXA_TESTE")); });
    MessageRecorder msgs;
    auto r = regras(QStringLiteral("V"));
    // Passes because the other till has not acted yet: the trigger waits for the first item
    // inserted.
    QVERIFY(r->VerificaVendaDav());
    QVERIFY(r->ConfereVenda(*m_vendaDav));
    // The first item fires the trigger, so the DAV is already taken when this call comes to finish
    // it.
    const Result<void> gerou = r->GeraVenda(*m_vendaDav, {}, [](int &) { return false; });
    QCOMPARE(gerou.message(), QStringLiteral("DAV já utilizada em uma venda!"));
    // Still 777: the finish must not write its own sale over a link that is already there.
    QCOMPARE(valor(QStringLiteral("select DAV_SIT || '/' || DAV_MOV from DOCUMENTOAUXILIARVENDA")).toString(),
             QStringLiteral("F/777"));
}

void TstMovVendaDavItensRules::estoqueDaLinhaSemGrade()
{
    // Ten socks in stock: a line of 20 is refused by the sale's own stock check, one of 2 goes.
    dav({QStringLiteral("10:S:20:15.5")});
    MessageRecorder msgs;
    auto r = regras(QStringLiteral("V"));
    // A line without sizes gets the row order 15 and no grid, and has to pass the stock check by
    // product alone.
    QCOMPARE(r->Linhas().FieldByName(QStringLiteral("ORDEM"))->AsInteger(), 15);
    QVERIFY(!r->ConfereVenda(*m_vendaDav));
    exec(QStringLiteral("update DOCUMENTOAUXILIARVENDAITENS set DAI_QTD = 2"));
    // The quantity was read when the rules were loaded, so the change to 2 counts only after a new
    // load.
    r = regras(QStringLiteral("V"));
    QVERIFY(r->ConfereVenda(*m_vendaDav));
    QVERIFY(r->GeraVenda(*m_vendaDav, {}, [](int &) { return false; }));
    QCOMPARE(itensVenda(), QStringList{QStringLiteral("10:S:2")});
    // Null and 0 both mean that the item was sold without a grid.
    QCOMPARE(valor(QStringLiteral("select coalesce(MOI_GRD, 0) from MOVIMENTOITENS")).toInt(), 0);
}

void TstMovVendaDavItensRules::segundaTentativaNaoRepete()
{
    // A shop on price lists whose sale has none: the picker comes back with an inactive list at the
    // first line and is cancelled at the second; the coupon keeps the first line, the DAV stays open.
    exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (1, 'LISTA', 'A')"));
    // Set before regras() is called; with "M" the sale needs a price list and GeraVenda asks for
    // one through its last argument.
    m_config.tipoPauta = QStringLiteral("M");
    dav({QStringLiteral("10:S:1:15.5"), QStringLiteral("1234:S:1:80:3=1")});
    auto r = regras(QStringLiteral("V"));
    int vezes = 0;
    // The first call gives 0, not an active list, and returns true; the second returns false. The
    // first line gets through and the second stops the sale.
    const Result<void> primeira = r->GeraVenda(*m_vendaDav, {}, [&vezes](int &pauta) {
        pauta = 0;
        return ++vezes == 1;
    });
    QVERIFY(!primeira);
    QCOMPARE(itensVenda(), QStringList{QStringLiteral("10:S:1")});
    // Open, and given back: another till could take it now.
    QCOMPARE(valor(QStringLiteral("select DAV_SIT || coalesce(DAV_MAC, '-') from DOCUMENTOAUXILIARVENDA")).toString(),
             QStringLiteral("A-"));
    // F7 again, a list chosen: only the second line goes on the coupon.
    r = regras(QStringLiteral("V"));
    // The rules object is new but the sale and m_vendaDav are the same, so what is already on the
    // coupon has to be known without the first attempt's rows.
    QVERIFY(r->GeraVenda(*m_vendaDav, {}, [](int &pauta) {
        pauta = 1;
        return true;
    }));
    // Product 10 appears once; a repeated line would show as a second 10:S:1.
    QCOMPARE(itensVenda(), (QStringList{QStringLiteral("10:S:1"), QStringLiteral("1234:S:1")}));
    QCOMPARE(valor(QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA")).toString(), QStringLiteral("F"));
    // The chosen list 1 is stored on the sale in MOV_EPT.
    QCOMPARE(valor(QStringLiteral("select MOV_EPT || MOV_VAV from MOVIMENTO")).toString(), QStringLiteral("1P"));
}

void TstMovVendaDavItensRules::falhaAoFinalizarDizOPasso()
{
    // The DAV cannot be finished: the engine's own text comes back and the log names the step.
    exec(QStringLiteral("create exception E_DAV_TESTE 'DAV travado para teste'"));
    // Raises only when the state becomes 'F', so other updates of the DAV pass and the failure
    // falls on the finishing step.
    exec(QStringLiteral("create trigger TR_DAV_TESTE for DOCUMENTOAUXILIARVENDA before update as "
                        "begin if (NEW.DAV_SIT = 'F') then exception E_DAV_TESTE; end"));
    dav({QStringLiteral("10:S:1:15.5")});
    auto r = regras(QStringLiteral("V"));
    // Has to be set before the call that logs; Qt Test also fails the test if no such warning
    // comes. The dot must match line breaks because the engine's text can span several lines.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("passo finalização do DAV.*DAV travado"),
                                                          QRegularExpression::DotMatchesEverythingOption));
    const Result<void> gerou = r->GeraVenda(*m_vendaDav, {}, [](int &) { return false; });
    QVERIFY(!gerou);
    QVERIFY2(gerou.message().contains(QStringLiteral("DAV travado para teste")), qPrintable(gerou.message()));
    // The failed finish leaves the DAV open.
    QCOMPARE(valor(QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA")).toString(), QStringLiteral("A"));
}

// The DAV's returned lines into the counter sale's return list: keyed by product, price and size
// label with prices per size, else by product, price and the tag and unique-piece flags; each tag
// on the row it fell on.
void TstMovVendaDavItensRules::devolucaoNaVenda_data()
{
    QTest::addColumn<QString>("ppdt");
    QTest::addColumn<QStringList>("linhasDav");
    QTest::addColumn<QStringList>("etiquetas"); // per DAV line, empty for none
    QTest::addColumn<QStringList>("esperado"); // "product:qty:subtotal:size label M quantity"
    // With prices per size the row carries the size label: 2 x 80 = 160, all of it under M.
    QTest::newRow("preço por tamanho") << "S" << QStringList{"10:S:1:15.5", "1234:E:2:80:2=2"} << QStringList{"", ""}
                                       << QStringList{"1234:2:160:M=2"};
    // Without prices per size, two returned lines of equal product and price merge into one row, 2
    // x 15.5 = 31, and both tags hang on it. There is no size, hence the empty label and 0.
    QTest::newRow("duas etiquetas, um preço")
        << "N" << QStringList{"10:S:1:15.5", "10:E:1:15.5", "10:E:1:15.5"}
        << QStringList{"", "300833B2DDD9014000000001", "300833B2DDD9014000000002"} << QStringList{"10:2:31:=0"};
}

void TstMovVendaDavItensRules::devolucaoNaVenda()
{
    QFETCH(QString, ppdt);
    QFETCH(QStringList, linhasDav);
    QFETCH(QStringList, etiquetas);
    m_config.ppdt = ppdt;
    dav(linhasDav);
    // Tag i belongs to the line with key i + 1, as dav() numbers them. This runs before regras(),
    // which reads the tags along with the lines.
    for (int i = 0; i < etiquetas.size(); ++i)
        if (!etiquetas.at(i).isEmpty())
            exec(QStringLiteral("update DOCUMENTOAUXILIARVENDAITENS set DAI_CEC = ? where DAI_COD = ?"),
                 {etiquetas.at(i), i + 1});
    MessageRecorder msgs;
    auto r = regras(QStringLiteral("V"));
    QVERIFY(r->GeraVenda(*m_vendaDav, {}, [](int &) { return false; }));
    TClientDataSet &dev = m_venda->CDSDevolucao();
    QStringList linhas;
    for (dev.First(); !dev.Eof(); dev.Next())
        linhas << QStringLiteral("%1:%2:%3:%4=%5")
                      .arg(dev.FieldByName(QStringLiteral("DEV_PRO"))->AsInteger())
                      .arg(dev.FieldByName(QStringLiteral("DEV_QTD"))->AsCurrency().toPlainString(),
                           dev.FieldByName(QStringLiteral("SUBTOT"))->AsCurrency().toPlainString(),
                           dev.FieldByName(QStringLiteral("DEV_G02"))->AsString().trimmed())
                      .arg(dev.FieldByName(QStringLiteral("DEV_Q02"))->AsInteger());
    QTEST(linhas, "esperado");
    // The loop above left the dataset at its end, so it goes back to the first row for the key
    // that the tags must point to.
    dev.First();
    const int moi = dev.FieldByName(QStringLiteral("DEV_MOI"))->AsInteger();
    QVERIFY(moi > 0);
    TClientDataSet &epc = m_venda->CDSEpc();
    QStringList tags;
    // The tag dataset may not be open when no line has a tag; the list then stays empty, as
    // expected.
    if (epc.Active())
        for (epc.First(); !epc.Eof(); epc.Next()) {
            QCOMPARE(epc.FieldByName(QStringLiteral("MOE_MOI"))->AsInteger(), moi);
            QCOMPARE(epc.FieldByName(QStringLiteral("MOE_SIT"))->AsString(), QStringLiteral("E"));
            tags << epc.FieldByName(QStringLiteral("MOE_CEC"))->AsString().trimmed();
        }
    // A null and an empty QString compare equal, so this removes the blanks and leaves the tags in
    // line order.
    etiquetas.removeAll(QString());
    QCOMPARE(tags, etiquetas);
    // MOV_DEV on the sale must equal the sum of the return list, 160 or 31 in these rows.
    QCOMPARE(m_venda->CDSCadastro().FieldByName(QStringLiteral("MOV_DEV"))->AsCurrency(),
             Currency::fromVariant(dev.Sum(QStringLiteral("SUBTOT"))));
}

// F7 on a conditional DAV: each tag read turns its sale row over (a tag read again in a later F7
// turns it back); a returned row and an unknown tag change nothing.
void TstMovVendaDavItensRules::etiquetasDaDevolucaoCondicional()
{
    // The two sale lines share product and price, so only the tag can tell them apart.
    dav({QStringLiteral("10:S:1:15.5"), QStringLiteral("10:S:1:15.5"), QStringLiteral("10:E:1:15.5")});
    const QStringList tags{QStringLiteral("300833B2DDD9014000000001"), QStringLiteral("300833B2DDD9014000000002"),
                           QStringLiteral("300833B2DDD9014000000003")};
    for (int i = 0; i < tags.size(); ++i)
        exec(QStringLiteral("update DOCUMENTOAUXILIARVENDAITENS set DAI_CEC = ? where DAI_COD = ?"),
             {tags.at(i), i + 1});
    auto r = regras(QStringLiteral("V"));
    // Kept as a baseline, so the checks below measure changes and not a fixed count.
    const int antes = r->Marcados();
    // Gives false both for an unchosen row and for a tag found nowhere, and moves the current row.
    const auto marcada = [&r](const QString &tag) {
        TClientDataSet &l = r->Linhas();
        for (l.First(); !l.Eof(); l.Next())
            if (l.FieldByName(QStringLiteral("DAI_CEC"))->AsString().trimmed() == tag)
                return l.FieldByName(QStringLiteral("MARCA"))->AsInteger() == 1;
        return false;
    };
    const bool devolvida = marcada(tags.at(2));
    // Three tags, one change: the first is on a sale row, the second on a returned row and the
    // last on no row, so the count falls by exactly one.
    r->MarcaEtiquetas({tags.at(0), tags.at(2), QStringLiteral("E2801100000000000000FFFF")});
    QCOMPARE(r->Marcados(), antes - 1);
    QVERIFY(!marcada(tags.at(0)));
    // The twin line with another tag stays chosen, which shows that rows are matched by tag and
    // not by product.
    QVERIFY(marcada(tags.at(1)));
    QCOMPARE(marcada(tags.at(2)), devolvida);
    // The same tag in a second call turns its row back, so the count returns to where it began.
    r->MarcaEtiquetas({tags.at(0)});
    QCOMPARE(r->Marcados(), antes);
    QVERIFY(marcada(tags.at(0)));
}

// As the class has Q_OBJECT in a .cpp, its moc output is included after this point, where the
// class is complete.
PDV_TEST_MAIN(TstMovVendaDavItensRules)
#include "tst_movvendadavitens_rules.moc"
