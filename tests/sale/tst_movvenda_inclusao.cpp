// The manual inclusion ("F2-Inclui") on a copy of the upgraded database with the emulated
// printer: its releases, the item dialog's pieces and prices becoming item lines, the stock check
// of the dialog's sizes and the release notes of the sale.
#include <sale/movvenda_inclusao.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <sale/movvendaproduto_rules.h>

#include <core/clientdataset.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>

#include <functional>
#include <tests/support/testmain.h>

namespace {

// The dialog as the operator would leave it for one product.
TItemVendaDialogo dialogo(const QString &codigo, const QString &quantidade, const QString &valor,
                          std::array<int, 14> grade = {}, std::array<const char *, 3> precos = {"0", "0", "0"})
{
    // Amounts are passed as text with a decimal point, such as "15.50", and become Currency
    // without going through a double.
    TItemVendaDialogo v;
    v.codigo = codigo;
    v.quantidade = Currency::fromString(quantidade);
    v.valor = Currency::fromString(valor);
    v.grade = grade;
    // Only the first three sizes get a price; the remaining entries keep the default of the
    // struct.
    for (size_t i = 0; i < precos.size(); ++i)
        v.precoTam[i] = Currency::fromString(QString::fromLatin1(precos[i]));
    // Marks the second size alone as promotional, while emPromocao says the product as a whole is
    // not. With per-size prices the line of that size is therefore stored with promo S and its
    // neighbours with N.
    v.precoPromo[1] = true;
    v.permiteDesconto = QStringLiteral("S");
    v.emPromocao = QStringLiteral("N");
    return v;
}

// The sale screen as F2 sees it: the dialog the test answers (unset: closed without OK) and
// "F2-Automático" off unless the test turns it on.
class VisaoInclusaoFalsa : public TMovVendaInclusao::TVisao {
public:
    // Calling an empty std::function throws, so the overrides below test the hook first and answer
    // false when a test has not set it.
    std::function<bool(TItemVendaDialogo &valores)> itemDialogo;
    std::function<bool()> automatico;

    bool ItemDialogo(TItemVendaDialogo &valores) override { return itemDialogo && itemDialogo(valores); }
    bool Automatico() override { return automatico && automatico(); }
};

} // namespace

// init builds a chain in which m_itens works on m_venda and m_inclusao on both, and cleanup takes
// it down in reverse. A test sets properties and hooks, presses F2 through BtnIncluiClick and then
// compares the messages, the database rows and the emulated printer. The fixture is a private
// base, so its members are used here without a prefix.
class TstMovVendaInclusao : public QObject, private VendaItensFixture {
    Q_OBJECT

    std::unique_ptr<TMovVendaRules> m_venda;
    std::unique_ptr<TMovVendaItens> m_itens;
    VisaoInclusaoFalsa m_visao;
    std::unique_ptr<TMovVendaInclusao> m_inclusao;
    // These three lists log what the sale asked of its surroundings: product notices, titles of
    // manager password requests, and gate calls as key:description. init empties them and installs
    // the hooks that fill them; a test that replaces a hook must log by itself if it still needs
    // the list.
    QStringList m_avisos;
    QStringList m_senhas;
    QStringList m_portao;

    QStringList ocorrencias() const { return textosOcorrencias(m_venda->mOcorrenciaSenha); }
    // The condition is pasted into the SQL as it stands. The default counts sold lines, since
    // cancelled ones carry MOI_SIT 'C', and "1 = 1" counts lines in any state.
    int itens(const QString &onde = QStringLiteral("MOI_SIT = 'S'")) const
    {
        return valor(QStringLiteral("select count(*) from MOVIMENTOITENS where ") + onde).toInt();
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void init()
    {
        QString erro;
        // monta has to come first, because the objects below dereference the data module, station
        // and auxiliary file it prepares.
        QVERIFY2(monta(QStringLiteral("inclusao"), &erro), qPrintable(erro));
        m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao, m_servicos, m_visaoVenda);
        m_venda->Carrega();
        m_itens = std::make_unique<TMovVendaItens>(*m_dm, *m_estacao, *m_aux, *m_venda, m_servicos, m_visaoItens);
        m_itens->Liga();
        m_avisos.clear();
        m_senhas.clear();
        m_portao.clear();
        m_visaoItens.avisoProduto = [this](const QString &m) { m_avisos << m; };
        // Password and gate say yes by default, so a test that is not about releases passes
        // through them.
        m_servicos.senhaGerente = [this](const QString &titulo) {
            m_senhas << titulo;
            return true;
        };
        m_servicos.autoriza = [this](const QString &chave, int, const QString &descricao, const QString &, TListaOcorrencia *) {
            m_portao << chave + QLatin1Char(':') + descricao;
            return true;
        };
        // Drops the hooks of the previous test, whose lambdas captured that test's locals by
        // reference and must not be called once it has returned.
        m_visao = VisaoInclusaoFalsa();
        m_inclusao = std::make_unique<TMovVendaInclusao>(*m_dm, *m_venda, *m_itens, m_visao);
        // "N" lets the manual inclusion go without a manager password; the tests about releases
        // set another value afterwards.
        setProp(QStringLiteral("PRS_ISB"), QStringLiteral("N"));
    }

