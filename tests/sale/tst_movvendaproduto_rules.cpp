// The item dialog of the manual inclusion without its widgets: the typed code, the product
// loaded with its price and sizes, the confirmation and the total with per-size prices.
#include <sale/movvenda_rules.h>
#include <sale/movvendaproduto.h>
#include <sale/movvendaproduto_rules.h>
#include <sale/produtopreco.h>

#include <core/clientdataset.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <tests/support/testmain.h>

// Tests the item rules directly and, at the end, through the real dialog. init() prepares the
// database, a sale that supplies the price list type, and rules for the default screen; tests that
// need another screen build their own rules object. Most tests load a product, write quantity,
// price and sizes through the reference from Valores(), and then ask for the confirmation or the
// total. Sizes are numbered from 1 in the calls, but their pieces and prices sit in arrays that
// start at 0.
class TstMovVendaProdutoRules : public QObject, private VendaItensFixture {
    Q_OBJECT

    std::unique_ptr<TMovVendaRules> m_venda;
    std::unique_ptr<TMovVendaProdutoRules> m_rules;

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void init()
    {
        QString erro;
        QVERIFY2(monta(QStringLiteral("produto"), &erro), qPrintable(erro));
        // The sale is loaded first because its TipoPauta is handed to the price helper two lines
        // below.
        m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao, m_servicos, m_visaoVenda);
        m_venda->Carrega();
        auto preco = TLibProdutoPreco::New(m_dm->Conexao(), m_dm->Sistema());
        preco->SetTipoPauta(m_venda->TipoPauta);
        m_rules = std::make_unique<TMovVendaProdutoRules>(m_dm->Conexao(), m_dm->QryPropriedade(), preco, 0,
                                                          QStringLiteral("V"));
    }

    // Takes things down in the reverse order of init(): both objects were built on the fixture's
    // connection, so they go before desmonta().
    void cleanup()
    {
        m_rules.reset();
        m_venda.reset();
        desmonta();
    }

    void codigoDigitado_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("curto completado com zeros") << "123" << "000123";
        // Letters are not kept: a short text without digits becomes six zeros, not a padded AB.
        QTest::newRow("texto curto vira zeros") << "AB" << "000000";
        QTest::newRow("do tamanho fica") << "001234" << "001234";
        // Six is a minimum width, not a limit, so a code of seven digits is not cut.
        QTest::newRow("mais longo fica") << "1234567" << "1234567";
    }
    void codigoDigitado()
    {
        QFETCH(QString, texto);
        QFETCH(QString, codigo);
        QCOMPARE(m_rules->CodigoDigitado(texto), codigo);
    }

    void produtoCarregado()
    {
        MessageRecorder msgs;
        // A code that is not found leaves nothing loaded, which the next line confirms.
        QCOMPARE(m_rules->LocalizaProduto(QStringLiteral("999")), TMovVendaProdutoRules::Carga::NaoEncontrado);
        QVERIFY(!m_rules->Carregado());

        // The short code is completed before the search, so 12 finds 000012. A product without
        // sizes starts with quantity 1 and can be confirmed as it is.
        QCOMPARE(m_rules->LocalizaProduto(QStringLiteral("12")), TMovVendaProdutoRules::Carga::Ok);
        QCOMPARE(m_rules->Nome(), QStringLiteral("MEIA SOQUETE"));
        QCOMPARE(m_rules->Unidade(), QStringLiteral("PR"));
        QVERIFY(!m_rules->TemGrade());
        QCOMPARE(m_rules->Valores().codigo, QStringLiteral("000012"));
        QCOMPARE(m_rules->Valores().quantidade, Currency::fromDecimal(1, 0));
        QCOMPARE(m_rules->Valores().valor, Currency::fromString(QStringLiteral("15.50")));
        QVERIFY(!m_rules->TamanhoHabilitado(1));

        // Loaded into the same object on top of the previous product, so the unit quantity and the
        // closed sizes of the first one must not remain.
        QCOMPARE(m_rules->LocalizaProduto(QStringLiteral("1234")), TMovVendaProdutoRules::Carga::Ok);
        QVERIFY(m_rules->TemGrade());
        QCOMPARE(m_rules->Rotulo(2), QStringLiteral("M"));
        QVERIFY(m_rules->TamanhoHabilitado(3));
        // This product has three sizes, so the fourth is closed although the array has room for
        // it.
        QVERIFY(!m_rules->TamanhoHabilitado(4));
        // A grid product starts without pieces: its quantity is the sum of the sizes.
        QVERIFY(m_rules->Valores().quantidade.isZero());
        QCOMPARE(m_rules->Confirma(), TMovVendaProdutoRules::Confirmacao::SemQuantidade);
    }

    void confirmacao_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QVariantList>("grade");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem quantidade") << "12" << "0" << "15.50" << QVariantList{}
                                        << "Favor Informar a Quantidade!";
        QTest::newRow("sem valor") << "12" << "2" << "0" << QVariantList{} << "Valor Unitário deve ser maior que zero!";
        QTest::newRow("sem grade confirma") << "12" << "2" << "15.50" << QVariantList{} << "";
        // Size 1 has 0 pieces, size 2 has 2 and size 3 has 3, which makes 5, while the total says
        // 4.
        QTest::newRow("quantidade mudada sem a grade")
            << "1234" << "4" << "80" << QVariantList{0, 2, 3}
            << "A Quantidade Informada na Grade Difere da Quantidade Total!";
        QTest::newRow("grade confere") << "1234" << "5" << "80" << QVariantList{0, 2, 3} << "";
        // The printer's quantity field holds four whole digits: more is refused before it.
        QTest::newRow("quantidade acima da impressora") << "12" << "999999" << "15.50" << QVariantList{}
                                                       << "Quantidade máxima por item: 9.999!";
        QTest::newRow("no limite da impressora") << "12" << "9999" << "15.50" << QVariantList{} << "";
        // The total equals the sum of the sizes, so the mismatch rule cannot be what refuses it;
        // only the limit of 9999 can.
        QTest::newRow("tamanho acima da impressora")
            << "1234" << "999999" << "80" << QVariantList{0, 999999} << "Quantidade máxima por item: 9.999!";
    }
    void confirmacao()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, quantidade);
        QFETCH(QString, valor);
        QFETCH(QVariantList, grade);
        QFETCH(QString, mensagem);
        MessageRecorder msgs;
        QCOMPARE(m_rules->LocalizaProduto(codigo), TMovVendaProdutoRules::Carga::Ok);
        // A reference, so the writes below change the values that Confirma() checks.
        TItemVendaDialogo &v = m_rules->Valores();
        // Only the listed slots are written; the others stay as the load left them.
        for (int i = 0; i < grade.size(); ++i)
            v.grade[size_t(i)] = grade.at(i).toInt();
        // Written directly, without SomaGrade(), so that the total can differ from the sizes as it
        // does after typing over it.
        v.quantidade = Currency::fromString(quantidade);
        v.valor = Currency::fromString(valor);
        QCOMPARE(TMovVendaProdutoRules::Mensagem(m_rules->Confirma()), mensagem);
    }

    void totalComPrecoPorTamanho()
    {
        // The option has to be on before the product is loaded, as PrecoPorTamanho() is checked
        // right after.
        setProp(QStringLiteral("PRS_PPDT"), QStringLiteral("S"));
        MessageRecorder msgs;
        QCOMPARE(m_rules->LocalizaProduto(QStringLiteral("1234")), TMovVendaProdutoRules::Carga::Ok);
        QVERIFY(m_rules->PrecoPorTamanho());
        TItemVendaDialogo &v = m_rules->Valores();
        // Slots 1 and 2 are sizes 2 and 3: one piece at 10 and two at 12 give quantity 3 and a
        // total of 10 + 24 = 34.
        v.precoTam[1] = Currency::fromString(QStringLiteral("10"));
        v.precoTam[2] = Currency::fromString(QStringLiteral("12"));
        v.grade[1] = 1;
        v.grade[2] = 2;
        m_rules->SomaGrade();
        QCOMPARE(v.quantidade, Currency::fromDecimal(3, 0));
        QCOMPARE(m_rules->Total(), Currency::fromString(QStringLiteral("34.00")));
        // Entering a size shows that size's price as the unit price.
        m_rules->EntraTamanho(3);
        QCOMPARE(v.valor, Currency::fromString(QStringLiteral("12")));
    }
    // Changing an item already in the sale: the product fixed with the item's price and pieces;
    // in the fiscal-note sale with per-size prices only the sizes the item holds open.
    void modoAlteracao_data()
    {
        QTest::addColumn<int>("tela");
        QTest::addColumn<QString>("ppdt");
        QTest::addColumn<QString>("habilitados");
        // Only this pairing restricts the sizes. The item below fills slots 1 and 4, which are
        // sizes 2 and 5.
        QTest::newRow("nota fiscal com preco por tamanho") << int(TTelaItemVenda::NotaFiscal) << "S" << "2,5";
        QTest::newRow("nota fiscal sem preco por tamanho") << int(TTelaItemVenda::NotaFiscal) << "N" << "1,2,3,4,5,6";
        QTest::newRow("balcao com preco por tamanho") << int(TTelaItemVenda::Balcao) << "S" << "1,2,3,4,5,6";
        QTest::newRow("pre-venda com preco por tamanho") << int(TTelaItemVenda::PreVenda) << "S" << "1,2,3,4,5,6";
    }
    void modoAlteracao()
    {
        QFETCH(int, tela);
        QFETCH(QString, ppdt);
        QFETCH(QString, habilitados);
        setProp(QStringLiteral("PRS_PPDT"), ppdt);
        // Six sizes labelled 34 to 44 and a list price of 120, chosen apart from the item's 99.90
        // so that the two prices cannot be confused.
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_UND, "
                            "PRO_GRD, PRO_G01, PRO_G02, PRO_G03, PRO_G04, PRO_G05, PRO_G06) "
                            "values (1300, '001300', 'VESTIDO', 'T', 7, 120, 8, 'UN', 1, '34', '36', '38', '40', '42', '44')"));
        auto preco = TLibProdutoPreco::New(m_dm->Conexao(), m_dm->Sistema());
        preco->SetTipoPauta(m_venda->TipoPauta);
        // The screen is fixed in the constructor, so the object made in init() cannot serve here.
        TMovVendaProdutoRules r(m_dm->Conexao(), m_dm->QryPropriedade(), preco, 0, QStringLiteral("V"),
                                TTelaItemVenda(tela));
        // The braces set all 14 slots to zero. One piece and two pieces then add up to the
        // quantity 3 passed to Altera().
        std::array<int, 14> item{};
        item[1] = 1;
        item[4] = 2;
        MessageRecorder msgs;
        QCOMPARE(r.Altera(1300, Currency::fromString(QStringLiteral("99.90")), Currency(3), item),
                 TMovVendaProdutoRules::Carga::Ok);
        QVERIFY(r.mAltera());
        QCOMPARE(r.Valores().codigo, QStringLiteral("001300"));
        QCOMPARE(r.Nome(), QStringLiteral("VESTIDO"));
        // The price agreed in the sale wins over the product's 120.
        QCOMPARE(r.Valores().valor, Currency::fromString(QStringLiteral("99.90")));
        QCOMPARE(r.Valores().quantidade, Currency(3));
        QCOMPARE(r.Rotulo(5), QStringLiteral("42"));
        QStringList abertos;
        // Goes through all 14 slots, so that sizes 7 to 14, which the product does not have, are
        // also proved closed.
        for (int s = 1; s <= 14; ++s)
            if (r.TamanhoHabilitado(s))
                abertos << QString::number(s);
        QCOMPARE(abertos.join(QLatin1Char(',')), habilitados);
        // Of the three screens only the counter sale checks the printer, whatever the price
        // option.
        QCOMPARE(r.ConfereImpressora(), TTelaItemVenda(tela) == TTelaItemVenda::Balcao);
    }

    // The dialog in change mode: product field and button closed, the item shown. On the counter
    // sale a printer serial the auxiliary file does not know keeps it open; the fiscal-note sale
    // does not ask the printer.
    void dialogoAlteracao_data()
    {
        QTest::addColumn<int>("tela");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("balcao recusa a serie") << int(TTelaItemVenda::Balcao) << false;
        QTest::newRow("nota fiscal nao confere impressora") << int(TTelaItemVenda::NotaFiscal) << true;
    }
    void dialogoAlteracao()
    {
        QFETCH(int, tela);
        QFETCH(bool, aceito);
        // The auxiliary file is written for both rows, so the different outcome comes from the
        // screen alone.
        QVERIFY(escreveArquivoAuxiliar(dir("ArquivoAuxiliar.aax"), chave(), QStringLiteral("EM010000000000000999"),
                                       QStringLiteral("0")));
        auto preco = TLibProdutoPreco::New(m_dm->Conexao(), m_dm->Sistema());
        preco->SetTipoPauta(m_venda->TipoPauta);
        MessageRecorder msgs;
        // The dialog takes ownership of its rules object through the unique_ptr.
        TFrmMovVendaProduto d(nullptr,
                              std::make_unique<TMovVendaProdutoRules>(m_dm->Conexao(), m_dm->QryPropriedade(), preco, 0,
                                                                      QStringLiteral("V"), TTelaItemVenda(tela)),
                              m_servicos);
        // Altera() takes the product's internal code, 10, while the field shows the code used for
        // typing, 000012.
        QVERIFY(d.Altera(10, Currency::fromString(QStringLiteral("15.50")), Currency(2), {}));
        d.show();
        // Waits until the window is really on screen, because isVisible() is used below to tell a
        // closed dialog from one kept open.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(!d.EdtProduto->isEnabled());
        QVERIFY(!d.BtnProduto->isEnabled());
        QCOMPARE(d.EdtProduto->text(), QStringLiteral("000012"));
        QCOMPARE(d.LBLProduto->text(), QStringLiteral("MEIA SOQUETE"));
        QCOMPARE(d.CEQuantidade->value(), 2.0);
        d.BtnGrava->click();
        QCOMPARE(d.result() == QDialog::Accepted, aceito);
        QCOMPARE(d.isVisible(), !aceito);
        QCOMPARE(msgs.texts().contains(QStringLiteral("Número de série cadastrado não confere com o ECF.")), !aceito);
    }
};

// This main is not the guiless one, since the last test opens a real window.
PDV_TEST_MAIN(TstMovVendaProdutoRules)
#include "tst_movvendaproduto_rules.moc"
