/*
 * Covers the decisions that let an operation pass, ask for the manager password or request a
 * remote authorization. Settings are written to PROPRIEDADE, TAutorizacaoRules reads them from the
 * database, and DialogosRoteiro stands in for the dialogs so that their answers and openings can
 * be checked. MessageRecorder catches messages and input prompts. The final tests go through the
 * free routines that screens call on their data module, using a fake gate per module.
 */
#include <access/senhagerenteautorizacao.h>
#include <access/senhagerenteautorizacao_rules.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/parametro.h>
#include <tests/support/fakeautorizacao.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// The gate's dialogs as a script: what they were asked and what they answer.
struct DialogosRoteiro : AutorizacaoDialogos {
    // Grows with each dialog opened, in order, so an empty list proves that nobody was asked.
    QStringList abertos;
    // The kind passed to each authorization dialog; the input box has none and adds nothing here.
    QList<int> tipos;
    // One answer serves both authorization dialogs, so a test sees from abertos, not from the
    // answer, which of them was opened.
    ResultadoAutorizacao resposta;
    QString digitadoZelto;

    AutorizacaoDialogos &dialogos() { return *this; }

    ResultadoAutorizacao senhaGerente(FbDatabase &, const TParametroSenhaGerenteAutorizacao &p) override
    {
        abertos << QStringLiteral("senha");
        tipos << int(p.Tipo);
        return resposta;
    }
    ResultadoAutorizacao solicitaAutorizacao(FbDatabase &, const TParametroSenhaGerenteAutorizacao &p) override
    {
        abertos << QStringLiteral("remota");
        tipos << int(p.Tipo);
        return resposta;
    }
    // Records the caption, which is how pedeSenhaGerente recognises this box. It returns text
    // alone and has no separate sign for a cancel.
    QString inputBoxZelto(const QString &caption, const QString &) override
    {
        abertos << caption;
        return digitadoZelto;
    }
};

} // namespace

