/*
 * Checks how an operator is found by code or by password, first through the Funcionarios lookups
 * and TInformaOperadorRules, then through the real dialog. Five employees inserted once serve all
 * the tests, which only read them. The dialog test opens the same database file through a data
 * module of its own.
 */
#include <access/informaoperador.h>
#include <access/informaoperador_rules.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

using Confirmacao = TInformaOperadorRules::Confirmacao;
// Lets the enum be stored in a QVariant, which addColumn and QFETCH need; it must come before the
// class that uses them.
Q_DECLARE_METATYPE(TInformaOperadorRules::Confirmacao)

class TstInformaOperadorRules : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/operador-XXXXXX")};
    // Destroyed before m_dir, because members go in reverse order, so the database is released
    // before its folder is deleted.
    FbDatabase m_db;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        TestSupport::useTestLockFolder();
        const QString path = m_dir.filePath(QStringLiteral("operador.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        m_db.attach(p);
        // Each row covers one case: 10 an active salesperson, 20 active but not a salesperson, 30
        // an inactive salesperson, 40 and 41 two people sharing a password. The expected codes and
        // names below depend on these values.
        const char *const linhas[] = {
            "(10, 'ANA VENDEDORA', 'ANA1', 'S', 'A')",
            "(20, 'BETO CAIXA', 'BETO2', 'N', 'A')",
            "(30, 'CARLA INATIVA', 'CARLA3', 'S', 'I')",
            "(40, 'DAVI', 'IGUAL', 'S', 'A')",
            "(41, 'EVA', 'IGUAL', 'S', 'A')",
        };
        for (const char *l : linhas)
            m_db.executeImmediate(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND, FUN_SIT) "
                                                 "values ") + QLatin1String(l));
    }

    // The operator look-ups only read: the till's kept read-only transaction serves them, so
    // none makes the engine write a transaction start.
    void consultasSemTransacaoDeEscrita()
    {
        // Read after the inserts above, so the comparison at the end measures the lookups alone.
        const qint64 antes = m_db.activity().readWriteStarts;
        QString nome;
        QVERIFY(Funcionarios::Localiza(m_db, 10, true, &nome));
        // Employee 30 is inactive yet found here: LocalizaVendedor looks at the salesperson mark,
        // not at FUN_SIT. The localiza rows show TInformaOperadorRules refusing the same code.
        QVERIFY(Funcionarios::LocalizaVendedor(m_db, 30, &nome));
        QVERIFY(Funcionarios::ConfereSenha(m_db, 10, QStringLiteral("ANA1")));
        QCOMPARE(Funcionarios::PorSenha(m_db, QStringLiteral("IGUAL"), &nome), 40);
        QVERIFY(Funcionarios::SenhaAtualConfere(m_db, 10, QStringLiteral("ANA1")));
        QCOMPARE(m_db.activity().readWriteStarts, antes);
    }

    void localiza_data()
    {
        QTest::addColumn<QString>("paramer");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("nome");   // "" not found: the chooser opens
        QTest::newRow("vendedora sem parâmetro") << "" << 10 << "ANA VENDEDORA";
        // Without a parameter only salespeople are accepted, so 20 is refused; the next row finds
        // the same code once the parameter is "N".
        QTest::newRow("não vendedor sem parâmetro abre a escolha") << "" << 20 << "";
        QTest::newRow("não vendedor com parâmetro N") << "N" << 20 << "BETO CAIXA";
        // The "N" parameter lifts the salesperson condition but not the one on being active.
        QTest::newRow("inativa nunca") << "N" << 30 << "";
    }
    void localiza()
    {
        QFETCH(QString, paramer);
        QFETCH(int, codigo);
        QFETCH(QString, nome);
        TInformaOperadorRules rules(m_db, paramer, false);
        QString achado;
        QCOMPARE(rules.LocalizaOperador(codigo, &achado), !nome.isEmpty());
        // After a refusal the name must still be empty, so a caller cannot show someone who was
        // not accepted.
        QCOMPARE(achado, nome);
    }

    // The porSenha column selects the mode in which the password alone identifies the operator.
    // Refused rows expect code 0, the value achado starts with, so a refusal must not report a
    // code.
    void confirma_data()
    {
        QTest::addColumn<QString>("paramer");
        QTest::addColumn<bool>("porSenha");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<Confirmacao>("esperado");
        QTest::addColumn<int>("codigoEncontrado");
        QTest::newRow("código e senha") << "" << false << "10" << "ANA1" << Confirmacao::Ok << 10;
        // A blank code is reported as a missing operator even though the password belongs to
        // somebody.
        QTest::newRow("sem código") << "" << false << " " << "ANA1" << Confirmacao::SemOperador << 0;
        QTest::newRow("senha de outro") << "" << false << "10" << "BETO2" << Confirmacao::SenhaInvalida << 0;
        QTest::newRow("inativa com a senha certa") << "N" << false << "30" << "CARLA3" << Confirmacao::SenhaInvalida
                                                   << 0;
        // Blanks around the password are ignored. Operator 20 is not a salesperson and no
        // parameter is given, so the salesperson condition does not apply in this mode.
        QTest::newRow("só a senha") << "" << true << "" << " BETO2 " << Confirmacao::Ok << 20;
        // Both 40 and 41 have this password; the lower code is expected.
        QTest::newRow("só a senha pega o primeiro") << "" << true << "" << "IGUAL" << Confirmacao::Ok << 40;
        QTest::newRow("só a senha de inativa") << "" << true << "" << "CARLA3" << Confirmacao::SenhaInvalida << 0;
        // The quotes must reach the database as plain data; if they became part of the statement,
        // the condition would match some employee.
        QTest::newRow("só a senha que tenta mudar o comando") << "" << true << "" << "' or '1'='1"
                                                             << Confirmacao::SenhaInvalida << 0;
        QTest::newRow("só a senha vazia") << "" << true << "" << "" << Confirmacao::SenhaInvalida << 0;
        // A parameter brings the code field back even with porSenha set, which agrees with the
        // visible panel in painelDoOperador.
        QTest::newRow("com parâmetro o código volta") << "N" << true << "20" << "BETO2" << Confirmacao::Ok << 20;
    }
    void confirma()
    {
        QFETCH(QString, paramer);
        QFETCH(bool, porSenha);
        QFETCH(QString, codigo);
        QFETCH(QString, senha);
        QFETCH(Confirmacao, esperado);
        QFETCH(int, codigoEncontrado);
        TInformaOperadorRules rules(m_db, paramer, porSenha);
        int achado = 0;
        // The name output is optional, so null is passed for it.
        QCOMPARE(rules.Confirma(codigo, senha, &achado, nullptr), esperado);
        QCOMPARE(achado, codigoEncontrado);
    }

    // The operator panel is hidden only when porSenha is set and no parameter is given; the height
    // then drops by 28, from 122 to 94.
    void painelDoOperador_data()
    {
        QTest::addColumn<QString>("paramer");
        QTest::addColumn<bool>("porSenha");
        QTest::addColumn<bool>("visivel");
        QTest::addColumn<int>("altura");
        QTest::newRow("normal") << "" << false << true << 122;
        QTest::newRow("só a senha") << "" << true << false << 94;
        QTest::newRow("só a senha com parâmetro") << "N" << true << true << 122;
    }
    void painelDoOperador()
    {
        QFETCH(QString, paramer);
        QFETCH(bool, porSenha);
        QFETCH(bool, visivel);
        QFETCH(int, altura);
        TInformaOperadorRules rules(m_db, paramer, porSenha);
        QCOMPARE(rules.OperadorVisivel(), visivel);
        QCOMPARE(rules.Altura(), altura);
    }

    void dialogoPorSenhaDevolveOCodigo()
    {
        MessageRecorder recorder;
        // Resets the factories before the module is built, so it starts from the defaults whatever
        // was set earlier.
        TFrmDM::Factories() = TFrmDMFactories();
        TFrmDM dm(*TSistema::GetInstance());
        dm.Conectar(m_dir.filePath(QStringLiteral("operador.fdb")));
        TFrmInformaOperador dlg(nullptr, dm, QString(), QString(), true);
        dlg.show();
        QVERIFY(dlg.PnlInformaOperador->isHidden());
        dlg.EdtSenha->setText(QStringLiteral("WRONG"));
        // F8 acts as the save key. A wrong password leaves the dialog usable, so the second
        // attempt is made on the same one.
        QTest::keyClick(&dlg, Qt::Key_F8);
        QCOMPARE(recorder.texts(MessageKind::Information), QStringList{QStringLiteral("Senha inválida!")});
        dlg.EdtSenha->setText(QStringLiteral("ANA1"));
        QTest::keyClick(&dlg, Qt::Key_F8);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The code and name are filled in although their panel is hidden, because callers read the
        // operator from these fields.
        QCOMPARE(dlg.EdtOperador->text(), QStringLiteral("10"));
        QCOMPARE(dlg.PnlOperador->text(), QStringLiteral("ANA VENDEDORA"));
    }
};

PDV_TEST_MAIN(TstInformaOperadorRules)
#include "tst_informaoperador_rules.moc"
