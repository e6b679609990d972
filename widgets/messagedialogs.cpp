#include "messagedialogs.h"

#include <core/formats.h>

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QString titleOr(const QString &title)
{
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

// On a desktop without a window manager nothing activates the window under a box that closed,
// and the keys typed next reach no window: the box hands the activation back to it.
class DevolveAtivacao {
public:
    DevolveAtivacao()
        : m_antes(QApplication::activeWindow() ? QApplication::activeWindow() : QApplication::activeModalWidget())
    {
    }
    ~DevolveAtivacao()
    {
        if (m_antes && m_antes->isVisible() && QApplication::activeWindow() != m_antes)
            m_antes->activateWindow();
    }

private:
    QPointer<QWidget> m_antes;
};

} // namespace

MessageReply MessageDialogs::show(const MessageRequest &request)
{
    const DevolveAtivacao devolve;
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(titleOr(request.title));
    box.setText(request.text);
    switch (request.kind) {
    case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::Information); break;
    }

    struct Choice { MessageReply reply; QString caption; QMessageBox::ButtonRole role; };
    QList<Choice> choices;
    switch (request.buttons) {
    case MessageButtons::Ok:
        choices = {{MessageReply::Ok, QStringLiteral("OK"), QMessageBox::AcceptRole}};
        break;
    case MessageButtons::OkCancel:
        choices = {{MessageReply::Ok, QStringLiteral("OK"), QMessageBox::AcceptRole},
                   {MessageReply::Cancel, QStringLiteral("Cancelar"), QMessageBox::RejectRole}};
        break;
    case MessageButtons::YesNo:
        choices = {{MessageReply::Yes, QStringLiteral("&Sim"), QMessageBox::YesRole},
                   {MessageReply::No, QStringLiteral("&Não"), QMessageBox::NoRole}};
        break;
    case MessageButtons::YesNoCancel:
        choices = {{MessageReply::Yes, QStringLiteral("&Sim"), QMessageBox::YesRole},
                   {MessageReply::No, QStringLiteral("&Não"), QMessageBox::NoRole},
                   {MessageReply::Cancel, QStringLiteral("Cancelar"), QMessageBox::RejectRole}};
        break;
    }
    QList<QPushButton *> buttons;
    for (const Choice &c : choices) {
        QPushButton *b = box.addButton(c.caption, c.role);
        buttons << b;
        if (c.reply == request.defaultReply)
            box.setDefaultButton(b);
    }
    // Esc is the last button: No on Yes/No, Cancel otherwise.
    box.setEscapeButton(buttons.last());
    box.exec();
    const int chosen = int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    return chosen >= 0 ? choices.at(chosen).reply : choices.last().reply;
}

InputReply MessageDialogs::input(const InputRequest &request)
{
    const DevolveAtivacao devolve;
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(titleOr(request.caption));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(request.prompt, &dialog);
    label->setWordWrap(true);
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("EdtRetorno"));
    if (!request.editMask.isEmpty())
        edit->setInputMask(MaskToQtInputMask(request.editMask));
    if (request.maxLength > 0)
        edit->setMaxLength(request.maxLength);
    if (!request.passwordChar.isNull())
        edit->setEchoMode(QLineEdit::Password);
    edit->setText(request.editMask.isEmpty() ? request.defaultText : MaskApply(request.editMask, request.defaultText));
    if (request.charCase != InputCharCase::Normal) {
        const bool upper = request.charCase == InputCharCase::Upper;
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString &text) {
            const QString cased = upper ? text.toUpper() : text.toLower();
            if (cased != text) {
                const int pos = edit->cursorPosition();
                edit->setText(cased);
                edit->setCursorPosition(pos);
            }
        });
    }
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted)
        return {false, request.defaultText};
    if (request.editMask.isEmpty())
        return {true, edit->text()};
    // The shown text keeps every position; a password edit shows only bullets, so take its text then.
    const QString shown = request.passwordChar.isNull() ? edit->displayText() : edit->text();
    const QString text = MaskStrip(request.editMask, shown);
    return {true, text};
}

int MessageDialogs::execModal(QDialog *form)
{
    const DevolveAtivacao devolve;
    return form ? form->exec() : QDialog::Rejected;
}
