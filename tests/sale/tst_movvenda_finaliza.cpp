// F8 on the sale screen offscreen: the stand-in payment closes the resumed sale, and the
// customer strip, the item panels, the return counter and the customer's credit list follow what
// F8 left (cleared for the next sale, kept when the payment was given up).
#include <sale/movvenda.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_finaliza.h>

#include <core/clientdataset.h>
#include <core/sistema.h>
#include <fiscal/ecf/dm_ecf.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

// Qt Test runs init and cleanup around each data row, so both rows get their own database, screen
// and fakes. The test sets its payment on m_fechamento after init has registered it, so the opened
// screen must reach this same member and not a copy.
class TstMovVendaFinaliza : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // The services of every sale screen the opener makes and F8's; answered anew for each test, with
    // an auxiliary file that matches the printer, so the close's checks pass.
    FakeServicosVenda m_servicos;
    // Owns the auxiliary file that m_servicos.auxiliar points to with a raw pointer, so it must
    // outlive each use of that pointer.
    std::unique_ptr<PafAuxiliaryFile> m_aux;
    FakeFechamento m_fechamento;

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/venda-finaliza-data")));
    }
    void init()
    {
        // Starts from a blank fake, so no answer or auxiliary pointer from the previous row
        // survives.
        m_servicos = FakeServicosVenda();
        QString error;
        QVERIFY2(m_f.monta(&error), qPrintable(error));
        RegistraTelasVenda(*m_f.dm, m_servicos, m_fechamento);
        m_f.dm->pArquivoAuxiliar()->Ok = true;
        m_aux = m_f.arquivoAuxiliar();
        QVERIFY(m_aux);
        m_servicos.auxiliar = m_aux.get();
        // QFile::open does not create folders, hence the mkpath. The file object is local, so the
        // text is flushed and closed when init returns, before the test opens the screen.
        QFile ini(EcfStation::caminhoIniEstacao(*TSistema::GetInstance()));
        QDir().mkpath(QFileInfo(ini).path());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Propriedade Sistema]\r\nEdtDinheiroECF_Text=01\r\nEdtChequeECF_Text=02\r\n"
                  "EdtCartaoPOSECF_Text=03\r\nEdtCrediarioECF_Text=04\r\nEdtDevolucaoECF_Text=01\r\n");
    }
    void cleanup()
    {
        m_fechamento = FakeFechamento();
        // The raw pointer is cleared before its owner is reset, so it never dangles.
        m_servicos.auxiliar = nullptr;
        m_aux.reset();
        m_f.desmonta();
    }

    void fimDoPagamento_data()
    {
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<bool>("removeCliente");
        QTest::addColumn<bool>("gravada");
        QTest::newRow("venda gravada") << false << "" << false << true;
        // Giving up must leave the customer 12345678909 on the strip, masked as 123.456.789-09,
        // and the remove button enabled.
        QTest::newRow("pagamento desistido") << true << "123.456.789-09 MARIA SILVA" << true << false;
    }
    void fimDoPagamento()
    {
        QFETCH(bool, cancela);
        QFETCH(QString, rotulo);
        QFETCH(bool, removeCliente);
        QFETCH(bool, gravada);
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        m_f.vendaAberta(81, VendaFixture::serie(), Currency(10), {QStringLiteral("10")});
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '12345678909', 'MARIA SILVA')"));
        // MOV_ECF takes the number of the coupon opened above, so the coupon must come first.
        // MOV_TPC and MOV_INC match the CLIENTE row just inserted.
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_TOT = 10, MOV_ECF = ?, MOV_TPC = 'CPF', MOV_INC = '12345678909' "
                                "where MOV_COD = 81"),
                 {m_f.ecf().NumCupom().toInt()});
        // One payment line of 10 covers MOV_TOT exactly. The flag is captured by value because the
        // lambda is kept in a member that outlives this function.
        m_fechamento.pagamento = [cancela](TFrmMovVenda &) {
            auto p = std::make_unique<TPagamentoSimples>();
            TPagamentoLinha l;
            l.MOP_VLR = Currency(10);
            p->linhas = {l};
            p->cancelaPagamento = cancela;
            return std::unique_ptr<PagamentoVenda>(std::move(p));
        };
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::No);
        std::unique_ptr<TFrmMovVenda> tela(abreTelaVenda());
        QVERIFY(tela);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        // A click on a disabled button does nothing, so without this check the row that expects
        // nothing to change could pass for the wrong reason.
        QVERIFY(tela->BtnPagamento->isEnabled());
        // What the screen showed of this sale: its last line cancelled, a piece returned, and the
        // customer's credits listed by the payment.
        tela->LblDescricao->setText(QStringLiteral("CANCELADO ITEM 002"));
        tela->LblQtdDevolucao->setText(QStringLiteral("Devolução : 1 - R$ 59,90"));
        TClientDataSet &creditos = tela->Rules().CDSAbtDevolucao();
        // The dataset is rebuilt with just two columns and one record, a credit of 10, so the
        // count later reads 1 if kept and 0 if cleared.
        creditos.Close();
        creditos.ClearFields();
        creditos.AddField(QStringLiteral("NMARCA"), ftInteger);
        creditos.AddField(QStringLiteral("REC_SLD"), ftCurrency);
        creditos.CreateDataSet();
        creditos.AppendRecord({0, QVariant::fromValue(Currency(10))});

        tela->BtnPagamento->click();

        // MOV_DTF is null while the sale is open, so a filled value tells that the close reached
        // the database.
        QCOMPARE(!m_f.scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = 81")).isNull(), gravada);
        if (gravada)
            QCOMPARE(tela->LblMensagem->text(), QStringLiteral("Última venda: 10,00"));
        QCOMPARE(tela->LblCliente->text(), rotulo);
        QCOMPARE(tela->LblDescricao->text(), gravada ? QString() : QStringLiteral("CANCELADO ITEM 002"));
        QCOMPARE(tela->LblQtdDevolucao->text(),
                 gravada ? QStringLiteral("Devolução : ") : QStringLiteral("Devolução : 1 - R$ 59,90"));
        QCOMPARE(creditos.RecordCount(), gravada ? 0 : 1);
        QCOMPARE(tela->BtnRemoveCliente->isEnabled(), removeCliente);
        QVERIFY(tela->isVisible());
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the moc output has to be included here, after
// the class.
PDV_TEST_MAIN(TstMovVendaFinaliza)
#include "tst_movvenda_finaliza.moc"
