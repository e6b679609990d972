#include <sale/movvendacancela_rules.h>
#include <platform/relogio.h>
#include <sale/servicosvenda.h>
#include <sale/camposvenda.h>

#include <access/geraocorrenciasenha.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/ecf/pdvecf.h>
#include <sale/estadoecf.h>
#include <sale/feravisoproduto_rules.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>

using namespace CamposVenda;

namespace {

QString tres(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

QString dinheiroTexto(Currency v) { return FormatFloat(QStringLiteral(",0.00"), v) + QStringLiteral(" "); }

// The note of a release, stamped with the station's clock (user 0 manager, 1 operator).
void anota(TListaOcorrencia &lista, const QString &mensagem, TTipoUsuario usuario)
{
    TOcorrencia o;
    o.SetMensagem(mensagem);
    o.SetUsuario(usuario);
    o.SetTipo(tpVenda);
    o.SetData(Relogio::agora());
    o.SetProtocolo(0);
    lista.Add(o);
}

} // namespace

// What one cancel writes, read before the printer is touched.
struct TMovVendaCancelaRules::Gravacao {
    int item = 0;
    int moi = 0;
    int mov = 0;
    int pro = 0;
    Currency total;
    int coo = 0;
    int cro = 0;
    bool atualizaMd5 = false;
};

TMovVendaCancelaRules::TMovVendaCancelaRules(TFrmDM &dm, EcfStation &estacao, PafAuxiliaryFile &auxiliar,
                                             TMovVendaRules &venda, TMovVendaItens &itens, ServicosVenda &servicos)
    : m_dm(dm), m_estacao(estacao), m_auxiliar(auxiliar), m_venda(venda), m_itens(itens), m_servicos(servicos)
{
    m_lista = std::make_unique<TClientDataSet>();
    m_lista->SetName(QStringLiteral("CDSCadastro"));
    TClientDataSet &l = *m_lista;
    l.AddField(QStringLiteral("MARCA"), ftInteger)->SetDisplayLabel(QStringLiteral(" "));
    for (const char *c : {"MOI_COD", "MOI_PRO", "MOI_MOV"})
        l.AddField(QLatin1String(c), ftInteger)->SetVisible(false);
    l.AddField(QStringLiteral("MOI_SIT"), ftString, 1)->SetVisible(false);
    l.AddField(QStringLiteral("Item"), ftInteger)->SetDisplayLabel(QStringLiteral("Item"));
    l.AddField(QStringLiteral("PRO_CCP"), ftString, 14)->SetDisplayLabel(QStringLiteral("Código"));
    l.AddField(QStringLiteral("PRO_NOM"), ftString, 48)->SetDisplayLabel(QStringLiteral("Descrição"));
    l.AddField(QStringLiteral("PRO_UND"), ftString, 3)->SetDisplayLabel(QStringLiteral("Unidade"));
    l.AddField(QStringLiteral("MOI_QTD"), ftCurrency)->SetDisplayLabel(QStringLiteral("Quantidade"));
    l.AddField(QStringLiteral("MOI_PRU"), ftCurrency)->SetDisplayLabel(QStringLiteral("Valor unitário"));
    l.AddField(QStringLiteral("TOTAL"), ftCurrency)->SetDisplayLabel(QStringLiteral("Preço total"));
    l.AddField(QStringLiteral("MOE_CEC"), ftString, 24)->SetDisplayLabel(QStringLiteral("Código EPC"));
    for (const char *c : {"MOI_PRU", "TOTAL"})
        l.FieldByName(QLatin1String(c))->SetDisplayFormat(QStringLiteral(",0.00"));
    l.AddAggregate(QStringLiteral("AgrMarca"), QStringLiteral("sum(MARCA)"));
}

TMovVendaCancelaRules::~TMovVendaCancelaRules() = default;

QString TMovVendaCancelaRules::propriedade(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

void TMovVendaCancelaRules::erro(const QString &m)
{
    Messages::error(m);
}

// ---------------------------------------------------------------------------------------------
// One item

bool TMovVendaCancelaRules::libera(const QString &codigo)
{
    return LiberaExclusaoItem(m_servicos, propriedade("PRS_BEIV"), codigo, m_venda.GetResumoVenda(),
                              m_venda.mOcorrenciaSenha);
}

bool LiberaExclusaoItem(ServicosVenda &servicos, const QString &beiv, const QString &codigo, const QString &resumo,
                        TListaOcorrencia &ocorrencias)
{
    const QString titulo = QStringLiteral("Excluir produto ") + codigo + QStringLiteral(" da venda");
    if (beiv == QLatin1String("S")) {
        Messages::information(QStringLiteral("Exclusão não permitida!"));
        return false;
    }
    if (beiv == QLatin1String("G")) {
        if (!servicos.pedeSenhaGerente(titulo)) {
            Messages::information(QStringLiteral("Exclusão não permitida!"));
            return false;
        }
        anota(ocorrencias,
              QStringLiteral("Exclusão do produto ") + codigo + QStringLiteral(" da venda liberada com senha gerente."),
              tuGerente);
    }
    if (!servicos.autorizaOperacao(QStringLiteral("PRS_BEIV"), 0, titulo, resumo, &ocorrencias))
        return false;
    if (beiv == QLatin1String("V")) {
        QString operador;
        if (!servicos.informaOperador(titulo, operador))
            return false;
        anota(ocorrencias,
              QStringLiteral("Exclusão do produto ") + codigo + QStringLiteral(" da venda liberada pelo operador ")
                  + operador,
              tuVendedor);
    }
    return true;
}

bool TMovVendaCancelaRules::CancelaItem(int ItemCupom, int MOI_COD, int MOV_COD, Currency TOTAL)
{
    TPdvECF *ecf = m_dm.ECF();
    if (!ecf)
        return false;
    Gravacao g;
    g.item = ItemCupom;
    g.moi = MOI_COD;
    g.mov = MOV_COD;
    // The header's total is kept in cents, as the item road sums its lines.
    g.total = TOTAL.roundTo(2);
    QString codigo;
    try {
        FbTransaction &t = m_dm.Conexao().readTransaction();
        FbStatement st(t, QStringLiteral("select PRO_COD, PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, "
                                         "PRO_VLR, PRO_QTD, PRO_DEM, PRO_MD5 from MOVIMENTOITENS "
                                         "join PRODUTO on PRO_COD = MOI_PRO where MOI_COD = ?"));
        st.setParam(0, MOI_COD);
        st.execute();
        if (!st.next()) {
            BloqueiaEntradaUsuario(false);
            return false;
        }
        g.pro = st.value(0).toInt();
        codigo = MaskApply(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), st.value(1).toString().trimmed())
                     .trimmed();
        const QString md5 = TMovVendaItens::DigestoProduto(st.value(1), st.value(2), st.value(3), st.value(4),
                                                           st.value(5), st.value(6), st.value(7), st.value(8),
                                                           st.value(9).toDateTime());
        g.atualizaMd5 = md5 == st.value(10).toString().trimmed();
    } catch (const std::exception &e) {
        BloqueiaEntradaUsuario(false);
        erro(errorText(e));
        return false;
    }
    BloqueiaEntradaUsuario(false);
    if (!libera(codigo))
        return false;

    BloqueiaEntradaUsuario(true);
    m_venda.mAtualizaMd5 = g.atualizaMd5;
    try {
        ecf->CancelaItemVendido(ItemCupom);
    } catch (const std::exception &e) {
        BloqueiaEntradaUsuario(false);
        erro(errorText(e));
        return false;
    }
    // From here the printer has the item cancelled: the database follows at once and on its own
    // commit, tried a second time before the operator is told it could not (and, when it meets
    // another till's write, again in a new transaction as often as a close would).
    QString falha;
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        try {
            g.coo = ecf->NumCupom().toInt();
            g.cro = ecf->NumCRO().toInt();
            retryOnConflict(m_dm.writeTransaction(), [&] { gravaCancelamento(g); }, ConflictRetry{12, 10, 150});
            return true;
        } catch (const std::exception &e) {
            falha = errorText(e);
            qWarning().noquote() << "Venda: gravação do cancelamento do item" << ItemCupom << ":" << falha;
        }
    }
    BloqueiaEntradaUsuario(false);
    erro(QStringLiteral("O item ") + tres(ItemCupom)
         + QStringLiteral(" foi cancelado na impressora fiscal, mas o cancelamento não foi gravado!\rErro: ") + falha);
    return false;
}

