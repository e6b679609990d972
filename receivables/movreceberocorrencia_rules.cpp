/*
 * Reads, lists, checks and writes the occurrences of one receivable title, with no screen
 * involved. The readers run in the database's read transaction, while Grava and Exclui each open
 * and commit a transaction of their own. For display, rows go from Lista to MontaLista, which cuts
 * remarks with QuebraObservacao and gets tasks through a callback, so the text is built without a
 * database. Grava and Exclui run no checks themselves: ValidaGravacao, RecusaAlteracao and
 * RecusaExclusao have to be asked before them.
 */
#include <receivables/movreceberocorrencia_rules.h>

#include <core/fbdatabase.h>
#include <core/transactionguard.h>

#include <QtCore/QRegularExpression>

namespace OcorrenciaReceberRules {

namespace {

// Indents remark and agenda lines, while headings start at column 0. With kLargura, a remark line
// is at most 27 + 73 = 100 characters long.
const QString kRecuo(27, QLatin1Char(' '));
constexpr int kLargura = 73;

QString data(const QDate &d)
{
    // An invalid date gives an empty string.
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString TextoOrigem(int ORE_ORI)
{
    // Any kind other than 3 reads as manual, an unknown one too.
    return ORE_ORI == 3 ? QStringLiteral("Troca de portador") : QStringLiteral("Manual");
}

QStringList QuebraObservacao(const QString &obs)
{
    QStringList linhas;
    int i = 0;
    // Each turn looks at no more than the next 73 characters and moves i past what it used: 100
    // characters without a break give lines of 73 and 27. An empty remark gives no lines.
    while (i < obs.size()) {
        const QString trecho = obs.mid(i, kLargura);
        const int quebra = trecho.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (quebra >= 0) {
            linhas << kRecuo + trecho.left(quebra);
            // In "AB\r\nCD" the break is at 2, so i becomes 3 and the check below moves it to 4,
            // where "CD" starts. The check reads obs and not trecho, because the "\n" may lie just
            // beyond the 73 characters. Two breaks of the same kind in a row still give a line of
            // blanks between them.
            i += quebra + 1;
            // A "\r\n" pair is one break.
            if (obs.at(i - 1) == QLatin1Char('\r') && i < obs.size() && obs.at(i) == QLatin1Char('\n'))
                ++i;
        } else {
            linhas << kRecuo + trecho;
            // trecho holds at least one character here, since i < obs.size(), so the loop always
            // advances.
            i += trecho.size();
        }
    }
    return linhas;
}

QList<LinhaOcorrenciaReceber> MontaLista(const QList<OcorrenciaReceber> &ocorrencias,
                                         const std::function<std::optional<AgendaOcorrencia>(int ORE_COD)> &agenda)
{
    QList<LinhaOcorrenciaReceber> r;
    for (const OcorrenciaReceber &o : ocorrencias) {
        // The heading, text, agenda and blank lines all carry ORE_COD, so any line leads back to
        // its occurrence.
        r << LinhaOcorrenciaReceber{QStringLiteral("M"), o.ORE_COD,
                                    data(o.ORE_DTE) + QStringLiteral(" - ") + TextoOrigem(o.ORE_ORI)};
        for (const QString &l : QuebraObservacao(o.ORE_OBS))
            r << LinhaOcorrenciaReceber{QString(), o.ORE_COD, l};
        // An empty function is accepted and means no agenda lines; calling it unchecked would
        // throw. With a task, a remark of 100 characters takes five lines: heading, two of text,
        // agenda and blank.
        if (const std::optional<AgendaOcorrencia> a = agenda ? agenda(o.ORE_COD) : std::nullopt) {
            QString l = kRecuo + QStringLiteral("Agendado para ") + data(a->AGT_DTA);
            if (a->AGT_DTF.isValid())
                l += QStringLiteral(" - Finalizado em ") + data(a->AGT_DTF);
            r << LinhaOcorrenciaReceber{QString(), o.ORE_COD, l};
        }
        r << LinhaOcorrenciaReceber{QString(), o.ORE_COD, QString()};
    }
    return r;
}

Recusa ValidaGravacao(OcorrenciaReceber &o)
{
    // A remark of blanks counts as empty. The default text is put into the caller's object at
    // once, so it stays there even if a holder check below refuses the save.
    if (o.ORE_OBS.trimmed().isEmpty()) {
        if (o.ORE_ORI != 3)
            return {QString::fromUtf8("Observercação não informada. Favor verificar!"), Campo::Observacao};
        o.ORE_OBS = QStringLiteral("TROCA DE PORTADOR");
    }
    // 0 stands for no holder. A change from 4 to 4 is refused, while one from 0 to 4 passes, so a
    // title without a holder can be given its first one.
    if (o.ORE_ORI == 3) {
        if (o.ORE_LZT == 0)
            return {QStringLiteral("Informe o portador!"), Campo::Portador};
        if (o.ORE_LZT == o.ORE_LZA)
            return {QString::fromUtf8("Não é possivel alteração para o mesmo portador!"), Campo::Portador};
    }
    // A Recusa with empty texto means the save may go on.
    return {};
}

QString RecusaAlteracao(const OcorrenciaReceber &o)
{
    // An empty string means the change is allowed; the same holds for RecusaExclusao.
    return o.ORE_ORI == 3 ? QString::fromUtf8("Alteração de troca de portador não permitida!") : QString();
}

QString RecusaExclusao(const OcorrenciaReceber &o)
{
    return o.ORE_ORI == 3 ? QString::fromUtf8("Exclusão não permitida para essa ocorrência!") : QString();
}

std::optional<TCamposReceberOcorrencia> CamposDaOcorrencia(FbDatabase &db, int ORE_COD, const QString &tipo,
                                                           const QString &inscricao)
{
    // ORE_STS is not tested, so an occurrence marked "I" still leads to its title. The customer is
    // not looked up: tipo and inscricao pass through unchanged.
    FbStatement st(
        db.readTransaction(),
        QStringLiteral("select ORE_RDT, ORE_RPE, ORE_RMC, ORE_REC from RECEBEROCORRENCIA where ORE_COD = ?"));
    st.setParam(0, ORE_COD);
    st.execute();
    if (!st.next())
        return std::nullopt;
    TCamposReceberOcorrencia c;
    c.DataBaseReceber = st.value(0).toDate();
    c.PeriodoReceber = st.value(1).toInt();
    c.MovimentoReceber = st.value(2).toInt();
    c.CodigoReceber = st.value(3).toInt();
    c.TipoCliente = tipo;
    c.InscricaoCliente = inscricao;
    return c;
}

QList<OcorrenciaReceber> Lista(FbDatabase &db, const TCamposReceberOcorrencia &campos)
{
    FbStatement st(db.readTransaction(),
                   QStringLiteral("select ORE_COD, ORE_DTE, ORE_OBS, ORE_ORI, ORE_STS, ORE_CRO, ORE_LZA, ORE_LZT "
                                  "from RECEBEROCORRENCIA where ORE_RDT = ? and ORE_RPE = ? and ORE_RMC = ? "
                                  "and ORE_REC = ? and ORE_STS <> 'I' order by ORE_COD"));
    st.setParam(0, campos.DataBaseReceber);
    st.setParam(1, campos.PeriodoReceber);
    st.setParam(2, campos.MovimentoReceber);
    st.setParam(3, campos.CodigoReceber);
    st.execute();
    QList<OcorrenciaReceber> r;
    // The values fill the struct by position, so the select's column order must follow the member
    // order of OcorrenciaReceber. A null holder is read as 0.
    while (st.next())
        r << OcorrenciaReceber{st.value(0).toInt(), st.value(1).toDate(),   st.value(2).toString(),
                               st.value(3).toInt(), st.value(4).toString(), st.value(5).toInt(),
                               st.value(6).toInt(), st.value(7).toInt()};
    return r;
}

std::optional<std::pair<int, QString>> PortadorDoTitulo(FbDatabase &db, const TCamposReceberOcorrencia &campos)
{
    // The inner join drops a title whose REC_LZT is null or has no row in LOCALIZACAOTITULO, so
    // both cases end as nullopt, like a title that is not found.
    FbStatement st(db.readTransaction(),
                   QStringLiteral("select REC_LZT, LZT_NOM from RECEBER "
                                  "inner join LOCALIZACAOTITULO on LZT_COD = REC_LZT "
                                  "where REC_DTA = ? and REC_PER = ? and REC_MCX = ? and REC_COD = ?"));
    st.setParam(0, campos.DataBaseReceber);
    st.setParam(1, campos.PeriodoReceber);
    st.setParam(2, campos.MovimentoReceber);
    st.setParam(3, campos.CodigoReceber);
    st.execute();
    if (!st.next())
        return std::nullopt;
    return std::pair{st.value(0).toInt(), st.value(1).toString().trimmed()};
}

std::optional<std::pair<QString, bool>> Portador(FbDatabase &db, int LZT_COD)
{
    FbStatement st(db.readTransaction(),
                   QStringLiteral("select LZT_NOM, LZT_SIT from LOCALIZACAOTITULO where LZT_COD = ?"));
    st.setParam(0, LZT_COD);
    st.execute();
    if (!st.next())
        return std::nullopt;
    // Only "I" makes a holder inactive; any other value, null included, counts as active.
    return std::pair{st.value(0).toString().trimmed(), st.value(1).toString() != QLatin1String("I")};
}

std::optional<AgendaOcorrencia> Agenda(FbDatabase &db, int ORE_COD)
{
    // An occurrence may have several tasks; the one with the highest AGT_COD is taken. AGT_ORI has
    // to be matched too, because AGT_INT alone does not say what kind of record the number belongs
    // to.
    FbStatement st(
        db.readTransaction(),
        QStringLiteral("select first 1 AGT_DTA, AGT_DTF from AGENDADORTAREFAS where AGT_ORI = ? and AGT_INT = ? "
                       "order by AGT_COD desc"));
    st.setParam(0, kOrigemAgenda);
    st.setParam(1, ORE_COD);
    st.execute();
    if (!st.next())
        return std::nullopt;
    // A null AGT_DTF becomes an invalid date, which makes MontaLista leave out the "Finalizado em"
    // part.
    return AgendaOcorrencia{st.value(0).toDate(), st.value(1).toDateTime().date()};
}

void Grava(FbDatabase &db, const TCamposReceberOcorrencia &campos, OcorrenciaReceber &o, const QDate &hoje)
{
    TransactionGuard g(db);
    FbTransaction &t = g.transaction();
    // Generators stand outside transaction control in Firebird, so a number drawn for a write that
    // fails is not given back and gaps can appear.
    const int cro = int(t.generatorValue(QStringLiteral("GEN_PRS_CRO")));
    if (o.ORE_COD == 0) {
        const int cod = int(t.generatorValue(QStringLiteral("GEN_ORE_COD")));
        FbStatement st(t, QStringLiteral("insert into RECEBEROCORRENCIA (ORE_COD, ORE_RDT, ORE_RPE, ORE_RMC, ORE_REC, "
                                         "ORE_DTE, ORE_OBS, ORE_ORI, ORE_STS, ORE_CRO, ORE_LZA, ORE_LZT) "
                                         "values (?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, ?, ?)"));
        // Eleven values for twelve columns, since ORE_STS is the literal 'A' in the statement.
        // Their order must follow the placeholders. Holders of 0 are written as null, which Lista
        // reads back as 0.
        const QVariantList v{cod,
                             campos.DataBaseReceber,
                             campos.PeriodoReceber,
                             campos.MovimentoReceber,
                             campos.CodigoReceber,
                             hoje,
                             o.ORE_OBS,
                             o.ORE_ORI,
                             cro,
                             o.ORE_LZA ? QVariant(o.ORE_LZA) : QVariant(),
                             o.ORE_LZT ? QVariant(o.ORE_LZT) : QVariant()};
        for (int i = 0; i < v.size(); ++i)
            st.setParam(i, v.at(i));
        st.execute();
        o.ORE_COD = cod;
        o.ORE_DTE = hoje;
        o.ORE_STS = QStringLiteral("A");
    } else {
        // Only the remark and the stamp change. Date, kind and holders in the table stay as
        // inserted, whatever o holds, and campos and hoje are not used on this path.
        FbStatement st(t, QStringLiteral("update RECEBEROCORRENCIA set ORE_OBS = ?, ORE_CRO = ? where ORE_COD = ?"));
        st.setParam(0, o.ORE_OBS);
        st.setParam(1, cro);
        st.setParam(2, o.ORE_COD);
        st.execute();
    }
    g.commit();
    o.ORE_CRO = cro;
}

void Exclui(FbDatabase &db, int ORE_COD)
{
    TransactionGuard g(db);
    FbTransaction &t = g.transaction();
    // The row stays in the table; Lista leaves it out by its ORE_STS.
    FbStatement st(t, QStringLiteral("update RECEBEROCORRENCIA set ORE_STS = 'I', ORE_CRO = ? where ORE_COD = ?"));
    st.setParam(0, int(t.generatorValue(QStringLiteral("GEN_PRS_CRO"))));
    st.setParam(1, ORE_COD);
    st.execute();
    g.commit();
}

} // namespace OcorrenciaReceberRules
