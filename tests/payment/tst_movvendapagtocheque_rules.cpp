// The cheques of the payment form on the sale screen's instalments: the CMC7 line captured, the
// cheques numbered in turn, the four device models read and printed through their emulator (the
// dot-matrix cheque on the recorded 24-line page), the returned-cheque rule of an issuer, and the
// cheque-guarantee query's checks and capture.
#include <payment/conchequeexpress_rules.h>
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtocheque_rules.h>

#include <core/clientdataset.h>
#include <core/checkdigits.h>
#include <core/dm.h>
#include <core/screenhelpers.h>
#include <core/textpage.h>
#include <sale/movvenda_finaliza.h>
#include <sale/movvenda_pagamento.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/textpagerecorder.h>

#include <QtTest/QTest>

#include <tests/support/testmain.h>

// The tests work on a real sale screen. vendaEmCheques() opens it and has the payment rules split
// the sale into instalments, regras() builds the cheque rules over the same screen, and parcelas()
// is the dataset through which the tests see what those rules wrote.
class TstMovVendaPagtoChequeRules : public QObject {
    Q_OBJECT

    // The labels of the cheque page.
    struct Rotulos : TVisaoCheque {
        // Messages accumulate because leituraCheque() has to look one entry back after a
        // successful read; of the device replies only the latest is kept.
        QStringList mensagens;
        QString resposta;
        void MensagemImpressora(const QString &t) override { mensagens << t; }
        void Resposta(const QString &t) override { resposta = t; }
    };

    VendaFixture m_f;
    FakeServicosVenda m_servicos;
    FakeFechamento m_fechamento;
    // m_pagto is built on the screen's rules and instalment page, so it must go before m_tela. The
    // declaration order gives that on destruction, and cleanup() does it explicitly.
    std::unique_ptr<TFrmMovVenda> m_tela;
    std::unique_ptr<TMovVendaPagtoRules> m_pagto;
    TestSupport::TextPageRecorder m_papel;
    Rotulos m_rotulos;

    // This dataset and the instalments below belong to the open screen, so both accessors are
    // valid only between vendaEmCheques() and cleanup().
    TClientDataSet &cab() const { return m_tela->Rules().CDSCadastro(); }
    TClientDataSet &parcelas() const { return m_tela->Rules().CDSParcelas(); }
    // Reads the current record, so the result depends on where the last rule call or loop left the
    // dataset; tests call First() before reading.
    QString chq(const char *campo) const { return parcelas().FieldByName(QLatin1String(campo))->AsString().trimmed(); }

