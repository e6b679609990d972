#include "textutils.h"

#include <core/formats.h>

#include <QtCore/QByteArray>

namespace {

QChar asciiUpper(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
}

QChar asciiLower(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c;
}

// Each character of `from` becomes the one at the same place of `to`, in one pass, so a
// replacement is never replaced again.
QString translate(const QString &text, const QString &from, const QString &to)
{
    QString out = text;
    for (QChar &c : out) {
        const int at = from.indexOf(c);
        if (at >= 0)
            c = to.at(at);
    }
    return out;
}

} // namespace

QString CodificaBase64(const QString &texto)
{
    const QByteArray encoded = texto.toUtf8().toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        if (i > 0)
            out += "\r\n";
        out += encoded.mid(i, 76);
    }
    return QString::fromLatin1(out);
}

QString RetiraCaracteresEspeciais(const QString &texto, bool trocaEComercial, bool retiraAspas)
{
    static const QString from = QStringLiteral(
        "àâêôûãõáéíóúàèìòùçüÀÂÊÔÛÃÕÁÉÍÓÚÀÈÌÒÙÇÜªº°#§€Æ„‚£¢‡`´^~¬³²¹¨’");
    static const QString to = QStringLiteral(
        "aaeouaoaeiouaeioucuAAEOUAOAEIOUAEIOUCU     C                ");
    static const QString allowed = QStringLiteral(
        "abcdefghijlkmnopqrstwuvyxzABCDEFGHIJLKMNOPQRSTWUVYXZ0123456789,.;/][-=<>:?{}\"!@#$%&*()_+ ");

    QString s = translate(texto.trimmed(), from, to);
    if (retiraAspas) {
        s.remove(QLatin1Char('\''));
        s.remove(QLatin1Char('"'));
    }
    if (trocaEComercial)
        s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    else
        s.remove(QLatin1Char('&'));
    s.remove(QLatin1Char('<'));
    s.remove(QLatin1Char('>'));
    s.remove(QChar(0x201C));
    s.remove(QChar(0x201D));
    for (QChar &c : s) {
        if (!allowed.contains(c))
            c = QLatin1Char(' ');
    }
    return s.trimmed();
}

QString PreencherZeros(int tamanho, bool mostraZero, qint64 valor)
{
    if (valor == 0 && !mostraZero)
        return QString();
    const quint64 magnitude = valor < 0 ? quint64(0) - quint64(valor) : quint64(valor);
    const QString digits = QString::number(magnitude);
    if (valor >= 0)
        return digits.rightJustified(tamanho, QLatin1Char('0'));
    // The sign takes the place of one padding zero; a number wider than the column keeps
    // every digit.
    return QLatin1Char('-') + digits.rightJustified(tamanho - 1, QLatin1Char('0'));
}

QString Espacos(int quantidade)
{
    return quantidade > 0 ? QString(quantidade, QLatin1Char(' ')) : QString();
}

QString CompletaTexto(const QString &texto, int inicio, int tamanho)
{
    if (tamanho == 0)
        tamanho = int(texto.size());
    const QString padded = texto + Espacos(tamanho);
    return padded.mid(qMax(inicio, 1) - 1, qMax(tamanho, 0));
}

QString AlinhaTexto(const QString &texto, const QString &lado, int tamanho)
{
    if (lado == QLatin1String("D"))
        return texto.rightJustified(tamanho, QLatin1Char(' '));
    return texto.leftJustified(tamanho, QLatin1Char(' '));
}

QString CompletaEsquerda(const QString &texto, int tamanho, const QString &preenchimento)
{
    const QString cut = texto.left(qMax(tamanho, 0));
    return preenchimento.repeated(qMax(tamanho - int(cut.size()), 0)) + cut;
}

QString SomenteNumeros(const QString &texto)
{
    QString out;
    for (QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    }
    return out;
}

