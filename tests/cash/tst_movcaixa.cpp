// The till screen as a cashier uses it: the open till shown, F12 with the employee's password,
// the movements and totals, F3 on the last manual receipt and the F9 print menu.
#include <cash/movcaixa.h>
#include <cash/movcaixa_origem_rules.h>
#include <cash/movopnaofiscal.h>
#include <core/movimentocaixa.h>

#include <core/clientdataset.h>
#include <core/textpage.h>
#include <fiscal/notas/movvendadocfiscalnotafiscal.h>
#include <framework/formulario.h>
#include <framework/formzelto_rules.h>
#include <framework/parametro.h>
#include <tests/cash/caixafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/textpagerecorder.h>
#include <widgets/textpageprinter.h>

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <tests/support/testmain.h>

namespace {

// The document printing dialog as the till meets it: the booklet templates it lists and the
// jobs it is given.
struct DocumentoImpresso {
    // The parameter the dialog was created with. The other members are copied from the print job,
    // so they can be checked after both the job and the dialog are gone.
    QString tipo;
    int docto = 0;
    int relatorio = 0;
    QString whereCampos, whereItens;
};
// Kept outside the dialog because the program creates it through the form factory and the test
// never holds a pointer to it. The list outlives a data row, so the test that uses it has to clear
// it first.
QList<DocumentoImpresso> g_documentos;
// Read in the dialog's constructor, so it has to be set before the dialog is created. Zero gives
// an empty template list.
int g_modelosCarne = 1;

// Takes the place of the real printing dialog under its class name. The program reaches it only by
// names, so the object name, the dataset name, the two field names and the invokable method have
// to stay as they are.
class TelaImpressaoGravada : public QDialog {
    Q_OBJECT
public:
    TelaImpressaoGravada(QWidget *owner, const QString &tipo) : QDialog(owner), m_tipo(tipo)
    {
        setObjectName(QStringLiteral("FrmImpressao"));
        auto *modelos = new TClientDataSet(this);
        modelos->setObjectName(QStringLiteral("CDSRelatorio"));
        modelos->AddField(QStringLiteral("DOC_DOT"), ftInteger);
        modelos->AddField(QStringLiteral("DOC_COD"), ftInteger);
        modelos->CreateDataSet();
        // Template i gets the codes 30 + i and 300 + i: the first is 31 with report 301, the
        // second 32 with report 302. The report is thus the template plus 270, which the test uses
        // to check that both codes come from the same record.
        for (int i = 1; i <= g_modelosCarne; ++i)
            modelos->AppendRecord({30 + i, 300 + i});
        // Puts the cursor back on the first template after the appends, so a caller that does not
        // choose gets template 31.
        modelos->First();
    }
    // Q_INVOKABLE lets the method be called by name through the meta-object, without the caller
    // knowing this class. It prints nothing and only records the job.
    Q_INVOKABLE void ImprimeDocumento(TConfiguraImpressao *job, bool)
    {
        g_documentos << DocumentoImpresso{m_tipo, job->fCodigoDocto, job->fCodigoRelatorio, job->fWhereCampos,
                                          job->fWhereItens};
    }

private:
    QString m_tipo;
};

} // namespace

// Works the till screen through its keys, buttons and menu against a test database, an emulated
// fiscal printer and recorded services. A typical test seeds a sale, sets the shop's options,
// opens the till with abreCaixa(), picks an item with f9() and then inspects the printer's tape,
// the service calls and the messages. Answers to dialogs are queued in the MessageRecorder before
// the step that opens them. init() mounts the fixture for each row and cleanup() takes it down, so
// rows share no stored data.
class TstMovCaixa : public QObject {
    Q_OBJECT

    CaixaFixture m_f;

