// F8 of the fiscal-note sale: from the checks to the committed sale and what follows it.
#include <sale/movvendanotafiscal_fechamento.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/movimentocaixa.h>
#include <core/operacoesexternas.h>
#include <core/sqlliteral.h>
#include <core/transactionguard.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/pdverror.h>
#include <sale/camposvenda.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_rules.h>
#include <sale/movvendanotafiscal_rules.h>
#include <sale/pontoteste.h>
#include <sale/vendagravacao.h>
#include <sale/vendavalorliquido.h>

#include <QtCore/QDebug>
#include <QtCore/QScopeGuard>

using namespace CamposVenda;

namespace {

// The whole text where the cards cannot be registered or the header's apply is refused; the
// general handler puts the error's own text after it, on a new line.
const QString kErroGravacaoNota = QStringLiteral("Ocorreu um erro durante a gravação! Tente finalizar novamente.");

// Gives the field itself, because the callers here need to clear it or write it as well as read
// it.
TField *campoNota(const TClientDataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

// The header's apply was refused (the screen's reconcile handler showed why).
struct AplicacaoRecusada : PdvError {
    // The text "apply" is only a marker: the handler in BtnPagamentoClick shows kErroGravacaoNota
    // instead of it.
    AplicacaoRecusada() : PdvError(QStringLiteral("apply")) {}
};
// An outside service refused its movement inside the transaction (it showed its text).
struct SaldoRecusado : PdvError {
    // Keeps the refusal's text, but the handler shows no message, since gravaTransacao already
    // showed it just before throwing.
    explicit SaldoRecusado(const QString &t) : PdvError(t) {}
};

} // namespace

// Keeps references only, so the data module, the rules, the services and the view must all outlive
// this object. The balances object is not made here but afresh at each F8 that reaches the
// transaction.
TMovVendaNotaFiscalFechamento::TMovVendaNotaFiscalFechamento(TFrmDM &dm, TMovVendaNotaFiscalRules &venda,
                                                             TMovVendaFinaliza::TServicos &servicos, TVisao &visao)
    : m_dm(dm), m_venda(venda), m_servicos(servicos), m_visao(visao)
{
}

TMovVendaNotaFiscalFechamento::~TMovVendaNotaFiscalFechamento() = default;

// Reads the setting again at each call, so nothing is cached here. The trim lets a value padded
// with blanks still match comparisons such as "S" or "N".
QString TMovVendaNotaFiscalFechamento::prop(const char *c) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(c)).trimmed();
}

