/*
 * Turns the NF-e notes in Xml into rows of linked string datasets for the DANFE reports.
 * PopulaDataSet drives a run: it empties the datasets, wraps the text in one root, checks it, then
 * for each note sets fXmlNF and m_idNota and calls the Popular steps, which cut groups out of the
 * text and write them to the open header, item or detail record. The steps share those members,
 * the open records and m_volumes, so their order matters. The classes for the manual versions
 * override steps, mostly running the inherited one first and then correcting fields;
 * CriarDanfeDados picks the class.
 */
#include <kit/nfe/zovnfedanfedados.h>

#include <kit/nfce/zovnfcedanfce.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <kit/nfe/zovnfexmllogs.h>

#include <core/clientdataset.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include <cmath>

namespace nfe {

namespace {

// Starts with a space on purpose: PopularItens cuts this exact text out of an opening tag, and the
// space must go with it so that one space is left before the next attribute.
const QString kNs = QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
// Binds the prefix tec for the XPath calls. PopularItens needs it for its tec:infNFe/tec:det path;
// the paths built on local-name() match whatever the namespace.
const QString kTec = QStringLiteral("xmlns:tec=\"http://www.portalfiscal.inf.br/nfe\"");
const QString kCrLf = QStringLiteral("\r\n");
const QString kIdNota = QStringLiteral("IdNota");

using nfce::danfceLinhas;
using nfce::danfceTexto;
using nfce::danfeCortaLinhas;
using nfce::danfeQuebraPalavras;

// Decodes a narrow literal as UTF-8, so the accented messages of this source come out right
// whatever the locale.
QString L(const char *s)
{
    return QString::fromUtf8(s);
}

// Drops the CDATA markers at every place and in any letter case, and keeps the text between them.
QString removerCData(QString v)
{
    v.remove(QStringLiteral("<![CDATA["), Qt::CaseInsensitive);
    v.remove(QStringLiteral("]]>"), Qt::CaseInsensitive);
    return v;
}

// A value of the XML read with "." for decimals, whatever the locale; no number is 0.
double numeroPonto(const QString &v)
{
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

bool acimaDeZero(const QString &v)
{
    return numeroPonto(v) > 0;
}

// The shortest decimal text: 3, 2,5 (with "," for the printed form, "." for the XML form).
QString curto(double v, QChar separador)
{
    QString s = QString::number(v, 'f', 6);
    // Testing for the point first keeps whole numbers intact: 100 is "100.000000", loses its zeros
    // and then the point, and the loop stops at "100". 2.5 goes from "2.500000" to "2.5", and the
    // separator is swapped last.
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s.replace(QLatin1Char('.'), separador);
}

// Ends every line with CRLF, the last one included. An empty list gives an empty string, which
// QuebrarInfCpl relies on to see that nothing overflowed.
QString comLinhas(const QStringList &l)
{
    QString s;
    for (const QString &x : l)
        s += x + kCrLf;
    return s;
}

// The pairs "<tag>...</tag>" between the first opening and the first closing of the outer tag.
QList<QPair<QString, qsizetype>> pares(const QString &nota, const QString &fora, const QString &tag)
{
    QList<QPair<QString, qsizetype>> r;
    const qsizetype ini = nota.indexOf(QLatin1Char('<') + fora + QLatin1Char('>'));
    const qsizetype fim = nota.indexOf(QStringLiteral("</") + fora + QLatin1Char('>'));
    // Without the outer group, or with its closing tag ahead of its opening one, there are no
    // pairs. The tags are matched as literal text, so an opening tag that carries attributes is
    // not found.
    if (ini < 0 || fim < ini)
        return r;
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + tag + QLatin1Char('>');
    qsizetype p = ini;
    while (true) {
        // A match that starts or ends beyond the outer closing tag stops the search, so elements
        // of the same name elsewhere in the note are left out.
        const qsizetype a = nota.indexOf(abre, p);
        if (a < 0 || a > fim)
            break;
        const qsizetype b = nota.indexOf(fecha, a);
        if (b < 0 || b > fim)
            break;
        // The position kept with the text is where the closing tag starts in the whole note, not
        // in the group. PopularDuplicatas builds its handle from it.
        r.append({nota.mid(a, b + fecha.size() - a), b});
        p = b + fecha.size();
    }
    return r;
}

// The messages with %1 to %3 take base, rate and amount in that order. They serve both the item's
// notes (PopularObsItem) and the note's totals (MontarTextoIcmsMonofasico), so a change of text or
// order shows in both.
const char *const kMsgMonoProprio = "ICMS monofásico próprio: BC %1 (em litros); Alíquota: R$ %2; ICMS mono: R$ %3";
const char *const kMsgMonoRetencao =
    "ICMS monofásico sujeito a retenção: BC %1 (em litros); Alíquota: R$ %2; ICMS mono: R$ %3";
const char *const kMsgMono53 = "ICMS monofásico sobre combustíveis diferido conforme Convênio ICMS 199/2022";
const char *const kMsgMono61 =
    "ICMS monofásico sobre combustíveis cobrado anteriormente conforme Convênio ICMS 199/2022";

} // namespace

// ---- model ----------------------------------------------------------------------------------------

TzovNFeDanfeDados::TzovNFeDanfeDados(TVersaoManual aVersao) : fVersaoManual(aVersao)
{
    // Pairs "UF=code" searched by GetCodigoUF, which compares the part before the "=" exactly.
    fUFList = QStringList{"AC=12", "AL=27", "AP=16", "AM=13", "BA=29", "CE=23", "DF=53", "ES=32", "GO=52", "MA=21",
                          "MT=51", "MS=50", "MG=31", "PA=15", "PB=25", "PR=41", "PE=26", "PI=22", "RJ=33", "RN=24",
                          "RS=43", "RO=11", "RR=14", "SC=42", "SP=35", "SE=28", "TO=17", "EX=99"};
    const bool v60 = fVersaoManual == vm60;
    fDataSet = nfce::danfeDataSet("Dados");
    fDataSetItens = nfce::danfeDataSet("DadosItens");
    fDataSetVolume = nfce::danfeDataSet("vol");
    fDataSetCobranca = nfce::danfeDataSet("DadosCobranca");
    fDataSetFatura = nfce::danfeDataSet("DadosFatura");
    // The two batch datasets exclude each other: the 6.0 manual has the traceability one, earlier
    // manuals the medicine one. The pointer that is not created stays null, and so do the payment
    // and import declaration ones before 6.0. The code that walks over all the datasets tests for
    // that.
    if (v60)
        fDataSetRastro = nfce::danfeDataSet("DadosLotesRastreabilidade");
    else
        fDataSetMed = nfce::danfeDataSet("DadosLotesMedicamento");
    fDataSetVeic = nfce::danfeDataSet("DadosVeiculosNovos");
    if (v60) {
        fDataSetPagamento = nfce::danfeDataSet("DadosPagamento");
        fDataSetDeclaracoesImportacao = nfce::danfeDataSet("DadosDeclaracoesImportacao");
    }
    fDataSetLocalRetirada = nfce::danfeDataSet("DadosLocalRetirada");
    fDataSetLocalEntrega = nfce::danfeDataSet("DadosLocalEntrega");
    fDataSetObsCont = nfce::danfeDataSet("DadosObsCont");
    fDataSetRefNFe = nfce::danfeDataSet("DadosNFeReferenciada");
    fDataSetRefNF1A = nfce::danfeDataSet("DadosNF1AReferenciada");
    fDataSetRefProdutor = nfce::danfeDataSet("DadosNFProdutorRuralReferenciada");
    fDataSetRefCupomFiscal = nfce::danfeDataSet("DadosCupomFiscalReferenciado");
    fDataSetRefCTe = nfce::danfeDataSet("DadosCTeReferenciado");
    // The fields come first, so that IdNota and Item already exist when the loop below names them
    // in the indexes and links.
    CriarCampos();

    // Item details follow the item of their own note: the note's position and the item number.
    TClientDataSet *lote = v60 ? fDataSetRastro.get() : fDataSetMed.get();
    // The reports read the details of a record in this order.
    const QList<QPair<TClientDataSet *, QString>> links{
        {fDataSetObsCont.get(), kIdNota},
        {fDataSetLocalEntrega.get(), kIdNota},
        {fDataSetLocalRetirada.get(), kIdNota},
        {fDataSetPagamento.get(), kIdNota},
        {fDataSetFatura.get(), kIdNota},
        {fDataSetCobranca.get(), QStringLiteral("IdNota;NumDuplicata")},
        {fDataSetItens.get(), QStringLiteral("IdNota;Item")},
        {fDataSetRefCTe.get(), kIdNota},
        {fDataSetRefCupomFiscal.get(), kIdNota},
        {fDataSetRefProdutor.get(), kIdNota},
        {fDataSetRefNF1A.get(), kIdNota},
        {fDataSetRefNFe.get(), kIdNota},
        {fDataSetVolume.get(), kIdNota},
        {fDataSetDeclaracoesImportacao.get(), QStringLiteral("IdNota;Item")},
        {fDataSetVeic.get(), QStringLiteral("IdNota;Item")},
        {lote, QStringLiteral("IdNota;Item")},
    };
    // Links every dataset that exists to its master. The records carry the note's position and the
    // item number as text padded with zeros, so the text order of the index is also the numeric
    // one: "00002" sorts before "00010".
    for (const auto &[ds, indice] : links) {
        if (!ds)
            continue;
        // Batches, new vehicles and import declarations hang from an item and need both keys. The
        // rest, the items themselves included, hang from the note and are tied by IdNota alone.
        const bool deItem = ds == lote || ds == fDataSetVeic.get() || ds == fDataSetDeclaracoesImportacao.get();
        ds->SetIndexFieldNames(indice);
        if (deItem)
            ds->SetMasterSource(fDataSetItens.get(), QStringLiteral("IdNota;Item"), QStringLiteral("IdNota;Item"));
        else
            ds->SetMasterSource(fDataSet.get(), kIdNota, kIdNota);
        // The order is kept for later use: DataSets hands it out and the destructor walks it
        // backwards, which releases the item's details before the items dataset.
        m_detalhes << ds;
    }
}

// The body runs before the members that own the datasets are destroyed, so the plain pointers in
// m_detalhes are still valid here.
TzovNFeDanfeDados::~TzovNFeDanfeDados()
{
    // Details first, so none is left pointing at a freed master.
    for (auto it = m_detalhes.crbegin(); it != m_detalhes.crend(); ++it)
        (*it)->SetMasterSource(nullptr, {}, {});
}

namespace {

// A date and time of the layout ("2026-12-14T10:01:00-03:00") as the DANFE prints it, in the
// issuer's own time: "14/12/2026 10:01:00". Empty for an empty or unreadable text.
QString danfeDataHora(const QString &xml)
{
    const QString t = xml.trimmed();
    // The first 19 characters are the date and time without the offset. Cutting there means no
    // conversion between time zones takes place. A text with a date alone does not fit the pattern
    // and gives an empty result.
    const QDateTime d = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// The note's own fields, one row per note.
QStringList danfeCamposNota()
{
    // Names that SetCampo and Campo look up. Both use the field found without a test, so a name
    // written by any version's class has to be in this list. The TotalItem names are running sums,
    // filled by SomarTotaisItem while the items are read.
    return QStringList{"CodBarra",
                       "ChaveAcesso",
                       "DhEmissao",
                       "DhRecebimento",
                       "CodBarraDadosNFe",
                       "NatOper",
                       "Serie",
                       "DtEmissao",
                       "DtSaida",
                       "nNF",
                       "nTpNF",
                       "tpEmis",
                       "EmitNome",
                       "EmitCNPJ",
                       "EmitIE",
                       "EmitIEST",
                       "EmitLogradouro",
                       "EmitEnd",
                       "EmitNumero",
                       "EmitBairro",
                       "EmitMun",
                       "EmitUF",
                       "EmitCep",
                       "EmitIM",
                       "EmitFone",
                       "EmitPais",
                       "EmitFantasia",
                       "EmitCRT",
                       "LogotipoEmitente",
                       "DestNome",
                       "DestCNPJ",
                       "DestIE",
                       "DestIndIE",
                       "DestLogradouro",
                       "DestEnd",
                       "DestNumero",
                       "DestBairro",
                       "DestMun",
                       "DestUF",
                       "DestCep",
                       "DestFoneFax",
                       "DestPais",
                       "DestEmail",
                       "BaseCalcIcms",
                       "ValorIcms",
                       "BaseCalcIcmsSubs",
                       "ValorIcmsSubs",
                       "ValorIcmsDeson",
                       "ValorFCP",
                       "ValorFCPST",
                       "ValorFCPSTRet",
                       "ValorTotProd",
                       "ValorFrete",
                       "ValorSeguro",
                       "Desconto",
                       "OutrasDesp",
                       "ValorIPI",
                       "ValorIPIDevol",
                       "ValorII",
                       "ValorTotNota",
                       "BaseCalcISSQN",
                       "ValorTotServ",
                       "ValorTotISSQN",
                       "ValorTotCOFINS",
                       "ValorTotPIS",
                       "ValorTotTrib",
                       "vISSRet",
                       "TraModFrete",
                       "TraCNPJ",
                       "TraNome",
                       "TraIE",
                       "TraEnd",
                       "TraMun",
                       "TraUF",
                       "TraDescMod",
                       "VeiCodigoANTT",
                       "VeiPlaca",
                       "VeiUF",
                       "VolQuantidade",
                       "VolEspecie",
                       "VolMarca",
                       "VolNumeracao",
                       "VolPesoBruto",
                       "VolPesoLiquido",
                       "ContinuaObsContribuinte",
                       "ObsContribuinte",
                       "nProt",
                       "dhRecbto",
                       "nProtEpec",
                       "FraseHomologacao",
                       "FraseContingencia",
                       "DestComplemento",
                       "EmitComplemento",
                       "IdentCampo",
                       "ContCampo",
                       "EntCNPJ",
                       "EntEnd",
                       "EntNumero",
                       "EntComplemento",
                       "EntBairro",
                       "EntMun",
                       "EntUF",
                       "JustContingencia",
                       "dhContingencia",
                       "hSaida",
                       "indPag",
                       "imprimirDuplicata",
                       "vICMSUFDest",
                       "vFCPUFDest",
                       "vICMSUFRemet",
                       "TarjaCancelada",
                       "vRetPIS",
                       "vRetCOFINS",
                       "vRetCSLL",
                       "vBCIRRF",
                       "vIRRF",
                       "vBCRetPrev",
                       "vRetPrev",
                       "vTroco",
                       "imprimirLocalRetiradaEntrega",
                       "xMsg",
                       "ConfigTextoRodapeEsq",
                       "ConfigTextoRodapeDir",
                       "TarjaDenegada",
                       "cNF",
                       "TotalItemBCalcIcms",
                       "TotalItemBCalcPIS",
                       "TotalItemBCalcCOFINS",
                       "TotalItemBCalcIcmsST",
                       "TotalItemBcalcFCP",
                       "TotalItemBcalcFCPST",
                       "TotalItemBcalcFCPSTRet",
                       "TotalItemVBcEfet",
                       "TotalItemVBCSTRet",
                       "TotalItemIIvBC",
                       "EmailEmitente",
                       "ImprimirFrenteVerso",
                       "ImprimirVlrTotalDanfeSimplific",
                       "ExibirAcrescimoEDesconto"};
}

// The item's fields; the 6.0 manual adds the ANVISA code, the FCP and effective ICMS groups.
QStringList danfeCamposItens(bool layout400)
{
    // The list is cut in two because the 6.0 manual puts ItemCProdANVISA between the parts.
    const QStringList itensInicio{"nNF",
                                  "Item",
                                  "ItemCodigo",
                                  "ItemEAN",
                                  "ItemNCM",
                                  "ItemCEST",
                                  "ItemDescricao",
                                  "ItemCST",
                                  "ItemORIG",
                                  "ItemCFOP",
                                  "ItemUnidade",
                                  "ItemQuantidade",
                                  "ItemVUnit",
                                  "ItemUnidadeTributada",
                                  "ItemQuantidadeTributada",
                                  "ItemVUnitTributado",
                                  "ItemVTotal",
                                  "ItemEANTributada",
                                  "ItemBCalcIcms",
                                  "ItemVIcms",
                                  "ItemVIPI",
                                  "ItemPDevol",
                                  "ItemVIPIDevol",
                                  "ItemAliqIcms",
                                  "ItemAliqIPI",
                                  "ItemObs",
                                  "ItemNLote",
                                  "ItemQLote",
                                  "ItemDFab",
                                  "ItemDVal",
                                  "ItemVPMC"};
    const QStringList itensMeio{"ItemClEnq",
                                "ItemCNPJProd",
                                "ItemCSelo",
                                "ItemQCelo",
                                "ItemCEnq",
                                "ItemVPIS",
                                "ItemBCalcPIS",
                                "ItemAliqPIS",
                                "ItemCSTPIS",
                                "ItemQBCProdPIS",
                                "ItemVAliqProdPIS",
                                "ItemVCOFINS",
                                "ItemBCalcCOFINS",
                                "ItemAliqCOFINS",
                                "ItemCSTCOFINS",
                                "ItemQBCProdCOFINS",
                                "ItemVAliqProdCOFINS",
                                "ItemBCalcIcmsST",
                                "ItemAliqIcmsST",
                                "ItemVIcmsST",
                                "ItemVDesc",
                                "ItemVSeg",
                                "ItemVFrete",
                                "ItemVOutro",
                                "ItemVTotTrib",
                                "ItemNFCI",
                                "ItemPedido",
                                "ItemIIVBC",
                                "ItemIIvIOF",
                                "ItemIIvDespAdu",
                                "ItemIIvII",
                                "ItemEX_TIPI",
                                "ItemNumeroPed",
                                "ItemPercMargemValorAdiICMSST",
                                "ItemVIcmsDesonerado",
                                "ItemMotivoDesoneracaoICMS"};
    QStringList itens = itensInicio;
    // The FCP, effective ICMS and credit fields exist only in this branch. PopularIcmsItem writes
    // them under the same version test, and SomarTotaisItem asks for each item field before it
    // adds.
    if (layout400) {
        itens << "ItemCProdANVISA" << itensMeio
              << QStringList{"ItemBcalcFCP",        "ItemAliqFCP",         "ItemVFCP",
                             "ItemPRedBcEfet",      "ItemVBcEfet",         "ItemPImcsEfet",
                             "ItemVIcmsEfet",       "ItemBcalcFCPST",      "ItemAliqFCPST",
                             "ItemVFCPST",          "ItemBcalcFCPSTRet",   "ItemAliqFCPSTRet",
                             "ItemVFCPSTRet",       "ItemAliqSuport",      "ItemXMotivoIsencao",
                             "ItemVBCSTRet",        "ItemVICMSSubstituto", "ItemCBarra",
                             "ItemCBarraTributada", "ItemPCredSN",         "ItemVCredICMSSN"};
    } else {
        itens << itensMeio << "ItemCBarra"
              << "ItemCBarraTributada";
    }
    return itens;
}

} // namespace

// Defines and creates every dataset of the version. All values are text, already formatted for
// printing where the filling code does so, so the reports need no number or date types.
void TzovNFeDanfeDados::CriarCampos()
{
    const QStringList dados = danfeCamposNota();
    const QStringList itens = danfeCamposItens(fVersaoManual == vm60);
    // One field list for two datasets, pickup and delivery, because PopularLocal fills both with
    // the same tags.
    const QStringList local{"nNF",  "CnpjCpf", "xNome", "xLgr",  "nro",   "xCpl", "xBairro", "cMun",
                            "xMun", "UF",      "CEP",   "cPais", "xPais", "fone", "email",   "IE"};
    const QList<QPair<TClientDataSet *, QStringList>> definicoes{
        {fDataSet.get(), dados},
        {fDataSetItens.get(), itens},
        {fDataSetCobranca.get(), {"nNF", "NumDuplicata", "DtVencimento", "ValorDuplicata", "Handle_Duplicata"}},
        {fDataSetFatura.get(), {"nNF", "NumeroFatura", "valorOriginalFatura", "ValorDesconto", "ValorLiquido"}},
        {fDataSetMed.get(), {"Item", "nLote", "qLote", "dFab", "dVal", "vPMC"}},
        {fDataSetRastro.get(), {"Item", "nLote", "qLote", "dFab", "dVal", "cAgreg"}},
        {fDataSetVeic.get(),
         {"Item",    "tpOp",   "chassi",   "cCor", "xCor",    "pot",    "pesoL",       "pesoB",  "nSerie",
          "tpComb",  "nMotor", "CMT",      "dist", "RENAVAM", "anoMod", "anoFab",      "tpPint", "tpVeic",
          "espVeic", "VIN",    "condVeic", "cMod", "cilin",   "lota",   "cCorDENATRAN"}},
        {fDataSetVolume.get(),
         {"nNF", "VolQuantidade", "VolEspecie", "VolMarca", "VolNumeracao", "VolPesoBruto", "VolPesoLiquido"}},
        {fDataSetRefNFe.get(), {"nNF", "ChaveNFeRef", "ChaveNFeSigRef"}},
        {fDataSetRefNF1A.get(),
         {"nNF", "UFNF1ARef", "AnoMesNF1ARef", "ModeloNF1ARef", "SerieNF1ARef", "NumeroNF1ARef", "CNPJNF1ARef"}},
        {fDataSetRefProdutor.get(),
         {"nNF", "UFNFProdutorRef", "AnoMesNFProdutorRef", "ModeloNFProdutorRef", "SerieNFProdutorRef",
          "NumeroNFProdutorRef", "IENFProdutorRef", "CNPJNFProdutorRef"}},
        {fDataSetRefCupomFiscal.get(),
         {"nNF", "NumeroECFCupomFiscalRef", "NumeroCOOCupomFiscalRef", "ModeloCupomFiscalRef"}},
        {fDataSetRefCTe.get(), {"nNF", "ChaveCTeRef"}},
        {fDataSetPagamento.get(), {"nNF", "indPag", "tPag", "xPag", "vPag", "tpIntegra", "CNPJ", "tBand", "cAut"}},
        {fDataSetDeclaracoesImportacao.get(),
         {"Item", "nDI", "dDI", "xLocDesemb", "UFDesemb", "dDesemb", "tpViaTransp", "vAFRMM", "tpIntermedio", "CNPJ",
          "UFTerceiro", "cExportador", "nAdicao", "nSeqAdic", "cFabricante", "vDescDI", "nDraw"}},
        {fDataSetLocalRetirada.get(), local},
        {fDataSetLocalEntrega.get(), local},
        {fDataSetObsCont.get(), {"nNF", "xCampo", "xTexto"}},
    };
    // A null entry is a dataset that this manual does not have.
    for (const auto &[ds, campos] : definicoes) {
        if (!ds)
            continue;
        ds->ClearFields();
        for (const QString &c : campos) {
            // The free texts need more room than the 255 characters of the other fields: 8000 for
            // each of the two halves of the additional information and 500 for the item's notes.
            if (ds == fDataSet.get()
                && (c == QLatin1String("ContinuaObsContribuinte") || c == QLatin1String("ObsContribuinte")))
                ds->AddField(c, ftMemo, 8000);
            else if (ds == fDataSetItens.get() && c == QLatin1String("ItemObs"))
                ds->AddField(c, ftMemo, 500);
            else
                ds->AddField(c, ftString, 255);
        }
        // The link of the note; not printed.
        ds->AddField(kIdNota, ftString, 10);
        // Comes after the last AddField, since it creates the dataset from the fields defined so
        // far.
        ds->CreateDataSet();
    }
}

QList<TClientDataSet *> TzovNFeDanfeDados::DataSets() const
{
    // The note's dataset comes first, then the details in the order of the links.
    QList<TClientDataSet *> r{fDataSet.get()};
    return r + m_detalhes;
}

void TzovNFeDanfeDados::LimparDataSets()
{
    // Empties the details and then the header, so no detail row outlives its note. Fields, indexes
    // and links stay as the constructor made them.
    for (TClientDataSet *ds : m_detalhes)
        ds->EmptyDataSet();
    fDataSet->EmptyDataSet();
}

// Finds the numeric state code: "SP" matches "SP=35" and gives "35". The comparison minds letter
// case, and an unknown state gives an empty text.
QString TzovNFeDanfeDados::GetCodigoUF(const QString &aUF) const
{
    for (const QString &l : fUFList)
        if (l.section(QLatin1Char('='), 0, 0) == aUF)
            return l.section(QLatin1Char('='), 1);
    return {};
}

// Creates the XML helper at first use and keeps it for the life of this object. Because it may
// create it, this cannot be called from the const methods.
TzovVerUdidu &TzovNFeDanfeDados::GetUtils()
{
    if (!FUtils)
        FUtils = std::make_unique<TzovVerUdidu>();
    return *FUtils;
}

int TzovNFeDanfeDados::GetNumeroNotas()
{
    return TzovNFeXmlUtils::GetNumNotasXPath(Xml);
}

QString TzovNFeDanfeDados::FormatarValor(const QString &aValor)
{
    return nfce::TzovNFCeDanfceDados::FormataValor(aValor);
}

// Cuts a group out of aXml and puts bare tags around its content, so attributes of the opening tag
// are lost. A group without content still comes back as an empty pair, "<dest></dest>", and not as
// an empty string; callers that must know whether it is there compare with that pair.
QString TzovNFeDanfeDados::GetGrupoXml(const QString &aTag, const QString &aXml, bool aTrocarDelimitador) const
{
    QString g = QLatin1Char('<') + aTag + QLatin1Char('>') + GetValorTag(aTag, aXml) + QStringLiteral("</") + aTag
                + QLatin1Char('>');
    // Swaps the configured line delimiter for the character reference of a line break, and does it
    // before danfceTexto processes the text.
    if (aTrocarDelimitador && !LineDelimiter.isEmpty())
        g.replace(LineDelimiter, QStringLiteral("&#xD;"));
    return danfceTexto(g);
}

// Writes to the header's current record. During a run that is the record appended by
// PopulaDataSet, so these calls belong between its Append and its Post.
void TzovNFeDanfeDados::SetCampo(const QString &aCampo, const QString &aValor)
{
    fDataSet->FieldByName(aCampo)->SetAsString(aValor);
}
QString TzovNFeDanfeDados::Campo(const QString &aCampo) const
{
    return fDataSet->FieldByName(aCampo)->AsString();
}
// The same for the item record that PopularItens has open.
void TzovNFeDanfeDados::SetCampoItem(const QString &aCampo, const QString &aValor)
{
    fDataSetItens->FieldByName(aCampo)->SetAsString(aValor);
}
QString TzovNFeDanfeDados::CampoItem(const QString &aCampo) const
{
    return fDataSetItens->FieldByName(aCampo)->AsString();
}

// Opens a detail record and fills its links; the caller sets the other fields and must call Post.
// It copies from the current header or item, so m_idNota, the header's nNF and, for item details,
// Item have to be set by then.
void TzovNFeDanfeDados::NovoDetalhe(TClientDataSet &aDataSet) const
{
    aDataSet.Append();
    aDataSet.FieldByName(kIdNota)->SetAsString(m_idNota);
    // Datasets of the note have an nNF field. Those of an item have Item instead, and the first
    // test tells them apart.
    if (TField *n = aDataSet.FindField(QStringLiteral("nNF")))
        n->SetAsString(Campo(QStringLiteral("nNF")));
    else if (TField *i = aDataSet.FindField(QStringLiteral("Item")))
        i->SetAsString(CampoItem(QStringLiteral("Item")));
}

// ---- the run --------------------------------------------------------------------------------------

void TzovNFeDanfeDados::PrepararXml()
{
    // A batch may hold several documents, each with its own declaration, and a declaration is not
    // allowed inside the root added below. Each pass removes all copies of the one it found,
    // whatever their case, so the loop goes on only while different ones remain. An unclosed "<?"
    // ends it.
    while (true) {
        const qsizetype a = Xml.indexOf(QLatin1String("<?"));
        const qsizetype b = a < 0 ? -1 : Xml.indexOf(QLatin1String("?>"), a);
        if (a < 0 || b < 0)
            break;
        Xml.remove(Xml.mid(a, b + 2 - a), Qt::CaseInsensitive);
    }
    // Gives notes that stand side by side the single root that XML requires. Xml itself is
    // changed, so a second run without a new text wraps it in one more root.
    Xml = QStringLiteral("<root>") + Xml + QStringLiteral("</root>");
}

QString TzovNFeDanfeDados::ObterNotaImpressao(int i)
{
    // Without the business rules, as in a preview, the note is taken as it stands and the emission
    // type is not asked for. In the 3.0 class that question raises an exception when tpEmis is no
    // number.
    if (!ValidarRegrasNegocio)
        return TzovNFeXmlUtils::getNotaXPath(i, Xml, false);
    switch (GetTipoEmissao()) {
    case 1:
    case 3:
    case 6:
    case 7: return TzovNFeXmlUtils::getNotaXPath(i, Xml, true);
    case 4:
        // Type 4 may come with or without a protocol. When the text has one, its number and time
        // are kept in ProtocoloDPEC and DataHoraDPEC, from where the 3.0 class prints them if no
        // ProtocoloEPEC is given.
        if (Xml.contains(QLatin1String("nProt"))) {
            const QString nota = TzovNFeXmlUtils::getNotaXPath(i, Xml, true);
            ProtocoloDPEC = GetValorTag(QStringLiteral("nProt"), nota);
            DataHoraDPEC = GetValorTag(QStringLiteral("dhRecbto"), nota);
            return nota;
        }
        return TzovNFeXmlUtils::getNotaXPath(i, Xml, false);
    default: return TzovNFeXmlUtils::getNotaXPath(i, Xml, false);
    }
}

void TzovNFeDanfeDados::PopulaDataSet()
{
    // The old rows go first, so a text refused by the checks below leaves the datasets empty and
    // not with the previous document.
    LimparDataSets();
    PrepararXml();
    // Must follow PrepararXml, because several notes in a row without a common root would not be
    // valid XML.
    if (!TzovVerUdidu::IsValidXml(Xml))
        throw EzovNFeExportarPreverDanfeException(L("XML para exportação do Danfe inválido."));
    // The version's own checks run once, before any row is made. Previews switch them off and are
    // marked by PopularMarcas instead.
    if (ValidarRegrasNegocio)
        ValidarNota();
    const int n = GetNumeroNotas();
    for (int i = 0; i < n; ++i) {
        fXmlNF = ObterNotaImpressao(i);
        // The note's position is its key in every dataset, so two notes with the same number stay
        // apart. The first note gets "00001"; five digits keep the text order equal to the numeric
        // one.
        m_idNota = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        fDataSet->Append();
        SetCampo(kIdNota, m_idNota);
        // The order of these calls carries data. PopularIdentificacao sets nNF, which NovoDetalhe
        // copies, and in later versions dhRecbto, read just below. PopularCodigoBarras of the 3.0
        // class reads the recipient's fields. PopularVolumes collects the list that
        // PopularResumoVolumes and PopularInformacoesComplementares use. PopularMarcas needs
        // CodBarra and may replace a phrase already written.
        PopularEmitente();
        PopularDestinatario();
        PopularIdentificacao();
        PopularCodigoBarras();
        // dhRecbto stays as the XML gives it, and this is its printed form. It remains empty for
        // the classes and emission types that have no receipt time.
        SetCampo(QStringLiteral("DhRecebimento"), danfeDataHora(Campo(QStringLiteral("dhRecbto"))));
        PopularVolumes();
        PopularResumoVolumes();
        PopularVeiculoTransporte();
        PopularInformacoesComplementares();
        PopularEntrega();
        PopularTotais();
        PopularTransporte();
        PopularTotaisISSQN();
        PopularRetencoes();
        PopularTroco();
        PopularMarcas();
        const QString infNFe = TzovNFeXmlUtils::getNotaXPath(i, Xml, false);
        // Has to run while the header is still open, because SomarTotaisItem adds each item's
        // bases to header fields. The Post comes after the last item for that reason.
        PopularItens(infNFe);
        fDataSet->Post();
        PopularReferencias(infNFe);
        PopularDuplicatas();
        PopularFatura();
        // The payment dataset exists only for the 6.0 manual.
        if (fVersaoManual == vm60)
            PopularPagamentos();
        PopularLocal(*fDataSetLocalRetirada, QStringLiteral("retirada"));
        PopularLocal(*fDataSetLocalEntrega, QStringLiteral("entrega"));
    }
}

// ---- note level -----------------------------------------------------------------------------------

void TzovNFeDanfeDados::PopularIdentificacao()
{
    const QString g = GetGrupoXml(QStringLiteral("ide"), fXmlNF);
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), g); };
    SetCampo(QStringLiteral("tpEmis"), v("tpEmis"));
    SetCampo(QStringLiteral("NatOper"), v("natOp"));
    SetCampo(QStringLiteral("Serie"), v("serie"));
    // Layouts 3.10 and 4.00 carry date and time together in dhEmi and dhSaiEnt; older ones have
    // the plain dates dEmi and dSaiEnt. The version is recognised by the attribute's text in the
    // note.
    const bool novo = fXmlNF.contains(QLatin1String("versao=\"3.10\""), Qt::CaseInsensitive)
                      || fXmlNF.contains(QLatin1String("versao=\"4.00\""), Qt::CaseInsensitive);
    if (novo) {
        SetCampo(QStringLiteral("DtEmissao"),
                 ConverterDataXmlVersao(v("dhEmi"), QStringLiteral("3.10"), DiretorioLogErro));
        SetCampo(QStringLiteral("DtSaida"),
                 ConverterDataXmlVersao(v("dhSaiEnt"), QStringLiteral("3.10"), DiretorioLogErro));
    } else {
        SetCampo(QStringLiteral("DtEmissao"), ConverterDataXml(v("dEmi"), DiretorioLogErro));
        SetCampo(QStringLiteral("DtSaida"), ConverterDataXml(v("dSaiEnt"), DiretorioLogErro));
    }
    SetCampo(QStringLiteral("nNF"), TzovVerUdidu::Czro(v("nNF"), 9));
    SetCampo(QStringLiteral("indPag"), v("indPag"));
    SetCampo(QStringLiteral("cNF"), v("cNF"));
    // The print options travel to the report as "1" and "0" in the note's record, since the
    // datasets hold text only.
    const auto um = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    SetCampo(QStringLiteral("imprimirDuplicata"), um(ImprimirDuplicata));
    SetCampo(QStringLiteral("imprimirLocalRetiradaEntrega"), um(ImprimirLocalRetiradaEntrega));
    SetCampo(QStringLiteral("ImprimirFrenteVerso"), ImprimirFrenteVersoKindToStr(ImprimirFrenteVerso));
    SetCampo(QStringLiteral("ImprimirVlrTotalDanfeSimplific"), um(ImprimirVlrTotalDanfeSimplificado));
    // Environment 2 is the tax authority's test environment, so the note gets the phrase that
    // marks it as such.
    if (v("tpAmb") == QLatin1String("2"))
        SetCampo(QStringLiteral("FraseHomologacao"), FraseHomologacao);
    // Any other value counts as contingency, a missing tpEmis included. The 4.0 class later adds
    // the justification to this phrase, so it has to be written here first.
    if (v("tpEmis") != QLatin1String("1"))
        SetCampo(QStringLiteral("FraseContingencia"), FraseContingencia);
}

