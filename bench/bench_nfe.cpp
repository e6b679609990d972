// The NF-e's road in process against its floor, measured in one run: a 50-item note entered field
// by field by name into the layout's datasets (as the fiscal-note screen does), saved, signed and
// validated against the authority's schema. The floor beside it: the finished note signed by the
// same signer and validated by the same schema check with nothing around them, which no rework of
// the datasets can go under; measured beside each note, and once more in a run of its own.
// Target: the road at most 2.5 floors.
//
//   bench_nfe [notes]     (default 20)
#include <kit/nfe/zovnfedatasets.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/certificados/certificatestore.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/fiscalxml/zovvira.h>
#include <tests/support/testcertificates.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Campos = QList<QPair<QString, QString>>;

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// SP, issuer 11222333000181, model 55, series 1, normal emission, to a consumer of the same state.
Campos cabeca(int numero, int itens)
{
    const QString total = QString::number(itens * 10) + QStringLiteral(".00");
    const QString icms = QString::number(itens * 1.8, 'f', 2);
    return Campos{{"versao_A02", "4.00"},        {"cUF_B02", "35"},
                  {"cNF_B03", "123"},            {"natOp_B04", "VENDA"},
                  {"mod_B06", "55"},             {"serie_B07", "1"},
                  {"nNF_B08", QString::number(numero)},
                  {"dhEmi_B09", "2024-05-02T10:00:00-03:00"},
                  {"tpNF_B11", "1"},             {"idDest_B11a", "1"},
                  {"cMunFG_B12", "3550308"},     {"tpImp_B21", "1"},
                  {"tpEmis_B22", "1"},           {"tpAmb_B24", "2"},
                  {"finNFe_B25", "1"},           {"indFinal_B25a", "1"},
                  {"indPres_B25b", "1"},         {"procEmi_B26", "0"},
                  {"verProc_B27", "PDV 1.0"},    {"CNPJ_C02", "11222333000181"},
                  {"xNome_C03", "LOJA"},         {"CRT_C21", "3"},
                  {"xLgr_C06", "RUA A"},         {"nro_C07", "10"},
                  {"xBairro_C09", "CENTRO"},     {"cMun_C10", "3550308"},
                  {"xMun_C11", "SAO PAULO"},     {"UF_C12", "SP"},
                  {"CEP_C13", "01001000"},       {"IE_C17", "111222333444"},
                  {"CPF_E03", "11144477735"},    {"xNome_E04", "MARIA & FILHOS"},
                  {"xLgr_E06", "RUA B"},         {"nro_E07", "20"},
                  {"xBairro_E09", "CENTRO"},     {"cMun_E10", "3550308"},
                  {"xMun_E11", "SAO PAULO"},     {"UF_E12", "SP"},
                  {"indIEDest_E16a", "9"},       {"vBC_W03", total},
                  {"vICMS_W04", icms},           {"vICMSDeson_W04a", "0.00"},
                  {"vFCP_W04h", "0.00"},         {"vBCST_W05", "0.00"},
                  {"vST_W06", "0.00"},           {"vFCPST_W06a", "0.00"},
                  {"vFCPSTRet_W06b", "0.00"},    {"vProd_W07", total},
                  {"vFrete_W08", "0.00"},        {"vSeg_W09", "0.00"},
                  {"vDesc_W10", "0.00"},         {"vII_W11", "0.00"},
                  {"vIPI_W12", "0.00"},          {"vIPIDevol_W12a", "0.00"},
                  {"vPIS_W13", "0.00"},          {"vCOFINS_W14", "0.00"},
                  {"vOutro_W15", "0.00"},        {"vNF_W16", total},
                  {"modFrete_X02", "9"},         {"tPag_YA02", "01"},
                  {"vPag_YA03", total},          {"infCpl_Z03", "VOLTE SEMPRE"}};
}

