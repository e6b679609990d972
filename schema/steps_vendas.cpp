// Steps that add columns, keys and indexes to the sales, till, receivable, payment
// condition, card contract, transfer and stock count tables.
#include <schema/steplibrary.h>

namespace Schema {

namespace {

const QString kIso = QStringLiteral(" CHARACTER SET ISO8859_1 ");

QString comment(const QString &table, const QString &column, const QString &text)
{
    return QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'").arg(table, column, text);
}

// A guarded addition of one column followed by its description. The description is
// guarded too: where the column could not be added there is nothing to describe.
void addDescribed(StepBuilder &b, const QString &table, const QString &column, const QString &definition,
                  const QString &description)
{
    b.guarded(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, definition));
    if (!description.isEmpty())
        b.guarded(comment(table, column, description));
}

void addPlain(StepBuilder &b, const QString &table, const QString &column, const QString &definition)
{
    addDescribed(b, table, column, definition, QString());
}

const QString kBandeiras = QStringLiteral(
    "BANDEIRA 0-NENHUMA 1-MASTERCARD 2-VISA 3-AMERICAN EXPRESS 4-TECBAN 5-BANRICOMPRAS 6-HIPERCARD "
    "7-DINERS CLUB INTERNATIONAL 8-AURA 9-ELO 10-DISCOVER 11-CABAL CRÉDITO 12-ACICARD");

} // namespace

