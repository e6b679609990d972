// The sibling programs' requests over the local socket: the cash statement printed with the
// printer free, the busy replies, the reload request and the gift-card receipt by its entry.
#include <shell/mensagensprincipal.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QtTest>

class TstMensagensPrincipal : public QObject {
    Q_OBJECT

    QString m_estado = QStringLiteral("LIVRE");
    QStringList m_impressos;
    int m_recargas = 0;
    std::unique_ptr<MensagensPrincipal> m_servidor;
    QString m_nome;

    // Sends one line as another program would and gathers the replies until the frame closes.
    QList<QJsonObject> envia(const QByteArray &linha)
    {
        QLocalSocket s;
        s.connectToServer(m_nome);
        if (!s.waitForConnected(2000))
            return {QJsonObject{{QStringLiteral("erro"), s.errorString()}}};
        s.write(linha + '\n');
        s.flush();
        QByteArray tudo;
        QElapsedTimer t;
        t.start();
        while (s.state() == QLocalSocket::ConnectedState && t.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            s.waitForReadyRead(20);
            tudo += s.readAll();
        }
        tudo += s.readAll();
        QList<QJsonObject> r;
        for (const QByteArray &l : tudo.split('\n'))
            if (!l.trimmed().isEmpty())
                r << QJsonDocument::fromJson(l).object();
        return r;
    }

private slots:
    void init()
    {
        m_estado = QStringLiteral("LIVRE");
        m_impressos.clear();
        m_recargas = 0;
        AcoesMensagens a;
        a.estadoECF = [this] { return m_estado; };
        a.recarrega = [this] { ++m_recargas; };
        a.imprimeExtratoCaixa = [this](const QDate &d, int p) {
            m_impressos << QStringLiteral("extrato %1 %2").arg(d.toString(QStringLiteral("dd/MM/yyyy"))).arg(p);
        };
        a.imprimeRecargaCartaoPresente = [this](const QString &json) { m_impressos << json; };
        a.saldoCartaoPresente = [](const QDate &d, int p, int l) -> std::optional<Currency> {
            if (d == QDate(2025, 12, 14) && p == 1 && l == 7)
                return Currency::fromDecimal(1999, 2);
            return std::nullopt;
        };
        m_servidor = std::make_unique<MensagensPrincipal>(a);
        m_nome = QStringLiteral("TFrmPrincipalPAF-teste-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(m_servidor->inicia(m_nome));
    }
    void cleanup() { m_servidor.reset(); }

    void pedidos_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QByteArray>("pedido");
        QTest::addColumn<QStringList>("impressos");
        QTest::addColumn<QStringList>("destinos");  // windows that get the busy reply (1, 0)
        QTest::addColumn<int>("recargas");
        const QByteArray extrato = R"({"msg":1024,"wparam":"20251214","lparam":"2"})";
        const QByteArray cartao = R"({"msg":1124,"data":"2025-12-14","periodo":1,"lancamento":7})";
        QTest::newRow("extrato com impressora livre")
            << QStringLiteral("LIVRE") << extrato << QStringList{QStringLiteral("extrato 14/12/2025 2")} << QStringList{} << 0;
        QTest::newRow("extrato com impressora em venda")
            << QStringLiteral("VENDA") << extrato << QStringList{} << QStringList{QStringLiteral("TFrmMovCaixa")} << 0;
        QTest::newRow("recarga das configurações")
            << QStringLiteral("VENDA") << QByteArray(R"({"msg":1024,"wparam":"0","lparam":"0"})") << QStringList{}
            << QStringList{} << 1;
        QTest::newRow("data inválida não imprime")
            << QStringLiteral("LIVRE") << QByteArray(R"({"msg":1024,"wparam":"20251341","lparam":"2"})") << QStringList{}
            << QStringList{} << 0;
        QTest::newRow("recibo de cartão presente")
            << QStringLiteral("LIVRE") << cartao
            << QStringList{QStringLiteral(R"({"FMCRP_DTA":"14/12/2025","FMCRP_PER":1,"FMCRP_MCX":7,"FMCRP_SLD":19.99})")}
            << QStringList{} << 0;
        const QStringList telasCartao{QStringLiteral("TFrmMovCartaoPresenteEstorna"), QStringLiteral("TFrmMovCartaoPresente")};
        QTest::newRow("cartão presente com impressora em venda")
            << QStringLiteral("VENDA") << cartao << QStringList{} << telasCartao << 0;
        QTest::newRow("cartão presente de lançamento inexistente")
            << QStringLiteral("LIVRE") << QByteArray(R"({"msg":1124,"data":"2025-12-14","periodo":1,"lancamento":8})")
            << QStringList{} << telasCartao << 0;
        QTest::newRow("linha que não é pedido") << QStringLiteral("LIVRE") << QByteArray("olá") << QStringList{}
                                                << QStringList{} << 0;
    }
    void pedidos()
    {
        QFETCH(QString, estado);
        QFETCH(QByteArray, pedido);
        QFETCH(QStringList, impressos);
        QFETCH(QStringList, destinos);
        QFETCH(int, recargas);
        m_estado = estado;
        const QList<QJsonObject> respostas = envia(pedido);
        QStringList recebidos;
        for (const QJsonObject &r : respostas) {
            QVERIFY2(!r.contains(QStringLiteral("erro")), qPrintable(r.value(QStringLiteral("erro")).toString()));
            QCOMPARE(r.value(QStringLiteral("wparam")).toInt(), 1);
            QCOMPARE(r.value(QStringLiteral("lparam")).toInt(), 0);
            QCOMPARE(r.value(QStringLiteral("msg")).toInt(), int(pedido.contains("1124") ? kMsgCartaoPresente : kMsgExtratoCaixa));
            recebidos << r.value(QStringLiteral("destino")).toString();
        }
        QCOMPARE(recebidos, destinos);
        QCOMPARE(m_impressos, impressos);
        QCOMPARE(m_recargas, recargas);
    }

    // A second frame does not take over the socket of one that answers.
    void segundoServidorNaoTomaOSocket()
    {
        MensagensPrincipal outro(AcoesMensagens{});
        QVERIFY(!outro.inicia(m_nome));
        QCOMPARE(outro.erro(), m_nome + QStringLiteral(" já está em uso."));
        QCOMPARE(envia(R"({"msg":1024,"wparam":"20251214","lparam":"2"})").size(), 0);
        QCOMPARE(m_impressos.size(), 1);
    }

    // A socket the system refuses (its path past the address length) is no frame holding it:
    // the reason given is the refusal's.
    void socketRecusadoDizPorQue()
    {
        MensagensPrincipal outro(AcoesMensagens{});
        const QString longo = QDir::tempPath() + QLatin1Char('/') + QString(120, QLatin1Char('x'));
        QVERIFY(!outro.inicia(longo));
        QVERIFY(!outro.erro().isEmpty());
        QVERIFY2(!outro.erro().contains(QStringLiteral("em uso")), qPrintable(outro.erro()));
        QVERIFY(outro.nome().isEmpty());
    }
};

QTEST_MAIN(TstMensagensPrincipal)
#include "tst_mensagensprincipal.moc"
