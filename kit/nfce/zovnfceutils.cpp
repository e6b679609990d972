/*
 * Gathers the helpers that fiscal note code needs for access keys, XML text, folders, codes and
 * dates. Key builders check their parts, join them at fixed positions and append a modulo 11
 * digit; the key check takes a key apart, builds it again and compares the last digit. XML is read
 * in two ways: plain text search, which works on fragments, and XPath through TzovVerUdidu, which
 * needs a real document. Folder helpers build on the program folder, and the date helpers
 * translate between XML and Brazilian forms. Yes/no checks mostly answer with a bool, while
 * builders and converters throw, handing aPathLog to the exception. Apart from TzovStringParse,
 * which keeps a text and its delimiter, the functions hold no state between calls.
 */
#include <kit/nfce/zovnfceutils.h>
#include <platform/relogio.h>

#include <core/checkdigits.h>
#include <core/validators.h>
#include <kit/nfce/zovnfceexception.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/pdverror.h>
#include <platform/roots.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

namespace nfce {

// Finds the first opening and the first closing tag by text search, so it also works on a fragment
// that is not well formed. The opening tag must be written without attributes. A missing tag and
// an empty element both give an empty string, so callers cannot tell them apart.
QString GetValorTagSimples(const QString &Tag, const QString &Xml)
{
    const QString open = QLatin1Char('<') + Tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + Tag + QLatin1Char('>');
    const qsizetype start = Xml.indexOf(open);
    const qsizetype end = Xml.indexOf(close);
    // The last test stops a closing tag that stands before the opening one, which would make the
    // length passed to mid negative, and mid takes a negative length as "up to the end".
    if (start < 0 || end < 0 || end < start + open.size())
        return {};
    return Xml.mid(start + open.size(), end - start - open.size());
}

// Cuts out the parent's content first and searches the child only inside it, so a tag of the same
// name elsewhere is not picked up. A missing parent gives an empty text, and with it an empty
// result.
QString GetValorTagFilho(const QString &TagPai, const QString &Tag, const QString &Xml)
{
    return GetValorTagSimples(Tag, GetValorTagSimples(TagPai, Xml));
}

QString GetValorTag(const QString &Tag, const QString &Xml, const QString &TagPai)
{
    return TagPai.isEmpty() ? GetValorTagSimples(Tag, Xml) : GetValorTagFilho(TagPai, Tag, Xml);
}

// Weights run from 2 to PesoMaximo starting at the rightmost character, then begin at 2 again. For
// "123" with maximum 9 the sum is 3*2 + 2*3 + 1*4 = 16, the remainder is 5 and the digit is 11 - 5
// = 6; with RestoPuro the result is the 5 itself, and it can then be "10", two characters long.
QString CalcularDigitoModulo11(const QString &Numero, int PesoMaximo, bool RestoPuro)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = Numero.size() - 1; i >= 0; --i) {
        // Subtracting 48 gives 0 to 9 for digits and carries on for capital letters, so "A" counts
        // as 17. This is what lets a CNPJ with letters go through the same sum.
        soma += (Numero.at(i).unicode() - 48) * peso;
        peso = peso >= PesoMaximo ? 2 : peso + 1;
    }
    const int r = soma % 11;
    if (RestoPuro)
        return QString::number(r);
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    return QString::number(r > 1 ? 11 - r : 0);
}

// Turns the conversion error into the module's own exception, so callers have one family of errors
// to catch and the message shows the rejected text.
QString CalcularDigitoModulo10(const QString &Numero, const QString &aPathLog)
{
    try {
        return DigitoModulo10(Numero);
    } catch (const EConvertError &) {
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("'%s' não é um número válido."), {Numero}, aPathLog);
    }
}

namespace {

// A text that reads as a 64-bit integer passes at once, without its check digits being tested.
// Only a value with letters goes on to the stricter path: 14 characters, digits or capitals, and
// then ValidarCNPJ.
bool cnpjDaChave(const QString &cnpj)
{
    bool ok = false;
    cnpj.toLongLong(&ok);
    // Since July 2026 a CNPJ may hold letters; the key takes it when the CNPJ itself is valid.
    if (ok)
        return true;
    if (cnpj.size() != 14)
        return false;
    for (QChar c : cnpj) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return false;
    }
    return ValidarCNPJ(cnpj);
}

} // namespace

