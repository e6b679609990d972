// The SPED EFD file of the sales-of-period screen on a small fixture: the line form, block 0 by
// end month, the notes of block C with their warnings, the printer's coupons with the spread
// discount and the rate by printer, the inventory, and the closing counts of block 9.
#include <fiscal/tributos/ecfvendasperiodo_rules.h>
#include <fiscal/tributos/ecfvendasperiodo_sped.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/dm.h>
#include <core/sistema.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// Each test seeds a fresh copy of the template database through the small insert helpers, runs
// gera() and compares whole register lines as text. Because the expected strings include
// separators, decimal places and empty fields, a change of format in the generator shows up here
// as readily as a wrong amount. The tests share no rows: init() rebuilds the database, the data
// module and the tables before each test function and each data row, and cleanup() takes them down
// again.
class TstEcfVendasPeriodoSped : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after the directory and before the tables, so that destruction in reverse order
    // also drops the tables first, then the connection they were built on, then the directory with
    // the database file.
    std::unique_ptr<TFrmDM> m_dm;
    std::unique_ptr<VendasPeriodoTabelas> m_tabelas;

    // Runs one statement on the data module's own connection, the same one the generator reads
    // from. The values fill the question marks by position, so a helper's list must follow the
    // column order of its statement.
    void sql(const QString &texto, const QVariantList &params = {})
    {
        TestSupport::executaSql(m_dm->Conexao(), texto, params);
    }
    // Builds the one-row property dataset in memory instead of reading it from the database. The
    // argument goes to PRS_CFNF, the resale switch that cfopDaRevenda turns on with "S"; the other
    // tests run with "N".
    void propriedades(const QString &cfnf = QStringLiteral("N"))
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        // Closing and clearing come first because the method can run twice in one test: init()
        // calls it, and cfopDaRevenda calls it again with another switch. Without them the three
        // fields would be added a second time.
        p.Close();
        p.ClearFields();
        for (const char *c : {"PRS_COD", "PRS_OPV", "PRS_CFNF"})
            p.AddField(QLatin1String(c), ftString, 10);
        p.CreateDataSet();
        p.AppendRecord({QStringLiteral("1"), QString(), cfnf});
    }
    // The branch with a punctuated CNPJ, a bar in its name and a line break in its address, a
    // phone area without a number.
    void filial()
    {
        // Update-or-insert with a matching key lets the fixture work whether or not the template
        // database already holds a row with that code. The IBGE code 4205407 stored here is what
        // the file shows in 0000, 0100 and 0150, not the internal code 9901.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(9901, 'FLORIANOPOLIS', 'SC', '4205407') matching (MUN_COD)"));
        // A foreign municipality: state EX and a four-digit code. The participant living there is
        // expected in 0150 with 9999999 as municipality, not with the stored 9999.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(9902, 'LISBOA', 'EX', '9999') matching (MUN_COD)"));
        // The country code is stored as a number, and 0150 shows it padded to five digits: 1058
        // becomes 01058.
        sql(QStringLiteral("update or insert into PAIS (PAI_COD, PAI_NOM, PAI_IBG) values (1, 'BRASIL', 1058) "
                           "matching (PAI_COD)"));
        sql(QStringLiteral("update or insert into PAIS (PAI_COD, PAI_NOM, PAI_IBG) values (9903, 'PORTUGAL', 6076) "
                           "matching (PAI_COD)"));
        // The awkward values are deliberate input for block 0. The bar in the name would split a
        // field, so "MARE | LTDA" must come out with three blanks; CR and LF in the address become
        // one blank each, giving "RUA  A"; the house number 0 gives an empty field in 0005.
        sql(QStringLiteral("update or insert into FILIAL (FIL_COD, FIL_RAZ, FIL_NMF, FIL_INF, FIL_MUN, FIL_INE, "
                           "FIL_END, FIL_NRO, FIL_DDD, FIL_FON) values (1, 'CONFECCAO MARE | LTDA', 'MARE', "
                           "'11.222.333/0001-81', 9901, '123456789', ?, 0, '48', '') matching (FIL_COD)"),
            {QStringLiteral("RUA\r\nA")});
    }
    // Quantity and price decide whether the product reaches the inventory, so tests that don't
    // look at block H can pass 0 for one or both. The name is derived from the code, the ICMS rate
    // is fixed at 18 and the origin at 0; a test that needs another origin or PRO_TER updates the
    // row afterwards.
    void produto(int cod, const QString &ccp, const QString &und, const QString &ncm, double qtd, double prc,
                 int tributacao = 0)
    {
        // A tributacao of 0 is stored as null, meaning no link to a TRIBUTACAO row; the coupon
        // items of such a product are expected with 0,00 for PIS and COFINS.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_CFI, PRO_ICM, PRO_QTD, "
                           "PRO_PRC, PRO_TER, PRO_ORI, PRO_TPC) values (?, ?, ?, ?, ?, 18, ?, ?, 'S', '0', ?)"),
            {cod, ccp, QStringLiteral("PRODUTO ") + ccp, und, ncm, qtd, prc,
             tributacao ? QVariant(tributacao) : QVariant()});
    }
    // One Z reduction. cooFinal is the last COO it covers, which is how coupons are assigned to
    // it, and vgt is the grand total; a vgt of 0 provokes a warning. The day's gross is fixed at
    // 100, so C405 ends in 100,00 whatever the coupons add up to.
    void reducao(const QString &serie, int crz, int cooFinal, const QDate &d, double vgt)
    {
        sql(QStringLiteral("insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, R02_HRE, "
                           "R02_VBD, R02_VGT) values (?, ?, ?, 1, ?, ?, '20:00:00', 100, ?)"),
            {serie, crz, cooFinal, d, d, vgt});
    }
    // A partial total belongs to its reduction by printer and CRZ, so crz must repeat the number
    // given to reducao(). The code is stored as the printer reports it, for example 01T1800, which
    // C420 shows as T1800 with totalizer number 1.
    void parcial(const QString &serie, int crz, const QString &ctp, double valor)
    {
        sql(QStringLiteral("insert into RELATORIOR03 (R03_NFE, R03_CRZ, R03_CRO, R03_CTP, R03_VAT) values "
                           "(?, ?, 1, ?, ?)"),
            {serie, crz, ctp, valor});
    }
    // The COO also serves as the movement code and as R04_CDE, so the coupons of one test need
    // different COOs. The net total is computed as subtotal less discount, and the surcharge is
    // written as 0; a test that wants a surcharge updates the row afterwards.
    void cupom(const QString &serie, int coo, const QDate &d, double subtotal, double desconto,
               const QString &cancelado = QStringLiteral("N"))
    {
        // The movement goes in first because the coupon row below carries its code in R04_MOV.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE) values (?, 1, ?)"), {coo, d});
        sql(QStringLiteral(
                "insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_STD, R04_DST, "
                "R04_AST, R04_VTL, R04_IDC, R04_MOV, R04_INC, R04_NOM, R04_HRA) values (?, ?, 1, ?, ?, ?, ?, 0, "
                "?, ?, ?, '', 'CONSUMIDOR', '10:00:00')"),
            {serie, coo, coo, d, subtotal, desconto, subtotal - desconto, cancelado, coo});
    }
    // The item points to its coupon by printer and COO. Its own cancellation flag is fixed at N,
    // even under a cancelled coupon, so leaving such items out of the file must come from the
    // coupon's flag.
    void item(const QString &serie, int coo, int ite, int pro, double qtd, double pru, const QString &ctp)
    {
        sql(QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_NCD, R05_PRO, R05_QTD, "
                           "R05_PRU, R05_CTP, R05_IDC) values (?, ?, 1, ?, ?, ?, ?, ?, ?, 'N')"),
            {serie, coo, ite, coo, pro, qtd, pru, ctp});
    }

    // The defaults describe a profile B file for printer BE0101 with the inventory taken on the
    // last day. The municipality is the internal code 9901, which the generator has to resolve to
    // its IBGE code, and codigoReceita comes back in E116.
    ParametrosSped parametros(const QDate &inicio, const QDate &fim, bool perfilA = false,
                              const QString &serie = QStringLiteral("BE0101"))
    {
        ParametrosSped p;
        p.inicio = inicio;
        p.fim = fim;
        p.inventario = fim;
        p.perfilA = perfilA;
        p.serieEcf = serie;
        p.contador = QStringLiteral("JOAO CONTADOR");
        p.cpf = QStringLiteral("52998224725");
        p.email = QStringLiteral("contador@loja.com.br");
        p.municipio = QStringLiteral("9901");
        p.codigoReceita = QStringLiteral("046-2");
        return p;
    }
    // The file's lines; each must be a whole "|...|" line ended by CR LF.
    QStringList gera(const ParametrosSped &p, QStringList *ocorrencias = nullptr)
    {
        // The product tables must be filled before Gera() reads them, and with the same period,
        // printer and inventory date. Doing it on each call lets a test insert more rows and
        // generate again, as inventario does.
        m_tabelas->GravaProdutos(p.inicio, p.fim, p.serieEcf, p.inventario);
        SpedEfd sped(m_dm->Conexao(), m_dm->QryPropriedade(), *m_tabelas);
        const Result<QByteArray> r = sped.Gera(p);
        // Copied before the result is looked at, so the caller gets the warnings of a failed run
        // too. On failure the list of lines is empty; a test that needs the error message calls
        // Gera() itself.
        if (ocorrencias)
            *ocorrencias = sped.Ocorrencias();
        if (!r)
            return {};
        // Latin-1 maps each byte to one character, so the lengths and positions tested here are
        // those of the file's bytes.
        const QString texto = QString::fromLatin1(r.value());
        // QVERIFY2 returns from the enclosing function without a value, which would not compile in
        // a function returning a QStringList. The lambda takes that return: the failure is
        // recorded and gera() carries on.
        [&] { QVERIFY2(texto.endsWith(QStringLiteral("|\r\n")), qPrintable(texto.right(20))); }();
        QStringList l = texto.split(QStringLiteral("\r\n"));
        // The text ends in CR LF, so the split leaves one empty string at the end. It must go, or
        // the checks of the last line and of the total count would be one off.
        l.removeLast();
        for (const QString &x : l)
            [&] {
                // Splitting at CR LF leaves a lone CR or LF inside a line, so this catches a line
                // break that slipped in through a stored text such as an address.
                QVERIFY2(x.startsWith(QLatin1Char('|')) && x.endsWith(QLatin1Char('|'))
                             && !x.contains(QLatin1Char('\n')) && !x.contains(QLatin1Char('\r')),
                         qPrintable(x));
            }();
        return l;
    }
    // Picks the lines of one register in file order. The bars on both sides make the match exact,
    // and the argument may itself hold a bar: "9900|H010" finds the counting line for H010.
    static QStringList de(const QStringList &linhas, const QString &registro)
    {
        QStringList r;
        for (const QString &l : linhas)
            if (l.startsWith(QLatin1Char('|') + registro + QLatin1Char('|')))
                r << l;
        return r;
    }
    // Returns the count that 9900 gives for a register, as text. A register listed with zero gives
    // "0", while one that is absent or listed twice gives "?", so a comparison can't confuse the
    // two. As a line starts with a bar, section n is field n of the layout, the register's name
    // being field 1.
    static QString contagem(const QStringList &linhas, const QString &registro)
    {
        const QStringList l = de(linhas, QStringLiteral("9900|") + registro);
        return l.size() == 1 ? l.first().section(QLatin1Char('|'), 3, 3) : QStringLiteral("?");
    }

