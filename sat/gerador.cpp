/*
 * Builds an XML document as plain text, appending to ArquivoFormatoXML in the order of the calls,
 * so a caller opens a group with wGrupo, writes its fields and then closes it. wCampo does the
 * central work: it turns a value into text by its kind, decides whether it counts as empty, checks
 * its length, passes alerts to wAlerta and writes the element. The CNPJ and CPF methods strip the
 * mask and hand the number to wCampo. wGrupo keeps the indentation level and the path FTagNivel,
 * which the alerts show. SalvarArquivo puts the finished text on disk.
 */
#include <sat/gerador.h>

#include <core/codepage1252.h>

#include <core/currency.h>
#include <core/validators.h>
#include <platform/pdverror.h>

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

#include <cmath>

namespace {

// wCampo also compares its alert with this text to know that there is no value to quote after the
// message.
const QString geradorNenhumValor = QStringLiteral("Nenhum valor informado");
const QString geradorConteudoInvalido = QStringLiteral("Conteúdo inválido");

// Decimal places of a decimal kind, or -1 for the other kinds. wCampo relies on the negative
// result to tell that a field has no decimal separator to allow for.
int geradorDecimais(TfisTipoCampo tipo)
{
    switch (tipo) {
    case tcDe1: return 1;
    case tcDe2: return 2;
    case tcDe3: return 3;
    case tcDe4: return 4;
    case tcDe5: return 5;
    case tcDe6: return 6;
    case tcDe7: return 7;
    case tcDe8: return 8;
    case tcDe10: return 10;
    default: return -1;
    }
}

// True for one or more ASCII digits. An empty text is not numeric, and digits of other scripts are
// refused, which QChar::isDigit would accept.
bool geradorTextoNumerico(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Pads on the left up to tamanho; a text that is already as long or longer comes back whole, never
// cut.
QString geradorZerosEsquerda(const QString &texto, int tamanho)
{
    return texto.size() >= tamanho ? texto : QString(tamanho - texto.size(), QLatin1Char('0')) + texto;
}

// The number with exactly `casas` decimals, rounded half away from zero on its shortest decimal form,
// so 1.005 gives 1.01 as a person reading the value expects; no grouping, "." as separator.
QString geradorFormataDecimal(double valor, int casas)
{
    // The shortest form holds just the digits needed to read the same double back, so rounding
    // works on decimal digits and not on the binary remainder. The sign is left out here and put
    // back at the end.
    QString s = QString::number(std::fabs(valor), 'f', QLocale::FloatingPointShortest);
    const qsizetype ponto = s.indexOf(QLatin1Char('.'));
    const QString inteiro = ponto < 0 ? s : s.left(ponto);
    QString fracao = ponto < 0 ? QString() : s.mid(ponto + 1);
    // The first digit past the kept ones decides the rounding, so it must be read before the
    // fraction is cut. A fraction shorter than casas is filled with zeros instead: 2.5 with 2
    // places becomes "2.50".
    const bool sobe = fracao.size() > casas && fracao.at(casas) >= QLatin1Char('5');
    fracao = fracao.left(casas).leftJustified(casas, QLatin1Char('0'));
    QString digitos = inteiro + fracao;
    if (sobe) {
        // Adds one to the last digit and carries through the nines. For 9.996 with 2 places the
        // digits "999" turn into "000", the loop runs off the front, and the "1" put there gives
        // "1000", written as "10.00".
        qsizetype i = digitos.size() - 1;
        for (; i >= 0; --i) {
            if (digitos.at(i) == QLatin1Char('9')) {
                digitos[i] = QLatin1Char('0');
            } else {
                digitos[i] = QChar(digitos.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digitos.prepend(QLatin1Char('1'));
    }
    QString resultado = digitos.left(digitos.size() - casas);
    if (casas > 0)
        resultado += QLatin1Char('.') + digitos.right(casas);
    // A value that rounds to nothing loses its sign: -0.001 with 2 places gives "0.00", not
    // "-0.00".
    const bool zero = !digitos.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (valor < 0 && !zero)
        resultado.prepend(QLatin1Char('-'));
    return resultado;
}

// Date fields take a date, a date-time or a time; anything else is the caller's fault.
QDateTime geradorDataHora(const QVariant &valor, const QString &tag)
{
    // A variant without a value is no error: it becomes the zero date-time, which wCampo then
    // treats as an empty field.
    if (valor.isNull())
        return DataHoraZero();
    switch (valor.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        return dt.isValid() ? dt : DataHoraZero();
    }
    case QMetaType::QDate: {
        const QDate d = valor.toDate();
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : DataHoraZero();
    }
    // A bare time is placed on the zero day, so the time kinds can use it while a date kind sees
    // it as empty.
    case QMetaType::QTime:
        return QDateTime(DataHoraZero().date(), valor.toTime());
    default:
        throw PdvError(QStringLiteral("Valor \"%1\" da tag %2 não é uma data ou hora.").arg(valor.toString(), tag));
    }
}

// Compares the day only, so a time of day on 30 Dec 1899 still counts as no date.
bool geradorDataZero(const QDateTime &dt)
{
    return dt.date() == DataHoraZero().date();
}

// True when the text begins with one of the entries between the bars. Empty parts must be skipped:
// the outer bars of "|a|b|" produce them, and each text starts with an empty string.
bool geradorComecaCom(const QString &lista, const QString &texto)
{
    const QStringList entradas = lista.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &entrada : entradas) {
        if (texto.startsWith(entrada))
            return true;
    }
    return false;
}

// Tells whether the ampersand at pos opens a complete reference such as "&amp;", "&#233;" or
// "&#xE9;". Only the form is checked, so an unknown name like "&foo;" passes too.
bool geradorReferenciaValida(const QString &texto, qsizetype pos)
{
    static const QRegularExpression referencia(
        QStringLiteral("\\G&(#[0-9]+|#x[0-9A-Fa-f]+|[A-Za-z_][A-Za-z0-9._-]*);"));
    return referencia.match(texto, pos, QRegularExpression::NormalMatch,
                            QRegularExpression::AnchorAtOffsetMatchOption).hasMatch();
}

// An attribute value written inside its quotes: what XML forbids there becomes an entity, an ampersand
// that already starts a reference is kept, so a valid value is written byte for byte.
QString geradorEscapaValorAtributo(const QString &valor, QChar aspas)
{
    // Only the quote that encloses the value needs an entity; the other kind of quote may stand as
    // it is, and so may ">".
    QString r;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor.at(i);
        if (c == QLatin1Char('&') && !geradorReferenciaValida(valor, i))
            r += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            r += QStringLiteral("&lt;");
        else if (c == aspas)
            r += aspas == QLatin1Char('"') ? QStringLiteral("&quot;") : QStringLiteral("&#39;");
        else
            r += c;
    }
    return r;
}

// The group's tag text with its attribute values escaped. A value ends at the quote followed by the
// next attribute or by the end of the tag, so a quote inside the value stays inside it.
QString geradorEscapaAtributos(const QString &tag)
{
    // What may follow a closing quote: the end of the tag, with an optional "/" or "?" for
    // self-closing tags and processing instructions, or white space and the name of another
    // attribute with its "=".
    static const QRegularExpression fimDeValor(
        QStringLiteral("\\G(\\s*[/?]?\\s*$|\\s+[A-Za-z_:][-A-Za-z0-9_.:]*\\s*=)"));
    qsizetype i = 0;
    while (i < tag.size() && !tag.at(i).isSpace())
        ++i;
    QString r = tag.left(i);
    // Each turn handles one attribute. When no "=", opening quote or closing quote is found, the
    // loop stops and the rest of the tag is copied unchanged after it.
    while (i < tag.size()) {
        const qsizetype igual = tag.indexOf(QLatin1Char('='), i);
        if (igual < 0)
            break;
        qsizetype abre = igual + 1;
        while (abre < tag.size() && tag.at(abre).isSpace())
            ++abre;
        if (abre >= tag.size() || (tag.at(abre) != QLatin1Char('"') && tag.at(abre) != QLatin1Char('\'')))
            break;
        const QChar aspas = tag.at(abre);
        qsizetype fecha = -1;
        // Tries each matching quote until one is followed by something that can come after a
        // value. In X a="1"2" b="3" the quote after 1 is followed by 2 and is passed over, so the
        // value is 1"2 and is written as 1&quot;2.
        for (qsizetype j = tag.indexOf(aspas, abre + 1); j >= 0; j = tag.indexOf(aspas, j + 1)) {
            if (fimDeValor.match(tag, j + 1, QRegularExpression::NormalMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption).hasMatch()) {
                fecha = j;
                break;
            }
        }
        if (fecha < 0)
            break;
        // Copies from the end of the previous attribute up to and including the opening quote, so
        // names and spacing stay as the caller gave them.
        r += tag.mid(i, abre + 1 - i);
        r += geradorEscapaValorAtributo(tag.mid(abre + 1, fecha - abre - 1), aspas);
        r += aspas;
        i = fecha + 1;
    }
    r += tag.mid(i);
    return r;
}

// Replaces one character by one character, so the length of the text does not change. The table
// holds one entry for each code from 0xC0 to 0xFF, in order: ç is 0xE7, index 39, and gives "c".
// An entry added or dropped would shift the ones after it.
QChar geradorSemAcento(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0xC0 || u > 0xFF)
        return c;
    static const char mapa[] = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";
    return QLatin1Char(mapa[u - 0xC0]);
}

bool geradorControleOuEspaco(QChar c)
{
    return c.unicode() <= 0x20;
}

// Cuts control characters and plain spaces at both ends. It is narrower than QString::trimmed,
// which would also take a no-break space.
QString geradorApara(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && geradorControleOuEspaco(texto.at(inicio)))
        ++inicio;
    while (fim > inicio && geradorControleOuEspaco(texto.at(fim - 1)))
        --fim;
    return texto.mid(inicio, fim - inicio);
}

} // namespace