// Joins state code, year and month, CNPJ, model, series, number, emission type and system code,
// then adds the check digit. With a 14-character CNPJ, a two-character model and the Czro parts at
// their given widths, that is 2+4+14+2+3+9+1+8 = 43 characters plus one digit, the 44 that
// DecodeChaveNFCe expects.
QString MontarChaveNFCe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJ, const QString &aModelo,
                        const QString &aSerie, const QString &aNRNota, const QString &aTpEmis, const QString &aCodSistema,
                        const QString &aPathLog)
{
    if (!cnpjDaChave(aCNPJ))
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("O CNPJ/CPF do Emitente \"%s\" deve ser um número Inteiro."),
                                                      {aCNPJ}, aPathLog);
    // The code has 8 places in the key; a longer one would shift the check digit away from
    // position 43.
    if (aCodSistema.size() >= 9)
        throw EzovNFCeCheckParamsException::CreateFmt(
            QStringLiteral("O Código da nota(cNF) \"%s\", excede o máximo de 8 dígitos (Manual 4.01)"), {aCodSistema}, aPathLog);
    if (aTpEmis.size() != 1)
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("O valor do tipo de emissão(tpEmis) \"%s\" é inesperado."),
                                                      {aTpEmis}, aPathLog);
    // Only the length was once checked, so "17/05/2024" gave a key of slashes: the form is checked too.
    static const QRegularExpression dataXml(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(T\\d{2}:\\d{2}:\\d{2}[+-]\\d{2}:\\d{2})?$"));
    const auto forma = dataXml.match(aDtEmissao);
    // The length test is not redundant: "$" in the pattern also matches before a final line break,
    // and the length refuses that text. The captures are read only after hasMatch, and QDate then
    // refuses days that do not exist, such as 2024-02-31.
    if ((aDtEmissao.size() != 10 && aDtEmissao.size() != 25) || !forma.hasMatch()
        || !QDate(forma.captured(1).toInt(), forma.captured(2).toInt(), forma.captured(3).toInt()).isValid())
        throw EzovNFCeCheckParamsException::CreateFmt(
            QStringLiteral("%s Data de Emissão no Formato inválido. Utilizar AAAA-MM-DD para versão manual 4.0ou "
                           "AAAA-MM-DDThh:mm:ssTZD para versão manual 5.0"),
            {aDtEmissao}, aPathLog);
    if (aUF.isEmpty() || aCNPJ.isEmpty() || aModelo.isEmpty() || aNRNota.isEmpty() || aTpEmis.isEmpty() || aCodSistema.isEmpty())
        throw EzovNFCeCheckParamsException::CreateFmt(
            QStringLiteral("Os Campos: Código da UF Emitente =  %s\rCNPJ do Emitente = %s \rCódigo do Modelo do Documento Fiscal = %s "
                           "\rNúmero da Nota Fiscal = %s\rTipo de emissão = %s\rCódigo (controle do sistema) Nota Fiscal = %s\rsão "
                           "campos obrigatórios para o cálculo do dígito verificador."),
            {aUF, aCNPJ, aModelo, aNRNota, aTpEmis, aCodSistema}, aPathLog);
    // Only year and month enter the key: "2024-05-17" gives "24" from position 2 and "05" from
    // position 5. The order and widths here must agree with the offsets in DecodeChaveNFCe.
    const QString base = TzovVerUdidu::Czro(aUF, 2) + aDtEmissao.mid(2, 2) + aDtEmissao.mid(5, 2) + aCNPJ + aModelo
        + TzovVerUdidu::Czro(aSerie, 3) + TzovVerUdidu::Czro(aNRNota, 9) + aTpEmis + TzovVerUdidu::Czro(aCodSistema, 8);
    return base + CalcularDigitoModulo11(base, 9, false);
}

// Builds the layout that has no emission type. The system code takes 9 places instead of 8,
// filling the one left free, so the total length stays the same as in MontarChaveNFCe. Only the
// 10-character date is accepted here.
QString MontarChaveNFCeSemTpEmis(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJ, const QString &aModelo,
                                 const QString &aSerie, const QString &aNRNota, const QString &aCodSistema, const QString &aPathLog)
{
    if (aDtEmissao.size() != 10 || !QDate::fromString(aDtEmissao, QStringLiteral("yyyy-MM-dd")).isValid())
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("%s Data de Emissão no Formato inválido. Utilizar YYYY-MM-DD"),
                                                      {aDtEmissao}, aPathLog);
    if (aUF.isEmpty() || aCNPJ.isEmpty() || aModelo.isEmpty() || aNRNota.isEmpty() || aCodSistema.isEmpty())
        throw EzovNFCeCheckParamsException::CreateFmt(
            QStringLiteral("Os Campos: Código da UF Emitente =  %s\rCNPJ do Emitente = %s \rCódigo do Modelo do Documento Fiscal = %s "
                           "\rNúmero da Nota Fiscal = %s\rCódigo (controle do sistema) Nota Fiscal = %s\rsão campos obrigatórios "
                           "para o cálculo do dígito verificador."),
            {aUF, aCNPJ, aModelo, aNRNota, aCodSistema}, aPathLog);
    if (!cnpjDaChave(aCNPJ))
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("O campo CNPJ: %s deve ser um número Inteiro"), {aCNPJ}, aPathLog);
    const QString base = TzovVerUdidu::Czro(aUF, 2) + aDtEmissao.mid(2, 2) + aDtEmissao.mid(5, 2) + aCNPJ + aModelo
        + TzovVerUdidu::Czro(aSerie, 3) + TzovVerUdidu::Czro(aNRNota, 9) + TzovVerUdidu::Czro(aCodSistema, 9);
    return base + CalcularDigitoModulo11(base, 9, false);
}