QString FormatarMoeda(const QString &formato, int modo, bool consideraMoeda, Currency valor,
                      const QString &simboloMoeda)
{
    QString picture = formato;
    if (consideraMoeda && simboloMoeda == QLatin1String("PYG") && picture.contains(QLatin1Char('.')))
        picture = picture.left(picture.indexOf(QLatin1Char('.')));
    QString text = FormatFloat(picture, valor);
    if (modo == 1)
        text = text.rightJustified(formato.size(), QLatin1Char(' '));
    else if (modo == 2)
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

QString FormatarDecimalPonto(int decimais, Currency valor)
{
    const QString picture = QStringLiteral("0.") + QString(qMax(decimais, 0), QLatin1Char('0'));
    return FormatFloat(picture, valor).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString MinusculasComAcento(const QString &texto)
{
    QString s = texto.trimmed();
    for (QChar &c : s)
        c = asciiLower(c);
    return translate(s, QStringLiteral("ÀÂÊÔÛÃÕÁÉÍÓÚÈÌÒÙÇÜ"), QStringLiteral("àâêôûãõáéíóúèìòùçü"));
}

QString PrimeiraMaiuscula(const QString &texto)
{
    if (texto.isEmpty())
        return texto;
    return asciiUpper(texto.at(0)) + MinusculasComAcento(texto.mid(1));
}

QString DesfazEscapeAmp(const QString &texto)
{
    QString s = texto;
    return s.replace(QStringLiteral("&AMP;"), QStringLiteral("&"), Qt::CaseInsensitive);
}

QString MascaraCPFCNPJ(const QString &numero, const QString &tipo)
{
    if (tipo == QLatin1String("CNPJ"))
        return MaskApply(QStringLiteral("99.999.999/9999-99;0;"), numero);
    if (tipo == QLatin1String("CPF"))
        return MaskApply(QStringLiteral("999.999.999-99;0;"), numero);
    return numero;
}

QString MascaraEdicaoCPFCNPJ(const QString &tipo)
{
    if (tipo.trimmed() == QLatin1String("CNPJ"))
        return QStringLiteral("99.999.999/9999-99;0; ");
    if (tipo.trimmed() == QLatin1String("CPF"))
        return QStringLiteral("999.999.999-99;0; ");
    return QString();
}

QString RetiraClausulaWhere(const QString &sql)
{
    const int at = int(sql.indexOf(QLatin1String("WHERE"), 0, Qt::CaseInsensitive));
    return at < 0 ? sql : sql.left(at);
}

QString CompletaZeros(const QString &texto, int tamanho, const QString &tipo)
{
    if (tipo != QLatin1String("N") || texto.isEmpty() || texto.size() >= tamanho)
        return texto;
    return texto.rightJustified(tamanho, QLatin1Char('0'));
}

QString LimpaTexto(const QString &texto)
{
    return RetiraCaracteresEspeciais(texto, false, true);
}

QString MaiusculasAcentuadas(const QString &texto)
{
    return translate(texto, QStringLiteral("ãõçáéíóúàèìòùü"), QStringLiteral("ÃÕÇÁÉÍÓÚÀÈÌÒÙÜ"));
}

QString ConverteAcentosDOS(const QString &texto)
{
    return translate(texto, QStringLiteral("à‡Æä¡Ö€Çµ‚ˆ£åá#"), QStringLiteral("ÓçãõíÍÇÃÁéêúõa "));
}

int ContaOcorrencias(const QString &subTexto, const QString &texto)
{
    if (subTexto.isEmpty() || texto.isEmpty())
        return 0;
    QString rest = texto;
    rest.remove(subTexto);
    return int((texto.size() - rest.size()) / subTexto.size());
}

QString MontaListaIN(const QString &delimitador, const QString &lista)
{
    if (lista.isEmpty())
        return QString();
    const QStringList items = delimitador.isEmpty() ? QStringList{lista} : lista.split(delimitador);
    QStringList quoted;
    for (const QString &item : items)
        quoted.append(QLatin1Char('\'') + item + QLatin1Char('\''));
    return quoted.join(QLatin1Char(','));
}

void removeFromCommaList(QString &list, const QString &code)
{
    list.replace(QLatin1Char(',') + code + QLatin1Char(','), QStringLiteral(","));
}
