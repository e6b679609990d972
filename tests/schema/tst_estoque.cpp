// The stock rules of the database: items move the product's stock (total and sizes) and
// the consignment stock at customers; products keep their total equal to their sizes;
// stock count lines of grid products must add up.
#include "stepfixture.h"

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

const QString kGrade = QStringLiteral("Total da Grade Difere da Quantidade Total!");
const QString kNegativo = QStringLiteral("Estoque de terceiros não pode ficar negativo!");
const QString kGradeTerceiros = QStringLiteral("Total da Grade Difere da Quantidade Total (Estoque de Terceiros)!");
const QString kBalanco = QStringLiteral("Quantidade total difere da soma da grade!");

using SchemaTest::toNumber;

// A shop with two products without grid (stock 100 and 50), one with a grid (sizes 2, 5
// and 0, stock 7, cost 12.50), a customer and one movement of each kind the tests use.
class Shop : public SchemaTest::Database {
public:
    Shop()
    {
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('F', '12345678909', 'CLIENTE')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM, PRO_QTD, PRO_PRC) values (1, 'CAMISA', 100, 10)"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM, PRO_QTD, PRO_PRC) values (2, 'CALCA', 50, 20)"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM, PRO_QTD, PRO_PRC, PRO_GRD, PRO_G01, PRO_G02, "
                            "PRO_G03, PRO_Q01, PRO_Q02) values (3, 'VESTIDO', 7, 12.5, 1, 'P', 'M', 'G', 2, 5)"));
        movement(1, 1);  // sale
        movement(2, 0);  // kind 0
        movement(3, 4);  // consignment shipment, to the customer
        movement(4, 8);  // return
    }

    void movement(int cod, int kind)
    {
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN, MOV_TPC, MOV_INC) "
                            "values (?, ?, 'A', ?, 1, 'F', '12345678909')"),
             {cod, kind, QDate::currentDate()});
    }

    // An item without grid, dated today unless dated is false.
    QString item(int cod, int mov, int pro, const QString &sit, double qtd, bool dated = true,
                 const QVariant &ete = QVariant())
    {
        return failure(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, "
                                      "MOI_DTE, MOI_PRU, MOI_ETE) values (?, ?, ?, ?, ?, ?, 15, ?)"),
                       {cod, mov, pro, sit, qtd, dated ? QVariant(QDate::currentDate()) : QVariant(), ete});
    }

    QString gridItem(int cod, int mov, int pro, const QString &sit, int q1, int q2, double qtd,
                     const QVariant &ete = QVariant())
    {
        return failure(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, "
                                      "MOI_DTE, MOI_GRD, MOI_Q01, MOI_Q02, MOI_PRU, MOI_ETE) "
                                      "values (?, ?, ?, ?, ?, ?, 1, ?, ?, 15, ?)"),
                       {cod, mov, pro, sit, qtd, QDate::currentDate(), q1, q2, ete});
    }

    double stock(int pro) { return toNumber(value(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = ?"), {pro})); }
    int size(int pro, int n)
    {
        return value(QStringLiteral("select PRO_Q%1 from PRODUTO where PRO_COD = ?").arg(n, 2, 10, QLatin1Char('0')),
                     {pro})
            .toInt();
    }
    int consignedRows() { return value(QStringLiteral("select count(*) from ESTOQUETERCEIROS")).toInt(); }
    double consigned(const QString &where = QStringLiteral("1 = 1"))
    {
        return toNumber(value(QStringLiteral("select sum(ETE_QTD) from ESTOQUETERCEIROS where ") + where));
    }
    QVariant eteOf(int moi)
    {
        return value(QStringLiteral("select ETE_COD from ESTOQUETERCEIROS where ETE_MOI = ?"), {moi});
    }
};

} // namespace

class TstEstoque : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void stockEffectOfTheState_data();
    void stockEffectOfTheState();
    void updateMovesOnlyTheDifference();
    void cancelGivesBackOnce();
    void undatedItemMovesNothingUntilDated();
    void deleteGivesStockBack_data();
    void deleteGivesStockBack();
    void itemGridMustAddUp_data();
    void itemGridMustAddUp();
    void costPriceTakenFromProduct();
    void sizesMoveWithTheItem();

    void shipmentKeepsOneConsignmentRow();
    void consignedSaleCannotExceedWhatIsOut_data();
    void consignedSaleCannotExceedWhatIsOut();
    void returnDrawsConsignmentOnlyWhenNamed();
    void deletedShipmentIsDrawnBeforeItsLinkGoes();
    void consignedSaleDeletedWithItsHeaderGivesBack();
    void consignmentRowKeyAndGrid_data();
    void consignmentRowKeyAndGrid();

    void productTotalFollowsItsGrid();
    void productReceivingAGridFillsFirstUsedSize();
    void productLosingItsGridZeroesSizes();
    void countLineOfGridProductMustAddUp();
};