// Builds a separate code from the note's data, closed by the same modulo 11 digit. Only the CNPJ
// is checked; emission type, the two ICMS marks and the day are joined as they come, so the caller
// must pass them at their final width.
QString GerarCodigoDadosNFe(const QString &aUF, const QString &aTpEmis, const QString &aCNPJ, const QString &avNF,
                            const QString &aDestaqueICMS, const QString &aDestaqueICMSST, const QString &aDiaEmissao,
                            const QString &aPathLog)
{
    if (!cnpjDaChave(aCNPJ))
        throw EzovNFCeCheckTXT::CreateFmt(QStringLiteral("O campo CNPJ: %s deve ser um número Inteiro"), {aCNPJ}, aPathLog);
    const QString base = TzovVerUdidu::Czro(aUF, 2) + aTpEmis + aCNPJ + TzovVerUdidu::Czro(avNF, 14) + aDestaqueICMS + aDestaqueICMSST
        + aDiaEmissao;
    return base + CalcularDigitoModulo11(base, 9, false);
}

// Cuts the key by position. DecodificarInicioChave handles the beginning; the tail is read here:
// the emission type at 34, the 8-digit code from 35 and the check digit at 43. The length test
// comes first, so the cuts stay inside the text. The manual version does not affect the result.
TzovDecodeChaveNFCe DecodeChaveNFCe(const QString &aChave, TVersaoManual, const QString &aPathLog)
{
    if (aChave.size() != 44)
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("A Chave da NFCe %s deve possuir exatamente 44 dígitos."), {aChave},
                                                      aPathLog);
    TzovDecodeChaveNFCe d;
    DecodificarInicioChave(aChave, d);
    d.tpEmis = aChave.mid(34, 1);
    d.cNF = aChave.mid(35, 8);
    d.cDV = aChave.mid(43, 1);
    return d;
}

// Returns false only when the digit differs. A key of the wrong length, or one whose month or CNPJ
// is refused by MontarChaveNFCe, throws instead, so callers must be ready for both.
bool ValidarDigitoChaveNFCe(const QString &aChave, TVersaoManual aVersaoManual, const QString &aPathLog)
{
    const TzovDecodeChaveNFCe d = DecodeChaveNFCe(aChave, aVersaoManual, aPathLog);
    // The key holds no day, so the first of the month stands in for it; "2405" becomes
    // "2024-05-01". The day cannot change the result, because the builder uses only year and
    // month.
    const QString data = FormatMsg(QStringLiteral("%s-%s-%s"), {QStringLiteral("20") + d.AAMM.left(2), d.AAMM.right(2), QStringLiteral("01")});
    const QString chave = MontarChaveNFCe(data, d.cUF, d.CNPJ, d.Modelo, d.Serie, d.nNF, d.tpEmis, d.cNF, aPathLog);
    return chave.mid(43, 1) == d.cDV;
}

// An empty code counts as valid, so a caller that requires one must test for that itself.
bool ValidarGTIN(const QString &GTIN)
{
    if (GTIN.isEmpty())
        return true;
    static const QList<int> lengths{8, 12, 13, 14, 18};
    if (!lengths.contains(int(GTIN.size())))
        return false;
    // A code of zeros alone would pass the sum below, since 0 matches its own check digit, so it
    // is refused here.
    if (GTIN.count(QLatin1Char('0')) == GTIN.size())
        return false;
    for (QChar c : GTIN) {
        if (!c.isDigit())
            return false;
    }
    const QString pesos = QStringLiteral("31313131313131313");
    // Picks the stretch of weights so that the digit just before the check digit weighs 3,
    // whatever the length. For 13 digits start is 4 and the weights begin with 1; for 8 digits
    // start is 9 and they begin with 3. At 18 digits the subtraction gives -1, and qMax brings it
    // back to 1.
    const int start = qMax(1, 17 - int(GTIN.size()));
    const QString p = pesos.mid(start - 1, GTIN.size() - 1);
    int soma = 0;
    for (int i = 0; i < p.size(); ++i)
        soma += GTIN.at(i).digitValue() * p.at(i).digitValue();
    // For "1234567890128" the weighted sum is 92, so the digit is 10 - 2 = 8, equal to the last
    // one. A sum that is a multiple of 10 gives 10 here and is turned into 0.
    int d = 10 - soma % 10;
    if (d == 10)
        d = 0;
    return d == GTIN.back().digitValue();
}

// Gives "ID", the event code, the key and the sequence padded to two digits, so sequence 1 ends in
// "01". The key is not checked here.
QString MontarIdEvento(const QString &aChave, int aSequencia, int aTipoEvento)
{
    static const char *const codigos[] = {"110111", "110140", "110112", "110750", "110751"};
    // aTipoEvento is an index into the table above, so a new code means changing this limit too.
    // An unknown type gives an empty string, not an exception.
    if (aTipoEvento < 0 || aTipoEvento > 4)
        return {};
    return QStringLiteral("ID") + QLatin1String(codigos[aTipoEvento]) + aChave + QStringLiteral("%1").arg(aSequencia, 2, 10, QLatin1Char('0'));
}

