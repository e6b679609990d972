// The carrier registration: the "EX" numbering and padding, the inscription checks on leaving
// it, the ordered save checks, the locked inscription at a change, the CEP button and the pick
// list the sale's fiscal-note data opens by class name.
#include <registrations/cadtransportadora.h>

#include <access/escolhetransportadora.h>
#include <core/clientdataset.h>
#include <fiscal/notas/movvendadocfiscalnotafiscal.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <tests/support/testmain.h>

// Checks the carrier rules at three depths: the padding function on its own, the rules object
// called on the screen's dataset, and the screen driven by clicks, keys and focus. QtTest runs
// init() and cleanup() around each test and data row, so m_f is set up and taken down each time
// and a test inserts the rows it needs. Rows go in before a screen opens, because a new carrier's
// code and numbering depend on what is stored. Answers for dialogs are queued on the
// MessageRecorder before the click or call that opens them.
class TstCadTransportadora : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // Writes the row by plain SQL, past the screen's checks, so a test can store any kind and
    // number it likes. The texts are pasted between quotes, so they must hold no apostrophe.
    // Municipality 8147 is the one init() inserts.
    void transportadora(int codigo, const QString &tipo, const QString &inf, const QString &nome)
    {
        m_f.exec(QStringLiteral("insert into TRANSPORTADORA (TSP_COD, TSP_TIP, TSP_INF, TSP_RAZ, TSP_MUN) "
                                "values (%1, '%2', '%3', '%4', 8147)")
                     .arg(codigo)
                     .arg(tipo, inf, nome));
    }
    // Hands over a screen already inserting, with its code taken from the rows stored at the
    // click: with carrier 1 in the table it proposes 2. The caller owns the screen, which uses
    // m_f's data module and so has to be gone before cleanup(); a local variable sees to that.
    std::unique_ptr<TFrmCadTransportadora> telaInclusao()
    {
        auto tela = std::make_unique<TFrmCadTransportadora>(nullptr, *m_f.dm, false);
        tela->show();
        tela->BtnInclui->click();
        return tela;
    }