void TstEstoque::initTestCase()
{
    TestSupport::useTestLockFolder();
}

void TstEstoque::stockEffectOfTheState_data()
{
    QTest::addColumn<QString>("sit");
    QTest::addColumn<double>("afterInsert");
    QTest::newRow("saída") << "S" << 97.0;
    QTest::newRow("remessa em consignação") << "R" << 97.0;
    QTest::newRow("entrada") << "E" << 103.0;
    QTest::newRow("devolução") << "D" << 103.0;
    QTest::newRow("venda de consignado") << "V" << 100.0;
    QTest::newRow("cancelado") << "C" << 100.0;
    QTest::newRow("outro estado") << "X" << 100.0;
}

void TstEstoque::stockEffectOfTheState()
{
    QFETCH(QString, sit);
    QFETCH(double, afterInsert);
    Shop shop;
    QCOMPARE(shop.item(10, sit == QLatin1String("R") ? 3 : 1, 1, sit, 3), QString());
    QCOMPARE(shop.stock(1), afterInsert);
    shop.exec(QStringLiteral("update MOVIMENTOITENS set MOI_SIT = 'C', MOI_DTE = null where MOI_COD = 10"));
    QCOMPARE(shop.stock(1), 100.0);
}

void TstEstoque::updateMovesOnlyTheDifference()
{
    Shop shop;
    QCOMPARE(shop.item(10, 1, 1, QStringLiteral("S"), 3), QString());
    shop.exec(QStringLiteral("update MOVIMENTOITENS set MOI_QTD = 5 where MOI_COD = 10"));
    QCOMPARE(shop.stock(1), 95.0);
    // Another product: the quantity goes back to the first and off the second.
    shop.exec(QStringLiteral("update MOVIMENTOITENS set MOI_PRO = 2 where MOI_COD = 10"));
    QCOMPARE(shop.stock(1), 100.0);
    QCOMPARE(shop.stock(2), 45.0);
}

void TstEstoque::cancelGivesBackOnce()
{
    Shop shop;
    QCOMPARE(shop.item(10, 1, 1, QStringLiteral("S"), 3), QString());
    shop.exec(QStringLiteral("update MOVIMENTOITENS set MOI_QTD = 5 where MOI_COD = 10"));
    QCOMPARE(shop.stock(1), 95.0);
    const QString cancel = QStringLiteral("update MOVIMENTOITENS set MOI_SIT = 'C', MOI_DTE = null where MOI_COD = 10");
    shop.exec(cancel);
    QCOMPARE(shop.stock(1), 100.0);
    shop.exec(cancel);
    QCOMPARE(shop.stock(1), 100.0);
}

void TstEstoque::undatedItemMovesNothingUntilDated()
{
    Shop shop;
    QCOMPARE(shop.item(10, 1, 1, QStringLiteral("S"), 4, false), QString());
    QCOMPARE(shop.stock(1), 100.0);
    shop.exec(QStringLiteral("update MOVIMENTOITENS set MOI_DTE = current_date where MOI_COD = 10"));
    QCOMPARE(shop.stock(1), 96.0);
}

