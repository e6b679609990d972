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
    return QDateTime(QDate(2026, 12, 14), QTime(10, 0));
}

// The fields in aSem are left out of their groups.
inline QString dicionario(const QStringList &aSem = {})
{
    struct Grupo {
        const char *nome, *campos, *master;
    };
    static const Grupo grupos[] = {
        {"A", "versao_A02 ID_A03", ""},
        {"B",
         "cUF_B02 cNF_B03 natOp_B04 mod_B06 serie_B07 nNF_B08 dEmi_B09 dhEmi_B09 dSaiEnt_B10 dhSaiEnt_B10 "
         "hSaiEnt_B10a tpNF_B11 idDest_B11a cMunFG_B12 tpImp_B21 tpEmis_B22 cDV_B23 tpAmb_B24 finNFe_B25 "
         "indFinal_B25a indPres_B25b procEmi_B26 verProc_B27 dhCont_B28 xJust_B29",
         ""},
        {"NREF",
         "refNFe_B13 cUF_B15 AAMM_B16 CNPJ_B17 mod_B18 serie_B19 nNF_B20 CNPJ_B20d CPF_B20e IE_B20f mod_B20g "
         "serie_B20h nNF_B20ha refCTe_B20i mod_B20k nECF_B20l nCOO_B20m refNFe_BA02 CNPJ_BA06 CNPJ_BA13 CPF_BA14 "
         "refCTe_BA19",
         ""},
        {"C", "CNPJ_C02 CPF_C02a xNome_C03 cMun_C10 UF_C12 IE_C17 IEST_C18 IM_C19 CRT_C21", ""},
        {"D", "CNPJ_D02 xOrgao_D03", ""},
        {"E", "CNPJ_E02 CPF_E03 idEstrangeiro_E03a xNome_E04 cMun_E10 UF_E12 cPais_E14 indIEDest_E16a IE_E17 ISUF_E18",
         ""},
        {"F", "CNPJ_F02 CPF_F02a cMun_F07 UF_F09", ""},
        {"G", "CNPJ_G02 CPF_G02a cMun_G07 UF_G09", ""},
        {"H", "nItem_H02", ""},
        {"I",
         "cProd_I02 cEAN_I03 NCM_I05 CEST_I05c CFOP_I08 vProd_I11 cEANTrib_I12 vFrete_I15 vSeg_I16 vDesc_I17 "
         "vOutro_I17a indTot_I17b",
         "H"},
        {"DI", "nDI_I19 dDesemb_I23 tpViaTransp_I23a vAFRMM_I23b tpIntermedio_I23c CNPJ_I23d UFTerceiro_I23e", "H"},
        {"ADI", "nAdicao_I26 nDraw_I29a", "H"},
        {"DETEXPORT", "nDraw_I51", "H"},
        {"EXPORTIND", "chNFe_I54", "H"},
        {"J", "tpOp_J02", "H"},
        {"K", "nLote_K02", "H"},
        {"L", "nSerie_L02", "H"},
        {"L1",
         "cProdANP_L102 UFCons_L120 cProdANP_LA02 pMixGN_LA03 UFCons_LA06 nBico_LA12 vEncIni_LA15 vEncFin_LA16 "
         "nRECOPI_LB01",
         "H"},
        {"M", "vTotTrib_M02", "H"},
        {"N",
         "orig_N11 CST_N12 CSOSN_N12a vBC_N15 pICMS_N16 vICMSOp_N16a pDif_N16b vICMSDif_N16c vICMS_N17 vBCST_N21 "
         "vICMSST_N23 UFST_N24 vICMSSTRet_N27 vICMSDeson_N27a motDesICMS_N28",
         "H"},
        {"NA",
         "vBCUFDest_NA03 pFCPUFDest_NA05 pICMSInter_NA09 pICMSInterPart_NA11 vFCPUFDest_NA13 vICMSUFDest_NA15 "
         "vICMSUFRemet_NA17",
         "H"},
        {"O", "cEnq_O06 CST_O09 vIPI_O14", "H"},
        {"P", "vII_P04", "H"},
        {"Q", "CST_Q02 CST_Q06 vBC_Q07 pPIS_Q08 vPIS_Q09 qBCProd_Q10 vAliqProd_Q11", "H"},
        {"R", "vPIS_R06", "H"},
        {"S", "CST_S06 vBC_S07 pCOFINS_S08 qBCProd_S09 vAliqProd_S10 vCOFINS_S11", "H"},
        {"T", "vCOFINS_T06", "H"},
        {"U",
         "vBC_U02 vISSQN_U04 cMunFG_U05 vDeducao_U07 vOutro_U08 vDescIncond_U09 vDescCond_U10 vISSRet_U11 cMun_U14",
         "H"},
        {"V", "infAdProd_V01", "H"},
        {"W",
         "vBC_W03 vICMS_W04 vICMSDeson_W04a vFCPUFDest_W04c vICMSUFDest_W04e vICMSUFRemet_W04g vBCST_W05 vST_W06 "
         "vProd_W07 vFrete_W08 vSeg_W09 vDesc_W10 vII_W11 vIPI_W12 vPIS_W13 vCOFINS_W14 vOutro_W15 vNF_W16 "
         "vTotTrib_W16a vServ_W18 vBC_W19 vISS_W20 vPIS_W21 vCOFINS_W22 vDeducao_W22b vOutro_W22c vDescIncond_W22d "
         "vDescCond_W22e vISSRet_W22f",
         ""},
        {"X", "modFrete_X02 CNPJ_X04 CPF_X05 IE_X07 UF_X10 cMunFG_X17", ""},
        {"Y", "nFat_Y03", ""},
        {"DUP", "nDup_Y08", ""},
        {"Z", "infCpl_Z03 UFEmbarq_ZA02 xLocEmbarq_ZA03 UFSaidaPais_ZA02 xLocExporta_ZA03 xLocDespacho_ZA04 xNEmp_ZB02",
         ""},
        {"REBOQUE", "placa_X23", ""},
        {"VOL", "qVol_X27", ""},
        {"LACRE", "nLacre_X34", ""},
        {"PROCREF", "nProc_Z11", ""},
        {"OBSCONT", "xTexto_Z06", ""},
        {"MANAGER", "", ""},
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe>");
    for (const Grupo &g : grupos) {
        QString c = QStringLiteral("<c nome=\"handle\" tamanho=\"10\"/>"), m;
        if (*g.master) {
            c += QStringLiteral("<c nome=\"handle%1\" tamanho=\"10\"/>").arg(QLatin1String(g.master));
            m = QStringLiteral("mastersource=\"%1\" masterfield=\"handle\" keyfield=\"handle%1\"")
                    .arg(QLatin1String(g.master));
        }
        for (const QString &f : QString::fromLatin1(g.campos).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!aSem.contains(f))
                c += QStringLiteral("<c nome=\"%1\" tamanho=\"60\" tpnode=\"elemento\" visible=\"s\"/>").arg(f);
        xml += QStringLiteral("<%1><campos>%2</campos><master %3/></%1>").arg(QLatin1String(g.nome), c, m);
    }
    return xml + QStringLiteral("</NFe>");
}

// A note being filled, its items and references appended as the filler does.
class NotaRegras {
public:
    explicit NotaRegras(nfe::TVersaoEsquema aVersao = nfe::pl_008a, bool aBase = true, const QStringList &aSem = {})
    {
        const QString arquivo = m_dir.filePath(QStringLiteral("NFeDataSets.xml"));
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(dicionario(aSem).toUtf8());
        f.close();
        ds.SetDiretorioLogErro(m_dir.filePath(QStringLiteral("erros/")));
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
        const QString chave = nfe::MontarChaveNFe(
            QStringLiteral("2026-12-14"), QStringLiteral("35"), QStringLiteral("11222333000181"), QStringLiteral("55"),
            QStringLiteral("1"), QStringLiteral("77"), QStringLiteral("1"), QStringLiteral("12345678"));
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
        return {{"nItem_H02", "1"},     {"cProd_I02", "CAMISA"}, {"NCM_I05", "61091000"}, {"CFOP_I08", "5102"},
                {"vProd_I11", "10.00"}, {"indTot_I17b", "1"},    {"orig_N11", "0"},       {"CSOSN_N12a", "102"},
                {"CST_Q06", "07"},      {"CST_S06", "07"}};
    }

    void campos(const CamposNFe &aValores)
    {
        for (const auto &[c, v] : aValores)
            ds.Campo(c).SetAsString(v);
    }
    // A line of the base item with the case's changes.
    void item(const CamposNFe &aValores = {})
    {
        ds.IncluirItem();
        campos(itemBase());
        campos(aValores);
    }
    // One record of a repeatable group ("NREF", "NA", "DUP").
    void parte(const QString &aGrupo, const CamposNFe &aValores)
    {
        ds.IncluirPart(aGrupo);
        campos(aValores);
        ds.SalvarPart(aGrupo);
    }
    // The pending records posted, as the note's save leaves them.
    nfe::TzovNFeCustomDataSet &fechado()
    {
        ds.SalvarItem();
        for (const auto &g : ds.ListDataSets()) {
            if (g->State() == dsInsert || g->State() == dsEdit)
                g->Post();
        }
        return ds.DataSetAtivo();
    }

    TzovNFeDataSets ds;

private:
    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nferegras-XXXXXX")};
};

// The rule of the class as the list of the version holds it, run once over the note (saved as
// the manual's rules see it, or still being filled as the adjustments see it): its failure's
// text, or "" when it passes.
inline QString rodar(const QString &aClasse, nfe::TVersaoManual aVersao, NotaRegras &aNota,
                     const QDateTime &aAgora = agora(), bool aSalva = true)
{
    std::unique_ptr<nfe::TzovNFeRule> r = nfe::CriarRegraNFe(aClasse, aVersao);
    if (!r)
        return QStringLiteral("<sem a classe %1>").arg(aClasse);
    r->SetDataSet(aSalva ? &aNota.fechado() : &aNota.ds.DataSetAtivo());
    r->SetAgora(aAgora);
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
    if (aFalha.isEmpty() || !aFalha.startsWith(QLatin1Char('[')))
        return aFalha;
    return aFalha.mid(1, aFalha.indexOf(QLatin1Char(']')) - 1);
}

} // namespace nferegrasteste

Q_DECLARE_METATYPE(nferegrasteste::CamposNFe)
