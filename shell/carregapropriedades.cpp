/*
 * Loads PROPRIEDADE rows into one dataset record and writes single settings back to the table.
 * DefineCampos builds the fields from kCampos and has to run before Carrega on a dataset that has
 * none, because Carrega copies only into fields it finds. Carrega opens a fresh record, lets
 * copiaValor pick the source column by field type, adds the branch through carregaFilial on
 * request, and posts last. Grava goes the other way, and the PRP_TIP it writes decides which
 * column copiaValor reads for string fields.
 */
#include "carregapropriedades.h"

#include <core/clientdataset.h>
#include <core/fbdatabase.h>

#include <QtCore/QDate>
#include <QtCore/QStringList>

namespace {

const QString kErroLeitura = QStringLiteral("Erro ao ler as propriedades!");
const QString kTipoDesconhecido = QStringLiteral("Tipo de propriedade não conhecido!");

// One group of fields sharing type and size. The names are a single blank-separated literal that
// DefineCampos splits, so a continued line has to end in a blank: without it the last name and the
// first one of the next line would fuse into one field.
struct GrupoCampos {
    TFieldType tipo;
    int tamanho;
    const char *nomes;
};

// The settings row as the screens know it, by type and size.
const GrupoCampos kCampos[] = {
    {ftInteger, 0,
     "PRS_COD PRS_CDE PRS_TEC PRS_DCS PRS_DMD PRS_DAT PRS_DCO PRS_UTI PRS_CDQ PRS_OPV PRS_MDV PRS_PAP "
     "PRS_MPDV PRS_UAT PRS_TOL PRS_ICP PRS_INP PRS_AFEN PRS_ADAN PRS_AAMB PRS_ITEC PRS_QTCD PRS_ODE PRS_PUC "
     "PRS_NVD PRS_LDPD PRS_PARC PRS_RCUC PRS_IDAV PRS_OPR PRS_CAMB PRS_CFEM PRS_CQTC PRS_VQTD PRS_DBRA "
     "PRS_DAD PRS_IMGD PRS_IAGT PRS_PIVA PRS_PCSB PRS_CZOV PRS_DARC PRS_APIP PRS_PAT PRS_PTA"},
    // Small integers are integers here.
    {ftInteger, 0, "PRS_DVL PRS_DPM"},
    {ftCurrency, 2,
     "PRS_DPV PRS_DPA PRS_MKP PRS_MUL PRS_JUR PRS_SFC PRS_PMD PRS_LDMP PRS_SCD "
     "PRS_DMPR PRS_LPD PRS_PDSL PRS_PMDF PRS_PPDC PRS_LPPD PRS_QPDC PRS_TCS PRS_PMPD PRS_CFP PRS_TPV PRS_TPD"},
    {ftDate, 0, "PRS_DUC PRS_DOBX"},
    {ftMemo, 0, "PRS_LNE PRS_GOPS PRS_OPSG"},
    {ftString, 1,
     "PRS_UPV PRS_UPA PRS_UCR PRS_UCS PRS_UDF PRS_GICV PRS_PEG PRS_PER PRS_PCP PRS_CAT PRS_VQE PRS_CCCS "
     "PRS_DFP PRS_FCC PRS_NFS PRS_BLC PRS_FIC PRS_OFF PRS_SSP PRS_DAN PRS_GUI PRS_CHQB PRS_CHQA PRS_CHQC "
     "PRS_CHQN PRS_IPV PRS_BCC PRS_PLC PRS_DVC PRS_PRC PRS_UCE PRS_DBC PRS_CAC PRS_COC PRS_CPC PRS_GIDC "
     "PRS_IPLL PRS_TPP PRS_IPDR PRS_BEV PRS_CHQL PRS_ENF PRS_IRMC PRS_IMEC PRS_IPRC PRS_IVEC PRS_IPVC "
     "PRS_ICHC PRS_DTNF PRS_UTDS PRS_GFPR PRS_FTPP PRS_CFNF PRS_DPVV PRS_OIC PRS_ISC PRS_IHV PRS_LVD "
     "PRS_VFP PRS_ISVV PRS_DSV PRS_APNF PRS_CFA PRS_ECP PRS_DMA PRS_UPT PRS_OCCD PRS_TPPL PRS_ESM PRS_UCC "
     "PRS_CMV PRS_IOMC PRS_ICAC PRS_EPC PRS_UEC PRS_VHCA PRS_PPDT PRS_ISB PRS_TCH PRS_INCR PRS_DCV PRS_ASS "
     "PRS_PDVD PRS_VCAG PRS_BDEV PRS_PREQ PRS_BCR PRS_MNF PRS_CFC PRS_ICA PRS_OCV PRS_TDPP PRS_RFID "
     "PRS_ULCF PRS_BCL PRS_VDVI PRS_RTCR PRS_UBB PRS_HOV PRS_UDB PRS_INFA PRS_ECN PRS_CDET PRS_GSCL "
     "PRS_IPDA PRS_GAUP PRS_PDCF PRS_OCDV PRS_BPMD PRS_BPDC PRS_CLC PRS_CLUR PRS_CLUC PRS_CLUVC PRS_MIB "
     "PRS_IVED PRS_TDRC PRS_VINF PRS_PRDV PRS_PCF PRS_PDMC PRS_LCPC PRS_LRAC PRS_PAGE PRS_LCSG PRS_CUNI "
     "PRS_PDAV PRS_DFPC PRS_HCUC PRS_AVC PRS_ECNP PRS_PQTD PRS_ISBD PRS_BEIV PRS_BCVE PRS_DEVP PRS_PAPD "
     "PRS_MIBC PRS_DEVE PRS_CRLC PRS_NDSR PRS_GNVC PRS_INNF PRS_ARNF PRS_BMPI PRS_IRLC PRS_IRLP PRS_IRPP "
     "PRS_IRCC PRS_BREA PRS_TPTA PRS_PGCT PRS_UDML PRS_DCSB PRS_PALC PRS_UCPR PRS_GINF PRS_BGU PRS_EESG "
     "PRS_IDCR PRS_CCCD PRS_ONSU PRS_URST PRS_NAGT PRS_TCP PRS_DVCR PRS_ACHD PRS_CRDV PRS_CDCV PRS_ECEO "
     "PRS_BAAC PRS_IRVP PRS_NFCE PRS_OUDB PRS_OECH PRS_TBRM PRS_TVDC PRS_CDAM PRS_BPMF PRS_FPBD PRS_EXCEL "
     "PRS_BCLF PRS_UPP PRS_PTDC PRS_QTDC PRS_BLCI PRS_MECOF PRS_OVCL PRS_URCE "
     "PRS_IMGS PRS_CECL PRS_IOVV PRS_UCF PRS_APIW PRS_LUPA PRS_IDPX PRS_GPCR PRS_CSC PRS_IPCG"},
    {ftString, 2, "PRS_DIN PRS_CHQ PRS_CRT PRS_CRD PRS_PCO PRS_CTV PRS_CRP PRS_DEV PRS_ILV"},
    {ftString, 4, "PRS_TCC"},
    {ftString, 14, "PRS_ICC"},
    {ftString, 8, "PRS_GSGE PRS_SDE PRS_SSPP"},
    {ftString, 10, "PRS_FDMF"},
    {ftString, 15, "PRS_SEN PRS_NEC"},
    {ftString, 20, "PRS_CVP PRS_CVN PRS_CSE PRS_ESP PRS_BLCF"},
    {ftString, 30, "PRS_MAS PRS_IPS"},
    {ftString, 40, "PRS_FTU PRS_FTS PRS_ECFGT PRS_CNM"},
    {ftString, 50, "PRS_ECTD PRS_CFBX PRS_SCBX PRS_CCBX"},
    {ftString, 60, "PRS_GIPF"},
    {ftString, 80, "PRS_FTP PRS_CAB PRS_ROD PRS_CA1 PRS_RO1"},
    {ftString, 100, "PRS_IPB PRS_RDST PRS_RCEF"},
    {ftString, 500, "PRS_DDUR PRS_DDTK"},
    // The branch, filled from FILIAL and MUNICIPIO.
    {ftString, 60, "FIL_RAZ FIL_NMF FIL_APE FIL_END"},
    {ftString, 4, "FIL_TIP"},
    {ftString, 14, "FIL_INF"},
    {ftString, 40, "MUN_NOM"},
    {ftString, 2, "MUN_EST"},
    {ftString, 50, "FIL_EMA"},
    {ftString, 10, "FIL_RNTRC"},
};

// Each name serves both as dataset field and as result column in carregaFilial, so a name added
// here also has to go into that select and, for the full settings row, into kCampos.
const char *const kCamposFilial[] = {"FIL_RAZ", "FIL_NMF", "FIL_APE", "FIL_TIP", "FIL_INF",
                                     "FIL_END", "MUN_NOM", "MUN_EST", "FIL_EMA", "FIL_RNTRC"};

QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// The type of the target field, not PRP_TIP, chooses the column; PRP_TIP matters for ftString
// alone. The statement must be on a row and the dataset in insert or edit state.
void copiaValor(TField &campo, FbStatement &st)
{
    const QString tipo = texto(st.value(QStringLiteral("PRP_TIP")));
    switch (campo.DataType()) {
    case ftString:
        // With PRP_TIP "C" and PRP_CHA "S" the field gets "S" whatever PRP_STR holds. A null
        // PRP_TIP becomes an empty text, which is not "C", so such a row is read from PRP_STR.
        campo.SetAsString(tipo == QLatin1String("C") ? texto(st.value(QStringLiteral("PRP_CHA")))
                                                     : texto(st.value(QStringLiteral("PRP_STR"))));
        return;
    case ftMemo:
        campo.SetAsString(texto(st.value(QStringLiteral("PRP_STR"))));
        return;
    case ftInteger:
    case ftLargeint: {
        const QVariant v = st.value(QStringLiteral("PRP_INT"));
        campo.SetAsLargeInt(v.isNull() ? 0 : v.toLongLong());
        return;
    }
    case ftDate:
    case ftDateTime: {
        const QVariant v = st.value(QStringLiteral("PRP_DTA"));
        // QDate(1899, 12, 30) is day zero of Delphi's TDateTime, so a null date reads as zero just
        // as null numbers do. toDate() drops any time part of PRP_DTA; a date-time field gets
        // midnight.
        const QDate d = v.isNull() ? QDate(1899, 12, 30) : v.toDate();
        if (campo.DataType() == ftDate)
            campo.SetAsDate(d);
        else
            campo.SetAsDateTime(QDateTime(d, QTime(0, 0)));
        return;
    }
    case ftCurrency: {
        const QVariant v = st.value(QStringLiteral("PRP_NUM"));
        campo.SetAsCurrency(v.isNull() ? Currency() : v.value<Currency>());
        return;
    }
    case ftFloat: {
        const QVariant v = st.value(QStringLiteral("PRP_NUM"));
        campo.SetAsFloat(v.isNull() ? 0.0 : v.value<Currency>().toDouble());
        return;
    }
    default:
        // Reached only when a row names a field of some other type; it ends the whole load, since
        // Carrega wraps the error and rethrows it.
        throw ErroPropriedades(kTipoDesconhecido + QLatin1Char('\r') + texto(st.value(QStringLiteral("PRP_COD"))) +
                               QStringLiteral(" - ") + tipo + QStringLiteral(" - ") +
                               texto(st.value(QStringLiteral("PRP_DES"))));
    }
}

// Has to run after the PROPRIEDADE rows are copied, because PRS_COD in the record being built
// selects the branch. The left join keeps a branch whose FIL_MUN matches no city: its MUN_ fields
// come out null and are stored as "".
void carregaFilial(FbTransaction &tr, TClientDataSet &cds)
{
    const TField *cod = cds.FindField(QStringLiteral("PRS_COD"));
    FbStatement st(tr, QStringLiteral(
        "select FIL_RAZ, FIL_NMF, FIL_APE, FIL_TIP, FIL_INF, FIL_END, MUN_NOM, MUN_EST, FIL_EMA, FIL_RNTRC "
        "from FILIAL left join MUNICIPIO on MUN_COD = FIL_MUN where FIL_COD = :FIL_COD "));
    st.setParam(QStringLiteral("FIL_COD"), cod ? cod->AsInteger() : 0);
    st.execute();
    const bool achou = st.next();
    // With no branch found the fields are still written, as empty texts; fields that a reduced
    // dataset lacks are skipped.
    for (const char *nome : kCamposFilial) {
        TField *campo = cds.FindField(QString::fromLatin1(nome));
        if (campo)
            campo->SetAsString(achou ? texto(st.value(QString::fromLatin1(nome))) : QString());
    }
}

} // namespace

