// The sale screen offscreen: opened by class name as the main frame's "Vendas" does, with the
// coupon panel and totals of a resumed sale, its buttons by printer state, F-keys and Esc.
#include <access/senhagerenteautorizacao_rules.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <payment/servicossaldo.h>
#include <sale/movvenda.h>
#include <shell/principal.h>
#include <shell/servicosfiscais.h>

#include <core/formats.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/ecf/pdvecf.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

class TstMovVenda : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // The services of every sale screen the opener makes; answered anew for each test.
    FakeServicosVenda m_servicos;
    // F8's services of those screens.
    FakeFechamento m_fechamento;

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/venda-tela-data")));
    }
    void init()
    {
        m_servicos = FakeServicosVenda();
        QString error;
        // The till takes movements of its opening day.
        m_f.camposTexto = {QStringLiteral("PRS_DVL")};
        QVERIFY2(m_f.monta(&error), qPrintable(error));
        m_servicos.dm = m_f.dm.get();
        RegistraTelasVenda(*m_f.dm, m_servicos, m_fechamento);
        m_f.setting("PRS_DVL", 1);
    }
    void cleanup() { m_f.desmonta(); }

    void abrePorNomeComVendaRetomada()
    {
        QVERIFY(TFormulario::FabricaRegistrada(QStringLiteral("TFrmMovVenda")));
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        m_f.vendaAberta(81, VendaFixture::serie(), Currency(25), {QStringLiteral("10"), QStringLiteral("15")});
        MessageRecorder rec;
        std::unique_ptr<TFrmMovVenda> tela(abreTelaVenda());
        QVERIFY(tela);
        QCOMPARE(m_servicos.telaVenda.data(), static_cast<QWidget *>(tela.get()));
        QCOMPARE(tela->windowTitle(), QStringLiteral("Venda"));
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        QCOMPARE(tela->LblStatusCupom->text(), QStringLiteral("VENDA"));
        QCOMPARE(tela->LblMensagem->text(), QStringLiteral("CAIXA LIVRE"));
        QCOMPARE(tela->PnlTotalCupom->text(), QStringLiteral("25,00"));
        QCOMPARE(tela->LblQtdVenda->text(), QStringLiteral("Produtos    : 2"));
        QVERIFY(tela->BtnPagamento->isEnabled());
        QVERIFY(tela->BtnInclui->isEnabled());
        QVERIFY(!tela->BtnDAV->isEnabled());
        QVERIFY(tela->MmCupom->isVisible());
        QVERIFY(tela->PnlTotalCupom->isVisible());

        const QImage imagem = tela->grab().toImage();
        QVERIFY(!imagem.isNull());
        const QString arquivo = TestSupport::tempRoot() + QStringLiteral("/tela-venda.png");
        QVERIFY(imagem.save(arquivo));
        QVERIFY(QFileInfo(arquivo).size() > 0);
    }

    void semCaixaF2Desligado()
    {
        MessageRecorder rec;
        std::unique_ptr<TFrmMovVenda> tela(abreTelaVenda());
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        QCOMPARE(tela->LblStatusCupom->text(), QStringLiteral("LIVRE"));
        QCOMPARE(tela->LblMensagem->text(), QStringLiteral("CAIXA FECHADO"));
        QVERIFY(!tela->BtnInclui->isEnabled());
        QVERIFY(tela->BtnDAV->isEnabled());
        QVERIFY(!tela->BtnPagamento->isEnabled());
        int cliques = 0;
        connect(tela->BtnInclui, &QPushButton::clicked, this, [&] { ++cliques; });
        QTest::keyClick(tela.get(), Qt::Key_F2);
        QCOMPARE(cliques, 0);
    }

    void escFecha_data()
    {
        QTest::addColumn<MessageReply>("resposta");
        QTest::addColumn<bool>("fechada");
        QTest::newRow("sim fecha") << MessageReply::Yes << true;
        QTest::newRow("nao fica") << MessageReply::No << false;
    }
    void escFecha()
    {
        QFETCH(MessageReply, resposta);
        QFETCH(bool, fechada);
        m_f.abreCaixa();
        MessageRecorder rec;
        std::unique_ptr<TFrmMovVenda> tela(abreTelaVenda());
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        rec.queueReply(resposta);
        QTest::keyClick(tela.get(), Qt::Key_Escape);
        QCOMPARE(rec.texts(MessageKind::Confirmation), QStringList{QStringLiteral("Deseja sair da venda?")});
        QCOMPARE(tela->isVisible(), !fechada);
    }

    // Esc with the coupon open runs the main frame's "Cancela cupom" (only it asks these questions);
    // a consignment whose cancel is declined keeps the screen and the coupon.
    void escComCupomCancelaPeloPrincipal_data()
    {
        QTest::addColumn<bool>("consignada");
        QTest::addColumn<MessageReply>("cancela");
        QTest::addColumn<QString>("pergunta");
        QTest::addColumn<bool>("fechada");    // the sale screen closed
        QTest::addColumn<bool>("cancelada");  // the sale and its coupon cancelled
        QTest::addColumn<bool>("peloX");      // the window's close box instead of Esc
        QTest::newRow("venda") << false << MessageReply::Yes << "Confirma o cancelamento da venda?" << true << true << false;
        QTest::newRow("consignada cancelada")
            << true << MessageReply::Yes
            << "Existe uma venda consignada. Para sair da tela deve ser cancelada! \rConfirma o cancelamento da venda?"
            << true << true << false;
        QTest::newRow("consignada não cancelada fica")
            << true << MessageReply::No
            << "Existe uma venda consignada. Para sair da tela deve ser cancelada! \rConfirma o cancelamento da venda?"
            << false << false << false;
        // Declined, the screen goes and the sale stays open with its coupon, to be taken up again.
        QTest::newRow("venda não cancelada") << false << MessageReply::No << "Confirma o cancelamento da venda?" << true
                                            << false << false;
        QTest::newRow("venda pelo X") << false << MessageReply::Yes << "Confirma o cancelamento da venda?" << true << true
                                      << true;
        QTest::newRow("venda pelo X não cancelada") << false << MessageReply::No << "Confirma o cancelamento da venda?"
                                                    << true << false << true;
        QTest::newRow("consignada pelo X fica")
            << true << MessageReply::No
            << "Existe uma venda consignada. Para sair da tela deve ser cancelada! \rConfirma o cancelamento da venda?"
            << false << false << true;
    }
    void escComCupomCancelaPeloPrincipal()
    {
        QFETCH(bool, consignada);
        QFETCH(MessageReply, cancela);
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        m_f.vendaAberta(81, VendaFixture::serie(), Currency(10), {QStringLiteral("10")});
        // The printer's open coupon is this sale's, with its register.
        const int coo = m_f.dm->ECF()->NumCupom().toInt();
        const int cro = m_f.dm->ECF()->NumCRO().toInt();
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_ECF = ?, MOV_ORI = ? where MOV_COD = 81"),
                 {coo, consignada ? 3 : 1});
        m_f.exec(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_HRA, R04_MOV, "
                                "R04_VTL, R04_STD) values (?, ?, ?, 1, current_date, '10:00:00', 81, 10, 10)"),
                 {VendaFixture::serie(), coo, cro});
        // A consigned sale's piece comes out of a shipment of 3: its item, as the settlement leaves
        // it, takes one from the customer's consignment balance.
        const QString saldoConsignado = QStringLiteral("select ETE_QTD from ESTOQUETERCEIROS where ETE_COD = 1");
        if (consignada) {
            m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '12345678909', "
                                    "'MARIA DA SILVA')"));
            m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN) "
                                    "values (120, 1, 'F', current_date, 1)"));
            m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                    "values (12001, 120, 1, 'S', 3, 10)"));
            m_f.exec(
                QStringLiteral("insert into ESTOQUETERCEIROS (ETE_COD, ETE_MOI, ETE_TPC, ETE_INC, ETE_PRO, ETE_DTE, "
                               "ETE_QTD, ETE_PRU) values (1, 12001, 'CPF', '12345678909', 1, current_date, 3, 10)"));
            m_f.exec(QStringLiteral("update MOVIMENTOITENS set MOI_SIT = 'V', MOI_ETE = 1, MOI_DTE = current_date "
                                    "where MOI_COD = 8101"));
            QCOMPARE(m_f.scalar(saldoConsignado).toInt(), 2);
        }
        MessageRecorder rec;
        // The frame's message socket goes into this test's own folder.
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_f.dir->path()));
        // The frame checks the station's auxiliary file (in this test's user folder) before it cancels.
        qputenv("PDV_USER_ROOT", QFile::encodeName(m_f.dir->filePath(QStringLiteral("user"))));
        QVERIFY(escreveArquivoAuxiliar(
            PafAuxiliaryFile::caminhoPadrao(*TSistema::GetInstance()), chaveEmbaralhamento(), VendaFixture::serie(),
            FormatFloat(QStringLiteral("0.00"), Currency::fromDouble(m_f.ecf().GrandeTotal()))));
        ServicosFiscais fiscais(*m_f.dm);
        TServicosSaldo saldo(*m_f.dm);
        TAutorizacaoRules autorizacao;
        TFrmPrincipalPAF principal(*m_f.dm, fiscais, saldo, autorizacao, nullptr);
        if (tmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp);
        principal.mMensagemSair = false;
        std::unique_ptr<TFrmMovVenda> tela(abreTelaVenda(&principal));
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        QCOMPARE(tela->LblStatusCupom->text(), QStringLiteral("VENDA"));
        rec.clear();
        rec.queueReply(MessageReply::Yes);
        rec.queueReply(cancela);
        QFETCH(bool, peloX);
        if (peloX)
            tela->close();
        else
            QTest::keyClick(tela.get(), Qt::Key_Escape);
        QFETCH(QString, pergunta);
        // The question names the coupon and its amount on a line of its own.
        pergunta += QStringLiteral("\rCupom %1 - R$ 10,00").arg(coo, 6, 10, QLatin1Char('0'));
        QVERIFY2(rec.texts(MessageKind::Confirmation).contains(pergunta),
                 qPrintable(rec.texts().join(QLatin1Char('|'))));
        QFETCH(bool, fechada);
        QCOMPARE(tela->isVisible(), !fechada);
        // A confirmed cancel leaves the sale cancelled and the printer free; a declined one both as they were.
        QFETCH(bool, cancelada);
        QCOMPARE(m_f.scalar(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 81")).toInt(), cancelada ? 7 : 1);
        QCOMPARE(EstadoECFDescricao(m_f.dm->ECF()->Estado()).toUpper(),
                 cancelada ? QStringLiteral("LIVRE") : QStringLiteral("VENDA"));
        // The cancelled sale gives its consigned piece back to the shipment; a kept one holds it.
        if (consignada)
            QCOMPARE(m_f.scalar(saldoConsignado).toInt(), cancelada ? 3 : 2);
    }

    void pagamentoCancelaAoMostrar()
    {
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("PAGAMENTO"));
        m_f.vendaAberta(91, VendaFixture::serie(), Currency(10), {QStringLiteral("10")});
        MessageRecorder rec;
        std::unique_ptr<TFrmMovVenda> tela(abreTelaVenda());
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        QCOMPARE(m_f.scalar(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 91")).toInt(), 7);
        QCOMPARE(tela->LblStatusCupom->text(), QStringLiteral("LIVRE"));
        QVERIFY(tela->Rules().CDSCadastro().IsEmpty());
    }

    // The coupon the screen cancels itself shows as cancelled on its panels.
    void cupomCanceladoNosPaineis()
    {
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("PAGAMENTO"));
        m_f.vendaAberta(92, VendaFixture::serie(), Currency(10), {QStringLiteral("10")});
        MessageRecorder rec;
        std::unique_ptr<TFrmMovVenda> tela(abreTelaVenda());
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        QCOMPARE(m_f.scalar(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 92")).toInt(), 7);
        QCOMPARE(tela->LblDescricao->text(), QStringLiteral("CUPOM CANCELADO"));
        QCOMPARE(tela->PnlQtde->text(), QStringLiteral("0  "));
        QCOMPARE(tela->PnlUnitario->text(), QStringLiteral("0,00  "));
        QCOMPARE(tela->PnlPrecoTotal->text(), QStringLiteral("0,00  "));
        QCOMPARE(tela->PnlTotalCupom->text(), QStringLiteral("0,00 "));
        QCOMPARE(tela->LblQtdVenda->text(), QStringLiteral("Produtos    : "));
        QVERIFY(!tela->BtnPagamento->isEnabled());
    }
};

PDV_TEST_MAIN(TstMovVenda)
#include "tst_movvenda.moc"