// Runs before the condition and payment dialogs and stops at the first refusal. It is not a pure
// check: it may turn the header into an ordinary sale, and that change stays in the dataset even
// when a later check refuses.
bool TMovVendaNotaFiscalFechamento::verificaAntes()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    TClientDataSet &itens = m_venda.CDSItens();
    if (!TMovVendaFechamento::VerificaPecas(m_dm, m_venda, m_servicos)) {
        m_visao.FocaItens();
        return false;
    }
    // A settlement of consigned goods that holds none any more is an ordinary sale.
    if (inteiro(cab, "MOV_ORI") == 3) {
        // Closed items and a null aggregate both count as no consigned line. With MOV_ORI 3 and a
        // count of 2 the header is left alone; with 0 or null MOV_OB3 is cleared and MOV_ORI
        // becomes 1.
        const QVariant n = itens.Active() ? itens.AggregateValue(QStringLiteral("AgrCountConsgnado")) : QVariant();
        if (n.isNull() || n.toInt() == 0) {
            // Fields can be written only in an edit state; testing for browse first leaves an
            // insert or edit already under way as it is.
            if (cab.State() == dsBrowse)
                cab.Edit();
            campoNota(cab, "MOV_OB3")->Clear();
            campoNota(cab, "MOV_ORI")->SetAsInteger(1);
        }
    }
    if (m_venda.Devolucao() && !m_venda.Devolucao()->VerificaDevolucao(texto(cab, "MOV_TPC"), texto(cab, "MOV_INC")))
        return false;
    // A DAV another sale finished stops the close before any money is taken.
    if (inteiro(cab, "MOV_DAV") > 0
        && EDavUtilizado::Utilizado(m_dm.Conexao().readTransaction(), inteiro(cab, "MOV_DAV"))) {
        // The exception is built here only for its text. BtnPagamentoClick also catches the same
        // type around the transaction, so passing this check does not rule out that refusal later.
        Messages::information(EDavUtilizado().message());
        m_visao.FocaItens();
        return false;
    }
    // No result is tested, so this call does not make the method return false as the checks around
    // it do.
    TMovVendaFechamento::VerificaCliente(m_dm, m_venda, m_servicos, m_visao);
    // Any value other than "N", an empty one included, turns the stock check on.
    if (prop("PRS_VQE") != QLatin1String("N") && itens.Active()) {
        bool ok = true;
        // Keeps the grid from following the cursor through the two passes over the lines; it is
        // paired with the EnableControls below, which runs before the refusal returns.
        itens.DisableControls();
        // The lines' stock read at once; each line is still checked in order by the same rule.
        QList<int> produtos;
        // Gathers each product once, and only from lines whose MOI_SIT is "S": lines of products
        // 10, 12 and 10 give the list 10, 12.
        for (itens.First(); !itens.Eof(); itens.Next())
            if (texto(itens, "MOI_SIT") == QLatin1String("S") && !produtos.contains(inteiro(itens, "MOI_PRO")))
                produtos << inteiro(itens, "MOI_PRO");
        // The destructor drops the stocks read in advance on every way out of this block, the
        // early return included, so that a later check does not work from these figures.
        struct Esquece {
            TMovVendaNotaFiscalRules &venda;
            ~Esquece() { venda.EsqueceEstoques(); }
        } esquece{m_venda};
        m_venda.LeEstoques(produtos);
        // Testing ok before Eof ends the pass at the first refused line, so the operator is not
        // taken through the refusals of the lines after it. Lines left out of the advance read are
        // still passed to Estoque.
        for (itens.First(); ok && !itens.Eof(); itens.Next())
            ok = m_venda.Estoque(inteiro(itens, "MOI_PRO"), texto(itens, "MOI_SIT"), false, QString(), Currency());
        itens.First();
        itens.EnableControls();
        if (!ok)
            return false;
    }
    return true;
}

