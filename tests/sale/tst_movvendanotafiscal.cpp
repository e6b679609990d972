// The fiscal-note sale screen driven through its widgets, offscreen: opened by class name, items
// typed in the product line and totalled, Esc and the window's close on a sale in progress.
#include <sale/feravisoproduto.h>
#include <sale/movvenda.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvendanotafiscal_rules.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testmain.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

class TstMovVendaNotaFiscal : public QObject {
    Q_OBJECT
    NotaFiscalFixture m_f;
    FakeFechamento m_fechamento;

    // The screen as the main frame's opener makes it, shown.
    std::unique_ptr<TFrmMovVendaNotaFiscal> abre()
    {
        TFormulario formulario;
        TParametro parametro;
        formulario.SetFormClass(QStringLiteral("TFrmMovVendaNotaFiscal"));
        formulario.SetParametro(&parametro);
        formulario.SetAbrirTela(false);
        std::unique_ptr<TFrmMovVendaNotaFiscal> tela(qobject_cast<TFrmMovVendaNotaFiscal *>(formulario.Criar()));
        if (tela) {
            tela->show();
            if (!QTest::qWaitForWindowExposed(tela.get()))
                return nullptr;
        }
        return tela;
    }
    static void digita(TFrmMovVendaNotaFiscal &tela, const char *codigo)
    {
        tela.EdtProduto->setFocus();
        QTest::keyClicks(tela.EdtProduto, QString::fromLatin1(codigo));
        QTest::keyClick(tela.EdtProduto, Qt::Key_Return);
    }
    static Currency campo(const TFrmMovVendaNotaFiscal &tela, const char *nome)
    {
        return tela.Rules().CDSCadastro().FieldByName(QLatin1String(nome))->AsCurrency();
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_fechamento = FakeFechamento();
        RegistraTelasVenda(m_f.servicos, m_fechamento);
    }
    void cleanup() { m_f.desmonta(); }

