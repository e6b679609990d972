// The employee and salesperson registration: the lists by mode, situation and the sale's
// exclusion of employees barred from selling, a new employee's defaults and password check, F4 that
// only unmarks a salesperson in a shop linked to the head office, and the pick list the sale's
// screens open by class name.
#include <registrations/cadvendedor.h>

#include <access/informaoperador_rules.h>
#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

class TstCadVendedor : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    static QStringList codigosVendedor(const TFrmCadVendedor &tela)
    {
        QStringList l;
        TClientDataSet *ds = tela.CDSCadastro;
        for (ds->First(); !ds->Eof(); ds->Next())
            l << ds->FieldByName(QStringLiteral("FUN_COD"))->AsString();
        l.sort();
        return l;
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        RegistraTelaCadVendedor(*m_f.dm);
        // 1 active salesperson, 2 inactive salesperson, 3 active clerk, 4 salesperson barred from selling.
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND, FUN_SIT, FUN_BRV, FUN_TIP, "
                                "FUN_INF) values (1, 'ANA', '1', 'S', 'A', 'N', 'CPF', '12345678909')"));
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND, FUN_SIT, FUN_BRV) values "
                                "(2, 'BETO', 'S', 'I', 'N')"));
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND, FUN_SIT, FUN_BRV) values "
                                "(3, 'CAIO', 'N', 'A', 'N')"));
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND, FUN_SIT, FUN_BRV) values "
                                "(4, 'DORA', 'S', 'A', 'S')"));
    }
    void cleanup() { m_f.desmonta(); }

    void listas_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("semBloqueados");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("vendedores ativos") << "S" << "" << 0 << "Vendedores" << QStringList{"1", "4"};
        QTest::newRow("vendedores inativos") << "S" << "" << 1 << "Vendedores" << QStringList{"2"};
        QTest::newRow("vendedores ambos") << "S" << "" << 2 << "Vendedores" << QStringList{"1", "2", "4"};
        QTest::newRow("funcionários ativos") << "" << "" << 0 << "Funcionários" << QStringList{"1", "3", "4"};
        QTest::newRow("funcionários ambos") << "" << "" << 2 << "Funcionários" << QStringList{"1", "2", "3", "4"};
        QTest::newRow("pagamento sem bloqueados") << "S" << "S" << 0 << "Vendedores" << QStringList{"1"};
        QTest::newRow("pagamento, ambos, sem bloqueados") << "S" << "S" << 2 << "Vendedores" << QStringList{"1", "2"};
    }
    void listas()
    {
        QFETCH(QString, modo);
        QFETCH(QString, semBloqueados);
        QFETCH(int, situacao);
        QFETCH(QString, titulo);
        QFETCH(QStringList, codigos);
        MessageRecorder rec;
        TFrmCadVendedor tela(nullptr, *m_f.dm, false, modo, QStringLiteral("S"), semBloqueados);
        QCOMPARE(tela.windowTitle(), titulo);
        tela.CbbSituacao->setCurrentIndex(situacao);
        tela.BtnConsulta->click();
        QCOMPARE(codigosVendedor(tela), codigos);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    // A new salesperson: next code, "CPF", active, not barred; saved with the password typed and
    // the name in capitals.
    void novoVendedor()
    {
        MessageRecorder rec;
        TFrmCadVendedor tela(nullptr, *m_f.dm, false, QStringLiteral("S"), QStringLiteral("S"));
        tela.show();
        tela.BtnInclui->click();
        TClientDataSet *ds = tela.CDSCadastro;
        QCOMPARE(ds->State(), dsInsert);
        QCOMPARE(ds->FieldByName(QStringLiteral("FUN_COD"))->AsInteger(), 5);
        QCOMPARE(ds->FieldByName(QStringLiteral("FUN_VND"))->AsString(), QStringLiteral("S"));
        QCOMPARE(ds->FieldByName(QStringLiteral("FUN_TIP"))->AsString(), QStringLiteral("CPF"));
        QCOMPARE(ds->FieldByName(QStringLiteral("FUN_SIT"))->AsString(), QStringLiteral("A"));
        QCOMPARE(ds->FieldByName(QStringLiteral("FUN_BRV"))->AsString(), QStringLiteral("N"));
        QTest::keyClicks(tela.DBENome, QStringLiteral("eva lima"));
        QTest::keyClicks(tela.EdtSenha, QStringLiteral("x7k"));
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.scalar(QStringLiteral("select FUN_NOM || '/' || FUN_SEN || '/' || FUN_VND from FUNCIONARIO "
                                           "where FUN_COD = 5"))
                     .toString()
                     .trimmed(),
                 QStringLiteral("EVA LIMA/x7k/S"));
        // The list again, on the new salesperson; the typed password is gone from the screen.
        QCOMPARE(ds->State(), dsBrowse);
        QCOMPARE(ds->FieldByName(QStringLiteral("FUN_COD"))->AsInteger(), 5);
        QVERIFY(tela.EdtSenha->text().isEmpty());
    }

    // A salesperson is never saved without a password (the code is no password); an employee who
    // is not a salesperson may have none; a stored password is neither shown nor lost by a change.
    void senhaVendedor_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("codigo");   // 0: a new employee
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravada"); // FUN_SEN afterwards; "-" no row
        QTest::newRow("vendedor novo sem senha") << "S" << 0 << "" << "Favor Informar a Senha do Vendedor!" << "-";
        QTest::newRow("vendedor novo com senha") << "S" << 0 << "abc" << "" << "abc";
        QTest::newRow("funcionário novo sem senha") << "" << 0 << "" << "" << "";
        QTest::newRow("alteração mantém a senha") << "S" << 1 << "" << "" << "1";
        QTest::newRow("alteração troca a senha") << "S" << 1 << "nova" << "" << "nova";
        QTest::newRow("vendedor guardado sem senha alterado") << "" << 2 << "" << "Favor Informar a Senha do Vendedor!"
                                                              << "";
        QTest::newRow("funcionário guardado sem senha alterado") << "" << 3 << "" << "" << "";
    }
    void senhaVendedor()
    {
        QFETCH(QString, modo);
        QFETCH(int, codigo);
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravada);
        MessageRecorder rec;
        TFrmCadVendedor tela(nullptr, *m_f.dm, false, modo, QStringLiteral("S"));
        tela.CbbSituacao->setCurrentIndex(2);
        tela.BtnConsulta->click();
        tela.show();
        if (codigo) {
            QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("FUN_COD"), codigo));
            tela.BtnAltera->click();
            QVERIFY(tela.EdtSenha->text().isEmpty());
        } else {
            tela.BtnInclui->click();
            QTest::keyClicks(tela.DBENome, QStringLiteral("nova"));
        }
        const int cod = codigo ? codigo : tela.CDSCadastro->FieldByName(QStringLiteral("FUN_COD"))->AsInteger();
        QTest::keyClicks(tela.EdtSenha, senha);
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(int(tela.CDSCadastro->State()), mensagem.isEmpty() ? int(dsBrowse) : (codigo ? int(dsEdit) : int(dsInsert)));
        const QString onde = QStringLiteral("FUN_COD = %1").arg(cod);
        if (gravada == QLatin1String("-")) {
            QCOMPARE(m_f.conta(QStringLiteral("FUNCIONARIO"), onde), 0);
            return;
        }
        QCOMPARE(m_f.scalar(QStringLiteral("select coalesce(FUN_SEN, '') from FUNCIONARIO where ") + onde)
                     .toString()
                     .trimmed(),
                 gravada);
    }

    // F4: a shop linked to the head office takes only the salesperson mark away, after its
    // question; the one that keeps its registrations deletes the row; a clerk list in a linked
    // shop does nothing.
    void exclusao_data()
    {
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("pergunta");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("vendedor");
        QTest::newRow("ligada à matriz") << "N" << "S" << "Confirma a exclusão do vendedor?" << 1 << "N";
        QTest::newRow("cadastro próprio") << "S" << "S" << "Confirma a exclusão?" << 0 << "";
        QTest::newRow("funcionários na loja ligada") << "N" << "" << "" << 1 << "S";
    }
    void exclusao()
    {
        QFETCH(QString, off);
        QFETCH(QString, modo);
        QFETCH(QString, pergunta);
        QFETCH(int, linhas);
        QFETCH(QString, vendedor);
        m_f.propriedades({{QStringLiteral("PRS_OFF"), off}});
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TFrmCadVendedor tela(nullptr, *m_f.dm, false, modo);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("FUN_COD"), 1));
        // The head office's employees are neither added nor changed here.
        QCOMPARE(tela.BtnInclui->isEnabled(), off == QLatin1String("S"));
        QCOMPARE(tela.BtnAltera->isEnabled(), off == QLatin1String("S"));
        if (tela.BtnExclui->isEnabled())
            tela.BtnExclui->click();
        QCOMPARE(rec.texts(MessageKind::Confirmation), pergunta.isEmpty() ? QStringList() : QStringList{pergunta});
        QCOMPARE(m_f.conta(QStringLiteral("FUNCIONARIO"), QStringLiteral("FUN_COD = 1")), linhas);
        if (linhas)
            QCOMPARE(m_f.scalar(QStringLiteral("select FUN_VND from FUNCIONARIO where FUN_COD = 1")).toString().trimmed(),
                     vendedor);
        // An unmarked salesperson leaves the salespeople list.
        if (modo == QLatin1String("S"))
            QVERIFY(!codigosVendedor(tela).contains(QStringLiteral("1")));
    }

    // The sale's chooser opens the registration by class name: salespeople not barred from
    // selling, the chosen one's code, name and document back; cancelled gives nothing.
    void escolhePeloNome()
    {
        MessageRecorder rec;
        QStringList listados;
        QString titulo;
        rec.queueForm([&](QDialog *d) {
            auto *tela = qobject_cast<TFrmCadVendedor *>(d);
            if (!tela)
                return int(QDialog::Rejected);
            titulo = tela->windowTitle();
            listados = codigosVendedor(*tela);
            tela->CDSCadastro->Locate(QStringLiteral("FUN_COD"), 1);
            tela->setResult(QDialog::Accepted);
            return int(QDialog::Accepted);
        });
        FuncionarioEscolhido f;
        QVERIFY(escolheFuncionario(true, true, f));
        QCOMPARE(titulo, QStringLiteral("Vendedores"));
        QCOMPARE(listados, (QStringList{"1"}));
        QCOMPARE(f.FUN_COD, 1);
        QCOMPARE(f.FUN_NOM, QStringLiteral("ANA"));
        QCOMPARE(f.FUN_TIP, QStringLiteral("CPF"));
        QCOMPARE(f.FUN_INF, QStringLiteral("12345678909"));
        // Payroll: every active employee, captioned "Funcionários"; cancelled.
        rec.queueForm([&](QDialog *d) {
            titulo = d->windowTitle();
            return int(QDialog::Rejected);
        });
        FuncionarioEscolhido nenhum;
        QVERIFY(!escolheFuncionario(false, false, nenhum));
        QCOMPARE(titulo, QStringLiteral("Funcionários"));
        QCOMPARE(nenhum.FUN_COD, 0);
    }
    // The chooser shown as the cashier sees it: the list opens with the grid focused, so the
    // first Enter (the scanner's) picks the salesperson it stands on.
    void enterEscolhe()
    {
        MessageRecorder rec;
        QString foco;
        rec.queueForm([&](QDialog *d) {
            d->show();
            d->activateWindow();
            if (!QTest::qWaitForWindowActive(d))
                return int(QDialog::Rejected);
            QWidget *w = d->focusWidget();
            foco = w ? w->objectName() : QString();
            QTest::keyClick(w ? w : d, Qt::Key_Return);
            return d->result();
        });
        FuncionarioEscolhido f;
        QVERIFY(escolheFuncionario(true, true, f));
        QCOMPARE(foco, QStringLiteral("DBGPesquisa"));
        QCOMPARE(f.FUN_COD, 1);
    }
};

PDV_TEST_MAIN(TstCadVendedor)
#include "tst_cadvendedor.moc"
