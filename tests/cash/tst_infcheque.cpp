// The cheque-entry dialog and its rules without a database: the CMC7 line on the form, the checks
// of F8, the running total, and the command exchange of F9 with the emulated cheque printer.
#include <cash/infcheque.h>
#include <cash/infcheque_rules.h>

#include <core/clientdataset.h>
#include <core/screenhelpers.h>
#include <platform/cheque/impressoracheque.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

// Drives the cheque dialog with key presses and the rules class behind it with direct calls. The
// two dialog tests work on widgets found by object name and read the outcome from the kept
// cheques, the total label and the recorded messages. The two table-driven tests call Grava and
// Imprime and compare the results with their data rows. They share one in-memory settings row,
// which init() builds anew and prop() changes, so a setting is written before the form or rules
// object is put to use.
class TstInfCheque : public QObject {
    Q_OBJECT

    std::unique_ptr<TClientDataSet> m_prop;
    // Fixed so that the expected texts can be written out in full: cheque() sets the due date 30
    // days later, which turns 16/01/2026 into 15/02/2026, the "!150226" and "BOM P/ 15/02/2026" of
    // the print rows.
    const QDate m_hoje{2026, 1, 16};

    void prop(const char *campo, const QString &valor)
    {
        // The dataset holds a single record, so the current record is the settings row. Edit() has
        // to come before the assignment and Post() after it, or the value is not stored.
        m_prop->Edit();
        m_prop->FieldByName(QLatin1String(campo))->SetAsString(valor);
        m_prop->Post();
    }
    static TOpcoesCheque opcoes(int modelo, bool cmc7 = true)
    {
        TOpcoesCheque o;
        o.modelo = modelo;
        o.leitoraCMC7 = cmc7;
        return o;
    }
    // The default document is an 11-digit number with matching CPF check digits (2 and 5), so a
    // row that does not test the document gets past that check. The bank fields stay empty for the
    // caller to fill.
    ChequeInformado cheque(const QString &valor, const QString &documento = QStringLiteral("52998224725")) const
    {
        ChequeInformado c;
        c.CHQ_VLR = Currency::fromString(valor);
        c.CHQ_INF = documento;
        c.CHQ_DTV = m_hoje.addDays(30);
        return c;
    }
    // Gives null when the form has no descendant of type T with that name. Callers use the pointer
    // at once, so renaming a widget or changing its class in the form has to be followed here.
    template<typename T> static T *filho(QWidget &f, const char *nome) { return f.findChild<T *>(QLatin1String(nome)); }

private slots:
    // QtTest runs this before each test function and again before each data row, so a flag set by
    // prop() in one row does not reach the next. The fields must exist before CreateDataSet(), and
    // Append() with Post() makes the one record that prop() edits.
    void init()
    {
        m_prop = std::make_unique<TClientDataSet>();
        for (const char *c :
             {"PRS_GICV", "PRS_CHQB", "PRS_CHQA", "PRS_CHQC", "PRS_CHQN", "PRS_GIDC", "PRS_FIC", "MUN_NOM"})
            m_prop->AddField(QString::fromLatin1(c), ftString, 60);
        m_prop->CreateDataSet();
        m_prop->Append();
        m_prop->Post();
        prop("PRS_FIC", QStringLiteral("LOJA MODELO"));
        // Longer than the 20 characters sent to the printer on purpose: the cut falls right after
        // "CAMPOS ", so the expected command ends in a space.
        prop("MUN_NOM", QStringLiteral("SAO JOSE DOS CAMPOS DO RIO PRETO"));
    }

