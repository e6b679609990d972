// The upgrade engine against embedded databases: version check, questions, the step
// records, a failing step, the progress texts and an empty database.
#include <schema/guardproof.h>
#include <schema/progressoversao.h>
#include <schema/steplibrary.h>
#include <schema/versaosistema.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>

#include "../support/tempdatabase.h"
#include "../support/templatedatabase.h"
#include "../support/testsupport.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/fakeatualizacaoprograma.h>
#include <tests/support/testmain.h>

using TestSupport::VersaoRecorder;

namespace {

// Expected when database and program agree in their first five digits and differ only in the last
// two.
const QString kBuild = QStringLiteral("Nova versão do sistema, atualizar agora?");
// Expected when the first five digits differ, and also for a database with no steps at all. The
// tests compare both questions letter for letter, including the \r breaks.
const QString kVersao = QStringLiteral(
    "Nova versão do sistema! É necessário atualizar o banco de dados.\rSolicite aos usuários que saiam do "
    "sistema antes de prosseguir com a atualização.\rAtualizar agora?");

// The figures below were counted up to this step. Later steps run after it and are each of the
// current record form, so a branch adding steps changes none of them.
const QString kVersaoContadaAte = QStringLiteral("2501361");

// Gives the step numbers in the order they run, which is not quite ascending. The numbers have one
// length, so comparing them as strings orders them as numbers would.
QStringList catalogue()
{
    QStringList out;
    for (const StepRow &r : VersaoCatalogo::rows())
        out << QString::fromLatin1(r.number);
    return out;
}

// One record of an applied step. The oldest form, A, puts the step number in VRS_COD; the current
// form puts it in VRS_PAF and has 1000496 in VRS_COD. Code that looks for a step must therefore
// know which form it is reading.
struct VersaoRow {
    QString cod, paf, ipa;
    QVariant par, tpa;
};

// Needs a VERSAO table that already has the newer columns, so it cannot read a database stopped
// before VRS_PAF was added. Rows come back ascending by VRS_PAF, which olderDatabaseAsks relies on
// when it compares lists.
QList<VersaoRow> readVersao(const QString &path)
{
    FbDatabase db;
    FbConnectParams p;
    p.database = path;
    p.password = QStringLiteral("masterkey");
    db.attach(p);
    FbTransaction tr(db);
    FbStatement st(tr, QStringLiteral("select VRS_COD, VRS_PAF, VRS_IPA, VRS_PAR, VRS_TPA from VERSAO "
                                      "order by VRS_PAF, VRS_COD"));
    st.execute();
    QList<VersaoRow> rows;
    while (st.next())
        rows.append({st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), st.value(3),
                     st.value(4)});
    st.close();
    tr.commit();
    return rows;
}

// Runs one statement on a connection of its own. A failing statement raises FbError, so a broken
// set-up stops the test instead of giving a misleading result.
void exec(const QString &path, const QString &sql)
{
    FbDatabase db;
    FbConnectParams p;
    p.database = path;
    p.password = QStringLiteral("masterkey");
    db.attach(p);
    db.executeImmediate(sql);
}

// A copy of the current-version template brought back to `versao` (rows above it removed).
class VersionedDatabase {
public:
    // Only the rows of VERSAO go back; the tables keep the structure of the current version. Steps
    // run on such a copy therefore meet objects that are already there, which exercises the guards
    // as well as the steps. With an empty versao the template stays as copied.
    explicit VersionedDatabase(const QString &versao = QString())
        : m_dir(TestSupport::tempRoot() + QStringLiteral("/versao-XXXXXX")), m_path(m_dir.filePath(QStringLiteral("v.fdb")))
    {
        QString error;
        // Without the copy no test can go on, so qFatal ends the whole run and not just the
        // current test.
        if (!TestSupport::TemplateDatabase::copyTo(m_path, &error))
            qFatal("template: %s", qPrintable(error));
        if (!versao.isEmpty()) {
            // Takes away just the records in the current style: for 2501302 the rows from 2501315
            // up go, while rows whose VRS_COD is a step number stay.
            exec(m_path, QStringLiteral("delete from VERSAO where VRS_COD = '1000496' and VRS_PAF > '%1'").arg(versao));
            // A build that made no step of its own: the newest row left stands for it.
            exec(m_path, QStringLiteral("update VERSAO set VRS_PAF = '%1' where VRS_COD = '1000496' and VRS_PAF = "
                                        "(select max(VRS_PAF) from VERSAO where VRS_COD = '1000496') and VRS_PAF < '%1'")
                             .arg(versao));
        }
    }
    QString path() const { return m_path; }

private:
    // Must stay declared before m_path: members are initialised in declaration order and m_path is
    // built from this folder. The folder and the database in it are deleted together with the
    // object.
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

// Most database tests drive the engine through Atualiza(path) and check its result: 1 when the
// database is already current, 3 when the steps ran, 4 when they did not finish, be it by a
// refused question, a failing step or a database newer than the program. VersaoRecorder stands in
// for the user: it answers the questions and keeps the questions, errors and progress texts for
// comparison. The remaining tests check the catalogue, the guards and the step transaction
// directly.
class TstVersao : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void catalogueOrderAndCount();
    void yearGates_data();
    void yearGates();
    void stepsRegisteredOnlyForCatalogueNumbers();
    void stepsSafeToRepeatUpToTheirLastCommit();
    void mascara_data();
    void mascara();
    void splitScript_data();
    void splitScript();

    void upToDateAsksNothing();
    void upToDateRenewsTheAddressOfThisMachine_data();
    void upToDateRenewsTheAddressOfThisMachine();
    void olderDatabaseAsks_data();
    void olderDatabaseAsks();
    void newerDatabaseGoesToTheUpdateHook();
    void failingStepKeepsEarlierSteps();
    void groupLeftPartMadeEndsWhole();
    void stepsAfterAGreaterOneRunOnTheirRecord();
    void progressTexts();
    void emptyDatabaseReachesCurrentVersion();
    void oldRowsWithoutPafColumn_data();
    void oldRowsWithoutPafColumn();
    void scriptFileFailsTheStep();
    void guardFacts_data();
    void guardFacts();
    void alreadyThereReadsTheCatalogue_data();
    void alreadyThereReadsTheCatalogue();
    void stepMetadataWaitsForTheStepCommit();
    void seedRowAlreadyThere();
};

