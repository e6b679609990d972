// Steps of the registration tables: columns of products, customers, employees,
// branches, municipalities, tax situations and commercial operations; the loyalty-card
// table, the birthday procedure and the grants to the shop's shared account.
#include <schema/steplibrary.h>

#include <core/fbdatabase.h>

#include <QtCore/QRegularExpression>

namespace Schema {

namespace {

using Texts = ColumnTexts;

// Each date is moved to the year 1004, so that month and day alone are compared; 1004 is a leap
// year, which keeps 29 February valid. For a window from 20 December to 10 January the start lies
// after the end, so the second branch applies: 5 January gives 'S' through the end test, 15
// November fails both and gives 'N'. A null DTABASE gives 'N'. SUSPEND returns the one row, so the
// procedure is read with a SELECT.
const char *const kAniversario = R"(ALTER PROCEDURE SP_ANIVERSARIO (DTABASE DATE, DATAINI DATE, DATAFIM DATE)
RETURNS (STATUS CHAR(1))
AS
DECLARE VARIABLE mBase DATE;
DECLARE VARIABLE mInicio DATE;
DECLARE VARIABLE mFim DATE;
BEGIN
  mBase = CAST(EXTRACT(MONTH FROM DTABASE) || '/' || EXTRACT(DAY FROM DTABASE) || '/1004' AS DATE);
  mInicio = CAST(EXTRACT(MONTH FROM DATAINI) || '/' || EXTRACT(DAY FROM DATAINI) || '/1004' AS DATE);
  mFim = CAST(EXTRACT(MONTH FROM DATAFIM) || '/' || EXTRACT(DAY FROM DATAFIM) || '/1004' AS DATE);
  STATUS = 'N';
  IF (mInicio <= mFim) THEN
  BEGIN
    IF ((mBase >= mInicio) AND (mBase <= mFim)) THEN
      STATUS = 'S';
  END
  ELSE
  BEGIN
    /* a window across the turn of the year */
    IF ((mBase >= mInicio) OR (mBase <= mFim)) THEN
      STATUS = 'S';
  END
  SUSPEND;
END)";

// Every table and view of the database (never the system tables), without the right to
// grant further, to the account the shop's other programs log in with.
void grantShopAccount(StepContext &ctx)
{
    // An empty name means that the configured account was unusable, and then nothing is granted.
    const QString account = shopAccount();
    if (account.isEmpty())
        return;
    // The names are collected first and the cursor is closed before the first GRANT, so no query
    // on the catalogue is still open while the grants change it.
    QStringList relations;
    {
        // RDB$RELATIONS lists tables and views alike, so one query covers both. Its names come
        // padded with blanks, hence the trim on reading; a padded name inside quotes would be
        // harder to match and to read.
        FbStatement st(ctx.transaction(), QStringLiteral(
            "select rdb$relation_name as TABELA from rdb$relations where RDB$SYSTEM_FLAG = 0 "));
        st.execute();
        while (st.next())
            relations << st.value(0).toString().trimmed();
        st.close();
    }
    for (const QString &relation : relations) {
        // The name goes into the statement between double quotes, which keeps its exact case and
        // characters; a quote within it is doubled, so A"B becomes "A""B".
        QString quoted = relation;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        // The try stands inside the loop so that one refused relation does not end the grants for
        // those after it. Errors of a type other than FbError still leave the function.
        try {
            // The account is written without quotes, which works because shopAccount returns
            // nothing but plain identifiers in capitals.
            ctx.executeSql(QStringLiteral("GRANT ALL ON \"%1\" TO %2").arg(quoted, account));
        } catch (const FbError &) {
            // A relation the grant cannot reach is passed over.
        }
    }
}

// Tables the till reads that the shop's other programs keep (registrations, the fiscal payment
// codes, holidays, CEST codes): created where they are missing, with the columns the till reads.
const char *const kTabelasLidas[] = {
    R"(CREATE TABLE FORMAPAGTONF (
            FPN_COD INTEGER NOT NULL,
            FPN_NFE VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_FPN_COD PRIMARY KEY (FPN_COD)))",
    R"(CREATE TABLE ESTADO (
            EST_SIG CHAR(2) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            EST_NOM VARCHAR(40) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            EST_REG VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            EST_ALQ NUMERIC(5,2) DEFAULT 0,
            EST_ICM NUMERIC(5,2) DEFAULT 0,
            CONSTRAINT PK_EST_SIG PRIMARY KEY (EST_SIG)))",
    R"(CREATE TABLE FERIADO (
            FER_DTA DATE NOT NULL,
            CONSTRAINT PK_FER_DTA PRIMARY KEY (FER_DTA)))",
    R"(CREATE TABLE CEST (
            CES_COD VARCHAR(7) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            CES_NCM VARCHAR(8) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            CES_CAT INTEGER,
            CONSTRAINT PK_CES_COD PRIMARY KEY (CES_COD, CES_NCM)))",
    R"(CREATE TABLE COLABORADOR (
            COL_COD INTEGER NOT NULL,
            COL_TIP VARCHAR(4) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            COL_INF VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            COL_RAZ VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            COL_APE VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            COL_EMA VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            COL_MUN INTEGER,
            CONSTRAINT PK_COL_COD PRIMARY KEY (COL_COD)))",
    R"(CREATE TABLE COLABORADOREMPRESA (
            COE_EMP INTEGER NOT NULL,
            COE_COL INTEGER NOT NULL,
            CONSTRAINT PK_COE_EMP PRIMARY KEY (COE_EMP, COE_COL)))",
    R"(CREATE TABLE REPRESENTANTE (
            REP_EMP INTEGER NOT NULL,
            REP_COL INTEGER NOT NULL,
            REP_INT CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_REP_EMP PRIMARY KEY (REP_EMP, REP_COL)))",
    R"(CREATE TABLE REPRESENTANTELOJASINTERMEDIADOR (
            RLI_REP INTEGER NOT NULL,
            RLI_COD INTEGER NOT NULL,
            RLI_DES VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_RLI_REP PRIMARY KEY (RLI_REP, RLI_COD)))",
    R"(CREATE TABLE GRUPO (
            GRU_COD INTEGER NOT NULL,
            GRU_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            GRU_SIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' COLLATE PT_PT,
            CONSTRAINT PK_GRU_COD PRIMARY KEY (GRU_COD)))",
    R"(CREATE TABLE SUBGRUPO (
            SGR_GRU INTEGER NOT NULL,
            SGR_COD INTEGER NOT NULL,
            SGR_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_SGR_GRU PRIMARY KEY (SGR_GRU, SGR_COD)))",
    R"(CREATE TABLE MARCA (
            MAR_COD INTEGER NOT NULL,
            MAR_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_MAR_COD PRIMARY KEY (MAR_COD)))",
    R"(CREATE TABLE SUBMARCA (
            SMR_MAR INTEGER NOT NULL,
            SMR_COD INTEGER NOT NULL,
            SMR_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_SMR_MAR PRIMARY KEY (SMR_MAR, SMR_COD)))",
    R"(CREATE TABLE SUBCOLECAO (
            SCL_CLO INTEGER NOT NULL,
            SCL_COD INTEGER NOT NULL,
            SCL_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_SCL_CLO PRIMARY KEY (SCL_CLO, SCL_COD)))",
    R"(CREATE TABLE ARTIGO (
            ATG_COD INTEGER NOT NULL,
            ATG_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_ATG_COD PRIMARY KEY (ATG_COD)))",
    R"(CREATE TABLE MODELISTA (
            MLT_COD INTEGER NOT NULL,
            MLT_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_MLT_COD PRIMARY KEY (MLT_COD)))",
    R"(CREATE TABLE LOCALIZACAO (
            LOC_COD INTEGER NOT NULL,
            LOC_CCP VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            LOC_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_LOC_COD PRIMARY KEY (LOC_COD)))",
    R"(CREATE TABLE LOCALIZACAOTITULO (
            LZT_COD INTEGER NOT NULL,
            LZT_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            LZT_SIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' COLLATE PT_PT,
            CONSTRAINT PK_LZT_COD PRIMARY KEY (LZT_COD)))",
    R"(CREATE TABLE MOVIMENTOTIPO (
            MOT_COD INTEGER NOT NULL,
            MOT_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_MOT_COD PRIMARY KEY (MOT_COD)))",
    R"(CREATE TABLE TAGS (
            TAG_COD INTEGER NOT NULL,
            TAG_DES VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_TAG_COD PRIMARY KEY (TAG_COD)))",
};

} // namespace

// Gives the login that receives the grants, or an empty string when the configured name is not a
// plain identifier; grantShopAccount takes the empty string as nothing to do.
QString shopAccount()
{
    // The environment variable replaces the built-in name. The built-in name stands in only when
    // the variable is not set at all: a variable set to blanks is trimmed to nothing, fails the
    // pattern below and so turns the grants off. Capitals match the way the server stores unquoted
    // names.
    const QString name = qEnvironmentVariable("PDV_SHOP_ACCOUNT", QStringLiteral("VIROREZARA")).trimmed().toUpper();
    // One letter and up to 30 further characters make 31 at most. Blanks, quotes and semicolons do
    // not match, so the name cannot alter the GRANT statement it is put into.
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_$]{0,30}$"));
    return identifier.match(name).hasMatch() ? name : QString();
}

// The statement is kept in one place because two steps create this table, 1200901 for the movement
// trigger and 1400101 for the registrations; both must give it the same columns.
QString movimentoLoyaltyTableSql()
{
    // Primary and foreign key are left out here and added by the calling steps in statements of
    // their own, so a table that exists without them can still receive them. The text columns name
    // a collation but no character set, so they take the database's default set, which must be
    // ISO8859_1 for PT_PT to apply.
    return QStringLiteral(R"(CREATE TABLE CLIENTECARTAOFIDELIDADE (
            CCF_TIP VARCHAR(4) NOT NULL COLLATE PT_PT,
            CCF_INF VARCHAR(14) NOT NULL COLLATE PT_PT,
            CCF_NCF INTEGER NOT NULL,
            CCF_DES NUMERIC(15,2) DEFAULT 0 NOT NULL))");
}

