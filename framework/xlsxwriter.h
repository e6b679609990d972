// A small writer of spreadsheet files in the Office Open XML package (.xlsx): one worksheet of
// rows, numbers as numbers, texts inline, bold rows and fitted column widths. No widgets.
#pragma once

#include <core/result.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

// XlsxWriter collects the rows of one worksheet and writes the package with libxlsxwriter. Numbers
// (int, double) become numeric cells; dates become dd/mm/yyyy texts; everything else text.
class XlsxWriter {
public:
    // Worksheet names are limited to 31 characters by the format; longer ones are cut.
    void SetNomePlanilha(const QString &nome) { m_nome = nome; }
    QString NomePlanilha() const { return m_nome; }
    void AdicionaLinha(const QVariantList &celulas, bool negrito = false);
    int Linhas() const { return int(m_linhas.size()); }
    bool Negrito(int linha) const { return m_linhas.value(linha).negrito; }
    // Writes the file through a temporary name; a failure carries the reason.
    Result<> Grava(const QString &arquivo) const;

private:
    struct Linha {
        QVariantList celulas;
        bool negrito = false;
    };
    QString m_nome = QStringLiteral("Planilha1");
    QList<Linha> m_linhas;
};
