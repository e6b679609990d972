// The parties and the cheques of the fiscal-note sale's payment form on that sale's header and
// instalments: the customer's document kind and look-up by method, the guide's code, the
// seller's password, the cheques numbered on, the cheque printer's commands and the issuers'
// screening.
#include <payment/movvendapagtocheque_rules.h>
#include <payment/movvendapagtonotafiscal_rules.h>
#include <payment/movvendapagtopartes_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <platform/cheque/impressoracheque.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvendanotafiscal_rules.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testmain.h>

#include <QtTest/QTest>

// Exercises the party, cheque and payment rules directly, without building a form, on a sale held
// in memory. A test first writes the settings and rows it needs, then calls abreVenda, which
// builds m_venda and, on top of it, m_regras; the party rules are then made in the test and the
// cheque rules by cheques(). They all work on the sale's own header and instalment datasets, so a
// test puts values in through poe or the instalment row, calls one rule, and reads the effect back
// with texto and chq. Nothing built on the sale may be used before abreVenda has run.
class TstMovVendaPagtoNotaFiscalPartes : public QObject {
    Q_OBJECT

    // The labels of the cheque page.
    struct Rotulos : TVisaoCheque {
        QStringList mensagens;
        void MensagemImpressora(const QString &t) override { mensagens << t; }
        void Resposta(const QString &) override {}
    };

    // Declared ahead of the rules, so it is destroyed after them: both rule objects are
    // constructed on its data module and services.
    NotaFiscalFixture m_f;
    std::unique_ptr<TMovVendaNotaFiscalRules> m_venda;
    // Constructed from *m_venda and its instalments, so it has to be dropped before the sale is.
    std::unique_ptr<TMovVendaPagtoNotaFiscalRules> m_regras;
    Rotulos m_rotulos;

    TClientDataSet &cab() const { return m_venda->CDSCadastro(); }
    TClientDataSet &parcelas() const { return m_venda->CDSParcelas(); }
    QString texto(const char *campo) const { return cab().FieldByName(QLatin1String(campo))->AsString().trimmed(); }
    // Reads whichever instalment the cursor is on, so the caller positions the dataset first;
    // numeracao relies on this while it walks the rows.
    QString chq(const char *campo) const { return parcelas().FieldByName(QLatin1String(campo))->AsString().trimmed(); }
    // Writes to the header without posting. The header has to be in edit or insert by then, which
    // abreVenda takes care of before its first call.
    void poe(const char *campo, const QVariant &valor) { cab().FieldByName(QLatin1String(campo))->SetValue(valor); }