// Takes the sale from checks to dialogs, cards, transaction and follow-up, in that order. Once the
// payment dialog has been opened, each return that leaves the sale unstored first calls
// cartoes.Desfaz, so a new early return added there must do the same.
TFimPagamento TMovVendaNotaFiscalFechamento::BtnPagamentoClick(PagamentoVenda &pagamento)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!cab.Active() || cab.IsEmpty())
        return TFimPagamento::Parado;
    if (!verificaAntes())
        return TFimPagamento::Parado;
    if (!m_venda.CondicaoPagamento(pagamento)) {
        m_visao.FocaItens();
        return TFimPagamento::Parado;
    }
    // Read once and used as the key for the cards, the balances and the steps after the commit,
    // which end by reloading the sale on the screen.
    const int mov = inteiro(cab, "MOV_COD");
    TCartoesVenda cartoes(m_dm, m_servicos.Tef());
    // Cards an earlier sale left with the host are settled before this one can charge any.
    cartoes.Acerta();
    if (!pagamento.Pagamento(m_venda, m_venda.Parcelas())) {
        cartoes.Desfaz(mov);
        return TFimPagamento::Parado;
    }
    // The cards are registered before the sale's transaction opens, so its rollback does not cover
    // them; that is why the failure paths below undo them separately.
    if (!cartoes.Registra(mov, QString::number(mov), m_venda.CDSParcelas())) {
        cartoes.Desfaz(mov);
        Messages::error(kErroGravacaoNota);
        return TFimPagamento::Parado;
    }
    // An early look at the credits through the read transaction, with an empty text meaning no
    // objection. The handler for ECreditoUtilizado further down covers a credit found spent during
    // the transaction itself.
    if (const QString gasto = ECreditoUtilizado::Confere(m_dm.Conexao().readTransaction(), m_venda); !gasto.isEmpty()) {
        cartoes.Desfaz(mov);
        ECreditoUtilizado::Esquece(m_venda);
        Messages::information(gasto);
        m_visao.FocaItens();
        return TFimPagamento::Parado;
    }
    // Kept before the transaction starts changing the header; the closing message and the
    // publicity step use this figure after the commit.
    m_totalPagar = moeda(cab, "TOTALPAGAR");
    // A new object for each attempt, so nothing reserved or remembered by an earlier F8 is carried
    // into this one.
    m_saldos = std::make_unique<TSaldosVenda>(m_dm, m_servicos.CartaoPresente(), m_servicos.Cashback());
    try {
        // C++ takes the first handler that matches, so the specific ones must stay ahead of
        // std::exception. Each rolls the database back through desfaz before undoing the cards.
        gravaTransacao();
        PONTO_TESTE("gravada");
    } catch (const AplicacaoRecusada &) {
        desfaz();
        cartoes.Desfaz(mov);
        Messages::error(kErroGravacaoNota);
        m_visao.FocaItens();
        return TFimPagamento::Erro;
    } catch (const SaldoRecusado &) {
        // Told to the operator where the balance service refused it.
        desfaz();
        cartoes.Desfaz(mov);
        return TFimPagamento::Erro;
    } catch (const ECreditoUtilizado &e) {
        desfaz();
        cartoes.Desfaz(mov);
        Messages::information(e.message());
        m_visao.FocaItens();
        return TFimPagamento::Erro;
    } catch (const EDavUtilizado &e) {
        desfaz();
        cartoes.Desfaz(mov);
        Messages::information(e.message());
        m_visao.FocaItens();
        return TFimPagamento::Erro;
    } catch (const std::exception &e) {
        desfaz();
        cartoes.Desfaz(mov);
        Messages::error(kErroGravacaoNota + QStringLiteral("\r") + errorText(e));
        m_visao.FocaItens();
        return TFimPagamento::Erro;
    }
    // The sale is stored: its outside money is posted and its cards confirmed only now.
    if (const QString recusa =
            m_saldos->Posta(m_venda, mov, TentativasPost, [this](const QString &t) { m_visao.MostraCashback(t); });
        !recusa.isEmpty())
        // The note's sale stays stored: the cashier learns it was not paid so and what to do.
        Messages::warning(QStringLiteral("A venda %1 foi gravada, mas o serviço recusou o lançamento do saldo:\r%2\r"
                                         "O cliente não pagou esta parte: cancele a venda e faça-a novamente.")
                              .arg(mov)
                              .arg(recusa));
    PONTO_TESTE("postada");
    cartoes.Acerta();
    // Only a commit that made operations due leaves cards to confirm.
    if (m_vencidas > 0)
        cartoes.Conclui(mov);
    PONTO_TESTE("cartoes confirmados");
    aposCommit(mov);
    PONTO_TESTE("fim");
    return TFimPagamento::Gravada;
}

// Meant for the handlers of BtnPagamentoClick and able to run however far the close got: the
// rollback is skipped when no transaction is active, and the balances are released only if they
// were made.
void TMovVendaNotaFiscalFechamento::desfaz()
{
    FbTransaction &tr = m_dm.writeTransaction();
    if (tr.isActive())
        tr.rollback();
    if (m_saldos)
        m_saldos->Libera();
    TClientDataSet &cab = m_venda.CDSCadastro();
    // The sale stays on the screen, its header editable, for F8 again.
    if (cab.Active() && cab.State() == dsBrowse && !cab.IsEmpty())
        cab.Edit();
    m_mcx = 0;
    m_visao.MensagemSistema(QString());
}