    // The cashier types a price list and names the customer through the screen's controls.
    void pautaECliente()
    {
        m_f.setting("PRS_TPTA", QStringLiteral("M"));
        for (const auto &[pat, nome, dias] : {std::tuple{5, "LOJA", 0}, std::tuple{6, "VELHA", -1}})
            m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF, EPT_DTV) "
                                    "values (?, ?, 'A', 'N', ?)"),
                     {pat, QString::fromLatin1(nome), QDate::currentDate().addDays(dias)});
        m_f.servicos.cliente = [](const QString &, TClienteEscolhido &c) {
            c = {QStringLiteral("CPF"), QStringLiteral("12345678909"), QStringLiteral("FULANO")};
            return true;
        };
        MessageRecorder msgs;
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(tela->EdtPauta->isVisible());
        tela->EdtPauta->setFocus();
        QTest::keyClicks(tela->EdtPauta, QStringLiteral("6"));
        QTest::keyClick(tela->EdtPauta, Qt::Key_Return);
        QCOMPARE(msgs.texts(),
                 QStringList{QStringLiteral("A pauta informada possui validade vencida, favor verificar!")});
        QCOMPARE(tela->EdtPauta->text(), QString());
        msgs.clear();
        tela->EdtPauta->setFocus();
        QTest::keyClicks(tela->EdtPauta, QStringLiteral("5"));
        QTest::keyClick(tela->EdtPauta, Qt::Key_Return);
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(tela->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_EPT"))->AsInteger(), 5);
        QCOMPARE(tela->EdtPauta->text(), QStringLiteral("5"));

        QTest::mouseClick(tela->BtnInformaCliente, Qt::LeftButton);
        QCOMPARE(tela->LblCliente->text(), QStringLiteral("123.456.789-09 FULANO"));
        QCOMPARE(tela->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_INC"))->AsString(),
                 QStringLiteral("12345678909"));
        QCOMPARE(m_f.linhasVenda(), 0);
    }

    // Items of 200,00 with the retail surcharge of 5 %, the condition's 2 % and the group's 3 %,
    // all in memory: no row reaches the tables while the sale is typed.
    void totais()
    {
        m_f.setting("PRS_UPV", QStringLiteral("S"));
        m_f.setting("PRS_DPV", QVariant::fromValue(Currency(5)));
        m_f.setting("PRS_TPP", QStringLiteral("V"));
        const int antes = m_f.linhasVenda();
        MessageRecorder msgs;
        auto tela = abre();
        QVERIFY(tela);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Vendas"));
        QVERIFY(!tela->BtnPagamento->isEnabled());
        digita(*tela, "101");
        TClientDataSet &cab = tela->Rules().CDSCadastro();
        cab.FieldByName(QStringLiteral("CDP_ACR"))->SetAsCurrency(Currency(2));
        cab.FieldByName(QStringLiteral("GRC_DST"))->SetAsCurrency(Currency(3));
        digita(*tela, "102");
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));

        QCOMPARE(campo(*tela, "MOV_TOP"), Currency(200));
        QCOMPARE(campo(*tela, "MOV_ACR"), Currency::fromString(QStringLiteral("14.20")));
        QCOMPARE(campo(*tela, "MOV_DES"), Currency::fromString(QStringLiteral("6.30")));
        QCOMPARE(campo(*tela, "MOV_TOT"), Currency::fromString(QStringLiteral("207.90")));
        QCOMPARE(campo(*tela, "MOV_PAC"), Currency(7));
        QCOMPARE(tela->LblValor->text(), QStringLiteral("200,00"));
        QCOMPARE(tela->LblQtdPecas->text(), QStringLiteral("2"));
        QCOMPARE(tela->LblTotal->text(), QStringLiteral("200,00"));
        QCOMPARE(tela->LblProduto->text(), QStringLiteral("BERMUDA"));
        // The sale buttons wait while the product line has the keyboard.
        QVERIFY(!tela->BtnPagamento->isEnabled());
        tela->DBGItens->setFocus();
        QTRY_VERIFY(tela->BtnPagamento->isEnabled());
        QCOMPARE(m_f.linhasVenda(), antes);

        // An unknown code is refused and the sale stays as it was.
        QString aviso;
        msgs.queueForm([&aviso](QDialog *d) {
            if (auto *f = qobject_cast<TFrmFerAvisoProduto *>(d))
                aviso = f->LblMensagem->toPlainText();
            return 1;
        });
        digita(*tela, "999");
        QCOMPARE(aviso, QStringLiteral("Produto não encontrado!"));
        QCOMPARE(campo(*tela, "MOV_TOP"), Currency(200));
    }

    // Esc on an empty screen closes it without a question; on a sale in progress it asks, and Yes
    // with the manager password leaves the record and an empty screen.
    void esc()
    {
        MessageRecorder msgs;
        {
            auto tela = abre();
            QVERIFY(tela);
            QTest::keyClick(tela->DBGItens, Qt::Key_Escape);
            QVERIFY(!tela->isVisible());
            QVERIFY(msgs.shown().isEmpty());
        }
        m_f.setting("PRS_BCVE", QStringLiteral("G"));
        m_f.servicos.senhaGerente = [](const QString &) { return true; };
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        auto tela = abre();
        QVERIFY(tela);
        digita(*tela, "101");
        tela->DBGItens->setFocus();
        // Esc in the product line only goes back to the grid.
        tela->EdtProduto->setFocus();
        QTest::keyClick(tela->EdtProduto, Qt::Key_Escape);
        QVERIFY(msgs.shown().isEmpty());
        QVERIFY(tela->DBGItens->hasFocus());

        msgs.queueReply(MessageReply::Yes);
        QTest::keyClick(tela->DBGItens, Qt::Key_Escape);
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Deseja cancelar a venda?")});
        QVERIFY(tela->isVisible());
        QVERIFY(!tela->Rules().VendaEmAndamento());
        QVERIFY(tela->LblTotal->text().isEmpty());
        QVERIFY(!tela->BtnPagamento->isEnabled());
        QCOMPARE(
            m_f.valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 7 and MOV_SIT = 'C'")).toInt(), 1);
    }

    // Closing the window otherwise never drops a sale in progress without its record.
    void fechaJanela_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("não: a venda fica") << false;
        QTest::newRow("sim: cancelada com registro") << true;
    }
    void fechaJanela()
    {
        QFETCH(bool, confirma);
        m_f.setting("PRS_BCVE", QStringLiteral("L"));
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        MessageRecorder msgs;
        auto tela = abre();
        QVERIFY(tela);
        digita(*tela, "103");
        msgs.queueReply(confirma ? MessageReply::Yes : MessageReply::No);
        tela->close();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Deseja cancelar a venda?")});
        QCOMPARE(tela->isVisible(), !confirma);
        QCOMPARE(tela->Rules().VendaEmAndamento(), !confirma);
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 7")).toInt(),
                 confirma ? 1 : 0);
    }
};

PDV_TEST_MAIN(TstMovVendaNotaFiscal)
#include "tst_movvendanotafiscal.moc"
