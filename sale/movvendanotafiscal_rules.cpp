/*
 * Keeps a sale being typed in memory: header, items, returns, unique pieces, tags and instalments
 * sit in client datasets. AbreCupom makes the header row on first need. A typed code, a barcode, a
 * pre-sale line or a tag then goes through Produto, which prices it, and IncluiItem, which merges
 * or appends the line after Estoque has checked the stock. Produto can answer true after a refusal
 * it has shown, so callers zero m_ultimoItem first and read it afterwards to learn whether a line
 * was posted. A change of price list or of retail/wholesale basis rebuilds the lines through the
 * same path, with a saved copy to go back to. Carrega must run before item entry, and LigaCliente
 * and LigaDevolucao attach the customer and return parts.
 */
#include <sale/camposvenda.h>
#include <platform/relogio.h>
#include <sale/codigounico.h>
#include <sale/feravisoproduto_rules.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvendacancela_rules.h>
#include <sale/movvendanotafiscal_rules.h>
#include <sale/movvendaproduto_rules.h>
#include <sale/produtoinativo.h>
#include <sale/produtopreco.h>
#include <sale/servicosvenda.h>
#include <sale/vendadatasets.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/movimentocaixa.h>
#include <core/screenhelpers.h>
#include <core/sqlquery.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/registrocaixa.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/pdverror.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>

#include <algorithm>
#include <optional>

using namespace CamposVenda;