void TstEstoque::deleteGivesStockBack_data()
{
    QTest::addColumn<int>("mov");
    QTest::addColumn<bool>("dropHeader");
    QTest::newRow("venda") << 1 << false;
    QTest::newRow("movimento de tipo 0") << 2 << false;
    QTest::newRow("cabeçalho já apagado") << 1 << true;
}

// Every deleted item that had moved stock gives it back, whatever its header.
void TstEstoque::deleteGivesStockBack()
{
    QFETCH(int, mov);
    QFETCH(bool, dropHeader);
    Shop shop;
    QCOMPARE(shop.item(10, mov, 1, QStringLiteral("S"), 3), QString());
    QCOMPARE(shop.item(11, mov, 2, QStringLiteral("E"), 2), QString());
    QCOMPARE(shop.stock(1), 97.0);
    QCOMPARE(shop.stock(2), 52.0);
    if (dropHeader)
        shop.exec(QStringLiteral("delete from MOVIMENTO where MOV_COD = ?"), {mov});
    shop.exec(QStringLiteral("delete from MOVIMENTOITENS where MOI_MOV = ?"), {mov});
    QCOMPARE(shop.stock(1), 100.0);
    QCOMPARE(shop.stock(2), 50.0);
}

void TstEstoque::itemGridMustAddUp_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("q1");
    QTest::addColumn<int>("q2");
    QTest::addColumn<double>("qtd");
    QTest::addColumn<QString>("message");
    QTest::newRow("grade soma 4, total 5") << true << 1 << 3 << 5.0 << kGrade;
    QTest::newRow("grade soma 5, total 5") << true << 2 << 3 << 5.0 << QString();
    QTest::newRow("sem grade não confere") << false << 1 << 3 << 5.0 << QString();
}

void TstEstoque::itemGridMustAddUp()
{
    QFETCH(bool, grid);
    QFETCH(int, q1);
    QFETCH(int, q2);
    QFETCH(double, qtd);
    QFETCH(QString, message);
    Shop shop;
    const QString error = shop.failure(
        QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_DTE, MOI_GRD, "
                       "MOI_Q01, MOI_Q02) values (10, 1, 1, 'S', ?, current_date, ?, ?, ?)"),
        {qtd, grid ? QVariant(1) : QVariant(), q1, q2});
    if (message.isEmpty()) {
        QCOMPARE(error, QString());
        QCOMPARE(shop.stock(1), 95.0);
    } else {
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(shop.stock(1), 100.0);
        QCOMPARE(shop.value(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 0);
    }
}

void TstEstoque::costPriceTakenFromProduct()
{
    Shop shop;
    shop.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRC) "
                             "values (10, 1, 1, 'S', 1, 99)"));
    QCOMPARE(toNumber(shop.value(QStringLiteral("select MOI_PRC from MOVIMENTOITENS where MOI_COD = 10"))), 10.0);
    shop.exec(QStringLiteral("update MOVIMENTOITENS set MOI_PRC = 99 where MOI_COD = 10"));
    QCOMPARE(toNumber(shop.value(QStringLiteral("select MOI_PRC from MOVIMENTOITENS where MOI_COD = 10"))), 99.0);
    shop.exec(QStringLiteral("update MOVIMENTOITENS set MOI_PRO = 2 where MOI_COD = 10"));
    QCOMPARE(toNumber(shop.value(QStringLiteral("select MOI_PRC from MOVIMENTOITENS where MOI_COD = 10"))), 20.0);
    // A product that does not exist keeps the given cost.
    shop.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRC) "
                             "values (11, 1, 999, 'S', 1, 7)"));
    QCOMPARE(toNumber(shop.value(QStringLiteral("select MOI_PRC from MOVIMENTOITENS where MOI_COD = 11"))), 7.0);
}