void addVendasSteps(StepBuilder &b)
{
    b.step(QStringLiteral("1000901"));
    addDescribed(b, QStringLiteral("CONTRATOCARTAO"), QStringLiteral("CTC_GER"),
                 QStringLiteral("CHAR(1)") + kIso + QStringLiteral("DEFAULT '1' NOT NULL COLLATE PT_PT"),
                 QStringLiteral("GERENCIADOR 1-DIAL OU PAYGO 2-DISC 3-HIPER "));

    b.step(QStringLiteral("1001002"));
    addDescribed(b, QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_TEF"),
                 QStringLiteral("VARCHAR(1)") + kIso + QStringLiteral("COLLATE PT_PT"),
                 QStringLiteral("TEF FORMA 3 CARTAO (SIM - NAO)"));

    b.step(QStringLiteral("1001104"));
    addDescribed(b, QStringLiteral("MOVIMENTOCAIXA"), QStringLiteral("MCX_FUN"), QStringLiteral("INTEGER"),
                 QStringLiteral("FUNCIOARIO QUE FINALIZOU A VENDA"));

    b.step(QStringLiteral("1100202"))
        .guarded(QStringLiteral("CREATE INDEX FK_MOV_MOT ON MOVIMENTO (MOV_TRA)"))
        .guarded(QStringLiteral("CREATE INDEX FK_MOV_OFD ON MOVIMENTO (MOV_FIL, MOV_OFD, MOV_OFP, MOV_OFL)"));

    b.step(QStringLiteral("1100301"))
        .guarded(QStringLiteral("CREATE INDEX IDX_MOV_TPC ON MOVIMENTO (MOV_TPC, MOV_INC)"));

    // Wholesale variants of the retail settings of a payment condition.
    b.step(QStringLiteral("1101301"))
        .guarded(QStringLiteral("ALTER TABLE CONDICAOPAGTO "
                                "ADD CDP_ACA NUMERIC(6,2) DEFAULT 0 NOT NULL, "
                                "ADD CDP_DEA NUMERIC(6,2) DEFAULT 0 NOT NULL, "
                                "ADD CDP_SIA CHAR(1)")
                 + kIso
                 + QStringLiteral("DEFAULT 'I' NOT NULL COLLATE PT_PT, "
                                  "ADD CDP_LIA NUMERIC(15,2) DEFAULT 0 NOT NULL, "
                                  "ADD CDP_LDA INTEGER DEFAULT 1000 NOT NULL"))
        .guarded(comment(QStringLiteral("CONDICAOPAGTO"), QStringLiteral("CDP_ACA"),
                         QStringLiteral("% DE ACRESCIMO ATACADO")))
        .guarded(comment(QStringLiteral("CONDICAOPAGTO"), QStringLiteral("CDP_DEA"),
                         QStringLiteral("% DE DESCONTO ATACADO")))
        .guarded(comment(QStringLiteral("CONDICAOPAGTO"), QStringLiteral("CDP_SIA"),
                         QStringLiteral("SITUACAO A-ATIVO I-INATIVO ATACADO")))
        .guarded(comment(QStringLiteral("CONDICAOPAGTO"), QStringLiteral("CDP_LIA"),
                         QStringLiteral("LIBERAR A PARTIR DO VALOR DEFINIDO ATACADO")))
        .guarded(comment(QStringLiteral("CONDICAOPAGTO"), QStringLiteral("CDP_LDA"),
                         QStringLiteral("LIMITE DE DIAS APOS O ULTIMO VENCIMENTO ATACADO")));

    // The MOV_TRA index gets its proper name.
    b.step(QStringLiteral("1200206"))
        .guarded(QStringLiteral("DROP INDEX FK_MOV_MOT"))
        .guarded(QStringLiteral("CREATE INDEX IDX_MOV_TRA ON MOVIMENTO (MOV_TRA)"));

    b.step(QStringLiteral("1200501"));
    addDescribed(b, QStringLiteral("BALANCO"), QStringLiteral("BAL_MAC"),
                 QStringLiteral("VARCHAR(60)") + kIso + QStringLiteral("COLLATE PT_PT"),
                 QStringLiteral("ARMAZENA MAC DO COMPUTADOR"));
    addDescribed(b, QStringLiteral("BALANCOPRODUTO"), QStringLiteral("BLP_MAC"),
                 QStringLiteral("VARCHAR(60)") + kIso + QStringLiteral("COLLATE PT_PT"),
                 QStringLiteral("ARMAZENA MAC DO COMPUTADOR"));

    b.step(QStringLiteral("1200601"));
    addDescribed(b, QStringLiteral("BALANCO"), QStringLiteral("BAL_IPR"),
                 QStringLiteral("CHAR(1)") + kIso + QStringLiteral("DEFAULT 'N' NOT NULL COLLATE PT_PT"),
                 QStringLiteral("IMPORTA DAV"));

    b.step(QStringLiteral("1200702"));
    addDescribed(b, QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_BAN"), QStringLiteral("INTEGER"),
                 QStringLiteral("BANDEIRA DO CARTAO"));
    addDescribed(b, QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_OB2"),
                 QStringLiteral("VARCHAR(80)") + kIso + QStringLiteral("COLLATE PT_PT"),
                 QStringLiteral("OBSERVACAO 2"));
    addDescribed(b, QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_OB3"),
                 QStringLiteral("VARCHAR(80)") + kIso + QStringLiteral("COLLATE PT_PT"),
                 QStringLiteral("OBSERVACAO 3"));
    b.guarded(QStringLiteral("ALTER TABLE MOVIMENTOPARCELAS ADD MOP_ADC SMALLINT, ADD MOP_BAN SMALLINT, "
                             "ADD MOP_TCT SMALLINT"))
        .guarded(comment(QStringLiteral("MOVIMENTOPARCELAS"), QStringLiteral("MOP_ADC"),
                         QStringLiteral("ADMINISTRADORA CARTAO")))
        .guarded(comment(QStringLiteral("MOVIMENTOPARCELAS"), QStringLiteral("MOP_BAN"),
                         QStringLiteral("BANDEIRA CARTAO")))
        .guarded(comment(QStringLiteral("MOVIMENTOPARCELAS"), QStringLiteral("MOP_TCT"),
                         QStringLiteral("TIPO CARTAO CREDITO / DEBITO / PRE-DATADO")));
    addDescribed(b, QStringLiteral("CONTRATOCARTAO"), QStringLiteral("CTC_BAN"),
                 QStringLiteral("INTEGER DEFAULT 0 NOT NULL"), kBandeiras);
    {
        QStringList adds;
        for (int i = 1; i <= 5; ++i)
            adds << QStringLiteral("ADD TRA_OB%1 VARCHAR(40)").arg(i) + kIso + QStringLiteral("COLLATE PT_PT");
        b.guarded(QStringLiteral("ALTER TABLE TRANSFERENCIA ") + adds.join(QStringLiteral(", ")));
        for (int i = 1; i <= 5; ++i)
            b.guarded(comment(QStringLiteral("TRANSFERENCIA"), QStringLiteral("TRA_OB%1").arg(i),
                              QStringLiteral("OBSERVACAO %1").arg(i)));
    }

    // The employee who released the sale; the column itself comes only with 1300101.
    b.step(QStringLiteral("1200901"))
        .guarded(QStringLiteral("ALTER TABLE MOVIMENTO ADD CONSTRAINT FK_MOV_OLV FOREIGN KEY (MOV_OLV) "
                                "REFERENCES FUNCIONARIO (FUN_COD) ON UPDATE CASCADE"));

    b.step(QStringLiteral("1300101"));
    addDescribed(b, QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_OLV"), QStringLiteral("INTEGER"),
                 QStringLiteral("OPERADOR QUE LIBEROU A VENDA"));
    b.guarded(QStringLiteral("ALTER TABLE MOVIMENTO ADD CONSTRAINT FK_MOV_OLV FOREIGN KEY (MOV_OLV) "
                             "REFERENCES FUNCIONARIO (FUN_COD) ON UPDATE CASCADE"))
        // The catalogue refuses direct writes: drop the NOT NULL rule, keeping the data.
        .run(QStringLiteral("ALTER TABLE MOVIMENTO ALTER MOV_FUN DROP NOT NULL"));

    // Columns of earlier steps once more, for databases that missed them, and new ones.
    b.step(QStringLiteral("1400101"));
    addPlain(b, QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_BAN"), QStringLiteral("INTEGER"));
    addPlain(b, QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_OLV"), QStringLiteral("INTEGER"));
    addPlain(b, QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_QTD"), QStringLiteral("NUMERIC(14,2) DEFAULT 0 NOT NULL"));
    addPlain(b, QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_ESP"),
             QStringLiteral("VARCHAR(20)") + kIso + QStringLiteral("COLLATE PT_PT"));
    addPlain(b, QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_NFE"),
             QStringLiteral("VARCHAR(20)") + kIso + QStringLiteral("COLLATE PT_PT"));
    addPlain(b, QStringLiteral("MOVIMENTOPARCELAS"), QStringLiteral("MOP_ADC"), QStringLiteral("SMALLINT"));
    addPlain(b, QStringLiteral("MOVIMENTOPARCELAS"), QStringLiteral("MOP_BAN"), QStringLiteral("SMALLINT"));
    addPlain(b, QStringLiteral("MOVIMENTOPARCELAS"), QStringLiteral("MOP_TCT"), QStringLiteral("SMALLINT"));
    addPlain(b, QStringLiteral("RECEBER"), QStringLiteral("REC_IRP"), QStringLiteral("INTEGER"));
    addPlain(b, QStringLiteral("RECEBERPAGTO"), QStringLiteral("PRE_ATT"), QStringLiteral("INTEGER"));
    addPlain(b, QStringLiteral("CONDICAOPAGTO"), QStringLiteral("CDP_COM"),
             QStringLiteral("NUMERIC(6,2) DEFAULT 0 NOT NULL"));
    addPlain(b, QStringLiteral("CONDICAOPAGTO"), QStringLiteral("CDP_COA"),
             QStringLiteral("NUMERIC(6,2) DEFAULT 0 NOT NULL"));
    addPlain(b, QStringLiteral("CONTRATOCARTAO"), QStringLiteral("CTC_BAN"),
             QStringLiteral("INTEGER DEFAULT 0 NOT NULL"));

    // What a sale reads on every item and close, so that it costs the same after years of
    // trading: the sale's items, the open sale of the till, the day's sales, the next number
    // of a movement kind (read backwards, one entry) and the next receivable code.
    b.step(QStringLiteral("2501341"))
        .guarded(QStringLiteral("CREATE INDEX IDX_MOI_MOV ON MOVIMENTOITENS (MOI_MOV)"))
        .guarded(QStringLiteral("CREATE INDEX IDX_MOV_DTF ON MOVIMENTO (MOV_DTF)"))
        .guarded(QStringLiteral("CREATE INDEX IDX_MOV_DTE ON MOVIMENTO (MOV_DTE)"))
        .guarded(QStringLiteral("CREATE DESCENDING INDEX IDX_MOV_MOT_SEQ ON MOVIMENTO (MOV_MOT, MOV_SEQ)"))
        .guarded(QStringLiteral("CREATE DESCENDING INDEX IDX_REC_COD ON RECEBER (REC_COD)"));

    // The sale's items are read in their order: on the item alone the engine walked the whole
    // primary key of MOVIMENTOITENS to sort them. The open sale of the till is found by one
    // index instead of crossing the day's one with every sale of the kind, and the open till
    // without reading every day's till. The indexes they replace are their first column and
    // would only cost every write.
    b.step(QStringLiteral("2501343"))
        .guarded(QStringLiteral("CREATE INDEX IDX_MOI_MOV_COD ON MOVIMENTOITENS (MOI_MOV, MOI_COD)"))
        .guarded(QStringLiteral("DROP INDEX IDX_MOI_MOV"))
        .guarded(QStringLiteral("CREATE INDEX IDX_MOV_DTF_MOT ON MOVIMENTO (MOV_DTF, MOV_MOT, MOV_NFE)"))
        .guarded(QStringLiteral("DROP INDEX IDX_MOV_DTF"))
        .guarded(QStringLiteral("CREATE INDEX IDX_CXA_DHF ON CAIXA (CXA_DHF)"));

    // The money a sale moves through outside services (cards, PIX, gift card, cashback), one
    // row per operation, written before the service is asked: 'R' while the sale is not stored,
    // 'D' due from the commit that stores the sale, 'C' confirmed or posted, 'X' undone; a post
    // made after the commit keeps what it sends. A restart settles what a failure or a kill left
    // between the service and the sale. The PIX charge keeps the sale it was made for.
    b.step(QStringLiteral("2501601"))
        .guarded(QStringLiteral(R"(CREATE TABLE OPERACAOEXTERNA (
            OPX_COD INTEGER NOT NULL,
            OPX_MOV INTEGER NOT NULL,
            OPX_SRV VARCHAR(10) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            OPX_IDT VARCHAR(100) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            OPX_RED VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            OPX_FIN VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            OPX_VLR NUMERIC(15,2) DEFAULT 0 NOT NULL,
            OPX_STS CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'R' NOT NULL COLLATE PT_PT,
            OPX_DTA TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
            OPX_ATU TIMESTAMP,
            OPX_DAD BLOB SUB_TYPE 0 SEGMENT SIZE 80,
            CONSTRAINT PK_OPX_COD PRIMARY KEY (OPX_COD)))"))
        .guarded(QStringLiteral("CREATE GENERATOR GEN_OPX_COD"))
        .guarded(QStringLiteral("CREATE INDEX IDX_OPX_MOV ON OPERACAOEXTERNA (OPX_MOV)"))
        .guarded(QStringLiteral("CREATE INDEX IDX_OPX_STS ON OPERACAOEXTERNA (OPX_STS)"))
        .guarded(QStringLiteral("ALTER TABLE MOVIMENTOPIX ADD MPX_MOV INTEGER"))
        .guarded(QStringLiteral("GRANT ALL ON OPERACAOEXTERNA TO ") + shopAccount());

    // Returns at the till: a collection closed to returns, a colour blocked for returns.
    b.step(QStringLiteral("2501840"));
    addDescribed(b, QStringLiteral("COLECAO"), QStringLiteral("CLO_BDV"),
                 QStringLiteral("CHAR(1)") + kIso + QStringLiteral("DEFAULT 'S' COLLATE PT_PT"),
                 QStringLiteral("PERMITE DEVOLUCAO"));
    addDescribed(b, QStringLiteral("COR"), QStringLiteral("COR_BDV"),
                 QStringLiteral("CHAR(1)") + kIso + QStringLiteral("DEFAULT 'N' COLLATE PT_PT"),
                 QStringLiteral("BLOQUEIA DEVOLUCAO"));

    // Other stock movements: the cost update on save and the detail of other entries and exits.
    b.step(QStringLiteral("2501841"));
    // The reason of a movement keeps a release note after it.
    b.run(QStringLiteral("ALTER TABLE MOVIMENTO ALTER MOV_OBS TYPE VARCHAR(200) CHARACTER SET ISO8859_1"));
    addDescribed(b, QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_APC"),
                 QStringLiteral("CHAR(1)") + kIso + QStringLiteral("DEFAULT 'N' COLLATE PT_PT"),
                 QStringLiteral("ATUALIZA CUSTO"));
    addDescribed(b, QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_DOM"),
                 QStringLiteral("CHAR(1)") + kIso + QStringLiteral("COLLATE PT_PT"), QStringLiteral("DETALHE"));

    // Every close and coupon opening asks for the latest daily-stock date: without the index
    // the engine read every product for it (30 ms a close at 100,000 products). The column
    // changes once a day, when the daily stock is taken.
    b.step(QStringLiteral("2502760"))
        .guarded(QStringLiteral("CREATE DESCENDING INDEX IDX_PRO_DEM ON PRODUTO (PRO_DEM)"));
}

} // namespace Schema
