/*
 * Draws pages of text laid out on a grid of columns and lines, on a printer or in a preview
 * window. Printing and preview share one path: preparaImpressora derives the paper from the grid,
 * then desenha walks the pages and desenhaPagina places each item, so both come out alike. The
 * print dialog only changes the printer and copy count in the options, which take effect when a
 * job carries them.
 */
#include <widgets/textpageprinter.h>

#include <core/messages.h>
#include <core/textutils.h>

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

void preparaImpressora(QPrinter &printer, const TextPageOptions &o)
{
    // With an empty name the QPrinter keeps the printer it was created with.
    if (!o.impressoraEscolhida.isEmpty())
        printer.setPrinterName(o.impressoraEscolhida);
    printer.setCopyCount(qMax(1, o.copias));
    printer.setDocName(o.titulo.isEmpty() ? o.captionPreview : o.titulo);
    printer.setFullPage(false);
    // The grid's width and length decide the paper: columns at the default pitch, lines at LPP.
    const double largura = double(o.colunas) / caracteresPorPolegada(o.fontePadrao);
    const double altura = double(o.linhas) / qMax(1, o.linhasPorPolegada);
    // The extra half inch is the two quarter-inch margins set below. For 80 columns at a pitch of
    // 10 and 66 lines at 6 per inch, the paper is 8.5 x 11.5 inches and the grid keeps its full 8
    // x 11.
    printer.setPageSize(QPageSize(QSizeF(largura + 0.5, altura + 0.5), QPageSize::Inch));
    printer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
}

} // namespace

QStringList TextPagePrinter::impressorasInstaladas() const { return QPrinterInfo::availablePrinterNames(); }

bool TextPagePrinter::configura(TextPageOptions &opcoes)
{
    QPrinter printer;
    preparaImpressora(printer, opcoes);
    QPrintDialog dialogo(&printer, QApplication::activeWindow());
    dialogo.setWindowTitle(opcoes.captionSetup);
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return false;
    // The options are written only after acceptance; a cancelled dialog leaves them as they were.
    opcoes.impressoraEscolhida = printer.printerName();
    opcoes.copias = printer.copyCount();
    return true;
}

void TextPagePrinter::desenhaPagina(const TextPageJob &job, const TextPage &pagina, QPainter &painter,
                                    double pontosPorPolegada)
{
    const TextPageOptions &o = job.opcoes;
    // Columns are measured in the default pitch for every item, whatever its own faces, so items
    // start on the same grid.
    const double coluna = pontosPorPolegada / caracteresPorPolegada(o.fontePadrao);
    const double linha = pontosPorPolegada / qMax(1, o.linhasPorPolegada);
    for (const TextPlacement &p : pagina.itens) {
        if (p.alinhamento == TextAlign::Bruto || p.texto.isEmpty())
            continue;
        // Simples items are drawn without faces, even if the item carries some.
        const TextFaces f = p.alinhamento == TextAlign::Simples ? 0 : p.fontes;
        const int cpi = caracteresPorPolegada(f, o.fontePadrao);
        QFont fonte(o.fonte);
        fonte.setStyleHint(QFont::TypeWriter);
        fonte.setFixedPitch(true);
        // The glyph size follows the line height: at 600 dots per inch and 6 lines per inch, a
        // line is 100 units and the font 85 pixels.
        fonte.setPixelSize(qMax(1, int(linha * 0.85)));
        fonte.setBold(f & TextFace::Negrito);
        fonte.setItalic(f & TextFace::Italico);
        fonte.setUnderline(f & TextFace::Sublinhado);
        const QString texto = o.acentuacao == TextAccents::SemAcento ? RetiraCaracteresEspeciais(p.texto, false, false) : p.texto;
        // One letter stands for the whole font, which holds because a fixed pitch is asked for. If
        // M advances 60 units and the face needs 50, the text is squeezed to 50/60 of its width;
        // its height is untouched.
        const double avanco = QFontMetricsF(fonte).horizontalAdvance(QLatin1Char('M'));
        const double largura = pontosPorPolegada / cpi;
        // Each item shifts and scales the painter; without the save and restore, the transforms
        // would pile up from one item to the next.
        painter.save();
        painter.setFont(fonte);
        const double x = (p.inicio(o.fontePadrao) - 1) * coluna;
        const double y = (p.linha - 1) * linha + linha * 0.8;
        // Shifted before scaling, so the starting column is not stretched along with the text.
        painter.translate(x, y);
        // The font's own pitch stretched to the face's characters per inch.
        painter.scale(avanco > 0 ? largura / avanco : 1.0, 1.0);
        painter.drawText(QPointF(0, 0), texto);
        painter.restore();
    }
}

void TextPagePrinter::desenha(const TextPageJob &job, QPrinter &printer)
{
    QPainter painter(&printer);
    const double ppp = printer.resolution();
    for (int k = 0; k < job.paginas.size(); ++k) {
        // The first page exists once the painter has started; a break is made only between pages,
        // so none trails the last.
        if (k > 0)
            printer.newPage();
        desenhaPagina(job, job.paginas.at(k), painter, ppp);
    }
}

void TextPagePrinter::imprime(const TextPageJob &job)
{
    QPrinter printer(QPrinter::HighResolution);
    preparaImpressora(printer, job.opcoes);
    desenha(job, printer);
}

TextPagePrinter::TextPagePrinter(EnviaEmail enviaEmail) : m_enviaEmail(std::move(enviaEmail)) {}

void TextPagePrinter::mostra(const TextPageJob &job)
{
    // Declared before the window, so it is destroyed after it: the preview widget works on this
    // printer through a pointer.
    QPrinter printer(QPrinter::HighResolution);
    preparaImpressora(printer, job.opcoes);
    QDialog janela(QApplication::activeWindow());
    janela.setObjectName(QStringLiteral("FrmPreview"));
    janela.setWindowTitle(job.opcoes.captionPreview);
    janela.resize(1200, 720);
    auto *layout = new QVBoxLayout(&janela);
    auto *preview = new QPrintPreviewWidget(&printer, &janela);
    preview->setObjectName(QStringLiteral("PreviewPaginas"));
    // The preview asks for the pages through this signal. Holding job by reference is sound
    // because execModal keeps this function running until the window closes.
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, &janela, [&job](QPrinter *p) { desenha(job, *p); });
    if (job.opcoes.previewZoom < 0)
        preview->fitToWidth();
    layout->addWidget(preview, 1);
    auto *barra = new QHBoxLayout;
    barra->addStretch();
    if (job.opcoes.botaoImprimir) {
        auto *imprimir = new QPushButton(QStringLiteral("Imprimir"), &janela);
        imprimir->setObjectName(QStringLiteral("BtnImprimir"));
        QObject::connect(imprimir, &QPushButton::clicked, &janela, [&] { preview->print(); });
        barra->addWidget(imprimir);
    }
    // An empty callback gives no button; calling an empty std::function would throw.
    if (m_enviaEmail) {
        auto *email = new QPushButton(QStringLiteral("E-mail"), &janela);
        email->setObjectName(QStringLiteral("BtnEmail"));
        QObject::connect(email, &QPushButton::clicked, &janela, [this, &job] { m_enviaEmail(job); });
        barra->addWidget(email);
    }
    auto *fecha = new QPushButton(QStringLiteral("Fechar"), &janela);
    fecha->setObjectName(QStringLiteral("BtnFechar"));
    QObject::connect(fecha, &QPushButton::clicked, &janela, &QDialog::accept);
    barra->addWidget(fecha);
    layout->addLayout(barra);
    Messages::execModal(&janela);
}
