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

QList<QDate> MovAgendadorTarefasRules::DatasGeracao(const QDate &agendada, const QList<int> &meses)
{
    QList<int> todos = meses;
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
            const QDate seguinte(agendada.year() + 1, mes, 1);
            d = QDate(seguinte.year(), mes, std::min(agendada.day(), seguinte.daysInMonth()));
        }
        datas << d;
    }
    std::sort(datas.begin(), datas.end());
    return datas;
}

Result<> MovAgendadorTarefasRules::ValidaData(const QDate &agendada, const QDate &hoje)
{
    if (agendada.isValid() && agendada < hoje)
        return Failure(QStringLiteral("Data marcada não pode ser menor que a data atual!"));
    return {};
}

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

Result<> MovAgendadorTarefasRules::ValidaGravacao(const TarefaAgenda &t)
{
    if (t.AGT_USI <= 0)
        return Failure(QStringLiteral("Favor informar o responsável pela inclusão!"));
    if (t.paraCliente ? (t.AGT_INF.trimmed().isEmpty() || t.AGT_TIP.trimmed().isEmpty()) : t.AGT_USU <= 0)
        return Failure(QStringLiteral("Favor informar o funcionário para o agendamento!"));
    if (!t.AGT_DTA.isValid())
        return Failure(QStringLiteral("Favor informar a data da tarefa!"));
    if (!t.AGT_HOR)
        return Failure(QStringLiteral("Favor informar a hora da tarefa!"));
    if (t.AGT_OBS.trimmed().isEmpty())
        return Failure(QStringLiteral("Favor informar a descrição da tarefa!"));
    return {};
}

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
        st.setParam(QStringLiteral("USU"), t.paraCliente ? 0 : t.AGT_USU);
        st.setParam(QStringLiteral("DTA"), d);
        st.setParam(QStringLiteral("HOR"), t.AGT_HOR.value_or(QTime(0, 0)));
        st.setParam(QStringLiteral("OBS"), t.AGT_OBS);
        st.setParam(QStringLiteral("ORI"), CodigoOrigem(t.origem));
        st.setParam(QStringLiteral("INT"), t.AGT_INT ? QVariant(t.AGT_INT) : QVariant());
        st.setParam(QStringLiteral("TIP"), t.AGT_TIP.isEmpty() ? QVariant() : QVariant(t.AGT_TIP));
        st.setParam(QStringLiteral("INF"), t.AGT_INF.isEmpty() ? QVariant() : QVariant(t.AGT_INF));
        st.execute();
    }
    g.commit();
}

QString MovAgendadorTarefasRules::SqlLista(const TCamposAgenda *campos)
{
    QString sql = QStringLiteral(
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
    if (!campos)
        return sql + QStringLiteral("where AGT_DTF is null order by AGT_DTA, AGT_HOR, AGT_COD");
    sql += QStringLiteral("where AGT_ORI = :ORI and AGT_INT = :INT ");
    if (campos->FOrigem == TOrigem::oriColaboradorOcorrencia)
        sql += QStringLiteral("and AGT_TIP = :TIP and AGT_INF = :INF ");
    return sql + QStringLiteral("order by AGT_DTA, AGT_HOR, AGT_COD");
}

QString MovAgendadorTarefasRules::NomeFuncionario(int codigo)
{
    FbTransaction tr(m_db);
    FbStatement st(tr, QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = :COD"));
    st.setParam(QStringLiteral("COD"), codigo);
    st.execute();
    return st.next() ? st.value(0).toString().trimmed() : QString();
}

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
    FbTransaction tr(m_db);
    FbStatement st(tr, QStringLiteral("select cast(count(AGT_COD) as integer) as QTD from AGENDADORTAREFAS "
                                      "where AGT_DTA <= 'NOW'   and AGT_DTF is null "));
    st.execute();
    return st.next() ? st.value(0).toInt() : 0;
}
