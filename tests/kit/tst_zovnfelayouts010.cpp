// The NF-e notes of layout 010 written from the project's dictionary: the IBS, CBS and IS groups
// of each item in their order and only with what they hold, the government purchase and the
// advance payments in ide, the new totals, what pl_010a leaves out, and a whole pl_010b note the
// authority's schema takes once signed.
#include <kit/nfe/zovnfedatasets.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/fiscalxml/zovvira.h>
#include <tests/support/testcertificates.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

namespace nfe {

namespace {

using L10Campos = QList<QPair<QString, QString>>;
// Further records of repeated groups: the group and the fields of each record.
using L10Partes = QList<QPair<QString, L10Campos>>;

// SP, 2024-05-02, issuer 11222333000181, model 55, series 1, number 123, normal emission.
L10Campos l10Nota(const L10Campos &extra = {})
{
    // The list keeps its order and allows a name twice, unlike a map. extra comes last, so
    // preenche() sets a repeated field again and the later value stands.
    return L10Campos{{"versao_A02", "4.00"},     {"cUF_B02", "35"},
                     {"cNF_B03", "123"},         {"natOp_B04", "VENDA"},
                     {"mod_B06", "55"},          {"serie_B07", "1"},
                     {"nNF_B08", "123"},         {"dhEmi_B09", "2024-05-02T10:00:00-03:00"},
                     {"tpNF_B11", "1"},          {"idDest_B11a", "1"},
                     {"cMunFG_B12", "3550308"},  {"tpImp_B21", "1"},
                     {"tpEmis_B22", "1"},        {"tpAmb_B24", "2"},
                     {"finNFe_B25", "1"},        {"indFinal_B25a", "1"},
                     {"indPres_B25b", "1"},      {"procEmi_B26", "0"},
                     {"verProc_B27", "PDV 1.0"}, {"CNPJ_C02", "11222333000181"},
                     {"xNome_C03", "LOJA"},      {"CRT_C21", "3"},
                     {"modFrete_X02", "9"}}
           + extra;
}

// Reads as 35, 2405, issuer 11222333000181, model 55, series 001, number 000000123, emission type
// 1, code 00000123 and check digit 2, the key that the fields of l10Nota() lead to. The cases use
// it as the key of a referenced document.
const QString l10Chave = QStringLiteral("35240511222333000181550010000001231000001232");

} // namespace

// Both slots send their fields through nota(), which uses a new set for each note. grupos() looks
// for fragments in the text, row by row, while notaCompletaAssinada() takes one full note on
// through signing and schema validation. The temporary folder serves for the kit's error logs and
// for the test certificate.
class TstZovNFeLayouts010 : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfelayouts010-XXXXXX")};

    // Joins without cleaning the path, so a name ending in a slash, such as erros/, keeps it.
    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }

    static void preenche(TzovNFeDataSets &ds, const L10Campos &campos)
    {
        // Campo() is given no group, so the caller must have opened the note, the item or the
        // further record the values are meant for. Fields are set in the order of the list.
        for (const auto &[nome, valor] : campos)
            ds.Campo(nome).SetAsString(valor);
    }
    static void partes(TzovNFeDataSets &ds, const L10Partes &lista)
    {
        // Each entry opens a further record of its group, fills it and saves it. Two entries with
        // the same group name thus give two records, in the order of the list.
        for (const auto &[grupo, valores] : lista) {
            ds.IncluirPart(grupo);
            preenche(ds, valores);
            ds.SalvarPart(grupo);
        }
    }
    // One note of one item; the item's own records after its fields, then the note's.
    QString nota(TVersaoEsquema pacote, const L10Campos &campos, const L10Campos &item, const L10Partes &doItem = {},
                 const L10Partes &daNota = {})
    {
        TzovNFeDataSets ds;
        ds.SetDiretorioLogErro(p(QStringLiteral("erros/")));
        ds.SetVersaoEsquema(pacote);
        ds.SetXMLDicionario(TestSupport::buildPath("PDV_NFE_DICIONARIO"));
        ds.Incluir();
        preenche(ds, campos);
        // The note's further records go in while no item is open yet, so they follow the note's
        // own fields directly.
        partes(ds, daNota);
        ds.IncluirItem();
        preenche(ds, L10Campos{{"nItem_H02", "1"}, {"cProd_I02", "CAMISA"}} + item);
        // The item's fields have already filled the first UB record, so an entry for UB here
        // becomes the second record of the same item.
        partes(ds, doItem);
        // Has to come after the last record, since LoteNFe() is read for the finished note.
        ds.Salvar();
        return ds.LoteNFe().constFirst();
    }

