/*
 * Builds, splits and checks the 44-character access key of a note, turns the XML's date and time
 * texts into other forms, and picks or escapes field values as plain text. The key's rules sit in
 * one internal builder; the public one wraps its failures in a single exception type, and the
 * digit check feeds a decoded key back through it to compare the last character. The date
 * converters share one error routine and, for text results, one joining step. The tag readers
 * search text without parsing it, so they work on fragments and answer "" for what they don't
 * find. Nothing is kept between calls but the compiled patterns.
 */
#include <kit/nfe/zovnfeutils.h>

#include <core/validators.h>
#include <kit/nfe/zovnfeexception.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDate>
#include <QtCore/QRegularExpression>

#include <algorithm>

namespace nfe {

namespace {

// True for a text that converts whole to a 64-bit integer. An empty text fails, and the 14 digits
// of a CNPJ fit well inside the 19 the type can hold.
bool inteiro(const QString &aTexto)
{
    bool ok = false;
    aTexto.toLongLong(&ok);
    return ok;
}

// A CNPJ may hold capital letters since 2026: taken when the CNPJ itself is valid.
bool cnpjDaChave(const QString &aCNPJ)
{
    // A numeric CNPJ, or a CPF already filled to 14, passes here with no look at its own check
    // digits; only the form with letters goes on to ValidarCNPJ.
    if (inteiro(aCNPJ))
        return true;
    static const QRegularExpression alfanumerico(QStringLiteral("^[0-9A-Z]{12}[0-9]{2}$"));
    return alfanumerico.match(aCNPJ).hasMatch() && ValidarCNPJ(aCNPJ);
}

// The checks run from lengths to date, then to missing fields, then to numbers, and the first that
// fails gives the message. Everything has to pass before the parts are joined, since the key
// carries no separators and a part of the wrong width would shift all that follow it.
QString montarChave(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJ, const QString &aModelo,
                    const QString &aSerie, const QString &aNRNota, const QString &aTpEmis, const QString &aCodSistema,
                    const QString &aPathLog)
{
    // A CPF is brought to the CNPJ's width: "000" and 11 digits make 14, so the later parts keep
    // their positions.
    const QString cnpj = aCNPJ.size() == 11 ? QStringLiteral("000") + aCNPJ : aCNPJ;
    if (aCodSistema.size() >= 9)
        throw EzovCheckParams::CreateFmt(
            QStringLiteral("O Código da nota(cNF) \"%s\", excede o máximo de 8 dígitos (Manual 4.01)"), {aCodSistema},
            aPathLog);
    if (aSerie.size() >= 4)
        throw EzovCheckParams(QStringLiteral("A série não pode ser maior que 999"), aPathLog);
    if (aTpEmis.size() != 1)
        throw EzovCheckParams::CreateFmt(QStringLiteral("O valor do tipo de emissão(tpEmis) \"%s\" é inesperado."),
                                         {aTpEmis}, aPathLog);
    // Only the length used to be checked, so "17/05/2024" gave a key holding slashes.
    static const QRegularExpression dataXml(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(T\\d{2}:\\d{2}:\\d{2}[+-]\\d{2}:\\d{2})?$"));
    // The pattern settles only the shape; QDate then asks the calendar. "2024-02-30" matches the
    // pattern and is refused by the second test. The time, when present, is checked for shape
    // alone.
    const auto forma = dataXml.match(aDtEmissao);
    if (!forma.hasMatch()
        || !QDate(forma.captured(1).toInt(), forma.captured(2).toInt(), forma.captured(3).toInt()).isValid())
        throw EzovNFeCheckParams::CreateFmt(
            QStringLiteral("%s Data de Emissão no Formato inválido.Utilizar YYYY-MM-DD para NF-e 2.0 ou "
                           "YYYY-MM-DDTHH:mm:ssTZD para NF-e 3.10 e 4.00"),
            {aDtEmissao}, aPathLog);
    // aSerie is not in this list: an empty one is accepted here and skips its integer check below.
    if (aUF.isEmpty() || cnpj.isEmpty() || aModelo.isEmpty() || aNRNota.isEmpty() || aCodSistema.isEmpty()
        || aTpEmis.isEmpty())
        throw EzovNFeCheckParams::CreateFmt(QStringLiteral("Os Campos: Código da UF Emitente = %s \rCNPJ/CPF do "
                                                           "Emitente = %s \rCódigo do Modelo do Documento Fiscal = %s "
                                                           "\rNúmero da Nota Fiscal = %s\rTipo de Emissão = %s\rCódigo "
                                                           "(controle do sistema) Nota Fiscal = %s\rsão campos "
                                                           "obrigatórios para o cálculo do dígito verificador."),
                                            {aUF, cnpj, aModelo, aNRNota, aTpEmis, aCodSistema}, aPathLog);
    if (!inteiro(aUF))
        throw EzovNFeCheckParams::CreateFmt(
            QStringLiteral("O Código da UF Emitente \"%s\" deve ser um número Inteiro."), {aUF}, aPathLog);
    if (!cnpjDaChave(cnpj))
        throw EzovNFeCheckParams::CreateFmt(QStringLiteral("O CNPJ/CPF do Emitente \"%s\" deve ser um número Inteiro."),
                                            {cnpj}, aPathLog);
    if (!inteiro(aModelo))
        throw EzovNFeCheckParams::CreateFmt(
            QStringLiteral("O Código do Modelo do Documento Fiscal \"%s\" deve ser um número Inteiro."), {aModelo},
            aPathLog);
    if (!aSerie.isEmpty() && !inteiro(aSerie))
        throw EzovNFeCheckParams::CreateFmt(
            QStringLiteral("A Série do Documento Fiscal \"%s\" deve ser um número Inteiro."), {aSerie}, aPathLog);
    if (!inteiro(aNRNota))
        throw EzovNFeCheckParams::CreateFmt(
            QStringLiteral("O Número da Nota Fiscal \"%s\" deve ser um número Inteiro."), {aNRNota}, aPathLog);
    if (!inteiro(aCodSistema))
        throw EzovNFeCheckParams::CreateFmt(
            QStringLiteral("O Código (controle do sistema) Nota Fiscal \"%s\" deve ser um número Inteiro."),
            {aCodSistema}, aPathLog);
    if (!inteiro(aTpEmis))
        throw EzovNFeCheckParams::CreateFmt(QStringLiteral("O Tipo de Emissão \"%s\" deve ser um número Inteiro."),
                                            {aTpEmis}, aPathLog);
    // Year and month come from fixed positions: "2024-05-17" gives "24" and "05". The widths 2, 4,
    // 14, 2, 3, 9, 1 and 8 add up to 43, and DecodeChaveNFe relies on them: what precedes aTpEmis
    // takes 34, so it reads that part at index 34.
    const QString base = TzovVerUdidu::Czro(aUF, 2) + aDtEmissao.mid(2, 2) + aDtEmissao.mid(5, 2) + cnpj + aModelo
                         + TzovVerUdidu::Czro(aSerie, 3) + TzovVerUdidu::Czro(aNRNota, 9) + aTpEmis
                         + TzovVerUdidu::Czro(aCodSistema, 8);
    // The digit is worked out over the 43 characters before it and lands at index 43, where
    // ValidarDigitoChaveNFe looks for it.
    return base + CalcularDigitoModulo11(base, 9, false);
}

} // namespace

QString MontarChaveNFe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJ, const QString &aModelo,
                       const QString &aSerie, const QString &aNRNota, const QString &aTpEmis,
                       const QString &aCodSistema, const QString &aPathLog)
{
    // The reason's text is kept inside the new message, so a caller catches one type whichever
    // check failed.
    try {
        return montarChave(aDtEmissao, aUF, aCNPJ, aModelo, aSerie, aNRNota, aTpEmis, aCodSistema, aPathLog);
    } catch (const PdvError &e) {
        throw EzovNFeCheckParams::CreateFmt(QStringLiteral("Falha ao montar chave da NFe - Motivo: %s"), {e.message()},
                                            aPathLog);
    }
}

TzovDecodeChaveNFe DecodeChaveNFe(const QString &aChave, TVersaoManual aVersaoManual, const QString &aPathLog)
{
    // With the length settled here, the fixed positions read below all fall inside the text.
    if (aChave.size() != 44)
        throw EzovCheckParams::CreateFmt(QStringLiteral("A Chave da NFe %s deve possuir exatamente 44 dígitos."),
                                         {aChave}, aPathLog);
    TzovDecodeChaveNFe d;
    // The parts ahead of index 34 are the same in both layouts, so the shared routine reads them
    // and the switch deals only with indexes 34 to 42.
    nfce::DecodificarInicioChave(aChave, d);
    switch (aVersaoManual) {
    case vm202a:
    // The older layout has no emission type: the nine characters from 34 are all cNF. The newer
    // one splits the same nine into 1 and 8, which is why cDV sits at 43 in both.
    case vm30: d.cNF = aChave.mid(34, 9); break;
    case vm40:
    case vm50:
    case vm50a:
    case vm60:
        d.tpEmis = aChave.mid(34, 1);
        d.cNF = aChave.mid(35, 8);
        break;
    default:
        throw EzovChaveNFeException(QStringLiteral("Versão de Manual não suportada para decodificação."), aPathLog);
    }
    d.cDV = aChave.mid(43, 1);
    return d;
}

bool ValidarDigitoChaveNFe(const QString &aChave, TVersaoManual aVersaoManual, const QString &aPathLog)
{
    const TzovDecodeChaveNFe d = DecodeChaveNFe(aChave, aVersaoManual, aPathLog);
    QString chave;
    // The older key is joined by hand because montarChave refuses a cNF of nine digits. The parts
    // add up to 43 here too: 2 + 4 + 14 + 2 + 3 + 9 + 9.
    if (aVersaoManual == vm202a || aVersaoManual == vm30) {
        const QString base = d.cUF + d.AAMM + d.CNPJ + d.Modelo + d.Serie + d.nNF + d.cNF;
        chave = base + CalcularDigitoModulo11(base, 9, false);
    } else {
        // The key holds neither century nor day, so both are filled in: "2405" becomes
        // "2024-05-01". The day never reaches the rebuilt key. A month such as "13" makes
        // MontarChaveNFe raise, so a malformed key can end in an exception instead of false.
        const QString data = QStringLiteral("20%1-%2-01").arg(d.AAMM.left(2), d.AAMM.mid(2, 2));
        chave = MontarChaveNFe(data, d.cUF, d.CNPJ, d.Modelo, d.Serie, d.nNF, d.tpEmis, d.cNF, aPathLog);
    }
    return chave.mid(43, 1) == d.cDV;
}

QString GerarCodigoDadosNFe(const QString &aUF, const QString &aTpEmis, const QString &aCNPJ, const QString &avNF,
                            const QString &aDestaqueICMS, const QString &aDestaqueICMSST, const QString &aDiaEmissao,
                            const QString &aPathLog)
{
    // Only the CNPJ is checked; the other parts are taken as the caller gives them.
    if (!cnpjDaChave(aCNPJ))
        throw EzovNFeCheckTXT::CreateFmt(QStringLiteral("O campo CNPJ: %s deve ser um número Inteiro"), {aCNPJ},
                                         aPathLog);
    // The state and the value are filled to 2 and 14 positions, while the remaining parts go in at
    // the width they arrive with, so the caller answers for those.
    const QString base = TzovVerUdidu::Czro(aUF, 2) + aTpEmis + aCNPJ + TzovVerUdidu::Czro(avNF, 14) + aDestaqueICMS
                         + aDestaqueICMSST + aDiaEmissao;
    return base + CalcularDigitoModulo11(base, 9, false);
}

void CarregarCodigosUF(QStringList &aLista)
{
    // The entries are added to the list, which is not cleared first: a second call on the same
    // list doubles its 28 entries.
    for (const char *uf : {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                           "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "AN"})
        aLista << QStringLiteral("%1=%2").arg(QLatin1String(uf), GetCodigoUF(QLatin1String(uf)));
}

// Products above 9 count as the sum of their digits. "19" gives 1 and 18, which counts as 9, so
// the sum is 10 and the digit "0"; "123" gives 1 + 4 + 3 = 8 and the digit "2". An empty text
// gives "0".
QString CalcularDigitoModulo10(const QString &aNumero, const QString &aPathLog)
{
    int soma = 0;
    for (qsizetype i = 0; i < aNumero.size(); ++i) {
        const QChar c = aNumero.at(i);
        // Compared with the plain digits because QChar's digitValue also accepts the digits of
        // other scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw EzovNFeCheckParams::CreateFmt(QStringLiteral("'%s' não é um número válido."), {aNumero}, aPathLog);
        const int p = c.digitValue() * (i % 2 == 0 ? 1 : 2);
        soma += p > 9 ? p / 10 + p % 10 : p;
    }
    // The outer remainder turns the 10 of a sum ending in 0 into "0", keeping the result to one
    // character.
    return QString::number((10 - soma % 10) % 10);
}

namespace {

// Marked as never returning, so callers use it as a plain statement and go on knowing the test
// passed. The reasons hold accented letters, hence the UTF-8 reading.
[[noreturn]] void erroData(const char *aMotivo, const QString &aPathLog)
{
    throw EzovNFEConvertDateException(QStringLiteral("Erro na conversão de datas: ") + QString::fromUtf8(aMotivo),
                                      aPathLog);
}

// Digits only: the parts of a date are numbers.
bool numero(const QString &aTexto)
{
    bool ok = false;
    // A failed conversion gives 0, which the sign test alone would accept; ok is read afterwards,
    // once toInt has written it.
    return !aTexto.isEmpty() && aTexto.toInt(&ok) >= 0 && ok;
}

// The parts are checked as numbers, not against the calendar, and leave at the width they came in.
// A real calendar date is asked for only by ConverterDataXmlParaDateTime.
QString dataDasPartes(const QString &aAno, const QString &aMes, const QString &aDia, const QString &aPathLog)
{
    if (!numero(aAno) || !numero(aMes) || !numero(aDia))
        erroData("data inválida", aPathLog);
    return QStringLiteral("%1/%2/%3").arg(aDia, aMes, aAno);
}

} // namespace

QString ConverterDataXml(const QString &aData, const QString &aPathLog)
{
    const QString d = aData.trimmed();
    if (d.isEmpty())
        return {};
    if (d.size() != 10)
        erroData("data inválida", aPathLog);
    return dataDasPartes(d.mid(0, 4), d.mid(5, 2), d.mid(8, 2), aPathLog);
}

QString ConverterDataXmlVersao(const QString &aData, const QString &aVersao, const QString &aPathLog)
{
    const QString d = aData.trimmed();
    if (d.isEmpty())
        return {};
    // 0 means that the version asks for no length. A 10-character date raises under "3.10", while
    // under "4.00" both 10 and 25 are read by position.
    const int exigido = aVersao == QLatin1String("2.00") ? 10 : aVersao == QLatin1String("3.10") ? 25 : 0;
    if (exigido != 0 && d.size() != exigido)
        erroData("data inválida", aPathLog);
    if (d.size() == 10 || d.size() == 25)
        return dataDasPartes(d.mid(0, 4), d.mid(5, 2), d.mid(8, 2), aPathLog);
    // Another length: the parts as they stand between the separators.
    const QStringList partes =
        d.left(d.indexOf(QLatin1Char('T')) < 0 ? d.size() : d.indexOf(QLatin1Char('T'))).split(QLatin1Char('-'));
    // value() gives "" for a part that isn't there, so the length tests below also catch missing
    // parts. "2024-05-7T10:20" has 15 characters and comes out as "07/05/2024"; a month of one
    // digit raises, as only the day is filled.
    const QString ano = partes.value(0), mes = partes.value(1);
    QString dia = partes.value(2);
    if (ano.size() < 4)
        erroData("ano inválido", aPathLog);
    if (mes.size() < 2)
        erroData("mês inválido", aPathLog);
    if (dia.size() != 1 && dia.size() != 2)
        erroData("dia inválido", aPathLog);
    if (dia.size() == 1)
        dia.prepend(QLatin1Char('0'));
    return dataDasPartes(ano, mes, dia, aPathLog);
}

QString ConverterHoraXml(const QString &aDataHora, const QString &aPathLog)
{
    const QString d = aDataHora.trimmed();
    if (d.isEmpty())
        return {};
    if (d.size() != 25)
        throw EzovNFEConvertHoraException(QStringLiteral("Erro na conversão de horas: hora inválida"), aPathLog);
    // Hour, minute and second are copied as written. The offset from index 19 on is dropped and no
    // time zone is converted.
    return QStringLiteral("%1:%2:%3").arg(d.mid(11, 2), d.mid(14, 2), d.mid(17, 2));
}

// Unlike its neighbours it neither trims nor accepts an empty text, which raises for the year.
// What follows the tenth character is ignored.
QDate ConverterDataXmlParaDateTime(const QString &aData, const QString &aPathLog)
{
    const QString ano = aData.mid(0, 4), mes = aData.mid(5, 2), dia = aData.mid(8, 2);
    if (ano.size() != 4)
        erroData("ano inválido", aPathLog);
    if (mes.size() != 2)
        erroData("mês inválido", aPathLog);
    if (dia.size() != 2)
        erroData("dia inválido", aPathLog);
    // A part that is no number counts as 0 here, which only makes an invalid date; the test below
    // runs before anything is returned.
    const QDate data(ano.toInt(), mes.toInt(), dia.toInt());
    if (!numero(ano) || !numero(mes) || !numero(dia) || !data.isValid())
        erroData("data inválida", aPathLog);
    return data;
}

QString GetValorTag(const QString &aTag, const QString &aXml)
{
    QString xml = aXml;
    // The namespace goes only where it is the last thing in the opening tag, which then becomes
    // the plain form searched for below.
    xml.replace(QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"), QStringLiteral(">"));
    const QString abre = QLatin1Char('<') + aTag + QLatin1Char('>');
    const qsizetype fim = xml.indexOf(QStringLiteral("</") + aTag + QLatin1Char('>'));
    if (fim < 0)
        return {};
    const qsizetype at = xml.indexOf(abre);
    // Without a plain opening tag the reading starts at the name's length plus one: 6 for cStat,
    // the character right after "<cStat" in a text that begins with it.
    const qsizetype inicio = at >= 0 ? at + abre.size() : aTag.size() + 1;
    return fim > inicio ? xml.mid(inicio, fim - inicio) : QString();
}

QString GetValorTagFilho(const QString &aTagPai, const QString &aTag, const QString &aXml)
{
    // The child is searched only inside the parent's text, so a tag of the same name elsewhere
    // doesn't count. A missing parent gives "" and so does its child.
    return GetValorTag(aTag, GetValorTag(aTagPai, aXml));
}

namespace {

QString depoisDe(const QString &aMarca, int aTamanho, const QString &aXml)
{
    // The length is fixed and no closing tag is looked for; a text that ends early gives fewer
    // characters.
    const qsizetype at = aXml.indexOf(aMarca);
    return at < 0 ? QString() : aXml.mid(at + aMarca.size(), aTamanho);
}

} // namespace

QString GetChNFe(const QString &aXml)
{
    return depoisDe(QStringLiteral("<chNFe>"), 44, aXml);
}

QString GetNProt(const QString &aXml)
{
    return depoisDe(QStringLiteral("<nProt>"), 15, aXml);
}

QString GetCStat(const QString &aXml)
{
    return depoisDe(QStringLiteral("<cStat>"), 3, aXml);
}

QString TratarCaracteresEspeciaisXml(const QString &aTexto)
{
    // Most values hold none of the characters below: every replacement would leave them as they are.
    const auto especial = [](QChar c) {
        return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>')
               || c == QLatin1Char('&');
    };
    if (std::none_of(aTexto.begin(), aTexto.end(), especial))
        return aTexto;
    QString s = aTexto;
    s.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    // One CDATA mark anywhere keeps every < and > of the text, since the section's own brackets
    // would be lost otherwise. Quotes are still replaced.
    if (!s.contains(QLatin1String("CDATA["))) {
        s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    }
    s = TzovVerUdidu::ReplaceAmpersandToEntity(s);
    // Where the ampersand step has made "&amp;lt;" of an entity that was already there or was
    // written above, this brings back "&lt;". That is why it must come after that step.
    for (const char *e : {"apos;", "quot;", "lt;", "gt;", "amp;"})
        s.replace(QStringLiteral("&amp;") + QLatin1String(e), QStringLiteral("&") + QLatin1String(e));
    // An "&#39" reaching this point gets its semicolon. One that had it becomes "&#39;;" and the
    // next line takes the extra one off.
    s.replace(QStringLiteral("&#39"), QStringLiteral("&#39;"));
    s.replace(QStringLiteral("&#39;;"), QStringLiteral("&#39;"));
    return s;
}

bool ContemEntidadeXml(const QString &aTexto)
{
    // The five entities all begin with "&", so most texts are settled by one search. A numeric one
    // such as "&#39;" doesn't count.
    if (!aTexto.contains(QLatin1Char('&')))
        return false;
    for (const char *e : {"&apos;", "&quot;", "&lt;", "&gt;", "&amp;"}) {
        if (aTexto.contains(QLatin1String(e), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace nfe
