// Cancelling the last coupon: the checks, the printer side and the sale's reversal.
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/paf/dm_relatoriospaf.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/operacoesexternas.h>
#include <core/transactionguard.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/tef/pdvtefd.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

const QString SerieCancela = QStringLiteral("EM010000000000000001");
const QDate DiaCancela(2024, 3, 5);

class FakeGiftCard : public GiftCardService {
public:
    bool recusa = false;
    // How the cloud answers the post itself: "aceito", "recusado", or "sem resposta" (the call fails).
    QString grava = QStringLiteral("aceito");
    QList<TMovimentoCartaoPresente> verificados, gravados;
    ServiceAnswer VerificaMovimentoCartaoPresente(const TMovimentoCartaoPresente &m) override
    {
        verificados << m;
        return recusa ? ServiceAnswer{false, QStringLiteral("Cartão bloqueado")} : ServiceAnswer{};
    }
    ServiceAnswer GravaMovimentoCartaoPresente(const TMovimentoCartaoPresente &m) override
    {
        gravados << m;
        if (grava == QLatin1String("sem resposta"))
            throw PdvError(QStringLiteral("Sem conexão"));
        if (grava == QLatin1String("recusado"))
            return {false, QStringLiteral("Cartão bloqueado")};
        return {};
    }
};

class FakeMall : public MallSalesService {
public:
    FbTransaction *tr = nullptr;
    bool durante = false;
    QList<TCancelaVendaIbasi> enviados;
    ServiceAnswer EnviaCancelamento(const TCancelaVendaIbasi &v) override
    {
        enviados << v;
        durante = durante || (tr && tr->isActive());
        return {};
    }
};

// The online store: what it was told and whether the database work was still open then.
class FakeLoja : public OnlineStoreService {
public:
    FbTransaction *tr = nullptr;
    QList<OnlineOrderRelease> liberados;
    bool durante = false;
    ServiceAnswer PedidoLiberado(const OnlineOrderRelease &p) override
    {
        liberados << p;
        durante = durante || (tr && tr->isActive());
        return {};
    }
};

// The cashback platform: in use, answering its check as told; what it was told is kept.
class FakeCashback : public CashbackService {
public:
    FbTransaction *tr = nullptr;
    ServiceAnswer verifica;
    QStringList verificados, cancelados;
    bool durante = false;
    bool VerificaPlataforma(int) override { return true; }
    ServiceAnswer VerificaCancelamento(int, const QString &venda, const QString &motivo) override
    {
        verificados << venda + QLatin1Char('|') + motivo;
        return verifica;
    }
    ServiceAnswer Cancela(int, const QString &venda, const QString &motivo) override
    {
        cancelados << venda + QLatin1Char('|') + motivo;
        durante = durante || (tr && tr->isActive());
        return {};
    }
};

// The services a test gives the cancellation: its fakes where set, the program's refusing ones
// elsewhere.
class CancelaCupomServicos : public CouponCancelServices {
public:
    GiftCardService *giftCard = nullptr;
    MallSalesService *mall = nullptr;
    OnlineStoreService *loja = nullptr;
    CashbackService *cashback = nullptr;
    GiftCardService &CartaoPresente() override { return giftCard ? *giftCard : ausentes().CartaoPresente(); }
    CashbackService &Cashback() override { return cashback ? *cashback : ausentes().Cashback(); }
    MallSalesService &Shopping() override { return mall ? *mall : ausentes().Shopping(); }
    OnlineStoreService &LojaVirtual() override { return loja ? *loja : ausentes().LojaVirtual(); }
};

// The main frame in front of a cancellation from its menu: the till accepts, nothing else is open;
// the cards it gives back through the TEF are only recorded.
class TelaCancelaMenu : public CouponCancelView {
public:
    QStringList adm;
    QString VerificaEstadoECF(TPdvECF &ecf) override { return CouponCancelView::semTela().VerificaEstadoECF(ecf); }
    bool ValidaCaixaMovimento(bool, const QDate &) override { return true; }
    bool AutorizaVenda(const QString &, const QString &) override { return true; }
    int TagCancelaCupom() override { return 0; }
    bool TelaVendaAberta() override { return false; }
    bool TefTemPendentes() override { return false; }
    void TefCancelarPendentes() override {}
    // "client kind network nsu value" of each card given back; `recusa` refuses them.
    bool TefCancelaCartao(const QString &gerenciador, const QString &rede, const QString &nsu,
                          const Currency &valor) override
    {
        adm << QStringLiteral("%1 %2 %3 %4").arg(gerenciador, rede, nsu, FormatFloat(QStringLiteral("0.00"), valor));
        if (!recusa.isEmpty())
            throw ETefError(recusa);
        return true;
    }
    // "api network nsu value" of each card given back through the TEF API.
    bool TefApiCancelaCartao(const QString &rede, const QString &nsu, const Currency &valor) override
    {
        adm << QStringLiteral("api %1 %2 %3").arg(rede, nsu, FormatFloat(QStringLiteral("0.00"), valor));
        return true;
    }
    QString recusa;
};

} // namespace

