// The base step: the schema that predates the first numbered step. It runs on a database
// whose version reads as "0000000", before the catalogue; each statement is guarded (an
// object already there is kept). It holds only what no numbered step creates: a column
// that a numbered step adds belongs to that step (steps_<area>.cpp), never here.
// Text columns take the database's default character set, ISO8859_1, collation PT_PT.
#include <schema/steplibrary.h>

namespace Schema {

// Returns the statements in the order they are to run, one database object per entry. No table
// declares a foreign key: columns such as MOI_MOV or NFS_DOF are plain integers, so the tables do
// not depend on each other's order. The trigger does depend on NOTAFISCAL and has to stay after
// it. Because an existing object is kept, an edit here reaches only databases that do not have the
// object yet: widening PRO_NOM beyond 60 characters would leave every existing PRODUTO as it is,
// so such a change needs a numbered step as well.
const QStringList &baseStatements()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. Each entry is a single statement without a closing semicolon, and the raw
    // strings let the quotes of defaults such as 'S' stand unescaped. PT_PT is a collation of
    // ISO8859_1, so a text column carrying it is refused where the default character set is
    // another one. VRS_COD has seven characters, the exact length of versions such as "0000000"
    // and "1200801". Every table names its primary key constraint, which lets a later statement
    // drop it by name, as a change to a two-column key requires.
    static const QStringList statements = {
        // Version table. VRS_PAF and the two-column key come with step 1200801.
        QStringLiteral(R"(CREATE TABLE VERSAO (
            VRS_COD VARCHAR(7) NOT NULL COLLATE PT_PT,
            VRS_TXT BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            VRS_DTA DATE,
            VRS_IPA VARCHAR(100) COLLATE PT_PT,
            VRS_PAR INTEGER,
            VRS_TPA INTEGER,
            VRS_DTC TIMESTAMP,
            CONSTRAINT PK_VRS_COD PRIMARY KEY (VRS_COD)))"),

        QStringLiteral(R"(CREATE EXCEPTION EX_GERAL 'Erro')"),

