// "F7-Baixa" of the receivables screen driven through its widgets, offscreen, on a station without
// a fiscal printer: the customer's titles found with F12, one chosen with F6, paid in cash with
// change in the payment dialog, the entry and its payment stored, the cheque form's customer picker, the receipt
// printed, the barred customer offered to the release list and the grid refreshed with the title paid; the dialog given
// up writes nothing; on the fiscal printer a receipt the station cannot name leaves the title open.
#include <cash/infcheque.h>
#include <receivables/movbaixa.h>
#include <receivables/movreceber.h>
#include <receivables/movreceberseleciona.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dmcomponents.h>
#include <core/tefestacao.h>
#include <core/textpage.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <payment/movvendapagtomulticartao.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/tef/pdvtefapi.h>
#include <platform/tef/pdvtefd.h>
#include <tests/cash/caixafixture.h>
#include <tests/receivables/receberfixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/textpagerecorder.h>
#include <widgets/currencyedit.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

class TstMovReceberBaixa : public QObject {
    Q_OBJECT

    CaixaFixture m_f;
    FakeServicosReceber m_servicos;
    std::unique_ptr<TefEmulator> m_tef;
    TefApiEmulator *m_tefApi = nullptr;
    std::unique_ptr<TefEstacao> m_tefEstacao;
    TestSupport::TextPageRecorder m_papel;

