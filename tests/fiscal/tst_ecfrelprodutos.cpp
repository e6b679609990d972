// "Vendas por ECF": the spread of a coupon's discount and surcharge over its items, the day table
// of one printer and the refusal when no printer has reductions.
#include <fiscal/ecf/ecfrelprodutos.h>
#include <fiscal/ecf/ecfrelprodutos_rules.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/gridhelpers.h>
#include <core/sistema.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/sqlteste.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <tests/support/testmain.h>

// Tests the "Vendas por ECF" rules on plain structs, on a database copy and through the screen.
// Each test function starts from init(), which copies the template database into a new folder and
// connects a data module whose printer is an emulator; cleanup() takes these down in reverse. The
// spread and the mask tests are table driven and read no rows, while the day table test inserts
// its own reductions, coupons and items. The metatype declaration lets a whole QList<double>
// travel as one column of the spread's data table.
Q_DECLARE_METATYPE(QList<double>)

// Keeps the text put at each line and column.
class PaginasGravadas : public TextReportPrinter {
public:
    // Line first, then column. Reading with value() gives an empty text for a place never printed,
    // so a missing line shows as a failed comparison and not as a crash.
    QMap<int, QMap<int, QString>> linhas;
    void Imp(int l, int c, const QString &t) override { linhas[l][c] = t; }
    // Text put with ImpD goes under the negated column, so at column 15 it lands at -15 and does
    // not overwrite what Imp put at 15.
    void ImpD(int l, int c, const QString &t) override { linhas[l][-c] = t; }
    void ImpF(int l, int c, const QString &t, unsigned) override { Imp(l, c, t); }
    void ImpD(int l, int c, const QString &t, unsigned) override { ImpD(l, c, t); }
    // Nothing is cleared or counted on a new page: a second page printing at the same line and
    // column would replace the first page's text.
    void Novapagina() override {}
    QStringList Mapeamento() const override { return {}; }
    void SetMapeamento(const QStringList &) override {}
    void SelecionaImpressora(const QString &) override {}
};

class TstEcfRelProdutos : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so it is destroyed first and the database file is let go before its
    // folder is removed.
    std::unique_ptr<TFrmDM> m_dm;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(m_dm->Conexao(), texto, params); }

