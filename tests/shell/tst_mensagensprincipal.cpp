// The sibling programs' requests over the local socket: the cash statement printed with the
// printer free, the busy replies, the reload request and the gift-card receipt; and how the
// two messages' numbers are read.
#include <shell/mensagensprincipal.h>

#include <platform/pdverror.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {
// The frame's side of the requests: a printer state, printouts that succeed or not, a log.
class AcoesTeste : public AcoesMensagens {
public:
    // With the printer free by default, a test that sets no state gets its printout.
    QString estado = QStringLiteral("LIVRE");
    bool imprime = true;
    bool recargaFalha = false;
    QStringList impressos;
    QStringList falhas;
    int recargas = 0;

    QString VerificaEstadoECF() override { return estado; }
    void recarrega() override
    {
        // Counted before the throw, so a reload that fails still shows it was attempted.
        ++recargas;
        if (recargaFalha)
            throw std::runtime_error("conexão perdida");
    }
    bool ImprimeExtratoCaixa(const QDate &d, int p) override
    {
        // Recorded only when the printout succeeds; with `imprime` false the list stays empty and
        // the server is told false.
        if (imprime)
            impressos << QStringLiteral("extrato %1 %2").arg(d.toString(QStringLiteral("dd/MM/yyyy"))).arg(p);
        return imprime;
    }
    bool ImprimeRecargaCartaoPresenteECF(const QString &json) override
    {
        if (imprime)
            impressos << json;
        return imprime;
    }
    void falhaPedido(const std::exception &e) override { falhas << QString::fromUtf8(e.what()); }
};
} // namespace

// Client and server share this one process and thread, the server working on `m_acoes` while the
// tests change its state and read its lists.
class TstMensagensPrincipal : public QObject {
    Q_OBJECT

    AcoesTeste m_acoes;
    // Given to the second servers, which must be refused; anything recorded here would mean one of
    // them had served a request.
    AcoesTeste m_semUso;
    // Declared after `m_acoes`, so it is destroyed before the object it works on.
    std::unique_ptr<MensagensPrincipal> m_servidor;
    QString m_nome;

