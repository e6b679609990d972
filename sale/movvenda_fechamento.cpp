// F8 of the counter sale: from the checks to the committed sale.
#include <sale/movvenda_fechamento.h>
#include <platform/relogio.h>

#include <core/calculations.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/movimentocaixa.h>
#include <core/operacoesexternas.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_conciliacupom.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>
#include <sale/bloqueioentrada.h>
#include <sale/camposvenda.h>
#include <sale/estadoecf.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>
#include <sale/pontoteste.h>
#include <sale/vendavalorliquido.h>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kFormaNaoCadastrada = QStringLiteral(
    "Forma de pagamento não cadastrada, verificar aba ECF nas configurações e preencher todas as Formas de "
    "pagamento, TEF, Comprovante não fiscal e Relatório gerencial!");
const QString kErroGravacao = QStringLiteral("Ocorreu um erro durante a gravação, tente finalizar novamente.");
constexpr int kModeloSemEstadoPagamento = 9;

TField *campo(const TClientDataSet &ds, const char *nome) { return ds.FieldByName(QLatin1String(nome)); }

using CamposVenda::dinheiro;
using CamposVenda::inteiro;
using CamposVenda::moeda;
using CamposVenda::texto;
using CamposVenda::textoOuNulo;

// The header apply was refused: the close rolls back and the operator may press F8 again.
struct GravacaoRecusada : PdvError {
    GravacaoRecusada() : PdvError(QStringLiteral("apply")) {}
};

} // namespace

// --- the windowless payment of the tests and benchmarks ---

bool TPagamentoSimples::Condicao(const TParametroCondicaoPagamento &parametro, TCondicaoEscolhida &escolha)
{
    if (cancelaCondicao)
        return false;
    escolha = condicao;
    if (escolha.CDP_COD == 0) {
        escolha.CDP_COD = parametro.CondicaoPagamento;
        escolha.CDP_FLJ = parametro.FormaPagamento;
    }
    return true;
}

QString TPagamentoSimples::RecusaTotal(const QList<TPagamentoLinha> &linhas, Currency aPagar)
{
    Currency total, crediario;
    for (const TPagamentoLinha &l : linhas) {
        total += l.MOP_VLR.roundTo(2);
        if (l.MOP_FPA == 4)
            crediario += l.MOP_VLR.roundTo(2);
    }
    if (total < aPagar.roundTo(2))
        return QStringLiteral("Total pago não pode ser inferior ao total da venda!");
    if (crediario > aPagar.roundTo(2))
        return QStringLiteral("Total pago com crediário não pode ser superior ao total da venda!");
    return {};
}

Currency TPagamentoSimples::TotalPagar(const VendaEmCurso &venda)
{
    const TClientDataSet &cab = venda.CDSCadastro();
    const TField *f = cab.FindField(QStringLiteral("TOTALPAGAR"));
    if (f && !f->IsNull())
        return f->AsCurrency();
    return moeda(cab, "MOV_TOT");
}

bool TPagamentoSimples::Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas)
{
    if (cancelaPagamento)
        return false;
    TClientDataSet &cab = venda.CDSCadastro();
    TClientDataSet &p = venda.CDSParcelas();
    if (cab.State() == dsBrowse)
        cab.Edit();
    campo(cab, "MOV_TTC")->SetAsInteger(trocoComo);
    // A new payment replaces the lines of an earlier one.
    while (!p.IsEmpty()) {
        p.First();
        p.Delete();
    }
    const QDate dte = campo(cab, "MOV_DTE")->AsDate();
    int nro = 0;
    for (const TPagamentoLinha &l : linhas) {
        p.Append();
        campo(p, "MOP_NRO")->SetAsInteger(++nro);
        campo(p, "MOP_FPA")->SetAsInteger(l.MOP_FPA);
        campo(p, "MOP_VLR")->SetAsCurrency(l.MOP_VLR);
        campo(p, "MOP_DTV")->SetValue(l.MOP_DTV.isValid() ? l.MOP_DTV : dte);
        if (!l.MOP_NFE.isEmpty())
            campo(p, "MOP_NFE")->SetAsString(l.MOP_NFE);
        if (l.MOP_FPA == 2) {
            campo(p, "CHQ_BCO")->SetAsString(l.CHQ_BCO);
            campo(p, "CHQ_AGE")->SetAsString(l.CHQ_AGE);
            campo(p, "CHQ_CTA")->SetAsString(l.CHQ_CTA);
            campo(p, "CHQ_NRO")->SetAsInteger(l.CHQ_NRO);
            campo(p, "CHQ_ENO")->SetAsString(l.CHQ_ENO);
        }
        p.Post();
    }
    p.First();
    parcelas.TotalParcelas();
    return true;
}

// --- the finish ---

TMovVendaFechamento::TMovVendaFechamento(TFrmDM &dm, EcfStation &estacao, TMovVendaRules &venda,
                                         TMovVendaParcelas &parcelas, TServicos &servicos, TVisao &visao)
    : m_dm(dm), m_estacao(estacao), m_venda(venda), m_parcelas(parcelas), m_servicos(servicos), m_visao(visao)
{
}

bool &TMovVendaFechamento::IdentificaConsumidorNoCupomPadrao()
{
    static bool ligado = false;
    return ligado;
}

QString TMovVendaFechamento::AvisoClienteForaDoCupom(const VendaEmCurso &venda, bool identifica)
{
    const TClientDataSet &cab = venda.CDSCadastro();
    const QString cliente = cab.Active() && !cab.IsEmpty() ? texto(cab, "MOV_INC").trimmed() : QString();
    // Her document typed when the coupon opened is on it already.
    if (identifica || cliente.isEmpty() || SomenteNumeros(venda.pDocumentoComprador) == SomenteNumeros(cliente))
        return {};
    return QStringLiteral("Cliente ")
           + MascaraCPFCNPJ(cliente, cliente.size() == 14 ? QStringLiteral("CNPJ") : QStringLiteral("CPF"))
           + QStringLiteral(" não identificado no cupom fiscal");
}

QString TMovVendaFechamento::prop(const char *campoNome) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campoNome)).trimmed();
}

void TMovVendaFechamento::mensagem(const QString &t)
{
    m_visao.MensagemSistema(t);
}

QString TMovVendaFechamento::estado() { return m_estacao.VerificaEstadoECF(); }