void TMovVendaCancelaRules::gravaCancelamento(const Gravacao &g)
{
    FbTransaction &tr = m_dm.writeTransaction();
    if (tr.isActive())
        tr.commit();
    TransactionGuard guard(tr);
    FbTransaction &t = guard.transaction();
    {
        FbStatement st(t, QStringLiteral("update MOVIMENTOITENS set MOI_SIT = 'C', MOI_DTE = null where MOI_COD = ?"));
        st.setParam(0, g.moi);
        st.execute();
    }
    {
        FbStatement st(t, QStringLiteral("delete from MOVIMENTOEPC where MOE_MOV = ? and MOE_MOI = ?"));
        st.setParam(0, g.mov);
        st.setParam(1, g.moi);
        st.execute();
    }
    {
        FbStatement st(t, QStringLiteral("update MOVIMENTO set MOV_TOT = MOV_TOT - ?, MOV_TOP = MOV_TOP - ? "
                                         "where MOV_COD = ?"));
        st.setParam(0, QVariant::fromValue(g.total));
        st.setParam(1, QVariant::fromValue(g.total));
        st.setParam(2, g.mov);
        st.execute();
    }
    {
        // The piece's unique code goes with the item, in the same unit.
        FbStatement st(t, QStringLiteral("delete from MOVIMENTOBARRAS where MOB_MOV = ? and MOB_MOI = ?"));
        st.setParam(0, g.mov);
        st.setParam(1, g.moi);
        st.execute();
    }
    if (g.atualizaMd5) {
        // The stock of the row may have moved with the item's state.
        FbStatement st(t, QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                                         "PRO_QTD, PRO_DEM from PRODUTO where PRO_COD = ?"));
        st.setParam(0, g.pro);
        st.execute();
        if (st.next()) {
            const QString md5 = TMovVendaItens::DigestoProduto(st.value(0), st.value(1), st.value(2), st.value(3),
                                                               st.value(4), st.value(5), st.value(6), st.value(7),
                                                               st.value(8).toDateTime());
            st.close();
            FbStatement up(t, QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = ?"));
            up.setParam(0, md5);
            up.setParam(1, g.pro);
            up.execute();
        }
    }
    if (!PafRegisters::MarcaR05Cancelado(t, m_venda.NumeroSerie(), g.coo, g.cro, g.item))
        qWarning().noquote() << "Venda: item cancelado sem R05:" << g.coo << g.item;
    guard.commit();
}

