// Returns, consignment settlement and pre-sale documents in the fiscal-note sale, over the parts it
// shares with the counter sale: the return-limit rule in this sale's wording, the purchase check of
// a returned row, consigned returns, F11 and F10 filling the sale in memory only.
#include <sale/movvenda_apartir.h>
#include <sale/movvenda_consignado.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_itens.h>
#include <sale/movvendanotafiscal_rules.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/fakevisaovenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testmain.h>

#include <core/clientdataset.h>
#include <core/currency.h>

#include <QtTest/QTest>

#include <functional>
#include <utility>

namespace {

// One document number ties the scenarios together: it is bound into the customer row, the
// consignment rows, the DAV and the earlier sale, and it is what the tests expect back in MOV_INC.
// The label checks hold the masked form, 123.456.789-09, as literal text, so a change here needs
// the same change there.
const QString kCpfNotaFiscal = QStringLiteral("12345678909");

// The settlement list: "101:7:G1:2" is shipment 101, seller 7, guide G1, 2 pieces of product 1;
// "102:7:G1:01=2/03=1" the sized product 4 with 2 pieces of size 01 and 1 of size 03.
class AcertoNotaFiscal : public AcertoConsignado {
public:
    TClientDataSet lista;

    // Builds the columns first, creates the set, then posts one row per text line. A line needs
    // its four fields split by ':', since p.at(3) is read without a size check. Every row starts
    // with SELECAO at 1, so the settlement under test finds the rows already marked.
    explicit AcertoNotaFiscal(const QStringList &linhas)
    {
        for (const char *c : {"SELECAO", "MOV_COD", "MOV_FUN", "MOV_CNV", "MOV_EPT", "ETE_COD", "ETE_PRO", "ETE_GRD"})
            lista.AddField(QLatin1String(c), ftInteger);
        for (const char *c : {"MOV_OB2", "FUN_NOM", "CNV_DES", "MOV_VAV", "ETE_TPC", "ETE_INC", "MOV_TPG", "MOV_ING",
                              "GUI_RAZ", "GUI_CTD", "EPT_NOM", "MOI_PMO"})
            lista.AddField(QLatin1String(c), ftString, 80);
        for (const char *c : {"ETE_PRU", "QTD", "VLR"})
            lista.AddField(QLatin1String(c), ftCurrency);
        // The slot number is padded to two digits, so i = 3 adds Q03. The sized branch below
        // builds its names from the text as given, which is why a line must say "03=1" and not
        // "3=1".
        for (int i = 1; i <= 14; ++i)
            lista.AddField(QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0')), ftInteger);
        lista.CreateDataSet();
        // Numbers the rows in line order from 1. consignado() inserts its ESTOQUETERCEIROS rows
        // with the same codes, and the expected "ete1", "ete2" tags rely on both counts agreeing.
        int ete = 0;
        for (const QString &l : linhas) {
            const QStringList p = l.split(QLatin1Char(':'));
            lista.Append();
            // Writes into the current record, so it is valid between Append and Post of the same
            // turn of the loop.
            const auto poe = [this](const char *c, const QVariant &v) {
                lista.FieldByName(QLatin1String(c))->SetValue(v);
            };
            poe("SELECAO", 1);
            poe("MOV_COD", p.at(0).toInt());
            poe("MOV_FUN", p.at(1).toInt());
            poe("FUN_NOM", QStringLiteral("VENDEDOR %1").arg(p.at(1)));
            poe("MOV_CNV", 1);
            poe("CNV_DES", QStringLiteral("LOJA"));
            poe("MOV_VAV", QStringLiteral("V"));
            poe("MOV_EPT", 0);
            poe("MOV_TPG", QStringLiteral("EX"));
            poe("MOV_ING", p.at(2));
            poe("GUI_RAZ", QStringLiteral("GUIA ") + p.at(2));
            poe("ETE_COD", ++ete);
            // Each row carries the same 25.90, which toPlainString() prints as "25.9" in the
            // expected lines. It differs from product 1's list price of 120, so a line repriced
            // from the product would show up.
            poe("ETE_PRU", QVariant::fromValue(Currency::fromString(QStringLiteral("25.90"))));
            poe("MOI_PMO", QStringLiteral("S"));
            poe("ETE_TPC", QStringLiteral("CPF"));
            poe("ETE_INC", kCpfNotaFiscal);
            // An '=' in the fourth field marks a sized product. Then the slots are filled and QTD
            // stays unset: the total of 3 expected for "01=2/03=1" has to come from adding 2 and 1
            // in the code under test.
            if (p.at(3).contains(QLatin1Char('='))) {
                poe("ETE_PRO", 4);
                poe("ETE_GRD", 1);
                // "01=2/03=1" gives "01=2" and "03=1", stored as Q01 = 2 and Q03 = 1. The Latin-1
                // temporary behind constData() lives until the end of the full call, so the
                // pointer is valid while poe() runs.
                for (const QString &t : p.at(3).split(QLatin1Char('/')))
                    poe(QStringLiteral("Q%1").arg(t.section(QLatin1Char('='), 0, 0)).toLatin1().constData(),
                        t.section(QLatin1Char('='), 1).toInt());
            } else {
                poe("ETE_PRO", 1);
                poe("QTD", QVariant::fromValue(Currency::fromString(p.at(3))));
            }
            lista.Post();
        }
    }
    // Stands for a list the user confirmed, whatever texts it is given.
    bool Executa(const TAcertoVendaTextos &) override { return true; }
    TClientDataSet &CDSCadastro() override { return lista; }
    QString LblSelecao() const override { return QStringLiteral("MARIA"); }
};

// The fiscal-note screen as the shared parts see it: the item road is the sale's, the dialogs are
// answered by the test.
class VisaoNotaFiscalFalsa : public TMovVendaDevolucao::TVisao,
                             public TMovVendaConsignado::TVisao,
                             public TMovVendaIncluiAPartir::TVisao {
public:
    // Borrowed from the sale that novaVenda() returns. The forwarding methods below use it without
    // a null check, so novaVenda() has to run before anything that identifies a customer or
    // launches a product, and the sale must still be alive then.
    TMovVendaNotaFiscalRules *venda = nullptr;
    // Holds the settlement list for the next F11. The test allocates it and CriaAcerto() takes
    // over ownership, so the pointer is null again afterwards.
    AcertoConsignado *acerto = nullptr;
    int dialogos = 0;
    // Defaults to a cancelled DAV screen; dav() replaces it with the entry by number.
    std::function<bool()> telaDav = [] { return false; };
    // Accepts the list of occurrences unless a test installs its own answer. It receives the text
    // alone; the other two arguments of Ocorrencias() are dropped.
    std::function<bool(const QString &)> ocorrencias = [](const QString &) { return true; };
    QString cliente;

    bool IdentificaCliente() override { return venda->InformaCliente(); }
    void CarregaSaldoCashback(const QString &, const QString &) override {}
    void MostraDialogo() override { ++dialogos; }
    std::unique_ptr<FbDatabase> ConectaMatriz() override { return nullptr; }
    void MostraQtdDevolucao(const QString &) override {}
    std::unique_ptr<AcertoConsignado> CriaAcerto() override
    {
        // The exchange moves the raw pointer into the unique_ptr and clears the member in one
        // step, so a second call returns an empty pointer instead of a second owner of the same
        // object.
        return std::unique_ptr<AcertoConsignado>(std::exchange(acerto, nullptr));
    }
    // Goes back into the real rules instead of faking a line, so the items checked by linhas()
    // were launched and priced by the sale's own code.
    bool Produto(const TParametroProduto &p) override { return venda->Produto(p); }
    bool Ocorrencias(const QString &, const QString &texto, bool) override { return ocorrencias(texto); }
    void MostraCliente(const QString &rotulo) override { cliente = rotulo; }
    void AtualizaQtdVenda() override {}
    void HabilitaBotao() override {}
    void BloqueiaEntrada(bool) override {}
    void Cursor(bool) override {}
    bool CarregaPautaPadrao() override { return venda->CarregaPautaPadrao(); }
    // Finds no earlier sale by default. incluiAPartir() replaces it with a loader that reads the
    // sale from the database.
    std::function<bool(const QString &, QList<TDocumentoOrigem> &)> consulta =
        [](const QString &, QList<TDocumentoOrigem> &) { return false; };
    bool ConsultaVendas(const QString &letra, QList<TDocumentoOrigem> &documentos) override
    {
        return consulta(letra, documentos);
    }
    bool TelaDav() override { return telaDav(); }
    TPrecoDevolucao CarregaPrecoDevolucao(int, int, int) override { return {}; }
    void AtualizaQtdDevolucao() override {}
};

} // namespace

// Each scenario is a pair: the _data function lists rows, and QtTest runs the function of the same
// name once per row, with init() before and cleanup() after. Tests write settings and table rows
// first, then call novaVenda(), drive the sale, and compare its in-memory sets through linhas()
// and cabecalho(). Several end by checking that the sale tables gained nothing.
class TstMovVendaNotaFiscalDocumentos : public QObject {
    Q_OBJECT
    NotaFiscalFixture m_f;
    // This view and the next are members because the sale is linked to them by reference: they
    // outlive the sale, which is a local of each test and is destroyed when the test returns.
    FakeVisaoCliente m_cliente;
    VisaoNotaFiscalFalsa m_visao;

