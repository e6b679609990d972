// The product screen's rules: the search's WHERE part with bound values, the search select on a
// copy of the upgraded database (mark-up, origin text, price-list columns), the defaults of a new
// product, and how the screen adapts to the store mode and the cloud's answer.
#include <registrations/cadproduto_rules.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm_rules.h>
#include <core/sqlquery.h>
#include <tests/registrations/cadastrofixture.h>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Runs CadProdutoRules against a real database that the fixture sets up once and takes down at the
// end. QtTest calls init before each test function and again before each data row, so a case
// starts with emptied tables and a fresh service fake. A typical case inserts its rows, turns a
// map of settings into a ConfigProduto, builds the rules with connection, settings and fake, and
// compares the answer. Functions ending in _data only fill the table that the function of the same
// name reads with QFETCH. Select texts are also opened on the database, so a wrong column name
// shows up as well as a wrong string.
class TstCadProdutoRules : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    // Tests set its answers before they use the rules, and layout() reads perguntas back
    // afterwards. The rules must therefore work on this very object, or the count of questions
    // would stay at 0 here.
    FakeServicosCadProduto m_servicos;

    // Writes the settings to the database first and then reads them back through
    // ConfigProduto::Le, so the tests also cover the way from stored property to configuration. A
    // value that is not a stored property, such as the printer's rates, has to be set on the
    // result by the caller.
    ConfigProduto config(const QMap<QString, QVariant> &valores)
    {
        m_f.propriedades(valores);
        return ConfigProduto::Le(Propriedades(m_f.dm->QryPropriedade()), true);
    }

