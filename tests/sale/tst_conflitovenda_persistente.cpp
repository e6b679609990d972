// A write of the sale that keeps meeting another till's: the operator gets the system's message
// and nothing is left half written: an item is cancelled (not the coupon), a paid coupon stays paid
// and its sale unfinished until F8 writes it, and a failed cancel never costs the next sale an item.
#include <tests/sale/conflitovendateste.h>
#include <tests/support/conflitoinjetado.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstConflitoVendaPersistente : public QObject {
    Q_OBJECT

    ConflitoVendaTeste m_t;

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init() { m_t.abre(); }
    void cleanup() { m_t.fecha(); }

    // An item whose store keeps meeting the other till: only that item goes off the coupon, the
    // message says so, and the sale goes on with the next one.
    void conflitoQueFicaNoItem()
    {
        MessageRecorder msgs;
        QVERIFY(m_t.item("1"));
        const int coo = m_t.caixa->ecf->NumCupom().toInt();
        {
            // The sold line meets the other till; the line kept as cancelled afterwards does not.
            TestSupport::ConflitoInjetado conflito(m_t.db(), QStringLiteral("MOVIMENTOITENS"), 1000, QStringLiteral("insert"),
                                                   QStringLiteral("NEW.MOI_SIT = 'S'"));
            QVERIFY(m_t.item("2"));
        }
        const QStringList erros = msgs.texts(MessageKind::Error);
        QVERIFY2(erros.size() == 1, qPrintable(erros.join(QLatin1Char('|'))));
        QVERIFY2(erros.first().startsWith(QStringLiteral("Ocorreu um erro durante a gravação do item!\rO item nº 002 do "
                                                         "cupom nº %1 será cancelado.\rErro: ")
                                              .arg(coo)),
                 qPrintable(erros.first()));
        QVERIFY(m_t.caixa->ecf->tape().join(QLatin1Char('\n')).contains(QStringLiteral("cancelamento item 002")));
        QCOMPARE(m_t.caixa->estacao->VerificaEstadoECF(), QStringLiteral("VENDA"));
        QCOMPARE(m_t.valor(QStringLiteral("select MOI_SIT from MOVIMENTOITENS where MOI_PRO = 2")).toString(),
                 QStringLiteral("C"));
        QCOMPARE(m_t.valor(QStringLiteral("select R05_IDC from RELATORIOR05 where R05_ITE = 2")).toString(), QStringLiteral("S"));
        QCOMPARE(m_t.valor(QStringLiteral("select cast(PRO_QTD as integer) from PRODUTO where PRO_COD = 2")).toInt(), 100);
        msgs.clear();
        QVERIFY(m_t.item("2"));
        QCOMPARE(m_t.caixa->paga(), TFimPagamento::Gravada);
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
        QCOMPARE(m_t.conta(QStringLiteral("MOVIMENTOITENS where MOI_SIT = 'S'")), 2);
        QCOMPARE(m_t.valor(QStringLiteral("select MOV_TOT from MOVIMENTO where MOV_MOT = 1")).value<Currency>(),
                 Currency::fromString(QStringLiteral("19.80")));
    }

    // A close that keeps meeting the other till after the coupon was printed and paid: the coupon
    // is not cancelled, nothing of the close is written, the sale waits unfinished, and F8 again
    // writes it without asking the printer again.
    void conflitoQueFicaNoFechamento()
    {
        MessageRecorder msgs;
        QVERIFY(m_t.item("1"));
        QVERIFY(m_t.item("2"));
        const int coo = m_t.caixa->ecf->NumCupom().toInt();
        {
            TestSupport::ConflitoInjetado conflito(m_t.db(), QStringLiteral("MOVIMENTOCAIXA"), 1000, QStringLiteral("insert"));
            QCOMPARE(m_t.caixa->paga(), TFimPagamento::GravacaoRecusada);
        }
        QCOMPARE(msgs.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Ocorreu um erro durante a gravação, tente finalizar novamente.")});
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
        QCOMPARE(m_t.caixa->estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
        QCOMPARE(m_t.caixa->ecf->NumCupom().toInt(), coo);
        QCOMPARE(m_t.caixa->ecf->TotalCancelamentos(), 0.0);
        QCOMPARE(m_t.conta(QStringLiteral("MOVIMENTO where MOV_MOT = 1 and MOV_DTF is null and MOV_SIT <> 'C'")), 1);
        for (const char *t : {"MOVIMENTOCAIXA", "RELATORIOR07", "RELATORIOA02", "MOVIMENTOPARCELAS"})
            QVERIFY2(m_t.conta(QString::fromLatin1(t)) == 0, t);
        msgs.clear();
        QCOMPARE(m_t.caixa->paga(), TFimPagamento::Gravada);
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_t.caixa->ecf->NumCupom().toInt(), coo);
        m_t.confereVendaInteira(2);
    }

    // The cancel of the last sale meets the other till once and lands; when it keeps meeting it,
    // the printer's cancel stands, the operator is told, and the next sale still keeps every item
    // the printer sells.
    void cancelamentoComConflito_data()
    {
        QTest::addColumn<int>("vezes");
        QTest::newRow("uma vez") << 1;
        QTest::newRow("sempre") << 1000;
    }
    void cancelamentoComConflito()
    {
        QFETCH(int, vezes);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        QVERIFY(m_t.item("1"));
        QVERIFY(m_t.item("2"));
        QCOMPARE(m_t.caixa->paga(), TFimPagamento::Gravada);
        const int mov = m_t.valor(QStringLiteral("select MOV_COD from MOVIMENTO where MOV_MOT = 1")).toInt();
        bool cancelado = false;
        {
            TestSupport::ConflitoInjetado conflito(m_t.db(), QStringLiteral("MOVIMENTO"), vezes, QStringLiteral("update"));
            CouponCancellation c(m_t.caixa->dm->writeTransaction(), *m_t.caixa->ecf, m_t.caixa->dm->QryPropriedade(),
                                 m_t.caixa->dm->pArquivoAuxiliar()->NumeroSerie20(), CouponCancelServices::ausentes());
            c.setConflitos(ConflictRetry{5, 0, 2});
            try {
                cancelado = c.CancelaCupom(QStringLiteral("TESTE"), mov);
            } catch (const ECancelaMovimento &e) {
                QVERIFY2(e.message().startsWith(QStringLiteral("Ocorreu um erro ao cancelar o movimento.\r")),
                         qPrintable(e.message()));
            }
        }
        QCOMPARE(cancelado, vezes == 1);
        QVERIFY(m_t.caixa->ecf->TotalCancelamentos() > 0);
        QCOMPARE(m_t.valor(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = %1").arg(mov)).toString() ==
                     QLatin1String("C"),
                 vezes == 1);
        QCOMPARE(m_t.valor(QStringLiteral("select cast(sum(PRO_QTD) as integer) from PRODUTO")).toInt(), vezes == 1 ? 200 : 198);

        // The next sale: every item the printer sells is stored.
        msgs.clear();
        m_t.caixa->venda->RecarregaVenda();
        const int cooAntes = m_t.caixa->ecf->NumCupom().toInt();
        QVERIFY(m_t.item("1"));
        QVERIFY(m_t.item("2"));
        QVERIFY(m_t.item("1"));
        const int coo = m_t.caixa->ecf->NumCupom().toInt();
        QVERIFY(coo > cooAntes);
        QCOMPARE(m_t.caixa->ecf->NumUltItem(), 3);
        QCOMPARE(m_t.caixa->paga(), TFimPagamento::Gravada);
        const QString daVenda = QStringLiteral("MOVIMENTOITENS join MOVIMENTO on MOV_COD = MOI_MOV where MOV_ECF = %1 "
                                               "and MOI_SIT = 'S' and MOV_DTF is not null")
                                    .arg(coo);
        QCOMPARE(m_t.conta(daVenda), 3);
        QCOMPARE(m_t.conta(QStringLiteral("RELATORIOR05 where R05_COO = %1 and R05_IDC = 'N'").arg(coo)), 3);
    }

    // The road: a close fails after the coupon was printed, the program's cancel runs
    // and its reversal keeps meeting the other till. The next sale still keeps every item.
    void cancelamentoFalhoDepoisDeErroNoFechamento()
    {
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        QVERIFY(m_t.item("1"));
        QVERIFY(m_t.item("2"));
        m_t.db().executeImmediate(QStringLiteral("create exception E_TESTE 'falha injetada'"));
        m_t.db().executeImmediate(QStringLiteral("create trigger TR_TESTE for MOVIMENTOCAIXA active before insert position 99 "
                                             "as begin exception E_TESTE; end"));
        {
            TestSupport::ConflitoInjetado conflito(m_t.db(), QStringLiteral("MOVIMENTO"), 1000, QStringLiteral("update"));
            QCOMPARE(m_t.caixa->paga(), TFimPagamento::Erro);
        }
        m_t.db().executeImmediate(QStringLiteral("drop trigger TR_TESTE"));
        const QStringList erros = msgs.texts(MessageKind::Error);
        QVERIFY2(erros.size() == 2, qPrintable(erros.join(QLatin1Char('|'))));
        QVERIFY(erros.at(0).startsWith(QStringLiteral("Ocorreu um erro ao finalizar o cupom fiscal.")));
        QVERIFY(erros.at(1).startsWith(QStringLiteral("Ocorreu um erro ao cancelar o movimento.")));

        msgs.clear();
        QVERIFY(m_t.item("1"));
        QVERIFY(m_t.item("2"));
        QVERIFY(m_t.item("1"));
        const int coo = m_t.caixa->ecf->NumCupom().toInt();
        QCOMPARE(m_t.caixa->ecf->NumUltItem(), 3);
        QCOMPARE(m_t.caixa->paga(), TFimPagamento::Gravada);
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_t.conta(QStringLiteral("MOVIMENTOITENS join MOVIMENTO on MOV_COD = MOI_MOV where MOV_ECF = %1 "
                                      "and MOI_SIT = 'S' and MOV_DTF is not null")
                           .arg(coo)),
                 3);
        // The sale whose coupon the printer cancelled is cancelled in the database too.
        QCOMPARE(m_t.conta(QStringLiteral("MOVIMENTO where MOV_MOT = 1 and MOV_DTF is null")), 0);
    }
};

PDV_TEST_MAIN(TstConflitoVendaPersistente)
#include "tst_conflitovenda_persistente.moc"
