/*
 * Builds the agenda's dates, checks and SQL, and runs the reads and writes on AGENDADORTAREFAS.
 * The static functions work only on their arguments, today's date included, and touch no database,
 * while the other methods open their own transaction on m_db for each call. GravaNova and Altera
 * store what they are given without checking it, so ValidaGravacao has to run before them.
 * Consulta and ConsultaVazia execute nothing: they return the text and the values to bind, and the
 * two must be used together.
 */
#include <registrations/movagendadortarefas_rules.h>

#include <core/fbdatabase.h>
#include <core/transactionguard.h>

#include <algorithm>

MovAgendadorTarefasRules::MovAgendadorTarefasRules(FbDatabase &db) : m_db(db) {}

TOrigem MovAgendadorTarefasRules::IndiceOrigem(int ori)
{
    if (ori == 2)
        return TOrigem::oriColaboradorOcorrencia;
    if (ori == 3)
        return TOrigem::oriReceberOcorrencia;
    return TOrigem::oriManual;
}

// Scheduled 31/03/2024 with months 2 and 4 ticked gives the months 2, 3, 4. February's 29/02/2024
// falls before the scheduled date and moves to 28/02/2025, March keeps day 31 and April is cut to
// day 30. The result is 31/03/2024, 30/04/2024, 28/02/2025.
QList<QDate> MovAgendadorTarefasRules::DatasGeracao(const QDate &agendada, const QList<int> &meses)
{
    QList<int> todos = meses;
    // The own month is added only when it was not ticked, otherwise the task would be written
    // twice on the same date. Repeats already in `meses` are not removed, so the caller passes
    // each month once.
    if (!todos.contains(agendada.month()))
        todos << agendada.month();
    std::sort(todos.begin(), todos.end());
    QList<QDate> datas;
    for (int mes : todos) {
        if (mes < 1 || mes > 12)
            continue;
        const QDate primeiro(agendada.year(), mes, 1);
        QDate d(agendada.year(), mes, std::min(agendada.day(), primeiro.daysInMonth()));
        if (d < agendada) {
            // The month's length is taken again for the next year because February changes: day 29
            // in 2024 becomes day 28 in 2025.
            const QDate seguinte(agendada.year() + 1, mes, 1);
            d = QDate(seguinte.year(), mes, std::min(agendada.day(), seguinte.daysInMonth()));
        }
        datas << d;
    }
    // The first sort ordered the months, but a date moved to the next year now stands before later
    // months of this year, so the dates are sorted as well.
    std::sort(datas.begin(), datas.end());
    return datas;
}

Result<> MovAgendadorTarefasRules::ValidaData(const QDate &agendada, const QDate &hoje)
{
    // Today itself is accepted. An invalid date passes here because ValidaGravacao refuses it with
    // its own text.
    if (agendada.isValid() && agendada < hoje)
        return Failure(QStringLiteral("Data marcada não pode ser menor que a data atual!"));
    return {};
}

