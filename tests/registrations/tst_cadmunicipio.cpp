// The municipality registration: the codes of foreign municipalities, the delete and insert
// refusals, the search by state with its remembered choice, the blocked CEPs of a municipality,
// and the address screens that pick a municipality from it.
#include <registrations/cadcepbloqueado.h>
#include <registrations/cadcliente.h>
#include <registrations/cadguia.h>
#include <registrations/cadmunicipio.h>
#include <registrations/cadtransportadora.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

// The database is mounted anew for each test, while the user and data folders are one temporary
// directory for the whole run.
class TstCadMunicipio : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    // Held by pointer because it can only be created once the temporary root is known.
    // QTemporaryDir deletes its folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_usuario;

    // The postal code is made from the code padded to eight digits, 9999 giving "00009999", so a
    // test can tell which municipality a CEP was taken from. The last parameter goes to MUN_BNC,
    // where "S" closes the municipality to new customers.
    void municipio(int codigo, const QString &uf, const QString &nome,
                   const QString &bloqueia = QStringLiteral("N")) const
    {
        // The first arg fills %1 with the code and the second call the remaining four in one pass.
        // The statement wants the name before the state, the reverse of the parameter order.
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_CEP, MUN_BNC) values "
                                "(%1, '%2', '%3', '%4', '%5')")
                     .arg(codigo)
                     .arg(nome, uf, QStringLiteral("%1").arg(codigo, 8, 10, QLatin1Char('0')), bloqueia));
    }
    // Leaves the dataset past its last row, so a test that needs a current municipality has to
    // Locate it afterwards. The sort makes the result independent of the order in the list.
    static QList<int> codigosMunicipio(const TFrmCadMunicipio &tela)
    {
        QList<int> l;
        TClientDataSet *ds = tela.CDSCadastro;
        for (ds->First(); !ds->Eof(); ds->Next())
            l << ds->FieldByName(QStringLiteral("MUN_COD"))->AsInteger();
        std::sort(l.begin(), l.end());
        return l;
    }
    // The pick list's answer: shown (so the search runs), the given municipality chosen.
    static MessageRecorder::FormScript escolhe(int codigo, QString *titulo = nullptr)
    {
        // The script runs later, when the pick list opens, so the code is captured by value and
        // the text behind titulo has to live until then.
        return [codigo, titulo](QDialog *d) {
            auto *tela = qobject_cast<TFrmCadMunicipio *>(d);
            if (!tela)
                return int(QDialog::Rejected);
            tela->show();
            if (titulo)
                *titulo = tela->windowTitle();
            // A municipality missing from the list ends as a cancelled choice, and the caller's
            // field checks then fail.
            if (!tela->CDSCadastro->Locate(QStringLiteral("MUN_COD"), codigo))
                return int(QDialog::Rejected);
            tela->setResult(QDialog::Accepted);
            return int(QDialog::Accepted);
        };
    }