private slots:
    // Builds the environment from the outside in: directory, data root, database file, data
    // module, tables, and then the rows shared by the tests. Later steps use earlier ones: the
    // tables take the module's connection, and propriedades() and filial() need the module.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/sped-XXXXXX"));
        // Set before the data module is created, so that the data root already points into this
        // test's directory; cleanup() removes the variable once the module is gone.
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        // The factories are static state that outlives a test. Resetting them here and in
        // cleanup() keeps a replacement made elsewhere in the process from reaching this module.
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        m_tabelas = std::make_unique<VendasPeriodoTabelas>(m_dm->Conexao());
        propriedades();
        filial();
    }
    // Reverse order of init(): the tables let go of the connection, the module closes the
    // database, and then the directory can be deleted with no file in it still open.
    void cleanup()
    {
        m_tabelas.reset();
        m_dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
        m_dir.reset();
        qunsetenv("PDV_DATA_ROOT");
    }

    // By end month: the layout version (one more each January from 2020), which blocks and 1010
    // answers there are, MOT_INV, and the 9900 list with its own count; 9990 counts block 9 with
    // 9999, and 9999 every line.
    void blocosPorMes_data()
    {
        // The rows sit on both sides of the months where the layout changes, so moving a change by
        // one month breaks a row. From 2020 the version is the year less 2006: 2021 gives 015 and
        // 2026 gives 020.
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("versao");
        QTest::addColumn<int>("lista9900");
        QTest::addColumn<QString>("h005");
        QTest::addColumn<int>("respostas1010");
        // Before 2011 there is neither block G nor register 1010, and block 1 is opened as empty.
        // The -1 stands for "no 1010 at all", which differs from a 1010 with no answers.
        QTest::newRow("201012") << QDate(2010, 12, 31) << "003" << 47 << "|H005|31122010|100,00|" << -1;
        // June and July 2012 differ in two ways: the version moves from 005 to 006 in the middle
        // of the year, and H005 gains its reason field, written 01.
        QTest::newRow("201206") << QDate(2012, 6, 30) << "005" << 51 << "|H005|30062012|100,00|" << 9;
        QTest::newRow("201207") << QDate(2012, 7, 31) << "006" << 51 << "|H005|31072012|100,00|01|" << 9;
        QTest::newRow("201512") << QDate(2015, 12, 31) << "009" << 51 << "|H005|31122015|100,00|01|" << 9;
        // Block K comes in here. Its opening and closing registers account for the two extra
        // entries in the 9900 list, 51 to 53; block B does the same in 2019, 53 to 55.
        QTest::newRow("201601") << QDate(2016, 1, 31) << "010" << 53 << "|H005|31012016|100,00|01|" << 9;
        QTest::newRow("201712") << QDate(2017, 12, 31) << "011" << 53 << "|H005|31122017|100,00|01|" << 9;
        QTest::newRow("201812") << QDate(2018, 12, 31) << "012" << 53 << "|H005|31122018|100,00|01|" << 9;
        // The last month of version 013 and the first of 014 differ in register 1010, which grows
        // from 12 to 13 answers, while the 9900 list stays at 55.
        QTest::newRow("201912") << QDate(2019, 12, 31) << "013" << 55 << "|H005|31122019|100,00|01|" << 12;
        QTest::newRow("202001") << QDate(2020, 1, 31) << "014" << 55 << "|H005|31012020|100,00|01|" << 13;
        QTest::newRow("202112") << QDate(2021, 12, 31) << "015" << 55 << "|H005|31122021|100,00|01|" << 13;
        QTest::newRow("202602") << QDate(2026, 2, 28) << "020" << 55 << "|H005|28022026|100,00|01|" << 13;
    }
    void blocosPorMes()
    {
        QFETCH(QDate, fim);
        QFETCH(QString, versao);
        QFETCH(int, lista9900);
        QFETCH(QString, h005);
        QFETCH(int, respostas1010);
        // The stock of 2 at 50 is the only data of the month; it gives the 100,00 expected in H005
        // and leaves the rest of the file at its minimum.
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 2, 50);
        const QStringList l = gera(parametros(QDate(fim.year(), fim.month(), 1), fim));
        QCOMPARE(l.first().section(QLatin1Char('|'), 2, 2), versao);
        QCOMPARE(de(l, QStringLiteral("9900")).size(), lista9900);
        // The 9900 list has an entry for 9900 itself, which must count the entries including that
        // one.
        QCOMPARE(contagem(l, QStringLiteral("9900")), QString::number(lista9900));
        // Block 9 is the 9900 list plus 9001, 9990 and 9999. For 2010 that is 47 + 3 = 50.
        QCOMPARE(de(l, QStringLiteral("9990")), QStringList{QStringLiteral("|9990|%1|").arg(lista9900 + 3)});
        // The last line counts itself, so its number equals the size of the list.
        QCOMPARE(l.last(), QStringLiteral("|9999|%1|").arg(l.size()));
        QCOMPARE(de(l, QStringLiteral("H005")), QStringList{h005});
        QCOMPARE(de(l, QStringLiteral("G001")).size(), fim.year() > 2010 ? 1 : 0);
        QCOMPARE(de(l, QStringLiteral("K001")).size(), fim.year() >= 2016 ? 1 : 0);
        // An empty block is still opened and closed from the year it exists: B001 with 1 for "no
        // data", and B990 with 2, counting those two lines.
        QCOMPARE(de(l, QStringLiteral("B001")),
                 fim.year() >= 2019 ? QStringList{QStringLiteral("|B001|1|")} : QStringList());
        QCOMPARE(de(l, QStringLiteral("B990")),
                 fim.year() >= 2019 ? QStringList{QStringLiteral("|B990|2|")} : QStringList());
        // Nothing sold: the settlement is all zeros and there is nothing to pay.
        QCOMPARE(de(l, QStringLiteral("E110")),
                 QStringList{QStringLiteral("|E110|") + QStringLiteral("0,00|").repeated(14)});
        QVERIFY(de(l, QStringLiteral("E116")).isEmpty());
        const QString mes = fim.toString(QStringLiteral("yyyyMM"));
        // ConfereLinha returns an empty text for a line that fits the layout of that month and a
        // message otherwise. Running it over the whole file catches a field too many or too few in
        // registers this test doesn't compare by text.
        for (const QString &x : l)
            QVERIFY2(SpedEfd::ConfereLinha(x, mes).isEmpty(), qPrintable(SpedEfd::ConfereLinha(x, mes)));
        if (respostas1010 < 0) {
            QCOMPARE(de(l, QStringLiteral("1001")), QStringList{QStringLiteral("|1001|1|")});
            QVERIFY(de(l, QStringLiteral("1010")).isEmpty());
        } else {
            QCOMPARE(de(l, QStringLiteral("1010")),
                     QStringList{QStringLiteral("|1010|") + QStringLiteral("N|").repeated(respostas1010)});
        }
        // Each block's closing line counts its own lines; every written type is counted in 9900.
        QMap<QString, int> porTipo;
        // The block is told by the first character of the register's name, which is at position 1,
        // just after the bar.
        QMap<QChar, int> porBloco;
        for (const QString &x : l) {
            ++porTipo[x.section(QLatin1Char('|'), 1, 1)];
            ++porBloco[x.at(1)];
        }
        for (auto it = porTipo.cbegin(); it != porTipo.cend(); ++it)
            QCOMPARE(contagem(l, it.key()), QString::number(it.value()));
        // The blocks present in all tested months. B, G and K are left out since some rows don't
        // have them, and block 9 has been checked above by its own formula.
        for (const QString &fecho : {"0990", "C990", "D990", "E990", "H990", "1990"})
            QCOMPARE(de(l, fecho).value(0).section(QLatin1Char('|'), 2, 2), QString::number(porBloco[fecho.at(0)]));
        // Two registers that this file doesn't write are still listed with a count of zero. The
        // two texts are joined, so "00" means that both are there; an entry left out would put a
        // "?" in its place.
        QCOMPARE(contagem(l, QStringLiteral("0015")) + contagem(l, QStringLiteral("0400")), QStringLiteral("00"));
    }

    // Block 0: the branch's CNPJ by its digits, a bar or a line break made a blank, an empty phone
    // with its area, the accountant's municipality; units "UN" and "UN " are two, a 7-digit NCM
    // leaves COD_NCM empty but gives COD_GEN; CEST from 2017; amounts with a comma.
    void bloco0()
    {
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 1, 1234.5);
        // The 7-digit NCM is expected to leave its own field empty in 0200, while its first two
        // digits, 62, still give the genre.
        produto(2, QStringLiteral("CAL001"), QStringLiteral("UN "), QStringLiteral("6203420"), 1, 10);
        produto(3, QStringLiteral("MEI001"), QStringLiteral("UN"), QStringLiteral("61151000"), 1, 2);
        // A product with its CEST; the others have none.
        sql(QStringLiteral("update PRODUTO set PRO_CES = '1300100' where PRO_COD = 1"));
        // January 2020 falls after 2017, so 0200 has its CEST field. Registers 0200 and H010 are
        // compared by position: products come by their code, so CAL001 precedes CAM001 although it
        // was inserted second.
        const QStringList l = gera(parametros(QDate(2020, 1, 1), QDate(2020, 1, 31)));
        QCOMPARE(l.first(), QStringLiteral("|0000|014|0|01012020|31012020|CONFECCAO MARE   LTDA|11222333000181||SC|"
                                           "123456789|4205407|||B|1|"));
        QCOMPARE(de(l, QStringLiteral("0005")), QStringList{QStringLiteral("|0005|MARE||RUA  A|||||||")});
        // The municipality closes the line as the IBGE code of the 9901 passed in the parameters.
        // The nine empty fields stand for accountant data that the parameters don't carry.
        QCOMPARE(de(l, QStringLiteral("0100")),
                 QStringList{QStringLiteral("|0100|JOAO CONTADOR|52998224725|") + QStringLiteral("|").repeated(9)
                             + QStringLiteral("contador@loja.com.br|4205407|")});
        QCOMPARE(de(l, QStringLiteral("0190")),
                 (QStringList{QStringLiteral("|0190|UN|UN.|"), QStringLiteral("|0190|UN |UN.|")}));
        QCOMPARE(de(l, QStringLiteral("0200")).value(0),
                 QStringLiteral("|0200|CAL001|PRODUTO CAL001|||UN|00|||62||18,00||"));
        QCOMPARE(de(l, QStringLiteral("0200")).value(1),
                 QStringLiteral("|0200|CAM001|PRODUTO CAM001|||UN|00|61091000||61||18,00|1300100|"));
        // The number formats differ by field: quantity with three decimals, unit value with six
        // and total with two. No thousands separator is written: 1234,50.
        QCOMPARE(de(l, QStringLiteral("H010")).value(1),
                 QStringLiteral("|H010|CAM001|UN|1,000|1234,500000|1234,50|0|||0||"));
    }

    // Notes: a model 55 note with status 7 is cancelled (04, no participant, values or items);
    // an authorised one without key is warned about; a model 01 note on credit gets its bills;
    // items whose totals differ from the note's are warned about; a cancelled model 02 note
    // keeps its totals, C310 and its summary lines.
    void notas()
    {
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 0, 50);
        // The bar in the name must become a blank in 0150, but the warning is free text and keeps
        // it. The empty address provokes that warning, and the state registration 25.123.456-7 is
        // written by its digits.
        sql(QStringLiteral(
            "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_MUN, CLI_BAI, CLI_NRO, CLI_ICM, "
            "CLI_INE) values ('CNPJ', '98765432000198', 'CLIENTE | UM', '', 9901, 'CENTRO', '12', 'S', "
            "'25.123.456-7')"));
        // A customer abroad: the municipality in state EX and the country 9903 lead to 06076 and
        // 9999999 in 0150.
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_MUN, CLI_PAS) values "
                           "('CPF', '52998224725', 'MANUEL', 'RUA DE LISBOA', 9902, 9903)"));
        const QString dof = QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values "
                                           "(?, ?, '1', '11222333000181')");
        // One issuer for each model, with the branch's CNPJ by its digits. The note rows below
        // refer to them by these codes: 1 for model 55, 2 for 01 and 3 for 02.
        sql(dof, {1, QStringLiteral("55")});
        sql(dof, {2, QStringLiteral("01")});
        sql(dof, {3, QStringLiteral("02")});
        // The issuers of models 01 and 55 number their notes 1, 2, 3... whatever number is given.
        const QString nota = QStringLiteral(
            "insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_STS, NFS_SIT, NFS_DTE, NFS_DTS, NFS_SEN, NFS_TPC, "
            "NFS_INC, NFS_TON, NFS_BAS, NFS_ICM, NFS_NRP, NFS_CHA, NFS_FPC, NFS_FIN) values "
            "(?, ?, ?, ?, ?, '2026-11-10', ?, 'S', ?, ?, 100, 100, 18, ?, ?, ?, '1')");
        // This note has a customer, values and an item, so the empty fields expected in its C100
        // come from its status and not from lack of data. Although 501 is given, the file shows
        // number 1.
        sql(nota, {1, 1, 501, QStringLiteral("7"), QStringLiteral("A"), QDate(2026, 11, 10), QStringLiteral("CNPJ"),
                   QStringLiteral("98765432000198"), 0, QStringLiteral("4226"), QStringLiteral("1")});
        // The exit date, 2 December, lies after the period, and C100 is expected with that date
        // empty while the issue date stays. The empty key is what the second warning is about;
        // freight 3 comes out as 2.
        sql(nota, {2, 1, 502, QStringLiteral("3"), QStringLiteral("A"), QDate(2026, 12, 2), QStringLiteral("CPF"),
                   QStringLiteral("52998224725"), 0, QString(), QStringLiteral("3")});
        // The model 01 issuer has its own sequence, so this note is number 1 like the first of
        // model 55. Its two bills make the payment "on credit", code 1, and lead to C140 and C141.
        sql(nota, {3, 2, 77, QStringLiteral("1"), QStringLiteral("A"), QDate(2026, 11, 10), QStringLiteral("CNPJ"),
                   QStringLiteral("98765432000198"), 2, QString(), QString()});
        // Cancelled by its situation C and not by its status. The model 02 issuer keeps the number
        // given, 88, which C300 shows as both first and last number and C310 lists as cancelled.
        sql(nota, {4, 3, 88, QStringLiteral("1"), QStringLiteral("C"), QDate(2026, 11, 10), QString(), QString(), 0,
                   QString(), QString()});
        const QString item = QStringLiteral(
            "insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_QTD, NFI_TOT, NFI_BAS, NFI_ICP, NFI_ICV, "
            "NFI_CFO, NFI_CST, NFI_DES) values (?, ?, 1, 2, ?, ?, 18, ?, '5102', '000', 0)");
        // The items of notes 1, 2 and 4 agree with their totals of 100, 100 and 18, so the one
        // warning about totals can only come from note 3.
        for (int nfs : {1, 2, 4})
            sql(item, {nfs, nfs, 100, 100, 18});
        // The item makes 90 with ICMS 16,20, which is 18 % of 90, against 100 and 18 in the note.
        // C100 still shows the note's 100,00 and C190 the item's 90,00: the difference is
        // reported, not levelled.
        sql(item, {3, 3, 90, 90, 16.2});
        sql(QStringLiteral("insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_VLR) values (3, ?, ?, 50)"),
            {1, QDate(2026, 12, 10)});
        sql(QStringLiteral("insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_VLR) values (3, ?, ?, 50)"),
            {2, QDate(2027, 1, 10)});
        QStringList ocorrencias;
        const QStringList l = gera(parametros(QDate(2026, 11, 1), QDate(2026, 11, 30)), &ocorrencias);
        const QStringList c100 = de(l, QStringLiteral("C100"));
        QCOMPARE(c100.size(), 3);
        // The key is the ninth field; the 21 bars close it and the 20 empty fields after it, so
        // the line keeps the full width of 29 fields.
        QCOMPARE(c100.at(0), QStringLiteral("|C100|1|0||55|04|1|1|4226") + QStringLiteral("|").repeated(21));
        QCOMPARE(c100.at(1),
                 QStringLiteral("|C100|1|0|CPF52998224725|55|00|1|2||10112026||100,00|2|0,00|0,00|"
                                "100,00|2|0,00|0,00|0,00|100,00|18,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"));
        QVERIFY2(c100.at(2).startsWith(QStringLiteral("|C100|1|0|CNPJ98765432000198|01|00|1|1||10112026|10112026|"
                                                      "100,00|1|")),
                 qPrintable(c100.at(2)));
        QCOMPARE(de(l, QStringLiteral("C140")), QStringList{QStringLiteral("|C140|0|00|  |1|2|100,00|")});
        QCOMPARE(de(l, QStringLiteral("C141")),
                 (QStringList{QStringLiteral("|C141|1|10122026|50,00|"), QStringLiteral("|C141|2|10012027|50,00|")}));
        // Only the model 01 note lists its items; both live notes have their summary.
        QCOMPARE(de(l, QStringLiteral("C170")).size(), 1);
        QVERIFY(
            de(l, QStringLiteral("C170"))
                .first()
                .startsWith(QStringLiteral("|C170|1|CAM001||2,00000|UN|90,00|0,00|0|000|5102||90,00|18,00|16,20|")));
        QCOMPARE(de(l, QStringLiteral("C190")),
                 (QStringList{QStringLiteral("|C190|000|5102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||"),
                              QStringLiteral("|C190|000|5102|18,00|90,00|90,00|16,20|0,00|0,00|0,00|0,00||")}));
        // The order matters too: the participant's warning comes first, then those of the notes in
        // their order in the file.
        QCOMPARE(ocorrencias, (QStringList{QStringLiteral("CLIENTE | UM - endereço não informado."),
                                           QStringLiteral("NFE 2 - chave não informada."),
                                           QStringLiteral("Nota 1 S Base/Valor do Icms dos itens difere dos "
                                                          "totalizadores da nota.")}));
        QCOMPARE(de(l, QStringLiteral("0150")),
                 (QStringList{QStringLiteral("|0150|CNPJ98765432000198|CLIENTE   UM|01058|98765432000198||251234567|"
                                             "4205407|||12||CENTRO|"),
                              QStringLiteral("|0150|CPF52998224725|MANUEL|06076||52998224725||9999999||RUA DE "
                                             "LISBOA||||")}));
        // The cancelled model 02 note doesn't lose its values as the cancelled NF-e does: C300,
        // C320 and C321 carry the 100,00 and the 18,00, and C310 tells that the number is
        // cancelled.
        QCOMPARE(de(l, QStringLiteral("C300")),
                 QStringList{QStringLiteral("|C300|02|1||88|88|10112026|100,00|0,00|0,00||")});
        QCOMPARE(de(l, QStringLiteral("C310")), QStringList{QStringLiteral("|C310|88|")});
        QCOMPARE(de(l, QStringLiteral("C320")),
                 QStringList{QStringLiteral("|C320|000|5102|18,00|100,00|100,00|18,00|0,00||")});
        QCOMPARE(de(l, QStringLiteral("C321")),
                 QStringList{QStringLiteral("|C321|CAM001|2,000|UN|100,00|0,00|100,00|18,00|0,00|0,00|")});
    }

    // A return's entry note, issued by the shop itself, is a document of the period like its
    // exits: C100 as an entry (IND_OPER 0), its C190 and its ICMS as the period's credit in E110.
    // A supplier's note typed in as an entry is not the shop's document and stays out.
    void notaDeEntradaDaDevolucao()
    {
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 0, 50);
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN) values ('CPF', '52998224725', "
                           "'MANUEL', 9901)"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values "
                           "(1, '55', '1', '11222333000181')"));
        // Three parameters tell the cases apart: the direction NFS_SEN, S or E, the own-issue mark
        // NFS_DOP, S or N, and the ICMS. The rest is equal, so the selection can depend on nothing
        // else that the rows show.
        const QString nota = QStringLiteral(
            "insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_STS, NFS_SIT, NFS_DTE, NFS_DTS, NFS_SEN, NFS_DOP, "
            "NFS_TPC, NFS_INC, NFS_TON, NFS_BAS, NFS_ICM, NFS_NRP, NFS_CHA, NFS_FIN) values "
            "(?, 1, ?, '3', 'A', '2026-11-10', '2026-11-12', ?, ?, 'CPF', '52998224725', 100, 100, ?, 0, ?, ?)");
        sql(nota, {1, 10, QStringLiteral("S"), QStringLiteral("S"), 18, QString(44, QLatin1Char('1')),
                   QStringLiteral("1")});
        sql(nota, {2, 11, QStringLiteral("E"), QStringLiteral("S"), 12, QString(44, QLatin1Char('2')),
                   QStringLiteral("4")});
        // The supplier's note has an ICMS of its own, 7. Had it been taken in, the credit in E110
        // would read 19,00 instead of 12,00, and C190 would show a row for CFOP 1102.
        sql(nota, {3, 12, QStringLiteral("E"), QStringLiteral("N"), 7, QString(44, QLatin1Char('3')),
                   QStringLiteral("1")});
        const QString item = QStringLiteral(
            "insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_QTD, NFI_TOT, NFI_BAS, NFI_ICP, NFI_ICV, "
            "NFI_CFO, NFI_CST, NFI_DES) values (?, ?, 1, 2, 100, 100, ?, ?, ?, '000', 0)");
        sql(item, {1, 1, 18, 18, QStringLiteral("5102")});
        sql(item, {2, 2, 12, 12, QStringLiteral("1202")});
        sql(item, {3, 3, 7, 7, QStringLiteral("1102")});
        const QStringList l = gera(parametros(QDate(2026, 11, 1), QDate(2026, 11, 30)));
        const QStringList c100 = de(l, QStringLiteral("C100"));
        QCOMPARE(c100.size(), 2);
        // The second field is the direction, 1 for the exit and 0 for the entry; the third stays 0
        // in both, as the shop issued both notes.
        QVERIFY2(c100.at(0).startsWith(QStringLiteral("|C100|1|0|CPF52998224725|55|00|1|1|")), qPrintable(c100.at(0)));
        QVERIFY2(c100.at(1).startsWith(QStringLiteral("|C100|0|0|CPF52998224725|55|00|1|2|")), qPrintable(c100.at(1)));
        QCOMPARE(de(l, QStringLiteral("C190")),
                 (QStringList{QStringLiteral("|C190|000|5102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||"),
                              QStringLiteral("|C190|000|1202|12,00|100,00|100,00|12,00|0,00|0,00|0,00|0,00||")}));
        // Debits 18,00, credits 12,00: 6,00 to pay.
        const QStringList e110 = de(l, QStringLiteral("E110"));
        QCOMPARE(e110.size(), 1);
        // The line starts with a bar, so element 0 is empty and the index equals the field number:
        // 2 is the debits, 6 the credits and 11 the balance owed.
        const QStringList campos = e110.first().split(QLatin1Char('|'));
        QCOMPARE(campos.at(2), QStringLiteral("18,00"));
        QCOMPARE(campos.at(6), QStringLiteral("12,00"));
        QCOMPARE(campos.at(11), QStringLiteral("6,00"));
    }

    // A note without customer and its summary: CST 20 without a reduced base is warned about,
    // CST 70 with one is not; a row of rate 0 writes its base and ICMS as 0 while the note's
    // totals are checked against the stored base, which here matches.
    void resumoDaNota()
    {
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 0, 0);
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values "
                           "(1, '01', '1', '11222333000181')"));
        // The note's base is the sum of the stored bases, 100 + 50 + 30 = 180, and its ICMS is 18
        // + 3.6 = 21.6. If the check used the written bases, where the row of rate 0 has 0, it
        // would find 130 and warn. No customer columns are filled.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_STS, NFS_SIT, NFS_DTE, NFS_SEN, "
                           "NFS_NRP, NFS_TON, NFS_BAS, NFS_ICM) values (1, 1, 1, '1', 'A', '2026-11-10', 'S', 0, 180, "
                           "180, 21.6)"));
        const QString item = QStringLiteral(
            "insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_QTD, NFI_TOT, NFI_BAS, NFI_ICP, NFI_ICV, "
            "NFI_RED, NFI_CFO, NFI_CST, NFI_DES) values (?, 1, 1, 1, ?, ?, ?, ?, ?, '5102', ?, 0)");
        // The parameters after the code are total, base, rate, ICMS, reduction and CST. This row
        // has CST 20 with reduction 0, the case that is warned about.
        sql(item, {1, 100, 100, 18, 18, 0, QStringLiteral("020")});
        sql(item, {2, 50, 50, 0, 0, 0, QStringLiteral("040")});
        // With a reduction given, CST 70 raises no warning, and C190 shows the 10,00 left between
        // the total of 40,00 and the base of 30,00.
        sql(item, {3, 40, 30, 12, 3.6, 10, QStringLiteral("070")});
        QStringList ocorrencias;
        const QStringList l = gera(parametros(QDate(2026, 11, 1), QDate(2026, 11, 30)), &ocorrencias);
        QCOMPARE(de(l, QStringLiteral("C190")),
                 (QStringList{QStringLiteral("|C190|020|5102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||"),
                              QStringLiteral("|C190|040|5102|0,00|50,00|0,00|0,00|0,00|0,00|0,00|0,00||"),
                              QStringLiteral("|C190|070|5102|12,00|40,00|30,00|3,60|0,00|0,00|10,00|0,00||")}));
        // Without a customer the participant is empty and warned about with an empty name.
        QCOMPARE(de(l, QStringLiteral("0150")),
                 QStringList{QStringLiteral("|0150|||01058|") + QStringLiteral("|").repeated(9)});
        // An exact comparison, so it also proves that neither CST 70 nor the note's totals caused
        // a warning.
        QCOMPARE(ocorrencias,
                 (QStringList{QStringLiteral(" - endereço não informado."),
                              QStringLiteral(" - código do município não informado."),
                              QStringLiteral("Nota 1 S Para CST 20 informar a redução da base de cálculo.")}));
    }

    // A note's situation, payment and freight codes in C100 (COD_SIT, IND_PGTO, IND_FRT); a
    // cancelled note leaves the last two empty, a typed NF-e is not in the file.
    void codigosDaNota_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("finalidade");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<QString>("aVista");
        QTest::addColumn<QString>("frete");
        // The expected text joins three C100 fields with bars: situation, payment and freight.
        // "02||" is a note written without the last two, while a fully empty text means that there
        // is no C100 line.
        QTest::addColumn<QString>("codigos");
        // An adjustment, finality 2, turns an authorised note into situation 06. Paid in cash
        // gives 0, and an empty freight code gives 9.
        QTest::newRow("NF-e de ajuste") << "55"
                                        << "3"
                                        << "2"
                                        << "A" << 1 << "S"
                                        << ""
                                        << "06|0|9";
        // Freight codes are stored one higher than they are written: 1 gives 0 here, and the model
        // 01 rows below turn 2 into 1 and 3 into 2.
        QTest::newRow("NF-e autorizada") << "55"
                                         << "3"
                                         << "1"
                                         << "A" << 2 << "N"
                                         << "1"
                                         << "00|1|0";
        QTest::newRow("NF-e denegada") << "55"
                                       << "4"
                                       << "1"
                                       << "A" << 1 << "S"
                                       << "1"
                                       << "02||";
        QTest::newRow("NF-e inutilizada") << "55"
                                          << "5"
                                          << "1"
                                          << "A" << 1 << "S"
                                          << "1"
                                          << "05||";
        // The same status 1 that leaves this NF-e out lets the model 01 notes below in, so the
        // rule depends on the model as well as on the status.
        QTest::newRow("NF-e digitada") << "55"
                                       << "1"
                                       << "1"
                                       << "A" << 1 << "S"
                                       << "1"
                                       << "";
        QTest::newRow("NF cancelada") << "01"
                                      << "1"
                                      << "1"
                                      << "C" << 1 << "S"
                                      << "1"
                                      << "02||";
        QTest::newRow("NF a prazo") << "01"
                                    << "1"
                                    << "1"
                                    << "A" << 3 << "N"
                                    << "2"
                                    << "00|1|1";
        // Without instalments the payment code is 2, although the cash flag is N as in the row
        // before, where three instalments give 1.
        QTest::newRow("NF sem parcelas") << "01"
                                         << "1"
                                         << "1"
                                         << "A" << 0 << "N"
                                         << "3"
                                         << "00|2|2";
    }
    void codigosDaNota()
    {
        QFETCH(QString, modelo);
        QFETCH(QString, status);
        QFETCH(QString, finalidade);
        QFETCH(QString, situacao);
        QFETCH(int, parcelas);
        QFETCH(QString, aVista);
        QFETCH(QString, frete);
        QFETCH(QString, codigos);
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values "
                           "(1, ?, '1', '11222333000181')"),
            {modelo});
        // The note has no customer and no items, and a total of 0; the codes compared here depend
        // on the columns filled from the data row.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_STS, NFS_FIN, NFS_SIT, NFS_DTE, "
                           "NFS_SEN, NFS_NRP, NFS_CEN, NFS_FPC, NFS_CHA, NFS_TON) values (1, 1, 1, ?, ?, ?, "
                           "'2026-11-10', 'S', ?, ?, ?, '4226', 0)"),
            {status, finalidade, situacao, parcelas, aVista, frete});
        const QStringList c100 = de(gera(parametros(QDate(2026, 11, 1), QDate(2026, 11, 30))), QStringLiteral("C100"));
        QString obtidos;
        // Without a C100 line the text stays empty, bars included, which is what the row of the
        // typed NF-e expects.
        if (!c100.isEmpty())
            obtidos = c100.first().section(QLatin1Char('|'), 6, 6) + QLatin1Char('|')
                      + c100.first().section(QLatin1Char('|'), 13, 13) + QLatin1Char('|')
                      + c100.first().section(QLatin1Char('|'), 17, 17);
        QCOMPARE(obtidos, codigos);
    }

    // The printer's coupons in profile A: the discount spread by truncation with the missing
    // cent on the largest item, a cancelled coupon with its COO in nine digits and nothing else,
    // the summary by CST, CFOP and rate; the reduction's own grand total.
    void cuponsPerfilA()
    {
        // The rates show up in the coupon lines of product 1: on 30,00, PIS at 1.65 % gives 0,50
        // and COFINS at 7.6 % gives 2,28. Product 2 has no such link and gets 0,00.
        sql(QStringLiteral("insert into TRIBUTACAO (TPC_COD, TPC_PIS, TPC_CFS) values (1, 1.65, 7.6)"));
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 0, 0, 1);
        produto(2, QStringLiteral("CAL001"), QStringLiteral("UN"), QStringLiteral("62034200"), 0, 0);
        const QDate d(2026, 11, 10);
        reducao(QStringLiteral("BE0101"), 7, 12, d, 5000);
        parcial(QStringLiteral("BE0101"), 7, QStringLiteral("01T1800"), 90);
        // A partial total of zero is left out of the file, so the C420 check below expects the
        // taxed one alone.
        parcial(QStringLiteral("BE0101"), 7, QStringLiteral("F1"), 0);
        // The discount is 10 % of the coupon. The items' shares are 3.333 and 6.667, cut to 3.33
        // and 6.66; the cent short of 10.00 goes to the larger item, so the net values are 30,00
        // and 60,00.
        cupom(QStringLiteral("BE0101"), 10, d, 100, 10);
        item(QStringLiteral("BE0101"), 10, 1, 1, 1, 33.33, QStringLiteral("01T1800"));
        item(QStringLiteral("BE0101"), 10, 2, 2, 1, 66.67, QStringLiteral("01T1800"));
        // The cancelled coupon has a total and an item of 20, yet it adds nothing to C470 or C490.
        // It still carries the last COO of the reduction.
        cupom(QStringLiteral("BE0101"), 12, d, 20, 0, QStringLiteral("S"));
        item(QStringLiteral("BE0101"), 12, 1, 1, 1, 20, QStringLiteral("01T1800"));
        QStringList ocorrencias;
        const QStringList l = gera(parametros(QDate(2026, 11, 1), QDate(2026, 11, 30), true), &ocorrencias);
        QVERIFY2(ocorrencias.isEmpty(), qPrintable(ocorrencias.join(QLatin1Char('|'))));
        QCOMPARE(de(l, QStringLiteral("C400")), QStringList{QStringLiteral("|C400|2D|BEMATECH|BE0101|1|")});
        QCOMPARE(de(l, QStringLiteral("C405")), QStringList{QStringLiteral("|C405|10112026|1|7|12|5000,00|100,00|")});
        QCOMPARE(de(l, QStringLiteral("C420")), QStringList{QStringLiteral("|C420|T1800|90,00|1||")});
        QCOMPARE(de(l, QStringLiteral("C460")),
                 (QStringList{QStringLiteral("|C460|2D|00|000000010|10112026|90,00|0,50|2,28||CONSUMIDOR|"),
                              QStringLiteral("|C460|2D|02|000000012|||||||")}));
        QCOMPARE(de(l, QStringLiteral("C470")),
                 (QStringList{QStringLiteral("|C470|CAM001|1,000|0,000|UN|30,00|000|5101|18,00|0,50|2,28|"),
                              QStringLiteral("|C470|CAL001|1,000|0,000|UN|60,00|000|5101|18,00|0,00|0,00|")}));
        // Both items share CST, CFOP and rate, so they fall into one row: 30,00 + 60,00 = 90,00,
        // and 18 % of it is 16,20.
        QCOMPARE(de(l, QStringLiteral("C490")),
                 QStringList{QStringLiteral("|C490|000|5101|18,00|90,00|90,00|16,20||")});
        QVERIFY(de(l, QStringLiteral("C425")).isEmpty());
    }

    // A coupon's discount and surcharge spread over its items by cents cut off, the shortfall of
    // the discount on the largest item and of the surcharge on the smallest (the first of equal
    // ones), a discount above 99,99 % taken as the whole; each item's base is its C470 value.
    void rateioDoCupom_data()
    {
        QTest::addColumn<double>("desconto");
        QTest::addColumn<double>("acrescimo");
        QTest::addColumn<QString>("itens");
        QTest::addColumn<QString>("bases");
        // The discount is 99.9999 % of 10000 and counts as the whole, so the shares 6000 and 4000
        // exceed the real discount by one cent. That cent is given back on the largest item, which
        // keeps 0,01.
        QTest::newRow("desconto quase total") << 9999.99 << 0.0 << "1x6000;1x4000"
                                              << "0,01;0,00";
        // A surcharge of 1.00 on three equal items gives 0.33 each, 0.99 in all; the cent left
        // over goes to the first of them.
        QTest::newRow("acrescimo no primeiro menor") << 0.0 << 1.0 << "1x10;1x10;1x10"
                                                     << "10,34;10,33;10,33";
        // At 0.25 % the item of 20 gets 0.05 and those of 10 get 0.025, cut to 0.02. The sum is
        // 0.09, and the remaining cent goes to the first of the two smallest, not to the first
        // item of the coupon.
        QTest::newRow("acrescimo no menor") << 0.0 << 0.1 << "1x20;1x10;1x10"
                                            << "20,05;10,03;10,02";
        // 2.5 x 7.99 is 19.975. The expected 19,97 shows that the item's value is cut to cents;
        // rounding would give 19,98.
        QTest::newRow("quantidade fracionada") << 0.0 << 0.0 << "2.5x7.99"
                                               << "19,97";
        QTest::newRow("sem rateio") << 0.0 << 0.0 << "1x10;3x3.33"
                                    << "10,00;9,99";
    }
    void rateioDoCupom()
    {
        QFETCH(double, desconto);
        QFETCH(double, acrescimo);
        QFETCH(QString, itens);
        QFETCH(QString, bases);
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 0, 0);
        const QDate d(2026, 11, 10);
        reducao(QStringLiteral("BE0101"), 7, 10, d, 500);
        double subtotal = 0;
        const QStringList lista = itens.split(QLatin1Char(';'));
        // The subtotal comes from the same "quantity x price" text as the items, so the coupon and
        // its items agree before discount and surcharge.
        for (const QString &i : lista)
            subtotal += i.section(QLatin1Char('x'), 0, 0).toDouble() * i.section(QLatin1Char('x'), 1, 1).toDouble();
        cupom(QStringLiteral("BE0101"), 10, d, subtotal, desconto);
        // cupom() stores a surcharge of 0, so the real one is put in afterwards. The coupon's net
        // total isn't recalculated here.
        sql(QStringLiteral("update RELATORIOR04 set R04_AST = ? where R04_COO = 10"), {acrescimo});
        for (int k = 0; k < lista.size(); ++k)
            item(QStringLiteral("BE0101"), 10, k + 1, 1, lista.at(k).section(QLatin1Char('x'), 0, 0).toDouble(),
                 lista.at(k).section(QLatin1Char('x'), 1, 1).toDouble(), QStringLiteral("01T1800"));
        QStringList obtidas;
        // Register C470 exists in profile A alone, hence the true in the parameters; field 6 is
        // the item's value after the spread.
        for (const QString &c470 :
             de(gera(parametros(QDate(2026, 11, 1), QDate(2026, 11, 30), true)), QStringLiteral("C470")))
            obtidas << c470.section(QLatin1Char('|'), 6, 6);
        QCOMPARE(obtidas.join(QLatin1Char(';')), bases);
    }

    // With the resale switch on and the default 5101, a resale product is sold under 5102 and
    // any other under 5101; an "F" item is CST 60 under 5405 whatever the switch.
    void cfopDaRevenda()
    {
        // Replaces the property row that init() made with the switch off. This has to happen
        // before gera(), which hands the dataset to the generator.
        propriedades(QStringLiteral("S"));
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 0, 0);
        produto(2, QStringLiteral("CAL001"), QStringLiteral("UN"), QStringLiteral("62034200"), 0, 0);
        // Turns product 2 into one that isn't for resale and gives it origin 2. The origin becomes
        // the first digit of the CST, so 00 is expected as 200.
        sql(QStringLiteral("update PRODUTO set PRO_TER = 'N', PRO_ORI = '2' where PRO_COD = 2"));
        const QDate d(2026, 11, 10);
        reducao(QStringLiteral("BE0101"), 7, 10, d, 500);
        cupom(QStringLiteral("BE0101"), 10, d, 30, 0);
        item(QStringLiteral("BE0101"), 10, 1, 1, 1, 10, QStringLiteral("01T1800"));
        item(QStringLiteral("BE0101"), 10, 2, 2, 1, 10, QStringLiteral("01T1800"));
        // The same product as the first item, now under an F total: its 5102 gives way to 5405, so
        // the kind of total outweighs the product.
        item(QStringLiteral("BE0101"), 10, 3, 1, 1, 10, QStringLiteral("F1"));
        QStringList cfops;
        for (const QString &c470 :
             de(gera(parametros(QDate(2026, 11, 1), QDate(2026, 11, 30), true)), QStringLiteral("C470")))
            cfops << c470.section(QLatin1Char('|'), 7, 8);
        QCOMPARE(cfops,
                 (QStringList{QStringLiteral("000|5102"), QStringLiteral("200|5101"), QStringLiteral("060|5405")}));
    }

    // The rate of a taxed item by printer: an EP printer reads T01800 as 18,00, any other as
    // 1,80; profile B lists the day's products under their partial total.
    void aliquotaPorImpressora_data()
    {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("modelo");
        // The prefix of the serial number picks both the reading of the rate and the model name in
        // C400: EP0202 gives MODELO, DA0303 DARUMA and, in the other tests, BE0101 BEMATECH.
        QTest::newRow("EP") << "EP0202"
                            << "18,00"
                            << "MODELO";
        QTest::newRow("outra") << "DA0303"
                               << "1,80"
                               << "DARUMA";
    }
    void aliquotaPorImpressora()
    {
        QFETCH(QString, serie);
        QFETCH(QString, aliquota);
        QFETCH(QString, modelo);
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 0, 0);
        const QDate d(2026, 11, 10);
        reducao(serie, 3, 5, d, 100);
        parcial(serie, 3, QStringLiteral("T01800"), 100);
        cupom(serie, 5, d, 100, 0);
        // Two pieces at 50 make the 100 of the partial total and of the coupon, so C420 and C425
        // can be compared with the same figure.
        item(serie, 5, 1, 1, 2, 50, QStringLiteral("T01800"));
        const QStringList l = gera(parametros(QDate(2026, 11, 1), QDate(2026, 11, 30), false, serie));
        QCOMPARE(de(l, QStringLiteral("C400")), QStringList{QStringLiteral("|C400|2D|%1|%2|1|").arg(modelo, serie)});
        // The code of the total is the same for both printers and has no totalizer number; the
        // printer's reading of the rate shows in C490 alone, field 4.
        QCOMPARE(de(l, QStringLiteral("C420")), QStringList{QStringLiteral("|C420|T01800|100,00|||")});
        QCOMPARE(de(l, QStringLiteral("C425")), QStringList{QStringLiteral("|C425|CAM001|2,000|UN|100,00|0,00|0,00|")});
        QCOMPARE(de(l, QStringLiteral("C490")).value(0).section(QLatin1Char('|'), 4, 4), aliquota);
        QVERIFY(de(l, QStringLiteral("C460")).isEmpty());
    }

    // Two reductions of one day: each takes the coupons after the previous one's last COO, with
    // its own partial totals and summary after its C405.
    void duasReducoesNoDia()
    {
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 0, 0);
        const QDate d(2026, 11, 10);
        // The first reduction ends at COO 10 and the second at 20, so coupon 10 belongs to the
        // first and coupon 15 to the second. The date can't tell them apart, as both have the same
        // one.
        reducao(QStringLiteral("BE0101"), 7, 10, d, 500);
        reducao(QStringLiteral("BE0101"), 8, 20, d, 600);
        parcial(QStringLiteral("BE0101"), 7, QStringLiteral("F1"), 10);
        parcial(QStringLiteral("BE0101"), 8, QStringLiteral("F1"), 25);
        cupom(QStringLiteral("BE0101"), 10, d, 10, 0);
        item(QStringLiteral("BE0101"), 10, 1, 1, 1, 10, QStringLiteral("F1"));
        cupom(QStringLiteral("BE0101"), 15, d, 25, 0);
        item(QStringLiteral("BE0101"), 15, 1, 1, 1, 25, QStringLiteral("F1"));
        QStringList c4;
        // The lines are collected by the common start "|C4" and not through de(), which would lose
        // the order between registers that this test is about.
        for (const QString &x : gera(parametros(QDate(2026, 11, 1), QDate(2026, 11, 30))))
            if (x.startsWith(QLatin1String("|C4")))
                c4 << x;
        QCOMPARE(c4, (QStringList{
                         QStringLiteral("|C400|2D|BEMATECH|BE0101|1|"),
                         QStringLiteral("|C405|10112026|1|7|10|500,00|100,00|"), QStringLiteral("|C420|F1|10,00|||"),
                         QStringLiteral("|C425|CAM001|1,000|UN|10,00|0,00|0,00|"),
                         QStringLiteral("|C490|060|5405|0,00|10,00|10,00|0,00||"),
                         QStringLiteral("|C405|10112026|1|8|20|600,00|100,00|"), QStringLiteral("|C420|F1|25,00|||"),
                         QStringLiteral("|C425|CAM001|1,000|UN|25,00|0,00|0,00|"),
                         QStringLiteral("|C490|060|5405|0,00|25,00|25,00|0,00||")}));
    }

    // Bad printer data: a reduction without grand total is written with the stored 0 and
    // warned about by printer and CRZ; an item of quantity 0 stops the file with its coupon and
    // item named, and no file comes back.
    void dadosRuinsDaImpressora()
    {
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 0, 0);
        const QDate d(2026, 11, 10);
        reducao(QStringLiteral("BE0101"), 4, 9, d, 0);
        cupom(QStringLiteral("BE0101"), 9, d, 10, 0);
        item(QStringLiteral("BE0101"), 9, 1, 1, 1, 10, QStringLiteral("F1"));
        QStringList ocorrencias;
        QStringList l = gera(parametros(QDate(2026, 11, 1), QDate(2026, 11, 30)), &ocorrencias);
        QCOMPARE(de(l, QStringLiteral("C405")), QStringList{QStringLiteral("|C405|10112026|1|4|9|0,00|100,00|")});
        QCOMPARE(ocorrencias, QStringList{QStringLiteral("ECF BE0101 CRZ 4 - grande total não informado.")});
        QCOMPARE(de(l, QStringLiteral("C490")), QStringList{QStringLiteral("|C490|060|5405|0,00|10,00|10,00|0,00||")});

        // Added to the same coupon after the first run, so the failure below can be put down to
        // this row alone. It is item 2, the number the message must show.
        item(QStringLiteral("BE0101"), 9, 2, 1, 0, 10, QStringLiteral("F1"));
        // The steps of gera() are repeated by hand, because that helper returns an empty list on
        // failure and drops the message. The product tables have to be filled again here as well.
        m_tabelas->GravaProdutos(QDate(2026, 11, 1), QDate(2026, 11, 30), QStringLiteral("BE0101"), d);
        SpedEfd sped(m_dm->Conexao(), m_dm->QryPropriedade(), *m_tabelas);
        const Result<QByteArray> r = sped.Gera(parametros(QDate(2026, 11, 1), QDate(2026, 11, 30)));
        QVERIFY(!r);
        QCOMPARE(r.message(), QStringLiteral("Cupom 9 item 2 - quantidade zero."));
        // The error that stops the file is also entered in the list of warnings, as the last one,
        // after those collected on the way.
        QCOMPARE(sped.Ocorrencias().last(), r.message());
    }

    // The inventory: no date, or no product with both stock and price, gives H001 "1" alone and
    // zero counts for H005 and H010; otherwise only products with both are listed.
    void inventario()
    {
        // One product with stock but no price and one with a price but no stock: neither has a
        // value, so the inventory must count as empty.
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 3, 0);
        produto(2, QStringLiteral("CAL001"), QStringLiteral("UN"), QStringLiteral("62034200"), 0, 40);
        ParametrosSped p = parametros(QDate(2026, 11, 1), QDate(2026, 11, 30));
        QStringList l = gera(p);
        QCOMPARE(de(l, QStringLiteral("H001")), QStringList{QStringLiteral("|H001|1|")});
        // The quantity keeps its three decimals, but the price 3.333 is expected as 3,330000, at
        // cents although the field has six places. 2.5 x 3.33 = 8.325 is written as 8,33.
        produto(3, QStringLiteral("MEI001"), QStringLiteral("PR"), QStringLiteral("61151000"), 2.5, 3.333);
        l = gera(p);
        QCOMPARE(de(l, QStringLiteral("H010")),
                 QStringList{QStringLiteral("|H010|MEI001|PR|2,500|3,330000|8,33|0|||0||")});
        QCOMPARE(contagem(l, QStringLiteral("H010")), QStringLiteral("1"));
        // A null date turns the inventory off even though product 3 would qualify. H005 and H010
        // then stay in the 9900 list with 0.
        p.inventario = QDate();
        l = gera(p);
        QCOMPARE(de(l, QStringLiteral("H001")), QStringList{QStringLiteral("|H001|1|")});
        QCOMPARE(contagem(l, QStringLiteral("H005")) + contagem(l, QStringLiteral("H010")), QStringLiteral("00"));
    }
    // A shop's month in both profiles: an authorised NF-e, a day with a discounted coupon (a
    // taxed and an ST item, the ST one stored as the items are, "F01" and blanks) and a
    // cancelled one, a second day without discount, a Z reduction each. Every line fits the
    // layout of the month; the settlement's debits are the ICMS of C190 and C490, with E116 for
    // the amount to pay; in profile B the items of each totalizer add up to its C420; 9900, 9990
    // and 9999 count the file.
    void mesDaLoja_data()
    {
        QTest::addColumn<bool>("perfilA");
        QTest::newRow("perfil A") << true;
        QTest::newRow("perfil B") << false;
    }
    void mesDaLoja()
    {
        QFETCH(bool, perfilA);
        // Stock and price are set on all three products, so block H has content in this file too,
        // and the layout check covers its lines.
        produto(1, QStringLiteral("CAM001"), QStringLiteral("UN"), QStringLiteral("61091000"), 5, 20);
        produto(2, QStringLiteral("MEI001"), QStringLiteral("PC"), QStringLiteral("61151000"), 8, 4);
        produto(3, QStringLiteral("CAL001"), QStringLiteral("UN"), QStringLiteral("62034200"), 2, 30);
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values "
                           "(1, '55', '1', '11222333000181')"));
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_MUN, CLI_BAI, CLI_NRO) "
                           "values ('CPF', '52998224725', 'MARIA', 'RUA B', 9901, 'CENTRO', '7')"));
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_STS, NFS_SIT, NFS_DTE, NFS_DTS, "
                           "NFS_SEN, NFS_TPC, NFS_INC, NFS_TON, NFS_BAS, NFS_ICM, NFS_NRP, NFS_CHA, NFS_FPC, NFS_FIN) "
                           "values (1, 1, 9, '3', 'A', '2026-11-05', '2026-11-05', 'S', 'CPF', '52998224725', 200, "
                           "200, 36, 0, '42261111222333000181550010000000091000000094', '9', '1')"));
        // The NF-e gives 18 % of 200 = 36,00, the first part of the month's ICMS.
        sql(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_QTD, NFI_TOT, NFI_BAS, "
                           "NFI_ICP, NFI_ICV, NFI_CFO, NFI_CST, NFI_DES) values (1, 1, 3, 2, 200, 200, 18, 36, "
                           "'5102', '000', 0)"));
        const QString serie = QStringLiteral("BE0101");
        // Items carry the total's code padded with blanks to seven characters, while the
        // reduction's partial is stored as plain F01. The two must still be matched, and both lead
        // to F1 in the file.
        const QString st = QStringLiteral("F01").leftJustified(7, QLatin1Char(' '));
        const QDate dia1(2026, 11, 10), dia2(2026, 11, 11);
        // Day one: 100,00 less 10,00 spread 54,00 taxed and 36,00 ST; a cancelled coupon of 30,00.
        reducao(serie, 7, 12, dia1, 5154);
        parcial(serie, 7, QStringLiteral("01T1800"), 54);
        parcial(serie, 7, QStringLiteral("F01"), 36);
        // Discounts and cancellations are partial totals as well and get their C420, but no
        // products lie under them. The amounts are those of the coupons: 10 of discount and 30
        // cancelled.
        parcial(serie, 7, QStringLiteral("DT"), 10);
        parcial(serie, 7, QStringLiteral("Can-T"), 30);
        cupom(serie, 10, dia1, 100, 10);
        // The 10 % discount takes 6.00 from the taxed item and 4.00 from the ST one, which leaves
        // the 54 and 36 of the partial totals above.
        item(serie, 10, 1, 1, 1, 60, QStringLiteral("01T1800"));
        item(serie, 10, 2, 2, 1, 40, st);
        cupom(serie, 11, dia1, 30, 0, QStringLiteral("S"));
        item(serie, 11, 1, 3, 1, 30, QStringLiteral("01T1800"));
        // Day two: two shirts and a pair of socks, a customer with a punctuated CPF.
        reducao(serie, 8, 15, dia2, 5274);
        parcial(serie, 8, QStringLiteral("01T1800"), 100);
        parcial(serie, 8, QStringLiteral("F01"), 20);
        cupom(serie, 13, dia2, 120, 0);
        // The coupon's customer is stored with punctuation; C460 must show the digits alone, since
        // the layout refuses 529.982.247-25.
        sql(QStringLiteral("update RELATORIOR04 set R04_INC = '529.982.247-25' where R04_COO = 13"));
        item(serie, 13, 1, 1, 2, 50, QStringLiteral("01T1800"));
        item(serie, 13, 2, 2, 1, 20, st);

        QStringList ocorrencias;
        const QStringList l = gera(parametros(QDate(2026, 11, 1), QDate(2026, 11, 30), perfilA), &ocorrencias);
        QVERIFY(!l.isEmpty());
        QVERIFY2(ocorrencias.isEmpty(), qPrintable(ocorrencias.join(QLatin1Char('|'))));
        for (const QString &x : l)
            QVERIFY2(SpedEfd::ConfereLinha(x, QStringLiteral("202611")).isEmpty(),
                     qPrintable(SpedEfd::ConfereLinha(x, QStringLiteral("202611"))));
        QCOMPARE(l.first().section(QLatin1Char('|'), 2, 2), QStringLiteral("020"));

        // Each register after its parent; every block opened before its lines and closed after them.
        const QString ordem = QStringLiteral("0B C D E G H K 1 9");
        QString blocos;
        // Neighbouring lines of one block are reduced to a single letter. A block that was
        // interrupted and resumed would appear twice and break the comparison.
        for (const QString &x : l)
            if (blocos.isEmpty() || blocos.back() != x.at(1))
                blocos += x.at(1);
        QCOMPARE(blocos, QString(ordem).remove(QLatin1Char(' ')));

        // Reads field n as a Currency, turning the file's decimal comma into a point first. Sums
        // made with it are compared for equality, which a double wouldn't allow reliably.
        const auto campo = [](const QString &x, int n) {
            return Currency::fromString(x.section(QLatin1Char('|'), n, n).replace(QLatin1Char(','), QLatin1Char('.')));
        };
        // Field 7 is the ICMS in both registers. The sum is 36,00 from the note, 9,72 from 54,00
        // on day one and 18,00 from 100,00 on day two, 63,72 in all; ST items and the cancelled
        // coupon add nothing.
        Currency icms;
        for (const QString &x : de(l, QStringLiteral("C190")) + de(l, QStringLiteral("C490")))
            icms += campo(x, 7);
        QCOMPARE(icms, Currency::fromString(QStringLiteral("63.72")));
        const QStringList e110 = de(l, QStringLiteral("E110"));
        QCOMPARE(e110.size(), 1);
        // There are no credits in this month, so the debits in field 2 and the amount to pay in
        // field 13 are the same.
        QCOMPARE(campo(e110.first(), 2), icms);
        QCOMPARE(campo(e110.first(), 13), icms);
        QCOMPARE(de(l, QStringLiteral("E100")), QStringList{QStringLiteral("|E100|01112026|30112026|")});
        // The due date is the 10th of the following month, while the last field names the month of
        // the tax. The revenue code comes from the parameters.
        QCOMPARE(de(l, QStringLiteral("E116")),
                 QStringList{QStringLiteral("|E116|000|63,72|10122026|046-2|||||112026|")});

        // The items under each totalizer of goods (T, F, I, N) add up to it in profile B, the ST
        // ones included; discounts and cancellations have no items.
        Currency totalizador, itens;
        QStringList parciais;
        // Checks the total that has just ended, so it must run before the next C420 replaces the
        // sums. On the first call the list is empty and tipo is a null character, which TFIN
        // doesn't contain; the test stops there and last() isn't reached. In profile A nothing is
        // compared, as there is no C425.
        const auto fecha = [&] {
            const QChar tipo = parciais.isEmpty() ? QChar() : parciais.last().at(6);
            if (!perfilA && QStringLiteral("TFIN").contains(tipo)
                && !parciais.last().startsWith(QLatin1String("|C420|DT|")))
                QVERIFY2(itens == totalizador, qPrintable(parciais.last()));
        };
        for (const QString &x : l) {
            if (x.startsWith(QLatin1String("|C420|"))) {
                fecha();
                parciais << x;
                totalizador = campo(x, 3);
                itens = Currency();
            } else if (x.startsWith(QLatin1String("|C425|"))) {
                // Field 5 is the value of the product within the total, after its share of the
                // discount.
                itens += campo(x, 5);
            } else if (!parciais.isEmpty() && !x.startsWith(QLatin1String("|C4"))) {
                // Ends the walk at the first line past the C4 registers. The test on parciais
                // keeps it from ending at once, on the lines of block 0; other C4 lines such as
                // C490 are passed over.
                break;
            }
        }
        // No further C420 follows the last one, so its items are compared here.
        fecha();
        QCOMPARE(parciais,
                 (QStringList{QStringLiteral("|C420|T1800|54,00|1||"), QStringLiteral("|C420|F1|36,00|||"),
                              QStringLiteral("|C420|DT|10,00|||"), QStringLiteral("|C420|Can-T|30,00|||"),
                              QStringLiteral("|C420|T1800|100,00|1||"), QStringLiteral("|C420|F1|20,00|||")}));
        if (perfilA) {
            QVERIFY(de(l, QStringLiteral("C425")).isEmpty());
            // The third coupon is COO 13, after the discounted one and the cancelled one, and its
            // CPF appears without punctuation.
            QCOMPARE(de(l, QStringLiteral("C460")).value(2),
                     QStringLiteral("|C460|2D|00|000000013|11112026|120,00|0,00|0,00|52998224725|CONSUMIDOR|"));
            // The ST item at 40,00 less its 4,00 of discount, with CST 060 under 5405 and rate 0,
            // although its code was stored with trailing blanks.
            QCOMPARE(de(l, QStringLiteral("C470")).value(1),
                     QStringLiteral("|C470|MEI001|1,000|0,000|PC|36,00|060|5405|0,00|0,00|0,00|"));
        } else {
            // The same product shows up once under the total of each day, since the lines belong
            // to a reduction and not to the month.
            QCOMPARE(de(l, QStringLiteral("C425")),
                     (QStringList{QStringLiteral("|C425|CAM001|1,000|UN|54,00|0,00|0,00|"),
                                  QStringLiteral("|C425|MEI001|1,000|PC|36,00|0,00|0,00|"),
                                  QStringLiteral("|C425|CAM001|2,000|UN|100,00|0,00|0,00|"),
                                  QStringLiteral("|C425|MEI001|1,000|PC|20,00|0,00|0,00|")}));
            QVERIFY(de(l, QStringLiteral("C460")).isEmpty());
        }

        // The closing counts: every type as often as it is written, each block's lines, the file's.
        QMap<QString, int> porTipo;
        QMap<QChar, int> porBloco;
        for (const QString &x : l) {
            ++porTipo[x.section(QLatin1Char('|'), 1, 1)];
            ++porBloco[x.at(1)];
        }
        for (auto it = porTipo.cbegin(); it != porTipo.cend(); ++it)
            QCOMPARE(contagem(l, it.key()), QString::number(it.value()));
        // All blocks exist in a 2026 file, so this list includes B, G and K. 9990 can be checked
        // the same way because 9999 begins with a 9 and is counted in block 9.
        for (const QString &fecho : {"0990", "B990", "C990", "D990", "E990", "G990", "H990", "K990", "1990", "9990"})
            QCOMPARE(de(l, fecho).value(0).section(QLatin1Char('|'), 2, 2), QString::number(porBloco[fecho.at(0)]));
        QCOMPARE(l.last(), QStringLiteral("|9999|%1|").arg(l.size()));
    }

    // The layout table refuses a line of the wrong width or kind and one its month does not have.
    void leiaute_data()
    {
        // Lines are written by hand and checked on their own, each against the month in its row. A
        // refused line is meant to break one rule, so that the row's name tells which check has
        // failed.
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("mes");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("0200 de 2026 com CEST") << "|0200|A|B|||UN|00|61091000||61||18,00|1300100|"
                                               << "202611" << true;
        // The same 12 fields are refused for 2026 and accepted for 2016 in the next row: the width
        // of 0200 depends on the month, as the CEST field is the thirteenth.
        QTest::newRow("0200 de 2026 sem CEST") << "|0200|A|B|||UN|00|61091000||61||18,00|"
                                               << "202611" << false;
        QTest::newRow("0200 de 2016 sem CEST") << "|0200|A|B|||UN|00|61091000||61||18,00|"
                                               << "201612" << true;
        QTest::newRow("bloco B antes de 2019") << "|B001|1|"
                                               << "201812" << false;
        QTest::newRow("datas do periodo") << "|E100|01112026|30112026|"
                                          << "202611" << true;
        // One amount has a point instead of a comma; the other fields are well formed.
        QTest::newRow("valor sem virgula decimal") << "|C490|000|5101|18,00|90.00|90,00|16,20||"
                                                   << "202611" << false;
        QTest::newRow("CNPJ com pontuacao") << "|C460|2D|00|000000013|11112026|120,00|0,00|0,00|529.982.247-25|X|"
                                            << "202611" << false;
        // The day has one digit, which makes seven digits where a date needs eight.
        QTest::newRow("data curta") << "|E100|1112026|30112026|"
                                    << "202611" << false;
        QTest::newRow("registro desconhecido") << "|C999|1|"
                                               << "202611" << false;
        QTest::newRow("sem barra final") << "|C001|0"
                                         << "202611" << false;
    }
    void leiaute()
    {
        QFETCH(QString, linha);
        QFETCH(QString, mes);
        QFETCH(bool, aceita);
        const QString erro = SpedEfd::ConfereLinha(linha, mes);
        // Compares acceptance as a yes or no. The message printed on failure is the layout's
        // complaint, and it is empty when a line was accepted that should have been refused.
        QVERIFY2(erro.isEmpty() == aceita, qPrintable(erro));
    }
};

// The include after this line brings in the meta-object code of the class. It is needed because a
// class with Q_OBJECT is declared in a source file and not in a header.
PDV_TEST_MAIN(TstEcfVendasPeriodoSped)
#include "tst_ecfvendasperiodo_sped.moc"
