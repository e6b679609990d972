// The program's cloud services behind the update check and the version history, over the cloud
// SOAP client and a stand-in service: what the version box's choices put on the wire, the notes
// as the screen shows them, and the services installed for the run.
#include <shell/servicosnuvem.h>

#include <cloud/webservicenuvem.h>
#include <tests/support/stubserver.h>

#include <QtTest/QTest>

#include <tests/support/testmain.h>

class TstServicosNuvem : public QObject {
    Q_OBJECT

private slots:
    void historico_data()
    {
        QTest::addColumn<int>("escolha");
        QTest::addColumn<QByteArray>("pedido");
        const QByteArray data = "<data>2025-06-14T00:00:00Z</data>";
        QTest::newRow("versão em uso") << int(THistoricoVersaoRules::VersaoAtual)
                                       << "<versao>2501335</versao>" + data
                                              + "<quantidade>0</quantidade><versaoFiltro></versaoFiltro>";
        QTest::newRow("últimas 2") << int(THistoricoVersaoRules::Ultimas2)
                                   << "<versao></versao>" + data
                                          + "<quantidade>2</quantidade><versaoFiltro></versaoFiltro>";
        QTest::newRow("últimas 5") << int(THistoricoVersaoRules::Ultimas5)
                                   << "<versao></versao>" + data
                                          + "<quantidade>5</quantidade><versaoFiltro></versaoFiltro>";
        QTest::newRow("últimas 10") << int(THistoricoVersaoRules::Ultimas10)
                                    << "<versao></versao>" + data
                                           + "<quantidade>10</quantidade><versaoFiltro></versaoFiltro>";
        QTest::newRow("o ano todo") << int(THistoricoVersaoRules::UltimoAno)
                                    << "<versao>2501335</versao>" + data
                                           + "<quantidade>0</quantidade><versaoFiltro>2500101</versaoFiltro>";
    }
    void historico()
    {
        QFETCH(int, escolha);
        QFETCH(QByteArray, pedido);
        StubServer stub;
        stub.route("POST", "/dodedadorezev.asmx", [](const StubServer::Request &r) {
            if (r.header("SOAPAction") != "\"http://nuvem.example/GetVersaoSistema\"")
                return StubServer::Response::text("ação inesperada", 400);
            return StubServer::Response::xml(
                "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                "<GetVersaoSistemaResponse xmlns=\"http://nuvem.example\"><GetVersaoSistemaResult>"
                "<AzureVersaoSistema><sistema>8</sistema><descricao>25.013.35&#13;.NOVIDADE</descricao><data>"
                "2025-06-01T00:00:00</data><quantidade>0</quantidade></AzureVersaoSistema><AzureVersaoSistema>"
                "<sistema>8</sistema><descricao>25.013.30</descricao><data>2025-05-01T00:00:00</data><quantidade>0"
                "</quantidade></AzureVersaoSistema></GetVersaoSistemaResult></GetVersaoSistemaResponse>"
                "</soap:Body></soap:Envelope>");
        });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        WebServiceNuvemConfig c;
        c.url = QString::fromLatin1(stub.url("/dodedadorezev.asmx"));
        c.namespaceServico = QStringLiteral("http://nuvem.example");
        c.timeoutMs = 5000;
        TWebServiceNuvem ws(c);
        ServicosNuvem nuvem([&ws] { return &ws; });
        THistoricoVersaoRules rules(versaoSistemaService(), 8, QString(), false, QStringLiteral("2501335"));
        QCOMPARE(rules.historico(THistoricoVersaoRules::Escolha(escolha), QDate(2025, 6, 14)),
                 QStringLiteral("25.013.35\r.NOVIDADE\r\r\r25.013.30\r\r\r"));
        const QByteArray corpo = stub.requests().first().body;
        QVERIFY2(corpo.contains("<sistema>8</sistema>" + pedido + "</versao>"), corpo.constData());
    }

    // Installed for the program's run and taken back at its end; without the module's handle a
    // question fails as an unreachable service does.
    void instalacao()
    {
        {
            ServicosNuvem nuvem([]() -> dodedadorezevSoap * { return nullptr; });
            QCOMPARE(atualizacaoService(), static_cast<AtualizacaoService *>(&nuvem));
            QCOMPARE(versaoSistemaService(), static_cast<VersaoSistemaService *>(&nuvem));
            QVERIFY_THROWS_EXCEPTION(std::exception, nuvem.GetAtualizacao(AzureAtualizacao()));
            THistoricoVersaoRules rules(versaoSistemaService(), 8, QStringLiteral("2601101"), true);
            QCOMPARE(rules.descricaoAtualizacao(), THistoricoVersaoRules::falhaTexto());
        }
        QVERIFY(!atualizacaoService());
        QVERIFY(!versaoSistemaService());
    }
};

PDV_TEST_MAIN(TstServicosNuvem)
#include "tst_servicosnuvem.moc"
