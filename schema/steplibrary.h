// What each upgrade step of the database runs: its statements with their guards and
// the work done in code, registered per area by the steps_<area>.cpp files.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>

class FbDatabase;
class FbTransaction;

namespace Schema {

// How a failing statement is treated. None: the failure ends the step and the whole
// upgrade. Own: a failure the catalogue explains (the object already there, what it needs
// missing: schema/guardproof.h) is passed over and the step goes on; any other ends it.
// Group: the statements run in order under one guard; the first explained failure skips
// the rest of the group and the step goes on after it.
enum class Guard { None, Own, Group };

// What a work callback of a step may use: the step's transaction, and the counted
// statement runner of the engine.
class StepContext {
public:
    virtual ~StepContext() = default;
    virtual QString stepNumber() const = 0;
    virtual FbTransaction &transaction() = 0;
    // Runs one statement in the step's transaction and advances the items counter.
    virtual void executeSql(const QString &sql) = 0;
    // Folder of the program's executable (files beside the program).
    virtual QString programFolder() const = 0;
    // The installation's data folder of the system and the user's folder of it, each ending with
    // its separator (files the steps mirror from the database).
    virtual QString dataFolder() const = 0;
    virtual QString userFolder() const = 0;
    // The program's Bloco X registration code (a value of the build).
    virtual QString blocoXCode() const = 0;
    // Runs fn once the step has committed (files that mirror the step's data); dropped
    // when the step fails.
    virtual void afterCommit(std::function<void()> fn) = 0;
    // Runs a script file of statements in the step's transaction; a failing statement
    // fails the step. A missing file runs nothing.
    virtual void runScriptFile(const QString &path) { Q_UNUSED(path); }
    // A line for the engine's trace (rows a step kept or skipped).
    virtual void trace(const QString &text) { Q_UNUSED(text); }
};

using StepWork = std::function<void(StepContext &)>;

// One entry of a step: a statement list under one guard, or work done in code.
struct StepAction {
    Guard guard = Guard::None;
    QStringList statements;  // one for None/Own, several for Group
    StepWork work;           // set instead of statements for work in code
    QString workName;        // names the work in the schema fingerprint
};

struct StepContent {
    QList<StepAction> actions;
    bool forcedCycle = false;  // forced shutdown and online before the work
};

// Column comments of a table: (column, text) pairs.
using ColumnTexts = QList<QPair<const char *, const char *>>;
class StepBuilder;
void describe(StepBuilder &b, const char *table, const ColumnTexts &texts);

// Fills the content of steps, in the order the calls are made. Unknown step numbers
// are collected so a test can name them.
class StepBuilder {
public:
    StepBuilder &step(const QString &number);
    StepBuilder &run(const QString &sql);
    StepBuilder &guarded(const QString &sql);
    StepBuilder &guardedGroup(const QStringList &sqls);
    StepBuilder &work(const QString &name, StepWork work);
    StepBuilder &forcedCycle();

    QHash<QString, StepContent> takeContents() { return std::move(m_contents); }

private:
    StepContent &current();
    QHash<QString, StepContent> m_contents;
    QString m_current;
};

// The registered content of every step, built once per process from the area files.
class StepLibrary {
public:
    static const StepLibrary &instance();
    // Empty content for a step that only records its number.
    const StepContent &content(const QString &number) const;
    QStringList registeredNumbers() const { return m_contents.keys(); }

private:
    StepLibrary();
    QHash<QString, StepContent> m_contents;
};

// The base step: every table, generator, exception and trigger the program uses that no
// numbered step creates. Runs on a database whose version reads as "0000000".
const QStringList &baseStatements();

// Digest of the base step, the catalogue and every step's statements: a changed schema
// gives another value (cached template databases use it as their key).
QByteArray schemaFingerprint();

// True for statements Firebird applies only at commit (metadata changes).
bool isDdl(const QString &sql);
// True when the statement must see the metadata changes made before it in its step, so
// those are committed first: every statement that is not itself a metadata change.
inline bool needsCommittedMetadata(const QString &sql) { return !isDdl(sql); }

// A field's text as a Brazilian station shows it, as the row digests of the upgrade hash it:
// dates dd/mm/yyyy, times hh:mm:ss, decimals with a comma and no trailing zeros, empty for null.
QString textForm(const QVariant &v);

// The comment of the tax-regime columns ("1 – SIMPLES NACIONAL / ..."): its dash is the en
// dash of the original code page, which the Latin-1 connection holds as the character 0x96.
QString taxRegimeComment();

// A drop of a trigger that looks first: nothing happens where the trigger is gone, so a
// step that failed after it can run again.
QString dropTriggerWhereItExists(const QString &name);

// Area registration functions, called in this order by StepLibrary (steps.cpp).
void addVersaoSteps(StepBuilder &b);
void addNotaFiscalSteps(StepBuilder &b);
void addTrabalhoSteps(StepBuilder &b);
void addPropSistemaSteps(StepBuilder &b);
void addVendasSteps(StepBuilder &b);
void addDavSteps(StepBuilder &b);
void addRelatorioSteps(StepBuilder &b);
void addEstoqueSteps(StepBuilder &b);
void addCaixaSteps(StepBuilder &b);
void addDadosSteps(StepBuilder &b);
void addTabelasFiscaisSteps(StepBuilder &b);
void addPafSteps(StepBuilder &b);
void addPagarSteps(StepBuilder &b);
void addCadastrosSteps(StepBuilder &b);
// After the areas whose tables its triggers read (PAF registers, pre-sale documents).
void addCabecalhoMovimentoSteps(StepBuilder &b);
// Last: a step's grants reach every relation its other statements created.
void addGrantSteps(StepBuilder &b);

// The database account the shop's other programs log in with, which the grants name:
// PDV_SHOP_ACCOUNT, default VIROREZARA; empty when the setting is not a plain identifier.
QString shopAccount();
// The loyalty-card table, created early by the movement triggers' step and again by
// the registration step that introduced it.
QString movimentoLoyaltyTableSql();

} // namespace Schema
