// Columns, keys and indexes the upgrade adds to the sales, till, receivable, payment
// condition, card contract, transfer and stock count tables.
#include "stepfixture.h"

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Nearly all tests build their own SchemaTest::Database, then either read Firebird's system tables
// or try a statement against the sales tables, so one test leaves nothing behind for the next. Qt
// Test runs a function once per row of its _data partner.
class TstVendas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void addedColumns_data();
    void addedColumns();
    void movementIndexes();
    void saleReadIndexes_data();
    void saleReadIndexes();
    void saleWithoutEmployee();
    void releasingEmployeeKey();
    void catchUpStepKeepsWhatIsThere();
};

void TstVendas::initTestCase()
{
    // Qt Test calls initTestCase before the other slots, so the lock folder is set before the
    // first database is opened.
    TestSupport::useTestLockFolder();
}

void TstVendas::addedColumns_data()
{
    // The names and types given here must match the QFETCH lines of addedColumns. An empty
    // description still demands that the column exists; it then has to carry no text.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("description");
    QTest::newRow("TEF") << "MOVIMENTO" << "MOV_TEF" << "TEF FORMA 3 CARTAO (SIM - NAO)";
    QTest::newRow("liberou a venda") << "MOVIMENTO" << "MOV_OLV" << "OPERADOR QUE LIBEROU A VENDA";
    QTest::newRow("itens da venda") << "MOVIMENTO" << "MOV_QTD" << "";
    QTest::newRow("NF-e") << "MOVIMENTO" << "MOV_NFE" << "";
    QTest::newRow("consignação do item") << "MOVIMENTOITENS" << "MOI_ETE" << "";
    QTest::newRow("tipo de cartão") << "MOVIMENTOPARCELAS" << "MOP_TCT" << "TIPO CARTAO CREDITO / DEBITO / PRE-DATADO";
    QTest::newRow("funcionário do caixa") << "MOVIMENTOCAIXA" << "MCX_FUN" << "FUNCIOARIO QUE FINALIZOU A VENDA";
    QTest::newRow("receber") << "RECEBER" << "REC_IRP" << "";
    QTest::newRow("pagamento") << "RECEBERPAGTO" << "PRE_ATT" << "";
    QTest::newRow("atacado") << "CONDICAOPAGTO" << "CDP_SIA" << "SITUACAO A-ATIVO I-INATIVO ATACADO";
    QTest::newRow("comissão") << "CONDICAOPAGTO" << "CDP_COA" << "";
    // The blank at the end belongs to the expected text, as the comparison is character by
    // character.
    QTest::newRow("gerenciador") << "CONTRATOCARTAO" << "CTC_GER" << "GERENCIADOR 1-DIAL OU PAYGO 2-DISC 3-HIPER ";
    QTest::newRow("bandeira")
        << "CONTRATOCARTAO" << "CTC_BAN"
        << "BANDEIRA 0-NENHUMA 1-MASTERCARD 2-VISA 3-AMERICAN EXPRESS 4-TECBAN 5-BANRICOMPRAS 6-HIPERCARD "
           "7-DINERS CLUB INTERNATIONAL 8-AURA 9-ELO 10-DISCOVER 11-CABAL CRÉDITO 12-ACICARD";
    QTest::newRow("transferência") << "TRANSFERENCIA" << "TRA_OB5" << "OBSERVACAO 5";
    QTest::newRow("balanço") << "BALANCO" << "BAL_IPR" << "IMPORTA DAV";
    QTest::newRow("produto contado") << "BALANCOPRODUTO" << "BLP_MAC" << "ARMAZENA MAC DO COMPUTADOR";
}

void TstVendas::addedColumns()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, description);
    SchemaTest::Database d;
    // The coalesce keeps two cases apart: a column without a description gives an empty text, so a
    // null result is left to mean that no such column was found.
    const QVariant v = d.value(QStringLiteral("select coalesce(rdb$description, '') from rdb$relation_fields "
                                              "where rdb$relation_name = ? and rdb$field_name = ?"),
                               {table, column});
    QVERIFY2(!v.isNull(), qPrintable(table + QLatin1Char('.') + column));
    QCOMPARE(v.toString(), description);
}

void TstVendas::movementIndexes()
{
    SchemaTest::Database d;
    // list() joins the names it finds with commas, so a second index containing MOV_TRA, even as
    // one of several columns, would lengthen the text and fail the comparison. The trim removes
    // the padding of the system name columns.
    QCOMPARE(d.value(QStringLiteral(
                         "select list(trim(i.rdb$index_name)) from rdb$indices i "
                         "join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
                         "where i.rdb$relation_name = 'MOVIMENTO' and s.rdb$field_name = 'MOV_TRA'"))
                 .toString(),
             QStringLiteral("IDX_MOV_TRA"));
    // Both names must be there to reach 2. A null unique flag counts as 0, that is, not unique.
    QCOMPARE(d.value(QStringLiteral("select count(*) from rdb$indices where rdb$relation_name = 'MOVIMENTO' and "
                                    "rdb$index_name in ('FK_MOV_OFD', 'IDX_MOV_TPC') and coalesce(rdb$unique_flag, 0) = 0"))
                 .toInt(),
             2);
}