void TstEstoque::sizesMoveWithTheItem()
{
    Shop shop;
    QCOMPARE(shop.gridItem(10, 1, 3, QStringLiteral("S"), 1, 2, 3), QString());
    QCOMPARE(shop.size(3, 1), 1);
    QCOMPARE(shop.size(3, 2), 3);
    QCOMPARE(shop.stock(3), 4.0);
    shop.exec(QStringLiteral("delete from MOVIMENTOITENS where MOI_COD = 10"));
    QCOMPARE(shop.size(3, 1), 2);
    QCOMPARE(shop.size(3, 2), 5);
    QCOMPARE(shop.stock(3), 7.0);
}

void TstEstoque::shipmentKeepsOneConsignmentRow()
{
    Shop shop;
    QCOMPARE(shop.gridItem(10, 3, 3, QStringLiteral("R"), 1, 2, 3), QString());
    QCOMPARE(shop.consignedRows(), 1);
    QCOMPARE(shop.value(QStringLiteral("select ETE_TPC || '/' || ETE_INC || '/' || ETE_PRO || '/' || ETE_GRD || '/' || "
                                       "ETE_Q01 || '/' || ETE_Q02 from ESTOQUETERCEIROS where ETE_MOI = 10"))
                 .toString(),
             QStringLiteral("F/12345678909/3/1/1/2"));
    QCOMPARE(shop.value(QStringLiteral("select ETE_DTE from ESTOQUETERCEIROS")).toDate(), QDate::currentDate());
    QCOMPARE(shop.consigned(), 3.0);
    QCOMPARE(toNumber(shop.value(QStringLiteral("select ETE_PRU from ESTOQUETERCEIROS"))), 15.0);
    QCOMPARE(shop.stock(3), 4.0);

    shop.exec(QStringLiteral("update MOVIMENTOITENS set MOI_Q01 = 2, MOI_Q02 = 3, MOI_QTD = 5, MOI_PRU = 14 "
                             "where MOI_COD = 10"));
    QCOMPARE(shop.consignedRows(), 1);
    QCOMPARE(shop.consigned(), 5.0);
    QCOMPARE(toNumber(shop.value(QStringLiteral("select ETE_PRU from ESTOQUETERCEIROS"))), 14.0);
    QCOMPARE(shop.value(QStringLiteral("select ETE_Q01 * 10 + ETE_Q02 from ESTOQUETERCEIROS")).toInt(), 23);
    QCOMPARE(shop.stock(3), 2.0);
}

void TstEstoque::consignedSaleCannotExceedWhatIsOut_data()
{
    QTest::addColumn<double>("sold");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("left");
    QTest::newRow("vende 3 de 2") << 3.0 << kNegativo << 2.0;
    QTest::newRow("vende 2 de 2, acertado") << 2.0 << QString() << 0.0;
}

