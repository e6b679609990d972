// The PAF register writers: digest text forms, totalizer codes, and the rows they leave.
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/relogio.h>

#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/scrambler.h>
#include <core/transactionguard.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/sqlteste.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {
// This serial goes to PafRegisters, into the expected digests and into MOV_NFE of the MOVIMENTO
// row below, and the three uses have to agree.
const QString Serie = QStringLiteral("EM010000000000000001");
}

// Qt Test runs init and cleanup around each data row, so every case gets its own database copy,
// transaction and emulator. Register tests write through m_tr, commit, then read back with conta
// and valor, which take m_db. Expected digests are rebuilt from the plain field texts, so a
// changed field order or number format shows up as a different MD5.
class TstDmRelatoriosPaf : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Members are destroyed in reverse order, so m_tr, which is built on *m_db, goes before the
    // database, and the folder holding both files goes last.
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<FbTransaction> m_tr;
    std::unique_ptr<EcfEmulator> m_ecf;

    int conta(const QString &sql) { return TestSupport::valorSql(*m_db, sql).toInt(); }
    QVariant valor(const QString &sql) { return TestSupport::valorSql(*m_db, sql); }

    // The printer's memory with its rate table emptied, as a printer whose rates were never
    // programmed: the memory file is edited while no emulator holds it.
    void esvaziaAliquotas()
    {
        // Both paths are taken before the reset, since m_ecf is null after it.
        const QString pasta = m_ecf->memoryFolder();
        const QString arquivo = m_ecf->memoryFile();
        m_ecf.reset();
        QFile f(arquivo);
        // A failed check here leaves only this helper, not the test that called it, so the caller
        // must ask whether the test has failed.
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(arquivo));
        QJsonObject memoria = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        // Proves that the key exists and holds rates. With a misspelt key, the assignment below
        // would add a new entry and leave the real table untouched.
        QVERIFY(!memoria.value(QStringLiteral("aliquotas")).toArray().isEmpty());
        memoria[QStringLiteral("aliquotas")] = QJsonArray();
        // The new JSON is shorter than the old, so without truncation the tail of the old text
        // would remain and spoil the document.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(memoria).toJson());
        f.close();
        // The new emulator opens on the same folder, so it starts from the edited memory.
        m_ecf = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, pasta);
        m_ecf->Ativar();
    }

