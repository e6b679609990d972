// The console's note for the kit's tests: issuer, a recipient by CPF, the items, the totals and
// cash paid with change, written through the layout of the package.
#pragma once

#include <kit/nfce/zovnfcelayouts.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <algorithm>

using Valores = QList<QPair<QString, QString>>;

// The fields in doItem are laid over every item and those in daNota over the header. The totals
// are computed from itens alone, so a price changed through doItem does not reach them, and a
// total or a payment given in daNota is overwritten further down.
inline void preencheNotaDoConsole(nfce::TzovNFCeCustomDataSet &n, nfce::TVersaoEsquema versao, int itens = 3, const Valores &doItem = {},
                                  const Valores &daNota = {})
{
    const auto set = [&](const Valores &valores) {
        for (const auto &[c, v] : valores)
            n.Campo(c).SetAsString(v);
    };
    // Neither the key nor its check digit is set in this function. Callers read the key from the
    // text that the layout produces when the note is saved.
    n.Incluir();
    set({{"versao_A02", "4.00"}, {"cUF_B02", "35"}, {"cNF_B03", "123"}, {"natOp_B04", "VENDA"}, {"mod_B06", "65"}, {"serie_B07", "1"},
         {"nNF_B08", "10"}, {"dhEmi_B09", "2026-12-14T10:00:00-03:00"}, {"tpNF_B11", "1"}, {"idDest_B11a", "1"}, {"cMunFG_B12", "3550308"},
         {"tpImp_B21", "4"}, {"tpEmis_B22", "1"}, {"tpAmb_B24", "2"}, {"finNFe_B25", "1"}, {"indFinal_B25a", "1"}, {"indPres_B25b", "1"},
         {"procEmi_B26", "0"}, {"verProc_B27", "PDV 25.013"}});
    set({{"CNPJ_C02", "12345678000195"}, {"xNome_C03", "Loja & Cia"}, {"xFant_C04", "LOJA"}, {"xLgr_C06", "RUA A"}, {"nro_C07", "10"},
         {"xBairro_C09", "CENTRO"}, {"cMun_C10", "3550308"}, {"xMun_C11", "SAO PAULO"}, {"UF_C12", "SP"}, {"CEP_C13", "01001000"},
         {"cPais_C14", "1058"}, {"xPais_C15", "BRASIL"}, {"IE_C17", "111222333444"}, {"CRT_C21", "3"}});
    set({{"CPF_E03", "12345678909"}, {"xNome_E04", "MARIA"}, {"indIEDest_E16a", "9"}});
    set(daNota);
    // Items count from 1, and that number also goes into the product's code and name, which lets a
    // test find one line. Each line is worth 10.00 with 1.80 of ICMS, that is 18 per cent.
    for (int i = 1; i <= itens; ++i) {
        n.IncluirItem();
        const QString s = QString::number(i);
        set({{"nItem_H02", s}, {"cProd_I02", "P" + s}, {"cEAN_I03", "SEM GTIN"}, {"xProd_I04", "CAMISETA " + s}, {"NCM_I05", "61091000"},
             {"CFOP_I08", "5102"}, {"uCom_I09", "UN"}, {"qCom_I10", "1.0000"}, {"vUnCom_I10a", "10.00"}, {"vProd_I11", "10.00"},
             {"cEANTrib_I12", "SEM GTIN"}, {"uTrib_I13", "UN"}, {"qTrib_I14", "1.0000"}, {"vUnTrib_I14a", "10.00"}, {"indTot_I17b", "1"},
             {"vTotTrib_M02", "3.00"}, {"Orig_N11", "0"}, {"CST_N12", "00"}, {"modBC_N13", "3"}, {"vBC_N15", "10.00"}, {"pICMS_N16", "18.00"},
             {"vICMS_N17", "1.80"}, {"CST_Q06", "07"}, {"CST_S06", "07"}});
        set(doItem);
        n.SalvarItem();
    }
    // The totals are the sums of the items, as the authority checks them; 50,00 in cash.
    const auto reais = [](int centavos) { return QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0')); };
    // Amounts are whole centavos, so the sums are exact. Three items make 3000, paid with 5000:
    // "30.00", "50.00" and a change of "20.00". From five items on, the payment equals the total
    // and the change is "0.00".
    const int total = 1000 * itens, pago = std::max(5000, total);
    set({{"vBC_W03", reais(total)}, {"vICMS_W04", reais(180 * itens)}, {"vICMSDeson_W04a", "0.00"}, {"vFCP_W04h", "0.00"},
         {"vBCST_W05", "0.00"}, {"vST_W06", "0.00"}, {"vFCPST_W06a", "0.00"}, {"vFCPSTRet_W06b", "0.00"}, {"vProd_W07", reais(total)},
         {"vFrete_W08", "0.00"}, {"vSeg_W09", "0.00"}, {"vDesc_W10", "0.00"}, {"vII_W11", "0.00"}, {"vIPI_W12", "0.00"},
         {"vIPIDevol_W12a", "0.00"}, {"vPIS_W13", "0.00"}, {"vCOFINS_W14", "0.00"}, {"vOutro_W15", "0.00"}, {"vNF_W16", reais(total)},
         {"vTotTrib_W16a", reais(300 * itens)}, {"modFrete_X02", "9"}, {"infCpl_Z03", "Obrigado"}});
    if (versao >= nfce::pl_009)  // the change has its group from this package on
        n.Campo(QStringLiteral("vTroco_YA09")).SetAsString(reais(pago - total));
    // The payment is a record of its own: it has to be opened before its fields are set and saved
    // afterwards.
    n.IncluirPart(QStringLiteral("YA"));
    set({{"indPag_YA01b", "0"}, {"tPag_YA02", "01"}, {"vPag_YA03", reais(pago)}});
    n.SalvarPart(QStringLiteral("YA"));
}
