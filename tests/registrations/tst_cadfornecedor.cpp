// The supplier registration: the kind that follows the number typed, the refused changes of
// inscription, an existing supplier opened instead of a second one, the foreign municipality,
// the save checks, the delete refusals and the screen opened by class name.
#include <registrations/cadfornecedor.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

// The database is rebuilt around every test, so each one inserts the suppliers it needs with
// fornecedor() before tela() opens the screen on them. Some tests call Regras() directly on the
// screen's data set, which gives the exact result of one rule; others click and type, which also
// covers the wiring between the controls and those rules.
class TstCadFornecedor : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // Inserts one supplier straight into the table, past the screen's checks. The municipality is
    // the 8147 row that init() creates. The values go into the SQL text unescaped, so none may
    // hold an apostrophe.
    void fornecedor(const QString &tipo, const QString &inf, const QString &nome)
    {
        m_f.exec(QStringLiteral("insert into FORNECEDOR (FOR_TIP, FOR_INF, FOR_RAZ, FOR_END, FOR_MUN) "
                                "values ('%1', '%2', '%3', 'RUA A', 8147)")
                     .arg(tipo, inf, nome));
    }
    // The caller owns the screen. It works on the fixture's data module, so it has to die before
    // cleanup() takes the fixture down; as a local of the test it does. Tests with a
    // MessageRecorder declare it first, so that it outlives the screen.
    std::unique_ptr<TFrmCadFornecedor> tela()
    {
        auto t = std::make_unique<TFrmCadFornecedor>(nullptr, *m_f.dm, false);
        t->show();
        return t;
    }

