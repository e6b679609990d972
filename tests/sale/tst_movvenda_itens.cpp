// Ringing up items on a copy of the upgraded database with the emulated fiscal printer: code
// look-up, the coupon opened by the first item, each item sold with its R05 row and grand total,
// and an item whose store fails cancelled on the printer.
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/screenhelpers.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPlainTextEdit>

namespace {

// Series used wherever a test compares or seeds the printer's identification: MOV_NFE, and the
// first argument of PafDigest::R05. As a namespace-scope object it is initialised before main
// runs, so serie() has to work without an application object or a database.
const QString Serie = VendaItensFixture::serie();

} // namespace

// Each private slot without the "_data" suffix is a test, and QtTest calls it once per row of its
// "_data" partner when it has one. init() and cleanup() run around each of those rows, so rows
// share no sale, coupon or stock. The printer, station, database and service hooks used in the
// bodies come from the privately inherited fixture. A failing QVERIFY or QCOMPARE simply returns
// from the body, so anything that must be undone belongs in cleanup() or in a scope guard, not at
// the end of a test.
class TstMovVendaItens : public QObject, private VendaItensFixture {
    Q_OBJECT

    std::unique_ptr<TMovVendaRules> m_venda;
    // Built from *m_venda, so it has to go first. Members are destroyed in reverse order of
    // declaration, which keeps that true if the test object dies without cleanup(); moving this
    // line above m_venda would break it.
    std::unique_ptr<TMovVendaItens> m_itens;
    // Product warnings in the order the screen received them. They reach the test through the
    // avisoProduto hook and not through a message box, so they have to be checked here;
    // MessageRecorder does not stand in for this list.
    QStringList m_avisos;

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    // Puts a new rules object and a new item road on a freshly set up fixture. monta() has to come
    // first because the constructors dereference the pointers it fills, and QVERIFY2 leaves init()
    // when it fails, so nothing is built on null. The item road takes *m_venda, hence Carrega() on
    // the rules before it exists. retomadaRefazBobinaNaTela repeats the same order by hand.
    void init()
    {
        QString erro;
        QVERIFY2(monta(QStringLiteral("itens"), &erro), qPrintable(erro));
        m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao, m_servicos, m_visaoVenda);
        m_venda->Carrega();
        m_itens = std::make_unique<TMovVendaItens>(*m_dm, *m_estacao, *m_aux, *m_venda, m_servicos, m_visaoItens);
        m_itens->Liga();
        // The test object lives through the whole run, so warnings of the previous row would
        // otherwise be compared with those of this one.
        m_avisos.clear();
        m_visaoItens.avisoProduto = [this](const QString &m) { m_avisos << m; };
    }

    void cleanup()
    {
        // Reverse order of init(): the item road goes before the rules it was given, and both go
        // before desmonta() takes down the fixture objects they were built on. It also runs after
        // a failed test, and reset() on an empty pointer does nothing.
        m_itens.reset();
        m_venda.reset();
        desmonta();
    }

    // A row with produto 0 expects that nothing is sold. tamanho 0 means that no size column is
    // looked at, and an empty aviso means that no warning may appear.
    void codigos_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("produto");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<QString>("aviso");
        // The typed code is not the key PRO_COD: "12" has to find the product whose PRO_COD is 10.
        // Messages in other tests write that same code as 000012.
        QTest::newRow("codigo curto completado com zeros") << "12" << 10 << 0 << "";
        // One code carries both product and size: after the leading 1 and the zeros, 1234 is the
        // product, and the 3 that follows is the size, so the piece must be counted in MOI_Q03.
        QTest::newRow("interno de 13 digitos com tamanho") << "1000012340035" << 1234 << 3 << "";
        QTest::newRow("codigo de barras com tamanho") << "7891000000003" << 1234 << 2 << "";
        // Sizes have the columns MOI_Q01 to MOI_Q14. This row and the next stand just outside that
        // range, at 0 and 15, where no column could take the piece, so the product's barcode alone
        // must not be enough to sell it.
        QTest::newRow("codigo de barras tamanho 00 em grade")
            << "7891000000001" << 0 << 0 << "Código de barras com grade inválida, favor verificar!";
        QTest::newRow("codigo de barras tamanho 15 em grade")
            << "7891000000002" << 0 << 0 << "Código de barras com grade inválida, favor verificar!";
        // Product 1234 exists and sells two rows above, but there the code brings a size. Typed
        // bare it gives none, and the answer is the same as for an unknown code.
        QTest::newRow("produto com grade pelo codigo") << "1234" << 0 << 0 << "Produto não encontrado!";
        QTest::newRow("codigo desconhecido") << "999" << 0 << 0 << "Produto não encontrado!";
        // The quotes are part of the text looked for. If they ended up as SQL, the condition
        // '1'='1' would hold for the rows of the table and some product could be sold instead of
        // the warning shown.
        QTest::newRow("codigo com aspas") << "1' or '1'='1" << 0 << 0 << "Produto não encontrado!";
        QTest::newRow("13 digitos de produto interno inexistente") << "1000099990035" << 0 << 0 << "Produto não encontrado!";
        QTest::newRow("13 digitos desconhecido") << "7899999999999" << 0 << 0 << "Produto não encontrado!";
        // Two readings of 7891000000003 run together. Either half alone is a barcode that sells
        // 1234 in size 2, so the row shows that a long code is neither cut to its first 13 digits
        // nor sold twice.
        QTest::newRow("leitura dupla de 26 digitos") << "78910000000037891000000003" << 0 << 0
                                                     << "Produto não encontrado!";
        // Far longer than the other codes of this table. It must end in the ordinary warning and
        // not in a database error about the length, which the last check of the test would catch.
        QTest::newRow("texto colado de 200 caracteres") << QString(200, QLatin1Char('7')) << 0 << 0
                                                        << "Produto não encontrado!";
    }
    void codigos()
    {
        QFETCH(QString, codigo);
        QFETCH(int, produto);
        QFETCH(int, tamanho);
        QFETCH(QString, aviso);
        MessageRecorder msgs;
        // The result is true for the refused codes of the table as well, so it does not tell
        // whether something was sold. That is why the warnings and the stored rows are checked
        // after it.
        QVERIFY(m_itens->EdtProdutoEnter(codigo));
        QCOMPARE(m_avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), produto ? 1 : 0);
        if (produto) {
            QCOMPARE(valor(QStringLiteral("select MOI_PRO from MOVIMENTOITENS")).toInt(), produto);
            // The size number becomes a column name padded to two digits: 3 gives MOI_Q03, 2 gives
            // MOI_Q02. A product without sizes has 0 here and skips the check.
            if (tamanho)
                QCOMPARE(valor(QStringLiteral("select MOI_Q%1 from MOVIMENTOITENS").arg(tamanho, 2, 10, QLatin1Char('0')))
                             .toInt(),
                         1);
        }
        // A code that is not found is answered by a product warning alone; an error box as well
        // would mean that the look-up itself had failed.
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }

    // A size without stock read by its barcode: "S" refuses, "L" asks the manager password before
    // the gate and notes the release, any other letter asks the gate alone.
    void liberacaoDeEstoque_data()
    {
        // vqe is the letter put into PRS_VQE. senha and portao are the answers the two hooks would
        // give, set even where they must not be asked: in the "S" row both would say yes, and
        // still the list of requests has to stay empty.
        QTest::addColumn<QString>("vqe");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("portao");
        QTest::addColumn<int>("itens");
        QTest::addColumn<QStringList>("pedidos"); // "senha" / "portao" in the order asked
        QTest::addColumn<bool>("nota");
        QTest::newRow("recusa sempre") << "S" << true << true << 0 << QStringList{} << false;
        QTest::newRow("senha e portao") << "L" << true << true << 1 << QStringList{"senha", "portao"} << true;
        // With the password refused the gate would still have agreed, so its absence from the
        // expected list shows that the first refusal ends the matter.
        QTest::newRow("senha recusada sem portao") << "L" << false << true << 0 << QStringList{"senha"} << false;
        // The password was given, yet no note is expected: the release is noted only when the item
        // really goes in, and here the gate stops it afterwards.
        QTest::newRow("portao recusa depois da senha") << "L" << true << false << 0 << QStringList{"senha", "portao"}
                                                       << false;
        QTest::newRow("so portao") << "N" << true << true << 1 << QStringList{"portao"} << false;
    }
    void liberacaoDeEstoque()
    {
        QFETCH(QString, vqe);
        QFETCH(bool, senha);
        QFETCH(bool, portao);
        QFETCH(int, itens);
        QFETCH(QStringList, pedidos);
        QFETCH(bool, nota);
        // Size 1 of product 1234 has no stock in the fixture, and the messages write that size as
        // P. The barcode is added here because reading it brings the size along with the product.
        exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) values ('7891000000004', 1234, 1, 'N')"));
        setProp(QStringLiteral("PRS_VQE"), vqe);
        QStringList pedido;
        QString titulo;
        // Both hooks write into the same list before answering, which is what lets one comparison
        // prove the order of the questions as well as their number. They hold references to locals
        // of this body and are meaningful only while it runs.
        m_servicos.senhaGerente = [&](const QString &t) {
            pedido << QStringLiteral("senha");
            titulo = t;
            return senha;
        };
        QString descricao;
        m_servicos.autoriza = [&](const QString &, int, const QString &d, const QString &, TListaOcorrencia *) {
            pedido << QStringLiteral("portao");
            descricao = d;
            return portao;
        };
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("7891000000004")));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), itens);
        QCOMPARE(pedido, pedidos);
        // Where the gate is not asked, descricao keeps its initial empty text, so the wording can
        // be compared only in the rows that expect the question. The same goes for titulo and the
        // password.
        if (pedidos.contains(QStringLiteral("portao")))
            QCOMPARE(descricao, QStringLiteral("Inclusão de 1 peça no tamanho P do produto 001234 sem saldo em estoque"));
        // The password box tells the manager why it asks, before any answer.
        if (pedidos.contains(QStringLiteral("senha")))
            QCOMPARE(titulo, QStringLiteral("Produto 001234 sem saldo em estoque"));
        // Whoever refuses, be it the letter, the manager or the gate, the operator reads the same
        // stock warning. A released item gives none.
        QCOMPARE(m_avisos, itens ? QStringList()
                                 : QStringList{QStringLiteral("Há (0) peças no tamanho (P) do código (001234) disponível no estoque.")});
        QStringList notas;
        // The release is kept with the sale in mOcorrenciaSenha. Of the five rows only "L" with
        // both answers positive leaves an entry; under "N" the item also goes in, but no password
        // was involved.
        for (const TOcorrencia &o : m_venda->mOcorrenciaSenha)
            notas << o.Mensagem();
        QCOMPARE(notas, nota ? QStringList{QStringLiteral("Inclusão do produto 001234 sem saldo em estoque liberada com senha gerente.")}
                             : QStringList());
    }

    // The last piece of a size, counted by the entry check, is sold by another till before this
    // item is stored: the store meets the stock rule as a lone till would at the entry; refused,
    // the item comes off the printer and the stock stays at 0.
    void ultimaPecaLevadaPorOutroCaixa_data()
    {
        QTest::addColumn<QString>("vqe");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<QStringList>("pedidos");
        QTest::addColumn<int>("estoque"); // PRO_Q01 at the end
        // The final stock tells the outcome. It starts at 1 and the other till takes it to 0; a
        // refused item leaves 0, while a released one is still deducted and leaves -1.
        QTest::newRow("recusa sempre") << "S" << true << QStringList{} << 0;
        QTest::newRow("senha do gerente libera") << "L" << true << QStringList{"senha", "portao"} << -1;
        QTest::newRow("senha recusada") << "L" << false << QStringList{"senha"} << 0;
        QTest::newRow("so portao") << "N" << true << QStringList{"portao"} << -1;
    }
    void ultimaPecaLevadaPorOutroCaixa()
    {
        QFETCH(QString, vqe);
        QFETCH(bool, senha);
        QFETCH(QStringList, pedidos);
        QFETCH(int, estoque);
        exec(QStringLiteral(
            "insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) values ('7891000000004', 1234, 1, 'N')"));
        // Gives the size exactly one piece, so the check at the entry passes and the shortage can
        // only appear at the store. PRO_QTD is raised with it to keep the product's total in step
        // with its sizes.
        exec(QStringLiteral("update PRODUTO set PRO_Q01 = 1, PRO_QTD = PRO_QTD + 1 where PRO_COD = 1234"));
        setProp(QStringLiteral("PRS_VQE"), vqe);
        QStringList pedido;
        m_servicos.senhaGerente = [&](const QString &) {
            pedido << QStringLiteral("senha");
            return senha;
        };
        m_servicos.autoriza = [&](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            pedido << QStringLiteral("portao");
            return true;
        };
        // The other till, on a connection of its own, stores its sale of the piece right after
        // this till's entry check.
        FbDatabase outro;
        // A second connection has transactions of its own, as a second till would. The same update
        // through this till's connection would not show what happens when the stock is changed
        // from outside.
        outro.attach(m_dm->Conexao().params());
        bool vendeu = false;
        // This hook is used for its moment, not for its answer: it is called after the stock was
        // checked and before the item is stored. The returned zero gives no promotional price, so
        // the product keeps its own.
        m_visaoItens.valorPromocaoItem = [&](const QString &, Currency) {
            // The hook may be asked again during the sale. The flag keeps the other till at one
            // piece, otherwise the expected 0 and -1 would come out lower.
            if (!vendeu) {
                TestSupport::executaSql(outro, QStringLiteral("update PRODUTO set PRO_Q01 = PRO_Q01 - 1, "
                                                              "PRO_QTD = PRO_QTD - 1 where PRO_COD = 1234"));
                vendeu = true;
            }
            return Currency();
        };
        MessageRecorder msgs;
        m_itens->EdtProdutoEnter(QStringLiteral("7891000000004"));
        // Without this check the test could pass with the hook not called at all, and then no
        // piece would have been taken between check and store.
        QVERIFY(vendeu);
        QCOMPARE(pedido, pedidos);
        QCOMPARE(valor(QStringLiteral("select PRO_Q01 from PRODUTO where PRO_COD = 1234")).toInt(), estoque);
        // Derived from the expected stock and not given as a column: below zero means that this
        // till sold the piece too. 0 is the other till's sale alone.
        const bool gravado = estoque < 0;
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(),
                 gravado ? 1 : 0);
        // Printer and database tell the same coupon: the refused item was cancelled there too.
        QCOMPARE(m_ecf->tape().filter(QStringLiteral("cancelamento item")).size(), gravado ? 0 : 1);
        // The warning is the one a lone till gives at the entry, with 0 pieces, although this till
        // had counted 1 a moment before.
        if (!gravado)
            QCOMPARE(m_avisos, QStringList{QStringLiteral(
                                   "Há (0) peças no tamanho (P) do código (001234) disponível no estoque.")});
    }

    // Follows two items through what they leave behind. The first has to open the coupon, store
    // the sale's header and write the R04 row with the printer's coupon number; the second has to
    // join that same coupon and add only its own rows.
    void primeiroItemAbreCupomEGravaRegistros()
    {
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("VENDA"));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 1);
        // MOV_MOT 1 together with an empty MOV_DTF is how a sale still open looks in the database;
        // vendaRetomadaSemCupomAbreOutro counts open sales by the same pair.
        QCOMPARE(valor(QStringLiteral("select MOV_MOT from MOVIMENTO")).toInt(), 1);
        QVERIFY(valor(QStringLiteral("select MOV_DTF from MOVIMENTO")).isNull());
        QCOMPARE(valor(QStringLiteral("select MOV_NFE from MOVIMENTO")).toString(), Serie);
        const int mov = valor(QStringLiteral("select MOV_COD from MOVIMENTO")).toInt();
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR04")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select R04_MOV from RELATORIOR04")).toInt(), mov);
        QCOMPARE(valor(QStringLiteral("select R04_COO from RELATORIOR04")).toInt(), m_ecf->NumCupom().toInt());

        // Substitution ("FF") is register code F01; the second product, taxed at 7% ("07,00" to
        // the printer), carries the code of the printer's 7% rate.
        exec(QStringLiteral("update PRODUTO set PRO_TRI = 'T', PRO_ICM = 7 where PRO_COD = 1234"));
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("1000012340035")));
        QCOMPARE(valor(QStringLiteral("select R05_CTP from RELATORIOR05 where R05_ITE = 1")).toString().trimmed(),
                 QStringLiteral("F01"));
        // The emulator's sixth rate is ICMS 7%.
        QCOMPARE(valor(QStringLiteral("select R05_CTP from RELATORIOR05 where R05_ITE = 2")).toString().trimmed(),
                 QStringLiteral("06T0700"));
        // Still one header after the second item. A count of 2 would mean that the item had opened
        // a sale of its own.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_MOV = %1").arg(mov)).toInt(), 2);
        // The header's total grows with each item: 15.50 of product 10 plus 80.00 of product 1234
        // gives 95.50.
        QCOMPARE(valor(QStringLiteral("select MOV_TOP from MOVIMENTO")).value<Currency>(),
                 Currency::fromString(QStringLiteral("95.50")));
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select R05_PRO from RELATORIOR05 where R05_ITE = 1")).toInt(), 10);
        QCOMPARE(valor(QStringLiteral("select R05_PRO from RELATORIOR05 where R05_ITE = 2")).toInt(), 1234);
        // "N" marks a register row as not cancelled; falhaNaGravacaoCancelaItemNaImpressora shows
        // the change to "S".
        QCOMPARE(valor(QStringLiteral("select R05_IDC from RELATORIOR05 where R05_ITE = 2")).toString(), QStringLiteral("N"));
        // The auxiliary file follows the printer's grand total after every item.
        QCOMPARE(Currency::fromString(m_dm->pArquivoAuxiliar()->GrandeTotal.replace(QLatin1Char(','), QLatin1Char('.'))),
                 Currency::fromDouble(m_ecf->GrandeTotal()));
        // The item road has to end its write transaction before handing control back to the
        // operator. One left open would hold the locks on the rows just written, such as the
        // product's stock, for as long as the sale waits.
        QVERIFY(!m_dm->writeTransaction().isActive());
        QCOMPARE(m_itens->AtualizaQtdVenda(), QStringLiteral("Produtos    : 2"));
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }

    // The product's digest is renewed with the item when it was sound before (the stock moved),
    // and a digest already broken stays as it was for the integrity test to find.
    void digestoDoProdutoNoItem_data()
    {
        QTest::addColumn<bool>("conferia");
        QTest::newRow("digesto conferia e e renovado") << true;
        QTest::newRow("digesto divergente fica como estava") << false;
    }
    void digestoDoProdutoNoItem()
    {
        QFETCH(bool, conferia);
        // Calculates the digest from the product row as it stands at the time of the call, so the
        // same lambda gives one value before the sale and another after the stock has moved. It
        // takes the key 10, not the typed code 12.
        const auto digestoAgora = [this] { return digestoProduto(10); };
        // The second value is a made-up digest of the right length that does not match the row,
        // which puts the product in the "already broken" case.
        const QString antigo = conferia ? digestoAgora() : QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
        exec(QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = 10"), {antigo});
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
        const QString agora = valor(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = 10")).toString();
        QCOMPARE(agora, conferia ? digestoAgora() : antigo);
        // The line above would also hold if the digest did not depend on the stock at all. This
        // one demands that it really changes when it was sound, and that a broken one is the same
        // text as before.
        QCOMPARE(agora == antigo, !conferia);
    }

    void etiquetasRfidViramItens()
    {
        MessageRecorder msgs;
        // With 10 here one of the two pieces of product 10 gets a lower price: 15.50 less 10% is
        // 13.95. The other keeps 15.50. The checks below take the lowest and highest price and do
        // not say which tag has which.
        setProp(QStringLiteral("PRS_PDSL"), QStringLiteral("10"));
        TClientDataSet validas;
        // The tags are handed over in a dataset with these four text columns. 24 is exactly the
        // length of the EPC values used below, so a narrower field would not hold them whole.
        for (const char *c : {"EPC", "LINHA", "CODPRO", "CODTAM"})
            validas.AddField(QString::fromLatin1(c), ftString, 24);
        validas.CreateDataSet();
        // AppendRecord fills the columns in the order they were added: EPC, LINHA, CODPRO, CODTAM.
        // Unlike a typed code, CODPRO carries the product's key, 10 here.
        validas.AppendRecord({QStringLiteral("E28011700000020A0000A001"), QStringLiteral("1"), QStringLiteral("10"),
                              QStringLiteral("00")});
        validas.AppendRecord({QStringLiteral("E28011700000020A0000A002"), QStringLiteral("2"), QStringLiteral("10"),
                              QStringLiteral("00")});
        // A size without stock is refused: its tag stays out of the sale.
        validas.AppendRecord({QStringLiteral("E28011700000020A0000A003"), QStringLiteral("1"), QStringLiteral("1234"),
                              QStringLiteral("01")});
        // The result counts the tags that became items: three are offered and the one without
        // stock drops out, which does not stop the other two.
        QCOMPARE(m_itens->IncluiEtiquetas(validas), 2);
        // The price is multiplied by 100 and cast, so the comparison is made on whole cents: 1395
        // for 13.95.
        QCOMPARE(valor(QStringLiteral("select cast(min(MOI_PRU) * 100 as integer) from MOVIMENTOITENS")).toInt(), 1395);
        QCOMPARE(valor(QStringLiteral("select cast(max(MOI_PRU) * 100 as integer) from MOVIMENTOITENS")).toInt(), 1550);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOEPC where MOE_SIT = 'S'")).toInt(), 2);
        QCOMPARE(m_venda->CDSEpc().RecordCount(), 2);
        // The refused tag must be missing from the sale's own list as well, not just from the
        // table; otherwise a later save of that list could bring it in.
        QVERIFY(!m_venda->CDSEpc().Locate(QStringLiteral("MOE_CEC"), QStringLiteral("E28011700000020A0000A003")));
        QCOMPARE(m_avisos, QStringList{QStringLiteral("Há (0) peças no tamanho (P) do código (001234) disponível no estoque.")});
    }

    // The coupon is made directly on the printer, past the item road, so nobody updates the grand
    // total kept in the auxiliary file. When the road is then asked for a coupon it has to refuse,
    // leave the printer in payment, store no sale and tell the operator something, rather than
    // clear the coupon away and hide the difference.
    void cupomEmPagamentoNaoEscondeGrandeTotalDivergente()
    {
        // A coupon left in payment whose grand total the file never saw.
        m_ecf->AbreCupom();
        // Selling an item is what moves the printer's grand total. An empty coupon would leave
        // nothing for the auxiliary file to disagree with.
        m_ecf->VendeItem(QStringLiteral("9"), QStringLiteral("X"), QStringLiteral("FF"), 1, 10);
        m_ecf->SubtotalizaCupom();
        MessageRecorder msgs;
        QVERIFY(!m_itens->AbreCupom(false));
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("PAGAMENTO"));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 0);
        QVERIFY(!msgs.texts().isEmpty());
    }

    void vendaRetomadaSemCupomAbreOutro()
    {
        // A sale that looks open in the database while the printer has no coupon. The fixed key
        // 500 lets the checks tell it from the sale opened later.
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP) "
                            "values (500, 1, 'S', ?, ?, 10)"),
             {QDate::currentDate(), Serie});
        // The rules loaded their sale in init(), before this row existed, so they have to load
        // again to pick it up. The record count proves that they did.
        m_venda->Carrega();
        QCOMPARE(m_venda->CDSCadastro().RecordCount(), 1);
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        // The old sale changes from 1 to 7 and the new one takes over 1. Selling into the old
        // header instead would attach the item to a sale whose coupon the printer no longer holds.
        QCOMPARE(valor(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 500")).toInt(), 7);
        // Cancelled as any sale is: it takes its number among the cancelled ones.
        QCOMPARE(valor(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = 500")).toString(), QStringLiteral("C"));
        QVERIFY(!valor(QStringLiteral("select MOV_SEQ from MOVIMENTO where MOV_COD = 500")).isNull());
        // Exactly one open sale may remain. Two would leave the next load with a choice between
        // them.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is null")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_MOV <> 500")).toInt(), 1);
        // The seeded sale came without an R04 row, and cancelling it must not create one; the
        // single row belongs to the new coupon.
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR04")).toInt(), 1);
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("VENDA"));
    }

    // A coupon the printer holds for no stored sale: cancelled before the new one, never without a word.
    void cupomAbertoSemVendaCanceladoComAviso()
    {
        m_ecf->AbreCupom();
        // The number has to be read before the entry. Afterwards the printer reports the new
        // coupon, and the message must name the old one.
        const int aberto = m_ecf->NumCupom().toInt();
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QCOMPARE(msgs.texts(MessageKind::Information),
                 QStringList{QStringLiteral("O cupom nº %1 estava aberto na impressora sem venda gravada e foi cancelado.")
                                 .arg(aberto)});
        // A higher number shows that the item went into a coupon opened after the cancellation,
        // not into the one found open.
        QVERIFY(m_ecf->NumCupom().toInt() > aberto);
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("VENDA"));
        QCOMPARE(valor(QStringLiteral("select R04_COO from RELATORIOR04")).toInt(), m_ecf->NumCupom().toInt());
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 1);
    }

    void aliquota_data()
    {
        // tri is the product's tax kind, icm its rate, and codigo the text sent to the printer.
        // The rate matters only for "T", which is written with a comma and two decimals: 7 becomes
        // "07,00".
        QTest::addColumn<QString>("tri");
        QTest::addColumn<QString>("icm");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("substituicao") << "S" << "0" << "FF";
        QTest::newRow("isento") << "I" << "0" << "II";
        QTest::newRow("nao tributado") << "N" << "0" << "NN";
        QTest::newRow("tributado 7") << "T" << "7" << "07,00";
        QTest::newRow("tributado 18") << "T" << "18" << "18,00";
        // A kind other than S, I, N and T gives an empty text even though a rate of 7 is present,
        // so the rate alone does not decide.
        QTest::newRow("outro") << "X" << "7" << "";
    }
    void aliquota()
    {
        QFETCH(QString, tri);
        QFETCH(QString, icm);
        QFETCH(QString, codigo);
        QCOMPARE(TMovVendaItens::AliquotaECF(tri, Currency::fromString(icm)), codigo);
    }

    void falhaNaGravacaoCancelaItemNaImpressora()
    {
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        exec(QStringLiteral("create exception E_TESTE 'falha injetada'"));
        // The trigger refuses only rows marked 'S', the ones of a sold item. The same item written
        // as 'C' passes, and that is how the database can still record the cancellation. A trigger
        // without the condition would block that second write too.
        exec(QStringLiteral("create trigger TR_TESTE for MOVIMENTOITENS active before insert position 99 as "
                            "begin if (new.MOI_SIT = 'S') then exception E_TESTE; end"));
        // Read before the failing item, because the expected message names the coupon in which it
        // happens.
        const int coo = m_ecf->NumCupom().toInt();
        // Also true when the store fails: the trouble is reported in the box and dealt with, and
        // the entry counts as handled.
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("1000012340035")));

        const QStringList erros = msgs.texts(MessageKind::Error);
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().startsWith(QStringLiteral("Ocorreu um erro durante a gravação do item!\rO item nº 002 do "
                                                         "cupom nº %1 será cancelado.\rErro: ")
                                              .arg(coo)),
                 qPrintable(erros.first()));
        // The printer cancelled its second item; the database knows it as cancelled.
        QVERIFY(m_ecf->tape().join(QLatin1Char('\n')).contains(QStringLiteral("cancelamento item 002")));
        // The failed item is kept and not dropped, because the printer has already used number 002
        // for it. Leaving it out would make the database's numbering fall behind the coupon.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select MOI_SIT from MOVIMENTOITENS where MOI_PRO = 1234")).toString(),
                 QStringLiteral("C"));
        // An item that was not sold carries no date, while its row and its register remain.
        QVERIFY(valor(QStringLiteral("select MOI_DTE from MOVIMENTOITENS where MOI_PRO = 1234")).isNull());
        QCOMPARE(valor(QStringLiteral("select R05_IDC from RELATORIOR05 where R05_ITE = 2")).toString(), QStringLiteral("S"));
        QCOMPARE(valor(QStringLiteral("select R05_IDC from RELATORIOR05 where R05_ITE = 1")).toString(), QStringLiteral("N"));
        // Its digest follows the mark: the integrity check must not take the row for a changed one.
        {
            // Reads through a transaction of its own, and the braces end both it and the statement
            // before the trigger is dropped further down.
            FbTransaction t(m_dm->Conexao());
            FbStatement st(t, QStringLiteral("select R05_CRO, R05_COO, R05_NCD, R05_PRO, R05_QTD, R05_PRU, R05_CTP, "
                                             "R05_MD5 from RELATORIOR05 where R05_ITE = 2"));
            st.execute();
            QVERIFY(st.next());
            // Column 7 is the stored digest. The expected one is calculated from the other seven
            // columns of the row and "S" as the cancel mark; with "N" in that place it would match
            // the digest from before the cancellation.
            QCOMPARE(st.value(7).toString(),
                     PafDigest::R05(Serie, st.value(0).toInt(), st.value(1).toInt(), st.value(2).toInt(),
                                    st.value(3).toInt(), st.value(4).value<Currency>(), st.value(5).value<Currency>(),
                                    st.value(6).toString(), QStringLiteral("S")));
        }
        // The sale stays open and the next item is sold normally.
        exec(QStringLiteral("drop trigger TR_TESTE"));
        // The box of the failed item is still recorded; without clearing it the last check would
        // count it against the item that now succeeds.
        msgs.clear();
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        // Of the three rows two are sold, the first and the third. The total below follows them:
        // 15.50 twice gives 31.00, without the 80.00 of the cancelled item.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select MOV_TOP from MOVIMENTO")).value<Currency>(),
                 Currency::fromString(QStringLiteral("31.00")));
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }

    // A printer that keeps refusing to open the coupon is given up on after the bounded tries:
    // the operator is told why, input is free again and nothing is stored.
    void abrirCupomDesisteDepoisDasTentativas()
    {
        MessageRecorder msgs;
        // Lowers the limit so that the retries end quickly. The object is built anew for the next
        // test, so the value does not carry over.
        m_itens->MaxTentativas = 2;
        // The refusal is armed three times for a limit of 2. With fewer the printer could come
        // back within the tries, and the coupon would be opened after all.
        for (int n = 0; n < 3; ++n)
            m_ecf->failCommand(QStringLiteral("AbreCupom"), QStringLiteral("IMPRESSORA DESLIGADA"));
        m_itens->EdtProdutoEnter(QStringLiteral("12"));
        const QStringList erros = msgs.texts(MessageKind::Error);
        // Three boxes: the printer's own text together with the step it failed in comes first, and
        // the last is the road giving up, with the printer's state and the error that caused it.
        QCOMPARE(erros.size(), 3);
        QCOMPARE(erros.at(0), QStringLiteral("IMPRESSORA DESLIGADA   abre cupom"));
        QCOMPARE(erros.at(2), QStringLiteral("Não foi possível abrir o cupom fiscal. Estado da impressora: LIVRE\r"
                                             "Erro: IMPRESSORA DESLIGADA"));
        // The user's input must be free again on the way out by failure too. If it stayed blocked,
        // the operator could not even repeat the code.
        QVERIFY(!entradaUsuarioBloqueada());
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR04")).toInt(), 0);
    }

    void impressoraRecusaItemDesisteSemVender()
    {
        MessageRecorder msgs;
        // A first item without trouble opens the coupon, so the refusal armed below meets the sale
        // of an item and not the opening.
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        m_itens->MaxTentativas = 1;
        m_ecf->failCommand(QStringLiteral("VendeItem"), QStringLiteral("Papel acabou"), 1);
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        const QStringList erros = msgs.texts(MessageKind::Error);
        QCOMPARE(erros.size(), 2);
        QCOMPARE(erros.at(0), QStringLiteral("Papel acabou"));
        QVERIFY(erros.at(1).startsWith(QStringLiteral("Não foi possível registrar o item na impressora fiscal!")));
        // The refused item leaves no row at all, not even one marked cancelled: the printer did
        // not register it, so there is no number to account for. In
        // falhaNaGravacaoCancelaItemNaImpressora the printer had sold it, and the row stays as
        // 'C'.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05")).toInt(), 1);
    }

    void erroDaImpressoraRepeteSoOPassoQueFalhou()
    {
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        // The command that fails here asks the printer for its last item number; the sale command
        // itself is left alone. What may be repeated is this question.
        m_ecf->failCommand(QStringLiteral("NumUltItem"), QStringLiteral("Sem resposta"), 1);
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QCOMPARE(msgs.texts(MessageKind::Error), QStringList{QStringLiteral("Sem resposta")});
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05")).toInt(), 2);
        // The check that matters most: if the retry had sent the item again, the printer would
        // stand at 3 while the database held 2.
        QCOMPARE(m_ecf->NumUltItem(), 2);
    }

    // The sale is not read back after each item: what the screen holds must be what a read
    // of the database gives.
    void itensNaMemoriaSaoOsGravados()
    {
        MessageRecorder msgs;
        for (const char *codigo : {"12", "1000012340035", "12"})
            QVERIFY(m_itens->EdtProdutoEnter(QString::fromLatin1(codigo)));
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
        // Includes the calculated subtotals and the product's columns, which the screen has to
        // fill by itself when an item is added and which a reload obtains from the database.
        const QStringList colunas = {QStringLiteral("MOI_COD"), QStringLiteral("MOI_PRO"), QStringLiteral("MOI_SIT"),
                                     QStringLiteral("MOI_QTD"), QStringLiteral("MOI_PRU"), QStringLiteral("MOI_PRC"),
                                     QStringLiteral("MOI_GRD"), QStringLiteral("MOI_DTE"), QStringLiteral("SUBTOTAL"),
                                     QStringLiteral("SUBTOTALCANCELADO"), QStringLiteral("PRO_CCP"),
                                     QStringLiteral("PRO_NOM"), QStringLiteral("PRO_TRI")};
        // Turns the dataset into text, line by line, with the sale's aggregate and the header's
        // total at the end. It runs once on what the item road left in memory and once after the
        // reload. It moves the dataset's cursor to the end.
        const auto linhas = [&] {
            QStringList out;
            TClientDataSet &it = m_venda->CDSItens();
            for (it.First(); !it.Eof(); it.Next()) {
                QStringList l;
                for (const QString &c : colunas)
                    l << it.FieldByName(c)->AsString();
                // And every other column the line holds of the item and its product, null told
                // apart from an empty text; MOI_DES is the table's default, which the line never fills.
                for (int i = 0; i < it.FieldCount(); ++i) {
                    // Origin() names the table and column a field comes from. Choosing by that
                    // prefix brings a column added later to the item or the product into the
                    // comparison without touching this list.
                    const TField *f = it.Fields(i);
                    if ((f->Origin().startsWith(QLatin1String("MOVIMENTOITENS.")) && f->FieldName() != QLatin1String("MOI_DES"))
                        || f->Origin().startsWith(QLatin1String("PRODUTO.")))
                        l << f->FieldName() + QLatin1Char('=') + (f->IsNull() ? QStringLiteral("null") : f->AsString());
                }
                out << l.join(QLatin1Char('|'));
            }
            out << m_venda->CDSItens().AggregateValue(QStringLiteral("AgrSubTotalCupom")).toString()
                << m_venda->CDSCadastro().FieldByName(QStringLiteral("MOV_TOP"))->AsString();
            return out;
        };
        const QStringList naTela = linhas();
        // No change may be waiting in the header. Otherwise the reload would throw away an edit,
        // and the two readings would differ for a reason that has nothing to do with the items.
        QCOMPARE(m_venda->CDSCadastro().ChangeCount(), 0);
        m_venda->RecarregaVenda();
        QCOMPARE(naTela, linhas());
    }

    // Every column the item road stores, as the rows stand after three items of two products
    // (one of them twice): the line, its register, the header's totals and the stock it moved.
    // The keys and the coupon's date and time are left out; all else is compared as text.
    void linhasGravadasDoItem()
    {
        MessageRecorder msgs;
        for (const char *codigo : {"12", "1000012340035", "12"})
            QVERIFY(m_itens->EdtProdutoEnter(QString::fromLatin1(codigo)));
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
        // Makes the values comparable as text: money loses its trailing zeros, so 15.50 reads
        // "15.5" and 80.00 reads "80"; padded character columns are trimmed; and null gets a word
        // of its own, distinct from an empty text.
        const auto texto = [](const FbStatement &st, int i) {
            if (st.isNull(i))
                return QStringLiteral("null");
            const QVariant v = st.value(i);
            return v.userType() == qMetaTypeId<Currency>() ? v.value<Currency>().toPlainString()
                                                           : v.toString().trimmed();
        };
        // Gives one "COLUMN=value" text per row and leaves out the columns named in fora. With
        // "select *" the column order of the table is part of the result, so a column added to one
        // of these tables has to be added to the expected text too.
        const auto linhas = [this, &texto](const QString &sql, const QStringList &fora) {
            FbStatement st(m_dm->Conexao().readTransaction(), sql);
            st.execute();
            QStringList out;
            while (st.next()) {
                QStringList l;
                for (int i = 0; i < int(st.columns().size()); ++i)
                    if (!fora.contains(st.columns().at(i).name))
                        l << st.columns().at(i).name + QLatin1Char('=') + texto(st, i);
                out << l.join(QLatin1Char(' '));
            }
            return out;
        };
        // These three columns depend on generated keys and on the clock and would differ from run
        // to run.
        const QStringList itens = linhas(QStringLiteral("select * from MOVIMENTOITENS order by MOI_COD"),
                                         {QStringLiteral("MOI_COD"), QStringLiteral("MOI_MOV"), QStringLiteral("MOI_DTE")});
        const QStringList r05 = linhas(QStringLiteral("select * from RELATORIOR05 order by R05_ITE"), {});
        const QStringList cabecalho =
            linhas(QStringLiteral("select * from MOVIMENTO"),
                   {QStringLiteral("MOV_COD"), QStringLiteral("MOV_DTE"), QStringLiteral("MOV_DTT")});
        const QStringList estoque =
            linhas(QStringLiteral("select PRO_COD, PRO_QTD, PRO_Q03, PRO_MD5 from PRODUTO where PRO_COD in (10, 1234) "
                                  "order by PRO_COD"),
                   {});
        // Sizes without pieces, the cost, the discount and the net value read 0.
        const auto item = [](int pro, const char *grd, int tamanho, const char *pru) {
            // Builds the expected text of an item row. item(1234, "1", 3, "80") gives MOI_Q03=1
            // and 0 in the other 13 size columns; tamanho 0, used for product 10, matches none of
            // them and leaves all 14 at 0.
            QString l = QStringLiteral("MOI_PRO=%1 MOI_SIT=S MOI_QTD=1 MOI_GRD=%2").arg(pro).arg(QLatin1String(grd));
            for (int s = 1; s <= 14; ++s)
                l += QStringLiteral(" MOI_Q%1=%2").arg(s, 2, 10, QLatin1Char('0')).arg(s == tamanho ? 1 : 0);
            return l + QStringLiteral(" MOI_PRU=%1 MOI_PRC=0 MOI_PMO=N MOI_PDP=S MOI_DAF=0 MOI_VLQ=0 MOI_ETE=null "
                                      "MOI_DES=0 MOI_STC=null")
                           .arg(QLatin1String(pru));
        };
        QCOMPARE(itens, QStringList({item(10, "null", 0, "15.5"), item(1234, "1", 3, "80"), item(10, "null", 0, "15.5")}));
        // Builds the expected register row. Besides the arguments everything is fixed, because the
        // three items share one coupon and one operator and each has a quantity of 1.
        const auto registro = [](int ite, int pro, const char *pru, const char *ctp, const char *md5) {
            return QStringLiteral("R05_NFE=EM010000000000000001 R05_COO=1 R05_ITE=%1 R05_NCD=1 R05_PRO=%2 R05_QTD=1 "
                                  "R05_PRU=%3 R05_CTP=%4 R05_IDC=N R05_CRO=1 R05_USE=SYSDBA R05_MD5=%5")
                .arg(ite)
                .arg(pro)
                .arg(QLatin1String(pru), QLatin1String(ctp), QLatin1String(md5));
        };
        // Items 1 and 3 have the same digest, and that is right: PafDigest::R05 takes the series,
        // counters, product, quantity, price, code and cancel mark, but not the item number, and
        // these two rows differ in nothing else.
        QCOMPARE(r05, QStringList({registro(1, 10, "15.5", "F01", "479ECBEA8F792395F91D9467E88CE9F6"),
                                   registro(2, 1234, "80", "06T0700", "F8D3B51BD807D4C8CCCEFB0D20919DDF"),
                                   registro(3, 10, "15.5", "F01", "479ECBEA8F792395F91D9467E88CE9F6")}));
        // MOV_TOT and MOV_TOP both read 111: 15.50 + 80.00 + 15.50.
        QCOMPARE(cabecalho,
                 QStringList(QStringLiteral(
                     "MOV_MOT=1 MOV_SIT=S MOV_DSP=0 MOV_TOT=111 MOV_DEV=0 MOV_DTF=null MOV_PEF=null MOV_MCF=null "
                     "MOV_NTF=null MOV_SEQ=1 MOV_TCT=null MOV_FUN=null MOV_TPC=CPF MOV_INC=null MOV_TRA=null "
                     "MOV_FIL=null MOV_OFD=null MOV_OFP=null MOV_OFL=null MOV_ECF=1 MOV_DOC=null MOV_TIC=1 "
                     "MOV_CDP=null MOV_FLJ=null MOV_FPA=null MOV_TOP=111 MOV_PAC=0 MOV_PDE=0 MOV_ACR=0 MOV_DES=0 "
                     "MOV_OBS=null MOV_VAV=V MOV_PDS=0 MOV_PDA=0 MOV_DAD=0 MOV_ORI=1 MOV_CNV=null MOV_VFR=0 "
                     "MOV_EPT=0 MOV_TTC=1 MOV_CCF=0 MOV_CSB=0 MOV_TPG=null MOV_ING=null MOV_ATT=null MOV_ATC=null "
                     "MOV_ADC=null MOV_TEF=null MOV_BAN=null MOV_OB2=null MOV_OB3=null MOV_CTF=0 MOV_OLV=null "
                     "MOV_QTD=0 MOV_ESP=null MOV_NFE=EM010000000000000001 MOV_CPV=null MOV_APC=N MOV_DOM=null "
                     "MOV_GUID=null MOV_STC=null MOV_TDS=0 MOV_OBA=null")));
        // The stock after two pieces of product 10 and one piece of 1234 in size 3 have left. For
        // a product with sizes the total PRO_QTD and the size column are both reduced.
        QCOMPARE(estoque, QStringList({QStringLiteral("PRO_COD=10 PRO_QTD=8 PRO_Q03=0 PRO_MD5=null"),
                                       QStringLiteral("PRO_COD=1234 PRO_QTD=7 PRO_Q03=4 PRO_MD5=null")}));
    }

    // A refused R05 row is written again with the item, which the printer sold only once.
    void r05RecusadoGravaDeNovoComOItem()
    {
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        // The trigger uses the generator to fail just once. Generators stand outside transactions,
        // so the count survives the rollback of the refused write: the first insert draws 1 and
        // raises, the repeated one draws 2 and passes. A counter kept in a table would be rolled
        // back to its start and fail again.
        exec(QStringLiteral("create generator G_FALHA_R05"));
        exec(QStringLiteral("create exception E_R05 'R05 recusado'"));
        exec(QStringLiteral("create trigger TR_R05_TESTE for RELATORIOR05 active before insert position 99 as "
                            "begin if (gen_id(G_FALHA_R05, 1) = 1) then exception E_R05; end"));
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("1000012340035")));
        const QStringList erros = msgs.texts(MessageKind::Error);
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().contains(QStringLiteral("R05 recusado")), qPrintable(erros.first()));
        // The printer stands at 2, the same as the stored items and register rows. A retry that
        // began at the printer would have made it 3.
        QCOMPARE(m_ecf->NumUltItem(), 2);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select R05_PRO from RELATORIOR05 where R05_ITE = 2")).toInt(), 1234);
        QVERIFY(!m_dm->writeTransaction().isActive());
    }

    // The header of the first item cannot be stored: the coupon just opened is cancelled on the
    // printer and nothing is kept, neither in the database nor in the screen's header, so the
    // next code opens a fresh coupon instead of selling on a printer with none open.
    void cabecalhoNaoGravadoCancelaOCupom_data()
    {
        QTest::addColumn<QString>("tabela"); // empty: the printer fails instead
        QTest::addColumn<bool>("mensagem"); // the "gravação" box of an exception
        // Refused by the apply: only the reconcile texts are shown.
        QTest::newRow("gravacao recusada") << "MOVIMENTO" << false;
        // Raised while writing the coupon's register row.
        QTest::newRow("excecao no registro do cupom") << "RELATORIOR04" << true;
        // The printer does not give the new coupon's number: no header with coupon 0.
        QTest::newRow("numero do cupom nao lido") << "" << true;
    }
    void cabecalhoNaoGravadoCancelaOCupom()
    {
        QFETCH(QString, tabela);
        QFETCH(bool, mensagem);
        // Prepares the failure for the row: a trigger on the named table, or a refused printer
        // command when the name is empty.
        exec(QStringLiteral("create exception E_TESTE 'falha injetada'"));
        exec(QStringLiteral("create trigger TR_TESTE for %1 active before insert position 99 as "
                            "begin exception E_TESTE; end")
                 .arg(tabela.isEmpty() ? QStringLiteral("MOVIMENTO") : tabela));
        // The trigger is created in this case as well, on MOVIMENTO but switched off, so that the
        // drop further down works for all three rows.
        if (tabela.isEmpty())
            exec(QStringLiteral("alter trigger TR_TESTE inactive"));
        MessageRecorder msgs;
        // The coupon to be opened takes the number after the current one. It has to be read here,
        // before the failure of NumCupom is armed, or this line would meet the failure itself.
        const int coo = m_ecf->NumCupom().toInt() + 1;
        if (tabela.isEmpty())
            m_ecf->failCommand(QStringLiteral("NumCupom"), QStringLiteral("falha injetada"));
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));

        const QString fita = m_ecf->tape().join(QLatin1Char('\n'));
        QCOMPARE(fita.count(QStringLiteral("CUPOM FISCAL CANCELADO")), 1);
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
        // The coupon was cancelled before an item reached it, so the printer has no last item to
        // report.
        QCOMPARE(m_ecf->NumUltItem(), 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR04")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 0);
        QVERIFY(!m_dm->writeTransaction().isActive());
        QVERIFY(!entradaUsuarioBloqueada());
        const QStringList erros = msgs.texts(MessageKind::Error);
        // The box names the coupon also in the row where reading its number failed, so the
        // expected text is the same for both kinds of exception.
        const QString prefixo = QStringLiteral("Ocorreu um erro durante a gravação!\rO cupom nº %1 será cancelado.\rErro: ")
                                    .arg(coo);
        if (mensagem) {
            QVERIFY(!erros.isEmpty());
            QVERIFY2(erros.first().startsWith(prefixo), qPrintable(erros.first()));
            QVERIFY2(erros.first().contains(QStringLiteral("falha injetada")), qPrintable(erros.first()));
        } else {
            QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('|'))));
        }
        // The header on the screen decides whether the next code finds a sale to continue. One
        // left behind would send the item to a coupon that has been cancelled.
        QVERIFY(m_venda->CDSCadastro().IsEmpty());

        // From here on the obstacle is gone, and the same product is sold from the start: a new
        // coupon, one header, one item, and an R04 row that carries the new coupon's number and
        // not the cancelled one's.
        exec(QStringLiteral("drop trigger TR_TESTE"));
        msgs.clear();
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts(MessageKind::Error).join(QLatin1Char('|'))));
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("VENDA"));
        QCOMPARE(m_ecf->NumUltItem(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select R04_COO from RELATORIOR04")).toInt(), m_ecf->NumCupom().toInt());
    }

    // A product that comes without price (or with a negative one) is not sold, with one warning
    // and no coupon opened for it; the promotional price, when the operator gives one, takes the
    // place of a missing one.
    void produtoSemValor_data()
    {
        QTest::addColumn<QString>("promocao"); // the promotional dialog's answer, empty = no dialog
        QTest::addColumn<int>("itens");
        // The price the product gets before the sale. It is passed through toInt(), so the rows
        // can only hold whole amounts.
        QTest::addColumn<QString>("preco");
        QTest::newRow("sem promocao") << "" << 0 << "0";
        // Here the question is asked and answered with 0, which counts as no price: the outcome is
        // the same as with no dialog at all.
        QTest::newRow("promocao recusada") << "0" << 0 << "0";
        QTest::newRow("promocao informada") << "12.00" << 1 << "0";
        QTest::newRow("preco negativo") << "" << 0 << "-10";
    }
    void produtoSemValor()
    {
        QFETCH(QString, promocao);
        QFETCH(int, itens);
        QFETCH(QString, preco);
        exec(QStringLiteral("update PRODUTO set PRO_VLR = %1 where PRO_COD = 10").arg(preco.toInt()));
        QStringList perguntas;
        // With an empty column the hook stays unset, which is the case of a screen that does not
        // offer promotional prices. Setting it to return 0 is the different case of the second
        // row.
        if (!promocao.isEmpty())
            m_visaoItens.valorPromocaoItem = [&](const QString &nome, Currency) {
                perguntas << nome;
                return Currency::fromString(promocao);
            };
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QCOMPARE(perguntas, promocao.isEmpty() ? QStringList() : QStringList{QStringLiteral("MEIA SOQUETE")});
        QCOMPARE(m_avisos, itens ? QStringList() : QStringList{QStringLiteral("Produto sem valor definido, favor verificar!")});
        // No box of any kind, not only no error: the warning must reach the operator once, through
        // the product hook, and not a second time as a message.
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        // With at most one item in this step the same 0 or 1 stands for the printer's item number,
        // the stored rows, the lines on the screen and the sale's header.
        QCOMPARE(m_ecf->NumUltItem(), itens);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), itens);
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05")).toInt(), itens);
        QCOMPARE(m_venda->CDSItens().RecordCount(), itens);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), itens);
        QCOMPARE(m_estacao->VerificaEstadoECF(), itens ? QStringLiteral("VENDA") : QStringLiteral("LIVRE"));
        if (itens)
            QCOMPARE(valor(QStringLiteral("select cast(MOI_PRU * 100 as integer) from MOVIMENTOITENS")).toInt(), 1200);
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());

        // The sale goes on: the next product is the printer's next item.
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("7891000000003")));
        // Item numbers have no gap: after a refusal the next product is item 1, after the
        // promotional sale it is item 2. A refused product that had used a number would show up
        // here.
        QCOMPARE(m_ecf->NumUltItem(), itens + 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_PRO = 1234")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select R05_PRO from RELATORIOR05 where R05_ITE = %1").arg(itens + 1)).toInt(), 1234);
    }

    // A taxed product on a rate the printer has not programmed is refused before the coupon and
    // before the line: nothing on the screen, in the database or on the printer; the sale
    // goes on with the next product. A programmed rate and the other tax kinds sell.
    void aliquotaDaImpressora_data()
    {
        QTest::addColumn<QString>("tri");
        QTest::addColumn<QString>("icm");
        QTest::addColumn<QString>("aviso");
        // The warning writes the rate the way the printer receives it, 17,00, and the product by
        // its padded code 000012, so the operator can find it in the register.
        QTest::newRow("17 que a impressora não tem")
            << "T"
            << "17"
            << "Alíquota de ICMS 17,00 do produto 000012 não programada na impressora fiscal, favor "
               "verificar o cadastro do produto!";
        QTest::newRow("18 programada") << "T"
                                       << "18"
                                       << "";
        // The same rate of 17 does no harm under "S": substitution goes to the printer as "FF",
        // and the rate is not looked up among the programmed ones.
        QTest::newRow("substituição sem alíquota") << "S"
                                                   << "17"
                                                   << "";
    }
    void aliquotaDaImpressora()
    {
        QFETCH(QString, tri);
        QFETCH(QString, icm);
        QFETCH(QString, aviso);
        exec(QStringLiteral("update PRODUTO set PRO_TRI = ?, PRO_ICM = ? where PRO_COD = 10"), {tri, icm});
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        const int itens = aviso.isEmpty() ? 1 : 0;
        QCOMPARE(m_avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(m_ecf->NumUltItem(), itens);
        QCOMPARE(m_venda->CDSItens().RecordCount(), itens);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), itens);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), itens);
        // LIVRE after a refusal shows that the rate is checked before the coupon is opened; a
        // later check would leave an empty coupon behind.
        QCOMPARE(m_estacao->VerificaEstadoECF(), itens ? QStringLiteral("VENDA") : QStringLiteral("LIVRE"));
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
        QVERIFY(!entradaUsuarioBloqueada());
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("7891000000003")));
        QCOMPARE(m_ecf->NumUltItem(), itens + 1);
    }

    // A sale interrupted in "VENDA" comes back on a new screen with its tape: the item road the
    // rules were made with reconciles the coupon and rebuilds the tape on the screen.
    void retomadaRefazBobinaNaTela()
    {
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        const QStringList fita = m_itens->RefazBobina();
        // Comparing two empty tapes would also succeed at the end. More than two lines means that
        // there is something beyond one line for each of the two items.
        QCOMPARE(fita.size() > 2, true);
        // Drops the item road and the rules, in that order, while the printer and the database
        // live on with the open coupon. That is what a program started again in the middle of a
        // sale finds.
        m_itens.reset();
        m_venda.reset();

        m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao, m_servicos, m_visaoVenda);
        m_venda->Carrega();
        m_itens = std::make_unique<TMovVendaItens>(*m_dm, *m_estacao, *m_aux, *m_venda, m_servicos, m_visaoItens);
        m_itens->Liga();
        // The lines of the two sales above may still be on this screen object, which was not
        // rebuilt; they would mix with the tape the resumption writes.
        m_visaoItens.bobina.clear();
        // RetomaVenda() answers with a text, and empty means that the coupon and the stored sale
        // agree.
        QVERIFY(m_venda->RetomaVenda().isEmpty());
        QCOMPARE(m_visaoItens.bobina, fita);
        QCOMPARE(m_venda->pNumCOO, m_ecf->NumCupom().toInt());
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts(MessageKind::Error).join(QLatin1Char('|'))));
    }

    // A managerial report left open on the printer is closed before the coupon is opened, and
    // the daily stock is prepared for the printer's day.
    void relatorioAbertoFechadoAntesDoCupom()
    {
        // Puts the daily stock date of the whole product table on the day before, so that the
        // preparation for today is due. With today's date there would be nothing to prepare.
        exec(QStringLiteral("update PRODUTO set PRO_DEM = ?"), {QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0))});
        m_ecf->AbreRelatorioGerencial();
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("RELATÓRIO"));
        QList<QDateTime> estoqueDiario;
        m_servicos.estoqueDiario = [&](const QDateTime &d) { estoqueDiario << d; };
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts(MessageKind::Error).join(QLatin1Char('|'))));
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("VENDA"));
        QCOMPARE(estoqueDiario.size(), 1);
        // The day comes from the printer's clock, not from the computer's, since the two may
        // differ.
        QCOMPARE(estoqueDiario.first().date(), m_ecf->DataHora().date());
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select R04_COO from RELATORIOR04")).toInt(), m_ecf->NumCupom().toInt());
    }

    // PRS_BMPI = "N" lets inactive products through the inactive rule but refuses one that
    // has nothing in stock, before any coupon is opened.
    void produtoInativoSemEstoque_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("estoque");
        QTest::addColumn<QString>("aviso");
        // Both conditions are needed for this refusal. The next row keeps the product inactive but
        // gives it 3 pieces and it sells; the last one keeps the stock at 0 but makes it active,
        // and then the ordinary stock rule answers with a warning of its own.
        QTest::newRow("inativo sem estoque") << "I" << "0" << "Produto inativo, favor verificar!";
        QTest::newRow("inativo com estoque") << "I" << "3" << "";
        QTest::newRow("ativo sem estoque vai ao estoque")
            << "A" << "0" << "Há (0) peças do código (000012) disponível no estoque.";
    }
    void produtoInativoSemEstoque()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, estoque);
        QFETCH(QString, aviso);
        setProp(QStringLiteral("PRS_BMPI"), QStringLiteral("N"));
        exec(QStringLiteral("update PRODUTO set PRO_SIT = ?, PRO_QTD = ? where PRO_COD = 10"),
             {situacao, estoque.toInt()});
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QCOMPARE(m_avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        const int itens = aviso.isEmpty() ? 1 : 0;
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), itens);
        // A refusal before the coupon step leaves the printer and the database untouched.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), itens);
        QCOMPARE(m_estacao->VerificaEstadoECF(), itens ? QStringLiteral("VENDA") : QStringLiteral("LIVRE"));
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }

    // Under PRS_BMPI "S" an inactive product is refused with the product warning naming the code
    // and name the row just read holds; nothing reaches the printer or the database.
    void produtoInativoRecusado()
    {
        setProp(QStringLiteral("PRS_BMPI"), QStringLiteral("S"));
        exec(QStringLiteral("update PRODUTO set PRO_SIT = 'I', PRO_NOM = 'CALCA RETIRADA' where PRO_COD = 10"));
        MessageRecorder msgs;
        QString mostrado;
        // The refusal comes in a form, which would wait for the operator; the queued function
        // answers it and copies its text first. If the label is not found, mostrado stays empty
        // and the check below fails with that empty text.
        msgs.queueForm([&](QDialog *form) {
            if (auto *l = form->findChild<QPlainTextEdit *>(QStringLiteral("LblMensagem")))
                mostrado = l->toPlainText();
            return int(QDialog::Accepted);
        });
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        // Compares the beginning, the code and the end separately, which leaves the padding before
        // the code open. The name was changed just before the entry, so it can only come from the
        // row read now.
        QVERIFY2(mostrado.startsWith(QStringLiteral("Produto ")) && mostrado.contains(QStringLiteral("12 - "))
                     && mostrado.endsWith(QStringLiteral("CALCA RETIRADA inativo, favor verificar!")),
                 qPrintable(mostrado));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 0);
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
    }

    // The printer's description carries the product's colour only under the installation
    // option; the item is stored either way.
    void descricaoComCor_data()
    {
        QTest::addColumn<bool>("comCor");
        QTest::newRow("sem cor") << false;
        QTest::newRow("com cor") << true;
    }
    void descricaoComCor()
    {
        QFETCH(bool, comCor);
        // Works whether or not the fixture already has a colour 7: it is renamed in one case and
        // created in the other.
        exec(QStringLiteral(
            "update or insert into COR (COR_COD, COR_NOM) values (7, 'AZUL MARINHO') matching (COR_COD)"));
        exec(QStringLiteral("update PRODUTO set PRO_COR = 7 where PRO_COD = 10"));
        // The function returns a reference to a setting shared by the whole program, which init()
        // does not restore. The guard puts the old value back even when a check returns from the
        // middle of the test; otherwise the tests that follow would print with the colour.
        const bool antes = TMovVendaItens::DescricaoItemComCor();
        TMovVendaItens::DescricaoItemComCor() = comCor;
        const auto volta = qScopeGuard([antes] { TMovVendaItens::DescricaoItemComCor() = antes; });
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 1);
        const QString fita = m_ecf->LinhasBobina().join(QLatin1Char('\n'));
        const QString nome =
            valor(QStringLiteral("select PRO_NOM from PRODUTO where PRO_COD = 10")).toString().trimmed();
        QVERIFY2(fita.contains(nome), qPrintable(fita));
        // One comparison serves both rows: the colour must be there when the option is on, and
        // must be missing when it is off although the product has one.
        QCOMPARE(fita.contains(QStringLiteral(" - AZUL MARINHO")), comCor);
    }

    // A unique-piece barcode is linked to the item it became; an ordinary barcode, a unique one
    // while unique pieces are off, or one whose item is refused, links nothing.
    void codigoUnicoVinculaOItem_data()
    {
        QTest::addColumn<QString>("cuni");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("produto");
        QTest::addColumn<int>("tamanho");
        // vendido and vinculado are separate because an item may be sold without a link. A link
        // without an item is not expected in any row.
        QTest::addColumn<bool>("vendido");
        QTest::addColumn<bool>("vinculado");
        QTest::newRow("unico") << "S" << "U" << 10 << 0 << true << true;
        QTest::newRow("unico em grade") << "S" << "U" << 1234 << 2 << true << true;
        // The barcode is marked unique, but PRS_CUNI "N" makes it sell like an ordinary one.
        QTest::newRow("unico sem uso de unicos") << "N" << "U" << 10 << 0 << true << false;
        QTest::newRow("barras comum") << "S" << "N" << 10 << 0 << true << false;
        QTest::newRow("unico sem estoque") << "S" << "U" << 1234 << 1 << false << false;
    }
    void codigoUnicoVinculaOItem()
    {
        QFETCH(QString, cuni);
        QFETCH(QString, tipo);
        QFETCH(int, produto);
        QFETCH(int, tamanho);
        QFETCH(bool, vendido);
        QFETCH(bool, vinculado);
        setProp(QStringLiteral("PRS_CUNI"), cuni);
        const QString barras = QStringLiteral("2000000000017");
        exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) values (?, ?, ?, ?)"),
             {barras, produto, tamanho, tipo});
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(barras));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), vendido ? 1 : 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOBARRAS")).toInt(), vinculado ? 1 : 0);
        QCOMPARE(m_venda->CDSUnico().RecordCount(), vinculado ? 1 : 0);
        if (vinculado) {
            QCOMPARE(valor(QStringLiteral("select MOB_CBA from MOVIMENTOBARRAS")).toString().trimmed(), barras);
            QCOMPARE(valor(QStringLiteral("select MOB_SIT from MOVIMENTOBARRAS")).toString(), QStringLiteral("S"));
            // The link has to carry the key of the stored item and that of the sale. Since one
            // item was sold, both can be compared with the single rows of their tables.
            QCOMPARE(valor(QStringLiteral("select MOB_MOI from MOVIMENTOBARRAS")).toInt(),
                     valor(QStringLiteral("select MOI_COD from MOVIMENTOITENS")).toInt());
            QCOMPARE(valor(QStringLiteral("select MOB_MOV from MOVIMENTOBARRAS")).toInt(),
                     valor(QStringLiteral("select MOV_COD from MOVIMENTO")).toInt());
        }
        QVERIFY(!m_dm->writeTransaction().isActive());
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }

    // Each unique piece goes into the sale once: the links of earlier pieces survive the
    // rewrite of the sale's links, and the same barcode scanned again is refused.
    void codigoUnicoUmaVezPorVenda()
    {
        setProp(QStringLiteral("PRS_CUNI"), QStringLiteral("S"));
        for (const char *cod : {"2000000000017", "2000000000024"})
            exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) values (?, 10, 0, 'U')"),
                 {QString::fromLatin1(cod)});
        MessageRecorder msgs;
        // The third code repeats the first, not the one read just before. This way the refusal has
        // to come from looking through the whole sale and not from comparing with the last
        // reading.
        for (const char *cod : {"2000000000017", "2000000000024", "2000000000017"})
            QVERIFY(m_itens->EdtProdutoEnter(QString::fromLatin1(cod)));
        QCOMPARE(m_avisos, QStringList{QStringLiteral("Código de barras único já informado no movimento!")});
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 2);
        QCOMPARE(m_ecf->NumUltItem(), 2);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOBARRAS")).toInt(), 2);
        // The join keeps only links whose item exists. If rewriting the links gave an earlier
        // piece a key that is not among the items, the count would fall below 2.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOBARRAS join MOVIMENTOITENS on MOI_COD = MOB_MOI "
                                      "where MOB_SIT = 'S'"))
                     .toInt(),
                 2);
        // The second piece belongs to the later item, the one with the highest key, so the links
        // are not merely present but attached to the right pieces.
        QCOMPARE(valor(QStringLiteral("select MOB_MOI from MOVIMENTOBARRAS where MOB_CBA = '2000000000024'")).toInt(),
                 valor(QStringLiteral("select max(MOI_COD) from MOVIMENTOITENS")).toInt());
    }

    // With PRS_OCV = "S" a scanned code asks for the customer once, after the coupon is open;
    // without one the coupon stays open with no item.
    void clienteAntesDoPrimeiroItem_data()
    {
        // pedidos counts the requests over two scans of the same code. An identified customer is
        // asked for once and both items go in. When the operator cancels, each scan asks again,
        // giving 2 requests and no item.
        QTest::addColumn<QString>("ocv");
        QTest::addColumn<bool>("identifica");
        QTest::addColumn<int>("pedidos");
        QTest::addColumn<int>("itens");
        QTest::newRow("cliente identificado") << "S" << true << 1 << 2;
        QTest::newRow("identificacao cancelada") << "S" << false << 2 << 0;
        QTest::newRow("cliente nao exigido") << "N" << true << 0 << 2;
    }
    void clienteAntesDoPrimeiroItem()
    {
        QFETCH(QString, ocv);
        QFETCH(bool, identifica);
        QFETCH(int, pedidos);
        QFETCH(int, itens);
        setProp(QStringLiteral("PRS_OCV"), ocv);
        int vezes = 0;
        // Plays the part of the customer dialog: on acceptance it writes the document into the
        // sale's header in memory, where the road looks for it. On refusal it leaves the header as
        // it was.
        m_visaoItens.identificaCliente = [&] {
            ++vezes;
            if (!identifica)
                return false;
            TClientDataSet &c = m_venda->CDSCadastro();
            c.Edit();
            c.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
            c.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("52998224725"));
            c.Post();
            return true;
        };
        QStringList saldos;
        m_servicos.saldoCashback = [&](const QString &inscricao) { saldos << inscricao; };
        MessageRecorder msgs;
        // True in the cancelled case as well, where no item is sold. The coupon and its header
        // exist nevertheless, because they are made before the customer is asked for.
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("VENDA"));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 1);
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QCOMPARE(vezes, pedidos);
        // A list of as many copies of the text as there were requests; with 0 it is empty, and no
        // notice may have appeared.
        QCOMPARE(msgs.texts(MessageKind::Information),
                 QStringList(pedidos, QStringLiteral("Favor informar o cliente na venda!")));
        // The balance is asked for once, right when the customer becomes known, and not again at
        // the second scan.
        QCOMPARE(saldos, ocv == QLatin1String("S") && identifica ? QStringList{QStringLiteral("52998224725")} : QStringList());
        QCOMPARE(m_ecf->NumUltItem(), itens);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), itens);
        if (ocv == QLatin1String("S") && identifica)
            QCOMPARE(valor(QStringLiteral("select MOV_INC from MOVIMENTO")).toString().trimmed(), QStringLiteral("52998224725"));
        // Only a code typed or scanned asks: another road hands the product on as it is.
        TParametroProduto p;
        // Hands the product over by its key, past the look-up of typed codes. The number of
        // requests must stay the same, even in the row where the customer is still missing. The
        // item counts are checked before this, so what it adds does not disturb them.
        p.FCampo = QStringLiteral("PRO_COD");
        p.FCodigo = QStringLiteral("10");
        QVERIFY(m_itens->Produto(p));
        QCOMPARE(vezes, pedidos);
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }
};

// The class is declared in a source file and has Q_OBJECT, so the code moc generates for it has to
// be included at the end of this same file, where the class is already complete.
PDV_TEST_MAIN(TstMovVendaItens)
#include "tst_movvenda_itens.moc"
