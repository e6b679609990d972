// Rules of the task agenda: a new task repeated on the same day of other months, the checks of a
// save, finishing a task and the count of due tasks the main frame shows.
#pragma once

#include <core/result.h>
#include <framework/camposagenda.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariantMap>

#include <optional>

class FbDatabase;

// One task of AGENDADORTAREFAS as it is typed.
struct TarefaAgenda {
    int AGT_USI = 0; // employee who enters it
    int AGT_USU = 0; // employee it is for; 0 for a customer
    QDate AGT_DTA;
    std::optional<QTime> AGT_HOR;
    QString AGT_OBS;
    TOrigem origem = TOrigem::oriManual;
    int AGT_INT = 0;
    QString AGT_TIP, AGT_INF;
    bool paraCliente = false; // recipient "Cliente"
};

// The search box "F12-Consulta": the situation and the two date ranges, an empty date left out.
enum class SituacaoTarefa { EmAberto, Finalizado, Ambos };
struct FiltroAgenda {
    SituacaoTarefa situacao = SituacaoTarefa::EmAberto;
    QDate agendadaDe, agendadaAte; // AGT_DTA
    QDate lancadaDe, lancadaAte; // the date of AGT_DTI
};

// The list's statement and the values it binds.
struct ConsultaAgenda {
    QString sql;
    QVariantMap params;
};

// MovAgendadorTarefasRules: made by the agenda on the data module's connection; returns the
// system's texts, never opens a box.
class MovAgendadorTarefasRules {
public:
    explicit MovAgendadorTarefasRules(FbDatabase &db);

    static int CodigoOrigem(TOrigem origem) { return int(origem); }
    // Any stored value other than 2 and 3 counts as manual.
    static TOrigem IndiceOrigem(int ori);
    // The dates of a new task: the same day in every ticked month (1 to 12) of the scheduled
    // date's year, the month's last day where it is shorter, a year later when that falls
    // before the scheduled date. The scheduled date's own month is always among them.
    static QList<QDate> DatasGeracao(const QDate &agendada, const QList<int> &meses);
    // A scheduled date before today: "Data marcada não pode ser menor que a data atual!".
    static Result<> ValidaData(const QDate &agendada, const QDate &hoje);
    // Four typed digits "HHMM" as a time; none for an impossible time ("Horário inválido, favor verificar!").
    static std::optional<QTime> Hora(const QString &digitos);
    // The save's checks in order, with their texts.
    static Result<> ValidaGravacao(const TarefaAgenda &t);

    // The list's statement: every column of the table with the names of who entered it and whom
    // it is for, the customer of an occurrence's task and the time as "HHMM". With an origin the
    // list holds only that origin's tasks (and, for a customer note, that customer's); the
    // search's conditions are joined to it.
    static ConsultaAgenda Consulta(const TCamposAgenda *campos, const FiltroAgenda &filtro);
    // The empty list the search box shows until F12 runs.
    static ConsultaAgenda ConsultaVazia(const TCamposAgenda *campos);
    // The receivable a receivable note's task belongs to, as the receivables screen's condition;
    // empty when the note is gone.
    QString WhereTitulo(int ocorrencia);

    // The employee's name; empty when there is no such employee.
    QString NomeFuncionario(int codigo);
    // A customer by document: its type and name; none when there is no such customer.
    std::optional<QPair<QString, QString>> Cliente(const QString &inscricao);

    // A new task written once per date, all in one transaction, the entry time `agora`.
    void GravaNova(const TarefaAgenda &t, const QList<QDate> &datas, const QDateTime &agora);
    // A changed task: recipient, date, time and text (AGT_USU 0 for a customer).
    void Altera(int codigo, const TarefaAgenda &t);
    // The task finished at `agora` (AGT_DTF); a failure is rolled back and thrown.
    void Finaliza(int codigo, const QDateTime &agora);
    // Open tasks scheduled for today or before: the main frame's counter.
    int TarefasVencidas();

private:
    FbDatabase &m_db;
};