    // A typed CMC7 line fills the bank data and locks them; the cheque is kept with them.
    void cmc7NaTela()
    {
        MessageRecorder mensagens;
        TFrmInfCheque f(nullptr, *m_prop, opcoes(TOpcoesCheque::Nenhum));
        f.mData = m_hoje;
        f.show();
        QVERIFY(f.editando());
        auto *captura = filho<QLineEdit>(f, "DBECaptura");
        QVERIFY(captura->isEnabled());
        captura->setFocus();
        // The 30 digits split as 001, 1234, 5, 018, 000123, 4, 5, 0123456789 and 6. The single
        // digits do not appear in the five fields compared below, and the cheque number loses its
        // leading zeros (000123 becomes 123) while the bank, the clearing code and the account
        // keep theirs.
        QTest::keyClicks(captura, QStringLiteral("001123450180001234501234567896"));
        QTest::keyClick(captura, Qt::Key_Return);
        const QStringList campos{"DBEBanco", "DBEAgencia", "DBECompensacao", "DBENumero", "DBEConta"};
        QStringList valores;
        for (const QString &c : campos) {
            auto *e = f.findChild<QLineEdit *>(c);
            valores << e->text();
            QVERIFY2(!e->isEnabled(), qPrintable(c));
        }
        QCOMPARE(valores, (QStringList{"001", "1234", "018", "123", "0123456789"}));
        filho<QLineEdit>(f, "DBEValor")->setText(QStringLiteral("1.234,56"));
        // A document of "0" makes the first F8 fail with the form still in editing, so the same
        // cheque can be corrected and kept by the second F8.
        filho<QLineEdit>(f, "DBEInformacao")->setText(QStringLiteral("0"));
        QTest::keyClick(&f, Qt::Key_F8);
        QCOMPARE(mensagens.texts(), QStringList{"Cliente Consumidor Final! Favor Alterar!"});
        QVERIFY(f.editando());
        filho<QLineEdit>(f, "DBEInformacao")->setText(QStringLiteral("52998224725"));
        QTest::keyClick(&f, Qt::Key_F8);
        QVERIFY(!f.editando());
        QCOMPARE(f.cheques().size(), 1);
        QCOMPARE(f.cheques().first().CHQ_CMP, QStringLiteral("018"));
        QCOMPARE(filho<QLabel>(f, "CETotal")->text(), QStringLiteral("1.234,56"));
    }

    // Changing a cheque from 100 to 80 takes 20 off the total; deleting it takes the 80.
    void totalAoAlterarEExcluir()
    {
        MessageRecorder mensagens;
        mensagens.setDefaultReply(MessageReply::Yes);
        // The customer's kind and document are handed to the constructor, so no test step types
        // them and F8 still accepts the cheques. The kind is checked at the end on the cheque that
        // remains.
        TFrmInfCheque f(nullptr, *m_prop, opcoes(TOpcoesCheque::Nenhum), nullptr, QStringLiteral("CPF"),
                        QStringLiteral("52998224725"));
        f.show();
        filho<QLineEdit>(f, "DBEValor")->setText(QStringLiteral("100,00"));
        QTest::keyClick(&f, Qt::Key_F8);
        QTest::keyClick(&f, Qt::Key_F2);
        filho<QLineEdit>(f, "DBEValor")->setText(QStringLiteral("50,00"));
        QTest::keyClick(&f, Qt::Key_F8);
        QCOMPARE(f.CETotal(), Currency::fromString(QStringLiteral("150")));
        // F3 and F4 act on the grid's current row, so row 0, the cheque of 100, is selected first.
        // The lookup is made as QWidget and then cast, which relies on DBGCheque being a
        // QTableWidget.
        filho<QWidget>(f, "DBGCheque")->setFocus();
        static_cast<QTableWidget *>(filho<QWidget>(f, "DBGCheque"))->setCurrentCell(0, 0);
        QTest::keyClick(&f, Qt::Key_F3);
        filho<QLineEdit>(f, "DBEValor")->setText(QStringLiteral("80,00"));
        QTest::keyClick(&f, Qt::Key_F8);
        // 150 less the old 100 plus the new 80 gives 130; adding the new value without taking off
        // the old one would show 230.
        QCOMPARE(filho<QLabel>(f, "CETotal")->text(), QStringLiteral("130,00"));
        static_cast<QTableWidget *>(filho<QWidget>(f, "DBGCheque"))->setCurrentCell(0, 0);
        QTest::keyClick(&f, Qt::Key_F4);
        QCOMPARE(mensagens.texts(), QStringList{"Confirma a Exclusão?"});
        QCOMPARE(filho<QLabel>(f, "CETotal")->text(), QStringLiteral("50,00"));
        QCOMPARE(f.cheques().first().CHQ_TPC, QStringLiteral("CPF"));
    }

