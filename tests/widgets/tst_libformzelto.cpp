// The base form's placement and keys, the editor highlight, the input box and the
// certificate chooser, offscreen.
#include <core/clientdataset.h>
#include <widgets/inputboxzelto.h>
#include <widgets/libformzelto.h>
#include <widgets/selcertificadodigital.h>
#include <platform/certificados/certificatestore.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

// A main frame as the forms see it: the settings row's colour 255 (red).
class MolduraLibFormZelto : public QWidget, public MolduraPrincipal {
public:
    // The row is added after m_destaque was built over the still empty dataset, so the colour has
    // to be read when it is used, not when the highlight object is constructed.
    MolduraLibFormZelto()
    {
        m_propriedades.AddField(QStringLiteral("PRS_CSE"), ftString, 20);
        m_propriedades.CreateDataSet();
        m_propriedades.AppendRecord({QStringLiteral("255")});
        setGeometry(40, 30, 900, 600);
    }
    const DestaqueEditores &Destaque() const override { return m_destaque; }

private:
    TClientDataSet m_propriedades;
    // Members are built in the order declared, so the dataset must stay above the object that
    // receives it.
    DestaqueEditores m_destaque{m_propriedades};
};

// Placement and colours are mostly checked through static functions with fixed inputs, while keys,
// focus and dialogs go through shown windows. Dialog answers are queued in a MessageRecorder
// before the action that asks for them.
class TstLibFormZelto : public QObject {
    Q_OBJECT

private slots:
    void posicao_data()
    {
        QTest::addColumn<int>("estilo");
        QTest::addColumn<bool>("comFrame");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<double>("tamanho");
        QTest::addColumn<int>("posicao");
        // Centred on a monitor 768 high, a form of 300 would start at 234; the expected top is 65
        // less, 169.
        QTest::newRow("topo filho MDI") << int(TFormStyle::fsMDIChild) << true << "T" << 300.0 << 169;
        // A normal form over a frame goes 80 lower than the 169 of the MDI child, although the
        // frame's own top is 0.
        QTest::newRow("topo normal sob o frame") << int(TFormStyle::fsNormal) << true << "T" << 300.0 << 249;
        // Centring gives 233.5, and 65 less is 168.5: the half is cut off, where rounding up would
        // give 169.
        QTest::newRow("altura ímpar trunca") << int(TFormStyle::fsMDIChild) << true << "T" << 301.0 << 168;
        QTest::newRow("normal sem frame") << int(TFormStyle::fsNormal) << false << "T" << 300.0 << 169;
        // Centring a form of 2000 gives a negative top, so the result is held at 2 and the title
        // stays on the monitor.
        QTest::newRow("mais alto que o monitor") << int(TFormStyle::fsMDIChild) << false << "T" << 2000.0 << 2;
        QTest::newRow("esquerda filho MDI") << int(TFormStyle::fsMDIChild) << true << "L" << 400.0 << 483;
        // 483 is the centred left, (1366 - 400) / 2. A normal form adds the frame's left, 10, and
        // 75 more, while the MDI child above ignores the frame.
        QTest::newRow("esquerda normal sob o frame") << int(TFormStyle::fsNormal) << true << "L" << 400.0 << 483 + 10 + 75;
    }
    void posicao()
    {
        QFETCH(int, estilo);
        QFETCH(bool, comFrame);
        QFETCH(QString, situacao);
        QFETCH(double, tamanho);
        QFETCH(int, posicao);
        const QRect monitor(0, 0, 1366, 768);
        const std::optional<QRect> frame = comFrame ? std::optional<QRect>(QRect(10, 0, 1000, 700)) : std::nullopt;
        QCOMPARE(TFrmlibFormZelto::PosicaoTela(monitor, TFormStyle(estilo), frame, situacao, tamanho), posicao);
    }

