// The bank account and sales channel registrations: a new account's defaults, the channel's F4
// that inactivates instead of deleting (never the default channel), the situation lists, and
// the buttons only where the shop keeps its registrations.
#include <payment/cadcontacanal.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

// Drives the account and sales channel dialogs through their own buttons and compares the dialog's
// dataset with the rows left in the database. QtTest runs init and cleanup around each test and
// each data row, so every case starts from the same three channels in a freshly mounted fixture. A
// test that judges messages creates its MessageRecorder before the dialog, so the recorder is
// already there when a button is clicked.
class TstCadContaCanal : public QObject {
    Q_OBJECT
    VendaFixture m_f;

    // Walks the dataset itself, so the cursor ends past the last record and a test that needs a
    // current channel must Locate it again. The codes come in the dataset's own order, which the
    // comparisons with the expected lists therefore check too. An empty dataset gives an empty
    // list.
    QStringList canaisListados(const TFrmCadCanalVenda &tela) const
    {
        QStringList l;
        TClientDataSet *ds = tela.CDSCadastro;
        for (ds->First(); !ds->Eof(); ds->Next())
            l << ds->FieldByName(QStringLiteral("CNV_COD"))->AsString();
        return l;
    }

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/cadconta-data")));
    }
    void init()
    {
        // Filled in before monta, so the list is in place when the database is built; the tests
        // keep the letters S and N in this setting.
        m_f.camposTexto = {QStringLiteral("PRS_OFF")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.setting("PRS_OFF", QStringLiteral("S"));
        // Codes 1 and 2 are active and 3 is inactive, so the active list starts as 1 and 2, the
        // inactive one as 3 alone.
        m_f.exec(QStringLiteral("insert into CANALVENDA (CNV_COD, CNV_DES, CNV_SIT) values (1, 'LOJA', 'A')"));
        m_f.exec(QStringLiteral("insert into CANALVENDA (CNV_COD, CNV_DES, CNV_SIT) values (2, 'SITE', 'A')"));
        m_f.exec(QStringLiteral("insert into CANALVENDA (CNV_COD, CNV_DES, CNV_SIT) values (3, 'FEIRA', 'I')"));
    }
    void cleanup() { m_f.desmonta(); }

    // A new account takes the next code and is active, for deposits and PIX, until changed.
    void novaConta()
    {
        // One row with code 4 tells the highest code plus one, which is 5, from a count of rows
        // plus one, which would be 2.
        m_f.exec(QStringLiteral("insert into CONTA (CTA_COD, CTA_NOM, CTA_SIT) values (4, 'CAIXA', 'A')"));
        MessageRecorder rec;
        TFrmCadConta tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        TClientDataSet *ds = tela.CDSCadastro;
        QCOMPARE(ds->FieldByName(QStringLiteral("CTA_COD"))->AsInteger(), 5);
        QCOMPARE(ds->FieldByName(QStringLiteral("CTA_SIT"))->AsString(), QStringLiteral("A"));
        QCOMPARE(ds->FieldByName(QStringLiteral("CTA_DPT"))->AsString(), QStringLiteral("S"));
        QCOMPARE(ds->FieldByName(QStringLiteral("CTA_PPX"))->AsString(), QStringLiteral("S"));
        QVERIFY(tela.DBCDeposito->isChecked());
        QVERIFY(tela.DBCPix->isChecked());
        // Typed in lower case on purpose: the stored name and nickname are expected in capitals.
        QTest::keyClicks(tela.DBENome, QStringLiteral("banco do brasil"));
        QTest::keyClicks(tela.DBEApelido, QStringLiteral("bb"));
        // The box starts ticked, so one click unticks it. Deposits stay untouched, and the stored
        // pair SN shows that the two flags are saved independently.
        tela.DBCPix->click();
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.scalar(QStringLiteral("select CTA_NOM || '/' || CTA_APE || '/' || CTA_DPT || CTA_PPX from CONTA "
                                           "where CTA_COD = 5"))
                     .toString()
                     .trimmed(),
                 QStringLiteral("BANCO DO BRASIL/BB/SN"));
    }

    // F4: the default channel is refused; another is inactivated or activated after Yes and the
    // list follows the situation chosen.
    void inativaCanal_data()
    {
        QTest::addColumn<int>("canal");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("fica");
        QTest::addColumn<QStringList>("lista");
        // The situation index picks the list shown before F4 (0 active, 1 inactive), and the last
        // column is what that same list holds afterwards. Channel 2 leaves the active list, so 1
        // remains; channel 3 was alone in the inactive list, so nothing remains.
        QTest::newRow("canal padrão") << 1 << 0 << "Canal de venda padrão não pode ser excluído! Favor verificar!" << "A"
                                      << QStringList{"1", "2"};
        QTest::newRow("ativo inativado") << 2 << 0 << "Deseja inativar o canal de vendas?" << "I" << QStringList{"1"};
        QTest::newRow("inativo ativado") << 3 << 1 << "Deseja ativar o canal de vendas?" << "A" << QStringList();
    }
    void inativaCanal()
    {
        QFETCH(int, canal);
        QFETCH(int, situacao);
        QFETCH(QString, texto);
        QFETCH(QString, fica);
        QFETCH(QStringList, lista);
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TFrmCadCanalVenda tela(nullptr, *m_f.dm, false);
        tela.show();
        QCOMPARE(tela.BtnExclui->text(), QStringLiteral("F4-Inativa"));
        tela.CbbSituacao->setCurrentIndex(situacao);
        tela.BtnConsulta->click();
        // F4 acts on the current record, so the cursor must stand on the channel under test.
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("CNV_COD"), canal));
        tela.BtnExclui->click();
        QCOMPARE(rec.texts(), QStringList{texto});
        QCOMPARE(m_f.scalar(QStringLiteral("select CNV_SIT from CANALVENDA where CNV_COD = %1").arg(canal)).toString(), fica);
        // Still three rows after F4 in every case: the situation changes and no row is deleted.
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from CANALVENDA")).toInt(), 3);
        QCOMPARE(canaisListados(tela), lista);
        tela.CbbSituacao->setCurrentIndex(2);
        tela.BtnConsulta->click();
        QCOMPARE(canaisListados(tela).size(), 3);
    }

    // A new channel is active with the manual origin.
    void novoCanal()
    {
        MessageRecorder rec;
        TFrmCadCanalVenda tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        // The inactive channel 3 counts for the next code; looking at the active ones alone would
        // give 3, which is taken.
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CNV_COD"))->AsInteger(), 4);
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CNV_SIT"))->AsString(), QStringLiteral("A"));
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CNV_ORI"))->AsInteger(), 1);
        QVERIFY(!tela.DBCInativo->isChecked());
    }

    // Where the registrations are kept elsewhere (PRS_OFF other than "S"), no buttons.
    void semBotoes()
    {
        m_f.setting("PRS_OFF", QStringLiteral("N"));
        TFrmCadConta conta(nullptr, *m_f.dm, false);
        conta.show();
        // A widget of a window not yet shown is not visible either, so without the show above this
        // check would pass for nothing.
        QVERIFY(!conta.PnlBotao->isVisible());
        TFrmCadCanalVenda canal(nullptr, *m_f.dm, false);
        canal.show();
        QVERIFY(!canal.PnlBotao->isVisible());
    }
};

PDV_TEST_MAIN(TstCadContaCanal)
#include "tst_cadcontacanal.moc"
