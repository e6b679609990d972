// Opening screens by class name, bringing an open one to the front, the dialog base's
// keys and buttons, and the document-code aid.
#include <core/clientdataset.h>
#include <framework/formhelpers.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <framework/relatorio.h>

#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <memory>

// A screen that remembers what its parameter said while it was created.
class TFrmTesteParametro : public TFrmRelatorio {
    Q_OBJECT
public:
    // Copies the values during construction, because the parameter may be a temporary that is gone
    // once Criar returns. The text "<nenhum>" marks a null pointer, which differs from a parameter
    // with empty text.
    TFrmTesteParametro(QWidget *owner, TParametro *parametro) : TFrmRelatorio(owner, nullptr, parametro)
    {
        recebido = parametro ? parametro->Parametro : QStringLiteral("<nenhum>");
        modal = parametro && parametro->Modal;
        // The derived class inherits this constructor and so the same object name, which the
        // lookup by name relies on.
        setObjectName(QStringLiteral("FrmTesteParametro"));
    }
    QString recebido;
    bool modal = false;
};

// Adds no behaviour; it exists so that a search by the base class can meet an instance of a
// derived one.
class TFrmTesteDerivado : public TFrmTesteParametro {
    Q_OBJECT
public:
    using TFrmTesteParametro::TFrmTesteParametro;
};

