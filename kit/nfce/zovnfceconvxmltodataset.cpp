#include <kit/nfce/zovnfceconvxmltodataset.h>

#include <kit/nfce/zovnfceexception.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace nfce {

namespace {

QString nomeLocal(xmlNodePtr n) { return QString::fromUtf8(reinterpret_cast<const char *>(n->name)); }

// Elements so named among the nodes and their descendants, in document order.
void coletar(xmlNodePtr filhos, const QString &nome, QList<xmlNodePtr> &saida, bool soPrimeiro)
{
    for (xmlNodePtr c = filhos; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (nomeLocal(c) == nome) {
            saida << c;
            if (soPrimeiro)
                return;
        }
        coletar(c->children, nome, saida, soPrimeiro);
        if (soPrimeiro && !saida.isEmpty())
            return;
    }
}

QList<xmlNodePtr> todos(xmlNodePtr de, const QString &nome)
{
    QList<xmlNodePtr> r;
    if (!de)
        return r;
    if (de->type == XML_ELEMENT_NODE && nomeLocal(de) == nome)
        r << de;
    coletar(de->children, nome, r, false);
    return r;
}

xmlNodePtr primeiro(xmlNodePtr de, const QString &nome)
{
    if (!de)
        return nullptr;
    if (de->type == XML_ELEMENT_NODE && nomeLocal(de) == nome)
        return de;
    QList<xmlNodePtr> r;
    coletar(de->children, nome, r, true);
    return r.value(0);
}

bool temFilhoElemento(xmlNodePtr n)
{
    for (xmlNodePtr c = n->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            return true;
    }
    return false;
}

// The text of the first element so named, or its inner XML when it holds elements.
QString valorTag(xmlNodePtr de, const QString &tag)
{
    xmlNodePtr n = primeiro(de, tag);
    if (!n)
        return {};
    if (!temFilhoElemento(n)) {
        xmlChar *t = xmlNodeGetContent(n);
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(t));
        xmlFree(t);
        return s;
    }
    QString r;
    xmlBufferPtr buf = xmlBufferCreate();
    for (xmlNodePtr c = n->children; c; c = c->next) {
        xmlBufferEmpty(buf);
        xmlNodeDump(buf, n->doc, c, 0, 0);
        r += QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buf)));
    }
    xmlBufferFree(buf);
    return r;
}

QString primeiroAtributo(xmlNodePtr n)
{
    if (!n || !n->properties || !n->properties->children)
        return {};
    xmlChar *v = xmlNodeListGetString(n->doc, n->properties->children, 1);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return s;
}

QString tagDoCampo(const QString &nome)
{
    const qsizetype i = nome.indexOf(QLatin1Char('_'));
    return i < 0 ? QString() : nome.left(i);
}

} // namespace

struct TzovNFCeConvXmlToDataset::Documento {
    xmlDocPtr doc = nullptr;
    ~Documento()
    {
        if (doc)
            xmlFreeDoc(doc);
    }
    xmlNodePtr raiz() const { return xmlDocGetRootElement(doc); }
};

TzovNFCeConvXmlToDataset::TzovNFCeConvXmlToDataset(TzovVerUdidu *aUtils)
    : FUtils(aUtils), fProprio(std::make_unique<TzovNFCeDataSets>())
{
    DS = fProprio.get();
}

TzovNFCeConvXmlToDataset::~TzovNFCeConvXmlToDataset() = default;

void TzovNFCeConvXmlToDataset::SetXmlDicionario(const QString &v)
{
    FXmlDicionario = v;
    DS->SetXMLDicionario(v);
}

void TzovNFCeConvXmlToDataset::SetVersaoEsquema(TVersaoEsquema v)
{
    FVersaoEsquema = v;
    DS->SetVersaoEsquema(int(v));
}

