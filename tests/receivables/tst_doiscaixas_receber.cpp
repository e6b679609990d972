// Two tills of one shop on the private server, each with its own data module, acting at the same
// moment on the receivables each listed a moment before: a settlement reversed from both, a title
// paid from both, and two settlements with cards. Each race ends with one till's success, the
// other's message, and the books right (title balance, till entries, card rows).
#include <receivables/movreceberbaixa_rules.h>
#include <receivables/movreceberestorna_rules.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <tests/cash/caixafixture.h>
#include <tests/receivables/receberfixture.h>
#include <tests/support/privatefbserver.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

#include <functional>
#include <latch>
#include <thread>

namespace {

const ClienteEstorno kClienteDoisCaixas{QStringLiteral("CPF"), QStringLiteral("11111111111"),
                                        QStringLiteral("MARIA DA SILVA")};

// What each till's action answered: empty for a success, else its message.
using AcaoCaixa = std::function<QString()>;

// Both actions started together, each on a thread of its own; their answers in till order.
QStringList aoMesmoTempo(const AcaoCaixa &a, const AcaoCaixa &b)
{
    QStringList r(2);
    std::latch largada(2);
    const auto roda = [&](int n, const AcaoCaixa &acao) {
        largada.arrive_and_wait();
        try {
            r[n] = acao();
        } catch (const std::exception &e) {
            r[n] = QStringLiteral("falha: ") + errorText(e);
        }
    };
    std::thread ta(roda, 0, std::cref(a)), tb(roda, 1, std::cref(b));
    ta.join();
    tb.join();
    return r;
}

} // namespace

class TstDoisCaixasReceber : public QObject {
    Q_OBJECT

    CaixaFixture m_f;
    FakeServicosReceber m_servicos[2];
    // The second till: a data module, a printer station, an auxiliary file and till services of its
    // own on the same database, as a second process has; sharing the first till's would race.
    std::unique_ptr<TFrmDM> m_outro;
    std::unique_ptr<EcfStation> m_estacaoOutro;
    std::unique_ptr<PafAuxiliaryFile> m_auxOutro;
    FakeServicosCaixa m_caixaOutro;

    TFrmDM &dm(int caixa) { return caixa == 0 ? *m_f.m_dm : *m_outro; }

    TituloBaixa titulo(int mcx, double valor)
    {
        const QDate dta(2024, 1, 2);
        m_f.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                                "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP) "
                                "values (?, 1, ?, 1, 2, 1, 'CPF', '11111111111', ?, ?, ?, ?, 2, '0', 1, 'S')"),
                 {dta, mcx, dta, QDate(2024, 2, 1), valor, valor});
        TituloBaixa t;
        t.REC_DTA = dta;
        t.REC_PER = 1;
        t.REC_MCX = mcx;
        t.REC_COD = 1;
        t.REC_TIP = 1;
        t.REC_ORI = 2;
        t.REC_TPC = QStringLiteral("CPF");
        t.REC_INF = QStringLiteral("11111111111");
        t.totalReceber = Currency::fromDouble(valor);
        t.marcado = true;
        return t;
    }
    PagamentoBaixa pagamento(double valor, bool cartao)
    {
        PagamentoBaixa p;
        p.data = QDate::currentDate();
        p.periodo = 1;
        p.historico = QStringLiteral("REC. CRED. MARIA");
        p.total = Currency::fromDouble(valor);
        if (cartao) {
            p.cartao = p.total;
            ParcelaCartaoBaixa k;
            k.CRT_TRS = 1;
            k.CRT_RED = 1;
            k.CRT_BAN = 2;
            k.CRT_VLR = k.VALOR = p.cartao;
            k.CRT_DVE = p.data.addDays(30);
            p.cartoes << k << k;
            p.cartoes[0].CRT_VLR = p.cartoes[0].VALOR = p.cartoes[1].CRT_VLR = p.cartoes[1].VALOR =
                Currency::fromDouble(valor / 2);
        } else {
            p.dinheiro = p.total;
        }
        return p;
    }
    AcaoCaixa baixa(int caixa, const PagamentoBaixa &p, const TituloBaixa &t)
    {
        return [this, caixa, p, t] {
            MovReceberBaixaRules regras(dm(caixa), m_servicos[caixa]);
            const Result<BaixaGravada> g = regras.Grava(p, {t});
            return g ? QString() : g.message();
        };
    }
    QString valor(const QString &sql) { return m_f.linhas(sql).join(QLatin1Char(',')); }

