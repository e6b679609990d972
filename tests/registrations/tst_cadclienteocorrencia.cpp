// The customer occurrence screen: the timeline's layout, the system's notes kept from changes,
// and a note shared with the head office through its database or the back-office server.
#include <registrations/cadclienteocorrencia.h>
#include <registrations/cadclienteocorrencia_rules.h>
#include <registrations/movagendadortarefas.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/stubserver.h>

#include <tests/support/testmain.h>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

// Checks the occurrence rules directly and through the dialog, against two databases: the
// fixture's shop and a second one standing for the head office. Notes are inserted by SQL or saved
// on the screen, then read back as timeline lines, as table rows or as the requests a stub HTTP
// server received. initTestCase builds both databases once. init then clears the notes, tasks and
// customers before each case, so a case starts with two customers, branch 3 and sharing turned
// off.
class TstCadClienteOcorrencia : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    // Kept as a member so that it lasts as long as the task screen registered with it in
    // initTestCase.
    FakeServicosCadProduto m_servicos;
    // The head office's connection. Its file lies in the fixture's directory, which ties its
    // lifetime to the fixture's.
    std::unique_ptr<FbDatabase> m_matriz;
    // The indent of a note's text and of its task line. The headline and the origin's line start
    // at the margin.
    QString m_recuo = QString(27, QLatin1Char(' '));

    // Writes the note straight to the table, so a test can choose an origin the screen treats as
    // the system's own. The date is fixed at 2 March 2026 and COC_CPM is 'N', not shared. The
    // default document is the first customer created by init. The values follow the order of the
    // placeholders, which differs from the order of the parameters.
    void nota(int cod, int origem, const QString &avs, const QString &obs, const QString &inf = "52998224725")
    {
        TestSupport::executaSql(
            m_f.dm->Conexao(),
            QStringLiteral("insert into CLIENTEOCORRENCIA (COC_COD, COC_TIP, COC_INF, COC_DTE, COC_AVS, "
                           "COC_OBS, COC_ORI, COC_CPM) values (?, 'CPF', ?, '2026-03-02', ?, ?, ?, 'N')"),
            {cod, inf, avs, obs, origem});
    }
    // Reads one value from the head office's database; m_f.scalar does the same for the shop's.
    QVariant matriz(const QString &sql) const { return TestSupport::valorSql(*m_matriz, sql); }
    // Keeps only the text of each line, so that a whole timeline compares in one step. The note's
    // number and mark are checked apart, in historico.
    static QStringList textos(const QList<LinhaOcorrenciaCliente> &linhas)
    {
        QStringList r;
        for (const LinhaOcorrenciaCliente &l : linhas)
            r << l.Linha;
        return r;
    }
    // The option lives in an ini file, not in a table, so clearing the database doesn't reset it.
    // That is why init writes it as "N" before each case.
    void opcaoCompartilha(bool ligada)
    {
        TIniFile ini(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ZeltoLocal"));
        ini.WriteString(QStringLiteral("Clientes"), QStringLiteral("CompartilhaOcorrenciaMatriz"),
                        ligada ? QStringLiteral("S") : QStringLiteral("N"));
    }

private slots:
    void initTestCase()
    {
        // Set before the fixture is built, so that anything reading the variable from then on gets
        // a folder under the test's temporary root.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/ocorrencia-data")));
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // agendaDaNota relies on this registration: there the occurrence screen has to open the
        // task screen.
        RegistraTelaMovAgendadorTarefas(*m_f.dm, m_servicos);
        // The directory exists only after monta. The copy comes from the template database, so the
        // head office gets its own tables and the shop's data never mixes with them.
        const QString banco = m_f.dir->filePath(QStringLiteral("matriz.fdb"));
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        FbConnectParams p;
        p.database = banco;
        p.password = QStringLiteral("masterkey");
        m_matriz = std::make_unique<FbDatabase>();
        m_matriz->attach(p);
        // Collaborator 70 has the document of the first customer, and the second customer has no
        // collaborator. matrizPeloBanco needs both situations.
        TestSupport::executaSql(
            *m_matriz, QStringLiteral("insert into COLABORADOR (COL_COD, COL_INF) values (70, '52998224725')"));
    }
    void cleanupTestCase()
    {
        // Closes the connection before the fixture is taken down, since the open database file is
        // in the fixture's directory.
        m_matriz.reset();
        m_f.desmonta();
    }
    // Qt Test calls this before each test function and again before each of its data rows.
    // FUNCIONARIO isn't cleared here, so a test that adds an employee has to remove it.
    void init()
    {
        m_f.exec(QStringLiteral("delete from CLIENTEOCORRENCIA"));
        m_f.exec(QStringLiteral("delete from AGENDADORTAREFAS"));
        m_f.exec(QStringLiteral("delete from CLIENTE"));
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'ANA')"));
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '11144477735', 'BIA')"));
        TestSupport::executaSql(*m_matriz, QStringLiteral("delete from COLABORADOREMPRESAOCORRENCIA"));
        // Branch 3 is the number expected in the shared phrase and in what is sent to the server.
        m_f.propriedades({{QStringLiteral("PRS_COD"), 3}});
        opcaoCompartilha(false);
    }

    // Each note: its headline, the origin's line for origins 5 to 8, its text in pieces of 40
    // after 27 spaces, its own customer's task and a blank line.
    void historico_data()
    {
        QTest::addColumn<int>("origem");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("linhas");
        const QString r(27, QLatin1Char(' '));
        // 40 + 40 + 15 characters, so three lines of text. Each piece has its own letter, so a cut
        // one position off would mix two letters in a line.
        const QString t95 =
            QString(40, QLatin1Char('a')) + QString(40, QLatin1Char('b')) + QString(15, QLatin1Char('c'));
        QTest::newRow("95 caracteres sem quebra") << 1 << "A" << t95
                                                  << QStringList{"02/03/2026 - Adverte", r + QString(40, 'a'),
                                                                 r + QString(40, 'b'), r + QString(15, 'c'), ""};
        // Origin 5 is the lowest that has a line of its own: "Cliente inativo" comes between the
        // headline and the text, without the indent.
        QTest::newRow("cliente inativo") << 5 << "B"
                                         << "SEM COMPRAS"
                                         << QStringList{"02/03/2026 - Bloqueia", "Cliente inativo", r + "SEM COMPRAS",
                                                        ""};
        // Origin 4 is just below that range, so the text follows the headline directly.
        QTest::newRow("limite de crédito sem linha de origem")
            << 4 << "N"
            << "LIMITE" << QStringList{"02/03/2026 - Normal", r + "LIMITE", ""};
        // "\r\n" counts as one break and a lone "\r" as another: three lines, with no empty one
        // between UM and DOIS.
        QTest::newRow("quebras de linha")
            << 1 << "N"
            << "UM\r\nDOIS\rTRES" << QStringList{"02/03/2026 - Normal", r + "UM", r + "DOIS", r + "TRES", ""};
    }
    void historico()
    {
        QFETCH(int, origem);
        QFETCH(QString, aviso);
        QFETCH(QString, texto);
        QFETCH(QStringList, linhas);
        nota(1, origem, aviso, texto);
        CadClienteOcorrenciaRules regras(m_f.dm->Conexao(), QStringLiteral("CPF"), QStringLiteral("52998224725"));
        const QList<LinhaOcorrenciaCliente> h = regras.MontaHistorico(regras.Notas());
        QCOMPARE(textos(h), linhas);
        // The headline carries the warning's letter as its mark: A is shown as Adverte, B as
        // Bloqueia and N as Normal.
        QCOMPARE(h.first().Marca, aviso);
        // The closing blank line carries the note's number too, so each line of the timeline can
        // be traced to its note.
        for (const LinhaOcorrenciaCliente &l : h)
            QCOMPARE(l.Codigo, 1);
    }

    // The note's task of its own customer, finished or not; another customer's is not shown.
    void historicoComAgenda()
    {
        nota(1, 1, QStringLiteral("A"), QStringLiteral("LIGAR"));
        nota(2, 1, QStringLiteral("N"), QStringLiteral("OUTRA"));
        // AGT_INT ties the task to note 1, and AGT_TIP with AGT_INF to the customer. The filled
        // AGT_DTF is what adds "Finalizado em 11/03/2026" to the line.
        m_f.exec(
            QStringLiteral("insert into AGENDADORTAREFAS (AGT_COD, AGT_USI, AGT_DTI, AGT_USU, AGT_DTA, AGT_HOR, "
                           "AGT_OBS, AGT_DTF, AGT_ORI, AGT_INT, AGT_TIP, AGT_INF) values (1, 1, '2026-03-02 10:00', 0, "
                           "'2026-03-10', '09:00', 'LIGAR', '2026-03-11 08:00', 2, 1, 'CPF', '52998224725')"));
        // This task points at note 2 but has the other customer's document. A search by note
        // number alone would wrongly show it under OUTRA.
        m_f.exec(QStringLiteral("insert into AGENDADORTAREFAS (AGT_COD, AGT_USI, AGT_DTI, AGT_USU, AGT_DTA, AGT_HOR, "
                                "AGT_OBS, AGT_ORI, AGT_INT, AGT_TIP, AGT_INF) values (2, 1, '2026-03-02 10:00', 0, "
                                "'2026-03-12', '09:00', 'X', 2, 2, 'CPF', '11144477735')"));
        CadClienteOcorrenciaRules regras(m_f.dm->Conexao(), QStringLiteral("CPF"), QStringLiteral("52998224725"));
        QCOMPARE(textos(regras.MontaHistorico(regras.Notas())),
                 (QStringList{"02/03/2026 - Adverte", m_recuo + "LIGAR",
                              m_recuo + "Agendado para 10/03/2026 - Finalizado em 11/03/2026", "",
                              "02/03/2026 - Normal", m_recuo + "OUTRA", ""}));
    }

    // A click on the agenda column opens the note's tasks (a new one with the note's text); the
    // timeline then shows the task.
    void agendaDaNota()
    {
        nota(1, 1, QStringLiteral("A"), QStringLiteral("LIGAR"));
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (41, 'JOANA')"));
        // init leaves FUNCIONARIO alone, so the guard removes the employee even when a check fails
        // and returns early.
        auto semFuncionario =
            qScopeGuard([this] { m_f.exec(QStringLiteral("delete from FUNCIONARIO where FUN_COD = 41")); });
        MessageRecorder rec;
        QString descricao;
        bool origem = false;
        // Plays the user in the task dialog that the click opens. Any other dialog is rejected,
        // which leaves origem false and fails the check below. The values are copied out here
        // because the dialog is only at hand inside this handler.
        rec.queueForm([&](QDialog *d) {
            auto *ag = qobject_cast<TFrmMovAgendadorTarefas *>(d);
            if (!ag)
                return int(QDialog::Rejected);
            ag->show();
            // Read before the save: the task must open tied to its origin and as a new record.
            origem = ag->ModoOrigem() && ag->CDSCadastro->State() == dsInsert;
            descricao = ag->MemDescricao->toPlainText();
            ag->EdtResponsavel->setText(QStringLiteral("41"));
            ag->EdtFuncionario->setText(QStringLiteral("41"));
            ag->BtnGrava->click();
            return ag->result();
        });
        TParametro p;
        p.Parametro = QStringLiteral("CPF");
        p.Parametro2 = QStringLiteral("52998224725");
        TFrmCadClienteOcorrencia tela(nullptr, *m_f.dm, &p);
        tela.show();
        int coluna = -1;
        for (int c = 0; c < tela.DBGHistorico->ColumnCount(); ++c)
            if (tela.DBGHistorico->ColumnField(c)->FieldName() == QLatin1String("Agenda"))
                coluna = c;
        QVERIFY(coluna >= 0);
        const QModelIndex titulo = tela.DBGHistorico->model()->index(0, coluna);
        // Only the headline, row 0, shows an icon in this column; the note's text on row 1 has
        // none.
        QVERIFY(!titulo.data(Qt::DecorationRole).isNull());
        QVERIFY(tela.DBGHistorico->model()->index(1, coluna).data(Qt::DecorationRole).isNull());
        // Emitting the signal replaces a real mouse click, so no cell position is needed. The
        // checks that follow expect the task dialog to have opened and closed by the time this
        // returns.
        emit tela.DBGHistorico->clicked(titulo);
        QVERIFY(origem);
        QCOMPARE(descricao, QStringLiteral("LIGAR"));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // Origin 2, note number 1 and the customer's document: the same link that
        // historicoComAgenda writes by hand. The query has no filter because init left the table
        // empty.
        QCOMPARE(m_f.scalar(QStringLiteral("select AGT_ORI || '/' || AGT_INT || '/' || AGT_INF from AGENDADORTAREFAS"))
                     .toString(),
                 QStringLiteral("2/1/52998224725"));
        // Headline, text, task line and blank line. The timeline had three lines before the task,
        // so the fourth shows that it was rebuilt.
        QCOMPARE(tela.CDSTela->RecordCount(), 4);
        QVERIFY(tela.CDSTela->Locate(QStringLiteral("Linha"),
                                     m_recuo + QStringLiteral("Agendado para ")
                                         + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                                     {}));
    }

    void textoCompartilhado_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("primeira vez") << "NOTA"
                                      << "Observação compartilhada pela filial 3\rNOTA";
        // The phrase of the same branch isn't added twice, so saving a shared note again leaves
        // its text as it was.
        QTest::newRow("já compartilhada") << "Observação compartilhada pela filial 3\rNOTA"
                                          << "Observação compartilhada pela filial 3\rNOTA";
        // Only the branch's own phrase counts as already there. Branch 3 goes above branch 2, and
        // the earlier phrase is kept.
        QTest::newRow("compartilhada por outra filial") << "Observação compartilhada pela filial 2\rNOTA"
                                                        << "Observação compartilhada pela filial 3\r"
                                                           "Observação compartilhada pela filial 2\rNOTA";
        // An empty note still gets the phrase, with the "\r" that separates it from the text.
        QTest::newRow("texto vazio") << ""
                                     << "Observação compartilhada pela filial 3\r";
    }
    // The function is static and takes the branch as an argument, so this needs neither the screen
    // nor a database.
    void textoCompartilhado()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(CadClienteOcorrenciaRules::TextoCompartilhado(texto, 3), esperado);
    }

    // The head office's database: the collaborator's row inserted once and then updated, a blank
    // text as null, the copy deleted by collaborator, branch and number; no collaborator, nothing.
    void matrizPeloBanco()
    {
        CadClienteOcorrenciaRules regras(m_f.dm->Conexao(), QStringLiteral("CPF"), QStringLiteral("52998224725"));
        // Note number 5, origin 1, its date, warning and text.
        NotaOcorrencia n{5, 1, QDate(2026, 3, 2), QStringLiteral("A"), QStringLiteral("PRIMEIRA")};
        QVERIFY(regras.CompartilhaMatriz(*m_matriz, n, 3));
        n.COC_OBS = QStringLiteral("   ");
        // Same note, collaborator and branch as before, so the row is updated: the count stays at
        // 1.
        QVERIFY(regras.CompartilhaMatriz(*m_matriz, n, 3));
        QCOMPARE(matriz(QStringLiteral("select count(*) from COLABORADOREMPRESAOCORRENCIA")).toInt(), 1);
        // Collaborator 70, company 1, branch 3, origin 1, note 5, user 1 and the note's date.
        // CEO_INT holds the shop's note number, by which a later save or deletion finds the row.
        QCOMPARE(matriz(QStringLiteral("select CEO_COL || '/' || CEO_EMP || '/' || CEO_FIL || '/' || CEO_ORI || '/' || "
                                       "CEO_INT || '/' || CEO_USU || '/' || CEO_DTE from COLABORADOREMPRESAOCORRENCIA"))
                     .toString(),
                 QStringLiteral("70/1/3/1/5/1/2026-03-02"));
        QVERIFY(matriz(QStringLiteral("select CEO_OBS from COLABORADOREMPRESAOCORRENCIA")).isNull());

        // This customer has no collaborator at the head office. Sharing still returns true, so
        // having nobody to share with doesn't count as a failure.
        CadClienteOcorrenciaRules outro(m_f.dm->Conexao(), QStringLiteral("CPF"), QStringLiteral("11144477735"));
        QVERIFY(outro.CompartilhaMatriz(*m_matriz, n, 3));
        // Branch and note number equal those of the stored row, so deleting by these two alone
        // would remove the other customer's copy.
        outro.ExcluiMatriz(*m_matriz, n, 3);
        QCOMPARE(matriz(QStringLiteral("select count(*) from COLABORADOREMPRESAOCORRENCIA")).toInt(), 1);

        regras.ExcluiMatriz(*m_matriz, n, 3);
        QCOMPARE(matriz(QStringLiteral("select count(*) from COLABORADOREMPRESAOCORRENCIA")).toInt(), 0);
    }

    // F3 and F4 on a note of the system are refused.
    void notaDoSistema()
    {
        // Origin 5 makes this a note of the system.
        nota(1, 5, QStringLiteral("B"), QStringLiteral("INATIVO"));
        MessageRecorder rec;
        TParametro p;
        p.Parametro = QStringLiteral("CPF");
        p.Parametro2 = QStringLiteral("52998224725");
        TFrmCadClienteOcorrencia tela(nullptr, *m_f.dm, &p);
        tela.show();
        // Headline, "Cliente inativo", text and blank line.
        QCOMPARE(tela.CDSTela->RecordCount(), 4);
        tela.BtnAltera->click();
        tela.BtnExclui->click();
        QCOMPARE(rec.texts(), (QStringList{"Alteração não permitida!", "Exclusão não permitida!"}));
        // The refusal must come before the record is opened for editing, so the dataset is still
        // browsing and the row is still there.
        QCOMPARE(tela.CDSCadastro->State(), dsBrowse);
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from CLIENTEOCORRENCIA")).toInt(), 1);
    }

    // A shared note through the back-office server, saved twice: the phrase once, the server
    // asked each time; a refusal shows the server's text and the note stays unshared.
    void compartilhaPeloServidor_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("cpm");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("servidor aceita") << 200 << "S"
                                         << "Compartilhado com sucesso!";
        // The message joins a fixed sentence and the body of the server's answer with "\r", and
        // COC_CPM is expected to end as "N".
        QTest::newRow("servidor recusa") << 500 << "N"
                                         << "Não foi possível se conectar a API.\rFilial sem acesso";
    }
    void compartilhaPeloServidor()
    {
        QFETCH(int, status);
        QFETCH(QString, cpm);
        QFETCH(QString, mostrado);
        StubServer s;
        // The stub answers the login with a token, so that the save request can follow it.
        s.route("POST", "/public/login", [](const StubServer::Request &) { return StubServer::Response::text("tk"); });
        s.route("POST", "/dideduvu/ocorrencia/salvar", [status](const StubServer::Request &) {
            return StubServer::Response::text(status == 200 ? QByteArray("ok") : QByteArray("Filial sem acesso"),
                                              status);
        });
        QVERIFY(s.start());
        // Built after start(), once the server is running, and then split, because host and port
        // are separate properties.
        const QUrl url(QString::fromLatin1(s.url("/")));
        m_f.propriedades({{QStringLiteral("PRS_COD"), 3},
                          {QStringLiteral("PRS_APIW"), QStringLiteral("S")},
                          {QStringLiteral("PRS_IPS"), url.host()},
                          {QStringLiteral("PRS_APIP"), QString::number(url.port())}});
        // Turned on before the screen is built, so that the new note opens with COC_CPM already
        // "S".
        opcaoCompartilha(true);
        MessageRecorder rec;
        TParametro p;
        p.Parametro = QStringLiteral("CPF");
        p.Parametro2 = QStringLiteral("52998224725");
        TFrmCadClienteOcorrencia tela(nullptr, *m_f.dm, &p);
        tela.show();
        tela.BtnInclui->click();
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("COC_CPM"))->AsString(), QStringLiteral("S"));
        tela.DBMObservacao->setPlainText(QStringLiteral("PAGA EM DIA"));
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(), QStringList{mostrado});
        // Reads the stored text again at each call. No filter is needed, as the table holds only
        // the note saved here.
        const auto obs = [this] {
            return m_f.scalar(QStringLiteral("select COC_OBS from CLIENTEOCORRENCIA")).toString();
        };
        // Expected in both cases: after a refusal the phrase stays in the shop's note and only
        // COC_CPM tells that it wasn't shared.
        QCOMPARE(obs(), QStringLiteral("Observação compartilhada pela filial 3\rPAGA EM DIA"));
        QCOMPARE(m_f.scalar(QStringLiteral("select COC_CPM from CLIENTEOCORRENCIA")).toString(), cpm);
        QList<StubServer::Request> salvos;
        for (const StubServer::Request &r : s.requests())
            if (r.path == "/dideduvu/ocorrencia/salvar")
                salvos << r;
        // Login requests are left out of the list. One save on the screen gives one request, and a
        // refusal isn't tried again.
        QCOMPARE(salvos.size(), 1);
        QCOMPARE(salvos.first().header("cpfcnpj"), QByteArray("52998224725"));
        const QJsonObject o = QJsonDocument::fromJson(salvos.first().body).object();
        QCOMPARE(o.value(QStringLiteral("Ceo_Fil")).toInt(), 3);
        // Today's local date with a zero time and a "Z", not a moment converted to UTC, so the day
        // can't shift with the time zone.
        QCOMPARE(o.value(QStringLiteral("Ceo_Dte")).toString(),
                 QDate::currentDate().toString(Qt::ISODate) + QStringLiteral("T00:00:00.000Z"));
        // After a refusal the note is no longer shared, so the second save applies only to the
        // accepted case.
        if (status != 200)
            return;
        // Changing a shared note keeps its text; the phrase is not added again.
        tela.BtnAltera->click();
        QCOMPARE(tela.CDSCadastro->State(), dsEdit);
        tela.BtnGrava->click();
        QCOMPARE(obs(), QStringLiteral("Observação compartilhada pela filial 3\rPAGA EM DIA"));
    }
};

PDV_TEST_MAIN(TstCadClienteOcorrencia)
#include "tst_cadclienteocorrencia.moc"