std::unique_ptr<TzovNFCeDataSets> TzovNFCeConvXmlToDataset::ConvertDataset()
{
    Documento d;
    const QByteArray bytes = FXml.toUtf8();
    xmlResetLastError();
    d.doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!d.doc) {
        const xmlError *e = xmlGetLastError();
        const QString texto = e && e->message ? QString::fromUtf8(e->message).trimmed() : QString();
        throw EzovNFCeDataSetsException::CreateFmt(QStringLiteral("Conteúdo a ser convertido é inválido.\rErro: %s (linha %s)"),
                                                   {texto, QString::number(e ? e->line : 0)}, fDiretorioLogErro);
    }
    auto novo = std::make_unique<TzovNFCeDataSets>();
    novo->SetVersaoEsquema(int(FVersaoEsquema));
    novo->SetXMLDicionario(FXmlDicionario);
    novo->SetDiretorioLogErro(fDiretorioLogErro);
    DS = novo.get();
    fDoc = &d;
    try {
        ConverterGrupos();
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        fDoc = nullptr;
        DS = fProprio.get();
        throw;
    }
    fDadosAutorizacao.clear();
    const xmlNodePtr prot = primeiro(d.raiz(), QStringLiteral("protNFe"));
    for (const char *t : {"tpAmb", "verAplic", "chNFe", "dhRecbto", "nProt", "digVal", "cStat", "xMotivo"})
        fDadosAutorizacao << QLatin1String(t) + QLatin1Char('=') + (prot ? valorTag(prot, QLatin1String(t)) : QString());
    fDoc = nullptr;
    DS = fProprio.get();
    return novo;
}

