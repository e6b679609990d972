// The state registration: the abbreviation's keys and checks, the region's name in the list and
// the pick list the tax screens read.
#include <registrations/cadestado.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

// Drives the state screen over a test database and checks what reaches the ESTADO table. The
// fixture is rebuilt around each test and leaves one row, SP, which the duplicate check, the row
// count and the edit rely on. Each test then builds its own form, with a message recorder created
// first, acts through the buttons and typed keys, and reads the result back from the form's
// dataset or by SQL. The _data slots feed the test of the same name, one run per row.
class TstCadEstado : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Whatever states the fixture brings are dropped, so SP is the sole row and inclusao can
        // expect a count of exactly 1 after a refused save.
        m_f.exec(QStringLiteral("delete from ESTADO"));
        m_f.exec(QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM, EST_REG) values ('SP', 'SAO PAULO', '4')"));
    }
    void cleanup() { m_f.desmonta(); }

    void regiao_data()
    {
        QTest::addColumn<QString>("regiao");
        QTest::addColumn<QString>("nome");
        QTest::newRow("norte") << "1"
                               << "Norte";
        QTest::newRow("centro-oeste") << "3"
                                      << "Centro-Oeste";
        QTest::newRow("exterior") << "6"
                                  << "Exterior";
        // 0, 7, an empty value and a word are outside the region codes, and the column must read
        // blank for them instead of showing the stored text.
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("sete") << "7"
                              << "";
        QTest::newRow("vazia") << ""
                               << "";
        QTest::newRow("texto") << "SUL"
                               << "";
    }
    // The list's REGIAO column, as each stored region reads.
    void regiao()
    {
        QFETCH(QString, regiao);
        QFETCH(QString, nome);
        // The row is written by SQL before the form is built, which lets the test store regions
        // such as 7 or SUL. The value is pasted between quotes, so a test row must not contain an
        // apostrophe.
        m_f.exec(
            QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM, EST_REG) values ('XX', 'TESTE', '%1')").arg(regiao));
        MessageRecorder rec;
        TFrmCadEstado tela(nullptr, *m_f.dm, false);
        tela.show();
        // FieldByName reads the current record, so without a successful Locate the next check
        // could read SP's region.
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("EST_SIG"), QStringLiteral("XX")));
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("REGIAO"))->DisplayText(), nome);
    }

    // F2: the abbreviation takes letters only, in capitals; the save refuses an empty or an
    // existing one and keeps the record open; a new one is written with region 1.
    void inclusao_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("letras") << "rj"
                                << "RJ"
                                << "";
        // The filter works per character: from 1m-9g the 1, the hyphen and the 9 are dropped, and
        // m and g become MG.
        QTest::newRow("dígitos e símbolos ignorados") << "1m-9g"
                                                      << "MG"
                                                      << "";
        // Both characters are filtered out, so the field stays empty and the save meets the
        // missing abbreviation check.
        QTest::newRow("só dígitos") << "12"
                                    << ""
                                    << "Favor Informar Sigla!";
        QTest::newRow("já cadastrado") << "sp"
                                       << "SP"
                                       << "Estado Já Cadastrado!";
    }
    void inclusao()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, sigla);
        QFETCH(QString, mensagem);
        MessageRecorder rec;
        TFrmCadEstado tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        QVERIFY(tela.DBESigla->isEnabled());
        // Read before anything is typed, so the 1 can only be the default that the insert itself
        // sets.
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("EST_REG"))->AsString(), QStringLiteral("1"));
        QTest::keyClicks(tela.DBESigla, digitado);
        QCOMPARE(tela.DBESigla->text(), sigla);
        QTest::keyClicks(tela.DBENome, QStringLiteral("novo"));
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        if (!mensagem.isEmpty()) {
            // A refused save must leave the insert open for correction. The count of 1 is the SP
            // row from init, so nothing was written.
            QCOMPARE(int(tela.CDSCadastro->State()), int(dsInsert));
            QCOMPARE(m_f.conta(QStringLiteral("ESTADO")), 1);
            return;
        }
        // For rj the expected text is NOVO/1: the name typed in small letters is stored in
        // capitals, and the region is the default, as the test does not touch it.
        QCOMPARE(
            m_f.scalar(QStringLiteral("select EST_NOM || '/' || EST_REG from ESTADO where EST_SIG = '%1'").arg(sigla))
                .toString(),
            QStringLiteral("NOVO/1"));
    }

    // F3: the abbreviation stays as it is, the name is changed.
    void alteracao()
    {
        MessageRecorder rec;
        TFrmCadEstado tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("EST_SIG"), QStringLiteral("SP")));
        tela.BtnAltera->click();
        QVERIFY(!tela.DBESigla->isEnabled());
        // The field holds SAO PAULO at this point; without the clear, the typed text would be
        // mixed with the old name.
        tela.DBENome->clear();
        QTest::keyClicks(tela.DBENome, QStringLiteral("sao paulo sp"));
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.scalar(QStringLiteral("select EST_NOM from ESTADO where EST_SIG = 'SP'")).toString(),
                 QStringLiteral("SAO PAULO SP"));
    }
};

// The class has Q_OBJECT inside a .cpp, so its moc output has to be included after it, below, for
// the test slots to be found.
PDV_TEST_MAIN(TstCadEstado)
#include "tst_cadestado.moc"
