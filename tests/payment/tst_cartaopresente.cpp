// Gift cards: the cloud's SOAP calls as a stand-in service sees them, the payment dialog's lines
// and their refusals, the close's check before the coupon and its post after the commit, and the
// coupon cancel's service.
#include <payment/cartaopresente.h>
#include <payment/movvendacartaopresente.h>

#include <core/clientdataset.h>
#include <cloud/webservicenuvem.h>
#include <platform/pdverror.h>
#include <sale/movvenda_finaliza.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>

#include <QtCore/QMap>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// The cloud as the gift-card code reaches it: balances per card, the posts it took.
struct NuvemCartaoFalsa : dodedadorezevSoap {
    // The answer prepared for one card. A null date stands for a card not activated, and a codigo
    // other than zero for a refusal explained by mensagem.
    struct Saldo {
        QDateTime data;
        double valor = 0;
        int codigo = 0;
        QString mensagem;
    };
    // Tests may change a balance between two calls, as if the card had been used elsewhere. A post
    // does not lower the balances here.
    QMap<QString, Saldo> saldos;
    // Posts in order of arrival, including those that respostaPost refuses, so its size counts the
    // calls that reached the service and not the ones it accepted.
    QList<MaloteCartaoPresente> postados;
    // Left as constructed, it is read as an accepted post; a test gives it a code and a text to
    // have the next posts refused.
    AzureControleExecucao respostaPost;
    // Makes the balance and the post throw before anything is recorded. The history has a flag of
    // its own, so a post can be answered while the history fails.
    bool falha = false;

    AzureDocumentoFiscal GetAzureDocumentoFiscal(const AzureDocumentoFiscal &p) override { return p; }
    AzureControleExecucao SetAzureMovimentoCartaoPresente(const MaloteCartaoPresente &m) override
    {
        if (falha)
            throw PdvError(QStringLiteral("Connection refused"));
        postados << m;
        return respostaPost;
    }
    AzureCartaoPresente GetAzureSaldoCartaoPresente(const AzureCartaoPresente &c) override
    {
        if (falha)
            throw PdvError(QStringLiteral("Connection refused"));
        AzureCartaoPresente r;
        // value gives a default Saldo for a card that is not in the map, without adding it: no
        // date, zero balance and code 0, the same answer as for a card not activated.
        const Saldo s = saldos.value(c.codigoCartao);
        r.data = s.data;
        r.valorCartao = s.valor;
        r.controle = {s.codigo, s.mensagem};
        return r;
    }
    // Each card's movements, as the history answers them.
    QMultiMap<QString, AzureCartaoPresente> historico;
    bool falhaHistorico = false;
    // QMultiMap returns the values of one key with the latest inserted first, so the movements
    // arrive in the reverse of the order in which a test adds them.
    QList<AzureCartaoPresente> GetAzureMovimentoCartaoPresente(const AzureCartaoPresente &c) override
    {
        if (falhaHistorico)
            throw PdvError(QStringLiteral("Connection refused"));
        return historico.values(c.codigoCartao);
    }
};

// Fills in the branch, the till entry, the type and the signed value, a use being negative; the
// other fields keep their defaults.
AzureCartaoPresente movimentoDoHistorico(int filial, int caixa, const char *tipo, double valor)
{
    AzureCartaoPresente a;
    a.filial.codigo = filial;
    a.movimentoCaixa = caixa;
    a.tipo = QString::fromLatin1(tipo);
    a.valorCartao = valor;
    return a;
}

// Wraps corpo in the envelope, with the Response and Result elements named after the operation.
// The body goes in as it is, so the caller must pass well-formed XML, with accents in UTF-8 as the
// header declares.
QByteArray respostaSoapCartao(const QByteArray &operacao, const QByteArray &corpo)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><"
           + operacao + "Response xmlns=\"http://tempuri.org/\"><" + operacao + "Result>" + corpo + "</" + operacao
           + "Result></" + operacao + "Response></soap:Body></soap:Envelope>";
}

} // namespace