private slots:
    // Rows: the package, the note's and the item's fields, the item's and the note's further
    // records, what the note holds and what it must not hold.
    void grupos_data()
    {
        // pacote is an int in the table and becomes a TVersaoEsquema again in grupos().
        QTest::addColumn<int>("pacote");
        QTest::addColumn<L10Campos>("campos");
        QTest::addColumn<L10Campos>("item");
        QTest::addColumn<L10Partes>("doItem");
        QTest::addColumn<L10Partes>("daNota");
        QTest::addColumn<QStringList>("contem");
        QTest::addColumn<QStringList>("naoContem");

        // With just these two fields IBSCBS closes right after cClassTrib: gIBSCBS is not opened
        // when none of its values is set.
        QTest::newRow("só CST e classificação")
            << int(pl_010a) << L10Campos{} << L10Campos{{"CST_UB13", "000"}, {"cClassTrib_UB14", "000001"}}
            << L10Partes{} << L10Partes{}
            << QStringList{"<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib>"
                           "</IBSCBS></imposto>"}
            << QStringList{"<IS>", "<gIBSCBS>"};
        // imposto closing right behind PIS shows that the unfilled tax groups leave no empty tags.
        QTest::newRow("UB vazio: imposto fechado")
            << int(pl_010b) << L10Campos{} << L10Campos{{"CST_Q06", "07"}} << L10Partes{} << L10Partes{}
            << QStringList{"<PIS><PISNT><CST>07</CST></PISNT></PIS></imposto>"}
            << QStringList{"<IS>", "<IBSCBS>", "<DFeReferenciado>"};
        // The item's fields make the first record and the doItem entry the second. The output goes
        // record by record, IS and IBSCBS, then IS and IBSCBS again, instead of both IS groups
        // first.
        QTest::newRow("dois registros UB em ordem")
            << int(pl_010a) << L10Campos{}
            << L10Campos{{"CSTIS_UB02", "000"},
                         {"vIS_UB11", "1.00"},
                         {"CST_UB13", "000"},
                         {"cClassTrib_UB14", "000001"}}
            << L10Partes{{"UB", {{"CSTIS_UB02", "001"}, {"CST_UB13", "200"}, {"cClassTrib_UB14", "200001"}}}}
            << L10Partes{}
            << QStringList{"<IS><CSTIS>000</CSTIS><vIS>1.00</vIS></IS><IBSCBS><CST>000</CST><cClassTrib>000001"
                           "</cClassTrib></IBSCBS><IS><CSTIS>001</CSTIS></IS><IBSCBS><CST>200</CST><cClassTrib>200001"
                           "</cClassTrib></IBSCBS></imposto>"}
            << QStringList{};
        // The amounts can be followed: 0.10% of 10.00 is the 0.01 of gIBSUF; 0.90% is 0.09 for the
        // CBS, of which 10% rounds to the 0.01 in gDif and leaves 0.08. vIBS_UB55 is not among the
        // fields, yet vIBS is expected as 0.01, equal to vIBSUF, the one IBS part given. gDif is
        // filled for gCBS and must not show up in gIBSUF.
        QTest::newRow("gIBSUF só taxa e valor")
            << int(pl_010a) << L10Campos{}
            << L10Campos{{"CST_UB13", "000"},     {"cClassTrib_UB14", "000001"}, {"vBC_UB16", "10.00"},
                         {"pIBSUF_UB18", "0.10"}, {"vIBSUF_UB35", "0.01"},       {"pCBS_UB56", "0.90"},
                         {"pDif_UB60", "10.00"},  {"vDif_UB61", "0.01"},         {"vCBS_UB67", "0.08"}}
            << L10Partes{} << L10Partes{}
            << QStringList{"<gIBSCBS><vBC>10.00</vBC><gIBSUF><pIBSUF>0.10</pIBSUF><vIBSUF>0.01</vIBSUF></gIBSUF>"
                           "<vIBS>0.01</vIBS><gCBS><pCBS>0.90</pCBS><gDif><pDif>10.00</pDif><vDif>0.01</vDif></gDif><vCBS>0.08</vCBS>"
                           "</gCBS></gIBSCBS>"}
            << QStringList{"<gIBSMun>", "<gDevTrib>", "<gRed>"};
        // Both groups belong to the item but not to its taxes: they stand between the closing
        // imposto and the closing det, vItem first.
        QTest::newRow("valor e documento referenciado do item")
            << int(pl_010a) << L10Campos{}
            << L10Campos{{"vItem_VB01", "10.00"}, {"chaveAcesso_VC02", l10Chave}, {"nItem_VC03", "2"}} << L10Partes{}
            << L10Partes{}
            << QStringList{"</imposto><vItem>10.00</vItem><DFeReferenciado><chaveAcesso>" + l10Chave
                           + "</chaveAcesso><nItem>2</nItem></DFeReferenciado></det>"}
            << QStringList{};
        // The two records share one gPagAntecipado element, with a refNFe each in the order given.
        // The closing ide in the expected text proves that nothing follows the group.
        QTest::newRow("pl_010b: dois pagamentos antecipados por último em ide")
            << int(pl_010b) << L10Campos{{"tpEnteGov_B32", "1"}} << L10Campos{} << L10Partes{}
            << L10Partes{{"GPAGANTECIPADO", {{"refNFe_BB02", l10Chave}}},
                         {"GPAGANTECIPADO", {{"refNFe_BB02", "35240511222333000181550010000001241000001248"}}}}
            << QStringList{"<gCompraGov><tpEnteGov>1</tpEnteGov></gCompraGov><gPagAntecipado><refNFe>" + l10Chave
                           + "</refNFe><refNFe>35240511222333000181550010000001241000001248</refNFe>"
                             "</gPagAntecipado></ide>"}
            << QStringList{};
        // vNF_W16 is the one total set, so the closing total tag must follow ICMSTot directly.
        QTest::newRow("sem compra governamental nem totais novos")
            << int(pl_010b) << L10Campos{{"vNF_W16", "10.00"}} << L10Campos{} << L10Partes{} << L10Partes{}
            << QStringList{"<vNF>10.00</vNF></ICMSTot></total>"}
            << QStringList{"<gCompraGov>", "<gPagAntecipado>", "<ISTot>", "<IBSCBSTot>", "<vNFTot>"};
        // Inside IBSCBSTot a subgroup opens when one of its fields is set: vIBSUF_W41 brings
        // gIBSUF, while gIBSMun and gMono, with nothing set, stay out. vNFTot comes last, outside
        // the other totals.
        QTest::newRow("totais IS, IBS/CBS e vNFTot")
            << int(pl_010a) << L10Campos{{"vIS_W33", "1.00"},  {"vBCIBSCBS_W35", "10.00"}, {"vIBSUF_W41", "0.01"},
                                         {"vIBS_W47", "0.01"}, {"vCBS_W56", "0.08"},       {"vNFTot_W60", "10.09"}}
            << L10Campos{} << L10Partes{} << L10Partes{}
            << QStringList{"</ICMSTot><ISTot><vIS>1.00</vIS></ISTot><IBSCBSTot><vBCIBSCBS>10.00</vBCIBSCBS><gIBS>"
                           "<gIBSUF><vIBSUF>0.01</vIBSUF></gIBSUF><vIBS>0.01</vIBS></gIBS><gCBS><vCBS>0.08</vCBS></"
                           "gCBS>"
                           "</IBSCBSTot><vNFTot>10.09</vNFTot></total>"}
            << QStringList{"<gMono>", "<gIBSMun>"};
        // The dictionary defines them; the older package still leaves them out (its notes have no
        // advance-payment group to fill).
        const L10Campos so010b{{"tpEnteGov_B32", "1"}, {"tpOperGov_B34", "2"}};
        // Both rows below write the item from these same fields, so a difference in its groups
        // comes from the package and not from the input.
        const L10Campos itens010b{{"CST_UB13", "000"},           {"cClassTrib_UB14", "000001"},
                                  {"vBC_UB16", "1.00"},          {"pAliqIBSUF_UB82b", "1"},
                                  {"vIBS_UB107", "1.00"},        {"vCredPresIBSZFM_UB111", "1"},
                                  {"indBemMovelUsado_I17c", "1"}};
        const L10Partes antecipado{{"GPAGANTECIPADO", {{"refNFe_BB02", l10Chave}}}};
        // tpEnteGov is written by both packages, so gCompraGov still appears here; it closes
        // without tpOperGov, and ide closes right behind it.
        QTest::newRow("pl_010a deixa fora o que é de pl_010b")
            << int(pl_010a) << so010b << itens010b << L10Partes{} << L10Partes{}
            << QStringList{"<gCompraGov><tpEnteGov>1</tpEnteGov></gCompraGov></ide>"}
            << QStringList{"<tpOperGov>",   "<gPagAntecipado>",  "<gTribCompraGov>",
                           "<gTransfCred>", "<gCredPresIBSZFM>", "<indBemMovelUsado>"};
        // gTribCompraGov is the last child of gIBSCBS, while gTransfCred and gCredPresIBSZFM stand
        // after it, still inside IBSCBS. The indTot in the last text comes from grupos(), not from
        // this row, and fixes the place of indBemMovelUsado right behind it.
        QTest::newRow("pl_010b escreve os seus")
            << int(pl_010b) << so010b << itens010b << L10Partes{} << antecipado
            << QStringList{"<tpOperGov>2</tpOperGov></gCompraGov><gPagAntecipado>",
                           "<gTribCompraGov><pAliqIBSUF>1</pAliqIBSUF></gTribCompraGov></gIBSCBS>"
                           "<gTransfCred><vIBS>1.00</vIBS></gTransfCred><gCredPresIBSZFM><vCredPresIBSZFM>1"
                           "</vCredPresIBSZFM></gCredPresIBSZFM></IBSCBS>",
                           "<indTot>1</indTot><indBemMovelUsado>1</indBemMovelUsado>"}
            << QStringList{};
    }
    void grupos()
    {
        QFETCH(int, pacote);
        QFETCH(L10Campos, campos);
        QFETCH(L10Campos, item);
        QFETCH(L10Partes, doItem);
        QFETCH(L10Partes, daNota);
        QFETCH(QStringList, contem);
        QFETCH(QStringList, naoContem);
        // item is added after indTot_I17b, so a row can still set another value for that field.
        const QString xml =
            nota(TVersaoEsquema(pacote), l10Nota(campos), L10Campos{{"indTot_I17b", "1"}} + item, doItem, daNota);
        // Checked before the fragments, because a fragment found in text that does not parse would
        // prove little.
        QVERIFY2(TzovVerUdidu::IsValidXml(xml), qPrintable(xml));
        for (const QString &c : contem)
            QVERIFY2(xml.contains(c), qPrintable(c + QStringLiteral("\n") + xml));
        for (const QString &c : naoContem)
            QVERIFY2(!xml.contains(c), qPrintable(c + QStringLiteral("\n") + xml));
    }

    // Every group the layout brings, signed in NFe: the schema of package 010b takes it.
    void notaCompletaAssinada()
    {
        // Adds what the fragment rows can do without but the schema asks for, such as the issuer's
        // address, the full set of ICMS totals and the payment. vNFTot is 10.10, the same as the
        // vItem of the note's one item.
        const L10Campos cabeca{{"cMunFGIBS_B12a", "3550308"}, {"tpEnteGov_B32", "1"},
                               {"pRedutor_B33", "10.0000"},   {"tpOperGov_B34", "1"},
                               {"xLgr_C06", "RUA A"},         {"nro_C07", "10"},
                               {"xBairro_C09", "CENTRO"},     {"cMun_C10", "3550308"},
                               {"xMun_C11", "SAO PAULO"},     {"UF_C12", "SP"},
                               {"CEP_C13", "01001000"},       {"IE_C17", "111222333444"},
                               {"CPF_E03", "11144477735"},    {"xNome_E04", "MARIA"},
                               {"xLgr_E06", "RUA B"},         {"nro_E07", "20"},
                               {"xBairro_E09", "CENTRO"},     {"cMun_E10", "3550308"},
                               {"xMun_E11", "SAO PAULO"},     {"UF_E12", "SP"},
                               {"indIEDest_E16a", "9"},       {"vBC_W03", "0.00"},
                               {"vICMS_W04", "0.00"},         {"vICMSDeson_W04a", "0.00"},
                               {"vFCP_W04h", "0.00"},         {"vBCST_W05", "0.00"},
                               {"vST_W06", "0.00"},           {"vFCPST_W06a", "0.00"},
                               {"vFCPSTRet_W06b", "0.00"},    {"vProd_W07", "10.00"},
                               {"vFrete_W08", "0.00"},        {"vSeg_W09", "0.00"},
                               {"vDesc_W10", "0.00"},         {"vII_W11", "0.00"},
                               {"vIPI_W12", "0.00"},          {"vIPIDevol_W12a", "0.00"},
                               {"vPIS_W13", "0.00"},          {"vCOFINS_W14", "0.00"},
                               {"vOutro_W15", "0.00"},        {"vNF_W16", "10.00"},
                               {"vIS_W33", "0.10"},           {"vBCIBSCBS_W35", "10.00"},
                               {"vNFTot_W60", "10.10"},       {"tPag_YA02", "01"},
                               {"vPag_YA03", "10.00"}};
        // The amounts fit together: 1.0000% of 10.00 is the vIS of 0.10, 0.1000% gives vIBSUF
        // 0.01, which with vIBSMun 0.00 makes vIBS 0.01, and 0.9000% gives vCBS 0.09. The header
        // repeats vIS and the base 10.00 in its totals, so a change here needs the same change
        // there.
        const L10Campos item{{"cEAN_I03", "SEM GTIN"},
                             {"xProd_I04", "ROUPA"},
                             {"NCM_I05", "61091000"},
                             {"CFOP_I08", "5102"},
                             {"uCom_I09", "UN"},
                             {"qCom_I10", "1.0000"},
                             {"vUnCom_I10a", "10.00"},
                             {"vProd_I11", "10.00"},
                             {"cEANTrib_I12", "SEM GTIN"},
                             {"uTrib_I13", "UN"},
                             {"qTrib_I14", "1.0000"},
                             {"vUnTrib_I14a", "10.00"},
                             {"indTot_I17b", "1"},
                             {"orig_N11", "0"},
                             {"CSOSN_N12a", "102"},
                             {"CST_Q06", "07"},
                             {"CST_S06", "07"},
                             {"CSTIS_UB02", "000"},
                             {"cClassTribIS_UB03", "000001"},
                             {"vBCIS_UB05", "10.00"},
                             {"pIS_UB06", "1.0000"},
                             {"vIS_UB11", "0.10"},
                             {"CST_UB13", "000"},
                             {"cClassTrib_UB14", "000001"},
                             // The IBS and CBS of the item, with the group's IBS the schema requires.
                             {"vBC_UB16", "10.00"},
                             {"pIBSUF_UB18", "0.1000"},
                             {"vIBSUF_UB35", "0.01"},
                             {"pIBSMun_UB37", "0.0000"},
                             {"vIBSMun_UB54", "0.00"},
                             {"vIBS_UB55", "0.01"},
                             {"pCBS_UB56", "0.9000"},
                             {"vCBS_UB67", "0.09"},
                             {"vItem_VB01", "10.10"}};
        const QString xml = nota(pl_010b, l10Nota(cabeca), item, {}, {{"GPAGANTECIPADO", {{"refNFe_BB02", l10Chave}}}});
        QString erro;
        // Writes the certificate into the folder that CertificateStore is given below. The name
        // and the password used here must be the ones put in SignerSettings, or the signer cannot
        // find or open it. The last argument collects the reason shown if this step fails.
        QVERIFY2(TestSupport::makePkcs12(m_dir.path(), QStringLiteral("LOJA"), QStringLiteral("LOJA:11222333000181"),
                                         QStringLiteral("s-1"), &erro),
                 qPrintable(erro));
        TzovVirA vira{CertificateStore(m_dir.path())};
        SignerSettings s;
        s.certificateName = QStringLiteral("LOJA");
        s.certificatePassword = "s-1";
        vira.setSignerSettings(s);
        // One constant for both the NFe wrapper and the validation, so the namespace declared in
        // the note is the one the schema check is told to use.
        const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
        // nota() gives infNFe without its parent. The NFe around it has to be there before
        // signing: infNFe inherits the namespace declared on it, and that namespace is part of the
        // canonical text the digest is taken from. The Id to sign is NFe followed by the key read
        // from the same note, as in the Id attribute.
        const QString nfe = vira.SignXmlById(QStringLiteral("<NFe xmlns=\"%1\">%2</NFe>").arg(ns, xml),
                                             QStringLiteral("NFe") + GetChaveIdInfNFe(xml));
        // Declared outside the try so that the handler can still read ValidatorErrors().
        TzovVerUdidu u;
        try {
            // Validates nfe, the signed text with its NFe root, not the bare infNFe held in xml;
            // the schema expects the signature inside NFe.
            u.ValidateSchema(nfe, ns,
                             QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("nfe_v4.00.xsd")));
        } catch (const PdvError &e) {
            // Joins the exception's message, the validator's own list and the note before signing,
            // so a rejected element can be traced from the test output alone.
            QFAIL(qPrintable(e.message() + QLatin1Char('\n') + u.ValidatorErrors().join(QLatin1Char('\n'))
                             + QLatin1Char('\n') + xml));
        }
    }
};

} // namespace nfe

using TstZovNFeLayouts010Global = nfe::TstZovNFeLayouts010;
PDV_TEST_GUILESS_MAIN(TstZovNFeLayouts010Global)
#include "tst_zovnfelayouts010.moc"