bool TMovVendaFechamento::VerificaPecas(TFrmDM &dm, VendaEmCurso &venda, TServicos &servicos)
{
    TClientDataSet &itens = venda.CDSItens();
    const Propriedades props(dm.QryPropriedade());
    const QString pqtd = props.texto(QStringLiteral("PRS_PQTD")).trimmed();
    const int vqtd = props.inteiro(QStringLiteral("PRS_VQTD"));
    const QVariant qtd = itens.Active() ? itens.AggregateValue(QStringLiteral("AgrQtd")) : QVariant();
    const Currency pecas = qtd.isNull() ? Currency() : qtd.value<Currency>();
    if (pqtd == QLatin1String("N") || vqtd <= 0 || pecas >= Currency::fromDecimal(vqtd, 0))
        return true;
    const QString msg =
        QStringLiteral("Quantidade de peças na venda menor que a quantidade mínima permitida, favor verificar!");
    if (pqtd == QLatin1String("S")) {
        Messages::information(msg);
        return false;
    }
    if (!servicos.Autoriza(QStringLiteral("PRS_PQTD"),
                           QStringLiteral("Quantidade de peças na venda menor que a quantidade mínima permitida"),
                           venda.GetResumoVenda(), venda.mOcorrenciaSenha)) {
        Messages::information(msg);
        return false;
    }
    if (pqtd == QLatin1String("G")) {
        if (!servicos.SenhaGerente(QStringLiteral("Quantidade mínima de peças na venda"))) {
            Messages::information(msg);
            return false;
        }
        TOcorrencia o;
        o.SetMensagem(QStringLiteral("Quantidade mínima de peças na venda liberada com senha gerente."));
        o.SetUsuario(tuGerente);
        o.SetTipo(tpVenda);
        o.SetData(Relogio::agora());
        venda.mOcorrenciaSenha.Add(o);
    }
    return true;
}

bool TMovVendaFechamento::verificaAntes()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!VerificaPecas(m_dm, m_venda, m_servicos))
        return false;
    if (inteiro(cab, "MOV_ORI") == 3) {
        FbTransaction &tr = m_dm.Conexao().readTransaction();
        FbStatement st(tr, QStringLiteral("select first 1 1 from MOVIMENTOITENS where MOI_MOV = ? and MOI_SIT = 'V'"));
        st.setParam(0, inteiro(cab, "MOV_COD"));
        st.execute();
        if (!st.next()) {
            if (cab.State() == dsBrowse)
                cab.Edit();
            campo(cab, "MOV_OB3")->Clear();
            campo(cab, "MOV_ORI")->SetAsInteger(1);
            cab.Post();
        }
    }
    if (!m_visao.VerificaDevolucao(texto(cab, "MOV_TPC"), texto(cab, "MOV_INC")))
        return false;
    VerificaCliente(m_dm, m_venda, m_servicos, m_visao);
    TClientDataSet &dev = m_venda.CDSDevolucao();
    if (dev.Active()) {
        if (cab.State() == dsBrowse)
            cab.Edit();
        const QVariant soma = dev.AggregateValue(QStringLiteral("AgrTot"));
        campo(cab, "MOV_DEV")->SetAsCurrency(soma.isNull() ? Currency() : soma.value<Currency>());
        cab.Post();
    }
    return true;
}

bool TMovVendaFechamento::condicao(const Currency &valor)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    TParametroCondicaoPagamento par;
    par.PautaSimples = texto(cab, "MOV_VAV");
    par.Valor = valor;
    par.CondicaoPagamento = inteiro(cab, "MOV_CDP");
    par.FormaPagamento = inteiro(cab, "MOV_FLJ");
    par.CodigoPauta = inteiro(cab, "MOV_EPT");
    TCondicaoEscolhida c;
    if (!Pagamento || !Pagamento->Condicao(par, c))
        return false;
    if (cab.State() == dsBrowse)
        cab.Edit();
    m_venda.mAlteraForma = c.CDP_COD != m_venda.mMOV_CDP || c.CDP_FLJ != m_venda.mMOV_FLJ;
    campo(cab, "MOV_CDP")->SetAsInteger(c.CDP_COD);
    campo(cab, "MOV_FLJ")->SetAsInteger(c.CDP_FLJ);
    campo(cab, "CDP_NOM")->SetAsString(c.CDP_NOM);
    campo(cab, "CDP_ACR")->SetAsCurrency(c.CDP_ACR.abs());
    campo(cab, "CDP_DES")->SetAsCurrency(valor > Currency() && prop("PRS_CDCV") == QLatin1String("S") ? c.CDP_DES.abs()
                                                                                                      : Currency());
    campo(cab, "CDP_LDV")->SetAsInteger(c.CDP_LDV);
    campo(cab, "CDP_TPV")->SetAsString(c.CDP_TPV);
    campo(cab, "CDP_DIAS")->SetAsInteger(c.CDP_DIAS);
    campo(cab, "CDP_VEZ")->SetAsInteger(c.CDP_VEZ.left(c.CDP_VEZ.size() - 2).trimmed().toInt());
    campo(cab, "CDP_LUV")->SetAsInteger(c.CDP_LUV);
    m_venda.CalculaTotalVenda();
    if (texto(cab, "MOV_FPA").trimmed() == QLatin1String("1") && c.CDP_DIAS > 0)
        campo(cab, "MOV_FPA")->Clear();
    if (c.CDP_FLJ != 0)
        campo(cab, "MOV_FPA")->SetAsString(QString::number(c.CDP_FLJ));
    return true;
}