    // F8's checks in their order; bank data taken from a CMC7 line are not asked for.
    void grava_data()
    {
        // An empty "recusa" means the cheque is accepted. The first row breaks several checks at
        // once and expects only the complaint about the value, which proves that it comes first;
        // "sem banco" lacks the agency too, which proves that the bank is asked for before it.
        QTest::addColumn<QString>("gicv");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("captura");
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem valor") << "S"
                                   << "0"
                                   << "0"
                                   << ""
                                   << ""
                                   << "Favor Informar Valor!"
                                   << "CHQ_VLR";
        QTest::newRow("documento 0") << "N"
                                     << "10"
                                     << "0"
                                     << ""
                                     << "001"
                                     << "Cliente Consumidor Final! Favor Alterar!"
                                     << "CHQ_INF";
        QTest::newRow("documento vazio") << "N"
                                         << "10"
                                         << ""
                                         << ""
                                         << "001"
                                         << "Cliente Consumidor Final! Favor Alterar!"
                                         << "CHQ_INF";
        QTest::newRow("documento não numérico") << "N"
                                                << "10"
                                                << "ABC"
                                                << ""
                                                << "001"
                                                << "Cliente Consumidor Final! Favor Alterar!"
                                                << "CHQ_INF";
        QTest::newRow("sem banco, exigido") << "S"
                                            << "10"
                                            << "52998224725"
                                            << ""
                                            << ""
                                            << "Favor Informar o Banco do Cheque!"
                                            << "CHQ_BCO";
        QTest::newRow("sem agência, exigida") << "S"
                                              << "10"
                                              << "52998224725"
                                              << ""
                                              << "001"
                                              << "Favor Informar a Agência do Cheque!"
                                              << "CHQ_AGE";
        QTest::newRow("dados bancários opcionais") << "N"
                                                   << "10"
                                                   << "52998224725"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "";
        QTest::newRow("capturado não exige") << "S"
                                             << "10"
                                             << "52998224725"
                                             << "0011234"
                                             << ""
                                             << ""
                                             << "";
    }
    void grava()
    {
        QFETCH(QString, gicv);
        QFETCH(QString, valor);
        QFETCH(QString, documento);
        QFETCH(QString, captura);
        QFETCH(QString, banco);
        // The four bank-data flags are on in each row, so PRS_GICV alone decides whether bank data
        // are demanded: with "N" a cheque without them is accepted all the same.
        for (const char *c : {"PRS_CHQB", "PRS_CHQA", "PRS_CHQC", "PRS_CHQN"})
            prop(c, QStringLiteral("S"));
        prop("PRS_GICV", gicv);
        TInfChequeRules r(*m_prop, opcoes(TOpcoesCheque::Nenhum), nullptr, m_hoje);
        ChequeInformado c = cheque(valor, documento);
        c.CAPTURA = captura;
        c.CHQ_BCO = banco;
        // With -1 as the position, an accepted cheque is added to the list, which is empty in this
        // new rules object. A refused one must leave the list empty.
        const Result<> res = r.Grava(c, -1);
        QTEST(res.message(), "recusa");
        QTEST(r.Foco(), "foco");
        QCOMPARE(r.cheques().size(), res ? 1 : 0);
    }

