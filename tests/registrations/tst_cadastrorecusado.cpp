// A registration saved through the registration base that the database refuses once (another
// till holds a row the save writes, or a trigger says no): the screen stays on the record as it
// was typed, and F8 again stores the one record, whole, and nothing else. A table over screens.
#include <registrations/cadestado.h>
#include <registrations/cadgrupocliente.h>
#include <registrations/cadplano.h>

#include <core/clientdataset.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/conflitoinjetado.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

namespace {

struct TelaRecusada {
    std::function<std::unique_ptr<TFrmCadastro>(TFrmDM &)> abre;
    QString tabela;
    QString chave;                    // the condition that finds the record
    QList<QPair<QString, QString>> campos; // typed: field, text
    QString guardado;                 // the columns read back, "a|b"
    QPair<QString, QString> altera;   // F3: the field changed and its new text
};

QMap<QString, TelaRecusada> telasRecusadas()
{
    return {
        {QStringLiteral("plano de contas"),
         {[](TFrmDM &dm) { return std::unique_ptr<TFrmCadastro>(new TFrmCadPlano(nullptr, dm, false)); },
          QStringLiteral("PLANODECONTAS"),
          QStringLiteral("PLA_COD = 9"),
          {{QStringLiteral("PLA_COD"), QStringLiteral("9")},
           {QStringLiteral("PLA_CTB"), QStringLiteral("101003")},
           {QStringLiteral("PLA_NOM"), QStringLiteral("AGUA")}},
          QStringLiteral("PLA_CTB || '|' || PLA_NOM || '|' || PLA_TIP"),
          {QStringLiteral("PLA_NOM"), QStringLiteral("AGUA E ESGOTO")}}},
        {QStringLiteral("estado"),
         {[](TFrmDM &dm) { return std::unique_ptr<TFrmCadastro>(new TFrmCadEstado(nullptr, dm, false)); },
          QStringLiteral("ESTADO"),
          QStringLiteral("EST_SIG = 'RJ'"),
          {{QStringLiteral("EST_SIG"), QStringLiteral("RJ")}, {QStringLiteral("EST_NOM"), QStringLiteral("RIO")}},
          QStringLiteral("EST_NOM || '|' || EST_REG"),
          {QStringLiteral("EST_NOM"), QStringLiteral("RIO DE JANEIRO")}}},
        {QStringLiteral("grupo de clientes"),
         {[](TFrmDM &dm) { return std::unique_ptr<TFrmCadastro>(new TFrmCadGrupoCliente(nullptr, dm, false)); },
          QStringLiteral("GRUPOCLIENTE"),
          QStringLiteral("GRC_NOM = 'ATACADO'"),
          {{QStringLiteral("GRC_NOM"), QStringLiteral("ATACADO")}},
          QStringLiteral("GRC_NOM || '|' || coalesce(GRC_FVI, 0)"),
          {QStringLiteral("GRC_FVI"), QStringLiteral("100")}}},
    };
}

} // namespace

class TstCadastroRecusado : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/cadrecusado-data")));
    }
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanup() { m_f.desmonta(); }

    void recusadaUmaVezEGravadaDeNovo_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<bool>("alteracao");
        for (const QString &tela : telasRecusadas().keys()) {
            QTest::newRow(qPrintable(tela + QStringLiteral(", outro caixa segura a linha")))
                << tela << "conflito" << false;
            QTest::newRow(qPrintable(tela + QStringLiteral(", o banco recusa"))) << tela << "gatilho" << false;
            QTest::newRow(qPrintable(tela + QStringLiteral(", alteração e outro caixa segura a linha")))
                << tela << "conflito" << true;
            QTest::newRow(qPrintable(tela + QStringLiteral(", alteração e o banco recusa")))
                << tela << "gatilho" << true;
        }
    }
    void recusadaUmaVezEGravadaDeNovo()
    {
        QFETCH(QString, tela);
        QFETCH(QString, recusa);
        QFETCH(bool, alteracao);
        TelaRecusada t = telasRecusadas().value(tela);
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        std::unique_ptr<TFrmCadastro> f = t.abre(*m_f.dm);
        f->show();
        f->BtnInclui->click();
        TClientDataSet &ds = *f->CDSCadastro;
        QCOMPARE(ds.State(), dsInsert);
        for (const auto &[campo, texto] : t.campos)
            ds.FieldByName(campo)->SetAsString(texto);
        if (alteracao) {
            f->BtnGrava->click();
            QCOMPARE(ds.State(), dsBrowse);
            QVERIFY(ds.Locate(t.campos.first().first, t.campos.first().second));
            f->BtnAltera->click();
            QCOMPARE(ds.State(), dsEdit);
            ds.FieldByName(t.altera.first)->SetAsString(t.altera.second);
            bool trocado = false;
            for (auto &c : t.campos)
                if (c.first == t.altera.first) {
                    c.second = t.altera.second;
                    trocado = true;
                }
            if (!trocado)
                t.campos << t.altera;
        }
        const TDataSetState editando = ds.State();
        const auto linhas = [&] { return m_f.scalar(QStringLiteral("select count(*) from ") + t.tabela).toInt(); };
        const int antes = linhas();
        {
            std::unique_ptr<TestSupport::ConflitoInjetado> conflito;
            if (recusa == QLatin1String("conflito")) {
                conflito = std::make_unique<TestSupport::ConflitoInjetado>(m_f.dm->Conexao(), t.tabela, 1);
            } else {
                m_f.exec(QStringLiteral("create exception E_RECUSA_TESTE 'cadastro recusado'"));
                m_f.exec(QStringLiteral("create trigger TR_RECUSA_TESTE for %1 before insert or update as "
                                        "begin if (rdb$get_context('USER_SESSION', 'RECUSA') is null) then begin "
                                        "rdb$set_context('USER_SESSION', 'RECUSA', 'S'); exception E_RECUSA_TESTE; "
                                        "end end")
                             .arg(t.tabela));
            }
            f->BtnGrava->click();
            // The screen as before F8: the record typed, still being included or changed, nothing stored.
            QCOMPARE(ds.State(), editando);
            for (const auto &[campo, texto] : t.campos)
                QCOMPARE(ds.FieldByName(campo)->AsString().trimmed(), texto);
            QCOMPARE(linhas(), antes);
            if (alteracao)
                QVERIFY(!m_f.scalar(QStringLiteral("select %1 from %2 where %3").arg(t.guardado, t.tabela, t.chave))
                             .toString()
                             .contains(t.altera.second));
            QVERIFY2(!rec.texts().isEmpty(), "a recusa não foi mostrada");

            f->BtnGrava->click();
        }
        if (recusa != QLatin1String("conflito")) {
            m_f.exec(QStringLiteral("drop trigger TR_RECUSA_TESTE"));
            m_f.exec(QStringLiteral("drop exception E_RECUSA_TESTE"));
        }
        QCOMPARE(ds.State(), dsBrowse);
        QCOMPARE(linhas(), alteracao ? antes : antes + 1);
        QCOMPARE(m_f.conta(t.tabela, t.chave), 1);
        const QString guardado =
            m_f.scalar(QStringLiteral("select %1 from %2 where %3").arg(t.guardado, t.tabela, t.chave)).toString();
        QVERIFY2(!guardado.isEmpty() && (!alteracao || guardado.contains(t.altera.second)), qPrintable(guardado));
    }
};

PDV_TEST_MAIN(TstCadastroRecusado)
#include "tst_cadastrorecusado.moc"