void TstEstoque::consignedSaleCannotExceedWhatIsOut()
{
    QFETCH(double, sold);
    QFETCH(QString, message);
    QFETCH(double, left);
    Shop shop;
    QCOMPARE(shop.item(10, 3, 1, QStringLiteral("R"), 2), QString());
    const QVariant ete = shop.eteOf(10);
    QVERIFY(!ete.isNull());
    const QString error = shop.item(11, 1, 1, QStringLiteral("V"), sold, true, ete);
    if (message.isEmpty())
        QCOMPARE(error, QString());
    else
        QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(shop.consigned(), left);
    QCOMPARE(shop.consignedRows(), 1);
    QCOMPARE(shop.stock(1), 98.0);
    QCOMPARE(shop.value(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_COD = 11")).toInt(),
             message.isEmpty() ? 1 : 0);
}

void TstEstoque::returnDrawsConsignmentOnlyWhenNamed()
{
    Shop shop;
    QCOMPARE(shop.item(10, 3, 1, QStringLiteral("R"), 4), QString());
    QCOMPARE(shop.stock(1), 96.0);
    QCOMPARE(shop.item(11, 4, 1, QStringLiteral("D"), 1, true, shop.eteOf(10)), QString());
    QCOMPARE(shop.stock(1), 97.0);
    QCOMPARE(shop.consigned(), 3.0);
    QCOMPARE(shop.item(12, 4, 1, QStringLiteral("D"), 1), QString());
    QCOMPARE(shop.stock(1), 98.0);
    QCOMPARE(shop.consigned(), 3.0);
    // Cancelling the named return puts the piece back with the customer.
    shop.exec(QStringLiteral("update MOVIMENTOITENS set MOI_SIT = 'C', MOI_DTE = null where MOI_COD = 11"));
    QCOMPARE(shop.consigned(), 4.0);
    QCOMPARE(shop.stock(1), 97.0);
}

// The consignment row is drawn down while it is still linked to the item; the link
// is cleared afterwards and the row stays.
void TstEstoque::deletedShipmentIsDrawnBeforeItsLinkGoes()
{
    Shop shop;
    QCOMPARE(shop.item(10, 3, 1, QStringLiteral("R"), 4), QString());
    const QVariant ete = shop.eteOf(10);
    shop.exec(QStringLiteral("delete from MOVIMENTOITENS where MOI_COD = 10"));
    QCOMPARE(shop.consignedRows(), 1);
    QVERIFY(shop.value(QStringLiteral("select ETE_MOI from ESTOQUETERCEIROS")).isNull());
    QCOMPARE(shop.consigned(), 0.0);
    QCOMPARE(shop.stock(1), 100.0);
    QCOMPARE(shop.value(QStringLiteral("select ETE_COD from ESTOQUETERCEIROS")), ete);
}

// A settlement sale removed whole, header first: the header's kind can no longer be read, and
// the pieces still go back to the customer's balance.
void TstEstoque::consignedSaleDeletedWithItsHeaderGivesBack()
{
    Shop shop;
    QCOMPARE(shop.item(10, 3, 1, QStringLiteral("R"), 5), QString());
    QCOMPARE(shop.item(11, 1, 1, QStringLiteral("V"), 2, true, shop.eteOf(10)), QString());
    QCOMPARE(shop.consigned(), 3.0);
    {
        FbTransaction tr(shop.db());
        for (const char *sql :
             {"delete from MOVIMENTO where MOV_COD = 1", "delete from MOVIMENTOITENS where MOI_MOV = 1"}) {
            FbStatement st(tr, QString::fromLatin1(sql));
            st.execute();
        }
        tr.commit();
    }
    QCOMPARE(shop.consigned(), 5.0);
    QCOMPARE(shop.stock(1), 95.0);
    // The row's last column is there for the programs that fill it.
    QCOMPARE(shop.value(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
                                       "'ESTOQUETERCEIROS' and RDB$FIELD_NAME = 'ETE_UAT'"))
                 .toInt(),
             1);
}

void TstEstoque::consignmentRowKeyAndGrid_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QVariant>("grid");
    QTest::addColumn<double>("qtd");
    QTest::addColumn<QString>("message");
    QTest::newRow("chave do gerador") << QVariant() << QVariant() << 4.0 << QString();
    QTest::newRow("chave dada") << QVariant(500) << QVariant() << 4.0 << QString();
    QTest::newRow("grade 2+3, total 5") << QVariant() << QVariant(1) << 5.0 << QString();
    QTest::newRow("grade 2+3, total 6") << QVariant() << QVariant(1) << 6.0 << kGradeTerceiros;
    QTest::newRow("quantidade negativa") << QVariant() << QVariant() << -1.0 << kNegativo;
}