        // Settings.
        QStringLiteral(R"(CREATE TABLE PROPSISTEMA (
            PRS_COD INTEGER NOT NULL,
            PRS_UPV CHAR(1) DEFAULT 'S' COLLATE PT_PT,
            PRS_UPA CHAR(1) DEFAULT 'N' COLLATE PT_PT,
            PRS_ISVV CHAR(1) DEFAULT 'N' COLLATE PT_PT,
            PRS_PVD CHAR(1) DEFAULT 'N' COLLATE PT_PT,
            PRS_UCE CHAR(1) DEFAULT 'N' COLLATE PT_PT,
            PRS_CCBX VARCHAR(13) COLLATE PT_PT,
            CONSTRAINT PK_PRS_COD PRIMARY KEY (PRS_COD)))"),
        QStringLiteral(R"(CREATE TABLE PROPRIEDADE (
            PRP_COD VARCHAR(30) NOT NULL COLLATE PT_PT,
            PRP_TIP CHAR(1) COLLATE PT_PT,
            PRP_DES VARCHAR(100) COLLATE PT_PT,
            PRP_CHA VARCHAR(10) COLLATE PT_PT,
            PRP_STR BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            PRP_INT INTEGER,
            PRP_NUM NUMERIC(15,4),
            PRP_DTA DATE,
            CONSTRAINT PK_PRP_COD PRIMARY KEY (PRP_COD)))"),
        QStringLiteral(R"(CREATE TABLE FILIALPROPRIEDADE (
            FPR_FIL INTEGER NOT NULL,
            FPR_COD VARCHAR(30) NOT NULL COLLATE PT_PT,
            FPR_TIP CHAR(1) COLLATE PT_PT,
            FPR_CHA VARCHAR(10) COLLATE PT_PT,
            FPR_STR BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            FPR_INT INTEGER,
            FPR_NUM NUMERIC(15,4),
            FPR_DTA DATE,
            CONSTRAINT PK_FPR_COD PRIMARY KEY (FPR_FIL, FPR_COD)))"),
        QStringLiteral(R"(CREATE TABLE EMPRESA (
            EMP_COD INTEGER NOT NULL,
            EMP_INF VARCHAR(20) COLLATE PT_PT,
            CONSTRAINT PK_EMP_COD PRIMARY KEY (EMP_COD)))"),

        // Saved grid layouts and screen options per user.
        QStringLiteral(R"(CREATE TABLE TELA (
            TEL_COD INTEGER NOT NULL,
            TEL_FOR VARCHAR(100) COLLATE PT_PT,
            TEL_GRD VARCHAR(100) COLLATE PT_PT,
            TEL_USU INTEGER,
            TEL_COL BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            TEL_IND BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            TEL_TPI VARCHAR(20) COLLATE PT_PT,
            TEL_FID BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            TEL_CCU BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            TEL_OBG BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            TEL_CIN BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            CONSTRAINT PK_TEL_COD PRIMARY KEY (TEL_COD)))"),
        QStringLiteral(R"(CREATE GENERATOR GEN_TEL_COD)"),

        // Places.
        QStringLiteral(R"(CREATE TABLE MUNICIPIO (
            MUN_COD INTEGER NOT NULL,
            MUN_NOM VARCHAR(60) COLLATE PT_PT,
            MUN_EST CHAR(2) COLLATE PT_PT,
            MUN_CEP VARCHAR(9) COLLATE PT_PT,
            MUN_IBG VARCHAR(7) COLLATE PT_PT,
            CONSTRAINT PK_MUN_COD PRIMARY KEY (MUN_COD)))"),
        QStringLiteral(R"(CREATE TABLE FILIAL (
            FIL_COD INTEGER NOT NULL,
            FIL_RAZ VARCHAR(60) COLLATE PT_PT,
            FIL_NMF VARCHAR(60) COLLATE PT_PT,
            FIL_APE VARCHAR(30) COLLATE PT_PT,
            FIL_TIP CHAR(1) COLLATE PT_PT,
            FIL_INF VARCHAR(20) COLLATE PT_PT,
            FIL_ISF VARCHAR(20) COLLATE PT_PT,
            FIL_END VARCHAR(60) COLLATE PT_PT,
            FIL_MUN INTEGER,
            FIL_EMA VARCHAR(100) COLLATE PT_PT,
            FIL_EMP INTEGER,
            FIL_CLI VARCHAR(20) COLLATE PT_PT,
            CONSTRAINT PK_FIL_COD PRIMARY KEY (FIL_COD)))"),

        // Registrations.
        QStringLiteral(R"(CREATE TABLE CLIENTE (
            CLI_TIP CHAR(1) NOT NULL COLLATE PT_PT,
            CLI_INF VARCHAR(20) NOT NULL COLLATE PT_PT,
            CLI_RAZ VARCHAR(60) COLLATE PT_PT,
            CLI_DUC DATE,
            CONSTRAINT PK_CLI_INF PRIMARY KEY (CLI_TIP, CLI_INF)))"),
        QStringLiteral(R"(CREATE TABLE FUNCIONARIO (
            FUN_COD INTEGER NOT NULL,
            FUN_NOM VARCHAR(60) COLLATE PT_PT,
            CONSTRAINT PK_FUN_COD PRIMARY KEY (FUN_COD)))"),
        QStringLiteral(R"(CREATE TABLE MODELO (
            MOD_COD INTEGER NOT NULL,
            MOD_NOM VARCHAR(60) COLLATE PT_PT,
            CONSTRAINT PK_MOD_COD PRIMARY KEY (MOD_COD)))"),
        QStringLiteral(R"(CREATE TABLE PRODUTO (
            PRO_COD INTEGER NOT NULL,
            PRO_CCP VARCHAR(20) COLLATE PT_PT,
            PRO_NOM VARCHAR(60) COLLATE PT_PT,
            PRO_TRI VARCHAR(2) COLLATE PT_PT,
            PRO_ICM NUMERIC(6,2) DEFAULT 0,
            PRO_VLR NUMERIC(14,2) DEFAULT 0,
            PRO_QTD NUMERIC(15,3) DEFAULT 0,
            CONSTRAINT PK_PRO_COD PRIMARY KEY (PRO_COD)))"),
        QStringLiteral(R"(CREATE TABLE CODIGOBARRAS (
            CBA_COD VARCHAR(20) NOT NULL COLLATE PT_PT,
            CBA_PRO INTEGER,
            CONSTRAINT PK_CBA_COD PRIMARY KEY (CBA_COD)))"),
        QStringLiteral(R"(CREATE TABLE CST (
            CST_COD VARCHAR(3) NOT NULL COLLATE PT_PT,
            CST_DES VARCHAR(100) COLLATE PT_PT,
            CONSTRAINT PK_CST_COD PRIMARY KEY (CST_COD)))"),
        QStringLiteral(R"(CREATE TABLE CFOP (
            CFO_COD VARCHAR(5) NOT NULL COLLATE PT_PT,
            CFO_DES VARCHAR(100) COLLATE PT_PT,
            CONSTRAINT PK_CFO_COD PRIMARY KEY (CFO_COD)))"),
        QStringLiteral(R"(CREATE TABLE MODFISCAL (
            MDF_COD VARCHAR(2) NOT NULL COLLATE PT_PT,
            MDF_DES VARCHAR(100) COLLATE PT_PT,
            CONSTRAINT PK_MDF_COD PRIMARY KEY (MDF_COD)))"),
        QStringLiteral(R"(CREATE TABLE OPERACAOCOMERCIAL (
            OPC_COD INTEGER NOT NULL,
            OPC_DES VARCHAR(60) COLLATE PT_PT,
            CONSTRAINT PK_OPC_COD PRIMARY KEY (OPC_COD)))"),
        QStringLiteral(R"(CREATE TABLE CONDICAOPAGTO (
            CDP_COD INTEGER NOT NULL,
            CDP_DES VARCHAR(60) COLLATE PT_PT,
            CONSTRAINT PK_CDP_COD PRIMARY KEY (CDP_COD)))"),
        QStringLiteral(R"(CREATE TABLE CONTRATOCARTAO (
            CCT_COD INTEGER NOT NULL,
            CONSTRAINT PK_CCT_COD PRIMARY KEY (CCT_COD)))"),

        // Sales, till and receivables.
        QStringLiteral(R"(CREATE TABLE MOVIMENTO (
            MOV_COD INTEGER NOT NULL,
            MOV_MOT INTEGER,
            MOV_SIT CHAR(1) DEFAULT 'A' COLLATE PT_PT,
            MOV_DTE DATE,
            MOV_DSP NUMERIC(14,2) DEFAULT 0,
            MOV_TOT NUMERIC(14,2) DEFAULT 0,
            MOV_DEV NUMERIC(14,2) DEFAULT 0,
            MOV_DTF DATE,
            MOV_PEF VARCHAR(20) COLLATE PT_PT,
            MOV_MCF VARCHAR(20) COLLATE PT_PT,
            MOV_NTF INTEGER,
            CONSTRAINT PK_MOV_COD PRIMARY KEY (MOV_COD)))"),
        QStringLiteral(R"(CREATE GENERATOR GEN_MOV_COD)"),
        QStringLiteral(R"(CREATE TABLE MOVIMENTOITENS (
            MOI_COD INTEGER NOT NULL,
            MOI_MOV INTEGER,
            MOI_PRO INTEGER,
            MOI_SIT CHAR(1) COLLATE PT_PT,
            MOI_QTD NUMERIC(15,3) DEFAULT 0,
            CONSTRAINT PK_MOI_COD PRIMARY KEY (MOI_COD)))"),
        QStringLiteral(R"(CREATE GENERATOR GEN_MOI_COD)"),
        QStringLiteral(R"(CREATE TABLE MOVIMENTOPARCELAS (
            MPA_COD INTEGER NOT NULL,
            MPA_MOV INTEGER,
            CONSTRAINT PK_MPA_COD PRIMARY KEY (MPA_COD)))"),
        QStringLiteral(R"(CREATE TABLE CAIXA (
            CAI_COD INTEGER NOT NULL,
            CONSTRAINT PK_CAI_COD PRIMARY KEY (CAI_COD)))"),
        QStringLiteral(R"(CREATE TABLE MOVIMENTOCAIXA (
            MCX_COD INTEGER NOT NULL,
            MCX_CAI INTEGER,
            MCX_TIP INTEGER,
            CONSTRAINT PK_MCX_COD PRIMARY KEY (MCX_COD)))"),
        QStringLiteral(R"(CREATE GENERATOR GEN_MCX_COD)"),
        QStringLiteral(R"(CREATE TABLE CHEQUE (
            CHQ_COD INTEGER NOT NULL,
            CONSTRAINT PK_CHQ_COD PRIMARY KEY (CHQ_COD)))"),
        QStringLiteral(R"(CREATE TABLE RECEBER (
            REC_COD INTEGER NOT NULL,
            CONSTRAINT PK_REC_COD PRIMARY KEY (REC_COD)))"),
        QStringLiteral(R"(CREATE TABLE RECEBERPAGTO (
            RPG_COD INTEGER NOT NULL,
            CONSTRAINT PK_RPG_COD PRIMARY KEY (RPG_COD)))"),
        QStringLiteral(R"(CREATE TABLE TRANSFERENCIA (
            TRF_COD INTEGER NOT NULL,
            CONSTRAINT PK_TRF_COD PRIMARY KEY (TRF_COD)))"),
        QStringLiteral(R"(CREATE TABLE BALANCO (
            BAL_COD INTEGER NOT NULL,
            CONSTRAINT PK_BAL_COD PRIMARY KEY (BAL_COD)))"),
        QStringLiteral(R"(CREATE TABLE BALANCOPRODUTO (
            BPR_COD INTEGER NOT NULL,
            CONSTRAINT PK_BPR_COD PRIMARY KEY (BPR_COD)))"),

        // Fiscal notes. The electronic-note columns come with the numbered steps.
        QStringLiteral(R"(CREATE TABLE DOCUMENTOFISCAL (
            DOF_COD INTEGER NOT NULL,
            DOF_INF VARCHAR(20) COLLATE PT_PT,
            DOF_MOD VARCHAR(2) COLLATE PT_PT,
            DOF_SER VARCHAR(3) COLLATE PT_PT,
            DOF_NRA INTEGER DEFAULT 0,
            CONSTRAINT PK_DOF_COD PRIMARY KEY (DOF_COD)))"),
        QStringLiteral(R"(CREATE TABLE NOTAFISCAL (
            NFS_COD INTEGER NOT NULL,
            NFS_DOF INTEGER,
            NFS_NRO INTEGER,
            NFS_SER VARCHAR(3) COLLATE PT_PT,
            NFS_MOD VARCHAR(2) COLLATE PT_PT,
            NFS_SIT CHAR(1) DEFAULT 'A' COLLATE PT_PT,
            NFS_SEN CHAR(1) COLLATE PT_PT,
            NFS_MOV INTEGER,
            NFS_ORI CHAR(1) COLLATE PT_PT,
            NFS_INT CHAR(1) COLLATE PT_PT,
            NFS_DTE DATE,
            NFS_DES NUMERIC(14,2) DEFAULT 0,
            NFS_ACR NUMERIC(14,2) DEFAULT 0,
            NFS_TON NUMERIC(14,2) DEFAULT 0,
            NFS_TPC CHAR(1) COLLATE PT_PT,
            NFS_INC VARCHAR(20) COLLATE PT_PT,
            NFS_MD5 VARCHAR(32) COLLATE PT_PT,
            CONSTRAINT PK_NFS_COD PRIMARY KEY (NFS_COD)))"),
        QStringLiteral(R"(CREATE GENERATOR GEN_NFS_COD)"),
        QStringLiteral(R"(CREATE TABLE NOTAFISCALITENS (
            NFI_COD INTEGER NOT NULL,
            NFI_NFS INTEGER,
            NFI_PRO INTEGER,
            CONSTRAINT PK_NFI_COD PRIMARY KEY (NFI_COD)))"),
        QStringLiteral(R"(CREATE TABLE NSU (
            NSU_INF VARCHAR(20) NOT NULL COLLATE PT_PT,
            NSU_NRO INTEGER DEFAULT 0,
            CONSTRAINT PK_NSU_INF PRIMARY KEY (NSU_INF)))"),
        // First body of the note numbering trigger; the numbered steps replace it.
        QStringLiteral(R"(CREATE TRIGGER TR_NFS_AINS FOR NOTAFISCAL ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
END)"),
    };
    // The trigger that closes the list has an empty body, so until it is replaced, inserts and
    // updates on NOTAFISCAL pass through it unchanged. The generators start at 0 and are not tied
    // to their tables by the database: nothing in this list fills a key column from them, so an
    // insert has to supply the key itself. Only TELA, MOVIMENTO, MOVIMENTOITENS, MOVIMENTOCAIXA
    // and NOTAFISCAL have a generator here. A new entry may go anywhere among the tables, but a
    // trigger must follow its table, and a body that raises EX_GERAL must follow that exception.
    return statements;
}

} // namespace Schema
