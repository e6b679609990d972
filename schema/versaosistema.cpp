// Runs the step catalogue: base step, year gates, the three record forms.
#include <schema/versaosistema.h>

#include <schema/guardproof.h>
#include <schema/steplibrary.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <platform/roots.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>

#ifndef PDV_BLOCOX_CODE
#define PDV_BLOCOX_CODE "0000000000000"
#endif

namespace VersaoCatalogo {

const QStringList &gatedYears()
{
    static const QStringList years = {
        QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
        QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17"),
        QStringLiteral("18"), QStringLiteral("19"), QStringLiteral("20"), QStringLiteral("21"),
        QStringLiteral("22"), QStringLiteral("23")};
    return years;
}

bool forcedCycle(const QString &number)
{
    return number == QLatin1String("1401201") || number == QLatin1String("1401202")
           || Schema::StepLibrary::instance().content(number).forcedCycle;
}

bool afterGreaterNumber(const QString &number)
{
    static const QSet<QString> steps = [] {
        QSet<QString> out;
        QString greatest;
        for (const StepRow &row : rows()) {
            const QString n = QString::fromLatin1(row.number);
            if (n < greatest)
                out.insert(n);
            greatest = qMax(greatest, n);
        }
        return out;
    }();
    return steps.contains(number);
}

} // namespace VersaoCatalogo

namespace {

// The context handed to the work of a step.
class EngineStepContext : public Schema::StepContext {
public:
    EngineStepContext(TVersaoPAF &engine, const QString &number) : m_engine(engine), m_number(number) {}
    QString stepNumber() const override { return m_number; }
    // Work reads and writes with plain statements: the step's metadata changes land first.
    FbTransaction &transaction() override
    {
        m_engine.CommitPendingDdl();
        return m_engine.StepTransaction();
    }
    void executeSql(const QString &sql) override { m_engine.ExecuteSQL(sql); }
    QString programFolder() const override { return m_engine.programFolder(); }
    QString dataFolder() const override { return m_engine.sistema().GetPathDataSistema(); }
    QString userFolder() const override { return m_engine.sistema().GetPathUserSistema(); }
    QString blocoXCode() const override { return m_engine.codigoBlocoX(); }
    void runScriptFile(const QString &path) override { m_engine.ExecutaScriptArq(path); }
    void trace(const QString &text) override { m_engine.GeraLog(text); }
    void afterCommit(std::function<void()> fn) override { m_engine.queueAfterCommit(std::move(fn)); }

private:
    TVersaoPAF &m_engine;
    QString m_number;
};

int registeredItems(const QString &number)
{
    int n = 0;
    for (const Schema::StepAction &a : Schema::StepLibrary::instance().content(number).actions)
        n += a.work ? 1 : int(a.statements.size());
    return n;
}

} // namespace

namespace {
class VersaoSemPrograma : public TVersaoPAF::TAtualizacao {
public:
    bool ofereceAtualizacao(TVersaoPAF &, const QString &versao, const QString &) override
    {
        qWarning("Banco na versão %s, mais nova que o programa: sem atualização do programa nesta execução",
                 qUtf8Printable(versao));
        return false;
    }
    void atualizaDigesto(TVersaoPAF &) override {}
};
} // namespace

TVersaoPAF::TAtualizacao::~TAtualizacao() = default;

TVersaoPAF::TAtualizacao &TVersaoPAF::TAtualizacao::semPrograma()
{
    static VersaoSemPrograma atualizacao;
    return atualizacao;
}

TVersaoPAF::TVersaoPAF(const TSistema &sistema, const QString &NovaVersao)
    : TVersaoPAF(sistema, NovaVersao, TAtualizacao::semPrograma())
{
}

TVersaoPAF::TVersaoPAF(const TSistema &sistema, const QString &NovaVersao, TAtualizacao &atualizacao)
    : TVersao(NovaVersao.isEmpty() ? QString::fromLatin1(kVersaoPrograma).remove(QLatin1Char('.')) : NovaVersao,
              GetTotalVersoes(), true),
      m_codigoBlocoX(QStringLiteral(PDV_BLOCOX_CODE)),
      m_sistema(sistema),
      m_atualizacao(atualizacao)
{
}

