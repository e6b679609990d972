// The "Pagamentos" screen driven as the cashier does: F8 on a settlement asks, identifies the
// operator and reverses it, the list empties and Esc tells the receivables screen to refresh;
// answering No leaves everything; a printer that is not this station's stops it; F9 on a station
// without fiscal printer opens the free receipt filled in; the till's view of one entry only shows.
#include <receivables/movreceberbaixa_rules.h>
#include <receivables/movreceberestorna.h>

#include <access/informaoperador.h>
#include <cash/movcaixa_origem_rules.h>
#include <cash/movcaixa_rules.h>
#include <core/dm.h>
#include <core/sistema.h>
#include <core/textpage.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <receivables/manrecibo.h>
#include <tests/cash/caixafixture.h>
#include <tests/receivables/receberfixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/textpagerecorder.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

// Drives the payments screen by key presses over one database, which initTestCase fills with a
// single title of 100.00 and its cash settlement. Qt Test runs the private slots in declaration
// order and they share that settlement: the first five leave it in place and
// f8EstornaEEscAvisaATela, which reverses it, has to stay last. The screens get their key from
// contexto(), apart from the one opened through TFormulario::Abre, which gets a condition.
// MessageRecorder answers the questions and forms that a key press raises, and m_papel keeps the
// printed pages. Slots that rewrite the station files put them back for those that follow.
class TstMovReceberEstorna : public QObject {
    Q_OBJECT

    CaixaFixture m_f;
    FakeServicosReceber m_servicos;
    // Pages pile up here over the whole run. The F9 slot expects exactly one, so a slot placed
    // before it must not print.
    TestSupport::TextPageRecorder m_papel;

