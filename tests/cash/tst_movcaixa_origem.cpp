// F5 on the till screen: the document behind the current movement, on that movement only.

#include <cash/movcaixa.h>
#include <cash/movcaixa_origem_rules.h>
#include <cash/movopnaofiscal.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <framework/pesvenda.h>
#include <framework/pesvenda_rules.h>
#include <tests/cash/caixafixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <tests/support/testmain.h>

namespace {

// What a called screen was opened with.
struct Aberta {
    // The factory in registraGravador fills this struct by position, so a field added or moved
    // here has to be matched there, or a text lands in the wrong slot.
    QString classe;
    QString where;
    QString parametro;
    bool modal = false;
    // Compared by address with the till screen, which therefore has to be still alive when the
    // check runs; the record does not own it.
    QWidget *dono = nullptr;
};
// Global because the factories write to it from outside the test object. It is shared by the
// tests, so init empties it before each data row; a leftover entry would break the size and
// isEmpty checks.
QList<Aberta> g_abertas;

// Puts a bare dialog in place of the screen registered under classe and notes how it was called.
// The tests then judge the parameters F5 passes on without running the called screen.
void registraGravador(const QString &classe)
{
    // The class name is captured by value, since the factory is called long after this function
    // has returned.
    TFormulario::RegistrarFabrica(classe, &QDialog::staticMetaObject,
                                  [classe](QWidget *owner, TParametro *p) -> QWidget * {
                                      // The texts are copied at the moment of creation, so the
                                      // checks need nothing from the parameter object later. A
                                      // null parameter is recorded as empty texts and not modal,
                                      // which the rows expecting a modal screen would reject.
                                      g_abertas << Aberta{classe, p ? p->WhereOrigem : QString(),
                                                          p ? p->Parametro : QString(), p && p->Modal, owner};
                                      // The dialog takes the caller as its parent, so Qt deletes
                                      // it together with the owner at the latest.
                                      auto *d = new QDialog(owner);
                                      d->setObjectName(classe);
                                      return d;
                                  });
}

// The look-up's side as the program has it: the sale reversed by the coupon cancellation on the
// data module's connection, without outside services.
class PesVendaCancelaDeVerdade : public PesVendaServicos {
public:
    explicit PesVendaCancelaDeVerdade(CaixaFixture &f) : m_f(f) {}
    // Both gates answer yes, so that a press on the cancel button gets as far as estornaVenda.
    bool autorizaVenda(const QString &, const QString &) override { return true; }
    bool validaCaixa(const QDate &) override { return true; }
    bool estornaVenda(const PesVendaEstorno &e) override
    {
        // A new cancellation is built for each reversal and works on the data module's write
        // transaction. Its result goes back unchanged, so a refused cancellation is also a refused
        // reversal for the look-up.
        CouponCancellation c(m_f.m_dm->writeTransaction(), *m_f.m_dm->ECF(), m_f.m_dm->QryPropriedade(),
                             CaixaFixture::serie(), CouponCancelServices::ausentes());
        return c.CancelaMovimento(e.motivo, e.movCod, e.funcionario);
    }
    MallSaleClient *clienteShopping() override { return nullptr; }

private:
    // Borrowed, not owned: the fixture has to outlive this object, which holds because it is a
    // member of the test class.
    CaixaFixture &m_f;
};

} // namespace

// Qt Test runs init and cleanup around each data row as well as each plain test, so each starts
// from a freshly set up fixture and may reuse codes such as 60, 70 and 901.
class TstMovCaixaOrigem : public QObject {
    Q_OBJECT

    CaixaFixture m_f;

    // Posts a movement for today in period 1, worth 10, all in cash, by employee 1. The filters
    // expected in origem_data repeat this date and period, so changing them here breaks those
    // rows.
    void movimento(int cod, int tipo, const QString &historico)
    {
        m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, MCX_VLR, "
                                "MCX_DIN, MCX_CHQ, MCX_CRT, MCX_CRD, MCX_HIS, MCX_FUN) values (?, 1, ?, ?, ?, 10, 10, 0, 0, 0, ?, 1)"),
                 {QDate::currentDate(), cod, QDateTime::currentDateTime(), tipo, historico});
    }

