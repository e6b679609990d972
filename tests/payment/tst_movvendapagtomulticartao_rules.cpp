// The multi-card payment's rules on the payment form's card datasets: typed POS lines, the sums,
// F2 and F4, instalment values and due dates, and cards charged through the TEF API emulator
// (a refused second card leaves the first charged) and the classic TEF emulator.
#include <access/senhagerenteautorizacao_rules.h>
#include <core/sistema.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <payment/movtefapi.h>
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtomulticartao.h>
#include <payment/movvendapagtomulticartao_rules.h>
#include <platform/tef/pdvtefd.h>
#include <shell/servicosfechamento.h>

#include <core/clientdataset.h>
#include <platform/tef/pdvtefapi.h>
#include <platform/tef/pdvtefd.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>

#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <tests/support/testmain.h>

#include <functional>

#include <core/inifile.h>
#include <core/operacoesexternas.h>
#include <core/tefestacao.h>
#include <payment/posmfe.h>
#include <platform/integrador/integradorvalidador.h>
#include <sat/cfesat.h>
#include <sat/pdvintegrador.h>

#include <QtCore/QProcess>

// Each test runs against a fresh sale fixture built in init() and dropped in cleanup(). The rules
// work on two datasets the test owns: m_cartoes, one row per card line of the dialog, and
// m_cdsTef, one row per instalment of a card charged through TEF. A test fills the first with
// linhas(), builds the rules with regras(total), calls them, then checks both datasets and what
// the emulators recorded.
class TstMovVendaPagtoMultiCartaoRules : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // Not owned: each emulator belongs to the client component that the fixture's factory lambda
    // returns. The pointers are set when those lambdas run and must not be used after desmonta(),
    // since cleanup() does not clear them.
    TefApiEmulator *m_tefApi = nullptr;
    TefEmulator *m_tef = nullptr;
    // The rules and the dialog get these by reference, so a test may edit a line after building
    // the rules and the next call sees the change. Moving the cursor here also moves it for them.
    std::unique_ptr<TClientDataSet> m_cartoes, m_cdsTef;
    // Records the texts shown to the cashier. Tests compare the whole list, so an extra message
    // fails them just as a missing one does.
    std::unique_ptr<MessageRecorder> m_msgs;

    // "rede bandeira transacao parcelas valor tef nsu autorizacao" per line.
    void linhas(const QStringList &l)
    {
        // Appends to what is already there, so a test that wants a second set of lines empties the
        // dataset first. The cursor is left on the last line added, which is the one the rules
        // then treat as current.
        TClientDataSet &c = *m_cartoes;
        for (const QString &linha : l) {
            // The split keeps empty parts, so a double space would shift every later column. The
            // first six columns are read with at() and must be present; NSU and authorisation are
            // read with value() and become empty when left out or written as "-".
            const QStringList v = linha.split(QLatin1Char(' '));
            c.Append();
            c.FieldByName(QStringLiteral("REDE"))->SetAsInteger(v.at(0).toInt());
            c.FieldByName(QStringLiteral("BANDEIRA"))->SetAsInteger(v.at(1).toInt());
            c.FieldByName(QStringLiteral("TRANSACAO"))->SetAsInteger(v.at(2).toInt());
            c.FieldByName(QStringLiteral("PARCELAS"))->SetAsInteger(v.at(3).toInt());
            c.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(Currency::fromString(v.at(4)));
            c.FieldByName(QStringLiteral("TEF"))->SetAsString(v.at(5));
            c.FieldByName(QStringLiteral("NSU"))->SetAsString(v.value(6) == QLatin1String("-") ? QString() : v.value(6));
            c.FieldByName(QStringLiteral("AUTORIZACAO"))->SetAsString(v.value(7) == QLatin1String("-") ? QString() : v.value(7));
            c.FieldByName(QStringLiteral("INTEGRACAO"))->SetAsString(QStringLiteral("2"));
            c.Post();
        }
    }
    // The MF-e integrator as the POS road sees it: each payment's serial and amount, the answers
    // of the status question by identifier.
    struct MFeGravado : TMFePagamentoPos {
        // Each entry is serial, space and amount without trailing zeros: 60.00 sent to POS-A is
        // kept as "POS-A 60".
        QStringList enviados;
        QList<int> consultados;
        QHash<int, TMFePagamentoPos::TStatus> status;
        // Incremented before it is returned, so the first payment gets 701 and the second 702. The
        // tests rely on these numbers.
        int proximo = 700;
        int EnviarPagamento(const QString &serial, const Currency &valor) override
        {
            enviados << serial + QLatin1Char(' ') + valor.toPlainString();
            return ++proximo;
        }
        void RespostaFiscal(int, const QString &, const QString &, const QString &) override {}
        void Estorna(int) override {}
        std::optional<TStatus> VerificarStatus(int id) override
        {
            // Recorded before the lookup, so a payment that has no answer yet still shows up as
            // asked. An identifier without a programmed status returns nullopt, which the rules
            // report as a payment not found.
            consultados << id;
            if (!status.contains(id))
                return std::nullopt;
            return status.value(id);
        }
    };
    QString campo(const char *nome, int linha = 0) const
    {
        if (linha > 0)
            m_cartoes->SetRecNo(linha);
        return m_cartoes->FieldByName(QLatin1String(nome))->AsString();
    }
    TMovVendaPagtoMultiCartaoRules regras(const QString &total)
    {
        // The total is the part of the sale to be paid by card, which the lines have to add up to.
        // "123" is the transaction identifier that tefApiPedidoEResposta() expects to find in the
        // request sent to the TEF API.
        return TMovVendaPagtoMultiCartaoRules(*m_f.dm, *m_cartoes, *m_cdsTef, Currency::fromString(total),
                                              QStringLiteral("123"));
    }
    QStringList tef() const
    {
        // Renders each charged row as "instalment/count transaction amount", for example "2/3 2
        // 33.33". The walk leaves the cursor past the last row, so a test that reads a field
        // afterwards calls First() again.
        QStringList l;
        TClientDataSet &t = *m_cdsTef;
        for (t.First(); !t.Eof(); t.Next())
            l << QStringLiteral("%1/%2 %3 %4").arg(t.FieldByName(QStringLiteral("CRT_PAR"))->AsString(),
                                                 t.FieldByName(QStringLiteral("CRT_TPAR"))->AsString(),
                                                 t.FieldByName(QStringLiteral("CRT_TRS"))->AsString(),
                                                 t.FieldByName(QStringLiteral("CRT_VLR"))->AsCurrency().toPlainString());
        return l;
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first init(), so the data and user roots already point below the
        // temporary folder when a fixture is built.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/multicartao-data")));
        qputenv("PDV_USER_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/multicartao-user")));
    }
    void init()
    {
        // The extra columns and both factories are set before monta() builds the fixture.
        m_f.camposTexto = {QStringLiteral("PRS_GAUP"), QStringLiteral("PRS_INNF"), QStringLiteral("PRS_ONSU")};
        // The raw pointer is taken before the move, because afterwards the unique_ptr is empty and
        // the component owns the emulator. The lambda captures this, so a test reaches the very
        // emulator that the program under test talks to.
        m_f.criaTefApi = [this] {
            auto e = std::make_unique<TefApiEmulator>(QString());
            m_tefApi = e.get();
            return std::make_shared<TefApiClienteComponent>(std::move(e));
        };
        m_f.criaTef = [this](const TefSettings &) {
            auto e = std::make_unique<TefEmulator>(QString());
            m_tef = e.get();
            return std::make_shared<TefClienteComponent>(std::move(e));
        };
        QString erro;
        // A failure here makes QtTest skip the test function, so no test runs on a half-built
        // fixture.
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The default for all tests: instalment values are rounded and the last one takes the
        // difference. parcelasDaCobranca() overrides it to check the other way.
        m_f.setting("PRS_GAUP", QStringLiteral("S"));
        // Three networks that the tests address by number: 1 has typed POS receipts, 2 is charged
        // through the TEF API and 3 through the classic TEF. Contract 1 alone carries CTC_CDA 'N',
        // and it is the one on which transaction 4 is expected to be refused.
        for (const char *sql : {"insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (1, 'POS')",
                                "insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (2, 'PAGO')",
                                "insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (3, 'DISCADO')",
                                "insert into CONTRATOCARTAO (CCT_COD, CTC_STS, CTC_CDA) values (1, 1, 'N')",
                                "insert into CONTRATOCARTAO (CCT_COD, CTC_STS) values (2, 4)",
                                "insert into CONTRATOCARTAO (CCT_COD, CTC_STS, CTC_GER) values (3, 2, '1')"})
            m_f.exec(QString::fromLatin1(sql));
        // The payment form's own datasets.
        FakeServicosVenda servicos;
        m_cartoes = std::make_unique<TClientDataSet>();
        m_cdsTef = std::make_unique<TClientDataSet>();
        for (const char *f : {"REDE", "BANDEIRA", "TRANSACAO", "PARCELAS"})
            m_cartoes->AddField(QLatin1String(f), ftInteger);
        m_cartoes->AddField(QStringLiteral("VALOR"), ftCurrency);
        // NSU doubles as the mark of a card already charged: the rules skip a line that has one
        // when F8 is pressed again, and refuse to delete it. IDPAGAMENTO does the same job for a
        // payment registered with the MF-e integrator.
        for (const char *f : {"TEF", "NSU", "INTEGRACAO", "AUTORIZACAO", "GERENCIADOR", "IDPAGAMENTO", "BANDEIRAMFE",
                              "ADQUIRENTEMFE"})
            m_cartoes->AddField(QLatin1String(f), ftString, 60);
        m_cartoes->CreateDataSet();
        m_cdsTef->AddField(QStringLiteral("CRT_PAR"), ftInteger);
        m_cdsTef->AddField(QStringLiteral("CRT_TPAR"), ftInteger);
        for (const char *c : {"CRT_RED", "CRT_BAN", "CRT_TRS"})
            m_cdsTef->AddField(QLatin1String(c), ftString, 40);
        m_cdsTef->AddField(QStringLiteral("CRT_DVE"), ftDate);
        m_cdsTef->AddField(QStringLiteral("CRT_VLR"), ftCurrency);
        m_cdsTef->AddField(QStringLiteral("VALOR"), ftCurrency);
        for (const char *c : {"INTEGRACAO", "AUTORIZACAO", "CRT_NSU", "IDPAGAMENTO", "BANDEIRAMFE", "ADQUIRENTEMFE"})
            m_cdsTef->AddField(QLatin1String(c), ftString, 60);
        // Keeps a running sum of the instalment rows. The aggregate is declared and switched on
        // before the dataset is created, so it covers the rows from the first one on.
        m_cdsTef->AddAggregate(QStringLiteral("AgrTot"), QStringLiteral("sum(CRT_VLR)"));
        m_cdsTef->SetAggregatesActive(true);
        m_cdsTef->CreateDataSet();
        // Created last, so that nothing shown while the fixture was being set up ends up in the
        // list the tests compare.
        m_msgs = std::make_unique<MessageRecorder>();
    }
    void cleanup()
    {
        // The recorder and the datasets go before the fixture, in the reverse of the order in
        // which init() made them.
        m_msgs.reset();
        m_cartoes.reset();
        m_cdsTef.reset();
        m_f.desmonta();
    }

    // An empty recusa means F8 must accept the lines; otherwise it is the exact text of the
    // refusal.
    void confirmacao_data()
    {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("recusa");
        QTest::newRow("POS digitado, valor inteiro") << QStringList{"1 1 1 1 100.00 N 123456 A1"} << "100.00" << "";
        // Transaction 3 needs at least two instalments: the same line is refused with 1 and passes
        // with 2 in the next row.
        QTest::newRow("crédito parcelado adm em uma")
            << QStringList{"1 1 3 1 100.00 N 1 A"} << "100.00"
            << "Para a transação informada deve haver no mínimo 2 parcelas no cartão!";
        QTest::newRow("crédito parcelado adm em duas") << QStringList{"1 1 3 2 100.00 N 1 A"} << "100.00" << "";
        QTest::newRow("débito que o contrato não aceita")
            << QStringList{"1 1 4 1 100.00 N 1 A"} << "100.00" << "Transação não autorizada para esta rede, favor verificar!";
        // The sum is compared to the cent with no tolerance either way. 99.99 and 100.01 against
        // 100.00 are both refused, each with its own text.
        QTest::newRow("um centavo a menos")
            << QStringList{"1 1 1 1 99.99 N 1 A"} << "100.00"
            << "A soma dos pagamentos não pode ser menor que o total pago com cartão, favor verificar!";
        QTest::newRow("um centavo a mais")
            << QStringList{"1 1 1 1 100.01 N 1 A"} << "100.00"
            << "A soma dos pagamentos não pode ser maior que o total pago com cartão, favor verificar!";
        // Two lines count as the same receipt when network, brand, NSU and authorisation all
        // agree. Here both authorisations are empty, so the second 777 is a duplicate; with A1 and
        // A2 in the next row the same NSU is accepted.
        QTest::newRow("mesmo NSU em duas linhas")
            << QStringList{"1 1 1 1 50.00 N 777 -", "1 1 1 1 50.00 N 777 -"} << "100.00"
            << "Lançamento em tela de administradora, bandeira e NSU já efetuado. Favor verificar!";
        QTest::newRow("mesmo NSU, autorizações diferentes")
            << QStringList{"1 1 1 1 50.00 N 777 A1", "1 1 1 1 50.00 N 777 A2"} << "100.00" << "";
        QTest::newRow("sem bandeira") << QStringList{"1 0 1 1 100.00 N 1 A"} << "100.00" << "Favor informar a bandeira!";
    }
    void confirmacao()
    {
        QFETCH(QStringList, linhas);
        QFETCH(QString, total);
        QFETCH(QString, recusa);
        // this-> is needed because the variable made by QFETCH has the same name as the method and
        // hides it.
        this->linhas(linhas);
        auto r = regras(total);
        const auto resposta = r.Confirma();
        QCOMPARE(resposta.message(), recusa);
        QCOMPARE(resposta.ok(), recusa.isEmpty());
        // Holds for the accepted rows as well: a typed POS line is only checked, and F8 neither
        // writes an instalment row for it nor calls the TEF API.
        QVERIFY(m_cdsTef->IsEmpty());
        QVERIFY(m_tefApi->RespostasTEF().isEmpty());
    }

    void adicionalEExclui()
    {
        // With 60 of 100 typed, Adicional() adds a line already holding the missing 40. Deleting
        // that line hands its amount back, so the one left goes from 60 to 100 and the total stays
        // covered.
        linhas({"1 1 1 1 60.00 N - -"});
        auto r = regras(QStringLiteral("100"));
        QVERIFY(r.Adicional().ok());
        QCOMPARE(m_cartoes->RecordCount(), 2);
        m_cartoes->Last();
        QCOMPARE(m_cartoes->FieldByName(QStringLiteral("VALOR"))->AsCurrency().toPlainString(), QStringLiteral("40"));
        QVERIFY(r.Exclui().ok());
        QCOMPARE(m_cartoes->RecordCount(), 1);
        QCOMPARE(m_cartoes->FieldByName(QStringLiteral("VALOR"))->AsCurrency().toPlainString(), QStringLiteral("100"));
        // The only line stays.
        QVERIFY(r.Exclui().ok());
        QCOMPARE(m_cartoes->RecordCount(), 1);
        // The line is still marked TEF "N"; what now protects it from Exclui() is the NSU. A
        // second line is added first, so the count of 2 afterwards comes from the refusal and not
        // from the rule that keeps a sole line.
        m_cartoes->Edit();
        m_cartoes->FieldByName(QStringLiteral("NSU"))->SetAsString(QStringLiteral("55"));
        m_cartoes->Post();
        QVERIFY(r.Adicional().ok());
        m_cartoes->First();
        QCOMPARE(r.Exclui().message(), QStringLiteral("Transação TEF não pode ser excluída!"));
        QCOMPARE(m_cartoes->RecordCount(), 2);
    }

    void vencimentos_data()
    {
        QTest::addColumn<int>("transacao");
        QTest::addColumn<int>("parcela");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QDate>("vencimento");
        // 16 January 2026 is a Friday. Debit falls due the next day, Saturday the 17th, and is
        // moved on to Monday the 19th; from Tuesday the 13th it is simply the 14th.
        QTest::newRow("débito numa sexta") << 4 << 1 << QDate(2026, 1, 16) << QDate(2026, 1, 19);
        QTest::newRow("débito numa terça") << 4 << 1 << QDate(2026, 1, 13) << QDate(2026, 1, 14);
        QTest::newRow("crédito: 30 dias") << 1 << 1 << QDate(2026, 1, 13) << QDate(2026, 2, 12);
        // Each instalment adds 30 days: 60 days after 13 January is Saturday 14 March, which moves
        // to Monday the 16th. The addDays(1) spells that Monday out as the 15th plus one.
        QTest::newRow("segunda parcela") << 2 << 2 << QDate(2026, 1, 13) << QDate(2026, 3, 15).addDays(1);
        // Transaction 98 is due on the day itself, so only the weekend moves it: Saturday the 17th
        // becomes Monday the 19th.
        QTest::newRow("carteira digital num sábado") << 98 << 1 << QDate(2026, 1, 17) << QDate(2026, 1, 19);
        // Only Saturdays and Sundays are skipped. The day after Thursday 24 December is a Friday,
        // and it is kept as the due date although it is Christmas.
        QTest::newRow("feriado não conta") << 4 << 1 << QDate(2026, 12, 24) << QDate(2026, 12, 25);
    }
    void vencimentos()
    {
        QFETCH(int, transacao);
        QFETCH(int, parcela);
        QFETCH(QDate, hoje);
        QFETCH(QDate, vencimento);
        // The current day is a parameter, so the cases give the same result on whatever day the
        // tests run.
        QCOMPARE(TMovVendaPagtoMultiCartaoRules::Vencimento(transacao, parcela, hoje), vencimento);
    }

    void parcelasDaCobranca_data()
    {
        QTest::addColumn<QString>("gaup");
        QTest::addColumn<QStringList>("esperado");
        // 100.00 in three leaves one cent over. With "S" each part is rounded to 33.33 and the
        // last takes 33.34; with "N" the first one takes the extra cent. Both ways the rows add up
        // to 100.00 again.
        QTest::newRow("arredonda") << "S" << QStringList{"1/3 2 33.33", "2/3 2 33.33", "3/3 2 33.34"};
        QTest::newRow("trunca") << "N" << QStringList{"1/3 2 33.34", "2/3 2 33.33", "3/3 2 33.33"};
    }
    void parcelasDaCobranca()
    {
        QFETCH(QString, gaup);
        QFETCH(QStringList, esperado);
        // Changed in the open settings dataset before the charge, because the split is worked out
        // while Confirma() writes the instalment rows.
        m_f.dm->QryPropriedade().Edit();
        m_f.dm->QryPropriedade().FieldByName(QStringLiteral("PRS_GAUP"))->SetAsString(gaup);
        m_f.dm->QryPropriedade().Post();
        linhas({"2 1 2 3 100.00 S - -"});
        // The TEF API client has to be initialised before it can charge or undo a card;
        // desfazCartaoRecusado() shows the error it gives otherwise.
        m_tefApi->Inicializar();
        auto r = regras(QStringLiteral("100"));
        QVERIFY(r.Confirma().ok());
        QCOMPARE(tef(), esperado);
        // Charged once, pending until the sale is stored.
        QCOMPARE(m_tefApi->Pendentes().size(), 1);
        // The marker in the data module is back at -1 once the charge has ended, so nothing that
        // looks at it later takes a charge to be still running.
        QCOMPARE(m_f.dm->mTipoItemTefApi, -1);
    }

    // A refused second card: the first keeps its NSU and rows; the next F8 charges only the second.
    void segundoCartaoRecusado()
    {
        linhas({"2 1 1 1 60.00 S - -", "2 1 1 1 40.00 S - -"});
        m_tefApi->Inicializar();
        auto r = regras(QStringLiteral("100"));
        // The 1 lets one charge through before the refusal, so the 60.00 is approved and the 40.00
        // is refused within the same F8.
        m_tefApi->RecusaProxima(QStringLiteral("CARTAO RECUSADO"), 1);
        const auto primeira = r.Confirma();
        QVERIFY(!primeira.ok());
        QCOMPARE(primeira.message(), QStringLiteral("CARTAO RECUSADO"));
        QCOMPARE(tef(), QStringList{"1/1 1 60"});
        m_cartoes->First();
        const QString nsu = m_cartoes->FieldByName(QStringLiteral("NSU"))->AsString();
        QVERIFY(!nsu.isEmpty());
        QCOMPARE(m_tefApi->Pendentes().size(), 1);
        // The second F8 starts from the first line again but passes over it because it has an NSU.
        // Without that the customer would pay the 60.00 twice. The refusal was meant for one
        // charge, so the 40.00 now goes through.
        QVERIFY(r.Confirma().ok());
        // The extra parentheses keep the macro from reading the comma inside the braces as one
        // more argument.
        QCOMPARE(tef(), (QStringList{"1/1 1 60", "1/1 1 40"}));
        QCOMPARE(m_tefApi->Pendentes().size(), 2);
        m_cartoes->First();
        QCOMPARE(m_cartoes->FieldByName(QStringLiteral("NSU"))->AsString(), nsu);
        // A further F8 charges nothing again.
        QVERIFY(r.Confirma().ok());
        QCOMPARE(m_tefApi->Pendentes().size(), 2);
    }

    void carteiraDigital()
    {
        // The line asks for a credit sale, transaction 1, but the customer pays with a wallet. The
        // answer decides, so the row is stored as 98 with the due date of a wallet.
        linhas({"2 1 1 1 80.00 S - -"});
        m_tefApi->Inicializar();
        m_tefApi->ProximaComCarteira(QStringLiteral("PICPAY"));
        auto r = regras(QStringLiteral("80.00"));
        QVERIFY(r.Confirma().ok());
        QCOMPARE(tef(), QStringList{"1/1 98 80"});
        m_cdsTef->First();
        // The rule checked in vencimentos() for transaction 98, worked out here for the real date:
        // today, or the next Monday when today is a weekend.
        QDate d = QDate::currentDate();
        while (d.dayOfWeek() > 5)
            d = d.addDays(1);
        QCOMPARE(m_cdsTef->FieldByName(QStringLiteral("CRT_DVE"))->AsDate(), d);
    }

    // The network chosen sets the line up from its contract; the payment form's sale condition
    // gives a POS contract taking instalments by the shop its count.
    void redeEscolhida_data()
    {
        // The caller travels as an int, so the column needs no registered metatype for the enum;
        // redeEscolhida() casts it back.
        QTest::addColumn<int>("rede");
        QTest::addColumn<int>("chamador");
        QTest::addColumn<int>("parcelasVenda");
        QTest::addColumn<QString>("esperado"); // TEF INTEGRACAO TRANSACAO PARCELAS
        using C = TMovVendaPagtoMultiCartaoRules::TChamador;
        // For a POS contract the sale's own condition decides: 3 instalments give transaction 2
        // with 3, and a sale in 1 gives transaction 1 with 1. The TEF API line below ignores the 3
        // and starts at transaction 1 with 1 instalment.
        QTest::newRow("POS, venda em 3") << 1 << int(C::Pagamento) << 3 << "N 2 2 3";
        QTest::newRow("POS, venda à vista") << 1 << int(C::Pagamento) << 1 << "N 2 1 1";
        QTest::newRow("TEF API pelo pagamento") << 2 << int(C::Pagamento) << 3 << "S 1 1 1";
        // The expected text ends in a space because the instalment count is left empty here and
        // the four fields are joined with spaces.
        QTest::newRow("TEF clássico, outra tela") << 3 << int(C::Outro) << 0 << "S 1 2 ";
        QTest::newRow("POS, outra tela") << 1 << int(C::Outro) << 0 << "N 2 1 1";
    }
    void redeEscolhida()
    {
        QFETCH(int, rede);
        QFETCH(int, chamador);
        QFETCH(int, parcelasVenda);
        QFETCH(QString, esperado);
        m_f.exec(QStringLiteral("update CONTRATOCARTAO set CTC_BAN = 5, CTC_GER = '4' where CTC_COD = %1").arg(rede));
        // Brand and transaction start at 0, so the values checked below can only have been put
        // there by Rede().
        linhas({"0 0 0 1 100.00 N - -"});
        auto r = regras(QStringLiteral("100"));
        // Must come before Rede(), which looks at the caller and the sale's instalment count while
        // it fills the line.
        r.SetChamador(TMovVendaPagtoMultiCartaoRules::TChamador(chamador), parcelasVenda);
        r.Rede(rede);
        QCOMPARE(QStringList({campo("TEF"), campo("INTEGRACAO"), campo("TRANSACAO"), campo("PARCELAS")}).join(QLatin1Char(' ')),
                 esperado);
        // The only line takes the contract's brand and client kind.
        QCOMPARE(campo("BANDEIRA"), QStringLiteral("5"));
        QCOMPARE(campo("GERENCIADOR"), QStringLiteral("4"));
    }

    // The transaction list: a kind the contract refuses, instalments of the kind chosen.
    void transacaoEscolhida()
    {
        linhas({"1 1 1 1 100.00 N - -"});
        auto r = regras(QStringLiteral("100"));
        // Contract 1 refuses transaction 4, and the line keeps the transaction it had.
        QCOMPARE(r.Transacao(4).message(), QStringLiteral("Transação não autorizada para esta rede, favor verificar!"));
        QCOMPARE(campo("TRANSACAO"), QStringLiteral("1"));
        // No sale condition has been given yet, so transaction 3 gets its minimum of 2
        // instalments. Once the caller is the payment form with a sale in 4, transaction 2 takes
        // those 4, and transaction 5 goes back to 1.
        QVERIFY(r.Transacao(3).ok());
        QCOMPARE(campo("PARCELAS"), QStringLiteral("2"));
        r.SetChamador(TMovVendaPagtoMultiCartaoRules::TChamador::Pagamento, 4);
        QVERIFY(r.Transacao(2).ok());
        QCOMPARE(campo("PARCELAS"), QStringLiteral("4"));
        QVERIFY(r.Transacao(5).ok());
        QCOMPARE(campo("PARCELAS"), QStringLiteral("1"));
        // Transaction 4 is left out of the list for this contract, which is why 5 sits at index 3,
        // right after 1, 2 and 3. A position in this list is therefore not a transaction number.
        const auto lista = TMovVendaPagtoMultiCartaoRules::Transacoes(TMovVendaPagtoMultiCartaoRules::Contrato(m_f.dm->Conexao(), 1));
        QCOMPARE(lista.size(), 5);
        QCOMPARE(lista.at(3).second, QStringLiteral("5-DÉBITO PRÉ-DATADO"));
    }

    // Brand 0 always, then the administrator's brands (all when it names none).
    void bandeirasDaAdministradora()
    {
        // The list of brands is deliberately uneven: "01,3" has to match the codes 1 and 3, so
        // entries are compared as numbers and not as text.
        for (const char *sql : {"insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (1, 'VISA')",
                                "insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (2, 'MASTERCARD')",
                                "insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (3, 'ELO')",
                                "update ADMINISTRADORACARTAO set ADC_BDC = '01,3' where ADC_COD = 1"})
            m_f.exec(QString::fromLatin1(sql));
        auto r = regras(QStringLiteral("100"));
        // Keeps just the text of each entry, the "code-name" form that the dialog's lists show.
        const auto textos = [](const TMovVendaPagtoMultiCartaoRules::TLista &l) {
            QStringList t;
            for (const auto &i : l)
                t << i.second;
            return t;
        };
        QCOMPARE(textos(r.Bandeiras(1)), (QStringList{"0-NENHUMA", "1-VISA", "3-ELO"}));
        QCOMPARE(textos(r.Bandeiras(2)), (QStringList{"0-NENHUMA", "1-VISA", "2-MASTERCARD", "3-ELO"}));
        // F8 refuses a brand the administrator does not take.
        linhas({"1 2 1 1 100.00 N 9 A"});
        QCOMPARE(r.Confirma().message(),
                 QStringLiteral("Bandeira não permitida para essa administradora, favor verificar!"));
        // The fiscal-note sale lists POS contracts only.
        QCOMPARE(textos(r.Redes()), (QStringList{"1-POS", "2-PAGO", "3-DISCADO"}));
        // The caller alone changes the answer: the same rules object now leaves out networks 2 and
        // 3, whose contracts are charged through TEF.
        r.SetChamador(TMovVendaPagtoMultiCartaoRules::TChamador::PagamentoNotaFiscal);
        QCOMPARE(textos(r.Redes()), QStringList{"1-POS"});
    }

    // Enter in the amount: each refusal keeps the amount held; a passing one is kept.
    void valorDigitado_data()
    {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("recusa");
        // The amount is rounded to cents before the test for zero, so 0.004 counts as 0.00 and is
        // refused.
        QTest::newRow("zero") << QStringList{"1 1 1 1 100.00 N - -"} << "0.004" << "Valor informado não pode ser zero, favor verificar!";
        QTest::newRow("acima do total")
            << QStringList{"1 1 1 1 100.00 N - -"} << "100.01" << "Valor informado não pode ser maior que o total pago com cartão!";
        // The new amount replaces the one on the current line before the sum is taken: 50.00 +
        // 60.01 is 110.01, above 100. With 50.00 in the last row the lines reach exactly 100.00
        // and it passes.
        QTest::newRow("soma acima do total")
            << QStringList{"1 1 1 1 50.00 N - -", "1 1 1 1 40.00 N - -"} << "60.01"
            << "A soma dos pagamentos não pode ser maior que o total pago com cartão, favor verificar!";
        QTest::newRow("sem administradora") << QStringList{"0 1 1 1 100.00 N - -"} << "10" << "Favor informar a administradora!";
        QTest::newRow("sem transação digitada") << QStringList{"1 1 0 1 100.00 N - -"} << "10" << "Favor informar a transação!";
        // A transaction is demanded for typed lines only. A TEF line may still have none at this
        // point.
        QTest::newRow("TEF sem transação passa") << QStringList{"2 1 0 1 100.00 S - -"} << "10" << "";
        QTest::newRow("a soma fecha") << QStringList{"1 1 1 1 50.00 N - -", "1 1 1 1 40.00 N - -"} << "50.00" << "";
    }
    void valorDigitado()
    {
        QFETCH(QStringList, linhas);
        QFETCH(QString, valor);
        QFETCH(QString, recusa);
        this->linhas(linhas);
        // Valor() acts on the current line, so the last one is chosen on purpose; campo() without
        // a line number then reads the same one before and after.
        m_cartoes->Last();
        const QString antes = campo("VALOR");
        auto r = regras(QStringLiteral("100"));
        const auto resposta = r.Valor(TestSupport::money(valor));
        QCOMPARE(resposta.message(), recusa);
        QCOMPARE(campo("VALOR"), recusa.isEmpty() ? TestSupport::money(valor).roundTo(2).toPlainString() : antes);
    }

    // After Enter in the amount: the last line short of the card amount gets a new line for the
    // rest; a line in the middle lets the later lines share the rest.
    void avancaValor()
    {
        linhas({"1 1 1 1 30.00 N - -"});
        auto r = regras(QStringLiteral("100"));
        // The answer is the name of the control that gets the focus next. 30 of 100 are covered,
        // so a second line with 70 is opened and typing goes on at its network; otherwise it goes
        // on to the NSU of the same line.
        QCOMPARE(r.AvancaValor(), QStringLiteral("DBCRede"));
        QCOMPARE(m_cartoes->RecordCount(), 2);
        QCOMPARE(campo("VALOR", 2), QStringLiteral("70"));
        // The total is already covered by 30 + 70, so the extra line starts at 0.
        QVERIFY(r.Adicional().ok());
        QCOMPARE(campo("VALOR", 3), QStringLiteral("0"));
        m_cartoes->First();
        QVERIFY(r.Valor(Currency(10)).ok());
        QCOMPARE(r.AvancaValor(), QStringLiteral("DBENSU"));
        QCOMPARE(m_cartoes->RecNo(), 1);
        QCOMPARE(campo("VALOR", 2), QStringLiteral("45"));
        QCOMPARE(campo("VALOR", 3), QStringLiteral("45"));
        // The amount reached on the last line: on to its NSU, no new line.
        m_cartoes->Last();
        QCOMPARE(r.AvancaValor(), QStringLiteral("DBENSU"));
        QCOMPARE(m_cartoes->RecordCount(), 3);
        // Thirds of 100.00 rounded: the lines share what the first leaves.
        m_cartoes->First();
        m_cartoes->Edit();
        m_cartoes->FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(TestSupport::money(QStringLiteral("33.33")));
        m_cartoes->Post();
        r.RedistribuiValores();
        QCOMPARE(campo("VALOR", 2), QStringLiteral("33,34"));
        QCOMPARE(campo("VALOR", 3), QStringLiteral("33,34"));
    }

    void parcelasDigitadas_data()
    {
        QTest::addColumn<int>("transacao");
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<QString>("recusa");
        // The instalment count found on the line afterwards, which is not the old one for every
        // refusal: 2 for a cash sale is refused and yet stays on the line, while 0 is refused and
        // the 1 from before is kept.
        QTest::addColumn<int>("fica");
        QTest::newRow("à vista em 2") << 1 << 2 << "Para a transação informada deve haver apenas uma parcela no cartão!" << 2;
        QTest::newRow("pré-datado em 1") << 5 << 1 << "" << 1;
        QTest::newRow("parcelado adm em 1") << 3 << 1 << "Para a transação informada deve haver no mínimo 2 parcelas no cartão!" << 1;
        QTest::newRow("débito parcelado em 3") << 6 << 3 << "" << 3;
        QTest::newRow("zero") << 2 << 0 << "Valor informado não pode ser zero, favor verificar!" << 1;
    }
    void parcelasDigitadas()
    {
        QFETCH(int, transacao);
        QFETCH(int, parcelas);
        QFETCH(QString, recusa);
        QFETCH(int, fica);
        linhas({QStringLiteral("1 1 %1 1 100.00 N - -").arg(transacao)});
        auto r = regras(QStringLiteral("100"));
        QCOMPARE(r.Parcelas(parcelas).message(), recusa);
        QCOMPARE(campo("PARCELAS").toInt(), fica);
    }

    // What the TEF API is asked for each kind, and how its approval is written back: the kind from
    // the card the customer used, the brand from the host's text.
    void tefApiPedidoEResposta_data()
    {
        QTest::addColumn<int>("transacao");
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<int>("financiamento");
        QTest::addColumn<int>("pedidas");
        QTest::addColumn<QString>("bandeiraHost");
        QTest::addColumn<QString>("linha"); // TRANSACAO PARCELAS BANDEIRA
        using F = TPdvTEFFinanciamento;
        // The host's text is matched against the registered names: "VISA CREDITO" finds VISA, and
        // " MASTERCARD " is found in spite of its blanks. An empty text or ELO, which is not
        // registered here, leaves the line with brand 9, the one it started with.
        QTest::newRow("crédito à vista, Visa") << 1 << 1 << int(F::tefmfAVista) << 1 << "VISA CREDITO" << "1 1 1";
        QTest::newRow("parcelado loja em 3") << 2 << 3 << int(F::tefmfParceladoEstabelecimento) << 3 << "" << "2 3 9";
        QTest::newRow("parcelado adm, Master") << 3 << 2 << int(F::tefmfParceladoEmissor) << 2 << " MASTERCARD " << "3 2 2";
        QTest::newRow("débito à vista") << 4 << 1 << int(F::tefmfAVista) << 1 << "ELO DEBITO" << "4 1 9";
        QTest::newRow("débito pré-datado") << 5 << 1 << int(F::tefmfPredatado) << 1 << "" << "5 1 9";
        // For transaction 6 the client is asked for 0 instalments, as the choice is made at the
        // card reader. The line still keeps its 2, and two instalment rows are written from it.
        QTest::newRow("débito parcelado: o cliente escolhe") << 6 << 2 << int(F::tefmfPredatado) << 0 << "" << "6 2 9";
    }
    void tefApiPedidoEResposta()
    {
        QFETCH(int, transacao);
        QFETCH(int, parcelas);
        QFETCH(int, financiamento);
        QFETCH(int, pedidas);
        QFETCH(QString, bandeiraHost);
        QFETCH(QString, linha);
        for (const char *sql : {"insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (1, 'VISA')",
                                "insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (2, 'MASTERCARD')",
                                "insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (9, 'OUTRA')",
                                "update ADMINISTRADORACARTAO set ADC_BDC = '01,02,09' where ADC_COD = 2"})
            m_f.exec(QString::fromLatin1(sql));
        linhas({QStringLiteral("2 9 %1 %2 90.00 S - -").arg(transacao).arg(parcelas)});
        m_tefApi->Inicializar();
        m_tefApi->ProximaBandeira(bandeiraHost);
        auto r = regras(QStringLiteral("90"));
        QVERIFY(r.Confirma().ok());
        const TPdvTEFPagamento pedido = m_tefApi->UltimoPagamento();
        QCOMPARE(int(pedido.financiamento), financiamento);
        QCOMPARE(pedido.parcelas, pedidas);
        QCOMPARE(pedido.identificadorTransacao, QStringLiteral("123"));
        // Transactions 1 to 3 admit credit cards only, and 4 to 6 debit cards only, so the
        // customer cannot pay a credit line with a debit card.
        QCOMPARE(pedido.cartoesAceitos,
                 QList<TPdvTEFTipoCartao>{transacao <= 3 ? TPdvTEFTipoCartao::teftcCredito : TPdvTEFTipoCartao::teftcDebito});
        QCOMPARE(pedido.modalidade, TPdvTEFModalidadePagto::tefmpCartao);
        QCOMPARE(QStringList({campo("TRANSACAO", 1), campo("PARCELAS"), campo("BANDEIRA")}).join(QLatin1Char(' ')), linha);
        QCOMPARE(m_cdsTef->RecordCount(), campo("PARCELAS").toInt());
    }

    // The classic TEF line goes to its contract's client kind; the marker file lives while its
    // amount is charged; the answer's card sets kind and instalments.
    void tefClassico()
    {
        linhas({"3 1 1 1 40.00 S - -", "3 1 1 1 60.00 S - -"});
        // Sets the client kind by hand, since these lines were written directly and did not go
        // through Rede(), which copies it from the contract.
        for (m_cartoes->First(); !m_cartoes->Eof(); m_cartoes->Next()) {
            m_cartoes->Edit();
            m_cartoes->FieldByName(QStringLiteral("GERENCIADOR"))->SetAsString(QStringLiteral("4"));
            m_cartoes->Post();
        }
        auto r = regras(QStringLiteral("100"));
        const QString marcador = TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("TEF_SiTef.txt");
        m_tef->recusaProxima();
        m_tef->proximoCartao(false, 1, 0);
        // The first card is refused, so nothing is stored. The marker file stays behind after a
        // refused charge and is gone only once the charges have gone through.
        QVERIFY(!r.Confirma().ok());
        QVERIFY(QFile::exists(marcador));
        QVERIFY(m_cdsTef->IsEmpty());
        m_tef->proximoCartao(true, 3, 0);
        QVERIFY(r.Confirma().ok());
        QVERIFY(!QFile::exists(marcador));
        // One entry per attempt: the refused one, then the two charges of the second F8. Each went
        // to kind 4, the value on the line.
        QCOMPARE(m_tef->ClientesUsados(), (QList<int>{4, 4, 4}));
        // A debit the client split in three is a "DÉBITO PARCELADO" left with the client's count.
        QCOMPARE(campo("TRANSACAO", 1), QStringLiteral("6"));
        QCOMPARE(campo("PARCELAS", 1), QStringLiteral("1"));
        QCOMPARE(m_tef->Pendentes().size(), 2);
    }

    // Giving the dialog up undoes every card it charged through its client; a payment form given
    // up does the same with what CDSTEF holds.
    void cancelaDesfazCartoes()
    {
        // Two networks in turn, so undoing has to pick the right client for each line: two cards
        // go back through the TEF API and one through the classic TEF.
        linhas({"2 1 1 1 30.00 S - -", "3 1 1 1 30.00 S - -", "2 1 1 1 40.00 S - -"});
        m_tefApi->Inicializar();
        auto r = regras(QStringLiteral("100"));
        QVERIFY(r.Confirma().ok());
        QCOMPARE(m_tefApi->Pendentes().size(), 2);
        QCOMPARE(m_tef->Pendentes().size(), 1);
        QCOMPARE(m_cdsTef->RecordCount(), 3);
        r.Cancela();
        QVERIFY(m_tefApi->Pendentes().isEmpty());
        QCOMPARE(m_tefApi->Desfeitas().size(), 2);
        QVERIFY(m_tefApi->Confirmadas().isEmpty());
        QCOMPARE(m_tef->Canceladas().size(), 1);
        QVERIFY(m_cdsTef->IsEmpty());
        // The NSU has to be cleared along with the charge. A line that kept it would be taken as
        // paid by the next F8 and skipped.
        for (int k = 1; k <= 3; ++k)
            QVERIFY(campo("NSU", k).isEmpty());

        // A contract that confirms by itself: the host cancels the confirmed card.
        m_cartoes->EmptyDataSet();
        linhas({"2 1 1 1 100.00 S - -"});
        // The configuration is handed out, changed and set again; the cards charged after this are
        // confirmed at once and do not wait as pending.
        TPdvTEFAPIConfiguracao c = m_tefApi->Configuracao();
        c.confirmarTransacaoAutomaticamente = true;
        m_tefApi->SetConfiguracao(c);
        QVERIFY(r.Confirma().ok());
        QCOMPARE(m_tefApi->Confirmadas().size(), 1);
        // The static form needs only the data module and the two datasets, so the payment form can
        // undo the cards without a rules object or an open dialog.
        TMovVendaPagtoMultiCartaoRules::DesfazCartoes(*m_f.dm, *m_cartoes, *m_cdsTef);
        QVERIFY(m_tefApi->Confirmadas().isEmpty());
        // The emulator's list keeps growing through the test: the two cards undone above and this
        // one make 3.
        QCOMPARE(m_tefApi->Desfeitas().size(), 3);
    }

    // A card the client cannot give back stays in the payment, and the cashier is told which one,
    // its amount and what to do with it.
    void desfazCartaoRecusado()
    {
        linhas({"2 1 1 1 100.00 S - -"});
        m_tefApi->Inicializar();
        TPdvTEFAPIConfiguracao c = m_tefApi->Configuracao();
        c.confirmarTransacaoAutomaticamente = true;
        m_tefApi->SetConfiguracao(c);
        auto r = regras(QStringLiteral("100"));
        QVERIFY(r.Confirma().ok());
        const QString nsu = campo("NSU", 1);
        QVERIFY(!nsu.isEmpty());
        // Closing the client after the approval makes the undo fail while the card itself stays
        // charged.
        m_tefApi->DesInicializar();
        QString texto;
        // If nothing is thrown texto stays empty and the comparison below fails, so the missing
        // exception is noticed as well.
        try {
            TMovVendaPagtoMultiCartaoRules::DesfazCartoes(*m_f.dm, *m_cartoes, *m_cdsTef);
        } catch (const ETefError &e) {
            texto = e.message();
        }
        QCOMPARE(texto, QStringLiteral("Transação TEF não desfeita: Cartão NSU %1 de R$ 100,00: TEF API não "
                                       "inicializado.\rO cartão não desfeito continua no pagamento: conclua a venda "
                                       "com ele ou cancele-o pelo TEF.")
                            .arg(nsu));
        // The failed undo leaves NSU, instalment row and confirmed charge in step with each other.
        // If the NSU were cleared here, the customer's money would be taken with no trace of it in
        // the payment.
        QCOMPARE(campo("NSU", 1), nsu);
        QCOMPARE(m_cdsTef->RecordCount(), 1);
        QCOMPARE(m_tefApi->Confirmadas().size(), 1);
    }

    // The MF-e POS road: each line registered once with its own contract's terminal, every
    // registered payment asked for its answer.
    void mfePos()
    {
        const QString arquivo = TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("CFESAT.ini");
        TIniFile ini(arquivo);
        ini.WriteString(QStringLiteral("CFESAT"), QStringLiteral("ChkMFE_Checked"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("CFESAT"), QStringLiteral("CbAmbienteCfe_ItemIndex"), QStringLiteral("1"));
        // Runs on every way out, including the early return of a failed check, so the MF-e setting
        // does not leak into the tests that follow.
        const auto limpa = qScopeGuard([arquivo] { QFile::remove(arquivo); });
        for (const char *sql : {"insert into CONTRATOCARTAO (CCT_COD, CTC_STS) values (4, 1)",
                                "insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (4, 'CIELO')",
                                "insert into CONTRATOCARTAOPOS (POS_CTC, POS_SER) values (1, 'POS-A')",
                                "insert into CONTRATOCARTAOPOS (POS_CTC, POS_SER) values (4, 'POS-B')",
                                "insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (7, 'MASTERCARD')",
                                "insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (1, 'VISA')"})
            m_f.exec(QString::fromLatin1(sql));
        // Checks that the two values written to the ini file are enough for the dialog to offer
        // its POS buttons.
        QVERIFY(TMovVendaPagtoMultiCartaoRules::MFeBotoesPos(*TSistema::GetInstance()));
        linhas({"1 1 1 1 60.00 N - -", "4 1 1 1 40.00 N - -"});
        MFeGravado mfe;
        auto r = regras(QStringLiteral("100"));
        // The rules keep a plain pointer. The recorder is declared before them, so it is destroyed
        // after them.
        r.SetMFe(&mfe);
        QVERIFY(r.ConectaPos().ok());
        QCOMPARE(mfe.enviados, (QStringList{"POS-A 60", "POS-B 40"}));
        QCOMPARE(campo("IDPAGAMENTO", 1), QStringLiteral("701"));
        QCOMPARE(campo("BANDEIRAMFE", 2), QStringLiteral("1-VISA"));
        QCOMPARE(campo("ADQUIRENTEMFE", 2), QStringLiteral("4-CIELO"));
        // Both lines already have an IDPAGAMENTO, so nothing is sent. Pressing the button twice
        // must not ask the customer for the money twice.
        QVERIFY(r.ConectaPos().ok());
        QCOMPARE(mfe.enviados.size(), 2);

        QString texto;
        TMFePagamentoPos::TStatus pago;
        pago.codigoPagamento = QStringLiteral("NSU60");
        pago.codigoAutorizacao = QStringLiteral("AUT60");
        pago.valorPagamento = 60;
        pago.parcelas = 2;
        pago.idFila = 701;
        pago.tipo = QStringLiteral("MASTERCARD");
        pago.instituicaoFinanceira = QStringLiteral("BANCO");
        mfe.status.insert(701, pago);
        // The second terminal has not answered yet.
        QCOMPARE(r.ConfirmaPagamentoPos(texto), TMovVendaPagtoMultiCartaoRules::TPos::NaoEncontrado);
        QCOMPARE(texto, QStringLiteral("Pagamento não encontrado, deseja tentar novamente?"));
        QCOMPARE(mfe.consultados, (QList<int>{701, 702}));
        // The terminal's answer overrides what was typed: 2 instalments turn transaction 1 into 2,
        // MASTERCARD is looked up as brand 7, the integration mark goes from 2 to 1, and the
        // institution replaces the network as acquirer.
        QCOMPARE(QStringList({campo("NSU", 1), campo("AUTORIZACAO"), campo("PARCELAS"), campo("TRANSACAO"),
                              campo("BANDEIRA"), campo("INTEGRACAO"), campo("ADQUIRENTEMFE")})
                     .join(QLatin1Char(' ')),
                 QStringLiteral("NSU60 AUT60 2 2 7 1 BANCO"));
        TMFePagamentoPos::TStatus demais = pago;
        demais.codigoPagamento = QStringLiteral("NSU41");
        demais.idFila = 702;
        // One cent above the 40.00 asked for is enough to be refused. The answer is not written to
        // the line, which stays open until the amount agrees.
        demais.valorPagamento = 40.01;
        mfe.status.insert(702, demais);
        QCOMPARE(r.ConfirmaPagamentoPos(texto), TMovVendaPagtoMultiCartaoRules::TPos::Superior);
        QCOMPARE(texto, QStringLiteral("Valor Pago no POS é superior ao Solicitado, Estorne o pagamento no POS e volte a realizar."));
        QVERIFY(campo("NSU", 2).isEmpty());
        demais.valorPagamento = 40;
        demais.parcelas = 1;
        // A brand that is not registered gives 0, and one instalment gives transaction 1. The
        // payment itself still counts as confirmed.
        demais.tipo = QStringLiteral("SEM CADASTRO");
        mfe.status.insert(702, demais);
        QCOMPARE(r.ConfirmaPagamentoPos(texto), TMovVendaPagtoMultiCartaoRules::TPos::Confirmado);
        QCOMPARE(campo("NSU", 2), QStringLiteral("NSU41"));
        QCOMPARE(campo("BANDEIRA", 2), QStringLiteral("0"));
        QCOMPARE(campo("TRANSACAO", 2), QStringLiteral("1"));
        // F8 registers nothing again and confirms the typed lines.
        m_cartoes->Edit();
        m_cartoes->FieldByName(QStringLiteral("BANDEIRA"))->SetAsInteger(1);
        m_cartoes->Post();
        const auto f8 = r.Confirma();
        QVERIFY2(f8.ok(), qPrintable(f8.message()));
        QCOMPARE(mfe.enviados.size(), 2);
        QVERIFY(m_cdsTef->IsEmpty());
    }

    // Esc at the dialog after a second card was refused: the first card is undone, the dialog is
    // cancelled and the payment form finds no card taken.
    void dialogoCancelado()
    {
        // The same two cards as in segundoCartaoRecusado(), but driven through the form, so the
        // keys, the message and the dialog result are covered as well.
        linhas({"2 1 1 1 60.00 S - -", "2 1 1 1 40.00 S - -"});
        m_tefApi->Inicializar();
        m_tefApi->RecusaProxima(QStringLiteral("CARTAO RECUSADO"), 1);
        auto r = regras(QStringLiteral("100"));
        TFrmMovVendaPagtoMultiCartao tela(nullptr, *m_f.dm, r, *m_cartoes);
        tela.show();
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("CARTAO RECUSADO")});
        // After the refusal the approved 60.00 waits as pending and the dialog stays open, so the
        // cashier can choose between another F8 and Esc.
        QCOMPARE(m_tefApi->Pendentes().size(), 1);
        QVERIFY(tela.isVisible());
        QTest::keyClick(&tela, Qt::Key_Escape);
        QCOMPARE(tela.result(), int(QDialog::Rejected));
        QVERIFY(m_tefApi->Pendentes().isEmpty());
        QCOMPARE(m_tefApi->Desfeitas().size(), 1);
        QVERIFY(m_cdsTef->IsEmpty());
        QVERIFY(campo("NSU", 1).isEmpty());
    }

    // Esc while the TEF API charges a card asks the client to stop; the dialog stays open until
    // the charge has returned, with nothing charged.
    void escDuranteCobranca()
    {
        struct Eventos : TPdvTEFAPIEventos {
            std::function<void()> aoMostrar;
            TFrmDM *dm = nullptr;
            void QuandoDetectarTransacaoPendente(const TPdvTEFResp &) override {}
            // The client asks this while it waits. Handing it the data module's cancel flag is
            // what lets an Esc in the dialog reach a charge that is already running.
            void QuandoEsperarOperacao(bool &cancelar) override { cancelar = dm->mCanceladoPeloOperador; }
            // Called from inside the charge, so a key pressed here arrives while F8 has not
            // returned yet. That is the situation under test.
            void QuandoExibirMensagem(const QString &, TPdvTEFTela, int) override { aoMostrar(); }
            void QuandoExibirQRCode(const QString &) override {}
            void QuandoFinalizarOperacao(const TPdvTEFResp &) override {}
            void QuandoFinalizarTransacao(const TPdvTEFResp &, TPdvTEFStatusTransacao) override {}
            void QuandoGravarLog(const QString &) override {}
            void QuandoPerguntarCampo(const TPdvTEFDefinicaoCampo &, QString &, bool &, bool &) override {}
            void QuandoPerguntarMenu(const QString &, const QStringList &, int &) override {}
        } eventos;
        linhas({"2 1 1 1 100.00 S - -"});
        m_tefApi->Inicializar();
        auto r = regras(QStringLiteral("100"));
        TFrmMovVendaPagtoMultiCartao tela(nullptr, *m_f.dm, r, *m_cartoes);
        tela.show();
        eventos.dm = m_f.dm.get();
        eventos.aoMostrar = [&tela] { QTest::keyClick(&tela, Qt::Key_Escape); };
        m_tefApi->SetEventos(&eventos);
        // A notice with a title only. It gives the charge one message to show, and with it the
        // moment at which Esc is pressed.
        TefApiEmulator::Pergunta aviso;
        aviso.titulo = QStringLiteral("INSIRA O CARTAO");
        m_tefApi->ProgramaPerguntas({aviso});
        QTest::keyClick(&tela, Qt::Key_F8);
        // The event object is local to this test while the emulator lives on until cleanup(), so
        // it is detached before any check can return early.
        m_tefApi->SetEventos(nullptr);
        QVERIFY(tela.isVisible());
        // QDialog::Rejected is also 0, so the result alone would not tell an open dialog from one
        // that was cancelled. The check for visibility above makes the difference.
        QCOMPARE(tela.result(), 0);
        QVERIFY(m_tefApi->Pendentes().isEmpty());
        QVERIFY(campo("NSU", 1).isEmpty());
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("OPERACAO CANCELADA")});
    }

    // The cashier at the dialog (1366x768): a POS receipt typed, then a TEF API card charged by F8.
    void dialogo()
    {
        m_f.exec(QStringLiteral("insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (1, 'VISA')"));
        linhas({"0 0 0 1 150.00 N - -"});
        auto r = regras(QStringLiteral("150.00"));
        m_tefApi->Inicializar();
        TFrmMovVendaPagtoMultiCartao tela(nullptr, *m_f.dm, r, *m_cartoes);
        tela.resize(1366, 768);
        tela.show();
        // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by
        // the user, so it is emitted by hand. The failed check inside the lambda leaves just the
        // lambda, not the test.
        const auto escolhe = [](QComboBox *lista, const QString &texto) {
            const int i = lista->findText(texto);
            QVERIFY2(i >= 0, qPrintable(texto));
            lista->setCurrentIndex(i);
            emit lista->activated(i);
        };
        QCOMPARE(tela.CETotalPagto->text(), QStringLiteral("Total pago: 150,00"));
        escolhe(tela.DBCRede, QStringLiteral("1-POS"));
        escolhe(tela.DBCBandeira, QStringLiteral("1-VISA"));
        escolhe(tela.DBCTransacao, QStringLiteral("1-CRÉDITO A VISTA"));
        QTest::keyClicks(tela.DBENSU, QStringLiteral("4455"));
        QTest::keyClicks(tela.DBEAutorizacao, QStringLiteral("ab12"));
        // Without the selection the typed digits would be added to the 150,00 already in the
        // field.
        tela.DBEValor->selectAll();
        QTest::keyClicks(tela.DBEValor, QStringLiteral("100,00"));
        QTest::keyClick(tela.DBEValor, Qt::Key_Return);
        // Enter on the last line short of the amount: a new line like this one for the rest,
        // moved to the TEF API network.
        QCOMPARE(m_cartoes->RecordCount(), 2);
        QCOMPARE(tela.DBEValor->text(), QStringLiteral("50,00"));
        QCOMPARE(tela.focusWidget(), tela.DBCRede);
        escolhe(tela.DBCRede, QStringLiteral("2-PAGO"));
        QTest::keyClick(&tela, Qt::Key_F8);
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('|'))));
        QCOMPARE(tela.result(), int(QDialog::Accepted));
        m_cartoes->First();
        // Typed as "ab12": the authorisation is stored in capitals.
        QCOMPARE(m_cartoes->FieldByName(QStringLiteral("AUTORIZACAO"))->AsString(), QStringLiteral("AB12"));
        // Only the 50.00 charged by F8 has a row here; the typed receipt of 100.00 stays in
        // m_cartoes alone.
        QCOMPARE(tef(), QStringList{"1/1 1 50"});
        QCOMPARE(m_tefApi->Pendentes().size(), 1);
    }

    // F8 or "Conectar POS" on a station with the MF-e while the integrator does not answer: the
    // form says it waits, counting the seconds, then shows what the integrator's silence is;
    // nothing is charged, a TEF card line neither.
    void esperaDoIntegrador_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<bool>("conecta"); // "Conectar POS", else F8
        QTest::newRow("linha do POS pelo Conectar POS") << "1 1 1 1 100.00 N - -" << true;
        // A TEF line is announced to the integrator too, and before its card is charged. That is
        // why the integrator's silence leaves the TEF client without any charge.
        QTest::newRow("linha TEF pelo F8") << "2 1 1 1 100.00 S - -" << false;
    }
    void esperaDoIntegrador()
    {
        QFETCH(QString, linha);
        QFETCH(bool, conecta);
        const QString arquivo = TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("CFESAT.ini");
        TIniFile ini(arquivo);
        ini.WriteString(QStringLiteral("CFESAT"), QStringLiteral("ChkMFE_Checked"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("CFESAT"), QStringLiteral("CbAmbienteCfe_ItemIndex"), QStringLiteral("1"));
        const auto limpa = qScopeGuard([arquivo] { QFile::remove(arquivo); });
        // The integrator's exchange as it goes when no answer comes: the waits told, then the failure.
        struct MFeCalado : MFeGravado {
            TFrmMovVendaPagtoMultiCartao *tela = nullptr;
            QStringList visto;
            bool cursorDeEspera = false;
            int EnviarPagamento(const QString &, const Currency &) override
            {
                // Plays the wait in three steps without letting any time pass: the form is told 0,
                // 12 and 29 of 30 seconds, and its label is copied after each call.
                for (int s : {0, 12, 29}) {
                    tela->AguardandoIntegrador(QStringLiteral("EnviarPagamento"), s, 30);
                    visto << tela->LblMensagemTef->text();
                }
                // The first half guards against a null pointer, as there is no override cursor
                // unless one was set.
                cursorDeEspera =
                    QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                // The wait is ended before the exception leaves, so the label and the cursor are
                // already back to normal when the message is shown. The checks further down look
                // at both.
                tela->FimEsperaIntegrador();
                throw EComandoIntegradorException(QStringLiteral("Sem Resposta do Integrador"));
            }
        } mfe;
        linhas({linha});
        m_tefApi->Inicializar();
        auto r = regras(QStringLiteral("100"));
        r.SetMFe(&mfe);
        TFrmMovVendaPagtoMultiCartao tela(nullptr, *m_f.dm, r, *m_cartoes);
        // Set afterwards because of a circle: the form needs the rules, the rules need the
        // integrator, and the integrator reports to the form.
        mfe.tela = &tela;
        tela.show();
        if (conecta)
            tela.BtnConectarPOS->click();
        else
            QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(mfe.visto, (QStringList{QStringLiteral("Aguardando resposta do Integrador... 0 de 30 s"),
                                         QStringLiteral("Aguardando resposta do Integrador... 12 de 30 s"),
                                         QStringLiteral("Aguardando resposta do Integrador... 29 de 30 s")}));
        QVERIFY(mfe.cursorDeEspera);
        // The request may have reached the integrator: the cashier checks the terminal first.
        QCOMPARE(m_msgs->texts(),
                 QStringList{QStringLiteral("Sem Resposta do Integrador\rPagamento POS de R$ 100,00 sem resposta do "
                                            "integrador: o cliente pode já ter pago. Confira no POS e, se pagou, "
                                            "estorne o pagamento no POS antes de conectar novamente.")});
        QVERIFY(tela.LblMensagemTef->text().isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(tela.isVisible());
        QVERIFY(campo("NSU", 1).isEmpty());
        QVERIFY(m_tefApi->Pendentes().isEmpty());
        QVERIFY(m_cdsTef->IsEmpty());
    }

    // The integrator silent on "Confirmar pagamento POS" after the customer was asked to pay on
    // the terminal (the station's MF-e against the integrator's stand-in program): the cashier
    // is told the customer may have paid; Esc keeps a paid payment pending and says which one
    // to give back on the terminal, and gives up one never paid; the settling of the next start
    // names it with its amount; "Conectar POS" never charges the customer a second time.
    void posSemResposta_data()
    {
        QTest::addColumn<bool>("pagou"); // the customer paid on the terminal
        QTest::newRow("integrador calado, cliente pagou no POS") << true;
        QTest::newRow("integrador calado, cliente não pagou") << false;
    }
    void posSemResposta()
    {
        QFETCH(bool, pagou);
        QFile f(TCFeSATIni::Arquivo(*TSistema::GetInstance()));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[CFESAT]\r\nChkMFE_Checked=1\r\nCbAmbienteCfe_ItemIndex=1\r\nEdtDocFiscalCfe_Text=59\r\n"
                "EdtChaveAcessoValidador_Text=C0FFEE00-1234-4ABC-8DEF-0123456789AB\r\n");
        // Closed at once so that the settings are on disk before the program reads them.
        f.close();
        const auto limpa = qScopeGuard([] { QFile::remove(TCFeSATIni::Arquivo(*TSistema::GetInstance())); });
        m_f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_OSF, DOF_INE) values "
                                "(59, '11222333000181', '59', 'M', '123456789')"));
        m_f.exec(QStringLiteral("insert into CONTRATOCARTAOPOS (POS_CTC, POS_SER) values (1, 'POS-A')"));
        m_f.exec(QStringLiteral("insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (1, 'VISA')"));
        const IntegradorValidadorEmulator::Pastas pastas = IntegradorValidadorEmulator::PastasPadrao();
        // Payments left by an earlier test would change the counts below, so the folders shared
        // with the integrator program start out empty.
        for (const QString &p : {pastas.entrada, pastas.saida, pastas.livro})
            QDir(p).removeRecursively();
        // Runs the program for a single command and gives its exit code, or -1 when it has not
        // ended within 10 seconds.
        const auto integrador = [](const QStringList &argumentos) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(TestSupport::buildPath("INTEGRADOR"), argumentos);
            return p.waitForFinished(10000) ? p.exitCode() : -1;
        };
        // Orders one silence for the status question. Later questions are answered, which the last
        // part of this test depends on.
        QCOMPARE(integrador({QStringLiteral("falha"), QStringLiteral("VerificarStatusValidador"),
                             QStringLiteral("silencio"), QStringLiteral("1")}),
                 0);
        QProcess programa;
        // With "--terminal" the program does not pay by itself, so the payment is registered and
        // stays unpaid. Without it the payment is taken as soon as it is announced.
        programa.start(TestSupport::buildPath("INTEGRADOR"),
                       pagou ? QStringList{QStringLiteral("inicia")}
                             : QStringList{QStringLiteral("inicia"), QStringLiteral("--terminal")});
        // Declared after the process and so run before it is destroyed, also when a check fails.
        // The program is stopped in an orderly way and given 5 seconds to end.
        const auto para = qScopeGuard([&programa] {
            programa.terminate();
            programa.waitForFinished(5000);
        });
        // The program's first output shows that it is running; a request sent earlier could meet
        // nobody.
        QVERIFY(programa.waitForReadyRead(10000));
        const ValidadorPosEmulator livro(pastas.livro);
        // The file is what survives a restart. Each TPosMFe built on this path later in the test
        // finds the payments that the one before it left pending.
        const QString pendentes = m_f.dir->filePath(QStringLiteral("PagamentosPosMFe.json"));
        const QString cupom = QStringLiteral("000009");

        linhas({"1 1 1 1 109.80 N - -"});
        {
            // The block ends the life of the form, the rules and the POS object together, as
            // closing the station would. What follows can know of the payment only from the file
            // and the integrator.
            auto r = regras(QStringLiteral("109.80"));
            TMFePagamentoPosEstacao mfe(m_f.dm->Conexao(), m_f.dm->Sistema(), cupom);
            TPosMFe pos(pendentes, mfe, cupom);
            r.SetMFe(&pos);
            TFrmMovVendaPagtoMultiCartao tela(nullptr, *m_f.dm, r, *m_cartoes);
            mfe.SetEspera(&tela);
            tela.show();
            tela.BtnConectarPOS->click();
            QCOMPARE(livro.Pagamentos().size(), 1);
            const int id = livro.Pagamentos().first().id;
            QCOMPARE(livro.Pagamentos().first().pago > 0, pagou);
            tela.BtnConfirmarPagamentoPOS->click();
            QCOMPARE(m_msgs->texts(),
                     QStringList{QStringLiteral("Sem Resposta do Integrador\rPagamento POS %1 de R$ 109,80: o cliente "
                                                "pode já ter pago no POS. Confirme novamente ou estorne o "
                                                "pagamento no POS.")
                                     .arg(id)});
            // The button has to stay usable, since asking again is one of the two ways out the
            // message offers.
            QVERIFY(tela.BtnConfirmarPagamentoPOS->isEnabled());
            m_msgs->clear();
            QTest::keyClick(&tela, Qt::Key_Escape);
            QCOMPARE(tela.result(), int(QDialog::Rejected));
            QCOMPARE(m_msgs->texts(),
                     pagou ? QStringList{QStringLiteral("Pagamento POS %1 de R$ 109,80 pendente: o cliente pode já "
                                                        "ter pago. Estorne o pagamento no POS.")
                                             .arg(id)}
                           : QStringList());
            // The paid payment is kept because giving it up would lose track of money already
            // taken. The unpaid one is dropped, and Esc says nothing about it.
            QCOMPARE(pos.TransacoesPendentes().size(), pagou ? 1 : 0);
        }
        m_msgs->clear();
        if (pagou) {
            // The next start: the payment stays pending and is named with its amount.
            TMFePagamentoPosEstacao mfe(m_f.dm->Conexao(), m_f.dm->Sistema(), QStringLiteral("1"));
            // Built without a coupon number, as at the start of the station, when no sale is open
            // yet. Only the POS client is given to TefEstacao, so the settling deals with nothing
            // else.
            TPosMFe pos(pendentes, mfe);
            TefEstacao tef(nullptr, nullptr, &pos);
            const TRecuperacaoCartoes::Resultado acerto = TRecuperacaoCartoes(m_f.dm->Conexao(), tef).Executa();
            QCOMPARE(acerto.naoAcertados.size(), 1);
            QVERIFY2(acerto.naoAcertados.first().contains(QStringLiteral("R$ 109,80"))
                         && acerto.naoAcertados.first().contains(
                             QStringLiteral("Pagamento POS %1").arg(livro.Pagamentos().first().id)),
                     qPrintable(acerto.naoAcertados.first()));
            // Naming the payment does not settle it: it remains listed, so that the same coupon
            // can still take it up below.
            QCOMPARE(pos.TransacoesPendentes().size(), 1);
        }
        // The dialog again for the same coupon: the payment the customer made is the one asked,
        // none is announced again; one never paid is announced anew.
        m_cartoes->EmptyDataSet();
        linhas({"1 1 1 1 109.80 N - -"});
        auto r = regras(QStringLiteral("109.80"));
        TMFePagamentoPosEstacao mfe(m_f.dm->Conexao(), m_f.dm->Sistema(), cupom);
        TPosMFe pos(pendentes, mfe, cupom);
        r.SetMFe(&pos);
        QVERIFY(r.ConectaPos().ok());
        // For the paid case the line is tied to the existing payment, so the integrator still has
        // 1. In the unpaid case the old one was given up, and the new announcement makes 2.
        QCOMPARE(livro.Pagamentos().size(), pagou ? 1 : 2);
        if (!pagou)
            return;
        QString texto;
        QCOMPARE(r.ConfirmaPagamentoPos(texto), TMovVendaPagtoMultiCartaoRules::TPos::Confirmado);
        QCOMPARE(campo("NSU", 1), livro.Pagamentos().first().nsu);
        // Confirmed on the line but still pending, because no sale has been stored with it yet.
        QCOMPARE(pos.TransacoesPendentes().size(), 1);
    }

    // "Conectar POS" whose answer is lost after the integrator registered the payment and the
    // customer paid: the announcement was kept before the request went out; the cashier is told
    // the amount and to check the terminal; connecting again (the money given back there) never
    // leaves two payments taken; Esc and the next start name it again, the start once.
    void anuncioSemResposta_data()
    {
        QTest::addColumn<bool>("outraVez"); // Conectar POS again after giving it back on the terminal
        QTest::newRow("resposta perdida, Esc") << false;
        QTest::newRow("resposta perdida, estornado no POS e conectado outra vez") << true;
    }
    void anuncioSemResposta()
    {
        QFETCH(bool, outraVez);
        QFile f(TCFeSATIni::Arquivo(*TSistema::GetInstance()));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[CFESAT]\r\nChkMFE_Checked=1\r\nCbAmbienteCfe_ItemIndex=1\r\nEdtDocFiscalCfe_Text=59\r\n"
                "EdtChaveAcessoValidador_Text=C0FFEE00-1234-4ABC-8DEF-0123456789AB\r\n");
        f.close();
        const auto limpa = qScopeGuard([] { QFile::remove(TCFeSATIni::Arquivo(*TSistema::GetInstance())); });
        m_f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_OSF, DOF_INE) values "
                                "(59, '11222333000181', '59', 'M', '123456789')"));
        m_f.exec(QStringLiteral("insert into CONTRATOCARTAOPOS (POS_CTC, POS_SER) values (1, 'POS-A')"));
        const IntegradorValidadorEmulator::Pastas pastas = IntegradorValidadorEmulator::PastasPadrao();
        for (const QString &p : {pastas.entrada, pastas.saida, pastas.livro})
            QDir(p).removeRecursively();
        // The integrator registers the payment and loses its answer, once. The record and the
        // customer's money exist while the station has heard nothing.
        QVERIFY(IntegradorValidadorEmulator::OrdenaFalha(pastas.livro, QStringLiteral("EnviarPagamento"),
                                                         QStringLiteral("perde"), 1));
        QProcess programa;
        programa.start(TestSupport::buildPath("INTEGRADOR"), QStringList{QStringLiteral("inicia")});
        const auto para = qScopeGuard([&programa] {
            programa.terminate();
            programa.waitForFinished(5000);
        });
        QVERIFY(programa.waitForReadyRead(10000));
        ValidadorPosEmulator livro(pastas.livro);
        const QString pendentes = m_f.dir->filePath(QStringLiteral("PagamentosPosMFe.json"));
        const QString cupom = QStringLiteral("000009");
        // The common part of two messages: the one after the failed connection adds the advice for
        // trying again, the one after Esc just a full stop.
        const QString aviso = QStringLiteral("Pagamento POS de R$ 109,80 no POS POS-A sem resposta do integrador: o "
                                             "cliente pode já ter pago. Confira no POS e, se pagou, estorne o "
                                             "pagamento no POS");

        linhas({"1 1 1 1 109.80 N - -"});
        auto r = regras(QStringLiteral("109.80"));
        TMFePagamentoPosEstacao mfe(m_f.dm->Conexao(), m_f.dm->Sistema(), cupom);
        TPosMFe pos(pendentes, mfe, cupom);
        r.SetMFe(&pos);
        TFrmMovVendaPagtoMultiCartao tela(nullptr, *m_f.dm, r, *m_cartoes);
        mfe.SetEspera(&tela);
        tela.show();
        tela.BtnConectarPOS->click();
        QCOMPARE(livro.Pagamentos().size(), 1);
        QVERIFY(livro.Pagamentos().first().pago > 0);
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Sem Resposta do Integrador\r") + aviso
                                              + QStringLiteral(" antes de conectar novamente.")});
        // No identifier arrived, so the line cannot carry one. The pending list still has the
        // payment with its amount, because the announcement was written down before the request
        // was sent.
        QVERIFY(campo("IDPAGAMENTO", 1).isEmpty());
        QCOMPARE(pos.TransacoesPendentes().size(), 1);
        QCOMPARE(pos.TransacoesPendentes().first().valor, 109.80);
        m_msgs->clear();
        if (outraVez) {
            // Plays the cashier giving the money back on the terminal, which the message asks for
            // before connecting again.
            QVERIFY(livro.Estorna(livro.Pagamentos().first().id).ok);
            tela.BtnConectarPOS->click();
            QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('|'))));
            QCOMPARE(livro.Pagamentos().size(), 2);
            // The line must point at the new payment, not at the one given back. The integrator's
            // record holds both, hence last().
            QCOMPARE(campo("IDPAGAMENTO", 1), QString::number(livro.Pagamentos().last().id));
            // Only the payment of the line waits: the one given back is no longer listed.
            QCOMPARE(pos.TransacoesPendentes().size(), 1);
            QCOMPARE(pos.TransacoesPendentes().first().finalizacao, campo("IDPAGAMENTO", 1));
            return;
        }
        QTest::keyClick(&tela, Qt::Key_Escape);
        QCOMPARE(tela.result(), int(QDialog::Rejected));
        QCOMPARE(m_msgs->texts(), QStringList{aviso + QLatin1Char('.')});
        m_msgs->clear();
        // The next start: named once with its amount, then no longer kept.
        TMFePagamentoPosEstacao outro(m_f.dm->Conexao(), m_f.dm->Sistema(), QStringLiteral("1"));
        TPosMFe inicio(pendentes, outro);
        TefEstacao tef(nullptr, nullptr, &inicio);
        const TRecuperacaoCartoes::Resultado acerto = TRecuperacaoCartoes(m_f.dm->Conexao(), tef).Executa();
        // Unlike the payment in posSemResposta(), this one has no identifier with which to ask
        // about it later. It is reported once, with terminal and amount, and then dropped from the
        // file, so the second run finds nothing.
        QCOMPARE(acerto.naoAcertados,
                 QStringList{QStringLiteral("Pagamento POS anunciado de R$ 109,80 sem venda gravada: o integrador não "
                                            "respondeu ao anúncio no POS POS-A. O cliente pode já ter pago: confira no "
                                            "POS e, se pagou, estorne o pagamento no POS e cobre a venda novamente.")});
        QVERIFY(inicio.TransacoesPendentes().isEmpty());
        QVERIFY(TRecuperacaoCartoes(m_f.dm->Conexao(), tef).Executa().naoAcertados.isEmpty());
    }

    // The close of the coupon confirms the TEF API cards kept pending for the sale and files their
    // receipts; a close given up undoes them.
    void fechamentoConfirmaCartoes()
    {
        m_f.exec(QStringLiteral("update CONTRATOCARTAO set CTC_ICN = 'S' where CTC_COD = 2"));
        TTefApiPrograma tefApi(*m_f.dm);
        linhas({"2 1 1 1 70.00 S - -"});
        m_tefApi->Inicializar();
        auto r = regras(QStringLiteral("70.00"));
        QVERIFY(r.Confirma().ok());
        QCOMPARE(m_tefApi->Pendentes().size(), 1);
        // Copied while it is still pending: closing the coupon empties that list, and the copy is
        // needed afterwards to find the receipt's file.
        const TPdvTEFResp cartao = m_tefApi->Pendentes().first();
        PafAuxiliaryFile aux(PafAuxiliaryFile::caminhoPadrao(m_f.dm->Sistema()),
                             EcfStation::caminhoIniEstacao(m_f.dm->Sistema()));
        TAutorizacaoRules autorizacao;
        ServicosFechamento programa(*m_f.dm, autorizacao, aux, CouponCancelServices::ausentes());
        TPdvTEFD *tef = programa.Tef();
        // The card was charged through the rules, and the closing services see it as pending
        // because both work with the same client of the data module.
        QVERIFY(tef && tef->TemTransacoesPendentes());
        tef->ImprimirTransacoesPendentes();
        QVERIFY(!tef->TemTransacoesPendentes());
        QCOMPARE(m_tefApi->Confirmadas().size(), 1);
        QVERIFY(QFile::exists(TComprovantesTefApi::ArquivoComprovante(m_f.dm->Sistema(), cartao)));

        // Both datasets are emptied for a second sale. Rows left over from the first would be
        // counted in the new total of 30.00.
        m_cartoes->EmptyDataSet();
        m_cdsTef->EmptyDataSet();
        linhas({"2 1 1 1 30.00 S - -"});
        auto outra = regras(QStringLiteral("30.00"));
        QVERIFY(outra.Confirma().ok());
        QVERIFY(tef->TemTransacoesPendentes());
        tef->CancelarTransacoesPendentes();
        QVERIFY(!tef->TemTransacoesPendentes());
        QCOMPARE(m_tefApi->Desfeitas().size(), 1);
        // Cancelling reaches pending cards only; the 70.00 confirmed with the first coupon stays
        // confirmed.
        QCOMPARE(m_tefApi->Confirmadas().size(), 1);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header; without it the meta-object code would be missing at link time.
PDV_TEST_MAIN(TstMovVendaPagtoMultiCartaoRules)
#include "tst_movvendapagtomulticartao_rules.moc"
