// Steps of the stock rules: the movement item triggers that move the product's stock
// (total and per size) and the consignment stock at customers (ESTOQUETERCEIROS), the
// product's grid trigger and the stock count line check.
#include <schema/steplibrary.h>

namespace Schema {

namespace {

// The fourteen sizes of a grid: pattern with %1 for "01" … "14", joined by sep.
QString sizes(const QString &pattern, const QString &sep = QStringLiteral(", "))
{
    QStringList parts;
    for (int i = 1; i <= 14; ++i)
        parts << pattern.arg(i, 2, 10, QLatin1Char('0'));
    return parts.join(sep);
}

// "SET PRO_QTD = PRO_QTD + OLD.MOI_QTD, PRO_Q01 = PRO_Q01 + OLD.MOI_Q01, …"
QString moveProduct(const QString &sign, const QString &row)
{
    return QStringLiteral("UPDATE PRODUTO SET PRO_QTD = PRO_QTD %1 %2.MOI_QTD, ").arg(sign, row)
           + sizes(QStringLiteral("PRO_Q%1 = PRO_Q%1 ") + sign + QLatin1Char(' ') + row + QStringLiteral(".MOI_Q%1"))
           + QStringLiteral(" WHERE PRO_COD = %1.MOI_PRO;").arg(row);
}

QString moveConsigned(const QString &sign, const QString &row, const QString &where)
{
    return QStringLiteral("UPDATE ESTOQUETERCEIROS SET ETE_QTD = ETE_QTD %1 %2.MOI_QTD, ").arg(sign, row)
           + sizes(QStringLiteral("ETE_Q%1 = ETE_Q%1 ") + sign + QLatin1Char(' ') + row + QStringLiteral(".MOI_Q%1"))
           + QStringLiteral(" WHERE ") + where + QLatin1Char(';');
}

QString itemCheckTrigger()
{
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER TR_MOI_BINSUPD FOR MOVIMENTOITENS ACTIVE BEFORE INSERT OR UPDATE POSITION 0\n"
               "AS\n"
               "BEGIN\n"
               "  IF (NEW.MOI_GRD IS NOT NULL) THEN\n"
               "    IF ((")
           + sizes(QStringLiteral("NEW.MOI_Q%1"), QStringLiteral(" + "))
           + QStringLiteral(
               ") <> NEW.MOI_QTD) THEN\n"
               "      EXCEPTION EX_GERAL 'Total da Grade Difere da Quantidade Total!';\n"
               "  IF (INSERTING OR (NEW.MOI_PRO IS DISTINCT FROM OLD.MOI_PRO)) THEN\n"
               "    SELECT COALESCE(PRO_PRC, 0) FROM PRODUTO WHERE PRO_COD = NEW.MOI_PRO INTO NEW.MOI_PRC;\n"
               "END");
}

// Old side: the stored row's effect undone (update, or any delete of an item that had
// moved stock). New side: the written row's effect applied. Shipments add the new
// quantities before they take the old ones away, consigned sales and returns give the
// old ones back before they take the new ones, so only a negative final balance fails.
// A deleted shipment is drawn from its consignment row before the row's link to the
// item is cleared (TR_MOI_BDEL).
QString itemStockTrigger()
{
    const QString oldSide = QStringLiteral("(UPDATING OR DELETING) AND OLD.MOI_DTE IS NOT NULL");
    const QString newSide = QStringLiteral("(INSERTING OR UPDATING) AND NEW.MOI_DTE IS NOT NULL");
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER TR_MOI_AINSUPDDEL FOR MOVIMENTOITENS ACTIVE AFTER INSERT OR UPDATE OR DELETE "
               "POSITION 0\n"
               "AS\n"
               "DECLARE VARIABLE NROLINHAS INTEGER;\n"
               "DECLARE VARIABLE TIPO VARCHAR(4);\n"
               "DECLARE VARIABLE INSCRICAO VARCHAR(14);\n"
               "BEGIN\n"
               "  IF (")
           + oldSide + QStringLiteral(") THEN\n  BEGIN\n    IF (OLD.MOI_SIT IN ('S', 'R')) THEN\n      ")
           + moveProduct(QStringLiteral("+"), QStringLiteral("OLD"))
           + QStringLiteral("\n    ELSE IF (OLD.MOI_SIT IN ('E', 'D')) THEN\n      ")
           + moveProduct(QStringLiteral("-"), QStringLiteral("OLD")) + QStringLiteral("\n  END\n")
           + QStringLiteral("  IF (") + newSide
           + QStringLiteral(") THEN\n  BEGIN\n    IF (NEW.MOI_SIT IN ('S', 'R')) THEN\n      ")
           + moveProduct(QStringLiteral("-"), QStringLiteral("NEW"))
           + QStringLiteral("\n    ELSE IF (NEW.MOI_SIT IN ('E', 'D')) THEN\n      ")
           + moveProduct(QStringLiteral("+"), QStringLiteral("NEW")) + QStringLiteral("\n  END\n")
           + QStringLiteral("  IF (") + newSide
           + QStringLiteral(
               " AND NEW.MOI_SIT = 'R') THEN\n"
               "  BEGIN\n"
               "    SELECT COUNT(*) FROM ESTOQUETERCEIROS WHERE ETE_MOI = NEW.MOI_COD INTO :NROLINHAS;\n"
               "    SELECT MOV_TPC, MOV_INC FROM MOVIMENTO WHERE MOV_COD = NEW.MOI_MOV INTO :TIPO, :INSCRICAO;\n"
               "    IF (NROLINHAS = 0) THEN\n"
               "      INSERT INTO ESTOQUETERCEIROS (ETE_MOI, ETE_PRO, ETE_DTE, ETE_TPC, ETE_INC, ETE_GRD)\n"
               "      VALUES (NEW.MOI_COD, NEW.MOI_PRO, NEW.MOI_DTE, :TIPO, :INSCRICAO, NEW.MOI_GRD);\n"
               "    UPDATE ESTOQUETERCEIROS SET ETE_PRO = NEW.MOI_PRO, ETE_GRD = NEW.MOI_GRD, ETE_PRU = NEW.MOI_PRU,\n"
               "      ETE_DTE = NEW.MOI_DTE, ETE_QTD = ETE_QTD + NEW.MOI_QTD, ")
           + sizes(QStringLiteral("ETE_Q%1 = ETE_Q%1 + NEW.MOI_Q%1"))
           + QStringLiteral(
               "\n     WHERE ETE_MOI = NEW.MOI_COD;\n"
               "  END\n"
               "  IF (UPDATING AND OLD.MOI_DTE IS NOT NULL AND OLD.MOI_SIT = 'R') THEN\n    ")
           + moveConsigned(QStringLiteral("-"), QStringLiteral("OLD"), QStringLiteral("ETE_MOI = OLD.MOI_COD"))
           + QStringLiteral("\n  IF (") + oldSide + QStringLiteral(" AND OLD.MOI_SIT IN ('V', 'D')) THEN\n    ")
           + moveConsigned(QStringLiteral("+"), QStringLiteral("OLD"), QStringLiteral("ETE_COD = OLD.MOI_ETE"))
           + QStringLiteral("\n  IF (") + newSide + QStringLiteral(" AND NEW.MOI_SIT IN ('V', 'D')) THEN\n    ")
           + moveConsigned(QStringLiteral("-"), QStringLiteral("NEW"), QStringLiteral("ETE_COD = NEW.MOI_ETE"))
           + QStringLiteral("\nEND");
}

