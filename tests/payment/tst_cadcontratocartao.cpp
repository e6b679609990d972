// The card contracts registration used as the shop's back office would: a new POS contract, a TEF
// contract without its client, and a change that cannot move the contract to another
// administrator.
#include <payment/cadcontratocartao.h>

#include <core/clientdataset.h>
#include <framework/parametro.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <tests/support/testmain.h>

// Fills in the card contract dialog as a user would and reads the stored contract back with SQL.
// Each run starts from two administrators and two card brands, whose codes and names make up the
// combo entries, such as 5-REDE CINCO. The new contract is run for several situations and
// managers, one of them refused, while the change starts from a row inserted directly. Both tests
// go through escolhe for the combos, since a choice made in code has to look like one made by
// hand.
class TstCadContratoCartao : public QObject {
    Q_OBJECT
    VendaFixture m_f;

    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted here for the handlers that listen to it. The text must match a whole entry. If it
    // is not found, QVERIFY2 records the failure but leaves this helper alone: the calling test
    // runs on to its next line.
    static void escolhe(QComboBox *lista, const QString &texto)
    {
        const int i = lista->findText(texto);
        QVERIFY2(i >= 0, qPrintable(texto));
        lista->setCurrentIndex(i);
        emit lista->activated(i);
    }

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/cadcontrato-data")));
    }
    void init()
    {
        m_f.camposTexto = {QStringLiteral("PRS_OFF")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.setting("PRS_OFF", QStringLiteral("S"));
        m_f.exec(QStringLiteral("insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (5, 'REDE CINCO')"));
        m_f.exec(QStringLiteral("insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (6, 'REDE SEIS')"));
        m_f.exec(QStringLiteral("insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (0, 'NENHUMA')"));
        m_f.exec(QStringLiteral("insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (1, 'VISA')"));
    }
    void cleanup() { m_f.desmonta(); }

    void novoContrato_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("gerenciador");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("gravado"); // CTC_STS/CTC_GER/flags, empty: nothing stored
        // The stored text is situation, manager and six flags. For POS the chosen manager 05 is
        // dropped and 0 is stored, without a message; for TEF the number is kept without its
        // leading zero, so 04-CliSiTef gives 4. The N in fourth place is CTC_CDA, the flag
        // unticked during the test.
        QTest::newRow("POS com gerenciador") << "POS" << "05-TefGpu" << "" << "1/0/SSSNSS";
        QTest::newRow("TEF sem gerenciador") << "TEF" << "00-Nenhum" << "Favor Informar o Gerenciador!" << "";
        QTest::newRow("TEF com CliSiTef") << "TEF" << "04-CliSiTef" << "" << "2/4/SSSNSS";
        QTest::newRow("TEF Direção") << "TEF" << "20-TefDirecao" << "" << "2/20/SSSNSS";
    }
    void novoContrato()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, gerenciador);
        QFETCH(QString, recusa);
        QFETCH(QString, gravado);
        MessageRecorder rec;
        // Declared before the dialog, which gets its address, so that it is destroyed after the
        // dialog.
        TParametro parametro;
        TFrmCadContratoCartao tela(nullptr, *m_f.dm, &parametro);
        tela.resize(1366, 768);
        tela.show();
        tela.BtnInclui->click();
        QVERIFY(tela.DBLCBAdministradora->isEnabled());
        QVERIFY(tela.DBCCreditoVista->isChecked());
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CTC_TPC"))->AsString().trimmed(), QStringLiteral("CNPJ"));
        escolhe(tela.DBLCBAdministradora, QStringLiteral("5-REDE CINCO"));
        escolhe(tela.DBCSituacao, situacao);
        escolhe(tela.DBLCBBandeira, QStringLiteral("1-VISA"));
        // Picked after the situation, so the 0 stored for POS cannot come from the combo being
        // cleared when POS was chosen.
        escolhe(tela.DBCGerenciador, gerenciador);
        tela.DBCDebitoVista->click();
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information), recusa.isEmpty() ? QStringList() : QStringList{recusa});
        if (gravado.isEmpty()) {
            // A refused save leaves the new record open for correction, and the test ends here
            // because there is no stored row to read.
            QCOMPARE(tela.CDSCadastro->State(), dsInsert);
            QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from CONTRATOCARTAO")).toInt(), 0);
            return;
        }
        // Both codes are 5 in the condition: the contract takes the code of its administrator. A
        // row with another code or brand would not be found, and the comparison would fail.
        QCOMPARE(m_f.scalar(QStringLiteral("select CTC_STS || '/' || trim(CTC_GER) || '/' || CTC_CCA || CTC_CCP || "
                                           "CTC_CCD || CTC_CDA || CTC_CDP || CTC_CDD from CONTRATOCARTAO "
                                           "where CTC_COD = 5 and CCT_COD = 5 and CTC_BAN = 1"))
                     .toString(),
                 gravado);
    }

    // F3 on a saved contract: the administrator cannot change; the list shows the names.
    void alteraContrato()
    {
        // CTC_COD is left out here, yet the row reads back below with 6, the administrator's code.
        m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_STS, CTC_GER, CTC_BAN) values (6, 1, '0', 1)"));
        MessageRecorder rec;
        TParametro parametro;
        TFrmCadContratoCartao tela(nullptr, *m_f.dm, &parametro);
        tela.show();
        // The dialog has the contract as its current record as soon as it is shown, with no query
        // clicked. REDE and STATUS give the names behind the codes 6 and 1.
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("REDE"))->AsString().trimmed(), QStringLiteral("REDE SEIS"));
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("STATUS"))->AsString().trimmed(), QStringLiteral("POS"));
        tela.BtnAltera->click();
        QVERIFY(!tela.DBLCBAdministradora->isEnabled());
        QCOMPARE(tela.DBLCBAdministradora->currentText(), QStringLiteral("6-REDE SEIS"));
        // Inativo is stored as 3, after 1 for POS and 2 for TEF.
        escolhe(tela.DBCSituacao, QStringLiteral("Inativo"));
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.scalar(QStringLiteral("select CTC_COD || '/' || CTC_STS from CONTRATOCARTAO")).toString(),
                 QStringLiteral("6/3"));
    }
};

PDV_TEST_MAIN(TstCadContratoCartao)
#include "tst_cadcontratocartao.moc"
