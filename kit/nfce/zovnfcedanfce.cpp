/*
 * Turns the XML of one or more notes into in-memory tables of ready-formatted text that the DANFCE
 * report prints from. PopulaDataSet drives the reading: it empties tables, prepares and, if asked,
 * validates Xml, then for each note cuts its part into fXmlNF, fills one master record group by
 * group, posts it and adds the detail rows, which carry the master's nNF as their link. The Popula
 * steps share fXmlNF, m_volumes and the open master record, so their order matters. In the
 * numbered subclasses the Popula overrides run the parent's step first and then overwrite or add
 * fields. The free functions above the class do the number formats, the line wrapping and the
 * field mappings.
 */
#include <kit/nfce/zovnfcedanfce.h>

#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>

#include <core/clientdataset.h>
#include <core/datasetjson.h>
#include <core/reportengine.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <cmath>

namespace nfce {

namespace {

// The leading blank belongs to the text: removing the whole constant from an opening tag leaves
// the bare tag name and its bracket, which the plain text searches for tags depend on.
const QString kDanfceNs = QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
// Binds the tec prefix for the XPath queries that name elements as tec:det or tec:pag. Queries
// written with local-name() work without it.
const QString kDanfceTec = QStringLiteral("xmlns:tec=\"http://www.portalfiscal.inf.br/nfe\"");
const QString kCrLf = QStringLiteral("\r\n");

// The flags go into string fields, so the report receives these two words and not a boolean.
QString danfceBool(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

// Reads a number written the Brazilian way: 1.234,56 loses its dot, becomes 1234.56 and is then
// converted. The text must already have a decimal comma, because a point is taken for a thousands
// mark and 12.50 would count as 1250. Empty or unreadable text counts as zero, so sums can include
// fields that were not filled.
Currency danfeLeBR(QString v)
{
    // Dots are thousands even without a comma, as the records write them.
    v.remove(QLatin1Char('.'));
    // Has to come after the dots are removed; in the other order the new decimal point would
    // vanish together with the thousands marks.
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const Currency c = Currency::fromString(v, &ok);
    return ok ? c : Currency();
}

QString danfeDuasCasasBR(Currency v)
{
    // raw() counts in units of 1/Scale, and after rounding to two places the division down to
    // cents leaves no remainder. The sign is then handled apart from the digits: -0.50 is -50
    // cents, whose integer part is 0, and would otherwise lose its minus. For -1234.5 the cents
    // are -123450 and the text is -1.234,50.
    const qint64 centavos = v.roundTo(2).raw() / (Currency::Scale / 100);
    const qint64 a = centavos < 0 ? -centavos : centavos;
    return (centavos < 0 ? QStringLiteral("-") : QString()) + danfceMilhar(QString::number(a / 100)) + QLatin1Char(',')
           + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Thousands points on the integer part of a text that has its decimal comma, or none.
QString danfceMilhar(const QString &inteiro)
{
    // The minus is set aside because the grouping below counts characters. Left in place, -123456
    // would come out as -.123.456.
    QString sinal, digitos = inteiro;
    if (digitos.startsWith(QLatin1Char('-'))) {
        sinal = QStringLiteral("-");
        digitos.remove(0, 1);
    }
    // Works from the right, so an insertion does not shift the positions still to come: 1234567
    // gets points at 4 and then at 1, giving 1.234.567. Stopping before 0 keeps 123456 from
    // starting with a point. The text must be the integer part alone, which is why FormataValor
    // cuts at the comma first.
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, QLatin1Char('.'));
    return sinal + digitos;
}

QStringList danfceLinhas(const QString &texto)
{
    // The two-character break is replaced first; a lone carriage return handled before it would
    // turn one break into two and add an empty line. An empty text yields a list with one empty
    // line, not an empty list.
    return QString(texto).replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
}

// Cuts by character count and ignores word limits, keeping the line breaks the text came with.
// With cols 4 and rows 2, the single line abcdefghij gives abcd and efgh in primeira and ij in
// resto. The list is taken by value because the loop consumes it.
void danfeCortaLinhas(QStringList linhas, int cols, int rows, QStringList &primeira, QStringList &resto)
{
    primeira.clear();
    resto.clear();
    while (!linhas.isEmpty()) {
        // Tested before a line is taken, so whatever is left, including the uncut tail of a long
        // line, goes to resto. With rows at zero or below everything ends up there.
        if (primeira.size() >= rows) {
            resto = linhas;
            return;
        }
        // A reference into the list: removing the printed part shortens the first line in place,
        // and the next round carries on with its remainder.
        QString &l = linhas.first();
        if (l.size() > cols) {
            primeira << l.left(cols);
            l.remove(0, cols);
        } else {
            primeira << linhas.takeFirst();
        }
    }
}

// Fills lines word by word. atual is the line being built, prontas holds the finished ones, and
// transbordo, once set, stays set and sends all later words to resto. With cols 10 and rows 3, the
// words aaa bbb ccc ddd eee give the lines "aaa bbb" and "ccc ddd" in primeira and eee in resto.
// An empty word list leaves both outputs empty.
void danfeQuebraPalavras(const QStringList &palavras, int cols, int rows, QString &primeira, QString &resto)
{
    // Every line gets a break at its end, so the two break characters count against the limit
    // below as well.
    const auto comoTexto = [](const QStringList &l) {
        QString s;
        for (const QString &x : l)
            s += x + kCrLf;
        return s;
    };
    // The box is measured in characters, not in lines. The product is widened before multiplying
    // so that it cannot overflow an int, and a negative row count acts as zero. Even then the
    // words that fit the first line are still placed, because the limit is only tested when a word
    // starts a new line.
    const qsizetype limite = qsizetype(cols) * std::max(0, rows);
    primeira.clear();
    resto.clear();
    QString atual;
    QStringList prontas;
    bool transbordo = false;
    for (qsizetype i = 0; i < palavras.size(); ++i) {
        const QString &palavra = palavras[i];
        const bool ultima = i == palavras.size() - 1;
        // After the overflow the words are merely joined with blanks, without line breaks. They
        // reach resto at the last word, so leaving the loop earlier would lose them.
        if (transbordo) {
            atual += palavra + QLatin1Char(' ');
            if (ultima)
                resto += atual;
        } else if ((atual + palavra).size() < cols) {
            // The strict comparison above leaves room for this trailing blank, so a line built
            // here stays within cols. A word as long as cols or longer is not split and gets a
            // line to itself.
            atual += palavra + QLatin1Char(' ');
            if (ultima) {
                prontas << atual;
                primeira = comoTexto(prontas);
                prontas.clear();
            }
        } else {
            if (!atual.trimmed().isEmpty())
                prontas << atual;
            // The line just finished counts twice here, as it always has on the printed box.
            transbordo = (comoTexto(prontas) + atual + palavra).size() >= limite;
            // The word that did not fit opens the next line. On overflow this same text becomes
            // the start of resto, so the word is neither lost nor printed twice.
            atual = palavra + QLatin1Char(' ');
            if (ultima) {
                if (transbordo)
                    resto = atual;
                else
                    prontas << atual;
                primeira = comoTexto(prontas);
                prontas.clear();
            } else if (transbordo) {
                // prontas has no text here when the very first word was already too wide and also
                // filled the box. That word is then printed in primeira and atual is cleared, so
                // that it does not show up again in resto.
                if (!comoTexto(prontas).trimmed().isEmpty()) {
                    primeira = comoTexto(prontas);
                    prontas.clear();
                } else {
                    primeira = atual;
                    atual.clear();
                }
            }
        }
    }
}

std::unique_ptr<TClientDataSet> danfeDataSet(const char *aNome)
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->SetName(QLatin1String(aNome));
    return ds;
}

// Source and target arrive as callbacks, so the mapping from tag to field knows neither the XML
// nor the table. The issuer's document is left to the caller, which here is PopulaEmitente writing
// EmitCNPJ.
void danfeEmitente(const DanfeValor &v, const DanfeSetCampo &set)
{
    set(QStringLiteral("EmitNome"), v("xNome"));
    set(QStringLiteral("EmitFantasia"), v("xFant"));
    set(QStringLiteral("EmitIE"), v("IE"));
    set(QStringLiteral("EmitEnd"), v("xLgr") + QStringLiteral(", ") + v("nro"));
    set(QStringLiteral("EmitLogradouro"), v("xLgr"));
    set(QStringLiteral("EmitNumero"), v("nro"));
    set(QStringLiteral("EmitBairro"), v("xBairro"));
    set(QStringLiteral("EmitMun"), v("xMun"));
    set(QStringLiteral("EmitUF"), v("UF"));
    set(QStringLiteral("EmitCep"), v("CEP"));
    set(QStringLiteral("EmitPais"), v("xPais"));
    set(QStringLiteral("EmitIEST"), v("IEST"));
    set(QStringLiteral("EmitIM"), v("IM"));
    set(QStringLiteral("EmitFone"), v("fone"));
    set(QStringLiteral("EmitComplemento"), v("xCpl"));
}

// Covers the fields that are plain copies of one tag. The recipient's document, the joined address
// DestEnd and the country code need a rule or a tag of their own and are written by
// PopulaDestinatario.
void danfeDestinatario(const DanfeValor &v, const DanfeSetCampo &set)
{
    set(QStringLiteral("DestIE"), v("IE"));
    set(QStringLiteral("DestNome"), v("xNome"));
    set(QStringLiteral("DestLogradouro"), v("xLgr"));
    set(QStringLiteral("DestNumero"), v("nro"));
    set(QStringLiteral("DestBairro"), v("xBairro"));
    set(QStringLiteral("DestMun"), v("xMun"));
    set(QStringLiteral("DestUF"), v("UF"));
    set(QStringLiteral("DestCep"), v("CEP"));
    set(QStringLiteral("DestPais"), v("xPais"));
    set(QStringLiteral("DestFoneFax"), v("fone"));
    set(QStringLiteral("DestEmail"), v("email"));
    set(QStringLiteral("DestComplemento"), v("xCpl"));
}

// Works like the two mappings above; EntCNPJ is again written by the caller.
void danfeEntrega(const DanfeValor &v, const DanfeSetCampo &set)
{
    set(QStringLiteral("EntEnd"), v("xLgr"));
    set(QStringLiteral("EntNumero"), v("nro"));
    set(QStringLiteral("EntComplemento"), v("xCpl"));
    set(QStringLiteral("EntBairro"), v("xBairro"));
    set(QStringLiteral("EntMun"), v("xMun"));
    set(QStringLiteral("EntUF"), v("UF"));
}

QString danfeCurtoBR(Currency v)
{
    // The fraction is padded to four digits before the zeros are stripped; without the padding
    // 0.05 would read as 0.5. There are no thousands points in the result: 1234.5 becomes 1234,5.
    const qint64 raw = v.raw();
    const qint64 a = raw < 0 ? -raw : raw;
    QString s = (raw < 0 ? QStringLiteral("-") : QString()) + QString::number(a / Currency::Scale) + QLatin1Char('.')
                + QStringLiteral("%1").arg(a % Currency::Scale, 4, 10, QLatin1Char('0'));
    // Strips zeros, and then the point, only while a point is still there. So 12.5000 ends as 12.5
    // and 100.0000 as 100, whose own zeros are kept because the loop stops once the point is gone.
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

DanfeVolumesSomados danfeSomaVolumes(const QList<QStringList> &aVolumes)
{
    // The positions are those of the rows built in PopulaVolumes: 0 is the quantity, 4 the gross
    // and 5 the net weight. A short row or an empty weight adds zero.
    DanfeVolumesSomados s;
    for (const QStringList &v : aVolumes) {
        s.quantidade += danfeLeBR(v.value(0));
        s.bruto += danfeLeBR(v.value(4));
        s.liquido += danfeLeBR(v.value(5));
    }
    return s;
}

void danfeResumoVolumes(bool aImprimirVolume, const QList<QStringList> &aVolumes, const QStringList &aUnico,
                        const DanfeSetCampo &aSetCampo, const std::function<void()> &aSomados)
{
    // With two or more volumes the box cannot describe them all, so the three text fields point to
    // the complementary information, where MontaTextoVolumes lists them under the same condition,
    // and aSomados writes the totals. In all other cases the fields show aUnico, so with the
    // printing switched off a note with three volumes shows the one the caller passed.
    if (aImprimirVolume && aVolumes.size() >= 2) {
        const QString ver = QStringLiteral("VER INF. COMP.");
        aSetCampo(QStringLiteral("VolEspecie"), ver);
        aSetCampo(QStringLiteral("VolMarca"), ver);
        aSetCampo(QStringLiteral("VolNumeracao"), ver);
        aSomados();
        return;
    }
    // The order must match the volume rows, since names and values are paired by position. An
    // empty aUnico writes six empty fields.
    const QStringList campos{"VolQuantidade", "VolEspecie",   "VolMarca",
                             "VolNumeracao",  "VolPesoBruto", "VolPesoLiquido"};
    for (int c = 0; c < campos.size(); ++c)
        aSetCampo(campos[c], aUnico.value(c));
}

namespace {

// The option lines of "ParamsAvancados": its value split at ";".
QString danfceOpcao(const QString &aParams, const QString &aNome, bool aApararValor = true)
{
    // Finds one option by name, ignoring case and blanks around the name; the first match wins.
    // The value starts after the first equals sign and keeps further ones, so a=b=c gives b=c. An
    // absent option and one with an empty value both return empty text, and callers treat them
    // alike.
    QString valor = TzovVerUdidu::GetValueParam(aParams, QStringLiteral("ParamsAvancados"));
    if (aApararValor)
        valor = valor.trimmed();
    for (const QString &par : valor.split(QLatin1Char(';'))) {
        const qsizetype eq = par.indexOf(QLatin1Char('='));
        if (eq > 0 && par.left(eq).trimmed().compare(aNome, Qt::CaseInsensitive) == 0)
            return par.mid(eq + 1);
    }
    return {};
}

// The pieces of the authority's message: "|" and line breaks end a piece, quoted text is kept.
QStringList danfcePedacosMensagem(const QString &xMsg)
{
    // A quotation mark toggles aspas and stays in the text, so a|"b|c" gives two pieces, the
    // second with its marks. Empty pieces are dropped, which means that two separators in a row
    // count as one. A quotation that is not closed keeps the rest of the message in one piece.
    QStringList pedacos;
    QString atual;
    bool aspas = false;
    for (const QChar c : xMsg) {
        if (c == QLatin1Char('"'))
            aspas = !aspas;
        if (!aspas && (c == QLatin1Char('|') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))) {
            if (!atual.isEmpty())
                pedacos << atual;
            atual.clear();
            continue;
        }
        atual += c;
    }
    if (!atual.isEmpty())
        pedacos << atual;
    return pedacos;
}

} // namespace

// The text of an XML value: entities and character references decoded (a delimiter turned into
// "&#xD;" becomes a line break here).
QString danfceTexto(const QString &v)
{
    // Most values have no reference in them, and without an ampersand there is nothing to decode.
    if (!v.contains(QLatin1Char('&')))
        return v;
    // The matches are found in the original text in one pass, so decoded output is not decoded
    // again within a call: an escaped ampersand followed by lt; yields the four characters of the
    // reference, not the bracket. Names outside this list do not match and stay as written.
    static const QRegularExpression ref(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot|apos);"));
    QString saida;
    qsizetype pos = 0;
    for (auto it = ref.globalMatch(v); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        saida += v.mid(pos, m.capturedStart() - pos);
        const QString nome = m.captured(1);
        if (nome.startsWith(QLatin1String("#x")))
            saida += QChar(char16_t(nome.mid(2).toUInt(nullptr, 16)));
        else if (nome.startsWith(QLatin1Char('#')))
            saida += QChar(char16_t(nome.mid(1).toUInt()));
        else
            saida += nome == QLatin1String("amp") ? QStringLiteral("&") : nome == QLatin1String("lt") ? QStringLiteral("<")
                : nome == QLatin1String("gt")     ? QStringLiteral(">") : nome == QLatin1String("quot") ? QStringLiteral("\"")
                                                                                                       : QStringLiteral("'");
        pos = m.capturedEnd();
    }
    return saida + v.mid(pos);
}

namespace {

// For values as the XML writes them, with a decimal point. Empty or unreadable text gives 0, so
// the greater-than-zero tests in MontaTextoIcmsMonofasico also cover absent totals.
double danfceNumeroPonto(const QString &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

} // namespace

// ---- datasets -------------------------------------------------------------------------------------

TzovNFCeDanfceDados::TzovNFCeDanfceDados(TzovVerUdidu &aUtils)
    : FUtils(aUtils)
{
    fDataSet = danfeDataSet("Dados");
    fDataSetItens = danfeDataSet("DadosItens");
    fDataSetCobranca = danfeDataSet("DadosCobranca");
    fDataSetVolume = danfeDataSet("vol");
    fDataSetRefNFe = danfeDataSet("DadosNFeReferenciada");
    fDataSetRefNF1A = danfeDataSet("DadosNF1AReferenciada");
    fDataSetRefProdutor = danfeDataSet("DadosNFProdutorRuralReferenciada");
    fDataSetRefCupomFiscal = danfeDataSet("DadosCupomFiscalReferenciado");
    fDataSetRefCTe = danfeDataSet("DadosCTeReferenciado");
    fDataSetPagamentos = danfeDataSet("DadosPagamentos");
    fDataSetInfAdicObservacaoFisco = danfeDataSet("InfAdicObsFisco");
    // Comes last because it walks over all the tables created above and links the details to the
    // master.
    CriaCampos();
}

TzovNFCeDanfceDados::~TzovNFCeDanfceDados()
{
    // Details first, so none is left pointing at a freed master.
    for (TClientDataSet *d : {fDataSetItens.get(), fDataSetCobranca.get(), fDataSetVolume.get(), fDataSetRefNFe.get(), fDataSetRefNF1A.get(),
                              fDataSetRefProdutor.get(), fDataSetRefCupomFiscal.get(), fDataSetRefCTe.get(), fDataSetPagamentos.get(),
                              fDataSetInfAdicObservacaoFisco.get()})
        d->SetMasterSource(nullptr, {}, {});
}

void TzovNFCeDanfceDados::CriaCampos()
{
    // Apart from the memo for ItemObs the fields are strings: amounts and dates are formatted
    // before they are stored, and the report prints them as they stand. A field written through
    // SetCampo has to be listed here.
    const QStringList dados{
        "CodBarra", "CodBarraDadosNFe", "NatOper", "Serie", "DtEmissao", "DtEmissaoFormatoOriginal", "DtSaida", "nNF", "nTpNF", "tpEmis",
        "EmitNome", "EmitCNPJ", "EmitIE", "EmitIEST", "EmitLogradouro", "EmitEnd", "EmitNumero", "EmitBairro", "EmitMun", "EmitUF", "EmitCep",
        "EmitIM", "EmitFone", "EmitPais", "EmitFantasia", "LogotipoEmitente", "DestNome", "DestCNPJ", "DestIE", "DestLogradouro", "DestEnd",
        "DestNumero", "DestBairro", "DestMun", "DestUF", "DestCep", "DestFoneFax", "DestPaisCod", "DestPais", "DestEmail", "BaseCalcIcms",
        "ValorIcms", "BaseCalcIcmsSubs", "ValorIcmsSubs", "ValorTotProd", "ValorFrete", "ValorSeguro", "Desconto", "OutrasDesp", "ValorIPI",
        "ValorTotNota", "BaseCalcISSQN", "ValorTotServ", "ValorTotISSQN", "ValorTotCOFINS", "ValorTotPIS", "ValorTotTrib", "ValorTotOutro",
        "ValorAcrescimo", "ValorTotOutroServico", "TraModFrete", "TraCNPJ", "TraNome", "TraIE", "TraEnd", "TraMun", "TraUF", "TraDescMod",
        "VeiCodigoANTT", "VeiPlaca", "VeiUF", "VolQuantidade", "VolEspecie", "VolMarca", "VolNumeracao", "VolPesoBruto", "VolPesoLiquido",
        "ContinuaObsContribuinte", "ObsContribuinte", "nProt", "nProtEpec", "dhRecbto", "FraseHomologacao", "FraseContingencia",
        "DestComplemento", "EmitComplemento", "XCampo", "XTexto", "xMsg", "EntCNPJ", "EntEnd", "EntNumero", "EntComplemento", "EntBairro",
        "EntMun", "EntUF", "JustContingencia", "dhContingencia", "hSaida", "indPag", "tpImp", "QuantidadeItensNota", "tpAmb", "digestValue",
        "mod", "ExibirDetalhamentoNFCe", "URLQRCode", "URLChave", "IdentificacaoVia", "TextoLivre", "TarjaCancelada", "QRCodeLateral",
        "ModeloQrCode", "ExibirAcrescimoEDesconto", "ImprimirFrete", "ImprimirFreteProduto", "ImprimirISSQNProduto", "ImprimecAut",
        "MensagemIcmsMonofasico"};
    const QStringList itens{
        "nNF", "QtdeItem", "Item", "ItemCodigo", "ItemEAN", "ItemNCM", "ItemDescricao", "ItemCST", "ItemORIG", "ItemCFOP", "ItemUnidade",
        "ItemQuantidade", "ItemVUnit", "ItemVTotal", "ItemBCalcIcms", "ItemVIcms", "ItemAliqIcms", "ItemObs", "ItemVPIS", "ItemBCalcPIS",
        "ItemAliqPIS", "ItemCSTPIS", "ItemQBCProdPIS", "ItemVAliqProdPIS", "ItemVCOFINS", "ItemBCalcCOFINS", "ItemAliqCOFINS",
        "ItemCSTCOFINS", "ItemQBCProdCOFINS", "ItemVAliqProdCOFINS", "ItemBCalcIcmsST", "ItemAliqIcmsST", "ItemVIcmsST", "ItemVDesc",
        "ItemVTotTrib", "ItemVOutro", "nBico", "nBomba", "nTanque", "vEncIni", "vEncFin", "ItemVFrete", "ItemVISSQN", "ItemEANTributada",
        "ItemCBarra", "ItemCBarraTributada", "ItemInfAdProd"};
    // The master stands first so that it exists, with its nNF field, by the time the loop links
    // the details to it.
    const QList<QPair<TClientDataSet *, QStringList>> definicoes{
        {fDataSet.get(), dados},
        {fDataSetItens.get(), itens},
        {fDataSetCobranca.get(), {"nNF", "NumDuplicata", "DtVencimento", "ValorDuplicata"}},
        {fDataSetVolume.get(), {"nNF", "VolQuantidade", "VolEspecie", "VolMarca", "VolNumeracao", "VolPesoBruto", "VolPesoLiquido"}},
        {fDataSetRefNFe.get(), {"nNF", "ChaveNFeRef"}},
        {fDataSetRefNF1A.get(), {"nNF", "UFNF1ARef", "AnoMesNF1ARef", "ModeloNF1ARef", "SerieNF1ARef", "NumeroNF1ARef", "CNPJNF1ARef"}},
        {fDataSetRefProdutor.get(),
         {"nNF", "UFNFProdutorRef", "AnoMesNFProdutorRef", "ModeloNFProdutorRef", "SerieNFProdutorRef", "NumeroNFProdutorRef",
          "IENFProdutorRef", "CNPJNFProdutorRef"}},
        {fDataSetRefCupomFiscal.get(), {"nNF", "NumeroECFCupomFiscalRef", "NumeroCOOCupomFiscalRef", "ModeloCupomFiscalRef"}},
        {fDataSetRefCTe.get(), {"nNF", "ChaveCTeRef"}},
        {fDataSetPagamentos.get(),
         {"nNF", "formaPagamento", "valorPago", "valorTroco", "valorRecebido", "cnpj", "bandeira", "cAut", "descricaoFormaPagamento"}},
        {fDataSetInfAdicObservacaoFisco.get(), {"nNF", "InfAdicObsFiscoTexto", "InfAdicObsFiscoCampo"}},
    };
    // Fields not named here get 255 characters. The 10000 of TextoLivre is the same length that
    // PopulaTextoLivre cuts to, so the two have to change together.
    static const QHash<QString, int> tamanhos{{QStringLiteral("ContinuaObsContribuinte"), 8000}, {QStringLiteral("ObsContribuinte"), 8000},
                                              {QStringLiteral("URLQRCode"), 500}, {QStringLiteral("TextoLivre"), 10000}};
    for (const auto &[ds, campos] : definicoes) {
        ds->ClearFields();
        for (const QString &c : campos) {
            if (ds == fDataSetItens.get() && c == QLatin1String("ItemObs"))
                ds->AddField(c, ftMemo, 500);
            else
                ds->AddField(c, ftString, tamanhos.value(c, 255));
        }
        ds->CreateDataSet();
        // Each detail is indexed on nNF and bound to the master by it, so when the report moves to
        // another note the details follow. Rows stored under another number would not appear with
        // their note.
        if (ds != fDataSet.get()) {
            ds->SetIndexFieldNames(QStringLiteral("nNF"));
            ds->SetMasterSource(fDataSet.get(), QStringLiteral("nNF"), QStringLiteral("nNF"));
        }
    }
}

QList<TClientDataSet *> TzovNFCeDanfceDados::DataSourcesRelatorio() const
{
    // The pointers stay owned by this object and must not outlive it. The volumes and the fisco
    // observations are filled too but are not part of this list.
    return {fDataSet.get(),       fDataSetItens.get(),         fDataSetCobranca.get(),
            fDataSetRefNFe.get(), fDataSetRefNF1A.get(),       fDataSetRefProdutor.get(),
            fDataSetRefCupomFiscal.get(), fDataSetRefCTe.get(), fDataSetPagamentos.get()};
}

void TzovNFCeDanfceDados::ReiniciaDataSets()
{
    for (TClientDataSet *ds : {fDataSet.get(), fDataSetItens.get(), fDataSetCobranca.get(), fDataSetVolume.get(), fDataSetRefNFe.get(),
                               fDataSetRefNF1A.get(), fDataSetRefProdutor.get(), fDataSetRefCupomFiscal.get(), fDataSetRefCTe.get(),
                               fDataSetPagamentos.get(), fDataSetInfAdicObservacaoFisco.get()})
        ds->EmptyDataSet();
}

void TzovNFCeDanfceDados::Falha(const QString &aMensagem) const
{
    // Does not return. The validation steps count on that and simply go on after the call without
    // an else branch.
    throw EzovNFCeReportException(aMensagem, DiretorioLogErro);
}

QString TzovNFCeDanfceDados::Grupo(const QString &aTag, bool aTrocarDelimitador) const
{
    // Takes the first element with this local name anywhere in the current note, so it suits
    // groups that occur once; a group that is not found gives empty text. The namespace is removed
    // because the selected node can carry it on its opening tag.
    QString g;
    if (!FUtils.XPathSelectSingleNode(fXmlNF, QStringLiteral("//*[local-name()=\"%1\"]").arg(aTag), &g))
        return {};
    g.remove(kDanfceNs);
    // The delimiter is exchanged on request, for groups with free text. The emptiness test
    // matters: replacing an empty search text would insert the reference between all characters.
    if (aTrocarDelimitador && !LineDelimiter.isEmpty())
        g.replace(LineDelimiter, QStringLiteral("&#xD;"));
    return TzovVerUdidu::Unescape(g);
}

QString TzovNFCeDanfceDados::Valor(const QString &aTag, const QString &aXml) const
{
    return GetValorTag(aTag, aXml);
}

void TzovNFCeDanfceDados::SetCampo(const QString &aCampo, const QString &aValor)
{
    // The decoding of entities happens here, so callers can hand over text as it stands in the
    // XML. The master must have an open record, which PopulaDataSet provides between Append and
    // Post.
    fDataSet->FieldByName(aCampo)->SetAsString(danfceTexto(aValor));
}

QString TzovNFCeDanfceDados::Campo(const QString &aCampo) const
{
    return fDataSet->FieldByName(aCampo)->AsString();
}

// ---- formats --------------------------------------------------------------------------------------

QString TzovNFCeDanfceDados::FormataValor(const QString &aValor)
{
    // Expects the XML form with a decimal point and no thousands marks, because any point becomes
    // a comma. 1234.5 gives 1.234,5, with decimals neither added nor cut. A whole number such as
    // 1234 is returned unchanged, without a thousands point; danfceCasas deals with that case for
    // fixed decimals.
    if (aValor.isEmpty())
        return QStringLiteral("0,00");
    QString v = aValor;
    v.replace(QLatin1Char('.'), QLatin1Char(','));
    const qsizetype virgula = v.indexOf(QLatin1Char(','));
    if (virgula < 0)
        return v;
    return danfceMilhar(v.left(virgula)) + v.mid(virgula);
}

namespace {
// A whole number has no decimal comma to count from: it gets one.
QString danfceCasas(const QString &aValor, int casas)
{
    // Zeros are added first and the text is then cut, so short fractions are filled and long ones
    // truncated, not rounded: with two places 1.5 gives 1,50 and 1.239 gives 1,23. The whole
    // number 1234 goes through again as 1234.0, which also brings in the thousands point:
    // 1.234,00.
    QString f = TzovNFCeDanfceDados::FormataValor(aValor);
    if (!f.contains(QLatin1Char(',')))
        f = TzovNFCeDanfceDados::FormataValor(aValor + QStringLiteral(".0"));
    f += QString(casas, QLatin1Char('0'));
    return f.left(f.indexOf(QLatin1Char(',')) + 1 + casas);
}

QString danfceCortaCasasSignificativas(const QString &v)
{
    const qsizetype virgula = v.indexOf(QLatin1Char(','));
    if (virgula < 0)
        return v;
    // 1,23450 becomes 1,2345. The loop halts just behind the comma, so a value with only zeros
    // would keep a bare comma. PopulaItem avoids this by calling it only after danfceTemCasaAlem
    // has found a nonzero digit.
    qsizetype fim = v.size();
    while (fim > virgula + 1 && v.at(fim - 1) == QLatin1Char('0'))
        --fim;
    return v.left(fim);
}

bool danfceTemCasaAlem(const QString &v, int casas)
{
    const qsizetype virgula = v.indexOf(QLatin1Char(','));
    if (virgula < 0)
        return false;
    // Tells whether cutting at this number of places would lose a real digit: with four places
    // 0,12345 does and 0,12340 does not.
    const QString dec = v.mid(virgula + 1);
    for (qsizetype i = casas; i < dec.size(); ++i)
        if (dec.at(i) >= QLatin1Char('1') && dec.at(i) <= QLatin1Char('9'))
            return true;
    return false;
}
} // namespace

QString TzovNFCeDanfceDados::FormataDuasCasas(const QString &aValor) { return danfceCasas(aValor, 2); }
QString TzovNFCeDanfceDados::FormataQuatroCasas(const QString &aValor) { return danfceCasas(aValor, 4); }

QString TzovNFCeDanfceDados::DescricaoFormaPagamento(const QString &aTPag)
{
    if (aTPag.isEmpty())
        return {};
    bool ok = false;
    // Comparing numbers makes 01 and 1 the same code. Text that is not a number raises, which
    // stops the reading of the note.
    const int codigo = aTPag.trimmed().toInt(&ok);
    if (!ok)
        throw EzovNFCeReportException(QStringLiteral("'%1' não é um número inteiro válido.").arg(aTPag));
    static const QHash<int, QString> textos{
        {1, QStringLiteral("Dinheiro")},
        {2, QStringLiteral("Cheque")},
        {3, QStringLiteral("Cartão de Crédito")},
        {4, QStringLiteral("Cartão de Débito")},
        {5, QStringLiteral("Cartão da Loja (Private Label)")},
        {10, QStringLiteral("Vale Alimentação")},
        {11, QStringLiteral("Vale Refeição")},
        {12, QStringLiteral("Vale Presente")},
        {13, QStringLiteral("Vale Combustível")},
        {14, QStringLiteral("Duplicata Mercantil")},
        {15, QStringLiteral("Boleto Bancário")},
        {16, QStringLiteral("Depósito Bancário")},
        {17, QStringLiteral("Pagamento Instantâneo (PIX)")},
        {18, QStringLiteral("Transferência bancária, Carteira Digital")},
        {19, QStringLiteral("Programa de fidelidade, Cashback, Crédito Virtual")},
        {20, QStringLiteral("Pagamento Instantâneo (PIX) – Estático")},
        {21, QStringLiteral("Crédito em Loja")},
        {22, QStringLiteral("Pagamento Eletrônico não Informado")},
        {90, QStringLiteral("Sem pagamento")},
        {99, QStringLiteral("Outros")},
    };
    // A code without an entry is printed as it came, so an unlisted payment form still shows
    // something on the receipt.
    return textos.value(codigo, aTPag);
}

// ---- the whole reading ------------------------------------------------------------------------------

void TzovNFCeDanfceDados::PreparaXml()
{
    // Drops everything up to the first closing bracket, the end of the XML declaration, and puts a
    // root element around the rest, so that several notes in a row form one document. Text without
    // a declaration is left alone, and therefore a second call changes nothing.
    if (!Xml.contains(QLatin1String("<?xml")))
        return;
    Xml = QStringLiteral("<root>") + Xml.mid(Xml.indexOf(QLatin1Char('>')) + 1) + QStringLiteral("</root>");
}

// Decides how much of the XML the later steps can see. Without validation it is the bare note, or
// infNFe where no NFe element gives a value. With validation, types 1, 3 and 9 get the whole
// nfeProc where there is one, so that protocol fields such as nProt and dhRecbto can be found in
// fXmlNF.
QString TzovNFCeDanfceDados::ExtraiNota(int i)
{
    const bool ns = Xml.contains(kDanfceNs, Qt::CaseInsensitive);
    const QString nome = GetValorTag(QStringLiteral("NFe"), Xml).isEmpty() ? QStringLiteral("infNFe") : QStringLiteral("NFe");
    if (!ValidarRegrasNegocio)
        return GetTagXPath(i, Xml, nome, ns);
    const int tipo = GetTipoEmissao();
    if ((tipo == 1 || tipo == 3 || tipo == 9) && Xml.contains(QLatin1String("nfeProc")))
        return GetTagXPath(i, Xml, QStringLiteral("nfeProc"), true);
    // For type 4 the protocol and its time are also kept in members, because PopulaIdentificacao
    // of the 30 layout later takes them from there and raises if the protocol is empty.
    if (tipo == 4 && Xml.contains(QLatin1String("nProt"))) {
        const QString proc = GetTagXPath(i, Xml, QStringLiteral("nfeProc"), true);
        ProtocoloEPEC = GetValorTag(QStringLiteral("nProt"), proc);
        DataHoraEPEC = GetValorTag(QStringLiteral("dhRecbto"), proc);
        return proc;
    }
    return GetTagXPath(i, Xml, nome, ns);
}

void TzovNFCeDanfceDados::PopulaDataSet(const QString &aParamsAvancados)
{
    for (TClientDataSet *ds : {fDataSet.get(), fDataSetItens.get(), fDataSetCobranca.get(), fDataSetVolume.get(), fDataSetRefNFe.get(),
                               fDataSetRefNF1A.get(), fDataSetRefProdutor.get(), fDataSetRefCupomFiscal.get(), fDataSetRefCTe.get(),
                               fDataSetPagamentos.get()})
        ds->EmptyDataSet();
    // Before the validation and the cutting of notes, both of which search Xml and need the single
    // root.
    PreparaXml();
    if (ValidarRegrasNegocio)
        ValidaXml();
    const bool ns = Xml.contains(kDanfceNs, Qt::CaseInsensitive);
    // The blank after the name keeps infNFeSupl, which starts with the same letters, from being
    // counted as another note.
    const int notas = int(Xml.count(QLatin1String("<infNFe ")));
    for (int i = 0; i < notas; ++i) {
        // Has to be set before the first Popula step, since Grupo and the text searches read the
        // current note from it.
        fXmlNF = ExtraiNota(i);
        fDataSet->Append();
        PopulaEmitente();
        PopulaDestinatario();
        PopulaMensagemFisco();
        PopulaIdentificacaoVia(aParamsAvancados);
        PopulaEntrega();
        PopulaIdentificacao();
        PopulaTotais();
        PopulaTransporte();
        PopulaVeiculo();
        // Must run before PopulaResumoVolumes and PopulaInfAdicionais: both work from m_volumes
        // and would otherwise use the volumes of the previous note.
        PopulaVolumes();
        PopulaResumoVolumes();
        PopulaCodigoBarras();
        PopulaInfAdicionais();
        PopulaTotalISSQN();
        PopulaDigestValue();
        PopulaTextoLivre(aParamsAvancados);
        PopulaQRCodeLateral(aParamsAvancados);
        // Comes after PopulaIdentificacao on purpose, so that the preview phrase replaces the test
        // environment phrase that step may have written to the same field.
        if (!ValidarRegrasNegocio)
            SetCampo(QStringLiteral("FraseHomologacao"), QStringLiteral("\rPREVISÃO DE DANFCE. SEM VALOR FISCAL"));
        SetCampo(QStringLiteral("ExibirDetalhamentoNFCe"), danfceBool(ExibirDetalhamento));
        SetCampo(QStringLiteral("ExibirAcrescimoEDesconto"), danfceBool(ExibirAcrescimoEDesconto));
        SetCampo(QStringLiteral("ImprimirFrete"), danfceBool(ImprimirFrete));
        SetCampo(QStringLiteral("ImprimirFreteProduto"), danfceBool(ImprimirFreteProduto));
        SetCampo(QStringLiteral("ImprimirISSQNProduto"), danfceBool(ImprimirISSQNProduto));
        SetCampo(QStringLiteral("ImprimecAut"), danfceBool(ImprimecAut));
        SetCampo(QStringLiteral("MensagemIcmsMonofasico"), danfceBool(MensagemIcmsMonofasico));
        if (ImprimirTarjaCancelada)
            SetCampo(QStringLiteral("TarjaCancelada"), QStringLiteral("NOTA CANCELADA"));
        fDataSet->Post();

        // The volumes were read with the record; they join it once it has its number.
        const QString nNF = Campo(QStringLiteral("nNF"));
        for (const QStringList &v : std::as_const(m_volumes)) {
            fDataSetVolume->Append();
            fDataSetVolume->FieldByName(QStringLiteral("nNF"))->SetAsString(nNF);
            // Same order as the rows in m_volumes, because field and value are matched by
            // position.
            const QStringList campos{"VolQuantidade", "VolEspecie", "VolMarca", "VolNumeracao", "VolPesoBruto", "VolPesoLiquido"};
            for (int c = 0; c < campos.size(); ++c)
                fDataSetVolume->FieldByName(campos[c])->SetAsString(danfceTexto(v.value(c)));
            fDataSetVolume->Post();
        }

        // PopulaItens and PopulaPagamentos search with the tec prefix, which matches only elements
        // in the namespace. XML without a namespace is therefore wrapped in an NFe element that
        // declares it, so that the elements inside inherit it.
        const QString nota = ns ? GetNotaXPath(i, Xml, false, true)
                                : GetNotaXPath(i, QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + Xml + QStringLiteral("</NFe>"),
                                               false, true);
        PopulaItens(nota);
        PopulaReferenciadas(nota);
        PopulaPagamentos(nota, aParamsAvancados);
        PopulaCobranca();
        PopulaObsFiscoLista();
    }
}

void TzovNFCeDanfceDados::PopulaEmitente()
{
    const QString g = Grupo(QStringLiteral("emit"));
    const auto v = [&](const char *t) { return Valor(QLatin1String(t), g); };
    danfeEmitente(v, [this](const QString &c, const QString &x) { SetCampo(c, x); });
    SetCampo(QStringLiteral("EmitCNPJ"), v("CNPJ"));
}

void TzovNFCeDanfceDados::PopulaDestinatario()
{
    const QString g = Grupo(QStringLiteral("dest"));
    const auto v = [&](const char *t) { return Valor(QLatin1String(t), g); };
    // The first document that has a value wins: CNPJ, then CPF, then the foreign identification. A
    // note without any of them gets an empty field.
    QString doc = v("CNPJ");
    if (doc.isEmpty())
        doc = v("CPF");
    if (doc.isEmpty())
        doc = v("idEstrangeiro");
    SetCampo(QStringLiteral("DestCNPJ"), doc);
    // The recipient is optional on an NFC-e; without its group the address stays empty and does
    // not show a lone comma.
    SetCampo(QStringLiteral("DestEnd"), g.isEmpty() ? QString() : v("xLgr") + QStringLiteral(", ") + v("nro"));
    SetCampo(QStringLiteral("DestPaisCod"), v("cPais"));
    danfeDestinatario(v, [this](const QString &c, const QString &x) { SetCampo(c, x); });
}

void TzovNFCeDanfceDados::PopulaMensagemFisco()
{
    const QString xMsg = Valor(QStringLiteral("xMsg"), Grupo(QStringLiteral("infProt")));
    const QStringList pedacos = danfcePedacosMensagem(xMsg);
    // Messages with fewer than two pieces are written whole. From three pieces on, the second and
    // third are joined and the others dropped: 1|A|B|C prints A B.
    if (pedacos.size() < 2)
        SetCampo(QStringLiteral("xMsg"), xMsg);
    else if (pedacos.size() == 2)  // a code and one text: the text
        SetCampo(QStringLiteral("xMsg"), pedacos[1]);
    else
        SetCampo(QStringLiteral("xMsg"), pedacos[1] + QLatin1Char(' ') + pedacos[2]);
}

void TzovNFCeDanfceDados::PopulaIdentificacaoVia(const QString &aParams)
{
    // Blanks of the value survive the option split.
    QString valor = TzovVerUdidu::GetValueParam(aParams, QStringLiteral("ParamsAvancados"));
    // The blanks travel as a marker through the split and are put back in the value only. Nothing
    // is trimmed, so the option name must stand without blanks next to it. The loop does not stop
    // at a match, so of several filled entries the last one stays, whereas danfceOpcao returns the
    // first.
    valor.replace(QLatin1Char(' '), QStringLiteral("/SPACE"));
    for (const QString &par : valor.split(QLatin1Char(';'))) {
        const qsizetype eq = par.indexOf(QLatin1Char('='));
        if (eq > 0 && par.left(eq).compare(QLatin1String("IDENTIFICACAOVIA"), Qt::CaseInsensitive) == 0) {
            QString via = par.mid(eq + 1);
            via.replace(QStringLiteral("/SPACE"), QStringLiteral(" "), Qt::CaseInsensitive);
            if (!via.isEmpty())
                SetCampo(QStringLiteral("IdentificacaoVia"), via);
        }
    }
}

void TzovNFCeDanfceDados::PopulaEntrega()
{
    const QString g = Grupo(QStringLiteral("entrega"));
    const auto v = [&](const char *t) { return Valor(QLatin1String(t), g); };
    SetCampo(QStringLiteral("EntCNPJ"), v("CNPJ"));
    danfeEntrega(v, [this](const QString &c, const QString &x) { SetCampo(c, x); });
}

void TzovNFCeDanfceDados::PopulaIdentificacao()
{
    const QString g = Grupo(QStringLiteral("ide"));
    const auto v = [&](const char *t) { return Valor(QLatin1String(t), g); };
    SetCampo(QStringLiteral("tpEmis"), v("tpEmis"));
    SetCampo(QStringLiteral("tpImp"), v("tpImp"));
    SetCampo(QStringLiteral("NatOper"), v("natOp"));
    SetCampo(QStringLiteral("Serie"), v("serie"));
    SetCampo(QStringLiteral("DtEmissao"), ConverterDataXml(v("dhEmi"), DiretorioLogErro));
    SetCampo(QStringLiteral("DtEmissaoFormatoOriginal"), v("dhEmi"));
    SetCampo(QStringLiteral("DtSaida"), ConverterDataXml(v("dSaiEnt"), DiretorioLogErro));
    // This is the link key. The detail steps read it back with Campo and do not take the number
    // from the XML, so master and details hold the same form of it.
    SetCampo(QStringLiteral("nNF"), TzovVerUdidu::Czro(v("nNF"), 9));
    SetCampo(QStringLiteral("indPag"), v("indPag"));
    SetCampo(QStringLiteral("tpAmb"), v("tpAmb"));
    SetCampo(QStringLiteral("mod"), v("mod"));
    // The value 2 of tpAmb is the test environment, where a note has no fiscal value, and the
    // receipt has to say so.
    if (v("tpAmb") == QLatin1String("2"))
        SetCampo(QStringLiteral("FraseHomologacao"), FraseHomologacao);
    // Everything except 1, the normal emission, counts as contingency, including an empty value.
    if (v("tpEmis") != QLatin1String("1"))
        SetCampo(QStringLiteral("FraseContingencia"), FraseContingencia);
}

void TzovNFCeDanfceDados::PopulaTotais()
{
    const QString g = Grupo(QStringLiteral("total"));
    // Amounts are formatted on the way in, so a total without a value prints as 0,00 and the sum
    // below can read the fields with danfeLeBR.
    const auto v = [&](const char *t) { return FormataValor(Valor(QLatin1String(t), g)); };
    SetCampo(QStringLiteral("BaseCalcIcms"), v("vBC"));
    SetCampo(QStringLiteral("ValorIcms"), v("vICMS"));
    SetCampo(QStringLiteral("BaseCalcIcmsSubs"), v("vBCST"));
    SetCampo(QStringLiteral("ValorIcmsSubs"), v("vST"));
    SetCampo(QStringLiteral("ValorTotProd"), v("vProd"));
    SetCampo(QStringLiteral("ValorFrete"), v("vFrete"));
    SetCampo(QStringLiteral("ValorSeguro"), v("vSeg"));
    SetCampo(QStringLiteral("Desconto"), v("vDesc"));
    SetCampo(QStringLiteral("OutrasDesp"), v("vOutro"));
    SetCampo(QStringLiteral("ValorIPI"), v("vIPI"));
    SetCampo(QStringLiteral("ValorTotNota"), v("vNF"));
    SetCampo(QStringLiteral("ValorTotCOFINS"), v("vCOFINS"));
    SetCampo(QStringLiteral("ValorTotPIS"), v("vPIS"));
    SetCampo(QStringLiteral("ValorTotTrib"), v("vTotTrib"));
    SetCampo(QStringLiteral("ValorTotOutro"), v("vOutro"));
    // vOutro also occurs among the goods totals; naming ISSQNtot as the parent picks the one for
    // services.
    SetCampo(QStringLiteral("ValorTotOutroServico"), FormataValor(GetValorTag(QStringLiteral("vOutro"), g, QStringLiteral("ISSQNtot"))));
    // True when freight is printed on its own, either for the note or per product in the detail
    // listing. It is then left out of the surcharge so that it does not appear twice.
    const bool semFrete = ImprimirFrete || (ExibirDetalhamento && ImprimirFreteProduto);
    // The terms are read back from the fields just written, so this has to follow them. Insurance
    // 1,00, others 2,50, services 0,00 and freight 10,00 give 13,5, or 3,5 when freight is shown
    // separately; the text carries no more decimals than it needs.
    const Currency soma = danfeLeBR(Campo(QStringLiteral("ValorSeguro")))
                          + danfeLeBR(Campo(QStringLiteral("ValorTotOutro")))
                          + danfeLeBR(Campo(QStringLiteral("ValorTotOutroServico")))
                          + (semFrete ? Currency() : danfeLeBR(Campo(QStringLiteral("ValorFrete"))));
    SetCampo(QStringLiteral("ValorAcrescimo"), FormataValor(danfeCurtoBR(soma)));
}

void TzovNFCeDanfceDados::PopulaTransporte()
{
    const QString g = Grupo(QStringLiteral("transp"));
    const auto v = [&](const char *t) { return Valor(QLatin1String(t), g); };
    const QString mod = v("modFrete");
    // Here 0 and 1 are shifted to 1 and 2 and other codes are left empty. The 202 layout and those
    // built on it overwrite the field with the code as the XML has it.
    SetCampo(QStringLiteral("TraModFrete"), mod == QLatin1String("0") ? QStringLiteral("1") : mod == QLatin1String("1") ? QStringLiteral("2") : QString());
    QString doc = v("CNPJ");
    if (doc.isEmpty())
        doc = v("CPF");
    SetCampo(QStringLiteral("TraCNPJ"), doc);
    SetCampo(QStringLiteral("TraNome"), v("xNome"));
    SetCampo(QStringLiteral("TraIE"), v("IE"));
    SetCampo(QStringLiteral("TraEnd"), v("xEnder"));
    SetCampo(QStringLiteral("TraMun"), v("xMun"));
    SetCampo(QStringLiteral("TraUF"), v("UF"));
}

void TzovNFCeDanfceDados::PopulaVeiculo()
{
    // Reading from the vehicle's own group matters for UF, a tag the carrier has as well.
    const QString g = Grupo(QStringLiteral("veicTransp"));
    SetCampo(QStringLiteral("VeiCodigoANTT"), Valor(QStringLiteral("RNTC"), g));
    SetCampo(QStringLiteral("VeiPlaca"), Valor(QStringLiteral("placa"), g));
    SetCampo(QStringLiteral("VeiUF"), Valor(QStringLiteral("UF"), g));
}

void TzovNFCeDanfceDados::PopulaVolumes()
{
    // The object serves several notes in a row; without this a note lacking a transp group would
    // inherit the previous volumes.
    m_volumes.clear();
    const qsizetype ini = fXmlNF.indexOf(QLatin1String("<transp>"));
    const qsizetype fimTag = fXmlNF.indexOf(QLatin1String("</transp>"));
    if (ini < 0 || fimTag < ini)
        return;
    // The 9 is the length of the closing tag, so the slice includes it. Searching only within this
    // slice keeps the volume tags of other places out.
    const QString transp = fXmlNF.mid(ini, fimTag + 9 - ini);
    qsizetype p = 0;
    while (true) {
        const qsizetype a = transp.indexOf(QLatin1String("<vol>"), p);
        if (a < 0)
            break;
        const qsizetype b = transp.indexOf(QLatin1String("</vol>"), a);
        if (b < 0)
            break;
        const QString vol = transp.mid(a, b + 6 - a);
        const auto v = [&](const char *t) { return Valor(QLatin1String(t), vol); };
        // A weight without a value stays empty, where FormataValor alone would turn it into 0,00
        // and print a weight nobody declared.
        const auto peso = [&](const char *t) { return v(t).isEmpty() ? QString() : FormataValor(v(t)); };
        // The order of these six values is a contract: danfeSomaVolumes reads positions 0, 4 and
        // 5, MontaTextoVolumes reads 1 to 3, and two field name lists pair with them by position.
        // Change them together.
        m_volumes << QStringList{v("qVol"), v("esp"), v("marca"), v("nVol"), peso("pesoB"), peso("pesoL")};
        // Continues behind the closing tag, 6 characters long, so that a volume is read once and
        // the loop moves forward.
        p = b + 6;
    }
}

void TzovNFCeDanfceDados::PopulaResumoVolumes()
{
    const auto somados = [this] {
        // Runs only when danfeResumoVolumes finds several volumes to summarise. Quantities keep
        // their decimals, such as 2,5, while weights are shown in whole units.
        const DanfeVolumesSomados soma = danfeSomaVolumes(m_volumes);
        SetCampo(QStringLiteral("VolQuantidade"), danfeCurtoBR(soma.quantidade));
        // Whole units, half away from zero, with thousands points.
        const auto milhar = [](Currency s) {
            return danfceMilhar(QString::number(s.roundTo(0).raw() / Currency::Scale));
        };
        // A sum of zero means that no volume gave a weight; the field is then left unwritten and
        // does not show a 0.
        if (soma.bruto > Currency())
            SetCampo(QStringLiteral("VolPesoBruto"), milhar(soma.bruto));
        if (soma.liquido > Currency())
            SetCampo(QStringLiteral("VolPesoLiquido"), milhar(soma.liquido));
    };
    // value(0) gives an empty row when the note has no volumes, so the summary fields are written
    // empty.
    danfeResumoVolumes(
        ImprimirVolume, m_volumes, m_volumes.value(0), [this](const QString &c, const QString &x) { SetCampo(c, x); },
        somados);
}

void TzovNFCeDanfceDados::PopulaCodigoBarras()
{
    SetCampo(QStringLiteral("CodBarra"), GetIdNotaXPath(fXmlNF, false));
}

QString TzovNFCeDanfceDados::MontaTextoVolumes() const
{
    // The same condition, reversed, as in danfeResumoVolumes. If the two drift apart, the volume
    // box refers the reader to a list that is not printed, or the list appears without the
    // reference.
    if (!ImprimirVolume || m_volumes.size() <= 1)
        return {};
    QString t;
    for (const QStringList &v : m_volumes)
        t += QStringLiteral("Esp.: %1 Marca: %2 Num.: %3").arg(v[1], v[2], v[3]) + kCrLf;
    return t;
}

QString TzovNFCeDanfceDados::MontaTextoIcmsMonofasico() const
{
    if (!MensagemIcmsMonofasico)
        return {};
    // Quantities and tax amounts come from the totals of the note, while the rate is taken from
    // the first item group of the kind, because the totals have no rate.
    const QString t = Grupo(QStringLiteral("total"));
    const auto tv = [&](const char *tag) { return GetValorTag(QLatin1String(tag), t); };
    const QString proprio = QStringLiteral("ICMS monofásico próprio: BC %1 (em litros); Alíquota: R$ %2; ICMS mono: R$ %3");
    QString r;
    const QString i02 = Grupo(QStringLiteral("ICMS02"));
    // The group decides whether the sentence applies at all and the total whether there is an
    // amount to tell; a quantity of zero adds no line.
    if (!i02.isEmpty() && danfceNumeroPonto(tv("qBCMono")) > 0)
        r += proprio.arg(FormataValor(tv("qBCMono")), FormataValor(GetValorTag(QStringLiteral("adRemICMS"), i02)), FormataValor(tv("vICMSMono"))) + kCrLf;
    const QString i15 = Grupo(QStringLiteral("ICMS15"));
    if (!i15.isEmpty()) {
        if (danfceNumeroPonto(tv("qBCMono")) > 0)
            r += proprio.arg(FormataValor(tv("qBCMono")), FormataValor(GetValorTag(QStringLiteral("adRemICMS"), i15)), FormataValor(tv("vICMSMono")));
        if (danfceNumeroPonto(tv("qBCMonoReten")) > 0)
            r += QStringLiteral("ICMS monofásico sujeito a retenção: BC %1 (em litros); Alíquota: R$ %2; ICMS mono: R$ %3")
                     .arg(FormataValor(tv("qBCMonoReten")), FormataValor(GetValorTag(QStringLiteral("adRemICMSReten"), i15)),
                          FormataValor(tv("vICMSMonoReten")));
        r += kCrLf;
    }
    if (!Grupo(QStringLiteral("ICMS53")).isEmpty())
        r += QStringLiteral("ICMS monofásico sobre combustíveis diferido conforme Convênio ICMS 199/2022") + kCrLf;
    if (!Grupo(QStringLiteral("ICMS61")).isEmpty())
        r += QStringLiteral("ICMS monofásico sobre combustíveis cobrado anteriormente conforme Convênio ICMS 199/2022");
    // The leading break sets the message apart from what precedes it. When there is no message the
    // result stays empty, so no blank line is added to the box.
    return r.isEmpty() ? r : kCrLf + r;
}

void TzovNFCeDanfceDados::DivideObsContribuinte(const QString &aTexto, int aMaxCol, int aMaxRow, QString &aPrimeira, QString &aContinuacao) const
{
    // A width below one column could never consume the text.
    const int maxCol = std::max(1, aMaxCol);
    // Without automatic wrapping the text keeps its own line breaks and long lines are cut hard at
    // the width. With it, the breaks are given up, the text is joined into one run and wrapped at
    // words.
    if (!InfCplQuebrarLinhaAut) {
        QStringList primeira, continuacao;
        danfeCortaLinhas(danfceLinhas(aTexto), maxCol, aMaxRow, primeira, continuacao);
        aPrimeira = primeira.join(kCrLf);
        aContinuacao = continuacao.join(kCrLf);
    } else {
        QString texto = QString(aTexto).replace(kCrLf, QStringLiteral(" "));
        // One pass only halves a run of blanks, four to two, so it repeats until no pair is left.
        // Double blanks would otherwise reach the word split as empty words.
        while (texto.contains(QLatin1String("  ")))
            texto.replace(QStringLiteral("  "), QStringLiteral(" "));
        QString primeiraTexto, cont;
        danfeQuebraPalavras(DividirString(texto, QStringLiteral(" ")), maxCol, aMaxRow, primeiraTexto, cont);
        // PopulaInfAdicionais puts breaks around this heading, and the joining above turned them
        // into blanks. They are restored here, after the wrapping, so that the heading stands on
        // its own line again.
        const auto titulo = [](QString s) {
            return s.replace(QStringLiteral("Observações destinadas ao Fisco: "), QStringLiteral("\r\nObservações destinadas ao Fisco:\r\n"));
        };
        aPrimeira = titulo(primeiraTexto);
        aContinuacao = titulo(cont);
    }
    // The title is added only if something is left over, so an empty continuation tells the report
    // that there is none.
    if (!aContinuacao.isEmpty())
        aContinuacao = QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES") + kCrLf + aContinuacao;
}

void TzovNFCeDanfceDados::PopulaInfAdicionais()
{
    const QString g = Grupo(QStringLiteral("infAdic"), true);
    if (!g.isEmpty()) {
        SetCampo(QStringLiteral("XTexto"), Valor(QStringLiteral("xTexto"), g));
        SetCampo(QStringLiteral("XCampo"), Valor(QStringLiteral("infCpl"), g));
    }
    QString fisco = Valor(QStringLiteral("infAdFisco"), g);
    if (!fisco.isEmpty())
        fisco = kCrLf + QStringLiteral("Observações destinadas ao Fisco:") + kCrLf + fisco;
    // Decoded before the split because the box is measured in printed characters: an escaped
    // ampersand takes one column, not five. The volumes and the single-phase ICMS text come first,
    // so they are the last to move to the continuation.
    const QString todo = danfceTexto(MontaTextoIcmsMonofasico() + MontaTextoVolumes() + Valor(QStringLiteral("infCpl"), g) + fisco);
    QString primeira, continuacao;
    DivideObsContribuinte(todo, InfCplMaxCol, InfCplMaxRow, primeira, continuacao);
    SetCampo(QStringLiteral("ObsContribuinte"), primeira);
    SetCampo(QStringLiteral("ContinuaObsContribuinte"), continuacao);
    const int itens = int(FUtils.XPathSelectNodes(Xml, QStringLiteral("//*[local-name()=\"det\"]")).size());
    SetCampo(QStringLiteral("QuantidadeItensNota"), QString::number(itens));
}

void TzovNFCeDanfceDados::PopulaTotalISSQN()
{
    // vBC is also a tag of the goods totals, so the three values are read from the service group
    // alone.
    const QString g = Grupo(QStringLiteral("ISSQNtot"));
    SetCampo(QStringLiteral("ValorTotServ"), FormataValor(Valor(QStringLiteral("vServ"), g)));
    SetCampo(QStringLiteral("BaseCalcISSQN"), FormataValor(Valor(QStringLiteral("vBC"), g)));
    SetCampo(QStringLiteral("ValorTotISSQN"), FormataValor(Valor(QStringLiteral("vISS"), g)));
}

void TzovNFCeDanfceDados::PopulaDigestValue()
{
    QString digest = GetValorTag(QStringLiteral("DigestValue"), fXmlNF);
    // The digest normally comes from the signature. For emission type 9 without one, it is
    // computed over fXmlNF, so it depends on exactly the text that ExtraiNota returned. The type
    // is looked up only when the digest is empty.
    if (digest.isEmpty() && GetTipoEmissao() == 9)
        digest = TzovVerUdidu::HashSha1Base64(fXmlNF);
    SetCampo(QStringLiteral("digestValue"), digest);
}

void TzovNFCeDanfceDados::PopulaTextoLivre(const QString &aParams)
{
    QString texto = danfceOpcao(aParams, QStringLiteral("textoLivre"));
    if (texto.isEmpty())
        return;
    // An option value cannot hold line breaks conveniently, so the bar stands for one. The cut
    // that follows keeps the text within the size CriaCampos gives the field.
    texto.replace(QLatin1Char('|'), QLatin1Char('\r'));
    SetCampo(QStringLiteral("TextoLivre"), texto.left(10000));
}

void TzovNFCeDanfceDados::PopulaQRCodeLateral(const QString &aParams)
{
    const QString lateral = danfceOpcao(aParams, QStringLiteral("QRCodeLateral"));
    if (!lateral.isEmpty())
        SetCampo(QStringLiteral("QRCodeLateral"), lateral);
}

// ---- details ----------------------------------------------------------------------------------------

void TzovNFCeDanfceDados::PopulaItens(const QString &aNota)
{
    // A note whose items cannot be read fails the print: a DANFCE without its items is no receipt.
    const QStringList dets = FUtils.XPathSelectNodes(aNota, QStringLiteral(".//tec:infNFe/tec:det"), kDanfceTec);
    // Applied to the opening tag of the item only, so an equal attribute text deeper in the item
    // cannot be taken for its number.
    static const QRegularExpression numero(QStringLiteral("nItem=\"([^\"]*)\""));
    const QString nNF = Campo(QStringLiteral("nNF"));
    for (QString det : std::as_const(dets)) {
        det.remove(kDanfceNs);
        fDataSetItens->Append();
        fDataSetItens->FieldByName(QStringLiteral("nNF"))->SetAsString(nNF);
        // Fills the record opened above and leaves the posting to this loop. That is why an
        // override can call the parent and still replace single fields afterwards.
        PopulaItem(det, numero.match(det.left(det.indexOf(QLatin1Char('>')))).captured(1));
        fDataSetItens->Post();
    }
}

void TzovNFCeDanfceDados::PopulaItem(const QString &aXmlDet, const QString &aItem)
{
    TClientDataSet &ds = *fDataSetItens;
    const auto set = [&](const char *campo, const QString &valor) { ds.FieldByName(QLatin1String(campo))->SetAsString(danfceTexto(valor)); };
    // The counterpart of Grupo for a single item: it searches the item's XML instead of fXmlNF,
    // since the note holds the same tags once per item.
    const auto grupo = [&](const char *tag, bool trocar) {
        QString g;
        if (!FUtils.XPathSelectSingleNode(aXmlDet, QStringLiteral("//*[local-name()=\"%1\"]").arg(QLatin1String(tag)), &g))
            return QString();
        g.remove(kDanfceNs);
        if (trocar && !LineDelimiter.isEmpty())
            g.replace(LineDelimiter, QStringLiteral("&#xD;"));
        return TzovVerUdidu::Unescape(g);
    };
    // Looks through the whole item, which suits tags that occur once. Tags shared by several
    // taxes, such as vBC, are read further down from the ICMS, PIS and COFINS groups separately.
    const auto v = [&](const char *tag) { return GetValorTag(QLatin1String(tag), aXmlDet); };
    set("Item", aItem);
    set("ItemCodigo", v("cProd"));
    set("ItemEAN", v("cEAN"));
    set("ItemEANTributada", v("cEANTrib"));
    set("ItemCBarra", v("cBarra"));
    set("ItemCBarraTributada", v("cBarraTrib"));
    set("ItemNCM", v("NCM"));
    set("ItemDescricao", GetValorTag(QStringLiteral("xProd"), grupo("xProd", true)));
    const QString infAdProd = GetValorTag(QStringLiteral("infAdProd"), grupo("infAdProd", true));
    set("ItemInfAdProd", infAdProd);
    set("ItemObs", infAdProd);
    set("ItemCST", v("CST"));
    set("ItemORIG", v("orig"));
    set("ItemCFOP", v("CFOP"));
    set("ItemUnidade", v("uCom"));
    set("ItemQuantidade", FormataQuatroCasas(v("qCom")));
    // Unit prices show four decimals, unless a nonzero digit lies beyond them; then all
    // significant ones are shown. 1.5 prints as 1,5000 and 1.23456000 as 1,23456, so quantity
    // times price can still be checked on the receipt.
    const QString vUn = FormataValor(v("vUnCom"));
    set("ItemVUnit", danfceTemCasaAlem(vUn, 4) ? danfceCortaCasasSignificativas(vUn) : FormataQuatroCasas(v("vUnCom")));
    set("ItemVTotal", FormataDuasCasas(v("vProd")));
    set("ItemVDesc", FormataDuasCasas(v("vDesc")));
    set("ItemVTotTrib", FormataDuasCasas(v("vTotTrib")));
    set("ItemVOutro", FormataDuasCasas(v("vOutro")));
    set("ItemVFrete", FormataDuasCasas(v("vFrete")));
    set("ItemVISSQN", FormataDuasCasas(v("vISSQN")));
    for (const char *comb : {"nBico", "nBomba", "nTanque", "vEncIni", "vEncFin"})
        set(comb, GetValorTag(QLatin1String(comb), grupo(comb, true)));
    const QString icms = grupo("ICMS", false);
    // Values without content become 0,00 through the format. The ICMS amount is the exception:
    // with motDesICMS 7 the field is left empty.
    const auto vi = [&](const char *tag) { return FormataValor(GetValorTag(QLatin1String(tag), icms)); };
    set("ItemVIcms", GetValorTag(QStringLiteral("motDesICMS"), icms) == QLatin1String("7") ? QString() : vi("vICMS"));
    set("ItemBCalcIcms", vi("vBC"));
    set("ItemAliqIcms", vi("pICMS"));
    set("ItemAliqIcmsST", vi("pICMSST"));
    set("ItemVIcmsST", vi("vICMSST"));
    set("ItemBCalcIcmsST", vi("vBCST"));
    const QString pis = grupo("PIS", false);
    const auto vp = [&](const char *tag) { return FormataValor(GetValorTag(QLatin1String(tag), pis)); };
    set("ItemVPIS", vp("vPIS"));
    set("ItemBCalcPIS", vp("vBC"));
    set("ItemAliqPIS", vp("pPIS"));
    set("ItemCSTPIS", vp("CST"));
    set("ItemQBCProdPIS", vp("qBCProd"));
    set("ItemVAliqProdPIS", vp("vAliqProd"));
    const QString cofins = grupo("COFINS", false);
    const auto vc = [&](const char *tag) { return FormataValor(GetValorTag(QLatin1String(tag), cofins)); };
    set("ItemVCOFINS", vc("vCOFINS"));
    set("ItemBCalcCOFINS", vc("vBC"));
    set("ItemAliqCOFINS", vc("pCOFINS"));
    set("ItemCSTCOFINS", vc("CST"));
    set("ItemQBCProdCOFINS", vc("qBCProd"));
    set("ItemVAliqProdCOFINS", vc("vAliqProd"));
}

void TzovNFCeDanfceDados::PopulaReferenciadas(const QString &aNota)
{
    const QStringList refs = FUtils.XPathSelectNodes(aNota, QStringLiteral("//*[local-name()=\"NFref\"]"));
    const QString nNF = Campo(QStringLiteral("nNF"));
    for (QString ref : std::as_const(refs)) {
        ref.remove(kDanfceNs);
        const auto v = [&](const char *tag) { return GetValorTag(QLatin1String(tag), ref); };
        // Adds a row to the given table. It is called for all five tables on every reference,
        // whatever kind it is, and tags the reference lacks leave their fields empty. The presence
        // of a row is therefore no sign of the kind of document; its contents are.
        const auto grava = [&](TClientDataSet &ds, const QList<QPair<const char *, QString>> &campos) {
            ds.Append();
            ds.FieldByName(QStringLiteral("nNF"))->SetAsString(nNF);
            for (const auto &[campo, valor] : campos)
                ds.FieldByName(QLatin1String(campo))->SetAsString(danfceTexto(valor));
            ds.Post();
        };
        grava(*fDataSetRefNFe, {{"ChaveNFeRef", v("refNFe")}});
        grava(*fDataSetRefNF1A, {{"UFNF1ARef", v("cUF")}, {"AnoMesNF1ARef", v("AAMM")}, {"ModeloNF1ARef", v("mod")},
                                 {"SerieNF1ARef", v("serie")}, {"NumeroNF1ARef", v("nNF")}, {"CNPJNF1ARef", v("CNPJ")}});
        grava(*fDataSetRefProdutor, {{"UFNFProdutorRef", v("cUF")}, {"AnoMesNFProdutorRef", v("AAMM")}, {"ModeloNFProdutorRef", v("mod")},
                                     {"SerieNFProdutorRef", v("serie")}, {"NumeroNFProdutorRef", v("nNF")}, {"IENFProdutorRef", v("IE")},
                                     {"CNPJNFProdutorRef", v("CNPJ").isEmpty() ? v("CPF") : v("CNPJ")}});
        grava(*fDataSetRefCupomFiscal, {{"NumeroECFCupomFiscalRef", v("nECF")}, {"NumeroCOOCupomFiscalRef", v("nCOO")},
                                        {"ModeloCupomFiscalRef", v("mod")}});
        grava(*fDataSetRefCTe, {{"ChaveCTeRef", v("refCTe")}});
    }
}

void TzovNFCeDanfceDados::PopulaPagamentos(const QString &aNota, const QString &aParams)
{
    QString troco, recebido;
    {
        // Upper case makes the option names independent of how they were typed. Unlike the other
        // options these are also separated by white space, so their values cannot contain blanks.
        const QString valor = TzovVerUdidu::GetValueParam(aParams, QStringLiteral("ParamsAvancados")).trimmed().toUpper();
        static const QRegularExpression separa(QStringLiteral("[;\\s]+"));
        // Accepts point or comma as the decimal mark and returns two places with a comma: 10.5
        // gives 10,50. Thousands marks are not accepted: 1.234,50 turns into 1.234.50, which is no
        // number, and raises. Empty text is passed through and means not given.
        const auto le = [](QString v) -> QString {
            if (v.isEmpty())
                return v;
            v.replace(QLatin1Char('.'), QLatin1Char(','));
            QString ponto = v;
            ponto.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const double d = ponto.toDouble(&ok);
            if (!ok)
                throw EzovNFCeReportException(QStringLiteral("'%1' não é um valor válido.").arg(v));
            return QString::number(d, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        };
        for (const QString &par : valor.split(separa, Qt::SkipEmptyParts)) {
            const QString nome = par.section(QLatin1Char('='), 0, 0);
            if (nome == QLatin1String("VALORTROCO"))
                troco = le(par.section(QLatin1Char('='), 1));
            else if (nome == QLatin1String("VALORRECEBIDO"))
                recebido = le(par.section(QLatin1Char('='), 1));
        }
    }
    // Depending on the layout a payment is a detPag inside pag or the pag element itself; either
    // way the loop below handles one node per payment.
    const QStringList pagamentos =
        FUtils.XPathSelectNodes(aNota,
                                PagamentoPorDetPag() ? QStringLiteral(".//tec:infNFe/tec:pag/tec:detPag")
                                                     : QStringLiteral(".//tec:infNFe/tec:pag"),
                                kDanfceTec);
    // In the detPag form the change belongs to the pag group and not to a single payment, so it is
    // read once here and repeated on all payment rows of the note.
    const QString trocoDaNota = GetValorTag(QStringLiteral("vTroco"), aNota, QStringLiteral("pag"));
    const QString nNF = Campo(QStringLiteral("nNF"));
    for (QString pag : std::as_const(pagamentos)) {
        pag.remove(kDanfceNs);
        const auto v = [&](const char *tag) { return GetValorTag(QLatin1String(tag), pag); };
        // Code 99 prints the text of xPag if the note has one. Other codes go through
        // DescricaoFormaPagamento, which raises on a code that is not a number.
        const QString tPag = v("tPag");
        // The change in the note takes precedence over the one passed as a parameter, and with
        // neither the row shows 0,00.
        QString mudanca = troco;
        const QString vTroco = PagamentoPorDetPag() ? trocoDaNota : v("vTroco");
        if (!vTroco.isEmpty())
            mudanca = vTroco;
        if (mudanca.isEmpty())
            mudanca = QStringLiteral("0.00");
        TClientDataSet &ds = *fDataSetPagamentos;
        ds.Append();
        const auto set = [&](const char *campo, const QString &valor) { ds.FieldByName(QLatin1String(campo))->SetAsString(danfceTexto(valor)); };
        set("nNF", nNF);
        set("formaPagamento", tPag);
        set("valorPago", FormataValor(v("vPag")));
        set("cnpj", GetValorTag(QStringLiteral("CNPJ"), pag, QStringLiteral("card")));
        set("bandeira", GetValorTag(QStringLiteral("tBand"), pag, QStringLiteral("card")));
        set("cAut", GetValorTag(QStringLiteral("cAut"), pag, QStringLiteral("card")));
        set("descricaoFormaPagamento", tPag == QLatin1String("99") && !v("xPag").isEmpty() ? v("xPag") : DescricaoFormaPagamento(tPag));
        set("valorTroco", FormataValor(mudanca));
        set("valorRecebido", recebido.isEmpty() ? QStringLiteral("0,00") : FormataValor(recebido));
        ds.Post();
    }
}

void TzovNFCeDanfceDados::PopulaCobranca()
{
    const qsizetype ini = fXmlNF.indexOf(QLatin1String("<cobr>"));
    const qsizetype fim = fXmlNF.indexOf(QLatin1String("</cobr>"));
    if (ini < 0 || fim < ini)
        return;
    // The 7 is the length of the closing tag, which keeps it inside the slice.
    const QString cobr = fXmlNF.mid(ini, fim + 7 - ini);
    const QString nNF = Campo(QStringLiteral("nNF"));
    qsizetype p = 0;
    while (true) {
        const qsizetype a = cobr.indexOf(QLatin1String("<dup>"), p);
        const qsizetype b = a < 0 ? -1 : cobr.indexOf(QLatin1String("</dup>"), a);
        // Ends the loop both when no further dup follows and when one is not closed, so half an
        // instalment is not added.
        if (b < 0)
            break;
        const QString dup = cobr.mid(a, b + 6 - a);
        const QString venc = GetValorTag(QStringLiteral("dVenc"), dup);
        fDataSetCobranca->Append();
        fDataSetCobranca->FieldByName(QStringLiteral("nNF"))->SetAsString(nNF);
        fDataSetCobranca->FieldByName(QStringLiteral("NumDuplicata"))->SetAsString(GetValorTag(QStringLiteral("nDup"), dup));
        // The due date is rearranged by position from year-month-day to day/month/year. An empty
        // one stays empty and does not print two slashes.
        fDataSetCobranca->FieldByName(QStringLiteral("DtVencimento"))
            ->SetAsString(venc.isEmpty() ? QString() : venc.mid(8, 2) + QLatin1Char('/') + venc.mid(5, 2) + QLatin1Char('/') + venc.left(4));
        fDataSetCobranca->FieldByName(QStringLiteral("ValorDuplicata"))->SetAsString(FormataValor(GetValorTag(QStringLiteral("vDup"), dup)));
        fDataSetCobranca->Post();
        p = b + 6;
    }
}

void TzovNFCeDanfceDados::PopulaObsFiscoLista()
{
    // The rows come from the obsCont elements, the contributor's own observations, although table
    // and field names speak of the fisco.
    const QStringList obs =
        FUtils.XPathSelectNodes(fXmlNF, QStringLiteral("//*[local-name()=\"infNFe\"]//*[local-name()=\"obsCont\"]"));
    const QString nNF = Campo(QStringLiteral("nNF"));
    for (const QString &o : std::as_const(obs)) {
        fDataSetInfAdicObservacaoFisco->Append();
        fDataSetInfAdicObservacaoFisco->FieldByName(QStringLiteral("nNF"))->SetAsString(nNF);
        PopulaObsFisco(o);
        fDataSetInfAdicObservacaoFisco->Post();
    }
}

void TzovNFCeDanfceDados::PopulaObsFisco(const QString &aXmlObsCont)
{
    // xCampo is an attribute, so it is taken from the opening tag, while the text is read from the
    // xTexto element inside.
    static const QRegularExpression campo(QStringLiteral("xCampo=\"([^\"]*)\""));
    fDataSetInfAdicObservacaoFisco->FieldByName(QStringLiteral("InfAdicObsFiscoCampo"))
        ->SetAsString(TzovVerUdidu::Unescape(campo.match(aXmlObsCont.left(aXmlObsCont.indexOf(QLatin1Char('>')))).captured(1)));
    fDataSetInfAdicObservacaoFisco->FieldByName(QStringLiteral("InfAdicObsFiscoTexto"))
        ->SetAsString(danfceTexto(GetValorTag(QStringLiteral("xTexto"), aXmlObsCont)));
}

// ---- manual versions --------------------------------------------------------------------------------

void TzovNFCeDanfceDados202::PopulaTransporte()
{
    TzovNFCeDanfceDados::PopulaTransporte();
    const qsizetype a = fXmlNF.indexOf(QLatin1String("<transp>"));
    const qsizetype b = fXmlNF.indexOf(QLatin1String("</transp>"));
    // Replaces the shifted code of the base step with the code as it stands in the XML. The 40
    // layout relies on this when it looks up the description by 0, 1, 2 or 9.
    SetCampo(QStringLiteral("TraModFrete"), a < 0 || b < a ? QString() : GetValorTag(QStringLiteral("modFrete"), fXmlNF.mid(a, b - a)));
}

void TzovNFCeDanfceDados202::PopulaIdentificacao()
{
    TzovNFCeDanfceDados::PopulaIdentificacao();
    const qsizetype a = fXmlNF.indexOf(QLatin1String("<ide>"));
    const qsizetype b = fXmlNF.indexOf(QLatin1String("</ide>"));
    const QString tpNF = a < 0 || b < a ? QString() : GetValorTag(QStringLiteral("tpNF"), fXmlNF.mid(a, b - a));
    // This layout prints 1 for tpNF 0 and 2 for tpNF 1, and nothing for other values. The 30
    // layout writes the plain tpNF over it.
    SetCampo(QStringLiteral("nTpNF"), tpNF == QLatin1String("0") ? QStringLiteral("1") : tpNF == QLatin1String("1") ? QStringLiteral("2") : QString());
}

void TzovNFCeDanfceDados202::ValidaXml()
{
    // Looks only for the word in the text; the signature itself is not computed or compared.
    if (!Xml.contains(QLatin1String("Signature")))
        Falha(QStringLiteral("A Nota não possui Assinatura"));
}

int TzovNFCeDanfceDados30::GetTipoEmissao()
{
    // Read from the whole Xml and not from the current note, so all notes of one batch are treated
    // by the same emission type. An absent or non-numeric value raises.
    const QString tp = GetValorTag(QStringLiteral("tpEmis"), Xml);
    bool ok = false;
    const int tipo = tp.toInt(&ok);
    if (!ok)
        throw EzovNFCeReportException(QStringLiteral("'%1' não é um número inteiro válido.").arg(tp), DiretorioLogErro);
    return tipo;
}

void TzovNFCeDanfceDados30::ValidaXml()
{
    const int tipo = GetTipoEmissao();
    // Only types 1 and 3 must show an authorisation here; the others pass without these checks.
    // Type 9, for example, is printed before the authority has answered.
    if (tipo != 1 && tipo != 3)
        return;
    const int notas = int(Xml.count(QLatin1String("<infNFe ")));
    // All notes are checked before PopulaDataSet writes a record, so one note that fails stops the
    // whole batch and no partial result is left.
    for (int i = 0; i < notas; ++i) {
        const QString proc = GetNotaXPath(i, Xml, true, true);
        if (!proc.contains(QLatin1String("protNFe")))
            Falha(QStringLiteral("O Xml não é válido para impressão em modo Normal"));
        // 150: authorised out of time, as good as 100 for printing.
        const QString cStat = GetValorTag(QStringLiteral("cStat"), proc);
        if (cStat != QLatin1String("100") && cStat != QLatin1String("150"))
            Falha(QStringLiteral("Danfce não autorizada para Impressão."));
        if (GetValorTag(QStringLiteral("nProt"), proc).isEmpty())
            Falha(QStringLiteral("Número de Protocolo não encontrado."));
    }
}

void TzovNFCeDanfceDados30::PopulaCodigoBarras()
{
    TzovNFCeDanfceDados202::PopulaCodigoBarras();
    const QString tpEmis = GetValorTag(QStringLiteral("tpEmis"), fXmlNF);
    // The second bar code, with the data of the note, exists for emission types 2 and 5 only; for
    // the others the field stays unwritten.
    if (tpEmis != QLatin1String("2") && tpEmis != QLatin1String("5"))
        return;
    const QString uf = Campo(QStringLiteral("DestUF"));
    // EX marks a recipient abroad, who has no state code and gets 99 instead.
    const QString codUF = uf == QLatin1String("EX") ? QStringLiteral("99") : GetCodigoUF(uf);
    // Gives 2 for an amount of exactly 0.00 and 1 otherwise.
    const auto destaque = [&](const char *tag) {
        return GetValorTag(QLatin1String(tag), fXmlNF) != QLatin1String("0.00") ? QStringLiteral("1") : QStringLiteral("2");
    };
    // Uses DestUF and DestCNPJ from the record, so PopulaDestinatario has to run earlier. The
    // total loses its point and becomes cents, 10.50 to 1050, and from the issue date only the two
    // digits of the day are taken.
    SetCampo(QStringLiteral("CodBarraDadosNFe"),
             GerarCodigoDadosNFe(codUF, tpEmis, TzovVerUdidu::Czro(Campo(QStringLiteral("DestCNPJ")), 14),
                                 GetValorTag(QStringLiteral("vNF"), fXmlNF).remove(QLatin1Char('.')), destaque("vBC"), destaque("vBCST"),
                                 GetValorTag(QStringLiteral("dEmi"), fXmlNF).mid(8, 2), DiretorioLogErro));
}

void TzovNFCeDanfceDados30::PopulaIdentificacao()
{
    TzovNFCeDanfceDados202::PopulaIdentificacao();
    SetCampo(QStringLiteral("nTpNF"), GetValorTag(QStringLiteral("tpNF"), Grupo(QStringLiteral("ide"))));
    const QString tpEmis = GetValorTag(QStringLiteral("tpEmis"), fXmlNF);
    // For these types the protocol is read from fXmlNF, where it is found if ExtraiNota returned
    // the nfeProc around the note.
    if (tpEmis == QLatin1String("1") || tpEmis == QLatin1String("3") || tpEmis == QLatin1String("9")) {
        SetCampo(QStringLiteral("nProt"), GetValorTag(QStringLiteral("nProt"), fXmlNF));
        SetCampo(QStringLiteral("dhRecbto"), GetValorTag(QStringLiteral("dhRecbto"), fXmlNF));
    } else if (tpEmis == QLatin1String("2") || tpEmis == QLatin1String("5")) {
        SetCampo(QStringLiteral("nProt"), QString());
        SetCampo(QStringLiteral("dhRecbto"), QString());
    } else if (tpEmis == QLatin1String("4")) {
        // A type 4 note is printed on the strength of its EPEC protocol. ExtraiNota stores it when
        // validation is on and Xml contains an nProt; if the member is empty at this point the
        // print fails.
        if (ProtocoloEPEC.isEmpty())
            Falha(QStringLiteral("Protocolo de EPEC não foi informado"));
        SetCampo(QStringLiteral("nProtEpec"), ProtocoloEPEC);
        SetCampo(QStringLiteral("dhRecbto"), DataHoraEPEC);
    }
}

void TzovNFCeDanfceDados40::PopulaItem(const QString &aXmlDet, const QString &aItem)
{
    TzovNFCeDanfceDados30::PopulaItem(aXmlDet, aItem);
    // Items under the Simples Nacional regime carry a CSOSN in place of the CST, and the report
    // has a single column for both.
    const QString csosn = GetValorTag(QStringLiteral("CSOSN"), aXmlDet);
    if (!csosn.isEmpty())
        DataSourceItens()->FieldByName(QStringLiteral("ItemCST"))->SetAsString(csosn);
    QString issqn;
    FUtils.XPathSelectSingleNode(aXmlDet, QStringLiteral("//*[local-name()=\"ISSQN\"]"), &issqn);
    // A service item is taxed by ISSQN and has no ICMS code to show. This test comes last so that
    // it also clears a code written by the steps above. Removing the namespace gives the bare tag
    // for reading the content.
    if (!issqn.isEmpty() && !GetValorTag(QStringLiteral("ISSQN"), QString(issqn).remove(kDanfceNs)).isEmpty())
        DataSourceItens()->FieldByName(QStringLiteral("ItemCST"))->SetAsString(QString());
}

void TzovNFCeDanfceDados40::PopulaTransporte()
{
    TzovNFCeDanfceDados30::PopulaTransporte();
    // Depends on the plain code written by the 202 layout. 0 prints as 0-Emitente; a code that is
    // not in the table leaves the description empty.
    const QString mod = Campo(QStringLiteral("TraModFrete"));
    static const QHash<QString, QString> textos{{QStringLiteral("0"), QStringLiteral("-Emitente")},
                                                {QStringLiteral("1"), QStringLiteral("-Dest/Rem")},
                                                {QStringLiteral("2"), QStringLiteral("-Terceiros")},
                                                {QStringLiteral("9"), QStringLiteral("-Sem Frete")}};
    SetCampo(QStringLiteral("TraDescMod"), textos.contains(mod) ? mod + textos.value(mod) : QString());
}

void TzovNFCeDanfceDados40::PopulaIdentificacao()
{
    TzovNFCeDanfceDados30::PopulaIdentificacao();
    SetCampo(QStringLiteral("hSaida"), GetValorTag(QStringLiteral("hSaiEnt"), Xml));
    // Any type above 1 is contingency. The parent step has already written the phrase, and the
    // justification is appended to it in brackets, so this cannot run before the parent call.
    if (GetTipoEmissao() > 1) {
        const QString just = GetValorTag(QStringLiteral("xJust"), Xml);
        SetCampo(QStringLiteral("FraseContingencia"), QStringLiteral("%1 [%2]").arg(Campo(QStringLiteral("FraseContingencia")), just));
        SetCampo(QStringLiteral("dhContingencia"), GetValorTag(QStringLiteral("dhCont"), Xml));
        SetCampo(QStringLiteral("JustContingencia"), just);
    }
}

void TzovNFCeDanfceDados60::PopulaIdentificacao()
{
    TzovNFCeDanfceDados50::PopulaIdentificacao();
    // The address is escaped inside the XML and is unescaped before it is stored for printing.
    SetCampo(QStringLiteral("URLChave"), TzovVerUdidu::Unescape(GetValorTag(QStringLiteral("urlChave"), Xml)));
}

} // namespace nfce