void TPropriedades::Carrega(FbDatabase &Conexao, TClientDataSet &CDSPropriedade, bool CarregaFilial)
{
    try {
        CDSPropriedade.Close();
        CDSPropriedade.CreateDataSet();
        CDSPropriedade.Append();

        FbTransaction &tr = Conexao.readTransaction();
        {
            // The inner block ends this statement before carregaFilial opens its own on the same
            // transaction.
            FbStatement st(tr, QStringLiteral("select * from PROPRIEDADE "));
            st.execute();
            while (st.next()) {
                // trimmed() matters where PRP_COD comes back blank-padded: "PRS_COD  " would find
                // no field. Codes without a field are passed over, calculated fields are not
                // written, and of two rows with the same code the one read last stays.
                TField *campo = CDSPropriedade.FindField(texto(st.value(QStringLiteral("PRP_COD"))).trimmed());
                if (campo && !campo->Calculated())
                    copiaValor(*campo, st);
            }
        }
        if (CarregaFilial)
            carregaFilial(tr, CDSPropriedade);
        CDSPropriedade.Post();
    } catch (const ErroPropriedades &e) {
        throw ErroPropriedades(kErroLeitura + QLatin1Char('\r') + e.message());
    } catch (const FbError &e) {
        throw ErroPropriedades(kErroLeitura + QLatin1Char('\r') + e.message());
    } catch (const EDatabaseError &e) {
        throw ErroPropriedades(kErroLeitura + QLatin1Char('\r') + e.message());
    } catch (const std::exception &e) {
        throw ErroPropriedades(kErroLeitura + QLatin1Char('\r') + errorText(e));
    }
}

