// The version history screen.
#include <schema/historicoversao_form.h>
#include <platform/relogio.h>

#include <core/messages.h>

#include <QtCore/QDate>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

namespace {

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

TFrmHistoricoVersao::TFrmHistoricoVersao(int Sistema, const QString &Versao, bool Atualiza, QWidget *parent,
                                         VersaoSistemaService *service, const QString &versaoEmUso)
    : QDialog(parent), m_rules(service ? service : versaoSistemaService(), Sistema, Versao, Atualiza, versaoEmUso)
{
    setObjectName(QStringLiteral("FrmHistoricoVersao"));
    setWindowTitle(QStringLiteral("Histórico de versões"));
    resize(800, 600);
    auto *col = new QVBoxLayout(this);

    GRBSelecao = new QGroupBox(QStringLiteral("Seleção"), this);
    GRBSelecao->setObjectName(QStringLiteral("GRBSelecao"));
    auto *sel = new QHBoxLayout(GRBSelecao);
    sel->addWidget(new QLabel(QStringLiteral("Mostrar"), GRBSelecao));
    CBQtdVersoes = new QComboBox(GRBSelecao);
    CBQtdVersoes->setObjectName(QStringLiteral("CBQtdVersoes"));
    CBQtdVersoes->addItems(THistoricoVersaoRules::opcoes());
    CBQtdVersoes->setCurrentIndex(0);
    sel->addWidget(CBQtdVersoes);
    BtnConsulta = new QPushButton(QStringLiteral("F12-Consulta"), GRBSelecao);
    BtnConsulta->setObjectName(QStringLiteral("BtnConsulta"));
    sel->addWidget(BtnConsulta);
    GRBSelecao->setVisible(m_rules.mostraSelecao());
    GRBSelecao->installEventFilter(this);
    CBQtdVersoes->installEventFilter(this);
    col->addWidget(GRBSelecao);

    REVersao = new QTextEdit(this);
    REVersao->setObjectName(QStringLiteral("REVersao"));
    REVersao->setReadOnly(true);
    REVersao->setAlignment(Qt::AlignCenter);
    REVersao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    col->addWidget(REVersao, 1);

    auto *buttons = new QHBoxLayout;
    BtnImprime = new QPushButton(m_rules.captionImprime(), this);
    BtnImprime->setObjectName(QStringLiteral("BtnImprime"));
    BtnOk = new QPushButton(m_rules.captionOk(), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    buttons->addStretch();
    buttons->addWidget(BtnImprime);
    buttons->addWidget(BtnOk);
    col->addLayout(buttons);

    connect(BtnImprime, &QPushButton::clicked, this, &TFrmHistoricoVersao::BtnImprimeClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmHistoricoVersao::BtnOkClick);
    connect(BtnConsulta, &QPushButton::clicked, this, &TFrmHistoricoVersao::BtnConsultaClick);

    if (m_rules.atualiza()) {
        BusyCursor busy;
        REVersao->setPlainText(m_rules.descricaoAtualizacao().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    } else {
        carrega();
    }
}

QString TFrmHistoricoVersao::texto() const
{
    return REVersao->toPlainText();
}

void TFrmHistoricoVersao::carrega()
{
    BusyCursor busy;
    const auto escolha = THistoricoVersaoRules::Escolha(qMax(0, CBQtdVersoes->currentIndex()));
    QString text = REVersao->toPlainText();
    text += m_rules.historico(escolha, Relogio::hoje()).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    REVersao->setPlainText(text);
    REVersao->setAlignment(Qt::AlignCenter);
    REVersao->moveCursor(QTextCursor::Start);
}

void TFrmHistoricoVersao::BtnConsultaClick()
{
    REVersao->clear();
    carrega();
}

void TFrmHistoricoVersao::BtnImprimeClick()
{
    if (m_rules.atualiza())
        accept();
    else
        imprime();
}

void TFrmHistoricoVersao::BtnOkClick()
{
    reject();
}

void TFrmHistoricoVersao::imprime()
{
    const QList<VersionHistoryPage> pages = THistoricoVersaoRules::paginas(REVersao->toPlainText(), Relogio::agora());
    try {
        QPrinter printer;
        printer.setDocName(THistoricoVersaoRules::titulo());
        QPrintPreviewDialog preview(&printer, this);
        preview.setWindowTitle(THistoricoVersaoRules::titulo());
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&pages](QPrinter *p) {
            QPainter painter(p);
            QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            const QRectF area = p->pageRect(QPrinter::DevicePixel);
            // 160 columns across the page, 66 lines down (6 lines per inch).
            const double colWidth = area.width() / (THistoricoVersaoRules::kColunas + 1);
            const double lineHeight = area.height() / 66.0;
            font.setPixelSize(qMax(1, int(lineHeight * 0.8)));
            painter.setFont(font);
            for (int i = 0; i < pages.size(); ++i) {
                if (i > 0)
                    p->newPage();
                for (const VersionHistoryPiece &piece : pages.at(i).pieces) {
                    const double y = (piece.line - 1) * lineHeight;
                    if (piece.alignRight) {
                        const QRectF r(0, y, piece.column * colWidth, lineHeight);
                        painter.drawText(r, Qt::AlignRight | Qt::AlignVCenter, piece.text);
                    } else {
                        painter.drawText(QRectF((piece.column - 1) * colWidth, y, area.width(), lineHeight),
                                         Qt::AlignLeft | Qt::AlignVCenter, piece.text);
                    }
                }
            }
        });
        preview.exec();
    } catch (const std::exception &e) {
        Messages::information(errorText(e));
    }
}

void TFrmHistoricoVersao::clickWithFocus(QPushButton *button)
{
    if (!button->isVisible() || !button->isEnabled())
        return;
    button->setFocus(Qt::ShortcutFocusReason);
    if (button->hasFocus() || !button->window()->isActiveWindow())
        button->click();
}

void TFrmHistoricoVersao::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F12:
        if (GRBSelecao->isVisibleTo(this))
            clickWithFocus(BtnConsulta);
        return;
    case Qt::Key_F8:
        if (m_rules.atualiza())
            clickWithFocus(BtnImprime);
        return;
    case Qt::Key_F9:
        if (!m_rules.atualiza())
            clickWithFocus(BtnImprime);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TFrmHistoricoVersao::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the selection group clears the text for the next query.
    if (event->type() == QEvent::FocusIn && (watched == CBQtdVersoes || watched == GRBSelecao))
        REVersao->clear();
    return QDialog::eventFilter(watched, event);
}

bool runHistoricoVersaoUpdate(const QString &versao)
{
    TFrmHistoricoVersao form(8, versao, true);
    return Messages::execModal(&form) == QDialog::Accepted;
}

void showHistoricoVersao(const QString &versao)
{
    TFrmHistoricoVersao form(8, versao, false);
    Messages::execModal(&form);
}
