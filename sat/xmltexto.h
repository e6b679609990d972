// The text handling shared by the SAT documents: declaration, character set and files.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace XmlTexto {

// Whether the first 50 characters declare UTF-8 ("encoding" before "utf-8", any case).
bool DeclaraUTF8(const QString &texto);
// The text without its leading XML declaration.
QString RemoveDeclaracao(const QString &texto);
// The text as UTF-8 bytes behind <?xml version="1.0" encoding="UTF-8"?>, unless it already declares UTF-8.
QByteArray ComDeclaracaoUTF8(const QString &texto);
// The bytes as text: UTF-8 without its declaration when they declare it (code page 1252 when they are no
// valid UTF-8), code page 1252 otherwise.
QString Decodifica(const QByteArray &bytes);
// Writes the bytes through a temporary file renamed over the target, so a failed write leaves an existing
// file as it was. Throws PdvError naming the file.
void Grava(const QString &nomeArquivo, const QByteArray &bytes);
// The file's bytes. Throws PdvError naming the file.
QByteArray Le(const QString &nomeArquivo);

} // namespace XmlTexto
