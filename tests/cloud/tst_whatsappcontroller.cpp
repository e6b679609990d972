// The WhatsApp register and controller on a copy of the upgraded database, with the stand-in hub:
// the number check, nicknames, states, the instances a branch may send a document with, the send
// record (one per instance, kept whole on a failed write) and the day's log.
#include <cloud/whatsappcontroller.h>

#include <core/fbdatabase.h>
#include <platform/pdverror.h>
#include <tests/support/hubwhatsapp.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <platform/relogio.h>
#include <QtTest/QTest>

#include <memory>

#include <tests/support/testmain.h>

namespace {

// All three names are built from the same contract number, and both instances carry "ERP-001", so
// they belong to branch 1 and differ only in the last part. That gives the tests two instances of
// one branch, which is what separates a row kept per instance from a row kept per movement.
const QString kContrato = QStringLiteral("00001234");
const QString kLoja = QStringLiteral("00001234-ERP-001-Loja Centro");
const QString kCaixa = QStringLiteral("00001234-ERP-001-Caixa");

// The hub's instance list holds four entries: two of branch 1 with an owner, one of branch 2 and
// one whose name has CRM where the others have ERP. The last two are there to be filtered out. The
// owner carries the phone before the "@", and that part is what the tests expect as the number.
QByteArray instancias()
{
    auto item = [](const QString &nome, const char *status, const char *dono, const char *perfil) {
        return QJsonObject{{"instanceName", nome},  {"status", status}, {"owner", dono},
                           {"profileName", perfil}, {"apikey", "k"},    {"profilePictureUrl", "http://f/x.png"}};
    };
    return QJsonDocument(QJsonArray{item(kLoja, "open", "5511988887777@s.whatsapp.net", "Loja Centro"),
                                    item(kCaixa, "connecting", "5511977776666@s.whatsapp.net", "Caixa"),
                                    item(QStringLiteral("00001234-ERP-002-Outra"), "open", "", "Outra"),
                                    item(QStringLiteral("00001234-CRM-001-Alheia"), "open", "", "Alheia")})
        .toJson(QJsonDocument::Compact);
}

} // namespace

// One database copy and one hub serve the whole run. initTestCase() builds them, init() empties
// the four register tables and removes the log before each test, and each test then inserts the
// rows it needs, so no test leans on another's data. Controllers are made fresh through
// controle(), and requests start from parametros(). Results are read back by linha() and conta()
// straight from the database, not from what the controller reports.
class TstWhatsAppController : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after the folder because the database file lies inside it: members are destroyed in
    // reverse order, so the attachment goes before the file's folder.
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<Hub> m_hub;
    // A fixed moment, and it must stay declared above the clock source that reads it. The log test
    // spells it out as "17/12/2026 10:30:00", so a change here has to be repeated there.
    QDateTime m_agora = QDateTime(QDate(2026, 12, 17), QTime(10, 30));
    // The program's clock reads m_agora while the test runs, so a test can move the day.
    Relogio::Fonte m_relogioAnterior = Relogio::define([this] { return m_agora; });

    // Commits in a transaction of its own, so the controller, which works in other transactions,
    // sees the row. Values bind by position from 0, in the order of the question marks.
    void sql(const QString &texto, const QVariantList &valores = {})
    {
        FbTransaction t(*m_db);
        FbStatement s(t, texto);
        for (int i = 0; i < valores.size(); ++i)
            s.setParam(i, valores.at(i));
        s.execute();
        t.commit();
    }
    // Gives the first row only, one entry per column, and an empty list when nothing matches.
    // Callers pick with value(0) or mid(), which on an empty list yield an invalid value or
    // another empty list, so a missing row fails a comparison instead of crashing. Each call opens
    // a new transaction and therefore sees what was committed just before it.
    QVariantList linha(const QString &texto, const QVariantList &valores = {})
    {
        FbTransaction t(*m_db, true, true);
        FbStatement s(t, texto);
        for (int i = 0; i < valores.size(); ++i)
            s.setParam(i, valores.at(i));
        s.execute();
        QVariantList r;
        if (s.next())
            for (int c = 0; c < s.columnCount(); ++c)
                r << s.value(c);
        t.commit();
        return r;
    }
    // The table name is joined into the text because SQL cannot take a table name as a parameter.
    // Pass fixed names only.
    int conta(const QString &tabela)
    {
        return linha(QStringLiteral("select count(*) from ") + tabela).value(0).toInt();
    }

    // Builds a new controller at each call, so nothing held in one object reaches the next. What
    // carries over is the hub, the database and the log file in the "log" folder.
    TControllerApiWhatsApp controle() const
    {
        return TControllerApiWhatsApp(m_hub->api(), m_dir->filePath(QStringLiteral("log")));
    }
    // The request the tests start from: branch 1, module 99, document 2. documentosInstancia()
    // inserts its document row with the same 99 and 2, so these numbers have to change together.
    // The connection is a plain pointer to m_db and must not be used once cleanupTestCase() has
    // run.
    TParametros parametros() const
    {
        TParametros p;
        p.FConexao = m_db.get();
        p.FContrato = kContrato;
        p.FFilial = 1;
        p.FModulo = 99;
        p.FDocumento = 2;
        return p;
    }

