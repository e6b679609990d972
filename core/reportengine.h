// The document-template engine: the program's own report templates (bands of text lines with field
// placeholders, detail bands, conditions, separators, pictures, barcodes and QR codes on a grid of
// columns), laid out
// over the report datasets in their JSON form and written as PDF, HTML or plain text. No widgets
// here: printing, the preview window, the template designer and the save dialog are a ReportDevice
// the program gives (widgets/reportprinter.h); tests record with tests/support/reportrecorder.h.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QPainter;

// One record of a report dataset: its fields' texts and, by dataset name, its detail records.
struct ReportRecord {
    QHash<QString, QString> campos;
    QHash<QString, QList<ReportRecord>> detalhes;
};

// The datasets of one report, as GerarJsonDataSets (core/datasetjson.h) writes them.
struct ReportData {
    QHash<QString, QList<ReportRecord>> datasets;
    // Pictures the report shows by name (the issuer's logo), beside the datasets.
    QHash<QString, QImage> imagens;
    // Named values every band reads as fields when no record of it has the name (the report's
    // parameters).
    QHash<QString, QString> parametros;
    // Throws PdvError when the text is not that JSON.
    static ReportData fromJson(const QString &json);
};

// What the layout placed, in columns and lines of the page's grid (the first of each is 0).
struct ReportItem {
    enum class Tipo { Texto, Separador, QrCode, Barras, Imagem };
    Tipo tipo = Tipo::Texto;
    int linha = 0;
    int coluna = 0;
    // Columns taken (an expanded text takes two per character); a QR code is square, `linhas` high;
    // a Code 128 barcode spans the page, `linhas` high; a picture fills its box keeping its shape.
    int colunas = 0;
    int linhas = 1;
    QString texto;
    bool negrito = false;
    bool expandido = false;
    // Below 1: a text drawn that much smaller so it keeps to one line.
    double escala = 1.0;
    // A QR code whose content starts with the UTF-8 byte-order mark.
    bool marcaUtf8 = false;
    QImage imagem;
};

struct ReportPage {
    int colunas = 48;
    double larguraMm = 72;  // the printable width
    double margemMm = 4;
    // A page shorter than this is given this length (cut-sheet paper: a template with a sheet
    // length breaks its records onto sheets of it); 0: as long as its lines.
    double alturaMinimaMm = 0;
    int linhas = 0;
    QList<ReportItem> itens;
    // Line ranges [first, end) a sheet break must not cut (the lines of one detail record).
    QList<QPair<int, int>> juntas;

    double larguraColunaMm() const { return larguraMm / colunas; }
    // A line is as high as a column is wide times the monospaced face's height to advance ratio.
    double alturaLinhaMm() const { return larguraColunaMm() * 2.0; }
    // The whole page, margins included: a roll page is as long as its lines.
    double alturaPaginaMm() const { return std::max(alturaMinimaMm, linhas * alturaLinhaMm() + 2 * margemMm); }
    double larguraPaginaMm() const { return larguraMm + 2 * margemMm; }
    // The texts of the page as they read, line by line (QR codes and barcodes by their content).
    QStringList linhasTexto() const;
};

// A template: one "pagina" line ("colunas=", "largura=" and "margem=" in mm, and for cut sheets
// "altura=" the sheet's length, margins included), then a "banda <dataset>" block repeated per
// record of that dataset (each record its own page; on cut sheets its own sheets, as many as its
// body needs, the header band repeated at the top of each and the footer at the bottom, "{Folha}"
// the sheet as "n/m" of the record's). Inside a band, one command per line:
//   texto [e|c|d] [n] [x] [a] : text  a text left, centred or right, bold, expanded; long texts
//                                     wrap, or with "a" are drawn smaller to keep to one line (down
//                                     to a little over half the size, then they wrap)
//   par [n] : left | right            left text and right text on one line
//   linha                             a separator across the page
//   espaco                            an empty line
//   qrcode <columns> [bom] : text     a QR code of that width, centred ("bom": the content starts
//                                     with the UTF-8 byte-order mark)
//   barras <lines> : text             a Code 128 barcode that many lines high, centred
//   imagem <columns> <lines> [e|c|d] : name
//                                     a picture of ReportData::imagens (or a picture file) in a box
//                                     of that size; nothing when there is none
//   lado qrcode <columns> [bom] : text ... fim
//   lado imagem <columns> <lines> : name ... fim
//                                     the QR code or picture at the left, the block's commands in
//                                     the columns beside it; without one they take the whole width
//   detalhe <dataset> [n] ... fim     repeated per record of that detail of the current record
//                                     (its first n records only, when given)
//   se <field> ... fim                only when the field is not empty, a zero amount nor "False"
//   senao <field> ... fim             only when it is
//   titulo ... fim                    the title band: on the first page only, at its top
//   cabecalho ... fim                 the header band: at the top of every page
//   rodape ... fim                    the footer band: at the bottom of every page
//   subrelatorio                      a placeholder: in a title, header or footer band, the band's
//                                     shared template (ReportSubRelatorios) at the start of each
//                                     report; anywhere else nothing
//   variavel <name> [e|c|d] [n]       a text its calculation gives (SetCalculo), with the page's
//                                     number over the whole report; empty without one
// "{Field}" takes the field of the current record (a detail record first, then its master);
// "#" starts a comment line.
class ReportTemplate;

