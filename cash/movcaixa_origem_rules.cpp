/*
 * Leads from a till movement to the document behind it and prepares the data for the sale's fiscal
 * note. Origem filters by movement type, checks that the row still exists, then describes the
 * screen to open through a class name, a title and a where clause, or hands back a warning. For
 * the note, LeVenda gathers the sale and its carrier, and TipoMovimento classifies that result. A
 * movement is identified throughout by the same three values: date, period and number.
 */
#include <cash/movcaixa_origem_rules.h>

#include <core/fbdatabase.h>
#include <core/movimentocaixa.h>
#include <core/sqlliteral.h>
#include <framework/pesvenda_rules.h>

// Gate for Origem. A type added here also needs a case in Origem or in ClasseOutrosMovtos;
// otherwise the default branch works with class 0, and existe then leaves the query's fourth
// placeholder unbound.
bool MovCaixaOrigemRules::TemOrigem(int tipo)
{
    switch (tipo) {
    case 4: case 5: case 6: case 8: case 10: case 11: case 12: case 14: case 16:
        return true;
    default:
        return false;
    }
}

// Translates the till's movement type into the MOV_MOT value stored in MOVIMENTO; 0 means no
// counterpart. A cancelled sale, type 14, is therefore looked up with MOV_MOT = 7.
int MovCaixaOrigemRules::ClasseOutrosMovtos(int tipo)
{
    switch (tipo) {
    case 10: return 4; // exit by transfer
    case 11: return 5; // other entry
    case 12: return 6; // other exit
    case 14: return 7; // cancelled sale
    case 16: return 8; // return
    default: return 0;
    }
}

// Parameters are bound by position, so each query passed in must ask for date, period and number
// in that order. A fourth placeholder is allowed only together with a positive classe.
bool MovCaixaOrigemRules::existe(const QString &sql, const LinhaCaixa &l, int classe) const
{
    FbStatement st(m_db.readTransaction(), sql);
    st.setParam(0, l.MCX_DTA);
    st.setParam(1, l.MCX_PER);
    st.setParam(2, l.MCX_COD);
    if (classe > 0)
        st.setParam(3, classe);
    st.execute();
    return st.next();
}

// An early return leaves tela as constructed, which tells the caller there is no screen to open;
// aviso carries text only where the operator should be told why.
OrigemCaixa MovCaixaOrigemRules::Origem(const LinhaCaixa &l) const
{
    OrigemCaixa o;
    if (!TemOrigem(l.MCX_TIP))
        return o;
    // The where clause leaves this method as plain text, so the values go in as literals, while
    // the existence checks bind the same values as parameters.
    const QString d = SqlLiteral::date(l.MCX_DTA);
    const QString p = QString::number(l.MCX_PER);
    const QString c = QString::number(l.MCX_COD);
    switch (l.MCX_TIP) {
    case 4:
        if (!existe(QStringLiteral("select first 1 1 from CHEQUE where CHQ_DTA = ? and CHQ_PER = ? and CHQ_MCX = ?"), l)) {
            o.aviso = QStringLiteral("Cheque já estornado, favor Verificar!");
            return o;
        }
        o.classe = QStringLiteral("TFrmMovCheque");
        o.titulo = QStringLiteral("Movimento de Cheques");
        o.where = QStringLiteral(" Where CHQ_DTA = ") + d + QStringLiteral("   and CHQ_PER = ") + p
            + QStringLiteral("   and CHQ_MCX = ") + c;
        break;
    case 5:
        if (!existe(QStringLiteral("select first 1 1 from RECEBER where REC_DTA = ? and REC_PER = ? and REC_MCX = ?"), l)) {
            o.aviso = QStringLiteral("Contas a receber já estornado, favor Verificar!");
            return o;
        }
        o.classe = QStringLiteral("TFrmMovReceber");
        o.titulo = QStringLiteral("Contas a receber");
        o.where = QStringLiteral(" Where REC_DTA = ") + d + QStringLiteral("   and REC_PER = ") + p
            + QStringLiteral("   and REC_MCX = ") + c;
        break;
    // Payments are matched through PRE_DTB, PRE_PEB and PRE_MCB. This clause ends with its own
    // order by, so no further condition can be appended to it.
    case 6:
        if (!existe(QStringLiteral("select first 1 1 from RECEBERPAGTO where PRE_DTB = ? and PRE_PEB = ? and PRE_MCB = ?"),
                    l)) {
            o.aviso = QStringLiteral("Pagamento já estornado, favor Verificar!");
            return o;
        }
        o.classe = QStringLiteral("TFrmMovReceberEstorna");
        o.titulo = QStringLiteral("Pagamentos");
        o.where = QStringLiteral(" where PRE_DTB = ") + d + QStringLiteral("   and PRE_PEB = ") + p
            + QStringLiteral("   and PRE_MCB = ") + c + QStringLiteral(" order by PRE_DTB, PRE_PEB, PRE_MCB");
        break;
    // Returns directly because leaving the switch would replace Tela::Venda with Tela::Cadastro.
    // No existence check is made here.
    case CashKind::Venda:
        o.tela = OrigemCaixa::Tela::Venda;
        o.classe = QStringLiteral("TFrmPesVenda");
        o.titulo = QStringLiteral("Pesquisa de vendas");
        o.where = PesVendaRules::WhereCaixa(l.MCX_DTA, l.MCX_PER, l.MCX_COD);
        return o;
    // A missing row returns without a warning, unlike the cheque and receivable cases. The class
    // feeds the check, the clause and parametro alike: type 11 gives class 5, hence "MOV_MOT = 5"
    // and parametro "5".
    default: {
        const int classe = ClasseOutrosMovtos(l.MCX_TIP);
        if (!existe(QStringLiteral("select first 1 1 from MOVIMENTO where MOV_DTF = ? and MOV_PEF = ? and MOV_MCF = ? "
                                   "and MOV_MOT = ?"),
                    l, classe))
            return o;
        o.classe = QStringLiteral("TFrmMovOutrosMovtos");
        o.titulo = QStringLiteral("Outros Movtos");
        o.where = QStringLiteral(" where MOV_DTF = ") + d + QStringLiteral("   and MOV_PEF = ") + p
            + QStringLiteral("   and MOV_MCF = ") + c + QStringLiteral("   and MOV_MOT = ") + QString::number(classe);
        o.parametro = QString::number(classe);
        break;
    }
    }
    // Reached only by the branches that found their row.
    o.tela = OrigemCaixa::Tela::Cadastro;
    return o;
}