bool TMovVendaFechamento::VerificaFormasPagamentoECF()
{
    const TArquivoAuxiliar *aux = m_dm.pArquivoAuxiliar();
    if (!aux || !aux->Ok || !m_servicos.VerificaNumSerie())
        return false;
    TPdvECF *ecf = m_dm.ECF();
    // Cannot happen: the data module refuses to exist without a printer. Should it, the close
    // still says why it stops.
    PDV_CHECK(ecf, Messages::error(QStringLiteral("ECF não configurado.")); return false);
    const EcfStationCodes &c = m_estacao.codigos();
    const auto ou = [](const QString &codigo, const QString &senao) { return codigo.isEmpty() ? senao : codigo; };
    QStringList codigos{c.DinheiroECF, c.ChequeECF, c.CartaoPOSECF, c.CrediarioECF, c.DevolucaoECF,
                        ou(c.CreditoECF, c.DinheiroECF)};
    // Every other code the sale actually pays with is checked too, before anything is paid.
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (m_parcelas.Agregado(QStringLiteral("AgrBOL")) > Currency())
        codigos << ou(c.BoletoECF, c.CrediarioECF);
    if (m_parcelas.Agregado(QStringLiteral("AgrDEP")) > Currency())
        codigos << ou(c.DepositoECF, c.CrediarioECF);
    if (m_parcelas.Agregado(QStringLiteral("AgrPIX")) > Currency())
        codigos << ou(c.PixECF, c.CrediarioECF);
    if (moeda(cab, "MOV_CRP") > Currency())
        codigos << ou(c.PresenteECF, c.DinheiroECF);
    try {
        FbTransaction &tr = m_dm.Conexao().readTransaction();
        FbStatement st(tr, QStringLiteral("select first 1 1 from CONTRATOCARTAO where CTC_STS = 2"));
        st.execute();
        if (st.next())
            codigos << c.TEFCartaoECF << c.TEFConsChequeECF;
        for (const QString &codigo : std::as_const(codigos)) {
            if (codigo.trimmed().isEmpty() || !ecf->AchaFPGIndice(codigo.trimmed())) {
                // The payment form has just closed over a coupon still open: the line clears
                // itself in seconds, so the cashier is also told in a box.
                mensagem(kFormaNaoCadastrada);
                Messages::warning(kFormaNaoCadastrada);
                return false;
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Venda: formas de pagamento do ECF:" << errorText(e);
        mensagem(QStringLiteral("Forma de pagamento não cadastrada"));
        Messages::warning(QStringLiteral("Forma de pagamento não cadastrada"));
        return false;
    }
    return m_dm.ECF() != nullptr;
}

QString TMovVendaFechamento::observacao()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const TArquivoAuxiliar *aux = m_dm.pArquivoAuxiliar();
    // The DAV, operator and salesperson names and the payment condition in one statement: each
    // the first row, as asked apart.
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select (select first 1 DAV_SEQ from DOCUMENTOAUXILIARVENDA where DAV_MOV = ?), "
                                  "(select first 1 FUN_NOM from FUNCIONARIO where FUN_COD = ?), "
                                  "(select first 1 FUN_NOM from FUNCIONARIO where FUN_COD = ?), "
                                  "CDP.CDP_COD, CDP.CDP_TIP, CDP.CDP_NRP, CDP.CDP_C01, CDP.CDP_C02, CDP.CDP_C03, "
                                  "CDP.CDP_C04, CDP.CDP_C05, CDP.CDP_C06, CDP.CDP_C07, CDP.CDP_C08, CDP.CDP_C09, "
                                  "CDP.CDP_C10, CDP.CDP_C11, CDP.CDP_C12 from RDB$DATABASE "
                                  "left join (select first 1 CDP_COD, CDP_TIP, CDP_NRP, CDP_C01, CDP_C02, CDP_C03, "
                                  "CDP_C04, CDP_C05, CDP_C06, CDP_C07, CDP_C08, CDP_C09, CDP_C10, CDP_C11, CDP_C12 "
                                  "from CONDICAOPAGTO where CDP_COD = ?) CDP on 1 = 1"));
    st.setParam(0, inteiro(cab, "MOV_COD"));
    st.setParam(1, m_venda.mOperador);
    st.setParam(2, inteiro(cab, "MOV_FUN"));
    st.setParam(3, inteiro(cab, "MOV_CDP"));
    st.execute();
    const bool lido = st.next();
    const QVariant seq = lido ? st.value(0) : QVariant();
    const QVariant op = lido ? st.value(1) : QVariant();
    const QVariant vd = lido ? st.value(2) : QVariant();
    QString condicao;
    if (lido && !st.value(3).isNull()) {
        CondicaoPagamento c;
        c.tipo = st.value(4).toString();
        c.parcelas = st.value(5).toInt();
        for (int i = 0; i < 12; ++i)
            c.dias[i] = st.value(6 + i).toInt();
        condicao = TextoCondicaoPagamento(c);
    }
    st.close();
    QString dav;
    if (!seq.isNull())
        dav = QStringLiteral("DAV     : ") + seq.toString().rightJustified(13, QLatin1Char('0')) + QLatin1Char('\n');
    const QString operador =
        op.isNull() ? QString() : QStringLiteral("Operador: ") + op.toString().left(33) + QLatin1Char('\n');
    const QString vendedor = vd.isNull() ? QString() : QStringLiteral("Vendedor: ") + vd.toString().left(33);
    QString frete;
    if (moeda(cab, "MOV_VFR") > Currency())
        frete = QStringLiteral("Frete Nota: ") + QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                     .toString(moeda(cab, "MOV_VFR").toDouble(), 'f', 2)
                + QLatin1Char('\n');
    QString aut;
    if (texto(cab, "MOV_ATT").trimmed().toInt() > 0)
        aut = QStringLiteral("Aut.....: ") + texto(cab, "MOV_ATT") + QLatin1Char('\n');
    const QString rod = prop("PRS_ROD"), rod1 = prop("PRS_RO1");
    const QString rodape = !rod.isEmpty() && !rod1.isEmpty() ? rod + QLatin1Char('\n') + rod1 : rod + rod1;
    QString imposto;
    if (m_dm.ECF()) {
        TPdvECF &ecf = *m_dm.ECF();
        const QVariant sub = m_venda.CDSItens().Active()
                                 ? m_venda.CDSItens().AggregateValue(QStringLiteral("AgrSubTotalCupom"))
                                 : QVariant();
        const Currency ajuste = Pagamento ? Pagamento->Acrescimo() + Pagamento->Frete() - Pagamento->Desconto() : Currency();
        const QString t = m_servicos.Impostometro(ecf.NumSerie(), ecf.NumCRO(),
                                                  sub.isNull() ? Currency() : sub.value<Currency>(), ajuste, ecf.NumCupom());
        if (!t.isEmpty())
            imposto = t + QLatin1Char('\n');
    }
    return QStringLiteral("MD5     : ") + (aux ? aux->MD5TXT : QString()) + QLatin1Char('\n') + m_venda.pNotaFiscalManual
           + QLatin1Char('\n') + frete + aut + dav + operador + vendedor + QLatin1Char('\n') + condicao + imposto + rodape;
}

Currency TMovVendaFechamento::ajusteCupom() const
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    return (Pagamento ? Pagamento->Acrescimo() + Pagamento->Frete() - Pagamento->Desconto() : Currency())
           - moeda(cab, "MOV_CCF") - moeda(cab, "MOV_CSB");
}

