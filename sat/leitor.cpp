/*
 * Reads XML by searching its text, without building a tree. CarregarArquivo decodes the input into
 * Arquivo, rExtrai cuts one group out of it by nesting level and leaves it in Grupo, and rCampo
 * and rAtributo read values from Grupo. Groups must therefore be extracted from the outside in,
 * and fields read before the next rExtrai replaces Grupo, unless GroupStore has saved it. Absent
 * fields give an empty or zero value, while malformed dates throw PdvError.
 */
#include <sat/leitor.h>

#include <core/codepage1252.h>
#include <sat/gerador.h>

#include <core/check.h>
#include <platform/pdverror.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QStringDecoder>

namespace {

// Slot 0 holds the whole document and slots 1 to 10 the groups that rExtrai takes at those levels.
constexpr int leitorNiveis = 11;

QString leitorApara(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    return texto.mid(inicio, fim - inicio);
}

// Trims the end only; rExtrai uses it on a text that already begins with "<".
QString leitorApararFim(const QString &texto)
{
    qsizetype fim = texto.size();
    while (fim > 0 && texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    return texto.left(fim);
}

// Upper case one character at a time, so positions found in it hold in the original text.
QString leitorMaiusculas(const QString &texto)
{
    QString r = texto;
    // QString::toUpper could lengthen the text, as "ß" becomes "SS", and shift the positions after
    // it.
    for (QChar &c : r)
        c = c.toUpper();
    return r;
}

// 1-based, 0 when absent.
qsizetype leitorPos(const QString &agulha, const QString &texto, qsizetype de = 1)
{
    return texto.indexOf(agulha, qMax<qsizetype>(0, de - 1)) + 1;
}

// Entity names and their characters, built once on first use. Names are case-sensitive: "Ccedil"
// and "ccedil" are different letters. A name that is not listed stays in the text as written.
const QHash<QString, QChar> &leitorEntidades()
{
    static const QHash<QString, QChar> tabela = [] {
        QHash<QString, QChar> t{
            {QStringLiteral("nbsp"), QLatin1Char(' ')}, {QStringLiteral("amp"), QLatin1Char('&')},
            {QStringLiteral("lt"), QLatin1Char('<')},   {QStringLiteral("gt"), QLatin1Char('>')},
            {QStringLiteral("quot"), QLatin1Char('"')}, {QStringLiteral("cent"), QChar(0xA2)},
            {QStringLiteral("pound"), QChar(0xA3)},     {QStringLiteral("yen"), QChar(0xA5)},
            {QStringLiteral("euro"), QChar(0x20AC)},    {QStringLiteral("copy"), QChar(0xA9)},
            {QStringLiteral("reg"), QChar(0xAE)},       {QStringLiteral("Atilde"), QChar(0xC3)},
            {QStringLiteral("Otilde"), QChar(0xD5)},    {QStringLiteral("Ccedil"), QChar(0xC7)},
        };
        // Vowels with grave, acute, circumflex and umlaut, upper case; lower case is 0x20 above.
        const struct {
            char vogal;
            char16_t codigos[4];
        } vogais[] = {{'A', {0xC0, 0xC1, 0xC2, 0xC4}},
                      {'E', {0xC8, 0xC9, 0xCA, 0xCB}},
                      {'I', {0xCC, 0xCD, 0xCE, 0xCF}},
                      {'O', {0xD2, 0xD3, 0xD4, 0xD6}},
                      {'U', {0xD9, 0xDA, 0xDB, 0xDC}}};
        const char *const sinais[4] = {"grave", "acute", "circ", "uml"};
        for (const auto &v : vogais) {
            for (int s = 0; s < 4; ++s) {
                const QString nome = QLatin1Char(v.vogal) + QLatin1String(sinais[s]);
                t.insert(nome, QChar(v.codigos[s]));
                // In Latin-1 each of these accented capitals has its small letter 0x20 higher:
                // "Agrave" is 0xC0 and "agrave" 0xE0.
                t.insert(nome.toLower().replace(0, 1, QChar(QLatin1Char(v.vogal)).toLower()), QChar(v.codigos[s] + 0x20));
            }
        }
        t.insert(QStringLiteral("atilde"), QChar(0xE3));
        t.insert(QStringLiteral("otilde"), QChar(0xF5));
        t.insert(QStringLiteral("ccedil"), QChar(0xE7));
        return t;
    }();
    return tabela;
}

// The character of "&#N;" or "&#xH;" (without & and ;), or none.
bool leitorReferenciaNumerica(const QString &nome, QString &caractere, bool somenteHexa)
{
    if (!nome.startsWith(QLatin1Char('#')) || nome.size() < 2)
        return false;
    bool ok = false;
    uint codigo = 0;
    // "#xE7" is read in base 16 and "#231" in base 10, and both give ç. With somenteHexa the
    // decimal form leaves ok false and is refused.
    if (nome.at(1) == QLatin1Char('x') || nome.at(1) == QLatin1Char('X'))
        codigo = nome.mid(2).toUInt(&ok, 16);
    else if (!somenteHexa)
        codigo = nome.mid(1).toUInt(&ok, 10);
    // Zero and codes beyond the Unicode range are refused, and the caller then keeps the reference
    // as plain text.
    if (!ok || codigo == 0 || codigo > 0x10FFFF)
        return false;
    const char32_t c = codigo;
    caractere = QString::fromUcs4(&c, 1);
    return true;
}

// Decodes in a single pass from left to right, and a decoded character is not looked at again:
// "&amp;lt;" becomes "&lt;" and not "<".
QString leitorDecodifica(const QString &texto, bool nomeadas, bool somenteHexa)
{
    QString r;
    r.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('&')) {
            const qsizetype fim = texto.indexOf(QLatin1Char(';'), i + 1);
            // Accepts a name of 1 to 11 characters, so a loose "&" does not pair with a distant
            // ";". If the name proves unknown, only the "&" is copied and the scan goes on right
            // after it, which still finds a real reference inside the skipped stretch.
            if (fim > i + 1 && fim - i <= 12) {
                const QString nome = texto.mid(i + 1, fim - i - 1);
                QString caractere;
                if (leitorReferenciaNumerica(nome, caractere, somenteHexa)) {
                    r += caractere;
                    i = fim + 1;
                    continue;
                }
                if (nomeadas) {
                    const auto it = leitorEntidades().constFind(nome);
                    if (it != leitorEntidades().constEnd()) {
                        r += *it;
                        i = fim + 1;
                        continue;
                    }
                }
            }
        }
        r += c;
        ++i;
    }
    return r;
}

