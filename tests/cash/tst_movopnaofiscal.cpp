// The "Comprovante não fiscal" screen as a cashier uses it: the fields of each operation and a
// supply typed in Brazilian numbers and confirmed with F8.
#include <cash/infcheque.h>
#include <cash/movcheque.h>
#include <cash/movopnaofiscal.h>

#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/cash/caixafixture.h>
#include <tests/support/messagerecorder.h>
#include <widgets/currencyedit.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <tests/support/testmain.h>

// Drives the real forms through their widgets, found by object name, and then reads the database
// to see what was written. A MessageRecorder collects the messages and, through queueForm(), hands
// a dialog opened by a click to a callback that plays the cashier; the callback has to be queued
// before the click. The later tests take the write-off selection and the cheque list on their own.
// When PDV_TELA_PNG is set, some tests also save pictures of the screens, which changes no check.
class TstMovOpNaoFiscal : public QObject {
    Q_OBJECT

    CaixaFixture m_f;

    // The parameter is local, so the form may use &p only while it is being constructed. The form
    // gets no parent: the unique_ptr alone owns it and must go before cleanup() takes the fixture
    // down, which holds for a local variable of a test.
    std::unique_ptr<TFrmMovOpNaoFiscal> tela(const char *codigo)
    {
        TParametro p;
        p.Parametro = QLatin1String(codigo);
        return std::make_unique<TFrmMovOpNaoFiscal>(nullptr, *m_f.m_dm, m_f.m_servicos, &p);
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("telanaofiscal"), &erro), qPrintable(erro));
    }
    void cleanup() { m_f.desmonta(); }

    // The lengths leave room for the operation's name and a blank, which come before the history
    // in MCX_HIS. Together they make 50: "SUPRIMENTO " is 11 and leaves 39, "SANGRIA " is 8 and
    // leaves 42, "PAGAMENTO " is 10 and leaves 40, "RECEBIMENTO " is 12 and leaves 38.
    void campos_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("historico");
        QTest::newRow("suprimento") << "SU" << "Suprimento" << 39;
        QTest::newRow("sangria") << "SA" << "Sangria" << 42;
        QTest::newRow("pagamento") << "PG" << "Pagamento" << 40;
        QTest::newRow("recebimento") << "RC" << "Recebimento" << 38;
    }
    void campos()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, titulo);
        QFETCH(int, historico);
        auto t = tela(codigo.toLatin1().constData());
        QCOMPARE(t->findChild<QLabel *>(QStringLiteral("LblTitulo"))->text(), titulo);
        QCOMPARE(t->findChild<QLineEdit *>(QStringLiteral("EdtHistorico"))->maxLength(), historico);
        // The form is not shown in this test, so isVisible() would be false for any child.
        // isHidden() tells whether the panel itself was hidden.
        QVERIFY(t->findChild<QWidget *>(QStringLiteral("PnlPlano"))->isHidden());
        // The printer answers: no technical intervention.
        QVERIFY(t->findChild<QCheckBox *>(QStringLiteral("ChkIntTecnica"))->isHidden());
    }

    void suprimentoDigitadoEConfirmado()
    {
        MessageRecorder rec;
        auto t = tela("SU");
        t->show();
        t->activateWindow();
        // setFocus() gives real keyboard focus only inside an active window, so the test waits
        // before it types.
        QVERIFY(QTest::qWaitForWindowActive(t.get()));
        auto *dinheiro = t->findChild<TCurrencyEdit *>(QStringLiteral("CEDinheiro"));
        dinheiro->setFocus();
        QTest::keyClicks(dinheiro, QStringLiteral("1.234,56"));
        auto *historico = t->findChild<QLineEdit *>(QStringLiteral("EdtHistorico"));
        historico->setFocus();
        QTest::keyClicks(historico, QStringLiteral("troco do dia"));
        // The typed text was in lower case: the field itself turns it into capitals.
        QCOMPARE(historico->text(), QStringLiteral("TROCO DO DIA"));
        // Read after the focus has moved from the cash field to the history. With no cheque, the
        // total equals the cash.
        QCOMPARE(t->findChild<TCurrencyEdit *>(QStringLiteral("CETotal"))->text(), QStringLiteral("1.234,56"));
        if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
            t->grab().save(qEnvironmentVariable("PDV_TELA_PNG"));
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Lançamento gravado com sucesso!")});
        // The same amount in two notations: 1.234,56 on the screen, 1234.56 in the text that
        // linhas() makes of the row.
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_VLR, MCX_HIS from MOVIMENTOCAIXA")),
                 QStringList{QStringLiteral("1234.56|SUPRIMENTO TROCO DO DIA")});
        QCOMPARE(t->result(), int(QDialog::Accepted));
    }

    // A receipt of one cheque typed in the cheque-entry dialog: the total follows it and F8 writes it.
    void recebimentoComChequeDigitado()
    {
        MessageRecorder rec;
        // The callback receives the dialog before it is visible, shows it, and returns its result
        // code to whoever opened it.
        rec.queueForm([](QDialog *d) {
            d->show();
            const auto digita = [d](const char *nome, const QString &texto) {
                auto *e = d->findChild<QLineEdit *>(QLatin1String(nome));
                e->setFocus();
                QTest::keyClicks(e, texto);
            };
            digita("DBEInformacao", QStringLiteral("529.982.247-25"));
            digita("DBEBanco", QStringLiteral("341"));
            digita("DBENumero", QStringLiteral("778"));
            // digita() adds keys to what the field already holds, so the value is emptied first;
            // otherwise 1.500,00 would be mixed with the earlier text.
            d->findChild<QLineEdit *>(QStringLiteral("DBEValor"))->clear();
            digita("DBEValor", QStringLiteral("1.500,00"));
            if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
                d->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".infcheque.png"));
            // F8 keeps the cheque, Esc leaves the list.
            QTest::keyClick(d, Qt::Key_F8);
            QTest::keyClick(d, Qt::Key_Escape);
            return d->result();
        });
        auto t = tela("RC");
        t->show();
        t->findChild<QPushButton *>(QStringLiteral("BtnCheque"))->click();
        // No cash was typed, so the total is the one cheque kept with F8. Esc closed the list
        // without dropping it.
        QCOMPARE(t->findChild<TCurrencyEdit *>(QStringLiteral("CETotal"))->text(), QStringLiteral("1.500,00"));
        t->findChild<QLineEdit *>(QStringLiteral("EdtHistorico"))->setText(QStringLiteral("ACERTO"));
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Lançamento gravado com sucesso!")});
        // The customer number was typed with its mask and is stored as digits only. Origin 5 is
        // the one the list shows as "Loja".
        QCOMPARE(m_f.linhas(QStringLiteral("select CHQ_INF, CHQ_BCO, CHQ_NRO, CHQ_VLR, CHQ_ORI, CHQ_FUN from CHEQUE")),
                 QStringList{QStringLiteral("52998224725|341|778|1500|5|1")});
    }

    // A withdrawal paying out a cheque marked in the write-off selection.
    void sangriaComChequeMarcado()
    {
        const QDate hoje = QDate::currentDate();
        // CHQ_STS is left out of the insert, and the cheque still has to appear in the selection
        // as open.
        m_f.exec(QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_ORI, CHQ_VLR, CHQ_VLT, "
                                "CHQ_DTE, CHQ_DTV, CHQ_TPC, CHQ_INF) values (?, 1, 0, 1, 1, 75.5, 75.5, ?, ?, 'CPF', "
                                "'52998224725')"),
                 {hoje, hoje, hoje});
        MessageRecorder rec;
        rec.queueForm([](QDialog *d) {
            auto *grade = d->findChild<QTableWidget *>(QStringLiteral("DBGCheque"));
            // Emitting the signal marks the row without mouse coordinates, so it also works when
            // the dialog has not been shown.
            emit grade->cellClicked(0, 0);
            if (qEnvironmentVariableIsSet("PDV_TELA_PNG")) {
                d->show();
                d->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".baixa.png"));
            }
            d->accept();
            return int(QDialog::Accepted);
        });
        auto t = tela("SA");
        t->show();
        t->findChild<QPushButton *>(QStringLiteral("BtnCheque"))->click();
        // The marked cheque of 75.50 comes back as the cheque amount of the withdrawal.
        QCOMPARE(t->findChild<TCurrencyEdit *>(QStringLiteral("CECheque"))->text(), QStringLiteral("75,50"));
        t->findChild<QLineEdit *>(QStringLiteral("EdtHistorico"))->setText(QStringLiteral("DEPOSITO"));
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Lançamento gravado com sucesso!")});
        // The existing cheque changes to status 2, while the movement below is of kind 3 with
        // negative amounts, since money leaves the till.
        QCOMPARE(m_f.linhas(QStringLiteral("select CHQ_STS, CHQ_BPE from CHEQUE")), QStringList{QStringLiteral("2|1")});
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_TIP, MCX_VLR, MCX_CHQ from MOVIMENTOCAIXA")),
                 QStringList{QStringLiteral("3|-75.5|-75.5")});
    }

    // The write-off selection itself over three open cheques of 100, 50 and 25 (and one already
    // paid, not listed): F6 on the first and third, "Cancela" undoes the marks, F8 keeps them for
    // the next showing and gives the condition text.
    void selecaoDeChequesParaBaixa()
    {
        const QDate hoje = QDate::currentDate();
        int cod = 0;
        // Braced values are evaluated from left to right, so addDays(cod) sees the cod already
        // raised: cheque 1 is due tomorrow, cheque 2 the day after, and so on. The fourth has
        // status 2 and must not be listed.
        for (const auto &[valor, sts] :
             {std::pair{"100", 1}, std::pair{"50", 1}, std::pair{"25", 1}, std::pair{"40", 2}})
            m_f.exec(
                QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_ORI, CHQ_STS, CHQ_VLR, "
                               "CHQ_VLT, CHQ_DTE, CHQ_DTV, CHQ_TPC, CHQ_INF) values (?, 1, 3, ?, 6, ?, ?, ?, ?, ?, "
                               "'CPF', '52998224725')"),
                {hoje, ++cod, sts, QString::fromLatin1(valor), QString::fromLatin1(valor), hoje, hoje.addDays(cod)});
        TFrmMovChequeBaixa d(nullptr, m_f.m_dm->Conexao());
        auto *grade = d.findChild<QTableWidget *>(QStringLiteral("DBGCheque"));
        const auto total = [&d](const char *nome) { return d.findChild<TCurrencyEdit *>(QLatin1String(nome))->text(); };
        QCOMPARE(grade->rowCount(), 3);
        QCOMPARE(grade->item(0, 9)->text(), QStringLiteral("Venda"));
        // 100 + 50 + 25; the paid 40 is not in it.
        QCOMPARE(total("CETotalCheque"), QStringLiteral("175,00"));
        // Shows the dialog each time because cancelling or confirming has hidden it. F6 acts on
        // the grid's current row, so the cell is set before the key goes to the dialog.
        const auto marcaPrimeiroETerceiro = [&] {
            d.show();
            for (int r : {0, 2}) {
                grade->setCurrentCell(r, 3);
                QTest::keyClick(&d, Qt::Key_F6);
            }
        };
        marcaPrimeiroETerceiro();
        // Marked 100 + 25, unmarked 50: the two totals add up to the 175 of the list.
        QCOMPARE(total("CETotalMarcado"), QStringLiteral("125,00"));
        QCOMPARE(total("CETotalnaoMarcado"), QStringLiteral("50,00"));
        QCOMPARE(grade->item(2, 0)->text(), QStringLiteral("X"));
        d.findChild<QPushButton *>(QStringLiteral("BtnCancela"))->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(d.marcados().isEmpty());
        QCOMPARE(total("CETotalMarcado"), QStringLiteral("0,00"));

        marcaPrimeiroETerceiro();
        QTest::keyClick(&d, Qt::Key_F8);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.CETotalMarcado(), Currency::fromString(QStringLiteral("125")));
        // Second showing after a confirmation: the marks are still there, and leaving with
        // reject() keeps them because nothing was changed since F8. The cancel above, with nothing
        // confirmed yet, left none.
        d.show();
        QCOMPARE(d.marcados().size(), 2);
        d.reject();
        QCOMPARE(d.marcados().size(), 2);
        // The condition text selects exactly the marked cheques in the database.
        QVERIFY(d.mSelecao().endsWith(QLatin1String("or")));
        // mSelecao() ends in an open "or", so it is not a condition by itself. condicaoAbertos()
        // turns it into text that can follow "where 1 = 1" and be followed by "order by"; cheque 2
        // must not come through.
        QCOMPARE(m_f.linhas(QStringLiteral("select CHQ_COD, CHQ_VLR from CHEQUE where 1 = 1 ")
                            + TChequeBaixaRules::condicaoAbertos(d.mSelecao()) + QStringLiteral(" order by CHQ_COD")),
                 (QStringList{QStringLiteral("1|100"), QStringLiteral("3|25")}));
    }

    // Without the right for BtnGrava the selection cannot be confirmed.
    void selecaoSemDireitoDeConfirmar()
    {
        const QDate hoje = QDate::currentDate();
        m_f.exec(QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_ORI, CHQ_VLR, CHQ_VLT, "
                                "CHQ_DTE, CHQ_DTV, CHQ_TPC, CHQ_INF) values (?, 1, 3, 1, 1, 10, 10, ?, ?, 'CPF', "
                                "'52998224725')"),
                 {hoje, hoje, hoje});
        // The function is asked by button name and denies BtnGrava alone, so marking stays
        // possible.
        TFrmMovChequeBaixa d(nullptr, m_f.m_dm->Conexao(),
                             [](const QString &botao) { return botao != QLatin1String("BtnGrava"); });
        d.show();
        QVERIFY(!d.findChild<QPushButton *>(QStringLiteral("BtnGrava"))->isEnabled());
        QVERIFY(d.findChild<QPushButton *>(QStringLiteral("BtnMarca"))->isEnabled());
        // A cheque is marked first, so an empty selection cannot be what stops F8. The key must
        // respect the disabled button: the dialog stays open.
        QTest::keyClick(&d, Qt::Key_F6);
        QTest::keyClick(&d, Qt::Key_F8);
        QVERIFY(d.isVisible());
    }

    // "Movimento de Cheques" through the screen opener: the open cheques listed, maintenance off
    // without the edit permission, F12 with "Todos" lists every cheque.
    void movimentoDeCheques()
    {
        const QDate hoje = QDate::currentDate();
        for (int sts : {1, 2})
            m_f.exec(QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_ORI, CHQ_STS, CHQ_VLR, "
                                    "CHQ_VLT, CHQ_DTE, CHQ_DTV, CHQ_TPC, CHQ_INF, CHQ_BCO, CHQ_NRO) values (?, 1, ?, 1, 5, ?, "
                                    "1234.56, 1234.56, ?, ?, 'CPF', '52998224725', '001', 4455)"),
                     {hoje, sts, sts, hoje, hoje});
        // The opener finds a form by its class name, so the screens have to be registered before
        // Criar(). With SetAbrirTela(false) the form is created but not run, and the test becomes
        // its owner.
        RegistraTelasCaixa(*m_f.m_dm, m_f.m_servicos);
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCheque"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCheque> t(qobject_cast<TFrmMovCheque *>(f.Criar()));
        QVERIFY(t);
        QCOMPARE(t->linhas(), 1);
        auto *grade = t->findChild<QTableWidget *>(QStringLiteral("DBGCadastro"));
        QCOMPARE(grade->item(0, 0)->text(), QStringLiteral("Em Aberto"));
        QCOMPARE(grade->item(0, 7)->text(), QStringLiteral("1.234,56"));
        // The button's name is the failure message, since the loop would otherwise not tell which
        // one was enabled.
        for (const char *b : {"BtnInclui", "BtnAltera", "BtnExclui", "BtnSelecao"})
            QVERIFY2(!t->findChild<QPushButton *>(QLatin1String(b))->isEnabled(), b);
        // Position 3 comes after the three statuses and means all. The list is read again by F12,
        // and then shows the paid cheque too.
        t->findChild<QComboBox *>(QStringLiteral("CbSituacao"))->setCurrentIndex(3);
        t->show();
        QTest::keyClick(t.get(), Qt::Key_F12);
        QCOMPARE(t->linhas(), 2);
        if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
            t->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".cheque.png"));
    }
};

PDV_TEST_MAIN(TstMovOpNaoFiscal)
#include "tst_movopnaofiscal.moc"
