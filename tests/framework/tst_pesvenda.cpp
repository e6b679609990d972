// The sale look-up on a copy of the upgraded database: it opens on one sale with its items and
// instalments, offers "F8-Cancela" only as the rules allow, refuses a reversal on a closed
// register, and authenticates with the mall through a stand-in client.
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/pesvenda.h>
#include <framework/vendaibasi.h>

#include <tests/support/fakepesvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

namespace {

// The mall client as a test double: records what it was sent, answers as told.
class MallFake : public MallSaleClient {
public:
    // The fields are the status, the authentication code and the error text. By default the sale
    // is accepted; a test that wants a refusal replaces the whole reply before the button is
    // pressed.
    MallSaleReply resposta{QStringLiteral("OK"), QStringLiteral("AUT-778"), QString()};
    QList<TVendaIbasi> enviadas;
    bool Instalado() const override { return true; }
    MallSaleReply EnviaVenda(const TVendaIbasi &venda) override
    {
        enviadas.append(venda);
        return resposta;
    }
};

// What varies between the tests, with defaults for a plain sale that can be both cancelled and
// authenticated: no coupon number, situation S, payment form 1, nothing returned and no
// authentication yet.
struct Venda {
    int ecf = 0;
    QString sit = QStringLiteral("S");
    int fpa = 1;
    QString att;
    double dev = 0;
};

} // namespace

class TstPesVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Members are destroyed in reverse order, so the data module goes before the temporary folder
    // declared above it, and the database file is let go before its folder is deleted.
    std::unique_ptr<TFrmDM> m_dm;
    MallFake m_mall;
    FakePesVendaServicos m_servicos;

    FbDatabase &db() { return m_dm->Conexao(); }
    void sql(const QString &s) { db().executeImmediate(s); }

    // Replaces the property record in memory, without touching the database. The dataset is closed
    // and its fields cleared first, because each call declares the same fields again.
    void propriedades(const QString &bev, const QString &utds)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        p.AddField(QStringLiteral("PRS_BEV"), ftString, 1);
        p.AddField(QStringLiteral("PRS_UTDS"), ftString, 1);
        p.AddField(QStringLiteral("PRS_CDQ"), ftInteger);
        p.CreateDataSet();
        p.AppendRecord({bev, utds, 3});
    }

    // Leaves exactly one sale in the database, number 1, whatever the test before it did. Items
    // and instalments are deleted before the sale they belong to.
    void gravaVenda(const Venda &v)
    {
        for (const char *t : {"MOVIMENTOITENS", "MOVIMENTOPARCELAS", "MOVIMENTO", "CAIXA", "CHEQUE"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // Chained arg calls fill the lowest marker left, so their order must follow %1 to %5. An
        // empty att is written as NULL, without quotes, which is the state of a sale not yet
        // authenticated.
        sql(QStringLiteral("INSERT INTO MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, MOV_TOT, "
                           "MOV_DEV, MOV_ECF, MOV_FPA, MOV_ATT, MOV_TPC, MOV_INC, MOV_FUN, MOV_TIC) VALUES (1, 1, '%1', "
                           "'2024-05-09', '2024-05-10', 1, 7, 100, %2, %3, %4, %5, 'F', '12345678909', 3, 1)")
                .arg(v.sit)
                .arg(v.dev)
                .arg(v.ecf)
                .arg(v.fpa)
                .arg(v.att.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'") + v.att + QStringLiteral("'")));
        // The items agree with the total: 2 x 30 plus 1 x 40 makes 100. The third one, 5 x 10, is
        // cancelled and must count neither in the list nor in the quantity.
        sql(QStringLiteral("INSERT INTO MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) VALUES "
                           "(1, 1, 1, 'S', 2, 30)"));
        sql(QStringLiteral("INSERT INTO MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) VALUES "
                           "(2, 1, 1, 'S', 1, 40)"));
        sql(QStringLiteral("INSERT INTO MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) VALUES "
                           "(3, 1, 1, 'C', 5, 10)"));
        // Number -1 is the customer's credit of 10. With the 95 of the next instalment the
        // customer hands over 105 for a sale of 100, which gives the change of 5 the tests expect.
        sql(QStringLiteral("INSERT INTO MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) VALUES "
                           "(1, -1, '2024-05-10', 10, -1)"));
        sql(QStringLiteral("INSERT INTO MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) VALUES "
                           "(1, 1, '2024-05-10', 95, %1)").arg(v.fpa));
        // The register row carries the date and period of MOV_DTF and MOV_PEF. MOV_DTE is one day
        // earlier, so a check that used it would find no register.
        sql(QStringLiteral("INSERT INTO CAIXA (CXA_DTA, CXA_PER, CXA_MOV) VALUES ('2024-05-10', 1, 1)"));
    }

    // The filter starts with a space because it is a piece of SQL added to a query. The form is
    // shown without waiting for it to close, so a test can press its keys and read result()
    // afterwards.
    std::unique_ptr<TFrmPesVenda> abre()
    {
        auto tela = std::make_unique<TFrmPesVenda>(nullptr, *m_dm, m_servicos, QStringLiteral(" where MOV_COD = 1"));
        tela->show();
        return tela;
    }

    // Reads the authentication from the table and not from the form, to prove that it was stored.
    // NULL comes back as an empty text.
    QString att()
    {
        return TestSupport::valorSql(db(), QStringLiteral("select MOV_ATT from MOVIMENTO where MOV_COD = 1"))
            .toString()
            .trimmed();
    }

private slots:
    // Runs once for the whole class: the tests share one copy of the template database and one
    // connection, and each of them rewrites the sale it needs.
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(qEnvironmentVariable("PDV_TEST_TMP", QDir::tempPath())
                                                + QStringLiteral("/pesvenda-XXXXXX"));
        const QString path = m_dir->filePath(QStringLiteral("pesvenda.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(path);
        // Removes any product 1 the template may bring, so the insert cannot meet a duplicate key
        // and the items point to a known product.
        sql(QStringLiteral("DELETE FROM PRODUTO WHERE PRO_COD = 1"));
        sql(QStringLiteral("INSERT INTO PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) VALUES (1, '000001', 'CAMISA POLO')"));
        m_servicos.shopping = &m_mall;
    }

    // Runs before each test, because the mall double and the properties are shared and some tests
    // change them.
    void init()
    {
        m_mall.enviadas.clear();
        m_mall.resposta = {QStringLiteral("OK"), QStringLiteral("AUT-778"), QString()};
        propriedades(QStringLiteral("N"), QStringLiteral("3"));
    }

    void abreAVenda()
    {
        MessageRecorder recorder;
        gravaVenda({});
        auto tela = abre();
        QCOMPARE(tela->windowTitle(), QStringLiteral("Vendas"));
        QVERIFY(tela->DBGItens->isVisible());
        QVERIFY(tela->BtnEstorna->isVisible());
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
        QCOMPARE(tela->CDSItens->RecordCount(), 2); // the cancelled item stays out
        QCOMPARE(tela->CDSParcelas->RecordCount(), 2);
        // Only the two valid items are added up, 2 + 1. The cancelled one would have made it 8.
        QCOMPARE(tela->LblQuantidade->text(), QStringLiteral("3,000"));
        QCOMPARE(tela->Troco(), Currency::fromDouble(5));
        QCOMPARE(tela->LblTipo->text(), QStringLiteral("Venda"));
        // Nothing was returned and CHEQUE is empty, so both of these pages stay hidden.
        QVERIFY(!tela->PagItens->isTabVisible(tela->PagItens->indexOf(tela->TabDevolucao)));
        QVERIFY(!tela->PagItens->isTabVisible(tela->PagItens->indexOf(tela->TabCheque)));
        // The mask belongs to the display text alone. The tests further down expect the bare
        // digits wherever the value is handed on.
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("MOV_INC"))->DisplayText(), QStringLiteral("123.456.789-09"));
        QCOMPARE(recorder.texts(MessageKind::Error), QStringList());
    }

    void botoes_data()
    {
        QTest::addColumn<int>("ecf");
        QTest::addColumn<QString>("sit");
        QTest::addColumn<QString>("bev");
        QTest::addColumn<int>("fpa");
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<bool>("autentica");
        // This row allows both actions and each of the next ones changes one thing. A coupon
        // number or PRS_BEV equal to S takes away the cancelling alone, a cancelled sale loses
        // both, and payment form 4 loses the authentication alone.
        QTest::newRow("venda sem cupom") << 0 << "S" << "N" << 1 << true << true;
        QTest::newRow("venda com cupom") << 555 << "S" << "N" << 1 << false << true;
        QTest::newRow("estorno bloqueado") << 0 << "S" << "S" << 1 << false << true;
        QTest::newRow("venda cancelada") << 0 << "C" << "N" << 1 << false << false;
        QTest::newRow("crediário") << 0 << "S" << "N" << 4 << true << false;
    }
    void botoes()
    {
        QFETCH(int, ecf);
        QFETCH(QString, sit);
        QFETCH(QString, bev);
        QFETCH(int, fpa);
        QFETCH(bool, cancela);
        QFETCH(bool, autentica);
        MessageRecorder recorder;
        propriedades(bev, QStringLiteral("3"));
        Venda v;
        v.ecf = ecf;
        v.sit = sit;
        v.fpa = fpa;
        gravaVenda(v);
        auto tela = abre();
        QCOMPARE(tela->BtnEstorna->isEnabled(), cancela);
        QCOMPARE(tela->BtnAutentica->isEnabled(), autentica);
        // The shortcut is sent to the grid and not to the button, so a disabled button must stop
        // F11 as well: one sale sent when it is enabled, none otherwise.
        QTest::keyClick(tela->DBGItens, Qt::Key_F11);
        QCOMPARE(m_mall.enviadas.size(), autentica ? 1 : 0);
    }

    void estornoCaixaFechado()
    {
        MessageRecorder recorder;
        gravaVenda({});
        // A closing time in CXA_DHF is what marks the register as closed. The button stays enabled
        // all the same, since this rule is checked when the reversal is asked for.
        sql(QStringLiteral("UPDATE CAIXA SET CXA_DHF = CURRENT_TIMESTAMP"));
        auto tela = abre();
        QVERIFY(tela->BtnEstorna->isEnabled());
        QTest::keyClick(tela->DBGItens, Qt::Key_F8);
        QCOMPARE(recorder.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Caixa está fechado, não é permitido cancelar a venda!")});
        QVERIFY(tela->isVisible());
        QCOMPARE(tela->result(), 0);
    }

    void estornoConfirmado()
    {
        MessageRecorder recorder;
        gravaVenda({});
        m_servicos.estorna = true;
        // The first try gives a reason made of spaces, which must count as empty. No reply is
        // queued for it, as the refusal comes before the question.
        recorder.queueInput(QStringLiteral("   "));
        auto tela = abre();
        tela->BtnEstorna->click();
        QCOMPARE(recorder.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Obrigatório informar o motivo do cancelamento!")});
        QCOMPARE(tela->result(), 0);
        recorder.queueInput(QStringLiteral("cliente desistiu"));
        recorder.queueReply(MessageReply::Yes);
        tela->BtnEstorna->click();
        // Confirming only closes the form with result 1 and keeps the reason. The reversal itself
        // is a separate call to EstornaVenda, made here as the form's caller would make it.
        QCOMPARE(tela->result(), 1);
        QCOMPARE(tela->mMotivoCancel, QStringLiteral("cliente desistiu"));
        QVERIFY(tela->EstornaVenda());
        QCOMPARE(m_servicos.estornos.size(), 1);
        const PesVendaEstorno recebido = m_servicos.estornos.first();
        QCOMPARE(recebido.movCod, 1);
        QCOMPARE(recebido.inc, QStringLiteral("12345678909"));
        QCOMPARE(recebido.motivo, QStringLiteral("cliente desistiu"));
        // init does not reset the services, so the test puts them back as it found them for those
        // that follow.
        m_servicos.estorna = false;
        m_servicos.estornos.clear();
    }

    void autenticaNoShopping()
    {
        MessageRecorder recorder;
        gravaVenda({});
        auto tela = abre();
        tela->BtnAutentica->click();
        QCOMPARE(m_mall.enviadas.size(), 1);
        const TVendaIbasi &v = m_mall.enviadas.first();
        QCOMPARE(v.FCodigo, 1);
        QCOMPARE(v.FInscricao, QStringLiteral("12345678909"));
        QCOMPARE(v.FTotal, Currency::fromDouble(100));
        QCOMPARE(v.FCredito, Currency::fromDouble(10)); // instalment -1 is the customer's credit
        QCOMPARE(v.FTroco, Currency::fromDouble(5));
        // The credit is sent in its own field and must not appear among the instalments as well,
        // or the mall would count the 10 twice.
        QCOMPARE(v.FParcelas.size(), 1);
        QCOMPARE(v.FParcelas.first().FValor, Currency::fromDouble(95));
        // Result 2 tells the caller that the sale was authenticated, as opposed to 1 for a
        // reversal and 0 while nothing was done.
        QCOMPARE(tela->result(), 2);
        QCOMPARE(att(), QStringLiteral("AUT-778"));

        // Stored once: the same sale opens without the button.
        auto outra = abre();
        QVERIFY(!outra->BtnAutentica->isEnabled());
    }

    void autenticacaoRecusada()
    {
        MessageRecorder recorder;
        gravaVenda({});
        m_mall.resposta = {QStringLiteral("ERRO"), QString(), QStringLiteral("Loja não cadastrada")};
        auto tela = abre();
        tela->BtnAutentica->click();
        QCOMPARE(recorder.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Erro ao enviar atenticação para a IBASI!\rLoja não cadastrada")});
        QCOMPARE(tela->result(), 0);
        // A refusal leaves no trace in the sale, and the form stays ready with the button enabled,
        // so the user can try again.
        QVERIFY(att().isEmpty());
        QVERIFY(tela->BtnAutentica->isEnabled());
    }

    void registradaNoAbridorDeTelas()
    {
        // Once registered, the form can be created from its class name alone. The data module and
        // the services are members of the test class and so outlive this call.
        RegistraTelaPesVenda(*m_dm, m_servicos);
        QVERIFY(TFormulario::FabricaRegistrada(QStringLiteral("TFrmPesVenda")));
    }
};

PDV_TEST_MAIN(TstPesVenda)
#include "tst_pesvenda.moc"
