#include <shell/carregapropriedades.h>
#include <access/senhagerenteautorizacao_rules.h>
#include <shell/trocasenhagerente_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstTrocaSenhaGerenteRules : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/trocagerente-XXXXXX")};
    FbDatabase m_db;
    TClientDataSet m_prop;
    int m_recargas = 0;

    void recarrega()
    {
        ++m_recargas;
        TPropriedades::Carrega(m_db, m_prop, false);
    }
    QVariant gravada()
    {
        FbTransaction tr(m_db);
        FbStatement st(tr, QStringLiteral("select PRP_STR from PROPRIEDADE where PRP_COD = 'PRS_GSGE'"));
        st.execute();
        return st.next() ? st.value(0) : QVariant(QStringLiteral("<sem linha>"));
    }

private slots:
    void initTestCase()
    {
        qunsetenv("PDV_SUPPORT_PASSWORD");
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("trocagerente.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        m_db.attach(p);
        TPropriedades::DefineCampos(m_prop);
    }
    void init()
    {
        m_db.executeImmediate(QStringLiteral("delete from PROPRIEDADE"));
        m_db.executeImmediate(QStringLiteral("insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_STR) "
                                             "values ('PRS_GSGE', 'S', 'velha ')"));
        m_recargas = 0;
        recarrega();
        m_recargas = 0;
    }

    void grava_data()
    {
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("nova");
        QTest::addColumn<QString>("confirma");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravada");
        QTest::newRow("troca e apara") << "VELHA" << "NOVA1 " << "NOVA1 " << "Nova Senha Atualizada com Sucesso."
                                       << "NOVA1";
        QTest::newRow("atual errada") << "OUTRA" << "NOVA1" << "NOVA1" << "Senha Inválida! Favor Verificar!"
                                      << "velha ";
        QTest::newRow("nova vazia") << "VELHA" << "" << "" << "Favor Informar a Nova Senha!" << "velha ";
        QTest::newRow("mais de 8 caracteres nunca confere") << "VELHA" << "ABCDEFGHI" << "ABCDEFGHI"
                                                           << "Nova Senha Inválida! Favor Verificar!" << "velha ";
        QTest::newRow("confirmação diferente") << "VELHA" << "A" << "B" << "Nova Senha Inválida! Favor Verificar!"
                                               << "velha ";
    }
    void grava()
    {
        QFETCH(QString, atual);
        QFETCH(QString, nova);
        QFETCH(QString, confirma);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravada);
        FbTransaction transacao(m_db, false);
        TTrocaSenhaGerenteRules rules(transacao, m_prop, [this] { recarrega(); });
        const ResultadoTrocaSenha r = rules.Grava(atual, nova, confirma);
        QCOMPARE(r.mensagem, mensagem);
        QCOMPARE(this->gravada().toString(), gravada);
        QCOMPARE(m_recargas, r.ok ? 1 : 0);
    }

    // The reloaded row and the gate both see the new password at once.
    void proximaChecagemUsaANova()
    {
        FbTransaction transacao(m_db, false);
        TTrocaSenhaGerenteRules rules(transacao, m_prop, [this] { recarrega(); });
        QVERIFY(rules.Grava(QStringLiteral("VELHA"), QStringLiteral("NOVA1"), QStringLiteral("NOVA1")).ok);
        QCOMPARE(m_prop.FieldByName(QStringLiteral("PRS_GSGE"))->AsString().trimmed(), QStringLiteral("NOVA1"));
        TAutorizacaoRules gate;
        QVERIFY(gate.ConfereSenhaGerente(m_db, QStringLiteral("nova1")));
        QVERIFY(!gate.ConfereSenhaGerente(m_db, QStringLiteral("VELHA")));
        // A second change checks against the reloaded row.
        QVERIFY(rules.Grava(QStringLiteral("NOVA1"), QStringLiteral("TERCEIRA"), QStringLiteral("TERCEIRA")).ok);
    }

    void semLinhaCriaASenha()
    {
        m_db.executeImmediate(QStringLiteral("delete from PROPRIEDADE"));
        recarrega();
        FbTransaction transacao(m_db, false);
        TTrocaSenhaGerenteRules rules(transacao, m_prop, [this] { recarrega(); });
        const ResultadoTrocaSenha r = rules.Grava(QString(), QStringLiteral("PRIMEIRA"), QStringLiteral("PRIMEIRA"));
        QVERIFY(r.ok);
        QCOMPARE(gravada().toString(), QStringLiteral("PRIMEIRA"));
        TAutorizacaoRules gate;
        QVERIFY(gate.ConfereSenhaGerente(m_db, QStringLiteral("PRIMEIRA")));
    }
};

PDV_TEST_MAIN(TstTrocaSenhaGerenteRules)
#include "tst_trocasenhagerente_rules.moc"