bool TMovVendaFechamento::confereSubtotal(TPdvECF &ecf)
{
    const QString s = estado();
    if (s != kVenda && s != kPagamento)
        return true;
    // The sale's lines as the printer totals them: each cut (or rounded) to cents on its own.
    TClientDataSet &it = m_venda.CDSItens();
    const bool arredonda = ecf.Arredonda();
    const int decQtd = std::clamp(ecf.DecimaisQtd(), 0, 4), decPreco = std::clamp(ecf.DecimaisPreco(), 0, 4);
    Currency venda;
    const int atual = it.RecNo();
    // The fields once, by position, for the walk over the items.
    const TField *sit = it.FindField(QStringLiteral("MOI_SIT"));
    const TField *qtd = it.FindField(QStringLiteral("MOI_QTD"));
    const TField *pru = it.FindField(QStringLiteral("MOI_PRU"));
    const auto valor = [](const TField *f) { return f && !f->IsNull() ? f->AsCurrency() : Currency(); };
    for (it.First(); !it.Eof(); it.Next())
        if (!sit || sit->AsString().trimmed() != QLatin1String("C"))
            venda += ConciliacaoCupom::TotalItemECF(valor(qtd).roundTo(decQtd), valor(pru).roundTo(decPreco),
                                                    arredonda);
    if (atual > 0)
        it.SetRecNo(atual);
    if (s == kPagamento)
        venda += ajusteCupom();
    const Currency impressora = Currency::fromDouble(ecf.Subtotal()).roundTo(2);
    if (impressora == venda.roundTo(2))
        return true;
    qWarning().noquote() << "Venda: subtotal da impressora" << CurrToStr(impressora) << "difere da venda"
                         << CurrToStr(venda) << "no cupom" << texto(m_venda.CDSCadastro(), "MOV_ECF");
    Messages::warning(QStringLiteral("O subtotal da impressora fiscal (R$ %1) difere do total da venda (R$ %2)!\r"
                                     "O pagamento não foi enviado à impressora.")
                          .arg(FormatFloat(QStringLiteral(",0.00"), impressora),
                               FormatFloat(QStringLiteral(",0.00"), venda)));
    return false;
}