    // The sale 81 of 300 in three cheques ("30/60/90"), due from 15/02/2026, header in edit.
    void vendaEmCheques()
    {
        // The open cash register, the coupon and sale 81 are all in place before the screen is
        // opened on them.
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        m_f.vendaAberta(81, VendaFixture::serie(), Currency(300), {QStringLiteral("300")});
        m_tela.reset(abreTelaVenda());
        QVERIFY(m_tela);
        // The header must be in edit before its fields are set, and it is left in edit for the
        // rules that write to it later.
        cab().Edit();
        const auto poe = [this](const char *c, const QVariant &v) { cab().FieldByName(QLatin1String(c))->SetValue(v); };
        poe("MOV_DTE", QDate(2026, 1, 15));
        // Condition 2 is the "30/60/90" row inserted by init(); the payment rules take the number
        // of instalments and their due dates from it.
        poe("MOV_CDP", 2);
        poe("MOV_FLJ", 2);
        poe("MOV_FPA", QStringLiteral("2"));
        poe("MOV_TPC", QStringLiteral("CPF"));
        poe("MOV_INC", QStringLiteral("52998224725"));
        // 300 over three instalments gives 100,00 for each, the amount impressao_data() expects on
        // the printed cheque.
        cab().FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(Currency(300));
        auto *finaliza = m_tela->findChild<TMovVendaFinaliza *>();
        QVERIFY(finaliza);
        m_pagto = std::make_unique<TMovVendaPagtoRules>(*m_f.dm, m_tela->Rules(), finaliza->Parcelas(), m_servicos);
        // The payment rules are created after the header is filled, and the three instalments are
        // expected as soon as Cria() returns.
        m_pagto->Cria();
        QCOMPARE(parcelas().RecordCount(), 3);
        // Leaves the first instalment current, which is where the tests start to edit, capture and
        // print.
        parcelas().First();
    }
    // The sale must already be open, as the rules take the screen's rules by reference. The labels
    // go in by reference too, so a test can read m_rotulos after each call.
    std::unique_ptr<TMovVendaPagtoChequeRules> regras(int modelo)
    {
        TOpcoesCheque o;
        o.modelo = modelo;
        // The name has to match the printer that init() lists as installed in m_papel.
        o.localImpressora = QStringLiteral("EPSON LX");
        return std::make_unique<TMovVendaPagtoChequeRules>(*m_f.dm, m_tela->Rules(), m_servicos,
                                                           m_f.dm->RDPDocumento(), m_rotulos, o, QDate(2026, 1, 15));
    }
    // The cast is unchecked: it relies on the fake services handing out a ChequePrinterEmulator as
    // their cheque printer.
    ChequePrinterEmulator &dispositivo() { return static_cast<ChequePrinterEmulator &>(m_servicos.impressoraCheque()); }
    // A reader's reply: status, bank 237, agency 1234, account 0012345678, number 000501, clearing 018.
    static QString respostaLeitura(const QString &status = QStringLiteral("000"))
    {
        // The reply has no separators, so fields are told apart by position: 1 + 3 + 3 + 4 + 10 +
        // 6 + 3 = 30 characters. With status 000 it reads X00023712340012345678000501018.
        return QStringLiteral("X") + status + QStringLiteral("237") + QStringLiteral("1234") + QStringLiteral("0012345678")
             + QStringLiteral("000501") + QStringLiteral("018");
    }

private slots:
    void initTestCase()
    {
        // Runs once, ahead of the first init(), so the variable is already set when the first data
        // module is built.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/cheque-data")));
    }
    void init()
    {
        // Fresh objects replace the old ones, so replies, recorded labels and pages do not carry
        // over. This also drops callbacks that captured locals of an earlier test by reference.
        m_servicos = FakeServicosVenda();
        m_rotulos = Rotulos();
        m_papel = TestSupport::TextPageRecorder();
        m_papel.instaladas = {QStringLiteral("EPSON LX")};
        // These settings are written as text by the loop below and by the tests themselves; the
        // list is filled before monta() sets the fixture up.
        m_f.camposTexto = {QStringLiteral("PRS_GAUP"), QStringLiteral("PRS_TCH"),  QStringLiteral("PRS_UCS"),
                           QStringLiteral("PRS_ACHD"), QStringLiteral("PRS_GIDC"), QStringLiteral("PRS_CNM"),
                           QStringLiteral("PRS_ILV"),  QStringLiteral("PRS_FIC"),  QStringLiteral("MUN_NOM"),
                           QStringLiteral("PRS_BCC"),  QStringLiteral("PRS_PLC"),  QStringLiteral("PRS_CPC")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The data module exists only after monta(), and the services were replaced above, so the
        // pointer has to be set again for every test.
        m_servicos.dm = m_f.dm.get();
        // The screens are registered before vendaEmCheques() asks abreTelaVenda() for one.
        RegistraTelasVenda(*m_f.dm, m_servicos, m_fechamento);
        m_f.dm->pArquivoAuxiliar()->Ok = true;
        // Pages now go to the recorder instead of a printer; cleanup() takes it off again.
        m_f.dm->RDPDocumento().SetDispositivo(&m_papel);
        // The base settings for every test. LOJA MODELO, CURITIBA and the asterisk come back in
        // the expected printouts; a test that needs another value writes it after this.
        for (const auto &[campo, valor] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"PRS_GAUP", "N"}, {"PRS_TCH", "S"}, {"PRS_UCS", "N"}, {"PRS_GIDC", "2"}, {"PRS_CNM", "LOJA MODELO"},
                 {"PRS_ILV", "*"}, {"PRS_FIC", "1"}, {"MUN_NOM", "CURITIBA"}})
            m_f.setting(campo, QString::fromLatin1(valor));
        // The instalments fall 31, 59 and 90 days after the sale. From 15/01/2026 that is 15/02,
        // 15/03 and 15/04, so the day of the month stays 15.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_C02, CDP_C03) "
                                "values (2, '30/60/90', 'F', 2, 31, 59, 90)"));
        // The sale's header refers to form 2, so the forms must exist before the screen is opened.
        for (int k = 1; k <= 9; ++k)
            m_f.exec(QStringLiteral("insert into FORMAPAGTO (FPA_COD, FPA_NOM) values (?, ?)"),
                     {k, QStringLiteral("FORMA %1").arg(k)});
    }
    void cleanup()
    {
        // Teardown runs from user to used: the recorder is detached while the data module still
        // exists, then the payment rules go, then the screen they refer to, and last the fixture.
        m_f.dm->RDPDocumento().SetDispositivo(nullptr);
        m_pagto.reset();
        m_tela.reset();
        m_f.desmonta();
    }

    // Only a line longer than 30 characters is cut, by its digits alone.
    void captura_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<QString>("dados");
        // The line has 34 characters, 30 of them digits. Without the separators it reads 237,
        // 1234, 5, 018, 000123, 4, 5, 0012345678, 9: bank, agency, number and account are kept,
        // and the number loses its leading zeros.
        QTest::newRow("linha CMC7 com separadores") << "<23712345<0180001234>500123456789:" << true
                                                    << "237|1234|123|0012345678";
        // This also holds 30 digits, but the whole line is just 30 characters long, so it is
        // refused and the cheque stays empty.
        QTest::newRow("30 caracteres descartados") << "123456789012345678901234567890" << false << "|||";
    }
    void captura()
    {
        QFETCH(QString, linha);
        QFETCH(bool, aceita);
        vendaEmCheques();
        auto r = regras(TOpcoesCheque::Nenhum);
        // Captura() writes into the current instalment, which has to be in edit beforehand.
        parcelas().Edit();
        QCOMPARE(r->Captura(linha), aceita);
        parcelas().First();
        // The number is tested as an integer first, so an unset or zero number shows as an empty
        // part and the refused row compares as "|||".
        QTEST(QStringList({chq("CHQ_BCO"), chq("CHQ_AGE"), parcelas().FieldByName(QStringLiteral("CHQ_NRO"))->AsInteger()
                                                               ? chq("CHQ_NRO")
                                                               : QString(),
                           chq("CHQ_CTA")})
                  .join(QLatin1Char('|')),
              "dados");
        if (aceita)
            QCOMPARE(parcelas().RecNo(), 1);
    }

    // The first cheque numbered 501: the empty ones after it take the next numbers and its bank
    // data.
    void numeracao()
    {
        vendaEmCheques();
        auto r = regras(TOpcoesCheque::Nenhum);
        TClientDataSet &p = parcelas();
        p.First();
        p.Edit();
        p.FieldByName(QStringLiteral("CHQ_BCO"))->SetAsString(QStringLiteral("001"));
        p.FieldByName(QStringLiteral("CHQ_AGE"))->SetAsString(QStringLiteral("3344"));
        p.FieldByName(QStringLiteral("CHQ_CTA"))->SetAsString(QStringLiteral("998877"));
        p.FieldByName(QStringLiteral("CHQ_NRO"))->SetAsInteger(501);
        // The first cheque is posted before the copy, so the rules start from stored values.
        p.Post();
        // The copy goes through the following instalments and must come back to the one it started
        // from, which the RecNo() check confirms.
        r->CopiaDadosCheque(1);
        QCOMPARE(p.RecNo(), 1);
        QStringList cheques;
        // chq() reads the current record, so moving through the dataset collects one line per
        // cheque: 501, then 502 and 503 with the same bank, agency and account.
        for (p.First(); !p.Eof(); p.Next())
            cheques << QStringLiteral("%1 %2 %3 %4").arg(chq("CHQ_NRO"), chq("CHQ_BCO"), chq("CHQ_AGE"), chq("CHQ_CTA"));
        QCOMPARE(cheques, (QStringList{"501 001 3344 998877", "502 001 3344 998877", "503 001 3344 998877"}));
    }

    // F7 on each reader: the reply parsed into the cheque, or the device's refusal on the labels
    // or in a box; the input is never left blocked.
    void leituraCheque_data()
    {
        // "mensagem" is the text carried by the returned Result and "rotulo" the text shown on the
        // labels; a device problem can end up in either. An empty "cheque" means the instalment
        // must stay without a number.
        QTest::addColumn<int>("modelo");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("falha");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("cheque");
        const int perto = TOpcoesCheque::PertoChek, pay = TOpcoesCheque::PertoPay;
        QTest::newRow("PertoChek lê o cheque") << perto << respostaLeitura() << "" << "" << ""
                                               << "237 1234 0012345678 501 018";
        QTest::newRow("PertoChek status 005") << perto << respostaLeitura(QStringLiteral("005")) << "" << ""
                                              << "Erro nº 5 Leitura dos caracteres magnéticos inválida." << "";
        // The status in this reply is 000, but the text ends after the bank, so the length has to
        // be checked before the fields are cut out.
        QTest::newRow("PertoChek resposta curta") << perto << "X000237" << "" << ""
                                                  << "Erro na leitura! Tente novamente." << "";
        QTest::newRow("PertoChek falha no envio") << perto << respostaLeitura() << "envio"
                                                  << "Erro na transmissão do comando!" << "" << "";
        // The prompt remains the last label, since the failure itself is reported through the
        // Result.
        QTest::newRow("PertoChek falha na recepção") << perto << respostaLeitura() << "recepcao"
                                                     << "Erro na recepção do comando!" << "Insira o cheque" << "";
        // The same status 005 that PertoChek rejects is ignored by this model, and the cheque is
        // filled from the reply.
        QTest::newRow("PertoPay lê sem olhar o status") << pay << respostaLeitura(QStringLiteral("005")) << "" << "" << ""
                                                        << "237 1234 0012345678 501 018";
        // The emulator has a good reply ready, yet the cheque stays empty: without a reader model
        // the device's answer is not used.
        QTest::newRow("sem leitora passa adiante") << int(TOpcoesCheque::Matricial) << respostaLeitura() << "" << "" << ""
                                                   << "";
    }
    void leituraCheque()
    {
        QFETCH(int, modelo);
        QFETCH(QString, resposta);
        QFETCH(QString, falha);
        QFETCH(QString, rotulo);
        vendaEmCheques();
        ChequePrinterEmulator &d = dispositivo();
        // '=' is the command that makes the device read a cheque; the emulator answers it with
        // this row's reply.
        d.setResposta(QLatin1Char('='), resposta);
        // The second argument picks the stage that fails: true for receiving the reply, false for
        // sending the command.
        if (!falha.isEmpty())
            d.setFalha(QLatin1Char('='), falha == QLatin1String("recepcao"));
        auto r = regras(modelo);
        MessageRecorder mensagens;
        const Result<> res = r->Leitura();
        QTEST(res.message(), "mensagem");
        // After a successful read one more label follows the expected one, so it is second from
        // the end; otherwise it is the last. value() returns an empty string for an index out of
        // range, so missing labels fail the comparison instead of crashing.
        if (!rotulo.isEmpty())
            QCOMPARE(m_rotulos.mensagens.value(m_rotulos.mensagens.size() - (res ? 2 : 1)), rotulo);
        if (rotulo == QLatin1String("Erro na leitura! Tente novamente."))
            QCOMPARE(m_rotulos.resposta, resposta);
        // A successful read moves on to another instalment, so the test goes back to the one that
        // received the data.
        parcelas().First();
        QTEST(parcelas().FieldByName(QStringLiteral("CHQ_NRO"))->AsInteger()
                  ? QStringLiteral("%1 %2 %3 %4 %5").arg(chq("CHQ_BCO"), chq("CHQ_AGE"), chq("CHQ_CTA"), chq("CHQ_NRO"),
                                                         chq("CHQ_CMP"))
                  : QString(),
              "cheque");
        if (res) {
            // A cheque read moves to the next instalment; the reader ejects it.
            QCOMPARE(m_tela->Rules().CDSParcelas().RecordCount(), 3);
            if (modelo == TOpcoesCheque::PertoChek)
                QVERIFY(d.chamadas().contains(QStringLiteral("EnvComm(>)")));
        }
        // Checked for every row, including the transmission failures, because a path that returned
        // early with the input blocked would leave the cashier locked out.
        QVERIFY(!entradaUsuarioBloqueada());
    }

    // F9 on each printer: the commands and the page as the device gets them, and its refusals.
    void impressao_data()
    {
        // "resultado" is what the emulator returns for the Bematech call. An empty "chamadas"
        // means the calls are not compared, not that none are expected.
        QTest::addColumn<int>("modelo");
        QTest::addColumn<QString>("banco");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("chamadas");
        // 150126 is the date given in regras() and 15/02/2026 the first due date. In the last
        // command the amount 100,00 appears as 000000010000, in cents, just before bank 237.
        QTest::newRow("PertoChek") << int(TOpcoesCheque::PertoChek) << "237" << 1 << ""
                                   << QStringList{"EnvComm(!150126)", "EnvComm(+BOM P/ 15/02/2026)", "EnvComm(#CURITIBA)",
                                                  "EnvComm(=)", "EnvComm(;1000000010000237)"};
        // This model takes the whole cheque in one call, with the amount as 100,00 and a
        // four-digit year in the date.
        QTest::newRow("Bematech") << int(TOpcoesCheque::BematechDP20) << "237" << 1 << ""
                                  << QStringList{"Bematech_DP_ImprimeCheque(237|100,00|LOJA MODELO|CURITIBA|15012026|"
                                                 "BOM P/ 15/02/2026)"};
        QTest::newRow("Bematech sem o banco no arquivo") << int(TOpcoesCheque::BematechDP20) << "237" << -3
                                                         << "Banco não encontrado no arquivo de bancos. Verifique."
                                                         << QStringList{};
        QTest::newRow("Bematech sem comunicação") << int(TOpcoesCheque::BematechDP20) << "237" << 0
                                                  << "Erro de comunicação com a impressora. Verifique." << QStringList{};
        // The emulator would report success here, so the refusal must come from the rules' own
        // check of the bank.
        QTest::newRow("Bematech banco 000") << int(TOpcoesCheque::BematechDP20) << "000" << 1
                                            << "Favor informar o banco do cheque!" << QStringList{};
        QTest::newRow("matricial banco 000") << int(TOpcoesCheque::Matricial) << "000" << 1
                                             << "Favor informar o banco do cheque!" << QStringList{};
    }
    void impressao()
    {
        QFETCH(int, modelo);
        QFETCH(QString, banco);
        QFETCH(int, resultado);
        QFETCH(QStringList, chamadas);
        vendaEmCheques();
        ChequePrinterEmulator &d = dispositivo();
        // Printing on the PertoChek also sends '=', so the emulator needs a valid reply for this
        // test as well.
        d.setResposta(QLatin1Char('='), respostaLeitura());
        d.setResultadoBematech(resultado);
        // Cleared after the sale is set up, so that only the calls made by Imprime() are compared.
        d.limpaChamadas();
        TClientDataSet &p = parcelas();
        p.First();
        p.Edit();
        p.FieldByName(QStringLiteral("CHQ_BCO"))->SetAsString(banco);
        p.Post();
        auto r = regras(modelo);
        const Result<> res = r->Imprime();
        QTEST(res.message(), "mensagem");
        QStringList feitas;
        // Receiving and port-polling entries are left out, so the expected lists hold just the
        // commands sent and do not depend on how often the port was asked.
        for (const QString &c : d.chamadas())
            if (!c.startsWith(QLatin1String("RecComm")) && !c.startsWith(QLatin1String("SerialBusy")))
                feitas << c;
        if (!chamadas.isEmpty())
            QCOMPARE(feitas, chamadas);
        // The one dot-matrix row has bank 000, so nothing may reach the paper.
        if (modelo == TOpcoesCheque::Matricial)
            QCOMPARE(m_papel.saidas.size(), 0);
    }

    // The dot-matrix cheque of a bank without a layout of its own is laid out by layout 1, on a
    // page of 24 lines of the layout's width.
    void matricialLayoutUm()
    {
        m_f.exec(QStringLiteral("update or insert into CHEQUELAYOUT (CHL_COD, CHL_TAM, CHL_LVR, CHL_CVR, CHL_LE1, CHL_CE1, "
                                "CHL_LE2, CHL_LNM, CHL_LDT, CHL_CDI, CHL_CAN) values (1, 80, 2, 60, 5, 14, 7, 9, 11, 42, 60) "
                                "matching (CHL_COD)"));
        vendaEmCheques();
        TClientDataSet &p = parcelas();
        p.First();
        p.Edit();
        p.FieldByName(QStringLiteral("CHQ_BCO"))->SetAsString(QStringLiteral("341"));
        // The amount is chosen so that its words overflow the first line: 49 characters fit,
        // breaking "cinquenta" in the middle. The other 20, with a trailing space, and 58
        // asterisks make 78, which from column 2 stays within the 80 columns.
        p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency::fromString(QStringLiteral("1234.56")));
        p.Post();
        auto r = regras(TOpcoesCheque::Matricial);
        QVERIFY(r->Imprime());
        QCOMPARE(m_papel.saidas.size(), 1);
        const TextPageJob &job = m_papel.ultimo();
        QCOMPARE(job.opcoes.linhas, 24);
        // The width comes from CHL_TAM in the layout row, while the 24 lines are the fixed height
        // of the cheque page.
        QCOMPARE(job.opcoes.colunas, 80);
        QCOMPARE(job.opcoes.linhasPorPolegada, 8);
        QCOMPARE(job.opcoes.impressoraEscolhida, QStringLiteral("EPSON LX"));
        // The amount in words runs on the second line with the filler after it.
        QCOMPARE(m_papel.lista(),
                 (QStringList{"1:2:62=[0] (1.234,56)", "1:5:14=[0] um mil, duzentos e trinta e quatro reais e cinque",
                              "1:7:2=[0] nta e seis centavos " + QString(58, QLatin1Char('*')), "1:9:3=[0] LOJA MODELO",
                              "1:11:42>[0] CURITIBA  15", "1:11:45=[0] JANEIRO", "1:11:60=[0] 2026",
                              "1:18:43=[0] BOM P/  15/02/2026"}));
        // Moved on to the next cheque.
        QCOMPARE(p.RecNo(), 2);
    }

    // PRS_ACHD for an issuer with returned cheques.
    void chequeDevolvido_data()
    {
        // "senha" is the answer to the manager's password and "portao" that of the authorization
        // service. "consultou" tells whether the issuer's returned cheques were looked up at all.
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("portao");
        QTest::addColumn<bool>("resultado");
        QTest::addColumn<bool>("consultou");
        QTest::addColumn<QString>("aviso");
        // The first line comes from the rules; the second is the text returned by the lookup,
        // passed on unchanged.
        const QString aviso = QStringLiteral("Emitente com cheque(s) devolvido(s)! \nTotal emitido(s): 3 Total devolvido(s): 1");
        QTest::newRow("N não consulta") << "N" << false << false << true << false << "";
        QTest::newRow("A avisa e segue") << "A" << false << false << true << true << aviso;
        // Same warning as under "A"; the difference is that the issuer is refused.
        QTest::newRow("S avisa e recusa") << "S" << false << false << false << true << aviso;
        // The authorization would be granted in this row, so the refusal shows that a rejected
        // password is enough to stop.
        QTest::newRow("L senha recusada") << "L" << false << true << false << true << "";
        QTest::newRow("L senha e portão") << "L" << true << true << true << true << "";
        // The password would be refused here and the issuer still passes, so this mode depends on
        // the authorization alone.
        QTest::newRow("F pelo portão") << "F" << false << true << true << true << "";
    }
    void chequeDevolvido()
    {
        QFETCH(QString, modo);
        QFETCH(bool, senha);
        QFETCH(bool, portao);
        QFETCH(bool, consultou);
        QFETCH(QString, aviso);
        vendaEmCheques();
        m_f.setting("PRS_ACHD", modo);
        bool perguntou = false;
        // The flag is captured by reference, so the callback is valid only during this test;
        // init() replaces the services before the next one.
        m_servicos.devolvidosEmitente = [&perguntou](const QString &, const QString &) {
            perguntou = true;
            return QStringLiteral("Total emitido(s): 3 Total devolvido(s): 1");
        };
        m_servicos.senhaGerente = [senha](const QString &) { return senha; };
        QString chave;
        m_servicos.autoriza = [&chave, portao](const QString &c, int, const QString &, const QString &, TListaOcorrencia *) {
            chave = c;
            return portao;
        };
        MessageRecorder mensagens;
        auto r = regras(TOpcoesCheque::Nenhum);
        QTEST(r->VerificaChequeDevolvido(QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("Emitente")),
              "resultado");
        QCOMPARE(perguntou, consultou);
        QCOMPARE(mensagens.texts(MessageKind::Information).join(QLatin1Char('|')), aviso);
        // These are the rows in which the authorization is reached, and it must be asked under the
        // name of the setting. Under "L" it comes after an accepted password.
        if (modo == QLatin1String("F") || (modo == QLatin1String("L") && senha))
            QCOMPARE(chave, QStringLiteral("PRS_ACHD"));
    }

    // The outside issuer's document and the sale's issuer: the kind by the check digits, the
    // registered customer's data, the screening's refusal sending the focus back.
    void emitentes()
    {
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DDD, CLI_FON, CLI_INE) "
                                "values ('CPF', '11144477735', 'JOSE TERCEIRO', '41', '99887766', '1234567')"));
        vendaEmCheques();
        auto r = regras(TOpcoesCheque::Nenhum);
        MessageRecorder mensagens;
        TClientDataSet &p = parcelas();
        // The rule reads CHQ_EIN and writes the kind, name and phone into the same record, so the
        // instalment has to be in edit.
        p.Edit();
        p.FieldByName(QStringLiteral("CHQ_EIN"))->SetAsString(QStringLiteral("11144477735"));
        QVERIFY(r->SaiInscricaoTerceiro());
        QCOMPARE(QStringList({chq("CHQ_ETI"), chq("CHQ_ENO"), chq("CHQ_EDD"), chq("CHQ_EFO"), chq("CHQ_EIE")}),
                 (QStringList{"CPF", "JOSE TERCEIRO", "41", "99887766", "1234567"}));
        // The last digit is wrong: the valid number ends in 81. The call still succeeds, but the
        // field is emptied and a message box tells the cashier.
        p.FieldByName(QStringLiteral("CHQ_EIN"))->SetAsString(QStringLiteral("11222333000182"));
        QVERIFY(r->SaiInscricaoTerceiro());
        QVERIFY(chq("CHQ_EIN").isEmpty());
        QCOMPARE(mensagens.texts(MessageKind::Information), QStringList{QStringLiteral("CNPJ Incorreto. Favor Verificar !")});
        p.Post();

        // Ten digits fit neither a CPF nor a CNPJ. Unlike the outside issuer's document, this
        // error comes back in the Result and names the field to return to.
        cab().FieldByName(QStringLiteral("MOV_INE"))->SetAsString(QStringLiteral("1114447773"));
        const Result<> curto = r->SaiEmitente();
        QCOMPARE(curto.message(), QStringLiteral("Inscrição CPF/CNPJ inválida!"));
        QCOMPARE(r->Foco(), QStringLiteral("DBEEmitente"));
        // An issuer with returned cheques under "S" is refused, and asked again the next time.
        m_f.setting("PRS_ACHD", QStringLiteral("S"));
        m_servicos.devolvidosEmitente = [](const QString &, const QString &) { return QStringLiteral("Total devolvido(s): 2"); };
        cab().FieldByName(QStringLiteral("MOV_INE"))->SetAsString(QStringLiteral("11144477735"));
        // The issuer is refused, yet the next checks find name and kind filled in: the
        // registration's data is written to the header even when the screening says no.
        QVERIFY(!r->SaiEmitente());
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_NME"))->AsString(), QStringLiteral("JOSE TERCEIRO"));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_TPE"))->AsString(), QStringLiteral("CPF"));
        QVERIFY(!r->SaiEmitente());
        // Under "A" the issuer is warned about and accepted, and from then on counts as screened;
        // the refusals above did not have that effect.
        m_f.setting("PRS_ACHD", QStringLiteral("A"));
        QVERIFY(r->SaiEmitente());
        // Once warned, the same issuer is not screened again.
        mensagens.clear();
        QVERIFY(r->SaiEmitente());
        QVERIFY(mensagens.texts(MessageKind::Information).isEmpty());

        // Chosen in the customer list: the outside issuer takes the registration's data; a new
        // issuer with returned cheques under "S" is refused.
        QVERIFY(r->TerceiroEscolhido(QStringLiteral("CPF"), QStringLiteral("11144477735"), QStringLiteral("JOSE")));
        // Area code 41 was not passed in the call, so it must come from the customer's
        // registration. The label for the identity field becomes RG for a CPF.
        QCOMPARE(QStringList({chq("CHQ_ETI"), chq("CHQ_EIN"), chq("CHQ_EDD"), chq("LabelInscricao")}),
                 (QStringList{"CPF", "11144477735", "41", "RG"}));
        m_f.setting("PRS_ACHD", QStringLiteral("S"));
        // The lookup callback set above is still active, so this new issuer also has returned
        // cheques. The chosen name stays in the header despite the refusal.
        const Result<> escolhido = r->EmitenteEscolhido(QStringLiteral("CPF"), QStringLiteral("52998224725"),
                                                        QStringLiteral("MARIA"));
        QVERIFY(!escolhido);
        QCOMPARE(r->Foco(), QStringLiteral("DBEEmitente"));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_NME"))->AsString(), QStringLiteral("MARIA"));
    }

    // The guarantee query: the document checked by its digits, the kinds by the settings, the
    // "Captura" kind refused, the control digit following the cheque number, and the capture.
    void consultaChequeExpress()
    {
        m_f.setting("PRS_BCC", QStringLiteral("N"));
        m_f.setting("PRS_PLC", QStringLiteral("S"));
        m_f.setting("PRS_CPC", QStringLiteral("S"));
        // Built after the three settings are written, since they decide which kinds of query are
        // enabled.
        TConChequeExpressRules r(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), m_servicos.impressoraCheque(), 1,
                                 QString(), QString(), QDate(2026, 1, 15));
        QCOMPARE(r.AvisoLogon(), QStringLiteral("Favor Informar o Logon e Senha antes de gerar a consulta!"));
        // PRS_BCC is "N", so its kind is missing from the list, while the two settings with "S"
        // each contribute one.
        QCOMPARE(r.Habilitadas(), (QList<TConsultaChequeExpress>{TConsultaChequeExpress::Plus,
                                                                 TConsultaChequeExpress::Captura}));
        // A new query takes its due date from the date given to the constructor.
        TDadosChequeExpress d = r.Novo();
        QCOMPARE(d.vencimento, QDate(2026, 1, 15));
        d.documento = QStringLiteral("11222333000182");
        // SaiDocumento() works on the caller's structure: a wrong check digit clears the document
        // there, and a valid one, as below, also sets the kind.
        const Result<> errado = r.SaiDocumento(d);
        QCOMPARE(errado.message(), QStringLiteral("Favor Informar o CPF ou CNPJ do Cliente!"));
        QVERIFY(d.documento.isEmpty());
        d.documento = QStringLiteral("11222333000181");
        QVERIFY(r.SaiDocumento(d));
        QCOMPARE(d.tipo, QStringLiteral("CNPJ"));
        // Without a cheque number only the document is needed.
        QVERIFY(r.Consulta(d, TConsultaChequeExpress::Plus));
        QCOMPARE(r.Consulta(d, TConsultaChequeExpress::Captura).message(),
                 QStringLiteral("Favor Capturar as informações do cheque!"));
        // With a number present the query concerns a specific cheque. The same document that
        // passed a moment ago is now refused until the bank is given, and the focus points to that
        // field.
        d.numero = QStringLiteral("123");
        TConChequeExpressRules::SaiNumero(d);
        QCOMPARE(d.digito, QStringLiteral("6"));
        QCOMPARE(r.Consulta(d, TConsultaChequeExpress::Plus).message(), QStringLiteral("Favor Informar o Banco!"));
        QCOMPARE(r.Foco(), QStringLiteral("EdtBanco"));
        d.numero.clear();
        // Removing the number must remove its digit too, or the old "6" would stay beside an empty
        // number.
        TConChequeExpressRules::SaiNumero(d);
        QVERIFY(d.digito.isEmpty());

        // The serial reader's capture fills the cheque; a bad status stays on the label.
        dispositivo().setResposta(QLatin1Char('='), respostaLeitura());
        QVERIFY(r.Captura(d, m_rotulos));
        // The number keeps its leading zeros here, whereas the instalment's CHQ_NRO shows 501. The
        // control digit is filled by the capture itself, without a call to SaiNumero().
        QCOMPARE(QStringList({d.banco, d.agencia, d.conta, d.numero, d.digito}),
                 (QStringList{"237", "1234", "0012345678", "000501", DigitoControleCheque(QStringLiteral("000501"))}));
        dispositivo().setResposta(QLatin1Char('='), respostaLeitura(QStringLiteral("016")));
        // The query form handles the status like the PertoChek read: a code other than 000 fails,
        // and the label shows it without leading zeros, 016 as 16.
        QVERIFY(!r.Captura(d, m_rotulos));
        QCOMPARE(m_rotulos.mensagens.last(), QStringLiteral("Erro nº 16 Dígito verificador do cheque não confere."));
    }
};

PDV_TEST_MAIN(TstMovVendaPagtoChequeRules)
#include "tst_movvendapagtocheque_rules.moc"
