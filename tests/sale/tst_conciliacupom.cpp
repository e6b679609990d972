// The printer's open coupon against the open sale, case by case: a sale of two MEIA SOQUETE
// (15.50) rung up through the item road, then the printer or the database moved on its own as a
// crash between them leaves it, then the reconcile. Also the close's refusal to pay an amount the
// printer's subtotal does not show.
#include <fiscal/ecf/dm_conciliacupom.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/formats.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>
#include <tests/support/fakefechamento.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Goes from text to Currency directly, so the amount never passes through a double.
Currency conciliaValor(const char *v) { return Currency::fromString(QString::fromLatin1(v)); }

} // namespace

// Three records of the same sale are compared here: the printer's coupon, the rows in the database
// and the grand total in the auxiliary file. The init method makes them agree, a test then moves
// one of them directly, past the item road, and ConciliaCupom has to bring them together or cancel
// the coupon. Its result is checked first, and then the records themselves, since a right count
// with wrong rows would still leave the sale broken.
class TstConciliaCupom : public QObject, private VendaItensFixture {
    Q_OBJECT

    std::unique_ptr<TMovVendaRules> m_venda;
    // Built on a reference to *m_venda, so it is created after it and released before it.
    std::unique_ptr<TMovVendaItens> m_itens;
    // Code of the sale rung up by init; the direct updates and the final queries find the sale by
    // it.
    int m_mov = 0;

