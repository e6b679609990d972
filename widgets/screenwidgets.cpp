/*
 * Colours edits by focus, hands focus away from tool buttons, places and fits windows, frames
 * empty required fields and positions popups. The functions keep no global state: what must
 * outlast a call sits on the widgets, as a dynamic property, an event filter or a child found by
 * its object name, so a repeated call meets the traces of the earlier one. Fitting a window runs
 * from AjustaATela, which sizes and moves it, to MantemMolduraNaTela, which shrinks it at once if
 * the desktop's frame is known or else leaves a filter waiting for that frame.
 */
#include "screenwidgets.h"

#include <core/clientdataset.h>
#include <core/screenhelpers.h>

#include <QtGui/QClipboard>
#include <QtGui/QFocusEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace {

const QColor kInfoBk(0xFF, 0xFF, 0xE1);
// Marks the red strips as ours: MarcaCamposObrigatorios deletes every QFrame under its owner whose
// name starts with this, so no other frame may use the prefix.
const QString kFramePrefix = QStringLiteral("BRDZELTO");

bool isEdit(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

// An absent property reads as an invalid QVariant, which converts to 0, so untagged edits are
// painted.
int tagOf(const QObject *o) { return o->property("Tag").toInt(); }

void paint(QWidget *edit, bool focused)
{
    QPalette p = edit->palette();
    // The normal colour comes from the application's palette, because the edit's own palette may
    // still hold the highlight from the previous call.
    p.setColor(QPalette::Base, focused ? kInfoBk : QApplication::palette(edit).color(QPalette::Base));
    edit->setPalette(p);
}

// Reaches nested descendants but not root itself. With no focus widget in the application, each
// edit that qualifies gets the normal colour.
void paintEdits(QWidget *root)
{
    const QWidget *focus = QApplication::focusWidget();
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!isEdit(w) || !w->isEnabled() || tagOf(w) != 0)
            continue;
        // A spin box's line edit has the focus for it.
        paint(w, focus && (focus == w || w->isAncestorOf(focus)));
    }
}

class SpeedButtonFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            if (auto *button = qobject_cast<QWidget *>(watched); button && button->parentWidget())
                button->parentWidget()->setFocus(Qt::MouseFocusReason);
        // The base filter returns false, so the press still reaches the button once the focus has
        // moved.
        return QObject::eventFilter(watched, event);
    }
};

QWidget *mainWindow()
{
    // Takes the first QMainWindow among the top-level widgets; the caller must cope with null when
    // there is none.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}

TClientDataSet *dataSetOf(const QWidget *w)
{
    // A missing property, or an object of another class, ends up as null here.
    return qobject_cast<TClientDataSet *>(w->property("DataSource").value<QObject *>());
}

// Shrinks the window by what its frame `f` passes beyond the area.
void encolheParaArea(QWidget *form, const QRect &f, const QRect &area)
{
    // Only the overhang at the right and bottom counts, and the window is not moved. With an area
    // of 1366 x 768 at 0,0, a 768-high window under a 32-pixel title bar has its frame's bottom at
    // 799; 799 - 767 = 32, so the height drops to 736. The minimum size wins, so a window may
    // still pass the edge.
    const int largura = std::max(0, f.right() - area.right());
    const int altura = std::max(0, f.bottom() - area.bottom());
    if (largura > 0 || altura > 0)
        form->resize(std::max(form->minimumWidth(), form->width() - largura),
                     std::max(form->minimumHeight(), form->height() - altura));
}

// Waits for the window's first frame, fits it into the area, and goes.
class MolduraNaTela : public QObject {
public:
    // The form is the parent, so the filter dies with it and m_form cannot dangle.
    MolduraNaTela(QWidget *form, const QRect &area) : QObject(form), m_form(form), m_area(area)
    {
        // The name is how MantemMolduraNaTela recognises a fit that is still waiting.
        setObjectName(QStringLiteral("pdvMolduraNaTela"));
    }
    void setArea(const QRect &area) { m_area = area; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_form)
            return false;
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            const QRect f = m_form->frameGeometry();
            // While the frame is unknown, the frame's size equals the window's own; the filter
            // then keeps waiting for a later move or resize.
            if (f.size() != m_form->size()) {
                // Must come before the shrink: the resize sends a new Resize event, which would
                // enter this filter again if it were still installed.
                termina();
                encolheParaArea(m_form, f, m_area);
            }
        } else if (event->type() == QEvent::Hide) {
            // A window hidden before its frame arrives ends the wait; a later showing needs a new
            // call.
            termina();
        }
        return false;
    }

private:
    void termina()
    {
        m_form->removeEventFilter(this);
        // The object stays a child of the form until the deferred deletion runs. Without its name
        // it can't be taken for a waiting fit by a call made in between.
        setObjectName(QString());
        deleteLater();
    }

    QWidget *m_form;
    QRect m_area;
};

} // namespace