// Escapes the five XML special characters without escaping twice, so a text that already went
// through here comes out unchanged.
QString TratarCaracteresEspeciaisXml(const QString &Texto)
{
    QString s = Texto;
    s.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    // This also hits the ampersands of entities written by the lines above or already present in
    // the input. The five replacements that follow put those back, so they must stay after this
    // one.
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QStringLiteral("&amp;apos;"), QStringLiteral("&apos;"));
    s.replace(QStringLiteral("&amp;quot;"), QStringLiteral("&quot;"));
    s.replace(QStringLiteral("&amp;lt;"), QStringLiteral("&lt;"));
    s.replace(QStringLiteral("&amp;gt;"), QStringLiteral("&gt;"));
    s.replace(QStringLiteral("&amp;amp;"), QStringLiteral("&amp;"));
    return s;
}

// Ends the text with the delimiter in force at this call, because Count and ExtrairItem rely on
// each item being closed by one. With ";" the text "a;b" is kept as "a;b;" and counts 2 items;
// "a;b;" is kept as it is and also counts 2. An empty text becomes ";" and counts as one empty
// item.
void TzovStringParse::SetText(const QString &value)
{
    fText = value;
    if (!fDelimiter.isEmpty() && !fText.endsWith(fDelimiter))
        fText += fDelimiter;
}

int TzovStringParse::Count() const
{
    return fDelimiter.isEmpty() ? 0 : int(fText.count(fDelimiter));
}

QString TzovStringParse::GetItem(int aPosicao) const
{
    return ExtrairItem(fDelimiter, fText, aPosicao);
}

// Positions start at 1. Each turn cuts one item off the front, so position 2 of "a;b;" takes "a",
// then "b". Zero, a negative position, one past the end or an empty delimiter give an empty
// string, and a last piece with no delimiter after it is not found.
QString TzovStringParse::ExtrairItem(const QString &Delimitador, const QString &Texto, int aPosicao) const
{
    QString resto = Texto;
    QString item;
    for (int i = 0; i < aPosicao; ++i) {
        const qsizetype at = Delimitador.isEmpty() ? -1 : resto.indexOf(Delimitador);
        if (at < 0)
            return {};
        item = resto.left(at);
        resto = resto.mid(at + Delimitador.size());
    }
    return item;
}

// ---- XML text access --------------------------------------------------------------------------

namespace {

// In XPath 1.0 a name without prefix matches only elements outside a namespace, so queries on
// notes that declare this one need the "tec" prefix bound here.
const QString kNsTec = QStringLiteral("xmlns:tec=\"http://www.portalfiscal.inf.br/nfe\"");

// Indexes start at 0, and one outside the list gives an empty string. A parsing error is not
// caught here and reaches the caller.
QString nodeAt(int Indice, const QString &Xml, const QString &xpath, const QString &ns)
{
    if (Indice < 0)
        return {};
    const QStringList nodes = TzovVerUdidu().XPathSelectNodes(Xml, xpath, ns);
    return Indice < nodes.size() ? nodes.at(Indice) : QString();
}

} // namespace

// Valor goes in exactly as given, so it may hold nested tags; plain text must already be escaped,
// for example by TratarCaracteresEspeciaisXml. An empty optional value leaves the tag out
// altogether.
QString MontarTag(const QString &Tag, const QString &Valor, bool Obrigatorio)
{
    if (!Obrigatorio && Valor.isEmpty())
        return {};
    return QLatin1Char('<') + Tag + QLatin1Char('>') + Valor + QStringLiteral("</") + Tag + QLatin1Char('>');
}

// Only the length decides: 11 characters make a CPF, anything else a CNPJ. A document with dots
// and dashes would therefore be taken for a CNPJ.
QString MontarTagCNPJCPF(bool FormatarTag, const QString &Documento)
{
    if (!FormatarTag)
        return Documento;
    return Documento.size() == 11 ? MontarTag(QStringLiteral("CPF"), Documento) : MontarTag(QStringLiteral("CNPJ"), Documento);
}

// Takes the first Id attribute on any element and throws when there is none, while GetIdNotaXPath
// looks only at infNFe in the fiscal namespace and answers with an empty string.
QString GetIdNota(const QString &Xml, const QString &aPathLog)
{
    QString id;
    if (!TzovVerUdidu().XPathSelectSingleNode(Xml, QStringLiteral("//@Id"), &id, {}, true))
        throw EzovNFCeException(QStringLiteral("Campo Id não encontrado para nota fiscal"), aPathLog);
    return id;
}

QString GetIdNotaXPath(const QString &Xml, bool ComPrefixo)
{
    QString id;
    if (!TzovVerUdidu().XPathSelectSingleNode(Xml, QStringLiteral(".//tec:infNFe/@Id"), &id, kNsTec, true))
        return {};
    // Skips the three characters of the "NFe" prefix, which leaves the key.
    return ComPrefixo ? id : id.mid(3, 48);
}

