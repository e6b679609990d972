// The receivables screen and its charges dialog driven through their widgets, offscreen, as a
// cashier would: the kind and the customer's document, F12, the titles' instalments, F6 with the
// amounts typed in the dialog, the "S" column, F5 to the document behind a title, and the screen
// opened by the till on one cash entry.
#include <receivables/movgeracaotitulos.h>
#include <receivables/movreceber.h>
#include <receivables/movreceberdividirparcelas.h>
#include <receivables/movreceberseleciona.h>

#include <core/clientdataset.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <core/textpage.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/cash/caixafixture.h>
#include <tests/receivables/receberfixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/textpagerecorder.h>
#include <widgets/currencyedit.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace {

// Eleven digits, so the titles made for this customer carry REC_TPC 'CPF' and this text in
// REC_INF, and the printed statement formats it as 111.111.111-11.
const QString kCliente = QStringLiteral("11111111111");

// What the screens behind a title were opened with.
struct AberturaGravada {
    QString classe, where, parametro, parametro2;
};
// One list for the whole run, built on first use. The factories registered by gravaAbertura append
// to it and init() empties it, so a test can count on index 0 being its own first opening.
QList<AberturaGravada> &aberturasReceber()
{
    static QList<AberturaGravada> a;
    return a;
}

void gravaAbertura(const QString &classe)
{
    TFormulario::RegistrarFabrica(classe, &QDialog::staticMetaObject, [classe](QWidget *, TParametro *p) -> QWidget * {
        aberturasReceber() << AberturaGravada{classe, p->WhereOrigem, p->Parametro, p->Parametro2};
        return new QDialog;
    });
}

// Reads a cell from the grid's model, through the same roles the view paints with, so formatted
// text and colours are what is checked, not the raw field. The row is the grid's current one:
// place it with vaiPara first. A field that has no column gives an invalid QVariant, which
// textoCelula turns into an empty string.
QVariant celula(TFrmMovReceber &tela, const char *campo, int papel)
{
    TDBGrid *g = tela.DBGPesquisa;
    for (int c = 0; c < g->ColumnCount(); ++c)
        if (g->Columns().at(c).FieldName == QLatin1String(campo))
            return g->model()->data(g->model()->index(g->currentIndex().row(), c), papel);
    return QVariant();
}

QString textoCelula(TFrmMovReceber &tela, const char *campo)
{
    return celula(tela, campo, Qt::DisplayRole).toString();
}

QColor corCelula(TFrmMovReceber &tela, const char *campo)
{
    return celula(tela, campo, Qt::ForegroundRole).value<QColor>();
}

// The kind list as the operator picks an item.
void escolhe(QComboBox *lista, int item)
{
    lista->setCurrentIndex(item);
    // QComboBox emits activated only for a choice made by the user. setCurrentIndex alone would
    // move the list without running whatever the screen hangs on that signal.
    emit lista->activated(item);
}

// Selects the old amount before typing so the keys replace it instead of being inserted into it.
// It does not leave the field: the tests send F8 with the amount still under edit.
void digita(TCurrencyEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

} // namespace

// The database fixture is built and torn down around each test, while the two fakes and the data
// root live as long as this object. What a test leaves in the fakes, in the data root or in a
// device is therefore seen by the next one unless it is cleared.
class TstMovReceber : public QObject {
    Q_OBJECT
    ReceberFixture m_f;
    FakeServicosCaixa m_caixa;
    FakeServicosReceber m_servicos;
    QTemporaryDir m_raiz{TestSupport::tempRoot() + QStringLiteral("/receber-raiz-XXXXXX")};

