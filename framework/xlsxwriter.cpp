#include <framework/xlsxwriter.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <zip.h>

#include <algorithm>
#include <vector>

namespace {

QByteArray xmlEscape(const QString &texto)
{
    QByteArray out;
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters are not allowed in XML 1.0 text.
            if (c.unicode() < 32 && c.unicode() != '\t' && c.unicode() != '\n' && c.unicode() != '\r')
                out += ' ';
            else
                out += QString(c).toUtf8();
        }
    }
    return out;
}

QByteArray colunaRef(int coluna)
{
    QByteArray ref;
    int n = coluna + 1;
    while (n > 0) {
        const int r = (n - 1) % 26;
        ref.prepend(char('A' + r));
        n = (n - 1) / 26;
    }
    return ref;
}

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

QString textoCelula(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString();
}

const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

const char kRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

const char kWorkbookRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

// Style 0 plain, style 1 bold.
const char kStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

bool adiciona(zip_t *z, const char *nome, const QByteArray &conteudo, QString *erro)
{
    // libzip reads the buffer at close time, so it must own a copy.
    void *copia = malloc(size_t(conteudo.size()));
    if (!copia && conteudo.size() > 0)
        return false;
    memcpy(copia, conteudo.constData(), size_t(conteudo.size()));
    zip_source_t *src = zip_source_buffer(z, copia, zip_uint64_t(conteudo.size()), 1);
    if (!src || zip_file_add(z, nome, src, ZIP_FL_ENC_UTF_8) < 0) {
        if (src)
            zip_source_free(src);
        if (erro)
            *erro = QString::fromUtf8(zip_strerror(z));
        return false;
    }
    return true;
}

} // namespace

void XlsxWriter::AdicionaLinha(const QVariantList &celulas, bool negrito)
{
    m_linhas.append({celulas, negrito});
}

QByteArray XlsxWriter::planilhaXml() const
{
    int colunas = 0;
    for (const Linha &l : m_linhas)
        colunas = std::max(colunas, int(l.celulas.size()));
    // Columns fitted to their longest text.
    std::vector<int> larguras(size_t(colunas), 8);
    for (const Linha &l : m_linhas)
        for (int c = 0; c < l.celulas.size(); ++c)
            larguras[size_t(c)] = std::max(larguras[size_t(c)], int(textoCelula(l.celulas[c]).size()) + 2);

    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    if (colunas > 0) {
        xml += "<cols>";
        for (int c = 0; c < colunas; ++c)
            xml += "<col min=\"" + QByteArray::number(c + 1) + "\" max=\"" + QByteArray::number(c + 1)
                + "\" width=\"" + QByteArray::number(std::min(larguras[size_t(c)], 255)) + "\" customWidth=\"1\"/>";
        xml += "</cols>";
    }
    xml += "<sheetData>";
    for (int r = 0; r < m_linhas.size(); ++r) {
        const Linha &l = m_linhas[r];
        const QByteArray linha = QByteArray::number(r + 1);
        const QByteArray estilo = l.negrito ? " s=\"1\"" : "";
        xml += "<row r=\"" + linha + "\">";
        for (int c = 0; c < l.celulas.size(); ++c) {
            const QVariant &v = l.celulas[c];
            const QByteArray ref = colunaRef(c) + linha;
            if (v.isNull() || !v.isValid()) {
                if (l.negrito)
                    xml += "<c r=\"" + ref + "\"" + estilo + "/>";
            } else if (numerico(v)) {
                xml += "<c r=\"" + ref + "\"" + estilo + "><v>" + QByteArray::number(v.toDouble(), 'g', 15) + "</v></c>";
            } else {
                xml += "<c r=\"" + ref + "\"" + estilo + " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                    + xmlEscape(textoCelula(v)) + "</t></is></c>";
            }
        }
        xml += "</row>";
    }
    xml += "</sheetData></worksheet>";
    return xml;
}

bool XlsxWriter::Grava(const QString &arquivo, QString *erro) const
{
    const QString temporario = arquivo + QStringLiteral(".tmp");
    QFile::remove(temporario);
    int codigo = 0;
    zip_t *z = zip_open(QFile::encodeName(temporario).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar o arquivo %1").arg(arquivo);
        return false;
    }
    const QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                "<sheets><sheet name=\""
        + xmlEscape(m_nome.left(31).isEmpty() ? QStringLiteral("Planilha1") : m_nome.left(31))
        + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const bool ok = adiciona(z, "[Content_Types].xml", kContentTypes, erro) && adiciona(z, "_rels/.rels", kRels, erro)
        && adiciona(z, "xl/workbook.xml", workbook, erro)
        && adiciona(z, "xl/_rels/workbook.xml.rels", kWorkbookRels, erro)
        && adiciona(z, "xl/styles.xml", kStyles, erro) && adiciona(z, "xl/worksheets/sheet1.xml", planilhaXml(), erro);
    if (!ok) {
        zip_discard(z);
        return false;
    }
    if (zip_close(z) < 0) {
        if (erro)
            *erro = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        return false;
    }
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar o arquivo %1").arg(arquivo);
        QFile::remove(temporario);
        return false;
    }
    return true;
}
