// The fiscal-note sale's rules without a display: the cancellation of a sale in progress and its
// record, the new header's seller, the button states and the instalments reached through the sale.
#include <sale/movvenda_pagamento.h>
#include <sale/movvendanotafiscal_rules.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testmain.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <platform/pdverror.h>
#include <queries/montaresumovenda.h>

#include <QtTest/QTest>

// Each test builds a sale with novaVenda(), enters items with vende() and calls one rule. It then
// checks the result in the in-memory datasets or, by SQL through m_f, in the tables. The dialogs
// and permission checks a sale would ask for are lambdas placed in m_f.servicos, so a test decides
// the answers in advance. The database is set up again for each test and data row, and the sale is
// a local of the test, so it is gone before cleanup() takes the database down.
class TstMovVendaNotaFiscalRules : public QObject {
    Q_OBJECT
    NotaFiscalFixture m_f;

    // Settings and employees a test depends on are written before this call, so that they are in
    // place when Carrega() runs. The caller owns the sale.
    std::unique_ptr<TMovVendaNotaFiscalRules> novaVenda()
    {
        auto r = std::make_unique<TMovVendaNotaFiscalRules>(*m_f.dm, m_f.servicos, m_f.redistribui);
        r->Carrega();
        return r;
    }
    // QVERIFY2 returns only from this helper. A refused code skips the remaining codes and marks
    // the test as failed, but the calling test still runs on to its own checks.
    static void vende(TMovVendaNotaFiscalRules &r, const QStringList &codigos)
    {
        for (const QString &c : codigos)
            QVERIFY2(r.EdtProduto(c), qPrintable(c));
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    // Qt Test does not run the test function when init() fails, so a database that could not be
    // set up is reported here with its own message.
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanup() { m_f.desmonta(); }

    // Esc once the operator said Yes: what PRS_BCVE, the manager password, the gate and the
    // operator dialog decide, and what reaches the tables.
    void cancelamento_data()
    {
        QTest::addColumn<QString>("bcve");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("portao");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<bool>("cancelada");
        // Number of rows expected in each of two tables: the kind 7 header and the type 14 cash
        // row are written together or not at all.
        QTest::addColumn<int>("registros");
        QTest::addColumn<QString>("ocorrencia");
        const QString negado = QStringLiteral("Cancelamento da inclusão da venda não permitido!");
        QTest::newRow("N cancela sem registro") << "N" << false << true << ""
                                                << "" << true << 0 << "";
        // The password and the gate would both say yes here, which shows that neither can override
        // S.
        QTest::newRow("S sempre recusa") << "S" << true << true << "" << negado << false << 0 << "";
        QTest::newRow("G com a senha do gerente")
            << "G" << true << true << ""
            << "" << true << 1 << "Cancelamento da inclusão da venda liberada com senha gerente.";
        QTest::newRow("G com a senha recusada") << "G" << false << true << "" << negado << false << 0 << "";
        // A refusal by the gate carries no message: recusa is empty although the sale is kept.
        QTest::newRow("portão recusa") << "F" << false << false << ""
                                       << "" << false << 0 << "";
        // The logged text ends with the code the operator dialog gave back, and it is compared
        // character for character, the double space included.
        QTest::newRow("V com o operador")
            << "V" << false << true << "12"
            << "" << true << 1 << "Cancelamento da inclusão  da venda liberada pelo operador 12";
        // Leaving the operator dialog without a code also keeps the sale without a message.
        QTest::newRow("V sem o operador") << "V" << false << true << ""
                                          << "" << false << 0 << "";
    }
    void cancelamento()
    {
        QFETCH(QString, bcve);
        QFETCH(bool, senha);
        QFETCH(bool, portao);
        QFETCH(QString, operador);
        QFETCH(QString, recusa);
        QFETCH(bool, cancelada);
        QFETCH(int, registros);
        QFETCH(QString, ocorrencia);
        m_f.setting("PRS_BCVE", bcve);
        QStringList titulos;
        m_f.servicos.senhaGerente = [&](const QString &t) {
            titulos << t;
            return senha;
        };
        QStringList pedidos;
        // Saying yes depends on a list having been passed as well, so the rows that cancel also
        // prove that the gate receives somewhere to log the release.
        m_f.servicos.autoriza = [&](const QString &chave, int, const QString &descricao, const QString &,
                                    TListaOcorrencia *lista) {
            pedidos << chave + QLatin1Char('/') + descricao;
            return portao && lista != nullptr;
        };
        // Stands for the dialog: the code goes out through the reference and the return value says
        // whether it was confirmed, so an empty code means cancelled.
        m_f.servicos.operador = [&](const QString &t, QString &op) {
            titulos << t;
            op = operador;
            return !operador.isEmpty();
        };
        // Taken before the sale exists, so that anything written by entering items or by a refused
        // cancellation shows up as a difference.
        const int antes = m_f.linhasVenda();
        auto r = novaVenda();
        vende(*r, {QStringLiteral("101"), QStringLiteral("102")});

        const Result<TCancelamentoVenda> res = r->CancelaVenda();
        QCOMPARE(res.message(), recusa);
        // The message alone cannot tell a silent refusal from a cancellation, since both leave it
        // empty; this check does. Testing ok() first keeps value() from being read on a failed
        // result.
        QCOMPARE(res.ok() && res.value() == TCancelamentoVenda::Cancelada, cancelada);
        // A sale kept stays as it was; a cancelled one leaves the screen empty for the next.
        QCOMPARE(r->VendaEmAndamento(), !cancelada);
        QCOMPARE(r->CDSItens().RecordCount(), cancelada ? 0 : 2);
        // The gate is expected exactly once, with this key and description, for every rule but S
        // and, under G, only after the password was accepted. In the other rows the question is
        // not checked.
        if (recusa.isEmpty() && bcve != QLatin1String("S") && (bcve != QLatin1String("G") || senha))
            QCOMPARE(pedidos, QStringList{QStringLiteral("PRS_BCVE/Cancelar a inclusão da venda")});
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 7")).toInt(), registros);
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_TIP = 14")).toInt(),
                 registros);
        if (registros == 0)
            QCOMPARE(m_f.linhasVenda(), antes);
        // list() joins every logged row, so a second release would change the text and fail. With
        // no rows it yields null, which reads as the empty string the data rows expect.
        QCOMPARE(m_f.valor(QStringLiteral("select list(MXO_DES) from MOVIMENTOCAIXAOCORRENCIA")).toString(),
                 ocorrencia);
        // A cancelled sale leaves no pending release behind for the next one. On a kept sale an
        // entry is expected only under G with the password accepted, so the S row expects 0
        // although its password is right.
        QCOMPARE(r->mOcorrenciaSenha.Count(), cancelada ? 0 : (bcve == QLatin1String("G") && senha ? 1 : 0));
    }