    static void digitaBaixa(QWidget *campo, const QString &texto)
    {
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    static bool mostra(QWidget *w)
    {
        w->show();
        // A dialog over the screen: activating it is not enough offscreen, where the screen
        // keeps the focus until the dialog's window is made the active one.
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    }

    // The settings the screen and the dialog read, over the till's.
    void propriedades()
    {
        TClientDataSet &p = m_f.m_dm->QryPropriedade();
        QMap<QString, QVariant> valores;
        for (int i = 0; i < p.FieldCount(); ++i)
            valores.insert(p.Fields(i)->FieldName(), p.Fields(i)->Value());
        p.Close();
        for (const char *c : {"PRS_FCC", "PRS_TCC", "PRS_ICC", "PRS_GAUP", "PRS_CMV", "PRS_ISVV", "PRS_ELNE"})
            if (!p.FindField(QLatin1String(c)))
                p.AddField(QLatin1String(c), ftString, 20);
        if (!p.FindField(QStringLiteral("PRS_TOL")))
            p.AddField(QStringLiteral("PRS_TOL"), ftInteger);
        for (const char *c : {"PRS_MUL", "PRS_JUR", "PRS_DMPR"})
            if (!p.FindField(QLatin1String(c)))
                p.AddField(QLatin1String(c), ftCurrency);
        p.CreateDataSet();
        p.Append();
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            p.FieldByName(it.key())->SetValue(it.value());
        p.FieldByName(QStringLiteral("PRS_TOL"))->SetAsInteger(999);
        p.FieldByName(QStringLiteral("PRS_UCS"))->SetAsString(QStringLiteral("N"));
        p.FieldByName(QStringLiteral("PRS_UCC"))->SetAsString(QStringLiteral("S"));
        p.Post();
    }
    std::unique_ptr<TFrmMovReceber> abre()
    {
        TParametro p;
        TAberturaTela abertura;
        abertura.modal = false;
        abertura.abrirTela = false;
        auto tela = std::unique_ptr<TFrmMovReceber>(
            qobject_cast<TFrmMovReceber *>(TFormulario::Abre(QStringLiteral("TFrmMovReceber"), p, abertura)));
        if (tela && !mostra(tela.get()))
            qWarning() << "a tela de contas a receber não ficou ativa";
        return tela;
    }
    // The customer's titles in the grid, the one of 80,00 chosen through F6.
    void escolhe(TFrmMovReceber &tela, MessageRecorder &rec)
    {
        tela.CBBSelecao->setCurrentIndex(0);
        emit tela.CBBSelecao->activated(0);
        tela.EdtSelecao->setFocus();
        QTest::keyClicks(tela.EdtSelecao, QStringLiteral("11111111111"));
        QTest::keyClick(tela.EdtSelecao, Qt::Key_F12);
        TClientDataSet *ds = tela.CDSCadastro;
        QCOMPARE(ds->RecordCount(), 2);
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->FieldByName(QStringLiteral("REC_MCX"))->AsInteger() == 11)
                break;
        rec.queueForm([](QDialog *d) {
            if (!qobject_cast<TFrmMovReceberSeleciona *>(d) || !mostra(d))
                return 0;
            QTest::keyClick(d, Qt::Key_F8);
            return d->result();
        });
        tela.DBGPesquisa->setFocus();
        QTest::keyClick(tela.DBGPesquisa, Qt::Key_F6);
        QCOMPARE(tela.Totais().baixa, Currency::fromDecimal(80, 0));
        QVERIFY(tela.BtnBaixa->isEnabled());
    }

private slots:
    void init()
    {
        QString erro;
        m_f.tefApi = [this] {
            auto e = std::make_unique<TefApiEmulator>(QString());
            m_tefApi = e.get();
            return std::make_shared<TefApiClienteComponent>(std::move(e));
        };
        QVERIFY2(m_f.monta(QStringLiteral("receberbaixatela"), &erro, 1), qPrintable(erro));
        propriedades();
        m_tef = std::make_unique<TefEmulator>(m_f.dir("tef"));
        m_servicos = FakeServicosReceber();
        m_servicos.m_caixa = &m_f.m_servicos;
        m_servicos.m_tef = m_tef.get();
        m_servicos.m_hoje = QDate::currentDate();
        RegistraTelaMovReceber(*m_f.m_dm, m_servicos);
        m_papel = TestSupport::TextPageRecorder();
        m_f.m_dm->RDPDocumento().SetDispositivo(&m_papel);
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_BLQ) values ('CPF', "
                                "'11111111111', 'MARIA DA SILVA', 'N')"));
        for (int mcx : {10, 11})
            m_f.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, "
                                    "REC_TPC, REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP) "
                                    "values ('2024-01-02', 1, ?, 1, 1, 1, 'CPF', '11111111111', '2024-01-02', "
                                    "'2024-02-01', ?, ?, 2, '0', 1)"),
                     {mcx, mcx == 10 ? 50 : 80, mcx == 10 ? 50 : 80});
    }
    void cleanup()
    {
        m_tefEstacao.reset();
        m_tef.reset();
        m_f.desmonta();
    }

    // 100,00 in cash for 80,00: change 20,00, the till keeps 80,00; the receipt goes to paper, the
    // barred customer is offered to the release list and the grid shows the title paid.
    void baixaEmDinheiro()
    {
        m_servicos.barrados << QStringLiteral("CPF/11111111111");
        MessageRecorder rec;
        rec.queueReply(MessageReply::Yes);
        std::unique_ptr<TFrmMovReceber> tela = abre();
        QVERIFY(tela);
        escolhe(*tela, rec);
        QString cliente, troco;
        rec.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovBaixa *>(d);
            if (!f || !mostra(f))
                return 0;
            cliente = f->EdtHistorico->text();
            digitaBaixa(f->CEDinheiro, QStringLiteral("100,00"));
            troco = f->CETroco->text();
            QTest::keyClick(f, Qt::Key_F8);
            return f->result();
        });
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F7);
        QCOMPARE(cliente, QStringLiteral("REC. CRED. MARIA DA SILVA"));
        QCOMPARE(troco, QStringLiteral("20,00"));
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_TIP, MCX_VLR, MCX_DIN, MCX_CRD from MOVIMENTOCAIXA "
                                           "where MCX_TIP = 6")),
                 QStringList{QStringLiteral("6|80|80|-80")});
        QCOMPARE(m_f.linhas(QStringLiteral("select PRE_MCX, PRE_VLP from RECEBERPAGTO")), QStringList{"11|80"});
        QCOMPARE(rec.texts(MessageKind::Confirmation),
                 QStringList{QStringLiteral("Atualizar a situação do cliente (Bloqueio)?")});
        QCOMPARE(m_servicos.atualizados, QStringList{QStringLiteral("CPF/11111111111")});
        QCOMPARE(m_papel.saidas.size(), 1);
        QVERIFY(m_papel.acha(QStringLiteral("RECIBO DE PAGAMENTO")));
        // Refreshed: the title paid today still listed ("Pagamentos do dia"), now without balance.
        TClientDataSet *ds = tela->CDSCadastro;
        QStringList saldos;
        for (ds->First(); !ds->Eof(); ds->Next())
            saldos << ds->FieldByName(QStringLiteral("REC_MCX"))->AsString() + QLatin1Char('|')
                          + ds->FieldByName(QStringLiteral("REC_SLD"))->AsCurrency().toPlainString();
        saldos.sort();
        QCOMPARE(saldos, (QStringList{"10|50", "11|0"}));
        QVERIFY(!tela->BtnBaixa->isEnabled());
        QVERIFY(rec.texts(MessageKind::Error).isEmpty());
    }

    // F7 through the multi-card form: 50,00 typed from a POS receipt (with its NSU) and 30,00
    // charged on the TEF API make the card amount; the TEF card waits until the settlement is stored, then is
    // confirmed, and both cards' instalments are rows of the entry.
    void cartaoManualETef()
    {
        for (const char *sql : {"insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (1, 'POS')",
                                "insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (2, 'PAGO')",
                                "insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (1, 'VISA')",
                                "insert into CONTRATOCARTAO (CCT_COD, CTC_STS, CTC_BAN) values (1, 1, 1)",
                                "insert into CONTRATOCARTAO (CCT_COD, CTC_STS, CTC_BAN) values (2, 4, 1)"})
            m_f.exec(QString::fromLatin1(sql));
        m_f.setProp("PRS_CMV", QStringLiteral("S"));
        m_tefApi->Inicializar();
        m_tefEstacao = std::make_unique<TefEstacao>(*m_f.m_dm);
        m_servicos.m_tef = m_tefEstacao.get();
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        QVERIFY(tela);
        escolhe(*tela, rec);
        int pendentesAntes = -1;
        QString cartao;
        rec.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovBaixa *>(d);
            if (!f || !mostra(f))
                return 0;
            digitaBaixa(f->CEDinheiro, QStringLiteral("0,00"));
            rec.queueForm([&](QDialog *m) {
                auto *tela = qobject_cast<TFrmMovVendaPagtoMultiCartao *>(m);
                if (!tela || !mostra(tela))
                    return 0;
                const auto escolheItem = [](QComboBox *lista, const QString &texto) {
                    const int i = lista->findText(texto);
                    lista->setCurrentIndex(i);
                    emit lista->activated(i);
                    return i >= 0;
                };
                if (!escolheItem(tela->DBCRede, QStringLiteral("1-POS"))
                    || !escolheItem(tela->DBCBandeira, QStringLiteral("1-VISA"))
                    || !escolheItem(tela->DBCTransacao, QStringLiteral("1-CRÉDITO A VISTA")))
                    return 0;
                QTest::keyClicks(tela->DBENSU, QStringLiteral("4455"));
                QTest::keyClicks(tela->DBEAutorizacao, QStringLiteral("ab12"));
                tela->DBEValor->selectAll();
                QTest::keyClicks(tela->DBEValor, QStringLiteral("50,00"));
                QTest::keyClick(tela->DBEValor, Qt::Key_Return);
                escolheItem(tela->DBCRede, QStringLiteral("2-PAGO"));
                QTest::keyClick(tela, Qt::Key_F8);
                return tela->result();
            });
            QTest::keyClick(f, Qt::Key_F7);
            cartao = f->CECartao->text() + QLatin1Char('+') + f->CECartaoTEF->text();
            pendentesAntes = int(m_tefApi->Pendentes().size());
            // Back in the payment dialog once the card form has closed.
            if (!mostra(f))
                return 0;
            QTest::keyClick(f, Qt::Key_F8);
            return f->result();
        });
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F7);
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(cartao, QStringLiteral("50,00+30,00"));
        QCOMPARE(pendentesAntes, 1);
        QVERIFY(m_tefApi->Pendentes().isEmpty());
        QCOMPARE(m_tefApi->Confirmadas().size(), 1);
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_VLR, MCX_DIN, MCX_CRT from MOVIMENTOCAIXA where MCX_TIP = 6")),
                 QStringList{QStringLiteral("80|0|80")});
        QCOMPARE(m_f.linhas(QStringLiteral("select MCRC_ADC, MCRC_VLR from MOVIMENTOCAIXARECEBERCARTAO "
                                           "order by MCRC_ADC")),
                 (QStringList{QStringLiteral("1|50"), QStringLiteral("2|30")}));
    }

    // A cheque's document nobody is registered under opens the customer picker: a choice fills
    // the customer and goes on to F8, leaving it sends the operator back to the document.
    void chequeDeClienteDesconhecido()
    {
        MessageRecorder rec;
        TFrmInfCheque f(nullptr, m_f.m_dm->QryPropriedade(), TOpcoesCheque(), &m_f.m_dm->Conexao(), QString(),
                        QString(), &m_f.m_servicos);
        QVERIFY(mostra(&f));
        auto *documento = f.findChild<QLineEdit *>(QStringLiteral("DBEInformacao"));
        auto *cliente = f.findChild<QLineEdit *>(QStringLiteral("DBECliente"));
        QVERIFY(f.findChild<QWidget *>(QStringLiteral("BtnCliente"))->isVisible());
        QTest::keyClick(&f, Qt::Key_F2);
        // The document typed and left with Tab.
        const auto sai = [](QLineEdit *campo, const QString &texto) {
            campo->setFocus();
            campo->selectAll();
            QTest::keyClicks(campo, texto);
            QTest::keyClick(campo, Qt::Key_Tab);
        };
        m_f.m_servicos.cliente =
            ClienteCheque{QStringLiteral("CPF"), QStringLiteral("11111111111"), QStringLiteral("MARIA DA SILVA")};
        sai(documento, QStringLiteral("52998224725"));
        QCOMPARE(m_f.m_servicos.clientesPedidos, 1);
        QCOMPARE(documento->text(), QStringLiteral("11111111111"));
        QCOMPARE(cliente->text(), QStringLiteral("MARIA DA SILVA"));
        const auto grava = [&f] {
            for (QPushButton *b : f.findChildren<QPushButton *>())
                if (b->text() == QLatin1String("F8-Grava"))
                    return b;
            return static_cast<QPushButton *>(nullptr);
        };
        QVERIFY(grava() && grava()->hasFocus());

        // The registered customer needs no picker.
        sai(documento, QStringLiteral("11111111111"));
        QCOMPARE(m_f.m_servicos.clientesPedidos, 1);

        m_f.m_servicos.cliente.reset();
        sai(documento, QStringLiteral("52998224725"));
        QCOMPARE(m_f.m_servicos.clientesPedidos, 2);
        QVERIFY(documento->hasFocus());
    }

    // On the fiscal printer with no receipts code in the station's settings: F7 and cash store
    // nothing, the title stays open, the cashier is told which code is missing and the printer
    // is left free.
    void semComprovanteNaoBaixa()
    {
        QVERIFY(m_f.escreveIni(0, 0));
        {
            QFile ini(m_f.dir("ViduRID_PAF_ECF.ini"));
            QVERIFY(ini.open(QIODevice::ReadOnly));
            QString texto = QString::fromLatin1(ini.readAll());
            ini.close();
            texto.replace(QStringLiteral("EdtRecebimento_Text=03\r\n"), QString());
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(texto.toLatin1());
        }
        m_f.m_estacao->VerificaECF();
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        QVERIFY(tela);
        escolhe(*tela, rec);
        rec.queueForm([](QDialog *d) {
            auto *f = qobject_cast<TFrmMovBaixa *>(d);
            if (!f || !mostra(f))
                return 0;
            digitaBaixa(f->CEDinheiro, QStringLiteral("80,00"));
            QTest::keyClick(f, Qt::Key_F8);
            return f->result();
        });
        const qsizetype fita = m_f.m_ecf->tape().size();
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F7);
        QCOMPARE(
            rec.texts(MessageKind::Error),
            QStringList{QStringLiteral("O código do comprovante não fiscal de recebimento não está nas configurações "
                                       "(página ECF, \"Recebimento\"), favor verificar!")});
        QCOMPARE(m_f.conta("RECEBERPAGTO"), 0);
        QCOMPARE(m_f.linhas(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_TIP = 6")), QStringList{"0"});
        QCOMPARE(m_f.linhas(QStringLiteral("select REC_SLD from RECEBER where REC_MCX = 11")), QStringList{"80"});
        QCOMPARE(m_f.m_ecf->tape().size(), fita);
        QCOMPARE(m_f.m_ecf->Estado(), TPdvECFEstado::estLivre);
    }

    // Leaving the dialog writes nothing and keeps the choice.
    void desistencia()
    {
        MessageRecorder rec;
        std::unique_ptr<TFrmMovReceber> tela = abre();
        QVERIFY(tela);
        escolhe(*tela, rec);
        rec.queueForm(2);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F7);
        QCOMPARE(m_f.conta("RECEBERPAGTO"), 0);
        QCOMPARE(m_f.linhas(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_TIP = 6")), QStringList{"0"});
        QCOMPARE(tela->Totais().baixa, Currency::fromDecimal(80, 0));
        QVERIFY(m_papel.saidas.isEmpty());
    }
};

PDV_TEST_MAIN(TstMovReceberBaixa)
#include "tst_movreceberbaixa.moc"
