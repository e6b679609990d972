#include "esperaprograma.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

TEsperaPrograma::TEsperaPrograma() = default;

TEsperaPrograma::~TEsperaPrograma()
{
    FimEspera();
    delete m_janela;
}

QWidget *TEsperaPrograma::Janela() const
{
    return m_janela;
}

QString TEsperaPrograma::Texto() const
{
    return m_esperando && m_texto ? m_texto->text() : QString();
}

void TEsperaPrograma::Aguardando(const QString &oQue, int segundos, int limite)
{
    if (!m_janela) {
        auto *janela = new QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        janela->setObjectName(QStringLiteral("FrmEsperaPrograma"));
        janela->setFrameShape(QFrame::Box);
        janela->setAttribute(Qt::WA_ShowWithoutActivating);
        m_texto = new QLabel(janela);
        m_texto->setObjectName(QStringLiteral("LblEspera"));
        QFont f = m_texto->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        m_texto->setFont(f);
        (new QVBoxLayout(janela))->addWidget(m_texto);
        m_janela = janela;
    }
    m_texto->setText(QStringLiteral("Aguardando %1... %2 de %3 s").arg(oQue).arg(segundos).arg(limite));
    if (!m_esperando) {
        m_esperando = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_janela->adjustSize();
        // Over the window the cashier looks at, else in the middle of the screen.
        const QWidget *sobre = QApplication::activeWindow();
        const QScreen *tela = sobre ? sobre->screen() : QGuiApplication::primaryScreen();
        const QRect area = sobre ? sobre->frameGeometry() : (tela ? tela->availableGeometry() : QRect());
        m_janela->move(area.center() - m_janela->rect().center());
        m_janela->show();
        m_janela->raise();
    } else {
        m_janela->adjustSize();
    }
    // Painted, but no key or click is taken while the request waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TEsperaPrograma::AguardandoIntegrador(const QString &metodo, int segundos, int limite)
{
    // The request's file name carries the method, then the time it was made.
    Aguardando(QStringLiteral("resposta do Integrador (") + metodo.section(QLatin1Char('-'), 0, 0) + QLatin1Char(')'),
               segundos, limite);
}

void TEsperaPrograma::FimEspera()
{
    if (!m_esperando)
        return;
    m_esperando = false;
    QApplication::restoreOverrideCursor();
    if (m_janela)
        m_janela->hide();
}
