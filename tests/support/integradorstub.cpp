/*
 * Answers balance queries over HTTP on a local server by running SQL against a database that a
 * callback supplies. The request path is split into a method name and three arguments, saldo()
 * reads one person's category and totals in a single transaction, and the JSON text it builds goes
 * out as the one element of a "result" array. An exception on the way becomes an "error" reply
 * with status 500. The program under test is steered to the server through two environment
 * variables, which belong to the whole process and are cleared by the destructor.
 */
#include <tests/support/integradorstub.h>

#include <cloud/integradorclient.h>
#include <core/fbdatabase.h>
#include <platform/pdverror.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QUrl>

namespace TestSupport {

namespace {

// The query must have exactly two placeholders, type first and registration second. The callers
// wrap their sums in coalesce, so a person without rows gives 0 and not null.
Currency integradorStubSoma(FbTransaction &tr, const QString &sql, const QString &tipo, const QString &inscricao)
{
    FbStatement st(tr, sql);
    st.setParam(0, tipo);
    st.setParam(1, inscricao);
    st.execute();
    return st.next() ? Currency::fromVariant(st.value(0)) : Currency();
}

QByteArray integradorStubResposta(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

QString IntegradorStub::saldo(FbDatabase &matriz, const QString &tipo, const QString &inscricao, bool porFilial)
{
    FbTransaction tr(matriz, true, true);
    // The trimmed values go into the queries and into the reply, so padding in the request reaches
    // neither.
    const QString t = tipo.trimmed();
    const QString i = inscricao.trimmed();

    FbStatement existe(tr, QStringLiteral("select count(*) from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
    existe.setParam(0, t);
    existe.setParam(1, i);
    existe.execute();
    const bool conhecido = existe.next() && existe.value(0).toInt() > 0;
    // A person without a CLIENTE row still counts as known when a cheque leads to them through
    // COLABORADOR. Unlike the FCheque sum below, this count takes cheques of any date or status.
    FbStatement cheques(tr, QStringLiteral("select count(*) from CHEQUE join COLABORADOR on COL_COD = CHQ_COL "
                                           "where COL_TIP = ? and COL_INF = ?"));
    cheques.setParam(0, t);
    cheques.setParam(1, i);
    cheques.execute();
    // The null string ends up as an empty string in the "result" array, the same reply as when
    // there is no database.
    if (!conhecido && !(cheques.next() && cheques.value(0).toInt() > 0))
        return {};

    // The inner join gives no row for a person known only by cheques or a customer without a
    // category. The reply then still carries this object, with its initial values.
    TCategoriaFinanceiraClass cat;
    FbStatement c(tr, QStringLiteral("select CTF_COD, CTF_CKL, CTF_CKD, CTF_LCR, CTF_LCC, CTF_LCVC, CTF_LIM, CTF_TOL, "
                                     "CTF_DIA, CTF_NRO, CTF_APE, CTF_BCS, CTF_NOM, CTF_PAD "
                                     "from CLIENTE join CATEGORIAFINANCEIRA on CTF_COD = CLI_CTF "
                                     "where CLI_TIP = ? and CLI_INF = ?"));
    c.setParam(0, t);
    c.setParam(1, i);
    c.execute();
    if (c.next()) {
        const auto txt = [&c](int n) { return c.value(n).toString().trimmed(); };
        // The indexes follow the order of the select list above, so a column added in the middle
        // shifts the ones after it.
        cat.FCTF_COD = c.value(0).toInt();
        cat.FCTF_CKL = txt(1);
        cat.FCTF_CKD = txt(2);
        cat.FCTF_LCR = txt(3);
        cat.FCTF_LCC = txt(4);
        cat.FCTF_LCVC = txt(5);
        cat.FCTF_LIM = Currency::fromVariant(c.value(6));
        cat.FCTF_TOL = Currency::fromVariant(c.value(7));
        cat.FCTF_DIA = c.value(8).toInt();
        cat.FCTF_NRO = c.value(9).toInt();
        cat.FCTF_APE = txt(10);
        cat.FCTF_BCS = txt(11);
        cat.FCTF_NOM = txt(12);
        cat.FCTF_PAD = txt(13);
    }

    TClienteClass cli;
    cli.FCOL_TIP = t;
    cli.FCOL_INF = i;
    // Negative balances pass the <> 0 test and lower the total: 100 and -30 give 70.
    cli.FReceber =
        integradorStubSoma(tr,
                           QStringLiteral("select coalesce(sum(REC_SLD), 0) from RECEBER "
                                          "where REC_TPC = ? and REC_INF = ? and REC_SLD <> 0 and REC_CTL = 2"),
                           t, i);
    // Cheques still to clear, and returned ones not yet settled.
    cli.FCheque =
        integradorStubSoma(tr,
                           QStringLiteral("select coalesce(sum(CHQ_VLR), 0) from CHEQUE "
                                          "join COLABORADOR on COL_COD = CHQ_COL "
                                          "where COL_TIP = ? and COL_INF = ? "
                                          "  and (CHQ_DTV >= current_date or (CHQ_STS = 3 and CHQ_DAC is null))"),
                           t, i);
    // Rows with a negative or zero ETE_QTD are left out and do not reduce the sum: 3 x 10 and -1 x
    // 10 give 30.
    cli.FConsignado =
        integradorStubSoma(tr,
                           QStringLiteral("select coalesce(sum(ETE_QTD * ETE_PRU), 0) from ESTOQUETERCEIROS "
                                          "where ETE_TPC = ? and ETE_INC = ? and ETE_QTD > 0"),
                           t, i);
    // The age of the oldest overdue title, not a sum: titles due 12 and 5 days ago give 12. One
    // due today does not count, and coalesce turns "nothing overdue" into 0.
    FbStatement dias(tr, QStringLiteral("select cast(coalesce(max(current_date - REC_DTV), 0) as integer) from RECEBER "
                                        "where REC_TPC = ? and REC_INF = ? and REC_SLD > 0 and REC_CTL = 2 "
                                        "  and REC_DTV < current_date"));
    dias.setParam(0, t);
    dias.setParam(1, i);
    dias.execute();
    cli.FDiasVencimento = dias.next() ? dias.value(0).toInt() : 0;
    // The open titles as the balance trigger keeps them: amount + fine + interest - discount - paid.
    FbStatement crediario(tr,
                          QStringLiteral("select coalesce(sum(case when REC_DTV < current_date then REC_SLD end), 0), "
                                         "coalesce(sum(case when REC_DTV < current_date then 0 else REC_SLD end), 0), "
                                         "coalesce(sum(coalesce(REC_VLR, 0) + coalesce(REC_VMU, 0) + "
                                         "coalesce(REC_VJU, 0) - coalesce(REC_VDE, 0)), 0), "
                                         "coalesce(sum(coalesce(REC_VTP, 0)), 0) from RECEBER "
                                         "where REC_TPC = ? and REC_INF = ? and REC_SLD <> 0 and REC_CTL = 2"));
    crediario.setParam(0, t);
    crediario.setParam(1, i);
    crediario.execute();
    // A title due today, or without a due date, falls into the else branch and counts as still to
    // come. The first two values therefore split FReceber: 40 overdue and 60 to come belong to a
    // total of 100.
    if (crediario.next()) {
        cli.FCrediarioVencido = Currency::fromVariant(crediario.value(0));
        cli.FCrediarioAVencer = Currency::fromVariant(crediario.value(1));
        cli.FCrediarioEmitido = Currency::fromVariant(crediario.value(2));
        cli.FCrediarioPago = Currency::fromVariant(crediario.value(3));
    }
    if (porFilial) {
        // The same rows as the totals, by the branch that made them.
        QMap<int, TFilialClass> filiais;
        // Each query must return the branch code and then the sum. Indexing the map creates a
        // branch when it is first met, so one found by a single query appears with the other two
        // amounts at their initial values.
        auto porFilialDe = [&](const QString &sql, Currency TFilialClass::*campo) {
            FbStatement st(tr, sql);
            st.setParam(0, t);
            st.setParam(1, i);
            st.execute();
            while (st.next()) {
                const int codigo = st.value(0).toInt();
                TFilialClass &f = filiais[codigo];
                f.FFIL_COD = codigo;
                f.*campo = f.*campo + Currency::fromVariant(st.value(1));
            }
        };
        // Grouping by column 1 groups by the coalesced code, so rows with a null branch and rows
        // with branch 0 come back as one row under 0.
        porFilialDe(QStringLiteral("select coalesce(REC_FIL, 0), sum(REC_SLD) from RECEBER "
                                   "where REC_TPC = ? and REC_INF = ? and REC_SLD <> 0 and REC_CTL = 2 group by 1"),
                    &TFilialClass::FReceber);
        porFilialDe(QStringLiteral("select coalesce(CHQ_FIL, 0), sum(CHQ_VLR) from CHEQUE "
                                   "join COLABORADOR on COL_COD = CHQ_COL "
                                   "where COL_TIP = ? and COL_INF = ? "
                                   "  and (CHQ_DTV >= current_date or (CHQ_STS = 3 and CHQ_DAC is null)) group by 1"),
                    &TFilialClass::FCheque);
        porFilialDe(QStringLiteral("select coalesce(ETE_FIL, 0), sum(ETE_QTD * ETE_PRU) from ESTOQUETERCEIROS "
                                   "where ETE_TPC = ? and ETE_INC = ? and ETE_QTD > 0 group by 1"),
                    &TFilialClass::FConsignado);
        // QMap returns its values in ascending key order, so branches are listed by code,
        // whichever query found them first.
        cli.FFilial = filiais.values();
    }
    tr.commit();

    TCategoriaFinanceiraRootClass r;
    r.FCategoriaFinanceira << cat;
    r.FCliente << cli;
    return r.ToJsonString();
}

IntegradorStub::IntegradorStub(Matriz matriz) : m_matriz(std::move(matriz))
{
    m_servidor.setMaxRequests(1000);
    m_servidor.setMaxLifetime(600000);
    m_servidor.route("GET", "/datasnap/rest/TIntegrador/*", [this](const StubServer::Request &pedido) {
        // The split comes before the percent decoding, so an encoded slash stays inside its
        // argument: "GetSaldoX/F/12%2F3/0" gives the method GetSaldoX and the arguments F, 12/3
        // and 0.
        const QList<QByteArray> partes = pedido.path.mid(int(qstrlen("/datasnap/rest/TIntegrador/"))).split('/');
        QStringList args;
        for (qsizetype i = 1; i < partes.size(); ++i)
            args << QUrl::fromPercentEncoding(partes.at(i));
        const QByteArray metodo = partes.value(0);
        try {
            // Three arguments are required although only the first two are used below. The throw
            // lands in the catch of this handler and so becomes a 500 reply.
            if (!metodo.startsWith("GetSaldo") || args.size() != 3)
                throw PdvError(QStringLiteral("Método desconhecido: ") + QString::fromLatin1(metodo));
            const std::unique_ptr<FbDatabase> db = m_matriz ? m_matriz() : nullptr;
            // Any name starting with GetSaldo gets the totals; only this exact name adds the list
            // by branch.
            const QString r =
                db ? saldo(*db, args.at(0), args.at(1), metodo == "GetSaldoCategoriaFinanceiraFilial") : QString();
            // The string r is itself JSON text, so a client decodes twice: first the envelope,
            // then the element of the array.
            return StubServer::Response::json(integradorStubResposta({{QStringLiteral("result"), QJsonArray{r}}}));
        } catch (const std::exception &e) {
            return StubServer::Response::json(integradorStubResposta({{QStringLiteral("error"), errorText(e)}}), 500);
        }
    });
}

IntegradorStub::~IntegradorStub()
{
    qunsetenv("PDV_DATASNAP_HOST");
    qunsetenv("PDV_DATASNAP_PORT");
}

bool IntegradorStub::start()
{
    return m_servidor.start();
}

// Reads the port at the moment of the call, so the server has to be started first.
void IntegradorStub::aponta() const
{
    qputenv("PDV_DATASNAP_HOST", "127.0.0.1");
    qputenv("PDV_DATASNAP_PORT", QByteArray::number(m_servidor.port()));
}

// Static, so it works without a server. The variables then stay set until some IntegradorStub is
// destroyed or the caller clears them.
void IntegradorStub::apontaParaNinguem()
{
    qputenv("PDV_DATASNAP_HOST", "127.0.0.1");
    qputenv("PDV_DATASNAP_PORT", "1");
}

} // namespace TestSupport
