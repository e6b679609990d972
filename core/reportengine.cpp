/*
 * Turns a text template and JSON records into laid-out pages, and the pages into PDF, HTML, plain
 * text or calls to a ReportDevice. ReportTemplate::parse builds a tree of commands; render walks
 * it for each record of the band's dataset through ReportLayout, which places items on a grid of
 * lines and columns. ReportOutput draws that grid and knows neither template nor data.
 * ReportRun::executa joins the steps. The loader of shared bands is one for the process and must
 * be set before a render that needs it. Template, data and file errors are thrown as PdvError.
 */
#include <core/reportengine.h>

#include <core/check.h>
#include <core/code128.h>

#include <platform/pdverror.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <qrencode.h>

#include <algorithm>
#include <climits>
#include <cmath>

ReportDevice::~ReportDevice() = default;

// One parsed template command. The same struct serves every kind, so a field's meaning depends on
// tipo: colunas is a width for a QR code or picture, a height in lines for Barras and the record
// limit for Detalhe, where 0 is no limit. Block commands keep their contents in filhos.
struct ReportTemplate::Comando {
    enum class Tipo {
        Texto,
        Par,
        Separador,
        Espaco,
        QrCode,
        Barras,
        Imagem,
        Lado,
        Detalhe,
        Se,
        Senao,
        Titulo,
        Cabecalho,
        Rodape,
        SubRelatorio,
        Variavel
    };
    Tipo tipo = Tipo::Texto;
    // "e" is left, "c" centre and "d" right, as colunaAlinhada reads them.
    QChar alinhamento = QLatin1Char('e');
    bool negrito = false;
    bool expandido = false;
    // Shrinks each line to the region's width before wrapping is tried.
    bool ajusta = false;
    // Puts the UTF-8 byte order mark before a QR code's content.
    bool marcaUtf8 = false;
    // texto and direita may hold {field} marks, filled at layout time; nome is a dataset, field or
    // variable name, by kind.
    QString texto, direita, nome;
    int colunas = 0;
    // A picture's height; a QR code's height follows from its width instead.
    int linhas = 0;
    // A "lado" block: its picture is a QR code (else an image).
    bool ladoQrCode = false;
    QList<Comando> filhos;
};

