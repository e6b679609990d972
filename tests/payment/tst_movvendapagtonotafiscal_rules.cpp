// The fiscal-note sale's payment rules on that sale's own datasets (rung up in memory, nothing
// stored): the discount base, the instalment methods by sale method, the fixed method, the entry
// split with the store card's first date, the grid's sum check and a paid PIX instalment kept
// through every rebuild.
#include <payment/movvendapagtonotafiscal_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <payment/cadsaldoabatimento_rules.h>
#include <payment/movvendapagtocredito_rules.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvendanotafiscal_rules.h>
#include <sale/vendavalorliquido.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/testmain.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>

#include <algorithm>

// Drives the payment rules of a fiscal-note sale through Qt Test, checking them by what they leave
// in the sale's header and instalment datasets. Each test seeds settings and rows through the
// fixture, opens a sale with abreVenda, writes header fields, calls the rules and compares. The
// sale and the rules share the same datasets, so a value put in the header before Cria is input to
// it, and the instalments read afterwards are its output. The order matters: settings and database
// rows come before the sale, header fields before Cria, and cleanup takes it all apart in reverse
// between data rows. Expected amounts are worked by hand in the data functions.
class TstMovVendaPagtoNotaFiscalRules : public QObject {
    Q_OBJECT

    NotaFiscalFixture m_f;
    std::unique_ptr<TMovVendaNotaFiscalRules> m_venda;
    // Constructed over *m_venda and its instalments, so it must never outlive the sale. It is
    // declared after m_venda and reset before it for that reason.
    std::unique_ptr<TMovVendaPagtoNotaFiscalRules> m_regras;

    // Valid only once abreVenda has run, since until then m_venda is null. The const applies to
    // the test object alone: callers still write to the dataset through the reference.
    TClientDataSet &cab() const { return m_venda->CDSCadastro(); }
    TClientDataSet &parcelas() const { return m_venda->CDSParcelas(); }

