#include <cash/movcaixa_origem_rules.h>

#include <core/fbdatabase.h>
#include <core/movimentocaixa.h>
#include <core/sqlliteral.h>
#include <framework/pesvenda_rules.h>

bool MovCaixaOrigemRules::TemOrigem(int tipo)
{
    switch (tipo) {
    case 4: case 5: case 6: case 8: case 10: case 11: case 12: case 14: case 16:
        return true;
    default:
        return false;
    }
}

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

OrigemCaixa MovCaixaOrigemRules::Origem(const LinhaCaixa &l) const
{
    OrigemCaixa o;
    if (!TemOrigem(l.MCX_TIP))
        return o;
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
    case CashKind::Venda:
        o.tela = OrigemCaixa::Tela::Venda;
        o.classe = QStringLiteral("TFrmPesVenda");
        o.titulo = QStringLiteral("Pesquisa de vendas");
        o.where = PesVendaRules::WhereCaixa(l.MCX_DTA, l.MCX_PER, l.MCX_COD);
        return o;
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
    o.tela = OrigemCaixa::Tela::Cadastro;
    return o;
}