namespace {

// A CNPJ, CPF or CEP as the DANFE prints it, with its separators ("11.222.333/0001-81",
// "111.444.777-35", "01001-000"); anything of another length (a foreign id) as it came.
QString danfeDocumento(const QString &valor)
{
    // The trimmed text serves for the test and the cutting. What is not purely digits, or is not
    // 14, 11 or 8 long, goes back exactly as received, spaces included. "01001000" has 8 digits
    // and becomes "01001-000".
    const QString d = valor.trimmed();
    static const QRegularExpression soDigitos(QStringLiteral("^\\d+$"));
    if (!soDigitos.match(d).hasMatch())
        return valor;
    switch (d.size()) {
    case 14:
        return d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/')
               + d.mid(8, 4) + QLatin1Char('-') + d.mid(12, 2);
    case 11: return d.mid(0, 3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') + d.mid(9, 2);
    case 8: return d.left(5) + QLatin1Char('-') + d.mid(5);
    default: return valor;
    }
}

} // namespace

void TzovNFeDanfeDados::PopularEmitente()
{
    const QString g = GetGrupoXml(QStringLiteral("emit"), fXmlNF);
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), g); };
    // The helper shared with the NFC-e fills the common issuer fields. The lines after it come
    // later so that the document and postcode with separators are the values that stay.
    nfce::danfeEmitente(v, [this](const QString &c, const QString &x) { SetCampo(c, x); });
    // A CPF, when present, is printed in preference to the CNPJ. For the recipient the preference
    // is the other way round.
    SetCampo(QStringLiteral("EmitCNPJ"), danfeDocumento(v("CPF").isEmpty() ? v("CNPJ") : v("CPF")));
    SetCampo(QStringLiteral("EmitCep"), danfeDocumento(v("CEP")));
    SetCampo(QStringLiteral("EmitCRT"), v("CRT"));
}

