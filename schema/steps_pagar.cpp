// Steps of the payables (PAGAR), their settlements (PAGARBAIXA) and the suppliers
// (FORNECEDOR), with the triggers that keep a payable's paid amounts and balance.
#include <schema/steplibrary.h>

namespace Schema {

namespace {

using Texts = ColumnTexts;


// The balance is computed on insert as well as on update: a payable written with its
// value alone is open for that value, not settled.
const char *const kPagBalance = R"(CREATE OR ALTER TRIGGER TR_PAG_BUPD FOR PAGAR ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.PAG_SLD = NEW.PAG_VLR + NEW.PAG_VMU + NEW.PAG_VJU - NEW.PAG_VDE - NEW.PAG_VTP;
END)";

// Adding to PAGAR is itself an update of that table, so TR_PAG_BUPD fires and recomputes PAG_SLD;
// this trigger leaves the balance to it. A payable of PAG_VLR 100 that gets a settlement with
// BPA_MUL 2, BPA_JUR 1, BPA_DES 0 and BPA_VLP 103 ends at 100 + 2 + 1 - 0 - 103 = 0. Plain CREATE
// is refused where a trigger of this name exists, which leaves the existing one as it is.
const char *const kBpaInsert = R"(CREATE TRIGGER TR_BPA_AINS FOR PAGARBAIXA ACTIVE AFTER INSERT POSITION 0
AS
BEGIN
  UPDATE PAGAR SET
    PAG_VMU = PAG_VMU + NEW.BPA_MUL,
    PAG_VJU = PAG_VJU + NEW.BPA_JUR,
    PAG_VDE = PAG_VDE + NEW.BPA_DES,
    PAG_VTP = PAG_VTP + NEW.BPA_VLP,
    PAG_DTP = NEW.BPA_DTP
   WHERE PAG_COD = NEW.BPA_PAG;
END)";

// Takes back what the insert trigger added, and TR_PAG_BUPD reopens the balance by the same
// amounts. It runs after the delete, so MAX no longer sees the removed row: with settlements of
// the 5th and the 20th, deleting the later one puts PAG_DTP back to the 5th. Deleting the last
// settlement makes MAX return null, which is why PAG_DTP has to stay nullable.
const char *const kBpaDelete = R"(CREATE TRIGGER TR_BPA_ADEL FOR PAGARBAIXA ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
  UPDATE PAGAR SET
    PAG_VMU = PAG_VMU - OLD.BPA_MUL,
    PAG_VJU = PAG_VJU - OLD.BPA_JUR,
    PAG_VDE = PAG_VDE - OLD.BPA_DES,
    PAG_VTP = PAG_VTP - OLD.BPA_VLP,
    PAG_DTP = (SELECT MAX(BPA_DTP) FROM PAGARBAIXA WHERE BPA_PAG = OLD.BPA_PAG)
   WHERE PAG_COD = OLD.BPA_PAG;
END)";

// A corrected settlement moves its payable by the difference (or between payables).
const char *const kBpaUpdate = R"(CREATE OR ALTER TRIGGER TR_BPA_AUPD FOR PAGARBAIXA ACTIVE AFTER UPDATE POSITION 0
AS
BEGIN
  UPDATE PAGAR SET
    PAG_VMU = PAG_VMU - OLD.BPA_MUL,
    PAG_VJU = PAG_VJU - OLD.BPA_JUR,
    PAG_VDE = PAG_VDE - OLD.BPA_DES,
    PAG_VTP = PAG_VTP - OLD.BPA_VLP
   WHERE PAG_COD = OLD.BPA_PAG;
  UPDATE PAGAR SET
    PAG_VMU = PAG_VMU + NEW.BPA_MUL,
    PAG_VJU = PAG_VJU + NEW.BPA_JUR,
    PAG_VDE = PAG_VDE + NEW.BPA_DES,
    PAG_VTP = PAG_VTP + NEW.BPA_VLP
   WHERE PAG_COD = NEW.BPA_PAG;
  UPDATE PAGAR SET PAG_DTP = (SELECT MAX(BPA_DTP) FROM PAGARBAIXA WHERE BPA_PAG = PAGAR.PAG_COD)
   WHERE PAG_COD = OLD.BPA_PAG OR PAG_COD = NEW.BPA_PAG;
