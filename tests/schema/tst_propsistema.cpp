// The settings table PROPSISTEMA as the upgrade leaves it: its columns with their
// defaults and descriptions, catch-up of columns an older database missed, and the
// values the steps write into the row.
#include "stepfixture.h"

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtTest/QtTest>
#include <tests/support/testmain.h>

namespace {

QString columnInfo(SchemaTest::Database &d, const QString &column)
{
    return d.value(QStringLiteral(
                       "select f.rdb$field_type || '/' || coalesce(f.rdb$character_length, 0) || '/' || "
                       "coalesce(rf.rdb$null_flag, 0) from rdb$relation_fields rf "
                       "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                       "where rf.rdb$relation_name = 'PROPSISTEMA' and rf.rdb$field_name = ?"),
                   {column})
        .toString();
}

QString description(SchemaTest::Database &d, const QString &column)
{
    return d.value(QStringLiteral("select rdb$description from rdb$relation_fields "
                                  "where rdb$relation_name = 'PROPSISTEMA' and rdb$field_name = ?"),
                   {column})
        .toString();
}

QString asText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.metaType() == QMetaType::fromType<Currency>())
        return QString::number(v.value<Currency>().toDouble());
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate().toString(Qt::ISODate);
    return v.toString().trimmed();
}

} // namespace

class TstPropSistema : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void defaultsOfANewRow_data();
    void defaultsOfANewRow();
    void descriptions_data();
    void descriptions();
    void everySettingArrives();
    void missedColumnArrivesLater();
    void carriedCashFromTheNewestRegister_data();
    void carriedCashFromTheNewestRegister();
};

void TstPropSistema::initTestCase()
{
    TestSupport::useTestLockFolder();
}

void TstPropSistema::defaultsOfANewRow_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    QTest::newRow("carnê") << "PRS_ICP" << "0";
    QTest::newRow("DANFE retrato") << "PRS_ADAN" << "1";
    QTest::newRow("homologação") << "PRS_AAMB" << "2";
    QTest::newRow("tentativas") << "PRS_ITEC" << "5";
    QTest::newRow("cópias do DANFE") << "PRS_QTCD" << "2";
    QTest::newRow("parcelas na NF-e") << "PRS_APNF" << "N";
    QTest::newRow("devolução sem operação") << "PRS_ODE" << "<null>";
    QTest::newRow("saldo de caixa") << "PRS_SCD" << "0";
    QTest::newRow("usuário corrente") << "PRS_UDE" << "SYSDBA";
    QTest::newRow("período do último caixa") << "PRS_PUC" << "1";
    QTest::newRow("cartão sem padrão") << "PRS_UCC" << "<null>";
    QTest::newRow("cartão fidelidade") << "PRS_UCF" << "N";
    QTest::newRow("modelo de nota") << "PRS_MNF" << "1";
    QTest::newRow("pasta do PAF") << "PRS_BPAF" << "C:\\ARQUIVOS DE PROGRAMA\\ZELTO\\VEZIDAZOZO";
    QTest::newRow("fidelidade percentual") << "PRS_CFP" << "3";
    QTest::newRow("fidelidade valor") << "PRS_TPV" << "100";
    QTest::newRow("limite de saldo") << "PRS_LSC" << "0";
    QTest::newRow("data de exportação") << "PRS_DUEC" << "2013-02-28";
    QTest::newRow("observação vazia") << "PRS_ORV" << "<null>";
    QTest::newRow("informa vendedor") << "PRS_IOVV" << "<null>";
    QTest::newRow("preço por grade") << "PRS_PPDT" << "N";
    QTest::newRow("confirma valor") << "PRS_TDPP" << "S";
}

void TstPropSistema::defaultsOfANewRow()
{
    QFETCH(QString, column);
    QFETCH(QString, expected);
    SchemaTest::Database d;
    d.exec(QStringLiteral("insert into PROPSISTEMA (PRS_COD) values (1)"));
    QCOMPARE(asText(d.value(QStringLiteral("select %1 from PROPSISTEMA").arg(column))), expected);
}

