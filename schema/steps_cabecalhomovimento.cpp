// Steps of the movement header triggers of MOVIMENTO: the date guard against the stock
// count, the number per movement kind, the pre-sale document given back on
// cancellation, the customer's last purchase, the cancellation cascade and the
// loyalty card.
#include <schema/steplibrary.h>

namespace Schema {

namespace {

// Builds the SQL text of the two MOVIMENTO triggers and registers it under numbered upgrade steps,
// together with the columns and tables that text reads. The before-trigger checks the date, sets
// the number and frees a cancelled movement's pre-sale document; the after-trigger carries the
// change on to customer, items, returns and card. Arguments pick the variant of each body, because
// the early steps run before the objects of the fuller variants exist. Step 1200901 therefore adds
// the objects first, loads the numbers already used and installs the full variants last.
enum class Numbering { MaxPlusOne, Reserved };

// ALTER TRIGGER names no table.
QString onTable(const char *verb, const char *table)
{
    // CREATE OR ALTER keeps the FOR clause, since it may have to create the trigger.
    return qstrcmp(verb, "ALTER") == 0 ? QString() : QStringLiteral(" FOR ") + QString::fromLatin1(table);
}

// Before-trigger body. The reserved numbering takes the same number (highest of the kind
// plus one) but claims it in MOVIMENTOSEQUENCIA first: a till that inserts the same kind
// at the same time waits there and moves on to the next free number.
QString beforeTrigger(const char *verb, bool clearCcf, Numbering numbering)
{
    // The latest count decides, and among counts of one date an open one (BAL_DHF null) comes
    // first. With a count dated the 10th and still open, the 10th passes and the 11th is refused;
    // once it is closed, the 10th is refused and the 11th passes. With no count DATA stays null
    // and neither test fires. A number sent by the caller is overwritten. DAV is preset to 0
    // because a SELECT INTO that finds no row leaves its variable as it was.
    QString sql = QStringLiteral(R"(%1 TRIGGER TR_MOV_BINSUPDDEL%4 ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
DECLARE VARIABLE DATA DATE;
DECLARE VARIABLE ENCERRAMENTO DATE;
DECLARE VARIABLE SEQUENCIAL INTEGER;
DECLARE VARIABLE DAV INTEGER;
BEGIN
  IF (INSERTING) THEN
  BEGIN
    DATA = NULL;
    ENCERRAMENTO = NULL;
    SELECT FIRST 1 BAL_DTA, BAL_DHF FROM BALANCO
     ORDER BY BAL_DTA DESC, BAL_DHF DESC NULLS FIRST
      INTO :DATA, :ENCERRAMENTO;

    IF ((DATA IS NOT NULL) AND (ENCERRAMENTO IS NULL) AND (NEW.MOV_DTE > DATA)) THEN
      EXCEPTION EX_GERAL 'Não é permitido movimentar com data superior ao balanço em aberto!';

    IF ((ENCERRAMENTO IS NOT NULL) AND (NEW.MOV_DTE <= DATA)) THEN
      EXCEPTION EX_GERAL 'Não é permitido movimentar com data igual ou inferior ao último balanço!';

    SELECT COALESCE(MAX(MOV_SEQ), 0) + 1 FROM MOVIMENTO
     WHERE MOV_MOT = NEW.MOV_MOT
      INTO :SEQUENCIAL;
%2
    IF (SEQUENCIAL IS DISTINCT FROM NEW.MOV_SEQ) THEN
      NEW.MOV_SEQ = SEQUENCIAL;
  END

  IF (UPDATING) THEN
  BEGIN
    IF (NEW.MOV_SIT = 'C') THEN
    BEGIN
      DAV = 0;
      SELECT FIRST 1 DAV_COD FROM DOCUMENTOAUXILIARVENDA
       WHERE DAV_MOV = NEW.MOV_COD
        INTO :DAV;
      IF (DAV > 0) THEN
        UPDATE DOCUMENTOAUXILIARVENDA SET
          DAV_SIT = 'A',
          DAV_COO = NULL,%3
          DAV_MOV = NULL
         WHERE DAV_MOV = NEW.MOV_COD;
    END
  END
%5END)");
    // With 41 as the highest number the loop tries 42; if that pair is already claimed, the key
    // violation is handled inside the block, the number becomes 43 and the insert is tried again.
    // LEAVE ends the loop after the first insert that holds. A null kind is passed over because
    // MSQ_MOT takes no null.
    const QString reserve = numbering == Numbering::Reserved ? QStringLiteral(R"(
    IF (NEW.MOV_MOT IS NOT NULL) THEN
      WHILE (1 = 1) DO
      BEGIN
        INSERT INTO MOVIMENTOSEQUENCIA (MSQ_MOT, MSQ_SEQ) VALUES (NEW.MOV_MOT, :SEQUENCIAL);
        LEAVE;
        WHEN GDSCODE UNIQUE_KEY_VIOLATION DO
          SEQUENCIAL = SEQUENCIAL + 1;
      END
)")
                                                             : QString();
    // The five texts go in with one arg call, which fills the markers in a single pass, so nothing
    // inside an inserted text is taken for a marker.
    return sql.arg(QString::fromLatin1(verb), reserve,
                   clearCcf ? QStringLiteral("\n          DAV_CCF = NULL,") : QString(), onTable(verb, "MOVIMENTO"),
                   numbering == Numbering::Reserved ? QStringLiteral(R"(
  /* a number given up by a removed movement may be given again */
  IF (DELETING) THEN
    DELETE FROM MOVIMENTOSEQUENCIA WHERE MSQ_MOT = OLD.MOV_MOT AND MSQ_SEQ = OLD.MOV_SEQ;
)")
                                                    : QString());
}

// FOR MOVIMENTO is fixed in the text, so the verb has to be one that accepts a table name, as
// CREATE OR ALTER does; a plain ALTER would not compile.
QString afterTrigger(const char *verb, bool loyalty)
{
    const QString head = QStringLiteral(R"(%1 TRIGGER TR_MOV_AINSUPD FOR MOVIMENTO ACTIVE AFTER INSERT OR UPDATE POSITION 0
AS
DECLARE VARIABLE mEmissao DATE;
DECLARE VARIABLE mDevolucao INTEGER;
)").arg(QString::fromLatin1(verb));
    // These variables are declared apart because the loyalty part alone uses them; both pieces
    // must be switched together.
    const QString loyaltyVars = QStringLiteral(R"(DECLARE VARIABLE mCartao INTEGER;
DECLARE VARIABLE mUtilizaCartao CHAR(1);
DECLARE VARIABLE mCartaoPer NUMERIC(6,2);
DECLARE VARIABLE mCartaoTotVend NUMERIC(15,2);
DECLARE VARIABLE mCartaoTotDev NUMERIC(15,2);
)");
    // A cancelled sale has kind 7, so the search for the customer's last purchase no longer counts
    // it; with no sale left, CLI_DUC becomes null. The update of the returns fires this trigger
    // again for each of them, but their kind is 8, so the cascade stops there. Returns are matched
    // by equality on date, MOV_PEF and MOV_MCF, so a null in one of these matches nothing.
    const QString body = QStringLiteral(R"(BEGIN
  IF (INSERTING AND (NEW.MOV_MOT = 1) AND (NEW.MOV_INC IS NOT NULL)) THEN
    UPDATE CLIENTE SET CLI_DUC = NEW.MOV_DTE
     WHERE CLI_TIP = NEW.MOV_TPC
       AND CLI_INF = NEW.MOV_INC;

  IF (UPDATING AND (NEW.MOV_MOT = 7) AND (NEW.MOV_SIT = 'C') AND (NEW.MOV_INC IS NOT NULL)) THEN
  BEGIN
    mEmissao = NULL;
    SELECT MAX(MOV_DTE) FROM MOVIMENTO
     WHERE MOV_TPC = NEW.MOV_TPC
       AND MOV_INC = NEW.MOV_INC
       AND MOV_MOT = 1
       AND MOV_SIT = 'S'
      INTO :mEmissao;
    UPDATE CLIENTE SET CLI_DUC = :mEmissao
     WHERE CLI_TIP = NEW.MOV_TPC
       AND CLI_INF = NEW.MOV_INC;
  END

  IF (UPDATING AND (NEW.MOV_MOT = 7) AND (NEW.MOV_SIT = 'C')) THEN
  BEGIN
    UPDATE MOVIMENTOITENS SET MOI_SIT = 'C', MOI_DTE = NULL
     WHERE MOI_MOV = NEW.MOV_COD;

    UPDATE RELATORIOR04 SET R04_IDC = 'S', R04_STD = 0, R04_VTL = 0
     WHERE R04_MOV = NEW.MOV_COD;

    IF (NEW.MOV_DEV > 0) THEN
      FOR SELECT MOV_COD FROM MOVIMENTO
           WHERE MOV_MOT = 8
             AND MOV_SIT = 'E'
             AND MOV_DTF = NEW.MOV_DTF
             AND MOV_PEF = NEW.MOV_PEF
             AND MOV_MCF = NEW.MOV_MCF
            INTO :mDevolucao DO
      BEGIN
        UPDATE MOVIMENTO SET MOV_SIT = 'C', MOV_DTF = CURRENT_DATE
         WHERE MOV_COD = :mDevolucao;
        UPDATE MOVIMENTOITENS SET MOI_SIT = 'C', MOI_DTE = NULL
         WHERE MOI_MOV = :mDevolucao;
      END
  END
)");
    // The test on OLD lets a cancellation count once, however often the cancelled row is saved
    // again. With 3 percent and limits of 100 and 0, a sale of 250 with 50 returned nets 200 and
    // earns 6.00, and its cancellation takes 6.00 off; a net of exactly 100 earns nothing, and a
    // net of -50 gives -1.50. A movement that spends balance (MOV_DSP above 0) moves that amount
    // instead and earns nothing.
    const QString loyaltyPart = QStringLiteral(R"(
  IF ((INSERTING AND (NEW.MOV_MOT = 1))
      OR (UPDATING AND (OLD.MOV_MOT = 2) AND (NEW.MOV_MOT = 1))
      OR (UPDATING AND (NEW.MOV_MOT = 7) AND (NEW.MOV_SIT = 'C')
          AND NOT ((COALESCE(OLD.MOV_MOT, 0) = 7) AND (COALESCE(OLD.MOV_SIT, '') = 'C')))) THEN
  BEGIN
    mUtilizaCartao = 'N';
    SELECT FIRST 1 PRS_UCF, PRS_CFP, PRS_TPV, PRS_TPD FROM PROPSISTEMA
      INTO :mUtilizaCartao, :mCartaoPer, :mCartaoTotVend, :mCartaoTotDev;

    IF ((mUtilizaCartao = 'S') AND (NEW.MOV_INC IS NOT NULL) AND (NEW.MOV_CTF > 0)
        AND EXISTS (SELECT 1 FROM CLIENTE WHERE CLI_TIP = NEW.MOV_TPC AND CLI_INF = NEW.MOV_INC)) THEN
    BEGIN
      mCartao = NULL;
      SELECT CCF_NCF FROM CLIENTECARTAOFIDELIDADE
       WHERE CCF_TIP = NEW.MOV_TPC
         AND CCF_INF = NEW.MOV_INC
         AND CCF_NCF = NEW.MOV_CTF
        INTO :mCartao;
      IF (mCartao IS NULL) THEN
        INSERT INTO CLIENTECARTAOFIDELIDADE (CCF_TIP, CCF_INF, CCF_NCF, CCF_DES)
        VALUES (NEW.MOV_TPC, NEW.MOV_INC, NEW.MOV_CTF, 0);

      IF (NEW.MOV_MOT = 1) THEN
      BEGIN
        IF (COALESCE(NEW.MOV_DSP, 0) > 0) THEN
          UPDATE CLIENTECARTAOFIDELIDADE SET CCF_DES = CCF_DES - NEW.MOV_DSP
           WHERE CCF_TIP = NEW.MOV_TPC AND CCF_INF = NEW.MOV_INC AND CCF_NCF = NEW.MOV_CTF;
        ELSE IF (((NEW.MOV_TOT - COALESCE(NEW.MOV_DEV, 0)) > mCartaoTotVend)
                 OR ((NEW.MOV_TOT - COALESCE(NEW.MOV_DEV, 0)) < mCartaoTotDev)) THEN
          UPDATE CLIENTECARTAOFIDELIDADE
             SET CCF_DES = CCF_DES + CAST((NEW.MOV_TOT - COALESCE(NEW.MOV_DEV, 0)) * :mCartaoPer / 100 AS NUMERIC(14,2))
           WHERE CCF_TIP = NEW.MOV_TPC AND CCF_INF = NEW.MOV_INC AND CCF_NCF = NEW.MOV_CTF;
      END
      ELSE
      BEGIN
        IF (COALESCE(NEW.MOV_DSP, 0) > 0) THEN
          UPDATE CLIENTECARTAOFIDELIDADE SET CCF_DES = CCF_DES + NEW.MOV_DSP
           WHERE CCF_TIP = NEW.MOV_TPC AND CCF_INF = NEW.MOV_INC AND CCF_NCF = NEW.MOV_CTF;
        ELSE IF (((NEW.MOV_TOT - COALESCE(NEW.MOV_DEV, 0)) > mCartaoTotVend)
                 OR ((NEW.MOV_TOT - COALESCE(NEW.MOV_DEV, 0)) < mCartaoTotDev)) THEN
          UPDATE CLIENTECARTAOFIDELIDADE
             SET CCF_DES = CCF_DES - CAST((NEW.MOV_TOT - COALESCE(NEW.MOV_DEV, 0)) * :mCartaoPer / 100 AS NUMERIC(14,2))
           WHERE CCF_TIP = NEW.MOV_TPC AND CCF_INF = NEW.MOV_INC AND CCF_NCF = NEW.MOV_CTF;
      END
    END
  END
)");
    // The order is fixed by the trigger language: declarations stand before BEGIN, and the END
    // added here closes the body whether or not the loyalty part is in it.
    return head + (loyalty ? loyaltyVars : QString()) + body + (loyalty ? loyaltyPart : QString())
           + QStringLiteral("END");
}

} // namespace

void addCabecalhoMovimentoSteps(StepBuilder &b)
{
    // The body goes in without the loyalty part, because the trigger would not compile against
    // settings and a card table that step 1200901 adds.
    b.step(QStringLiteral("1000601"))
        .run(dropTriggerWhereItExists(QStringLiteral("TR_MOV_AINSUPD")))
        .run(afterTrigger("CREATE OR ALTER", false));

    // ALTER changes a trigger that is already there, so this step counts on TR_MOV_BINSUPDDEL
    // being in the database.
    b.step(QStringLiteral("1000801")).run(beforeTrigger("ALTER", false, Numbering::MaxPlusOne));

    // The same body, which now also empties DAV_CCF when a pre-sale document is given back.
    b.step(QStringLiteral("1001104")).run(beforeTrigger("ALTER", true, Numbering::MaxPlusOne));

    // The after-trigger reads the loyalty settings, the card number and the card table,
    // which older releases added only later: they come here first, so an upgrade from
    // any version compiles it; the later steps find them and go on.
    b.step(QStringLiteral("1200901"));
    // With 'N' the trigger passes over the card part until the shop turns it on.
    b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD PRS_UCF VARCHAR(1) CHARACTER SET ISO8859_1 "
                             "DEFAULT 'N' NOT NULL COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD PRS_CFP NUMERIC(6,2) DEFAULT 3 NOT NULL"));
    b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD PRS_TPV NUMERIC(15,2) DEFAULT 100 NOT NULL"));
    b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD PRS_TPD NUMERIC(15,2) DEFAULT 0 NOT NULL"));
    // The trigger asks for a card number above 0, so the default means a movement without a card.
    b.guarded(QStringLiteral("ALTER TABLE MOVIMENTO ADD MOV_CTF INTEGER DEFAULT 0 NOT NULL"));
    b.guarded(movimentoLoyaltyTableSql());
    b.guarded(QStringLiteral("ALTER TABLE CLIENTECARTAOFIDELIDADE ADD CONSTRAINT PK_CCF_TIP "
                             "PRIMARY KEY (CCF_TIP, CCF_INF, CCF_NCF)"));
    // When a customer's document changes, its cards follow the new key; when the customer is
    // deleted, they go too.
    b.guarded(QStringLiteral("ALTER TABLE CLIENTECARTAOFIDELIDADE ADD CONSTRAINT FK_CCF_TIP "
                             "FOREIGN KEY (CCF_TIP, CCF_INF) REFERENCES CLIENTE (CLI_TIP, CLI_INF) "
                             "ON DELETE CASCADE ON UPDATE CASCADE"));
    // The numbers claimed per kind, so two tills never give one number twice. The fill must
    // see the new table committed, which commits the step's work so far: it adds only the
    // numbers still missing, so a step cut short after that commit fills the table on its rerun.
    b.guarded(QStringLiteral(R"(CREATE TABLE MOVIMENTOSEQUENCIA (
            MSQ_MOT INTEGER NOT NULL,
            MSQ_SEQ INTEGER NOT NULL,
            CONSTRAINT PK_MSQ_MOT PRIMARY KEY (MSQ_MOT, MSQ_SEQ)))"));
    // DISTINCT folds old movements that share kind and number into one row, which the primary key
    // requires.
    b.run(QStringLiteral("INSERT INTO MOVIMENTOSEQUENCIA (MSQ_MOT, MSQ_SEQ) "
                         "SELECT DISTINCT M.MOV_MOT, M.MOV_SEQ FROM MOVIMENTO M "
                         "WHERE M.MOV_MOT IS NOT NULL AND M.MOV_SEQ IS NOT NULL AND NOT EXISTS "
                         "(SELECT 1 FROM MOVIMENTOSEQUENCIA S WHERE S.MSQ_MOT = M.MOV_MOT AND S.MSQ_SEQ = M.MOV_SEQ)"));
    // This must come after the table and its fill: the body names MOVIMENTOSEQUENCIA, and the loop
    // relies on the numbers already used being there.
    b.guarded(beforeTrigger("CREATE OR ALTER", true, Numbering::Reserved));
    b.run(afterTrigger("CREATE OR ALTER", true));

    b.step(QStringLiteral("1400101"));
    // Already present where step 1200901 added it for the trigger.
    b.guarded(QStringLiteral("ALTER TABLE MOVIMENTO ADD MOV_CTF INTEGER DEFAULT 0 NOT NULL"));

    // The day an exit by transfer was sent to the other branch, shown in the movements' list.
    b.step(QStringLiteral("2501990"));
    // There is no default, so a null date means not yet sent.
    b.guarded(QStringLiteral("ALTER TABLE MOVIMENTO ADD MOV_DTT DATE"));
    describe(b, "MOVIMENTO", {{"MOV_DTT", "DATA DA TRANSMISSAO"}});
}

} // namespace Schema