private slots:
    void init()
    {
        m_f.servidor = TestSupport::PrivateFbServer::shared();
        QVERIFY2(m_f.servidor, qPrintable(TestSupport::PrivateFbServer::sharedError()));
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("doiscaixasreceber"), &erro), qPrintable(erro));
        m_f.escreveIni(1, 0);
        // The second till's printer keeps a memory of its own.
        const QString memoria = m_f.dir("ecf2");
        TFrmDM::Factories().ecf = [memoria]() -> std::unique_ptr<TPdvECF> {
            return std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
        };
        m_outro = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_outro->Conectar(m_f.m_banco);
        QVERIFY(m_outro->ECF());
        m_outro->ECF()->Ativar();
        TClientDataSet &p = m_f.m_dm->QryPropriedade();
        m_auxOutro = std::make_unique<PafAuxiliaryFile>(m_f.dir("ArquivoAuxiliar.aax"), m_f.dir("ViduRID_PAF_ECF.ini"));
        m_auxOutro->setChave(m_f.chave());
        m_auxOutro->setEcf(m_outro->ECF());
        m_auxOutro->setPropriedade(&p);
        m_estacaoOutro = std::make_unique<EcfStation>(*m_outro->ECF(), m_f.dir("ViduRID_PAF_ECF.ini"));
        m_estacaoOutro->setPropriedade(&p);
        m_caixaOutro = FakeServicosCaixa();
        m_caixaOutro.m_estacao = m_estacaoOutro.get();
        m_caixaOutro.m_aux = m_auxOutro.get();
        for (int c = 0; c < 2; ++c) {
            m_servicos[c] = FakeServicosReceber();
            m_servicos[c].m_caixa = c == 0 ? static_cast<ServicosCaixa *>(&m_f.m_servicos) : &m_caixaOutro;
            m_servicos[c].m_hoje = QDate::currentDate();
        }
    }
    void cleanup()
    {
        m_estacaoOutro.reset();
        m_auxOutro.reset();
        m_outro.reset();
        m_f.desmonta();
    }

    void corrida_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("o mesmo pagamento estornado nos dois caixas")
            << "estorno" << "Pagamento já foi estornado em outro caixa! Favor Verificar!";
        QTest::newRow("o mesmo título baixado nos dois caixas")
            << "baixa" << "Título 1 já foi baixado em outro caixa! Favor atualizar a pesquisa.";
    }
    void corrida()
    {
        QFETCH(QString, acao);
        QFETCH(QString, mensagem);
        const TituloBaixa t = titulo(10, 100);
        QStringList r;
        if (acao == QLatin1String("estorno")) {
            QCOMPARE(baixa(0, pagamento(100, false), t)(), QString());
            // Both tills list the settlement before either reverses it.
            QList<PagamentoEstorno> lidos;
            for (int c = 0; c < 2; ++c)
                lidos << MovReceberEstornaRules(dm(c), m_servicos[c]).Pagamentos(t.REC_DTA, 1, 10, 1).value(0);
            QVERIFY(lidos[0].PRE_MCB > 0 && lidos[1].PRE_MCB == lidos[0].PRE_MCB);
            const auto estorna = [&](int c) -> AcaoCaixa {
                return [this, c, p = lidos[c]] {
                    const Result<RecordedCashMovement> e =
                        MovReceberEstornaRules(dm(c), m_servicos[c]).Estorna(p, 7, kClienteDoisCaixas);
                    return e ? QString() : e.message();
                };
            };
            r = aoMesmoTempo(estorna(0), estorna(1));
        } else {
            // Both grids show the title owing 100,00.
            r = aoMesmoTempo(baixa(0, pagamento(100, false), t), baixa(1, pagamento(100, false), t));
        }
        r.sort();
        QCOMPARE(r, (QStringList{QString(), mensagem}));
        if (acao == QLatin1String("estorno")) {
            QCOMPARE(valor(QStringLiteral("select REC_SLD from RECEBER")), QStringLiteral("100"));
            QCOMPARE(valor(QStringLiteral("select count(*) from RECEBERPAGTO")), QStringLiteral("0"));
            QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_TIP = 7")), QStringLiteral("1"));
            // The register: the settlement's 100,00 in, the one reversal's out.
            QCOMPARE(valor(QStringLiteral("select sum(MCX_DIN) from MOVIMENTOCAIXA where MCX_TIP in (6, 7)")),
                     QStringLiteral("0"));
        } else {
            QCOMPARE(valor(QStringLiteral("select REC_SLD || '|' || REC_VTP from RECEBER")), QStringLiteral("0.00|100.00"));
            QCOMPARE(valor(QStringLiteral("select count(*) from RECEBERPAGTO")), QStringLiteral("1"));
            QCOMPARE(valor(QStringLiteral("select count(*) || '|' || sum(MCX_DIN) from MOVIMENTOCAIXA "
                                          "where MCX_TIP = 6")),
                     QStringLiteral("1|100.00"));
        }
    }

    // Two titles settled with cards at the same moment: both stored, every card row its own code.
    void cartoesAoMesmoTempo()
    {
        const TituloBaixa a = titulo(10, 80), b = titulo(11, 60);
        const QStringList r = aoMesmoTempo(baixa(0, pagamento(80, true), a), baixa(1, pagamento(60, true), b));
        QCOMPARE(r, (QStringList{QString(), QString()}));
        QCOMPARE(valor(QStringLiteral("select count(*) || '|' || count(distinct MCRC_COD) || '|' || sum(MCRC_VLR) "
                                      "from MOVIMENTOCAIXARECEBERCARTAO")),
                 QStringLiteral("4|4|140.00"));
        QCOMPARE(valor(QStringLiteral("select sum(REC_SLD) from RECEBER")), QStringLiteral("0"));
    }
};

PDV_TEST_MAIN(TstDoisCaixasReceber)
#include "tst_doiscaixas_receber.moc"