private slots:
    void initTestCase()
    {
        // QTemporaryDir replaces the six X with random characters, so parallel or repeated runs do
        // not share a folder.
        m_usuario = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/cadmunicipio-XXXXXX"));
        qputenv("PDV_USER_ROOT", m_usuario->path().toUtf8());
        qputenv("PDV_DATA_ROOT", QFile::encodeName(m_usuario->filePath(QStringLiteral("dados"))));
    }
    void cleanupTestCase()
    {
        qunsetenv("PDV_USER_ROOT");
        qunsetenv("PDV_DATA_ROOT");
    }
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        RegistraTelasEstadoMunicipio(*m_f.dm);
        // Clears the table so that the codes in it are the test's own. The next foreign code
        // depends on the ones present, and the row "tabela vazia" and the row counts need to know
        // exactly what is there.
        m_f.exec(QStringLiteral("delete from MUNICIPIO"));
        m_f.exec(QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM, EST_REG) values ('EX', 'EXTERIOR', '6')"));
        m_f.exec(QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM, EST_REG) values ('SP', 'SAO PAULO', '4')"));
    }
    void cleanup() { m_f.desmonta(); }

    // Existing rows as "code:state" pairs; the save of one municipality (code, state, insert or
    // change) and the code it is stored with, or the refusal.
    void codigos_data()
    {
        QTest::addColumn<QStringList>("existentes");
        // A QVariant, because the case "código vazio" needs a code that was never given, which an
        // int could not express.
        QTest::addColumn<QVariant>("codigo");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("inclusao");
        QTest::addColumn<int>("gravado");
        QTest::addColumn<QString>("mensagem");
        const QStringList ate9999{"9999:SP"};
        // The code 10000 that was proposed is not kept: foreign municipalities start at 15000, so
        // the first is stored there although the highest existing code is only 9999.
        QTest::newRow("primeiro do exterior") << ate9999 << QVariant(10000) << "EX" << true << 15000 << "";
        QTest::newRow("seguinte do exterior")
            << QStringList{"9999:SP", "15000:EX"} << QVariant(15001) << "EX" << true << 15001 << "";
        // 15001 exists too, but a change does not number again; the row keeps 15000.
        QTest::newRow("exterior alterado mantém o código")
            << QStringList{"9999:SP", "15000:EX", "15001:EX"} << QVariant(15000) << "EX" << false << 15000 << "";
        QTest::newRow("brasileiro alterado mantém o código")
            << ate9999 << QVariant(9999) << "SP" << false << 9999 << "";
        QTest::newRow("inclusão de brasileiro")
            << ate9999 << QVariant(10000) << "SP" << true << 0 << "Permitido incluir apenas Exterior!";
        QTest::newRow("código vazio") << ate9999 << QVariant() << "EX" << true << 0 << "Favor Informar Código!";
        // The state is "EX", so without the duplicate check the record would simply have been
        // stored as 15000. The refusal shows that the typed code is looked up before a new one is
        // given.
        QTest::newRow("código já cadastrado")
            << ate9999 << QVariant(9999) << "EX" << true << 0 << "Código do Município Já Cadastrado!";
        // With no row there is no highest code to go on from, and the numbering still begins at
        // 15000 whatever was typed.
        QTest::newRow("tabela vazia") << QStringList() << QVariant(1) << "EX" << true << 15000 << "";
    }
    void codigos()
    {
        QFETCH(QStringList, existentes);
        QFETCH(QVariant, codigo);
        QFETCH(QString, estado);
        QFETCH(bool, inclusao);
        QFETCH(int, gravado);
        QFETCH(QString, mensagem);
        // Splits a pair such as "15000:EX" at the colon, the code before it and the state after
        // it.
        for (const QString &e : existentes)
            municipio(e.section(QLatin1Char(':'), 0, 0).toInt(), e.section(QLatin1Char(':'), 1), QStringLiteral("M"));
        CadMunicipioRules regras(m_f.dm->Conexao());
        const Result<int> r = regras.ValidaGravacao(codigo, estado, inclusao);
        // An accepted save has an empty message, so this line checks both outcomes. The value is
        // read only on acceptance, which is why the refused rows can carry 0 as their code.
        QCOMPARE(r.message(), mensagem);
        if (mensagem.isEmpty())
            QCOMPARE(r.value(), gravado);
    }

    // Through the screen: two new municipalities get 15000 and 15001 with the foreign defaults;
    // changing the first keeps its code and every other row.
    void incluiEAltera()
    {
        municipio(9999, QStringLiteral("SP"), QStringLiteral("CAMPINAS"));
        MessageRecorder rec;
        TFrmCadMunicipio tela(nullptr, *m_f.dm, false);
        tela.show();
        // Both are inserted on the same screen without reopening it, so the second code, 15001,
        // has to take the row just saved into account.
        for (const QString &nome : {QStringLiteral("lisboa"), QStringLiteral("porto")}) {
            tela.BtnInclui->click();
            QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("MUN_EST"))->AsString(), QStringLiteral("EX"));
            QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("MUN_IBG"))->AsString(), QStringLiteral("9999999"));
            QCOMPARE(tela.LblEstado->text(), QStringLiteral("EXTERIOR"));
            // Only foreign municipalities can be inserted, so the state is preset and locked, and
            // the code is locked because the save decides it.
            QVERIFY(!tela.DBEEstado->isEnabled() && !tela.BtnEstado->isEnabled() && !tela.DBECodigo->isEnabled());
            QTest::keyClicks(tela.DBENome, nome);
            tela.BtnGrava->click();
            // Back in browse state means the save went through; a refusal would leave the record
            // open.
            QCOMPARE(int(tela.CDSCadastro->State()), int(dsBrowse));
        }
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.scalar(QStringLiteral("select MUN_COD || MUN_EST || MUN_BNC || MUN_IBG from MUNICIPIO "
                                           "where MUN_NOM = 'LISBOA'"))
                     .toString(),
                 QStringLiteral("15000EXN9999999"));
        QCOMPARE(m_f.scalar(QStringLiteral("select MUN_COD from MUNICIPIO where MUN_NOM = 'PORTO'")).toInt(), 15001);
        // Reads the rows again before the municipality is looked up for the change.
        tela.BtnConsulta->click();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("MUN_COD"), 15000));
        tela.BtnAltera->click();
        // keyClicks adds to what is in the editor, so the old name has to be removed first.
        tela.DBENome->clear();
        QTest::keyClicks(tela.DBENome, QStringLiteral("lisboa velha"));
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.scalar(QStringLiteral("select MUN_COD from MUNICIPIO where MUN_NOM = 'LISBOA VELHA'")).toInt(),
                 15000);
        // Three rows, CAMPINAS, PORTO and LISBOA VELHA: the change replaced the row and did not
        // add one.
        QCOMPARE(m_f.conta(QStringLiteral("MUNICIPIO")), 3);
    }

    // F4: a Brazilian municipality stays with its refusal; a foreign one goes after the question.
    void exclusao_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("informacao");
        QTest::addColumn<QString>("pergunta");
        // How many rows with that code are left after the attempt: 1 when it was refused, 0 when
        // it was deleted.
        QTest::addColumn<int>("restam");
        QTest::newRow("brasileiro") << 9999 << "Permitido excluir apenas município do exterior!"
                                    << "" << 1;
        QTest::newRow("exterior") << 15000 << ""
                                  << "Confirma a exclusão?" << 0;
    }
    void exclusao()
    {
        QFETCH(int, codigo);
        QFETCH(QString, informacao);
        QFETCH(QString, pergunta);
        QFETCH(int, restam);
        municipio(9999, QStringLiteral("SP"), QStringLiteral("CAMPINAS"));
        municipio(15000, QStringLiteral("EX"), QStringLiteral("LISBOA"));
        MessageRecorder rec;
        // Every question would be answered with yes, so if the Brazilian municipality were asked
        // about at all it would be deleted and the test would notice.
        rec.setDefaultReply(MessageReply::Yes);
        TFrmCadMunicipio tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("MUN_COD"), codigo));
        // The button is enabled for both rows; the Brazilian one is refused on the click.
        QVERIFY(tela.BtnExclui->isEnabled());
        tela.BtnExclui->click();
        QCOMPARE(rec.texts(MessageKind::Information), informacao.isEmpty() ? QStringList() : QStringList{informacao});
        QCOMPARE(rec.texts(MessageKind::Confirmation), pergunta.isEmpty() ? QStringList() : QStringList{pergunta});
        QCOMPARE(m_f.conta(QStringLiteral("MUNICIPIO"), QStringLiteral("MUN_COD = %1").arg(codigo)), restam);
    }

    // Opening lists everything; "Estados: " with a state lists that state's only, the state bound
    // rather than written into the statement; the choice of radio button comes back next time.
    void pesquisaPorEstado()
    {
        municipio(9999, QStringLiteral("SP"), QStringLiteral("CAMPINAS"));
        municipio(3304, QStringLiteral("RJ"), QStringLiteral("NITEROI"));
        municipio(15000, QStringLiteral("EX"), QStringLiteral("LISBOA"));
        MessageRecorder rec;
        {
            // This screen lives only in the inner block, so it is gone before the next one opens
            // and the choice has to come back from where it was kept.
            TFrmCadMunicipio tela(nullptr, *m_f.dm, false);
            tela.show();
            QVERIFY(tela.RdbTodos->isChecked());
            QVERIFY(!tela.CbbEstado->isEnabled());
            QCOMPARE(codigosMunicipio(tela), (QList<int>{3304, 9999, 15000}));
            QCOMPARE(tela.CbbEstado->count(), 28);
            tela.RdbEstados->click();
            QVERIFY(tela.CbbEstado->isEnabled());
            // The combo's entry is written with its accent, while EST_NOM, checked below, reads
            // "SAO PAULO" as the table has it.
            tela.CbbEstado->setCurrentIndex(tela.CbbEstado->findText(QStringLiteral("SÃO PAULO")));
            tela.BtnConsulta->click();
            QCOMPARE(codigosMunicipio(tela), (QList<int>{9999}));
            // Had the state been written into the statement it would stand there as the literal
            // 'SP'.
            QVERIFY(!tela.DspCadastro->SQL().contains(QLatin1String("'SP'")));
            QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("EST_NOM"))->AsString().trimmed(),
                     QStringLiteral("SAO PAULO"));
            tela.CbbEstado->setCurrentIndex(tela.CbbEstado->findText(QStringLiteral("EXTERIOR")));
            tela.BtnConsulta->click();
            QCOMPARE(codigosMunicipio(tela), (QList<int>{15000}));
        }
        TFrmCadMunicipio outra(nullptr, *m_f.dm, false);
        outra.show();
        // Only the radio button and the enabled combo are checked as remembered, not which state
        // had been chosen.
        QVERIFY(outra.RdbEstados->isChecked());
        QVERIFY(outra.CbbEstado->isEnabled());
        // The complete list is back right after this click, without one on BtnConsulta.
        outra.RdbTodos->click();
        QVERIFY(!outra.CbbEstado->isEnabled());
        QCOMPARE(codigosMunicipio(outra), (QList<int>{3304, 9999, 15000}));
        // Opened while the previous screen still exists, so the choice was kept without waiting
        // for that screen to be destroyed. It is never shown either: the button is already set
        // once the screen is constructed.
        TFrmCadMunicipio terceira(nullptr, *m_f.dm, false);
        QVERIFY(terceira.RdbTodos->isChecked());
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    // F6 opens the blocked CEPs of the current municipality, captioned with its name.
    void f6CepBloqueado()
    {
        municipio(9999, QStringLiteral("SP"), QStringLiteral("CAMPINAS"));
        m_f.exec(QStringLiteral("insert into CEPBLOQUEIO (CEP_MUN, CEP_COD) values (9999, '13000000')"));
        MessageRecorder rec;
        QString titulo;
        // Cannot be a row count, so the comparison with 1 fails if the screen never opened.
        int linhas = -1;
        rec.queueForm([&](QDialog *d) {
            auto *cep = qobject_cast<TFrmCadCepBloqueado *>(d);
            if (!cep)
                return int(QDialog::Rejected);
            titulo = cep->windowTitle();
            linhas = cep->CDSCadastro->RecordCount();
            return int(QDialog::Rejected);
        });
        TFrmCadMunicipio tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(tela.BtnCepBloqueado->isEnabled());
        QTest::keyClick(tela.DBGPesquisa, Qt::Key_F6);
        QCOMPARE(titulo, QStringLiteral("CEPs bloqueados - CAMPINAS"));
        QCOMPARE(linhas, 1);
        // While a new municipality is being inserted the blocked CEPs cannot be opened.
        tela.BtnInclui->click();
        QVERIFY(!tela.BtnCepBloqueado->isEnabled());
    }

    // The blocked CEPs: only 8 digits are kept; a linked shop sees no buttons.
    void cepBloqueado_data()
    {
        // The shop's PRS_OFF. With anything but "S" the test returns after the button checks, so
        // the other columns of that row are not used.
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("linhas");
        // Eight digits, but the hyphen makes it nine characters and the CEP is refused; it is not
        // stripped first.
        QTest::newRow("com hífen") << "S"
                                   << "12345-678"
                                   << "Cep inválido. Favor verificar!" << 0;
        QTest::newRow("oito dígitos") << "S"
                                      << "12345678"
                                      << "" << 1;
        QTest::newRow("curto") << "S"
                               << "1234567"
                               << "Cep inválido. Favor verificar!" << 0;
        QTest::newRow("loja ligada à matriz") << "N"
                                              << ""
                                              << "" << 0;
    }
    void cepBloqueado()
    {
        QFETCH(QString, off);
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(int, linhas);
        municipio(9999, QStringLiteral("SP"), QStringLiteral("CAMPINAS"));
        m_f.propriedades({{QStringLiteral("PRS_OFF"), off}});
        MessageRecorder rec;
        TFrmCadCepBloqueado tela(nullptr, *m_f.dm, true, QStringLiteral("9999"), QStringLiteral("CAMPINAS"));
        tela.show();
        QCOMPARE(tela.windowTitle(), QStringLiteral("CEPs bloqueados - CAMPINAS"));
        // The screen has been shown, so a button that is not visible here is really hidden. With
        // no buttons there is nothing to type or save.
        if (off != QLatin1String("S")) {
            for (QPushButton *b : {tela.BtnInclui, tela.BtnAltera, tela.BtnExclui, tela.BtnGrava})
                QVERIFY(!b->isVisible());
            return;
        }
        tela.BtnInclui->click();
        QTest::keyClicks(tela.DBECep, digitado);
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        // The condition also checks what the user did not type: the municipality handed to the
        // constructor and the situation 'A'.
        QCOMPARE(m_f.conta(QStringLiteral("CEPBLOQUEIO"), QStringLiteral("CEP_MUN = 9999 and CEP_SIT = 'A'")), linhas);
        if (linhas)
            QCOMPARE(m_f.scalar(QStringLiteral("select CEP_COD from CEPBLOQUEIO")).toString(), digitado);
    }

    // The address screens pick from the registration and read back code, name, state and CEP.
    void escolhaPelosCadastros_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::newRow("guia") << "guia";
        QTest::newRow("transportadora") << "transportadora";
        QTest::newRow("cliente") << "cliente";
    }
    void escolhaPelosCadastros()
    {
        QFETCH(QString, tela);
        municipio(9999, QStringLiteral("SP"), QStringLiteral("CAMPINAS"));
        MessageRecorder rec;
        QString titulo;
        // Queued before any click; titulo is a local of this test and is still alive when the
        // script fills it.
        rec.queueForm(escolhe(9999, &titulo));
        // Held by the common base class, whose button and dataset are enough for the shared steps.
        // What differs between the screens is the names of the two fields.
        std::unique_ptr<TFrmCadastro> cadastro;
        QString campoMun, campoCep;
        if (tela == QLatin1String("guia")) {
            cadastro = std::make_unique<TFrmCadGuia>(nullptr, *m_f.dm, false);
            campoMun = QStringLiteral("GUI_MUN");
            campoCep = QStringLiteral("GUI_CEP");
        } else if (tela == QLatin1String("transportadora")) {
            cadastro = std::make_unique<TFrmCadTransportadora>(nullptr, *m_f.dm, false);
            campoMun = QStringLiteral("TSP_MUN");
            campoCep = QStringLiteral("TSP_CEP");
        } else {
            cadastro = std::make_unique<TFrmCadCliente>(nullptr, *m_f.dm, false);
            campoMun = QStringLiteral("CLI_MUN");
            campoCep = QStringLiteral("CLI_CEP");
        }
        cadastro->show();
        cadastro->BtnInclui->click();
        // The base class has no such member, so the button is found by its object name, which all
        // three screens have to keep.
        auto *botao = cadastro->findChild<QToolButton *>(QStringLiteral("BtnMunicipio"));
        QVERIFY(botao);
        botao->click();
        QCOMPARE(titulo, QStringLiteral("Municípios"));
        const TClientDataSet &ds = *cadastro->CDSCadastro;
        QCOMPARE(ds.FieldByName(campoMun)->AsInteger(), 9999);
        // The customer screen is checked through its labels and the text in its editor, whereas
        // the other two are checked through the name and state fields of their dataset.
        if (auto *cliente = qobject_cast<TFrmCadCliente *>(cadastro.get())) {
            QCOMPARE(cliente->LblMunicipio->text(), QStringLiteral("CAMPINAS"));
            QCOMPARE(cliente->LblEstado->text(), QStringLiteral("SP"));
            QCOMPARE(cliente->TextoEditor(campoCep), QStringLiteral("00009999"));
            return;
        }
        QCOMPARE(ds.FieldByName(QStringLiteral("MUN_NOM"))->AsString().trimmed(), QStringLiteral("CAMPINAS"));
        QCOMPARE(ds.FieldByName(QStringLiteral("MUN_EST"))->AsString().trimmed(), QStringLiteral("SP"));
        QCOMPARE(ds.FieldByName(campoCep)->AsString().trimmed(), QStringLiteral("00009999"));
    }

    // The customer screen refuses a municipality closed to new customers.
    void clienteMunicipioBloqueado()
    {
        // The last argument sets MUN_BNC to "S", which is what closes this municipality to new
        // customers.
        municipio(9998, QStringLiteral("SP"), QStringLiteral("SUMARE"), QStringLiteral("S"));
        MessageRecorder rec;
        rec.queueForm(escolhe(9998));
        TFrmCadCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        tela.findChild<QToolButton *>(QStringLiteral("BtnMunicipio"))->click();
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Município bloqueado para novos cadastros, favor verificar!")});
        // The pick list was accepted with 9998, yet the field is still null: the refusal comes
        // before anything is written to the customer.
        QVERIFY(tela.CDSCadastro->FieldByName(QStringLiteral("CLI_MUN"))->IsNull());
    }
};

PDV_TEST_MAIN(TstCadMunicipio)
#include "tst_cadmunicipio.moc"