// Reads a fixed slice, with de counted from 1. A slice beyond the end of the text is empty and
// throws, which is how a date that is too short is caught.
int leitorInteiro(const QString &texto, qsizetype de, qsizetype tamanho)
{
    bool ok = false;
    const int valor = texto.mid(de - 1, tamanho).toInt(&ok);
    if (!ok)
        throw PdvError(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto.mid(de - 1, tamanho)));
    return valor;
}

QDateTime leitorDataHora(int ano, int mes, int dia, int hora, int minuto, int segundo, const QString &conteudo)
{
    const QDate data(ano, mes, dia);
    const QTime tempo(hora, minuto, segundo);
    // Catches numbers that parse but make no real date, such as 31 February. The message quotes
    // the whole field and not just the failing part.
    if (!data.isValid() || !tempo.isValid())
        throw PdvError(QStringLiteral("'%1' não é uma data e hora válida").arg(conteudo));
    return QDateTime(data, tempo);
}

QTime leitorHora(int hora, int minuto, int segundo, const QString &conteudo)
{
    const QTime tempo(hora, minuto, segundo);
    if (!tempo.isValid())
        throw PdvError(QStringLiteral("'%1' não é uma hora válida").arg(conteudo));
    return tempo;
}

// Looks for the name followed by "=" first and by a space second, which covers attributes written
// as "versao = ". The name may also be passed with its "=" already in place.
qsizetype leitorPosAtributo(const QString &atributo, const QString &texto, qsizetype de)
{
    if (atributo.endsWith(QLatin1Char('=')))
        return leitorPos(atributo, texto, de);
    const qsizetype p = leitorPos(atributo + QLatin1Char('='), texto, de);
    return p > 0 ? p : leitorPos(atributo + QLatin1Char(' '), texto, de);
}

