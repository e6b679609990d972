// The item dialog of the manual inclusion without its widgets: the typed code, the product
// loaded with its price and sizes, the confirmation and the total with per-size prices.
#include <sale/movvenda_rules.h>
#include <sale/movvendaproduto_rules.h>
#include <sale/produtopreco.h>

#include <core/clientdataset.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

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
        m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao, m_servicos, m_visaoVenda);
        m_venda->Carrega();
        auto preco = TLibProdutoPreco::New(m_dm->Conexao());
        preco->SetTipoPauta(m_venda->TipoPauta);
        m_rules = std::make_unique<TMovVendaProdutoRules>(m_dm->Conexao(), m_dm->QryPropriedade(), preco, 0,
                                                          QStringLiteral("V"));
    }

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
        QTest::newRow("texto curto vira zeros") << "AB" << "000000";
        QTest::newRow("do tamanho fica") << "001234" << "001234";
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
        QCOMPARE(m_rules->LocalizaProduto(QStringLiteral("999")), TMovVendaProdutoRules::Carga::NaoEncontrado);
        QVERIFY(!m_rules->Carregado());

        QCOMPARE(m_rules->LocalizaProduto(QStringLiteral("12")), TMovVendaProdutoRules::Carga::Ok);
        QCOMPARE(m_rules->Nome(), QStringLiteral("MEIA SOQUETE"));
        QCOMPARE(m_rules->Unidade(), QStringLiteral("PR"));
        QVERIFY(!m_rules->TemGrade());
        QCOMPARE(m_rules->Valores().codigo, QStringLiteral("000012"));
        QCOMPARE(m_rules->Valores().quantidade, Currency::fromDecimal(1, 0));
        QCOMPARE(m_rules->Valores().valor, Currency::fromString(QStringLiteral("15.50")));
        QVERIFY(!m_rules->TamanhoHabilitado(1));

        QCOMPARE(m_rules->LocalizaProduto(QStringLiteral("1234")), TMovVendaProdutoRules::Carga::Ok);
        QVERIFY(m_rules->TemGrade());
        QCOMPARE(m_rules->Rotulo(2), QStringLiteral("M"));
        QVERIFY(m_rules->TamanhoHabilitado(3));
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
        QTest::newRow("quantidade mudada sem a grade")
            << "1234" << "4" << "80" << QVariantList{0, 2, 3}
            << "A Quantidade Informada na Grade Difere da Quantidade Total!";
        QTest::newRow("grade confere") << "1234" << "5" << "80" << QVariantList{0, 2, 3} << "";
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
        TItemVendaDialogo &v = m_rules->Valores();
        for (int i = 0; i < grade.size(); ++i)
            v.grade[size_t(i)] = grade.at(i).toInt();
        v.quantidade = Currency::fromString(quantidade);
        v.valor = Currency::fromString(valor);
        QCOMPARE(TMovVendaProdutoRules::Mensagem(m_rules->Confirma()), mensagem);
    }

    void totalComPrecoPorTamanho()
    {
        setProp(QStringLiteral("PRS_PPDT"), QStringLiteral("S"));
        MessageRecorder msgs;
        QCOMPARE(m_rules->LocalizaProduto(QStringLiteral("1234")), TMovVendaProdutoRules::Carga::Ok);
        QVERIFY(m_rules->PrecoPorTamanho());
        TItemVendaDialogo &v = m_rules->Valores();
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
};

PDV_TEST_MAIN(TstMovVendaProdutoRules)
#include "tst_movvendaproduto_rules.moc"
