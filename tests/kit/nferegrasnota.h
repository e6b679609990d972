// The NF-e rules' fixture: a dictionary with every field the rules read, item groups under "H",
// and a note that passes the manual lists, each case changing a few fields.
#pragma once

#include <kit/nfe/zovnfedatasets.h>
#include <kit/nfe/zovnferules.h>
#include <kit/nfe/zovnfeutils.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QPair>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <memory>

namespace nferegrasteste {

// The fields a case sets, in order.
struct CamposNFe : QList<QPair<QString, QString>> {
    using QList<QPair<QString, QString>>::QList;
};

// The clock of the cases: the note is issued at this moment.
inline QDateTime agora()
{
    // The moment is built without a zone, so it is local time, while base() writes dhEmi_B09 with
    // the offset -03:00. The two name the same instant where the process runs three hours behind
    // UTC.
    return QDateTime(QDate(2026, 12, 14), QTime(10, 0));
}

// The fields in aSem are left out of their groups.
inline QString dicionario(const QStringList &aSem = {})
{
    // One row per group: its name, its fields as one space-separated string, and the name of its
    // master group. An empty master marks a group that hangs directly on the note.
    struct Grupo {
        const char *nome, *campos, *master;
    };
    // The groups come out of dicionario() in this order. A field may sit in more than one row, as
    // nRECOPI_LB01 does in L1 and L2, and naming it in aSem drops it from both. Adjacent string
    // literals are joined as they stand, so a row split over several literals needs the space at
    // the end of each piece or two field names would run together.
    static const Grupo grupos[] = {
        {"A", "versao_A02 ID_A03", ""},
        {"B",
         "cUF_B02 cNF_B03 natOp_B04 mod_B06 serie_B07 nNF_B08 dEmi_B09 dhEmi_B09 dSaiEnt_B10 dhSaiEnt_B10 "
         "hSaiEnt_B10a tpNF_B11 idDest_B11a cMunFG_B12 tpImp_B21 tpEmis_B22 cDV_B23 tpAmb_B24 finNFe_B25 "
         "indFinal_B25a indPres_B25b indIntermed_B25c indPag_B05 procEmi_B26 verProc_B27 dhCont_B28 xJust_B29",
         ""},
        {"NREF", "refNFe_B13 cUF_B15 AAMM_B16 CNPJ_B17 mod_B18 serie_B19 nNF_B20 CNPJ_B20d CPF_B20e IE_B20f mod_B20g "
         "serie_B20h nNF_B20ha refCTe_B20i mod_B20k nECF_B20l nCOO_B20m refNFe_BA02 CNPJ_BA06 CNPJ_BA13 CPF_BA14 "
         "refCTe_BA19 refNFeSig_BA02a cUF_BA04 AAMM_BA05 mod_BA07 serie_BA08 nNF_BA09 cUF_BA11 AAMM_BA12 IE_BA15 mod_BA16 serie_BA17 nNF_BA18 mod_BA21 nECF_BA22 nCOO_BA23", ""},
        {"C", "CNPJ_C02 CPF_C02a xNome_C03 cMun_C10 UF_C12 IE_C17 IEST_C18 IM_C19 CRT_C21 CNAE_C20 xLgr_C06 nro_C07 xCpl_C08 xBairro_C09 xMun_C11 CEP_C13 cPais_C14 xPais_C15 fone_C16 xFant_C04", ""},
        {"D", "CNPJ_D02 xOrgao_D03 matr_D04 xAgente_D05 fone_D06 UF_D07 nDAR_D08 dEmi_D09 vDAR_D10 repEmi_D11 dPag_D12", ""},
        {"E", "CNPJ_E02 CPF_E03 idEstrangeiro_E03a xNome_E04 cMun_E10 UF_E12 cPais_E14 indIEDest_E16a IE_E17 ISUF_E18 xLgr_E06 nro_E07 xCpl_E08 xBairro_E09 xMun_E11 CEP_E13 xPais_E15 fone_E16 IM_E18a email_E19", ""},
        {"F", "CNPJ_F02 CPF_F02a cMun_F07 UF_F09 xNome_F02b xLgr_F03 nro_F04 xCpl_F05 xBairro_F06 xMun_F08 CEP_F10 cPais_F11 xPais_F12 fone_F13 email_F14 IE_F15", ""},
        {"G", "CNPJ_G02 CPF_G02a cMun_G07 UF_G09 xNome_G02b xLgr_G03 nro_G04 xCpl_G05 xBairro_G06 xMun_G08 CEP_G10 cPais_G11 xPais_G12 fone_G13 email_G14 IE_G15", ""},
        {"H", "nItem_H02", ""},
        {"I", "cProd_I02 cEAN_I03 NCM_I05 CEST_I05c CFOP_I08 vProd_I11 cEANTrib_I12 vFrete_I15 vSeg_I16 vDesc_I17 "
         "vOutro_I17a indTot_I17b cBarra_I03a xProd_I04 indEscala_I05d CNPJFab_I05e cBenef_I05f EXTIPI_I06 uCom_I09 qCom_I10 vUnCom_I10a cBarraTrib_I12a uTrib_I13 qTrib_I14 vUnTrib_I14a xPed_I60 nItemPed_I61 nFCI_I70", "H"},
        {"DI", "nDI_I19 dDesemb_I23 tpViaTransp_I23a vAFRMM_I23b tpIntermedio_I23c CNPJ_I23d UFTerceiro_I23e dDI_I20 xLocDesemb_I21 UFDesemb_I22 cExportador_I24", "H"},
        {"ADI", "nAdicao_I26 nDraw_I29a nSeqAdic_I27 cFabricante_I28 vDescDI_I29", "H"},
        {"DETEXPORT", "nDraw_I51", "H"},
        {"EXPORTIND", "chNFe_I54 nRE_I53 qExport_I55", "H"},
        {"J", "tpOp_J02 chassi_J03 cCor_J04 xCor_J05 pot_J06 cilin_J07 pesoL_J08 pesoB_J09 nSerie_J10 tpComb_J11 nMotor_J12 CMT_J13 dist_J14 anoMod_J16 anoFab_J17 tpPint_J18 tpVeic_J19 espVeic_J20 VIN_J21 condVeic_J22 cMod_J23 cCorDENATRAN_J24 lota_J25 tpRest_J26", "H"},
        {"K", "nLote_K02 cProdANVISA_K01a xMotivoIsencao_K01b vPMC_K06", "H"},
        {"L", "nSerie_L02 tpArma_L02 nSerie_L03 nCano_L04 descr_L05", "H"},
        {"L1", "cProdANP_L102 UFCons_L120 cProdANP_LA02 pMixGN_LA03 UFCons_LA06 nBico_LA12 vEncIni_LA15 vEncFin_LA16 "
         "nRECOPI_LB01 descANP_LA03 pGLP_LA03a pGNn_LA03b pGNi_LA03c vPart_LA03d CODIF_LA04 qTemp_LA05 qBCProd_LA08 vAliqProd_LA09 vCIDE_LA10 nBomba_LA13 nTanque_LA14 pBio_LA17", "H"},
        {"M", "vTotTrib_M02", "H"},
        {"N", "orig_N11 CST_N12 CSOSN_N12a vBC_N15 pICMS_N16 vICMSOp_N16a pDif_N16b vICMSDif_N16c vICMS_N17 vBCST_N21 "
         "vICMSST_N23 UFST_N24 vICMSSTRet_N27 vICMSDeson_N27a motDesICMS_N28 modBC_N13 pRedBC_N14 cBenefRBC_N14a vBCFCP_N17a pFCP_N17b vFCP_N17c pFCPDif_N17d vFCPDif_N17e vFCPEfet_N17f modBCST_N18 pMVAST_N19 pRedBCST_N20 pICMSST_N22 vBCFCPST_N23a pFCPST_N23b vFCPST_N23d pBCOp_N25 vBCSTRet_N26 pST_N26a vICMSSubstituto_N26b vBCFCPSTRet_N27a pFCPSTRet_N27b vFCPSTRet_N27d vICMSDeson_N28a indDeduzDeson_N28b pCredSN_N29 vCredICMSSN_N30 vBCSTDest_N31 vICMSSTDest_N32 vICMSSTDeson_N33a motDesICMSST_N33b pRedBCEfet_N34 vBCEfet_N35 pICMSEfet_N36 vICMSEfet_N37 qBCMono_N37a adRemICMS_N38 vICMSMono_N39 qBCMonoReten_N39a adRemICMSReten_N40 vICMSMonoReten_N41 vICMSMonoOp_N41a pDif_N42 vICMSMonoDif_N43 qBCMonoRet_N43a adRemICMSRet_N44 vICMSMonoRet_N45 pRedAdRem_N47 motRedAdRem_N48", "H"},
        {"NA", "vBCUFDest_NA03 pFCPUFDest_NA05 pICMSInter_NA09 pICMSInterPart_NA11 vFCPUFDest_NA13 vICMSUFDest_NA15 "
         "vICMSUFRemet_NA17 vBCFCPUFDest_NA04 pICMSUFDest_NA07", "H"},
        {"O", "cEnq_O06 CST_O09 vIPI_O14 clEnq_O02 CNPJProd_O03 cSelo_O04 qSelo_O05 vBC_O10 qUnid_O11 vUnid_O12 pIPI_O13", "H"},
        {"P", "vII_P04 vBC_P02 vDespAdu_P03 vIOF_P05", "H"},
        {"Q", "CST_Q02 CST_Q06 vBC_Q07 pPIS_Q08 vPIS_Q09 qBCProd_Q10 vAliqProd_Q11", "H"},
        {"R", "vPIS_R06 vBC_R02 pPIS_R03 qBCProd_R04 vAliqProd_R05 indSomaPISST_R07", "H"},
        {"S", "CST_S06 vBC_S07 pCOFINS_S08 qBCProd_S09 vAliqProd_S10 vCOFINS_S11", "H"},
        {"T", "vCOFINS_T06 vBC_T02 pCOFINS_T03 qBCProd_T04 vAliqProd_T05 indSomaCOFINSST_T07", "H"},
        {"U", "vBC_U02 vISSQN_U04 cMunFG_U05 vDeducao_U07 vOutro_U08 vDescIncond_U09 vDescCond_U10 vISSRet_U11 cMun_U14 vAliq_U03 cListServ_U06 indISS_U12 cServico_U13 cPais_U15 nProcesso_U16 indIncentivo_U17", "H"},
        {"V", "infAdProd_V01", "H"},
        {"W", "vBC_W03 vICMS_W04 vICMSDeson_W04a vFCPUFDest_W04c vICMSUFDest_W04e vICMSUFRemet_W04g vBCST_W05 vST_W06 "
         "vProd_W07 vFrete_W08 vSeg_W09 vDesc_W10 vII_W11 vIPI_W12 vPIS_W13 vCOFINS_W14 vOutro_W15 vNF_W16 "
         "vTotTrib_W16a vServ_W18 vBC_W19 vISS_W20 vPIS_W21 vCOFINS_W22 vDeducao_W22b vOutro_W22c vDescIncond_W22d "
         "vDescCond_W22e vISSRet_W22f vFCP_W04h vFCPST_W06a vFCPSTRet_W06b qBCMono_W06b1 vICMSMono_W06c qBCMonoReten_W06c1 vICMSMonoReten_W06d qBCMonoRet_W06d1 vICMSMonoRet_W06e vIPIDevol_W12a dCompet_W22a cRegTrib_W22g vRetPIS_W24 vRetCOFINS_W25 vRetCSLL_W26 vBCIRRF_W27 vIRRF_W28 vBCRetPrev_W29 vRetPrev_W30", ""},
        {"X", "modFrete_X02 CNPJ_X04 CPF_X05 IE_X07 UF_X10 cMunFG_X17 xNome_X06 xEnder_X08 xMun_X09 vServ_X12 vBCRet_X13 pICMSRet_X14 vICMSRet_X15 CFOP_X16 placa_X19 UF_X20 RNTC_X21 vagao_X25a balsa_X25b", ""},
        {"Y", "nFat_Y03 vOrig_Y04 vDesc_Y05 vLiq_Y06", ""},
        {"DUP", "nDup_Y08 dVenc_Y09 vDup_Y10", ""},
        {"Z", "infCpl_Z03 UFEmbarq_ZA02 xLocEmbarq_ZA03 UFSaidaPais_ZA02 xLocExporta_ZA03 xLocDespacho_ZA04 xNEmp_ZB02 infAdFisco_Z02 xPed_ZB03 xCont_ZB04", ""},
        {"REBOQUE", "placa_X23 UF_X24 RNTC_X25", ""},
        {"VOL", "qVol_X27 esp_X28 marca_X29 nVol_X30 pesoL_X31 pesoB_X32", ""},
        {"LACRE", "nLacre_X34", ""},
        {"PROCREF", "nProc_Z11 indProc_Z12 tpAto_Z13", ""},
        {"OBSCONT", "xTexto_Z06", ""},
        // The groups the 3.10 and 4.00 writers look for, as the project dictionary has them.
        {"AUTXML", "CNPJ_GA02 CPF_GA03", ""},
        {"CANA", "safra_ZC02 ref_ZC03 qTotMes_ZC07 qTotAnt_ZC08 qTotGer_ZC09 vFor_ZC13 vTotDed_ZC14 vLiqFor_ZC15", ""},
        {"DEDUC", "xDed_ZC11 vDed_ZC12", ""},
        {"FORDIA", "qtde_ZC06", ""},
        {"I05G", "cCredPresumido_I05h pCredPresumido_I05i vCredPresumido_I05j", "H"},
        {"I80", "nLote_I81 qLote_I82 dFab_I83 dVal_I84 cAgreg_I85", "H"},
        {"L2", "nRECOPI_LB01", "H"},
        {"LA18", "indImport_LA19 cUFOrig_LA20 pOrig_LA21", "H"},
        {"NVE", "NVE_I05a", "H"},
        {"OBSFISCO", "xTexto_Z09", ""},
        {"UA", "pDevol_UA02 vIPIDevol_UA04", "H"},
        {"V01", "xTexto_VA04 xTexto_VA07", "H"},
        {"YA", "indPag_YA01b tPag_YA02 xPag_YA02a vPag_YA03 dPag_YA03a CNPJPag_YA03c UFPag_YA03d tpIntegra_YA04a CNPJ_YA05 tBand_YA06 cAut_YA07 CNPJReceb_YA07a idTermPag_YA07b", ""},
        {"YA01", "vTroco_YA09", ""},
        {"YB", "CNPJ_YB02 idCadIntTran_YB03", ""},
        {"ZD", "CNPJ_ZD02 xContato_ZD04 email_ZD05 fone_ZD06 idCSRT_ZD08 hashCSRT_ZD09", ""},
        {"ZF", "nReceituario_ZF03 CPFRespTec_ZF03a tpGuia_ZF05 UFGuia_ZF06 serieGuia_ZF07 nGuia_ZF08", ""},
        {"MANAGER", "", ""},
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe>");
    for (const Grupo &g : grupos) {
        // Every group gets a "handle" column, even MANAGER, whose field list is empty. The
        // variable m stays empty for a group without a master, which leaves its master element
        // without attributes.
        QString c = QStringLiteral("<c nome=\"handle\" tamanho=\"10\"/>"), m;
        if (*g.master) {
            c += QStringLiteral("<c nome=\"handle%1\" tamanho=\"10\"/>").arg(QLatin1String(g.master));
            m = QStringLiteral("mastersource=\"%1\" masterfield=\"handle\" keyfield=\"handle%1\"")
                    .arg(QLatin1String(g.master));
        }
        // Splitting an empty string would still give one empty part, so without SkipEmptyParts the
        // MANAGER group would gain a field with no name. The same flag makes doubled spaces in the
        // table harmless.
        for (const QString &f : QString::fromLatin1(g.campos).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!aSem.contains(f))
                c += QStringLiteral("<c nome=\"%1\" tamanho=\"60\" tpnode=\"elemento\" visible=\"s\"/>").arg(f);
        // The three values go in with one arg call, which fills the markers in a single pass. The
        // text of c and m is therefore not searched again for markers, and "%1" is filled in both
        // the opening and the closing tag.
        xml += QStringLiteral("<%1><campos>%2</campos><master %3/></%1>").arg(QLatin1String(g.nome), c, m);
    }
    return xml + QStringLiteral("</NFe>");
}

// A note being filled, its items and references appended as the filler does.
class NotaRegras {
public:
    // With aBase false the note is opened but holds no values, for cases that fill it from
    // nothing. A field named in aSem is missing from the dictionary, so the loop over base() below
    // has to skip it as well.
    explicit NotaRegras(nfe::TVersaoEsquema aVersao = nfe::pl_008a, bool aBase = true, const QStringList &aSem = {})
    {
        // The members, the temporary folder among them, are built before this body runs, so the
        // folder already exists when the dictionary is written into it.
        const QString arquivo = m_dir.filePath(QStringLiteral("NFeDataSets.xml"));
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(dicionario(aSem).toUtf8());
        // Closing flushes the text to disk. The data sets read the dictionary by its path a few
        // lines below, and without this they could find a file that is still empty or cut short.
        f.close();
        ds.SetDiretorioLogErro(m_dir.filePath(QStringLiteral("erros/")));
        // The version and the dictionary go in before Incluir, because Incluir opens the records
        // whose fields the dictionary describes. Values can be set by name only after that.
        ds.SetVersaoEsquema(aVersao);
        ds.SetXMLDicionario(arquivo);
        ds.Incluir();
        if (aBase) {
            for (const auto &[c, v] : base()) {
                if (!aSem.contains(c))
                    ds.Campo(c).SetAsString(v);
            }
        }
    }

    // A domestic sale to a consumer by CPF, one line of R$ 10.00, whose key matches its fields.
    static CamposNFe base()
    {
        // These arguments repeat the values listed below: the issue day, the state, the issuer's
        // CNPJ, the model, the series, the number, the emission type and the numeric code.
        // Changing one of them in the list alone leaves a key that no longer matches the note.
        const QString chave = nfe::MontarChaveNFe(
            QStringLiteral("2026-12-14"), QStringLiteral("35"), QStringLiteral("11222333000181"), QStringLiteral("55"),
            QStringLiteral("1"), QStringLiteral("77"), QStringLiteral("1"), QStringLiteral("12345678"));
        // ID_A03 is the key behind the prefix "NFe", and cDV_B23 is the key's last character, so
        // both follow the key built above. The totals of 10.00 suit one line of itemBase(), yet no
        // line is added here: a case that wants one calls item().
        return {{"versao_A02", "3.10"},
                {"ID_A03", "NFe" + chave},
                {"cUF_B02", "35"},
                {"cNF_B03", "12345678"},
                {"natOp_B04", "VENDA"},
                {"mod_B06", "55"},
                {"serie_B07", "1"},
                {"nNF_B08", "77"},
                {"dEmi_B09", "2026-12-14"},
                {"dhEmi_B09", "2026-12-14T10:00:00-03:00"},
                {"tpNF_B11", "1"},
                {"idDest_B11a", "1"},
                {"cMunFG_B12", "3550308"},
                {"tpImp_B21", "1"},
                {"tpEmis_B22", "1"},
                {"cDV_B23", chave.right(1)},
                {"tpAmb_B24", "2"},
                {"finNFe_B25", "1"},
                {"indFinal_B25a", "1"},
                {"indPres_B25b", "1"},
                {"procEmi_B26", "0"},
                {"verProc_B27", "PDV"},
                {"CNPJ_C02", "11222333000181"},
                {"xNome_C03", "LOJA"},
                {"cMun_C10", "3550308"},
                {"UF_C12", "SP"},
                {"IE_C17", "110042490114"},
                {"CRT_C21", "1"},
                {"CPF_E03", "11144477735"},
                {"xNome_E04", "CLIENTE"},
                {"cMun_E10", "3550308"},
                {"UF_E12", "SP"},
                {"cPais_E14", "1058"},
                {"indIEDest_E16a", "9"},
                {"modFrete_X02", "9"},
                {"vProd_W07", "10.00"},
                {"vNF_W16", "10.00"}};
    }
    static CamposNFe itemBase()
    {
        // The line is worth 10.00, the same as vProd_W07 and vNF_W16 in base(). A case that adds a
        // second line or changes vProd_I11 has to set the totals itself. The tax code goes in
        // CSOSN_N12a and not CST_N12, in step with CRT_C21 being 1.
        return {{"nItem_H02", "1"},     {"cProd_I02", "CAMISA"}, {"NCM_I05", "61091000"}, {"CFOP_I08", "5102"},
                {"vProd_I11", "10.00"}, {"indTot_I17b", "1"},    {"orig_N11", "0"},       {"CSOSN_N12a", "102"},
                {"CST_Q06", "07"},      {"CST_S06", "07"}};
    }

    // The pairs are applied in order, so when a name comes twice the last value stays. item()
    // relies on this to lay a case's changes over the base line.
    void campos(const CamposNFe &aValores)
    {
        for (const auto &[c, v] : aValores)
            ds.Campo(c).SetAsString(v);
    }
    // A line of the base item with the case's changes.
    void item(const CamposNFe &aValores = {})
    {
        // The line is left open after its fields are set, so a case can still change it through
        // campos() or ds. fechado() saves the last one.
        ds.IncluirItem();
        campos(itemBase());
        campos(aValores);
    }
    // One record of a repeatable group ("NREF", "NA", "DUP").
    void parte(const QString &aGrupo, const CamposNFe &aValores)
    {
        // Unlike item(), this saves its record at once. A case can therefore call it several times
        // in a row, and each call makes one record of the group.
        ds.IncluirPart(aGrupo);
        campos(aValores);
        ds.SalvarPart(aGrupo);
    }
    // The pending records posted, as the note's save leaves them.
    nfe::TzovNFeCustomDataSet &fechado()
    {
        // The open line is saved first. The loop then posts whatever other data set still has a
        // record being inserted or edited, the note's own header among them, and passes over those
        // with nothing pending.
        ds.SalvarItem();
        for (const auto &g : ds.ListDataSets()) {
            if (g->State() == dsInsert || g->State() == dsEdit)
                g->Post();
        }
        return ds.DataSetAtivo();
    }

    // Public so that a case can reach the data sets directly, and so that rodar() can hand a rule
    // the note while its records are still open.
    TzovNFeDataSets ds;

private:
    // Declared after ds, so it is destroyed first: the folder with the dictionary and the error
    // logs is gone by the time ds is destroyed.
    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nferegras-XXXXXX")};
};

// The rule of the class as the list of the version holds it, run once over the note (saved as
// the manual's rules see it, or still being filled as the adjustments see it): its failure's
// text, or "" when it passes.
inline QString rodar(const QString &aClasse, nfe::TVersaoManual aVersao, NotaRegras &aNota,
                     const QDateTime &aAgora = agora(), bool aSalva = true)
{
    // The class is looked up by name and manual version. When that version does not list it, the
    // caller gets a text that is neither empty nor in brackets, so a mistyped name or a wrong
    // version cannot be taken for a rule that passed.
    std::unique_ptr<nfe::TzovNFeRule> r = nfe::CriarRegraNFe(aClasse, aVersao);
    if (!r)
        return QStringLiteral("<sem a classe %1>").arg(aClasse);
    // With aSalva true, fechado() posts the pending records before the rule looks at them. With
    // false the rule sees the note with its line and header still open. The posting is lasting: a
    // later call on the same note finds it saved.
    r->SetDataSet(aSalva ? &aNota.fechado() : &aNota.ds.DataSetAtivo());
    // The rule's clock is the case's and not the system's, so a rule that compares the issue time
    // with the present gives the same result on any day.
    r->SetAgora(aAgora);
    // A rule reports a violation by throwing, and reaching the end means that it passed. Other
    // exception types are not caught here and go on to the test, so a broken fixture is not
    // mistaken for a violation.
    try {
        r->execute();
    } catch (const nfe::EzovNFeRuleException &e) {
        return e.message();
    }
    return {};
}

// The rule's name as the violation starts with it, or "" when it passes.
inline QString disparou(const QString &aFalha)
{
    // A text without the opening bracket, such as the one rodar() gives for an unknown class, goes
    // back whole, so the comparison in the test shows what went wrong.
    if (aFalha.isEmpty() || !aFalha.startsWith(QLatin1Char('[')))
        return aFalha;
    // For "[ABC] text" the closing bracket is at index 4, so mid(1, 3) gives "ABC".
    return aFalha.mid(1, aFalha.indexOf(QLatin1Char(']')) - 1);
}

} // namespace nferegrasteste

// Lets CamposNFe be the type of a column in a QtTest data table. The macro specialises a Qt
// template, so it has to stand outside the namespace and name the type in full.
Q_DECLARE_METATYPE(nferegrasteste::CamposNFe)