// The encoding is taken from the byte order mark alone; without one the bytes are read as code
// page 1252. The encoding named in the XML declaration plays no part.
QString leitorTextoDoArquivo(const QByteArray &bytes)
{
    QString texto;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        texto = QString::fromUtf8(bytes.mid(3));
    else if (bytes.startsWith("\xFF\xFE"))
        texto = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    else if (bytes.startsWith("\xFE\xFF"))
        texto = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    else
        texto = CodePage1252::decode(bytes);
    // As a line list: each line ends in CR LF, the last one too.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // All line breaks become LF before CR LF is put back, so an existing pair is not doubled: "a",
    // CR, "b" ends as two lines, each closed by CR LF. An empty file stays empty.
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (texto.isEmpty())
        return texto;
    if (!texto.endsWith(QLatin1Char('\n')))
        texto += QLatin1Char('\n');
    texto.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return texto;
}

} // namespace

TLeitor::TLeitor()
{
    // rExtrai assigns to these slots by index, so they must exist beforehand.
    for (int i = 0; i < leitorNiveis; ++i)
        m_nivel.append(QString());
}

bool TLeitor::CarregarArquivo(const QString &CaminhoArquivo)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw PdvError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                           .arg(CaminhoArquivo, arquivo.errorString()));
    // Only Arquivo changes here. Grupo and the stored levels keep the previous document until
    // rExtrai is called, so reading starts with level 1.
    Arquivo = leitorTextoDoArquivo(arquivo.readAll());
    return true;
}

bool TLeitor::CarregarArquivo(QIODevice &Stream)
{
    Arquivo = leitorTextoDoArquivo(Stream.readAll());
    return true;
}

// Searches the text of level nivel - 1 for the group and stores it as level nivel, so the parent
// must be extracted first. When nothing is found, Grupo is empty but the slot keeps its former
// group; check the result before asking for a deeper level.
QString TLeitor::rExtrai(int nivel, const QString &TagInicio, const QString &TagFim, int item)
{
    PDV_CHECK(nivel >= 1 && nivel < leitorNiveis, return QString());
    const QString inicio = TagInicio.trimmed();
    const QString fim = TagFim.trimmed().isEmpty() ? inicio : TagFim.trimmed();
    const QString fecha = QStringLiteral("</") + fim + QLatin1Char('>');
    const QString fechaPrefixado = QStringLiteral("</") + fim + QLatin1Char(':');
    const auto posFim = [&](const QString &w) {
        const qsizetype e = leitorPos(fecha, w);
        return e > 0 ? e : leitorPos(fechaPrefixado, w);
    };

    m_nivel[0] = Arquivo;
    QString w = m_nivel.at(nivel - 1);
    Grupo.clear();

    // Skips item - 1 groups by their closing tags. For item 2 of "<det>a</det><det>b</det>" the
    // closing tag is at 7, and the text goes on from offset 7 + 3 + 2 = 12, the second "<det>".
    // Items of 1 or less skip nothing.
    for (int k = 1; k < item; ++k) {
        const qsizetype p = leitorPos(fecha, w);
        w = w.mid(p + fim.size() + 2);
    }
    // Cuts behind the first closing tag before looking for the opening one, so a group further on
    // cannot be picked up by mistake.
    w = w.left(posFim(w) + fim.size() + 3);

    // The character after the name is part of the search, which keeps "<det" from matching a
    // longer name such as "<detalhe>".
    qsizetype b = leitorPos(QLatin1Char('<') + inicio + QLatin1Char('>'), w);
    if (b == 0)
        b = leitorPos(QLatin1Char('<') + inicio + QLatin1Char(' '), w);
    if (b == 0)
        b = leitorPos(QLatin1Char('<') + inicio + QLatin1Char(':'), w);
    if (b == 0)
        return QString();

    // The text now starts at the opening tag, so the end is searched again from there; the added
    // length reaches the ">" of the closing tag.
    w = w.mid(b - 1);
    const QString resultado = leitorApararFim(w.left(posFim(w) + fim.size() + 2));
    m_nivel[nivel] = resultado;
    Grupo = resultado;
    return resultado;
}

