// "Pagamento" of the fiscal-note sale used as a cashier would, offscreen: F8 on the sale screen,
// the condition chooser, the form on the sale's own datasets with its base, discount and panels,
// the method fixed by the condition, and Esc leaving the sale on the screen with nothing stored.
#include <payment/cadformapagto.h>
#include <payment/movvendacondicao.h>
#include <payment/movvendapagtonotafiscal.h>
#include <payment/pagamentovenda.h>

#include <QtWidgets/QComboBox>
#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <fiscal/notas/movvendadocfiscalnotafiscal.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvendanotafiscal_rules.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testmain.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

class TstMovVendaPagtoNotaFiscal : public QObject {
    Q_OBJECT
    NotaFiscalFixture m_f;
    FakeFechamento m_fechamento;
    std::unique_ptr<TFrmMovVendaNotaFiscal> m_tela;

    TClientDataSet &cab() const { return m_tela->Rules().CDSCadastro(); }
    Currency moeda(const char *campo) const { return cab().FieldByName(QLatin1String(campo))->AsCurrency(); }
    QString texto(const char *campo) const { return cab().FieldByName(QLatin1String(campo))->AsString().trimmed(); }

    // The sale screen as the main frame's opener makes it, shown, with these products rung up.
    void abreVenda(const QStringList &codigos)
    {
        TFormulario formulario;
        TParametro parametro;
        formulario.SetFormClass(QStringLiteral("TFrmMovVendaNotaFiscal"));
        formulario.SetParametro(&parametro);
        formulario.SetAbrirTela(false);
        m_tela.reset(qobject_cast<TFrmMovVendaNotaFiscal *>(formulario.Criar()));
        QVERIFY(m_tela);
        m_tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tela.get()));
        for (const QString &c : codigos) {
            m_tela->EdtProduto->setFocus();
            QTest::keyClicks(m_tela->EdtProduto, c);
            QTest::keyClick(m_tela->EdtProduto, Qt::Key_Return);
        }
        // Out of the code field the sale buttons come back.
        m_tela->DBGItens->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(m_tela->BtnPagamento->isEnabled());
    }
    // The chooser accepted on the condition `cdp`.
    static MessageRecorder::FormScript escolheCondicao(int cdp, QString *titulo)
    {
        return [cdp, titulo](QDialog *d) {
            auto *tela = qobject_cast<TFrmMovVendaCondicao *>(d);
            if (!tela)
                return 0;
            *titulo = tela->windowTitle();
            const auto *modelo = static_cast<const TDataSetModel *>(tela->DBGCadastro->model());
            if (!modelo->dataSet()->Locate(QStringLiteral("CDP_COD"), cdp))
                return 0;
            return int(QDialog::Accepted);
        };
    }
    // The method chooser accepted on its first method.
    static MessageRecorder::FormScript primeiraForma()
    {
        return [](QDialog *d) {
            auto *c = qobject_cast<TFrmCadFormaPagto *>(d);
            if (!c)
                return 0;
            c->DBGCadastro->setCurrentCell(0, 0);
            return int(QDialog::Accepted);
        };
    }
    static void mostra(QDialog *d)
    {
        d->show();
        (void)QTest::qWaitForWindowExposed(d);
        d->activateWindow();
        QCoreApplication::processEvents();
    }
    static void digita(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        m_f.camposTexto = {QStringLiteral("PRS_TPPL"), QStringLiteral("PRS_TDPP"), QStringLiteral("PRS_TCH"),
                           QStringLiteral("PRS_UCS"),  QStringLiteral("PRS_GAUP"), QStringLiteral("PRS_CDCV"),
                           QStringLiteral("PRS_GUI"),  QStringLiteral("PRS_HOV"),  QStringLiteral("PRS_PGCT"),
                           QStringLiteral("PRS_DSV"),  QStringLiteral("PRS_UCF"),  QStringLiteral("PRS_CFP"),
                           QStringLiteral("PRS_TPV"),  QStringLiteral("PRS_TPD"),  QStringLiteral("PRS_UCC"),
                           QStringLiteral("PRS_CMV")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.setting("PRS_TCH", QStringLiteral("S"));
        m_f.setting("PRS_UCS", QStringLiteral("N"));
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_SIT, "
                                "CDP_SIA, CDP_LIB, CDP_LIA, CDP_DES) values (1, 'A VISTA', 'F', 0, 0, 'A', 'A', 0, 0, 5)"));
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_C02, "
                                "CDP_SIT, CDP_SIA, CDP_LIB, CDP_LIA) values (2, 'ENTRADA + 30', 'F', 2, 0, 30, 'A', 'A', "
                                "0, 0)"));
        for (int k = 1; k <= 9; ++k)
            m_f.exec(QStringLiteral("update or insert into FORMAPAGTO (FPA_COD, FPA_NOM) values (?, ?) matching (FPA_COD)"),
                     {k, QStringLiteral("FORMA %1").arg(k)});
        m_fechamento = FakeFechamento();
        m_fechamento.pagamentoNotaFiscal = [this](TFrmMovVendaNotaFiscal &tela) {
            return std::unique_ptr<PagamentoVenda>(std::make_unique<TPagamentoNotaFiscalTelas>(*m_f.dm, tela));
        };
        RegistraTelasVenda(*m_f.dm, m_f.servicos, m_fechamento);
    }
    void cleanup()
    {
        m_tela.reset();
        m_f.desmonta();
    }

    // F8: the chooser, then "Pagamento" on the sale's datasets; the discount typed in Brazilian
    // figures moves the total and the instalments; Esc leaves the edits on the sale, nothing in
    // the tables, and the screen ready for another F8.
    void f8AbrePagamento()
    {
        abreVenda({QStringLiteral("101"), QStringLiteral("102")});
        QCOMPARE(moeda("MOV_TOP"), Currency(200));
        MessageRecorder rec;
        QString condicao;
        rec.queueForm(escolheCondicao(1, &condicao));
        QString nome, base, total, pago;
        bool confirma = true;
        rec.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaPagtoNotaFiscal *>(d);
            if (!f)
                return 0;
            mostra(f);
            nome = f->objectName();
            confirma = f->BtnConfirma->isEnabled();
            base = f->PnlBaseProduto->isVisible() ? f->LblBaseProduto->text() : QString();
            QCoreApplication::processEvents();
            digita(f->DBEDesconto, QStringLiteral("12,50"));
            total = f->DBCVenda->text();
            pago = m_tela->Rules().CDSParcelas().FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency().toPlainString();
            QTest::keyClick(f, Qt::Key_Escape);
            return f->result();
        });
        // No method on the sale: the chooser opens with the methods this sale may take.
        QStringList formas;
        rec.queueForm([&formas](QDialog *d) {
            auto *c = qobject_cast<TFrmCadFormaPagto *>(d);
            if (!c)
                return 0;
            for (int r = 0; r < c->DBGCadastro->rowCount(); ++r)
                formas << c->DBGCadastro->item(r, 0)->text();
            c->DBGCadastro->setCurrentCell(0, 0);
            return int(QDialog::Accepted);
        });
        QTest::keyClick(m_tela.get(), Qt::Key_F8);
        QCOMPARE(condicao, QStringLiteral("Condição de Pagto"));
        QCOMPARE(formas, (QStringList{"1", "2"}));
        QCOMPARE(nome, QStringLiteral("FrmMovVendaPagtoNotaFiscal"));
        QVERIFY(confirma);
        QCOMPARE(base, QString());
        QCOMPARE(total, QStringLiteral("187,50"));
        QCOMPARE(pago, QStringLiteral("187.5"));
        QCOMPARE(moeda("MOV_DES"), Currency::fromString(QStringLiteral("12.5")));
        QCOMPARE(m_tela->Rules().CDSItens().RecordCount(), 2);
        QCOMPARE(m_f.linhasVenda(), 0);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QVERIFY(m_tela->BtnPagamento->isEnabled());
    }

    // F8-Confirma as the cashier presses it: the rules pass, "Finaliza venda" opens with the
    // customer and the freight, the NFC-e chosen there has its data checked with the sale's
    // products, and the form closes with OK: the close stores the instalments with their fiscal
    // payment code and hands the document to the note. A refusal first keeps the form open on
    // the field to correct.
    void confirmaFinaliza()
    {
        m_f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER) "
                                "values (4, 'NFCE', '65', '1')"));
        m_f.exec(QStringLiteral(
            "update or insert into FORMAPAGTONF (FPN_COD, FPN_NFE) values (1, '01') matching (FPN_COD)"));
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '11144477735', 'JOSE')"));
        abreVenda({QStringLiteral("101"), QStringLiteral("102")});
        MessageRecorder rec;
        QString condicao;
        rec.queueForm(escolheCondicao(1, &condicao));
        QString recusa, foco, tipo, cliente;
        int resultado = -1;
        rec.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaPagtoNotaFiscal *>(d);
            if (!f)
                return 0;
            mostra(f);
            QCoreApplication::processEvents();
            // Without a seller the form stays open on the seller.
            cab().FieldByName(QStringLiteral("MOV_FUN"))->Clear();
            QTest::keyClick(f, Qt::Key_F8);
            recusa = rec.texts().value(0);
            foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            cab().FieldByName(QStringLiteral("MOV_FUN"))->SetAsInteger(7);
            // A customer taken in the form, shown on the sale screen as the form's choice does.
            cab().FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
            cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("11144477735"));
            cab().FieldByName(QStringLiteral("COL_RAZ"))->SetAsString(QStringLiteral("JOSE"));
            m_tela->LblCliente->setText(QStringLiteral("111.444.777-35 JOSE"));
            QTest::keyClick(f, Qt::Key_F8);
            resultado = f->result();
            return f->result();
        });
        rec.queueForm(primeiraForma());
        rec.queueForm([&](QDialog *d) {
            auto *doc = qobject_cast<TFrmMovVendaDocFiscalNotaFiscal *>(d);
            if (!doc)
                return 0;
            tipo = doc->CBTipo->currentText();
            cliente = doc->CBFrete->currentText();
            doc->DBEDocFiscal->setText(QStringLiteral("4"));
            doc->mDofMod = QStringLiteral("65");
            return int(QDialog::Accepted);
        });
        // The close that follows the confirmation hands the chosen document to the note.
        QString docFiscal;
        m_fechamento.geraNotaFiscalVenda = [&docFiscal](const TNotaFiscalVenda &n) {
            docFiscal = n.DocFiscal;
            return QString();
        };
        QTest::keyClick(m_tela.get(), Qt::Key_F8);
        QCOMPARE(recusa, QStringLiteral("Informe o vendedor!"));
        QCOMPARE(foco, QStringLiteral("DBEVendedor"));
        QCOMPARE(resultado, int(QDialog::Accepted));
        QCOMPARE(tipo, QStringLiteral("CPF"));
        QCOMPARE(cliente, QStringLiteral("1-Dest/Rem (FOB)"));
        QCOMPARE(m_tela->Rules().mDOF_MOD, QStringLiteral("65"));
        QCOMPARE(docFiscal, QStringLiteral("4"));
        QCOMPARE(m_f.servicos.verificacoesNota.size(), 1);
        QCOMPARE(m_f.servicos.verificacoesNota.at(0).first, QStringLiteral("65"));
        QCOMPARE(m_f.servicos.verificacoesNota.at(0).second.Produtos, (QStringList{"1", "2"}));
        QCOMPARE(m_f.valor(QStringLiteral("select list(trim(MOP_NFE)) from MOVIMENTOPARCELAS")).toString(),
                 QStringLiteral("01"));
        // The stored sale leaves the screen empty for the next customer.
        QCOMPARE(m_f.valor(QStringLiteral("select MOV_INC from MOVIMENTO")).toString().trimmed(),
                 QStringLiteral("11144477735"));
        QCOMPARE(m_tela->LblCliente->text(), QString());
    }

    // A condition that fixes its method: the method arrives set and cannot be changed, the form
    // opens on the seller, and the instalments are the condition's.
    void formaFixaDaCondicao()
    {
        abreVenda({QStringLiteral("101"), QStringLiteral("102")});
        MessageRecorder rec;
        QString condicao;
        rec.queueForm(escolheCondicao(2, &condicao));
        bool forma = true, botao = true;
        QString foco;
        QStringList valores;
        rec.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaPagtoNotaFiscal *>(d);
            if (!f)
                return 0;
            mostra(f);
            forma = f->DBEForma->isEnabled();
            botao = f->BtnForma->isEnabled();
            foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            TClientDataSet &p = m_tela->Rules().CDSParcelas();
            for (p.First(); !p.Eof(); p.Next())
                valores << p.FieldByName(QStringLiteral("MOP_FPA"))->AsString() + QLatin1Char(' ')
                               + p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency().toPlainString();
            QTest::keyClick(f, Qt::Key_Escape);
            return f->result();
        });
        QTest::keyClick(m_tela.get(), Qt::Key_F8);
        QCOMPARE(condicao, QStringLiteral("Condição de Pagto"));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_FPA"))->AsString(), QStringLiteral("2"));
        QVERIFY(!forma);
        QVERIFY(!botao);
        QCOMPARE(foco, QStringLiteral("DBEVendedor"));
        QCOMPARE(valores, (QStringList{"2 100", "2 100"}));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.linhasVenda(), 0);
    }

    // The method chooser says what it asks inside its own window (a till without a window
    // manager shows no title), and names the condition's method the sale may not take: a card
    // condition where the only contract is the TEF client's, which this sale does not list.
    void perguntaDaEscolha_data()
    {
        QTest::addColumn<int>("cdp");
        QTest::addColumn<QString>("pergunta");
        QTest::newRow("venda sem forma") << 1 << "Escolha a forma de pagamento da venda:";
        QTest::newRow("cartão da condição sem contrato POS")
            << 3 << "A forma de pagamento 3 - Cartão não é aceita nesta venda.\nEscolha a forma de pagamento da venda:";
    }
    void perguntaDaEscolha()
    {
        QFETCH(int, cdp);
        QFETCH(QString, pergunta);
        m_f.setting("PRS_UCC", QStringLiteral("S"));
        m_f.setting("PRS_CMV", QStringLiteral("S"));
        m_f.exec(QStringLiteral("insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (1, 'REDE')"));
        m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CTC_COD, CTC_STS) values (1, 2)"));
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_SIT, "
                                "CDP_SIA, CDP_LIB, CDP_LIA) values (3, 'A VISTA CARTAO', 'F', 3, 0, 'A', 'A', 0, 0)"));
        abreVenda({QStringLiteral("101")});
        MessageRecorder rec;
        QString condicao, lida;
        QStringList formas;
        rec.queueForm(escolheCondicao(cdp, &condicao));
        rec.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaPagtoNotaFiscal *>(d);
            if (!f)
                return 0;
            mostra(f);
            QTest::keyClick(f, Qt::Key_Escape);
            return f->result();
        });
        rec.queueForm([&](QDialog *d) {
            auto *c = qobject_cast<TFrmCadFormaPagto *>(d);
            if (!c)
                return 0;
            lida = c->LblPergunta->text();
            for (int r = 0; r < c->DBGCadastro->rowCount(); ++r)
                formas << c->DBGCadastro->item(r, 0)->text();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(m_tela.get(), Qt::Key_F8);
        QCOMPARE(lida, pergunta);
        QVERIFY(!formas.contains(QStringLiteral("3")));
        QCOMPARE(m_f.linhasVenda(), 0);
    }

    // A discount above the condition's limit (5 %) is refused, by its amount or its percent, and
    // the form is left as it was before it: the discount, its percent, the total, the
    // instalments and what is still to pay; leaving the field again is not refused again.
    void descontoRecusadoPelaCondicao_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitado");
        QTest::newRow("valor do desconto") << "DBEDesconto"
                                           << "30,00";
        QTest::newRow("percentual do desconto") << "DBEPerDesconto"
                                                << "15";
    }
    void descontoRecusadoPelaCondicao()
    {
        QFETCH(QString, campo);
        QFETCH(QString, digitado);
        m_f.exec(QStringLiteral("update CONDICAOPAGTO set CDP_DES = 5, CDP_DEA = 5 where CDP_COD = 2"));
        abreVenda({QStringLiteral("101"), QStringLiteral("102")});
        MessageRecorder rec;
        QString condicao;
        rec.queueForm(escolheCondicao(2, &condicao));
        QStringList antes, depois;
        QString focado;
        qsizetype mensagens = 0;
        const auto retrato = [this](TFrmMovVendaPagtoNotaFiscal *f) {
            QStringList r{f->DBEDesconto->text(), f->DBEPerDesconto->text(), f->DBCVenda->text(),
                          f->LblTroco->text() + QLatin1Char(' ') + f->DBCTroco->text()};
            TClientDataSet &p = m_tela->Rules().CDSParcelas();
            for (p.First(); !p.Eof(); p.Next())
                r << p.FieldByName(QStringLiteral("MOP_FPA"))->AsString() + QLatin1Char(' ')
                         + p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency().toPlainString();
            return r;
        };
        rec.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaPagtoNotaFiscal *>(d);
            if (!f)
                return 0;
            mostra(f);
            antes = retrato(f);
            digita(f->findChild<QLineEdit *>(campo), digitado);
            depois = retrato(f);
            focado = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            mensagens = rec.texts().size();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            QTest::keyClick(f, Qt::Key_Escape);
            return f->result();
        });
        QTest::keyClick(m_tela.get(), Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("O valor de desconto é maior do que o permitido na condição "
                                                         "de pagamento, favor verificar!")});
        QCOMPARE(mensagens, 1);
        QCOMPARE(depois, antes);
        QCOMPARE(focado, campo);
        QCOMPARE(m_f.linhasVenda(), 0);
    }

    // A document typed that no customer has opens the customer list on it; the customer taken
    // there comes in with its name, and the focus moves on past the parties (the issuer is typed
    // only on a cheque sale, no guide row here) to the surcharge.
    void clienteEscolhido()
    {
        m_f.setting("PRS_GUI", QStringLiteral("N"));
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '11144477735', 'JOSE')"));
        QString busca;
        m_f.servicos.cliente = [&busca](const QString &texto, TClienteEscolhido &c) {
            busca = texto;
            c.CLI_TIP = QStringLiteral("CPF");
            c.CLI_INF = QStringLiteral("11144477735");
            c.CLI_RAZ = QStringLiteral("JOSE");
            return true;
        };
        abreVenda({QStringLiteral("101")});
        MessageRecorder rec;
        QString condicao, nome, foco, tipo;
        rec.queueForm(escolheCondicao(1, &condicao));
        rec.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaPagtoNotaFiscal *>(d);
            if (!f)
                return 0;
            mostra(f);
            QCoreApplication::processEvents();
            f->DBEColaborador->setFocus();
            QTest::keyClicks(f->DBEColaborador, QStringLiteral("52998224725"));
            QTest::keyClick(f->DBEColaborador, Qt::Key_Tab);
            QCoreApplication::processEvents();
            tipo = texto("MOV_TPC");
            nome = f->DBENomeCliente->text();
            foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QTest::keyClick(f, Qt::Key_Escape);
            return f->result();
        });
        rec.queueForm(primeiraForma());
        QTest::keyClick(m_tela.get(), Qt::Key_F8);
        QCOMPARE(busca, QStringLiteral("52998224725"));
        QCOMPARE(tipo, QStringLiteral("CPF"));
        QCOMPARE(nome, QStringLiteral("JOSE"));
        QCOMPARE(foco, QStringLiteral("DBEPerAcrescimo"));
        QCOMPARE(texto("MOV_INC"), QStringLiteral("11144477735"));
        // The sale stays open with the customer the form took: the screen shows it.
        QCOMPARE(m_tela->LblCliente->text(), QStringLiteral("111.444.777-35 JOSE"));
    }

    // The loyalty points of a customer with 40 accumulated: 3 % of the sale's 242.25 above
    // 100.00 earns 7, shown in the box "Cartão fidelidade - pontos".
    void pontosFidelidade()
    {
        m_f.setting("PRS_UCF", QStringLiteral("P"));
        m_f.setting("PRS_CFP", QStringLiteral("3"));
        m_f.setting("PRS_TPV", QStringLiteral("100"));
        m_f.exec(QStringLiteral("insert into MOVIMENTOCARTAOFIDELIDADE (MCF_COD, MCF_TPC, MCF_INC, MCF_PNT, MCF_VBR) "
                                "values (1, 'CPF', '52998224725', 45, 5)"));
        abreVenda({QStringLiteral("101"), QStringLiteral("101"), QStringLiteral("103")});
        cab().FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("52998224725"));
        MessageRecorder rec;
        QString condicao;
        rec.queueForm(escolheCondicao(1, &condicao));
        QString titulo;
        QStringList pontos;
        rec.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaPagtoNotaFiscal *>(d);
            if (!f)
                return 0;
            mostra(f);
            QCoreApplication::processEvents();
            if (auto *g = qobject_cast<QGroupBox *>(f->PnlCartaoPontos))
                titulo = g->isVisible() ? g->title() : QString();
            pontos << f->LblPontosAcumulados->text() << f->LblPontosVenda->text() << f->LblPontosTotal->text();
            QTest::keyClick(f, Qt::Key_Escape);
            return f->result();
        });
        rec.queueForm(primeiraForma());
        QTest::keyClick(m_tela.get(), Qt::Key_F8);
        QCOMPARE(moeda("MOV_TOT").toPlainString(), QStringLiteral("242.25"));
        QCOMPARE(titulo, QStringLiteral("Cartão fidelidade - pontos"));
        QCOMPARE(pontos, (QStringList{"40", "7", "47"}));
    }
};

PDV_TEST_MAIN(TstMovVendaPagtoNotaFiscal)
#include "tst_movvendapagtonotafiscal.moc"