void TstVersao::initTestCase()
{
    TestSupport::useTestLockFolder();
}

void TstVersao::catalogueOrderAndCount()
{
    const QStringList steps = catalogue();
    QCOMPARE(TVersaoPAF::GetTotalVersoes(), int(steps.size()));
    // A missing number would give -1 + 1 = 0 and fail the next check. Otherwise this is the count
    // of steps up to and including the reference step.
    const int counted = int(steps.indexOf(kVersaoContadaAte)) + 1;
    QCOMPARE(counted, 1310);
    QCOMPARE(steps.first(), QStringLiteral("1000601"));
    // The program's version, without its dots, has to be the number of the last step. Adding a
    // step therefore means raising kVersaoPrograma with it, or this check fails.
    QCOMPARE(steps.last(), QString::fromLatin1(kVersaoPrograma).remove(QLatin1Char('.')));
    QCOMPARE(TVersaoPAF(*TSistema::GetInstance()).GetVersaoAtual(), steps.last());
    // A set drops duplicates, so equal sizes prove that no number occurs twice.
    QCOMPARE(QSet<QString>(steps.begin(), steps.end()).size(), steps.size());
    // Ascending but for 1900401, which runs between 1900315 and 1900325.
    const int i401 = int(steps.indexOf(QStringLiteral("1900401")));
    QCOMPARE(steps.at(i401 - 1), QStringLiteral("1900315"));
    QCOMPARE(steps.at(i401 + 1), QStringLiteral("1900325"));
    // The two pairs that contain 1900401 are left out because their neighbours were fixed just
    // above; for the second, 1900401 followed by 1900325, the comparison would be false.
    for (int i = 1; i < steps.size(); ++i) {
        if (i == i401 || i == i401 + 1)
            continue;
        QVERIFY2(steps.at(i - 1) < steps.at(i), qPrintable(steps.at(i)));
    }
    int a = 0, b = 0, c = 0;
    // Whatever is neither A nor B is counted as C. The expected 66, 169 and 1075 add up to the
    // 1310 steps counted above, so turning a step from one form to another shows up in two of the
    // figures.
    for (const StepRow &r : VersaoCatalogo::rows().mid(0, counted))
        (r.form == RecordForm::A ? a : r.form == RecordForm::B ? b : c)++;
    for (const StepRow &r : VersaoCatalogo::rows().mid(counted))
        QVERIFY2(r.form == RecordForm::C, r.number);
    QCOMPARE(a, 66);
    QCOMPARE(b, 169);
    QCOMPARE(c, 1075);
}

void TstVersao::yearGates_data()
{
    // Each row gives the two leading digits of the step numbers, how many steps have them, the
    // first and last in running order, and whether the catalogue lists that year as gated.
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("gated");
    QTest::newRow("2010") << "10" << 15 << "1000601" << "1001109" << true;
    QTest::newRow("2014") << "14" << 44 << "1400101" << "1402204" << true;
    QTest::newRow("2018") << "18" << 102 << "1800101" << "1806607" << true;
    QTest::newRow("2019") << "19" << 127 << "1900101" << "1901325" << true;
    QTest::newRow("2022") << "22" << 183 << "2200101" << "2202445" << true;
    QTest::newRow("2023") << "23" << 147 << "2300101" << "2301238" << true;
    // For 24 and 25 the year must be absent from gatedYears(); adding either there would fail the
    // row.
    QTest::newRow("2024 sem portão") << "24" << 110 << "2400101" << "2401345" << false;
    QTest::newRow("2025 sem portão") << "25" << 124 << "2500101" << "2501361" << false;
}

void TstVersao::yearGates()
{
    QFETCH(QString, year);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, gated);
    QStringList ofYear;
    // The upper limit keeps steps added after the reference step out of the figures, so the row
    // for 25 still ends at 2501361 when newer ones exist.
    for (const QString &s : catalogue())
        if (s.startsWith(year) && s <= kVersaoContadaAte)
            ofYear << s;
    QCOMPARE(ofYear.size(), count);
    QCOMPARE(ofYear.first(), first);
    QCOMPARE(ofYear.last(), last);
    QCOMPARE(VersaoCatalogo::gatedYears().contains(year), gated);
}

void TstVersao::stepsRegisteredOnlyForCatalogueNumbers()
{
    const QStringList steps = catalogue();
    // Checks one direction only: a registered step needs a catalogue row, while a catalogue number
    // with nothing registered passes.
    for (const QString &n : Schema::StepLibrary::instance().registeredNumbers())
        QVERIFY2(steps.contains(n), qPrintable(n));
}

