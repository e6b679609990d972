#include <payment/atualizaparcelas_rules.h>

#include <core/clientdataset.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <memory>

namespace {

const QDate kEmissaoParcelas(2025, 3, 10);

// An instalment grid of the sale: number, value, payment code, due date and the cheque columns.
std::unique_ptr<TClientDataSet> gradeParcelas(const QStringList &valores, const QStringList &formas = {},
                                              const QStringList &numeros = {})
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->AddField(QStringLiteral("MOP_NRO"), ftInteger);
    ds->AddField(QStringLiteral("MOP_VLR"), ftCurrency);
    ds->AddField(QStringLiteral("MOP_FPA"), ftInteger);
    ds->AddField(QStringLiteral("MOP_DTV"), ftDate);
    for (const char *c : {"CHQ_BCO", "CHQ_NRO", "CHQ_TER", "CHQ_ETI", "LabelInscricao"})
        ds->AddField(QLatin1String(c), ftString, 20);
    ds->CreateDataSet();
    for (int i = 0; i < valores.size(); ++i) {
        ds->Append();
        ds->FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(numeros.value(i, QString::number(i + 1)).toInt());
        ds->FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency::fromString(valores.at(i)));
        ds->FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(formas.value(i, QStringLiteral("1")).toInt());
        ds->FieldByName(QStringLiteral("MOP_DTV"))->SetAsDate(kEmissaoParcelas.addMonths(i + 1));
        ds->Post();
    }
    return ds;
}

QString valoresParcelas(TClientDataSet &ds)
{
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency().toPlainString();
    return out.join(QLatin1Char(';'));
}

} // namespace

class TstAtualizaParcelasRules : public QObject {
    Q_OBJECT

private slots:
    // A value typed in one line is spread over the lines after it, so they still add up to the total.
    void espalhaValor_data()
    {
        QTest::addColumn<QString>("valores");
        QTest::addColumn<QString>("formas");
        QTest::addColumn<QString>("numeros");
        QTest::addColumn<int>("linha");
        QTest::addColumn<QString>("novo");
        QTest::addColumn<int>("forma");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("aceitaZero");
        QTest::addColumn<bool>("cartaoPorFaixa");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("segunda de três") << "100;100;100" << "" << "" << 2 << "150" << 1 << "300" << false << false
                                         << "100;150;50" << "";
        QTest::newRow("primeira acima do total")
            << "100;100;100" << "" << "" << 1 << "350" << 1 << "300" << false << false << "299.98;0.01;0.01"
            << "Valor da parcela não pode exceder     299,98";
        QTest::newRow("primeira acima do total aceitando zero")
            << "100;100;100" << "" << "" << 1 << "350" << 1 << "300" << true << false << "300;0;0"
            << "Valor da parcela não pode exceder     300,00";
        QTest::newRow("primeira quase o total") << "100;100;100" << "" << "" << 1 << "299.99" << 1 << "300" << false
                                                << false << "299.99;0.01;0" << "";
        QTest::newRow("última de três") << "100;100;100" << "" << "" << 3 << "80" << 1 << "300" << false << false
                                        << "110;110;80" << "";
        QTest::newRow("parcela zerada") << "100;100;100" << "" << "" << 1 << "0" << 1 << "300" << false << false
                                        << "0.01;150;149.99"
                                        << "Parcela está zerada! Será assumido o valor 0,01 para a parcela";
        QTest::newRow("parcela negativa") << "100;100;100" << "" << "" << 1 << "-5" << 1 << "300" << false << false
                                          << "0.01;150;149.99"
                                          << "Parcela com valor negativo! Será assumido o valor 0,01 para a parcela";
        QTest::newRow("cartões dividem o que sobra") << "100;100;100;100.01" << "1;3;3;3" << "" << 2 << "100" << 3
                                                     << "400.01" << false << true << "100;100;100.01;100" << "";
        QTest::newRow("entrada e uma parcela") << "50;250" << "" << "0;1" << 2 << "200" << 1 << "300" << false
                                               << false << "50;200" << "";
        QTest::newRow("entrada não se espalha") << "50;125;125" << "" << "0;1;2" << 1 << "80" << 1 << "300" << false
                                                << false << "80;125;125" << "";
    }
    void espalhaValor()
    {
        QFETCH(QString, valores);
        QFETCH(QString, formas);
        QFETCH(QString, numeros);
        QFETCH(int, linha);
        QFETCH(QString, novo);
        QFETCH(int, forma);
        QFETCH(QString, total);
        QFETCH(bool, aceitaZero);
        QFETCH(bool, cartaoPorFaixa);
        QFETCH(QString, esperado);
        QFETCH(QString, mensagem);
        const auto lista = [](const QString &t) { return t.isEmpty() ? QStringList() : t.split(QLatin1Char(';')); };
        auto ds = gradeParcelas(lista(valores), lista(formas), lista(numeros));
        ds->SetRecNo(linha);
        ds->Edit();
        ds->FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency::fromString(novo));
        ds->Post();
        MessageRecorder rec;
        AtualizaParcelas(*ds, QStringLiteral("MOP_VLR"), forma, Currency::fromString(total), kEmissaoParcelas,
                         QStringLiteral("MOP_NRO"), aceitaZero, cartaoPorFaixa);
        QCOMPARE(ds->RecNo(), linha);
        QCOMPARE(rec.texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(valoresParcelas(*ds), esperado);
    }