    // Loads the rules and joins them to the fake views. Tests call it after their settings and
    // rows are in place, so whatever Carrega() reads is already there. The caller owns the result,
    // and m_visao.venda points into it.
    std::unique_ptr<TMovVendaNotaFiscalRules> novaVenda()
    {
        auto r = std::make_unique<TMovVendaNotaFiscalRules>(*m_f.dm, m_f.servicos, m_f.redistribui);
        r->Carrega();
        // Sends product warnings through Messages, so a MessageRecorder in the test sees them
        // along with the other texts.
        r->AvisoProduto = [](const QString &m) { Messages::information(m); };
        r->LigaCliente(m_cliente);
        // Set before the view is linked, as the view's answers go through this pointer. Returning
        // the unique_ptr moves ownership but not the object, so the address stays good.
        m_visao.venda = r.get();
        r->LigaDevolucao(m_visao);
        return r;
    }
    // Turns every item into one comparable text: product code, situation, quantity, price, then
    // filled sizes and the consignment link. "104:V:3:25.9:t1=2:t3=1:ete2" is 3 pieces of 104 at
    // 25.90, 2 in slot 01 and 1 in slot 03, from consignment row 2. It walks the sale's own set,
    // so the cursor is moved; a test that needs a given line must position it again.
    static QStringList linhas(const TMovVendaNotaFiscalRules &r)
    {
        QStringList l;
        TClientDataSet &it = r.CDSItens();
        for (it.First(); !it.Eof(); it.Next()) {
            QString t = it.FieldByName(QStringLiteral("PRO_CCP"))->AsString().trimmed() + QLatin1Char(':')
                        + it.FieldByName(QStringLiteral("MOI_SIT"))->AsString() + QLatin1Char(':')
                        + it.FieldByName(QStringLiteral("MOI_QTD"))->AsCurrency().toPlainString() + QLatin1Char(':')
                        + it.FieldByName(QStringLiteral("MOI_PRU"))->AsCurrency().toPlainString();
            // Empty slots are left out, so an unsized product adds nothing. The field name is
            // padded, the tag is not: MOI_Q03 = 1 prints as ":t3=1".
            for (int s = 1; s <= 14; ++s)
                if (const int q =
                        it.FieldByName(QStringLiteral("MOI_Q%1").arg(s, 2, 10, QLatin1Char('0')))->AsInteger())
                    t += QStringLiteral(":t%1=%2").arg(s).arg(q);
            // A null MOI_ETE means the line did not come from consignment, and then there is no
            // ":ete" part. Testing for null keeps a stored 0 visible.
            if (!it.FieldByName(QStringLiteral("MOI_ETE"))->IsNull())
                t += QStringLiteral(":ete") + it.FieldByName(QStringLiteral("MOI_ETE"))->AsString();
            l << t;
        }
        return l;
    }
    // Gives the header field as trimmed text, or an empty string while no header record exists. An
    // expected "" therefore matches a null field, a blank one and a missing header alike; tests
    // that care also check VendaEmAndamento().
    static QString cabecalho(const TMovVendaNotaFiscalRules &r, const char *campo)
    {
        const TClientDataSet &c = r.CDSCadastro();
        return c.Active() && !c.IsEmpty() ? c.FieldByName(QLatin1String(campo))->AsString().trimmed() : QString();
    }
    void comCliente(TMovVendaNotaFiscalRules &r)
    {
        // Answers the customer dialog with the row that init() inserts, then identifies through
        // the real InformaCliente(). The answer stays installed in the services for the rest of
        // the test.
        m_f.servicos.cliente = [](const QString &, TClienteEscolhido &c) {
            c = {QStringLiteral("CPF"), kCpfNotaFiscal, QStringLiteral("MARIA")};
            return true;
        };
        QVERIFY(r.InformaCliente());
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    // Runs before every data row, so each one starts from a newly set up fixture with the same
    // customer, size grid and sized product. Settings written here are the defaults; a test
    // overrides them before it calls novaVenda().
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_cliente = FakeVisaoCliente();
        // Assigning a new view drops the counters and the lambdas of the previous row. Some of
        // those captured locals of a test by reference, such as f10 in dav(), and must not be
        // called once that test has returned.
        m_visao = VisaoNotaFiscalFalsa();
        m_f.setting("PRS_VDVI", QStringLiteral("N"));
        m_f.setting("PRS_RFID", QStringLiteral("N"));
        m_f.setting("PRS_DCV", QStringLiteral("N"));
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', ?, 'MARIA')"),
                 {kCpfNotaFiscal});
        // Grid 1 fills slots 01 (P) and 03 (M) and leaves 02 out. Size M is therefore "t3" in the
        // results: the tag follows the slot, not the position among the sizes in use.
        m_f.exec(
            QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G03) values (1, 'ROUPA', 'P', 'M')"));
        // The sized product starts with no stock in either slot. dav() raises it before importing;
        // consignado() settles its pieces with the stock still at zero.
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                "PRO_UND, PRO_GRD, PRO_G01, PRO_G03, PRO_Q01, PRO_Q03) "
                                "values (4, '104', 'CAMISETA', 'T', 0, 40, 0, 'UN', 1, 'P', 'M', 0, 0)"));
    }
    // QtTest calls this after a failed row too, so the next init() does not meet a fixture still
    // set up.
    void cleanup() { m_f.desmonta(); }

    // F6 and the customer's last purchase under PRS_LDPD 30, in this sale's wording; a release
    // under 'L' is noted and a second F6 asks nothing.
    void limiteDaDevolucao_data()
    {
        QTest::addColumn<int>("dias"); // days since the last purchase; -1 none
        QTest::addColumn<QString>("bdev");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<int>("dialogos");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("ocorrencias");
        // The date is worked out with the same addDays(-31) that the test writes to CLI_DUC, so
        // the message matches on whatever day it runs. The limit is inclusive: 30 days passes, 31
        // does not.
        const QString acima = QStringLiteral("Última compra em %1 acima do limite de 30 dias! Favor Verificar!")
                                  .arg(QDate::currentDate().addDays(-31).toString(QStringLiteral("dd/MM/yyyy")));
        const QString semCompra = QStringLiteral("Sem registro de compra favor verificar!");
        QTest::newRow("dentro do prazo") << 30 << "S" << false << 2 << "" << QStringList();
        QTest::newRow("acima do prazo, recusada") << 31 << "S" << false << 0 << acima << QStringList();
        QTest::newRow("sem compra, recusada") << -1 << "S" << false << 0 << semCompra << QStringList();
        QTest::newRow("acima do prazo, senha recusada") << 31 << "L" << false << 0 << acima << QStringList();
        QTest::newRow("acima do prazo, senha aceita")
            << 31 << "L" << true << 2 << acima
            << QStringList{"Devolução acima do prazo de 30 dias liberada com senha gerente."};
    }
    // Presses F6 twice on one sale to tell a release that is remembered from a refusal that is
    // repeated. Refused, both presses warn and no dialog opens; released, the first press warns
    // and both open the dialog.
    void limiteDaDevolucao()
    {
        QFETCH(int, dias);
        QFETCH(QString, bdev);
        QFETCH(bool, senha);
        QFETCH(int, dialogos);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, ocorrencias);
        m_f.setting("PRS_LDPD", 30);
        m_f.setting("PRS_BDEV", bdev);
        // A negative number of days binds a null date, which is the customer with no purchase on
        // record.
        m_f.exec(QStringLiteral("update CLIENTE set CLI_DUC = ?"),
                 {dias < 0 ? QVariant() : QVariant(QDate::currentDate().addDays(-dias))});
        m_f.servicos.senhaGerente = [senha](const QString &) { return senha; };
        auto r = novaVenda();
        comCliente(*r);
        MessageRecorder msgs;
        r->BtnDevolucaoClick();
        // Released once, the same customer is not asked again.
        r->BtnDevolucaoClick();
        QCOMPARE(m_visao.dialogos, dialogos);
        // QStringList(n, text) is n copies of the text. With no dialog opened the warning is due
        // twice, once per press; with the password accepted it is due once; in the row within the
        // limit no text is expected.
        QCOMPARE(msgs.texts(MessageKind::Information),
                 mensagem.isEmpty() ? QStringList() : QStringList(dialogos == 0 ? 2 : 1, mensagem));
        QStringList notas;
        for (const TOcorrencia &o : r->mOcorrenciaSenha)
            notas << o.Mensagem();
        QCOMPARE(notas, ocorrencias);
    }

    // The purchase check of a returned row posted in this sale's list.
    void compraDoDevolvido_data()
    {
        QTest::addColumn<int>("dias"); // days since the sale of the product; -1 never sold
        QTest::addColumn<QString>("erro");
        QTest::newRow("nunca comprado") << -1 << "S/Compra";
        QTest::newRow("comprado há 40 dias") << 40 << "40 dias";
        QTest::newRow("comprado há 10 dias") << 10 << "";
    }
    // Posts a return straight into the list, without the F6 dialog, and reads the outcome from the
    // row itself. With the limit at 30, a sale 40 days old gives "40 dias" and NR 1, one 10 days
    // old leaves ERRO empty and NR 0.
    void compraDoDevolvido()
    {
        QFETCH(int, dias);
        QFETCH(QString, erro);
        m_f.setting("PRS_VDVI", QStringLiteral("S"));
        m_f.setting("PRS_LDPD", 30);
        // With -1 no earlier sale is inserted, so the product has no purchase to be found and the
        // row expects "S/Compra".
        if (dias >= 0) {
            m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_TPC, "
                                    "MOV_INC) values (900, 1, 'S', ?, ?, 'CPF', ?)"),
                     {QDate::currentDate().addDays(-dias), QDate::currentDate().addDays(-dias), kCpfNotaFiscal});
            m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_SIT, MOI_PRO, MOI_QTD, MOI_PRU) "
                                    "values (900, 900, 'S', 1, 1, 120)"));
        }
        auto r = novaVenda();
        comCliente(*r);
        TClientDataSet &dev = r->CDSDevolucao();
        dev.Append();
        dev.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(1);
        dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(Currency(1));
        // ERRO, NR and DEV_MOI are read right after this Post with no other call in between, so
        // the check has to run as part of posting. Product and quantity must be set before it.
        dev.Post();
        QCOMPARE(dev.FieldByName(QStringLiteral("ERRO"))->AsString().trimmed(), erro);
        QCOMPARE(dev.FieldByName(QStringLiteral("NR"))->AsInteger(), erro.isEmpty() ? 0 : 1);
        // Expected in all three rows, including the product that was never sold, so a positive
        // DEV_MOI does not tell that a purchase was found.
        QVERIFY(dev.FieldByName(QStringLiteral("DEV_MOI"))->AsInteger() > 0);
    }

    // A returned size the customer holds on consignment is listed; Cancel in the list refuses.
    void devolvidoEmConsignacao_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("lista cancelada") << false;
        QTest::newRow("lista liberada") << true;
    }
    // Calls VerificaDevolucao() directly, passing the customer's type and number, so no customer
    // has to be identified in the sale first. The result must follow the answer given to the list.
    void devolvidoEmConsignacao()
    {
        QFETCH(bool, confirma);
        m_f.setting("PRS_PDMC", QStringLiteral("S"));
        // One piece in slot 03 of product 4 is out with the customer. The return below uses the
        // same product, grid and slot, which is what makes the two meet.
        m_f.exec(QStringLiteral("insert into ESTOQUETERCEIROS (ETE_COD, ETE_TPC, ETE_INC, ETE_PRO, ETE_DTE, ETE_GRD, "
                                "ETE_Q03, ETE_QTD) values (1, 'CPF', ?, 4, current_date, 1, 1, 1)"),
                 {kCpfNotaFiscal});
        QStringList listas;
        // Keeps the text by reference and the answer by value. The list of texts then proves that
        // the question was asked exactly once, whichever answer it got.
        m_visao.ocorrencias = [&listas, confirma](const QString &texto) {
            listas << texto;
            return confirma;
        };
        auto r = novaVenda();
        TClientDataSet &dev = r->CDSDevolucao();
        dev.Append();
        dev.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(4);
        dev.FieldByName(QStringLiteral("DEV_CCP"))->SetAsString(QStringLiteral("104"));
        dev.FieldByName(QStringLiteral("DEV_GRD"))->SetAsInteger(1);
        dev.FieldByName(QStringLiteral("DEV_Q03"))->SetAsInteger(1);
        dev.FieldByName(QStringLiteral("DEV_G03"))->SetAsString(QStringLiteral("M"));
        dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(Currency(1));
        dev.Post();
        QCOMPARE(r->Devolucao()->VerificaDevolucao(QStringLiteral("CPF"), kCpfNotaFiscal), confirma);
        QCOMPARE(listas, QStringList{"Devolução de produtos em consignação.\n\nProduto: 104  Tam: M\n"});
    }

    // F11 puts the kept pieces into the sale in memory: 'V' lines linked to their consignment rows
    // at the shipment's price and promotion flag, the shipments in MOV_OB3, origin 3 locking the
    // customer and the price list; the guide goes with the sale only when the shipments share it.
    void consignado_data()
    {
        QTest::addColumn<QStringList>("remessas");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("ob3");
        QTest::addColumn<QString>("guia");
        QTest::addColumn<QString>("vendedor");
        // Both shipments carry seller 7 and guide G1, so both reach the header. The second line
        // shows 3 pieces, the sum of its sizes.
        QTest::newRow("duas remessas, um guia")
            << QStringList{"101:7:G1:2", "102:7:G1:01=2/03=1"}
            << QStringList{"101:V:2:25.9:ete1", "104:V:3:25.9:t1=2:t3=1:ete2"} << "REF REMESSA(S): 101,102"
            << "G1"
            << "7";
        // Seller and guide both differ between the two shipments, so MOV_FUN and MOV_ING are
        // expected empty. The two lines of product 101 are not merged, since each keeps its own
        // consignment link.
        QTest::newRow("guias diferentes esquecem o guia")
            << QStringList{"101:7:G1:1", "102:8:G2:1"} << QStringList{"101:V:1:25.9:ete1", "101:V:1:25.9:ete2"}
            << "REF REMESSA(S): 101,102"
            << ""
            << "";
        // The guide is settled shipment by shipment: G1 is taken, G2 differs and clears it, and G3
        // then fills the empty field. The seller is 7 in all three and stays.
        QTest::newRow("terceira remessa traz um guia de novo")
            << QStringList{"101:7:G1:1", "102:7:G2:1", "103:7:G3:1"}
            << QStringList{"101:V:1:25.9:ete1", "101:V:1:25.9:ete2", "101:V:1:25.9:ete3"}
            << "REF REMESSA(S): 101,102,103"
            << "G3"
            << "7";
    }
    void consignado()
    {
        QFETCH(QStringList, remessas);
        QFETCH(QStringList, linhas);
        QFETCH(QString, ob3);
        QFETCH(QString, guia);
        QFETCH(QString, vendedor);
        // One consignment row per shipment, coded 1, 2, 3 like the counter in AcertoNotaFiscal.
        // Their product and quantity are plain filler, product 1 with 3 pieces, even where the
        // shipment line is the sized product.
        for (int ete = 1; ete <= remessas.size(); ++ete)
            m_f.exec(
                QStringLiteral("insert into ESTOQUETERCEIROS (ETE_COD, ETE_TPC, ETE_INC, ETE_PRO, ETE_DTE, ETE_QTD) "
                               "values (?, 'CPF', ?, 1, current_date, 3)"),
                {ete, kCpfNotaFiscal});
        // Packs row count and total quantity into one text. Comparing it before and after F11
        // shows that settling in memory neither removed a consignment row nor lowered a quantity.
        const auto terceiros = [this] {
            return m_f.valor(QStringLiteral("select count(*) || '/' || sum(ETE_QTD) from ESTOQUETERCEIROS")).toString();
        };
        const QString antes = terceiros();
        MessageRecorder msgs;
        auto r = novaVenda();
        TMovVendaConsignado f11(*m_f.dm, *r, m_visao);
        // Set before the click, so F11 runs in the fiscal-note mode. f11 is declared after the
        // sale it refers to and is therefore destroyed before it.
        f11.NotaFiscal = true;
        m_visao.acerto = new AcertoNotaFiscal(remessas);
        f11.BtnConsignadoClick();
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(this->linhas(*r), linhas);
        TClientDataSet &it = r->CDSItens();
        for (it.First(); !it.Eof(); it.Next())
            QCOMPARE(it.FieldByName(QStringLiteral("MOI_PMO"))->AsString(), QStringLiteral("S"));
        QCOMPARE(cabecalho(*r, "MOV_OB3"), ob3);
        QCOMPARE(cabecalho(*r, "MOV_ORI"), QStringLiteral("3"));
        QCOMPARE(cabecalho(*r, "MOV_INC"), kCpfNotaFiscal);
        QCOMPARE(cabecalho(*r, "MOV_ING"), guia);
        QCOMPARE(cabecalho(*r, "MOV_FUN"), vendedor);
        QCOMPARE(m_visao.cliente, QStringLiteral("123.456.789-09 MARIA"));
        QVERIFY(r->VendaEmAndamento());
        // With the consignment in the sale, the customer can be neither changed nor removed, and a
        // second F11 is not offered.
        const TBotoesNotaFiscal b = r->Botoes();
        QVERIFY(!b.cliente);
        QVERIFY(!b.removeCliente);
        QVERIFY(!b.consignado);
        QCOMPARE(terceiros(), antes);
        QCOMPARE(m_f.linhasVenda(), 0);
    }

    // F10 takes an open DAV into the sale in memory; a cancelled DAV screen leaves the sale as it was.
    void dav_data()
    {
        QTest::addColumn<QString>("digitado"); // empty: the screen is cancelled
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("DAV aberto") << "40" << QStringList{"101:S:2:100", "104:S:2:75:t3=2"} << QStringList();
        QTest::newRow("tela cancelada") << "" << QStringList() << QStringList();
        // The recorder lists the input prompt as well as the error, so an unknown number yields
        // two texts.
        QTest::newRow("DAV inexistente") << "41" << QStringList()
                                         << QStringList{"Informe o número do DAV",
                                                        "DAV 41 não encontrado ou sem itens!"};
    }
    void dav()
    {
        QFETCH(QString, digitado);
        QFETCH(QStringList, linhas);
        QFETCH(QStringList, mensagens);
        // init() leaves product 4 without stock; 5 pieces in slot 03 cover the 2 that the DAV asks
        // for.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_Q03 = 5, PRO_QTD = 5 where PRO_COD = 4"));
        m_f.exec(
            QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_TPC, "
                           "DAV_INC, DAV_VAV, DAV_OBS) values (40, 1, 1, ?, 7, 'CPF', ?, 'A', 'ENTREGAR')"),
            {QDate::currentDate(), kCpfNotaFiscal});
        m_f.exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU) "
                                "values (1, 40, 1, 2, 100)"));
        m_f.exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_GRD, DAI_Q03, "
                                "DAI_QTD, DAI_PRU) values (2, 40, 4, 1, 2, 2, 75)"));
        MessageRecorder msgs;
        // An answer is queued just when a number is typed. With nothing queued the input has no
        // reply, which plays the cancelled screen.
        if (!digitado.isEmpty())
            msgs.queueInput(digitado);
        auto r = novaVenda();
        // The sale is passed twice because it fills two of the constructor's parameters.
        TMovVendaIncluiAPartir f10(*m_f.dm, *r, *r, m_visao);
        f10.NotaFiscal = true;
        // Refers to the local f10, so it is usable while this test runs; the init() of the next
        // row replaces the view.
        m_visao.telaDav = [&f10] { return f10.TelaDavPorCodigo(); };
        TItemMostrado mostrado;
        QCOMPARE(f10.ImportaDav(mostrado), digitado == QLatin1String("40"));
        QCOMPARE(this->linhas(*r), linhas);
        if (digitado == QLatin1String("40")) {
            QCOMPARE(cabecalho(*r, "MOV_INC"), kCpfNotaFiscal);
            QCOMPARE(cabecalho(*r, "MOV_OBS"), QStringLiteral("ENTREGAR"));
            QCOMPARE(cabecalho(*r, "MOV_FUN"), QStringLiteral("7"));
            QCOMPARE(cabecalho(*r, "MOV_ORI"), QStringLiteral("2"));
            QCOMPARE(cabecalho(*r, "MOV_DAV"), QStringLiteral("40"));
            QCOMPARE(cabecalho(*r, "MOV_VAV"), QStringLiteral("A"));
            QVERIFY(r->Atacado());
            QVERIFY(r->VendaEmAndamento());
            // The DAV row is inserted without a customer name, so the label is the masked number
            // followed by a space and nothing more.
            QCOMPARE(m_visao.cliente, QStringLiteral("123.456.789-09 "));
            QCOMPARE(msgs.texts(), QStringList{"Informe o número do DAV"});
        } else {
            QVERIFY(!r->VendaEmAndamento());
            // An empty list here means the texts are not compared, because the cancelled row may
            // still have recorded the prompt. That row is judged by its empty sale.
            if (!mensagens.isEmpty())
                QCOMPARE(msgs.texts(), mensagens);
        }
        QCOMPARE(m_f.linhasVenda(), 0);
    }

    // A change of price list rebuilds items and returns at the new list, with their tags; a list
    // lacking a returned product, or a promoted return refused, leaves the sale and its old list.
    void recalculaPauta_data()
    {
        QTest::addColumn<QString>("pauta6"); // product=price[/promotional price]
        QTest::addColumn<QString>("devp");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QString>("devolvidos");
        QTest::addColumn<int>("ept");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QStringList>("ocorrencias");
        const QStringList antes{"101:S:1:100"};
        // Reads as code x quantity @ price and promotion flag: two separate returns of one piece
        // of 102 at 80, not in promotion. Refused rows must show this text unchanged, still as two
        // entries.
        const QString devolvidosAntes = QStringLiteral("102x1@80N 102x1@80N");
        // At the new list the two returns have the same product, price and flag, and are expected
        // as a single row of 2 pieces at 70.
        QTest::newRow("nova pauta, devoluções juntadas")
            << "1=90,2=70"
            << "S" << false << QStringList{"101:S:1:90"} << "102x2@70N" << 6 << QStringList() << QStringList();
        QTest::newRow("devolução fora da pauta")
            << "1=90"
            << "S" << false << antes << devolvidosAntes << 5
            << QStringList{"Produto 102 da devolução não encontrado na pauta."} << QStringList();
        QTest::newRow("item fora da pauta")
            << "2=70"
            << "S" << false << antes << devolvidosAntes << 5
            << QStringList{"Produto 101 da venda não encontrado na pauta."} << QStringList();
        QTest::newRow("devolução em promoção recusada")
            << "1=90,2=70/60"
            << "N" << false << antes << devolvidosAntes << 5
            << QStringList{"Produto 102 vendido em promoção não pode ser devolvido!"} << QStringList();
        // The promotional price wins once released: the return goes to 60 with flag S, and the
        // release is noted among the password occurrences.
        QTest::newRow("devolução em promoção com senha")
            << "1=90,2=70/60"
            << "L" << true << QStringList{"101:S:1:90"} << "102x2@60S" << 6 << QStringList()
            << QStringList{"Devolução do produto 102 vendido em promoção liberada com senha gerente."};
        // A refused password leaves no message, so the unchanged lines, returns and list number
        // are what prove the refusal.
        QTest::newRow("devolução em promoção, senha recusada")
            << "1=90,2=70/60"
            << "L" << false << antes << devolvidosAntes << 5 << QStringList() << QStringList();
    }
    // Opens a sale on list 5 with one item, two returns and a tag, then asks for list 6. The
    // change is all or nothing: either items, returns and header move together, or they all stay
    // on list 5.
    void recalculaPauta()
    {
        QFETCH(QString, pauta6);
        QFETCH(QString, devp);
        QFETCH(bool, senha);
        m_f.setting("PRS_TPTA", QStringLiteral("M"));
        m_f.setting("PRS_DEVP", devp);
        // The price service reads the promotional-price switch from the table.
        for (const auto &[cod, valor] : {std::pair{"PRS_TPTA", "M"}, std::pair{"PRS_TPPL", "S"}})
            m_f.exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_CHA) values (?, 'C', ?) "
                                    "matching (PRP_COD)"),
                     {QString::fromLatin1(cod), QString::fromLatin1(valor)});
        m_f.servicos.senhaGerente = [senha](const QString &) { return senha; };
        // Grants every other authorisation, so the manager password is the one answer that varies
        // between rows.
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        for (int pat : {5, 6})
            m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF) values (?, ?, 'A', 'N')"),
                     {pat, QStringLiteral("PAUTA %1").arg(pat)});
        // Reads "1=90,2=70/60" as product 1 at 90 and product 2 at 70 with promotional price 60.
        // Without a '/' the promotional price is stored as null, not as zero.
        const auto precoPauta = [this](int pat, const QString &lista) {
            for (const QString &p : lista.split(QLatin1Char(','))) {
                const QStringList v = p.section(QLatin1Char('='), 1).split(QLatin1Char('/'));
                m_f.exec(
                    QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (?, ?, ?, ?)"),
                    {pat, p.section(QLatin1Char('='), 0, 0).toInt(), QVariant::fromValue(Currency::fromString(v.at(0))),
                     v.size() > 1 ? QVariant::fromValue(Currency::fromString(v.at(1))) : QVariant()});
            }
        };
        precoPauta(5, QStringLiteral("1=100,2=80"));
        precoPauta(6, pauta6);
        MessageRecorder msgs;
        auto r = novaVenda();
        QVERIFY(r->SaiPauta(QStringLiteral("5"), QString()));
        QVERIFY(r->EdtProduto(QStringLiteral("101")));
        TClientDataSet &dev = r->CDSDevolucao();
        // Two equal rows are posted rather than one of 2 pieces, so that joining them at the new
        // list can be seen. Price and subtotal are the 80 of list 5.
        for (int i = 0; i < 2; ++i) {
            dev.Append();
            dev.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(2);
            dev.FieldByName(QStringLiteral("DEV_CCP"))->SetAsString(QStringLiteral("102"));
            dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(Currency(1));
            dev.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(Currency(80));
            dev.FieldByName(QStringLiteral("SUBTOT"))->SetAsCurrency(Currency(80));
            dev.FieldByName(QStringLiteral("PROMO"))->SetAsString(QStringLiteral("N"));
            dev.Post();
        }
        // The returns were posted directly into the set, so their total is asked for here, before
        // the switch.
        r->TotalDevolucao();
        // Ties the tag to the item by the item's current code. A rebuilt item may get another
        // code, which the MOE_MOI check at the end covers.
        r->CDSEpc().AppendRecord({QStringLiteral("E280000000000000000000A1"),
                                  r->CDSItens().FieldByName(QStringLiteral("MOI_COD"))->AsInteger(),
                                  QStringLiteral("S")});
        // Drops the texts of the set-up, leaving those of the switch to list 6 for the comparison.
        msgs.clear();
        r->SaiPauta(QStringLiteral("6"), QStringLiteral("5"));

        QFETCH(QStringList, itens);
        QFETCH(QString, devolvidos);
        QFETCH(int, ept);
        QFETCH(QStringList, mensagens);
        QFETCH(QStringList, ocorrencias);
        QCOMPARE(this->linhas(*r), itens);
        QStringList d;
        for (dev.First(); !dev.Eof(); dev.Next())
            d << dev.FieldByName(QStringLiteral("DEV_CCP"))->AsString().trimmed() + QLatin1Char('x')
                     + dev.FieldByName(QStringLiteral("DEV_QTD"))->AsCurrency().toPlainString() + QLatin1Char('@')
                     + dev.FieldByName(QStringLiteral("DEV_VLR"))->AsCurrency().toPlainString()
                     + dev.FieldByName(QStringLiteral("PROMO"))->AsString();
        QCOMPARE(d.join(QLatin1Char(' ')), devolvidos);
        // Number and name of the list are checked together, as a refused change must put neither
        // of them at list 6.
        QCOMPARE(cabecalho(*r, "MOV_EPT"), QString::number(ept));
        QCOMPARE(cabecalho(*r, "EPT_NOM"), QStringLiteral("PAUTA %1").arg(ept));
        QCOMPARE(msgs.texts(MessageKind::Information), mensagens);
        QStringList notas;
        for (const TOcorrencia &o : r->mOcorrenciaSenha)
            notas << o.Mensagem();
        QCOMPARE(notas, ocorrencias);
        // The tag follows its item, whatever became of it.
        QCOMPARE(r->CDSEpc().RecordCount(), 1);
        QCOMPARE(r->CDSEpc().FieldByName(QStringLiteral("MOE_MOI"))->AsInteger(),
                 r->CDSItens().FieldByName(QStringLiteral("MOI_COD"))->AsInteger());
        // The header's return total must equal the sum over the rows after either outcome: 140 for
        // the joined return at 70, 160 when both stay at 80.
        QCOMPARE(cabecalho(*r, "MOV_DEV"),
                 dev.AggregateValue(QStringLiteral("AgrTot")).value<Currency>().toPlainString());
        QCOMPARE(m_f.linhasVenda(), 0);
    }

    // A switch between retail and wholesale reprices every line, keeps the tags and unique pieces
    // on the new lines and says so.
    void recalculaVarejoAtacado()
    {
        m_f.setting("PRS_CUNI", QStringLiteral("N"));
        // Every product gets a wholesale price 20 below retail: 101 goes from 120 to 100 and 102
        // from 80 to 60.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_VLA = PRO_VLR - 20"));
        MessageRecorder msgs;
        auto r = novaVenda();
        QVERIFY(r->EdtProduto(QStringLiteral("101")));
        QVERIFY(r->EdtProduto(QStringLiteral("102")));
        TClientDataSet &itens = r->CDSItens();
        // The tag goes on the first line and the unique piece on the last, so a mix-up between the
        // two lines during repricing would be noticed.
        itens.First();
        r->CDSEpc().AppendRecord({QStringLiteral("E280000000000000000000A1"),
                                  itens.FieldByName(QStringLiteral("MOI_COD"))->AsInteger(), QStringLiteral("S")});
        itens.Last();
        r->CDSUnico().AppendRecord({QStringLiteral("UNI0002"),
                                    itens.FieldByName(QStringLiteral("MOI_COD"))->AsInteger(), QStringLiteral("S")});
        msgs.clear();
        QVERIFY(r->EscolheVarejoAtacado(true).ok());
        QCOMPARE(this->linhas(*r), (QStringList{"101:S:1:100", "102:S:1:60"}));
        QCOMPARE(msgs.texts(), QStringList{"Valores dos itens atualizados com sucesso!"});
        // linhas() has walked the set, so the cursor is put back on each line before its code is
        // compared.
        itens.First();
        QCOMPARE(r->CDSEpc().FieldByName(QStringLiteral("MOE_MOI"))->AsInteger(),
                 itens.FieldByName(QStringLiteral("MOI_COD"))->AsInteger());
        itens.Last();
        QCOMPARE(r->CDSUnico().FieldByName(QStringLiteral("MOB_MOI"))->AsInteger(),
                 itens.FieldByName(QStringLiteral("MOI_COD"))->AsInteger());
        QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("MOV_TOP"))->AsCurrency(), Currency(160));
        // The box already checked changes nothing.
        msgs.clear();
        // Asking for wholesale again must succeed without a text; a second message would mean the
        // lines had been repriced for nothing.
        QVERIFY(r->EscolheVarejoAtacado(true).ok());
        QCOMPARE(msgs.texts(), QStringList());
    }

    // "Valor da venda original" and "Valor de pauta" of a 3-piece sale: one item of 3 in memory,
    // at the earlier price and flag or at today's, with that sale's customer, guide, seller and
    // condition; nothing is stored.
    void incluiAPartir_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("valor da venda original") << 1 << QStringList{"101:S:3:99.5"};
        QTest::newRow("valor de pauta") << 2 << QStringList{"101:S:3:120"};
    }
    // Stores a sale of 3 pieces at 99.50, then builds a new one from it. Mode 1 keeps that price
    // and its promotion flag; mode 2 takes today's 120 and flag N. Customer, guide, seller and
    // condition come along in both.
    void incluiAPartir()
    {
        QFETCH(int, modo);
        QFETCH(QStringList, linhas);
        m_f.exec(QStringLiteral(
            "insert into CONDICAOPAGTO (CDP_COD, CDP_FLJ, CDP_NOM, CDP_TIP) values (3, 1, '30 DIAS', 'F')"));
        m_f.exec(QStringLiteral("insert into GUIA (GUI_TIP, GUI_INF, GUI_RAZ) values ('EX', '001', 'JOAO GUIA')"));
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_TPC, MOV_INC, "
                                "MOV_TPG, MOV_ING, MOV_FUN, MOV_CDP, MOV_FLJ, MOV_TOP, MOV_MCF, MOV_PEF) "
                                "values (900, 1, 'S', ?, ?, 'CPF', ?, 'EX', '001', 7, 3, 1, 298.5, 1, 1)"),
                 {QDate::currentDate(), QDate::currentDate(), kCpfNotaFiscal});
        m_f.exec(
            QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, MOI_PMO) "
                           "values (9001, 900, 1, 'S', 3, 99.5, 'S')"));
        // Counted after the earlier sale is inserted, so the last check compares with that state
        // instead of zero.
        const int antes = m_f.linhasVenda();
        MessageRecorder msgs;
        auto r = novaVenda();
        TMovVendaIncluiAPartir apartir(*m_f.dm, *r, *r, m_visao);
        apartir.NotaFiscal = true;
        QString letra;
        // Plays the search screen: it notes the letter it was called with and loads sale 900
        // through the real loader. That function returns an error text, so an empty one means
        // success; otherwise the search reports that nothing was chosen.
        m_visao.consulta = [this, &letra](const QString &l, QList<TDocumentoOrigem> &documentos) {
            letra = l;
            TDocumentoOrigem d;
            if (!CarregaDocumentoOrigem(m_f.dm->Conexao(), 900, l, d).isEmpty())
                return false;
            documentos << d;
            return true;
        };
        QVERIFY(apartir.PodeIncluir());
        QVERIFY(apartir.IncluiAPartir(modo));
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(letra, modo == 1 ? QStringLiteral("A") : QStringLiteral("P"));
        QCOMPARE(this->linhas(*r), linhas);
        QCOMPARE(r->CDSItens().FieldByName(QStringLiteral("MOI_PMO"))->AsString().trimmed(),
                 modo == 1 ? QStringLiteral("S") : QStringLiteral("N"));
        QCOMPARE(cabecalho(*r, "MOV_INC"), kCpfNotaFiscal);
        QCOMPARE(cabecalho(*r, "MOV_ING"), QStringLiteral("001"));
        QCOMPARE(cabecalho(*r, "MOV_FUN"), QStringLiteral("7"));
        QCOMPARE(cabecalho(*r, "MOV_CDP"), QStringLiteral("3"));
        QVERIFY(r->VendaEmAndamento());
        // The total follows the price taken: 3 x 99.50 = 298.50 in mode 1 and 3 x 120 = 360 in
        // mode 2.
        QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("MOV_TOP"))->AsCurrency(),
                 modo == 1 ? Currency::fromString(QStringLiteral("298.50")) : Currency(360));
        QCOMPARE(m_f.linhasVenda(), antes);
    }
};

// The Q_OBJECT class is declared in this source file, so its moc output is included right after;
// without that include the meta-object code would be missing at link time.
PDV_TEST_MAIN(TstMovVendaNotaFiscalDocumentos)
#include "tst_movvendanotafiscal_documentos.moc"
