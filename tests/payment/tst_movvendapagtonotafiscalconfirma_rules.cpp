// "F8-Confirma" of the fiscal-note sale on that sale's own datasets (rung up in memory, nothing
// stored): its rules in their order with texts, focus and occurrences, the payroll sale that
// still has its totals checked, returns refused under method 11, the card instalments by kind
// and date, and the fiscal document handed back to the sale.
#include <payment/movvendapagtonotafiscal_rules.h>
#include <payment/movvendapagtonotafiscalconfirma_rules.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvendanotafiscal_rules.h>
#include <tests/payment/confirmateste.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/fakevisaovenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testmain.h>

#include <QtTest/QTest>

namespace {

// Digits only, and the same value goes into CLIENTE, FUNCIONARIO and MOV_INC so that all three
// name one person. The overdue row of regras_data and the punctuated number in documento spell it
// out again, so a change here has to be made there too.
const QString kCpfNotaConfirma = QStringLiteral("12345678909");

// The return dialog's side of the sale screen: nothing shown, no head office.
struct DevolucaoNotaConfirma : TMovVendaDevolucao::TVisao {
    // False stands for a customer who was not identified, while Ocorrencias below answers true, so
    // no occurrence raised by the return dialog stops a test.
    bool IdentificaCliente() override { return false; }
    void CarregaSaldoCashback(const QString &, const QString &) override {}
    void MostraDialogo() override {}
    bool Ocorrencias(const QString &, const QString &, bool) override { return true; }
    std::unique_ptr<FbDatabase> ConectaMatriz() override { return nullptr; }
    void MostraQtdDevolucao(const QString &) override {}
    void Cursor(bool) override {}
};

// "campo=valor;..." as pairs.
QList<QPair<QString, QString>> paresNotaConfirma(const QString &lista)
{
    // Empty entries are skipped, so "" gives an empty list. Only the first "=" splits, so a value
    // may hold another one; "MOV_INC=" gives the field with an empty value, which regras() turns
    // into null.
    QList<QPair<QString, QString>> l;
    for (const QString &par : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int igual = par.indexOf(QLatin1Char('='));
        l << qMakePair(par.left(igual), par.mid(igual + 1));
    }
    return l;
}

} // namespace

// Each sale test follows one order: settings and table rows first, then abreVenda, then changes to
// the header, then poeParcelas, then Confirma, and Documento only after a Confirma that passed.
// init and cleanup run around every data row, so nothing of one row is left for the next.
class TstMovVendaPagtoNotaFiscalConfirmaRules : public QObject {
    Q_OBJECT

    NotaFiscalFixture m_f;
    // The two screens and m_libera are handed to the sale objects by reference, so they are
    // declared before them and outlive them.
    FakeVisaoCliente m_visaoCliente;
    DevolucaoNotaConfirma m_visaoDevolucao;
    FakeLiberaParte m_libera;
    // Declared in order of dependence: m_regras is built on *m_venda, and m_confirma on both. All
    // three are empty until abreVenda runs.
    std::unique_ptr<TMovVendaNotaFiscalRules> m_venda;
    std::unique_ptr<TMovVendaPagtoNotaFiscalRules> m_regras;
    std::unique_ptr<TMovVendaPagtoNotaFiscalConfirmaRules> m_confirma;
    // Every key the autoriza hook was asked for in the current row, in the order asked.
    QStringList m_portao;

    // This and the two accessors below dereference m_venda, so they may be used only after
    // abreVenda.
    TClientDataSet &cab() const { return m_venda->CDSCadastro(); }
    TClientDataSet &parcelas() const { return m_venda->CDSParcelas(); }
    QString texto(const char *campo) const { return cab().FieldByName(QLatin1String(campo))->AsString().trimmed(); }

