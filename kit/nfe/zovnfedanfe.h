// The DANFE of an NF-e as the program draws it without the report designer's templates: one page
// with the access key, number, series, protocol, issuer, recipient, items and totals of the note.
#pragma once

#include <core/reportengine.h>

#include <QtCore/QString>

namespace nfe {

class TzovNFeDanfe {
public:
    // The note's fields for the page (dataset "Dados", items in "DadosItens"); a text that is not
    // an NF-e's XML raises PdvError.
    static ReportData Dados(const QString &aXml);
    // The page as PDF in aArquivo; raises PdvError when the note does not read or the file is not
    // written.
    static void ExportarPdf(const QString &aXml, const QString &aArquivo);
};

} // namespace nfe
