// A day at one till on the program's item road, close and coupon cancel, over a table of the
// day's movements, ended by the Z: the printer's cash for the day is what the drawer moved, with
// the change given back and a paid coupon cancelled.
#include <fiscal/ecf/dm_cancelacupom.h>
#include <tests/sale/conflitovendateste.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

class TstCaixaDia : public QObject {
    Q_OBJECT
    ConflitoVendaTeste m_t;

    // Product `codigo` rung up and paid with `pago` in cash (change in cash), or on the POS card.
    void vende(const QString &codigo, const QString &pago, int forma = 1)
    {
        QVERIFY(m_t.caixa->itens->EdtProdutoEnter(codigo));
        TPagamentoLinha linha;
        linha.MOP_FPA = forma;
        linha.MOP_VLR = Currency::fromString(pago);
        m_t.caixa->pagto.linhas = {linha};
        QCOMPARE(int(m_t.caixa->fecha->BtnPagamentoClick()), int(TFimPagamento::Gravada));
    }
    // The last coupon, paid and closed, cancelled as the main frame's menu does.
    void cancelaUltimo()
    {
        const int mov = m_t.valor(QStringLiteral("select max(MOV_COD) from MOVIMENTO where MOV_MOT = 1")).toInt();
        CouponCancellation c(m_t.caixa->dm->writeTransaction(), *m_t.caixa->ecf, m_t.caixa->dm->QryPropriedade(),
                             m_t.caixa->dm->pArquivoAuxiliar()->NumeroSerie20(), CouponCancelServices::ausentes());
        QVERIFY(c.CancelaCupom(QStringLiteral("CLIENTE DESISTIU"), mov));
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init() { m_t.abre(); }
    void cleanup() { m_t.fecha(); }

    // Each movement "venda CODIGO PAGO" (cash), "cartao CODIGO PAGO" or "cancela" (the last
    // coupon); products cost 9,90.
    void dinheiroDaReducaoZ_data()
    {
        QTest::addColumn<QStringList>("movimentos");
        QTest::addColumn<QString>("gaveta");
        QTest::newRow("venda paga exata") << QStringList{"venda 1 9.90"} << QStringLiteral("9.90");
        QTest::newRow("troco devolvido") << QStringList{"venda 1 50"} << QStringLiteral("9.90");
        QTest::newRow("cupom pago e cancelado") << QStringList{"venda 1 9.90", "cancela"} << QStringLiteral("0");
        QTest::newRow("cartão fora da gaveta")
            << QStringList{"cartao 1 9.90", "venda 2 9.90"} << QStringLiteral("9.90");
        QTest::newRow("cupom com troco cancelado")
            << QStringList{"venda 2 9.90", "venda 1 20", "cancela"} << QStringLiteral("9.90");
    }
    void dinheiroDaReducaoZ()
    {
        QFETCH(QStringList, movimentos);
        QFETCH(QString, gaveta);
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        for (const QString &m : movimentos) {
            const QStringList p = m.split(QLatin1Char(' '));
            if (p.first() == QLatin1String("venda"))
                vende(p.at(1), p.at(2));
            else if (p.first() == QLatin1String("cartao"))
                vende(p.at(1), p.at(2), 3);
            else
                cancelaUltimo();
            if (QTest::currentTestFailed())
                return;
        }
        const Currency drawer = Currency::fromVariant(
            m_t.valor(QStringLiteral("select coalesce(sum(MCX_DIN), 0) from MOVIMENTOCAIXA where MCX_TIP <> 1")));
        QCOMPARE(drawer, Currency::fromString(gaveta));
        m_t.caixa->ecf->ReducaoZ();
        const QStringList fita = m_t.caixa->ecf->tape();
        const qsizetype z = fita.lastIndexOf(QRegularExpression(QStringLiteral(".*REDUÇÃO Z.*")));
        QVERIFY(z >= 0);
        const QStringList dinheiro = fita.mid(z).filter(QRegularExpression(QStringLiteral("^DINHEIRO ")));
        const QString esperado = drawer.isZero()
                                     ? QString()
                                     : QLatin1Char(' ') + QString(gaveta).replace(QLatin1Char('.'), QLatin1Char(','));
        QVERIFY2(drawer.isZero() ? dinheiro.isEmpty() || dinheiro.first().endsWith(QLatin1String(" 0,00"))
                                 : dinheiro.size() == 1 && dinheiro.first().endsWith(esperado),
                 qPrintable(dinheiro.join(QLatin1Char('|')) + QStringLiteral(" / gaveta ") + gaveta
                            + QStringLiteral("; ") + rec.texts().join(QLatin1Char('|'))));
    }
};

PDV_TEST_MAIN(TstCaixaDia)
#include "tst_caixadia.moc"