// Finds the field without regard to case and takes its first occurrence in Grupo. The positions
// come from the upper-case copy and the content from Grupo itself, so the value keeps its own
// letters.
QVariant TLeitor::rCampo(TfisTipoCampo Tipo, const QString &TAG, const QString &TAGparada)
{
    const QString maiusculo = leitorMaiusculas(Grupo);
    const QString tag = leitorMaiusculas(TAG.trimmed());
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + tag + QLatin1Char('>');

    const qsizetype i = leitorPos(abre, maiusculo);
    qsizetype j;
    // The stop tag guards against a field of the same name in a later subgroup: when the opening
    // tag is found only after it, i is greater than j and the field reads as absent. A stop tag
    // that is not in the group has no effect.
    if (!TAGparada.trimmed().isEmpty()) {
        j = leitorPos(QLatin1Char('<') + leitorMaiusculas(TAGparada.trimmed()) + QLatin1Char('>'), maiusculo);
        if (j == 0)
            j = i;
    } else {
        j = leitorPos(fecha, maiusculo);
    }

    QString conteudo;
    if (i <= j) {
        const qsizetype fimConteudo = maiusculo.indexOf(fecha);
        qsizetype inicioConteudo = -1;
        if (i > 0)
            inicioConteudo = i - 1 + abre.size();
        else {
            // An opening tag with attributes or a namespace: the content follows its '>'.
            const qsizetype maior = maiusculo.left(j).lastIndexOf(QLatin1Char('>'));
            if (maior >= 0)
                inicioConteudo = maior + 1;
        }
        // A field without a closing tag, such as <xCpl/>, leaves the content empty.
        if (fimConteudo >= 0 && inicioConteudo >= 0 && fimConteudo >= inicioConteudo)
            conteudo = leitorApara(Grupo.mid(inicioConteudo, fimConteudo - inicioConteudo));
    }

    switch (Tipo) {
    case tcStr:
        return DecodificaEntidades(conteudo);
    case tcEsp:
        return conteudo;
    case tcInt:
    case tcInt64: {
        // Only digits are kept, so "12.345-6" reads as 123456. No digits at all, or a number too
        // large for the type, gives 0.
        QString digitos;
        for (QChar c : conteudo) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digitos += c;
        }
        bool ok = false;
        if (Tipo == tcInt) {
            const int v = digitos.toInt(&ok);
            return ok ? v : 0;
        }
        const qint64 v = digitos.toLongLong(&ok);
        return ok ? v : qint64(0);
    }
    case tcDe1: case tcDe2: case tcDe3: case tcDe4: case tcDe5: case tcDe6: case tcDe7: case tcDe8: case tcDe10: {
        return LerDecimal(conteudo);
    }
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
        // These kinds can be written but not read: asking for one throws even if the field is
        // absent.
        throw PdvError(QStringLiteral("Tag <") + tag + QStringLiteral("> com conteúdo inválido. ") + conteudo);
    default:
        break;
    }

    // Dates and times.
    if (conteudo.isEmpty())
        return (Tipo == tcHor || Tipo == tcHorCFe) ? QVariant(QTime(0, 0)) : QVariant(DataHoraZero());
    const QString &c = conteudo;
    switch (Tipo) {
    case tcDat:
        // The positions count from 1: "2024-03-15" gives 2024 from 1, 03 from 6 and 15 from 9.
        // Text after the last slice is ignored.
        return leitorDataHora(leitorInteiro(c, 1, 4), leitorInteiro(c, 6, 2), leitorInteiro(c, 9, 2), 0, 0, 0, c);
    case tcDatCFe:
        return leitorDataHora(leitorInteiro(c, 1, 4), leitorInteiro(c, 5, 2), leitorInteiro(c, 7, 2), 0, 0, 0, c);
    case tcDatVcto:
        return leitorDataHora(leitorInteiro(c, 7, 4), leitorInteiro(c, 4, 2), leitorInteiro(c, 1, 2), 0, 0, 0, c);
    case tcDatBol:
        return leitorDataHora(leitorInteiro(c, 5, 4), leitorInteiro(c, 3, 2), leitorInteiro(c, 1, 2), 0, 0, 0, c);
    case tcDatHorCFe:
        // The same layout that wCampo writes for this kind: "20240315143005" is 15 March 2024,
        // 14:30:05.
        return leitorDataHora(leitorInteiro(c, 1, 4), leitorInteiro(c, 5, 2), leitorInteiro(c, 7, 2),
                              leitorInteiro(c, 9, 2), leitorInteiro(c, 11, 2), leitorInteiro(c, 13, 2), c);
    case tcHor:
        return leitorHora(leitorInteiro(c, 1, 2), leitorInteiro(c, 4, 2), leitorInteiro(c, 7, 2), c);
    case tcHorCFe:
        return leitorHora(leitorInteiro(c, 1, 2), leitorInteiro(c, 3, 2), leitorInteiro(c, 5, 2), c);
    case tcDatHor: {
        // Whatever follows the seconds (a time-zone offset) is left out; seconds that are no number count 0.
        int dia, mes, ano, hora, minuto, posSegundo;
        if (c.contains(QLatin1Char('/'))) {
            dia = leitorInteiro(c, 1, 2);
            mes = leitorInteiro(c, 4, 2);
            ano = leitorInteiro(c, 7, 4);
            // The time may follow the date directly or after a "T" or space. In "15/03/2024
            // 14:30:05" the separator moves the hour from position 11 to 12, the minute to 15 and
            // the second to 18.
            const bool separador = c.size() >= 11 && (c.at(10) == QLatin1Char('T') || c.at(10) == QLatin1Char(' '));
            const int desloca = separador ? 1 : 0;
            hora = leitorInteiro(c, 11 + desloca, 2);
            minuto = leitorInteiro(c, 14 + desloca, 2);
            posSegundo = 17 + desloca;
        } else {
            ano = leitorInteiro(c, 1, 4);
            mes = leitorInteiro(c, 6, 2);
            dia = leitorInteiro(c, 9, 2);
            hora = leitorInteiro(c, 12, 2);
            minuto = leitorInteiro(c, 15, 2);
            posSegundo = 18;
        }
        bool ok = false;
        // "2024-03-15T14:30" has nothing at position 18 and reads as 14:30:00. With "-03:00" at
        // the end the time stays as written, with no conversion.
        int segundo = c.mid(posSegundo - 1, 2).toInt(&ok);
        if (!ok)
            segundo = 0;
        return leitorDataHora(ano, mes, dia, hora, minuto, segundo, c);
    }
    default:
        return QVariant();
    }
}

