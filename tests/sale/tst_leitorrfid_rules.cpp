// The RFID reader against the stand-in monitor and a copy of the upgraded database: the file
// exchange, the missing list, and the reasons that make a tag invalid.
#include <sale/leitorrfid_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <platform/rfid/rfidmonitor.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

class TstLeitorRFIDRules : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/rfid-XXXXXX")};
    FbDatabase m_db;
    TClientDataSet m_prop;

    void exec(const QString &sql, const QVariantList &params = {})
    {
        FbTransaction tr(m_db);
        FbStatement st(tr, sql);
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params.at(i));
        st.execute();
        tr.commit();
    }
    QString monitor() const { return m_dir.filePath(QStringLiteral("MONITOR")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("rfid.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        FbConnectParams p;
        p.database = path;
        m_db.attach(p);
        exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_G01, GRD_G02) values (1, 'P', 'M')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_G01) "
                            "values (5, '000005', 'VESTIDO', 1, 'P')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (6, '000006', 'CINTO')"));
        const QList<QVariantList> tags = {
            {QStringLiteral("E28011700000020A0000A001"), 5, 1, QStringLiteral("1"), QStringLiteral("0")},
            {QStringLiteral("E28011700000020A0000A002"), 5, 2, QStringLiteral("1"), QStringLiteral("0")},
            {QStringLiteral("E28011700000020A0000A003"), 5, 0, QStringLiteral("1"), QStringLiteral("0")},
            {QStringLiteral("E28011700000020A0000A004"), 6, 0, QStringLiteral("2"), QStringLiteral("1")},
        };
        for (const QVariantList &t : tags)
            exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_TAM, CEC_LIN, CEC_SIT) values (?, ?, ?, ?, ?)"),
                 t);
        for (const char *c : {"PRS_DCS", "PRS_BDEV", "PRS_COD"})
            m_prop.AddField(QString::fromLatin1(c), ftString, 10);
        m_prop.CreateDataSet();
        m_prop.Append();
        m_prop.Post();
    }

    void leituraPeloMonitor()
    {
        RfidMonitorEmulator antena(monitor());
        antena.setTags({QStringLiteral("E28011700000020A0000A001"), QStringLiteral("E28011700000020A0000A001"),
                        QStringLiteral("E28011700000020A0000A004")});
        TLeitorRFIDRules leitor(m_db, m_prop, QStringLiteral("L"), nullptr, nullptr, false, {}, {}, monitor());
        int rodadas = 0;
        leitor.aguarda = [&] {
            ++rodadas;
            antena.poll();
        };
        QCOMPARE(leitor.Inicia(), QString());
        antena.poll();
        QVERIFY(antena.reading());
        QCOMPARE(leitor.Finaliza(), QString());
        QCOMPARE(rodadas, 1);
        QCOMPARE(leitor.CDSValidas().RecordCount(), 2);
        QCOMPARE(leitor.CDSInvalidas().RecordCount(), 1);
        QCOMPARE(leitor.CDSInvalidas().FieldByName(QStringLiteral("ERRO"))->AsString(),
                 QStringLiteral("Código EPC duplicado, favor substituir a etiqueta RFID!"));
        QVERIFY(leitor.CDSValidas().Locate(QStringLiteral("EPC"), QStringLiteral("E28011700000020A0000A004")));
        QCOMPARE(leitor.CDSValidas().FieldByName(QStringLiteral("LINHA"))->AsString(), QStringLiteral("2"));
        QCOMPARE(leitor.CDSValidas().FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 6);
    }

    void monitorNaoRespondeListasVazias()
    {
        RfidMonitorEmulator antena(monitor());
        antena.setSilent(true);
        antena.setTags({QStringLiteral("E28011700000020A0000A001")});
        TLeitorRFIDRules leitor(m_db, m_prop, QStringLiteral("L"), nullptr, nullptr, false, {}, {}, monitor());
        int rodadas = 0;
        leitor.aguarda = [&] {
            ++rodadas;
            antena.poll();
        };
        QCOMPARE(leitor.Inicia(), QString());
        QCOMPARE(leitor.Finaliza(), QString());
        QCOMPARE(rodadas, 15);
        QVERIFY(leitor.CDSValidas().IsEmpty());
        QVERIFY(leitor.CDSInvalidas().IsEmpty());
    }

    void etiqueta_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("epc");
        QTest::addColumn<QString>("erro");
        QTest::newRow("inexistente") << "L" << "E28011700000020A0000FFFF" << "Código EPC inexistente na base de dados";
        QTest::newRow("tamanho zero em grade") << "L" << "E28011700000020A0000A003" << "Código de tamanho inválido";
        QTest::newRow("tamanho sem rotulo no produto") << "L" << "E28011700000020A0000A002"
                                                       << "Tamanho M não definido para o produto";
        QTest::newRow("ja no movimento") << "L" << "E28011700000020A0000A004" << "Código EPC já informado no movimento";
        QTest::newRow("entrada de etiqueta livre") << "E" << "E28011700000020A0000A001" << "EPC travado para entrada";
        QTest::newRow("exclusao fora do movimento") << "X" << "E28011700000020A0000A001"
                                                    << "Código EPC não informado no movimento";
        QTest::newRow("valida na venda") << "L" << "E28011700000020A0000A001" << "";
    }
    void etiqueta()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, epc);
        QFETCH(QString, erro);
        TClientDataSet links;
        links.AddField(QStringLiteral("MOE_CEC"), ftString, 24);
        links.AddField(QStringLiteral("MOE_SIT"), ftString, 1);
        links.CreateDataSet();
        links.AppendRecord({QStringLiteral("E28011700000020A0000A004"), QStringLiteral("S")});
        TLeitorRFIDRules leitor(m_db, m_prop, situacao, &links, nullptr, false, {}, {}, monitor());
        leitor.LeCodigoEPC(epc);
        if (erro.isEmpty()) {
            QCOMPARE(leitor.CDSValidas().RecordCount(), 1);
            QVERIFY(leitor.CDSInvalidas().IsEmpty());
        } else {
            QVERIFY(leitor.CDSValidas().IsEmpty());
            QCOMPARE(leitor.CDSInvalidas().FieldByName(QStringLiteral("ERRO"))->AsString(), erro);
            QCOMPARE(leitor.CDSInvalidas().FieldByName(QStringLiteral("PERMITE"))->AsString(), QStringLiteral("N"));
            QCOMPARE(leitor.AlternaSelecao(), QStringLiteral("EPC sem permissão para liberar!"));
        }
    }

    void tipoNoExtrato_data()
    {
        QTest::addColumn<int>("mot");
        QTest::addColumn<QString>("sit");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("venda") << 1 << "S" << "Venda ANA";
        QTest::newRow("remessa consignada") << 1 << "R" << "Remessa Consig. ANA";
        QTest::newRow("outras entradas") << 5 << "S" << "Outras Entradas";
        QTest::newRow("devolucao de consignado") << 11 << "D" << "Devol. Consig. ANA";
        QTest::newRow("balanco") << 9 << "S" << "Balanço";
    }
    void tipoNoExtrato()
    {
        QFETCH(int, mot);
        QFETCH(QString, sit);
        QFETCH(QString, tipo);
        QCOMPARE(TExtratoEPC::Tipo(mot, sit, QStringLiteral("ANA")), tipo);
    }

    void extratoDaEtiqueta()
    {
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) values (70, 1, 'S', '2026-01-10')"));
        exec(QStringLiteral("insert into MOVIMENTOEPC (MOE_MOV, MOE_CEC, MOE_SIT) values (70, 'E28011700000020A0000A001', 'S')"));
        const TExtratoEPC x = TExtratoEPC::Carrega(m_db, QStringLiteral("E28011700000020A0000A001"));
        QVERIFY(x.encontrado);
        QCOMPARE(x.produto, QStringLiteral("000005"));
        QCOMPARE(x.tamanho, QStringLiteral("P"));
        QCOMPARE(x.linha, QStringLiteral("1º Linha"));
        QCOMPARE(x.movimentos.size(), 1);
        QCOMPARE(x.movimentos.first().TIPO, QStringLiteral("Venda "));
        QVERIFY(!TExtratoEPC::Carrega(m_db, QStringLiteral("NADA")).encontrado);
    }
};

QTEST_MAIN(TstLeitorRFIDRules)
#include "tst_leitorrfid_rules.moc"