namespace {

const QString kCancelamentoNegado = QStringLiteral("Cancelamento da inclusão da venda não permitido!");
const QString kTituloCancelamento = QStringLiteral("Cancelar a inclusão da venda");

// Turns a blank or spaces-only field into a null variant, so that the insert stores NULL in place
// of an empty text; other text goes in trimmed.
QVariant nuloSeVazio(const TClientDataSet &ds, const char *campo)
{
    const QString t = ds.FieldByName(QLatin1String(campo))->AsString().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Zero stands for "not informed" in these code columns, so it becomes NULL in the insert; a null
// field reads as 0 and ends the same way.
QVariant nuloSeZero(const TClientDataSet &ds, const char *campo)
{
    const int v = ds.FieldByName(QLatin1String(campo))->AsInteger();
    return v == 0 ? QVariant() : QVariant(v);
}

// Draws the next number of a Firebird generator through the one-row table RDB$DATABASE. Generators
// live outside transaction control: two tills do not get the same number, and a rollback leaves a
// gap in place of giving the number back.
int proximoGenerator(FbTransaction &tr, const char *generator)
{
    FbStatement q(tr, QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(QLatin1String(generator)));
    q.execute();
    q.next();
    return q.value(0).toInt();
}

} // namespace

// Wires the rules to the data module, which is held by reference here and in the lambda below and
// so must outlive this object. The member order matters: DmRules receives the cash register object
// by reference, and the instalments receive this object once its datasets exist.
TMovVendaNotaFiscalRules::TMovVendaNotaFiscalRules(TFrmDM &dm, ServicosVenda &servicos,
                                                   TRedistribuiParcelas &redistribui)
    : m_dm(dm), m_servicos(servicos)
{
    m_usuario = {dm.pUsuarioZelto, dm.pUsuariogerente, dm.pUsuarioSupervisor};
    m_registroCaixa = std::make_unique<RegistroCaixaPaf>(dm);
    m_dmRules = std::make_unique<DmRules>(dm.Conexao(), dm.QryPropriedade(), m_usuario, *m_registroCaixa);
    // The default warning goes through ExibeAvisoProduto. AvisoProduto is a replaceable callback,
    // so the entry rules below call it without knowing how the warning is shown.
    AvisoProduto = [&dm](const QString &m) { ExibeAvisoProduto(dm.Sistema(), m, 0); };
    montaDatasets();
    m_parcelas = std::make_unique<TMovVendaParcelas>(*this, redistribui);
}

// Defaulted here and not in a header because unique_ptr needs the complete type where it deletes
// its object, and the includes above supply those types.
TMovVendaNotaFiscalRules::~TMovVendaNotaFiscalRules() = default;

// Reads one shop setting as trimmed text. The trim matters because the callers compare with
// one-letter codes, and a padded column would otherwise not match.
QString TMovVendaNotaFiscalRules::propriedade(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

// Builds the datasets and hangs the sale's behaviour on their events, so that code which only
// appends, posts or deletes rows still gets codes, links and totals. Changing an event here
// changes every path that touches that dataset, the repricing and its undo included.
void TMovVendaNotaFiscalRules::montaDatasets()
{
    FormaDataSetsVenda forma;
    forma.sqlItens =
        QStringLiteral("select MOVIMENTOITENS.*, PRODUTO.*, "
                       "cast(MOI_QTD * MOI_PRU as numeric(15,2)) as SUBTOTAL, "
                       "cast(case MOI_SIT when 'R' then 'Acerto' when 'S' then 'Venda' end as varchar(6)) as TIPO, "
                       "cast('N' as char(1)) as PROMO, cast('N' as char(1)) as RFID, 0 as CONSIGNADO, "
                       "0 as PERMITE_DESCONTO, cast(null as numeric(18,5)) as BASE_DESCONTO, 0 as CASHBACK "
                       "from MOVIMENTOITENS left join PRODUTO on PRO_COD = MOI_PRO "
                       "where MOI_MOV = :MOV_COD order by MOI_COD");
    forma.subtotalAposGrades = true;
    montaDataSetsVenda(m_dm, forma);
    m_cdsDevolucao->OnNewRecord = [this](TClientDataSet &ds) {
        ds.FieldByName(QStringLiteral("RFID"))->SetAsString(QStringLiteral("N"));
        ds.FieldByName(QStringLiteral("CUNI"))->SetAsString(QStringLiteral("N"));
        ds.FieldByName(QStringLiteral("LIBERADA"))->SetAsString(QStringLiteral("N"));
        ds.FieldByName(QStringLiteral("NR"))->SetAsInteger(0);
        // Return lines draw their code from the same generator as sale lines. The unique-piece and
        // tag rows are keyed by that code alone, so a shared sequence keeps a return from being
        // taken for an item.
        ds.FieldByName(QStringLiteral("DEV_MOI"))->SetAsInteger(m_dm.ValorGenerator(QStringLiteral("GEN_MOI_COD")));
    };

    TClientDataSet &cab = *m_cdsCadastro;
    cab.OnNewRecord = [this](TClientDataSet &ds) { novoCabecalho(ds); };
    cab.BeforePost = [this](TClientDataSet &ds) { antesGravarCabecalho(m_dm, ds); };
    // Cancelling the header empties the memory lists too, because they belong to the sale and not
    // to the header row.
    cab.AfterCancel = [this](TClientDataSet &ds) { aposCancelarCabecalho(ds); };
    cab.OnCalcFields = [](TClientDataSet &ds) { calculaCabecalho(ds, false); };
    // It reads nothing but the header's own row: worked out when read or posted, not on every change.
    cab.SetCalcFieldsOnRead(true);

    TClientDataSet &itens = *m_cdsItens;
    // The header must exist before the line does: the insert event that follows copies its MOV_COD
    // into MOI_MOV, and the items are linked to the header by that pair.
    itens.BeforeInsert = [this](TClientDataSet &) { AbreCupom(); };
    // Starts the numeric columns at zero so that later sums, such as adding pieces to a size on a
    // merge, do not begin from null.
    itens.AfterInsert = [this](TClientDataSet &ds) {
        ds.FieldByName(QStringLiteral("MOI_MOV"))
            ->SetValue(m_cdsCadastro->FieldByName(QStringLiteral("MOV_COD"))->Value());
        ds.FieldByName(QStringLiteral("MOI_DAF"))->SetAsCurrency(Currency());
        ds.FieldByName(QStringLiteral("MOI_VLQ"))->SetAsCurrency(Currency());
        for (const char *c : {"PERMITE_DESCONTO", "BASE_DESCONTO", "CASHBACK"})
            ds.FieldByName(QLatin1String(c))->SetAsInteger(0);
        for (int i = 1; i <= 14; ++i)
            ds.FieldByName(QStringLiteral("MOI_Q") + pos2(i))->SetAsInteger(0);
    };
    // The line's code is drawn at the post and not at the append, so a line that is refused and
    // cancelled uses no number.
    itens.BeforePost = [this](TClientDataSet &ds) {
        // An edited line keeps its code, and so does a line put back by the undo of a repricing.
        // Drawing a new one there would cut the unique-piece and tag rows off from their line.
        if (ds.State() == dsInsert && !m_restaurando)
            ds.FieldByName(QStringLiteral("MOI_COD"))->SetAsInteger(m_dm.ValorGenerator(QStringLiteral("GEN_MOI_COD")));
        const QString sit = ds.FieldByName(QStringLiteral("MOI_SIT"))->AsString();
        ds.FieldByName(QStringLiteral("TIPO"))
            ->SetAsString(sit == QLatin1String("V")   ? QStringLiteral("Acerto")
                          : sit == QLatin1String("S") ? QStringLiteral("Venda")
                                                      : ds.FieldByName(QStringLiteral("TIPO"))->AsString());
    };
    // The flag is off while a repricing rebuilds the list, so the sale is totalled once at the end
    // and not after each post.
    itens.AfterPost = [this](TClientDataSet &) {
        if (mCalculaTotais)
            CalculaTotalVenda();
    };
    // Refreshes only the gross total MOV_TOP, without looking at mCalculaTotais. The discounts and
    // the final total still need CalculaTotalVenda, which the removal methods call after their
    // deletes.
    itens.AfterDelete = [this](TClientDataSet &ds) {
        TClientDataSet &c = *m_cdsCadastro;
        // A header at rest has to be put in edit before its field can be written; one already in
        // edit or insert is left as it is.
        if (c.State() == dsBrowse && !c.IsEmpty())
            c.Edit();
        // The aggregate of an empty list is null, not zero, so the last line removed is handled
        // apart and writes 0.00.
        const QVariant soma = ds.IsEmpty() ? QVariant() : ds.AggregateValue(QStringLiteral("AgrSubTot"));
        c.FieldByName(QStringLiteral("MOV_TOP"))->SetAsCurrency(soma.isNull() ? Currency() : moeda(soma).roundTo(2));
    };

    ligaErrosGravacao(true);
}

// Prepares the screen's state for a first sale. The select text must be set before RecarregaVenda,
// which uses it to open the header, and the instalments are attached only once the datasets have
// been created.
void TMovVendaNotaFiscalRules::Carrega()
{
    TipoPauta = propriedade("PRS_TPTA");
    mOcorrenciaSenha.Clear();
    rfidVisivel = propriedade("PRS_RFID") == QLatin1String("S");
    davVisivel = propriedade("PRS_ECP") == QLatin1String("S");
    pAdverteCliente.clear();
    pSenhaLimiteDias = false;

    contaVendedores(m_dm);

    esvaziaMemoria();
    preencheFormasPagto(false);
    m_cdsCartaoPresente->CreateDataSet();

    // The base select is kept without a where clause, because RecarregaVenda adds its own.
    mSQLEntrada = sqlEntradaVenda(QStringLiteral("MOVIMENTO.*"), QStringLiteral("EPT_NOM, FPA_NOM, 0 as MOV_DAV, "));
    RecarregaVenda();
    m_parcelas->Liga();
    // The number of decimals for quantities is held between 0 and 8. A setting of 3 gives the
    // format ",0.000", while 12 is cut down to 8 zeros.
    const int cdq = qBound(0, Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_CDQ")), 8);
    mFormatItens = QStringLiteral(",0.") + QString(cdq, QLatin1Char('0'));
    if (TField *qtd = m_cdsItens->FindField(QStringLiteral("MOI_QTD")))
        qtd->SetDisplayFormat(mFormatItens);
    // Money in the items' list with its cents, as the panels show it ("59,90", not "59,9").
    for (const char *c : {"MOI_PRU", "SUBTOTAL"})
        if (TField *f = m_cdsItens->FindField(QLatin1String(c)))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
    // Switched on last, so that nothing done during the loading sets off a totals calculation.
    mCalculaTotais = true;
}

// Leaves an empty header with empty items and instalments, ready for the next sale. It serves both
// the first load and the start after a cancellation; the int argument is not used.
void TMovVendaNotaFiscalRules::RecarregaVenda(int)
{
    TClientDataSet &cab = *m_cdsCadastro;
    // The details are closed before the header they are linked to, and linked again further down
    // once the header is open.
    m_cdsParcelas->Close();
    m_cdsItens->Close();
    cab.Close();
    // No stored sale has a null primary code, so the select brings the column layout and no rows.
    m_dspCadastro->SetSQL(mSQLEntrada + QStringLiteral("where MOV_COD is null"));
    // The fields exist from the first call on. Adding the memory fields again on a later call
    // would duplicate them, so that part runs once.
    const bool primeira = cab.FieldCount() == 0;
    // The select reads no row: once its fields exist, the empty header is made without it.
    if (primeira)
        cab.Open();
    else
        cab.CreateDataSet();
    if (primeira) {
        // The columns the select makes, then the fields that live in memory only.
        cab.Close();
        // The pre-sale document's code lives with the sale in memory; the closing writes its link.
        cab.FieldByName(QStringLiteral("MOV_DAV"))->SetProviderFlags(0);
        camposMemoriaCabecalho(
            {"Pagto", "Troco", "ALIQUOTAICMS", "QUANTIDADE", "ACRPAUTA", "DESPAUTA", "MOV_ABT", "MOV_ADT", "MOV_CRP"},
            {{"TRANSACAO", 20},
             {"CONTRIBUINTE", 1},
             {"ESTADO", 2},
             {"DOCFISCAL", 5},
             {"NUMERONF", 20},
             {"ESPECIE", 20},
             {"MOV_TPE", 4},
             {"MOV_INE", 14},
             {"MOV_NME", 40},
             {"INSCRICAO", 20}});
        // Opened a second time so that the fields just added become part of the row layout.
        cab.Open();
    }
    camposItens(true, {});
    // Opened and closed only to obtain its fields from the select; the rows are made in memory by
    // the CreateDataSet at the end.
    if (m_cdsParcelas->FieldCount() == 0) {
        m_cdsParcelas->Open();
        m_cdsParcelas->Close();
    }
    // The links are set before the details are created, so that they filter by the header's
    // MOV_COD from their first row.
    m_cdsItens->SetMasterSource(&cab, QStringLiteral("MOV_COD"), QStringLiteral("MOI_MOV"));
    m_cdsParcelas->SetMasterSource(&cab, QStringLiteral("MOV_COD"), QStringLiteral("MOP_MOV"));
    // The header opens empty: a sale lives in memory until F8.
    m_cdsItens->CreateDataSet();
    m_cdsParcelas->CreateDataSet();
}

// Recreates the returns, tags and unique pieces as empty, open datasets. Items and instalments are
// not touched; RecarregaVenda takes care of those.
void TMovVendaNotaFiscalRules::esvaziaMemoria()
{
    m_cdsDevolucao->CreateDataSet();
    m_cdsEpc->CreateDataSet();
    m_cdsUnico->CreateDataSet();
}

// A header in edit or insert is what marks a sale as under way: AbreCupom leaves it in that state
// and cancelling takes it out.
bool TMovVendaNotaFiscalRules::VendaEmAndamento() const
{
    const TDataSetState s = m_cdsCadastro->State();
    return s == dsEdit || s == dsInsert;
}

// Makes sure there is a header in edit, and can be called any number of times. In edit or insert
// it does nothing, a row at rest goes into edit, and an empty dataset gets a new row whose
// defaults come from novoCabecalho. The answer is true on every path.
bool TMovVendaNotaFiscalRules::AbreCupom(bool)
{
    TClientDataSet &cab = *m_cdsCadastro;
    if (cab.State() != dsBrowse)
        return true;
    if (!cab.IsEmpty()) {
        cab.Edit();
        return true;
    }
    cab.Append();
    // Posted once into the change log (no table row) so that the code is drawn and the items link to it.
    cab.Post();
    cab.Edit();
    return true;
}

// Fills a new header, either from a pre-sale document or with the counter-sale defaults. It runs
// inside the Append of AbreCupom, so it must only write fields and must not post.
void TMovVendaNotaFiscalRules::novoCabecalho(TClientDataSet &ds)
{
    auto campo = [&ds](const char *nome) { return ds.FieldByName(QLatin1String(nome)); };
    campo("MOV_MOT")->SetAsInteger(1);
    campo("MOV_ORI")->SetAsInteger(1);
    campo("MOV_DTE")->SetAsDate(Relogio::hoje());
    campo("MOV_SIT")->SetAsString(QStringLiteral("S"));
    campo("MOV_TPG")->SetAsString(QStringLiteral("CPF"));
    campo("MOV_TPE")->SetAsString(QStringLiteral("CPF"));
    const TArquivoAuxiliar *aux = m_dm.pArquivoAuxiliar();
    campo("MOV_NFE")->SetAsString(aux ? aux->NumeroSerie20() : QString());
    campo("MOV_TTC")->SetAsInteger(1);
    campo("MOV_CTF")->SetAsInteger(0);
    campo("MOV_CCF")->SetAsInteger(0);
    campo("MOV_SEQ")->SetAsInteger(0);
    // The money columns start at zero and not null, since the totals are worked out by adding and
    // subtracting them.
    for (const char *c : {"MOV_TOP", "MOV_ACR", "MOV_PAC", "MOV_PDE", "MOV_DES", "MOV_DEV", "MOV_TOT", "MOV_PDS",
                          "MOV_DSP", "MOV_PDA", "MOV_DAD", "MOV_VFR", "MOV_CSB"})
        campo(c)->SetAsCurrency(Currency());
    zeraObrigatorios(ds);
    pSenhaLimiteDias = false;
    // The document's values come after the defaults, so they win wherever both set a column. Some
    // are copied to members as well: the payment condition and form are compared later in
    // CondicaoPagamento to see whether the operator changed them.
    if (CabecalhoDav) {
        // The pre-sale document being turned into this sale.
        for (const auto &[campoMov, valor] : *CabecalhoDav) {
            poeOuLimpa(ds, campoMov, valor);
            if (campoMov == QLatin1String("MOV_CDP"))
                mMOV_CDP = valor.toInt();
            else if (campoMov == QLatin1String("MOV_FLJ"))
                mMOV_FLJ = valor.toInt();
            else if (campoMov == QLatin1String("MOV_DES"))
                mPreVendaDesconto = moeda(valor);
            else if (campoMov == QLatin1String("MOV_ACR"))
                mPreVendaAcrescimo = moeda(valor);
            else if (campoMov == QLatin1String("MOV_VAV") && !valor.toString().trimmed().isEmpty())
                m_atacado = valor.toString().trimmed() == QLatin1String("A");
        }
    } else {
        campo("MOV_TPC")->SetAsString(QStringLiteral("CPF"));
        campo("MOV_TIC")->SetAsString(QStringLiteral("1"));
        // With PRS_TPP at "V" the header stores the retail/wholesale letter; otherwise it takes
        // the code left in mPautaRetorno, and stays as it was if that is empty.
        if (propriedade("PRS_TPP") == QLatin1String("V"))
            campo("MOV_VAV")->SetAsString(m_atacado ? QStringLiteral("A") : QStringLiteral("V"));
        else if (!mPautaRetorno.Pauta.isEmpty())
            campo("MOV_VAV")->SetAsString(mPautaRetorno.Pauta);
        const TClientDataSet &caixa = m_dm.CDSCaixa();
        // With a single seller there is nothing to choose, so the seller comes from the till's own
        // row. An inactive or empty till leaves the field for the operator.
        if (mQtdVendedor == 1 && caixa.Active() && !caixa.IsEmpty()) {
            campo("MOV_FUN")->SetAsInteger(caixa.FieldByName(QStringLiteral("CXA_FUN"))->AsInteger());
            campo("FUN_NOM")->SetAsString(caixa.FieldByName(QStringLiteral("FUN_NOM"))->AsString());
        }
    }
    m_cdsAbtDevolucao->Close();
    canalVendaInicial(m_dm, ds);
    mSaldoLimite = 0;
}

void TMovVendaNotaFiscalRules::aposCancelarCabecalho(TClientDataSet &ds)
{
    esvaziaMemoria();
    // Drops the change log, which still holds the header row that AbreCupom posted there to get
    // its code.
    ds.CancelUpdates();
    pAdverteCliente.clear();
    pSenhaLimiteDias = false;
}

// Totals the sale from its items, but only while the header can be written; with the header at
// rest it does nothing and reports nothing. The `::` on the last call picks the free function, as
// the plain name would find this method.
void TMovVendaNotaFiscalRules::CalculaTotalVenda()
{
    TClientDataSet &c = *m_cdsCadastro;
    if (c.State() != dsEdit && c.State() != dsInsert)
        return;
    // Closed or empty items give a null sum, which is stored as zero.
    const QVariant soma = m_cdsItens->Active() && !m_cdsItens->IsEmpty()
                              ? m_cdsItens->AggregateValue(QStringLiteral("AgrSubTot"))
                              : QVariant();
    c.FieldByName(QStringLiteral("MOV_TOP"))->SetAsCurrency(soma.isNull() ? Currency() : moeda(soma));
    ::CalculaTotalVenda(c, m_dm.QryPropriedade());
}

// Lets the operator choose a payment condition and copies it to the header. When the choice is
// abandoned it answers false and the header is left untouched.
bool TMovVendaNotaFiscalRules::CondicaoPagamento(PagamentoVenda &pagamento)
{
    TClientDataSet &cab = *m_cdsCadastro;
    const auto campo = [&cab](const char *nome) { return cab.FieldByName(QLatin1String(nome)); };
    // The amount offered to the conditions is the gross total less the returns: items of 150.00
    // with returns of 50.00 look for a condition for 100.00.
    const Currency valor = (campo("MOV_TOP")->AsCurrency() - campo("MOV_DEV")->AsCurrency()).roundTo(2);
    TParametroCondicaoPagamento par;
    par.PautaSimples = campo("MOV_VAV")->AsString().trimmed();
    par.Valor = valor;
    par.CondicaoPagamento = campo("MOV_CDP")->AsInteger();
    par.FormaPagamento = campo("MOV_FLJ")->AsInteger();
    par.CodigoPauta = campo("MOV_EPT")->AsInteger();
    TCondicaoEscolhida c;
    if (!pagamento.Condicao(par, c))
        return false;
    if (cab.State() == dsBrowse)
        cab.Edit();
    // Measured against the condition and form kept from the pre-sale document, so it must be
    // worked out from those members and not from the header, which is overwritten just below.
    mAlteraForma = c.CDP_COD != mMOV_CDP || c.CDP_FLJ != mMOV_FLJ;
    campo("MOV_CDP")->SetAsInteger(c.CDP_COD);
    campo("MOV_FLJ")->SetAsInteger(c.CDP_FLJ);
    campo("CDP_NOM")->SetAsString(c.CDP_NOM);
    campo("CDP_ACR")->SetAsCurrency(c.CDP_ACR.abs());
    // No discount is taken when returns cover the whole purchase, as with 50.00 of items and 80.00
    // of returns, or when PRS_CDCV is "S". The abs turns a discount stored as -5 into 5.
    campo("CDP_DES")->SetAsCurrency(
        valor <= Currency() || propriedade("PRS_CDCV") == QLatin1String("S") ? Currency() : c.CDP_DES.abs());
    campo("CDP_LDV")->SetAsInteger(c.CDP_LDV);
    campo("CDP_TPV")->SetAsString(c.CDP_TPV);
    campo("CDP_DIAS")->SetAsInteger(c.CDP_DIAS);
    // The last two characters are cut off before the conversion: "12 x" becomes "12" and then 12.
    // A text that is not a number after the cut gives 0.
    campo("CDP_VEZ")->SetAsInteger(c.CDP_VEZ.left(c.CDP_VEZ.size() - 2).trimmed().toInt());
    campo("CDP_LUV")->SetAsInteger(c.CDP_LUV);
    CalculaTotalVenda();
    // Payment form "1" does not go with a condition that has days, so it is cleared first. A form
    // named by the condition itself is then written over whatever is there, which is why this test
    // comes before it.
    if (campo("MOV_FPA")->AsString().trimmed() == QLatin1String("1") && c.CDP_DIAS > 0)
        campo("MOV_FPA")->Clear();
    if (c.CDP_FLJ != 0)
        campo("MOV_FPA")->SetAsString(QString::number(c.CDP_FLJ));
    return true;
}

QString TMovVendaNotaFiscalRules::GetResumoVenda() const
{
    return m_servicos.resumoVenda(*m_cdsCadastro, *m_cdsItens, *m_cdsDevolucao,
                                  GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), *m_cdsParcelas);
}

// ---------------------------------------------------------------------------------------------
// Item entry

bool TMovVendaNotaFiscalRules::semItens() const
{
    return !m_cdsItens->Active() || m_cdsItens->IsEmpty();
}

// Asks whether the till can take a movement today. The refusal is also kept in m_caixaRecusado, so
// a caller can tell a refused till from the other reasons for a false answer.
bool TMovVendaNotaFiscalRules::caixaValido()
{
    m_caixaRecusado = !m_dmRules->ValidaCaixaMovimento(m_dm.CDSCaixa(), true, Relogio::hoje());
    return !m_caixaRecusado;
}

namespace {

const QString kNaoEncontrado = QStringLiteral("Produto não encontrado!");
const QString kInativoSemSaldo =
    QStringLiteral("Produto definido como \"inativo\" e sem saldo em estoque, favor verificar!");

} // namespace

// Handles a code typed or scanned in the product box. True means the entry was dealt with, even
// when it was refused with a message; false means there was nothing to handle, as with a blank
// text or an ignored code.
bool TMovVendaNotaFiscalRules::EdtProduto(const QString &texto)
{
    // The till is checked only while the sale has no items, so one validated at the first line
    // does not stop the lines that follow.
    if (semItens() && !caixaValido())
        return true;
    if (!ExigeCliente(false))
        return true;
    const QString codigo = texto.trimmed();
    if (codigo.isEmpty())
        return false;
    const TCodigoLido lido = LeCodigoProduto(m_dm.Conexao(), Propriedades(m_dm.QryPropriedade()), codigo);
    // Adds the "not found" warning to a failed entry unless IncluiItem has already explained the
    // refusal. Without the flag the operator would see two messages for one missing price.
    const auto produto = [this](const TParametroProduto &p) {
        m_recusaMostrada = false;
        const bool ok = Produto(p);
        if (!ok && !m_recusaMostrada)
            AvisoProduto(kNaoEncontrado);
        return ok;
    };
    switch (lido.tipo) {
    case TCodigoLido::Ignorado: return false;
    case TCodigoLido::NaoEncontrado: AvisoProduto(kNaoEncontrado); return true;
    case TCodigoLido::Interno: produto(lido.p); return true;
    case TCodigoLido::CodigoBarras: {
        // The barcode may be the first thing entered, before any header exists; the movement then
        // counts as code 0 with type and origin 1, the same values novoCabecalho gives.
        const bool temCabecalho = m_cdsCadastro->Active() && !m_cdsCadastro->IsEmpty();
        TCodigoUnico unico(propriedade("PRS_CUNI"), m_dm.Sistema());
        unico.CodigoMovimento = temCabecalho ? inteiro(*m_cdsCadastro, "MOV_COD") : 0;
        unico.CodigoBarras = lido.barras.codigo;
        unico.TipoMovimento = temCabecalho ? inteiro(*m_cdsCadastro, "MOV_MOT") : 1;
        unico.OrigemMovimento = temCabecalho ? inteiro(*m_cdsCadastro, "MOV_ORI") : 1;
        unico.UltimoTipoMovimento = lido.CBA_TMO;
        unico.Situacao = QStringLiteral("S");
        unico.Conexao = &m_dm.Conexao();
        unico.CDSUnicos = m_cdsUnico.get();
        unico.TipoCodigo = lido.tipoCodigo;
        // The check runs before the product is looked up, so a unique piece that is refused here
        // does not reach the item list.
        if (!unico.VerificaCodigoUnico())
            return true;
        TParametroProduto p = lido.p;
        p.FCodigoUnico = lido.tipoCodigo == QLatin1String("U") ? QStringLiteral("S") : QStringLiteral("N");
        // Zeroed so that a non-zero value after the call can only come from a line posted by this
        // entry.
        m_ultimoItem = 0;
        // A piece refused without a line gets no unique-piece row.
        if (produto(p) && p.FCodigoUnico == QLatin1String("S") && m_ultimoItem != 0) {
            if (!m_cdsUnico->Active())
                m_cdsUnico->CreateDataSet();
            // The piece is tied to the line's code with status S, the same status
            // ExcluiCodigoUnico looks for when the piece is taken out again.
            m_cdsUnico->AppendRecord({lido.barras.codigo, m_ultimoItem, QStringLiteral("S")});
        }
        return true;
    }
    case TCodigoLido::CodigoProduto: break;
    }
    // A product without sizes needs no further question and goes straight in; one with sizes goes
    // on to the item dialog.
    if (lido.PRO_GRD == 0) {
        produto(lido.p);
        return true;
    }
    // Tested before the dialog opens, so the operator does not fill in sizes for a product that
    // cannot be sold.
    if (lido.PRO_SIT == QLatin1String("I") && lido.PRO_QTD <= Currency()) {
        Messages::information(kInativoSemSaldo);
        return true;
    }
    TItemVendaDialogo item;
    if (!AbreItemDialogo || !AbreItemDialogo(lido.PRO_COD, lido.PRO_CCP, item))
        return true;
    // Produto takes quantities and prices from this pointer in place of looking them up. It points
    // to a local variable, so the guard below clears it on every way out, exceptions included;
    // left set, it would dangle into the next entry.
    m_itemDialogo = &item;
    TParametroProduto p;
    p.FCampo = QStringLiteral("PRO_CCP");
    p.FCodigo = item.codigo.isEmpty() ? lido.PRO_CCP : item.codigo;
    struct Fecha {
        const TItemVendaDialogo *&d;
        ~Fecha() { d = nullptr; }
    } fecha{m_itemDialogo};
    produto(p);
    return true;
}

// Opens the manual entry again and again while it is in automatic mode, and answers how many
// products went in. A cancelled dialog or a refused product ends the loop, as does a PRS_ISB other
// than "N", since inclusion then needs a release for each product.
int TMovVendaNotaFiscalRules::BtnIncluiClick(bool automatico)
{
    int incluidos = 0;
    bool incluido = false;
    do {
        bool confirmado = false;
        incluido = incluiUma(confirmado);
        if (incluido)
            ++incluidos;
        // Several products typed in a row while "F2-Automático" is on and inclusion is free.
    } while (incluido && automatico && propriedade("PRS_ISB") == QLatin1String("N"));
    return incluidos;
}

// One manual inclusion: till, release, customer, dialog, product, in that order. `confirmado`
// becomes true once the dialog is accepted, even if the product is then refused.
bool TMovVendaNotaFiscalRules::incluiUma(bool &confirmado)
{
    static const QString titulo = QStringLiteral("Inclusão manual de produtos na venda");
    if (!caixaValido())
        return false;
    const QString isb = propriedade("PRS_ISB");
    if (isb == QLatin1String("S") && !m_servicos.pedeSenhaGerente(titulo))
        return false;
    if (!m_servicos.autorizaOperacao(QStringLiteral("PRS_ISB"), 0, titulo, GetResumoVenda(), &mOcorrenciaSenha))
        return false;
    // Value "A" shuts out manual entry altogether, whatever the authorisation above has answered.
    if (isb == QLatin1String("A")) {
        Messages::information(QStringLiteral("Inclusão manual não permitida. Favor usar o leitor!"));
        return false;
    }
    if (!ExigeCliente(false))
        return false;
    if (!AbreItemDialogo)
        PDV_SERVICO_AUSENTE("diálogo do item da venda");
    TItemVendaDialogo item;
    if (!AbreItemDialogo(0, QString(), item))
        return false;
    confirmado = true;
    TParametroProduto p;
    p.FCampo = QStringLiteral("PRO_CCP");
    p.FCodigo = item.codigo;
    m_itemDialogo = &item;
    struct Fecha {
        const TItemVendaDialogo *&d;
        ~Fecha() { d = nullptr; }
    } fecha{m_itemDialogo};
    m_ultimoItem = 0;
    const bool ok = Produto(p);
    // The manager's release is noted once it has been used, whether or not the product ended as a
    // line, because the password was asked for before the outcome was known.
    if (isb == QLatin1String("S"))
        AdicionaOcorrencia(
            mOcorrenciaSenha,
            QStringLiteral("Inclusão manual do produto ")
                + MaskApply(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), item.codigo).trimmed()
                + QStringLiteral(" liberada com senha gerente."),
            tuGerente, tpVenda, 0);
    // A true answer from Produto is not enough, since it also covers refusals already shown to the
    // operator.
    return ok && m_ultimoItem != 0;
}

// Enters one line of a pre-sale document and returns the code of its item, or 0 when none was
// posted. The import mode is switched on for this call alone, and the earlier mode is put back
// with a zero quantity so that the next entry does not inherit this one's.
int TMovVendaNotaFiscalRules::ProdutoDav(const TParametroProduto &Parametro, Currency quantidade)
{
    const bool importando = DavImportando;
    LinhaDav(true, quantidade);
    m_ultimoItem = 0;
    Produto(Parametro);
    LinhaDav(importando, Currency());
    return m_ultimoItem;
}

// Finds the product, checks that it may be sold, prices it and hands it to IncluiItem. False means
// it was not found or IncluiItem refused it; true also covers refusals shown here, so a caller
// that needs the line must look at m_ultimoItem.
bool TMovVendaNotaFiscalRules::Produto(const TParametroProduto &Pedido)
{
    // A pre-sale document's line comes with its own quantity.
    TParametroProduto Parametro = Pedido;
    // The document's quantity replaces the one in the request, on a copy, so the caller's
    // parameter stays as it was.
    if (DavImportando && m_quantidadeDav > Currency())
        Parametro.FQuantidade = m_quantidadeDav;
    // The value is bound.
    QVariant codigo;
    if (!CodigoBusca(Parametro, codigo))
        return false;
    TSQLQuery prod(m_dm.Conexao());
    prod.SetCommandText(QStringLiteral("select * from PRODUTO where ") + Parametro.FCampo + QStringLiteral(" = :COD"));
    prod.SetParam(QStringLiteral("COD"), codigo);
    prod.Open();
    if (prod.IsEmpty())
        return false;
    const int PRO_COD = prod.FieldByName(QStringLiteral("PRO_COD"))->AsInteger();
    const int grade = prod.FieldByName(QStringLiteral("PRO_GRD"))->AsInteger();
    const QString sit = prod.FieldByName(QStringLiteral("PRO_SIT"))->AsString().trimmed();
    if (!VerificaProdutoInativo(m_dm.Conexao(), m_dm.QryPropriedade(), PRO_COD, nullptr, &mOcorrenciaSenha,
                                GetResumoVenda(), m_servicos, m_dm.Sistema()))
        return true;
    // With PRS_BMPI at "N", an inactive product may still be sold while it has stock; at zero or
    // below it is refused.
    if (propriedade("PRS_BMPI") == QLatin1String("N") && sit == QLatin1String("I")
        && prod.FieldByName(QStringLiteral("PRO_QTD"))->AsCurrency() <= Currency()) {
        Messages::information(kInativoSemSaldo);
        return true;
    }
    const QString posGrade = Parametro.FPosicaoGrade.trimmed();
    const int posicao = posGrade.toInt();
    // A size sent with the code must be from 1 to 14 and have a name in the product's own column:
    // "07" needs PRO_G07 filled. A text that is not a number converts to 0 and is refused too.
    if (!posGrade.isEmpty() && grade > 0) {
        if (posicao < 1 || posicao > 14
            || prod.FieldByName(QStringLiteral("PRO_G") + pos2(posicao))->AsString().trimmed().isEmpty()) {
            Messages::information(QStringLiteral("Código de barras com grade inválida, favor verificar!\n")
                                  + prod.FieldByName(QStringLiteral("PRO_CCP"))->AsString().trimmed()
                                  + QStringLiteral(" - ")
                                  + prod.FieldByName(QStringLiteral("PRO_NOM"))->AsString().trimmed()
                                  + QStringLiteral("\nPosição:") + posGrade);
            return true;
        }
    }
    // The header has to exist before pricing, because the price list is read from its MOV_EPT
    // through CampoPauta.
    AbreCupom();

    // Looks up the price for one size, or for the whole product when the size is 0. It answers
    // false when the list does not hold the product. A price or promotion flag that comes with the
    // request wins over the one found.
    const auto preco = [&](int pos, Currency valor, Currency &unitario, QString &promocao, QString &desconto) {
        // The price library is created at the first lookup and kept, so its inputs must all be set
        // again before each GetValor; one left out would carry over from the previous product.
        if (!LibProdutoPreco)
            LibProdutoPreco = TLibProdutoPreco::New(m_dm.Conexao(), m_dm.Sistema());
        TLibProdutoPreco &lib = *LibProdutoPreco;
        lib.SetTipoPauta(TipoPauta);
        bool ok = false;
        // An empty price-list code fails the conversion and goes in as list 0.
        const int ept = CampoPauta().toInt(&ok);
        lib.SetCodigoPauta(ok ? ept : 0);
        lib.SetCodigoProduto(PRO_COD);
        lib.SetGrade(grade);
        lib.SetPosicaoGrade(pos > 0 ? pos2(pos) : QString());
        lib.SetValor(valor);
        lib.SetPautaVarejoAtacado(VarejoAtacado());
        const std::unique_ptr<TLibProdutoPrecoRetorno> r = lib.GetValor();
        if (!r || r->ProdutoPauta() == rtNao)
            return false;
        unitario = r->Valor();
        promocao = r->Promocao() == rtSim ? QStringLiteral("S") : QStringLiteral("N");
        desconto = r->PermiteDesconto();
        if (Parametro.FValor > Currency())
            unitario = Parametro.FValor;
        if (!Parametro.FPromocao.trimmed().isEmpty())
            promocao = Parametro.FPromocao.trimmed();
        return true;
    };

    std::array<int, 14> q{};
    Currency unitario;
    QString promocao, desconto;
    // One price for the whole product gives one line. Pricing by size, in the loop further down,
    // applies only when PRS_PPDT is "S" and the product has sizes.
    if (propriedade("PRS_PPDT") != QLatin1String("S") || grade <= 0) {
        Currency quantidade;
        if (m_itemDialogo) {
            quantidade = m_itemDialogo->quantidade;
            q = m_itemDialogo->grade;
            unitario = m_itemDialogo->valor;
            desconto = m_itemDialogo->permiteDesconto;
            promocao = m_itemDialogo->emPromocao;
        } else {
            if (!preco(0, Parametro.FValor, unitario, promocao, desconto))
                return true;
            quantidade = Parametro.FQuantidade;
            // The quantity goes to the slot of its size, counted from zero: 2 pieces of size 03
            // are stored in q[2]. Sizes hold whole pieces, hence the rounding.
            if (!posGrade.isEmpty() && grade > 0 && posicao >= 1 && posicao <= 14)
                q[size_t(posicao - 1)] = int(quantidade.roundTo(0).toDouble());
        }
        return IncluiItem(Parametro, prod, unitario, promocao, desconto, q, quantidade);
    }
    // With no size given, all fourteen are tried; a given size limits the work to itself.
    QList<int> tamanhos;
    if (posicao >= 1 && posicao <= 14)
        tamanhos << posicao;
    else
        for (int t = 1; t <= 14; ++t)
            tamanhos << t;
    // Each size is sent alone because its price can differ. Sizes that share a price still end on
    // one line, since IncluiItem merges them: 01 and 02 at 50.00 with 03 at 60.00 give two lines.
    for (int t : tamanhos) {
        q.fill(0);
        const size_t i = size_t(t - 1);
        if (m_itemDialogo) {
            q[i] = m_itemDialogo->grade[i];
            unitario = m_itemDialogo->precoTam[i];
            desconto = m_itemDialogo->permiteDesconto;
            promocao = m_itemDialogo->precoPromo[i] ? QStringLiteral("S") : QStringLiteral("N");
        } else {
            if (!preco(t, Currency(), unitario, promocao, desconto))
                break;
            // A request without a quantity counts as one piece.
            q[i] = Parametro.FQuantidade > Currency() ? int(Parametro.FQuantidade.roundTo(0).toDouble()) : 1;
        }
        // The first refusal stops the remaining sizes, while the sizes already posted stay in the
        // sale.
        if (q[i] > 0 && !IncluiItem(Parametro, prod, unitario, promocao, desconto, q, Currency::fromDecimal(q[i], 0)))
            return false;
    }
    return true;
}

// Puts the priced product into the list, by adding to a matching line or by appending a new one.
// The row stays unposted until price and stock have been accepted, so a single Cancel undoes
// either case.
bool TMovVendaNotaFiscalRules::IncluiItem(const TParametroProduto &p, const TClientDataSet &produto, Currency preco,
                                          const QString &promocao, const QString &permiteDesconto,
                                          const std::array<int, 14> &q, Currency quantidade)
{
    const auto prod = [&produto](const QString &nome) { return produto.FieldByName(nome)->Value(); };
    // The price is settled before the search, because it is part of what makes two lines the same.
    // A zero or negative answer keeps the price that was found.
    if (p.FValor.isZero() && PedeValorPromocao) {
        const Currency v =
            PedeValorPromocao(produto.FieldByName(QStringLiteral("PRO_NOM"))->AsString().trimmed(), preco);
        if (v > Currency())
            preco = v;
    }
    const int PRO_COD = produto.FieldByName(QStringLiteral("PRO_COD"))->AsInteger();
    TClientDataSet &itens = *m_cdsItens;
    const QVariant ete = p.FEstoqueTerceiros != 0 ? QVariant(p.FEstoqueTerceiros) : QVariant();
    // Lines merge on product, situation, price, RFID flag and the consigned row they settle.
    bool achou = false;
    // Leaves the cursor on the matching row, which the edit below relies on. The same product at
    // another price, or read by tag and not by hand, stays on its own line.
    for (itens.First(); !itens.Eof(); itens.Next()) {
        const QVariant linhaEte = itens.FieldByName(QStringLiteral("MOI_ETE"))->Value();
        if (inteiro(itens, "MOI_PRO") == PRO_COD && aparado(itens, "MOI_SIT") == p.FSituacao
            && moeda(itens, "MOI_PRU") == preco && aparado(itens, "RFID") == p.FRFID
            && (linhaEte.isNull() ? 0 : linhaEte.toInt()) == p.FEstoqueTerceiros) {
            achou = true;
            break;
        }
    }
    // Pieces are added size by size and in total: a line with 2 of size 03 that receives 1 more
    // ends with 3 there and one more in MOI_QTD.
    if (achou) {
        itens.Edit();
        for (int s = 1; s <= 14; ++s) {
            TField *f = itens.FieldByName(QStringLiteral("MOI_Q") + pos2(s));
            f->SetAsInteger(f->AsInteger() + q[size_t(s - 1)]);
        }
        itens.FieldByName(QStringLiteral("MOI_QTD"))->SetAsCurrency(moeda(itens, "MOI_QTD") + quantidade);
    } else {
        // The append brings up the header and the link through the list's insert events, so
        // MOI_MOV is not set here.
        itens.Append();
        // The line carries the product's columns as the list's select joins them.
        for (int i = 0; i < produto.FieldCount(); ++i) {
            const TField *pf = produto.Fields(i);
            if (TField *lf = itens.FindField(pf->FieldName()); lf && pf->FieldName().startsWith(QLatin1String("PRO_")))
                lf->SetValue(pf->Value());
        }
        itens.FieldByName(QStringLiteral("MOI_PRO"))->SetAsInteger(PRO_COD);
        itens.FieldByName(QStringLiteral("MOI_DTE"))
            ->SetAsDate(m_cdsCadastro->FieldByName(QStringLiteral("MOV_DTE"))->AsDate());
        itens.FieldByName(QStringLiteral("RFID"))->SetAsString(p.FRFID);
        // Written after the product's columns were copied, so that the line shows the price of
        // this sale and not the one stored with the product.
        itens.FieldByName(QStringLiteral("PRO_VLR"))->SetAsCurrency(preco);
        itens.FieldByName(QStringLiteral("MOI_PRU"))->SetAsCurrency(preco);
        itens.FieldByName(QStringLiteral("MOI_PMO"))->SetAsString(promocao);
        itens.FieldByName(QStringLiteral("MOI_PDP"))->SetAsString(permiteDesconto);
        itens.FieldByName(QStringLiteral("MOI_SIT"))->SetAsString(p.FSituacao);
        itens.FieldByName(QStringLiteral("CONSIGNADO"))->SetAsInteger(p.FSituacao == QLatin1String("V") ? 1 : 0);
        if (!ete.isNull())
            itens.FieldByName(QStringLiteral("MOI_ETE"))->SetValue(ete);
        const int grade = produto.FieldByName(QStringLiteral("PRO_GRD"))->AsInteger();
        itens.FieldByName(QStringLiteral("MOI_GRD"))->SetValue(grade != 0 ? QVariant(grade) : QVariant());
        for (int s = 1; s <= 14; ++s) {
            itens.FieldByName(QStringLiteral("PRO_G") + pos2(s))->SetValue(prod(QStringLiteral("PRO_G") + pos2(s)));
            itens.FieldByName(QStringLiteral("MOI_Q") + pos2(s))->SetAsInteger(q[size_t(s - 1)]);
        }
        itens.FieldByName(QStringLiteral("MOI_QTD"))->SetAsCurrency(quantidade);
    }
    // A product without a price is refused while its line is still unposted. The flag tells
    // EdtProduto that the reason was already shown.
    if (moeda(itens, "MOI_PRU").isZero()) {
        AvisoProduto(QStringLiteral("Produto sem valor definido, favor verificar!"));
        itens.Cancel();
        m_recusaMostrada = true;
        return false;
    }
    // The stock rule reads its quantities from the row under edit, so it must run after they are
    // filled in and before the post. For a merged line it therefore checks the whole quantity and
    // not just the pieces added now.
    if (!Estoque(PRO_COD, aparado(itens, "MOI_SIT"), true, QString(), Currency())) {
        // A merged line goes back to its earlier quantities.
        itens.Cancel();
        m_recusaMostrada = true;
        return false;
    }
    // Rounded to cents and set before the post, whose event totals the sale: 0.333 at 10.00 gives
    // 3.33.
    itens.FieldByName(QStringLiteral("SUBTOTAL"))
        ->SetAsCurrency((moeda(itens, "MOI_QTD") * moeda(itens, "MOI_PRU")).roundTo(2));
    itens.Post();
    // Read after the post, since a new line receives its code only there; a merged line reports
    // the code it already had.
    m_ultimoItem = inteiro(itens, "MOI_COD");
    return true;
}

// Checks the quantity wanted against the stock and asks for a release when it falls short.
// Situations other than "S" pass without a check. With Grava the current row must be open for
// writing, because the release is marked on it with an asterisk.
bool TMovVendaNotaFiscalRules::Estoque(int PRO_COD, const QString &Situacao, bool Grava, const QString &PosGrade,
                                       Currency MOI_QTD)
{
    if (Situacao != QLatin1String("S"))
        return true;
    TClientDataSet &itens = *m_cdsItens;
    // A mark from an earlier quantity would be wrong after a change, so it is cleared first and
    // set again only by a new release.
    if (Grava)
        itens.FieldByName(QStringLiteral("ESTOQUE"))->Clear();
    // The stock columns by a kept statement: a dataset of the whole row per item was most of the
    // close's own work. The code and the size names are read only for a shortage's messages.
    static const QString sql = [] {
        QString c = QStringLiteral("select PRO_GRD, PRO_QTD");
        for (int s = 1; s <= 14; ++s)
            c += QStringLiteral(", PRO_Q%1").arg(pos2(s));
        return c + QStringLiteral(" from PRODUTO where PRO_COD = ?");
    }();
    static const QString sqlTextos = [] {
        QString c = QStringLiteral("select PRO_CCP");
        for (int s = 1; s <= 14; ++s)
            c += QStringLiteral(", PRO_G%1, GRD_G%1").arg(pos2(s));
        return c + QStringLiteral(" from PRODUTO left outer join GRADE on GRD_COD = PRO_GRD where PRO_COD = ?");
    }();
    // A pre-sale line is checked by the quantity passed in, as it may not be in the item list;
    // otherwise the figures come from the current row.
    const bool dav = DavImportando && MOI_QTD > Currency();
    if (!dav) {
        // Stock read ahead by LeEstoques can only approve, and only products without sizes. With
        // 10 on record a line of 4 passes here, while a line of 12 goes on to read the stock again
        // before anyone is asked for a release.
        const auto lido = m_estoquesLidos.constFind(PRO_COD);
        if (lido != m_estoquesLidos.constEnd() && lido->grade == 0
            && !(moeda(itens, "MOI_QTD") > Currency::fromVariant(lido->quantidade)))
            return true;
    }
    FbTransaction &leitura = m_dm.Conexao().readTransaction();
    FbStatement prod(leitura, sql);
    prod.setParam(0, PRO_COD);
    prod.execute();
    // A product with no row has no stock to compare with, so it passes.
    if (!prod.next())
        return true;
    std::optional<FbStatement> textos;
    bool temTextos = false;
    // Runs the second select on first use and keeps it for the texts that follow, so a line with
    // enough stock does not pay for it.
    const auto texto = [&](const QString &n) {
        if (!textos) {
            textos.emplace(leitura, sqlTextos);
            textos->setParam(0, PRO_COD);
            textos->execute();
            temTextos = textos->next();
        }
        return temTextos ? textos->value(n).toString().trimmed() : QString();
    };
    // Only a shortage's messages name the code.
    const auto codigo = [&] {
        return MaskApply(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), texto(QStringLiteral("PRO_CCP")))
            .trimmed();
    };
    // The common end of each shortage: PRS_VQE decides how the release is handled, and the answer
    // is true only if it was given.
    const auto libera = [&](const QString &descricao, const QString &recusa) {
        // A release waits on the manager: the lines after it read their stock again.
        m_estoquesLidos.clear();
        if (!LiberaFaltaEstoque(m_servicos, propriedade("PRS_VQE"), codigo(), descricao, recusa, GetResumoVenda(),
                                mOcorrenciaSenha, AvisoProduto))
            return false;
        if (Grava)
            itens.FieldByName(QStringLiteral("ESTOQUE"))->SetAsString(QStringLiteral("*"));
        return true;
    };
    if (prod.value(QStringLiteral("PRO_GRD")).toInt() == 0) {
        const Currency estoque = Currency::fromVariant(prod.value(QStringLiteral("PRO_QTD")));
        const Currency qtd = dav ? MOI_QTD : moeda(itens, "MOI_QTD");
        // A quantity equal to the stock passes: with 5 in stock, 5 go through and 6 ask for a
        // release.
        if (!(qtd > estoque))
            return true;
        return libera(QStringLiteral("Inclusão de ") + CurrToStr(qtd) + QStringLiteral(" peça(s) do produto ")
                          + codigo() + QStringLiteral(" sem saldo em estoque"),
                      (dav ? QStringLiteral("Há (%1) Peças do código (%2) disponível no Estoque.")
                           : QStringLiteral("Há (%1) peças do código (%2) disponível no estoque."))
                          .arg(CurrToStr(estoque), codigo()));
    }
    const auto pedido = [&](int s, const QString &qtd, int estoque, bool maiusculas) {
        return libera(QStringLiteral("Inclusão de ") + qtd + QStringLiteral(" peça(s) no tamanho ")
                          + texto(QStringLiteral("GRD_G") + pos2(s)) + QStringLiteral(" do produto ") + codigo()
                          + QStringLiteral(" sem saldo em estoque"),
                      (maiusculas
                           ? QStringLiteral("Há (%1) Peças no Tamanho (%2) do Código (%3) Disponível no Estoque.")
                           : QStringLiteral("Há (%1) peças no tamanho (%2) do código (%3) disponível no estoque."))
                          .arg(QString::number(estoque), texto(QStringLiteral("PRO_G") + pos2(s)), codigo()));
    };
    // A pre-sale line names one size, and only that one is compared. A size outside 1 to 14 passes
    // unchecked.
    if (dav) {
        const int s = PosGrade.toInt();
        if (s < 1 || s > 14)
            return true;
        const int estoque = prod.value(QStringLiteral("PRO_Q") + pos2(s)).toInt();
        if (!(MOI_QTD > Currency::fromDecimal(estoque, 0)))
            return true;
        return pedido(s, CurrToStr(MOI_QTD), estoque, false);
    }
    // Each short size asks for its own release, and the first refusal ends the check. A size with
    // no pieces in the line is skipped even if its stock is negative.
    for (int s = 1; s <= 14; ++s) {
        const int pecas = inteiro(itens, QStringLiteral("MOI_Q") + pos2(s));
        const int estoque = prod.value(QStringLiteral("PRO_Q") + pos2(s)).toInt();
        if (pecas > 0 && pecas > estoque && !pedido(s, QString::number(pecas), estoque, true))
            return false;
    }
    return true;
}