// A step's metadata changes wait in its transaction until a data statement or work of the step
// must read them, which commits the step's work so far; a step killed or failing after that
// commit runs again from its start. What comes before the step's last such commit must be
// safe to repeat: guarded statements whose failure the catalogue can show as "already there",
// and unguarded ones that look first or set again.
void TstVersao::stepsSafeToRepeatUpToTheirLastCommit()
{
    // Recognises statements that may run twice by their form. ALTER TABLE T ALTER C SET NOT NULL
    // matches, as it sets the same thing again; ALTER TABLE T ADD C INTEGER does not, since a
    // second run would find the column there, and so needs a guard. An INSERT counts only when it
    // carries a NOT EXISTS test.
    static const QRegularExpression repeatable(
        QStringLiteral("^\\s*(COMMENT\\s+ON|CREATE\\s+OR\\s+ALTER|RECREATE|ALTER\\s+(TRIGGER|PROCEDURE|DOMAIN)|"
                       "ALTER\\s+TABLE\\s+\\w+\\s+ALTER\\s+\\w+\\s+(POSITION|SET\\s+NOT\\s+NULL|DROP\\s+NOT\\s+NULL|SET\\s+DEFAULT|DROP\\s+DEFAULT)|GRANT|"
                       "DELETE|UPDATE|EXECUTE\\s+BLOCK|SET\\s+GENERATOR|INSERT\\s+INTO\\s+\\w+\\s.*\\bNOT\\s+EXISTS\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    // Work in code that looks first or only sets again.
    const QStringList repeatableWork = {QStringLiteral("removeArqMD5"), QStringLiteral("saldoDoUltimoCaixa"),
                                        QStringLiteral("declareFloor")};
    // Offenders are gathered over the whole library, so one run names them all instead of stopping
    // at the first.
    QStringList unsafe;
    const Schema::StepLibrary &lib = Schema::StepLibrary::instance();
    for (const QString &n : lib.registeredNumbers()) {
        // One unit of a step in running order: either the action's work, with an empty sql, or a
        // single statement. The checks below look at work first because the empty text says
        // nothing about it.
        struct Item {
            const Schema::StepAction *action;
            QString sql;
        };
        QList<Item> items;
        // Lays the actions of the step out as one flat list, with an action's work ahead of its
        // own statements. The position in this list stands for the moment of execution.
        for (const Schema::StepAction &a : lib.content(n).actions) {
            if (a.work)
                items.append({&a, QString()});
            for (const QString &sql : a.statements)
                items.append({&a, sql});
        }
        // Where the engine commits inside the step: the first data statement or work after
        // metadata changes.
        qsizetype lastCommit = -1;
        bool pending = false;
        // Replays where commits fall. For CREATE TABLE, INSERT, ALTER TABLE, INSERT, CREATE INDEX
        // the first INSERT commits at 1 and the second at 3, so lastCommit ends as 3. The CREATE
        // INDEX leaves a change pending, but nothing after it forces a commit.
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Item &it = items.at(i);
            const bool readsMetadata = it.action->work || Schema::needsCommittedMetadata(it.sql);
            // A commit happens only if there are metadata changes to read; a data statement with
            // none waiting leaves lastCommit alone.
            if (pending && readsMetadata) {
                lastCommit = i;
                pending = false;
            }
            // Comes after the commit test, so a metadata statement never counts as a change
            // waiting for itself.
            if (!it.action->work && Schema::isDdl(it.sql))
                pending = true;
        }
        // Units before the last commit survive a failure and will run a second time. The unit at
        // lastCommit and those after it are undone with the transaction, so nothing is asked of
        // them. Without any commit lastCommit is -1 and the loop does not run.
        for (qsizetype i = 0; i < lastCommit; ++i) {
            const Item &it = items.at(i);
            if (it.action->work) {
                if (!repeatableWork.contains(it.action->workName))
                    unsafe << n + QLatin1Char(' ') + it.action->workName;
            } else if (it.action->guard == Schema::Guard::None) {
                // With no guard a repeated failure would stop the step, so the form of the
                // statement itself has to allow a second run.
                if (!repeatable.match(it.sql).hasMatch())
                    unsafe << n + QLatin1Char(' ') + it.sql.simplified().left(60);
            } else if (Schema::expectedFacts(it.sql).isEmpty() && !repeatable.match(it.sql).hasMatch()) {
                // A guard helps only if the catalogue can prove that the work was done. A change
                // of type has no such fact and no repeatable form, so it is reported here even
                // when guarded.
                unsafe << n + QStringLiteral(" guarded, no catalogue fact: ") + it.sql.simplified().left(60);
            }
        }
    }
    QVERIFY2(unsafe.isEmpty(), qPrintable(unsafe.join(QLatin1Char('\n'))));
}

void TstVersao::mascara_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("masked");
    // The digits are grouped two, three, two: 2501335 becomes 25, 013 and 35.
    QTest::newRow("atual") << "2501335" << "25.013.35";
    QTest::newRow("mais nova") << "2501340" << "25.013.40";
    // Leading zeros have to survive, so the number must be handled as text.
    QTest::newRow("vazia") << "0000000" << "00.000.00";
}

void TstVersao::mascara()
{
    QFETCH(QString, raw);
    QFETCH(QString, masked);
    QCOMPARE(TVersao::mascara(raw), masked);
}

void TstVersao::splitScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    // The semicolon stays with the statement it ends, and the blank after it becomes the start of
    // the next one: the second statement begins with a space.
    QTest::newRow("dois comandos") << "update A set X = 1; update B set Y = 2;"
                                   << QStringList{"update A set X = 1;", " update B set Y = 2;"};
    // The comment is removed but the blank that followed it is kept, hence the leading space.
    QTest::newRow("comentário antes") << "/* cria */ create table T (A integer);"
                                      << QStringList{" create table T (A integer);"};
}

void TstVersao::splitScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(TVersao::splitScript(script), statements);
}

void TstVersao::upToDateAsksNothing()
{
    VersionedDatabase db;
    // Counted before the run, so that a record added by a run with nothing to do would be noticed.
    const int before = int(readVersao(db.path()).size());
    VersaoRecorder rec;
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.setInteraction(&rec);
    QCOMPARE(engine.Atualiza(db.path()), 1);
    QVERIFY(rec.confirms.isEmpty());
    QCOMPARE(rec.progressRuns, 0);
    QCOMPARE(readVersao(db.path()).size(), before);
}

// A database at the program's version that names this machine with another address gets the
// machine's address again; one that names another machine keeps its row.
void TstVersao::upToDateRenewsTheAddressOfThisMachine_data()
{
    QTest::addColumn<QString>("maquina");
    QTest::addColumn<bool>("renova");
    // The name comes from the same function the engine's result is compared with, so the row holds
    // on whatever machine runs the tests.
    QTest::newRow("esta máquina, outro endereço") << TVersao::GetMaquinaLocal() << true;
    QTest::newRow("outra máquina") << QStringLiteral("OUTRA-MAQUINA") << false;
}
void TstVersao::upToDateRenewsTheAddressOfThisMachine()
{
    QFETCH(QString, maquina);
    QFETCH(bool, renova);
    VersionedDatabase db;
    const QString atual = TVersaoPAF(*TSistema::GetInstance()).GetVersaoAtual();
    // VRS_IPA holds the address, a bar and the machine name. The address used here has to differ
    // from the machine's own, or the renewal could not be told from an untouched row.
    const QString antigo = QStringLiteral("10.255.255.1|") + maquina;
    // Both values go into one arg() call, which fills the two places in a single pass; a percent
    // sign in the machine name is then not taken for a place mark.
    exec(db.path(), QStringLiteral("update VERSAO set VRS_IPA = '%1' where VRS_PAF = '%2'").arg(antigo, atual));
    VersaoRecorder rec;
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.setInteraction(&rec);
    QCOMPARE(engine.Atualiza(db.path()), 1);
    QString ipa;
    // If no row carries the current version, ipa stays empty and the comparison below fails.
    for (const VersaoRow &r : readVersao(db.path()))
        if (r.paf == atual)
            ipa = r.ipa;
    QCOMPARE(ipa, renova ? TVersao::GetIPLocal() + QLatin1Char('|') + TVersao::GetMaquinaLocal() : antigo);
}

