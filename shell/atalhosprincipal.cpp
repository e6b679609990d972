/*
 * Turns key presses and wheel events seen by an application-wide filter into actions of the main
 * frame, or into movement between fields and grid rows. eventFilter asks AtalhoPara, which depends
 * on nothing but its arguments, what a press means and hands the answer to the action callback.
 * Presses without a shortcut, and the other events, go on to navegacao. The state comes through a
 * callback at each press examined, so nothing here caches it.
 */
#include "atalhosprincipal.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

AtalhoPrincipal AtalhoPara(int tecla, Qt::KeyboardModifiers mod, const EstadoAtalhos &e)
{
    const bool alt = mod & Qt::AltModifier;
    const bool ctrl = mod & Qt::ControlModifier;
    // The tests run top down and the first match wins: Ctrl+Alt+F1 gives SuporteZelto because Alt
    // is tested before Ctrl.
    if (tecla == Qt::Key_F1 && alt)
        return AtalhoPrincipal::SuporteZelto;
    if (tecla == Qt::Key_F1 && ctrl)
        return AtalhoPrincipal::Gerente;
    // F1 with Alt or Ctrl has already returned above. With atalhoPauta 0 this line answers; with
    // another value the Ctrl+F2 test below does.
    if (tecla == Qt::Key_F1 && !e.consultaPrecoAberta && e.atalhoPauta == 0)
        return AtalhoPrincipal::ConsultaPreco;
    if (tecla == Qt::Key_F2 && ctrl && !e.consultaPrecoAberta && e.atalhoPauta != 0)
        return AtalhoPrincipal::ConsultaPreco;
    if (tecla == Qt::Key_F5 && ctrl && !e.historicoClienteAberto && e.historicoClienteVisivel)
        return AtalhoPrincipal::HistoricoCliente;
    if (tecla == Qt::Key_F12 && ctrl)
        return AtalhoPrincipal::SuporteRemoto;
    if (tecla == Qt::Key_F7 && ctrl && e.tipoPDV == 0 && e.arquivoAuxiliarOk)
        return AtalhoPrincipal::MenuFiscal;
    if (tecla == Qt::Key_F3 && ctrl && e.usaCartaoPresente && !e.cartaoPresenteAberto)
        return AtalhoPrincipal::CartaoPresente;
    if (tecla == Qt::Key_ScrollLock && e.desenvolvimento)
        return AtalhoPrincipal::CopiaUnidade;
    if (tecla == Qt::Key_Pause && e.gradeFocada)
        return AtalhoPrincipal::CopiaSQL;
    return AtalhoPrincipal::Nenhum;
}

QString NomeUnidade(const QString &classe)
{
    // Works on a copy because replace changes the string in place; TFrmCadPropriedade becomes
    // uCadPropriedade.
    QString s = classe;
    return s.replace(QRegularExpression(QStringLiteral("TFrm"), QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral("u"));
}

AtalhosPrincipal::AtalhosPrincipal(Estado estado, Acao acao, QObject *parent)
    : QObject(parent), m_estado(std::move(estado)), m_acao(std::move(acao))
{
}

bool AtalhosPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    // Key events reach the filter once per widget they propagate through; only the first
    // delivery (to the focused widget or a window) counts.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w != QApplication::focusWidget() && !w->isWindow())
            return QObject::eventFilter(watched, event);
        auto *ke = static_cast<QKeyEvent *>(event);
        // Without a state callback the default state applies: F1 still gives ConsultaPreco, while
        // the shortcuts that need a flag set stay off.
        const AtalhoPrincipal a = AtalhoPara(ke->key(), ke->modifiers(), m_estado ? m_estado() : EstadoAtalhos{});
        if (a != AtalhoPrincipal::Nenhum) {
            if (m_acao)
                m_acao(a);
            if (a == AtalhoPrincipal::SuporteZelto || a == AtalhoPrincipal::Gerente)
                return true;
            // The remaining shortcuts let the key travel on to the widget after their action, and
            // returning here keeps them out of navegacao.
            return QObject::eventFilter(watched, event);
        }
    }
    if (navegacao(watched, event))
        return true;
    return QObject::eventFilter(watched, event);
}

bool AtalhosPrincipal::navegacao(QObject *watched, QEvent *event)
{
    QWidget *foco = QApplication::focusWidget();
    if (!foco)
        return false;
    if (event->type() == QEvent::KeyPress && watched == foco) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Arrows of the numeric keypad carry KeypadModifier, so that one is let through.
        if (ke->modifiers() != Qt::NoModifier && ke->modifiers() != Qt::KeypadModifier)
            return false;
        if (ke->key() != Qt::Key_Down && ke->key() != Qt::Key_Up)
            return false;
        if (qobject_cast<QTextEdit *>(foco) || qobject_cast<QPlainTextEdit *>(foco)
            || qobject_cast<QAbstractButton *>(foco) || qobject_cast<QAbstractItemView *>(foco))
            return false;
        // Combo boxes open their lists with the arrows; the till's forms keep that.
        if (foco->inherits("QComboBox") || foco->inherits("QAbstractSpinBox"))
            return false;
        // Down is Tab; Up goes to the previous control of the form.
        QKeyEvent tab(QEvent::KeyPress, ke->key() == Qt::Key_Down ? Qt::Key_Tab : Qt::Key_Backtab,
                      ke->key() == Qt::Key_Down ? Qt::NoModifier : Qt::ShiftModifier);
        // The event is delivered before this call returns, so a local object is enough. It passes
        // through this filter again, but as Tab or Backtab it matches no shortcut and navegacao
        // leaves it alone.
        QCoreApplication::sendEvent(foco, &tab);
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        auto *grade = qobject_cast<QAbstractItemView *>(foco);
        if (!grade || (watched != grade && watched != grade->viewport()) || !grade->model()
            || grade->model()->rowCount() <= 1)
            return false;
        auto *we = static_cast<QWheelEvent *>(event);
        const QModelIndex atual = grade->currentIndex();
        // One event moves one row, held inside the grid: in a grid of 5, wheel up on row 0 gives
        // -1, bounded to 0. Without a current row the count starts at row 0.
        const int linha = qBound(0, (atual.isValid() ? atual.row() : 0) + (we->angleDelta().y() > 0 ? -1 : 1),
                                 grade->model()->rowCount() - 1);
        grade->setCurrentIndex(grade->model()->index(linha, qMax(0, atual.column())));
        return true;
    }
    return false;
}