// The SOAP test talks to a local HTTP server through TWebServiceNuvem; the others put
// NuvemCartaoFalsa behind the same TCartaoPresenteNuvem and so skip the transport. The sale screen
// is opened in the close test alone, but init registers it for every test.
class TstCartaoPresente : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    FakeServicosVenda m_servicos;
    FakeFechamento m_fechamento;
    // Owned here and not by the test, so that cleanup can destroy the screen even when a check has
    // left the test early.
    std::unique_ptr<TFrmMovVenda> m_tela;

    // Builds the empty set of payment lines that the rules and the dialog work on by reference, so
    // the caller must keep it alive longer than they live. The order of the fields matters:
    // AppendRecord fills card, balance and value by position. Fields, index and aggregate are
    // defined before CreateDataSet opens the set.
    std::unique_ptr<TClientDataSet> linhas() const
    {
        auto ds = std::make_unique<TClientDataSet>();
        ds->AddField(QStringLiteral("MCP_CRP"), ftString, 30);
        ds->AddField(QStringLiteral("MCP_SLD"), ftCurrency);
        ds->AddField(QStringLiteral("MCP_VLR"), ftCurrency);
        ds->AddIndex(QStringLiteral("IdxCartao"), QStringLiteral("MCP_CRP"), ixUnique);
        ds->AddAggregate(QStringLiteral("AgrMCP_VLR"), QStringLiteral("sum(MCP_VLR)"));
        ds->CreateDataSet();
        return ds;
    }
    // One card for each outcome: 100 and 200 can pay up to 50 and 30, 300 is activated but empty,
    // 400 has no activation date, and 500 is refused by the service with code 7.
    static NuvemCartaoFalsa nuvemComSaldos()
    {
        NuvemCartaoFalsa n;
        const QDateTime ativado(QDate(2025, 3, 10), QTime(0, 0), Qt::UTC);
        n.saldos.insert(QStringLiteral("100"), {ativado, 50.0, 0, {}});
        n.saldos.insert(QStringLiteral("200"), {ativado, 30.0, 0, {}});
        n.saldos.insert(QStringLiteral("300"), {ativado, 0.0, 0, {}});
        n.saldos.insert(QStringLiteral("400"), {{}, 0.0, 0, {}});
        n.saldos.insert(QStringLiteral("500"), {{}, 0.0, 7, QStringLiteral("Cartão bloqueado")});
        return n;
    }

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/cartao-data")));
    }
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The fixture's data module is set again after each monta, since desmonta has run in
        // between.
        m_servicos.dm = m_f.dm.get();
        RegistraTelasVenda(*m_f.dm, m_servicos, m_fechamento);
        // The SOAP test looks for these two values in the request body, which shows that the
        // client takes them from the environment. cleanup removes them again.
        qputenv("PDV_CLOUD_TOKEN", "tok-segredo");
        qputenv("PDV_CONTRATO", "C-77");
    }
    void cleanup()
    {
        // The screen works on the fixture's data module, so it has to go before desmonta takes the
        // fixture down.
        m_tela.reset();
        m_f.desmonta();
        qunsetenv("PDV_CLOUD_TOKEN");
        qunsetenv("PDV_CONTRATO");
    }

    // The three operations over SOAP: what travels (token, contract, branch, card, the post's cards
    // with their signed values) and how the answers are read, refusals and failures included.
    void chamadasSoap()
    {
        StubServer servidor;
        // One address serves the three operations, and the SOAPAction header tells them apart.
        // What is neither a balance nor a history request is answered as a post.
        servidor.route("POST", "/nuvem.asmx", [](const StubServer::Request &r) {
            const QByteArray acao = r.header("SOAPAction");
            if (acao.contains("GetAzureSaldoCartaoPresente")) {
                // Card 999 is the refused one; any other code gets the good balance below. The
                // message element is spelled menssagem, and the client must read it under that
                // spelling for the refusal text to arrive.
                if (r.body.contains("<codigoCartao>999</codigoCartao>"))
                    return StubServer::Response::xml(respostaSoapCartao(
                        "GetAzureSaldoCartaoPresente",
                        "<controle><codigo>3</codigo><menssagem>Cartão inexistente</menssagem></controle>"));
                return StubServer::Response::xml(respostaSoapCartao(
                    "GetAzureSaldoCartaoPresente",
                    "<codigoCartao>123</codigoCartao><filial><codigo>4</codigo></filial>"
                    "<data>2025-03-10T00:00:00</data><valorCartao>12.34567</valorCartao>"
                    "<controle><codigo>0</codigo><menssagem/></controle>"));
            }
            if (acao.contains("GetAzureMovimentoCartaoPresente"))
                return StubServer::Response::xml(respostaSoapCartao(
                    "GetAzureMovimentoCartaoPresente",
                    "<AzureCartaoPresente><codigoMovimento>11</codigoMovimento><filial><codigo>1</codigo></filial>"
                    "<data>2025-03-10T00:00:00</data><periodo>1</periodo><movimentoCaixa>5</movimentoCaixa>"
                    "<historico>ATIVACAO</historico><valorCartao>100</valorCartao><tipo>1</tipo></AzureCartaoPresente>"
                    "<AzureCartaoPresente><codigoMovimento>12</codigoMovimento><filial><codigo>2</codigo></filial>"
                    "<data>2025-03-11T00:00:00</data><periodo>2</periodo><movimentoCaixa>9</movimentoCaixa>"
                    "<historico>VENDA</historico><valorCartao>-40.5</valorCartao><tipo>3</tipo></AzureCartaoPresente>"));
            // The type decides the answer to a post: 2 is refused with code 5 and any other type
            // is accepted, so the test can reuse one request for both outcomes.
            const bool recusa = r.body.contains("<tipo>2</tipo>");
            return StubServer::Response::xml(respostaSoapCartao(
                "SetAzureMovimentoCartaoPresente",
                recusa ? "<codigo>5</codigo><menssagem>Movimento recusado</menssagem>" : "<codigo>0</codigo><menssagem/>"));
        });
        QVERIFY(servidor.start());
        WebServiceNuvemConfig cfg;
        cfg.url = QString::fromUtf8(servidor.url("/nuvem.asmx"));
        cfg.timeoutMs = 10000;
        TWebServiceNuvem soap(cfg);
        TCartaoPresenteNuvem nuvem(&soap);
        MessageRecorder rec;

        TMovimentoCartaoPresente pedido;
        pedido.FFilial = 4;
        pedido.FCodigoCartao = QStringLiteral("123");
        const TMovimentoCartaoPresente saldo = nuvem.BuscaSaldoCartaoPresente(pedido, false);
        // The service sent 12.34567. Four decimals are kept, and the last is rounded: cutting it
        // off would give 12,3456.
        QCOMPARE(saldo.FSaldo, Currency::fromString(QStringLiteral("12,3457")));
        QCOMPARE(saldo.FDataCaixa, QDate(2025, 3, 10));
        const QByteArray corpo = servidor.requests().value(0).body;
        for (const char *parte : {"<token>tok-segredo</token>", "<contrato>C-77</contrato>", "<codigo>4</codigo>",
                                  "<codigoCartao>123</codigoCartao>"})
            QVERIFY2(corpo.contains(parte), parte);

        // A refusal is shown unless silent, and leaves no balance.
        pedido.FCodigoCartao = QStringLiteral("999");
        QString recusa;
        QCOMPARE(nuvem.BuscaSaldoCartaoPresente(pedido, true, &recusa).FSaldo, Currency());
        QCOMPARE(recusa, QStringLiteral("Cartão inexistente"));
        QVERIFY(rec.texts().isEmpty());
        nuvem.BuscaSaldoCartaoPresente(pedido, false);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cartão inexistente")});
        // Emptied so that the last comparison of messages sees the refusal of the post alone.
        rec.clear();

        const QList<TMovimentoCartaoPresente> hist = nuvem.BuscaMovimentosCartaoPresente(pedido);
        QCOMPARE(hist.size(), 2);
        // In a history line this field carries the number of the movement, 11, and not the code of
        // the card.
        QCOMPARE(hist.at(0).FCodigoCartao, QStringLiteral("11"));
        QCOMPARE(hist.at(0).FTipoMovimento, QStringLiteral("1"));
        QCOMPARE(hist.at(1).FFilial, 2);
        QCOMPARE(hist.at(1).FLancamentoCaixa, 9);
        // The sign survives the reading: a use of the card stays negative.
        QCOMPARE(hist.at(1).FSaldo, Currency::fromString(QStringLiteral("-40,5")));
        QCOMPARE(hist.at(1).FDataCaixa, QDate(2025, 3, 11));

        TMovimentoCartaoPresente post;
        post.FFilial = 4;
        post.FDataCaixa = QDate(2025, 3, 12);
        post.FPeriodoCaixa = 2;
        post.FLancamentoCaixa = 31;
        post.FHistorico = QStringLiteral("VALOR UTILIZADO NA VENDA Nº 81");
        post.FTipoMovimento = QStringLiteral("3");
        post.FListaCartaoPresente = {{QStringLiteral("123"), Currency::fromString(QStringLiteral("-10,5"))}};
        QVERIFY(nuvem.GravaMovimentoCartaoPresente(post));
        const QByteArray postado = servidor.requests().last().body;
        // Checks the wire format. The value -10,5 travels with a point and two decimals, as
        // -10.50, and the date as midnight with a Z. The nesting of malote, cartaoPresente and the
        // list is checked by the tags that touch each other.
        for (const char *parte :
             {"<SetAzureMovimentoCartaoPresente xmlns", "<malote><cartaoPresente>", "</listaCartaoPresente></malote>",
              "<tipo>3</tipo>", "<movimentoCaixa>31</movimentoCaixa>", "<periodo>2</periodo>",
              "<AzureCartaoPresenteItem><codigo>123</codigo><valor>-10.50</valor>",
              "<data>2025-03-12T00:00:00Z</data>"})
            QVERIFY2(postado.contains(parte), parte);
        post.FTipoMovimento = QStringLiteral("2");
        // A refused post returns false and shows the service's text; it does not throw.
        QVERIFY(!nuvem.GravaMovimentoCartaoPresente(post));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Movimento recusado")});

        // The service gone: the Part's texts, never the transport's.
        servidor.stop();
        try {
            // Silent mode covers the refusals of the service and not a failed call: this one still
            // throws, although the argument is true.
            nuvem.BuscaSaldoCartaoPresente(pedido, true);
            QFAIL("no failure");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), kFalhaAcessoCartao);
        }
        try {
            // Grava is the call that throws on failure. The type 2 left in post plays no part, as
            // there is no server to refuse it.
            nuvem.Grava(post);
            QFAIL("no failure");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), kFalhaGravaCartao);
        }
    }

    // The dialog's lines, card by card: the message of each refusal and what the line keeps.
    void linhasDoPagamento_data()
    {
        QTest::addColumn<QString>("cartao");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("saldo");
        // An empty value means the case ends when the card field is left. The last column is the
        // balance the line keeps, empty for null: a refused card leaves none, while a refused
        // value keeps the 50 already fetched. The limit is exact, with 50,01 refused and 50
        // accepted on a balance of 50.
        QTest::newRow("vazio") << "" << "" << "Favor informar código do cartão presente!" << "";
        QTest::newRow("sem saldo") << "300" << "" << "Cartão presente não possui saldo, favor verificar!" << "";
        QTest::newRow("não ativado") << "400" << "" << "Cartão presente não ativado, favor verificar!" << "";
        QTest::newRow("recusa do serviço") << "500" << "" << "Cartão bloqueado" << "";
        QTest::newRow("valor zero") << "100" << "0" << "Favor informar valor!" << "50";
        QTest::newRow("valor negativo") << "100" << "-5" << "Valor inválido para o cartão presente!" << "50";
        QTest::newRow("acima do saldo") << "100" << "50,01"
                                        << "Valor informado maior que o saldo disponível, favor verificar!"
                                        << "50";
        QTest::newRow("aceito") << "100" << "50" << "" << "50";
    }
    void linhasDoPagamento()
    {
        QFETCH(QString, cartao);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        QFETCH(QString, saldo);
        NuvemCartaoFalsa soap = nuvemComSaldos();
        TCartaoPresenteNuvem nuvem(&soap);
        auto ds = linhas();
        // A sale of 200 is well above any value in the table, so the sale total does not interfere
        // with the checks on the single line.
        TMovVendaCartaoPresenteRules regras(*ds, nuvem, Currency(200));
        MessageRecorder rec;
        // The order is that of a user: open a line, fill in the card, leave the field, which
        // fetches the balance, then fill in the value and save. Grava is reached when the card was
        // accepted and the row has a value.
        regras.Inclui();
        ds->FieldByName(QStringLiteral("MCP_CRP"))->SetAsString(cartao);
        Result<> r = regras.SaiCartao();
        if (r && !valor.isEmpty()) {
            ds->FieldByName(QStringLiteral("MCP_VLR"))->SetAsCurrency(Currency::fromString(valor));
            r = regras.Grava();
        }
        // A refusal may come back with its text or with an empty one, its text having gone to a
        // message box. This takes whichever there is, and stays empty on success.
        const QString visto = r ? QString() : (r.message().isEmpty() ? rec.texts().value(0) : r.message());
        QCOMPARE(visto, mensagem);
        // Null is told apart from zero: card 300 has a balance of 0, but its refused line must
        // hold no balance at all.
        QCOMPARE(ds->FieldByName(QStringLiteral("MCP_SLD"))->IsNull() ? QString()
                                                                     : ds->FieldByName(QStringLiteral("MCP_SLD"))->AsCurrency().toPlainString(),
                 saldo);
        if (mensagem.isEmpty()) {
            QCOMPARE(ds->State(), dsBrowse);
            QCOMPARE(regras.Total(), Currency(50));
        }
    }

    // The same card twice, lines above the sale total, and a cloud that cannot be reached.
    void cartaoRepetidoETotal()
    {
        NuvemCartaoFalsa soap = nuvemComSaldos();
        TCartaoPresenteNuvem nuvem(&soap);
        auto ds = linhas();
        // With a total of 60, the values 40 and 30 go over it, and 40 and 20 meet it exactly.
        TMovVendaCartaoPresenteRules regras(*ds, nuvem, Currency(60));
        MessageRecorder rec;
        // Adds one line as the dialog would and returns the first refusal: a card that is turned
        // down ends the line before a value is set.
        const auto linha = [&](const char *cartao, int valor) {
            regras.Inclui();
            ds->FieldByName(QStringLiteral("MCP_CRP"))->SetAsString(QLatin1String(cartao));
            Result<> r = regras.SaiCartao();
            if (!r)
                return r;
            ds->FieldByName(QStringLiteral("MCP_VLR"))->SetAsCurrency(Currency(valor));
            return regras.Grava();
        };
        QVERIFY(linha("100", 40));
        const Result<> repetido = linha("100", 5);
        QCOMPARE(repetido.message(), QStringLiteral("Cartão ja informado, favor verificar!"));
        QCOMPARE(regras.Foco(), QStringLiteral("cartao"));
        // The refused repeat adds nothing to the sum, so 40 of 60 may close.
        QVERIFY(regras.Fecha());
        QVERIFY(linha("200", 30));
        // Each line is within its card's balance, but 40 plus 30 is 70, above the sale of 60. The
        // sum is judged on closing and not when a line is saved.
        const Result<> fecha = regras.Fecha();
        QCOMPARE(fecha.message(),
                 QStringLiteral("Valor pago com cartão presente não pode ser superior ao total da venda, favor verificar!"));
        QVERIFY(ds->Locate(QStringLiteral("MCP_CRP"), QStringLiteral("200")));
        // Saving a changed line must not take its own card for a repeat. The sum drops to 60, and
        // paying the whole sale with cards is allowed.
        ds->Edit();
        ds->FieldByName(QStringLiteral("MCP_VLR"))->SetAsCurrency(Currency(20));
        QVERIFY(regras.Grava());
        QVERIFY(regras.Fecha());
        QCOMPARE(regras.Total(), Currency(60));

        soap.falha = true;
        const Result<> semNuvem = linha("300", 1);
        QCOMPARE(semNuvem.message(), kFalhaAcessoCartao);
        // With no answer from the cloud the new line is given up: the focus goes to the list and
        // the dataset back to browsing, with the two earlier lines intact. A repeated card, in
        // contrast, sends the focus back to the card field.
        QCOMPARE(regras.Foco(), QStringLiteral("lista"));
        QCOMPARE(ds->State(), dsBrowse);
        QCOMPARE(ds->RecordCount(), 2);
    }

    // The dialog itself: Esc is refused while the lines pay more than the sale.
    void dialogoRecusaSairAcimaDoTotal()
    {
        NuvemCartaoFalsa soap = nuvemComSaldos();
        TCartaoPresenteNuvem nuvem(&soap);
        auto ds = linhas();
        // Card, balance and value, put in directly without the rules: the value of 50 fits the
        // card but exceeds the sale of 40.
        ds->AppendRecord({QStringLiteral("100"), 50, 50});
        MessageRecorder rec;
        TFrmMovVendaCartaoPresente tela(nullptr, *ds, nuvem, Currency(40));
        tela.show();
        QTest::keyClick(&tela, Qt::Key_Escape);
        QVERIFY(tela.isVisible());
        QCOMPARE(rec.texts().value(0),
                 QStringLiteral("Valor pago com cartão presente não pode ser superior ao total da venda, favor verificar!"));
        // F4 asks before it deletes, and the question comes up inside keyClick, so the reply has
        // to be queued first. With the line gone the sum is zero, and the second Esc closes the
        // dialog.
        rec.queueReply(MessageReply::Yes);
        QTest::keyClick(&tela, Qt::Key_F4);
        QVERIFY(ds->IsEmpty());
        QTest::keyClick(&tela, Qt::Key_Escape);
        QVERIFY(!tela.isVisible());
    }

    // The close: every card's balance checked before the coupon (a short one refuses), and after
    // the commit the use posted once with the sale's till entry and the values negated.
    void fechamentoReservaEPosta()
    {
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        m_f.vendaAberta(81, VendaFixture::serie(), Currency(100), {QStringLiteral("100")});
        // The till and sale 81, with its total of 100, must exist before the screen opens. The
        // pointer returned is owned by m_tela from here on.
        m_tela.reset(abreTelaVenda());
        QVERIFY(m_tela);
        TMovVendaRules &venda = m_tela->Rules();
        TClientDataSet &cps = venda.CDSCartaoPresente();
        // The screen may not have opened its gift card lines yet, and AppendRecord needs an active
        // dataset.
        if (!cps.Active())
            cps.CreateDataSet();
        // Card 100 pays 45 of its 50, and card 200 all of its 30, so one cent less on the second
        // is enough for a refusal.
        cps.AppendRecord({QStringLiteral("100"), 50, 45});
        cps.AppendRecord({QStringLiteral("200"), 30, 30});
        NuvemCartaoFalsa soap = nuvemComSaldos();
        TCartaoPresenteNuvem nuvem(&soap);
        ServicoCartaoPresenteVenda servico(*m_f.dm, nuvem);

        soap.saldos[QStringLiteral("200")].valor = 29.99; // spent elsewhere meanwhile
        QVERIFY(servico.Reserva(venda).contains(QStringLiteral("maior que o saldo disponível")));
        soap.saldos[QStringLiteral("200")].valor = 30;
        // An empty text means the close may go on. The check reads the balances and takes nothing
        // from the cards, as the empty list of posts confirms.
        QCOMPARE(servico.Reserva(venda), QString());
        QVERIFY(soap.postados.isEmpty());

        TClientDataSet &cab = venda.CDSCadastro();
        cab.Edit();
        // Set after Reserva, on a record not yet posted, so the date and the till entry 17 in the
        // post show that Posta reads the sale as it stands when it runs. The sale screen must
        // therefore still be alive by then.
        cab.FieldByName(QStringLiteral("MOV_DTF"))->SetValue(QDate(2025, 3, 12));
        cab.FieldByName(QStringLiteral("MOV_PEF"))->SetAsInteger(1);
        cab.FieldByName(QStringLiteral("MOV_MCF"))->SetAsInteger(17);
        servico.Posta(81);
        servico.Posta(81); // a retry of the same sale posts nothing more
        QCOMPARE(soap.postados.size(), 1);
        const MaloteCartaoPresente &m = soap.postados.first();
        QCOMPARE(m.cartaoPresente.tipo, QStringLiteral("3"));
        QCOMPARE(m.cartaoPresente.historico, QStringLiteral("VALOR UTILIZADO NA VENDA Nº 81"));
        QCOMPARE(m.cartaoPresente.movimentoCaixa, 17);
        QCOMPARE(m.cartaoPresente.data.date(), QDate(2025, 3, 12));
        QCOMPARE(m.listaCartaoPresente.size(), 2);
        QCOMPARE(m.listaCartaoPresente.at(0).valor, -45.0);
        QCOMPARE(m.listaCartaoPresente.at(1).valor, -30.0);

        // A refusal after the commit is the close's to report (it throws the service's text).
        soap.respostaPost = {4, QStringLiteral("Saldo insuficiente")};
        // The next close begins with its own check. It passes because the earlier post did not
        // lower the balances held by NuvemCartaoFalsa.
        QCOMPARE(servico.Reserva(venda), QString());
        try {
            servico.Posta(82);
            QFAIL("no refusal");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), QStringLiteral("Saldo insuficiente"));
        }
    }

    // The coupon cancel: the cards are asked without a post; the post answers the service's word.
    void cancelamento()
    {
        NuvemCartaoFalsa soap = nuvemComSaldos();
        TCartaoPresenteNuvem nuvem(&soap);
        GiftCardServiceNuvem servico(nuvem);
        TMovimentoCartaoPresente mov;
        mov.FTipoMovimento = QStringLiteral("4");
        // One refused card is enough to fail the whole check, and the answer carries that card's
        // text: 100 is fine, 500 is blocked.
        mov.FListaCartaoPresente = {{QStringLiteral("100"), Currency(10)}, {QStringLiteral("500"), Currency(5)}};
        const ServiceAnswer v = servico.VerificaMovimentoCartaoPresente(mov);
        QVERIFY(!v.Sucesso);
        QCOMPARE(v.Erro, QStringLiteral("Cartão bloqueado"));
        mov.FListaCartaoPresente.removeLast();
        QVERIFY(servico.VerificaMovimentoCartaoPresente(mov).Sucesso);
        QVERIFY(soap.postados.isEmpty());
        QVERIFY(servico.GravaMovimentoCartaoPresente(mov).Sucesso);
        QCOMPARE(soap.postados.size(), 1);
        // The value of a cancel travels as given, 10 staying 10, whereas the close turns the
        // amounts used into negative ones.
        QCOMPARE(soap.postados.first().listaCartaoPresente.first().valor, 10.0);
    }

    // A refused reversal is owed only while a card holds something of the sale's use (its branch
    // and till entry); a use that never reached the cloud, or was given back already, leaves
    // nothing to give back. A history that cannot be read keeps the refusal.
    void estornoRecusadoLidoNoHistorico_data()
    {
        QTest::addColumn<QList<AzureCartaoPresente>>("movimentos");
        QTest::addColumn<bool>("falhaHistorico");
        QTest::addColumn<bool>("devido");
        // The reversal under test is for branch 1 and till entry 17. The activation belongs to
        // neither and must not count, even though it is the largest amount.
        const AzureCartaoPresente ativacao = movimentoDoHistorico(0, 0, "1", 50);
        const AzureCartaoPresente uso = movimentoDoHistorico(1, 17, "3", -10);
        // The movements of that branch and entry decide. The use alone leaves -10, so the reversal
        // is owed; entry 18 or branch 2 belongs to other sales; and a use of -10 with a return of
        // 10 comes to zero, so nothing is owed.
        QTest::newRow("o uso no cartão") << QList<AzureCartaoPresente>{ativacao, uso} << false << true;
        QTest::newRow("uso de outro lançamento ou filial")
            << QList<AzureCartaoPresente>{ativacao, movimentoDoHistorico(1, 18, "3", -10),
                                          movimentoDoHistorico(2, 17, "3", -10)}
            << false << false;
        QTest::newRow("o uso já devolvido")
            << QList<AzureCartaoPresente>{ativacao, uso, movimentoDoHistorico(1, 17, "4", 10)} << false << false;
        QTest::newRow("histórico sem resposta") << QList<AzureCartaoPresente>{} << true << true;
    }
    void estornoRecusadoLidoNoHistorico()
    {
        QFETCH(QList<AzureCartaoPresente>, movimentos);
        QFETCH(bool, falhaHistorico);
        QFETCH(bool, devido);
        MessageRecorder msgs;
        NuvemCartaoFalsa soap;
        // The service refuses the post in every row, so the different outcomes can come from the
        // history alone.
        soap.respostaPost = {1, QStringLiteral("Cartão bloqueado")};
        soap.falhaHistorico = falhaHistorico;
        for (const AzureCartaoPresente &m : movimentos)
            soap.historico.insert(QStringLiteral("100"), m);
        TCartaoPresenteNuvem nuvem(&soap);
        TMovimentoCartaoPresente estorno;
        estorno.FFilial = 1;
        estorno.FLancamentoCaixa = 17;
        estorno.FTipoMovimento = QStringLiteral("4");
        estorno.FListaCartaoPresente = {{QStringLiteral("100"), Currency(10)}};
        const ServiceAnswer r = GiftCardServiceNuvem(nuvem).GravaMovimentoCartaoPresente(estorno);
        // When nothing is owed, the refused post is reported as a success with an empty error, and
        // the caller has nothing left to give back.
        QCOMPARE(r.Sucesso, !devido);
        QCOMPARE(r.Erro, devido ? QStringLiteral("Cartão bloqueado") : QString());
        // The refusal is not followed by a second attempt in any row.
        QCOMPARE(soap.postados.size(), 1);
        // The refusal reaches the caller through Erro alone, with no information box shown.
        QVERIFY(msgs.texts(MessageKind::Information).isEmpty());
    }
};

PDV_TEST_MAIN(TstCartaoPresente)
#include "tst_cartaopresente.moc"