// ---------------------------------------------------------------------------------------------
// The dialog's list

void TMovVendaCancelaRules::CarregaLista(int MOV_COD)
{
    TClientDataSet &l = *m_lista;
    l.SetFiltered(false);
    l.SetFilter(QString());
    l.Close();
    l.CreateDataSet();
    QString sql = QStringLiteral("select MOI_COD, MOI_PRO, MOI_MOV, MOI_SIT, PRO_CCP, PRO_NOM, PRO_UND, MOI_QTD, "
                                 "MOI_PRU, cast(MOI_QTD * MOI_PRU as numeric(18,4)) as TOTAL, MOE_CEC, MOI_GRD");
    for (int s = 1; s <= 14; ++s)
        sql += QStringLiteral(", MOI_Q%1, GRD_G%1").arg(pos2(s));
    sql += QStringLiteral(" from MOVIMENTOITENS left join PRODUTO on PRO_COD = MOI_PRO "
                          "left join GRADE on GRD_COD = MOI_GRD "
                          "left join MOVIMENTOEPC on MOE_MOV = MOI_MOV and MOE_MOI = MOI_COD "
                          "where MOI_MOV = ? order by MOI_COD, MOI_MOV");
    FbTransaction &t = m_dm.Conexao().readTransaction();
    FbStatement st(t, sql);
    st.setParam(0, MOV_COD);
    st.execute();
    int mItem = 0;
    int ultimo = 0;
    while (st.next()) {
        // A piece read twice by RFID joins twice; the coupon number counts the item once.
        const int moi = st.value(0).toInt();
        if (moi != ultimo)
            ++mItem;
        ultimo = moi;
        QString nome = st.value(5).toString().trimmed();
        if (st.value(11).toInt() > 0) {
            QString rotulo;
            for (int s = 1; s <= 14 && rotulo.isEmpty(); ++s)
                if (st.value(12 + 2 * (s - 1)).toInt() > 0)
                    rotulo = st.value(13 + 2 * (s - 1)).toString().trimmed();
            nome = nome.left(43) + QStringLiteral("(") + rotulo + QStringLiteral(")");
        } else {
            nome = nome.left(48);
        }
        l.AppendRecord({0, moi, st.value(1), st.value(2), st.value(3), mItem, st.value(4), nome, st.value(6),
                        QVariant::fromValue(moeda(st.value(7))), QVariant::fromValue(moeda(st.value(8))),
                        QVariant::fromValue(moeda(st.value(9))), st.value(10)});
    }
    l.First();
}

