// The customer registration screen on a copy of the upgraded database: a customer typed and
// saved, the save stopped by the inscription's check, the pick list and the screen opened on one
// customer.
#include <registrations/cadcliente.h>
#include <registrations/cadclientecamposobrigatorios.h>
#include <registrations/cadclientecashback.h>
#include <registrations/cadguia.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/stubserver.h>
#include <tests/support/fakeautorizacao.h>
#include <tests/support/messagerecorder.h>

#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

// Drives the customer screen as an operator would, with typed keys, clicked buttons and answered
// dialogs, then compares the editors, the screen's dataset and the database rows. One fixture
// holds the data module and connection for the whole run, while init() empties the customer tables
// and resets the settings row before each test function and each data row. A typical test inserts
// its rows, creates a message recorder, builds the screen, acts on it and checks the recorded
// messages against the stored values. Answers to dialogs and questions have to be queued before
// the click that raises them, because that click does not return until they are answered. Tables
// that init() does not clear are emptied by the tests that fill them.
class TstCadCliente : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // Leaves a field by handing it a FocusOut directly. sendEvent runs the handlers before it
    // returns, so the checks on the next line already see what the exit did, whether or not the
    // window really has the focus.
    static void sai(QWidget *w)
    {
        QFocusEvent fora(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &fora);
    }
    // Types over a field and leaves it. keyClicks inserts at the cursor, so the old text has to be
    // cleared first; without the closing exit, whatever the screen does on leaving the field would
    // not have run.
    static void digita(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
        sai(e);
    }

    // The settings row of the screen: PRS_OFF "S" and the given switches.
    void propriedades(const QMap<QString, QString> &valores)
    {
        // This is the data module's own dataset, not a copy, so the new row is seen by whatever
        // reads the settings afterwards. The tests that need a switch therefore call this before
        // building their screen.
        TClientDataSet &p = m_f.dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        // A key passed in valores must be one of these names, because it is looked up as a field
        // below. A test that needs another switch has to add it here first.
        for (const char *c : {"PRS_OFF", "PRS_PAGE", "PRS_GUI", "PRS_BCL", "PRS_LCSG", "PRS_PCSB"})
            p.AddField(QLatin1String(c), ftString, 20);
        p.CreateDataSet();
        p.Append();
        p.FieldByName(QStringLiteral("PRS_OFF"))->SetAsString(QStringLiteral("S"));
        // Runs after PRS_OFF is set, so a caller that passes PRS_OFF replaces the "S". Switches
        // that are not passed stay unset in the new row.
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            p.FieldByName(it.key())->SetAsString(it.value());
        p.Post();
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so the fixture's own text is
        // passed on to say why.
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Makes the mandatory fields picker available to the screen's menu; camposObrigatorios and
        // falhasMostradas open it from there. The guide registration is deliberately not done
        // here, because guia() needs to see the screen without it first.
        RegistraTelaCadClienteCamposObrigatorios(*m_f.dm);
        // Municipality 100 serves the whole run, since init() leaves MUNICIPIO alone. Its name and
        // CEP are the values incluiCliente expects to see filled in.
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_CEP) values (100, 'SAO PAULO', 'SP', '01000000')"));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        // The stock and receivable rows carry a customer's key, so they go before the customers
        // themselves.
        for (const char *t : {"ESTOQUETERCEIROS", "RECEBER", "CLIENTE"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Back to PRS_OFF alone, so that a PRS_PAGE, PRS_BCL or PRS_PCSB set by one test does not
        // reach the next.
        propriedades({});
    }

    // F2, a CPF, a name and a municipality, F8: the row is written with the CEP of the
    // municipality and the list shows it.
    void incluiCliente()
    {
        // Declared before the screen, here and in the other tests, so it is destroyed after it and
        // still stands while the screen closes.
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        // Typed with its punctuation, yet the row is later found under the bare digits. The number
        // has to be a valid CPF: the weights 10 to 2 over 529982247 add up to 295, 295 mod 11 is 9
        // and 11 - 9 gives the 2; the next pass adds up to 347, leaving 6, and gives the 5.
        digita(tela.DBEInscricao, QStringLiteral("529.982.247-25"));
        // Nobody chose a type: leaving the inscription classified it, and with it came the CLI_ICF
        // code and the "Nome" caption.
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_TIP"))->AsString(), QStringLiteral("CPF"));
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_ICF"))->AsString(), QStringLiteral("1"));
        QCOMPARE(tela.LblRazao->text(), QStringLiteral("Nome"));
        digita(tela.DBERazao, QStringLiteral("ana souza"));
        // Two effects of leaving the name in one check: the text became upper case, and it was
        // carried over to CLI_NMF, which the test never types.
        QCOMPARE(tela.TextoEditor(QStringLiteral("CLI_NMF")), QStringLiteral("ANA SOUZA"));
        digita(tela.DBEMunicipio, QStringLiteral("100"));
        QCOMPARE(tela.LblMunicipio->text(), QStringLiteral("SAO PAULO"));
        QCOMPARE(tela.TextoEditor(QStringLiteral("CLI_CEP")), QStringLiteral("01000000"));
        tela.BtnGrava->click();
        QVERIFY2(rec.texts(MessageKind::Information).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // The key in the where clause is the one without punctuation. In SQL a null part makes the
        // whole concatenation null, so this also proves that none of the three columns is null.
        // The address was never typed, and the row is expected to hold "." for it.
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_RAZ || '/' || CLI_CEP || '/' || CLI_END from CLIENTE "
                                           "where CLI_TIP = 'CPF' and CLI_INF = '52998224725'"))
                     .toString(),
                 QStringLiteral("ANA SOUZA/01000000/."));
        // After the save the dataset is out of insert, stands on the new customer and the screen
        // has turned to the list page.
        QCOMPARE(tela.CDSCadastro->State(), dsBrowse);
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_INF"))->AsString(), QStringLiteral("52998224725"));
        QCOMPARE(tela.PagPrincipal->currentWidget(), tela.TabPesquisa);
    }

    // A guide typed "7" is looked up as the EX guide "007"; an unknown one opens the list of guides.
    // The CEP button fills street, district, CEP and municipality from the look-up; a CEP the
    // service does not know, the list closed, leaves what was typed.
    void botaoCEP()
    {
        // A local server takes the place of the CEP service; the environment variable set below
        // directs the look-up to it.
        StubServer s;
        s.route("GET", "/ws/01001000/json/", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"cep": "01001-000", "logradouro": "Praça da Sé", "bairro": "Sé",
                "localidade": "São Paulo", "uf": "SP"})");
        });
        // The unknown CEP is answered with a regular JSON reply whose body says "erro", not with a
        // failed request, so the screen has to look inside the reply.
        s.route("GET", "/ws/99999999/json/", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"erro": true})");
        });
        QVERIFY(s.start());
        qputenv("PDV_CEP_BASE_ADDRESS", s.url("/ws/"));
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        auto *botao = tela.findChild<QToolButton *>(QStringLiteral("BtnConsultaCEP"));
        QVERIFY(botao);
        // Set without an exit event, so what fills the address is the button and not the leaving
        // of the field.
        static_cast<QLineEdit *>(tela.Editor(QStringLiteral("CLI_CEP")))->setText(QStringLiteral("01001000"));
        botao->click();
        QCOMPARE(tela.TextoEditor(QStringLiteral("CLI_END")), QStringLiteral("PRAÇA DA SÉ"));
        QCOMPARE(tela.TextoEditor(QStringLiteral("CLI_BAI")), QStringLiteral("SÉ"));
        QCOMPARE(tela.TextoEditor(QStringLiteral("CLI_CEP")), QStringLiteral("01001000"));
        // The reply says "São Paulo" and the table has 'SAO PAULO', so the match has to work
        // across case and accents.
        QCOMPARE(tela.LblMunicipio->text(), QStringLiteral("SAO PAULO"));
        QCOMPARE(tela.LblEstado->text(), QStringLiteral("SP"));
        // The code is not compared with 100, since the table may hold another row of that name.
        // What matters is that a municipality was found and that the editor and the field agree on
        // it.
        QVERIFY(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_MUN"))->AsInteger() > 0);
        QCOMPARE(tela.DBEMunicipio->text(), tela.CDSCadastro->FieldByName(QStringLiteral("CLI_MUN"))->AsString());
        static_cast<QLineEdit *>(tela.Editor(QStringLiteral("CLI_CEP")))->setText(QStringLiteral("99999999"));
        // The unknown CEP opens the list from inside the click, so its refusal must already be
        // waiting.
        rec.queueForm(int(QDialog::Rejected));
        botao->click();
        // The address of the earlier look-up and the newly typed CEP both stay: a failed look-up
        // clears nothing.
        QCOMPARE(tela.TextoEditor(QStringLiteral("CLI_END")), QStringLiteral("PRAÇA DA SÉ"));
        QCOMPARE(tela.TextoEditor(QStringLiteral("CLI_CEP")), QStringLiteral("99999999"));
        // The variable belongs to the process, and the stub server ends with this function, so
        // later tests must not find its address there.
        qunsetenv("PDV_CEP_BASE_ADDRESS");
        tela.BtnCancela->click();
    }

    void guia()
    {
        // init() does not clear GUIA, so the test empties it before and after; the list steps
        // below rely on 007 being the one guide there.
        m_f.exec(QStringLiteral("delete from GUIA"));
        m_f.exec(QStringLiteral("insert into GUIA (GUI_TIP, GUI_INF, GUI_RAZ) values ('EX', '007', 'GUIA SETE')"));
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        digita(tela.DBEGuia, QStringLiteral("7"));
        // The guide's key is held in two fields, type and inscription. The typed "7" must arrive
        // as "EX" and the padded "007", as the row has it.
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_TPG"))->AsString(), QStringLiteral("EX"));
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_ING"))->AsString(), QStringLiteral("007"));
        QCOMPARE(tela.LblGuia->text(), QStringLiteral("GUIA SETE"));
        QString lista;
        // The callback runs while the list is open, inside the exit sent by digita, and its return
        // value becomes the outcome of the dialog. The title is kept so that the check can tell
        // which list appeared.
        rec.queueForm([&lista](QDialog *d) {
            lista = d->windowTitle();
            return int(QDialog::Rejected);
        });
        digita(tela.DBEGuia, QStringLiteral("99"));
        QCOMPARE(lista, QStringLiteral("Guias"));

        // With the guide registration in the program, its pick list gives the guide chosen there.
        RegistraTelaCadGuia(*m_f.dm);
        QString classe;
        // The registration above had to wait until here: the first "99" expects the plain list
        // titled "Guias", the second one the registration's own form. Done earlier, it would have
        // changed what the first one opens.
        rec.queueForm([&classe](QDialog *d) {
            d->show();
            // The class name comes from the meta-object, so the test tells which form was opened
            // without casting to it.
            classe = QString::fromLatin1(d->metaObject()->className());
            // The operator's Enter on the row: the form ends with OK.
            d->done(QDialog::Accepted);
            return int(QDialog::Accepted);
        });
        digita(tela.DBEGuia, QStringLiteral("99"));
        QCOMPARE(classe, QStringLiteral("TFrmCadGuia"));
        // "99" matches no guide, so the fields must end up with the row accepted in the list and
        // not with the typed text.
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_ING"))->AsString(), QStringLiteral("007"));
        QCOMPARE(tela.LblGuia->text(), QStringLiteral("GUIA SETE"));
        m_f.exec(QStringLiteral("delete from GUIA"));
    }

    // The delivery country is typed only for a delivery municipality of state "EX".
    void paisDeEntrega()
    {
        // Needs a row of state "EX", which the shared municipality 100 is not. It is removed at
        // the end because init() does not clean MUNICIPIO.
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (9001, 'EXTERIOR', 'EX')"));
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        QWidget *pais = tela.Editor(QStringLiteral("CLI_EPA"));
        // A new record has no delivery municipality yet, so the country starts out closed.
        QVERIFY(!pais->isEnabled());
        auto *mun = static_cast<QLineEdit *>(tela.Editor(QStringLiteral("CLI_EMU")));
        digita(mun, QStringLiteral("9001"));
        QVERIFY(pais->isEnabled());
        // Going back to a municipality of state SP has to close the field again; the rule is
        // applied on each exit, not just the first time.
        digita(mun, QStringLiteral("100"));
        QVERIFY(!pais->isEnabled());
        m_f.exec(QStringLiteral("delete from MUNICIPIO where MUN_COD = 9001"));
    }

    // An inscription of 10 digits keeps the record open: nothing is written.
    void inscricaoRecusadaParaAGravacao()
    {
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        tela.DBEInscricao->setFocus();
        // keyClicks delivers to the widget without moving the focus and no exit is sent, so the
        // inscription reaches the save as typed. Ten digits are neither the 11 of a CPF nor the 14
        // of a CNPJ, which leaves EX and its limit of 9.
        QTest::keyClicks(tela.DBEInscricao, QStringLiteral("1234567890"));
        QTest::keyClicks(tela.DBERazao, QStringLiteral("JOAO"));
        // The editor and the field are both filled by hand because no exit is sent. With the
        // municipality present, the inscription is the one thing left to complain about.
        tela.DBEMunicipio->setText(QStringLiteral("100"));
        tela.CDSCadastro->FieldByName(QStringLiteral("CLI_MUN"))->SetAsInteger(100);
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{"EX Incorreto!\rTamanho excedeu o número máximo de 9 casas! Favor Verificar!"});
        QCOMPARE(m_f.conta(QStringLiteral("CLIENTE")), 0);
        // Still in insert, so the operator can correct the inscription without typing the rest
        // again.
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
    }

    // A CNPJ's exit makes the customer a contributor; what the user then chooses in the two boxes
    // is what F8 saves, on a new customer and on an edited one.
    void escolhaDeContribuinteSobreviveAGravacao()
    {
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        // A valid CNPJ: the first twelve digits under the weights 5 to 2 and 9 to 2 add up to 102,
        // 102 mod 11 is 3 and 11 - 3 gives the 8; the second pass adds up to 120, leaving 10, and
        // gives the 1.
        digita(tela.DBEInscricao, QStringLiteral("11222333000181"));
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_ICM"))->AsString(), QStringLiteral("S"));
        digita(tela.DBERazao, QStringLiteral("loja teste ltda"));
        digita(tela.DBEMunicipio, QStringLiteral("100"));
        // The boxes are changed after the inscription has been left, because that exit sets its
        // own defaults. Each Down moves a box by one entry, away from the default.
        QTest::keyClick(tela.DBCContribuinte, Qt::Key_Down); // Sim -> Não
        QTest::keyClick(tela.DBCConsumidor, Qt::Key_Down);   // Não -> Sim
        tela.BtnGrava->click();
        QVERIFY2(rec.texts(MessageKind::Information).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // Shared by both reads, so the second save is checked on the same row as the first.
        const QString chave = QStringLiteral("from CLIENTE where CLI_TIP = 'CNPJ' and CLI_INF = '11222333000181'");
        // "N1" is CLI_ICM "N" followed by CLI_ICF "1". Had the save applied the CNPJ defaults
        // again, the first letter would be back at "S".
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_ICM || CLI_ICF ") + chave).toString(), QStringLiteral("N1"));

        tela.BtnAltera->click();
        QCOMPARE(tela.CDSCadastro->State(), dsEdit);
        // Saved with nothing changed: loading the record for editing and writing it back must not
        // bring the defaults in again either.
        tela.BtnGrava->click();
        QVERIFY2(rec.texts(MessageKind::Information).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_ICM || CLI_ICF ") + chave).toString(), QStringLiteral("N1"));
    }

    // The pick list positioned by the typed document hands back the chosen customer; an
    // unknown valid CPF starts an include with it.
    void listaDeEscolha()
    {
        // The customer wanted is inserted second, so handing back the first row inserted would not
        // pass.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '39053344705', 'MARIA')"));
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'ANA')"));
        MessageRecorder rec;
        QString tituloVisto;
        rec.queueForm([&tituloVisto](QDialog *d) {
            d->show();
            tituloVisto = d->windowTitle();
            return int(QDialog::Accepted);
        });
        ClienteEscolhidoCadastro c;
        // "5299" is just the beginning of a document, enough to place the list on 52998224725.
        // Accepting the form returns true and fills c from the row it stands on.
        QVERIFY(EscolheCliente(nullptr, *m_f.dm, QStringLiteral("5299"), c));
        QCOMPARE(tituloVisto, QStringLiteral("Clientes"));
        QCOMPARE(c.CLI_TIP + c.CLI_INF + c.CLI_RAZ, QStringLiteral("CPF52998224725ANA"));

        // A closed list makes the function return false, even though the search text names an
        // existing customer.
        rec.queueForm(int(QDialog::Rejected));
        QVERIFY(!EscolheCliente(nullptr, *m_f.dm, QStringLiteral("MARIA"), c));

        // Here the screen is built directly in place of going through EscolheCliente, so that its
        // state can be read. No customer has this valid CPF, so it opens in insert with type and
        // number already in place.
        TFrmCadCliente nova(nullptr, *m_f.dm, true, QStringLiteral("N"), QStringLiteral("11144477735"));
        nova.show();
        QCOMPARE(nova.CDSCadastro->State(), dsInsert);
        QCOMPARE(nova.CDSCadastro->FieldByName(QStringLiteral("CLI_TIP"))->AsString(), QStringLiteral("CPF"));
        QCOMPARE(nova.CDSCadastro->FieldByName(QStringLiteral("CLI_INF"))->AsString(), QStringLiteral("11144477735"));
    }

    // A customer new to the shop registered in the pick list (F2 and her CPF, or the list opened
    // on her CPF, then her data and F8): the list comes back standing on her with the grid
    // focused, and the next Enter alone picks her.
    void enterEscolheQuemAcabouDeGravar_data()
    {
        // An empty busca opens the list without a search and the test presses F2 itself.
        // cadastrada says whether the customer is in the table beforehand, in which case nothing
        // is typed and Enter comes at once.
        QTest::addColumn<QString>("busca");
        QTest::addColumn<bool>("cadastrada");
        QTest::newRow("F2 na lista") << QString() << false;
        QTest::newRow("lista aberta no CPF dela") << QStringLiteral("52998224725") << false;
        QTest::newRow("já cadastrada: a lista para nela") << QStringLiteral("52998224725") << true;
    }
    void enterEscolheQuemAcabouDeGravar()
    {
        QFETCH(QString, busca);
        QFETCH(bool, cadastrada);
        // Two customers that come before the expected one both by name (ALICE, ANA, MARIA DA
        // SILVA) and by document (000..., 390..., 529...). A list that fell back to its first row
        // would therefore hand over someone else under either order.
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '39053344705', 'ANA')"));
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '00000000191', 'ALICE')"));
        if (cadastrada)
            m_f.exec(QStringLiteral(
                "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'MARIA DA SILVA')"));
        MessageRecorder rec;
        QString foco;
        // Captures by reference, which holds because the callback runs inside EscolheCliente,
        // while these locals still exist.
        rec.queueForm([&](QDialog *d) {
            auto *tela = qobject_cast<TFrmCadCliente *>(d);
            d->show();
            d->activateWindow();
            // The keys below go to the widget that has the focus, so the window has to be active
            // first. If it does not become active the form is refused and the QVERIFY2 on
            // EscolheCliente reports it.
            if (!tela || !QTest::qWaitForWindowActive(d))
                return int(QDialog::Rejected);
            if (!cadastrada) {
                // When the list was opened on her CPF the screen is already including her with
                // that number, so F2 and the inscription are left out and the name comes next.
                if (busca.isEmpty()) {
                    // The key goes where an operator's would, to the focused widget; the dialog
                    // itself is the fallback when none has the focus.
                    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F2);
                    digita(tela->DBEInscricao, QStringLiteral("52998224725"));
                }
                digita(tela->DBERazao, QStringLiteral("MARIA DA SILVA"));
                digita(tela->DBEMunicipio, QStringLiteral("100"));
                QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F8);
            }
            // Asked again after F8, because the save is expected to have moved the focus to the
            // grid. Enter then goes to whatever holds it, with no help from the test.
            QWidget *w = d->focusWidget();
            foco = w ? w->objectName() : QString();
            QTest::keyClick(w ? w : d, Qt::Key_Return);
            // The screen's own result is returned, not a fixed Accepted: if Enter did not close
            // the form with OK, EscolheCliente returns false and the test fails.
            return d->result();
        });
        ClienteEscolhidoCadastro c;
        QVERIFY2(EscolheCliente(nullptr, *m_f.dm, busca, c), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // Checked apart from the chosen customer, so a wrong focus shows up under its widget name;
        // it is empty when no widget had the focus.
        QCOMPARE(foco, QStringLiteral("DBGPesquisa"));
        QCOMPARE(c.CLI_INF + QLatin1Char(' ') + c.CLI_RAZ, QStringLiteral("52998224725 MARIA DA SILVA"));
    }

    // Opened on one customer with "A", the screen edits it with its fields loaded.
    void abreNoCliente()
    {
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_BAI, CLI_CEP) "
                                "values ('CPF', '52998224725', 'ANA', 'CENTRO', '01310100')"));
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false, QStringLiteral("N"), QStringLiteral("52998224725"),
                            QStringLiteral("A"));
        tela.show();
        QCOMPARE(tela.CDSCadastro->State(), dsEdit);
        QCOMPARE(tela.TextoEditor(QStringLiteral("CLI_BAI")), QStringLiteral("CENTRO"));
        QCOMPARE(tela.TextoEditor(QStringLiteral("CLI_CEP")), QStringLiteral("01310100"));
        // A customer with a CPF cannot have the inscription changed while editing. exParaCpf shows
        // the exception, an EX customer whose field stays open.
        QVERIFY(!tela.DBEInscricao->isEnabled());
    }

    // A document no customer has opens a new registration of its kind, by its check digits.
    void abreNovoPeloDocumento_data()
    {
        // consumidor holds the code kept by the box, not its caption: "1" for a person, "0" for a
        // company.
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("consumidor");
        QTest::newRow("CPF") << QStringLiteral("52998224725") << QStringLiteral("CPF") << QStringLiteral("1");
        QTest::newRow("CNPJ") << QStringLiteral("11222333000181") << QStringLiteral("CNPJ") << QStringLiteral("0");
    }
    void abreNovoPeloDocumento()
    {
        QFETCH(QString, documento);
        QFETCH(QString, tipo);
        QFETCH(QString, consumidor);
        MessageRecorder rec;
        // The last argument is empty here, where abreNoCliente passes "A"; the unknown document is
        // enough to start the insert.
        TFrmCadCliente tela(nullptr, *m_f.dm, false, QStringLiteral("N"), documento, QString());
        tela.show();
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_TIP"))->AsString(), tipo);
        // The fields and the boxes are checked separately: the defaults are set by code, and the
        // boxes must follow without anyone touching them.
        QCOMPARE(tela.DBCTipo->currentText(), tipo);
        QCOMPARE(tela.DBCConsumidor->currentData().toString(), consumidor);
        QCOMPARE(tela.LblRazao->text(), tipo == QLatin1String("CPF") ? QStringLiteral("Nome") : QStringLiteral("Razão Social"));
    }

    // An EX customer given a CPF keeps its row under the new key, and the list follows it.
    // The EX customer who gets a CPF keeps his receivable, sale, consigned pieces, sold RFID tags
    // and scheduled tasks under the new key; when that CPF is another customer's already the save
    // fails and nothing moves.
    void exParaCpf_data()
    {
        QTest::addColumn<bool>("cpfOcupado");
        QTest::newRow("cpf livre") << false;
        QTest::newRow("cpf de outro cliente") << true;
    }
    void exParaCpf()
    {
        QFETCH(bool, cpfOcupado);
        // The one customer here whose key may change. Municipality, CLI_ICM and CLI_ICF are
        // already filled, since the test types nothing but the inscription before saving.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN, CLI_ICM, CLI_ICF) "
                                "values ('EX', '000009', 'JOAO', 100, 'N', '1')"));
        if (cpfOcupado)
            m_f.exec(
                QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'ANA')"));
        // The consigned pieces and the tag below both point at product 10, so it is made anew
        // before them.
        m_f.exec(QStringLiteral("delete from PRODUTO where PRO_COD = 10"));
        m_f.produto(10);
        m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_TPC, REC_INF, REC_VLR, "
                                "REC_DTV) values (1, current_date, 1, 1, 'EX', '000009', 80, current_date)"));
        m_f.exec(QStringLiteral("insert into ESTOQUETERCEIROS (ETE_COD, ETE_TPC, ETE_INC, ETE_PRO, ETE_DTE, ETE_QTD) "
                                "values (77, 'EX', '000009', 10, current_date, 2)"));
        // init() does not clear these two tables, and the second data row inserts the same codes
        // 'E2801100000000000000A001' and 5 again.
        m_f.exec(QStringLiteral("delete from CODIGOEPC"));
        m_f.exec(QStringLiteral("delete from AGENDADORTAREFAS"));
        m_f.exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_SIT, CEC_TIP, CEC_CLI) "
                                "values ('E2801100000000000000A001', 10, 'V', 'EX', '000009')"));
        m_f.exec(QStringLiteral("insert into AGENDADORTAREFAS (AGT_COD, AGT_USI, AGT_DTI, AGT_USU, AGT_DTA, AGT_HOR, "
                                "AGT_OBS, AGT_TIP, AGT_INF) values (5, 1, current_timestamp, 0, current_date, "
                                "current_time, 'LIGAR', 'EX', '000009')"));
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("CLI_INF"), QStringLiteral("000009")));
        tela.BtnAltera->click();
        QVERIFY(tela.DBEInscricao->isEnabled());
        digita(tela.DBEInscricao, QStringLiteral("52998224725"));
        // The outcome is decided on leaving the field: a free CPF turns the type at once, one that
        // belongs to somebody else leaves it at "EX".
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_TIP"))->AsString(),
                 cpfOcupado ? QStringLiteral("EX") : QStringLiteral("CPF"));
        tela.BtnGrava->click();
        // Pattern for the dependent tables: %1 is the column prefix and %2 the ending of the
        // inscription column. With "REC" and "INF" the free case gives REC_TPC = 'CPF' and REC_INF
        // = '52998224725'. The taken case looks for the old key, which proves that nothing moved.
        const QString chave = cpfOcupado ? QStringLiteral("%1_TPC = 'EX' and %1_%2 = '000009'")
                                         : QStringLiteral("%1_TPC = 'CPF' and %1_%2 = '52998224725'");
        QCOMPARE(m_f.conta(QStringLiteral("RECEBER"), chave.arg(QStringLiteral("REC"), QStringLiteral("INF"))), 1);
        QCOMPARE(m_f.conta(QStringLiteral("ESTOQUETERCEIROS"), chave.arg(QStringLiteral("ETE"), QStringLiteral("INC"))),
                 1);
        // The tags and the tasks name their type column _TIP and not _TPC. replace() changes the
        // string it is called on, so it works on a copy of the constant.
        const QString chaveEpc = QString(chave).replace(QStringLiteral("%1_TPC"), QStringLiteral("%1_TIP"));
        QCOMPARE(m_f.conta(QStringLiteral("CODIGOEPC"), chaveEpc.arg(QStringLiteral("CEC"), QStringLiteral("CLI"))), 1);
        QCOMPARE(
            m_f.conta(QStringLiteral("AGENDADORTAREFAS"), chaveEpc.arg(QStringLiteral("AGT"), QStringLiteral("INF"))),
            1);
        if (cpfOcupado) {
            // value(0) gives an empty string when no message was recorded, so the check fails with
            // a report where an index out of range would stop the run.
            QVERIFY2(rec.texts().value(0).startsWith(QStringLiteral("Cliente já Cadastrado!")),
                     qPrintable(rec.texts().join(QLatin1Char('|'))));
            QCOMPARE(m_f.conta(QStringLiteral("CLIENTE"), QStringLiteral("CLI_TIP = 'EX' and CLI_RAZ = 'JOAO'")), 1);
            return;
        }
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.conta(QStringLiteral("CLIENTE"), QStringLiteral("CLI_TIP = 'CPF' and CLI_INF = '52998224725' and CLI_RAZ = 'JOAO'")), 1);
        // Counted without a filter: a single customer means the EX row itself took the new key,
        // with no second row beside it.
        QCOMPARE(m_f.conta(QStringLiteral("CLIENTE")), 1);
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_INF"))->AsString(), QStringLiteral("52998224725"));
    }

    // An inactive customer is not in the first list, yet opening on it edits it rather than
    // starting a second one with the same CPF.
    void abreNoClienteInativo()
    {
        // The filled CLI_DTF is what makes her inactive.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DTF) "
                                "values ('CPF', '52998224725', 'ANA', '2025-01-01')"));
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false, QStringLiteral("N"), QStringLiteral("52998224725"),
                            QStringLiteral("A"));
        tela.show();
        // dsEdit and not dsInsert: the screen has to find her by document in the table, beyond
        // what its list has loaded.
        QCOMPARE(tela.CDSCadastro->State(), dsEdit);
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_RAZ"))->AsString(), QStringLiteral("ANA"));
        QCOMPARE(tela.TextoEditor(QStringLiteral("CLI_DTF")), QStringLiteral("01/01/2025"));
    }

    // The persons' tab needs the inscription; on a customer being altered a person is added and
    // written at once, and the customer's save stays off while the person is typed.
    void pessoasAutorizadas()
    {
        m_f.exec(QStringLiteral("delete from CLIENTEANIVERSARIO"));
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'ANA')"));
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        // The inscription is still empty, so the change of tab is answered with a message and the
        // page goes back to the address tab.
        tela.PagCliente->setCurrentWidget(tela.TabAniversario);
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{"Favor informar a inscrição!"});
        QCOMPARE(tela.PagCliente->currentWidget(), tela.TabEndereco);
        // Cancelling an include asks for confirmation first.
        rec.queueReply(MessageReply::Yes);
        tela.BtnCancela->click();

        // With the include dropped, the dataset stands on the one customer in the table.
        tela.BtnAltera->click();
        QCOMPARE(tela.CDSCadastro->State(), dsEdit);
        tela.PagCliente->setCurrentWidget(tela.TabAniversario);
        tela.BtnIncluiAniversario->click();
        QVERIFY(!tela.BtnGrava->isEnabled());
        // Saving the person without a name is refused, and the person stays open, so the next
        // lines can fill the same record.
        tela.BtnGravaAniversario->click();
        // last(), because the message about the inscription is still in the recorder.
        QCOMPARE(rec.texts(MessageKind::Information).last(), QStringLiteral("Favor informar o nome!"));
        tela.CDSAniversario->FieldByName(QStringLiteral("CLA_RAZ"))->SetAsString(QStringLiteral("FILHA"));
        tela.CDSAniversario->FieldByName(QStringLiteral("CLA_DTI"))->SetAsDateTime(QDateTime(QDate(2010, 5, 2), QTime()));
        tela.BtnGravaAniversario->click();
        // The customer's own save has not been clicked, so the row can have come from nothing but
        // the person's save.
        QCOMPARE(m_f.scalar(QStringLiteral("select CLA_RAZ from CLIENTEANIVERSARIO where CLA_TIP = 'CPF' and "
                                           "CLA_INF = '52998224725'"))
                     .toString(),
                 QStringLiteral("FILHA"));
        // With the person written, the customer can be saved again.
        QVERIFY(tela.BtnGrava->isEnabled());
        m_f.exec(QStringLiteral("delete from CLIENTEANIVERSARIO"));
    }

    // Blocking asks first; unblocking without the sale permission keeps the block.
    void bloqueio()
    {
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'ANA')"));
        MessageRecorder rec;
        // Answers the permission requests in place of the real gate, with the values queued for
        // it.
        FakeAutorizacao portao(*m_f.dm);
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        // Reads the table anew at each call, so the checks see what was stored and not what the
        // screen shows.
        const auto blm = [this] {
            return m_f.scalar(QStringLiteral("select CLI_BLM from CLIENTE where CLI_INF = '52998224725'")).toString();
        };
        // No permission is queued for this step: blocking needs the Yes and nothing more.
        rec.queueReply(MessageReply::Yes);
        tela.MenBloqueio->trigger();
        QCOMPARE(blm(), QStringLiteral("B"));
        // Yes to the question is not enough here; the refused permission must leave "B" in the
        // table.
        portao.queue(false);
        rec.queueReply(MessageReply::Yes);
        tela.MenBloqueio->trigger();
        QCOMPARE(blm(), QStringLiteral("B"));
        portao.queue(true);
        rec.queueReply(MessageReply::Yes);
        tela.MenBloqueio->trigger();
        QCOMPARE(blm(), QStringLiteral("L"));
        // The menu item picks its question from the current state: one for blocking, then the
        // other one twice, since the refusal left the customer blocked. The extra parentheses are
        // needed because QCOMPARE is a macro and the commas inside the braces would split its
        // arguments.
        QCOMPARE(rec.texts(MessageKind::Confirmation),
                 (QStringList{"Deseja bloquear o cliente?", "Cliente bloqueado! Deseja desbloquear?",
                              "Cliente bloqueado! Deseja desbloquear?"}));
    }

    // "Campos Obrigatórios" is a supervisor's; a manager of a shop with its own registrations
    // ticks two fields in the picker and confirms with F8: both are stored for the screen, and
    // the next save of a customer without them is refused with their texts.
    void camposObrigatorios()
    {
        m_f.exec(QStringLiteral("delete from TELA where TEL_FOR = 'TFrmCadCliente'"));
        // Starts with an empty list of fields under a code of its own, so the stored result can be
        // read back by that code.
        m_f.exec(QStringLiteral("insert into TELA (TEL_COD, TEL_FOR, TEL_OBG) values (9902, 'TFrmCadCliente', '')"));
        MessageRecorder rec;
        {
            // Built and destroyed in its own block before the user's rights change, to see the
            // menu item disabled for an ordinary user.
            TFrmCadCliente tela(nullptr, *m_f.dm, false);
            QVERIFY(tela.MenCamposObrigatorios);
            QVERIFY(!tela.MenCamposObrigatorios->isEnabled());
        }
        m_f.dm->pUsuarioSupervisor = true;
        m_f.dm->pUsuariogerente = true;
        // The data module is shared by the tests, and a failing QCOMPARE returns from the function
        // at once. The guard puts the rights back and removes the row on that path too.
        auto volta = qScopeGuard([this] {
            m_f.dm->pUsuarioSupervisor = false;
            m_f.dm->pUsuariogerente = false;
            m_f.exec(QStringLiteral("delete from TELA where TEL_COD = 9902"));
        });
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(tela.MenCamposObrigatorios->isEnabled());
        int linhas = 0;
        rec.queueForm([&linhas](QDialog *d) {
            auto *picker = qobject_cast<TFrmCadClienteCamposObrigatorios *>(d);
            // If another form opens it is refused and linhas stays 0, so the count below fails.
            if (!picker)
                return int(QDialog::Rejected);
            d->show();
            TDBGrid &g = *picker->DBGCampos;
            TClientDataSet &ds = *g.DataSource();
            linhas = ds.RecordCount();
            // The column to click is found by its field name, so the order of the grid's columns
            // does not matter.
            int obrig = -1;
            for (int c = 0; c < g.ColumnCount(); ++c)
                if (g.ColumnField(c)->FieldName() == QLatin1String("OBRIG"))
                    obrig = c;
            for (int r = 0; r < linhas; ++r) {
                const QString desc = ds.valueAt(r, ds.fieldIndex(QStringLiteral("DESC"))).toString();
                // Found by caption, not by row number. The click goes to the viewport at the
                // middle of the cell, since visualRect gives viewport coordinates.
                if (desc == QStringLiteral("Pai") || desc == QStringLiteral("Mãe"))
                    QTest::mouseClick(g.viewport(), Qt::LeftButton, {},
                                      g.visualRect(g.model()->index(r, obrig)).center());
            }
            QTest::keyClick(d, Qt::Key_F8);
            return d->result();
        });
        tela.MenCamposObrigatorios->trigger();
        QCOMPARE(linhas, 40);
        // Each stored field name is closed by a semicolon, the last one included.
        QCOMPARE(m_f.scalar(QStringLiteral("select TEL_OBG from TELA where TEL_COD = 9902")).toString(),
                 QStringLiteral("CLI_PAI;CLI_MAE;"));

        // The same screen instance goes on, so the new list must take effect without reopening it.
        tela.BtnInclui->click();
        digita(tela.DBEInscricao, QStringLiteral("529.982.247-25"));
        digita(tela.DBERazao, QStringLiteral("ana souza"));
        digita(tela.DBEMunicipio, QStringLiteral("100"));
        // Cleared so that the comparison covers this save alone.
        rec.clear();
        tela.BtnGrava->click();
        // One message for each attempt: with both fields empty the save stops at "Pai", and "Mãe"
        // is reported only after the first has been filled.
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{"Favor informar o campo Pai"});
        digita(static_cast<QLineEdit *>(tela.Editor(QStringLiteral("CLI_PAI"))), QStringLiteral("JOSE"));
        rec.clear();
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{"Favor informar o campo Mãe"});
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from CLIENTE")).toInt(), 0);
    }

    // The block refused by the database and the mandatory fields that could not be stored show
    // the database's own text; nothing changes on the list or in the table.
    void falhasMostradas()
    {
        // Blocked state "L" is written explicitly, so there is a known value to find unchanged at
        // the end.
        m_f.exec(QStringLiteral(
            "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_BLM) values ('CPF', '52998224725', 'ANA', 'L')"));
        m_f.dm->pUsuarioSupervisor = true;
        m_f.dm->pUsuariogerente = true;
        const QString banco = m_f.dir->filePath(QStringLiteral("cadastro.fdb"));
        // Besides the rights, the guard restores the connection, which later tests and the cleanup
        // need; a check that fails while disconnected would otherwise leave it closed. banco is
        // captured by value.
        auto volta = qScopeGuard([this, banco] {
            m_f.dm->pUsuarioSupervisor = false;
            m_f.dm->pUsuariogerente = false;
            if (!m_f.dm->Conectado())
                m_f.dm->Conectar(banco);
        });
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("CLI_INF"), QStringLiteral("52998224725")));
        // Dropped after the list has loaded and stands on the customer, so the write of the block
        // is the step that fails.
        m_f.dm->Desconectar();
        rec.queueReply(MessageReply::Yes);
        tela.MenBloqueio->trigger();
        QCOMPARE(rec.texts(MessageKind::Error).size(), 1);
        QVERIFY(!rec.texts(MessageKind::Error).first().isEmpty());
        // The dataset keeps its rows in memory and can be read without the connection. Had the
        // screen changed the field before the write succeeded, "B" would show here.
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_BLM"))->AsString(), QStringLiteral("L"));
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_INF"))->AsString(), QStringLiteral("52998224725"));

        // Needed before the next statements, which go to the database.
        m_f.dm->Conectar(banco);
        m_f.exec(QStringLiteral("delete from TELA where TEL_FOR = 'TFrmCadCliente'"));
        rec.clear();
        // Disconnecting inside the callback lets the picker open normally, so the failure falls on
        // F8, when the list of fields is stored.
        rec.queueForm([this](QDialog *d) {
            // The connection goes while the picker is open.
            m_f.dm->Desconectar();
            d->show();
            QTest::keyClick(d, Qt::Key_F8);
            return d->result();
        });
        tela.MenCamposObrigatorios->trigger();
        QCOMPARE(rec.texts(MessageKind::Error).size(), 1);
        m_f.dm->Conectar(banco);
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from TELA where TEL_FOR = 'TFrmCadCliente'")).toInt(), 0);
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_BLM from CLIENTE where CLI_INF = '52998224725'")).toString(),
                 QStringLiteral("L"));
    }

    // The empty mandatory fields get their red frame while the record is typed; a filled one
    // loses it on leaving; cancelling removes them all. PRS_BCL "N" draws none.
    void moldurasObrigatorias()
    {
        m_f.exec(QStringLiteral("delete from TELA where TEL_FOR = 'TFrmCadCliente'"));
        // The same format the picker stores: field names, each closed by a semicolon.
        m_f.exec(QStringLiteral("insert into TELA (TEL_COD, TEL_FOR, TEL_OBG) values (9903, 'TFrmCadCliente', 'CLI_END;CLI_BAI;')"));
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        // Lists the frames by the prefix of their object names, searching again at each call
        // because they come and go. Sorted, so the comparison does not depend on the order in
        // which they were created.
        const auto molduras = [&tela] {
            QStringList n;
            for (QFrame *f : tela.findChildren<QFrame *>())
                if (f->objectName().startsWith(QLatin1String("BRDZELTO")))
                    n << f->objectName();
            n.sort();
            return n;
        };
        tela.BtnInclui->click();
        // A frame is named after the editor it surrounds: prefix plus EdtBairro for CLI_BAI,
        // EdtEndereco for CLI_END.
        QCOMPARE(molduras(), (QStringList{"BRDZELTOEdtBairro", "BRDZELTOEdtEndereco"}));
        auto *endereco = static_cast<QLineEdit *>(tela.Editor(QStringLiteral("CLI_END")));
        endereco->setText(QStringLiteral("RUA A"));
        // setText alone sends no exit, and it is on leaving the field that the frame goes away.
        sai(endereco);
        QCOMPARE(molduras(), QStringList{"BRDZELTOEdtBairro"});
        rec.queueReply(MessageReply::Yes);
        tela.BtnCancela->click();
        QVERIFY(molduras().isEmpty());

        propriedades({{QStringLiteral("PRS_BCL"), QStringLiteral("N")}});
        // A second screen, built after the switch was changed. The two fields are still mandatory
        // in TELA, so the absence of a frame comes from PRS_BCL.
        TFrmCadCliente semMarcas(nullptr, *m_f.dm, false);
        semMarcas.show();
        semMarcas.BtnInclui->click();
        QVERIFY(semMarcas.findChildren<QFrame *>(QStringLiteral("BRDZELTOEdtBairro")).isEmpty());
        m_f.exec(QStringLiteral("delete from TELA where TEL_COD = 9903"));
    }

    // F4 asks and deletes the row; a customer with sales is refused before the question.
    void exclui()
    {
        m_f.exec(QStringLiteral("delete from MOVIMENTO"));
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '39053344705', 'MARIA')"));
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'ANA')"));
        // The sale is tied to the customer by type and inscription, which is what the refusal has
        // to find.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_TPC, MOV_INC) "
                                "values (1, 1, 'S', '2024-03-01', 'CPF', '39053344705')"));
        MessageRecorder rec;
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("CLI_INF"), QStringLiteral("39053344705")));
        tela.BtnExclui->click();
        // texts() without a kind covers the questions as well, so this single entry shows that
        // nothing was asked.
        QCOMPARE(rec.texts(), QStringList{"Não é permitido excluir o cliente, ele possui movimentos de venda!"});
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("CLI_INF"), QStringLiteral("52998224725")));
        rec.queueReply(MessageReply::Yes);
        tela.BtnExclui->click();
        // The remaining row is the customer with the sale.
        QCOMPARE(m_f.conta(QStringLiteral("CLIENTE")), 1);
        m_f.exec(QStringLiteral("delete from MOVIMENTO"));
    }

    // "Saldo cashback" shows only with a cashback platform, and says what the platform answered.
    void saldoCashback_data()
    {
        QTest::addColumn<QString>("plataforma");
        QTest::addColumn<bool>("visivel");
        QTest::newRow("sem plataforma") << "0" << false;
        QTest::newRow("com plataforma") << "3" << true;
    }
    void saldoCashback()
    {
        QFETCH(QString, plataforma);
        QFETCH(bool, visivel);
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'ANA')"));
        propriedades({{QStringLiteral("PRS_PCSB"), plataforma}});
        MessageRecorder rec;
        QString pedido;
        // Takes the place of the platform's request and keeps what it was asked. The name and
        // inscription come joined by a slash, checked below.
        TFrmDM::Factories().saldoCashbackCliente = [&pedido](const QString &razao, const QString &inscricao) {
            pedido = razao + QLatin1Char('/') + inscricao;
            return QStringLiteral("Saldo de cashback do cliente ANA é de R$ 12,50");
        };
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        // The menu is opened and closed again because the item's visibility is settled when it
        // opens. isVisible() on an action is its own flag and keeps its value once the menu is
        // closed.
        tela.BtnOutros->click();
        tela.PMNBotao1->close();
        QCOMPARE(tela.MenCashback->isVisible(), visivel);
        if (visivel) {
            QString mostrado, caixa;
            rec.queueForm([&](QDialog *d) {
                // Noted before the cast, so that if some other form opens the failure shows its
                // name.
                caixa = d->objectName();
                if (auto *box = qobject_cast<TFrmCadClienteCashback *>(d)) {
                    mostrado = box->LblCashback->text();
                    box->BtnOk->click();
                }
                return d->result();
            });
            tela.MenCashback->trigger();
            QCOMPARE(pedido, QStringLiteral("ANA/52998224725"));
            QCOMPARE(caixa, QStringLiteral("FrmCadClienteCashback"));
            QCOMPARE(mostrado, QStringLiteral("Saldo de cashback do cliente ANA é de R$ 12,50"));
            QVERIFY(rec.texts(MessageKind::Information).isEmpty());
        }
        // The factory is shared by the program and its lambda refers to the local pedido, so it
        // must not outlive this function.
        TFrmDM::Factories().saldoCashbackCliente = {};
    }

    // The economic group is guarded by PRS_PAGE: "N" undoes any change, "L" with a refused
    // password undoes it without asking the gate.
    void grupoEconomico_data()
    {
        // page is the PRS_PAGE value, senha the answer queued at the gate, grupo the text left in
        // the field and chamadas the routines asked for, in order.
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QStringList>("chamadas");
        // The queued answer is a yes, yet the change is undone and no routine is called: "N"
        // decides before anyone is asked.
        QTest::newRow("N desfaz") << "N" << true << "" << QStringList();
        QTest::newRow("L senha recusada") << "L" << false << "" << QStringList{"PedeSenhaGerente"};
        // The manager's password comes first and the operation's authorization after it; the
        // refused row above stops at the first of the two.
        QTest::newRow("L senha aceita") << "L" << true << "5" << QStringList{"PedeSenhaGerente", "AutorizaOperacao"};
        QTest::newRow("outro valor pergunta ao portão") << "F" << true << "5" << QStringList{"AutorizaOperacao"};
    }
    void grupoEconomico()
    {
        QFETCH(QString, page);
        QFETCH(bool, senha);
        QFETCH(QString, grupo);
        QFETCH(QStringList, chamadas);
        m_f.exec(QStringLiteral("delete from GRUPOCLIENTE"));
        m_f.exec(QStringLiteral("insert into GRUPOCLIENTE (GRC_COD, GRC_DES, GRC_SIT) values (5, 'REDE', 'A')"));
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'ANA')"));
        propriedades({{QStringLiteral("PRS_PAGE"), page}});
        MessageRecorder rec;
        FakeAutorizacao portao(*m_f.dm);
        portao.queue(senha);
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnAltera->click();
        auto *e = static_cast<QLineEdit *>(tela.Editor(QStringLiteral("CLI_GRC")));
        // digita is not used here: the field gets an explicit entry, then the text, then the exit.
        // The value to go back to is the empty one it had on entry, since the customer was
        // inserted without a group.
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(e, &entra);
        e->setText(QStringLiteral("5"));
        sai(e);
        QCOMPARE(e->text(), grupo);
        QStringList feitas;
        // Reduced to the routine names, so the comparison covers which were called and in what
        // order.
        for (const auto &c : portao.chamadas())
            feitas << c.rotina;
        QCOMPARE(feitas, chamadas);
        if (page == QLatin1String("N"))
            QCOMPARE(rec.texts(MessageKind::Information),
                     QStringList{"Não é pertido alterar grupo econômico, favor verificar!"});
        // Customers go before the groups they may point to.
        m_f.exec(QStringLiteral("delete from CLIENTE"));
        m_f.exec(QStringLiteral("delete from GRUPOCLIENTE"));
    }
};

// Supplies the program's entry point for this class. The .moc include after it is needed because
// the Q_OBJECT class is declared in a .cpp file, where moc's output has to be compiled together
// with it.
PDV_TEST_MAIN(TstCadCliente)
#include "tst_cadcliente.moc"
