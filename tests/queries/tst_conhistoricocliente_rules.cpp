// The customer history of a small fixture customer: its sales, returns, receivables open and paid,
// cheques, warnings and credits in the local history text; the last purchases, pre-sales and
// occurrences texts; the shared financial category; and the head office out of reach.
#include <queries/conhistoricocliente_rules.h>

#include <core/fbdatabase.h>
#include <tests/support/integradorstub.h>
#include <tests/support/sqlteste.h>
#include <tests/support/stubserver.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <atomic>

// Registers the colour type with the meta-type system, so that it can be a column of the data
// tables below and be read back with QFETCH. The macro has to be expanded at global scope, hence
// its place before the unnamed namespace.
Q_DECLARE_METATYPE(CorLinha)

namespace {

// An eleven-digit number whose two check digits hold, which is why tipoDocumento can expect "CPF"
// for it. It is stored here as bare digits; the texts show it with dots and a dash, and the checks
// look for that form.
const QString kCpf = QStringLiteral("52998224725");

// Drops colour and weight but keeps one entry per line in the same order, so an index found in the
// string list is also valid in the TextoHistorico it came from. categoriaCompartilhada uses this
// to read the bold flag of a line located by its text.
QStringList histTextos(const TextoHistorico &t)
{
    QStringList l;
    for (const LinhaHistorico &x : t)
        l << x.texto;
    return l;
}

// The history answered; a refusal becomes one line with its text, so the checks that follow show it.
TextoHistorico histAceito(const Result<TextoHistorico> &r)
{
    return r ? r.value() : TextoHistorico{{QStringLiteral("recusado: ") + r.message()}};
}

// Returns the first line that contains the fragment, or null when none does. The pointer goes into
// the text passed in, so that text has to be kept in a variable while the pointer is in use. A
// short fragment such as "Total" finds the topmost line that holds it.
const LinhaHistorico *histLinha(const TextoHistorico &t, const QString &trecho)
{
    for (const LinhaHistorico &x : t)
        if (x.texto.contains(trecho))
            return &x;
    return nullptr;
}

} // namespace

