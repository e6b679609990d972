/*
 * Reads an NFC-e XML document with libxml2 and fills a new set of entry tables from it.
 * ConvertDataset parses the text, points DS and fDoc at the new component and the document for the
 * length of the run, and lets ConverterGrupos copy the groups. That method pairs XML elements with
 * table fields through the tag derived from each field's name. The schema version decides which
 * groups are read, so it must be set beforehand, as must the dictionary.
 */
#include <kit/nfce/zovnfceconvxmltodataset.h>

#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovxmlleitura.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace nfce {

// Defined here so that the header needs no libxml2 types. The nodes reached from raiz() belong to
// xml and are good only while this object lives.
struct TzovNFCeConvXmlToDataset::Documento {
    explicit Documento(const QString &aXml) : xml(aXml) {}
    leitura::DocumentoXml xml;
    xmlNodePtr raiz() const { return xml.raiz(); }
};

TzovNFCeConvXmlToDataset::TzovNFCeConvXmlToDataset(TzovVerUdidu *aUtils)
    : FUtils(aUtils), fProprio(std::make_unique<TzovNFCeDataSets>())
{
    // The setters write through DS before any conversion has begun, so it needs a component to
    // rest on between runs.
    DS = fProprio.get();
}

TzovNFCeConvXmlToDataset::~TzovNFCeConvXmlToDataset() = default;

void TzovNFCeConvXmlToDataset::SetXmlDicionario(const QString &v)
{
    // Kept as well as passed on, because ConvertDataset builds a fresh component and configures it
    // from the stored value.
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
    // The reading helpers of both models' notes.
    using namespace leitura;
    Documento d(FXml);
    if (!d.raiz())
        throw EzovNFCeDataSetsException::CreateFmt(
            QStringLiteral("Conteúdo a ser convertido é inválido.\rErro: %s (linha %s)"),
            {d.xml.erro, QString::number(d.xml.linha)}, fDiretorioLogErro);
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
        // novo and d are both destroyed as the exception travels up, so neither member may go on
        // pointing at them.
        DS = fProprio.get();
        throw;
    }
    fDadosAutorizacao.clear();
    const xmlNodePtr prot = primeiro(d.raiz(), QStringLiteral("protNFe"));
    // The list gets the same eight entries in this order with or without a protocol; without one
    // an entry is just "nProt=", for example.
    for (const char *t : {"tpAmb", "verAplic", "chNFe", "dhRecbto", "nProt", "digVal", "cStat", "xMotivo"})
        fDadosAutorizacao << QLatin1String(t) + QLatin1Char('=') + (prot ? valorTag(prot, QLatin1String(t)) : QString());
    fDoc = nullptr;
    DS = fProprio.get();
    return novo;
}

void TzovNFCeConvXmlToDataset::ConverterGrupos()
{
    // The reading helpers of both models' notes.
    using namespace leitura;
    TzovNFCeDataSets &ds = *DS;
    const xmlNodePtr doc = fDoc->raiz();
    const int v = int(FVersaoEsquema);

    // Makes a table writable once. One already in edit or insert is left alone, so several groups
    // can fill the same record; otherwise an empty table gets a record and a filled one has its
    // current record edited.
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
        // Fields are matched by tag alone, so two fields of one table with the same tag would both
        // take the value. The exclusion list, by full field name, keeps such a field out.
        for (const auto &c : T.CamposXml()) {
            const QString tag = tagDoCampo(c->FieldName());
            if (tag.isEmpty() || fora.contains(c->FieldName(), Qt::CaseInsensitive))
                continue;
            const QString valor = valorTag(e, tag);
            // The table is opened only when a value is found, so a group whose elements are all
            // empty adds no record.
            if (!valor.isEmpty()) {
                editavel(T);
                c->SetAsString(valor);
            }
        }
    };
    const auto repetido = [&](const QString &elemento, const char *tabela, xmlNodePtr fonte, const std::function<void(xmlNodePtr)> &filhos) {
        // Children are read between IncluirPart and SalvarPart, while their parent is the current
        // record. The element itself is the source for grupo, which keeps its values apart from
        // those of its siblings.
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
        // Unlike grupo, this writes an empty value too, so a field without an element is cleared.
        // The table is found through the field itself.
        editavel(static_cast<TXmlDataSetNFCe &>(*c.Field().DataSet()));
        c.SetAsString(valorTag(fonte, tagDoCampo(c.FieldName())));
    };

    ds.Incluir();
    // Scheme values up to 4 give 2.00, 5 to 14 give 3.10, and 15 upwards give 4.00. The next line
    // reads the text back to decide on the groups that only 2.00 has.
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
            // Tags such as mod recur under several kinds of reference, so the parent is chosen by
            // the full field name: mod_B18 is read from refNF, mod_B20k from refECF, and a field
            // in neither list from refNFP. refNFe and refCTe are read from NFref itself.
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
    // Table Z collects separate elements, exporta, compra and later infAdic, and editavel lets
    // them share one record.
    grupo("Z", QStringLiteral("exporta"), {}, nullptr);
    grupo("Z", QStringLiteral("compra"), {}, nullptr);
    if (v >= 13) {
        grupo("ZX", QStringLiteral("infNFeSupl"), {}, nullptr);
        // Stored inside a CDATA section so that characters such as & can stand unescaped in the
        // XML.
        ds.Campo(QStringLiteral("qrCode_ZX02")).SetAsString(QStringLiteral("<![CDATA[%1]]>").arg(valorTag(doc, QStringLiteral("qrCode"))));
    }
    // The excluded fields share their tags with fields that do belong to ICMSTot. Without the list
    // vBC_W19, a service total, would take the ICMS base meant for vBC_W03.
    grupo("W", QStringLiteral("ICMSTot"), QStringLiteral("vOutro_W22c,vBC_W19,vPIS_W21,vCOFINS_W22"), nullptr);
    grupo("W", QStringLiteral("retTrib"), {}, nullptr);
    {
        const xmlNodePtr issqn = primeiro(doc, QStringLiteral("ISSQNtot"));
        for (const char *c : {"vServ_W18", "vBC_W19", "vISS_W20", "vPIS_W21", "vCOFINS_W22"}) {
            // Read from ISSQNtot alone, which keeps vPIS_W21 apart from vPIS_W13, and written as
            // empty text when that element is absent.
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
        // SalvarItem closes each item before the next one opens. Passing det to each group below
        // confines the search to this item.
        ds.IncluirItem();
        ds.Campo(QStringLiteral("nItem_H02")).SetAsString(primeiroAtributo(det));
        grupo("I", QStringLiteral("prod"), {}, det);
        // The inner call searches from di, so an addition goes to its own import and not to
        // another one of the item.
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

    // Below 15 each pag is a payment record. From 15 the payments are detPag elements, gathered
    // under one YA01 record.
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
            // Written after the payments are saved and before YA01 is. A note without detPag gets
            // no YA01 record at all.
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
        // grupo matches table X by tag, so the carrier's UF, meant for UF_X10, can land in UF_X20
        // as well. This block therefore runs after it and sets the vehicle fields from veicTransp
        // alone, or to empty without one.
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
    // Has to come last, because the note goes into the lot as the tables stand at this moment.
    ds.Salvar();
}

} // namespace nfce