namespace {

using Comando = ReportTemplate::Comando;

// How small a text may be drawn to keep to one line: the smallest legible size of a roll receipt.
constexpr double kReportEscalaMinima = 6.0 / 11.0;

// A record with nothing in any field is what an empty dataset gives: no record at all.
bool reportRegistroVazio(const ReportRecord &r)
{
    // Only the fields count: a record without fields is empty here even when it has details, since
    // all_of is true for an empty range.
    return std::all_of(r.campos.cbegin(), r.campos.cend(), [](const QString &v) { return v.isEmpty(); });
}

// Each record is an array of objects: a field has Name and Value, a detail dataset has Type
// "dataset" and Items, which are read by the same function. Values are taken with toString, which
// gives an empty text for a JSON number or boolean, so amounts must arrive as strings.
QList<ReportRecord> reportRegistros(const QJsonArray &itens)
{
    QList<ReportRecord> saida;
    for (const QJsonValue &item : itens) {
        ReportRecord r;
        for (const QJsonValue &v : item.toArray()) {
            const QJsonObject o = v.toObject();
            const QString nome = o.value(QStringLiteral("Name")).toString();
            if (o.value(QStringLiteral("Type")).toString() == QLatin1String("dataset"))
                r.detalhes.insert(nome, reportRegistros(o.value(QStringLiteral("Items")).toArray()));
            else
                r.campos.insert(nome, o.value(QStringLiteral("Value")).toString());
        }
        // Applied at every depth, so a band or detail over an empty dataset lays out nothing.
        if (!reportRegistroVazio(r))
            saida << r;
    }
    return saida;
}

// Empty, "False" and a zero amount ("0", "0,00") are false.
bool reportVerdadeiro(const QString &v)
{
    // Matches texts made only of zeros, dots and commas: "0.000,00" is false, "0,01" is true.
    static const QRegularExpression zero(QStringLiteral("^[0.,]+$"));
    return !v.isEmpty() && !zero.match(v).hasMatch() && v.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// Words first; a word longer than the line is cut.
QStringList reportQuebra(const QString &texto, int largura)
{
    QStringList linhas;
    // A width of 0 would keep the cutting loop below from ending, because left(0) takes nothing
    // off the word.
    largura = std::max(1, largura);
    QString t = texto;
    t.remove(QLatin1Char('\r'));
    // An empty paragraph still gives one empty line, so the result has at least one entry; the
    // takeLast in the "par" command relies on it.
    for (const QString &paragrafo : t.split(QLatin1Char('\n'))) {
        QString atual;
        // Blanks in a row split into empty words. Inside a line they are joined back and kept;
        // leading ones vanish, because an empty atual is simply replaced by the next word.
        for (QString palavra : paragrafo.split(QLatin1Char(' '))) {
            // The line begun so far is closed first. A word of 25 characters in 10 columns then
            // leaves two full lines and a rest of 5, which the next word may still join.
            while (palavra.size() > largura) {
                if (!atual.isEmpty()) {
                    linhas << atual;
                    atual.clear();
                }
                linhas << palavra.left(largura);
                palavra = palavra.mid(largura);
            }
            if (atual.isEmpty())
                atual = palavra;
            else if (atual.size() + 1 + palavra.size() <= largura)
                atual += QLatin1Char(' ') + palavra;
            else {
                linhas << atual;
                atual = palavra;
            }
        }
        linhas << atual;
    }
    return linhas;
}

// Stands for the sheet "n/m" until the document's sheets are counted.
const QChar reportMarcaFolha(0x2400);

// Runs commands for one record and adds their items to a page. m_pagina.linhas is the write
// cursor: a command places its items on that line and moves it past them. m_pilha holds the
// records in scope, innermost first. The page, the pictures, the calculations and the records are
// only referred to, so they must outlive the layout.
class ReportLayout {
public:
    ReportLayout(ReportPage &pagina, QList<const ReportRecord *> pilha, const QHash<QString, QImage> &imagens,
                 const QHash<QString, ReportTemplate::Calculo> *calculos = nullptr, int numeroPagina = 0)
        : m_pagina(pagina),
          m_pilha(std::move(pilha)),
          m_imagens(imagens),
          m_largura(pagina.colunas),
          m_calculos(calculos),
          m_numeroPagina(numeroPagina)
    {
    }

    void executa(const QList<Comando> &comandos)
    {
        for (const Comando &c : comandos)
            executa(c);
    }

private:
    // Searches from the innermost record outwards, so a detail's field hides one of the same name
    // in its parent. A field that exists but is empty ends the search too. An unknown name gives
    // an empty text, not an error.
    QString campo(const QString &nome) const
    {
        for (const ReportRecord *r : m_pilha) {
            const auto it = r->campos.constFind(nome);
            if (it != r->campos.cend())
                return *it;
        }
        // The sheet "n/m" of a cut-sheet document, known once all its sheets are laid out.
        if (nome == QLatin1String("Folha"))
            return QString(reportMarcaFolha);
        return {};
    }

    // Fills the {name} marks in one pass, so braces inside a value are not expanded again. "{Qtd}
    // x {Preco}" with 2 and 5,00 gives "2 x 5,00". Braces around anything but letters, digits and
    // underscores stay as text.
    QString preenche(const QString &texto) const
    {
        static const QRegularExpression marca(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
        QString saida;
        qsizetype pos = 0;
        for (auto it = marca.globalMatch(texto); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            saida += texto.mid(pos, m.capturedStart() - pos) + campo(m.captured(1));
            pos = m.capturedEnd();
        }
        return saida + texto.mid(pos);
    }

    // Columns are counted from the region's left edge (a "lado" block moves it).
    void coloca(const QString &texto, int coluna, bool negrito, bool expandido, double escala = 1.0)
    {
        ReportItem i;
        i.linha = m_pagina.linhas;
        i.coluna = m_esquerda + coluna;
        i.texto = texto;
        // The columns taken on paper: 10 expanded characters at scale 0.75 take 15. Taking off
        // 1e-9 keeps a product that floating point leaves a hair above a whole number from costing
        // one more column.
        i.colunas = int(std::ceil(texto.size() * (expandido ? 2 : 1) * escala - 1e-9));
        i.negrito = negrito;
        i.expandido = expandido;
        i.escala = escala;
        // An empty text adds no item, but the callers still move the cursor on, and that is how
        // blank lines come about.
        if (!texto.isEmpty())
            m_pagina.itens << i;
    }

    // Relative to the region, not the page. In 48 columns a text of 11 starts at 18 when centred
    // and at 37 when right-aligned; a text wider than the region starts at 0.
    int colunaAlinhada(QChar alinhamento, int ocupa) const
    {
        return alinhamento == QLatin1Char('c') ? std::max(0, m_largura - ocupa) / 2
            : alinhamento == QLatin1Char('d')  ? std::max(0, m_largura - ocupa)
                                               : 0;
    }

    // The picture a name gives: one of the report's, or a picture file; null when there is none.
    QImage imagemDe(const QString &nome) const
    {
        // The report's own pictures win over a file of the same name.
        const auto it = m_imagens.constFind(nome);
        if (it != m_imagens.cend())
            return *it;
        QImage img;
        if (!nome.isEmpty() && QFileInfo(nome).isFile())
            img.load(nome);
        return img;
    }

    // Places a QR code or a picture at the region's column; its columns, or 0 when there is none.
    int figura(const Comando &c, bool qr, int coluna)
    {
        ReportItem i;
        const QString conteudo = preenche(c.texto);
        if (qr) {
            // Nothing has moved yet, so an empty code takes no lines and the 0 tells Lado that
            // there is no figure.
            if (conteudo.isEmpty())
                return 0;
            i.tipo = ReportItem::Tipo::QrCode;
            // Narrowed to the region when the template asks for more. The height is taken from the
            // narrowed width, so 25 columns give 13 lines.
            i.colunas = std::min(m_largura, c.colunas);
            // Square: a line is two columns high.
            i.linhas = (i.colunas + 1) / 2;
            i.texto = conteudo;
            i.marcaUtf8 = c.marcaUtf8;
        } else {
            i.imagem = imagemDe(conteudo);
            if (i.imagem.isNull())
                return 0;
            i.tipo = ReportItem::Tipo::Imagem;
            i.colunas = std::min(m_largura, c.colunas);
            i.linhas = c.linhas;
            i.texto = conteudo;
        }
        // A negative coluna asks for the command's own alignment; Lado passes 0 to pin the figure
        // to the region's left edge.
        i.coluna = m_esquerda + (coluna < 0 ? colunaAlinhada(c.alinhamento, i.colunas) : coluna);
        i.linha = m_pagina.linhas;
        m_pagina.itens << i;
        m_pagina.linhas += i.linhas;
        return i.colunas;
    }

    // Lays out one command and leaves the cursor on the first line after it. Block commands go
    // back through the list version above, which is what lets details, conditions and side blocks
    // nest.
    void executa(const Comando &c)
    {
        const int w = m_largura;
        switch (c.tipo) {
        case Comando::Tipo::Texto: {
            const int fator = c.expandido ? 2 : 1;
            const QString texto = preenche(c.texto);
            if (c.ajusta) {
                for (QString l : texto.split(QLatin1Char('\n'))) {
                    l.remove(QLatin1Char('\r'));
                    // Each line gets a scale of its own. In 48 columns, 60 characters are drawn at
                    // 0.8; 100 would need 0.48, which is under the limit of 6/11, about 0.545, and
                    // are wrapped instead.
                    const double escala = l.size() * fator <= w ? 1.0 : double(w) / (l.size() * fator);
                    if (escala >= kReportEscalaMinima) {
                        coloca(l, colunaAlinhada(c.alinhamento, int(std::ceil(l.size() * fator * escala - 1e-9))), c.negrito,
                               c.expandido, escala);
                        ++m_pagina.linhas;
                        continue;
                    }
                    // Too long even at the smallest size: that size, wrapped.
                    for (const QString &parte : reportQuebra(l, int(w / (fator * kReportEscalaMinima)))) {
                        // A region of 40 columns holds 73 normal characters at the smallest size,
                        // and a full part of 73 takes those 40 columns again.
                        const int ocupa = int(std::ceil(parte.size() * fator * kReportEscalaMinima - 1e-9));
                        coloca(parte, colunaAlinhada(c.alinhamento, ocupa), c.negrito, c.expandido, kReportEscalaMinima);
                        ++m_pagina.linhas;
                    }
                }
                break;
            }
            // Expanded characters are two columns wide, so such a text wraps at half the region:
            // 24 characters in 48 columns.
            for (const QString &l : reportQuebra(texto, w / fator)) {
                coloca(l, colunaAlinhada(c.alinhamento, int(l.size()) * fator), c.negrito, c.expandido);
                ++m_pagina.linhas;
            }
            break;
        }
        // A left and a right text, such as a label and its amount. The left one wraps over the
        // whole region and only its last line shares a row with the right one. When the two do not
        // fit with a blank between them, the right text gets the next line: in 48 columns, 40 and
        // 8 characters need 49 and are parted.
        case Comando::Tipo::Par: {
            const QString direita = preenche(c.direita);
            QStringList esquerda = reportQuebra(preenche(c.texto), w);
            const QString ultima = esquerda.takeLast();
            for (const QString &l : std::as_const(esquerda)) {
                coloca(l, 0, c.negrito, false);
                ++m_pagina.linhas;
            }
            if (ultima.size() + 1 + direita.size() > w) {
                coloca(ultima, 0, c.negrito, false);
                ++m_pagina.linhas;
                // A right text longer than the region keeps its last characters, so the end of an
                // amount is what survives.
                coloca(direita.right(w), w - int(std::min<qsizetype>(w, direita.size())), c.negrito, false);
            } else {
                coloca(ultima, 0, c.negrito, false);
                coloca(direita, w - int(direita.size()), c.negrito, false);
            }
            ++m_pagina.linhas;
            break;
        }
        case Comando::Tipo::Separador: {
            ReportItem i;
            i.tipo = ReportItem::Tipo::Separador;
            i.linha = m_pagina.linhas++;
            i.coluna = m_esquerda;
            i.colunas = w;
            m_pagina.itens << i;
            break;
        }
        case Comando::Tipo::Espaco:
            ++m_pagina.linhas;
            break;
        case Comando::Tipo::QrCode: {
            Comando centrado = c;
            centrado.alinhamento = QLatin1Char('c');
            figura(centrado, true, -1);
            break;
        }
        case Comando::Tipo::Imagem:
            figura(c, false, -1);
            break;
        // Places the figure, takes the cursor back to its top line and runs the children in the
        // rest of the region. In 48 columns a figure of 16 leaves them 31 columns, from column 17
        // on, with one empty column between.
        case Comando::Tipo::Lado: {
            const int inicio = m_pagina.linhas;
            const int ocupa = figura(c, c.ladoQrCode, 0);
            // Either there is no figure or no text column would be left beside it. The children
            // then run in the full region, below the figure if one was placed.
            if (ocupa == 0 || ocupa + 2 > w) {
                executa(c.filhos);
                break;
            }
            const int fimFigura = m_pagina.linhas;
            m_pagina.linhas = inicio;
            const int esquerda = m_esquerda, largura = m_largura;
            m_esquerda += ocupa + 1;
            m_largura -= ocupa + 1;
            executa(c.filhos);
            // The region has to be put back before the next command, or all that follows the block
            // would stay narrow.
            m_esquerda = esquerda;
            m_largura = largura;
            // The block ends under the taller of the two sides, so what follows cannot run into
            // the figure.
            m_pagina.linhas = std::max(m_pagina.linhas, fimFigura);
            break;
        }
        case Comando::Tipo::Barras: {
            const QString conteudo = preenche(c.texto);
            if (conteudo.isEmpty())
                break;
            Code128::larguras(conteudo);  // a text no barcode holds fails here, not at the printer
            ReportItem i;
            i.tipo = ReportItem::Tipo::Barras;
            i.coluna = m_esquerda;
            i.colunas = w;
            i.linha = m_pagina.linhas;
            // For this command the template's number is a height in lines; the width is the whole
            // region.
            i.linhas = c.colunas;
            i.texto = conteudo;
            m_pagina.itens << i;
            m_pagina.linhas += i.linhas;
            break;
        }
        // Runs the children once for each detail record, with that record on top of the field
        // search. The dataset is looked up only in the innermost record, so a "detalhe" inside
        // another one reads the details of the inner record.
        case Comando::Tipo::Detalhe: {
            const ReportRecord *atual = m_pilha.first();
            int n = 0;
            // The list returned by value() lives until the loop ends, so the pointer put on
            // m_pilha stays valid while the children run.
            for (const ReportRecord &r : atual->detalhes.value(c.nome)) {
                // With a limit of 3, n is 3 when the fourth record is reached, and the loop stops
                // before laying it out.
                if (c.colunas > 0 && n++ >= c.colunas)
                    break;
                m_pilha.prepend(&r);
                const int inicio = m_pagina.linhas;
                executa(c.filhos);
                // A detail record's lines stay on one sheet.
                if (m_pagina.linhas - inicio > 1)
                    m_pagina.juntas << qMakePair(inicio, m_pagina.linhas);
                m_pilha.removeFirst();
            }
            break;
        }
        // Each of the two tests the field it names itself; a "senao" is not tied to the "se"
        // before it.
        case Comando::Tipo::Se:
        case Comando::Tipo::Senao:
            if (reportVerdadeiro(campo(c.nome)) == (c.tipo == Comando::Tipo::Se))
                executa(c.filhos);
            break;
        // render takes the bands at the top level apart itself. They get here only when nested in
        // another block or brought by a shared template, and then run as plain content.
        case Comando::Tipo::Titulo:
        case Comando::Tipo::Cabecalho:
        case Comando::Tipo::Rodape: executa(c.filhos); break;
        case Comando::Tipo::SubRelatorio:
            // Outside a title, header or footer band a placeholder loads nothing.
            break;
        // A text worked out by the function set for this name, called with the page number.
        // Without a function the text is empty, but the line is taken all the same, so the height
        // does not depend on it.
        case Comando::Tipo::Variavel: {
            const auto it =
                m_calculos ? m_calculos->constFind(c.nome) : QHash<QString, ReportTemplate::Calculo>::const_iterator();
            // The iterator is looked at only when there is a map; the default one made above
            // belongs to no container and must not be compared.
            const QString texto = m_calculos && it != m_calculos->cend() && *it ? (*it)(m_numeroPagina) : QString();
            coloca(texto, colunaAlinhada(c.alinhamento, int(texto.size())), c.negrito, false);
            m_pagina.linhas += 1;
            break;
        }
        }
    }

    ReportPage &m_pagina;
    QList<const ReportRecord *> m_pilha;
    const QHash<QString, QImage> &m_imagens;
    // The region the commands fill: all the page's columns, or those beside a "lado" picture.
    int m_esquerda = 0;
    int m_largura;
    const QHash<QString, ReportTemplate::Calculo> *m_calculos;
    int m_numeroPagina;
};

} // namespace

// Encodes the text as 8-bit data with error correction level M, the 0 leaving the symbol's size to
// the library. The image has one pixel a module and a white border of one module, so 25 modules
// give 27 x 27 pixels; callers scale it up.
QImage ReportOutput::qrCode(const QString &conteudo, bool marcaUtf8)
{
    const QByteArray dados = (marcaUtf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + conteudo.toUtf8();
    QRcode *qr = QRcode_encodeString8bit(dados.constData(), 0, QR_ECLEVEL_M);
    if (!qr)
        throw PdvError(QStringLiteral("Não foi possível gerar o QR Code do documento"));
    const int w = qr->width;
    QImage img(w + 2, w + 2, QImage::Format_Mono);
    // In a new mono image index 1 is white and index 0 black.
    img.fill(1);
    // The lowest bit of a module's byte says whether it is dark; the other bits are the library's
    // own marks and are masked off.
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x)
            if (qr->data[y * w + x] & 1)
                img.setPixel(x + 1, y + 1, 0);
    QRcode_free(qr);
    return img;
}

namespace {

// A monospace font whose characters fit one column. The first size assumes a width of 0.6 of the
// height; "M" is then measured on the real device and the size corrected, rounded down so that
// text does not outgrow its columns. For 12 dots the guess is 20; if "M" measures 12.5, the size
// becomes 19.
QFont reportFonte(QPaintDevice *dispositivo, double larguraColunaPontos, bool negrito)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setBold(negrito);
    f.setPixelSize(std::max(1, int(std::lround(larguraColunaPontos / 0.6))));
    const double avanco = QFontMetricsF(f, dispositivo).horizontalAdvance(QLatin1Char('M'));
    if (avanco > 0)
        f.setPixelSize(std::max(1, int(std::floor(f.pixelSize() * larguraColunaPontos / avanco))));
    return f;
}

} // namespace

// ---- data -----------------------------------------------------------------------------------------

ReportData ReportData::fromJson(const QString &json)
{
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isArray())
        throw PdvError(QStringLiteral("Dados do relatório inválidos: %1").arg(erro.errorString()));
    ReportData d;
    // The top level lists datasets by Name; of two with the same name the later one stays.
    // Parameters and pictures do not come from the JSON: the caller adds them to the result.
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        d.datasets.insert(o.value(QStringLiteral("Name")).toString(), reportRegistros(o.value(QStringLiteral("Items")).toArray()));
    }
    return d;
}