void TstVersao::olderDatabaseAsks_data()
{
    QTest::addColumn<QString>("versao");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("result");
    // An older build of the program's own release: its step before the last, or the release's
    // first build when the release has only the one step.
    const QString programa = QString::fromLatin1(kVersaoPrograma).remove(QLatin1Char('.'));
    // Starts at the 00 build and is overwritten by each earlier step with the same five leading
    // digits, so the last one in running order wins. If the program were 2501361, only numbers
    // starting with 25013 would count; if that were the release's sole step, 2501300 would remain.
    QString build = programa.left(5) + QStringLiteral("00");
    for (const QString &s : catalogue())
        if (s < programa && s.left(5) == programa.left(5))
            build = s;
    QTest::newRow("build, sim") << build << true << kBuild << 3;
    QTest::newRow("build, não") << build << false << kBuild << 4;
    // 2401345 differs from the program within the first five digits, which calls for the longer
    // question instead of the build one.
    QTest::newRow("versão, sim") << "2401345" << true << kVersao << 3;
    QTest::newRow("versão, não") << "2401345" << false << kVersao << 4;
}

void TstVersao::olderDatabaseAsks()
{
    QFETCH(QString, versao);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(int, result);
    VersionedDatabase db(versao);
    // The newest row left stands for that version.
    exec(db.path(), QStringLiteral("update VERSAO set VRS_PAF = '%1' where VRS_COD = '1000496' and VRS_PAF = "
                                   "(select max(VRS_PAF) from VERSAO where VRS_COD = '1000496')")
                        .arg(versao));
    const QList<VersaoRow> before = readVersao(db.path());
    VersaoRecorder rec;
    rec.answer = answer;
    FakeAtualizacaoPrograma atualizacao;
    TVersaoPAF engine(*TSistema::GetInstance(), QString(), atualizacao);
    engine.setInteraction(&rec);
    QCOMPARE(engine.Atualiza(db.path()), result);
    // Comparing whole lists also proves that the question was put exactly once.
    QCOMPARE(rec.confirms, QStringList{question});
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join('|')));
    // The executable's digest follows every run of the catalogue, and only a run.
    QCOMPARE(atualizacao.digestos, answer ? 1 : 0);
    const QList<VersaoRow> after = readVersao(db.path());
    if (!answer) {
        QCOMPARE(rec.progressRuns, 0);
        QCOMPARE(after.size(), before.size());
        return;
    }
    // Exactly the steps above the old version, each of the current record form.
    QStringList expected;
    // Built from the catalogue instead of a fixed list, so the test keeps its meaning when steps
    // are added.
    for (const QString &s : catalogue())
        if (s > versao)
            expected << s;
    // The total also shows that the run removed no older record and wrote none twice.
    QCOMPARE(after.size(), before.size() + expected.size());
    QStringList added;
    for (const VersaoRow &r : after) {
        if (r.cod == QLatin1String("1000496") && r.paf > versao) {
            added << r.paf;
            QCOMPARE(r.par.toInt(), 1);
            QCOMPARE(r.tpa.toInt(), 1);
            // The bar separates address and machine name, so its presence shows that the step
            // recorded where it ran.
            QVERIFY(r.ipa.contains(QLatin1Char('|')));
        }
    }
    // The records come sorted by VRS_PAF and the expected ones in running order. The lists can be
    // compared directly because the steps above these starting versions run in ascending order.
    QCOMPARE(added, expected);
    QCOMPARE(rec.finalText, QStringLiteral("Atualização foi concluída com sucesso."));
}

void TstVersao::newerDatabaseGoesToTheUpdateHook()
{
    VersionedDatabase db;
    // Puts in a record with a number above the program's last step, as a later program would have
    // left it.
    exec(db.path(), QStringLiteral("insert into VERSAO (VRS_COD, VRS_PAF, VRS_PAR, VRS_TPA) "
                                   "values ('1000496', '2509990', 1, 1)"));
    VersaoRecorder rec;
    FakeAtualizacaoPrograma atualizacao;
    TVersaoPAF engine(*TSistema::GetInstance(), QString(), atualizacao);
    engine.setInteraction(&rec);
    QCOMPARE(engine.Atualiza(db.path()), 4);
    // The offer carries the raw number, a bar and the message with the number masked: 2509990 is
    // shown as 25.099.90. One entry means one offer, and the empty confirms below shows that no
    // upgrade question came with it.
    QCOMPARE(atualizacao.ofertas, QStringList{"2509990|O sistema será atualizado para versão 25.099.90"});
    QVERIFY(rec.confirms.isEmpty());
}

void TstVersao::failingStepKeepsEarlierSteps()
{
    VersionedDatabase db(QStringLiteral("2501302"));
    VersaoRecorder rec;
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.setInteraction(&rec);
    // The hook is called with the number of each step about to run, so throwing here imitates a
    // failure at a chosen point without needing a faulty step.
    engine.setBeforeStepHook([](const QString &n) {
        if (n == QLatin1String("2501320"))
            throw FbError(QStringLiteral("falha provocada"));
    });
    QCOMPARE(engine.Atualiza(db.path()), 4);
    QCOMPARE(rec.errors, QStringList{QStringLiteral("Erro na atualização do banco: falha provocada")});
    // Starts empty, which sorts below every number. The highest record must be 2501315, the step
    // just before the failing one: finished steps stay recorded and the failing one is not.
    QString max;
    for (const VersaoRow &r : readVersao(db.path()))
        max = qMax(max, r.paf);
    QCOMPARE(max, QStringLiteral("2501315"));
    // The database is online and takes new attachments.
    FbDatabase again;
    FbConnectParams p;
    p.database = db.path();
    p.password = QStringLiteral("masterkey");
    again.attach(p);
    QVERIFY(again.isAttached());
    // The next start resumes from the last complete step.
    engine.setBeforeStepHook({});
    // The recorder still holds the error of the first run; without clearing it the last check
    // would fail even after a good second run.
    rec.errors.clear();
    QCOMPARE(engine.Atualiza(db.path()), 3);
    QVERIFY(rec.errors.isEmpty());
}