// Reads the stock of many products in one go, so that Estoque can approve the ordinary lines
// without a query each. Products missing from the table get no entry and are read one by one
// later.
void TMovVendaNotaFiscalRules::LeEstoques(const QList<int> &produtos)
{
    m_estoquesLidos.clear();
    // In groups of a bounded number of codes: one statement text per group size.
    constexpr qsizetype kPorLeitura = 50;
    FbTransaction &leitura = m_dm.Conexao().readTransaction();
    // For 120 products the groups are 50, 50 and 20, so only two different statement texts are
    // prepared.
    for (qsizetype de = 0; de < produtos.size(); de += kPorLeitura) {
        const qsizetype n = std::min(kPorLeitura, produtos.size() - de);
        QString marcas = QStringLiteral("?");
        for (qsizetype i = 1; i < n; ++i)
            marcas += QStringLiteral(", ?");
        FbStatement st(
            leitura, QStringLiteral("select PRO_COD, PRO_GRD, PRO_QTD from PRODUTO where PRO_COD in (%1)").arg(marcas));
        for (qsizetype i = 0; i < n; ++i)
            st.setParam(int(i), produtos.at(de + i));
        st.execute();
        // A null size grid is stored as 0, the value Estoque takes to mean a product without
        // sizes.
        while (st.next())
            m_estoquesLidos.insert(st.value(0).toInt(), {st.isNull(1) ? 0 : st.value(1).toInt(), st.value(2)});
    }
}