// The reads of every item and close find their rows through an index, whatever the size.
void TstVendas::saleReadIndexes_data()
{
    QTest::addColumn<QString>("indice");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("colunas");
    QTest::addColumn<int>("descendente");
    QTest::newRow("itens da venda em ordem") << "IDX_MOI_MOV_COD" << "MOVIMENTOITENS" << "MOI_MOV,MOI_COD" << 0;
    QTest::newRow("venda aberta do caixa") << "IDX_MOV_DTF_MOT" << "MOVIMENTO" << "MOV_DTF,MOV_MOT,MOV_NFE" << 0;
    QTest::newRow("caixa aberto") << "IDX_CXA_DHF" << "CAIXA" << "CXA_DHF" << 0;
    QTest::newRow("vendas do dia") << "IDX_MOV_DTE" << "MOVIMENTO" << "MOV_DTE" << 0;
    // The 1 is Firebird's index type for descending. Firebird walks an index in one direction, so
    // the highest MOV_SEQ of a MOV_MOT is reached first only through a descending one.
    QTest::newRow("próximo número do tipo") << "IDX_MOV_MOT_SEQ" << "MOVIMENTO" << "MOV_MOT,MOV_SEQ" << 1;
    QTest::newRow("próximo título") << "IDX_REC_COD" << "RECEBER" << "REC_COD" << 1;
}

void TstVendas::saleReadIndexes()
{
    QFETCH(QString, indice);
    QFETCH(QString, tabela);
    QFETCH(QString, colunas);
    QFETCH(int, descendente);
    SchemaTest::Database d;
    // Folds table, direction and key columns into one text, for example
    // MOVIMENTO:1:MOV_MOT,MOV_SEQ. The inner select orders the segments by position because the
    // column order of a key decides which searches can use it. An index that does not exist gives
    // no row and fails the comparison.
    const QString sql = QStringLiteral(
        "select trim(i.rdb$relation_name) || ':' || coalesce(i.rdb$index_type, 0) || ':' || "
        "(select list(trim(s.rdb$field_name)) from (select rdb$field_name from rdb$index_segments "
        "where rdb$index_name = i.rdb$index_name order by rdb$field_position) s) "
        "from rdb$indices i where i.rdb$index_name = '%1'").arg(indice);
    QCOMPARE(d.value(sql).toString(), QStringLiteral("%1:%2:%3").arg(tabela).arg(descendente).arg(colunas));
}

void TstVendas::saleWithoutEmployee()
{
    SchemaTest::Database d;
    // failure() gives the error text, empty when the statement worked. Naming just three columns
    // proves that no other column of MOVIMENTO, those for employees included, has to be supplied.
    QCOMPARE(d.failure(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE) values (1, 1, current_date)")),
             QString());
}

void TstVendas::releasingEmployeeKey()
{
    SchemaTest::Database d;
    d.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD) values (5)"));
    // Employee 6 does not exist. Looking for the key's name in the error keeps an unrelated
    // failure from passing as the refusal wanted here.
    QVERIFY(d.failure(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE, MOV_OLV) "
                                     "values (1, 1, current_date, 6)"))
                .contains(QStringLiteral("FK_MOV_OLV")));
    d.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE, MOV_OLV) values (2, 1, current_date, 5)"));
    // The sale refers to employee 5, so it can read 9 afterwards only if the key carries the new
    // number over to MOV_OLV.
    d.exec(QStringLiteral("update FUNCIONARIO set FUN_COD = 9"));
    QCOMPARE(d.value(QStringLiteral("select MOV_OLV from MOVIMENTO")).toInt(), 9);
}

// Run again on a database that has everything, the steps change nothing and fail nowhere.
void TstVendas::catchUpStepKeepsWhatIsThere()
{
    SchemaTest::Database d;
    for (const char *step : {"1200206", "1200702", "1300101", "1400101"})
        d.runStep(QString::fromLatin1(step));
    // Constraint names are unique in a Firebird database, so the count is 0 or 1; a repeated step
    // that dropped the key without making it again would give 0.
    QCOMPARE(d.value(QStringLiteral("select count(*) from rdb$relation_constraints "
                                    "where rdb$constraint_name = 'FK_MOV_OLV'"))
                 .toInt(),
             1);
}

// The class is declared in a source file, so the moc output has to be included here, after the
// declaration.
PDV_TEST_GUILESS_MAIN(TstVendas)
#include "tst_vendas.moc"
