// The occurrences dialog: its pages on the text printer, its release by PRS_PDMC and the release
// button on the screen.
#include <sale/ocorrencias.h>
#include <sale/ocorrencias_rules.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testmain.h>

#include <core/gridhelpers.h>

#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

// The text printer as the report places its texts, page by page.
class OcorrenciasPapel : public TextReportPrinter {
public:
    // The page is stored with each text because the printer calls carry just line and column; it
    // is the value of pagina at the moment of printing.
    struct Item {
        int pagina, linha, coluna;
        QString texto;
    };
    QList<Item> itens;
    int pagina = 1;
    // The four printing methods end in the same list, in the order of the calls, which is what
    // lets the test compare the printed sequence. The versions with an extra unsigned argument
    // drop it.
    void Imp(int l, int c, const QString &t) override { itens.append({pagina, l, c, t}); }
    void ImpD(int l, int c, const QString &t) override { itens.append({pagina, l, c, t}); }
    void ImpF(int l, int c, const QString &t, unsigned) override { Imp(l, c, t); }
    void ImpD(int l, int c, const QString &t, unsigned) override { ImpD(l, c, t); }
    // Pages count from 1, so a report that fits on one page must not call this before its first
    // text.
    void Novapagina() override { ++pagina; }
    QStringList Mapeamento() const override { return {}; }
    void SetMapeamento(const QStringList &) override {}
    void SelecionaImpressora(const QString &) override {}
};

// The release steps as the program would answer them, each noted.
class OcorrenciasLiberacao : public TLiberacaoOcorrencias {
public:
    // Everything is granted by default, and a test turns off just the answer it wants refused.
    bool venda = true, cliente = true, portao = true;
    // The steps are noted in the order they are asked, before the answer is given, so a refused
    // step is listed and one that was not reached is missing.
    QStringList passos;
    // Noted as "venda:" followed by the title, a slash and the type; liberacao_data builds its
    // expected text in the same form.
    bool AutorizaVenda(const QString &titulo, const QString &tipo) override
    {
        passos << QStringLiteral("venda:") + titulo + QLatin1Char('/') + tipo;
        return venda;
    }
    bool LiberaCliente() override
    {
        passos << QStringLiteral("cliente");
        return cliente;
    }
    // Noted as key, type and description with slashes between them, for instance "PRS_PDMC/5/" and
    // then the description.
    bool AutorizaOperacao(const QString &chave, int tipo, const QString &descricao) override
    {
        passos << chave + QLatin1Char('/') + QString::number(tipo) + QLatin1Char('/') + descricao;
        return portao;
    }
};

} // namespace

