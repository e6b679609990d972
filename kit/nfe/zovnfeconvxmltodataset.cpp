#include <kit/nfe/zovnfeconvxmltodataset.h>

#include <kit/nfce/zovxmlleitura.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>

#include <functional>

namespace nfe {

struct TzovNFeConvXmlToDataset::Documento {
    explicit Documento(const QString &aXml) : xml(aXml) {}
    nfce::leitura::DocumentoXml xml;
};

TzovNFeConvXmlToDataset::TzovNFeConvXmlToDataset(TzovVerUdidu *aUtils)
    : FUtils(aUtils), fProprio(std::make_unique<TzovNFeDataSets>())
{
    DS = fProprio.get();
}

TzovNFeConvXmlToDataset::~TzovNFeConvXmlToDataset() = default;

void TzovNFeConvXmlToDataset::SetXmlDicionario(const QString &v)
{
    FXmlDicionario = v;
    DS->SetXMLDicionario(v);
}

void TzovNFeConvXmlToDataset::SetVersaoEsquema(TVersaoEsquema v)
{
    FVersaoEsquema = v;
    DS->SetVersaoEsquema(v);
}

void TzovNFeConvXmlToDataset::SetUsarDatasetExportacao(bool v)
{
    fUsarDatasetExportacao = v;
    DS->SetUsarDatasetExportacao(v);
}

std::unique_ptr<TzovNFeDataSets> TzovNFeConvXmlToDataset::ConvertDataset()
{
    // The reading helpers of both models' notes.
    using namespace nfce::leitura;
    Documento d(FXml);
    if (!d.xml.raiz())
        throw EzovNFeDataSetException::CreateFmt(
            QStringLiteral("Conteúdo a ser convertido é inválido.\rErro: %s (linha %s)"),
            {d.xml.erro, QString::number(d.xml.linha)}, fDiretorioLogErro);
    auto novo = std::make_unique<TzovNFeDataSets>();
    novo->SetDiretorioLogErro(fDiretorioLogErro);
    novo->SetVersaoEsquema(FVersaoEsquema);
    novo->SetUsarDatasetExportacao(fUsarDatasetExportacao);
    novo->SetXMLDicionario(FXmlDicionario);
    novo->SetUsarDatasetExportacao(fUsarDatasetExportacao);
    DS = novo.get();
    fDoc = &d;
    struct Voltar {
        TzovNFeConvXmlToDataset *c;
        ~Voltar()
        {
            c->fDoc = nullptr;
            c->DS = c->fProprio.get();
        }
    } voltar{this};
    ConverterXml();
    fDadosAutorizacao.clear();
    const xmlNodePtr prot = primeiro(d.xml.raiz(), QStringLiteral("protNFe"));
    for (const char *t : {"tpAmb", "verAplic", "chNFe", "dhRecbto", "nProt", "digVal", "cStat", "xMotivo"})
        fDadosAutorizacao << QLatin1String(t) + QLatin1Char('=')
                                 + (prot ? valorTag(prot, QLatin1String(t)) : QString());
    return novo;
}

namespace {

// Reads the note's groups into the datasets: each field whose tag the group's element holds.
struct ConvNFeLeitor {
    TzovNFeDataSets &ds;
    xmlNodePtr doc;

