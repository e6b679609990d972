// The discount caps of a payment condition: opened by the condition's F7 on the kinds it is
// active in, the save checks, the read-only dialog of a shop linked to the head office, and the
// caps as the payment's discount check reads them.
#include <registrations/cadcondicaopagto.h>
#include <registrations/cadcondicaopagtolimitedes.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <payment/validavenda_rules.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

// Tests the discount caps from three sides: the dialog opened by the condition screen's F7, the
// dialog built directly with a chosen list of kinds, and the payment's discount check reading what
// the dialog saved. Condition 3 and method 4 run through the helpers and the checks, so changing
// them in one place means changing them in the others. The database is shared and emptied of caps
// and conditions before each test.
class TstCadCondicaoPagtoLimiteDes : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // Inserts a cap of condition 3 past the dialog's checks. tipo is the kind, "V" or "A"; valor
    // is the sale value the cap belongs to and per its percentage.
    void limite(int cod, int forma, const char *tipo, int valor, int per)
    {
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTOLIMITEDESC (CLD_COD, CLD_CDP, CLD_FLJ, CLD_TIP, CLD_VLR, "
                                "CLD_PER) values (%1, 3, %2, '%3', %4, %5)")
                     .arg(cod)
                     .arg(forma)
                     .arg(QLatin1String(tipo))
                     .arg(valor)
                     .arg(per));
    }
    // Builds the dialog without the condition screen. pautas is a quoted list such as 'V','A', the
    // form PautasLimite gives. The dialog is shown and not executed, so the test goes on and can
    // press its buttons.
    std::unique_ptr<TFrmCadCondicaoPagtoLimiteDes> dialogo(const QString &pautas)
    {
        TParametroLimite p;
        p.FCondicao = 3;
        p.FCondicaoDesc = QStringLiteral("30/60");
        p.FFormaLoja = 4;
        p.FFormaLojaDesc = QStringLiteral("4 - Crediário");
        p.FPauta = pautas;
        auto d = std::make_unique<TFrmCadCondicaoPagtoLimiteDes>(nullptr, *m_f.dm, &p);
        d->show();
        return d;
    }
    // A new cap typed by the operator and saved.
    static void novoLimite(TFrmCadCondicaoPagtoLimiteDes &d, const QString &valor, const QString &per)
    {
        d.BtnInclui->click();
        // The value is typed in the operator's format, as in 1.000,00; an empty text sends no key
        // and leaves the value as the insert set it.
        QTest::keyClicks(d.DBEValor, valor);
        QTest::keyClicks(d.DBEPercentual, per);
        d.BtnGrava->click();
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Registered once ahead of the tests, because in f7DoAtacado the condition screen opens
        // the dialog and the test does not build it.
        RegistraTelaCadCondicaoPagtoLimiteDes(*m_f.dm);
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        for (const char *t : {"CONDICAOPAGTOLIMITEDESC", "CONDICAOPAGTO"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        m_f.propriedades({{QStringLiteral("PRS_UPV"), QStringLiteral("S")},
                          {QStringLiteral("PRS_UPA"), QStringLiteral("S")},
                          {QStringLiteral("PRS_TPTA"), QStringLiteral("S")}});
    }

    // F7 on a wholesale-only condition: the dialog of that condition lists its wholesale caps of
    // its present method only, and a new cap starts wholesale.
    void f7DoAtacado()
    {
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_SIT, CDP_SIA, "
                                "CDP_C01) values (3, '30/60', 'F', 4, 'I', 'A', 30)"));
        // Only cap 1 fits the condition's method 4 and its wholesale kind: cap 2 is a retail one
        // and cap 3 belongs to method 2.
        limite(1, 4, "A", 500, 3);
        limite(2, 4, "V", 500, 4);
        limite(3, 2, "A", 500, 5);
        MessageRecorder rec;
        QString titulo, tipoNovo;
        QStringList listados;
        // Queued before the key is pressed, since the handler takes the operator's place once the
        // dialog comes up and its return value becomes the dialog's result. What it finds is
        // copied into the variables outside, because the dialog is not reachable from the test
        // after F7 returns.
        rec.queueForm([&](QDialog *form) {
            auto *d = qobject_cast<TFrmCadCondicaoPagtoLimiteDes *>(form);
            // Should another form come up, the title stays empty and the comparison after F7 fails
            // in place of a crash here.
            if (!d)
                return int(QDialog::Rejected);
            titulo = d->windowTitle();
            for (d->CDSCadastro->First(); !d->CDSCadastro->Eof(); d->CDSCadastro->Next())
                listados << d->CDSCadastro->FieldByName(QStringLiteral("CLD_COD"))->AsString();
            d->BtnInclui->click();
            tipoNovo = d->CDSCadastro->FieldByName(QStringLiteral("CLD_TIP"))->AsString();
            return int(QDialog::Rejected);
        });
        TFrmCadCondicaoPagto tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(tela.BtnLimites->isEnabled());
        QTest::keyClick(tela.DBGPesquisa, Qt::Key_F7);
        QCOMPARE(titulo, QStringLiteral("Limite da condição (30/60)"));
        QCOMPARE(listados, QStringList{"1"});
        QCOMPARE(tipoNovo, QStringLiteral("A"));
    }

    // A value or a percentage not above zero is refused and nothing is saved.
    void gravacaoRecusada_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("valor zero") << "0"
                                    << "5"
                                    << "Valor inválido, favor verificar!";
        QTest::newRow("sem valor") << ""
                                   << "5"
                                   << "Valor inválido, favor verificar!";
        // The value is valid here, so the save gets as far as the percentage.
        QTest::newRow("percentual zero") << "1.000,00"
                                         << "0"
                                         << "Percentual inválido, favor verificar!";
    }
    void gravacaoRecusada()
    {
        QFETCH(QString, valor);
        QFETCH(QString, percentual);
        QFETCH(QString, mensagem);
        MessageRecorder rec;
        auto d = dialogo(QStringLiteral("'V'"));
        novoLimite(*d, valor, percentual);
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{mensagem});
        QCOMPARE(d->CDSCadastro->State(), dsInsert);
        QCOMPARE(m_f.conta(QStringLiteral("CONDICAOPAGTOLIMITEDESC")), 0);
    }

    // Linked to the head office the caps can be read, not changed.
    void somenteLeitura()
    {
        // Stored before the dialog is built, so that it opens as read-only.
        m_f.propriedades({{QStringLiteral("PRS_OFF"), QStringLiteral("N")}});
        limite(1, 4, "V", 500, 3);
        MessageRecorder rec;
        auto d = dialogo(QStringLiteral("'V','A'"));
        QVERIFY(!d->PnlBotao->isVisible());
        // Hiding the buttons is not enough, as the keys reach the grid too: F2 must leave the
        // dataset browsing.
        QTest::keyClick(d->DBGPesquisa, Qt::Key_F2);
        QCOMPARE(d->CDSCadastro->State(), dsBrowse);
        QCOMPARE(d->CDSCadastro->RecordCount(), 1);
    }

    // Caps typed in either order; the payment's check of a net of 2.000,00 holds at 5 %.
    void limitesNaVenda_data()
    {
        QTest::addColumn<bool>("invertidos");
        QTest::newRow("em ordem") << false;
        QTest::newRow("maior primeiro") << true;
    }
    void limitesNaVenda()
    {
        QFETCH(bool, invertidos);
        MessageRecorder rec;
        auto d = dialogo(QStringLiteral("'V'"));
        // A net of 2.000,00 has reached the cap of 1.000,00 but not the one of 3.000,00, so 5 %
        // holds and not 10 %. Reversed, the larger value is saved first, which shows that the
        // check does not depend on the order of entry.
        QList<QPair<QString, QString>> limites{{"1.000,00", "5"}, {"3.000,00", "10"}};
        if (invertidos)
            std::reverse(limites.begin(), limites.end());
        for (const auto &[valor, per] : std::as_const(limites))
            novoLimite(*d, valor, per);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // Condition, method and kind were not typed; they come from the dialog's parameter and are
        // what the sale below is matched by.
        QCOMPARE(m_f.conta(QStringLiteral("CONDICAOPAGTOLIMITEDESC"), QStringLiteral("CLD_CDP = 3 and CLD_FLJ = 4 and "
                                                                                     "CLD_TIP = 'V'")),
                 2);
        FakeServicosVenda servicos;
        TListaOcorrencia ocorrencias;
        TValidaVendaRules valida(*m_f.dm, servicos, ocorrencias);
        TDadosVenda venda;
        venda.Pauta = QStringLiteral("V");
        venda.Condicao = 3;
        venda.Forma = 4;
        venda.VlrLiquido = Currency(2000);
        // Exactly 5 % is still allowed and 6 % is refused. Only the start of the message is
        // compared, up to the percentage of the cap that was applied.
        venda.PercDesconto = Currency(5);
        QVERIFY(valida.ValidaDesconto(venda));
        venda.PercDesconto = Currency(6);
        QVERIFY(valida.ValidaDesconto(venda).message().startsWith(QStringLiteral("Desconto acima de 5,00 %")));
    }
};

PDV_TEST_MAIN(TstCadCondicaoPagtoLimiteDes)
#include "tst_cadcondicaopagtolimitedes.moc"
