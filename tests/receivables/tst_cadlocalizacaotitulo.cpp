// The title holders registration as a manager uses it: holders typed with F2, changed with F3
// and saved with F8, exactly one of them the default; the list by situation.
#include <receivables/cadlocalizacaotitulo.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <framework/dbedit.h>
#include <tests/receivables/receberfixture.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

// Works the registration form through its own buttons and fields against a test database, then
// compares the notices shown and the rows left in LOCALIZACAOTITULO. The fixture is built once,
// and init empties the table before each test function and each data row, so no case inherits a
// holder. A save test opens the form with abre, feeds it coded steps through grava and reads the
// result back with portadores. The list test inserts its rows by SQL instead and reads the form's
// own dataset.
class TstCadLocalizacaoTitulo : public QObject {
    Q_OBJECT

    ReceberFixture m_f;

    // The holders in the database, "code|name|default|situation" by code.
    QStringList portadores() const
    {
        // The reading has a transaction of its own, so it sees what the form has committed and not
        // what is merely pending on the screen.
        FbTransaction tr(m_f.dm->Conexao());
        FbStatement st(tr, QStringLiteral("select LZT_COD, LZT_NOM, LZT_PAD, LZT_SIT from LOCALIZACAOTITULO "
                                          "order by LZT_COD"));
        st.execute();
        QStringList r;
        while (st.next())
            r << QStringLiteral("%1|%2|%3|%4")
                     .arg(st.value(0).toString(), st.value(1).toString().trimmed(), st.value(2).toString(),
                          st.value(3).toString());
        st.close();
        tr.commit();
        return r;
    }
    std::unique_ptr<TFrmCadLocalizacaoTitulo> abre()
    {
        auto f = std::make_unique<TFrmCadLocalizacaoTitulo>(nullptr, *m_f.dm, false);
        f->show();
        f->activateWindow();
        // A window that does not become active is only logged and the test goes on, so look for
        // this warning first when a focus step fails.
        if (!QTest::qWaitForWindowActive(f.get()))
            qWarning() << "a tela de portadores não ficou ativa";
        return f;
    }
    // One save: "I:code:name:S|N" types a new holder, "A:code::S|N" changes the default mark
    // of a listed one (found by code).
    static void grava(TFrmCadLocalizacaoTitulo &f, const QString &passo)
    {
        // Empty parts are kept, so the mark is always the fourth one: "A:2::S" gives A, 2, an
        // empty name and S. "I::CARTEIRA:S" likewise gives an empty code, and nothing is typed for
        // it.
        const QStringList p = passo.split(QLatin1Char(':'));
        if (p.at(0) == QLatin1String("I")) {
            f.BtnInclui->click();
            // The code comes before the name, so the code field loses the focus while the form is
            // still being filled in, as it does for a manager.
            for (auto [campo, texto] : {std::pair{f.DBECodigo, p.at(1)}, std::pair{f.DBENome, p.at(2)}}) {
                campo->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(campo, texto);
            }
        } else {
            // A failed QVERIFY here returns from grava alone: the test is marked as failed, but
            // its loop goes on to the next step.
            QVERIFY(f.CDSCadastro->Locate(QStringLiteral("LZT_COD"), p.at(1).toInt()));
            f.BtnAltera->click();
        }
        f.DBCPadrao->setChecked(p.at(3) == QLatin1String("S"));
        // A click made by code does not move the focus. Moving it here makes the name field lose
        // it before the save, as it would under a real user.
        f.DBCPadrao->setFocus(Qt::TabFocusReason);
        f.BtnGrava->click();
        // A dataset still in edit or insert means that the save was refused. Cancelling brings the
        // form back to browsing, so the next step can start with its own button.
        if (f.CDSCadastro->State() != dsBrowse)
            f.BtnCancela->click();
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    // Qt Test runs init before every data row too, so codes 1 and 2 can be used again in each
    // case.
    void init() { m_f.exec(QStringLiteral("delete from LOCALIZACAOTITULO")); }

    void gravacoes_data()
    {
        // The steps go to grava in order; the other two columns hold the exact notices and the
        // exact rows expected at the end.
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<QStringList>("portadores");
        const QString semPadrao = QString::fromUtf8("Nenhum portador padrão definido, favor verificar!");
        // The first step is refused and cancelled, so code 1 is still free for the second. The
        // final A is never typed: a new holder comes out active.
        QTest::newRow("the first holder saves only as default")
            << QStringList{"I:1:CARTEIRA:N", "I:1:CARTEIRA:S"} << QStringList{semPadrao}
            << QStringList{"1|CARTEIRA|S|A"};
        // Saving holder 2 as default also turns row 1 from S to N, without a notice.
        QTest::newRow("a second default clears the first")
            << QStringList{"I:1:CARTEIRA:S", "I:2:BANCO:S"} << QStringList{}
            << QStringList{"1|CARTEIRA|N|A", "2|BANCO|S|A"};
        QTest::newRow("a second holder not default keeps the first")
            << QStringList{"I:1:CARTEIRA:S", "I:2:BANCO:N"} << QStringList{}
            << QStringList{"1|CARTEIRA|S|A", "2|BANCO|N|A"};
        QTest::newRow("unmarking the only default is refused")
            << QStringList{"I:1:CARTEIRA:S", "A:1::N"} << QStringList{semPadrao} << QStringList{"1|CARTEIRA|S|A"};
        // Holder 2 is first saved as N and then changed to S. The change must clear holder 1 just
        // as a new default does.
        QTest::newRow("the default moved by changing another holder")
            << QStringList{"I:1:CARTEIRA:S", "I:2:BANCO:N", "A:2::S"} << QStringList{}
            << QStringList{"1|CARTEIRA|N|A", "2|BANCO|S|A"};
        // The refused holder is itself marked S. Row 1 keeping both its name and its S shows that
        // the refusal left the existing default alone.
        QTest::newRow("a code already registered")
            << QStringList{"I:1:CARTEIRA:S", "I:1:OUTRO:S"} << QStringList{QString::fromUtf8("Portador já cadastrado!")}
            << QStringList{"1|CARTEIRA|S|A"};
        QTest::newRow("no code") << QStringList{"I::CARTEIRA:S"}
                                 << QStringList{QString::fromUtf8("Favor informar código!")} << QStringList{};
    }
    void gravacoes()
    {
        QFETCH(QStringList, passos);
        QFETCH(QStringList, avisos);
        QFETCH(QStringList, portadores);
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes); // a refused row is then cancelled
        auto f = abre();
        for (const QString &p : passos)
            grava(*f, p);
        // Only notices of the information kind are compared, so the question asked by a cancel
        // does not have to appear in the table of cases.
        QCOMPARE(rec.texts(MessageKind::Information), avisos);
        // The fetched list hides the method of the same name, hence the explicit this.
        QCOMPARE(this->portadores(), portadores);
    }