    // Opens the screen through the form registry, as the program does, and hands its ownership to
    // the caller. With both opening flags off the call comes back with the window for the test to
    // show by itself. The result is null when the registry gives no TFrmMovReceber. A non-empty
    // where is passed as WhereOrigem, which loads titles without any query by the operator.
    std::unique_ptr<TFrmMovReceber> abre(const QString &where = QString())
    {
        TParametro p;
        p.WhereOrigem = where;
        TAberturaTela abertura;
        abertura.modal = false;
        abertura.abrirTela = false;
        auto *w = TFormulario::Abre(QStringLiteral("TFrmMovReceber"), p, abertura);
        auto tela = std::unique_ptr<TFrmMovReceber>(qobject_cast<TFrmMovReceber *>(w));
        if (tela) {
            tela->show();
            tela->activateWindow();
            // Keyboard focus needs an active window, and several tests check hasFocus or send keys
            // to the focused field. Failing to become active only warns here, so this line in the
            // log is the first clue when a later focus check fails.
            if (!QTest::qWaitForWindowActive(tela.get()))
                qWarning() << "a tela de contas a receber não ficou ativa";
        }
        return tela;
    }
    // Own credit of the customer, "Em aberto", F12.
    static void consulta(TFrmMovReceber &tela, bool pagamentosDoDia = true)
    {
        // Item 0 is the customer's own credit; CBBSituacao is left as the screen opens it. The
        // check box has to be set before F12, since changing it later shows only after another
        // query.
        escolhe(tela.CBBSelecao, 0);
        tela.EdtSelecao->setFocus();
        QTest::keyClicks(tela.EdtSelecao, kCliente);
        tela.ChkPagamentosDia->setChecked(pagamentosDoDia);
        QTest::keyClick(tela.EdtSelecao, Qt::Key_F12);
    }
    // Moves the dataset itself, and the grid's current row goes with it, so the cell helpers and
    // the function keys then act on the title found. The name is compared trimmed. When nothing
    // matches it returns false with the cursor past the last row, so a test must find another
    // title before it uses the current one.
    static bool vaiPara(TFrmMovReceber &tela, const QString &nome)
    {
        TClientDataSet *ds = tela.CDSCadastro;
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->FieldByName(QStringLiteral("REC_OB1"))->AsString().trimmed() == nome)
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        // The installation's switches live under the data root.
        qputenv("PDV_DATA_ROOT", m_raiz.path().toUtf8());
        // The receivables fake is tied to the cash fake here, so print requests made from the
        // screen can be read back from m_caixa.
        m_servicos.m_caixa = &m_caixa;
        // Both classes a title's F5 can open in these tests are replaced once, because the
        // factories stay registered between tests.
        gravaAbertura(QStringLiteral("TFrmPesVenda"));
        gravaAbertura(QStringLiteral("TFrmMovOutrosMovtos"));
    }
    void init()
    {
        // The fixture has to be mounted before the screen is registered, as the registration takes
        // the data module it creates. The fixture's day is 2024-03-17: P1, due 2024-02-01, is 45
        // days late, P2, due 2024-03-01, is 16 days late, and P3, due 2024-04-01, is not yet due.
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        RegistraTelaMovReceber(*m_f.dm, m_servicos);
        m_f.cliente(kCliente, QStringLiteral("MARIA DA SILVA"));
        aberturasReceber().clear();
        // Three instalments of one sale without their count, the first 45 days late; one more
        // title paid off today.
        for (int cod = 1; cod <= 3; ++cod) {
            TituloTeste t;
            t.nome = QStringLiteral("P%1").arg(cod);
            t.cod = cod;
            // The stored count of instalments is null on purpose. The "2/3" expected for P2 can
            // then only come from the screen working out the count itself.
            t.ntp = QVariant();
            t.vencimento = QDate(2024, 2, 1).addMonths(cod - 1);
            m_f.titulo(t);
        }
        TituloTeste hoje;
        hoje.nome = QStringLiteral("PAGO HOJE");
        // Cash entry 11 sets this title apart from the three instalments, which share entry 10.
        // Tests rely on it to update or load one group without touching the other.
        hoje.mcx = 11;
        hoje.pago = 100;
        hoje.pagamento = ReceberFixture::hoje();
        m_f.titulo(hoje);
    }
    // Qt Test calls this after every test, failed ones included, so the next init() mounts a new
    // fixture.
    void cleanup() { m_f.desmonta(); }

    void abreVazioEConsulta()
    {
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        QVERIFY(tela);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Contas a receber"));
        // With no origin given the screen opens without loading a title. The query then brings
        // four rows: the three open instalments and the one paid off today.
        QCOMPARE(tela->CDSCadastro->RecordCount(), 0);
        consulta(*tela);
        QCOMPARE(tela->CDSCadastro->RecordCount(), 4);
        QVERIFY(vaiPara(*tela, QStringLiteral("P1")));
        QCOMPARE(tela->LblNome->text(), QStringLiteral("MARIA DA SILVA"));
        QVERIFY(vaiPara(*tela, QStringLiteral("P2")));
        QCOMPARE(textoCelula(*tela, "REC_PAR"), QStringLiteral("2/3"));
        QVERIFY(vaiPara(*tela, QStringLiteral("P1")));
        // P1 owes 100,00 and is 45 days late, which gives a fine of 2,00 and interest of 3,00.
        // These are the figures behind the 105,00 that other tests expect.
        QCOMPARE(textoCelula(*tela, "MULTA"), QStringLiteral("2,00"));
        QCOMPARE(textoCelula(*tela, "JURO"), QStringLiteral("3,00"));
        // The second instalment is 16 days late: its fine counts in the panel too.
        QCOMPARE(tela->CEMulta->AsCurrency().toDouble(), 4.0);
        // Nothing is selected yet, so there is nothing to settle. The button comes alive once a
        // row carries an amount to receive, as selecaoPeloDialogo checks.
        QVERIFY(!tela->BtnBaixa->isEnabled());

        // Without "Pagamentos do dia" the title paid off today leaves the list.
        tela->ChkPagamentosDia->setChecked(false);
        tela->BtnConsulta->click();
        QCOMPARE(tela->CDSCadastro->RecordCount(), 3);
        QVERIFY(!vaiPara(*tela, QStringLiteral("PAGO HOJE")));
        QVERIFY(rec.texts().isEmpty());
    }

    void folhaSemDocumento()
    {
        // The recorder takes the messages that would otherwise wait for a click. Comparing the
        // whole list, not just looking for the text, also proves that the query stopped at this
        // one message.
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        escolhe(tela->CBBSelecao, 2);
        tela->BtnConsulta->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Informe o cliente!")});
    }

    // F6 on the late instalment: 105,00 proposed, 106,00 refused, 50,00 taken as a partial payment.
    void selecaoPeloDialogo()
    {
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        consulta(*tela);
        QVERIFY(vaiPara(*tela, QStringLiteral("P1")));
        QString proposto;
        // The function queued here runs when the screen opens its dialog, that is, inside the F6
        // key click below. Capturing locals by reference works because they outlive that call, and
        // the number returned stands as the dialog's result. A dialog of another class returns 0
        // and leaves proposto empty, so the first comparison fails.
        rec.queueForm([&](QDialog *d) {
            auto *dlg = qobject_cast<TFrmMovReceberSeleciona *>(d);
            if (!dlg)
                return 0;
            dlg->show();
            proposto = dlg->CETotalReceber->text();
            digita(dlg->CETotalReceber, QStringLiteral("106,00"));
            QTest::keyClick(dlg->CETotalReceber, Qt::Key_F8);
            // A result of 1 means the dialog took the amount. 106,00 is above 100,00 + 2,00 + 3,00
            // = 105,00, so it must still be open here; if it was accepted, the early return leaves
            // the message list empty and the test fails.
            if (dlg->result() == 1)
                return 1;
            digita(dlg->CETotalReceber, QStringLiteral("50,00"));
            QTest::keyClick(dlg->CETotalReceber, Qt::Key_F8);
            return dlg->result();
        });
        tela->DBGPesquisa->setFocus();
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F6);
        QCOMPARE(proposto, QStringLiteral("105,00"));
        QCOMPARE(rec.texts(),
                 QStringList{QStringLiteral(
                     "O total a receber não pode ser maior que o saldo devedor + multa + juro - desconto!")});
        // The row keeps the 50,00 typed, not the 105,00 proposed, and the panel's total follows it
        // as the only row marked.
        QCOMPARE(textoCelula(*tela, "TOTALRECEBER"), QStringLiteral("50,00"));
        QCOMPARE(textoCelula(*tela, "SELECAO"), QStringLiteral("X"));
        QCOMPARE(tela->CEBaixa->AsCurrency().toDouble(), 50.0);
        QVERIFY(tela->BtnBaixa->isEnabled());
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from RECEBERPAGTO")).toInt(), 1);
    }

    // A discount one cent above PRS_DMPR's 10% keeps the dialog open on the discount.
    void descontoAcimaDoLimite()
    {
        // P3 is used because it is not yet due: with no fine or interest, 10% of its 100,00 is
        // exactly 10,00. The limit itself is allowed, so 10,01 is refused and 10,00 passes,
        // leaving 90,00 to receive.
        m_f.propriedades({{QStringLiteral("PRS_UCR"), QStringLiteral("S")}, {QStringLiteral("PRS_DMPR"), 10}});
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        consulta(*tela);
        QVERIFY(vaiPara(*tela, QStringLiteral("P3")));
        // Starts at a value that no dialog result here gives, so a dialog that never opened cannot
        // pass for the refusal, which is 0.
        int resultado = -1;
        rec.queueForm([&](QDialog *d) {
            auto *dlg = qobject_cast<TFrmMovReceberSeleciona *>(d);
            dlg->show();
            digita(dlg->CEDesconto, QStringLiteral("10,01"));
            QTest::keyClick(dlg->CEDesconto, Qt::Key_F8);
            resultado = dlg->result();
            const bool noDesconto = dlg->focusWidget() == dlg->CEDesconto;
            digita(dlg->CEDesconto, QStringLiteral("10,00"));
            QTest::keyClick(dlg->CEDesconto, Qt::Key_F8);
            // The focus is read before the second amount is typed, because digita sets it again.
            // Returning -2 keeps a lost focus from looking like a normal confirmation.
            return noDesconto ? dlg->result() : -2;
        });
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F6);
        QCOMPARE(resultado, 0);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Desconto maior do que o limite permitido de 10%")});
        QCOMPARE(textoCelula(*tela, "DESCONTO"), QStringLiteral("10,00"));
        QCOMPARE(textoCelula(*tela, "TOTALRECEBER"), QStringLiteral("90,00"));
    }

    // The installation that keeps the discount closed: the dialog's discount cannot be typed.
    void descontoBloqueadoNaInstalacao()
    {
        {
            // The inner block closes the ini object before the screen opens, and UpdateFile writes
            // the switch to disk by then. The path comes from the same data root that initTestCase
            // put in the environment.
            TIniFile ini(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ZeltoLocal"));
            ini.WriteString(QStringLiteral("Recebimento"), QStringLiteral("BloqueiaDescontoRecebimento"),
                            QStringLiteral("S"));
            ini.UpdateFile();
        }
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        consulta(*tela);
        QVERIFY(vaiPara(*tela, QStringLiteral("P1")));
        // Both start at the opposite of what is expected, so the checks fail if the queued
        // function never runs.
        bool desconto = true, multa = false;
        rec.queueForm([&](QDialog *d) {
            auto *dlg = qobject_cast<TFrmMovReceberSeleciona *>(d);
            dlg->show();
            // A widget inside a disabled panel reports itself disabled, so closing either the
            // field or its panel counts as blocked. The fine is checked as well, to show that the
            // switch does not close the whole dialog.
            desconto = dlg->CEDesconto->isEnabled() && dlg->PnlDesconto->isEnabled();
            multa = dlg->CEMulta->isEnabled();
            return 2;
        });
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F6);
        // Removed before the closing checks, because a failed QVERIFY leaves the function at once
        // and the switch would stay on for the tests that follow. The result 2 returned above is
        // not a confirmation, so the row must end unmarked.
        QFile::remove(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ZeltoLocal"));
        QVERIFY(!desconto);
        QVERIFY(multa);
        QCOMPARE(textoCelula(*tela, "SELECAO"), QString());
    }

    // A click on the "S" cell marks the row with its whole amount and unmarks it again; a marked
    // row is written in the shop's selection colour, an unmarked one black with its due date red
    // once it has come.
    void cliqueNaColunaS()
    {
        // The number is 255 x 65536, with the two lower bytes zero, and the marked row is expected
        // in blue. The shop's colour thus holds blue in its highest byte, the reverse of the usual
        // RRGGBB order.
        m_f.propriedades({{QStringLiteral("PRS_CSE"), QStringLiteral("16711680")}});
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        consulta(*tela);
        QVERIFY(vaiPara(*tela, QStringLiteral("P3")));
        QCOMPARE(corCelula(*tela, "REC_DTV"), QColor(Qt::black));
        QVERIFY(vaiPara(*tela, QStringLiteral("P1")));
        QCOMPARE(corCelula(*tela, "REC_DTV"), QColor(Qt::red));
        QCOMPARE(corCelula(*tela, "REC_VLR"), QColor(Qt::black));
        TDBGrid *g = tela->DBGPesquisa;
        // Column 0 is the "S" column. The index is taken once and used for both clicks, since
        // marking a row does not move it. The click goes to the viewport, where an item view
        // receives its mouse events, in the coordinates visualRect gives.
        const QModelIndex celula = g->model()->index(g->currentIndex().row(), 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(celula).center());
        QCOMPARE(tela->CEBaixa->AsCurrency().toDouble(), 105.0);
        QCOMPARE(corCelula(*tela, "REC_DTV"), QColor(Qt::blue));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(celula).center());
        QCOMPARE(tela->CEBaixa->AsCurrency().toDouble(), 0.0);
        // The "S" title needs an open till first.
        emit g->titleClicked(0);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Não existe caixa aberto!\r\nA abertura do caixa do dia é feita pela retaguarda.")});
        QCOMPARE(tela->CEBaixa->AsCurrency().toDouble(), 0.0);
    }

    // Each row ties an origin code to the class F5 must open and the parameters it must pass. A
    // new origin needs its class registered in initTestCase too, or its opening will not be
    // recorded.
    void origem_data()
    {
        QTest::addColumn<int>("ori");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<QString>("parametro2");
        QTest::addColumn<QString>("nome"); // the origin on the edit page
        QTest::newRow("parcela da venda") << 2 << "TFrmPesVenda"
                                          << "R"
                                          << "1"
                                          << "Venda";
        QTest::newRow("crédito de devolução") << 3 << "TFrmMovOutrosMovtos"
                                              << "8"
                                              << ""
                                              << "Devolução venda";
    }
    void origem()
    {
        QFETCH(int, ori);
        QFETCH(QString, classe);
        QFETCH(QString, parametro);
        QFETCH(QString, parametro2);
        // The link to follow is the cash entry: the titles hold REC_MCX 10 and this movement holds
        // MOV_MCF 10, so F5 on P1 must arrive at MOV_COD 78. The movement type is 8 for the return
        // credit and 1 for the sale, in step with the origin given to the titles.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF) values "
                                "(78, ?, '2024-01-02', '2024-01-02', '1', 10)"),
                 {ori == 3 ? 8 : 1});
        m_f.exec(QStringLiteral("update RECEBER set REC_ORI = ? where REC_MCX = 10"), {ori});
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        consulta(*tela);
        QVERIFY(vaiPara(*tela, QStringLiteral("P1")));
        QCOMPARE(tela->LblOrigem->text(), QStringLiteral("F5-Origem"));
        QFETCH(QString, nome);
        const auto *origemNaPagina = tela->findChild<QLineEdit *>(QStringLiteral("DBEOrigem"));
        QVERIFY(origemNaPagina);
        QCOMPARE(origemNaPagina->text(), nome);
        // The recorded filter is compared with its leading space, as it is a fragment meant to be
        // joined to a select.
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F5);
        QCOMPARE(aberturasReceber().size(), 1);
        QCOMPARE(aberturasReceber().at(0).classe, classe);
        QCOMPARE(aberturasReceber().at(0).where, QStringLiteral(" where MOV_COD = 78"));
        QCOMPARE(aberturasReceber().at(0).parametro, parametro);
        QCOMPARE(aberturasReceber().at(0).parametro2, parametro2);
    }

    // F9: the promissory notes of the title's cash entry on the ordinary printer (PRS_INP 2) go to
    // the program's printer work; the booklet is off without PRS_ICP.
    void menuImprime()
    {
        m_f.propriedades({{QStringLiteral("PRS_INP"), 2}, {QStringLiteral("PRS_ICP"), 0}});
        FakeServicosCaixa &servicos = m_caixa;
        // The cash fake outlives each test, so requests left by an earlier one would upset the
        // count below.
        servicos.promissorias.clear();
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        consulta(*tela);
        QVERIFY(vaiPara(*tela, QStringLiteral("P2")));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F9);
        QVERIFY(tela->PmnImprime->isVisible());
        QVERIFY(tela->MenNotaPromissoria->isVisible());
        QVERIFY(!tela->MenCarnePagamento->isVisible());
        // The popup is closed before the action is triggered by code, so no open menu holds the
        // mouse and keyboard during the rest of the test.
        tela->PmnImprime->hide();
        tela->MenNotaPromissoria->trigger();
        QCOMPARE(servicos.promissorias.size(), 1);
        // The request names the cash entry by its date, period and number, not the instalment
        // under the cursor. F9 on P2 therefore asks once, for entry 10 as a whole.
        QCOMPARE(servicos.promissorias.at(0).periodo, 1);
        QCOMPARE(servicos.promissorias.at(0).caixa, 10);
        QCOMPARE(servicos.promissorias.at(0).data, QDate(2024, 1, 2));
        QVERIFY(rec.texts().isEmpty());
    }

    // "Extrato Contas a Receber": one page with its header for the grid's rows, a row's "Tot
    // Receber" 0 until it is selected, the totals line with balance, fine and interest of all rows;
    // a cancelled printer setup prints nothing.
    void extrato()
    {
        m_f.exec(QStringLiteral("update or insert into FILIAL (FIL_COD, FIL_RAZ) values (1, 'LOJA DA MARIA LTDA') "
                                "matching (FIL_COD)"));
        m_f.propriedades({{QStringLiteral("PRS_COD"), 1}});
        TestSupport::TextPageRecorder papel;
        // The data module keeps a pointer to this local recorder, so the device is set back to
        // null at the end, before the recorder goes out of scope.
        m_f.dm->RDPDocumento().SetDispositivo(&papel);
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        consulta(*tela);
        tela->MenExtrato->trigger();
        QVERIFY(rec.texts().isEmpty());
        QCOMPARE(papel.saidas.size(), 1);
        QVERIFY(papel.saidas.at(0).preview);
        QCOMPARE(papel.paginas(), 1);
        // A found text is reported as page:line:column, so "1:1:1" is the top left corner of the
        // first page.
        QCOMPARE(papel.onde(QStringLiteral("LOJA DA MARIA")), QStringList{QStringLiteral("1:1:1")});
        QCOMPARE(papel.onde(QStringLiteral("Demonstrativo")), QStringList{QStringLiteral("1:2:1")});
        QCOMPARE(papel.texto(1, 3).trimmed(), QStringLiteral("Cliente.: CPF  111.111.111-11 MARIA DA SILVA"));
        QCOMPARE(papel.texto(1, 4).trimmed(), QString(79, QLatin1Char('-')));
        // The text a line holds at a column.
        const auto em = [&papel](int linha, int coluna) {
            for (const TextPlacement &p : papel.linha(1, linha))
                if (p.coluna == coluna)
                    return p.texto;
            return QString();
        };
        for (int linha = 6; linha <= 9; ++linha)
            QCOMPARE(em(linha, 96), QStringLiteral("0,00"));
        QCOMPARE(em(7, 74), QStringLiteral("2,00"));
        QCOMPARE(em(11, 1), QStringLiteral("Totais"));
        // Three open balances of 100,00; the title paid off today is listed but adds nothing. The
        // last total is compared with the panel's own text, so paper and screen cannot drift apart
        // unnoticed.
        QCOMPARE(em(11, 64), QStringLiteral("300,00"));
        QCOMPARE(em(11, 96), tela->CETotalReceber->text());
        QVERIFY(tela->CETotalReceber->AsCurrency() > Currency());

        // The recorder now answers the printer setup as cancelled. The count staying at 1 shows
        // that no second output was started.
        papel.respostaSetup = false;
        tela->MenExtrato->trigger();
        QCOMPARE(papel.saidas.size(), 1);
        m_f.dm->RDPDocumento().SetDispositivo(nullptr);
    }

    // The till's F5 on a cash entry: only that entry's titles, without the settlement's actions.
    void abertoPeloCaixa()
    {
        MessageRecorder rec;
        // The date in the filter is month first: 01/02/2024 is 2 January 2024, the day of the
        // fixture's cash entries. The entry is number 11, so the single row is the title already
        // paid off, which an origin filter shows without F12 or the day's payments box.
        std::unique_ptr<TFrmMovReceber> tela =
            abre(QStringLiteral(" Where REC_DTA = '01/02/2024'   and REC_PER = 1   and REC_MCX = 11"));
        QVERIFY(tela);
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
        for (QPushButton *b : {tela->BtnSelecao, tela->BtnBaixa, tela->BtnImprime, tela->BtnPagto})
            QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
        QVERIFY(tela->DBGPesquisa->isVisible());
    }

    // F4 on a sale's title is refused; on a title typed by hand in the open till it asks and
    // deletes with the reversing entry; Alt+F8 with no number writes nothing, 500 from a
    // supervisor becomes the store-card title of the previous system's balance.
    void f4ExcluiEAltF8SaldoAnterior()
    {
        // The open till has the date and period of the titles' cash entry. It must exist before F4
        // is pressed on the typed title, since the deletion is recorded in the register.
        m_f.exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) "
                                "values ('2024-01-02', 1, 1, '2024-01-02 08:00:00', 1)"));
        TituloTeste manual;
        manual.nome = QStringLiteral("MANUAL");
        manual.mcx = 12;
        // Origin 1 is what makes this title count as typed by hand;
        // f2DigitaEF3AlteraUmTituloManual shows the screen writing the same code for a title
        // entered with F2.
        manual.ori = 1;
        m_f.titulo(manual);
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        consulta(*tela);
        QVERIFY(vaiPara(*tela, QStringLiteral("P1")));
        QVERIFY(tela->BtnExclui->isVisible());
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F4);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Exclusão somente para lancamentos manuais!")});
        rec.clear();

        QVERIFY(vaiPara(*tela, QStringLiteral("MANUAL")));
        // The answer is queued before the key, because the question is asked and answered inside
        // the key click.
        rec.queueReply(MessageReply::Yes);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F4);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Confirma a exclusão?")});
        QVERIFY(!vaiPara(*tela, QStringLiteral("MANUAL")));
        // The deleted title was worth 100,00, so its reversal enters the register as -100.
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_TIP = 27 and MCX_VLR = -100"))
                     .toInt(),
                 1);

        // Counted after the deletion, so that the comparison below sees only what Alt+F8 does.
        const int antes = m_f.scalar(QStringLiteral("select count(*) from RECEBER")).toInt();
        rec.clear();
        rec.queueInput(QStringLiteral("abc"));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F8, Qt::AltModifier);
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from RECEBER")).toInt(), antes);
        // The flag belongs to the shared data module, so it is set just before the second attempt
        // and cleared at the end.
        m_f.dm->pUsuarioSupervisor = true;
        rec.queueInput(QStringLiteral("500"));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F8, Qt::AltModifier);
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from RECEBER where REC_TIP = 2 and REC_VLR = 500 "
                                           "and REC_OB1 = 'SALDO EM ABERTO SISTEMA ANTERIOR'"))
                     .toInt(),
                 1);
        m_f.dm->pUsuarioSupervisor = false;
    }

    void f2DigitaEF3AlteraUmTituloManual()
    {
        m_f.exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) "
                                "values ('2024-01-02', 1, 1, '2024-01-02 08:00:00', 1)"));
        m_f.exec(
            QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (7, 'JOAO VENDEDOR', 'S')"));
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        consulta(*tela);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabCadastro);
        QVERIFY(tela->DBEVendedor->hasFocus());
        // Enters and leaves each field as the Tab key would, because the checks and lookups run on
        // leaving it. Setting the text directly would skip the salesman's name and the message
        // about the instalment's value.
        const auto digitaCampo = [](QLineEdit *e, const QString &texto) {
            e->setFocus(Qt::TabFocusReason);
            e->selectAll();
            QTest::keyClicks(e, texto);
            QTest::keyClick(e, Qt::Key_Tab);
        };
        digitaCampo(tela->DBEVendedor, QStringLiteral("7"));
        QCOMPARE(tela->DBENomeVendedor->text(), QStringLiteral("JOAO VENDEDOR"));
        digitaCampo(tela->DBEObservacao, QStringLiteral("titulo novo"));
        digitaCampo(tela->DBETotalFatura, QStringLiteral("100,00"));
        // 150,00 is above the invoice total of 100,00. The message sends the focus back to the
        // total, not to the instalment, so the total is corrected next and the 150,00 stays as
        // typed.
        digitaCampo(tela->DBEValorParcela, QStringLiteral("150,00"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Total da parcela não pode ultrapassar o valor da fatura!")});
        QVERIFY(tela->DBETotalFatura->hasFocus());
        rec.clear();
        tela->DBETotalFatura->selectAll();
        QTest::keyClicks(tela->DBETotalFatura, QStringLiteral("1.200,00"));
        // F8 is pressed without leaving the field, so saving has to take in the 1.200,00 still
        // under edit; REC_VLT is checked for it below.
        QTest::keyClick(tela->DBETotalFatura, Qt::Key_F8);
        QVERIFY(rec.texts().isEmpty());
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
        // The fields are joined into one text so a single comparison covers them. The observation
        // was typed in small letters and is stored in capitals, which is why the search uses
        // 'TITULO NOVO'.
        QCOMPARE(
            m_f.scalar(QStringLiteral("select REC_ORI || '|' || REC_TIP || '|' || REC_TPC || '|' || REC_INF || '|' "
                                      "|| REC_VLR || '|' || REC_VLT || '|' || REC_FUN || '|' || REC_DTV "
                                      "from RECEBER where REC_OB1 = 'TITULO NOVO'"))
                .toString(),
            QStringLiteral("1|1|CPF|11111111111|150.00|1200.00|7|2024-03-17"));
        // The database gave it its own entry of the register.
        const int mcx = m_f.scalar(QStringLiteral("select REC_MCX from RECEBER where REC_OB1 = 'TITULO NOVO'")).toInt();
        QCOMPARE(
            m_f.scalar(QStringLiteral("select MCX_TIP || '|' || MCX_CRD from MOVIMENTOCAIXA where MCX_COD = ?"), {mcx})
                .toString(),
            QStringLiteral("5|150.00"));

        // A sale's title is not changed by hand; the one typed is.
        QVERIFY(vaiPara(*tela, QStringLiteral("P1")));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Permitido alteração somente para lançamento manual!")});
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
        rec.clear();
        QVERIFY(vaiPara(*tela, QStringLiteral("TITULO NOVO")));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabCadastro);
        // The total is lowered first: 1.000,00 is still above the old 150,00, so no message
        // appears on the way to 120,00.
        digitaCampo(tela->DBETotalFatura, QStringLiteral("1.000,00"));
        digitaCampo(tela->DBEValorParcela, QStringLiteral("120,00"));
        QTest::keyClick(tela->DBECupom, Qt::Key_F8);
        QVERIFY(rec.texts().isEmpty());
        QCOMPARE(m_f.scalar(QStringLiteral("select REC_VLR || '|' || REC_SLD from RECEBER where REC_MCX = ?"), {mcx})
                     .toString(),
                 QStringLiteral("120.00|120.00"));
        // The title's own entry follows it, so the register's credit does.
        QCOMPARE(
            m_f.scalar(QStringLiteral("select MCX_VLR || '|' || MCX_CRD from MOVIMENTOCAIXA where MCX_COD = ?"), {mcx})
                .toString(),
            QStringLiteral("1000.00|120.00"));
    }

    void f3DivideOCrediarioShopping()
    {
        m_f.exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) "
                                "values ('2024-03-17', 2, 1, '2024-03-17 08:00:00', 1)"));
        // Turns P1 into an undivided shopping title of 300,00 in state '1'. The shopping kind is
        // item 1 of the list and is queried without typing a document.
        m_f.exec(QStringLiteral("update RECEBER set REC_TIP = 2, REC_STD = '1', REC_TPC = 'CNPJ', "
                                "REC_INF = '99999999000191', REC_VLR = 300, REC_VLT = 300 where REC_OB1 = 'P1'"));
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        escolhe(tela->CBBSelecao, 1);
        tela->CBBSituacao->setCurrentIndex(1);
        tela->BtnConsulta->click();
        QCOMPARE(tela->BtnAltera->text(), QStringLiteral("F3-Divide"));
        QVERIFY(vaiPara(*tela, QStringLiteral("P1")));
        // Left without confirming, nothing is divided.
        rec.queueForm(int(QDialog::Rejected));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
        QCOMPARE(m_f.scalar(QStringLiteral("select REC_STD from RECEBER where REC_OB1 = 'P1'")).toString(),
                 QStringLiteral("1"));
        // The operator asks for three instalments with 10 % on the first, as typed in the dialog.
        rec.queueForm([](QDialog *d) {
            auto *f = qobject_cast<TFrmMovReceberDividirParcelas *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->show();
            f->activateWindow();
            QApplication::setActiveWindow(f);
            // Hides the file's own digita for this dialog, whose fields are of two kinds: both
            // need their old text selected, but selectAll is reached through different classes.
            // The closing Tab makes the field take its value.
            const auto digita = [](QWidget *campo, const QString &texto) {
                campo->setFocus(Qt::TabFocusReason);
                if (auto *l = qobject_cast<QLineEdit *>(campo))
                    l->selectAll();
                else if (auto *e = qobject_cast<TCurrencyEdit *>(campo))
                    e->selectAll();
                QTest::keyClicks(campo, texto);
                QTest::keyClick(campo, Qt::Key_Tab);
            };
            digita(f->CEPerTaxa, QStringLiteral("10"));
            digita(f->DBEParcelas, QStringLiteral("3"));
            QTest::keyClick(f, Qt::Key_F8);
            return f->result();
        });
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
        // The source goes from state '1' to '2' and keeps its cash entry 10, which the filter uses
        // to pick it out from the new instalments.
        QCOMPARE(
            m_f.scalar(QStringLiteral("select REC_STD from RECEBER where REC_OB1 = 'P1' and REC_MCX = 10")).toString(),
            QStringLiteral("2"));
        // 300,00 in three gives 100,00 each, and 10% of the 300,00, that is 30,00, comes off the
        // first, leaving 70,00. The new titles have state '3', point back to the source through
        // REC_OMC and take the date and period of the open till.
        QCOMPARE(m_f.scalar(QStringLiteral("select list(REC_VLR, ';') from (select REC_VLR from RECEBER "
                                           "where REC_STD = '3' and REC_OMC = 10 and REC_DTA = '2024-03-17' "
                                           "and REC_PER = 2 order by REC_COD)"))
                     .toString(),
                 QStringLiteral("70.00;100.00;100.00"));
        // The source left the list of titles to divide.
        QVERIFY(!vaiPara(*tela, QStringLiteral("P1")));
    }

    void geracaoDeTitulosPeloMenu()
    {
        m_f.exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) "
                                "values ('2024-03-17', 2, 1, '2024-03-17 08:00:00', 1)"));
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        consulta(*tela);
        rec.queueForm([](QDialog *d) {
            auto *f = qobject_cast<TFrmMovGeracaoTitulos *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->show();
            QApplication::setActiveWindow(f);
            f->DBETotal->setFocus(Qt::TabFocusReason);
            f->DBETotal->selectAll();
            QTest::keyClicks(f->DBETotal, QStringLiteral("100,00"));
            QTest::keyClick(f->DBETotal, Qt::Key_Tab);
            f->DBEParcelas->setFocus(Qt::TabFocusReason);
            f->DBEParcelas->selectAll();
            QTest::keyClicks(f->DBEParcelas, QStringLiteral("3"));
            QTest::keyClick(f->DBEParcelas, Qt::Key_Tab);
            QTest::keyClicks(f->DBEObservacao, QStringLiteral("acordo"));
            QTest::keyClick(f, Qt::Key_F8);
            return f->result();
        });
        // The dialog is given no document: the titles must get the customer that was queried, so
        // the query has to come before the menu.
        tela->MenGeracaoTitulos->trigger();
        // 100,00 in three is 33,33 with one cent over, which goes to the last instalment: 33,33 +
        // 33,33 + 33,34. The due dates step by 30 days from 2024-03-17, not by calendar month,
        // hence 16 April, 16 May and 15 June.
        QCOMPARE(m_f.scalar(QStringLiteral("select list(REC_DTV || '=' || REC_VLR, ';') from (select REC_DTV, REC_VLR "
                                           "from RECEBER where REC_OB1 = 'ACORDO' and REC_TPC = 'CPF' "
                                           "and REC_INF = '11111111111' order by REC_COD)"))
                     .toString(),
                 QStringLiteral("2024-04-16=33.33;2024-05-16=33.33;2024-06-15=33.34"));
        // Finding the title without another query shows that the list was reloaded after the
        // dialog.
        QVERIFY(vaiPara(*tela, QStringLiteral("ACORDO")));
    }

    void f2RecusadoSemDocumentoOuNoShopping()
    {
        m_f.exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) "
                                "values ('2024-01-02', 1, 1, '2024-01-02 08:00:00', 1)"));
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        escolhe(tela->CBBSelecao, 0);
        tela->BtnConsulta->click();
        // Drops what the query without a document reported, so that the next comparison sees only
        // the message from F2.
        rec.clear();
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Informe o colaborador!")});
        QVERIFY(tela->CBBSelecao->hasFocus());
        rec.clear();
        escolhe(tela->CBBSelecao, 1);
        tela->BtnConsulta->click();
        // The messages are not cleared between this query and F2, so the single text expected also
        // shows that the shopping kind is queried without complaint when no document is given.
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Sem permissão para incluir crediário shopping!")});
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
    }
};

// The moc file is included after this because the class with Q_OBJECT is declared in a source
// file, not in a header, and its generated code needs the full class above it.
PDV_TEST_MAIN(TstMovReceber)
#include "tst_movreceber.moc"
