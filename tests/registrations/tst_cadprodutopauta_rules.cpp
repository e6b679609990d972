// The price-list adjustment, its reversal and the bulk activation on a copy of the upgraded
// database with two price lists and products in groups and brands.
#include <registrations/cadprodutopauta_rules.h>

#include <core/fbdatabase.h>
#include <tests/registrations/cadastrofixture.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Runs PautaReajusteRules on real tables and compares prices, adjustment headers, history rows and
// messages afterwards. Before each case init rebuilds two price lists, two groups and four
// inactive products; the tests add the list prices they need through item() and read them back
// through preco(). Reajusta returns a code, which marks the changed items and history rows and is
// what Estorna takes to put old prices back. List 2 serves as the control that must stay as it
// was. Declaring the parameters as a metatype lets whole ParametrosReajuste values travel through
// the data tables.
Q_DECLARE_METATYPE(ParametrosReajuste)

class TstCadProdutoPautaRules : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // Reads one price straight from the table, past the rules. The default column is the sale
    // price; pass EPP_PRP for the promotion price.
    Currency preco(int pauta, int produto, const char *coluna = "EPP_PRV") const
    {
        return Currency::fromVariant(m_f.scalar(QStringLiteral("select %1 from PAUTAPRODUTO where EPP_PAT = %2 and EPP_PRO = %3")
                                                    .arg(QLatin1String(coluna))
                                                    .arg(pauta)
                                                    .arg(produto)));
    }
    // The prices are put into the statement as text, so they must be written with a decimal point
    // and reach the database without passing through a floating-point number.
    void item(int pauta, int produto, const QString &prv, const QString &prp = QStringLiteral("0")) const
    {
        m_f.exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (%1, %2, %3, %4)")
                     .arg(pauta)
                     .arg(produto)
                     .arg(prv, prp));
    }
    // Builds the amount from text, so 49.90 is exact and can be compared for equality.
    static Currency c(const char *texto) { return Currency::fromString(QLatin1String(texto)); }
    // Sets only list, operation, value and decimals. Kind, price and selection keep their
    // defaults, which stand for a percentage of the sale price over the whole list.
    static ParametrosReajuste percentual(OperacaoReajuste op, const char *valor, int arredonda)
    {
        ParametrosReajuste p;
        p.pauta = 1;
        p.operacao = op;
        p.valor = c(valor);
        p.arredonda = arredonda;
        return p;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        // Deletes history before headers, and list items before the lists and products they name,
        // so no row is left pointing at a deleted one.
        for (const char *t : {"PAUTAREAJUSTEPRODUTO", "PAUTAREAJUSTE", "PAUTAPRODUTO", "PAUTA", "PRODUTO", "GRUPO"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM) values (1, 'VAREJO')"));
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM) values (2, 'ATACADO')"));
        m_f.exec(QStringLiteral("insert into GRUPO (GRU_COD, GRU_NOM) values (3, 'CAMISAS')"));
        m_f.exec(QStringLiteral("insert into GRUPO (GRU_COD, GRU_NOM) values (4, 'CALCAS')"));
        // The four products cover zero, positive, missing and negative stock. Group 4 holds only
        // product 2 and brand 1 only product 1, so each selection can be told apart, and all start
        // inactive for the activation test.
        m_f.produto(1, QStringLiteral("PRO_GRU, PRO_MAR, PRO_QTD, PRO_SIT"), QStringLiteral("3, 1, 0, 'I'"));
        m_f.produto(2, QStringLiteral("PRO_GRU, PRO_MAR, PRO_QTD, PRO_SIT"), QStringLiteral("4, 2, 5, 'I'"));
        m_f.produto(3, QStringLiteral("PRO_GRU, PRO_MAR, PRO_QTD, PRO_SIT"), QStringLiteral("3, 2, null, 'I'"));
        m_f.produto(4, QStringLiteral("PRO_GRU, PRO_MAR, PRO_QTD, PRO_SIT"), QStringLiteral("3, 2, -1, 'I'"));
    }

    void reajuste_data()
    {
        QTest::addColumn<ParametrosReajuste>("p");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("depois");
        QTest::addColumn<QString>("acd");
        // 99.90 plus 10% is 109.89; with 0 decimals it is rounded to 110.00.
        QTest::newRow("+10% arredonda 0 sobe") << percentual(OperacaoReajuste::Acrescimo, "10", 0) << "99.90" << "110.00" << "A";
        // 25.00 plus 2% is exactly 25.50, and an exact half goes down, back to 25.00. The price
        // does not change, which reajuste() uses to check the history.
        QTest::newRow("+2% exatamente ,50 desce") << percentual(OperacaoReajuste::Acrescimo, "2", 0) << "25.00" << "25.00" << "A";
        // 19.99 less 10% is 17.991, which two decimals cut to 17.99.
        QTest::newRow("-10% arredonda 2") << percentual(OperacaoReajuste::Desconto, "10", 2) << "19.99" << "17.99" << "D";
        // A price of exactly zero is allowed; only a negative one is refused.
        QTest::newRow("-100% zera") << percentual(OperacaoReajuste::Desconto, "100", 2) << "19.99" << "0.00" << "D";
        QTest::newRow("+2,5% fracao fina") << percentual(OperacaoReajuste::Acrescimo, "2.5", 2) << "100.00" << "102.50" << "A";
        ParametrosReajuste novo;
        novo.pauta = 1;
        novo.tipo = TipoReajuste::Valor;
        // The value replaces the old price instead of being added to it, so 12.00 becomes 49.90
        // and the header gets the letter N.
        novo.operacao = OperacaoReajuste::NovoPreco;
        novo.valor = c("49.90");
        QTest::newRow("Novo Preço") << novo << "12.00" << "49.90" << "N";
        // Copies list and kind from the row above and changes only operation and value: 12.00 less
        // 2.50 is 9.50.
        ParametrosReajuste valor = novo;
        valor.operacao = OperacaoReajuste::Desconto;
        valor.valor = c("2.5");
        QTest::newRow("Em valor desconto") << valor << "12.00" << "9.50" << "D";
    }
    void reajuste()
    {
        QFETCH(ParametrosReajuste, p);
        QFETCH(QString, antes);
        QFETCH(QString, depois);
        QFETCH(QString, acd);
        item(1, 1, antes);
        // The same product at the same price in list 2 shows whether the update keeps to the
        // chosen list.
        item(2, 1, antes);
        PautaReajusteRules r(m_f.dm->writeTransaction());
        const Result<int> cod = r.Reajusta(p);
        QVERIFY2(cod.ok(), qPrintable(cod.message()));
        QCOMPARE(preco(1, 1), c(qPrintable(depois)));
        QCOMPARE(preco(2, 1), c(qPrintable(antes)));
        // The item carries the code of the adjustment even when rounding left its price as it was.
        QCOMPARE(m_f.scalar(QStringLiteral("select EPP_EPR from PAUTAPRODUTO where EPP_PAT = 1")).toInt(), cod.value());
        QVERIFY(m_f.scalar(QStringLiteral("select EPP_EPR from PAUTAPRODUTO where EPP_PAT = 2")).isNull());
        QCOMPARE(m_f.scalar(QStringLiteral("select EPR_ACD from PAUTAREAJUSTE where EPR_COD = %1").arg(cod.value())).toString(), acd);
        QCOMPARE(m_f.scalar(QStringLiteral("select EPR_DTE from PAUTAREAJUSTE")).toDate(), QDate::currentDate());
        // A history row is written only for a price that really changed. The texts can be compared
        // directly because both columns are written with two decimals.
        const int historicos = antes == depois ? 0 : 1;
        QCOMPARE(m_f.conta(QStringLiteral("PAUTAREAJUSTEPRODUTO")), historicos);
        if (historicos) {
            QCOMPARE(Currency::fromVariant(m_f.scalar(QStringLiteral("select ERP_VLO from PAUTAREAJUSTEPRODUTO"))), c(qPrintable(antes)));
            QCOMPARE(Currency::fromVariant(m_f.scalar(QStringLiteral("select ERP_VLN from PAUTAREAJUSTEPRODUTO"))), c(qPrintable(depois)));
        }
    }

    void grupoMarcaESelecao()
    {
        for (int pro = 1; pro <= 4; ++pro)
            item(1, pro, QStringLiteral("10.00"));
        PautaReajusteRules r(m_f.dm->writeTransaction());
        ParametrosReajuste p;
        p.pauta = 1;
        p.selecao = SelecaoReajuste::Grupo;
        // Group 3 holds products 1, 3 and 4, so these go from 10 to 11 while product 2 stays at
        // 10.
        p.grupo = 3;
        p.tipo = TipoReajuste::Valor;
        p.operacao = OperacaoReajuste::Acrescimo;
        p.valor = c("1");
        const Result<int> cod = r.Reajusta(p);
        QVERIFY(cod.ok());
        QCOMPARE(preco(1, 1), c("11"));
        QCOMPARE(preco(1, 2), c("10"));
        QCOMPARE(preco(1, 3), c("11"));
        // Read without a condition, which works only while the first adjustment is the only
        // header.
        QCOMPARE(m_f.scalar(QStringLiteral("select EPR_GRU from PAUTAREAJUSTE")).toInt(), 3);
        // The header stores only the criterion that was used; the brand stays null in an
        // adjustment by group.
        QVERIFY(m_f.scalar(QStringLiteral("select EPR_MAR from PAUTAREAJUSTE")).isNull());

        // The group is still 3 in the same parameters, yet only the brand counts now: product 1
        // rises to 12, and product 3, of group 3 but brand 2, stays at 11.
        p.selecao = SelecaoReajuste::Marca;
        p.marca = 1;
        QVERIFY(r.Reajusta(p).ok());
        QCOMPARE(preco(1, 1), c("12"));
        QCOMPARE(preco(1, 3), c("11"));

        p.selecao = SelecaoReajuste::Geral;
        // The free condition is added to the statement as it stands, so it brings its own "and".
        // Only product 2 is in group 4; the group and brand left over from before have no effect.
        p.selecaoGeral = QStringLiteral(" and (PRO_GRU in (4) )");
        QVERIFY(r.Reajusta(p).ok());
        QCOMPARE(preco(1, 2), c("11"));
        QCOMPARE(preco(1, 1), c("12"));
    }

    void promocaoSobreVenda()
    {
        item(1, 1, QStringLiteral("50.00"), QStringLiteral("45.00"));
        ParametrosReajuste p;
        p.pauta = 1;
        p.preco = PrecoReajuste::Promocao;
        // The discount is taken from the sale price but written to the promotion price: 50 less
        // 20% is 40, whereas 20% off the old promotion price would give 36.
        p.tipo = TipoReajuste::PercentualSobreVenda;
        p.operacao = OperacaoReajuste::Desconto;
        p.valor = c("20");
        p.arredonda = 2;
        PautaReajusteRules r(m_f.dm->writeTransaction());
        QVERIFY(r.Reajusta(p).ok());
        QCOMPARE(preco(1, 1, "EPP_PRP"), c("40"));
        QCOMPARE(preco(1, 1), c("50"));
        // The two letters joined record the kind (S, on the sale price) and the price that was
        // changed (P, promotion).
        QCOMPARE(m_f.scalar(QStringLiteral("select EPR_TIP || EPR_PRE from PAUTAREAJUSTE")).toString(), QStringLiteral("SP"));
        // The history names the column it belongs to, since an adjustment can change either of the
        // two prices.
        QCOMPARE(m_f.scalar(QStringLiteral("select ERP_CAM from PAUTAREAJUSTEPRODUTO")).toString(), QStringLiteral("EPP_PRP"));
    }

    // Refusals write nothing: the dialog's checks, a price that would go negative, a failing update.
    void recusas_data()
    {
        QTest::addColumn<ParametrosReajuste>("p");
        QTest::addColumn<QString>("mensagem");
        ParametrosReajuste semPauta = percentual(OperacaoReajuste::Acrescimo, "10", 0);
        // Zero stands for no list chosen. The group and brand cases below work the same way, with
        // the selection set but its code left unset.
        semPauta.pauta = 0;
        QTest::newRow("sem pauta") << semPauta << "Favor informar Pauta!";
        ParametrosReajuste semGrupo = percentual(OperacaoReajuste::Acrescimo, "10", 0);
        semGrupo.selecao = SelecaoReajuste::Grupo;
        QTest::newRow("sem grupo") << semGrupo << "Favor informar grupo!";
        ParametrosReajuste semMarca = percentual(OperacaoReajuste::Acrescimo, "10", 0);
        semMarca.selecao = SelecaoReajuste::Marca;
        QTest::newRow("sem marca") << semMarca << "Favor informar marca!";
        QTest::newRow("sem percentual") << percentual(OperacaoReajuste::Acrescimo, "0", 0) << "Favor informar percentual de reajuste!";
        ParametrosReajuste semValor;
        semValor.pauta = 1;
        // The message follows the kind: the same missing value asks for a price here and for a
        // percentage in the row above.
        semValor.tipo = TipoReajuste::Valor;
        QTest::newRow("sem preço") << semValor << "Favor informar preço!";
        // With the prices set up in recusas(), 12 less 15 would be -3 and 20 less 15 would be 5.
        // One negative price is enough to refuse the whole adjustment, and the message counts just
        // that one.
        ParametrosReajuste negativo = semValor;
        negativo.operacao = OperacaoReajuste::Desconto;
        negativo.valor = c("15");
        QTest::newRow("desconto maior que o preço") << negativo << "O reajuste deixaria 1 preço(s) negativo(s) na pauta! Nenhum preço foi alterado.";
    }
    void recusas()
    {
        QFETCH(ParametrosReajuste, p);
        QFETCH(QString, mensagem);
        item(1, 1, QStringLiteral("12.00"));
        item(1, 2, QStringLiteral("20.00"));
        PautaReajusteRules r(m_f.dm->writeTransaction());
        const Result<int> cod = r.Reajusta(p);
        QVERIFY(!cod.ok());
        QCOMPARE(cod.message(), mensagem);
        QCOMPARE(m_f.conta(QStringLiteral("PAUTAREAJUSTE")), 0);
        QCOMPARE(preco(1, 1), c("12"));
        // No item may carry an adjustment code, which also covers product 2, whose price would
        // have stayed positive.
        QCOMPARE(m_f.conta(QStringLiteral("PAUTAPRODUTO"), QStringLiteral("EPP_EPR is not null")), 0);
    }

    void falhaNoUpdateNaoDeixaNada()
    {
        item(1, 1, QStringLiteral("12.00"));
        ParametrosReajuste p = percentual(OperacaoReajuste::Acrescimo, "10", 0);
        // The column does not exist, so the database rejects the statement that uses this
        // condition.
        p.selecaoGeral = QStringLiteral(" and NAO_EXISTE = 1");
        PautaReajusteRules r(m_f.dm->writeTransaction());
        // A database failure arrives as an exception, unlike the refusals above, which come back
        // as a Result with a message.
        QVERIFY_THROWS_EXCEPTION(std::exception, r.Reajusta(p));
        QCOMPARE(m_f.conta(QStringLiteral("PAUTAREAJUSTE")), 0);
        QCOMPARE(preco(1, 1), c("12"));
        // The write transaction must be closed after the exception; left open, it would still hold
        // the half-done work when the next operation starts.
        QVERIFY(!m_f.dm->writeTransaction().isActive());
    }

    void estorno()
    {
        for (int pro = 1; pro <= 30; ++pro) {
            // The first four products already come from init, so only 5 to 30 are created here.
            if (pro > 4)
                m_f.produto(pro);
            item(1, pro, QStringLiteral("%1.00").arg(pro));
            item(2, pro, QStringLiteral("%1.00").arg(pro));
        }
        PautaReajusteRules r(m_f.dm->writeTransaction());
        // Half of each whole price fits in two decimals (1.00 becomes 1.50), so all 30 prices
        // change and each gets a history row.
        const Result<int> cod = r.Reajusta(percentual(OperacaoReajuste::Acrescimo, "50", 2));
        QVERIFY(cod.ok());
        QCOMPARE(m_f.conta(QStringLiteral("PAUTAREAJUSTEPRODUTO"), QStringLiteral("ERP_EPR = %1").arg(cod.value())), 30);
        // Changes list 2 after the adjustment; the reversal must leave this 999 alone although the
        // same product is in both lists.
        m_f.exec(QStringLiteral("update PAUTAPRODUTO set EPP_PRV = 999 where EPP_PAT = 2 and EPP_PRO = 1"));
        // Only the beginning is compared, because the issue date follows and changes from day to
        // day.
        QVERIFY(r.PerguntaEstorno(cod.value())
                    .startsWith(QStringLiteral("Confirma o estorno de reajuste da pauta 1-VAREJO?\rObs.: Código %1 e emissão ")
                                    .arg(cod.value())));
        const EstornoReajuste e = r.Estorna(cod.value());
        QCOMPARE(e.restaurados, 30);
        QCOMPARE(e.mantidos, 0);
        // Each price equals its product number, so an old price put back on the wrong product
        // would be noticed.
        for (int pro = 1; pro <= 30; ++pro)
            QCOMPARE(preco(1, pro), Currency::fromDecimal(pro, 0));
        QCOMPARE(preco(2, 1), c("999"));
        // Twice writes the same old prices again.
        QCOMPARE(r.Estorna(cod.value()).restaurados, 30);
        QCOMPARE(preco(1, 7), c("7"));
    }

    // A later run's prices are not overwritten by reversing an earlier one; the manager is told.
    void estornoDepoisDeOutroReajuste()
    {
        item(1, 1, QStringLiteral("10.00"));
        item(1, 2, QStringLiteral("20.00"));
        PautaReajusteRules r(m_f.dm->writeTransaction());
        const int primeiro = r.Reajusta(percentual(OperacaoReajuste::Acrescimo, "10", 2)).value();
        ParametrosReajuste p = percentual(OperacaoReajuste::Acrescimo, "10", 2);
        p.selecao = SelecaoReajuste::Grupo;
        // Only product 2 is in group 4. Its price goes from 20 to 22 in the first run and to 24.20
        // in this one, while product 1 stays at 11.
        p.grupo = 4;
        QVERIFY(r.Reajusta(p).ok());
        QCOMPARE(preco(1, 2), c("24.20"));
        const EstornoReajuste e = r.Estorna(primeiro);
        // Product 1 still has the price of the first run and returns to 10. Product 2 was changed
        // again later, so it is counted as kept instead.
        QCOMPARE(e.restaurados, 1);
        QCOMPARE(e.mantidos, 1);
        QCOMPARE(preco(1, 1), c("10"));
        QCOMPARE(preco(1, 2), c("24.20"));
    }

    void situacao_data()
    {
        QTest::addColumn<bool>("ativar");
        QTest::addColumn<int>("estoque");
        QTest::addColumn<QString>("selecao");
        QTest::addColumn<QString>("ativos");
        QTest::addColumn<QString>("mensagem");
        // Group 3 has stock 0, null and -1, and only the 0 of product 1 matches; a missing
        // quantity does not count as zero.
        QTest::newRow("grupo zerado") << true << int(EstoqueSituacao::Zerado) << " and (PRO_GRU in (3) )" << "1"
                                      << "Produtos ativados com sucesso!";
        // Products 2 (5) and 4 (-1) match. The missing stock of product 3 is not taken as
        // different from zero either, so only the choice of all stocks reaches it.
        QTest::newRow("diferente de zero") << true << int(EstoqueSituacao::DiferenteZero) << "" << "2,4"
                                           << "Produtos ativados com sucesso!";
        QTest::newRow("positivo") << true << int(EstoqueSituacao::Positivo) << "" << "2" << "Produtos ativados com sucesso!";
        QTest::newRow("negativo") << true << int(EstoqueSituacao::Negativo) << "" << "4" << "Produtos ativados com sucesso!";
        QTest::newRow("todos") << true << int(EstoqueSituacao::Todos) << "" << "1,2,3,4" << "Produtos ativados com sucesso!";
        // No product remains active, so the list of codes is expected to be empty.
        QTest::newRow("inativar") << false << int(EstoqueSituacao::Todos) << "" << "" << "Produtos inativados com sucesso!";
    }
    void situacao()
    {
        QFETCH(bool, ativar);
        QFETCH(int, estoque);
        QFETCH(QString, selecao);
        QFETCH(QString, ativos);
        QFETCH(QString, mensagem);
        // The products start inactive, so they are activated first; otherwise the row would pass
        // even if nothing were written.
        if (!ativar)
            m_f.exec(QStringLiteral("update PRODUTO set PRO_SIT = 'A'"));
        PautaReajusteRules r(m_f.dm->writeTransaction());
        QCOMPARE(r.TrocaSituacao(ativar, EstoqueSituacao(estoque), selecao), mensagem);
        // The inner select sorts the codes before list() joins them, so the text can be compared
        // as one value. With no active product the result is null, which toString turns into an
        // empty text.
        QCOMPARE(m_f.scalar(QStringLiteral("select list(PRO_COD, ',') from (select PRO_COD from PRODUTO where PRO_SIT = 'A' "
                                           "order by PRO_COD)"))
                     .toString(),
                 ativos);
        // The question depends only on its argument, here false for inactivation, and so is the
        // same in each row.
        QCOMPARE(PautaReajusteRules::PerguntaTodos(false), QStringLiteral("Confirma a inativação de todos os Produtos?"));
    }
};

PDV_TEST_MAIN(TstCadProdutoPautaRules)
#include "tst_cadprodutopauta_rules.moc"