    static void editavel(TXmlDataSetNFe &T)
    {
        if (T.State() == dsEdit || T.State() == dsInsert)
            return;
        if (T.IsEmpty())
            T.Append();
        else
            T.Edit();
    }
    // Every field of the table whose tag the group's first element holds; the others keep theirs.
    void grupo(const char *tabela, const QString &elemento, xmlNodePtr fonte) const
    {
        using namespace nfce::leitura;
        TXmlDataSetNFe &T = ds.FindDataSet(QLatin1String(tabela));
        const xmlNodePtr e = primeiro(fonte ? fonte : doc, elemento);
        if (!e)
            return;
        for (const auto &c : T.CamposXml()) {
            const QString tag = tagDoCampo(c->FieldName());
            if (tag.isEmpty() || !primeiro(e, tag))
                continue;
            editavel(T);
            c->SetAsString(valorTag(e, tag));
        }
    }
    void repetido(const QString &elemento, const char *tabela, xmlNodePtr fonte,
                  const std::function<void(xmlNodePtr)> &filhos) const
    {
        for (xmlNodePtr e : nfce::leitura::todos(fonte ? fonte : doc, elemento)) {
            ds.IncluirPart(QLatin1String(tabela));
            grupo(tabela, elemento, e);
            if (filhos)
                filhos(e);
            ds.SalvarPart(QLatin1String(tabela));
        }
    }
    // One field from an element that may be absent: then it is emptied.
    void campo(const char *nome, xmlNodePtr fonte) const
    {
        TzovNFeXMLField &c = ds.Campo(QLatin1String(nome));
        editavel(static_cast<TXmlDataSetNFe &>(*c.Field().DataSet()));
        c.SetAsString(fonte ? nfce::leitura::valorTag(fonte, nfce::leitura::tagDoCampo(c.FieldName())) : QString());
    }
    // The note's groups, one reader each, in the order ConverterXml calls them.
    QString lerIdentificacao(TVersaoEsquema v) const;
    void lerParticipantes(TVersaoEsquema v) const;
    void lerTotais(TVersaoEsquema v) const;
    void lerItens(TVersaoEsquema v, bool recente, const QString &aDiretorioLogErro) const;
    void lerTransporte(const QString &versao) const;
    void lerAdicionais() const;
    void lerPagamentos(TVersaoEsquema v) const;
    void lerAntecipacoesEDefensivos(TVersaoEsquema v) const;
};

// The note's record, its layout version (returned) and identification with the references.
QString ConvNFeLeitor::lerIdentificacao(TVersaoEsquema v) const
{
    using namespace nfce::leitura;
    ds.Incluir();
    const QString versao = v <= pl_005f   ? QStringLiteral("1.10")
                           : v <= pl_006v ? QStringLiteral("2.00")
                           : v < pl_009   ? QStringLiteral("3.10")
                                          : QStringLiteral("4.00");
    ds.Campo(QStringLiteral("versao_A02")).SetAsString(versao);
    grupo("B", QStringLiteral("ide"), nullptr);

    // Each reference under its own NFref; the field names by the document's own layout.
    QString versaoDoc = atributo(primeiro(doc, QStringLiteral("nfeProc")), "versao");
    if (versaoDoc != QLatin1String("3.10") && versaoDoc != QLatin1String("4.00"))
        versaoDoc = atributo(primeiro(doc, QStringLiteral("infNFe")), "versao");
    const bool refNova = versaoDoc == QLatin1String("3.10") || versaoDoc == QLatin1String("4.00");
    struct Ref {
        const char *elemento;
        bool dentro;
        const char *nova, *velha;
    };
    static const Ref refs[] = {{"refNFe", false, "refNFe_BA02", "refNFe_B13"},
                               {"refNFeSig", false, "refNFeSig_BA02a", ""},
                               {"refNF", true, "cUF_BA04 AAMM_BA05 CNPJ_BA06 mod_BA07 serie_BA08 nNF_BA09",
                                "cUF_B15 AAMM_B16 CNPJ_B17 mod_B18 serie_B19 nNF_B20"},
                               {"refNFP", true,
                                "cUF_BA11 AAMM_BA12 CNPJ_BA13 CPF_BA14 IE_BA15 mod_BA16 serie_BA17 nNF_BA18",
                                "cUF_B20b AAMM_B20c IE_B20f mod_B20g serie_B20h nNF_B20ha CNPJ_B20d CPF_B20e"},
                               {"refCTe", false, "refCTe_BA19", "refCTe_B20i"},
                               {"refECF", true, "mod_BA21 nECF_BA22 nCOO_BA23", "mod_B20k nECF_B20l nCOO_B20m"}};
    for (xmlNodePtr nfref : todos(doc, QStringLiteral("NFref"))) {
        ds.IncluirPart(QStringLiteral("NREF"));
        for (const Ref &k : refs) {
            const xmlNodePtr e = primeiro(nfref, QLatin1String(k.elemento));
            if (!e)
                continue;
            const QStringList nomes =
                QString::fromLatin1(refNova ? k.nova : k.velha).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString &n : nomes)
                ds.Campo(n).SetAsString(valorTag(k.dentro ? e : nfref, tagDoCampo(n)));
        }
        ds.SalvarPart(QStringLiteral("NREF"));
    }
    return versao;
}

void ConvNFeLeitor::lerParticipantes(TVersaoEsquema v) const
{
    grupo("C", QStringLiteral("emit"), nullptr);
    grupo("D", QStringLiteral("avulsa"), nullptr);
    grupo("E", QStringLiteral("dest"), nullptr);
    grupo("F", QStringLiteral("retirada"), nullptr);
    grupo("G", QStringLiteral("entrega"), nullptr);
    if (v >= pl_008a)
        repetido(QStringLiteral("autXML"), "AUTXML", nullptr, {});
    grupo("Z", QStringLiteral("exporta"), nullptr);
    grupo("Z", QStringLiteral("compra"), nullptr);
}

void ConvNFeLeitor::lerTotais(TVersaoEsquema v) const
{
    using namespace nfce::leitura;
    grupo("W", QStringLiteral("ICMSTot"), nullptr);
    grupo("W", QStringLiteral("retTrib"), nullptr);
    {
        const xmlNodePtr issqn = primeiro(doc, QStringLiteral("ISSQNtot"));
        QStringList nomes{QStringLiteral("vServ_W18"), QStringLiteral("vBC_W19"), QStringLiteral("vISS_W20"),
                          QStringLiteral("vPIS_W21"), QStringLiteral("vCOFINS_W22")};
        if (v >= pl_008g)
            nomes << QStringLiteral("vOutro_W22c");
        for (const QString &n : nomes)
            campo(qPrintable(n), issqn);
    }
    if (v >= pl_006e) {
        grupo("CANA", QStringLiteral("cana"), nullptr);
        repetido(QStringLiteral("deduc"), "DEDUC", nullptr, {});
        for (xmlNodePtr e : todos(doc, QStringLiteral("forDia"))) {
            ds.IncluirPart(QStringLiteral("FORDIA"));
            ds.Campo(QStringLiteral("dia_ZC05")).SetAsString(atributo(e, "dia"));
            ds.Campo(QStringLiteral("qtde_ZC06")).SetAsString(valorTag(e, QStringLiteral("qtde")));
            ds.SalvarPart(QStringLiteral("FORDIA"));
        }
    }
}

void ConvNFeLeitor::lerItens(TVersaoEsquema v, bool recente, const QString &aDiretorioLogErro) const
{
    using namespace nfce::leitura;
    for (xmlNodePtr det : todos(doc, QStringLiteral("det"))) {
        ds.IncluirItem();
        // The item number's field holds three digits: a longer one would come back cut.
        const QString numero = atributo(det, "nItem");
        if (numero.size() > 3)
            throw EzovNFeDataSetException::CreateFmt(
                QStringLiteral("Conteúdo a ser convertido é inválido.\rNúmero do item %s acima de 999."), {numero},
                aDiretorioLogErro);
        ds.Campo(QStringLiteral("nItem_H02")).SetAsString(numero);
        grupo("I", QStringLiteral("prod"), det);
        repetido(QStringLiteral("DI"), "DI", det,
                 [&](xmlNodePtr di) { repetido(QStringLiteral("adi"), "ADI", di, {}); });
        if (recente)
            repetido(QStringLiteral("detExport"), "DETEXPORT", det,
                     [&](xmlNodePtr d) { repetido(QStringLiteral("exportInd"), "EXPORTIND", d, {}); });
        repetido(QStringLiteral("gCred"), "I05G", det, {});
        if (v >= pl_009)
            repetido(QStringLiteral("rastro"), "I80", det, {});
        grupo("J", QStringLiteral("veicProd"), det);
        repetido(QStringLiteral("med"), "K", det, {});
        repetido(QStringLiteral("arma"), "L", det, {});
        grupo("L1", QStringLiteral("comb"), det);
        if (recente) {
            grupo("L2", QStringLiteral("nRECOPI"), det);
            campo("vTotTrib_M02", primeiro(det, QStringLiteral("imposto")));
        }
        grupo("N", QStringLiteral("ICMS"), det);
        if (v >= pl_008g)
            grupo("NA", QStringLiteral("ICMSUFDest"), det);
        grupo("O", QStringLiteral("IPI"), det);
        grupo("P", QStringLiteral("II"), det);
        grupo("Q", QStringLiteral("PIS"), det);
        grupo("R", QStringLiteral("PISST"), det);
        grupo("S", QStringLiteral("COFINS"), det);
        grupo("T", QStringLiteral("COFINSST"), det);
        grupo("U", QStringLiteral("ISSQN"), det);
        if (v >= pl_008a)
            repetido(QStringLiteral("impostoDevol"), "UA", det, {});
        campo("infAdProd_V01", det);
        ds.SalvarItem();
    }
}

// Transport: each volume with the seals it holds.
void ConvNFeLeitor::lerTransporte(const QString &versao) const
{
    using namespace nfce::leitura;
    campo("modFrete_X02", doc);
    grupo("X", QStringLiteral("transporta"), nullptr);
    grupo("X", QStringLiteral("retTransp"), nullptr);
    if (versao != QLatin1String("1.10")) {
        campo("vagao_X25a", doc);
        campo("balsa_X25b", doc);
    }
    {
        const xmlNodePtr veic = primeiro(doc, QStringLiteral("veicTransp"));
        for (const char *c : {"placa_X19", "UF_X20", "RNTC_X21"})
            campo(c, veic);
    }
    repetido(QStringLiteral("reboque"), "REBOQUE", nullptr, {});
    repetido(QStringLiteral("vol"), "VOL", nullptr,
             [&](xmlNodePtr vol) { repetido(QStringLiteral("lacres"), "LACRE", vol, {}); });
}

void ConvNFeLeitor::lerAdicionais() const
{
    using namespace nfce::leitura;
    grupo("Z", QStringLiteral("infAdic"), nullptr);
    repetido(QStringLiteral("procRef"), "PROCREF", nullptr, {});
    for (xmlNodePtr e : todos(doc, QStringLiteral("obsCont"))) {
        ds.IncluirPart(QStringLiteral("OBSCONT"));
        ds.Campo(QStringLiteral("xCampo_Z05")).SetAsString(atributo(e, "xCampo"));
        ds.Campo(QStringLiteral("xTexto_Z06")).SetAsString(valorTag(e, QStringLiteral("xTexto")));
        ds.SalvarPart(QStringLiteral("OBSCONT"));
    }
    grupo("Y", QStringLiteral("fat"), nullptr);
    repetido(QStringLiteral("dup"), "DUP", nullptr, {});
}

void ConvNFeLeitor::lerPagamentos(TVersaoEsquema v) const
{
    using namespace nfce::leitura;
    if (v >= pl_009) {
        for (xmlNodePtr p : todos(doc, QStringLiteral("detPag"))) {
            ds.IncluirPart(QStringLiteral("YA"));
            grupo("YA", QStringLiteral("detPag"), p);
            ds.SalvarPart(QStringLiteral("YA"));
            campo("vTroco_YA09", doc);
        }
        grupo("YB", QStringLiteral("infIntermed"), nullptr);
        grupo("ZD", QStringLiteral("infRespTec"), nullptr);
        grupo("ZF", QStringLiteral("agropecuario"), nullptr);
    }
}

void ConvNFeLeitor::lerAntecipacoesEDefensivos(TVersaoEsquema v) const
{
    using namespace nfce::leitura;
    if (v >= pl_010b) {
        // Every referenced note of every advance-payment group: one record each.
        for (xmlNodePtr g : todos(doc, QStringLiteral("gPagAntecipado"))) {
            for (xmlNodePtr ref : todos(g, QStringLiteral("refNFe"))) {
                ds.IncluirPart(QStringLiteral("GPAGANTECIPADO"));
                ds.Campo(QStringLiteral("refNFe_BB02")).SetAsString(valorTag(ref, QStringLiteral("refNFe")));
                ds.SalvarPart(QStringLiteral("GPAGANTECIPADO"));
            }
        }
        // Each pesticide prescription its own record; a transit guide stays as read above.
        const QList<xmlNodePtr> defensivos =
            todos(primeiro(doc, QStringLiteral("agropecuario")), QStringLiteral("defensivo"));
        if (!defensivos.isEmpty()) {
            TXmlDataSetNFe &zf = ds.ZF();
            if (zf.State() == dsEdit || zf.State() == dsInsert)
                zf.Post();
            zf.EmptyDataSet();
            for (xmlNodePtr d : defensivos) {
                ds.IncluirPart(QStringLiteral("ZF"));
                campo("nReceituario_ZF03", d);
                campo("CPFRespTec_ZF03a", d);
                ds.SalvarPart(QStringLiteral("ZF"));
            }
        }
    }
}

} // namespace

void TzovNFeConvXmlToDataset::ConverterXml()
{
    const ConvNFeLeitor r{*DS, fDoc->xml.raiz()};
    const TVersaoEsquema v = FVersaoEsquema;

    const QString versao = r.lerIdentificacao(v);
    const bool recente = versao == QLatin1String("3.10") || versao == QLatin1String("4.00");
    r.lerParticipantes(v);
    r.lerTotais(v);
    r.lerItens(v, recente, fDiretorioLogErro);
    r.lerTransporte(versao);
    r.lerAdicionais();
    r.lerPagamentos(v);
    r.lerAntecipacoesEDefensivos(v);
    r.ds.Salvar();
}

} // namespace nfe