// ---- template -------------------------------------------------------------------------------------

ReportTemplate ReportTemplate::parse(const QString &texto)
{
    // Works line by line: the words before the first ":" are the command and its options, the rest
    // is its text. pilha holds the lists that are open. A block command appends itself and opens
    // its filhos, "fim" closes the innermost list, and other commands go to the list on top.
    ReportTemplate t;
    t.m_texto = texto;
    auto raiz = std::make_shared<QList<Comando>>();
    // These pointers lead into elements of the lists below them. They stay valid because a list
    // gets new elements only while it is on top, that is, after "fim" has removed the pointers to
    // its children.
    QList<QList<Comando> *> pilha;
    bool temBanda = false, bandaFechada = false;
    const QStringList linhas = QString(texto).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (int n = 0; n < linhas.size(); ++n) {
        const QString linha = linhas[n].trimmed();
        const auto falha = [&](const QString &motivo) {
            return PdvError(QStringLiteral("Modelo de relatório inválido na linha %1: %2").arg(n + 1).arg(motivo));
        };
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        // Only the first colon splits, so the text may hold others: "par n: Hora: | {Hora}" has
        // the text "Hora: | {Hora}".
        const qsizetype doisPontos = linha.indexOf(QLatin1Char(':'));
        const QString cabeca = (doisPontos < 0 ? linha : linha.left(doisPontos)).trimmed();
        QString resto = doisPontos < 0 ? QString() : linha.mid(doisPontos + 1);
        // One blank after the colon is a separator; further ones belong to the text. Trailing
        // blanks are already gone with the trim.
        if (resto.startsWith(QLatin1Char(' ')))
            resto.remove(0, 1);
        const QStringList palavras = cabeca.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString cmd = palavras.value(0).toLower();
        // Page settings are words such as "colunas=48" and are accepted before, inside or after
        // the band, because this test comes before the one for an open band. Values must be above
        // zero. A height makes render cut the report into sheets instead of one long roll page.
        if (cmd == QLatin1String("pagina")) {
            for (const QString &p : palavras.mid(1)) {
                const QString chave = p.section(QLatin1Char('='), 0, 0).toLower();
                bool ok = false;
                const double valor = p.section(QLatin1Char('='), 1).toDouble(&ok);
                if (!ok || valor <= 0)
                    throw falha(QStringLiteral("valor inválido em \"%1\"").arg(p));
                if (chave == QLatin1String("colunas"))
                    t.m_pagina.colunas = int(valor);
                else if (chave == QLatin1String("largura"))
                    t.m_pagina.larguraMm = valor;
                else if (chave == QLatin1String("margem"))
                    t.m_pagina.margemMm = valor;
                else if (chave == QLatin1String("altura"))
                    t.m_pagina.alturaMinimaMm = valor;
                else
                    throw falha(QStringLiteral("\"%1\" desconhecido").arg(chave));
            }
            continue;
        }
        if (cmd == QLatin1String("banda")) {
            // A second band fails even when the first is already closed. The band's own commands
            // go to the root list.
            if (temBanda || palavras.size() != 2)
                throw falha(QStringLiteral("uma única banda com o nome do seu conjunto de dados"));
            temBanda = true;
            t.m_dataset = palavras[1];
            pilha << raiz.get();
            continue;
        }
        if (pilha.isEmpty())
            throw falha(bandaFechada ? QStringLiteral("comando depois do fim da banda") : QStringLiteral("comando fora da banda"));
        // Closes the innermost block, or the band itself when no other block is open.
        if (cmd == QLatin1String("fim")) {
            pilha.removeLast();
            bandaFechada = pilha.isEmpty();
            continue;
        }
        Comando c;
        if (cmd == QLatin1String("texto") || cmd == QLatin1String("par")) {
            c.tipo = cmd == QLatin1String("texto") ? Comando::Tipo::Texto : Comando::Tipo::Par;
            for (const QString &p : palavras.mid(1)) {
                if (p == QLatin1String("e") || p == QLatin1String("c") || p == QLatin1String("d"))
                    c.alinhamento = p.at(0);
                else if (p == QLatin1String("n"))
                    c.negrito = true;
                else if (p == QLatin1String("x"))
                    c.expandido = true;
                else if (p == QLatin1String("a") && c.tipo == Comando::Tipo::Texto)
                    c.ajusta = true;
                else
                    throw falha(QStringLiteral("opção \"%1\" desconhecida").arg(p));
            }
            if (c.tipo == Comando::Tipo::Par) {
                // The first bar parts the two sides, so the right one may hold another bar. Either
                // side may be empty.
                const qsizetype barra = resto.indexOf(QLatin1Char('|'));
                if (barra < 0)
                    throw falha(QStringLiteral("\"par\" sem \"|\""));
                c.texto = resto.left(barra).trimmed();
                c.direita = resto.mid(barra + 1).trimmed();
            } else {
                c.texto = resto;
            }
        } else if (cmd == QLatin1String("linha")) {
            c.tipo = Comando::Tipo::Separador;
        } else if (cmd == QLatin1String("espaco")) {
            c.tipo = Comando::Tipo::Espaco;
        } else if (cmd == QLatin1String("qrcode") || cmd == QLatin1String("imagem") || cmd == QLatin1String("lado")) {
            // lado qrcode <columns> [bom] | lado imagem <columns> <lines>: a block
            const bool lado = cmd == QLatin1String("lado");
            // After "lado" the figure's name is a word of its own, so the numbers start one word
            // later: "imagem 16 4" and "lado imagem 16 4" both give 16 and 4.
            const QStringList args = palavras.mid(lado ? 2 : 1);
            const QString figura = lado ? palavras.value(1).toLower() : cmd;
            if (figura != QLatin1String("qrcode") && figura != QLatin1String("imagem"))
                throw falha(QStringLiteral("\"lado\" pede \"qrcode\" ou \"imagem\""));
            c.tipo = lado ? Comando::Tipo::Lado : figura == QLatin1String("qrcode") ? Comando::Tipo::QrCode : Comando::Tipo::Imagem;
            c.ladoQrCode = figura == QLatin1String("qrcode");
            c.alinhamento = QLatin1Char('c');
            // toInt gives 0 for a missing or unreadable number, so the test below refuses both.
            c.colunas = args.value(0).toInt();
            if (c.colunas <= 0)
                throw falha(QStringLiteral("\"%1\" sem a largura em colunas").arg(figura));
            // How many numbers come before the options: the width, and for a picture the height as
            // well.
            int opcoes = 1;
            if (figura == QLatin1String("imagem")) {
                c.linhas = args.value(1).toInt();
                if (c.linhas <= 0)
                    throw falha(QStringLiteral("\"imagem\" sem a altura em linhas"));
                opcoes = 2;
            }
            // "bom" belongs to QR codes. An alignment is taken only for a picture that stands
            // alone, since a code is centred and a side figure keeps to the left edge.
            for (const QString &p : args.mid(opcoes)) {
                if (c.ladoQrCode && p == QLatin1String("bom"))
                    c.marcaUtf8 = true;
                else if (!lado && !c.ladoQrCode && (p == QLatin1String("e") || p == QLatin1String("c") || p == QLatin1String("d")))
                    c.alinhamento = p.at(0);
                else
                    throw falha(QStringLiteral("opção \"%1\" desconhecida").arg(p));
            }
            c.texto = resto;
            if (lado) {
                // The command is stored first and the pointer taken from the stored copy, because
                // c ends with this turn of the loop. The same order holds for the other blocks
                // below.
                pilha.last()->append(c);
                pilha << &pilha.last()->last().filhos;
                continue;
            }
        } else if (cmd == QLatin1String("barras")) {
            c.tipo = Comando::Tipo::Barras;
            c.colunas = palavras.value(1).toInt();
            if (c.colunas <= 0)
                throw falha(QStringLiteral("\"barras\" sem a altura em linhas"));
            c.texto = resto;
        } else if (cmd == QLatin1String("titulo") || cmd == QLatin1String("cabecalho")
                   || cmd == QLatin1String("rodape")) {
            // At the band's top level the place of these three among the other commands does not
            // matter: render gathers each kind in a list of its own.
            if (palavras.size() != 1)
                throw falha(QStringLiteral("\"%1\" não leva nome").arg(cmd));
            c.tipo = cmd == QLatin1String("titulo")      ? Comando::Tipo::Titulo
                     : cmd == QLatin1String("cabecalho") ? Comando::Tipo::Cabecalho
                                                         : Comando::Tipo::Rodape;
            pilha.last()->append(c);
            pilha << &pilha.last()->last().filhos;
            continue;
        } else if (cmd == QLatin1String("subrelatorio")) {
            // Carries no name: render chooses the shared template by the kind of band the
            // placeholder stands in.
            c.tipo = Comando::Tipo::SubRelatorio;
        } else if (cmd == QLatin1String("variavel")) {
            if (palavras.size() < 2)
                throw falha(QStringLiteral("\"variavel\" pede um nome"));
            c.tipo = Comando::Tipo::Variavel;
            c.nome = palavras[1];
            for (const QString &p : palavras.mid(2)) {
                if (p == QLatin1String("e") || p == QLatin1String("c") || p == QLatin1String("d"))
                    c.alinhamento = p.at(0);
                else if (p == QLatin1String("n"))
                    c.negrito = true;
                else
                    throw falha(QStringLiteral("opção \"%1\" desconhecida").arg(p));
            }
            t.m_variaveis << c.nome;
        } else if (cmd == QLatin1String("detalhe") || cmd == QLatin1String("se") || cmd == QLatin1String("senao")) {
            // Two words, or for "detalhe" a third one above zero: "detalhe Itens 3" lays out three
            // records at most.
            if (palavras.size() != 2 && !(cmd == QLatin1String("detalhe") && palavras.size() == 3 && palavras[2].toInt() > 0))
                throw falha(QStringLiteral("\"%1\" pede um nome").arg(cmd));
            c.colunas = palavras.value(2).toInt();  // a detail's first records only
            c.tipo = cmd == QLatin1String("detalhe") ? Comando::Tipo::Detalhe
                : cmd == QLatin1String("se")         ? Comando::Tipo::Se
                                                     : Comando::Tipo::Senao;
            c.nome = palavras[1];
            pilha.last()->append(c);
            pilha << &pilha.last()->last().filhos;
            continue;
        } else {
            throw falha(QStringLiteral("comando \"%1\" desconhecido").arg(cmd));
        }
        // Only commands without children arrive here; blocks have already been appended and opened
        // above.
        pilha.last()->append(c);
    }
    if (!temBanda)
        throw PdvError(QStringLiteral("Modelo de relatório inválido: sem banda"));
    if (!pilha.isEmpty())
        throw PdvError(QStringLiteral("Modelo de relatório inválido: falta \"fim\""));
    // The tree is complete and is only read from here on; render copies the commands it sorts into
    // bands.
    t.m_comandos = raiz;
    return t;
}