// The writer and the reader share this value: TLeitor::rCampo returns it for an absent date and
// wCampo takes its day as empty, so a missing date survives a read and a write.
QDateTime DataHoraZero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QString TGerador::LimpaTextoXml(bool retirarEspacos, const QString &texto, bool retirarAcentos,
                                bool substituirQuebras, const QString &quebraLinha)
{
    QString r = texto;
    if (retirarAcentos) {
        // The narrowing comes first because the accent table covers only codes up to 0xFF. After
        // it, whatever is not printable ASCII, a backspace or a line break becomes a space, tabs
        // included.
        r = CodePage1252::narrow(r);
        for (QChar &c : r) {
            c = geradorSemAcento(c);
            const char16_t u = c.unicode();
            if (!(u == 0x08 || u == 0x0A || u == 0x0D || (u >= 0x20 && u <= 0x7E)))
                c = QLatin1Char(' ');
        }
    }
    r = CodePage1252::narrow(r);
    // The ampersand must be replaced before the others, or the "&" of the new entities would be
    // escaped again. A text that already holds "&amp;" comes out as "&amp;amp;", so callers pass
    // plain text.
    r.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    r.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    r.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    r.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    r.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    if (retirarEspacos) {
        // One pass only halves a run: three spaces become two and then one, so it repeats until no
        // pair is left.
        while (r.contains(QLatin1String("  ")))
            r.replace(QLatin1String("  "), QLatin1String(" "));
    }
    if (substituirQuebras && !r.trimmed().isEmpty()) {
        // CR LF is joined into one LF first, so that a Windows line break gives quebraLinha once
        // and not twice.
        r.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        r.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        r.replace(QLatin1Char('\n'), quebraLinha);
    }
    return geradorApara(r);
}