    // A sale of one item of 100.00 for the CPF customer, seller 7, on the cash condition with
    // method `forma`, its one instalment built by the form.
    void abreVenda(const QString &forma = QStringLiteral("1"))
    {
        // A new sale for each call. The customer and return screens are attached before Cliente()
        // and Devolucao() are dereferenced for m_confirma further down.
        m_venda = std::make_unique<TMovVendaNotaFiscalRules>(*m_f.dm, m_f.servicos, m_f.redistribui);
        m_venda->Carrega();
        m_venda->LigaCliente(m_visaoCliente);
        m_venda->LigaDevolucao(m_visaoDevolucao);
        QVERIFY(m_venda->EdtProduto(QStringLiteral("101")));
        TClientDataSet &i = m_venda->CDSItens();
        // Price and subtotal are written over what EdtProduto brought, so the tests count on
        // 100.00 whatever product 101 costs in the fixture.
        i.Edit();
        i.FieldByName(QStringLiteral("MOI_PRU"))->SetAsCurrency(Currency(100));
        i.FieldByName(QStringLiteral("SUBTOTAL"))->SetAsCurrency(Currency(100));
        i.Post();
        // The header fields written below need a dataset that is being edited. Edit is called only
        // from browse, so an insert or edit already open is left as it is.
        if (cab().State() == dsBrowse)
            cab().Edit();
        m_venda->CalculaTotalVenda();
        // Condition 1 is the CONDICAOPAGTO row inserted by init, and MOV_FLJ 0 matches its
        // CDP_FLJ; the two have to change together.
        poe("MOV_CDP", 1);
        poe("MOV_FLJ", 0);
        poe("MOV_FPA", forma);
        poe("MOV_FUN", 7);
        // Type and number together point to the CLIENTE row of init, and to the RECEBER row in the
        // overdue cases.
        poe("MOV_TPC", QStringLiteral("CPF"));
        poe("MOV_INC", kCpfNotaConfirma);
        poe("COL_RAZ", QStringLiteral("MARIA"));
        // Set after CalculaTotalVenda, so the header holds exactly 100 and rows such as "1:99.99"
        // can be worked out against it.
        cab().FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(Currency(100));
        m_regras =
            std::make_unique<TMovVendaPagtoNotaFiscalRules>(*m_f.dm, *m_venda, m_venda->Parcelas(), m_f.servicos);
        // Runs once the header is complete, since the instalment is built from the condition,
        // method and total written above.
        m_regras->Cria();
        // Takes the same sale, instalments and m_regras as the form, so Confirma judges exactly
        // the datasets that the tests go on changing after this call.
        m_confirma = std::make_unique<TMovVendaPagtoNotaFiscalConfirmaRules>(
            *m_f.dm, *m_venda, m_venda->Parcelas(), m_f.servicos, *m_regras, *m_venda->Cliente(), *m_venda->Devolucao(),
            m_libera);
    }
    void poe(const char *campo, const QVariant &valor) { cab().FieldByName(QLatin1String(campo))->SetValue(valor); }
    // "forma:valor[:campo=valor...]" of every instalment, in place of the form's.
    void poeParcelas(const QString &lista)
    {
        // The Tag is put at 0 while the instalments are rewritten and given back at the end, so
        // Confirma finds it as the form left it.
        const int tag = m_venda->Parcelas().Tag;
        m_venda->Parcelas().Tag = 0;
        TClientDataSet &p = parcelas();
        // No step in the loop: each Delete leaves the cursor on a remaining record, and the loop
        // ends when the dataset is empty.
        for (p.First(); !p.IsEmpty();)
            p.Delete();
        int nro = 0;
        for (const QString &linha : lista.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Blanks separate instalments and colons their parts, so neither can appear in a
            // value. "2:50:CHQ_BCO=001" is method 2, 50.00, then the field CHQ_BCO with 001.
            // Method and value are both required.
            const QStringList partes = linha.split(QLatin1Char(':'));
            p.Append();
            p.FieldByName(QStringLiteral("MOP_MOV"))
                ->SetAsInteger(cab().FieldByName(QStringLiteral("MOV_COD"))->AsInteger());
            // Numbers run from 1 in the order of the list, with no gaps.
            p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(++nro);
            p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(partes.at(0).toInt());
            p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency::fromString(partes.at(1)));
            // Due today unless an extra says otherwise: the extras are written afterwards, so
            // "MOP_DTV=..." would win.
            p.FieldByName(QStringLiteral("MOP_DTV"))->SetValue(QDate::currentDate());
            for (const QString &extra : partes.mid(2)) {
                const int igual = extra.indexOf(QLatin1Char('='));
                p.FieldByName(extra.left(igual))->SetValue(extra.mid(igual + 1));
            }
            p.Post();
        }
        p.First();
        m_venda->Parcelas().Tag = tag;
    }
    QStringList ocorrencias() const
    {
        // Only the texts, in the order noted; regras() compares the whole list, so an extra or
        // repeated occurrence fails the row.
        QStringList l;
        for (const TOcorrencia &o : m_venda->mOcorrenciaSenha)
            l << o.Mensagem();
        return l;
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        m_f.camposTexto = {QStringLiteral("PRS_BCR"),  QStringLiteral("PRS_BREA"), QStringLiteral("PRS_DBRA"),
                           QStringLiteral("PRS_TCH"),  QStringLiteral("PRS_UCS"),  QStringLiteral("PRS_GAUP"),
                           QStringLiteral("PRS_DSV"),  QStringLiteral("PRS_CMV"),  QStringLiteral("PRS_ULCF"),
                           QStringLiteral("PRS_PDVD"), QStringLiteral("PRS_OCDV"), QStringLiteral("PRS_OIC"),
                           QStringLiteral("PRS_NFS"),  QStringLiteral("PRS_ISVV"), QStringLiteral("PRS_UPP"),
                           QStringLiteral("PRS_UCR"),  QStringLiteral("PRS_OECH"), QStringLiteral("PRS_GICV"),
                           QStringLiteral("PRS_CHQB"), QStringLiteral("PRS_TPPL"), QStringLiteral("PRS_TDPP")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Defaults for every test. A row of regras_data overrides them through its "ajustes",
        // which are applied after init.
        m_f.setting("PRS_TCH", QStringLiteral("S"));
        m_f.setting("PRS_UCS", QStringLiteral("N"));
        m_f.setting("PRS_GAUP", QStringLiteral("N"));
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01) "
                                "values (1, 'A VISTA', 'F', 0, 0)"));
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', ?, 'MARIA')"),
                 {kCpfNotaConfirma});
        m_portao.clear();
        // The gate always opens and only records its key, so a refusal in these tests comes from a
        // rule or from senhaGerente, not from here.
        m_f.servicos.autoriza = [this](const QString &chave, int, const QString &, const QString &,
                                       TListaOcorrencia *) {
            m_portao << chave;
            return true;
        };
        // A new object, so that no release given in an earlier row counts in this one.
        m_libera = FakeLiberaParte();
    }
    void cleanup()
    {
        // Reverse order of construction: m_confirma refers to m_regras and the sale, m_regras to
        // the sale, and the sale to the fixture's data module, which goes last. Resetting is
        // harmless where no sale was opened, as in cartoes.
        m_confirma.reset();
        m_regras.reset();
        m_venda.reset();
        m_f.desmonta();
    }

    // The rules in their order: the sale as set up → the refusal (empty: the sale passes the
    // rules), where the focus goes, the releases noted and the gates asked.
    void regras_data()
    {
        // Each row streams ten values in exactly this order and type. Most rows change one thing
        // against "sale in order passes", so that the rule meant is the one that answers.
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("ajustes");
        QTest::addColumn<QString>("cabecalho");
        QTest::addColumn<QString>("linhas");
        QTest::addColumn<QString>("sql");
        // What the manager's password answers if it is asked for; in rows that never reach it the
        // value has no effect.
        QTest::addColumn<bool>("senha");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<QStringList>("notadas");
        QTest::addColumn<QStringList>("portoes");
        // An open debt of 50 for the test customer, due %1 days ago. With PRS_DBRA=30, 40 days is
        // past the limit and 10 days is within it.
        const QString atraso = QStringLiteral("insert into RECEBER (REC_COD, REC_TPC, REC_INF, REC_VLR, REC_SLD, "
                                              "REC_CTL, REC_DTV) values (1, 'CPF', '12345678909', 50, 50, 2, "
                                              "current_date - %1)");
        QTest::newRow("sale in order passes") << "1"
                                              << ""
                                              << ""
                                              << "1:100"
                                              << "" << false << ""
                                              << "" << QStringList() << QStringList();
        // 105 paid on 100 leaves change of 5. Number and name are both emptied, so the credit has
        // nobody to go to.
        QTest::newRow("7 change as credit without customer")
            << "1"
            << ""
            << "MOV_TTC=2;Troco=5;MOV_INC=;COL_RAZ="
            << "1:105"
            << "" << false << "Favor informar cliente para gerar o crédito!"
            << "DBEColaborador" << QStringList() << QStringList();
        QTest::newRow("7 change of no kind") << "1"
                                             << ""
                                             << "MOV_TTC=0;Troco=5"
                                             << "1:105"
                                             << "" << false << "Favor informar o tipo do troco!"
                                             << "DBCTipoTroco" << QStringList() << QStringList();
        // The password lets the sale through, but the release has to be noted and the PRS_BREA
        // gate asked.
        QTest::newRow("6 overdue, password accepted")
            << "1"
            << "PRS_BREA=S;PRS_DBRA=30"
            << ""
            << "1:100" << atraso.arg(40) << true << ""
            << "" << QStringList{"Venda para cliente com crediário em atraso liberada com senha gerente."}
            << QStringList{"PRS_BREA"};
        // Same debt as the row before with the password refused: the sale stops and no occurrence
        // is left behind.
        QTest::newRow("6 overdue, password refused")
            << "1"
            << "PRS_BREA=S;PRS_DBRA=30"
            << ""
            << "1:100" << atraso.arg(40) << false
            << "Não é permitido realizar venda para cliente com crediário em atraso, favor verificar!"
            << "DBEColaborador" << QStringList() << QStringList();
        // The password would be refused here, so passing shows that it was not needed.
        QTest::newRow("6 due within the days passes") << "1"
                                                      << "PRS_BREA=S;PRS_DBRA=30"
                                                      << ""
                                                      << "1:100" << atraso.arg(10) << false << ""
                                                      << "" << QStringList() << QStringList();
        QTest::newRow("10 payroll to an EX document")
            << "6"
            << "PRS_OFF=N"
            << "MOV_TPC=EX;MOV_INC=000001"
            << "6:100"
            << "" << false << "Não é permitido realizar venda para funcionário EX, favor verificar!"
            << "DBEColaborador" << QStringList() << QStringList();
        // The first instalment already covers the total, so only the one of zero can cause the
        // refusal.
        QTest::newRow("33 instalment of nothing") << "1"
                                                  << ""
                                                  << ""
                                                  << "1:100 1:0"
                                                  << "" << false << "Parcela com valor zerado, favor verificar!"
                                                  << "DBGParcelas" << QStringList() << QStringList();
        // One cent short is enough to refuse; there is no rounding tolerance.
        QTest::newRow("36.5 paid below the total")
            << "1"
            << ""
            << ""
            << "1:99.99"
            << "" << false << "Total pago não pode ser inferior ao total da venda!"
            << "DBGParcelas" << QStringList() << QStringList();
        // Returns of 120 against a purchase of 100 bring the total to 0 and leave 20 over. The
        // instalment is 0.01 rather than 0, which would run into the zero-value rule first.
        QTest::newRow("36.2 returns above the purchase, cash change only")
            << "4"
            << "PRS_DSV=T"
            << "MOV_DEV=120;MOV_TOT=0"
            << "4:0.01"
            << "" << false << "Troco somente em dinheiro, favor verificar a forma de pagamento!"
            << "DBEForma" << QStringList() << QStringList();
        // Same amounts as the row above; PRS_DSV and the method differ, and with them the text.
        QTest::newRow("36.2 change on the cred shop says Troca")
            << "1"
            << "PRS_DSV=P"
            << "MOV_DEV=120;MOV_TOT=0"
            << "1:0.01"
            << "" << false << "Troca somente em crédito no cred shop, favor verificar a forma de pagamento!"
            << "DBEForma" << QStringList() << QStringList();
        // The payroll sale keeps its totals checked; only the change rules do not apply to it.
        QTest::newRow("36 payroll underpaid") << "6"
                                              << "PRS_ULCF=N"
                                              << ""
                                              << "6:80"
                                              << "" << false << "Total pago não pode ser inferior ao total da venda!"
                                              << "DBGParcelas" << QStringList() << QStringList();
        // Two cheques of 50 add up to 100, so the total is in order and only the equal bank,
        // branch, account and number are left to refuse.
        QTest::newRow("36 payroll duplicate cheque")
            << "6"
            << "PRS_ULCF=N"
            << ""
            << "2:50:CHQ_BCO=001:CHQ_AGE=1:CHQ_CTA=2:CHQ_NRO=3 2:50:CHQ_BCO=001:CHQ_AGE=1:CHQ_CTA=2:CHQ_NRO=3"
            << "" << false << "Pagamento com cheque duplicado, favor verificar"
            << "DBEBanco" << QStringList() << QStringList();
    }
    void regras()
    {
        QFETCH(QString, forma);
        QFETCH(QString, ajustes);
        QFETCH(QString, cabecalho);
        QFETCH(QString, linhas);
        QFETCH(QString, sql);
        QFETCH(bool, senha);
        QFETCH(QString, recusa);
        QFETCH(QString, foco);
        QFETCH(QStringList, notadas);
        QFETCH(QStringList, portoes);
        // The payroll sale needs an employee; this one carries the customer's own CPF and must
        // exist before the sale is opened.
        if (forma == QLatin1String("6"))
            m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_TIP, FUN_INF, FUN_SIT) "
                                    "values (8, 'MARIA', 'CPF', ?, 'A')"),
                     {kCpfNotaConfirma});
        // Settings and rows go in before abreVenda, so the sale and its rules are created with
        // them in place.
        for (const auto &[campo, valor] : paresNotaConfirma(ajustes))
            m_f.setting(campo.toLatin1().constData(), valor);
        if (!sql.isEmpty())
            m_f.exec(sql);
        abreVenda(forma);
        // After abreVenda, which fills the same fields and would overwrite these. An empty value
        // is written as null, not as an empty text.
        for (const auto &[campo, valor] : paresNotaConfirma(cabecalho))
            cab().FieldByName(campo)->SetValue(valor.isEmpty() ? QVariant() : QVariant(valor));
        poeParcelas(linhas);
        m_f.servicos.senhaGerente = [senha](const QString &) { return senha; };
        MessageRecorder rec;
        const Result<> r = m_confirma->Confirma();
        QCOMPARE(r ? QString() : r.message(), recusa);
        // Success is expected only when the row names neither text nor focus, so a refusal that
        // moves the focus without a message can also be described.
        QCOMPARE(bool(r), recusa.isEmpty() && foco.isEmpty());
        QCOMPARE(m_confirma->Foco(), foco);
        QCOMPARE(ocorrencias(), notadas);
        // Checks only that the listed gates were asked; others may have been asked too, and an
        // empty list proves nothing about them.
        for (const QString &p : portoes)
            QVERIFY2(m_portao.contains(p), qPrintable(m_portao.join(QLatin1Char(','))));
    }

    // Returns on a sale closed without taking money would be lost: refused, whatever the
    // customer rules say of that method.
    void devolucaoSemRecebimento()
    {
        // Together with the customer number emptied below, this gives the customer rules something
        // to object to, yet the answer must still be the one about method 11.
        m_f.setting("PRS_OCDV", QStringLiteral("S"));
        abreVenda(QStringLiteral("11"));
        TClientDataSet &d = m_venda->CDSDevolucao();
        // A single return row with just its product is enough to count as a return.
        d.Append();
        d.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(2);
        d.Post();
        poe("MOV_INC", QVariant());
        // The instalment is of method 1 while the header keeps 11: the refusal has to follow the
        // method of the sale.
        poeParcelas(QStringLiteral("1:100"));
        MessageRecorder rec;
        const Result<> r = m_confirma->Confirma();
        QVERIFY(!r);
        QCOMPARE(r.message(),
                 QStringLiteral("Venda sem recebimento (forma 11) não permite devolução, favor verificar a "
                                "forma de pagamento!"));
        QCOMPARE(m_confirma->Foco(), QStringLiteral("DBEForma"));
    }

    // The card kinds: credit in 3 from 31 January of a common year and of a leap year, debit at
    // sight on a Friday, and the fiscal payment code and transaction code each kind gives.
    void cartoes_data()
    {
        QTest::addColumn<int>("transacao");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<QString>("vencimentos");
        QTest::addColumn<QString>("nfe");
        QTest::addColumn<int>("tct");
        // Day 31 is kept in each following month and the surplus spills over: February 2025 has 28
        // days, so 31 becomes 3 March; March has a 31st; April has 30 days, so 31 becomes 1 May.
        QTest::newRow("credit 2 in 3, common year") << 2 << QDate(2025, 1, 31) << 3 << "03/03 31/03 01/05"
                                                    << "03" << 11;
        // February 2028 has 29 days, so the first date spills over by two days, to 2 March; the
        // other two are as in the common year.
        QTest::newRow("credit 2 in 3, leap year") << 2 << QDate(2028, 1, 31) << 3 << "02/03 31/03 01/05"
                                                  << "03" << 11;
        // 16 January 2026 is a Friday, and the date expected is Monday the 19th, not a day of the
        // weekend.
        QTest::newRow("debit 4 on a Friday") << 4 << QDate(2026, 1, 16) << 1 << "19/01"
                                             << "04" << 20;
    }
    void cartoes()
    {
        QFETCH(int, transacao);
        QFETCH(QDate, hoje);
        QFETCH(int, parcelas);
        QFETCH(QString, vencimentos);
        QFETCH(QString, nfe);
        QFETCH(int, tct);
        QStringList datas;
        // Instalments count from 1. The day is passed in, so the result doesn't depend on the
        // clock, and the calls are static, so no sale is opened.
        for (int k = 1; k <= parcelas; ++k)
            datas
                << TMovVendaPagtoConfirmaRules::VencimentoCartao(transacao, k, hoje).toString(QStringLiteral("dd/MM"));
        QCOMPARE(datas.join(QLatin1Char(' ')), vencimentos);
        const TTipoCartao tipo = TMovVendaPagtoConfirmaRules::TipoCartao(transacao, 0);
        QCOMPARE(tipo.MOP_NFE, nfe);
        QCOMPARE(tipo.MOP_TCT, tct);
    }

    // The fiscal document chosen: the number of a hand-written "02" note with its document, no
    // number for another model; the transport data on the sale.
    void documento_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<int>("doc");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("esperado");
        // The three rows differ only in model and document: both "02" and a document other than 0
        // are needed to keep the number.
        QTest::newRow("02 with its document") << "02" << 3 << "123"
                                              << "123";
        QTest::newRow("65 clears the number") << "65" << 3 << "123"
                                              << "";
        QTest::newRow("02 without a document") << "02" << 0 << "123"
                                               << "";
    }
    void documento()
    {
        QFETCH(QString, modelo);
        QFETCH(int, doc);
        QFETCH(QString, numero);
        QFETCH(QString, esperado);
        abreVenda();
        // A number already on the sale, so that an empty result proves it was cleared and 123
        // proves it was replaced.
        poe("NUMERONF", QStringLiteral("999"));
        poeParcelas(QStringLiteral("1:100"));
        MessageRecorder rec;
        // Documento works on a sale that Confirma has accepted, so this has to pass first.
        QVERIFY(m_confirma->Confirma());
        TDocumentoEscolhido e;
        e.modelo = modelo;
        e.docFiscal = doc;
        e.numeroNF = numero;
        e.frete = 5;
        e.tipo = QStringLiteral("CPF");
        e.cliente = kCpfNotaConfirma;
        e.inscricao = QStringLiteral("123.456.789-09");
        // Any question asked by Documento is answered with Yes, so the test doesn't stop at a
        // confirmation.
        rec.setDefaultReply(MessageReply::Yes);
        const Result<> r = m_confirma->Documento(e);
        QVERIFY2(r, qPrintable(r ? QString() : r.message()));
        QCOMPARE(texto("NUMERONF"), esperado);
        QCOMPARE(m_venda->mDOF_MOD, modelo);
        // Freight goes in as 5 and is expected on the sale as 9: the choice is translated, not
        // copied.
        QCOMPARE(m_venda->mFrete, 9);
        // The number was given as plain digits in cliente and with dots and dash in inscricao; the
        // sale must hold the 11 digits alone.
        QCOMPARE(m_venda->pCLI_INF, QStringLiteral("12345678909"));
        // Even after both steps the sale exists only in memory: no sale row may have reached the
        // database.
        QCOMPARE(m_f.linhasVenda(), 0);
    }

    // A taxpayer needs his state registration on any note but the NF-e and NFC-e.
    void contribuinteSemInscricao()
    {
        // Changed before the sale is opened, so the customer is already a taxpayer without
        // registration when the sale is built.
        m_f.exec(QStringLiteral("update CLIENTE set CLI_ICM = 'S', CLI_INE = null where CLI_INF = ?"),
                 {kCpfNotaConfirma});
        abreVenda();
        poeParcelas(QStringLiteral("1:100"));
        MessageRecorder rec;
        // The missing registration doesn't stop Confirma; it matters only once a model has been
        // chosen.
        QVERIFY(m_confirma->Confirma());
        TDocumentoEscolhido e;
        // Model and document are both given, which leaves the registration as the reason for the
        // refusal.
        e.modelo = QStringLiteral("01");
        e.docFiscal = 3;
        const Result<> r = m_confirma->Documento(e);
        QVERIFY(!r);
        QCOMPARE(r.message(), QStringLiteral("Contribuinte sem inscrição estadual não pode ser emitido nota fiscal!"));
        // Foco() serves both steps: after a refused Documento it points to the customer field.
        QCOMPARE(m_confirma->Foco(), QStringLiteral("DBEColaborador"));
    }
};

// The class is declared in this .cpp, so its moc output has to be included here, after the class,
// for the slots to be found.
PDV_TEST_MAIN(TstMovVendaPagtoNotaFiscalConfirmaRules)
#include "tst_movvendapagtonotafiscalconfirma_rules.moc"
