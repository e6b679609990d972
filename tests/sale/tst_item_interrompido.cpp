// The item road killed (SIGKILL) at each of its steps between the printer and the commit: after
// the restart the start-up check and the sale screen bring the printer's coupon and the sale back
// in step, so the sale resumes with every item the printer holds (or the coupon is cancelled and
// the operator told), the grand-total check passes and paying closes the coupon.
#include <fiscal/ecf/dm_cancelacupom.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/formats.h>
#include <fiscal/ecf/dm_ecf.h>
#include <shell/inicializacao.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakepassosinicio.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstItemInterrompido : public QObject {
    Q_OBJECT

    VendaItensFixture m_f;

    int conta(const QString &sql) const { return m_f.valor(QStringLiteral("select count(*) from ") + sql).toInt(); }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void cleanup() { m_f.desmonta(); }

    void morteNoItem_data()
    {
        QTest::addColumn<QString>("ponto");
        QTest::addColumn<int>("antes");        // items stored before the point is armed
        QTest::addColumn<int>("retomados");    // items of the sale after the restart
        QTest::addColumn<bool>("cancelado");   // the coupon was cancelled and the operator told
        QTest::addColumn<bool>("acertado");    // the file's grand total was behind the printer's
        QTest::newRow("cupom aberto sem venda") << "cupom aberto" << 0 << 0 << true << false;
        QTest::newRow("venda gravada sem itens") << "cabecalho da venda" << 0 << 0 << false << false;
        QTest::newRow("item na impressora antes do arquivo") << "item vendido" << 3 << 4 << false << true;
        QTest::newRow("arquivo gravado antes do commit") << "auxiliar do item" << 3 << 4 << false << false;
        QTest::newRow("no commit do item") << "item antes do commit" << 3 << 4 << false << false;
        QTest::newRow("depois do commit") << "item gravado" << 3 << 4 << false << false;
        QTest::newRow("sem morte") << "" << 3 << 4 << false << false;
    }
    void morteNoItem()
    {
        QFETCH(QString, ponto);
        QFETCH(int, antes);
        QFETCH(int, retomados);
        QFETCH(bool, cancelado);
        QFETCH(bool, acertado);
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("item-interrompido"), &erro), qPrintable(erro));
        QFile ini(m_f.dir("ViduRID_PAF_ECF.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Propriedade Sistema]\r\nEdtDinheiroECF_Text=01\r\nEdtChequeECF_Text=02\r\n"
                  "EdtCartaoPOSECF_Text=03\r\nEdtCrediarioECF_Text=04\r\nEdtDevolucaoECF_Text=01\r\n");
        ini.close();
        const QString pasta = m_f.m_pasta;
        m_f.fecha();

        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(TestSupport::buildPath("ITEM_INTERROMPIDO"), {pasta, ponto, QString::number(antes)});
        QVERIFY(p.waitForFinished(60000));
        if (ponto.isEmpty()) {
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 0);
        } else {
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        }

        // The restart: the same database, printer memory and auxiliary file.
        m_f.abre(pasta);
        EcfEmulator &ecf = *m_f.m_ecf;
        Currency grandeTotalArquivo;
        QVERIFY(TryStrToCurr(m_f.m_aux->ArquivoAuxiliar(1, Currency()).GrandeTotal, &grandeTotalArquivo));
        QCOMPARE(grandeTotalArquivo.roundTo(2) != Currency::fromDouble(ecf.GrandeTotal()).roundTo(2), acertado);

        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        TArquivoAuxiliar registro;
        registro.NumeroSerie = VendaItensFixture::serie();
        FakePassosInicio passos;
        InicializacaoPDV inicio(m_f.m_dm->Conexao(), m_f.m_dm->Sistema(), m_f.m_dm->writeTransaction(), ecf, *m_f.m_estacao, *m_f.m_aux,
                                registro, m_f.m_dm->QryPropriedade(), passos, CouponCancelServices::ausentes(), nullptr, {});
        inicio.TimerTefTimer();
        const QStringList avisos = msgs.texts();
        QVERIFY2(!avisos.join(u'|').contains(QLatin1String("Grande total")), qPrintable(avisos.join(u'|')));
        QCOMPARE(avisos.join(u'|').contains(QLatin1String("foi cancelado")), cancelado);
        QVERIFY(m_f.m_aux->VerificaGrandeTotal());

        // The sale screen resumes the sale with what the printer holds, and one more item goes on.
        m_f.m_estacao->VerificaECF();
        TMovVendaRules venda(*m_f.m_dm, *m_f.m_estacao, m_f.m_servicos, m_f.m_visaoVenda);
        venda.Carrega();
        TMovVendaItens itens(*m_f.m_dm, *m_f.m_estacao, *m_f.m_aux, venda, m_f.m_servicos, m_f.m_visaoItens);
        itens.Liga();
        QVERIFY(venda.RetomaVenda().isEmpty());
        QCOMPARE(venda.CDSItens().Active() ? venda.CDSItens().RecordCount() : 0, retomados);
        QCOMPARE(ecf.NumUltItem(), retomados);
        QVERIFY(itens.EdtProdutoEnter(QStringLiteral("12")));
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts(MessageKind::Error).join(u'|')));
        const int n = retomados + 1;
        QCOMPARE(ecf.NumUltItem(), n);
        const QString mov = venda.CDSCadastro().FieldByName(QStringLiteral("MOV_COD"))->AsString();
        QCOMPARE(conta(QStringLiteral("MOVIMENTOITENS where MOI_SIT = 'S' and MOI_MOV = ") + mov), n);
        QCOMPARE(conta(QStringLiteral("RELATORIOR05 where R05_IDC = 'N' and R05_COO = ") + ecf.NumCupom()), n);
        QCOMPARE(m_f.valor(QStringLiteral("select MOV_TOP from MOVIMENTO where MOV_COD = ") + mov).value<Currency>(),
                 Currency::fromDecimal(1550, 2) * n);
        QCOMPARE(m_f.valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 Currency(10 - n));
        QCOMPARE(Currency::fromDouble(ecf.Subtotal()), Currency::fromDecimal(1550, 2) * n);
        QVERIFY(m_f.m_aux->VerificaGrandeTotal());

        // Paying the amount the sale knows closes the coupon.
        m_f.m_dm->pArquivoAuxiliar()->MD5TXT = QStringLiteral("ABCDEF0123456789");
        FakeFechamento falso;
        TMovVendaParcelas parcelas(venda, falso);
        parcelas.Liga();
        TMovVendaFechamento fecha(*m_f.m_dm, *m_f.m_estacao, venda, parcelas, falso, falso);
        TPagamentoSimples pagto;
        TPagamentoLinha dinheiro;
        dinheiro.MOP_VLR = Currency::fromDecimal(1550, 2) * n;
        pagto.linhas = {dinheiro};
        fecha.Pagamento = &pagto;
        QCOMPARE(fecha.BtnPagamentoClick(), TFimPagamento::Gravada);
        QCOMPARE(m_f.m_estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
        QVERIFY(!m_f.valor(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = ") + mov).isNull());
        QVERIFY(m_f.m_aux->VerificaGrandeTotal());
    }
};

PDV_TEST_MAIN(TstItemInterrompido)
#include "tst_item_interrompido.moc"
