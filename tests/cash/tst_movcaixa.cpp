// The till screen as a cashier uses it: the open till shown, F12 with the employee's password,
// the movements and totals, and F3 on the last manual receipt.
#include <cash/movcaixa.h>
#include <cash/movopnaofiscal.h>
#include <core/movimentocaixa.h>

#include <framework/formulario.h>
#include <tests/cash/caixafixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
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
};

PDV_TEST_MAIN(TstMovCaixa)
#include "tst_movcaixa.moc"
