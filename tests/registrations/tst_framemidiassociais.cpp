// The customer's social-media frame against a stand-in of the maker's API over HTTPS: loading,
// a new contact taking the cloud's id, the contact a site may go without, removal, addresses
// opened as links, and no local table touched.
#include <registrations/cadcliente.h>
#include <registrations/framemidiassociais.h>

#include <cloud/zeltoapimidiassociais.h>
#include <core/clientdataset.h>
#include <framework/dbgrid.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>

#include <tests/support/testmain.h>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

class TstFrameMidiasSociais : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    std::unique_ptr<StubServer> m_stub;
    QList<QUrl> m_abertos;
    qsizetype m_inicio = 0;
    QByteArray m_respostaPost = R"({"dados":[{"GUID":0,"_id":"novo-1"},{"GUID":0,"_id":"outro"}]})";

    static QByteArray caminhos(const QList<StubServer::Request> &pedidos)
    {
        QByteArray r;
        for (const StubServer::Request &p : pedidos)
            if (p.path != "/auth/login")
                r += p.method + ' ' + p.path + ';';
        return r;
    }
    // What the local database holds, to show nothing was written there.
    QString banco() const
    {
        return m_f
            .scalar(QStringLiteral("select count(*) || '/' || (select count(*) from CLIENTEOCORRENCIA) from "
                                   "CLIENTE"))
            .toString();
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_stub = std::make_unique<StubServer>(StubServer::Mode::Https);
        m_stub->route("POST", "/auth/login",
                      [](const StubServer::Request &) { return StubServer::Response::json(R"({"token":"tk"})"); });
        m_stub->route("GET", "/midiassociais/52998224725", [](const StubServer::Request &) {
            return StubServer::Response::json(
                R"({"midiassociais":[{"CLC_CON":"","CLC_INF":"52998224725","CLC_MDS":"https://loja.example/ana","CLC_TIP":3,"_id":"s1"},)"
                R"({"CLC_CON":"11999990000","CLC_INF":"52998224725","CLC_MDS":"zap da ana","CLC_TIP":1,"_id":"w1"}]})");
        });
        m_stub->route("GET", "/midiassociais/11144477735", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"midiassociais":[]})");
        });
        m_stub->route("POST", "/midiassociais/",
                      [this](const StubServer::Request &) { return StubServer::Response::json(m_respostaPost); });
        m_stub->route("DELETE", "/midiassociais/w1",
                      [](const StubServer::Request &) { return StubServer::Response::json(R"({"dados":[]})"); });
        QVERIFY2(m_stub->start(), qPrintable(m_stub->errorString()));
        qputenv("PDV_ZELTOAPI_URL_PRODUCAO", m_stub->url(""));
        qputenv("PDV_ZELTOAPI_CA_FILE", QFile::encodeName(m_stub->certificatePath()));
        qputenv("PDV_ZELTOAPI_EMAIL", "loja@example.com");
        qputenv("PDV_ZELTOAPI_SENHA", "segredo");
        qputenv("PDV_CONTRATO", "00011234");
    }
    void cleanupTestCase()
    {
        m_stub.reset();
        m_f.desmonta();
    }
    void init()
    {
        m_inicio = m_stub->requests().size();
        m_abertos.clear();
    }

    // Both contacts loaded; a click on a site's address opens it, on a plain description nothing.
    void carregaEAbreEndereco()
    {
        MessageRecorder rec;
        TFrameMidiasSociais frame(nullptr, *m_f.dm);
        frame.AbreEndereco = [this](const QUrl &u) { m_abertos << u; };
        frame.show();
        frame.inicializaFrame(QStringLiteral("52998224725"));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(frame.CDSMidiasSociais->RecordCount(), 2);
        QCOMPARE(frame.CDSMidiasSociais->FieldByName(QStringLiteral("TIPOMIDIA"))->AsString(), QStringLiteral("Site"));
        int coluna = -1;
        for (int c = 0; c < frame.DBGMidiasSociais->ColumnCount(); ++c)
            if (frame.DBGMidiasSociais->ColumnField(c)->FieldName() == QLatin1String("CLC_NOM"))
                coluna = c;
        QVERIFY(coluna >= 0);
        emit frame.DBGMidiasSociais->clicked(frame.DBGMidiasSociais->model()->index(0, coluna));
        frame.CDSMidiasSociais->Next();
        emit frame.DBGMidiasSociais->clicked(frame.DBGMidiasSociais->model()->index(1, coluna));
        QCOMPARE(m_abertos, QList<QUrl>{QUrl(QStringLiteral("https://loja.example/ana"))});
        QVERIFY(frame.PossuiMidiasSociais(QStringLiteral("52998224725")));
        QVERIFY(!frame.PossuiMidiasSociais(QStringLiteral("11144477735")));
    }

    void novoContato_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("contato");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("site sem contato") << 3 << ""
                                          << "";
        QTest::newRow("whatsapp sem contato") << 1 << ""
                                              << "Favor informar o contato!";
        QTest::newRow("instagram com contato") << 4 << "ana.loja"
                                               << "";
    }
    // A new contact: a site goes without a contact, others not; the POST answer's first id
    // becomes the row's; nothing is written to the local database.
    void novoContato()
    {
        QFETCH(int, tipo);
        QFETCH(QString, contato);
        QFETCH(QString, mensagem);
        const QString antes = banco();
        MessageRecorder rec;
        TFrameMidiasSociais frame(nullptr, *m_f.dm);
        frame.show();
        frame.inicializaFrame(QStringLiteral("11144477735"));
        frame.BtnInclui->click();
        QVERIFY(frame.PnlEdicao->isVisible());
        frame.CbbTipo->setCurrentIndex(tipo);
        QTest::keyClicks(frame.EdtDescricao, "Perfil Da Ana");
        QTest::keyClicks(frame.EdtContato, contato);
        frame.BtnGrava->click();
        QCOMPARE(rec.texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(banco(), antes);
        if (!mensagem.isEmpty()) {
            QCOMPARE(frame.CDSMidiasSociais->State(), dsInsert);
            QCOMPARE(caminhos(m_stub->requests().mid(m_inicio)), QByteArray("GET /midiassociais/11144477735;"));
            return;
        }
        QCOMPARE(frame.CDSMidiasSociais->State(), dsBrowse);
        QCOMPARE(frame.CDSMidiasSociais->FieldByName(QStringLiteral("_id"))->AsString(), QStringLiteral("novo-1"));
        QCOMPARE(caminhos(m_stub->requests().mid(m_inicio)),
                 QByteArray("GET /midiassociais/11144477735;POST /midiassociais/;"));
        const QJsonObject enviado = QJsonDocument::fromJson(m_stub->requests().last().body)
                                        .object()
                                        .value("midiassociais")
                                        .toArray()
                                        .first()
                                        .toObject();
        QCOMPARE(enviado.value("CLC_MDS").toString(), QStringLiteral("perfil da ana"));
        QCOMPARE(enviado.value("CLC_CON").toString(), contato.toUpper());
        QCOMPARE(enviado.value("CLC_TIP").toInt(), tipo);
        QCOMPARE(enviado.value("CLC_INF").toString(), QStringLiteral("11144477735"));
    }

    // On the customer screen the tab loads the current customer's contacts when it shows.
    void abaDoCliente()
    {
        m_f.exec(QStringLiteral("delete from CLIENTE"));
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'ANA')"));
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("CLI_INF"), QStringLiteral("52998224725"), {}));
        QCOMPARE(caminhos(m_stub->requests().mid(m_inicio)), QByteArray());
        tela.PagCliente->setCurrentWidget(tela.TabMidiasSociais);
        QCOMPARE(tela.FrameMidiasSociais->CDSMidiasSociais->RecordCount(), 2);
        QCOMPARE(caminhos(m_stub->requests().mid(m_inicio)), QByteArray("GET /midiassociais/52998224725;"));
        m_f.exec(QStringLiteral("delete from CLIENTE"));
    }

    // A POST the cloud accepted nothing of leaves the row typed in the frame.
    void postSemDados()
    {
        m_respostaPost = R"({"dados":[]})";
        MessageRecorder rec;
        TFrameMidiasSociais frame(nullptr, *m_f.dm);
        frame.inicializaFrame(QStringLiteral("11144477735"));
        frame.BtnInclui->click();
        frame.EdtDescricao->setText(QStringLiteral("loja"));
        frame.EdtContato->setText(QStringLiteral("X"));
        frame.BtnGrava->click();
        m_respostaPost = R"({"dados":[{"GUID":0,"_id":"novo-1"},{"GUID":0,"_id":"outro"}]})";
        QCOMPARE(frame.CDSMidiasSociais->State(), dsInsert);
    }

    // Removal asks first and drops the row once the cloud confirms.
    void exclui()
    {
        MessageRecorder rec;
        rec.queueReply(MessageReply::Yes);
        TFrameMidiasSociais frame(nullptr, *m_f.dm);
        frame.inicializaFrame(QStringLiteral("52998224725"));
        frame.CDSMidiasSociais->Last();
        frame.BtnExclui->click();
        QCOMPARE(rec.texts(), QStringList{"Confirma a Exclusão?"});
        QCOMPARE(frame.CDSMidiasSociais->RecordCount(), 1);
        QCOMPARE(caminhos(m_stub->requests().mid(m_inicio)),
                 QByteArray("GET /midiassociais/52998224725;DELETE /midiassociais/w1;"));
    }
};

PDV_TEST_MAIN(TstFrameMidiasSociais)
#include "tst_framemidiassociais.moc"
