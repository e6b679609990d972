// The multi-card payment's rules on the payment form's card datasets: typed POS lines, the sums,
// F2 and F4, instalment values and due dates, and cards charged through the TEF API emulator
// (a refused second card leaves the first charged) and the classic TEF emulator.
#include <payment/movvendapagtomulticartao_rules.h>
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtomulticartao.h>
#include <payment/movtefapi.h>
#include <core/sistema.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <platform/tef/pdvtefd.h>
#include <shell/servicosfechamento.h>

#include <core/clientdataset.h>
#include <platform/tef/pdvtefapi.h>
#include <platform/tef/pdvtefd.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <tests/support/testmain.h>

class TstMovVendaPagtoMultiCartaoRules : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    TefApiEmulator *m_tefApi = nullptr;
    TefEmulator *m_tef = nullptr;
    std::unique_ptr<TClientDataSet> m_cartoes, m_cdsTef;
    std::unique_ptr<MessageRecorder> m_msgs;

    // "rede bandeira transacao parcelas valor tef nsu autorizacao" per line.
    void linhas(const QStringList &l)
    {
        TClientDataSet &c = *m_cartoes;
        for (const QString &linha : l) {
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
    TMovVendaPagtoMultiCartaoRules regras(const QString &total)
    {
        return TMovVendaPagtoMultiCartaoRules(*m_f.dm, *m_cartoes, *m_cdsTef, Currency::fromString(total),
                                              QStringLiteral("123"));
    }
    QStringList tef() const
    {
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
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/multicartao-data")));
        qputenv("PDV_USER_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/multicartao-user")));
    }
    void init()
    {
        m_f.camposTexto = {QStringLiteral("PRS_GAUP"), QStringLiteral("PRS_INNF"), QStringLiteral("PRS_ONSU")};
        m_f.criaTefApi = [this] {
            auto e = std::make_unique<TefApiEmulator>(QString());
            m_tefApi = e.get();
            return std::make_shared<TefApiClienteComponent>(std::move(e));
        };
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.setting("PRS_GAUP", QStringLiteral("S"));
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
        m_cdsTef->AddAggregate(QStringLiteral("AgrTot"), QStringLiteral("sum(CRT_VLR)"));
        m_cdsTef->SetAggregatesActive(true);
        m_cdsTef->CreateDataSet();
        m_msgs = std::make_unique<MessageRecorder>();
    }
    void cleanup()
    {
        m_msgs.reset();
        m_cartoes.reset();
        m_cdsTef.reset();
        m_f.desmonta();
    }

    void confirmacao_data()
    {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("recusa");
        QTest::newRow("POS digitado, valor inteiro") << QStringList{"1 1 1 1 100.00 N 123456 A1"} << "100.00" << "";
        QTest::newRow("crédito parcelado adm em uma")
            << QStringList{"1 1 3 1 100.00 N 1 A"} << "100.00"
            << "Para a transação informada deve haver no mínimo 2 parcelas no cartão!";
        QTest::newRow("crédito parcelado adm em duas") << QStringList{"1 1 3 2 100.00 N 1 A"} << "100.00" << "";
        QTest::newRow("débito que o contrato não aceita")
            << QStringList{"1 1 4 1 100.00 N 1 A"} << "100.00" << "Transação não autorizada para esta rede, favor verificar!";
        QTest::newRow("um centavo a menos")
            << QStringList{"1 1 1 1 99.99 N 1 A"} << "100.00"
            << "A soma dos pagamentos não pode ser menor que o total pago com cartão, favor verificar!";
        QTest::newRow("um centavo a mais")
            << QStringList{"1 1 1 1 100.01 N 1 A"} << "100.00"
            << "A soma dos pagamentos não pode ser maior que o total pago com cartão, favor verificar!";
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
        this->linhas(linhas);
        auto r = regras(total);
        const auto resposta = r.Confirma();
        QCOMPARE(resposta.texto, recusa);
        QCOMPARE(resposta.ok, recusa.isEmpty());
        QVERIFY(m_cdsTef->IsEmpty());
        QVERIFY(m_tefApi->RespostasTEF().isEmpty());
    }

    void adicionalEExclui()
    {
        linhas({"1 1 1 1 60.00 N - -"});
        auto r = regras(QStringLiteral("100"));
        QVERIFY(r.Adicional().ok);
        QCOMPARE(m_cartoes->RecordCount(), 2);
        m_cartoes->Last();
        QCOMPARE(m_cartoes->FieldByName(QStringLiteral("VALOR"))->AsCurrency().toPlainString(), QStringLiteral("40"));
        QVERIFY(r.Exclui().ok);
        QCOMPARE(m_cartoes->RecordCount(), 1);
        QCOMPARE(m_cartoes->FieldByName(QStringLiteral("VALOR"))->AsCurrency().toPlainString(), QStringLiteral("100"));
        // The only line stays.
        QVERIFY(r.Exclui().ok);
        QCOMPARE(m_cartoes->RecordCount(), 1);
        m_cartoes->Edit();
        m_cartoes->FieldByName(QStringLiteral("NSU"))->SetAsString(QStringLiteral("55"));
        m_cartoes->Post();
        QVERIFY(r.Adicional().ok);
        m_cartoes->First();
        QCOMPARE(r.Exclui().texto, QStringLiteral("Transação TEF não pode ser excluída!"));
        QCOMPARE(m_cartoes->RecordCount(), 2);
    }

    void vencimentos_data()
    {
        QTest::addColumn<int>("transacao");
        QTest::addColumn<int>("parcela");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QDate>("vencimento");
        QTest::newRow("débito numa sexta") << 4 << 1 << QDate(2026, 1, 16) << QDate(2026, 1, 19);
        QTest::newRow("débito numa terça") << 4 << 1 << QDate(2026, 1, 13) << QDate(2026, 1, 14);
        QTest::newRow("crédito: 30 dias") << 1 << 1 << QDate(2026, 1, 13) << QDate(2026, 2, 12);
        QTest::newRow("segunda parcela") << 2 << 2 << QDate(2026, 1, 13) << QDate(2026, 3, 15).addDays(1);
        QTest::newRow("carteira digital num sábado") << 98 << 1 << QDate(2026, 1, 17) << QDate(2026, 1, 19);
        QTest::newRow("feriado não conta") << 4 << 1 << QDate(2026, 12, 24) << QDate(2026, 12, 25);
    }
    void vencimentos()
    {
        QFETCH(int, transacao);
        QFETCH(int, parcela);
        QFETCH(QDate, hoje);
        QFETCH(QDate, vencimento);
        QCOMPARE(TMovVendaPagtoMultiCartaoRules::Vencimento(transacao, parcela, hoje), vencimento);
    }

    void parcelasDaCobranca_data()
    {
        QTest::addColumn<QString>("gaup");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("arredonda") << "S" << QStringList{"1/3 2 33.33", "2/3 2 33.33", "3/3 2 33.34"};
        QTest::newRow("trunca") << "N" << QStringList{"1/3 2 33.34", "2/3 2 33.33", "3/3 2 33.33"};
    }
    void parcelasDaCobranca()
    {
        QFETCH(QString, gaup);
        QFETCH(QStringList, esperado);
        m_f.dm->QryPropriedade().Edit();
        m_f.dm->QryPropriedade().FieldByName(QStringLiteral("PRS_GAUP"))->SetAsString(gaup);
        m_f.dm->QryPropriedade().Post();
        linhas({"2 1 2 3 100.00 S - -"});
        m_tefApi->Inicializar();
        auto r = regras(QStringLiteral("100"));
        QVERIFY(r.Confirma().ok);
        QCOMPARE(tef(), esperado);
        // Charged once, pending until the sale is stored.
        QCOMPARE(m_tefApi->Pendentes().size(), 1);
        QCOMPARE(m_f.dm->mTipoItemTefApi, -1);
    }

    // A refused second card: the first keeps its NSU and rows; the next F8 charges only the second.
    void segundoCartaoRecusado()
    {
        linhas({"2 1 1 1 60.00 S - -", "2 1 1 1 40.00 S - -"});
        m_tefApi->Inicializar();
        auto r = regras(QStringLiteral("100"));
        m_tefApi->RecusaProxima(QStringLiteral("CARTAO RECUSADO"), 1);
        const auto primeira = r.Confirma();
        QVERIFY(!primeira.ok);
        QCOMPARE(primeira.texto, QStringLiteral("CARTAO RECUSADO"));
        QCOMPARE(tef(), QStringList{"1/1 1 60"});
        m_cartoes->First();
        const QString nsu = m_cartoes->FieldByName(QStringLiteral("NSU"))->AsString();
        QVERIFY(!nsu.isEmpty());
        QCOMPARE(m_tefApi->Pendentes().size(), 1);
        QVERIFY(r.Confirma().ok);
        QCOMPARE(tef(), (QStringList{"1/1 1 60", "1/1 1 40"}));
        QCOMPARE(m_tefApi->Pendentes().size(), 2);
        m_cartoes->First();
        QCOMPARE(m_cartoes->FieldByName(QStringLiteral("NSU"))->AsString(), nsu);
        // A further F8 charges nothing again.
        QVERIFY(r.Confirma().ok);
        QCOMPARE(m_tefApi->Pendentes().size(), 2);
    }

    void carteiraDigital()
    {
        linhas({"2 1 1 1 80.00 S - -"});
        m_tefApi->Inicializar();
        m_tefApi->ProximaComCarteira(QStringLiteral("PICPAY"));
        auto r = regras(QStringLiteral("80.00"));
        QVERIFY(r.Confirma().ok);
        QCOMPARE(tef(), QStringList{"1/1 98 80"});
        m_cdsTef->First();
        QDate d = QDate::currentDate();
        while (d.dayOfWeek() > 5)
            d = d.addDays(1);
        QCOMPARE(m_cdsTef->FieldByName(QStringLiteral("CRT_DVE"))->AsDate(), d);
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
        tela.DBEValor->selectAll();
        QTest::keyClicks(tela.DBEValor, QStringLiteral("100,00"));
        QTest::keyClick(tela.DBEValor, Qt::Key_Return);
        QTest::keyClicks(tela.DBENSU, QStringLiteral("4455"));
        QTest::keyClicks(tela.DBEAutorizacao, QStringLiteral("ab12"));
        // F2: the rest on a new line like this one, moved to the TEF API network.
        QTest::keyClick(&tela, Qt::Key_F2);
        QCOMPARE(m_cartoes->RecordCount(), 2);
        QCOMPARE(tela.DBEValor->text(), QStringLiteral("50,00"));
        escolhe(tela.DBCRede, QStringLiteral("2-PAGO"));
        QTest::keyClick(&tela, Qt::Key_F8);
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('|'))));
        QCOMPARE(tela.result(), int(QDialog::Accepted));
        m_cartoes->First();
        QCOMPARE(m_cartoes->FieldByName(QStringLiteral("AUTORIZACAO"))->AsString(), QStringLiteral("AB12"));
        QCOMPARE(tef(), QStringList{"1/1 1 50"});
        QCOMPARE(m_tefApi->Pendentes().size(), 1);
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
        QVERIFY(r.Confirma().ok);
        QCOMPARE(m_tefApi->Pendentes().size(), 1);
        const TPdvTEFResp cartao = m_tefApi->Pendentes().first();
        PafAuxiliaryFile aux;
        ServicosFechamento programa(*m_f.dm, aux);
        TPdvTEFD *tef = programa.Tef();
        QVERIFY(tef && tef->TemTransacoesPendentes());
        tef->ImprimirTransacoesPendentes();
        QVERIFY(!tef->TemTransacoesPendentes());
        QCOMPARE(m_tefApi->Confirmadas().size(), 1);
        QVERIFY(QFile::exists(TComprovantesTefApi::ArquivoComprovante(cartao)));

        m_cartoes->EmptyDataSet();
        m_cdsTef->EmptyDataSet();
        linhas({"2 1 1 1 30.00 S - -"});
        auto outra = regras(QStringLiteral("30.00"));
        QVERIFY(outra.Confirma().ok);
        QVERIFY(tef->TemTransacoesPendentes());
        tef->CancelarTransacoesPendentes();
        QVERIFY(!tef->TemTransacoesPendentes());
        QCOMPARE(m_tefApi->Desfeitas().size(), 1);
        QCOMPARE(m_tefApi->Confirmadas().size(), 1);
    }
};

PDV_TEST_MAIN(TstMovVendaPagtoMultiCartaoRules)
#include "tst_movvendapagtomulticartao_rules.moc"