int TVersaoPAF::GetTotalVersoes()
{
    return int(VersaoCatalogo::rows().size());
}

QString TVersaoPAF::programFolder() const
{
    return m_programFolder.isEmpty() ? PlatformRoots::programFolder() : m_programFolder;
}

void TVersaoPAF::GetVersaoSistema()
{
    if (interaction())
        interaction()->showHistory(Atual);
}

bool TVersaoPAF::AtualizaExecutavel(const QString &VersaoNova, const QString &Mensagem, bool AtualizadoBanco)
{
    Q_UNUSED(AtualizadoBanco);
    return m_atualizacao.ofereceAtualizacao(*this, VersaoNova, Mensagem);
}

bool TVersaoPAF::AtualizaNFe(const QString &Arquivo)
{
    Q_UNUSED(Arquivo);
    return true;
}

void TVersaoPAF::SetVersaoSistema()
{
    GetConexao();
    ReclaimRelationIds();
    if (GetVersaoNoBanco() == QLatin1String("0000000"))
        runBaseStep();

    const QString anoBanco = GetVersaoNoBanco().left(2);
    const QList<StepRow> &rows = VersaoCatalogo::rows();
    const QStringList &gated = VersaoCatalogo::gatedYears();
    for (qsizetype i = 0; i < rows.size();) {
        const QString ano = QString::fromLatin1(rows.at(i).number, 2);
        qsizetype end = i;
        while (end < rows.size() && QString::fromLatin1(rows.at(end).number, 2) == ano)
            ++end;
        // A year gate skips a whole year older than the database with one comparison.
        if (gated.contains(ano) && anoBanco > ano) {
            SetAtualizacaoVersao(int(end - i));
        } else {
            for (qsizetype k = i; k < end; ++k)
                runStep(rows.at(k));
        }
        i = end;
    }
    m_atualizacao.atualizaDigesto(*this);
}

void TVersaoPAF::runBaseStep()
{
    GeraLog(QStringLiteral("Criando a estrutura base"));
    BeginStepTransaction();
    for (const QString &sql : Schema::baseStatements())
        runGuarded(QStringLiteral("base"), sql);
    CommitStep();
}

