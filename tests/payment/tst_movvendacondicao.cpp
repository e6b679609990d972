// "Condição de Pagto" used as a cashier would, offscreen: the grid in Brazilian numbers, the
// preview following the arrow keys, F5 releasing and locking, Enter choosing and Esc leaving; and
// the program's F8 services opening it for the sale on the screen.
#include <access/senhagerenteautorizacao_rules.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <payment/movvendacondicao.h>
#include <payment/movvendacondicao_rules.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <shell/servicosfechamento.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <tests/support/testmain.h>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

// Works the payment condition chooser at two levels. Most tests build the rules over the fixture's
// database, load them and open the form on them, so form and test share one rules object and a key
// pressed in the grid can be checked in its data set. The last test goes through
// ServicosFechamento, where the program opens the form and a queued callback answers it. The setup
// before each test inserts the same three conditions, and the expected rows and values follow from
// them.
class TstMovVendaCondicao : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // Reset in init, since a test may leave a callback in it that points to its own locals.
    FakeServicosVenda m_servicos;
    FakeFechamento m_fechamento;
    TListaOcorrencia m_ocorrencias;

    // Returns rules already loaded, with the sale date fixed at 10 March 2026 so that due dates
    // can be compared as text. The caller keeps the pointer declared before the form, so the rules
    // outlive the form that uses them.
    std::unique_ptr<TMovVendaCondicaoRules> regras(const QString &valor, int condicao = 0, int forma = 0)
    {
        TParametroCondicaoPagamento p;
        p.Valor = Currency::fromString(valor);
        p.PautaSimples = QStringLiteral("V");
        p.CondicaoPagamento = condicao;
        p.FormaPagamento = forma;
        auto r = std::make_unique<TMovVendaCondicaoRules>(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), p,
                                                          QDate(2026, 3, 10), m_servicos, m_ocorrencias);
        r->Carrega();
        return r;
    }
    static QString celula(const QTableView *grade, int linha, int coluna)
    {
        // Reads the display text of the model, so the checks cover the Brazilian number and date
        // format and not just the stored value.
        return grade->model()->index(linha, coluna).data().toString();
    }
    static QStringList titulos(const QTableView *grade)
    {
        QStringList l;
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            l << grade->model()->headerData(c, Qt::Horizontal).toString();
        return l;
    }
    // Column 2 of the preview is "Valor"; the list has one entry per instalment, so comparing it
    // also checks their number.
    static QStringList valoresPrevia(const QTableView *grade)
    {
        QStringList l;
        for (int r = 0; r < grade->model()->rowCount(); ++r)
            l << celula(grade, r, 2);
        return l;
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first init, so code that reads the variable later gets a folder
        // under the tests' temporary root.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/condicao-data")));
    }
    void init()
    {
        // A new object drops the password callback set by teclas, which captures a local counter
        // by reference and must not outlive that test.
        m_servicos = FakeServicosVenda();
        m_ocorrencias.Clear();
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Set after both the reset above, which clears it, and the fixture's setup. It is a plain
        // pointer; the fixture keeps ownership.
        m_servicos.dm = m_f.dm.get();
        RegistraTelasVenda(*m_f.dm, m_servicos, m_fechamento);
        m_f.setting("PRS_TPTA", QStringLiteral("S"));
        // Inserted before the cash condition, so the order expected in the grid cannot come from
        // the order of insertion.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_C02, CDP_C03) "
                                "values (2, '30/60/90', 'F', 0, 30, 60, 90)"));
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_ACR) "
                                "values (1, 'A VISTA', 'F', 1, 0, 0)"));
        // CDP_LIB of 5000 keeps this condition out of the list for the smaller sales used here;
        // teclas sees it only after F5 releases the list.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_LIB) "
                                "values (7, 'ACIMA DE 5000', 'F', 0, 30, 5000)"));
    }
    void cleanup() { m_f.desmonta(); }

    void teclas()
    {
        const auto r = regras(QStringLiteral("1234,56"));
        TFrmMovVendaCondicao tela(nullptr, *r);
        tela.show();
        // Focus and key checks need a window already on the screen, so the test waits for it
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QCOMPARE(tela.windowTitle(), QStringLiteral("Condição de Pagto"));
        QCOMPARE(titulos(tela.DBGCadastro),
                 (QStringList{"Condição de pagamento", "Forma de pagamento", "%", "Nro Par", "Parcela", "Total"}));
        QCOMPARE(titulos(tela.DBGParcela), (QStringList{"Nº", "Vencimento", "Valor"}));
        // The titles are drawn, not only held by the model.
        QVERIFY(tela.DBGCadastro->horizontalHeader()->isVisible());
        QVERIFY(tela.DBGCadastro->horizontalHeader()->height() >= tela.DBGCadastro->horizontalHeader()->fontMetrics().height());
        QVERIFY(tela.DBGParcela->horizontalHeader()->height() >= tela.DBGParcela->horizontalHeader()->fontMetrics().height());
        // Each title is read whole: no column narrower than its bold title.
        const QHeaderView *cabecalho = tela.DBGCadastro->horizontalHeader();
        for (int c = 0; c < cabecalho->count(); ++c)
            QVERIFY2(cabecalho->sectionSize(c) >= cabecalho->sectionSizeHint(c),
                     qPrintable(titulos(tela.DBGCadastro).at(c)));
        // The grid must have focus on opening, so the arrows work without a click.
        QVERIFY(tela.DBGCadastro->hasFocus());
        // Sorted by "Nro Par": the cash condition first, its one instalment on the sale date.
        QCOMPARE(tela.DBGCadastro->model()->rowCount(), 2);
        QCOMPARE(celula(tela.DBGCadastro, 0, 0), QStringLiteral("A VISTA"));
        QCOMPARE(celula(tela.DBGCadastro, 0, 1), QStringLiteral("1 - Dinheiro"));
        QCOMPARE(celula(tela.DBGCadastro, 0, 5), QStringLiteral("1.234,56"));
        // Three equal parts: 1234,56 / 3 = 411,52, with no cents left over.
        QCOMPARE(celula(tela.DBGCadastro, 1, 4), QStringLiteral("411,52"));
        QCOMPARE(valoresPrevia(tela.DBGParcela), QStringList{"1.234,56"});
        QCOMPARE(celula(tela.DBGParcela, 0, 1), QStringLiteral("10/03/2026"));

        QTest::keyClick(tela.DBGCadastro, Qt::Key_Down);
        // The key moves the grid, and the rules' data set must follow, because the preview and the
        // final choice depend on its current row.
        QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("CDP_COD"))->AsInteger(), 2);
        QCOMPARE(valoresPrevia(tela.DBGParcela), (QStringList{"411,52", "411,52", "411,52"}));
        // The third instalment falls 90 days after 10 March: 21 days to the end of March, 30 of
        // April, 31 of May and 8 of June.
        QCOMPARE(celula(tela.DBGParcela, 2, 1), QStringLiteral("08/06/2026"));

        // F5 releases with the manager password and locks again without it.
        int pedidos = 0;
        // Counts the requests and always grants them, so the test can tell whether a password was
        // asked for.
        m_servicos.senhaGerente = [&pedidos](const QString &) { return ++pedidos > 0; };
        QTest::keyClick(tela.DBGCadastro, Qt::Key_F5);
        QCOMPARE(tela.BtnLibera->text(), QStringLiteral("F5-Bloqueia"));
        QCOMPARE(tela.DBGCadastro->model()->rowCount(), 3);
        // The release leaves one entry in the occurrence list.
        QCOMPARE(m_ocorrencias.Count(), 1);
        QTest::keyClick(tela.DBGCadastro, Qt::Key_F5);
        QCOMPARE(tela.BtnLibera->text(), QStringLiteral("F5-Libera"));
        QCOMPARE(tela.DBGCadastro->model()->rowCount(), 2);
        // Still one request after the second F5, so locking asked for no password.
        QCOMPARE(pedidos, 1);

        QTest::keyClick(tela.DBGCadastro, Qt::Key_Down);
        // The code is read from the current row before Enter, so the check does not assume where
        // the cursor stands after the list was reloaded.
        const int escolhida = r->CDSCadastro().FieldByName(QStringLiteral("CDP_COD"))->AsInteger();
        QTest::keyClick(tela.DBGCadastro, Qt::Key_Return);
        QCOMPARE(tela.result(), int(QDialog::Accepted));
        QCOMPARE(r->Escolha().CDP_COD, escolhida);
    }

    void saida_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("resultado");
        QTest::newRow("Esc cancela") << "100" << int(Qt::Key_Escape) << int(QDialog::Rejected);
        QTest::newRow("Enter numa linha confirma") << "100" << int(Qt::Key_Return) << int(QDialog::Accepted);
    }
    void saida()
    {
        QFETCH(QString, valor);
        QFETCH(int, tecla);
        QFETCH(int, resultado);
        const auto r = regras(valor);
        TFrmMovVendaCondicao tela(nullptr, *r);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        // The key goes to the grid, as it has the focus in use; the form must answer it from
        // there, by closing with the expected result.
        QTest::keyClick(tela.DBGCadastro, Qt::Key(tecla));
        QCOMPARE(tela.result(), resultado);
        QVERIFY(!tela.isVisible());
    }

    // Enter on an empty list leaves without a condition.
    void listaVazia()
    {
        // Setting every condition to "I" empties the list. It has to happen before regras, which
        // loads the list.
        m_f.exec(QStringLiteral("update CONDICAOPAGTO set CDP_SIT = 'I'"));
        const auto r = regras(QStringLiteral("100"));
        TFrmMovVendaCondicao tela(nullptr, *r);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QTest::keyClick(tela.DBGCadastro, Qt::Key_Return);
        QCOMPARE(tela.result(), int(QDialog::Rejected));
    }

    // The program's F8 services give the close this chooser for the sale on the screen: it opens
    // on the sale's condition and its choice comes back to the close.
    void programaAbreEscolha()
    {
        // The cash session, the coupon and the open sale 81 must exist before the sale screen is
        // created, since the next check expects it to have loaded that sale.
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        m_f.vendaAberta(81, VendaFixture::serie(), Currency(100), {QStringLiteral("100")});
        std::unique_ptr<TFrmMovVenda> venda(abreTelaVenda());
        QVERIFY(venda);
        QCOMPARE(venda->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_COD"))->AsInteger(), 81);
        auto aux = m_f.arquivoAuxiliar();
        QVERIFY(aux);
        TAutorizacaoRules autorizacao;
        // The services work on the objects passed here, so those are declared first and are
        // destroyed after them.
        ServicosFechamento programa(*m_f.dm, autorizacao, *aux, CouponCancelServices::ausentes());
        std::unique_ptr<PagamentoVenda> pagamento = programa.Pagamento(*venda);
        QVERIFY(pagamento);

        MessageRecorder rec;
        // Zero matches none of the inserted conditions, so the 2 checked later shows that the
        // callback ran.
        int posicionada = 0;
        rec.queueForm([&posicionada](QDialog *d) {
            auto *tela = qobject_cast<TFrmMovVendaCondicao *>(d);
            if (!tela)
                return 0;
            const auto *modelo = static_cast<const TDataSetModel *>(tela->DBGCadastro->model());
            posicionada = modelo->dataSet()->FieldByName(QStringLiteral("CDP_COD"))->AsInteger();
            // Accepts without pressing a key, so the choice returned is the row on which the form
            // opened.
            return int(QDialog::Accepted);
        });
        TParametroCondicaoPagamento par;
        par.Valor = Currency(100);
        par.PautaSimples = QStringLiteral("V");
        // Condition 2 is not the first in the list, so finding the cursor on it proves the form
        // was positioned and did not just open at the top.
        par.CondicaoPagamento = 2;
        TCondicaoEscolhida escolha;
        QVERIFY(pagamento->Condicao(par, escolha));
        QCOMPARE(rec.shown().size(), 1);
        // The recorder holds the name FrmMovVendaCondicao here, not the caption "Condição de
        // Pagto" that the operator sees.
        QCOMPARE(rec.shown().first().title, QStringLiteral("FrmMovVendaCondicao"));
        QCOMPARE(posicionada, 2);
        QCOMPARE(escolha.CDP_COD, 2);
        QCOMPARE(escolha.CDP_NOM, QStringLiteral("30/60/90"));
        // The three periods of 30, 60 and 90 days give the text 3 X.
        QCOMPARE(escolha.CDP_VEZ, QStringLiteral("3 X"));

        // Leaving the chooser gives the close no condition.
        rec.queueForm(int(QDialog::Rejected));
        // The return value alone reports the cancellation; escolha was filled by the first call,
        // so it cannot be used to tell.
        QVERIFY(!pagamento->Condicao(par, escolha));
    }
};

PDV_TEST_MAIN(TstMovVendaCondicao)
#include "tst_movvendacondicao.moc"
