// The other stock movements on a database copy with an open till: what a save writes (header,
// cash entry, items, stock, cost, digests), what a deletion leaves, and the refusals and releases
// before any write.
#include <movements/movoutrosmovtos_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <sale/movvenda_itens.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/conflitoinjetado.h>
#include <tests/support/fakeautorizacao.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

// The customer row of init and the movements of movimento share this number; a return is refused
// when it has no customer.
const QString kCpfOutros = QStringLiteral("12345678909");

// The till check's R01 has nothing to write on these stations.
class TstOutrosServicosCaixa : public DmRules::TServicos {
public:
    void RelatorioR01(TClientDataSet &) override {}
};

} // namespace

// Each test asks regras for the rules of one movement kind, fills a record with movimento, saves
// it with Grava and then reads the tables back through valor. Expected results are therefore
// checked against stored rows and not against the record alone. The fixture supplies the database
// and the open till, and m_regrasDm is built on top of it for each test. Product 10 starts with 10
// pieces, and the stock figures below count from there.
class TstMovOutrosMovtosRules : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    UsuarioAtual m_usuario;
    TstOutrosServicosCaixa m_servicosCaixa;
    // A pointer because it can be built only once the fixture has its connection, and must be
    // dropped before that connection goes.
    std::unique_ptr<DmRules> m_regrasDm;

    // The rules keep to the kind given here, so a test of another kind needs another object. It
    // works on the fixture's database and on m_regrasDm, so it must be called after init.
    std::unique_ptr<TMovOutrosMovtosRules> regras(int tipo)
    {
        return std::make_unique<TMovOutrosMovtosRules>(*m_f.dm, *m_regrasDm, tipo);
    }
    // Starts from the record Novo hands out and adds the customer and one item, which is enough
    // for a kind 8 save to be accepted. MOV_OBS is left alone, so a kind that demands a reason
    // needs it set by the test.
    TMovimentoOutros movimento(TMovOutrosMovtosRules &r, int produto, int qtd, const char *preco)
    {
        TMovimentoOutros m = r.Novo(false);
        m.MOV_TPC = QStringLiteral("CPF");
        m.MOV_INC = kCpfOutros;
        TItemOutrosMovtos i;
        i.MOI_PRO = produto;
        i.MOI_QTD = Currency::fromDecimal(qtd, 0);
        i.MOI_PRU = Currency::fromString(QLatin1String(preco));
        m.itens << i;
        return m;
    }
    QVariant valor(const QString &sql) const { return m_f.scalar(sql); }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        // PRS_LDPD and PRS_DVL receive text later on, so they are named here before monta runs.
        m_f.camposTexto = QStringList{QStringLiteral("PRS_OFF"), QStringLiteral("PRS_LDPD"), QStringLiteral("PRS_MKP"),
                                      QStringLiteral("PRS_DVL")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // A save books its cash entry in the open till, so the till must be open before any test
        // calls Grava.
        m_f.abreCaixa();
        // The till takes movements of its own day.
        m_f.setting("PRS_DVL", QStringLiteral("1"));
        m_regrasDm = std::make_unique<DmRules>(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), m_usuario, m_servicosCaixa);
        // The last purchase was yesterday, so returns stay within the time limit unless a test
        // moves CLI_DUC back.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DUC) values ('CPF', ?, 'MARIA', "
                                "current_date - 1)"),
                 {kCpfOutros});
        // No grid and no digest: the tests that need either one add it to this row themselves.
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD) "
                                "values (10, '000010', 'MEIA', 'S', 0, 50, 10)"));
    }
    void cleanup()
    {
        // Goes first because it was built on the fixture's connection, which desmonta takes down.
        m_regrasDm.reset();
        m_f.desmonta();
    }

    // A return of 2 × 50,00 goes in as an entry booked in the open till, and its deletion keeps the
    // cash entry as a reversal and takes the stock back.
    void gravaEExcluiDevolucao()
    {
        // An earlier entry from another day, there to show that the new movement carries on its
        // numbering.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) "
                                "values (900, 8, 'E', current_date - 3)"));
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_SEQ = 11 where MOV_COD = 900"));
        const auto r = regras(8);
        TMovimentoOutros m = movimento(*r, 10, 2, "50");
        const Result<int> gravado = r->Grava(m);
        QVERIFY2(gravado.ok(), qPrintable(gravado.message()));
        const int cod = gravado.value();
        // Reads as situation E, sequence 12 and MOV_FPA 1. The 12 follows the 11 given to movement
        // 900.
        QCOMPARE(
            valor(QStringLiteral("select MOV_SIT || MOV_SEQ || MOV_FPA from MOVIMENTO where MOV_COD = %1").arg(cod))
                .toString(),
            QStringLiteral("E121"));
        // A count of 1 means that the date and period stamped on the movement belong to a till not
        // yet closed, as CXA_DHF is still null.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO M join CAIXA C on C.CXA_DTA = M.MOV_DTF "
                                      "and C.CXA_PER = M.MOV_PEF where M.MOV_COD = %1 and C.CXA_DHF is null")
                           .arg(cod))
                     .toInt(),
                 1);
        // The movement holds the three-part key of its cash entry: date, period and code. A wrong
        // part would find no row and leave the text empty.
        const QString caixa =
            QStringLiteral("select MCX_TIP || ' ' || MCX_HIS from MOVIMENTOCAIXA X join MOVIMENTO M "
                           "on X.MCX_DTA = M.MOV_DTF and X.MCX_PER = M.MOV_PEF and X.MCX_COD = M.MOV_MCF "
                           "where M.MOV_COD = %1")
                .arg(cod);
        QCOMPARE(valor(caixa).toString(), QStringLiteral("16 DEVOLUCAO DE VENDA"));
        // The item repeats the situation and date of its header, so both are compared with the
        // stored header.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS I join MOVIMENTO M on M.MOV_COD = I.MOI_MOV "
                                      "where I.MOI_MOV = %1 and I.MOI_SIT = 'E' and I.MOI_DTE = M.MOV_DTE")
                           .arg(cod))
                     .toInt(),
                 1);
        // 10 pieces in stock plus the 2 returned.
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 Currency::fromDecimal(12, 0));

        // The key of the cash entry is read now because the deletion removes the movement that
        // holds it.
        const QVariantList selo{valor(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = %1").arg(cod)),
                                valor(QStringLiteral("select MOV_MCF from MOVIMENTO where MOV_COD = %1").arg(cod))};
        MessageRecorder msgs;
        // Exclui asks for confirmation, so the answer has to be waiting before the call.
        msgs.queueReply(MessageReply::Yes);
        const Result<> excluido = r->Exclui(cod);
        QVERIFY2(excluido.ok(), qPrintable(excluido.message()));
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Confirma a exclusão?")});
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_COD = %1").arg(cod)).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 Currency::fromDecimal(10, 0));
        // The entry is found under the same date and code, so it was changed and not removed: its
        // type went from 16 to 13, and its text gained the sequence 12 padded to six digits.
        QCOMPARE(TestSupport::valorSql(m_f.dm->Conexao(),
                                       QStringLiteral("select MCX_TIP || ' ' || MCX_HIS from MOVIMENTOCAIXA "
                                                      "where MCX_DTA = ? and MCX_COD = ?"),
                                       selo)
                     .toString(),
                 QStringLiteral("13 DEVOLUCAO DE VENDA NRO: 000012"));
    }

    // The last purchase too long ago: the message, then the release by PRS_BDEV.
    void ultimaCompra_data()
    {
        QTest::addColumn<QString>("bdev");
        QTest::addColumn<bool>("resposta");
        // Tells whether the save goes through; resposta is what the manager or the gate answers
        // when asked.
        QTest::addColumn<bool>("grava");
        QTest::addColumn<QString>("rotina");
        QTest::addColumn<QString>("obs");
        // The release is added after the text already typed in, so TROCA must stay in front. The
        // 30 is the limit set in PRS_LDPD.
        const QString nota = QStringLiteral("TROCA Devolução acima do prazo de 30 dias liberada com senha gerente.");
        // The answer would be yes, but the empty rotina shows that nobody is asked.
        QTest::newRow("S recusa") << "S" << true << false << ""
                                  << "";
        QTest::newRow("L com senha") << "L" << true << true << "PedeSenhaGerente" << nota;
        QTest::newRow("L senha recusada") << "L" << false << false << "PedeSenhaGerente"
                                          << "";
        // F and J go through AutorizaOperacao, while L asks for the manager's password.
        QTest::newRow("F pelo portão") << "F" << true << true << "AutorizaOperacao" << nota;
        QTest::newRow("J recusado") << "J" << false << false << "AutorizaOperacao"
                                    << "";
        // A value outside the known letters still shows the message, but the save goes on without
        // a release and leaves the note as typed.
        QTest::newRow("outro valor não anota") << "N" << true << true << ""
                                               << "TROCA";
    }
    void ultimaCompra()
    {
        QFETCH(QString, bdev);
        QFETCH(bool, resposta);
        QFETCH(bool, grava);
        QFETCH(QString, rotina);
        QFETCH(QString, obs);
        // The limit is 30 days and the purchase was 31 days ago, so the return is late by a single
        // day.
        m_f.setting("PRS_LDPD", QStringLiteral("30"));
        m_f.setting("PRS_BDEV", bdev);
        m_f.exec(QStringLiteral("update CLIENTE set CLI_DUC = current_date - 31"));
        FakeAutorizacao autorizacao(*m_f.dm);
        autorizacao.setDefault(resposta);
        MessageRecorder msgs;
        const auto r = regras(8);
        TMovimentoOutros m = movimento(*r, 10, 1, "50");
        m.MOV_OBS = QStringLiteral("TROCA");
        const Result<int> gravado = r->Grava(m);
        QCOMPARE(gravado.ok(), grava);
        // The message is the same in all rows: it is shown even when the return is then released.
        QCOMPARE(msgs.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Não é Permitido Realizar Devolução Conforme a Última Compra em ")
                             + QDate::currentDate().addDays(-31).toString(QStringLiteral("dd/MM/yyyy"))
                             + QStringLiteral(", Favor Verificar!")});
        QStringList rotinas;
        for (const auto &c : autorizacao.chamadas())
            rotinas << c.rotina;
        // Compares the whole list, so a second request or one to the other routine would fail too.
        QCOMPARE(rotinas, rotina.isEmpty() ? QStringList{} : QStringList{rotina});
        // A refused return must leave no row behind.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 8")).toInt(), grava ? 1 : 0);
        if (grava)
            QCOMPARE(valor(QStringLiteral("select MOV_OBS from MOVIMENTO where MOV_MOT = 8")).toString().trimmed(),
                     obs);
    }

    // Refusals before any write.
    void recusas_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("obs");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<bool>("semItens");
        // An empty message stands for a save that goes through.
        QTest::addColumn<QString>("mensagem");
        // Kind 6 needs a reason in MOV_OBS; the next row shows that a transfer, kind 4, with the
        // same empty note is accepted.
        QTest::newRow("saída sem motivo")
            << 6 << "N"
            << "" << kCpfOutros << false << "Favor informar em observação o motivo do movimento!";
        QTest::newRow("transferência sem motivo grava") << 4 << "N"
                                                        << "" << kCpfOutros << false << "";
        QTest::newRow("sem itens") << 5 << "S"
                                   << "" << kCpfOutros << true << "Favor informar itens!";
        QTest::newRow("devolução sem cliente") << 8 << "S"
                                               << ""
                                               << "" << false << "Favor informar cliente!";
        // A document made up of zeros counts as no customer, the same as an empty one.
        QTest::newRow("devolução cliente zerado") << 8 << "S"
                                                  << ""
                                                  << "00000000000" << false << "Favor informar cliente!";
    }
    void recusas()
    {
        QFETCH(int, tipo);
        QFETCH(QString, off);
        QFETCH(QString, obs);
        QFETCH(QString, documento);
        QFETCH(bool, semItens);
        QFETCH(QString, mensagem);
        m_f.setting("PRS_OFF", off);
        const auto r = regras(tipo);
        // The record starts out complete and each row then spoils one part of it, so the message
        // can be traced to that part.
        TMovimentoOutros m = movimento(*r, 10, 1, "50");
        m.MOV_OBS = obs;
        m.MOV_INC = documento;
        if (semItens)
            m.itens.clear();
        const Result<int> gravado = r->Grava(m);
        QCOMPARE(gravado.message(), mensagem);
        // Checks the table as well as the message: one movement after an accepted save, none after
        // a refusal.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = %1").arg(tipo)).toInt(),
                 mensagem.isEmpty() ? 1 : 0);
    }

    // A return booked inside a sale of the same cash entry is the sale's.
    void devolucaoDaVenda()
    {
        const auto r = regras(8);
        TMovimentoOutros m = movimento(*r, 10, 1, "50");
        // The save also stamps m with the key of its cash entry, which the next statement uses.
        QVERIFY(r->Grava(m).ok());
        // The sale is tied to the return by nothing more than the same date, period and cash code.
        // That shared key is what the two refusals below must notice.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF) "
                                "values (901, 1, 'S', current_date, ?, ?, ?)"),
                 {m.MOV_DTF, m.MOV_PEF, m.MOV_MCF});
        TMovimentoOutros gravado = r->Carrega(m.MOV_COD);
        QCOMPARE(r->VerificaAlteracao(gravado).message(),
                 QStringLiteral("Não é Permitido Alterar a Devolução Vinculada a Venda, Favor Verificar!"));
        // Exclui receives just the key, so it finds the link by itself and does not depend on an
        // earlier VerificaAlteracao.
        QCOMPARE(r->Exclui(m.MOV_COD).message(),
                 QStringLiteral("Não é permitido excluir a devolução vinculada a venda, favor verificar!"));
    }

    // Digests follow a product row only when they matched it; the cost update; sizes that do not
    // add up store nothing.
    void digestoECusto()
    {
        m_f.setting("PRS_MKP", QStringLiteral("2"));
        // The digest OUTRO is not one computed from this row, so the save must leave it as it is.
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                "PRO_MD5) values (20, '000020', 'BONE', 'S', 0, 30, 5, 'OUTRO')"));
        FbTransaction t(m_f.dm->Conexao());
        // The columns stand in the order in which DigestoProduto takes them, because the values
        // are passed on by position. Changing the order would give another digest.
        FbStatement st(t,
                       QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                      "PRO_DEM from PRODUTO where PRO_COD = 10"));
        st.execute();
        QVERIFY(st.next());
        const QString antes =
            TMovVendaItens::DigestoProduto(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5),
                                           st.value(6), st.value(7), st.value(8).toDateTime());
        // The statement and its transaction end before the update below writes to the same
        // product.
        st.close();
        t.commit();
        // From here on the digest of product 10 matches its row, which is the condition for the
        // save to renew it.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = 10"), {antes});

        const auto r = regras(5);
        TMovimentoOutros m = movimento(*r, 10, 1, "40");
        // Asks for the cost update that is checked after the save.
        m.MOV_APC = QStringLiteral("S");
        TItemOutrosMovtos bone;
        bone.MOI_PRO = 20;
        bone.MOI_QTD = Currency::fromDecimal(1, 0);
        bone.MOI_PRU = Currency::fromDecimal(40, 0);
        m.itens << bone;
        const Result<int> gravado = r->Grava(m);
        QVERIFY2(gravado.ok(), qPrintable(gravado.message()));
        // The item's price of 40 became the cost, and the sale price is that cost times the 2 in
        // PRS_MKP, in place of the earlier 50.
        QCOMPARE(valor(QStringLiteral("select PRO_PRC || '|' || PRO_VLR from PRODUTO where PRO_COD = 10")).toString(),
                 QStringLiteral("40.00|80.00"));
        const QString novo =
            valor(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = 10")).toString().trimmed();
        QVERIFY(novo != antes);
        // The digest is worked out again from the row as it stands after the save, with the new
        // price and stock. A digest taken before those writes would not match.
        QCOMPARE(novo, [&] {
            FbTransaction t2(m_f.dm->Conexao());
            FbStatement s2(t2, QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                                              "PRO_QTD, PRO_DEM from PRODUTO where PRO_COD = 10"));
            s2.execute();
            s2.next();
            return TMovVendaItens::DigestoProduto(s2.value(0), s2.value(1), s2.value(2), s2.value(3), s2.value(4),
                                                  s2.value(5), s2.value(6), s2.value(7), s2.value(8).toDateTime());
        }());
        // This product was moved and repriced by the same save, yet its foreign digest stays.
        QCOMPARE(valor(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = 20")).toString().trimmed(),
                 QStringLiteral("OUTRO"));

        // A grid item whose sizes do not add up: the database refuses it and nothing of the save stays.
        const int caixas = valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA")).toInt();
        TMovimentoOutros grade = movimento(*r, 10, 2, "40");
        grade.itens[0].MOI_GRD = 1;
        // One piece in the first size against a quantity of 2.
        grade.itens[0].MOI_Q[0] = 1;
        QString erro;
        try {
            // This refusal comes from the database as an exception and not as a Result. If nothing
            // is thrown, erro stays empty and the check below fails.
            r->Grava(grade);
        } catch (const std::exception &e) {
            erro = errorText(e);
        }
        QVERIFY2(erro.contains(QStringLiteral("Total da Grade Difere da Quantidade Total!")), qPrintable(erro));
        // The one movement is the one saved earlier in this test.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 5")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA")).toInt(), caixas);
    }

    // The database refuses the save once (another till holds a row it writes), the cashier
    // presses F8 again: the screen's record came back untouched, so the second save writes the
    // whole movement once, with one cash entry and the stock moved once.
    void recusadaEGravadaDeNovo_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<bool>("alteracao");
        // The stock expected at the end, counted from 10: 12 after an entry of 2, 8 after an exit
        // of 2.
        QTest::addColumn<int>("estoque");
        QTest::newRow("devolução, conflito nos itens") << 8 << "MOVIMENTOITENS" << false << 12;
        QTest::newRow("devolução, conflito no cabeçalho") << 8 << "MOVIMENTO" << false << 12;
        QTest::newRow("outra entrada, conflito no lançamento do caixa") << 5 << "MOVIMENTOCAIXA" << false << 12;
        QTest::newRow("outra saída, conflito nos itens") << 6 << "MOVIMENTOITENS" << false << 8;
        // The altered return ends at 13: 2 pieces from the first save and 1 from the line added
        // later.
        QTest::newRow("devolução alterada, conflito nos itens") << 8 << "MOVIMENTOITENS" << true << 13;
    }
    void recusadaEGravadaDeNovo()
    {
        QFETCH(int, tipo);
        QFETCH(QString, tabela);
        QFETCH(bool, alteracao);
        QFETCH(int, estoque);
        const auto r = regras(tipo);
        TMovimentoOutros m = movimento(*r, 10, 2, "50");
        // Kind 6 refuses a save without a reason, so the note is set for all rows.
        m.MOV_OBS = QStringLiteral("AJUSTE");
        // The altered case first needs a movement that is really stored. It is then loaded again,
        // passed through VerificaAlteracao and given one more line of the same product.
        if (alteracao) {
            const Result<int> antes = r->Grava(m);
            QVERIFY2(antes.ok(), qPrintable(antes.message()));
            m = r->Carrega(antes.value());
            QVERIFY(r->VerificaAlteracao(m).ok());
            TItemOutrosMovtos mais;
            mais.MOI_PRO = 10;
            mais.MOI_QTD = Currency::fromDecimal(1, 0);
            mais.MOI_PRU = Currency::fromDecimal(50, 0);
            m.itens << mais;
        }
        // A copy taken before the refused save, since Grava works on m itself and may write keys
        // into it.
        const TMovimentoOutros naTela = m;
        // Counted after the first save of the altered case, so its own cash entry is already
        // included.
        const int caixas = valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA")).toInt();
        QString erro;
        {
            // The inner block ends the conflict before the second save. The refusal may arrive as
            // a Result or as an exception, so both paths fill erro; a save that went through would
            // leave it empty and fail.
            TestSupport::ConflitoInjetado conflito(m_f.dm->Conexao(), tabela, 1);
            try {
                const Result<int> recusado = r->Grava(m);
                erro = recusado.ok() ? QString() : recusado.message();
            } catch (const std::exception &e) {
                erro = errorText(e);
            }
            QVERIFY2(erro.contains(QLatin1String("update conflicts")), qPrintable(erro));
        }
        // The screen's record as before F8: no key, sequence or till stamp of the refused try.
        QCOMPARE(m.MOV_COD, naTela.MOV_COD);
        QCOMPARE(m.MOV_SEQ, naTela.MOV_SEQ);
        QCOMPARE(m.MOV_MCF, naTela.MOV_MCF);
        QCOMPARE(m.itens.size(), naTela.itens.size());
        // In the altered case the last item is the newly added line, the one that a refused save
        // could have left with a key.
        QCOMPARE(m.itens.last().MOI_COD, naTela.itens.last().MOI_COD);
        QCOMPARE(m.MOV_OBS, naTela.MOV_OBS);

        // Saves the same record with nothing reset by the test, as a second F8 would.
        const Result<int> gravado = r->Grava(m);
        QVERIFY2(gravado.ok(), qPrintable(gravado.message()));
        // After a good save the record does carry the key that Grava returned.
        QCOMPARE(m.MOV_COD, gravado.value());
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = %1").arg(tipo)).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_MOV = %1").arg(m.MOV_COD)).toInt(),
                 int(m.itens.size()));
        // Counts the whole table too, so lines left under the key of the refused try would show
        // up.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), int(m.itens.size()));
        // One cash entry for the movement (an altered one keeps its own), none left behind.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA")).toInt(), alteracao ? caixas : caixas + 1);
        // The key stamped on the movement must lead to a cash entry that exists; the count above
        // alone would not show a broken link.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO M join MOVIMENTOCAIXA X on X.MCX_DTA = M.MOV_DTF "
                                      "and X.MCX_PER = M.MOV_PEF and X.MCX_COD = M.MOV_MCF where M.MOV_COD = %1")
                           .arg(m.MOV_COD))
                     .toInt(),
                 1);
        // A refused try that had kept its stock change would leave 14 in place of 12 in the return
        // rows.
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 Currency::fromDecimal(estoque, 0));
    }

    // A stored movement altered and saved again keeps what it had: counterparty kind, responsible,
    // price list, sizes of its grid line and its pairs; its stock is counted once.
    void alteracaoGuardaCabecalhoEGrade()
    {
        // Product 10 gets its two sizes here, to go with the grid line below.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_GRD = 1, PRO_G01 = 'P', PRO_G02 = 'M' where PRO_COD = 10"));
        const auto r = regras(8);
        TMovimentoOutros m = movimento(*r, 10, 3, "50");
        m.MOV_FUN = 7;
        m.MOV_VAV = QStringLiteral("A");
        m.itens[0].MOI_GRD = 1;
        // The sizes must add up to the quantity, 1 + 2 = 3, or the database refuses the item.
        m.itens[0].MOI_Q[0] = 1;
        m.itens[0].MOI_Q[1] = 2;
        // The pair agrees with the total: 10 percent of 3 x 50 is 15.
        m.MOV_PDE = Currency::fromDecimal(10, 0);
        m.MOV_DES = Currency::fromDecimal(15, 0);
        // Employee 7 may or may not be there already, and this statement works in both cases.
        m_f.exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (7, 'ANA', 'S') "
                                "matching (FUN_COD)"));
        const Result<int> gravado = r->Grava(m);
        QVERIFY2(gravado.ok(), qPrintable(gravado.message()));
        // Nothing is edited between loading and saving again, so a field that Carrega failed to
        // bring back would be lost in the second save and show up below.
        TMovimentoOutros alterado = r->Carrega(gravado.value());
        QVERIFY(r->VerificaAlteracao(alterado).ok());
        QVERIFY(!alterado.limitada);
        const Result<int> regravado = r->Grava(alterado);
        QVERIFY2(regravado.ok(), qPrintable(regravado.message()));
        // Reads as MOV_TIC 1, MOV_FUN 7 and list A, then 150 of products, 15 of discount and 135
        // to pay.
        QCOMPARE(valor(QStringLiteral("select MOV_TIC || MOV_FUN || MOV_VAV || ' ' || MOV_TOP || ' ' || MOV_DES || ' ' "
                                      "|| MOV_TOT from MOVIMENTO where MOV_COD = %1")
                           .arg(gravado.value()))
                     .toString(),
                 QStringLiteral("17A 150.00 15.00 135.00"));
        // Two counts side by side, one piece of P and two of M, and not the number twelve.
        QCOMPARE(
            valor(
                QStringLiteral("select MOI_Q01 || MOI_Q02 from MOVIMENTOITENS where MOI_MOV = %1").arg(gravado.value()))
                .toString(),
            QStringLiteral("12"));
        // 10 + 3 = 13. If the second save did not take the first one into account, the stock would
        // be 16.
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 Currency::fromDecimal(13, 0));
    }

    // The other field of a percent and value pair, from the products total.
    void parPercentualValor_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("percentualDoValor");
        // 10 percent of 2549.12 is 254.912, cut to 254.91; going back gives 9.99999 percent, which
        // rounds to 10.00.
        QTest::newRow("dez por cento") << "2549.12"
                                       << "10"
                                       << "254.91"
                                       << "10.00";
        // 1 percent of 0.50 is 0.005, which rounds up to 0.01. That cent is 2 percent of the
        // total, so the way back does not return the percent first given.
        QTest::newRow("meio centavo para cima") << "0.5"
                                                << "1"
                                                << "0.01"
                                                << "2.00";
        // With no products there is nothing to divide by, and both functions answer zero.
        QTest::newRow("sem produtos") << "0"
                                      << "10"
                                      << "0"
                                      << "0";
    }
    void parPercentualValor()
    {
        QFETCH(QString, total);
        QFETCH(QString, percentual);
        // Inside this method the name valor means this text and hides the query helper of the
        // class.
        QFETCH(QString, valor);
        QFETCH(QString, percentualDoValor);
        const Currency t = Currency::fromString(total);
        QCOMPARE(ValorDoPercentual(Currency::fromString(percentual), t), Currency::fromString(valor));
        // Starts from the rounded value and not from the exact one, as the second row needs.
        QCOMPARE(PercentualDoValor(Currency::fromString(valor), t), Currency::fromString(percentualDoValor));
    }
};

// As the test class lives in this .cpp, the moc include has to stay below it.
PDV_TEST_MAIN(TstMovOutrosMovtosRules)
#include "tst_movoutrosmovtos_rules.moc"
