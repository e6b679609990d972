// A write of the sale that meets another till's: the engine's conflict injected at each write of
// the coupon opening, of an item and of the close. Once, it is tried again and the sale lands
// whole without a word to the operator; when it stays, the operator gets the system's message and
// nothing is left half written: an item is cancelled (not the coupon), a paid coupon stays paid
// and its sale unfinished until F8 writes it, and a failed cancel never costs the next sale an item.
#include <tests/sale/caixateste.h>
#include <tests/support/conflitoinjetado.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <tests/support/testmain.h>

class TstConflitoVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CaixaTeste> m_caixa;

    QVariant valor(const QString &sql) const
    {
        FbTransaction t(m_caixa->dm->Conexao(), true, true);
        FbStatement st(t, sql);
        st.execute();
        return st.next() ? st.value(0) : QVariant();
    }
    int conta(const QString &deOnde) const { return valor(QStringLiteral("select count(*) from ") + deOnde).toInt(); }
    FbDatabase &db() const { return m_caixa->dm->Conexao(); }
    bool item(const char *codigo) const { return m_caixa->itens->EdtProdutoEnter(QString::fromLatin1(codigo)); }

    // Every line the printer sold on the coupon is in the database with its register, and the
    // stock moved by exactly what was sold.
    void confereVendaInteira(int itensVendidos)
    {
        QCOMPARE(conta(QStringLiteral("MOVIMENTO where MOV_MOT = 1 and MOV_SIT <> 'C' and MOV_DTF is not null")), 1);
        QCOMPARE(conta(QStringLiteral("MOVIMENTO where MOV_MOT = 7")), 0);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOITENS where MOI_SIT = 'S'")), itensVendidos);
        QCOMPARE(conta(QStringLiteral("RELATORIOR05 where R05_IDC = 'N'")), itensVendidos);
        QCOMPARE(conta(QStringLiteral("RELATORIOR04")), 1);
        QCOMPARE(conta(QStringLiteral("RELATORIOR07")), 1);
        QCOMPARE(conta(QStringLiteral("RELATORIOA02")), 1);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 1);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOPARCELAS")), 1);
        QCOMPARE(valor(QStringLiteral("select cast(sum(PRO_QTD) as integer) from PRODUTO")).toInt(), 2 * 100 - itensVendidos);
        QCOMPARE(valor(QStringLiteral("select MOV_TOT from MOVIMENTO where MOV_MOT = 1")).value<Currency>(),
                 Currency::fromString(QStringLiteral("9.90")) * itensVendidos);
        QCOMPARE(m_caixa->estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
        QCOMPARE(m_caixa->ecf->TotalCancelamentos(), 0.0);
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/conflito-XXXXXX"));
        QVERIFY(m_dir->isValid());
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_caixa = std::make_unique<CaixaTeste>();
        m_caixa->monta(m_dir->path(), banco, QStringLiteral("EM010000000000000001"));
        CaixaTeste::preparaBanco(db(), 2, 100);
        m_caixa->dm->CDSCaixa().Close();
        m_caixa->dm->CDSCaixa().Open();
        // No waiting in tests: the conflict is there at once.
        m_caixa->itens->Conflitos = ConflictRetry{5, 0, 2};
        m_caixa->fecha->ConflitosGravacao = ConflictRetry{5, 0, 2};
    }
    void cleanup()
    {
        m_caixa.reset();
        m_dir.reset();
    }

    void conflitoUmaVez_data()
    {
        QTest::addColumn<QString>("fase");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("evento");
        QTest::newRow("abertura: cabeçalho") << "abertura" << "MOVIMENTO" << "insert";
        QTest::newRow("abertura: R04") << "abertura" << "RELATORIOR04" << "insert";
        QTest::newRow("abertura: contador do PAF") << "abertura" << "CONTROLEPAFMOV" << "insert";
        QTest::newRow("item: R05") << "item" << "RELATORIOR05" << "insert";
        QTest::newRow("item: linha") << "item" << "MOVIMENTOITENS" << "insert";
        QTest::newRow("item: estoque do produto") << "item" << "PRODUTO" << "update";
        QTest::newRow("item: total do cabeçalho") << "item" << "MOVIMENTO" << "update";
        QTest::newRow("item: contador do PAF") << "item" << "CONTROLEPAFMOV" << "insert";
        QTest::newRow("fechamento: R04") << "fechamento" << "RELATORIOR04" << "update";
        QTest::newRow("fechamento: R07") << "fechamento" << "RELATORIOR07" << "insert";
        QTest::newRow("fechamento: A02") << "fechamento" << "RELATORIOA02" << "insert";
        QTest::newRow("fechamento: caixa") << "fechamento" << "MOVIMENTOCAIXA" << "insert";
        QTest::newRow("fechamento: parcelas") << "fechamento" << "MOVIMENTOPARCELAS" << "insert";
        QTest::newRow("fechamento: itens") << "fechamento" << "MOVIMENTOITENS" << "update";
        QTest::newRow("fechamento: estoque") << "fechamento" << "PRODUTO" << "update";
        QTest::newRow("fechamento: cabeçalho") << "fechamento" << "MOVIMENTO" << "update";
        QTest::newRow("fechamento: contador do PAF") << "fechamento" << "CONTROLEPAFMOV" << "insert";
    }
    void conflitoUmaVez()
    {
        QFETCH(QString, fase);
        QFETCH(QString, tabela);
        QFETCH(QString, evento);
        MessageRecorder msgs;
        std::unique_ptr<TestSupport::ConflitoInjetado> conflito;
        const auto arma = [&] { conflito = std::make_unique<TestSupport::ConflitoInjetado>(db(), tabela, 1, evento); };
        if (fase == QLatin1String("abertura"))
            arma();
        QVERIFY(item("1"));
        if (fase == QLatin1String("item"))
            arma();
        QVERIFY(item("2"));
        if (fase == QLatin1String("fechamento"))
            arma();
        QCOMPARE(m_caixa->paga(), TFimPagamento::Gravada);
        QCOMPARE(conflito->remaining(), 0);
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QVERIFY2(msgs.texts(MessageKind::Information).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        confereVendaInteira(2);
    }

    // An item whose store keeps meeting the other till: only that item goes off the coupon, the
    // message says so, and the sale goes on with the next one.
    void conflitoQueFicaNoItem()
    {
        MessageRecorder msgs;
        QVERIFY(item("1"));
        const int coo = m_caixa->ecf->NumCupom().toInt();
        {
            // The sold line meets the other till; the line kept as cancelled afterwards does not.
            TestSupport::ConflitoInjetado conflito(db(), QStringLiteral("MOVIMENTOITENS"), 1000, QStringLiteral("insert"),
                                                   QStringLiteral("NEW.MOI_SIT = 'S'"));
            QVERIFY(item("2"));
        }
        const QStringList erros = msgs.texts(MessageKind::Error);
        QVERIFY2(erros.size() == 1, qPrintable(erros.join(QLatin1Char('|'))));
        QVERIFY2(erros.first().startsWith(QStringLiteral("Ocorreu um erro durante a gravação do item!\rO item nº 002 do "
                                                         "cupom nº %1 será cancelado.\rErro: ")
                                              .arg(coo)),
                 qPrintable(erros.first()));
        QVERIFY(m_caixa->ecf->tape().join(QLatin1Char('\n')).contains(QStringLiteral("cancelamento item 002")));
        QCOMPARE(m_caixa->estacao->VerificaEstadoECF(), QStringLiteral("VENDA"));
        QCOMPARE(valor(QStringLiteral("select MOI_SIT from MOVIMENTOITENS where MOI_PRO = 2")).toString(),
                 QStringLiteral("C"));
        QCOMPARE(valor(QStringLiteral("select R05_IDC from RELATORIOR05 where R05_ITE = 2")).toString(), QStringLiteral("S"));
        QCOMPARE(valor(QStringLiteral("select cast(PRO_QTD as integer) from PRODUTO where PRO_COD = 2")).toInt(), 100);
        msgs.clear();
        QVERIFY(item("2"));
        QCOMPARE(m_caixa->paga(), TFimPagamento::Gravada);
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
        QCOMPARE(conta(QStringLiteral("MOVIMENTOITENS where MOI_SIT = 'S'")), 2);
        QCOMPARE(valor(QStringLiteral("select MOV_TOT from MOVIMENTO where MOV_MOT = 1")).value<Currency>(),
                 Currency::fromString(QStringLiteral("19.80")));
    }

    // A close that keeps meeting the other till after the coupon was printed and paid: the coupon
    // is not cancelled, nothing of the close is written, the sale waits unfinished, and F8 again
    // writes it without asking the printer again.
    void conflitoQueFicaNoFechamento()
    {
        MessageRecorder msgs;
        QVERIFY(item("1"));
        QVERIFY(item("2"));
        const int coo = m_caixa->ecf->NumCupom().toInt();
        {
            TestSupport::ConflitoInjetado conflito(db(), QStringLiteral("MOVIMENTOCAIXA"), 1000, QStringLiteral("insert"));
            QCOMPARE(m_caixa->paga(), TFimPagamento::GravacaoRecusada);
        }
        QCOMPARE(msgs.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Ocorreu um erro durante a gravação, tente finalizar novamente.")});
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
        QCOMPARE(m_caixa->estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
        QCOMPARE(m_caixa->ecf->NumCupom().toInt(), coo);
        QCOMPARE(m_caixa->ecf->TotalCancelamentos(), 0.0);
        QCOMPARE(conta(QStringLiteral("MOVIMENTO where MOV_MOT = 1 and MOV_DTF is null and MOV_SIT <> 'C'")), 1);
        for (const char *t : {"MOVIMENTOCAIXA", "RELATORIOR07", "RELATORIOA02", "MOVIMENTOPARCELAS"})
            QVERIFY2(conta(QString::fromLatin1(t)) == 0, t);
        msgs.clear();
        QCOMPARE(m_caixa->paga(), TFimPagamento::Gravada);
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_caixa->ecf->NumCupom().toInt(), coo);
        confereVendaInteira(2);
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
        QVERIFY(item("1"));
        QVERIFY(item("2"));
        QCOMPARE(m_caixa->paga(), TFimPagamento::Gravada);
        const int mov = valor(QStringLiteral("select MOV_COD from MOVIMENTO where MOV_MOT = 1")).toInt();
        bool cancelado = false;
        {
            TestSupport::ConflitoInjetado conflito(db(), QStringLiteral("MOVIMENTO"), vezes, QStringLiteral("update"));
            CouponCancellation c(m_caixa->dm->writeTransaction(), *m_caixa->ecf, m_caixa->dm->QryPropriedade(),
                                 m_caixa->dm->pArquivoAuxiliar()->NumeroSerie20(), CouponCancelServices::ausentes());
            c.setConflitos(ConflictRetry{5, 0, 2});
            try {
                cancelado = c.CancelaCupom(QStringLiteral("TESTE"), mov);
            } catch (const ECancelaMovimento &e) {
                QVERIFY2(e.message().startsWith(QStringLiteral("Ocorreu um erro ao cancelar o movimento.\r")),
                         qPrintable(e.message()));
            }
        }
        QCOMPARE(cancelado, vezes == 1);
        QVERIFY(m_caixa->ecf->TotalCancelamentos() > 0);
        QCOMPARE(valor(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = %1").arg(mov)).toString() ==
                     QLatin1String("C"),
                 vezes == 1);
        QCOMPARE(valor(QStringLiteral("select cast(sum(PRO_QTD) as integer) from PRODUTO")).toInt(), vezes == 1 ? 200 : 198);

        // The next sale: every item the printer sells is stored.
        msgs.clear();
        m_caixa->venda->RecarregaVenda();
        const int cooAntes = m_caixa->ecf->NumCupom().toInt();
        QVERIFY(item("1"));
        QVERIFY(item("2"));
        QVERIFY(item("1"));
        const int coo = m_caixa->ecf->NumCupom().toInt();
        QVERIFY(coo > cooAntes);
        QCOMPARE(m_caixa->ecf->NumUltItem(), 3);
        QCOMPARE(m_caixa->paga(), TFimPagamento::Gravada);
        const QString daVenda = QStringLiteral("MOVIMENTOITENS join MOVIMENTO on MOV_COD = MOI_MOV where MOV_ECF = %1 "
                                               "and MOI_SIT = 'S' and MOV_DTF is not null")
                                    .arg(coo);
        QCOMPARE(conta(daVenda), 3);
        QCOMPARE(conta(QStringLiteral("RELATORIOR05 where R05_COO = %1 and R05_IDC = 'N'").arg(coo)), 3);
    }

    // The road: a close fails after the coupon was printed, the program's cancel runs
    // and its reversal keeps meeting the other till. The next sale still keeps every item.
    void cancelamentoFalhoDepoisDeErroNoFechamento()
    {
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        QVERIFY(item("1"));
        QVERIFY(item("2"));
        db().executeImmediate(QStringLiteral("create exception E_TESTE 'falha injetada'"));
        db().executeImmediate(QStringLiteral("create trigger TR_TESTE for MOVIMENTOCAIXA active before insert position 99 "
                                             "as begin exception E_TESTE; end"));
        {
            TestSupport::ConflitoInjetado conflito(db(), QStringLiteral("MOVIMENTO"), 1000, QStringLiteral("update"));
            QCOMPARE(m_caixa->paga(), TFimPagamento::Erro);
        }
        db().executeImmediate(QStringLiteral("drop trigger TR_TESTE"));
        const QStringList erros = msgs.texts(MessageKind::Error);
        QVERIFY2(erros.size() == 2, qPrintable(erros.join(QLatin1Char('|'))));
        QVERIFY(erros.at(0).startsWith(QStringLiteral("Ocorreu um erro ao finalizar o cupom fiscal.")));
        QVERIFY(erros.at(1).startsWith(QStringLiteral("Ocorreu um erro ao cancelar o movimento.")));

        msgs.clear();
        QVERIFY(item("1"));
        QVERIFY(item("2"));
        QVERIFY(item("1"));
        const int coo = m_caixa->ecf->NumCupom().toInt();
        QCOMPARE(m_caixa->ecf->NumUltItem(), 3);
        QCOMPARE(m_caixa->paga(), TFimPagamento::Gravada);
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(conta(QStringLiteral("MOVIMENTOITENS join MOVIMENTO on MOV_COD = MOI_MOV where MOV_ECF = %1 "
                                      "and MOI_SIT = 'S' and MOV_DTF is not null")
                           .arg(coo)),
                 3);
        // The sale whose coupon the printer cancelled is cancelled in the database too.
        QCOMPARE(conta(QStringLiteral("MOVIMENTO where MOV_MOT = 1 and MOV_DTF is null")), 0);
    }
};

PDV_TEST_MAIN(TstConflitoVenda)
#include "tst_conflitovenda.moc"