// Both clauses select RECEBER rows of one movement: whereItens takes all its instalments, and
// whereCampos, built on top of it, narrows them to REC_COD = 1 for the single-valued fields.
CarneModelo CarneModelo::Da(const LinhaCaixa &l)
{
    CarneModelo c;
    c.whereItens = QStringLiteral("Where REC_DTA = ") + SqlLiteral::date(l.MCX_DTA) + QStringLiteral(" ")
        + QStringLiteral("  and REC_PER = ") + QString::number(l.MCX_PER) + QStringLiteral("  and REC_MCX = ")
        + QString::number(l.MCX_COD);
    c.whereCampos = c.whereItens + QStringLiteral("  and REC_COD = 1 ");
    return c;
}

// When a sale has several notes, the lowest NFS_COD wins. The outer join keeps a note whose
// document is not found, with DOF_MOD empty.
std::optional<NotaDaVenda> MovCaixaNotaFiscalRules::NotaExistente(int MOV_COD) const
{
    FbStatement st(m_db.readTransaction(),
                   QStringLiteral("select first 1 NFS_COD, DOF_MOD from NOTAFISCAL left outer join DOCUMENTOFISCAL on "
                                  "DOF_COD = NFS_DOF where NFS_MOV = ? order by NFS_COD"));
    st.setParam(0, MOV_COD);
    st.execute();
    if (!st.next())
        return std::nullopt;
    NotaDaVenda n;
    n.NFS_COD = st.value(0).toInt();
    n.DOF_MOD = st.value(1).toString().trimmed();
    st.close();
    return n;
}