// Each test row works on its own copy of the template database as the shop (m_db), filled through
// the small insert helpers, and compares the lines the rules produce with literal text. Tests that
// need the head office first call montaMatriz to create a second database beside the shop's, then
// give the rules a factory that opens it, and start the stub server when the on-line position is
// asked. Column widths are part of what is checked, so a change in spacing shows up here as a
// failure.
class TstConHistoricoClienteRules : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after the temporary folder, so it is destroyed before it even without cleanup, and
    // the database is closed by the time its file is deleted.
    std::unique_ptr<FbDatabase> m_db;
    // Rebuilt in init. A test changes it before building the rules object that receives it.
    ConfigHistorico m_cfg;
    // Read once, when the test object is built. The fixture dates are offsets from it and the same
    // day is passed to the rules, so "due yesterday" keeps its meaning on whatever day the tests
    // run.
    QDate m_hoje = QDate::currentDate();
    // The head office's application server, answering from the head office's database while
    // m_servidorNoAr, an empty result otherwise.
    std::unique_ptr<TestSupport::IntegradorStub> m_servidor;
    // Read by the callback given to the stub at each call, so a test can take the head office away
    // while the server keeps running. It is atomic because the callback need not run on the thread
    // that changes the flag.
    std::atomic<bool> m_servidorNoAr = true;

    // Needs montaMatriz first, since the callback opens the file which that method creates. It
    // opens a new connection each time it is called instead of sharing one with the test.
    void servidorDaMatriz()
    {
        // The same test object serves all rows, and an earlier one may have left the flag false. A
        // test that wants an empty answer must therefore clear it after this call, as
        // posicaoFinanceiraOnline does.
        m_servidorNoAr = true;
        m_servidor = std::make_unique<TestSupport::IntegradorStub>(
            [this] { return m_servidorNoAr ? matriz() : std::unique_ptr<FbDatabase>(); });
        QVERIFY(m_servidor->start());
        m_servidor->aponta();
    }

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }

    // Rules on the shop's database with a factory that returns no connection, which stands for a
    // head office out of reach. Tests that need the head office build the object themselves with a
    // factory that calls matriz().
    TConHistoricoClienteRules rules(bool matrizForaDoAr = true)
    {
        Q_UNUSED(matrizForaDoAr);
        return TConHistoricoClienteRules(*m_db, m_cfg, [] { return std::unique_ptr<FbDatabase>(); });
    }

    // Gives the customer a limit of 1000, nothing used and no block. The limit comes back as
    // "1.000,00" in historicoLocal. A category of 0 is stored as null, meaning the customer has
    // none.
    void cliente(const QString &inf, const QString &nome, int categoria = 0)
    {
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_LTC, CLI_DDD, CLI_FON, CLI_EMA, CLI_CTF, "
                           "CLI_LTU, CLI_BLQ) values ('CPF', ?, ?, 1000, '11', '5555-1234', 'maria@ex.com', ?, 0, 'N')"),
            {inf, nome, categoria ? QVariant(categoria) : QVariant()});
    }

    // The total goes into both MOV_TOT and MOV_TOP, and one date serves as both MOV_DTE and
    // MOV_DTF. The items are added separately with item(), and nothing here checks that they add
    // up to the total, so the caller has to keep the two in agreement.
    void venda(int cod, int mcf, int motivo, const QDate &dtf, int periodo, const QString &total,
               const QString &devolvido = QStringLiteral("0"), const QString &inc = kCpf)
    {
        // Motive 2, the pre-sale of preVenda, is stored with situation 'A' and the other motives
        // with 'S'. The order of the parameters follows the question marks, with the literal 'CPF'
        // standing between the fourth and the fifth.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MCF, MOV_MOT, MOV_SIT, MOV_TPC, MOV_INC, MOV_TOT, MOV_TOP, "
                           "MOV_DEV, MOV_DTE, MOV_DTF, MOV_PEF, MOV_FPA, MOV_FUN) values (?, ?, ?, ?, 'CPF', ?, ?, ?, ?, "
                           "?, ?, ?, 1, 1)"),
            {cod, mcf, motivo, motivo == 2 ? QStringLiteral("A") : QStringLiteral("S"), inc, total, total, devolvido,
             dtf, dtf, periodo});
    }

    // The quantities by size are optional and become extra columns. The total quantity is passed
    // on its own and not summed from them, so the caller makes them agree: 3 with {2, 0, 1}.
    void item(int cod, int mov, int produto, double qtd, const QString &unitario, QList<int> tamanhos = {},
              const QString &sit = QStringLiteral("V"))
    {
        QString colunas, marcas;
        QVariantList params{cod, mov, produto, qtd, unitario, sit};
        // Column names, question marks and values have to grow together, one of each per size. For
        // {2, 0, 1} this adds MOI_Q01, MOI_Q02 and MOI_Q03 with three marks and three values. An
        // empty list leaves the six fixed columns.
        for (int t = 0; t < tamanhos.size(); ++t) {
            // The size number is padded with a zero to two digits, so position 0 gives MOI_Q01.
            colunas += QStringLiteral(", MOI_Q%1").arg(t + 1, 2, 10, QLatin1Char('0'));
            marcas += QStringLiteral(", ?");
            params << tamanhos.at(t);
        }
        // Both fragments go in through a single arg call, which replaces %1 and %2 in one pass.
        // The values themselves stay bound parameters.
        sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_QTD, MOI_PRU, MOI_SIT%1) values "
                           "(?, ?, ?, ?, ?, ?%2)").arg(colunas, marcas),
            params);
    }

    // A store-credit title issued 40 days ago. Value, paid amount and balance are given
    // separately, so a credit can be made as a title paid beyond its value: 15 with 30 paid leaves
    // -15.
    void receber(int cod, const QDate &vencimento, const QString &valor, const QString &pago, const QString &saldo)
    {
        sql(QStringLiteral("insert into RECEBER (REC_COD, REC_TIP, REC_TPC, REC_INF, REC_DTE, REC_DTV, REC_VLR, REC_VTP, "
                           "REC_SLD) values (?, 1, 'CPF', ?, ?, ?, ?, ?, ?)"),
            {cod, kCpf, m_hoje.addDays(-40), vencimento, valor, pago, saldo});
        // The balance is written a second time so that the row ends up with the amount the test
        // asked for, whatever the insert left in that column.
        sql(QStringLiteral("update RECEBER set REC_SLD = ? where REC_COD = ?"), {saldo, cod});
    }

    // The cheque number is 100 plus the code, so cheque 1 is found in the text as 000101 and
    // cheque 3 as 000103. Bank, agency, account and status are fixed; due date and amount are what
    // set the cheques apart.
    void cheque(int cod, const QDate &vencimento, const QString &valor)
    {
        sql(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_TPC, CHQ_INF, CHQ_DTE, CHQ_DTV, CHQ_BCO, CHQ_AGE, CHQ_CTA, "
                           "CHQ_NRO, CHQ_VLR, CHQ_STS, CHQ_TER) values (?, 'CPF', ?, ?, ?, 1, 1234, '55001', ?, ?, '1', "
                           "'N')"),
            {cod, kCpf, m_hoje.addDays(-30), vencimento, 100 + cod, valor});
    }

    // Stores the keys of the blocks to hide, separated by semicolons. Because the statement
    // matches on PRP_COD, a second call replaces the list instead of adding another row.
    void ocultos(const QString &chaves)
    {
        sql(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_STR) values ('PRS_CIHC', ?) matching (PRP_COD)"),
            {chaves});
    }

    // One customer with two sales and a return, three receivables (overdue, due today, paid) and a
    // credit, three cheques (due today, yesterday, six days ago) and a warning.
    void fixtura()
    {
        cliente(kCpf, QStringLiteral("MARIA TESTE"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_G01, PRO_G02, PRO_G03) values "
                           "(1, '1001', 'CAMISA', 'P', 'M', 'G')"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (2, '1002', 'CINTO')"));
        sql(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'JOAO')"));
        // The total agrees with the two items that follow: 3 at 20 plus 1 at 40 make 100. The next
        // sale repeats coupon number 10 on another date, so the two can be told apart by the date
        // but not by the number.
        venda(1, 10, 1, m_hoje.addDays(-10), 1, QStringLiteral("100"));
        item(1, 1, 1, 3, QStringLiteral("20"), {2, 0, 1});
        item(2, 1, 2, 1, QStringLiteral("40"));
        venda(2, 10, 1, m_hoje.addDays(-20), 1, QStringLiteral("50"));
        item(3, 2, 2, 1, QStringLiteral("50"));
        // Motive 8 makes this movement the return. At five days old it is also the newest of the
        // three, and ultimasCompras expects it at the top.
        venda(3, 11, 8, m_hoje.addDays(-5), 1, QStringLiteral("40"));
        item(4, 3, 2, 1, QStringLiteral("40"));
        // The four titles each take a different path through the history: 80 due yesterday is
        // overdue, 20 due today is still to fall due, 40 is fully paid and left out, and the last
        // one is a credit of 15 that must not be listed as open.
        receber(1, m_hoje.addDays(-1), QStringLiteral("80"), QStringLiteral("0"), QStringLiteral("80"));
        receber(2, m_hoje, QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("20"));
        receber(3, m_hoje.addDays(-3), QStringLiteral("40"), QStringLiteral("40"), QStringLiteral("0"));
        receber(4, m_hoje.addDays(-3), QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("-15"));
        // The due dates lie on both sides of the limits: a cheque due today is still open, one due
        // yesterday is shown as cleared, and one due six days ago has left the list. The amounts
        // differ so that each line can be recognised.
        cheque(1, m_hoje, QStringLiteral("111"));
        cheque(2, m_hoje.addDays(-1), QStringLiteral("222"));
        cheque(3, m_hoje.addDays(-6), QStringLiteral("333"));
        sql(QStringLiteral("insert into CLIENTEOCORRENCIA (COC_COD, COC_TIP, COC_INF, COC_DTE, COC_AVS, COC_OBS, COC_ORI) "
                           "values (1, 'CPF', ?, ?, 'A', 'PAGA SEMPRE ATRASADO', 1)"),
            {kCpf, m_hoje.addDays(-2)});
    }

private slots:
    // Qt Test runs this before each data row, not once per method, so no row sees what another one
    // wrote. The _data methods run before it and must not touch m_db; they use m_hoje and
    // constants.
    void init()
    {
        TestSupport::useTestLockFolder();
        // QTemporaryDir replaces the XXXXXX with random characters, so that runs side by side do
        // not share a folder.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/historico-XXXXXX"));
        const QString arquivo = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        // The copy must be in place before the attach below. Its error text becomes the failure
        // message.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(arquivo, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = arquivo;
        m_db->attach(p);
        // Starts from a default configuration because tests change off, apiw and the back office
        // settings, and the object outlives each test.
        m_cfg = ConfigHistorico();
        // Branch 3 is the "003" and "03" that the expected lines carry, and the own branch in the
        // on-line position. Changing it breaks those literals.
        m_cfg.filial = 3;
        // "S" is the starting value here. The tests of the head office history and of the back
        // office's normal reply set "N" before they build their rules.
        m_cfg.off = QStringLiteral("S");
    }
    void cleanup()
    {
        // The server goes first, since its callback uses this object and opens a file in the
        // folder. The database connection is closed next, and the folder is removed last, when its
        // files are no longer open. A server that was never started is a null pointer, and
        // resetting it does nothing.
        m_servidor.reset();
        m_db.reset();
        m_dir.reset();
    }

    // Each row names a fragment, whether it must appear, and the colour of the first line that
    // holds it. For rows with presente false the colour is a filler and is not compared.
    void historicoLocal_data()
    {
        QTest::addColumn<QString>("trecho");
        QTest::addColumn<bool>("presente");
        QTest::addColumn<CorLinha>("cor");
        const QString ontem = m_hoje.addDays(-1).toString(QStringLiteral("dd/MM/yy"));
        const QString hoje = m_hoje.toString(QStringLiteral("dd/MM/yy"));
        QTest::newRow("vencido muda o status") << "CLIENTE COM CREDIARIO VENCIDO" << true << CorLinha::Vermelho;
        QTest::newRow("identificacao") << "529.982.247-25     MARIA TESTE" << true << CorLinha::Preto;
        // Title 1 is shown as 001 after the branch, with a two-digit year. This is the line that
        // turns the status of the first row into overdue.
        QTest::newRow("vencido ontem") << ("003 001 " + ontem) << true << CorLinha::Vermelho;
        // A title due today counts 0 days and is green, so the day of the due date itself is not
        // yet late.
        QTest::newRow("a vencer hoje") << "A Vencer     0 - " << true << CorLinha::Verde;
        QTest::newRow("pago fica fora") << "003 003 " << false << CorLinha::Preto;
        QTest::newRow("credito so na linha propria") << "Créditos.: " << true << CorLinha::Preto;
        // The credit of -15 belongs on the credits line of the row above. Its code must not show
        // up among the open titles.
        QTest::newRow("credito nao e aberto") << "004 " << false << CorLinha::Preto;
        // The fields are padded to fixed widths: bank 1 becomes 001, agency 1234 becomes 01234 and
        // number 101 becomes 000101.
        QTest::newRow("cheque de hoje em aberto") << (hoje + " 001 01234   55001      000101") << true << CorLinha::Preto;
        QTest::newRow("cheque de ontem baixado") << "000102     222,00 Baixa 5 dias" << true << CorLinha::Verde;
        QTest::newRow("cheque antigo fora") << "000103" << false << CorLinha::Preto;
        QTest::newRow("advertencia") << "PAGA SEMPRE ATRASADO" << true << CorLinha::Preto;
        // The amount is the two sales, 100 plus 50. The return of 40 is not taken off it.
        QTest::newRow("compras e devolucao") << "Total.....:        150,00 (4)" << true << CorLinha::Preto;
        QTest::newRow("limite do cadastro") << "CREDITO LIBERADO.:   1.000,00" << true << CorLinha::Preto;
    }
    void historicoLocal()
    {
        QFETCH(QString, trecho);
        QFETCH(bool, presente);
        QFETCH(CorLinha, cor);
        fixtura();
        auto r = rules();
        const TextoHistorico t = histAceito(r.Historico(FonteHistorico::Local, QStringLiteral("CPF"), kCpf, m_hoje));
        const LinhaHistorico *l = histLinha(t, trecho);
        // Covers both directions with one check, and prints the whole text on failure so the
        // missing or unexpected line can be looked up.
        QVERIFY2((l != nullptr) == presente, qPrintable(histTextos(t).join(QLatin1Char('\n'))));
        if (l)
            QCOMPARE(l->cor, cor);
        // The width limit is checked on the complete text in each row, not just on the line being
        // searched: no line may be longer than 95 characters.
        for (const LinhaHistorico &x : t)
            QVERIFY2(x.texto.size() <= 95, qPrintable(x.texto));
    }

    // Each row gives a key, a fragment that must go away with it, and a fragment of another block
    // that must stay, so that hiding too much fails as well as hiding too little.
    void blocosOcultos_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("some");
        QTest::addColumn<QString>("fica");
        QTest::newRow("pagamentos") << "CLH_CRE" << "PAGAMENTOS EM ABERTO" << "ADVERTENCIAS";
        QTest::newRow("cheques") << "CLH_CHQ" << "RELAÇÃO DE CHEQUES" << "PAGAMENTOS EM ABERTO";
        QTest::newRow("identificacao") << "CLH_DAC" << "MARIA TESTE" << "ADVERTENCIAS";
        QTest::newRow("limites") << "CLH_POF" << "CREDITO LIBERADO" << "CHEQUES ";
        QTest::newRow("categoria") << "CLH_CTF" << "CATEGORIA FINANCEIRA COMPARTILHADA" << "CREDITO LIBERADO";
    }
    void blocosOcultos()
    {
        QFETCH(QString, chave);
        QFETCH(QString, some);
        QFETCH(QString, fica);
        fixtura();
        auto r = rules();
        const TextoHistorico antes =
            histAceito(r.Historico(FonteHistorico::Local, QStringLiteral("CPF"), kCpf, m_hoje));
        // Makes sure the block is there while nothing is hidden. Without this, its absence further
        // down would prove nothing.
        QVERIFY(histLinha(antes, some));
        // The key under test comes second in the list, so the property has to be understood as
        // several keys. The same rules object is asked again afterwards, so the change must take
        // effect without building a new one.
        ocultos(QStringLiteral("CLH_XXX;") + chave);
        const TextoHistorico depois =
            histAceito(r.Historico(FonteHistorico::Local, QStringLiteral("CPF"), kCpf, m_hoje));
        QVERIFY2(!histLinha(depois, some), qPrintable(histTextos(depois).join(QLatin1Char('\n'))));
        QVERIFY(histLinha(depois, fica));
    }

    void categoriaCompartilhada()
    {
        fixtura();
        const QString outro = QStringLiteral("11144477735");
        cliente(outro, QStringLiteral("JOSE DO GRUPO"));
        // Without a where clause the update reaches both customers, which gives each of them 100
        // used. It runs after the second one is inserted for that reason.
        sql(QStringLiteral("update CLIENTE set CLI_LTU = 100"));
        receber(5, m_hoje, QStringLiteral("25"), QStringLiteral("0"), QStringLiteral("25"));
        auto r = rules();
        // Alone: the head line is the customer itself and the total equals it.
        TextoHistorico t = r.PosicaoCategoriaCompartilhada(QStringLiteral("CPF"), kCpf);
        QStringList l = histTextos(t);
        // The position is searched by pattern because the number of blanks between the two words
        // is not what is being tested. The customer's line is expected directly below.
        const int cab = l.indexOf(QRegularExpression(QStringLiteral("^Cliente +Utilizado$")));
        QVERIFY2(cab >= 0, qPrintable(l.join(QLatin1Char('\n'))));
        QVERIFY(l.at(cab + 1).startsWith(QStringLiteral("529.982.247-25 MARIA TESTE")));
        QCOMPARE(l.at(cab + 1).size(), 93);
        QVERIFY(t.at(cab + 1).negrito);
        const QString usado = l.at(cab + 1).right(13).trimmed();
        // The amount is read from the last 13 columns and set again to the right of "Total": 5
        // letters plus 88 columns give the same 93 as the customer's line. For a single customer
        // the two amounts have to be equal.
        QVERIFY(l.contains(QStringLiteral("Total") + usado.rightJustified(88)));
        // Held by the other: both are listed, the holder in the head line, the total sums them.
        sql(QStringLiteral("insert into CLIENTECATEGORIAFINANCEIRA (CCA_TIP, CCA_INF, CCA_TIG, CCA_ING) values "
                           "('CPF', ?, 'CPF', ?)"),
            {outro, kCpf});
        // Asked for the same customer as before, with the same rules object. The other customer
        // now holds the category, so the head line must change although the question did not.
        t = r.PosicaoCategoriaCompartilhada(QStringLiteral("CPF"), kCpf);
        l = histTextos(t);
        const int cab2 = l.indexOf(QRegularExpression(QStringLiteral("^Cliente +Utilizado$")));
        QVERIFY(l.at(cab2 + 1).startsWith(QStringLiteral("111.444.777-35 JOSE DO GRUPO")));
        QVERIFY(histLinha(t, QStringLiteral("529.982.247-25 MARIA TESTE")));
        QVERIFY2(histLinha(t, QStringLiteral("Total")), qPrintable(l.join(QLatin1Char('\n'))));
        // The sum is 100 used by each of the two customers, titles of 80, 20 and 25, and cheques
        // of 111, 222 and 333: 200 + 125 + 666 = 991. The credit of 15 does not reduce it.
        QCOMPARE(histLinha(t, QStringLiteral("Total"))->texto.right(13).trimmed(), QStringLiteral("991,00"));
    }

    // The on-line history: the status of the shop's record, the identification even without one,
    // and the head office's position out of reach.
    void historicoOnline_data()
    {
        // The first column is a word that the test compares to decide what to insert. An empty
        // word matches none of the cases and leaves a plain customer with one title due today.
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("status");
        QTest::addColumn<CorLinha>("cor");
        QTest::newRow("bloqueado") << "bloqueado" << "CLIENTE BLOQUEADO" << CorLinha::Vermelho;
        // A block can come from the customer's record (CLI_BLM) or from an occurrence marked 'B'.
        // Both must give the same status.
        QTest::newRow("ocorrencia de bloqueio") << "ocorrencia de bloqueio" << "CLIENTE BLOQUEADO" << CorLinha::Vermelho;
        QTest::newRow("vencido") << "vencido" << "CLIENTE COM CREDIARIO VENCIDO" << CorLinha::Vermelho;
        QTest::newRow("em dia") << "" << "CLIENTE SEM RESTRIÇÕES" << CorLinha::Verde;
        QTest::newRow("sem cadastro") << "sem cadastro" << "CLIENTE SEM RESTRIÇÕES" << CorLinha::Verde;
    }
    void historicoOnline()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, status);
        QFETCH(CorLinha, cor);
        if (situacao != QLatin1String("sem cadastro"))
            cliente(kCpf, QStringLiteral("MARIA TESTE"));
        if (situacao == QLatin1String("bloqueado"))
            sql(QStringLiteral("update CLIENTE set CLI_BLM = 'B'"));
        if (situacao == QLatin1String("ocorrencia de bloqueio"))
            sql(QStringLiteral("insert into CLIENTEOCORRENCIA (COC_COD, COC_TIP, COC_INF, COC_DTE, COC_AVS, COC_OBS) "
                               "values (9, 'CPF', ?, ?, 'B', 'BLOQUEADA')"),
                {kCpf, m_hoje});
        if (situacao == QLatin1String("vencido"))
            receber(1, m_hoje.addDays(-1), QStringLiteral("80"), QStringLiteral("0"), QStringLiteral("80"));
        // Inserted in each case, even without a customer record. Being due today, it must not make
        // the status overdue, which the two green rows confirm.
        receber(2, m_hoje, QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("20"));
        const TextoHistorico t = rules().HistoricoOnline(QStringLiteral("CPF"), kCpf);
        // Status, colour and weight are taken from the very first line, so nothing may be placed
        // above it.
        QVERIFY(t.first().texto.endsWith(status));
        QCOMPARE(t.first().cor, cor);
        QVERIFY(t.first().negrito);
        const QString nome = situacao == QLatin1String("sem cadastro") ? QString() : QStringLiteral("MARIA TESTE");
        // Without a record the line is still built: the name is 42 blanks and the phone shrinks to
        // an empty pair of brackets with a space after it.
        const QString fone = nome.isEmpty() ? QStringLiteral("() ") : QStringLiteral("(11) 5555-1234");
        QVERIFY2(histLinha(t, QStringLiteral("529.982.247-25     ") + nome.leftJustified(42) + fone),
                 qPrintable(histTextos(t).join(QLatin1Char('\n'))));
        QVERIFY(histLinha(t, QStringLiteral("Verifique a sua internet ou sem conexao com o servidor.")));
    }

    void tipoDocumento_data()
    {
        QTest::addColumn<QString>("digitos");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("cpf") << kCpf << "CPF";
        QTest::newRow("cnpj") << "11222333000181" << "CNPJ";
        QTest::newRow("estrangeiro") << "123456" << "EX";
        // The expected value comes from the function itself, so RUC is accepted if that is the
        // answer, and anything else has to be EX. The rule that matters, that a wrong check digit
        // is never a CPF, is checked separately in the test.
        QTest::newRow("cpf com digito errado") << "52998224700" << (TConHistoricoClienteRules::TipoDocumento(
                                                                       QStringLiteral("52998224700")) == "RUC"
                                                                       ? "RUC" : "EX");
    }
    void tipoDocumento()
    {
        QFETCH(QString, digitos);
        QFETCH(QString, tipo);
        QCOMPARE(TConHistoricoClienteRules::TipoDocumento(digitos), tipo);
        QVERIFY(TConHistoricoClienteRules::TipoDocumento(QStringLiteral("52998224700")) != QLatin1String("CPF"));
    }

    // The first purchase is fixed at number 10, period 1 and today; the columns describe the
    // second one. With "S" another date or another period under the same number makes a new
    // purchase.
    void novaCompra_data()
    {
        QTest::addColumn<QString>("off");
        QTest::addColumn<int>("codigo2");
        QTest::addColumn<int>("periodo2");
        QTest::addColumn<int>("dias2");
        QTest::addColumn<bool>("nova");
        QTest::newRow("local mesma") << "S" << 10 << 1 << 0 << false;
        QTest::newRow("local outro dia") << "S" << 10 << 1 << 1 << true;
        QTest::newRow("local outro periodo") << "S" << 10 << 2 << 0 << true;
        // With "N" the number alone decides: same number, other period and other day is still the
        // same purchase, while the next row changes just the number and gets a new one.
        QTest::newRow("matriz outro dia") << "N" << 10 << 2 << 1 << false;
        QTest::newRow("matriz outro numero") << "N" << 11 << 1 << 0 << true;
    }
    void novaCompra()
    {
        QFETCH(QString, off);
        QFETCH(int, codigo2);
        QFETCH(int, periodo2);
        QFETCH(int, dias2);
        QFETCH(bool, nova);
        m_cfg.off = off;
        QCOMPARE(rules().NovaCompra(10, codigo2, 1, periodo2, m_hoje, m_hoje.addDays(dias2)), nova);
    }

    void ultimasCompras()
    {
        fixtura();
        auto r = rules();
        // Period 2 reaches back 180 days from the given day, as the title checked below shows.
        // Period 1 stands for 90 days and period 7 sets no start date.
        const TextoHistorico t =
            r.UltimasCompras(kCpf, TConHistoricoClienteRules::Periodo(2, QDate(), m_hoje), m_hoje);
        const QStringList l = histTextos(t);
        const QString tudo = l.join(QLatin1Char('\n'));
        QVERIFY2(l.first().contains(QStringLiteral("ÚLTIMAS COMPRAS DE ") +
                                    m_hoje.addDays(-180).toString(QStringLiteral("dd/MM/yyyy")) +
                                    QStringLiteral(" ATÉ ") + m_hoje.toString(QStringLiteral("dd/MM/yyyy"))),
                 qPrintable(tudo));
        // Same coupon number on two dates, and the return: three purchases.
        QCOMPARE(l.filter(QStringLiteral("Vendedor: JOAO")).size(), 3);
        // The item with sizes P 2 and G 1 on a line each, with its own total.
        const QString p = QStringLiteral(" 1001           CAMISA                                    P       2       20,00       40,00");
        // Each size line has its own quantity and total at the same unit price: P is 2 x 20,00 =
        // 40,00 and G is 1 x 20,00 = 20,00, although both come from one item of 3 pieces.
        const QString g = QStringLiteral(" 1001           CAMISA                                    G       1       20,00       20,00");
        QVERIFY2(l.contains(p) && l.contains(g), qPrintable(tudo));
        // An item without sizes keeps the same columns as the lines above, with the size left
        // blank: 39 for the name plus 12 for the quantity take the same 51 characters as name,
        // size and quantity there.
        const QString semTamanho = QStringLiteral(" 1002") + QString(11, QLatin1Char(' ')) +
                                   QStringLiteral("CINTO").leftJustified(39) + QStringLiteral("1").rightJustified(12) +
                                   QStringLiteral("40,00").rightJustified(12) + QStringLiteral("40,00").rightJustified(12);
        QVERIFY2(l.contains(semTamanho), qPrintable(semTamanho));
        // The summary of the newest sale sits right under its column header.
        const int cab = l.indexOf(QRegularExpression(QStringLiteral("Emissão     FL  FPA.*")));
        const QString resumo = l.at(cab + 1);
        QVERIFY2(resumo.startsWith(m_hoje.addDays(-5).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  03  DIN")),
                 qPrintable(tudo));
        // The return is red, with its quantity negative in the summary.
        const LinhaHistorico *devolvido = histLinha(t, QStringLiteral("         -1      -40,00"));
        QVERIFY2(devolvido && devolvido->cor == CorLinha::Vermelho, qPrintable(tudo));
        // In the summary the amount stays positive and the sign goes to the quantity. It fills
        // four characters including the sign, so -1 is written -001, where the head office test
        // has 0002 for 2.
        QVERIFY(resumo.contains(QStringLiteral("40,00 (-001)")));
        QCOMPARE(l.last(), QString(93, QLatin1Char('-')));
    }

    void ultimasComprasVazias_data()
    {
        // An empty title means that no title line is expected. Period 7 has no dates to name, so
        // the text comes down to the closing rule alone.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("3 meses") << 1
                                 << (QStringLiteral("                      Cliente sem compras entre ") +
                                     QDate::currentDate().addDays(-90).toString(QStringLiteral("dd/MM/yyyy")) +
                                     QStringLiteral(" e ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QTest::newRow("todos meses") << 7 << QString();
    }
    void ultimasComprasVazias()
    {
        QFETCH(int, item);
        QFETCH(QString, titulo);
        cliente(kCpf, QStringLiteral("MARIA TESTE"));
        const QStringList l = histTextos(
            rules().UltimasCompras(kCpf, TConHistoricoClienteRules::Periodo(item, QDate(), m_hoje), m_hoje));
        QStringList esperado;
        if (!titulo.isEmpty())
            esperado << titulo;
        esperado << QString(93, QLatin1Char('-'));
        // Compares the complete list, so an extra header or a blank line would also fail.
        QCOMPARE(l, esperado);
    }

    void preVenda()
    {
        cliente(kCpf, QStringLiteral("MARIA TESTE"));
        QCOMPARE(histTextos(rules().PreVenda(kCpf)), QStringList{QStringLiteral("Cliente não possui pré-vendas.")});
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (2, '1002', 'CINTO')"));
        // Motive 2 makes it a pre-sale. The 60 is the sum of the three items below, 20 + 2 x 10 +
        // 20, and the returned 20 is the last of them.
        venda(9, 0, 2, m_hoje, 1, QStringLiteral("60"), QStringLiteral("20"));
        item(1, 9, 2, 1, QStringLiteral("20"));
        item(2, 9, 2, 2, QStringLiteral("10"));
        // Situation 'E' sends this item below the "Devolução" divider, while the two with the
        // default 'V' stay above it.
        item(3, 9, 2, 1, QStringLiteral("20"), {}, QStringLiteral("E"));
        const QStringList l = histTextos(rules().PreVenda(kCpf));
        const int divisor = l.indexOf(QStringLiteral("Devolução ") + QString(81, QLatin1Char('-')));
        QVERIFY2(divisor > 0, qPrintable(l.join(QLatin1Char('\n'))));
        // The slice takes two lines above the divider, the divider and one line below. Three
        // matches in it mean two sold items and one returned, and the next check makes sure there
        // are no others elsewhere.
        QCOMPARE(l.mid(divisor - 2, 4).filter(QStringLiteral("CINTO")).size(), 3);
        QCOMPARE(l.filter(QStringLiteral("CINTO")).size(), 3);
        QCOMPARE(l.filter(QRegularExpression(QStringLiteral("^Devolução "))).size(), 1);
        QVERIFY(l.contains(QStringLiteral("       1002           CINTO                                        2  ") +
                           QStringLiteral("     10,00       20,00")));
    }

    void ocorrenciasLocais()
    {
        cliente(kCpf, QStringLiteral("MARIA TESTE"));
        QCOMPARE(histTextos(rules().Ocorrencias(QStringLiteral("CPF"), kCpf)),
                 QStringList{QStringLiteral("Cliente não possui ocorrências.")});
        sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_RAZ) values (3, 'LOJA TRES')"));
        sql(QStringLiteral("insert into CLIENTEOCORRENCIA (COC_COD, COC_TIP, COC_INF, COC_DTE, COC_AVS, COC_OBS) values "
                           "(1, 'CPF', ?, ?, 'N', 'LIGAR ANTES')"),
            {kCpf, m_hoje});
        const TextoHistorico t = rules().Ocorrencias(QStringLiteral("CPF"), kCpf);
        // An occurrence takes two lines, a bold one with date and branch and a second with the
        // observation. The branch name comes from the FILIAL row inserted above.
        QCOMPARE(histTextos(t), (QStringList{m_hoje.toString(QStringLiteral("dd/MM/yyyy")) +
                                                 QStringLiteral(" - Filial: 03 LOJA TRES"),
                                             QStringLiteral("LIGAR ANTES")}));
        QVERIFY(t.first().negrito);
        ocultos(QStringLiteral("CLH_OCG"));
        // With the key hidden the text is completely empty. Not even the line saying that there
        // are no occurrences remains.
        QVERIFY(rules().Ocorrencias(QStringLiteral("CPF"), kCpf).isEmpty());
    }

    // Without the head office every text that reads it says so and nothing else.
private:
    // The head office's schema on a copy of the template: what its history statements read.
    std::unique_ptr<FbDatabase> matriz(QString *arquivo = nullptr)
    {
        // The file lies beside the shop's database and is deleted with the folder. It is only
        // opened here, so montaMatriz must have copied the template to this path beforehand.
        const QString caminho = m_dir->filePath(QStringLiteral("matriz.fdb"));
        if (arquivo)
            *arquivo = caminho;
        auto db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = caminho;
        // Each call makes a new connection, which belongs to the caller and closes with the
        // returned pointer.
        db->attach(p);
        return db;
    }
    // Turns a copy of the shop's template into the head office: it adds the columns the shop does
    // not have and then fills in one customer with code 40. The tests that call this check exact
    // amounts, so a row added here can change their totals.
    void montaMatriz()
    {
        QString caminho;
        QVERIFY(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("matriz.fdb"))));
        auto db = matriz(&caminho);
        // The columns are added one statement at a time and before the inserts, because those
        // already name them.
        for (const char *ddl :
             {"ALTER TABLE COLABORADOR ADD COL_EMP INTEGER, ADD COL_DDD VARCHAR(2), ADD COL_FON VARCHAR(9), "
              "ADD COL_DDC VARCHAR(2), ADD COL_CEL VARCHAR(9)",
              "ALTER TABLE CLIENTE ADD CLI_EMP INTEGER, ADD CLI_COL INTEGER",
              "ALTER TABLE MOVIMENTO ADD MOV_COL INTEGER, ADD MOV_REP INTEGER, ADD MOV_EMP INTEGER, "
              "ADD MOV_GUI INTEGER, ADD MOV_INT INTEGER, ADD MOV_OUT NUMERIC(15,2)",
              "ALTER TABLE MOVIMENTOITENS ADD MOI_EMP INTEGER, ADD MOI_LCD INTEGER",
              "ALTER TABLE CHEQUE ADD CHQ_FIL INTEGER",
              "ALTER TABLE RECEBER ADD REC_DPR DATE, ADD REC_PAR INTEGER, ADD REC_FIL INTEGER, ADD REC_FPA INTEGER",
              "ALTER TABLE FORMAPAGTO ADD FPA_SIG VARCHAR(3)",
              "ALTER TABLE CLIENTECATEGORIAFINANCEIRA ADD CCA_CLI INTEGER, ADD CCA_CAG INTEGER",
              "ALTER TABLE ESTOQUETERCEIROS ADD ETE_FIL INTEGER",
              "ALTER TABLE GUIA ADD GUI_EMP INTEGER, ADD GUI_FIL INTEGER, ADD GUI_COD INTEGER, ADD GUI_NOM "
              "VARCHAR(40)"})
            db->executeImmediate(QString::fromLatin1(ddl));
        const QDate hoje = m_hoje;
        auto exec = [&db](const QString &texto, const QVariantList &params = {}) {
            TestSupport::executaSql(*db, texto, params);
        };
        exec(QStringLiteral("insert into COLABORADOR (COL_EMP, COL_COD, COL_TIP, COL_INF, COL_RAZ, COL_DDD, COL_FON) "
                            "values (1, 40, 'CPF', ?, 'MARIA MATRIZ', '21', '3333-0000')"),
             {kCpf});
        // Somebody else, code 41, who handed over a cheque of our customer. The history has to
        // name this person next to that cheque.
        exec(QStringLiteral("insert into COLABORADOR (COL_EMP, COL_COD, COL_TIP, COL_INF, COL_RAZ) values "
                            "(1, 41, 'CPF', '11144477735', 'JOSE QUE PASSOU')"));
        // The limit of 900 differs from the 1000 in the shop's record, so the test can tell which
        // of the two the history used.
        exec(QStringLiteral("insert into CATEGORIAFINANCEIRA (CTF_COD, CTF_NOM, CTF_LIM) values (7, 'OURO', 900)"));
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_EMP, CLI_COL, CLI_CTF) values ('CPF', ?, 1, 40, 7)"),
             {kCpf});
        exec(QStringLiteral("insert into FILIAL (FIL_EMP, FIL_COD, FIL_APE, FIL_RAZ) values (1, 3, 'CENTRO', 'LOJA CENTRO')"));
        exec(QStringLiteral("insert into COLECAO (CLO_COD, CLO_NOM) values (5, 'VERAO')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_EMP, PRO_COD, PRO_CCP, PRO_NOM, PRO_CLO) values (1, 1, '2001', "
                            "'VESTIDO', 5)"));
        exec(QStringLiteral("insert into FORMAPAGTO (FPA_COD, FPA_NOM, FPA_SIG) values (4, 'CREDIARIO', 'CRD')"));
        // The sale of 200 is 2 pieces at 100, paid with form 4. In this database motive 4 is the
        // sale and 9 the return, unlike the shop's fixture, which uses 1 and 8.
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_EMP, MOV_FIL, MOV_COL, MOV_MOT, MOV_SIT, MOV_TOT, MOV_TOP, "
                            "MOV_DTE, MOV_DTF, MOV_FPA) values (500, 1, 3, 40, 4, 'F', 200, 200, ?, ?, 4)"),
             {hoje.addDays(-9), hoje.addDays(-9)});
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_EMP, MOI_MOV, MOI_PRO, MOI_QTD, MOI_PRU) values "
                            "(1, 1, 500, 1, 2, 100)"));
        // The return points to sale 500 through MOV_INT, and that link is what should place it in
        // the block of the sale. It has no payment form of its own.
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_EMP, MOV_FIL, MOV_COL, MOV_MOT, MOV_SIT, MOV_TOT, MOV_TOP, "
                            "MOV_DTE, MOV_DTF, MOV_ORI, MOV_INT) values (501, 1, 3, 40, 9, 'F', 100, 100, ?, ?, 4, 500)"),
             {hoje.addDays(-8), hoje.addDays(-8)});
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_EMP, MOI_MOV, MOI_PRO, MOI_QTD, MOI_PRU) values "
                            "(2, 1, 501, 1, 1, 100)"));
        // Another branch's sale stays out of this branch's history.
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_EMP, MOV_FIL, MOV_COL, MOV_MOT, MOV_SIT, MOV_TOT, MOV_TOP, "
                            "MOV_DTE, MOV_DTF) values (502, 1, 4, 40, 4, 'F', 999, 999, ?, ?)"),
             {hoje.addDays(-7), hoje.addDays(-7)});
        // Here the title has code 1 and instalment 2, and the history shows "003 002", so the
        // second field is the instalment.
        exec(QStringLiteral("insert into RECEBER (REC_COD, REC_COL, REC_TIP, REC_DTE, REC_DTV, REC_PAR, REC_VLR, REC_VTP, "
                            "REC_SLD, REC_FIL, REC_FPA) values (1, 40, 1, ?, ?, 2, 100, 0, 100, 3, 4)"),
             {hoje.addDays(-9), hoje.addDays(20)});
        exec(QStringLiteral("update RECEBER set REC_SLD = 100 where REC_COD = 1"));
        // Status '3' makes this cheque a returned one: the history shows its 60 in red and in the
        // total of returned cheques.
        exec(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_COL, CHQ_DTE, CHQ_DTV, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, "
                            "CHQ_VLR, CHQ_STS, CHQ_FIL, CHQ_TER) values (1, 40, ?, ?, 237, 10, '9', 77, 60, '3', 3, 'N')"),
             {hoje.addDays(-30), hoje.addDays(-20)});
        // The cheque belongs to code 41 but carries our customer's document as the third party. It
        // must be found by that document, since its CHQ_COL is not 40.
        exec(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_COL, CHQ_DTE, CHQ_DTV, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, "
                            "CHQ_VLR, CHQ_STS, CHQ_FIL, CHQ_TER, CHQ_ETI, CHQ_EIN) values (2, 41, ?, ?, 1, 1, '8', 88, 45, "
                            "'1', 3, 'S', 'CPF', ?)"),
             {hoje.addDays(-3), hoje.addDays(10), kCpf});
        exec(QStringLiteral("insert into COLABORADOREMPRESAOCORRENCIA (CEO_EMP, CEO_COL, CEO_FIL, CEO_DTE, CEO_ABV, CEO_OBS) "
                            "values (1, 40, 3, ?, 'B', 'BLOQUEADA PELA MATRIZ')"),
             {hoje.addDays(-4)});
        // Two branches give the summary its two lines. Neither row sets a first purchase date, so
        // that column must come out blank.
        exec(QStringLiteral("insert into CLIENTEHISTORICO (CLH_EMP, CLH_COL, CLH_FIL, CLH_DTI, CLH_DUC) values "
                            "(1, 40, 1, '2020-01-15', ?)"),
             {hoje.addDays(-9)});
        exec(QStringLiteral("insert into CLIENTEHISTORICO (CLH_EMP, CLH_COL, CLH_FIL, CLH_DTI, CLH_DUC) values "
                            "(1, 40, 3, '2021-02-01', ?)"),
             {hoje.addDays(-9)});
    }