// A key over a table's rows commits apart from the rest of its group: a run killed between the
// two commits left the old key of VERSAO dropped and the new one not made. The next run makes it.
void TstVersao::groupLeftPartMadeEndsWhole()
{
    TestSupport::TempDatabase empty;
    // The fixture's own connection is closed first, so that the engine does not have to share the
    // file with it.
    empty.db().detach();
    VersaoRecorder rec;
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.setInteraction(&rec);
    // Stops the first run just ahead of 1200801, so the statements below can put part of its work
    // in place by hand.
    engine.setBeforeStepHook([](const QString &n) {
        if (n == QLatin1String("1200801"))
            throw FbError(QStringLiteral("morto"));
    });
    QCOMPARE(engine.Atualiza(empty.path()), 4);
    // Together with the next statement this copies the half-made state: VRS_PAF is there, the old
    // primary key is gone and the new one is missing. The second run has to get past the column
    // and the dropped key and still make the new key.
    exec(empty.path(), QStringLiteral("ALTER TABLE VERSAO ADD VRS_PAF VARCHAR(7) CHARACTER SET ISO8859_1 "
                                      "DEFAULT '1200602' NOT NULL COLLATE PT_PT"));
    exec(empty.path(), QStringLiteral("ALTER TABLE VERSAO DROP CONSTRAINT PK_VRS_COD"));
    engine.setBeforeStepHook({});
    rec.errors.clear();
    QCOMPARE(engine.Atualiza(empty.path()), 3);
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join('|')));
    FbDatabase db;
    FbConnectParams p;
    p.database = empty.path();
    p.password = QStringLiteral("masterkey");
    db.attach(p);
    FbTransaction tr(db);
    // Reads the columns of whatever primary key VERSAO has. list() returns a row even when there
    // is no key, so a missing key shows up in the text comparison and not in next().
    FbStatement key(tr, QStringLiteral("select list(trim(s.RDB$FIELD_NAME), ',') from RDB$RELATION_CONSTRAINTS c "
                                       "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME where "
                                       "c.RDB$RELATION_NAME = 'VERSAO' and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    key.execute();
    QVERIFY(key.next());
    QCOMPARE(key.value(0).toString(), QStringLiteral("VRS_COD,VRS_PAF"));
    key.close();
    tr.commit();
}

// 1900401 runs before 1900325: a run ended between the two left the database at 1900401, above
// the steps still to run. The next run runs them, and only them.
void TstVersao::stepsAfterAGreaterOneRunOnTheirRecord()
{
    VersionedDatabase db(QStringLiteral("1900401"));
    // By number these steps lie below 1900401, so the constructor kept their records. They have to
    // be deleted separately to give the state of a run that ended right after 1900401.
    exec(db.path(), QStringLiteral("delete from VERSAO where VRS_PAF between '1900325' and '1900350'"));
    VersaoRecorder rec;
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.setInteraction(&rec);
    QCOMPARE(engine.Atualiza(db.path()), 3);
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join('|')));
    QStringList recorded;
    for (const VersaoRow &r : readVersao(db.path()))
        if (r.cod == QLatin1String("1000496"))
            recorded << r.paf;
    // A count of 0 would mean a step passed over because the database already showed a greater
    // number; more than 1 would mean a step recorded again.
    for (const QString &n : catalogue())
        if (n >= QLatin1String("1801001"))
            QVERIFY2(recorded.count(n) == 1, qPrintable(n));
}

void TstVersao::progressTexts()
{
    // The texts come from a class that can be checked without a database or a window.
    TProgressoVersaoRules initial(QStringLiteral("2501335"));
    // The starting text has no accent in its last word, while the running texts matched further
    // down do; each is compared as written.
    QCOMPARE(initial.emProcesso(), QStringLiteral("Atualização 0% concluido."));
    QCOMPARE(initial.versaoNova(), QStringLiteral("25.013.35"));
    QCOMPARE(initial.fail(QStringLiteral("x")), QStringLiteral("Erro na atualização do banco: x"));

    VersionedDatabase db(QStringLiteral("2401345"));
    VersaoRecorder rec;
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.setInteraction(&rec);
    QCOMPARE(engine.Atualiza(db.path()), 3);
    QVERIFY(!rec.progressTexts.isEmpty());
    // Anchored at both ends, so a text with anything before or after the sentence fails. The
    // captured digits are the percentage.
    static const QRegularExpression re(QStringLiteral("^Atualização (\\d+)% concluído\\.$"));
    int last = -1;
    for (const QString &t : rec.progressTexts) {
        const auto m = re.match(t);
        QVERIFY2(m.hasMatch(), qPrintable(t));
        const int p = m.captured(1).toInt();
        // The percentage may repeat but not fall, and it stays below 100: the end is told by the
        // final text alone. Starting last at -1 lets 0 be the first value.
        QVERIFY(p >= last && p < 100);
        last = p;
    }
    QCOMPARE(rec.finalText, QStringLiteral("Atualização foi concluída com sucesso."));
    // A known executable name gives a picture index and an unknown one gives -1, so callers must
    // expect a negative result.
    QCOMPARE(TProgressoVersaoRules::productPicture(QStringLiteral("vezidazozo.exe")), 0);
    QCOMPARE(TProgressoVersaoRules::productPicture(QStringLiteral("outro.exe")), -1);
}

void TstVersao::emptyDatabaseReachesCurrentVersion()
{
    TestSupport::TempDatabase empty;
    empty.db().detach();
    VersaoRecorder rec;
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.setInteraction(&rec);
    QCOMPARE(engine.Atualiza(empty.path()), 3);
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join('|')));
    // An empty database shares no digits with the program, so it gets the question for a new
    // version and not the one for a build.
    QCOMPARE(rec.confirms, QStringList{kVersao});
    const QList<VersaoRow> rows = readVersao(empty.path());
    // Each step leaves one record, whatever its form, so the rows must equal the catalogue in
    // number.
    QCOMPARE(rows.size(), catalogue().size());
    // A second run has to recognise the result as current, return 1 and add no record.
    QCOMPARE(engine.Atualiza(empty.path()), 1);
    QCOMPARE(readVersao(empty.path()).size(), catalogue().size());
}

void TstVersao::oldRowsWithoutPafColumn_data()
{
    QTest::addColumn<QString>("last");
    // The limits are steps of form A on either side of the moment VERSAO gains VRS_PAF, so the
    // version has to be found both without that column and with it.
    QTest::newRow("antes de VRS_PAF") << "1200702";
    QTest::newRow("forma A depois de VRS_PAF") << "1200901";
}

