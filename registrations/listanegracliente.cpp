/*
 * Decides whether a customer marked blocked may buy again and keeps that decision as a
 * 20-character entry in the PRS_ELNE setting. AtualizaListaNegraCliente goes from cheap to costly:
 * local settings, the local block mark, the head office's database, then this shop's own titles; a
 * step that settles the matter spares the later ones. The result goes through ListaNegraAtualizada
 * into one locked read and write of the setting. EntradaListaNegra defines the entry's format for
 * the writer and for ListaNegraContem, which only reads.
 */
#include <registrations/listanegracliente.h>

#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>
#include <registrations/validacliente.h>

#include <QtCore/QHash>
#include <QtCore/QVariantList>

namespace {

// A null and a blank value both come out as an empty string, so callers test isEmpty alone.
QString lnTexto(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The overdue condition of a head-office title: due (or extended) more than the category's
// days before today.
const char *const kLnVencido =
    "RECEBER.REC_EMP = 1 and RECEBER.REC_SLD > 0 and CTF_CKD = 'S' "
    "and cast(? as date) - coalesce(RECEBER.REC_DPR, RECEBER.REC_DTV) > coalesce(CTF_DIA, 0) ";

// Brings in the CTF_ columns that kLnVencido tests, so a query that uses the condition needs this
// join too.
const char *const kLnClienteMatriz =
    "join COLABORADOR on COL_COD = RECEBER.REC_COL "
    "join CLIENTE on CLI_EMP = 1 and CLI_COL = COL_COD "
    "join CATEGORIAFINANCEIRA on CTF_COD = CLI_CTF and CTF_EMP = CLI_EMP ";

} // namespace

QString EntradaListaNegra(const QString &Tipo, const QString &Inscricao)
{
    // A type of 1 character and a number of 14 give 15 characters and 5 blanks. The `true` cuts a
    // longer text, since an entry of another length would shift those that follow it.
    return (Tipo.trimmed() + Inscricao.trimmed()).leftJustified(20, QLatin1Char(' '), true);
}

bool ListaNegraContem(const QString &lista, const QString &Tipo, const QString &Inscricao)
{
    // Both sides are compared trimmed. A blank entry is turned away first, because it would equal
    // a blank stretch of the list.
    const QString entrada = EntradaListaNegra(Tipo, Inscricao).trimmed();
    if (entrada.isEmpty())
        return false;
    for (qsizetype i = 0; i < lista.size(); i += 20)
        if (lista.mid(i, 20).trimmed() == entrada)
            return true;
    return false;
}

// A list that already holds the entry is not grown; every entry of the customer leaves it, or one
// left behind by an earlier double release would keep a customer released that has to stay
// blocked.
QString ListaNegraAtualizada(const QString &lista, const QString &entrada, bool liberado)
{
    QString resto = lista;
    if (liberado)
        return resto.contains(entrada) ? resto : resto + entrada;
    // The search starts again after each removal until none is found. `entrada` must not be empty:
    // indexOf would go on finding it at 0.
    for (int i = resto.indexOf(entrada); i >= 0; i = resto.indexOf(entrada))
        resto.remove(i, entrada.size());
    return resto;
}

bool AtualizaListaNegraCliente(FbDatabase &Conexao, const QString &Tipo, const QString &Inscricao,
                               const ConectaMatrizListaNegra &conectaMatriz, const QDate &hoje)
{
    const QString tipo = Tipo.trimmed();
    const QString inscricao = Inscricao.trimmed();
    if (inscricao.isEmpty())
        return false;

    // Each row is kept as PRP_CHA, PRP_STR, PRP_INT: `letra` reads position 0, the shop's number
    // position 2.
    QHash<QString, QVariantList> cfg;
    {
        FbStatement st(Conexao.readTransaction(),
                       QStringLiteral("select PRP_COD, PRP_CHA, PRP_STR, PRP_INT from PROPRIEDADE "
                                      "where PRP_COD in ('PRS_COD', 'PRS_CLC', 'PRS_APIW', 'PRS_ELNE')"));
        st.execute();
        while (st.next())
            cfg.insert(lnTexto(st.value(0)), {st.value(1), st.value(2), st.value(3)});
    }
    const auto letra = [&cfg](const char *chave) {
        const QVariantList l = cfg.value(QLatin1String(chave));
        return l.isEmpty() ? QString() : lnTexto(l.at(0));
    };
    if (letra("PRS_APIW") == QLatin1String("S") || letra("PRS_CLC") == QLatin1String("O"))
        return false;
    // Only the block mark is asked here: no reason is shown.
    TValidaCliente valida(Conexao, nullptr, [] { return std::unique_ptr<FbDatabase>(); });
    // Asked before the head office is connected to, so an unblocked customer costs no remote
    // connection.
    if (!valida.ClienteBloqueado(tipo, inscricao))
        return false;
    const QVariantList cod = cfg.value(QStringLiteral("PRS_COD"));
    const int filial = cod.isEmpty() || cod.at(2).isNull() ? 0 : cod.at(2).toInt();

    std::unique_ptr<FbDatabase> matriz = conectaMatriz ? conectaMatriz() : nullptr;
    if (!matriz)
        return false;

    bool liberado = true;
    {
        // Any row of the three parts keeps the customer blocked: a cheque, the overdue titles of
        // other shops taken together, or an occurrence still in force. With CTF_NRO 2 and CTF_TOL
        // 100, two titles of 60 block, while one title of 150 does not.
        const QString sql =
            QStringLiteral("select COL_TIP, COL_INF from CHEQUE "
                           "join COLABORADOR on COL_COD = CHQ_COL "
                           "join CLIENTE on CLI_EMP = 1 and CLI_COL = COL_COD "
                           "join CATEGORIAFINANCEIRA on CTF_COD = CLI_CTF and CTF_EMP = CLI_EMP "
                           "where CHQ_EMP = 1 and CHQ_STS = '3' and CHQ_DAC is null and CTF_BCS = 'S' "
                           "and COL_TIP = ? and COL_INF = ? "
                           "union all "
                           "select COL_TIP, COL_INF from RECEBER ")
            + QLatin1String(kLnClienteMatriz) + QStringLiteral("where ") + QLatin1String(kLnVencido)
            + QStringLiteral("and RECEBER.REC_FIL <> ? and COL_TIP = ? and COL_INF = ? "
                             "group by COL_TIP, COL_INF, CTF_TOL, CTF_NRO "
                             "having count(*) >= coalesce(CTF_NRO, 0) and sum(RECEBER.REC_SLD) >= coalesce(CTF_TOL, 0) "
                             "union all "
                             "select COL_TIP, COL_INF from COLABORADOREMPRESAOCORRENCIA "
                             "join COLABORADOR on COL_COD = CEO_COL "
                             "where CEO_EMP = 1 and CEO_ORI in (1, 7) and CEO_ABV = 'B' "
                             "and (CEO_DTI is null or CEO_DTI > ?) and COL_TIP = ? and COL_INF = ?");
        FbStatement st(matriz->readTransaction(), sql);
        // In the order of the question marks: two for the cheques, four for the titles, whose date
        // comes first because kLnVencido precedes the shop's number, and three for the
        // occurrences.
        const QVariantList params{tipo, inscricao, hoje, filial, tipo, inscricao, hoje, tipo, inscricao};
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params.at(i));
        st.execute();
        while (st.next())
            if (!lnTexto(st.value(1)).isEmpty())
                liberado = false;
    }
    if (liberado) {
        // This shop's titles as the head office last saw them; a payment taken here since counts.
        struct Chave {
            QVariant dta, per, mcx, par;
        };
        QList<Chave> chaves;
        {
            FbStatement st(matriz->readTransaction(),
                           QStringLiteral("select RECEBER.REC_DTA, RECEBER.REC_PER, RECEBER.REC_MCX, RECEBER.REC_PAR "
                                          "from RECEBER ")
                               + QLatin1String(kLnClienteMatriz) + QStringLiteral("where ") + QLatin1String(kLnVencido)
                               + QStringLiteral("and RECEBER.REC_FIL = ? and COL_TIP = ? and COL_INF = ?"));
            const QVariantList params{hoje, filial, tipo, inscricao};
            for (int i = 0; i < params.size(); ++i)
                st.setParam(i, params.at(i));
            st.execute();
            while (st.next())
                chaves << Chave{st.value(0), st.value(1), st.value(2), st.value(3)};
        }
        // REC_PAR of the head office's row is matched with the shop's own REC_COD. A title not
        // found here, or one with nothing left to pay, does not hold the customer back.
        for (const Chave &c : chaves) {
            FbStatement st(Conexao.readTransaction(),
                           QStringLiteral("select REC_SLD from RECEBER where REC_DTA = ? and REC_PER = ? and "
                                          "REC_MCX = ? and REC_COD = ?"));
            st.setParam(0, c.dta);
            st.setParam(1, c.per);
            st.setParam(2, c.mcx);
            st.setParam(3, c.par);
            st.execute();
            if (st.next() && Currency::fromVariant(st.value(0)) > Currency()) {
                liberado = false;
                break;
            }
        }
    }
    // The head office is let go before the write begins, so the setting's row is not locked while
    // remote queries run.
    matriz->detach();

    TransactionGuard guarda(Conexao);
    QString lista;
    {
        // Read again under the write: another till may have changed the list meanwhile.
        FbStatement st(guarda.transaction(),
                       QStringLiteral("select PRP_STR from PROPRIEDADE where PRP_COD = 'PRS_ELNE' with lock"));
        st.execute();
        if (st.next())
            lista = st.value(0).isNull() ? QString() : st.value(0).toString();
    }
    const QString nova = ListaNegraAtualizada(lista, EntradaListaNegra(tipo, inscricao), liberado);
    // An unchanged list is not written; the commit below still ends the transaction and frees the
    // locked row.
    if (nova != lista) {
        FbStatement st(guarda.transaction(),
                       QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_STR) "
                                      "values ('PRS_ELNE', 'S', ?) matching (PRP_COD)"));
        st.setParam(0, nova);
        st.execute();
    }
    guarda.commit();
    return nova != lista;
}
