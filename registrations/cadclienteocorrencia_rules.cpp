/*
 * Builds a customer's timeline of notes from the local database and mirrors single notes to the
 * head office, either in its database or through the back-office server. Notas reads the rows and
 * MontaHistorico turns them into display lines, each carrying its note's number so that a line
 * leads back to its note. Local reads go through m_db, while the head-office methods are handed
 * their database or server parameters by the caller. A copy at the head office is found again by
 * branch and local note number, so neither may change between sharing and deleting.
 */
#include <registrations/cadclienteocorrencia_rules.h>

#include <core/fbdatabase.h>
#include <core/transactionguard.h>
#include <registrations/ocorrenciaretaguarda.h>

namespace {

// Twenty-seven spaces push note text and the agenda line to the right of the headline; the longest
// headline, a date with "Bloqueia", takes 21 characters.
const QString kOcorrenciaRecuo(27, QLatin1Char(' '));
// Counts note text only: with the indent, a timeline line reaches 67 characters.
constexpr int kOcorrenciaLargura = 40;

QString ocorrenciaData(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The back office's answer: its status text when it gives one, else the body.
THorseVOOcorrencia voOcorrencia(const NotaOcorrencia &nota, int filial, const QString &inscricao)
{
    // Carries the local note number in FCeo_Int and the date at midnight, since the server's field
    // holds a date and time. The origin and the kind of notice are not sent.
    THorseVOOcorrencia o;
    o.FCeo_Dte = QDateTime(nota.COC_DTE, QTime(0, 0));
    o.FCeo_Fil = filial;
    o.FCeo_Int = nota.COC_COD;
    o.FCeo_Obs = nota.COC_OBS;
    o.fCeo_inf = inscricao;
    return o;
}

} // namespace

CadClienteOcorrenciaRules::CadClienteOcorrenciaRules(FbDatabase &db, const QString &tipo, const QString &inscricao)
    : m_db(db), m_tipo(tipo), m_inscricao(inscricao)
{
}

bool CadClienteOcorrenciaRules::OrigemDoSistema(int origem)
{
    return origem >= 4 && origem <= 8;
}

QString CadClienteOcorrenciaRules::TextoOrigem(int origem)
{
    switch (origem) {
    case 1: return QStringLiteral("Manual");
    case 4: return QStringLiteral("Limite de crédito");
    case 5: return QStringLiteral("Cliente inativo");
    case 6: return QStringLiteral("Cliente ativo");
    case 7: return QStringLiteral("Encerramento de atividade");
    case 8: return QStringLiteral("Estorno do encerramento de atividade");
    default: return QString();
    }
}

QStringList CadClienteOcorrenciaRules::QuebraTexto(const QString &texto)
{
    QString t = texto;
    // CR LF has to be replaced before the lone CR; the other way round, one CR LF would become two
    // breaks and show a false empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas;
    for (const QString &parte : t.split(QLatin1Char('\n'))) {
        // An empty piece would never enter the cutting loop below, so blank lines inside the note
        // are added here.
        if (parte.isEmpty()) {
            linhas << QString();
            continue;
        }
        // The cut goes by length and may split a word: 95 characters give lines of 40, 40 and 15.
        for (int i = 0; i < parte.size(); i += kOcorrenciaLargura)
            linhas << parte.mid(i, kOcorrenciaLargura);
    }
    // A text ending in a break shows no empty line after it.
    if (!linhas.isEmpty() && linhas.last().isEmpty() && t.endsWith(QLatin1Char('\n')))
        linhas.removeLast();
    // One trailing empty line at most is dropped, so "a" followed by two breaks still shows one.
    // An empty text yields a single empty line, because split returns one empty piece and there is
    // no break at the end.
    return linhas;
}

QString CadClienteOcorrenciaRules::TextoCompartilhado(const QString &texto, int filial)
{
    const QString frase = QStringLiteral("Observação compartilhada pela filial ") + QString::number(filial);
    // Running the method on its own result changes nothing, so a note saved twice carries the
    // phrase once.
    if (texto.contains(frase))
        return texto;
    // QuebraTexto treats the CR as a break, which puts the phrase on its own line. It has 37
    // characters before the number, so a branch of up to three digits fits in the 40.
    return frase + QLatin1Char('\r') + texto;
}

QList<NotaOcorrencia> CadClienteOcorrenciaRules::Notas() const
{
    QList<NotaOcorrencia> notas;
    FbTransaction tr(m_db);
    FbStatement st(tr, QStringLiteral("select COC_COD, COC_ORI, COC_DTE, COC_AVS, COC_OBS from CLIENTEOCORRENCIA "
                                      "where COC_TIP = :TIP and COC_INF = :INF order by COC_COD"));
    st.setParam(QStringLiteral("TIP"), m_tipo);
    st.setParam(QStringLiteral("INF"), m_inscricao);
    st.execute();
    while (st.next()) {
        NotaOcorrencia n;
        n.COC_COD = st.value(0).toInt();
        // A null origin counts as 1, "Manual", and so stays outside the range OrigemDoSistema
        // reports.
        n.COC_ORI = st.isNull(1) ? 1 : st.value(1).toInt();
        n.COC_DTE = st.value(2).toDate();
        // MontaHistorico compares the kind with exact one-letter strings, so padding blanks must
        // go.
        n.COC_AVS = st.value(3).toString().trimmed();
        n.COC_OBS = st.value(4).toString();
        notas << n;
    }
    return notas;
}

QList<LinhaOcorrenciaCliente> CadClienteOcorrenciaRules::MontaHistorico(const QList<NotaOcorrencia> &notas) const
{
    QList<LinhaOcorrenciaCliente> linhas;
    FbTransaction tr(m_db);
    // Created once and executed again for each note with new parameters; only the task with the
    // lowest AGT_COD is taken.
    FbStatement agenda(tr, QStringLiteral("select first 1 AGT_DTA, AGT_DTF from AGENDADORTAREFAS where AGT_ORI = 2 "
                                          "and AGT_INT = :INT and AGT_TIP = :TIP and AGT_INF = :INF order by AGT_COD"));
    for (const NotaOcorrencia &n : notas) {
        // Whatever is neither "A" nor "B", an empty kind included, reads as "Normal".
        const QString tipo = n.COC_AVS == QLatin1String("A")   ? QStringLiteral("Adverte")
                             : n.COC_AVS == QLatin1String("B") ? QStringLiteral("Bloqueia")
                                                               : QStringLiteral("Normal");
        linhas << LinhaOcorrenciaCliente{n.COC_AVS, n.COC_COD,
                                         ocorrenciaData(n.COC_DTE) + QStringLiteral(" - ") + tipo};
        // The range starts at 5, not 4: a credit limit note gets no origin line, although
        // OrigemDoSistema counts it as the system's.
        if (n.COC_ORI >= 5 && n.COC_ORI <= 8)
            linhas << LinhaOcorrenciaCliente{QString(), n.COC_COD, TextoOrigem(n.COC_ORI)};
        for (const QString &parte : QuebraTexto(n.COC_OBS))
            linhas << LinhaOcorrenciaCliente{QString(), n.COC_COD, kOcorrenciaRecuo + parte};
        agenda.setParam(QStringLiteral("INT"), n.COC_COD);
        agenda.setParam(QStringLiteral("TIP"), m_tipo);
        agenda.setParam(QStringLiteral("INF"), m_inscricao);
        agenda.execute();
        if (agenda.next()) {
            QString texto =
                kOcorrenciaRecuo + QStringLiteral("Agendado para ") + ocorrenciaData(agenda.value(0).toDate());
            // AGT_DTF stays null until there is an end date, and the line then shows the scheduled
            // date alone.
            if (!agenda.isNull(1))
                texto += QStringLiteral(" - Finalizado em ") + ocorrenciaData(agenda.value(1).toDateTime().date());
            linhas << LinhaOcorrenciaCliente{QString(), n.COC_COD, texto};
        }
        // The cursor is closed before the next note binds its parameters and executes the same
        // statement.
        agenda.close();
        linhas << LinhaOcorrenciaCliente{QString(), n.COC_COD, QString()};
    }
    return linhas;
}

int CadClienteOcorrenciaRules::ProximoCodigo() const
{
    FbTransaction tr(m_db);
    // A highest number of 57 gives 58; on an empty table max is null and coalesce makes the result
    // 1.
    FbStatement st(tr, QStringLiteral("select coalesce(max(COC_COD), 0) + 1 from CLIENTEOCORRENCIA"));
    st.execute();
    return st.next() ? st.value(0).toInt() : 1;
}

int CadClienteOcorrenciaRules::colaboradorMatriz(FbDatabase &matriz) const
{
    FbTransaction tr(matriz);
    FbStatement st(tr, QStringLiteral("select first 1 COL_COD from COLABORADOR where COL_INF = :INF"));
    st.setParam(QStringLiteral("INF"), m_inscricao);
    st.execute();
    // Zero stands for "no collaborator", and both head-office methods stop on it before opening a
    // write transaction.
    return st.next() ? st.value(0).toInt() : 0;
}

Result<> CadClienteOcorrenciaRules::CompartilhaMatriz(FbDatabase &matriz, const NotaOcorrencia &nota, int filial) const
{
    try {
        // Looked up inside the try, so a failure of this first query also comes back as text.
        const int colaborador = colaboradorMatriz(matriz);
        if (colaborador == 0)
            return {};
        TransactionGuard g(matriz);
        // The search shares the transaction of the write it decides on, update or insert.
        FbStatement procura(g.transaction(),
                            QStringLiteral("select first 1 CEO_COD from COLABORADOREMPRESAOCORRENCIA "
                                           "where CEO_COL = :COL and CEO_FIL = :FIL and CEO_INT = :INT"));
        procura.setParam(QStringLiteral("COL"), colaborador);
        procura.setParam(QStringLiteral("FIL"), filial);
        procura.setParam(QStringLiteral("INT"), nota.COC_COD);
        procura.execute();
        const bool existe = procura.next();
        const int codigo = existe ? procura.value(0).toInt() : 0;
        procura.close();
        // Both texts use the same parameter names except :COD, which only the update has; the
        // insert draws its number from the generator instead.
        FbStatement grava(g.transaction(),
                          existe
                              ? QStringLiteral("update COLABORADOREMPRESAOCORRENCIA set CEO_ORI = 1, CEO_DTE = :DTE, "
                                               "CEO_USU = 1, CEO_INT = :INT, CEO_OBS = :OBS where CEO_COL = :COL "
                                               "and CEO_EMP = 1 and CEO_COD = :COD and CEO_FIL = :FIL")
                              : QStringLiteral("insert into COLABORADOREMPRESAOCORRENCIA (CEO_COD, CEO_COL, CEO_EMP, "
                                               "CEO_FIL, CEO_ORI, CEO_DTE, CEO_USU, CEO_INT, CEO_OBS) values "
                                               "(gen_id(GEN_CEO_COD, 1), :COL, 1, :FIL, 1, :DTE, 1, :INT, :OBS)"));
        grava.setParam(QStringLiteral("COL"), colaborador);
        grava.setParam(QStringLiteral("FIL"), filial);
        grava.setParam(QStringLiteral("DTE"), nota.COC_DTE);
        grava.setParam(QStringLiteral("INT"), nota.COC_COD);
        // A text of blanks alone is stored as null, through an invalid QVariant.
        grava.setParam(QStringLiteral("OBS"), nota.COC_OBS.trimmed().isEmpty() ? QVariant() : QVariant(nota.COC_OBS));
        if (existe)
            grava.setParam(QStringLiteral("COD"), codigo);
        grava.execute();
        g.commit();
        return {};
    } catch (const PdvError &e) {
        return Failure(e.message());
    }
}

void CadClienteOcorrenciaRules::ExcluiMatriz(FbDatabase &matriz, const NotaOcorrencia &nota, int filial) const
{
    // Nothing is caught here, unlike in CompartilhaMatriz: a database failure reaches the caller
    // as an exception.
    const int colaborador = colaboradorMatriz(matriz);
    if (colaborador == 0)
        return;
    TransactionGuard g(matriz);
    FbStatement st(g.transaction(), QStringLiteral("delete from COLABORADOREMPRESAOCORRENCIA where CEO_COL = :COL "
                                                   "and CEO_EMP = 1 and CEO_FIL = :FIL and CEO_INT = :INT"));
    st.setParam(QStringLiteral("COL"), colaborador);
    st.setParam(QStringLiteral("FIL"), filial);
    st.setParam(QStringLiteral("INT"), nota.COC_COD);
    st.execute();
    g.commit();
}

Result<> CadClienteOcorrenciaRules::CompartilhaServidor(ParametroRetaguarda p, const NotaOcorrencia &nota,
                                                        int filial) const
{
    return THorseControllerOcorrencia::Incluir(voOcorrencia(nota, filial, m_inscricao), std::move(p));
}

Result<> CadClienteOcorrenciaRules::ExcluiServidor(ParametroRetaguarda p, const NotaOcorrencia &nota, int filial) const
{
    return THorseControllerOcorrencia::Excluir(voOcorrencia(nota, filial, m_inscricao), std::move(p));
}