// ---------------------------------------------------------------------------------------------
// Price list

namespace {

const QString kPautaVencida = QStringLiteral("A pauta informada possui validade vencida, favor verificar!");

} // namespace

// The sale's price-list code as text, empty when there is no header or no list. Callers that
// convert it get 0 for "no list".
QString TMovVendaNotaFiscalRules::CampoPauta() const
{
    const TClientDataSet &cab = *m_cdsCadastro;
    if (!cab.Active() || cab.IsEmpty())
        return QString();
    const int ept = inteiro(cab, "MOV_EPT");
    return ept > 0 ? QString::number(ept) : QString();
}

// Writes the list to the header without repricing anything. A code of 0 clears the column, so the
// sale holds no list and not a list numbered zero.
void TMovVendaNotaFiscalRules::poePauta(int EPT_PAT, const QString &EPT_NOM)
{
    AbreCupom();
    TClientDataSet &cab = *m_cdsCadastro;
    if (EPT_PAT > 0)
        cab.FieldByName(QStringLiteral("MOV_EPT"))->SetAsInteger(EPT_PAT);
    else
        cab.FieldByName(QStringLiteral("MOV_EPT"))->Clear();
    cab.FieldByName(QStringLiteral("EPT_NOM"))->SetAsString(EPT_NOM);
}

