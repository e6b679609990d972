#include <shell/trocasenha_rules.h>

#include <core/fbdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstTrocaSenhaRules : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/trocasenha-XXXXXX")};
    FbDatabase m_db;

    QString senhaDe(int codigo)
    {
        FbTransaction tr(m_db);
        FbStatement st(tr, QStringLiteral("select FUN_SEN from FUNCIONARIO where FUN_COD = ?"));
        st.setParam(0, codigo);
        st.execute();
        return st.next() ? st.value(0).toString() : QStringLiteral("<nenhum>");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("trocasenha.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        m_db.attach(p);
    }
    void init()
    {
        m_db.executeImmediate(QStringLiteral("delete from FUNCIONARIO"));
        m_db.executeImmediate(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND, FUN_SIT) "
                                             "values (10, 'ANA', 'VELHA ', 'S', 'A')"));
        m_db.executeImmediate(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND, FUN_SIT) "
                                             "values (20, 'BETO', 'BETO', 'N', 'A')"));
    }

    void grava_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("nova");
        QTest::addColumn<QString>("confirma");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravada");
        QTest::newRow("troca") << "10" << "VELHA" << "NOVA123" << "NOVA123" << "Nova Senha Atualizada com Sucesso."
                               << "NOVA123";
        QTest::newRow("quinze caracteres") << "10" << "VELHA" << "ABCDEFGHIJKLMNO" << "ABCDEFGHIJKLMNO"
                                           << "Nova Senha Atualizada com Sucesso." << "ABCDEFGHIJKLMNO";
        QTest::newRow("sem vendedor") << "" << "VELHA" << "N" << "N" << "Favor Informar o Vendedor!" << "VELHA ";
        QTest::newRow("senha atual errada") << "10" << "OUTRA" << "N" << "N" << "Senha Inválida! Favor Verificar!"
                                            << "VELHA ";
        QTest::newRow("não é vendedor") << "20" << "BETO" << "N" << "N" << "Senha Inválida! Favor Verificar!"
                                        << "VELHA ";
        QTest::newRow("nova vazia") << "10" << "VELHA" << "" << "" << "Favor Informar a Nova Senha!" << "VELHA ";
        QTest::newRow("confirmação diferente") << "10" << "VELHA" << "A1" << "A2"
                                               << "Nova Senha Inválida! Favor Verificar!" << "VELHA ";
        QTest::newRow("senha com aspas fica como digitada") << "10" << "VELHA" << "A'B" << "A'B"
                                                           << "Nova Senha Atualizada com Sucesso." << "A'B";
    }
    void grava()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, atual);
        QFETCH(QString, nova);
        QFETCH(QString, confirma);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravada);
        FbTransaction transacao(m_db, false);
        TTrocaSenhaRules rules(transacao);
        const ResultadoTrocaSenha r = rules.Grava(codigo, atual, nova, confirma);
        QCOMPARE(r.mensagem, mensagem);
        QCOMPARE(r.ok, mensagem == QStringLiteral("Nova Senha Atualizada com Sucesso."));
        QVERIFY(!transacao.isActive());
        QCOMPARE(senhaDe(10), gravada);
    }

    void saiDosCampos()
    {
        FbTransaction transacao(m_db, false);
        TTrocaSenhaRules rules(transacao);
        QVERIFY(rules.SaiVendedor(QStringLiteral("10")).ok);
        QCOMPARE(rules.SaiVendedor(QStringLiteral("20")).mensagem, QStringLiteral("Vendedor não Cadastrado!"));
        QVERIFY(TTrocaSenhaRules::SaiConfirmacao(QStringLiteral("A"), QStringLiteral("A")).ok);
        const ResultadoTrocaSenha r = TTrocaSenhaRules::SaiConfirmacao(QStringLiteral("A"), QStringLiteral("B"));
        QCOMPARE(r.mensagem, QStringLiteral("Nova Senha Inválida! Favor Verificar!"));
        QCOMPARE(r.foco, ResultadoTrocaSenha::Foco::NovaSenha);
    }

    void transacaoAbertaDesfeitaAntes()
    {
        FbTransaction transacao(m_db);
        {
            FbStatement st(transacao, QStringLiteral("update FUNCIONARIO set FUN_NOM = 'PERDIDO' where FUN_COD = 20"));
            st.execute();
        }
        TTrocaSenhaRules rules(transacao);
        QVERIFY(rules.Grava(QStringLiteral("10"), QStringLiteral("VELHA"), QStringLiteral("X"), QStringLiteral("X")).ok);
        FbTransaction leitura(m_db);
        FbStatement st(leitura, QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = 20"));
        st.execute();
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toString(), QStringLiteral("BETO"));
    }
};

PDV_TEST_MAIN(TstTrocaSenhaRules)
#include "tst_trocasenha_rules.moc"
