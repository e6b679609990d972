/*
 * Checks that Messages sends its boxes, input prompts and modal forms to whichever MessageService
 * is installed, and what happens when none is. A MessageRecorder serves as that service: it
 * installs itself when created, answers from queued replies in order, keeps what was shown and
 * puts the former service back when destroyed. Replies therefore have to be queued after the
 * recorder exists and before the code under test asks. One test replaces the recorder with its own
 * service to check the chaining.
 */
#include <core/messages.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

#include <tests/support/messagerecorder.h>

namespace {

// A rule as a screen would have it: asks, and tells the outcome.
QString cancelSale()
{
    // Three replies lead three ways: Cancel stops at once, Yes goes on to the confirmation, and No
    // falls to the default branch, which ends the rule before the confirmation is asked.
    switch (Messages::ask(QStringLiteral("Deseja imprimir o comprovante?"), MessageButtons::YesNoCancel)) {
    case MessageReply::Cancel:
        return QStringLiteral("parou");
    case MessageReply::Yes:
        break;
    default:
        return QStringLiteral("sem comprovante");
    }
    if (!Messages::confirm(QStringLiteral("Confirma o cancelamento da venda?")))
        return QStringLiteral("não cancelou");
    Messages::information(QStringLiteral("Venda cancelada com sucesso."));
    return QStringLiteral("cancelou");
}

} // namespace

class TstMessages : public QObject {
    Q_OBJECT
private slots:
    void scriptedAnswers_data()
    {
        // A script holds one reply for each question the path reaches. The closing information box
        // needs none, which is why two replies go with three texts in the first row.
        QTest::addColumn<QList<MessageReply>>("script");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("shown");
        const QString ask = QStringLiteral("Deseja imprimir o comprovante?");
        const QString confirm = QStringLiteral("Confirma o cancelamento da venda?");
        const QString done = QStringLiteral("Venda cancelada com sucesso.");
        QTest::newRow("sim e sim") << QList<MessageReply>{MessageReply::Yes, MessageReply::Yes} << "cancelou"
                                   << QStringList{ask, confirm, done};
        QTest::newRow("sim e não") << QList<MessageReply>{MessageReply::Yes, MessageReply::No} << "não cancelou"
                                   << QStringList{ask, confirm};
        QTest::newRow("cancela na primeira") << QList<MessageReply>{MessageReply::Cancel} << "parou"
                                             << QStringList{ask};
        QTest::newRow("não na primeira") << QList<MessageReply>{MessageReply::No} << "sem comprovante"
                                         << QStringList{ask};
    }
    void scriptedAnswers()
    {
        QFETCH(QList<MessageReply>, script);
        QFETCH(QString, outcome);
        QFETCH(QStringList, shown);
        MessageRecorder recorder;
        recorder.queueReplies(script);
        QCOMPARE(cancelSale(), outcome);
        QCOMPARE(recorder.texts(), shown);
        // A reply left over would mean that the rule asked fewer questions than the script
        // foresaw.
        QCOMPARE(recorder.pendingReplies(), 0);
    }

    void defaultReplies()
    {
        MessageRecorder recorder;
        // Empty queue: the box's own default button.
        QVERIFY(!Messages::confirm(QStringLiteral("Excluir?"), QString(), MessageReply::No));
        // No default is named here and the box is accepted, so a plain confirm defaults to its
        // positive button.
        QVERIFY(Messages::confirm(QStringLiteral("Gravar?")));
        // From here on the recorder's own default beats the default button of the box: the same
        // question that was just accepted is now refused.
        recorder.setDefaultReply(MessageReply::No);
        QVERIFY(!Messages::confirm(QStringLiteral("Gravar?")));
        Messages::error(QStringLiteral("Erro ao gravar."), QStringLiteral("Atenção"));
        Messages::warning(QStringLiteral("Estoque insuficiente."));
        // Three confirmations, one error and one warning, in the order shown; the error is
        // therefore at index 3.
        QCOMPARE(recorder.shown().size(), 5);
        QCOMPARE(recorder.shown().at(3).kind, MessageKind::Error);
        QCOMPARE(recorder.shown().at(3).title, QStringLiteral("Atenção"));
        QCOMPARE(recorder.texts(MessageKind::Warning), QStringList{QStringLiteral("Estoque insuficiente.")});
        QCOMPARE(recorder.texts(MessageKind::Confirmation).size(), 3);
    }