    // Takes what follows "from", the where clause included, and returns the number of rows.
    int conta(const QString &sql) const { return valor(QStringLiteral("select count(*) from ") + sql).toInt(); }
    QString mov() const { return QString::number(m_mov); }
    // Mode 1 reads the file; the cases below use mode 0 to store a value in it. The total comes as
    // text and is rounded to two places, as the printer's is in concilia, so that the two can be
    // compared for equality.
    Currency grandeTotalArquivo() const
    {
        Currency gt;
        TryStrToCurr(m_aux->ArquivoAuxiliar(1, Currency()).GrandeTotal, &gt);
        return gt.roundTo(2);
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    // Order matters: monta provides the data module, station, file and printer, the sale is loaded
    // on them, and only then is the item road built on the sale and connected.
    void init()
    {
        QString erro;
        QVERIFY2(monta(QStringLiteral("concilia"), &erro), qPrintable(erro));
        m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao, m_servicos, m_visaoVenda);
        m_venda->Carrega();
        m_itens = std::make_unique<TMovVendaItens>(*m_dm, *m_estacao, *m_aux, *m_venda, m_servicos, m_visaoItens);
        m_itens->Liga();
        // A sound stock digest, which the item road keeps sound.
        exec(QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = 10"), {digestoProduto(10)});
        MessageRecorder msgs;
        for (int i = 0; i < 2; ++i)
            QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")) && m_itens->UltimoItem() > 0);
        // A warning during the setup would mean the starting point is not the plain sale the cases
        // assume.
        QVERIFY(msgs.texts().isEmpty());
        m_mov = m_venda->CDSCadastro().FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
        // The cases count from these two items: item 2 is the last one of the setup, and extra
        // ones start at 3.
        QCOMPARE(m_ecf->NumUltItem(), 2);
    }

    // Releases in the reverse order of init, since both objects hold references to what desmonta
    // takes down.
    void cleanup()
    {
        m_itens.reset();
        m_venda.reset();
        desmonta();
    }

    // Each live MEIA SOQUETE is worth 15.50, so the totals follow the live lines: 31 for two, 46.5
    // for three, 15.5 for one. When a coupon is cancelled, "total" stays at 31 because MOV_TOP is
    // not cleared, while "registrado" is the printer's amount.
    void concilia_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("gravados");          // items read back and stored
        QTest::addColumn<int>("cancelamentos");     // printer cancels the sale now holds
        QTest::addColumn<int>("naImpressora");      // sale cancels now made on the printer
        QTest::addColumn<bool>("acertado");         // the file's grand total brought to the printer's
        QTest::addColumn<QString>("cancelado");     // part of the text of a cancelled coupon, empty: not cancelled
        QTest::addColumn<int>("vendidos");          // live lines of the sale afterwards
        QTest::addColumn<QString>("total");         // MOV_TOP afterwards
        QTest::addColumn<QString>("registrado"); // what a cancelled coupon's text names as rung up

        QTest::newRow("impressora e venda iguais") << "iguais" << 0 << 0 << 0 << false << "" << 2 << "31"
                                                   << "";
        // The extra item raised the printer's grand total but not the file's, so the file is
        // corrected along with the stored line. In the next row the file was already written, and
        // only the line is missing.
        QTest::newRow("item da impressora sem commit") << "item a mais" << 1 << 0 << 0 << true << "" << 3 << "46.5"
                                                       << "";
        QTest::newRow("arquivo ja gravado, item sem commit")
            << "item a mais com arquivo" << 1 << 0 << 0 << false << "" << 3 << "46.5"
            << "";
        // Both extra items are stored, the cancelled one too, which gives 2 stored but only 3 live
        // lines. The cancel arrives with its item, so it does not count among the cancels of lines
        // the sale already had.
        QTest::newRow("dois itens a mais, o ultimo cancelado")
            << "dois a mais, um cancelado" << 2 << 0 << 0 << true << "" << 3 << "46.5"
            << "";
        // The sale gives way to the printer here, while in the next row the printer gives way to
        // the sale: a cancel found on either side is repeated on the other.
        QTest::newRow("cancelamento so na impressora")
            << "cancelado na impressora" << 0 << 1 << 0 << false << "" << 1 << "15.5"
            << "";
        QTest::newRow("cancelamento so na venda") << "cancelado na venda" << 0 << 0 << 1 << false << "" << 1 << "15.5"
                                                  << "";
        // The amount is the coupon's, not the sale's: 31 + 80 = 111. The next row works the same
        // way, 31 + 5 = 36.
        QTest::newRow("produto com grade sem tamanho")
            << "item com grade" << 0 << 0 << 0 << true << "produto com grade" << 0 << "31"
            << "111,00";
        QTest::newRow("produto desconhecido")
            << "item desconhecido" << 0 << 0 << 0 << true << "não tem produto cadastrado" << 0 << "31"
            << "36,00";
        // Nothing more was sold on the printer, so the file already matches and "acertado" is
        // false although the coupon is cancelled.
        QTest::newRow("linha diferente do cupom")
            << "preco diferente" << 0 << 0 << 0 << false << "difere do item da venda" << 0 << "31"
            << "31,00";
        QTest::newRow("venda com mais linhas que o cupom")
            << "linha a mais na venda" << 0 << 0 << 0 << false << "a venda" << 0 << "31"
            << "31,00";
        // The coupon is cancelled but no sale belongs to it, so the stored sale keeps its two live
        // lines.
        QTest::newRow("cupom sem venda gravada")
            << "outro cupom" << 0 << 0 << 0 << false << "não há venda gravada" << 2 << "31"
            << "31,00";
        // Both sides hold the same items, so nothing accounts for the gap of 1 and the file must
        // be left as it was.
        QTest::newRow("diferenca que o cupom nao explica")
            << "grande total diferente" << 0 << 0 << 0 << false << "" << 2 << "31"
            << "";
        // No line changes, but the surcharge moves the printer's grand total, and the file has to
        // follow it.
        QTest::newRow("em pagamento com acrescimo") << "pagamento" << 0 << 0 << 0 << true << "" << 2 << "31"
                                                    << "";
    }
    // Runs in three stages: move one side as "caso" says, reconcile, then compare the result with
    // the database, the printer and the file.
    void concilia()
    {
        QFETCH(QString, caso);
        QFETCH(int, gravados);
        QFETCH(int, cancelamentos);
        QFETCH(int, naImpressora);
        QFETCH(bool, acertado);
        QFETCH(QString, cancelado);
        QFETCH(int, vendidos);
        QFETCH(QString, total);
        QFETCH(QString, registrado);
        // Read before the case and the reconcile, since the coupon may be cancelled by the time
        // its number is needed for the queries.
        const int coo = m_ecf->NumCupom().toInt();
        const Currency gtInicial = grandeTotalArquivo();
        if (caso == QLatin1String("item a mais") || caso == QLatin1String("item a mais com arquivo")) {
            m_ecf->VendeItem(QStringLiteral("000012"), QStringLiteral("#MEIA SOQUETE"), QStringLiteral("FF"), 1, 15.5, 0,
                             QStringLiteral("PR"));
            // Has to come after VendeItem, so that the file receives the total with the extra item
            // in it.
            if (caso == QLatin1String("item a mais com arquivo"))
                m_aux->ArquivoAuxiliar(0, Currency::fromDouble(m_ecf->GrandeTotal()));
        } else if (caso == QLatin1String("dois a mais, um cancelado")) {
            for (int i = 0; i < 2; ++i)
                m_ecf->VendeItem(QStringLiteral("000012"), QStringLiteral("#MEIA SOQUETE"), QStringLiteral("FF"), 1, 15.5);
            // Item 4 is the second of the two extra ones: 2 from the setup plus 2.
            m_ecf->CancelaItemVendido(4);
        } else if (caso == QLatin1String("cancelado na impressora")) {
            m_ecf->CancelaItemVendido(2);
        } else if (caso == QLatin1String("cancelado na venda")) {
            // Written straight to the table, so the printer still holds the item as sold; the
            // update below lowers the totals by hand, 31 - 15.5 = 15.5.
            exec(QStringLiteral("update MOVIMENTOITENS set MOI_SIT = 'C', MOI_DTE = null where MOI_COD = "
                                "(select max(MOI_COD) from MOVIMENTOITENS where MOI_MOV = ?)"),
                 {m_mov});
            exec(QStringLiteral("update MOVIMENTO set MOV_TOP = 15.5, MOV_TOT = 15.5 where MOV_COD = ?"), {m_mov});
        } else if (caso == QLatin1String("item com grade")) {
            m_ecf->VendeItem(QStringLiteral("001234"), QStringLiteral("#CAMISA POLO"), QStringLiteral("07,00"), 1, 80);
        } else if (caso == QLatin1String("item desconhecido")) {
            m_ecf->VendeItem(QStringLiteral("999999"), QStringLiteral("#OUTRA"), QStringLiteral("FF"), 1, 5);
        } else if (caso == QLatin1String("preco diferente")) {
            // The sale's last line now says 15.40 where the printer registered 15.50.
            exec(QStringLiteral("update MOVIMENTOITENS set MOI_PRU = 15.4 where MOI_COD = "
                                "(select max(MOI_COD) from MOVIMENTOITENS where MOI_MOV = ?)"),
                 {m_mov});
        } else if (caso == QLatin1String("linha a mais na venda")) {
            // A cancelled line adds nothing to the total, yet it makes three lines against the
            // coupon's two, which is enough to disagree.
            exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                "values (gen_id(GEN_MOI_COD, 1), ?, 10, 'C', 1, 15.5)"),
                 {m_mov});
        } else if (caso == QLatin1String("outro cupom")) {
            // Moves the sale to another coupon number, so none is found for the one open on the
            // printer.
            exec(QStringLiteral("update MOVIMENTO set MOV_ECF = MOV_ECF + 50 where MOV_COD = ?"), {m_mov});
        } else if (caso == QLatin1String("grande total diferente")) {
            m_aux->ArquivoAuxiliar(0, gtInicial - Currency(1));
        } else if (caso == QLatin1String("pagamento")) {
            m_ecf->SubtotalizaCupom(2.5);
        }
        // Both totals are taken after the case and before the reconcile; the check near the end
        // needs to know whether they already agreed.
        const Currency gtImpressora = Currency::fromDouble(m_ecf->GrandeTotal()).roundTo(2);
        const Currency gtAntes = grandeTotalArquivo();

        MessageRecorder msgs;
        // A question asked during the reconcile gets No, so the outcome cannot depend on a Yes
        // from the cashier.
        msgs.setDefaultReply(MessageReply::No);
        const TConciliacaoCupom r = m_itens->ConciliaCupom();
        QCOMPARE(r.COO, coo);
        QCOMPARE(r.itensGravados, gravados);
        QCOMPARE(r.cancelamentosGravados, cancelamentos);
        QCOMPARE(r.cancelamentosImpressora, naImpressora);
        QCOMPARE(r.grandeTotalAcertado, acertado);
        QCOMPARE(r.cupomCancelado, !cancelado.isEmpty());
        if (cancelado.isEmpty()) {
            QVERIFY(r.mensagem.isEmpty());
        } else {
            QVERIFY2(r.mensagem.contains(cancelado), qPrintable(r.mensagem));
            QVERIFY2(r.mensagem.contains(QStringLiteral("cupom nº %1").arg(coo)), qPrintable(r.mensagem));
            // The amount the customer saw rung up, and what the cashier does next.
            QVERIFY2(r.mensagem.endsWith(
                         QStringLiteral(". Valor cancelado: R$ %1; registre a venda novamente.").arg(registrado)),
                     qPrintable(r.mensagem));
        }

        // The sale's lines, totals and registers follow the printer's coupon.
        QCOMPARE(conta(QStringLiteral("MOVIMENTOITENS where MOI_SIT = 'S' and MOI_MOV = ") + mov()), vendidos);
        QCOMPARE(valor(QStringLiteral("select MOV_TOP from MOVIMENTO where MOV_COD = ") + mov()).value<Currency>(),
                 Currency::fromString(total));
        // The case in payment enters neither branch below: its coupon is not cancelled, but it is
        // past the selling stage, so only the checks outside them apply.
        const bool aberta = caso != QLatin1String("pagamento") && cancelado.isEmpty();
        if (aberta) {
            const int itens = m_ecf->NumUltItem();
            // Counts cancelled items too. With two extra items and one of them cancelled, the
            // printer has 4, and so must both tables, with 1 marked as cancelled in each.
            QCOMPARE(conta(QStringLiteral("MOVIMENTOITENS where MOI_MOV = ") + mov()), itens);
            QCOMPARE(conta(QStringLiteral("RELATORIOR05 where R05_COO = %1").arg(coo)), itens);
            int canceladosImpressora = 0;
            for (int i = 1; i <= itens; ++i)
                canceladosImpressora += m_ecf->ItemCupom(i).Cancelado ? 1 : 0;
            QCOMPARE(conta(QStringLiteral("RELATORIOR05 where R05_IDC = 'S' and R05_COO = %1").arg(coo)),
                     canceladosImpressora);
            QCOMPARE(conta(QStringLiteral("MOVIMENTOITENS where MOI_SIT = 'C' and MOI_MOV = ") + mov()),
                     canceladosImpressora);
            // Stock starts at 10 and each live line takes one piece: three live lines leave 7, one
            // leaves 9. A line stored twice or a cancel not returned shows up here.
            QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                     Currency(10 - vendidos));
            // Compares a digest computed now with the stored one, so a stock change that left
            // PRO_MD5 behind fails.
            if (caso != QLatin1String("cancelado na venda")) // the test's own update moved the stock
                QCOMPARE(digestoProduto(10),
                         valor(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = 10")).toString().trimmed());
            QCOMPARE(Currency::fromDouble(m_ecf->Subtotal()), Currency::fromString(total));
        } else if (!cancelado.isEmpty()) {
            // A cancelled coupon has to leave the printer free for the next sale.
            QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
            if (caso != QLatin1String("outro cupom")) {
                // The sale went with its coupon, every printer item with a product kept as a cancelled register.
                QCOMPARE(valor(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = ") + mov()).toString(),
                         QStringLiteral("C"));
                // No register of the coupon may remain as sold, whether it was there before or was
                // written by the reconcile.
                QCOMPARE(conta(QStringLiteral("RELATORIOR05 where R05_IDC = 'N' and R05_COO = %1").arg(coo)), 0);
                QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                         Currency(10));
            } else {
                // The sale was not the coupon's, so it must not have been given a closing date.
                QCOMPARE(valor(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = ") + mov()), QVariant());
            }
        }

        // The file follows the printer only where the coupon explains the difference.
        QCOMPARE(grandeTotalArquivo() == gtImpressora, acertado || gtAntes == gtImpressora);
        // The gap left in place must still be noticed by the file's own check, which tells the
        // user.
        QCOMPARE(m_aux->VerificaGrandeTotal(), caso != QLatin1String("grande total diferente"));
        if (caso == QLatin1String("grande total diferente"))
            QVERIFY(msgs.texts(MessageKind::Information).join(u'|').contains(QStringLiteral("difere do último cupom emitido")));
    }

    void totalItemECF_data()
    {
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("pru");
        QTest::addColumn<bool>("arredonda");
        QTest::addColumn<QString>("total");
        QTest::newRow("inteiro") << "2" << "15.5" << false << "31";
        // 1.5 x 0.99 = 1.485: cut to cents it gives 1.48, and rounded, as in the next row, 1.49.
        QTest::newRow("trunca meio centavo") << "1.5" << "0.99" << false << "1.48";
        QTest::newRow("arredonda meio centavo") << "1.5" << "0.99" << true << "1.49";
        // 0.333 x 10 is exactly 3.33, so rounding must leave it alone.
        QTest::newRow("arredonda para baixo") << "0.333" << "10" << true << "3.33";
        // 1.255 x 3.99 = 5.00745, cut to 5.00. With the quantity reduced to 1.25 it would be 4.98,
        // so the third decimal has to count.
        QTest::newRow("quantidade de tres casas") << "1.255" << "3.99" << false << "5";
    }
    void totalItemECF()
    {
        QFETCH(QString, qtd);
        QFETCH(QString, pru);
        QFETCH(bool, arredonda);
        QFETCH(QString, total);
        QCOMPARE(ConciliacaoCupom::TotalItemECF(Currency::fromString(qtd), Currency::fromString(pru), arredonda),
                 Currency::fromString(total));
    }

    // A coupon the printer will not cancel stays open: the cashier is told its amount and what to
    // do next, and nothing of the sale is taken.
    void cancelamentoRecusado_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("registrado");
        QTest::newRow("venda gravada, item que a venda não tem") << "item desconhecido"
                                                                 << "não tem produto cadastrado"
                                                                 << "36,00";
        QTest::newRow("cupom sem venda gravada") << "outro cupom"
                                                 << "não há venda gravada"
                                                 << "31,00";
    }
    // Creates a disagreement that can only end in a cancel, makes the printer refuse it, and
    // reconciles twice: first with the failures queued, then with the printer working.
    void cancelamentoRecusado()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        QFETCH(QString, registrado);
        const int coo = m_ecf->NumCupom().toInt();
        if (caso == QLatin1String("item desconhecido"))
            m_ecf->VendeItem(QStringLiteral("999999"), QStringLiteral("#OUTRA"), QStringLiteral("FF"), 1, 5);
        else
            exec(QStringLiteral("update MOVIMENTO set MOV_ECF = MOV_ECF + 50 where MOV_COD = ?"), {m_mov});
        // Every try of the cancel refused.
        for (int i = 0; i < 5; ++i)
            m_ecf->failCommand(QStringLiteral("CancelaCupom"), QStringLiteral("Erro de comunicação com o ECF"));

        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        const TConciliacaoCupom r = m_itens->ConciliaCupom();
        // The flag tells what happened on the printer, so it stays false although a cancel was
        // attempted.
        QVERIFY(!r.cupomCancelado);
        QVERIFY2(r.mensagem.contains(QStringLiteral("cupom nº %1").arg(coo)), qPrintable(r.mensagem));
        QVERIFY2(r.mensagem.contains(QStringLiteral("não pôde ser cancelado: ")), qPrintable(r.mensagem));
        QVERIFY2(r.mensagem.contains(motivo), qPrintable(r.mensagem));
        QVERIFY2(r.mensagem.endsWith(QStringLiteral(". Valor no cupom: R$ %1. Verifique a impressora e abra a venda, "
                                                    "que tenta cancelá-lo outra vez; só depois registre a venda "
                                                    "novamente.")
                                         .arg(registrado)),
                 qPrintable(r.mensagem));
        // The coupon is still open, and the sale must match that: neither cancelled nor given a
        // closing date.
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("VENDA"));
        QCOMPARE(valor(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = ") + mov()).toString().trimmed(),
                 QStringLiteral("S"));
        QVERIFY(valor(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = ") + mov()).isNull());

        // The printer back: opening the sale tries again and cancels it.
        m_ecf->clearFailures();
        // Nothing was repaired between the two calls, so this one meets the same disagreement and
        // ends in the cancel that failed before.
        const TConciliacaoCupom outra = m_itens->ConciliaCupom();
        QVERIFY2(outra.cupomCancelado, qPrintable(outra.mensagem));
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
    }

    // The close never pays an amount the printer's subtotal does not show: the item the printer
    // registered and the sale did not stops it before any payment, with the two amounts.
    void pagamentoConfereSubtotal()
    {
        // Sold on the printer alone: its subtotal becomes 31 + 15.50 = 46.50 while the sale stays
        // at 31.
        m_ecf->VendeItem(QStringLiteral("000012"), QStringLiteral("#MEIA SOQUETE"), QStringLiteral("FF"), 1, 15.5);
        // The payment codes are written and the file closed before VerificaECF runs, so the
        // station finds them complete.
        QFile ini(dir("ViduRID_PAF_ECF.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Propriedade Sistema]\r\nEdtDinheiroECF_Text=01\r\nEdtChequeECF_Text=02\r\n"
                  "EdtCartaoPOSECF_Text=03\r\nEdtCrediarioECF_Text=04\r\nEdtDevolucaoECF_Text=01\r\n");
        ini.close();
        m_estacao->VerificaECF();
        // One fake fills several roles: it serves the instalments object and two of the close's
        // parameters.
        FakeFechamento falso;
        TMovVendaParcelas parcelas(*m_venda, falso);
        parcelas.Liga();
        TMovVendaFechamento fecha(*m_dm, *m_estacao, *m_venda, parcelas, falso, falso);
        TPagamentoSimples pagto;
        TPagamentoLinha dinheiro;
        // Pays the sale's total exactly, which leaves the printer's subtotal as the only amount
        // that disagrees.
        dinheiro.MOP_VLR = conciliaValor("31");
        pagto.linhas = {dinheiro};
        fecha.Pagamento = &pagto;
        MessageRecorder msgs;
        QCOMPARE(fecha.BtnPagamentoClick(), TFimPagamento::CupomAberto);
        // The whole list is compared, so a second warning fails the test as well as a wrong
        // amount.
        QCOMPARE(msgs.texts(MessageKind::Warning),
                 QStringList{QStringLiteral("O subtotal da impressora fiscal (R$ 46,50) difere do total da venda "
                                            "(R$ 31,00)!\rO pagamento não foi enviado à impressora.")});
        QCOMPARE(m_estacao->VerificaEstadoECF(), QStringLiteral("VENDA"));
        // Zero paid on the printer shows that the close stopped before sending a payment, not
        // halfway through.
        QCOMPARE(m_ecf->TotalPago(), 0.0);
        QVERIFY(valor(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = ") + mov()).isNull());
    }
};

PDV_TEST_MAIN(TstConciliaCupom)
#include "tst_conciliacupom.moc"
