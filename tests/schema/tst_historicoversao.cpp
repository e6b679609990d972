// The version history screen: the cloud request per choice, the failure text, the
// printed pages and the screen's two modes.
#include <schema/historicoversao.h>
#include <schema/historicoversao_form.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>

#include <stdexcept>

namespace {

// Checks the version history rules and the form built on them, with no network involved. A fake
// cloud service stands in for the real one: it records the list requests and answers with fixed
// text, or throws once told to fail, so a test sees both what was asked and what the user reads.
// The rules are tested first by direct calls with fixed dates, then through the form, which is
// driven by key presses. Slots ending in _data supply the rows that the slot of the same name
// fetches.
class FakeCloud : public VersaoSistemaService {
public:
    // Read at each call, so a test can take a good answer first and switch to failures afterwards
    // on the same object.
    bool fails = false;
    // Filled before the failure check, so a request that throws is recorded too. Only list
    // requests land here, not GetDescricaoVersao calls.
    QList<AzureVersaoSistema> requests;
    // Version and notes are separated by a carriage return, the separator the rules keep and the
    // form shows as a line feed.
    QStringList descricoes{QStringLiteral("25.013.35\r.NOVIDADE"), QStringLiteral("25.013.30\r.CORREÇÃO")};
    QStringList GetVersaoSistema(const AzureVersaoSistema &request) override
    {
        requests << request;
        if (fails)
            throw std::runtime_error("sem conexão");
        return descricoes;
    }
    QString GetDescricaoVersao(const QString &sistema, const QString &versao) override
    {
        if (fails)
            throw std::runtime_error("sem conexão");
        // Echoes both arguments, so the text "NOTAS 8 2501340" on the form proves which system and
        // version were asked for.
        return QStringLiteral("NOTAS %1 %2").arg(sistema, versao);
    }
};

} // namespace

class TstHistoricoVersao : public QObject {
    Q_OBJECT

private slots:
    void pedido_data();
    void pedido();
    void textoEFalha();
    void paginas_data();
    void paginas();
    void telaNosDoisModos_data();
    void telaNosDoisModos();
    void consultaPelaTela();
};

void TstHistoricoVersao::pedido_data()
{
    QTest::addColumn<int>("escolha");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<int>("quantidade");
    // The version in use is sent only for the current version and for the last year; the "últimas"
    // choices send an empty version and a count instead.
    QTest::newRow("versão atual") << int(THistoricoVersaoRules::VersaoAtual) << "2501335" << "" << 0;
    QTest::newRow("últimas 2 versões") << int(THistoricoVersaoRules::Ultimas2) << "" << "" << 2;
    QTest::newRow("últimas 5 versões") << int(THistoricoVersaoRules::Ultimas5) << "" << "" << 5;
    QTest::newRow("últimas 10 versões") << int(THistoricoVersaoRules::Ultimas10) << "" << "" << 10;
    // The one row with a filter: for version 2501335 and the date 14 June 2025 used in pedido(),
    // the lower bound is 2500101.
    QTest::newRow("todas do último ano") << int(THistoricoVersaoRules::UltimoAno) << "2501335" << "2500101" << 0;
}

void TstHistoricoVersao::pedido()
{
    QFETCH(int, escolha);
    QFETCH(QString, versao);
    QFETCH(QString, filtro);
    QFETCH(int, quantidade);
    // The service is null because building a request must not need one.
    THistoricoVersaoRules rules(nullptr, 8, QString(), false, QStringLiteral("2501335"));
    const QDate hoje(2025, 6, 14);
    const AzureVersaoSistema r = rules.request(THistoricoVersaoRules::Escolha(escolha), hoje);
    QCOMPARE(r.sistema, QStringLiteral("8"));
    // Compared with a filled optional: an empty string has to be present, and an optional without
    // a value would fail here.
    QCOMPARE(r.versao, std::optional<QString>(versao));
    // Sent always, empty but for the last year's versions.
    QCOMPARE(r.versaoFiltro, std::optional<QString>(filtro));
    QCOMPARE(r.quantidade, quantidade);
    QCOMPARE(r.data, hoje);
}

void TstHistoricoVersao::textoEFalha()
{
    FakeCloud cloud;
    THistoricoVersaoRules rules(&cloud, 8, QString(), false, QStringLiteral("2501335"));
    // Three carriage returns follow every entry, the last one included, so two entries end in the
    // same trailing run as one would.
    QCOMPARE(rules.historico(THistoricoVersaoRules::Ultimas5, QDate(2025, 6, 14)),
             QStringLiteral("25.013.35\r.NOVIDADE\r\r\r25.013.30\r.CORREÇÃO\r\r\r"));
    QCOMPARE(cloud.requests.size(), 1);
    QCOMPARE(cloud.requests.at(0).quantidade, 5);
    QCOMPARE(cloud.requests.at(0).versao, std::optional<QString>(QString()));
    cloud.fails = true;
    const QString falha =
        QStringLiteral("Não foi possível recuperar o histórico da versão.\rVerifique a conexão com a internet.");
    // The service's exception must not leave historico(): the caller gets the two-line message as
    // ordinary text.
    QCOMPARE(rules.historico(THistoricoVersaoRules::VersaoAtual, QDate(2025, 6, 14)), falha);
    // The update mode takes its text from another method, which must turn the same failure into
    // the same message.
    THistoricoVersaoRules update(&cloud, 8, QStringLiteral("2501340"), true);
    QCOMPARE(update.descricaoAtualizacao(), falha);
    // A missing service counts as a failed connection, not as a crash.
    THistoricoVersaoRules semServico(nullptr, 8, QString(), false);
    QCOMPARE(semServico.historico(THistoricoVersaoRules::VersaoAtual, QDate(2025, 6, 14)), falha);
}

