// The item entry of the other stock movements on a database copy: pieces read from the bar-code
// field, the size check of an exit and the unit price of a return.
#include <movements/movoutrosmovtos_itens.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

// Each test builds a TMovOutrosMovtosItens over the fixture's database and the fake gate, hands it
// a movement made in memory and checks how that record changed. The number passed to the
// constructor is the movement kind, and the tests set MOV_MOT to the same value. Qt runs init and
// cleanup around each data row, so stock, settings and gate answers start afresh every time.
class TstMovOutrosMovtosItens : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // Replaced by a new object in init, so the answers set in tamanhoSemEstoque do not reach the
    // next row.
    FakeServicosVenda m_portao;

    // Turns the items into text that QCOMPARE can show when it fails: product, quantity and the
    // sizes above zero. Two pieces of product 1234 in the third size read "1234 2 Q03=2".
    static QStringList linhas(const TMovimentoOutros &m)
    {
        QStringList r;
        for (const TItemOutrosMovtos &i : m.itens) {
            QString t = QStringLiteral("%1 %2").arg(i.MOI_PRO).arg(i.MOI_QTD.toPlainString());
            // MOI_Q counts from 0 and the labels from 1, so index 2 prints as Q03.
            for (int p = 0; p < 14; ++p)
                if (i.MOI_Q[size_t(p)] > 0)
                    t += QStringLiteral(" Q%1=%2").arg(p + 1, 2, 10, QLatin1Char('0')).arg(i.MOI_Q[size_t(p)]);
            r << t;
        }
        return r;
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        m_f.camposTexto = QStringList{QStringLiteral("PRS_OFF"), QStringLiteral("PRS_VQE"), QStringLiteral("PRS_DMD")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.setting("PRS_DCS", 6);
        m_f.exec(QStringLiteral(
            "insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) values (1, 'PMG', 'P', 'M', 'G')"));
        // The 8 pieces are 3 of size M and 5 of size G. The three prices differ (80, 60 and 35),
        // so a test can tell which column a price came from.
        m_f.exec(QStringLiteral(
            "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_VLA, PRO_PRC, "
            "PRO_QTD, PRO_GRD, PRO_G01, PRO_G02, PRO_G03, PRO_Q02, PRO_Q03) "
            "values (1234, '001234', 'CAMISA POLO', 'S', 0, 80, 60, 35, 8, 1, 'P', 'M', 'G', 3, 5)"));
        // This product has no grid, and its code 123 is also the start of 1234, which the bar-code
        // rows rely on.
        m_f.exec(QStringLiteral(
            "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_VLA, PRO_PRC, "
            "PRO_QTD) values (123, '000123', 'MEIA', 'S', 0, 15, 12, 6, 10)"));
        m_portao = FakeServicosVenda();
    }
    void cleanup() { m_f.desmonta(); }

    // The price list changed on a movement of three items reprices all three from the products and
    // totals them again; a product gone from the registration keeps the line's price.
    void pauta()
    {
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_VLA, "
                                "PRO_PRC, PRO_QTD) values (124, '000124', 'LUVA', 'S', 0, 20, 18, 9, 10)"));
        TMovOutrosMovtosItens itens(*m_f.dm, m_portao, 5, false);
        TMovimentoOutros m;
        m.MOV_MOT = 5;
        // The lines start at 1,00, a price none of the products has, so a line left out of the
        // repricing would spoil the total.
        for (int pro : {1234, 123, 124}) {
            TItemOutrosMovtos i;
            i.MOI_PRO = pro;
            i.MOI_QTD = Currency::fromDecimal(2, 0);
            i.MOI_PRU = Currency::fromDecimal(1, 0);
            m.itens << i;
        }
        itens.AplicaPauta(m, QStringLiteral("A"));
        QCOMPARE(m.MOV_VAV, QStringLiteral("A"));
        QCOMPARE(m.MOV_TOP, Currency::fromDecimal(180, 0)); // 2 x (60 + 12 + 18)
        // The row goes away between the two price lists, so the third line must still hold the 18
        // that list A gave it, not the 9 it would have had from PRO_PRC.
        m_f.exec(QStringLiteral("delete from PRODUTO where PRO_COD = 124"));
        itens.AplicaPauta(m, QStringLiteral("C"));
        QCOMPARE(m.itens.at(0).MOI_PRU, Currency::fromDecimal(35, 0));
        QCOMPARE(m.itens.at(1).MOI_PRU, Currency::fromDecimal(6, 0));
        QCOMPARE(m.itens.at(2).MOI_PRU, Currency::fromDecimal(18, 0));
        // The kept price still counts in the total: 2 x (35 + 6 + 18) = 118.
        QCOMPARE(m.MOV_TOP, Currency::fromDecimal(118, 0));
    }

    // One reading after the other into an other entry (kind 5).
    void codigoBarras_data()
    {
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QStringList>("esperado");
        // Holds the message of the last reading; an empty text means it was accepted.
        QTest::addColumn<QString>("mensagem");
        // A repeated code adds to the line already there, both in the quantity and in the size,
        // and opens no second line.
        QTest::newRow("interno duas vezes no tamanho 3")
            << QStringList{"1000012345037", "1000012345037"} << QStringList{"1234 2 Q03=2"} << "";
        // The code 123 must open its own line and leave the listed 1234 at one piece, although one
        // code begins with the other.
        QTest::newRow("123 com 1234 listado")
            << QStringList{"1000012345037", "123"} << QStringList{"1234 1 Q03=1", "123 1"} << "";
        // The short code says nothing about the size, so a product with a grid is refused and no
        // line is added.
        QTest::newRow("código curto de produto com grade")
            << QStringList{"1234"} << QStringList{} << "Código de barras inválido!";
        QTest::newRow("texto longo demais")
            << QStringList{"12345678901234567"} << QStringList{} << "Código de barras inválido!";
        // Differs from the accepted code in one digit, 9 in place of 3. Product 1234 has labels
        // for three sizes, so size 9 has none.
        QTest::newRow("tamanho sem rótulo")
            << QStringList{"1000012345097"} << QStringList{} << "Código de barras com grade inválida! Favor verificar!";
    }
    void codigoBarras()
    {
        QFETCH(QStringList, codigos);
        QFETCH(QStringList, esperado);
        QFETCH(QString, mensagem);
        TMovOutrosMovtosItens itens(*m_f.dm, m_portao, 5, false);
        TMovimentoOutros m;
        m.MOV_MOT = 5;
        m.MOV_SIT = QStringLiteral("E");
        QString ultima;
        // The readings share one movement, so the second one meets the line left by the first.
        for (const QString &c : codigos)
            ultima = itens.LeCodigoBarras(m, c).message();
        QCOMPARE(ultima, mensagem);
        QCOMPARE(linhas(m), esperado);
    }

    // An exit by transfer cannot take more pieces of a size than the stock holds without a release.
    void tamanhoSemEstoque_data()
    {
        QTest::addColumn<QString>("vqe");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<int>("fica");
        // The password would be granted here, yet nothing stays: with S the manager's answer does
        // not help.
        QTest::newRow("S recusa") << "S" << true << 0;
        QTest::newRow("L com senha") << "L" << true << 5;
        QTest::newRow("L sem senha") << "L" << false << 0;
    }
    void tamanhoSemEstoque()
    {
        QFETCH(QString, vqe);
        QFETCH(bool, senha);
        QFETCH(int, fica);
        m_f.setting("PRS_VQE", vqe);
        m_portao.senhaGerente = [senha](const QString &) { return senha; };
        // This answer is yes in all rows, so a refusal cannot come from here.
        m_portao.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        TMovOutrosMovtosItens itens(*m_f.dm, m_portao, 4, false);
        TMovimentoOutros m;
        m.MOV_MOT = 4;
        m.MOV_SIT = QStringLiteral("S");
        TItemOutrosMovtos linha;
        linha.MOI_PRO = 1234;
        linha.MOI_GRD = 1;
        // Index 1 is the second size, M, which the call below names as 2. Five pieces are asked
        // for and the stock holds 3.
        linha.MOI_Q[1] = 5;
        const Result<> r = itens.ValidaQuantidadeTamanho(m, linha, 2);
        QCOMPARE(r.message(),
                 fica ? QString()
                      : QStringLiteral("Há (3) Peças no Tamanho (M) do Código (001234) Disponível no Estoque."));
        QCOMPARE(linha.MOI_Q[1], fica);
        // MOI_QTD was never filled in above, so the call itself brings it in line with the sizes:
        // 5 when released, 0 when refused.
        QCOMPARE(linha.MOI_QTD, Currency::fromDecimal(fica, 0));
    }

    // The price of a returned piece follows the price list when the shop offers both lists.
    void precoDevolucao_data()
    {
        QTest::addColumn<QString>("upv");
        QTest::addColumn<QString>("upa");
        QTest::addColumn<QString>("vav");
        QTest::addColumn<QString>("preco");
        // With both lists on offer the movement's MOV_VAV decides: A gives PRO_VLA, 12, and V
        // gives PRO_VLR, 15.
        QTest::newRow("as duas pautas, atacado") << "S"
                                                 << "S"
                                                 << "A"
                                                 << "12";
        QTest::newRow("as duas pautas, varejo") << "S"
                                                << "S"
                                                << "V"
                                                << "15";
        // With one list on offer MOV_VAV is ignored: V still gets the wholesale price.
        QTest::newRow("só atacado") << "N"
                                    << "S"
                                    << "V"
                                    << "12";
        // With neither list on offer the retail price is used, even for a movement marked A.
        QTest::newRow("nenhuma") << "N"
                                 << "N"
                                 << "A"
                                 << "15";
    }
    void precoDevolucao()
    {
        QFETCH(QString, upv);
        QFETCH(QString, upa);
        QFETCH(QString, vav);
        QFETCH(QString, preco);
        m_f.setting("PRS_UPV", upv);
        m_f.setting("PRS_UPA", upa);
        TMovOutrosMovtosItens itens(*m_f.dm, m_portao, 8, false);
        TMovimentoOutros m;
        m.MOV_MOT = 8;
        m.MOV_VAV = vav;
        QCOMPARE(itens.PrecoUnitario(m, 123, false), Currency::fromString(preco));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it.
PDV_TEST_MAIN(TstMovOutrosMovtosItens)
#include "tst_movoutrosmovtos_itens.moc"