void TzovNFeDanfeDados::PopularDestinatario()
{
    const QString g = GetGrupoXml(QStringLiteral("dest"), fXmlNF);
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), g); };
    // A foreign id comes first, then the CNPJ, then the CPF. The foreign id is printed as it came:
    // one that happens to have 11 digits must not be given the dots of a CPF.
    QString doc = v("idEstrangeiro");
    if (doc.isEmpty())
        doc = v("CNPJ").isEmpty() ? v("CPF") : v("CNPJ");
    SetCampo(QStringLiteral("DestCNPJ"), v("idEstrangeiro").isEmpty() ? danfeDocumento(doc) : doc);
    SetCampo(QStringLiteral("DestIndIE"), v("indIEDest"));
    SetCampo(QStringLiteral("DestEnd"), v("xLgr") + QStringLiteral(", ") + v("nro"));
    nfce::danfeDestinatario(v, [this](const QString &c, const QString &x) { SetCampo(c, x); });
    // Written after the shared helper so that the postcode with its hyphen is the one that stays.
    SetCampo(QStringLiteral("DestCep"), danfeDocumento(v("CEP")));
}


void TzovNFeDanfeDados::PopularCodigoBarras()
{
    const QString chave = TzovNFeXmlUtils::getIDNotaXPath(fXmlNF, false);
    SetCampo(QStringLiteral("CodBarra"), chave);
    // The key as the DANFE prints it: eleven blocks of four digits.
    QStringList blocos;
    // The last block takes what is left, so a shorter key gives a shorter last block, and an empty
    // key gives an empty text.
    for (qsizetype i = 0; i < chave.size(); i += 4)
        blocos << chave.mid(i, 4);
    SetCampo(QStringLiteral("ChaveAcesso"), blocos.join(QLatin1Char(' ')));
    // Layouts without dhEmi leave this field empty; DtEmissao, set in PopularIdentificacao, covers
    // both forms of the date.
    SetCampo(QStringLiteral("DhEmissao"), danfeDataHora(GetValorTag(QStringLiteral("dhEmi"), fXmlNF)));
}

void TzovNFeDanfeDados::PopularVolumes()
{
    // The list belongs to one note. Without this the volumes of the previous note in the batch
    // would be added to this one's sums and texts.
    m_volumes.clear();
    for (const auto &[vol, pos] : pares(fXmlNF, QStringLiteral("transp"), QStringLiteral("vol"))) {
        Q_UNUSED(pos);
        const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), vol); };
        // A weight that is absent stays blank and does not go through the number format.
        const auto peso = [&](const char *t) { return v(t).isEmpty() ? QString() : FormatarValor(v(t)); };
        NovoDetalhe(*fDataSetVolume);
        const auto set = [&](const char *c, const QString &x) {
            fDataSetVolume->FieldByName(QLatin1String(c))->SetAsString(x);
        };
        set("VolQuantidade", v("qVol"));
        set("VolEspecie", v("esp"));
        set("VolMarca", v("marca"));
        set("VolNumeracao", v("nVol"));
        set("VolPesoLiquido", peso("pesoL"));
        set("VolPesoBruto", peso("pesoB"));
        fDataSetVolume->Post();
        // The positions in this list are a contract: quantity, kind, brand, numbering, gross
        // weight, net weight. MontarTextoVolumes reads them by index, and the summary helper
        // receives the same list. Gross comes before net.
        m_volumes << QStringList{v("qVol"), v("esp"), v("marca"), v("nVol"), peso("pesoB"), peso("pesoL")};
    }
}