void MantemMolduraNaTela(QWidget *Form, const QRect &area)
{
    if (!Form)
        return;
    const QRect f = Form->frameGeometry();
    if (Form->isVisible() && f.size() != Form->size()) {
        // The frame is already there.
        encolheParaArea(Form, f, area);
        return;
    }
    // One waiting fit a window: a later call only moves its area.
    if (auto *espera = Form->findChild<QObject *>(QStringLiteral("pdvMolduraNaTela"), Qt::FindDirectChildrenOnly)) {
        // The cast is unchecked and rests on the name alone, so no other direct child of the form
        // may carry it.
        static_cast<MolduraNaTela *>(espera)->setArea(area);
        return;
    }
    Form->installEventFilter(new MolduraNaTela(Form, area));
}

void DestacaControleAtivo(QWidget *Form)
{
    if (Form)
        paintEdits(Form);
}

void DestacaControleAtivoFrame(QWidget *Form, QWidget *Frame)
{
    if (Form && Frame)
        paintEdits(Frame);
}

void instalaDestaqueControleAtivo(QWidget *Form)
{
    // The property makes a second installation do nothing; otherwise each call would add another
    // connection and another repaint per focus change.
    if (!Form || Form->property("pdvDestaqueInstalado").toBool())
        return;
    Form->setProperty("pdvDestaqueInstalado", true);
    // The signal covers the whole application, so the edits are also repainted when the focus goes
    // to another window. Form as the context object ends the connection when it is destroyed, so
    // the lambda never meets a dead pointer.
    QObject::connect(qApp, &QApplication::focusChanged, Form, [Form] { DestacaControleAtivo(Form); });
}

void ConfiguraFocoSpeedButtons(QWidget *Form)
{
    if (!Form)
        return;
    // Found by name: the filter has no meta-object of its own, so findChild<SpeedButtonFocus *> would
    // take any child of the form for it.
    const QString nome = QStringLiteral("pdvSpeedButtonFocus");
    auto *filter = dynamic_cast<SpeedButtonFocus *>(Form->findChild<QObject *>(nome, Qt::FindDirectChildrenOnly));
    if (!filter) {
        filter = new SpeedButtonFocus(Form);
        filter->setObjectName(nome);
    }
    for (QToolButton *b : Form->findChildren<QToolButton *>()) {
        // A repeated call picks up buttons added since the last one; removing first keeps a single
        // filter entry per button.
        b->removeEventFilter(filter);
        b->installEventFilter(filter);
    }
}

int GetPosicaoForm(QWidget *Form, TFormStyle FormStyle, const QString &Eixo, int Tamanho)
{
    QScreen *screen = Form && Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
    // Without a screen this is an invalid size, and posicaoForm gets -1 for both width and height.
    const QSize size = screen ? screen->geometry().size() : QSize();
    const QWidget *main = mainWindow();
    return posicaoForm(size.width(), size.height(), FormStyle == TFormStyle::fsNormal, main ? main->x() : 0,
                       main ? main->y() : 0, Eixo, Tamanho);
}

bool MarcaCamposObrigatorios(QWidget *AOwner)
{
    if (!AOwner)
        return true;
    try {
        // The old strips are deleted at once, not deferred, so the control list fetched below no
        // longer contains them. The loop runs over its own list of pointers, which the deletions
        // don't disturb.
        for (QFrame *f : AOwner->findChildren<QFrame *>())
            if (f->objectName().startsWith(kFramePrefix))
                delete f;
        for (QWidget *w : AOwner->findChildren<QWidget *>()) {
            TClientDataSet *ds = dataSetOf(w);
            const QString fieldName = w->property("DataField").toString();
            // The strips become siblings of the control, so one without a parent can't be framed.
            // A closed dataset is passed over too.
            if (!ds || fieldName.isEmpty() || !ds->Active() || !w->parentWidget())
                continue;
            const TField *field = ds->FindField(fieldName);
            if (!field || !field->Required() || !field->IsNull())
                continue;
            const QRect g = w->geometry();
            // Left, top, right and bottom strips, one pixel thick, lying on the control's own
            // outermost pixels. A control at 10,20 of 100 x 24 gets its right strip at x = 109 and
            // its bottom one at y = 43.
            const QRect edges[4] = {
                QRect(g.left(), g.top(), 1, g.height()),
                QRect(g.left(), g.top(), g.width(), 1),
                QRect(g.left() + g.width() - 1, g.top(), 1, g.height()),
                QRect(g.left(), g.top() + g.height() - 1, g.width(), 1),
            };
            for (int i = 0; i < 4; ++i) {
                auto *edge = new QFrame(w->parentWidget());
                edge->setObjectName(kFramePrefix + QString::number(i + 1) + w->objectName());
                // A plain QFrame doesn't fill its background by itself; without this the red
                // Window colour would not show.
                edge->setAutoFillBackground(true);
                QPalette p = edge->palette();
                p.setColor(QPalette::Window, Qt::red);
                edge->setPalette(p);
                edge->setGeometry(edges[i]);
                // A child added to a parent already on screen stays hidden until it is shown
                // explicitly.
                edge->show();
            }
        }
    } catch (...) {
        // The frames are a hint only; a screen never fails over them.
    }
    return true;
}