void TMovVendaFechamento::fechaCupom(TPdvECF &ecf, bool &rodapeFeito, int &pagos)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const EcfStationCodes &c = m_estacao.codigos();
    const auto ou = [](const QString &codigo, const QString &senao) { return codigo.isEmpty() ? senao : codigo; };
    const Currency ajuste = ajusteCupom();
    if (estado() == kVenda) {
        try {
            ecf.SubtotalizaCupom(ajuste.toDouble(), QString());
            PONTO_TESTE("cupom subtotalizado");
        } catch (const EPdvECFError &e) {
            m_servicos.GravaGrandeTotal();
            Messages::error(e.message() + QStringLiteral("   subtotaliza cupom"));
        }
    }
    m_servicos.GravaGrandeTotal();
    const QString agora = m_estacao.pImpECF() == kModeloSemEstadoPagamento ? kPagamento : estado();
    if (agora != kPagamento)
        return;
    const QList<std::pair<Currency, QString>> pagamentos{
        {moeda(cab, "MOV_CRP"), ou(c.PresenteECF, c.DinheiroECF)},
        {moeda(cab, "MOV_ABT") + moeda(cab, "MOV_ADT"), ou(c.CreditoECF, c.DinheiroECF)},
        {moeda(cab, "MOV_DEV"), c.DevolucaoECF},
        {m_parcelas.Agregado(QStringLiteral("AgrDIN")), c.DinheiroECF},
        {m_parcelas.Agregado(QStringLiteral("AgrCHQ")), c.ChequeECF},
        {m_parcelas.Agregado(QStringLiteral("AgrCRD")), c.CrediarioECF},
        {m_parcelas.Agregado(QStringLiteral("AgrCRS")), c.CrediarioECF},
        {m_parcelas.Agregado(QStringLiteral("AgrFLH")), c.CrediarioECF},
        {m_parcelas.Agregado(QStringLiteral("AgrBOL")), ou(c.BoletoECF, c.CrediarioECF)},
        {m_parcelas.Agregado(QStringLiteral("AgrDEP")), ou(c.DepositoECF, c.CrediarioECF)},
        {m_parcelas.Agregado(QStringLiteral("AgrPIX")), ou(c.PixECF, c.CrediarioECF)},
        {m_parcelas.Agregado(QStringLiteral("AgrChqCon")), c.TEFConsChequeECF},
        {m_parcelas.Agregado(QStringLiteral("AgrCRT")),
         texto(cab, "MOV_TEF") == QLatin1String("S") ? c.TEFCartaoECF : c.CartaoPOSECF},
    };
    // A coupon an earlier F8 left paid in full only needs its close: the printer refuses more payments.
    if (pagos == 0 && ecf.TotalPago() > 0 && ecf.TotalPago() + 0.005 >= ecf.Subtotal())
        pagos = int(pagamentos.size());
    // Change kept as the customer's credit never leaves the drawer: the gift card, the credits
    // and the returns (paid first) go to the printer only up to what the coupon still owes, so
    // the printer gives no change the cash would lose. Money handed over is paid whole.
    const bool trocoEmCredito = inteiro(cab, "MOV_TTC") == 2;
    constexpr int kPagamentosSemDinheiro = 3;
    if (pagos == 0)
        m_pagoSemDinheiro = std::array<Currency, 3>{};
    // A new attempt sends only what the printer has not taken yet: it refuses a payment twice.
    for (int i = pagos; i < int(pagamentos.size()); ++i) {
        auto [valor, codigo] = pagamentos.at(i);
        if (trocoEmCredito && i < kPagamentosSemDinheiro && valor > Currency()) {
            const Currency deve =
                (Currency::fromDouble(ecf.Subtotal()) - Currency::fromDouble(ecf.TotalPago())).roundTo(2);
            valor = std::min(valor, std::max(deve, Currency()));
        }
        if (i < kPagamentosSemDinheiro && m_pagoSemDinheiro)
            (*m_pagoSemDinheiro)[size_t(i)] = std::max(valor, Currency()).roundTo(2);
        if (valor > Currency()) {
            ecf.EfetuaPagamento(codigo, valor.roundTo(2).toDouble());
            PONTO_TESTE("pagamento na impressora");
        }
        pagos = i + 1;
    }
    if (rodapeFeito)
        return;
    const QString cliente = texto(cab, "MOV_INC").trimmed();
    if (const QString aviso = AvisoClienteForaDoCupom(m_venda, IdentificaConsumidorNoCupom); !aviso.isEmpty())
        mensagem(aviso);
    if (IdentificaConsumidorNoCupom && !cliente.isEmpty()) {
        QString endereco;
        {
            FbTransaction &tr = m_dm.Conexao().readTransaction();
            FbStatement st(tr, QStringLiteral("select CLI_END, CLI_NRO from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
            st.setParam(0, texto(cab, "MOV_TPC"));
            st.setParam(1, texto(cab, "MOV_INC"));
            st.execute();
            if (st.next()) {
                endereco = st.value(0).toString();
                if (st.value(1).toString().trimmed().toInt() >= 1)
                    endereco += QStringLiteral(", ") + st.value(1).toString().trimmed();
            }
        }
        const QString doc = texto(cab, "MOV_INC").trimmed();
        ecf.IdentificaConsumidor(MascaraCPFCNPJ(doc, doc.size() == 14 ? QStringLiteral("CNPJ") : QStringLiteral("CPF")),
                                 texto(cab, "COL_RAZ"), endereco);
    }
    const QString obs = observacao();
    int leituras = 0;
    bool fechou = false;
    for (QString s = estado(); s != kLivre; s = estado()) {
        if (s == kPagamento) {
            // A close that returned with the coupon still open counts too, or the loop never ends.
            if (fechou && ++leituras > LeiturasEstado)
                throw EPdvECFError(QStringLiteral("Estado da impressora: ") + s);
            // A close the printer refuses goes straight to the attempt's question: asking the
            // operator once beats repeating the printer's refusal until the reads run out.
            fechou = false;
            ecf.FechaCupom(obs);
            fechou = true;
            PONTO_TESTE("cupom impresso");
            estoqueDiario();
        } else if (++leituras > LeiturasEstado) {
            throw EPdvECFError(QStringLiteral("Estado da impressora: ") + s);
        }
    }
    rodapeFeito = true;
}

int TMovVendaFechamento::FinalizaCupomFiscal()
{
    TPdvECF *ecf = m_dm.ECF();
    if (!ecf)
        return 1;
    TClientDataSet &cab = m_venda.CDSCadastro();
    mensagem(QStringLiteral("IMPRIMINDO CUPOM"));
    bool rodapeFeito = false;
    int pagos = 0;
    for (;;) {
        // The attempts here are the retries; the driver must not retry on its own.
        ecf->SetReTentar(false);
        try {
            fechaCupom(*ecf, rodapeFeito, pagos);
            // Closed only when the printer is free and this sale's coupon is its last one: a
            // printer left in another state is a failure, never a written sale.
            const QString s = estado();
            if (s != kLivre || ecf->NumCupom().toInt() != inteiro(cab, "MOV_ECF"))
                throw EPdvECFError(QStringLiteral("Cupom fiscal não foi fechado. Estado da impressora: ") + s);
            retryOnConflict(
                m_dm.writeTransaction(),
                [&] {
                    TransactionGuard g(m_dm.writeTransaction());
                    PafRegisters paf(g.transaction(), *ecf, m_venda.NumeroSerie());
                    paf.setModeloImpressora(m_estacao.pImpECF());
                    const Currency acr = Pagamento ? Pagamento->Frete() + Pagamento->Acrescimo() : Currency();
                    const Currency des = Pagamento ? Pagamento->Desconto() : Currency();
                    paf.RelatorioR04(1, des, acr, Pagamento ? Pagamento->NomeCliente() : QString(),
                                     Pagamento ? Pagamento->Colaborador() : QString(), inteiro(cab, "MOV_COD"),
                                     moeda(cab, "MOV_TOP"), m_venda.pNumCCF, m_venda.pNumCOO, m_venda.pNumCRO);
                    g.commit();
                },
                ConflitosGravacao);
            m_servicos.GravaGrandeTotal();
            break;
        } catch (const std::exception &e) {
            const QString t = errorText(e);
            const QString u = t.toUpper();
            const bool papel = u.contains(QLatin1String("FIM DE PAPEL")) || u.contains(QLatin1String("SEMPAPEL"))
                               || u.contains(QLatin1String("SEM PAPEL")) || u.contains(QLatin1String("FALTOUPAPEL"));
            if (!papel) {
                if (!Messages::confirm(QStringLiteral("Verifique a impressora! \rDeseja tentar novamente?\r") + t)) {
                    comprovantesTef(false);
                    return 1;
                }
                continue;
            }
            m_servicos.GravaGrandeTotal();
            if (m_estacao.pImpECF() == kModeloSemEstadoPagamento) {
                Messages::error(QStringLiteral("Fim do papel!\rInsira o papel na impressora!\rO Cupom fiscal será cancelado."));
                m_servicos.CancelaCupomErro(inteiro(cab, "MOV_COD"));
                comprovantesTef(false);
                return 1;
            }
            Messages::error(QStringLiteral("Fim do papel!"));
        }
    }
    PONTO_TESTE("r04");
    return 0;
}

TFimPagamento TMovVendaFechamento::BtnPagamentoClick()
{
    ++s_emAndamento;
    const auto fim = qScopeGuard([] { --s_emAndamento; });
    TClientDataSet &cab = m_venda.CDSCadastro();
    FechaTela = false;
    if (!cab.Active() || cab.IsEmpty())
        return TFimPagamento::Parado;
    // The coupon of a write another till kept refusing is printed and paid: F8 writes it again
    // with the payment it has, never asking for one a second time.
    if (m_gravacaoPendente != 0 && m_gravacaoPendente == inteiro(cab, "MOV_COD") && m_dm.ECF()) {
        const TBloqueioEntrada bloqueio([this](bool bloquear) { m_visao.BloqueiaEntrada(bloquear); });
        return grava(*m_dm.ECF());
    }
    m_gravacaoPendente = 0;
    m_troco = Currency();
    if (!verificaAntes())
        return TFimPagamento::Parado;
    const Currency valor = (moeda(cab, "MOV_TOP") - moeda(cab, "MOV_DEV")).roundTo(2);
    if (!condicao(valor))
        return TFimPagamento::Parado;
    // Cards an earlier sale left with the host are settled before this one can charge any: this
    // close confirms only its own.
    acertaCartoes();
    if (!Pagamento->Pagamento(m_venda, m_parcelas)) {
        desfazCartoes();
        return TFimPagamento::Parado;
    }
    if (!registraCartoes()) {
        desfazCartoes();
        Messages::error(kErroGravacao);
        return TFimPagamento::Parado;
    }
    // Input stays blocked from here to the end of the finish, free around every box.
    const TBloqueioEntrada bloqueio([this](bool bloquear) { m_visao.BloqueiaEntrada(bloquear); });
    m_totalPagar = moeda(cab, "TOTALPAGAR");
    const Currency troco = moeda(cab, "Troco").roundTo(2);
    m_troco = inteiro(cab, "MOV_TTC") != 2 && troco > Currency() ? troco : Currency();
    // The tender check comes first: it tells the operator when there is no printer at all.
    if (!VerificaFormasPagamentoECF()) {
        desfazCartoes();
        return TFimPagamento::CupomAberto;
    }
    // The printer is looked up once: every later step of the close works on this one.
    TPdvECF *ecf = m_dm.ECF();
    if (!ecf || campo(cab, "MOV_ECF")->IsNull() || !confereSubtotal(*ecf)) {
        desfazCartoes();
        return TFimPagamento::CupomAberto;
    }
    if (cab.State() == dsBrowse)
        cab.Edit();
    campo(cab, "MOV_TEF")->SetAsString(Pagamento->TransacoesTef() && !m_venda.CDSParcelas().IsEmpty()
                                           ? QStringLiteral("S")
                                           : QStringLiteral("N"));

    // The customer's credits are held for this sale before the coupon closes: one another till
    // spent or holds since the payment listed it stops the close with the coupon open, and the
    // other till meets this one's hold. The closing transaction checks them again under lock.
    m_creditosReservados = 0;
    QString gasto;
    try {
        gasto = ECreditoUtilizado::Reserva(m_dm.Conexao(), m_venda);
    } catch (const std::exception &) {
        desfazCartoes();
        Messages::caughtError();
        return TFimPagamento::CupomAberto;
    }
    if (!gasto.isEmpty()) {
        desfazCartoes();
        ECreditoUtilizado::Esquece(m_venda);
        Messages::information(gasto);
        return TFimPagamento::CupomAberto;
    }
    m_creditosReservados = inteiro(cab, "MOV_COD");
    // Money of outside services is reserved before the coupon closes and posted after the commit.
    m_saldos = std::make_unique<TSaldosVenda>(m_dm, m_servicos.CartaoPresente(), m_servicos.Cashback());
    if (const QString recusa = m_saldos->Reserva(m_venda); !recusa.isEmpty()) {
        liberaReservas();
        desfazCartoes();
        Messages::information(recusa);
        return TFimPagamento::CupomAberto;
    }
    int fechado = 1;
    try {
        fechado = FinalizaCupomFiscal();
    } catch (const std::exception &e) {
        liberaReservas();
        desfazCartoes();
        erroFechamento(errorText(e));
        return TFimPagamento::Erro;
    }
    if (fechado != 0) {
        liberaReservas();
        desfazCartoes();
        return TFimPagamento::CupomAberto;
    }
    return grava(*ecf);
}

void TMovVendaFechamento::liberaReservas()
{
    if (m_saldos)
        m_saldos->Libera();
    if (m_creditosReservados > 0)
        ECreditoUtilizado::Libera(m_dm.Conexao(), m_creditosReservados);
    m_creditosReservados = 0;
}

TFimPagamento TMovVendaFechamento::grava(TPdvECF &ecf)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const int mov = inteiro(cab, "MOV_COD");
    m_gravacaoPendente = 0;
    try {
        gravaVenda(ecf);
        // The commit took the credits off and their holds with them.
        m_creditosReservados = 0;
        PONTO_TESTE("gravada");
    } catch (const GravacaoRecusada &) {
        // The printed coupon, its cards and its reservations wait for F8 to write it again.
        m_gravacaoPendente = mov;
        Messages::information(kErroGravacao);
        if (cab.State() == dsBrowse)
            cab.Edit();
        return TFimPagamento::GravacaoRecusada;
    } catch (const std::exception &e) {
        if (isConflictError(e)) {
            // Another till kept meeting this write: the printed, paid coupon stays, the sale stays
            // unfinished in the database, and F8 again writes it (the printer is not asked again).
            qWarning().noquote() << "Venda: gravação não concluída por conflito com outro caixa:" << mov
                                 << errorText(e);
            m_gravacaoPendente = mov;
            Messages::information(kErroGravacao);
            if (cab.State() == dsBrowse)
                cab.Edit();
            return TFimPagamento::GravacaoRecusada;
        }
        liberaReservas();
        desfazCartoes();
        erroFechamento(errorText(e));
        return TFimPagamento::Erro;
    }
    if (m_saldos) {
        const QString recusa =
            m_saldos->Posta(m_venda, mov, TentativasPost, [this](const QString &t) { m_visao.MostraCashback(t); });
        if (!recusa.isEmpty()) {
            // The service refused what the coupon says it paid: the coupon goes with its sale and
            // cards, as a close that failed, and the cashier rings the sale up again.
            // A stored sale: the coupon is cancelled before the box waits for the cashier.
            desfazCartoes();
            erroFechamento(recusa, true);
            return TFimPagamento::Erro;
        }
    }
    PONTO_TESTE("postada");
    // The cards are confirmed only now that their sale is stored; a receipt that cannot be
    // printed before the host confirmed any of them undoes them and the coupon with its sale,
    // as before the commit.
    try {
        comprovantesTef(true);
    } catch (const std::exception &e) {
        // A card the host confirmed with its receipt cannot be undone by the client: the stored
        // sale stays, its other cards are confirmed by the record below without their receipts.
        if (!TCartoesVenda(m_dm, m_servicos.Tef()).HostConfirmou(mov)) {
            desfazCartoes();
            erroFechamento(errorText(e));
            return TFimPagamento::Erro;
        }
        qWarning().noquote() << "Venda:" << mov << "comprovante TEF não impresso, venda mantida:" << errorText(e);
        Messages::warning(QStringLiteral("Não foi possível imprimir todos os comprovantes TEF.\r"
                                         "A venda foi gravada e os cartões confirmados.\r"
                                         "Reimprima os comprovantes pelas funções administrativas do TEF.\r")
                          + errorText(e));
    }
    // What no receipt confirmed (a POS payment through the MF-e) is confirmed by the record now
    // that its sale is stored.
    acertaCartoes();
    // Only a commit that made operations due leaves cards to confirm.
    if (m_vencidas > 0)
        concluiCartoes(mov);
    PONTO_TESTE("cartoes confirmados");
    aposCommit(mov);
    PONTO_TESTE("fim");
    return TFimPagamento::Gravada;
}