// Escapes every ampersand, even one that starts a reference, so "a&lt;b" becomes "a&amp;lt;b" and
// reads back as given. wGrupo recognises the resulting references and does not escape them a
// second time.
QString TGerador::EscapaAtributo(const QString &valor)
{
    QString r = valor;
    r.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    r.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    r.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return r;
}

QString TGerador::identacao() const
{
    // The level can drop below zero because groups listed in FIgnorarTagIdentacao lower it as
    // well, hence the floor.
    return QString(qMax(0, Opcoes.TamanhoIdentacao * m_nivelIdentacao), QLatin1Char(' '));
}

// Writes one opening or closing tag and keeps the alert path and the indentation in step with it.
// Each opening call needs its closing call with the same Identar, or the later elements are
// indented wrongly.
void TGerador::wGrupo(const QString &TAG, const QString &ID, bool Identar)
{
    Q_UNUSED(ID); // the field code of the group only feeds the fixed-width mirror
    const bool fechamento = TAG.startsWith(QLatin1Char('/'));
    // The prefix goes after the slash of a closing tag: with Prefixo "ns:", "/ide" becomes
    // "/ns:ide". The ignore lists are compared with this text, slash included, so an entry "ide"
    // matches the opening tag only.
    const QString texto = fechamento ? QLatin1Char('/') + Prefixo + TAG.mid(1) : Prefixo + TAG;

    if (!geradorComecaCom(FIgnorarTagNivel, texto)) {
        if (!fechamento) {
            FTagNivel += QLatin1Char('<') + texto + QLatin1Char('>');
        } else {
            const QString nome = texto.mid(1);
            // The path entry of a det group holds its attributes, so "<det>" would not find it.
            // The path is cut from the first "<det" on instead: closing det in "<CFe><det
            // nItem="1"><prod>" leaves "<CFe>".
            if (nome.startsWith(QLatin1String("det"))) {
                const qsizetype p = FTagNivel.indexOf(QLatin1String("<det"));
                if (p >= 0)
                    FTagNivel.truncate(p);
            } else {
                const QString entrada = QLatin1Char('<') + nome + QLatin1Char('>');
                const qsizetype p = FTagNivel.indexOf(entrada);
                if (p >= 0)
                    FTagNivel.remove(p, entrada.size());
            }
        }
    }

    // A closing tag lowers the level before it is written and an opening tag raises it afterwards,
    // so both stand in the same column with their content one step further in.
    if (Identar && fechamento)
        --m_nivelIdentacao;
    if (geradorComecaCom(FIgnorarTagIdentacao, texto))
        --m_nivelIdentacao;

    const QString elemento = QLatin1Char('<') + geradorEscapaAtributos(texto) + QLatin1Char('>');
    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += identacao() + elemento + QLatin1String("\r\n");
    else
        ArquivoFormatoXML += elemento;

    if (Identar && !fechamento)
        ++m_nivelIdentacao;
}

