// The till screen as a cashier uses it: the open till shown, F12 with the employee's password,
// the movements and totals, F3 on the last manual receipt and the F9 print menu.
#include <cash/movcaixa.h>
#include <cash/movopnaofiscal.h>
#include <core/movimentocaixa.h>

#include <framework/formulario.h>
#include <tests/cash/caixafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/textpagerecorder.h>
#include <core/textpage.h>
#include <widgets/textpageprinter.h>

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <tests/support/testmain.h>

class TstMovCaixa : public QObject {
    Q_OBJECT

    CaixaFixture m_f;

    // An opening and, after it, a sale of today's till as the fiscal printer registered it:
    // coupon 25 with two items and a cancelled one, 90,00 paid with `dinheiro` in cash and
    // `crediario` on store credit, one instalment of it to receive next month.
    void vendaAPrazo(const QString &dinheiro = QStringLiteral("50"), const QString &crediario = QStringLiteral("45"))
    {
        const QDate hoje = QDate::currentDate();
        const auto movimento = [&](int tipo, const QString &vlr, const QString &din, const QString &crd) {
            const int cod = m_f.valor(QStringLiteral("select gen_id(GEN_MCX_COD, 1) from RDB$DATABASE")).toInt();
            m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, MCX_VLR, "
                                    "MCX_DIN, MCX_CHQ, MCX_CRT, MCX_CRD, MCX_CRS, MCX_FLH, MCX_BLT, MCX_DPT, MCX_CDV, "
                                    "MCX_CRM, MCX_TCR, MCX_CRP, MCX_PIX, MCX_HIS, MCX_FUN) values (?, 1, ?, ?, ?, %1, %2, "
                                    "0, 0, %3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'CAIXA', 1)")
                         .arg(vlr, din, crd),
                     {hoje, cod, QDateTime(hoje, QTime(10, 30)), tipo});
            return cod;
        };
        movimento(1, QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("0"));
        const int mcx = movimento(8, QStringLiteral("90"), dinheiro, crediario);
        m_f.exec(QStringLiteral("update FILIAL set FIL_TIP = 'J' where FIL_COD = 1"));
        m_f.exec(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_NRO, CLI_BAI, "
                                "CLI_CEP, CLI_MUN) values ('CPF', '12345678909', 'MARIA SILVA', 'RUA DAS FLORES', 'S/N', "
                                "'CENTRO', '13010000', 3550308) matching (CLI_TIP, CLI_INF)"));
        m_f.exec(QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM) "
                                "values (1, '10', 'MEIAXX', 'UN', 'T', 18) matching (PRO_COD)"));
        m_f.exec(QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM) "
                                "values (2, '20', 'CAMISAS', 'PC', 'S', 0) matching (PRO_COD)"));
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_DTF, MOV_PEF, "
                                "MOV_MCF, MOV_FUN, MOV_TPC, MOV_INC, MOV_TOT, MOV_DEV, MOV_ECF) values (500, 1, 'F', ?, ?, "
                                "?, 1, ?, 1, 'CPF', '12345678909', 90, 0, 25)"),
                 {hoje, CaixaFixture::serie(), hoje, mcx});
        m_f.exec(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_HRA, R04_DST, "
                                "R04_AST, R04_VTL, R04_NOM, R04_MOV) values (?, 25, 1, 12, ?, '10:30:15', 10, 0, 90, "
                                "'MARIA SILVA', 500)"),
                 {CaixaFixture::serie(), hoje});
        int ite = 0;
        for (auto [pro, qtd, pru, idc] : {std::tuple{1, 2, 25, "N"}, {2, 1, 50, "N"}, {1, 1, 30, "S"}})
            m_f.exec(QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_PRO, R05_QTD, "
                                    "R05_PRU, R05_CTP, R05_IDC) values (?, 25, 1, ?, ?, ?, ?, 'T18,00', ?)"),
                     {CaixaFixture::serie(), ++ite, pro, qtd, pru, QLatin1String(idc)});
        m_f.exec(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) "
                                "values (500, 0, ?, 50, 1)"),
                 {hoje});
        m_f.exec(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) "
                                "values (500, 1, ?, 45, 10)"),
                 {hoje.addMonths(1)});
        m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_VLR, REC_DTV, REC_TPC, "
                                "REC_INF) values (1, ?, 1, ?, 45, ?, 'CPF', '12345678909')"),
                 {hoje, mcx, hoje.addMonths(1)});
    }
    // The sale's documents as the cashier sets them up.
    void documentosNoEcf()
    {
        m_f.setProp("PRS_CFA", QStringLiteral("S"));
        m_f.setProp("PRS_INP", QStringLiteral("1"));
        m_f.setProp("PRS_ICP", QStringLiteral("1"));
    }
    // The till listed after F12, the sale current.
    std::unique_ptr<TFrmMovCaixa> abreCaixa()
    {
        TFormulario f;
        f.SetFormClass(QStringLiteral("TFrmMovCaixa"));
        f.SetAbrirTela(false);
        std::unique_ptr<TFrmMovCaixa> t(qobject_cast<TFrmMovCaixa *>(f.Criar()));
        if (!t)
            return t;
        t->resize(1366, 768);
        t->show();
        t->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("abc123"));
        QTest::keyClick(t.get(), Qt::Key_F12);
        return t;
    }
    // F9 drops the menu down; its items are read as shown ("[off]" after a disabled one) and the
    // item named `escolha`, when shown and enabled, is clicked.
    static QStringList f9(TFrmMovCaixa *t, const QString &escolha = {})
    {
        QMenu *menu = t->findChild<QPushButton *>(QStringLiteral("BtnImprime"))->menu();
        QStringList itens;
        QTimer::singleShot(100, menu, [menu, escolha, &itens] {
            QAction *clicada = nullptr;
            for (QAction *a : menu->actions()) {
                if (!a->isVisible())
                    continue;
                itens << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" [off]"));
                if (a->objectName() == escolha && a->isEnabled())
                    clicada = a;
            }
            if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
                menu->grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral(".menucaixa.png"));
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
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("telacaixa"), &erro), qPrintable(erro));
        m_f.exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND) values "
                                "(1, 'CAIXA UM', 'abc123', 'S') matching (FUN_COD)"));
        RegistraTelasCaixa(*m_f.m_dm, m_f.m_servicos);
    }
    void cleanup() { m_f.desmonta(); }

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
        rec.queueInput(QStringLiteral("lançado errado"));
        QTest::keyClick(t.get(), Qt::Key_F3);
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
        QVERIFY(!imprime->isEnabled());
        t->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("abc123"));
        QTest::keyClick(t.get(), Qt::Key_F12);
        QVERIFY(imprime->isEnabled());
        QMenu *menu = imprime->menu();
        QVERIFY(menu);
        auto *acao = menu->findChild<QAction *>(QStringLiteral("MenPreExtratoCaixa"));
        QVERIFY(acao);
        QVERIFY(menu->actions().contains(acao));
        QCOMPARE(acao->text(), QStringLiteral("Pré-vizualizar extrato caixa"));
        // F9 drops the menu down; the cashier picks the preview.
        bool mostrado = false;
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
        const TextPlacement *linha = gravador.acha(QStringLiteral("Recebimento manual"));
        QVERIFY(linha);
        QCOMPARE(gravador.linha(1, linha->linha).at(1).texto, QStringLiteral("  1.234,56"));
        QVERIFY(gravador.acha(QStringLiteral("SALDO ATUAL")));

        // The program's device: the preview window without its print button.
        TextPagePrinter impressora;
        m_f.m_dm->RDPDocumento().SetDispositivo(&impressora);
        bool semImprimir = false;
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
        m_f.m_ecf->AbreCupom();
        rec.clear();
        menu->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Impressora não está disponível para impressão, favor verificar!")});
        m_f.m_ecf->CancelaCupom();
        const qsizetype fita = m_f.m_ecf->tape().size();
        rec.clear();
        menu->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Deseja imprimir o extrato do caixa?")});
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
        const QStringList semAdicional = extratos + QStringList{QStringLiteral("Cupom adicional [off]")};
        QTest::newRow("desligados") << false << true << QStringLiteral("45") << semAdicional;
        QTest::newRow("ligados") << true << true << QStringLiteral("45") << todos;
        QTest::newRow("ligados fora da venda") << true << false << QStringLiteral("45") << semAdicional;
        QTest::newRow("venda sem nada a receber")
            << true << true << QStringLiteral("0") << (extratos + QStringList{QStringLiteral("Cupom adicional")});
    }
    void documentosDaVendaNoMenu()
    {
        QFETCH(bool, ligados);
        QFETCH(bool, naVenda);
        QFETCH(QString, crediario);
        QFETCH(QStringList, itens);
        MessageRecorder rec;
        vendaAPrazo(crediario == QLatin1String("0") ? QStringLiteral("90") : QStringLiteral("50"), crediario);
        if (ligados)
            documentosNoEcf();
        std::unique_ptr<TFrmMovCaixa> t = abreCaixa();
        QVERIFY(t);
        QCOMPARE(t->movimentos().size(), 2);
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
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("vezes");
        QTest::addColumn<QStringList>("linhas");
        const QDate hoje = QDate::currentDate(), vencto = hoje.addMonths(1);
        const QString cupom = hoje.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  10:30:15  CCF:000012     COO:000025");
        const QString relatorio = QStringLiteral("RELATÓRIO GERENCIAL");
        QTest::newRow("cupom adicional")
            << QStringLiteral("MenCupomAdicional") << 1 << relatorio << 1
            << QStringList{cupom, QStringLiteral("001 10 MEIAXX   2UN x  25,00  T18,00%      50,00"),
                           QStringLiteral("Cancelamento do item: 003") + QString(14, QLatin1Char(' ')) + QStringLiteral(" - 30,00"),
                           QStringLiteral("TOTAL  R$") + QString(28, QLatin1Char(' ')) + QStringLiteral("     90,00"),
                           QStringLiteral("Operador: CAIXA UM"), QStringLiteral("CPF/CNPJ consumidor: 123.456.789-09")};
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
        QCOMPARE(int(std::count_if(impresso.begin(), impresso.end(), [&](const QString &l) { return l.contains(titulo); })),
                 vezes);
        for (const QString &l : linhas)
            QVERIFY2(impresso.contains(l), qPrintable(l + QStringLiteral("\n--\n") + tudo));
        if (resposta == 2) {
            // The gift copy carries no values.
            const QStringList presente = impresso.mid(impresso.lastIndexOf(QRegularExpression(QStringLiteral(".*RELATÓRIO GERENCIAL.*"))));
            for (const char *sem : {"TOTAL", "SubTotal", "50,00", "DINHEIRO"})
                QVERIFY2(!presente.join(QLatin1Char('\n')).contains(QLatin1String(sem)), sem);
        }
        QCOMPARE(m_f.m_ecf->Estado(), TPdvECFEstado::estLivre);
        QCOMPARE(t->movimentos().size(), 2);
    }
};

PDV_TEST_MAIN(TstMovCaixa)
#include "tst_movcaixa.moc"