    // A due date of the sale before its issue becomes the issue date; a line no longer paid by
    // cheque loses its cheque data.
    void vencimentoECheque()
    {
        auto ds = gradeParcelas({QStringLiteral("100"), QStringLiteral("100")}, {QStringLiteral("2"), QStringLiteral("2")});
        ds->SetRecNo(2);
        ds->Edit();
        ds->FieldByName(QStringLiteral("MOP_DTV"))->SetAsDate(kEmissaoParcelas.addDays(-3));
        ds->Post();
        MessageRecorder rec;
        AtualizaParcelas(*ds, QStringLiteral("MOP_DTV"), 2, Currency(200), kEmissaoParcelas, QStringLiteral("MOP_NRO"),
                         false, false);
        QCOMPARE(ds->FieldByName(QStringLiteral("MOP_DTV"))->AsDate(), kEmissaoParcelas);
        QCOMPARE(rec.texts(), QStringList{"A data informada deve ser maior ou igual que a data de emissão, favor verificar!"});

        ds->SetRecNo(1);
        ds->Edit();
        ds->FieldByName(QStringLiteral("CHQ_BCO"))->SetAsString(QStringLiteral("001"));
        ds->FieldByName(QStringLiteral("CHQ_NRO"))->SetAsString(QStringLiteral("123456"));
        ds->FieldByName(QStringLiteral("CHQ_ETI"))->SetAsString(QStringLiteral("CNPJ"));
        ds->FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(1);
        ds->Post();
        AtualizaParcelas(*ds, QStringLiteral("MOP_FPA"), 2, Currency(200), kEmissaoParcelas, QStringLiteral("MOP_NRO"),
                         false, false);
        QVERIFY(ds->FieldByName(QStringLiteral("CHQ_BCO"))->IsNull());
        QVERIFY(ds->FieldByName(QStringLiteral("CHQ_NRO"))->IsNull());
        QCOMPARE(ds->FieldByName(QStringLiteral("CHQ_ETI"))->AsString(), QStringLiteral("CPF"));
        QCOMPARE(ds->FieldByName(QStringLiteral("CHQ_TER"))->AsString(), QStringLiteral("S"));
        QCOMPARE(ds->FieldByName(QStringLiteral("LabelInscricao"))->AsString(), QStringLiteral("RG"));
        QCOMPARE(valoresParcelas(*ds), QStringLiteral("100;100"));
    }
};

PDV_TEST_GUILESS_MAIN(TstAtualizaParcelasRules)
#include "tst_atualizaparcelas_rules.moc"