// Works in three steps: the value becomes text with a flag for empty, the length is checked and
// alerted, and the element is written. Alerts never stop the writing; only SomenteValidar, a
// negative ocorrencias or an empty optional value does.
void TGerador::wCampo(TfisTipoCampo Tipo, const QString &ID, const QString &TAG, int min, int max,
                      int ocorrencias, const QVariant &valor, const QString &Descricao, bool ParseTextoXML,
                      const QString &Atributo)
{
    if (ocorrencias < 0)
        return;
    const QString id = ID.trimmed();
    QString atributo = Atributo.trimmed();
    const QString tag = Prefixo + TAG.trimmed();

    const int casas = geradorDecimais(Tipo);
    int nMin = min;
    int nMax = max;
    // The limits count digits, so one more character is allowed for the separator: a tcDe2 field
    // with min 3 accepts "0.50", which has four.
    if (casas >= 0 && !Opcoes.SuprimirDecimais) {
        ++nMin;
        ++nMax;
    }

    QString conteudo;
    bool vazio = false;
    switch (Tipo) {
    case tcStr:
        conteudo = valor.toString().trimmed();
        vazio = conteudo.isEmpty();
        break;
    case tcStrOrig:
        conteudo = valor.toString();
        vazio = conteudo.isEmpty();
        break;
    case tcNumStr:
        // The padding turns an empty value into a row of zeros, so emptiness is judged on the
        // value as given and not on the padded text.
        conteudo = geradorZerosEsquerda(valor.toString().trimmed(), nMin);
        vazio = valor.toString().trimmed().isEmpty();
        break;
    case tcEsp:
        conteudo = valor.toString().trimmed();
        vazio = conteudo.isEmpty();
        if (!geradorTextoNumerico(conteudo))
            wAlerta(id, tag, Descricao, geradorConteudoInvalido);
        break;
    case tcInt:
    case tcInt64: {
        bool ok = false;
        const QString texto = valor.toString().trimmed();
        // A text that is no integer, or is out of range for the kind, counts as 0. Zero is empty
        // only when ocorrencias is 0; a mandatory zero is written, padded to the minimum: 7 with
        // min 3 gives "007".
        conteudo = Tipo == tcInt ? QString::number(texto.toInt(&ok)) : QString::number(texto.toLongLong(&ok));
        if (!ok)
            conteudo = QStringLiteral("0");
        vazio = conteudo == QLatin1String("0") && ocorrencias == 0;
        conteudo = geradorZerosEsquerda(conteudo, nMin);
        break;
    }
    case tcDe1: case tcDe2: case tcDe3: case tcDe4: case tcDe5: case tcDe6: case tcDe7: case tcDe8: case tcDe10: {
        bool ok = false;
        double numero = 0;
        if (valor.userType() == qMetaTypeId<Currency>()) {
            numero = valor.value<Currency>().toDouble();
            ok = true;
        } else if (valor.typeId() != QMetaType::QDateTime && valor.typeId() != QMetaType::QDate) {
            numero = valor.toDouble(&ok);
        }
        // Dates, unreadable texts, NaN and infinities all end here as zero.
        if (!ok || !std::isfinite(numero)) {
            numero = 0;
            conteudo = QStringLiteral("0.00");
        } else if (Opcoes.SuprimirDecimais && numero == std::trunc(numero)) {
            conteudo = geradorFormataDecimal(numero, 0);
        } else {
            conteudo = geradorFormataDecimal(numero, casas);
            conteudo.replace(QLatin1Char('.'), Opcoes.DecimalChar);
        }
        conteudo = geradorZerosEsquerda(conteudo, nMin);
        // Judged on the number and not on its text: an optional tcDe2 holding 0.001 is still
        // written, as "0.00", while an exact 0 is left out.
        vazio = numero == 0 && ocorrencias == 0;
        break;
    }
    case tcDat:
    case tcDatCFe:
    case tcDatVcto:
    case tcDatBol:
    case tcDatHor:
    case tcDatHorCFe: {
        const QDateTime dt = geradorDataHora(valor, tag);
        // The order of the formats must match the index chosen below. The C locale keeps the
        // result independent of the regional settings of the machine.
        static const char *const formatos[] = {"yyyy-MM-dd", "yyyyMMdd", "dd/MM/yyyy", "ddMMyyyy",
                                               "yyyy-MM-dd'T'HH:mm:ss", "yyyyMMddHHmmss"};
        const int indice = Tipo == tcDat ? 0 : Tipo == tcDatCFe ? 1 : Tipo == tcDatVcto ? 2
                         : Tipo == tcDatBol ? 3 : Tipo == tcDatHor ? 4 : 5;
        vazio = geradorDataZero(dt);
        conteudo = QLocale::c().toString(dt, QLatin1String(formatos[indice]));
        break;
    }
    case tcHor:
    case tcHorCFe: {
        const QTime hora = geradorDataHora(valor, tag).time();
        // Midnight stands for no time, so 00:00:00 gives an empty element when mandatory and
        // nothing when optional.
        vazio = hora.hour() == 0 && hora.minute() == 0 && hora.second() == 0;
        conteudo = QLocale::c().toString(hora, Tipo == tcHor ? QStringLiteral("HH:mm:ss") : QStringLiteral("HHmmss"));
        break;
    }
    case tcBoolStr:
        conteudo = valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        vazio = false;
        break;
    }

    const qsizetype tamanho = conteudo.size();
    QString alerta;
    // The length is taken before entities are inserted, so "&" counts as one character. An empty
    // mandatory field is reported only if its minimum is above zero, and an empty optional one is
    // not called too short.
    if (ocorrencias == 1 && vazio && nMin > 0)
        alerta = geradorNenhumValor;
    else if (tamanho < nMin && tamanho > 0)
        alerta = QStringLiteral("Tamanho menor que o mínimo permitido");
    if (tamanho > nMax)
        alerta = QStringLiteral("Tamanho maior que o máximo permitido");
    if (!alerta.isEmpty() && alerta != geradorNenhumValor && !vazio)
        alerta += QStringLiteral(" [") + valor.toString() + QLatin1Char(']');
    wAlerta(id, tag, Descricao, alerta);

    // In this mode the checks above have run and the document text stays as it was.
    if (Opcoes.SomenteValidar)
        return;
    if (!atributo.isEmpty())
        atributo.prepend(QLatin1Char(' '));
    QString elemento;
    if (ocorrencias == 1 && vazio) {
        elemento = Opcoes.TagVaziaNoFormatoResumido
                       ? QLatin1Char('<') + tag + atributo + QStringLiteral("/>")
                       : QLatin1Char('<') + tag + atributo + QStringLiteral("></") + tag + QLatin1Char('>');
    } else if (ocorrencias == 1 || !vazio) {
        // The cleaning is skipped when ParseTextoXML is false, so the content must then already be
        // well-formed XML.
        const QString texto = ParseTextoXML ? LimpaTextoXml(Opcoes.RetirarEspacos, conteudo, Opcoes.RetirarAcentos,
                                                            true, Opcoes.QuebraLinha)
                                            : conteudo;
        elemento = QLatin1Char('<') + tag + atributo + QLatin1Char('>') + texto + QStringLiteral("</") + tag
                   + QLatin1Char('>');
    } else {
        return;
    }
    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += identacao() + elemento + QLatin1String("\r\n");
    else
        ArquivoFormatoXML += elemento;
}