private slots:
    void initTestCase()
    {
        QString erro;
        // When this check fails, QtTest runs none of the test functions, and the fixture's text
        // appears as the reason.
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        // Rows that refer to others go first: prices by size, then prices by product, then the
        // lists and products they name. ESTADO is not emptied here, so a test that needs a state
        // must cope with a row that already exists.
        for (const char *t : {"PAUTAPRODUTOTAMANHO", "PAUTAPRODUTO", "PAUTA", "PRODUTO", "MODELO", "TELA"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Drops the answers and the question count of the previous row; without this the expected
        // 0 or 1 in layout() would depend on the order of the rows.
        m_servicos = FakeServicosCadProduto();
    }

    // The first five columns fill the filter, and the last three give the expected text, the
    // number of bound values and whether the parameter was refused. The text is compared character
    // by character, blanks included.
    void where_data()
    {
        QTest::addColumn<int>("situacao");
        QTest::addColumn<bool>("inativosComSaldo");
        QTest::addColumn<QString>("colecao");
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("valores");
        QTest::addColumn<bool>("recusado");
        // The enum travels as int because the column is declared as int; where() casts it back.
        const int ativos = int(SituacaoLista::Ativos), inativos = int(SituacaoLista::Inativos),
                  todos = int(SituacaoLista::Todos);
        // Without any condition the text is empty, not a bare "where", so the select runs over all
        // products.
        QTest::newRow("todos sem filtro") << todos << false << "" << "" << "" << "" << 0 << false;
        QTest::newRow("ativos") << ativos << false << "" << "" << "" << " where PRO_SIT = 'A' " << 0 << false;
        QTest::newRow("inativos") << inativos << false << "" << "" << "" << " where PRO_SIT = 'I'" << 0 << false;
        // The flag widens the active list by inactive products with any of the fifteen quantities
        // different from zero, negative ones included. The parentheses keep the chain of "or"
        // together, so a condition added with "and" applies to all of it.
        QTest::newRow("ativos e inativos com saldo")
            << ativos << true << "" << "" << ""
            << " where (PRO_SIT = 'A' or PRO_Q01 <> 0 or PRO_Q02 <> 0 or PRO_Q03 <> 0 or PRO_Q04 <> 0 or PRO_Q05 <> 0 or "
               "PRO_Q06 <> 0 or PRO_Q07 <> 0 or PRO_Q08 <> 0 or PRO_Q09 <> 0 or PRO_Q10 <> 0 or PRO_Q11 <> 0 or PRO_Q12 <> 0 "
               "or PRO_Q13 <> 0 or PRO_Q14 <> 0 or PRO_QTD <> 0) "
            << 0 << false;
        QTest::newRow("coleção e marca ligadas") << todos << false << "3" << "12" << ""
                                                 << " where PRO_CLO = :CLO and PRO_MAR = :MAR" << 2 << false;
        // Text that is no number still produces the condition and one bound value. The typed
        // characters do not appear in the statement, and where() shows that it can still be
        // opened.
        QTest::newRow("código digitado que não é número") << todos << false << "3'--" << "" << "" << " where PRO_CLO = :CLO"
                                                          << 1 << false;
        // The leading "and" of the parameter is taken off and the 5 leaves the text as PAR1. The
        // two blanks before "and" come from the blank that ends the condition for active products
        // plus the one that starts the joint.
        QTest::newRow("parâmetro como filtro") << ativos << false << "" << "" << " and PRO_GRD = 5"
                                               << " where PRO_SIT = 'A'  and PRO_GRD = :PAR1" << 1 << false;
        // Works without a leading "and" too. The values are numbered from left to right, and the
        // quoted '00012' is bound just like the plain 7, which makes two values.
        QTest::newRow("parâmetro de dois filtros") << todos << false << "" << "" << "PRO_MDL = 7 and PRO_CCP = '00012'"
                                                   << " where PRO_MDL = :PAR1 and PRO_CCP = :PAR2" << 2 << false;
        // An "or" is not accepted in a parameter. The whole condition becomes 1 = 0, so the search
        // finds nothing instead of showing a list that ignores the filter, and nothing is bound.
        QTest::newRow("parâmetro com SQL") << todos << false << "" << "" << "PRO_COD = 1 or 1 = 1" << " where 1 = 0" << 0
                                           << true;
        // A subselect on another table is refused the same way, although the text starts with
        // "and" like an accepted filter.
        QTest::newRow("parâmetro fora do produto") << todos << false << "" << "" << "and (select 1 from FUNCIONARIO) = 1"
                                                   << " where 1 = 0" << 0 << true;
    }
    void where()
    {
        QFETCH(int, situacao);
        QFETCH(bool, inativosComSaldo);
        QFETCH(QString, colecao);
        QFETCH(QString, marca);
        QFETCH(QString, parametro);
        QFETCH(QString, where);
        QFETCH(int, valores);
        QFETCH(bool, recusado);
        FiltroProduto f;
        f.situacao = SituacaoLista(situacao);
        f.inativosComSaldo = inativosComSaldo;
        f.colecao = colecao;
        f.marca = marca;
        f.parametro = parametro;
        const ConsultaProduto c = CadProdutoRules::MontaWhere(f);
        QCOMPARE(c.where, where);
        QCOMPARE(c.params.size(), valores);
        QCOMPARE(c.parametroRecusado, recusado);
        // The statement runs as it stands.
        TSQLQuery q(m_f.dm->Conexao());
        // The condition brings its own leading blank, so it can be joined directly. The empty list
        // asks for the select without price-list columns.
        q.SetCommandText(CadProdutoRules::SQLEntrada({}) + c.where);
        // The keys are parameter names without the colon. They belong to the text just set, so the
        // values come after SetCommandText and before Open.
        for (auto it = c.params.cbegin(); it != c.params.cend(); ++it)
            q.SetParam(it.key(), it.value());
        // No rows are compared because init left PRODUTO empty; the point is that the database
        // accepts the text and its values, also for the refused parameters.
        q.Open();
    }

    void acrescimoEOrigem()
    {
        // Cost 80 and price 100 are chosen so that mark-up on cost (20 / 80 = 25%) differs from
        // margin on price (20 / 100 = 20%).
        m_f.produto(1, QStringLiteral("PRO_PRC, PRO_VLR, PRO_ORI, PRO_CLO"), QStringLiteral("80, 100, '3', 3"));
        // A cost of zero would make the mark-up a division by zero; line by line the select still
        // has to return this product.
        m_f.produto(2, QStringLiteral("PRO_PRC, PRO_VLR, PRO_ORI"), QStringLiteral("0, 50, '0'"));
        TSQLQuery q(m_f.dm->Conexao());
        q.SetCommandText(CadProdutoRules::SQLEntrada({}) + QStringLiteral(" order by PRO_COD"));
        q.Open();
        QCOMPARE(q.RecordCount(), 2);
        QCOMPARE(q.FieldByName(QStringLiteral("ACRESCIMO"))->AsCurrency(), Currency::fromDouble(25.0));
        // Only blanks at the ends are trimmed. The double blank before "40%" is part of the text
        // the select returns and has to match.
        QCOMPARE(q.FieldByName(QStringLiteral("ORIGEM"))->AsString().trimmed(),
                 QStringLiteral("3 Nacional, mercadoria ou bem com conteúdo de importação superior a  40% e inferior ou "
                                "igual a 70%"));
        QCOMPARE(q.FieldByName(QStringLiteral("P01"))->AsString(), QStringLiteral("N"));
        q.Next();
        // With cost 0 the mark-up is reported as zero, even though the price is 50.
        QCOMPARE(q.FieldByName(QStringLiteral("ACRESCIMO"))->AsCurrency(), Currency());
        // A collection code typed in the filter reaches the statement bound.
        FiltroProduto f;
        f.situacao = SituacaoLista::Todos;
        f.colecao = QStringLiteral("3");
        const ConsultaProduto c = CadProdutoRules::MontaWhere(f);
        q.SetCommandText(CadProdutoRules::SQLEntrada({}) + c.where);
        // The query object is used again with a new text, so its parameter is set anew from the
        // value that MontaWhere stored under the same name.
        q.SetParam(QStringLiteral("CLO"), c.params.value(QStringLiteral("CLO")));
        q.Open();
        // Only product 1 was given collection 3, so one of the two products remains.
        QCOMPARE(q.RecordCount(), 1);
    }

    // Four lists cover the choice of columns: one without end date, one ending tomorrow, one
    // ending today and one inactive. Only the first two become columns, so an end date has to lie
    // after today.
    void colunasDePauta()
    {
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (1, 'VAREJO', 'A')"));
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_DTV) values "
                                "(2, 'ATACADO ESPECIAL', 'A', cast('now' as date) + 1)"));
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_DTV) values "
                                "(3, 'VENCE HOJE', 'A', cast('now' as date))"));
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (4, 'INATIVA', 'I')"));
        m_f.produto(1);
        m_f.exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (1, 1, 50, 40)"));
        // List 1 gets a second price for the same product under size 0, different from the 50 and
        // 40 above, to show which of the two the column takes.
        m_f.exec(QStringLiteral("insert into PAUTAPRODUTOTAMANHO (PPT_PAT, PPT_PRO, PPT_TAM, PPT_PRU, PPT_PRP) values "
                                "(1, 1, 0, 45, 35)"));
        // List 2 has no row by size, so its column has to fall back on the product's own price in
        // the list.
        m_f.exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (2, 1, 60, 0)"));
        // The value M in PRS_TPTA turns the lists into columns; without it Pautas() stays empty,
        // as the end of this test shows.
        CadProdutoRules regras(m_f.dm->Conexao(), config({{QStringLiteral("PRS_TPTA"), QStringLiteral("M")}}), m_servicos);
        const QList<ColunaPauta> pautas = regras.Pautas();
        QCOMPARE(pautas.size(), 2);
        // The field name is the kind of price plus the list number padded to three digits: list 1
        // gives PRV_P001 and PRP_P001.
        QCOMPARE(pautas[0].campoNormal, QStringLiteral("PRV_P001"));
        QCOMPARE(pautas[0].campoPromocao, QStringLiteral("PRP_P001"));
        // The label keeps a capital only on the first letter of the list's name and adds the kind
        // of price, so ATACADO ESPECIAL becomes "Atacado especial promoção".
        QCOMPARE(pautas[0].rotuloNormal, QStringLiteral("Varejo normal"));
        QCOMPARE(pautas[1].rotuloPromocao, QStringLiteral("Atacado especial promoção"));
        TSQLQuery q(m_f.dm->Conexao());
        q.SetCommandText(CadProdutoRules::SQLEntrada(pautas));
        q.Open();
        // The size 0 price 45 wins over the 50 stored for the product; the promotion price below
        // follows the same rule with 35 over 40.
        QCOMPARE(q.FieldByName(QStringLiteral("PRV_P001"))->AsCurrency(), Currency::fromDouble(45.0));
        QCOMPARE(q.FieldByName(QStringLiteral("PRP_P001"))->AsCurrency(), Currency::fromDouble(35.0));
        QCOMPARE(q.FieldByName(QStringLiteral("PRV_P002"))->AsCurrency(), Currency::fromDouble(60.0));
        // FindField is used because it answers null for a field that is not there, which is what
        // has to happen for the list that ends today.
        QVERIFY(!q.FindField(QStringLiteral("PRV_P003")));
        // Without price lists as columns nothing is asked of PAUTA.
        CadProdutoRules sem(m_f.dm->Conexao(), config({}), m_servicos);
        // This also needs config({}) not to carry over the M stored earlier in this test.
        QVERIFY(sem.Pautas().isEmpty());
    }

    // The column campo names the field that must receive the new code: the product's own with
    // PRS_TCP S, the model's with C. The list impressora holds the printer's tax rates, and an
    // empty one means that no printer limits the choice.
    void novoProduto_data()
    {
        QTest::addColumn<QString>("tcp");
        QTest::addColumn<QString>("icmEstado");
        QTest::addColumn<double>("icm");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QList<double>>("impressora");
        const QList<double> semImpressora;
        const QList<double> emulador{18, 12, 7, 25};
        QTest::newRow("código próprio, ICMS do estado") << "S"
                                                        << "18" << 18.0 << "PRO_CCP"
                                                        << "000042" << semImpressora;
        // A state rate of 0 counts as not filled in, and 17 takes its place.
        QTest::newRow("estado sem alíquota") << "S"
                                             << "0" << 17.0 << "PRO_CCP"
                                             << "000042" << semImpressora;
        QTest::newRow("código por modelo") << "C"
                                           << "12" << 12.0 << "MDL_CCP"
                                           << "00008" << semImpressora;
        // The state's 12 is kept because the printer has it, although it is not the first rate in
        // the printer's list.
        QTest::newRow("impressora com a alíquota do estado") << "S"
                                                             << "12" << 12.0 << "PRO_CCP"
                                                             << "000042" << emulador;
        // The fallback 17 is checked against the printer as well. It is not among 18, 12, 7 and
        // 25, so the first of them, 18, is used.
        QTest::newRow("estado sem alíquota, impressora sem 17") << "S"
                                                                << "0" << 18.0 << "PRO_CCP"
                                                                << "000042" << emulador;
        // The printer lacks 19, and the result is 7, the first entry, not 18, the nearest one. The
        // order of the list therefore matters.
        QTest::newRow("alíquota do estado que a impressora não tem") << "S"
                                                                     << "19" << 7.0 << "PRO_CCP"
                                                                     << "000042" << QList<double>{7, 18};
    }
    void novoProduto()
    {
        QFETCH(QString, tcp);
        QFETCH(QString, icmEstado);
        QFETCH(double, icm);
        QFETCH(QString, campo);
        QFETCH(QString, codigo);
        QFETCH(QList<double>, impressora);
        // ESTADO keeps its rows between tests, so the row for SP is changed if it exists and
        // inserted if not; a plain insert could meet an existing row.
        m_f.exec(QStringLiteral("update or insert into ESTADO (EST_SIG, EST_NOM, EST_ICM) values ('SP', 'SAO PAULO', %1) "
                                "matching (EST_SIG)")
                     .arg(icmEstado));
        // Codes of other widths and a code that is no number do not lead to a code in use.
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (7, '000041', 'A')"));
        // Compared as text, '9' would sort after '000041'. It has one character instead of six, so
        // it must not take part in finding the next code.
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (5, '9', 'B')"));
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (3, 'X1', 'C')"));
        // The same pattern for models: 00007 has the five digits set below and leads to 00008,
        // while the one-digit code of the next row is left out.
        m_f.exec(QStringLiteral("insert into MODELO (MDL_COD, MDL_CCP, MDL_NOM) values (1, '00007', 'M')"));
        m_f.exec(QStringLiteral("insert into MODELO (MDL_COD, MDL_CCP, MDL_NOM) values (2, '3', 'N')"));
        // PRS_DCS is the width of the product's code and PRS_DMD that of the model's code; they
        // decide which existing codes count and how far the new one is padded. MUN_EST picks the
        // ESTADO row whose rate is used.
        ConfigProduto c = config({{QStringLiteral("PRS_TCP"), tcp},
                                  {QStringLiteral("PRS_DCS"), 6},
                                  {QStringLiteral("PRS_DMD"), 5},
                                  {QStringLiteral("PRS_DMA"), QStringLiteral("N")},
                                  {QStringLiteral("MUN_EST"), QStringLiteral("SP")}});
        // The rates are added by hand after the settings were read, and before the rules object
        // receives the configuration.
        for (double a : impressora)
            c.aliquotasImpressora << Currency::fromDouble(a);
        CadProdutoRules regras(m_f.dm->Conexao(), c, m_servicos);
        // The condition 1 = 0 delivers the fields without any row, so the appended record is the
        // only one in the data set.
        TDataSetProvider dsp(m_f.dm->Conexao(), CadProdutoRules::SQLEntrada({}) + QStringLiteral(" where 1 = 0"));
        TClientDataSet ds;
        ds.SetProvider(&dsp);
        ds.Open();
        // The record has to be in insert state before NovoProduto can fill its fields. It is never
        // posted, so the checks read the defaults straight from the open record.
        ds.Append();
        regras.NovoProduto(ds);
        QCOMPARE(ds.FieldByName(QStringLiteral("PRO_COD"))->AsInteger(), 8);
        QCOMPARE(ds.FieldByName(QStringLiteral("PRO_UND"))->AsString(), QStringLiteral("UND"));
        QCOMPARE(ds.FieldByName(QStringLiteral("PRO_TRI"))->AsString(), QStringLiteral("T"));
        QCOMPARE(ds.FieldByName(QStringLiteral("PRO_SIT"))->AsString(), QStringLiteral("A"));
        QCOMPARE(ds.FieldByName(QStringLiteral("PRO_ICM"))->AsCurrency(), Currency::fromDouble(icm));
        QCOMPARE(ds.FieldByName(campo)->AsString(), codigo);
    }

    // The column nuvem is the cloud's answer, local the key that settles the matter on the spot,
    // and perguntas how often the cloud may be asked.
    void layout_data()
    {
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("tpta");
        QTest::addColumn<QString>("nuvem");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("geral");
        QTest::addColumn<bool>("outras");
        QTest::addColumn<int>("perguntas");
        QTest::newRow("conectada sem malote") << "N" << "V" << "N" << false << false << false << 1;
        QTest::newRow("conectada com malote na nuvem") << "N" << "V" << "S" << false << true << true << 1;
        // An answer that is neither S nor N gives the same layout as N, and the question still
        // counts as asked.
        QTest::newRow("nuvem falhou conta como não") << "N" << "V" << "erro" << false << false << false << 1;
        // With the local key set, the cloud's N plays no part: the tabs show and no question is
        // sent.
        QTest::newRow("chave local do malote") << "N" << "V" << "N" << true << true << true << 0;
        QTest::newRow("loja isolada") << "S" << "V" << "N" << false << true << true << 0;
        QTest::newRow("preços por pauta") << "N" << "M" << "N" << false << true << true << 0;
    }
    void layout()
    {
        QFETCH(QString, off);
        QFETCH(QString, tpta);
        QFETCH(QString, nuvem);
        QFETCH(bool, local);
        QFETCH(bool, geral);
        QFETCH(bool, outras);
        QFETCH(int, perguntas);
        m_servicos.malote = nuvem;
        CadProdutoRules regras(m_f.dm->Conexao(),
                               config({{QStringLiteral("PRS_OFF"), off}, {QStringLiteral("PRS_TPTA"), tpta}}), m_servicos);
        // True is the answer for stores that never need to ask, so an isolated store or one with
        // prices by list gets the full tabs with no question.
        bool malote = true;
        // Only a connected store without prices by list asks. UtilizaMaloteJson looks at the local
        // key first and turns to the service only when that is not set.
        if (!regras.Config().precosPorPauta() && regras.Config().lojaConectada())
            malote = regras.UtilizaMaloteJson(local);
        const LayoutProduto l = regras.CalculaLayout(malote);
        QCOMPARE(l.tabGeral, geral);
        QCOMPARE(l.tabOutras, outras);
        // Flat tabs are the exact opposite of the general tab; the two never show together.
        QCOMPARE(l.abasPlanas, !geral);
        QCOMPARE(m_servicos.perguntas, perguntas);
        // These two tabs depend on PRS_OFF alone: price lists for a connected store, the photo for
        // an isolated one, whatever the cloud said.
        QCOMPARE(l.tabPauta, off == QLatin1String("N"));
        QCOMPARE(l.tabFoto, off == QLatin1String("S"));
    }

    // The menu's visibility matters only for an isolated store. A connected store shows the
    // buttons even when the menu is hidden.
    void botoesSeguemOMenu_data()
    {
        QTest::addColumn<QString>("off");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("botoes");
        QTest::newRow("loja isolada com menu") << "S" << true << true;
        QTest::newRow("loja isolada sem menu") << "S" << false << false;
        QTest::newRow("loja conectada") << "N" << false << true;
    }
    void botoesSeguemOMenu()
    {
        QFETCH(QString, off);
        QFETCH(bool, menu);
        QFETCH(bool, botoes);
        m_servicos.menuVisivel = menu;
        CadProdutoRules regras(m_f.dm->Conexao(), config({{QStringLiteral("PRS_OFF"), off}}), m_servicos);
        QCOMPARE(regras.CalculaLayout(true).pnlBotao, botoes);
    }

    // The number of decimals is cut off at eight, so 12 yields eight zeros. With 0 the mask still
    // ends in the decimal point.
    void mascaras_data()
    {
        QTest::addColumn<int>("cdq");
        QTest::addColumn<QString>("mascara");
        QTest::newRow("sem decimais") << 0 << ",0.";
        QTest::newRow("três") << 3 << ",0.000";
        QTest::newRow("acima de oito") << 12 << ",0.00000000";
    }
    void mascaras()
    {
        QFETCH(int, cdq);
        QFETCH(QString, mascara);
        QCOMPARE(CadProdutoRules::MascaraQuantidade(cdq), mascara);
    }

    void modelo()
    {
        CadProdutoRules zero(m_f.dm->Conexao(), config({{QStringLiteral("PRS_DMD"), 0}}), m_servicos);
        // A width of 0 counts as not set and is replaced by 10.
        QCOMPARE(zero.CalculaLayout(true).tamanhoModelo, 10);
        CadProdutoRules numerico(m_f.dm->Conexao(),
                                 config({{QStringLiteral("PRS_DMD"), 5}, {QStringLiteral("PRS_DMA"), QStringLiteral("N")}}),
                                 m_servicos);
        // Five digits with PRS_DMA N give five places for digits. By the rules of edit masks, the
        // 0 keeps literal characters out of the stored value, and the blank after the last
        // semicolon is shown for empty places.
        QCOMPARE(numerico.CalculaLayout(true).mascaraModelo, QStringLiteral("99999;0; "));
    }

    void quantidadePorEstacao()
    {
        const QString arquivo = m_f.dir->filePath(QStringLiteral("ZeltoPdvLocal"));
        // The file does not exist yet at this point, and a missing file means that the quantity is
        // shown.
        QVERIFY(CadProdutoRules::MostraQuantidade(true, arquivo));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Configura Impressora]\r\nChkEstoqueF1_Checked=False\r\n");
        // Closing writes the buffered text to disk; the next call opens the file by its path and
        // would otherwise find it empty.
        f.close();
        QVERIFY(!CadProdutoRules::MostraQuantidade(true, arquivo));
        // With false as the first argument the file's entry is not applied, so the same file that
        // hid the quantity above now leaves it visible.
        QVERIFY(CadProdutoRules::MostraQuantidade(false, arquivo));
    }

    void camposOcultos()
    {
        // The text mixes a blank after the semicolon, lower case and a closing semicolon. The
        // result has to be trimmed, in capitals and without an empty last entry.
        m_f.exec(QStringLiteral("insert into TELA (TEL_COD, TEL_FOR, TEL_CIN) values (1, 'TFrmCadProduto', 'PRO_APE; pro_ean;')"));
        // A second row for the same form: its PRO_NOM must not show up, so only the row with the
        // lower TEL_COD is used.
        m_f.exec(QStringLiteral("insert into TELA (TEL_COD, TEL_FOR, TEL_CIN) values (2, 'TFrmCadProduto', 'PRO_NOM')"));
        CadProdutoRules regras(m_f.dm->Conexao(), config({}), m_servicos);
        QCOMPARE(regras.CamposOcultos(), (QStringList{QStringLiteral("PRO_APE"), QStringLiteral("PRO_EAN")}));
    }

    void estados_data()
    {
        QTest::addColumn<QString>("tcp");
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("codigo");
        QTest::addColumn<bool>("modelo");
        QTest::addColumn<bool>("modeloHabilitado");
        QTest::addColumn<bool>("f7");
        // Own codes show the code field and hide the model. F7 is available only while browsing,
        // as the two rows below show.
        QTest::newRow("código próprio navegando") << "S" << int(dsBrowse) << true << false << false << true;
        QTest::newRow("código por modelo incluindo") << "C" << int(dsInsert) << false << true << true << false;
        // The model can be chosen while a product is being included but is locked once it is being
        // changed; it stays visible in both cases.
        QTest::newRow("código por modelo alterando") << "C" << int(dsEdit) << false << true << false << false;
    }
    void estados()
    {
        QFETCH(QString, tcp);
        QFETCH(int, estado);
        QFETCH(bool, codigo);
        QFETCH(bool, modelo);
        QFETCH(bool, modeloHabilitado);
        QFETCH(bool, f7);
        CadProdutoRules regras(m_f.dm->Conexao(), config({{QStringLiteral("PRS_TCP"), tcp}}), m_servicos);
        // The four flags stay true in each row, so differences in the result come only from the
        // code mode and the data set's state.
        const EstadosProduto e = regras.CalculaEstados(estado, true, true, true, true);
        QCOMPARE(e.codigoVisivel, codigo);
        QCOMPARE(e.modeloVisivel, modelo);
        QCOMPARE(e.modeloHabilitado, modeloHabilitado);
        QCOMPARE(e.f7, f7);
        // The colours appear exactly when the model does, so the same expected value serves both.
        QCOMPARE(e.coresVisivel, modelo);
    }
};

// The .moc file comes after the class because the class with Q_OBJECT is defined in this .cpp, and
// the generated code needs its full definition.
PDV_TEST_MAIN(TstCadProdutoRules)
#include "tst_cadproduto_rules.moc"