// Reads the key by text search, so it needs no parseable document, but the attribute must be
// written with double quotes and start with "NFe". The 44 characters are cut without being
// checked.
QString GetChaveIdInfNFe(const QString &Xml)
{
    const QString marca = QStringLiteral("Id=\"NFe");
    const qsizetype at = Xml.indexOf(marca);
    return at < 0 ? QString() : Xml.mid(at + marca.size(), 44);
}

QString GetNotaXPath(int Indice, const QString &Xml, bool Aprovada, bool ComNamespace)
{
    return GetTagXPath(Indice, Xml, Aprovada ? QStringLiteral("nfeProc") : QStringLiteral("infNFe"), ComNamespace);
}

QString GetTagXPath(int Indice, const QString &Xml, const QString &Tag, bool ComNamespace)
{
    return ComNamespace ? nodeAt(Indice, Xml, QStringLiteral(".//tec:") + Tag, kNsTec) : nodeAt(Indice, Xml, QStringLiteral(".//") + Tag, {});
}

QString ObterElementoRaiz(const QString &Xml)
{
    return nodeAt(0, Xml, QStringLiteral("*"), {});
}

// Matches by local name, so events are found under any namespace or prefix. GetNumInfEventos uses
// the same expression, which makes 0 to its count minus 1 the usable indexes; unlike it, this
// function lets a parsing error through.
QString GetInfEvento(int Indice, const QString &Xml)
{
    return nodeAt(Indice, Xml, QStringLiteral("//*[local-name()=\"infEvento\"]"), {});
}

int GetNumInfEventos(const QString &Xml)
{
    try {
        return int(TzovVerUdidu().XPathSelectNodes(Xml, QStringLiteral("//*[local-name()=\"infEvento\"]")).size());
    } catch (const EFiscalXmlError &) {
        // Not XML: no events.
        return 0;
    }
}

QString GetNRec(const QString &Xml)
{
    return TzovVerUdidu().GetValueTag(QStringLiteral("nRec"), Xml);
}

bool IsXmlAssinado(const QString &Xml)
{
    const QString assinatura = QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">");
    // A lot is signed only when each of its notes is: the signature follows the note's infNFe,
    // before the next note starts.
    static const QRegularExpression nota(QStringLiteral("<infNFe[\\s>]"));
    // The character after the name matters: without it the search would also stop at infNFeSupl,
    // which follows infNFe in a note and would be taken for another note.
    qsizetype at = Xml.indexOf(nota);
    // With no note in the text, as in a signed event, a signature anywhere is enough.
    if (at < 0)
        return Xml.contains(assinatura);
    while (at >= 0) {
        const qsizetype proxima = Xml.indexOf(nota, at + 1);
        const qsizetype assinada = Xml.indexOf(assinatura, at);
        // With notes at 100 and 900 and one signature at 700, the first note passes because 700
        // comes before 900. The search from 900 then finds nothing, and the whole lot is reported
        // as unsigned.
        if (assinada < 0 || (proxima >= 0 && assinada > proxima))
            return false;
        at = proxima;
    }
    return true;
}

bool ValidarDigestValue(const QString &XmlNota, const QString &XmlProtocolo)
{
    // A piece cut out of a document (note and protocol without their parent) is read as text.
    const auto valor = [](const QString &tag, const QString &xml) {
        try {
            return TzovVerUdidu().GetValueTag(tag, xml);
        } catch (const PdvError &) {
            // A piece without its parent is no document: read as text.
            return GetValorTagSimples(tag, xml);
        }
    };
    return valor(QStringLiteral("DigestValue"), XmlNota) == valor(QStringLiteral("digVal"), XmlProtocolo);
}

// Removes only the markers and keeps what was between them. That content may hold raw "<" or "&",
// so it may need escaping before it goes back into XML.
QString RemoverCDATA(const QString &Texto)
{
    QString s = Texto;
    s.remove(QStringLiteral("<![CDATA["), Qt::CaseInsensitive);
    s.remove(QStringLiteral("]]>"), Qt::CaseInsensitive);
    return s;
}

// ---- folders ----------------------------------------------------------------------------------

namespace {

QString mapear(const QString &Caminho)
{
    return PlatformRoots::mapWindowsPath(Caminho);
}

} // namespace

bool DiretorioExiste(const QString &Caminho)
{
    return !Caminho.isEmpty() && QFileInfo(mapear(Caminho)).isDir();
}

void IncluirBarraDiretorio(QString &Caminho)
{
    // An empty path stays empty; adding the slash would turn it into the root folder. Either kind
    // of slash at the end is accepted.
    if (!Caminho.isEmpty() && !Caminho.endsWith(QLatin1Char('/')) && !Caminho.endsWith(QLatin1Char('\\')))
        Caminho += QLatin1Char('/');
}

// The result ends in a slash, and the callers below rely on that when they append a relative path
// directly.
QString GetDiretorioAtual()
{
    QString pasta = PlatformRoots::programFolder();
    IncluirBarraDiretorio(pasta);
    if (!QFileInfo(pasta).isDir())
        throw EzovNFCeDirNotFoundException(QStringLiteral("Não foi possível encontrar o Diretório Atual: ") + pasta, pasta);
    return pasta;
}