void TstHistoricoVersao::paginas_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QList<int>>("porPagina");
    QTest::newRow("uma linha") << 1 << QList<int>{1};
    QTest::newRow("57 linhas numa página") << 57 << QList<int>{57};
    QTest::newRow("58 linhas em duas páginas") << 58 << QList<int>{57, 1};
    // A page holds 57 body lines, so 115 lines split into 57 + 57 + 1. The rows at 57 and 58 sit
    // on either side of the first break.
    QTest::newRow("115 linhas em três páginas") << 115 << QList<int>{57, 57, 1};
}

void TstHistoricoVersao::paginas()
{
    QFETCH(int, linhas);
    QFETCH(QList<int>, porPagina);
    QStringList text;
    for (int i = 1; i <= linhas; ++i)
        text << QStringLiteral("linha %1").arg(i);
    const QDateTime agora(QDate(2025, 6, 14), QTime(10, 30));
    // The join leaves no carriage return at the end, so the number of body lines equals linhas.
    const QList<VersionHistoryPage> pages = THistoricoVersaoRules::paginas(text.join(QLatin1Char('\r')), agora);
    QCOMPARE(pages.size(), porPagina.size());
    // Runs on across the pages, so a line lost, repeated or swapped at a page break shows up as a
    // wrong text.
    int n = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const VersionHistoryPage &page = pages.at(p);
        QCOMPARE(page.number, p + 1);
        QList<VersionHistoryPiece> body;
        bool titulo = false, numero = false, data = false;
        for (const VersionHistoryPiece &piece : page.pieces) {
            if (piece.line >= 4) {
                body << piece;
                continue;
            }
            // The flags only gather matches, so the heading pieces may come in any order and other
            // pieces up there are ignored.
            titulo |= piece.line == 1 && piece.column == 1 && piece.text == QStringLiteral("Histórico de Versões");
            data |= piece.line == 1 && piece.alignRight && piece.column == 161 && piece.text == "14/06/2025 10:30";
            // The page number is padded with zeros to four digits: the second page reads "Pagina:
            // 0002".
            numero |= piece.line == 2 && piece.alignRight && piece.text == QStringLiteral("Pagina: %1").arg(p + 1, 4, 10, QLatin1Char('0'));
        }
        QVERIFY(titulo && numero && data);
        QCOMPARE(body.size(), porPagina.at(p));
        for (int i = 0; i < body.size(); ++i) {
            QCOMPARE(body.at(i).line, 4 + i);
            QCOMPARE(body.at(i).text, text.at(n++));
        }
    }
}

void TstHistoricoVersao::telaNosDoisModos_data()
{
    QTest::addColumn<QString>("versao");
    QTest::addColumn<bool>("atualiza");
    QTest::addColumn<QString>("imprime");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<bool>("selecao");
    QTest::newRow("atualização") << "2501340" << true << "F8-Atualiza" << "Cancela" << false;
    // The selection box appears only here: history mode with no version given. A given version or
    // the update mode hides it.
    QTest::newRow("histórico sem versão") << "" << false << "F9-Imprime" << "Fecha" << true;
    QTest::newRow("histórico da versão em uso") << "2501335" << false << "F9-Imprime" << "Fecha" << false;
}

void TstHistoricoVersao::telaNosDoisModos()
{
    QFETCH(QString, versao);
    QFETCH(bool, atualiza);
    QFETCH(QString, imprime);
    QFETCH(QString, ok);
    QFETCH(bool, selecao);
    FakeCloud cloud;
    TFrmHistoricoVersao form(8, versao, atualiza, nullptr, &cloud, QStringLiteral("2501335"));
    // Needed before the checks: isVisible() is false for a child while its window is hidden.
    form.show();
    QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("BtnImprime"))->text(), imprime);
    QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("BtnOk"))->text(), ok);
    QCOMPARE(form.findChild<QGroupBox *>(QStringLiteral("GRBSelecao"))->isVisible(), selecao);
    if (atualiza) {
        QCOMPARE(form.texto(), QStringLiteral("NOTAS 8 2501340"));
        // F8 accepts the dialog, which tells the caller to go on with the update; in history mode
        // Escape rejects it.
        QTest::keyClick(&form, Qt::Key_F8);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    } else {
        // The text is there without any key press, so the form runs a first query on opening.
        QVERIFY(form.texto().startsWith(QStringLiteral("25.013.35\n.NOVIDADE")));
        QTest::keyClick(&form, Qt::Key_Escape);
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }
}

void TstHistoricoVersao::consultaPelaTela()
{
    FakeCloud cloud;
    TFrmHistoricoVersao form(8, QString(), false, nullptr, &cloud, QStringLiteral("2501335"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form) || true);
    // Index 2 stands for the last five versions, as the quantity checked below confirms.
    form.findChild<QComboBox *>(QStringLiteral("CBQtdVersoes"))->setCurrentIndex(2);
    QTest::keyClick(&form, Qt::Key_F12);
    // One request from opening and one from F12; changing the choice alone must send nothing.
    QCOMPARE(cloud.requests.size(), 2);
    QCOMPARE(cloud.requests.last().quantidade, 5);
    QVERIFY(form.texto().startsWith(QStringLiteral("25.013.35")));
    cloud.fails = true;
    QTest::keyClick(&form, Qt::Key_F12);
    // The failure text replaces the earlier history, with its carriage return shown as a line
    // feed.
    QCOMPARE(form.texto(),
             QStringLiteral("Não foi possível recuperar o histórico da versão.\nVerifique a conexão com a internet."));
}

PDV_TEST_MAIN(TstHistoricoVersao)
#include "tst_historicoversao.moc"
