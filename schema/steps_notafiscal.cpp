// Steps of the fiscal-note tables (NOTAFISCAL, NOTAFISCALITENS, DOCUMENTOFISCAL and
// the tables of a note's XML, letters and observations).
#include <schema/steplibrary.h>

namespace Schema {

namespace {

using Texts = ColumnTexts;

enum class NumberingBody {
    SantaCatarinaWithRelease,  // first body of its release: numbering, state sequence, pre-sale release
    SantaCatarina,             // the same for inserts only
    Current,
};

// Numbering from the fiscal-document record. The model is compared as a number only
// when it is one ('02' and '2' are model 2); another code, such as '2D', is a numbered
// model rather than a conversion error that would refuse the note.
QString numberingTrigger(const char *verb, NumberingBody kind)
{
    const bool sc = kind != NumberingBody::Current;
    const bool release = kind != NumberingBody::SantaCatarina;
    QString sql = QStringLiteral("%1 TRIGGER TR_NFS_AINS%3 ACTIVE BEFORE %2 POSITION 0\nAS\n")
                      .arg(QString::fromLatin1(verb),
                           release ? QStringLiteral("INSERT OR UPDATE") : QStringLiteral("INSERT"),
                           qstrcmp(verb, "ALTER") == 0 ? QString() : QStringLiteral(" FOR NOTAFISCAL"));
    sql += QStringLiteral(R"(DECLARE VARIABLE NUMERO INTEGER;
DECLARE VARIABLE LINHAS INTEGER;
DECLARE VARIABLE MODELO CHAR(2);
DECLARE VARIABLE DAV INTEGER;
)");
    if (sc)
        sql += QStringLiteral(R"(DECLARE VARIABLE DOCUMENTO VARCHAR(20);
DECLARE VARIABLE INSCRICAO VARCHAR(20);
DECLARE VARIABLE ESTADO CHAR(2);
DECLARE VARIABLE SEQUENCIA NUMERIC(18,0);
)");
    sql += QStringLiteral(R"(BEGIN
  IF (INSERTING) THEN
  BEGIN
    IF (NEW.NFS_DOF IS NOT NULL) THEN
    BEGIN
      MODELO = NULL;
      SELECT DOF_MOD FROM DOCUMENTOFISCAL WHERE DOF_COD = NEW.NFS_DOF INTO :MODELO;
      IF (MODELO IS NOT NULL) THEN
      BEGIN
        IF (TRIM(LEADING '0' FROM TRIM(MODELO)) = '2') THEN
        BEGIN
          SELECT COUNT(*) FROM NOTAFISCAL
           WHERE NFS_DOF = NEW.NFS_DOF
             AND NFS_NRO = NEW.NFS_NRO
            INTO :LINHAS;
          IF (LINHAS > 0) THEN
            EXCEPTION EX_GERAL 'Número da Nota Fiscal já Cadastrado!';
          UPDATE DOCUMENTOFISCAL SET DOF_NRA = NEW.NFS_NRO WHERE DOF_COD = NEW.NFS_DOF;
        END
        ELSE
        BEGIN
          SELECT COALESCE(DOF_NRA, 0) + 1 FROM DOCUMENTOFISCAL WHERE DOF_COD = NEW.NFS_DOF INTO :NUMERO;
          SELECT COUNT(*) FROM NOTAFISCAL
           WHERE NFS_DOF = NEW.NFS_DOF
             AND NFS_NRO = :NUMERO
            INTO :LINHAS;
          IF (LINHAS > 0) THEN
            EXCEPTION EX_GERAL 'Número da Nota Fiscal já Cadastrado!';
          UPDATE DOCUMENTOFISCAL SET DOF_NRA = COALESCE(DOF_NRA, 0) + 1 WHERE DOF_COD = NEW.NFS_DOF;
          SELECT DOF_NRA FROM DOCUMENTOFISCAL WHERE DOF_COD = NEW.NFS_DOF INTO :NUMERO;
          NEW.NFS_NRO = NUMERO;
        END
)");
    if (sc)
        sql += QStringLiteral(R"(
        DOCUMENTO = NULL;
        SELECT DOF_INF FROM DOCUMENTOFISCAL WHERE DOF_COD = NEW.NFS_DOF INTO :DOCUMENTO;
        INSCRICAO = NULL;
        ESTADO = NULL;
        SELECT FIRST 1 FIL_INF, MUN_EST FROM FILIAL
          JOIN MUNICIPIO ON MUN_COD = FIL_MUN
         WHERE FIL_COD = (SELECT FIRST 1 PRS_COD FROM PROPSISTEMA)
          INTO :INSCRICAO, :ESTADO;
        IF (ESTADO = 'SC') THEN
        BEGIN
          IF (DOCUMENTO IS NULL) THEN
            DOCUMENTO = INSCRICAO;
          IF (NOT EXISTS (SELECT 1 FROM NSU WHERE NSU_INF = :DOCUMENTO)) THEN
            INSERT INTO NSU (NSU_INF, NSU_NRO) VALUES (:DOCUMENTO, 0);
          SELECT MAX(NSU_NRO) + 1 FROM NSU WHERE NSU_INF = :DOCUMENTO INTO :SEQUENCIA;
          IF (SEQUENCIA > 9999999999) THEN
            SEQUENCIA = 1;
          UPDATE NSU SET NSU_NRO = :SEQUENCIA WHERE NSU_INF = :DOCUMENTO;
          NEW.NFS_NSU = SEQUENCIA;
          NEW.NFS_GNU = CURRENT_TIMESTAMP;
        END
)");
    sql += QStringLiteral(R"(      END
    END
  END
)");
    if (release)
        sql += QStringLiteral(R"(
  IF (UPDATING) THEN
  BEGIN
    IF (NEW.NFS_SIT = 'I') THEN
    BEGIN
      DAV = 0;
      SELECT FIRST 1 DAV_COD FROM DOCUMENTOAUXILIARVENDA WHERE DAV_NTF = NEW.NFS_COD INTO :DAV;
      IF (DAV > 0) THEN
        UPDATE DOCUMENTOAUXILIARVENDA SET DAV_SIT = 'A', DAV_NTF = NULL WHERE DAV_NTF = NEW.NFS_COD;
    END
  END
)");
    return sql + QStringLiteral("END");
}

// The status and origin columns hold one character: compared as text they give the
// numeric comparison of the digits without failing on any other character.
QString sendMarkTrigger(const char *verb, bool withIntegration)
{
    QString sql = QStringLiteral(R"(%1 TRIGGER TR_NFS_BUPD FOR NOTAFISCAL ACTIVE BEFORE UPDATE POSITION 0
AS
BEGIN
  IF ((NEW.NFS_STS IN ('3', '4', '5')) AND (OLD.NFS_STS IS DISTINCT FROM NEW.NFS_STS)) THEN
    NEW.NFS_ENV = 'S';
)").arg(QString::fromLatin1(verb));
    if (withIntegration)
        sql += QStringLiteral(R"(  IF ((NEW.NFS_ORI = '9') AND (NEW.NFS_SIT = 'I')) THEN
    NEW.NFS_INT = NULL;
)");
    return sql + QStringLiteral("END");
}

const char *const kUnlinkSale = R"(CREATE OR ALTER TRIGGER TR_NFS_BDEL FOR NOTAFISCAL ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
  IF (OLD.NFS_SEN = 'E') THEN
    UPDATE MOVIMENTO SET MOV_NTF = NULL WHERE MOV_COD = OLD.NFS_MOV;
END)";

} // namespace