// "0830" is read as "08:30:00", while "2460" has the right length but is no time and gives none.
// The length is tested first, so "830" is refused instead of being split as "83" and "0".
std::optional<QTime> MovAgendadorTarefasRules::Hora(const QString &digitos)
{
    const QString d = digitos.trimmed();
    if (d.size() != 4)
        return std::nullopt;
    const QTime t =
        QTime::fromString(d.left(2) + QLatin1Char(':') + d.mid(2) + QStringLiteral(":00"), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// Stops at the first check that fails, so the order of the tests decides which text the user sees
// when several things are missing.
Result<> MovAgendadorTarefasRules::ValidaGravacao(const TarefaAgenda &t)
{
    if (t.AGT_USI <= 0)
        return Failure(QStringLiteral("Favor informar o responsável pela inclusão!"));
    // A customer needs both type and document and AGT_USU is ignored; an employee needs a code
    // above zero. Both cases answer with the same text.
    if (t.paraCliente ? (t.AGT_INF.trimmed().isEmpty() || t.AGT_TIP.trimmed().isEmpty()) : t.AGT_USU <= 0)
        return Failure(QStringLiteral("Favor informar o funcionário para o agendamento!"));
    if (!t.AGT_DTA.isValid())
        return Failure(QStringLiteral("Favor informar a data da tarefa!"));
    // Tests whether a time was given at all, not its value: midnight is an accepted time.
    if (!t.AGT_HOR)
        return Failure(QStringLiteral("Favor informar a hora da tarefa!"));
    if (t.AGT_OBS.trimmed().isEmpty())
        return Failure(QStringLiteral("Favor informar a descrição da tarefa!"));
    return {};
}

// One statement is executed once per date and the commit comes after the last, so a failure on any
// date leaves none of them stored. The dates come from `datas` alone; t.AGT_DTA is not read here.
// With no dates nothing is inserted.
void MovAgendadorTarefasRules::GravaNova(const TarefaAgenda &t, const QList<QDate> &datas, const QDateTime &agora)
{
    TransactionGuard g(m_db);
    FbStatement st(g.transaction(),
                   QStringLiteral("insert into AGENDADORTAREFAS (AGT_COD, AGT_USI, AGT_DTI, AGT_USU, AGT_DTA, AGT_HOR, "
                                  "AGT_OBS, AGT_ORI, AGT_INT, AGT_TIP, AGT_INF) values (gen_id(GEN_AGT_COD, 1), :USI, "
                                  ":DTI, :USU, :DTA, :HOR, :OBS, :ORI, :INT, :TIP, :INF)"));
    for (const QDate &d : datas) {
        st.setParam(QStringLiteral("USI"), t.AGT_USI);
        st.setParam(QStringLiteral("DTI"), agora);
        // Zero marks a customer's task: the list query takes the recipient's name from FUNCIONARIO
        // only when AGT_USU > 0 and from CLIENTE otherwise.
        st.setParam(QStringLiteral("USU"), t.paraCliente ? 0 : t.AGT_USU);
        st.setParam(QStringLiteral("DTA"), d);
        st.setParam(QStringLiteral("HOR"), t.AGT_HOR.value_or(QTime(0, 0)));
        st.setParam(QStringLiteral("OBS"), t.AGT_OBS);
        st.setParam(QStringLiteral("ORI"), CodigoOrigem(t.origem));
        // Zero is stored as null, and in SQL null equals nothing, so such a task is not found by
        // the AGT_INT = :INT condition of a list opened from an origin.
        st.setParam(QStringLiteral("INT"), t.AGT_INT ? QVariant(t.AGT_INT) : QVariant());
        st.setParam(QStringLiteral("TIP"), t.AGT_TIP.isEmpty() ? QVariant() : QVariant(t.AGT_TIP));
        st.setParam(QStringLiteral("INF"), t.AGT_INF.isEmpty() ? QVariant() : QVariant(t.AGT_INF));
        st.execute();
    }
    g.commit();
}

namespace {

// The customer lookups are subselects limited to the first row, so a customer found twice neither
// fails the query nor repeats the task. HORA pads both parts, 8:05 becoming "0805". The text ends
// in a space because the caller appends "where" directly.
QString sqlBaseAgenda()
{
    return QStringLiteral(
        "select AGENDADORTAREFAS.*, USI.FUN_NOM as USI_RAZ, "
        "cast(iif(AGT_USU > 0, USU.FUN_NOM, (select first 1 CLI_RAZ from CLIENTE where CLI_TIP = AGT_TIP and "
        "CLI_INF = AGT_INF)) as varchar(60)) as USU_RAZ, "
        "cast(iif(AGT_ORI in (2, 3), (select first 1 CLI_TIP || ' - ' || CLI_INF || ' - ' || coalesce(CLI_RAZ, '') "
        "|| iif(coalesce(CLI_APE, '') <> '', ' - ' || CLI_APE, '') from CLIENTE where CLI_TIP = AGT_TIP and "
        "CLI_INF = AGT_INF), null) as varchar(100)) as COL, "
        "cast(lpad(extract(hour from AGT_HOR), 2, '0') || lpad(extract(minute from AGT_HOR), 2, '0') as "
        "varchar(4)) as HORA, "
        "cast('' as char(1)) as ORI, cast('' as char(1)) as CLI, cast('' as char(1)) as TIT "
        "from AGENDADORTAREFAS left join FUNCIONARIO USI on USI.FUN_COD = AGT_USI "
        "left join FUNCIONARIO USU on USU.FUN_COD = AGT_USU ");
}

// The origin's restriction, the conditions after it joined with "and".
ConsultaAgenda consultaAgenda(const TCamposAgenda *campos, const QStringList &condicoes, const QVariantMap &params)
{
    ConsultaAgenda c;
    QStringList todas;
    if (campos) {
        todas << QStringLiteral("AGT_ORI = :ORI and AGT_INT = :INT");
        c.params.insert(QStringLiteral("ORI"), MovAgendadorTarefasRules::CodigoOrigem(campos->FOrigem));
        c.params.insert(QStringLiteral("INT"), campos->FIntegracao);
        if (campos->FOrigem == TOrigem::oriColaboradorOcorrencia) {
            todas << QStringLiteral("AGT_TIP = :TIP and AGT_INF = :INF");
            c.params.insert(QStringLiteral("TIP"), campos->FTipoCliente);
            c.params.insert(QStringLiteral("INF"), campos->FInscricaoCliente);
        }
    }
    // With no origin these are the only conditions, so the list must not be empty or "where" would
    // be followed straight by "order by". Consulta puts in a situation condition and ConsultaVazia
    // its own.
    todas << condicoes;
    // An equal key would replace the origin's value, so a condition's parameter must not be named
    // ORI, INT, TIP or INF.
    for (auto i = params.cbegin(); i != params.cend(); ++i)
        c.params.insert(i.key(), i.value());
    c.sql = sqlBaseAgenda() + QStringLiteral("where ") + todas.join(QStringLiteral(" and "))
            + QStringLiteral(" order by AGT_DTA, AGT_HOR, AGT_COD");
    return c;
}

} // namespace

ConsultaAgenda MovAgendadorTarefasRules::Consulta(const TCamposAgenda *campos, const FiltroAgenda &filtro)
{
    QStringList condicoes;
    QVariantMap params;
    switch (filtro.situacao) {
    case SituacaoTarefa::EmAberto: condicoes << QStringLiteral("AGT_DTF is null"); break;
    case SituacaoTarefa::Finalizado: condicoes << QStringLiteral("AGT_DTF is not null"); break;
    // True for the rows GravaNova writes, whose key comes from the generator; it filters nothing
    // but keeps the where clause filled.
    case SituacaoTarefa::Ambos: condicoes << QStringLiteral("AGT_COD is not null"); break;
    }
    // Adds the condition and its value together, so that no placeholder is left without a value
    // and no value without its placeholder.
    const auto data = [&](const QDate &d, const char *condicao, const char *nome) {
        if (!d.isValid())
            return;
        condicoes << QLatin1String(condicao);
        params.insert(QLatin1String(nome), d);
    };
    data(filtro.agendadaDe, "AGT_DTA >= :DTA_DE", "DTA_DE");
    data(filtro.agendadaAte, "AGT_DTA <= :DTA_ATE", "DTA_ATE");
    // AGT_DTI holds date and time. Without the cast, a task entered at 15:00 on the last day of
    // the range would fall after that day's midnight and be left out.
    data(filtro.lancadaDe, "cast(AGT_DTI as date) >= :DTI_DE", "DTI_DE");
    data(filtro.lancadaAte, "cast(AGT_DTI as date) <= :DTI_ATE", "DTI_ATE");
    return consultaAgenda(campos, condicoes, params);
}

// Has the same columns and the same origin parameters as Consulta, so a grid can switch between
// the two; only the condition differs, and no row with a key meets it.
ConsultaAgenda MovAgendadorTarefasRules::ConsultaVazia(const TCamposAgenda *campos)
{
    return consultaAgenda(campos, {QStringLiteral("AGT_COD is null")}, {});
}

// A note without a valid date also gives an empty text. For 5 March 2024 the date is written
// '03/05/2024', since Firebird reads a date with slashes as month first. Null numbers become 0 in
// the condition.
QString MovAgendadorTarefasRules::WhereTitulo(int ocorrencia)
{
    FbTransaction tr(m_db);
    FbStatement st(tr, QStringLiteral("select ORE_RDT, ORE_RPE, ORE_RMC, ORE_REC from RECEBEROCORRENCIA "
                                      "where ORE_COD = :COD"));
    st.setParam(QStringLiteral("COD"), ocorrencia);
    st.execute();
    if (!st.next() || !st.value(0).toDate().isValid())
        return QString();
    // Only the stored date and numbers go into the condition.
    return QStringLiteral(" where REC_DTA = '") + st.value(0).toDate().toString(QStringLiteral("MM/dd/yyyy"))
           + QStringLiteral("' ") + QStringLiteral("   and REC_PER = ") + QString::number(st.value(1).toInt())
           + QStringLiteral("   and REC_MCX = ") + QString::number(st.value(2).toInt())
           + QStringLiteral("   and REC_COD = ") + QString::number(st.value(3).toInt());
}

QString MovAgendadorTarefasRules::NomeFuncionario(int codigo)
{
    FbTransaction tr(m_db);
    FbStatement st(tr, QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = :COD"));
    st.setParam(QStringLiteral("COD"), codigo);
    st.execute();
    return st.next() ? st.value(0).toString().trimmed() : QString();
}

// Only outer spaces are removed from the document, so it must be written the way CLI_INF stores
// it, mask included or not.
std::optional<QPair<QString, QString>> MovAgendadorTarefasRules::Cliente(const QString &inscricao)
{
    FbTransaction tr(m_db);
    FbStatement st(tr, QStringLiteral("select first 1 CLI_TIP, CLI_RAZ from CLIENTE where CLI_INF = :INF"));
    st.setParam(QStringLiteral("INF"), inscricao.trimmed());
    st.execute();
    if (!st.next())
        return std::nullopt;
    return QPair<QString, QString>(st.value(0).toString().trimmed(), st.value(1).toString().trimmed());
}

// Origin, integration number and entry time are not in the update and keep their first values. The
// test on AGT_DTF protects a finished task: the update then finds no row, and the caller gets no
// sign of it.
void MovAgendadorTarefasRules::Altera(int codigo, const TarefaAgenda &t)
{
    TransactionGuard g(m_db);
    FbStatement st(g.transaction(),
                   QStringLiteral("update AGENDADORTAREFAS set AGT_USI = :USI, AGT_USU = :USU, AGT_DTA = :DTA, "
                                  "AGT_HOR = :HOR, AGT_OBS = :OBS, AGT_TIP = :TIP, AGT_INF = :INF "
                                  "where AGT_COD = :COD and AGT_DTF is null"));
    st.setParam(QStringLiteral("USI"), t.AGT_USI);
    st.setParam(QStringLiteral("USU"), t.paraCliente ? 0 : t.AGT_USU);
    st.setParam(QStringLiteral("DTA"), t.AGT_DTA);
    st.setParam(QStringLiteral("HOR"), t.AGT_HOR.value_or(QTime(0, 0)));
    st.setParam(QStringLiteral("OBS"), t.AGT_OBS);
    st.setParam(QStringLiteral("TIP"), t.AGT_TIP.isEmpty() ? QVariant() : QVariant(t.AGT_TIP));
    st.setParam(QStringLiteral("INF"), t.AGT_INF.isEmpty() ? QVariant() : QVariant(t.AGT_INF));
    st.setParam(QStringLiteral("COD"), codigo);
    st.execute();
    g.commit();
}

// Setting AGT_DTF is all that finishes a task: from then on it leaves the open list and the due
// count, and Altera no longer changes it.
void MovAgendadorTarefasRules::Finaliza(int codigo, const QDateTime &agora)
{
    TransactionGuard g(m_db);
    FbStatement st(g.transaction(),
                   QStringLiteral("update AGENDADORTAREFAS   set AGT_DTF = :AGT_DTF where AGT_COD = :AGT_COD "));
    st.setParam(QStringLiteral("AGT_DTF"), agora);
    st.setParam(QStringLiteral("AGT_COD"), codigo);
    st.execute();
    g.commit();
}

int MovAgendadorTarefasRules::TarefasVencidas()
{
    // The day is the database server's, through Firebird's 'NOW', whereas ValidaData compares with
    // the date its caller passes.
    FbTransaction tr(m_db);
    FbStatement st(tr, QStringLiteral("select cast(count(AGT_COD) as integer) as QTD from AGENDADORTAREFAS "
                                      "where AGT_DTA <= 'NOW'   and AGT_DTF is null "));
    st.execute();
    return st.next() ? st.value(0).toInt() : 0;
}