void TzovNFeDanfeDados::PopularResumoVolumes()
{
    // The note's own volumes as read: the header is still being appended, so they are kept aside.
    const auto somados = [this] {
        // Writes the sums of all volumes of the note. It is handed to danfeResumoVolumes as a
        // callback, which decides between the sums and the single volume chosen below.
        const nfce::DanfeVolumesSomados soma = nfce::danfeSomaVolumes(m_volumes);
        SetCampo(QStringLiteral("VolQuantidade"), nfce::danfeCurtoBR(soma.quantidade));
        // Three decimals (the fourth rounded half up; only positive sums are written), no thousands
        // and no zero before the comma: 1234,500 and ,500.
        const auto peso = [](Currency soma) {
            // The raw value counts ten-thousandths. 1234.4996 is 12344996; adding 5 and dividing
            // by 10 gives 1234500 thousandths, printed as "1234,500". A half, 5000, gives 500
            // thousandths and, with no whole part, ",500".
            const qint64 milesimos = (soma.raw() + 5) / 10;
            const QString inteiro = milesimos < 1000 ? QString() : QString::number(milesimos / 1000);
            return inteiro + QLatin1Char(',') + QStringLiteral("%1").arg(milesimos % 1000, 3, 10, QLatin1Char('0'));
        };
        // A sum of zero writes nothing here, so a note without weights shows no ",000".
        if (soma.bruto > Currency())
            SetCampo(QStringLiteral("VolPesoBruto"), peso(soma.bruto));
        if (soma.liquido > Currency())
            SetCampo(QStringLiteral("VolPesoLiquido"), peso(soma.liquido));
    };
    // Off: the last volume read; on with a single one: the first.
    const QStringList vol = m_volumes.isEmpty() ? QStringList() : ImprimirVolume ? m_volumes.first() : m_volumes.last();
    nfce::danfeResumoVolumes(
        ImprimirVolume, m_volumes, vol, [this](const QString &c, const QString &x) { SetCampo(c, x); }, somados);
}

void TzovNFeDanfeDados::PopularVeiculoTransporte()
{
    QString g = GetGrupoXml(QStringLiteral("veicTransp"), fXmlNF);
    // Without a vehicle, GetGrupoXml returns the empty pair, and the trailer's group is used
    // instead. It has the same RNTC, placa and UF tags.
    if (g == QLatin1String("<veicTransp></veicTransp>"))
        g = GetGrupoXml(QStringLiteral("reboque"), fXmlNF);
    SetCampo(QStringLiteral("VeiCodigoANTT"), GetValorTag(QStringLiteral("RNTC"), g));
    SetCampo(QStringLiteral("VeiPlaca"), GetValorTag(QStringLiteral("placa"), g));
    SetCampo(QStringLiteral("VeiUF"), GetValorTag(QStringLiteral("UF"), g));
    QString placa, uf;
    // As a last resort the plate is looked for in the free text of the additional information.
    // Plate and state are taken together, so a state already read is replaced by the one found
    // there, even by an empty one.
    if (Campo(QStringLiteral("VeiPlaca")).isEmpty() && BuscarPlacaInfCpl(placa, uf)) {
        SetCampo(QStringLiteral("VeiPlaca"), placa);
        SetCampo(QStringLiteral("VeiUF"), uf);
    }
}

// Searches infCpl for a plate in the old form (ABC1234) or the newer one (ABC1D23) after the word
// PLACA. It returns false when there is none, and the caller must then ignore both outputs.
bool TzovNFeDanfeDados::BuscarPlacaInfCpl(QString &aPlaca, QString &aUF) const
{
    const auto casa = [](const QString &padrao, const QString &texto) {
        const QRegularExpression re(padrao,
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        return re.match(texto).captured(0);
    };
    // First isolates the whole phrase. From "Placa: abc1d23-sp rest" it takes "Placa: abc1d23-sp
    // ". The state is optional and needs a blank after it, so for "ABC1234-SP" at the very end of
    // the text the plate is found without its state.
    const QString m = casa(
        QStringLiteral(
            "(PLACA|PLACA VEICULO):?\\s?(([A-Za-z]{3}\\d{4})|([A-Za-z]{3}\\d{1}[A-Za-z]{1}\\d{2}))(-[A-Za-z]{2}\\s)?"),
        GetValorTag(QStringLiteral("infCpl"), fXmlNF));
    // Searched inside that phrase only. The old form comes out with its label, "PLACA: ABC1234",
    // while the newer form matches the second alternative and comes out alone, "abc1d23".
    QString placa =
        casa(QStringLiteral("(PLACA|PLACA VEICULO):?\\s?([A-Za-z]{3}\\d{4})|([A-Za-z]{3}\\d{1}[A-Za-z]{1}\\d{2})"), m);
    aUF = casa(QStringLiteral("-[A-Za-z]{2}\\s"), m).toUpper().remove(QLatin1Char('-')).trimmed();
    if (placa.isEmpty())
        return false;
    // Upper case comes first because the removals mind letter case. They strip the label in steps,
    // PLACA, VEICULO and the colon, and trim between them, so "PLACA VEICULO: ABC1234" ends as
    // "ABC1234".
    placa = placa.toUpper().remove(QStringLiteral("PLACA")).trimmed();
    placa = placa.remove(QStringLiteral("VEICULO")).trimmed();
    placa = placa.remove(QLatin1Char(':')).trimmed();
    aPlaca = placa;
    return !placa.isEmpty();
}

// Fills the delivery fields of the note's own record. PopularLocal writes the same group again to
// the DadosLocalEntrega dataset.
void TzovNFeDanfeDados::PopularEntrega()
{
    const QString g = GetGrupoXml(QStringLiteral("entrega"), fXmlNF);
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), g); };
    SetCampo(QStringLiteral("EntCNPJ"), danfeDocumento(v("CNPJ").isEmpty() ? v("CPF") : v("CNPJ")));
    nfce::danfeEntrega(v, [this](const QString &c, const QString &x) { SetCampo(c, x); });
}

void TzovNFeDanfeDados::PopularTotais()
{
    const QString g = GetGrupoXml(QStringLiteral("total"), fXmlNF);
    // Each pair is a header field and the tag it comes from. The tags are looked up within the
    // total group, since items have tags of the same names, such as vProd and vDesc. The local
    // name hides the function pares inside this method.
    static const QList<QPair<const char *, const char *>> pares{{"BaseCalcIcms", "vBC"},
                                                                {"ValorIcms", "vICMS"},
                                                                {"BaseCalcIcmsSubs", "vBCST"},
                                                                {"ValorIcmsSubs", "vST"},
                                                                {"ValorIcmsDeson", "vICMSDeson"},
                                                                {"ValorFCP", "vFCP"},
                                                                {"ValorFCPST", "vFCPST"},
                                                                {"ValorFCPSTRet", "vFCPSTRet"},
                                                                {"ValorTotProd", "vProd"},
                                                                {"ValorFrete", "vFrete"},
                                                                {"ValorSeguro", "vSeg"},
                                                                {"Desconto", "vDesc"},
                                                                {"OutrasDesp", "vOutro"},
                                                                {"ValorII", "vII"},
                                                                {"ValorIPI", "vIPI"},
                                                                {"ValorIPIDevol", "vIPIDevol"},
                                                                {"ValorTotNota", "vNF"},
                                                                {"ValorTotCOFINS", "vCOFINS"},
                                                                {"ValorTotPIS", "vPIS"},
                                                                {"ValorTotTrib", "vTotTrib"}};
    for (const auto &[campo, tag] : pares)
        SetCampo(QLatin1String(campo), FormatarValor(GetValorTag(QLatin1String(tag), g)));
}

void TzovNFeDanfeDados::PopularTransporte()
{
    const QString g = GetGrupoXml(QStringLiteral("transp"), fXmlNF);
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), g); };
    // The oldest form prints 1 and 2 for the codes 0 and 1, and leaves the field blank for others.
    // The class for 2.02 and those built on it write the XML's own code over this.
    if (v("modFrete") == QLatin1String("0"))
        SetCampo(QStringLiteral("TraModFrete"), QStringLiteral("1"));
    else if (v("modFrete") == QLatin1String("1"))
        SetCampo(QStringLiteral("TraModFrete"), QStringLiteral("2"));
    SetCampo(QStringLiteral("TraCNPJ"), danfeDocumento(v("CNPJ").isEmpty() ? v("CPF") : v("CNPJ")));
    SetCampo(QStringLiteral("TraNome"), v("xNome"));
    SetCampo(QStringLiteral("TraIE"), v("IE"));
    SetCampo(QStringLiteral("TraEnd"), v("xEnder"));
    SetCampo(QStringLiteral("TraMun"), v("xMun"));
    // Asked for as a child of transporta because the vehicle and the trailer in the same group
    // have a UF of their own.
    SetCampo(QStringLiteral("TraUF"), GetValorTagFilho(QStringLiteral("transporta"), QStringLiteral("UF"), g));
}

void TzovNFeDanfeDados::PopularTotaisISSQN()
{
    // Read from its own group because vBC is also the name of the ICMS base in the neighbouring
    // totals.
    const QString g = GetGrupoXml(QStringLiteral("ISSQNtot"), fXmlNF);
    SetCampo(QStringLiteral("ValorTotServ"), FormatarValor(GetValorTag(QStringLiteral("vServ"), g)));
    SetCampo(QStringLiteral("BaseCalcISSQN"), FormatarValor(GetValorTag(QStringLiteral("vBC"), g)));
    SetCampo(QStringLiteral("ValorTotISSQN"), FormatarValor(GetValorTag(QStringLiteral("vISS"), g)));
    SetCampo(QStringLiteral("vISSRet"), FormatarValor(GetValorTag(QStringLiteral("vISSRet"), g)));
}

void TzovNFeDanfeDados::PopularRetencoes()
{
    const QString g = GetGrupoXml(QStringLiteral("retTrib"), fXmlNF);
    // Here the dataset fields bear the names of the XML tags, so one list serves for both.
    for (const char *t : {"vRetPIS", "vRetCOFINS", "vRetCSLL", "vBCIRRF", "vIRRF", "vBCRetPrev", "vRetPrev"})
        SetCampo(QLatin1String(t), FormatarValor(GetValorTag(QLatin1String(t), g)));
}

void TzovNFeDanfeDados::PopularTroco()
{
    // Change is read from the payment group for the 6.0 manual. Earlier manuals print a fixed
    // zero, already in the printed format.
    SetCampo(QStringLiteral("vTroco"),
             fVersaoManual == vm60
                 ? FormatarValor(GetValorTag(QStringLiteral("vTroco"), GetGrupoXml(QStringLiteral("pag"), fXmlNF)))
                 : QStringLiteral("0,00"));
}

void TzovNFeDanfeDados::PopularMarcas()
{
    // Runs after PopularIdentificacao, so in a preview this phrase replaces the one for the test
    // environment.
    if (!ValidarRegrasNegocio)
        SetCampo(QStringLiteral("FraseHomologacao"), L("PREVISÃO DE DANFE. SEM VALOR FISCAL"));
    SetCampo(QStringLiteral("ExibirAcrescimoEDesconto"),
             ExibirAcrescimoEDesconto ? QStringLiteral("T") : QStringLiteral("F"));
    // The note's own key, not the field's name, is what the cancellation event carries.
    const QString chave = Campo(QStringLiteral("CodBarra"));
    // The search covers the whole text of the run and not just this note, because the cancellation
    // event stands outside the note. An empty key is not searched for.
    if (ImprimirTarjaCancelada && !chave.isEmpty() && TzovNFeXmlUtils::NFeIsCancelado(chave, Xml))
        SetCampo(QStringLiteral("TarjaCancelada"), QStringLiteral("CANCELADA"));
    // The mark for a denied note depends on the option alone. Its second line is the reason,
    // xMotivo, found in the note's text.
    if (ImprimirTarjaDenegada)
        SetCampo(QStringLiteral("TarjaDenegada"),
                 QStringLiteral("NFe SEM VALOR FISCAL") + kCrLf + GetValorTag(QStringLiteral("xMotivo"), fXmlNF));
    // These texts are written only when configured; otherwise the fields keep the empty value of
    // the new record.
    if (!ConfigTextoRodapeEsq.isEmpty())
        SetCampo(QStringLiteral("ConfigTextoRodapeEsq"), ConfigTextoRodapeEsq);
    if (!ConfigTextoRodapeDir.isEmpty())
        SetCampo(QStringLiteral("ConfigTextoRodapeDir"), ConfigTextoRodapeDir);
    if (!EmailEmitente.isEmpty())
        SetCampo(QStringLiteral("EmailEmitente"), EmailEmitente);
}

void TzovNFeDanfeDados::PopularReferencias(const QString &aInfNFe)
{
    if (aInfNFe.isEmpty())
        return;
    const QStringList refs = GetUtils().XPathSelectNodes(aInfNFe, QStringLiteral("//*[local-name()='NFref']"), kTec);
    // Every reference makes one row in all five datasets, with blanks where its kind lacks the
    // tag. A reference to an NF-e, for example, fills ChaveNFeRef and leaves the receipt's number
    // empty in its row of that dataset.
    for (const QString &r : refs) {
        const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), r); };
        // Appends, fills and posts one row. The header is already posted by now, and NovoDetalhe
        // still reads nNF from its current record.
        const auto grava = [&](TClientDataSet &ds, const QList<QPair<const char *, QString>> &valores) {
            NovoDetalhe(ds);
            for (const auto &[c, x] : valores)
                ds.FieldByName(QLatin1String(c))->SetAsString(x);
            ds.Post();
        };
        grava(*fDataSetRefNFe, {{"ChaveNFeRef", v("refNFe")}, {"ChaveNFeSigRef", v("refNFeSig")}});
        grava(*fDataSetRefNF1A, {{"UFNF1ARef", v("cUF")},
                                 {"AnoMesNF1ARef", v("AAMM")},
                                 {"ModeloNF1ARef", v("mod")},
                                 {"SerieNF1ARef", v("serie")},
                                 {"NumeroNF1ARef", v("nNF")},
                                 {"CNPJNF1ARef", v("CNPJ")}});
        grava(*fDataSetRefProdutor, {{"UFNFProdutorRef", v("cUF")},
                                     {"AnoMesNFProdutorRef", v("AAMM")},
                                     {"ModeloNFProdutorRef", v("mod")},
                                     {"SerieNFProdutorRef", v("serie")},
                                     {"NumeroNFProdutorRef", v("nNF")},
                                     {"IENFProdutorRef", v("IE")},
                                     {"CNPJNFProdutorRef", v("CNPJ").isEmpty() ? v("CPF") : v("CNPJ")}});
        grava(*fDataSetRefCupomFiscal, {{"NumeroECFCupomFiscalRef", v("nECF")},
                                        {"NumeroCOOCupomFiscalRef", v("nCOO")},
                                        {"ModeloCupomFiscalRef", v("mod")}});
        grava(*fDataSetRefCTe, {{"ChaveCTeRef", v("refCTe")}});
    }
}

