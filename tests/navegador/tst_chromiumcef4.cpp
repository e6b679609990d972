#include <navegador/chromiumcef4.h>
#include <navegador/concomprovanteinscricao.h>
#include <navegador/consintegra.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/paginascadastro.h>
#include <tests/support/stubserver.h>

#include <tests/support/testmain.h>
#include <QtCore/QThread>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEngineCertificateError>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <unistd.h>

namespace {

const char *const kCnpjNav = "45997418000153";

// The base form on the address given, or on none.
class FormNavegador : public TFrmChromiumCEF4 {
public:
    explicit FormNavegador(const QString &url = QString()) : m_url(url) {}
    QString GetURL() override { return m_url; }
    using TFrmChromiumCEF4::ProcessaGravacao;

private:
    QString m_url;
};

QString valorNaPagina(TFrmChromiumCEF4 &f, const QString &id)
{
    QString valor;
    bool pronto = false;
    f.crm->page()->runJavaScript(QStringLiteral("document.getElementById('%1').value").arg(id), [&](const QVariant &v) {
        valor = v.toString();
        pronto = true;
    });
    if (!QTest::qWaitFor([&] { return pronto; }, 5000))
        return QStringLiteral("<no answer>");
    return valor;
}

} // namespace

class TstChromiumCef4 : public QObject {
    Q_OBJECT
    StubServer m_stub;
    StubServer m_stubTls{StubServer::Mode::Https};
    QByteArray m_paginaSC;
    QByteArray m_paginaReceita;

private slots:
    void initTestCase()
    {
        m_stub.route("GET", "/lenta", [](const StubServer::Request &) {
            QThread::msleep(3000);
            return StubServer::Response::text("<html><body>tarde</body></html>");
        });
        m_stub.route("GET", "/sintegra/consulta_empresa_pesquisa.aspx", [this](const StubServer::Request &) {
            StubServer::Response r = StubServer::Response::text(m_paginaSC);
            r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
            return r;
        });
        m_stub.route("GET", "/Servicos/cnpjreva/Cnpjreva_Solicitacao.asp", [this](const StubServer::Request &) {
            StubServer::Response r = StubServer::Response::text(m_paginaReceita);
            r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
            return r;
        });
        m_stub.route("GET", "/resultado", [](const StubServer::Request &) {
            StubServer::Response r = StubServer::Response::text(
                PaginasCadastro::sintegraSC(QStringLiteral("251045366"), QStringLiteral("ATIVO")));
            r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
            return r;
        });
        m_stubTls.route("GET", "/consultas/contribuinte", [](const StubServer::Request &) {
            StubServer::Response r =
                StubServer::Response::text("<html><body><input id=\"form1:cpfCnpj\">"
                                           "<form><input name=\"CodInscrCnpj\"></form></body></html>");
            r.headers = {{"Content-Type", "text/html"}};
            return r;
        });
        m_stubTls.route("GET", "/sintegra/", [](const StubServer::Request &) {
            StubServer::Response r = StubServer::Response::text(
                "<html><body>Selecione o Contribuinte para detalhar:"
                "<a href=\"/Sintegra/detalharEstabelecimento.do?id=%4812\">loja</a></body></html>");
            r.headers = {{"Content-Type", "text/html"}};
            return r;
        });
        m_stubTls.route("GET", "/Sintegra/detalharEstabelecimento.do", [](const StubServer::Request &) {
            StubServer::Response r = StubServer::Response::text("<html><body>detalhe</body></html>");
            r.headers = {{"Content-Type", "text/html"}};
            return r;
        });
        m_stubTls.setMaxLifetime(600000);
        QVERIFY2(m_stubTls.start(), qPrintable(m_stubTls.errorString()));
        qputenv("PDV_SINTEGRA_HOST_RS", "127.0.0.1:" + QByteArray::number(m_stubTls.port()));
        m_stub.setFallback(
            [](const StubServer::Request &) { return StubServer::Response::text("<html><body>outra</body></html>"); });
        m_stub.setMaxLifetime(600000);
        m_stub.setMaxRequests(1000);
        QVERIFY2(m_stub.start(), qPrintable(m_stub.errorString()));
        const QByteArray host = "127.0.0.1:" + QByteArray::number(m_stub.port());
        qputenv("PDV_SINTEGRA_HOST_SC", host);
        qputenv("PDV_SINTEGRA_HOST_SUFRAMA", host);
        qputenv("PDV_RECEITA_HOST", host);
    }