// Changes only the header dataset; the values reach the database later, through aplicaCabecalho.
// It must therefore run inside the close but before that call.
void TMovVendaNotaFiscalFechamento::liquidaCabecalho()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (cab.State() == dsBrowse)
        cab.Edit();
    const QString fpa = texto(cab, "MOV_FPA").trimmed();
    if ((fpa == QLatin1String("5") && prop("PRS_UCS") == QLatin1String("S"))
        || !texto(cab, "MOV_OBS").trimmed().isEmpty())
        campoNota(cab, "MOV_OBS")->SetAsString(texto(cab, "COL_RAZ"));
    // Kind 2 until the money rows are written; MOV_SEQ 0 is numbered per kind by the insert
    // trigger of MOVIMENTO, with the kind the row is stored with.
    campoNota(cab, "MOV_MOT")->SetAsInteger(2);
    // Payment form "6" gives MOV_TIC 2 and every other form gives 1, so form "4" is stored with 1.
    campoNota(cab, "MOV_TIC")->SetAsString(fpa == QLatin1String("6") ? QStringLiteral("2") : QStringLiteral("1"));
    // A MOV_ING that is empty or only blanks is stored as null, and MOV_TPG is nulled with it so
    // that it does not stay behind alone.
    if (texto(cab, "MOV_ING").trimmed().isEmpty()) {
        campoNota(cab, "MOV_TPG")->Clear();
        campoNota(cab, "MOV_ING")->Clear();
    }
}