END)";

} // namespace

// Order matters within the first step: PAGAR and its primary key come before the PAGARBAIXA
// foreign key that points at them, and the triggers come last because their bodies name columns of
// both tables.
void addPagarSteps(StepBuilder &b)
{
    b.step(QStringLiteral("1001001"));
    // The amounts are NOT NULL with default 0 because a single null in the trigger's sum would
    // make the whole balance null. PAG_VLR is the amount the balance starts from; PAG_VLT is only
    // stored and takes no part in it. PAG_DTP is empty until a settlement fills it.
    b.guarded(QStringLiteral(R"(CREATE TABLE PAGAR (
            PAG_COD INTEGER NOT NULL,
            PAG_ORI INTEGER,
            PAG_TPC VARCHAR(4) NOT NULL COLLATE PT_PT,
            PAG_INF VARCHAR(14) NOT NULL COLLATE PT_PT,
            PAG_FUN INTEGER,
            PAG_DTE DATE NOT NULL,
            PAG_DTV DATE NOT NULL,
            PAG_VLT NUMERIC(14,2) DEFAULT 0 NOT NULL,
            PAG_VLR NUMERIC(14,2) DEFAULT 0 NOT NULL,
            PAG_VMU NUMERIC(14,2) DEFAULT 0 NOT NULL,
            PAG_VJU NUMERIC(14,2) DEFAULT 0 NOT NULL,
            PAG_VDE NUMERIC(14,2) DEFAULT 0 NOT NULL,
            PAG_VTP NUMERIC(14,2) DEFAULT 0 NOT NULL,
            PAG_DTP DATE,
            PAG_SLD NUMERIC(14,2) DEFAULT 0 NOT NULL,
            PAG_OB1 VARCHAR(40) COLLATE PT_PT,
            PAG_CTL INTEGER DEFAULT 2 NOT NULL))"));
    // The balance may reach zero but not cross it. PAG_VLR 100 with 120 paid and no fine or
    // interest would give -20 and breaks the rule, while 120 paid with 20 of interest gives 0 and
    // passes. A negative PAG_VLR mirrors this: its balance runs from below up to zero.
    b.guarded(QStringLiteral("ALTER TABLE PAGAR ADD CONSTRAINT CHK_PAG_SLD CHECK "
                             "((PAG_VLR >= 0 AND PAG_SLD >= 0) OR (PAG_VLR < 0 AND PAG_SLD <= 0))"));
    b.guarded(QStringLiteral("ALTER TABLE PAGAR ADD CONSTRAINT PK_PAG_DTA PRIMARY KEY (PAG_COD)"));
    // PAG_FUN may be null, and then no FUNCIONARIO row is required; any other value must exist
    // there. FUNCIONARIO needs a key on FUN_COD before this statement can succeed.
    b.guarded(QStringLiteral("ALTER TABLE PAGAR ADD CONSTRAINT FK_PAG_FUN FOREIGN KEY (PAG_FUN) "
                             "REFERENCES FUNCIONARIO (FUN_COD) ON UPDATE CASCADE"));
    describe(b, "PAGAR", {
        {"PAG_COD", "CODIGO"},
        {"PAG_ORI", "ORIGEM"},
        {"PAG_TPC", "TIPO INSCRICAO CLIENTE (CPF/CNPJ)"},
        {"PAG_INF", "INSCRICAO FORNECEDOR"},
        {"PAG_FUN", "FUNCIONARIO"},
        {"PAG_DTE", "EMISSAO"},
        {"PAG_DTV", "VENCIMENTO"},
        {"PAG_VLT", "VALOR (FATURA)"},
        {"PAG_VLR", "VALOR"},
        {"PAG_VMU", "VALOR MULTA"},
        {"PAG_VJU", "VALOR JURO"},
        {"PAG_VDE", "VALOR DESCONTO"},
        {"PAG_VTP", "VALOR PAGO"},
        {"PAG_DTP", "PAGAMENTO"},
        {"PAG_SLD", "SALDO DEVEDOR"},
        {"PAG_OB1", "OBSERVACAO 1"},
        {"PAG_CTL", "CONTROLE 1-MATRIZ 2-LOJA"},
    });
    // The four amounts default to 0 and refuse null, since the triggers add them straight into the
    // totals of PAGAR. BPA_MCB is optional here and is tightened by step 1200901.
    b.guarded(QStringLiteral(R"(CREATE TABLE PAGARBAIXA (
            BPA_PAG INTEGER NOT NULL,
            BPA_COD INTEGER NOT NULL,
            BPA_MUL NUMERIC(14,2) DEFAULT 0 NOT NULL,
            BPA_JUR NUMERIC(14,2) DEFAULT 0 NOT NULL,
            BPA_DES NUMERIC(14,2) DEFAULT 0 NOT NULL,
            BPA_VLP NUMERIC(14,2) DEFAULT 0 NOT NULL,
            BPA_DTP DATE NOT NULL,
            BPA_DTB DATE NOT NULL,
            BPA_PEB INTEGER NOT NULL,
            BPA_MCB INTEGER))"));
    // BPA_COD alone is the key, so a settlement number is unique over all payables and does not
    // restart at 1 for each of them.
    b.guarded(QStringLiteral("ALTER TABLE PAGARBAIXA ADD CONSTRAINT PK_BPA_PAG PRIMARY KEY (BPA_COD) "
                             "USING INDEX PK_BPA_PAG"));
    // A settlement cannot name a payable that does not exist, so the insert trigger finds a row to
    // update. With no delete rule given, a payable that still has settlements cannot be deleted.
    b.guarded(QStringLiteral("ALTER TABLE PAGARBAIXA ADD CONSTRAINT FK_BPA_PAG FOREIGN KEY (BPA_PAG) "
                             "REFERENCES PAGAR (PAG_COD) ON UPDATE CASCADE"));
    describe(b, "PAGARBAIXA", {
        {"BPA_PAG", "PAGAR"},
        {"BPA_COD", "CODIGO"},
        {"BPA_MUL", "MULTA"},
        {"BPA_JUR", "JURO"},
        {"BPA_DES", "DESCONTO"},
        {"BPA_VLP", "VALOR PAGO"},
        {"BPA_DTP", "PAGAMENTO"},
        {"BPA_DTB", "DATA BAIXA"},
        {"BPA_PEB", "PERIODO BAIXA"},
        {"BPA_MCB", "MOVIMENTO BAIXA"},
    });
    // Registration numbers, postal codes and phone numbers are text so that leading zeros survive.
    // The 14 places of FOR_INF fit the digits of a CNPJ without punctuation; a CPF takes 11 of
    // them.
    b.guarded(QStringLiteral(R"(CREATE TABLE FORNECEDOR (
            FOR_TIP VARCHAR(4) NOT NULL COLLATE PT_PT,
            FOR_INF VARCHAR(14) NOT NULL COLLATE PT_PT,
            FOR_APE VARCHAR(15) COLLATE PT_PT,
            FOR_RAZ VARCHAR(50) NOT NULL COLLATE PT_PT,
            FOR_NMF VARCHAR(50) COLLATE PT_PT,
            FOR_INE VARCHAR(20) COLLATE PT_PT,
            FOR_INM VARCHAR(20) COLLATE PT_PT,
            FOR_DTI DATE,
            FOR_END VARCHAR(40) NOT NULL COLLATE PT_PT,
            FOR_NRO INTEGER,
            FOR_CPL VARCHAR(20) COLLATE PT_PT,
            FOR_BAI VARCHAR(20) COLLATE PT_PT,
            FOR_MUN INTEGER NOT NULL,
            FOR_CEP VARCHAR(8) COLLATE PT_PT,
            FOR_DDD VARCHAR(2) COLLATE PT_PT,
            FOR_FON VARCHAR(8) COLLATE PT_PT,
            FOR_DDF VARCHAR(2) COLLATE PT_PT,
            FOR_FAX VARCHAR(8) COLLATE PT_PT,
            FOR_DDC VARCHAR(2) COLLATE PT_PT,
            FOR_CEL VARCHAR(8) COLLATE PT_PT,
            FOR_EMA VARCHAR(50) COLLATE PT_PT,
            FOR_WEB VARCHAR(50) COLLATE PT_PT,
            FOR_CON VARCHAR(50) COLLATE PT_PT,
            FOR_CXP VARCHAR(15) COLLATE PT_PT,
            FOR_RAM INTEGER))"));
    // The key is the pair, so the same FOR_INF could stand once under each FOR_TIP.
    b.guarded(QStringLiteral("ALTER TABLE FORNECEDOR ADD CONSTRAINT PK_FOR_COD PRIMARY KEY (FOR_TIP, FOR_INF)"));
    b.guarded(QStringLiteral("ALTER TABLE FORNECEDOR ADD CONSTRAINT FK_FOR_MUN FOREIGN KEY (FOR_MUN) "
                             "REFERENCES MUNICIPIO (MUN_COD) ON UPDATE CASCADE"));
    describe(b, "FORNECEDOR", {
        {"FOR_TIP", "TIPO INSCRICAO (FISICO/JURIDICO)"},
        {"FOR_INF", "INSCRICAO (CNPJ/CPF)"},
        {"FOR_APE", "APELIDO"},
        {"FOR_RAZ", "RAZAO SOCIAL"},
        {"FOR_NMF", "NOME FANTASIA"},
        {"FOR_INE", "INSCRICAO ESTADUAL"},
        {"FOR_INM", "INSCRICAO MUNICIPAL"},
        {"FOR_DTI", "DATA (FUNDACAO/NASCIMENTO)"},
        {"FOR_END", "ENDERECO"},
        {"FOR_NRO", "NUMERO"},
        {"FOR_CPL", "COMPLEMENTO"},
        {"FOR_BAI", "BAIRRO"},
        {"FOR_MUN", "MUNICIPIO"},
        {"FOR_CEP", "CEP"},
        {"FOR_DDD", "DDD FONE"},
        {"FOR_FON", "FONE"},
        {"FOR_DDF", "DDD FAX"},
        {"FOR_FAX", "FAX"},
        {"FOR_DDC", "DDD CELULAR"},
        {"FOR_CEL", "CELULAR"},
        {"FOR_EMA", "EMAIL"},
        {"FOR_WEB", "WEB"},
        {"FOR_CON", "CONTATO"},
        {"FOR_CXP", "CAIXA POSTAL"},
        {"FOR_RAM", "RAMAL"},
    });
    // The statements are plain char constants, shared with step 1200901, hence fromLatin1 in place
    // of QStringLiteral, which needs a literal.
    b.guarded(QString::fromLatin1(kPagBalance));
    b.guarded(QString::fromLatin1(kBpaInsert));
    b.guarded(QString::fromLatin1(kBpaDelete));
    b.guarded(QString::fromLatin1(kBpaUpdate));

    // NOT NULL through the server's own statement; refused (and passed over) while old
    // rows still hold nulls, harmless on a second run.
    b.step(QStringLiteral("1200901"));
    b.guarded(QStringLiteral("ALTER TABLE PAGARBAIXA ALTER BPA_MCB SET NOT NULL"));
    // Databases that got the older payable triggers get the balance on insert and the
    // settlement update here.
    b.guarded(QString::fromLatin1(kPagBalance));
    // The insert and delete triggers are not sent again: theirs is a plain CREATE, which would
    // change nothing where they exist. Replacing a trigger does not touch stored rows; a balance
    // is recomputed when its payable is next written.
    b.guarded(QString::fromLatin1(kBpaUpdate));

    b.step(QStringLiteral("1400101"));
    // One column per statement, so a column that is already there costs only its own statement.
    // All three are nullable without a default, and payables already stored hold null in them.
    b.guarded(QStringLiteral("ALTER TABLE PAGAR ADD PAG_DTA DATE"));
    b.guarded(QStringLiteral("ALTER TABLE PAGAR ADD PAG_MCX INTEGER"));
    // The register period the cash statement reads beside the date and entry.
    b.guarded(QStringLiteral("ALTER TABLE PAGAR ADD PAG_PER INTEGER"));
}

} // namespace Schema
