// The non-fiscal receipt from start to end on the printer emulator of each closing model.
#include <fiscal/ecf/dm_cupomnaofiscal.h>
#include <fiscal/ecf/dm_ecf.h>

#include <core/inifile.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Drives EcfNaoFiscal::CupomNaoFiscal against an EcfEmulator and judges the result by the printed
// tape, the printer state and the recorded messages. A test starts with prepara(), which builds
// the directory, the INI, the emulator and the station in that order, since each one needs those
// before it. The test then puts the printer in the state it wants, makes the call and checks what
// came out. cleanup() takes the shared members down in reverse order, so nothing carries over to
// the next row.
class TstDmCupomNaoFiscal : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The station is built on a reference to this emulator, so it is declared after it and must
    // never outlive it.
    std::unique_ptr<EcfEmulator> m_ecf;
    std::unique_ptr<EcfStation> m_estacao;

    // `modelo` is the index stored in the INI, not the enum value. The same index picks the
    // emulator's model through ModeloECFPorIndice, so printer and INI agree; the result is
    // dereferenced at once, so the index must be one that function knows.
    void prepara(int modelo)
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/cupomnf-XXXXXX"));
        const QString ini = m_dir->filePath(QStringLiteral("ViduRID_PAF_ECF.ini"));
        TIniFile f(ini);
        const QString s = QStringLiteral("Propriedade Sistema");
        f.WriteString(s, QStringLiteral("CBImpressoraECF_ItemIndex"), QString::number(modelo));
        f.WriteString(s, QStringLiteral("CbTipoPDV_ItemIndex"), QStringLiteral("0"));
        f.WriteString(s, QStringLiteral("EdtDinheiroECF_Text"), QStringLiteral("01"));
        f.WriteString(s, QStringLiteral("EdtChequeECF_Text"), QStringLiteral("02"));
        f.WriteString(s, QStringLiteral("EdtCartaoPOSECF_Text"), QStringLiteral("03"));
        m_ecf = std::make_unique<EcfEmulator>(*ModeloECFPorIndice(modelo), m_dir->filePath(QStringLiteral("ecf")));
        m_estacao = std::make_unique<EcfStation>(*m_ecf, ini);
        // Reads the INI just written and activates the printer; the keys must all be in place
        // before this call.
        m_estacao->VerificaECF();
    }
    // The tender lines of the tape printed after `desde`.
    QStringList pagamentos(qsizetype desde) const
    {
        // simplified() squeezes the column padding to one space, so the expected text needs no
        // knowledge of the tape width: "DINHEIRO" and "50,00" far apart become "DINHEIRO 50,00".
        QStringList l;
        const QStringList fita = m_ecf->tape();
        for (qsizetype i = desde; i < fita.size(); ++i) {
            const QString s = fita.at(i).simplified();
            if (s.startsWith(QLatin1String("DINHEIRO ")) || s.startsWith(QLatin1String("CHEQUE "))
                || s.startsWith(QLatin1String("CARTAO ")))
                l << s;
        }
        return l;
    }

