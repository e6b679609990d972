#include <cloud/integradorclient.h>

#include <core/fbdatabase.h>
#include <platform/pdverror.h>

#include <QtCore/QDate>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

const QString kCategorias = QStringLiteral("categoriaFinanceira");
const QString kClientes = QStringLiteral("cliente");

// Money travels as plain decimal text, so no amount goes through a double.
QString dinheiroJson(const Currency &c) { return c.toPlainString(); }

Currency dinheiroDe(const QJsonObject &o, const QString &chave)
{
    const QJsonValue v = o.value(chave);
    if (v.isUndefined() || v.isNull())
        throw PdvError(QStringLiteral("resposta da matriz sem ") + chave);
    bool ok = false;
    const Currency c = v.isString() ? Currency::fromString(v.toString(), &ok) : Currency::fromDouble(v.toDouble());
    if (v.isString() && !ok)
        throw PdvError(QStringLiteral("valor ilegível na resposta da matriz: ") + chave);
    return c;
}

int inteiroDe(const QJsonObject &o, const QString &chave)
{
    const QJsonValue v = o.value(chave);
    if (!v.isDouble())
        throw PdvError(QStringLiteral("resposta da matriz sem ") + chave);
    return v.toInt();
}

Currency somaDe(FbTransaction &tr, const QString &sql, const QString &tipo, const QString &inscricao)
{
    FbStatement st(tr, sql);
    st.setParam(0, tipo);
    st.setParam(1, inscricao);
    st.execute();
    return st.next() ? Currency::fromVariant(st.value(0)) : Currency();
}

} // namespace

TCategoriaFinanceiraRootClass TCategoriaFinanceiraRootClass::FromJsonString(const QString &json)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw PdvError(QStringLiteral("resposta da matriz ilegível"));
    const QJsonObject raiz = doc.object();
    const QJsonArray categorias = raiz.value(kCategorias).toArray();
    const QJsonArray clientes = raiz.value(kClientes).toArray();
    if (categorias.isEmpty() || clientes.isEmpty())
        throw PdvError(QStringLiteral("resposta da matriz incompleta"));
    TCategoriaFinanceiraRootClass r;
    for (const QJsonValue &v : categorias) {
        const QJsonObject o = v.toObject();
        TCategoriaFinanceiraClass c;
        c.FCTF_COD = inteiroDe(o, QStringLiteral("CTF_COD"));
        c.FCTF_CKL = o.value(QStringLiteral("CTF_CKL")).toString();
        c.FCTF_CKD = o.value(QStringLiteral("CTF_CKD")).toString();
        c.FCTF_LCR = o.value(QStringLiteral("CTF_LCR")).toString();
        c.FCTF_LCC = o.value(QStringLiteral("CTF_LCC")).toString();
        c.FCTF_LCVC = o.value(QStringLiteral("CTF_LCVC")).toString();
        c.FCTF_LIM = dinheiroDe(o, QStringLiteral("CTF_LIM"));
        c.FCTF_TOL = dinheiroDe(o, QStringLiteral("CTF_TOL"));
        c.FCTF_DIA = inteiroDe(o, QStringLiteral("CTF_DIA"));
        c.FCTF_NRO = inteiroDe(o, QStringLiteral("CTF_NRO"));
        c.FCTF_APE = o.value(QStringLiteral("CTF_APE")).toString();
        c.FCTF_BCS = o.value(QStringLiteral("CTF_BCS")).toString();
        c.FCTF_NOM = o.value(QStringLiteral("CTF_NOM")).toString();
        c.FCTF_PAD = o.value(QStringLiteral("CTF_PAD")).toString();
        r.FCategoriaFinanceira << c;
    }
    for (const QJsonValue &v : clientes) {
        const QJsonObject o = v.toObject();
        TClienteClass c;
        c.FCOL_TIP = o.value(QStringLiteral("COL_TIP")).toString();
        c.FCOL_INF = o.value(QStringLiteral("COL_INF")).toString();
        c.FReceber = dinheiroDe(o, QStringLiteral("receber"));
        c.FCheque = dinheiroDe(o, QStringLiteral("cheque"));
        c.FConsignado = dinheiroDe(o, QStringLiteral("consignado"));
        c.FDiasVencimento = inteiroDe(o, QStringLiteral("diasVencimento"));
        r.FCliente << c;
    }
    return r;
}

