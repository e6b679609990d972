// The single-byte code page of the fiscal files: Windows code page 1252, whatever the machine's locale.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace CodePage1252 {

// The bytes of the text; a character the code page lacks becomes "?".
QByteArray encode(const QString &texto);
// The text of the bytes; the five byte values the code page leaves undefined keep their own code.
QString decode(const QByteArray &bytes);
// The text as the code page can hold it: a character it lacks becomes "?".
QString narrow(const QString &texto);

} // namespace CodePage1252
