#include <widgets/reportprinter.h>

#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QPageSize reportTamanho(const ReportPage &p)
{
    return QPageSize(QSizeF(p.larguraPaginaMm(), std::max(p.alturaPaginaMm(), 20.0)), QPageSize::Millimeter);
}

// The first page drawn at four dots a millimetre, for the designer's preview.
QImage reportImagem(const QList<ReportPage> &paginas)
{
    if (paginas.isEmpty())
        return {};
    const ReportPage &p = paginas.first();
    const double pontos = 4;
    QImage img(int(p.larguraPaginaMm() * pontos), int(std::max(p.alturaPaginaMm(), 20.0) * pontos), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    ReportOutput::desenha(painter, p, pontos);
    return img;
}

} // namespace

void ReportPrinter::desenha(const QList<ReportPage> &paginas, QPrinter &printer)
{
    if (paginas.isEmpty())
        return;
    printer.setFullPage(true);
    printer.setPageSize(reportTamanho(paginas.first()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw PdvError(QStringLiteral("Não foi possível imprimir na impressora %1").arg(printer.printerName()));
    const double pontosPorMm = printer.resolution() / 25.4;
    for (int n = 0; n < paginas.size(); ++n) {
        if (n > 0) {
            printer.setPageSize(reportTamanho(paginas[n]));
            printer.newPage();
        }
        ReportOutput::desenha(painter, paginas[n], pontosPorMm);
    }
    painter.end();
}

void ReportPrinter::imprime(const QList<ReportPage> &paginas, const QString &impressora, int copias)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!impressora.isEmpty()) {
        if (!QPrinterInfo::availablePrinterNames().contains(impressora))
            throw PdvError(QStringLiteral("Impressora \"%1\" não encontrada.").arg(impressora));
        printer.setPrinterName(impressora);
    }
    printer.setCopyCount(std::max(1, copias));
    desenha(paginas, printer);
}

ReportPrinter::ReportPrinter(const TSistema &sistema, EnviaEmail enviaEmail)
    : m_sistema(sistema), m_enviaEmail(std::move(enviaEmail))
{
}

void ReportPrinter::mostra(const QList<ReportPage> &paginas, const QString &titulo)
{
    QPrinter printer(QPrinter::HighResolution);
    QDialog janela(QApplication::activeWindow());
    janela.setObjectName(QStringLiteral("FrmPreviewRelatorio"));
    janela.setWindowTitle(titulo);
    janela.resize(700, 720);
    auto *layout = new QVBoxLayout(&janela);
    auto *preview = new QPrintPreviewWidget(&printer, &janela);
    preview->setObjectName(QStringLiteral("PreviewPaginas"));
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, &janela, [&paginas](QPrinter *p) { desenha(paginas, *p); });
    preview->fitToWidth();
    layout->addWidget(preview, 1);
    auto *barra = new QHBoxLayout;
    barra->addStretch();
    auto *imprimir = new QPushButton(QStringLiteral("Imprimir"), &janela);
    imprimir->setObjectName(QStringLiteral("BtnImprimir"));
    QObject::connect(imprimir, &QPushButton::clicked, &janela, [&] { preview->print(); });
    barra->addWidget(imprimir);
    if (m_enviaEmail) {
        auto *email = new QPushButton(QStringLiteral("E-mail"), &janela);
        email->setObjectName(QStringLiteral("BtnEmail"));
        QObject::connect(email, &QPushButton::clicked, &janela, [&] { m_enviaEmail(paginas, titulo); });
        barra->addWidget(email);
    }
    auto *fecha = new QPushButton(QStringLiteral("Fechar"), &janela);
    fecha->setObjectName(QStringLiteral("BtnFechar"));
    QObject::connect(fecha, &QPushButton::clicked, &janela, &QDialog::accept);
    barra->addWidget(fecha);
    layout->addLayout(barra);
    Messages::execModal(&janela);
}