// Handles leaving the price-list box. False comes only from a refused till; an unknown or expired
// list still answers true, after the chooser or the message.
bool TMovVendaNotaFiscalRules::SaiPauta(const QString &texto, const QString &entrada)
{
    if (semItens() && !caixaValido())
        return false;
    const QString t = texto.trimmed();
    // An unchanged code needs no lookup. A blank one goes on even if it was blank before, which
    // leads to the chooser.
    if (t == entrada.trimmed() && !t.isEmpty())
        return true;
    bool ok = false;
    const int pat = t.toInt(&ok);
    TSQLQuery q(m_dm.Conexao());
    q.SetCommandText(QStringLiteral("select EPT_PAT, EPT_NOM, EPT_DTV from PAUTA where EPT_PAT = :PAT "
                                    "and EPT_SIT = 'A' and EPT_GNF = 'N'"));
    // Text that is not a number is looked up as -1, so it follows the same path as a code that
    // does not exist.
    q.SetParam(QStringLiteral("PAT"), ok ? pat : -1);
    q.Open();
    if (q.IsEmpty()) {
        q.Close();
        CarregaPauta();
        return true;
    }
    if (pautaVencida(*q.FieldByName(QStringLiteral("EPT_DTV"))))
        return true;
    trocaPauta(q.FieldByName(QStringLiteral("EPT_PAT"))->AsInteger(),
               q.FieldByName(QStringLiteral("EPT_NOM"))->AsString().trimmed());
    return true;
}

// Compares the list's last valid day with the date of the sale, or with today before a sale
// exists. That day still counts: a list valid to the 10th serves a sale of the 10th and not one of
// the 11th. No date means no expiry. An expired list is also removed from the sale.
bool TMovVendaNotaFiscalRules::pautaVencida(const TField &validade)
{
    const QDate venda = m_cdsCadastro->Active() && !m_cdsCadastro->IsEmpty()
                            ? m_cdsCadastro->FieldByName(QStringLiteral("MOV_DTE"))->AsDate()
                            : Relogio::hoje();
    if (validade.IsNull() || validade.AsDate() >= venda)
        return false;
    Messages::information(kPautaVencida);
    poePauta(0, QString());
    return true;
}

// The old code and name are read before the new ones are written, because RecalculaPauta needs
// them to go back if the lines cannot be repriced.
bool TMovVendaNotaFiscalRules::trocaPauta(int EPT_PAT, const QString &EPT_NOM)
{
    const int anterior = CampoPauta().toInt();
    const TClientDataSet &cab = *m_cdsCadastro;
    const QString nomeAnterior = cab.Active() && !cab.IsEmpty() ? aparado(cab, "EPT_NOM") : QString();
    poePauta(EPT_PAT, EPT_NOM);
    return anterior == EPT_PAT || RecalculaPauta(anterior, nomeAnterior);
}

// Lets the operator pick a list and applies it. It answers true only if the sale ended on another,
// active and unexpired list with its lines repriced; choosing the current list again counts as no
// change.
bool TMovVendaNotaFiscalRules::CarregaPauta()
{
    int pat = 0;
    QString sit;
    if (!m_servicos.escolheListaPreco(PautaPadrao::Le(m_dm.Sistema()), pat, sit))
        return false;
    if (sit.trimmed() != QLatin1String("A") || QString::number(pat) == CampoPauta())
        return false;
    TSQLQuery q(m_dm.Conexao());
    q.SetCommandText(QStringLiteral("select EPT_PAT, EPT_NOM, EPT_DTV from PAUTA where EPT_PAT = :PAT"));
    q.SetParam(QStringLiteral("PAT"), pat);
    q.Open();
    if (q.IsEmpty())
        return false;
    if (pautaVencida(*q.FieldByName(QStringLiteral("EPT_DTV"))))
        return false;
    return trocaPauta(pat, q.FieldByName(QStringLiteral("EPT_NOM"))->AsString().trimmed());
}

// Gives the sale its starting list when TipoPauta is "M" and none is set yet. The default saved
// for this station comes first, then the list flagged in the table, and the operator is asked only
// when neither is found.
bool TMovVendaNotaFiscalRules::CarregaPautaPadrao()
{
    if (TipoPauta != QLatin1String("M") || !CampoPauta().isEmpty())
        return true;
    const int padrao = PautaPadrao::Le(m_dm.Sistema());
    TSQLQuery q(m_dm.Conexao());
    if (padrao != 0) {
        q.SetCommandText(QStringLiteral("select EPT_PAT, EPT_NOM from PAUTA where EPT_PAT = :PAT"));
        q.SetParam(QStringLiteral("PAT"), padrao);
    } else {
        q.SetCommandText(QStringLiteral("select EPT_PAT, EPT_NOM from PAUTA where EPT_PDR = 'S'"));
    }
    q.Open();
    if (q.IsEmpty())
        return CarregaPauta();
    poePauta(q.FieldByName(QStringLiteral("EPT_PAT"))->AsInteger(),
             q.FieldByName(QStringLiteral("EPT_NOM"))->AsString().trimmed());
    return true;
}

// Switches the sale between retail and wholesale prices and reprices what is in it. Unique pieces
// already read block the change unless PRS_CUNI is "N".
Result<> TMovVendaNotaFiscalRules::EscolheVarejoAtacado(bool atacado)
{
    if (m_cdsUnico->Active() && !m_cdsUnico->IsEmpty() && propriedade("PRS_CUNI") != QLatin1String("N"))
        return Failure(propriedade("PRS_RFID") == QLatin1String("S")
                           ? QStringLiteral("Não é permitido trocar a pauta com itens com RFID!")
                           : QStringLiteral("Não é permitido trocar a pauta com itens com código único!"));
    const bool mudou = m_atacado != atacado;
    TClientDataSet &cab = *m_cdsCadastro;
    // The member and the header column are changed together. The column is written only if PRS_TPP
    // is "V" and the header is open for writing.
    const auto poeVav = [&](bool a) {
        m_atacado = a;
        if (propriedade("PRS_TPP") == QLatin1String("V") && (cab.State() == dsEdit || cab.State() == dsInsert))
            cab.FieldByName(QStringLiteral("MOV_VAV"))->SetAsString(a ? QStringLiteral("A") : QStringLiteral("V"));
    };
    // The new basis is in place before the rebuild, which looks prices up by it.
    poeVav(atacado);
    if (mudou && !RecalculaVarejoAtacado()) {
        // The refusal was shown; the sale keeps its basis.
        poeVav(!atacado);
        // The text is empty because the operator has already seen the reason; a caller should not
        // show a second message.
        return Failure(QString());
    }
    return {};
}

bool TMovVendaNotaFiscalRules::Atacado() const
{
    return m_atacado;
}

// Brings the member in line with the loaded header. Values other than "V" and "A" say nothing
// about the basis, so the member then keeps its value.
void TMovVendaNotaFiscalRules::SincronizaVarejoAtacado()
{
    const TClientDataSet &cab = *m_cdsCadastro;
    if (!cab.Active() || cab.IsEmpty())
        return;
    const QString vav = aparado(cab, "MOV_VAV");
    if (vav == QLatin1String("V") || vav == QLatin1String("A"))
        m_atacado = vav == QLatin1String("A");
}

// Works out how the retail/wholesale choice starts, and also sets m_atacado to it, so it is more
// than a query.
TPainelPauta TMovVendaNotaFiscalRules::PainelPauta(bool defaultAtacado)
{
    TPainelPauta p;
    if (TipoPauta == QLatin1String("M"))
        return p;
    p.menusVarejoAtacado = true;
    const QString upv = propriedade("PRS_UPV"), upa = propriedade("PRS_UPA");
    p.painelVisivel =
        propriedade("PRS_TPP") != QLatin1String("P") && upv == QLatin1String("S") && upa == QLatin1String("S");
    p.escolhe = true;
    // With PRS_UPV other than "S" the start is wholesale whatever the default. With it at "S",
    // wholesale needs both the default and a PRS_UPA other than "N".
    p.atacado = upv != QLatin1String("S") || (upa != QLatin1String("N") && defaultAtacado);
    m_atacado = p.atacado;
    return p;
}

// Unticking saves 0, which CarregaPautaPadrao reads as "no default saved". Ticking saves the list
// chosen, and a cancelled choice leaves the saved one alone.
void TMovVendaNotaFiscalRules::DefinePautaPadrao(bool marcado)
{
    if (!marcado) {
        PautaPadrao::Grava(m_dm.Sistema(), 0);
        return;
    }
    int pat = 0;
    QString sit;
    if (m_servicos.escolheListaPreco(PautaPadrao::Le(m_dm.Sistema()), pat, sit))
        PautaPadrao::Grava(m_dm.Sistema(), pat);
}

// Tells whether a typed character should go to the product box. With the panel visible and
// `atalho` on, only digits do. Otherwise the codes 48 to 122 do, which run from "0" to "z" and
// take in the punctuation between them.
bool TMovVendaNotaFiscalRules::SaltaParaProduto(QChar c, bool painelVisivel, bool atalho)
{
    if (painelVisivel && atalho)
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return c.unicode() >= 48 && c.unicode() <= 122;
}

// ---------------------------------------------------------------------------------------------
// Customer

void TMovVendaNotaFiscalRules::LigaCliente(TMovVendaCliente::TVisao &visao)
{
    m_cliente = std::make_unique<TMovVendaCliente>(m_dm, *this, m_servicos, visao);
    m_cliente->NotaFiscal = true;
}

// Without a customer part attached by LigaCliente it answers false, so a sale that requires a
// customer cannot go on.
bool TMovVendaNotaFiscalRules::InformaCliente()
{
    if (!m_cliente)
        return false;
    if (m_cliente->IdentificaCliente())
        return true;
    return false;
}