// Gives nullopt when the movement has no MOVIMENTO row with MOV_MOT = 1. A missing client,
// municipality or carrier does not stop the read, since those come through outer joins.
std::optional<VendaNotaCaixa> MovCaixaNotaFiscalRules::LeVenda(const LinhaCaixa &l) const
{
    FbTransaction &tr = m_db.readTransaction();
    VendaNotaCaixa v;
    {
        // Quantities and weights are summed in subqueries so that the sale stays one row however
        // many items it has. Two units weighing 1.5 and one weighing 4 add up to 7.
        FbStatement st(tr, QStringLiteral(
                               "select MOV_COD, MOV_FPA, MOV_TPC, MOV_INC, MOV_TOT, MOV_VAV, CLI_RAZ, MUN_EST, MOV_VFR, "
                               "(select sum(MOI_QTD) from MOVIMENTOITENS where MOI_MOV = MOVIMENTO.MOV_COD) as QUANTIDADE, "
                               "(select count(MOI_COD) from MOVIMENTOITENS where MOI_MOV = MOVIMENTO.MOV_COD and "
                               "MOI_SIT = 'V') as CONSIGNADOS, "
                               "(select sum(PRO_PSB * MOI_QTD) from MOVIMENTOITENS left outer join PRODUTO on PRO_COD = "
                               "MOI_PRO where MOI_MOV = MOVIMENTO.MOV_COD) as PRO_PSB, "
                               "(select sum(PRO_PSL * MOI_QTD) from MOVIMENTOITENS left outer join PRODUTO on PRO_COD = "
                               "MOI_PRO where MOI_MOV = MOVIMENTO.MOV_COD) as PRO_PSL "
                               "from MOVIMENTO left outer join CLIENTE on CLI_TIP = MOV_TPC and CLI_INF = MOV_INC "
                               "left outer join MUNICIPIO on MUN_COD = CLI_MUN "
                               "where MOV_DTF = ? and MOV_PEF = ? and MOV_MCF = ? and MOV_MOT = 1"));
        st.setParam(0, l.MCX_DTA);
        st.setParam(1, l.MCX_PER);
        st.setParam(2, l.MCX_COD);
        st.execute();
        if (!st.next())
            return std::nullopt;
        // Columns are read by position, so a change to the select list must be repeated in these
        // indexes; the subquery results start at 9.
        v.MOV_COD = st.value(0).toInt();
        v.MOV_FPA = st.value(1).toString().trimmed();
        v.MOV_TPC = st.value(2).toString().trimmed();
        v.MOV_INC = st.value(3).toString().trimmed();
        v.MOV_TOT = Currency::fromVariant(st.value(4));
        v.MOV_VAV = st.value(5).toString().trimmed();
        v.CLI_RAZ = st.value(6).toString().trimmed();
        v.MUN_EST = st.value(7).toString().trimmed();
        v.MOV_VFR = Currency::fromVariant(st.value(8));
        v.QUANTIDADE = Currency::fromVariant(st.value(9));
        v.consignados = st.value(10).toInt();
        v.PRO_PSB = Currency::fromVariant(st.value(11));
        v.PRO_PSL = Currency::fromVariant(st.value(12));
        st.close();
    }
    // Looks up the carrier by the client type and document just read. A client without a carrier
    // still yields a row, giving code 0 and an empty name.
    FbStatement st(tr, QStringLiteral("select first 1 TSP_COD, TSP_RAZ from CLIENTE left outer join TRANSPORTADORA on "
                                      "TSP_COD = CLI_TSP where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, v.MOV_TPC);
    st.setParam(1, v.MOV_INC);
    st.execute();
    if (st.next()) {
        v.TSP_COD = st.value(0).toInt();
        v.TSP_RAZ = st.value(1).toString().trimmed();
    }
    st.close();
    return v;
}

// The later test wins: a sale with consigned items and MOV_FPA "11" ends as tmPreVenda. The codes
// are compared exactly, which relies on LeVenda having trimmed them.
TTipoMovimento MovCaixaNotaFiscalRules::TipoMovimento(const VendaNotaCaixa &v)
{
    TTipoMovimento t = TTipoMovimento::tmVenda;
    if (v.consignados > 0 || v.MOV_FPA == QLatin1String("10"))
        t = TTipoMovimento::tmConsignado;
    if (v.MOV_FPA == QLatin1String("11"))
        t = TTipoMovimento::tmPreVenda;
    return t;
}

// Converts a zero-based choice into the freight code: 0 gives 1 and 4 gives 5, but 5 jumps to 9.
int MovCaixaNotaFiscalRules::Frete(int indice) { return indice == 5 ? 9 : indice + 1; }

// An empty result means the client is accepted, which is also the answer when comDocumento is
// false.
QString MovCaixaNotaFiscalRules::ConfereCliente(const QString &modelo, bool comDocumento, const QString &tipo,
                                                const QString &documento)
{
    if (!comDocumento)
        return {};
    const bool semDocumento = documento.trimmed().isEmpty();
    // Model "02" refuses only a blank document. Other models also refuse type "EX", so an "EX"
    // client with a document passes under "02" alone.
    const bool recusa = modelo == QLatin1String("02") ? semDocumento
                                                      : semDocumento || tipo.trimmed() == QLatin1String("EX");
    return recusa ? QStringLiteral("Cliente não informado ou CPF/CNPJ inválido, favor verificar!") : QString();
}

// Recognises a missing client by the constraint name inside the database's error text, so renaming
// FK_NFS_CLI would make the operator see the raw error instead.
QString MovCaixaNotaFiscalRules::MensagemFalha(const QString &erro)
{
    const QString inicio = QStringLiteral("Não foi possível gerar / imprimir a nota fiscal para esta venda.");
    if (erro.contains(QLatin1String("FK_NFS_CLI")))
        return inicio + QLatin1Char('\r') + QStringLiteral("Favor informar o cliente!");
    return inicio + QLatin1Char('\r') + erro;
}