private slots:
    void init()
    {
        // The XXXXXX part is replaced by a unique suffix, so parallel or repeated runs don't share
        // a folder.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/r0x-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        // The copy has to be in place before attach, which opens this very path.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
        m_tr = std::make_unique<FbTransaction>(*m_db, false);
        m_ecf = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        // The printer's date is fixed before activation, so that nothing it reports depends on the
        // day the test runs.
        m_ecf->setClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        m_ecf->Ativar();
    }
    void cleanup()
    {
        // The transaction ends before its database closes, and both the database and the emulator
        // let go of their files before the folder is deleted.
        m_tr.reset();
        m_db.reset();
        m_ecf.reset();
        m_dir.reset();
    }

    // Amounts enter a digest with a decimal comma, without trailing zeros or a thousands
    // separator: 10.50 gives "10,5", 1234.00 gives "1234", and 0.05 keeps its leading zero.
    void textoDoDigesto_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("dez e cinquenta") << "10.50" << "10,5";
        QTest::newRow("mil duzentos e trinta e quatro") << "1234.00" << "1234";
        QTest::newRow("cinco centavos") << "0.05" << "0,05";
        QTest::newRow("dez redondo") << "10.00" << "10";
    }
    void textoDoDigesto()
    {
        QFETCH(QString, valor);
        QFETCH(QString, texto);
        QCOMPARE(PafDigest::dinheiro(Currency::fromDouble(valor.toDouble())), texto);
    }

    // Dates and times enter a digest as the registers' files write them, whatever the year.
    void datasDoDigesto_data()
    {
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("dataHora");
        QTest::newRow("dia e mês de um dígito") << QDateTime(QDate(2026, 3, 9), QTime(7, 5, 2)) << "09/03/2026"
                                                << "09/03/2026 07:05:02";
        // The 999 milliseconds must be dropped, not rounded, or this moment would turn into
        // 01/01/2027 00:00:00.
        QTest::newRow("último segundo do ano") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))
                                               << "31/12/2026" << "31/12/2026 23:59:59";
        // The year is padded to four digits, so the date text keeps its ten characters and the
        // time still begins at position 11.
        QTest::newRow("ano de três dígitos") << QDateTime(QDate(999, 1, 1), QTime(0, 0)) << "01/01/0999"
                                             << "01/01/0999 00:00:00";
        // An invalid date adds nothing to a digest, rather than zeros or a placeholder.
        QTest::newRow("inválida") << QDateTime() << "" << "";
    }
    void datasDoDigesto()
    {
        QFETCH(QDateTime, momento);
        QFETCH(QString, data);
        QFETCH(QString, dataHora);
        QCOMPARE(PafDigest::data(momento.date()), data);
        QCOMPARE(PafDigest::dataHora(momento), dataHora);
        // The expected time is cut from the full text: in "09/03/2026 07:05:02" the date and the
        // space take positions 0 to 10.
        QCOMPARE(PafDigest::hora(momento.time()), momento.isValid() ? dataHora.mid(11) : QString());
        // The generic field formatter must give a date the same text as the dedicated one, because
        // digests may be built through either.
        QCOMPARE(PafDigest::campo(momento.date()), data);
    }

    void digestoR04()
    {
        // The fields are joined without separators, so after the serial the hashed text reads
        // "11234510,5N". Order and number format are therefore all that tells the fields apart.
        const QString esperado = CalculaMD5(Serie + QStringLiteral("1") + QStringLiteral("123") + QStringLiteral("45")
                                                + QStringLiteral("10,5") + QStringLiteral("N"),
                                            true);
        QCOMPARE(PafDigest::R04(Serie, 1, 123, 45, Currency::fromDouble(10.5), QStringLiteral("N")), esperado);
        // The digest is compared as text, so its case matters: 16 bytes as upper-case hex make 32
        // characters.
        QCOMPARE(esperado, esperado.toUpper());
        QCOMPARE(esperado.size(), 32);
    }

    // The product's digest ends with its last change as month/day/year and the time of day.
    void digestoProduto_data()
    {
        QTest::addColumn<QDateTime>("alteracao");
        QTest::addColumn<QString>("textoData");
        QTest::newRow("dia e mês de um algarismo") << QDateTime(QDate(2024, 3, 7), QTime(9, 5, 4)) << "03/07/2024 09:05:04";
        QTest::newRow("fim do ano à tarde") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)) << "12/31/2023 23:59:59";
        QTest::newRow("meia-noite") << QDateTime(QDate(2025, 1, 1), QTime(0, 0)) << "01/01/2025 00:00:00";
        QTest::newRow("sem data de alteração") << QDateTime() << "";
    }
    void digestoProduto()
    {
        QFETCH(QDateTime, alteracao);
        QFETCH(QString, textoData);
        // After the code and description, the hashed text continues "T59,912" and then the date.
        // The three null fields passed below leave no trace in it, and 59.90 loses its last zero.
        const QString esperado = CalculaMD5(QStringLiteral("000123") + QStringLiteral("CAMISA") + QStringLiteral("T")
                                                + QStringLiteral("59,9") + QStringLiteral("12") + textoData,
                                            true);
        QCOMPARE(PafDigest::produto(QStringLiteral("000123"), QVariant(), QVariant(), QStringLiteral("CAMISA"),
                                    QStringLiteral("T"), QVariant(),
                                    QVariant::fromValue(Currency::fromString(QStringLiteral("59.90"))),
                                    QVariant::fromValue(Currency::fromString(QStringLiteral("12"))), alteracao),
                 esperado);
    }

    // A code is the index as two digits, the letter T, and the rate in hundredths as four digits:
    // index 02 at 12.25 gives "02T1225". Indexes arrive in several shapes, "3", "T1" or "T03", and
    // come out as 03 or 01.
    void codigoTotalizador_data()
    {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<QString>("indice");
        QTest::addColumn<double>("aliquota");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("bematech 01 a 18") << 0 << "01" << 18.0 << "01T1800";
        QTest::newRow("bematech 3 a 7") << 0 << "3" << 7.0 << "03T0700";
        QTest::newRow("sweda T1 vira 01T") << 6 << "T1" << 18.0 << "01T1800";
        QTest::newRow("epson") << 10 << "02" << 12.25 << "02T1225";
        QTest::newRow("escecf T03") << 13 << "T03" << 18.0 << "03T1800";
        // Zero is an exception to the four digits: it is written "00", not "0000".
        QTest::newRow("aliquota zero") << 0 << "04" << 0.0 << "04T00";
    }
    void codigoTotalizador()
    {
        QFETCH(int, modelo);
        QFETCH(QString, indice);
        QFETCH(double, aliquota);
        QFETCH(QString, codigo);
        QCOMPARE(PafRegisters::CodigoTotalizador(modelo, indice, aliquota), codigo);
    }

    void r01UmaVezPorDia()
    {
        PafRegisters w(*m_tr, *m_ecf, Serie);
        // The program's clock is set to the same day as the printer's, so both calls fall on one
        // day whatever the real date is.
        const RelogioFixo relogio(QDateTime(QDate(2024, 3, 5), QTime(9, 0)), true);
        // No TransactionGuard is opened here: the method stores and commits its row by itself, as
        // the check for an inactive transaction at the end confirms.
        w.RelatorioR01(1);
        // The day's row stored, the next asks start no write transaction.
        const FbActivity antes = m_tr->database().activity();
        w.RelatorioR01(1);
        QCOMPARE(m_tr->database().activity().readWriteStarts, antes.readWriteStarts);
        QCOMPARE(m_tr->database().activity().commits, antes.commits);
        QCOMPARE(conta(QStringLiteral("select count(*) from RELATORIOR01")), 1);
        // The row's date is compared with the printer's own DataHoraSB, not with the fixed program
        // clock.
        QCOMPARE(valor(QStringLiteral("select R01_DSB from RELATORIOR01")).toDate(), m_ecf->DataHoraSB().date());
        QCOMPARE(valor(QStringLiteral("select R01_MD5 from RELATORIOR01")).toString(),
                 CalculaMD5(Serie + m_ecf->CNPJ(), true));
        QVERIFY(!m_tr->isActive());
    }

    // R03 writes one row per programmed rate and the seven fixed totalizers, these also on a
    // printer whose rate table was never programmed.
    void r02RepetidaSobrescreveEr03FixosSemAliquotas_data()
    {
        QTest::addColumn<bool>("semAliquotas");
        QTest::newRow("taxas de fábrica") << false;
        QTest::newRow("sem alíquotas") << true;
    }
    void r02RepetidaSobrescreveEr03FixosSemAliquotas()
    {
        QFETCH(bool, semAliquotas);
        if (semAliquotas) {
            esvaziaAliquotas();
            // Failed checks inside esvaziaAliquotas return only from that helper, so without this
            // test the case would go on with a half-prepared or missing emulator.
            if (QTest::currentTestFailed())
                return;
            QVERIFY(m_ecf->Aliquotas().isEmpty());
        } else {
            QVERIFY(!m_ecf->Aliquotas().isEmpty());
        }
        // Must come after esvaziaAliquotas, which replaces the emulator: a writer built earlier
        // would hold a reference to the destroyed one.
        PafRegisters w(*m_tr, *m_ecf, Serie);
        {
            TransactionGuard g(*m_tr);
            w.RelatorioR02();
            w.RelatorioR03();
            g.commit();
        }
        {
            // The second round runs in a transaction of its own, so it meets rows already
            // committed and has to overwrite them instead of adding more.
            TransactionGuard g(*m_tr);
            w.RelatorioR02();
            w.RelatorioR03();
            g.commit();
        }
        QCOMPARE(conta(QStringLiteral("select count(*) from RELATORIOR02")), 1);
        const int taxas = int(m_ecf->Aliquotas().size());
        // With an empty rate table this expects 0 + 7 rows. Two rounds that only inserted would
        // leave twice as many.
        QCOMPARE(conta(QStringLiteral("select count(*) from RELATORIOR03")), taxas + 7);
        // Together with the total above, this shows that the other rows, one per rate, carry codes
        // outside the fixed list.
        QCOMPARE(conta(QStringLiteral("select count(*) from RELATORIOR03 where R03_CTP in "
                                      "('F01','I01','N01','OPNF','DT','AT','Can-T')")),
                 7);
    }

    // Fixed codes are padded with blanks to seven characters, "F01" plus four. A rate the printer
    // doesn't have gives an empty code rather than an error.
    void r05CodigoDoItem_data()
    {
        QTest::addColumn<QString>("tributacao");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("substituicao") << "FF" << "F01    ";
        QTest::newRow("isento") << "II" << "I01    ";
        QTest::newRow("aliquota ausente") << "99,00" << "";
    }
    void r05CodigoDoItem()
    {
        QFETCH(QString, tributacao);
        QFETCH(QString, codigo);
        PafRegisters w(*m_tr, *m_ecf, Serie);
        QCOMPARE(w.CodigoItem(tributacao), codigo);
    }

    // A failed item register stops the sale's step: box shown, nothing of the step kept.
    void r05InvalidoFalhaOPasso()
    {
        // With rates programmed, the failure below can't be put down to an empty table.
        QVERIFY(!m_ecf->Aliquotas().isEmpty());
        MessageRecorder msgs;
        PafRegisters w(*m_tr, *m_ecf, Serie);
        TransactionGuard g(*m_tr);
        QVERIFY_THROWS_EXCEPTION(std::exception, w.RelatorioR05(1, 1, Currency::fromDouble(1), Currency::fromDouble(10),
                                                                QStringLiteral("XX"), 10, 5, 1));
        // The guard is still in scope here, so it was the failing call that ended the transaction,
        // not the guard's destructor.
        QVERIFY(!m_tr->isActive());
        QCOMPARE(msgs.texts(MessageKind::Information).size(), 1);
        // Only the start is compared, which leaves the tail of the message, after the item number,
        // free to vary.
        QVERIFY(msgs.texts(MessageKind::Information).first().startsWith(QStringLiteral("Erro ao Gravar RelatorioR05.\rCOO: 10\rCRO: 1\rItem:1\r")));
    }

    // A close that finds no opened row for its COO neither throws nor inserts one: the table stays
    // empty after the commit.
    void r04FechamentoSemAberturaNaoFalha()
    {
        PafRegisters w(*m_tr, *m_ecf, Serie);
        TransactionGuard g(*m_tr);
        w.RelatorioR04(1, Currency(), Currency(), QStringLiteral("X"), QString(), 0, Currency::fromDouble(10), 1, 99, 1);
        g.commit();
        QCOMPARE(conta(QStringLiteral("select count(*) from RELATORIOR04")), 0);
    }

    // The close completes the row the opening stored, its digest over the stored CCF, whether or
    // not the CCF the close was given is that one.
    void r04FechamentoCompletaALinhaAberta_data()
    {
        QTest::addColumn<int>("ccfFechamento");
        QTest::newRow("o mesmo CCF") << 45;
        QTest::newRow("outro CCF") << 46;
    }
    void r04FechamentoCompletaALinhaAberta()
    {
        QFETCH(int, ccfFechamento);
        // The opening refers to this movement by its code, 7, while MOV_NFE and MOV_ECF hold the
        // same serial and COO 123 that the register calls use.
        TestSupport::executaSql(*m_db, QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_NFE, "
                                                      "MOV_ECF, MOV_DTE, MOV_TOT, MOV_DEV) values (7, 1, 'S', ?, 123, "
                                                      "'2024-03-05', 10, 0)"),
                                {Serie});
        PafRegisters w(*m_tr, *m_ecf, Serie);
        {
            TransactionGuard g(*m_tr);
            // The first argument tells the opening, 0, from the close, 1. The opening stores CCF
            // 45 and is committed before the close runs.
            w.RelatorioR04(0, Currency(), Currency(), QString(), QString(), 7, Currency(), 45, 123, 1);
            g.commit();
        }
        TransactionGuard g(*m_tr);
        w.RelatorioR04(1, Currency::fromDouble(1), Currency::fromDouble(1.5), QStringLiteral("MARIA"),
                       QStringLiteral("12345678909"), 7, Currency::fromDouble(10), ccfFechamento, 123, 1);
        g.commit();
        // In SQL, joining a null gives null, so the match also proves that every listed column was
        // filled. The net total is 10.00 - 1.00 + 1.50 = 10.50, and R04_CDE stays 45 even when the
        // close was given 46.
        QCOMPARE(valor(QStringLiteral("select R04_NOM || '|' || R04_INC || '|' || cast(R04_DST as varchar(20)) || '|' "
                                      "|| cast(R04_AST as varchar(20)) || '|' || cast(R04_STD as varchar(20)) || '|' "
                                      "|| cast(R04_VTL as varchar(20)) || '|' || R04_CDE from RELATORIOR04"))
                     .toString(),
                 QStringLiteral("MARIA|12345678909|1.00|1.50|10.00|10.50|45"));
        QCOMPARE(valor(QStringLiteral("select R04_MD5 from RELATORIOR04")).toString(),
                 PafDigest::R04(Serie, 1, 123, 45, Currency::fromDouble(10.5), QStringLiteral("N")));
    }

    void a02Digesto()
    {
        PafRegisters w(*m_tr, *m_ecf, Serie);
        TransactionGuard g(*m_tr);
        w.RelatorioA02(QDate(2024, 3, 5), 1, 1, Currency::fromDouble(1234));
        g.commit();
        // The hashed text is the date, the two ones and the amount without decimals: "05/03/2024"
        // + "1" + "1" + "1234".
        QCOMPARE(valor(QStringLiteral("select A02_MD5 from RELATORIOA02")).toString(),
                 CalculaMD5(QStringLiteral("05/03/2024111234"), true));
    }
};

PDV_TEST_GUILESS_MAIN(TstDmRelatoriosPaf)
#include "tst_dm_relatoriospaf.moc"
