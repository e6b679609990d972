// The PIX charge against a stand-in provider over HTTPS: the token, create and read requests as
// the provider sees them, the charge's row in MOVIMENTOPIX, the error log, the provider's
// refusals, and "Pagamento por Pix" driven by its keys until the charge is paid.
#include <payment/controllerpix.h>
#include <payment/movvendapix.h>

#include <core/clientdataset.h>
#include <core/machineaddress.h>
#include <core/sistema.h>
#include <platform/pdverror.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <atomic>

namespace {

const QByteArray kId = "a1b2c3d4-0001";

// A 1x1 PNG, as the provider's QR page wraps it.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

} // namespace

class TstMovVendaPix : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    std::unique_ptr<StubServer> m_stub;
    // What the stand-in answers: the create's status, the read's charge status and errors.
    std::atomic<int> m_statusCria{201};
    std::atomic<int> m_statusToken{200};
    std::atomic<int> m_criadas{0};
    QMutex m_mutex;
    QByteArray m_statusLeitura = "ACTIVE";
    QByteArray m_errosLeitura = "[]";
    bool m_comQrCode = true;

    RuzevSpeedConfig config() const
    {
        RuzevSpeedConfig c;
        c.url = QString::fromLatin1(m_stub->url(""));
        c.arquivoCA = m_stub->certificatePath();
        c.arquivoLog = RuzevSpeedConfig::daInstalacao(m_f.dm->Sistema()).arquivoLog;
        return c;
    }
    TVOPix pedido() const
    {
        TVOPix p;
        p.Conta = 3;
        p.Valor = Currency::fromString(QStringLiteral("1.234,56"));
        p.Descricao = QStringLiteral("Compra na LOJA - 12.345.678/0001-95");
        p.Duracao = 3600;
        p.NomeCliente = QStringLiteral("MARIA");
        p.InscricaoCliente = QStringLiteral("12345678909");
        return p;
    }
    void leitura(const QByteArray &status, const QByteArray &erros = "[]")
    {
        QMutexLocker l(&m_mutex);
        m_statusLeitura = status;
        m_errosLeitura = erros;
    }
    QList<StubServer::Request> pedidos(const QByteArray &caminho) const
    {
        QList<StubServer::Request> l;
        for (const StubServer::Request &r : m_stub->requests())
            if (r.path == caminho)
                l << r;
        return l;
    }

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/pix-data")));
        qputenv("PDV_USER_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/pix-user")));
    }
    void init()
    {
        m_statusCria = 201;
        m_statusToken = 200;
        m_criadas = 0;
        leitura("ACTIVE");
        m_comQrCode = true;
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.exec(QStringLiteral("insert into CONTA (CTA_COD, CTA_NOM, CTA_SIT) values (3, 'BANCO PIX', 'A')"));
        m_f.exec(QStringLiteral("insert into CONTRATOZOV (ZOV_COD, ZOV_USU, ZOV_SEN) values (1, 'loja', 's3nh@')"));
        m_f.exec(QStringLiteral("insert into CONTRATOZOVCONTAS (SPC_ZOV, SPC_CTA, SPC_UID, SPC_KEY, SPC_SEC) "
                                "values (1, 3, 'acc-77', 'chave', 'segredo')"));
        m_stub = std::make_unique<StubServer>(StubServer::Mode::Https);
        m_stub->route("POST", "/oauth2/token", [this](const StubServer::Request &) {
            const int s = m_statusToken;
            if (s >= 400)
                return StubServer::Response::text("credenciais invalidas", s);
            return StubServer::Response::json(R"({"access_token":"tok-1","expires_in":300,"token_type":"Bearer"})", s);
        });
        m_stub->route("POST", "/api/v1/pix/dynamic", [this](const StubServer::Request &) {
            // Every charge its own id, the first kId.
            const int n = ++m_criadas;
            const QByteArray id = n == 1 ? kId : kId + "-" + QByteArray::number(n);
            return StubServer::Response::json("{\"id\":\"" + id + "\",\"status\":\"CREATED\"}", m_statusCria);
        });
        m_stub->route("GET", "/api/v1/pix/*", [this](const StubServer::Request &r) {
            QMutexLocker l(&m_mutex);
            const QByteArray id = r.path.mid(int(qstrlen("/api/v1/pix/")));
            QByteArray qr = m_comQrCode ? "\"qrcodeLocation\":\"" + m_stub->url("/qr/" + id) + "\"," : QByteArray();
            return StubServer::Response::json(
                "{\"id\":\"" + id + "\",\"status\":\"" + m_statusLeitura + "\",\"amount\":1234.56,"
                "\"emv\":\"00020126580014br.gov.bcb.pix\"," + qr + "\"payerName\":\"MARIA\","
                "\"payerCpfCnpj\":\"12345678909\",\"revision\":2,\"errors\":" + m_errosLeitura + "}");
        });
        m_stub->route("GET", "/qr/*", [](const StubServer::Request &) {
            return StubServer::Response::text("<div align='center'><img width='300px' height='300px' "
                                              "src=data:image/png;base64," + kPng.toBase64() + "/></div>");
        });
        QVERIFY2(m_stub->start(), qPrintable(m_stub->errorString()));
        qputenv("PDV_PIX_BASE_ADDRESS", m_stub->url(""));
        qputenv("PDV_PIX_CA_FILE", QFile::encodeName(m_stub->certificatePath()));
    }
    void cleanup()
    {
        m_stub.reset();
        m_f.desmonta();
        qunsetenv("PDV_PIX_BASE_ADDRESS");
        qunsetenv("PDV_PIX_CA_FILE");
    }

    // Token with the contract's user and password, the charge under the bearer token, the read
    // of the new id; the row keeps account, payer and this station.
    void criaEConsulta()
    {
        TControllerPix c(m_f.dm->Conexao(), config());
        const TVOPix lido = c.CriareConsultar(pedido());
        QCOMPARE(lido.Id, QString::fromLatin1(kId));
        QCOMPARE(lido.Conta, 3);
        QCOMPARE(lido.Status, QStringLiteral("ACTIVE"));

        const auto token = pedidos("/oauth2/token");
        QCOMPARE(token.size(), 2);
        QCOMPARE(token.first().header("Authorization"), "Basic " + QByteArray("loja:s3nh@").toBase64());
        const QJsonObject t = QJsonDocument::fromJson(token.first().body).object();
        QCOMPARE(t.value(QStringLiteral("grant_type")).toString(), QStringLiteral("client_credentials"));
        QCOMPARE(t.value(QStringLiteral("role")).toString(), QStringLiteral("company"));
        QCOMPARE(token.first().header("User-Agent"), QByteArray("insomnia/2021.4.1"));

        const auto cria = pedidos("/api/v1/pix/dynamic");
        QCOMPARE(cria.size(), 1);
        QCOMPARE(cria.first().header("Authorization"), QByteArray("Bearer tok-1"));
        const QJsonObject o = QJsonDocument::fromJson(cria.first().body).object();
        QCOMPARE(o.value(QStringLiteral("accountId")).toString(), QStringLiteral("acc-77"));
        QCOMPARE(o.value(QStringLiteral("amount")).toDouble(), 1234.56);
        QCOMPARE(o.value(QStringLiteral("duration")).toInt(), 3600);
        QCOMPARE(o.value(QStringLiteral("payerCpfCnpj")).toString(), QStringLiteral("12345678909"));
        QVERIFY(o.value(QStringLiteral("tags")).isArray());
        // Client key and secret stay home.
        QVERIFY(!cria.first().body.contains("segredo"));
        QCOMPARE(pedidos("/api/v1/pix/" + kId).size(), 1);

        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from MOVIMENTOPIX")).toInt(), 1);
        QCOMPARE(m_f.scalar(QStringLiteral("select MPX_STS from MOVIMENTOPIX")).toString().trimmed(), QStringLiteral("ACTIVE"));
        QCOMPARE(m_f.scalar(QStringLiteral("select MPX_CTA from MOVIMENTOPIX")).toInt(), 3);
        QCOMPARE(m_f.scalar(QStringLiteral("select MPX_NOM from MOVIMENTOPIX")).toString().trimmed(), QStringLiteral("MARIA"));
        QCOMPARE(Currency::fromVariant(m_f.scalar(QStringLiteral("select MPX_VLR from MOVIMENTOPIX"))),
                 Currency::fromString(QStringLiteral("1234.56")));
        const QString mac = m_f.scalar(QStringLiteral("select MPX_MAC from MOVIMENTOPIX")).toString().trimmed();
        QCOMPARE(mac, GetMacAddress());
        if (!mac.isEmpty())
            QVERIFY(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$")).match(mac).hasMatch());
    }

    // A read with errors writes the whole reply to the log, replacing the last one, and still
    // updates the row; a read without errors leaves the log alone.
    void leituraComErrosVaiAoLog()
    {
        TControllerPix c(m_f.dm->Conexao(), config());
        QFile::remove(config().arquivoLog);
        c.CriareConsultar(pedido());
        QVERIFY(!QFile::exists(config().arquivoLog));
        leitura("FAILED", R"(["conta ", "bloqueada"])");
        TVOPix lido = c.BuscarPorId(QString::fromLatin1(kId), 3);
        QCOMPARE(lido.Erros, QStringLiteral("conta bloqueada"));
        QFile f(config().arquivoLog);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("\"bloqueada\""));
        f.close();
        leitura("FAILED", R"(["outro"])");
        c.BuscarPorId(QString::fromLatin1(kId), 3);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray log = f.readAll();
        QVERIFY(log.contains("outro") && !log.contains("bloqueada"));
        QCOMPARE(m_f.scalar(QStringLiteral("select MPX_STS from MOVIMENTOPIX")).toString().trimmed(), QStringLiteral("FAILED"));
    }

    // What the provider refuses ends the operation with its message; a creation without an
    // id stores nothing and is not read.
    void recusas_data()
    {
        QTest::addColumn<int>("token");
        QTest::addColumn<int>("cria");
        QTest::addColumn<QString>("inicio");
        QTest::newRow("token 401") << 401 << 201 << QStringLiteral("Não foi possível se conectar a RuzevSpeed.\ncredenciais invalidas");
        QTest::newRow("token 202") << 202 << 201 << QStringLiteral("Erro ao gerar o token!\n");
        QTest::newRow("criação 200 sem id") << 200 << 200 << QStringLiteral("Não foi possível se conectar a RuzevSpeed.\n");
        QTest::newRow("criação 500") << 200 << 500 << QStringLiteral("Não foi possível se conectar a RuzevSpeed.\n");
    }
    void recusas()
    {
        QFETCH(int, token);
        QFETCH(int, cria);
        QFETCH(QString, inicio);
        m_statusToken = token;
        m_statusCria = cria;
        TControllerPix c(m_f.dm->Conexao(), config());
        QString erro;
        try {
            c.CriareConsultar(pedido());
        } catch (const PdvError &e) {
            erro = e.message();
        }
        QVERIFY2(erro.startsWith(inicio), qPrintable(erro));
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from MOVIMENTOPIX")).toInt(), 0);
        QCOMPARE(pedidos("/api/v1/pix/" + kId).size(), 0);
    }

    // A provider whose certificate this station does not trust is not talked to.
    void parNaoConfiavel()
    {
        RuzevSpeedConfig semCA = config();
        semCA.arquivoCA.clear();
        TControllerPix c(m_f.dm->Conexao(), semCA);
        QVERIFY_THROWS_EXCEPTION(PdvError, c.CriareConsultar(pedido()));
        QCOMPARE(m_stub->requests().size(), 0);
    }

    // The cashier's road: the amount and QR code shown, F8 before the payment is refused, F8
    // after it closes with OK; the printout is valid an hour from the dialog's creation.
    void dialogoAtePagar()
    {
        MessageRecorder mensagens;
        TControllerPix c(m_f.dm->Conexao(), config());
        TFrmMovVendaPix d(nullptr, m_f.dm.get(), c, pedido());
        d.resize(1366 / 2, 768 - 60);
        QVERIFY(d.mRetornoPix);
        QCOMPARE(d.LblValor->text(), QStringLiteral("Valor do pagamento R$ 1.234,56"));
        QVERIFY(!d.ImgQrCode->pixmap().isNull());
        QVERIFY(d.Timer1->isActive());
        QCOMPARE(d.Timer1->interval(), 30000);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::keyClick(&d, Qt::Key_F8);
        QCOMPARE(mensagens.texts(MessageKind::Information), QStringList{QStringLiteral("Pagamento ainda não efetuado!")});
        QVERIFY(d.isVisible());

        const TClientDataSet &imp = d.DadosImpressao();
        const QDateTime criacao = imp.FieldByName(QStringLiteral("MOV_DTE"))->AsDateTime();
        QCOMPARE(criacao, d.mDataCriacao);
        QCOMPARE(imp.FieldByName(QStringLiteral("MOV_DTV"))->AsDateTime(), criacao.addSecs(3600));
        QCOMPARE(imp.FieldByName(QStringLiteral("MOV_EMV"))->AsString(), QStringLiteral("00020126580014br.gov.bcb.pix"));

        leitura("LIQUIDATED");
        QTest::keyClick(&d, Qt::Key_F8);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.Timer1->isActive());
        QCOMPARE(m_f.scalar(QStringLiteral("select MPX_STS from MOVIMENTOPIX")).toString().trimmed(),
                 QStringLiteral("LIQUIDATED"));
    }

    // Esc reads the charge once more: paid meanwhile, the dialog still ends with OK; not paid,
    // Cancel. A refusal at creation shows the reason and gives no charge.
    void cancelaRele_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<int>("resultado");
        QTest::newRow("pago") << QByteArray("LIQUIDATED") << int(QDialog::Accepted);
        QTest::newRow("aberto") << QByteArray("ACTIVE") << int(QDialog::Rejected);
    }
    void cancelaRele()
    {
        QFETCH(QByteArray, status);
        QFETCH(int, resultado);
        MessageRecorder mensagens;
        m_comQrCode = false;
        TControllerPix c(m_f.dm->Conexao(), config());
        TFrmMovVendaPix d(nullptr, m_f.dm.get(), c, pedido());
        QVERIFY(d.mRetornoPix);
        QVERIFY(d.ImgQrCode->pixmap().isNull());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        leitura(status);
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(d.result(), resultado);
        QVERIFY(mensagens.texts().isEmpty());
    }
    void falhaNaCriacao()
    {
        MessageRecorder mensagens;
        leitura("FAILED", R"(["sem saldo"])");
        TControllerPix c(m_f.dm->Conexao(), config());
        TFrmMovVendaPix d(nullptr, m_f.dm.get(), c, pedido());
        QVERIFY(!d.mRetornoPix);
        QCOMPARE(mensagens.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Erro ao gerar o pix na zov!\n\n\n\nsem saldo")});
    }

    // The payment form's dialog with the provider the installation names: an unpaid dialog left
    // gives no charge, a paid one its id.
    void dialogoDaVenda()
    {
        MessageRecorder mensagens;
        TDialogoPixVenda dialogo(nullptr, *m_f.dm, RuzevSpeedConfig::daInstalacao(m_f.dm->Sistema()));
        mensagens.queueForm([](QDialog *) { return int(QDialog::Rejected); });
        QCOMPARE(dialogo.CobraPix(pedido()), QString());
        mensagens.queueForm([this](QDialog *d) {
            leitura("LIQUIDATED");
            QTest::keyClick(d, Qt::Key_F8);
            return d->result();
        });
        QCOMPARE(dialogo.CobraPix(pedido()), QString::fromLatin1(kId + "-2"));
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from MOVIMENTOPIX")).toInt(), 2);
    }

    // The customer pays after the cashier left the dialog with Esc: the record still says active
    // until the sale's next F8 asks the provider again, which finds it paid; a charge still
    // unpaid stays active, and nothing is created.
    void pagaDepoisDoEsc()
    {
        MessageRecorder mensagens;
        TDialogoPixVenda dialogo(nullptr, *m_f.dm, RuzevSpeedConfig::daInstalacao(m_f.dm->Sistema()));
        TVOPix p = pedido();
        p.Movimento = 41;
        mensagens.queueForm([](QDialog *) { return int(QDialog::Rejected); });
        QCOMPARE(dialogo.CobraPix(p), QString());
        TDAOPix dao(m_f.dm->Conexao());
        QCOMPARE(dao.Ativos(41).size(), 1);
        dialogo.ReleCobrancas(41);
        QCOMPARE(dao.Ativos(41).size(), 1);
        QVERIFY(dao.Pagos(41).isEmpty());
        leitura("LIQUIDATED");
        dialogo.ReleCobrancas(41);
        QVERIFY(dao.Ativos().isEmpty());
        const QList<TVOPix> pagos = dao.Pagos(41);
        QCOMPARE(pagos.size(), 1);
        QCOMPARE(pagos.first().Id, QString::fromLatin1(kId));
        QCOMPARE(int(m_criadas), 1);
    }
};

PDV_TEST_MAIN(TstMovVendaPix)
#include "tst_movvendapix.moc"