// Databases whose newest rows are of the oldest form read as their newest step.
void TstVersao::oldRowsWithoutPafColumn()
{
    QFETCH(QString, last);
    TestSupport::TempDatabase empty;
    // The base tables come first, because the steps and the inserts into VERSAO build on them.
    for (const QString &sql : Schema::baseStatements())
        empty.db().executeImmediate(sql);
    for (const StepRow &r : VersaoCatalogo::rows()) {
        // Only form A steps up to the limit are applied, so the newest record is one whose number
        // sits in VRS_COD.
        const QString n = QString::fromLatin1(r.number);
        if (r.form != RecordForm::A || n > last)
            continue;
        // The step's own changes, as an older program applied them.
        // Guarded statements failed harmlessly there too; a group stopped at its first failure.
        for (const Schema::StepAction &a : Schema::StepLibrary::instance().content(n).actions) {
            // Repeats the guard rules by hand: an unguarded failure is thrown on, a failure in a
            // Group skips the rest of that action, and with another guard the next statement is
            // tried.
            for (const QString &sql : a.statements) {
                try {
                    empty.db().executeImmediate(sql);
                } catch (const FbError &) {
                    if (a.guard == Schema::Guard::None)
                        throw;
                    // This leaves the loop over the statements only; the step's next action still
                    // runs.
                    if (a.guard == Schema::Guard::Group)
                        break;
                }
            }
        }
        // The number goes into VRS_COD and no other column is named, which is how form A records a
        // step. It is written after the step's changes, so a recorded step is an applied one.
        empty.db().executeImmediate(QStringLiteral("insert into VERSAO (VRS_COD) values ('%1')").arg(n));
    }
    empty.db().detach();
    VersaoRecorder rec;
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.setInteraction(&rec);
    engine.SetUrlConexao(empty.path());
    // The version is read before the upgrade, so an error in reading old records is not mistaken
    // for one in the steps.
    QCOMPARE(engine.GetVersaoNoBanco(), last);
    engine.FreeConexao();
    // The result is kept and the errors are checked first, so a failing run reports the engine's
    // message instead of just a wrong number.
    const int result = engine.Atualiza(empty.path());
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join('|')));
    QCOMPARE(result, 3);
    // A new engine object reads the version from the file, so nothing the first one may have kept
    // can answer for the database.
    TVersaoPAF reread(*TSistema::GetInstance());
    reread.SetUrlConexao(empty.path());
    QCOMPARE(reread.GetVersaoNoBanco(), catalogue().last());
    reread.FreeConexao();
}

void TstVersao::scriptFileFailsTheStep()
{
    VersionedDatabase db;
    QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/script-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("script.sql"));
    {
        // The inner block ends the life of the QFile, which writes out and closes the script
        // before the engine opens it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first statement spans two lines, so the script has to be split at semicolons and not
        // at line ends. The second names a table that does not exist and is the one expected to
        // fail.
        f.write("update PRODUTO set PRO_NOM = 'A'\r\n where PRO_COD = 0;\r\nupdate NAOEXISTE set X = 1;\r\n"
                "delete from TELA;\r\n");
    }
    VersaoRecorder rec;
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.setInteraction(&rec);
    engine.SetUrlConexao(db.path());
    // The script runs inside a step transaction, which the test opens and rolls back itself
    // because Atualiza is not involved here.
    engine.BeginStepTransaction();
    QVERIFY_THROWS_EXCEPTION(FbError, engine.ExecutaScriptArq(file));
    // One message is expected, and it carries the text of the failing statement.
    QCOMPARE(rec.informations, QStringList{QStringLiteral("4 update NAOEXISTE set X = 1;")});
    engine.RollbackStep();
    engine.FreeConexao();
    // A script file that does not exist is passed over: the call must return without throwing,
    // even though the connection has been given up.
    engine.ExecutaScriptArq(dir.filePath(QStringLiteral("nao-existe.sql")));
}