void TstPropSistema::descriptions_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("promissória") << "PRS_INP" << "IMPRIME NOTA PROMISSORIA";
    QTest::newRow("desconto além da condição") << "PRS_LDMP" << "LIMITE DE DESCONTO MAXIMO PERMITIDO ALEM DA CONDICAO";
    QTest::newRow("saldo de caixa") << "PRS_SCD" << "SALDO CAIXA DINHEIRO";
    QTest::newRow("múltiplos cartões") << "PRS_UMC" << "UTILIZA MULTIPLOS CARTOES DE CREDITO P/ PAGAMENTO";
    QTest::newRow("observação na venda") << "PRS_HOV" << "HABILITA OBSERVACAO NA VENDA";
    QTest::newRow("vendedor na venda") << "PRS_IOVV" << "INFORMA VENDEDOR NA VENDA";
    QTest::newRow("sem descrição") << "PRS_UEC" << "";
    QTest::newRow("sem descrição de 1300501") << "PRS_DUEC" << "";
}

void TstPropSistema::descriptions()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    SchemaTest::Database d;
    QCOMPARE(description(d, column), text);
}

void TstPropSistema::everySettingArrives()
{
    SchemaTest::Database d;
    // The base columns and the 84 the steps add.
    QCOMPARE(d.value(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = 'PROPSISTEMA' "
                                    "and rdb$field_name starting with 'PRS_'"))
                 .toInt(),
             7 + 84);
    // type/length/not-null: CHAR 14, VARCHAR 37, INTEGER 8, DATE 12.
    QCOMPARE(columnInfo(d, QStringLiteral("PRS_CECL")), QStringLiteral("37/1/1"));
    QCOMPARE(columnInfo(d, QStringLiteral("PRS_ECTD")), QStringLiteral("37/50/0"));
    QCOMPARE(columnInfo(d, QStringLiteral("PRS_OPR")), QStringLiteral("8/0/0"));
    QCOMPARE(columnInfo(d, QStringLiteral("PRS_DUEC")), QStringLiteral("12/0/1"));
    QCOMPARE(columnInfo(d, QStringLiteral("PRS_UEC")), QStringLiteral("14/1/1"));
    // The loyalty switch came as VARCHAR(2) before the catch-up step re-issued it narrower.
    QCOMPARE(columnInfo(d, QStringLiteral("PRS_UCF")), QStringLiteral("37/2/1"));
}

// A database that had PRS_INP but not PRS_ICP misses PRS_ICP at its first step (the two
// come in one statement) and gets it at the catch-up step.
void TstPropSistema::missedColumnArrivesLater()
{
    SchemaTest::Database d;
    d.exec(QStringLiteral("alter table PROPSISTEMA drop PRS_ICP"));
    d.runStep(QStringLiteral("1000701"));
    QCOMPARE(columnInfo(d, QStringLiteral("PRS_ICP")), QString());
    d.runStep(QStringLiteral("1300501"));
    QCOMPARE(columnInfo(d, QStringLiteral("PRS_ICP")), QStringLiteral("8/0/1"));
    d.exec(QStringLiteral("insert into PROPSISTEMA (PRS_COD) values (1)"));
    QCOMPARE(d.value(QStringLiteral("select PRS_ICP from PROPSISTEMA")).toInt(), 0);
}

void TstPropSistema::carriedCashFromTheNewestRegister_data()
{
    QTest::addColumn<bool>("registers");
    QTest::addColumn<double>("expected");
    QTest::newRow("sem caixa") << false << 0.0;
    QTest::newRow("caixa mais recente") << true << 42.5;
}

void TstPropSistema::carriedCashFromTheNewestRegister()
{
    QFETCH(bool, registers);
    QFETCH(double, expected);
    SchemaTest::Database d;
    d.exec(QStringLiteral("insert into PROPSISTEMA (PRS_COD, PRS_SCD) values (1, 99)"));
    if (registers) {
        const QString ins = QStringLiteral(
            "insert into CAIXA (CXA_DTA, CXA_PER, CXA_DHF, CXA_DIN) values (?, ?, current_timestamp, ?)");
        d.exec(ins, {QDate(2024, 3, 1), 2, 10.0});
        d.exec(ins, {QDate(2024, 3, 2), 1, 30.0});
        d.exec(ins, {QDate(2024, 3, 2), 2, 42.5});
        d.exec(ins, {QDate(2024, 2, 28), 9, 7.0});
    }
    d.runStep(QStringLiteral("1200201"));
    QCOMPARE(d.value(QStringLiteral("select PRS_SCD from PROPSISTEMA")).value<Currency>().toDouble(), expected);
}

PDV_TEST_GUILESS_MAIN(TstPropSistema)
#include "tst_propsistema.moc"