// Tries the program folder first for a relative path, then the path as given, which Qt resolves
// against the working directory. If nothing exists the mapped path comes back unchanged, so a
// result is no proof that it exists. Folders get a final slash, files do not.
QString LocalizarCaminho(const QString &Caminho)
{
    const QString caminho = mapear(Caminho);
    const QString atual = GetDiretorioAtual();
    const QString candidato = QDir::isRelativePath(caminho) ? atual + caminho : caminho;
    QString resultado;
    if (QFileInfo::exists(candidato))
        resultado = candidato;
    else if (QFileInfo(caminho).isDir())
        resultado = caminho;
    else if (QFileInfo(atual + caminho).isFile())
        resultado = atual + caminho;
    else
        resultado = caminho;
    if (QFileInfo(resultado).isDir())
        IncluirBarraDiretorio(resultado);
    return resultado;
}

// Makes the path absolute before searching, so a relative folder that does not exist yet still
// comes back under the program folder, where LocalizarCaminho alone would return it relative. The
// path is mapped here and again there, so mapping must leave an already mapped path alone.
QString ExpandirDiretorio(const QString &Caminho)
{
    if (Caminho.isEmpty())
        return {};
    QString caminho = mapear(Caminho);
    if (QDir::isRelativePath(caminho))
        caminho = GetDiretorioAtual() + caminho;
    return LocalizarCaminho(caminho);
}

// Returns the position of the slash before the version folder, counted from 1, so that 0 can mean
// "not found". Slashes and case are evened out on a copy; the position is meant for the caller's
// original text.
int PosVersaoManualDiretorio(const QString &Caminho)
{
    const QString p = QString(Caminho).replace(QLatin1Char('\\'), QLatin1Char('/')).toUpper();
    for (const QString &pasta : {QStringLiteral("/VM60"), QStringLiteral("/VM50A"), QStringLiteral("/VM50B"), QStringLiteral("/VM50")}) {
        const qsizetype at = p.indexOf(pasta);
        if (at >= 0)
            return int(at) + 1;
    }
    return 0;
}

void RemoverVersaoDiretorio(QString &Caminho)
{
    const int pos = PosVersaoManualDiretorio(Caminho);
    // Cuts the version folder and everything after it. In "/nfe/VM60/env/" the position is 5, so 4
    // characters remain, and the slash added below gives "/nfe/".
    if (pos > 0)
        Caminho.truncate(pos - 1);
    IncluirBarraDiretorio(Caminho);
}

// ---- codes ------------------------------------------------------------------------------------

bool ValidarCodigoMunicipio(const QString &cMun, const QString &aPathLog)
{
    // Municipalities created with a code outside the rule.
    static const QStringList excecoes{QStringLiteral("2201919"), QStringLiteral("2201988"), QStringLiteral("2202251"),
                                      QStringLiteral("2611533"), QStringLiteral("3117836"), QStringLiteral("3152131"),
                                      QStringLiteral("4305871"), QStringLiteral("5203939"), QStringLiteral("5203962")};
    // The digit test must come before the check digit is worked out, since CalcularDigitoModulo10
    // throws on text that is no number. The emptiness test is separate because IsSomenteDigitos
    // accepts an empty text.
    if (cMun.isEmpty() || !IsSomenteDigitos(cMun))
        return false;
    // Has to come before the check digit test, which these codes are listed here to bypass.
    if (excecoes.contains(cMun))
        return true;
    if (cMun.size() < 7)
        return false;
    return CalcularDigitoModulo10(cMun.left(6), aPathLog) == cMun.mid(6, 1);
}

// The state may come in either case. An unknown one gives an empty string, which the key builders
// then refuse as a missing field.
QString GetCodigoUF(const QString &UF)
{
    static const QStringList codigos{
        QStringLiteral("AC=12"), QStringLiteral("AL=27"), QStringLiteral("AP=16"), QStringLiteral("AM=13"), QStringLiteral("BA=29"),
        QStringLiteral("CE=23"), QStringLiteral("DF=53"), QStringLiteral("ES=32"), QStringLiteral("GO=52"), QStringLiteral("MA=21"),
        QStringLiteral("MT=51"), QStringLiteral("MS=50"), QStringLiteral("MG=31"), QStringLiteral("PA=15"), QStringLiteral("PB=25"),
        QStringLiteral("PR=41"), QStringLiteral("PE=26"), QStringLiteral("PI=22"), QStringLiteral("RJ=33"), QStringLiteral("RN=24"),
        QStringLiteral("RS=43"), QStringLiteral("RO=11"), QStringLiteral("RR=14"), QStringLiteral("SC=42"), QStringLiteral("SP=35"),
        QStringLiteral("SE=28"), QStringLiteral("TO=17"), QStringLiteral("AN=91")};
    for (const QString &c : codigos) {
        if (c.left(2).compare(UF, Qt::CaseInsensitive) == 0 && UF.size() == 2)
            return c.mid(3);
    }
    return {};
}