void TzovNFeDanfeDados::PopularDuplicatas()
{
    // Only installments inside the cobr group count. Their closing tag's position plus one becomes
    // Handle_Duplicata, which differs between the installments of a note even when two share a
    // number.
    for (const auto &[dup, fim] : pares(fXmlNF, QStringLiteral("cobr"), QStringLiteral("dup"))) {
        const QString venc = GetValorTag(QStringLiteral("dVenc"), dup);
        NovoDetalhe(*fDataSetCobranca);
        // The due date is turned round by position: in "2026-12-14" the characters from 8, 5 and 0
        // give "14/12/2026".
        const auto set = [&](const char *c, const QString &x) {
            fDataSetCobranca->FieldByName(QLatin1String(c))->SetAsString(x);
        };
        set("Handle_Duplicata", QString::number(fim + 1));
        set("NumDuplicata", GetValorTag(QStringLiteral("nDup"), dup));
        set("DtVencimento", venc.mid(8, 2) + QLatin1Char('/') + venc.mid(5, 2) + QLatin1Char('/') + venc.mid(0, 4));
        set("ValorDuplicata", FormatarValor(GetValorTag(QStringLiteral("vDup"), dup)));
        fDataSetCobranca->Post();
    }
}

void TzovNFeDanfeDados::PopularFatura()
{
    const qsizetype ini = fXmlNF.indexOf(QLatin1String("<cobr>"));
    const qsizetype fim = fXmlNF.indexOf(QLatin1String("</cobr>"));
    if (ini < 0 || fim < ini)
        return;
    // 7 is the length of "</cobr>", so the cut text includes the closing tag.
    const QString cobr = fXmlNF.mid(ini, fim + 7 - ini);
    const qsizetype a = cobr.indexOf(QLatin1String("<fat>"));
    // The row exists only when the billing group holds a complete fat element. Installments
    // without an invoice leave this dataset without a row for the note.
    if (a < 0 || cobr.indexOf(QLatin1String("</fat>"), a) < 0)
        return;
    NovoDetalhe(*fDataSetFatura);
    // The discount is asked for as a child of cobr because items and totals have a vDesc too. The
    // other three tags are looked up in the whole note.
    const auto set = [&](const char *c, const QString &x) {
        fDataSetFatura->FieldByName(QLatin1String(c))->SetAsString(x);
    };
    set("NumeroFatura", GetValorTag(QStringLiteral("nFat"), fXmlNF));
    set("valorOriginalFatura", FormatarValor(GetValorTag(QStringLiteral("vOrig"), fXmlNF)));
    set("ValorDesconto", FormatarValor(GetValorTagFilho(QStringLiteral("cobr"), QStringLiteral("vDesc"), fXmlNF)));
    set("ValorLiquido", FormatarValor(GetValorTag(QStringLiteral("vLiq"), fXmlNF)));
    fDataSetFatura->Post();
}

void TzovNFeDanfeDados::PopularPagamentos()
{
    const QStringList pags =
        fXmlNF.isEmpty() ? QStringList()
                         : GetUtils().XPathSelectNodes(fXmlNF, QStringLiteral("//*[local-name()='detPag']"), kTec);
    // A note without payment details still gets one row, which holds its links and blanks, so the
    // report finds a payment record for every note.
    if (pags.isEmpty()) {
        NovoDetalhe(*fDataSetPagamento);
        fDataSetPagamento->Post();
        return;
    }
    for (const QString &p : pags) {
        NovoDetalhe(*fDataSetPagamento);
        // Tags and dataset fields have the same names. These are copied as text; the amount is
        // handled apart because it needs the number format.
        for (const char *t : {"indPag", "tPag", "xPag", "tpIntegra", "CNPJ", "tBand", "cAut"})
            fDataSetPagamento->FieldByName(QLatin1String(t))
                ->SetAsString(danfceTexto(GetValorTag(QLatin1String(t), p)));
        fDataSetPagamento->FieldByName(QStringLiteral("vPag"))
            ->SetAsString(FormatarValor(GetValorTag(QStringLiteral("vPag"), p)));
        fDataSetPagamento->Post();
    }
}

void TzovNFeDanfeDados::PopularLocal(TClientDataSet &aDataSet, const QString &aGrupo)
{
    const QString g = GetGrupoXml(aGrupo, fXmlNF);
    // The row is made before the group is tested, so a note without this group gets a blank row.
    NovoDetalhe(aDataSet);
    // GetGrupoXml yields the bare pair for a group without content, hence the comparison with that
    // text beside the test for emptiness.
    if (!g.isEmpty() && g != QLatin1Char('<') + aGrupo + QStringLiteral("></") + aGrupo + QLatin1Char('>')) {
        const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), g); };
        // The digits are stored as the XML has them, unlike the header's EntCNPJ, which gets its
        // separators. A CNPJ of blanks counts as absent.
        aDataSet.FieldByName(QStringLiteral("CnpjCpf"))
            ->SetAsString(v("CNPJ").trimmed().isEmpty() ? v("CPF") : v("CNPJ"));
        for (const char *t : {"xNome", "xLgr", "nro", "xCpl", "xBairro", "cMun", "xMun", "UF", "CEP", "cPais", "xPais",
                              "fone", "email", "IE"})
            aDataSet.FieldByName(QLatin1String(t))->SetAsString(v(t));
    }
    aDataSet.Post();
}

// ---- items ----------------------------------------------------------------------------------------

void TzovNFeDanfeDados::PopularItens(const QString &aInfNFe)
{
    if (aInfNFe.isEmpty())
        return;
    // The path uses the prefix from kTec, so the items are found only with the NF-e namespace on
    // them.
    const QStringList dets = GetUtils().XPathSelectNodes(aInfNFe, QStringLiteral(".//tec:infNFe/tec:det"), kTec);
    // Captures the value of the first attribute of the opening tag, whatever its name. That is the
    // item number once the namespace declaration has been taken out.
    static const QRegularExpression primeiroAtributo(QStringLiteral("^<det\\s+[^=\\s]+\\s*=\\s*\"([^\"]*)\""));
    for (QString det : dets) {
        // The item stays open while PopularItem runs. Its detail rows copy the item number from
        // this open record, and the overrides of later versions still correct its fields before
        // the Post.
        fDataSetItens->Append();
        fDataSetItens->FieldByName(kIdNota)->SetAsString(m_idNota);
        SetCampoItem(QStringLiteral("nNF"), Campo(QStringLiteral("nNF")));
        // An item cut out of the document repeats the namespace declaration ahead of its number.
        // Left there, it would be the first attribute, the pattern would capture the namespace,
        // and PopularItem would reject it as an item number.
        const qsizetype ns = det.indexOf(kNs);
        if (ns >= 0)
            det.remove(ns, kNs.size());
        PopularItem(det, primeiroAtributo.match(det).captured(1));
        fDataSetItens->Post();
    }
}

// Fills the open item and its detail rows from one det element. The later versions extend it, so
// anything they replace, such as ItemCST, is first written here.
void TzovNFeDanfeDados::PopularItem(const QString &aXmlItem, const QString &anItem)
{
    const QString t = removerCData(aXmlItem);
    bool ok = false;
    const int n = anItem.toInt(&ok);
    // A missing number ends up here as well, since an empty text does not convert. The exception
    // stops the whole run.
    if (!ok)
        throw EzovNFeException(L("Número do item inválido: %1").arg(anItem), DiretorioLogErro);
    // Padded because the index compares text: item 2 is stored as "00002" and sorts before
    // "00010". The detail rows copy this padded form, so they link to the item.
    SetCampoItem(QStringLiteral("Item"), QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')));
    const auto v = [&](const char *tag) { return GetValorTag(QLatin1String(tag), t); };
    const auto set = [&](const char *c, const QString &x) { SetCampoItem(QLatin1String(c), x); };
    const auto val = [&](const char *c, const char *tag) { SetCampoItem(QLatin1String(c), FormatarValor(v(tag))); };
    set("ItemCodigo", v("cProd"));
    set("ItemEAN", v("cEAN"));
    set("ItemCBarra", v("cBarra"));
    set("ItemNCM", v("NCM"));
    set("ItemCEST", v("CEST"));
    set("ItemDescricao", GetValorTag(QStringLiteral("xProd"), GetGrupoXml(QStringLiteral("xProd"), t, true)));
    set("ItemPedido", v("xPed"));
    set("ItemCST", v("CST"));
    set("ItemEX_TIPI", v("EXTIPI"));
    set("ItemNumeroPed", v("nItemPed"));
    set("ItemORIG", v("orig"));
    set("ItemCFOP", v("CFOP"));
    set("ItemUnidade", v("uCom"));
    val("ItemQuantidade", "qCom");
    val("ItemVUnit", "vUnCom");
    // Switched off, the three taxable unit fields stay blank in the new record.
    if (ImprimirUnidadeTributada) {
        set("ItemUnidadeTributada", v("uTrib"));
        val("ItemQuantidadeTributada", "qTrib");
        val("ItemVUnitTributado", "vUnTrib");
    }
    val("ItemVTotal", "vProd");
    set("ItemEANTributada", v("cEANTrib"));
    set("ItemCBarraTributada", v("cBarraTrib"));
    val("ItemVDesc", "vDesc");
    val("ItemVSeg", "vSeg");
    val("ItemVFrete", "vFrete");
    val("ItemVOutro", "vOutro");
    val("ItemVTotTrib", "vTotTrib");
    set("ItemNFCI", v("nFCI"));
    // GetValorTag gives the inner text only, so the element is put round it again; the callee's
    // path "/prod/med" needs that root.
    PopularLotesMedicamento(QStringLiteral("<prod>") + v("prod") + QStringLiteral("</prod>"));
    // Overridden by the 6.0 class, which fills a different set of medicine fields.
    PopularMedicamento(t);
    PopularVeiculoNovo(t);
    val("ItemAliqIPI", "pIPI");
    val("ItemVIPI", "vIPI");
    set("ItemClEnq", v("clEnq"));
    set("ItemCNPJProd", v("CNPJProd"));
    set("ItemCSelo", v("cSelo"));
    set("ItemQCelo", v("qSelo"));
    set("ItemCEnq", v("cEnq"));
    set("ItemPDevol", v("pDevol"));
    set("ItemVIPIDevol", v("vIPIDevol"));
    PopularObsItem(t);
    PopularIcmsItem(t);
    PopularPisCofinsItem(t, QStringLiteral("PIS"));
    PopularPisCofinsItem(t, QStringLiteral("COFINS"));
    PopularImpostoImportacaoItem(t);
    // Has to be the last step: it reads the bases that the ICMS, PIS, COFINS and import duty steps
    // have just written to the item.
    SomarTotaisItem();
}

void TzovNFeDanfeDados::PopularLotesMedicamento(const QString &aXmlProd)
{
    // With the 6.0 manual this dataset does not exist, and PopularRastreabilidade fills its
    // counterpart.
    if (!fDataSetMed)
        return;
    QStringList meds;
    // A product text that is not valid XML counts as one without batches.
    if (TzovVerUdidu::IsValidXml(aXmlProd))
        meds = GetUtils().XPathSelectNodes(aXmlProd, QStringLiteral("/prod/med"));
    for (const QString &m : meds) {
        const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), m); };
        // One row per med element, with its dates converted for printing, while the item's own
        // fields get the raw values in PopularMedicamento.
        NovoDetalhe(*fDataSetMed);
        const auto set = [&](const char *c, const QString &x) {
            fDataSetMed->FieldByName(QLatin1String(c))->SetAsString(x);
        };
        set("nLote", v("nLote"));
        set("qLote", v("qLote"));
        set("dFab", ConverterDataXml(v("dFab"), DiretorioLogErro));
        set("dVal", ConverterDataXml(v("dVal"), DiretorioLogErro));
        set("vPMC", FormatarValor(v("vPMC")));
        fDataSetMed->Post();
    }
    // An item is filled once: without batches it gets its one empty record.
    if (meds.isEmpty()) {
        NovoDetalhe(*fDataSetMed);
        fDataSetMed->Post();
    }
}

// Puts batch data on the item's own record, read from the item as a whole; the separate batch rows
// come from PopularLotesMedicamento.
void TzovNFeDanfeDados::PopularMedicamento(const QString &aXmlItem)
{
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), aXmlItem); };
    SetCampoItem(QStringLiteral("ItemNLote"), v("nLote"));
    SetCampoItem(QStringLiteral("ItemQLote"), v("qLote"));
    SetCampoItem(QStringLiteral("ItemDFab"), v("dFab"));
    SetCampoItem(QStringLiteral("ItemDVal"), v("dVal"));
    SetCampoItem(QStringLiteral("ItemVPMC"), FormatarValor(v("vPMC")));
}

void TzovNFeDanfeDados::PopularVeiculoNovo(const QString &aTexto)
{
    const QString g = GetGrupoXml(QStringLiteral("veicProd"), aTexto);
    // A row is made for every item, vehicle or not; without the veicProd group its fields are
    // blank.
    NovoDetalhe(*fDataSetVeic);
    // The tag is tpOP; the field's name matches it whatever the case.
    for (const char *t : {"tpOP",   "chassi", "cCor",    "xCor", "pot",      "cilin",   "pesoL",  "pesoB",
                          "nSerie", "tpComb", "nMotor",  "CMT",  "dist",     "RENAVAM", "anoMod", "anoFab",
                          "tpPint", "tpVeic", "espVeic", "VIN",  "condVeic", "cMod",    "lota",   "cCorDENATRAN"})
        fDataSetVeic->FieldByName(QLatin1String(t))->SetAsString(GetValorTag(QLatin1String(t), g));
    fDataSetVeic->Post();
}

