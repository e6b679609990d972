// Items, price lists and the customer of the fiscal-note sale, in memory: codes read into lines,
// merging, stock releases, the list's validity and lock, and the customer's acceptance.
#include <sale/movvendanotafiscal_rules.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/fakevisaovenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testmain.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <sale/movvenda_itens.h>

#include <sale/movvendaproduto_rules.h>

#include <QtCore/QDateTime>
#include <QtTest/QTest>

// Drives the fiscal-note sale rules through their public calls and compares what is left in the
// item, unique-piece, tag and header datasets with expected text. Before each data row, init
// rebuilds the fixture and its products; a test then sets PRS_ settings and scripts the services
// before making a sale with novaVenda. Product warnings arrive through a callback into m_avisos,
// while message boxes go to a local MessageRecorder, so the two channels are checked apart. Item
// lines are compared as one compact string built by linhas, and header fields are read through
// cabecalho.
class TstMovVendaNotaFiscalItens : public QObject {
    Q_OBJECT
    NotaFiscalFixture m_f;
    // Filled by the AvisoProduto callback that novaVenda installs. It belongs to the object and
    // not to one test, so init clears it or warnings of one row would show up in the next.
    QStringList m_avisos;
    FakeVisaoCliente m_visao;

    // Builds a sale on the fixture's data module and services, loads it and then connects the
    // product warnings and the fake customer view. The callback captures this and LigaCliente is
    // handed the member m_visao, so both targets outlive the sale, which dies at the end of the
    // test function.
    std::unique_ptr<TMovVendaNotaFiscalRules> novaVenda()
    {
        auto r = std::make_unique<TMovVendaNotaFiscalRules>(*m_f.dm, m_f.servicos, m_f.redistribui);
        r->Carrega();
        r->AvisoProduto = [this](const QString &m) { m_avisos << m; };
        r->LigaCliente(m_visao);
        return r;
    }
    // Writes the items as code, x, quantity, an optional /t3= part for pieces in size position 3,
    // and the ESTOQUE mark, joined by spaces. Two pieces of 104 in that size give "104x2/t3=2",
    // and a line released without stock gives "103x1*". The walk moves the sale's own item cursor
    // to the end, so a test that depends on the selected line must act before calling this.
    static QString linhas(const TMovVendaNotaFiscalRules &r)
    {
        QStringList l;
        TClientDataSet &it = r.CDSItens();
        for (it.First(); !it.Eof(); it.Next())
            l << it.FieldByName(QStringLiteral("PRO_CCP"))->AsString().trimmed() + QLatin1Char('x')
                     + it.FieldByName(QStringLiteral("MOI_QTD"))->AsCurrency().toPlainString()
                     + (it.FieldByName(QStringLiteral("MOI_Q03"))->AsInteger() > 0
                            ? QStringLiteral("/t3=")
                                  + QString::number(it.FieldByName(QStringLiteral("MOI_Q03"))->AsInteger())
                            : QString())
                     + it.FieldByName(QStringLiteral("ESTOQUE"))->AsString().trimmed();
        return l.join(QLatin1Char(' '));
    }
    // Returns an empty string when the header dataset is closed or has no row, so a test can check
    // that no sale was started without touching a field of a missing record.
    static QString cabecalho(const TMovVendaNotaFiscalRules &r, const char *campo)
    {
        const TClientDataSet &c = r.CDSCadastro();
        return c.Active() && !c.IsEmpty() ? c.FieldByName(QLatin1String(campo))->AsString().trimmed() : QString();
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    // Qt Test calls this before each data row and not once per function, so the stock updates,
    // deleted tills and settings of one row do not reach the next.
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_avisos.clear();
        // Replaces the fake view as a whole, which also drops callbacks left by an earlier test.
        // The one set in clienteBloqueado captures a local counter by reference and must not be
        // called after that function ends.
        m_visao = FakeVisaoCliente();
        m_f.setting("PRS_DCS", 3);
        m_f.setting("PRS_CUNI", QStringLiteral("S"));
        // A sized product: 4 "104" CAMISETA with size M at position 3 (10 pieces), its barcode and
        // a unique piece's label.
        m_f.exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G03) values (1, 'ROUPA', 'M')"));
        // The numbers here feed later expectations: a piece costs 40, so totals are multiples of
        // 40, and the stock is 10 both overall and in position 3, so a change to 11 pieces is a
        // shortage. Only position 3 has a size, which makes any other position invalid for this
        // product.
        m_f.exec(
            QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                           "PRO_UND, PRO_GRD, PRO_G03, PRO_Q03, PRO_VLA) values (4, '104', 'CAMISETA', 'T', 0, 40, 10, "
                           "'UN', 1, 'M', 10, 36)"));
        m_f.exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) "
                                "values ('7890000000043', 4, 3, 'N')"));
        // Same product and size as the barcode above but with type 'U': reading it also adds a row
        // to CDSUnico, which the plain 'N' code does not.
        m_f.exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) "
                                "values ('UNI0001', 4, 3, 'U')"));
    }
    void cleanup() { m_f.desmonta(); }

    // What typed or scanned texts leave in the items and the warnings.
    void codigos_data()
    {
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QString>("linhas");
        QTest::addColumn<QStringList>("avisos");
        const QStringList nada;
        const QStringList naoEncontrado{QStringLiteral("Produto não encontrado!")};
        QTest::newRow("código do produto") << QStringList{"101"} << "101x1" << nada;
        QTest::newRow("o mesmo código duas vezes") << QStringList{"101", "101"} << "101x2" << nada;
        // The text 1 is also the PRO_COD of product 101, as mesclagem shows by reaching that
        // product through PRO_COD. Typed text must not match that internal key, so the expected
        // outcome is a warning and no line.
        QTest::newRow("código curto completado com zeros") << QStringList{"1"} << "" << naoEncontrado;
        QTest::newRow("código de barras duas vezes, uma linha")
            << QStringList{"7890000000043", "7890000000043"} << "104x2/t3=2" << nada;
        // The label contains the 4 of the product's PRO_COD and the 3 of its size position, and
        // the expected line carries both: one piece of 104 in t3.
        QTest::newRow("etiqueta interna começando por 1 com o tamanho")
            << QStringList{"1000000040030"} << "104x1/t3=1" << nada;
        QTest::newRow("etiqueta de 13 dígitos começando por 2") << QStringList{"2000000000000"} << "" << naoEncontrado;
        QTest::newRow("código desconhecido") << QStringList{"999"} << "" << naoEncontrado;
        // Fourteen characters are turned away without a search, which is why no "not found"
        // warning is expected here, unlike the unknown code above.
        QTest::newRow("texto longo demais fica no campo") << QStringList{"12345678901234"} << "" << nada;
        QTest::newRow("peça única ganha sua linha de peças") << QStringList{"UNI0001"} << "104x1/t3=1" << nada;
    }
    // Feeds the texts to one sale in order and checks the resulting lines and warnings. The result
    // of EdtProduto is ignored because several rows are meant to find nothing.
    void codigos()
    {
        QFETCH(QStringList, textos);
        QFETCH(QString, linhas);
        QFETCH(QStringList, avisos);
        MessageRecorder msgs;
        auto r = novaVenda();
        for (const QString &t : textos)
            r->EdtProduto(t);
        // QFETCH declares a local named linhas that hides the helper of the same name, so the call
        // needs this->.
        QCOMPARE(this->linhas(*r), linhas);
        QCOMPARE(m_avisos, avisos);
        // A unique piece must point at its item through MOB_MOI. This row makes a single line, so
        // the item cursor is on it even after linhas has walked to the end.
        if (textos.first() == QLatin1String("UNI0001")) {
            QCOMPARE(r->CDSUnico().RecordCount(), 1);
            QCOMPARE(r->CDSUnico().FieldByName(QStringLiteral("MOB_MOI"))->AsInteger(),
                     r->CDSItens().FieldByName(QStringLiteral("MOI_COD"))->AsInteger());
        }
        // Reading codes must not write the sale to the database; the items exist only in the
        // datasets at this point.
        QCOMPARE(m_f.linhasVenda(), 0);
    }

    // Lines merge only on the same product, price, situation and RFID flag.
    void mesclagem_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("rfid");
        QTest::addColumn<int>("linhas");
        // The value 0 stands for no special price: the second piece then takes the price the typed
        // one got, and with situation S and no RFID it falls on the same line.
        QTest::newRow("igual") << "0"
                               << "S"
                               << "N" << 1;
        QTest::newRow("outro preço") << "99"
                                     << "S"
                                     << "N" << 2;
        QTest::newRow("outra situação") << "0"
                                        << "V"
                                        << "N" << 2;
        QTest::newRow("lido por RFID") << "0"
                                       << "S"
                                       << "S" << 2;
    }
    // Adds product 1 by typing 101 and then through Produto with the row's values, so just the one
    // changed attribute can keep the two pieces apart.
    void mesclagem()
    {
        QFETCH(QString, valor);
        QFETCH(QString, situacao);
        QFETCH(QString, rfid);
        QFETCH(int, linhas);
        MessageRecorder msgs;
        auto r = novaVenda();
        QVERIFY(r->EdtProduto(QStringLiteral("101")));
        TParametroProduto p;
        p.FCampo = QStringLiteral("PRO_COD");
        p.FCodigo = QStringLiteral("1");
        p.FValor = Currency::fromString(valor);
        p.FSituacao = situacao;
        p.FRFID = rfid;
        QVERIFY(r->Produto(p));
        QCOMPARE(r->CDSItens().RecordCount(), linhas);
        // Whether the pieces share a line or not, the sum must be 2. The line count alone would
        // miss a merge that dropped a piece or a split that added one.
        Currency pecas;
        TClientDataSet &it = r->CDSItens();
        for (it.First(); !it.Eof(); it.Next())
            pecas = pecas + it.FieldByName(QStringLiteral("MOI_QTD"))->AsCurrency();
        QCOMPARE(pecas, Currency(2));
    }

    // A shortage under PRS_VQE: refused with the stock text only, or released and marked.
    void estoque_data()
    {
        QTest::addColumn<QString>("vqe");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<QString>("linhas");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<QStringList>("ocorrencias");
        const QStringList falta{QStringLiteral("Há (0) peças do código (103) disponível no estoque.")};
        // The manager's password would be accepted in this row, yet the item is refused: under S
        // it does not help.
        QTest::newRow("S recusa") << "S" << true << "" << falta << QStringList();
        // The released line carries the * of ESTOQUE and leaves one occurrence naming the product,
        // but no warning.
        QTest::newRow("L com a senha aceita")
            << "L" << true << "103x1*" << QStringList()
            << QStringList{"Inclusão do produto 103 sem saldo em estoque liberada com senha gerente."};
        QTest::newRow("L com a senha recusada") << "L" << false << "" << falta << QStringList();
    }
    // Empties the stock of product 3, code 103, before reading it. The autoriza service accepts
    // everything, so the outcome depends only on PRS_VQE and the scripted password.
    void estoque()
    {
        QFETCH(QString, vqe);
        QFETCH(bool, senha);
        QFETCH(QString, linhas);
        QFETCH(QStringList, avisos);
        QFETCH(QStringList, ocorrencias);
        MessageRecorder msgs;
        m_f.exec(QStringLiteral("update PRODUTO set PRO_QTD = 0 where PRO_COD = 3"));
        m_f.setting("PRS_VQE", vqe);
        m_f.servicos.senhaGerente = [senha](const QString &) { return senha; };
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        auto r = novaVenda();
        r->EdtProduto(QStringLiteral("103"));
        QCOMPARE(this->linhas(*r), linhas);
        QCOMPARE(m_avisos, avisos);
        QStringList notas;
        for (const TOcorrencia &o : r->mOcorrenciaSenha)
            notas << o.Mensagem();
        QCOMPARE(notas, ocorrencias);
    }

    // The typed list against the sale date, and the chooser with the list already in the field.
    void pauta_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("ept");
        QTest::addColumn<QStringList>("mensagens");
        const QString vencida = QStringLiteral("A pauta informada possui validade vencida, favor verificar!");
        // The last valid day is included: an offset of 0 makes the list expire today and it is
        // accepted, while -1 makes it expire yesterday and the field stays empty.
        QTest::newRow("válida até a data da venda") << 0 << "5" << QStringList();
        QTest::newRow("vencida na véspera") << -1 << "" << QStringList{vencida};
    }
    void pauta()
    {
        QFETCH(int, dias);
        QFETCH(QString, ept);
        QFETCH(QStringList, mensagens);
        MessageRecorder msgs;
        m_f.setting("PRS_TPTA", QStringLiteral("M"));
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF, EPT_DTV) "
                                "values (5, 'LOJA', 'A', 'N', ?)"),
                 {QDate::currentDate().addDays(dias)});
        int escolhas = 0;
        // Stands in for the price list chooser and picks list 5, the one typed. The counter
        // separates the two ways in: typing the code must not open the chooser, and CarregaPauta
        // must open it exactly once.
        m_f.servicos.listaPreco = [&escolhas](int, int &pat, QString &sit) {
            ++escolhas;
            pat = 5;
            sit = QStringLiteral("A");
            return true;
        };
        auto r = novaVenda();
        r->SaiPauta(QStringLiteral("5"), QString());
        QCOMPARE(cabecalho(*r, "MOV_EPT"), ept);
        QCOMPARE(msgs.texts(), mensagens);
        QCOMPARE(escolhas, 0);
        // An expired list leaves the field empty, so the "already in the field" case exists only
        // for the accepted row.
        if (!ept.isEmpty()) {
            QCOMPARE(cabecalho(*r, "EPT_NOM"), QStringLiteral("LOJA"));
            // Choosing the list already in the field takes nothing.
            QVERIFY(!r->CarregaPauta());
            QCOMPARE(escolhas, 1);
            QCOMPARE(cabecalho(*r, "MOV_EPT"), ept);
        }
    }

    // Unique pieces lock the retail/wholesale choice.
    void trocaPauta_data()
    {
        QTest::addColumn<QString>("rfid");
        QTest::addColumn<QString>("recusa");
        // Both rows read the same unique piece and differ only in PRS_RFID, so the wording of the
        // refusal follows the setting and not the kind of code read.
        QTest::newRow("com RFID") << "S"
                                  << "Não é permitido trocar a pauta com itens com RFID!";
        QTest::newRow("com código único") << "N"
                                          << "Não é permitido trocar a pauta com itens com código único!";
    }
    // The first choice is made on a sale without items and must succeed. That shows the later
    // refusal comes from the unique piece and not from the choice itself.
    void trocaPauta()
    {
        QFETCH(QString, rfid);
        QFETCH(QString, recusa);
        MessageRecorder msgs;
        m_f.setting("PRS_RFID", rfid);
        auto r = novaVenda();
        QVERIFY(r->EscolheVarejoAtacado(true).ok());
        r->EdtProduto(QStringLiteral("UNI0001"));
        const Result<> t = r->EscolheVarejoAtacado(false);
        QVERIFY(!t.ok());
        QCOMPARE(t.message(), recusa);
    }

    // The customer's acceptance by the letters of PRS_ECNP and a blocked customer's release.
    void cliente_data()
    {
        QTest::addColumn<QString>("ecnp");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QList<MessageReply>>("respostas");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QStringList>("mensagens");
        // Under S a CPF customer is refused outright: no reply is queued because the message is a
        // notice. Under G the same customer raises a question, and the queued Yes or No decides.
        QTest::newRow("S com CPF") << "S"
                                   << "CPF" << QList<MessageReply>() << false
                                   << QStringList{"Venda não permitida para cliente CPF, favor verificar!"};
        QTest::newRow("S com CNPJ") << "S"
                                    << "CNPJ" << QList<MessageReply>() << true << QStringList();
        QTest::newRow("G respondido Não")
            << "G"
            << "CPF" << QList<MessageReply>{MessageReply::No} << false
            << QStringList{"Venda para cliente CPF somente com senha de gerente, deseja continuar?"};
        QTest::newRow("G respondido Sim")
            << "G"
            << "CPF" << QList<MessageReply>{MessageReply::Yes} << true
            << QStringList{"Venda para cliente CPF somente com senha de gerente, deseja continuar?"};
    }
    void cliente()
    {
        QFETCH(QString, ecnp);
        QFETCH(QString, tipo);
        QFETCH(QList<MessageReply>, respostas);
        QFETCH(bool, aceito);
        QFETCH(QStringList, mensagens);
        MessageRecorder msgs;
        // Replies have to be queued before the sale asks, since InformaCliente shows its question
        // and uses the answer within the same call.
        msgs.queueReplies(respostas);
        m_f.setting("PRS_ECNP", ecnp);
        m_f.servicos.cliente = [tipo](const QString &, TClienteEscolhido &c) {
            c = {tipo, QStringLiteral("12345678909"), QStringLiteral("FULANO")};
            return true;
        };
        auto r = novaVenda();
        QCOMPARE(r->InformaCliente(), aceito);
        // A refused customer must leave nothing behind: the number chosen in the service reaches
        // MOV_INC only on acceptance.
        QCOMPARE(cabecalho(*r, "MOV_INC"), aceito ? QStringLiteral("12345678909") : QString());
        QCOMPARE(msgs.texts(), mensagens);
    }

    // A blocked customer released by an operator, and the warnings of one customer shown once.
    void clienteBloqueado()
    {
        MessageRecorder msgs;
        m_f.setting("PRS_BLC", QStringLiteral("V"));
        m_f.servicos.cliente = [](const QString &, TClienteEscolhido &c) {
            c = {QStringLiteral("CPF"), QStringLiteral("12345678909"), QStringLiteral("FULANO")};
            return true;
        };
        m_f.servicos.clienteBloqueado = [](const QString &, const QString &) { return true; };
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        int motivos = 0, cheques = 0, liberacoes = 0;
        m_f.servicos.motivoBloqueio = [&motivos](const QString &, const QString &, const QString &) { ++motivos; };
        m_f.servicos.chequeDevolvido = [&cheques](const QString &, const QString &) { ++cheques; };
        // Plays the operator who releases the customer. The 7 and ANA given here come back in
        // MOV_OLV and in the text of the occurrence.
        m_visao.liberaCliente = [&liberacoes](int &operador, QString &nome) {
            ++liberacoes;
            operador = 7;
            nome = QStringLiteral("ANA");
            return true;
        };
        auto r = novaVenda();
        QVERIFY(r->InformaCliente());
        // Giving the same customer again must succeed without repeating anything: the three
        // counters stay at 1 and the release is noted once.
        QVERIFY(r->InformaCliente());
        QCOMPARE(cabecalho(*r, "MOV_OLV"), QStringLiteral("7"));
        QCOMPARE(cabecalho(*r, "MOV_INC"), QStringLiteral("12345678909"));
        // The extra parentheses are needed because the preprocessor would otherwise take the
        // commas inside the braces as separators of macro arguments.
        QCOMPARE((QList<int>{motivos, cheques, liberacoes}), (QList<int>{1, 1, 1}));
        QStringList notas;
        for (const TOcorrencia &o : r->mOcorrenciaSenha)
            notas << o.Mensagem();
        QCOMPARE(notas, QStringList{"Venda para cliente com restrições liberada por 7 - ANA."});
    }

    // Without an open till for today neither the first item, the price list nor F2 starts a sale.
    void caixaFechado_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::newRow("código do produto") << "produto";
        QTest::newRow("campo da pauta") << "pauta";
        QTest::newRow("F2") << "F2";
    }
    void caixaFechado()
    {
        QFETCH(QString, entrada);
        MessageRecorder msgs;
        // The list field is enabled only for the row that types a list. The list itself is
        // inserted for all rows, so the refusal cannot come from a list that does not exist.
        if (entrada == QLatin1String("pauta"))
            m_f.setting("PRS_TPTA", QStringLiteral("M"));
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF) values (5, 'LOJA', 'A', 'N')"));
        m_f.exec(QStringLiteral("delete from CAIXA"));
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        auto r = novaVenda();
        int dialogos = 0;
        // Counts an opening and cancels it. The count must stay 0, because the till is checked
        // before the item dialog is shown.
        r->AbreItemDialogo = [&dialogos](int, const QString &, TItemVendaDialogo &) { return ++dialogos, false; };
        // EdtProduto returns true here although nothing was added, so its result does not say
        // whether an item joined the sale; CaixaRecusado does. SaiPauta and BtnIncluiClick report
        // the refusal as false and 0.
        if (entrada == QLatin1String("produto"))
            QVERIFY(r->EdtProduto(QStringLiteral("101")));
        else if (entrada == QLatin1String("pauta"))
            QVERIFY(!r->SaiPauta(QStringLiteral("5"), QString()));
        else
            QCOMPARE(r->BtnIncluiClick(false), 0);
        QVERIFY(r->CaixaRecusado());
        QCOMPARE(msgs.texts(),
                 QStringList{"Não existe caixa aberto!\r\nA abertura do caixa do dia é feita pela retaguarda."});
        QCOMPARE(dialogos, 0);
        // The refusal must come before the header is filled, leaving no half-started sale and no
        // price list behind.
        QVERIFY(!r->VendaEmAndamento());
        QCOMPARE(cabecalho(*r, "MOV_EPT"), QString());
        if (entrada != QLatin1String("produto"))
            return;
        // Once the sale has items the till was checked with the first one.
        m_f.exec(
            QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) values (?, 1, 7, ?, 1)"),
            {QDate::currentDate(), QDateTime::currentDateTime()});
        // The same sale object accepts the item once a till for today exists, so an earlier
        // refusal does not stick.
        QVERIFY(r->EdtProduto(QStringLiteral("101")));
        // Removing the till again proves that the third reading is not checked against it: the
        // line still grows to 2 pieces and no message appears.
        m_f.exec(QStringLiteral("delete from CAIXA"));
        msgs.clear();
        QVERIFY(r->EdtProduto(QStringLiteral("101")));
        QCOMPARE(linhas(*r), QStringLiteral("101x2"));
        QCOMPARE(msgs.texts(), QStringList());
    }

    // F2 under PRS_ISB: the dialog's products join the sale, with the manager's note, the refusal
    // of a reader-only shop, and "F2-Automático" bringing the dialog back until it is cancelled.
    void inclusaoManual_data()
    {
        QTest::addColumn<QString>("isb");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("automatico");
        QTest::addColumn<int>("dialogos");
        QTest::addColumn<QString>("linhas");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QStringList>("ocorrencias");
        const QStringList nada;
        QTest::newRow("livre, uma vez") << "N" << false << false << 1 << "102x2" << nada << nada;
        // Three openings give two items: the first returns 102, the second 103, and the third is
        // cancelled, which ends the loop.
        QTest::newRow("livre e automático até cancelar") << "N" << false << true << 3 << "102x2 103x2" << nada << nada;
        // Automatic mode is on, yet the dialog opens once: an inclusion released by password does
        // not bring it back.
        QTest::newRow("senha gerente aceita não repete")
            << "S" << true << true << 1 << "102x2" << nada
            << QStringList{"Inclusão manual do produto 102 liberada com senha gerente."};
        // No opening is expected because the password is asked before the dialog; refusing it ends
        // the action without a message.
        QTest::newRow("senha gerente recusada") << "S" << false << false << 0 << "" << nada << nada;
        QTest::newRow("somente pelo leitor")
            << "A" << false << false << 0 << "" << QStringList{"Inclusão manual não permitida. Favor usar o leitor!"}
            << nada;
    }
    void inclusaoManual()
    {
        QFETCH(QString, isb);
        QFETCH(bool, senha);
        QFETCH(bool, automatico);
        QFETCH(int, dialogos);
        QFETCH(QString, linhas);
        QFETCH(QStringList, mensagens);
        QFETCH(QStringList, ocorrencias);
        MessageRecorder msgs;
        m_f.setting("PRS_ISB", isb);
        m_f.servicos.senhaGerente = [senha](const QString &) { return senha; };
        QStringList portao;
        m_f.servicos.autoriza = [&portao](const QString &chave, int, const QString &descricao, const QString &,
                                          TListaOcorrencia *) {
            portao << chave + QLatin1Char(' ') + descricao;
            return true;
        };
        auto r = novaVenda();
        int abertos = 0;
        // Answers only calls without a product; one that names a product is declined before the
        // counter is touched, as the || stops there. The first two openings return 2 pieces at 50,
        // and the third declines as a cancel.
        r->AbreItemDialogo = [&abertos](int PRO_COD, const QString &, TItemVendaDialogo &item) {
            if (PRO_COD != 0 || ++abertos > 2)
                return false;
            item.codigo = abertos == 1 ? QStringLiteral("102") : QStringLiteral("103");
            item.quantidade = Currency(2);
            item.valor = Currency(50);
            return true;
        };
        // BtnIncluiClick returns the items added, not the openings. They differ only in the
        // automatic row, where the third opening is the cancel: 3 openings, 2 items.
        QCOMPARE(r->BtnIncluiClick(automatico), dialogos == 3 ? 2 : dialogos);
        QCOMPARE(abertos, dialogos);
        QCOMPARE(this->linhas(*r), linhas);
        QCOMPARE(msgs.texts(), mensagens);
        QStringList notas;
        for (const TOcorrencia &o : r->mOcorrenciaSenha)
            notas << o.Mensagem();
        QCOMPARE(notas, ocorrencias);
        // The row with the password refused is left out of this check. Where it applies, value(0)
        // gives an empty string if the gate was not called, so the comparison fails instead of
        // indexing an empty list.
        if (isb != QLatin1String("S") || senha)
            QCOMPARE(portao.value(0), QStringLiteral("PRS_ISB Inclusão manual de produtos na venda"));
        QCOMPARE(m_f.linhasVenda(), 0);
    }

    // F4 by unique piece takes one piece off its line, or the line with its last piece; "Item
    // selecionado" takes the line with its pieces.
    void exclusao_data()
    {
        QTest::addColumn<QStringList>("lidos");
        QTest::addColumn<QString>("exclusao"); // a unique code, or "item" for the selected line
        QTest::addColumn<QString>("linhas");
        QTest::addColumn<int>("unicos");
        QTest::addColumn<QStringList>("avisos");
        // The two barcode readings and the unique piece share one line of 3. Removing the unique
        // piece leaves 2 and an empty CDSUnico.
        QTest::newRow("peça única de uma linha de 3")
            << QStringList{"7890000000043", "7890000000043", "UNI0001"} << "UNI0001"
            << "104x2/t3=2" << 0 << QStringList();
        QTest::newRow("última peça leva a linha") << QStringList{"UNI0001"} << "UNI0001"
                                                  << "" << 0 << QStringList();
        QTest::newRow("código fora da venda")
            << QStringList{"UNI0001"} << "UNI0009"
            << "104x1/t3=1" << 1 << QStringList{"Código de barras único não informado no movimento!"};
        QTest::newRow("item selecionado com sua peça") << QStringList{"7890000000043", "UNI0001"} << "item"
                                                       << "" << 0 << QStringList();
    }
    void exclusao()
    {
        QFETCH(QStringList, lidos);
        QFETCH(QString, exclusao);
        QFETCH(QString, linhas);
        QFETCH(int, unicos);
        QFETCH(QStringList, avisos);
        MessageRecorder msgs;
        // Exclusion is refused outright under S, as the next test shows, so it has to be N for
        // LiberaExclusao to let the removal through.
        m_f.setting("PRS_BEIV", QStringLiteral("N"));
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        auto r = novaVenda();
        for (const QString &c : lidos)
            r->EdtProduto(c);
        QVERIFY(r->LiberaExclusao());
        // ExcluiItem acts on the line under the item cursor, so it runs before linhas moves that
        // cursor. ExcluiCodigoUnico finds its line by the code and returns false exactly where a
        // warning is expected.
        if (exclusao == QLatin1String("item"))
            r->ExcluiItem();
        else
            QCOMPARE(r->ExcluiCodigoUnico(exclusao), avisos.isEmpty());
        QCOMPARE(this->linhas(*r), linhas);
        QCOMPARE(r->CDSUnico().RecordCount(), unicos);
        QCOMPARE(m_avisos, avisos);
        const Currency top = r->CDSCadastro().FieldByName(QStringLiteral("MOV_TOP"))->AsCurrency();
        // Takes the quantity from the expected text: in "104x2/t3=2" the character at index 4 is
        // 2, so the total must be 80. It reads one digit, so quantities in these rows have to stay
        // below 10.
        QCOMPARE(top, Currency(40 * int(linhas.isEmpty() ? 0 : linhas.mid(4, 1).toInt())));
    }

    // F4 under PRS_BEIV 'S' and F3 on a line read by RFID are refused.
    void alteracaoEExclusaoRecusadas()
    {
        // The two refusals travel differently: LiberaExclusao shows a message box, caught by the
        // recorder, while PodeAlterar returns its text in the Result. Neither may touch the line,
        // hence the final count of 1.
        MessageRecorder msgs;
        m_f.setting("PRS_BEIV", QStringLiteral("S"));
        auto r = novaVenda();
        TParametroProduto p;
        p.FCampo = QStringLiteral("PRO_COD");
        p.FCodigo = QStringLiteral("1");
        p.FRFID = QStringLiteral("S");
        QVERIFY(r->Produto(p));
        QVERIFY(!r->LiberaExclusao());
        QCOMPARE(msgs.texts(), QStringList{"Exclusão não permitida!"});
        const Result<> f3 = r->PodeAlterar();
        QVERIFY(!f3.ok());
        QCOMPARE(f3.message(), QStringLiteral("Não é possível alterar manualmente itens incluidos com RFID!"));
        QCOMPARE(r->CDSItens().RecordCount(), 1);
    }

    // F3 with the item dialog's quantities: a shortage refused leaves the line as it was.
    void alteracao_data()
    {
        QTest::addColumn<int>("pecas");
        QTest::addColumn<QString>("linhas");
        QTest::newRow("dentro do estoque") << 4 << "104x4/t3=4";
        // One piece more than the 10 in stock. The line must keep its original single piece.
        QTest::newRow("acima do estoque") << 11 << "104x1/t3=1";
    }
    void alteracao()
    {
        QFETCH(int, pecas);
        QFETCH(QString, linhas);
        MessageRecorder msgs;
        m_f.setting("PRS_VQE", QStringLiteral("S"));
        auto r = novaVenda();
        r->EdtProduto(QStringLiteral("7890000000043"));
        QVERIFY(r->PodeAlterar().ok());
        std::array<int, 14> grade{};
        // The array is zero-based and the size positions start at 1, so index 2 is position 3. The
        // grid holds the same number as the total quantity passed with it.
        grade[2] = pecas;
        QCOMPARE(r->AlteraItem(Currency(pecas), grade), pecas <= 10);
        QCOMPARE(this->linhas(*r), linhas);
        // The header total follows the line: 4 pieces give 160, while the refused 11 leave the 40
        // of the first piece.
        QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("MOV_TOP"))->AsCurrency(),
                 Currency(40 * (pecas <= 10 ? pecas : 1)));
    }

    // With PRS_OCV 'S' the first item asks for the customer; without one nothing is added.
    void clienteObrigatorio()
    {
        MessageRecorder msgs;
        m_f.setting("PRS_OCV", QStringLiteral("S"));
        auto r = novaVenda();
        r->EdtProduto(QStringLiteral("101"));
        QCOMPARE(msgs.texts(), QStringList{"Favor informar o cliente na venda!"});
        QCOMPARE(linhas(*r), QString());
        // Set after the sale was built, so the sale has to see changes made later to the fixture's
        // services.
        m_f.servicos.cliente = [](const QString &, TClienteEscolhido &c) {
            c = {QStringLiteral("CPF"), QStringLiteral("12345678909"), QStringLiteral("FULANO")};
            return true;
        };
        msgs.clear();
        r->EdtProduto(QStringLiteral("101"));
        r->EdtProduto(QStringLiteral("101"));
        // Two items were read but the request appears once: the customer given for the first is
        // kept for the second. The reading refused earlier is not added later, so the line has 2
        // pieces and not 3.
        QCOMPARE(msgs.texts(), QStringList{"Favor informar o cliente na venda!"});
        QCOMPARE(linhas(*r), QStringLiteral("101x2"));
    }

    // A batch of tags read into lines (one line per product and size, a tag row per piece on it;
    // a refused product gets no tag), then F4's "Leitura RFID" taking pieces off by their tags.
    void rfid_data()
    {
        QTest::addColumn<QStringList>("lidas"); // EPC:product:size
        QTest::addColumn<int>("incluidas");
        QTest::addColumn<QStringList>("excluidas");
        QTest::addColumn<QString>("linhas");
        QTest::addColumn<int>("etiquetas");
        QTest::newRow("três etiquetas de um tamanho")
            << QStringList{"E1:4:03", "E2:4:03", "E3:4:03"} << 3 << QStringList() << "104x3/t3=3" << 3;
        // Size 05 does not exist in this product's grid, so only E1 counts: one tag included, one
        // piece and one tag row.
        QTest::newRow("tamanho inválido fica sem etiqueta")
            << QStringList{"E1:4:03", "E2:4:05"} << 1 << QStringList() << "104x1/t3=1" << 1;
        QTest::newRow("uma etiqueta excluída")
            << QStringList{"E1:4:03", "E2:4:03", "E3:4:03"} << 3 << QStringList{"E2:4:03"} << "104x2/t3=2" << 2;
        QTest::newRow("a última etiqueta leva a linha")
            << QStringList{"E1:4:03"} << 1 << QStringList{"E1:4:03"} << "" << 0;
        // E9 was not read into this sale, so removing it must change neither the line nor the tag
        // rows, even though its product and size match.
        QTest::newRow("etiqueta fora da venda")
            << QStringList{"E1:4:03"} << 1 << QStringList{"E9:4:03"} << "104x1/t3=1" << 1;
    }
    void rfid()
    {
        QFETCH(QStringList, lidas);
        QFETCH(int, incluidas);
        QFETCH(QStringList, excluidas);
        QFETCH(QString, linhas);
        QFETCH(int, etiquetas);
        MessageRecorder msgs;
        // Turns texts such as "E1:4:03" into the dataset a reader would deliver: tag E1, product 4
        // as an integer, and size 03 as a two-character text.
        const auto leitura = [](const QStringList &rows) {
            auto ds = std::make_unique<TClientDataSet>();
            ds->AddField(QStringLiteral("EPC"), ftString, 24);
            ds->AddField(QStringLiteral("LINHA"), ftString, 1);
            ds->AddField(QStringLiteral("CODPRO"), ftInteger);
            ds->AddField(QStringLiteral("CODTAM"), ftString, 2);
            ds->CreateDataSet();
            for (const QString &row : rows) {
                const QStringList c = row.split(QLatin1Char(':'));
                ds->AppendRecord({c[0], QStringLiteral("N"), c[1].toInt(), c[2]});
            }
            return ds;
        };
        auto r = novaVenda();
        // A line typed by its barcode stays apart from the tagged one.
        r->EdtProduto(QStringLiteral("7890000000043"));
        auto lido = leitura(lidas);
        QCOMPARE(r->IncluiEtiquetas(*lido), incluidas);
        if (!excluidas.isEmpty()) {
            auto fora = leitura(excluidas);
            r->ExcluiEtiquetas(*fora);
        }
        // The typed line is always first; what the tags left follows it.
        TClientDataSet &it = r->CDSItens();
        // Checks that the first line is the typed one, still marked N, and deletes it straight
        // from the dataset. The expected text then describes the tagged line alone; otherwise the
        // typed piece would appear in each row.
        it.First();
        QCOMPARE(it.FieldByName(QStringLiteral("RFID"))->AsString().trimmed(), QStringLiteral("N"));
        it.Delete();
        QCOMPARE(this->linhas(*r), linhas);
        TClientDataSet &epc = r->CDSEpc();
        QCOMPARE(epc.RecordCount(), etiquetas);
        // At most one line is left here, so the cursor is on it after linhas, and the tags that
        // remain must point at its MOI_COD. When the last tag took the line away there are no tag
        // rows either, and the loop compares nothing.
        const int moi = it.IsEmpty() ? 0 : it.FieldByName(QStringLiteral("MOI_COD"))->AsInteger();
        for (epc.First(); !epc.Eof(); epc.Next())
            QCOMPARE(epc.FieldByName(QStringLiteral("MOE_MOI"))->AsInteger(), moi);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included after its
// declaration, or its meta-object code would be missing at link time.
PDV_TEST_MAIN(TstMovVendaNotaFiscalItens)
#include "tst_movvendanotafiscal_itens.moc"