// Writes the money rows first, then the header, then the rows that follow it, and reserves the
// balances last before the commit. It reports failure only by throwing; the caller then undoes
// everything, so a step added here should throw instead of returning early.
void TMovVendaNotaFiscalFechamento::gravaTransacao()
{
    const OpenTill caixa = openTillFrom(m_dm.CDSCaixa());
    // Tested before the write transaction is touched, so a closed till stops the close with
    // nothing begun.
    if (!caixa.aberto)
        throw NoOpenTillError();
    FbTransaction &escrita = m_dm.writeTransaction();
    // A transaction an interrupted close left open never reaches this one.
    if (escrita.isActive())
        escrita.rollback();
    TClientDataSet &cab = m_venda.CDSCadastro();
    TransactionGuard g(escrita);
    FbTransaction &tr = g.transaction();
    PONTO_TESTE("transacao");
    liquidaCabecalho();
    // Payment form "11" skips the whole money branch: no cash entry, instalments or returns are
    // written, m_mcx stays 0 and MOV_MOT keeps the 2 set by liquidaCabecalho, where other forms
    // end with 1.
    const bool semDinheiro = texto(cab, "MOV_FPA").trimmed() == QLatin1String("11");
    TVendaGravacao linhas(m_dm, tr, m_venda, caixa, TOrigemVenda::NotaFiscal);
    // Filled in the money branch but written only after the header is applied; it stays empty for
    // payment form "11", and then no cash entry is written.
    std::optional<CashMovement> mv;
    m_mcx = 0;
    if (!semDinheiro) {
        if (moeda(cab, "MOV_DES") > Currency())
            ReparteDescontoVenda(cab, m_dm.Conexao(), m_dm.QryPropriedade());
        // One set of totals feeds both the cash entry and the instalments, so the two are worked
        // out from the same figures.
        const TTotaisPagamento t = linhas.Totais();
        mv = linhas.MovimentoCaixa(t);
        m_mcx = linhas.Caixa();
        linhas.GravaCreditoTroco();
        linhas.GravaParcelas(t);
        m_cartaoLoja = linhas.ReceberesCartaoLoja();
        PONTO_TESTE("receber");
        // Stays off to the end of this branch, through the returns and credits below. The scope
        // guard turns it on again even when a step throws; without it a failed close would leave
        // the screen with the flag off.
        m_venda.mCalculaTotais = false;
        const auto liga = qScopeGuard([this] { m_venda.mCalculaTotais = true; });
        TVendaValorLiquido::CalculaValorLiquido(cab, m_venda.CDSItens(), prop("PRS_TDPP") == QLatin1String("S"));
        // The net-value step works on this same header and may have left it in browse, where the
        // field writes below would be refused.
        if (cab.State() == dsBrowse)
            cab.Edit();
        // Date and period come from the open till, not from the clock, and go with the cash
        // entry's number. The payment-book filter in imprimeCarne finds the receivables by the
        // same three values.
        campoNota(cab, "MOV_DTF")->SetValue(caixa.CXA_DTA);
        campoNota(cab, "MOV_PEF")->SetAsInteger(caixa.CXA_PER);
        campoNota(cab, "MOV_MCF")->SetAsInteger(m_mcx);
        if (inteiro(cab, "MOV_EPT") > 0)
            campoNota(cab, "MOV_VAV")->SetAsString(QStringLiteral("P"));
        campoNota(cab, "MOV_MOT")->SetAsInteger(1);
        linhas.GravaDevolucao();
        linhas.GravaCreditos();
    } else {
        // Without this, the store-card list of an earlier sale would still be there when
        // aposCommit prepares the split.
        m_cartaoLoja.clear();
    }
    linhas.SomaItensVendidos();
    aplicaCabecalho();
    PONTO_TESTE("cabecalho gravado");
    linhas.GravaDigestos();
    linhas.GravaVinculos();
    linhas.AtualizaCliente();
    linhas.FechaDav();
    // The service is handed the transaction it receives here, so the occurrences can be stored or
    // rolled back together with the sale.
    linhas.GravaOcorrencias([this](FbTransaction &t2, const TListaOcorrencia &l, int periodo, const QDate &data,
                                   int mcx) { m_servicos.GravaOcorrencias(t2, l, periodo, data, mcx); });
    if (mv)
        linhas.GravaMovimentoCaixa(*mv);
    PONTO_TESTE("caixa");
    // The gift card and cashback are reserved with the sale written and before its commit: a
    // refusal rolls the whole sale back; what they post becomes due in the same commit.
    const int mov = inteiro(cab, "MOV_COD");
    // An empty text means the reservation was accepted. A refusal is shown here, and the throw
    // then skips the commit.
    if (const QString recusa = m_saldos->Reserva(m_venda); !recusa.isEmpty()) {
        Messages::information(recusa);
        throw SaldoRecusado(recusa);
    }
    m_saldos->RegistraDevidas(tr, m_venda, mov);
    // Must follow RegistraDevidas, which records the operations made due here. The result is kept
    // because BtnPagamentoClick confirms the cards only when it is above zero.
    m_vencidas = OperacoesExternas::Vence(tr, mov);
    // The series of the note the sale awaits, stored with it: the note's own transaction removes
    // it, so a note that failed leaves the sale listed for issue.
    if (const int dof = texto(cab, "DOCFISCAL").trimmed().toInt(); dof > 0 && moeda(cab, "MOV_TOT") > Currency()) {
        // Matching on NVP_MOV keeps one row per sale, so a repeat updates the series. DOCFISCAL
        // "3" with a total of 150.00 stores series 3; an empty or non-numeric DOCFISCAL converts
        // to 0 and stores nothing, as does a total of zero.
        FbStatement st(tr, QStringLiteral("update or insert into NOTAVENDAPENDENTE (NVP_MOV, NVP_DOF) values (?, ?) "
                                          "matching (NVP_MOV)"));
        st.setParam(0, mov);
        st.setParam(1, dof);
        st.execute();
    }
    PONTO_TESTE("antes do commit");
    g.commit();
}