void TzovNFeDanfeDados::PopularIcmsItem(const QString &aTexto)
{
    // Limits the search to the ICMS group, because the groups of the other taxes in the item use
    // vBC as well.
    const QString g = GetGrupoXml(QStringLiteral("ICMS"), aTexto);
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), g); };
    const auto val = [&](const char *c, const char *tag) { SetCampoItem(QLatin1String(c), FormatarValor(v(tag))); };
    // Relief for an agricultural body (7) leaves the item's ICMS unprinted.
    SetCampoItem(QStringLiteral("ItemVIcms"),
                 v("motDesICMS") == QLatin1String("7") ? QString() : FormatarValor(v("vICMS")));
    val("ItemBCalcIcms", "vBC");
    val("ItemAliqIcms", "pICMS");
    val("ItemAliqIcmsST", "pICMSST");
    val("ItemVIcmsST", "vICMSST");
    val("ItemBCalcIcmsST", "vBCST");
    val("ItemPercMargemValorAdiICMSST", "pMVAST");
    // The fields written here are created for the 6.0 manual only, so this test must agree with
    // danfeCamposItens.
    if (fVersaoManual == vm60) {
        static const QList<QPair<const char *, const char *>> fcp{{"ItemBcalcFCP", "vBCFCP"},
                                                                  {"ItemAliqFCP", "pFCP"},
                                                                  {"ItemVFCP", "vFCP"},
                                                                  {"ItemBcalcFCPST", "vBCFCPST"},
                                                                  {"ItemAliqFCPST", "pFCPST"},
                                                                  {"ItemVFCPST", "vFCPST"},
                                                                  {"ItemBcalcFCPSTRet", "vBCFCPSTRet"},
                                                                  {"ItemAliqFCPSTRet", "pFCPSTRet"},
                                                                  {"ItemVFCPSTRet", "vFCPSTRet"},
                                                                  {"ItemPRedBcEfet", "pRedBCEfet"},
                                                                  {"ItemVBcEfet", "vBCEfet"},
                                                                  {"ItemPImcsEfet", "pICMSEfet"},
                                                                  {"ItemVIcmsEfet", "vICMSEfet"},
                                                                  {"ItemAliqSuport", "pST"},
                                                                  {"ItemVBCSTRet", "vBCSTRet"},
                                                                  {"ItemVICMSSubstituto", "vICMSSubstituto"},
                                                                  {"ItemPCredSN", "pCredSN"},
                                                                  {"ItemVCredICMSSN", "vCredICMSSN"}};
        for (const auto &[c, tag] : fcp)
            val(c, tag);
    }
    val("ItemVIcmsDesonerado", "vICMSDeson");
    // Stored as the bare code, since the number format would spoil it.
    SetCampoItem(QStringLiteral("ItemMotivoDesoneracaoICMS"), v("motDesICMS"));
}

// Builds both names from the group. With "PIS" it copies vPIS to ItemVPIS, pPIS to ItemAliqPIS and
// CST to ItemCSTPIS; with "COFINS" the same lines serve the other tax. New fields must follow this
// naming in danfeCamposItens.
void TzovNFeDanfeDados::PopularPisCofinsItem(const QString &aTexto, const QString &aGrupo)
{
    const QString g = GetGrupoXml(aGrupo, aTexto);
    const auto v = [&](const QString &t) { return GetValorTag(t, g); };
    SetCampoItem(QStringLiteral("ItemV") + aGrupo, FormatarValor(v(QLatin1Char('v') + aGrupo)));
    SetCampoItem(QStringLiteral("ItemBCalc") + aGrupo, FormatarValor(v(QStringLiteral("vBC"))));
    SetCampoItem(QStringLiteral("ItemAliq") + aGrupo, FormatarValor(v(QLatin1Char('p') + aGrupo)));
    SetCampoItem(QStringLiteral("ItemCST") + aGrupo, v(QStringLiteral("CST")));
    SetCampoItem(QStringLiteral("ItemQBCProd") + aGrupo, FormatarValor(v(QStringLiteral("qBCProd"))));
    SetCampoItem(QStringLiteral("ItemVAliqProd") + aGrupo, FormatarValor(v(QStringLiteral("vAliqProd"))));
}

void TzovNFeDanfeDados::PopularImpostoImportacaoItem(const QString &aTexto)
{
    const QString g = GetGrupoXml(QStringLiteral("II"), aTexto);
    // The field name is the prefix plus the tag. For vBC this asks for ItemIIvBC while the list
    // has ItemIIVBC, which works because field names are matched whatever the case.
    for (const char *t : {"vBC", "vDespAdu", "vII", "vIOF"})
        SetCampoItem(QStringLiteral("ItemII") + QLatin1String(t), FormatarValor(GetValorTag(QLatin1String(t), g)));
}

void TzovNFeDanfeDados::SomarTotaisItem()
{
    static const QList<QPair<const char *, const char *>> pares{
        {"TotalItemBCalcIcms", "ItemBCalcIcms"},         {"TotalItemBCalcPIS", "ItemBCalcPIS"},
        {"TotalItemBCalcCOFINS", "ItemBCalcCOFINS"},     {"TotalItemBCalcIcmsST", "ItemBCalcIcmsST"},
        {"TotalItemBcalcFCP", "ItemBcalcFCP"},           {"TotalItemBcalcFCPST", "ItemBcalcFCPST"},
        {"TotalItemBcalcFCPSTRet", "ItemBcalcFCPSTRet"}, {"TotalItemVBcEfet", "ItemVBcEfet"},
        {"TotalItemVBCSTRet", "ItemVBCSTRet"},           {"TotalItemIIvBC", "ItemIIvBC"}};
    for (const auto &[total, item] : pares) {
        // The FCP, effective and retained bases have no item field before the 6.0 manual; their
        // totals then stay empty.
        if (!fDataSetItens->FindField(QLatin1String(item)))
            continue;
        // The running sum lives in the header field itself, as printed text that is read back for
        // each item. With "10,00" there and "5,50" in the item, "15,50" is written. A new header
        // record starts the sums afresh for the next note.
        const Currency soma =
            nfce::danfeLeBR(Campo(QLatin1String(total))) + nfce::danfeLeBR(CampoItem(QLatin1String(item)));
        SetCampo(QLatin1String(total), nfce::danfeDuasCasasBR(soma));
    }
}

void TzovNFeDanfeDados::PopularObsItem(const QString &aTexto)
{
    // Read with the delimiter exchange, so the configured line delimiter in the product's extra
    // text turns into a line break reference before the text is decoded.
    const QString obs =
        GetValorTag(QStringLiteral("infAdProd"), GetGrupoXml(QStringLiteral("infAdProd"), aTexto, true));
    const QString icms = GetGrupoXml(QStringLiteral("ICMS"), aTexto);
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), icms); };
    QString fcp;
    if (MensagemFCP) {
        if (acimaDeZero(v("vFCP"))) {
            // With CST 00 the layout has no separate base for the FCP, which is charged on the
            // ICMS base, so vBC is shown.
            const QString base = v("CST") == QLatin1String("00") ? FormatarValor(v("vBC")) : FormatarValor(v("vBCFCP"));
            fcp = L("Base de Cálculo FCP: R$") + base + kCrLf + L("Alíquota FCP: ") + FormatarValor(v("pFCP"))
                  + QLatin1Char('%') + kCrLf + QStringLiteral("Valor FCP: R$") + FormatarValor(v("vFCP"));
        }
        // This part and the next begin with a line break to stand below the one before. Each
        // depends on its own amount, so any combination of the three may appear.
        if (acimaDeZero(v("vFCPST")))
            fcp += kCrLf + L("Base de Cálculo FCP ST: R$") + FormatarValor(v("vBCFCPST")) + kCrLf
                   + L("Alíquota FCP ST: ") + FormatarValor(v("pFCPST")) + QLatin1Char('%') + kCrLf
                   + QStringLiteral("Valor FCP ST: R$") + FormatarValor(v("vFCPST"));
        if (acimaDeZero(v("vFCPSTRet")))
            fcp += kCrLf + L("Base Cálculo FCP ST Retido Ant. R$") + FormatarValor(v("vBCFCPSTRet")) + kCrLf
                   + L("Alíquota FCP ST Retido Ant.: ") + FormatarValor(v("pFCPSTRet")) + QLatin1Char('%') + kCrLf
                   + QStringLiteral("Valor FCP ST Retido Ant. R$: ") + FormatarValor(v("vFCPSTRet"));
    }
    QString mono;
    if (MensagemIcmsMonofasico) {
        bool ok = false;
        // Read as a number, so "02" compares equal to 2. An item without a CST, such as one with a
        // CSOSN, fails to convert and gets none of these messages.
        const int cst = v("CST").toInt(&ok);
        const QString proprio =
            L(kMsgMonoProprio)
                .arg(FormatarValor(v("qBCMono")), FormatarValor(v("adRemICMS")), FormatarValor(v("vICMSMono")));
        // Codes 2 and 15 show the own tax when its quantity is above zero. With code 15 and a
        // retained quantity, the next test writes over it, so an item shows one of the two.
        if (ok && (cst == 2 || cst == 15) && acimaDeZero(v("qBCMono")))
            mono = proprio;
        // The retention message replaces the own one.
        if (ok && cst == 15 && acimaDeZero(v("qBCMonoReten")))
            mono = L(kMsgMonoRetencao)
                       .arg(FormatarValor(v("qBCMonoReten")), FormatarValor(v("adRemICMSReten")),
                            FormatarValor(v("vICMSMonoReten")));
        // For deferred tax (53) and tax collected earlier (61) the message is a fixed sentence
        // without amounts.
        if (ok && cst == 53)
            mono = L(kMsgMono53);
        if (ok && cst == 61)
            mono = L(kMsgMono61);
    }
    // The product's own text comes first, then the FCP lines, then the single-phase message, with
    // a line break before each part that has content.
    QString r = obs;
    if (!fcp.isEmpty())
        r += kCrLf + fcp;
    if (!mono.isEmpty())
        r += kCrLf + mono;
    SetCampoItem(QStringLiteral("ItemObs"), r);
}

// ---- additional information -----------------------------------------------------------------------

void TzovNFeDanfeDados::PopularInformacoesComplementares()
{
    // The interstate partition.
    const auto tot = [&](const char *t) { return GetValorTagFilho(QStringLiteral("total"), QLatin1String(t), fXmlNF); };
    const QString dest = tot("vICMSUFDest"), fcpDest = tot("vFCPUFDest"), remet = tot("vICMSUFRemet");
    SetCampo(QStringLiteral("vICMSUFDest"), FormatarValor(dest));
    SetCampo(QStringLiteral("vICMSUFRemet"), FormatarValor(remet));
    SetCampo(QStringLiteral("vFCPUFDest"), FormatarValor(fcpDest));
    // Makes a sentence only for a value that is present and not the literal "0.00". Each begins
    // with a line break, so the three can be joined in any combination. The three fields set above
    // are filled regardless.
    const auto msg = [](const QString &valor, const char *texto) {
        return valor.isEmpty() || valor == QLatin1String("0.00") ? QString()
                                                                 : kCrLf + L(texto).arg(FormatarValor(valor));
    };
    m_msgICMSDest = msg(dest, "Total do ICMS interestadual para a UF do destinatário: %1");
    m_msgFCPDest = msg(fcpDest, "Total do ICMS relativo Fundo de Combate à Pobreza para a UF do destinatário: %1");
    m_msgICMSRemet = msg(remet, "Total do ICMS interestadual para a UF do remetente: %1");

    const QString infAdic = GetGrupoXml(QStringLiteral("infAdic"), fXmlNF, true);
    QString fisco = removerCData(GetValorTag(QStringLiteral("infAdFisco"), infAdic));
    const QString obsTexto = removerCData(PopularObsCont());
    // Needs both the option and at least one installment number in the note.
    const QString dup = ImprimirDuplicata && !GetValorTag(QStringLiteral("nDup"), fXmlNF).isEmpty()
                            ? MontarTextoDuplicatas()
                            : QString();
    const QString fcpTot = MensagemFCP ? MontarTextoFCP() : QString();
    const QString partilha = MensagemPartilhaAutomatica ? m_msgFCPDest + m_msgICMSDest + m_msgICMSRemet : QString();
    const QString deson = MensagemIcmsDesonerado ? MontarTextoIcmsDesonerado() : QString();
    // The heading is added only when there is text for the tax authority. QuebrarLinhasAutomatico
    // searches for this very phrase, so the two must be changed together.
    if (!fisco.isEmpty())
        fisco = kCrLf + L("Observações destinadas ao Fisco:") + kCrLf + fisco;
    const QString mono = MensagemIcmsMonofasico ? MontarTextoIcmsMonofasico() : QString();
    const QString vols = MontarTextoVolumes();
    const QString infCpl = GetValorTag(QStringLiteral("infCpl"), infAdic);
    // The order of printing, which decides what falls into the continuation: volumes and
    // installments come first and are the last to be pushed out of the box, before the issuer's
    // own text.
    const QString tudo = vols + dup + infCpl + fisco + partilha + obsTexto + fcpTot + deson + mono;
    QString primeira, resto;
    // The first part goes to the box on the first page, whose size is given by InfCplMaxCol and
    // InfCplMaxRow, and the rest to the continuation field.
    QuebrarInfCpl(tudo, InfCplMaxCol, InfCplMaxRow, primeira, resto);
    SetCampo(QStringLiteral("ObsContribuinte"), removerCData(primeira));
    SetCampo(QStringLiteral("ContinuaObsContribuinte"), removerCData(resto));
}