// Up to 11 digits make a CPF; more digits, a letter or an empty number make a CNPJ. With
// PreencheZeros, ten digits get one leading zero as a CPF and twelve get two as a CNPJ.
void TGerador::wCampoCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF, bool obrigatorio,
                             bool PreencheZeros)
{
    const int ocorrencias = obrigatorio ? 1 : 0;
    // Mask characters go; the letters of an alphanumeric CNPJ stay (upper-cased, as it is issued).
    QString numero;
    bool letras = false;
    for (QChar c : CNPJCPF.trimmed()) {
        if (c.unicode() < 128 && c.isLetterOrNumber()) {
            numero += c.toUpper();
            letras = letras || c.isLetter();
        }
    }
    qsizetype n = numero.size();
    if (!letras && n >= 1 && n <= 11) {
        if (PreencheZeros && n != 11) {
            numero = geradorZerosEsquerda(numero, 11);
            n = 11;
        }
        wCampo(tcStr, ID2, QStringLiteral("CPF"), 0, 11, ocorrencias, numero);
        if (!ValidarCPF(numero))
            wAlerta(ID2, QStringLiteral("CPF"), QStringLiteral("CPF"), geradorConteudoInvalido);
    } else {
        // An empty mandatory number is filled to fourteen zeros and then checked like the others;
        // an empty optional one stays empty and writes nothing. A longer number keeps its first 14
        // characters.
        if (PreencheZeros && (obrigatorio || n > 0) && n != 14) {
            numero = n > 14 ? numero.left(14) : geradorZerosEsquerda(numero, 14);
            n = 14;
        }
        wCampo(tcStr, ID1, QStringLiteral("CNPJ"), 0, 14, ocorrencias, numero);
        if (n > 0 && !ValidarCNPJ(numero))
            wAlerta(ID1, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), geradorConteudoInvalido);
    }
    // With PreencheZeros the length is by now 0, 11 or 14, so this alert concerns numbers passed
    // on without padding.
    if (n != 0 && n != 11 && n != 14)
        wAlerta(ID1 + QLatin1Char('-') + ID2, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"),
                geradorConteudoInvalido);
}