    // F9: the dates PRS_GIDC asks for, the municipality cut at 20, the value in cents and the bank;
    // a short reading ends the print on the label.
    void imprime_data()
    {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<QString>("gidc");
        QTest::addColumn<QString>("leitura");
        QTest::addColumn<QStringList>("comandos");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("rotulo");
        // A complete reading of 31 digits. The bank 001 it carries ends up in the cheque in place
        // of the typed 999.
        const QString lida = QStringLiteral("0000001123401234567890001230180");
        // The print command joins the shop name, the value in cents padded to 12 digits (1234.56
        // becomes 000000123456) and the bank. That bank is the one read from the cheque, so this
        // command can only follow the "=" reading.
        const QString fim = QStringLiteral(";LOJA MODELO000000123456001");
        const QString cidade = QStringLiteral("#SAO JOSE DOS CAMPOS ");
        const int perto = TOpcoesCheque::PertoChek;
        QTest::newRow("4: vencimento e emissão")
            << perto << "4" << lida << QStringList{"!150226", "+EMISSAO 16/01/2026", cidade, "=", fim} << ""
            << "";
        QTest::newRow("1: hoje") << perto << "1" << lida << QStringList{"!160126", cidade, "=", fim} << ""
                                 << "";
        QTest::newRow("2: hoje e bom para")
            << perto << "2" << lida << QStringList{"!160126", "+BOM P/ 15/02/2026", cidade, "=", fim} << ""
            << "";
        QTest::newRow("3: vencimento") << perto << "3" << lida << QStringList{"!150226", cidade, "=", fim} << ""
                                       << "";
        QTest::newRow("5: vencimento e bom para")
            << int(TOpcoesCheque::PertoPay) << "5" << lida
            << QStringList{"!150226", "+BOM P/ 15/02/2026", cidade, "=", fim} << ""
            << "";
        QTest::newRow("outro: hoje") << perto << "9" << lida << QStringList{"!160126", cidade, "=", fim} << ""
                                     << "";
        QTest::newRow("leitura curta") << perto << "4"
                                       << "0000001" << QStringList{"!150226", "+EMISSAO 16/01/2026", cidade, "="} << ""
                                       << "Erro na leitura! Tente novamente.";
        // A four-character answer is taken as a device status: 0005 gives the message for error 5
        // and asks for the cheque again. The short reading in the row before gives no message and
        // only changes the label.
        QTest::newRow("status na leitura")
            << perto << "1"
            << "0005" << QStringList{"!160126", cidade, "="} << "Erro nº 5 " + ChequeDeviceStatusText(5) + "!"
            << "Insira o Cheque";
        QTest::newRow("modelo 3 não envia nada")
            << int(TOpcoesCheque::BematechDP20) << "4" << lida << QStringList{} << ""
            << "";
    }
    void imprime()
    {
        QFETCH(int, modelo);
        QFETCH(QString, gidc);
        QFETCH(QString, leitura);
        prop("PRS_GIDC", gidc);
        ChequePrinterEmulator d(QStringLiteral("COM1:2400,N,8,1"));
        d.IniComm(QStringLiteral("COM1:2400,N,8,1"));
        d.IniciaPorta(QStringLiteral("COM1:2400,N,8,1"));
        d.setResposta(QLatin1Char('='), leitura);
        // The calls that opened the port are dropped here, so the list examined below holds just
        // what Imprime sent.
        d.limpaChamadas();
        TInfChequeRules r(*m_prop, opcoes(modelo), nullptr, m_hoje);
        ChequeInformado c = cheque(QStringLiteral("1234.56"));
        c.CHQ_BCO = QStringLiteral("999");
        QStringList rotulos;
        const Result<> res = r.Imprime(c, d, [&rotulos](const QString &t) { rotulos << t; });
        // Reduces the recorded calls to the command texts: "EnvComm(!160126)" loses its prefix and
        // closing bracket and becomes "!160126". Calls with other names are left out, so they do
        // not affect the comparison.
        QStringList comandos;
        for (const QString &ch : d.chamadas())
            for (const char *prefixo : {"EnvComm(", "ProcessaComando(", "Bematech_DP_ImprimeCheque("})
                if (ch.startsWith(QLatin1String(prefixo)))
                    comandos << ch.mid(qstrlen(prefixo)).chopped(1);
        QTEST(comandos, "comandos");
        QTEST(res.message(), "mensagem");
        QTEST(rotulos.isEmpty() ? QString() : rotulos.last(), "rotulo");
        // Checked in each row, so a print that stops on a short reading or a device error must
        // also give the keyboard and mouse back.
        QVERIFY(!entradaUsuarioBloqueada());
        // What the device read replaces what was typed.
        QCOMPARE(c.CHQ_BCO,
                 res && modelo != TOpcoesCheque::BematechDP20 ? QStringLiteral("001") : QStringLiteral("999"));
    }
};

// A class with Q_OBJECT declared in a .cpp needs its moc output included in the same file, after
// the class; without it the test does not link.
PDV_TEST_MAIN(TstInfCheque)
#include "tst_infcheque.moc"