    // A new default the database refuses leaves the old one marked: both writes are one unit.
    void padraoRecusadoMantemOAnterior()
    {
        // The exception comes first because the trigger's body names it.
        m_f.exec(QStringLiteral("create exception E_PORTADOR_TESTE 'portador recusado'"));
        m_f.exec(QStringLiteral("create trigger TR_LZT_TESTE for LOCALIZACAOTITULO before insert as "
                                "begin if (new.LZT_COD = 9) then exception E_PORTADOR_TESTE; end"));
        // The trigger goes before the exception it depends on. The guard also runs when a check
        // returns early, and as it is declared before the form, the form is already destroyed when
        // the trigger is dropped.
        const auto limpa = qScopeGuard([this] {
            m_f.exec(QStringLiteral("drop trigger TR_LZT_TESTE"));
            m_f.exec(QStringLiteral("drop exception E_PORTADOR_TESTE"));
        });
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        auto f = abre();
        grava(*f, QStringLiteral("I:1:CARTEIRA:S"));
        grava(*f, QStringLiteral("I:9:RECUSADO:S"));
        // The database's refusal is what the manager reads; the record then stays as typed (the
        // helper cancels it), nothing else is asked.
        const QStringList textos = rec.texts();
        // The size is tested first so that the index of the last but one text cannot be negative.
        // The refusal is searched for with contains because the database may put more text around
        // it.
        QVERIFY2(textos.size() >= 2 && textos.at(textos.size() - 2).contains(QLatin1String("portador recusado"))
                     && textos.last() == QLatin1String("Deseja cancelar?"),
                 qPrintable(textos.join('|')));
        QCOMPARE(portadores(), QStringList{QStringLiteral("1|CARTEIRA|S|A")});
    }

    // Opened, only the active holders are listed; F12 by "Inativos" and "Ambos".
    void listaPorSituacao()
    {
        // Both rows go in before the form opens, so its first listing already has an inactive
        // holder to leave out.
        m_f.exec(QStringLiteral("insert into LOCALIZACAOTITULO (LZT_COD, LZT_NOM, LZT_SIT, LZT_PAD) values "
                                "(1, 'CARTEIRA', 'A', 'S')"));
        m_f.exec(QStringLiteral("insert into LOCALIZACAOTITULO (LZT_COD, LZT_NOM, LZT_SIT, LZT_PAD) values "
                                "(2, 'COBRANCA ANTIGA', 'I', 'N')"));
        auto f = abre();
        // Walks the form's own dataset from the first row to Eof, so it reads what is listed at
        // that moment and leaves the cursor at the end.
        const auto lista = [&f] {
            QStringList r;
            for (f->CDSCadastro->First(); !f->CDSCadastro->Eof(); f->CDSCadastro->Next())
                r << f->CDSCadastro->FieldByName(QStringLiteral("LZT_NOM"))->AsString() + QLatin1Char('|')
                         + f->CDSCadastro->FieldByName(QStringLiteral("SIT_DES"))->AsString();
            return r;
        };
        QCOMPARE(lista(), QStringList{QStringLiteral("CARTEIRA|Ativo")});
        f->CBSituacao->setCurrentIndex(1);
        f->BtnConsulta->click();
        QCOMPARE(lista(), QStringList{QStringLiteral("COBRANCA ANTIGA|Inativo")});
        f->CBSituacao->setCurrentIndex(2);
        f->BtnConsulta->click();
        // Only the count is checked for both situations, so this test does not fix their order.
        QCOMPARE(lista().size(), 2);
    }
};

PDV_TEST_MAIN(TstCadLocalizacaoTitulo)
#include "tst_cadlocalizacaotitulo.moc"