    // An opening and, after it, a sale of today's till as the fiscal printer registered it:
    // coupon 25 with two items and a cancelled one, 90,00 paid with `dinheiro` in cash and
    // `crediario` on store credit, one instalment of it to receive next month.
    void vendaAPrazo(const QString &dinheiro = QStringLiteral("50"), const QString &crediario = QStringLiteral("45"))
    {
        // The movements are dated today because the tests expect the till screen to list them as
        // the open till. The expected dates are computed from the current date as well.
        const QDate hoje = QDate::currentDate();
        // Inserts one till movement and returns its code. The amounts go into the statement as
        // text, so they need a point as decimal mark ("45", "45.50"); date, code, time and kind
        // are bound as parameters.
        const auto movimento = [&](int tipo, const QString &vlr, const QString &din, const QString &crd) {
            // RDB$DATABASE has exactly one row in Firebird, so this select advances the generator
            // once and gives one new code. Taking it from the generator keeps the code clear of
            // movements numbered from the same generator.
            const int cod = m_f.valor(QStringLiteral("select gen_id(GEN_MCX_COD, 1) from RDB$DATABASE")).toInt();
            m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, MCX_VLR, "
                                    "MCX_DIN, MCX_CHQ, MCX_CRT, MCX_CRD, MCX_CRS, MCX_FLH, MCX_BLT, MCX_DPT, MCX_CDV, "
                                    "MCX_CRM, MCX_TCR, MCX_CRP, MCX_PIX, MCX_HIS, MCX_FUN) values (?, 1, ?, ?, ?, %1, %2, "
                                    "0, 0, %3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'CAIXA', 1)")
                         .arg(vlr, din, crd),
                     {hoje, cod, QDateTime(hoje, QTime(10, 30)), tipo});
            return cod;
        };
        // The opening goes in first and so takes the lower code. The tests count on that order:
        // they treat row 0 as the opening and the last movement as the sale, although both carry
        // the same time.
        movimento(1, QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("0"));
        const int mcx = movimento(8, QStringLiteral("90"), dinheiro, crediario);
        m_f.exec(QStringLiteral("update FILIAL set FIL_TIP = 'J' where FIL_COD = 1"));
        // "update or insert ... matching" makes the row right whether or not the fixture already
        // has this customer. The document, the name and the address lines come back in the printed
        // texts and in the note dialog.
        m_f.exec(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_NRO, CLI_BAI, "
                                "CLI_CEP, CLI_MUN) values ('CPF', '12345678909', 'MARIA SILVA', 'RUA DAS FLORES', 'S/N', "
                                "'CENTRO', '13010000', 3550308) matching (CLI_TIP, CLI_INF)"));
        m_f.exec(QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM) "
                                "values (1, '10', 'MEIAXX', 'UN', 'T', 18) matching (PRO_COD)"));
        m_f.exec(QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM) "
                                "values (2, '20', 'CAMISAS', 'PC', 'S', 0) matching (PRO_COD)"));
        // This row ties the sale together: MOV_MCF points to the till movement just inserted,
        // MOV_ECF to coupon 25, and the code 500 is what the instalments, the items and the note
        // refer to. The "venda não encontrada" row breaks the search just by changing MOV_MCF.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_DTF, MOV_PEF, "
                                "MOV_MCF, MOV_FUN, MOV_TPC, MOV_INC, MOV_TOT, MOV_DEV, MOV_ECF) values (500, 1, 'F', ?, ?, "
                                "?, 1, ?, 1, 'CPF', '12345678909', 90, 0, 25)"),
                 {hoje, CaixaFixture::serie(), hoje, mcx});
        // The coupon's header: R04_CDE 12 and coupon 25 are printed as CCF:000012 and COO:000025.
        // The items not cancelled make 2 x 25 + 50 = 100, and less the 10 in R04_DST that gives
        // the 90 of the total.
        m_f.exec(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_HRA, R04_DST, "
                                "R04_AST, R04_VTL, R04_NOM, R04_MOV) values (?, 25, 1, 12, ?, '10:30:15', 10, 0, 90, "
                                "'MARIA SILVA', 500)"),
                 {CaixaFixture::serie(), hoje});
        // Numbers the items 1, 2 and 3. The third has R05_IDC "S", which the coupon copy prints as
        // the cancelling of item 003 for 30,00, and its value stays out of the total.
        int ite = 0;
        for (auto [pro, qtd, pru, idc] : {std::tuple{1, 2, 25, "N"}, {2, 1, 50, "N"}, {1, 1, 30, "S"}})
            m_f.exec(QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_PRO, R05_QTD, "
                                    "R05_PRU, R05_CTP, R05_IDC) values (?, 25, 1, ?, ?, ?, ?, 'T18,00', ?)"),
                     {CaixaFixture::serie(), ++ite, pro, qtd, pru, QLatin1String(idc)});
        // Instalment 0 falls due today and instalment 1 a month later; both are inserted whatever
        // amounts the caller passed.
        m_f.exec(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) "
                                "values (500, 0, ?, 50, 1)"),
                 {hoje});
        m_f.exec(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) "
                                "values (500, 1, ?, 45, 10)"),
                 {hoje.addMonths(1)});
        // The receivable is found by date, period and movement code, the three values the
        // booklet's condition is built from. It is inserted even when the caller passes no store
        // credit, so that case differs from the usual one only in the amounts of the till
        // movement.
        m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_VLR, REC_DTV, REC_TPC, "
                                "REC_INF) values (1, ?, 1, ?, 45, ?, 'CPF', '12345678909')"),
                 {hoje, mcx, hoje.addMonths(1)});
    }
    // The sale's documents as the cashier sets them up.
    void documentosNoEcf()
    {
        // PRS_INP and PRS_ICP set to "1" send the promissory note and the booklet to the fiscal
        // printer; other tests use "2" and "3" to send them elsewhere. The tests call this before
        // opening the till.
        m_f.setProp("PRS_CFA", QStringLiteral("S"));
        m_f.setProp("PRS_INP", QStringLiteral("1"));
        m_f.setProp("PRS_ICP", QStringLiteral("1"));
        m_f.setProp("PRS_NFS", QStringLiteral("S"));
    }
    // The till listed after F12, the sale current.
    std::unique_ptr<TFrmMovCaixa> abreCaixa()
    {
        // The form is made by class name through the factory, so init() must have registered the
        // till screens. With SetAbrirTela(false) Criar() hands the form back and the test shows it
        // itself. A form of another class gives null here, so callers check the result before
        // using it.
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCaixa"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCaixa> t(qobject_cast<TFrmMovCaixa *>(f.Criar()));
        if (!t)
            return t;
        t->resize(1366, 768);
        t->show();
        // Must equal the FUN_SEN that init() stores for employee 1; with the password missing, F12
        // lists nothing.
        t->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("abc123"));
        QTest::keyClick(t.get(), Qt::Key_F12);
        return t;
    }
    // F9 drops the menu down; its items are read as shown ("[off]" after a disabled one) and the
    // item named `escolha`, when shown and enabled, is clicked.
    static QStringList f9(TFrmMovCaixa *t, const QString &escolha = {})
    {
        // The timer is armed before the key press because the result is read right after it: this
        // relies on F9 not returning until the menu has closed. The timer's function also writes
        // to the local list by reference, so it has to run before this method ends.
        QMenu *menu = t->findChild<QPushButton *>(QStringLiteral("BtnImprime"))->menu();
        QStringList itens;
        QTimer::singleShot(100, menu, [menu, escolha, &itens] {
            QAction *clicada = nullptr;
            for (QAction *a : menu->actions()) {
                if (!a->isVisible())
                    continue;
                // Hidden items are skipped and disabled ones marked, so a test can tell "not
                // offered" from "offered but off". The order is the order in the menu.
                itens << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" [off]"));
                if (a->objectName() == escolha && a->isEnabled())
                    clicada = a;
            }
            // The picture is saved only when PDV_TELA_PNG is set, and the variable's value is the
            // start of the file name. No check depends on it.
            if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
                menu->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".menucaixa.png"));
            // A real click at the item's centre closes the menu and triggers the item. When the
            // wanted item is hidden, disabled or not named, the menu must be closed by hand, or
            // the F9 key press would go on waiting.
            if (clicada)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(clicada).center());
            else
                menu->hide();
        });
        QTest::keyClick(t, Qt::Key_F9);
        return itens;
    }

