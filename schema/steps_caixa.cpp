// Steps of the cash register rules: the register's opening and reopening checks, the
// roll-up of cash entries into the register's totals, and receivables that follow
// their cash entry.
#include <schema/steplibrary.h>

namespace Schema {

namespace {

// One open register at a time; a closed register reopens only while no later one is
// open. The closing cash is carried into the settings row only from the newest
// register, so changing an older closed register leaves the carried balance alone.
const QString kRegisterTrigger = QStringLiteral(R"(CREATE OR ALTER TRIGGER TR_CXA_BINSUPD FOR CAIXA ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
DECLARE VARIABLE mCaixa INTEGER;
BEGIN
  IF (INSERTING) THEN
  BEGIN
    NEW.CXA_MOV = GEN_ID(GEN_MOV_COD, 0);
    SELECT COUNT(*) FROM CAIXA WHERE CXA_DHF IS NULL INTO :mCaixa;
    IF (mCaixa > 0) THEN
      EXCEPTION EX_GERAL 'Existe um Caixa em Aberto! Favor Verificar!';
  END
  IF (UPDATING) THEN
  BEGIN
    IF ((OLD.CXA_DHF IS NOT NULL) AND ((NEW.CXA_DHF IS NULL) OR (NEW.CXA_DHF <> OLD.CXA_DHF))) THEN
    BEGIN
      SELECT COUNT(*) FROM CAIXA
       WHERE CXA_DHF IS NULL
         AND ((CXA_DTA > NEW.CXA_DTA) OR (CXA_DTA = NEW.CXA_DTA AND CXA_PER > NEW.CXA_PER))
        INTO :mCaixa;
      IF (mCaixa > 0) THEN
        EXCEPTION EX_GERAL 'Existe um Caixa em Aberto! Extorno do Caixa não pode ser Efetuado!';
    END
    IF (NEW.CXA_DHF IS NOT NULL) THEN
    BEGIN
      SELECT COUNT(*) FROM CAIXA
       WHERE (CXA_DTA > NEW.CXA_DTA) OR (CXA_DTA = NEW.CXA_DTA AND CXA_PER > NEW.CXA_PER)
        INTO :mCaixa;
      IF (mCaixa = 0) THEN
        UPDATE PROPSISTEMA SET PRS_SCD = NEW.CXA_DIN;
    END
  END
END)");

// Every entry but the opening (kind 1) counts in its register's totals, in the same
// way when it is written, changed or deleted.
const QString kEntryTrigger = QStringLiteral(R"(CREATE OR ALTER TRIGGER TR_MCX_AINSUPDDEL FOR MOVIMENTOCAIXA ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF ((UPDATING OR DELETING) AND OLD.MCX_TIP > 1) THEN
    UPDATE CAIXA SET CXA_DIN = CXA_DIN - OLD.MCX_DIN, CXA_CHQ = CXA_CHQ - OLD.MCX_CHQ,
                     CXA_CRT = CXA_CRT - OLD.MCX_CRT, CXA_CRD = CXA_CRD - OLD.MCX_CRD
     WHERE CXA_DTA = OLD.MCX_DTA AND CXA_PER = OLD.MCX_PER;
  IF ((INSERTING OR UPDATING) AND NEW.MCX_TIP > 1) THEN
    UPDATE CAIXA SET CXA_DIN = CXA_DIN + NEW.MCX_DIN, CXA_CHQ = CXA_CHQ + NEW.MCX_CHQ,
                     CXA_CRT = CXA_CRT + NEW.MCX_CRT, CXA_CRD = CXA_CRD + NEW.MCX_CRD
     WHERE CXA_DTA = NEW.MCX_DTA AND CXA_PER = NEW.MCX_PER;
  IF (DELETING) THEN
  BEGIN
    IF (OLD.MCX_TIP = 2 AND OLD.MCX_CHQ > 0) THEN
      DELETE FROM CHEQUE
       WHERE CHQ_ORI = 5 AND CHQ_DTA = OLD.MCX_DTA AND CHQ_PER = OLD.MCX_PER AND CHQ_MCX = OLD.MCX_COD;
    IF (OLD.MCX_TIP IN (3, 99) AND OLD.MCX_CHQ < 0) THEN
      UPDATE CHEQUE SET CHQ_STS = 1, CHQ_BDT = NULL, CHQ_BPE = NULL, CHQ_BMC = NULL
       WHERE CHQ_BDT = OLD.MCX_DTA AND CHQ_BPE = OLD.MCX_PER AND CHQ_BMC = OLD.MCX_COD;
  END
END)");

// Dropped again with the notes of document 90 (steps_dados.cpp, 1800605).
// Closing a register clears the sale-bound notes of document 90 of its movements and
// releases their pre-sale documents not yet printed.
const QString kClosingTrigger = QStringLiteral(R"(CREATE OR ALTER TRIGGER TR_MCX_INS FOR MOVIMENTOCAIXA ACTIVE AFTER INSERT POSITION 0
AS
DECLARE VARIABLE MOV INTEGER;
DECLARE VARIABLE mNFS_MOV INTEGER;
BEGIN
  IF (NEW.MCX_TIP = 99) THEN
  BEGIN
    FOR SELECT MOV_COD FROM MOVIMENTO
         WHERE MOV_DTF = NEW.MCX_DTA AND MOV_PEF = NEW.MCX_PER
          INTO :MOV
    DO
    BEGIN
      mNFS_MOV = NULL;
      SELECT FIRST 1 NFS_MOV FROM NOTAFISCAL WHERE NFS_MOV = :MOV AND NFS_DOF = 90 INTO :mNFS_MOV;
      IF (mNFS_MOV > 0) THEN
        UPDATE MOVIMENTO SET MOV_NTF = NULL WHERE MOV_COD = :mNFS_MOV;
      DELETE FROM NOTAFISCAL WHERE NFS_MOV = :MOV AND NFS_DOF = 90;
      UPDATE DOCUMENTOAUXILIARVENDA SET DAV_SIT = 'C', DAV_MOV = NULL
       WHERE DAV_MOV = :MOV AND DAV_COO IS NULL;
    END
  END
END)");

// A credit title's cash entry follows the title's total and its instalment's value, and
// goes with the instalment.
const QString kReceivableTrigger = QStringLiteral(R"(CREATE OR ALTER TRIGGER TR_REC_AUPDDEL FOR RECEBER ACTIVE AFTER UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (UPDATING) THEN
  BEGIN
    IF ((NEW.REC_BKP = 'N') AND (NEW.REC_ORI IN (1, 3)) AND (NEW.REC_VLT <> OLD.REC_VLT)) THEN
      UPDATE MOVIMENTOCAIXA SET MCX_VLR = MCX_VLR - OLD.REC_VLT + NEW.REC_VLT,
                                MCX_CRD = MCX_CRD - OLD.REC_VLR + NEW.REC_VLR
       WHERE MCX_DTA = NEW.REC_DTA AND MCX_PER = NEW.REC_PER AND MCX_COD = NEW.REC_MCX;
  END
  IF (DELETING) THEN
  BEGIN
    IF ((OLD.REC_BKP = 'N') AND (OLD.REC_ORI IN (1, 3))) THEN
      DELETE FROM MOVIMENTOCAIXA
       WHERE MCX_DTA = OLD.REC_DTA AND MCX_PER = OLD.REC_PER AND MCX_COD = OLD.REC_MCX;
  END
END)");

// A title's balance is kept by the database: REC_SLD = REC_VLR + REC_VMU + REC_VJU - REC_VDE -
// REC_VTP on every write of the title, and each payment row moves the paid, fine, interest and
// discount totals and the payment date of its title (a deleted payment undoes its part).
const QString kBalanceTrigger = QStringLiteral(R"(CREATE OR ALTER TRIGGER TR_REC_BINSUPD_SLD FOR RECEBER ACTIVE BEFORE INSERT OR UPDATE POSITION 1
AS
BEGIN
  NEW.REC_SLD = COALESCE(NEW.REC_VLR, 0) + COALESCE(NEW.REC_VMU, 0) + COALESCE(NEW.REC_VJU, 0)
              - COALESCE(NEW.REC_VDE, 0) - COALESCE(NEW.REC_VTP, 0);
END)");

const QString kPaymentTrigger = QStringLiteral(R"(CREATE OR ALTER TRIGGER TR_PRE_AINSDEL FOR RECEBERPAGTO ACTIVE AFTER INSERT OR DELETE POSITION 0
AS
BEGIN
  IF (INSERTING) THEN
    UPDATE RECEBER SET REC_VTP = COALESCE(REC_VTP, 0) + COALESCE(NEW.PRE_VLP, 0),
                       REC_VMU = COALESCE(REC_VMU, 0) + COALESCE(NEW.PRE_MUL, 0),
                       REC_VJU = COALESCE(REC_VJU, 0) + COALESCE(NEW.PRE_JUR, 0),
                       REC_VDE = COALESCE(REC_VDE, 0) + COALESCE(NEW.PRE_DES, 0),
                       REC_DTP = NEW.PRE_DTP
     WHERE REC_DTA = NEW.PRE_DTA AND REC_PER = NEW.PRE_PER AND REC_MCX = NEW.PRE_MCX AND REC_COD = NEW.PRE_REC;
  ELSE
    UPDATE RECEBER SET REC_VTP = COALESCE(REC_VTP, 0) - COALESCE(OLD.PRE_VLP, 0),
                       REC_VMU = COALESCE(REC_VMU, 0) - COALESCE(OLD.PRE_MUL, 0),
                       REC_VJU = COALESCE(REC_VJU, 0) - COALESCE(OLD.PRE_JUR, 0),
                       REC_VDE = COALESCE(REC_VDE, 0) - COALESCE(OLD.PRE_DES, 0),
                       REC_DTP = (SELECT MAX(P.PRE_DTP) FROM RECEBERPAGTO P
                                   WHERE P.PRE_DTA = OLD.PRE_DTA AND P.PRE_PER = OLD.PRE_PER
                                     AND P.PRE_MCX = OLD.PRE_MCX AND P.PRE_REC = OLD.PRE_REC)
     WHERE REC_DTA = OLD.PRE_DTA AND REC_PER = OLD.PRE_PER AND REC_MCX = OLD.PRE_MCX AND REC_COD = OLD.PRE_REC;
END)");

// Titles written before the rule have no balance: their payments are added up once and the
// balance follows from the rule's trigger.
const QString kBalanceFill = QStringLiteral(
    "UPDATE RECEBER R SET "
    "REC_VTP = COALESCE(R.REC_VTP, 0) + COALESCE((SELECT SUM(P.PRE_VLP) FROM RECEBERPAGTO P WHERE P.PRE_DTA = R.REC_DTA "
    "AND P.PRE_PER = R.REC_PER AND P.PRE_MCX = R.REC_MCX AND P.PRE_REC = R.REC_COD), 0), "
    "REC_VMU = COALESCE(R.REC_VMU, 0) + COALESCE((SELECT SUM(P.PRE_MUL) FROM RECEBERPAGTO P WHERE P.PRE_DTA = R.REC_DTA "
    "AND P.PRE_PER = R.REC_PER AND P.PRE_MCX = R.REC_MCX AND P.PRE_REC = R.REC_COD), 0), "
    "REC_VJU = COALESCE(R.REC_VJU, 0) + COALESCE((SELECT SUM(P.PRE_JUR) FROM RECEBERPAGTO P WHERE P.PRE_DTA = R.REC_DTA "
    "AND P.PRE_PER = R.REC_PER AND P.PRE_MCX = R.REC_MCX AND P.PRE_REC = R.REC_COD), 0), "
    "REC_VDE = COALESCE(R.REC_VDE, 0) + COALESCE((SELECT SUM(P.PRE_DES) FROM RECEBERPAGTO P WHERE P.PRE_DTA = R.REC_DTA "
    "AND P.PRE_PER = R.REC_PER AND P.PRE_MCX = R.REC_MCX AND P.PRE_REC = R.REC_COD), 0), "
    "REC_DTP = COALESCE(R.REC_DTP, (SELECT MAX(P.PRE_DTP) FROM RECEBERPAGTO P WHERE P.PRE_DTA = R.REC_DTA "
    "AND P.PRE_PER = R.REC_PER AND P.PRE_MCX = R.REC_MCX AND P.PRE_REC = R.REC_COD)) "
    "WHERE R.REC_SLD IS NULL");

// The payment trigger again with its update case: a changed payment row takes its old part out
// of its title and puts the new part into the title it names now.
const QString kPaymentTriggerUpdate = QStringLiteral(
    R"(CREATE OR ALTER TRIGGER TR_PRE_AINSDEL FOR RECEBERPAGTO ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (UPDATING OR DELETING) THEN
    UPDATE RECEBER SET REC_VTP = COALESCE(REC_VTP, 0) - COALESCE(OLD.PRE_VLP, 0),
                       REC_VMU = COALESCE(REC_VMU, 0) - COALESCE(OLD.PRE_MUL, 0),
                       REC_VJU = COALESCE(REC_VJU, 0) - COALESCE(OLD.PRE_JUR, 0),
                       REC_VDE = COALESCE(REC_VDE, 0) - COALESCE(OLD.PRE_DES, 0),
                       REC_DTP = (SELECT MAX(P.PRE_DTP) FROM RECEBERPAGTO P
                                   WHERE P.PRE_DTA = OLD.PRE_DTA AND P.PRE_PER = OLD.PRE_PER
                                     AND P.PRE_MCX = OLD.PRE_MCX AND P.PRE_REC = OLD.PRE_REC)
     WHERE REC_DTA = OLD.PRE_DTA AND REC_PER = OLD.PRE_PER AND REC_MCX = OLD.PRE_MCX AND REC_COD = OLD.PRE_REC;
  IF (INSERTING) THEN
    UPDATE RECEBER SET REC_VTP = COALESCE(REC_VTP, 0) + COALESCE(NEW.PRE_VLP, 0),
                       REC_VMU = COALESCE(REC_VMU, 0) + COALESCE(NEW.PRE_MUL, 0),
                       REC_VJU = COALESCE(REC_VJU, 0) + COALESCE(NEW.PRE_JUR, 0),
                       REC_VDE = COALESCE(REC_VDE, 0) + COALESCE(NEW.PRE_DES, 0),
                       REC_DTP = NEW.PRE_DTP
     WHERE REC_DTA = NEW.PRE_DTA AND REC_PER = NEW.PRE_PER AND REC_MCX = NEW.PRE_MCX AND REC_COD = NEW.PRE_REC;
  IF (UPDATING) THEN
    UPDATE RECEBER SET REC_VTP = COALESCE(REC_VTP, 0) + COALESCE(NEW.PRE_VLP, 0),
                       REC_VMU = COALESCE(REC_VMU, 0) + COALESCE(NEW.PRE_MUL, 0),
                       REC_VJU = COALESCE(REC_VJU, 0) + COALESCE(NEW.PRE_JUR, 0),
                       REC_VDE = COALESCE(REC_VDE, 0) + COALESCE(NEW.PRE_DES, 0),
                       REC_DTP = (SELECT MAX(P.PRE_DTP) FROM RECEBERPAGTO P
                                   WHERE P.PRE_DTA = NEW.PRE_DTA AND P.PRE_PER = NEW.PRE_PER
                                     AND P.PRE_MCX = NEW.PRE_MCX AND P.PRE_REC = NEW.PRE_REC)
     WHERE REC_DTA = NEW.PRE_DTA AND REC_PER = NEW.PRE_PER AND REC_MCX = NEW.PRE_MCX AND REC_COD = NEW.PRE_REC;
END)");

// A title of origin 1 stored without an entry number of its own (1 when typed on the
// receivables screen, none from a title generation) gets one from GEN_MCX_COD and a cash entry
// of kind 5 under it, so that TR_REC_AUPDDEL changes and deletes only that entry. The
// instalments of one generation come in one transaction numbered 1, 2, 3...: each one after
// the first joins the entry of the one before it, adding its value to the entry's credit.
const QString kManualTitleEntryTrigger =
    QStringLiteral(R"(CREATE OR ALTER TRIGGER TR_REC_BINS_MCX FOR RECEBER ACTIVE BEFORE INSERT POSITION 0
AS
DECLARE VARIABLE mChave VARCHAR(40);
DECLARE VARIABLE mMcx INTEGER;
DECLARE VARIABLE mFeito INTEGER;
BEGIN
  IF ((NEW.REC_ORI = 1) AND ((NEW.REC_MCX IS NULL) OR (NEW.REC_MCX = 1))) THEN
  BEGIN
    mChave = CAST(NEW.REC_DTA AS VARCHAR(10)) || '|' || NEW.REC_PER || '|' || NEW.REC_COD;
    IF ((NEW.REC_MCX IS NULL) AND (RDB$GET_CONTEXT('USER_TRANSACTION', 'PDV_REC_GERACAO') = mChave)) THEN
    BEGIN
      mMcx = CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'PDV_REC_GERACAO_MCX') AS INTEGER);
      UPDATE MOVIMENTOCAIXA SET MCX_CRD = MCX_CRD + COALESCE(NEW.REC_VLR, 0)
       WHERE MCX_DTA = NEW.REC_DTA AND MCX_PER = NEW.REC_PER AND MCX_COD = :mMcx;
    END
    ELSE
    BEGIN
      mMcx = GEN_ID(GEN_MCX_COD, 1);
      INSERT INTO MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_DHE, MCX_VLR, MCX_CRD, MCX_FUN, MCX_HIS)
      VALUES (NEW.REC_DTA, NEW.REC_PER, :mMcx, 5, CURRENT_TIMESTAMP, COALESCE(NEW.REC_VLT, 0), COALESCE(NEW.REC_VLR, 0),
              (SELECT CXA_FUN FROM CAIXA WHERE CXA_DTA = NEW.REC_DTA AND CXA_PER = NEW.REC_PER),
              'LANCAMENTO DE CREDIARIO MANUAL');
    END
    IF (NEW.REC_MCX IS NULL) THEN
    BEGIN
      mFeito = RDB$SET_CONTEXT('USER_TRANSACTION', 'PDV_REC_GERACAO',
                               CAST(NEW.REC_DTA AS VARCHAR(10)) || '|' || NEW.REC_PER || '|' || (NEW.REC_COD + 1));
      mFeito = RDB$SET_CONTEXT('USER_TRANSACTION', 'PDV_REC_GERACAO_MCX', mMcx);
    END
    ELSE
      mFeito = RDB$SET_CONTEXT('USER_TRANSACTION', 'PDV_REC_GERACAO', NULL);
    NEW.REC_MCX = mMcx;
  END