    // The key and the customer must match the RECEBER row inserted in initTestCase, or the screens
    // built from this context would list no payment.
    ContextoEstorno contexto() const
    {
        ContextoEstorno c;
        c.REC_DTA = QDate(2024, 1, 2);
        c.REC_PER = 1;
        c.REC_MCX = 10;
        c.REC_COD = 1;
        c.cliente = {QStringLiteral("CPF"), QStringLiteral("11111111111"), QStringLiteral("MARIA DA SILVA")};
        return c;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("receberestornatela"), &erro), qPrintable(erro));
        m_f.escreveIni(1, 0);
        // The receivables services work on top of the cash fixture's own, so the link has to exist
        // before Grava is called below.
        m_servicos.m_caixa = &m_f.m_servicos;
        m_servicos.m_hoje = QDate::currentDate();
        m_f.m_dm->RDPDocumento().SetDispositivo(&m_papel);
        m_f.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                                "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP) "
                                "values ('2024-01-02', 1, 10, 1, 2, 1, 'CPF', '11111111111', '2024-01-02', "
                                "'2024-02-01', 100, 100, 2, '0', 1, 'S')"));
        // Repeats the key and amounts of the row just inserted, because Grava receives its titles
        // from the caller.
        TituloBaixa t;
        t.REC_DTA = QDate(2024, 1, 2);
        t.REC_PER = 1;
        t.REC_MCX = 10;
        t.REC_COD = 1;
        t.REC_TIP = 1;
        t.REC_ORI = 2;
        t.REC_TPC = QStringLiteral("CPF");
        t.REC_INF = QStringLiteral("11111111111");
        t.totalReceber = Currency::fromDouble(100);
        t.marcado = true;
        PagamentoBaixa p;
        // The settlement must be dated today: a reversal is refused once the day or the period of
        // the till differs, so a fixed date would make the last slot fail.
        p.data = QDate::currentDate();
        p.periodo = 1;
        p.historico = QStringLiteral("REC. CRED. MARIA");
        p.total = p.dinheiro = Currency::fromDouble(100);
        QVERIFY(MovReceberBaixaRules(*m_f.m_dm, m_servicos).Grava(p, {t}));
        // Registers the screen under its class name, which lets aberturaPeloCaixaSoMostra open it
        // through TFormulario::Abre. The lambda captures this, so the test object must outlive the
        // registration's use.
        RegistraTelaMovReceberEstorna(*m_f.m_dm, m_servicos, [this](QWidget *) { return contexto(); });
    }
    void cleanupTestCase() { m_f.desmonta(); }

    // Two tills in one process: this till's screen lists its own payments though the other till's
    // module was made after it.
    void outroModuloFeitoDepois()
    {
        // A copy, taken before the second fixture replaces the factories. The inner block then
        // destroys that fixture, and only afterwards is the copy assigned back.
        const TFrmDMFactories fabricas = TFrmDM::Factories();
        {
            ReceberFixture outro;
            QString erro;
            QVERIFY2(outro.monta(&erro), qPrintable(erro));
            TFrmMovReceberEstorna f(nullptr, *m_f.m_dm, m_servicos, contexto());
            f.show();
            QCOMPARE(f.DBGPesquisa->rowCount(), 1);
            QCOMPARE(f.LblDinheiro->text(), QStringLiteral("100,00"));
        }
        // The other fixture's factories are not this one's.
        TFrmDM::Factories() = fabricas;
    }

    void f9AbreOReciboLivrePreenchido()
    {
        TFrmMovReceberEstorna f(nullptr, *m_f.m_dm, m_servicos, contexto());
        f.show();
        // A settlement paid wholly in cash leaves the cheque grid empty. Change is derived from a
        // negative cash amount, and here cash is +100.00, so its label stays blank.
        QCOMPARE(f.DBGPesquisa->rowCount(), 1);
        QCOMPARE(f.DBGPagtos->rowCount(), 0);
        QCOMPARE(f.DBGCheque->rowCount(), 0);
        QCOMPARE(f.LblDinheiro->text(), QStringLiteral("100,00"));
        QVERIFY(f.LblTroco->text().isEmpty());
        // Without a fiscal printer there is nothing to intervene on.
        QVERIFY(!f.ChkIntTecnica->isVisible());
        // The operator sees the receipt filled in, corrects the payer's name and prints it.
        MessageRecorder mensagens;
        QString referente;
        // Queued before F9 because the form opens and is answered while keyClick is still running.
        // The text is carried out through referente: QCOMPARE returns without a value, which a
        // lambda returning int cannot do.
        mensagens.queueForm([&referente](QDialog *d) {
            auto *recibo = qobject_cast<TFrmManRecibo *>(d);
            if (!recibo)
                return int(QDialog::Rejected);
            referente = recibo->DBEReferente2->text();
            recibo->DBENome->setText(QStringLiteral("MARIA DA SILVA SOUZA"));
            recibo->BtnImprime->click();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(&f, Qt::Key_F9);
        // One title takes 12 characters: two digits, a blank, the due date 2024-02-01 as 01/02/24
        // and a closing blank.
        QCOMPARE(referente, QStringLiteral("01 01/02/24 "));
        QCOMPARE(m_papel.saidas.size(), 1);
        QVERIFY(m_papel.texto(1, 17).contains(QStringLiteral("01 01/02/24")));
        QVERIFY(m_papel.texto(1, 6).contains(QStringLiteral("MARIA DA SILVA SOUZA")));

        // On a fiscal station F9 waits for a free printer.
        m_f.escreveIni(0, 0);
        // The open coupon keeps the emulator busy while the screen is built. A second screen is
        // made after the cancellation, as the button is checked on a newly built one in both
        // states.
        m_f.m_ecf->AbreCupom();
        TFrmMovReceberEstorna ocupada(nullptr, *m_f.m_dm, m_servicos, contexto());
        QVERIFY(!ocupada.BtnImprime->isEnabled());
        m_f.m_ecf->CancelaCupom();
        TFrmMovReceberEstorna livre(nullptr, *m_f.m_dm, m_servicos, contexto());
        QVERIFY(livre.BtnImprime->isEnabled());
        m_f.escreveIni(1, 0);
    }

    void aberturaPeloCaixaSoMostra()
    {
        // The till's origin of the settlement's kind-6 entry opens the payments by its condition.
        const int mcb = m_f.valor(QStringLiteral("select PRE_MCB from RECEBERPAGTO")).toInt();
        // Only the key and kind 6 are filled in; Origem turns them into the class name and the
        // condition that selects this settlement's payments.
        LinhaCaixa l;
        l.MCX_DTA = QDate::currentDate();
        l.MCX_PER = 1;
        l.MCX_COD = mcb;
        l.MCX_TIP = 6;
        const OrigemCaixa o = MovCaixaOrigemRules(m_f.m_dm->Conexao()).Origem(l);
        QCOMPARE(o.classe, QStringLiteral("TFrmMovReceberEstorna"));
        TParametro parametro;
        parametro.WhereOrigem = o.where;
        // With both flags off the test receives the widget, owns it through unique_ptr and shows
        // it itself. The show() matters: children of an unshown window report isVisible() as
        // false, so the hidden-button checks would pass without proving anything.
        TAberturaTela abertura;
        abertura.modal = false;
        abertura.abrirTela = false;
        std::unique_ptr<QWidget> tela(TFormulario::Abre(o.classe, parametro, abertura));
        auto *f = qobject_cast<TFrmMovReceberEstorna *>(tela.get());
        QVERIFY(f);
        f->show();
        QCOMPARE(f->DBGPesquisa->rowCount(), 1);
        QCOMPARE(f->LblTotal->text(), QStringLiteral("100,00"));
        QVERIFY(!f->BtnGrava->isVisible());
        QVERIFY(!f->BtnImprime->isVisible());
        // No reply is queued, so an empty list of texts shows that neither key reached a question
        // such as "Confirma o Estorno?".
        MessageRecorder mensagens;
        QTest::keyClick(f, Qt::Key_F8);
        QTest::keyClick(f, Qt::Key_F9);
        QVERIFY(mensagens.texts().isEmpty());
        QCOMPARE(m_f.conta("RECEBERPAGTO"), 1);
    }

    void impressoraDeOutraEstacaoImpedeOEstorno()
    {
        // A fiscal station whose printer is not the one the auxiliary file knows.
        m_f.escreveIni(0, 0);
        QFile aux(m_f.dir("ArquivoAuxiliar.aax"));
        QVERIFY(aux.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = 1; i <= 25; ++i) {
            const QString v = i == 20 ? QStringLiteral("EM010000000000000999") : QStringLiteral("valor %1").arg(i);
            aux.write((EmbaralhaTexto(v, CaixaFixture::chave(), 0, 1) + QStringLiteral("\r\n")).toLatin1());
        }
        // Closing flushes the buffered lines to disk before the screen reads the file.
        aux.close();
        MessageRecorder mensagens;
        TFrmMovReceberEstorna f(nullptr, *m_f.m_dm, m_servicos, contexto());
        f.show();
        QVERIFY(!f.ChkIntTecnica->isVisible());
        QTest::keyClick(&f, Qt::Key_F8);
        // The refusal is the sole message, which shows that the serial number is checked before
        // the operator is asked to confirm.
        QCOMPARE(mensagens.texts(), QStringList{QStringLiteral("Número de série cadastrado não confere com o ECF.")});
        QCOMPARE(m_f.conta("RECEBERPAGTO"), 1);
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_TIP = 7")).toInt(), 0);
        // Both station files go back to the usual state; otherwise the F8 slots below would stop
        // at the serial check too.
        QVERIFY(m_f.escreveAuxiliar(QStringLiteral("0")));
        m_f.escreveIni(1, 0);
    }

    void f8RespondidoNaoNadaMuda()
    {
        MessageRecorder mensagens;
        mensagens.queueReply(MessageReply::No);
        TFrmMovReceberEstorna f(nullptr, *m_f.m_dm, m_servicos, contexto());
        f.show();
        QTest::keyClick(&f, Qt::Key_F8);
        QCOMPARE(mensagens.texts(), QStringList{QStringLiteral("Confirma o Estorno?")});
        QCOMPARE(f.DBGPesquisa->rowCount(), 1);
        QCOMPARE(m_f.conta("RECEBERPAGTO"), 1);
        // Nothing was reversed, so Esc closes with Rejected and the caller has no reason to
        // refresh.
        QTest::keyClick(&f, Qt::Key_Escape);
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    void f8EstornaEEscAvisaATela()
    {
        MessageRecorder mensagens;
        // The order of the queue follows the screen: first the question, then the operator's form.
        // Operator 7 typed there is the 7 expected in MCX_FUN.
        mensagens.queueReply(MessageReply::Yes);
        mensagens.queueForm([](QDialog *d) {
            auto *informa = qobject_cast<TFrmInformaOperador *>(d);
            if (informa)
                informa->EdtOperador->setText(QStringLiteral("7"));
            return int(QDialog::Accepted);
        });
        TFrmMovReceberEstorna f(nullptr, *m_f.m_dm, m_servicos, contexto());
        f.show();
        QTest::keyClick(&f, Qt::Key_F8);
        QCOMPARE(f.DBGPesquisa->rowCount(), 0);
        QVERIFY(!f.BtnGrava->isEnabled());
        QCOMPARE(m_f.conta("RECEBERPAGTO"), 0);
        // The reversal entry keeps its value positive and negates the tender: 100 in MCX_VLR, -100
        // in MCX_DIN.
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_VLR, MCX_DIN, MCX_FUN from MOVIMENTOCAIXA where MCX_TIP = 7")),
                 QStringList{QStringLiteral("100|-100|7")});
        QTest::keyClick(&f, Qt::Key_Escape);
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
};

// Q_OBJECT is used in a .cpp, so the moc output has to be included after the class for its
// meta-object to be linked.
PDV_TEST_MAIN(TstMovReceberEstorna)
#include "tst_movreceberestorna.moc"