// Asks for the customer when the sale has none and the settings demand one, then makes sure a
// price list is set. An item needs a customer if PRS_OCV is "S"; a return also needs one unless
// PRS_DCV and PRS_BDEV are both "N".
bool TMovVendaNotaFiscalRules::ExigeCliente(bool Devolucao)
{
    bool ok = true;
    const TClientDataSet &cab = *m_cdsCadastro;
    const bool temCliente = cab.Active() && !cab.IsEmpty() && !aparado(cab, "MOV_INC").isEmpty();
    if (!temCliente
        && (propriedade("PRS_OCV") == QLatin1String("S")
            || (Devolucao
                && !(propriedade("PRS_DCV") == QLatin1String("N") && propriedade("PRS_BDEV") == QLatin1String("N"))))) {
        Messages::information(QStringLiteral("Favor informar o cliente na venda!"));
        ok = InformaCliente();
        // The header is tested again because identifying the customer may have created it.
        if (cab.Active() && !cab.IsEmpty())
            m_servicos.carregaSaldoCashback(aparado(cab, "MOV_INC"));
    }
    // The default list comes first in the expression, so it is loaded even when the customer was
    // refused.
    return CarregaPautaPadrao() && ok;
}

void TMovVendaNotaFiscalRules::LigaDevolucao(TMovVendaDevolucao::TVisao &visao)
{
    m_devolucao = std::make_unique<TMovVendaDevolucao>(m_dm, *this, m_servicos, visao);
    m_devolucao->NotaFiscal = true;
    m_devolucao->Liga();
    // A new row has its defaults and item code from the list's own new-record event already.
    m_cdsDevolucao->AfterInsert = nullptr;
}

bool TMovVendaNotaFiscalRules::BtnDevolucaoClick()
{
    if (!m_devolucao)
        PDV_SERVICO_AUSENTE("devolução da venda");
    if (!caixaValido() || !ExigeCliente(true))
        return false;
    return m_devolucao->BtnDevolucaoClick();
}

// Copies the sum of the returns to the header. AbreCupom comes first because a sale may hold
// returns and no items yet, and because CalculaTotalVenda ignores a header that is not in edit.
void TMovVendaNotaFiscalRules::TotalDevolucao()
{
    const TClientDataSet &dev = *m_cdsDevolucao;
    const QVariant soma = dev.Active() && !dev.IsEmpty() ? dev.AggregateValue(QStringLiteral("AgrTot")) : QVariant();
    AbreCupom();
    m_cdsCadastro->FieldByName(QStringLiteral("MOV_DEV"))->SetAsCurrency(soma.isNull() ? Currency() : moeda(soma));
    CalculaTotalVenda();
}

// Works out which actions are available from the state of the datasets and the user's permissions.
// It only reads, so it can be called after any change.
TBotoesNotaFiscal TMovVendaNotaFiscalRules::Botoes() const
{
    TBotoesNotaFiscal b;
    const TClientDataSet &cab = *m_cdsCadastro;
    const TClientDataSet &itens = *m_cdsItens;
    const auto permite = [this](const char *controle) {
        return m_dmRules->VerificaPermissao(QStringLiteral("FrmMovVendaNotaFiscal"), QLatin1String(controle), 0);
    };
    // A list that is not open counts as at rest, so that the first item can be added.
    const bool browse = !itens.Active() || itens.State() == dsBrowse;
    const bool temCabecalho = cab.Active() && !cab.IsEmpty();
    const bool temItens = itens.Active() && !itens.IsEmpty();
    const bool temDevolucao = m_cdsDevolucao->Active() && !m_cdsDevolucao->IsEmpty();
    const bool semEcf = !temCabecalho || cab.FieldByName(QStringLiteral("MOV_ECF"))->AsString().trimmed().isEmpty();
    const QString inc = temCabecalho ? cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed() : QString();
    const int ori = temCabecalho ? cab.FieldByName(QStringLiteral("MOV_ORI"))->AsInteger() : 0;
    // The number of consigned lines; null, for a closed or empty list, counts as none.
    const QVariant consignados =
        itens.Active() ? itens.AggregateValue(QStringLiteral("AgrCountConsgnado")) : QVariant();

    b.inclui = browse && permite("BtnInclui") && semEcf;
    b.altera = browse && permite("BtnAltera") && temItens && semEcf;
    b.exclui = browse && permite("BtnExclui") && temItens && semEcf;
    b.devolucao = browse && permite("BtnDevolucao");
    // A pre-sale document can be brought in only before the sale has begun, since it supplies the
    // header itself.
    b.dav = browse && permite("BtnDAV") && !temCabecalho && !temDevolucao;
    // Returns alone are enough to go to payment.
    b.pagamento = browse && permite("BtnPagamento") && (temItens || temDevolucao);
    b.consignado = browse && permite("BtnConsignado") && (consignados.isNull() || consignados.toInt() == 0);
    b.historico = m_dmRules->VerificaPermissao(QStringLiteral("FrmMovVendaNotaFiscal"),
                                               QStringLiteral("MENCONHISTORICOCLIENTE"), 0)
                  && !inc.isEmpty();
    b.removeCliente = VendaEmAndamento() && !inc.isEmpty() && ori != 3;
    b.cliente = ori != 3;
    b.apartir = cab.State() == dsBrowse && permite("BtnApartir");
    return b;
}

// Takes the customer off the sale. With PRS_VDVI at "S" and PRS_BDEV other than "N" it is refused
// while returns are listed. With no sale under way it succeeds without doing anything.
Result<> TMovVendaNotaFiscalRules::RemoveCliente()
{
    if (m_cdsDevolucao->Active() && !m_cdsDevolucao->IsEmpty() && propriedade("PRS_BDEV") != QLatin1String("N")
        && propriedade("PRS_VDVI") == QLatin1String("S"))
        return Failure(QStringLiteral("Não é possível alterar o cliente com devoluções informadas!"));
    if (!VendaEmAndamento())
        return {};
    TClientDataSet &cab = *m_cdsCadastro;
    cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
    for (const char *c : {"MOV_INC", "COL_RAZ", "GRC_DST"})
        cab.FieldByName(QLatin1String(c))->Clear();
    // The warnings and the release for overdue days belonged to the customer removed, so the next
    // one starts without them.
    pAdverteCliente.clear();
    pSenhaLimiteDias = false;
    return {};
}

// Abandons the sale under the rule in PRS_BCVE: "S" forbids it, "G" asks for the manager, "V" for
// an operator, and "N" leaves no cancelled-sale record. A Failure carries a message to show, while
// Mantida means the sale simply goes on.
Result<TCancelamentoVenda> TMovVendaNotaFiscalRules::CancelaVenda()
{
    const QString bcve = propriedade("PRS_BCVE");
    if (bcve == QLatin1String("S"))
        return Failure(kCancelamentoNegado);
    if (bcve == QLatin1String("G")) {
        if (!m_servicos.pedeSenhaGerente(kTituloCancelamento))
            return Failure(kCancelamentoNegado);
        AdicionaOcorrencia(mOcorrenciaSenha,
                           QStringLiteral("Cancelamento da inclusão da venda liberada com senha gerente."), tuGerente,
                           tpVenda, 0);
    }
    if (!m_servicos.autorizaOperacao(QStringLiteral("PRS_BCVE"), 0, kTituloCancelamento, GetResumoVenda(),
                                     &mOcorrenciaSenha))
        return TCancelamentoVenda::Mantida;
    if (bcve == QLatin1String("V")) {
        QString operador;
        if (!m_servicos.informaOperador(kTituloCancelamento, operador))
            return TCancelamentoVenda::Mantida;
        AdicionaOcorrencia(mOcorrenciaSenha,
                           QStringLiteral("Cancelamento da inclusão  da venda liberada pelo operador ")
                               + operador.trimmed(),
                           tuVendedor, tpVenda, 0);
    }
    m_cdsAbtDevolucao->Close();
    // Must come before the Cancel below, which discards the header and lists that the record is
    // copied from.
    gravaVendaCancelada(bcve != QLatin1String("N"));
    // Cleared only after being written, so the releases of this sale do not pass to the next.
    mOcorrenciaSenha.Clear();

    m_cdsCadastro->Cancel();
    RecarregaVenda();
    mPautaRetorno = {};
    return TCancelamentoVenda::Cancelada;
}

// Stores the abandoned sale as a cancelled movement with its items, and the releases given along
// the way. The cash entry, the movement, the items and the log share one transaction, committed at
// the end, so they are stored together.
void TMovVendaNotaFiscalRules::gravaVendaCancelada(bool registro)
{
    const OpenTill caixa = openTillFrom(m_dm.CDSCaixa());
    // Without a record there is work only if some release was noted and a till is open to hold it.
    if (!registro && (mOcorrenciaSenha.IsEmpty() || !caixa.aberto))
        return;
    TransactionGuard guard(m_dm.Conexao());
    FbTransaction &tr = guard.transaction();
    // Without a record the releases still go to the till's log, on its first entry as always.
    int lancamento = 1;
    if (registro) {
        CashMovement mv;
        mv.MCX_TIP = CashKind::VendaCancelada;
        mv.MCX_HIS = QStringLiteral("VENDA CANCELADA SEM FINALIZAR");
        mv.MCX_FUN = caixa.CXA_FUN;
        const Result<RecordedCashMovement> mcx = recordCashMovement(tr, caixa, mv);
        // The exception leaves before the commit, so no movement is stored without its cash entry.
        if (!mcx)
            throw PdvError(mcx.message());
        lancamento = mcx->MCX_COD;

        const TClientDataSet &cab = *m_cdsCadastro;
        // Numbers the cancelled sales in a sequence of their own, one above the highest so far;
        // the first one gets 1.
        FbStatement seq(tr, QStringLiteral("select coalesce(max(MOV_SEQ), 0) + 1 from MOVIMENTO where MOV_MOT = 7"));
        seq.execute();
        seq.next();
        const int movSeq = seq.value(0).toInt();
        seq.close();
        // A new code is drawn for the stored record; the header's code in memory is not used.
        const int movCod = proximoGenerator(tr, "GEN_MOV_COD");
        FbStatement mov(tr,
                        QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SEQ, MOV_DTE, MOV_DTF, MOV_PEF, "
                                       "MOV_MCF, MOV_SIT, MOV_TPC, MOV_INC, MOV_TPG, MOV_ING, MOV_FPA, MOV_FUN, "
                                       "MOV_CDP, MOV_FLJ, MOV_CNV, MOV_TOP, MOV_TOT, MOV_VAV, MOV_EPT) "
                                       "values (?, 7, ?, ?, ?, ?, ?, 'C', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The parameters follow the column list by position. Type 7 and status C are written into
        // the text and take no marker, so a new column must be added at the same place in the list
        // and in these calls.
        int i = 0;
        mov.setParam(i++, movCod);
        mov.setParam(i++, movSeq);
        mov.setParam(i++, Relogio::hoje());
        mov.setParam(i++, mcx->MCX_DTA);
        mov.setParam(i++, mcx->MCX_PER);
        mov.setParam(i++, mcx->MCX_COD);
        for (const char *c : {"MOV_TPC", "MOV_INC", "MOV_TPG", "MOV_ING", "MOV_FPA"})
            mov.setParam(i++, nuloSeVazio(cab, c));
        for (const char *c : {"MOV_FUN", "MOV_CDP", "MOV_FLJ", "MOV_CNV"})
            mov.setParam(i++, nuloSeZero(cab, c));
        mov.setParam(i++, QVariant::fromValue(moeda(cab, "MOV_TOP")));
        mov.setParam(i++, QVariant::fromValue(moeda(cab, "MOV_TOT")));
        mov.setParam(i++, nuloSeVazio(cab, "MOV_VAV"));
        mov.setParam(i++, cab.FieldByName(QStringLiteral("MOV_EPT"))->Value());
        mov.execute();

        QString colunas = QStringLiteral("MOI_COD, MOI_MOV, MOI_SIT, MOI_PRO, MOI_GRD, MOI_QTD, MOI_PRU, MOI_PMO");
        QString marcas = QStringLiteral("?, ?, 'C', ?, ?, ?, ?, ?");
        for (int q = 1; q <= 14; ++q) {
            colunas += QStringLiteral(", MOI_Q") + pos2(q);
            marcas += QStringLiteral(", ?");
        }
        FbStatement moi(tr, QStringLiteral("insert into MOVIMENTOITENS (%1) values (%2)").arg(colunas, marcas));
        const TClientDataSet &itens = *m_cdsItens;
        // Reads the rows by index, so the list's cursor does not move.
        for (int r = 0; r < itens.viewRowCount(); ++r) {
            const auto valor = [&itens, r](const QString &campo) { return itens.valueAt(r, itens.fieldIndex(campo)); };
            int p = 0;
            moi.setParam(p++, proximoGenerator(tr, "GEN_MOI_COD"));
            moi.setParam(p++, movCod);
            moi.setParam(p++, valor(QStringLiteral("MOI_PRO")));
            moi.setParam(p++, valor(QStringLiteral("MOI_GRD")));
            moi.setParam(p++, valor(QStringLiteral("MOI_QTD")));
            moi.setParam(p++, valor(QStringLiteral("MOI_PRU")));
            moi.setParam(p++, valor(QStringLiteral("MOI_PMO")));
            for (int q = 1; q <= 14; ++q) {
                const QVariant v = valor(QStringLiteral("MOI_Q") + pos2(q));
                // A size that was never filled in is stored as 0 and not as null.
                moi.setParam(p++, v.isNull() ? QVariant(0) : v);
            }
            moi.execute();
        }
    }
    // Written in the same transaction, against the cash entry made above or entry 1 when there is
    // none.
    if (!mOcorrenciaSenha.IsEmpty())
        GravaOcorrencias(tr, mOcorrenciaSenha, caixa.CXA_PER, caixa.CXA_DTA, lancamento);
    guard.commit();
}

// ---------------------------------------------------------------------------------------------
// Repricing

namespace {

// The stored columns of a dataset's rows, to put back as they were.
struct TLinhasNotaFiscal {
    // The names and each row's values run in parallel: linhas[r][i] is the value of campos[i].
    QStringList campos;
    QList<QVariantList> linhas;
};

// Copies the rows in their order. Calculated and aggregate fields are left out, as they cannot be
// written back. A closed dataset gives an empty copy, and the cursor of an open one ends after the
// last row.
TLinhasNotaFiscal salvaLinhasNotaFiscal(TClientDataSet &ds)
{
    TLinhasNotaFiscal s;
    if (!ds.Active())
        return s;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ds.Fields(i)->FieldKind() == fkData)
            s.campos << ds.Fields(i)->FieldName();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QVariantList l;
        for (const QString &c : s.campos)
            l << ds.FieldByName(c)->Value();
        s.linhas << l;
    }
    return s;
}