    // A sale of these lines: "valor[ N][ P]" (N: refuses a discount, P: promotional price), one
    // product each, rung up on the screen's rules and the header in edit.
    void abreVenda(const QStringList &itens)
    {
        // Settings and database rows a test depends on are put in place before this call. The
        // helper returns void because QVERIFY leaves a function through a plain return.
        m_venda = std::make_unique<TMovVendaNotaFiscalRules>(*m_f.dm, m_f.servicos, m_f.redistribui);
        m_venda->Carrega();
        TClientDataSet &i = m_venda->CDSItens();
        for (int k = 0; k < itens.size(); ++k) {
            // Items use consecutive product codes from 101, so the first string becomes product
            // 101 and the second 102. EdtProduto rings the product up with its own price, which
            // the lines below then overwrite.
            QVERIFY(m_venda->EdtProduto(QString::number(101 + k)));
            // "100 P" splits into "100" and "P". The first part must be the value; the flags after
            // it are looked up with contains, so their order does not matter.
            const QStringList partes = itens.at(k).split(QLatin1Char(' '));
            const Currency valor = Currency::fromString(partes.at(0));
            i.Edit();
            // Unit price and subtotal get the same amount, so the line is worth exactly the value
            // given, whatever price the product has in the database.
            i.FieldByName(QStringLiteral("MOI_PRU"))->SetAsCurrency(valor);
            i.FieldByName(QStringLiteral("SUBTOTAL"))->SetAsCurrency(valor);
            // Without a flag an item accepts a discount ("S") and is not promotional ("N"), which
            // is the plain case most rows want.
            i.FieldByName(QStringLiteral("MOI_PDP"))
                ->SetAsString(partes.contains(QStringLiteral("N")) ? QStringLiteral("N") : QStringLiteral("S"));
            i.FieldByName(QStringLiteral("MOI_PMO"))
                ->SetAsString(partes.contains(QStringLiteral("P")) ? QStringLiteral("S") : QStringLiteral("N"));
            i.Post();
        }
        // poe and poeMoeda need the header in edit or insert. Only a browsing header is opened, so
        // a state the sale has already entered is left alone.
        if (cab().State() == dsBrowse)
            cab().Edit();
        // The item values were written straight into the dataset, behind the sale's own entry
        // path, so the total is computed again before the payment rules are built on it.
        m_venda->CalculaTotalVenda();
        m_regras = std::make_unique<TMovVendaPagtoNotaFiscalRules>(*m_f.dm, *m_venda, m_venda->Parcelas(),
                                                                  m_f.servicos);
    }
    void poe(const char *campo, const QVariant &valor) { cab().FieldByName(QLatin1String(campo))->SetValue(valor); }
    // Amounts travel as decimal text, so values such as 0.06 or 99.99 reach Currency without
    // passing through a double.
    void poeMoeda(const char *campo, const QString &valor)
    {
        cab().FieldByName(QLatin1String(campo))->SetAsCurrency(Currency::fromString(valor));
    }
    Currency moeda(const char *campo) const { return cab().FieldByName(QLatin1String(campo))->AsCurrency(); }
    // Turns "PRS_TPPL=S;PRS_TDPP=N" into two calls of setting. An empty list makes none, and a
    // name without "=" is set to an empty string. Call it before abreVenda, as the tests here do.
    void ajustes(const QString &lista)
    {
        for (const QString &par : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList p = par.split(QLatin1Char('='));
            m_f.setting(p.at(0).toLatin1().constData(), p.value(1));
        }
    }
    // The sale of one item of `total` on condition `cdp` with method `forma`, dated 15/01/2026.
    void vendaNaCondicao(int cdp, const QString &forma, const QString &total)
    {
        abreVenda({total});
        // A fixed sale date keeps the due dates predictable: 30 days later is 14/02/2026 and 60
        // days later is 16/03/2026.
        poe("MOV_DTE", QDate(2026, 1, 15));
        poe("MOV_CDP", cdp);
        // Zero means the condition fixes no method, so the `forma` written below stands. The test
        // formaFixa puts a method here instead.
        poe("MOV_FLJ", 0);
        poe("MOV_FPA", forma);
        poeMoeda("MOV_TOT", total);
        // Cria comes last because it builds the instalments from the condition, date, method and
        // total just written.
        m_regras->Cria();
    }
    // "nro dd/mm/yyyy valor forma" of every instalment, by number.
    QStringList linhas() const
    {
        // The number is kept apart from the text so that sorting is numeric; as text, "-4" would
        // sort after "-1".
        QList<QPair<int, QString>> l;
        TClientDataSet &p = parcelas();
        // The walk moves the dataset's own cursor and leaves it at the end. A test that needs a
        // given row afterwards has to Locate it again.
        for (p.First(); !p.Eof(); p.Next())
            l << qMakePair(p.FieldByName(QStringLiteral("MOP_NRO"))->AsInteger(),
                           QStringLiteral("%1 %2 %3 %4")
                               .arg(p.FieldByName(QStringLiteral("MOP_NRO"))->AsString(),
                                    p.FieldByName(QStringLiteral("MOP_DTV"))->AsDate().toString(QStringLiteral("dd/MM/yyyy")),
                                    p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency().toPlainString(),
                                    p.FieldByName(QStringLiteral("MOP_FPA"))->AsString()));
        // Credit and deposit instalments have negative numbers and so come first, for example -4,
        // -1, 1. Rows with equal numbers keep their dataset order.
        std::stable_sort(l.begin(), l.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QStringList texto;
        for (const auto &linha : std::as_const(l))
            texto << linha.second;
        return texto;
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        // Assigned before monta, which assembles the fixture. A setting used by a new test may
        // need its field added here.
        m_f.camposTexto = {QStringLiteral("PRS_TPPL"), QStringLiteral("PRS_TDPP"), QStringLiteral("PRS_UCC"),
                           QStringLiteral("PRS_CMV"),  QStringLiteral("PRS_TCH"),  QStringLiteral("PRS_UCR"),
                           QStringLiteral("PRS_CRDV"), QStringLiteral("PRS_UCS"),  QStringLiteral("PRS_UDF"),
                           QStringLiteral("PRS_UBB"),  QStringLiteral("PRS_UDB"),  QStringLiteral("PRS_UPP"),
                           QStringLiteral("PRS_GAUP"), QStringLiteral("PRS_PGCT"), QStringLiteral("PRS_DSV"),
                           QStringLiteral("PRS_FPBD"), QStringLiteral("PRS_CDCV"), QStringLiteral("PRS_UDML"),
                           QStringLiteral("PRS_COD"),  QStringLiteral("FIL_APE"),  QStringLiteral("PRS_DPVV"),
                           QStringLiteral("PRS_CCCS"), QStringLiteral("PRS_UCF")};
        QString erro;
        // Runs before each data row, so every row starts from a newly assembled fixture. The error
        // text is passed on so that a failure to assemble shows its cause.
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Condition 2 has its terms at 0, 30 and 60 days. A total of 300 therefore gives three
        // instalments of 100, the first of them due on the sale's date as the entry.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_C02, "
                                "CDP_C03) values (2, 'ENTRADA + 30 + 60', 'F', 0, 0, 30, 60)"));
        // Condition 1 has a single term at 0 days, so the whole amount falls in instalment 1.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01) "
                                "values (1, 'A VISTA', 'F', 0, 0)"));
        m_f.setting("PRS_GAUP", QStringLiteral("N"));
    }
    void cleanup()
    {
        // Reverse order of construction: the rules work on the sale, and the sale on the fixture's
        // data module. Qt Test calls cleanup after a failed row too, when either pointer may still
        // be null, and reset accepts that.
        m_regras.reset();
        m_venda.reset();
        m_f.desmonta();
    }

    // The discount base of the form's creation, and the discount the condition's 5 % gives on it
    // when the base is restricted.
    void baseDesconto_data()
    {
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QString>("ajustes");
        QTest::addColumn<QString>("devolucao");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("restrita");
        QTest::addColumn<QString>("desconto");
        // The item of 50 refuses a discount, so only 100 counts and 5 % of it is 5. Counting both
        // items would give 7.50.
        QTest::newRow("um item sem desconto") << QStringList{"100", "50 N"} << "" << "0" << "100" << true << "5";
        // The return is shared out over the products: of 30 on a total of 150, the base's part is
        // 30 x 100 / 150 = 20. That leaves 80, and 5 % of it is 4.
        QTest::newRow("devolução de 30: a parte da base sai")
            << QStringList{"100", "50 N"} << "" << "30" << "80" << true << "4";
        // The promotional 100 leaves the base under this pair of settings, so the 5 % falls on 60
        // alone and gives 3.
        QTest::newRow("promoção fora da base") << QStringList{"100 P", "60"} << "PRS_TPPL=S;PRS_TDPP=N" << "0"
                                               << "60" << true << "3";
        // Here the promotional item counts and nothing is left out of the base, 100 + 60 = 160.
        // The base is then unrestricted and creation writes no discount of its own, hence the 0
        // despite the 5 % in the header.
        QTest::newRow("promoção com desconto: base livre")
            << QStringList{"100 P", "60"} << "PRS_TPPL=S;PRS_TDPP=S" << "0" << "160" << false << "0";
    }
    void baseDesconto()
    {
        QFETCH(QStringList, itens);
        QFETCH(QString, ajustes);
        QFETCH(QString, devolucao);
        QFETCH(QString, base);
        QFETCH(bool, restrita);
        QFETCH(QString, desconto);
        // The fetched local variable hides the member function of the same name, so the call needs
        // this->.
        this->ajustes(ajustes);
        abreVenda(itens);
        // Return and percentage must be in the header before Cria, which works out the base and
        // the discount from them.
        poeMoeda("MOV_DEV", devolucao);
        poeMoeda("CDP_DES", QStringLiteral("5"));
        m_regras->Cria();
        QCOMPARE(m_regras->BaseProduto(), Currency::fromString(base));
        // The base is also held on the sale object, and the two must agree after creation.
        QCOMPARE(m_venda->mBaseProduto, Currency::fromString(base));
        QCOMPARE(m_regras->BaseRestrita(), restrita);
        // The expected label is built with the Brazilian locale, so a base of 100 reads "100,00"
        // whatever the machine's own locale is.
        const QString texto = QStringLiteral("Base p/ acr/des: ") + QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                                         .toString(Currency::fromString(base).toDouble(), 'f', 2);
        QCOMPARE(m_regras->TextoBaseProduto(), texto);
        QCOMPARE(moeda("MOV_DES"), Currency::fromString(desconto));
    }

    // The form's creation: a pre-sale document's discount and surcharge under PRS_DPVV "N" become
    // the sale's with their percentages over the price list's; a loyalty discount already on the
    // sale stays off the total; the customer is warned again.
    void criacao_data()
    {
        QTest::addColumn<QString>("dpvv");
        QTest::addColumn<QString>("preVenda"); // discount;surcharge
        QTest::addColumn<int>("cartao");
        QTest::addColumn<QString>("esperado");
        // The price list's surcharge of 5 % on 200 is 10, making a list price of 210. The discount
        // is 30 / 210 = 14.29 %. The surcharge of 10 is exactly the list's own, so its percentage
        // over the list is 0. The total is 200 - 30 + 10 = 180.
        QTest::newRow("pré-venda com desconto e acréscimo")
            << "N"
            << "30;10" << 0 << "MOV_DES=30;MOV_ACR=10;CDP_DES=14.29;CDP_ACR=0;MOV_TOT=180";
        // The same document leaves no trace under "S". The price list's 5 % in the header adds
        // nothing at creation either: the surcharge stays 0 and the total 200.
        QTest::newRow("pré-venda ignorada com PRS_DPVV S") << "S"
                                                           << "30;10" << 0 << "MOV_DES=0;MOV_ACR=0;MOV_TOT=200";
        // The card's 10 lowers the total to 190 without appearing in MOV_DES.
        QTest::newRow("desconto do cartão fidelidade") << "N"
                                                       << "0;0" << 77 << "MOV_DES=0;MOV_TOT=190";
    }
    void criacao()
    {
        QFETCH(QString, dpvv);
        QFETCH(QString, preVenda);
        QFETCH(int, cartao);
        QFETCH(QString, esperado);
        m_f.setting("PRS_DPVV", dpvv);
        abreVenda({QStringLiteral("200")});
        poe("MOV_CDP", 1);
        poe("MOV_FLJ", 0);
        poe("MOV_FPA", QStringLiteral("1"));
        poeMoeda("ACRPAUTA", QStringLiteral("5"));
        poe("MOV_CTF", cartao);
        poeMoeda("MOV_CCF", cartao ? QStringLiteral("10") : QStringLiteral("0"));
        // Any non-empty text will do. It stands for a customer already warned about, so that the
        // last check can see creation clear it.
        m_venda->pAdverteCliente = QStringLiteral("52998224725");
        // Handed over before Cria, which is where the document's discount and surcharge are
        // applied or ignored.
        m_regras->SetPreVenda(Currency::fromString(preVenda.section(QLatin1Char(';'), 0, 0)),
                              Currency::fromString(preVenda.section(QLatin1Char(';'), 1, 1)));
        m_regras->Cria();
        for (const QString &par : esperado.split(QLatin1Char(';'))) {
            // Kept in a named QByteArray so that the pointer from constData stays valid while
            // moeda uses it.
            const QByteArray nome = par.section(QLatin1Char('='), 0, 0).toLatin1();
            // Both sides go through Currency and back to text, so a failure prints the amounts and
            // "180" matches however the value was computed.
            QCOMPARE(moeda(nome.constData()).toPlainString(),
                     Currency::fromString(par.section(QLatin1Char('='), 1)).toPlainString());
        }
        // Whatever the header ends up with, the instalments must add up to the same total.
        QCOMPARE(m_venda->Parcelas().Agregado(QStringLiteral("AgrTotal")).toPlainString(),
                 moeda("MOV_TOT").toPlainString());
        QVERIFY(m_venda->pAdverteCliente.isEmpty());
    }

    // The grid's method column by sale method: this sale never offers a TEF card line, and
    // payroll takes cash, cheque and payroll.
    void formasParcela_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("ajustes");
        QTest::addColumn<QString>("devolucao");
        QTest::addColumn<QList<int>>("codigos");
        QTest::addColumn<bool>("somenteLeitura");
        // Cash is the one method whose column is read-only. With nothing returned, its list holds
        // only code 1.
        QTest::newRow("dinheiro sem devolução") << "1" << "" << "0" << QList<int>{1} << true;
        // A return adds codes -1 and 0 to the cash list, and the column stays read-only.
        QTest::newRow("dinheiro com devolução de 50") << "1" << "" << "50" << QList<int>{-1, 0, 1} << true;
        QTest::newRow("cheque com cartão e contrato TEF: sem linha TEF")
            << "2" << "PRS_UCC=S;PRS_TCH=S" << "0" << QList<int>{1, 2, 3} << false;
        // With the switches on, a store-credit sale takes the widest list. Its return adds code 0
        // but not -1, unlike cash and payroll.
        QTest::newRow("crediário com todas") << "4" << "PRS_TCH=S;PRS_UCC=S;PRS_UCR=S;PRS_UBB=S;PRS_UDB=S;PRS_UPP=S"
                                             << "5" << QList<int>{0, 1, 2, 3, 4, 7, 8, 9} << false;
        QTest::newRow("cartão da loja") << "5" << "PRS_UCC=S" << "0" << QList<int>{1, 3, 5} << false;
        // Cards are switched on here, yet code 3 stays out: payroll's list does not follow
        // PRS_UCC.
        QTest::newRow("folha: dinheiro, cheque e folha") << "6" << "PRS_UCC=S" << "0" << QList<int>{1, 2, 6} << false;
        QTest::newRow("folha com devolução") << "6" << "" << "5" << QList<int>{-1, 0, 1, 2, 6} << false;
    }
    void formasParcela()
    {
        QFETCH(QString, forma);
        QFETCH(QString, ajustes);
        QFETCH(QString, devolucao);
        QFETCH(QList<int>, codigos);
        QFETCH(bool, somenteLeitura);
        this->ajustes(ajustes);
        // Status 2 is the TEF contract, present for every row. The missing TEF line is therefore
        // the work of this sale's rules and not of an absent contract.
        m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_STS) values (1, 2)"));
        abreVenda({QStringLiteral("100")});
        poeMoeda("MOV_DEV", devolucao);
        const TFormasParcela r = m_regras->FormasParcela(forma);
        QVERIFY(r.filtrada);
        QCOMPARE(r.codigos, codigos);
        QCOMPARE(r.somenteLeitura, somenteLeitura);
        QVERIFY(!m_regras->PossuiTef());
        // The test never writes MOV_FPA, so this shows that FormasParcela also stores the method
        // it is asked about.
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_FPA"))->AsString(), forma);
        // Method 10 gets an unfiltered list. It is asked for last because another call may replace
        // the method checked above.
        QVERIFY(!m_regras->FormasParcela(QStringLiteral("10")).filtrada);
    }

    // The customer by the method: a payroll sale keeps only an employee, the others only a
    // customer (the store card anyone); the controls follow the method and the sale's origin.
    void configuraCliente_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("cabecalho"); // MOV_VAV;MOV_ORI
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("mantido");
        QTest::addColumn<QString>("controles"); // cliente, nome, emitente: 1/0
        QTest::newRow("folha para quem não é funcionário") << "6"
                                                           << "11144477735"
                                                           << "V;1"
                                                           << "CPF" << false << "100";
        QTest::newRow("folha para o funcionário") << "6"
                                                  << "52998224725"
                                                  << "V;1"
                                                  << "CPF" << true << "100";
        // In a wholesale sale ("A") clearing the customer also resets the document type to CNPJ.
        // The retail row above, also cleared, stays at CPF.
        QTest::newRow("crediário sem cadastro no atacado") << "4"
                                                           << "39053344705"
                                                           << "A;1"
                                                           << "CNPJ" << false << "100";
        QTest::newRow("dinheiro para o cliente") << "1"
                                                 << "11144477735"
                                                 << "V;1"
                                                 << "CPF" << true << "100";
        // The same customer that payroll drops in the first row is kept here, so it is the method
        // that decides and not the document.
        QTest::newRow("cartão da loja sem cadastro") << "5"
                                                     << "39053344705"
                                                     << "V;1"
                                                     << "CPF" << true << "100";
        // With no document there is nothing to keep or drop. What matters is the second digit: the
        // name opens for typing when a store-card sale has no document.
        QTest::newRow("cartão da loja sem documento: o nome") << "5"
                                                              << ""
                                                              << "V;1"
                                                              << "CPF" << true << "110";
        QTest::newRow("cheque: o emitente") << "2"
                                            << "11144477735"
                                            << "V;1"
                                            << "CPF" << true << "101";
        // Origin 3 locks the three controls even for cash, while the customer already on the sale
        // is kept.
        QTest::newRow("acerto de consignado: cliente fixo") << "1"
                                                            << "11144477735"
                                                            << "V;3"
                                                            << "CPF" << true << "000";
    }
    void configuraCliente()
    {
        QFETCH(QString, forma);
        QFETCH(QString, documento);
        QFETCH(QString, cabecalho);
        QFETCH(QString, tipo);
        QFETCH(bool, mantido);
        QFETCH(QString, controles);
        m_f.setting("PRS_CCCS", QStringLiteral("N"));
        // One document is registered as a customer here and another given to employee 7 below. The
        // third document used by the rows is in neither table, which makes it the unregistered
        // case.
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '11144477735', 'JOSE')"));
        m_f.exec(QStringLiteral("update FUNCIONARIO set FUN_TIP = 'CPF', FUN_INF = '52998224725' where FUN_COD = 7"));
        abreVenda({QStringLiteral("100")});
        poe("MOV_VAV", cabecalho.section(QLatin1Char(';'), 0, 0));
        poe("MOV_ORI", cabecalho.section(QLatin1Char(';'), 1, 1).toInt());
        poe("MOV_TPC", QStringLiteral("CPF"));
        poe("MOV_INC", documento);
        poe("COL_RAZ", documento.isEmpty() ? QString() : QStringLiteral("NOME"));
        const TClienteForma c = m_regras->ConfiguraCliente(forma);
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_TPC"))->AsString().trimmed(), tipo);
        // Trimmed so that padding in a fixed-width text field does not count as content.
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed(), mantido ? documento : QString());
        // The name goes together with the document: it must be empty when the customer was
        // dropped, and also when there was no document to begin with.
        QCOMPARE(cab().FieldByName(QStringLiteral("COL_RAZ"))->AsString().trimmed().isEmpty(),
                 !mantido || documento.isEmpty());
        // The three flags are packed into one text, so "101" reads as customer and issuer enabled,
        // name disabled.
        QCOMPARE(QStringLiteral("%1%2%3").arg(int(c.cliente)).arg(int(c.nome)).arg(int(c.emitente)), controles);
    }

    // A card as the sale's method under card contracts: only an active contract allows it.
    void cartaoPorContrato_data()
    {
        QTest::addColumn<int>("situacao");
        QTest::addColumn<bool>("cartao");
        QTest::newRow("contrato ativo") << 1 << true;
        QTest::newRow("contrato TEF") << 2 << false;
    }
    void cartaoPorContrato()
    {
        QFETCH(int, situacao);
        QFETCH(bool, cartao);
        // Cards are switched on in both rows, which leaves the contract's status as the only
        // difference between them.
        ajustes(QStringLiteral("PRS_UCC=S;PRS_CMV=S"));
        // Inserted before creation, since Formas is read from what Cria worked out.
        m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_STS) values (1, ?)"), {situacao});
        abreVenda({QStringLiteral("100")});
        m_regras->Cria();
        QCOMPARE(m_regras->Formas().Cartao, cartao);
    }

    // The condition's fixed method admits only itself, 10 and 11; the others are refused
    // without a text, so the form clears the field silently.
    void formaFixa_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("a fixa") << "2" << true;
        QTest::newRow("cartão TEF") << "10" << true;
        QTest::newRow("sem dinheiro") << "11" << true;
        QTest::newRow("outra") << "3" << false;
    }
    void formaFixa()
    {
        QFETCH(QString, forma);
        QFETCH(bool, aceita);
        abreVenda({QStringLiteral("100")});
        poe("MOV_CDP", 2);
        // The fixed method comes from the header: condition 2 has CDP_FLJ 0 in the table, and the
        // 2 written here is what makes method 3 refused.
        poe("MOV_FLJ", 2);
        poe("MOV_FPA", forma);
        m_regras->Cria();
        const Result<> r = m_regras->ValidaFormaPagamento();
        QCOMPARE(bool(r), aceita);
        // A refusal with an empty message is part of the contract. Giving it a text would turn the
        // silent clearing into a warning.
        if (!aceita)
            QVERIFY(r.message().isEmpty());
    }

    // "F2-Divide entrada": the entry halved, the half a new instalment 2 on the entry's date,
    // the later ones renumbered; a store-card entry under PRS_UCS "S" falls due today.
    void divideEntrada_data()
    {
        QTest::addColumn<QString>("ajustes");
        QTest::addColumn<int>("cdp");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("dividida");
        QTest::addColumn<QStringList>("esperado");
        // Written in the same format as linhas, so the two texts can be compared directly.
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // 300 over three terms is 100 each. The entry of 100 becomes 50 and 50 on the same date,
        // and the old instalments 2 and 3 move on to 3 and 4 with their dates and values
        // unchanged.
        QTest::newRow("entrada de 100,00 antes de duas")
            << "" << 2 << "2" << "300" << true
            << QStringList{"1 15/01/2026 50 2", "2 15/01/2026 50 2", "3 14/02/2026 100 2", "4 16/03/2026 100 2"};
        // 0.06 over three terms gives an entry of 0.02, which is too small to be split.
        // DivideEntrada returns false and leaves numbers, dates and values alone.
        QTest::newRow("entrada de 0,02 não muda")
            << "" << 2 << "2" << "0.06" << false
            << QStringList{"1 15/01/2026 0.02 2", "2 14/02/2026 0.02 2", "3 16/03/2026 0.02 2"};
        // There is a single term, so the whole 100 is the entry. Its first half falls due today
        // and the second 30 days after the sale's date, on 14/02/2026.
        QTest::newRow("cartão da loja: a primeira hoje")
            << "PRS_UCS=S" << 1 << "5" << "100" << true
            << QStringList{QStringLiteral("1 %1 50 5").arg(hoje), "2 14/02/2026 50 5"};
    }
    void divideEntrada()
    {
        QFETCH(QString, ajustes);
        QFETCH(int, cdp);
        QFETCH(QString, forma);
        QFETCH(QString, total);
        QFETCH(bool, dividida);
        QFETCH(QStringList, esperado);
        this->ajustes(ajustes);
        vendaNaCondicao(cdp, forma, total);
        // The permission holds even for the entry of 0.02, so a caller cannot rely on it alone:
        // the value returned by DivideEntrada says whether anything changed.
        QVERIFY(m_regras->PodeDividirEntrada());
        QCOMPARE(m_regras->DivideEntrada(), dividida);
        QCOMPARE(linhas(), esperado);
    }

    // Leaving the grid from an edited row short of the sale's total refuses; above it, or with
    // no row in edit, nothing is said.
    void saiGrade_data()
    {
        QTest::addColumn<QString>("valor"); // empty: no row edited
        QTest::addColumn<bool>("recusa");
        QTest::newRow("99,99 de 100,00") << "99.99" << true;
        QTest::newRow("100,01 de 100,00") << "100.01" << false;
        QTest::newRow("sem linha editada") << "" << false;
    }
    void saiGrade()
    {
        QFETCH(QString, valor);
        QFETCH(bool, recusa);
        vendaNaCondicao(1, QStringLiteral("1"), QStringLiteral("100"));
        // Entering comes before leaving, as on the screen; SaiGrade closes the visit this opens.
        m_regras->EntraGrade();
        TClientDataSet &p = parcelas();
        // Edit works on the current row, so the cursor is first put on instalment 1, which holds
        // the whole 100.
        QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), 1));
        if (!valor.isEmpty()) {
            // The row is deliberately not posted. SaiGrade has to deal with a value still being
            // edited, and an amount of 99.99 against 100 must be refused.
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency::fromString(valor));
        }
        const Result<> r = m_regras->SaiGrade();
        QCOMPARE(!r, recusa);
        if (recusa) {
            QCOMPARE(r.message(), QStringLiteral("O valor da(s) parcela(s) difere do total da venda, favor verificar!"));
            // After a refusal the row is still in edit, so the user can correct the value at once.
            QCOMPARE(p.State(), dsEdit);
        } else {
            QCOMPARE(m_venda->Parcelas().Tag, 0);
        }
    }

    // A PIX instalment paid by a refused confirmation stays through a discount change or a new
    // credit: it keeps its charge, the rest is spread again, and Esc stays refused.
    void pixPagoMantido()
    {
        vendaNaCondicao(2, QStringLiteral("2"), QStringLiteral("300"));
        TClientDataSet &p = parcelas();
        QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), 1));
        // The entry becomes a paid PIX instalment: method 9 plus a charge identifier. The
        // identifier is what the rebuilds below must carry over.
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(9);
        p.FieldByName(QStringLiteral("MOP_IPX"))->SetAsString(QStringLiteral("PIX-77"));
        p.Post();
        // The total falls from 300 to 240. The paid 100 is left untouched, and the other 140 is
        // spread over the condition's three terms as 46.68, 46.66 and 46.66, with the leftover
        // 0.02 on the first. The paid row keeps number 1, so the new ones start at 2.
        poeMoeda("MOV_DES", QStringLiteral("60"));
        m_regras->RecalculaTotalPagamento();
        // The outer parentheses are needed: the preprocessor would take the commas inside the
        // braces as separators of QCOMPARE's arguments.
        QCOMPARE(linhas(), (QStringList{"1 15/01/2026 100 9", "2 15/01/2026 46.68 2", "3 14/02/2026 46.66 2",
                                        "4 16/03/2026 46.66 2"}));
        // linhas left the cursor at the end, so the paid row has to be found again.
        QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), 1));
        QCOMPARE(p.FieldByName(QStringLiteral("MOP_IPX"))->AsString(), QStringLiteral("PIX-77"));
        // The credit of 40 becomes instalment -1. What remains is 240 - 100 - 40 = 100, spread as
        // 33.34, 33.33 and 33.33.
        poeMoeda("MOV_ABT", QStringLiteral("40"));
        m_regras->RefazParcelas();
        QCOMPARE(linhas(), (QStringList{"-1 15/01/2026 40 -1", "1 15/01/2026 100 9", "2 15/01/2026 33.34 2",
                                        "3 14/02/2026 33.33 2", "4 16/03/2026 33.33 2"}));
        // Credit, paid PIX and the new instalments together still make the total: the credit is a
        // way of paying and does not lower it.
        QCOMPARE(m_venda->Parcelas().Agregado(QStringLiteral("AgrTotal")), Currency(240));
        const Result<> esc = m_regras->Retorna();
        QVERIFY(!esc);
        QCOMPARE(esc.message(), QStringLiteral("Existe pagamento PIX, não é permitido retornar!"));
    }

    // Surcharge, discount and the amount to pay as typed on products of 200.00: the amount from
    // a percentage, the percentage from an amount, the floors put back (a price list's floor is
    // announced also when typed exactly; the group's alone comes back), the typed total turned
    // into surcharge or discount.
    void acrescimoDescontoTotal_data()
    {
        QTest::addColumn<QString>("cabecalho");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("texto");
        // On products of 200 these percentages are a surcharge of 20 and a discount of 10, so the
        // list price is 210. The typed percentages below are measured against that 210.
        const QString pauta = QStringLiteral("ACRPAUTA=10;DESPAUTA=5");
        const QString grupo = QStringLiteral("ACRPAUTA=10;DESPAUTA=5;GRC_DST=3");
        const QString pautaAcr = QStringLiteral("Valor do acréscimo não pode ser inferior ao acréscimo da pauta!");
        const QString pautaDes = QStringLiteral("Valor do desconto não pode ser inferior ao desconto da pauta!");
        const QString msgGrupo = QStringLiteral(
            "Não é permitido realizar um desconto menor do que definido no grupo econômico, favor verificar!");
        // 2 % of 210 is 4.20, added to the list's own surcharge of 20.
        QTest::newRow("2 % sobre a pauta") << pauta << "CDP_ACR"
                                           << "2"
                                           << "MOV_ACR=24.2"
                                           << "";
        // Only the part above the list counts: (30 - 20) / 210 = 4.76 %.
        QTest::newRow("30,00 dá 4,76 %") << pauta << "MOV_ACR"
                                         << "30"
                                         << "CDP_ACR=4.76;MOV_ACR=30"
                                         << "";
        QTest::newRow("20,00 é a pauta") << pauta << "MOV_ACR"
                                         << "20"
                                         << "MOV_ACR=20;CDP_ACR=0" << pautaAcr;
        // The group's 3 % of 200 is 6. From 25 go the list's 10 and the group's 6, leaving 9, and
        // 9 / 210 = 4.29 %.
        QTest::newRow("25,00 com o grupo de 3 %") << grupo << "MOV_DES"
                                                  << "25"
                                                  << "CDP_DES=4.29;MOV_DES=25"
                                                  << "";
        // List and group together ask for 10 + 6 = 16, so 12 is too low. The value put back is the
        // group's 6.
        QTest::newRow("12,00 abaixo do grupo") << grupo << "MOV_DES"
                                               << "12"
                                               << "MOV_DES=6;CDP_DES=0" << msgGrupo;
        QTest::newRow("10,00 é a pauta sem grupo") << pauta << "MOV_DES"
                                                   << "10"
                                                   << "MOV_DES=10;CDP_DES=0" << pautaDes;
        QTest::newRow("total 220,00 é acréscimo") << ""
                                                  << "TOTALPAGAR"
                                                  << "220"
                                                  << "MOV_ACR=20;CDP_ACR=10"
                                                  << "";
        // The amount typed means a discount of 20. The group's 5 % of 200 already accounts for 10
        // of it, so the percentage shown is 10 / 200 = 5 %.
        QTest::newRow("total 180,00 com grupo de 5 %") << "GRC_DST=5"
                                                       << "TOTALPAGAR"
                                                       << "180"
                                                       << "MOV_DES=20;CDP_DES=5;MOV_TOT=180"
                                                       << "";
        // 195 would mean a discount of 5, below the group's 10. The discount returns to 10 and
        // with it the total to 190.
        QTest::newRow("total 195,00 volta a 190,00") << "GRC_DST=5"
                                                     << "TOTALPAGAR"
                                                     << "195"
                                                     << "MOV_DES=10;CDP_DES=0;MOV_TOT=190" << msgGrupo;
    }
    void acrescimoDescontoTotal()
    {
        QFETCH(QString, cabecalho);
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        QFETCH(QString, texto);
        abreVenda({QStringLiteral("200")});
        poe("MOV_CDP", 1);
        poe("MOV_FLJ", 0);
        poe("MOV_FPA", QStringLiteral("1"));
        for (const QString &par : cabecalho.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            poeMoeda(par.section(QLatin1Char('='), 0, 0).toLatin1().constData(), par.section(QLatin1Char('='), 1));
        m_regras->Cria();
        // Run before anything is typed, so that the price list's and the group's figures are
        // already in the header and the field has a real earlier value.
        m_regras->RecalculaTotalPagamento();
        const Currency digitado = Currency::fromString(valor);
        const auto moedaDe = [this](const QString &c) { return cab().FieldByName(c)->AsCurrency(); };
        Result<> r;
        if (campo == QLatin1String("TOTALPAGAR")) {
            r = m_regras->TotalPagar(digitado, moedaDe(QStringLiteral("MOV_TOT")));
        } else {
            // Read before the field is overwritten: the rules receive the earlier value as an
            // argument and find the typed one in the header.
            const Currency entrada = moedaDe(campo);
            cab().FieldByName(campo)->SetAsCurrency(digitado);
            // Whatever is neither CDP_ACR nor MOV_ACR goes to DescontoValor, so a data row for
            // another field needs a branch of its own here.
            r = campo == QLatin1String("CDP_ACR")   ? m_regras->AcrescimoPercentual(entrada)
                : campo == QLatin1String("MOV_ACR") ? m_regras->AcrescimoValor(entrada)
                                                    : m_regras->DescontoValor(entrada);
        }
        // An accepted value has an empty message, so this one comparison covers both outcomes.
        QCOMPARE(r.message(), texto);
        for (const QString &par : esperado.split(QLatin1Char(';'))) {
            const QString nome = par.section(QLatin1Char('='), 0, 0);
            QCOMPARE(moedaDe(nome).toPlainString(),
                     Currency::fromString(par.section(QLatin1Char('='), 1)).toPlainString());
        }
        // The instalments follow the total.
        QCOMPARE(m_venda->Parcelas().Agregado(QStringLiteral("AgrTotal")).toPlainString(),
                 moedaDe(QStringLiteral("MOV_TOT")).toPlainString());
    }

    // The customer's credits of 10.00 and 5.00 and the head office's deposit of 30.00, of
    // which this shop used 12.00 since the head office's last cash: three rows; 5.00 and the
    // deposit taken become the credit and deposit instalments of the fiscal-note sale.
    void creditosEDeposito()
    {
        m_f.setting("PRS_UDML", QStringLiteral("S"));
        m_f.setting("PRS_COD", QStringLiteral("3"));
        m_f.setting("PRS_PGCT", QStringLiteral("S"));
        const QString estacao = TSistema::GetInstance()->GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal");
        // Opening a file for writing does not create its folder, so the path is made first.
        QDir().mkpath(QFileInfo(estacao).absolutePath());
        QFile ini(estacao);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Configura Impressora]\r\nChkMatrizOFF_Checked=False\r\n");
        // Closed at once so that the text is on disk before the rules under test can read it.
        ini.close();
        const QString cpf = QStringLiteral("52998224725");
        int cod = 0;
        // Origin 2 shows up later as "Devolução" and origin 4 as "Manual". The balances are stored
        // negative: a credit is a receivable the shop owes to the customer.
        for (const auto &[origem, saldo] : {std::pair{2, "10"}, std::pair{4, "5"}})
            m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_DTE, REC_ORI, "
                                    "REC_VLR, REC_TPC, REC_INF) values (?, ?, 1, 5, ?, ?, ?, 'CPF', ?)"),
                     {++cod, QDate(2026, 3, 1), QDate(2026, 3, 1), origem,
                      QVariant::fromValue(-Currency::fromString(QString::fromLatin1(saldo))), cpf});
        // The head office: this branch (3) closed its last cash on 05/03/2026, period 2.
        const QString matriz = m_f.dir("matriz.fdb");
        QString erro;
        // The head office is a second database file, copied from the template, so its rows stay
        // apart from the shop's.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(matriz, &erro), qPrintable(erro));
        // The path is captured by value because the lambda is stored in the services and may run
        // after this point. Each call opens a new connection that belongs to the caller.
        const auto abreMatriz = [matriz] {
            FbConnectParams p;
            p.database = matriz;
            auto db = std::make_unique<FbDatabase>();
            db->attach(p);
            return db;
        };
        {
            std::unique_ptr<FbDatabase> db = abreMatriz();
            TestSupport::executaSql(*db,
                                    QStringLiteral("insert into COLABORADOR (COL_COD, COL_TIP, COL_INF, COL_RAZ) "
                                                   "values (900, 'CPF', ?, 'MARIA')"),
                                    {cpf});
            TestSupport::executaSql(*db,
                                    QStringLiteral("insert into ABATIMENTOSALDO (ABS_EMP, ABS_FIL, ABS_COL, ABS_PDV) "
                                                   "values (1, 3, 900, 30)"));
            TestSupport::executaSql(*db,
                                    QStringLiteral("insert into CAIXA (CXA_EMP, CXA_FIL, CXA_DTA, CXA_PER, CXA_FUN, "
                                                   "CXA_DHA, CXA_DHF, CXA_STS) values (1, 3, ?, 2, 7, ?, ?, 2)"),
                                    {QDate(2026, 3, 5), QDateTime(QDate(2026, 3, 5), QTime(8, 0)),
                                     QDateTime(QDate(2026, 3, 5), QTime(20, 0))});
            // The seeding connection is detached and destroyed before the rules open their own to
            // the same file.
            db->detach();
        }
        // Set before abreVenda, which hands the services to the sale and the payment rules.
        m_f.servicos.matriz = abreMatriz;
        // A sale of this shop after that cash took 12.00 of the deposit.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_TPC, "
                                "MOV_INC, MOV_FUN) values (70, 1, 'F', ?, ?, 3, 'CPF', ?, 7)"),
                 {QDate(2026, 3, 5), QDate(2026, 3, 5), cpf});
        // Number and method -4 mark the deposit, the same pair the finished sale is expected to
        // show below.
        m_f.exec(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) "
                                "values (70, -4, ?, 12, -4)"),
                 {QDate(2026, 3, 5)});

        abreVenda({QStringLiteral("100")});
        poe("MOV_CDP", 1);
        poe("MOV_FLJ", 0);
        poe("MOV_FPA", QStringLiteral("1"));
        poe("MOV_TPC", QStringLiteral("CPF"));
        poe("MOV_INC", cpf);
        poeMoeda("MOV_TOT", QStringLiteral("100"));
        m_regras->Cria();
        // Built after Cria because it works on the payment rules and the sale already created. The
        // date is fixed and lies after the seeded ones, so the result does not depend on the
        // clock.
        TMovVendaPagtoCreditoRules credito(*m_f.dm, *m_venda, *m_regras, m_f.servicos, QDate(2026, 3, 10));
        credito.GetSaldoAbatimento();
        TClientDataSet &lista = m_venda->CDSAbtDevolucao();
        QStringList linhasCredito;
        for (lista.First(); !lista.Eof(); lista.Next())
            linhasCredito << lista.FieldByName(QStringLiteral("ORIGEM"))->AsString() + QLatin1Char(' ')
                                 + lista.FieldByName(QStringLiteral("REC_SLD"))->AsCurrency().toPlainString();
        QCOMPARE(linhasCredito, (QStringList{"Devolução 10", "Manual 5", "Depósito matriz 18"}));
        // Utiliza hands out what the selection screen's rules need. The selection then works on
        // the same list, which is why moving the cursor of `lista` below chooses the row.
        const Result<TParametroSaldoAbatimento> p = credito.Utiliza();
        QVERIFY(p);
        TCadSaldoAbatimentoRules selecao(p.value());
        // Record numbers start at 1, so these are the credit of 5 and the deposit of 18. The
        // return of 10 is left unselected and must not appear in the sale.
        for (int linha : {2, 3}) {
            lista.SetRecNo(linha);
            QVERIFY(selecao.Selecao());
        }
        // Grava settles the selection first; Confirma then brings it to the sale's header and
        // instalments.
        QVERIFY(selecao.Grava());
        credito.Confirma(true);
        QCOMPARE(moeda("MOV_ABT"), Currency(5));
        QCOMPARE(moeda("MOV_ADT"), Currency(18));
        const QString dia =
            cab().FieldByName(QStringLiteral("MOV_DTE"))->AsDate().toString(QStringLiteral("dd/MM/yyyy"));
        // The credit and the deposit cover 23 of the 100, so the condition's own instalment
        // shrinks to 77. The date is taken from the header because this test does not set one.
        QCOMPARE(linhas(), (QStringList{QStringLiteral("-4 %1 18 -4").arg(dia), QStringLiteral("-1 %1 5 -1").arg(dia),
                                        QStringLiteral("1 %1 77 1").arg(dia)}));
    }

    // The loyalty card's discount of 10.00 the form left (MOV_CTF, MOV_CCF and MOV_DSP) beside a
    // typed discount: the close's split keeps it once and the items' net values carry it.
    void fidelidadeNaVenda_data()
    {
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<QString>("dsp");
        QTest::addColumn<QString>("des");
        QTest::addColumn<QString>("liquido");
        // With nothing typed, only the card's 10 comes off: 200 - 10 = 190.
        QTest::newRow("só o cartão") << "0"
                                     << "0"
                                     << "10"
                                     << "0"
                                     << "190";
        // The condition gives no percentage, so the typed 20 joins the card's 10 in MOV_DSP and
        // MOV_DES is emptied. The net is 200 - 30 = 170.
        QTest::newRow("cartão e desconto sem condição") << "20"
                                                        << "0"
                                                        << "30"
                                                        << "0"
                                                        << "170";
        // 10 % of 200 is exactly the typed 20, so it stays in MOV_DES as the condition's discount
        // and MOV_DSP keeps the card's 10 alone. The net is again 170.
        QTest::newRow("cartão e desconto da condição") << "20"
                                                       << "10"
                                                       << "10"
                                                       << "20"
                                                       << "170";
    }
    void fidelidadeNaVenda()
    {
        QFETCH(QString, desconto);
        QFETCH(QString, percentual);
        QFETCH(QString, dsp);
        QFETCH(QString, des);
        QFETCH(QString, liquido);
        m_f.exec(QStringLiteral("update CONDICAOPAGTO set CDP_DES = 10 where CDP_COD = 1"));
        // Two items, so that the discounts have to be shared out and the sum at the end can catch
        // a lost or doubled cent.
        abreVenda({QStringLiteral("120"), QStringLiteral("80")});
        poe("MOV_CDP", 1);
        poe("MOV_FLJ", 0);
        poeMoeda("CDP_DES", percentual);
        poeMoeda("MOV_DES", desconto);
        // The card's 10 is written in both MOV_CCF and MOV_DSP, the state the form leaves behind.
        // The risk being tested is that it gets subtracted twice.
        poe("MOV_CTF", 77);
        poeMoeda("MOV_CCF", QStringLiteral("10"));
        poeMoeda("MOV_DSP", QStringLiteral("10"));
        m_regras->RecalculaTotalPagamento();
        // The 10 is taken off once, giving 170 when 20 is typed and 190 when nothing is.
        QCOMPARE(moeda("MOV_TOT"), Currency(200) - Currency::fromString(desconto) - Currency(10));
        // What the close does before it writes the items.
        if (moeda("MOV_DES") > Currency())
            ReparteDescontoVenda(cab(), m_f.dm->Conexao(), m_f.dm->QryPropriedade());
        // Runs after the split because the net values have to reflect the discounts as finally
        // divided between MOV_DES and MOV_DSP.
        TVendaValorLiquido::CalculaValorLiquido(cab(), m_venda->CDSItens(), false);
        QCOMPARE(moeda("MOV_CCF"), Currency(10));
        QCOMPARE(moeda("MOV_DSP"), Currency::fromString(dsp));
        QCOMPARE(moeda("MOV_DES"), Currency::fromString(des));
        Currency soma;
        TClientDataSet &i = m_venda->CDSItens();
        for (i.First(); !i.Eof(); i.Next())
            soma += i.FieldByName(QStringLiteral("MOI_VLQ"))->AsCurrency();
        // The items' net values must add up to the sale's net, with the card's part included.
        QCOMPARE(soma, Currency::fromString(liquido));
    }
};

// The class is declared in a .cpp file, so the moc output is included below; without it the code
// behind Q_OBJECT would not link.
PDV_TEST_GUILESS_MAIN(TstMovVendaPagtoNotaFiscalRules)
#include "tst_movvendapagtonotafiscal_rules.moc"