bool TVersaoPAF::tableHasRows(const QString &table)
{
    static const QRegularExpression name(QStringLiteral("^[A-Z0-9_$]+$"));
    if (!name.match(table).hasMatch())
        return false;
    FbTransaction &tr = StepTransaction();
    FbStatement exists(tr, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :N"));
    exists.setParam(QStringLiteral("N"), table);
    exists.execute();
    const bool there = exists.next() && exists.value(0).toInt() > 0;
    exists.close();
    if (!there)
        return false;
    // A table this step made is not readable before its commit, and holds no rows yet.
    try {
        FbStatement rows(tr, QStringLiteral("select first 1 1 from %1").arg(table));
        rows.execute();
        const bool any = rows.next();
        rows.close();
        return any;
    } catch (const FbError &) {
        // Unreadable before this step's commit: a table made now, with no rows yet.
        return false;
    }
}

void TVersaoPAF::runGuardedStatement(const QString &sql)
{
    // A key over rows is built at commit, where its refusal would take the whole step with it:
    // it is committed on its own so that its guard sees the refusal.
    if (Schema::buildsIndex(sql) && tableHasRows(Schema::indexedTable(sql))) {
        ExecuteSQLCommitted(sql);
        return;
    }
    ExecuteSQL(sql);
}

void TVersaoPAF::runGuarded(const QString &number, const QString &sql)
{
    try {
        runGuardedStatement(sql);
    } catch (const FbError &e) {
        // Passed over only when the catalogue explains it: what the statement was to make is
        // there, or what it needs is not.
        if (!Schema::explainedByCatalogue(StepTransaction(), sql, e))
            throw;
        GeraLog(number + QStringLiteral(" guarded: ") + e.message());
    }
}

void TVersaoPAF::runStep(const StepRow &row)
{
    if (row.form == RecordForm::C)
        runStepFormC(row);
    else
        runStepFormAB(row);
}

void TVersaoPAF::runActions(const QString &number)
{
    if (m_beforeStep)
        m_beforeStep(number);
    m_afterCommit.clear();
    EngineStepContext context(*this, number);
    for (const Schema::StepAction &action : Schema::StepLibrary::instance().content(number).actions) {
        if (action.work) {
            CommitPendingDdl();
            action.work(context);
            continue;
        }
        switch (action.guard) {
        case Schema::Guard::None:
            for (const QString &sql : action.statements)
                ExecuteSQL(sql);
            break;
        case Schema::Guard::Own:
            for (const QString &sql : action.statements)
                runGuarded(number, sql);
            break;
        case Schema::Guard::Group:
            // A key over a table's rows commits apart from the rest of the group, so a run killed
            // between the two commits leaves the group part made: each statement proves its own.
            if (std::any_of(action.statements.cbegin(), action.statements.cend(), [this](const QString &sql) {
                    return Schema::buildsIndex(sql) && tableHasRows(Schema::indexedTable(sql));
                })) {
                for (const QString &sql : action.statements)
                    runGuarded(number, sql);
                break;
            }
            // The first statement found already made ends the group: the rest came with it.
            for (const QString &sql : action.statements) {
                try {
                    runGuardedStatement(sql);
                } catch (const FbError &e) {
                    if (!Schema::explainedByCatalogue(StepTransaction(), sql, e))
                        throw;
                    GeraLog(number + QStringLiteral(" guarded group: ") + e.message());
                    break;
                }
            }
            break;
        }
    }
}

void TVersaoPAF::runStepFormAB(const StepRow &row)
{
    const QString number = QString::fromLatin1(row.number);
    mVersaoProcedure = number;
    SetProcessoVersao();
    GetConexao();
    if (!(GetVersaoNoBanco() < number))
        return;
    SetProcessoItemVersao(row.items > 0 ? row.items : registeredItems(number) + 1);
    SetShutDown(VersaoCatalogo::forcedCycle(number));
    BeginStepTransaction();
    runActions(number);
    const QString note = row.note ? QString::fromUtf8(row.note) : QString();
    const QDate date(row.date.year, row.date.month, row.date.day);
    if (row.form == RecordForm::A) {
        SetVersaoBanco(number, note, date);
    } else {
        if (mGetIPMaquinaLocal.isEmpty())
            mGetIPMaquinaLocal = GetIPMaquinaLocal();
        SetVersaoBancoPDVPAF(number, note, date, mGetIPMaquinaLocal);
    }
    CommitStep();
    runAfterCommit();
}

bool TVersaoPAF::getProcessaVersao(const QString &mVersao, int mTotalPartes)
{
    Q_UNUSED(mTotalPartes);
    mVersaoProcedure = mVersao;
    if (mGetIPMaquinaLocal.isEmpty())
        mGetIPMaquinaLocal = GetIPMaquinaLocal();
    GetConexao();
    SetProcessoVersao();
    // A run ended between the greater step and these leaves the database above them: their own
    // record says whether they ran.
    if (GetVersaoNoBanco() > mVersao && !VersaoCatalogo::afterGreaterNumber(mVersao)) {
        SetAtualizacaoVersao(1);
        return false;
    }
    SetShutDown(VersaoCatalogo::forcedCycle(mVersao));
    return true;
}

void TVersaoPAF::runStepFormC(const StepRow &row)
{
    const QString number = QString::fromLatin1(row.number);
    if (!getProcessaVersao(number, 1))
        return;
    SetProcessoItemVersao(1);
    if (GetVersaoBancoParte(number) != 0) {
        // Recorded already (the step equal to the database version).
        RollbackStep();
        return;
    }
    runActions(number);
    SetVersaoBancoParte(number, mGetIPMaquinaLocal);
    runAfterCommit();
}

void TVersaoPAF::queueAfterCommit(std::function<void()> fn)
{
    m_afterCommit.append(std::move(fn));
}

void TVersaoPAF::runAfterCommit()
{
    const QList<std::function<void()>> pending = std::move(m_afterCommit);
    m_afterCommit.clear();
    for (const auto &fn : pending)
        fn();
}