Campos item(int n)
{
    return Campos{{"nItem_H02", QString::number(n)},
                  {"cProd_I02", QStringLiteral("CAMISA%1").arg(n)},
                  {"cEAN_I03", "SEM GTIN"},
                  {"xProd_I04", "CAMISA POLO"},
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
                  {"CST_N12", "00"},
                  {"modBC_N13", "3"},
                  {"vBC_N15", "10.00"},
                  {"pICMS_N16", "18.00"},
                  {"vICMS_N17", "1.80"},
                  {"CST_Q06", "07"},
                  {"CST_S06", "07"}};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    constexpr int kItens = 50;
    QTemporaryDir dir;
    QString erro;
    const QByteArray senha = "bench-1";
    if (!TestSupport::makePkcs12(dir.path(), QStringLiteral("LOJA"), QStringLiteral("LOJA:11222333000181"),
                                 QString::fromLatin1(senha), &erro)) {
        std::fprintf(stderr, "certificado: %s\n", qPrintable(erro));
        return 1;
    }
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    const QString xsd = QDir(QStringLiteral(PDV_XSD_DIR)).filePath(QStringLiteral("nfe_v4.00.xsd"));
    TzovVirA vira{CertificateStore(dir.path())};
    SignerSettings s;
    s.certificateName = QStringLiteral("LOJA");
    s.certificatePassword = senha;
    vira.setSignerSettings(s);
    TzovVerUdidu u;

    // The layout is built from the dictionary once, as the component does; each note then starts
    // from an emptied set.
    nfe::TzovNFeDataSets ds;
    ds.SetDiretorioLogErro(dir.filePath(QStringLiteral("erros/")));
    ds.SetVersaoEsquema(nfe::pl_009q);
    ds.SetXMLDicionario(QStringLiteral(PDV_NFE_DICIONARIO));

    QString semAssinatura, id;
    const auto pisoUmaVez = [&] {
        QElapsedTimer t;
        t.start();
        const QString x = vira.SignXmlById(semAssinatura, id);
        u.ValidateSchema(x, ns, xsd);
        return t.nsecsElapsed() / 1e6;
    };
    std::vector<double> road, fill, save, sign, schema, pisoIntercalado;
    for (int i = 0; i <= n; ++i) {
        QElapsedTimer t;
        t.start();
        ds.LoteNFe().clear();
        ds.Incluir();
        for (const auto &[nome, valor] : cabeca(100 + i, kItens))
            ds.Campo(nome).SetAsString(valor);
        for (int k = 1; k <= kItens; ++k) {
            ds.IncluirItem();
            for (const auto &[nome, valor] : item(k))
                ds.Campo(nome).SetAsString(valor);
        }
        const double t0 = t.nsecsElapsed() / 1e6;
        ds.Salvar();
        const double t1 = t.nsecsElapsed() / 1e6;
        const QString infNFe = ds.LoteNFe().constFirst();
        const QString nota = QStringLiteral("<NFe xmlns=\"%1\">%2</NFe>").arg(ns, infNFe);
        const QString chave = QStringLiteral("NFe") + nfe::GetChaveIdInfNFe(infNFe);
        const QString assinada = vira.SignXmlById(nota, chave);
        const double t2 = t.nsecsElapsed() / 1e6;
        try {
            u.ValidateSchema(assinada, ns, xsd);
        } catch (const std::exception &) {
            // The validator's own errors say why.
            std::fprintf(stderr, "schema: %s\n", qPrintable(u.ValidatorErrors().join(QLatin1Char('\n'))));
            return 1;
        }
        const double t3 = t.nsecsElapsed() / 1e6;
        if (qEnvironmentVariableIsSet("BENCH_PARTES"))
            std::printf("fill %.2f save %.2f sign %.2f schema %.2f\n", t0, t1 - t0, t2 - t1, t3 - t2);
        if (i == 0) {
            // The floor: the first note, unsigned, signed again and validated; its key read.
            semAssinatura = nota;
            id = chave;
            pisoUmaVez();
        } else { // the first run loads the schema and the key
            road.push_back(t3);
            fill.push_back(t0);
            save.push_back(t1 - t0);
            sign.push_back(t2 - t1);
            schema.push_back(t3 - t2);
            // Beside each note, so both sides meet the machine of the same moment.
            pisoIntercalado.push_back(pisoUmaVez());
        }
    }
    std::vector<double> piso;
    for (int i = 0; i < n; ++i)
        piso.push_back(pisoUmaVez());

    const double a = mediana(road), f = mediana(pisoIntercalado), fs = mediana(piso);
    std::printf("%d-item NF-e entered + saved + signed + schema-validated: median %.2f ms (n=%d)\n", kItens, a,
                int(road.size()));
    std::printf("  parts: fill %.2f, save %.2f, sign %.2f, schema %.2f ms\n", mediana(fill), mediana(save),
                mediana(sign), mediana(schema));
    std::printf("floor, the finished note signed + schema-validated beside each note: median %.2f ms; road / floor "
                "%.2f (target <= 2.5)\n",
                f, a / f);
    std::printf("the same floor run alone: median %.2f ms; road / that floor %.2f\n", fs, a / fs);
    return a <= 2.5 * f ? 0 : 2;
}