    void cleanup()
    {
        // Reverse order of construction: the inclusion was given the items and the sale, and the
        // items were given the sale.
        m_inclusao.reset();
        m_itens.reset();
        m_venda.reset();
        desmonta();
    }

    // PRS_ISB chooses the release: "N" is free, "S" asks for the manager password and "A" allows
    // the reader only. A refusal by password or gate ends silently, while "A" shows a message.
    void liberacao_data()
    {
        QTest::addColumn<QString>("isb");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("portao");
        QTest::addColumn<int>("incluidos");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("notas");
        QTest::newRow("livre") << "N" << true << true << 1 << "" << QStringList{};
        QTest::newRow("com senha de gerente")
            << "S" << true << true << 1 << ""
            << QStringList{QStringLiteral("Inclusão manual do produto 000012 liberada com senha gerente.")};
        QTest::newRow("senha de gerente recusada") << "S" << false << true << 0 << "" << QStringList{};
        QTest::newRow("portao recusa") << "N" << true << false << 0 << "" << QStringList{};
        QTest::newRow("so pelo leitor") << "A" << true << true << 0
                                        << "Inclusão manual não permitida. Favor usar o leitor!" << QStringList{};
    }
    void liberacao()
    {
        QFETCH(QString, isb);
        QFETCH(bool, senha);
        QFETCH(bool, portao);
        QFETCH(int, incluidos);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, notas);
        setProp(QStringLiteral("PRS_ISB"), isb);
        // This replaces the hook of init but still logs the title, because the last check on
        // m_senhas depends on it. Capturing locals by reference works here since BtnIncluiClick
        // runs within this function.
        m_servicos.senhaGerente = [&](const QString &t) {
            m_senhas << t;
            return senha;
        };
        m_servicos.autoriza = [&](const QString &, int, const QString &, const QString &, TListaOcorrencia *) { return portao; };
        // Counts how often the dialog opens. It must equal the number of inclusions, which shows
        // that a refused release stops before the operator types anything.
        int aberturas = 0;
        m_visao.itemDialogo = [&](TItemVendaDialogo &v) {
            ++aberturas;
            v = dialogo(QStringLiteral("000012"), QStringLiteral("1"), QStringLiteral("15.50"));
            return true;
        };
        MessageRecorder msgs;
        QCOMPARE(m_inclusao->BtnIncluiClick(), incluidos);
        QCOMPARE(itens(), incluidos);
        QCOMPARE(aberturas, incluidos);
        // An empty expected text becomes an empty list; a list holding one empty string would have
        // size 1 and never match "no message".
        QCOMPARE(msgs.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(ocorrencias(), notas);
        // The password must be asked for with "S" and not otherwise, even in the row where the
        // gate refuses.
        QCOMPARE(m_senhas.isEmpty(), isb != QLatin1String("S"));
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }

    // The dialog's quantity, price and flags make the line; with per-size prices each size with
    // pieces is a line of its own price, sizes without pieces none.
    void dialogoViraItens_data()
    {
        QTest::addColumn<QString>("ppdt");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<QVariantList>("grade");
        QTest::addColumn<QStringList>("linhas"); // "qtd x price promo" per line, in order
        QTest::newRow("sem grade, quantidade e valor do dialogo")
            << "N" << "000012" << "3" << "20" << QVariantList{} << QStringList{"3 x 20 N"};
        // The sizes 0, 1 and 2 add up to the quantity 3, and without PRS_PPDT they stay together
        // on one line at the dialog's price of 80.
        QTest::newRow("grade numa linha so") << "N" << "001234" << "3" << "80" << QVariantList{0, 1, 2}
                                             << QStringList{"3 x 80 N"};
        // With PRS_PPDT "S" the pieces 1, 2, 1 meet the prices 10, 12, 14 and make three lines.
        // The dialog's own 80 appears on none of them, and only the second line is promotional.
        QTest::newRow("preco por tamanho, tres tamanhos")
            << "S" << "001234" << "4" << "80" << QVariantList{1, 2, 1}
            << QStringList{"1 x 10 N", "2 x 12 S", "1 x 14 N"};
        QTest::newRow("preco por tamanho, tamanho vazio nao vira linha")
            << "S" << "001234" << "2" << "80" << QVariantList{0, 2, 0} << QStringList{"2 x 12 S"};
    }
    void dialogoViraItens()
    {
        QFETCH(QString, ppdt);
        QFETCH(QString, codigo);
        QFETCH(QString, quantidade);
        QFETCH(QString, preco);
        QFETCH(QVariantList, grade);
        QFETCH(QStringList, linhas);
        setProp(QStringLiteral("PRS_PPDT"), ppdt);
        // Gives the first size five pieces. The fixture leaves it at 0, as the stock test further
        // down shows for size P.
        exec(QStringLiteral("update PRODUTO set PRO_Q01 = 5 where PRO_COD = 1234"));
        // Rows list only the leading sizes; the value initialisation leaves the rest of the 14 at
        // zero.
        std::array<int, 14> g{};
        for (int i = 0; i < grade.size(); ++i)
            g[size_t(i)] = grade.at(i).toInt();
        // The per-size prices are handed over in the "N" rows too, so those rows also prove that
        // they are ignored while PRS_PPDT is off.
        m_visao.itemDialogo = [&](TItemVendaDialogo &v) {
            v = dialogo(codigo, quantidade, preco, g, {"10", "12", "14"});
            return true;
        };
        MessageRecorder msgs;
        // The result counts accepted dialogs and not lines: it is 1 even where the dialog becomes
        // three lines.
        QCOMPARE(m_inclusao->BtnIncluiClick(), 1);
        QStringList gravadas;
        FbTransaction t(m_dm->Conexao());
        // Prices and quantities in these rows are whole numbers, so the casts lose nothing.
        // Ordering by MOI_COD gives the order of storing, and a row of 2 pieces at 12 in promotion
        // reads "2 x 12 S".
        FbStatement st(t, QStringLiteral("select cast(MOI_QTD as integer), cast(MOI_PRU as integer), MOI_PMO, MOI_PDP, "
                                         "MOI_Q01 + MOI_Q02 + MOI_Q03 from MOVIMENTOITENS order by MOI_COD"));
        st.execute();
        while (st.next()) {
            gravadas << QStringLiteral("%1 x %2 %3").arg(st.value(0).toInt()).arg(st.value(1).toInt()).arg(st.value(2).toString().trimmed());
            // MOI_PDP carries the permiteDesconto flag of the dialog, which dialogo sets to "S".
            QCOMPARE(st.value(3).toString().trimmed(), QStringLiteral("S"));
            // The pieces by size must add up to the quantity of the line. Product 000012 is
            // entered without sizes, so the sum is not compared for it.
            if (codigo == QLatin1String("001234"))
                QCOMPARE(st.value(4).toInt(), st.value(0).toInt());
        }
        QCOMPARE(gravadas, linhas);
        // The printer's last item number and the RELATORIOR05 rows must agree with the stored
        // lines, so no line may exist in one place only.
        QCOMPARE(m_ecf->NumUltItem(), linhas.size());
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05")).toInt(), int(linhas.size()));
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
    }