// A column that was not saved gives a null variant, so callers read it as 0 or empty text.
QVariant valorSalvoNotaFiscal(const TLinhasNotaFiscal &s, int linha, const QString &campo)
{
    const int i = s.campos.indexOf(campo);
    return i < 0 ? QVariant() : s.linhas.at(linha).at(i);
}

// Appends through the dataset's own events, so defaults are set first and then overwritten by the
// saved values. For the items m_restaurando must be on, or they would get new codes.
void restauraLinhasNotaFiscal(TClientDataSet &ds, const TLinhasNotaFiscal &s)
{
    for (const QVariantList &l : s.linhas) {
        ds.Append();
        for (int i = 0; i < s.campos.size(); ++i)
            poeOuLimpa(ds, s.campos.at(i), l.at(i));
        ds.Post();
    }
}

// Deletes row by row, which fires the delete events; for the items that brings MOV_TOP down to
// zero with the last one.
void apagaLinhasNotaFiscal(TClientDataSet &ds)
{
    if (!ds.Active())
        return;
    while (!ds.IsEmpty()) {
        ds.First();
        ds.Delete();
    }
}

// The saved unique pieces or tags of item `antigo` again, now keyed by `novo`.
void religaNotaFiscal(TClientDataSet &destino, const TLinhasNotaFiscal &salvas, const char *chave, int antigo, int novo)
{
    const int k = salvas.campos.indexOf(QLatin1String(chave));
    if (k < 0 || antigo == 0 || novo == 0)
        return;
    for (const QVariantList &l : salvas.linhas) {
        if (l.at(k).toInt() != antigo)
            continue;
        destino.Append();
        for (int i = 0; i < salvas.campos.size(); ++i)
            destino.FieldByName(salvas.campos.at(i))->SetValue(i == k ? QVariant(novo) : l.at(i));
        destino.Post();
    }
}

} // namespace

// Confirms that every product in the sale and in the returns is in the new list before any line is
// touched. It stops at the first one missing, so the operator sees a single warning.
bool TMovVendaNotaFiscalRules::verificaItensPauta(int EPT_PAT)
{
    const QString mascara = GetMascaraProduto(Propriedades(m_dm.QryPropriedade()));
    const auto naPauta = [this, EPT_PAT](int produto) {
        FbStatement q(m_dm.Conexao().readTransaction(),
                      QStringLiteral("select 1 from PAUTAPRODUTO where EPP_PAT = ? and EPP_PRO = ?"));
        q.setParam(0, EPT_PAT);
        q.setParam(1, produto);
        q.execute();
        return q.next();
    };
    bool ok = true;
    for (const auto &[ds, campo, ccp, texto] :
         {std::tuple{m_cdsItens.get(), "MOI_PRO", "PRO_CCP", " da venda não encontrado na pauta."},
          std::tuple{m_cdsDevolucao.get(), "DEV_PRO", "DEV_CCP", " da devolução não encontrado na pauta."}}) {
        if (!ds->Active())
            continue;
        for (ds->First(); ok && !ds->Eof(); ds->Next())
            if (!naPauta(inteiro(*ds, campo))) {
                AvisoProduto(QStringLiteral("Produto ") + MaskApply(mascara, aparado(*ds, ccp)).trimmed()
                             + QString::fromUtf8(texto));
                ok = false;
            }
        ds->First();
    }
    return ok;
}

// Reprices the lines under the list already written to the header. The arguments are the previous
// list, put back if a product is missing or the rebuild fails.
bool TMovVendaNotaFiscalRules::RecalculaPauta(int EPT_PAT, const QString &EPT_NOM)
{
    if (semItens() && (!m_cdsDevolucao->Active() || m_cdsDevolucao->IsEmpty()))
        return true;
    const int nova = CampoPauta().toInt();
    if (!verificaItensPauta(nova) || !refazItensEDevolucoes()) {
        poePauta(EPT_PAT, EPT_NOM);
        return false;
    }
    return true;
}

bool TMovVendaNotaFiscalRules::RecalculaVarejoAtacado()
{
    if (semItens() && (!m_cdsDevolucao->Active() || m_cdsDevolucao->IsEmpty()))
        return true;
    if (!refazItensEDevolucoes())
        return false;
    Messages::information(QStringLiteral("Valores dos itens atualizados com sucesso!"));
    return true;
}

// Enters the whole sale again at the current prices. The old rows are saved and removed, each item
// goes through Produto as if typed, and the returns are rebuilt from their saved copies. Any
// refusal on the way restores everything and answers false.
bool TMovVendaNotaFiscalRules::refazItensEDevolucoes()
{
    TClientDataSet &itens = *m_cdsItens;
    TClientDataSet &dev = *m_cdsDevolucao;
    const TLinhasNotaFiscal itensSalvos = salvaLinhasNotaFiscal(itens);
    const TLinhasNotaFiscal devSalvas = salvaLinhasNotaFiscal(dev);
    const TLinhasNotaFiscal unicosSalvos = salvaLinhasNotaFiscal(*m_cdsUnico);
    const TLinhasNotaFiscal epcSalvos = salvaLinhasNotaFiscal(*m_cdsEpc);
    const QString mascara = GetMascaraProduto(Propriedades(m_dm.QryPropriedade()));
    const bool calcula = mCalculaTotais;
    mCalculaTotais = false;

    // Everything back as it was before the change: items, returns, their pieces and tags.
    const auto desfaz = [&] {
        apagaLinhasNotaFiscal(itens);
        dev.EmptyDataSet();
        m_cdsUnico->EmptyDataSet();
        m_cdsEpc->EmptyDataSet();
        // Both guards matter: with the flag on, items keep their old codes, and without the
        // returns' post event their rows go back exactly as saved. The piece and tag rows restored
        // afterwards still point to those codes.
        m_restaurando = true;
        const auto antesDev = dev.BeforePost;
        dev.BeforePost = nullptr;
        restauraLinhasNotaFiscal(itens, itensSalvos);
        restauraLinhasNotaFiscal(dev, devSalvas);
        dev.BeforePost = antesDev;
        m_restaurando = false;
        restauraLinhasNotaFiscal(*m_cdsUnico, unicosSalvos);
        restauraLinhasNotaFiscal(*m_cdsEpc, epcSalvos);
        mCalculaTotais = calcula;
        TotalDevolucao();
        return false;
    };

    m_cdsUnico->EmptyDataSet();
    m_cdsEpc->EmptyDataSet();
    apagaLinhasNotaFiscal(itens);
    for (int r = 0; r < itensSalvos.linhas.size(); ++r) {
        const auto v = [&](const char *c) { return valorSalvoNotaFiscal(itensSalvos, r, QLatin1String(c)); };
        // No price is passed on, which is what makes Produto look up a new one.
        TParametroProduto p;
        p.FCampo = QStringLiteral("PRO_COD");
        p.FCodigo = v("MOI_PRO").toString();
        p.FSituacao = v("MOI_SIT").toString().trimmed();
        p.FRFID = v("RFID").toString().trimmed().isEmpty() ? QStringLiteral("N") : v("RFID").toString().trimmed();
        p.FPromocao = v("MOI_PMO").toString().trimmed();
        p.FEstoqueTerceiros = v("MOI_ETE").toInt();
        m_ultimoItem = 0;
        bool ok = true;
        if (v("MOI_GRD").toInt() > 0) {
            // Each size is entered alone, since it may have its own price under the new basis. A
            // line with 2 of size 01 and 1 of size 03 makes two calls, which merge if the prices
            // agree.
            for (int s = 1; s <= 14 && ok; ++s) {
                const int q = valorSalvoNotaFiscal(itensSalvos, r, QStringLiteral("MOI_Q") + pos2(s)).toInt();
                if (q <= 0)
                    continue;
                p.FPosicaoGrade = pos2(s);
                p.FQuantidade = Currency::fromDecimal(q, 0);
                ok = Produto(p) && m_ultimoItem != 0;
            }
        } else {
            p.FQuantidade = moeda(v("MOI_QTD"));
            // A refusal that Produto answers with true still shows here, because it leaves no item
            // code.
            ok = Produto(p) && m_ultimoItem != 0;
        }
        if (!ok)
            return desfaz();
        // The item has a new code now, so its pieces and tags are copied back under that one. Two
        // old lines that now cost the same share a line, and then both sets point to it.
        const int antigo = v("MOI_COD").toInt();
        religaNotaFiscal(*m_cdsUnico, unicosSalvos, "MOB_MOI", antigo, m_ultimoItem);
        religaNotaFiscal(*m_cdsEpc, epcSalvos, "MOE_MOI", antigo, m_ultimoItem);
    }

    if (!devSalvas.linhas.isEmpty()) {
        if (!m_devolucao)
            PDV_SERVICO_AUSENTE("devolução da venda");
        dev.EmptyDataSet();
        const QString devp = propriedade("PRS_DEVP");
        // A promoted return needs its release again at the new price.
        const auto promocaoLiberada = [&](const QString &ccp) {
            if (devp == QLatin1String("S"))
                return true;
            const QString codigo = MaskApply(mascara, ccp).trimmed();
            const QString descricao =
                QStringLiteral("Devolução do produto ") + codigo + QStringLiteral(" vendido em promoção");
            if (devp == QLatin1String("N")) {
                Messages::information(QStringLiteral("Produto ") + codigo
                                      + QStringLiteral(" vendido em promoção não pode ser devolvido!"));
                return false;
            }
            if (devp == QLatin1String("L")) {
                if (!m_servicos.pedeSenhaGerente(descricao))
                    return false;
                AdicionaOcorrencia(mOcorrenciaSenha, descricao + QStringLiteral(" liberada com senha gerente."),
                                   tuGerente, tpDevolucao, 0);
            }
            return m_servicos.autorizaOperacao(QStringLiteral("PRS_DEVP"), 3, descricao, GetResumoVenda(),
                                               &mOcorrenciaSenha);
        };
        for (int r = 0; r < devSalvas.linhas.size(); ++r) {
            const auto v = [&](const QString &c) { return valorSalvoNotaFiscal(devSalvas, r, c); };
            const int pro = v(QStringLiteral("DEV_PRO")).toInt();
            const int grd = v(QStringLiteral("DEV_GRD")).toInt();
            const QString rfid = v(QStringLiteral("RFID")).toString(), cuni = v(QStringLiteral("CUNI")).toString();
            const QString ccp = v(QStringLiteral("DEV_CCP")).toString().trimmed();
            // A line already rebuilt of the same product (and price, for a size) takes the pieces.
            const auto procura = [&](const Currency *preco) {
                for (dev.First(); !dev.Eof(); dev.Next())
                    if (inteiro(dev, "DEV_PRO") == pro && texto(dev, "RFID") == rfid && texto(dev, "CUNI") == cuni
                        && (!preco || moeda(dev, "DEV_VLR") == *preco))
                        return true;
                return false;
            };
            // Starts a return line with the new price; its code comes from the new-record event,
            // and the descriptive columns from the saved row.
            const auto nova = [&](Currency preco, const QString &promo) {
                dev.Append();
                dev.FieldByName(QStringLiteral("DEV_PRO"))->SetAsInteger(pro);
                for (const char *c : {"DEV_CCP", "PRO_NOM", "COLECAOLIB"})
                    poeOuLimpa(dev, QLatin1String(c), v(QLatin1String(c)));
                dev.FieldByName(QStringLiteral("RFID"))->SetAsString(rfid);
                dev.FieldByName(QStringLiteral("CUNI"))->SetAsString(cuni);
                dev.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(preco);
                dev.FieldByName(QStringLiteral("PROMO"))->SetAsString(promo);
                if (grd > 0) {
                    dev.FieldByName(QStringLiteral("DEV_GRD"))->SetAsInteger(grd);
                    for (int s = 1; s <= 14; ++s)
                        poeOuLimpa(dev, QStringLiteral("DEV_G") + pos2(s), v(QStringLiteral("DEV_G") + pos2(s)));
                }
            };
            const auto fecha = [&] {
                dev.FieldByName(QStringLiteral("SUBTOT"))
                    ->SetAsCurrency((moeda(dev, "DEV_QTD") * moeda(dev, "DEV_VLR")).roundTo(2));
                dev.Post();
            };
            if (grd > 0) {
                for (int s = 1; s <= 14; ++s) {
                    const int q = v(QStringLiteral("DEV_Q") + pos2(s)).toInt();
                    if (q <= 0)
                        continue;
                    const std::unique_ptr<TValorDev> preco = m_devolucao->CarregaPrecoDevolucao(pro, grd, s);
                    if (!(preco->Valor > Currency()))
                        continue;
                    const QString coluna = QStringLiteral("DEV_Q") + pos2(s);
                    // A size joins a line only at the same price. Returns of sizes 01 and 02 at
                    // 50.00 and 03 at 60.00 end as two lines, with 2 pieces and 1 piece.
                    const bool junta = procura(&preco->Valor);
                    if (junta) {
                        dev.Edit();
                    } else {
                        nova(preco->Valor, preco->Promocao);
                        dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(Currency());
                    }
                    dev.FieldByName(coluna)->SetAsInteger(dev.FieldByName(coluna)->AsInteger() + q);
                    dev.FieldByName(QStringLiteral("DEV_QTD"))
                        ->SetAsCurrency(moeda(dev, "DEV_QTD") + Currency::fromDecimal(q, 0));
                    fecha();
                    // Asked once per new line; pieces joined to a line already released do not ask
                    // again. Refusing undoes the whole repricing, not just this return.
                    if (!junta && preco->Promocao == QLatin1String("S") && !promocaoLiberada(ccp))
                        return desfaz();
                }
            } else {
                const Currency qtd = moeda(v(QStringLiteral("DEV_QTD")));
                // Without sizes the product has a single price, so it is not part of the search.
                if (procura(nullptr)) {
                    dev.Edit();
                    dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(moeda(dev, "DEV_QTD") + qtd);
                    fecha();
                    continue;
                }
                const std::unique_ptr<TValorDev> preco = m_devolucao->CarregaPrecoDevolucao(pro, grd, 0);
                const bool temPreco = preco->Valor > Currency();
                // A return without a price is kept at zero, so that its quantity is not lost.
                nova(temPreco ? preco->Valor : Currency(), temPreco ? preco->Promocao : QStringLiteral("N"));
                dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(qtd);
                fecha();
                if (temPreco && preco->Promocao == QLatin1String("S") && !promocaoLiberada(ccp))
                    return desfaz();
            }
        }
        // The returns' pieces and tags go with the line current after the rebuild.
        const int atual = dev.IsEmpty() ? 0 : inteiro(dev, "DEV_MOI");
        for (int r = 0; r < devSalvas.linhas.size(); ++r) {
            const int antigo = valorSalvoNotaFiscal(devSalvas, r, QStringLiteral("DEV_MOI")).toInt();
            religaNotaFiscal(*m_cdsUnico, unicosSalvos, "MOB_MOI", antigo, atual);
            religaNotaFiscal(*m_cdsEpc, epcSalvos, "MOE_MOI", antigo, atual);
        }
    }
    mCalculaTotais = calcula;
    // The posts above did not total the sale, so it is done here once, for returns and items
    // together.
    TotalDevolucao();
    if (itens.Active())
        itens.First();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Item change and removal

Result<> TMovVendaNotaFiscalRules::PodeAlterar() const
{
    if (!semItens() && aparado(*m_cdsItens, "RFID") == QLatin1String("S"))
        return Failure(QStringLiteral("Não é possível alterar manualmente itens incluidos com RFID!"));
    return {};
}

// Replaces the current line's quantities with the ones given; it does not add to them. The total
// and the sizes are taken as they come, without being compared with each other.
bool TMovVendaNotaFiscalRules::AlteraItem(Currency quantidade, const std::array<int, 14> &grade)
{
    TClientDataSet &itens = *m_cdsItens;
    if (semItens())
        return false;
    itens.Edit();
    itens.FieldByName(QStringLiteral("MOI_QTD"))->SetAsCurrency(quantidade);
    for (int s = 1; s <= 14; ++s)
        itens.FieldByName(QStringLiteral("MOI_Q") + pos2(s))->SetAsInteger(grade[size_t(s - 1)]);
    itens.FieldByName(QStringLiteral("SUBTOTAL"))->SetAsCurrency((quantidade * moeda(itens, "MOI_PRU")).roundTo(2));
    // Runs after the new quantities are in the row, as it reads them from there; the Cancel brings
    // back the earlier ones.
    if (!Estoque(inteiro(itens, "MOI_PRO"), aparado(itens, "MOI_SIT"), true, QString(), Currency())) {
        itens.Cancel();
        return false;
    }
    itens.Post();
    return true;
}

// Only asks for the release under PRS_BEIV and removes nothing; ExcluiItem does the removal and
// does not ask.
bool TMovVendaNotaFiscalRules::LiberaExclusao()
{
    if (semItens())
        return false;
    const QString codigo =
        MaskApply(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), aparado(*m_cdsItens, "PRO_CCP")).trimmed();
    return LiberaExclusaoItem(m_servicos, propriedade("PRS_BEIV"), codigo, GetResumoVenda(), mOcorrenciaSenha);
}

