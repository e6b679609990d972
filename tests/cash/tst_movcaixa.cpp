// The till screen as a cashier uses it: the open till shown, F12 with the employee's password,
// the movements and totals, and F3 on the last manual receipt.
#include <cash/movcaixa.h>
#include <cash/movopnaofiscal.h>
#include <core/movimentocaixa.h>

#include <framework/formulario.h>
#include <tests/cash/caixafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/textpagerecorder.h>
#include <core/textpage.h>
#include <widgets/textpageprinter.h>

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <tests/support/testmain.h>

class TstMovCaixa : public QObject {
    Q_OBJECT

    CaixaFixture m_f;

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("telacaixa"), &erro), qPrintable(erro));
        m_f.exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND) values "
                                "(1, 'CAIXA UM', 'abc123', 'S') matching (FUN_COD)"));
        RegistraTelasCaixa(*m_f.m_dm, m_f.m_servicos);
    }
    void cleanup() { m_f.desmonta(); }

    void consultaECancela()
    {
        MessageRecorder rec;
        {
            LancamentoNaoFiscal l;
            l.dinheiro = Currency::fromString(QStringLiteral("1.234,56"));
            l.historico = QStringLiteral("TROCO INICIAL");
            QVERIFY(TMovOpNaoFiscalRules(*m_f.m_dm, m_f.m_servicos, *operacaoNaoFiscal(QStringLiteral("SU")), true)
                        .Confirma(l)
                        .gravado);
            l.dinheiro = Currency::fromString(QStringLiteral("50"));
            l.historico = QStringLiteral("CONSERTO");
            QVERIFY(TMovOpNaoFiscalRules(*m_f.m_dm, m_f.m_servicos, *operacaoNaoFiscal(QStringLiteral("RC")), true)
                        .Confirma(l)
                        .gravado);
        }
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCaixa"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCaixa> t(qobject_cast<TFrmMovCaixa *>(f.Criar()));
        QVERIFY(t);
        t->show();
        QCOMPARE(t->findChild<QLineEdit *>(QStringLiteral("EdtStatus"))->text(), QStringLiteral("ABERTO"));
        QCOMPARE(t->findChild<QLineEdit *>(QStringLiteral("EdtFuncionario"))->text(), QStringLiteral("1"));
        // No password typed: nothing is listed.
        rec.clear();
        QTest::keyClick(t.get(), Qt::Key_F12);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor informar a senha!")});
        QVERIFY(t->movimentos().isEmpty());
        t->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("abc123"));
        QTest::keyClick(t.get(), Qt::Key_F12);
        QCOMPARE(t->movimentos().size(), 2);
        auto *totais = t->findChild<QTableWidget *>(QStringLiteral("DBGTotais"));
        QCOMPARE(totais->item(1, 1)->text(), QStringLiteral("1.284,56"));
        auto *cancela = t->findChild<QPushButton *>(QStringLiteral("BtnAltera"));
        QVERIFY(cancela->isEnabled());
        rec.clear();
        rec.queueInput(QStringLiteral("lançado errado"));
        QTest::keyClick(t.get(), Qt::Key_F3);
        QCOMPARE(t->movimentos().size(), 3);
        auto *lista = t->findChild<QTableWidget *>(QStringLiteral("DBGPesquisa"));
        QCOMPARE(lista->item(1, 0)->foreground().color(), QColor(176, 80, 0));
        QCOMPARE(lista->item(2, 2)->text(), cashKindName(28));
        if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
            t->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".caixa.png"));
        // F5 shows the reversal's details.
        QTest::keyClick(t.get(), Qt::Key_F5);
        auto *paginas = t->findChild<QTabWidget *>(QStringLiteral("PagPrincipal"));
        QCOMPARE(paginas->currentWidget()->objectName(), QStringLiteral("TabCadastro"));
        QStringList ficha;
        for (QLineEdit *e : paginas->currentWidget()->findChildren<QLineEdit *>())
            ficha << e->text();
        QCOMPARE(ficha.mid(1, 5), (QStringList{cashKindName(28), QStringLiteral("ESTORNO REC Nº 002 (LANÇADO ERRADO)"),
                                               QStringLiteral("-50,00"), QStringLiteral("-50,00"), QStringLiteral("0,00")}));
        if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
            t->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".caixaficha.png"));
    }

    // F9 and "Pré-vizualizar extrato caixa": the till's statement in the preview, with no printer
    // dialog and no print button.
    void preVisualizaExtrato()
    {
        MessageRecorder rec;
        {
            LancamentoNaoFiscal l;
            l.dinheiro = Currency::fromString(QStringLiteral("1.234,56"));
            l.historico = QStringLiteral("TROCO INICIAL");
            QVERIFY(TMovOpNaoFiscalRules(*m_f.m_dm, m_f.m_servicos, *operacaoNaoFiscal(QStringLiteral("SU")), true)
                        .Confirma(l)
                        .gravado);
        }
        m_f.setProp("PRS_IRMC", QStringLiteral("S"));
        TestSupport::TextPageRecorder gravador;
        m_f.m_dm->RDPDocumento().SetDispositivo(&gravador);
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCaixa"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCaixa> t(qobject_cast<TFrmMovCaixa *>(f.Criar()));
        QVERIFY(t);
        t->resize(1366, 768);
        t->show();
        auto *imprime = t->findChild<QPushButton *>(QStringLiteral("BtnImprime"));
        QVERIFY(!imprime->isEnabled());
        t->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("abc123"));
        QTest::keyClick(t.get(), Qt::Key_F12);
        QVERIFY(imprime->isEnabled());
        QMenu *menu = imprime->menu();
        QVERIFY(menu);
        auto *acao = menu->findChild<QAction *>(QStringLiteral("MenPreExtratoCaixa"));
        QVERIFY(acao);
        QVERIFY(menu->actions().contains(acao));
        QCOMPARE(acao->text(), QStringLiteral("Pré-vizualizar extrato caixa"));
        // F9 drops the menu down; the cashier picks the preview.
        bool mostrado = false;
        QTimer::singleShot(100, menu, [menu, &mostrado] {
            mostrado = menu->isVisible();
            menu->hide();
        });
        QTest::keyClick(t.get(), Qt::Key_F9);
        QVERIFY(mostrado);
        acao->trigger();
        QCOMPARE(gravador.saidas.size(), 1);
        QVERIFY(gravador.saidas.first().preview);
        QVERIFY(gravador.dialogos.isEmpty());
        const TextPlacement *linha = gravador.acha(QStringLiteral("Recebimento manual"));
        QVERIFY(linha);
        QCOMPARE(gravador.linha(1, linha->linha).at(1).texto, QStringLiteral("  1.234,56"));
        QVERIFY(gravador.acha(QStringLiteral("SALDO ATUAL")));

        // The program's device: the preview window without its print button.
        TextPagePrinter impressora;
        m_f.m_dm->RDPDocumento().SetDispositivo(&impressora);
        bool semImprimir = false;
        rec.queueForm([&semImprimir](QDialog *janela) {
            semImprimir = janela->objectName() == QLatin1String("FrmPreview")
                && !janela->findChild<QPushButton *>(QStringLiteral("BtnImprimir"))
                && janela->findChild<QPushButton *>(QStringLiteral("BtnFechar"));
            janela->resize(1366, 768);
            janela->show();
            QTest::qWait(200);
            if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
                janela->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".extrato.png"));
            return int(QDialog::Accepted);
        });
        acao->trigger();
        QVERIFY(semImprimir);
    }

    // F9's "Extrato caixa": refused while the printer holds a coupon, printed as a managerial
    // report once the cashier confirms.
    void extratoCaixaNoEcf()
    {
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCaixa"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCaixa> t(qobject_cast<TFrmMovCaixa *>(f.Criar()));
        QVERIFY(t);
        t->show();
        auto *menu = t->findChild<QAction *>(QStringLiteral("MenExtratoCaixa"));
        QVERIFY(menu);
        m_f.m_ecf->AbreCupom();
        rec.clear();
        menu->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Impressora não está disponível para impressão, favor verificar!")});
        m_f.m_ecf->CancelaCupom();
        const qsizetype fita = m_f.m_ecf->tape().size();
        rec.clear();
        menu->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Deseja imprimir o extrato do caixa?")});
        const QStringList impresso = m_f.m_ecf->tape().mid(fita);
        QVERIFY2(impresso.contains((QStringLiteral("CAIXA......: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                    + QString(16, QLatin1Char(' ')) + QStringLiteral("PER.: 1")).leftJustified(48)),
                 qPrintable(impresso.join(QLatin1Char('\n'))));
    }
};

PDV_TEST_MAIN(TstMovCaixa)
#include "tst_movcaixa.moc"
