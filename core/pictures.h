// Product pictures and logos: shrinking to a JPEG and reading a picture blob.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QImage>

// Loads the picture `origem`; when it is wider than `larguraMaxima` it is scaled to
// that width (height in proportion, rounded), else taken at its own size; saved as
// JPEG with `qualidade` (0-100) as the folder of `origem` + `novoNome` + ".JPG", whose
// path is the answer. Any failure answers `origem` and saves nothing; so does a
// `novoNome` that carries a folder.
QString RedimensionaImagemJPG(const QString &origem, int larguraMaxima, int qualidade, const QString &novoNome);

// The picture in a blob's bytes: the format is detected, else read as JPEG, else as a
// bitmap; a null image when all fail or the field is null. Never throws.
QImage imagemDoBlob(const QByteArray &bytes, bool campoNulo);

// Loads the picture of a blob field of the current record into `imagem`; it stays
// empty when the blob holds no readable picture.
inline void CarregaImagemBlob(const TField &campo, QImage &imagem)
{
    imagem = imagemDoBlob(campo.AsBytes(), campo.IsNull());
}
