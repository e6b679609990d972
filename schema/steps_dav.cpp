// Steps of the pre-sale document tables DOCUMENTOAUXILIARVENDA and
// DOCUMENTOAUXILIARVENDAITENS.
#include <schema/steplibrary.h>

namespace Schema {

namespace {

QString davComment(const QString &column, const QString &text)
{
    return QStringLiteral("COMMENT ON COLUMN DOCUMENTOAUXILIARVENDA.%1 IS '%2'").arg(column, text);
}

QString daiComment(const QString &column, const QString &text)
{
    return QStringLiteral("COMMENT ON COLUMN DOCUMENTOAUXILIARVENDAITENS.%1 IS '%2'").arg(column, text);
}

// Repeated products of one document and situation merge into the first item.
const QString kMergeBody = QStringLiteral(R"(ACTIVE AFTER INSERT POSITION 0
AS
DECLARE VARIABLE mDAI_COD INTEGER;
BEGIN
  mDAI_COD = 0;
  SELECT FIRST 1 DAI_COD FROM DOCUMENTOAUXILIARVENDAITENS
   WHERE DAI_COD <> NEW.DAI_COD AND DAI_DAV = NEW.DAI_DAV AND DAI_PRO = NEW.DAI_PRO AND DAI_SIT = NEW.DAI_SIT
   ORDER BY DAI_COD
    INTO :mDAI_COD;
  IF (mDAI_COD > 0) THEN
  BEGIN
    UPDATE DOCUMENTOAUXILIARVENDAITENS SET
      DAI_Q01 = DAI_Q01 + NEW.DAI_Q01, DAI_Q02 = DAI_Q02 + NEW.DAI_Q02, DAI_Q03 = DAI_Q03 + NEW.DAI_Q03,
      DAI_Q04 = DAI_Q04 + NEW.DAI_Q04, DAI_Q05 = DAI_Q05 + NEW.DAI_Q05, DAI_Q06 = DAI_Q06 + NEW.DAI_Q06,
      DAI_Q07 = DAI_Q07 + NEW.DAI_Q07, DAI_Q08 = DAI_Q08 + NEW.DAI_Q08, DAI_Q09 = DAI_Q09 + NEW.DAI_Q09,
      DAI_Q10 = DAI_Q10 + NEW.DAI_Q10, DAI_Q11 = DAI_Q11 + NEW.DAI_Q11, DAI_Q12 = DAI_Q12 + NEW.DAI_Q12,
      DAI_Q13 = DAI_Q13 + NEW.DAI_Q13, DAI_Q14 = DAI_Q14 + NEW.DAI_Q14,
      DAI_QTD = DAI_QTD + NEW.DAI_QTD
     WHERE DAI_COD = :mDAI_COD;
    DELETE FROM DOCUMENTOAUXILIARVENDAITENS WHERE DAI_COD = NEW.DAI_COD;
  END
END)");

} // namespace

void addDavSteps(StepBuilder &b)
{
    b.step(QStringLiteral("1000801"))
        .guarded(QStringLiteral(R"(CREATE TABLE DOCUMENTOAUXILIARVENDA (
            DAV_COD INTEGER NOT NULL,
            DAV_MOT INTEGER NOT NULL,
            DAV_SEQ BIGINT NOT NULL,
            DAV_DTE DATE NOT NULL,
            DAV_FRM CHAR(1) DEFAULT 'C' NOT NULL COLLATE PT_PT,
            DAV_SIT CHAR(1) DEFAULT 'A' NOT NULL COLLATE PT_PT,
            DAV_TIC CHAR(1) DEFAULT '1' NOT NULL COLLATE PT_PT,
            DAV_TPC VARCHAR(4) COLLATE PT_PT,
            DAV_INC VARCHAR(14) COLLATE PT_PT,
            DAV_FUN INTEGER NOT NULL,
            DAV_CDP INTEGER,
            DAV_FPA CHAR(1) COLLATE PT_PT,
            DAV_TOP NUMERIC(14,2) DEFAULT 0 NOT NULL,
            DAV_PAP NUMERIC(6,2) DEFAULT 0 NOT NULL,
            DAV_PAC NUMERIC(8,4) DEFAULT 0 NOT NULL,
            DAV_ACR NUMERIC(14,2) DEFAULT 0 NOT NULL,
            DAV_PDP NUMERIC(6,2) DEFAULT 0 NOT NULL,
            DAV_PDE NUMERIC(8,4) DEFAULT 0 NOT NULL,
            DAV_DES NUMERIC(14,2) DEFAULT 0 NOT NULL,
            DAV_TOT NUMERIC(14,2) DEFAULT 0 NOT NULL,
            DAV_OBS VARCHAR(50) COLLATE PT_PT,
            DAV_VAV CHAR(1) COLLATE PT_PT,
            DAV_COO INTEGER,
            DAV_COV INTEGER,
            DAV_DEV NUMERIC(14,2) DEFAULT 0,
            DAV_MOV INTEGER))"))
        .guardedGroup({
            QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDA ADD CONSTRAINT PK_DAV_COD PRIMARY KEY (DAV_COD)"),
            QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDA ADD CONSTRAINT FK_DAV_CDP FOREIGN KEY (DAV_CDP) "
                           "REFERENCES CONDICAOPAGTO (CDP_COD) ON UPDATE CASCADE"),
            QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDA ADD CONSTRAINT FK_DAV_FUN FOREIGN KEY (DAV_FUN) "
                           "REFERENCES FUNCIONARIO (FUN_COD) ON UPDATE CASCADE"),
            QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDA ADD CONSTRAINT FK_DAV_MOV FOREIGN KEY (DAV_MOV) "
                           "REFERENCES MOVIMENTO (MOV_COD) ON UPDATE CASCADE"),
        })
        .guarded(QStringLiteral("CREATE GENERATOR GEN_DAV_COD"))
        .guarded(QStringLiteral(R"(CREATE TABLE DOCUMENTOAUXILIARVENDAITENS (
            DAI_COD INTEGER NOT NULL,
            DAI_DAV INTEGER NOT NULL,
            DAI_PRO INTEGER NOT NULL,
            DAI_GRD INTEGER,
            DAI_Q01 INTEGER DEFAULT 0 NOT NULL, DAI_Q02 INTEGER DEFAULT 0 NOT NULL,
            DAI_Q03 INTEGER DEFAULT 0 NOT NULL, DAI_Q04 INTEGER DEFAULT 0 NOT NULL,
            DAI_Q05 INTEGER DEFAULT 0 NOT NULL, DAI_Q06 INTEGER DEFAULT 0 NOT NULL,
            DAI_Q07 INTEGER DEFAULT 0 NOT NULL, DAI_Q08 INTEGER DEFAULT 0 NOT NULL,
            DAI_Q09 INTEGER DEFAULT 0 NOT NULL, DAI_Q10 INTEGER DEFAULT 0 NOT NULL,
            DAI_Q11 INTEGER DEFAULT 0 NOT NULL, DAI_Q12 INTEGER DEFAULT 0 NOT NULL,
            DAI_Q13 INTEGER DEFAULT 0 NOT NULL, DAI_Q14 INTEGER DEFAULT 0 NOT NULL,
            DAI_QTD NUMERIC(18,5) DEFAULT 0 NOT NULL,
            DAI_PRU NUMERIC(18,5) DEFAULT 0 NOT NULL,
            DAI_PRC NUMERIC(14,2) DEFAULT 0 NOT NULL))"))
        .guardedGroup({
            QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDAITENS ADD CONSTRAINT PK_DAI_COD PRIMARY KEY (DAI_COD)"),
            QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDAITENS ADD CONSTRAINT FK_DAI_DAV FOREIGN KEY (DAI_DAV) "
                           "REFERENCES DOCUMENTOAUXILIARVENDA (DAV_COD) ON DELETE CASCADE ON UPDATE CASCADE"),
            QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDAITENS ADD CONSTRAINT FK_DAI_PRO FOREIGN KEY (DAI_PRO) "
                           "REFERENCES PRODUTO (PRO_COD) ON UPDATE CASCADE"),
        })
        .guarded(QStringLiteral("CREATE GENERATOR GEN_DAI_COD"))
        .run(davComment(QStringLiteral("DAV_COD"), QStringLiteral("CODIGO")))
        .run(davComment(QStringLiteral("DAV_MOT"), QStringLiteral("1-DAV / 2-PRE-VENDA")))
        .run(davComment(QStringLiteral("DAV_SEQ"), QStringLiteral("NUMERO SEQUENCIAL")))
        .run(davComment(QStringLiteral("DAV_DTE"), QStringLiteral("DATE DE EMISSAO")))
        .run(davComment(QStringLiteral("DAV_FRM"), QStringLiteral("P-PEDIDO DE VENDA O-ORCAMENTO C-CONDICIONAL")))
        .run(davComment(QStringLiteral("DAV_SIT"), QStringLiteral("SITUACAO A=ATIVO I=INATIVO")))
        .run(davComment(QStringLiteral("DAV_TIC"), QStringLiteral("COLABORADOR 1-CLIENTE 2-EMPRESA")))
        .run(davComment(QStringLiteral("DAV_TPC"), QStringLiteral("TIPO DE INSCRICAO")))
        .run(davComment(QStringLiteral("DAV_INC"), QStringLiteral("INSCRICAO")))
        .run(davComment(QStringLiteral("DAV_FUN"), QStringLiteral("VENDEDOR")))
        .run(davComment(QStringLiteral("DAV_CDP"), QStringLiteral("CONDICAO DE PAGTO")))
        .run(davComment(QStringLiteral("DAV_FPA"), QStringLiteral("FORMA DE PAGTO")))
        .run(davComment(QStringLiteral("DAV_TOP"), QStringLiteral("TOTAL PRODUTOS")))
        .run(davComment(QStringLiteral("DAV_PAP"), QStringLiteral("PERCENTUAL DE ACRESCIMO DA PAUTA")))
        .run(davComment(QStringLiteral("DAV_PAC"), QStringLiteral("PERCENTUAL DE ACRESCIMO")))
        .run(davComment(QStringLiteral("DAV_ACR"), QStringLiteral("ACRESCIMO")))
        .run(davComment(QStringLiteral("DAV_PDP"), QStringLiteral("PERCENTUAL DE DESCONTO DA PAUTA")))
        .run(davComment(QStringLiteral("DAV_PDE"), QStringLiteral("PERCENTUAL DESCONTO")))
        .run(davComment(QStringLiteral("DAV_DES"), QStringLiteral("DESCONTO")))
        .run(davComment(QStringLiteral("DAV_TOT"), QStringLiteral("TOTAL ")))
        .run(davComment(QStringLiteral("DAV_OBS"), QStringLiteral("OBSERVAÇÃO")))
        .run(davComment(QStringLiteral("DAV_VAV"), QStringLiteral("PAUTA V=VAREJO/ A=ATACADO")))
        .run(davComment(QStringLiteral("DAV_COO"),
                        QStringLiteral("CONTADOR DE ORDEM DE OPERAÇÃO DO DOCUMENTO FISCAL VINCULADO")))
        .run(davComment(QStringLiteral("DAV_COV"),
                        QStringLiteral("CONTADOR DE ORDEM DE OPERAÇÃO DO DOCUMENTO ONDE O DAV FOI IMPRESSO PELO ECF")))
        .run(davComment(QStringLiteral("DAV_DEV"), QStringLiteral("DEVOLUCAO")))
        .run(davComment(QStringLiteral("DAV_MOV"), QStringLiteral("MOVIMENTO")))
        .run(daiComment(QStringLiteral("DAI_COD"), QStringLiteral("CODIGO ITENS")))
        .run(daiComment(QStringLiteral("DAI_DAV"), QStringLiteral("DAV")))
        .run(daiComment(QStringLiteral("DAI_PRO"), QStringLiteral("CODIGO DO PRODUTO")))
        .run(daiComment(QStringLiteral("DAI_GRD"), QStringLiteral("CODIGO DA GRADE")));
    for (int i = 1; i <= 14; ++i) {
        const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        b.run(daiComment(QStringLiteral("DAI_Q") + nn, QStringLiteral("QUANTIDADE ") + nn));
    }
    b.run(daiComment(QStringLiteral("DAI_QTD"), QStringLiteral("QUANTIDADE")))
        .run(daiComment(QStringLiteral("DAI_PRU"), QStringLiteral("PRECO UNITARIO")))
        .run(daiComment(QStringLiteral("DAI_PRC"), QStringLiteral("PRECO DE CUSTO")));

    b.step(QStringLiteral("1001101"))
        .guarded(QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDA ADD DAV_USE VARCHAR(20) CHARACTER SET ISO8859_1 "
                                "DEFAULT CURRENT_USER NOT NULL COLLATE PT_PT"))
        .run(davComment(QStringLiteral("DAV_USE"),
                        QStringLiteral("DEFINE SE O CAMPO TEVE ALTERACAO PELO SISTEMA OU POR OUTRO APLICATIVO ")));

    b.step(QStringLiteral("1001103"))
        .guarded(QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDA ADD DAV_CCF INTEGER"))
        .run(davComment(QStringLiteral("DAV_CCF"), QStringLiteral("CCF - CONTADOR DE CUPOM FISCAL")))
        .guarded(QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDA ADD DAV_NTF INTEGER"))
        .run(davComment(QStringLiteral("DAV_NTF"), QStringLiteral("NOTA FISCAL (INTEGRACAO)")))
        .guarded(QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDA ADD CONSTRAINT FK_DAV_NTF FOREIGN KEY (DAV_NTF) "
                                "REFERENCES NOTAFISCAL (NFS_COD) ON UPDATE CASCADE"));

    b.step(QStringLiteral("1001104"))
        .guarded(QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDAITENS ADD DAI_SIT CHAR(1) CHARACTER SET ISO8859_1 "
                                "DEFAULT 'S' NOT NULL COLLATE PT_PT"))
        .run(daiComment(QStringLiteral("DAI_SIT"), QStringLiteral("SITUACAO ENTRADA / SAIDA")));

    b.step(QStringLiteral("1100302")).run(QStringLiteral("CREATE OR ALTER TRIGGER TR_DAI_BINS FOR DOCUMENTOAUXILIARVENDAITENS ") + kMergeBody);

    b.step(QStringLiteral("1100401"))
        .guarded(QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDA ADD DAV_MAC VARCHAR(60) CHARACTER SET ISO8859_1 "
                                "COLLATE PT_PT"))
        .run(davComment(QStringLiteral("DAV_MAC"),
                        QStringLiteral("ARMAZENA O MAC NO DAV PARA NAO PERMITIR ALTERAR EM OUTRO COMPUTADOR")))
        .run(QStringLiteral("ALTER TRIGGER TR_DAI_BINS ") + kMergeBody);

    b.step(QStringLiteral("1200101"))
        .guarded(QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDAITENS ADD DAI_DTE DATE DEFAULT 'NOW' NOT NULL"))
        .run(daiComment(QStringLiteral("DAI_DTE"), QStringLiteral("EMISSAO")))
        .guarded(QStringLiteral("DROP TRIGGER TR_DAI_BINS"));

    b.step(QStringLiteral("1200102"))
        .guarded(QStringLiteral("DROP TRIGGER TR_DAV_BUPD_PAF"))
        .run(QStringLiteral("update DOCUMENTOAUXILIARVENDAITENS set DAI_DTE = (select DAV_DTE from "
                            "DOCUMENTOAUXILIARVENDA where DAV_COD = DAI_DAV)"));

    b.step(QStringLiteral("1200208")).run(QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_MAC = null"));

    // The digests the PAF registers check, the release mark, the finishing date, the price list and
    // the condition's payment-form part of the header; the digest, promotion mark, RFID tag and
    // unique-piece code of the lines. The numbers claimed per motive, so two stations saving at
    // the same moment never give one number twice: the second waits on the first's claim and
    // takes the next one. The fill comes after the new table is committed and adds only the
    // numbers still missing, so a rerun of the step is harmless.
    b.step(QStringLiteral("2501730"));
    for (const char *coluna : {"DAV_MD5 VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "DAV_LOG CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT", "DAV_DTF DATE",
                               "DAV_EPT INTEGER", "DAV_FLJ INTEGER"})
        b.guarded(QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDA ADD ") + QLatin1String(coluna));
    for (const char *coluna : {"DAI_MD5 VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "DAI_CBA VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "DAI_PMO CHAR(1) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "DAI_CEC CHAR(24) CHARACTER SET ISO8859_1 COLLATE PT_PT"})
        b.guarded(QStringLiteral("ALTER TABLE DOCUMENTOAUXILIARVENDAITENS ADD ") + QLatin1String(coluna));
    b.guarded(QStringLiteral(R"(CREATE TABLE DAVSEQUENCIA (
            DSQ_MOT INTEGER NOT NULL,
            DSQ_SEQ BIGINT NOT NULL,
            CONSTRAINT PK_DSQ_MOT PRIMARY KEY (DSQ_MOT, DSQ_SEQ)))"));
    b.run(davComment(QStringLiteral("DAV_MD5"), QStringLiteral("MD5 DO REGISTRO")))
        .run(davComment(QStringLiteral("DAV_LOG"), QStringLiteral("LIBERACAO DA RESERVA")))
        .run(davComment(QStringLiteral("DAV_DTF"), QStringLiteral("DATA DE FINALIZACAO OU CANCELAMENTO")))
        .run(davComment(QStringLiteral("DAV_EPT"), QStringLiteral("PAUTA")))
        .run(davComment(QStringLiteral("DAV_FLJ"), QStringLiteral("FORMA DA CONDICAO DE PAGTO")))
        .run(daiComment(QStringLiteral("DAI_MD5"), QStringLiteral("MD5 DO REGISTRO")))
        .run(daiComment(QStringLiteral("DAI_CBA"), QStringLiteral("CODIGO DE BARRAS UNICO")))
        .run(daiComment(QStringLiteral("DAI_PMO"), QStringLiteral("PRECO PROMOCIONAL S/N")))
        .run(daiComment(QStringLiteral("DAI_CEC"), QStringLiteral("ETIQUETA RFID")))
        .run(QStringLiteral("INSERT INTO DAVSEQUENCIA (DSQ_MOT, DSQ_SEQ) "
                            "SELECT DISTINCT D.DAV_MOT, D.DAV_SEQ FROM DOCUMENTOAUXILIARVENDA D WHERE NOT EXISTS "
                            "(SELECT 1 FROM DAVSEQUENCIA S WHERE S.DSQ_MOT = D.DAV_MOT AND S.DSQ_SEQ = D.DAV_SEQ)"))
        .work(QStringLiteral("grantDavSequencia"), [](StepContext &ctx) {
            const QString account = shopAccount();
            if (!account.isEmpty())
                ctx.executeSql(QStringLiteral("GRANT ALL ON DAVSEQUENCIA TO %1").arg(account));
        });
}

} // namespace Schema