// Accepts the codes in the GetCodigoUF table and, in addition, 90. A code added there has to be
// added here as well.
bool IsCodigoOrgaoValido(int Codigo)
{
    return (Codigo >= 11 && Codigo <= 17) || (Codigo >= 21 && Codigo <= 29) || Codigo == 31 || Codigo == 32 || Codigo == 33
        || Codigo == 35 || Codigo == 41 || Codigo == 42 || Codigo == 43 || (Codigo >= 50 && Codigo <= 53) || Codigo == 90
        || Codigo == 91;
}

// Accepts only "0" to "9", not digits of other scripts. An empty text gives true, so callers that
// need a value test for emptiness themselves.
bool IsSomenteDigitos(const QString &Texto)
{
    for (QChar c : Texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Both ends belong to the range: with reference 10 and tolerance 0.5, 9.5 and 10.5 pass. A NaN in
// any argument makes the comparison false.
bool ValorDentroTolerancia(double Valor, double Referencia, double Tolerancia)
{
    return Referencia - Tolerancia <= Valor && Valor <= Referencia + Tolerancia;
}

// Spaces around the number are ignored. Empty text and a number too large for 64 bits fail through
// ok.
bool IsInteiroNaoNegativo(const QString &Texto)
{
    bool ok = false;
    const qlonglong v = Texto.trimmed().toLongLong(&ok);
    return ok && v >= 0;
}

bool IsEnderecoIP(const QString &Texto)
{
    const QStringList partes = DividirString(Texto, QStringLiteral("."));
    if (partes.size() != 4)
        return false;
    for (const QString &p : partes) {
        if (!IsInteiroNaoNegativo(p))
            return false;
    }
    return true;
}

bool IsUrl(const QString &Texto)
{
    return TzovVerUdidu::RegexIsMatchInsensitive(Texto, QStringLiteral("((https?:\\/\\/)?[^\\s.]+\\.[\\w][^\\s]+)"));
}

// In the mask "#" stands for a digit, "&" for a lower case letter and "@" for a capital, without
// accents; other characters must match themselves. So "@@-#" accepts "AB-1". There is no way to
// ask for one of the three marks literally.
bool ValidarMascara(const QString &Texto, const QString &Mascara)
{
    if (Texto.size() != Mascara.size())
        return false;
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const QChar t = Texto.at(i);
        const QChar m = Mascara.at(i);
        bool ok;
        if (m == QLatin1Char('#'))
            ok = t >= QLatin1Char('0') && t <= QLatin1Char('9');
        else if (m == QLatin1Char('&'))
            ok = t >= QLatin1Char('a') && t <= QLatin1Char('z');
        else if (m == QLatin1Char('@'))
            ok = t >= QLatin1Char('A') && t <= QLatin1Char('Z');
        else
            ok = t == m;
        if (!ok)
            return false;
    }
    return true;
}

// Each character of Delimitadores separates on its own; it is not searched as a whole string.
// Neighbouring delimiters give empty pieces, so "a;,b" split by ";," yields "a", "" and "b". An
// empty text gives an empty list, not one empty piece.
QStringList DividirString(const QString &Texto, const QString &Delimitadores)
{
    if (Texto.isEmpty())
        return {};
    QStringList out;
    QString atual;
    for (QChar c : Texto) {
        if (Delimitadores.contains(c)) {
            out << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    out << atual;
    return out;
}

// ---- dates ------------------------------------------------------------------------------------

namespace {

// Writes to valor only on success. Callers pass pieces of at most four characters, so the
// conversion cannot overflow.
bool numero(const QString &texto, int *valor)
{
    if (texto.isEmpty() || !IsSomenteDigitos(texto))
        return false;
    *valor = texto.toInt();
    return true;
}

[[noreturn]] void erroData(const QString &texto, const QString &aPathLog)
{
    throw EzovNFCeConvertDateException(texto, aPathLog);
}

} // namespace

// Reads year, month and day by position and ignores what follows the first 10 characters, so a
// full date and time works too. The size tests catch a text that ends too early, and QDate refuses
// dates that are not in the calendar.
QDate ConverterDataXmlParaDateTime(const QString &aData, const QString &aPathLog)
{
    const QString dia = aData.mid(8, 2);
    const QString mes = aData.mid(5, 2);
    const QString ano = aData.mid(0, 4);
    int d = 0, m = 0, a = 0;
    if (dia.size() != 2 || !numero(dia, &d))
        erroData(QStringLiteral("Erro na conversão de datas: dia inválido"), aPathLog);
    if (mes.size() != 2 || !numero(mes, &m))
        erroData(QStringLiteral("Erro na conversão de datas: mês inválido"), aPathLog);
    if (ano.size() != 4 || !numero(ano, &a))
        erroData(QStringLiteral("Erro na conversão de datas: ano inválido"), aPathLog);
    const QDate data(a, m, d);
    if (a < 1 || !data.isValid())
        erroData(QStringLiteral("Erro na conversão de datas: data inválida"), aPathLog);
    return data;
}

// "2024-05-17" gives "17/05/2024", and "2024-05-17T10:20:30-03:00" gives "17/05/2024 10:20:30":
// the offset is dropped and the hour is not shifted. Empty input gives empty output.
QString ConverterDataXml(const QString &aData, const QString &aPathLog)
{
    const QString t = aData.trimmed();
    if (t.isEmpty())
        return {};
    if (t.size() != 10 && t.size() != 25)
        erroData(QStringLiteral("Erro na conversão de datas: data inválida"), aPathLog);
    // Only receives the parsed number; the result uses the original pieces, which keep their
    // leading zeros.
    int v = 0;
    const QString ano = t.mid(0, 4);
    if (!numero(ano, &v))
        erroData(QStringLiteral("Erro na conversão de datas: ano inválido"), aPathLog);
    const QString mes = t.mid(5, 2);
    if (!numero(mes, &v))
        erroData(QStringLiteral("Erro na conversão de datas: mês inválido"), aPathLog);
    // The day was once taken as it came; a day that is no number gave a date of garbage.
    const QString dia = t.mid(8, 2);
    if (!numero(dia, &v))
        erroData(QStringLiteral("Erro na conversão de datas: dia inválido"), aPathLog);
    if (t.size() == 25)
        return FormatMsg(QStringLiteral("%s/%s/%s %s"), {dia, mes, ano, t.mid(11, 8)});
    return FormatMsg(QStringLiteral("%s/%s/%s"), {dia, mes, ano});
}

// Needs the full 25-character form, so a date alone throws, while empty text gives empty text. The
// hour is returned as written, without applying the offset.
QString ConverterHoraXml(const QString &aDataHora, const QString &aPathLog)
{
    const QString t = aDataHora.trimmed();
    if (t.isEmpty())
        return {};
    if (t.size() != 25)
        erroData(QStringLiteral("Erro na conversão de horas: hora inválida"), aPathLog);
    int v = 0;
    const QString hora = t.mid(11, 2);
    if (!numero(hora, &v))
        erroData(QStringLiteral("Erro na conversão de horas: Hora inválida"), aPathLog);
    const QString minuto = t.mid(14, 2);
    if (!numero(minuto, &v))
        erroData(QStringLiteral("Erro na conversão de horas: minuto inválido"), aPathLog);
    return FormatMsg(QStringLiteral("%s:%s:%s"), {hora, minuto, t.mid(17, 2)});
}

// Checks the shape only, with or without an offset; whether the date exists is not looked at.
bool IsDataHoraXml(const QString &Texto)
{
    return ValidarMascara(Texto, QStringLiteral("####-##-##T##:##:##")) || ValidarMascara(Texto, QStringLiteral("####-##-##T##:##:##-##:##"));
}

namespace {

// The Brazilian forms the till writes: "17/05/2024 10:20:30", "17/05/2024 10:20", "17/05/2024".
QDateTime dataHoraLocal(const QString &texto)
{
    // The whole text has to fit a format, so the three do not compete with each other. Parts that
    // are absent become zero: "17/05/2024" means midnight.
    for (const QString &formato : {QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy HH:mm"), QStringLiteral("dd/MM/yyyy")}) {
        const QDateTime dt = QDateTime::fromString(texto, formato);
        if (dt.isValid())
            return dt;
    }
    return {};
}

} // namespace

// Uses the same tests as FormatarDataHoraXml, and empty passes because that function replaces it
// with the current time. A text accepted here can therefore be formatted there.
bool ValidarDataHora(const QString &Texto)
{
    const QString t = Texto.trimmed();
    return t.isEmpty() || IsDataHoraXml(t) || dataHoraLocal(t).isValid();
}

QString FormatarDataHoraXml(const QString &Texto)
{
    return FormatarDataHoraXml(Texto, Relogio::agora());
}

// Takes the current moment as a parameter, so one clock reading can serve several values; it is
// used only for empty text. A text already in XML form returns as it came, with its offset if it
// has one.
QString FormatarDataHoraXml(const QString &Texto, const QDateTime &aAgora)
{
    const QString t = Texto.trimmed();
    if (IsDataHoraXml(t))
        return t;
    const QDateTime dt = t.isEmpty() ? aAgora : dataHoraLocal(t);
    if (!dt.isValid())
        throw EzovNFCeConvertDateException(QStringLiteral("'%1' não é uma data e hora válida").arg(t));
    // Writes no offset: "17/05/2024 10:20" becomes "2024-05-17T10:20:00". DataHoraEventoXml adds
    // one where it is needed.
    return dt.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

// Appends aFuso only when the formatted text has no offset, so one is not added twice. The hour is
// not converted: "17/05/2024 10:20" with "-03:00" gives "2024-05-17T10:20:00-03:00", so the input
// must already be in that zone.
QString DataHoraEventoXml(const QString &aDataHora, const QString &aFuso, const QDateTime &aAgora)
{
    static const QRegularExpression comFuso(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}[+-]\\d{2}:\\d{2}$"));
    const QString dh = FormatarDataHoraXml(aDataHora, aAgora);
    return comFuso.match(dh).hasMatch() ? dh : dh + aFuso;
}

} // namespace nfce
