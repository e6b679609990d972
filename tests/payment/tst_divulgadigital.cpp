// The digital-marketing post of a finished sale: the JSON body as the service reads it, and the
// POST to a stand-in service over HTTPS (headers, answers, an untrusted or unreachable service).
#include <payment/controllerdivulgadigital.h>

#include <tests/support/stubserver.h>
#include <tests/support/testsupport.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

// Builds one sale, turns it into the JSON body and posts it to a local stub, checking both the
// text sent and the true or false that Grava returns. The data rows vary the sale from
// vendaDivulgada, the stub's answer or the connection one case at a time, so a failure names its
// cause. The body test calls Json directly; the posting tests go through Grava and then look at
// what the stub recorded. The stub is started before its address is read, and its certificate goes
// into arquivoCA so that the client can accept the connection.
class TstDivulgaDigital : public QObject {
    Q_OBJECT

    static TVODivulgaDigitalVenda vendaDivulgada()
    {
        TVODivulgaDigitalVenda v;
        v.CPFCNPJ = QStringLiteral("52998224725");
        v.DataPedido = QDate(2026, 3, 7);
        v.Email = QStringLiteral("maria@example.com");
        v.Nascimento = QDate(1990, 11, 2);
        v.NomeCliente = QStringLiteral("MARIA JOSÉ");
        v.NumeroPedido = 815;
        v.Celular = QStringLiteral("11987654321");
        // A single decimal digit on purpose: the body must pad it to 1234.50.
        v.ValorTransacao = Currency::fromString(QStringLiteral("1234.5"));
        return v;
    }

private slots:
    void corpoJson_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("data do pedido") << "" << "dataPedido" << "2026-03-07";
        QTest::newRow("nascimento") << "" << "nascimento" << "1990-11-02";
        // A null QDate is sent as 1899-12-30, not as an empty text or a missing key.
        QTest::newRow("sem nascimento vai a data zero") << "semNascimento" << "nascimento" << "1899-12-30";
        QTest::newRow("valor com duas casas e ponto") << "" << "valorTransacao" << "1234.50";
        QTest::newRow("valor sem separador de milhar") << "milhao" << "valorTransacao" << "1000000.00";
        // 10.005 lies halfway between two cents and must go up; truncating it, or rounding halves
        // to even, would give 10.00.
        QTest::newRow("centavos arredondados") << "centavos" << "valorTransacao" << "10.01";
        QTest::newRow("numero em texto") << "" << "numeroPedido" << "815";
        QTest::newRow("cartao vazio") << "" << "cartaoId" << "";
        // The expected number is the default of a freshly built sale, which the case copies over
        // the seeded one.
        QTest::newRow("celular padrao") << "semCelular" << "telefoneCelular" << "99999959999";
        QTest::newRow("nome") << "" << "nomeCliente" << "MARIA JOSÉ";
    }
    void corpoJson()
    {
        QFETCH(QString, caso);
        QFETCH(QString, chave);
        QFETCH(QString, esperado);
        TVODivulgaDigitalVenda v = vendaDivulgada();
        // An empty caso matches no branch and leaves the sale as built.
        if (caso == QLatin1String("semNascimento"))
            v.Nascimento = QDate();
        else if (caso == QLatin1String("milhao"))
            v.ValorTransacao = Currency(1000000);
        else if (caso == QLatin1String("centavos"))
            v.ValorTransacao = Currency::fromString(QStringLiteral("10.005"));
        else if (caso == QLatin1String("semCelular"))
            v.Celular = TVODivulgaDigitalVenda().Celular;
        // Text that does not parse gives an empty object, which the size check below then catches.
        const QJsonObject o = QJsonDocument::fromJson(TEndpointDivulgaDigitalVenda::Json(v)).object();
        // Pins the whole set of keys, so a field added to or dropped from the body fails in each
        // row.
        QCOMPARE(o.size(), 9);
        // Every value goes as text.
        for (auto it = o.begin(); it != o.end(); ++it)
            QVERIFY2(it.value().isString(), qPrintable(it.key()));
        QCOMPARE(o.value(chave).toString(), esperado);
    }

    // One POST to the address as configured, with the bearer token and the client's user agent;
    // only 200 counts as sent.
    void postAoServico_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("enviado");
        QTest::newRow("aceito") << 200 << true;
        QTest::newRow("criado nao e 200") << 201 << false;
        QTest::newRow("erro do servico") << 500 << false;
        QTest::newRow("token recusado") << 401 << false;
    }
    void postAoServico()
    {
        QFETCH(int, status);
        QFETCH(bool, enviado);
        StubServer stub(StubServer::Mode::Https);
        // The status is captured by value, so the handler keeps this row's number.
        stub.route("POST", "/api/vendas", [status](const StubServer::Request &) {
            return StubServer::Response::json("{}", status);
        });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TVOParametroDivulgaDigital p;
        p.URL = QString::fromLatin1(stub.url("/api/vendas"));
        p.Token = QStringLiteral("tk-secreto");
        p.Venda = vendaDivulgada();
        p.arquivoCA = stub.certificatePath();
        QCOMPARE(TControllerDivulgaDigital::Grava(p), enviado);
        // One request even after 500 or 401: a refused post is not repeated.
        QCOMPARE(stub.requests().size(), 1);
        const StubServer::Request r = stub.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tk-secreto"));
        QCOMPARE(r.header("User-Agent"), QByteArray("insomnia/2021.4.1"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Accept"), QByteArray("*/*"));
        // Compared byte for byte, so key order and spacing must match what Json gives for the same
        // sale.
        QCOMPARE(r.body, TEndpointDivulgaDigitalVenda::Json(p.Venda));
    }

    // Nothing reaches a service whose certificate is not trusted, nor one over plain http (the
    // token would travel in clear); an unreachable one just answers false.
    void servicoNaoConfiavelOuFora_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("certificado nao confiavel") << "semCA";
        QTest::newRow("http sem tls") << "http";
        QTest::newRow("servico fora do ar") << "fora";
    }
    void servicoNaoConfiavelOuFora()
    {
        QFETCH(QString, caso);
        StubServer stub(caso == QLatin1String("http") ? StubServer::Mode::Http : StubServer::Mode::Https);
        stub.route("POST", "/api/vendas", [](const StubServer::Request &) { return StubServer::Response::json("{}"); });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TVOParametroDivulgaDigital p;
        p.URL = QString::fromLatin1(stub.url("/api/vendas"));
        p.Token = QStringLiteral("tk");
        p.Venda = vendaDivulgada();
        // Bounds the wait, so that a connection that never completes cannot hold up the run.
        p.timeoutMs = 5000;
        if (caso != QLatin1String("semCA"))
            p.arquivoCA = stub.certificatePath();
        // The address was taken while the stub was running, so it stays well formed but leads to a
        // stopped service.
        if (caso == QLatin1String("fora")) {
            stub.stop();
            QVERIFY(stub.waitForStopped(5000));
        }
        QVERIFY(!TControllerDivulgaDigital::Grava(p));
        // Tells a post that was never delivered from one that was delivered and then answered with
        // a failure.
        QVERIFY(stub.requests().isEmpty());
    }
};

// The class is defined in a .cpp, so its generated moc code has to be included here, after the
// definition.
PDV_TEST_GUILESS_MAIN(TstDivulgaDigital)
#include "tst_divulgadigital.moc"