QString TLeitor::rCampoCNPJCPF(const QString &TAGparada)
{
    // An absent CNPJ and an empty one both lead on to the CPF. The stop tag limits both searches,
    // so the number of another party further on is not taken.
    const QString cnpj = rCampo(tcStr, QStringLiteral("CNPJ"), TAGparada).toString();
    return cnpj.isEmpty() ? rCampo(tcStr, QStringLiteral("CPF"), TAGparada).toString() : cnpj;
}

QString TLeitor::rAtributo(const QString &Atributo, const QString &Tag)
{
    const QString atributo = Atributo.trimmed();
    if (atributo.isEmpty())
        return QString();
    const QString tag = Tag.trimmed();
    // Without a tag the first match in the group is used. With one, a match before the tag's
    // position is dropped and the search restarts there: asking for Id of b in <a Id="1"><b
    // Id="2"> gives 2. Unlike rCampo, this search is case-sensitive.
    const qsizetype a = tag.isEmpty() ? 0 : leitorPos(tag, Grupo);
    qsizetype b = leitorPosAtributo(atributo, Grupo, 1);
    if (a > 0 && b < a)
        b = leitorPosAtributo(atributo, Grupo, a);
    if (b == 0)
        return QString();

    QString resto = leitorApara(Grupo.mid(b - 1 + atributo.size()));
    const qsizetype duplas = resto.indexOf(QLatin1Char('"'));
    const qsizetype simples = resto.indexOf(QLatin1Char('\''));
    if (duplas < 0 && simples < 0)
        return QString();
    // Whichever quote comes first encloses the value, and only the same kind closes it, so the
    // other kind can appear inside.
    const qsizetype abre = (duplas < 0) ? simples : (simples < 0) ? duplas : qMin(duplas, simples);
    const QChar aspas = resto.at(abre);
    resto = leitorApara(resto.mid(abre + 1));
    const qsizetype fecha = resto.indexOf(aspas);
    // Covers a missing closing quote and an empty value alike: both read as an empty string.
    if (fecha <= 0)
        return QString();
    QString valor = resto.left(fecha);

    const qsizetype cdata = valor.indexOf(QLatin1String("<![CDATA["));
    // The content of a CDATA section is literal, so only its markers are removed and no entity in
    // it is decoded.
    if (cdata >= 0) {
        valor.remove(cdata, 9);
        const qsizetype fimCdata = valor.indexOf(QLatin1String("]]>"));
        if (fimCdata >= 0)
            valor.remove(fimCdata, 3);
    } else {
        valor.replace(QLatin1String("&amp;"), QLatin1String("&"));
        valor.replace(QLatin1String("&lt;"), QLatin1String("<"));
        valor.replace(QLatin1String("&gt;"), QLatin1String(">"));
        valor.replace(QLatin1String("&quot;"), QLatin1String("\""));
        valor.replace(QLatin1String("&#39;"), QLatin1String("'"));
        valor = leitorDecodifica(valor, false, true);
    }
    return leitorApara(valor);
}