    // The record of the cancelled sale: one cash row, the header after the highest sequence of kind
    // 7, the items cancelled, and the release logged on that cash row.
    void registroDaVendaCancelada()
    {
        m_f.setting("PRS_BCVE", QStringLiteral("G"));
        m_f.servicos.senhaGerente = [](const QString &) { return true; };
        QString resumoDoPortao;
        m_f.servicos.autoriza = [&resumoDoPortao](const QString &, int, const QString &, const QString &resumo,
                                                  TListaOcorrencia *) {
            resumoDoPortao = resumo;
            return true;
        };
        // A cancelled header of the same kind that is already there. With its sequence set to 41,
        // the new record has to come out as 42.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) "
                                "values (900, 7, 'C', current_date)"));
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_SEQ = 41 where MOV_COD = 900"));
        // An earlier cash row of the till, so that the new one is not row 1.
        m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_HIS, MCX_DHE) "
                                "values (current_date, 1, gen_id(GEN_MCX_COD, 1), 2, 'TROCO', current_timestamp)"));
        // Read before the sale, because product 3 is sold below and its stock has to be the same
        // at the end.
        const int estoque = m_f.valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 3")).toInt();
        auto r = novaVenda();
        // The summary needs the sale itself, so this lambda can only be set after novaVenda(). The
        // check on resumoDoPortao depends on this later assignment being seen when the gate is
        // asked.
        m_f.servicos.resumo = [&r] {
            return MontaResumoVenda(r->CDSCadastro(), r->CDSItens(), r->CDSDevolucao(), r->CDSParcelas(), QString());
        };
        // Code 103 is entered twice on purpose: the record must hold one row of product 3 with
        // quantity 2, not two rows.
        vende(*r, {QStringLiteral("101"), QStringLiteral("103"), QStringLiteral("103")});
        TClientDataSet &cab = r->CDSCadastro();
        cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("12345678909"));
        // Must be read before CancelaVenda(), which empties the header. It is compared further
        // down with the code the record was stored under.
        const int codigoDigitado = cab.FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
        QVERIFY(r->CancelaVenda().ok());
        // The gate saw the sale being cancelled.
        QVERIFY2(resumoDoPortao.contains(QLatin1String("RESUMO DA VENDA"))
                     && resumoDoPortao.contains(QLatin1String("BONE")),
                 qPrintable(resumoDoPortao));

        // Found by its type, its history text and operator 7. When no such row exists the value
        // becomes 0 and the next check fails.
        const int mcx = m_f.valor(QStringLiteral("select MCX_COD from MOVIMENTOCAIXA where MCX_TIP = 14 "
                                                 "and MCX_HIS = 'VENDA CANCELADA SEM FINALIZAR' and MCX_FUN = 7"))
                            .toInt();
        // The row inserted above already took a number, so a value over 1 makes the link tests
        // below meaningful: a fixed 1 in the header or in the log could not pass.
        QVERIFY(mcx > 1);
        // In SQL a single null makes the whole concatenation null, so this also proves that the
        // other columns are filled. Only MOV_FUN goes through coalesce, as a record without a
        // seller is expected here and has to read as 0. The header of the setup, 900, is left out
        // by its code.
        QCOMPARE(m_f.valor(QStringLiteral("select MOV_SIT || '|' || MOV_SEQ || '|' || MOV_MCF || '|' || MOV_PEF || '|' "
                                          "|| MOV_INC || '|' || MOV_TOP || '|' || coalesce(MOV_FUN, 0) "
                                          "from MOVIMENTO where MOV_MOT = 7 and MOV_COD <> 900"))
                     .toString(),
                 QStringLiteral("C|42|%1|1|12345678909|150.00|0").arg(mcx));
        // The record gets a code of its own and does not reuse the one the sale had on the screen.
        QVERIFY(m_f.valor(QStringLiteral("select MOV_COD from MOVIMENTO where MOV_MOT = 7 and MOV_COD <> 900")).toInt()
                != codigoDigitado);
        // Each item reads as situation, product, slash and quantity: C1/1 is one piece of product
        // 1, cancelled, and C3/2 is two of product 3. The inner order by product keeps the joined
        // text stable.
        QCOMPARE(
            m_f.valor(QStringLiteral("select list(MOI_SIT || MOI_PRO || '/' || cast(MOI_QTD as integer), ' ') "
                                     "from (select I.* from MOVIMENTOITENS I join MOVIMENTO M on M.MOV_COD = MOI_MOV "
                                     "where M.MOV_MOT = 7 order by MOI_PRO)"))
                .toString(),
            QStringLiteral("C1/1 C3/2"));
        // The release has to point at the cash row found above, not just at some row of the till.
        QCOMPARE(m_f.valor(QStringLiteral("select MXO_MCX || '|' || MXO_DES from MOVIMENTOCAIXAOCORRENCIA")).toString(),
                 QStringLiteral("%1|Cancelamento da inclusão da venda liberada com senha gerente.").arg(mcx));
        // No stock moved for a sale that never was.
        QCOMPARE(m_f.valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 3")).toInt(), estoque);
    }

    // A refusal of the database half-way leaves nothing of the record and the sale on the screen.
    void registroRecusadoNaoDeixaNada()
    {
        m_f.setting("PRS_BCVE", QStringLiteral("G"));
        m_f.servicos.senhaGerente = [](const QString &) { return true; };
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        // Lets product 1 through and refuses product 2, and only for items written as cancelled.
        // The failure therefore comes while the items are being stored, not at the start of the
        // record.
        m_f.dm->Conexao().executeImmediate(QStringLiteral(
            "CREATE TRIGGER TST_RECUSA_ITEM FOR MOVIMENTOITENS ACTIVE BEFORE INSERT POSITION 9 AS "
            "BEGIN IF (NEW.MOI_SIT = 'C' AND NEW.MOI_PRO = 2) THEN EXCEPTION EX_GERAL 'ITEM RECUSADO'; END"));
        const int antes = m_f.linhasVenda();
        auto r = novaVenda();
        vende(*r, {QStringLiteral("101"), QStringLiteral("102")});
        // Becomes true only for the trigger's own text. Another PdvError, or no error at all,
        // leaves it false and fails the test.
        bool falhou = false;
        try {
            r->CancelaVenda();
        } catch (const PdvError &e) {
            falhou = e.message().contains(QStringLiteral("ITEM RECUSADO"));
        }
        QVERIFY(falhou);
        // The same count as before the sale means that whatever was written ahead of the refused
        // item was rolled back.
        QCOMPARE(m_f.linhasVenda(), antes);
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from MOVIMENTOCAIXAOCORRENCIA")).toInt(), 0);
        QVERIFY(r->VendaEmAndamento());
        QCOMPARE(r->CDSItens().RecordCount(), 2);
    }

    // One seller in the shop is the till's operator on every new sale; with none or two, nobody.
    void vendedor_data()
    {
        QTest::addColumn<int>("vendedores");
        QTest::addColumn<int>("esperado");
        QTest::newRow("nenhum vendedor") << 0 << 0;
        // The expected 7 is the operator's code, while the seller inserted below gets code 20. The
        // number of sellers only decides whether the header is filled, not with whom.
        QTest::newRow("um vendedor") << 1 << 7;
        QTest::newRow("dois vendedores") << 2 << 0;
    }
    void vendedor()
    {
        QFETCH(int, vendedores);
        QFETCH(int, esperado);
        // Codes run from 20 upwards, 20 and 21 for two sellers, so none of them can be mistaken
        // for operator 7.
        for (int i = 0; i < vendedores; ++i)
            m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (?, 'VENDEDOR', 'S')"),
                     {20 + i});
        auto r = novaVenda();
        vende(*r, {QStringLiteral("101")});
        // AsInteger reads an empty field as 0, so the rows expecting 0 accept a header without a
        // seller.
        QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("MOV_FUN"))->AsInteger(), esperado);
        QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("MOV_MOT"))->AsInteger(), 1);
        QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("MOV_SIT"))->AsString(), QStringLiteral("S"));
    }

    // A pre-sale document being turned into the sale gives the new header its fields.
    void cabecalhoDaPreVenda()
    {
        auto r = novaVenda();
        // Set before the first item is entered, so that the fields are waiting when the sale gets
        // its header. Currency is not a built-in QVariant type, hence fromValue for the discount.
        r->CabecalhoDav = QList<QPair<QString, QVariant>>{
            {QStringLiteral("MOV_DAV"), 55},
            {QStringLiteral("MOV_TIC"), QStringLiteral("2")},
            {QStringLiteral("MOV_INC"), QStringLiteral("12345678909")},
            {QStringLiteral("MOV_CDP"), 3},
            {QStringLiteral("MOV_FLJ"), 1},
            {QStringLiteral("MOV_DES"), QVariant::fromValue(Currency::fromString(QStringLiteral("12.50")))}};
        vende(*r, {QStringLiteral("103")});
        const TClientDataSet &cab = r->CDSCadastro();
        QCOMPARE(cab.FieldByName(QStringLiteral("MOV_DAV"))->AsInteger(), 55);
        QCOMPARE(cab.FieldByName(QStringLiteral("MOV_TIC"))->AsString(), QStringLiteral("2"));
        QCOMPARE(cab.FieldByName(QStringLiteral("MOV_INC"))->AsString(), QStringLiteral("12345678909"));
        // These three values are checked in members of the sale and not in header fields: MOV_CDP,
        // MOV_FLJ and the discount MOV_DES, which arrives as mPreVendaDesconto.
        QCOMPARE(r->mMOV_CDP, 3);
        QCOMPARE(r->mMOV_FLJ, 1);
        QCOMPARE(r->mPreVendaDesconto, Currency::fromString(QStringLiteral("12.50")));
    }

    // The buttons by the sale's state.
    void botoes()
    {
        auto r = novaVenda();
        // A snapshot of the states, not a live view, so it is asked for again after each change to
        // the sale.
        TBotoesNotaFiscal b = r->Botoes();
        QVERIFY(b.inclui && b.dav && b.apartir && b.devolucao && b.consignado && b.cliente);
        QVERIFY(!b.altera && !b.exclui && !b.pagamento && !b.removeCliente && !b.historico);

        // The first item opens the actions on items and payment and closes the two ways of
        // starting from another document.
        vende(*r, {QStringLiteral("101")});
        b = r->Botoes();
        QVERIFY(b.altera && b.exclui && b.pagamento);
        QVERIFY(!b.dav && !b.apartir && !b.removeCliente);

        TClientDataSet &cab = r->CDSCadastro();
        // A customer document in the header is enough to offer the removal of the customer.
        cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("12345678909"));
        QVERIFY(r->Botoes().removeCliente);
        // A sale taken from another movement keeps its customer and price list.
        cab.FieldByName(QStringLiteral("MOV_ORI"))->SetAsInteger(3);
        b = r->Botoes();
        QVERIFY(!b.removeCliente && !b.cliente);

        // One consigned piece among the items and no more consignment.
        TClientDataSet &itens = r->CDSItens();
        // The sale has a single item, so the current record is that one and needs no search.
        itens.Edit();
        itens.FieldByName(QStringLiteral("CONSIGNADO"))->SetAsInteger(1);
        itens.Post();
        QVERIFY(!r->Botoes().consignado);
    }

    // The shared instalment rules run on this sale's instalments.
    void parcelas()
    {
        // Collects the messages the rules show, so that the refusal below can be compared instead
        // of waiting for someone to close it.
        MessageRecorder msgs;
        auto r = novaVenda();
        vende(*r, {QStringLiteral("101")});
        TClientDataSet &cab = r->CDSCadastro();
        cab.FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(QStringLiteral("5"));
        TClientDataSet &p = r->CDSParcelas();
        // Two instalments of 50, the first due today (30 * 0 days) and the second in 30 days (30 *
        // 1).
        for (int nro : {1, 2}) {
            p.Append();
            p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(nro);
            p.FieldByName(QStringLiteral("MOP_DTV"))->SetAsDate(QDate::currentDate().addDays(30 * (nro - 1)));
            p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency(50));
            p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(1);
            p.Post();
        }
        // The loop never sets MOP_MOV or MOP_INT. Finding them filled shows that the sale's own
        // handling ran on the rows appended here. The cursor is still on the second row.
        QCOMPARE(p.FieldByName(QStringLiteral("MOP_MOV"))->AsInteger(),
                 cab.FieldByName(QStringLiteral("MOV_COD"))->AsInteger());
        QCOMPARE(p.FieldByName(QStringLiteral("MOP_INT"))->AsString(), QStringLiteral("2"));
        // Only the first instalment is barred from payment form 4, so the cursor has to go back to
        // it before the edit.
        p.First();
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(4);
        p.Post();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Primeira parcela não pode ser crediário!\rPor favor, "
                                                          "informe o crediário em outra parcela!")});
        // The refused form is undone and the earlier 1 is back, so a rejected edit does not stay
        // in the row.
        QCOMPARE(p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger(), 1);
        // Writes its totals into the header: 50 + 50 gives Pagto 100, and the negative Troco says
        // that the instalments fall 20 short of the sale.
        r->Parcelas().TotalParcelas();
        QCOMPARE(cab.FieldByName(QStringLiteral("Pagto"))->AsCurrency(), Currency(100));
        QCOMPARE(cab.FieldByName(QStringLiteral("Troco"))->AsCurrency(), Currency(-20));
    }
};

// A class with Q_OBJECT declared in a .cpp file needs its moc output included in the same file,
// after the class.
PDV_TEST_GUILESS_MAIN(TstMovVendaNotaFiscalRules)
#include "tst_movvendanotafiscal_rules.moc"