    // "Grava" on the base form cleans the saved source and returns 99, also with nothing saved.
    void gravaBase_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("depois");
        QTest::newRow("vazio") << ""
                               << "";
        QTest::newRow("limpeza") << "a\tb\r\nc&amp;d"
                                 << "abc&d";
    }
    void gravaBase()
    {
        QFETCH(QString, memo);
        FormNavegador f;
        f.MemoCodFonte->setPlainText(memo);
        f.BtnGrava->setEnabled(true);
        f.BtnGrava->click();
        QCOMPARE(f.BtnGrava->property("Tag").toInt(), 99);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QTEST(f.MemoCodFonte->toPlainText(), "depois");
    }

    void enderecoVazio()
    {
        FormNavegador f;
        f.show();
        QTRY_VERIFY(f.crm);
        QTest::qWait(300);
        QVERIFY(f.crm->url().isEmpty());
        QVERIFY(!f.BtnGrava->isEnabled());
        QTest::keyClick(&f, Qt::Key_Escape);
        QTRY_VERIFY(!f.isVisible());
        QVERIFY(!f.crm);
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    // "Fecha" while the page still loads goes through the closing sequence and ends with 0.
    void fechaDuranteCarga()
    {
        FormNavegador f(QString::fromLatin1(m_stub.url("/lenta")));
        f.BtnGrava->setProperty("Tag", 99);
        f.show();
        QTRY_VERIFY(f.Carregando());
        f.BtnFecha->click();
        QVERIFY(f.isVisible() || !f.crm);
        QTRY_VERIFY_WITH_TIMEOUT(!f.isVisible(), 2000);
        QVERIFY(!f.crm);
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(f.BtnGrava->property("Tag").toInt(), 0);
    }

    // The proof page enables "Grava" only once the proof is on screen; "Grava" reads its fields.
    // Run as root with the browser's sandbox on, Chromium would end the whole program: the look-up
    // says why and ends with 0, creating no browser.
    void rootSemSandbox()
    {
        if (geteuid() != 0)
            QSKIP("only a run as root meets it");
        const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        QVERIFY(!TFrmChromiumCEF4::NavegadorPodeAbrir());
        MessageRecorder rec;
        {
            TFrmConComprovanteInscricao f(nullptr, nullptr, QLatin1String(kCnpjNav));
            f.show();
            QTRY_VERIFY(!f.isVisible());
            QCOMPARE(f.result(), 0);
            QVERIFY(!f.crm);
        }
        QCOMPARE(rec.texts(MessageKind::Information).size(), 1);
        QVERIFY(rec.texts(MessageKind::Information).constFirst().contains(QLatin1String("root")));
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        QVERIFY(TFrmChromiumCEF4::NavegadorPodeAbrir());
    }

    void comprovante()
    {
        m_paginaReceita = "<html><body><img src=\"captcha.png\">Digite os caracteres</body></html>";
        TFrmConComprovanteInscricao f(nullptr, nullptr, QLatin1String(kCnpjNav));
        f.show();
        QTRY_VERIFY(f.MemoCodFonte->toPlainText().contains(QLatin1String("Digite")));
        QVERIFY(!f.BtnGrava->isEnabled());
        m_paginaReceita = PaginasCadastro::comprovante(
            PaginasCadastro::comprovanteLoja(QStringLiteral("LUGAR NENHUM"), QStringLiteral("SC")));
        f.crm->reload();
        QTRY_VERIFY(f.BtnGrava->isEnabled());
        f.BtnGrava->click();
        QTRY_VERIFY(!f.isVisible());
        QCOMPARE(f.BtnGrava->property("Tag").toInt(), 99);
        QCOMPARE(f.RazaoSocial(), QStringLiteral("LOJA DE ROUPAS LTDA"));
        QCOMPARE(f.NomeFantasia(), QStringLiteral("********"));
        QCOMPARE(f.Numero(), QStringLiteral("120"));
        QCOMPARE(f.Cep(), QStringLiteral("01001000"));
        QCOMPARE(f.UF(), QStringLiteral("SC"));
        QCOMPARE(f.CodMunicipio(), 0);
        bool pedida = false;
        for (const StubServer::Request &r : m_stub.requests())
            pedida = pedida
                     || (r.path == "/Servicos/cnpjreva/Cnpjreva_Solicitacao.asp"
                         && r.query == QByteArray("cnpj=") + kCnpjNav);
        QVERIFY(pedida);
    }

    // The SC page: the search field filled, page dialogs suppressed, the result read on each fresh
    // source, and each message shown once however often the source comes again.
    void sintegraSC_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<bool>("grava");
        QTest::addColumn<QString>("lida");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("ativa") << "ATIVO"
                               << "251045366" << true << "251045366"
                               << "";
        QTest::newRow("baixada") << "BAIXA DEFERIDA"
                                 << "251045366" << false << ""
                                 << QString::fromUtf8("Incrição Estadual baixada ou Não habilitada!");
        QTest::newRow("dígito errado") << "ATIVO"
                                       << "251045367" << true << "251045367"
                                       << "*";
        QTest::newRow("só zeros") << "ATIVO"
                                  << "000000000" << true << "000000000"
                                  << "*";
    }
    void sintegraSC()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, inscricao);
        QFETCH(QString, mensagem);
        m_paginaSC = PaginasCadastro::sintegraSC(inscricao, situacao)
                         .replace("</body>", "<input id=\"Body_Main_Main_sepBusca_idnContribuinte_MaskedField\">"
                                             "<script>alert('Aviso da página');</script></body>");
        MessageRecorder rec;
        TFrmConSintegra f(nullptr, QStringLiteral("SC"), QLatin1String(kCnpjNav));
        f.show();
        QTRY_VERIFY(!f.MemoCodFonte->toPlainText().isEmpty());
        QTRY_COMPARE(valorNaPagina(f, QStringLiteral("Body_Main_Main_sepBusca_idnContribuinte_MaskedField")),
                     QLatin1String(kCnpjNav));
        f.ObtemCodigoFonte();
        f.crm->reload();
        QTRY_VERIFY(m_stub.requests().size() >= 2);
        QTest::qWait(500);
        QTEST(f.BtnGrava->isEnabled(), "grava");
        QTEST(f.IncricaoEstadual(), "lida");
        const QStringList textos = rec.texts();
        if (mensagem.isEmpty())
            QCOMPARE(textos, QStringList());
        else if (mensagem == QLatin1String("*"))
            QVERIFY2(textos.size() == 1 && textos[0].contains(QLatin1String("SC")),
                     qPrintable(textos.join(QLatin1Char('|'))));
        else
            QCOMPARE(textos, QStringList{mensagem});
        f.BtnFecha->click();
        QTRY_VERIFY(!f.isVisible());
        QCOMPARE(f.BtnGrava->property("Tag").toInt(), 0);
    }

    // A result the page fetches and shows in place, after its load, is read as it arrives.
    void resultadoNaMesmaPagina()
    {
        m_paginaSC = "<html><body>Pesquisando<script>"
                     "setTimeout(function() { fetch('/resultado').then(function(r) { return r.text(); })"
                     ".then(function(t) { document.body.innerHTML = t; }); }, 200);</script></body></html>";
        MessageRecorder rec;
        TFrmConSintegra f(nullptr, QStringLiteral("SC"), QLatin1String(kCnpjNav));
        f.show();
        QTRY_VERIFY(f.BtnGrava->isEnabled());
        QCOMPARE(f.IncricaoEstadual(), QStringLiteral("251045366"));
        f.BtnGrava->click();
        QTRY_VERIFY(!f.isVisible());
        QCOMPARE(f.BtnGrava->property("Tag").toInt(), 99);
    }

    // SC opens new windows of the page in the main frame.
    void popupSC()
    {
        m_paginaSC = "<html><body><script>window.open('/resultado', '_blank');</script></body></html>";
        MessageRecorder rec;
        TFrmConSintegra f(nullptr, QStringLiteral("SC"), QLatin1String(kCnpjNav));
        f.show();
        QTRY_VERIFY(f.EnderecoAtual().endsWith(QLatin1String("/resultado")));
        QTRY_VERIFY(f.BtnGrava->isEnabled());
        f.BtnFecha->click();
        QTRY_VERIFY(!f.isVisible());
    }

    // The RS page gets the CNPJ with its mask in both search fields.
    void scriptRS()
    {
        TFrmConSintegra f(nullptr, QStringLiteral("RS"), QLatin1String(kCnpjNav));
        f.show();
        // The stand-in's certificate is made for the run: this test trusts it.
        connect(f.crm->page(), &QWebEnginePage::certificateError, this,
                [](QWebEngineCertificateError e) { e.acceptCertificate(); });
        QTRY_COMPARE(valorNaPagina(f, QStringLiteral("form1:cpfCnpj")), QStringLiteral("45.997.418/0001-53"));
        QString campo;
        f.crm->page()->runJavaScript(QStringLiteral("document.forms[0].elements['CodInscrCnpj'].value"),
                                     [&campo](const QVariant &v) { campo = v.toString(); });
        QTRY_COMPARE(campo, QStringLiteral("45.997.418/0001-53"));
        QVERIFY(!f.BtnGrava->isEnabled());
        f.BtnFecha->click();
        QTRY_VERIFY(!f.isVisible());
    }

    // The PA list of establishments leads at once to the establishment's page.
    void estabelecimentoPA()
    {
        MessageRecorder rec;
        // The search page (plain HTTP) is not served here: the operator reaches the list over TLS.
        qputenv("PDV_SINTEGRA_HOST_PA", "127.0.0.1:1");
        TFrmConSintegra f(nullptr, QStringLiteral("PA"), QLatin1String(kCnpjNav));
        f.show();
        connect(f.crm->page(), &QWebEnginePage::certificateError, this,
                [](QWebEngineCertificateError e) { e.acceptCertificate(); });
        QTRY_VERIFY(!f.Carregando() && !f.EnderecoAtual().isEmpty());
        qputenv("PDV_SINTEGRA_HOST_PA", "127.0.0.1:" + QByteArray::number(m_stubTls.port()));
        const QString site = QStringLiteral("https://127.0.0.1:%1").arg(m_stubTls.port());
        f.crm->load(QUrl(site + QStringLiteral("/sintegra/")));
        QTRY_COMPARE(f.EnderecoAtual(), site + QStringLiteral("/Sintegra/detalharEstabelecimento.do?id=4812"));
        QTRY_VERIFY(f.MemoCodFonte->toPlainText().contains(QLatin1String("detalhe")));
        f.BtnFecha->click();
        QTRY_VERIFY(!f.isVisible());
    }

    // An unknown state opens the free-trade-zone page, fills nothing and enables nothing; other
    // states than SC show the page's dialogs and open its new windows apart.
    void estadoDesconhecido()
    {
        MessageRecorder rec;
        const qsizetype antes = m_stub.requests().size();
        TFrmConSintegra f(nullptr, QStringLiteral("XX"), QLatin1String(kCnpjNav));
        f.show();
        QTRY_VERIFY(f.MemoCodFonte->toPlainText().contains(QLatin1String("outra")));
        QCOMPARE(m_stub.requests().at(antes).path, QByteArray("/sintegra"));
        QVERIFY(!f.BtnGrava->isEnabled());
        f.crm->page()->runJavaScript(QStringLiteral("alert('Aviso')"));
        QTRY_COMPARE(rec.texts(), QStringList{QStringLiteral("\n\nAviso")});
        const QString endereco = f.EnderecoAtual();
        f.crm->page()->runJavaScript(QStringLiteral("window.open('/outra', '_blank')"));
        QTRY_COMPARE(f.crm->findChildren<QWebEngineView *>().size(), 1);
        QCOMPARE(f.EnderecoAtual(), endereco);
        f.BtnFecha->click();
        QTRY_VERIFY(!f.isVisible());
    }
};

PDV_TEST_MAIN(TstChromiumCef4)
#include "tst_chromiumcef4.moc"