// Settings start empty for each test and data row, so a row that is not written really is absent.
// The database file lives in m_dir, declared before m_db so that it outlasts the connection.
class TstSenhaGerenteAutorizacaoRules : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/gate-XXXXXX")};
    FbDatabase m_db;

    // A null cha writes a text setting, type 'S' with the value in PRP_STR; otherwise it writes a
    // one-letter switch, type 'C' with the value in PRP_CHA. Matching on PRP_COD means a repeated
    // call replaces the row instead of adding another. Null arguments are stored as database
    // nulls.
    void propriedade(const QString &cod, const QString &cha, const QString &str = QString())
    {
        TestSupport::executaSql(m_db,
                                QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_CHA, PRP_STR) "
                                               "values (?, ?, ?, ?) matching (PRP_COD)"),
                                {cod, cha.isNull() ? QStringLiteral("S") : QStringLiteral("C"),
                                 cha.isNull() ? QVariant() : QVariant(cha), str.isNull() ? QVariant() : QVariant(str)});
    }
    void senhaGerente(const QString &senha) { propriedade(QStringLiteral("PRS_GSGE"), QString(), senha); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("gate.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        m_db.attach(p);
    }
    void init()
    {
        // The environment belongs to the whole process, so a support password set by one row of
        // confereSenha would otherwise reach the tests after it.
        qunsetenv("PDV_SUPPORT_PASSWORD");
        m_db.executeImmediate(QStringLiteral("delete from PROPRIEDADE"));
    }

    // Each row sets a switch letter, a manager password and the dialog's answer, then states the
    // result, the dialog opened and the note left in the list. Where no dialog is expected the
    // scripted answer is a refusal, so passing shows that it was not consulted.
    void portao_data()
    {
        QTest::addColumn<QString>("propriedade");
        QTest::addColumn<QString>("modo");        // "-" no row for the switch
        QTest::addColumn<QString>("gerente");     // "-" no row PRS_GSGE
        QTest::addColumn<bool>("dialogoOk");
        QTest::addColumn<int>("protocolo");
        QTest::addColumn<bool>("esperado");
        QTest::addColumn<QString>("aberto");
        QTest::addColumn<QString>("nota");        // user kind letter + protocol, "" none

        QTest::newRow("N passa") << "PRS_VQE" << "N" << "ABC" << false << 0 << true << "" << "";
        QTest::newRow("S passa") << "PRS_VQE" << "S" << "ABC" << false << 0 << true << "" << "";
        QTest::newRow("sem linha do switch passa") << "PRS_VQE" << "-" << "ABC" << false << 0 << true << "" << "";
        // F normally opens the remote request, but without a PRS_GSGE row the operation passes
        // with no dialog.
        QTest::newRow("sem linha da senha nada se lê") << "PRS_VQE" << "F" << "-" << false << 0 << true << "" << "";
        // A manager password made of blanks counts as none, so J has nothing to ask for.
        QTest::newRow("J sem senha de gerente passa") << "PRS_VQE" << "J" << "  " << false << 0 << true << "" << "";
        QTest::newRow("J liberado com senha") << "PRS_VQE" << "J" << "ABC" << true << 0 << true << "senha" << "G0";
        QTest::newRow("J cancelado") << "PRS_VQE" << "J" << "ABC" << false << 0 << false << "senha" << "";
        // The password dialog can itself end in a remote request. A protocol other than 0 in its
        // answer turns the note from manager, "G0", into remote authorization, "A77".
        QTest::newRow("J liberado por pedido remoto") << "PRS_VQE" << "J" << "ABC" << true << 77 << true << "senha"
                                                      << "A77";
        QTest::newRow("F autorizado") << "PRS_VQE" << "F" << "ABC" << true << 57 << true << "remota" << "A57";
        // A refusal that has a protocol is still noted, so the list can hold an entry for an
        // operation that did not pass; the next row, with protocol 0, leaves none.
        QTest::newRow("F negado fica anotado") << "PRS_VQE" << "F" << "ABC" << false << 12 << false << "remota"
                                               << "A12";
        QTest::newRow("F cancelado sem protocolo") << "PRS_VQE" << "F" << "ABC" << false << 0 << false << "remota"
                                                   << "";
        // The letter A has an effect only for PRS_BDEV among the settings tried here; elsewhere it
        // passes like N. The last two rows show the same for K, which asks for the password
        // instead of the remote request.
        QTest::newRow("A fora de PRS_BDEV passa") << "PRS_VQE" << "A" << "ABC" << false << 0 << true << "" << "";
        QTest::newRow("A em PRS_BDEV pede remoto") << "PRS_BDEV" << "A" << "ABC" << true << 5 << true << "remota"
                                                   << "A5";
        QTest::newRow("K em PRS_BDEV pede senha") << "PRS_BDEV" << "K" << "ABC" << true << 0 << true << "senha"
                                                  << "G0";
        QTest::newRow("K fora de PRS_BDEV passa") << "PRS_ISB" << "K" << "ABC" << false << 0 << true << "" << "";
    }
    void portao()
    {
        QFETCH(QString, propriedade);
        QFETCH(QString, modo);
        QFETCH(QString, gerente);
        QFETCH(bool, dialogoOk);
        QFETCH(int, protocolo);
        QFETCH(bool, esperado);
        QFETCH(QString, aberto);
        QFETCH(QString, nota);
        // "-" leaves the row out altogether, which is a different case from a row with a blank
        // value.
        if (gerente != QStringLiteral("-"))
            senhaGerente(gerente);
        // The fetched variable propriedade hides the method of the same name, hence this->.
        if (modo != QStringLiteral("-"))
            this->propriedade(propriedade, modo);

        MessageRecorder recorder;
        DialogosRoteiro roteiro;
        // The answer text starts with a blank because the gate appends it to the description:
        // "Item sem estoque" + " resposta remota." gives the expected message.
        roteiro.resposta = {dialogoOk, protocolo, protocolo ? QStringLiteral(" resposta remota.") : QString()};
        TAutorizacaoRules gate(roteiro.dialogos());
        TListaOcorrencia lista;
        QCOMPARE(gate.AutorizaOperacao(m_db, propriedade, QStringLiteral("Item sem estoque"), 6, 3,
                                       QStringLiteral("resumo"), &lista, QString()),
                 esperado);
        QCOMPARE(roteiro.abertos.join(QLatin1Char(',')), aberto);
        // The gate shows no message of its own, not even on a refusal; whatever the user is told
        // comes from the dialogs.
        QVERIFY(recorder.shown().isEmpty());
        if (nota.isEmpty()) {
            QCOMPARE(lista.Count(), 0);
            return;
        }
        QCOMPARE(lista.Count(), 1);
        const TOcorrencia &o = lista.Items(0);
        // Joins the user letter and the protocol, so tuAutorizacao with 57 reads "A57" and one
        // column checks both.
        QCOMPARE(LetraTipoUsuario(o.Usuario()) + QString::number(o.Protocolo()), nota);
        QCOMPARE(o.Tipo(), tpVenda);
        // With the manager password the gate supplies the fixed ending; with a remote
        // authorization the ending is the text of the answer.
        QCOMPARE(o.Mensagem(), nota.startsWith(QLatin1Char('G'))
                                   ? QStringLiteral("Item sem estoque liberada com senha gerente.")
                                   : QStringLiteral("Item sem estoque resposta remota."));
        // The remote request opened by the gate itself carries kind 0; the password dialog the caller's.
        QCOMPARE(roteiro.tipos.first(), aberto == QStringLiteral("remota") ? 0 : 6);
    }

    // The list is optional: an approval that would add a note must also work with a null one.
    void semListaNadaAnotaENadaQuebra()
    {
        senhaGerente(QStringLiteral("ABC"));
        propriedade(QStringLiteral("PRS_VQE"), QStringLiteral("J"));
        DialogosRoteiro roteiro;
        roteiro.resposta.ok = true;
        TAutorizacaoRules gate(roteiro.dialogos());
        QVERIFY(gate.AutorizaOperacao(m_db, QStringLiteral("PRS_VQE"), QString(), 0, 0, QString(), nullptr, QString()));
    }

    // The real dialog through the message service: lower case and blanks match, a wrong
    // password is told and the dialog stays until cancelled.
    void dialogoDeSenha_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("minúsculas com brancos") << " abc12 " << true;
        QTest::newRow("senha errada") << "errada" << false;
    }
    void dialogoDeSenha()
    {
        // The gate is built without scripted dialogs, so it opens the real form, which the
        // recorder hands to the queued function instead of waiting for a user.
        QFETCH(QString, digitado);
        QFETCH(bool, esperado);
        senhaGerente(QStringLiteral("ABC12"));
        propriedade(QStringLiteral("PRS_VQE"), QStringLiteral("J"));
        MessageRecorder recorder;
        recorder.queueForm([digitado](QDialog *form) {
            auto *dlg = qobject_cast<TFrmSenhaGerenteAutorizacao *>(form);
            // Any other form is answered with a refusal, so the failure shows up in the comparison
            // and not as a null pointer.
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->show();
            dlg->Edit->setText(digitado);
            dlg->BtnGrava->click();
            // A wrong password does not accept the dialog, so it has to be cancelled to return;
            // after the right one this click is skipped.
            if (dlg->result() != QDialog::Accepted)
                dlg->BtnCancela->click();
            return dlg->result();
        });
        TAutorizacaoRules gate;
        TListaOcorrencia lista;
        // Longer than the 300 characters of description kept in the note, so the message expected
        // below is 300 letters plus the fixed ending.
        const QString descricao = QString(350, QLatin1Char('x'));
        QCOMPARE(gate.AutorizaOperacao(m_db, QStringLiteral("PRS_VQE"), descricao, 6, 0, QString(), &lista, QString()),
                 esperado);
        QCOMPARE(recorder.texts(MessageKind::Information),
                 esperado ? QStringList() : QStringList{QStringLiteral("Senha Inválida!")});
        QCOMPARE(lista.Count(), esperado ? 1 : 0);
        if (esperado) {
            QCOMPARE(lista.Items(0).Mensagem(), QString(300, QLatin1Char('x')) + QStringLiteral(" liberada com senha gerente."));
            QCOMPARE(lista.Items(0).Usuario(), tuGerente);
            QCOMPARE(lista.Items(0).Protocolo(), 0);
        }
    }

    // Three passwords can open the gate: the setting PRS_GSGE, the second one in PRS_SSPP and the
    // one in the environment. The rows try each alone, then the cases where some or all of them
    // are blank.
    void confereSenha_data()
    {
        QTest::addColumn<QString>("gerente");
        QTest::addColumn<QString>("segunda");
        QTest::addColumn<QString>("suporte");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("esperado");
        // The stored value is in mixed case and the typed one in lower case with blanks; they
        // match, so both sides are brought to the same form.
        QTest::newRow("gerente em minúsculas com brancos") << "Abc1" << "" << "" << "  abc1 " << true;
        QTest::newRow("segunda senha") << "ABC1" << "xyz" << "" << "XYZ" << true;
        QTest::newRow("senha do suporte") << "ABC1" << "" << "zelto9" << "ZELTO9" << true;
        QTest::newRow("errada") << "ABC1" << "XYZ" << "Z9" << "QQQ" << false;
        QTest::newRow("nada configurado recusa tudo") << "" << "" << "" << "QUALQUER" << false;
        // Blank typed text equals the blank settings, yet must be refused: a password that is not
        // configured never matches.
        QTest::newRow("vazio com nada configurado") << "" << "" << "" << "" << false;
        // Here the second and support passwords are blank, so typed blanks must not match either
        // of them.
        QTest::newRow("vazio nunca passa") << "ABC1" << "" << "" << "   " << false;
    }
    void confereSenha()
    {
        QFETCH(QString, gerente);
        QFETCH(QString, segunda);
        QFETCH(QString, suporte);
        QFETCH(QString, digitado);
        QFETCH(bool, esperado);
        senhaGerente(gerente);
        propriedade(QStringLiteral("PRS_SSPP"), QString(), segunda);
        // When the column is blank the variable stays unset, as init left it.
        if (!suporte.isEmpty())
            qputenv("PDV_SUPPORT_PASSWORD", suporte.toUtf8());
        DialogosRoteiro roteiro;
        TAutorizacaoRules gate(roteiro.dialogos());
        QCOMPARE(gate.ConfereSenhaGerente(m_db, digitado), esperado);
    }

    // The length of the title selects the prompt: up to 65 characters the standard input box, from
    // 66 on inputBoxZelto. The rows at 65 and 66 fix that limit, and the others check how the
    // typed text is compared.
    void pedeSenhaGerente_data()
    {
        QTest::addColumn<int>("tamanhoTitulo");
        QTest::addColumn<QString>("digitado");   // "<cancela>" cancels the prompt
        QTest::addColumn<bool>("esperado");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<bool>("caixaPadrao");
        QTest::newRow("certa em minúsculas") << 20 << " abc1 " << true << QStringList() << true;
        QTest::newRow("errada") << 20 << "nada" << false << QStringList{"Senha inválida!"} << true;
        // Cancelling refuses without a message, unlike a wrong password, which is told to the
        // user.
        QTest::newRow("cancelada sem mensagem") << 20 << "<cancela>" << false << QStringList() << true;
        // The first eight characters are "abc1" and four blanks; trimmed, they equal the stored
        // password, and "resto" is ignored.
        QTest::newRow("corta em 8 caracteres") << 20 << "abc1    resto" << true << QStringList() << true;
        QTest::newRow("título de 65 usa a caixa padrão") << 65 << "ABC1" << true << QStringList() << true;
        QTest::newRow("título de 66 usa InputBoxZelto") << 66 << "abc1" << true << QStringList() << false;
        QTest::newRow("título longo com senha errada") << 80 << "x" << false << QStringList{"Senha inválida!"}
                                                       << false;
    }
    void pedeSenhaGerente()
    {
        QFETCH(int, tamanhoTitulo);
        QFETCH(QString, digitado);
        QFETCH(bool, esperado);
        QFETCH(QStringList, mensagens);
        QFETCH(bool, caixaPadrao);
        senhaGerente(QStringLiteral("ABC1"));
        MessageRecorder recorder;
        DialogosRoteiro roteiro;
        const bool cancela = digitado == QStringLiteral("<cancela>");
        // The answer is queued only at the prompt that the row expects, so choosing the other one
        // gives a different result.
        if (caixaPadrao)
            recorder.queueInput(cancela ? QString() : digitado, !cancela);
        else
            roteiro.digitadoZelto = digitado;
        TAutorizacaoRules gate(roteiro.dialogos());
        const QString titulo(tamanhoTitulo, QLatin1Char('T'));
        QCOMPARE(gate.PedeSenhaGerente(m_db, titulo), esperado);
        QCOMPARE(recorder.texts(MessageKind::Information), mensagens);
        if (caixaPadrao) {
            // The standard box carries the caller's title, while the other box is opened with a
            // fixed caption, checked in the else branch.
            QCOMPARE(recorder.shown().first().kind, MessageKind::Input);
            QCOMPARE(recorder.shown().first().title, titulo);
            QCOMPARE(recorder.shown().first().text, QStringLiteral("Digite a senha do gerente:"));
            // Together with the else branch this shows that a single kind of prompt was used, not
            // one after the other.
            QVERIFY(roteiro.abertos.isEmpty());
        } else {
            QCOMPARE(roteiro.abertos, QStringList{QStringLiteral("Digite a sua senha:")});
        }
    }

    // Modes S and G prompt for a password, N passes, and J and F hand over to the dialogs of the
    // gate. An empty digitado means that no prompt may appear, which autorizaVenda verifies along
    // with the result.
    void autorizaVenda_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("gerente");
        QTest::addColumn<QString>("digitado");   // "" no prompt expected
        QTest::addColumn<bool>("esperado");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("aberto");
        // S accepts either the alternative password from PRS_GSDE or the manager's; the G rows
        // below accept the manager's alone.
        QTest::newRow("S aceita a senha alternativa") << "VENDA" << "S" << "GER1" << "alt7" << true << QStringList() << "";
        QTest::newRow("S aceita a senha do gerente") << "VENDA" << "S" << "GER1" << "ger1" << true << QStringList() << "";
        QTest::newRow("S recusa outra") << "VENDA" << "S" << "GER1" << "xx" << false << QStringList{"Senha inválida!"} << "";
        QTest::newRow("G recusa a alternativa") << "VENDA" << "G" << "GER1" << "ALT7" << false
                                                << QStringList{"Senha inválida!"} << "";
        QTest::newRow("G aceita o gerente") << "VENDA" << "G" << "GER1" << "GER1" << true << QStringList() << "";
        QTest::newRow("N passa sem perguntar") << "VENDA" << "N" << "GER1" << "" << true << QStringList() << "";
        // With the manager password blank there is nothing to compare, so even G passes without a
        // prompt.
        QTest::newRow("sem senha de gerente passa") << "VENDA" << "G" << "" << "" << true << QStringList() << "";
        QTest::newRow("J vai ao portão") << "VENDA" << "J" << "GER1" << "" << true << QStringList() << "senha";
        // A pre-sale takes its letter from PRS_BEPV, here F, so the remote request opens although
        // PRS_BEV holds N.
        QTest::newRow("pré-venda lê PRS_BEPV") << "PRE_VENDA" << "F" << "GER1" << "" << true << QStringList() << "remota";
        // An unknown kind is refused without a prompt or a message, even though the N written for
        // it would let a sale pass.
        QTest::newRow("outro tipo recusa") << "OUTRO" << "N" << "GER1" << "" << false << QStringList() << "";
    }
    void autorizaVenda()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, modo);
        QFETCH(QString, gerente);
        QFETCH(QString, digitado);
        QFETCH(bool, esperado);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, aberto);
        senhaGerente(gerente);
        // Stored with a leading blank on purpose: typing "alt7" must still match.
        propriedade(QStringLiteral("PRS_GSDE"), QString(), QStringLiteral(" alt7"));
        // Only PRE_VENDA uses PRS_BEPV; VENDA and OUTRO both get their letter in PRS_BEV.
        propriedade(tipo == QStringLiteral("PRE_VENDA") ? QStringLiteral("PRS_BEPV") : QStringLiteral("PRS_BEV"), modo);
        // The other kind's letter must not be read.
        propriedade(tipo == QStringLiteral("PRE_VENDA") ? QStringLiteral("PRS_BEV") : QStringLiteral("PRS_BEPV"),
                    QStringLiteral("N"));
        MessageRecorder recorder;
        if (!digitado.isEmpty())
            recorder.queueInput(digitado);
        DialogosRoteiro roteiro;
        roteiro.resposta.ok = true;
        TAutorizacaoRules gate(roteiro.dialogos());
        QCOMPARE(gate.AutorizaVenda(m_db, QStringLiteral("Estorno de venda"), tipo), esperado);
        QCOMPARE(recorder.texts(MessageKind::Information), mensagens);
        QCOMPARE(roteiro.abertos.join(QLatin1Char(',')), aberto);
        const bool perguntou = !recorder.shown().isEmpty() && recorder.shown().first().kind == MessageKind::Input;
        // Fails both when an expected prompt is missing and when one appears that should not.
        QCOMPARE(perguntou, !digitado.isEmpty());
        if (perguntou)
            QCOMPARE(recorder.shown().first().text, QStringLiteral("Digite a senha: "));
    }

    // S and N settle the matter without asking. An empty permission defers to the switch PRS_EDEX,
    // which permissaoExcel sets to J, so the password dialog opens.
    void permissaoExcel_data()
    {
        QTest::addColumn<QString>("permissao");
        QTest::addColumn<bool>("esperado");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("aberto");
        QTest::newRow("S livre") << "S" << true << QStringList() << "";
        QTest::newRow("N bloqueada") << "N" << false
                                     << QStringList{"Permissão bloqueada para exportar documento para excel!"} << "";
        QTest::newRow("vazia vai ao portão de PRS_EDEX") << "" << true << QStringList() << "senha";
    }
    void permissaoExcel()
    {
        QFETCH(QString, permissao);
        QFETCH(bool, esperado);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, aberto);
        senhaGerente(QStringLiteral("GER1"));
        propriedade(QStringLiteral("PRS_EDEX"), QStringLiteral("J"));
        MessageRecorder recorder;
        DialogosRoteiro roteiro;
        roteiro.resposta.ok = true;
        TAutorizacaoRules gate(roteiro.dialogos());
        QCOMPARE(gate.VerificaPermissaoExcel(m_db, permissao), esperado);
        QCOMPARE(recorder.texts(MessageKind::Information), mensagens);
        QCOMPARE(roteiro.abertos.join(QLatin1Char(',')), aberto);
        // Exports reach the password dialog with kind 2.
        if (!aberto.isEmpty())
            QCOMPARE(roteiro.tipos, QList<int>{2});
    }

    // Permission L asks for the manager password directly at the input box; no PRS_EDEX row exists
    // here, so the switch plays no part. The lower-case answer matches the stored "GER1".
    void permissaoExcelComSenha()
    {
        senhaGerente(QStringLiteral("GER1"));
        MessageRecorder recorder;
        recorder.queueInput(QStringLiteral("ger1"));
        DialogosRoteiro roteiro;
        TAutorizacaoRules gate(roteiro.dialogos());
        QVERIFY(gate.VerificaPermissaoExcel(m_db, QStringLiteral("L")));
        QCOMPARE(recorder.shown().first().title, QStringLiteral("Liberar Exportação de Documento para Excel"));
    }

    // Screens call the free routines on their data module; the gate the module was given answers
    // them, and a module given none refuses instead of letting the operation through.
    void portaoDeTesteResponde()
    {
        TFrmDM::Factories() = TFrmDMFactories();
        TFrmDM dm(*TSistema::GetInstance());
        // Must run before the fake is attached, while the module still has no gate.
        QVERIFY_THROWS_EXCEPTION(ServicoAusente, AutorizaVenda(dm, QStringLiteral("Estorno"), QStringLiteral("VENDA")));
        FakeAutorizacao fake(dm);
        // The queued refusal is used up by the first call; the second gets the fake's default,
        // which approves.
        fake.queue(false);
        TListaOcorrencia lista;
        QVERIFY(!AutorizaOperacao(dm, QStringLiteral("PRS_VQE"), QStringLiteral("Item"), 6, 0, QString(), &lista));
        // A switch of 0 for the kind does not matter to the fake: its approval adds a note with
        // the same ending as the real gate's.
        QVERIFY(AutorizaOperacao(dm, QStringLiteral("PRS_BCR"), QStringLiteral("Crédito"), 0, 0, QString(), &lista));
        QCOMPARE(fake.chamadas().size(), 2);
        QCOMPARE(fake.chamadas().at(0).propriedade, QStringLiteral("PRS_VQE"));
        QCOMPARE(fake.chamadas().at(0).tipo, 6);
        // The refused call added nothing, so the single entry comes from the approved one.
        QCOMPARE(lista.Count(), 1);
        QCOMPARE(lista.Items(0).Mensagem(), QStringLiteral("Crédito liberada com senha gerente."));
    }

    // Two tills in one process: each module's screens ask their own module's gate.
    void cadaModuloSeuPortao()
    {
        TFrmDM::Factories() = TFrmDMFactories();
        TFrmDM primeiro(*TSistema::GetInstance());
        TFrmDM segundo(*TSistema::GetInstance());
        FakeAutorizacao portaoPrimeiro(primeiro);
        FakeAutorizacao portaoSegundo(segundo);
        // Opposite defaults make a mix-up visible: if both modules shared a gate, one of the two
        // calls below would get the wrong answer.
        portaoSegundo.setDefault(false);
        QVERIFY(PedeSenhaGerente(primeiro, QStringLiteral("Primeiro caixa")));
        QVERIFY(!AutorizaVenda(segundo, QStringLiteral("Segundo caixa"), QStringLiteral("VENDA")));
        // One call each, with its own title, shows that neither gate saw the other module's
        // request.
        QCOMPARE(portaoPrimeiro.chamadas().size(), 1);
        QCOMPARE(portaoPrimeiro.chamadas().first().texto, QStringLiteral("Primeiro caixa"));
        QCOMPARE(portaoSegundo.chamadas().size(), 1);
        QCOMPARE(portaoSegundo.chamadas().first().texto, QStringLiteral("Segundo caixa"));
    }
};

PDV_TEST_MAIN(TstSenhaGerenteAutorizacaoRules)
#include "tst_senhagerenteautorizacao_rules.moc"