class TstFormulario : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Criar knows screens only by registered name. The meta-object is registered with the
        // factory, so a class can also be requested by type.
        TFormulario::RegistrarFabrica(QStringLiteral("TFrmTesteParametro"), &TFrmTesteParametro::staticMetaObject,
                                      [](QWidget *o, TParametro *p) -> QWidget * { return new TFrmTesteParametro(o, p); });
        TFormulario::RegistrarFabrica(QStringLiteral("TFrmTesteDerivado"), &TFrmTesteDerivado::staticMetaObject,
                                      [](QWidget *o, TParametro *p) -> QWidget * { return new TFrmTesteDerivado(o, p); });
    }

    // Runs after each test. Existe and the widget counts look at the whole application, so a
    // screen left over from one test would be found by the next.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
    }

    void duasTelasComParametrosDiferentes()
    {
        TFormulario opener;
        opener.SetFormClass(QStringLiteral("TFrmTesteParametro"));
        // Creates the screens without showing them.
        opener.SetAbrirTela(false);
        TParametro a, b;
        a.Parametro = QStringLiteral("100");
        b.Parametro = QStringLiteral("200");
        opener.SetParametro(&a);
        auto *primeira = qobject_cast<TFrmTesteParametro *>(opener.Criar());
        // Creating by name gives a new instance each time, with the parameter set at that moment;
        // the first screen keeps "100".
        opener.SetParametro(&b);
        auto *segunda = qobject_cast<TFrmTesteParametro *>(opener.Criar());
        QVERIFY(primeira && segunda && primeira != segunda);
        QCOMPARE(primeira->recebido, QStringLiteral("100"));
        QCOMPARE(segunda->recebido, QStringLiteral("200"));
        QVERIFY(!primeira->isVisible());
        // The opener keeps the caller's pointer, not a copy, so the parameter must outlive its
        // use.
        QCOMPARE(opener.Parametro(), &b);
        QCOMPARE(primeira->findChild<QPushButton *>(QStringLiteral("BtnGrava"))->text(), QStringLiteral("F8-Confirma"));
    }

    void semParametroUsaTemporario()
    {
        TFormulario opener;
        opener.SetFormClass(QStringLiteral("TFrmTesteParametro"));
        opener.SetModal(true);
        MessageRecorder recorder;
        // Answers the modal screen, which would otherwise wait for a user.
        recorder.queueForm(QDialog::Accepted);
        // The modal screen still exists after it closes, and the caller owns it.
        auto form = std::unique_ptr<QWidget>(opener.Criar());
        auto *tela = qobject_cast<TFrmTesteParametro *>(form.get());
        QVERIFY(tela);
        // Empty text instead of "<nenhum>" shows that the constructor did get a parameter, one
        // that also carried the opener's modal setting. The null check below shows it was not
        // kept.
        QCOMPARE(tela->recebido, QString());
        QVERIFY(tela->modal);
        QCOMPARE(opener.Parametro(), nullptr);
        QCOMPARE(recorder.shown().size(), 1);
    }

    void classeDesconhecida()
    {
        TFormulario opener;
        opener.SetFormClass(QStringLiteral("TFrmQueNaoExiste"));
        // An unregistered name yields null without an exception, so callers have to test the
        // result.
        QCOMPARE(opener.Criar(), nullptr);
        QVERIFY(!opener.RegistrarClasse());
    }

    void trazParaFrenteATelaMinimizada()
    {
        TFormulario opener;
        opener.SetFormClass(QStringLiteral("TFrmTesteDerivado"));
        QWidget *aberta = opener.Criar();
        QVERIFY(aberta->isVisible());
        aberta->showMinimized();
        // The open screen is of the derived class, yet a search by the base class finds it, with
        // or without the object name.
        QVERIFY(TFormulario::Existe(TFrmTesteParametro::staticMetaObject));
        QVERIFY(TFormulario::Existe(TFrmTesteParametro::staticMetaObject, QStringLiteral("FrmTesteParametro")));
        // Asking by type returns the open screen and restores it from its minimized state. The
        // widget count then confirms that no second one was made.
        QWidget *encontrada = opener.Criar(TFrmTesteParametro::staticMetaObject);
        QCOMPARE(encontrada, aberta);
        QVERIFY(!encontrada->isMinimized());
        QCOMPARE(QApplication::topLevelWidgets().size(), 1);
    }

    void criaQuandoNaoHaAberta()
    {
        TFormulario opener;
        QVERIFY(!TFormulario::Existe(TFrmTesteParametro::staticMetaObject));
        QWidget *criada = opener.Criar(TFrmTesteParametro::staticMetaObject);
        QVERIFY(criada);
        // A screen created by type stays hidden, unlike one created by name with the default
        // settings, and Existe counts it even so.
        QVERIFY(!criada->isVisible());
        QVERIFY(TFormulario::Existe(TFrmTesteParametro::staticMetaObject));
    }

    void dialogoF8_data()
    {
        QTest::addColumn<bool>("habilitado");
        QTest::addColumn<int>("resultado");
        // Rejected is also the result a dialog has before it closes. For the disabled button, the
        // later check that the dialog is still visible is what tells an ignored key from a cancel.
        QTest::newRow("botão habilitado confirma") << true << int(QDialog::Accepted);
        QTest::newRow("botão desabilitado ignora") << false << int(QDialog::Rejected);
    }
    void dialogoF8()
    {
        QFETCH(bool, habilitado);
        QFETCH(int, resultado);
        TFrmRelatorio dialogo(nullptr, nullptr, QStringLiteral("parametro"));
        QCOMPARE(dialogo.Parametro, QStringLiteral("parametro"));
        QCOMPARE(dialogo.BtnGrava->property("Tag").toInt(), 8);
        dialogo.BtnGrava->setEnabled(habilitado);
        dialogo.show();
        // The window has to be on screen before the key is sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        QTest::keyClick(&dialogo, Qt::Key_F8);
        QCOMPARE(dialogo.result(), resultado);
        QCOMPARE(dialogo.isVisible(), !habilitado);
    }

    // The buttons keep their caption whole in the desktop's font.
    void botoesCabemOTexto()
    {
        TFrmRelatorio dialogo(nullptr, nullptr, QString());
        for (const QPushButton *b : {dialogo.BtnGrava, dialogo.BtnCancela}) {
            // Measures the caption in the font actually in use and asks for eight pixels of spare
            // width.
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 8, qPrintable(b->text()));
            QCOMPARE(b->height(), 24);
        }
    }

    void dialogoCancela()
    {
        // The cast selects the constructor taking a TFrmDM pointer; a bare nullptr would not say
        // which pointer type is meant.
        TFrmRelatorio dialogo(nullptr, static_cast<TFrmDM *>(nullptr));
        dialogo.show();
        dialogo.BtnCancela->click();
        QCOMPARE(dialogo.result(), int(QDialog::Rejected));
        QVERIFY(!dialogo.isVisible());
    }

    void mostraValorCampoDuasVezes()
    {
        TFrmRelatorio dialogo(nullptr, static_cast<TFrmDM *>(nullptr));
        TClientDataSet lista;
        lista.AddField(QStringLiteral("DOC_COD"), ftInteger);
        lista.AddField(QStringLiteral("DOC_DOT"), ftInteger);
        lista.CreateDataSet();
        lista.AppendRecord({12, 3});
        auto *combo = new QComboBox(dialogo.ClientArea());
        combo->resize(300, 22);
        // The property links the combo to its list, stored as a plain QObject pointer. The second
        // combo has none and must get no label.
        combo->setProperty("ListDataSet", QVariant::fromValue<QObject *>(&lista));
        auto *simples = new QComboBox(dialogo.ClientArea());
        dialogo.show();
        // The same shortcut turns the aid on and off, so the second press further down must remove
        // the label and clear the active flag.
        QTest::keyClick(&dialogo, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(MostraValorCampoAtivo());
        const auto textos = combo->findChildren<QLabel *>();
        QCOMPARE(textos.size(), 1);
        QCOMPARE(textos.first()->text(), QStringLiteral("Código: 12 Tipo documento: 3"));
        QCOMPARE(textos.first()->pos(), QPoint(110, 2));
        QVERIFY(simples->findChildren<QLabel *>().isEmpty());
        QTest::keyClick(&dialogo, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!MostraValorCampoAtivo());
        QVERIFY(combo->findChildren<QLabel *>().isEmpty());
        // Called directly, the given text takes the place of the document type: 9 is shown
        // although the list holds 3. The code, 12, still comes from the list.
        MostraValorCampo(QStringLiteral("9"), &dialogo);
        QCOMPARE(combo->findChild<QLabel *>()->text(), QStringLiteral("Código: 12 Tipo documento: 9"));
        MostraValorCampo(QString(), &dialogo);
    }

    void parametros()
    {
        TParametro p;
        QVERIFY(!p.Modal && p.WhereOrigem.isEmpty() && !p.AOwner && !p.SubParametro);
        TParametroSenhaGerenteAutorizacao s;
        QCOMPARE(s.Tipo, tsVenda);
        QCOMPARE(s.Funcionario, 0);
        TFormulario f;
        // AbrirTela starts true, so an opener shows the screen it creates by name unless told
        // otherwise.
        QVERIFY(f.AbrirTela() && !f.Modal() && !f.Visible());
    }
};

PDV_TEST_MAIN(TstFormulario)
#include "tst_formulario.moc"