// The file is read as UTF-8. A file that cannot be opened and a template that cannot be parsed
// both throw PdvError.
ReportTemplate ReportTemplate::load(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw PdvError(QStringLiteral("Não foi possível ler o modelo %1: %2").arg(arquivo, f.errorString()));
    return parse(QString::fromUtf8(f.readAll()));
}

namespace {

// Holds the one loader of the process, created on first use. It starts as null, and placeholders
// then load nothing.
std::shared_ptr<ReportSubRelatorios> &reportSubRelatorios()
{
    static std::shared_ptr<ReportSubRelatorios> carregador;
    return carregador;
}

} // namespace

ReportSubRelatorios::~ReportSubRelatorios() = default;

// Takes effect for every template at its next render; a null pointer turns the shared bands off
// again.
void ReportTemplate::SetSubRelatorios(std::shared_ptr<ReportSubRelatorios> carregador)
{
    reportSubRelatorios() = std::move(carregador);
}

// Setting a name again replaces its function. In render a shared template's function of the same
// name takes the place of this one.
void ReportTemplate::SetCalculo(const QString &variavel, Calculo calculo)
{
    m_calculos.insert(variavel, std::move(calculo));
}

// Lays out each record of the band's dataset on a page or set of sheets of its own. No parsed
// template, a missing dataset or one without records gives an empty list. The page number runs on
// over all the records and the title comes once, before the first, while the "n/m" of Folha starts
// again with each record.
QList<ReportPage> ReportTemplate::render(const ReportData &dados) const
{
    QList<ReportPage> paginas;
    if (!m_comandos)
        return paginas;
    // The start of the report: each placeholder of a title, header or footer band takes its band's
    // shared template, once for all the pages.
    QHash<QString, Calculo> calculos = m_calculos;
    QList<Comando> titulo, cabecalho, rodape, corpo;
    for (const Comando &c : *m_comandos) {
        QList<Comando> *destino = c.tipo == Comando::Tipo::Titulo      ? &titulo
                                  : c.tipo == Comando::Tipo::Cabecalho ? &cabecalho
                                  : c.tipo == Comando::Tipo::Rodape    ? &rodape
                                                                       : nullptr;
        if (!destino) {
            corpo << c;
            continue;
        }
        // A placeholder directly in a band is replaced by the whole command list of the shared
        // template, at the same position among the band's commands.
        for (const Comando &f : c.filhos) {
            if (f.tipo != Comando::Tipo::SubRelatorio) {
                *destino << f;
                continue;
            }
            const ReportSubRelatorios::Banda banda =
                c.tipo == Comando::Tipo::Titulo      ? ReportSubRelatorios::Banda::Titulo
                : c.tipo == Comando::Tipo::Cabecalho ? ReportSubRelatorios::Banda::Cabecalho
                                                     : ReportSubRelatorios::Banda::Rodape;
            const std::optional<ReportTemplate> compartilhado =
                reportSubRelatorios() ? reportSubRelatorios()->carrega(banda) : std::nullopt;
            // No loader, no template for this band and a template without commands all leave the
            // placeholder empty.
            if (!compartilhado || !compartilhado->m_comandos)
                continue;
            *destino << *compartilhado->m_comandos;
            for (auto it = compartilhado->m_calculos.cbegin(); it != compartilhado->m_calculos.cend(); ++it)
                calculos.insert(it.key(), it.value());
        }
    }
    // The parameters are wrapped in a record so that the field search can fall back on them after
    // the data.
    ReportRecord parametros;
    parametros.campos = dados.parametros;
    int numero = 0;
    const auto faixa = [&](const QList<Comando> &comandos, const ReportRecord &r, int pagina) {
        ReportPage p = m_pagina;
        ReportLayout layout(p, {&r, &parametros}, dados.imagens, &calculos, pagina);
        layout.executa(comandos);
        return p;
    };
    const auto poe = [](ReportPage &folha, const ReportPage &parte, int deslocamento, int de = 0, int ate = INT_MAX) {
        for (ReportItem i : parte.itens)
            if (i.linha >= de && i.linha < ate) {
                i.linha += deslocamento - de;
                folha.itens << i;
            }
    };
    for (const ReportRecord &r : dados.datasets.value(m_dataset)) {
        if (m_pagina.alturaMinimaMm <= 0) {
            // A roll page is as long as its lines.
            ReportPage p = m_pagina;
            // The bands share one layout and so one cursor: each starts on the line where the one
            // before it ended, and their order here is their order on paper.
            ReportLayout layout(p, {&r, &parametros}, dados.imagens, &calculos, ++numero);
            if (numero == 1)
                layout.executa(titulo);
            layout.executa(cabecalho);
            layout.executa(corpo);
            layout.executa(rodape);
            for (ReportItem &i : p.itens)
                i.texto.replace(reportMarcaFolha, QStringLiteral("1/1"));
            paginas << p;
            continue;
        }
        // Cut sheets: the body flows over as many sheets as it needs, each with the header at its
        // top and the footer at its bottom, the title on the first; no line's item is split.
        const int capacidade =
            int(std::floor((m_pagina.alturaMinimaMm - 2 * m_pagina.margemMm) / m_pagina.alturaLinhaMm() + 1e-9));
        // The body is laid out once, as if paper had no end, and cut afterwards. A variable in it
        // therefore gets the number of the record's first sheet, while header and footer are laid
        // out anew for each sheet.
        const ReportPage corpoTodo = faixa(corpo, r, numero + 1);
        const ReportPage tituloTodo = numero == 0 ? faixa(titulo, r, 1) : ReportPage();
        // The room for the body is worked out from these heights, so the header and footer must
        // come out equally tall on the sheets that follow.
        const int linhasCabecalho = faixa(cabecalho, r, numero + 1).linhas;
        const int linhasRodape = faixa(rodape, r, numero + 1).linhas;
        const qsizetype primeira = paginas.size();
        int inicio = 0;
        // The body of the loop runs at least once, so a record with an empty body still gets a
        // sheet with its header and footer.
        do {
            const bool primeiraFolha = paginas.size() == primeira;
            const int titulos = primeiraFolha ? tituloTodo.linhas : 0;
            // A sheet of 69 lines with a header of 5 and a footer of 2 leaves 62 for the body. At
            // least one line is granted, because with none inicio would not advance and the loop
            // would not end.
            const int cabe = std::max(1, capacidade - titulos - linhasCabecalho - linhasRodape);
            int fim = std::min(corpoTodo.linhas, inicio + cabe);
            if (fim < corpoTodo.linhas) {
                // Back to a line no taller item crosses; one taller than a sheet keeps its sheet.
                for (bool mudou = true; mudou;) {
                    mudou = false;
                    for (const ReportItem &i : corpoTodo.itens)
                        if (i.linha < fim && i.linha + i.linhas > fim && i.linha > inicio) {
                            fim = i.linha;
                            mudou = true;
                        }
                    for (const auto &[de, ate] : corpoTodo.juntas)
                        if (de < fim && ate > fim && de > inicio) {
                            fim = de;
                            mudou = true;
                        }
                }
            }
            ReportPage folha = m_pagina;
            // Raised before the header and footer are laid out, so that their variables get this
            // sheet's number; the measuring calls above passed numero + 1 to the same end.
            ++numero;
            if (primeiraFolha)
                poe(folha, tituloTodo, 0);
            const ReportPage cabecalhoFolha = faixa(cabecalho, r, numero);
            poe(folha, cabecalhoFolha, titulos);
            poe(folha, corpoTodo, titulos + linhasCabecalho, inicio, fim);
            poe(folha, faixa(rodape, r, numero), std::max(titulos + linhasCabecalho + (fim - inicio), capacidade - linhasRodape));
            folha.linhas = std::max(capacidade, titulos + linhasCabecalho + (fim - inicio) + linhasRodape);
            paginas << folha;
            inicio = fim;
        } while (inicio < corpoTodo.linhas);
        // The number of sheets is known only now. "2/3" is longer than the one character that
        // stood for it, so the item's width is worked out again with the formula of coloca.
        const qsizetype folhas = paginas.size() - primeira;
        for (qsizetype n = primeira; n < paginas.size(); ++n)
            for (ReportItem &i : paginas[n].itens)
                if (i.texto.contains(reportMarcaFolha)) {
                    i.texto.replace(reportMarcaFolha, QStringLiteral("%1/%2").arg(n - primeira + 1).arg(folhas));
                    i.colunas = int(std::ceil(i.texto.size() * (i.expandido ? 2 : 1) * i.escala - 1e-9));
                }
    }
    return paginas;
}

