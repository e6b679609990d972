// The payment form's rules on the sale screen's own datasets (a resumed sale of the printer
// emulator): the instalments rebuilt with the credit rows, the discount base, the methods of the
// grid, the down-payment split, the grid's sum check and the refusals of Esc.
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtopartes_rules.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <sale/movvenda_finaliza.h>
#include <sale/movvenda_pagamento.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>

#include <QtTest/QTest>

#include <algorithm>
#include <tests/support/testmain.h>

// Runs the payment rules against an in-process sale screen whose header and instalment datasets
// are read back after each call. A test first writes settings and table rows, then abreVenda()
// resumes sale 81 and builds the rules on the screen's datasets, then poe()/poeMoeda() type header
// values and, in most tests, Cria() brings the rules to their starting state before the method
// under test runs. The fixture, the fake services, the screen and the rules are members shared by
// the tests; init() prepares them anew and cleanup() takes them down for each data row. Functions
// ending in _data give the rows of the test of the same name, with the expected results written as
// literals.
class TstMovVendaPagtoRules : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // Answers for the manager password, the authorization gate and the customer restrictions; a
    // test replaces the callbacks it cares about, and init() drops them again.
    FakeServicosVenda m_servicos;
    FakeFechamento m_fechamento;
    // Declared before m_regras so that it is destroyed after it: the rules are built on this
    // screen's datasets.
    std::unique_ptr<TFrmMovVenda> m_tela;
    std::unique_ptr<TMovVendaPagtoRules> m_regras;

    // The sale header the screen is editing. It dereferences m_tela, so it can be used from
    // abreVenda() on, not before.
    TClientDataSet &cab() const { return m_tela->Rules().CDSCadastro(); }
    TClientDataSet &parcelas() const { return m_tela->Rules().CDSParcelas(); }

    // The sale 81 with items of these prices ("N" after a price: refuses a discount), resumed on
    // the screen and its header in edit.
    void abreVenda(const QStringList &itens)
    {
        // The till and the coupon must be there before the sale is stored, and the sale before the
        // screen opens, since the screen resumes it from the database.
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        QStringList precos;
        Currency total;
        for (const QString &i : itens) {
            // Takes the price without the mark: "40 N" gives "40". The mark itself is read again
            // below from the untouched text.
            precos << i.section(QLatin1Char(' '), 0, 0);
            total += Currency::fromString(precos.last());
        }
        // The stored total is the plain sum of the prices, so "60" and "40 N" make a sale of 100
        // whether or not the items take a discount.
        m_f.vendaAberta(81, VendaFixture::serie(), total, precos);
        // The items of sale 81 are numbered from 8101 in the order of the list, so the second
        // price is item 8102. The flag goes into the table before the screen is opened and resumes
        // the sale.
        for (int k = 0; k < itens.size(); ++k)
            m_f.exec(QStringLiteral("update MOVIMENTOITENS set MOI_PDP = ? where MOI_COD = ?"),
                     {itens.at(k).endsWith(QLatin1String(" N")) ? QStringLiteral("N") : QStringLiteral("S"), 8101 + k});
        // Opens the screen on the stored sale; the check of MOV_COD below proves that it resumed
        // 81 and did not start a new one.
        m_tela.reset(abreTelaVenda());
        QVERIFY(m_tela);
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_COD"))->AsInteger(), 81);
        // The header stays in edit from here on, so that poe() and poeMoeda() can set fields
        // without opening an edit themselves.
        cab().Edit();
        // The rules work on the instalments object of the screen's own closing part, not on a copy
        // made for the test, so what they build can be read through parcelas().
        auto *finaliza = m_tela->findChild<TMovVendaFinaliza *>();
        QVERIFY(finaliza);
        m_regras = std::make_unique<TMovVendaPagtoRules>(*m_f.dm, m_tela->Rules(), finaliza->Parcelas(), m_servicos);
    }
    // Writes one header field as if it had been typed; no rule is called here, so the derived
    // values change when the test calls one.
    void poe(const char *campo, const QVariant &valor) { cab().FieldByName(QLatin1String(campo))->SetValue(valor); }
    void poeMoeda(const char *campo, const char *valor)
    {
        // The amount comes as text and is parsed by Currency, so 200.02 never passes through a
        // double.
        cab().FieldByName(QLatin1String(campo))->SetAsCurrency(Currency::fromString(QString::fromLatin1(valor)));
    }
    // "nro dd/mm/yyyy valor forma" of every instalment row, by number as the grid shows them.
    QStringList linhas() const
    {
        // The number is kept as an integer next to the text, because the credit rows have negative
        // numbers: sorted as text, "-1" would come before "-5" and "10" before "2".
        QList<QPair<int, QString>> l;
        // The walk moves the dataset's own cursor and leaves it at the end, so a test that needs a
        // certain row afterwards must locate it again.
        TClientDataSet &p = parcelas();
        for (p.First(); !p.Eof(); p.Next())
            l << qMakePair(p.FieldByName(QStringLiteral("MOP_NRO"))->AsInteger(), QStringLiteral("%1 %2 %3 %4")
                     .arg(p.FieldByName(QStringLiteral("MOP_NRO"))->AsString(),
                          p.FieldByName(QStringLiteral("MOP_DTV"))->AsDate().toString(QStringLiteral("dd/MM/yyyy")),
                          p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency().toPlainString(),
                          p.FieldByName(QStringLiteral("MOP_FPA"))->AsString()));
        // Compares the numbers alone; with a stable sort two rows of the same number stay in
        // dataset order, so the text compared by the tests does not vary.
        std::stable_sort(l.begin(), l.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QStringList texto;
        for (const auto &linha : std::as_const(l))
            texto << linha.second;
        return texto;
    }
    // The sale paid in cheques on the condition "ENTRADA + 30" (sale date 15/01/2026), the
    // instalments built for `total`.
    void vendaEmCheques(const QString &total)
    {
        // The settings are written before the sale is opened. PRS_TCH "S" lets cheque into the
        // allowed methods; without it method 2 would not be one of them.
        ajustes(QStringLiteral("PRS_GAUP=N;PRS_TCH=S"));
        // Condition 2 falls due at 0 and 30 days, so a total of 200 gives 100 on 15/01/2026 and
        // 100 on 14/02/2026.
        vendaNaCondicao(2, 2, 30, total);
        m_regras->Cria();
    }
    // The sale 81 of one item of 100 on the condition `cdp` with its method (sale date
    // 15/01/2026), the total to pay `total`.
    void vendaNaCondicao(int cdp, int forma, int dias, const QString &total)
    {
        abreVenda({QStringLiteral("100")});
        // A fixed sale date keeps the due dates expected by the tests literal, whatever day they
        // run.
        poe("MOV_DTE", QDate(2026, 1, 15));
        poe("MOV_CDP", cdp);
        // MOV_FLJ is the method fixed by the condition and MOV_FPA the one chosen in the header;
        // here they agree, so the fixed method does not refuse the chosen one.
        poe("MOV_FLJ", forma);
        poe("MOV_FPA", QString::number(forma));
        // Days above zero make this a sale on time, which takes cash out of the allowed methods
        // when Cria() runs.
        poe("CDP_DIAS", dias);
        // The total may differ from the item's 100: a total of 200 is what the instalments are
        // then built for, without another item.
        poeMoeda("MOV_TOT", total.toLatin1().constData());
    }
    // Takes settings as "NAME=value;NAME=value". An empty list sets nothing, which the rows
    // without settings of their own rely on.
    void ajustes(const QString &lista)
    {
        for (const QString &par : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList p = par.split(QLatin1Char('='));
            m_f.setting(p.at(0).toLatin1().constData(), p.value(1));
        }
    }

private slots:
    void initTestCase()
    {
        // Set once before the first test, so that the data folder lies under the test's temporary
        // root when the fixture is first mounted.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/pagto-data")));
    }
    void init()
    {
        // A fresh object drops the callbacks of the test before. Some of them capture local
        // variables by reference, and those are gone once that test has returned.
        m_servicos = FakeServicosVenda();
        // The settings that hold text, named before monta() runs. PRS_CDE is not among them, and
        // the surcharge test accordingly sets it as an integer.
        m_f.camposTexto = {QStringLiteral("PRS_GAUP"), QStringLiteral("PRS_TPPL"), QStringLiteral("PRS_TDPP"),
                           QStringLiteral("PRS_UCC"),  QStringLiteral("PRS_CMV"),  QStringLiteral("PRS_TCH"),
                           QStringLiteral("PRS_UCR"),  QStringLiteral("PRS_CRDV"), QStringLiteral("PRS_UCS"),
                           QStringLiteral("PRS_UDF"),  QStringLiteral("PRS_UBB"),  QStringLiteral("PRS_UDB"),
                           QStringLiteral("PRS_UPP"),  QStringLiteral("PRS_FPBD"), QStringLiteral("PRS_PGCT"),
                           QStringLiteral("PRS_DSV"),  QStringLiteral("PRS_IOVV"), QStringLiteral("PRS_GUI"),
                           QStringLiteral("PRS_UCF")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Must follow both the reset of the fake above and monta(), which is where the data module
        // can be taken from; set earlier, the pointer would be lost or empty.
        m_servicos.dm = m_f.dm.get();
        // Registers the sale screens with this data module and the fakes, ahead of the opening of
        // the screen in abreVenda().
        RegistraTelasVenda(*m_f.dm, m_servicos, m_fechamento);
        m_f.dm->pArquivoAuxiliar()->Ok = true;
        // Three monthly instalments in method 4 without a down payment; parcelasComCreditos()
        // rewrites CDP_CEN to try both forms.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_NRP, CDP_CEN) "
                                "values (3, 'MENSAL 3', 'M', 4, 3, 'N')"));
        // Instalments at 0 and at 30 days in method 2: the first is the down payment that falls on
        // the sale date.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01, CDP_C02) "
                                "values (2, 'ENTRADA + 30', 'F', 2, 0, 30)"));
        // Codes 1 to 9 get a row here. The typed code 12 of formaDigitada() lies outside them and
        // stands for a method that does not exist.
        for (int k = 1; k <= 9; ++k)
            m_f.exec(QStringLiteral("insert into FORMAPAGTO (FPA_COD, FPA_NOM) values (?, ?)"),
                     {k, QStringLiteral("FORMA %1").arg(k)});
    }
    void cleanup()
    {
        // Goes in the reverse order of building: the rules use the screen's datasets and the data
        // module, and the screen uses the data module, so each goes before what it stands on.
        m_regras.reset();
        m_tela.reset();
        m_f.desmonta();
    }

    // The credits first, due on the sale date; the rest in the condition's instalments, the first
    // taking the odd cents with PRS_GAUP "N".
    void parcelasComCreditos_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QStringList>("esperado");
        // Of 100, the credits take 20 + 10 + 5 = 35 and leave 65 for three instalments. 65 / 3 cut
        // to cents is 21.66, and 3 x 21.66 = 64.98, so the missing 0.02 makes the first one 21.68.
        // The credit rows carry the numbers -5, -1 and 0, which are also their method codes, and
        // sort ahead of instalment 1.
        QTest::newRow("sem entrada: um mês depois da venda")
            << "N"
            << QStringList{"-5 15/01/2026 20 -5", "-1 15/01/2026 10 -1", "0 15/01/2026 5 0",
                           "1 15/02/2026 21.68 4", "2 15/03/2026 21.66 4", "3 15/04/2026 21.66 4"};
        // The amounts are the same as without a down payment; the three dates move one month
        // earlier, so that instalment 1 shares the sale date with the credits.
        QTest::newRow("com entrada: a primeira na data da venda")
            << "S"
            << QStringList{"-5 15/01/2026 20 -5", "-1 15/01/2026 10 -1", "0 15/01/2026 5 0",
                           "1 15/01/2026 21.68 4", "2 15/02/2026 21.66 4", "3 15/03/2026 21.66 4"};
    }
    // Builds the instalments twice, by Cria() and by RefazParcelas(), and expects the same six
    // rows both times.
    void parcelasComCreditos()
    {
        QFETCH(QString, entrada);
        QFETCH(QStringList, esperado);
        // The condition is changed in the table before the sale is opened, so nothing read from it
        // on opening can be out of date.
        m_f.exec(QStringLiteral("update CONDICAOPAGTO set CDP_CEN = ? where CDP_COD = 3"), {entrada});
        m_f.setting("PRS_GAUP", QStringLiteral("N"));
        vendaNaCondicao(3, 4, 90, QStringLiteral("100"));
        // Three kinds of credit with different amounts, so that a swap between two of them would
        // show in the rows.
        poeMoeda("MOV_CRP", "20");
        poeMoeda("MOV_ABT", "10");
        poeMoeda("MOV_DEV", "5");
        m_regras->Cria();
        QCOMPARE(linhas(), esperado);
        // A later method change builds them again from the condition.
        parcelas().Last();
        // With the last row gone the list no longer adds up to 100. If RefazParcelas() merely kept
        // the rows it finds, the comparison below would fail.
        parcelas().Delete();
        m_regras->RefazParcelas();
        QCOMPARE(linhas(), esperado);
    }

    // The discount base: items refusing a discount keep theirs out, returns take their share.
    void baseDesconto_data()
    {
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QString>("devolucao");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("restrita");
        QTest::addColumn<bool>("descontoHabilitado");
        QTest::addColumn<QString>("desconto");
        // No item takes a discount, so the base is zero, the discount is disabled and the
        // condition's 10 % yields nothing.
        QTest::newRow("todos sem desconto") << QStringList{"60 N", "40 N"} << "0" << "Base p/ acr/des: 0,00" << true
                                            << false << "0";
        // One item of 60 takes a discount and one of 40 does not: the base is 60, and 10 % of it
        // is 6, not the 10 that the whole sale would give.
        QTest::newRow("um sem desconto") << QStringList{"60", "40 N"} << "0" << "Base p/ acr/des: 60,00" << true << true
                                         << "6";
        // The return of 10 is spread over the products, 60 of 100, so 6 of it falls on the base:
        // 60 - 6 = 54, and 10 % of that is 5.4.
        QTest::newRow("devolução tira a parte da base") << QStringList{"60", "40 N"} << "10" << "Base p/ acr/des: 54,00"
                                                        << true << true << "5.4";
        // With no refusing item the base is the whole 1,234.56 and is not restricted. Cria() then
        // leaves the discount at 0, although the condition still says 10 %.
        QTest::newRow("todos com desconto: base livre") << QStringList{"1200", "34.56"} << "0"
                                                        << "Base p/ acr/des: 1.234,56" << false << true << "0";
    }
    // Puts a 10 % condition discount in the header with the amount still at 0, so that an amount
    // found after Cria() was computed by it from the base.
    void baseDesconto()
    {
        QFETCH(QStringList, itens);
        QFETCH(QString, devolucao);
        QFETCH(QString, texto);
        QFETCH(bool, restrita);
        QFETCH(bool, descontoHabilitado);
        QFETCH(QString, desconto);
        abreVenda(itens);
        poeMoeda("MOV_DEV", devolucao.toLatin1().constData());
        poeMoeda("CDP_DES", "10");
        poeMoeda("MOV_DES", "0");
        m_regras->Cria();
        QCOMPARE(m_regras->TextoBaseProduto(), texto);
        QCOMPARE(m_regras->BaseRestrita(), restrita);
        QCOMPARE(m_regras->DescontoHabilitado(), descontoHabilitado);
        // The plain text carries no trailing zeros, hence "6" and "5.4" in the rows.
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_DES"))->AsCurrency().toPlainString(), desconto);
        // The screen holds the base too; both must agree, or the sale and the payment form would
        // work from different amounts.
        QCOMPARE(m_tela->Rules().mBaseProduto, m_regras->BaseProduto());
        // Where the base is restricted Cria() also brings the total in line: the products less the
        // discount, 100 - 6 = 94 in the second row.
        if (restrita)
            QCOMPARE(cab().FieldByName(QStringLiteral("MOV_TOT"))->AsCurrency(),
                     cab().FieldByName(QStringLiteral("MOV_TOP"))->AsCurrency() - Currency::fromString(desconto));
    }

    // The grid's method list by the header method.
    void formasParcela_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("ajustes");
        QTest::addColumn<bool>("contratoTef");
        QTest::addColumn<QString>("devolucao");
        QTest::addColumn<QList<int>>("codigos");
        QTest::addColumn<bool>("somenteLeitura");
        // Cash in the header leaves the grid with cash alone and makes the column read-only; a
        // return in the next row adds the codes -1 and 0 but does not unlock it.
        QTest::newRow("dinheiro sem devolução") << "1" << "" << false << "0" << QList<int>{1} << true;
        QTest::newRow("dinheiro com devolução") << "1" << "" << false << "5" << QList<int>{-1, 0, 1} << true;
        // Method 2 is missing from its own list because PRS_TCH is not set in this row. Card
        // brings 3, and the active TEF contract brings 10 with it.
        QTest::newRow("cheque, cartão e contrato TEF") << "2" << "PRS_UCC=S" << true << "0" << QList<int>{1, 3, 10}
                                                       << false;
        QTest::newRow("cheque, cartão sem contrato TEF") << "2" << "PRS_UCC=S" << false << "0" << QList<int>{1, 3}
                                                         << false;
        // With the six settings on, store credit offers the methods they stand for. The return
        // adds code 0 but not -1, unlike the cash and payroll rows.
        QTest::newRow("crediário com todas") << "4" << "PRS_TCH=S;PRS_UCC=S;PRS_UCR=S;PRS_UBB=S;PRS_UDB=S;PRS_UPP=S"
                                             << false << "5" << QList<int>{0, 1, 2, 3, 4, 7, 8, 9} << false;
        // The contract is active here as in the cheque row, yet 10 stays out; the header method 5
        // is itself in the list.
        QTest::newRow("cred shop nunca TEF") << "5" << "PRS_UCC=S" << true << "0" << QList<int>{1, 3, 5} << false;
        QTest::newRow("folha nunca TEF") << "6" << "PRS_UCC=S" << true << "0" << QList<int>{1, 3, 6} << false;
        QTest::newRow("folha com devolução") << "6" << "" << false << "5" << QList<int>{-1, 0, 1, 6} << false;
    }
    // Asks for the list straight after opening the sale, without Cria(): FormasParcela() works
    // from the settings, the header and the contract by itself.
    void formasParcela()
    {
        QFETCH(QString, forma);
        QFETCH(QString, ajustes);
        QFETCH(bool, contratoTef);
        QFETCH(QString, devolucao);
        QFETCH(QList<int>, codigos);
        QFETCH(bool, somenteLeitura);
        // The fetched column has the name of the helper and hides it, so the helper needs this->
        // here.
        this->ajustes(ajustes);
        // A contract row exists in both cases and just its status differs, 2 or 1. What brings
        // method 10 is therefore the status, not the presence of a contract.
        m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_STS) values (1, ?)"), {contratoTef ? 2 : 1});
        abreVenda({QStringLiteral("100")});
        poeMoeda("MOV_DEV", devolucao.toLatin1().constData());
        const TFormasParcela r = m_regras->FormasParcela(forma);
        QVERIFY(r.filtrada);
        // The order of the codes counts as well as their presence, since the lists are compared
        // whole.
        QCOMPARE(r.codigos, codigos);
        QCOMPARE(r.somenteLeitura, somenteLeitura);
        // Asking for the list also leaves the asked method in the header: the test never sets
        // MOV_FPA itself.
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_FPA"))->AsString(), forma);
    }

    // A typed method outside the allowed list (or unknown) is not taken: the chooser opens; a
    // method fixed by the condition refuses another one, silently.
    void formaDigitada_data()
    {
        QTest::addColumn<int>("fixa");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<bool>("permitida");
        QTest::addColumn<bool>("fixaPermite");
        // A fixed method of 0 means that the condition fixes none, so FormaFixaPermite() accepts
        // whatever is typed, even "x", and the allowed list alone decides.
        QTest::newRow("cheque permitido") << 0 << "2" << true << true;
        QTest::newRow("cartão desligado") << 0 << "3" << false << true;
        QTest::newRow("código inexistente") << 0 << "12" << false << true;
        QTest::newRow("texto") << 0 << "x" << false << true;
        // Both checks say no here, card being neither switched on nor the condition's method.
        QTest::newRow("condição de cheque recusa cartão") << 2 << "3" << false << false;
        QTest::newRow("condição de cheque aceita cheque") << 2 << "2" << true << true;
        // Codes 10 and 11 pass a condition of cheque but are not in the allowed list. The two
        // checks are separate, and a caller needs both answers to take a method.
        QTest::newRow("condição de cheque aceita 10") << 2 << "10" << false << true;
        QTest::newRow("condição de cheque aceita 11") << 2 << "11" << false << true;
    }
    void formaDigitada()
    {
        QFETCH(int, fixa);
        QFETCH(QString, forma);
        QFETCH(bool, permitida);
        QFETCH(bool, fixaPermite);
        ajustes(QStringLiteral("PRS_TCH=S;PRS_UPP=S;PRS_UCS=N"));
        abreVenda({QStringLiteral("100")});
        // Zero days keep cash among the allowed methods; with days above zero code 1 would drop
        // out of the list checked below.
        poe("CDP_DIAS", 0);
        poe("MOV_FLJ", fixa);
        m_regras->Cria();
        // Cash is 1, PRS_TCH brings 2 and PRS_UPP brings 9. The list is the same in all rows, so
        // the method fixed by the condition does not narrow it.
        QCOMPARE(m_regras->FormasPermitidas(), QStringLiteral("1,2,9"));
        QCOMPARE(m_regras->FormaPermitida(forma), permitida);
        QCOMPARE(m_regras->FormaFixaPermite(forma), fixaPermite);
    }

    // Store credit as the header method, by PRS_CRDV: the manager password and the gate.
    void liberaCrediario_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("portao");
        QTest::addColumn<bool>("liberada");
        QTest::addColumn<QStringList>("pedidos");
        QTest::addColumn<int>("ocorrencias");
        const QString titulo = QStringLiteral("Venda na forma de pagamento crediário");
        QTest::newRow("sem liberação: N") << "4" << "N" << false << false << true << QStringList() << 0;
        QTest::newRow("sem liberação: S") << "4" << "S" << false << false << true << QStringList() << 0;
        // The gate would have said yes, but the refused password ends the matter first: the only
        // request made is the password.
        QTest::newRow("gerente recusa") << "4" << "G" << false << true << false << QStringList{"senha " + titulo} << 0;
        QTest::newRow("gerente libera, portão libera")
            << "4" << "G" << true << true << true << QStringList{"senha " + titulo, "PRS_CRDV 2 " + titulo} << 1;
        // The occurrence of the manager's release is recorded before the gate is asked and stays
        // recorded when the gate then refuses.
        QTest::newRow("gerente libera, portão recusa")
            << "4" << "G" << true << false << false << QStringList{"senha " + titulo, "PRS_CRDV 2 " + titulo} << 1;
        // Any mode without a meaning of its own goes to the gate without a password, so no
        // manager's occurrence is recorded.
        QTest::newRow("outra letra: só o portão") << "4" << "J" << true << true << true
                                                  << QStringList{"PRS_CRDV 2 " + titulo} << 0;
        // Mode "G" matters for store credit alone; for cheque the release is given with nothing
        // asked, though both fakes would refuse.
        QTest::newRow("outra forma não pede nada") << "2" << "G" << false << false << true << QStringList() << 0;
    }
    void liberaCrediario()
    {
        QFETCH(QString, forma);
        QFETCH(QString, modo);
        QFETCH(bool, senha);
        QFETCH(bool, portao);
        QFETCH(bool, liberada);
        QFETCH(QStringList, pedidos);
        QFETCH(int, ocorrencias);
        m_f.setting("PRS_CRDV", modo);
        // Logs the requests in the order they are made, so the comparison also proves that the
        // password comes before the gate.
        QStringList feitos;
        m_servicos.senhaGerente = [&](const QString &t) {
            feitos << QStringLiteral("senha ") + t;
            return senha;
        };
        // The fake also refuses when it is handed a list other than the sale's own, so the rows
        // that expect a release prove that the right list is passed on.
        m_servicos.autoriza = [&](const QString &chave, int tipo, const QString &descricao, const QString &,
                                  TListaOcorrencia *lista) {
            feitos << QStringLiteral("%1 %2 %3").arg(chave).arg(tipo).arg(descricao);
            return portao && lista == &m_tela->Rules().mOcorrenciaSenha;
        };
        // The fakes are in place before the sale opens. The gate reads m_tela when it is called,
        // which is after this line.
        abreVenda({QStringLiteral("100")});
        poe("MOV_FPA", forma);
        QCOMPARE(m_regras->LiberaCrediario(), liberada);
        QCOMPARE(feitos, pedidos);
        QCOMPARE(m_tela->Rules().mOcorrenciaSenha.Count(), ocorrencias);
        // There is an item to read just where one is expected; index 0 of an empty list must not
        // be touched.
        if (ocorrencias) {
            const TOcorrencia &o = m_tela->Rules().mOcorrenciaSenha.Items(0);
            QCOMPARE(o.Mensagem(), QStringLiteral("Venda na forma de pagamento crediário liberada com senha gerente."));
            QCOMPARE(o.Tipo(), tpVendaPagto);
            QCOMPARE(o.Usuario(), tuGerente);
        }
    }

    // A condition with instalment days takes cash out of the allowed methods and clears it.
    void dinheiroComPrazo()
    {
        // The counterpart of formaDigitada(), where zero days keep cash allowed. The method is
        // typed before Cria(), which must remove it and not merely leave it out of the list.
        abreVenda({QStringLiteral("100")});
        poe("CDP_DIAS", 30);
        poe("MOV_FPA", QStringLiteral("1"));
        m_regras->Cria();
        QVERIFY(!m_regras->Formas().Dinheiro);
        // The field is null, not 0: 0 is a code of its own among the grid's methods.
        QVERIFY(cab().FieldByName(QStringLiteral("MOV_FPA"))->IsNull());
    }

    // F2: the down payment in two halves, the later rows one number up; 0.02 stays whole.
    void divideEntrada_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("dividida");
        QTest::addColumn<QStringList>("esperado");
        // The first of two instalments of 100 becomes 50 + 50, both on the sale date and in the
        // same method; the one of 14/02 moves from number 2 to 3 with its amount untouched.
        QTest::newRow("entrada de 100,00")
            << "200" << true << QStringList{"1 15/01/2026 50 2", "2 15/01/2026 50 2", "3 14/02/2026 100 2"};
        // Each instalment is 100.01. Half of it, 50.005, rounds to 50.01 for the new row 2, and
        // row 1 keeps the remainder, 50, so the pair still adds up to 100.01.
        QTest::newRow("entrada ímpar: a metade arredondada vai para a nova")
            << "200.02" << true << QStringList{"1 15/01/2026 50 2", "2 15/01/2026 50.01 2", "3 14/02/2026 100.01 2"};
        // The total of 0.04 gives two instalments of 0.02. The split is refused and the rows must
        // stay exactly as they were.
        QTest::newRow("entrada de 0,02 não divide")
            << "0.04" << false << QStringList{"1 15/01/2026 0.02 2", "2 14/02/2026 0.02 2"};
    }
    void divideEntrada()
    {
        QFETCH(QString, total);
        QFETCH(bool, dividida);
        QFETCH(QStringList, esperado);
        vendaEmCheques(total);
        // True for 0.02 as well: this tells whether the sale has a down payment to split, while
        // the amount is judged by DivideEntrada() and reported in its result.
        QVERIFY(m_regras->PodeDividirEntrada());
        QCOMPARE(m_regras->DivideEntrada(), dividida);
        QCOMPARE(linhas(), esperado);
    }

    // Leaving the grid with less than the sale's total refuses and keeps the row in edit.
    void saiGrade()
    {
        vendaEmCheques(QStringLiteral("200"));
        // Entering and leaving go in pairs; SaiGrade() is called for a grid that was entered.
        m_regras->EntraGrade();
        TClientDataSet &p = parcelas();
        QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), 2));
        p.Edit();
        // The value is set but not posted. The check has to count the row in edit: 100 + 99.99 =
        // 199.99 against 200, one cent short.
        p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency::fromString(QStringLiteral("99.99")));
        const Result<> curto = m_regras->SaiGrade();
        QVERIFY(!curto);
        QCOMPARE(curto.message(), QStringLiteral("O valor da(s) parcela(s) difere do total da venda, favor verificar!"));
        // The row stays in edit after the refusal, so the amount can be corrected in place, as the
        // next line does without a new Edit().
        QCOMPARE(p.State(), dsEdit);
        p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency(100));
        QVERIFY(m_regras->SaiGrade());
        // Once the sum is right, leaving the grid posts the row itself; the test never calls
        // Post().
        QCOMPARE(p.State(), dsBrowse);
        QCOMPARE(m_tela->findChild<TMovVendaFinaliza *>()->Parcelas().Tag, 0);
    }

    // A PIX instalment paid by a refused confirmation survives a later discount: the rebuild
    // keeps it first, with its charge, and spreads only the rest.
    void pixPagoMantido()
    {
        // Starts from two cheques of 100. The first is turned by hand into a PIX row that already
        // has its charge.
        vendaEmCheques(QStringLiteral("200"));
        TClientDataSet &p = parcelas();
        QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), 1));
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(9);
        // The charge's id is what marks the row as paid; method 9 alone would not, as the row
        // "nada pago" of retorna_data() shows.
        p.FieldByName(QStringLiteral("MOP_IPX"))->SetAsString(QStringLiteral("PIX-81"));
        p.Post();
        // The total falls by 20 as a discount would make it, without touching the rows; they still
        // add up to 200 until RefazParcelas().
        poeMoeda("MOV_TOT", "180");
        m_regras->RefazParcelas();
        // The paid 100 keeps number 1 and its date. The rest, 180 - 100 = 80, is spread by the
        // condition as 40 + 40 and numbered from 2.
        QCOMPARE(linhas(), (QStringList{"1 15/01/2026 100 9", "2 15/01/2026 40 2", "3 14/02/2026 40 2"}));
        // Reading the lines moved the cursor to the end, so the row is located again before its id
        // is read.
        QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), 1));
        QCOMPARE(p.FieldByName(QStringLiteral("MOP_IPX"))->AsString(), QStringLiteral("PIX-81"));
    }

    // Esc: held TEF money or a paid PIX charge keep the form open, also once a rebuild of the
    // lines dropped the charge's id (the charge stored for the sale still counts); a charge paid
    // for another sale does not.
    void retorna_data()
    {
        QTest::addColumn<bool>("tef");
        QTest::addColumn<bool>("pix");
        QTest::addColumn<QString>("cobranca"); // "", "venda" or "outra": a paid charge stored
        QTest::addColumn<QString>("mensagem");
        // The test adds a PIX row in this case too, but without a charge id: an unpaid PIX row
        // does not hold the form open.
        QTest::newRow("nada pago") << false << false << "" << QString();
        QTest::newRow("cartão TEF aprovado") << true << false << ""
                                             << "Existe pagamento com cartão TEF, não é permitido retornar!";
        QTest::newRow("PIX pago") << false << true << "" << "Existe pagamento PIX, não é permitido retornar!";
        // The row has no id here, and the refusal comes from the charge stored for sale 81 alone.
        QTest::newRow("PIX pago e linhas refeitas")
            << false << false << "venda" << "Existe pagamento PIX, não é permitido retornar!";
        QTest::newRow("PIX pago de outra venda") << false << false << "outra" << QString();
    }
    void retorna()
    {
        QFETCH(bool, tef);
        QFETCH(bool, pix);
        QFETCH(QString, cobranca);
        QFETCH(QString, mensagem);
        ajustes(QStringLiteral("PRS_UPP=S"));
        abreVenda({QStringLiteral("100")});
        m_regras->Cria();
        // One record in the TEF dataset is enough for held card money; the instalment row itself
        // remains a PIX one.
        if (tef)
            m_regras->CDSTEF().AppendRecord({1, 1, QStringLiteral("REDE"), QStringLiteral("VISA")});
        TClientDataSet &p = parcelas();
        p.Append();
        p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(1);
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(9);
        p.FieldByName(QStringLiteral("MOP_DTV"))->SetValue(QDate::currentDate());
        p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency(100));
        // Without an id the field keeps its null, which is the state of a charge not yet paid or
        // of a rebuilt line.
        if (pix)
            p.FieldByName(QStringLiteral("MOP_IPX"))->SetAsString(QStringLiteral("E1234567820260115"));
        p.Post();
        // Stores a paid charge for sale 81 or, with "outra", for 82. The two rows differ in
        // nothing but the sale number, so that number decides the answer.
        if (!cobranca.isEmpty())
            m_f.exec(QStringLiteral("insert into MOVIMENTOPIX (MPX_UID, MPX_CTA, MPX_VLR, MPX_STS, MPX_MOV) "
                                    "values ('E999', 3, 100, 'LIQUIDATED', ?)"),
                     {cab().FieldByName(QStringLiteral("MOV_COD"))->AsInteger() + (cobranca == QLatin1String("outra") ? 1 : 0)});
        const Result<> r = m_regras->Retorna();
        // An empty expected message means that Esc is allowed; the text is compared for a refusal
        // alone.
        QCOMPARE(bool(r), mensagem.isEmpty());
        if (!r)
            QCOMPARE(r.message(), mensagem);
    }

    // The change kind of a sale whose returns are above the products.
    void tipoTroco_data()
    {
        QTest::addColumn<QString>("ajustes");
        QTest::addColumn<QString>("devolucao");
        QTest::addColumn<bool>("visivel");
        QTest::addColumn<int>("tipo");
        // Returns of 150 against products of 100 leave money over. PRS_DSV picks its kind: "C"
        // gives 2, "T" gives 1, and "N" hides the choice and leaves -1.
        QTest::newRow("devolução acima, crédito") << "PRS_PGCT=N;PRS_DSV=C" << "150" << true << 2;
        QTest::newRow("devolução acima, dinheiro") << "PRS_PGCT=N;PRS_DSV=T" << "150" << true << 1;
        QTest::newRow("devolução acima, sem troco de devolução") << "PRS_PGCT=N;PRS_DSV=N" << "150" << false << -1;
        // Returns of 50 do not exceed the products, so the choice is hidden and the kind stays as
        // it was, even with "C".
        QTest::newRow("devolução abaixo") << "PRS_PGCT=N;PRS_DSV=C" << "50" << false << -1;
        // PRS_PGCT "S" shows the choice without any return, but nothing is chosen for the user:
        // the kind stays -1.
        QTest::newRow("sempre pergunta, sem devolução") << "PRS_PGCT=S;PRS_DSV=C" << "0" << true << -1;
        // A letter that is neither "C", "T" nor "N" gives 0 once there is a return. Since the
        // field starts at -1, the 0 was written by the rules.
        QTest::newRow("sempre pergunta, outra letra") << "PRS_PGCT=S;PRS_DSV=X" << "50" << true << 0;
    }
    void tipoTroco()
    {
        QFETCH(QString, ajustes);
        QFETCH(QString, devolucao);
        QFETCH(bool, visivel);
        QFETCH(int, tipo);
        this->ajustes(ajustes);
        abreVenda({QStringLiteral("100")});
        // Starts from -1, which no rule result in the table equals except "not chosen", so an
        // untouched field can be told from a chosen 0.
        poe("MOV_TTC", -1);
        poeMoeda("MOV_DEV", devolucao.toLatin1().constData());
        m_regras->Cria();
        QCOMPARE(m_regras->TipoTrocoVisivel(), visivel);
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_TTC"))->AsInteger(), tipo);
    }

    // Exactly one active sales channel hides the channel controls; none or two keep them.
    void canalVenda_data()
    {
        QTest::addColumn<QStringList>("situacoes");
        QTest::addColumn<bool>("unico");
        QTest::newRow("nenhum") << QStringList() << false;
        // Two channels are stored, but the inactive one does not count, so the active one is the
        // only choice.
        QTest::newRow("um ativo e um inativo") << QStringList{"A", "I"} << true;
        QTest::newRow("dois ativos") << QStringList{"A", "A"} << false;
    }
    void canalVenda()
    {
        QFETCH(QStringList, situacoes);
        QFETCH(bool, unico);
        // Codes run from 1, and the channels are stored before the sale opens. An empty list
        // stores none, which must not count as a single channel.
        for (int k = 0; k < situacoes.size(); ++k)
            m_f.exec(QStringLiteral("insert into CANALVENDA (CNV_COD, CNV_DES, CNV_SIT) values (?, 'CANAL', ?)"),
                     {k + 1, situacoes.at(k)});
        abreVenda({QStringLiteral("100")});
        QCOMPARE(m_regras->CanalVendaUnico(), unico);
    }

    // Surcharge, discount and the total to pay as typed: the amount from a percentage, the
    // percentage from an amount, the price list's and the group's floors put back, the total's
    // difference turned into surcharge or discount, and the condition's limit.
    void acrescimoDescontoTotal_data()
    {
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QString>("cabecalho");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("texto");
        const QStringList duzentos{"200"}, cem{"100"};
        const QString pauta = QStringLiteral("ACRPAUTA=5");
        // The price list's 5 % of 200 is 10, and the typed 10 % is taken on 210, which is 21.
        // Together they are 31, and the total is 231.
        QTest::newRow("10 % sobre a pauta") << duzentos << pauta << "CDP_ACR" << "10" << "MOV_ACR=31;MOV_TOT=231" << "";
        // The way back: 31 less the list's 10 is 21, and 21 of 210 is 10 %.
        QTest::newRow("31,00 dá 10 %") << duzentos << pauta << "MOV_ACR" << "31" << "CDP_ACR=10" << "";
        // Below the list's 10 the amount is put back to 10 and the percentage to 0, because the
        // percentage covers just what lies above the list. Exactly 10, in the row after next, is
        // accepted with the same result and no message.
        QTest::newRow("8,00 abaixo da pauta")
            << duzentos << pauta << "MOV_ACR" << "8" << "MOV_ACR=10;CDP_ACR=0"
            << "Valor do acréscimo não pode ser inferior ao acréscimo da pauta!";
        QTest::newRow("10,00 é a pauta") << duzentos << pauta << "MOV_ACR" << "10" << "MOV_ACR=10;CDP_ACR=0" << "";
        // 3.33 % of 210 is 6.993, which with the list's 10 makes 16.993. With no decimal places it
        // becomes 17.
        QTest::newRow("sem casas decimais") << duzentos << "ACRPAUTA=5;PRS_CDE=0" << "CDP_ACR" << "3,33"
                                            << "MOV_ACR=17" << "";
        const QString grupo = QStringLiteral("GRC_DST=5");
        // The group's 5 % of 100 takes 5 of the 15; the other 10 is 10 % of the full 100. Unlike
        // the surcharge, the percentage is not taken on the amount after the first part.
        QTest::newRow("15,00 dá 10 % além do grupo") << cem << grupo << "MOV_DES" << "15" << "CDP_DES=10;MOV_TOT=85" << "";
        // The group's 5 is a floor: 3 goes back to 5, with nothing beyond the group, so the
        // percentage is 0 and the total 95.
        QTest::newRow("3,00 abaixo do grupo")
            << cem << grupo << "MOV_DES" << "3" << "MOV_DES=5;CDP_DES=0;MOV_TOT=95"
            << "Não é permitido realizar um desconto menor do que definido no grupo econômico, favor verificar!";
        QTest::newRow("total 90,00 é desconto") << cem << "" << "TOTALPAGAR" << "90" << "MOV_DES=10;CDP_DES=10" << "";
        QTest::newRow("total 110,00 é acréscimo") << cem << "" << "TOTALPAGAR" << "110" << "MOV_ACR=10;CDP_ACR=10" << "";
        // A total of 98 means a discount of 2, below the group's 5, so the total asked for is not
        // kept and becomes 95.
        QTest::newRow("total 98,00 volta ao grupo")
            << cem << grupo << "TOTALPAGAR" << "98" << "MOV_DES=5;CDP_DES=0;MOV_TOT=95"
            << "Não é permitido realizar um desconto menor do que definido no grupo econômico, favor verificar!";
        // The group's discount falls on the item of 50 that accepts it: 5 % is 2.5. The asked
        // total means a discount of 1, which is below that, so the total becomes 97.5.
        QTest::newRow("total abaixo do grupo com itens sem desconto")
            << QStringList{"50", "50 N"} << grupo << "TOTALPAGAR" << "99" << "MOV_DES=2,5;CDP_DES=0;MOV_TOT=97,5"
            << "Não é permitido realizar um desconto menor do que definido no grupo econômico, favor verificar!";
        // Refused by the condition: the discount is not kept, the sale is as it was before it.
        QTest::newRow("12 % acima da condição")
            << cem << "" << "CDP_DES" << "12" << "MOV_DES=0;CDP_DES=0;MOV_TOT=100"
            << "O valor de desconto é maior do que o permitido na condição de pagamento, favor verificar!";
        // Within the condition's limit of 10 %, so 8 % of 100 is kept with no message.
        QTest::newRow("8 % dentro da condição") << cem << "" << "CDP_DES" << "8" << "MOV_DES=8" << "";
    }
    void acrescimoDescontoTotal()
    {
        QFETCH(QStringList, itens);
        QFETCH(QString, cabecalho);
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        QFETCH(QString, texto);
        // The largest discount is written into the table before the sale opens; the 12 % row
        // depends on it for its refusal.
        m_f.exec(QStringLiteral("update CONDICAOPAGTO set CDP_DES = 10, CDP_DEA = 10 where CDP_COD = 2"));
        abreVenda(itens);
        Currency total;
        for (const QString &i : itens)
            total += Currency::fromString(i.section(QLatin1Char(' '), 0, 0));
        // Paid in cheques on "ENTRADA + 30", whose largest discount is 10 %.
        poe("MOV_CDP", 2);
        poe("MOV_FLJ", 2);
        poe("MOV_FPA", QStringLiteral("2"));
        poe("CDP_DIAS", 30);
        cab().FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(total);
        // Names starting with PRS_ go to the settings and the others to the header, so that one
        // column can prepare both. It happens before Cria(), which has to see these values.
        for (const QString &par : cabecalho.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString nome = par.section(QLatin1Char('='), 0, 0), v = par.section(QLatin1Char('='), 1);
            if (nome.startsWith(QLatin1String("PRS_")))
                m_f.setting(nome.toLatin1().constData(), v.toInt());
            else
                poe(nome.toLatin1().constData(), v);
        }
        m_regras->Cria();
        const Currency digitado = Currency::fromString(valor);
        const auto moeda = [this](const QString &c) { return cab().FieldByName(c)->AsCurrency(); };
        Result<> r;
        // The total is passed in without being written to the header first, unlike the other
        // fields, which the rules read from the header as typed.
        if (campo == QLatin1String("TOTALPAGAR")) {
            r = m_regras->TotalPagar(digitado, moeda(campo));
        } else {
            // Read before the next line overwrites it: the rules are given the value from before
            // the typing along with the new one in the header.
            const Currency entrada = moeda(campo);
            cab().FieldByName(campo)->SetAsCurrency(digitado);
            // The field picks the rule as leaving it would: an amount leads to its percentage, and
            // a percentage to its amount. CDP_DES is the case left for the last branch.
            r = campo == QLatin1String("CDP_ACR")   ? m_regras->AcrescimoPercentual(entrada)
                : campo == QLatin1String("MOV_ACR") ? m_regras->AcrescimoValor(entrada)
                : campo == QLatin1String("MOV_DES") ? m_regras->DescontoValor(entrada)
                                                    : m_regras->RecalculaDescontoCondicao(false, entrada);
        }
        QCOMPARE(r.message(), texto);
        // Both sides go through Currency, so an expected "2,5" and a field holding 2.5 give the
        // same text. Percentages are read the same way as amounts.
        for (const QString &par : esperado.split(QLatin1Char(';'))) {
            const QString nome = par.section(QLatin1Char('='), 0, 0);
            QCOMPARE(moeda(nome).toPlainString(), Currency::fromString(par.section(QLatin1Char('='), 1)).toPlainString());
        }
        // The instalments follow the total.
        Currency soma;
        // Holds for the refused rows as well: when a floor brings the total back to 95, the
        // instalments must add up to 95 and not to the total typed.
        TClientDataSet &p = parcelas();
        for (p.First(); !p.Eof(); p.Next())
            soma += p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency();
        QCOMPARE(soma.toPlainString(), moeda(QStringLiteral("MOV_TOT")).toPlainString());
    }

    // The kind of a typed document: a valid CNPJ or CPF, a six-character foreign code, a guide.
    void tipoDocumento_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<bool>("guia");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("CNPJ válido") << "11222333000181" << false << "CNPJ";
        QTest::newRow("CPF válido") << "12345678909" << false << "CPF";
        // One digit away from the valid CPF above: eleven digits are not enough, the check digits
        // must match, and the kind is then empty.
        QTest::newRow("CPF inválido") << "12345678900" << false << "";
        QTest::newRow("código estrangeiro") << "ABC123" << false << "EX";
        // As a guide's code a single character is accepted and gets the kind "EX", the one under
        // which the guides are stored.
        QTest::newRow("guia por código") << "7" << true << "EX";
    }
    void tipoDocumento()
    {
        QFETCH(QString, documento);
        QFETCH(bool, guia);
        QFETCH(QString, tipo);
        // A static function, so neither a sale nor a screen is opened for it.
        QCOMPARE(TMovVendaPagtoPartesRules::TipoDocumento(documento, guia), tipo);
    }

    // The parties typed: the guide padded and found, a payroll document that no active employee
    // has asks for the employee list, the customer's restrictions explained once, the loyalty
    // card of a customer without one, and the seller's password.
    void partes()
    {
        // Stored with three characters while the test types "7", so it can be found only after
        // padding.
        m_f.exec(QStringLiteral("insert into GUIA (GUI_TIP, GUI_INF, GUI_RAZ, GUI_CTD) values ('EX', '007', 'JOAO', '7')"));
        // CLI_NCF 0 is the customer without a loyalty card, which the refusal further down needs.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_NCF) values ('CPF', '12345678909', 'MARIA', 0)"));
        // Updates seller 3 if the fixture already has one, so the name and the password are known
        // in either case.
        m_f.exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND, FUN_SIT, FUN_SEN) "
                                "values (3, 'ANA', 'S', 'A', 'XYZ') matching (FUN_COD)"));
        ajustes(QStringLiteral("PRS_IOVV=S"));
        QStringList explicados;
        // Restricts every customer, so that SaiCliente() has something to explain on each call and
        // the list below can show that it does so once.
        m_servicos.clienteBloqueado = [](const QString &, const QString &) { return true; };
        m_servicos.motivoBloqueio = [&](const QString &, const QString &inc, const QString &) { explicados << inc; };
        vendaNaCondicao(2, 2, 30, QStringLiteral("100"));
        m_regras->Cria();
        // Built after Cria() on the same header and the same payment rules, so what one changes
        // the other sees.
        TMovVendaPagtoPartesRules partes(*m_f.dm, m_tela->Rules(), m_servicos, *m_regras);
        MessageRecorder rec;

        poe("MOV_ING", QStringLiteral("7"));
        Result<TListaParte> g = partes.SaiGuia();
        QVERIFY(g);
        // Compared as integers. The value names the list that the form should open, and here there
        // is none to open.
        QCOMPARE(int(g.value()), int(TListaParte::Nenhuma));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_ING"))->AsString().trimmed(), QStringLiteral("007"));
        QCOMPARE(cab().FieldByName(QStringLiteral("GUI_RAZ"))->AsString().trimmed(), QStringLiteral("JOAO"));

        poe("MOV_INC", QStringLiteral("12345678909"));
        // The same customer is left twice. The second pass must succeed like the first but add
        // nothing to the explained documents.
        for (int vez = 0; vez < 2; ++vez) {
            const Result<TListaParte> c = partes.SaiCliente(QString());
            QVERIFY2(c, qPrintable(c.message()));
            QCOMPARE(int(c.value()), int(TListaParte::Nenhuma));
        }
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_TPC"))->AsString().trimmed(), QStringLiteral("CPF"));
        QCOMPARE(cab().FieldByName(QStringLiteral("COL_RAZ"))->AsString().trimmed(), QStringLiteral("MARIA"));
        QCOMPARE(explicados, QStringList{QStringLiteral("12345678909")});
        // Another customer leaves the loyalty card and its discount behind.
        ajustes(QStringLiteral("PRS_UCF=S"));
        // A card and its discount are put in the header first, so that the zeros checked below are
        // the work of SaiCliente().
        poe("MOV_CTF", 55);
        poeMoeda("MOV_CCF", "4");
        // The header still has MARIA's document; the different one passed in makes this a change
        // of customer.
        QVERIFY(partes.SaiCliente(QStringLiteral("99999999999")));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_CTF"))->AsInteger(), 0);
        QVERIFY(cab().FieldByName(QStringLiteral("MOV_CCF"))->AsCurrency().isZero());
        QVERIFY(m_regras->Marcas().AlertaCliente);

        // The header's customer is MARIA, stored with card number 0, so the card is refused with a
        // message.
        const Result<int> cartao = partes.CartaoFidelidade();
        QVERIFY(!cartao);
        QCOMPARE(cartao.message(), QStringLiteral("Cliente não possui cartão, favor verificar!"));

        poe("MOV_FUN", 3);
        // The function stands in for the password box: it fills in the text and returns true for a
        // confirmed entry.
        const Result<bool> errada = partes.SaiVendedor(QString(), [](QString &s) {
            s = QStringLiteral("abc");
            return true;
        });
        QVERIFY(!errada);
        // A wrong password clears the seller, so the code has to be typed again before the next
        // attempt.
        QVERIFY(cab().FieldByName(QStringLiteral("MOV_FUN"))->IsNull());
        poe("MOV_FUN", 3);
        // The stored password is "XYZ", so the lower-case entry shows that case does not matter.
        const Result<bool> certa = partes.SaiVendedor(QString(), [](QString &s) {
            s = QStringLiteral("xyz");
            return true;
        });
        QVERIFY(certa);
        QCOMPARE(cab().FieldByName(QStringLiteral("FUN_NOM"))->AsString().trimmed(), QStringLiteral("ANA"));

        // The account of a deposit instalment: an active one is taken with its name, another
        // code asks for the account list.
        m_f.exec(QStringLiteral("insert into CONTA (CTA_COD, CTA_NOM, CTA_SIT) values (4, 'BANCO', 'A')"));
        TClientDataSet &p = parcelas();
        p.First();
        p.Edit();
        // SaiConta() works on the current instalment row, so the first row is made a deposit,
        // method 8, and posted before the call.
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(8);
        p.Post();
        const Result<bool> conta = partes.SaiConta(QStringLiteral("4"));
        QVERIFY(conta);
        // The value tells whether the account list is needed. An unknown account is not an error
        // either: the result below is still good, with the value true.
        QVERIFY(!conta.value());
        QCOMPARE(p.FieldByName(QStringLiteral("MOP_CTA"))->AsInteger(), 4);
        QCOMPARE(p.FieldByName(QStringLiteral("CTA_NOM"))->AsString().trimmed(), QStringLiteral("BANCO"));
        const Result<bool> outra = partes.SaiConta(QStringLiteral("99"));
        QVERIFY(outra && outra.value());

        // With method 6 the customer must be an employee. No employee is stored here with this
        // document, so the result asks for the list and is not a refusal.
        poe("MOV_FPA", QStringLiteral("6"));
        poe("MOV_INC", QStringLiteral("11144477735"));
        const Result<TListaParte> folha = partes.SaiCliente(QString());
        QVERIFY(folha);
        QCOMPARE(int(folha.value()), int(TListaParte::Funcionarios));
        // The employee chosen in the "Funcionários" list is the customer, with the group discount
        // of the customer that has the same document; one without a document is not taken.
        m_f.exec(QStringLiteral("insert into GRUPOCLIENTE (GRC_COD, GRC_NOM, GRC_DST) values (7, 'FUNC', 5)"));
        // Ties the document to group 7 and its 5 % discount. The employee's own data have no
        // group, so the 5 read below can come only from this customer.
        m_f.exec(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_GRC) values "
                                "('CPF', '52998224725', 'ZECA', 7) matching (CLI_TIP, CLI_INF)"));
        QVERIFY(partes.PoeFuncionarioFolha(QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("ZECA")));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_TPC"))->AsString().trimmed(), QStringLiteral("CPF"));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed(), QStringLiteral("52998224725"));
        QCOMPARE(cab().FieldByName(QStringLiteral("COL_RAZ"))->AsString().trimmed(), QStringLiteral("ZECA"));
        QCOMPARE(cab().FieldByName(QStringLiteral("GRC_DST"))->AsCurrency(), Currency(5));
        // The refusal must also leave the header alone: ZECA, taken just before, is still the
        // customer.
        QVERIFY(!partes.PoeFuncionarioFolha(QStringLiteral("CPF"), QString(), QStringLiteral("SEM DOC")));
        QCOMPARE(cab().FieldByName(QStringLiteral("COL_RAZ"))->AsString().trimmed(), QStringLiteral("ZECA"));
    }
};

// The test class has Q_OBJECT inside a .cpp, so the moc output must be included at the end of this
// same file, after the class is defined.
PDV_TEST_MAIN(TstMovVendaPagtoRules)
#include "tst_movvendapagto_rules.moc"