void TstEstoque::consignmentRowKeyAndGrid()
{
    QFETCH(QVariant, key);
    QFETCH(QVariant, grid);
    QFETCH(double, qtd);
    QFETCH(QString, message);
    Shop shop;
    const qint64 before = shop.value(QStringLiteral("select gen_id(GEN_ETE_COD, 0) from rdb$database")).toLongLong();
    const QString error = shop.failure(
        QStringLiteral("insert into ESTOQUETERCEIROS (ETE_COD, ETE_TPC, ETE_INC, ETE_PRO, ETE_DTE, ETE_GRD, ETE_Q01, "
                       "ETE_Q02, ETE_QTD) values (?, 'F', '12345678909', 1, current_date, ?, 2, 3, ?)"),
        {key, grid, qtd});
    if (!message.isEmpty()) {
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(shop.consignedRows(), 0);
        return;
    }
    QCOMPARE(error, QString());
    const qlonglong stored = shop.value(QStringLiteral("select ETE_COD from ESTOQUETERCEIROS")).toLongLong();
    QCOMPARE(stored, key.isNull() ? before + 1 : key.toLongLong());
}

void TstEstoque::productTotalFollowsItsGrid()
{
    Shop shop;
    shop.exec(QStringLiteral("update PRODUTO set PRO_QTD = 100 where PRO_COD = 3"));
    QCOMPARE(shop.stock(3), 7.0);
    shop.exec(QStringLiteral("update PRODUTO set PRO_Q03 = 4 where PRO_COD = 3"));
    QCOMPARE(shop.stock(3), 11.0);
}

void TstEstoque::productReceivingAGridFillsFirstUsedSize()
{
    Shop shop;
    shop.exec(QStringLiteral("update PRODUTO set PRO_GRD = 2, PRO_G03 = 'G', PRO_G05 = 'XG' where PRO_COD = 1"));
    QCOMPARE(shop.size(1, 3), 100);
    QCOMPARE(shop.size(1, 5), 0);
    QCOMPARE(shop.size(1, 1), 0);
    QCOMPARE(shop.stock(1), 100.0);
    // Without any size label nothing moves into the sizes.
    shop.exec(QStringLiteral("update PRODUTO set PRO_GRD = 2 where PRO_COD = 2"));
    QCOMPARE(shop.stock(2), 50.0);
    QCOMPARE(shop.value(QStringLiteral("select PRO_Q01 + PRO_Q02 + PRO_Q03 from PRODUTO where PRO_COD = 2")).toInt(), 0);
}

void TstEstoque::productLosingItsGridZeroesSizes()
{
    Shop shop;
    shop.exec(QStringLiteral("update PRODUTO set PRO_GRD = null where PRO_COD = 3"));
    QCOMPARE(shop.size(3, 1), 0);
    QCOMPARE(shop.size(3, 2), 0);
    QCOMPARE(shop.stock(3), 7.0);
}

void TstEstoque::countLineOfGridProductMustAddUp()
{
    Shop shop;
    QCOMPARE(shop.failure(QStringLiteral("insert into BALANCOPRODUTO (BPR_COD, BLP_PRO, BLP_QTD, BLP_Q01) "
                                         "values (1, 3, 9, 2)")),
             QString());
    const QString error = shop.failure(QStringLiteral("update BALANCOPRODUTO set BLP_Q02 = 3 where BPR_COD = 1"));
    QVERIFY2(error.contains(kBalanco), qPrintable(error));
    QCOMPARE(shop.failure(QStringLiteral("update BALANCOPRODUTO set BLP_Q02 = 7 where BPR_COD = 1")), QString());
    // A product without grid is not checked.
    QCOMPARE(shop.failure(QStringLiteral("insert into BALANCOPRODUTO (BPR_COD, BLP_PRO, BLP_QTD, BLP_Q01) "
                                         "values (2, 1, 9, 2)")),
             QString());
    QCOMPARE(shop.failure(QStringLiteral("update BALANCOPRODUTO set BLP_Q02 = 1 where BPR_COD = 2")), QString());
}

PDV_TEST_GUILESS_MAIN(TstEstoque)
#include "tst_estoque.moc"