double TLeitor::LerDecimal(const QString &conteudo)
{
    // "." and "," both separate decimals; every separator but the last is a thousands mark.
    QString texto = conteudo.trimmed();
    // The last separator is taken as the decimal one: "1.234,56" gives 1234.56, and "1.234.567"
    // gives 1234.567. A lone separator is therefore a decimal one too, and "1,234" is 1.234. Text
    // that is no number gives 0.
    const qsizetype ultimo = qMax(texto.lastIndexOf(QLatin1Char('.')), texto.lastIndexOf(QLatin1Char(',')));
    if (ultimo >= 0) {
        QString limpo;
        for (qsizetype k = 0; k < texto.size(); ++k) {
            const QChar c = texto.at(k);
            if (k == ultimo)
                limpo += QLatin1Char('.');
            else if (c != QLatin1Char('.') && c != QLatin1Char(','))
                limpo += c;
        }
        texto = limpo;
    }
    bool ok = false;
    const double v = texto.toDouble(&ok);
    return ok ? v : 0.0;
}

// Position of the last occurrence counted from 1, or 0 when there is none or SubStr is empty.
int TLeitor::PosLast(const QString &SubStr, const QString &S)
{
    PDV_CHECK(!SubStr.isEmpty(), return 0);
    return int(S.lastIndexOf(SubStr) + 1);
}

// Saves the current group on a stack, so that a caller can extract another group and come back.
// The texts stored by level are not part of it.
void TLeitor::GroupStore()
{
    m_grupos.append(Grupo);
}

void TLeitor::GroupRestore(bool ARemoveLast)
{
    // With nothing saved, the whole document becomes the current group.
    if (m_grupos.isEmpty()) {
        Grupo = Arquivo;
        return;
    }
    Grupo = m_grupos.last();
    // Without the removal the same group can be restored again, for instance once per item of a
    // loop.
    if (ARemoveLast)
        m_grupos.removeLast();
}

QString TLeitor::DecodificaEntidades(const QString &texto)
{
    // Accepts named, decimal and hexadecimal references, while rAtributo asks for hexadecimal ones
    // only.
    return leitorDecodifica(texto, true, false);
}
