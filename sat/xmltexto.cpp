/*
 * Moves SAT texts between files, bytes and QString while keeping the declared character set true
 * to the bytes. Decodifica drops a UTF-8 declaration once the text is decoded, and
 * ComDeclaracaoUTF8 puts one back when bytes are made. Grava and Le handle raw bytes only, so the
 * caller converts before writing and after reading.
 */
#include <sat/xmltexto.h>

#include <core/codepage1252.h>

#include <platform/pdverror.h>

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>

namespace XmlTexto {

bool DeclaraUTF8(const QString &texto)
{
    const QString inicio = texto.left(50).toLower();
    const qsizetype encoding = inicio.indexOf(QLatin1String("encoding"));
    // A missing "utf-8" gives -1, which is never greater than a found position.
    return encoding >= 0 && inicio.indexOf(QLatin1String("utf-8"), encoding) > encoding;
}

QString RemoveDeclaracao(const QString &texto)
{
    const qsizetype inicio = texto.indexOf(QLatin1String("<?xml"));
    // Only white space may precede the declaration; one embedded further on stays in place.
    if (inicio < 0 || !texto.left(inicio).trimmed().isEmpty())
        return texto;
    const qsizetype fim = texto.indexOf(QLatin1String("?>"), inicio);
    if (fim < 0)
        return texto;
    return texto.left(inicio) + texto.mid(fim + 2);
}

QByteArray ComDeclaracaoUTF8(const QString &texto)
{
    if (DeclaraUTF8(texto))
        return texto.toUtf8();
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + RemoveDeclaracao(texto).toUtf8();
}

QString Decodifica(const QByteArray &bytes)
{
    // The declaration is plain ASCII, which reads the same in both character sets, so this first
    // decoding is enough to find it.
    const QString texto = CodePage1252::decode(bytes);
    if (!DeclaraUTF8(texto))
        return texto;
    // Stateless makes a sequence cut off at the end count as an error, which leads to the fallback
    // below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decodificado = utf8.decode(bytes);
    if (utf8.hasError())
        decodificado = texto;
    return RemoveDeclaracao(decodificado);
}

void Grava(const QString &nomeArquivo, const QByteArray &bytes)
{
    QSaveFile arquivo(nomeArquivo);
    // Without a successful commit, QSaveFile discards the temporary file.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                           .arg(nomeArquivo, arquivo.errorString()));
}

QByteArray Le(const QString &nomeArquivo)
{
    QFile arquivo(nomeArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw PdvError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                           .arg(nomeArquivo, arquivo.errorString()));
    return arquivo.readAll();
}

} // namespace XmlTexto