    void recorderIsScoped()
    {
        {
            MessageRecorder outer;
            {
                // The newest recorder takes over completely: the outer one sees nothing until the
                // inner one goes out of scope.
                MessageRecorder inner;
                Messages::information(QStringLiteral("interno"));
                QCOMPARE(inner.shown().size(), 1);
                QCOMPARE(outer.shown().size(), 0);
            }
            Messages::information(QStringLiteral("externo"));
            QCOMPARE(outer.shown().size(), 1);
            QCOMPARE(outer.shown().at(0).text, QStringLiteral("externo"));
        }
        // Nobody installed: nothing confirms by itself.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("without a service")));
        // The fallback warns and answers no, so a destructive question is not accepted just
        // because no service was set up.
        QVERIFY(!Messages::confirm(QStringLiteral("Apagar tudo?")));
    }

    void serviceInFrontPassesBoxesOn()
    {
        // A service that stands in front (the input block of the sale's close) shows each box
        // through the one it replaced, also when that is the fallback nobody installed.
        struct NaFrente : MessageService {
            // Not owned. It must be filled in before the first box arrives, because the methods
            // below use it without a check.
            MessageService *atras = nullptr;
            int vistas = 0;
            MessageReply show(const MessageRequest &r) override
            {
                ++vistas;
                return atras->show(r);
            }
            InputReply input(const InputRequest &r) override { return atras->input(r); }
            int execModal(QDialog *f) override { return atras->execModal(f); }
        } frente;
        // setService returns the service it replaced. That is a usable object even when nobody
        // installed one, so forwarding needs no null case.
        frente.atras = Messages::setService(&frente);
        QVERIFY(frente.atras && frente.atras != &frente);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("without a service")));
        QVERIFY(!Messages::confirm(QStringLiteral("Apagar tudo?")));
        QCOMPARE(frente.vistas, 1);
        {
            // The recorder now sits on top and keeps the box to itself, so the count in frente
            // stays at 1. Leaving the block puts frente back, as the next check shows.
            MessageRecorder recorder;
            Messages::information(QStringLiteral("por cima"));
            QCOMPARE(recorder.shown().size(), 1);
        }
        // frente is a local object, so it has to be taken out before the function ends; otherwise
        // Messages would keep a pointer to a destroyed service.
        QCOMPARE(Messages::setService(frente.atras), static_cast<MessageService *>(&frente));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("without a service")));
        Messages::information(QStringLiteral("depois"));
        QCOMPARE(frente.vistas, 1);
    }

    void inputBox()
    {
        MessageRecorder recorder;
        recorder.queueInput(QStringLiteral("SENHA"));
        // The second argument marks this reply as cancelled.
        recorder.queueInput(QString(), false);
        InputRequest request;
        request.caption = QStringLiteral("Digite a sua senha:");
        request.prompt = QStringLiteral("Autorização do gerente");
        request.defaultText = QStringLiteral("padrão");
        request.passwordChar = QLatin1Char('*');
        request.charCase = InputCharCase::Upper;
        const InputReply typed = Messages::input(request);
        QVERIFY(typed.accepted);
        QCOMPARE(typed.text, QStringLiteral("SENHA"));
        const InputReply cancelled = Messages::input(request);
        QVERIFY(!cancelled.accepted);
        // A cancelled input hands back the default text of the request, not the empty text that
        // was queued, so callers must look at accepted before using the text.
        QCOMPARE(cancelled.text, QStringLiteral("padrão"));
        // With the queue empty, an input counts as cancelled.
        const InputReply unscripted = Messages::input(request);
        QVERIFY(!unscripted.accepted);
        QCOMPARE(recorder.shown().at(0).kind, MessageKind::Input);
        // The caption is recorded as the title and the prompt as the text.
        QCOMPARE(recorder.shown().at(0).title, QStringLiteral("Digite a sua senha:"));
        QCOMPARE(recorder.shown().at(0).text, QStringLiteral("Autorização do gerente"));
    }

    void modalForm()
    {
        MessageRecorder recorder;
        QDialog form;
        form.setObjectName(QStringLiteral("FrmSenhaGerente"));
        auto *edit = new QLineEdit(&form);
        edit->setObjectName(QStringLiteral("EdtSenha"));
        // The function stands in for the user: it receives the dialog, fills in its fields and
        // returns the result code that execModal passes on.
        recorder.queueForm([](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("1234"));
            return int(QDialog::Accepted);
        });
        QCOMPARE(Messages::execModal(&form), int(QDialog::Accepted));
        QCOMPARE(edit->text(), QStringLiteral("1234"));
        // The queued function served one call only; a form without one is rejected, so a forgotten
        // script cannot pass as acceptance.
        QCOMPARE(Messages::execModal(&form), int(QDialog::Rejected));
        QCOMPARE(recorder.shown().at(0).kind, MessageKind::Form);
        // A form is identified by its object name, so tests that look for it depend on that name
        // being set.
        QCOMPARE(recorder.shown().at(0).title, QStringLiteral("FrmSenhaGerente"));
    }
};

// This test creates widgets, which need a QApplication, so it cannot use the main without a GUI.
PDV_TEST_MAIN(TstMessages)
#include "tst_messages.moc"