    // A sale of 300.00 rung up in memory on "30/60/90" with method `forma`, dated 15/01/2026.
    void abreVenda(const QString &forma)
    {
        m_venda = std::make_unique<TMovVendaNotaFiscalRules>(*m_f.dm, m_f.servicos, m_f.redistribui);
        m_venda->Carrega();
        // One product is enough to get an item row. Its own price does not matter, as the lines
        // below overwrite it with 300.00, an amount that splits into three equal cheques of
        // 100.00.
        QVERIFY(m_venda->EdtProduto(QStringLiteral("101")));
        TClientDataSet &i = m_venda->CDSItens();
        i.Edit();
        i.FieldByName(QStringLiteral("MOI_PRU"))->SetAsCurrency(Currency(300));
        i.FieldByName(QStringLiteral("SUBTOTAL"))->SetAsCurrency(Currency(300));
        i.Post();
        // Field writes need a dataset in edit or insert. The header may already be in one of them
        // after the product was entered, so Edit is called only from browse.
        if (cab().State() == dsBrowse)
            cab().Edit();
        m_venda->CalculaTotalVenda();
        // Same day as the one cheques() passes to the cheque rules. A fixed date keeps the due
        // dates and the printed text independent of the day the test runs.
        poe("MOV_DTE", QDate(2026, 1, 15));
        poe("MOV_CDP", 2);
        // Zero, like CDP_FLJ in the condition row: the condition fixes no method, so the one given
        // in `forma` stands.
        poe("MOV_FLJ", 0);
        poe("MOV_FPA", forma);
        cab().FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(Currency(300));
        m_regras = std::make_unique<TMovVendaPagtoNotaFiscalRules>(*m_f.dm, *m_venda, m_venda->Parcelas(),
                                                                  m_f.servicos);
        // Comes last because the header must already hold date, condition, method and total. When
        // it returns the instalments exist: numeracao counts three straight after abreVenda.
        m_regras->Cria();
    }
    // Makes new cheque rules for one printer model, owned by the caller. It dereferences m_venda,
    // so abreVenda must have run. Used as a temporary, as in cheques(...)->Imprime(), the object
    // lives until the end of that statement.
    std::unique_ptr<TMovVendaPagtoChequeRules> cheques(int modelo)
    {
        TOpcoesCheque o;
        o.modelo = modelo;
        return std::make_unique<TMovVendaPagtoChequeRules>(*m_f.dm, *m_venda, m_f.servicos, m_f.dm->RDPDocumento(),
                                                           m_rotulos, o, QDate(2026, 1, 15));
    }
    // The cast is unchecked: it holds as long as the fixture's services hand out a
    // ChequePrinterEmulator.
    ChequePrinterEmulator &dispositivo()
    {
        return static_cast<ChequePrinterEmulator &>(m_f.servicos.impressoraCheque());
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    // QtTest runs init and cleanup around each data row as well as each test, so a setting or
    // customer written for one row is set up again for the next.
    void init()
    {
        m_rotulos = Rotulos();
        // Lists the fields that the tests of this class write with m_f.setting, and is filled
        // before monta. A test that writes another setting needs its field added here.
        m_f.camposTexto = {QStringLiteral("PRS_GAUP"), QStringLiteral("PRS_TCH"),  QStringLiteral("PRS_UCS"),
                           QStringLiteral("PRS_VINF"), QStringLiteral("PRS_IOVV"), QStringLiteral("PRS_ACHD"),
                           QStringLiteral("PRS_GIDC"), QStringLiteral("PRS_CNM"),  QStringLiteral("PRS_ILV"),
                           QStringLiteral("PRS_FIC"),  QStringLiteral("MUN_NOM"),  QStringLiteral("PRS_GUI"),
                           QStringLiteral("PRS_AVC"),  QStringLiteral("PRS_CCCS")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Starting values for all tests; a test that needs another value sets it before abreVenda,
        // as cliente does with PRS_VINF. MUN_NOM is the town that impressao expects back as
        // "#CURITIBA".
        for (const auto &[campo, valor] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"PRS_GAUP", "N"}, {"PRS_TCH", "S"}, {"PRS_UCS", "N"}, {"PRS_GIDC", "2"}, {"PRS_CNM", "LOJA MODELO"},
                 {"PRS_ILV", "*"}, {"PRS_FIC", "1"}, {"MUN_NOM", "CURITIBA"}})
            m_f.setting(campo, QString::fromLatin1(valor));
        // The real terms are 31, 59 and 90 days, whatever the name says: from 15/01/2026 they fall
        // on 15/02, 15/03 and 15/04.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_C02, CDP_C03) "
                                "values (2, '30/60/90', 'F', 0, 31, 59, 90)"));
        // The 5 here is the group discount that the rows of cliente_data expect in GRC_DST for
        // JOSE, who belongs to group 7.
        m_f.exec(QStringLiteral("insert into GRUPOCLIENTE (GRC_COD, GRC_NOM, GRC_DST) values (7, 'AMIGOS', 5)"));
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_GRC) "
                                "values ('CPF', '11144477735', 'JOSE', 7)"));
    }
    void cleanup()
    {
        // Reverse order of construction: payment rules, then the sale they refer to, then the
        // fixture under both.
        m_regras.reset();
        m_venda.reset();
        m_f.desmonta();
    }

    // Leaving the customer field by method: the kind from the typed text, the pick list for an
    // unregistered document, the invalid foreign code under PRS_VINF, and no group discount on
    // a deposit or PIX sale.
    void cliente_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("vinf");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("lista");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("grupo");
        // The enum goes through the table as int because QtTest requires a streamed value to have
        // exactly the column's type.
        const int nenhuma = int(TListaParte::Nenhuma), clientes = int(TListaParte::Clientes);
        // The eleven digits settle the kind as CPF even though no customer has them; with no
        // customer there is no group, hence discount 0.
        QTest::newRow("dinheiro, CPF sem cadastro") << "1" << "52998224725" << "N" << "CPF" << clientes << "" << "0";
        // A refused row: `lista` is just a filler here, since the test does not read the value of
        // a failed result.
        QTest::newRow("dinheiro, código de 6 com PRS_VINF")
            << "1" << "ABC123" << "S" << "EX" << nenhuma << "EX inválido, favor verificar!" << "0";
        QTest::newRow("dinheiro, cliente do grupo") << "1" << "11144477735" << "N" << "CPF" << nenhuma << "" << "5";
        QTest::newRow("crediário, cliente do grupo") << "4" << "11144477735" << "N" << "CPF" << nenhuma << "" << "5";
        // Same customer and group as the rows that give 5, so the method alone accounts for the 0.
        QTest::newRow("depósito sem desconto do grupo") << "8" << "11144477735" << "N" << "CPF" << nenhuma << "" << "0";
        QTest::newRow("PIX sem desconto do grupo") << "9" << "11144477735" << "N" << "CPF" << nenhuma << "" << "0";
    }
    void cliente()
    {
        QFETCH(QString, forma);
        QFETCH(QString, documento);
        QFETCH(QString, vinf);
        QFETCH(QString, tipo);
        QFETCH(int, lista);
        QFETCH(QString, mensagem);
        QFETCH(QString, grupo);
        m_f.setting("PRS_VINF", vinf);
        abreVenda(forma);
        TMovVendaPagtoPartesRules partes(*m_f.dm, *m_venda, m_f.servicos, *m_regras);
        MessageRecorder rec;
        poe("MOV_INC", documento);
        const Result<TListaParte> r = partes.SaiCliente(QString());
        // Compared before the branch, so an unexpected refusal is reported with its own text.
        QCOMPARE(r.message(), mensagem);
        // A failed result has no list to compare; instead the clearing that follows a refusal must
        // succeed. The kind is checked after either branch, so the "ABC123" row also shows that EX
        // is still in the header after Limpa.
        if (r)
            QCOMPARE(int(r.value()), lista);
        else
            QVERIFY(partes.Limpa());
        QCOMPARE(texto("MOV_TPC"), tipo);
        QCOMPARE(cab().FieldByName(QStringLiteral("GRC_DST"))->AsCurrency(), Currency::fromString(grupo));
    }

    // A guide typed 7 is looked up as the foreign guide 007.
    void guia()
    {
        m_f.exec(QStringLiteral("insert into GUIA (GUI_TIP, GUI_INF, GUI_RAZ, GUI_CTD, GUI_BLQ) "
                                "values ('EX', '007', 'JOAO', '7', 'N')"));
        abreVenda(QStringLiteral("1"));
        TMovVendaPagtoPartesRules partes(*m_f.dm, *m_venda, m_f.servicos, *m_regras);
        poe("MOV_ING", QStringLiteral("7"));
        const Result<TListaParte> g = partes.SaiGuia();
        QVERIFY(g);
        QCOMPARE(int(g.value()), int(TListaParte::Nenhuma));
        QCOMPARE(texto("MOV_TPG"), QStringLiteral("EX"));
        // The header ends up with the code as the guide's row stores it, not as it was typed.
        QCOMPARE(texto("MOV_ING"), QStringLiteral("007"));
        QCOMPARE(texto("GUI_RAZ"), QStringLiteral("JOAO"));
    }

    // PRS_IOVV "S": another seller's code asks the password; a wrong or cancelled answer empties
    // the seller, the same code again asks nothing.
    void vendedor_data()
    {
        // The seller's code passed to SaiVendedor as the entry value; 0 stands for none. MOV_FUN
        // is 3 in all rows, so an entry value of 3 means an unchanged seller.
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("resposta"); // empty: the box cancelled
        QTest::addColumn<bool>("perguntou");
        QTest::addColumn<bool>("aceito");
        // The stored password is "XYZ", so this row also fixes that letter case does not count.
        QTest::newRow("senha certa") << 0 << "xyz" << true << true;
        QTest::newRow("senha errada") << 0 << "abc" << true << false;
        QTest::newRow("caixa cancelada") << 0 << "" << true << false;
        // The empty answer is not a cancelled box here: the question is never asked.
        QTest::newRow("o mesmo vendedor") << 3 << "" << false << true;
    }
    void vendedor()
    {
        QFETCH(int, entrada);
        QFETCH(QString, resposta);
        QFETCH(bool, perguntou);
        QFETCH(bool, aceito);
        m_f.setting("PRS_IOVV", QStringLiteral("S"));
        m_f.exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND, FUN_SIT, FUN_SEN, FUN_BRV) "
                                "values (3, 'ANA', 'S', 'A', 'XYZ', 'N') matching (FUN_COD)"));
        abreVenda(QStringLiteral("1"));
        TMovVendaPagtoPartesRules partes(*m_f.dm, *m_venda, m_f.servicos, *m_regras);
        poe("MOV_FUN", 3);
        bool pediu = false;
        const Result<bool> r = partes.SaiVendedor(entrada ? QString::number(entrada) : QString(),
                                                  [&](QString &senha) {
                                                      // Set before the answer is looked at, so a cancelled
                                                      // box still counts as having asked.
                                                      pediu = true;
                                                      senha = resposta;
                                                      return !resposta.isEmpty();
                                                  });
        QCOMPARE(pediu, perguntou);
        // Tests whether the call succeeded, not the bool carried inside the result.
        QCOMPARE(bool(r), aceito);
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_FUN"))->IsNull(), !aceito);
        if (aceito)
            QCOMPARE(texto("FUN_NOM"), QStringLiteral("ANA"));
    }

    // Cheque 100 with its bank data: the empty cheques after it are 101 and 102 of the same
    // bank, agency, account and clearing.
    void numeracao()
    {
        abreVenda(QStringLiteral("2"));
        QCOMPARE(parcelas().RecordCount(), 3);
        auto r = cheques(TOpcoesCheque::Nenhum);
        // Turns on the copy of the clearing code, which is why 018 is expected on the two
        // following cheques too.
        r->SetCopiaCompensacao(true);
        TClientDataSet &p = parcelas();
        p.First();
        p.Edit();
        p.FieldByName(QStringLiteral("CHQ_BCO"))->SetAsString(QStringLiteral("001"));
        p.FieldByName(QStringLiteral("CHQ_AGE"))->SetAsString(QStringLiteral("3344"));
        p.FieldByName(QStringLiteral("CHQ_CTA"))->SetAsString(QStringLiteral("998877"));
        p.FieldByName(QStringLiteral("CHQ_CMP"))->SetAsString(QStringLiteral("018"));
        p.FieldByName(QStringLiteral("CHQ_NRO"))->SetAsInteger(100);
        // Posted before the copy, so the rules start from a stored first cheque and no row is left
        // half edited.
        p.Post();
        r->CopiaDadosCheque(1);
        QStringList lista;
        for (p.First(); !p.Eof(); p.Next())
            lista << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(chq("CHQ_NRO"), chq("CHQ_BCO"), chq("CHQ_AGE"), chq("CHQ_CTA"), chq("CHQ_CMP"));
        // The number rises by one per row while the other data repeats as text, so leading zeros
        // as in "001" and "018" must survive.
        QCOMPARE(lista, (QStringList{"100 001 3344 998877 018", "101 001 3344 998877 018",
                                     "102 001 3344 998877 018"}));
    }

    // F9 on device 1: the date, the good-for line, the town, the value in cents and the bank
    // read from the cheque, in the device's order.
    void impressao_data()
    {
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("chamadas");
        // A third of 300.00 is 100.00, sent as 10000 just ahead of the bank 237. The first command
        // is the sale's date as 150126, and the good-for date is that day plus the first term of
        // 31 days.
        QTest::newRow("cheque do banco 237")
            << "237" << ""
            << QStringList{"EnvComm(!150126)", "EnvComm(+BOM P/ 15/02/2026)", "EnvComm(#CURITIBA)", "EnvComm(=)",
                           "EnvComm(;1000000010000237)"};
    }
    void impressao()
    {
        QFETCH(QString, banco);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, chamadas);
        abreVenda(QStringLiteral("2"));
        ChequePrinterEmulator &d = dispositivo();
        // The reader's reply: status, bank, agency, account, number 000501, clearing 018.
        d.setResposta(QLatin1Char('='), QStringLiteral("X000") + banco + QStringLiteral("12340012345678000501018"));
        // Drops what the emulator has logged so far, leaving just the calls made by Imprime.
        d.limpaChamadas();
        TClientDataSet &p = parcelas();
        p.First();
        p.Edit();
        p.FieldByName(QStringLiteral("CHQ_BCO"))->SetAsString(banco);
        p.Post();
        const Result<> r = cheques(TOpcoesCheque::PertoChek)->Imprime();
        QCOMPARE(r.message(), mensagem);
        QStringList feitas;
        // Other calls in the log are skipped; the commands keep their order, which the comparison
        // depends on.
        for (const QString &c : d.chamadas())
            if (c.startsWith(QLatin1String("EnvComm")))
                feitas << c;
        QCOMPARE(feitas, chamadas);
    }

    // The printers that take the bank from the instalment refuse a cheque without one.
    void impressaoSemBanco()
    {
        abreVenda(QStringLiteral("2"));
        TClientDataSet &p = parcelas();
        p.First();
        p.Edit();
        p.FieldByName(QStringLiteral("CHQ_BCO"))->Clear();
        p.Post();
        QCOMPARE(cheques(TOpcoesCheque::BematechDP20)->Imprime().message(),
                 QStringLiteral("Favor informar o banco do cheque!"));
        QCOMPARE(cheques(TOpcoesCheque::Matricial)->Imprime().message(), QStringLiteral("Favor informar o banco do cheque!"));
    }

    // The issuer with returned cheques under PRS_ACHD: "A" shows the counts and goes on, "S"
    // stops the sale.
    void chequeDevolvido_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("segue");
        QTest::newRow("A avisa e segue") << "A" << true;
        QTest::newRow("S recusa") << "S" << false;
    }
    void chequeDevolvido()
    {
        QFETCH(QString, modo);
        QFETCH(bool, segue);
        m_f.setting("PRS_ACHD", modo);
        // Answers the same counts for any kind and document, so the two rows differ in PRS_ACHD
        // alone.
        m_f.servicos.devolvidosEmitente = [](const QString &, const QString &) {
            return QStringLiteral("Total emitido(s): 3 Total devolvido(s): 1");
        };
        abreVenda(QStringLiteral("2"));
        MessageRecorder rec;
        QCOMPARE(cheques(TOpcoesCheque::Nenhum)
                     ->VerificaChequeDevolvido(QStringLiteral("CPF"), QStringLiteral("11144477735"),
                                               QStringLiteral("Emitente")),
                 segue);
        // Outside any branch on purpose: the counts are shown under "S" as well, where the sale
        // then stops.
        QVERIFY(rec.texts(MessageKind::Information).join(QLatin1Char('|')).contains(QLatin1String("Total devolvido(s): 1")));
    }

    // A 10-digit document: on "Terceiros" it is cleared without a word, as the sale's issuer it
    // is refused.
    void emitenteCurto()
    {
        abreVenda(QStringLiteral("2"));
        auto r = cheques(TOpcoesCheque::Nenhum);
        MessageRecorder rec;
        TClientDataSet &p = parcelas();
        p.First();
        p.Edit();
        // One digit short of a CPF's eleven.
        p.FieldByName(QStringLiteral("CHQ_EIN"))->SetAsString(QStringLiteral("1114447773"));
        // Succeeds although the document is thrown away: the field is left empty and no message is
        // recorded.
        QVERIFY(r->SaiInscricaoTerceiro());
        QVERIFY(chq("CHQ_EIN").isEmpty());
        QVERIFY(rec.texts().isEmpty());
        p.Post();
        // The same digits, now in the header instead of the instalment, give a refusal.
        poe("MOV_INE", QStringLiteral("1114447773"));
        const Result<> emitente = r->SaiEmitente();
        QCOMPARE(emitente.message(), QStringLiteral("Inscrição CPF/CNPJ inválida!"));
        // After the refusal the rules name the control that should receive the focus, so this text
        // must match the form's object name.
        QCOMPARE(r->Foco(), QStringLiteral("DBEEmitente"));
    }
};

// The class has Q_OBJECT inside a .cpp, so moc's output has to be included after it; without that
// include the test does not link.
PDV_TEST_MAIN(TstMovVendaPagtoNotaFiscalPartes)
#include "tst_movvendapagtonotafiscal_partes.moc"