// The catalogue facts a guarded statement's failure must show before it is passed over.
void TstVersao::guardFacts_data()
{
    QTest::addColumn<QString>("sql");
    // A fact is written as a sign, a kind and an object: + for something that must be there, - for
    // something that must be gone. Columns and constraints are named with their table, as in
    // PRODUTO.PRO_B.
    QTest::addColumn<QStringList>("facts");
    // The table alone is the fact; the primary key declared inside it is not listed separately.
    QTest::newRow("tabela") << "CREATE TABLE COLECAO (CLO_COD INTEGER NOT NULL, CONSTRAINT PK_CLO PRIMARY KEY (CLO_COD))"
                            << QStringList{"+relation COLECAO"};
    // The comma in NUMERIC(15,2) must not be taken for the end of a clause; three added columns
    // give three facts.
    QTest::newRow("várias colunas")
        << "ALTER TABLE DOCUMENTOFISCAL ADD DOF_RAZ VARCHAR(50) CHARACTER SET ISO8859_1 COLLATE PT_PT, "
           "ADD DOF_NUM NUMERIC(15,2) DEFAULT 0, ADD DOF_LGM BLOB SUB_TYPE 0 SEGMENT SIZE 80"
        << QStringList{"+column DOCUMENTOFISCAL.DOF_RAZ", "+column DOCUMENTOFISCAL.DOF_NUM",
                       "+column DOCUMENTOFISCAL.DOF_LGM"};
    QTest::newRow("chave estrangeira")
        << "ALTER TABLE RELATORIOR05 ADD CONSTRAINT FK_R05_R04 FOREIGN KEY (R05_NFE, R05_COO) "
           "REFERENCES RELATORIOR04 (R04_NFE, R04_COO) ON DELETE CASCADE"
        << QStringList{"+constraint RELATORIOR05.FK_R05_R04"};
    // Without a constraint name the table is all there is to look by, so the part after the dot is
    // empty.
    QTest::newRow("chave primária sem nome") << "alter table T add primary key (A)" << QStringList{"+primary T."};
    QTest::newRow("índice único") << "CREATE UNIQUE INDEX UK_PRE_REC ON RECEBERPAGTO (PRE_DTA, PRE_PER)"
                                  << QStringList{"+index UK_PRE_REC"};
    QTest::newRow("índice descendente") << "CREATE DESCENDING INDEX IDX_MOV_DTA ON MOVIMENTO (MOV_DTA)"
                                        << QStringList{"+index IDX_MOV_DTA"};
    QTest::newRow("gerador") << "CREATE GENERATOR GEN_COLECAO" << QStringList{"+generator GEN_COLECAO"};
    QTest::newRow("remoção de gatilho") << "DROP TRIGGER TR_MOVIMENTO_AI" << QStringList{"-trigger TR_MOVIMENTO_AI"};
    QTest::newRow("remoção de coluna e de chave")
        << "ALTER TABLE PRODUTO DROP PRO_XYZ, DROP CONSTRAINT FK_PRO_XYZ"
        << QStringList{"-column PRODUTO.PRO_XYZ", "-constraint PRODUTO.FK_PRO_XYZ"};
    // A rename counts as done only when the old name is gone and the new one is there; either
    // alone would fit a different state.
    QTest::newRow("renomear coluna") << "ALTER TABLE PRODUTO ALTER PRO_A TO PRO_B"
                                     << QStringList{"-column PRODUTO.PRO_A", "+column PRODUTO.PRO_B"};
    // The column exists before and after a change of type, so its presence proves nothing and no
    // fact is given.
    QTest::newRow("troca de tipo") << "ALTER TABLE PRODUTO ALTER PRO_NOM TYPE VARCHAR(120)" << QStringList{};
    QTest::newRow("padrão removido") << "ALTER TABLE RELATORIOR04 ALTER R04_HRA DROP DEFAULT"
                                     << QStringList{"-default RELATORIOR04.R04_HRA"};
    QTest::newRow("obrigatória") << "ALTER TABLE PAGARBAIXA ALTER BPA_MCB SET NOT NULL"
                                 << QStringList{"+notnull PAGARBAIXA.BPA_MCB"};
    QTest::newRow("padrão posto") << "ALTER TABLE CHEQUE ALTER CHQ_STS SET DEFAULT 1" << QStringList{};
    // One clause without a fact empties the whole list. Otherwise finding PRO_X would excuse a
    // failure that came from the change of type.
    QTest::newRow("coluna e troca de tipo") << "ALTER TABLE PRODUTO ADD PRO_X INTEGER, ALTER PRO_NOM TYPE VARCHAR(9)"
                                            << QStringList{};
    // An unnamed unique key offers no name to look for, unlike a primary key, of which a table has
    // at most one.
    QTest::newRow("chave única sem nome") << "ALTER TABLE PRODUTO ADD UNIQUE (PRO_NOM)" << QStringList{};
    QTest::newRow("comentário") << "COMMENT ON COLUMN PRODUTO.PRO_NOM IS 'NOME'" << QStringList{};
    QTest::newRow("alteração de dados") << "UPDATE PRODUTO SET PRO_TRI = 'T'" << QStringList{};
}

void TstVersao::guardFacts()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, facts);
    // Indexed by the value of CatalogFact::Kind, so the order has to follow the enumeration; a
    // kind inserted there needs its word at the same place here.
    static const QStringList kinds = {"relation", "column", "index", "constraint", "primary", "generator",
                                      "exception", "domain", "trigger", "procedure", "role", "default", "notnull"};
    QStringList got;
    for (const Schema::CatalogFact &f : Schema::expectedFacts(sql)) {
        const QString kind = kinds.at(int(f.kind));
        // A primary key gets the dot even when its table is empty, so it cannot be printed like a
        // fact that stands without a table.
        const QString what = !f.relation.isEmpty() || f.kind == Schema::CatalogFact::Kind::PrimaryKey
                                 ? f.relation + QLatin1Char('.') + f.name
                                 : f.name;
        got << QString(f.present ? QLatin1Char('+') : QLatin1Char('-')) + kind + QLatin1Char(' ') + what;
    }
    QCOMPARE(got, facts);
}

// A failure passes as "already there" only when every object the statement makes is there,
// or as explained when something it needs is not, as the step's own transaction sees the
// catalogue.
void TstVersao::alreadyThereReadsTheCatalogue_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("there");
    QTest::addColumn<bool>("missing");  // a prerequisite is not there
    QTest::newRow("tabela existente") << "CREATE TABLE PROVA (A INTEGER NOT NULL)" << true << false;
    QTest::newRow("tabela ausente") << "CREATE TABLE OUTRA (A INTEGER)" << false << false;
    // B was committed and C is still pending in the transaction, so this row holds only if the
    // check reads through the step's own transaction.
    QTest::newRow("todas as colunas") << "ALTER TABLE PROVA ADD B INTEGER, ADD C VARCHAR(5)" << true << false;
    // B is there but D is not, and one missing object is enough to refuse the excuse.
    QTest::newRow("uma coluna faltando") << "ALTER TABLE PROVA ADD B INTEGER, ADD D INTEGER" << false << false;
    QTest::newRow("chave existente") << "ALTER TABLE PROVA ADD CONSTRAINT PK_PROVA PRIMARY KEY (A)" << true << false;
    // A key named PK_PROVA does exist, but on another table. The failure is explained by the
    // absence of OUTRA and not by that key.
    QTest::newRow("chave em tabela ausente") << "ALTER TABLE OUTRA ADD CONSTRAINT PK_PROVA PRIMARY KEY (A)" << false
                                             << true;
    QTest::newRow("chave primária sem nome") << "ALTER TABLE PROVA ADD PRIMARY KEY (A)" << true << false;
    QTest::newRow("chave sobre coluna ausente")
        << "ALTER TABLE PROVA ADD CONSTRAINT FK_PROVA_Z FOREIGN KEY (Z) REFERENCES PROVA (A)" << false << true;
    QTest::newRow("referência a tabela ausente")
        << "ALTER TABLE PROVA ADD CONSTRAINT FK_PROVA_B FOREIGN KEY (B) REFERENCES OUTRA (A) ON UPDATE CASCADE"
        << false << true;
    // The key is not there and everything it needs is, so the catalogue explains nothing and a
    // failure has to count as a real one.
    QTest::newRow("chave estrangeira possível")
        << "ALTER TABLE PROVA ADD CONSTRAINT FK_PROVA_B FOREIGN KEY (B) REFERENCES PROVA (A)" << false << false;
    QTest::newRow("índice existente") << "CREATE INDEX IDX_PROVA_B ON PROVA (B)" << true << false;
    QTest::newRow("índice sobre coluna ausente") << "CREATE INDEX IDX_PROVA_Z ON PROVA (Z)" << false << true;
    QTest::newRow("gerador ausente") << "CREATE GENERATOR GEN_PROVA" << false << false;
    // For a DROP, already there means that the object is already gone.
    QTest::newRow("gatilho já removido") << "DROP TRIGGER TR_NENHUM" << true << false;
    QTest::newRow("coluna ainda lá") << "ALTER TABLE PROVA DROP B" << false << false;
    QTest::newRow("troca de tipo") << "ALTER TABLE PROVA ALTER C TYPE VARCHAR(10)" << false << false;
    QTest::newRow("troca de tipo de coluna ausente") << "ALTER TABLE PROVA ALTER Z TYPE VARCHAR(10)" << false
                                                     << true;
}

