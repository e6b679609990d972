// The task agenda screen driven as a user would: a new task repeated in the ticked months, the
// save's refusals, finishing a task, the agenda of a customer note, and the due-task count the
// main frame gets on closing.
#include <registrations/cadclienteocorrencia.h>
#include <registrations/cadvendedor.h>
#include <registrations/movagendadortarefas.h>
#include <registrations/movagendadortarefas_rules.h>

#include <core/clientdataset.h>
#include <framework/cadastro.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

class TstMovAgendadorTarefas : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    FakeServicosCadProduto m_servicos;

    void tarefa(int cod, const QString &dta, const QString &dtf = QString(), int ori = 1, int integracao = 0)
    {
        TestSupport::executaSql(m_f.dm->Conexao(),
                                QStringLiteral("insert into AGENDADORTAREFAS (AGT_COD, AGT_USI, AGT_DTI, AGT_USU, "
                                               "AGT_DTA, AGT_HOR, AGT_OBS, AGT_DTF, AGT_ORI, AGT_INT, AGT_TIP, "
                                               "AGT_INF) values (?, 1, '2026-01-05 10:00', 2, ?, '09:00', "
                                               "'COBRAR', ?, ?, ?, 'CPF', '52998224725')"),
                                {cod, dta, dtf.isEmpty() ? QVariant() : QVariant(dtf), ori,
                                 integracao ? QVariant(integracao) : QVariant()});
    }
    static QString dataDaqui(int dias) { return QDate::currentDate().addDays(dias).toString(Qt::ISODate); }
    static QString digitosDaqui(int dias)
    {
        return QDate::currentDate().addDays(dias).toString(QStringLiteral("ddMMyyyy"));
    }
    static QString codigos(const TFrmMovAgendadorTarefas &tela)
    {
        QStringList r;
        for (int i = 0; i < tela.CDSCadastro->RecordCount(); ++i)
            r << tela.CDSCadastro->valueAt(i, tela.CDSCadastro->fieldIndex(QStringLiteral("AGT_COD"))).toString();
        return r.join(QLatin1Char(','));
    }
    static void digitaData(QLineEdit *e, const QString &digitos)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, digitos);
    }
    // The pick list's answer: the operator's Enter on the row where the list stands, or on the
    // row of `codigo` in `campo`.
    static MessageRecorder::FormScript escolhe(QString *classe, const char *campo = nullptr,
                                               const QVariant &codigo = {})
    {
        return [=](QDialog *d) {
            *classe = QString::fromLatin1(d->metaObject()->className());
            auto *lista = qobject_cast<TFrmCadastro *>(d);
            if (!lista || (campo && !lista->CDSCadastro->Locate(QLatin1String(campo), codigo, {})))
                return int(QDialog::Rejected);
            d->done(QDialog::Accepted);
            return int(QDialog::Accepted);
        };
    }

    // Types a task on the record page: who enters it, for whom, date, time and text.
    static void digita(TFrmMovAgendadorTarefas &tela, const QString &resp, const QString &dest, const QString &data,
                       const QString &hora, const QString &texto)
    {
        // Leaving a field is what runs its checks: the window must hold the focus.
        tela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        tela.EdtResponsavel->setFocus();
        QTest::keyClicks(tela.EdtResponsavel, resp);
        tela.EdtFuncionario->setFocus();
        QTest::keyClicks(tela.EdtFuncionario, dest);
        tela.EdtData->setFocus();
        tela.EdtData->selectAll();
        QTest::keyClicks(tela.EdtData, data);
        tela.EdtHora->setFocus();
        tela.EdtHora->selectAll();
        QTest::keyClicks(tela.EdtHora, hora);
        tela.MemDescricao->setFocus();
        QTest::keyClicks(tela.MemDescricao, texto);
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        RegistraTelaCadClienteOcorrencia(*m_f.dm);
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'JOANA')"));
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (2, 'PEDRO')"));
        m_f.exec(QStringLiteral("delete from CLIENTE"));
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'ANA')"));
        RegistraTelaCadVendedor(*m_f.dm);
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        m_f.exec(QStringLiteral("delete from AGENDADORTAREFAS"));
        m_f.propriedades({});
    }

    // 31/01 with February and April ticked: one task each, the short month on its last day.
    void novaTarefaNosMeses()
    {
        const int ano = QDate::currentDate().year() + 1;
        MessageRecorder rec;
        TFrmMovAgendadorTarefas tela(nullptr, *m_f.dm, m_servicos, nullptr);
        tela.show();
        QTest::keyClick(&tela, Qt::Key_F2);
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
        QVERIFY(tela.GrbMeses->isVisible());
        digita(tela, "1", "2", QStringLiteral("3101%1").arg(ano), "0930", "ligar para a ana");
        tela.EdtResponsavel->setFocus(); // leaving the date ticks its month
        QCOMPARE(tela.LblDestinatario->text(), QStringLiteral("PEDRO"));
        QVERIFY(tela.ChkMeses[0]->isChecked() && !tela.ChkMeses[0]->isEnabled());
        QCOMPARE(tela.MemDescricao->toPlainText(), QStringLiteral("LIGAR PARA A ANA"));
        tela.ChkMeses[1]->click();
        tela.ChkMeses[3]->click();
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(tela.CDSCadastro->State(), dsBrowse);
        QCOMPARE(tela.CDSCadastro->RecordCount(), 3);
        QCOMPARE(m_f.scalar(QStringLiteral("select list(AGT_DTA, ',') from (select AGT_DTA from AGENDADORTAREFAS "
                                           "where AGT_USI = 1 and AGT_USU = 2 and AGT_HOR = '09:30' and AGT_ORI = 1 "
                                           "and AGT_OBS = 'LIGAR PARA A ANA' and AGT_DTF is null order by AGT_DTA)"))
                     .toString(),
                 QStringLiteral("%1-01-31,%1-02-%2,%1-04-30").arg(ano).arg(QDate(ano, 2, 1).daysInMonth()));
        for (QCheckBox *c : tela.ChkMeses)
            QVERIFY(!c->isChecked() && c->isEnabledTo(tela.GrbMeses));
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("resp");
        QTest::addColumn<QString>("dest");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        const QString amanha = QDate::currentDate().addDays(1).toString(QStringLiteral("ddMMyyyy"));
        const QString ontem = QDate::currentDate().addDays(-1).toString(QStringLiteral("ddMMyyyy"));
        QTest::newRow("sem responsável") << ""
                                         << "2" << amanha << "0930"
                                         << "X"
                                         << "Favor informar o responsável pela inclusão!";
        QTest::newRow("sem funcionário") << "1"
                                         << "" << amanha << "0930"
                                         << "X"
                                         << "Favor informar o funcionário para o agendamento!";
        QTest::newRow("data passada") << "1"
                                      << "2" << ontem << "0930"
                                      << "X"
                                      << "Data marcada não pode ser menor que a data atual!";
        QTest::newRow("hora impossível") << "1"
                                         << "2" << amanha << "2599"
                                         << "X"
                                         << "Horário inválido, favor verificar!";
        QTest::newRow("sem descrição") << "1"
                                       << "2" << amanha << "0930"
                                       << "  "
                                       << "Favor informar a descrição da tarefa!";
    }
    // The save refuses with the system's text, writes nothing and stays in insert.
    void recusas()
    {
        QFETCH(QString, resp);
        QFETCH(QString, dest);
        QFETCH(QString, data);
        QFETCH(QString, hora);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        MessageRecorder rec;
        TFrmMovAgendadorTarefas tela(nullptr, *m_f.dm, m_servicos, nullptr);
        tela.show();
        tela.BtnInclui->click();
        digita(tela, resp, dest, data, hora, texto);
        rec.clear();
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(), QStringList{mensagem});
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from AGENDADORTAREFAS")).toInt(), 0);
    }

    // F7 on an open task: confirmed, finished now, the message, and the general list drops it.
    void finaliza()
    {
        tarefa(1, dataDaqui(0));
        MessageRecorder rec;
        rec.queueReply(MessageReply::Yes);
        TFrmMovAgendadorTarefas tela(nullptr, *m_f.dm, m_servicos, nullptr);
        tela.show();
        QVERIFY(tela.BtnFinaliza->isEnabled());
        QTest::keyClick(&tela, Qt::Key_F7);
        QCOMPARE(rec.texts(), (QStringList{"Confirma a finalização da tarefa?", "Tarefa finalizada com sucesso!"}));
        QVERIFY(!m_f.scalar(QStringLiteral("select AGT_DTF from AGENDADORTAREFAS where AGT_COD = 1")).isNull());
        QVERIFY(tela.CDSCadastro->IsEmpty());
        QVERIFY(!tela.BtnFinaliza->isEnabled());
    }

    // F3 changes date, time and text of an open task; F4 removes one once confirmed.
    void alteraEExclui()
    {
        tarefa(1, dataDaqui(1));
        tarefa(2, dataDaqui(2));
        MessageRecorder rec;
        TFrmMovAgendadorTarefas tela(nullptr, *m_f.dm, m_servicos, nullptr);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("AGT_COD"), 1, {}));
        tela.BtnAltera->click();
        QCOMPARE(tela.CDSCadastro->State(), dsEdit);
        QVERIFY(!tela.GrbMeses->isVisibleTo(&tela));
        tela.EdtData->setText(QDate::currentDate().addDays(5).toString(QStringLiteral("ddMMyyyy")));
        tela.EdtHora->setText(QStringLiteral("1415"));
        tela.MemDescricao->setPlainText(QStringLiteral("COBRAR DE NOVO"));
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.scalar(QStringLiteral("select AGT_DTA || ' ' || AGT_HOR || ' ' || AGT_OBS || ' ' || AGT_USU "
                                           "from AGENDADORTAREFAS where AGT_COD = 1"))
                     .toString(),
                 dataDaqui(5) + QStringLiteral(" 14:15:00.0000 COBRAR DE NOVO 2"));
        rec.queueReply(MessageReply::Yes);
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("AGT_COD"), 2, {}));
        tela.BtnExclui->click();
        QCOMPARE(m_f.scalar(QStringLiteral("select list(AGT_COD) from AGENDADORTAREFAS")).toString(),
                 QStringLiteral("1"));
    }

    // From a customer note without a task a new one starts at once with the note's text and
    // the save closes with OK; with tasks, all of them show, and a finished one is read-only.
    void origemOcorrencia()
    {
        TCamposAgenda campos;
        campos.FOrigem = TOrigem::oriColaboradorOcorrencia;
        campos.FIntegracao = 7;
        campos.FDescricao = QStringLiteral("cliente pediu retorno");
        campos.FTipoCliente = QStringLiteral("CPF");
        campos.FInscricaoCliente = QStringLiteral("52998224725");
        TParametro p;
        p.SubParametro = &campos;
        {
            MessageRecorder rec;
            TFrmMovAgendadorTarefas tela(nullptr, *m_f.dm, m_servicos, &p);
            tela.show();
            QCOMPARE(tela.CDSCadastro->State(), dsInsert);
            QVERIFY(!tela.BtnInclui->isEnabled());
            QCOMPARE(tela.MemDescricao->toPlainText(), QStringLiteral("CLIENTE PEDIU RETORNO"));
            QTest::keyClicks(tela.EdtResponsavel, "1");
            QTest::keyClicks(tela.EdtFuncionario, "2");
            tela.BtnGrava->click();
            QCOMPARE(rec.texts(), QStringList());
            QCOMPARE(tela.result(), int(QDialog::Accepted));
        }
        QCOMPARE(m_f.scalar(QStringLiteral("select AGT_ORI || '/' || AGT_INT || '/' || AGT_TIP || '/' || AGT_INF "
                                           "|| '/' || AGT_USU from AGENDADORTAREFAS"))
                     .toString(),
                 QStringLiteral("2/7/CPF/52998224725/2"));
        m_f.exec(QStringLiteral("update AGENDADORTAREFAS set AGT_DTF = current_timestamp"));
        tarefa(90, dataDaqui(3), QString(), 2, 7);
        tarefa(91, dataDaqui(3), QString(), 2, 8); // another note's
        MessageRecorder rec;
        TFrmMovAgendadorTarefas tela(nullptr, *m_f.dm, m_servicos, &p);
        tela.show();
        QCOMPARE(tela.CDSCadastro->State(), dsBrowse);
        QCOMPARE(tela.CDSCadastro->RecordCount(), 2);
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("AGT_COD"), 90, {}));
        QVERIFY(tela.BtnFinaliza->isEnabled());
        tela.CDSCadastro->First();
        if (tela.CDSCadastro->FieldByName(QStringLiteral("AGT_COD"))->AsInteger() == 90)
            tela.CDSCadastro->Next();
        QVERIFY(!tela.CDSCadastro->FieldByName(QStringLiteral("AGT_DTF"))->IsNull());
        QVERIFY(!tela.BtnAltera->isEnabled());
        QVERIFY(!tela.BtnExclui->isEnabled());
        QVERIFY(!tela.BtnFinaliza->isEnabled());
        QCOMPARE(tela.LblOrigem->text(), QStringLiteral("Origem"));
    }

    // A note's task in the general list: its origin icon opens the customer's notes with the
    // customer's name in the caption; a manual task has no icon.
    void abreOrigem()
    {
        tarefa(1, dataDaqui(1), QString(), 2, 7);
        tarefa(2, dataDaqui(2));
        MessageRecorder rec;
        QString titulo, formulario;
        rec.queueForm([&](QDialog *d) {
            formulario = QString::fromLatin1(d->metaObject()->className());
            titulo = d->windowTitle();
            return int(QDialog::Accepted);
        });
        TFrmMovAgendadorTarefas tela(nullptr, *m_f.dm, m_servicos, nullptr);
        tela.show();
        int coluna = -1;
        for (int c = 0; c < tela.DBGPesquisa->ColumnCount(); ++c)
            if (tela.DBGPesquisa->ColumnField(c)->FieldName() == QLatin1String("ORI"))
                coluna = c;
        QVERIFY(coluna >= 0);
        QVERIFY(!tela.DBGPesquisa->model()->index(0, coluna).data(Qt::DecorationRole).isNull());
        QVERIFY(tela.DBGPesquisa->model()->index(1, coluna).data(Qt::DecorationRole).isNull());
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("AGT_COD"), 1, {}));
        emit tela.DBGPesquisa->clicked(tela.DBGPesquisa->model()->index(0, coluna));
        QCOMPARE(formulario, QStringLiteral("TFrmCadClienteOcorrencia"));
        QCOMPARE(titulo, QStringLiteral("Ocorrências (ANA)"));
    }

    // F12 as a user searches: entering the box empties the list, the situation and a scheduled
    // date narrow it; each date pair keeps "from" before "to".
    void consultaF12()
    {
        tarefa(1, dataDaqui(1));
        tarefa(2, dataDaqui(8), QStringLiteral("2026-01-06 10:00"));
        tarefa(3, dataDaqui(10));
        MessageRecorder rec;
        TFrmMovAgendadorTarefas tela(nullptr, *m_f.dm, m_servicos, nullptr);
        tela.show();
        tela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        QCOMPARE(codigos(tela), QStringLiteral("1,3"));
        QVERIFY(tela.GRBSelecao->isVisible());
        tela.CbbSituacao->setFocus();
        QCOMPARE(codigos(tela), QString());
        QVERIFY(!tela.BtnInclui->isEnabled());
        tela.CbbSituacao->setCurrentIndex(tela.CbbSituacao->findText(QStringLiteral("Ambos")));
        digitaData(tela.EdtAgendadaDe, digitosDaqui(5));
        digitaData(tela.EdtAgendadaAte, digitosDaqui(2));
        tela.EdtLancadaDe->setFocus(); // a "to" before its "from" keeps the focus
        QCOMPARE(QApplication::focusWidget(), tela.EdtAgendadaAte);
        digitaData(tela.EdtAgendadaDe, digitosDaqui(9));
        tela.EdtLancadaDe->setFocus(); // a "from" after its "to" moves the "to" along
        QCOMPARE(tela.EdtAgendadaAte->text(), tela.EdtAgendadaDe->text());
        digitaData(tela.EdtAgendadaDe, digitosDaqui(5));
        digitaData(tela.EdtAgendadaAte, QStringLiteral("        "));
        QTest::keyClick(&tela, Qt::Key_F12);
        QCOMPARE(codigos(tela), QStringLiteral("2,3"));
        tela.grab().save(qEnvironmentVariable("AGENDA_GRAB", m_f.dir->filePath(QStringLiteral("agenda.png"))));
        QVERIFY(tela.BtnInclui->isEnabled());
        tela.CbbSituacao->setFocus();
        tela.CbbSituacao->setCurrentIndex(tela.CbbSituacao->findText(QStringLiteral("Finalizado")));
        QTest::keyClick(&tela, Qt::Key_F12);
        QCOMPARE(codigos(tela), QStringLiteral("2"));
        QVERIFY(!tela.BtnFinaliza->isEnabled());
        QCOMPARE(rec.texts(), QStringList());
    }

    // An unknown code or document opens its look-up when the field is left and takes the choice;
    // "..." opens it at once; a look-up closed without a choice keeps the field for typing.
    void escolhas()
    {
        MessageRecorder rec;
        TFrmMovAgendadorTarefas tela(nullptr, *m_f.dm, m_servicos, nullptr);
        tela.show();
        tela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        QTest::keyClick(&tela, Qt::Key_F2);
        QString classe;
        rec.queueForm(escolhe(&classe, "FUN_COD", 1));
        tela.EdtResponsavel->setFocus();
        QTest::keyClicks(tela.EdtResponsavel, "99");
        tela.EdtFuncionario->setFocus();
        QCOMPARE(classe, QStringLiteral("TFrmCadVendedor"));
        QCOMPARE(tela.EdtResponsavel->text(), QStringLiteral("1"));
        QCOMPARE(tela.LblResponsavel->text(), QStringLiteral("JOANA"));

        classe.clear();
        rec.queueForm(int(QDialog::Rejected));
        QTest::keyClicks(tela.EdtFuncionario, "98");
        tela.EdtData->setFocus();
        QCOMPARE(QApplication::focusWidget(), tela.EdtFuncionario);
        QVERIFY(tela.LblDestinatario->text().isEmpty());
        rec.queueForm(escolhe(&classe, "FUN_COD", 2));
        tela.BtnFuncionario->click();
        QCOMPARE(classe, QStringLiteral("TFrmCadVendedor"));
        QCOMPARE(tela.EdtFuncionario->text(), QStringLiteral("2"));
        QCOMPARE(tela.LblDestinatario->text(), QStringLiteral("PEDRO"));

        tela.CbbDestinatario->setCurrentIndex(0);
        emit tela.CbbDestinatario->activated(0);
        QVERIFY(tela.EdtInscricao->isVisible() && tela.BtnCliente->isVisible() && !tela.BtnFuncionario->isVisible());
        classe.clear();
        rec.queueForm(escolhe(&classe));
        tela.EdtInscricao->setFocus();
        QTest::keyClicks(tela.EdtInscricao, "5299");
        tela.EdtData->setFocus();
        QCOMPARE(classe, QStringLiteral("TFrmCadCliente"));
        QCOMPARE(tela.EdtInscricao->text(), QStringLiteral("52998224725"));
        QCOMPARE(tela.LblDestinatario->text(), QStringLiteral("ANA"));
        digitaData(tela.EdtData, digitosDaqui(1));
        tela.MemDescricao->setFocus();
        QTest::keyClicks(tela.MemDescricao, "visitar");
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(m_f.scalar(QStringLiteral("select AGT_USI || '/' || AGT_USU || '/' || AGT_TIP || '/' || AGT_INF "
                                           "from AGENDADORTAREFAS"))
                     .toString(),
                 QStringLiteral("1/0/CPF/52998224725"));
    }

    // A receivable note's task shows the title's icon; a click there opens the receivables
    // screen on that title; the other tasks have none.
    void abreTitulo()
    {
        m_f.exec(QStringLiteral("delete from RECEBEROCORRENCIA"));
        m_f.exec(QStringLiteral("insert into RECEBEROCORRENCIA (ORE_COD, ORE_RDT, ORE_RPE, ORE_RMC, ORE_REC) "
                                "values (5, '2027-03-04', 2, 31, 4)"));
        tarefa(1, dataDaqui(1), QString(), 3, 5);
        tarefa(2, dataDaqui(2), QString(), 2, 7);
        QStringList vistos;
        TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovReceber"), &QDialog::staticMetaObject,
                                      [&vistos](QWidget *, TParametro *p) -> QWidget * {
                                          vistos << p->WhereOrigem;
                                          return new QDialog;
                                      });
        MessageRecorder rec;
        rec.queueForm(int(QDialog::Rejected));
        TFrmMovAgendadorTarefas tela(nullptr, *m_f.dm, m_servicos, nullptr);
        tela.show();
        int coluna = -1;
        for (int c = 0; c < tela.DBGPesquisa->ColumnCount(); ++c)
            if (tela.DBGPesquisa->ColumnField(c)->FieldName() == QLatin1String("TIT"))
                coluna = c;
        QVERIFY(coluna >= 0);
        QVERIFY(!tela.DBGPesquisa->model()->index(0, coluna).data(Qt::DecorationRole).isNull());
        QVERIFY(tela.DBGPesquisa->model()->index(1, coluna).data(Qt::DecorationRole).isNull());
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("AGT_COD"), 2, {}));
        emit tela.DBGPesquisa->clicked(tela.DBGPesquisa->model()->index(1, coluna));
        QVERIFY(vistos.isEmpty());
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("AGT_COD"), 1, {}));
        emit tela.DBGPesquisa->clicked(tela.DBGPesquisa->model()->index(0, coluna));
        QCOMPARE(vistos, QStringList{QStringLiteral(" where REC_DTA = '03/04/2027'    and REC_PER = 2   and "
                                                    "REC_MCX = 31   and REC_COD = 4")});
        TFormulario::DesregistrarClasse(QStringLiteral("TFrmMovReceber"));
    }

    void contagemAoFechar_data()
    {
        QTest::addColumn<QString>("nagt");
        QTest::addColumn<QList<int>>("contagens");
        QTest::newRow("PRS_NAGT S") << "S" << QList<int>{2};
        QTest::newRow("PRS_NAGT N") << "N" << QList<int>{};
    }
    // Due open tasks are those of today or before; finished and future ones do not count.
    void contagemAoFechar()
    {
        QFETCH(QString, nagt);
        QFETCH(QList<int>, contagens);
        tarefa(1, dataDaqui(0));
        tarefa(2, dataDaqui(-4));
        tarefa(3, dataDaqui(-4), QStringLiteral("2026-01-06 10:00"));
        tarefa(4, dataDaqui(2));
        m_f.propriedades({{QStringLiteral("PRS_NAGT"), nagt}});
        m_servicos.tarefas.clear();
        MessageRecorder rec;
        TFrmMovAgendadorTarefas tela(nullptr, *m_f.dm, m_servicos, nullptr);
        tela.show();
        QCOMPARE(tela.CDSCadastro->RecordCount(), 3);
        tela.close();
        QCOMPARE(m_servicos.tarefas, contagens);
    }
};

PDV_TEST_MAIN(TstMovAgendadorTarefas)
#include "tst_movagendadortarefas.moc"