private slots:
    void init()
    {
        // monta() reports its reason in erro, so a database that cannot be prepared shows up as a
        // clear failure here and not as odd results later.
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("telacaixa"), &erro), qPrintable(erro));
        // The employee whose password the tests type, and whose name appears on the coupon copy as
        // "Operador: CAIXA UM".
        m_f.exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND) values "
                                "(1, 'CAIXA UM', 'abc123', 'S') matching (FUN_COD)"));
        // Registers the till's screens with this row's database module and services. Without it
        // the factory could not create TFrmMovCaixa for the tests.
        RegistraTelasCaixa(*m_f.m_dm, m_f.m_servicos);
    }
    // QtTest also calls this after a failed check, so a test that stops halfway still has its
    // fixture taken down.
    void cleanup() { m_f.desmonta(); }

    // PIX money no stored sale holds is shown when the till opens, once per opening.
    void pixSemVendaAoAbrir()
    {
        MessageRecorder rec;
        // Set before the form is opened, since the notice is looked for at opening time.
        m_f.m_servicos.avisoPix = QStringLiteral("Existe pagamento PIX recebido sem venda gravada, verifique com o "
                                                 "cliente!\rCobrança PIX-000001 - R$ 30,00 - venda 700");
        std::unique_ptr<TFrmMovCaixa> t = abreCaixa();
        QVERIFY(t);
        // Runs the event loop for a moment so that a notice posted by the showing can arrive.
        // After hiding and showing again the same wait would let a second notice in, and the
        // comparison with a list of one would then fail.
        QTest::qWait(10);
        t->hide();
        t->show();
        QTest::qWait(10);
        QCOMPARE(rec.texts(MessageKind::Warning), QStringList{m_f.m_servicos.avisoPix});
    }

    // Takes one till from entry to reversal: two manual movements are saved through the rules
    // class, F12 lists them, F3 reverses the second with a typed reason, and F5 opens the
    // reversal's details. The movements are written by the program's own code, so their numbering
    // and texts are the real ones.
    void consultaECancela()
    {
        MessageRecorder rec;
        {
            LancamentoNaoFiscal l;
            l.dinheiro = Currency::fromString(QStringLiteral("1.234,56"));
            l.historico = QStringLiteral("TROCO INICIAL");
            QVERIFY(TMovOpNaoFiscalRules(*m_f.m_dm, m_f.m_servicos, *operacaoNaoFiscal(QStringLiteral("SU")), true)
                        .Confirma(l)
                        .gravado);
            // The same entry is used again with a new amount and history. The total checked later
            // is 1.234,56 + 50,00 = 1.284,56.
            l.dinheiro = Currency::fromString(QStringLiteral("50"));
            l.historico = QStringLiteral("CONSERTO");
            QVERIFY(TMovOpNaoFiscalRules(*m_f.m_dm, m_f.m_servicos, *operacaoNaoFiscal(QStringLiteral("RC")), true)
                        .Confirma(l)
                        .gravado);
        }
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCaixa"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCaixa> t(qobject_cast<TFrmMovCaixa *>(f.Criar()));
        QVERIFY(t);
        t->show();
        QCOMPARE(t->findChild<QLineEdit *>(QStringLiteral("EdtStatus"))->text(), QStringLiteral("ABERTO"));
        QCOMPARE(t->findChild<QLineEdit *>(QStringLiteral("EdtFuncionario"))->text(), QStringLiteral("1"));
        // No password typed: nothing is listed.
        rec.clear();
        // The recorder was cleared just before, so the comparison covers only what this key press
        // says.
        QTest::keyClick(t.get(), Qt::Key_F12);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor informar a senha!")});
        QVERIFY(t->movimentos().isEmpty());
        t->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("abc123"));
        QTest::keyClick(t.get(), Qt::Key_F12);
        QCOMPARE(t->movimentos().size(), 2);
        auto *totais = t->findChild<QTableWidget *>(QStringLiteral("DBGTotais"));
        QCOMPARE(totais->item(1, 1)->text(), QStringLiteral("1.284,56"));
        auto *cancela = t->findChild<QPushButton *>(QStringLiteral("BtnAltera"));
        QVERIFY(cancela->isEnabled());
        rec.clear();
        // The reason has to be queued before F3, because the prompt asks for it while the key
        // press is being handled.
        rec.queueInput(QStringLiteral("lançado errado"));
        QTest::keyClick(t.get(), Qt::Key_F3);
        // A reversal adds a movement and removes none: the reversed receipt stays in row 1, drawn
        // in its own colour, and row 2 is the new movement of kind 28.
        QCOMPARE(t->movimentos().size(), 3);
        auto *lista = t->findChild<QTableWidget *>(QStringLiteral("DBGPesquisa"));
        QCOMPARE(lista->item(1, 0)->foreground().color(), QColor(176, 80, 0));
        QCOMPARE(lista->item(2, 2)->text(), cashKindName(28));
        if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
            t->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".caixa.png"));
        // F5 shows the reversal's details.
        QTest::keyClick(t.get(), Qt::Key_F5);
        auto *paginas = t->findChild<QTabWidget *>(QStringLiteral("PagPrincipal"));
        QCOMPARE(paginas->currentWidget()->objectName(), QStringLiteral("TabCadastro"));
        QStringList ficha;
        // findChildren() follows the order in which the fields were created, so the positions
        // compared below depend on the form's layout code. The first field is skipped; the next
        // five are the kind, the history with the typed reason in capitals, the amount twice as
        // -50,00, and 0,00.
        for (QLineEdit *e : paginas->currentWidget()->findChildren<QLineEdit *>())
            ficha << e->text();
        QCOMPARE(ficha.mid(1, 5), (QStringList{cashKindName(28), QStringLiteral("ESTORNO REC Nº 002 (LANÇADO ERRADO)"),
                                               QStringLiteral("-50,00"), QStringLiteral("-50,00"), QStringLiteral("0,00")}));
        if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
            t->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".caixaficha.png"));
    }

    // F9 and "Pré-vizualizar extrato caixa": the till's statement in the preview, with no printer
    // dialog and no print button.
    void preVisualizaExtrato()
    {
        MessageRecorder rec;
        {
            LancamentoNaoFiscal l;
            l.dinheiro = Currency::fromString(QStringLiteral("1.234,56"));
            l.historico = QStringLiteral("TROCO INICIAL");
            QVERIFY(TMovOpNaoFiscalRules(*m_f.m_dm, m_f.m_servicos, *operacaoNaoFiscal(QStringLiteral("SU")), true)
                        .Confirma(l)
                        .gravado);
        }
        m_f.setProp("PRS_IRMC", QStringLiteral("S"));
        // Replaces the output device, so the pages, the preview flag and the dialogs asked for are
        // recorded and nothing is printed. It has to be in place before the action is triggered.
        TestSupport::TextPageRecorder gravador;
        m_f.m_dm->RDPDocumento().SetDispositivo(&gravador);
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCaixa"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCaixa> t(qobject_cast<TFrmMovCaixa *>(f.Criar()));
        QVERIFY(t);
        t->resize(1366, 768);
        t->show();
        auto *imprime = t->findChild<QPushButton *>(QStringLiteral("BtnImprime"));
        // The print button stays off until F12 has accepted the password, so the statement is not
        // reachable from the button before that.
        QVERIFY(!imprime->isEnabled());
        t->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("abc123"));
        QTest::keyClick(t.get(), Qt::Key_F12);
        QVERIFY(imprime->isEnabled());
        QMenu *menu = imprime->menu();
        QVERIFY(menu);
        auto *acao = menu->findChild<QAction *>(QStringLiteral("MenPreExtratoCaixa"));
        QVERIFY(acao);
        // Being a child of the menu does not put an action on show; it also has to be in the
        // menu's own list.
        QVERIFY(menu->actions().contains(acao));
        QCOMPARE(acao->text(), QStringLiteral("Pré-vizualizar extrato caixa"));
        // F9 drops the menu down; the cashier picks the preview.
        bool mostrado = false;
        // Only proves that F9 opens the menu. It is hidden again so that the key press can finish,
        // and the action is then triggered directly.
        QTimer::singleShot(100, menu, [menu, &mostrado] {
            mostrado = menu->isVisible();
            menu->hide();
        });
        QTest::keyClick(t.get(), Qt::Key_F9);
        QVERIFY(mostrado);
        acao->trigger();
        QCOMPARE(gravador.saidas.size(), 1);
        QVERIFY(gravador.saidas.first().preview);
        QVERIFY(gravador.dialogos.isEmpty());
        // Finds the movement by its label and then reads the second text on the same row of page
        // 1. The amount is padded on the left to ten characters, "  1.234,56".
        const TextPlacement *linha = gravador.acha(QStringLiteral("Recebimento manual"));
        QVERIFY(linha);
        QCOMPARE(gravador.linha(1, linha->linha).at(1).texto, QStringLiteral("  1.234,56"));
        QVERIFY(gravador.acha(QStringLiteral("SALDO ATUAL")));

        // The program's device: the preview window without its print button.
        TextPagePrinter impressora;
        m_f.m_dm->RDPDocumento().SetDispositivo(&impressora);
        bool semImprimir = false;
        // Runs in place of the cashier when the preview opens: it looks for a window that has the
        // close button but lacks the print button. If no preview opened, semImprimir would stay
        // false and the check below would fail.
        rec.queueForm([&semImprimir](QDialog *janela) {
            semImprimir = janela->objectName() == QLatin1String("FrmPreview")
                && !janela->findChild<QPushButton *>(QStringLiteral("BtnImprimir"))
                && janela->findChild<QPushButton *>(QStringLiteral("BtnFechar"));
            janela->resize(1366, 768);
            janela->show();
            QTest::qWait(200);
            if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
                janela->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".extrato.png"));
            return int(QDialog::Accepted);
        });
        acao->trigger();
        QVERIFY(semImprimir);
    }

    // F9's "Extrato caixa": refused while the printer holds a coupon, printed as a managerial
    // report once the cashier confirms.
    void extratoCaixaNoEcf()
    {
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCaixa"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCaixa> t(qobject_cast<TFrmMovCaixa *>(f.Criar()));
        QVERIFY(t);
        t->show();
        auto *menu = t->findChild<QAction *>(QStringLiteral("MenExtratoCaixa"));
        QVERIFY(menu);
        // An open coupon makes the printer unavailable. The list compared next holds the refusal
        // alone, so the question about printing must not be asked in that state.
        m_f.m_ecf->AbreCupom();
        rec.clear();
        menu->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Impressora não está disponível para impressão, favor verificar!")});
        m_f.m_ecf->CancelaCupom();
        // Taken after the cancelling, so the cancelled coupon's lines are not mistaken for the
        // statement.
        const qsizetype fita = m_f.m_ecf->tape().size();
        rec.clear();
        menu->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Deseja imprimir o extrato do caixa?")});
        // The heading is compared as a whole line: 13 characters of label, 10 of date, 16 spaces
        // and 7 for "PER.: 1" make 46, padded to the tape's 48.
        const QStringList impresso = m_f.m_ecf->tape().mid(fita);
        QVERIFY2(impresso.contains((QStringLiteral("CAIXA......: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                    + QString(16, QLatin1Char(' ')) + QStringLiteral("PER.: 1")).leftJustified(48)),
                 qPrintable(impresso.join(QLatin1Char('\n'))));
    }

    // The sale's documents follow the settings, the current movement and what is left to receive.
    void documentosDaVendaNoMenu_data()
    {
        QTest::addColumn<bool>("ligados");
        QTest::addColumn<bool>("naVenda");
        QTest::addColumn<QString>("crediario");
        QTest::addColumn<QStringList>("itens");
        const QStringList extratos{QStringLiteral("Pré-vizualizar extrato caixa"), QStringLiteral("Extrato caixa")};
        const QStringList todos = extratos + QStringList{QStringLiteral("Cupom adicional"), QStringLiteral("Nota promissória"),
                                                         QStringLiteral("Carne de pagamento")};
        // The coupon copy and the fiscal note stay in the menu greyed out when they do not apply,
        // while the promissory note and the booklet disappear. That is why the shorter lists have
        // "[off]" entries but no trace of the other two.
        const QStringList semAdicional = extratos + QStringList{QStringLiteral("Cupom adicional [off]")};
        const QString notaDesligada = QStringLiteral("Nota fiscal [off]");
        QTest::newRow("desligados") << false << true << QStringLiteral("45") << (semAdicional + QStringList{notaDesligada});
        QTest::newRow("ligados") << true << true << QStringLiteral("45") << (todos + QStringList{QStringLiteral("Nota fiscal")});
        QTest::newRow("ligados fora da venda")
            << true << false << QStringLiteral("45") << (semAdicional + QStringList{notaDesligada});
        // With no store credit on the movement, only the two documents that collect a debt go
        // away; the coupon copy and the fiscal note stay available.
        QTest::newRow("venda sem nada a receber")
            << true << true << QStringLiteral("0")
            << (extratos + QStringList{QStringLiteral("Cupom adicional"), QStringLiteral("Nota fiscal")});
    }
    void documentosDaVendaNoMenu()
    {
        QFETCH(bool, ligados);
        QFETCH(bool, naVenda);
        QFETCH(QString, crediario);
        QFETCH(QStringList, itens);
        MessageRecorder rec;
        // Moves the money between cash and credit: with "0" on credit the cash part becomes 90,
        // otherwise it is 50.
        vendaAPrazo(crediario == QLatin1String("0") ? QStringLiteral("90") : QStringLiteral("50"), crediario);
        if (ligados)
            documentosNoEcf();
        std::unique_ptr<TFrmMovCaixa> t = abreCaixa();
        QVERIFY(t);
        QCOMPARE(t->movimentos().size(), 2);
        // After F12 the sale is the current row; selecting row 0 moves to the opening, which has
        // no sale documents.
        if (!naVenda)
            t->findChild<QTableWidget *>(QStringLiteral("DBGPesquisa"))->setCurrentCell(0, 0);
        QCOMPARE(f9(t.get()), itens);
        QVERIFY(rec.shown().isEmpty());
    }

    // Each of the sale's documents from the menu to the fiscal printer's tape; the coupon copy
    // asks first, "Não" printing nothing and the gift box adding the copy without values.
    void documentoDaVendaNoEcf_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("resposta"); // the coupon copy's dialog: 0 "Não", 1 "Sim", 2 "Sim" with the gift box
        // "titulo" and "vezes" say how many tape lines must contain the title, and "linhas" lists
        // texts that must match whole lines, padding included. An answer of -1 means that no
        // dialog may appear.
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("vezes");
        QTest::addColumn<QStringList>("linhas");
        const QDate hoje = QDate::currentDate(), vencto = hoje.addMonths(1);
        // Built from the seeded coupon: its time 10:30:15, R04_CDE 12 and number 25, the last two
        // padded to six digits.
        const QString cupom = hoje.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  10:30:15  CCF:000012     COO:000025");
        const QString relatorio = QStringLiteral("RELATÓRIO GERENCIAL");
        QTest::newRow("cupom adicional")
            << QStringLiteral("MenCupomAdicional") << 1 << relatorio << 1
            << QStringList{cupom, QStringLiteral("001 10 MEIAXX   2UN x  25,00  T18,00%      50,00"),
                           QStringLiteral("Cancelamento do item: 003") + QString(14, QLatin1Char(' ')) + QStringLiteral(" - 30,00"),
                           QStringLiteral("TOTAL  R$") + QString(28, QLatin1Char(' ')) + QStringLiteral("     90,00"),
                           QStringLiteral("Operador: CAIXA UM"), QStringLiteral("CPF/CNPJ consumidor: 123.456.789-09")};
        // The gift box prints two reports, so the title is counted twice. In the second one the
        // item line keeps the quantity and the tax code but has neither the unit price nor the
        // item total.
        QTest::newRow("cupom para presente") << QStringLiteral("MenCupomAdicional") << 2 << relatorio << 2
                                             << QStringList{cupom, QStringLiteral("001 10 MEIAXX   2UN x  T18,00%   ")};
        QTest::newRow("cupom recusado") << QStringLiteral("MenCupomAdicional") << 0 << relatorio << 0 << QStringList{};
        // One note: its title and its "unica via de NOTA PROMISSORIA".
        QTest::newRow("nota promissória")
            << QStringLiteral("MenNotaPromissoria") << -1 << QStringLiteral("NOTA PROMISSORIA") << 2
            << QStringList{QStringLiteral("Nro: 00500/01  Vencto: %1  Vlr:    90,00").arg(vencto.toString(QStringLiteral("dd/MM/yyyy"))),
                           QStringLiteral("a LOJA EMULADA LTDA").leftJustified(48), QStringLiteral("CNPJ 11.222.333/0001-81"),
                           QStringLiteral("Emitente: MARIA SILVA"),
                           QStringLiteral("Bairo   : CENTRO                  CEP: 13010-000")};
        QTest::newRow("carne de pagamento")
            << QStringLiteral("MenCarnePagamento") << -1 << QStringLiteral("CARNE DE PAGTO") << 1
            << QStringList{QStringLiteral("NUMERO DO CUPOM: 000025"), QStringLiteral("CPF            : 123.456.789-09"),
                           QStringLiteral("%1  45,00 ________ _______ _____")
                               .arg(QStringLiteral("00500/01 ") + vencto.toString(QStringLiteral("dd/MM/yy")))};
    }
    void documentoDaVendaNoEcf()
    {
        QFETCH(QString, item);
        QFETCH(int, resposta);
        QFETCH(QString, titulo);
        QFETCH(int, vezes);
        QFETCH(QStringList, linhas);
        MessageRecorder rec;
        vendaAPrazo();
        documentosNoEcf();
        std::unique_ptr<TFrmMovCaixa> t = abreCaixa();
        QVERIFY(t);
        QCOMPARE(t->movimentos().size(), 2);
        // A form is queued only when the row expects the question. Rejected stands for "Não", and
        // the gift box is ticked only for answer 2.
        if (resposta >= 0)
            rec.queueForm([resposta](QDialog *d) {
                if (resposta == 0)
                    return int(QDialog::Rejected);
                d->findChild<QCheckBox *>(QStringLiteral("ChkAdicional"))->setChecked(resposta == 2);
                return int(QDialog::Accepted);
            });
        const qsizetype fita = m_f.m_ecf->tape().size();
        f9(t.get(), item);
        const QStringList impresso = m_f.m_ecf->tape().mid(fita);
        const QString tudo = impresso.join(QLatin1Char('\n'));
        if (resposta >= 0) {
            QCOMPARE(rec.shown().size(), 1);
            QCOMPARE(rec.shown().first().title, QStringLiteral("FrmMovVendaCupomAdicional"));
        } else {
            QVERIFY2(rec.shown().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        }
        if (vezes == 0)
            QVERIFY2(impresso.isEmpty(), qPrintable(tudo));
        // Counts lines that contain the title, since the tape may centre or pad it; the lines
        // checked next are compared whole.
        QCOMPARE(int(std::count_if(impresso.begin(), impresso.end(), [&](const QString &l) { return l.contains(titulo); })),
                 vezes);
        for (const QString &l : linhas)
            QVERIFY2(impresso.contains(l), qPrintable(l + QStringLiteral("\n--\n") + tudo));
        // The ordinary copy printed before it does carry values, so the search starts at the last
        // title on the tape and covers only the gift copy.
        if (resposta == 2) {
            // The gift copy carries no values.
            const QStringList presente = impresso.mid(impresso.lastIndexOf(QRegularExpression(QStringLiteral(".*RELATÓRIO GERENCIAL.*"))));
            for (const char *sem : {"TOTAL", "SubTotal", "50,00", "DINHEIRO"})
                QVERIFY2(!presente.join(QLatin1Char('\n')).contains(QLatin1String(sem)), sem);
        }
        // Printing must leave the printer free for the next sale and must not add a movement to
        // the till, also when the cashier refuses the copy.
        QCOMPARE(m_f.m_ecf->Estado(), TPdvECFEstado::estLivre);
        QCOMPARE(t->movimentos().size(), 2);
    }

    // The promissory notes on the ordinary printer and the booklet from a stored template: the
    // fiscal printer prints nothing; a single template prints without the chooser.
    void documentoDaVendaForaDoEcf_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("inp");
        QTest::addColumn<QString>("icp");
        QTest::addColumn<int>("modelos");
        QTest::addColumn<int>("escolha");  // the chooser's answer: -1 not shown, 0 cancelled, else the row chosen
        QTest::addColumn<int>("promissorias");
        QTest::addColumn<int>("docto");    // the template printed, 0 for none
        // PRS_INP "2" sends the note to the ordinary printer through the services, so one request
        // is expected there and no template job.
        QTest::newRow("promissória na impressora comum") << "MenNotaPromissoria" << "2" << "1" << 1 << -1 << 1 << 0;
        QTest::newRow("carnê de um só modelo") << "MenCarnePagamento" << "1" << "3" << 1 << -1 << 0 << 31;
        // The second of two templates is picked, so the job must carry 30 + 2 = 32.
        QTest::newRow("carnê escolhido") << "MenCarnePagamento" << "1" << "2" << 2 << 2 << 0 << 32;
        QTest::newRow("carnê desistido") << "MenCarnePagamento" << "1" << "2" << 2 << 0 << 0 << 0;
        // With no template the chooser still opens, on an empty list, and cancelling it prints
        // nothing. Only a list of exactly one goes ahead without asking.
        QTest::newRow("carnê sem modelo") << "MenCarnePagamento" << "1" << "3" << 0 << 0 << 0 << 0;
    }
    void documentoDaVendaForaDoEcf()
    {
        QFETCH(QString, item);
        QFETCH(QString, inp);
        QFETCH(QString, icp);
        QFETCH(int, modelos);
        QFETCH(int, escolha);
        QFETCH(int, promissorias);
        QFETCH(int, docto);
        MessageRecorder rec;
        // Registers the recording dialog under the class name the program asks for. The parameter
        // may be null, in which case the kind is left empty.
        TFormulario::RegistrarFabrica(QStringLiteral("TFrmImpressao"), &TelaImpressaoGravada::staticMetaObject,
                                      [](QWidget *owner, TParametro *p) -> QWidget * {
                                          return new TelaImpressaoGravada(owner, p ? p->Parametro : QString());
                                      });
        // Both globals keep their values from row to row, so they are set anew before the sale's
        // documents are asked for.
        g_documentos.clear();
        g_modelosCarne = modelos;
        vendaAPrazo();
        m_f.setProp("PRS_INP", inp);
        m_f.setProp("PRS_ICP", icp);
        std::unique_ptr<TFrmMovCaixa> t = abreCaixa();
        QVERIFY(t);
        const LinhaCaixa venda = t->movimentos().last();
        QVERIFY(venda.venda());
        if (escolha >= 0)
            rec.queueForm([escolha](QDialog *d) {
                if (escolha == 0)
                    return int(QDialog::Rejected);
                // The chooser takes the dataset's current record as the choice. Starting at the
                // first record, choice 2 needs one Next() and stops at template 32.
                auto *lista = d->findChild<TClientDataSet *>(QStringLiteral("CDSRelatorio"));
                lista->First();
                for (int i = 1; i < escolha; ++i)
                    lista->Next();
                return int(QDialog::Accepted);
            });
        const qsizetype fita = m_f.m_ecf->tape().size();
        f9(t.get(), item);
        // The tape's length must not change: these documents belong to the other printer or to a
        // template, whichever option the row sets.
        QCOMPARE(m_f.m_ecf->tape().size(), fita);
        QCOMPARE(m_f.m_servicos.promissorias.size(), promissorias);
        // The request names the sale by date, period and movement code, the same three values that
        // select its receivables.
        if (promissorias) {
            QCOMPARE(m_f.m_servicos.promissorias.first().periodo, 1);
            QCOMPARE(m_f.m_servicos.promissorias.first().caixa, venda.MCX_COD);
            QCOMPARE(m_f.m_servicos.promissorias.first().data, QDate::currentDate());
        }
        QCOMPARE(rec.shown().size(), escolha >= 0 ? 1 : 0);
        QCOMPARE(g_documentos.size(), docto ? 1 : 0);
        if (docto) {
            // The condition is SQL text, so the date is written month first, and the spaces are
            // part of the compared text. The header condition is the items' condition narrowed to
            // REC_COD = 1, the sale's only receivable.
            const QString d = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
            const QString itens = QStringLiteral("Where REC_DTA = '%1'   and REC_PER = 1  and REC_MCX = %2").arg(d).arg(venda.MCX_COD);
            QCOMPARE(g_documentos.first().tipo, QStringLiteral("3"));
            QCOMPARE(g_documentos.first().docto, docto);
            QCOMPARE(g_documentos.first().relatorio, docto + 270);
            QCOMPARE(g_documentos.first().whereItens, itens);
            QCOMPARE(g_documentos.first().whereCampos, itens + QStringLiteral("  and REC_COD = 1 "));
        }
    }

    // The fiscal note of a till sale: the note it has reopened, or the dialog, the checks by
    // model, the generator and the note's screen; failures in the generator's words.
    void notaFiscal_data()
    {
        QTest::addColumn<QString>("semeia");
        QTest::addColumn<int>("documento");   // DOF_COD chosen in the dialog; -1 the dialog does not show
        QTest::addColumn<QString>("tipo");    // the customer kind chosen, empty to keep the sale's
        QTest::addColumn<QString>("cliente"); // the document typed, "=" to keep the sale's
        QTest::addColumn<int>("problemas");
        QTest::addColumn<QString>("falha");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<QStringList>("abertas");
        QTest::addColumn<int>("geradas");
        // The opening words shared by the failure messages; a row adds what must follow them.
        const QString naoGerou = QStringLiteral("Não foi possível gerar / imprimir a nota fiscal para esta venda.\r");
        const QString cliente = QStringLiteral("Cliente não informado ou CPF/CNPJ inválido, favor verificar!");
        // An existing note for movement 500 ends the request before the dialog. Notes opened on
        // screen are recorded as model and code, so "65:77" is model 65 with NFS_COD 77; the paper
        // note in the next row opens nothing.
        QTest::newRow("NFC-e já emitida")
            << "insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOV, NFS_MOD) values (77, 1, 500, '65')" << -1 << "" << "="
            << 0 << "" << QStringList() << QStringList{"65:77"} << 0;
        QTest::newRow("nota de papel já emitida")
            << "insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOV, NFS_MOD) values (78, 2, 500, '02')" << -1 << "" << "="
            << 0 << "" << QStringList() << QStringList() << 0;
        QTest::newRow("venda não encontrada")
            << "update MOVIMENTO set MOV_MCF = 9999 where MOV_COD = 500" << -1 << "" << "=" << 0 << ""
            << QStringList{"Não foi possível localizar a venda, favor efetuar a nota fiscal manualmente!"} << QStringList()
            << 0;
        QTest::newRow("consumidor sem documento") << "" << 2 << "" << "" << 0 << "" << QStringList{cliente} << QStringList() << 0;
        QTest::newRow("estrangeiro em outro modelo")
            << "" << 3 << "EX" << "=" << 0 << "" << QStringList{cliente} << QStringList() << 0;
        QTest::newRow("consumidor gerada") << "" << 2 << "" << "=" << 0 << ""
                                           << QStringList{"Nota fiscal de venda a consumidor gerada com sucesso!"}
                                           << QStringList() << 1;
        QTest::newRow("NFC-e gerada") << "" << 1 << "" << "=" << 0 << "" << QStringList() << QStringList{"65:40"} << 1;
        // Two problems found by the check stop the request: the generator is not called and no
        // note is opened.
        QTest::newRow("NFC-e com problemas") << "" << 1 << "" << "=" << 2 << "" << QStringList() << QStringList() << 0;
        // The generator is called and fails, so one request is counted. The database's foreign key
        // text on the customer is turned into a plain demand for the customer, while the failure
        // in the next row is shown as it came.
        QTest::newRow("sem o cliente da nota")
            << "" << 2 << "" << "=" << 0 << "violation of FOREIGN KEY constraint \"FK_NFS_CLI\" on table \"NOTAFISCAL\""
            << QStringList{naoGerou + "Favor informar o cliente!"} << QStringList() << 1;
        QTest::newRow("outra falha") << "" << 2 << "" << "=" << 0 << "Série sem numeração"
                                     << QStringList{naoGerou + "Série sem numeração"} << QStringList() << 1;
        // A sale with total 0 goes through the dialog but makes no note and gives no message; the
        // row after it does the same for a dialog confirmed without a fiscal document.
        QTest::newRow("venda sem valor") << "update MOVIMENTO set MOV_TOT = 0 where MOV_COD = 500" << 2 << "" << "="
                                         << 0 << "" << QStringList() << QStringList() << 0;
        QTest::newRow("sem documento fiscal") << "" << 0 << "" << "=" << 0 << "" << QStringList() << QStringList() << 0;
    }
    void notaFiscal()
    {
        QFETCH(QString, semeia);
        QFETCH(int, documento);
        QFETCH(QString, tipo);
        QFETCH(QString, cliente);
        QFETCH(int, problemas);
        QFETCH(QString, falha);
        QFETCH(QStringList, avisos);
        QFETCH(QStringList, abertas);
        QFETCH(int, geradas);
        MessageRecorder rec;
        vendaParaNota();
        // Prepares the services' answers: the number of problems found, the code of the note made
        // and the failure text. The code 40 is what the "NFC-e gerada" row expects in "65:40".
        m_f.m_servicos.problemas = problemas;
        m_f.m_servicos.notaGerada = 40;
        m_f.m_servicos.falhaGeracao = falha;
        std::unique_ptr<TFrmMovCaixa> t = abreCaixa();
        QVERIFY(t);
        const LinhaCaixa venda = t->movimentos().last();
        QVERIFY(venda.venda());
        // What changed since the till was listed.
        if (!semeia.isEmpty())
            m_f.exec(semeia);
        // Fills in the dialog as the cashier would. For the rows with -1 nothing is queued, and
        // the title check below demands that no form was shown.
        if (documento >= 0)
            rec.queueForm([documento, tipo, cliente](QDialog *d) {
                auto *dialogo = qobject_cast<TFrmMovVendaDocFiscalNotaFiscal *>(d);
                if (!dialogo)
                    return int(QDialog::Rejected);
                dialogo->DBEDocFiscal->setText(documento > 0 ? QString::number(documento) : QString());
                // setText() does not move the focus, so the handler for leaving the field is
                // called by hand to have the dialog take in the chosen document.
                if (documento > 0)
                    dialogo->DBEDocFiscalExit();
                if (!tipo.isEmpty())
                    dialogo->CBTipo->setCurrentText(tipo);
                // "=" keeps the customer brought from the sale, which leaves the empty text free
                // to mean a customer wiped out by the cashier.
                if (cliente != QLatin1String("="))
                    dialogo->EdtCliente->setText(cliente);
                dialogo->EdtEspecie->setText(QStringLiteral("CAIXA"));
                dialogo->EdtQuantidade->setValue(2);
                return int(QDialog::Accepted);
            });
        f9(t.get(), QStringLiteral("MenNotaFiscal"));
        QCOMPARE(rec.shown().isEmpty() ? QString() : rec.shown().first().title,
                 documento >= 0 ? QStringLiteral("FrmMovVendaDocFiscalNotaFiscal") : QString());
        QCOMPARE(rec.texts(), avisos);
        QCOMPARE(m_f.m_servicos.notasAbertas, abertas);
        QCOMPARE(m_f.m_servicos.notasGeradas.size(), geradas);
        // Only document 1, the model 65 note, goes through the check before generation. It runs
        // once even when it finds problems, and the other models never reach it.
        QCOMPARE(m_f.m_servicos.verificacoes.size(), documento == 1 ? 1 : 0);
        if (documento == 1) {
            const VerificacaoNotaCaixa &v = m_f.m_servicos.verificacoes.first();
            QCOMPARE(v.Origem, QStringLiteral("C"));
            QCOMPARE(v.CXA_COD, QString::number(venda.MCX_COD));
            QCOMPARE(v.CXA_PER, QStringLiteral("1"));
            QCOMPARE(v.DocFiscal, 1);
            QCOMPARE(v.CLI_TIP + v.CLI_INF, QStringLiteral("CPF12345678909"));
        }
        // The request carries both what came from the sale and what was typed. The weights follow
        // the seeded items: gross 2 x 0.25 + 1 x 0.1 = 0.6 and net 2 x 0.2 + 1 x 0.1 = 0.5, while
        // "A" is the sale's MOV_VAV.
        if (geradas) {
            const NotaVendaCaixa &n = m_f.m_servicos.notasGeradas.first();
            QCOMPARE(n.DocFiscal, documento);
            QCOMPARE(n.Movimento, 500);
            QCOMPARE(n.CLI_TPC + n.CLI_INC, QStringLiteral("CPF12345678909"));
            QCOMPARE(n.Frete, 2);   // no freight value: the second entry
            QCOMPARE(n.VolEspecie, QStringLiteral("CAIXA"));
            QCOMPARE(n.VolQtd, Currency::fromDouble(2));
            QCOMPARE(n.PesoBruto, Currency::fromDouble(0.6));
            QCOMPARE(n.PesoLiquido, Currency::fromDouble(0.5));
            QCOMPARE(n.Pauta, QStringLiteral("A"));
        }
        QCOMPARE(t->movimentos().size(), 2);
    }

    // What the dialog starts from: the kind of movement, the customer, the carrier, the freight,
    // the weights and the foreign customer's shipping panel.
    void notaFiscalDialogo_data()
    {
        QTest::addColumn<QString>("semeia");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("estrangeiro");
        QTest::addColumn<int>("frete");
        QTest::addColumn<QString>("transportador");
        // The base case; the rows after it each change a single stored value and expect the dialog
        // to follow: MOV_FPA 11 makes a pre-sale, MOI_SIT "V" a consignment, and a customer's
        // municipality in state EX a foreign customer.
        QTest::newRow("venda") << "" << int(TTipoMovimento::tmVenda) << false << 1 << "";
        QTest::newRow("pré-venda") << "update MOVIMENTO set MOV_FPA = 11 where MOV_COD = 500"
                                   << int(TTipoMovimento::tmPreVenda) << false << 1 << "";
        QTest::newRow("consignado") << "update MOVIMENTOITENS set MOI_SIT = 'V' where MOI_MOV = 500"
                                    << int(TTipoMovimento::tmConsignado) << false << 1 << "";
        QTest::newRow("cliente no exterior")
            << "update CLIENTE set CLI_MUN = 9999999 where CLI_INF = '12345678909'" << int(TTipoMovimento::tmVenda) << true
            << 1 << "";
        QTest::newRow("com frete e transportadora")
            << "update MOVIMENTO set MOV_VFR = 15 where MOV_COD = 500" << int(TTipoMovimento::tmVenda) << false << 0
            << "4 TRANSPORTES SA";
    }
    void notaFiscalDialogo()
    {
        QFETCH(QString, semeia);
        QFETCH(int, tipo);
        QFETCH(bool, estrangeiro);
        QFETCH(int, frete);
        QFETCH(QString, transportador);
        MessageRecorder rec;
        vendaParaNota();
        // The foreign municipality and the carrier are stored in each row before the row's own
        // statement runs, so that statement and the customer can refer to them.
        m_f.exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (9999999, 'EXTERIOR', "
                                "'EX') matching (MUN_COD)"));
        m_f.exec(QStringLiteral("insert into TRANSPORTADORA (TSP_COD, TSP_RAZ) values (4, 'TRANSPORTES SA')"));
        if (!transportador.isEmpty())
            m_f.exec(QStringLiteral("update CLIENTE set CLI_TSP = 4 where CLI_INF = '12345678909'"));
        if (!semeia.isEmpty())
            m_f.exec(semeia);
        std::unique_ptr<TFrmMovCaixa> t = abreCaixa();
        QVERIFY(t);
        // Set inside the queued function. Without it the test would pass if the dialog never
        // opened, since the comparisons would not run at all.
        bool visto = false;
        rec.queueForm([&](QDialog *d) {
            auto *dialogo = qobject_cast<TFrmMovVendaDocFiscalNotaFiscal *>(d);
            if (!dialogo)
                return int(QDialog::Rejected);
            visto = true;
            // On a failure the QtTest macros leave the function with a plain return, which does
            // not fit one that returns int. Inside this void lambda a failed check ends only the
            // comparisons, and the dialog is still answered with Rejected.
            [&] {
                QCOMPARE(dialogo->windowTitle(), QStringLiteral("Nota Fiscal"));
                QCOMPARE(int(dialogo->TipoMovimento()), tipo);
                QVERIFY(dialogo->Gera && dialogo->ValidaNotaFiscal);
                // The dialog is not on screen yet, so isVisible() would be false either way;
                // isVisibleTo() tells whether the panel would show along with the dialog.
                QCOMPARE(dialogo->PnlEstrangeiro->isVisibleTo(dialogo), estrangeiro);
                QCOMPARE(dialogo->CBTipo->currentText(), QStringLiteral("CPF"));
                QCOMPARE(dialogo->EdtCliente->text(), QStringLiteral("12345678909"));
                QCOMPARE(dialogo->LblCliente->text(), QStringLiteral("MARIA SILVA"));
                QCOMPARE(dialogo->CBFrete->currentIndex(), frete);
                QCOMPARE(dialogo->CEValorFrete->value(), frete == 0 ? 15.0 : 0.0);
                // Code and name are joined with a space, so a sale without a carrier gives a
                // single space and not an empty text.
                QCOMPARE(dialogo->EdtTransportador->text() + QLatin1Char(' ') + dialogo->LblTransportador->text(),
                         transportador.isEmpty() ? QStringLiteral(" ") : transportador);
                QCOMPARE(dialogo->CEPesoBruto->value(), 0.6);
                QCOMPARE(dialogo->CEPesoLiquido->value(), 0.5);
            }();
            if (qEnvironmentVariableIsSet("PDV_TELA_PNG")) {
                dialogo->show();
                dialogo->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".notafiscal.png"));
            }
            return int(QDialog::Rejected);
        });
        f9(t.get(), QStringLiteral("MenNotaFiscal"));
        QVERIFY(visto);
        // Leaving the dialog makes nothing.
        QVERIFY(m_f.m_servicos.notasGeradas.isEmpty());
        QVERIFY(m_f.m_servicos.verificacoes.isEmpty());
        QVERIFY(rec.texts().isEmpty());
    }

