// The close of a sale killed (SIGKILL) at each of its steps: after the restart the database
// holds the whole sale or the unfinished one, never part of a close, and the start-up check
// clears the unfinished one with its coupon.
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <fiscal/dm_ecf.h>
#include <platform/ecf/ecfemulator.h>
#include <shell/inicializacao.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakepassosinicio.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

constexpr int kVendaInterrompida = 700;

} // namespace

class TstFechamentoInterrompido : public QObject {
    Q_OBJECT

    VendaFixture m_f;

    int conta(const QString &sql) const { return m_f.scalar(QStringLiteral("select count(*) from ") + sql).toInt(); }

    // A sale of two items (60 and 40) rung up on the printer and stored, as item entry leaves it.
    void vendaNoCupom()
    {
        QFile ini(m_f.dir->filePath(QStringLiteral("estacao.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Propriedade Sistema]\r\nEdtDinheiroECF_Text=01\r\nEdtChequeECF_Text=02\r\n"
                  "EdtCartaoPOSECF_Text=03\r\nEdtCrediarioECF_Text=04\r\nEdtDevolucaoECF_Text=01\r\n");
        ini.close();
        EcfEmulator &ecf = m_f.ecf();
        ecf.Ativar();
        ecf.AbreCupom();
        ecf.VendeItem(QStringLiteral("1"), QStringLiteral("CAMISA"), QStringLiteral("FF"), 1, 60);
        ecf.VendeItem(QStringLiteral("1"), QStringLiteral("CALCA"), QStringLiteral("FF"), 1, 40);
        const Currency total = Currency::fromDecimal(100, 0);
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP, MOV_TOT, "
                                "MOV_FUN, MOV_ECF) values (?, 1, 'S', ?, ?, ?, ?, 1, ?)"),
                 {kVendaInterrompida, QDate::currentDate(), VendaFixture::serie(), QVariant::fromValue(total),
                  QVariant::fromValue(total), ecf.NumCupom().toInt()});
        int n = 0;
        for (int preco : {60, 40})
            m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                                    "MOI_PDP, MOI_PMO) values (?, ?, 1, 'S', 1, ?, 'S', 'N')"),
                     {kVendaInterrompida * 100 + (++n), kVendaInterrompida, QVariant::fromValue(Currency::fromDecimal(preco, 0))});
    }

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/interrompido-data")));
    }
    void cleanup() { m_f.desmonta(); }

    void morteNoFechamento_data()
    {
        QTest::addColumn<QString>("ponto");
        QTest::addColumn<bool>("gravada");
        QTest::newRow("cupom subtotalizado") << "cupom subtotalizado" << false;
        // The printer kept the closed coupon in its memory, its tape lines not yet appended.
        QTest::newRow("fita do cupom fechado") << "ecf fita FechaCupom" << false;
        QTest::newRow("primeiro pagamento na impressora") << "pagamento na impressora" << false;
        QTest::newRow("cupom impresso") << "cupom impresso" << false;
        QTest::newRow("R04 gravado") << "r04" << false;
        QTest::newRow("transacao aberta") << "transacao" << false;
        QTest::newRow("registros do PAF") << "registros paf" << false;
        QTest::newRow("movimento de caixa") << "caixa" << false;
        QTest::newRow("cheques e contas a receber") << "receber" << false;
        QTest::newRow("cabecalho aplicado") << "cabecalho gravado" << false;
        QTest::newRow("antes do commit") << "antes do commit" << false;
        QTest::newRow("depois do commit") << "gravada" << true;
        QTest::newRow("depois dos servicos") << "postada" << true;
        QTest::newRow("no fim") << "fim" << true;
        QTest::newRow("sem morte") << "" << true;
    }
    void morteNoFechamento()
    {
        QFETCH(QString, ponto);
        QFETCH(bool, gravada);
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.abreCaixa();
        vendaNoCupom();
        const QString pasta = m_f.dir->path();
        m_f.dm.reset();

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PDV_MATA_EM"), ponto);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(TestSupport::buildPath("FECHAMENTO_INTERROMPIDO"), {pasta});
        QVERIFY(p.waitForFinished(60000));
        if (ponto.isEmpty()) {
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 0);
        } else {
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        }

        // The restart: the same database and printer memory.
        m_f.abre(pasta);
        // The tape ends with the closed coupon's footer, whatever moment the kill chose.
        if (ponto.startsWith(QLatin1String("ecf fita"))) {
            m_f.ecf().Ativar();
            const QStringList fita = m_f.ecf().tape();
            QVERIFY(!fita.isEmpty());
            QCOMPARE(fita.last(), QStringLiteral("FAB:") + VendaFixture::serie());
            QCOMPARE(fita.count(fita.last()), 1);
        }
        const QString venda = QString::number(kVendaInterrompida);
        const bool fechada =
            !m_f.scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = ") + venda).isNull();
        QCOMPARE(fechada, gravada);
        const int mcx = m_f.scalar(QStringLiteral("select coalesce(max(MCX_COD), 0) from MOVIMENTOCAIXA where MCX_TIP = 8"))
                            .toInt();
        const QList<std::pair<QString, int>> linhas{
            {QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8"), 1},
            {QStringLiteral("MOVIMENTOPARCELAS where MOP_MOV = ") + venda, 3},
            {QStringLiteral("CHEQUE"), 1},
            {QStringLiteral("RECEBER"), 1},
            {QStringLiteral("RELATORIOR07"), 3},
            {QStringLiteral("RELATORIOA02"), 3},
            {QStringLiteral("MOVIMENTOCAIXAOCORRENCIA"), 1},
            {QStringLiteral("MOVIMENTOITENS where MOI_MOV = ") + venda + QStringLiteral(" and MOI_VLQ = MOI_QTD * MOI_PRU"), 2},
        };
        for (const auto &[tabela, quantas] : linhas)
            QVERIFY2(conta(tabela) == (fechada ? quantas : 0), qPrintable(tabela));
        if (fechada) {
            m_f.ecf().Ativar();
            QCOMPARE(m_f.scalar(QStringLiteral("select MOV_MCF from MOVIMENTO where MOV_COD = ") + venda).toInt(), mcx);
            QCOMPARE(m_f.ecf().NumCupom().toInt(),
                     m_f.scalar(QStringLiteral("select MOV_ECF from MOVIMENTO where MOV_COD = ") + venda).toInt());
            return;
        }

        // The start-up check cancels the unfinished sale with its coupon, open or printed.
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        EcfStation estacao(*m_f.dm->ECF(), m_f.dir->filePath(QStringLiteral("estacao.ini")));
        estacao.setPropriedade(&m_f.dm->QryPropriedade());
        PafAuxiliaryFile auxiliar(m_f.dir->filePath(QStringLiteral("auxiliar.aax")),
                                  m_f.dir->filePath(QStringLiteral("estacao.ini")));
        TArquivoAuxiliar registro;
        registro.NumeroSerie = VendaFixture::serie();
        FakePassosInicio passos;
        InicializacaoPDV inicio(m_f.dm->Conexao(), m_f.dm->writeTransaction(), *m_f.dm->ECF(), estacao, auxiliar,
                                registro, m_f.dm->QryPropriedade(), passos);
        inicio.TimerTefTimer();
        QCOMPARE(m_f.scalar(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = ") + venda).toString(),
                 QStringLiteral("C"));
        QCOMPARE(conta(QStringLiteral("MOVIMENTO where MOV_MOT = 1 and MOV_DTF is null")), 0);
        QCOMPARE(estacao.VerificaEstadoECF(), QStringLiteral("LIVRE"));
    }
};

PDV_TEST_MAIN(TstFechamentoInterrompido)
#include "tst_fechamento_interrompido.moc"