void ExibePopupMenu(QMenu *Menu, QWidget *Controle, int Deslocamento, bool Acima)
{
    if (!Menu || !Controle || !(qobject_cast<QAbstractButton *>(Controle) || qobject_cast<QLabel *>(Controle)))
        return;
    int visiveis = 0;
    for (const QAction *a : Menu->actions())
        if (a->isVisible())
            ++visiveis;
    const QPoint topLeft = Controle->mapToGlobal(QPoint(0, 0));
    // Deslocamento counts only with Acima. With three visible items and a shift of 0, the menu
    // opens 22 * 3 + 7 = 73 pixels above the control's top.
    const QPoint at = Acima ? QPoint(topLeft.x(), topLeft.y() + Deslocamento - 22 * visiveis - 7) : topLeft;
    Menu->popup(at);
}

void AjustaLarguraCombo(QComboBox *Combo)
{
    if (!Combo)
        return;
    const QFontMetrics fm = Combo->fontMetrics();
    int largura = 0;
    for (int i = 0; i < Combo->count(); ++i)
        largura = qMax(largura, fm.horizontalAdvance(Combo->itemText(i)));
    largura += 8;
    if (largura <= Combo->width())
        return;
    // The scroll bar takes its width from the list, so it is added when there are more items than
    // fit. It comes after the comparison above, so it alone never causes a widening.
    if (Combo->count() > Combo->maxVisibleItems())
        largura += Combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    Combo->view()->setMinimumWidth(largura);
}

void CopiaAreaTransferencia(const QString &Texto)
{
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(Texto);
}

void RetomaFoco(QWidget *Edit)
{
    if (!Edit || !Edit->isVisible())
        return;
    // The order matters: a disabled widget can't take the focus, and focus set in an inactive
    // window only takes effect when that window becomes active.
    Edit->setEnabled(true);
    Edit->activateWindow();
    Edit->setFocus(Qt::OtherFocusReason);
}

bool FocoMovidoPeloOperador(const QFocusEvent *evento)
{
    // Any other reason counts as the operator's, including Qt::OtherFocusReason, which RetomaFoco
    // passes.
    return evento->reason() != Qt::ActiveWindowFocusReason && evento->reason() != Qt::PopupFocusReason;
}

void AjustaATela(QWidget *Form)
{
    if (!Form)
        return;
    const QScreen *tela = Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    // The desktop's frame around the window: its title bar and borders.
    const QSize moldura = Form->isVisible() ? Form->frameGeometry().size() - Form->size() : QSize(8, 32);
    // A form without a layout has no size hint: its own size stands.
    QSize tamanho =
        Form->testAttribute(Qt::WA_Resized) || !Form->sizeHint().isValid() ? Form->size() : Form->sizeHint();
    // With a free area of 1366 x 768 and the assumed 8 x 32 frame, the limit is 1358 x 736, so a
    // wanted 1400 x 900 becomes exactly that. The minimum is cut to the same limit first, or
    // expandedTo would push the size past it.
    tamanho = tamanho.boundedTo(area.size() - moldura).expandedTo(Form->minimumSize().boundedTo(area.size() - moldura));
    if (tamanho != Form->size())
        Form->resize(tamanho);
    // A hidden window is only sized; moving it back needs a frame position that is real.
    if (!Form->isVisible())
        return;
    QRect g = Form->frameGeometry();
    // The + 1 is there because right() is the last pixel inside: for 0 to 1365 and a frame 1000
    // wide, left may run from 0 to 366. The qMax keeps the upper bound from falling below the
    // lower one when the frame is wider than the area; the left edge then stays visible.
    g.moveLeft(qBound(area.left(), g.left(), qMax(area.left(), area.right() - g.width() + 1)));
    g.moveTop(qBound(area.top(), g.top(), qMax(area.top(), area.bottom() - g.height() + 1)));
    if (g.topLeft() != Form->frameGeometry().topLeft())
        Form->move(g.topLeft());
    // Shown but still without a frame: the rest of the fit is left to the waiting filter.
    if (Form->frameGeometry().size() == Form->size())
        MantemMolduraNaTela(Form, area);
}
