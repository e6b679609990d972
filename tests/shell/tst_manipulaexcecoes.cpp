// Failures no screen caught, through the program's own application object to the main frame's
// handler: the failure's text, or the fixed box for text that does not fill a data-bound edit's
// mask, what an emptied edit does with its field and the focus, and Esc taking back what was typed.
#include <shell/principal.h>

#include <core/clientdataset.h>
#include <core/databaseerror.h>
#include <framework/dbedit.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

namespace {
const QString kValorInvalido = QStringLiteral("Valor informado inválido. Tecle <ESC> para cancelar.");
const QString kMascaraIncompleta = QStringLiteral("Invalid input value.  Use escape key to abandon changes");
} // namespace

class TstManipulaExcecoes : public QObject {
    Q_OBJECT

    // A screen of `quantos` data-bound edits in tab order, the first on the dataset's CLI_INF,
    // shown with the focus asked for the first.
    static QList<TDBEdit *> mostraTela(QDialog &tela, TClientDataSet &ds, int quantos)
    {
        auto *layout = new QVBoxLayout(&tela);
        QList<TDBEdit *> edits;
        for (int i = 0; i < quantos; ++i) {
            edits << new TDBEdit(&tela);
            layout->addWidget(edits.last());
        }
        edits.first()->SetDataSource(&ds);
        edits.first()->SetDataField(QStringLiteral("CLI_INF"));
        tela.show();
        tela.activateWindow();
        if (QTest::qWaitForWindowActive(&tela))
            edits.first()->setFocus(Qt::MouseFocusReason);
        return edits;
    }

private slots:
    void falhaSemEdit_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("outra falha") << 0 << "Não existe caixa aberto!";
        QTest::newRow("valor que o campo recusa") << 1 << DatabaseTexts::invalidInteger(QStringLiteral("abc"), QStringLiteral("Código"));
        QTest::newRow("mascara sem edit") << 2 << kValorInvalido;
    }
    void falhaSemEdit()
    {
        QFETCH(int, tipo);
        QFETCH(QString, texto);
        MessageRecorder msgs;
        if (tipo == 0)
            TFrmPrincipalPAF::ManipulaExcecoes(nullptr, std::runtime_error(texto.toStdString()));
        else if (tipo == 1)
            TFrmPrincipalPAF::ManipulaExcecoes(nullptr, EDatabaseError(texto));
        else
            TFrmPrincipalPAF::ManipulaExcecoes(nullptr, EDBEditError(nullptr));
        QCOMPARE(msgs.texts(), QStringList{texto});
        QCOMPARE(msgs.texts(MessageKind::Error), QStringList{texto});
    }

    // The operator types into the first of three edits and clicks the third.
    void edicaoNoCampo_data()
    {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<QVariant>("campo");
        QTest::addColumn<int>("foco");

        const QString cpf = QStringLiteral("000.000.000-00;0;_");
        QTest::newRow("incompleto") << cpf << "123" << kValorInvalido << QVariant(QStringLiteral("123")) << 0;
        QTest::newRow("apagado") << cpf << "" << kMascaraIncompleta << QVariant() << 1;
        QTest::newRow("completo") << cpf << "12345678909" << "" << QVariant(QStringLiteral("12345678909")) << 2;
        QTest::newRow("mascara opcional vazia") << QStringLiteral("999.999.999-99;0;_") << "" << "" << QVariant() << 2;
        QTest::newRow("sem mascara") << QString() << "abc" << "" << QVariant(QStringLiteral("abc")) << 2;
    }
    void edicaoNoCampo()
    {
        QFETCH(QString, mascara);
        QFETCH(QString, digitado);
        QFETCH(QString, erro);
        QFETCH(QVariant, campo);
        QFETCH(int, foco);

        TClientDataSet ds;
        ds.AddField(QStringLiteral("CLI_INF"), ftString, 14)->SetEditMask(mascara);
        ds.CreateDataSet();
        ds.Append();

        QDialog janela;
        const QList<TDBEdit *> controles = mostraTela(janela, ds, 3);
        TDBEdit *edit = controles.first();
        QTRY_VERIFY(edit->hasFocus());

        MessageRecorder msgs;
        // An erased text is a typed one too.
        QTest::keyClicks(edit, digitado.isEmpty() ? QStringLiteral("1") : digitado);
        if (digitado.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        controles.at(2)->setFocus(Qt::MouseFocusReason);

        QCOMPARE(msgs.texts(), erro.isEmpty() ? QStringList() : QStringList{erro});
        QCOMPARE(msgs.texts(MessageKind::Error).size(), erro.isEmpty() ? 0 : 1);
        const TField *f = ds.FieldByName(QStringLiteral("CLI_INF"));
        QCOMPARE(f->IsNull(), campo.isNull());
        if (!campo.isNull())
            QCOMPARE(f->AsString(), campo.toString());
        QTRY_VERIFY(controles.at(foco)->hasFocus());
    }

    // Text that does not fill the mask is refused on leaving; Esc then gives the field its value
    // from before the typing and the operator can move on. With nothing typed, Esc is the screen's.
    void escDesfazODigitado_data()
    {
        QTest::addColumn<QVariant>("antes");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("telaFecha");
        QTest::newRow("valor anterior volta") << QVariant(QStringLiteral("12345678909")) << "123" << false;
        QTest::newRow("campo vazio volta vazio") << QVariant() << "123" << false;
        QTest::newRow("sem digitar o Esc fecha a tela") << QVariant(QStringLiteral("12345678909")) << "" << true;
    }
    void escDesfazODigitado()
    {
        QFETCH(QVariant, antes);
        QFETCH(QString, digitado);
        QFETCH(bool, telaFecha);

        TClientDataSet ds;
        ds.AddField(QStringLiteral("CLI_INF"), ftString, 14)->SetEditMask(QStringLiteral("000.000.000-00;0;_"));
        ds.CreateDataSet();
        ds.Append();
        if (!antes.isNull())
            ds.FieldByName(QStringLiteral("CLI_INF"))->SetAsString(antes.toString());
        ds.Post();
        ds.Edit();

        QDialog tela;
        const QList<TDBEdit *> controles = mostraTela(tela, ds, 2);
        TDBEdit *edit = controles.first();
        TDBEdit *outro = controles.last();
        QTRY_VERIFY(edit->hasFocus());
        const QString textoAntes = edit->text();

        MessageRecorder msgs;
        if (!digitado.isEmpty()) {
            edit->selectAll();
            QTest::keyClicks(edit, digitado);
            outro->setFocus(Qt::MouseFocusReason);
            QCOMPARE(msgs.texts(), QStringList{kValorInvalido});
            QTRY_VERIFY(edit->hasFocus());
        }
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(tela.isVisible(), !telaFecha);
        if (telaFecha)
            return;
        const TField *f = ds.FieldByName(QStringLiteral("CLI_INF"));
        QCOMPARE(f->IsNull(), antes.isNull());
        if (!antes.isNull())
            QCOMPARE(f->AsString(), antes.toString());
        QCOMPARE(edit->text(), textoAntes);
        outro->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(outro->hasFocus());
        QCOMPARE(msgs.texts(), QStringList{kValorInvalido});
    }
};

// The program's application object, so a failure leaving an event handler takes its real road.
int main(int argc, char **argv)
{
    TAplicacaoPDV app(argc, argv);
    TstManipulaExcecoes t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_manipulaexcecoes.moc"