    // A form finds the main frame up its owner chain, through a screen in between or, opened
    // without an owner, over the active frame; away from any frame it is only centred.
    void formaSobreAMoldura_data()
    {
        QTest::addColumn<QString>("dono");
        QTest::addColumn<bool>("comMoldura");
        QTest::newRow("dono é a moldura") << "moldura" << true;
        QTest::newRow("dono é uma tela sobre a moldura") << "tela" << true;
        QTest::newRow("sem dono com a moldura ativa") << "ativa" << true;
        QTest::newRow("sem moldura") << "nenhum" << false;
    }
    void formaSobreAMoldura()
    {
        QFETCH(QString, dono);
        QFETCH(bool, comMoldura);
        // Built for every row, also "sem moldura", where it stays hidden and unrelated to the
        // form: a frame that merely exists must not be picked up.
        MolduraLibFormZelto moldura;
        auto *tela = new QWidget(&moldura);
        if (dono == QLatin1String("ativa")) {
            moldura.show();
            moldura.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&moldura));
        }
        // Both "ativa" and "nenhum" give no owner, so what tells them apart is whether the frame
        // was shown and activated above.
        QWidget *pai = dono == QLatin1String("moldura") ? &moldura : dono == QLatin1String("tela") ? tela : nullptr;
        TFrmlibFormZelto form(pai);
        // Keeps the owner but makes the form a window of its own, so its x below is a screen
        // position and not one inside the owner.
        form.setWindowFlag(Qt::Window);
        form.resize(400, 300);
        auto *editor = new QLineEdit(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.MainFrame(), comMoldura ? static_cast<QWidget *>(&moldura) : nullptr);
        const QRect monitor = form.screen()->geometry();
        const std::optional<QRect> frame = comMoldura ? std::optional<QRect>(moldura.frameGeometry()) : std::nullopt;
        // The expected place comes from the same function the posicao test pins to numbers. What
        // is checked here is that showing the form passes it the right frame and the normal style.
        QCOMPARE(form.x(), TFrmlibFormZelto::PosicaoTela(monitor, TFormStyle::fsNormal, frame, QStringLiteral("L"),
                                                         form.width()));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        editor->setFocus();
        // With a frame the colour is the 255 of its settings row; without one the highlight falls
        // back to the tooltip background.
        QCOMPARE(editor->palette().color(QPalette::Base),
                 comMoldura ? QColor(Qt::red) : QApplication::palette().color(QPalette::ToolTipBase));
    }

    // A form designed taller and wider than the screen shows within it, its buttons reachable.
    void formaMaiorQueATela()
    {
        TFrmlibFormZelto f;
        // Larger than the screen before it is shown, so the fitting has to happen while showing.
        f.resize(3000, 2000);
        f.show();
        const QSize livre = f.screen()->availableGeometry().size();
        QVERIFY(f.width() <= livre.width());
        QVERIFY(f.height() <= livre.height());
        f.close();
    }

    void menuSuspenso()
    {
        // With true the point moves up by 10 + 93 - 7 = 96, from 500 to 404, and x stays as it is;
        // with false the point comes back unchanged.
        QCOMPARE(TFrmlibFormZelto::PosicaoMenuSuspenso(QPoint(100, 500), 3, 10, true), QPoint(100, 500 - (10 + 93 - 7)));
        QCOMPARE(TFrmlibFormZelto::PosicaoMenuSuspenso(QPoint(100, 500), 3, 10, false), QPoint(100, 500));
    }

    void valorStr()
    {
        QCOMPARE(TFrmlibFormZelto::FormataValorStr(QString(), QStringLiteral("12.5")), Currency::fromString(QStringLiteral("12.5")));
        // Text that is no number gives zero instead of an error.
        QCOMPARE(TFrmlibFormZelto::FormataValorStr(QString(), QStringLiteral("abc")), Currency());
    }

    void destaqueRespeitaTag()
    {
        TClientDataSet propriedades;
        propriedades.AddField(QStringLiteral("PRS_CSE"), ftString, 20);
        propriedades.CreateDataSet();
        propriedades.AppendRecord({QStringLiteral("255")});  // red, stored as BGR
        const DestaqueEditores destaque(propriedades);
        TFrmlibFormZelto form;
        auto *comum = new QLineEdit(&form);
        auto *outro = new QLineEdit(&form);
        auto *marcado = new QLineEdit(&form);
        // A nonzero Tag keeps the highlight off an editor that has a colour of its own.
        marcado->setProperty("Tag", 1);
        QPalette p = marcado->palette();
        p.setColor(QPalette::Base, Qt::green);
        marcado->setPalette(p);
        TFrmlibFormZelto::DestacaEditores(&form, comum, &destaque);
        QCOMPARE(comum->palette().color(QPalette::Base), QColor(Qt::red));
        QCOMPARE(outro->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
        // Moving on to the tagged editor must do two things: leave its green alone and still give
        // the previous editor its normal colour back.
        TFrmlibFormZelto::DestacaEditores(&form, marcado, &destaque);
        QCOMPARE(marcado->palette().color(QPalette::Base), QColor(Qt::green));
        QCOMPARE(comum->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    }

    // The shop's colour from the settings row as it stands when an editor takes the focus.
    void corDoDestaque_data()
    {
        QTest::addColumn<QString>("cse");
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<QColor>("cor");
        // The typed text must stay readable on whatever colour the shop set, black included.
        QTest::addColumn<QColor>("texto");
        const QColor dica = QApplication::palette().color(QPalette::ToolTipBase);
        // Weighted brightness times 1000, with the limit at 128: darker backgrounds take white
        // text. Pure blue gives 114 * 255 = 29070, so white; the light yellow below gives 251580,
        // so black.
        const QColor textoDica = 299 * dica.red() + 587 * dica.green() + 114 * dica.blue() < 128000 ? QColor(Qt::white) : QColor(Qt::black);
        // 16711680 is 0xFF0000. Red sits in the lowest byte and blue in the highest, so this is
        // blue, not red.
        QTest::newRow("número BGR") << "16711680" << true << QColor(Qt::blue) << QColor(Qt::white);
        // 14811135 is 0xE1FFFF: red 0xFF, green 0xFF and blue 0xE1.
        QTest::newRow("amarelo claro") << "14811135" << true << QColor(0xFF, 0xFF, 0xE1) << QColor(Qt::black);
        // Text that cannot be read as a number counts as 0, which is black, and not as a missing
        // colour.
        QTest::newRow("texto que não é número") << "AZUL" << true << QColor(Qt::black) << QColor(Qt::white);
        // A single blank, because the empty string is what the test body takes to mean no settings
        // at all.
        QTest::newRow("vazio") << " " << true << QColor(Qt::black) << QColor(Qt::white);
        // The row holds red, but a closed dataset cannot be read, so the tooltip colour is
        // expected.
        QTest::newRow("linha fechada") << "255" << false << dica << textoDica;
        QTest::newRow("sem linha") << "" << false << dica << textoDica;
    }
    void corDoDestaque()
    {
        QFETCH(QString, cse);
        QFETCH(bool, aberta);
        QFETCH(QColor, cor);
        QFETCH(QColor, texto);
        TClientDataSet propriedades;
        propriedades.AddField(QStringLiteral("PRS_CSE"), ftString, 20);
        propriedades.CreateDataSet();
        propriedades.AppendRecord({cse});
        if (!aberta)
            propriedades.Close();
        std::optional<DestaqueEditores> destaque;
        if (!cse.isEmpty())
            destaque.emplace(propriedades);
        TFrmlibFormZelto form;
        auto *editor = new QLineEdit(&form);
        auto *outro = new QLineEdit(&form);
        TFrmlibFormZelto::DestacaEditores(&form, editor, destaque ? &*destaque : nullptr);
        // Destroyed before the colours are read: the editor's palette must hold the colours itself
        // and not depend on this object.
        destaque.reset();
        QCOMPARE(editor->palette().color(QPalette::Base), cor);
        QCOMPARE(editor->palette().color(QPalette::Text), texto);
        QCOMPARE(outro->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
    }

    void teclas()
    {
        TFrmlibFormZelto form;
        auto *a = new QLineEdit(&form);
        auto *b = new QLineEdit(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        a->setFocus();
        // Alt+F4 must leave the form open, unlike Escape at the end of this test.
        QTest::keyClick(a, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(form.isVisible());
        // Return goes to the next field in creation order.
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
    }

    // Enter on a focused button presses it, also one that is no dialog default; from a field it
    // still goes on to the next one.
    void enterApertaOBotao()
    {
        TFrmlibFormZelto form;
        auto *campo = new QLineEdit(&form);
        auto *botao = new QPushButton(QStringLiteral("Utiliza"), &form);
        // Without auto default a push button does not react to Enter by itself, so a click counted
        // below comes from the form's key handling.
        botao->setAutoDefault(false);
        auto *depois = new QLineEdit(&form);
        int apertos = 0;
        connect(botao, &QPushButton::clicked, this, [&apertos] { ++apertos; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), botao);
        // The Return that brought the focus here must not also press the button.
        QCOMPARE(apertos, 0);
        QTest::keyClick(botao, Qt::Key_Return);
        QCOMPARE(apertos, 1);
        QCOMPARE(QApplication::focusWidget(), botao);
        // The keypad's Enter has a key code of its own, so it is checked apart from Return.
        QTest::keyClick(botao, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(apertos, 2);
        // Return from the last field must not press the disabled button either, wherever the focus
        // goes next.
        botao->setEnabled(false);
        depois->setFocus();
        QTest::keyClick(depois, Qt::Key_Return);
        QCOMPARE(apertos, 2);
    }

    void inputBox_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("resultado");
        // A confirmed empty answer stays empty: the default is for cancelling only.
        QTest::newRow("confirmado vazio") << true << "" << "";
        QTest::newRow("confirmado") << true << "1234" << "1234";
        // The typed 999 is thrown away, and the default comes back as given, in lower case
        // although the call asks for upper case.
        QTest::newRow("cancelado volta ao padrão") << false << "999" << "padrão";
    }
    void inputBox()
    {
        QFETCH(bool, confirma);
        QFETCH(QString, digitado);
        QFETCH(QString, resultado);
        MessageRecorder recorder;
        // Queued first, because InputBoxZelto returns with the final answer and leaves no later
        // moment to fill in the form.
        recorder.queueForm([&](QDialog *dialog) {
            auto *form = qobject_cast<TFrmInputBoxZelto *>(dialog);
            form->EdtRetorno->setText(digitado);
            (confirma ? form->BtnGrava : form->BtnCancela)->click();
            return form->result();
        });
        QString saida;
        QCOMPARE(InputBoxZelto(QStringLiteral("Digite a sua senha:"), QStringLiteral("Senha"), QStringLiteral("padrão"), saida,
                               QLatin1Char('*'), InputCharCase::Upper),
                 confirma);
        QCOMPARE(saida, resultado);
    }

    void inputBoxNumeros()
    {
        TFrmInputBoxZelto form;
        form.SetSomenteNumeros(true);
        form.SetNumeroPositivo(true);
        MessageRecorder recorder;
        form.EdtRetorno->setText(QStringLiteral("-5"));
        form.BtnGrava->click();
        // Rejected is also the result a dialog starts with, so this says the negative value was
        // not accepted, not that the form was cancelled.
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(recorder.texts(MessageKind::Information), QStringList{QStringLiteral("Não é permitido o valor negativo!")});
        form.EdtRetorno->clear();
        form.BtnGrava->click();
        // In number mode a cleared field is saved as 0, so the caller receives a number.
        QCOMPARE(form.EdtRetorno->text(), QStringLiteral("0"));
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void inputBoxMaiusculas()
    {
        TFrmInputBoxZelto form;
        form.SetCharCase(InputCharCase::Upper);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.EdtRetorno->setFocus();
        // Typed as keys, since the capitals are expected while the user types and not only on
        // saving.
        QTest::keyClicks(form.EdtRetorno, QStringLiteral("abc"));
        QCOMPARE(form.EdtRetorno->text(), QStringLiteral("ABC"));
    }

    void seletorVazio()
    {
        TFrmSelCertificadoDigital form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.BtnExclui->isEnabled());
        QVERIFY(!form.BtnGrava->isEnabled());
        // F8 confirms and F4 deletes. With nothing to choose both must do nothing, just as their
        // buttons are disabled.
        QTest::keyClick(&form, Qt::Key_F8);
        QTest::keyClick(&form, Qt::Key_F4);
        QVERIFY(form.isVisible());
        QCOMPARE(form.SelectedCertificateName(), QString());
    }

    void seletorExcluiRespondidoNao()
    {
        TFrmSelCertificadoDigital form;
        form.lbList->addItems({QStringLiteral("LOJA A"), QStringLiteral("LOJA B")});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.lbList->setCurrentRow(1);
        QCOMPARE(form.SelectedCertificateName(), QStringLiteral("LOJA B"));
        MessageRecorder recorder;
        // The refusal has to be waiting before F4 asks its question.
        recorder.queueReply(MessageReply::No);
        QTest::keyClick(&form, Qt::Key_F4);
        QVERIFY(form.isVisible());
        QCOMPARE(recorder.texts(MessageKind::Confirmation), QStringList{QStringLiteral("Deseja Excluir o Certificado?")});
        // After the refusal the item is still there and still selected, so F8 can accept it
        // straight away.
        QCOMPARE(form.SelectedCertificateName(), QStringLiteral("LOJA B"));
        QTest::keyClick(&form, Qt::Key_F8);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void selecionaCertificadoExcluiArquivo()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/certs-XXXXXX"));
        // The files are empty, so they are listed by name and not by content; the .txt must stay
        // out, which leaves two.
        for (const char *nome : {"LOJA A.pfx", "LOJA B.p12", "leia-me.txt"}) {
            QFile f(dir.path() + QLatin1Char('/') + QLatin1String(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        CertificateStore store(dir.path());
        MessageRecorder recorder;
        // Answers the question that the delete button raises inside the form handler below.
        recorder.queueReply(MessageReply::Yes);
        recorder.queueForm([](QDialog *dialog) {
            auto *form = qobject_cast<TFrmSelCertificadoDigital *>(dialog);
            // Without the two expected entries nothing is deleted, and the check of the remaining
            // names then fails.
            if (form->lbList->count() != 2)
                return 0;
            form->lbList->setCurrentRow(0);
            form->BtnExclui->click();
            return form->result();
        });
        // Deleting is not choosing: the form ends with no certificate selected, so the returned
        // name is empty.
        QCOMPARE(SelecionaCertificado(store), QString());
        // Row 0 was "LOJA A"; only the other remains, named without its extension.
        QCOMPARE(store.names(), QStringList{QStringLiteral("LOJA B")});
    }
};

PDV_TEST_MAIN(TstLibFormZelto)
#include "tst_libformzelto.moc"