void TstVersao::alreadyThereReadsTheCatalogue()
{
    QFETCH(QString, sql);
    QFETCH(bool, there);
    QFETCH(bool, missing);
    TestSupport::TempDatabase empty;
    FbTransaction tr(empty.db());
    for (const char *ddl : {"CREATE TABLE PROVA (A INTEGER NOT NULL, B INTEGER)",
                            "ALTER TABLE PROVA ADD CONSTRAINT PK_PROVA PRIMARY KEY (A)",
                            "CREATE INDEX IDX_PROVA_B ON PROVA (B)"}) {
        FbStatement st(tr, QString::fromLatin1(ddl));
        st.execute();
    }
    // Commits the three statements and keeps the transaction usable, so the column added next is
    // the only change still pending.
    tr.commitRetaining();
    // The transaction's own change, not committed yet, counts.
    {
        FbStatement st(tr, QStringLiteral("ALTER TABLE PROVA ADD C VARCHAR(5)"));
        st.execute();
    }
    QCOMPARE(Schema::alreadyThere(tr, sql), there);
    QCOMPARE(Schema::missingPrerequisite(tr, sql), missing);
    // Either reason explains the failure. With neither, the error must not be passed over.
    QCOMPARE(Schema::explainedByCatalogue(tr, sql, FbError(QStringLiteral("falha"))), there || missing);
    tr.rollback();
}

// A step's metadata changes stay in its transaction: a step that fails leaves none of them,
// unless a data statement of the step had to read them, which commits them once.
void TstVersao::stepMetadataWaitsForTheStepCommit()
{
    TestSupport::TempDatabase empty;
    empty.db().detach();
    // Looks from a connection and transaction of its own, so it sees only what the engine has
    // committed and not what waits in the open step.
    auto exists = [&](const char *table) {
        FbDatabase db;
        db.attach(empty.params());
        FbTransaction tr(db);
        FbStatement st(tr, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :N"));
        st.setParam(QStringLiteral("N"), QString::fromLatin1(table));
        st.execute();
        const bool found = st.next() && st.value(0).toInt() > 0;
        st.close();
        tr.commit();
        return found;
    };
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.SetUrlConexao(empty.path());
    engine.BeginStepTransaction();
    // Three metadata statements in a row, each building on the one before, must work together
    // inside the open transaction without forcing a commit.
    engine.ExecuteSQL(QStringLiteral("CREATE TABLE PASSO_A (A INTEGER NOT NULL)"));
    engine.ExecuteSQL(QStringLiteral("ALTER TABLE PASSO_A ADD B INTEGER"));
    engine.ExecuteSQL(QStringLiteral("COMMENT ON COLUMN PASSO_A.B IS 'B'"));
    QVERIFY(!exists("PASSO_A"));
    engine.RollbackStep();
    QVERIFY(!exists("PASSO_A"));

    engine.BeginStepTransaction();
    engine.ExecuteSQL(QStringLiteral("CREATE TABLE PASSO_B (A INTEGER NOT NULL)"));
    // The INSERT has to read the new table, so the engine commits PASSO_B ahead of it. PASSO_C
    // comes after that commit and waits again.
    engine.ExecuteSQL(QStringLiteral("INSERT INTO PASSO_B (A) VALUES (1)"));
    engine.ExecuteSQL(QStringLiteral("CREATE TABLE PASSO_C (A INTEGER NOT NULL)"));
    QVERIFY(exists("PASSO_B"));
    QVERIFY(!exists("PASSO_C"));
    engine.RollbackStep();
    // The rollback undoes only what followed the commit: PASSO_B remains and PASSO_C is gone. This
    // is why the earlier part of a step must be repeatable.
    QVERIFY(exists("PASSO_B"));
    QVERIFY(!exists("PASSO_C"));
    engine.FreeConexao();
}

// A guarded seed row's insert passes over the key it meets, and nothing else.
void TstVersao::seedRowAlreadyThere()
{
    TestSupport::TempDatabase empty;
    empty.db().executeImmediate(QStringLiteral("CREATE TABLE SEMENTE (A INTEGER NOT NULL, B INTEGER NOT NULL, "
                                               "CONSTRAINT PK_SEMENTE PRIMARY KEY (A))"));
    empty.db().executeImmediate(QStringLiteral("INSERT INTO SEMENTE (A, B) VALUES (1, 1)"));
    // Gives true when the statement works or when its failure is an insert meeting an existing
    // key, and false for other failures.
    auto failure = [&](const QString &sql) {
        try {
            empty.db().executeImmediate(sql);
        } catch (const FbError &e) {
            return Schema::rowAlreadyThere(sql, e);
        }
        return true;
    };
    // The row there has B = 1 and this one brings 2. Only the key counts, so the difference does
    // not turn it into a real failure.
    QVERIFY(failure(QStringLiteral("INSERT INTO SEMENTE (A, B) VALUES (1, 2)")));
    // Key 2 is free; the failure comes from B, which may not be null and has no default.
    QVERIFY(!failure(QStringLiteral("INSERT INTO SEMENTE (A) VALUES (2)")));
    QVERIFY(!failure(QStringLiteral("INSERT INTO NENHUMA (A) VALUES (2)")));
    empty.db().executeImmediate(QStringLiteral("INSERT INTO SEMENTE (A, B) VALUES (3, 3)"));
    // This meets the same primary key, moving row 3 onto key 1, but as an UPDATE. The excuse is
    // for inserts only, so the row made just before serves to prove that limit.
    QVERIFY(!failure(QStringLiteral("UPDATE SEMENTE SET A = 1 WHERE A = 3")));
}

PDV_TEST_GUILESS_MAIN(TstVersao)
#include "tst_versao.moc"