void TMovVendaNotaFiscalRules::ExcluiItem()
{
    if (semItens())
        return;
    const int moi = inteiro(*m_cdsItens, "MOI_COD");
    // The pieces and tags of the line go with it. Left behind, they would still count as read and
    // would point to a code that no longer exists.
    for (const auto &[ds, chave] : {std::pair{m_cdsEpc.get(), "MOE_MOI"}, std::pair{m_cdsUnico.get(), "MOB_MOI"}}) {
        if (!ds->Active())
            continue;
        ds->First();
        while (!ds->Eof()) {
            // After a delete the cursor is already on the following row, so moving on as well
            // would skip one.
            if (inteiro(*ds, chave) == moi)
                ds->Delete();
            else
                ds->Next();
        }
    }
    m_cdsItens->Delete();
    CalculaTotalVenda();
}

// Enters one product per tag read and ties the tag to its line. The answer counts the tags
// accepted, and a refused product leaves its tag out without stopping the others.
int TMovVendaNotaFiscalRules::IncluiEtiquetas(TClientDataSet &validas)
{
    TClientDataSet &epc = *m_cdsEpc;
    if (!epc.Active())
        epc.CreateDataSet();
    int incluidas = 0;
    for (validas.First(); !validas.Eof(); validas.Next()) {
        TParametroProduto p;
        p.FCampo = QStringLiteral("PRO_COD");
        p.FCodigo = aparado(validas, "CODPRO");
        p.FPosicaoGrade = aparado(validas, "CODTAM");
        p.FRFID = QStringLiteral("S");
        p.FEPC = aparado(validas, "EPC");
        p.FLinhaRFID = aparado(validas, "LINHA");
        // Produto also answers true when it showed a refusal: only a posted line takes the tag.
        m_ultimoItem = 0;
        if (!Produto(p) || m_ultimoItem == 0)
            continue;
        epc.AppendRecord({p.FEPC, m_ultimoItem, QStringLiteral("S")});
        ++incluidas;
    }
    CalculaTotalVenda();
    return incluidas;
}

// Takes one piece off the sale for each tag read. Tags that are not in the sale, or whose line is
// gone, are passed over and not counted.
int TMovVendaNotaFiscalRules::ExcluiEtiquetas(TClientDataSet &validas)
{
    TClientDataSet &epc = *m_cdsEpc;
    TClientDataSet &itens = *m_cdsItens;
    int excluidas = 0;
    if (!epc.Active())
        return 0;
    const Currency um = Currency::fromDecimal(1, 0);
    for (validas.First(); !validas.Eof(); validas.Next()) {
        const QString lido = aparado(validas, "EPC");
        bool achou = false;
        for (epc.First(); !epc.Eof(); epc.Next())
            if (aparado(epc, "MOE_CEC") == lido) {
                achou = true;
                break;
            }
        if (!achou)
            continue;
        const int moi = inteiro(epc, "MOE_MOI");
        bool linha = false;
        for (itens.First(); !itens.Eof(); itens.Next())
            if (inteiro(itens, "MOI_COD") == moi) {
                linha = true;
                break;
            }
        if (!linha)
            continue;
        // The last piece takes the whole line with it; otherwise a line with no quantity would
        // remain.
        if (!(moeda(itens, "MOI_QTD") > um)) {
            itens.Delete();
        } else {
            itens.Edit();
            itens.FieldByName(QStringLiteral("MOI_QTD"))->SetAsCurrency(moeda(itens, "MOI_QTD") - um);
            const QString tam = aparado(validas, "CODTAM");
            const int tamanho = tam.toInt();
            // Size "00" means the product has none, so only the total goes down. For size 05 on a
            // line of 3, MOI_QTD becomes 2 and MOI_Q05 loses one.
            if (tam != QLatin1String("00") && tamanho >= 1 && tamanho <= 14) {
                TField *f = itens.FieldByName(QStringLiteral("MOI_Q") + pos2(tamanho));
                f->SetAsInteger(f->AsInteger() - 1);
            }
            itens.FieldByName(QStringLiteral("SUBTOTAL"))
                ->SetAsCurrency((moeda(itens, "MOI_QTD") * moeda(itens, "MOI_PRU")).roundTo(2));
            itens.Post();
        }
        // The cursor of the tag list has stayed on the match found above, so this removes that
        // tag.
        epc.Delete();
        ++excluidas;
    }
    CalculaTotalVenda();
    return excluidas;
}

bool TMovVendaNotaFiscalRules::TemEtiquetas() const
{
    return m_cdsEpc->Active() && !m_cdsEpc->IsEmpty();
}

bool TMovVendaNotaFiscalRules::TemCodigosUnicos() const
{
    return m_cdsUnico->Active() && !m_cdsUnico->IsEmpty();
}

// Checks the till and the customer before tags are read. Unlike the typed entry, it checks the
// till even when items are already listed, and it does not load a default price list.
bool TMovVendaNotaFiscalRules::PodeLerRfid()
{
    if (!caixaValido())
        return false;
    const TClientDataSet &cab = *m_cdsCadastro;
    const bool temCliente = cab.Active() && !cab.IsEmpty() && !aparado(cab, "MOV_INC").isEmpty();
    if (propriedade("PRS_OCV") == QLatin1String("S") && !temCliente) {
        Messages::information(QStringLiteral("Favor informar o cliente na venda!"));
        if (!InformaCliente())
            return false;
        if (cab.Active() && !cab.IsEmpty())
            m_servicos.carregaSaldoCashback(aparado(cab, "MOV_INC"));
    }
    return true;
}

// Takes one unique piece off the sale by its barcode. A code not listed with status S gives a
// warning; a piece without its line, or a barcode missing from the table, answers false and
// changes nothing.
bool TMovVendaNotaFiscalRules::ExcluiCodigoUnico(const QString &codigo)
{
    TClientDataSet &unico = *m_cdsUnico;
    TClientDataSet &itens = *m_cdsItens;
    bool achou = false;
    if (unico.Active())
        for (unico.First(); !unico.Eof(); unico.Next())
            if (aparado(unico, "MOB_CBA") == codigo.trimmed() && aparado(unico, "MOB_SIT") == QLatin1String("S")) {
                achou = true;
                break;
            }
    if (!achou) {
        AvisoProduto(QStringLiteral("Código de barras único não informado no movimento!"));
        return false;
    }
    const int moi = inteiro(unico, "MOB_MOI");
    bool linha = false;
    for (itens.First(); !itens.Eof(); itens.Next())
        if (inteiro(itens, "MOI_COD") == moi) {
            linha = true;
            break;
        }
    // The list of pieces is read for its code, line and status only, so the size to reduce comes
    // from the barcode table.
    FbStatement q(m_dm.Conexao().readTransaction(),
                  QStringLiteral("select CBA_TAM from CODIGOBARRAS where CBA_COD = ?"));
    q.setParam(0, codigo.trimmed());
    q.execute();
    if (!linha || !q.next())
        return false;
    // A null size becomes 0, and then only the line's total goes down.
    const int tamanho = q.isNull(0) ? 0 : q.value(0).toInt();
    q.close();
    const Currency um = Currency::fromDecimal(1, 0);
    if (!(moeda(itens, "MOI_QTD") > um)) {
        itens.Delete();
    } else {
        itens.Edit();
        itens.FieldByName(QStringLiteral("MOI_QTD"))->SetAsCurrency(moeda(itens, "MOI_QTD") - um);
        if (tamanho > 0 && tamanho <= 14) {
            TField *f = itens.FieldByName(QStringLiteral("MOI_Q") + pos2(tamanho));
            f->SetAsInteger(f->AsInteger() - 1);
        }
        itens.FieldByName(QStringLiteral("SUBTOTAL"))
            ->SetAsCurrency((moeda(itens, "MOI_QTD") * moeda(itens, "MOI_PRU")).roundTo(2));
        itens.Post();
    }
    // Removed after the line was adjusted, so the piece can be read again later in the same sale.
    unico.Delete();
    CalculaTotalVenda();
    return true;
}