    // Sends one line as another program would and gathers the replies until the frame closes.
    QList<QJsonObject> envia(const QByteArray &linha)
    {
        QLocalSocket s;
        s.connectToServer(m_nome);
        // A failed connection comes back as one object with "erro", never as an empty list, so a
        // test expecting no reply cannot pass because nobody was listening.
        if (!s.waitForConnected(2000))
            return {QJsonObject{{QStringLiteral("erro"), s.errorString()}}};
        // The newline ends the request.
        s.write(linha + '\n');
        s.flush();
        QByteArray tudo;
        QElapsedTimer t;
        t.start();
        // The server closing the connection ends the wait; 3 s is the ceiling, after which
        // whatever has arrived is returned.
        while (s.state() == QLocalSocket::ConnectedState && t.elapsed() < 3000) {
            // The server runs in this same thread, so without turning the event loop here it would
            // never read the request or reply.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            s.waitForReadyRead(20);
            tudo += s.readAll();
        }
        // Takes the bytes that came together with the disconnection, after the last pass of the
        // loop.
        tudo += s.readAll();
        QList<QJsonObject> r;
        // One reply per line: a gift-card refusal brings two. A line that is not JSON becomes an
        // empty object, whose wparam reads 0 and fails the comparison with 1 in pedidos().
        for (const QByteArray &l : tudo.split('\n'))
            if (!l.trimmed().isEmpty())
                r << QJsonDocument::fromJson(l).object();
        return r;
    }

private slots:
    // Runs before every data row too, so counters and lists start from zero; cleanup() has already
    // destroyed the server that used the old values.
    void init()
    {
        m_acoes = AcoesTeste();
        m_servidor = std::make_unique<MensagensPrincipal>(m_acoes);
        // The process number in the name keeps two runs of the test at the same time from
        // disputing one socket.
        m_nome = QStringLiteral("TFrmPrincipalPAF-teste-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(m_servidor->inicia(m_nome));
    }
    void cleanup() { m_servidor.reset(); }

    void pedidos_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("imprime");
        QTest::addColumn<QByteArray>("pedido");
        QTest::addColumn<QStringList>("impressos");
        QTest::addColumn<QStringList>("destinos");  // windows that get the busy reply (1, 0)
        QTest::addColumn<int>("recargas");
        QTest::addColumn<QStringList>("falhas");    // what the program's handler is given
        // wparam is the date as year, month and day, lparam the period: 20251214 and 2 print
        // "extrato 14/12/2025 2".
        const QByteArray extrato = R"({"msg":1024,"wparam":"20251214","lparam":"2"})";
        // The date with the period as ninth digit, then a leading 1, three digits of the entry and
        // the balance in cents: 1|007|1999 is entry 7 with 19,99.
        const QByteArray cartao = R"({"msg":1124,"wparam":"202512141","lparam":"10071999"})";
        const QStringList caixa{QStringLiteral("TFrmMovCaixa")};
        // Both windows are told, in this order; the lists are compared position by position.
        const QStringList telasCartao{QStringLiteral("TFrmMovCartaoPresenteEstorna"), QStringLiteral("TFrmMovCartaoPresente")};
        QTest::newRow("extrato com impressora livre")
            << "LIVRE" << true << extrato << QStringList{QStringLiteral("extrato 14/12/2025 2")} << QStringList{} << 0
            << QStringList{};
        QTest::newRow("extrato com impressora em venda")
            << "VENDA" << true << extrato << QStringList{} << caixa << 0 << QStringList{};
        // A printout that returns false is answered like a busy printer.
        QTest::newRow("extrato que não sai") << "LIVRE" << false << extrato << QStringList{} << caixa << 0 << QStringList{};
        // Both numbers zero ask for the reload, which goes ahead even with the printer in a sale.
        QTest::newRow("recarga das configurações")
            << "VENDA" << true << QByteArray(R"({"msg":1024,"wparam":"0","lparam":"0"})") << QStringList{}
            << QStringList{} << 1 << QStringList{};
        // Day 41 of month 13: with the printer free the date is converted, and the failure goes to
        // the handler with no reply to the sender.
        QTest::newRow("data inválida vai ao tratador")
            << "LIVRE" << true << QByteArray(R"({"msg":1024,"wparam":"20251341","lparam":"2"})") << QStringList{}
            << QStringList{} << 0 << QStringList{QStringLiteral("'41/13/2025' is not a valid date")};
        // The same bad date with the printer busy gets only the busy reply: the state is looked at
        // before the date.
        QTest::newRow("data inválida com impressora em venda")
            << "VENDA" << true << QByteArray(R"({"msg":1024,"wparam":"20251341","lparam":"2"})") << QStringList{}
            << caixa << 0 << QStringList{};
        QTest::newRow("recibo de cartão presente")
            << "LIVRE" << true << cartao
            << QStringList{QStringLiteral(R"({"FMCRP_DTA":"14/12/2025","FMCRP_PER":1,"FMCRP_MCX":7,"FMCRP_SLD":19.99})")}
            << QStringList{} << 0 << QStringList{};
        QTest::newRow("cartão presente com impressora em venda")
            << "VENDA" << true << cartao << QStringList{} << telasCartao << 0 << QStringList{};
        QTest::newRow("recibo que não sai") << "LIVRE" << false << cartao << QStringList{} << telasCartao << 0 << QStringList{};
        // Unlike the statement's bad date, a gift-card request that cannot be read is answered to
        // both windows and the handler hears nothing.
        QTest::newRow("cartão presente sem saldo")
            << "LIVRE" << true << QByteArray(R"({"msg":1124,"wparam":"202512141","lparam":"1007"})") << QStringList{}
            << telasCartao << 0 << QStringList{};
        QTest::newRow("cartão presente sem número")
            << "LIVRE" << true << QByteArray(R"({"msg":1124,"wparam":"hoje","lparam":"10071999"})") << QStringList{}
            << telasCartao << 0 << QStringList{};
        QTest::newRow("linha que não é pedido")
            << "LIVRE" << true << QByteArray("olá") << QStringList{} << QStringList{} << 0 << QStringList{};
    }
    void pedidos()
    {
        QFETCH(QString, estado);
        QFETCH(bool, imprime);
        QFETCH(QByteArray, pedido);
        QFETCH(QStringList, impressos);
        QFETCH(QStringList, destinos);
        QFETCH(int, recargas);
        QFETCH(QStringList, falhas);
        m_acoes.estado = estado;
        m_acoes.imprime = imprime;
        const QList<QJsonObject> respostas = envia(pedido);
        QStringList recebidos;
        for (const QJsonObject &r : respostas) {
            QVERIFY2(!r.contains(QStringLiteral("erro")), qPrintable(r.value(QStringLiteral("erro")).toString()));
            QCOMPARE(r.value(QStringLiteral("wparam")).toInt(), 1);
            QCOMPARE(r.value(QStringLiteral("lparam")).toInt(), 0);
            // The kind is told by finding 1124 anywhere in the request, so a statement row must
            // not carry those digits in its numbers, as the date 20251124 would.
            QCOMPARE(r.value(QStringLiteral("msg")).toInt(), int(pedido.contains("1124") ? kMsgCartaoPresente : kMsgExtratoCaixa));
            recebidos << r.value(QStringLiteral("destino")).toString();
        }
        QCOMPARE(recebidos, destinos);
        QCOMPARE(m_acoes.impressos, impressos);
        QCOMPARE(m_acoes.recargas, recargas);
        QCOMPARE(m_acoes.falhas, falhas);
    }