QString TCategoriaFinanceiraRootClass::ToJsonString() const
{
    QJsonArray categorias;
    for (const TCategoriaFinanceiraClass &c : FCategoriaFinanceira) {
        QJsonObject o;
        o.insert(QStringLiteral("CTF_COD"), c.FCTF_COD);
        o.insert(QStringLiteral("CTF_CKL"), c.FCTF_CKL);
        o.insert(QStringLiteral("CTF_CKD"), c.FCTF_CKD);
        o.insert(QStringLiteral("CTF_LCR"), c.FCTF_LCR);
        o.insert(QStringLiteral("CTF_LCC"), c.FCTF_LCC);
        o.insert(QStringLiteral("CTF_LCVC"), c.FCTF_LCVC);
        o.insert(QStringLiteral("CTF_LIM"), dinheiroJson(c.FCTF_LIM));
        o.insert(QStringLiteral("CTF_TOL"), dinheiroJson(c.FCTF_TOL));
        o.insert(QStringLiteral("CTF_DIA"), c.FCTF_DIA);
        o.insert(QStringLiteral("CTF_NRO"), c.FCTF_NRO);
        o.insert(QStringLiteral("CTF_APE"), c.FCTF_APE);
        o.insert(QStringLiteral("CTF_BCS"), c.FCTF_BCS);
        o.insert(QStringLiteral("CTF_NOM"), c.FCTF_NOM);
        o.insert(QStringLiteral("CTF_PAD"), c.FCTF_PAD);
        categorias.append(o);
    }
    QJsonArray clientes;
    for (const TClienteClass &c : FCliente) {
        QJsonObject o;
        o.insert(QStringLiteral("COL_TIP"), c.FCOL_TIP);
        o.insert(QStringLiteral("COL_INF"), c.FCOL_INF);
        o.insert(QStringLiteral("receber"), dinheiroJson(c.FReceber));
        o.insert(QStringLiteral("cheque"), dinheiroJson(c.FCheque));
        o.insert(QStringLiteral("consignado"), dinheiroJson(c.FConsignado));
        o.insert(QStringLiteral("diasVencimento"), c.FDiasVencimento);
        clientes.append(o);
    }
    QJsonObject raiz;
    raiz.insert(kCategorias, categorias);
    raiz.insert(kClientes, clientes);
    return QString::fromUtf8(QJsonDocument(raiz).toJson(QJsonDocument::Compact));
}

bool TCategoriaFinanceiraRootClass::DoCliente(const QString &inscricao) const
{
    return !FCliente.isEmpty() && !FCategoriaFinanceira.isEmpty() && FCliente.first().FCOL_INF == inscricao;
}

QString TIntegradorClient::saldo(const QString &tipo, const QString &inscricao)
{
    FbTransaction tr(m_matriz, true, true);
    const QString t = tipo.trimmed();
    const QString i = inscricao.trimmed();

    FbStatement existe(tr, QStringLiteral("select count(*) from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
    existe.setParam(0, t);
    existe.setParam(1, i);
    existe.execute();
    const bool conhecido = existe.next() && existe.value(0).toInt() > 0;
    FbStatement cheques(tr, QStringLiteral("select count(*) from CHEQUE join COLABORADOR on COL_COD = CHQ_COL "
                                           "where COL_TIP = ? and COL_INF = ?"));
    cheques.setParam(0, t);
    cheques.setParam(1, i);
    cheques.execute();
    if (!conhecido && !(cheques.next() && cheques.value(0).toInt() > 0))
        return {};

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
    cli.FReceber = somaDe(tr, QStringLiteral("select coalesce(sum(REC_SLD), 0) from RECEBER "
                                             "where REC_TPC = ? and REC_INF = ? and REC_SLD <> 0 and REC_CTL = 2"),
                          t, i);
    // Cheques still to clear, and returned ones not yet settled.
    cli.FCheque = somaDe(tr, QStringLiteral("select coalesce(sum(CHQ_VLR), 0) from CHEQUE "
                                            "join COLABORADOR on COL_COD = CHQ_COL "
                                            "where COL_TIP = ? and COL_INF = ? "
                                            "  and (CHQ_DTV >= current_date or (CHQ_STS = 3 and CHQ_DAC is null))"),
                         t, i);
    cli.FConsignado = somaDe(tr, QStringLiteral("select coalesce(sum(ETE_QTD * ETE_PRU), 0) from ESTOQUETERCEIROS "
                                                "where ETE_TPC = ? and ETE_INC = ? and ETE_QTD > 0"),
                             t, i);
    FbStatement dias(tr, QStringLiteral("select cast(coalesce(max(current_date - REC_DTV), 0) as integer) from RECEBER "
                                        "where REC_TPC = ? and REC_INF = ? and REC_SLD > 0 and REC_CTL = 2 "
                                        "  and REC_DTV < current_date"));
    dias.setParam(0, t);
    dias.setParam(1, i);
    dias.execute();
    cli.FDiasVencimento = dias.next() ? dias.value(0).toInt() : 0;
    tr.commit();

    TCategoriaFinanceiraRootClass r;
    r.FCategoriaFinanceira << cat;
    r.FCliente << cli;
    return r.ToJsonString();
}

QString TIntegradorClient::GetSaldoCrediarioCliente(const QString &tipo, const QString &inscricao, const QString &)
{
    return saldo(tipo, inscricao);
}

QString TIntegradorClient::GetSaldoCategoriaFinanceira(const QString &tipo, const QString &inscricao, const QString &)
{
    return saldo(tipo, inscricao);
}

// The head office's database keeps these rows without the branch that made them, so the
// per-branch question gets the customer's whole balances.
QString TIntegradorClient::GetSaldoCategoriaFinanceiraFilial(const QString &tipo, const QString &inscricao,
                                                             const QString &)
{
    return saldo(tipo, inscricao);
}
