#include <widgets/dataedit.h>

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>

namespace {

class DataDigitadaFiltro : public QObject {
public:
    DataDigitadaFiltro(QDateEdit *edit) : QObject(edit), m_edit(edit) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // A date is typed from its day, however the edit was entered (Shift+Tab selects the
            // year); a click picks its own section below. After the edit's own focus handling.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
                QTimer::singleShot(0, m_edit, [e = m_edit] {
                    if (e->hasFocus())
                        e->setSelectedSection(QDateTimeEdit::DaySection);
                });
            break;
        case QEvent::KeyPress:
            // "05/11": the day full, the edit is already on the month; its slash would skip it.
            if (static_cast<QKeyEvent *>(event)->text() == QLatin1String("/")
                && !m_edit->findChild<QLineEdit *>()->selectedText().isEmpty())
                return true;
            break;
        case QEvent::MouseButtonRelease:
            QTimer::singleShot(0, m_edit, [e = m_edit] {
                if (e->hasFocus() && e->findChild<QLineEdit *>()->selectedText().isEmpty())
                    e->setSelectedSection(e->currentSection());
            });
            break;
        default: break;
        }
        return false;
    }

private:
    QDateEdit *m_edit;
};

} // namespace

void AceitaDataDigitada(QDateEdit *edit)
{
    if (!edit)
        return;
    auto *filtro = new DataDigitadaFiltro(edit);
    edit->installEventFilter(filtro);
    if (QLineEdit *linha = edit->findChild<QLineEdit *>())
        linha->installEventFilter(filtro);
}