// The printing and release rules are called directly with the two recording classes above, without
// a window or a database. The last test alone builds the real dialog on a fixture and presses its
// key, to see that the screen follows those same rules.
class TstOcorrencias : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    // Lines 4 to 60 of each page, a header at the top of every page.
    void impressao_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QList<int>>("porPagina");
        QTest::newRow("60 linhas em duas páginas") << 60 << QList<int>{57, 3};
        QTest::newRow("57 linhas em uma página") << 57 << QList<int>{57};
        // With no texts the list of expected headers is empty as well, so a lone header would
        // fail.
        QTest::newRow("sem linhas nada sai") << 0 << QList<int>{};
    }
    void impressao()
    {
        QFETCH(int, linhas);
        QFETCH(QList<int>, porPagina);
        QStringList texto;
        for (int i = 1; i <= linhas; ++i)
            texto << QStringLiteral("PRODUTO %1").arg(i);
        OcorrenciasPapel papel;
        TOcorrenciasRules::Imprime(papel, texto, QStringLiteral("Ocorrências"));
        QList<int> contagem(porPagina.size(), 0);
        QStringList cabecalhos, impressas;
        for (const OcorrenciasPapel::Item &i : std::as_const(papel.itens)) {
            // The header is recognised by this exact text, in capitals and without the accent,
            // although the title passed to Imprime is "Ocorrências".
            if (i.texto == QLatin1String("OCORRENCIA"))
                cabecalhos << QStringLiteral("%1@%2").arg(i.pagina).arg(i.linha);
            if (!i.texto.startsWith(QLatin1String("PRODUTO")))
                continue;
            QVERIFY(i.linha >= 4 && i.linha <= 60 && i.coluna == 1);
            // Pages count from 1 and the list from 0.
            ++contagem[i.pagina - 1];
            impressas << i.texto;
        }
        QCOMPARE(contagem, porPagina);
        // Comparing the texts in order shows that none was lost, repeated or moved at the page
        // break, which the counts alone would not.
        QCOMPARE(impressas, texto);
        QStringList esperados;
        for (int p = 1; p <= porPagina.size(); ++p)
            esperados << QStringLiteral("%1@1").arg(p);
        QCOMPARE(cabecalhos, esperados);
        // Each page names its own number.
        if (porPagina.size() == 2) {
            // The page texts of both pages are joined and searched for both numbers, so the check
            // does not depend on the line or column where they are printed.
            QString paginas;
            for (const OcorrenciasPapel::Item &i : std::as_const(papel.itens))
                if (i.texto.contains(QLatin1String("Pagina")))
                    paginas += i.texto;
            QVERIFY2(paginas.contains(QLatin1String("0001")) && paginas.contains(QLatin1String("0002")),
                     qPrintable(paginas));
        }
    }

    // PRS_PDMC: 'L' the sale permission first, 'V' the release dialog first, then always the gate;
    // any step refused is no release.
    void liberacao_data()
    {
        QTest::addColumn<QString>("pdmc");
        QTest::addColumn<bool>("venda");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<bool>("portao");
        QTest::addColumn<bool>("liberada");
        QTest::addColumn<QStringList>("passos");
        // These two texts are what OcorrenciasLiberacao notes for the gate and for the sale
        // permission, so they also pin down the arguments the rules must pass.
        const QString gate = QStringLiteral("PRS_PDMC/5/Devolução de produtos em consignação");
        const QString venda = QStringLiteral("venda:Cliente com restrições/VENDA");
        QTest::newRow("S só o portão") << "S" << true << true << true << true << QStringList{gate};
        QTest::newRow("S portão recusa") << "S" << true << true << false << false << QStringList{gate};
        QTest::newRow("L venda e portão") << "L" << true << true << true << true << QStringList{venda, gate};
        // The gate would have said yes here, but it must not be asked once the sale permission is
        // refused: the expected steps end there.
        QTest::newRow("L venda recusada") << "L" << false << true << true << false << QStringList{venda};
        QTest::newRow("V cliente e portão")
            << "V" << true << true << true << true << QStringList{QStringLiteral("cliente"), gate};
        QTest::newRow("V cliente recusado")
            << "V" << true << false << true << false << QStringList{QStringLiteral("cliente")};
    }
    void liberacao()
    {
        QFETCH(QString, pdmc);
        QFETCH(bool, venda);
        QFETCH(bool, cliente);
        QFETCH(bool, portao);
        QFETCH(bool, liberada);
        QFETCH(QStringList, passos);
        OcorrenciasLiberacao l;
        l.venda = venda;
        l.cliente = cliente;
        l.portao = portao;
        // The result alone could be right by chance, for example with a step skipped or asked too
        // late, so the steps are compared as well.
        QCOMPARE(TOcorrenciasRules::Libera(pdmc, l), liberada);
        QCOMPARE(l.passos, passos);
    }

    // On the screen: with PRS_PDMC 'N' the release is shown but cannot be pressed; otherwise F7
    // closes with OK only when released.
    void dialogo_data()
    {
        QTest::addColumn<QString>("pdmc");
        QTest::addColumn<bool>("portao");
        QTest::addColumn<bool>("habilitado");
        QTest::addColumn<int>("resultado");
        // With the button disabled the expected result is not compared; the test checks instead
        // that nothing happened.
        QTest::newRow("N desabilitado") << "N" << true << false << int(QDialog::Rejected);
        QTest::newRow("S liberado") << "S" << true << true << int(QDialog::Accepted);
        QTest::newRow("S recusado") << "S" << false << true << int(QDialog::Rejected);
    }
    void dialogo()
    {
        QFETCH(QString, pdmc);
        QFETCH(bool, portao);
        QFETCH(bool, habilitado);
        QFETCH(int, resultado);
        NotaFiscalFixture f;
        QString erro;
        QVERIFY2(f.monta(&erro), qPrintable(erro));
        // The setting is stored before the dialog is built on the same data module, so the dialog
        // finds it from the start.
        f.setting("PRS_PDMC", pdmc);
        OcorrenciasLiberacao l;
        l.portao = portao;
        TFrmOcorrencias d(nullptr, *f.dm);
        d.MemOcorrencia->setPlainText(QStringLiteral("Produto: 000012"));
        d.BtnLibera->setVisible(true);
        // The dialog is given a pointer; l is declared before d and therefore outlives it.
        d.SetLiberacao(&l);
        d.show();
        // The key is sent once the window is really on the screen, as a shortcut may not act on a
        // window that is not yet shown.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.BtnLibera->isVisible());
        QVERIFY(d.BtnConfirma->isHidden());
        QCOMPARE(d.BtnLibera->isEnabled(), habilitado);
        // Rejected is 0 and Accepted is 1, so -1 is neither. Without it a result of Rejected could
        // be the dialog's initial value and not the work of F7.
        d.setResult(-1);
        QTest::keyClick(&d, Qt::Key_F7);
        if (habilitado) {
            QCOMPARE(d.result(), resultado);
            // F7 closes the dialog in both enabled rows; a refusal shows in the result, not in the
            // window staying open.
            QVERIFY(!d.isVisible());
        } else {
            // The shortcut must not get round the disabled button: no release step is asked and
            // the dialog stays open.
            QVERIFY(l.passos.isEmpty());
            QVERIFY(d.isVisible());
        }
        // Closed before the fixture is taken down, since the dialog works on the fixture's data
        // module.
        d.close();
        f.desmonta();
    }
};

PDV_TEST_MAIN(TstOcorrencias)
#include "tst_ocorrencias.moc"