// ---- outputs --------------------------------------------------------------------------------------

namespace {

// The kinds that can stand over several lines and need a picture in HTML; texts and separators
// belong to a single line.
bool reportFigura(const ReportItem &i)
{
    return i.tipo == ReportItem::Tipo::QrCode || i.tipo == ReportItem::Tipo::Barras || i.tipo == ReportItem::Tipo::Imagem;
}

// A picture's box in the pixels of an HTML page (six a column, twelve a line), its shape kept.
QSize reportCaixaHtml(const ReportItem &i)
{
    // A box of 20 columns and 10 lines is 120 x 120 pixels, and a picture of 300 x 100 becomes 120
    // x 40 in it. Codes carry no image in the item, so they get the whole box.
    const QSize caixa(i.colunas * 6, i.linhas * 12);
    return i.imagem.isNull() ? caixa : i.imagem.size().scaled(caixa, Qt::KeepAspectRatio);
}

// The picture travels inside the address itself, so the HTML needs no other file beside it.
QString reportPng(const QImage &img)
{
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The texts and separators of one line from column `inicio` on, bold and expanded marked.
QString reportLinhaHtml(QList<const ReportItem *> daLinha, int inicio, int largura)
{
    QString saida;
    // Items stand in the order the commands made them, while the line is written from left to
    // right.
    std::sort(daLinha.begin(), daLinha.end(), [](const ReportItem *a, const ReportItem *b) { return a->coluna < b->coluna; });
    int coluna = inicio;
    for (const ReportItem *i : std::as_const(daLinha)) {
        if (i->tipo == ReportItem::Tipo::Separador) {
            saida += QString(std::max(1, std::min(i->colunas, largura)), QLatin1Char('-'));
            coluna = i->coluna + i->colunas;
            continue;
        }
        // The gap is filled with blanks, which count because the text stands in a pre block: a
        // text at column 30 after one ending at 12 gets 18 of them.
        if (i->coluna > coluna)
            saida += QString(i->coluna - coluna, QLatin1Char(' '));
        // Escaped before the tags are put around it, or the tags would be escaped as well.
        QString t = i->texto.toHtmlEscaped();
        if (i->escala < 1)
            t = QStringLiteral("<span style=\"font-size:%1%\">").arg(int(i->escala * 100)) + t + QStringLiteral("</span>");
        if (i->expandido)
            t = QStringLiteral("<big>") + t + QStringLiteral("</big>");
        if (i->negrito)
            t = QStringLiteral("<b>") + t + QStringLiteral("</b>");
        saida += t;
        coluna = std::max(coluna, i->coluna) + i->colunas;
    }
    return saida;
}

} // namespace

// Writes the page as a grid of characters: each line starts as blanks over the full width, and the
// items overwrite the columns they stand on.
QStringList ReportPage::linhasTexto() const
{
    QList<QString> linhasPagina(linhas, QString(colunas, QLatin1Char(' ')));
    // A QR code's or barcode's content stands before its lines; beside a picture only the texts there
    // are kept.
    QHash<int, QStringList> conteudo;
    QList<bool> naFigura(linhas, false);
    for (const ReportItem &i : itens) {
        if (i.linha < 0 || i.linha >= linhas)
            continue;
        QString &l = linhasPagina[i.linha];
        if (i.tipo == ReportItem::Tipo::Separador) {
            // Kept within the page, so that overwriting does not make the line longer.
            const int c = std::clamp(i.coluna, 0, colunas);
            l.replace(c, std::min(i.colunas, colunas - c), QString(std::min(i.colunas, colunas - c), QLatin1Char('-')));
        } else if (reportFigura(i)) {
            if (i.tipo != ReportItem::Tipo::Imagem)
                conteudo[i.linha] << reportQuebra(i.texto, colunas);
            // Remembers the lines a figure covers: blank ones among them are left out of the
            // result, while a blank line elsewhere is kept as the report's spacing.
            for (int n = i.linha; n < std::min(linhas, i.linha + i.linhas); ++n)
                naFigura[n] = true;
        } else if (i.escala < 1) {
            // Drawn smaller on paper, as many characters as it has here.
            l = l.left(i.coluna) + i.texto + l.mid(i.coluna + i.texto.size());
        } else {
            l.replace(i.coluna, std::min<qsizetype>(i.texto.size(), colunas - i.coluna), i.texto.left(colunas - i.coluna));
        }
    }
    static const QRegularExpression fimEmBranco(QStringLiteral("\\s+$"));
    QStringList saida;
    for (int n = 0; n < linhas; ++n) {
        // For a line where no code starts this is an empty list, which adds nothing.
        saida << conteudo.value(n);
        const QString l = QString(linhasPagina[n]).remove(fimEmBranco);
        if (!naFigura[n] || !l.isEmpty())
            saida << l;
    }
    return saida;
}

// Draws one page in device dots, turning lines and columns into a cell size once and placing every
// item by it. The caller begins and ends the painter and changes the page.
void ReportOutput::desenha(QPainter &painter, const ReportPage &pagina, double pontosPorMm)
{
    const double col = pagina.larguraColunaMm() * pontosPorMm;
    const double lin = pagina.alturaLinhaMm() * pontosPorMm;
    const double x0 = pagina.margemMm * pontosPorMm;
    const double y0 = pagina.margemMm * pontosPorMm;
    // Both fonts are made once a page and measured on the painter's own device, since the width of
    // a character in dots depends on it.
    const QFont normal = reportFonte(painter.device(), col, false);
    const QFont negrito = reportFonte(painter.device(), col, true);
    painter.setPen(Qt::black);
    for (const ReportItem &i : pagina.itens) {
        const QRectF r(x0 + i.coluna * col, y0 + i.linha * lin, i.colunas * col, i.linhas * lin);
        switch (i.tipo) {
        case ReportItem::Tipo::Separador:
            painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            break;
        case ReportItem::Tipo::QrCode: {
            // The code is kept square, with the shorter side of its box as its size, centred
            // across and set at the top.
            const double lado = std::min(r.width(), r.height());
            const QRectF q(r.center().x() - lado / 2, r.top(), lado, lado);
            painter.drawImage(q, qrCode(i.texto, i.marcaUtf8));
            break;
        }
        case ReportItem::Tipo::Imagem: {
            const QSizeF tamanho = QSizeF(i.imagem.size()).scaled(r.size(), Qt::KeepAspectRatio);
            // restore takes the smoothing off again; left on, it would blur the edges of QR codes
            // drawn afterwards.
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(QPointF(r.center().x() - tamanho.width() / 2, r.top()), tamanho), i.imagem);
            painter.restore();
            break;
        }
        case ReportItem::Tipo::Barras: {
            // Whole modules of at least a device dot, so every bar keeps its width.
            const QList<int> larguras = Code128::larguras(i.texto);
            // The 20 modules are the quiet zone of 10 on each side. A code of 123 modules needs
            // 143; in 600 dots that gives 4 dots a module and 572 in all, centred, with the first
            // bar 40 dots in.
            const int total = Code128::modulos(larguras) + 20;
            const double modulo = std::max(1.0, std::floor(r.width() / total));
            double x = r.center().x() - modulo * total / 2 + 10 * modulo;
            // A gap below keeps two barcodes in a row apart.
            const double altura = std::max(lin * 0.5, r.height() - lin * 0.4);
            // The widths alternate between bar and gap and start with a bar, so the even positions
            // are painted.
            for (qsizetype n = 0; n < larguras.size(); ++n) {
                if (n % 2 == 0)
                    painter.fillRect(QRectF(x, r.top(), larguras[n] * modulo, altura), Qt::black);
                x += larguras[n] * modulo;
            }
            break;
        }
        case ReportItem::Tipo::Texto: {
            painter.save();
            painter.setFont(i.negrito ? negrito : normal);
            // Expanded text is doubled in width only, while the scale shrinks both directions.
            const double sx = (i.expandido ? 2 : 1) * i.escala;
            const double sy = i.escala;
            // The origin moves to the item's corner before scaling; the other way round the
            // position would be scaled too. For the same reason the rectangle below is divided by
            // the factors, so that it covers the item's real width and the line's real height.
            painter.translate(r.left(), r.top());
            painter.scale(sx, sy);
            painter.drawText(QRectF(0, 0, r.width() / sx, lin / sy), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, i.texto);
            painter.restore();
            break;
        }
        }
    }
}

