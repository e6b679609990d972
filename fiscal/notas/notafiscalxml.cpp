/*
 * Turns the stored rows of a fiscal note into the fields of the NF-e (model 55) or NFC-e (model
 * 65) XML. Callers pass the header, item or instalment row as a QVariantMap, and the values go to
 * a NotaXmlDestino under the tag name joined to its layout id. A ModeloNota carries the
 * differences between the two models, so the writers test its flags rather than the model number.
 * Some writers also feed later ones: the item writers add up the approximate taxes that the totals
 * need, and the payment writer returns the amount that counts towards the change.
 */
#include "notafiscalxml.h"

#include "movnotafiscal_rules.h"
#include "nfe.h"
#include "nfe_geranota.h"
#include "notafiscalxml_p.h"

#include <cloud/zeltonuvemapi.h>
#include <core/transactionguard.h>

#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>

namespace notafiscalxml {

namespace {

// A column absent from the row reads as empty text, just like a null one. A misspelt column name
// therefore raises no error and simply leaves the field blank.
QString textoDe(const QVariantMap &r, const char *coluna)
{
    return r.value(QLatin1String(coluna)).toString();
}

Currency valorDe(const QVariantMap &r, const char *coluna)
{
    return Currency::fromVariant(r.value(QLatin1String(coluna)));
}

} // namespace

// Options not set here keep the defaults of ModeloNota. A new difference between the models
// belongs in these two factories, with the writers testing the flag.
ModeloNota ModeloNota::nfe()
{
    ModeloNota m;
    m.modelo = QStringLiteral("55");
    m.digitosFone = 8;
    m.inscricaoSubstituto = true;
    m.partilhaInterestadual = true;
    m.ipiDevolvido = true;
    m.creditoSimples900 = true;
    m.transporte = true;
    return m;
}

ModeloNota ModeloNota::nfce()
{
    ModeloNota m;
    m.modelo = QStringLiteral("65");
    m.integracaoPix = true;
    m.unidadeLimpa = true;
    m.descricaoHomologacao = true;
    return m;
}

// Returns the note's cNF, drawing one only when none is stored. The number is part of the access
// key, so generating the XML of the same note again has to reuse it. Stored text passes through an
// integer and comes back without leading zeros.
QString codigoNumerico(FbDatabase &db, int codigoNota, const QString &armazenado)
{
    if (inteiro64(armazenado) != 0)
        return QString::number(inteiro64(armazenado));
    // The upper bound is exclusive, so the draw runs from 1 to 99999998: at most eight digits, and
    // not 0, which the test above takes as no number stored.
    const QString cnf = QString::number(QRandomGenerator::global()->bounded(1, 99999999));
    // The number is committed in a transaction of its own before it is returned, so it stays with
    // the note even if building the XML fails later.
    TransactionGuard guarda(db);
    FbStatement st(guarda.transaction(),
                   QStringLiteral("update NOTAFISCAL set NFS_CNF = :NFS_CNF where NFS_COD = :NFS_COD"));
    st.setParam(QStringLiteral("NFS_CNF"), cnf.toInt());
    st.setParam(QStringLiteral("NFS_COD"), codigoNota);
    st.execute();
    guarda.commit();
    return cnf;
}

void escreveIdentificacao(NotaXmlDestino &d, const QVariantMap &n, const ModeloNota &m, const QString &cUF,
                          const QString &cnf, int ambiente, const QString &versaoPrograma)
{
    const auto v = [&n](const char *c) { return textoDe(n, c); };
    const QString fin = v("NFS_FIN").trimmed();
    const QString grupo = v("OPC_GNO").trimmed();
    d.campo("versao_A02", QStringLiteral("4.00"));
    d.campo("cUF_B02", cUF);
    d.campo("cNF_B03", cnf);
    // The order of the tests matters: a complementary note (purpose 2) takes the fixed text
    // whatever its operation group. Group N without a NOP_NOM falls through to the name of the
    // commercial operation, so the field is not left blank for want of that name.
    if (fin == QLatin1String("2"))
        d.campo("natOp_B04", QStringLiteral("NOTA FISCAL COMPLEMENTAR"));
    else if (grupo == QLatin1String("C"))
        d.campo("natOp_B04", limpo(v("CFO_NOM"), 60));
    else if (grupo == QLatin1String("N") && !v("NOP_NOM").trimmed().isEmpty())
        d.campo("natOp_B04", limpo(v("NOP_NOM"), 60));
    else
        d.campo("natOp_B04", limpo(v("OPC_NOM"), 60));
    d.campo("mod_B06", m.modelo);
    // Only the digits of the series count, and leading zeros go: "001" is written as "1".
    d.campo("serie_B07", QString::number(inteiro64(SomenteNumeros(v("NFS_SER")))));
    d.campo("nNF_B08", v("NFS_NRO"));
    const QString sentido = v("NFS_SEN").trimmed();
    // Directions E, F and G are entries (0); any other value, including a blank one, is written as
    // an exit (1).
    d.campo("tpNF_B11",
            (sentido == QLatin1String("E") || sentido == QLatin1String("F") || sentido == QLatin1String("G"))
                ? QStringLiteral("0")
                : QStringLiteral("1"));
    d.campo("cMunFG_B12", v("DOF_MUN_IBG"));
    d.campo("cDV_B23", QString());
    d.campo("tpAmb_B24", QString::number(ambiente));
    d.campo("finNFe_B25", fin);
    d.campo("procEmi_B26", QStringLiteral("0"));
    d.campo("verProc_B27", versaoPrograma);
}

// The layout wants the moment and the reason of the contingency together, so both are written in
// one call. The reason must have at least 15 characters, which a shorter replacement text would
// have to respect.
void escreveContingencia(NotaXmlDestino &d, const QString &dataHora)
{
    d.campo("dhCont_B28", dataHora);
    d.campo("xJust_B29", QStringLiteral("PARADA DO SERVIDOR DA SEFAZ DE ORIGEM"));
}

void escreveEmitente(NotaXmlDestino &d, const QVariantMap &n, const ModeloNota &m)
{
    const auto v = [&n](const char *c) { return textoDe(n, c); };
    // The document is cut to 14 characters but not stripped of punctuation, unlike the state
    // registration below, so the column has to hold the bare number.
    d.campo("CNPJ_C02", v("DOF_INF").left(14));
    d.campo("xNome_C03", limpo(v("DOF_RAZ"), 60));
    d.campo("xFant_C04", limpo(v("DOF_NMF"), 60));
    d.campo("xLgr_C06", limpo(v("DOF_END"), 60));
    d.campo("nro_C07", numeroEndereco(v("DOF_NRO")));
    d.campo("xCpl_C08", limpo(v("DOF_CPL"), 60));
    d.campo("xBairro_C09", limpo(v("DOF_BAI"), 60));
    d.campo("cMun_C10", v("DOF_MUN_IBG"));
    d.campo("xMun_C11", limpo(v("DOF_MUN_NOM"), 60));
    d.campo("UF_C12", v("DOF_MUN_EST").left(2));
    d.campo("CEP_C13", zeros(8, SomenteNumeros(v("DOF_CEP"))));
    d.campo("cPais_C14", QStringLiteral("1058"));
    d.campo("xPais_C15", QStringLiteral("BRASIL"));
    d.campo("fone_C16", fone(v("DOF_DDD"), v("DOF_FON"), m.digitosFone));
    d.campo("IE_C17", SomenteNumeros(v("DOF_INE")).left(14));
    // The tax regime comes from the note's own column, not from the issuer's DOF_ columns used
    // around it.
    d.campo("CRT_C21", v("NFS_REG").trimmed());
    if (m.inscricaoSubstituto)
        d.campo("IEST_C18", v("FST_INE").trimmed());
}

void escreveEnderecoDestinatario(NotaXmlDestino &d, const QVariantMap &n)
{
    const auto v = [&n](const char *c) { return textoDe(n, c); };
    d.campo("xLgr_E06", limpo(v("CLI_END"), 60));
    d.campo("nro_E07", numeroEndereco(v("CLI_NRO")));
    d.campo("xCpl_E08", limpo(v("CLI_CPL"), 60));
    d.campo("xBairro_E09", limpo(v("CLI_BAI"), 60));
    d.campo("cMun_E10", v("MUN_IBG"));
    d.campo("xMun_E11", limpo(v("MUN_NOM")));
    d.campo("UF_E12", v("MUN_EST").left(2));
    d.campo("CEP_E13", zeros(8, SomenteNumeros(v("CLI_CEP"))));
}

// Looks the recipient's country up by its code. When the code is not found both fields are still
// written, but empty.
void escrevePaisDestinatario(NotaXmlDestino &d, FbDatabase &db, const QVariantMap &n)
{
    QString ibge, nome;
    TSQLQuery pais(db);
    if (locateSqlBound(QStringLiteral("PAIS"), pais, {QStringLiteral("PAI_COD")},
                       {int(inteiro64(textoDe(n, "CLI_PAS")))})) {
        ibge = pais.FieldByName(QStringLiteral("PAI_IBG"))->AsString();
        nome = pais.FieldByName(QStringLiteral("PAI_NOM"))->AsString();
    }
    d.campo("cPais_E14", ibge);
    d.campo("xPais_E15", nome);
}

// Writes the goods part of one item. `numero` starts at 1, and in the test environment the first
// item matters for the description.
void escreveProduto(NotaXmlDestino &d, const QVariantMap &i, const ModeloNota &m, int numero, const QString &fin,
                    const QString &cfopNota, bool homologacao)
{
    const auto t = [&i](const char *c) { return textoDe(i, c); };
    const auto v = [&i](const char *c) { return valorDe(i, c); };
    d.campo("nItem_H02", QString::number(numero));
    // An adjustment note (purpose 3) has no real product, so the code is built from the note's
    // CFOP: 5949 gives "CFOP5949".
    d.campo("cProd_I02", fin == QLatin1String("3") ? QStringLiteral("CFOP") + cfopNota : t("PRO_CCP").trimmed());
    // In the test environment an NFC-e must carry this fixed description on its first item; the
    // second item onwards keeps its own name. The two name columns are joined without a separator
    // before the cut to 120.
    d.campo("xProd_I04", m.descricaoHomologacao && homologacao && numero == 1
                             ? QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
                             : limpo(t("NFI_PN1") + t("NFI_PN2"), 120));
    const QString gtin = t("PRO_EAN").trimmed().isEmpty() ? QStringLiteral("SEM GTIN") : t("PRO_EAN").trimmed();
    d.campo("cEAN_I03", gtin);
    d.campo("cEANTrib_I12", gtin);
    d.campo("NCM_I05", SomenteNumeros(t("PRO_CFI")).left(8));
    d.campo("CFOP_I08", t("NFI_CFO").left(4));
    const QString unidade = t("NFI_UND");
    const bool semUnidade = unidade.trimmed().isEmpty();
    if (m.unidadeLimpa) {
        d.campo("uCom_I09", semUnidade ? QStringLiteral("UN") : limpo(unidade).trimmed());
        d.campo("uTrib_I13", semUnidade ? QStringLiteral("UN") : limpo(unidade.left(6)));
    } else {
        d.campo("uCom_I09", semUnidade ? QStringLiteral("UN") : unidade.trimmed());
        d.campo("uTrib_I13", semUnidade ? QStringLiteral("UN") : unidade.left(6));
    }
    // The commercial and taxable quantities and prices are the same because both units come from
    // NFI_UND. A separate taxable unit would need its own quantity and price, as each pair has to
    // multiply out to the item value.
    d.campo("qCom_I10", valor4(v("NFI_QTD")));
    d.campo("qTrib_I14", valor4(v("NFI_QTD")));
    d.campo("vUnCom_I10a", valor4(v("NFI_VLR")));
    d.campo("vUnTrib_I14a", valor4(v("NFI_VLR")));
    d.campo("vProd_I11", valor2(v("NFI_TOT")));
    if (v("NFI_VLF") > Currency())
        d.campo("vFrete_I15", valor2(v("NFI_VLF")));
    if (v("NFI_VLS") > Currency())
        d.campo("vSeg_I16", valor2(v("NFI_VLS")));
    if (v("NFI_DES") > Currency())
        d.campo("vDesc_I17", valor2(v("NFI_DES")));
    // The layout has one field for other charges, so expenses and surcharge go in together: 2.00
    // and 3.00 give 5.00. The totals add the same pair for the note.
    if (v("NFI_VLD") + v("NFI_ACR") > Currency())
        d.campo("vOutro_I17a", valor2(v("NFI_VLD") + v("NFI_ACR")));
    d.campo("indTot_I17b", QStringLiteral("1"));
}

// Writes the item's ICMS and, when one applies, its CEST, and returns the tax code that
// escreveIcms chose.
QString escreveIcmsItem(NotaXmlDestino &d, FbDatabase &db, const TNFe &nfe, const QVariantMap &i, const ModeloNota &m,
                        bool simples, Currency taxaSimples)
{
    const auto v = [&i](const char *c) { return valorDe(i, c); };
    const auto campo = [&d](const char *nome, const QString &valor) { d.campo(nome, valor); };
    // The first character of NFI_CST is the origin of the goods, so "0101" gives CSOSN "101". A
    // three-character CST such as "060" leaves "60", which matches none of the codes below.
    const QString csosn = textoDe(i, "NFI_CST").trimmed().mid(1, 3);
    Currency credito;
    // Only these codes pass an ICMS credit on to the buyer, and 900 does so only on the NF-e. In
    // the other cases the credit stays zero.
    if (simples
        && (csosn == QLatin1String("101") || csosn == QLatin1String("201")
            || (m.creditoSimples900 && csosn == QLatin1String("900"))))
        credito = CreditoSimplesNacional(v("NFI_TOT"), v("NFI_VLF"), v("NFI_VLS"), v("NFI_DES"), v("NFI_VLD"),
                                         v("NFI_ACR"), taxaSimples);
    Currency icmsSt;
    // escreveIcms fills icmsSt by reference, so it has to run before the CEST lookup, which needs
    // both that value and the returned code.
    const QString codigo = escreveIcms(campo, i, simples, taxaSimples, credito, icmsSt);
    // This transaction serves only the lookup, so nothing is committed.
    TransactionGuard leitura(db);
    const QString cest =
        nfe.LocateCest(leitura.transaction(), SomenteNumeros(textoDe(i, "PRO_CFI")).left(8), codigo, icmsSt);
    if (!cest.isEmpty())
        d.campo("CEST_I05c", cest);
    return codigo;
}

void escreveTributoItem(NotaXmlDestino &d, TPdvIBPTax &tabela, const QVariantMap &i, Currency &federal,
                        Currency &estadual)
{
    const TributoAproximado tributo = tributoAproximado(tabela, i);
    d.campo("vTotTrib_M02", valor2(tributo.federal + tributo.estadual));
    federal += tributo.federal;
    estadual += tributo.estadual;
}

// An item without an IPI code gets no IPI fields. With a code, base, rate and value follow only if
// IpiComValor accepts it.
void escreveIpi(NotaXmlDestino &d, const QVariantMap &i)
{
    const QString ipi = textoDe(i, "NFI_STI").trimmed();
    if (ipi.isEmpty())
        return;
    d.campo("cEnq_O06", QStringLiteral("999"));
    d.campo("CST_O09", ipi);
    if (MovNotaFiscalRules::IpiComValor(ipi)) {
        d.campo("vBC_O10", valor2(valorDe(i, "NFI_TOT")));
        d.campo("pIPI_O13", valor2(valorDe(i, "NFI_IPP")));
        d.campo("vIPI_O14", valor2(valorDe(i, "NFI_IPV")));
    }
}

void escreveTotais(NotaXmlDestino &d, const QVariantMap &n, const ModeloNota &m, Currency tributos)
{
    const auto v = [&n](const char *c) { return valorDe(n, c); };
    const QString zero = QStringLiteral("0.00");
    d.campo("vBC_W03", valor2(v("NFS_BAS")));
    d.campo("vICMS_W04", valor2(v("NFS_ICM")));
    d.campo("vICMSDeson_W04a", zero);
    d.campo("vFCP_W04h", zero);
    // The NFC-e omits these three interstate fields altogether, whereas the returned IPI further
    // down is still written for it, as 0.00.
    if (m.partilhaInterestadual) {
        d.campo("vFCPUFDest_W04c", valor2(v("NFS_FCP")));
        d.campo("vICMSUFDest_W04e", valor2(v("NFS_VID")));
        d.campo("vICMSUFRemet_W04g", valor2(v("NFS_VIO")));
    }
    d.campo("vBCST_W05", valor2(v("NFS_SBA")));
    d.campo("vST_W06", valor2(v("NFS_SIC")));
    d.campo("vFCPST_W06a", zero);
    d.campo("vFCPSTRet_W06b", zero);
    // The stored totals already have the discount taken off and the surcharge added, while the XML
    // shows both in fields of their own. Goods of 100.00 with 10.00 off and 5.00 added are stored
    // as 95.00, and 95.00 + 10.00 - 5.00 restores 100.00. Without this, vDesc and vOutro would
    // count twice.
    d.campo("vProd_W07", valor2(v("NFS_TOP") + v("NFS_TOS") + v("NFS_DES") - v("NFS_ACR")));
    d.campo("vFrete_W08", valor2(v("NFS_VLF")));
    d.campo("vSeg_W09", valor2(v("NFS_VLS")));
    d.campo("vDesc_W10", valor2(v("NFS_DES")));
    d.campo("vII_W11", zero);
    d.campo("vIPI_W12", valor2(v("NFS_VIP")));
    d.campo("vIPIDevol_W12a", m.ipiDevolvido ? valor2(v("NFS_TID")) : zero);
    d.campo("vPIS_W13", valor2(v("NFS_VTP")));
    d.campo("vCOFINS_W14", valor2(v("NFS_VTC")));
    d.campo("vOutro_W15", valor2(v("NFS_VLD") + v("NFS_ACR")));
    d.campo("vNF_W16", valor2(v("NFS_TON")));
    // A zero sum leaves the field out instead of writing 0.00.
    if (tributos != Currency())
        d.campo("vTotTrib_W16a", valor2(tributos));
}

// Writes one instalment as its own YA group and returns its value for the caller to add up for
// escreveTroco. The written code is `tPag`, but the card and Pix tests use the instalment's own
// NFP_NFE.
Currency escrevePagamento(NotaXmlDestino &d, FbDatabase &db, const ModeloNota &m, const QVariantMap &parcela,
                          const QString &tPag, const QDate &emissao)
{
    const auto campo = [&d](const char *nome, const QString &valor) { d.campo(nome, valor); };
    const QString tipo = textoDe(parcela, "NFP_NFE").trimmed();
    const QString integracao = textoDe(parcela, "NFP_INT").trimmed();
    const Currency valor = valorDe(parcela, "NFP_VLR");
    d.incluirPart(QStringLiteral("YA"));
    // A card paid in one instalment (credit "à vista", debit) is a cash payment to the buyer,
    // whatever day the card company pays the shop: only a card split into instalments is on
    // credit. Other payments by their due date against the issue.
    const QVariant parcelasCartao = parcela.value(QStringLiteral("MOP_NPC"));
    // A card whose MOP_NPC is null is not taken as a single instalment and falls back to the due
    // date. Due 30 days after issue, a card with MOP_NPC 1 gives 0, while one with 3, or with
    // null, gives 1.
    const bool cartaoAVista = (tipo == QLatin1String("03") || tipo == QLatin1String("04")) && !parcelasCartao.isNull()
                              && parcelasCartao.toInt() <= 1;
    d.campo("indPag_YA01b", !cartaoAVista && parcela.value(QStringLiteral("NFP_DTV")).toDate() != emissao
                                ? QStringLiteral("1")
                                : QStringLiteral("0"));
    d.campo("tPag_YA02", tPag);
    d.campo("vPag_YA03", valor2(valor));
    if (tipo == QLatin1String("03") || tipo == QLatin1String("04"))
        escreveCartao(campo, db, integracao, parcela.value(QStringLiteral("NFP_CTC")),
                      textoDe(parcela, "NFP_BDC").trimmed(), textoDe(parcela, "NFP_AUT").trimmed());
    else if (m.integracaoPix && tipo == QLatin1String("17"))
        d.campo("tpIntegra_YA04a", integracao);
    d.salvarPart(QStringLiteral("YA"));
    // Rounded to cents like the amount in the XML, so that the sum of the payments agrees with the
    // fields written.
    return valor.roundTo(2);
}

// Change is written only when positive; an exact payment leaves the field out.
void escreveTroco(NotaXmlDestino &d, Currency pagos, Currency totalNota)
{
    if (const Currency troco = trocoDaNota(pagos, totalNota); troco > Currency())
        d.campo("vTroco_YA09", valor2(troco));
}

// The length of the text as passed decides: 14 is a company (CNPJ), 11 a person (CPF), and any
// other length writes neither. Returns true only for a person.
bool escreveDocumentoDestinatario(NotaXmlDestino &d, const QString &inscricao)
{
    if (inscricao.size() == 14)
        d.campo("CNPJ_E02", zeros(14, SomenteNumeros(inscricao)));
    else if (inscricao.size() == 11)
        d.campo("CPF_E03", zeros(11, SomenteNumeros(inscricao)));
    return inscricao.size() == 11;
}

// Adds one AUTXML group, so it is called once for each authorised document. Whatever does not have
// 11 characters is written as a CNPJ.
void escreveAutorizadoXml(NotaXmlDestino &d, const QString &documento)
{
    d.incluirPart(QStringLiteral("AUTXML"));
    if (documento.size() == 11)
        d.campo("CPF_GA03", zeros(11, SomenteNumeros(documento)));
    else
        d.campo("CNPJ_GA02", zeros(14, SomenteNumeros(documento)));
    d.salvarPart(QStringLiteral("AUTXML"));
}

void escreveTransporte(NotaXmlDestino &d, const QVariantMap &n, const ModeloNota &m)
{
    if (!m.transporte) {
        d.campo("modFrete_X02", QStringLiteral("9"));
        return;
    }
    const auto v = [&n](const char *c) { return textoDe(n, c); };
    // The stored modality is one above the layout's code, so "1" becomes "0" and "5" becomes "4";
    // "9", without freight, is the same in both. An unknown value leaves the field out.
    static const QHash<QString, QString> modalidades = {
        {QStringLiteral("1"), QStringLiteral("0")}, {QStringLiteral("2"), QStringLiteral("1")},
        {QStringLiteral("3"), QStringLiteral("2")}, {QStringLiteral("4"), QStringLiteral("3")},
        {QStringLiteral("5"), QStringLiteral("4")}, {QStringLiteral("9"), QStringLiteral("9")}};
    if (modalidades.contains(v("NFS_FPC").trimmed()))
        d.campo("modFrete_X02", modalidades.value(v("NFS_FPC").trimmed()));
    const QString transportador = SomenteNumeros(v("NFS_TCN"));
    if (!v("NFS_TCN").trimmed().isEmpty()) {
        // Twelve or thirteen digits are taken as a CNPJ that lost its leading zeros. With fewer
        // than eleven no document is written, but the carrier's name and address still are.
        if (transportador.size() >= 12)
            d.campo("CNPJ_X04", zeros(14, transportador));
        else if (transportador.size() == 11)
            d.campo("CPF_X05", zeros(11, transportador));
        d.campo("xNome_X06", limpo(v("NFS_TNM"), 60));
        // The state registration goes only with a CNPJ, not with a carrier identified by CPF.
        if (transportador.size() > 11 && !SomenteNumeros(v("NFS_TIN")).isEmpty())
            d.campo("IE_X07", SomenteNumeros(v("NFS_TIN")));
        d.campo("xEnder_X08", limpo(v("NFS_TEN"), 60));
        d.campo("xMun_X09", limpo(v("NFS_TMN"), 60));
        d.campo("UF_X10", v("NFS_TUF").left(2));
    }
    // The plate and its state do not depend on a carrier being given.
    d.campo("placa_X19", v("NFS_PLC").left(8));
    d.campo("UF_X20", v("NFS_PUF").left(2));
}

void escreveInformacoesAdicionais(NotaXmlDestino &d, const QString &contribuinte, const QString &fisco)
{
    if (!contribuinte.isEmpty())
        d.campo("infCpl_Z03", contribuinte);
    // Only the tax authority's text is cut, to the 2000 characters of its field; the taxpayer's
    // text goes out whole, so its length is up to the caller.
    if (!fisco.isEmpty())
        d.campo("infAdFisco_Z02", fisco.left(2000));
}

// Before 3 June 2019 the group goes only to the test environment (2), and from that day on to
// both. An installation without a configured CNPJ gets no group at all, even if the contact fields
// are filled.
void escreveResponsavelTecnico(NotaXmlDestino &d, const QDate &hoje, int ambiente)
{
    if (hoje < QDate(2019, 6, 3) && ambiente != 2)
        return;
    const QString cnpj = configuracaoInstalacao(QStringLiteral("RespTecCNPJ"));
    if (cnpj.trimmed().isEmpty())
        return;
    d.campo("CNPJ_ZD02", cnpj);
    d.campo("xContato_ZD04", configuracaoInstalacao(QStringLiteral("RespTecContato")));
    d.campo("email_ZD05", configuracaoInstalacao(QStringLiteral("RespTecEmail")));
    d.campo("fone_ZD06", configuracaoInstalacao(QStringLiteral("RespTecFone")));
}

} // namespace notafiscalxml