bool ReportPrinter::edita(QString &modelo, const ReportData &dados, const QString &titulo, const QString &recusaPrevia)
{
    QDialog janela(QApplication::activeWindow());
    janela.setObjectName(QStringLiteral("FrmDesignerRelatorio"));
    janela.setWindowTitle(titulo);
    // The designer's own settings, in the user's system folder: its size as the operator left it.
    const QString pasta = m_sistema.GetPathUserSistema();
    TIniFile configuracao(pasta + QStringLiteral("RBuilder.ini"));
    janela.resize(std::max(400, configuracao.ReadInteger(QStringLiteral("Designer"), QStringLiteral("Largura"), 1200)),
                  std::max(300, configuracao.ReadInteger(QStringLiteral("Designer"), QStringLiteral("Altura"), 720)));
    const auto guardaTamanho = qScopeGuard([&] {
        QDir().mkpath(pasta);
        configuracao.WriteInteger(QStringLiteral("Designer"), QStringLiteral("Largura"), janela.width());
        configuracao.WriteInteger(QStringLiteral("Designer"), QStringLiteral("Altura"), janela.height());
    });
    auto *layout = new QVBoxLayout(&janela);
    auto *abas = new QTabWidget(&janela);
    abas->setObjectName(QStringLiteral("TabDesigner"));
    auto *texto = new QPlainTextEdit(modelo, abas);
    texto->setObjectName(QStringLiteral("EdtModelo"));
    texto->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    abas->addTab(texto, QStringLiteral("Modelo"));
    auto *rolagem = new QScrollArea(abas);
    auto *imagem = new QLabel(rolagem);
    imagem->setObjectName(QStringLiteral("ImgPreview"));
    rolagem->setWidget(imagem);
    rolagem->setWidgetResizable(true);
    abas->addTab(rolagem, QStringLiteral("Visualizar Impressão"));
    layout->addWidget(abas, 1);
    auto *situacao = new QLabel(&janela);
    situacao->setObjectName(QStringLiteral("LblSituacao"));
    layout->addWidget(situacao);
    auto *barra = new QHBoxLayout;
    barra->addStretch();
    auto *salvar = new QPushButton(QStringLiteral("Salvar"), &janela);
    salvar->setObjectName(QStringLiteral("BtnSalvar"));
    auto *fechar = new QPushButton(QStringLiteral("Fechar"), &janela);
    fechar->setObjectName(QStringLiteral("BtnFechar"));
    barra->addWidget(salvar);
    barra->addWidget(fechar);
    layout->addLayout(barra);
    // Every change is laid out again over the data; a text that does not read cannot be saved.
    const auto atualiza = [&] {
        try {
            const ReportTemplate lido = ReportTemplate::parse(texto->toPlainText());
            if (recusaPrevia.isEmpty())
                imagem->setPixmap(QPixmap::fromImage(reportImagem(lido.render(dados))));
            situacao->clear();
            salvar->setEnabled(true);
        } catch (const PdvError &e) {
            situacao->setText(e.message());
            salvar->setEnabled(false);
        }
    };
    // A template the preview cannot show on its own (a shared header or footer) keeps the editor.
    QObject::connect(abas, &QTabWidget::currentChanged, &janela, [&](int aba) {
        if (aba == 1 && !recusaPrevia.isEmpty()) {
            Messages::warning(recusaPrevia);
            abas->setCurrentIndex(0);
        }
    });
    QObject::connect(texto, &QPlainTextEdit::textChanged, &janela, atualiza);
    QObject::connect(salvar, &QPushButton::clicked, &janela, &QDialog::accept);
    QObject::connect(fechar, &QPushButton::clicked, &janela, &QDialog::reject);
    atualiza();
    if (Messages::execModal(&janela) != QDialog::Accepted)
        return false;
    modelo = texto->toPlainText();
    return true;
}

QString ReportPrinter::escolheArquivo(const QString &filtro, const QString &extensao)
{
    QFileDialog dialogo(QApplication::activeWindow());
    dialogo.setObjectName(QStringLiteral("SaveDialog"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // "Arquivo PDF (*.pdf)|*.pdf": the text before the bar is the filter's own form.
    dialogo.setNameFilter(filtro.section(QLatin1Char('|'), 0, 0));
    dialogo.setDefaultSuffix(extensao);
    if (Messages::execModal(&dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().first();
}

bool ReportPrinter::configura(QString &impressora, int &copias)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!impressora.isEmpty() && QPrinterInfo::availablePrinterNames().contains(impressora))
        printer.setPrinterName(impressora);
    printer.setCopyCount(std::max(1, copias));
    QPrintDialog dialogo(&printer, QApplication::activeWindow());
    dialogo.setObjectName(QStringLiteral("PrintDialog"));
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return false;
    impressora = printer.printerName();
    copias = printer.copyCount();
    return true;
}