// Writes the pages to an open device. Each page has a size of its own, as roll pages differ in
// length. The size must be set before the painter begins and again before each newPage, because it
// applies to the page started next.
void ReportOutput::pdf(const QList<ReportPage> &paginas, QIODevice &destino, const QString &titulo)
{
    QPdfWriter pdf(&destino);
    pdf.setResolution(300);
    // The margin is already part of the page's own geometry and is added by desenha.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator(QStringLiteral("Vezidazozo PDV"));
    pdf.setTitle(titulo);
    // Must follow the resolution set above: 300 dots an inch are about 11.8 dots a millimetre.
    const double pontosPorMm = 300 / 25.4;
    const auto tamanho = [](const ReportPage &p) {
        // At least 20 mm high, however few lines the page has.
        return QPageSize(QSizeF(p.larguraPaginaMm(), std::max(p.alturaPaginaMm(), 20.0)), QPageSize::Millimeter);
    };
    if (!paginas.isEmpty())
        pdf.setPageSize(tamanho(paginas.first()));
    QPainter painter;
    if (!painter.begin(&pdf))
        throw PdvError(QStringLiteral("Não foi possível gerar o PDF"));
    for (int n = 0; n < paginas.size(); ++n) {
        if (n > 0) {
            pdf.setPageSize(tamanho(paginas[n]));
            pdf.newPage();
        }
        desenha(painter, paginas[n], pontosPorMm);
    }
    painter.end();
}

