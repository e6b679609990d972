// The customer validator: the returned cheques counted at the head office (a copy of the template
// database), the block list and its reasons over the shop's own rows, and the credit limit with
// the head office's balances online, offline and answering only in part.
#include <registrations/validacliente.h>
#include <registrations/listanegracliente.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <tests/support/integradorstub.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <atomic>

#include <tests/support/testmain.h>

using TChequesMatriz = QList<QPair<int, bool>>;

namespace {

// The helper cheques() and the rows of the partial head office write this type and number as
// literals in their SQL, so a change to either constant has to be made there too.
const QString kCpf = QStringLiteral("CPF");
const QString kMaria = QStringLiteral("52998224725");

} // namespace

// The shop's database stays attached for the whole run, while the head office is opened on demand
// through abreMatriz. The validator can reach it by two routes, the callback it is given and the
// stub application server, and both go through that method. This is what lets m_conexoes show
// whether the head office was asked and how often.
class TstValidaCliente : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Two head offices exist side by side: a full copy of the template, emptied before each case,
    // and a partial one with a few tables, which the cases only read.
    QString m_matriz;
    QString m_matrizParcial;
    QString m_localPath;
    FbDatabase m_local;
    // Counted also in the application server's thread, which reads the head office's balances.
    std::atomic<int> m_conexoes = 0;
    // The database the stub server opens. Its callback reads this member when a request arrives,
    // so validador() can switch head offices without restarting the server.
    QString m_caminhoServidor;
    std::unique_ptr<TestSupport::IntegradorStub> m_servidor;

    static void executa(FbDatabase &db, const QString &sql, const QVariantList &params = {}) { TestSupport::executaSql(db, sql, params); }
    void local(const QString &sql, const QVariantList &params = {}) { executa(m_local, sql, params); }
    // Opens its own connection directly, not through abreMatriz, so the rows a case prepares never
    // show up in m_conexoes. An empty path means the full head office.
    void naMatriz(const QString &sql, const QVariantList &params = {}, const QString &caminho = QString())
    {
        FbDatabase db;
        FbConnectParams p;
        p.database = caminho.isEmpty() ? m_matriz : caminho;
        db.attach(p);
        executa(db, sql, params);
        db.detach();
    }
    std::unique_ptr<FbDatabase> abreMatriz(const QString &caminho)
    {
        // Counted before the attach, so an attempt that fails counts as well. The caller owns the
        // new connection, and the server's thread never shares one with the test.
        ++m_conexoes;
        FbConnectParams p;
        p.database = caminho;
        auto db = std::make_unique<FbDatabase>();
        db->attach(p);
        return db;
    }
    // A one-letter or text setting of the shop.
    void poe(const char *campo, const QString &valor)
    {
        // The value goes into both the letter and the text column, and its length sets the type.
        // "N" is stored as letter N, text N, type C; a release list of 20 characters is stored
        // with its first letter, the whole text and type S. An empty value is written as a row
        // with empty columns and type C, which is not the same as having no row.
        local(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_CHA, PRP_STR, PRP_TIP) "
                             "values (?, ?, ?, ?) matching (PRP_COD)"),
              {QString::fromLatin1(campo), valor.left(1), valor, valor.size() > 1 ? QStringLiteral("S") : QStringLiteral("C")});
    }
    void poeNumero(const char *campo, const QVariant &valor)
    {
        // The type held by the QVariant picks the column: an int goes to PRP_INT, a QDate to
        // PRP_DTA and the rest, such as a Currency, to PRP_NUM. Passing 1 or 1.0 therefore fills
        // different columns. The column's name is put into the text because a parameter can only
        // stand for a value.
        const QString coluna = valor.typeId() == QMetaType::Int    ? QStringLiteral("PRP_INT")
                             : valor.typeId() == QMetaType::QDate ? QStringLiteral("PRP_DTA")
                                                                   : QStringLiteral("PRP_NUM");
        local(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, %1) values (?, ?) matching (PRP_COD)").arg(coluna),
              {QString::fromLatin1(campo), valor});
    }
    // At the head office: customer 52998224725 with these cheques (status, settled).
    void cheques(const QList<QPair<int, bool>> &lista)
    {
        // Customer 40 is inserted on every call, so a case calls this helper once and passes all
        // its cheques together.
        naMatriz(QStringLiteral("insert into COLABORADOR (COL_COD, COL_TIP, COL_INF, COL_RAZ) "
                                "values (40, 'CPF', '52998224725', 'MARIA')"));
        // Numbers the cheques 1, 2, 3 and so on, which keeps them apart although they share date,
        // period and register. A cheque that is not settled gets a null settlement date.
        int n = 0;
        for (const auto &[status, acertado] : lista)
            naMatriz(QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_VLR, "
                                    "CHQ_STS, CHQ_COL, CHQ_DAC) values (?, 1, 1, ?, 50, ?, 40, ?)"),
                     {QDate(2026, 3, 1), ++n, status, acertado ? QVariant(QDate(2026, 3, 20)) : QVariant()});
    }
    void cliente(const QString &inscricao, const QString &campos = QString(), const QVariantList &valores = {})
    {
        QString cols = QStringLiteral("CLI_TIP, CLI_INF, CLI_RAZ");
        QString marcas = QStringLiteral("'CPF', ?, 'CLIENTE'");
        // Each extra field name adds one column and one placeholder, so `valores` must have as
        // many entries as `campos` and in the same order. The document always comes first because
        // its placeholder is in the fixed part.
        for (const QString &c : campos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            cols += QStringLiteral(", ") + c.trimmed();
            marcas += QStringLiteral(", ?");
        }
        local(QStringLiteral("insert into CLIENTE (%1) values (%2)").arg(cols, marcas), QVariantList{inscricao} + valores);
    }
    // A store-credit receivable of the shop, due `dias` from today.
    int receber(const QString &inscricao, int valor, int dias, int tipo = 1, const QDate &lancado = QDate::currentDate())
    {
        // The number keeps growing across cases, even though init() deletes the rows, so a
        // receivable's code is never used twice in a run. It is returned so that paga() can name
        // the receivable. A negative `dias` makes it overdue: -1 means due yesterday.
        static int codigo = 0;
        local(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_TPC, REC_INF, REC_CTL, "
                             "REC_TIP, REC_VLR, REC_DTV) values (?, ?, 1, 1, 'CPF', ?, 2, ?, ?, ?)"),
              {++codigo, lancado, inscricao, tipo, valor, QDate::currentDate().addDays(dias)});
        return codigo;
    }
    // A payment taken today of the receivable booked on `lancado`.
    void paga(int receber, const QDate &lancado, int valor)
    {
        // The payment repeats the receivable's booking date, period 1, register 1 and code.
        // `lancado` must therefore be the same date that was given to receber(), or the payment
        // would point to a receivable that does not exist.
        static int codigo = 0;
        local(QStringLiteral("insert into RECEBERPAGTO (PRE_COD, PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_VLP, PRE_MUL, "
                             "PRE_JUR, PRE_DES, PRE_DTP, PRE_DTB, PRE_PEB, PRE_MCB) values (?, ?, 1, 1, ?, ?, 0, 0, 0, ?, ?, 1, 1)"),
              {++codigo, lancado, receber, valor, QDate::currentDate(), QDate::currentDate()});
    }
    // Call it after the case has written its settings and rows. The cases that change a setting
    // halfway build a new validator instead of going on with the old one, since a validator
    // remembers answers it has already obtained.
    TValidaCliente validador(bool alcanca = true, const QString &matriz = QString())
    {
        if (!alcanca) {
            // Both routes are cut for an unreachable head office: the server address leads nowhere
            // and the callback returns a null connection. Because abreMatriz is not called,
            // m_conexoes stays at 0.
            TestSupport::IntegradorStub::apontaParaNinguem();
            return TValidaCliente(m_local, TSistema::GetInstance(), [] { return std::unique_ptr<FbDatabase>(); });
        }
        const QString caminho = matriz.isEmpty() ? m_matriz : matriz;
        // Set before the validator exists, so the server already knows which database to open when
        // the first request comes in.
        m_caminhoServidor = caminho;
        m_servidor->aponta();
        // The path is captured by value. This validator's own route keeps its head office even if
        // a later call to validador() points the server at another one.
        return TValidaCliente(m_local, TSistema::GetInstance(), [this, caminho] { return abreMatriz(caminho); });
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/validacliente-XXXXXX"));
        QVERIFY(m_dir->isValid());
        m_matriz = m_dir->filePath(QStringLiteral("matriz.fdb"));
        m_localPath = m_dir->filePath(QStringLiteral("loja.fdb"));
        m_matrizParcial = m_dir->filePath(QStringLiteral("matrizparcial.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_matriz, &erro), qPrintable(erro));
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_localPath, &erro), qPrintable(erro));
        // A head office that answers the customer and its receivables but fails on the rest.
        QVERIFY2(TestSupport::TemplateDatabase::copyEmptyTo(m_matrizParcial, &erro), qPrintable(erro));
        // Only these five tables are created by hand, with a few columns each. The gaps are the
        // point: the third row of creditoOnline needs a head office that starts to answer and then
        // fails, so completing this schema would take that case away.
        for (const char *ddl :
             {"create table CLIENTE (CLI_TIP varchar(4), CLI_INF varchar(20), CLI_CTF integer)",
              "create table CATEGORIAFINANCEIRA (CTF_COD integer, CTF_CKL char(1), CTF_CKD char(1), CTF_LCR char(1), "
              "CTF_LCC char(1), CTF_LCVC char(1), CTF_LIM numeric(15,2), CTF_TOL numeric(18,2), CTF_DIA integer, "
              "CTF_NRO integer, CTF_APE varchar(15), CTF_BCS char(1), CTF_NOM varchar(40), CTF_PAD char(1))",
              "create table COLABORADOR (COL_COD integer, COL_TIP varchar(4), COL_INF varchar(20))",
              "create table CHEQUE (CHQ_COL integer, CHQ_VLR numeric(15,2), CHQ_DTV date, CHQ_STS integer, CHQ_DAC date)",
              "create table RECEBER (REC_TPC varchar(4), REC_INF varchar(20), REC_SLD numeric(15,2), REC_CTL integer, "
              "REC_DTV date)"})
            naMatriz(QString::fromLatin1(ddl), {}, m_matrizParcial);
        // There is no column list, so the values depend on the column order in the statements
        // above: type, document and category 7.
        naMatriz(QStringLiteral("insert into CLIENTE values ('CPF', '52998224725', 7)"), {}, m_matrizParcial);
        naMatriz(QStringLiteral("insert into CATEGORIAFINANCEIRA (CTF_COD, CTF_CKL, CTF_LCR, CTF_LIM, CTF_TOL, "
                                "CTF_DIA, CTF_NRO) values (7, 'S', 'S', 1000, 0, 0, 0)"),
                 {}, m_matrizParcial);
        // Chosen to matter if it were used: 900 open plus the sale of 200 in creditoOnline exceeds
        // the limit of 1000 of category 7. That the customer is not barred there shows that the
        // partial answer was dropped.
        naMatriz(QStringLiteral("insert into RECEBER values ('CPF', '52998224725', 900, 2, current_date + 10)"), {},
                 m_matrizParcial);
        FbConnectParams p;
        p.database = m_localPath;
        m_local.attach(p);
        // The callback looks up m_caminhoServidor on each call rather than keeping a copy, which
        // is why the server can be started once for all cases.
        m_servidor = std::make_unique<TestSupport::IntegradorStub>([this] { return abreMatriz(m_caminhoServidor); });
        QVERIFY(m_servidor->start());
    }
    void cleanupTestCase()
    {
        // The server goes first because its callback uses this object and opens files in the
        // directory. The shop is detached next, and only then does resetting the directory delete
        // the database files.
        m_servidor.reset();
        m_local.detach();
        m_dir.reset();
    }
    void init()
    {
        // Each case starts from a head office without customers or cheques and a shop without
        // customers, receivables, occurrences or credit settings.
        for (const char *t : {"CHEQUE", "COLABORADOR", "RECEBER", "CLIENTE", "CATEGORIAFINANCEIRA"})
            naMatriz(QStringLiteral("delete from ") + QLatin1String(t));
        // The order runs from dependent rows to the rows they refer to: payments before
        // receivables, items before movements, customers before categories. A new table belongs
        // ahead of the tables its rows point to.
        for (const char *t : {"CLIENTEOCORRENCIA", "CLIENTECATEGORIAFINANCEIRA", "RECEBERPAGTO", "RECEBER", "CHEQUE",
                              "ESTOQUETERCEIROS", "MOVIMENTOITENS", "MOVIMENTO", "CLIENTE", "CATEGORIAFINANCEIRA",
                              "CEPBLOQUEIO"})
            local(QStringLiteral("delete from ") + QLatin1String(t));
        local(QStringLiteral("delete from PROPRIEDADE where PRP_COD starting with 'PRS_'"));
        // This row has to exist. Without it the validator reads every setting as empty, which is
        // the separate case semLinhaLvd, so the default is written as "N" instead of being left
        // out.
        poe("PRS_LVD", QStringLiteral("N"));
        m_conexoes = 0;
    }

    // Returned and not settled counts; a settled one or one not returned does not.
    void contagemNaMatriz_data()
    {
        // The first number of a pair is the cheque's status and the second tells whether it was
        // settled. Statuses 1 and 2 only raise the total; status 3 also raises the returned count
        // unless the cheque is settled. In the last row two cheques have status 3 and one is
        // settled, which gives 2 and 1.
        QTest::addColumn<TChequesMatriz>("lista");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("devolvidos");
        QTest::newRow("sem cheques") << TChequesMatriz{} << 0 << 0;
        QTest::newRow("compensados") << TChequesMatriz{{1, false}, {2, false}} << 2 << 0;
        QTest::newRow("um devolvido de tres") << TChequesMatriz{{1, false}, {3, false}, {2, false}} << 3 << 1;
        QTest::newRow("devolvido ja acertado") << TChequesMatriz{{3, true}, {3, false}} << 2 << 1;
    }
    void contagemNaMatriz()
    {
        QFETCH(TChequesMatriz, lista);
        QFETCH(int, total);
        QFETCH(int, devolvidos);
        cheques(lista);
        poe("PRS_ACHD", QStringLiteral("S"));
        TValidaCliente v = validador();
        // The counters start at -1, a value no count can have, so an output the call forgot to
        // write would be noticed.
        int t = -1, d = -1;
        // The result is true when there is nothing to object to, so it is the opposite of "has
        // returned cheques".
        QCOMPARE(v.ChequesDevolvidos(kCpf, kMaria, t, d), devolvidos == 0);
        QCOMPARE(t, total);
        QCOMPARE(d, devolvidos);
        // The totals appear only when something was returned: two cleared cheques give an empty
        // text, not a total of 2.
        const QString texto = v.ValidaChequeDevolvidoEmitente(kCpf, kMaria);
        QCOMPARE(texto, devolvidos == 0 ? QString()
                                        : QStringLiteral("Total emitido(s): %1\rTotal devolvido(s): %2").arg(total).arg(devolvidos));
        // Another document has none.
        QVERIFY(v.ValidaChequeDevolvidoEmitente(kCpf, QStringLiteral("11144477735")).isEmpty());
    }

    // The switches and an unreachable head office: no objection, and the head office is not
    // even asked while a switch is off.
    void desligadoOuInacessivel_data()
    {
        QTest::addColumn<QString>("achd");
        QTest::addColumn<QString>("apiw");
        QTest::addColumn<bool>("alcanca");
        QTest::addColumn<int>("conexoes");
        QTest::newRow("PRS_ACHD N") << "N" << "" << true << 0;
        QTest::newRow("PRS_APIW S") << "S" << "S" << true << 0;
        QTest::newRow("matriz inacessivel") << "S" << "N" << false << 0;
    }
    void desligadoOuInacessivel()
    {
        QFETCH(QString, achd);
        QFETCH(QString, apiw);
        QFETCH(bool, alcanca);
        QFETCH(int, conexoes);
        // A returned, unsettled cheque is waiting at the head office in all three rows, so asking
        // by mistake would produce a count and a warning rather than an empty result.
        cheques({{3, false}});
        poe("PRS_ACHD", achd);
        poe("PRS_APIW", apiw);
        TValidaCliente v = validador(alcanca);
        int t = -1, d = -1;
        QVERIFY(v.ChequesDevolvidos(kCpf, kMaria, t, d));
        // The returned count must be written as 0 even though nobody was asked; the -1 above would
        // reveal a call that left early without setting it.
        QCOMPARE(d, 0);
        QVERIFY(v.ValidaChequeDevolvidoEmitente(kCpf, kMaria).isEmpty());
        MessageRecorder msgs;
        QVERIFY(v.ValidaChequeDevolvidoCliente(kCpf, kMaria, true));
        QVERIFY(msgs.texts().isEmpty());
        // The unreachable case also expects 0, because its callback returns null without passing
        // through the counter.
        QCOMPARE(m_conexoes.load(), conexoes);
    }

    // The customer's own check warns with the counts, once per document and validator.
    void clienteAvisadoUmaVez()
    {
        cheques({{3, false}, {1, false}});
        poe("PRS_ACHD", QStringLiteral("L"));
        TValidaCliente v = validador();
        MessageRecorder msgs;
        QVERIFY(!v.ValidaChequeDevolvidoCliente(kCpf, kMaria, true));
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Cliente com cheque(s) devolvido(s)!\r"
                                                          "Total emitido(s): 2\rTotal devolvido(s): 1")});
        QCOMPARE(v.TotalCheques(), 2);
        // The second answer is true although the cheque is still returned: the warning has been
        // given and the validator objects only once for that document. A caller has to act on the
        // first answer.
        QVERIFY(v.ValidaChequeDevolvidoCliente(kCpf, kMaria, true));
        QCOMPARE(msgs.texts().size(), 1);
        // Both calls together opened the head office once, so the repeated call was answered from
        // memory.
        QCOMPARE(m_conexoes.load(), 1);
    }

    // The shop's customers on a station that keeps its own balances (PRS_OFF "S"): whether the
    // block list bars them and the reason it shows.
    void listaNegraDaLoja_data()
    {
        // `caso` selects the rows and settings that the test prepares, `liberado` is a document
        // released for this call only, and `valor` is the amount of the sale. `barrado` and
        // `motivo` are kept apart because a customer can have a message without being barred.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("liberado");
        QTest::addColumn<int>("valor");
        QTest::addColumn<bool>("barrado");
        QTest::addColumn<QString>("motivo");
        // The figures come from the setup: limit 1000 less 500 in use leaves 500, and a sale of
        // 550 exceeds that by 50, the blocked balance. The lines are separated by a carriage
        // return alone.
        const QString limite = QStringLiteral("Cliente bloqueado!\rValor da venda ultrapassa o limite de crédito!\r"
                                              "Limite: 1.000,00\rDisponível: 500,00\rUtilizado: 500,00\r"
                                              "Venda: 550,00\rSaldo Bloqueado: 50,00");
        QTest::newRow("sem restricao") << "livre" << "" << 100 << false << "";
        QTest::newRow("bloqueado pela matriz") << "bloqueado" << "" << 0 << true
                                               << "Cliente bloqueado pela matriz, favor verificar!";
        QTest::newRow("bloqueado e liberado na execucao") << "bloqueado" << kMaria << 0 << false << "";
        QTest::newRow("bloqueado mas na lista de excecoes") << "excecao" << "" << 0 << false << "";
        QTest::newRow("crediario vencido") << "vencido" << "" << 0 << true
                                           << "Cliente possui crediário vencido, favor verificar!";
        QTest::newRow("limite excedido") << "limite" << "" << 550 << true << limite;
        // A sale equal to the available 500 passes; only an amount above it is refused.
        QTest::newRow("limite no teto passa") << "limite" << "" << 500 << false << "";
        QTest::newRow("venda zero nao testa limite") << "limite" << "" << 0 << false << "";
        // Both rules are broken here and the limit's text is the one shown. On a station linked to
        // the head office the group case expects the overdue text instead, so the two orders must
        // be kept apart.
        QTest::newRow("limite e vencido: o limite") << "limitevencido" << "" << 550 << true << limite;
        QTest::newRow("ocorrencia de bloqueio") << "ocorrencia" << "" << 0 << true
                                                << "Cliente bloqueado, favor verificar as ocorrências do cliente!";
        QTest::newRow("ocorrencia de alerta nao bloqueia") << "alerta" << "" << 0 << false << "";
        // The only row with a message and no bar: a customer that has closed down triggers a
        // notice but may still buy.
        QTest::newRow("encerrou as atividades") << "encerrado" << "" << 0 << false
                                                << "Cliente encerrou as atividades, favor verificar!";
    }
    void listaNegraDaLoja()
    {
        QFETCH(QString, caso);
        QFETCH(QString, liberado);
        QFETCH(int, valor);
        QFETCH(bool, barrado);
        QFETCH(QString, motivo);
        poe("PRS_OFF", QStringLiteral("S"));
        // Each case gets just the customer field it is about. A limit of 1000 is set only for
        // cases whose name starts with "limite"; the others have 0, and "sem restricao" shows that
        // a limit of 0 does not stop a sale of 100 here.
        if (caso == QLatin1String("bloqueado") || caso == QLatin1String("excecao"))
            cliente(kMaria, QStringLiteral("CLI_BLM"), {QStringLiteral("B")});
        else if (caso == QLatin1String("encerrado"))
            cliente(kMaria, QStringLiteral("CLI_DEA"), {QDate(2025, 6, 30)});
        else
            cliente(kMaria, QStringLiteral("CLI_LTC"), {caso.startsWith(QLatin1String("limite")) ? 1000 : 0});
        // The wanted document is the second entry, behind one of another type, so finding it takes
        // more than a look at the start of the list.
        if (caso == QLatin1String("excecao"))
            poe("PRS_ELNE", EntradaListaNegra(QStringLiteral("CNPJ"), QStringLiteral("11222333000181"))
                                + EntradaListaNegra(kCpf, kMaria));
        if (caso == QLatin1String("vencido") || caso == QLatin1String("limitevencido"))
            receber(kMaria, 30, -1);
        // The amount in use is 500 in both cases: one receivable of 500, or 470 plus the 30
        // overdue inserted above. That is why both can expect the same limit text.
        if (caso.startsWith(QLatin1String("limite")))
            receber(kMaria, caso == QLatin1String("limite") ? 500 : 470, 30);
        if (caso == QLatin1String("ocorrencia") || caso == QLatin1String("alerta"))
            local(QStringLiteral("insert into CLIENTEOCORRENCIA (COC_COD, COC_TIP, COC_INF, COC_AVS) values (1, 'CPF', ?, ?)"),
                  {kMaria, caso == QLatin1String("ocorrencia") ? QStringLiteral("B") : QStringLiteral("A")});

        TValidaCliente v = validador();
        MessageRecorder msgs;
        // PRS_LVD is "N" from init(), yet the limit and overdue rules apply, because a station
        // with PRS_OFF "S" does not depend on that switch. This method answers without showing
        // anything; ListaNegraMsg below both returns the reason and shows it.
        QCOMPARE(v.ListaNegra(kCpf, kMaria, liberado, Currency(valor), false, false), barrado);
        QVERIFY(msgs.texts().isEmpty());
        QCOMPARE(v.ListaNegraMsg(kCpf, kMaria, liberado, Currency(valor), QStringLiteral("Cliente")), motivo);
        QCOMPARE(msgs.texts(), motivo.isEmpty() ? QStringList() : QStringList{motivo});
        QCOMPARE(v.ClienteEncerramentoAtividades(kCpf, kMaria), caso == QLatin1String("encerrado"));
        // A blank document is never barred and asks nothing.
        QVERIFY(!v.ListaNegra(kCpf, QStringLiteral("  "), QString(), Currency(valor), true, false));
        QVERIFY(v.ListaNegraMsg(kCpf, QString(), QString(), Currency(valor), QStringLiteral("Cliente")).isEmpty());
        // A station that keeps its own balances decides everything above from its own rows and
        // never opens the head office.
        QCOMPARE(m_conexoes.load(), 0);
    }

    // The release list holds whole 20-character entries: an "EX" code that is the start of a
    // listed one stays blocked; the listed one itself is released, also as the last entry whose
    // blanks the setting lost.
    void listaNegraEntradasInteiras_data()
    {
        // The customer is always marked as blocked, so only the release list decides. `codigo` is
        // both the customer's document and the code looked up in the list.
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("barrado");
        const QString ex7 = EntradaListaNegra(QStringLiteral("EX"), QStringLiteral("1234567"));
        const QString ex6 = EntradaListaNegra(QStringLiteral("EX"), QStringLiteral("123456"));
        const QString outro = EntradaListaNegra(kCpf, kMaria);
        QTest::newRow("código maior listado não libera o menor") << ex7 << "123456" << true;
        QTest::newRow("o listado é liberado") << ex7 << "1234567" << false;
        // Trimming makes the last entry shorter than 20 characters while the first keeps its full
        // width. The lookup must accept a short final entry and still not treat 123456 as a match
        // for 1234567.
        QTest::newRow("última entrada sem brancos") << QString(outro + ex6).trimmed() << "123456" << false;
        // The wanted entry is the second of three and the longer code comes right after it, so the
        // match depends on reading the list in steps of 20.
        QTest::newRow("entrada do meio") << QString(outro + ex6 + ex7) << "123456" << false;
        QTest::newRow("lista vazia") << QString() << "123456" << true;
    }
    void listaNegraEntradasInteiras()
    {
        QFETCH(QString, lista);
        QFETCH(QString, codigo);
        QFETCH(bool, barrado);
        poe("PRS_OFF", QStringLiteral("S"));
        poe("PRS_ELNE", lista);
        local(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_BLM) values ('EX', ?, 'ESTRANGEIRO', 'B')"),
              {codigo});
        TValidaCliente v = validador();
        MessageRecorder msgs;
        const QString ex = QStringLiteral("EX");
        QCOMPARE(v.ListaNegra(ex, codigo, QString(), Currency(), false, false), barrado);
        QCOMPARE(v.ListaNegraMsg(ex, codigo, QString(), Currency(), QStringLiteral("Cliente")),
                 barrado ? QStringLiteral("Cliente bloqueado pela matriz, favor verificar!") : QString());
    }

    // Linked to a head office (PRS_OFF "N"): the limit and overdue rules only with PRS_LVD "S";
    // the customer's own loaded limit ("L") and the financial category of its group ("M").
    void limiteLigadoAMatriz()
    {
        poe("PRS_OFF", QStringLiteral("N"));
        poe("PRS_CLC", QStringLiteral("L"));
        poe("PRS_CLUR", QStringLiteral("S"));
        // The date of the last load, five days ago, splits the receivables: the one booked ten
        // days ago is taken as included in CLI_LTU, and the one booked today is added to it.
        poeNumero("PRS_DUC", QDate::currentDate().addDays(-5));
        poeNumero("PRS_PUC", 1);
        cliente(kMaria, QStringLiteral("CLI_LTC, CLI_LTU"), {300, 200});
        // Booked before the last load: already in CLI_LTU; after it: counts on top.
        const int antiga = receber(kMaria, 80, 30, 1, QDate::currentDate().addDays(-10));
        receber(kMaria, 50, 30, 1, QDate::currentDate());
        {
            // Each block builds its own validator, because settings, customers and receivables
            // change between them and a validator that already holds a loaded limit could answer
            // from the old state.
            TValidaCliente v = validador();
            QVERIFY(!v.ListaNegra(kCpf, kMaria, QString(), Currency(90), false, false)); // PRS_LVD "N"
            // Loading the limit works even with PRS_LVD "N"; that switch only keeps the block list
            // from applying it. The used amount is 200 loaded plus the 50 booked today, and the
            // older 80 is left out. A sale of 90 was accepted above although only 50 is free.
            v.CarregaLimiteCredito(kCpf, kMaria, false);
            QCOMPARE(v.Limite(), Currency(300));
            QCOMPARE(v.Utilizado(), Currency(250));
        }
        poe("PRS_LVD", QStringLiteral("S"));
        {
            TValidaCliente v = validador();
            // With the switch on, the free amount is 300 - 250 = 50, so 50 passes and 51 is
            // refused.
            QVERIFY(!v.ListaNegra(kCpf, kMaria, QString(), Currency(50), false, false));
            QVERIFY(v.ListaNegra(kCpf, kMaria, QString(), Currency(51), false, false));
        }

        // The category of the group: the head's receivables count for its member, and with the
        // limit and the delay both broken the overdue text wins.
        poe("PRS_CLC", QStringLiteral("M"));
        local(QStringLiteral("insert into CATEGORIAFINANCEIRA (CTF_COD, CTF_NOM, CTF_CKL, CTF_LIM, CTF_LCR, CTF_CKD, "
                             "CTF_DIA, CTF_NRO, CTF_TOL) values (3, 'OURO', 'S', 500, 'S', 'S', 10, 1, 0)"));
        cliente(QStringLiteral("11144477735"), QStringLiteral("CLI_CTF"), {3});
        // The member's loaded use is set to 0 so that the earlier 200 does not mix into the
        // group's sum.
        local(QStringLiteral("update CLIENTE set CLI_CTF = 3, CLI_LTU = 0 where CLI_INF = ?"), {kMaria});
        // The first pair of columns is the member and the second the head of its group. Without
        // this row the two customers would be judged separately.
        local(QStringLiteral("insert into CLIENTECATEGORIAFINANCEIRA (CCA_TIP, CCA_INF, CCA_TIG, CCA_ING) "
                             "values ('CPF', ?, 'CPF', '11144477735')"),
              {kMaria});
        const int nova = receber(QStringLiteral("11144477735"), 400, 30);
        {
            TValidaCliente v = validador();
            v.CarregaLimiteCredito(kCpf, QStringLiteral("11144477735"), false);
            QCOMPARE(v.Limite(), Currency(500));
            // The group's use is the member's 50 plus the head's 400, both booked today; the
            // member's 80 from before the load is still left out. With a limit of 500, a sale of
            // 50 reaches it exactly and passes, while 60 exceeds it.
            QCOMPARE(v.Utilizado(), Currency(450));
            QVERIFY(v.ListaNegra(kCpf, QStringLiteral("11144477735"), QString(), Currency(60), false, false));
            QVERIFY(!v.ListaNegra(kCpf, QStringLiteral("11144477735"), QString(), Currency(50), false, false));
        }
        // Paid here since the load: a loaded receivable's payment frees its amount; a payment of
        // one booked since is already in that one's balance and is not taken twice.
        paga(antiga, QDate::currentDate().addDays(-10), 30);
        // This receivable was booked today, so its balance falls from 400 to 300 by itself.
        paga(nova, QDate::currentDate(), 100);
        {
            TValidaCliente v = validador();
            v.CarregaLimiteCredito(kCpf, QStringLiteral("11144477735"), false);
            // Worked out as 300 left of the head's receivable, plus 50 of the member, minus the 30
            // paid on the receivable from before the load: 320. Subtracting the payment of 100
            // once more would give 220.
            QCOMPARE(v.Utilizado(), Currency(320));
        }
        receber(QStringLiteral("11144477735"), 20, -20);
        {
            TValidaCliente v = validador();
            MessageRecorder msgs;
            // The question is about the member while the overdue receivable belongs to the head,
            // so delay is shared by the group. The last argument supplies the word that opens the
            // text, here "Emitente" instead of "Cliente".
            QCOMPARE(v.ListaNegraMsg(kCpf, kMaria, QString(), Currency(100), QStringLiteral("Emitente")),
                     QStringLiteral("Emitente possui crediário vencido, favor verificar!"));
            QCOMPARE(v.Vencido(), Currency(20));
        }
        // The head's block mark stops its member too.
        local(QStringLiteral("update CLIENTE set CLI_BLM = 'B' where CLI_INF = '11144477735'"));
        QVERIFY(validador().ClienteBloqueado(kCpf, kMaria));
        // Although the shop is linked to a head office, the "L" and "M" ways of computing the
        // limit rely on loaded and local data only, so no connection is opened.
        QCOMPARE(m_conexoes.load(), 0);
    }

    // The customer's own limit loaded from the head office (PRS_CLC "L"): what was booked here
    // since the load counts on top by its switch; without a limit of its own the shop's default.
    void limiteProprioDoCliente_data()
    {
        // The first three columns are the switches PRS_CLUR, PRS_CLUC and PRS_CLUVC, and each one
        // adds one kind of local booking to the 200 already loaded. The setup is the same in all
        // rows, so a difference in the used amount comes from the switches alone.
        QTest::addColumn<QString>("receber");
        QTest::addColumn<QString>("cheque");
        QTest::addColumn<QString>("consignado");
        QTest::addColumn<int>("limiteCliente");
        QTest::addColumn<Currency>("limite");
        QTest::addColumn<Currency>("utilizado");
        QTest::newRow("so o carregado") << "N" << "N" << "N" << 300 << Currency(300) << Currency(200);
        QTest::newRow("com o crediario") << "S" << "N" << "N" << 300 << Currency(300) << Currency(250);
        QTest::newRow("com os cheques") << "N" << "S" << "N" << 300 << Currency(300) << Currency(240);
        QTest::newRow("com o consignado") << "N" << "N" << "S" << 300 << Currency(300) << Currency(300);
        // The sum is 200 loaded, 50 receivable, 40 cheque and 100 on consignment, which makes 390.
        // This exceeds the limit of 300, a state the end of the test has to handle.
        QTest::newRow("tudo") << "S" << "S" << "S" << 300 << Currency(300) << Currency(390);
        // A customer limit of 0 means no limit of its own, so the 700 from PRS_VLCP takes its
        // place; the loaded 200 still counts as used.
        QTest::newRow("sem limite proprio: o padrao") << "N" << "N" << "N" << 0 << Currency(700) << Currency(200);
    }
    void limiteProprioDoCliente()
    {
        QFETCH(QString, receber);
        QFETCH(QString, cheque);
        QFETCH(QString, consignado);
        QFETCH(int, limiteCliente);
        QFETCH(Currency, limite);
        QFETCH(Currency, utilizado);
        const QDate hoje = QDate::currentDate();
        poe("PRS_OFF", QStringLiteral("N"));
        poe("PRS_LVD", QStringLiteral("S"));
        poe("PRS_CLC", QStringLiteral("L"));
        poe("PRS_CLUR", receber);
        poe("PRS_CLUC", cheque);
        poe("PRS_CLUVC", consignado);
        poeNumero("PRS_DUC", hoje.addDays(-5));
        poeNumero("PRS_PUC", 1);
        // Wrapped as a Currency so that poeNumero writes the numeric column; a plain int would end
        // up in PRP_INT.
        poeNumero("PRS_VLCP", QVariant::fromValue(Currency(700)));
        cliente(kMaria, QStringLiteral("CLI_LTC, CLI_LTU"), {limiteCliente, 200});
        // The fetched variable `receber` hides the helper of the same name, hence `this->`. The 80
        // is booked before the load and must not count; the 50 on the next line must.
        this->receber(kMaria, 80, 30, 1, hoje.addDays(-10));
        this->receber(kMaria, 50, 30, 1, hoje);
        // Two cheques of 40, one dated a day before the load of five days ago and one today. Only
        // today's may be added, so "com os cheques" expects 240 and not 280.
        for (const auto &[codigo, data] : {qMakePair(1, hoje.addDays(-6)), qMakePair(2, hoje)})
            local(QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_VLR, CHQ_TPC, CHQ_INF, CHQ_DTV) "
                                 "values (?, 1, 1, ?, 40, 'CPF', ?, ?)"),
                  {data, codigo, kMaria, hoje.addDays(20)});
        // Two pieces of 50,00 sent on consignment since the load, and a plain sale of 60,00, which
        // takes nothing out of the consignment.
        local(QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_NOM) values (1, 'CAMISA') matching (PRO_COD)"));
        local(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_TPC, MOV_INC, MOV_DTF, MOV_PEF) "
                             "values (1, 4, 'R', 'CPF', ?, ?, 1)"),
              {kMaria, hoje});
        local(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_QTD, MOI_PRU, MOI_SIT) "
                             "values (1, 1, 1, 2, 50, 'R')"));
        // The pieces still with the customer, 2 at 50,00, account for the 100 that the consignment
        // switch adds.
        local(QStringLiteral("insert into ESTOQUETERCEIROS (ETE_COD, ETE_DTE, ETE_TPC, ETE_INC, ETE_MOI, ETE_PRO, ETE_QTD, "
                             "ETE_PRU) values (1, ?, 'CPF', ?, 1, 1, 2, 50)"),
              {hoje, kMaria});
        local(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_TPC, MOV_INC, MOV_DTF, MOV_PEF) "
                             "values (2, 1, 'S', 'CPF', ?, ?, 1)"),
              {kMaria, hoje});
        local(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_QTD, MOI_PRU, MOI_SIT) "
                             "values (2, 2, 1, 1, 60, 'V')"));

        TValidaCliente v = validador();
        v.CarregaLimiteCredito(kCpf, kMaria, false);
        QCOMPARE(v.Limite(), limite);
        QCOMPARE(v.Utilizado(), utilizado);
        // The "L" way fills only the limit and the used amount; the overdue and open receivable
        // figures stay at zero although open receivables exist.
        QCOMPARE(v.Vencido(), Currency());
        QCOMPARE(v.ReceberAberto(), Currency());
        // Over the limit already: any sale is barred.
        const Currency livre = std::max(limite - utilizado, Currency());
        // Skipped when nothing is free, since a sale of zero does not test the limit and would
        // prove nothing.
        if (livre > Currency())
            QVERIFY(!v.ListaNegra(kCpf, kMaria, QString(), livre, false, false));
        // One cent above the free amount must be refused. When the use already exceeds the limit,
        // as with 390 against 300, the free amount is held at 0 and the cent alone is enough.
        QVERIFY(v.ListaNegra(kCpf, kMaria, QString(), livre + Currency::fromString(QStringLiteral("0.01")), false, false));
    }

    // No PRS_LVD row: every setting reads empty, so even a station with PRS_OFF "S" applies only
    // the head office's block and the occurrences.
    void semLinhaLvd()
    {
        local(QStringLiteral("delete from PROPRIEDADE where PRP_COD = 'PRS_LVD'"));
        poe("PRS_OFF", QStringLiteral("S"));
        poe("PRS_ACHD", QStringLiteral("N"));
        cliente(kMaria);
        // Three days overdue would bar the customer under PRS_OFF "S", as the case "vencido" shows
        // with one day. Here it must not, because that setting is read as empty.
        receber(kMaria, 30, -3);
        TValidaCliente v = validador();
        QVERIFY(!v.ListaNegra(kCpf, kMaria, QString(), Currency(), false, false));
        cheques({{3, false}});
        int t = 0, d = 0;
        // The answer is false, so the returned cheque was found: an empty PRS_ACHD does not switch
        // the check off, only a value such as "N" that is really read does.
        QVERIFY(!v.ChequesDevolvidos(kCpf, kMaria, t, d)); // PRS_ACHD "N" was not read either
        local(QStringLiteral("insert into CLIENTEOCORRENCIA (COC_COD, COC_TIP, COC_INF, COC_AVS) values (2, 'CPF', ?, 'B')"),
              {kMaria});
        // The occurrence with notice B needs no setting, so it bars the customer even now.
        QVERIFY(v.ListaNegra(kCpf, kMaria, QString(), Currency(), false, false));
    }

    // The municipality and CEP notices come with the block list when asked, and change nothing.
    void avisosDeMunicipio()
    {
        local(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_BNC) "
                             "values (3550308, 'SAO PAULO', 'SP', 'S') matching (MUN_COD)"));
        local(QStringLiteral("insert into CEPBLOQUEIO (CEP_MUN, CEP_COD, CEP_SIT) values (3550308, '01001000', 'A')"));
        // The customer matches both notices at once, so their order can be checked too.
        cliente(kMaria, QStringLiteral("CLI_MUN, CLI_CEP"), {3550308, QStringLiteral("01001000")});
        TValidaCliente v = validador();
        MessageRecorder msgs;
        QVERIFY(!v.ListaNegra(kCpf, kMaria, QString(), Currency(), false, false));
        QVERIFY(msgs.texts().isEmpty());
        // Only the fifth argument differs from the call above. It adds the two messages, the
        // municipality first and then the CEP, and the result stays false.
        QVERIFY(!v.ListaNegra(kCpf, kMaria, QString(), Currency(), true, false));
        QCOMPARE(msgs.texts(), (QStringList{QStringLiteral("Cliente cadastrado com município bloqueado para novos cadastros!"),
                                            QStringLiteral("Cliente cadastrado com CEP bloqueado para novos cadastros!")}));
        // init() does not clear MUNICIPIO, so the mark is taken back here to keep it from reaching
        // the cases that follow.
        local(QStringLiteral("update MUNICIPIO set MUN_BNC = 'N' where MUN_COD = 3550308"));
    }

    // PRS_CLC "O": the head office's category and open receivables, asked once per customer;
    // down, the shop's own category decides; answering in part, nothing of it counts.
    void creditoOnline_data()
    {
        // `aberto` is the open receivable read after the block list has been consulted, and
        // `conexoes` counts the openings after both calls.
        QTest::addColumn<QString>("matriz");
        QTest::addColumn<bool>("barrado");
        QTest::addColumn<Currency>("aberto");
        QTest::addColumn<int>("conexoes");
        // One opening serves both calls: the block list fetches the balances and the later
        // question about open receivables is answered from what was kept.
        QTest::newRow("matriz no ar") << "ar" << true << Currency(900) << 1;
        QTest::newRow("matriz fora") << "fora" << false << Currency() << 0;
        // The head office is opened twice here, where a full answer needs one opening, and the 900
        // it could still report is not used.
        QTest::newRow("matriz responde em parte") << "parcial" << false << Currency() << 2;
    }
    void creditoOnline()
    {
        QFETCH(QString, matriz);
        QFETCH(bool, barrado);
        QFETCH(Currency, aberto);
        QFETCH(int, conexoes);
        poe("PRS_OFF", QStringLiteral("N"));
        poe("PRS_LVD", QStringLiteral("S"));
        poe("PRS_CLC", QStringLiteral("O"));
        // The shop's number, repeated as the text "2" in the calls to GetCrediarioAbeto below.
        poeNumero("PRS_COD", 2);
        // The shop's own row has no category and no limit. When the head office is down or fails
        // midway, falling back to it leaves a limit of zero and nothing to bar the sale.
        cliente(kMaria);
        naMatriz(QStringLiteral("insert into CATEGORIAFINANCEIRA (CTF_COD, CTF_NOM, CTF_CKL, CTF_LIM, CTF_LCR) "
                                "values (7, 'PRATA', 'S', 1000, 'S')"));
        naMatriz(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_CTF) values ('CPF', ?, 'MARIA', 7)"),
                 {kMaria});
        naMatriz(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_TPC, REC_INF, REC_CTL, "
                                "REC_TIP, REC_VLR, REC_DTV) values (1, current_date, 1, 1, 'CPF', ?, 2, 1, 900, current_date + 10)"),
                 {kMaria});
        // "fora" cuts both routes, "parcial" points both at the incomplete database, and "ar" uses
        // the full one. The rows inserted above exist only in the full one.
        TValidaCliente v = matriz == QLatin1String("fora")      ? validador(false)
                         : matriz == QLatin1String("parcial") ? validador(true, m_matrizParcial)
                                                              : validador();
        // With the head office answering, 900 open plus a sale of 200 makes 1100 against the limit
        // of 1000, so the customer is barred. In the other two rows no limit applies and the same
        // sale passes.
        QCOMPARE(v.ListaNegra(kCpf, kMaria, QString(), Currency(200), false, false), barrado);
        QCOMPARE(v.Limite(), barrado ? Currency(1000) : Currency());
        QCOMPARE(v.GetCrediarioAbeto(kCpf, kMaria, QStringLiteral("2")), aberto);
        QCOMPARE(m_conexoes.load(), conexoes);
        if (matriz == QLatin1String("ar")) {
            // Another customer asks again; the head office does not know this one.
            QCOMPARE(v.GetCrediarioAbeto(kCpf, QStringLiteral("11144477735"), QStringLiteral("2")), Currency());
            // The kept answer belongs to one customer, so another document costs a second opening,
            // even though the result for an unknown customer is just zero.
            QCOMPARE(m_conexoes.load(), 2);
        }
    }
};

PDV_TEST_GUILESS_MAIN(TstValidaCliente)
#include "tst_validacliente.moc"