private slots:
    void init()
    {
        QString erro;
        // A failed setup stops here with the fixture's own error text, and Qt Test then skips the
        // test body for that row.
        QVERIFY2(m_f.monta(QStringLiteral("origemcaixa"), &erro), qPrintable(erro));
        // The tests sign in with this password. Update or insert lets the statement work whether
        // or not the database already has employee 1.
        m_f.exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND) values "
                                "(1, 'CAIXA UM', 'abc123', 'S') matching (FUN_COD)"));
        // The four recorders are registered after the till's own screens. TFrmPesVenda is not
        // among them, so a sale still opens the real look-up, which the cancellation tests
        // operate.
        RegistraTelasCaixa(*m_f.m_dm, m_f.m_servicos);
        for (const char *c : {"TFrmMovCheque", "TFrmMovReceber", "TFrmMovReceberEstorna", "TFrmMovOutrosMovtos"})
            registraGravador(QString::fromLatin1(c));
        g_abertas.clear();
    }
    void cleanup() { m_f.desmonta(); }

    // The rows cover three outcomes of F5: a warning and no screen, a screen and no warning, or
    // neither. Each row gives a kind of movement and what the database holds behind movement 60.
    void origem_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("semeia");   // SQL leaving something behind movement 60, or empty
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("classe");   // the screen opened, empty for none
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("parametro");
        // The filters carry the date as text with the month first, so 4 March 2026 reads
        // 03/04/2026.
        const QString d = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        // Kind 4 with no row in CHEQUE pointing at it: the warning appears and nothing may be
        // opened.
        QTest::newRow("cheques gone") << 4 << QString() << QStringLiteral("Cheque já estornado, favor Verificar!")
                                      << QString() << QString() << QString();
        // The same kind with one cheque tied to the movement by date, period and code. The screen
        // gets a filter on exactly those three columns, and an empty Parametro.
        QTest::newRow("cheque") << 4
                                << QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_ORI, CHQ_STS, CHQ_DTA, CHQ_PER, CHQ_MCX) "
                                                  "values (900, 5, 1, current_date, 1, 60)")
                                << QString() << QStringLiteral("TFrmMovCheque")
                                << QStringLiteral(" Where CHQ_DTA = '%1'   and CHQ_PER = 1   and CHQ_MCX = 60").arg(d)
                                << QString();
        QTest::newRow("receivables gone") << 5 << QString()
                                          << QStringLiteral("Contas a receber já estornado, favor Verificar!") << QString()
                                          << QString() << QString();
        QTest::newRow("payments gone") << 6 << QString() << QStringLiteral("Pagamento já estornado, favor Verificar!")
                                       << QString() << QString() << QString();
        // Here the filter also names the class, MOV_MOT = 4, beside the three columns that tie the
        // header to the movement. The same 4 travels separately as Parametro.
        QTest::newRow("exit by transfer")
            << 10
            << QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF) "
                              "values (900, 4, 'S', current_date, current_date, 1, 60)")
            << QString() << QStringLiteral("TFrmMovOutrosMovtos")
            << QStringLiteral(" where MOV_DTF = '%1'   and MOV_PEF = 1   and MOV_MCF = 60   and MOV_MOT = 4").arg(d)
            << QStringLiteral("4");
        // The header of another class on the same movement does not count.
        QTest::newRow("return without header")
            << 16
            << QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF) "
                              "values (900, 4, 'S', current_date, current_date, 1, 60)")
            << QString() << QString() << QString() << QString();
    }
    // The cashier lists the till, moves to the movement and presses F5.
    void origem()
    {
        QFETCH(int, tipo);
        QFETCH(QString, semeia);
        QFETCH(QString, aviso);
        QFETCH(QString, classe);
        QFETCH(QString, where);
        QFETCH(QString, parametro);
        MessageRecorder rec;
        // The answer is queued ahead of the key press because the called screen is modal, and the
        // test could not act while it is open.
        rec.queueForm(int(QDialog::Accepted));
        // The movement and whatever lies behind it go in before F12, since the till shows what it
        // read at that moment.
        movimento(60, tipo, QStringLiteral("ORIGEM"));
        if (!semeia.isEmpty())
            m_f.exec(semeia);
        // The screen is created by class name through the registry, as the program would do it,
        // but not opened. The test then owns it, sizes it and shows it itself.
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCaixa"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCaixa> t(qobject_cast<TFrmMovCaixa *>(f.Criar()));
        QVERIFY(t);
        t->resize(1366, 768);
        t->show();
        // Widgets are found by object name, so renaming one in the form makes findChild return
        // null here.
        t->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("abc123"));
        QTest::keyClick(t.get(), Qt::Key_F12);
        auto *lista = t->findChild<QTableWidget *>(QStringLiteral("DBGPesquisa"));
        // The index in movimentos() is used as the table row, which needs both to keep the same
        // order. Starting at -1 lets the check after the loop tell a missing movement from one in
        // the first row.
        int linha = -1;
        for (int r = 0; r < t->movimentos().size(); ++r)
            if (t->movimentos().at(r).MCX_COD == 60)
                linha = r;
        QVERIFY(linha >= 0);
        lista->setCurrentCell(linha, 0);
        auto *origem = t->findChild<QPushButton *>(QStringLiteral("BtnMostraOrigem"));
        QVERIFY(origem->isEnabled());
        QCOMPARE(origem->text(), QStringLiteral("F5-Mostra"));
        auto *link = t->findChild<QLabel *>(QStringLiteral("LblOrigem"));
        // With a document behind the movement the label holds an anchor; semOrigem expects the
        // plain word instead.
        QVERIFY(link->text().contains(QStringLiteral(">F5-Origem</a>")));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // Drops what was recorded while signing in, so the comparison below covers F5 alone.
        rec.clear();
        QTest::keyClick(t.get(), Qt::Key_F5);
        // The whole list is compared: an empty aviso demands that no message at all was shown.
        QCOMPARE(rec.texts(), aviso.isEmpty() ? QStringList() : QStringList{aviso});
        if (classe.isEmpty()) {
            QVERIFY(g_abertas.isEmpty());
        } else {
            // The count comes first because first() must not be called on an empty list, and a
            // failed QCOMPARE leaves the function.
            QCOMPARE(g_abertas.size(), 1);
            QCOMPARE(g_abertas.first().classe, classe);
            QCOMPARE(g_abertas.first().where, where);
            QCOMPARE(g_abertas.first().parametro, parametro);
            QVERIFY(g_abertas.first().modal);
            QCOMPARE(g_abertas.first().dono, t.get());
        }
        // The list is read again and stays on the movement.
        QCOMPARE(lista->currentRow(), linha);
        // F5 has to leave the user on the first page here, while a movement with nothing behind it
        // goes to the detail page.
        QCOMPARE(t->findChild<QTabWidget *>(QStringLiteral("PagPrincipal"))->currentIndex(), 0);
    }

    // A stock entry by transfer has nothing behind it: F5 shows the detail page.
    void semOrigem()
    {
        MessageRecorder rec;
        movimento(60, 9, QStringLiteral("ENTRADA TRANSF"));
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCaixa"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCaixa> t(qobject_cast<TFrmMovCaixa *>(f.Criar()));
        QVERIFY(t);
        t->resize(1366, 768);
        t->show();
        t->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("abc123"));
        QTest::keyClick(t.get(), Qt::Key_F12);
        auto *lista = t->findChild<QTableWidget *>(QStringLiteral("DBGPesquisa"));
        // Takes the last row instead of searching by code; the kind check on the next line fails
        // if another movement ends up there.
        lista->setCurrentCell(t->movimentos().size() - 1, 0);
        QCOMPARE(t->movimentos().last().MCX_TIP, 9);
        // The button is disabled but the F5 key still works, and that is how the detail page is
        // reached below.
        QVERIFY(!t->findChild<QPushButton *>(QStringLiteral("BtnMostraOrigem"))->isEnabled());
        QCOMPARE(t->findChild<QLabel *>(QStringLiteral("LblOrigem"))->text(), QStringLiteral("Origem"));
        QTest::keyClick(t.get(), Qt::Key_F5);
        QVERIFY(g_abertas.isEmpty());
        QCOMPARE(t->findChild<QTabWidget *>(QStringLiteral("PagPrincipal"))->currentWidget()->objectName(),
                 QStringLiteral("TabCadastro"));
        // A picture is saved only when the variable is set, under its value plus the suffix. It
        // comes after the checks, so a failed run leaves none.
        if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
            t->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".origem.png"));
    }

    // F5 on a sale: the look-up on that sale; its "F8-Cancela" runs the program's reversal and
    // the till is read again.
    void vendaCancelada()
    {
        MessageRecorder rec;
        // The header hangs on movement 70 through MOV_DTF, MOV_PEF and MOV_MCF. MOV_NFE carries
        // this printer's serial: the till's rules leave out a sale that belongs to another
        // printer.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                                "MOV_TOT, MOV_ECF, MOV_FPA, MOV_TPC, MOV_INC, MOV_FUN, MOV_TIC, MOV_NFE) values (901, 1, 'S', "
                                "current_date, current_date, 1, 70, 100, 0, 1, 'F', '12345678909', 1, 1, ?)"),
                 {CaixaFixture::serie()});
        // One item of 1 x 100 agrees with the header's total of 100.
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) values "
                                "(1, 901, 1, 'S', 1, 100)"));
        movimento(70, 8, QStringLiteral("VENDA"));
        m_f.m_servicos.m_pesVenda.autoriza = true;
        m_f.m_servicos.m_pesVenda.estorna = true;
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCaixa"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCaixa> t(qobject_cast<TFrmMovCaixa *>(f.Criar()));
        QVERIFY(t);
        t->resize(1366, 768);
        t->show();
        t->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("abc123"));
        QTest::keyClick(t.get(), Qt::Key_F12);
        int linha = -1;
        for (int r = 0; r < t->movimentos().size(); ++r)
            if (t->movimentos().at(r).MCX_COD == 70)
                linha = r;
        QVERIFY(linha >= 0);
        // Counted before F5, so that the extra row at the end can only come from a second reading
        // of the till.
        const qsizetype antes = t->movimentos().size();
        t->findChild<QTableWidget *>(QStringLiteral("DBGPesquisa"))->setCurrentCell(linha, 0);
        // Stays -1 if the look-up never opens, which differs from 0, a look-up that opened and
        // found nothing.
        int vendas = -1;
        // Runs while the key press below is still waiting on the dialog, so capturing locals by
        // reference is valid. Another kind of dialog gets 0 and leaves vendas at -1, which fails
        // the later check.
        rec.queueForm([this, &vendas, &rec](QDialog *janela) {
            auto *tela = qobject_cast<TFrmPesVenda *>(janela);
            if (!tela)
                return 0;
            vendas = tela->CDSCadastro->RecordCount();
            // The reason and the confirmation have to be waiting before the click, because the
            // click asks for both before it returns.
            rec.queueInput(QStringLiteral("cliente desistiu"));
            rec.queueReply(MessageReply::Yes);
            tela->BtnEstorna->click();
            // What the reversal leaves in the till.
            movimento(71, 14, QStringLiteral("VENDA CANCEL"));
            // Hands back the result the look-up set for itself, so the till reacts to the real
            // outcome and not to one chosen here.
            return tela->result();
        });
        QTest::keyClick(t.get(), Qt::Key_F5);
        QCOMPARE(vendas, 1);
        QCOMPARE(m_f.m_servicos.m_pesVenda.estornos.size(), 1);
        // The reversal is asked for by the sale's own code, 901, and not by till movement 70 from
        // which F5 started.
        QCOMPARE(m_f.m_servicos.m_pesVenda.estornos.first().movCod, 901);
        QCOMPARE(m_f.m_servicos.m_pesVenda.estornos.first().motivo, QStringLiteral("cliente desistiu"));
        QCOMPARE(m_f.m_servicos.m_pesVenda.estornos.first().funcionario, 1);
        // Movement 71 was inserted after the first listing, so it counts only if the till was read
        // again once the look-up closed.
        QCOMPARE(t->movimentos().size(), antes + 1);
        QCOMPARE(t->movimentos().last().MCX_TIP, 14);
    }

    // F5 on a sale that deducted the customer's credit, then "F8-Cancela": the till list shows
    // the sale as cancelled and the credit given back by the employee of the selection area.
    void vendaComCreditoCanceladaNoCaixa()
    {
        MessageRecorder rec;
        // The sale below carries the same CPF type and number, and this name is expected in the
        // history of the returned credit.
        m_f.exec(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '12345678909', "
                                "'MARIA SILVA') matching (CLI_TIP, CLI_INF)"));
        // The sale's employee is 3 while employee 1 is signed in at the till. The last check
        // relies on that difference to show whose code the returned credit gets.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                                "MOV_TOT, MOV_DEV, MOV_ECF, MOV_FPA, MOV_TPC, MOV_INC, MOV_FUN, MOV_NFE) values (901, 1, "
                                "'F', current_date, current_date, 1, 70, 100, 0, 0, 1, 'CPF', '12345678909', 3, ?)"),
                 {CaixaFixture::serie()});
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) values "
                                "(1, 901, 1, 'S', 1, 100)"));
        movimento(70, 8, QStringLiteral("VENDA"));
        // The credit the sale deducted, with its receivable payment.
        m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, MCX_VLR, "
                                "MCX_DIN, MCX_CHQ, MCX_CRT, MCX_CRD, MCX_HIS, MCX_FUN, MCX_MCX) values (?, 1, 72, ?, 6, 20, "
                                "20, 0, 0, 0, 'CREDITO', 1, 70)"),
                 {QDate::currentDate(), QDateTime::currentDateTime()});
        // With this object in place the real cancellation writes to the database, so unlike
        // vendaCancelada the test posts no reversal movement of its own.
        PesVendaCancelaDeVerdade programa(m_f);
        m_f.m_servicos.pesVendaPrograma = &programa;
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCaixa"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCaixa> t(qobject_cast<TFrmMovCaixa *>(f.Criar()));
        QVERIFY(t);
        t->resize(1366, 768);
        t->show();
        t->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("abc123"));
        QTest::keyClick(t.get(), Qt::Key_F12);
        int linha = -1;
        for (int r = 0; r < t->movimentos().size(); ++r)
            if (t->movimentos().at(r).MCX_COD == 70)
                linha = r;
        QVERIFY(linha >= 0);
        t->findChild<QTableWidget *>(QStringLiteral("DBGPesquisa"))->setCurrentCell(linha, 0);
        rec.queueForm([&rec](QDialog *janela) {
            auto *tela = qobject_cast<TFrmPesVenda *>(janela);
            if (!tela)
                return 0;
            rec.queueInput(QStringLiteral("cliente desistiu"));
            rec.queueReply(MessageReply::Yes);
            tela->BtnEstorna->click();
            return tela->result();
        });
        QTest::keyClick(t.get(), Qt::Key_F5);
        // The services must not keep the address of a local object. It is cleared before the
        // checks, as a failing one returns at once.
        m_f.m_servicos.pesVendaPrograma = nullptr;
        // The sale is still found under code 70: cancelling changes its kind from 8 to 14 in
        // place. The iterator points into the till's list, so the till must not be read again
        // before the checks.
        const auto venda = std::find_if(t->movimentos().begin(), t->movimentos().end(),
                                        [](const LinhaCaixa &l) { return l.MCX_COD == 70; });
        QVERIFY(venda != t->movimentos().end());
        QCOMPARE(venda->MCX_TIP, 14);
        QCOMPARE(venda->MCX_HIS, QStringLiteral("VENDA CANCEL (CLIENTE DESISTIU)"));
        // Searched by kind, because the reversal allots the code of the new movement.
        const auto credito = std::find_if(t->movimentos().begin(), t->movimentos().end(),
                                          [](const LinhaCaixa &l) { return l.MCX_TIP == 7; });
        // On failure the recorded messages are printed, since an error from the cancellation would
        // show up there.
        QVERIFY2(credito != t->movimentos().end(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(credito->MCX_HIS, QStringLiteral("EST. DE CREDITO - MARIA SILVA"));
        // The employee is read from the database by the full key of date, period and code. It has
        // to be 1, the one at the till, and not the sale's 3.
        QCOMPARE(m_f.valor(QStringLiteral("select MCX_FUN from MOVIMENTOCAIXA where MCX_DTA = ? and MCX_PER = 1 and "
                                          "MCX_COD = ?"),
                           {credito->MCX_DTA, credito->MCX_COD})
                     .toInt(),
                 1);
    }

    // A sale opens the sale look-up on that sale.
    void venda()
    {
        // The rule is called directly, with no screen. No such movement is inserted here, and a
        // sale still gets its look-up and no warning, unlike a cheque movement with nothing behind
        // it.
        LinhaCaixa l;
        l.MCX_DTA = QDate(2026, 3, 4);
        l.MCX_PER = 2;
        l.MCX_COD = 17;
        l.MCX_TIP = 8;
        const OrigemCaixa o = MovCaixaOrigemRules(m_f.m_dm->Conexao()).Origem(l);
        QCOMPARE(int(o.tela), int(OrigemCaixa::Tela::Venda));
        // The filter has to equal the one the look-up's own rules build for the same date, period
        // and code, so the two cannot drift apart.
        QCOMPARE(o.where, PesVendaRules::WhereCaixa(l.MCX_DTA, 2, 17));
        QVERIFY(o.aviso.isEmpty());
    }
};

// The class with Q_OBJECT lives in this .cpp, so the .moc file has to be included after it, under
// the name of this source file.
PDV_TEST_MAIN(TstMovCaixaOrigem)
#include "tst_movcaixa_origem.moc"