void TMovVendaFechamento::erroFechamento(const QString &t, bool cancelaAntes)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    FbTransaction &tr = m_dm.writeTransaction();
    if (tr.isActive())
        tr.rollback();
    const int mov = inteiro(cab, "MOV_COD");
    const QString aviso = QStringLiteral("Ocorreu um erro ao finalizar o cupom fiscal. \rO cupom fiscal número ")
                          + texto(cab, "MOV_ECF") + QStringLiteral(" será cancelado.") + QStringLiteral("\r")
                          + QStringLiteral("Favor realizar a venda novamente!") + QStringLiteral("\r") + t;
    if (!cancelaAntes)
        Messages::error(aviso);
    if (cab.State() == dsEdit || cab.State() == dsInsert)
        cab.Cancel();
    m_servicos.CancelaCupomErro(mov);
    // The lists went with the cancelled sale: the next one starts without its gift cards.
    esvaziaListas();
    if (cancelaAntes)
        Messages::error(aviso);
    m_venda.RecarregaVenda();
    mensagem(t.toUpper());
}

void TMovVendaFechamento::gravaVenda(TPdvECF &ecf)
{
    const OpenTill caixa = openTillFrom(m_dm.CDSCaixa());
    if (!caixa.aberto)
        throw NoOpenTillError();

    FbTransaction &tr = m_dm.writeTransaction();
    if (tr.isActive())
        tr.rollback();
    // The header is completed once: the discount split reads what it writes.
    completaCabecalho();
    // The coupon is closed and paid: a conflict with another till never cancels it. The whole
    // write runs again in a new transaction; when the tries are spent the sale stays unfinished
    // for the operator to finish again (the caller says so).
    retryOnConflict(tr, [&] { gravaTransacao(caixa, ecf); }, ConflitosGravacao);
    m_venda.mOcorrenciaSenha.Clear();
}

