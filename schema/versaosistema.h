// The step catalogue of the till's database and the engine that runs it.
#pragma once

#include <schema/versao.h>

#include <QtCore/QList>
#include <functional>

class TSistema;

// The program's version: the number of its last upgrade step, with points.
inline constexpr const char *kVersaoPrograma = "25.029.60";

// How a step records itself in VERSAO, by its age:
// A (1000601 … 1200901): VRS_COD = the step, with release note and date;
// B (1300101 … 1800810): VRS_COD "1000496", VRS_PAF = the step, note, date and till address;
// C (1801001 on): VRS_COD "1000496", VRS_PAF = the step, till address, parts 1 of 1.
enum class RecordForm { A, B, C };

struct StepDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// One row of the catalogue. items 0: the item counter is sized from the step's
// registered statements.
struct StepRow {
    const char *number;
    RecordForm form;
    int items;
    const char *note;  // UTF-8; forms A and B only
    StepDate date;
};

namespace VersaoCatalogo {
// Every step in the order the upgrade runs them.
const QList<StepRow> &rows();
// Years whose steps run behind a gate that skips the whole year ("10" … "23").
const QStringList &gatedYears();
// Steps that run the forced shutdown-and-online cycle before their work.
bool forcedCycle(const QString &number);
// Steps the catalogue runs after a step of a greater number (1900325 to 1900350, after 1900401).
bool afterGreaterNumber(const QString &number);
} // namespace VersaoCatalogo

// TVersaoPAF: the engine of this program (VRS_PAF holds the version), holding the
// catalogue. SetVersaoSistema runs the base step on an empty database, then the year
// gates and steps in order, then the executable digest hook.
class TVersaoPAF : public TVersao {
public:
    // The program's side of the upgrade, given at construction: the program update offered for
    // a database newer than the program, and the executable's digest after every catalogue run.
    // The program's is TProgramUpdate (schema/downloadcdn.h).
    class TAtualizacao {
    public:
        virtual ~TAtualizacao();
        // Receives the database version and "O sistema será atualizado para versão " + masked;
        // true when the update started (the program ends).
        virtual bool ofereceAtualizacao(TVersaoPAF &engine, const QString &versao, const QString &mensagem) = 0;
        virtual void atualizaDigesto(TVersaoPAF &engine) = 0;
        // For an engine run outside the program (the tests' template database, benches): it has
        // no executable to digest, and a newer database is refused with a log line.
        static TAtualizacao &semPrograma();
    };

    // sistema: the installation's folders the steps write their files in.
    explicit TVersaoPAF(const TSistema &sistema, const QString &NovaVersao = QString());
    TVersaoPAF(const TSistema &sistema, const QString &NovaVersao, TAtualizacao &atualizacao);
    TAtualizacao &atualizacao() const { return m_atualizacao; }
    const TSistema &sistema() const { return m_sistema; }

    static int GetTotalVersoes();

    void SetVersaoSistema() override;
    void GetVersaoSistema() override;
    bool AtualizaExecutavel(const QString &VersaoNova, const QString &Mensagem,
                            bool AtualizadoBanco) override;
    bool AtualizaNFe(const QString &Arquivo) override;

    void setCodigoBlocoX(const QString &code) { m_codigoBlocoX = code; }
    QString codigoBlocoX() const { return m_codigoBlocoX; }
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    QString programFolder() const;
    // Test seam: called before each step runs its work; may throw to fail the step.
    void setBeforeStepHook(std::function<void(const QString &number)> hook)
    {
        m_beforeStep = std::move(hook);
    }

    // The gate of a form C step: true when the step must be looked at.
    bool getProcessaVersao(const QString &mVersao, int mTotalPartes);
    QString versaoProcedure() const { return mVersaoProcedure; }
    // Work that waits for the running step's commit (StepContext::afterCommit).
    void queueAfterCommit(std::function<void()> fn);

private:
    void runStep(const StepRow &row);
    void runStepFormAB(const StepRow &row);
    void runStepFormC(const StepRow &row);
    void runActions(const QString &number);
    void runBaseStep();
    // Runs a guarded statement: a failure that the catalogue shows as "already there" is
    // passed over, any other ends the step.
    void runGuarded(const QString &number, const QString &sql);
    void runGuardedStatement(const QString &sql);
    bool tableHasRows(const QString &table);
    void runAfterCommit();

    QString mVersaoProcedure;
    QString mGetIPMaquinaLocal;
    QString m_codigoBlocoX;
    QString m_programFolder;
    const TSistema &m_sistema;
    TAtualizacao &m_atualizacao;
    std::function<void(const QString &)> m_beforeStep;
    QList<std::function<void()>> m_afterCommit;
};
