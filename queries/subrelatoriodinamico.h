// The shared title, header and footer of printed documents: the placeholders of a template's
// bands take them from RB_ITEM when each report starts.
#pragma once

#include <core/reportengine.h>

#include <QtCore/QString>

class FbDatabase;

// TmyDynamicLoadingSubReport: the program's ReportSubRelatorios. Each load deletes the band's cache
// file in the user's report folder, reads the band's row of RB_ITEM (a negative FOLDER_ID is not
// used), writes its TEMPLATE there and loads it; the footer's "varPageNo" shows "Página " and the
// page's number over the whole report. No row: none, the placeholder stays as designed. A cache
// file that cannot be written or a template that does not read throws.
class TmyDynamicLoadingSubReport : public ReportSubRelatorios {
public:
    // `pastaRelatorios`: the user's report folder, made at the first load when missing.
    TmyDynamicLoadingSubReport(FbDatabase &conexao, const QString &pastaRelatorios);
    std::optional<ReportTemplate> carrega(Banda banda) override;

    // The row and the cache file of a band.
    static QString NomeModelo(Banda banda);
    static QString ArquivoCache(Banda banda);

private:
    FbDatabase &m_conexao;
    QString m_pasta;
};

// The program's loader on the data module's connection and the user's report folder.
void RegistraSubRelatoriosDinamicos(FbDatabase &conexao, const QString &pastaRelatorios);