// Goes through QSaveFile, so the document appears under its name only when it is complete; an
// exception on the way leaves an earlier file as it was.
void ReportOutput::pdf(const QList<ReportPage> &paginas, const QString &arquivo, const QString &titulo)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    // The version that writes to a device cannot know the file's name, so its error is raised
    // again with the name in it.
    try {
        pdf(paginas, f, titulo);
    } catch (const PdvError &) {
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo));
    }
    if (!f.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
}

// Puts all pages in one HTML text. Lines go into a pre block, where blanks keep the columns; at a
// figure the block is closed, the picture written and a new block opened.
QString ReportOutput::html(const QList<ReportPage> &paginas)
{
    QString saida = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/><style>"
                                   "pre{font-family:monospace;margin:0}div.pagina{margin:1em auto;padding:%1mm}"
                                   "td{vertical-align:top;padding:0}</style></head><body>\n");
    // The padding comes from the first page and holds for all; the width is set for each page
    // below.
    saida = saida.arg(paginas.isEmpty() ? 4 : paginas.first().margemMm);
    for (const ReportPage &p : paginas) {
        saida += QStringLiteral("<div class=\"pagina\" style=\"width:%1mm\"><pre>").arg(p.larguraMm);
        const auto textosDe = [&p](int linha) {
            QList<const ReportItem *> daLinha;
            for (const ReportItem &i : p.itens) {
                if (i.linha == linha && !reportFigura(i))
                    daLinha << &i;
            }
            return daLinha;
        };
        for (int n = 0; n < p.linhas; ++n) {
            const ReportItem *figura = nullptr;
            for (const ReportItem &i : p.itens) {
                if (i.linha == n && reportFigura(i)) {
                    figura = &i;
                    break;
                }
            }
            if (figura && figura->tipo == ReportItem::Tipo::Barras) {
                saida += QStringLiteral("</pre><div style=\"text-align:center\"><img alt=\"%1\" width=\"100%\" height=\"%2\" "
                                        "style=\"image-rendering:pixelated\" src=\"%3\"/></div><pre>")
                             .arg(figura->texto.toHtmlEscaped())
                             .arg(figura->linhas * 12)
                             .arg(reportPng(Code128::imagem(figura->texto, 1)));
                // Skips the lines the bars cover; the loop's own step adds the last one.
                n += figura->linhas - 1;
                continue;
            }
            if (figura) {
                // The picture with the texts of its lines beside it, left and right.
                const bool qr = figura->tipo == ReportItem::Tipo::QrCode;
                const QSize caixa = reportCaixaHtml(*figura);
                const QString img = QStringLiteral("<img alt=\"%1\" width=\"%2\" height=\"%3\"%4 src=\"%5\"/>")
                                        .arg(qr ? QStringLiteral("QR Code") : QStringLiteral("Imagem"))
                                        .arg(caixa.width())
                                        .arg(caixa.height())
                                        .arg(qr ? QStringLiteral(" style=\"image-rendering:pixelated\"") : QString())
                                        .arg(reportPng(qr ? qrCode(figura->texto, figura->marcaUtf8).scaled(200, 200) : figura->imagem));
                QStringList esquerda, direita;
                for (int m = n; m < std::min(p.linhas, n + figura->linhas); ++m) {
                    QList<const ReportItem *> antes, depois;
                    // Texts on the figure's lines are sorted by whether they start before its
                    // column. Collecting them here matters, because these lines are skipped
                    // afterwards.
                    for (const ReportItem *i : textosDe(m))
                        (i->coluna < figura->coluna ? antes : depois) << i;
                    esquerda << reportLinhaHtml(antes, 0, figura->coluna);
                    // Counted from the column after the empty one that the side block leaves next
                    // to its figure, so the texts start without extra blanks.
                    direita << reportLinhaHtml(depois, figura->coluna + figura->colunas + 1, p.colunas);
                }
                const auto vazio = [](const QStringList &l) { return l.join(QString()).trimmed().isEmpty(); };
                // With nothing beside it the figure is centred; otherwise a table row holds it,
                // with a cell only for a side that has text.
                if (vazio(esquerda) && vazio(direita)) {
                    saida += QStringLiteral("</pre><div style=\"text-align:center\">%1</div><pre>").arg(img);
                } else {
                    saida += QStringLiteral("</pre><table cellspacing=\"0\"><tr>");
                    if (!vazio(esquerda))
                        saida += QStringLiteral("<td><pre>%1</pre></td>").arg(esquerda.join(QLatin1Char('\n')));
                    saida += QStringLiteral("<td>%1</td>").arg(img);
                    // The blank before each line stands for the empty column between figure and
                    // text.
                    if (!vazio(direita))
                        saida += QStringLiteral("<td><pre> %1</pre></td>").arg(direita.join(QStringLiteral("\n ")));
                    saida += QStringLiteral("</tr></table><pre>");
                }
                n += figura->linhas - 1;
                continue;
            }
            saida += reportLinhaHtml(textosDe(n), 0, p.colunas) + QLatin1Char('\n');
        }
        saida += QStringLiteral("</pre></div>\n");
    }
    return saida + QStringLiteral("</body></html>\n");
}

