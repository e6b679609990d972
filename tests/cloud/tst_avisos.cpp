// The maker's notices against a stand-in hub over HTTPS: the list query and its reading, the
// poll thread (first poll at once, the icon's order at each poll, a failed poll ignored, stopped
// at once), and the panel offscreen (pictures, a notice without one, the link opened and the
// panel closed).
#include <cloud/aviso.h>
#include <cloud/geravisos.h>
#include <cloud/threadavisos.h>

#include <platform/relogio.h>
#include <tests/support/hubwhatsapp.h>

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrlQuery>
#include <QtGui/QDesktopServices>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <memory>

#include <tests/support/testmain.h>

namespace {

QByteArray avisoJson(const char *titulo, const char *foto, bool situacao = true,
                     const char *fim = "2025-12-31T00:00:00.000Z")
{
    return QJsonDocument(QJsonObject{{"_id", "a1"},
                                     {"link_arquivo", QString::fromLatin1(foto)},
                                     {"link_redirecionamento", "https://novidades.example/aviso"},
                                     {"nome_arquivo", "aviso.png"},
                                     {"sistema", "vezidazozo"},
                                     {"situacao", situacao},
                                     {"texto", "Nova versão disponível"},
                                     {"tipo", "aviso"},
                                     {"titulo", QString::fromUtf8(titulo)},
                                     {"validade_fim", QString::fromLatin1(fim)},
                                     {"validade_inicio", "2025-01-02T03:00:00.000Z"}})
        .toJson(QJsonDocument::Compact);
}

// The hub's notices route: wants the token; answers what the test sets.
struct HubAvisos {
    StubServer stub{StubServer::Mode::Https};
    std::shared_ptr<QMutex> mutex = std::make_shared<QMutex>();
    std::shared_ptr<QByteArray> corpo = std::make_shared<QByteArray>("[]");
    std::shared_ptr<int> status = std::make_shared<int>(200);

    HubAvisos()
    {
        stub.setMaxLifetime(30000);
        stub.setMaxRequests(1000);
        auto m = mutex;
        auto c = corpo;
        auto s = status;
        stub.route("GET", "/dudided/avisos", [m, c, s](const StubServer::Request &r) {
            if (r.header("Authorization") != "Bearer " + kToken)
                return StubServer::Response::json(R"({"erro":"token"})", 401);
            QMutexLocker l(m.get());
            return StubServer::Response::json(*c, *s);
        });
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        stub.route("GET", "/fotos/aviso.png", [png](const StubServer::Request &) {
            return StubServer::Response{200, {{"Content-Type", "image/png"}}, png};
        });
    }
    void responde(const QByteArray &novo, int st = 200)
    {
        QMutexLocker l(mutex.get());
        *corpo = novo;
        *status = st;
    }
    TControllerAviso controller(const QByteArray &token = kToken) const
    {
        NuvemHubConfig c;
        c.timeoutMs = 3000;
        c.token = QString::fromLatin1(token);
        c.arquivoCA = stub.certificatePath();
        QString base = QString::fromLatin1(stub.url(""));
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        return TControllerAviso(TEndpointAviso(c, [base] { return base; }));
    }
    QList<StubServer::Request> pedidos() const
    {
        QList<StubServer::Request> lista;
        for (const StubServer::Request &r : stub.requests())
            if (r.path == "/dudided/avisos")
                lista << r;
        return lista;
    }
};

} // namespace

class TstAvisos : public QObject {
    Q_OBJECT