// Returns the issuer's extra fields as one text and, on the way, fills a row for each and two
// fields of the open header. It must therefore run while the header is being appended.
QString TzovNFeDanfeDados::PopularObsCont()
{
    // Read from the note as it came, where the free texts are still escaped.
    const QStringList obs =
        fXmlNF.isEmpty() ? QStringList()
                         : GetUtils().XPathSelectNodes(
                             fXmlNF, QStringLiteral("//*[local-name()='infAdic']/*[local-name()='obsCont']"), kTec);
    QString r;
    bool primeiro = true;
    // Takes the field's name from the opening tag's xCampo attribute, wherever it stands among the
    // attributes.
    static const QRegularExpression atributo(QStringLiteral("^<obsCont[^>]*\\sxCampo\\s*=\\s*\"([^\"]*)\""));
    for (const QString &o : obs) {
        const QString xCampo = danfceTexto(atributo.match(o).captured(1));
        const QString xTexto = danfceTexto(GetValorTag(QStringLiteral("xTexto"), o));
        // The option controls only the returned text; the rows and the header fields are filled
        // either way.
        if (ImprimirObsCont)
            r = QLatin1Char(' ') + r + xCampo + QStringLiteral(": ") + xTexto + kCrLf;
        // The header has room for one pair, and the first of the note gets it.
        if (primeiro) {
            SetCampo(QStringLiteral("IdentCampo"), xCampo);
            SetCampo(QStringLiteral("ContCampo"), xTexto);
            primeiro = false;
        }
        NovoDetalhe(*fDataSetObsCont);
        fDataSetObsCont->FieldByName(QStringLiteral("xCampo"))->SetAsString(xCampo);
        fDataSetObsCont->FieldByName(QStringLiteral("xTexto"))->SetAsString(xTexto);
        fDataSetObsCont->Post();
    }
    return r;
}

QString TzovNFeDanfeDados::MontarTextoDuplicatas() const
{
    QString r;
    // Uses a helper of its own for the call, because GetUtils may create its object and so is not
    // available in a const method.
    const QStringList dups = fXmlNF.isEmpty()
                                 ? QStringList()
                                 : TzovVerUdidu().XPathSelectNodes(fXmlNF, QStringLiteral("//*[local-name()='dup']"));
    for (const QString &d : dups) {
        const QString venc = GetValorTag(QStringLiteral("dVenc"), d);
        // Gives one line per installment, with the date turned round as in PopularDuplicatas. The
        // arg call with several texts replaces them in one pass, so a "%2" inside a value is not
        // replaced in turn.
        r += QStringLiteral("Parcela Num.: %1, Venc.: %2, Valor: %3")
                 .arg(GetValorTag(QStringLiteral("nDup"), d),
                      venc.mid(8, 2) + QLatin1Char('/') + venc.mid(5, 2) + QLatin1Char('/') + venc.mid(0, 4),
                      FormatarValor(GetValorTag(QStringLiteral("vDup"), d)))
             + kCrLf;
    }
    return r;
}

QString TzovNFeDanfeDados::MontarTextoVolumes() const
{
    // A single volume is already shown in the note's volume fields; the list is written only when
    // several have been summed there.
    if (!ImprimirVolume || m_volumes.size() <= 1)
        return {};
    QString r;
    for (const QStringList &v : m_volumes) {
        // Skips a volume for which the line would consist of labels alone. The indexes follow the
        // order set in PopularVolumes.
        if (v[1].isEmpty() && v[2].isEmpty() && v[3].isEmpty() && v[0].isEmpty() && v[5].isEmpty())
            continue;
        r +=
            QStringLiteral("Esp.: %1 Marca: %2 Num.: %3 Qtd.: %4 P.Liq.: %5").arg(v[1], v[2], v[3], v[0], v[5]) + kCrLf;
    }
    return r;
}

QString TzovNFeDanfeDados::MontarTextoFCP() const
{
    const QString g = GetGrupoXml(QStringLiteral("total"), fXmlNF);
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), g); };
    // The text starts with a line break even when no total follows, so it is not empty for a note
    // without FCP.
    QString r = kCrLf;
    if (acimaDeZero(v("vFCP")))
        r += QStringLiteral("Total FCP R$:") + FormatarValor(v("vFCP")) + kCrLf;
    if (acimaDeZero(v("vFCPST")))
        r += QStringLiteral("Total FCP ST R$:") + FormatarValor(v("vFCPST")) + kCrLf;
    if (acimaDeZero(v("vFCPSTRet")))
        r += QStringLiteral("Total FCP ST Retido Ant. R$:") + FormatarValor(v("vFCPSTRet")) + kCrLf;
    return r;
}

QString TzovNFeDanfeDados::MontarTextoIcmsDesonerado() const
{
    const QString v =
        FormatarValor(GetValorTag(QStringLiteral("vICMSDeson"), GetGrupoXml(QStringLiteral("ICMSTot"), fXmlNF, true)));
    // The value is already in printed form, so the separators are removed before testing for zero:
    // "0,00" becomes "000", which is 0 and gives no text, while "1.234,56" becomes "123456" and
    // passes.
    QString digitos = v;
    digitos.remove(QLatin1Char('.')).remove(QLatin1Char(','));
    return !v.isEmpty() && numeroPonto(digitos) > 0 ? QStringLiteral(" Valor do ICMS Desonerado: ") + v : QString();
}

// Sums up single-phase ICMS for the whole note from the totals group, where PopularObsItem does so
// for one item.
QString TzovNFeDanfeDados::MontarTextoIcmsMonofasico() const
{
    const QString t = GetValorTag(QStringLiteral("total"), fXmlNF);
    const auto v = [&](const char *tag) { return numeroPonto(GetValorTag(QLatin1String(tag), t)); };
    // FormatarValor expects the XML's form of a number, so the value is first written with a
    // decimal point and no trailing zeros.
    const auto f = [](double x) { return FormatarValor(curto(x, QLatin1Char('.'))); };
    QString r;
    // The test also protects the division by the base in this block; the one for the retained
    // quantity does the same.
    if (v("qBCMono") > 0) {
        const double b = v("qBCMono"), x = v("vICMSMono");
        r = kCrLf + L(kMsgMonoProprio).arg(f(b), f(x / b * 100), f(x)) + kCrLf;
    }
    if (v("qBCMonoReten") > 0) {
        const double b = v("qBCMonoReten"), x = v("vICMSMonoReten");
        r += L(kMsgMonoRetencao).arg(f(b), f(x / b * 100), f(x)) + kCrLf;
    }
    // One sentence for the note, however many of its items have the group.
    if (!GetValorTag(QStringLiteral("ICMS53"), fXmlNF).isEmpty())
        r += L(kMsgMono53) + kCrLf;
    if (!GetValorTag(QStringLiteral("ICMS61"), fXmlNF).isEmpty())
        r += L(kMsgMono61);
    return r;
}

void TzovNFeDanfeDados::QuebrarInfCpl(const QString &aTexto, int aCols, int aRows, QString &aPrimeira,
                                      QString &aResto) const
{
    // A box narrower than one column could never take the text.
    const int cols = std::max(1, aCols);
    const QStringList texto = danfceLinhas(aTexto);
    aPrimeira.clear();
    aResto.clear();
    // Automatic breaking joins the lines and flows the words anew; otherwise the issuer's own
    // lines are kept and cut at the width.
    if (InfCplQuebrarLinhaAut) {
        QuebrarLinhasAutomatico(texto, cols, aRows, aPrimeira, aResto);
    } else {
        QStringList primeira, resto;
        danfeCortaLinhas(texto, cols, aRows, primeira, resto);
        aPrimeira = comLinhas(primeira);
        aResto = comLinhas(resto);
    }
    // The heading goes in only when something overflowed, so an empty remainder leaves
    // ContinuaObsContribuinte empty.
    if (!aResto.isEmpty())
        aResto = L("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES") + kCrLf + aResto;
}

void TzovNFeDanfeDados::QuebrarLinhasAutomatico(const QStringList &aLinhas, int aCols, int aRows, QString &aPrimeira,
                                                QString &aResto) const
{
    // Flattens the text to words with blanks between them. Pairs of blanks are reduced in a single
    // pass, so a longer run shrinks but may keep more than one blank.
    QString texto =
        comLinhas(aLinhas).replace(kCrLf, QStringLiteral(" ")).replace(QStringLiteral("  "), QStringLiteral(" "));
    texto = comLinhas(danfceLinhas(texto));
    danfeQuebraPalavras(texto.split(QLatin1Char(' ')), aCols, aRows, aPrimeira, aResto);
    // Flattening turned the line break after this heading into a blank, which is why the phrase is
    // searched with one at its end. The breaks are put back in the continuation only; in the first
    // part the heading runs on with the text.
    aResto.replace(L("Observações destinadas ao Fisco: "), kCrLf + L("Observações destinadas ao Fisco:") + kCrLf);
}

// ---- the versions ---------------------------------------------------------------------------------

namespace {

// The text between the group's first opening and closing tags, without them.
QString entreTags(const QString &aTexto, const QString &aTag)
{
    const QString abre = QLatin1Char('<') + aTag + QLatin1Char('>');
    const qsizetype a = aTexto.indexOf(abre);
    // The closing tag is looked for after the opening one, and a missing tag on either side gives
    // an empty text. Unlike GetGrupoXml, this returns the content undecoded and without tags.
    const qsizetype b = a < 0 ? -1 : aTexto.indexOf(QStringLiteral("</") + aTag + QLatin1Char('>'), a);
    return b < 0 ? QString() : aTexto.mid(a + abre.size(), b - a - abre.size());
}

// Tells whether the note has the date and time tags (dhEmi, dhSaiEnt) in place of the separate
// older ones. It accepts the attribute on any element of the text.
bool layoutNovo(const QString &aNota)
{
    return aNota.contains(QLatin1String("versao=\"3.10\""), Qt::CaseInsensitive)
           || aNota.contains(QLatin1String("versao=\"4.00\""), Qt::CaseInsensitive);
}

} // namespace

void TzovNFeDanfeDados202::PopularIdentificacao()
{
    TzovNFeDanfeDados::PopularIdentificacao();
    const QString tpNF = GetValorTag(QStringLiteral("tpNF"), entreTags(fXmlNF, QStringLiteral("ide")));
    // This version prints 1 for an inbound and 2 for an outbound note, where the XML has 0 and 1.
    // The 3.0 class puts the XML's digit back.
    if (tpNF == QLatin1String("0"))
        SetCampo(QStringLiteral("nTpNF"), QStringLiteral("1"));
    else if (tpNF == QLatin1String("1"))
        SetCampo(QStringLiteral("nTpNF"), QStringLiteral("2"));
}

void TzovNFeDanfeDados202::PopularTransporte()
{
    TzovNFeDanfeDados::PopularTransporte();
    // Replaces the inherited translation with the freight code as the XML gives it. The 4.0 class
    // relies on that code to choose its description.
    SetCampo(QStringLiteral("TraModFrete"),
             GetValorTag(QStringLiteral("modFrete"), entreTags(fXmlNF, QStringLiteral("transp"))));
}

// Looks at the whole text once, before any row is made. The 3.0 class replaces this check with its
// own and does not call it.
void TzovNFeDanfeDados202::ValidarNota()
{
    if (!Xml.contains(QLatin1String("Signature")))
        throw EzovNFeReportException(QStringLiteral("A Nota não possui Assinatura"), DiretorioLogErro);
}

void TzovNFeDanfeDados30::PopularIdentificacao()
{
    TzovNFeDanfeDados202::PopularIdentificacao();
    // From this version on the XML's own digit is printed, over the translated one just written by
    // the inherited method.
    SetCampo(QStringLiteral("nTpNF"), GetValorTag(QStringLiteral("tpNF"), entreTags(fXmlNF, QStringLiteral("ide"))));
    const QString tpEmis = GetValorTag(QStringLiteral("tpEmis"), fXmlNF);
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), fXmlNF); };
    // These are the types for which ObterNotaImpressao asks for the note with its protocol when
    // the rules are on, so number, time and message are read from the note's text.
    if (tpEmis == QLatin1String("1") || tpEmis == QLatin1String("3") || tpEmis == QLatin1String("6")
        || tpEmis == QLatin1String("7")) {
        SetCampo(QStringLiteral("nProt"), v("nProt"));
        SetCampo(QStringLiteral("dhRecbto"), v("dhRecbto"));
        SetCampo(QStringLiteral("xMsg"), v("xMsg"));
    } else if (tpEmis == QLatin1String("2") || tpEmis == QLatin1String("4") || tpEmis == QLatin1String("5")) {
        // In contingency the protocol comes from the object's properties. An EPEC protocol has
        // precedence and goes to a field of its own, nProtEpec, while the receipt time uses the
        // same field in both cases.
        if (!ProtocoloDPEC.isEmpty() && ProtocoloEPEC.isEmpty()) {
            SetCampo(QStringLiteral("nProt"), ProtocoloDPEC);
            SetCampo(QStringLiteral("dhRecbto"), DataHoraDPEC);
        } else if (!ProtocoloEPEC.isEmpty()) {
            SetCampo(QStringLiteral("nProtEpec"), ProtocoloEPEC);
            SetCampo(QStringLiteral("dhRecbto"), DataHoraEPEC);
        } else {
            SetCampo(QStringLiteral("nProt"), QString());
            SetCampo(QStringLiteral("dhRecbto"), QString());
        }
    }
}

