/*
 * Creates screens from factories registered under their class names, places them as windows or MDI
 * children, and shows them. Abre sets up a private opener and hands over to Criar, which checks
 * the name, calls the factory, then runs place and show in that order. Two process-wide tables are
 * shared by all openers: the factories, and the names taken in for opening. The overloads that
 * take a meta-object search the open widgets instead of those tables first.
 */
#include <framework/formulario.h>

#include <core/dm.h>
#include <core/messages.h>
#include <framework/parametro.h>

#include <QtCore/QDebug>
#include <QtCore/QEventLoop>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <memory>

namespace {

struct Fabrica {
    const QMetaObject *metaObject = nullptr;
    TFormFactory criar;
};

QHash<QString, Fabrica> &fabricas()
{
    // PDV_REGISTRA_TELA fills this table during static initialisation, in no fixed order between
    // source files. A function-local static is built on first use, so it exists for whichever
    // registration comes first.
    static QHash<QString, Fabrica> registry;
    return registry;
}

QSet<QString> &registradas()
{
    static QSet<QString> names;
    return names;
}

// Open screens: top-level windows and the MDI children of their client areas (the main frame's).
QList<QWidget *> telasAbertas()
{
    QList<QWidget *> out;
    const QList<QWidget *> janelas = QApplication::topLevelWidgets();
    for (QWidget *w : janelas)
        out << w;
    for (QWidget *w : janelas) {
        for (QMdiArea *area : w->findChildren<QMdiArea *>()) {
            // The screen is the widget inside the QMdiSubWindow; the wrapper itself would not
            // match the screen's class.
            for (QMdiSubWindow *sub : area->subWindowList()) {
                if (sub->widget())
                    out << sub->widget();
            }
        }
    }
    return out;
}

} // namespace

TFormulario::TFormulario() = default;

QWidget *TFormulario::Abre(const QString &classe, TParametro &parametro, const TAberturaTela &abertura)
{
    // An opener of its own per call: the properties are all set here, and a screen opened while
    // another is being created cannot change the first one's.
    TFormulario proprio;
    TFormulario &f = proprio;
    f.SetFormClass(classe);
    f.SetParametro(&parametro);
    f.SetModal(abertura.modal);
    f.SetAbrirTela(abertura.abrirTela);
    f.SetFormStyle(abertura.estilo);
    // Keeps place from showing the screen, so abrirTela alone decides whether Criar does.
    f.SetVisible(false);
    f.SetAOwner(parametro.AOwner);
    // A screen that fails while it is created still leaves the opener without the parameter.
    struct Solta {
        TFormulario &f;
        ~Solta() { f.SetParametro(nullptr); }
    } solta{f};
    return f.Criar();
}

void TFormulario::DesregistrarClasse(const QString &classe)
{
    registradas().remove(classe);
}

void TFormulario::RegistrarFabrica(const QString &classe, const QMetaObject *metaObject, TFormFactory fabrica)
{
    // A second registration under the same name replaces the first.
    fabricas().insert(classe, Fabrica{metaObject, std::move(fabrica)});
}

bool TFormulario::FabricaRegistrada(const QString &classe)
{
    return fabricas().contains(classe);
}

bool TFormulario::RegistrarClasse()
{
    // Only names with a factory enter the set, so Criar can look its factory up afterwards without
    // inserting an empty one.
    if (!fabricas().contains(m_formClass))
        return false;
    registradas().insert(m_formClass);
    return true;
}

void TFormulario::DesregistrarClasse()
{
    registradas().remove(m_formClass);
}

QWidget *TFormulario::place(QWidget *form, QWidget *owner)
{
    if (auto *base = qobject_cast<TFrmlibFormZelto *>(form))
        base->SetFormStyle(m_formStyle);
    // An MDI child goes into the client area of the window its owner is on (the main frame).
    QMdiArea *area =
        m_formStyle == TFormStyle::fsMDIChild && owner ? owner->window()->findChild<QMdiArea *>() : nullptr;
    if (area) {
        area->addSubWindow(form);
    } else if (!form->isWindow()) {
        // A widget created with a parent would be drawn inside it; the flag makes it a window of
        // its own and keeps the parent.
        form->setWindowFlag(Qt::Window);
    }
    if (m_visible)
        form->setVisible(true);
    return form;
}

void TFormulario::show(QWidget *form, bool modal)
{
    if (!modal) {
        form->show();
        return;
    }
    if (auto *dialog = qobject_cast<QDialog *>(form)) {
        Messages::execModal(dialog);
        return;
    }
    // A screen that is no dialog: modal until it hides or goes.
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    QEventLoop loop;
    QPointer<QWidget> guard(form);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Waits here until the screen is closed, sleeping between events. If the screen is deleted
    // meanwhile, guard turns null and isVisible is not called on a dead object.
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

QWidget *TFormulario::Criar()
{
    if (!RegistrarClasse()) {
        qWarning() << "TFormulario: tela não registrada:" << m_formClass;
        return nullptr;
    }
    const Fabrica &fabrica = fabricas()[m_formClass];
    QWidget *form = nullptr;
    // The parameter's owner wins over AOwner when both are set.
    QWidget *owner = m_parametro ? m_parametro->AOwner : m_aOwner;
    if (m_parametro) {
        form = fabrica.criar(owner, m_parametro);
    } else {
        // The temporary parameter lives only while the screen is created.
        auto temporario = std::make_unique<TParametro>();
        temporario->AOwner = m_aOwner;
        temporario->Modal = m_modal;
        form = fabrica.criar(owner, temporario.get());
    }
    if (!form)
        return nullptr;
    // Style, window flag and MDI parent have to be settled before the screen is shown.
    place(form, owner);
    if (!m_abrirTela)
        return form;
    show(form, m_modal);
    return form;
}

QWidget *TFormulario::Criar(const QMetaObject &formClass)
{
    QWidget *found = nullptr;
    // The search does not stop at the first match: with several open, the last in the list is
    // used, and MDI children come after top-level windows.
    for (QWidget *w : telasAbertas()) {
        if (w->metaObject()->inherits(&formClass))
            found = w;
    }
    if (found) {
        if (found->isMinimized())
            found->showNormal();
        // With AbrirTela off, the open screen is returned without a call to show.
        if (m_abrirTela)
            show(found, m_modal);
        return found;
    }
    const auto it = fabricas().constFind(QString::fromLatin1(formClass.className()));
    if (it == fabricas().constEnd()) {
        qWarning() << "TFormulario: tela não registrada:" << formClass.className();
        return nullptr;
    }
    TParametro temporario;
    QWidget *form = it->criar(nullptr, &temporario);
    if (form && !form->isWindow())
        form->setWindowFlag(Qt::Window);
    return form;
}

bool TFormulario::Existe() const
{
    const auto it = fabricas().constFind(m_formClass);
    // Needs the registered meta-object to compare classes, so a factory registered without one
    // answers false even while its screen is open.
    return it != fabricas().constEnd() && it->metaObject && Existe(*it->metaObject);
}

bool TFormulario::Existe(const QMetaObject &formClass)
{
    for (QWidget *w : telasAbertas()) {
        // inherits also accepts derived classes, so an open descendant counts as this screen.
        if (w->metaObject()->inherits(&formClass))
            return true;
    }
    return false;
}

bool TFormulario::Existe(const QMetaObject &formClass, const QString &name)
{
    for (QWidget *w : telasAbertas()) {
        // The object name tells apart several open screens of one class.
        if (w->metaObject()->inherits(&formClass) && w->objectName() == name)
            return true;
    }
    return false;
}