void TMovVendaCancelaRules::FiltraVendidos()
{
    m_lista->SetFilter(QStringLiteral(" MOI_SIT = 'S' or MOI_SIT = 'V' "));
    m_lista->SetFiltered(true);
    m_lista->First();
}

void TMovVendaCancelaRules::AlternaMarca()
{
    TClientDataSet &l = *m_lista;
    if (!l.Active() || l.IsEmpty())
        return;
    l.Edit();
    l.FieldByName(QStringLiteral("MARCA"))->SetAsInteger(l.FieldByName(QStringLiteral("MARCA"))->AsInteger() > 0 ? 0 : 1);
    l.Post();
}

int TMovVendaCancelaRules::MarcaEpcs(const QStringList &epcs)
{
    int achados = 0;
    for (const QString &epc : epcs) {
        if (m_lista->Locate(QStringLiteral("MOE_CEC"), epc.trimmed())) {
            AlternaMarca();
            ++achados;
        }
    }
    return achados;
}

bool TMovVendaCancelaRules::PodeConfirmar() const
{
    const QVariant v = m_lista->Active() ? m_lista->AggregateValue(QStringLiteral("AgrMarca")) : QVariant();
    return !v.isNull() && v.toInt() > 0;
}

int TMovVendaCancelaRules::Confirma()
{
    TClientDataSet &l = *m_lista;
    BloqueiaEntradaUsuario(true);
    int cancelados = 0;
    // The walk goes over a copy of the marked rows: each cancel changes the state the filter reads.
    struct Marcado {
        int recNo, item, moi, mov;
        Currency total;
    };
    QList<Marcado> marcados;
    for (l.First(); !l.Eof(); l.Next()) {
        const QString sit = l.FieldByName(QStringLiteral("MOI_SIT"))->AsString();
        if (l.FieldByName(QStringLiteral("MARCA"))->AsInteger() > 0
            && (sit == QLatin1String("S") || sit == QLatin1String("V")))
            marcados << Marcado{l.RecNo(), l.FieldByName(QStringLiteral("Item"))->AsInteger(),
                                l.FieldByName(QStringLiteral("MOI_COD"))->AsInteger(),
                                l.FieldByName(QStringLiteral("MOI_MOV"))->AsInteger(),
                                l.FieldByName(QStringLiteral("TOTAL"))->AsCurrency()};
    }
    for (const Marcado &m : marcados) {
        mRecNo = m.recNo;
        if (!CancelaItem(m.item, m.moi, m.mov, m.total))
            break;
        // The panels show the last item cancelled, never the one refused.
        m_moiAtual = m.moi;
        ++cancelados;
    }
    l.First();
    BloqueiaEntradaUsuario(false);
    return cancelados;
}

// ---------------------------------------------------------------------------------------------
// The sale screen after a cancel

void TMovVendaCancelaRules::recarrega()
{
    m_venda.CDSCadastro().CancelUpdates();
    m_venda.RecarregaVenda();
    TClientDataSet &dev = m_venda.CDSDevolucao();
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (dev.Active() && !cab.IsEmpty()) {
        const QVariant total = dev.AggregateValue(QStringLiteral("AgrTot"));
        if (!total.isNull()) {
            cab.Edit();
            cab.FieldByName(QStringLiteral("MOV_DEV"))->SetAsCurrency(total.value<Currency>());
            cab.Post();
        }
    }
    m_itens.CarregaEpcVenda();
    m_itens.CarregaCodigoUnicoVenda();
    const TArquivoAuxiliar lido = m_auxiliar.ArquivoAuxiliar(1, Currency());
    if (TArquivoAuxiliar *dest = m_dm.pArquivoAuxiliar())
        *dest = lido;
    else
        m_dm.SetArquivoAuxiliar(std::make_shared<TArquivoAuxiliar>(lido));
}