void TMovVendaFechamento::completaCabecalho()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (cab.State() == dsBrowse)
        cab.Edit();
    const QString fpa = texto(cab, "MOV_FPA").trimmed();
    if ((fpa == QLatin1String("5") && prop("PRS_UCS") == QLatin1String("S")) || !texto(cab, "MOV_OBS").trimmed().isEmpty())
        campo(cab, "MOV_OBS")->SetAsString(texto(cab, "COL_RAZ"));
    // MOV_SEQ 0 is numbered per kind by the insert trigger of MOVIMENTO.
    campo(cab, "MOV_TIC")->SetAsString(fpa == QLatin1String("6") ? QStringLiteral("2") : QStringLiteral("1"));
    if (texto(cab, "MOV_ING").trimmed().isEmpty()) {
        campo(cab, "MOV_TPG")->Clear();
        campo(cab, "MOV_ING")->Clear();
    }
    if (moeda(cab, "MOV_DES") > Currency())
        reparteDesconto();
    // Net item values, written with the header.
    TVendaValorLiquido::CalculaValorLiquido(cab, m_venda.CDSItens(), prop("PRS_TDPP") == QLatin1String("S"));
}

void TMovVendaFechamento::reparteDesconto()
{
    ReparteDescontoVenda(m_venda.CDSCadastro(), m_dm.Conexao(), m_dm.QryPropriedade());
}

void ReparteDescontoVenda(TClientDataSet &cab, FbDatabase &db, const TClientDataSet &propriedades)
{
    const Currency d = moeda(cab, "MOV_DES").roundTo(2);
    const auto poe = [&cab](const char *c, const Currency &v) {
        if (TField *f = cab.FindField(QLatin1String(c)))
            f->SetAsCurrency(v);
    };
    for (const char *c : {"MOV_PDS", "MOV_DSP", "MOV_PDE", "MOV_DES", "MOV_PDA", "MOV_DAD"})
        poe(c, Currency());
    const Currency base = moeda(cab, "MOV_TOP") - moeda(cab, "MOV_DEV");
    const Currency pds = moeda(cab, "DESPAUTA") + moeda(cab, "GRC_DST");
    const Currency cdpDes = moeda(cab, "CDP_DES");
    // The loyalty card's discount is kept in MOV_CCF and taken off the total apart from MOV_DES:
    // it rides in MOV_DSP, as the payment form left it, so the items' net values and the note
    // carry it once.
    const TField *ctf = cab.FindField(QStringLiteral("MOV_CTF"));
    const TField *ccf = cab.FindField(QStringLiteral("MOV_CCF"));
    const Currency fidelidade = ctf && ccf && ctf->AsInteger() > 0 ? ccf->AsCurrency() : Currency();
    poe("MOV_PDS", pds);
    if (cdpDes.isZero()) {
        poe("MOV_DSP", d + fidelidade);
        return;
    }
    const Currency dsp = (pds / 100 * base).roundTo(2);
    poe("MOV_DSP", dsp + fidelidade);
    FbStatement st(db.readTransaction(),
                   QStringLiteral("select CDP_DES from CONDICAOPAGTO where CDP_COD = ? and CDP_FLJ = ?"));
    st.setParam(0, inteiro(cab, "MOV_CDP"));
    st.setParam(1, inteiro(cab, "MOV_FLJ"));
    st.execute();
    const Currency registrado = st.next() && !st.value(0).isNull() ? st.value(0).value<Currency>() : Currency();
    if (cdpDes.roundTo(2) <= registrado.roundTo(2)) {
        poe("MOV_PDE", cdpDes);
        poe("MOV_DES", d - dsp);
        return;
    }
    poe("MOV_PDE", registrado);
    const Currency b2 = base + (moeda(cab, "ACRPAUTA") * base / 100).roundTo(2);
    Currency v = ((b2 - dsp) * registrado / 100).roundTo(2);
    v = (dsp + v).roundTo(qBound(0, Propriedades(propriedades).inteiro(QStringLiteral("PRS_CDE")), 4));
    Currency des = v - dsp;
    if (d > des + dsp) {
        poe("MOV_PDA", cdpDes - registrado);
        poe("MOV_DAD", d - dsp - des);
    } else if (d < des + dsp) {
        des = d - dsp;
    }
    poe("MOV_DES", des);
}