// Where the placeholders of a title, header or footer band take their shared template from: the
// program installs one (ReportTemplate::SetSubRelatorios). Asked once per band placeholder at the
// start of each report; none leaves the placeholder as designed (empty).
class ReportSubRelatorios {
public:
    enum class Banda { Titulo, Cabecalho, Rodape };
    virtual ~ReportSubRelatorios();
    virtual std::optional<ReportTemplate> carrega(Banda banda) = 0;
};

class ReportTemplate {
public:
    // The text of a variable for the page it is on (its number over the whole report, from 1).
    using Calculo = std::function<QString(int pagina)>;
    static void SetSubRelatorios(std::shared_ptr<ReportSubRelatorios> carregador);
    // The calculation of a variable of this template (a shared template's travels with it).
    void SetCalculo(const QString &variavel, Calculo calculo);
    bool TemVariavel(const QString &nome) const { return m_variaveis.contains(nome); }

    // Throws PdvError naming the line of the first fault.
    static ReportTemplate parse(const QString &texto);
    // The file's text (UTF-8); throws PdvError when it cannot be read or parsed.
    static ReportTemplate load(const QString &arquivo);

    QString texto() const { return m_texto; }
    // One page per record of the band's dataset; none when the dataset has no record.
    QList<ReportPage> render(const ReportData &dados) const;

    struct Comando;

private:
    QString m_texto;
    QString m_dataset;
    ReportPage m_pagina;
    std::shared_ptr<const QList<Comando>> m_comandos;
    QStringList m_variaveis;
    QHash<QString, Calculo> m_calculos;
};

namespace ReportOutput {
// Writes the pages to a PDF file (one page each, sized to the page), through a renamed temporary.
// Throws PdvError when the file cannot be written.
void pdf(const QList<ReportPage> &paginas, const QString &arquivo, const QString &titulo = {});
// The same PDF into an open device (a stream for an e-mail's attachment).
void pdf(const QList<ReportPage> &paginas, QIODevice &destino, const QString &titulo = {});
// The QR code's modules, one pixel each, with a quiet zone of one module; throws PdvError when the
// content does not fit in a QR code.
QImage qrCode(const QString &conteudo, bool marcaUtf8 = false);
// The pages as one HTML document, QR codes as embedded PNG pictures.
QString html(const QList<ReportPage> &paginas);
// The pages as plain text, a form feed between pages.
QString texto(const QList<ReportPage> &paginas);
// Writes text to a file (UTF-8) through a renamed temporary; throws PdvError on failure.
void gravaTexto(const QString &conteudo, const QString &arquivo);
// Draws one page on a painter whose device has the given dots per millimetre, from its top left.
void desenha(QPainter &painter, const ReportPage &pagina, double pontosPorMm);
} // namespace ReportOutput

// Where a report goes beyond files: the program's is the desktop's printers, a preview window, the
// template designer and the save dialog. Failures are thrown as PdvError.
class ReportDevice {
public:
    virtual ~ReportDevice();
    // Prints on the named printer (empty: the default one).
    virtual void imprime(const QList<ReportPage> &paginas, const QString &impressora, int copias) = 0;
    // The preview window, modal.
    virtual void mostra(const QList<ReportPage> &paginas, const QString &titulo) = 0;
    // The designer: edits the template's text with a live preview over the data; true when the
    // operator saves, with the new text in `modelo`. With `recusaPrevia` set, asking for the
    // preview shows that text instead.
    virtual bool edita(QString &modelo, const ReportData &dados, const QString &titulo,
                       const QString &recusaPrevia = QString()) = 0;
    // A save dialog (the overwrite question included); empty when the operator leaves it.
    virtual QString escolheArquivo(const QString &filtro, const QString &extensao) = 0;
    // The printer dialog, opened on `impressora` (empty: the default one): the operator's printer
    // and copies come back; false when the operator leaves it.
    virtual bool configura(QString &impressora, int &copias) = 0;
};

// One run of a report over its datasets' JSON: printed, previewed, exported (format 1 PDF, 2 HTML,
// 3 text) or opened in the designer, whose saved text replaces the template file once it reads. The
// logo is the picture "Logo" (a file that does not read is left out, with a warning). Without a
// device every run but the export raises ServicoAusente naming `servico`.
struct ReportRun {
    enum class Operacao { Imprimir, Visualizar, Exportar, Editar };
    QString modelo, dadosJson, logo, impressora, arquivo, titulo;
    const char *servico = "impressão";
    int copias = 1;
    int formato = 1;
    // True when the designer saved the template.
    bool executa(Operacao operacao, ReportDevice *dispositivo) const;
};