    // A reload that fails halfway is nobody's business but the frame's: no reply, no box.
    void recargaQueFalhaNaoResponde()
    {
        m_acoes.recargaFalha = true;
        // The numbers go without quotes here; the request is understood either way.
        QVERIFY(envia(R"({"msg":1024,"wparam":0,"lparam":0})").isEmpty());
        QCOMPARE(m_acoes.recargas, 1);
        QVERIFY(m_acoes.falhas.isEmpty());
    }

    // The numbers as the senders write them, digit by digit.
    void cartaoPresenteDosParametros_data()
    {
        QTest::addColumn<qint64>("wparam");
        QTest::addColumn<qint64>("lparam");
        QTest::addColumn<QString>("json");  // empty: the request cannot be read
        QTest::newRow("recarga de 19,99")
            << qint64(202512141) << qint64(10071999)
            << R"({"FMCRP_DTA":"14/12/2025","FMCRP_PER":1,"FMCRP_MCX":7,"FMCRP_SLD":19.99})";
        // The leading 1 is dropped: 1|123|0 is entry 123 with balance zero, written as 0 and not
        // refused as missing.
        QTest::newRow("lançamento de três dígitos e saldo zero")
            << qint64(202601022) << qint64(11230)
            << R"({"FMCRP_DTA":"02/01/2026","FMCRP_PER":2,"FMCRP_MCX":123,"FMCRP_SLD":0})";
        // 1|001|1 is entry 1 with one cent; the leading 1 keeps the zeros of the entry from being
        // lost in a number.
        QTest::newRow("saldo de um centavo")
            << qint64(202512149) << qint64(10011)
            << R"({"FMCRP_DTA":"14/12/2025","FMCRP_PER":9,"FMCRP_MCX":1,"FMCRP_SLD":0.01})";
        // This lparam does not fit 32 bits; the balance is all that follows the fourth digit,
        // 123456789 cents.
        QTest::newRow("saldo alto") << qint64(202512141) << qint64(1007123456789)
                                    << R"({"FMCRP_DTA":"14/12/2025","FMCRP_PER":1,"FMCRP_MCX":7,"FMCRP_SLD":1234567.89})";
        QTest::newRow("só o primeiro dígito do período") << qint64(2025121412) << qint64(10071999)
                                                         << R"({"FMCRP_DTA":"14/12/2025","FMCRP_PER":1,"FMCRP_MCX":7,"FMCRP_SLD":19.99})";
        QTest::newRow("sem período") << qint64(20251214) << qint64(10071999) << QString();
        // 1|007 ends before the balance, which is not the same as a balance of zero.
        QTest::newRow("sem saldo") << qint64(202512141) << qint64(1007) << QString();
        QTest::newRow("sem lançamento") << qint64(202512141) << qint64(1) << QString();
        QTest::newRow("dia inexistente") << qint64(202502301) << qint64(10071999) << QString();
        QTest::newRow("mês 13") << qint64(202513141) << qint64(10071999) << QString();
    }
    void cartaoPresenteDosParametros()
    {
        QFETCH(qint64, wparam);
        QFETCH(qint64, lparam);
        QFETCH(QString, json);
        // Rows without JSON must throw; the return keeps the call below from throwing out of the
        // test.
        if (json.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(EConvertError, MensagensPrincipalRules::CartaoPresente(wparam, lparam));
            return;
        }
        // Compared as text, so the order of the keys and the way the numbers are written count
        // too.
        QCOMPARE(MensagensPrincipalRules::CartaoPresente(wparam, lparam).ToJSON(), json);
    }