class TstDmCancelaCupom : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<FbTransaction> m_tr;
    std::unique_ptr<EcfEmulator> m_ecf;
    std::unique_ptr<TClientDataSet> m_prop;
    CancelaCupomServicos m_servicos;
    int m_coo = 0;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    QVariant valor(const QString &texto) { return TestSupport::valorSql(*m_db, texto); }
    // Everything the sale left that a cancellation may touch, as one comparable text.
    QString retrato()
    {
        QStringList partes;
        for (const char *q : {"select MOV_MOT || MOV_SIT || coalesce(MOV_DTF, '') from MOVIMENTO where MOV_COD = 9",
                              "select MCX_TIP || coalesce(MCX_HIS, '') || MCX_VLR from MOVIMENTOCAIXA where MCX_COD = 50",
                              "select count(*) from RECEBER", "select count(*) from CHEQUE",
                              "select R04_IDC || coalesce(R04_MD5, '') from RELATORIOR04",
                              "select CXA_DIN from CAIXA where CXA_PER = 1"})
            partes << valor(QString::fromLatin1(q)).toString();
        return partes.join(QLatin1Char('|'));
    }
    void setProp(const QString &campo, const QString &v)
    {
        m_prop->Edit();
        m_prop->FieldByName(campo)->SetAsString(v);
        m_prop->Post();
    }
    CouponCancellation cancelamento()
    {
        CouponCancellation c(*m_tr, *m_ecf, *m_prop, SerieCancela, m_servicos);
        c.setContrato(QStringLiteral("CONTRATO-1"));
        return c;
    }

    // Sale 9 paid by two gift cards: 1001 with 30,00 and 1002 with the amount given.
    void pagoComDoisCartoesPresente(const QString &segundo)
    {
        sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_NRO, MOP_MOV, MOP_DTV, MOP_FPA, MOP_CRP, MOP_VLR) "
                           "values (1, 9, current_date, -5, 1001, 30)"));
        sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_NRO, MOP_MOV, MOP_DTV, MOP_FPA, MOP_CRP, MOP_VLR) "
                           "values (2, 9, current_date, -5, 1002, %1)")
                .arg(segundo));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/cnc-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
        m_tr = std::make_unique<FbTransaction>(*m_db, false);
        m_prop = std::make_unique<TClientDataSet>();
        for (const char *c : {"PRS_BEV", "PRS_CLC", "PRS_UCPR", "PRS_UTDS", "PRS_PCSB", "PRS_COD"})
            m_prop->AddField(QString::fromLatin1(c), ftString, 10);
        m_prop->CreateDataSet();
        m_prop->Append();
        m_prop->FieldByName(QStringLiteral("PRS_COD"))->SetAsString(QStringLiteral("1"));
        m_prop->Post();

        m_ecf = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        m_ecf->setClock(QDateTime(DiaCancela, QTime(10, 0)));
        m_ecf->Ativar();
        m_ecf->AbreCupom();
        m_ecf->VendeItem(QStringLiteral("1"), QStringLiteral("CALCA"), QStringLiteral("FF"), 1, 100);
        m_ecf->SubtotalizaCupom();
        m_ecf->EfetuaPagamento(QStringLiteral("01"), 100);
        m_ecf->FechaCupom();
        m_coo = m_ecf->NumCupom().toInt();
        const int cro = m_ecf->NumCRO().toInt();

        // One open till with the finished sale 9: its till row, a receivable and a cheque.
        sql(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA) values (?, 1, 1, ?)"),
            {DiaCancela, QDateTime(DiaCancela, QTime(8, 0))});
        sql(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_VLR, MCX_DIN, MCX_HIS) "
                           "values (?, 1, 50, 8, 100, 100, 'VENDA')"),
            {DiaCancela});
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_NFE, MOV_ECF, MOV_DTE, MOV_DTF, "
                           "MOV_PEF, MOV_MCF, MOV_TOT, MOV_DEV) values (9, 1, 'S', ?, ?, ?, ?, 1, 50, 100, 0)"),
            {SerieCancela, m_coo, DiaCancela, DiaCancela});
        sql(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_HRA, R04_MOV, "
                           "R04_VTL, R04_STD) values (?, ?, ?, 1, ?, '10:00:00', 9, 100, 100)"),
            {SerieCancela, m_coo, cro, DiaCancela});
        sql(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_VLR, REC_SLD) "
                           "values (1, ?, 1, 50, 10, 10)"),
            {DiaCancela});
        sql(QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_STS) values (?, 1, 50, 1, 1)"),
            {DiaCancela});
    }
    void cleanup()
    {
        m_servicos = {};
        m_tr.reset();
        m_db.reset();
        m_ecf.reset();
        m_prop.reset();
        m_dir.reset();
    }

    void podeCancelar_data()
    {
        QTest::addColumn<int>("movimento");
        QTest::addColumn<bool>("fechaCaixa");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("ultimo cupom") << 0 << false << 9 << "";
        QTest::newRow("acima do ultimo") << 12 << false << 9 << "";
        QTest::newRow("abaixo do ultimo") << 5 << false << 0 << "É permitido cancelar apenas o último documento emitido!";
        QTest::newRow("caixa fechado") << 0 << true << 0 << "Caixa está fechado, não é permitido cancelar a venda!";
    }
    void podeCancelar()
    {
        QFETCH(int, movimento);
        QFETCH(bool, fechaCaixa);
        QFETCH(int, resposta);
        QFETCH(QString, mensagem);
        if (fechaCaixa)
            sql(QStringLiteral("update CAIXA set CXA_DHF = ? where CXA_PER = 1"), {QDateTime(DiaCancela, QTime(18, 0))});
        MessageRecorder msgs;
        QCOMPARE(cancelamento().PodeCancelarCupom(true, movimento), resposta);
        QCOMPARE(msgs.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    // A card sale's coupon is still the last one when the classic TEF printed its receipt after
    // it, and when the TEF API (which prints its own) took the card and nothing followed it.
    void podeCancelarCupomDoCartao_data()
    {
        QTest::addColumn<int>("situacao"); // the card's contract: 2 classic TEF, 4 TEF API
        QTest::addColumn<bool>("comprovante"); // the printer's last document is the receipt after the coupon
        QTest::addColumn<int>("resposta");
        QTest::newRow("TEF: o comprovante depois do cupom") << 2 << true << 9;
        QTest::newRow("TEF API: o cupom é o último documento") << 4 << false << 9;
        QTest::newRow("TEF: o comprovante faltando, o cupom não é o último") << 2 << false << 0;
    }
    void podeCancelarCupomDoCartao()
    {
        QFETCH(int, situacao);
        QFETCH(bool, comprovante);
        QFETCH(int, resposta);
        sql(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_COD, CTC_STS, CTC_GER) values (1, 1, ?, ?)"),
            {situacao, situacao == 2 ? QStringLiteral("1") : QStringLiteral("0")});
        sql(QStringLiteral("update MOVIMENTO set MOV_FPA = '3', MOV_TEF = 'S' where MOV_COD = 9"));
        sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA, MOP_ADC, "
                           "MOP_NPC, MOP_TPC, MOP_VLC, MOP_NSU) values (9, 1, ?, 100, 3, 1, 1, 1, 100, '000003')"),
            {DiaCancela});
        if (comprovante) {
            sql(QStringLiteral("update MOVIMENTO set MOV_ECF = ? where MOV_COD = 9"), {m_coo - 1});
            sql(QStringLiteral("update RELATORIOR04 set R04_COO = ? where R04_MOV = 9"), {m_coo - 1});
        }
        MessageRecorder msgs;
        QCOMPARE(cancelamento().PodeCancelarCupom(true, 0), resposta);
        QCOMPARE(msgs.texts(MessageKind::Information),
                 resposta ? QStringList()
                          : QStringList{QStringLiteral("É Permitido cancelar apenas o último documento emitido!")});
    }

    void cancelaVendaFinalizada()
    {
        MessageRecorder msgs;
        FakeMall mall;
        setProp(QStringLiteral("PRS_UTDS"), QStringLiteral("3"));
        sql(QStringLiteral("update MOVIMENTO set MOV_ATT = '77' where MOV_COD = 9"));
        m_servicos.mall = &mall;
        CouponCancellation c = cancelamento();
        QVERIFY(c.CancelaCupom(QStringLiteral(" troca "), 9));
        QCOMPARE(valor(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 9")).toInt(), 7);
        QCOMPARE(valor(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = 9")).toString(), QStringLiteral("C"));
        QCOMPARE(valor(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = 9")).toDate(), DiaCancela);
        QCOMPARE(valor(QStringLiteral("select MCX_TIP from MOVIMENTOCAIXA where MCX_COD = 50")).toInt(), 14);
        QCOMPARE(valor(QStringLiteral("select MCX_HIS from MOVIMENTOCAIXA where MCX_COD = 50")).toString(),
                 QStringLiteral("VENDA CANCEL (TROCA)"));
        QCOMPARE(valor(QStringLiteral("select count(*) from RECEBER")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from CHEQUE")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select R04_IDC from RELATORIOR04")).toString(), QStringLiteral("S"));
        QCOMPARE(mall.enviados.size(), 1);
        QCOMPARE(mall.enviados.first().FAutenticacao, QStringLiteral("77"));
        QVERIFY(!m_tr->isActive());
    }

    // A sale paid in part by gift card: the cancel zeroes the other tenders and keeps the gift card's
    // part on the row, so the till's balance of the day (which leaves out rows of no value) keeps
    // nothing of it.
    void cancelamentoGuardaCartaoPresente()
    {
        MessageRecorder msgs;
        sql(QStringLiteral("update MOVIMENTOCAIXA set MCX_DIN = 90, MCX_CRP = 10 where MCX_COD = 50"));
        QVERIFY(cancelamento().CancelaCupom(QStringLiteral("erro"), 9));
        QCOMPARE(valor(QStringLiteral("select MCX_VLR + MCX_DIN from MOVIMENTOCAIXA where MCX_COD = 50")).value<Currency>(),
                 Currency());
        QCOMPARE(valor(QStringLiteral("select MCX_CRP from MOVIMENTOCAIXA where MCX_COD = 50")).value<Currency>(),
                 Currency(10));
    }

    // The day's payment totals lose the cancelled coupon's tender, as the printer's payment form
    // does: after the cancel the A2 cash of the day is the printer's.
    void cancelamentoTiraOsTotaisDoDia()
    {
        MessageRecorder msgs;
        {
            TransactionGuard g(*m_db);
            PafRegisters paf(g.transaction(), *m_ecf, SerieCancela);
            paf.RelatorioR07(1, 9, m_coo, m_ecf->NumCCF().toInt(), 0, m_ecf->NumCRO().toInt(), Currency::fromString(QStringLiteral("100")));
            paf.RelatorioA02(DiaCancela, 1, 1, Currency::fromString(QStringLiteral("100")));
            g.commit();
        }
        QVERIFY(cancelamento().CancelaCupom(QStringLiteral("erro"), 9));
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOA02 where A02_VLR = -100 and A02_FPA = 1 and A02_TIP = 1")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select sum(A02_VLR) from RELATORIOA02 where A02_FPA = 1")).value<Currency>(),
                 Currency::fromDouble(m_ecf->AchaFPGIndice(QStringLiteral("01"))->Total).roundTo(2));
    }

    // The coupon's item registers are marked cancelled with digests for "S"; the items of an
    // earlier coupon stay as they were.
    void itensDoCupomMarcadosCancelados()
    {
        MessageRecorder msgs;
        const int cro = m_ecf->NumCRO().toInt();
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM) values (1, 'CALCA')"));
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_NFE, MOV_ECF, MOV_DTE, MOV_DTF, "
                           "MOV_TOT, MOV_DEV) values (8, 1, 'S', ?, ?, ?, ?, 50, 0)"),
            {SerieCancela, m_coo - 1, DiaCancela, DiaCancela});
        sql(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_HRA, R04_MOV, "
                           "R04_VTL, R04_STD) values (?, ?, ?, 1, ?, '09:00:00', 8, 50, 50)"),
            {SerieCancela, m_coo - 1, cro, DiaCancela});
        const QString item = QStringLiteral(
            "insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_NCD, R05_PRO, R05_QTD, R05_PRU, R05_CTP, "
            "R05_IDC, R05_MD5) values (?, ?, ?, ?, 1, 1, ?, ?, 'F01', 'N', ?)");
        const auto digesto = [&](int coo, int qtd, int pru, const char *idc) {
            return PafDigest::R05(SerieCancela, cro, coo, 1, 1, Currency::fromDecimal(qtd, 0), Currency::fromDecimal(pru, 0),
                                  QStringLiteral("F01"), QString::fromLatin1(idc));
        };
        sql(item, {SerieCancela, m_coo, cro, 1, 1, 60, digesto(m_coo, 1, 60, "N")});
        sql(item, {SerieCancela, m_coo, cro, 2, 2, 20, digesto(m_coo, 2, 20, "N")});
        sql(item, {SerieCancela, m_coo - 1, cro, 1, 1, 50, digesto(m_coo - 1, 1, 50, "N")});

        QVERIFY(cancelamento().CancelaCupom(QStringLiteral("troca"), 9));
        const auto registro = [&](int coo, int ite) {
            return valor(QStringLiteral("select R05_IDC || '|' || R05_MD5 from RELATORIOR05 where R05_COO = %1 and "
                                        "R05_ITE = %2")
                             .arg(coo)
                             .arg(ite))
                .toString();
        };
        QCOMPARE(registro(m_coo, 1), QStringLiteral("S|") + digesto(m_coo, 1, 60, "S"));
        QCOMPARE(registro(m_coo, 2), QStringLiteral("S|") + digesto(m_coo, 2, 20, "S"));
        QCOMPARE(registro(m_coo - 1, 1), QStringLiteral("N|") + digesto(m_coo - 1, 1, 50, "N"));
        QVERIFY(digesto(m_coo, 1, 60, "S") != digesto(m_coo, 1, 60, "N"));
    }

    // The printer refuses: the sale, the till and the registers stay as they were.
    void impressoraRecusaNadaMuda_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("nao e o ultimo") << "146-Cancelamento permitido apenas do último cupom fiscal emitido.";
        QTest::newRow("erro de comunicacao") << "-999 Erro de comunicação";
        QTest::newRow("erro sem codigo") << "Impressora sem resposta";
    }
    void impressoraRecusaNadaMuda()
    {
        QFETCH(QString, texto);
        MessageRecorder msgs;
        const QString antes = retrato();
        m_ecf->failCommand(QStringLiteral("CancelaCupom"), texto);
        QVERIFY(!cancelamento().CancelaCupom(QStringLiteral("troca"), 9));
        QCOMPARE(retrato(), antes);
        QCOMPARE(msgs.texts(MessageKind::Error), QStringList{texto + QStringLiteral("   Cancela cupom")});
    }

    // A refused gift-card reversal is known before the printer cancels anything.
    void cartaoPresenteRecusadoAntesDaImpressora()
    {
        MessageRecorder msgs;
        FakeGiftCard gift;
        gift.recusa = true;
        setProp(QStringLiteral("PRS_UCPR"), QStringLiteral("S"));
        pagoComDoisCartoesPresente(QStringLiteral("20"));
        const QString antes = retrato();
        const int cooAntes = m_ecf->NumCupom().toInt();
        m_servicos.giftCard = &gift;
        CouponCancellation c = cancelamento();
        QVERIFY(!c.CancelaCupom(QStringLiteral("troca"), 9));
        QCOMPARE(m_ecf->NumCupom().toInt(), cooAntes);
        QCOMPARE(retrato(), antes);
        QCOMPARE(gift.gravados.size(), 0);
        QCOMPARE(gift.verificados.size(), 1);
        QCOMPARE(gift.verificados.first().FListaCartaoPresente.size(), 2);

        gift.recusa = false;
        QVERIFY(c.CancelaCupom(QStringLiteral("troca"), 9));
        QCOMPARE(gift.gravados.size(), 1);
        QCOMPARE(gift.gravados.first().FTipoMovimento, QStringLiteral("4"));
        QCOMPARE(gift.gravados.first().FHistorico, QStringLiteral("ESTORNO DA VENDA Nº 9"));
    }

    // The reversal is posted once the cancel is stored, and owed from that commit: taken, its
    // record is done; refused or unanswered, it stays owed with what was sent (the same key goes
    // again) and the cashier reads each card with the amount that did not go back to it.
    void estornoDoCartaoPresenteDepoisDoCommit_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("estado");
        QTest::newRow("aceito") << "aceito" << "C";
        QTest::newRow("recusado") << "recusado" << "D";
        QTest::newRow("sem resposta") << "sem resposta" << "D";
    }
    void estornoDoCartaoPresenteDepoisDoCommit()
    {
        QFETCH(QString, resposta);
        QFETCH(QString, estado);
        MessageRecorder msgs;
        FakeGiftCard gift;
        gift.grava = resposta;
        setProp(QStringLiteral("PRS_UCPR"), QStringLiteral("S"));
        pagoComDoisCartoesPresente(QStringLiteral("1234.5"));
        m_servicos.giftCard = &gift;
        if (estado != QLatin1String("C"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("estorno do cartão presente da venda 9")));
        QVERIFY(cancelamento().CancelaCupom(QStringLiteral("troca"), 9));
        QCOMPARE(valor(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = 9")).toString(), QStringLiteral("C"));
        QCOMPARE(gift.gravados.size(), 1);
        const OperacoesExternas::Operacao o =
            OperacoesExternas::Busca(*m_db, OperacoesExternas::kEstornoCartaoPresente, QStringLiteral("9"));
        QCOMPARE(o.estado, estado.at(0));
        QCOMPARE(o.movimento, 9);
        QCOMPARE(o.valor, Currency::fromString(QStringLiteral("1264.50")));
        QCOMPARE(o.dados, PedidoCartaoPresente(gift.gravados.first()));
        const QStringList avisos = msgs.texts(MessageKind::Warning);
        if (estado == QLatin1String("C")) {
            QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('|'))));
            return;
        }
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos.first().startsWith(QStringLiteral("Venda 9 cancelada")));
        QVERIFY(avisos.first().contains(QStringLiteral("Cartão presente 1001: R$ 30,00")));
        QVERIFY(avisos.first().contains(QStringLiteral("Cartão presente 1002: R$ 1.234,50")));
        QVERIFY(avisos.first().contains(QStringLiteral("Não devolva o valor ao cliente de outra forma")));
    }

    // A program without the payment area's services: a sale paid with a gift card is not
    // cancelled (nothing was reversed), and the mall is not told of a cancellation without the
    // operator and the log hearing that its service is missing.
    void servicosAusentesRecusam_data()
    {
        QTest::addColumn<QString>("servico");
        QTest::addColumn<bool>("cancela");
        QTest::newRow("cartão presente, antes da impressora") << "cartão presente" << false;
        QTest::newRow("shopping, depois de gravado") << "shopping" << true;
    }
    void servicosAusentesRecusam()
    {
        QFETCH(QString, servico);
        QFETCH(bool, cancela);
        MessageRecorder msgs;
        if (servico == QStringLiteral("cartão presente")) {
            setProp(QStringLiteral("PRS_UCPR"), QStringLiteral("S"));
            sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_NRO, MOP_MOV, MOP_DTV, MOP_FPA, MOP_CRP, MOP_VLR) "
                               "values (1, 9, current_date, -5, 1001, 30)"));
        } else {
            setProp(QStringLiteral("PRS_UTDS"), QStringLiteral("3"));
            sql(QStringLiteral("update MOVIMENTO set MOV_ATT = '77' where MOV_COD = 9"));
        }
        const QString antes = retrato();
        const int cooAntes = m_ecf->NumCupom().toInt();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^service not wired: ") + servico));
        if (cancela)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cancelamento de venda: ") + servico));
        QCOMPARE(cancelamento().CancelaCupom(QStringLiteral("troca"), 9), cancela);
        QCOMPARE(retrato() == antes, !cancela);
        QCOMPARE(m_ecf->NumCupom().toInt() == cooAntes, !cancela);
        QCOMPARE(msgs.texts(MessageKind::Error),
                 QStringList{QStringLiteral("Serviço não configurado nesta instalação do sistema: %1.").arg(servico)});
    }

    // The online orders the sale served are released as their platform asks; the paired return
    // of the same till movement is cancelled with the sale.
    void pedidosEDevolucao_data()
    {
        QTest::addColumn<int>("plataforma");
        QTest::addColumn<QString>("servido"); // PEI_QTS of the order's item of 2
        QTest::addColumn<QString>("sts");
        QTest::addColumn<QString>("sit");
        QTest::newRow("plataforma 6 parcial") << 6 << "1" << "7" << "X";
        QTest::newRow("plataforma 6 total") << 6 << "2" << "6" << "X";
        QTest::newRow("outra plataforma") << 1 << "2" << "F" << "A";
    }
    void pedidosEDevolucao()
    {
        QFETCH(int, plataforma);
        QFETCH(QString, servido);
        QFETCH(QString, sts);
        QFETCH(QString, sit);
        MessageRecorder msgs;
        sql(QStringLiteral("insert into ECOMMERCE (ECO_COD, ECO_PLA) values (1, ?)"), {plataforma});
        sql(QStringLiteral("insert into PEDIDO (PED_COD, PED_MOV, PED_STS, PED_SIT, PED_ECO) values (1, 9, 'F', 'X', 1)"));
        sql(QStringLiteral("insert into PEDIDOITENS (PEI_PED, PEI_QTD, PEI_QTS) values (1, 2, %1)").arg(servido));
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, MOV_TOT) "
                           "values (10, 8, 'S', ?, ?, 1, 50, 20)"),
            {DiaCancela, DiaCancela});
        FakeLoja loja;
        loja.tr = m_tr.get();
        m_servicos.loja = &loja;
        CouponCancellation c = cancelamento();
        QVERIFY(c.CancelaMovimento(QStringLiteral("troca"), 9));
        QCOMPARE(loja.liberados.size(), 1);
        QCOMPARE(loja.liberados.first().PED_COD, 1);
        QVERIFY(!loja.durante);
        QCOMPARE(valor(QStringLiteral("select PED_STS from PEDIDO")).toString(), sts);
        QCOMPARE(valor(QStringLiteral("select PED_SIT from PEDIDO")).toString(), sit);
        QVERIFY(valor(QStringLiteral("select PED_MOV from PEDIDO")).isNull());
        QCOMPARE(valor(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = 10")).toString(), QStringLiteral("C"));
    }

    // Cancelled without its coupon (from the till): the cashback platform is asked before
    // anything changes; a refusal shows its text and leaves the sale, or it is told after the commit.
    // The sale's gift card and the mall hear of the cancellation only once it is stored.
    void cashbackSemCupom_data()
    {
        QTest::addColumn<bool>("aceita");
        QTest::newRow("recusa") << false;
        QTest::newRow("aceita") << true;
    }
    void cashbackSemCupom()
    {
        QFETCH(bool, aceita);
        MessageRecorder msgs;
        sql(QStringLiteral("update MOVIMENTO set MOV_ATC = 'CB-55' where MOV_COD = 9"));
        FakeCashback cashback;
        cashback.tr = m_tr.get();
        if (!aceita)
            cashback.verifica = {false, QStringLiteral("Transação de cashback já resgatada")};
        m_servicos.cashback = &cashback;
        FakeGiftCard gift;
        FakeMall mall;
        mall.tr = m_tr.get();
        setProp(QStringLiteral("PRS_UCPR"), QStringLiteral("S"));
        setProp(QStringLiteral("PRS_UTDS"), QStringLiteral("3"));
        sql(QStringLiteral("update MOVIMENTO set MOV_ATT = '88' where MOV_COD = 9"));
        sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_NRO, MOP_MOV, MOP_DTV, MOP_FPA, MOP_CRP, MOP_VLR) "
                           "values (1, 9, current_date, -5, 1001, 30)"));
        sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) values "
                           "(1, 9, 1, 'S', 1, 100)"));
        m_servicos.giftCard = &gift;
        m_servicos.mall = &mall;
        const QString antes = retrato();
        CouponCancellation c = cancelamento();
        QCOMPARE(c.CancelaMovimento(QStringLiteral(" troca "), 9), aceita);
        QCOMPARE(cashback.verificados, QStringList{QStringLiteral("CB-55|TROCA")});
        QCOMPARE(retrato() == antes, !aceita);
        QCOMPARE(valor(QStringLiteral("select MOI_SIT from MOVIMENTOITENS where MOI_MOV = 9")).toString(),
                 aceita ? QStringLiteral("C") : QStringLiteral("S"));
        QCOMPARE(msgs.texts(MessageKind::Error),
                 aceita ? QStringList() : QStringList{QStringLiteral("Transação de cashback já resgatada")});
        if (!aceita)
            QCOMPARE(msgs.shown().last().title, QStringLiteral("Cashback"));
        QCOMPARE(cashback.cancelados, aceita ? QStringList{QStringLiteral("CB-55|TROCA")} : QStringList());
        QVERIFY(!cashback.durante);
        // No gift-card reversal stands for a sale that was not cancelled.
        QCOMPARE(gift.gravados.size(), aceita ? 1 : 0);
        QCOMPARE(mall.enviados.size(), aceita ? 1 : 0);
        QVERIFY(!mall.durante);
        m_servicos.cashback = nullptr;
        m_servicos.giftCard = nullptr;
        m_servicos.mall = nullptr;
    }

    // A credit deducted by the sale is given back by a kind-7 row of the employee who cancels
    // (the till's selection area), else of the sale's employee.
    void estornoDeCredito_data()
    {
        QTest::addColumn<int>("funcionario");
        QTest::addColumn<int>("esperado");
        QTest::newRow("do caixa") << 5 << 5;
        QTest::newRow("da venda") << 0 << 3;
    }
    void estornoDeCredito()
    {
        QFETCH(int, funcionario);
        QFETCH(int, esperado);
        MessageRecorder msgs;
        sql(QStringLiteral("update MOVIMENTO set MOV_FUN = 3 where MOV_COD = 9"));
        sql(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_MCX) values (?, 1, 51, 6, 50)"),
            {DiaCancela});
        CouponCancellation c = cancelamento();
        QVERIFY(c.CancelaMovimento(QStringLiteral("troca"), 9, funcionario));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_TIP = 7")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select MCX_FUN from MOVIMENTOCAIXA where MCX_TIP = 7")).toInt(), esperado);
        QCOMPARE(valor(QStringLiteral("select MCX_HIS from MOVIMENTOCAIXA where MCX_TIP = 7")).toString().trimmed(),
                 QStringLiteral("EST. DE CREDITO -"));
    }

    // The kind-7 row names the customer as far as the history's 50 characters take it.
    void estornoDeCreditoNomeiaCliente_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("historico");
        QTest::newRow("curto") << "MARIA SILVA" << "EST. DE CREDITO - MARIA SILVA";
        QTest::newRow("longo") << "MARIA APARECIDA DOS SANTOS OLIVEIRA FERREIRA"
                               << "EST. DE CREDITO - MARIA APARECIDA DOS SANTOS OLIVE";
    }
    void estornoDeCreditoNomeiaCliente()
    {
        QFETCH(QString, nome);
        QFETCH(QString, historico);
        MessageRecorder msgs;
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '12345678909', ?)"), {nome});
        sql(QStringLiteral("update MOVIMENTO set MOV_TPC = 'CPF', MOV_INC = '12345678909' where MOV_COD = 9"));
        sql(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_MCX) values (?, 1, 51, 6, 50)"),
            {DiaCancela});
        CouponCancellation c = cancelamento();
        QVERIFY(c.CancelaMovimento(QStringLiteral("troca"), 9, 5));
        QCOMPARE(valor(QStringLiteral("select MCX_HIS from MOVIMENTOCAIXA where MCX_TIP = 7")).toString(), historico);
    }

    // A card sale's coupon cancelled from the menu: after the success every card payment is named
    // with its amount and what the cashier does on its terminal, a POS payment through the MF-e
    // by the validator's payment number. Yes to the receipt's question gives each TEF card back
    // through the TEF by its network, NSU and whole amount (POS cards stay with the terminal);
    // a card the TEF refuses is named with the refusal.
    void cancelamentoNomeiaCartoes_data()
    {
        // "contract kind nsu value [network]": kind 1 POS (its network MFE: through the MF-e,
        // the validator's payment number in the record), kind 2 TEF, kind 4 the TEF API
        QTest::addColumn<QStringList>("cartoes");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<bool>("tef"); // the sale took its card through TEF (MOV_TEF)
        QTest::addColumn<QString>("recusa"); // the TEF refuses the card's cancel
        QTest::addColumn<QStringList>("devolvidos"); // "client kind network nsu value" given to the TEF
        QTest::addColumn<QString>("erro");
        const QString titulo = QStringLiteral("Cupom cancelado: devolva ao cliente os pagamentos em cartão.\r");
        QTest::newRow("cartão POS pelo MF-e")
            << QStringList{"1 POS1005 100.00 MFE"}
            << QStringList{titulo + "Pagamento POS 1005 (NSU POS1005) de R$ 100,00: estorne no POS."} << false
            << QString() << QStringList{} << QString();
        QTest::newRow("cartão POS digitado")
            << QStringList{"1 4455 100.00"} << QStringList{titulo + "Cartão NSU 4455 de R$ 100,00: estorne no POS."}
            << false << QString() << QStringList{} << QString();
        QTest::newRow("POS pelo MF-e e POS digitado")
            << QStringList{"1 POS1005 60.00 MFE", "1 4455 40.00"}
            << QStringList{titulo
                           + "Pagamento POS 1005 (NSU POS1005) de R$ 60,00: estorne no POS.\r"
                             "Cartão NSU 4455 de R$ 40,00: estorne no POS."}
            << false << QString() << QStringList{} << QString();
        // The TEF card is named too; the question of its receipt's cancel follows.
        QTest::newRow("cartão TEF") << QStringList{"2 9911 100.00 REDE"}
                                    << QStringList{titulo + "Cartão NSU 9911 de R$ 100,00: cancele pelo TEF."} << true
                                    << QString() << QStringList{"1 REDE 9911 100,00"} << QString();
        QTest::newRow("cartão TEF e POS pelo MF-e")
            << QStringList{"2 9911 70.00 REDE", "1 POS1005 30.00 MFE"}
            << QStringList{titulo
                           + "Cartão NSU 9911 de R$ 70,00: cancele pelo TEF.\r"
                             "Pagamento POS 1005 (NSU POS1005) de R$ 30,00: estorne no POS."}
            << true << QString() << QStringList{"1 REDE 9911 70,00"} << QString();
        // The station's classic client never held the TEF API's card: it goes back through the API.
        QTest::newRow("cartão TEF API e cartão TEF")
            << QStringList{"4 000003 70.00 REDE", "2 9911 30.00 REDE"}
            << QStringList{titulo
                           + "Cartão NSU 000003 de R$ 70,00: cancele pelo TEF.\r"
                             "Cartão NSU 9911 de R$ 30,00: cancele pelo TEF."}
            << true << QString() << QStringList{"api REDE 000003 70,00", "1 REDE 9911 30,00"} << QString();
        QTest::newRow("TEF recusa o cancelamento")
            << QStringList{"2 9911 100.00 REDE"}
            << QStringList{titulo + "Cartão NSU 9911 de R$ 100,00: cancele pelo TEF."} << true
            << QStringLiteral("Transação TEF não encontrada: REDE 9911") << QStringList{"1 REDE 9911 100,00"}
            << QStringLiteral("Cartões não cancelados no TEF: devolva ao cliente.\r"
                              "Cartão NSU 9911 de R$ 100,00: Transação TEF não encontrada: REDE 9911");
        QTest::newRow("sem cartão") << QStringList{} << QStringList{} << false << QString() << QStringList{}
                                    << QString();
    }
    void cancelamentoNomeiaCartoes()
    {
        QFETCH(QStringList, cartoes);
        QFETCH(QStringList, avisos);
        QFETCH(bool, tef);
        QFETCH(QString, recusa);
        sql(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_COD, CTC_STS) values (1, 1, 1)"));
        sql(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_COD, CTC_STS, CTC_GER) values (2, 2, 2, '1')"));
        sql(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_COD, CTC_STS, CTC_GER) values (4, 4, 4, '0')"));
        sql(QStringLiteral("update MOVIMENTO set MOV_FPA = ?, MOV_TEF = ? where MOV_COD = 9"),
            {cartoes.isEmpty() ? QStringLiteral("1") : QStringLiteral("3"), tef ? QStringLiteral("S") : QStringLiteral("N")});
        // A TEF sale's coupon is the one before the printer's last document (the card's receipt).
        if (tef) {
            sql(QStringLiteral("update MOVIMENTO set MOV_ECF = ? where MOV_COD = 9"), {m_coo - 1});
            sql(QStringLiteral("update RELATORIOR04 set R04_COO = ? where R04_MOV = 9"), {m_coo - 1});
        }
        int nro = 0;
        for (const QString &c : cartoes) {
            const QStringList v = c.split(QLatin1Char(' '));
            const Currency valor = Currency::fromString(v.at(2));
            // Two instalments of one card: the card is named once, by its whole amount.
            for (int parcela = 1; parcela <= 2; ++parcela)
                sql(QStringLiteral(
                        "insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA, "
                        "MOP_ADC, MOP_NPC, MOP_TPC, MOP_VLC, MOP_NSU) values (9, ?, ?, ?, 3, ?, ?, 2, ?, ?)"),
                    {++nro, DiaCancela, QVariant::fromValue(valor / 2), v.at(0).toInt(), parcela,
                     QVariant::fromValue(valor), v.at(1)});
            if (v.size() > 3) {
                const QString id = IdentificadorCartao(v.at(3), v.at(1));
                OperacoesExternas::Registra(*m_db, 9, OperacoesExternas::kCartao, id, valor, v.at(3),
                                            v.at(3) == OperacoesExternas::kRedeMFe ? QStringLiteral("1005")
                                                                                   : QString());
                OperacoesExternas::Conclui(*m_db, OperacoesExternas::kCartao, id);
            }
        }
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::Yes);
        msgs.queueInput(QStringLiteral("troca"));
        TelaCancelaMenu tela;
        tela.recusa = recusa;
        CouponCancellation c(*m_tr, *m_ecf, *m_prop, SerieCancela, m_servicos, tela);
        c.ConfirmaCancelaMentoCupomFiscal(0, QString(), 0, 0);
        QCOMPARE(valor(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = 9")).toString(),
                 QStringLiteral("C"));
        QCOMPARE(msgs.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Cupom fiscal cancelado com sucesso!")});
        QCOMPARE(msgs.texts(MessageKind::Warning), avisos);
        // Then, for a TEF sale, the receipt's question; yes gives its TEF cards back.
        QCOMPARE(msgs.texts().contains(QStringLiteral("Deseja cancelar o comprovante do cartão de crédito?")), tef);
        QFETCH(QStringList, devolvidos);
        QCOMPARE(tela.adm, devolvidos);
        QFETCH(QString, erro);
        QCOMPARE(msgs.texts(MessageKind::Error), erro.isEmpty() ? QStringList() : QStringList{erro});
        // The record follows the TEF: a card given back is undone, a refused one stays done.
        for (const QString &d : std::as_const(devolvidos)) {
            const QStringList v = d.split(QLatin1Char(' '));
            QCOMPARE(OperacoesExternas::Busca(*m_db, OperacoesExternas::kCartao, IdentificadorCartao(v.at(1), v.at(2)))
                         .estado,
                     recusa.isEmpty() ? QLatin1Char('X') : QLatin1Char('C'));
        }
    }

    // The database refuses after the printer cancelled: the error reaches the caller and
    // no service hears of a cancellation that was not stored.
    void bancoFalhaDepoisDaImpressora()
    {
        MessageRecorder msgs;
        FakeMall mall;
        setProp(QStringLiteral("PRS_UTDS"), QStringLiteral("3"));
        sql(QStringLiteral("update MOVIMENTO set MOV_ATT = '77' where MOV_COD = 9"));
        sql(QStringLiteral("update CAIXA set CXA_DHF = ? where CXA_PER = 1"), {QDateTime(DiaCancela, QTime(18, 0))});
        // No open till: the reversal of the store credit has nowhere to go.
        sql(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_MCX) values (?, 1, 51, 6, 50)"),
            {DiaCancela});
        const QString antes = retrato();
        m_servicos.mall = &mall;
        CouponCancellation c = cancelamento();
        bool lancou = false;
        try {
            c.CancelaCupom(QStringLiteral("troca"), 9);
        } catch (const ECancelaMovimento &e) {
            lancou = e.message().startsWith(QStringLiteral("Ocorreu um erro ao cancelar o movimento.\r"));
        }
        QVERIFY(lancou);
        QCOMPARE(retrato(), antes);
        QCOMPARE(mall.enviados.size(), 0);
        QVERIFY(!m_tr->isActive());
    }
};

PDV_TEST_GUILESS_MAIN(TstDmCancelaCupom)
#include "tst_dm_cancelacupom.moc"
