/*
 * Turns the collected rows into an .xlsx file through libxlsxwriter. AdicionaLinha only stores
 * rows; Grava measures the columns, writes the cells into a temporary file and gives it the final
 * name once the package has closed without error. Failures past that point or before it remove the
 * temporary file and come back as a reason.
 */
#include <framework/xlsxwriter.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <xlsxwriter.h>

#include <algorithm>
#include <vector>

namespace {

// Control characters are not allowed in the sheet's XML text; they become blanks.
QByteArray textoXml(const QString &texto)
{
    // Tab, line feed and carriage return are the only characters below 32 that stay.
    QString limpo = texto;
    for (QChar &c : limpo)
        if (c.unicode() < 32 && c.unicode() != '\t' && c.unicode() != '\n' && c.unicode() != '\r')
            c = QLatin1Char(' ');
    return limpo.toUtf8();
}

// A type outside this list, bool included, is written as text.
bool numerico(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Also used to measure the columns, so widths follow the text really shown for dates.
QString textoCelula(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString();
}

} // namespace

void XlsxWriter::AdicionaLinha(const QVariantList &celulas, bool negrito)
{
    m_linhas.append({celulas, negrito});
}

Result<> XlsxWriter::Grava(const QString &arquivo) const
{
    const QString temporario = arquivo + QStringLiteral(".tmp");
    // A leftover of an interrupted run would otherwise stay in the way of the new file.
    QFile::remove(temporario);
    const auto falha = [&](const QString &motivo) -> Result<> {
        QFile::remove(temporario);
        return Failure(motivo);
    };
    const QString naoCriou = QStringLiteral("Não foi possível criar o arquivo %1").arg(arquivo);

    // Rows are written in order, so the library keeps one row at a time and writes texts
    // inline in the sheet instead of a shared table.
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE;
    lxw_workbook *livro = workbook_new_opt(QFile::encodeName(temporario).constData(), &opcoes);
    if (!livro)
        return falha(naoCriou);
    // The name is cut before the test, and an empty one falls back to Planilha1.
    const QString nome = m_nome.left(31).isEmpty() ? QStringLiteral("Planilha1") : m_nome.left(31);
    lxw_worksheet *folha = workbook_add_worksheet(livro, textoXml(nome).constData());
    if (!folha)  // a name the format refuses ([]:*?/\ or quotes at the ends)
        folha = workbook_add_worksheet(livro, "Planilha1");
    lxw_format *negrito = workbook_add_format(livro);
    format_set_bold(negrito);

    int colunas = 0;
    for (const Linha &l : m_linhas)
        colunas = std::max(colunas, int(l.celulas.size()));
    // Columns fitted to their longest text.
    std::vector<int> larguras(size_t(colunas), 8);
    // Each width is the longest text plus 2, at least 8 and at most 255 when applied: 12
    // characters give 14, 3 characters give 8.
    for (const Linha &l : m_linhas)
        for (int c = 0; c < l.celulas.size(); ++c)
            larguras[size_t(c)] = std::max(larguras[size_t(c)], int(textoCelula(l.celulas[c]).size()) + 2);
    for (int c = 0; c < colunas; ++c)
        worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), std::min(larguras[size_t(c)], 255), nullptr);

    // With constant_memory a finished row cannot be reopened, so rows must go in ascending order.
    for (int r = 0; r < m_linhas.size(); ++r) {
        const Linha &l = m_linhas[r];
        lxw_format *estilo = l.negrito ? negrito : nullptr;
        for (int c = 0; c < l.celulas.size(); ++c) {
            const QVariant &v = l.celulas[c];
            // An empty cell is written only where it carries the bold of its row.
            if (v.isNull() || !v.isValid())
                worksheet_write_blank(folha, lxw_row_t(r), lxw_col_t(c), estilo);
            else if (numerico(v))
                worksheet_write_number(folha, lxw_row_t(r), lxw_col_t(c), v.toDouble(), estilo);
            else
                worksheet_write_string(folha, lxw_row_t(r), lxw_col_t(c), textoXml(textoCelula(v)).constData(), estilo);
        }
    }
    // Closing writes the package and frees workbook, sheet and formats; none may be used
    // afterwards.
    const lxw_error fechou = workbook_close(livro);
    if (fechou == LXW_ERROR_CREATING_XLSX_FILE || fechou == LXW_ERROR_CREATING_TMPFILE)
        return falha(naoCriou);
    if (fechou != LXW_NO_ERROR)
        return falha(QString::fromUtf8(lxw_strerror(fechou)));
    // QFile::rename does not overwrite, so the old file goes first, and only after a complete new
    // one exists.
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo))
        return falha(naoCriou);
    return {};
}