private slots:
    void initTestCase()
    {
        // The variable is process wide and is set once, before the first init() builds the
        // fixture. encodeName gives the path in the bytes the file system expects, which is what
        // qputenv takes.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/cadfornecedor-data")));
    }
    // QtTest calls this before each data row too, not just before each function. That is why rows
    // can reuse the same numbers and why tests can compare the row count of the whole FORNECEDOR
    // table.
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        RegistraTelaCadFornecedor(*m_f.dm);
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_CEP) values "
                                "(8147, 'SAO PAULO', 'SP', '01000000')"));
        // The state 'EX' is what sets this municipality apart from 8147: it is the foreign one
        // that municipioExterior() and gravacao() expect to be refused.
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (15001, 'ASSUNCAO', 'EX')"));
    }
    void cleanup() { m_f.desmonta(); }

    // Leaving the inscription of a new supplier: the kind follows the number.
    void inclusao_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("gravado");
        // The action travels as an int, so neither the data table nor QCOMPARE needs to know the
        // enum type.
        QTest::addColumn<int>("acao");
        QTest::addColumn<QString>("texto");
        using A = SaidaInscricaoFornecedor::Acao;
        QTest::newRow("CNPJ") << "11444777000161" << "CNPJ" << "11444777000161" << int(A::Segue) << "";
        QTest::newRow("CPF com máscara") << "123.456.789-09" << "CPF" << "12345678909" << int(A::Segue) << "";
        // A short foreign number is padded with zeros to six digits: "123" is stored as "000123".
        // One already longer than six, like the nine digits of the next row, is kept as typed.
        QTest::newRow("três dígitos viram EX") << "123" << "EX" << "000123" << int(A::Segue) << "";
        QTest::newRow("nove dígitos EX") << "123456789" << "EX" << "123456789" << int(A::Segue) << "";
        // The next number counts from 000041, the supplier inclusao() inserts, giving 000042. The
        // seven-digit 1234567 is in the table as well and must not take part, or the result would
        // be 1234568.
        QTest::newRow("vazio toma o próximo EX") << "" << "EX" << "000042" << int(A::Segue) << "";
        // Ten digits are one too many for a foreign number and one too few for a CPF. In this and
        // the other rows that do not expect Segue, the kind and stored number are not compared,
        // only the action and the text.
        QTest::newRow("dez dígitos") << "1234567890" << "CPF" << "1234567890" << int(A::Recusa)
                                     << "EX Incorreto!\rTamanho excedeu o número máximo de 9 casas! Favor Verificar!";
        QTest::newRow("onze dígitos inválidos") << "12345678900" << "CPF" << "12345678900" << int(A::Recusa)
                                                << "Inscrição CPF/CNPJ inválida!";
        // The valid CNPJ of the first row with its last check digit changed from 1 to 0. Fourteen
        // digits alone are not enough to be taken as a CNPJ.
        QTest::newRow("CNPJ inválido") << "11444777000160" << "CPF" << "11444777000160" << int(A::Recusa)
                                       << "Inscrição CPF/CNPJ inválida!";
        QTest::newRow("já cadastrado") << "11222333000181" << "CNPJ" << "11222333000181" << int(A::AbreExistente)
                                       << "CNPJ já cadastrado para outro forncedor!";
    }
    void inclusao()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, tipo);
        QFETCH(QString, gravado);
        QFETCH(int, acao);
        QFETCH(QString, texto);
        // These three feed different rows: 000041 is the base for the next foreign number, 1234567
        // is the long one that must be left out of it, and the CNPJ is the one found as already
        // registered.
        fornecedor(QStringLiteral("EX"), QStringLiteral("000041"), QStringLiteral("ESTRANGEIRO"));
        fornecedor(QStringLiteral("EX"), QStringLiteral("1234567"), QStringLiteral("LONGO"));
        fornecedor(QStringLiteral("CNPJ"), QStringLiteral("11222333000181"), QStringLiteral("FORNECEDOR A"));
        MessageRecorder rec;
        auto t = tela();
        t->BtnInclui->click();
        TClientDataSet &ds = *t->CDSCadastro;
        // A new record starts as CPF. The rows that expect CNPJ or EX therefore prove that the
        // kind was changed after the number was set.
        QCOMPARE(ds.FieldByName(QStringLiteral("FOR_TIP"))->AsString(), QStringLiteral("CPF"));
        ds.FieldByName(QStringLiteral("FOR_INF"))->SetAsString(digitado);
        // Called directly instead of by moving the focus, so the returned action can be checked
        // before the screen acts on it. The true marks a new supplier, which has no earlier kind
        // or number to pass.
        const SaidaInscricaoFornecedor s = t->Regras().SaiInscricao(ds, true, QString(), QString());
        QCOMPARE(int(s.acao), acao);
        // When the action is Segue the text is left out of the comparison; only a refusal or an
        // existing supplier has a message to check.
        QCOMPARE(s.acao == SaidaInscricaoFornecedor::Acao::Segue ? QString() : s.texto, texto);
        if (s.acao == SaidaInscricaoFornecedor::Acao::Segue) {
            QCOMPARE(ds.FieldByName(QStringLiteral("FOR_TIP"))->AsString(), tipo);
            QCOMPARE(ds.FieldByName(QStringLiteral("FOR_INF"))->AsString(), gravado);
        }
    }

    // A change of inscription: a foreign supplier may become CPF or CNPJ, not another foreign
    // number nor another supplier; a refusal puts kind and number back.
    void alteracao_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("para CPF") << "12345678909" << "CPF" << "12345678909" << "";
        // Leaving the field with the number unchanged is no change of inscription, so it passes
        // although the kind is still EX.
        QTest::newRow("mesmo número") << "000123" << "EX" << "000123" << "";
        // "555" would be a valid foreign number for a new supplier. Here it is refused because the
        // supplier already has one, and the field goes back to 000123.
        QTest::newRow("para outro EX") << "555" << "EX" << "000123"
                                       << "Alteração na inscrição somente do tipo [EX] para [CPF/CNPJ], favor verificar!";
        // The message shows the number with its mask and the name of the supplier that holds it,
        // so 11222333000181 appears as 11.222.333/0001-81.
        QTest::newRow("para outro fornecedor") << "11222333000181" << "EX" << "000123"
                                               << "Fornecedor já cadastrado!\nCNPJ: 11.222.333/0001-81\nFORNECEDOR A";
        QTest::newRow("número inválido") << "11222333000180" << "EX" << "000123" << "Inscrição CPF/CNPJ inválida!";
    }
    void alteracao()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, tipo);
        QFETCH(QString, gravado);
        QFETCH(QString, texto);
        fornecedor(QStringLiteral("EX"), QStringLiteral("000123"), QStringLiteral("ESTRANGEIRO"));
        fornecedor(QStringLiteral("CNPJ"), QStringLiteral("11222333000181"), QStringLiteral("FORNECEDOR A"));
        MessageRecorder rec;
        auto t = tela();
        TClientDataSet &ds = *t->CDSCadastro;
        // The table holds two suppliers and BtnAltera edits the current record, so the foreign one
        // has to be made current first.
        QVERIFY(ds.Locate(QStringLiteral("FOR_INF"), QStringLiteral("000123")));
        t->BtnAltera->click();
        QCOMPARE(ds.State(), dsEdit);
        // The inscription is open for typing only because this supplier is EX; alteracaoTravada()
        // covers the opposite case.
        QVERIFY(t->DBEInscricao->isEnabled());
        ds.FieldByName(QStringLiteral("FOR_INF"))->SetAsString(digitado);
        // The last two arguments are the kind and number from before the change. They are what a
        // refusal writes back, since the data set already holds the typed number by then.
        const SaidaInscricaoFornecedor s =
            t->Regras().SaiInscricao(ds, false, QStringLiteral("EX"), QStringLiteral("000123"));
        QCOMPARE(s.acao == SaidaInscricaoFornecedor::Acao::Recusa ? s.texto : QString(), texto);
        QCOMPARE(ds.FieldByName(QStringLiteral("FOR_TIP"))->AsString(), tipo);
        QCOMPARE(ds.FieldByName(QStringLiteral("FOR_INF"))->AsString(), gravado);
    }

    // A CPF or CNPJ supplier's kind and number are locked at a change.
    void alteracaoTravada()
    {
        fornecedor(QStringLiteral("CPF"), QStringLiteral("12345678909"), QStringLiteral("JOAO"));
        auto t = tela();
        t->BtnAltera->click();
        QCOMPARE(t->CDSCadastro->State(), dsEdit);
        QVERIFY(!t->DBEInscricao->isEnabled());
        QVERIFY(!t->DBCTipo->isEnabled());
    }

    // Typing a supplier that exists opens that one for change instead of inserting it twice.
    void existenteAbertoParaAlterar()
    {
        // With two suppliers present, the name checked below shows that the matching one was
        // opened, and a count still at 2 shows that nothing was inserted.
        fornecedor(QStringLiteral("CNPJ"), QStringLiteral("11222333000181"), QStringLiteral("FORNECEDOR A"));
        fornecedor(QStringLiteral("CPF"), QStringLiteral("12345678909"), QStringLiteral("JOAO"));
        MessageRecorder rec;
        auto t = tela();
        // Keyboard focus exists only in the active window. Without this wait, hasFocus() could
        // stay false and leaving the field might not be noticed.
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.get()));
        t->BtnInclui->click();
        TClientDataSet &ds = *t->CDSCadastro;
        QTRY_VERIFY(t->DBEInscricao->hasFocus());
        QTest::keyClicks(t->DBEInscricao, QStringLiteral("11.222.333/0001-81"));
        // Moving the focus away is what triggers the inscription check. The switch from inserting
        // to editing need not be finished when setFocus returns, so the state is polled.
        t->DBERazao->setFocus();
        QTRY_COMPARE(ds.State(), dsEdit);
        QCOMPARE(ds.FieldByName(QStringLiteral("FOR_RAZ"))->AsString(), QStringLiteral("FORNECEDOR A"));
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from FORNECEDOR")).toInt(), 2);
        // Opening the existing supplier is not reported as an information message, although the
        // rule's result does carry a text.
        QVERIFY2(rec.texts(MessageKind::Information).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    // A foreign municipality is refused, typed or at save.
    void municipioExterior()
    {
        auto t = tela();
        t->BtnInclui->click();
        TClientDataSet &ds = *t->CDSCadastro;
        ds.FieldByName(QStringLiteral("FOR_MUN"))->SetAsInteger(15001);
        const Result<bool> r = t->Regras().SaiMunicipio(ds);
        QVERIFY(!r);
        QCOMPARE(r.message(), QStringLiteral("Município do exterior não permitido para fornecedor, favor verificar!"));
        ds.FieldByName(QStringLiteral("FOR_MUN"))->SetAsInteger(8147);
        const Result<bool> sp = t->Regras().SaiMunicipio(ds);
        // The first half checks that the call succeeded, the second that its value is true; the
        // order matters because value() is read only after success.
        QVERIFY(sp && sp.value());
        // The test sets only the code, so the name in the record has to come from the municipality
        // table.
        QCOMPARE(ds.FieldByName(QStringLiteral("MUN_NOM"))->AsString(), QStringLiteral("SAO PAULO"));
    }

    // Each refused row breaks a single check and leaves the rest valid, so the message and the
    // control to focus can be tied to that check. An empty state inscription is accepted, as the
    // last row shows; "123" is not.
    void gravacao_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inf");
        QTest::addColumn<int>("municipio");
        QTest::addColumn<QString>("ie");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("foco");
        QTest::newRow("já cadastrado") << "CNPJ" << "11222333000181" << 8147 << ""
                                       << "CNPJ do Fornecedor Já Cadastrado!" << "DBEInscricao";
        QTest::newRow("município do exterior") << "CNPJ" << "11444777000161" << 15001 << ""
                                               << "Município do exterior não permitido para fornecedor, favor verificar!"
                                               << "DBEMunicipio";
        QTest::newRow("IE inválida") << "CNPJ" << "11444777000161" << 8147 << "123" << "Inscrição Inválida para SP"
                                     << "DBEInscricaoEstadual";
        QTest::newRow("aceito") << "CNPJ" << "11444777000161" << 8147 << "" << "" << "";
    }
    void gravacao()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, inf);
        QFETCH(int, municipio);
        QFETCH(QString, ie);
        QFETCH(QString, texto);
        QFETCH(QString, foco);
        fornecedor(QStringLiteral("CNPJ"), QStringLiteral("11222333000181"), QStringLiteral("FORNECEDOR A"));
        MessageRecorder rec;
        auto t = tela();
        t->BtnInclui->click();
        TClientDataSet &ds = *t->CDSCadastro;
        ds.FieldByName(QStringLiteral("FOR_TIP"))->SetAsString(tipo);
        ds.FieldByName(QStringLiteral("FOR_INF"))->SetAsString(inf);
        ds.FieldByName(QStringLiteral("FOR_INE"))->SetAsString(ie);
        ds.FieldByName(QStringLiteral("FOR_MUN"))->SetAsInteger(municipio);
        // The state is filled in by hand because SaiMunicipio() is not called here. It has to
        // agree with the code: 8147 goes with SP, 15001 with EX.
        ds.FieldByName(QStringLiteral("MUN_EST"))->SetAsString(municipio == 8147 ? QStringLiteral("SP") : QStringLiteral("EX"));
        // A result that holds nothing means the record may be saved; it is compared as an empty
        // text and an empty focus.
        const auto r = t->Regras().ValidaGravacao(ds, true);
        QCOMPARE(r ? r->texto : QString(), texto);
        QCOMPARE(r ? r->foco : QString(), foco);
    }

    // Saved through the screen with an empty CEP and street: stored as "00000000" and ".".
    void gravaPelaTela()
    {
        MessageRecorder rec;
        auto t = tela();
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.get()));
        t->BtnInclui->click();
        TClientDataSet &ds = *t->CDSCadastro;
        QTRY_VERIFY(t->DBEInscricao->hasFocus());
        // Typed with dots and slash: 14 digits and the kind CNPJ when the field is left.
        QTest::keyClicks(t->DBEInscricao, QStringLiteral("11.444.777/0001-61"));
        t->DBERazao->setFocus();
        // Checked before anything else is filled in, so a wrong number or kind is reported here
        // and not as a failed save.
        QCOMPARE(ds.FieldByName(QStringLiteral("FOR_INF"))->AsString(), QStringLiteral("11444777000161"));
        QCOMPARE(ds.FieldByName(QStringLiteral("FOR_TIP"))->AsString(), QStringLiteral("CNPJ"));
        ds.FieldByName(QStringLiteral("FOR_RAZ"))->SetAsString(QStringLiteral("MALHAS SUL"));
        ds.FieldByName(QStringLiteral("FOR_MUN"))->SetAsInteger(8147);
        t->BtnGrava->click();
        // Checked before the state, so that if the save is refused the failure prints the message
        // that explains it.
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(ds.State(), dsBrowse);
        // CEP and street were never set, so both values come from the save. The table has just
        // this one row, so no filter is needed. A null in any of the four columns would make the
        // whole joined text null and fail the comparison.
        QCOMPARE(m_f.scalar(QStringLiteral("select FOR_TIP || '/' || FOR_INF || '/' || FOR_CEP || '/' || FOR_END "
                                           "from FORNECEDOR"))
                     .toString(),
                 QStringLiteral("CNPJ/11444777000161/00000000/."));
    }

    // A supplier with payables or products stays.
    void exclusao_data()
    {
        // The link is a complete statement, run as it stands. PAGAR and PRODUTO both point to the
        // supplier by kind and number together, so both must match the supplier inserted in
        // exclusao().
        QTest::addColumn<QString>("vinculo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("restantes");
        QTest::newRow("sem vínculos") << "" << "" << 0;
        QTest::newRow("contas a pagar")
            << "insert into PAGAR (PAG_COD, PAG_TPC, PAG_INF, PAG_DTE, PAG_DTV) values (1, 'CNPJ', '11222333000181', "
               "current_date, current_date)"
            << "Não é permitido excluir o fornecedor, ele possui títulos no contas a pagar!" << 1;
        QTest::newRow("produto")
            << "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TPF, PRO_INF) values (7, '7', 'MEIA', 'CNPJ', "
               "'11222333000181')"
            << "Não é permitido excluir o fornecedor, ele possui vinculo com produto!" << 1;
    }
    void exclusao()
    {
        QFETCH(QString, vinculo);
        QFETCH(QString, texto);
        QFETCH(int, restantes);
        fornecedor(QStringLiteral("CNPJ"), QStringLiteral("11222333000181"), QStringLiteral("FORNECEDOR A"));
        if (!vinculo.isEmpty())
            m_f.exec(vinculo);
        MessageRecorder rec;
        // Yes is the answer to any confirmation, so a supplier that remains was kept by the
        // refusal and not by a declined question.
        rec.setDefaultReply(MessageReply::Yes);
        auto t = tela();
        t->BtnExclui->click();
        QCOMPARE(rec.texts(MessageKind::Information).join(QLatin1Char('|')), texto);
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from FORNECEDOR")).toInt(), restantes);
    }

    // The main menu opens it by class name.
    void abrePeloNome()
    {
        fornecedor(QStringLiteral("CNPJ"), QStringLiteral("11222333000181"), QStringLiteral("FORNECEDOR A"));
        // TFormulario receives the address of this object, so it is declared first and outlives
        // it.
        TParametro parametro;
        parametro.Modal = false;
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmCadFornecedor"));
        f.SetModal(false);
        f.SetAbrirTela(false);
        f.SetParametro(&parametro);
        // The returned widget belongs to the test from here on. The cast below gives null if the
        // name produced some other class, and the widget is still freed.
        std::unique_ptr<QWidget> w(f.Criar());
        auto *t = qobject_cast<TFrmCadFornecedor *>(w.get());
        QVERIFY(t);
        QCOMPARE(t->windowTitle(), QStringLiteral("Fornecedores"));
        // The test never calls show(), so the data set must already be open and filled when
        // Criar() returns.
        QCOMPARE(t->CDSCadastro->RecordCount(), 1);
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc included in that same file, after the class;
// without it the test would not link.
PDV_TEST_MAIN(TstCadFornecedor)
#include "tst_cadfornecedor.moc"