void TPropriedades::DefineCampos(TClientDataSet &CDSPropriedade)
{
    if (CDSPropriedade.FieldCount() > 0 || CDSPropriedade.Active())
        return;
    // The group {ftString, 2, "PRS_DIN PRS_CHQ ..."} adds PRS_DIN, then PRS_CHQ, each with size 2.
    // SkipEmptyParts keeps doubled or trailing blanks from producing a field without a name.
    for (const GrupoCampos &g : kCampos)
        for (const QString &nome : QString::fromLatin1(g.nomes).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            CDSPropriedade.AddField(nome, g.tipo, g.tamanho);
}

// Runs inside the caller's transaction and does not commit. Columns not listed keep their value on
// an update: after a 'C' write and then an 'S' write, PRP_CHA still holds the old letter, but
// PRP_TIP now sends copiaValor to PRP_STR. With no MATCHING clause, Firebird looks for the
// existing row by the table's primary key.
void TPropriedades::Grava(FbTransaction &transaction, const QString &codigo, ColunaPropriedade coluna,
                          const QVariant &valor)
{
    QString sql;
    switch (coluna) {
    case ColunaPropriedade::Inteiro:
        sql = QStringLiteral("update or insert into PROPRIEDADE ( PRP_COD, PRP_INT) values (:PRP_COD, :VALOR)");
        break;
    case ColunaPropriedade::Caracter:
        sql = QStringLiteral("update or insert into PROPRIEDADE ( PRP_COD, PRP_CHA, PRP_TIP) "
                             "values (:PRP_COD, :VALOR, 'C')");
        break;
    case ColunaPropriedade::Texto:
        sql = QStringLiteral("update or insert into PROPRIEDADE ( PRP_COD, PRP_STR, PRP_TIP) "
                             "values (:PRP_COD, :VALOR, 'S')");
        break;
    case ColunaPropriedade::Data:
        sql = QStringLiteral("update or insert into PROPRIEDADE ( PRP_COD, PRP_DTA) values (:PRP_COD, :VALOR)");
        break;
    case ColunaPropriedade::Numero:
        sql = QStringLiteral("update or insert into PROPRIEDADE ( PRP_COD, PRP_NUM) values (:PRP_COD, :VALOR)");
        break;
    }
    FbStatement st(transaction, sql);
    st.setParam(QStringLiteral("PRP_COD"), codigo);
    st.setParam(QStringLiteral("VALOR"), valor);
    st.execute();
}