void addNotaFiscalSteps(StepBuilder &b)
{
    // Electronic-note header columns.
    b.step(QStringLiteral("1001101"))
        .guarded(QStringLiteral(
            "ALTER TABLE NOTAFISCAL "
            "ADD NFS_CHA VARCHAR(44) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
            "ADD NFS_RCB VARCHAR(15) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
            "ADD NFS_PTC VARCHAR(15) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
            "ADD NFS_PCC VARCHAR(15) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
            "ADD NFS_STS CHAR(1) CHARACTER SET ISO8859_1 DEFAULT '1' NOT NULL COLLATE PT_PT, "
            "ADD NFS_TGN CHAR(1) CHARACTER SET ISO8859_1 DEFAULT '1' NOT NULL COLLATE PT_PT, "
            "ADD NFS_DHD TIMESTAMP, "
            "ADD NFS_VTP NUMERIC(14,2) DEFAULT 0 NOT NULL, "
            "ADD NFS_VTC NUMERIC(14,2) DEFAULT 0 NOT NULL"))
        .run(QStringLiteral("COMMENT ON COLUMN NOTAFISCAL.NFS_CHA IS 'CHAVE DE ACESSO NFE'"))
        .run(QStringLiteral("COMMENT ON COLUMN NOTAFISCAL.NFS_RCB IS 'RECIBO NFE'"))
        .run(QStringLiteral("COMMENT ON COLUMN NOTAFISCAL.NFS_PTC IS 'PROTOCOLO NFE'"))
        .run(QStringLiteral("COMMENT ON COLUMN NOTAFISCAL.NFS_PCC IS 'PROTOCOLO DE CANCELAMENTO NFE'"))
        .run(QStringLiteral("COMMENT ON COLUMN NOTAFISCAL.NFS_STS IS 'STATUS NFS 1-DIGITADA 2-ENVIADA "
                            "3-AUTORIZADA 4-CANCELADA 5-INUTILIZADA 6-LOTE EM PROCESSAMENTO'"))
        .run(QStringLiteral("COMMENT ON COLUMN NOTAFISCAL.NFS_TGN IS 'TIPO DE GERAÇÃO DA NOTA FISCAL - "
                            "1 - NORMAL / 2 - CONTINGÊNCIA DPEC'"))
        .run(QStringLiteral("COMMENT ON COLUMN NOTAFISCAL.NFS_DHD IS 'DATA E HORA DE GERAÇÃO DPEC/NOTA FISCAL'"))
        .run(QStringLiteral("COMMENT ON COLUMN NOTAFISCAL.NFS_VTP IS 'VALOR TOTAL PIS'"))
        .run(QStringLiteral("COMMENT ON COLUMN NOTAFISCAL.NFS_VTC IS 'VALOR TOTAL COFINS'"));
    b.guarded(QStringLiteral(
        "ALTER TABLE NOTAFISCALITENS "
        "ADD NFI_VLF NUMERIC(14,2) DEFAULT 0 NOT NULL, "
        "ADD NFI_VLS NUMERIC(14,2) DEFAULT 0 NOT NULL, "
        "ADD NFI_VLD NUMERIC(14,2) DEFAULT 0 NOT NULL, "
        "ADD NFI_DES NUMERIC(14,2) DEFAULT 0 NOT NULL, "
        "ADD NFI_ACR NUMERIC(14,2) DEFAULT 0 NOT NULL, "
        "ADD NFI_STI VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
        "ADD NFI_STP VARCHAR(2) CHARACTER SET ISO8859_1 DEFAULT '99' NOT NULL COLLATE PT_PT, "
        "ADD NFI_PIB NUMERIC(14,2) DEFAULT 0 NOT NULL, "
        "ADD NFI_PIP NUMERIC(6,2) DEFAULT 0 NOT NULL, "
        "ADD NFI_PIV NUMERIC(14,2) DEFAULT 0 NOT NULL, "
        "ADD NFI_STC VARCHAR(2) CHARACTER SET ISO8859_1 DEFAULT '99' NOT NULL COLLATE PT_PT, "
        "ADD NFI_COB NUMERIC(14,2) DEFAULT 0 NOT NULL, "
        "ADD NFI_COP NUMERIC(6,2) DEFAULT 0 NOT NULL, "
        "ADD NFI_COV NUMERIC(14,2) DEFAULT 0 NOT NULL, "
        "ADD NFI_IPB NUMERIC(14,2) DEFAULT 0 NOT NULL, "
        "ADD NFI_MBI CHAR(1) CHARACTER SET ISO8859_1 DEFAULT '3' NOT NULL COLLATE PT_PT"));
    describe(b, "NOTAFISCALITENS", {
        {"NFI_VLF", "VALOR DO FRETE"},
        {"NFI_VLS", "VALOR DO SEGURO"},
        {"NFI_VLD", "DESPESAS ACESSORIAS"},
        {"NFI_DES", "DESCONTO"},
        {"NFI_ACR", "ACRESCIMO"},
        {"NFI_STI", "SITUACAO TRIBUTARIA IPI"},
        {"NFI_STP", "SITUACAO TRIBUTARIA PIS"},
        {"NFI_PIB", "BASE DE CALCULO (PIS)"},
        {"NFI_PIP", "% ALIQUOTA PIS"},
        {"NFI_PIV", "VALOR PIS"},
        {"NFI_STC", "SITUACAO TRIBUTARIA COFINS"},
        {"NFI_COB", "BASE DE CALCULO (COFINS)"},
        {"NFI_COP", "% ALIQUOTA COFINS"},
        {"NFI_COV", "VALOR COFINS"},
        {"NFI_MBI", "MODALIDADE BASE DE CALCULO ICMS"},
    });
    b.guarded(QStringLiteral(
        "ALTER TABLE DOCUMENTOFISCAL "
        "ADD DOF_RAZ VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
        "ADD DOF_NMF VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
        "ADD DOF_END VARCHAR(40) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
        "ADD DOF_NRO INTEGER, "
        "ADD DOF_CPL VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
        "ADD DOF_BAI VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
        "ADD DOF_MUN INTEGER, "
        "ADD DOF_CEP VARCHAR(8) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
        "ADD DOF_DDD VARCHAR(2) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
        "ADD DOF_FON VARCHAR(8) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
        "ADD DOF_LGM BLOB SUB_TYPE 0 SEGMENT SIZE 80"));
    b.guarded(QStringLiteral(
        "ALTER TABLE DOCUMENTOFISCAL "
        "ADD DOF_TPC CHAR(1) CHARACTER SET ISO8859_1 DEFAULT '0' NOT NULL COLLATE PT_PT, "
        "ADD DOF_CER BLOB SUB_TYPE 0 SEGMENT SIZE 80 CHARACTER SET ISO8859_1, "
        "ADD DOF_DTV DATE"));
    b.guarded(QStringLiteral("ALTER TABLE DOCUMENTOFISCAL ADD CONSTRAINT FK_DOF_MUN FOREIGN KEY (DOF_MUN) "
                             "REFERENCES MUNICIPIO (MUN_COD) ON UPDATE CASCADE"));
    describe(b, "DOCUMENTOFISCAL", {
        {"DOF_RAZ", "RAZAO SOCIAL"},
        {"DOF_NMF", "NOME FANTASIA"},
        {"DOF_END", "ENDERECO"},
        {"DOF_NRO", "NUMERO"},
        {"DOF_CPL", "COMPLEMENTO"},
        {"DOF_BAI", "BAIRRO"},
        {"DOF_MUN", "MUNICIPIO"},
        {"DOF_CEP", "CEP"},
        {"DOF_DDD", "DDD"},
        {"DOF_FON", "FONE"},
        {"DOF_LGM", "LOGOMARCA"},
        {"DOF_TPC", "TIPO CERTIFICADO 0 = A1 / 1 = A3 "},
        {"DOF_CER", "CERTIFICADO"},
        {"DOF_DTV", "DATA DE VALIDADE DO CERTIFICADO"},
    });
    b.guarded(QStringLiteral(R"(CREATE TABLE NOTAFISCALNFE (
            NFE_NFS INTEGER NOT NULL,
            NFE_XML BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET ISO8859_1,
            NFE_XMC BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET ISO8859_1,
            NFE_ARX VARCHAR(100) COLLATE PT_PT,
            NFE_XRN BLOB SUB_TYPE 0 SEGMENT SIZE 80 CHARACTER SET ISO8859_1))"));
    b.guardedGroup({
        QStringLiteral("ALTER TABLE NOTAFISCALNFE ADD CONSTRAINT PK_NFE_NFS PRIMARY KEY (NFE_NFS)"),
        QStringLiteral("ALTER TABLE NOTAFISCALNFE ADD CONSTRAINT FK_NFE_NFS FOREIGN KEY (NFE_NFS) "
                       "REFERENCES NOTAFISCAL (NFS_COD) ON DELETE CASCADE ON UPDATE CASCADE"),
    });
    describe(b, "NOTAFISCALNFE", {
        {"NFE_NFS", "NOTA FISCAL"},
        {"NFE_XML", "ARQUIVO XML DA NOTA FISCAL ELETRONICA"},
        {"NFE_XMC", "ARQUIVO XML DE CANCELAMENTO DA NOTA FISCAL ELETRONICA"},
        {"NFE_ARX", "ARQUIVO PARA RECUPERAR XML"},
        {"NFE_XRN", "XML PARA RECUPERAR NFE EM CASO DE NÃO OBTER XML ASSINADO"},
    });
    b.guarded(QStringLiteral(R"(CREATE TABLE NCM (
            NCM_COD VARCHAR(8) NOT NULL COLLATE PT_PT,
            NCM_NOM VARCHAR(200) NOT NULL COLLATE PT_PT,
            NCM_UND VARCHAR(6) CHARACTER SET ISO8859_1))"));
    describe(b, "NCM", {{"NCM_COD", "CODIGO"}, {"NCM_NOM", "DESCRICAO"}, {"NCM_UND", "UNIDADE"}});
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE PAIS (
            PAI_COD INTEGER NOT NULL,
            PAI_NOM VARCHAR(40) NOT NULL COLLATE PT_PT,
            PAI_IBG INTEGER,
            PAI_SIS INTEGER,
            PAI_SGI VARCHAR(2) COLLATE PT_PT))"),
        QStringLiteral("ALTER TABLE PAIS ADD CONSTRAINT PK_PAI_COD PRIMARY KEY (PAI_COD) USING INDEX PK_PAI_COD"),
    });
    describe(b, "PAIS", {{"PAI_COD", "CODIGO"},
                         {"PAI_NOM", "NOME"},
                         {"PAI_IBG", "COD. IBGE"},
                         {"PAI_SIS", "SISCOMEX"},
                         {"PAI_SGI", "GIS ON LINE"}});
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE TRIBUTACAO (
            TPC_COD INTEGER NOT NULL,
            TPC_PIS NUMERIC(6,2) DEFAULT 0 NOT NULL,
            TPC_CFS NUMERIC(6,2) DEFAULT 0 NOT NULL,
            TPC_STP VARCHAR(2) DEFAULT '99' NOT NULL COLLATE PT_PT,
            TPC_STC VARCHAR(2) DEFAULT '99' NOT NULL COLLATE PT_PT,
            TPC_PIE NUMERIC(6,2) DEFAULT 0 NOT NULL,
            TPC_CFE NUMERIC(6,2) DEFAULT 0 NOT NULL,
            TPC_ETP VARCHAR(2) DEFAULT '99' NOT NULL COLLATE PT_PT,
            TPC_ETC VARCHAR(2) DEFAULT '99' NOT NULL COLLATE PT_PT))"),
        QStringLiteral("ALTER TABLE TRIBUTACAO ADD CONSTRAINT PK_TPC_COD PRIMARY KEY (TPC_COD)"),
    });
    // Read by the registration and note screens; no older release added them.
    b.guarded(QStringLiteral(
        "ALTER TABLE TRIBUTACAO "
        "ADD TPC_DES VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
        "ADD TPC_DIB VARCHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' COLLATE PT_PT, "
        "ADD TPC_PISLR NUMERIC(6,2) DEFAULT 0 NOT NULL, "
        "ADD TPC_PIELR NUMERIC(6,2) DEFAULT 0 NOT NULL, "
        "ADD TPC_CFSLR NUMERIC(6,2) DEFAULT 0 NOT NULL, "
        "ADD TPC_CFELR NUMERIC(6,2) DEFAULT 0 NOT NULL"));

    b.step(QStringLiteral("1001104"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCAL "
                             "ADD NFS_FIN CHAR(1) CHARACTER SET ISO8859_1 DEFAULT '1' NOT NULL COLLATE PT_PT, "
                             "ADD NFS_CPL VARCHAR(44) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    describe(b, "NOTAFISCAL", {{"NFS_FIN", "1-NORMAL / 2-COMPLEMENTAR"}, {"NFS_CPL", "CHAVE NFE COMPLEMENTAR"}});
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALITENS ADD CONSTRAINT FK_NFI_PRO FOREIGN KEY (NFI_PRO) "
                             "REFERENCES PRODUTO (PRO_COD) ON UPDATE CASCADE USING INDEX FK_NFI_PRO"));
    b.run(numberingTrigger("ALTER", NumberingBody::SantaCatarinaWithRelease));
    b.run(numberingTrigger("ALTER", NumberingBody::SantaCatarina));

    b.step(QStringLiteral("1100201"));
    // Widened by the server's own statement; a column already as wide stays.
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALITENS ALTER NFI_CST TYPE VARCHAR(4) CHARACTER SET ISO8859_1"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCAL ADD NFS_REG CHAR(1) CHARACTER SET ISO8859_1 DEFAULT '3' "
                             "NOT NULL COLLATE PT_PT"));
    b.run(QStringLiteral("COMMENT ON COLUMN NOTAFISCAL.NFS_REG IS '%1'").arg(taxRegimeComment()));
    b.run(numberingTrigger("ALTER", NumberingBody::Current));

    b.step(QStringLiteral("1100501"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALNFE "
                             "ADD NFE_CAN BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET ISO8859_1, "
                             "ADD NFE_PCN BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET ISO8859_1"));
    describe(b, "NOTAFISCALNFE", {
        {"NFE_CAN", "ARMAZENA XML DE CANCELAMENTO PARA GERAR O XML NOVAMENTE"},
        {"NFE_PCN", "ARMAZENA XML DE PEDIDO DE CANCELAMENTO PARA GERAR O XML NOVAMENTE"},
    });

    b.step(QStringLiteral("1200301"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCAL ADD NFS_ENV CHAR(1) CHARACTER SET ISO8859_1 DEFAULT 'N' "
                             "NOT NULL COLLATE PT_PT"));
    describe(b, "NOTAFISCAL", {{"NFS_ENV", "ENVIA NOTA PARA FABRICA N - NAO ENVIA / S - ENVIA"}});
    b.guarded(QStringLiteral(R"(CREATE TABLE NOTAFISCALCCE (
            NFC_NFS INTEGER NOT NULL,
            NFC_EVT INTEGER NOT NULL,
            NFC_STS CHAR(1) DEFAULT '1' NOT NULL COLLATE PT_PT,
            NFC_PTC VARCHAR(15) COLLATE PT_PT,
            NFC_TEX BLOB SUB_TYPE 0 SEGMENT SIZE 80 CHARACTER SET ISO8859_1,
            NFC_XML BLOB SUB_TYPE 0 SEGMENT SIZE 80 CHARACTER SET ISO8859_1))"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALCCE ADD CONSTRAINT PK_NFC_NFS PRIMARY KEY (NFC_NFS, NFC_EVT)"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALCCE ADD CONSTRAINT FK_NFC_NFS FOREIGN KEY (NFC_NFS) "
                             "REFERENCES NOTAFISCAL (NFS_COD) ON UPDATE CASCADE"));
    describe(b, "NOTAFISCALCCE", {
        {"NFC_NFS", "NOTA FISCAL"},
        {"NFC_EVT", "EVENTO"},
        {"NFC_STS", "STATUS 1-DIGITACAO / 2-AUTORIZADA"},
        {"NFC_PTC", "PROTOCOLO"},
        {"NFC_TEX", "TEXTO"},
        {"NFC_XML", "XML"},
    });
    b.guarded(sendMarkTrigger("CREATE", false));

    b.step(QStringLiteral("1200901"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALOBS ADD CONSTRAINT PK_NFO_NFS PRIMARY KEY (NFO_NFS, NFO_OLF)"));
    b.guarded(QStringLiteral("ALTER TABLE OBSLCTFISCAL ADD CONSTRAINT PK_OLF_COD PRIMARY KEY (OLF_COD)"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALOBS ADD CONSTRAINT FK_NFO_NFS FOREIGN KEY (NFO_NFS) "
                             "REFERENCES NOTAFISCAL (NFS_COD) ON UPDATE CASCADE ON DELETE CASCADE"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALOBS ADD CONSTRAINT FK_NFO_OLF FOREIGN KEY (NFO_OLF) "
                             "REFERENCES OBSLCTFISCAL (OLF_COD) ON UPDATE CASCADE"));
    b.guarded(QString::fromLatin1(kUnlinkSale));
    b.guarded(numberingTrigger("CREATE OR ALTER", NumberingBody::Current));
    b.run(numberingTrigger("CREATE OR ALTER", NumberingBody::Current));
    b.run(sendMarkTrigger("CREATE OR ALTER", true));

    b.step(QStringLiteral("1400101"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALITENS ADD NFI_CFO VARCHAR(4) CHARACTER SET ISO8859_1 "
                             "COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALITENS ADD NFI_SAS NUMERIC(6,2) DEFAULT 0 NOT NULL"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALITENS ADD NFI_BST NUMERIC(14,2) DEFAULT 0 NOT NULL"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALITENS ADD NFI_SVS NUMERIC(14,2) DEFAULT 0 NOT NULL"));
    b.guarded(QStringLiteral("ALTER TABLE NOTAFISCALITENS ADD NFI_CPC VARCHAR(60) CHARACTER SET ISO8859_1 "
                             "COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE DOCUMENTOFISCAL ADD DOF_SPF VARCHAR(100) CHARACTER SET ISO8859_1 "
                             "COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE DOCUMENTOFISCAL ADD DOF_NMC VARCHAR(100) CHARACTER SET ISO8859_1 "
                             "COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE DOCUMENTOFISCAL ADD DOF_PFX BLOB SUB_TYPE 0 SEGMENT SIZE 255"));
    b.guarded(QStringLiteral(R"(CREATE TABLE OBSLCTFISCAL (
            OLF_COD INTEGER NOT NULL,
            OLF_DES VARCHAR(100) NOT NULL COLLATE PT_PT))"));
    b.guarded(QStringLiteral(R"(CREATE TABLE NOTAFISCALOBS (
            NFO_NFS INTEGER NOT NULL,
            NFO_OLF INTEGER NOT NULL,
            NFO_SPU VARCHAR(10) COLLATE PT_PT,
            NFO_BAS NUMERIC(15,2),
            NFO_ALQ NUMERIC(5,2),
            NFO_VLR NUMERIC(15,2),
            NFO_OUT NUMERIC(15,2)))"));

    // The customer's municipality, read for the recipient's state of a note (SUFRAMA batch file).
    b.step(QStringLiteral("2501355"));
    b.guarded(QStringLiteral("ALTER TABLE CLIENTE ADD CLI_MUN INTEGER"));
}

} // namespace Schema