void TGerador::wCampoCNPJ(const QString &ID, const QString &CNPJ, int cPais, bool obrigatorio)
{
    // A party abroad gets an empty element and no number check. The minimum of 0 keeps wCampo from
    // raising an alert for the missing value.
    if (cPais != 1058) {
        wCampo(tcStr, ID, QStringLiteral("CNPJ"), 0, 0, 1, QString());
        return;
    }
    QString numero;
    for (QChar c : CNPJ.trimmed()) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            numero += c.toUpper();
    }
    // An alphanumeric number is no digit string: it is written as text and checked on its own rule.
    const bool letras = !geradorTextoNumerico(numero) && !numero.isEmpty()
                        && numero.contains(QRegularExpression(QStringLiteral("[A-Z]")));
    wCampo(letras ? tcStr : tcEsp, ID, QStringLiteral("CNPJ"), 14, 14, obrigatorio ? 1 : 0, numero,
           QStringLiteral("CNPJ(MF)"));
    if (!ValidarCNPJ(numero))
        wAlerta(ID, QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"), geradorConteudoInvalido);
}

void TGerador::wCampoCPF(const QString &ID, const QString &CPF, int cPais, bool obrigatorio)
{
    if (cPais != 1058) {
        wCampo(tcStr, ID, QStringLiteral("CPF"), 0, 0, 1, QString());
        return;
    }
    QString numero;
    for (QChar c : CPF.trimmed()) {
        // Only digits are kept, so "123.456.789-09" becomes "12345678909". Nothing is padded here:
        // a shorter number is written as it is and gets the alert for its size.
        if (c.isDigit() && c.unicode() < 128)
            numero += c;
    }
    wCampo(tcEsp, ID, QStringLiteral("CPF"), 11, 11, obrigatorio ? 1 : 0, numero, QStringLiteral("CPF"));
    if (!ValidarCPF(numero))
        wAlerta(ID, QStringLiteral("CPF"), QStringLiteral("CPF"), geradorConteudoInvalido);
}

