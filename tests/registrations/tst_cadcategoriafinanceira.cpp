// The financial-category registration: the save's checks in their order, the delete's refusals,
// the limit rule that clears what it held when unticked, and the record page of a shop linked to
// the head office.
#include <registrations/cadcategoriafinanceira.h>
#include <registrations/cadcliente.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

class TstCadCategoriaFinanceira : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        RegistraTelaCadCategoriaFinanceira(*m_f.dm);
        // 1 the default, 2 used by a customer, 3 free.
        m_f.exec(
            QStringLiteral("insert into CATEGORIAFINANCEIRA (CTF_COD, CTF_NOM, CTF_PAD, CTF_CKL, CTF_LIM, CTF_LCR, "
                           "CTF_LCC, CTF_LCVC, CTF_CKD, CTF_DIA, CTF_NRO) values (1, 'NORMAL', 'S', 'S', 500, 'S', "
                           "'S', 'S', 'S', 30, 1)"));
        m_f.exec(QStringLiteral(
            "insert into CATEGORIAFINANCEIRA (CTF_COD, CTF_NOM, CTF_PAD, CTF_NRO) values (2, 'RESTRITA', 'N', 1)"));
        m_f.exec(QStringLiteral(
            "insert into CATEGORIAFINANCEIRA (CTF_COD, CTF_NOM, CTF_PAD, CTF_NRO) values (3, 'LIVRE', 'N', 1)"));
        m_f.exec(QStringLiteral(
            "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_CTF) values ('CPF', '52998224725', 'MARIA', 2)"));
    }
    void cleanup() { m_f.desmonta(); }

    void grava_data()
    {
        QTest::addColumn<int>("codigo"); // 0 a new category
        QTest::addColumn<QVariantMap>("campos");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<QString>("gravado"); // CTF_NOM/CTF_PAD of the saved row, empty when refused
        QTest::newRow("código em branco")
            << 0 << QVariantMap{{"CTF_COD", QVariant()}, {"CTF_NOM", "NOVA"}} << "Favor informar código!"
            << "DBECodigo"
            << "";
        QTest::newRow("descrição em branco") << 0 << QVariantMap{} << "Favor informar descrição!"
                                             << "DBENome"
                                             << "";
        QTest::newRow("código já cadastrado")
            << 0 << QVariantMap{{"CTF_COD", 3}, {"CTF_NOM", "NOVA"}} << "Código da categoria já cadastrado!"
            << "DBECodigo"
            << "";
        QTest::newRow("única padrão desmarcada")
            << 1 << QVariantMap{{"CTF_PAD", "N"}}
            << "Não foi definido nenhuma categoria financeira padrão, favor verificar!"
            << "DBCPadrao"
            << "";
        QTest::newRow("títulos zero") << 1 << QVariantMap{{"CTF_NRO", 0}}
                                      << "Favor informar a quantidade a partir de 1!"
                                      << "DBETitulos"
                                      << "";
        QTest::newRow("segunda padrão aceita") << 0 << QVariantMap{{"CTF_NOM", "OUTRA"}, {"CTF_PAD", "S"}} << ""
                                               << ""
                                               << "OUTRA/S";
        QTest::newRow("alteração da padrão") << 1 << QVariantMap{{"CTF_NOM", "NORMAL 2"}} << ""
                                             << ""
                                             << "NORMAL 2/S";
    }
    void grava()
    {
        QFETCH(int, codigo);
        QFETCH(QVariantMap, campos);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        QFETCH(QString, gravado);
        MessageRecorder rec;
        TFrmCadCategoriaFinanceira tela(nullptr, *m_f.dm, false);
        tela.show();
        TClientDataSet *ds = tela.CDSCadastro;
        if (codigo) {
            QVERIFY(ds->Locate(QStringLiteral("CTF_COD"), codigo));
            tela.BtnAltera->click();
        } else {
            tela.BtnInclui->click();
            QCOMPARE(ds->FieldByName(QStringLiteral("CTF_COD"))->AsInteger(), 4);
        }
        for (auto it = campos.cbegin(); it != campos.cend(); ++it)
            ds->FieldByName(it.key())->SetValue(it.value());
        const int novo = ds->FieldByName(QStringLiteral("CTF_COD"))->AsInteger();
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        if (!foco.isEmpty()) {
            QVERIFY(ds->State() != dsBrowse);
            QCOMPARE(tela.focusWidget() ? tela.focusWidget()->objectName() : QString(), foco);
            QCOMPARE(m_f.conta(QStringLiteral("CATEGORIAFINANCEIRA")), 3);
            return;
        }
        QCOMPARE(ds->State(), dsBrowse);
        QCOMPARE(m_f.scalar(QStringLiteral(
                                "select trim(CTF_NOM) || '/' || CTF_PAD from CATEGORIAFINANCEIRA where CTF_COD = %1")
                                .arg(novo))
                     .toString(),
                 gravado);
    }

    void exclui_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("restam");
        QTest::newRow("a padrão") << 1 << "Para excluir defina outra categoria como padrão!" << 3;
        QTest::newRow("usada por cliente") << 2 << "Altere a categoria dos clientes antes de excluir!" << 3;
        QTest::newRow("livre") << 3 << "" << 2;
    }
    void exclui()
    {
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        QFETCH(int, restam);
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TFrmCadCategoriaFinanceira tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("CTF_COD"), codigo));
        tela.BtnExclui->click();
        QCOMPARE(rec.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(rec.texts(MessageKind::Confirmation),
                 mensagem.isEmpty() ? QStringList{QStringLiteral("Confirma a exclusão?")} : QStringList());
        QCOMPARE(m_f.conta(QStringLiteral("CATEGORIAFINANCEIRA")), restam);
    }

    // Unticking the limit rule while editing: no limit, nothing counted, its fields disabled; the
    // days rule keeps its own.
    void desmarcaLimite()
    {
        MessageRecorder rec;
        TFrmCadCategoriaFinanceira tela(nullptr, *m_f.dm, false);
        tela.show();
        TClientDataSet *ds = tela.CDSCadastro;
        QVERIFY(ds->Locate(QStringLiteral("CTF_COD"), 1));
        tela.BtnAltera->click();
        QVERIFY(tela.DBELimite->isEnabled());
        tela.DBCLimite->click();
        QCOMPARE(ds->FieldByName(QStringLiteral("CTF_CKL"))->AsString(), QStringLiteral("N"));
        QCOMPARE(ds->FieldByName(QStringLiteral("CTF_LIM"))->AsInteger(), 0);
        for (const char *c : {"CTF_LCR", "CTF_LCC", "CTF_LCVC"})
            QCOMPARE(ds->FieldByName(QLatin1String(c))->AsString(), QStringLiteral("N"));
        QCOMPARE(ds->FieldByName(QStringLiteral("CTF_DIA"))->AsInteger(), 30);
        for (QWidget *w : {static_cast<QWidget *>(tela.DBELimite), static_cast<QWidget *>(tela.DBCReceber),
                           static_cast<QWidget *>(tela.DBCCheques), static_cast<QWidget *>(tela.DBCConsignado),
                           static_cast<QWidget *>(tela.LblConsiderar)})
            QVERIFY(!w->isEnabled());
        QVERIFY(tela.DBEDias->isEnabled());
        // Cancelled, the row read again keeps its limit: only the operator's click clears.
        rec.setDefaultReply(MessageReply::Yes);
        tela.BtnCancela->click();
        QCOMPARE(ds->FieldByName(QStringLiteral("CTF_LIM"))->AsInteger(), 500);
        QVERIFY(tela.DBCLimite->isChecked());
    }

    // The customer screen's "Categoria financeira atual" opens the registration on the customer's
    // category alone, without editing buttons.
    void abertaPeloCliente()
    {
        MessageRecorder rec;
        QString classe;
        QStringList codigos;
        bool semBotoes = false;
        rec.queueForm([&](QDialog *d) {
            classe = QString::fromLatin1(d->metaObject()->className());
            auto *tela = qobject_cast<TFrmCadCategoriaFinanceira *>(d);
            if (!tela)
                return int(QDialog::Rejected);
            tela->show();
            TClientDataSet *ds = tela->CDSCadastro;
            for (ds->First(); !ds->Eof(); ds->Next())
                codigos << ds->FieldByName(QStringLiteral("CTF_COD"))->AsString();
            semBotoes = !tela->BtnInclui->isVisible() && !tela->BtnAltera->isVisible() && !tela->BtnExclui->isVisible()
                        && !tela->BtnGrava->isVisible();
            return int(QDialog::Rejected);
        });
        TFrmCadCliente cliente(nullptr, *m_f.dm, false);
        cliente.show();
        QVERIFY(cliente.CDSCadastro->Locate(QStringLiteral("CLI_INF"), QStringLiteral("52998224725")));
        auto *menu = cliente.findChild<QAction *>(QStringLiteral("MenCategoria"));
        QVERIFY(menu);
        menu->trigger();
        QCOMPARE(classe, QStringLiteral("TFrmCadCategoriaFinanceira"));
        QCOMPARE(codigos, QStringList{QStringLiteral("2")});
        QVERIFY(semBotoes);
    }

    // A shop linked to the head office only looks at the rules.
    void ligadaAMatriz()
    {
        m_f.propriedades({{QStringLiteral("PRS_OFF"), QStringLiteral("N")}});
        MessageRecorder rec;
        TFrmCadCategoriaFinanceira tela(nullptr, *m_f.dm, false, QStringLiteral(" where CTF_COD = 1"));
        tela.show();
        QCOMPARE(tela.CDSCadastro->RecordCount(), 1);
        for (QWidget *w : tela.PnlDados->findChildren<QWidget *>())
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }
};

PDV_TEST_MAIN(TstCadCategoriaFinanceira)
#include "tst_cadcategoriafinanceira.moc"