// Lines end in CR LF, and a form feed parts the pages, with none after the last.
QString ReportOutput::texto(const QList<ReportPage> &paginas)
{
    QStringList partes;
    for (const ReportPage &p : paginas)
        partes << p.linhasTexto().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return partes.join(QLatin1Char('\f'));
}

void ReportOutput::gravaTexto(const QString &conteudo, const QString &arquivo)
{
    QSaveFile f(arquivo);
    const QByteArray bytes = conteudo.toUtf8();
    // A short write counts as a failure too. Without a commit QSaveFile drops what was written and
    // an existing file stays unchanged.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
}

// Loads the template and the data before looking at the operation, so errors in either come up
// whatever was asked for. The answer is true only when Editar has saved the template; false from
// the other operations does not mean that they failed.
bool ReportRun::executa(Operacao operacao, ReportDevice *dispositivo) const
{
    const ReportTemplate t = ReportTemplate::load(modelo);
    ReportData dados = ReportData::fromJson(dadosJson);
    // An unreadable logo costs a warning, not the report, which goes on without that picture.
    if (!logo.isEmpty()) {
        const QImage imagem(logo);
        if (imagem.isNull())
            qWarning("%s: o logotipo %s não pôde ser lido", qPrintable(titulo), qPrintable(logo));
        else
            dados.imagens.insert(QStringLiteral("Logo"), imagem);
    }
    // Exportar alone works without a device; the other cases below use the pointer.
    if (operacao != Operacao::Exportar && !dispositivo)
        PDV_SERVICO_AUSENTE(servico);
    switch (operacao) {
    case Operacao::Imprimir: dispositivo->imprime(t.render(dados), impressora, copias); return false;
    case Operacao::Visualizar: dispositivo->mostra(t.render(dados), titulo); return false;
    case Operacao::Exportar: {
        const QList<ReportPage> paginas = t.render(dados);
        // 2 is HTML, 3 is plain text, and any other number gives a PDF.
        if (formato == 2)
            ReportOutput::gravaTexto(ReportOutput::html(paginas), arquivo);
        else if (formato == 3)
            ReportOutput::gravaTexto(ReportOutput::texto(paginas), arquivo);
        else
            ReportOutput::pdf(paginas, arquivo, titulo);
        return false;
    }
    case Operacao::Editar: {
        // The device edits this copy; when it answers false, the template file is left alone.
        QString texto = t.texto();
        if (!dispositivo->edita(texto, dados, titulo))
            return false;
        ReportTemplate::parse(texto); // a template that does not read is not saved
        ReportOutput::gravaTexto(texto, modelo);
        return true;
    }
    }
    return false;
}