// Returns only when the header was applied without errors; the rows written after it in
// gravaTransacao rely on that.
void TMovVendaNotaFiscalFechamento::aplicaCabecalho()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    // A record still being edited is not yet in the change log, so it has to be posted before the
    // changes are counted and applied.
    if (cab.State() == dsEdit || cab.State() == dsInsert)
        cab.Post();
    // A sale with nothing to write would leave its money rows without a header.
    if (cab.ChangeCount() == 0)
        throw EVendaRecusada(QStringLiteral("Não há alterações da venda para gravar."));
    // The argument 0 tolerates no error, and the result is the number of errors met, so one
    // refused record is enough to abandon the close.
    if (cab.ApplyUpdates(0) > 0) {
        qWarning().noquote() << "Venda: cabeçalho recusado:" << inteiro(cab, "MOV_COD");
        throw AplicacaoRecusada();
    }
}

// --- after the commit ---

void TMovVendaNotaFiscalFechamento::aposCommit(int mov)
{
    // Wraps a step with a name and the sale's number for PassoAposCommit. The order of the steps
    // matters: the note comes first because two later steps use its results, and the reload comes
    // last because the steps before it still read the header, instalments and lists.
    const auto passo = [mov](const char *nome, const std::function<void()> &fn) { PassoAposCommit(nome, mov, fn); };
    TClientDataSet &cab = m_venda.CDSCadastro();
    // Emptied first, so that a note that fails now cannot leave the previous sale's number to be
    // opened.
    m_nota.clear();
    notaFiscal(mov);
    passo("registros A02", [&] { registrosA02(mov); });
    passo("tela da nota", [&] { abreNota(); });
    if (DivulgaVenda(m_dm.QryPropriedade(), m_totalPagar, texto(cab, "MOV_FPA")))
        passo("divulgação", [&] { m_servicos.DivulgaDigital(mov, m_totalPagar); });
    passo("carnê", [&] { imprimeCarne(mov); });
    m_visao.MensagemSistema(TextoUltimaVenda(m_totalPagar));
    // Every store-card receivable of the sale's cash entry is split, wherever its instalment is.
    passo("divisão do cartão da loja", [&] {
        // The split is asked for only when the preparation returns something to split; it works
        // from the cash entry and receivables kept by gravaTransacao.
        if (const auto d = PreparaDivisaoCredshop(m_dm.QryPropriedade(), openTillFrom(m_dm.CDSCaixa()), m_mcx, m_cartaoLoja))
            m_servicos.DivideCredshop(*d);
    });
    passo("comprovantes do cartão", [&] { comprovantesCartao(); });
    // The lists that went with the sale are emptied only now: a rolled-back close keeps them.
    passo("listas da venda", [&] {
        // Lists that are not open are passed over, since a closed dataset cannot be emptied.
        for (TClientDataSet *ds : {&m_venda.CDSDevolucao(), &m_venda.CDSEpc(), &m_venda.CDSUnico(),
                                   &m_venda.CDSCartaoPresente(), &m_venda.CDSAbtDevolucao()})
            if (ds->Active())
                ds->EmptyDataSet();
    });
    passo("recarga", [&] {
        m_venda.RecarregaVenda();
        m_visao.TelaVazia();
    });
}

