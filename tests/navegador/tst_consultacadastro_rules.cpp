#include <navegador/consintegra.h>
#include <navegador/consultacadastro_rules.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/paginascadastro.h>

#include <tests/support/testmain.h>
#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

const char *const kCnpjRegras = "45997418000153";

} // namespace

class TstConsultaCadastroRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("PDV_SINTEGRA_HOST_SUFRAMA", "suframa.teste"); }

    void comprovante_data()
    {
        QTest::addColumn<QByteArray>("pagina");
        QTest::addColumn<bool>("eComprovante");
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("complemento");
        QTest::addColumn<QString>("cep");
        auto campos = PaginasCadastro::comprovanteLoja(QStringLiteral("SAO PAULO"), QStringLiteral("SP"));
        QTest::newRow("comprovante") << PaginasCadastro::comprovante(campos) << true << "LOJA DE ROUPAS LTDA"
                                     << "SALA 2"
                                     << "01001000";
        QTest::newRow("captcha") << QByteArray("<html><body>Digite os caracteres da imagem COMPLEMENTO</body></html>")
                                 << false << ""
                                 << ""
                                 << "";
        auto semComplemento = campos;
        semComplemento.removeAt(4);
        QTest::newRow("marcador ausente dá vazio")
            << PaginasCadastro::comprovante(semComplemento) << true << "LOJA DE ROUPAS LTDA"
            << ""
            << "01001000";
        auto longa = campos;
        longa[0].second = QString(120, QLatin1Char('A'));
        QTest::newRow("cortado em 100") << PaginasCadastro::comprovante(longa) << true << QString(100, QLatin1Char('A'))
                                        << "SALA 2"
                                        << "01001000";
    }
    void comprovante()
    {
        QFETCH(QByteArray, pagina);
        const DadosComprovante d = LeComprovante(LimpaCodigoFonte(QString::fromUtf8(pagina)));
        QTEST(d.comprovante, "eComprovante");
        QTEST(d.RazaoSocial, "razao");
        QTEST(d.Complemento, "complemento");
        QTEST(d.Cep, "cep");
        if (d.comprovante) {
            QCOMPARE(d.Numero, QStringLiteral("120"));
            QCOMPARE(d.NomeMunicipio, QStringLiteral("SAO PAULO"));
            QCOMPARE(d.UF, QStringLiteral("SP"));
            QCOMPARE(d.Abertura, QStringLiteral("01/02/2003"));
        }
    }

    // The result rule and the registration read, as tables over states.
    void sintegra_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QByteArray>("pagina");
        QTest::addColumn<bool>("grava");
        QTest::addColumn<bool>("baixada");
        QTest::addColumn<QString>("inscricao");
        const QByteArray ativa = PaginasCadastro::sintegraSC(QStringLiteral("251045366"), QStringLiteral("ATIVO"));
        QTest::newRow("SC ativa") << "SC" << ativa << true << false << "251045366";
        QTest::newRow("SC minúsculas") << "sc" << ativa << true << false << "251045366";
        QTest::newRow("SC baixada") << "SC"
                                    << PaginasCadastro::sintegraSC(QStringLiteral("251045366"),
                                                                   QStringLiteral("BAIXA DEFERIDA"))
                                    << false << true << "";
        QTest::newRow("SC sem o marcador do número")
            << "SC" << QByteArray("<p>INSCRIÇÃO ESTADUAL</p><p>ATIVO</p><p>123456789</p>") << true << false << "";
        QTest::newRow("SP ativa") << "SP" << PaginasCadastro::sintegraSP(QStringLiteral("110.042.490.114")) << true
                                  << false << "110042490114";
        const QByteArray tudo("HABILITADO ATIVO Habilitado INSCRIÇÃO ESTADUAL Inscrição Estadual: display: table");
        for (const char *uf : {"AC", "AP", "DF", "XX"})
            QTest::newRow(uf) << uf << tudo << false << false << "";
        QTest::newRow("RN sem o CNPJ na página") << "RN" << QByteArray("HABILITADO") << false << false << "";
        QTest::newRow("RN inapta") << "RN" << QByteArray("INAPTA") << false << true << "";
    }
    void sintegra()
    {
        QFETCH(QString, uf);
        QFETCH(QByteArray, pagina);
        const ResultadoSintegra r = SintegraRules(uf, QLatin1String(kCnpjRegras)).avalia(QString::fromUtf8(pagina));
        QTEST(r.grava, "grava");
        QTEST(r.baixada, "baixada");
        QTEST(r.inscricao, "inscricao");
    }

    void estadoDesconhecido()
    {
        const SintegraRules r(QStringLiteral("XX"), QLatin1String(kCnpjRegras));
        QCOMPARE(r.url(), QStringLiteral("http://suframa.teste/sintegra"));
        QVERIFY(r.scriptsBusca().isEmpty());
    }

    // RN and PE let the page finish its result before reading it, on every fresh source.
    void pausaAntesDoResultado_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<int>("pausa");
        QTest::newRow("RN") << "RN" << 1000;
        QTest::newRow("PE") << "PE" << 500;
        QTest::newRow("SC") << "SC" << 0;
    }
    void pausaAntesDoResultado()
    {
        QFETCH(QString, uf);
        QFETCH(int, pausa);
        MessageRecorder rec;
        TFrmConSintegra f(nullptr, uf, QLatin1String(kCnpjRegras));
        f.MemoCodFonte->setPlainText(QStringLiteral("<p>nada</p>"));
        for (int i = 0; i < 2; ++i) {
            QElapsedTimer t;
            t.start();
            f.AposObterCodigoFonte();
            QVERIFY(t.elapsed() >= pausa);
            QVERIFY(t.elapsed() < pausa + 400);
        }
    }
};

PDV_TEST_MAIN(TstConsultaCadastroRules)
#include "tst_consultacadastro_rules.moc"