END)");

} // namespace

void addCaixaSteps(StepBuilder &b)
{
    b.step(QStringLiteral("1200102")).run(kRegisterTrigger);
    b.step(QStringLiteral("1200601")).run(kEntryTrigger).run(kClosingTrigger);
    b.step(QStringLiteral("1200901")).guarded(kRegisterTrigger).run(kReceivableTrigger);

    b.step(QStringLiteral("2501342"));
    for (const char *c : {"REC_VMU", "REC_VJU", "REC_VDE", "REC_VTP"})
        b.guarded(QStringLiteral("ALTER TABLE RECEBER ADD %1 NUMERIC(15,2) DEFAULT 0").arg(QLatin1String(c)));
    b.run(kBalanceTrigger).run(kPaymentTrigger).run(kBalanceFill);

    // The manual till operations: cheques written without status, backup flag or document kind
    // take them from the table; the chart of accounts their account is chosen from; and the
    // payment register keyed by the document's COO, so the payment of a document that is no sale
    // (R07_MOV null) has a row.
    b.step(QStringLiteral("2501350"));
    b.guarded(QStringLiteral("ALTER TABLE CHEQUE ADD CHQ_BKP CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE CHEQUE ADD CHQ_CMP VARCHAR(3) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE CHEQUE ADD CHQ_PLA INTEGER"));
    b.guarded(QStringLiteral("ALTER TABLE CHEQUE ALTER CHQ_STS SET DEFAULT 1"));
    b.guarded(QStringLiteral("ALTER TABLE CHEQUE ALTER CHQ_TIF SET DEFAULT 2"));
    b.run(QStringLiteral("UPDATE CHEQUE SET CHQ_BKP = 'N' WHERE CHQ_BKP IS NULL"));
    b.run(QStringLiteral("UPDATE CHEQUE SET CHQ_STS = 1 WHERE CHQ_STS IS NULL"));
    b.run(QStringLiteral("UPDATE CHEQUE SET CHQ_TIF = 2 WHERE CHQ_TIF IS NULL"));
    b.guarded(QStringLiteral(R"(CREATE TABLE PLANODECONTAS (
            PLA_COD INTEGER NOT NULL,
            PLA_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            PLA_TIP CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' COLLATE PT_PT,
            CONSTRAINT PK_PLA_COD PRIMARY KEY (PLA_COD)))"));
    b.guarded(QStringLiteral("ALTER TABLE RELATORIOR07 DROP CONSTRAINT PK_R07_NFE"));
    b.run(QStringLiteral("ALTER TABLE RELATORIOR07 ALTER R07_MOV DROP NOT NULL"));
    b.guarded(QStringLiteral("ALTER TABLE RELATORIOR07 ADD CONSTRAINT PK_R07_NFE PRIMARY KEY (R07_NFE, R07_COO, R07_FPA)"));

    // The cash statement lists a sale's pre-sale references under it.
    b.step(QStringLiteral("2501390"));
    b.guarded(QStringLiteral("ALTER TABLE MOVIMENTO ADD MOV_CPV VARCHAR(40) CHARACTER SET ISO8859_1 COLLATE PT_PT"));

    // The customer's credit and cheques on the payment form: where each bank's cheque is printed
    // on a dot-matrix printer (layout 1 for a bank without its own), the customers' alert
    // occurrences and the head office's deposit balances of its branches.
    b.step(QStringLiteral("2501440"));
    b.guarded(QStringLiteral(R"(CREATE TABLE CHEQUELAYOUT (
            CHL_COD INTEGER NOT NULL,
            CHL_TAM INTEGER DEFAULT 80,
            CHL_LVR INTEGER, CHL_CVR INTEGER,
            CHL_LE1 INTEGER, CHL_CE1 INTEGER, CHL_LE2 INTEGER,
            CHL_LNM INTEGER, CHL_LDT INTEGER, CHL_CDI INTEGER, CHL_CAN INTEGER,
            CONSTRAINT PK_CHL_COD PRIMARY KEY (CHL_COD)))"));
    b.run(QStringLiteral("UPDATE OR INSERT INTO CHEQUELAYOUT (CHL_COD, CHL_TAM, CHL_LVR, CHL_CVR, CHL_LE1, CHL_CE1, "
                         "CHL_LE2, CHL_LNM, CHL_LDT, CHL_CDI, CHL_CAN) VALUES (1, 80, 2, 60, 5, 14, 7, 9, 11, 42, 60) "
                         "MATCHING (CHL_COD)"));
    b.guarded(QStringLiteral(R"(CREATE TABLE CLIENTEOCORRENCIA (
            COC_COD INTEGER NOT NULL,
            COC_TIP VARCHAR(4) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            COC_INF VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            COC_DTE DATE,
            COC_AVS CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT,
            COC_OBS VARCHAR(500) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_COC_COD PRIMARY KEY (COC_COD)))"));
    b.guarded(QStringLiteral("CREATE INDEX IDX_COC_INF ON CLIENTEOCORRENCIA (COC_TIP, COC_INF)"));
    b.guarded(QStringLiteral(R"(CREATE TABLE ABATIMENTOSALDO (
            ABS_EMP INTEGER NOT NULL,
            ABS_FIL INTEGER NOT NULL,
            ABS_COL INTEGER NOT NULL,
            ABS_PDV NUMERIC(15,2) DEFAULT 0,
            CONSTRAINT PK_ABS_COL PRIMARY KEY (ABS_EMP, ABS_FIL, ABS_COL)))"));

    // The part of a receivable's payment taken from the head-office deposit, which the branch's
    // deposit balance deducts until the head office has closed that cash.
    b.step(QStringLiteral("2501441"));
    b.guarded(QStringLiteral("ALTER TABLE RECEBERPAGTO ADD PRE_ADT NUMERIC(15,2) DEFAULT 0"));

    // PIX charges at the payment provider: its contract with the shop's accounts registered there,
    // one row per charge with the station that made it, and the shop's contract code.
    b.step(QStringLiteral("2501485"));
    b.guarded(QStringLiteral(R"(CREATE TABLE CONTRATOZOV (
            ZOV_COD INTEGER NOT NULL,
            ZOV_USU VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            ZOV_SEN VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_ZOV_COD PRIMARY KEY (ZOV_COD)))"));
    b.guarded(QStringLiteral(R"(CREATE TABLE CONTRATOZOVCONTAS (
            SPC_ZOV INTEGER NOT NULL,
            SPC_CTA INTEGER NOT NULL,
            SPC_UID VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            SPC_IDC VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            SPC_KEY VARCHAR(200) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            SPC_SEC VARCHAR(200) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            SPC_DTC TIMESTAMP,
            SPC_CHA VARCHAR(150) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            SPC_STS VARCHAR(30) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            SPC_SUB VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            SPC_ATU TIMESTAMP,
            SPC_TIP VARCHAR(30) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_SPC_ZOV PRIMARY KEY (SPC_ZOV, SPC_CTA)))"));
    b.guarded(QStringLiteral(R"(CREATE TABLE MOVIMENTOPIX (
            MPX_UID VARCHAR(100) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            MPX_CTA INTEGER,
            MPX_VLR NUMERIC(15,2) DEFAULT 0,
            MPX_NOM VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            MPX_INC VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            MPX_STS VARCHAR(30) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            MPX_MAC VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_MPX_UID PRIMARY KEY (MPX_UID)))"));
    b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD PRS_CZOV INTEGER DEFAULT 0"));

    // Gift cards, cashback and the customer indicators of the payment form: the register of rows
    // the maker's cloud accepted, the cashback programmes and campaigns, loyalty points, the
    // customer's birth date and the birthdays of people linked to the customer.
    b.step(QStringLiteral("2501490"));
    b.guarded(QStringLiteral(R"(CREATE TABLE MOVIMENTOCLOUD (
            MVC_GUID BIGINT NOT NULL,
            MVC_IDMG VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_MVC_GUID PRIMARY KEY (MVC_GUID)))"));
    b.guarded(QStringLiteral("ALTER TABLE RECEBER ADD REC_GUID BIGINT"));
    b.guarded(QStringLiteral(R"(CREATE TABLE CASHBACK (
            CSB_COD INTEGER NOT NULL,
            CSB_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CSB_TIP INTEGER DEFAULT 1,
            CSB_URL VARCHAR(200) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CSB_UID VARCHAR(200) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CSB_KEY VARCHAR(200) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_CSB_COD PRIMARY KEY (CSB_COD)))"));
    b.guarded(QStringLiteral(R"(CREATE TABLE CASHBACKTIPO (
            TCS_COD INTEGER NOT NULL,
            TCS_CSB INTEGER NOT NULL,
            TCS_NOM VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            TCS_SIT CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' COLLATE PT_PT,
            TCS_TIP CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'P' COLLATE PT_PT,
            TCS_PAT VARCHAR(500) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            TCS_PER NUMERIC(15,2) DEFAULT 0,
            TCS_UID VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            TCS_GRU VARCHAR(500) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            TCS_GRUJ BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1,
            TCS_MAR VARCHAR(500) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            TCS_MARJ BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1,
            TCS_CLO VARCHAR(500) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            TCS_CLOJ BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1,
            TCS_COR VARCHAR(500) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_TCS_COD PRIMARY KEY (TCS_COD)))"));
    b.guarded(QStringLiteral(R"(CREATE TABLE CASHBACKTIPOITENS (
            TCI_COD INTEGER NOT NULL,
            TCI_TCS INTEGER NOT NULL,
            TCI_PRO INTEGER NOT NULL,
            CONSTRAINT PK_TCI_COD PRIMARY KEY (TCI_COD)))"));
    b.guarded(QStringLiteral("CREATE INDEX IDX_TCI_TCS ON CASHBACKTIPOITENS (TCI_TCS, TCI_PRO)"));
    b.guarded(QStringLiteral(R"(CREATE TABLE MOVIMENTOCARTAOFIDELIDADE (
            MCF_COD INTEGER NOT NULL,
            MCF_TPC VARCHAR(4) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            MCF_INC VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            MCF_DTA DATE,
            MCF_MOV INTEGER,
            MCF_PNT INTEGER DEFAULT 0,
            MCF_VBR INTEGER DEFAULT 0,
            CONSTRAINT PK_MCF_COD PRIMARY KEY (MCF_COD)))"));
    b.guarded(QStringLiteral("CREATE INDEX IDX_MCF_INC ON MOVIMENTOCARTAOFIDELIDADE (MCF_TPC, MCF_INC)"));
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_DTI DATE"));
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_SEX CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE GUIA ADD GUI_DDC VARCHAR(3) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE GUIA ADD GUI_CEL VARCHAR(15) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE GUIA ADD GUI_EMA VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral(R"(CREATE TABLE CLIENTEANIVERSARIO (
            CLA_COD INTEGER NOT NULL,
            CLA_TIP VARCHAR(4) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CLA_INF VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CLA_RAZ VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CLA_DTI DATE,
            CONSTRAINT PK_CLA_COD PRIMARY KEY (CLA_COD)))"));
    b.guarded(QStringLiteral("CREATE INDEX IDX_CLA_INF ON CLIENTEANIVERSARIO (CLA_TIP, CLA_INF)"));

    // The card lines of a till entry by its date and period, with their instalment, count and
    // total: the gift-card credit receipt lists them.
    b.step(QStringLiteral("2501556"));
    for (const char *coluna : {"MCRC_DTA DATE", "MCRC_PER INTEGER", "MCRC_PAR INTEGER", "MCRC_TPA INTEGER",
                               "MCRC_TOT NUMERIC(15,2) DEFAULT 0"})
        b.guarded(QStringLiteral("ALTER TABLE MOVIMENTOCAIXARECEBERCARTAO ADD ") + QLatin1String(coluna));
    describe(b, "MOVIMENTOCAIXARECEBERCARTAO", {{"MCRC_DTA", "DATA DO CAIXA"}, {"MCRC_PER", "PERIODO DO CAIXA"},
                                                {"MCRC_PAR", "PARCELA"}, {"MCRC_TPA", "TOTAL DE PARCELAS"},
                                                {"MCRC_TOT", "VALOR TOTAL"}});

    // Receivables at the till: the title a store-card instalment was divided from and its
    // holder, the default holder, the notes and holder changes of a title, a changed payment
    // row that moves its title, and a manual title's own cash entry.
    b.step(QStringLiteral("2501720"));
    for (const char *coluna :
         {"REC_OCX DATE", "REC_OPE INTEGER", "REC_OMC INTEGER", "REC_OCO INTEGER", "REC_LZT INTEGER"})
        b.guarded(QStringLiteral("ALTER TABLE RECEBER ADD ") + QLatin1String(coluna));
    b.guarded(QStringLiteral("ALTER TABLE LOCALIZACAOTITULO ADD LZT_PAD CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' "
                             "COLLATE PT_PT"));
    b.guarded(QStringLiteral(R"(CREATE TABLE RECEBEROCORRENCIA (
            ORE_COD INTEGER NOT NULL,
            ORE_RDT DATE,
            ORE_RPE INTEGER,
            ORE_RMC INTEGER,
            ORE_REC INTEGER,
            ORE_DTE DATE,
            ORE_OBS BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1,
            ORE_ORI INTEGER DEFAULT 1,
            ORE_STS CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'A' COLLATE PT_PT,
            ORE_CRO INTEGER,
            ORE_LZA INTEGER,
            ORE_LZT INTEGER,
            CONSTRAINT PK_ORE_COD PRIMARY KEY (ORE_COD)))"));
    b.guarded(QStringLiteral("CREATE INDEX IDX_ORE_REC ON RECEBEROCORRENCIA (ORE_RDT, ORE_RPE, ORE_RMC, ORE_REC)"));
    b.guarded(QStringLiteral("CREATE GENERATOR GEN_ORE_COD"));
    describe(b, "RECEBER",
             {{"REC_OCX", "CAIXA DO TITULO DIVIDIDO"},
              {"REC_OPE", "PERIODO DO TITULO DIVIDIDO"},
              {"REC_OMC", "LANCAMENTO DO TITULO DIVIDIDO"},
              {"REC_OCO", "PARCELA DO TITULO DIVIDIDO"},
              {"REC_LZT", "PORTADOR"}});
    describe(b, "LOCALIZACAOTITULO", {{"LZT_PAD", "PORTADOR PADRAO"}});
    describe(b, "RECEBEROCORRENCIA",
             {{"ORE_ORI", "ORIGEM 1/MANUAL - 3/TROCA DE PORTADOR"},
              {"ORE_STS", "SITUACAO A/ATIVO - I/INATIVO"},
              {"ORE_LZA", "PORTADOR ANTERIOR"},
              {"ORE_LZT", "NOVO PORTADOR"}});
    b.run(kPaymentTriggerUpdate).run(kManualTitleEntryTrigger);

    // A receivables settlement at the till: each card instalment with its transaction kind,
    // value and due date, and the TEF approvals a settlement's cash entry holds (a restart
    // settles them by that entry as a sale's by the sale).
    b.step(QStringLiteral("2501850"));
    for (const char *coluna : {"MCRC_TCT INTEGER", "MCRC_VLR NUMERIC(15,2) DEFAULT 0", "MCRC_DTV DATE"})
        b.guarded(QStringLiteral("ALTER TABLE MOVIMENTOCAIXARECEBERCARTAO ADD ") + QLatin1String(coluna));
    b.guarded(QStringLiteral("ALTER TABLE OPERACAOEXTERNA ADD OPX_MCX INTEGER"));
    describe(b, "MOVIMENTOCAIXARECEBERCARTAO",
             {{"MCRC_TCT", "TIPO DA TRANSACAO 10/11/12 CREDITO - 20/21/22 DEBITO"},
              {"MCRC_VLR", "VALOR DA PARCELA"},
              {"MCRC_DTV", "VENCIMENTO DA PARCELA"}});
    describe(b, "OPERACAOEXTERNA", {{"OPX_MCX", "LANCAMENTO DO CAIXA SEM VENDA"}});

    // Title holders: the short name the selection lists read; the change stamp of a title's
    // notes.
    b.step(QStringLiteral("2501930"));
    b.guarded(QStringLiteral("ALTER TABLE LOCALIZACAOTITULO ADD LZT_ABV VARCHAR(10) CHARACTER SET ISO8859_1 "
                             "COLLATE PT_PT"));
    b.guarded(QStringLiteral("CREATE GENERATOR GEN_PRS_CRO"));
    describe(b, "LOCALIZACAOTITULO", {{"LZT_ABV", "ABREVIATURA"}});

    // What the maker's cloud store is sent of receivables and occurrences: a head-office
    // receivable's cheque by its occurrence, the company, collaborator and key of a receivable,
    // the branch a title came from, a sale's and an occurrence's sync GUID and the occurrence's
    // categories and groups.
    b.step(QStringLiteral("2502030"));
    b.guarded(QStringLiteral(R"(CREATE TABLE CHEQUEOCORRENCIA (
            OCH_EMP INTEGER NOT NULL,
            OCH_COD INTEGER NOT NULL,
            OCH_CHQ INTEGER,
            CONSTRAINT PK_OCH_COD PRIMARY KEY (OCH_EMP, OCH_COD)))"));
    for (const char *coluna : {"REC_EMP INTEGER", "REC_COL INTEGER", "REC_INT INTEGER", "REC_FIO INTEGER"})
        b.guarded(QStringLiteral("ALTER TABLE RECEBER ADD ") + QLatin1String(coluna));
    b.guarded(QStringLiteral("ALTER TABLE CHEQUE ADD CHQ_EMP INTEGER"));
    b.guarded(QStringLiteral("ALTER TABLE MOVIMENTO ADD MOV_GUID BIGINT"));
    for (const char *coluna : {"CEO_GUID BIGINT", "CEO_DTI TIMESTAMP", "CEO_CFA INTEGER", "CEO_CTF INTEGER",
                               "CEO_GEA INTEGER", "CEO_GEF INTEGER", "CEO_UAO INTEGER"})
        b.guarded(QStringLiteral("ALTER TABLE COLABORADOREMPRESAOCORRENCIA ADD ") + QLatin1String(coluna));
    describe(b, "CHEQUEOCORRENCIA",
             {{"OCH_EMP", "EMPRESA"}, {"OCH_COD", "OCORRENCIA DO TITULO"}, {"OCH_CHQ", "CHEQUE"}});
    describe(b, "RECEBER",
             {{"REC_EMP", "EMPRESA"},
              {"REC_COL", "COLABORADOR"},
              {"REC_INT", "CHAVE DA MATRIZ"},
              {"REC_FIO", "FILIAL DE ORIGEM"}});
    describe(b, "CHEQUE", {{"CHQ_EMP", "EMPRESA"}});
    describe(b, "MOVIMENTO", {{"MOV_GUID", "GUID DA NUVEM"}});
    describe(b, "COLABORADOREMPRESAOCORRENCIA",
             {{"CEO_GUID", "GUID DA NUVEM"},
              {"CEO_DTI", "LANCAMENTO"},
              {"CEO_CFA", "CATEGORIA ANTERIOR"},
              {"CEO_CTF", "CATEGORIA"},
              {"CEO_GEA", "GRUPO ANTERIOR"},
              {"CEO_GEF", "GRUPO"},
              {"CEO_UAO", "ULTIMA ATUALIZACAO"}});

    // The cash statement document's print switches ('S' prints the section), where its store-credit
    // columns come from, and the columns its receivable and payable sections list.
    b.step(QStringLiteral("2502330"));
    const ColumnTexts chaves = {
        {"PRS_IRMC", "IMPRIME RESUMO DO CAIXA NO EXTRATO"},
        {"PRS_IMEC", "IMPRIME MOVIMENTO DE ESTOQUE NO EXTRATO"},
        {"PRS_IPRC", "IMPRIME RECEBIMENTOS E PAGAMENTOS NO EXTRATO"},
        {"PRS_ICHC", "IMPRIME CHEQUES DO FECHAMENTO NO EXTRATO"},
        {"PRS_IMXO", "IMPRIME OCORRENCIAS DO CAIXA NO EXTRATO"},
        {"PRS_IRLC", "IMPRIME CONTAS A RECEBER LANCADAS NO EXTRATO"},
        {"PRS_IRCC", "IMPRIME RECEBIMENTOS DE CREDIARIO NO EXTRATO"},
        {"PRS_IRLP", "IMPRIME CONTAS A PAGAR LANCADAS NO EXTRATO"},
        {"PRS_IRPP", "IMPRIME PAGAMENTOS DE CONTAS A PAGAR NO EXTRATO"},
        {"PRS_CSC", "RESUMO DO EXTRATO PELAS COLUNAS DO CAIXA"},
        {"PRS_ISC", "CREDIARIO NA ABERTURA DO CAIXA NO RESUMO"},
    };
    for (const auto &[coluna, texto] : chaves)
        b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD %1 CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' NOT NULL "
                                 "COLLATE PT_PT")
                      .arg(QLatin1String(coluna)));
    b.guarded(QStringLiteral("ALTER TABLE RECEBER ADD REC_VAD NUMERIC(15,2) DEFAULT 0"));
    b.guarded(QStringLiteral("ALTER TABLE PAGAR ADD PAG_PLA INTEGER"));
    describe(b, "PROPSISTEMA", chaves);
    describe(b, "RECEBER", {{"REC_VAD", "VALOR ADICIONAL"}});
    describe(b, "PAGAR", {{"PAG_PLA", "PLANO DE CONTAS"}});

    // The print switches of the cash statement's sales sections, and the columns they print: the
    // sale's Suframa value and additional notes, the PIX identifier of a cash movement.
    b.step(QStringLiteral("2502340"));
    const ColumnTexts chavesVendas = {
        {"PRS_IVEC", "IMPRIME VENDAS NO EXTRATO"},
        {"PRS_IVED", "IMPRIME VENDAS CANCELADAS E CONSIGNADAS A PARTE NO EXTRATO"},
        {"PRS_IPV", "IMPRIME PECAS POR PRODUTO NO EXTRATO"},
        {"PRS_IPVC", "IMPRIME PRE-VENDAS NO EXTRATO"},
        {"PRS_IDCR", "IMPRIME RECEBIMENTOS EM CARTAO NO EXTRATO"},
        {"PRS_IDPX", "IMPRIME RECEBIMENTOS EM PIX NO EXTRATO"},
        {"PRS_IRVP", "IMPRIME PAGAMENTOS DAS VENDAS NO EXTRATO"},
        {"PRS_IPCG", "IMPRIME COMISSOES DE GUIA NO EXTRATO"},
    };
    for (const auto &[coluna, texto] : chavesVendas)
        b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD %1 CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' NOT NULL "
                                 "COLLATE PT_PT")
                      .arg(QLatin1String(coluna)));
    b.guarded(QStringLiteral("ALTER TABLE MOVIMENTO ADD MOV_TDS NUMERIC(15,2) DEFAULT 0"));
    b.guarded(QStringLiteral("ALTER TABLE MOVIMENTO ADD MOV_OBA BLOB SUB_TYPE 1 SEGMENT SIZE 80"));
    b.guarded(QStringLiteral("ALTER TABLE MOVIMENTOCAIXA ADD MCX_IPX VARCHAR(100) CHARACTER SET ISO8859_1 COLLATE "
                             "PT_PT"));
    describe(b, "MOVIMENTO", {{"MOV_TDS", "VALOR SUFRAMA"}, {"MOV_OBA", "OBSERVACAO ADICIONAL"}});
    describe(b, "PROPSISTEMA", chavesVendas);
    describe(b, "MOVIMENTOCAIXA", {{"MCX_IPX", "IDENTIFICADOR DO PIX"}});

    // The card instalments of a settlement are keyed by their code alone: a generator draws it,
    // so two tills settling with cards at once never take the same one. It starts where the
    // stored rows end (setting it again to the same value is harmless).
    b.step(QStringLiteral("2502790"));
    b.guarded(QStringLiteral("CREATE GENERATOR GEN_MCRC_COD"));
    b.run(QStringLiteral("EXECUTE BLOCK AS DECLARE N BIGINT; BEGIN "
                         "N = GEN_ID(GEN_MCRC_COD, (SELECT COALESCE(MAX(MCRC_COD), 0) FROM MOVIMENTOCAIXARECEBERCARTAO) "
                         "- GEN_ID(GEN_MCRC_COD, 0)); END"));

    // The change handed back from the drawer, kept with its movement: the cash column holds the
    // cash less the change, so the till screen's "Troco" cannot be worked out from the tenders.
    b.step(QStringLiteral("2502870"));
    b.guarded(QStringLiteral("ALTER TABLE MOVIMENTOCAIXA ADD MCX_TRO NUMERIC(15,2)"));
    describe(b, "MOVIMENTOCAIXA", {{"MCX_TRO", "TROCO"}});
}

} // namespace Schema