// Leaves m_modeloNota in one of three states for registrosA02: the model read with an existing
// note, an empty text when there is no note and none is due, or no value when a note was asked for
// here, which tells that step to query again.
void TMovVendaNotaFiscalFechamento::notaFiscal(int mov)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    m_modeloNota.reset();
    try {
        {
            // The inner block ends the statement before the note service is called below.
            FbStatement st(m_dm.Conexao().readTransaction(),
                           QStringLiteral("select first 1 NFS_COD, NFS_MOD from NOTAFISCAL where NFS_MOV = ?"));
            st.setParam(0, mov);
            st.execute();
            if (st.next()) {
                m_nota = st.value(0).toString().trimmed();
                m_modeloNota = st.value(1).toString().trimmed();
            }
        }
        const QString doc = texto(cab, "DOCFISCAL").trimmed();
        // A note already stored for this sale is kept with its model, so a second one is not
        // generated.
        if (!m_nota.isEmpty())
            return;
        // A row whose NFS_COD is blank arrives here with a model already set; dropping it makes
        // registrosA02 read the model after the note is made.
        m_modeloNota.reset();
        if (doc.isEmpty() || !(moeda(cab, "MOV_TOT") > Currency())) {
            m_modeloNota = QString(); // no note found, and none is made
            return;
        }
        // Most of the data comes from the rules object, not from the header, so it must be copied
        // before the reload at the end of aposCommit.
        TNotaFiscalVenda n;
        n.DocFiscal = doc;
        n.Movimento = mov;
        n.VolQtd = m_venda.mQuantidade;
        n.VolEspecie = m_venda.mEspecie;
        n.VolMarca = m_venda.mMarca;
        n.Placa = m_venda.mPlaca;
        n.PlacaUF = m_venda.mPlacaUF;
        n.CLI_TPC = m_venda.mCLI_TPC;
        n.CLI_INC = m_venda.mCLI_INF;
        n.LocalEmbarque = m_venda.mLocalEmbarque;
        n.UFEmbarque = m_venda.mUFLocalEmbarque;
        n.Pauta = texto(cab, "MOV_VAV").trimmed();
        n.Transportador = m_venda.mTransportador;
        n.Frete = m_venda.mFrete;
        n.ValorFrete = m_venda.mValorFrete;
        n.PesoBruto = m_venda.mPesoBruto;
        n.PesoLiquido = m_venda.mPesoLiquido;
        n.Indicador = m_venda.mIndicador;
        n.NotaFiscalPaulista = m_venda.pCLI_INF;
        m_nota = m_servicos.GeraNotaFiscalVenda(n);
    } catch (const std::exception &e) {
        const QString t = errorText(e);
        const QString base = QStringLiteral("Não foi possível gerar / imprimir a nota fiscal para esta venda.\r");
        // FK_NFS_CLI in the error text is the name of a constraint, which would mean little to the
        // operator, so it is replaced by a request to give the customer. Either way the sale
        // remains stored and the next steps run.
        Messages::warning(t.contains(QLatin1String("FK_NFS_CLI")) ? base + QStringLiteral("Favor informar o cliente!")
                                                                  : base + t);
    }
}

// Adds one A02 record per instalment, and only for a note of model 2. It uses a transaction of its
// own after the sale's commit, so a failure here does not undo the sale.
void TMovVendaNotaFiscalFechamento::registrosA02(int mov)
{
    // The note read after the commit tells its model; one made since is read here.
    QString modelo = m_modeloNota.value_or(QString());
    if (!m_modeloNota) {
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select first 1 NFS_MOD from NOTAFISCAL where NFS_MOV = ?"));
        st.setParam(0, mov);
        st.execute();
        if (!st.next())
            return;
        modelo = st.value(0).toString().trimmed();
    }
    // Compared as a number, so "02" and "2" both pass, while "55" or an empty text, which converts
    // to 0, ends the step.
    if (modelo.toInt() != 2)
        return;
    TClientDataSet &parc = m_venda.CDSParcelas();
    const QDate dte = campoNota(m_venda.CDSCadastro(), "MOV_DTE")->AsDate();
    TransactionGuard g(m_dm.writeTransaction());
    for (parc.First(); !parc.Eof(); parc.Next()) {
        const int fpa = inteiro(parc, "MOP_FPA");
        // Form 3 takes its code from the instalment's MOP_TCT, forms 4 to 7 all become 4, and the
        // rest keep their own number: 6 gives 4, 1 gives 1 and 8 gives 8.
        const int codigo = fpa == 3 ? inteiro(parc, "MOP_TCT") : (fpa >= 4 && fpa <= 7 ? 4 : fpa);
        PafRegisters::GravaA02(g.transaction(), dte, codigo, 3, moeda(parc, "MOP_VLR"));
    }
    // A single commit for the whole loop, so the instalments are recorded together or not at all.
    g.commit();
}