void TGerador::wAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta)
{
    if (Alerta.trimmed().isEmpty())
        return;
    // Uses the path as it stands at the time of the call, so a field must be written while its
    // group is open. With the default format, a CPF alert in ide reads "TAG:<CFe><ide>
    // ID:X1/CPF(CPF) - Conteúdo inválido.".
    QString linha = Opcoes.FormatoAlerta;
    linha.replace(QLatin1String("%TAGNIVEL%"), FTagNivel);
    linha.replace(QLatin1String("%TAG%"), TAG);
    linha.replace(QLatin1String("%ID%"), ID);
    linha.replace(QLatin1String("%MSG%"), Alerta);
    linha.replace(QLatin1String("%DESCRICAO%"), Descricao.trimmed());
    ListaDeAlertas.append(linha);
}

void TGerador::wTexto(const QString &Texto)
{
    ArquivoFormatoXML += Texto;
}

bool TGerador::SalvarArquivo(const QString &CaminhoArquivo, TfisFormatoGravacao FormatoGravacao)
{
    QSaveFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                           .arg(CaminhoArquivo, arquivo.errorString()));
    if (FormatoGravacao == fgXML)
        arquivo.write(CodePage1252::encode(ArquivoFormatoXML + QLatin1String("\r\n")));
    // QSaveFile remembers a failed write and makes commit fail, so the result of write needs no
    // test of its own. Until commit succeeds, an existing file at this path keeps its content.
    if (!arquivo.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                           .arg(CaminhoArquivo, arquivo.errorString()));
    return true;
}
