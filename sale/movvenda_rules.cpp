/*
 * Runs the counter sale between the database, the fiscal printer and the screen: it loads or
 * resumes the open sale, fills new headers, writes the changes and works out which buttons are on.
 * The constructor builds the datasets, Carrega() then reads the settings, builds the header's
 * select and loads the sale, and RetomaVenda() relies on the printer state and datasets that
 * Carrega() left. The open sale is found by the printer's serial number, which new headers store
 * in MOV_NFE. The last printer state read is kept in pEstado, while HabilitaBotao() and
 * SaidaVenda() work with a state of their own.
 */
#include <platform/relogio.h>
#include <sale/camposvenda.h>
#include <sale/entradaproduto.h>
#include <sale/estadoecf.h>
#include <sale/movvenda_rules.h>
#include <sale/servicosvenda.h>
#include <sale/vendadatasets.h>

#include <core/formats.h>
#include <core/check.h>
#include <core/databaseerror.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sqlquery.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QDate>
#include <QtCore/QDebug>

#include <functional>
#include <utility>

using namespace CamposVenda;

namespace {

void poeMoeda(TClientDataSet &ds, const char *campo, Currency v)
{
    ds.FieldByName(QLatin1String(campo))->SetAsCurrency(v);
}

} // namespace

// Returns a reference to one static value, so a caller can both read and set it, and a change
// holds for every sale object in the process. It starts as true and is read by novoCabecalho().
bool &TMovVendaRules::VendedorUnicoNoCaixa()
{
    static bool ligado = true;
    return ligado;
}

// Only the structure is prepared here. The header's select does not exist until Carrega() calls
// montaSelectCabecalho(), so no sale can be loaded before that.
TMovVendaRules::TMovVendaRules(TFrmDM &dm, EcfStation &estacao, ServicosVenda &servicos, TVisao &visao)
    : m_dm(dm), m_estacao(estacao), m_servicos(servicos), m_visao(visao)
{
    m_dmRules = std::make_unique<DmRules>(dm.Conexao(), dm.QryPropriedade(), m_usuario);
    montaDatasets();
}

TMovVendaRules::~TMovVendaRules() = default;

QString TMovVendaRules::propriedade(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo));
}

// No printer and a printer that fails to answer give the same state, so callers need no error
// handling of their own for EPdvECFError. Other exceptions still pass through.
QString TMovVendaRules::estadoECF()
{
    if (!m_dm.ECF())
        return kNaoInicializada;
    try {
        return m_estacao.VerificaEstadoECF();
    } catch (const EPdvECFError &e) {
        // A printer that does not answer leaves every sale button off.
        qWarning().noquote() << "Venda: estado do ECF:" << e.message();
        return kNaoInicializada;
    }
}

// Without the auxiliary file the result is an empty string. The same value is written to MOV_NFE
// by novoCabecalho() and searched for by RecarregaVenda() and vendaAbertaNaImpressora(); if one of
// them took it from elsewhere, a stored sale would not be found again.
QString TMovVendaRules::NumeroSerie() const
{
    const TArquivoAuxiliar *aux = m_dm.pArquivoAuxiliar();
    return aux ? aux->NumeroSerie20() : QString();
}