TPaineisCancelamento TMovVendaCancelaRules::paineis(int item, Currency qtd, Currency pru, Currency total,
                                                    const QString &und)
{
    TPaineisCancelamento p;
    p.estado = m_estacao.VerificaEstadoECF();
    if (p.estado == kVenda) {
        const QString formato = m_venda.mFormatItens.isEmpty() ? QStringLiteral("##0") : m_venda.mFormatItens;
        p.descricao = QStringLiteral("CANCELADO ITEM ") + tres(item);
        p.unidade = und.trimmed().left(2);
        p.quantidade = FormatFloat(formato, qtd) + QStringLiteral("  ");
        p.unitario = dinheiroTexto(pru);
        p.total = dinheiroTexto(total);
        const TClientDataSet &it = m_venda.CDSItens();
        const QVariant tc = it.Active() ? it.AggregateValue(QStringLiteral("AgrSubTotalCupom")) : QVariant();
        p.totalCupom = dinheiroTexto(tc.isNull() ? Currency() : tc.value<Currency>());
    } else {
        p.descricao = QStringLiteral("CUPOM CANCELADO");
        p.quantidade = QStringLiteral("0  ");
        p.unitario = QStringLiteral("0,00 ");
        p.total = QStringLiteral("0,00 ");
        p.totalCupom = QStringLiteral("0,00 ");
    }
    return p;
}

TPaineisCancelamento TMovVendaCancelaRules::AtualizaAposDialogo()
{
    recarrega();
    TClientDataSet &l = *m_lista;
    int item = 0;
    Currency qtd, pru, total;
    QString und;
    if (l.Active() && !l.IsEmpty()) {
        l.SetFiltered(false);
        l.Locate(QStringLiteral("MOI_COD"), m_moiAtual);
        item = l.FieldByName(QStringLiteral("Item"))->AsInteger();
        qtd = l.FieldByName(QStringLiteral("MOI_QTD"))->AsCurrency();
        pru = l.FieldByName(QStringLiteral("MOI_PRU"))->AsCurrency();
        total = l.FieldByName(QStringLiteral("TOTAL"))->AsCurrency();
        und = l.FieldByName(QStringLiteral("PRO_UND"))->AsString();
    }
    return paineis(item, qtd, pru, total, und);
}

bool TMovVendaCancelaRules::CancelaCodigoUnico(const QString &codigo, TPaineisCancelamento &saida)
{
    const QString cba = codigo.trimmed();
    if (cba.isEmpty())
        return false;
    TClientDataSet &u = m_venda.CDSUnico();
    if (!u.Active() || !u.Locate(QStringLiteral("MOB_CBA;MOB_SIT"), {cba, QStringLiteral("S")})) {
        ExibeAvisoProduto(m_dm.Sistema(), QStringLiteral("Código de barras único não informado no movimento!"), 0);
        return false;
    }
    const int moi = u.FieldByName(QStringLiteral("MOB_MOI"))->AsInteger();
    TClientDataSet &it = m_venda.CDSItens();
    if (!it.Locate(QStringLiteral("MOI_COD"), moi))
        return false;
    const int item = it.RecNo();
    const Currency pru = it.FieldByName(QStringLiteral("MOI_PRU"))->AsCurrency();
    const Currency subtotal = it.FieldByName(QStringLiteral("SUBTOTAL"))->AsCurrency();
    const QString und = it.FieldByName(QStringLiteral("PRO_UND"))->AsString();
    const int mov = m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_COD"))->AsInteger();

    BloqueiaEntradaUsuario(true);
    try {
        if (!CancelaItem(item, moi, mov, subtotal)) {
            BloqueiaEntradaUsuario(false);
            return false;
        }
        recarrega();
        // A unique code is one piece: quantity 1, unit price and total the piece's price.
        saida = paineis(item, Currency::fromDecimal(1, 0), pru, pru, und);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        BloqueiaEntradaUsuario(false);
        FbTransaction &tr = m_dm.writeTransaction();
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    BloqueiaEntradaUsuario(false);
    return true;
}