private slots:
    void cleanup()
    {
        m_estacao.reset();
        m_ecf.reset();
        m_dir.reset();
    }

    // Which tenders are paid, whatever the model that closes the receipt.
    void tenders_data()
    {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<bool>("pagar");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QString>("cheque");
        QTest::addColumn<QStringList>("pagos");
        // The cheque of 0 must leave no line on the tape; only the cash is expected.
        QTest::newRow("dinheiro, Bematech") << 0 << false << "50" << "50" << "0" << QStringList{"DINHEIRO 50,00"};
        QTest::newRow("dinheiro, Daruma") << 1 << false << "50" << "50" << "0" << QStringList{"DINHEIRO 50,00"};
        QTest::newRow("dinheiro, Epson") << 10 << false << "50" << "50" << "0" << QStringList{"DINHEIRO 50,00"};
        // With `pagar` on, a cheque of 40 against a total of 30 is printed whole and the cash of
        // 50 is dropped.
        QTest::newRow("pagar: cheque acima do total leva tudo") << 0 << true << "30" << "50" << "40"
                                                                << QStringList{"CHEQUE 40,00"};
        // Here the total of 60 exceeds the cheque of 40, so the cash of 20 is printed too, and 20
        // + 40 makes up the total.
        QTest::newRow("pagar: total acima do cheque paga os dois") << 0 << true << "60" << "20" << "40"
                                                                   << QStringList{"DINHEIRO 20,00", "CHEQUE 40,00"};
        // The signs are lost on the way to the printer: -15 and -5 come out as 15,00 and 5,00 for
        // a total of -20.
        QTest::newRow("estorno com valores negativos") << 1 << false << "-20" << "-15" << "-5"
                                                       << QStringList{"DINHEIRO 15,00", "CHEQUE 5,00"};
    }
    void tenders()
    {
        QFETCH(int, modelo);
        QFETCH(bool, pagar);
        QFETCH(QString, total);
        QFETCH(QString, dinheiro);
        QFETCH(QString, cheque);
        QFETCH(QStringList, pagos);
        prepara(modelo);
        MessageRecorder rec;
        // Taken after the set-up, so that lines already on the tape are not counted as tenders of
        // this receipt.
        const qsizetype fita = m_ecf->tape().size();
        EcfNaoFiscal nf(*m_ecf, *m_estacao);
        QVERIFY(nf.CupomNaoFiscal(QStringLiteral("03"), Currency::fromString(total), Currency::fromString(dinheiro),
                                  Currency::fromString(cheque), Currency(), pagar, QStringLiteral("OBS")));
        QCOMPARE(pagamentos(fita), pagos);
        QCOMPARE(m_ecf->Estado(), TPdvECFEstado::estLivre);
        QVERIFY(rec.texts().isEmpty());
    }

    // A receipt already open is used as it is: no second opening is sent.
    void reciboAbertoNaoReabre()
    {
        prepara(0);
        m_ecf->AbreNaoFiscal();
        // Arms an error for a second opening. If the call sent one, the text would show up in the
        // recorder, so the empty list below is the proof.
        m_ecf->failCommand(QStringLiteral("AbreNaoFiscal"), QStringLiteral("ABERTURA REPETIDA"));
        MessageRecorder rec;
        EcfNaoFiscal nf(*m_ecf, *m_estacao);
        QVERIFY(nf.CupomNaoFiscal(QStringLiteral("03"), 10, 10, 0, 0, false, QString()));
        QVERIFY(rec.texts().isEmpty());
        QCOMPARE(m_ecf->Estado(), TPdvECFEstado::estLivre);
    }

    // A state neither loop expects, or a close the printer refuses, gives up with False.
    void saidasSemSucesso()
    {
        prepara(0);
        // An open sale puts the printer in estVenda. The call must return false and leave that
        // sale open, not close or cancel it.
        m_ecf->AbreCupom();
        MessageRecorder rec;
        EcfNaoFiscal nf(*m_ecf, *m_estacao);
        QVERIFY(!nf.CupomNaoFiscal(QStringLiteral("03"), 10, 10, 0, 0, false, QString()));
        QCOMPARE(m_ecf->Estado(), TPdvECFEstado::estVenda);
        // Frees the printer, so that the next call gets as far as the close.
        m_ecf->CancelaCupom();
        m_ecf->failCommand(QStringLiteral("FechaNaoFiscal"), QStringLiteral("SEM PAPEL"));
        QVERIFY(!nf.CupomNaoFiscal(QStringLiteral("03"), 10, 10, 0, 0, false, QString()));
        // The message is the printer's text followed by the step that failed. The gap is three
        // spaces here and two for the opening, and the comparison is exact.
        QCOMPARE(rec.texts(MessageKind::Error), QStringList{QStringLiteral("SEM PAPEL   Fecha não fiscal")});
        // An opening error is shown and tried again.
        m_ecf->CancelaNaoFiscal();
        rec.clear();
        // The armed error hits one opening only: the same call then succeeds, with a single
        // message recorded.
        m_ecf->failCommand(QStringLiteral("AbreNaoFiscal"), QStringLiteral("OCUPADA"));
        QVERIFY(nf.CupomNaoFiscal(QStringLiteral("03"), 10, 10, 0, 0, false, QString()));
        QCOMPARE(rec.texts(MessageKind::Error), QStringList{QStringLiteral("OCUPADA  Abre não fiscal")});
    }
};

PDV_TEST_MAIN(TstDmCupomNaoFiscal)
#include "tst_dm_cupomnaofiscal.moc"
