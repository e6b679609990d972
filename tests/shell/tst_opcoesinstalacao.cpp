// The counter sale's per-installation options as the station's file keeps them.
#include <shell/servicosvenda.h>

#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <sale/movvendavaloritem.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// The four options are process-wide values reached through functions that return references, so
// each row sets them before loading.
class TstOpcoesInstalacao : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/opcoesinstalacao-XXXXXX")};

private slots:
    void carrega_data()
    {
        QTest::addColumn<QByteArray>("arquivo");
        QTest::addColumn<bool>("vendedorUnico");
        QTest::addColumn<bool>("comCor");
        QTest::addColumn<bool>("promocao");
        QTest::addColumn<bool>("identifica");
        // The null array means no file is written; the values expected here are the defaults.
        QTest::newRow("sem arquivo") << QByteArray() << true << false << false << false;
        // The key is right but stands in another section, so it must not count.
        QTest::newRow("outra secao") << QByteArray("[Propriedade Sistema]\r\nDescricaoItemComCor=1\r\n") << true
                                     << false << false << false;
        // Each option takes the opposite of its default, so one that was not read would show.
        QTest::newRow("todas trocadas") << QByteArray(
            "[Instalacao]\r\nVendedorUnicoNoCaixa=0\r\nDescricaoItemComCor=1\r\n"
            "PromocaoItemSemValor=1\r\nIdentificaConsumidorNoCupom=1\r\n")
                                        << false << true << true << true;
        // Options absent from the section fall back to their defaults, not to what they held
        // before.
        QTest::newRow("uma so") << QByteArray("[Instalacao]\r\nPromocaoItemSemValor=1\r\n") << true << false << true
                                << false;
    }
    void carrega()
    {
        QFETCH(QByteArray, arquivo);
        QFETCH(bool, vendedorUnico);
        QFETCH(bool, comCor);
        QFETCH(bool, promocao);
        QFETCH(bool, identifica);
        // One file per row, named after it, so the row without a file cannot find another row's.
        const QString ini = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentDataTag()));
        if (!arquivo.isNull()) {
            // The file closes at the end of this block, which puts its contents on disk before the
            // load.
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(arquivo);
        }
        // A value left from the row before must not survive the load.
        TMovVendaRules::VendedorUnicoNoCaixa() = !vendedorUnico;
        // Starting from the opposite of the expected value, an option the load leaves untouched
        // fails its comparison.
        TMovVendaItens::DescricaoItemComCor() = !comCor;
        PromocaoItemSemValor() = !promocao;
        TMovVendaFechamento::IdentificaConsumidorNoCupomPadrao() = !identifica;
        CarregaOpcoesInstalacao(ini);
        QCOMPARE(TMovVendaRules::VendedorUnicoNoCaixa(), vendedorUnico);
        QCOMPARE(TMovVendaItens::DescricaoItemComCor(), comCor);
        QCOMPARE(PromocaoItemSemValor(), promocao);
        QCOMPARE(TMovVendaFechamento::IdentificaConsumidorNoCupomPadrao(), identifica);
    }
};

PDV_TEST_MAIN(TstOpcoesInstalacao)
#include "tst_opcoesinstalacao.moc"