private slots:
    // The head office's history of the customer and the texts that follow it.
    void historicoDaMatriz()
    {
        montaMatriz();
        cliente(kCpf, QStringLiteral("MARIA TESTE"));
        // An occurrence that exists in the shop alone. The history is expected to show it together
        // with the head office's, while the occurrences text, asked at the end, leaves it out.
        sql(QStringLiteral("insert into CLIENTEOCORRENCIA (COC_COD, COC_TIP, COC_INF, COC_DTE, COC_AVS, COC_OBS, COC_ORI) "
                           "values (1, 'CPF', ?, ?, 'A', 'AVISO DA LOJA', 1)"),
            {kCpf, m_hoje.addDays(-1)});
        m_cfg.off = QStringLiteral("N");
        // Passes a factory instead of a connection, so the rules open the head office when they
        // need it. The file has to exist before the first question.
        TConHistoricoClienteRules r(*m_db, m_cfg, [this] { return matriz(); });
        const TextoHistorico t = histAceito(r.Historico(FonteHistorico::Matriz, QStringLiteral("CPF"), kCpf, m_hoje));
        const QStringList l = histTextos(t);
        const QString tudo = l.join(QLatin1Char('\n'));
        // The name must be the head office's; the shop's record for the same document says MARIA
        // TESTE.
        QVERIFY2(histLinha(t, QStringLiteral("529.982.247-25     MARIA MATRIZ")), qPrintable(tudo));
        // The date is that of the branch 1 row, the earlier of the two, although the shop is
        // branch 3.
        QVERIFY2(l.contains(QStringLiteral("Data Cadastro: 15/01/2020")), qPrintable(tudo));
        QVERIFY(l.contains(QString(37, QLatin1Char(' ')) + QStringLiteral("RELAÇÃO DE CHEQUES")));
        const LinhaHistorico *devolvido = histLinha(t, QStringLiteral("60,00 Devolvido"));
        QVERIFY2(devolvido && devolvido->cor == CorLinha::Vermelho, qPrintable(tudo));
        QVERIFY2(histLinha(t, QStringLiteral("Devolvidos..:          60,00")), qPrintable(tudo));
        QVERIFY(histLinha(t, QStringLiteral("CREDITO LIBERADO.:     900,00")));
        QVERIFY(histLinha(t, QStringLiteral("Total.....:        200,00 (2)")));
        QVERIFY(histLinha(t, QStringLiteral("Devolução.:        100,00 (1)")));
        QVERIFY(histLinha(t, QStringLiteral("003 002 ")) && histLinha(t, QStringLiteral("4 - CREDIARIO")));
        QVERIFY(histLinha(t, QStringLiteral("BLOQUEADA PELA MATRIZ")) && histLinha(t, QStringLiteral("AVISO DA LOJA")));
        // The collection line puts the 2 pieces bought beside the 1 returned.
        QVERIFY(l.contains(QStringLiteral("VERAO").leftJustified(63) + QStringLiteral("          2,00") +
                           QStringLiteral("            1,00")));
        QVERIFY2(histLinha(t, QStringLiteral("41 JOSE QUE PASSOU")), qPrintable(tudo));
        QVERIFY(!histLinha(t, QStringLiteral("999")));
        // The code of the customer at the head office is known once the history has been read. The
        // texts asked below use the same rules object.
        QCOMPARE(r.ColCod(), 40);

        // Last purchases: the return carries the sale's number and joins its block, in red.
        const TextoHistorico compras =
            r.UltimasCompras(kCpf, TConHistoricoClienteRules::Periodo(7, QDate(), m_hoje), m_hoje);
        const QStringList lc = histTextos(compras);
        // A single seller line for sale and return together shows that they share a block. In the
        // local test the return is counted as a purchase of its own.
        QCOMPARE(lc.filter(QStringLiteral("Vendedor:")).size(), 1);
        const LinhaHistorico *volta = histLinha(compras, QStringLiteral("     -100,00"));
        QVERIFY2(volta && volta->cor == CorLinha::Vermelho, qPrintable(lc.join(QLatin1Char('\n'))));
        // The payment form appears once, because the return was stored without one.
        QVERIFY2(lc.filter(QStringLiteral("  03  CRD")).size() == 1, qPrintable(lc.join(QLatin1Char('\n'))));
        QVERIFY(lc.filter(QStringLiteral("200,00 (0002)")).size() == 1);
        QVERIFY(lc.filter(QStringLiteral("100,00 (-001)")).size() == 1);

        // The summary: one line per branch, a missing first purchase as blanks.
        const QStringList resumo = histTextos(r.Resumo());
        const QStringList linhasFilial = resumo.filter(QRegularExpression(QStringLiteral("^00[13] ")));
        QVERIFY2(linhasFilial.size() == 2, qPrintable(resumo.join(QLatin1Char('\n'))));
        QVERIFY2(linhasFilial.last().startsWith(QStringLiteral("003 CENTRO          40 - MARIA MATRIZ")),
                 qPrintable(resumo.join(QLatin1Char('\n'))));
        // Twelve blanks stand between the dates: ten for the missing first purchase and one on
        // each side as separators.
        QVERIFY(linhasFilial.last().contains(QStringLiteral("01/02/2021            ") +
                                             m_hoje.addDays(-9).toString(QStringLiteral("dd/MM/yyyy"))));

        // The occurrences tab reads the head office first.
        const QStringList ocorrencias = histTextos(r.Ocorrencias(QStringLiteral("CPF"), kCpf));
        QVERIFY2(ocorrencias.contains(QStringLiteral("BLOQUEADA PELA MATRIZ")), qPrintable(ocorrencias.join(QLatin1Char('|'))));
        QVERIFY(!ocorrencias.contains(QStringLiteral("AVISO DA LOJA")));
    }

    // The on-line credit position: the head office's category and balances with this shop's own.
    void posicaoFinanceiraOnline_data()
    {
        // The server column picks the kind of failure: "ar" answers normally, "vazio" is reached
        // but gives an empty result, and "fora" leaves nobody at the address.
        QTest::addColumn<QString>("limite");
        QTest::addColumn<QString>("servidor");
        QTest::newRow("acima do limite") << "50"
                                         << "ar";
        QTest::newRow("sem limite") << "0"
                                    << "ar";
        QTest::newRow("matriz sem resposta") << "50"
                                             << "vazio";
        QTest::newRow("servidor inacessível") << "50"
                                              << "fora";
    }
    void posicaoFinanceiraOnline()
    {
        QFETCH(QString, limite);
        QFETCH(QString, servidor);
        const bool matrizNoAr = servidor == QLatin1String("ar");
        montaMatriz();
        servidorDaMatriz();
        // Has to follow servidorDaMatriz, which sets the flag to true. The same goes for
        // apontaParaNinguem below, which would otherwise be undone when the stub is pointed at.
        m_servidorNoAr = matrizNoAr;
        if (servidor == QLatin1String("fora"))
            TestSupport::IntegradorStub::apontaParaNinguem();
        // The two 'S' flags make titles and cheques count against the limit, which the expected
        // "[Receber] [Cheques]" reflects. The limit comes from the data row.
        matriz()->executeImmediate(QStringLiteral("update CATEGORIAFINANCEIRA set CTF_LCR = 'S', CTF_LCC = 'S', "
                                                  "CTF_LIM = %1").arg(limite));
        cliente(kCpf, QStringLiteral("MARIA TESTE"));
        sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_APE) values (3, 'CENTRO')"));
        TConHistoricoClienteRules r(*m_db, m_cfg, [this, matrizNoAr] {
            return matrizNoAr ? matriz() : std::unique_ptr<FbDatabase>();
        });
        const TextoHistorico t = r.PosicaoFinanceiraOnline(QStringLiteral("CPF"), kCpf);
        const QStringList l = histTextos(t);
        const QString tudo = l.join(QLatin1Char('\n'));
        if (servidor == QLatin1String("vazio")) {
            QCOMPARE(l, (QStringList{QStringLiteral(" "),
                                     QStringLiteral("Verifique a sua internet ou sem conexao com o servidor.")}));
            return;
        }
        if (servidor == QLatin1String("fora")) {
            // No connection: the line, the transport's text and a separator.
            QCOMPARE(l.size(), 5);
            QCOMPARE(l.at(1), QStringLiteral("Verifique a sua internet ou sem conexao com o servidor."));
            QVERIFY2(l.at(2).contains(QStringLiteral("12029")), qPrintable(l.at(2)));
            QCOMPARE(l.at(4), QStringLiteral(" "));
            return;
        }
        QVERIFY2(l.contains(QStringLiteral("Categoria Financeira..: OURO     Considera Vencido a partir de 0 dia(s) de "
                                           "atraso.")),
                 qPrintable(tudo));
        const LinhaHistorico *usado = histLinha(t, QStringLiteral("Saldo Utilizado.......: "));
        const LinhaHistorico *disponivel = histLinha(t, QStringLiteral("Saldo Disponível......: "));
        // A limit of 0 means there is nothing to measure against, so neither the used nor the
        // available balance is printed.
        if (limite == QLatin1String("0")) {
            QVERIFY(!usado && !disponivel);
        } else {
            QVERIFY2(usado && disponivel, qPrintable(tudo));
            QCOMPARE(usado->cor, CorLinha::Vermelho);
            QCOMPARE(disponivel->cor, CorLinha::Vermelho);
            QVERIFY(usado->texto.endsWith(QStringLiteral(" Baseado no [Receber] [Cheques] ")));
            // The limit of 50 less the cheque of 60 leaves -10,00, and being over the limit turns
            // both lines red.
            QVERIFY2(disponivel->texto.endsWith(QStringLiteral("-10,00")), qPrintable(disponivel->texto));
        }
        QVERIFY(l.contains(QStringLiteral("                        Cheques pre-datados -> ") +
                           QStringLiteral("60,00").rightJustified(12)));
        QVERIFY(l.contains(QStringLiteral("CHEQUE EM ABERTO")));
        // "Total geral" and 26 blanks fill the 37 columns of the branch name, so the 14-column
        // amount lines up with the lines above it.
        QVERIFY(l.contains(QStringLiteral("Total geral") + QString(26, QLatin1Char(' ')) +
                           QStringLiteral("60,00").rightJustified(14)));
    }

    // The open cheques by branch: the head office's branches (no branch as 0) with this branch's
    // own cheques since the last load, this branch (3) on one line in code order.
    void chequesPorFilial_data()
    {
        QTest::addColumn<QString>("matriz"); // branch:amount of the head office's open cheques
        QTest::addColumn<QString>("local");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("total");
        // Builds an expected line in the layout of the text: branch name in 37 columns, amount
        // right-aligned in 14.
        auto l = [](const char *rotulo, const char *valor) {
            return QString::fromLatin1(rotulo).leftJustified(37) + QString::fromLatin1(valor).rightJustified(14);
        };
        // The 30 without a branch has no line of its own but is part of the total: 30 + 15 + 20 =
        // 65,00.
        QTest::newRow("filial 0 com valor local")
            << "0:30,5:20"
            << "15" << QStringList{l("3 CENTRO", "15,00"), l("5 SUL", "20,00")} << "65,00";
        // With an amount that has no branch, this branch is listed even at 0,00. Compare the row
        // without entry and without local amount further down, where it has no line at all.
        QTest::newRow("filial 0 sem valor local")
            << "0:30,5:20"
            << "0" << QStringList{l("3 CENTRO", "0,00"), l("5 SUL", "20,00")} << "50,00";
        QTest::newRow("filial 0 e entrada desta filial") << "0:30,3:40"
                                                         << "15" << QStringList{l("3 CENTRO", "55,00")} << "85,00";
        // The head office's 40 for this branch and the shop's own 15 are joined in one line of 55,
        // so the total is 10 + 55 + 20 = 85,00.
        QTest::newRow("entrada desta filial soma o local")
            << "2:10,3:40,5:20"
            << "15" << QStringList{l("2 NORTE", "10,00"), l("3 CENTRO", "55,00"), l("5 SUL", "20,00")} << "85,00";
        // The head office has nothing for branch 3, so its line is created from the local 15 and
        // has to be placed between 2 and 5.
        QTest::newRow("sem entrada antes da primeira maior")
            << "2:10,5:20"
            << "15" << QStringList{l("2 NORTE", "10,00"), l("3 CENTRO", "15,00"), l("5 SUL", "20,00")} << "45,00";
        QTest::newRow("sem entrada e sem valor local")
            << "2:10,5:20"
            << "0" << QStringList{l("2 NORTE", "10,00"), l("5 SUL", "20,00")} << "30,00";
        QTest::newRow("depois de todas") << "1:10,2:5"
                                         << "15"
                                         << QStringList{l("1 MATRIZ", "10,00"), l("2 NORTE", "5,00"),
                                                        l("3 CENTRO", "15,00")}
                                         << "30,00";
        QTest::newRow("so o local") << ""
                                    << "15" << QStringList{l("3 CENTRO", "15,00")} << "15,00";
    }
    void chequesPorFilial()
    {
        // This local string hides the method of the same name, so the lambdas below have to write
        // this->matriz() to open the database.
        QFETCH(QString, matriz);
        QFETCH(QString, local);
        QFETCH(QStringList, linhas);
        QFETCH(QString, total);
        montaMatriz();
        auto naMatriz = [this](const QString &texto, const QVariantList &params = {}) {
            TestSupport::executaSql(*this->matriz(), texto, params);
        };
        // Removes the cheques that montaMatriz inserted, so that the amounts of the row are the
        // only ones in the total.
        naMatriz(QStringLiteral("delete from CHEQUE"));
        int cod = 10;
        // Empty parts are skipped, so the row with an empty string inserts nothing instead of a
        // cheque of branch 0 and no amount.
        for (const QString &par : matriz.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int filial = par.section(QLatin1Char(':'), 0, 0).toInt();
            // Branch 0 in the data stands for a cheque without a branch and is stored as null.
            naMatriz(
                QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_COL, CHQ_DTE, CHQ_DTV, CHQ_VLR, CHQ_STS, CHQ_FIL) "
                               "values (?, 40, ?, ?, ?, 1, ?)"),
                {cod++, m_hoje.addDays(-2), m_hoje.addDays(15), par.section(QLatin1Char(':'), 1),
                 filial ? QVariant(filial) : QVariant()});
        }
        cliente(kCpf, QStringLiteral("MARIA TESTE"));
        for (const auto &[codigo, apelido] : {std::pair{1, "MATRIZ"}, {2, "NORTE"}, {3, "CENTRO"}, {5, "SUL"}})
            sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_APE) values (?, ?)"),
                {codigo, QString::fromLatin1(apelido)});
        // "0" means that no local cheque exists, not a cheque worth zero.
        if (local != QLatin1String("0"))
            cheque(1, m_hoje.addDays(20), local);
        servidorDaMatriz();
        TConHistoricoClienteRules r(*m_db, m_cfg, [this] { return this->matriz(); });
        const QStringList l = histTextos(r.PosicaoFinanceiraOnline(QStringLiteral("CPF"), kCpf));
        const qsizetype titulo = l.indexOf(QStringLiteral("CHEQUE EM ABERTO"));
        QVERIFY2(titulo >= 0, qPrintable(l.join(QLatin1Char('\n'))));
        QCOMPARE(l.at(titulo + 2), QStringLiteral("Filial                              Total em aberto"));
        const qsizetype fim = l.indexOf(QRegularExpression(QStringLiteral("Total geral.*")), titulo);
        QVERIFY(fim > titulo);
        // Takes what lies between the column header and the total, so missing, extra or misplaced
        // branches all fail the comparison.
        QCOMPARE(l.mid(titulo + 3, fim - titulo - 3), linhas);
        QCOMPARE(l.at(fim), QStringLiteral("Total geral") + QString(26, QLatin1Char(' ')) + total.rightJustified(14));
        // Nothing else open: no receivables or consignment lists.
        QVERIFY(!l.contains(QStringLiteral("SALDO CONSIGNADO EM ABERTO")));
        QVERIFY(!l.contains(QStringLiteral("SALDO UNIFICADO ENTRE FILIAIS (CONTAS A RECEBER)")));
    }

    // The store-credit titles of every branch on one line, and the consignment by branch, beside
    // the open situation they add up to.
    void receberEConsignadoPorFilial()
    {
        montaMatriz();
        auto db = matriz();
        // Works on the one connection opened above and refers to it, so it cannot be used after
        // the reset further down.
        auto naMatriz = [&db](const QString &texto, const QVariantList &params = {}) {
            TestSupport::executaSql(*db, texto, params);
        };
        naMatriz(QStringLiteral("delete from CHEQUE"));
        // Overdue 70 of 100 (30 paid), due 50, one paid off; branches 2 and 5.
        const struct {
            int cod, filial;
            QDate vencimento;
            const char *valor, *pago;
        } titulos[] = {{11, 2, m_hoje.addDays(-5), "100", "30"},
                       {12, 5, m_hoje.addDays(25), "50", "0"},
                       {13, 5, m_hoje.addDays(-40), "80", "80"}};
        for (const auto &t : titulos)
            naMatriz(
                QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_TPC, REC_INF, REC_CTL, "
                               "REC_TIP, REC_VLR, REC_VTP, REC_DTE, REC_DTV, REC_FIL) values (?, ?, 1, 1, 'CPF', ?, 2, "
                               "1, ?, ?, ?, ?, ?)"),
                {t.cod, m_hoje.addDays(-60), kCpf, QString::fromLatin1(t.valor), QString::fromLatin1(t.pago),
                 m_hoje.addDays(-60), t.vencimento, t.filial});
        naMatriz(
            QStringLiteral("insert into PRODUTO (PRO_EMP, PRO_COD, PRO_CCP, PRO_NOM) values (1, 2, '2002', 'SAIA')"));
        // Two pieces at 45 on consignment at branch 5 give the 90,00 expected at the end.
        naMatriz(QStringLiteral("insert into ESTOQUETERCEIROS (ETE_COD, ETE_TPC, ETE_INC, ETE_PRO, ETE_DTE, ETE_QTD, "
                                "ETE_PRU, ETE_FIL) values (1, 'CPF', ?, 2, ?, 2, 45, 5)"),
                 {kCpf, m_hoje.addDays(-3)});
        // Closes the test's connection once the data is in, before the server and the rules open
        // their own to the same file.
        db.reset();
        cliente(kCpf, QStringLiteral("MARIA TESTE"));
        for (const auto &[codigo, apelido] : {std::pair{3, "CENTRO"}, {5, "SUL"}})
            sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_APE) values (?, ?)"),
                {codigo, QString::fromLatin1(apelido)});
        servidorDaMatriz();
        TConHistoricoClienteRules r(*m_db, m_cfg, [this] { return this->matriz(); });
        const QStringList l = histTextos(r.PosicaoFinanceiraOnline(QStringLiteral("CPF"), kCpf));
        const QString tudo = l.join(QLatin1Char('\n'));
        // The answer stays with the query's validator: asked again, the head office is not asked.
        m_servidorNoAr = false;
        QCOMPARE(histTextos(r.PosicaoFinanceiraOnline(QStringLiteral("CPF"), kCpf)), l);
        // The second question gave the same lines with the head office switched off, and the
        // single request shows that it did not even reach the server.
        QCOMPARE(m_servidor->servidor().requests().size(), 1);
        QVERIFY2(l.contains(QStringLiteral("Situacao em aberto....: Contas a receber    -> ")
                            + QStringLiteral("120,00").rightJustified(12)),
                 qPrintable(tudo));
        const qsizetype receber = l.indexOf(QStringLiteral("SALDO UNIFICADO ENTRE FILIAIS (CONTAS A RECEBER)"));
        QVERIFY2(receber >= 0, qPrintable(tudo));
        QCOMPARE(l.at(receber + 3),
                 QStringLiteral("       A vencer        Vencido    (=) Total das parcelas   (-) Total "
                                "pago   (=) Saldo devedor"));
        // The five columns are 15, 15, 26, 17 and 20 wide, together the 93 of the rule below.
        // Branches 2 and 5 share this one line, since store credit is not split by branch.
        QCOMPARE(l.at(receber + 4),
                 QStringLiteral("50,00").rightJustified(15) + QStringLiteral("70,00").rightJustified(15)
                     + QStringLiteral("150,00").rightJustified(26) + QStringLiteral("30,00").rightJustified(17)
                     + QStringLiteral("120,00").rightJustified(20));
        QCOMPARE(l.at(receber + 5), QString(93, QLatin1Char('-')));
        const qsizetype consignado = l.indexOf(QStringLiteral("SALDO CONSIGNADO EM ABERTO"));
        QVERIFY2(consignado > receber, qPrintable(tudo));
        QCOMPARE(l.mid(consignado + 3, 2),
                 (QStringList{QStringLiteral("5 SUL").leftJustified(37) + QStringLiteral("90,00").rightJustified(14),
                              QStringLiteral("Total geral") + QString(26, QLatin1Char(' '))
                                  + QStringLiteral("90,00").rightJustified(14)}));
        QVERIFY(!l.contains(QStringLiteral("CHEQUE EM ABERTO")));
    }

    // The back office answers the head office's history with its rows and those of the other texts.
    void historicoDaRetaguarda()
    {
        cliente(kCpf, QStringLiteral("MARIA TESTE"));
        StubServer api;
        // The login would hand out the token "tk". With a token already configured the request is
        // expected to carry that one instead, as the Authorization check below shows.
        api.route("POST", "/public/login", [](const StubServer::Request &) { return StubServer::Response::text("tk"); });
        // The reply varies the form of its dates on purpose of coverage: with time and zone, as a
        // plain date, and "0" for none, which the summary must show as blanks. The title in the
        // second history row uses the CHQ_ fields, and its due date in 2020 is what makes the
        // customer overdue.
        const QByteArray resposta = R"({
          "Historico": [
            {"HISTORICO": 1, "COL_COD": 40, "COL_RAZ": "JOSÉ DA RETAGUARDA", "COL_EMA": "", "LIMITE": 300,
             "TOTAL_COMPRA": 120.5, "TOTAL_DEVOLUCAO": 0, "QTD_COMPRA": 3, "QTD_DEVOLUCAO": 0,
             "PRIMEIRA_COMPRA": "2025-01-02T00:00:00.000Z", "ULTIMA_COMPRA": "2026-11-30"},
            {"HISTORICO": 4, "CHQ_DTE": "2026-10-01", "CHQ_DTV": "2020-01-10", "CHQ_BCO": 1, "CHQ_VLR": 50,
             "CHQ_FIL": 7, "LIMITE": 50, "TOTAL_COMPRA": 0, "FPA_COD": 4, "FPA_NOM": "CREDIARIO"}
          ],
          "HistoricoCliente": [{"CLI_DTI": "2019-05-06"}],
          "Ocorrencias": [{"CEO_DTE": "2026-10-02", "CEO_OBS": "VIA RETAGUARDA", "CEO_FIL": "7", "FIL_RAZ": "LOJA 7"}],
          "Resumo": [{"CLH_FIL": 7, "FIL_APE": "SETE", "CLH_COL": 40, "COL_RAZ": "JOSÉ", "CLH_DTI": "2019-05-06",
                      "CLH_DPC": "0", "CLH_DUC": "2026-11-30", "CLH_DTF": "0"}],
          "UltimasCompras": [{"MOV_COD": 900, "MOV_DTF": "2026-11-30", "MOV_PEF": 0, "MOV_MOT": 4, "MOV_TOP": 80,
                              "MOV_TOT": 80, "FPA_SIG": "CRD", "MOV_DSA": 0, "PRO_CCP": "3003", "PRO_NOM": "SAIA",
                              "MOI_QTD": 1, "MOI_PRU": 80, "MOI_TOI": 80, "MOV_FIL": 7, "FUN_NOM": "ANA"}]
        })";
        api.route("GET", "/dideduvu/colaborador/h",
                  [resposta](const StubServer::Request &) { return StubServer::Response::json(resposta); });
        QVERIFY2(api.start(), qPrintable(api.errorString()));
        m_cfg.off = QStringLiteral("N");
        m_cfg.apiw = QStringLiteral("S");
        // The last character of the base address is cut off because the request paths already
        // begin with a slash.
        m_cfg.retaguarda.url = QString::fromLatin1(api.url("")).chopped(1);
        m_cfg.retaguarda.token = QStringLiteral("configurado");
        // The factory returns no database, so whatever the texts below show from the head office
        // must have come from the reply.
        TConHistoricoClienteRules r(*m_db, m_cfg, [] { return std::unique_ptr<FbDatabase>(); });
        const Result<TextoHistorico> historico =
            r.Historico(FonteHistorico::Matriz, QStringLiteral("CPF"), kCpf, m_hoje,
                        TConHistoricoClienteRules::Periodo(1, QDate(), m_hoje));
        QVERIFY2(historico, qPrintable(historico.message()));
        const TextoHistorico t = historico.value();
        const QStringList l = histTextos(t);
        const QString tudo = l.join(QLatin1Char('\n'));
        QVERIFY2(histLinha(t, QStringLiteral("JOSÉ DA RETAGUARDA")), qPrintable(tudo));
        QVERIFY2(l.contains(QStringLiteral("Data Cadastro: 06/05/2019")), qPrintable(tudo));
        QVERIFY(histLinha(t, QStringLiteral("CLIENTE COM CREDIARIO VENCIDO")));
        QVERIFY(histLinha(t, QStringLiteral("4 - CREDIARIO")));
        QVERIFY(histLinha(t, QStringLiteral("Primeira..: 02/01/2025")));
        const StubServer::Request pedido = api.requests().last();
        QCOMPARE(pedido.header("fil"), QByteArray("3"));
        QCOMPARE(pedido.header("inf"), kCpf.toLatin1());
        // Period 1 travels to the back office as a piece of a condition, with the same 90 days as
        // the local text uses.
        QCOMPARE(pedido.header("dtf").trimmed(), QByteArray("and MOV_DTF >= CURRENT_DATE - 90"));
        QCOMPARE(pedido.header("Authorization"), QByteArray("Bearer configurado"));
        QCOMPARE(r.ColCod(), 40);
        // The other texts read the same reply.
        const QStringList compras = histTextos(
            r.UltimasCompras(kCpf, TConHistoricoClienteRules::Periodo(1, QDate(), m_hoje), m_hoje));
        QVERIFY2(compras.filter(QStringLiteral("Vendedor: ANA")).size() == 1, qPrintable(compras.join('\n')));
        QVERIFY(compras.filter(QStringLiteral("30/11/2026  07  CRD")).size() == 1);
        const QStringList resumo = histTextos(r.Resumo());
        QVERIFY2(resumo.contains(QStringLiteral("007 SETE            40 - JOSÉ                    06/05/2019 ") +
                                 QString(10, QLatin1Char(' ')) + QStringLiteral(" 30/11/2026 ") +
                                 QString(10, QLatin1Char(' '))),
                 qPrintable(resumo.join(QLatin1Char('\n'))));
        QVERIFY(histTextos(r.Ocorrencias(QStringLiteral("CPF"), kCpf)).contains(QStringLiteral("VIA RETAGUARDA")));
    }

    void retaguardaFalha_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("erro");
        // Status 500 makes the stub answer with an error whose body must reach the message. Status
        // 0 is not sent: it tells the test to stop the server.
        QTest::newRow("erro do servidor") << 500 << "banco fora";
        QTest::newRow("fora do ar") << 0 << "Não foi possível se conectar a API.";
    }
    void retaguardaFalha()
    {
        QFETCH(int, status);
        QFETCH(QString, erro);
        cliente(kCpf, QStringLiteral("MARIA TESTE"));
        StubServer api;
        api.route("POST", "/public/login", [](const StubServer::Request &) { return StubServer::Response::text("tk"); });
        api.route("GET", "/dideduvu/colaborador/h",
                  [status](const StubServer::Request &) { return StubServer::Response::text("banco fora", status); });
        QVERIFY(api.start());
        // Only the source passed to Historico and this flag lead to the back office here; off
        // keeps the "S" from init.
        m_cfg.apiw = QStringLiteral("S");
        m_cfg.retaguarda.url = QString::fromLatin1(api.url("")).chopped(1);
        m_cfg.retaguarda.timeoutMs = 3000;
        if (status == 0) {
            // The server is started first to obtain a real address and then stopped, so that the
            // connection is refused there. The wait makes sure it no longer listens when the
            // history is asked.
            api.stop();
            QVERIFY(api.waitForStopped(5000));
        }
        const Result<TextoHistorico> t = rules().Historico(FonteHistorico::Matriz, QStringLiteral("CPF"), kCpf, m_hoje);
        // A failing back office gives a refused result with the reason. This differs from a head
        // office database out of reach, which matrizForaDoAr shows to be an ordinary text.
        QVERIFY(!t);
        QVERIFY2(t.message().contains(erro), qPrintable(t.message()));
    }

    void matrizForaDoAr_data()
    {
        // The number picks the text to ask for: 0 the history, 1 the last purchases, 2 the
        // summary.
        QTest::addColumn<int>("texto");
        QTest::addColumn<QString>("inicio");
        QTest::newRow("historico") << 0 << "Não foi possível acessar o banco de dados!\rPor favor, tente mais tarde.\r";
        QTest::newRow("ultimas compras") << 1 << "Não foi possível acessar o banco de dados da Matriz!";
        QTest::newRow("resumo") << 2 << "Não foi possível acessar o banco de dados da Matriz!";
    }
    void matrizForaDoAr()
    {
        QFETCH(int, texto);
        QFETCH(QString, inicio);
        fixtura();
        m_cfg.off = QStringLiteral("N");
        auto r = rules();
        TextoHistorico t;
        if (texto == 0)
            t = histAceito(r.Historico(FonteHistorico::Matriz, QStringLiteral("CPF"), kCpf, m_hoje));
        else if (texto == 1)
            t = r.UltimasCompras(kCpf, TConHistoricoClienteRules::Periodo(7, QDate(), m_hoje), m_hoje);
        else
            t = r.Resumo();
        QVERIFY(!t.isEmpty());
        // The comparison starts at the beginning of the line, so it would fail on the "recusado: "
        // that histAceito puts before a refusal.
        QVERIFY2(t.first().texto.startsWith(inicio), qPrintable(t.first().texto));
        // The history packs its message into one line separated by carriage returns, while the
        // other two use two lines. None may add anything after that.
        QCOMPARE(t.size(), texto == 0 ? 1 : 2);
        if (texto)
            QCOMPARE(t.last().texto, QStringLiteral("Por favor, tente mais tarde."));
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included after
// it, which the last line does.
PDV_TEST_MAIN(TstConHistoricoClienteRules)
#include "tst_conhistoricocliente_rules.moc"
