// Steps of the PAF-ECF register tables (RELATORIOR01 to RELATORIOR07 and the tables the
// PAF files read beside them) and of the PAF control tables ARQUIVOAUXILIAR and
// CONTROLEPAF.
#include <schema/steplibrary.h>
#include <schema/versaosistema.h>

#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/pafcontrol.h>
#include <core/scrambler.h>

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#ifndef PDV_LAUDO_PAF
#define PDV_LAUDO_PAF "0000000000"
#endif

namespace Schema {

namespace {

using Texts = ColumnTexts;

const char *const kUseText = "DEFINE SE O CAMPO TEVE ALTERACAO PELO SISTEMA OU POR OUTRO APLICATIVO";

// The certification report number of the program (a value of the build).
QString laudo()
{
    return QStringLiteral(PDV_LAUDO_PAF);
}

QString versaoMascarada()
{
    return QString::fromLatin1(kVersaoPrograma);
}

void updateAuxiliar(StepContext &ctx)
{
    FbStatement st(ctx.transaction(), QStringLiteral("update ARQUIVOAUXILIAR set AAX_NLD = :NLD, AAX_VER = :VER"));
    st.setParam(QStringLiteral("NLD"), laudo());
    st.setParam(QStringLiteral("VER"), versaoMascarada());
    st.execute();
}

// Lines 1 and 15 of the auxiliary file carry the report number and the version. The
// file is rewritten only after the step committed, and only when both lines exist.
void rewriteAuxiliarFile(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    file.close();
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 15)
        return;
    const QString key = chaveEmbaralhamento();
    lines[0] = EmbaralhaTexto(laudo(), key, 0, 1);
    lines[14] = EmbaralhaTexto(versaoMascarada(), key, 0, 1);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

void auxiliarStep1001103(StepContext &ctx)
{
    updateAuxiliar(ctx);
    ctx.afterCommit([path = ctx.userFolder() + QStringLiteral("ArquivoAuxiliar.aax")] { rewriteAuxiliarFile(path); });
}

void auxiliarStep1300302(StepContext &ctx)
{
    updateAuxiliar(ctx);
    QString nse;
    {
        FbStatement st(ctx.transaction(),
                       QStringLiteral("select AAX_NSE from ARQUIVOAUXILIAR where AAX_NLD = :NLD"));
        st.setParam(QStringLiteral("NLD"), laudo());
        st.execute();
        if (st.next())
            nse = st.value(0).toString();
        st.close();
    }
    FbStatement up(ctx.transaction(), QStringLiteral("update ARQUIVOAUXILIAR set AAX_NMD = :NMD"));
    up.setParam(QStringLiteral("NMD"), CalculaMD5(nse, true));
    up.execute();
}

struct DigestTable {
    const char *table;
    const char *select;    // control fields first, then the key columns
    int controlCount;
    const char *update;    // parameters: MD5 then the key columns in order
};

const DigestTable kDigests[] = {
    {"RELATORIOR01", "select R01_NFE, R01_INF, R01_NFE, R01_DTI from RELATORIOR01", 2,
     "update RELATORIOR01 set R01_MD5 = ? where R01_NFE = ? and R01_DTI = ?"},
    {"RELATORIOR02",
     "select R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, R02_HRE, R02_VBD, R02_NFE, R02_CRZ "
     "from RELATORIOR02",
     8, "update RELATORIOR02 set R02_MD5 = ? where R02_NFE = ? and R02_CRZ = ?"},
    {"RELATORIOR03", "select R03_NFE, R03_CRZ, R03_NFE, R03_CRZ, R03_CTP from RELATORIOR03", 2,
     "update RELATORIOR03 set R03_MD5 = ? where R03_NFE = ? and R03_CRZ = ? and R03_CTP = ?"},
    {"RELATORIOR04", "select R04_NFE, R04_CDE, R04_COO, R04_VTL, R04_IDC, R04_NFE, R04_COO from RELATORIOR04", 5,
     "update RELATORIOR04 set R04_MD5 = ? where R04_NFE = ? and R04_COO = ?"},
    {"RELATORIOR05",
     "select R05_NFE, R05_COO, R05_NCD, R05_PRO, R05_QTD, R05_PRU, R05_CTP, R05_IDC, R05_NFE, R05_COO, R05_ITE, "
     "R05_CRO from RELATORIOR05",
     8, "update RELATORIOR05 set R05_MD5 = ? where R05_NFE = ? and R05_COO = ? and R05_ITE = ?"},
    {"RELATORIOR06",
     "select R06_NFE, R06_COO, R06_GNF, R06_CDC, R06_DEN, R06_DHE, R06_NFE, R06_COO from RELATORIOR06", 6,
     "update RELATORIOR06 set R06_MD5 = ? where R06_NFE = ? and R06_COO = ?"},
    {"RELATORIOR07",
     "select R07_NFE, R07_COO, R07_CCF, R07_GNF, R07_NFE, R07_FPA, R07_MOV from RELATORIOR07", 4,
     "update RELATORIOR07 set R07_MD5 = ? where R07_NFE = ? and R07_FPA = ? and R07_MOV = ?"},
};

void digestRegisters(StepContext &ctx)
{
    for (const DigestTable &t : kDigests) {
        const int keyCount = QString::fromLatin1(t.update).count(QLatin1Char('?')) - 1;
        QList<QVariantList> rows;
        {
            FbStatement st(ctx.transaction(), QString::fromLatin1(t.select));
            st.execute();
            while (st.next()) {
                QString text;
                for (int c = 0; c < t.controlCount; ++c)
                    text += textForm(st.value(c));
                QVariantList row{CalculaMD5(text, true)};
                for (int k = 0; k < keyCount; ++k)
                    row << st.value(t.controlCount + k);
                rows << row;
            }
            st.close();
        }
        FbStatement up(ctx.transaction(), QString::fromLatin1(t.update));
        for (const QVariantList &row : rows) {
            for (int i = 0; i < row.size(); ++i)
                up.setParam(i, row.at(i));
            up.execute();
        }
    }
}

void rebuildControlePaf(StepContext &ctx)
{
    ctx.executeSql(QStringLiteral("delete from CONTROLEPAF"));
    const QString key = chaveEmbaralhamento();
    FbStatement ins(ctx.transaction(),
                    QStringLiteral("insert into CONTROLEPAF (CTP_TIP, CTP_CPT) values (:TIP, :CPT)"));
    for (const char *tipo : {"ETQ", "PRO", "R01", "R02", "R03", "R04", "R05", "R06", "R07"}) {
        const QString code = QString::fromLatin1(tipo);
        const int count = ContaRegistrosPAF(ctx.transaction(), code);
        ins.setParam(QStringLiteral("TIP"), code);
        ins.setParam(QStringLiteral("CPT"), EmbaralhaTexto(QString::number(count), key, 0, 1));
        ins.execute();
    }
}

} // namespace

void addPafSteps(StepBuilder &b)
{
    b.step(QStringLiteral("1000601"));
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE RELATORIOR01 (
            R01_NFE VARCHAR(20) NOT NULL COLLATE PT_PT,
            R01_DTI DATE NOT NULL,
            R01_DTF DATE,
            R01_DSB DATE NOT NULL,
            R01_HSB TIME NOT NULL,
            R01_NSE INTEGER NOT NULL,
            R01_VEP VARCHAR(4) NOT NULL COLLATE PT_PT))"),
        QStringLiteral("ALTER TABLE RELATORIOR01 ADD CONSTRAINT PK_R01_DTI PRIMARY KEY (R01_NFE, R01_DTI)"),
    });
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE RELATORIOR02 (
            R02_NFE VARCHAR(20) NOT NULL COLLATE PT_PT,
            R02_CRZ INTEGER NOT NULL,
            R02_COO INTEGER NOT NULL,
            R02_CRO INTEGER NOT NULL,
            R02_DTM DATE NOT NULL,
            R02_DTE DATE NOT NULL,
            R02_HRE TIME NOT NULL,
            R02_VBD NUMERIC(18,2) NOT NULL))"),
        QStringLiteral("ALTER TABLE RELATORIOR02 ADD CONSTRAINT PK_R02_CRZ PRIMARY KEY (R02_NFE, R02_CRZ)"),
    });
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE RELATORIOR03 (
            R03_NFE VARCHAR(20) NOT NULL COLLATE PT_PT,
            R03_CRZ INTEGER NOT NULL,
            R03_CTP VARCHAR(7) NOT NULL COLLATE PT_PT,
            R03_VAT NUMERIC(18,2) NOT NULL))"),
        QStringLiteral("ALTER TABLE RELATORIOR03 ADD CONSTRAINT PK_R03_CRZ PRIMARY KEY (R03_NFE, R03_CRZ, R03_CTP)"),
        QStringLiteral("ALTER TABLE RELATORIOR03 ADD CONSTRAINT FK_R03_NFE FOREIGN KEY (R03_NFE, R03_CRZ) "
                       "REFERENCES RELATORIOR02 (R02_NFE, R02_CRZ) ON DELETE CASCADE ON UPDATE CASCADE"),
    });
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE RELATORIOR04 (
            R04_NFE VARCHAR(20) NOT NULL COLLATE PT_PT,
            R04_COO INTEGER NOT NULL,
            R04_CDE INTEGER DEFAULT 0 NOT NULL,
            R04_DTE DATE NOT NULL,
            R04_HRA TIME DEFAULT 'now' NOT NULL,
            R04_STD NUMERIC(14,2) DEFAULT 0,
            R04_DST NUMERIC(13,2) DEFAULT 0 NOT NULL,
            R04_ITD CHAR(1) DEFAULT 'V' NOT NULL COLLATE PT_PT,
            R04_AST NUMERIC(13,2) DEFAULT 0 NOT NULL,
            R04_ITA CHAR(1) DEFAULT 'V' NOT NULL COLLATE PT_PT,
            R04_VTL NUMERIC(14,2) DEFAULT 0,
            R04_IDC CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT,
            R04_ADA CHAR(1) DEFAULT 'D' NOT NULL COLLATE PT_PT,
            R04_NOM VARCHAR(40) COLLATE PT_PT,
            R04_INC VARCHAR(14) COLLATE PT_PT,
            R04_MOV INTEGER DEFAULT 0 NOT NULL))"),
        QStringLiteral("ALTER TABLE RELATORIOR04 ADD CONSTRAINT PK_R04_COO PRIMARY KEY (R04_NFE, R04_COO)"),
        QStringLiteral("ALTER TABLE RELATORIOR04 ADD CONSTRAINT FK_R04_MOV FOREIGN KEY (R04_MOV) "
                       "REFERENCES MOVIMENTO (MOV_COD) ON UPDATE CASCADE"),
    });
    // A register item stays when its product goes: no delete action on FK_R05_PRO.
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE RELATORIOR05 (
            R05_NFE VARCHAR(20) NOT NULL COLLATE PT_PT,
            R05_COO INTEGER DEFAULT 0 NOT NULL,
            R05_ITE INTEGER DEFAULT 0 NOT NULL,
            R05_NCD INTEGER DEFAULT 0 NOT NULL,
            R05_PRO INTEGER NOT NULL,
            R05_QTD NUMERIC(7,2) DEFAULT 0 NOT NULL,
            R05_PRU NUMERIC(8,2) DEFAULT 0 NOT NULL,
            R05_CTP VARCHAR(7) NOT NULL COLLATE PT_PT,
            R05_IDC CHAR(1) DEFAULT 'N' NOT NULL COLLATE PT_PT))"),
        QStringLiteral("ALTER TABLE RELATORIOR05 ADD CONSTRAINT PK_R05_NFE PRIMARY KEY (R05_NFE, R05_COO, R05_ITE)"),
        QStringLiteral("ALTER TABLE RELATORIOR05 ADD CONSTRAINT FK_R05_PRO FOREIGN KEY (R05_PRO) "
                       "REFERENCES PRODUTO (PRO_COD) ON UPDATE CASCADE"),
        QStringLiteral("ALTER TABLE RELATORIOR05 ADD CONSTRAINT FK_R05_R04 FOREIGN KEY (R05_NFE, R05_COO) "
                       "REFERENCES RELATORIOR04 (R04_NFE, R04_COO) ON DELETE CASCADE ON UPDATE CASCADE"),
    });
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE RELATORIOR06 (
            R06_NFE VARCHAR(20) NOT NULL COLLATE PT_PT,
            R06_COO INTEGER NOT NULL,
            R06_GNF INTEGER DEFAULT 0 NOT NULL,
            R06_GRG INTEGER DEFAULT 0 NOT NULL,
            R06_CDC INTEGER DEFAULT 0 NOT NULL,
            R06_DEN VARCHAR(2) NOT NULL COLLATE PT_PT,
            R06_MCD DATE NOT NULL,
            R06_MCP INTEGER DEFAULT 0 NOT NULL,
            R06_MCC INTEGER DEFAULT 0 NOT NULL))"),
        QStringLiteral("ALTER TABLE RELATORIOR06 ADD CONSTRAINT PK_R06_NFE PRIMARY KEY (R06_NFE, R06_COO)"),
        QStringLiteral("ALTER TABLE RELATORIOR06 ADD CONSTRAINT FK_R06_MCX FOREIGN KEY (R06_MCD, R06_MCP, R06_MCC) "
                       "REFERENCES MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD) ON DELETE CASCADE ON UPDATE CASCADE"),
    });
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE RELATORIOR07 (
            R07_NFE VARCHAR(20) NOT NULL COLLATE PT_PT,
            R07_FPA INTEGER NOT NULL,
            R07_MOV INTEGER NOT NULL,
            R07_COO INTEGER NOT NULL,
            R07_CCF INTEGER NOT NULL,
            R07_GNF INTEGER NOT NULL,
            R07_VLR NUMERIC(13,2) NOT NULL))"),
        QStringLiteral("ALTER TABLE RELATORIOR07 ADD CONSTRAINT PK_R07_NFE PRIMARY KEY (R07_NFE, R07_FPA, R07_MOV)"),
        QStringLiteral("ALTER TABLE RELATORIOR07 ADD CONSTRAINT FK_R07_MOV FOREIGN KEY (R07_MOV) "
                       "REFERENCES MOVIMENTO (MOV_COD) ON UPDATE CASCADE"),
    });
    describe(b, "RELATORIOR01", {
        {"R01_NFE", "NÚMERO DE FABRICAÇÃO DO ECF"},
        {"R01_DTI", "DATA INICIO DO MOVIMENTO"},
        {"R01_DTF", "DATA FINAL DO MOVIMENTO"},
        {"R01_DSB", "DATA DE GRAVACAO SOFTWARE BASICO"},
        {"R01_HSB", "HORA DE GRAVACAO SOFTWARE BASICO"},
        {"R01_NSE", "NUMERO DE ORDEM SEQUENCIAL DO ECF NO ESTABELECIMENTO USUARIO"},
        {"R01_VEP", "VERSAO DA ESPECIFICACAO DE REQUISITOS DO PAF-ECF"},
    });
    describe(b, "RELATORIOR02", {
        {"R02_NFE", "NUMERO DE FABRICAÇÃO DO ECF"},
        {"R02_CRZ", "CONTADOR DE REDUCAO Z"},
        {"R02_COO", "CONTADOR DE ORDEM DE OPERACAO (NUMERO DO CUPOM)"},
        {"R02_CRO", "CONTADOR DE REINICIO DE OPERACOES"},
        {"R02_DTM", "DATA DO MOVIMENTO"},
        {"R02_DTE", "DATA EMISSAO DA REDUCAO Z"},
        {"R02_HRE", "HORA EMISSAO DA REDUCAO Z"},
        {"R02_VBD", "VALOR ACUMULADO NESTE TOTALIZADOR RELATIVO A RESPECTIVA REDUCAO Z"},
    });
    describe(b, "RELATORIOR03", {
        {"R03_NFE", "NUMERO DE FABRICAÇÃO DO ECF"},
        {"R03_CRZ", "CONTADOR DE REDUCAO Z"},
        {"R03_CTP", "CODIGO DO TOTALIZADOR"},
        {"R03_VAT", "VALOR ACUMULADO NO TOTALIZADOR"},
    });
    describe(b, "RELATORIOR04", {
        {"R04_NFE", "NUMERO DE FABRICACAO DO ECF"},
        {"R04_COO", "CONTADO DE ORDEM DE OPERACAO (NUMERO DO CUPOM)"},
        {"R04_CDE", "CCF, CVC OU CBP, CONFORME O DOCUMENTO EMITIDO"},
        {"R04_DTE", "DATA DE INÍCIO DA EMISSÃO"},
        {"R04_HRA", "HORA DE INÍCIO DA EMISSÃO"},
        {"R04_STD", "SUBTOTAL DO DOCUMENTO"},
        {"R04_DST", "DESCONTO SOBRE SUBTOTAL"},
        {"R04_ITD", "INDICADOR DO TIPO DE DESCONTO SOBRE SUBTOTAL - INFORMAR \"V\" PARA VALOR MONETÁRIO OU \"P\" "
                    "PARA PERCENTUAL"},
        {"R04_AST", "ACRÉSCIMO SOBRE SUBTOTAL"},
        {"R04_ITA", "INDICADOR DO TIPO DE ACRÉSCIMO SOBRE SUBTOTAL - INFORMAR \"V\" PARA VALOR MONETÁRIO OU \"P\" "
                    "PARA PERCENTUAL"},
        {"R04_VTL", "VALOR TOTAL LÍQUIDO"},
        {"R04_IDC", "INDICADOR DE CANCELADMENTO - INFORMAR \"S\" OU \"N\""},
        {"R04_ADA", "INDICADOR DE ORDEM DE APLICAÇÃO DE DESCONTO/ACRÉSCIMO EM SUBTOTAL. \"D\" OU \"A\" CASO TENHA "
                    "OCORRIDO PRIMEIRO DESCONTO OU ACRÉSCIMO"},
        {"R04_NOM", "NOME CLIENTE"},
        {"R04_INC", "CPF/CNPJ CLIENTE"},
        {"R04_MOV", "MOVIMENTO"},
    });
    describe(b, "RELATORIOR05", {
        {"R05_NFE", "NUMERO DE FABRICACAO DO ECF"},
        {"R05_COO", "CONTADOR DE ORDER DE OPERACAO (NUMERO DO CUPOM)"},
        {"R05_ITE", "ITEM"},
        {"R05_NCD", "NUMERO DO CCF, CVC OU CBP, CONFORME O DOCUMENTO EMITIDO"},
        {"R05_PRO", "CODIGO DO PRODUTO"},
        {"R05_QTD", "QUANTIDADE"},
        {"R05_PRU", "PRECO UNITARIO"},
        {"R05_CTP", "CODIGO DO TOTALIZADOR DE PRODUTOS"},
    });
    describe(b, "RELATORIOR06", {
        {"R06_NFE", "NUMERO DE FABRICACAO DO ECF"},
        {"R06_COO", "CONTADOR DE ORDEM DE OPERACAO (NUMERO DO CUPOM)"},
        {"R06_GNF", "CONTADOR GERAL DE OPERACAO NAO FISCAL"},
        {"R06_GRG", "NUMERO DO GRG RELATIVO AO RESPECTIVO DOCUMENTO (VIDE ITEM 7.6.1.2 ATO COTEPE)"},
        {"R06_CDC", "CONTADOR DE COMPROVANTE DE CREDITO OU DEBITO"},
        {"R06_DEN", "SIMBOLO REFERENTE A DENOMINACAO DO DOCUMENTO FISCAL"},
        {"R06_MCD", "DATA LANCAMENTO MOVIMENTOCAIXA"},
        {"R06_MCP", "PERIODO LANCAMENTO MOVIMENTOCAIXA"},
        {"R06_MCC", "CODIGO LANCAMENTO MOVIMENTOCAIXA"},
    });
    describe(b, "RELATORIOR07", {
        {"R07_NFE", "NUMERO DE FABRICACAO DO ECF"},
        {"R07_FPA", "FORMA DE PAGAMENTO"},
        {"R07_MOV", "CODIGO DO MOVIMENTO"},
        {"R07_COO", "CONTADOR DE ORDEM DE OPERACAO (NUMERO DO CUPOM)"},
        {"R07_CCF", "CONTADOR DE CUPOM FISCAL"},
        {"R07_GNF", "CONTADOR GERAL NAO FISCAL"},
        {"R07_VLR", "VALOR DA FORMA DE PAGAMENTO"},
    });
    b.guarded(QStringLiteral(R"(CREATE TRIGGER TR_R04_BUPD FOR RELATORIOR04 ACTIVE BEFORE UPDATE POSITION 0
AS
BEGIN
  IF (NEW.R04_IDC = 'S') THEN
    UPDATE RELATORIOR05 SET R05_IDC = 'S'
     WHERE R05_NFE = NEW.R04_NFE
       AND R05_COO = NEW.R04_COO;
END)"));
    // Columns and tables the PAF code reads that no older release had: the restart
    // counter of every register, the Z reduction's transmission state and the A02, D04
    // and totalizer tables.
    for (const char *t : {"RELATORIOR03 ADD R03_CRO", "RELATORIOR04 ADD R04_CRO", "RELATORIOR05 ADD R05_CRO",
                          "RELATORIOR06 ADD R06_CRO", "RELATORIOR07 ADD R07_CRO"})
        b.guarded(QStringLiteral("ALTER TABLE %1 INTEGER DEFAULT 0").arg(QString::fromLatin1(t)));
    b.guarded(QStringLiteral(
        "ALTER TABLE RELATORIOR02 "
        "ADD R02_STS CHAR(1) DEFAULT 'N' COLLATE PT_PT, "
        "ADD R02_REC VARCHAR(100) COLLATE PT_PT, "
        "ADD R02_MEN BLOB SUB_TYPE 1 SEGMENT SIZE 80, "
        "ADD R02_ERS BLOB SUB_TYPE 1 SEGMENT SIZE 80, "
        "ADD R02_UAT INTEGER"));
    b.guarded(QStringLiteral("CREATE GENERATOR GEN_R02_UAT"));
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE RELATORIOA02 (
            A02_COD INTEGER NOT NULL,
            A02_DTE DATE NOT NULL,
            A02_FPA VARCHAR(25) COLLATE PT_PT,
            A02_TIP VARCHAR(1) COLLATE PT_PT,
            A02_VLR NUMERIC(14,2) DEFAULT 0 NOT NULL))"),
        QStringLiteral("ALTER TABLE RELATORIOA02 ADD CONSTRAINT PK_A02_COD PRIMARY KEY (A02_COD)"),
    });
    b.guarded(QStringLiteral("CREATE GENERATOR GEN_A02_COD"));
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE RELATORIOD04 (
            D04_COD INTEGER NOT NULL,
            D04_DAV INTEGER,
            D04_DTA DATE,
            D04_HRA TIME,
            D04_PRO INTEGER,
            D04_QTD NUMERIC(15,3) DEFAULT 0,
            D04_PRU NUMERIC(14,2) DEFAULT 0,
            D04_SIT CHAR(1) COLLATE PT_PT,
            D04_TIP CHAR(1) COLLATE PT_PT))"),
        QStringLiteral("ALTER TABLE RELATORIOD04 ADD CONSTRAINT PK_D04_COD PRIMARY KEY (D04_COD)"),
    });
    b.guarded(QStringLiteral("CREATE GENERATOR GEN_D04_COD"));
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE TOTALIZADORPAF (
            CTP_NFE VARCHAR(20) NOT NULL COLLATE PT_PT,
            CTP_R03 VARCHAR(7) NOT NULL COLLATE PT_PT,
            CTP_CTP VARCHAR(7) COLLATE PT_PT))"),
        QStringLiteral("ALTER TABLE TOTALIZADORPAF ADD CONSTRAINT PK_CTP_NFE PRIMARY KEY (CTP_NFE, CTP_R03)"),
    });

    // PAF auxiliary record: the text columns take the database's character set.
    b.guardedGroup({
        QStringLiteral(R"(CREATE TABLE ARQUIVOAUXILIAR (
            AAX_NLD VARCHAR(48) NOT NULL COLLATE PT_PT,
            AAX_INC VARCHAR(14) COLLATE PT_PT,
            AAX_IES VARCHAR(14) COLLATE PT_PT,
            AAX_IMS VARCHAR(14) COLLATE PT_PT,
            AAX_RAZ VARCHAR(48) COLLATE PT_PT,
            AAX_DEN VARCHAR(40) COLLATE PT_PT,
            AAX_END VARCHAR(48) COLLATE PT_PT,
            AAX_BAI VARCHAR(15) COLLATE PT_PT,
            AAX_MUN VARCHAR(15) COLLATE PT_PT,
            AAX_EST VARCHAR(2) COLLATE PT_PT,
            AAX_CON VARCHAR(48) COLLATE PT_PT,
            AAX_FON VARCHAR(15) COLLATE PT_PT,
            AAX_APL VARCHAR(40) COLLATE PT_PT,
            AAX_MD5 VARCHAR(32) COLLATE PT_PT,
            AAX_VER VARCHAR(10) COLLATE PT_PT,
            AAX_TPE VARCHAR(10) COLLATE PT_PT,
            AAX_MRE VARCHAR(20) COLLATE PT_PT,
            AAX_MOE VARCHAR(20) COLLATE PT_PT,
            AAX_VSB VARCHAR(10) COLLATE PT_PT,
            AAX_NSE VARCHAR(30) COLLATE PT_PT,
            AAX_CME VARCHAR(2) COLLATE PT_PT,
            AAX_CDE VARCHAR(2) COLLATE PT_PT,
            AAX_CVE VARCHAR(2) COLLATE PT_PT))"),
        QStringLiteral("ALTER TABLE ARQUIVOAUXILIAR ADD CONSTRAINT PK_AAX_NLD PRIMARY KEY (AAX_NLD)"),
    });
    describe(b, "ARQUIVOAUXILIAR", {
        {"AAX_NLD", "NUMERO DO LAUDO"},
        {"AAX_INC", "CNPJ ZELTO"},
        {"AAX_IES", "INCRICAO ESTADUAL"},
        {"AAX_IMS", "INSCRICAO MUNICIPAL"},
        {"AAX_RAZ", "RAZAO SOCIAL"},
        {"AAX_DEN", "DENOMINACAO"},
        {"AAX_END", "ENDERECO"},
        {"AAX_BAI", "BAIRRO"},
        {"AAX_MUN", "MUNICIPIO"},
        {"AAX_EST", "ESTADO"},
        {"AAX_CON", "CONTATO"},
        {"AAX_FON", "FONE ZELTO"},
        {"AAX_APL", "NOME DO APLICATIVO"},
        {"AAX_MD5", "MD5 DO ARQUIVO PRINCIPAL"},
        {"AAX_VER", "VERSAO DO ECF"},
        {"AAX_TPE", "TIPO DO ECF"},
        {"AAX_MRE", "MARCA DO ECF"},
        {"AAX_MOE", "MODELO DO ECF"},
        {"AAX_VSB", "VERSAO DO SOFTWARE BASICO"},
        {"AAX_NSE", "NUMERO DE SERIE"},
        {"AAX_CME", "CODIGO TABELA DE INDENTIFICAO DO ECF (MARCA)"},
        {"AAX_CDE", "CODIGO TABELA DE INDENTIFICAO DO ECF (MODELO)"},
        {"AAX_CVE", "CODIGO TABELA DE INDENTIFICAO DO ECF (VERSAO)"},
    });

    b.step(QStringLiteral("1001101"));
    b.guarded(QStringLiteral("ALTER TABLE RELATORIOR01 "
                             "ADD R01_INF VARCHAR(14) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
                             "ADD R01_INE VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    describe(b, "RELATORIOR01", {{"R01_INF", "CNPJ DO ESTABELECIMENTO DO USUARIO"},
                                 {"R01_INE", "INSCRICAO ESTADUAL DO ESTABELECIMENTO DO USUARIO"}});
    for (int r = 1; r <= 7; ++r) {
        const QString n = QStringLiteral("R0%1").arg(r);
        b.guarded(QStringLiteral("ALTER TABLE RELATORIO%1 ADD %1_USE VARCHAR(20) CHARACTER SET ISO8859_1 "
                                 "DEFAULT CURRENT_USER NOT NULL COLLATE PT_PT")
                      .arg(n));
        b.run(QStringLiteral("COMMENT ON COLUMN RELATORIO%1.%1_USE IS '%2'").arg(n, QString::fromLatin1(kUseText)));
    }
    b.guarded(QStringLiteral("ALTER TABLE ARQUIVOAUXILIAR ADD AAX_USE VARCHAR(20) CHARACTER SET ISO8859_1 "
                             "DEFAULT CURRENT_USER NOT NULL COLLATE PT_PT"));
    b.run(QStringLiteral("COMMENT ON COLUMN ARQUIVOAUXILIAR.AAX_USE IS '%1'").arg(QString::fromLatin1(kUseText)));

    b.step(QStringLiteral("1001103")).work(QStringLiteral("auxiliar1001103"), auxiliarStep1001103);

    b.step(QStringLiteral("1001104"));
    b.guarded(QStringLiteral("ALTER TABLE RELATORIOR02 ADD R02_VGT NUMERIC(18,2) DEFAULT 0 NOT NULL"));
    describe(b, "RELATORIOR02", {{"R02_VGT", "VALOR GRANDE TOTAL"}});
    // The trigger is gone from the current schema; a re-run finds nothing to drop.
    b.guarded(QStringLiteral("DROP TRIGGER TR_R04_BUPD"));

    b.step(QStringLiteral("1001108"));
    b.guarded(QStringLiteral("ALTER TABLE RELATORIOR04 ADD R04_CFV INTEGER"));
    describe(b, "RELATORIOR04", {{"R04_CFV", "COO CUPOM FISCAL VINCULADO"}});

    b.step(QStringLiteral("1200101"));
    b.guarded(QStringLiteral("ALTER TABLE RELATORIOR06 ADD R06_DHE TIMESTAMP DEFAULT 'NOW' NOT NULL"));
    describe(b, "RELATORIOR06", {{"R06_DHE", "DATA E HORA DE EMISSAO"}});

    b.step(QStringLiteral("1200102"));
    // Each trigger is dropped only where it exists, so a database without them is left
    // unchanged.
    b.guarded(QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE VARIABLE NOME CHAR(31);
BEGIN
  FOR SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS
       WHERE RDB$TRIGGER_NAME IN ('TR_R01_BUPD_PAF', 'TR_R02_BUPD_PAF', 'TR_R03_BUPD_PAF', 'TR_R04_BUPD_PAF',
                                  'TR_R05_BUPD_PAF', 'TR_R06_BUPD_PAF', 'TR_R07_BUPD_PAF', 'TR_DAV_BUPD_PAF')
        INTO :NOME DO
    EXECUTE STATEMENT 'DROP TRIGGER ' || TRIM(NOME);
END)"));
    b.guarded(QStringLiteral("ALTER TABLE RELATORIOR06 DROP CONSTRAINT FK_R06_MCX"));
    // The server refuses writes into its catalogue: the same effect by its own
    // statements, each harmless when the column is already nullable.
    for (const char *c : {"R06_MCC", "R06_MCP", "R06_MCD", "R06_CDC", "R06_GRG", "R06_GNF"})
        b.guarded(QStringLiteral("ALTER TABLE RELATORIOR06 ALTER %1 DROP NOT NULL").arg(QString::fromLatin1(c)));
    b.guarded(QStringLiteral("ALTER TABLE RELATORIOR04 ALTER R04_HRA DROP DEFAULT"));

    b.step(QStringLiteral("1300301"));
    b.guardedGroup({
        QStringLiteral("ALTER TABLE RELATORIOR01 ADD R01_MD5 VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT"),
        QStringLiteral("ALTER TABLE RELATORIOR02 ADD R02_MD5 VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT"),
        QStringLiteral("ALTER TABLE RELATORIOR03 ADD R03_MD5 VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT"),
        QStringLiteral("ALTER TABLE RELATORIOR04 ADD R04_MD5 VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT"),
        QStringLiteral("ALTER TABLE RELATORIOR05 ADD R05_MD5 VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT"),
        QStringLiteral("ALTER TABLE RELATORIOR06 ADD R06_MD5 VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT"),
        QStringLiteral("ALTER TABLE RELATORIOR07 ADD R07_MD5 VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT"),
        QStringLiteral("ALTER TABLE ARQUIVOAUXILIAR ADD AAX_NMD VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT"),
    });
    b.guarded(QStringLiteral("ALTER TABLE RELATORIOA02 ADD A02_MD5 VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral("ALTER TABLE RELATORIOD04 ADD D04_MD5 VARCHAR(32) CHARACTER SET ISO8859_1 COLLATE PT_PT"));
    b.guarded(QStringLiteral(R"(CREATE TABLE CONTROLEPAF (
            CTP_TIP VARCHAR(3) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            CTP_CPT VARCHAR(100) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT))"));
    b.guarded(QStringLiteral("ALTER TABLE CONTROLEPAF ADD CONSTRAINT PK_CTP_TIP PRIMARY KEY (CTP_TIP)"));

    b.step(QStringLiteral("1300302"))
        .work(QStringLiteral("auxiliar1300302"), auxiliarStep1300302)
        .work(QStringLiteral("digestRegisters"), digestRegisters);

    b.step(QStringLiteral("1300303")).work(QStringLiteral("rebuildControlePaf"), rebuildControlePaf);

    // The PAF counts' increments, appended by each register write and folded into
    // CONTROLEPAF later, so that no till's sale updates a row another till needs.
    b.step(QStringLiteral("2501340"))
        .guarded(QStringLiteral(R"(CREATE TABLE CONTROLEPAFMOV (
            CPM_TIP VARCHAR(3) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            CPM_CPT VARCHAR(100) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT))"))
        .work(QStringLiteral("grantControlePafMov"), [](StepContext &ctx) {
            const QString account = shopAccount();
            if (!account.isEmpty())
                ctx.executeSql(QStringLiteral("GRANT ALL ON CONTROLEPAFMOV TO %1").arg(account));
        });

    // The coupon copies' two footer lines of the settings (the promissory note's customer
    // complement, district and postcode come with step 2501365).
    b.step(QStringLiteral("2501385"));
    for (const char *coluna : {"PRS_ROD VARCHAR(48) CHARACTER SET ISO8859_1 COLLATE PT_PT",
                               "PRS_RO1 VARCHAR(48) CHARACTER SET ISO8859_1 COLLATE PT_PT"})
        b.guarded(QStringLiteral("ALTER TABLE PROPSISTEMA ADD ") + QLatin1String(coluna));

    // The Bloco X monthly stock documents, one a month: the signed document as saved, the
    // service's receipt and the processing situation (0 waiting, 1 success, 2 error, 3 cancelled).
    b.step(QStringLiteral("2501960"))
        .guarded(QStringLiteral(R"(CREATE TABLE ESTOQUEPAF (
            ETQ_MES VARCHAR(6) CHARACTER SET ISO8859_1 NOT NULL COLLATE PT_PT,
            ETQ_FILE BLOB SUB_TYPE 0,
            ETQ_REC VARCHAR(60) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            ETQ_DHT TIMESTAMP,
            ETQ_STS INTEGER,
            ETQ_MEN VARCHAR(500) CHARACTER SET ISO8859_1 COLLATE PT_PT,
            CONSTRAINT PK_ETQ_MES PRIMARY KEY (ETQ_MES)))"))
        .work(QStringLiteral("grantEstoquePaf"), [](StepContext &ctx) {
            const QString account = shopAccount();
            if (!account.isEmpty())
                ctx.executeSql(QStringLiteral("GRANT ALL ON ESTOQUEPAF TO %1").arg(account));
        });

    // The period files read a month by its dates: the day's first coupon of a printer, the
    // movements after an inventory date (the stock at that date) and the month's notes.
    b.step(QStringLiteral("2502780"))
        .guarded(QStringLiteral("CREATE INDEX IDX_R04_DTE ON RELATORIOR04 (R04_NFE, R04_DTE)"))
        .guarded(QStringLiteral("CREATE INDEX IDX_MOI_DTE ON MOVIMENTOITENS (MOI_DTE)"))
        .guarded(QStringLiteral("CREATE INDEX IDX_NFS_DTE ON NOTAFISCAL (NFS_DTE)"));
}

} // namespace Schema