QString shipmentDeleteTrigger()
{
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER TR_MOI_BDEL FOR MOVIMENTOITENS ACTIVE BEFORE DELETE POSITION 0\n"
               "AS\n"
               "BEGIN\n"
               "  IF (OLD.MOI_DTE IS NOT NULL AND OLD.MOI_SIT = 'R') THEN\n    ")
           + moveConsigned(QStringLiteral("-"), QStringLiteral("OLD"), QStringLiteral("ETE_MOI = OLD.MOI_COD"))
           + QStringLiteral("\nEND");
}

// The total of a product with a grid is the sum of its sizes; a product that just got a
// grid puts its stock in the first size its grid uses; one that lost it has no sizes.
QString productGridTrigger()
{
    QString firstSize;
    for (int i = 1; i <= 14; ++i) {
        const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        firstSize += (i == 1 ? QStringLiteral("      IF") : QStringLiteral("      ELSE IF"))
                     + QStringLiteral(" (NEW.PRO_G%1 IS NOT NULL) THEN NEW.PRO_Q%1 = NEW.PRO_QTD;\n").arg(nn);
    }
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER TR_PRO_BUPD FOR PRODUTO ACTIVE BEFORE UPDATE POSITION 0\n"
               "AS\n"
               "BEGIN\n"
               "  IF (NEW.PRO_GRD IS NOT NULL) THEN\n"
               "  BEGIN\n"
               "    IF (OLD.PRO_GRD IS NULL) THEN\n"
               "    BEGIN\n")
           + firstSize
           + QStringLiteral(
               "    END\n"
               "    ELSE\n"
               "      NEW.PRO_QTD = ")
           + sizes(QStringLiteral("NEW.PRO_Q%1"), QStringLiteral(" + "))
           + QStringLiteral(
               ";\n"
               "  END\n"
               "  ELSE IF (OLD.PRO_GRD IS NOT NULL) THEN\n"
               "  BEGIN\n    ")
           + sizes(QStringLiteral("NEW.PRO_Q%1 = 0;"), QStringLiteral(" "))
           + QStringLiteral("\n  END\nEND");
}