void TMovVendaRules::montaDatasets()
{
    FormaDataSetsVenda forma;
    // SUBTOTALCANCELADO is the negative of SUBTOTAL for a line with MOI_SIT 'C' and 0 for the
    // rest, so adding the two columns nets a cancelled line out. The left join keeps an item whose
    // product is not in PRODUTO.
    forma.sqlItens =
        QStringLiteral("select MOVIMENTOITENS.*, ") + ColunasProdutoLinhaVenda()
        + QStringLiteral(", cast(MOI_QTD * MOI_PRU as numeric(14,2)) as SUBTOTAL, "
                         "cast(case when MOI_SIT = 'C' then -(MOI_QTD * MOI_PRU) else 0 end as numeric(14,2)) "
                         "as SUBTOTALCANCELADO, "
                         "cast('N' as char(1)) as RFID, 0 as CONSIGNADO, 0 as PERMITE_DESCONTO, "
                         "cast(null as numeric(14,2)) as BASE_DESCONTO "
                         "from MOVIMENTOITENS left join PRODUTO on PRO_COD = MOI_PRO "
                         "where MOI_MOV = :MOV_COD order by MOI_COD");
    forma.cartaoUnico = true;
    montaDataSetsVenda(m_dm, forma);

    TClientDataSet &cab = *m_cdsCadastro;
    cab.OnNewRecord = [this](TClientDataSet &ds) { novoCabecalho(ds); };
    cab.BeforePost = [this](TClientDataSet &ds) { antesGravarCabecalho(m_dm, ds); };
    // Cancelling the header also drops the changes still waiting to be applied, and clears the
    // customer warning and the password flag so they do not pass to the next sale. The screen is
    // told last, when the state is already reset.
    cab.AfterCancel = [this](TClientDataSet &ds) {
        ds.CancelUpdates();
        pAdverteCliente.clear();
        pSenhaLimiteDias = false;
        m_visao.AposCancelarCabecalho();
    };
    cab.OnCalcFields = [](TClientDataSet &ds) { calculaCabecalho(ds, true); };
    // Pagto, Troco and the other memory fields have no stored value, so the header's calculation
    // also has to run on records just read.
    cab.SetCalcFieldsOnRead(true);

    ligaErrosGravacao(false);
}

void TMovVendaRules::montaSelectCabecalho()
{
    // The stored columns from the catalogue, so the select follows the table as it grows;
    // MOV_DEV is rebuilt from the returned-items list, never read.
    TSQLQuery q(m_dm.Conexao());
    // The catalogue pads its names with blanks. Without the trim, the comparison with MOV_DEV
    // below would fail and the stored column would be read.
    q.SetCommandText(QStringLiteral("select trim(RDB$FIELD_NAME) as CAMPO from RDB$RELATION_FIELDS "
                                    "where RDB$RELATION_NAME = 'MOVIMENTO' order by RDB$FIELD_POSITION"));
    q.Open();
    QStringList colunas;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString c = q.FieldByName(QStringLiteral("CAMPO"))->AsString();
        colunas << (c == QLatin1String("MOV_DEV") ? QStringLiteral("cast(0 as numeric(14,2)) as MOV_DEV")
                                                  : QStringLiteral("MOVIMENTO.") + c);
    }
    // RecarregaVenda() adds its where clause straight to the end of this text, so nothing may
    // follow the joins here.
    pSQLEntradaVenda = sqlEntradaVenda(colunas.join(QStringLiteral(", ")), QStringLiteral("FPA_NOM, EPT_NOM, "));
}

// Writes the header and its details in one ApplyUpdates. A refusal reaches the caller as
// EVendaRecusada with the first error's message and database codes, which let it tell a conflict
// from other errors.
void TMovVendaRules::AplicaVenda(bool mostraRecusa)
{
    TClientDataSet &c = *m_cdsCadastro;
    // ApplyUpdates works on posted changes, so an edit still open is posted first and counts in
    // the test below.
    if (c.State() == dsEdit || c.State() == dsInsert)
        c.Post();
    if (c.ChangeCount() == 0)
        throw EVendaRecusada(QStringLiteral("Não há alterações da venda para gravar."));
    // The header and every detail written with it (items, instalments).
    std::vector<TClientDataSet *> conjuntos{&c};
    // The list grows while it is walked, which also brings in details of details. An index is used
    // because push_back may move the vector's storage and make iterators invalid.
    for (size_t i = 0; i < conjuntos.size(); ++i)
        for (TClientDataSet *d : conjuntos[i]->Details())
            conjuntos.push_back(d);
    using Tratador = std::function<TReconcileAction(TClientDataSet &, TUpdateKind, const EDatabaseError &)>;
    std::vector<Tratador> anteriores;
    QString recusa;
    QList<qint64> codigos;
    for (TClientDataSet *ds : conjuntos) {
        anteriores.push_back(ds->OnReconcileError);
        // The handler refers to local variables of this method, so it must not stay on a dataset
        // after the method ends; devolve() takes it off on both ways out.
        ds->OnReconcileError = [&recusa, &codigos, anterior = ds->OnReconcileError,
                                mostraRecusa](TClientDataSet &d, TUpdateKind k, const EDatabaseError &e) {
            // The first refusal is the one kept; errors reported after it do not replace its
            // message and codes.
            if (recusa.isEmpty()) {
                recusa = e.message();
                codigos = e.gdsCodes();
            }
            // Another till's write is no refusal to show: the caller tries the whole write again.
            if (!mostraRecusa || FbError::isConflict(e.gdsCodes()))
                return raAbort;
            // The handler that was there before still runs and its answer decides; without one the
            // update is aborted.
            return anterior ? anterior(d, k, e) : raAbort;
        };
    }
    const auto devolve = [&] {
        // Both vectors were filled in the same order, so index i pairs each dataset with its own
        // earlier handler.
        for (size_t i = 0; i < conjuntos.size(); ++i)
            conjuntos[i]->OnReconcileError = anteriores[i];
    };
    int erros = 0;
    try {
        // With 0 as the number of errors tolerated, the first refused record stops the write.
        erros = c.ApplyUpdates(0);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        devolve();
        throw;
    }
    devolve();
    if (erros > 0)
        throw EVendaRecusada(recusa, codigos);
}