    QList<QUrl> m_abertos;

public slots:
    void abre(const QUrl &url) { m_abertos << url; }

private slots:
    void initTestCase() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "abre"); }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    // The query carries the system, type and date; each notice is read with its state as -1 or 0
    // and its validity by the date characters of the text only.
    void lista_data()
    {
        QTest::addColumn<bool>("situacao");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("textoSituacao");
        QTest::addColumn<QDate>("dataFim");
        QTest::newRow("ativo, data e hora ISO") << true << "2025-12-31T00:00:00.000Z"
                                                << "-1" << QDate(2025, 12, 31);
        QTest::newRow("inativo, só a data") << false << "2026-01-05"
                                            << "0" << QDate(2026, 1, 5);
        QTest::newRow("validade que não é data") << true << "sem data"
                                                 << "-1" << QDate();
    }
    void lista()
    {
        QFETCH(bool, situacao);
        QFETCH(QString, fim);
        QFETCH(QString, textoSituacao);
        QFETCH(QDate, dataFim);
        HubAvisos hub;
        hub.responde("[" + avisoJson("Novidade", "", situacao, fim.toLatin1().constData()) + "]");
        QVERIFY(hub.stub.start());
        const QList<TVOAviso> l = hub.controller().Lista(
            filtroAvisos(QStringLiteral("vezidazozo"), QStringLiteral("aviso"), QDate(2025, 6, 30)));
        QCOMPARE(int(l.size()), 1);
        QCOMPARE(l.first().FSituacao, textoSituacao);
        QCOMPARE(l.first().FValidade_Fim.date(), dataFim);
        QCOMPARE(l.first().FValidade_Inicio.date(), QDate(2025, 1, 2));
        QCOMPARE(l.first().FTitulo, QStringLiteral("Novidade"));
        QCOMPARE(l.first().FLink_Propaganda, QStringLiteral("https://novidades.example/aviso"));
        QCOMPARE(hub.pedidos().first().query, QByteArray("sistema=vezidazozo&tipo=aviso&data=2025-06-30"));
    }

    // An error status throws its code, message and reply; a status that is neither success nor
    // error gives no notice.
    void listaComFalha()
    {
        HubAvisos hub;
        QVERIFY(hub.stub.start());
        const TVOAviso filtro = filtroAvisos(QStringLiteral("vezidazozo"), QStringLiteral("aviso"), QDate(2025, 6, 30));
        try {
            hub.controller("outro").Lista(filtro);
            QFAIL("a refused token must throw");
        } catch (const PdvError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Error code    : 401\rError message : ")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(QStringLiteral("\rError         : {\"erro\":\"token\"}")),
                     qPrintable(e.message()));
        }
        hub.responde("", 204);
        QVERIFY(hub.controller().Lista(filtro).isEmpty());
    }

    // The first poll runs at start; each poll orders the icon shown or hidden by the list; a
    // failed poll orders nothing; Termina ends the two-hour wait at once.
    void thread()
    {
        HubAvisos hub;
        hub.responde("[" + avisoJson("Novidade", "") + "]");
        QVERIFY(hub.stub.start());
        {
            // The program's clock, set before the poll's thread reads it and given back after it ends.
            const RelogioFixo relogio(QDateTime(QDate(2025, 6, 30), QTime(12, 0)));
            ThreadAvisos t(QStringLiteral("vezidazozo"), hub.controller(), 150);
            QSignalSpy ordens(&t, &ThreadAvisos::temAvisos);
            t.start();
            QTRY_COMPARE_WITH_TIMEOUT(ordens.size(), 1, 5000);
            QCOMPARE(ordens.at(0).at(0).toBool(), true);
            hub.responde("[]");
            QTRY_VERIFY_WITH_TIMEOUT(!ordens.isEmpty() && !ordens.last().at(0).toBool(), 5000);
            hub.responde("falha", 500);
            const int antes = int(hub.pedidos().size());
            QTRY_VERIFY_WITH_TIMEOUT(hub.pedidos().size() >= antes + 2, 5000);
            const qsizetype ordensAntes = ordens.size();
            QTest::qWait(50);
            QCOMPARE(ordens.size(), ordensAntes); // the failed polls ordered nothing
            t.Termina();
            QVERIFY(t.wait(2000));
        }
        ThreadAvisos longa(QStringLiteral("vezidazozo"), hub.controller());
        QSignalSpy ordens(&longa, &ThreadAvisos::temAvisos);
        hub.responde("[]");
        longa.start();
        QTRY_COMPARE_WITH_TIMEOUT(ordens.size(), 1, 5000);
        QElapsedTimer relogio;
        relogio.start();
        longa.Termina();
        QVERIFY(longa.wait(1000));
        QVERIFY(relogio.elapsed() < 1000);
    }

    // The panel: one row per notice of type "5", the picture when it arrived, a notice without one
    // still showing its title and text; a click opens the link and closes the panel.
    void painel()
    {
        HubAvisos hub;
        QVERIFY(hub.stub.start());
        const QByteArray foto = hub.stub.url("/fotos/aviso.png");
        const QByteArray perdida = hub.stub.url("/fotos/perdida.png");
        hub.responde("[" + avisoJson("Com foto", foto.constData()) + "," + avisoJson("Sem foto", "") + ","
                     + avisoJson("Foto perdida", perdida.constData()) + "]");
        // The picture host is trusted through the installation's extra authorities, as the hub is.
        qputenv("PDV_HUB_CA_FILE", hub.stub.certificatePath().toUtf8());
        auto limpa = qScopeGuard([] { qunsetenv("PDV_HUB_CA_FILE"); });
        int fechado = 0;
        TFrmGerAvisos painel(
            nullptr, QStringLiteral("vezidazozo"), [&] { ++fechado; }, hub.controller(), QDate(2025, 6, 30));
        painel.resize(455, 404);
        painel.show();
        QCOMPARE(painel.LblTitulo->text(), QStringLiteral("Novidades!"));
        const auto &linhas = painel.CDSNotificacao();
        QCOMPARE(int(linhas.size()), 3);
        QCOMPARE(linhas.at(0).Tipo, QStringLiteral("5"));
        QVERIFY(!QImage::fromData(linhas.at(0).Foto).isNull());
        QVERIFY(linhas.at(1).Foto.isEmpty());
        QVERIFY(linhas.at(2).Foto.isEmpty());
        QCOMPARE(int(painel.Paineis.size()), 3);
        QCOMPARE(painel.Paineis.at(1)->findChild<QLabel *>(QStringLiteral("LblTituloAviso"))->text(),
                 QStringLiteral("Sem foto"));
        QCOMPARE(painel.Paineis.at(1)->findChild<QLabel *>(QStringLiteral("LblDescricaoAviso"))->text(),
                 QStringLiteral("Nova versão disponível"));
        QVERIFY(!painel.Paineis.at(0)->findChild<QLabel *>(QStringLiteral("ImgAviso"))->pixmap().isNull());

        m_abertos.clear();
        QTest::mouseClick(painel.Paineis.at(1), Qt::LeftButton);
        QCOMPARE(m_abertos, QList<QUrl>{QUrl(QStringLiteral("https://novidades.example/aviso"))});
        QCOMPARE(fechado, 1);
        painel.ImgFechar->click();
        QCOMPARE(fechado, 2);
    }
};

PDV_TEST_MAIN(TstAvisos)
#include "tst_avisos.moc"