QString countLineTrigger()
{
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER TR_BLP_AUPD FOR BALANCOPRODUTO ACTIVE BEFORE UPDATE POSITION 0\n"
               "AS\n"
               "DECLARE VARIABLE mPRO_GRD INTEGER;\n"
               "BEGIN\n"
               "  SELECT PRO_GRD FROM PRODUTO WHERE PRO_COD = NEW.BLP_PRO INTO :mPRO_GRD;\n"
               "  IF (mPRO_GRD > 0) THEN\n"
               "    IF ((")
           + sizes(QStringLiteral("NEW.BLP_Q%1"), QStringLiteral(" + "))
           + QStringLiteral(
               ") <> NEW.BLP_QTD) THEN\n"
               "      EXCEPTION EX_GERAL 'Quantidade total difere da soma da grade!';\n"
               "END");
}

QString consignedTable()
{
    return QStringLiteral(
               "CREATE TABLE ESTOQUETERCEIROS (\n"
               "  ETE_COD INTEGER NOT NULL,\n"
               "  ETE_MOI INTEGER,\n"
               "  ETE_TPC VARCHAR(4) NOT NULL COLLATE PT_PT,\n"
               "  ETE_INC VARCHAR(14) NOT NULL COLLATE PT_PT,\n"
               "  ETE_PRO INTEGER NOT NULL,\n"
               "  ETE_DTE DATE NOT NULL,\n"
               "  ETE_GRD INTEGER,\n  ")
           + sizes(QStringLiteral("ETE_Q%1 INTEGER DEFAULT 0 NOT NULL"))
           + QStringLiteral(
               ",\n"
               "  ETE_QTD NUMERIC(18,5) DEFAULT 0 NOT NULL,\n"
               "  ETE_PRU NUMERIC(18,5) DEFAULT 0 NOT NULL)");
}

QString consignedKeyTrigger()
{
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER TR_ETE_BINSUPD FOR ESTOQUETERCEIROS ACTIVE BEFORE INSERT OR UPDATE POSITION 0\n"
               "AS\n"
               "BEGIN\n"
               "  IF (INSERTING AND NEW.ETE_COD IS NULL) THEN\n"
               "    NEW.ETE_COD = GEN_ID(GEN_ETE_COD, 1);\n"
               "  IF (NEW.ETE_GRD IS NOT NULL) THEN\n"
               "    IF ((")
           + sizes(QStringLiteral("NEW.ETE_Q%1"), QStringLiteral(" + "))
           + QStringLiteral(
               ") <> NEW.ETE_QTD) THEN\n"
               "      EXCEPTION EX_GERAL 'Total da Grade Difere da Quantidade Total (Estoque de Terceiros)!';\n"
               "END");
}