void TzovNFCeConvXmlToDataset::ConverterGrupos()
{
    TzovNFCeDataSets &ds = *DS;
    const xmlNodePtr doc = fDoc->raiz();
    const int v = int(FVersaoEsquema);

    const auto editavel = [](TXmlDataSetNFCe &T) {
        if (T.State() == dsEdit || T.State() == dsInsert)
            return;
        if (T.IsEmpty())
            T.Append();
        else
            T.Edit();
    };
    // The fields of the table whose elements the group's first element holds.
    const auto grupo = [&](const char *tabela, const QString &elemento, const QString &exclusao, xmlNodePtr fonte) {
        TXmlDataSetNFCe &T = ds.FindDataSet(QLatin1String(tabela));
        const xmlNodePtr e = primeiro(fonte ? fonte : doc, elemento);
        if (!e)
            return;
        const QStringList fora = exclusao.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const auto &c : T.CamposXml()) {
            const QString tag = tagDoCampo(c->FieldName());
            if (tag.isEmpty() || fora.contains(c->FieldName(), Qt::CaseInsensitive))
                continue;
            const QString valor = valorTag(e, tag);
            if (!valor.isEmpty()) {
                editavel(T);
                c->SetAsString(valor);
            }
        }
    };
    const auto repetido = [&](const QString &elemento, const char *tabela, xmlNodePtr fonte, const std::function<void(xmlNodePtr)> &filhos) {
        for (xmlNodePtr e : todos(fonte ? fonte : doc, elemento)) {
            ds.IncluirPart(QLatin1String(tabela));
            grupo(tabela, elemento, {}, e);
            if (filhos)
                filhos(e);
            ds.SalvarPart(QLatin1String(tabela));
        }
    };
    const auto campo = [&](const char *nome, xmlNodePtr fonte) {
        TzovNFCeXMLField &c = ds.Campo(QLatin1String(nome));
        editavel(static_cast<TXmlDataSetNFCe &>(*c.Field().DataSet()));
        c.SetAsString(valorTag(fonte, tagDoCampo(c.FieldName())));
    };

    ds.Incluir();
    ds.Campo(QStringLiteral("versao_A02")).SetAsString(v <= 4 ? QStringLiteral("2.00") : v >= 15 ? QStringLiteral("4.00") : QStringLiteral("3.10"));
    const bool v200 = ds.Campo(QStringLiteral("versao_A02")).AsString() == QLatin1String("2.00");
    grupo("B", QStringLiteral("ide"), {}, nullptr);

    // Each reference under its own NFref, each kind of reference from its own element.
    TXmlDataSetNFCe &nref = ds.FindDataSet(QStringLiteral("NREF"));
    for (xmlNodePtr r : todos(doc, QStringLiteral("NFref"))) {
        ds.IncluirPart(QStringLiteral("NREF"));
        for (const auto &c : nref.CamposXml()) {
            const QString tag = tagDoCampo(c->FieldName());
            if (tag.isEmpty())
                continue;
            QString pai;
            if (tag != QLatin1String("refNFe") && tag != QLatin1String("refCTe")) {
                static const QStringList nf{"cUF_B15", "AAMM_B16", "CNPJ_B17", "mod_B18", "serie_B19", "nNF_B20",
                                            "cUF_BA04", "AAMM_BA05", "CNPJ_BA06", "mod_BA07", "serie_BA08", "nNF_BA09"};
                static const QStringList ecf{"mod_B20k", "nECF_B20l", "nCOO_B20m", "mod_BA21", "nECF_BA22", "nCOO_BA23"};
                pai = nf.contains(c->FieldName(), Qt::CaseInsensitive)    ? QStringLiteral("refNF")
                      : ecf.contains(c->FieldName(), Qt::CaseInsensitive) ? QStringLiteral("refECF")
                                                                          : QStringLiteral("refNFP");
            }
            const xmlNodePtr fonte = pai.isEmpty() ? r : primeiro(r, pai);
            const QString valor = fonte ? valorTag(fonte, tag) : QString();
            if (!valor.isEmpty())
                c->SetAsString(valor);
        }
        ds.SalvarPart(QStringLiteral("NREF"));
    }

    if (v >= 5)
        repetido(QStringLiteral("autXML"), "autXML", nullptr, {});
    grupo("C", QStringLiteral("emit"), {}, nullptr);
    grupo("D", QStringLiteral("avulsa"), {}, nullptr);
    grupo("E", QStringLiteral("dest"), {}, nullptr);
    grupo("F", QStringLiteral("retirada"), {}, nullptr);
    grupo("G", QStringLiteral("entrega"), {}, nullptr);
    grupo("Z", QStringLiteral("exporta"), {}, nullptr);
    grupo("Z", QStringLiteral("compra"), {}, nullptr);
    if (v >= 13) {
        grupo("ZX", QStringLiteral("infNFeSupl"), {}, nullptr);
        ds.Campo(QStringLiteral("qrCode_ZX02")).SetAsString(QStringLiteral("<![CDATA[%1]]>").arg(valorTag(doc, QStringLiteral("qrCode"))));
    }
    grupo("W", QStringLiteral("ICMSTot"), QStringLiteral("vOutro_W22c,vBC_W19,vPIS_W21,vCOFINS_W22"), nullptr);
    grupo("W", QStringLiteral("retTrib"), {}, nullptr);
    {
        const xmlNodePtr issqn = primeiro(doc, QStringLiteral("ISSQNtot"));
        for (const char *c : {"vServ_W18", "vBC_W19", "vISS_W20", "vPIS_W21", "vCOFINS_W22"}) {
            TzovNFCeXMLField &f = ds.Campo(QLatin1String(c));
            f.SetAsString(issqn ? valorTag(issqn, tagDoCampo(f.FieldName())) : QString());
        }
    }
    if (v200) {
        grupo("CANA", QStringLiteral("cana"), {}, nullptr);
        repetido(QStringLiteral("deduc"), "DEDUC", nullptr, {});
        for (xmlNodePtr e : todos(doc, QStringLiteral("forDia"))) {
            ds.IncluirPart(QStringLiteral("FORDIA"));
            ds.Campo(QStringLiteral("dia_ZC05")).SetAsString(primeiroAtributo(e));
            ds.Campo(QStringLiteral("qtde_ZC06")).SetAsString(valorTag(e, QStringLiteral("qtde")));
            ds.SalvarPart(QStringLiteral("FORDIA"));
        }
    }

    // Items, each with its own imports, batches and destination-state ICMS.
    for (xmlNodePtr det : todos(doc, QStringLiteral("det"))) {
        ds.IncluirItem();
        ds.Campo(QStringLiteral("nItem_H02")).SetAsString(primeiroAtributo(det));
        grupo("I", QStringLiteral("prod"), {}, det);
        repetido(QStringLiteral("DI"), "DI", det, [&](xmlNodePtr di) { repetido(QStringLiteral("adi"), "ADI", di, {}); });
        grupo("J", QStringLiteral("veicProd"), {}, det);
        repetido(QStringLiteral("med"), "K", det, {});
        repetido(QStringLiteral("arma"), "L", det, {});
        grupo("L1", QStringLiteral("comb"), {}, det);
        grupo("N", QStringLiteral("ICMS"), {}, det);
        grupo("O", QStringLiteral("IPI"), {}, det);
        grupo("P", QStringLiteral("II"), {}, det);
        grupo("Q", QStringLiteral("PIS"), {}, det);
        grupo("R", QStringLiteral("PISST"), {}, det);
        grupo("S", QStringLiteral("COFINS"), {}, det);
        grupo("T", QStringLiteral("COFINSST"), {}, det);
        grupo("U", QStringLiteral("ISSQN"), {}, det);
        grupo("M", QStringLiteral("imposto"), {}, det);
        campo("infAdProd_V01", det);
        if (v >= 15)
            repetido(QStringLiteral("rastro"), "I80", det, {});
        if (v >= 11)
            grupo("ICMSUFDEST", QStringLiteral("ICMSUFDest"), {}, det);
        ds.SalvarItem();
    }

    if (v < 15) {
        repetido(QStringLiteral("pag"), "YA", nullptr, {});
    } else {
        const QList<xmlNodePtr> pagamentos = todos(doc, QStringLiteral("detPag"));
        if (!pagamentos.isEmpty()) {
            ds.IncluirPart(QStringLiteral("YA01"));
            for (xmlNodePtr p : pagamentos) {
                ds.IncluirPart(QStringLiteral("YA"));
                grupo("YA", QStringLiteral("detPag"), {}, p);
                ds.SalvarPart(QStringLiteral("YA"));
            }
            campo("vTroco_YA09", doc);
            ds.SalvarPart(QStringLiteral("YA01"));
        }
        grupo("YB", QStringLiteral("infIntermed"), {}, nullptr);
        grupo("ZD", QStringLiteral("infRespTec"), {}, nullptr);
    }

    // Transport: each volume with its own seals.
    campo("modFrete_X02", doc);
    grupo("X", QStringLiteral("transporta"), {}, nullptr);
    grupo("X", QStringLiteral("retTransp"), {}, nullptr);
    if (v200) {
        campo("vagao_X25a", doc);
        campo("balsa_X25b", doc);
    }
    {
        const xmlNodePtr veic = primeiro(doc, QStringLiteral("veicTransp"));
        for (const char *c : {"placa_X19", "UF_X20", "RNTC_X21"}) {
            TzovNFCeXMLField &f = ds.Campo(QLatin1String(c));
            f.SetAsString(veic ? valorTag(veic, tagDoCampo(f.FieldName())) : QString());
        }
    }
    repetido(QStringLiteral("reboque"), "reboque", nullptr, {});
    repetido(QStringLiteral("vol"), "VOL", nullptr, [&](xmlNodePtr vol) { repetido(QStringLiteral("lacres"), "lacre", vol, {}); });

    grupo("Z", QStringLiteral("infAdic"), {}, nullptr);
    repetido(QStringLiteral("procRef"), "PROCREF", nullptr, {});
    for (xmlNodePtr e : todos(doc, QStringLiteral("obsCont"))) {
        ds.IncluirPart(QStringLiteral("OBSCONT"));
        ds.Campo(QStringLiteral("xCampo_Z05")).SetAsString(primeiroAtributo(e));
        ds.Campo(QStringLiteral("xTexto_Z06")).SetAsString(valorTag(e, QStringLiteral("xTexto")));
        ds.SalvarPart(QStringLiteral("OBSCONT"));
    }
    grupo("Y", QStringLiteral("fat"), {}, nullptr);
    repetido(QStringLiteral("dup"), "dup", nullptr, {});
    ds.Salvar();
}

} // namespace nfce
