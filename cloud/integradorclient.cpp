#include <cloud/integradorclient.h>

#include <core/fbdatabase.h>
#include <platform/pdverror.h>

#include <QtCore/QDate>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>

namespace {

const QString kCategorias = QStringLiteral("categoriaFinanceira");
const QString kClientes = QStringLiteral("cliente");
const QString kFiliais = QStringLiteral("filial");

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
        c.FCrediarioVencido = dinheiroDe(o, QStringLiteral("crediarioVencido"));
        c.FCrediarioAVencer = dinheiroDe(o, QStringLiteral("crediarioAVencer"));
        c.FCrediarioEmitido = dinheiroDe(o, QStringLiteral("crediarioEmitido"));
        c.FCrediarioPago = dinheiroDe(o, QStringLiteral("crediarioPago"));
        for (const QJsonValue &f : o.value(kFiliais).toArray()) {
            const QJsonObject fo = f.toObject();
            TFilialClass filial;
            filial.FFIL_COD = inteiroDe(fo, QStringLiteral("FIL_COD"));
            filial.FReceber = dinheiroDe(fo, QStringLiteral("receber"));
            filial.FCheque = dinheiroDe(fo, QStringLiteral("cheque"));
            filial.FConsignado = dinheiroDe(fo, QStringLiteral("consignado"));
            c.FFilial << filial;
        }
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
        o.insert(QStringLiteral("crediarioVencido"), dinheiroJson(c.FCrediarioVencido));
        o.insert(QStringLiteral("crediarioAVencer"), dinheiroJson(c.FCrediarioAVencer));
        o.insert(QStringLiteral("crediarioEmitido"), dinheiroJson(c.FCrediarioEmitido));
        o.insert(QStringLiteral("crediarioPago"), dinheiroJson(c.FCrediarioPago));
        if (!c.FFilial.isEmpty()) {
            QJsonArray filiais;
            for (const TFilialClass &f : c.FFilial) {
                QJsonObject fo;
                fo.insert(QStringLiteral("FIL_COD"), f.FFIL_COD);
                fo.insert(QStringLiteral("receber"), dinheiroJson(f.FReceber));
                fo.insert(QStringLiteral("cheque"), dinheiroJson(f.FCheque));
                fo.insert(QStringLiteral("consignado"), dinheiroJson(f.FConsignado));
                filiais.append(fo);
            }
            o.insert(kFiliais, filiais);
        }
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

bool TCategoriaFinanceiraRootClass::DoClientePorFilial(const QString &inscricao) const
{
    return DoCliente(inscricao) && !FCliente.first().FFilial.isEmpty();
}

QString TIntegradorClient::saldo(const QString &tipo, const QString &inscricao, bool porFilial)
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
    if (crediario.next()) {
        cli.FCrediarioVencido = Currency::fromVariant(crediario.value(0));
        cli.FCrediarioAVencer = Currency::fromVariant(crediario.value(1));
        cli.FCrediarioEmitido = Currency::fromVariant(crediario.value(2));
        cli.FCrediarioPago = Currency::fromVariant(crediario.value(3));
    }
    if (porFilial) {
        // The same rows as the totals, by the branch that made them.
        QMap<int, TFilialClass> filiais;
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
        cli.FFilial = filiais.values();
    }
    tr.commit();

    TCategoriaFinanceiraRootClass r;
    r.FCategoriaFinanceira << cat;
    r.FCliente << cli;
    return r.ToJsonString();
}

QString TIntegradorClient::GetSaldoCrediarioCliente(const QString &tipo, const QString &inscricao, const QString &)
{
    return saldo(tipo, inscricao, false);
}

QString TIntegradorClient::GetSaldoCategoriaFinanceira(const QString &tipo, const QString &inscricao, const QString &)
{
    return saldo(tipo, inscricao, false);
}

// The whole balances and, beside them, each branch's part: the head office answers every branch
// whatever branch asks.
QString TIntegradorClient::GetSaldoCategoriaFinanceiraFilial(const QString &tipo, const QString &inscricao,
                                                             const QString &)
{
    return saldo(tipo, inscricao, true);
}
