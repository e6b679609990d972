// Reading back a spreadsheet the program wrote: one part of the .xlsx package as bytes.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <zip.h>

namespace TestSupport {

// The part `nome` ("xl/worksheets/sheet1.xml", "xl/workbook.xml"...) of the package; empty when
// the file or the part is missing.
inline QByteArray parteXlsx(const QString &arquivo, const char *nome)
{
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    if (!z)
        return {};
    QByteArray out;
    if (zip_file_t *f = zip_fopen(z, nome, 0)) {
        char buf[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, qsizetype(n));
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

} // namespace TestSupport