// Each call to step opens a step, and the statements after it belong to that step until the next
// call. Steps are written in ascending order and statements in the order they need: a column
// before its comment, its fill or a constraint on it. New work goes into a new step, since a
// database that has passed a step has no reason to run it again.
void addCadastrosSteps(StepBuilder &b)
{
    // Kept in a variable only to hold the long column description apart from the statements.
    const char *use = "DEFINE SE O CAMPO TEVE ALTERACAO PELO SISTEMA OU POR OUTRO APLICATIVO";

    b.step(QStringLiteral("1001101"));
    // CURRENT_USER as default stores the login of whoever inserts the row when the insert leaves
    // the column out. A later update does not change it by itself, so a program that wants its
    // mark there has to write it.
    b.guarded(QStringLiteral("ALTER TABLE PRODUTO ADD PRO_USE VARCHAR(20) CHARACTER SET ISO8859_1 "
                             "DEFAULT CURRENT_USER NOT NULL COLLATE PT_PT"));
    describe(b, "PRODUTO", {{"PRO_USE", use}});
    // The origin is a character, so the default is the text '0' and not a number.
    b.guarded(QStringLiteral("ALTER TABLE PRODUTO ADD PRO_ORI CHAR(1) CHARACTER SET ISO8859_1 DEFAULT '0' NOT NULL "
                             "COLLATE PT_PT"));
    describe(b, "PRODUTO", {{"PRO_ORI", "ORIGEM"}});
    b.guarded(QStringLiteral("ALTER TABLE PRODUTO ADD PRO_TPC INTEGER"));
    // Both columns are in one ALTER TABLE, which the server carries out as a whole: they arrive
    // together or not at all.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE "
                             "ADD CLI_ISF VARCHAR(9) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
                             "ADD CLI_PAS INTEGER DEFAULT 1 NOT NULL"));
    describe(b, "CLIENTE", {{"CLI_ISF", "INSCRICAO SUFRAMA"}, {"CLI_PAS", "PAIS"}});
    // Employees count as active unless someone marks them otherwise; NOT NULL means that readers
    // need to handle the two letters and no null.
    b.guarded(QStringLiteral("ALTER TABLE FUNCIONARIO ADD FUN_SIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' "
                             "NOT NULL COLLATE PT_PT"));
    describe(b, "FUNCIONARIO", {{"FUN_SIT", "SITUACAO A/ATIVO - I/INATIVO"}});
    b.guarded(QStringLiteral("ALTER TABLE FILIAL ADD FIL_ISF VARCHAR(9) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    describe(b, "FILIAL", {{"FIL_ISF", "INSCRICAO SUFRAMA"}});
    b.guarded(QStringLiteral("ALTER TABLE MUNICIPIO ADD MUN_IBG VARCHAR(7) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    describe(b, "MUNICIPIO", {{"MUN_IBG", "CODIGO IBGE"}});
    // The five columns are NOT NULL with defaults, so an insert by a program that does not know
    // them still succeeds. The tax situations are text of two characters, which keeps a leading
    // zero.
    b.guarded(QStringLiteral("ALTER TABLE OPERACAOCOMERCIAL "
                             "ADD OPC_PIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' NOT NULL COLLATE PT_PT, "
                             "ADD OPC_CFT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' NOT NULL COLLATE PT_PT, "
                             "ADD OPC_STP VARCHAR(2) CHARACTER SET ISO8859_1 DEFAULT '99' NOT NULL COLLATE PT_PT, "
                             "ADD OPC_STC VARCHAR(2) CHARACTER SET ISO8859_1 DEFAULT '99' NOT NULL COLLATE PT_PT, "
                             "ADD OPC_CST VARCHAR(2) CHARACTER SET ISO8859_1 DEFAULT '41' NOT NULL COLLATE PT_PT"));
    describe(b, "OPERACAOCOMERCIAL", {{"OPC_PIT", "PIS (SIM / NAO)"},
                                      {"OPC_CFT", "COFINS (SIM / NAO)"},
                                      {"OPC_STP", "SITUACAO TRIBUTARIA PIS"},
                                      {"OPC_STC", "SITUACAO TRIBUTARIA COFINS"}});

    // Widening through the server's own statement; guarded so a column already as wide
    // (or wider) is left as it is.
    b.step(QStringLiteral("1100201"));
    // The name is not part of the key, so this change needs none of the key handling that the code
    // column gets below.
    b.guarded(QStringLiteral("ALTER TABLE CST ALTER CST_NOM TYPE VARCHAR(160) CHARACTER SET ISO8859_1"));
    // The server refuses a new type for a key column: the key comes off for the change
    // and goes back by its own guard, whether the change was needed or not.
    b.guardedGroup({QStringLiteral("ALTER TABLE CST DROP CONSTRAINT PK_CST_COD"),
                    QStringLiteral("ALTER TABLE CST ALTER CST_COD TYPE VARCHAR(4) CHARACTER SET ISO8859_1")});
    // This depends on CST_COD holding no duplicates and no nulls, which the old key already
    // ensured; widening the column changes no stored value.
    b.guarded(QStringLiteral("ALTER TABLE CST ADD CONSTRAINT PK_CST_COD PRIMARY KEY (CST_COD)"));
    describe(b, "CST", {{"CST_COD", "CST / CSOSN  (CST_COD)"}});
    // As the column is NOT NULL, its default supplies the regime for rows whose insert does not
    // name one.
    b.guarded(QStringLiteral("ALTER TABLE CST ADD CST_REG CHAR(1) CHARACTER SET ISO8859_1 DEFAULT '3' NOT NULL "
                             "COLLATE PT_PT"));
    // The text is set between single quotes as it comes, so an apostrophe in it would have to
    // arrive doubled. Setting a comment again just replaces it, so the statement can be repeated
    // on a rerun without a guard.
    b.run(QStringLiteral("COMMENT ON COLUMN CST.CST_REG IS '%1'").arg(taxRegimeComment()));
    // CHAR(3) fits the three-digit code exactly, so no padding has to be trimmed on reading.
    b.guarded(QStringLiteral("ALTER TABLE OPERACAOCOMERCIAL ADD OPC_CSO CHAR(3) CHARACTER SET ISO8859_1 "
                             "DEFAULT '101' NOT NULL COLLATE PT_PT"));
    describe(b, "OPERACAOCOMERCIAL", {{"OPC_CSO", "CSOSN"}});

    b.step(QStringLiteral("1100601"));
    // The default 'N' stands for not informed, which keeps a customer without a choice apart from
    // one set to retail or wholesale.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_PTA CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' NOT NULL "
                             "COLLATE PT_PT"));
    describe(b, "CLIENTE", {{"CLI_PTA", "TIPO DE PAUTA DO CLIENTE - V/VAREJO - A/ATACADO - N/NAO INFORMADO"}});

    b.step(QStringLiteral("1101001"));
    // Fourteen characters make room for the longest GTIN, GTIN-14, besides the usual 13-digit
    // code; as text the code keeps its leading zeros.
    b.guarded(QStringLiteral("ALTER TABLE PRODUTO ALTER PRO_EAN TYPE VARCHAR(14) CHARACTER SET ISO8859_1"));
    b.guarded(QStringLiteral("ALTER TABLE MODELO ADD MDL_CCP VARCHAR(8) CHARACTER SET ISO8859_1 NOT NULL "
                             "COLLATE PT_PT"));
    describe(b, "MODELO", {{"MDL_CCP", "CODIGO COMPOSTO DO MODELO "}});
    // The constraint stops two models from sharing a composite code, whichever program writes the
    // row.
    b.guarded(QStringLiteral("ALTER TABLE MODELO ADD CONSTRAINT UK_MDL_CCP UNIQUE (MDL_CCP)"));

    b.step(QStringLiteral("1101101"));
    // The price is kept to the cent and is never null, so sums over it need no COALESCE.
    b.guarded(QStringLiteral("ALTER TABLE PRODUTO ADD PRO_VLT NUMERIC(14,2) DEFAULT 0 NOT NULL"));
    describe(b, "PRODUTO", {{"PRO_VLT", "VALOR DA PAUTA TRANSFERENCIA"}});

    b.step(QStringLiteral("1101201"));
    // With the default 'N' the prohibition stays off until someone sets it for an employee.
    b.guarded(QStringLiteral("ALTER TABLE FUNCIONARIO ADD FUN_BRV CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' "
                             "NOT NULL COLLATE PT_PT"));
    describe(b, "FUNCIONARIO", {{"FUN_BRV", "PROIBE REALIZAR VBENDA"}});

    b.step(QStringLiteral("1200201"));
    // Retail and wholesale promotion prices come in one statement, so a database has either both
    // or neither from it. Zero, not null, is the value of a product without one.
    b.guarded(QStringLiteral("ALTER TABLE PRODUTO "
                             "ADD PRO_VPV NUMERIC(14,2) DEFAULT 0 NOT NULL, "
                             "ADD PRO_VPA NUMERIC(14,2) DEFAULT 0 NOT NULL"));
    describe(b, "PRODUTO", {{"PRO_VPV", "VALOR PROMOCAO VAREJO"}, {"PRO_VPA", "VALOR PROMOCAO ATACADO"}});

    b.step(QStringLiteral("1200901"));
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CONSTRAINT FK_CLI_EMU FOREIGN KEY (CLI_EMU) "
                             "REFERENCES MUNICIPIO (MUN_COD) ON UPDATE CASCADE"));
    // An empty procedure with the final parameters and result is made first, because the text that
    // follows is an ALTER and needs something to alter. Where the procedure exists already, this
    // statement has nothing left to do.
    b.guarded(QStringLiteral(R"(CREATE PROCEDURE SP_ANIVERSARIO (DTABASE DATE, DATAINI DATE, DATAFIM DATE)
RETURNS (STATUS CHAR(1))
AS
BEGIN
  SUSPEND;
END)"));
    // Run without a guard: altering the procedure to the same body again does no harm, and a
    // database with an older body has to receive this one.
    b.run(QString::fromLatin1(kAniversario));

    b.step(QStringLiteral("1300301"));
    // Five decimals keep fractional quantities, such as goods sold by weight, without rounding to
    // the cent scale that prices use.
    b.guarded(QStringLiteral("ALTER TABLE PRODUTO ADD PRO_QEM NUMERIC(18,5) DEFAULT 0 NOT NULL"));
    describe(b, "PRODUTO", {{"PRO_QEM", "QUANTIDADE DE ESTOQUE DO MOVIMENTO"}});
    b.guarded(QStringLiteral("ALTER TABLE PRODUTO ADD PRO_DEM TIMESTAMP DEFAULT 'NOW' NOT NULL"));
    describe(b, "PRODUTO", {{"PRO_DEM", "DATA DE ESTOQUE DO MOVIMENTO"}});
    // An MD5 digest written in hexadecimal has 32 characters, which is the exact width. The column
    // may be null, so a product without a stored digest can be told apart.
    b.guarded(QStringLiteral("ALTER TABLE PRODUTO ADD PRO_MD5 VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    describe(b, "PRODUTO", {{"PRO_MD5", "MD5"}});

    b.step(QStringLiteral("1400101"));
    // Three decimals leave five digits before the point, so the largest value is 99999.999.
    b.guarded(QStringLiteral("ALTER TABLE PRODUTO ADD PRO_PSB NUMERIC(8,3) DEFAULT 0 NOT NULL"));
    b.guarded(QStringLiteral("ALTER TABLE PRODUTO ADD PRO_PSL NUMERIC(8,3) DEFAULT 0 NOT NULL"));
    // The columns from here on are added one by one, so a database that has some of them still
    // receives the rest.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_EEN VARCHAR(40) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_ENU INTEGER"));
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_ECP VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_EBA VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_EMU INTEGER"));
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_ECE VARCHAR(8) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_FUN INTEGER"));
    // VARCHAR(1) and not CHAR(1): an empty text stays empty instead of being padded with a blank,
    // which matters to code that compares the letter.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_GCS VARCHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'S' "
                             "NOT NULL COLLATE PT_PT"));
    // Where step 1200901 has already made the card table for the movement trigger, this statement
    // and the two constraints after it find their work done.
    b.guarded(movimentoLoyaltyTableSql());
    // The key spans customer and card number, so a customer may hold several cards, while the same
    // card cannot be entered twice for that customer.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTECARTAOFIDELIDADE ADD CONSTRAINT PK_CCF_TIP "
                             "PRIMARY KEY (CCF_TIP, CCF_INF, CCF_NCF)"));
    // The two columns refer to the customer's document type and number together, so a card row
    // cannot be stored for a customer that is not registered.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTECARTAOFIDELIDADE ADD CONSTRAINT FK_CCF_TIP "
                             "FOREIGN KEY (CCF_TIP, CCF_INF) REFERENCES CLIENTE (CLI_TIP, CLI_INF) "
                             "ON DELETE CASCADE ON UPDATE CASCADE"));
    // Without this constraint a barcode may be stored before its product, or outlive it, so
    // readers must not assume that the product of a barcode exists.
    b.guarded(QStringLiteral("ALTER TABLE CODIGOBARRAS DROP CONSTRAINT FK_CBA_PRO"));
    // Firebird drops the index of a foreign key together with the constraint. This plain index
    // replaces it, so finding the barcodes of a product does not have to read the whole table.
    b.guarded(QStringLiteral("CREATE INDEX IDX_CBA_PRO ON CODIGOBARRAS (CBA_PRO)"));

    b.step(QStringLiteral("2501342"));
    // Each table has a guard of its own, so one that another program already keeps is left as it
    // stands and the next is still created. None of these definitions refers to another table, so
    // their order in the list is free. A table that exists with fewer columns is not completed
    // here; a missing column needs an ALTER in a step.
    for (const char *sql : kTabelasLidas)
        b.guarded(QString::fromUtf8(sql));
    // The fiscal documents' situation and the NFC-e environment, read by the main frame.
    b.guarded(QStringLiteral("ALTER TABLE DOCUMENTOFISCAL ADD DOF_SIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' "
                             "COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD PRS_CAMB INTEGER DEFAULT 2 NOT NULL"));

    // The payment condition chooser and the payment form: the conditions of each price list, the
    // condition columns they list and the sales channels in use.
    b.step(QStringLiteral("2501344"));
    // The key starts with the price list, so its index also serves the search for all conditions
    // of one list. PTC_FPA is part of it, so the same condition may stand in a list more than once
    // with different values there; its default 0 is needed because a key column takes no null.
    b.guarded(QStringLiteral(R"(CREATE TABLE PAUTACONDICAO (
            PTC_COD INTEGER NOT NULL,
            PTC_PAT INTEGER NOT NULL,
            PTC_FPA INTEGER DEFAULT 0 NOT NULL,
            PTC_ACR NUMERIC(6,2) DEFAULT 0 NOT NULL,
            PTC_DES NUMERIC(6,2) DEFAULT 0 NOT NULL,
            PTC_LIB NUMERIC(15,2) DEFAULT 0 NOT NULL,
            PTC_LDV INTEGER DEFAULT 1000 NOT NULL,
            PTC_TPV CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            PTC_LUV INTEGER,
            PTC_SIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' NOT NULL COLLATE PT_PT,
            CONSTRAINT PK_PAUTACONDICAO PRIMARY KEY (PTC_PAT, PTC_COD, PTC_FPA)))"));
    // In a column added without NOT NULL, rows already stored read as null; a default, where there
    // is one, reaches later inserts. Code that reads such columns has to expect both.
    b.guarded(QStringLiteral("ALTER TABLE CONDICAOPAGTO ADD CDP_APE VARCHAR(15) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE CONDICAOPAGTO ADD CDP_CEN CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' "
                             "COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE CONDICAOPAGTO ADD CDP_TAC CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE CONDICAOPAGTO ADD CDP_TPA CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE CONDICAOPAGTO ADD CDP_LUA INTEGER"));
    // This column is nullable too: a channel stored before the step has no letter until something
    // writes one.
    b.guarded(QStringLiteral("ALTER TABLE CANALVENDA ADD CNV_SIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' "
                             "COLLATE PT_PT"));

    // The discount tiers of a payment condition: from a net value on, the largest discount.
    b.step(QStringLiteral("2501345"));
    // A condition has one row per tier: CLD_VLR is the value where the tier begins and CLD_PER its
    // percentage. The key is a number of its own, so the database itself accepts two tiers that
    // begin at the same value.
    b.guarded(QStringLiteral(R"(CREATE TABLE CONDICAOPAGTOLIMITEDESC (
            CLD_COD INTEGER NOT NULL,
            CLD_CDP INTEGER NOT NULL,
            CLD_FLJ INTEGER DEFAULT 0 NOT NULL,
            CLD_TIP CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'V' NOT NULL COLLATE PT_PT,
            CLD_VLR NUMERIC(15,2) DEFAULT 0 NOT NULL,
            CLD_PER NUMERIC(6,2) DEFAULT 0 NOT NULL,
            CONSTRAINT PK_CONDICAOPAGTOLIMITEDESC PRIMARY KEY (CLD_COD)))"));
    // The index follows the order condition, CLD_FLJ, kind, so it serves a search by the condition
    // alone as well as one by all three.
    b.guarded(QStringLiteral("CREATE INDEX IDX_CLD_CDP ON CONDICAOPAGTOLIMITEDESC (CLD_CDP, CLD_FLJ, CLD_TIP)"));
    // The payment's customer and employee checks: the customer's loyalty card, the employees'
    // annual purchase and credit limits with their balances as of the last back-office load, and
    // the letter that releases an employee over them.
    b.step(QStringLiteral("2501346"));
    // Both 0 and null can mean that no card is set: 0 comes from the default on new rows, null
    // from rows older than the column.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_NCF INTEGER DEFAULT 0"));
    // The four amounts share one type, so only the name changes: the first pass gives ALTER TABLE
    // FUNCIONARIO ADD FUN_LIM NUMERIC(15,2) DEFAULT 0.
    for (const char *c : {"FUN_LIM", "FUN_SLD", "FUN_LCA", "FUN_SDL"})
        b.guarded(QStringLiteral("ALTER TABLE FUNCIONARIO ADD %1 NUMERIC(15,2) DEFAULT 0").arg(QLatin1String(c)));
    describe(b, "FUNCIONARIO", {{"FUN_LIM", "LIMITE ANUAL PARA COMPRAS"}, {"FUN_SLD", "SALDO ANUAL PARA COMPRAS"},
                                {"FUN_LCA", "LIMITE DE CREDITO"}, {"FUN_SDL", "SALDO DO LIMITE DE CREDITO"}});
    b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD PRS_ULCF CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' "
                             "COLLATE PT_PT"));
    // The classification registrations: the situation of brands, articles and locations, so
    // one that products use is inactivated instead of deleted.
    b.step(QStringLiteral("2501360"));
    // MARCA and LOCALIZACAO were created by step 2501342 where they were missing, and so was
    // ARTIGO, so the three tables are there by the time this loop alters them.
    for (const char *tabela : {"MARCA", "ARTIGO", "LOCALIZACAO"}) {
        const QString t = QLatin1String(tabela);
        // The last branch takes whatever is neither MARCA nor ARTIGO. A table added to the loop
        // without a branch of its own would get the prefix LOC.
        const QString prefixo = t == QLatin1String("MARCA") ? QStringLiteral("MAR")
            : t == QLatin1String("ARTIGO")                   ? QStringLiteral("ATG")
                                                             : QStringLiteral("LOC");
        // For MARCA the statement adds MAR_SIT, for ARTIGO ATG_SIT and for LOCALIZACAO LOC_SIT.
        b.guarded(QStringLiteral("ALTER TABLE %1 ADD %2_SIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' COLLATE PT_PT")
                      .arg(t, prefixo));
    }
    // The fiscal code tables: withdrawn NCM codes stay as inactive, and each CEST code has its text.
    b.guarded(QStringLiteral("ALTER TABLE NCM ADD NCM_SIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' COLLATE PT_PT"));
    // The default does not reach codes stored before the column, so they are set to active here.
    // The test for null makes a rerun harmless: a code that was made inactive in the meantime
    // keeps its letter.
    b.run(QStringLiteral("UPDATE NCM SET NCM_SIT = 'A' WHERE NCM_SIT IS NULL"));
    // The CREATE TABLE of step 2501342 makes CEST without this column, so new databases and old
    // ones both receive it here.
    b.guarded(QStringLiteral("ALTER TABLE CEST ADD CES_DES VARCHAR(512) CHARACTER SET ISO8859_1 COLLATE PT_PT"));

    // The tax table's state rows: the entry line and the ST unit values, and the rows go with
    // their tax table.
    b.step(QStringLiteral("2501361"));
    // Each entry is a whole column definition, name, type and default, that is appended to ADD. An
    // entry must therefore be valid SQL by itself, and text types have to carry their own
    // character set and collation.
    for (const char *coluna : {"TRU_SVS NUMERIC(15,2) DEFAULT 0", "TRU_NVS NUMERIC(15,2) DEFAULT 0",
                               "TRU_EST VARCHAR(3) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "TRU_EAL NUMERIC(6,2) DEFAULT 0", "TRU_ERE NUMERIC(6,2) DEFAULT 0",
                               "TRU_EAD NUMERIC(8,4) DEFAULT 0",
                               "TRU_MEN CHAR(1) CHARACTER SET ISO8859_1 DEFAULT '6' COLLATE PT_PT",
                               "TRU_EAS NUMERIC(6,2) DEFAULT 0", "TRU_EMV NUMERIC(6,2) DEFAULT 0",
                               "TRU_EVS NUMERIC(15,2) DEFAULT 0", "TRU_ETF INTEGER"})
        b.guarded(QStringLiteral("ALTER TABLE TRIBUTACAOUF ADD ") + QLatin1String(coluna));
    // Deleting a tax table removes its state rows, and changing its code changes it in them, so
    // neither is refused because of rows that still refer to it.
    b.guarded(QStringLiteral("ALTER TABLE TRIBUTACAOUF ADD CONSTRAINT FK_TRU_TRI FOREIGN KEY (TRU_TRI) "
                             "REFERENCES TRIBUTACAO (TPC_COD) ON DELETE CASCADE ON UPDATE CASCADE"));
    // The benefit rows follow their tax table in the same way as the state rows.
    b.guarded(QStringLiteral("ALTER TABLE TRIBUTACAOBENEFICIO ADD CONSTRAINT FK_TBF_TRI FOREIGN KEY (TBF_TRI) "
                             "REFERENCES TRIBUTACAO (TPC_COD) ON DELETE CASCADE ON UPDATE CASCADE"));

    // The issuer records: kind, range, scope and flags, the credit rate's last day, the state
    // registration, the NFC-e token id and CSC and the accountant; the branch's address and
    // registration they copy; the commercial operations' name, kind, nature, decimals and
    // situation, with their fiscal information going with them.
    b.step(QStringLiteral("2501370"));
    // One statement per definition, so a column that is already there does not keep the others
    // out. DOF_INE and DOF_CNA are text, which keeps leading zeros and letters of a registration.
    for (const char *coluna : {"DOF_TIP CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT",
                               "DOF_NRI INTEGER DEFAULT 0", "DOF_NRF INTEGER DEFAULT 0", "DOF_DVP DATE",
                               "DOF_ABG CHAR(1) CHARACTER SET ISO8859_1 DEFAULT '0' COLLATE PT_PT",
                               "DOF_AUT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT",
                               "DOF_FCI CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'S' COLLATE PT_PT",
                               "DOF_INE VARCHAR(14) CHARACTER SET ISO8859_1 COLLATE PT_PT", "DOF_IDT INTEGER",
                               "DOF_TOK VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "DOF_CNA VARCHAR(14) CHARACTER SET ISO8859_1 COLLATE PT_PT"})
        b.guarded(QStringLiteral("ALTER TABLE DOCUMENTOFISCAL ADD ") + QLatin1String(coluna));
    // Describes the columns whose meaning cannot be read from the range and flag names; it comes
    // after the loop because COMMENT ON needs the column to exist.
    describe(b, "DOCUMENTOFISCAL", {{"DOF_TIP", "TIPO DO DOCUMENTO"}, {"DOF_DVP", "VALIDADE DO PERCENTUAL DO SIMPLES"},
                                    {"DOF_ABG", "ABRANGENCIA"}, {"DOF_INE", "INSCRICAO ESTADUAL"},
                                    {"DOF_IDT", "ID DO TOKEN NFC-E"}, {"DOF_TOK", "TOKEN NFC-E"},
                                    {"DOF_CNA", "INSCRICAO DO CONTADOR"}});
    // Postal code, area code and phone are text, so a leading zero survives; the street number is
    // an integer, so an address without one has to leave it null.
    for (const char *coluna : {"FIL_NRO INTEGER", "FIL_CPL VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "FIL_BAI VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "FIL_CEP VARCHAR(8) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "FIL_DDD VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "FIL_FON VARCHAR(9) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "FIL_INE VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT"})
        b.guarded(QStringLiteral("ALTER TABLE FILIAL ADD ") + QLatin1String(coluna));
    // The two decimals settings default to 2, so an operation entered without them shows
    // quantities and unit values with two places.
    for (const char *coluna : {"OPC_NOM VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT", "OPC_MOT INTEGER DEFAULT 4",
                               "OPC_C109 CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT",
                               "OPC_GNO CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'C' COLLATE PT_PT", "OPC_NOP INTEGER",
                               "OPC_CDQ INTEGER DEFAULT 2", "OPC_CDU INTEGER DEFAULT 2",
                               "OPC_ATV CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' COLLATE PT_PT"})
        b.guarded(QStringLiteral("ALTER TABLE OPERACAOCOMERCIAL ADD ") + QLatin1String(coluna));
    describe(b, "OPERACAOCOMERCIAL", {{"OPC_NOM", "DESCRICAO"}, {"OPC_MOT", "TIPO"}, {"OPC_C109", "APLICAR CONVENIO 109/24"},
                                      {"OPC_GNO", "IMPRESSAO NA NOTA FISCAL"}, {"OPC_NOP", "NATUREZA DA OPERACAO"},
                                      {"OPC_CDQ", "DECIMAIS DA QUANTIDADE"}, {"OPC_CDU", "DECIMAIS DO VALOR UNITARIO"},
                                      {"OPC_ATV", "SITUACAO"}});
    // OPC_NOM holds 50 characters, so the name is cut from the longer description first: a text of
    // 60 characters loses its last 10, where storing it whole would fail with a truncation error.
    // Names that are already filled in are kept.
    b.guarded(QStringLiteral("UPDATE OPERACAOCOMERCIAL SET OPC_NOM = SUBSTRING(OPC_DES FROM 1 FOR 50) WHERE OPC_NOM IS NULL"));
    // Operations older than the column would otherwise read as neither active nor inactive.
    b.guarded(QStringLiteral("UPDATE OPERACAOCOMERCIAL SET OPC_ATV = 'A' WHERE OPC_ATV IS NULL"));
    // The fiscal information rows are deleted and renumbered along with their operation.
    b.guarded(QStringLiteral("ALTER TABLE OPERACAOCOMERCIALINF ADD CONSTRAINT FK_OTF_OPC FOREIGN KEY (OTF_OPC) "
                             "REFERENCES OPERACAOCOMERCIAL (OPC_COD) ON DELETE CASCADE ON UPDATE CASCADE"));

    // The product screen's settings: code mode and digits, the mark-up that prices follow the
    // cost by and its decimals, and whether retail and wholesale prices are one price.
    b.step(QStringLiteral("2501375"));
    // The numeric settings start at 0 apart from PRS_CDE, the decimals, which start at 2; the
    // mark-up itself keeps four decimals, finer than the prices it produces.
    for (const char *coluna : {"PRS_TCP CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'S' COLLATE PT_PT",
                               "PRS_DCS INTEGER DEFAULT 0", "PRS_DMD INTEGER DEFAULT 0", "PRS_DCO INTEGER DEFAULT 0",
                               "PRS_MKP NUMERIC(15,4) DEFAULT 0", "PRS_CDE INTEGER DEFAULT 2",
                               "PRS_TPP CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT"})
        b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD ") + QLatin1String(coluna));

    // Further barcodes of a product: the one fiscal notes carry as its taxable EAN; where the
    // picture viewer finds the head office's back-office API.
    b.step(QStringLiteral("2501376"));
    // The mark sits on the barcode row, and the table does not limit it to one row per product;
    // whoever sets it has to clear it on the product's other barcodes.
    b.guarded(QStringLiteral("ALTER TABLE CODIGOBARRAS ADD CBA_EAN CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT"));
    for (const char *coluna : {"PRS_IPS VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT", "PRS_APIP INTEGER DEFAULT 0",
                               "PRS_APIW CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT"})
        b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD ") + QLatin1String(coluna));

    // The payment confirmation's settings: the letters of its releases, the customers' credit
    // and restriction checks, the cheque data it demands and the tenders it allows, so that a
    // shop's choice is kept instead of every check reading an empty letter; and the card
    // brands' fiscal code for the card instalments.
    b.step(QStringLiteral("2501380"));
    // Template for a one-letter setting, with the letter as its argument: 'S' gives DEFAULT 'S'.
    const QString letra = QStringLiteral("CHAR(1) CHARACTER SET ISO8859_1 DEFAULT '%1' COLLATE PT_PT");
    // Template for a text setting with its width as argument. It has no default, so null shows
    // that the shop has chosen nothing.
    const QString livre = QStringLiteral("VARCHAR(%1) CHARACTER SET ISO8859_1 COLLATE PT_PT");
    // Each pair holds a column and its full definition. Among the letters PRS_AVC, PRS_GAUP and
    // PRS_CRDV start as 'S' and the other defaulted ones as 'N', so a new setting has to be given
    // the letter that keeps a shop working as before.
    const QList<QPair<const char *, QString>> pagamento{
        {"PRS_AVC", letra.arg(QLatin1Char('S'))},   {"PRS_ECNP", letra.arg(QLatin1Char('N'))},
        {"PRS_PCSB", QStringLiteral("INTEGER DEFAULT 0")},
        {"PRS_BCR", letra.arg(QLatin1Char('N'))},   {"PRS_BREA", letra.arg(QLatin1Char('N'))},
        {"PRS_DBRA", QStringLiteral("INTEGER DEFAULT 0")},
        {"PRS_OCDV", letra.arg(QLatin1Char('N'))},  {"PRS_OIC", letra.arg(QLatin1Char('N'))},
        {"PRS_NFS", letra.arg(QLatin1Char('N'))},   {"PRS_CCCS", livre.arg(1)},
        {"PRS_UCS", letra.arg(QLatin1Char('N'))},   {"PRS_ICC", livre.arg(20)},
        {"PRS_TCC", livre.arg(4)},                  {"PRS_OUDB", letra.arg(QLatin1Char('N'))},
        {"PRS_OECH", letra.arg(QLatin1Char('N'))},  {"PRS_LVD", letra.arg(QLatin1Char('N'))},
        {"PRS_CLC", livre.arg(1)},                  {"PRS_CLUVC", letra.arg(QLatin1Char('N'))},
        {"PRS_BLCF", livre.arg(10)},                {"PRS_BLC", letra.arg(QLatin1Char('N'))},
        {"PRS_BLCE", letra.arg(QLatin1Char('N'))},  {"PRS_BLCI", letra.arg(QLatin1Char('N'))},
        {"PRS_ACHD", letra.arg(QLatin1Char('N'))},  {"PRS_GUI", letra.arg(QLatin1Char('N'))},
        {"PRS_PMDF", QStringLiteral("NUMERIC(6,2) DEFAULT 0")}, {"PRS_FDMF", livre.arg(10)},
        {"PRS_BPMD", letra.arg(QLatin1Char('N'))},  {"PRS_BPMF", letra.arg(QLatin1Char('N'))},
        {"PRS_DSV", letra.arg(QLatin1Char('N'))},   {"PRS_PGCT", letra.arg(QLatin1Char('N'))},
        {"PRS_GICV", letra.arg(QLatin1Char('N'))},  {"PRS_CHQB", letra.arg(QLatin1Char('N'))},
        {"PRS_CHQA", letra.arg(QLatin1Char('N'))},  {"PRS_CHQC", letra.arg(QLatin1Char('N'))},
        {"PRS_CHQN", letra.arg(QLatin1Char('N'))},  {"PRS_CRLC", letra.arg(QLatin1Char('N'))},
        {"PRS_GAUP", letra.arg(QLatin1Char('S'))},  {"PRS_UTDS", livre.arg(1)},
        {"PRS_VINF", letra.arg(QLatin1Char('N'))},  {"PRS_ICA", letra.arg(QLatin1Char('N'))},
        {"PRS_UCR", letra.arg(QLatin1Char('N'))},   {"PRS_CRDV", letra.arg(QLatin1Char('S'))},
        {"PRS_UDF", letra.arg(QLatin1Char('N'))},   {"PRS_UBB", letra.arg(QLatin1Char('N'))},
        {"PRS_UDB", letra.arg(QLatin1Char('N'))},   {"PRS_UPP", letra.arg(QLatin1Char('N'))},
    };
    // Both texts go in with one arg call; PRS_ICC, for example, becomes ADD PRS_ICC VARCHAR(20)
    // with character set and collation.
    for (const auto &[coluna, definicao] : pagamento)
        b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD %1 %2").arg(QLatin1String(coluna), definicao));
    b.guarded(QStringLiteral("ALTER TABLE BANDEIRACARTAO ADD BDC_NFE CHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT"));

    // The shop's bank accounts with their PIX key and what they may receive, and the sales
    // channels' origin, integration code and remarks.
    b.step(QStringLiteral("2501381"));
    // Account and check digit are text in separate columns, so an account number with leading
    // zeros, or a letter as digit, is kept as written. CTA_DPT and CTA_PPX default to 'S', so an
    // account added without a choice is open for both uses.
    for (const char *coluna : {"CTA_APE VARCHAR(15) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "CTA_NRO VARCHAR(12) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "CTA_DIG VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT", "CTA_BCO INTEGER",
                               "CTA_AGE INTEGER", "CTA_NPX VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "CTA_TPX CHAR(1) CHARACTER SET ISO8859_1 DEFAULT '1' COLLATE PT_PT",
                               "CTA_PIX VARCHAR(150) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "CTA_DPT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'S' COLLATE PT_PT",
                               "CTA_PPX CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'S' COLLATE PT_PT"})
        b.guarded(QStringLiteral("ALTER TABLE CONTA ADD ") + QLatin1String(coluna));
    // The remarks are a text blob and have no fixed length; unlike the other two columns they
    // cannot be compared or indexed as a plain value.
    for (const char *coluna : {"CNV_ORI INTEGER DEFAULT 1", "CNV_INT INTEGER", "CNV_OBS BLOB SUB_TYPE 1 SEGMENT SIZE 80"})
        b.guarded(QStringLiteral("ALTER TABLE CANALVENDA ADD ") + QLatin1String(coluna));
    // A blocked guide is not taken on a sale.
    b.guarded(QStringLiteral("ALTER TABLE GUIA ADD GUI_BLQ CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT"));

    // Card contracts: the administrator as the contract's code (kept equal to the old key), the
    // transaction kinds taken, contract, terminal and acquirer, the TEF API behaviour and
    // receipts; client kinds up to 20; the brands an administrator takes; the till's card
    // receipts and the POS terminals of a contract.
    b.step(QStringLiteral("2501450"));
    // Added without NOT NULL, because the contracts already stored have no value for it until the
    // next statement copies one.
    b.guarded(QStringLiteral("ALTER TABLE CONTRATOCARTAO ADD CTC_COD INTEGER"));
    // Rows that already carry a code are left alone, so a rerun does not overwrite it.
    b.run(QStringLiteral("UPDATE CONTRATOCARTAO SET CTC_COD = CCT_COD WHERE CTC_COD IS NULL"));
    // CTC_COD wins whenever the two codes differ. An insert with just CCT_COD 5 ends with 5 in
    // both; one with CTC_COD 7 and CCT_COD 5 ends with 7 in both. An update that changes CCT_COD
    // alone, from 5 to 8, is put back to 5, so a contract is renumbered through CTC_COD. The order
    // of the tests matters: the new code is filled from the old one before the old one is compared
    // with it.
    b.run(QStringLiteral(R"(CREATE OR ALTER TRIGGER CONTRATOCARTAO_COD FOR CONTRATOCARTAO ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
        BEGIN
            IF (NEW.CTC_COD IS NULL) THEN NEW.CTC_COD = NEW.CCT_COD;
            IF (NEW.CCT_COD IS NULL OR NEW.CCT_COD IS DISTINCT FROM NEW.CTC_COD) THEN NEW.CCT_COD = NEW.CTC_COD;
        END)"));
    // The two definitions differ only in their default: letraS for kinds a contract takes unless
    // told otherwise, letraN for behaviour that must be switched on.
    const QString letraS = QStringLiteral("CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'S' COLLATE PT_PT");
    const QString letraN = QStringLiteral("CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT");
    // The six transaction kinds start as 'S', so contracts entered after this step accept them
    // without further setting; contracts already stored read null there until they are saved with
    // a value.
    const QList<QPair<const char *, QString>> contrato = {
        {"CTC_CCA", letraS}, {"CTC_CCP", letraS}, {"CTC_CCD", letraS}, {"CTC_CDA", letraS}, {"CTC_CDP", letraS},
        {"CTC_CDD", letraS},
        {"CTC_NRO", QStringLiteral("VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT")},
        {"CTC_TER", QStringLiteral("VARCHAR(10) CHARACTER SET ISO8859_1 COLLATE PT_PT")},
        {"CTC_TPC", QStringLiteral("VARCHAR(4) CHARACTER SET ISO8859_1 DEFAULT 'CNPJ' COLLATE PT_PT")},
        {"CTC_INC", QStringLiteral("VARCHAR(14) CHARACTER SET ISO8859_1 COLLATE PT_PT")},
        {"CTC_TPE", QStringLiteral("SMALLINT DEFAULT 2")}, {"CTC_PNI", QStringLiteral("SMALLINT DEFAULT 1")},
        {"CTC_TAA", letraN}, {"CTC_IVR", letraN}, {"CTC_CTA", letraN}, {"CTC_CSD", letraN}, {"CTC_CSS", letraN},
        {"CTC_UPT", letraN}, {"CTC_QRC", QStringLiteral("SMALLINT DEFAULT 1")}, {"CTC_ICN", letraN},
        {"CTC_IVC", QStringLiteral("SMALLINT DEFAULT 0")},
    };
    // CTC_COD is not in the list, because the trigger above needed it earlier.
    for (const auto &[coluna, definicao] : contrato)
        b.guarded(QStringLiteral("ALTER TABLE CONTRATOCARTAO ADD %1 %2").arg(QLatin1String(coluna), definicao));
    b.guarded(QStringLiteral("ALTER TABLE CONTRATOCARTAO ALTER CTC_GER TYPE VARCHAR(2) CHARACTER SET ISO8859_1"));
    // The brands of an administrator are kept in one text of up to 200 characters, not in a table
    // of their own, so the database does not check them against the brand table.
    b.guarded(QStringLiteral("ALTER TABLE ADMINISTRADORACARTAO ADD ADC_BDC VARCHAR(200) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    // The receipt has its own number as key, and MCRC_MCX carries no foreign key or index, so the
    // database does not check that the till row it names exists. NSU and authorisation are text,
    // which keeps zeros and letters.
    b.guarded(QStringLiteral(R"(CREATE TABLE MOVIMENTOCAIXARECEBERCARTAO (
            MCRC_COD INTEGER NOT NULL,
            MCRC_MCX INTEGER,
            MCRC_ADC SMALLINT,
            MCRC_BAN SMALLINT,
            MCRC_NSU VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            MCRC_AUT VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            MCRC_VAL NUMERIC(15,2) DEFAULT 0,
            CONSTRAINT PK_MCRC_COD PRIMARY KEY (MCRC_COD)))"));
    // The key is contract plus serial number: a terminal is listed once per contract, but the same
    // serial may appear under two contracts.
    b.guarded(QStringLiteral(R"(CREATE TABLE CONTRATOCARTAOPOS (
            POS_CTC INTEGER NOT NULL,
            POS_SER VARCHAR(40) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            CONSTRAINT PK_POS_CTC_SER PRIMARY KEY (POS_CTC, POS_SER)))"));

    // The customer's usual carrier, which a fiscal note made of a till sale proposes.
    b.step(QStringLiteral("2501486"));
    // No foreign key is set, so a carrier may be deleted while customers still name it; readers
    // have to cope with a code that finds nothing.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_TSP INTEGER"));
    describe(b, "CLIENTE", {{"CLI_TSP", "TRANSPORTADORA"}});

    // The price-list adjustment runs and the prices each changed: a run's code set on a
    // price-list row records the old and new price, so the run can be reversed.
    b.step(QStringLiteral("2501487"));
    // Holds the code of the last run that touched the row; the trigger made at the end of this
    // step watches it for changes.
    b.guarded(QStringLiteral("ALTER TABLE PAUTAPRODUTO ADD EPP_EPR INTEGER"));
    describe(b, "PAUTAPRODUTO", {{"EPP_EPR", "ULTIMO REAJUSTE"}});
    // The row keeps the terms of a run, such as group, brand, kind and value, while the prices it
    // changed go to PAUTAREAJUSTEPRODUTO.
    b.guarded(QStringLiteral(R"(CREATE TABLE PAUTAREAJUSTE (
            EPR_COD INTEGER NOT NULL,
            EPR_DTE DATE DEFAULT CURRENT_DATE,
            EPR_GRU INTEGER,
            EPR_MAR INTEGER,
            EPR_PRE CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            EPR_TIP CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            EPR_ACD CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            EPR_VLR NUMERIC(18,5),
            EPR_ARR CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            EPR_NCA INTEGER,
            EPR_PAT INTEGER,
            CONSTRAINT PK_EPR_COD PRIMARY KEY (EPR_COD)))"));
    // A generator hands out numbers outside transactions, so two stations that start a run at once
    // get different codes; a cancelled run leaves a gap.
    b.guarded(QStringLiteral("CREATE GENERATOR GEN_EPR_COD"));
    // One row per changed price, not per product: ERP_CAM names the price column and ERP_VLO and
    // ERP_VLN hold the value before and after, which is what a reversal needs.
    b.guarded(QStringLiteral(R"(CREATE TABLE PAUTAREAJUSTEPRODUTO (
            ERP_COD INTEGER NOT NULL,
            ERP_EPR INTEGER NOT NULL,
            ERP_PRO INTEGER NOT NULL,
            ERP_CAM VARCHAR(10) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            ERP_VLO NUMERIC(18,5),
            ERP_VLN NUMERIC(18,5),
            CONSTRAINT PK_ERP_COD PRIMARY KEY (ERP_COD)))"));
    // Lets all the prices of one run be found without reading the rows of the others.
    b.guarded(QStringLiteral("CREATE INDEX IDX_ERP_EPR ON PAUTAREAJUSTEPRODUTO (ERP_EPR)"));
    // This must exist before the trigger below, whose body takes its numbers from it.
    b.guarded(QStringLiteral("CREATE GENERATOR GEN_ERP_COD"));
    // Run code and price must be written by the same UPDATE. If run 12 takes EPP_PRV from 100 to
    // 110 and leaves EPP_PRP alone, one row is stored, with EPP_PRV, 100 and 110. A price changed
    // while the run code stays the same, or is null, leaves no row, and so does a second update
    // under the same run. IS DISTINCT FROM also catches a price that goes from null to a value,
    // which a plain comparison would miss.
    b.run(QStringLiteral(R"(CREATE OR ALTER TRIGGER TR_EPP_AUPD FOR PAUTAPRODUTO ACTIVE AFTER UPDATE POSITION 0
AS
BEGIN
  IF (NEW.EPP_EPR IS NOT NULL AND NEW.EPP_EPR IS DISTINCT FROM OLD.EPP_EPR) THEN
  BEGIN
    IF (NEW.EPP_PRV IS DISTINCT FROM OLD.EPP_PRV) THEN
      INSERT INTO PAUTAREAJUSTEPRODUTO (ERP_COD, ERP_EPR, ERP_PRO, ERP_CAM, ERP_VLO, ERP_VLN)
      VALUES (GEN_ID(GEN_ERP_COD, 1), NEW.EPP_EPR, NEW.EPP_PRO, 'EPP_PRV', OLD.EPP_PRV, NEW.EPP_PRV);
    IF (NEW.EPP_PRP IS DISTINCT FROM OLD.EPP_PRP) THEN
      INSERT INTO PAUTAREAJUSTEPRODUTO (ERP_COD, ERP_EPR, ERP_PRO, ERP_CAM, ERP_VLO, ERP_VLN)
      VALUES (GEN_ID(GEN_ERP_COD, 1), NEW.EPP_EPR, NEW.EPP_PRO, 'EPP_PRP', OLD.EPP_PRP, NEW.EPP_PRP);
  END
END)"));

    // Columns the selection pages list that no earlier step made: without them every customer,
    // guide, economic-group, e-commerce and price-list selection failed.
    b.step(QStringLiteral("2501531"));
    // Nullable and without a default, so customers registered earlier show no nickname until one
    // is entered.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_APE VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    describe(b, "CLIENTE", {{"CLI_APE", "APELIDO"}});
    b.guarded(QStringLiteral("ALTER TABLE GUIA ADD GUI_APE VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    describe(b, "GUIA", {{"GUI_APE", "APELIDO"}});
    b.guarded(QStringLiteral("ALTER TABLE GRUPOCLIENTE ADD GRC_DES VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    describe(b, "GRUPOCLIENTE", {{"GRC_DES", "DESCRICAO"}});
    b.guarded(QStringLiteral("ALTER TABLE ECOMMERCE ADD ECO_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    describe(b, "ECOMMERCE", {{"ECO_NOM", "NOME"}});
    // No default here: a list without a date of issue stays null and does not pass for one issued
    // today.
    b.guarded(QStringLiteral("ALTER TABLE PAUTA ADD EPT_DTE DATE"));
    // Lists stored before this step keep null here until step 2501700 sets them to 'N'.
    b.guarded(QStringLiteral("ALTER TABLE PAUTA ADD EPT_GNF CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT"));
    describe(b, "PAUTA", {{"EPT_DTE", "DATA DE EMISSAO"}, {"EPT_GNF", "PAUTA DE TRANSFERENCIA (S/N)"}});

    // What the customer credit and restriction checks read: the head office's block mark, the
    // closing of the business and the loaded limits of a customer; the credit rules of a financial
    // category; the customers that share one category group; blocked municipalities and CEPs.
    b.step(QStringLiteral("2501540"));
    // A one-letter definition without a default, shared by the category rules and by REC_CTO; null
    // means that nobody has decided.
    const QString flag = QStringLiteral("CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT");
    // A customer entered by the till starts as released; the block is something that has to be
    // set.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_BLM CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'L' COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_DEA DATE"));
    // Limit and used amount are separate columns, so the credit still free is their difference and
    // has to be worked out by the reader, with null taken as 0 for older customers.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_LTC NUMERIC(15,2) DEFAULT 0"));
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_LTU NUMERIC(15,2) DEFAULT 0"));
    describe(b, "CLIENTE", {{"CLI_BLM", "BLOQUEIO MATRIZ - B/BLOQUEADO - L/LIBERADO"},
                            {"CLI_DEA", "DATA DE ENCERRAMENTO DAS ATIVIDADES"},
                            {"CLI_LTC", "LIMITE DE CREDITO"},
                            {"CLI_LTU", "LIMITE UTILIZADO"}});
    // The switches say whether a rule applies, while the amounts and days added after this loop
    // say from where on. A threshold filled in does nothing to say that its switch is on.
    for (const char *c : {"CTF_CKL", "CTF_CKD", "CTF_LCR", "CTF_LCC", "CTF_PAD", "CTF_BCS"})
        b.guarded(QStringLiteral("ALTER TABLE CATEGORIAFINANCEIRA ADD ") + QLatin1String(c) + QLatin1Char(' ') + flag);
    b.guarded(QStringLiteral("ALTER TABLE CATEGORIAFINANCEIRA ADD CTF_APE VARCHAR(15) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE CATEGORIAFINANCEIRA ADD CTF_LIM NUMERIC(15,2) DEFAULT 0"));
    b.guarded(QStringLiteral("ALTER TABLE CATEGORIAFINANCEIRA ADD CTF_DIA INTEGER DEFAULT 0"));
    // Tolerance and count, like the limit and the days, default to 0, so a category entered
    // without them has numbers to compare and no nulls.
    b.guarded(QStringLiteral("ALTER TABLE CATEGORIAFINANCEIRA ADD CTF_TOL NUMERIC(18,2) DEFAULT 0"));
    b.guarded(QStringLiteral("ALTER TABLE CATEGORIAFINANCEIRA ADD CTF_NRO INTEGER DEFAULT 0"));
    describe(b, "CATEGORIAFINANCEIRA", {{"CTF_CKL", "BLOQUEIA ACIMA DO LIMITE"},
                                        {"CTF_CKD", "BLOQUEIA POR DIAS DE ATRASO"},
                                        {"CTF_LCR", "LIMITE CONSIDERA CREDIARIO"},
                                        {"CTF_LCC", "LIMITE CONSIDERA CHEQUES"},
                                        {"CTF_LIM", "LIMITE DE CREDITO"},
                                        {"CTF_DIA", "DIAS DE ATRASO"},
                                        {"CTF_TOL", "VALOR VENCIDO A PARTIR DO QUAL BLOQUEIA"},
                                        {"CTF_NRO", "TITULOS VENCIDOS A PARTIR DOS QUAIS BLOQUEIA"}});
    // Each row links a customer (CCA_TIP, CCA_INF) to the document that stands for its group
    // (CCA_TIG, CCA_ING). All four columns form the key, so a customer may belong to several
    // groups but is listed once in each.
    b.guarded(QStringLiteral(R"(CREATE TABLE CLIENTECATEGORIAFINANCEIRA (
            CCA_TIP VARCHAR(4) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            CCA_INF VARCHAR(20) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            CCA_TIG VARCHAR(4) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            CCA_ING VARCHAR(20) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            CONSTRAINT PK_CCA_INF PRIMARY KEY (CCA_TIP, CCA_INF, CCA_TIG, CCA_ING)))"));
    // The primary key begins with the customer and serves the search for its groups; this index
    // serves the opposite one, the customers of a group.
    b.guarded(QStringLiteral("CREATE INDEX IDX_CCA_ING ON CLIENTECATEGORIAFINANCEIRA (CCA_TIG, CCA_ING)"));
    // The shared definition has no default, so titles stored before the step have no origin.
    b.guarded(QStringLiteral("ALTER TABLE RECEBER ADD REC_CTO ") + flag);
    describe(b, "RECEBER", {{"REC_CTO", "ORIGEM DO TITULO"}});
    // Municipalities take new customers unless marked, since the default is 'N'; those stored
    // earlier read null, which must not be taken for a block.
    b.guarded(QStringLiteral("ALTER TABLE MUNICIPIO ADD MUN_BNC CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT"));
    describe(b, "MUNICIPIO", {{"MUN_BNC", "BLOQUEIA NOVOS CADASTROS DE CLIENTES"}});
    // The municipality is part of the key, so the same postal code can be entered under two
    // municipalities. CEP_SIT allows a block to be lifted by marking the row instead of deleting
    // it.
    b.guarded(QStringLiteral(R"(CREATE TABLE CEPBLOQUEIO (
            CEP_MUN INTEGER NOT NULL,
            CEP_COD VARCHAR(8) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            CEP_SIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' COLLATE PT_PT,
            CONSTRAINT PK_CEP_COD PRIMARY KEY (CEP_MUN, CEP_COD)))"));

    // The customer registration's record: the columns of its tabs that no earlier step made, the
    // group's situation and the authorised persons' contacts.
    b.step(QStringLiteral("2501545"));
    // Whole definitions again, one statement each. Numeric, date and blob columns are mixed with
    // text here, so every text entry has to name its own character set. Several of these names
    // return in step 2501565, which adds them for the customer history.
    for (const char *coluna : {
             "CLI_NMF VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_DDF VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_FAX VARCHAR(9) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_WEB VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_CON VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_CXP VARCHAR(15) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_RAM INTEGER",
             "CLI_DTU TIMESTAMP",
             "CLI_CFD CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT",
             "CLI_TIE VARCHAR(12) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_PAI VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_MAE VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_CJG VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_ESC CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_LTR VARCHAR(40) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_DDT VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_FOT VARCHAR(15) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_OB1 VARCHAR(40) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_OB2 VARCHAR(40) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_NCS VARCHAR(15) CHARACTER SET ISO8859_1 COLLATE PT_PT",
             "CLI_DTC DATE",
             "CLI_AUT BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET ISO8859_1",
             "CLI_DPV NUMERIC(15,2)",
             "CLI_LRC NUMERIC(15,2) DEFAULT 0",
             "CLI_LRA INTEGER DEFAULT 0",
             "CLI_RFC BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET ISO8859_1",
             "CLI_PAT INTEGER",
             "CLI_CFC INTEGER"})
        b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD ") + QLatin1String(coluna));
    // CLI_CON, CLI_FAX and other columns without a text here receive theirs in step 2501565.
    describe(b, "CLIENTE", {{"CLI_NMF", "NOME FANTASIA"}, {"CLI_DTU", "DATA E HORA DA ULTIMA ALTERACAO"},
                            {"CLI_CFD", "CONFERIDO (S/N)"}, {"CLI_ESC", "ESTADO CIVIL"},
                            {"CLI_NCS", "CODIGO DO CARTAO SHOPPING"},
                            {"CLI_DTC", "DATA DE CADASTRO"}, {"CLI_AUT", "AUTORIZADOS"},
                            {"CLI_DPV", "PERCENTUAL DE DESCONTO NA VENDA"},
                            {"CLI_LRC", "LIMITE DE CREDITO PARA REMESSA CONSIGNADA"},
                            {"CLI_LRA", "LIMITE DE REMESSAS EM ABERTO"}, {"CLI_RFC", "REFERENCIAS COMERCIAIS"},
                            {"CLI_PAT", "PAUTA"}, {"CLI_CFC", "FILIAL DE CADASTRO"}});
    // Groups stored before the step read null and not 'A', because the column is nullable and this
    // step has no fill for it.
    b.guarded(QStringLiteral("ALTER TABLE GRUPOCLIENTE ADD GRC_SIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' COLLATE PT_PT"));
    describe(b, "GRUPOCLIENTE", {{"GRC_SIT", "SITUACAO - A/ATIVO - I/INATIVO"}});
    // Two phones, each with its area code in a column of its own, plus e-mail and a free remark
    // for a person authorised by the customer.
    for (const char *coluna : {"CLA_DDD VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "CLA_FON VARCHAR(9) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "CLA_DDC VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "CLA_CEL VARCHAR(9) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "CLA_EMA VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "CLA_OBS BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET ISO8859_1"})
        b.guarded(QStringLiteral("ALTER TABLE CLIENTEANIVERSARIO ADD ") + QLatin1String(coluna));

    // The guide's record card: address, phones, registrations and the commission on its sales.
    b.step(QStringLiteral("2501550"));
    // The address columns mirror those of other registrations, but street, complement and district
    // take up to 60 characters here, so a text copied to a narrower table may have to be cut.
    for (const char *coluna : {"GUI_NMF VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_END VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_NRO INTEGER",
                               "GUI_CPL VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_BAI VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_MUN INTEGER",
                               "GUI_CEP VARCHAR(8) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_INE VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_INM VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_DTI DATE",
                               "GUI_DDD VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_FON VARCHAR(9) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_DDF VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_FAX VARCHAR(9) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_WEB VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_CON VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_CXP VARCHAR(15) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "GUI_RAM INTEGER",
                               "GUI_PCG NUMERIC(18,2) DEFAULT 0"})
        b.guarded(QStringLiteral("ALTER TABLE GUIA ADD ") + QLatin1String(coluna));
    describe(b, "GUIA", {{"GUI_NMF", "NOME FANTASIA"}, {"GUI_INE", "INSCRICAO ESTADUAL / RG"},
                         {"GUI_INM", "INSCRICAO MUNICIPAL"}, {"GUI_DTI", "DATA DE FUNDACAO / NASCIMENTO"},
                         {"GUI_CXP", "CAIXA POSTAL"}, {"GUI_PCG", "PERCENTUAL DE COMISSAO"}});

    // What the customer history reads besides the credit checks' columns: the customer's
    // registration date and the address lines of its print header, the origin of an occurrence,
    // and the head office's occurrence and per-branch history tables, read on its database.
    b.step(QStringLiteral("2501565"));
    // The leading blank is part of the text: it is appended straight after a type such as
    // VARCHAR(60), and without it the statement would not parse.
    const char *iso = " CHARACTER SET ISO8859_1 COLLATE PT_PT";
    // Builds the statement for one text column. The two names go in together, then the width and
    // the suffix each fill the lowest marker still open: CLIENTE, CLI_NMF and 60 give ALTER TABLE
    // CLIENTE ADD CLI_NMF VARCHAR(60) followed by character set and collation.
    auto texto = [iso](const char *tabela, const char *coluna, int tamanho) {
        return QStringLiteral("ALTER TABLE %1 ADD %2 VARCHAR(%3)%4")
            .arg(QLatin1String(tabela), QLatin1String(coluna)).arg(tamanho).arg(QLatin1String(iso));
    };
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_DTC DATE"));
    // The list takes its element type from the first entry, so that one has to stay a spelled-out
    // std::pair. Where step 2501545 has already added a column, its width stays: CLI_CXP has 15
    // characters there and 10 here, CLI_LTR 40 there and 60 here. Code that writes these columns
    // should go by the narrower of the two.
    for (auto [coluna, tamanho] : {std::pair{"CLI_NMF", 60}, {"CLI_CXP", 10}, {"CLI_CON", 40}, {"CLI_DDF", 2},
                                   {"CLI_FAX", 9}, {"CLI_LTR", 60}, {"CLI_DDT", 2}, {"CLI_FOT", 9}})
        b.guarded(texto("CLIENTE", coluna, tamanho));
    describe(b, "CLIENTE",
             {{"CLI_DTC", "DATA DE CADASTRO"}, {"CLI_NMF", "NOME FANTASIA"}, {"CLI_CXP", "CAIXA POSTAL"},
              {"CLI_CON", "CONTATO"}, {"CLI_DDF", "DDD FAX"}, {"CLI_FAX", "FAX"}, {"CLI_LTR", "LOCAL DE TRABALHO"},
              {"CLI_DDT", "DDD FONE TRABALHO"}, {"CLI_FOT", "FONE TRABALHO"}});
    // The table has no primary key, and several occurrences of one customer on the same day are
    // allowed. A number for the row, CEO_COD, comes with step 2501870.
    b.guarded(QStringLiteral(R"(CREATE TABLE COLABORADOREMPRESAOCORRENCIA (
            CEO_EMP INTEGER NOT NULL,
            CEO_COL INTEGER NOT NULL,
            CEO_FIL INTEGER,
            CEO_DTE DATE,
            CEO_ABV CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT,
            CEO_ORI INTEGER DEFAULT 1,
            CEO_OBS VARCHAR(500) CHARACTER SET ISO8859_1 COLLATE PT_PT))"));
    // Company and customer are the usual way into this table; without a key there would be no
    // index at all to find them by.
    b.guarded(QStringLiteral("CREATE INDEX IDX_CEO_COL ON COLABORADOREMPRESAOCORRENCIA (CEO_EMP, CEO_COL)"));
    describe(b, "COLABORADOREMPRESAOCORRENCIA",
             {{"CEO_EMP", "EMPRESA"}, {"CEO_COL", "COLABORADOR"}, {"CEO_FIL", "FILIAL"}, {"CEO_DTE", "DATA"},
              {"CEO_ABV", "NIVEL (N, A ADVERTENCIA, B BLOQUEIO)"}, {"CEO_ORI", "ORIGEM"}, {"CEO_OBS", "TEXTO"}});
    // One row per company, customer and branch, so the history of a customer over the whole
    // company has to be put together from its branches, such as the earliest CLH_DPC and the
    // latest CLH_DUC.
    b.guarded(QStringLiteral(R"(CREATE TABLE CLIENTEHISTORICO (
            CLH_EMP INTEGER NOT NULL,
            CLH_COL INTEGER NOT NULL,
            CLH_FIL INTEGER NOT NULL,
            CLH_DTI DATE,
            CLH_DPC DATE,
            CLH_DUC DATE,
            CLH_DTF DATE,
            CONSTRAINT PK_CLH PRIMARY KEY (CLH_EMP, CLH_COL, CLH_FIL)))"));
    describe(b, "CLIENTEHISTORICO",
             {{"CLH_EMP", "EMPRESA"}, {"CLH_COL", "COLABORADOR"}, {"CLH_FIL", "FILIAL"}, {"CLH_DTI", "DATA DE CADASTRO"},
              {"CLH_DPC", "PRIMEIRA COMPRA"}, {"CLH_DUC", "ULTIMA COMPRA"}, {"CLH_DTF", "INATIVO DESDE"}});
    // New occurrences count as entered by hand unless the writer says otherwise.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTEOCORRENCIA ADD COC_ORI INTEGER DEFAULT 1"));
    describe(b, "CLIENTEOCORRENCIA", {{"COC_ORI", "ORIGEM (1 MANUAL, 2 CATEGORIA, 3 GRUPO)"}});

    // The carrier registration: kind of inscription, names, address and contacts beside the
    // few columns the fiscal note reads. One column per statement, so a column another
    // release added already leaves the others to be added.
    b.step(QStringLiteral("2501580"));
    // The first pair is spelled out so that the element type can be deduced from it. The entries
    // hold bare text types, and the suffix with character set and collation is added to each of
    // them below.
    for (auto [coluna, tipo] : {std::pair{"TSP_TIP", "VARCHAR(4)"}, {"TSP_APE", "VARCHAR(15)"}, {"TSP_NMF", "VARCHAR(50)"},
                                {"TSP_INM", "VARCHAR(20)"}, {"TSP_CPL", "VARCHAR(20)"}, {"TSP_BAI", "VARCHAR(20)"},
                                {"TSP_CEP", "VARCHAR(8)"}, {"TSP_DDD", "VARCHAR(2)"}, {"TSP_FON", "VARCHAR(8)"},
                                {"TSP_DDF", "VARCHAR(2)"}, {"TSP_FAX", "VARCHAR(8)"}, {"TSP_DDC", "VARCHAR(2)"},
                                {"TSP_CEL", "VARCHAR(8)"}, {"TSP_EMA", "VARCHAR(50)"}, {"TSP_WEB", "VARCHAR(50)"},
                                {"TSP_CON", "VARCHAR(50)"}, {"TSP_CXP", "VARCHAR(15)"}})
        b.guarded(QStringLiteral("ALTER TABLE TRANSPORTADORA ADD %1 %2%3")
                      .arg(QLatin1String(coluna), QLatin1String(tipo), QLatin1String(iso)));
    // Dates and integers need a loop of their own, because the character set suffix of the loop
    // above is not valid after them.
    for (const char *coluna : {"TSP_DTI DATE", "TSP_NRO INTEGER", "TSP_RAM INTEGER"})
        b.guarded(QStringLiteral("ALTER TABLE TRANSPORTADORA ADD ") + QLatin1String(coluna));
    describe(b, "TRANSPORTADORA",
             {{"TSP_TIP", "TIPO INSCRICAO (CNPJ/CPF/CEI/EX)"}, {"TSP_APE", "APELIDO"}, {"TSP_NMF", "NOME FANTASIA"},
              {"TSP_INM", "INSCRICAO MUNICIPAL"}, {"TSP_DTI", "DATA (FUNDACAO/NASCIMENTO)"}, {"TSP_NRO", "NUMERO"},
              {"TSP_CPL", "COMPLEMENTO"}, {"TSP_BAI", "BAIRRO"}, {"TSP_CEP", "CEP"}, {"TSP_DDD", "DDD FONE"},
              {"TSP_FON", "FONE"}, {"TSP_DDF", "DDD FAX"}, {"TSP_FAX", "FAX"}, {"TSP_DDC", "DDD CELULAR"},
              {"TSP_CEL", "CELULAR"}, {"TSP_EMA", "EMAIL"}, {"TSP_WEB", "WEBSITE"}, {"TSP_CON", "CONTATO"},
              {"TSP_CXP", "CAIXA POSTAL"}, {"TSP_RAM", "RAMAL"}});

    // What the payment-condition and price-list registrations keep that no earlier step made:
    // the condition's price-list column, the list's remark, default mark and discount ceiling,
    // and a list condition's surcharge kind, discount switch, ceiling and authorization mark.
    b.step(QStringLiteral("2501700"));
    // The default 0 names no column of the price list, as distinct from a real column number.
    b.guarded(QStringLiteral("ALTER TABLE CONDICAOPAGTO ADD CDP_COL INTEGER DEFAULT 0"));
    b.guarded(QStringLiteral("ALTER TABLE PAUTA ADD EPT_OBS BLOB SUB_TYPE 1 SEGMENT SIZE 80"));
    b.guarded(
        QStringLiteral("ALTER TABLE PAUTA ADD EPT_PTC CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT"));
    b.guarded(
        QStringLiteral("ALTER TABLE PAUTA ADD EPT_PDR CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT"));
    // A ceiling of 100 percent holds nothing back, so a list entered without one does not restrict
    // discounts.
    b.guarded(QStringLiteral("ALTER TABLE PAUTA ADD EPT_PMD NUMERIC(6,2) DEFAULT 100"));
    b.guarded(QStringLiteral("ALTER TABLE PAUTACONDICAO ADD PTC_TAC CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    // Here the default is 0, unlike the 100 of the list itself, so the two ceilings cannot be read
    // by the same rule.
    b.guarded(QStringLiteral("ALTER TABLE PAUTACONDICAO ADD PTC_PMD NUMERIC(6,2) DEFAULT 0"));
    // Discounts are allowed by default, and PTC_AUT, added next, leaves the need for authorisation
    // off.
    b.guarded(QStringLiteral("ALTER TABLE PAUTACONDICAO ADD PTC_PDE CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'S' "
                             "COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE PAUTACONDICAO ADD PTC_AUT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' "
                             "COLLATE PT_PT"));
    describe(b, "CONDICAOPAGTO", {{"CDP_COL", "NUMERO DA COLUNA DA PAUTA"}});
    describe(b, "PAUTA",
             {{"EPT_OBS", "OBSERVACAO"},
              {"EPT_PTC", "PAUTA DE PRODUCAO (S/N)"},
              {"EPT_PDR", "PAUTA PADRAO (S/N)"},
              {"EPT_PMD", "PERCENTUAL MAXIMO DE DESCONTO"}});
    describe(b, "PAUTACONDICAO",
             {{"PTC_TAC", "TIPO DE ACRESCIMO (T/S/C)"},
              {"PTC_PMD", "PERCENTUAL MAXIMO DE DESCONTO"},
              {"PTC_PDE", "PERMITE DESCONTO (S/N)"},
              {"PTC_AUT", "REQUER AUTORIZACAO (S/N)"}});
    // Lists stored before the flags existed are ordinary ones: the look-ups ask for "N".
    b.run(QStringLiteral("update PAUTA set EPT_GNF = 'N' where EPT_GNF is null"));
    // The same fill for the second flag. A comparison with 'N' is not true for null, so without it
    // these lists would drop out of the look-ups.
    b.run(QStringLiteral("update PAUTA set EPT_PTC = 'N' where EPT_PTC is null"));

    // A customer's document changes (EX to CPF): the consigned stock follows the new key instead
    // of refusing the change.
    b.step(QStringLiteral("2501701"));
    // The old constraint has to go first: while it holds the name FK_ETE_CLI, a constraint of that
    // name that cascades cannot be added.
    b.guarded(QStringLiteral("ALTER TABLE ESTOQUETERCEIROS DROP CONSTRAINT FK_ETE_CLI"));
    b.step(QStringLiteral("2501702"));
    // Only updates cascade. Deleting a customer who still holds consigned stock is refused as
    // before, which keeps that stock from losing its owner.
    b.guarded(QStringLiteral("ALTER TABLE ESTOQUETERCEIROS ADD CONSTRAINT FK_ETE_CLI FOREIGN KEY (ETE_TPC, ETE_INC) "
                             "REFERENCES CLIENTE (CLI_TIP, CLI_INF) ON UPDATE CASCADE"));

    // The branch registration: the kind spelled out ("CNPJ"), the activity dates, the
    // per-branch movement flag, the tax regime and the situation; the chart's accounting code.
    b.step(QStringLiteral("2501810"));
    // FIL_DTF stays null while the branch is open. The three letters have defaults, and the
    // updates at the end of the step give the same letters to branches stored earlier.
    for (const char *coluna :
         {"FIL_DTI DATE", "FIL_DTF DATE", "FIL_CMPF CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT",
          "FIL_TIPE CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT",
          "FIL_SIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' COLLATE PT_PT"})
        b.guarded(QStringLiteral("ALTER TABLE FILIAL ADD ") + QLatin1String(coluna));
    // Text of up to 30 characters, since an accounting code may contain points and leading zeros.
    b.guarded(
        QStringLiteral("ALTER TABLE PLANODECONTAS ADD PLA_CTB VARCHAR(30) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    describe(b, "FILIAL",
             {{"FIL_DTI", "INICIO DAS ATIVIDADES"},
              {"FIL_DTF", "ENCERRAMENTO DAS ATIVIDADES"},
              {"FIL_CMPF", "CONTROLA MOVIMENTO DE PRODUTOS POR FILIAL (S/N)"},
              {"FIL_TIPE", "TRIBUTACAO (N/R/P)"},
              {"FIL_SIT", "SITUACAO (A/I)"}});
    describe(b, "PLANODECONTAS", {{"PLA_CTB", "CODIGO CONTABIL"}});
    // This and the next two updates touch null values alone, so on a rerun a branch that has been
    // set to another letter keeps it.
    b.run(QStringLiteral("update FILIAL set FIL_SIT = 'A' where FIL_SIT is null"));
    b.run(QStringLiteral("update FILIAL set FIL_CMPF = 'N' where FIL_CMPF is null"));
    b.run(QStringLiteral("update FILIAL set FIL_TIPE = 'N' where FIL_TIPE is null"));
    // Last in the step: nothing after it commits, so a rerun never meets it half done.
    b.guarded(QStringLiteral("ALTER TABLE FILIAL ALTER FIL_TIP TYPE VARCHAR(4) CHARACTER SET ISO8859_1"));

    // A customer note's sharing with the head office and its level for sales, and the task agenda
    // whose tasks a note or a receivable's note may schedule.
    b.step(QStringLiteral("2501870"));
    // A note stays in the branch unless it is marked for sharing; older notes are set to 'N' at
    // the end of this step.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTEOCORRENCIA ADD COC_CPM CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' "
                             "COLLATE PT_PT"));
    // No default: null is a note without a level, and the letters are left to whoever writes it.
    b.guarded(
        QStringLiteral("ALTER TABLE CLIENTEOCORRENCIA ADD COC_ABV CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    // AGT_ORI and AGT_INT together say where a task came from: the origin picks the kind of record
    // and AGT_INT is its key, so that number means nothing without the origin. AGT_DTF stays null
    // while a task is open. The date and the hour of the appointment are separate columns, and
    // both are required.
    b.guarded(QStringLiteral(R"(CREATE TABLE AGENDADORTAREFAS (
            AGT_COD INTEGER NOT NULL,
            AGT_USI INTEGER NOT NULL,
            AGT_DTI TIMESTAMP NOT NULL,
            AGT_USU INTEGER NOT NULL,
            AGT_DTA DATE NOT NULL,
            AGT_HOR TIME NOT NULL,
            AGT_OBS BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1 NOT NULL,
            AGT_DTF TIMESTAMP,
            AGT_ORI INTEGER DEFAULT 1 NOT NULL,
            AGT_INT INTEGER,
            AGT_TIP VARCHAR(4) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            AGT_INF VARCHAR(14) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_AGT_COD PRIMARY KEY (AGT_COD)))"));
    // Finds the tasks of one note; origin comes first because the same number may occur under
    // several origins.
    b.guarded(QStringLiteral("CREATE INDEX IDX_AGT_ORI ON AGENDADORTAREFAS (AGT_ORI, AGT_INT)"));
    b.guarded(QStringLiteral("CREATE GENERATOR GEN_AGT_COD"));
    // The head office keeps a branch's shared note by its own number and the branch's.
    for (const char *coluna : {"CEO_COD INTEGER", "CEO_USU INTEGER", "CEO_INT INTEGER", "CEO_TIP INTEGER"})
        b.guarded(QStringLiteral("ALTER TABLE COLABORADOREMPRESAOCORRENCIA ADD ") + QLatin1String(coluna));
    // Supplies numbers for CEO_COD. Rows stored before that column was added have none, so it
    // cannot serve as the only way to find an occurrence.
    b.guarded(QStringLiteral("CREATE GENERATOR GEN_CEO_COD"));
    describe(b, "CLIENTEOCORRENCIA",
             {{"COC_CPM", "COMPARTILHADA COM A MATRIZ (S/N)"}, {"COC_ABV", "AVISO EM VENDAS (N/A/B/C)"}});
    describe(b, "COLABORADOREMPRESAOCORRENCIA",
             {{"CEO_COD", "CODIGO"},
              {"CEO_USU", "USUARIO"},
              {"CEO_INT", "OCORRENCIA DA FILIAL"},
              {"CEO_TIP", "CLASSIFICACAO"}});
    // The value 0 in AGT_USU stands for the customer, so a join with the employees must allow for
    // a task without an employee.
    describe(b, "AGENDADORTAREFAS",
             {{"AGT_USI", "FUNCIONARIO QUE LANCOU"},
              {"AGT_DTI", "LANCAMENTO"},
              {"AGT_USU", "FUNCIONARIO DESTINO (0 CLIENTE)"},
              {"AGT_DTA", "DATA AGENDADA"},
              {"AGT_HOR", "HORA AGENDADA"},
              {"AGT_DTF", "FINALIZADO EM"},
              {"AGT_ORI", "ORIGEM 1/MANUAL - 2/OCORRENCIA DE CLIENTE - 3/OCORRENCIA DE TITULO"},
              {"AGT_INT", "CHAVE DA ORIGEM"}});
    b.run(QStringLiteral("update CLIENTEOCORRENCIA set COC_CPM = 'N' where COC_CPM is null"));
}

// Registered after every other area: the grants of a step come after all its schema
// statements, so relations created earlier in the same step are included.
void addGrantSteps(StepBuilder &b)
{
    // Each name opens a step that may already have statements from another function, and the work
    // is added to it. Three rounds are needed because a grant covers the relations that exist when
    // it runs and not those created later. The label names the work, and the function is called
    // when the step runs, not here.
    for (const char *step : {"1001102", "1200302", "1200901"})
        b.step(QString::fromLatin1(step)).work(QStringLiteral("grantShopAccount"), grantShopAccount);

    // The branch's contacts, municipal registration, site and logo that printed documents head
    // their pages with.
    b.step(QStringLiteral("2501557"));
    // The logo is a binary blob, subtype 0, which the server stores without any character set
    // conversion; the other columns are text with their own definitions.
    for (const char *coluna : {"FIL_DDC VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "FIL_CEL VARCHAR(9) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "FIL_DDF VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "FIL_FAX VARCHAR(9) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "FIL_INM VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "FIL_WEB VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "FIL_LGM BLOB SUB_TYPE 0 SEGMENT SIZE 80"})
        b.guarded(QStringLiteral("ALTER TABLE FILIAL ADD ") + QLatin1String(coluna));
    describe(b, "FILIAL", {{"FIL_DDC", "DDD DO CELULAR"}, {"FIL_CEL", "CELULAR"}, {"FIL_DDF", "DDD DO FAX"},
                           {"FIL_FAX", "FAX"}, {"FIL_INM", "INSCRICAO MUNICIPAL"}, {"FIL_WEB", "WEBSITE"},
                           {"FIL_LGM", "LOGOMARCA"}});

    // The economic group's range of amounts and the colour that marks it on the screens.
    b.step(QStringLiteral("2501680"));
    // Neither end of the range has a default, so a null end can be told from an amount of zero.
    b.guarded(QStringLiteral("ALTER TABLE GRUPOCLIENTE ADD GRC_FVI NUMERIC(18,2)"));
    b.guarded(QStringLiteral("ALTER TABLE GRUPOCLIENTE ADD GRC_FVF NUMERIC(18,2)"));
    b.guarded(QStringLiteral("ALTER TABLE GRUPOCLIENTE ADD GRC_CLG INTEGER DEFAULT 16777215"));
    describe(b, "GRUPOCLIENTE", {{"GRC_FVI", "FAIXA INICIAL"}, {"GRC_FVF", "FAIXA FINAL"}, {"GRC_CLG", "COR DA LEGENDA"}});
    // WhatsApp through the cloud hub: the instances each branch uses, the documents and modules an
    // instance serves, and every message sent for a movement.
    b.step(QStringLiteral("2502240"));
    // Only the collation is given, with its leading blank; the character set is the database's
    // default. PT_PT belongs to ISO8859_1, so these tables can be created only where that is the
    // default set.
    const QString texto = QStringLiteral(" COLLATE PT_PT");
    // One arg call replaces both places marked %1, so each text column gets the same collation.
    // The key has the branch first, so an instance may be listed under several branches, each with
    // its own situation.
    b.guarded(QStringLiteral(R"(CREATE TABLE WHATSAPP (
            WAP_FIL INTEGER NOT NULL,
            WAP_COD VARCHAR(100) NOT NULL%1,
            WAP_COL INTEGER,
            WAP_STS CHAR(1) DEFAULT 'A'%1,
            CONSTRAINT PK_WAP_COD PRIMARY KEY (WAP_FIL, WAP_COD)))")
                  .arg(texto));
    // A document kind is tied to a module as well as to an instance: sending sales from two
    // modules through one instance takes two rows. None of these tables refers to WHATSAPP by a
    // foreign key, so removing an instance leaves its rows here.
    b.guarded(QStringLiteral(R"(CREATE TABLE WHATSAPPDOCUMENTO (
            WPD_FIL INTEGER NOT NULL,
            WPD_WAP VARCHAR(100) NOT NULL%1,
            WPD_MDO INTEGER NOT NULL,
            WPD_WDT INTEGER NOT NULL,
            WPD_SIT CHAR(1) DEFAULT 'A'%1,
            CONSTRAINT PK_WPD_COD PRIMARY KEY (WPD_FIL, WPD_WAP, WPD_MDO, WPD_WDT)))")
                  .arg(texto));
    // The same pattern one level up: this row says whether an instance serves a module at all,
    // without regard to the document.
    b.guarded(QStringLiteral(R"(CREATE TABLE WHATSAPPMODULO (
            WPM_FIL INTEGER NOT NULL,
            WPM_WAP VARCHAR(100) NOT NULL%1,
            WPM_MDO INTEGER NOT NULL,
            WPM_SIT CHAR(1) DEFAULT 'A'%1,
            CONSTRAINT PK_WPM_COD PRIMARY KEY (WPM_FIL, WPM_WAP, WPM_MDO)))")
                  .arg(texto));
    // One row per message, so a movement sent twice has two rows, told apart by WAU_COD. Every
    // column but the key may be null, which allows a row to be stored as pending first and
    // completed with the message id and the date afterwards.
    b.guarded(QStringLiteral(R"(CREATE TABLE WHATSAPPAUTENTICACAO (
            WAU_COD INTEGER NOT NULL,
            WAU_FIL INTEGER,
            WAU_MOV INTEGER,
            WAU_WDT INTEGER,
            WAU_WAP VARCHAR(100)%1,
            WAU_STS CHAR(1)%1,
            WAU_MID VARCHAR(60)%1,
            WAU_DTE TIMESTAMP,
            WAU_FON VARCHAR(30)%1,
            WAU_APE VARCHAR(100)%1,
            CONSTRAINT PK_WAU_COD PRIMARY KEY (WAU_COD)))")
                  .arg(texto));
    // Branch, movement and document kind in this order answer whether a given document of a
    // movement was sent, and also serve a search by the movement alone within its branch.
    b.guarded(QStringLiteral("CREATE INDEX IDX_WAU_MOV ON WHATSAPPAUTENTICACAO (WAU_FIL, WAU_MOV, WAU_WDT)"));
    // Finds the row again from the message id. The index is not unique, so the database does not
    // prevent two rows with one id.
    b.guarded(QStringLiteral("CREATE INDEX IDX_WAU_MID ON WHATSAPPAUTENTICACAO (WAU_MID)"));
    // Gives the values of WAU_COD; the table has no trigger for it here, so the program that
    // inserts has to ask for the number.
    b.guarded(QStringLiteral("CREATE GENERATOR GEN_WAU_COD"));
    describe(b, "WHATSAPP",
             {{"WAP_FIL", "FILIAL"},
              {"WAP_COD", "INSTANCIA"},
              {"WAP_COL", "COLABORADOR"},
              {"WAP_STS", "SITUACAO A/ATIVO - I/INATIVO"}});
    describe(b, "WHATSAPPDOCUMENTO",
             {{"WPD_FIL", "FILIAL"},
              {"WPD_WAP", "INSTANCIA"},
              {"WPD_MDO", "MODULO"},
              {"WPD_WDT", "DOCUMENTO 1/VENDA - 2/NOTA FISCAL - 3/BOLETO"},
              {"WPD_SIT", "SITUACAO A/ATIVO - I/INATIVO"}});
    describe(b, "WHATSAPPMODULO",
             {{"WPM_FIL", "FILIAL"},
              {"WPM_WAP", "INSTANCIA"},
              {"WPM_MDO", "MODULO"},
              {"WPM_SIT", "SITUACAO A/ATIVO - I/INATIVO"}});
    describe(b, "WHATSAPPAUTENTICACAO",
             {{"WAU_COD", "CODIGO"},
              {"WAU_FIL", "FILIAL"},
              {"WAU_MOV", "MOVIMENTO"},
              {"WAU_WDT", "DOCUMENTO"},
              {"WAU_WAP", "INSTANCIA"},
              {"WAU_STS", "SITUACAO P/PENDENTE - S/ENVIADO"},
              {"WAU_MID", "MENSAGEM"},
              {"WAU_DTE", "DATA DO ENVIO"},
              {"WAU_FON", "TELEFONE"},
              {"WAU_APE", "PERFIL"}});

    // The online store's picture of each product, cached; rows older than the shop's setting go
    // first on each look-up, so the insert date is the row's date.
    b.step(QStringLiteral("2502510"));
    // There is no primary key, so a product may have several rows, for instance one per brand in
    // the store. The picture is text of up to 255 characters, not the image itself. A row inserted
    // without MLK_DTA gets the current day; updating the row later leaves that date as it was.
    b.guarded(QStringLiteral(R"(CREATE TABLE MARCALINK (
            MLK_PRO INTEGER NOT NULL,
            MLK_MAR INTEGER NOT NULL,
            MLK_GAL VARCHAR(255)%1,
            MLK_DTA DATE DEFAULT CURRENT_DATE))")
                  .arg(texto));
    // Look-ups go by product, and without a key this is the only index they can use.
    b.guarded(QStringLiteral("CREATE INDEX IDX_MLK_PRO ON MARCALINK (MLK_PRO)"));
    describe(b, "MARCALINK",
             {{"MLK_PRO", "PRODUTO"}, {"MLK_MAR", "MARCA NA LOJA"}, {"MLK_GAL", "IMAGEM"}, {"MLK_DTA", "DATA"}});
    // The grants run once more because the tables made since step 1200901, from the registrations
    // to WhatsApp and this cache, did not exist in the earlier rounds. Relations that already have
    // the grant simply receive it again. A table added by a later step will need another round of
    // its own.
    b.step(QStringLiteral("2502510")).work(QStringLiteral("grantShopAccount"), grantShopAccount);
}

} // namespace Schema