    // Low paper is announced once, when the manual inclusion opens the coupon; the item still goes in.
    void poucoPapelAvisaNaAbertura()
    {
        // Set before the first click, since that click opens the coupon and is the moment the
        // notice is due.
        m_ecf->setLowPaper(true);
        m_visao.itemDialogo = [&](TItemVendaDialogo &v) {
            v = dialogo(QStringLiteral("000012"), QStringLiteral("1"), QStringLiteral("15.50"));
            return true;
        };
        MessageRecorder msgs;
        QCOMPARE(m_inclusao->BtnIncluiClick(), 1);
        QCOMPARE(msgs.texts(MessageKind::Information), QStringList{QStringLiteral("Detectado pouco papel!")});
        // Emptied so that the next check sees the second inclusion alone, which enters the coupon
        // already open.
        msgs.clear();
        QCOMPARE(m_inclusao->BtnIncluiClick(), 1);
        QVERIFY(msgs.texts(MessageKind::Information).isEmpty());
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 2);
    }

    // A failed store of a per-size call cancels every line it sold on the printer, not only the
    // last, and keeps them all as cancelled with their R05 marks.
    void falhaNaGravacaoPorTamanhoCancelaTodasAsLinhas()
    {
        setProp(QStringLiteral("PRS_PPDT"), QStringLiteral("S"));
        exec(QStringLiteral("update PRODUTO set PRO_Q01 = 5 where PRO_COD = 1234"));
        // Sells product 12 as item 001 before any trigger exists. It stands for an item of an
        // earlier call, which the failure must leave alone.
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        exec(QStringLiteral("create exception E_TESTE 'falha injetada'"));
        // The trigger needs the exception created just before it. It refuses only rows with
        // MOI_SIT 'S', so the sale of the lines fails while storing the same lines as cancelled
        // with 'C' still works.
        exec(QStringLiteral("create trigger TR_TESTE for MOVIMENTOITENS active before insert position 99 as "
                            "begin if (new.MOI_SIT = 'S') then exception E_TESTE; end"));
        m_visao.itemDialogo = [&](TItemVendaDialogo &v) {
            // Three sizes with pieces become the printer items 002, 003 and 004, following item
            // 001.
            v = dialogo(QStringLiteral("001234"), QStringLiteral("4"), QStringLiteral("80"), {1, 2, 1}, {"10", "12", "14"});
            return true;
        };
        MessageRecorder msgs;
        m_inclusao->BtnIncluiClick();
        QCOMPARE(msgs.texts(MessageKind::Error).size(), 1);
        const QString fita = m_ecf->tape().join(QLatin1Char('\n'));
        for (const char *item : {"cancelamento item 002", "cancelamento item 003", "cancelamento item 004"})
            QVERIFY2(fita.contains(QLatin1String(item)), item);
        QVERIFY(!fita.contains(QStringLiteral("cancelamento item 001")));
        // The three lines of the failed call are kept as 'C', and the only line still sold is item
        // 001.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_PRO = 1234 and MOI_SIT = 'C'")).toInt(), 3);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 1);
        // The register rows are marked to match: R05_IDC is 'S' for the three cancelled items and
        // stays 'N' for item 1.
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOR05 where R05_IDC = 'S'")).toInt(), 3);
        QCOMPARE(valor(QStringLiteral("select R05_IDC from RELATORIOR05 where R05_ITE = 1")).toString(), QStringLiteral("N"));
        // The failure path has to end its write transaction; one left active would hold its locks
        // and reach into the next operation.
        QVERIFY(!m_dm->writeTransaction().isActive());
    }

    // A size whose register could not be written is cancelled on the printer at once; when the
    // store of the call then fails, that line is kept as cancelled with the others.
    void falhaNaGravacaoGuardaLinhaJaCancelada()
    {
        setProp(QStringLiteral("PRS_PPDT"), QStringLiteral("S"));
        exec(QStringLiteral("update PRODUTO set PRO_Q01 = 5 where PRO_COD = 1234"));
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        // A single attempt is enough, because the trigger below refuses the same register row on
        // each try.
        m_itens->MaxTentativas = 1;
        exec(QStringLiteral("create exception E_TESTE 'falha injetada'"));
        // Item 1 is product 12 and item 2 the first size, so R05_ITE 3 is the second size: its
        // register is refused after the first size has already gone through.
        exec(QStringLiteral("create trigger TR_TESTE_R05 for RELATORIOR05 active before insert position 99 as "
                            "begin if (new.R05_ITE = 3) then exception E_TESTE; end"));
        // The second trigger makes the final store fail as well. Without it the first size would
        // stay sold, and the path that cancels and keeps the whole call would not run.
        exec(QStringLiteral("create trigger TR_TESTE for MOVIMENTOITENS active before insert position 99 as "
                            "begin if (new.MOI_SIT = 'S') then exception E_TESTE; end"));
        m_visao.itemDialogo = [&](TItemVendaDialogo &v) {
            v = dialogo(QStringLiteral("001234"), QStringLiteral("4"), QStringLiteral("80"), {1, 2, 1}, {"10", "12", "14"});
            return true;
        };
        MessageRecorder msgs;
        m_inclusao->BtnIncluiClick();
        const QString fita = m_ecf->tape().join(QLatin1Char('\n'));
        // The refused size stops the call: the first size was sold, the second cancelled at once.
        QCOMPARE(fita.count(QStringLiteral("cancelamento item 002")), 1);
        // A count of exactly one matters here: item 003 was cancelled when its register failed and
        // must not be cancelled again when the store of the call fails.
        QCOMPARE(fita.count(QStringLiteral("cancelamento item 003")), 1);
        // The call stopped at the second size, so the third never reached the printer and has
        // nothing to cancel.
        QVERIFY(!fita.contains(QStringLiteral("cancelamento item 004")));
        // Items 002 and 003 are both kept as cancelled, although they were cancelled at different
        // moments; product 12 remains the one sold line.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_PRO = 1234 and MOI_SIT = 'C'")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 1);
        QVERIFY(!m_dm->writeTransaction().isActive());
    }

    // The dialog's pieces are checked against the stock size by size; "L" releases with the
    // manager password and notes it, "S" refuses, and a refused password never reaches the gate.
    void estoqueDoDialogo_data()
    {
        QTest::addColumn<QString>("vqe");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QVariantList>("grade");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<int>("incluidos");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<QStringList>("portao");
        QTest::addColumn<QStringList>("notas");
        const QString notaGrade = QStringLiteral("Inclusão do produto 001234 sem saldo em estoque liberada com senha gerente.");
        // Size P has no stock, so 2 pieces there are refused and nothing is included, not even the
        // 1 piece of size M. Under "S" the password would be granted, yet it does not help.
        QTest::newRow("tamanho sem saldo recusado")
            << "S" << true << "001234" << QVariantList{2, 1} << "3" << 0
            << QStringList{QStringLiteral("Há (0) peças no tamanho (P) do código (001234) disponível no estoque.")}
            << QStringList{} << QStringList{};
        // The same pieces pass under "L". The gate hears of the 2 missing pieces in P only, as the
        // single piece in M is covered, and the operator sees no notice.
        QTest::newRow("tamanho sem saldo liberado com senha")
            << "L" << true << "001234" << QVariantList{2, 1} << "3" << 1 << QStringList{}
            << QStringList{QStringLiteral("PRS_VQE:Inclusão de 2 peça(s) no tamanho P do produto 001234 sem saldo em estoque")}
            << QStringList{notaGrade};
        QTest::newRow("senha recusada nao chega ao portao")
            << "L" << false << "001234" << QVariantList{2, 1} << "3" << 0
            << QStringList{QStringLiteral("Há (0) peças no tamanho (P) do código (001234) disponível no estoque.")}
            << QStringList{} << QStringList{};
        // Each size short of stock is released by itself: 1 piece in P and 4 in M give two gate
        // calls, in size order. The note names only the product, so the same text is recorded
        // twice.
        QTest::newRow("dois tamanhos sem saldo, ambos liberados")
            << "L" << true << "001234" << QVariantList{1, 4} << "5" << 1 << QStringList{}
            << QStringList{QStringLiteral("PRS_VQE:Inclusão de 1 peça(s) no tamanho P do produto 001234 sem saldo em estoque"),
                           QStringLiteral("PRS_VQE:Inclusão de 4 peça(s) no tamanho M do produto 001234 sem saldo em estoque")}
            << QStringList{notaGrade, notaGrade};
        // Without sizes the quantity of the dialog is compared with the total, 12 against 10, and
        // the notice leaves out the size.
        QTest::newRow("sem grade, quantidade do dialogo acima do saldo")
            << "S" << true << "000012" << QVariantList{} << "12" << 0
            << QStringList{QStringLiteral("Há (10) peças do código (000012) disponível no estoque.")} << QStringList{}
            << QStringList{};
    }
    void estoqueDoDialogo()
    {
        QFETCH(QString, vqe);
        QFETCH(bool, senha);
        QFETCH(QString, codigo);
        QFETCH(QVariantList, grade);
        QFETCH(QString, quantidade);
        QFETCH(int, incluidos);
        QFETCH(QStringList, avisos);
        QFETCH(QStringList, portao);
        QFETCH(QStringList, notas);
        setProp(QStringLiteral("PRS_VQE"), vqe);
        std::array<int, 14> g{};
        for (int i = 0; i < grade.size(); ++i)
            g[size_t(i)] = grade.at(i).toInt();
        m_visao.itemDialogo = [&](TItemVendaDialogo &v) {
            v = dialogo(codigo, quantidade, QStringLiteral("80"), g);
            return true;
        };
        // Replaces the password answer of init without logging, because this test judges the gate
        // calls and notes instead.
        m_servicos.senhaGerente = [&](const QString &) { return senha; };
        MessageRecorder msgs;
        m_portao.clear();
        // The gate of the inclusion itself is not part of the stock release.
        m_servicos.autoriza = [this](const QString &chave, int, const QString &descricao, const QString &, TListaOcorrencia *) {
            // Only stock releases are logged; other keys are still granted, so that the inclusion
            // gets as far as the stock check.
            if (chave == QLatin1String("PRS_VQE"))
                m_portao << chave + QLatin1Char(':') + descricao;
            return true;
        };
        QCOMPARE(m_inclusao->BtnIncluiClick(), incluidos);
        QCOMPARE(itens(), incluidos);
        QCOMPARE(m_avisos, avisos);
        QCOMPARE(m_portao, portao);
        QCOMPARE(ocorrencias(), notas);
    }

    void automaticoReabreODialogo_data()
    {
        QTest::addColumn<QString>("isb");
        QTest::addColumn<bool>("automatico");
        QTest::addColumn<int>("aberturas");
        // Three openings come from two accepted dialogs and a third that is cancelled, which is
        // what ends the repetition.
        QTest::newRow("livre e automatico reabre ate cancelar") << "N" << true << 3;
        QTest::newRow("sem automatico abre uma vez") << "N" << false << 1;
        // The automatic mode is on here as well, but an inclusion that needs the manager password
        // runs only once.
        QTest::newRow("com senha nao repete") << "S" << true << 1;
    }
    void automaticoReabreODialogo()
    {
        QFETCH(QString, isb);
        QFETCH(bool, automatico);
        QFETCH(int, aberturas);
        setProp(QStringLiteral("PRS_ISB"), isb);
        m_visao.automatico = [&] { return automatico; };
        int vezes = 0;
        m_visao.itemDialogo = [&](TItemVendaDialogo &v) {
            // Accepts the first two openings and cancels the third. Without this limit the
            // automatic mode would have no end, since each accepted dialog opens the next.
            if (++vezes > 2)
                return false;
            v = dialogo(QStringLiteral("000012"), QStringLiteral("1"), QStringLiteral("15.50"));
            return true;
        };
        MessageRecorder msgs;
        m_inclusao->BtnIncluiClick();
        QCOMPARE(vezes, aberturas);
        // The cancelled opening adds no item: three openings leave min(3, 2) = 2 lines, and one
        // opening leaves 1.
        QCOMPARE(itens(), std::min(aberturas, 2));
    }

    void clienteExigidoAntesDoDialogo()
    {
        // PRS_OCV "S" demands a customer on the sale. With the identification answered false
        // below, the inclusion must return 0 and show its message before the dialog opens.
        setProp(QStringLiteral("PRS_OCV"), QStringLiteral("S"));
        bool abriu = false;
        m_visao.itemDialogo = [&](TItemVendaDialogo &) {
            abriu = true;
            return false;
        };
        m_visaoItens.identificaCliente = [] { return false; };
        MessageRecorder msgs;
        QCOMPARE(m_inclusao->BtnIncluiClick(), 0);
        QVERIFY(!abriu);
        QCOMPARE(msgs.texts(MessageKind::Information), QStringList{QStringLiteral("Favor informar o cliente na venda!")});
        // The coupon stays open with its header, without items.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 1);
        // Counts lines in any state, so a cancelled leftover would be noticed too.
        QCOMPARE(itens(QStringLiteral("1 = 1")), 0);
    }
};

PDV_TEST_MAIN(TstMovVendaInclusao)
#include "tst_movvenda_inclusao.moc"
