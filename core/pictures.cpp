/*
 * Shrinks a picture file to a JPEG of limited width and decodes pictures held in blobs, answering
 * the original path or a null image when something fails.
 */
#include "pictures.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

namespace {

// a * b / c rounded half away from zero, like the Windows MulDiv the picture sizes were worked out with.
int mulDiv(qint64 a, qint64 b, qint64 c)
{
    // Half the divisor is added before the division cuts the fraction off: 500 * 333 / 1000 is
    // 166.5 and gives 167.
    const qint64 p = a * b;
    return int((p + (p >= 0 ? c / 2 : -c / 2)) / c);
}

} // namespace

QString RedimensionaImagemJPG(const QString &origem, int larguraMaxima, int qualidade, const QString &novoNome)
{
    if (novoNome.isEmpty() || novoNome.contains(QLatin1Char('/')) || novoNome.contains(QLatin1Char('\\'))
        || novoNome == QLatin1String(".."))
        return origem;
    QImageReader reader(origem);
    QImage picture = reader.read();
    if (picture.isNull() || picture.width() <= 0)
        return origem;
    if (larguraMaxima > 0 && picture.width() > larguraMaxima) {
        const int height = qMax(1, mulDiv(larguraMaxima, picture.height(), picture.width()));
        picture = picture.scaled(larguraMaxima, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // JPEG has no transparency, so the alpha channel is dropped before writing.
    if (picture.hasAlphaChannel())
        picture = picture.convertToFormat(QImage::Format_RGB32);

    // The picture is already in memory here, so writing over the source itself is possible.
    const QString target = QFileInfo(origem).absolutePath() + QLatin1Char('/') + novoNome + QStringLiteral(".JPG");
    // QSaveFile puts the bytes under the target name only at commit; every return before that
    // leaves an existing file as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return origem;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(qBound(0, qualidade, 100));
    if (!writer.write(picture) || !file.commit())
        return origem;
    return target;
}

QImage imagemDoBlob(const QByteArray &bytes, bool campoNulo)
{
    QImage picture;
    if (picture.loadFromData(bytes))
        return picture;
    if (campoNulo)
        return QImage();
    if (picture.loadFromData(bytes, "JPG"))
        return picture;
    if (picture.loadFromData(bytes, "BMP"))
        return picture;
    return QImage();
}