private slots:
    // Runs once, in dependency order: the folder, the database copy inside it, the attachment, the
    // fixed rows and then the hub, whose routes are all registered before it starts.
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/whatsapp-XXXXXX"));
        QVERIFY(m_dir->isValid());
        const QString path = m_dir->filePath(QStringLiteral("whatsapp.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        // These two rows stay for the whole run, since init() does not touch their tables. The
        // name CENTRO comes back as the branch name in the instance list, and movement 500 is the
        // one the send records are written for.
        sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_APE) values (1, 'CENTRO')"));
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD) values (500)"));

        m_hub = std::make_unique<Hub>();
        m_hub->stub.setMaxRequests(500);
        m_hub->resposta("GET", "/marketing/whatsapp/minhaInstanciaContrato", instancias());
        m_hub->rota(
            "POST", "/marketing/whatsapp/possuiWhatsApp",
            [](const StubServer::Request &r) {
                // The answer is computed from the request: each number comes back in the order
                // asked, and only 5511900000000 is said not to exist. A test can therefore change
                // the list of numbers without a new route.
                QJsonArray itens;
                for (const QJsonValue &v : QJsonDocument::fromJson(r.body).object().value("contatos").toArray())
                    itens.append(QJsonObject{{"exists", v.toString() != "5511900000000"}, {"number", v.toString()}});
                return StubServer::Response::json(QJsonDocument(itens).toJson(QJsonDocument::Compact));
            },
            true);
        // The final state "S" that statusMensagem() expects originates here. The id matches the
        // "t-1" that test puts in its row.
        m_hub->resposta("GET", "/marketing/tarefas-sns/tarefa", R"({"_id":"t-1","status":"S"})");
        QVERIFY(m_hub->inicia());
    }
    void cleanupTestCase()
    {
        // The previous clock goes back first because the installed one reads a member of this
        // object. The database is released before the folder is removed, since its file is in
        // there.
        Relogio::define(m_relogioAnterior);
        m_hub.reset();
        m_db.reset();
        m_dir.reset();
    }
    void init()
    {
        // Rows left by an earlier test would upset the counts, such as the single row
        // documentosInstancia() expects at its start. The branch and the movement are kept.
        for (const char *t : {"WHATSAPP", "WHATSAPPDOCUMENTO", "WHATSAPPMODULO", "WHATSAPPAUTENTICACAO"})
            sql(QStringLiteral("delete from ") + QLatin1String(t));
        // The result is ignored on purpose of the setup: before the first save there is no file to
        // remove, and that is not an error.
        QFile::remove(m_dir->filePath(QStringLiteral("log/WhatsApp.log")));
    }

    // The same number twice is asked once; the hub's refusals leave the list.
    void validaNumero()
    {
        // The hub remembers the requests of the whole run, so the test compares with the count
        // taken here and not with a fixed 1.
        const int antes = m_hub->pedidos("/marketing/whatsapp/possuiWhatsApp").size();
        TParametros p = parametros();
        p.FInstancia = kLoja;
        p.FNumero = QStringLiteral("5511999990001,5511900000000,5511999990001");
        // getValidaNumero() rewrites FNumero in place. Three entries go in, two distinct numbers
        // reach the hub, and one comes back as existing, so the list shrinks to 5511999990001 and
        // the result is true.
        QVERIFY(controle().getValidaNumero(p));
        QCOMPARE(p.FNumero, QStringLiteral("5511999990001"));
        const QList<StubServer::Request> pedidos = m_hub->pedidos("/marketing/whatsapp/possuiWhatsApp");
        QCOMPARE(pedidos.size(), antes + 1);
        QCOMPARE(QJsonDocument::fromJson(pedidos.last().body).object().value("contatos").toArray(),
                 (QJsonArray{"5511999990001", "5511900000000"}));

        p.FNumero = QStringLiteral("5511900000000");
        // With its only number refused the list ends up empty, and that is what turns the result
        // to false.
        QVERIFY(!controle().getValidaNumero(p));
        QCOMPARE(p.FNumero, QString());
    }

    void apelido_data()
    {
        QTest::addColumn<int>("filial");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("apelido");
        QTest::newRow("filial 7") << 7 << "00001234-ERP-007-Loja Centro"
                                  << "Loja Centro";
        // Branch 1 is written "001", and the contract 00001234 holds those digits too. Cutting at
        // the first "001" in the whole name would give "234-ERP-001-Caixa", so the prefix has to
        // be passed over first.
        QTest::newRow("o contrato contem o codigo da filial") << 1 << "00001234-ERP-001-Caixa"
                                                              << "Caixa";
        // The limit counts the nickname alone: 70 characters after the prefix become 60, and the
        // prefix takes nothing from them.
        QTest::newRow("ate 60 caracteres") << 1 << "00001234-ERP-001-" + QString(70, 'x') << QString(60, 'x');
        // Without the contract prefix the cut falls after the branch code and its dash:
        // "LOJA-003-Vitrine" for branch 3 leaves "Vitrine". In the next row there is no "003" to
        // cut at, and the answer is empty, not the whole name.
        QTest::newRow("outro formato: depois do codigo da filial") << 3 << "LOJA-003-Vitrine"
                                                                   << "Vitrine";
        QTest::newRow("sem o codigo da filial") << 3 << "Vitrine"
                                                << "";
    }
    void apelido()
    {
        QFETCH(int, filial);
        QFETCH(QString, nome);
        QFETCH(QString, apelido);
        // Only the branch is filled in: the nickname is worked out from the name and the branch
        // code, with no connection or contract.
        TParametros p;
        p.FFilial = filial;
        QCOMPARE(TControllerApiWhatsApp::getApelidoInstancia(p, nome), apelido);
    }

    // The match is exact and case-sensitive. "open" and "connecting" have texts of their own,
    // while an empty state, "close" and even "OPEN" all read as DESCONECTADO.
    void status_data()
    {
        QTest::addColumn<QString>("hub");
        QTest::addColumn<QString>("texto");
        QTest::newRow("aberta") << "open"
                                << "CONECTADO";
        QTest::newRow("conectando") << "connecting"
                                    << "CONECTANDO";
        QTest::newRow("vazio") << ""
                               << "DESCONECTADO";
        QTest::newRow("fechada") << "close"
                                 << "DESCONECTADO";
        QTest::newRow("maiusculas") << "OPEN"
                                    << "DESCONECTADO";
    }
    void status()
    {
        QFETCH(QString, hub);
        QFETCH(QString, texto);
        QCOMPARE(TControllerApiWhatsApp::ValidaStatus(hub), texto);
    }

    // The instances the console may send a fiscal note with: known and active in the branch and
    // sending the document; an instance of the branch the register does not know is registered by
    // the plain list (sending nothing yet); other branches and other systems' instances are left out.
    void documentosInstancia()
    {
        // Both rows are needed for a send: this one makes the instance known and active in branch
        // 1, the next one allows it document 2 of module 99.
        sql(QStringLiteral("insert into WHATSAPP (WAP_FIL, WAP_COD, WAP_STS) values (1, ?, 'A')"), {kLoja});
        sql(QStringLiteral("insert into WHATSAPPDOCUMENTO (WPD_FIL, WPD_WAP, WPD_MDO, WPD_WDT, WPD_SIT) values "
                           "(1, ?, 99, 2, 'A')"),
            {kLoja});
        TParametros p = parametros();
        const TControllerApiWhatsApp c = controle();
        QVERIFY(c.ValidaDocumento(p));
        // The hub lists kCaixa in the same branch as well, but it has no register row yet, so the
        // answer holds kLoja alone.
        QCOMPARE(c.getDocumentosInstancia(p), kLoja);
        // A module's look-up registers nothing; the plain list registers the branch's new instance.
        QCOMPARE(conta(QStringLiteral("WHATSAPP")), 1);
        TParametros semModulo = p;
        // Module 0 asks for the plain list, the call that writes to the register. It is set on a
        // copy so that p keeps module 99 for the checks further down.
        semModulo.FModulo = 0;
        TVOInstancias lista;
        c.getInstancias(semModulo, lista);
        QCOMPARE(linha(QStringLiteral("select WAP_FIL, WAP_STS from WHATSAPP where WAP_COD = ?"), {kCaixa}),
                 (QVariantList{1, QStringLiteral("A")}));
        QCOMPARE(conta(QStringLiteral("WHATSAPP")), 2);
        QCOMPARE(lista.Items.size(), size_t(2));
        QCOMPARE(lista.Items.at(0).FStatus, QStringLiteral("CONECTADO"));
        QCOMPARE(lista.Items.at(0).FNumero, QStringLiteral("5511988887777"));
        QCOMPARE(lista.Items.at(0).FFilial.FNome, QStringLiteral("CENTRO"));
        QCOMPARE(lista.Items.at(0).FDocumentos, QStringLiteral("2"));
        QCOMPARE(lista.Items.at(1).FStatus, QStringLiteral("CONECTANDO"));

        // An inactive instance, or a document switched off, sends nothing.
        sql(QStringLiteral("update WHATSAPPDOCUMENTO set WPD_SIT = 'I'"));
        // Only the document row was turned to 'I'. The instance is still 'A' in the register, so
        // the document's own state is what empties the answer.
        QVERIFY(!c.ValidaDocumento(p));
        QCOMPARE(c.getDocumentosInstancia(p), QString());

        // A query that fails gives an empty list.
        TParametros semBanco = parametros();
        semBanco.FConexao = nullptr;
        QCOMPARE(c.getDocumentosInstancia(semBanco), QString());
    }

    // The first send inserts a row numbered by the generator; a repeat of the same instance updates
    // it; another instance's send of the same movement has a row of its own and leaves the first
    // as it was.
    void autenticaMovimento()
    {
        const TControllerApiWhatsApp c = controle();
        TParametros p = parametros();
        p.FMovimento = 500;
        p.FInstancia = kLoja;
        p.FMensagemID = QStringLiteral("t-1");
        p.FMensagemStatus = QStringLiteral("P");
        // The moment is in UTC, as the final Z says, and the database is expected to hold it in
        // local time. The check below converts it the same way, so it holds in whatever time zone
        // the test runs.
        p.FMensagemData = QStringLiteral("2026-12-17T13:30:00.000Z");
        // A step of 0 reads the generator without moving it, so the insert that follows must take
        // the next number: from 7, the row gets 8.
        const qint64 gerador = m_db->generatorValue(QStringLiteral("GEN_WAU_COD"), 0);
        c.AutenticaMovimento(p);
        const QString colunas = QStringLiteral("select WAU_COD, WAU_WAP, WAU_STS, WAU_MID, WAU_FON, WAU_APE, WAU_DTE "
                                               "from WHATSAPPAUTENTICACAO where WAU_WAP = ?");
        const QVariantList primeira = linha(colunas, {kLoja});
        QCOMPARE(primeira.value(0).toLongLong(), gerador + 1);
        // The phone was never set in p. It comes from the owner of the hub's entry for that
        // instance.
        QCOMPARE(primeira.mid(1, 5), (QVariantList{kLoja, "P", "t-1", "5511988887777", "Loja Centro"}));
        QCOMPARE(primeira.value(6).toDateTime(),
                 QDateTime::fromString(p.FMensagemData, Qt::ISODateWithMs).toLocalTime());

        p.FMensagemID = QStringLiteral("t-2");
        p.FMensagemStatus = QStringLiteral("S");
        c.AutenticaMovimento(p);
        QCOMPARE(conta(QStringLiteral("WHATSAPPAUTENTICACAO")), 1);
        // The code is compared with the first row's: the same WAU_COD shows that the row was
        // updated, not deleted and inserted again under a new number.
        QCOMPARE(linha(colunas, {kLoja}).mid(0, 4), (QVariantList{primeira.value(0), kLoja, "S", "t-2"}));

        // The copy keeps the branch, the movement and the document, so the instance is the only
        // part of the row's identity that differs.
        TParametros outra = p;
        outra.FInstancia = kCaixa;
        outra.FMensagemID = QStringLiteral("t-3");
        outra.FMensagemStatus = QStringLiteral("P");
        c.AutenticaMovimento(outra);
        QCOMPARE(conta(QStringLiteral("WHATSAPPAUTENTICACAO")), 2);
        QCOMPARE(linha(colunas, {kLoja}).mid(2, 2), (QVariantList{"S", "t-2"}));
        QCOMPARE(linha(colunas, {kCaixa}).mid(2, 4), (QVariantList{"P", "t-3", "5511977776666", "Caixa"}));
        // p names kLoja, whose row stands at "S", yet the answer is "P", the state of kCaixa's
        // row. This look-up is not narrowed to the instance in p.
        QCOMPARE(TDAOWhatsApp().VerificaAutenticacaoMovimento(p), QStringLiteral("P"));
        p.FMensagemID = QStringLiteral("t-4");
        c.AutenticaMovimento(p);
        // The repeat is tried again now that the movement has two rows, since an update keyed by
        // movement alone would also have overwritten kCaixa's "t-3".
        QCOMPARE(linha(colunas, {kLoja}).mid(2, 2), (QVariantList{"S", "t-4"}));
        QCOMPARE(linha(colunas, {kCaixa}).mid(1, 3), (QVariantList{kCaixa, "P", "t-3"}));

        // A write the database refuses rolls back with the register's message and changes nothing.
        p.FMensagemID = QString(80, QLatin1Char('9'));
        try {
            c.AutenticaMovimento(p);
            QFAIL("a refused write must fail");
        } catch (const PdvError &e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Falha na autenticação do WhatsApp :TParametros/WhatsAppParametros\r")),
                     qPrintable(e.message()));
        }
        QCOMPARE(linha(colunas, {kLoja}).mid(2, 2), (QVariantList{"S", "t-4"}));

        // An instance the hub does not list records nothing.
        TParametros alheia = p;
        // The name is well formed for branch 1 but absent from the hub's list. The call returns
        // without an exception, and the unchanged count is the only sign that nothing was
        // recorded.
        alheia.FInstancia = QStringLiteral("00001234-ERP-001-Sumiu");
        c.AutenticaMovimento(alheia);
        QCOMPARE(conta(QStringLiteral("WHATSAPPAUTENTICACAO")), 2);
    }

    // A final task status is stored on the send rows of that message.
    void statusMensagem()
    {
        // The row starts at "P" with the id the hub's task route knows, so the change to "S" can
        // only come from the call below.
        sql(QStringLiteral("insert into WHATSAPPAUTENTICACAO (WAU_COD, WAU_FIL, WAU_MOV, WAU_WDT, WAU_WAP, WAU_STS, "
                           "WAU_MID) values (90, 1, 500, 2, ?, 'P', 't-1')"),
            {kLoja});
        TParametros p = parametros();
        p.FMensagemID = QStringLiteral("t-1");
        QCOMPARE(controle().getStatusMensagem(p), QStringLiteral("S"));
        QCOMPARE(linha(QStringLiteral("select WAU_STS from WHATSAPPAUTENTICACAO where WAU_COD = 90")).value(0),
                 QVariant(QStringLiteral("S")));
        TParametros filtro = parametros();
        filtro.FMensagemStatus = QStringLiteral("S");
        // The same branch and document are searched twice with only the state changed: the row is
        // found under its new state and no longer under the old one.
        QCOMPARE(TDAOWhatsApp().BuscaAutenticacaoMovimento(filtro).Items.size(), size_t(1));
        filtro.FMensagemStatus = QStringLiteral("P");
        QVERIFY(TDAOWhatsApp().BuscaAutenticacaoMovimento(filtro).Items.empty());
    }

    // The day's log: entries cleaned and closed with the time and a rule; yesterday's file starts
    // over at the next save; today's is kept and added to.
    void log()
    {
        const QString arquivo = m_dir->filePath(QStringLiteral("log/WhatsApp.log"));
        {
            // The block ends this controller before the file is read and before the next one opens
            // the same log.
            TControllerApiWhatsApp c = controle();
            // Quotes and the ampersand are dropped and the ends trimmed. The spaces on both sides
            // of the "&" stay, which is why the expected text has two in a row after 123.
            c.AddLog(QStringLiteral("  Nota \"123\" & PDF enviado  "));
            c.AddLog(QStringLiteral("segunda"), true);
            c.SaveLog();
        }
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString hoje = QString::fromUtf8(f.readAll());
        f.close();
        QCOMPARE(hoje, QStringLiteral("Nota 123  PDF enviado\r\n\r\nsegunda\r\n\r\n17/12/2026 10:30:00\r\n")
                           + QString(56, QLatin1Char('_')) + QStringLiteral("\r\n"));
        {
            TControllerApiWhatsApp c = controle();
            // A new controller loads today's file when it is built. The six lines are the first
            // entry, a blank, the second entry, a blank, the time and the rule.
            QCOMPARE(c.log().size(), 6);
            c.AddLog(QStringLiteral("mais"));
            c.SaveLog();
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()).startsWith(hoje + QStringLiteral("mais\r\n")));
        f.close();

        // Moving the clock is enough to make the saved file yesterday's: the next controller
        // starts with an empty log, and its save replaces the file.
        m_agora = m_agora.addDays(1);
        {
            TControllerApiWhatsApp c = controle();
            QVERIFY(c.log().isEmpty());
            c.AddLog(QStringLiteral("novo dia"));
            c.SaveLog();
        }
        // The clock goes back before the checks, because a failing QVERIFY leaves the function at
        // once and would keep the next day in force for whatever runs afterwards.
        m_agora = m_agora.addDays(-1);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()).startsWith(QStringLiteral("novo dia\r\n\r\n18/12/2026 10:30:00")));
        f.close();

        // A log folder that cannot be made fails the save.
        QFile bloqueio(m_dir->filePath(QStringLiteral("arquivo")));
        // A plain file now holds the name "arquivo", so a folder "arquivo/log" cannot be created
        // under it. This fails the save without relying on permissions.
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        bloqueio.close();
        TControllerApiWhatsApp c(m_hub->api(), m_dir->filePath(QStringLiteral("arquivo/log")));
        c.AddLog(QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(PdvError, c.SaveLog());
    }
};

PDV_TEST_MAIN(TstWhatsAppController)
#include "tst_whatsappcontroller.moc"