// Tells whether this printer has an open sale. The three conditions have to match the where clause
// in RecarregaVenda(): if they differed, a sale could be open and the screen would still get an
// empty header.
bool TMovVendaRules::vendaAbertaNaImpressora()
{
    // The header's own rows and transaction: its joins never add or take away a sale.
    FbTransaction &escrita = m_dm.writeTransaction();
    // An active write transaction is used when there is one, so a sale stored but not yet
    // committed is seen too. Otherwise the read transaction is enough.
    FbStatement st(escrita.isActive() ? escrita : m_dm.Conexao().readTransaction(),
                   QStringLiteral("select first 1 1 from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is null "
                                  "and MOV_NFE = ?"));
    st.setParam(0, NumeroSerie());
    st.execute();
    return st.next();
}

// vendaNova is the code of a sale stored a moment ago, or 0 for a plain reload. A value other than
// 0 skips the check for an open sale and lets the details be created empty when the header read is
// that same sale.
void TMovVendaRules::RecarregaVenda(int vendaNova)
{
    TClientDataSet &cab = *m_cdsCadastro;
    // The details are closed before the header they are linked to, and before its SQL is changed.
    m_cdsParcelas->Close();
    m_cdsItens->Close();
    cab.Close();
    // The serial goes in as a parameter: it comes from a file the user can write.
    m_dspCadastro->SetSQL(pSQLEntradaVenda + QStringLiteral("where MOV_MOT = 1 "
                                                            "  and MOV_DTF is null "
                                                            "  and MOV_NFE = :SERIE "));
    cab.SetParam(QStringLiteral("SERIE"), NumeroSerie());
    // On the first load there are no fields yet, so the select has to run even with no open sale:
    // it is what gives the header its columns.
    const bool primeira = cab.FieldCount() == 0;
    if (!primeira && vendaNova == 0 && !vendaAbertaNaImpressora()) {
        // No open sale on this printer, as after every close: the header's select with its
        // joins would read nothing, so the screen gets its empty header without it.
        cab.CreateDataSet();
    } else {
        cab.Open();
    }
    if (primeira) {
        // The columns the select makes, then the fields that live in memory only.
        cab.Close();
        // The select gives MOV_DEV as a cast of 0 and not as a table column. The origin ties the
        // field back to MOVIMENTO, so a value set during the sale can be stored.
        TField *dev = cab.FieldByName(QStringLiteral("MOV_DEV"));
        dev->SetOrigin(QStringLiteral("MOVIMENTO.MOV_DEV"));
        dev->SetProviderFlags(pfInUpdate | pfInWhere);
        camposMemoriaCabecalho({"Pagto", "Troco", "ALIQUOTAICMS", "PERDESC", "QUANTIDADE", "ACRPAUTA", "DESPAUTA",
                                "MOV_ABT", "MOV_ADT", "MOV_CRP"},
                               {{"TRANSACAO", 20},
                                {"CONTRIBUINTE", 1},
                                {"ESTADO", 2},
                                {"DOCFISCAL", 5},
                                {"NFS", 20},
                                {"ECF", 20},
                                {"ESPECIE", 20},
                                {"MOV_TPE", 4},
                                {"MOV_INE", 14},
                                {"MOV_NME", 40},
                                {"INSCRICAO", 20},
                                {"GerenciadorTef", 20}});
        cab.Open();
    }
    // AgrSubTotalCupom adds the negative cancelled amounts: items of 30.00 and 10.00, the second
    // one cancelled, give 40.00 - 10.00 = 30.00.
    camposItens(false, {{"AgrSubTotalCupom", "sum(SUBTOTAL) + sum(SUBTOTALCANCELADO)"},
                        {"AgrSubTotCanc", "sum(SUBTOTALCANCELADO)"}});
    m_cdsItens->SetMasterSource(&cab, QStringLiteral("MOV_COD"), QStringLiteral("MOI_MOV"));
    m_cdsParcelas->SetMasterSource(&cab, QStringLiteral("MOV_COD"), QStringLiteral("MOP_MOV"));
    // No open sale (after every close), or the sale just opened: the items and instalments of
    // no sale, or of a header stored a moment ago, are none, and their selects would read nothing.
    const bool semDetalhes =
        cab.IsEmpty() || (vendaNova != 0 && cab.FieldByName(QStringLiteral("MOV_COD"))->AsInteger() == vendaNova);
    // CreateDataSet() needs fields to build from. On the first load the details have none, so
    // their selects run even if they return no row.
    if (semDetalhes && m_cdsItens->FieldCount() > 0 && m_cdsParcelas->FieldCount() > 0) {
        m_cdsItens->CreateDataSet();
        m_cdsParcelas->CreateDataSet();
        return;
    }
    m_cdsItens->Open();
    m_cdsParcelas->Open();
}