    void dataDoCaixa_data()
    {
        QTest::addColumn<QString>("digitos");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("erro");
        QTest::newRow("dia do caixa") << "20251214" << QDate(2025, 12, 14) << "";
        QTest::newRow("29 de fevereiro bissexto") << "20240229" << QDate(2024, 2, 29) << "";
        QTest::newRow("29 de fevereiro comum") << "20250229" << QDate() << "'29/02/2025' is not a valid date";
        // The day is whatever follows the sixth digit, so "1" is day 1.
        QTest::newRow("dia de um dígito") << "2025121" << QDate(2025, 12, 1) << "";
        // With nothing after the sixth digit the message shows the day blank.
        QTest::newRow("sem dia") << "202512" << QDate() << "'/12/2025' is not a valid date";
        QTest::newRow("dia zero") << "20251200" << QDate() << "'00/12/2025' is not a valid date";
    }
    void dataDoCaixa()
    {
        QFETCH(QString, digitos);
        QFETCH(QDate, data);
        QFETCH(QString, erro);
        try {
            QCOMPARE(MensagensPrincipalRules::DataCaixa(digitos), data);
            // Reached only when nothing was thrown; a row that expects an error fails before
            // leaving the try.
            QVERIFY(erro.isEmpty());
        } catch (const EConvertError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), erro);
        }
    }

    // A second frame does not take over the socket of one that answers.
    void segundoServidorNaoTomaOSocket()
    {
        MensagensPrincipal outro(m_semUso);
        QVERIFY(!outro.inicia(m_nome));
        QCOMPARE(outro.erro(), m_nome + QStringLiteral(" já está em uso."));
        // No reply means the statement was printed; the next lines show it was the first server
        // that did it.
        QCOMPARE(envia(R"({"msg":1024,"wparam":"20251214","lparam":"2"})").size(), 0);
        QCOMPARE(m_acoes.impressos.size(), 1);
        QVERIFY(m_semUso.impressos.isEmpty());
    }

    // A socket the system refuses (its path past the address length) is no frame holding it:
    // the reason given is the refusal's.
    void socketRecusadoDizPorQue()
    {
        MensagensPrincipal outro(m_semUso);
        // The 120 letters alone pass the 108 bytes that a Unix socket address holds on Linux,
        // whatever the temporary folder is.
        const QString longo = QDir::tempPath() + QLatin1Char('/') + QString(120, QLatin1Char('x'));
        QVERIFY(!outro.inicia(longo));
        QVERIFY(!outro.erro().isEmpty());
        QVERIFY2(!outro.erro().contains(QStringLiteral("em uso")), qPrintable(outro.erro()));
        // A server that did not start keeps no name.
        QVERIFY(outro.nome().isEmpty());
    }
};

PDV_TEST_MAIN(TstMensagensPrincipal)
#include "tst_mensagensprincipal.moc"