private slots:
    void init()
    {
        // QTemporaryDir replaces the XXXXXX with a unique ending, so runs side by side don't share
        // a database.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/ecfrel-XXXXXX"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        TFrmDMFactories &f = TFrmDM::Factories();
        // The factories are shared by the whole process; they go back to defaults before this test
        // sets its own.
        f = TFrmDMFactories();
        const QString memoria = m_dir->filePath(QStringLiteral("ecf"));
        // The path is captured by value because the factory outlives init()'s local variables.
        f.ecf = [memoria]() -> std::unique_ptr<TPdvECF> {
            return std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
        };
        // Built after the factory is in place, so the data module finds the emulator whenever it
        // asks for a printer.
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
    }
    void cleanup()
    {
        // The data module goes before the folder that holds its open database, and before the
        // factories it was built with are reset.
        m_dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
        m_dir.reset();
    }

    void rateio_data()
    {
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("desconto");
        QTest::addColumn<double>("acrescimo");
        QTest::addColumn<QList<double>>("itens");
        QTest::addColumn<QList<double>>("bases");
        // The discount is 10%: the shares 3.333, 3.333 and 3.334 all round to 3.33 and add up to
        // 9.99. The missing cent goes to the largest item, 33.34 - 3.34 = 30.00, and the bases add
        // up to exactly 90.00.
        QTest::newRow("desconto com sobra no maior") << 100.0 << 10.0 << 0.0 << QList<double>{33.33, 33.33, 33.34}
                                                     << QList<double>{30.00, 30.00, 30.00};
        // The surcharge shares also round to 3.33 each. The missing cent goes to a smallest item,
        // and of the two equal ones the first takes it: 33.33 + 3.34 = 36.67, while the last stays
        // at 36.66. The total is 110.00.
        QTest::newRow("acréscimo com sobra no menor") << 100.0 << 0.0 << 10.0 << QList<double>{33.34, 33.33, 33.33}
                                                      << QList<double>{36.67, 36.67, 36.66};
        // Both amounts are spread and cancel out item by item: 20 - 2 + 2 and 30 - 3 + 3.
        QTest::newRow("desconto e acréscimo") << 50.0 << 5.0 << 5.0 << QList<double>{20.0, 30.0}
                                              << QList<double>{20.0, 30.0};
    }
    void rateio()
    {
        QFETCH(double, subtotal);
        QFETCH(double, desconto);
        QFETCH(double, acrescimo);
        QFETCH(QList<double>, itens);
        QFETCH(QList<double>, bases);
        QList<ItemCupomEcf> l;
        for (double v : itens) {
            ItemCupomEcf it;
            // With a quantity of 1 the unit price is also the item's total, so the figures in the
            // table are the item values.
            it.quantidade = Currency::fromDouble(1);
            it.unitario = Currency::fromDouble(v);
            l.append(it);
        }
        // The list is changed in place: the call fills each item's base, which is read back below
        // in the same order.
        VendasPorEcf::RateiaCupom(l, Currency::fromDouble(subtotal), Currency::fromDouble(desconto),
                                  Currency::fromDouble(acrescimo));
        QList<double> r;
        for (const ItemCupomEcf &it : l)
            r << it.base.toDouble();
        QCOMPARE(r, bases);
    }

    // Products 10 and 100 stay apart; a cancelled coupon and another printer are left out; a
    // reduction's coupons run from the one after the previous reduction's last.
    void diarioPorProdutoEDia()
    {
        const QString serie = QStringLiteral("EM010000000000000001");
        // One code is the beginning of the other, so a comparison by prefix instead of by the
        // whole code would mix the two products.
        for (int p : {10, 100})
            sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TER) values (?, ?, ?, 'N')"),
                {p, QString::number(p), QStringLiteral("PRODUTO %1").arg(p)});
        // Inserts one reduction. The coo argument is the last coupon number it covers, and the
        // same date serves as both movement and issue date.
        auto r02 = [&](const QString &s, int crz, int coo, const QDate &d) {
            sql(QStringLiteral("insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, "
                               "R02_HRE, R02_VBD, R02_VGT, R02_UAT, R02_MD5) values (?, ?, ?, 1, ?, ?, '20:00:00', "
                               "0, 0, 1, 'X')"),
                {s, crz, coo, d, d});
        };
        r02(serie, 1, 10, QDate(2024, 2, 1));
        r02(serie, 2, 20, QDate(2024, 2, 2));
        r02(QStringLiteral("OUTRA"), 1, 20, QDate(2024, 2, 2));
        int mov = 0;
        // Inserts a coupon with its own MOVIMENTO row, numbered by mov. The total is the subtotal
        // less the discount, the surcharge is 0, and idc 'S' marks the coupon as cancelled.
        auto cupom = [&](const QString &s, int coo, const QDate &d, double std_, double dst, const QString &idc) {
            ++mov;
            sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE) values (?, 1, ?)"), {mov, d});
            sql(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_STD, "
                               "R04_DST, R04_AST, R04_VTL, R04_IDC, R04_HRA, R04_MOV) values (?, ?, 1, ?, ?, ?, ?, 0, ?, ?, '10:00:00', ?)"),
                {s, coo, coo, d, std_, dst, std_ - dst, idc, mov});
        };
        // The item's own cancel flag is fixed at 'N', so coupon 16 can be left out only by the
        // flag on its header.
        auto item = [&](const QString &s, int coo, int ite, int pro, double qtd, double pru) {
            sql(QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_NCD, R05_PRO, R05_QTD, "
                               "R05_PRU, R05_CTP, R05_IDC) values (?, ?, 1, ?, ?, ?, ?, ?, '01T1800', 'N')"),
                {s, coo, ite, coo, pro, qtd, pru});
        };
        // The discount of 10 on 100 gives each of the three items a base of 30.00, as in the first
        // row of the spread test.
        cupom(serie, 15, QDate(2024, 2, 2), 100, 10, QStringLiteral("N"));
        item(serie, 15, 1, 10, 1, 33.33);
        item(serie, 15, 2, 100, 1, 33.33);
        item(serie, 15, 3, 10, 1, 33.34);
        cupom(serie, 16, QDate(2024, 2, 2), 50, 0, QStringLiteral("S"));
        item(serie, 16, 1, 10, 1, 50);
        // Number 5 falls under the reduction that ends at 10, although the coupon is dated the day
        // after it.
        cupom(serie, 5, QDate(2024, 2, 2), 7, 0, QStringLiteral("N"));
        item(serie, 5, 1, 10, 1, 7);
        // Same coupon number and day as coupon 15 but another serial: a join on the number alone
        // would add this 9.00 to the totals.
        cupom(QStringLiteral("OUTRA"), 15, QDate(2024, 2, 2), 9, 0, QStringLiteral("N"));
        item(QStringLiteral("OUTRA"), 15, 1, 10, 1, 9);

        VendasPorEcf v(m_dm->Conexao());
        // Two serials, although the first one has two reductions: each printer is listed once.
        QCOMPARE(v.Impressoras().size(), 2);
        const QList<LinhaVendaEcf> d = v.MontaDiario(serie, QDate(2024, 2, 1), QDate(2024, 2, 29));
        // One row for coupon 5, then one for each product of coupon 15, ordered by day and then by
        // product.
        QCOMPARE(d.size(), 3);
        // Coupon 5 is within the first reduction's coupons: its day.
        QCOMPARE(d.at(0).data, QDate(2024, 2, 1));
        QCOMPARE(d.at(0).valor, Currency::fromDouble(7));
        QCOMPARE(d.at(1).produto, QStringLiteral("10"));
        // The item was stored with '01T1800'; the leading index is dropped and the situation with
        // its rate remains.
        QCOMPARE(d.at(1).situacao, QStringLiteral("T1800"));
        QCOMPARE(d.at(1).quantidade, Currency::fromDouble(2));
        // Items 1 and 3 of coupon 15 are the same product, so their bases of 30.00 are added:
        // quantity 2, value 60.00.
        QCOMPARE(d.at(1).valor, Currency::fromDouble(60));
        QCOMPARE(d.at(2).produto, QStringLiteral("100"));
        QCOMPARE(d.at(2).valor, Currency::fromDouble(30));
        QCOMPARE(d.at(2).data, QDate(2024, 2, 2));
    }

    // The code column follows the shop's product-code mask; without one the code is printed as stored.
    void codigoComMascara_data()
    {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("impresso");
        // The digits 12345 fill the mask's places from the left, with the point after the second
        // one: 12.345.
        QTest::newRow("com máscara") << "99.999;0; " << "12.345";
        QTest::newRow("sem máscara") << "" << "12345";
    }
    void codigoComMascara()
    {
        QFETCH(QString, mascara);
        QFETCH(QString, impresso);
        LinhaVendaEcf l;
        l.data = QDate(2024, 2, 1);
        l.produto = QStringLiteral("12345");
        l.descricao = QStringLiteral("CAMISA");
        l.quantidade = Currency::fromDouble(1);
        l.valor = Currency::fromDouble(10);
        PaginasGravadas doc;
        // The start and end dates are both the line's own date, and the single line keeps the
        // position checked below fixed.
        VendasPorEcf::Imprime(doc, {l}, QStringLiteral("LOJA"), QStringLiteral("EM01"), l.data, l.data, mascara);
        // Header (4 lines), date and column header, then the line.
        QCOMPARE(doc.linhas.value(7).value(1), impresso);
        QCOMPARE(doc.linhas.value(7).value(15), QStringLiteral("CAMISA"));
    }

    void semImpressoraRecusa()
    {
        // Created before the screen, so that it also catches a message shown while the screen
        // opens.
        MessageRecorder rec;
        TFrmEcfRelProdutos tela(nullptr, *m_dm);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        // This test inserts no reductions, so the printer list stays empty.
        QCOMPARE(tela.CbEcf->count(), 0);
        QTest::keyClick(&tela, Qt::Key_F8);
        // The whole list is compared: F8 must give this message once and nothing after it.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Nenhum ECF encontrado, favor verificar!")});
    }
};

PDV_TEST_MAIN(TstEcfRelProdutos)
#include "tst_ecfrelprodutos.moc"