private:
    // The credit sale with its items and weights, the fiscal documents of three models and the
    // note menu switched on.
    void vendaParaNota()
    {
        vendaAPrazo();
        m_f.setProp("PRS_NFS", QStringLiteral("S"));
        // Unit weights chosen so that gross and net differ: with 2 of product 1 and 1 of product 2
        // the note gets 0.6 and 0.5.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_PSB = 0.25, PRO_PSL = 0.2 where PRO_COD = 1"));
        m_f.exec(QStringLiteral("update PRODUTO set PRO_PSB = 0.1, PRO_PSL = 0.1 where PRO_COD = 2"));
        // Only the two items actually sold are stored here; the one cancelled on the coupon has no
        // row and so adds no weight.
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) values "
                                "(1, 500, 1, 'S', 2, 25)"));
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) values "
                                "(2, 500, 2, 'S', 1, 50)"));
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_VAV = 'A' where MOV_COD = 500"));
        // The codes 1, 2 and 3 are what the rows of notaFiscal_data() choose in the dialog,
        // standing for models 65, 02 and 01.
        for (const char *d : {"(1, 'NFC-E', '65', '1')", "(2, 'CONSUMIDOR', '02', 'D')", "(3, 'NOTA MODELO 1', '01', '1')"})
            m_f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER) values %1")
                         .arg(QLatin1String(d)));
    }
};

// Two classes here use Q_OBJECT, the recording dialog and the test itself, and the moc output
// included after them serves both.
PDV_TEST_MAIN(TstMovCaixa)
#include "tst_movcaixa.moc"