void TzovNFeDanfeDados30::PopularCodigoBarras()
{
    TzovNFeDanfeDados202::PopularCodigoBarras();
    const QString tpEmis = GetValorTag(QStringLiteral("tpEmis"), fXmlNF);
    // The second bar code, with the note's data, belongs to the two contingency types printed on
    // security forms. For other types CodBarraDadosNFe stays empty.
    if (tpEmis != QLatin1String("2") && tpEmis != QLatin1String("5"))
        return;
    // The note's totals say whether ICMS and ST are charged, not the first item's bases.
    const QString tot = entreTags(fXmlNF, QStringLiteral("ICMSTot"));
    // Gives "2" when the total is exactly "0.00" and "1" for anything else, a missing tag
    // included.
    const auto destaque = [&](const char *t) {
        return GetValorTag(QLatin1String(t), tot) == QLatin1String("0.00") ? QStringLiteral("2") : QStringLiteral("1");
    };
    const QString data = GetValorTag(layoutNovo(fXmlNF) ? QStringLiteral("dhEmi") : QStringLiteral("dEmi"), fXmlNF);
    // Taken from the totals, or from the whole note when that group is absent. Without its point
    // the value is in cents: "1234.56" becomes "123456".
    QString vNF = GetValorTag(QStringLiteral("vNF"), tot.isEmpty() ? fXmlNF : tot);
    const qsizetype ponto = vNF.indexOf(QLatin1Char('.'));
    if (ponto >= 0)
        vNF.remove(ponto, 1);
    // Reads DestUF and DestCNPJ from the open header, so PopularDestinatario must have run. The
    // last two characters of the issue date, such as 14 in "2026-12-14", give the day.
    SetCampo(QStringLiteral("CodBarraDadosNFe"),
             GerarCodigoDadosNFe(GetCodigoUF(Campo(QStringLiteral("DestUF"))), tpEmis,
                                 // The recipient's digits, without the separators the DANFE prints.
                                 TzovVerUdidu::Czro(Campo(QStringLiteral("DestCNPJ")).remove(QRegularExpression(
                                                        QStringLiteral("[./-]"))),
                                                    14),
                                 vNF, destaque("vBC"),
                                 destaque("vBCST"), data.mid(8, 2), DiretorioLogErro));
}

void TzovNFeDanfeDados30::ValidarNota()
{
    // All authorised documents of the text are collected once; each note then looks for its own by
    // its key.
    const QStringList autorizadas = GetUtils().XPathSelectNodes(Xml, QStringLiteral("//*[local-name()=\"nfeProc\"]"));
    const int n = GetNumeroNotas();
    for (int i = 0; i < n; ++i) {
        // Each note by its own emission type: a contingency first note does not excuse the others.
        const QString nota = TzovNFeXmlUtils::getNotaXPath(i, Xml, false);
        const QString tpEmis = GetValorTag(QStringLiteral("tpEmis"), nota);
        // Only types 1 and 3 must bring an authorisation here; the contingency types pass without
        // these checks.
        if (tpEmis != QLatin1String("1") && tpEmis != QLatin1String("3"))
            continue;
        const QString chave = TzovNFeXmlUtils::getIDNotaXPath(nota, false);
        QString autorizada;
        for (const QString &p : autorizadas)
            if (!chave.isEmpty() && p.contains(chave)) {
                autorizada = p;
                break;
            }
        // Also catches a note for which no document was found, since the text is then empty. That
        // includes a note without a key.
        if (!autorizada.contains(QLatin1String("protNFe")))
            throw EzovNFeReportException(QStringLiteral("O Xml não é válido para impressão em modo Normal / SCAN"),
                                         DiretorioLogErro);
        // The status is read from the protocol's own group, and from the whole document only if
        // that group cannot be cut out.
        const QString prot = entreTags(autorizada, QStringLiteral("infProt"));
        const QString cStat = GetValorTag(QStringLiteral("cStat"), prot.isEmpty() ? autorizada : prot);
        // 100 and 150 are authorisations, the latter given out of time. 301 and 302 are denials,
        // which are let through as well, and PopularMarcas can put its mark on such a note.
        if (cStat != QLatin1String("100") && cStat != QLatin1String("150") && cStat != QLatin1String("301")
            && cStat != QLatin1String("302"))
            throw EzovNFeReportException(QStringLiteral("Danfe não autorizada para Impressão."), DiretorioLogErro);
        if (GetValorTag(QStringLiteral("nProt"), autorizada).trimmed().isEmpty())
            throw EzovNFeReportException(QStringLiteral("Número de Protocolo não encontrado."), DiretorioLogErro);
    }
}

// Reads the type from the prepared text and raises an exception for a missing or non-numeric one.
// The base class calls it only when the business rules are on.
int TzovNFeDanfeDados30::GetTipoEmissao()
{
    const QString v = GetValorTag(QStringLiteral("tpEmis"), Xml);
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    if (!ok)
        throw EzovNFeReportException(QStringLiteral("'%1' não é um valor inteiro válido (tpEmis).").arg(v),
                                     DiretorioLogErro);
    return n;
}

// Computes the contingency bar code by a complete run, so it replaces the rows of all datasets and
// wraps Xml as any run does. The result is the last note's code, which is empty unless its type is
// 2 or 5.
QString TzovNFeDanfeDados30::CodigoBarrasNFeOffline()
{
    if (Xml.isEmpty())
        throw EzovNFeReportException(QStringLiteral("XML informado para o cálculo do código de barras está vazio."),
                                     DiretorioLogErro);
    PopulaDataSet();
    if (DataSource()->IsEmpty())
        return {};
    DataSource()->Last();
    return Campo(QStringLiteral("CodBarraDadosNFe"));
}

void TzovNFeDanfeDados40::PopularItem(const QString &aXmlItem, const QString &anItem)
{
    TzovNFeDanfeDados30::PopularItem(aXmlItem, anItem);
    const QString csosn = GetValorTag(QStringLiteral("CSOSN"), aXmlItem);
    // An issuer under the simplified regime has a CSOSN in place of the ICMS CST, and it is
    // printed in the same column.
    if (!csosn.isEmpty())
        SetCampoItem(QStringLiteral("ItemCST"), csosn);
    // An item taxed by ISSQN has no ICMS code. The inherited method reads CST from the whole item,
    // where PIS and COFINS have one too, so the field is cleared here.
    if (!GetValorTag(QStringLiteral("ISSQN"), aXmlItem).isEmpty())
        SetCampoItem(QStringLiteral("ItemCST"), QString());
}

void TzovNFeDanfeDados40::PopularTransporte()
{
    TzovNFeDanfeDados30::PopularTransporte();
    // Reads back the code that the 2.02 class has just stored, so the inherited call above must
    // come first.
    const QString mod = Campo(QStringLiteral("TraModFrete"));
    const bool v400 = fXmlNF.contains(QLatin1String("versao=\"4.00\""), Qt::CaseInsensitive);
    static const QHash<QString, QString> novos{{"0", " - Rem."}, {"1", " - Dest."}, {"2", " - Terc."},
                                               {"3", " - Rem."}, {"4", " - Dest."}, {"9", "-Sem Frete"}};
    static const QHash<QString, QString> antigos{
        {"0", "-Emitente"}, {"1", "-Dest/Rem"}, {"2", "-Terceiros"}, {"9", "-Sem Frete"}};
    // The same code is worded differently by layout: 0 gives "0 - Rem." in 4.00 and "0-Emitente"
    // in the older ones. Codes 3 and 4 have a text only in 4.00. A code that is not in the chosen
    // table leaves TraDescMod empty.
    const QHash<QString, QString> &sufixos = v400 ? novos : antigos;
    if (sufixos.contains(mod))
        SetCampo(QStringLiteral("TraDescMod"), mod + sufixos.value(mod));
}

void TzovNFeDanfeDados40::PopularIdentificacao()
{
    TzovNFeDanfeDados30::PopularIdentificacao();
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), fXmlNF); };
    // The newer layouts have the departure time inside dhSaiEnt, from which it is extracted; the
    // older ones carry it ready in hSaiEnt.
    SetCampo(QStringLiteral("hSaida"),
             layoutNovo(fXmlNF) ? ConverterHoraXml(v("dhSaiEnt"), DiretorioLogErro) : v("hSaiEnt"));
    // The note's own emission type: a normal note of a contingency batch gets no justification.
    if (v("tpEmis").toInt() > 1) {
        // Extends the phrase written by the inherited method: "X" with the justification "Y"
        // becomes "X [Y]". For that reason the inherited call has to come first.
        SetCampo(QStringLiteral("FraseContingencia"),
                 QStringLiteral("%1 [%2]").arg(Campo(QStringLiteral("FraseContingencia")), v("xJust")));
        SetCampo(QStringLiteral("dhContingencia"), v("dhCont"));
        SetCampo(QStringLiteral("JustContingencia"), v("xJust"));
    }
}

void TzovNFeDanfeDados60::PopularItem(const QString &aXmlItem, const QString &anItem)
{
    // The inherited part comes first because it sets the item number that the rows added below
    // copy.
    TzovNFeDanfeDados50::PopularItem(aXmlItem, anItem);
    // Puts the root back round the product's content, since both calls below use paths that begin
    // with /prod.
    const QString prod = QStringLiteral("<prod>") + GetValorTag(QStringLiteral("prod"), removerCData(aXmlItem))
                         + QStringLiteral("</prod>");
    PopularRastreabilidade(prod);
    PopularDeclaracoesImportacao(prod);
}

// Replaces the inherited method and does not extend it: quantity and dates of a batch are left to
// the traceability rows, and the ANVISA code and the exemption reason are added.
void TzovNFeDanfeDados60::PopularMedicamento(const QString &aXmlItem)
{
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), aXmlItem); };
    SetCampoItem(QStringLiteral("ItemNLote"), v("nLote"));
    SetCampoItem(QStringLiteral("ItemVPMC"), FormatarValor(v("vPMC")));
    SetCampoItem(QStringLiteral("ItemXMotivoIsencao"), v("xMotivoIsencao"));
    SetCampoItem(QStringLiteral("ItemCProdANVISA"), v("cProdANVISA"));
}

void TzovNFeDanfeDados60::PopularRastreabilidade(const QString &aXmlProd)
{
    TClientDataSet &ds = *DataSourceRastro();
    // Product text that is not valid XML is treated like a product without batches, and so ends in
    // the blank record below.
    const QStringList rastros = TzovVerUdidu::IsValidXml(aXmlProd)
                                    ? GetUtils().XPathSelectNodes(aXmlProd, QStringLiteral("/prod/rastro"))
                                    : QStringList();
    const auto set = [&](const char *c, const QString &x) { ds.FieldByName(QLatin1String(c))->SetAsString(x); };
    for (const QString &r : rastros) {
        const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), r); };
        NovoDetalhe(ds);
        set("nLote", v("nLote"));
        set("qLote", v("qLote"));
        set("cAgreg", v("cAgreg"));
        set("dFab", ConverterDataXml(v("dFab"), DiretorioLogErro));
        set("dVal", ConverterDataXml(v("dVal"), DiretorioLogErro));
        ds.Post();
    }
    // The item being appended shows none yet: without batches it gets its one empty record.
    if (rastros.isEmpty()) {
        NovoDetalhe(ds);
        ds.Post();
    }
}

// Writes one row per addition, with the declaration's data repeated in each. A declaration with
// two additions gives two rows, one without additions gives one, and an item without declarations
// gives one blank row.
void TzovNFeDanfeDados60::PopularDeclaracoesImportacao(const QString &aXmlProd)
{
    TClientDataSet &ds = *DataSourceDeclaracoesImportacao();
    TzovVerUdidu &u = GetUtils();
    const QStringList dis =
        TzovVerUdidu::IsValidXml(aXmlProd) ? u.XPathSelectNodes(aXmlProd, QStringLiteral("/prod/DI")) : QStringList();
    const auto set = [&](const char *c, const QString &x) { ds.FieldByName(QLatin1String(c))->SetAsString(x); };
    for (const QString &di : dis) {
        const QStringList adicoes = u.XPathSelectNodes(di, QStringLiteral("/DI/adi"));
        // The declaration's own fields, without its additions' tags (cFabricante, nDraw...).
        QString cabeca = di;
        // Works on the exact text: each addition returned by the path is removed from the copy of
        // the declaration it was taken from.
        for (const QString &a : adicoes)
            cabeca.remove(a);
        const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), cabeca); };
        const auto linha = [&](const QString &adi) {
            NovoDetalhe(ds);
            set("nDI", v("nDI"));
            set("dDI", ConverterDataXml(v("dDI"), DiretorioLogErro));
            set("xLocDesemb", v("xLocDesemb"));
            set("UFDesemb", v("UFDesemb"));
            set("dDesemb", ConverterDataXml(v("dDesemb"), DiretorioLogErro));
            set("tpViaTransp", v("tpViaTransp"));
            set("vAFRMM", FormatarValor(v("vAFRMM")));
            set("tpIntermedio", v("tpIntermedio"));
            set("CNPJ", v("CNPJ"));
            set("UFTerceiro", v("UFTerceiro"));
            set("cExportador", v("cExportador"));
            // For a declaration without additions the callback gets an empty text, and the
            // addition's fields stay blank.
            if (!adi.isEmpty()) {
                const auto a = [&](const char *t) { return GetValorTag(QLatin1String(t), adi); };
                set("nAdicao", a("nAdicao"));
                set("nSeqAdic", a("nSeqAdic"));
                set("cFabricante", a("cFabricante"));
                set("vDescDI", FormatarValor(a("vDescDI")));
                set("nDraw", a("nDraw"));
            }
            ds.Post();
        };
        if (adicoes.isEmpty())
            linha({});
        for (const QString &adi : adicoes)
            linha(adi);
    }
    if (dis.isEmpty()) {
        NovoDetalhe(ds);
        ds.Post();
    }
}

std::unique_ptr<TzovNFeDanfeDados> CriarDanfeDados(TVersaoManual aVersao)
{
    switch (aVersao) {
    case vm202a: return std::make_unique<TzovNFeDanfeDados202>();
    case vm30: return std::make_unique<TzovNFeDanfeDados30>();
    case vm40: return std::make_unique<TzovNFeDanfeDados40>();
    case vm50: return std::make_unique<TzovNFeDanfeDados50>();
    case vm50a: return std::make_unique<TzovNFeDanfeDados50a>();
    // The 6.0 class is made after the switch, so it also serves a value that has no case. Leaving
    // out a default lets a compiler that checks enum switches point out a version added later.
    case vm60: break;
    }
    return std::make_unique<TzovNFeDanfeDados60>();
}

} // namespace nfe