private slots:
    // Runs once, before the first init(), so the data root is set before any fixture or screen
    // exists. It is not unset by cleanup() and holds for the whole run.
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT",
                QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/cadtransportadora-data")));
    }
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The registration is given the current data module, so it is repeated after each monta().
        // The two pick list tests depend on it, as they never construct the carrier screen
        // themselves.
        RegistraTelaCadTransportadora(*m_f.dm);
        // Later tests lean on these values: the state appears in the "Inscrição Inválida para SP"
        // message, the CEP is the one a carrier without its own receives, and 8147 is the code
        // expected from the CEP button.
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_CEP) values "
                                "(8147, 'SAO PAULO', 'SP', '01000000')"));
    }
    // QtTest calls this even when a test stopped at a failed check, so the address of the stub
    // server in botaoCEP() never reaches the next test, by which time that server is gone.
    void cleanup()
    {
        qunsetenv("PDV_CEP_BASE_ADDRESS");
        m_f.desmonta();
    }

    void numeroEX_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("um dígito") << "7" << "007";
        QTest::newRow("quatro ficam") << "1234" << "1234";
        // Past four digits the width jumps to fourteen: five digits receive nine zeros in front.
        // One digit is filled to three, while four and fourteen digits stay as typed.
        QTest::newRow("cinco") << "12345" << "00000000012345";
        QTest::newRow("catorze ficam") << "12345678901234" << "12345678901234";
        // Letters are not padded as text, which would give "0AB"; the result is that of a zero.
        QTest::newRow("não numérico") << "AB" << "000";
    }
    void numeroEX()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        QCOMPARE(CadTransportadoraRules::PreencheEX(digitado), gravado);
    }

    // Leaving the inscription of a new carrier.
    void saidaInscricao_data()
    {
        // One row describes either outcome: texto is the refusal message, empty when accepted, and
        // foco names the control to go to next, empty when the rule asks for none.
        QTest::addColumn<bool>("comOutras");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("foco");
        QTest::newRow("EX vazio, tabela vazia") << false << "EX" << "" << "001" << "" << "DBEApelido";
        // The highest EX number stored is 1234, so the next is 1235, already four digits and not
        // padded. The CNPJ in the third carrier does not count, though it is a larger number. On
        // an empty table the same step gives 1, padded to "001".
        QTest::newRow("EX vazio, acima do maior") << true << "EX" << "" << "1235" << "" << "DBEApelido";
        QTest::newRow("EX de sete") << false << "EX" << "7" << "007" << "" << "";
        QTest::newRow("CPF vazio fica") << false << "CPF" << "" << "" << "" << "";
        // A refused number is also wiped from the field, so gravado is empty in each row that has
        // a message.
        QTest::newRow("CPF inválido") << false << "CPF" << "12345678900" << "" << "CPF Incorreto. Favor Verificar !" << "";
        QTest::newRow("CNPJ inválido") << false << "CNPJ" << "11222333000180" << "" << "CNPJ Incorreto. Favor Verificar !"
                                       << "";
        QTest::newRow("CNPJ com máscara") << false << "CNPJ" << "11.222.333/0001-81" << "11222333000181" << "" << "";
        QTest::newRow("CNPJ de outra") << true << "CNPJ" << "11222333000181" << ""
                                       << "CNPJ Já Cadastrado para outra Transportadora!" << "";
        // The typed "7" has to become "007" before the search for duplicates, since that is how
        // carrier 1 is stored.
        QTest::newRow("EX de outra") << true << "EX" << "7" << "" << "EX Já Cadastrado para outra Transportadora!" << "";
    }
    void saidaInscricao()
    {
        QFETCH(bool, comOutras);
        QFETCH(QString, tipo);
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        QFETCH(QString, texto);
        QFETCH(QString, foco);
        if (comOutras) {
            transportadora(1, QStringLiteral("EX"), QStringLiteral("007"), QStringLiteral("SETE"));
            transportadora(2, QStringLiteral("EX"), QStringLiteral("1234"), QStringLiteral("MIL"));
            transportadora(3, QStringLiteral("CNPJ"), QStringLiteral("11222333000181"), QStringLiteral("RAPIDO"));
        }
        MessageRecorder rec;
        auto tela = telaInclusao();
        TClientDataSet &ds = *tela->CDSCadastro;
        ds.FieldByName(QStringLiteral("TSP_TIP"))->SetAsString(tipo);
        ds.FieldByName(QStringLiteral("TSP_INF"))->SetAsString(digitado);
        // The result holds either the next focus or a message, never both, so the two comparisons
        // below turn the absent side into an empty string.
        const Result<QString> r = tela->Regras().SaiInscricao(ds, true);
        QCOMPARE(r ? QString() : r.message(), texto);
        QCOMPARE(r ? r.value() : QString(), foco);
        QCOMPARE(ds.FieldByName(QStringLiteral("TSP_INF"))->AsString(), gravado);
    }

    // The save checks in their order, on a new carrier of code 5 and kind CNPJ in São Paulo.
    void gravacao_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("ie");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem código") << "" << "CNPJ" << "" << "Favor informar código!" << "DBECodigo";
        QTest::newRow("código de outra") << "1" << "CNPJ" << "" << "Código da transportadora já cadastrado!"
                                         << "DBECodigo";
        // This row and the next two share the municipality, so they show what decides the check:
        // "123" is refused for a CNPJ but passes for a CPF, and "ISENTO" passes for a CNPJ.
        QTest::newRow("IE inválida") << "5" << "CNPJ" << "123" << "Inscrição Inválida para SP" << "DBEInscricaoEstadual";
        QTest::newRow("IE de CPF não se verifica") << "5" << "CPF" << "123" << "" << "";
        QTest::newRow("isento") << "5" << "CNPJ" << "ISENTO" << "" << "";
    }
    void gravacao()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, tipo);
        QFETCH(QString, ie);
        QFETCH(QString, texto);
        QFETCH(QString, foco);
        // Carrier 1 serves twice: it is the duplicate for the "código de outra" row and it makes 2
        // the code proposed below.
        transportadora(1, QStringLiteral("EX"), QStringLiteral("001"), QStringLiteral("UM"));
        MessageRecorder rec;
        auto tela = telaInclusao();
        TClientDataSet &ds = *tela->CDSCadastro;
        QCOMPARE(ds.FieldByName(QStringLiteral("TSP_COD"))->AsInteger(), 2);
        QCOMPARE(ds.FieldByName(QStringLiteral("TSP_TIP"))->AsString(), QStringLiteral("CPF"));
        // An empty text is cleared to null instead of converted, because toInt() would turn it
        // into code 0 and the missing code would not be tested.
        if (codigo.isEmpty())
            ds.FieldByName(QStringLiteral("TSP_COD"))->Clear();
        else
            ds.FieldByName(QStringLiteral("TSP_COD"))->SetAsInteger(codigo.toInt());
        ds.FieldByName(QStringLiteral("TSP_TIP"))->SetAsString(tipo);
        ds.FieldByName(QStringLiteral("TSP_INE"))->SetAsString(ie);
        ds.FieldByName(QStringLiteral("TSP_MUN"))->SetAsInteger(8147);
        QVERIFY(tela->Regras().SaiMunicipio(ds));
        // Here a filled result means refusal, the reverse of SaiInscricao, where the filled side
        // is success.
        const auto r = tela->Regras().ValidaGravacao(ds, true);
        QCOMPARE(r ? r->texto : QString(), texto);
        QCOMPARE(r ? r->foco : QString(), foco);
        // Neither CEP nor street was entered: the CEP comes from municipality 8147 and the street
        // becomes ".". Refused rows are not checked for this.
        if (!r) {
            QCOMPARE(ds.FieldByName(QStringLiteral("TSP_CEP"))->AsString(), QStringLiteral("01000000"));
            QCOMPARE(ds.FieldByName(QStringLiteral("TSP_END"))->AsString(), QStringLiteral("."));
        }
    }

    // A carrier typed and saved through the screen: the trade name follows the name, an empty
    // CEP is stored as "00000000".
    void gravaPelaTela()
    {
        MessageRecorder rec;
        auto tela = telaInclusao();
        tela->activateWindow();
        // Focus events are delivered only in an active window, and the inscription and name rules
        // below run on leaving their fields.
        QVERIFY(QTest::qWaitForWindowActive(tela.get()));
        TClientDataSet &ds = *tela->CDSCadastro;
        QCOMPARE(tela->PnlCabecalho->isEnabled(), true);
        QVERIFY(tela->DBECodigo->isEnabled());
        // The kind must be EX before the field is left, since a new carrier starts as CPF and an
        // empty CPF gets no number.
        ds.FieldByName(QStringLiteral("TSP_TIP"))->SetAsString(QStringLiteral("EX"));
        tela->DBEInscricao->setFocus();
        tela->DBERazao->setFocus();
        QCOMPARE(ds.FieldByName(QStringLiteral("TSP_INF"))->AsString(), QStringLiteral("001"));
        QTest::keyClicks(tela->DBERazao, QStringLiteral("transportes sul"));
        tela->DBEApelido->setFocus();
        QCOMPARE(ds.FieldByName(QStringLiteral("TSP_NMF"))->AsString(), QStringLiteral("TRANSPORTES SUL"));
        tela->BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(ds.State(), dsBrowse);
        // There is no where clause, so the query relies on this carrier being the only row. With
        // no municipality chosen the CEP is all zeros.
        QCOMPARE(m_f.scalar(QStringLiteral("select TSP_COD || '/' || TSP_TIP || '/' || TSP_INF || '/' || TSP_RAZ || '/' "
                                           "|| TSP_CEP || '/' || TSP_END from TRANSPORTADORA"))
                     .toString(),
                 QStringLiteral("1/EX/001/TRANSPORTES SUL/00000000/."));
        QVERIFY(!tela->PnlCabecalho->isEnabled());
    }

    // At a change only a foreign inscription stays open to be turned into a CPF or CNPJ.
    void alteracaoTrava_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inf");
        QTest::addColumn<bool>("travado");
        QTest::newRow("CNPJ travado") << "CNPJ" << "11222333000181" << true;
        QTest::newRow("EX aberto") << "EX" << "001" << false;
        // A CPF without a number is open too, so the lock depends on a number being stored and not
        // on the kind alone.
        QTest::newRow("sem número aberto") << "CPF" << "" << false;
    }
    void alteracaoTrava()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, inf);
        QFETCH(bool, travado);
        transportadora(1, tipo, inf, QStringLiteral("RAPIDO"));
        // Built directly because telaInclusao() would leave the dataset inserting, while this test
        // needs the stored row opened for change.
        auto tela = std::make_unique<TFrmCadTransportadora>(nullptr, *m_f.dm, false);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        tela->BtnAltera->click();
        QCOMPARE(tela->CDSCadastro->State(), dsEdit);
        QCOMPARE(tela->DBCTipo->isEnabled(), !travado);
        QCOMPARE(tela->DBEInscricao->isEnabled(), !travado);
        QVERIFY(!tela->DBECodigo->isEnabled());
        // The focus may settle only after the click returns, so the comparison is retried. The
        // casts give both branches one pointer type.
        QTRY_COMPARE(tela->focusWidget(), travado ? static_cast<QWidget *>(tela->DBEApelido)
                                                  : static_cast<QWidget *>(tela->DBCTipo));
    }

    // The CEP button fills the address from the look-up: street, district, CEP and municipality;
    // nothing taken leaves the address as it was.
    void botaoCEP()
    {
        StubServer s;
        // The reply has a dashed CEP and mixed case, while the fields are expected to hold bare
        // digits and capitals.
        s.route("GET", "/ws/01001000/json/", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"cep": "01001-000", "logradouro": "Praça da Sé", "bairro": "Sé",
                "localidade": "São Paulo", "uf": "SP"})");
        });
        s.route("GET", "/ws/99999999/json/", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"erro": true})");
        });
        QVERIFY(s.start());
        qputenv("PDV_CEP_BASE_ADDRESS", s.url("/ws/"));
        MessageRecorder rec;
        auto tela = telaInclusao();
        TClientDataSet &ds = *tela->CDSCadastro;
        ds.FieldByName(QStringLiteral("TSP_CEP"))->SetAsString(QStringLiteral("01001000"));
        tela->BtnConsultaCEP->click();
        QCOMPARE(ds.FieldByName(QStringLiteral("TSP_END"))->AsString(), QStringLiteral("PRAÇA DA SÉ"));
        QCOMPARE(ds.FieldByName(QStringLiteral("TSP_BAI"))->AsString(), QStringLiteral("SÉ"));
        QCOMPARE(ds.FieldByName(QStringLiteral("TSP_CEP"))->AsString(), QStringLiteral("01001000"));
        // The reply carries no municipality code; 8147 is the row stored as "SAO PAULO", without
        // the reply's accent.
        QCOMPARE(ds.FieldByName(QStringLiteral("TSP_MUN"))->AsInteger(), 8147);
        QCOMPARE(tela->DBTUF->text(), QStringLiteral("SP"));
        // A CEP the service does not know and the list closed: the address typed stays.
        ds.FieldByName(QStringLiteral("TSP_CEP"))->SetAsString(QStringLiteral("99999999"));
        rec.queueForm(int(QDialog::Rejected));
        tela->BtnConsultaCEP->click();
        QCOMPARE(ds.FieldByName(QStringLiteral("TSP_END"))->AsString(), QStringLiteral("PRAÇA DA SÉ"));
        QCOMPARE(ds.FieldByName(QStringLiteral("TSP_CEP"))->AsString(), QStringLiteral("99999999"));
        QCOMPARE(ds.FieldByName(QStringLiteral("TSP_MUN"))->AsInteger(), 8147);
    }

    // The pick list by class name: the search is off, the list on the first name typed.
    void escolhePeloNome()
    {
        transportadora(1, QStringLiteral("EX"), QStringLiteral("001"), QStringLiteral("ALFA CARGAS"));
        transportadora(2, QStringLiteral("EX"), QStringLiteral("002"), QStringLiteral("BETA LOG"));
        MessageRecorder rec;
        QString caption;
        // Starts as true so the check fails if the callback never reaches the button.
        bool consulta = true;
        rec.queueForm([&](QDialog *d) {
            auto *tela = qobject_cast<TFrmCadTransportadora *>(d);
            if (!tela)
                return int(QDialog::Rejected);
            caption = tela->windowTitle();
            consulta = tela->BtnConsulta->isEnabled();
            tela->setResult(QDialog::Accepted);
            return int(QDialog::Accepted);
        });
        TransportadoraEscolhida t;
        // The callback does not move the list, so getting carrier 2 back proves that "bet", in
        // lower case, placed it on BETA LOG and not on the first row.
        QVERIFY(escolheTransportadora(nullptr, QStringLiteral("bet"), t));
        QCOMPARE(caption, QStringLiteral("Transportadoras"));
        QVERIFY(!consulta);
        QCOMPARE(t.TSP_COD, 2);
        QCOMPARE(t.TSP_RAZ, QStringLiteral("BETA LOG"));
    }

    // The "..." of the sale's fiscal-note data opens this list and brings the chosen carrier back.
    void escolhaNaNotaDaVenda()
    {
        transportadora(4, QStringLiteral("EX"), QStringLiteral("004"), QStringLiteral("TRANSPORTES SA"));
        MessageRecorder rec;
        rec.queueForm([](QDialog *d) {
            d->setResult(QDialog::Accepted);
            return int(QDialog::Accepted);
        });
        TFrmMovVendaDocFiscalNotaFiscal dialogo(nullptr, TTipoMovimento::tmVenda, *m_f.dm);
        dialogo.BtnTransportador->click();
        QCOMPARE(dialogo.EdtTransportador->text(), QStringLiteral("4"));
        QCOMPARE(dialogo.LblTransportador->text(), QStringLiteral("TRANSPORTES SA"));
        rec.queueForm(int(QDialog::Rejected));
        // The field is emptied first, so a cancelled list that still returned a carrier would show
        // up as text.
        dialogo.EdtTransportador->clear();
        dialogo.BtnTransportador->click();
        QVERIFY(dialogo.EdtTransportador->text().isEmpty());
    }
};

// The Q_OBJECT class lives in a .cpp, so its moc output has to be included after it.
PDV_TEST_MAIN(TstCadTransportadora)
#include "tst_cadtransportadora.moc"