void TMovVendaFechamento::gravaTransacao(const OpenTill &caixa, TPdvECF &ecf)
{
    TransactionGuard g(m_dm.writeTransaction());
    FbTransaction &tr = g.transaction();
    PONTO_TESTE("transacao");
    TVendaGravacao linhas(m_dm, tr, m_venda, caixa, TOrigemVenda::Cupom);
    const TTotaisPagamento t = linhas.Totais();
    gravaRegistrosPaf(tr, ecf, t);
    PONTO_TESTE("registros paf");
    // The entry's code now, its row at the end: the row's trigger moves the till's totals, one row
    // that every till of the shop writes on every sale, so it is held only for the last writes.
    const CashMovement mv = linhas.MovimentoCaixa(t);
    m_mcx = linhas.Caixa();
    linhas.GravaCreditoTroco();
    linhas.GravaParcelas(t);
    m_cartaoLoja = linhas.ReceberesCartaoLoja();
    PONTO_TESTE("receber");
    fechaCabecalho(caixa);
    // The goods taken back and the customer credits used, in the same transaction.
    linhas.GravaDevolucao();
    linhas.GravaVinculos();
    linhas.GravaCreditos();
    linhas.GravaDigestos();
    // The customer updates, the occurrences and the cash entry before the header: its apply is
    // then the last write another till can meet, so a try that met one leaves the header's
    // change log to send again.
    linhas.AtualizaCliente();
    linhas.GravaOcorrencias([this](FbTransaction &t2, const TListaOcorrencia &l, int periodo, const QDate &data,
                                   int mcx) { m_servicos.GravaOcorrencias(t2, l, periodo, data, mcx); });
    linhas.GravaMovimentoCaixa(mv);
    PONTO_TESTE("caixa");
    aplicaCabecalho();
    PONTO_TESTE("cabecalho gravado");
    // The sale's outside money becomes due in the commit that stores the sale, never apart: the
    // cards approved for it, and the posts its balance services send once it is stored.
    const int mov = inteiro(m_venda.CDSCadastro(), "MOV_COD");
    if (m_saldos)
        m_saldos->RegistraDevidas(tr, m_venda, mov);
    m_vencidas = OperacoesExternas::Vence(tr, mov);
    PONTO_TESTE("antes do commit");
    g.commit();
}

void TMovVendaFechamento::gravaRegistrosPaf(FbTransaction &tr, TPdvECF &ecf, const TTotaisPagamento &t)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const int ccf = ecf.NumCCF().toInt(), gnf = ecf.NumGNF().toInt(), cro = ecf.NumCRO().toInt();
    PafRegisters paf(tr, ecf, m_venda.NumeroSerie());
    paf.setModeloImpressora(m_estacao.pImpECF());
    const int mov = inteiro(cab, "MOV_COD");
    const QDate dte = campo(cab, "MOV_DTE")->AsDate();
    QList<PafRegisters::PagamentoCupom> pagamentos;
    for (const auto &[total, r07, a02] : std::initializer_list<std::tuple<Currency, int, int>>{
             {t.din, 1, 1}, {t.chq, 2, 2}, {t.crt, 3, 10}, {t.crd, 4, 4}})
        if (total > Currency())
            pagamentos.append({r07, total, a02});
    // The goods returned and the customer's credits paid the coupon too: their R07 rows say so,
    // with what the printer took of them (without a daily total of their own).
    const Currency credito =
        m_pagoSemDinheiro ? (*m_pagoSemDinheiro)[1] : moeda(cab, "MOV_ABT") + moeda(cab, "MOV_ADT");
    const Currency devolucao = m_pagoSemDinheiro ? (*m_pagoSemDinheiro)[2] : moeda(cab, "MOV_DEV");
    if (devolucao > Currency())
        pagamentos.append({5, devolucao, 0});
    if (credito > Currency())
        pagamentos.append({6, credito, 0});
    if (!pagamentos.isEmpty())
        paf.RelatoriosPagamento(mov, m_venda.pNumCOO, ccf, gnf, cro, dte, pagamentos);
}

void TMovVendaFechamento::fechaCabecalho(const OpenTill &caixa)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (cab.State() == dsBrowse)
        cab.Edit();
    campo(cab, "MOV_DTF")->SetValue(caixa.CXA_DTA);
    campo(cab, "MOV_PEF")->SetAsInteger(caixa.CXA_PER);
    campo(cab, "MOV_MCF")->SetAsInteger(m_mcx);
}

void TMovVendaFechamento::aplicaCabecalho()
{
    try {
        m_venda.AplicaVenda(false);
    } catch (const EVendaRecusada &e) {
        if (isConflictError(e))
            throw;
        qWarning().noquote() << "Venda: cabeçalho recusado:" << inteiro(m_venda.CDSCadastro(), "MOV_COD")
                             << e.message();
        throw GravacaoRecusada();
    }
}

void PassoAposCommit(const char *nome, int mov, const std::function<void()> &passo)
{
    try {
        passo();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Venda: após a gravação," << nome << mov << errorText(e);
    }
}

QString TextoUltimaVenda(const Currency &totalPagar)
{
    return QStringLiteral("Última venda: ")
           + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(totalPagar.toDouble(), 'f', 2);
}

bool DivulgaVenda(const TClientDataSet &propriedades, const Currency &totalPagar, const QString &MOV_FPA)
{
    const Propriedades props(propriedades);
    const QString fpa = MOV_FPA.trimmed();
    return !props.texto(QStringLiteral("PRS_DDUR")).trimmed().isEmpty()
           && !props.texto(QStringLiteral("PRS_DDTK")).trimmed().isEmpty() && totalPagar > Currency()
           && fpa != QLatin1String("10") && fpa != QLatin1String("11");
}

void TMovVendaFechamento::esvaziaListas()
{
    for (TClientDataSet *ds : {&m_venda.CDSDevolucao(), &m_venda.CDSEpc(), &m_venda.CDSUnico(),
                               &m_venda.CDSCartaoPresente(), &m_venda.CDSAbtDevolucao()})
        if (ds->Active())
            ds->EmptyDataSet();
}

void TMovVendaFechamento::aposCommit(int mov)
{
    // Nothing here may undo the stored sale: each step keeps its own errors.
    const auto passo = [mov](const char *nome, const std::function<void()> &fn) { PassoAposCommit(nome, mov, fn); };
    if (DivulgaVenda(m_dm.QryPropriedade(), m_totalPagar, texto(m_venda.CDSCadastro(), "MOV_FPA")))
        passo("divulgação", [&] { m_servicos.DivulgaDigital(mov, m_totalPagar); });
    passo("carnê", [&] { imprimeCarne(mov); });
    notaFiscalManual(mov);
    mensagem(TextoUltimaVenda(m_totalPagar));
    passo("divisão do cartão da loja", [&] { divideCredshop(); });
    // The lists that went with the sale are emptied only now: a rolled-back close keeps them. The
    // customer's credits are read again at the next payment, without what this sale used.
    passo("listas da venda", [&] { esvaziaListas(); });
    passo("recarga", [&] { m_venda.RecarregaVenda(); });
    passo("impressora", [&] {
        try {
            m_estacao.VerificaECF();
        } catch (const EPdvECFError &) {
            Messages::information(QStringLiteral("Impressora fora de linha ou desligada!"));
        }
    });
}