// Returns the till text from VerificaCaixa() for the screen. The header's select has to be built
// before RecarregaVenda(), and the quantity format can be set only after it, when the item fields
// exist.
QString TMovVendaRules::Carrega()
{
    TipoPauta = propriedade("PRS_TPTA");
    mOcorrenciaSenha.Clear();
    rfidVisivel = propriedade("PRS_RFID") == QLatin1String("S");
    m_cdsEpc->CreateDataSet();
    m_cdsUnico->CreateDataSet();

    pEstado = estadoECF();
    // A printer left in a report is freed first, and the daily stock is then built with the
    // printer's own date and time.
    if (pEstado == kRelatorio && m_dm.ECF()) {
        m_dm.ECF()->FechaRelatorio();
        MontaEstoqueDiario(m_dm.ECF()->DataHora());
    }

    mFormatItens = QStringLiteral("##0");
    // The number of decimals is held between 0 and 8, the length of the zero string used for
    // MOI_QTD below. With 3 the format is ",0.000"; with 0 the whole-number format above stays.
    const int cdq = qBound(0, Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_CDQ")), 8);
    if (cdq > 0)
        mFormatItens = QStringLiteral(",0.") + QString(cdq, QLatin1Char('0'));
    mProdutoBip = false;
    pAdverteCliente.clear();

    const QString caixa = VerificaCaixa();
    // The state is read again because the report may have been closed since the first reading. The
    // kModeloEscEcf model keeps the first value.
    if (m_estacao.pImpECF() != kModeloEscEcf)
        pEstado = estadoECF();

    contaVendedores(m_dm);
    preencheFormasPagto(true);

    montaSelectCabecalho();
    RecarregaVenda();
    if (TField *qtd = m_cdsItens->FindField(QStringLiteral("MOI_QTD")))
        qtd->SetDisplayFormat(QStringLiteral(",0.") + QStringLiteral("00000000").left(cdq));
    m_cdsCartaoPresente->CreateDataSet();
    return caixa;
}

// Brings the sale on the screen in line with the coupon in the printer, and returns the notices
// for the operator joined by line breaks, or an empty text. Carrega() must have run before, as
// pEstado and the header come from it.
QString TMovVendaRules::RetomaVenda()
{
    QStringList avisos;
    const bool cupomAberto = pEstado == kVenda || pEstado == kPagamento;
    // A sale is never resumed without the item road that keeps it in step with the printer.
    if (!m_itens && (cupomAberto || !m_cdsCadastro->IsEmpty()))
        PDV_SERVICO_AUSENTE("itens da venda");
    if (cupomAberto) {
        const TConciliacaoCupom c = m_itens->ConciliaCupom();
        if (!c.mensagem.isEmpty())
            avisos << c.mensagem;
        // Reload only if the reconciliation changed something; the printer state is then read
        // again, as the branches below choose by it.
        if (c.itensGravados > 0 || c.cancelamentosGravados > 0 || c.cupomCancelado) {
            RecarregaVenda();
            pEstado = estadoECF();
        }
    }
    if (m_cdsCadastro->IsEmpty())
        return avisos.join(QLatin1Char('\r'));
    m_cdsDevolucao->Close();
    m_cdsDevolucao->CreateDataSet();
    m_itens->CarregaEpcUnico();
    // A coupon still taking items goes on: its numbers are read back from the printer and the item
    // road rebuilds its list. A coupon in payment is cancelled instead.
    if (pEstado == kVenda && m_dm.ECF()) {
        TPdvECF &ecf = *m_dm.ECF();
        pNumCOO = ecf.NumCupom().toInt();
        pNumCRO = ecf.NumCRO().toInt();
        pNumCCF = ecf.NumCCF().toInt();
        m_itens->RefazBobinaTela();
    } else if (pEstado == kPagamento) {
        // The sale's code is read now, because the reload at the end may leave the header empty
        // and the notice needs it.
        const int movimento = m_cdsCadastro->FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
        const int coo = m_dm.ECF() ? m_dm.ECF()->NumCupom().toInt() : 0;
        // What the coupon holds, read before its cancel empties it.
        const QString valor =
            FormatFloat(QStringLiteral("###,###,##0.00"), m_dm.ECF() ? Currency::fromDouble(m_dm.ECF()->Subtotal()) : Currency());
        const bool cancelado = cancelaCupomPadrao(movimento);
        // The operator learns why the coupon of the sale on the screen is gone, its amount and what to do.
        avisos << (cancelado ? QStringLiteral("O cupom nº %1 estava em pagamento na impressora e foi cancelado com a "
                                              "venda %2. Valor cancelado: R$ %3; registre a venda novamente.")
                             : QStringLiteral("O cupom nº %1 da venda %2 está em pagamento na impressora e não pôde "
                                              "ser cancelado. Valor no cupom: R$ %3. Verifique a impressora e abra a "
                                              "venda, que tenta cancelá-lo outra vez; só depois registre a venda "
                                              "novamente."))
                          .arg(coo)
                          .arg(movimento)
                          .arg(valor);
        // The reload is made whether the cancel worked or not, so the screen shows what the
        // database holds.
        RecarregaVenda();
    }
    return avisos.join(QLatin1Char('\r'));
}

// False means that the coupon is still there: no printer, or a cancel refused with
// ECancelaMovimento, whose message is shown here. Other exceptions go on to the caller.
bool TMovVendaRules::cancelaCupomPadrao(int movimento)
{
    TPdvECF *ecf = m_dm.ECF();
    if (!ecf)
        return false;
    // The printer's cancel and then the whole cancel of the sale, as the main frame does it.
    CouponCancellation cancelamento(m_dm.writeTransaction(), *ecf, m_dm.QryPropriedade(), NumeroSerie(),
                                    CouponCancelServices::ausentes(), m_visao.TelaCancelamento());
    try {
        return cancelamento.CancelaCupom(QString(), movimento);
    } catch (const ECancelaMovimento &) {
        Messages::caughtError();
        return false;
    }
}

QString TMovVendaRules::VerificaCaixa() const
{
    return m_dm.CDSCaixa().Active() && !m_dm.CDSCaixa().IsEmpty() ? QStringLiteral("CAIXA LIVRE")
                                                                   : QStringLiteral("CAIXA FECHADO");
}

// Works out all the button states from one reading of the printer, the till and the datasets. It
// also passes the state on to the main screen, so a call has an effect beyond its result.
TBotoesVenda TMovVendaRules::HabilitaBotao(const QString &Estado)
{
    TBotoesVenda b;
    // The state given by the caller counts only for the kModeloEscEcf model and when it is not
    // empty; in other cases the printer is asked.
    b.estado = m_estacao.pImpECF() == kModeloEscEcf && !Estado.isEmpty() ? Estado : estadoECF();
    const QString &e = b.estado;
    const TClientDataSet &cab = *m_cdsCadastro;
    const TClientDataSet &itens = *m_cdsItens;
    const bool caixaAberto = m_dm.CDSCaixa().Active() && !m_dm.CDSCaixa().IsEmpty();
    const bool temItens = itens.Active() && !itens.IsEmpty();
    // Header values are read only when there is a record. The defaults, an empty customer
    // document, origin 0 and total 0, keep payment and customer removal off.
    const bool cabAtivo = cab.Active() && !cab.IsEmpty();
    const QString inc = cabAtivo ? cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed() : QString();
    const int ori = cabAtivo ? cab.FieldByName(QStringLiteral("MOV_ORI"))->AsInteger() : 0;
    const Currency top = cabAtivo ? moeda(cab, "MOV_TOP") : Currency();

    b.inclui = (e == kLivre || e == kVenda || e == kPagamento) && caixaAberto;
    b.cancelaItem = e == kVenda && temItens;
    b.devolucao = e == kVenda;
    // A coupon left in payment by a close that failed is finished with F8 again.
    b.pagamento = (e == kVenda || e == kPagamento) && temItens && top > Currency();
    // A pre-sale can be brought in only before anything was sold: printer free and no item in the
    // list.
    b.dav = e == kLivre && !temItens;
    b.clienteVisivel = e == kVenda && !inc.isEmpty();
    b.removeCliente = !inc.isEmpty() && ori != 3;
    b.incluiAPartir = e == kLivre && !temItens;
    const bool uec = propriedade("PRS_UEC") == QLatin1String("S");
    b.consignadoVisivel = uec && propriedade("PRS_ECP") == QLatin1String("S");
    // The user's rights are taken anew on each call, before VerificaPermissao() below, since
    // another user may have signed in since the last one.
    m_usuario = {m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    const QVariant consignados = itens.Active() ? itens.AggregateValue(QStringLiteral("AgrCountConsgnado")) : QVariant();
    // Consignment needs a free printer, items not being edited, the user's permission, no returns,
    // no consigned item yet and PRS_UEC set to S. A null aggregate means no items and counts as
    // none.
    b.consignado = e == kLivre && (!itens.Active() || itens.State() == dsBrowse)
                   && m_dmRules->VerificaPermissao(QStringLiteral("FrmMovVenda"), QStringLiteral("BtnConsignado"), 0)
                   && (!m_cdsDevolucao->Active() || m_cdsDevolucao->IsEmpty())
                   && (consignados.isNull() || consignados.toInt() == 0) && uec;
    m_visao.HabilitaBotaoPrincipal(e);
    return b;
}

// The leading :: is required: inside the class the plain name finds this method and hides the free
// function that does the work.
void TMovVendaRules::CalculaTotalVenda()
{
    ::CalculaTotalVenda(*m_cdsCadastro, m_dm.QryPropriedade());
}

// Runs for each new header. The general defaults come first, and then either the pre-sale's values
// or the counter's own, so a pre-sale can replace what was set before it.
void TMovVendaRules::novoCabecalho(TClientDataSet &ds)
{
    auto campo = [&ds](const char *nome) { return ds.FieldByName(QLatin1String(nome)); };
    // The calculated fields are worked out once the new header is filled (the insert does it
    // right after this handler), not again for each of the forty fields set here. A pre-sale
    // copy fills the header its own way and keeps them live.
    struct CalculoAoFim {
        TClientDataSet &ds;
        std::function<void(TClientDataSet &)> calcula;
        // The destructor puts the handler back on every way out, including the exception thrown
        // below when the coupon number cannot be read. For a pre-sale copy nothing was taken away,
        // so calcula is empty and the dataset's handler stays untouched.
        ~CalculoAoFim()
        {
            if (calcula)
                ds.OnCalcFields = std::move(calcula);
        }
    } calculoAoFim{ds, CabecalhoDav ? nullptr : std::exchange(ds.OnCalcFields, nullptr)};
    pSenhaLimiteDias = false;
    campo("MOV_MOT")->SetAsInteger(1);
    campo("MOV_ORI")->SetAsInteger(1);
    campo("MOV_DTE")->SetAsDate(Relogio::hoje());
    campo("MOV_SIT")->SetAsString(QStringLiteral("S"));
    campo("MOV_TPE")->SetAsString(QStringLiteral("CPF"));
    // Coupon 0 is stored only when there is no printer, or when the printer itself gives a number
    // that reads as 0.
    int coo = 0;
    if (TPdvECF *ecf = m_dm.ECF()) {
        try {
            coo = ecf->NumCupom().toInt();
        } catch (const EPdvECFError &e) {
            // A sale stored with coupon 0 passes for one no coupon was opened for: the header
            // is refused instead, and its caller cancels the coupon and says why.
            qWarning().noquote() << "Venda: número do cupom não lido da impressora:" << errorText(e);
            throw;
        }
    }
    campo("MOV_ECF")->SetAsInteger(coo);
    campo("MOV_DOC")->Clear();
    campo("MOV_NFE")->SetAsString(NumeroSerie());
    campo("MOV_TTC")->SetAsInteger(1);
    campo("MOV_CCF")->SetAsInteger(0);
    campo("MOV_CTF")->SetAsInteger(0);
    for (const char *c : {"MOV_TOP", "MOV_ACR", "MOV_PAC", "MOV_PDE", "MOV_DES", "MOV_DEV", "MOV_TOT", "MOV_PDS",
                          "MOV_DSP", "MOV_PDA", "MOV_DAD", "MOV_VFR", "MOV_CSB"})
        poeMoeda(ds, c, Currency());
    campo("MOV_SEQ")->SetAsInteger(0);
    zeraObrigatorios(ds);

    // Each pair names a header field and its value. The customer type, price list and seller
    // defaults of the other branch are not applied to a pre-sale.
    if (CabecalhoDav) {
        for (const auto &[campoMov, valor] : *CabecalhoDav)
            CamposVenda::poeOuLimpa(ds, campoMov, valor);
    } else {
        campo("MOV_TIC")->SetAsString(QStringLiteral("1"));
        campo("MOV_VAV")->SetAsString(mPautaRetorno.Pauta);
        if (mPautaRetorno.CodigoPauta > 0)
            campo("MOV_EPT")->SetAsInteger(mPautaRetorno.CodigoPauta);
        const TClientDataSet &caixa = m_dm.CDSCaixa();
        // The seller is filled in from the till only when there is exactly one, the switch is on
        // and a till record exists; otherwise the field is left for later.
        if (mQtdVendedor == 1 && VendedorUnicoNoCaixa() && caixa.Active() && !caixa.IsEmpty()) {
            campo("MOV_FUN")->SetAsInteger(caixa.FieldByName(QStringLiteral("CXA_FUN"))->AsInteger());
            campo("FUN_NOM")->SetAsString(caixa.FieldByName(QStringLiteral("FUN_NOM"))->AsString());
        }
        campo("MOV_TPC")->SetAsString(QStringLiteral("CPF"));
    }
    // Days postponed in the sale before must not reduce what this one may still postpone.
    mSaldoLimite = 0;
    m_cdsAbtDevolucao->Close();

    canalVendaInicial(m_dm, ds);
}

// Decides whether the screen may close. fecha is set to true only at the very end, so each earlier
// return keeps the screen open, with mensagem saying why where there is a text.
TSaidaVenda TMovVendaRules::SaidaVenda()
{
    TSaidaVenda s;
    s.estado = estadoECF();
    if (s.estado == kVenda || s.estado == kPagamento) {
        m_visao.CancelaCupomPrincipal();
    }
    const TClientDataSet &cab = *m_cdsCadastro;
    // A reload reads MOV_DEV as 0; the returns typed in this sale still stand in their list.
    Currency devolucao = cab.Active() && !cab.IsEmpty() ? moeda(cab, "MOV_DEV") : Currency();
    if (m_cdsDevolucao->Active() && !m_cdsDevolucao->IsEmpty()) {
        // The larger of the two amounts counts: after a reload the header has 0 while the list may
        // still add up to 35.00, and then 35.00 is used.
        const QVariant tot = m_cdsDevolucao->AggregateValue(QStringLiteral("AgrTot"));
        if (!tot.isNull() && tot.value<Currency>() > devolucao)
            devolucao = tot.value<Currency>();
    }
    if (cab.Active() && !cab.IsEmpty() && devolucao > Currency()) {
        TPdvECF *ecf = m_dm.ECF();
        // The state is read again, since the cancel asked for above may have ended the coupon. A
        // printer that is not on line counts as not initialized and does not hold the operator
        // back.
        s.estado = ecf && ecf->EmLinha() ? estadoECF() : kNaoInicializada;
        if (s.estado == kVenda || s.estado == kPagamento) {
            s.mensagem = QStringLiteral("Venda possui devolução, deve ser cancelada antes de sair!");
            return s;
        }
    }
    if (m_visao.PrincipalPedeFicar())
        return s;
    s.fecha = true;
    return s;
}

// Refuses while returns are listed, if PRS_BDEV is not N and PRS_VDVI is S. With pAdverteCliente
// empty it succeeds and leaves the header untouched.
Result<> TMovVendaRules::RemoveCliente()
{
    const TClientDataSet &dev = *m_cdsDevolucao;
    if (dev.Active() && !dev.IsEmpty() && propriedade("PRS_BDEV") != QLatin1String("N")
        && propriedade("PRS_VDVI") == QLatin1String("S"))
        return Failure(QStringLiteral("Não é possível alterar o cliente com devoluções informadas!"));
    if (pAdverteCliente.isEmpty())
        return {};
    TClientDataSet &cab = *m_cdsCadastro;
    cab.Edit();
    cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
    cab.FieldByName(QStringLiteral("MOV_INC"))->Clear();
    cab.FieldByName(QStringLiteral("COL_RAZ"))->Clear();
    cab.FieldByName(QStringLiteral("GRC_DST"))->Clear();
    cab.Post();
    // Cleared after the post, so if the post fails the warning still stands with the customer it
    // belongs to.
    pAdverteCliente.clear();
    pSenhaLimiteDias = false;
    return {};
}

bool TMovVendaRules::AbreCupom(bool Consignado)
{
    if (!m_itens)
        PDV_SERVICO_AUSENTE("itens da venda");
    return m_itens->AbreCupom(Consignado);
}

// The rules get the opening of the daily stock as a callback, so they can start it without knowing
// the screen's services.
void TMovVendaRules::MontaEstoqueDiario(const QDateTime &dataHoraECF)
{
    m_dmRules->MontaEstoqueDiario(dataHoraECF, [this](const QDateTime &d) { m_servicos.abreEstoqueDiario(d); });
}

QString TMovVendaRules::GetResumoVenda() const
{
    return m_servicos.resumoVenda(*m_cdsCadastro, *m_cdsItens, *m_cdsDevolucao,
                                  GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), *m_cdsParcelas);
}

// Counts calls while a message is shown and returns true when it is time to clear it. Four calls
// bring the counter from 0 to 4, and the fifth returns true and starts again; a call without text
// resets the count, so the next message gets its full time.
bool TMovVendaRules::TickMensagem(bool labelComTexto)
{
    if (!labelComTexto) {
        mSegMensagem = 0;
        return false;
    }
    if (mSegMensagem >= 4) {
        mSegMensagem = 0;
        return true;
    }
    ++mSegMensagem;
    return false;
}

// The period and date of each note come from the till record, so without one nothing is written
// and the list is just emptied.
void TMovVendaRules::GravaOcorrenciasVenda()
{
    if (mOcorrenciaSenha.IsEmpty())
        return;
    const TClientDataSet &caixa = m_dm.CDSCaixa();
    if (caixa.Active() && !caixa.IsEmpty()) {
        try {
            TransactionGuard guard(m_dm.writeTransaction());
            GravaOcorrencias(guard.transaction(), mOcorrenciaSenha, caixa.FieldByName(QStringLiteral("CXA_PER"))->AsInteger(),
                             caixa.FieldByName(QStringLiteral("CXA_DTA"))->AsDate(), 1);
            guard.commit();
        } catch (const std::exception &e) {
            // The screen is closing: the shop finds the lost notes in the log.
            qWarning().noquote() << "Venda: ocorrências não gravadas:" << errorText(e);
            // Leaves before Clear(), so notes that could not be written stay in the list.
            return;
        }
    }
    mOcorrenciaSenha.Clear();
}