void TMovVendaNotaFiscalFechamento::abreNota()
{
    if (m_nota.isEmpty())
        return;
    // The model comes from the sale's rules, not from the stored note. Only the electronic models,
    // 55 (NF-e) and 65 (NFC-e), have a screen to open.
    const QString modelo = m_venda.mDOF_MOD.trimmed();
    if (modelo == QLatin1String("55") || modelo == QLatin1String("65"))
        m_servicos.AbreNotaEletronica(modelo, m_nota, QStringLiteral("3"));
}

// Acts only on payment form "4". The promissory note and the payment book depend on separate
// settings, so a sale may print both, one or neither.
void TMovVendaNotaFiscalFechamento::imprimeCarne(int mov)
{
    if (texto(m_venda.CDSCadastro(), "MOV_FPA").trimmed() != QLatin1String("4"))
        return;
    const Propriedades props(m_dm.QryPropriedade());
    const OpenTill caixa = openTillFrom(m_dm.CDSCaixa());
    if (props.inteiro(QStringLiteral("PRS_INP")) == 2)
        m_servicos.ImprimePromissoria(caixa.CXA_PER, m_mcx, caixa.CXA_DTA);
    // Zero or less prints no book, 3 asks the operator first, and any other positive value prints
    // without asking.
    const int icp = props.inteiro(QStringLiteral("PRS_ICP"));
    if (icp <= 0)
        return;
    if (icp == 3 && !Messages::confirm(QStringLiteral("Deseja imprimir o carnê de pagamento?")))
        return;
    // Selects the receivables by till date, period and cash entry: period 1 and entry 57 give
    // REC_PER = 1 and REC_MCX = 57. The first argument below narrows the same filter to this
    // sale's MOV_COD; the second is the filter alone.
    const QString itens = QStringLiteral("where REC_DTA = ") + SqlLiteral::date(caixa.CXA_DTA)
                          + QStringLiteral("   and REC_PER = ") + QString::number(caixa.CXA_PER)
                          + QStringLiteral("  and REC_MCX = ") + QString::number(m_mcx);
    m_servicos.ImprimeCarnePagamento(itens + QStringLiteral("  and MOV_COD = ") + QString::number(mov), itens);
}

void TMovVendaNotaFiscalFechamento::comprovantesCartao()
{
    // Only a sale paid through the TEF API has receipts waiting in the data module.
    if (m_dm.ImagemComprovante.isEmpty())
        return;
    QString icn;
    // Minus one stands for a null CTC_IVC and matches neither case tested at the end, so no
    // customer copy is printed.
    int ivc = -1;
    {
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select first 1 CTC_ICN, CTC_IVC from CONTRATOCARTAO where CTC_STS = 4"));
        st.execute();
        if (!st.next())
            return;
        icn = st.value(0).toString().trimmed();
        ivc = st.value(1).isNull() ? -1 : st.value(1).toInt();
    }
    // Anything but "S" in CTC_ICN, null included, prints neither copy.
    if (icn != QLatin1String("S"))
        return;
    m_servicos.ImprimeComprovanteTefApi(m_dm.ImagemComprovante);
    // The lines are joined before the test, so a customer receipt made only of blank lines counts
    // as none.
    if (m_dm.ImagemComprovanteCliente.join(QString()).trimmed().isEmpty())
        return;
    // A CTC_IVC of 0 prints the customer copy at once, 1 asks first, and other values print
    // nothing more.
    if (ivc == 0 || (ivc == 1 && Messages::confirm(QStringLiteral("Deseja imprimir a via do cliente?"))))
        m_servicos.ImprimeComprovanteTefApi(m_dm.ImagemComprovanteCliente);
}