QString consignedBalanceTrigger()
{
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER TR_ETE_AINSUPD FOR ESTOQUETERCEIROS ACTIVE AFTER INSERT OR UPDATE POSITION 0\n"
               "AS\n"
               "BEGIN\n"
               "  IF (")
           + sizes(QStringLiteral("(NEW.ETE_Q%1 < 0)"), QStringLiteral(" OR "))
           + QStringLiteral(
               " OR (NEW.ETE_QTD < 0)) THEN\n"
               "    EXCEPTION EX_GERAL 'Estoque de terceiros não pode ficar negativo!';\n"
               "END");
}

} // namespace

void addEstoqueSteps(StepBuilder &b)
{
    // A database of this age may lack the trigger: create it where missing.
    b.step(QStringLiteral("1001104")).run(productGridTrigger());

    b.step(QStringLiteral("1200501")).run(countLineTrigger());

    b.step(QStringLiteral("1200901"))
        .guarded(consignedTable())
        .guarded(QStringLiteral("ALTER TABLE MOVIMENTOITENS ADD MOI_ETE INTEGER"))
        .guardedGroup({
            QStringLiteral("CREATE GENERATOR GEN_ETE_COD"),
            QStringLiteral("ALTER TABLE ESTOQUETERCEIROS ADD CONSTRAINT PK_ETE_COD PRIMARY KEY (ETE_COD)"),
            QStringLiteral("ALTER TABLE ESTOQUETERCEIROS ADD CONSTRAINT FK_ETE_CLI FOREIGN KEY (ETE_TPC, ETE_INC) "
                           "REFERENCES CLIENTE (CLI_TIP, CLI_INF)"),
            QStringLiteral("ALTER TABLE ESTOQUETERCEIROS ADD CONSTRAINT FK_ETE_MOI FOREIGN KEY (ETE_MOI) "
                           "REFERENCES MOVIMENTOITENS (MOI_COD) ON DELETE SET NULL"),
            QStringLiteral("ALTER TABLE ESTOQUETERCEIROS ADD CONSTRAINT FK_ETE_PRO FOREIGN KEY (ETE_PRO) "
                           "REFERENCES PRODUTO (PRO_COD)"),
            QStringLiteral("ALTER TABLE MOVIMENTOITENS ADD CONSTRAINT FK_MOI_ETE FOREIGN KEY (MOI_ETE) "
                           "REFERENCES ESTOQUETERCEIROS (ETE_COD)"),
        })
        .guarded(consignedBalanceTrigger())
        .guarded(consignedKeyTrigger())
        .run(itemCheckTrigger())
        .run(itemStockTrigger())
        .run(shipmentDeleteTrigger())
        .run(productGridTrigger());

    // The consignment row's last column, which databases made before it never got.
    b.step(QStringLiteral("2501740")).guarded(QStringLiteral("ALTER TABLE ESTOQUETERCEIROS ADD ETE_UAT INTEGER"));

    // The release flags of a consignment shipment and of its items: 'S' released, 'N' pending.
    b.step(QStringLiteral("2502060"))
        .guarded(QStringLiteral("ALTER TABLE MOVIMENTO ADD MOV_STC CHAR(1) COLLATE PT_PT"))
        .guarded(QStringLiteral("ALTER TABLE MOVIMENTOITENS ADD MOI_STC CHAR(1) COLLATE PT_PT"))
        .run(QStringLiteral(
            "COMMENT ON COLUMN MOVIMENTO.MOV_STC IS 'STATUS DA REMESSA CONSIGNADA (S-LIBERADA N-PENDENTE)'"))
        .run(QStringLiteral(
            "COMMENT ON COLUMN MOVIMENTOITENS.MOI_STC IS 'STATUS DO ITEM CONSIGNADO (S-LIBERADO N-PENDENTE)'"));

    // The head office's stock per branch and stock place, with the pieces reserved, its pre-sales
    // per branch, the company of products and models and the model's e-commerce note: the
    // stock-by-branch query reads them there.
    QString tamanhos;
    for (const char *prefixo : {"PRL_Q", "PRL_R"})
        for (int t = 1; t <= 14; ++t)
            tamanhos +=
                QStringLiteral("%1%2 INTEGER DEFAULT 0, ").arg(QLatin1String(prefixo)).arg(t, 2, 10, QLatin1Char('0'));
    QString itens;
    for (int t = 1; t <= 14; ++t)
        itens += QStringLiteral("PVI_Q%1 INTEGER DEFAULT 0, ").arg(t, 2, 10, QLatin1Char('0'));
    b.step(QStringLiteral("2502450"))
        .guarded(QStringLiteral("CREATE TABLE PRODUTOLOCAL (PRL_EMP INTEGER NOT NULL, PRL_PRO INTEGER NOT NULL, "
                                "PRL_FIL INTEGER NOT NULL, PRL_LCD INTEGER NOT NULL, ")
                 + tamanhos
                 + QStringLiteral("PRL_QTP NUMERIC(15,3) DEFAULT 0, PRL_QTR NUMERIC(15,3) DEFAULT 0, "
                                  "CONSTRAINT PK_PRL PRIMARY KEY (PRL_EMP, PRL_PRO, PRL_FIL, PRL_LCD))"))
        .guarded(QStringLiteral("CREATE TABLE PREVENDA (PVE_EMP INTEGER NOT NULL, PVE_FIL INTEGER NOT NULL, "
                                "PVE_COD INTEGER NOT NULL, PVE_TIP SMALLINT, "
                                "CONSTRAINT PK_PVE PRIMARY KEY (PVE_EMP, PVE_FIL, PVE_COD))"))
        .guarded(QStringLiteral("CREATE TABLE PREVENDAITENS (PVI_EMP INTEGER NOT NULL, PVI_FIL INTEGER NOT NULL, "
                                "PVI_PVE INTEGER NOT NULL, PVI_COD INTEGER NOT NULL, PVI_PRO INTEGER, "
                                "PVI_SIT CHAR(1) COLLATE PT_PT, ")
                 + itens
                 + QStringLiteral("PVI_QTD NUMERIC(15,3) DEFAULT 0, "
                                  "CONSTRAINT PK_PVI PRIMARY KEY (PVI_EMP, PVI_FIL, PVI_PVE, PVI_COD))"))
        .guarded(QStringLiteral("CREATE INDEX IDX_PVI_PRO ON PREVENDAITENS (PVI_PRO)"))
        .guarded(QStringLiteral("ALTER TABLE PRODUTO ADD PRO_EMP INTEGER"))
        .guarded(QStringLiteral("ALTER TABLE MODELO ADD MDL_EMP INTEGER"))
        .guarded(QStringLiteral("ALTER TABLE MODELO ADD MDL_OBE BLOB SUB_TYPE 1 SEGMENT SIZE 80"))
        .run(QStringLiteral("COMMENT ON COLUMN PRODUTOLOCAL.PRL_LCD IS 'LOCAL DE ESTOQUE'"))
        .run(QStringLiteral("COMMENT ON COLUMN PRODUTOLOCAL.PRL_QTR IS 'QUANTIDADE RESERVADA'"))
        .run(QStringLiteral("COMMENT ON COLUMN PREVENDA.PVE_TIP IS 'TIPO (1-PRE-VENDA 2-PRE-VENDA PEDIDO)'"))
        .run(QStringLiteral("COMMENT ON COLUMN PREVENDAITENS.PVI_SIT IS 'SITUACAO (S-SAIDA E-DEVOLUCAO)'"));

    // The consignment shipment a station is settling into its sale: one row per shipment, so a
    // second till meets the first's before any piece reaches its printer.
    b.step(QStringLiteral("2502960"))
        .guarded(QStringLiteral(R"(CREATE TABLE REMESSARESERVA (
            RMR_MOV INTEGER NOT NULL,
            RMR_EST VARCHAR(60) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            RMR_DTA TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
            CONSTRAINT PK_REMESSARESERVA PRIMARY KEY (RMR_MOV)))"))
        .guarded(QStringLiteral("GRANT ALL ON REMESSARESERVA TO ") + shopAccount())
        .run(QStringLiteral("COMMENT ON COLUMN REMESSARESERVA.RMR_EST IS 'ESTACAO QUE ACERTA A REMESSA'"));
}

} // namespace Schema
