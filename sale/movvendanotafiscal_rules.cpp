#include <sale/camposvenda.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvendanotafiscal_rules.h>
#include <sale/produtopreco.h>
#include <sale/servicosvenda.h>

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
#include <fiscal/dm_arquivoauxiliar.h>
#include <platform/pdverror.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>

using namespace CamposVenda;

namespace {

const QString kCancelamentoNegado = QStringLiteral("Cancelamento da inclusão da venda não permitido!");
const QString kTituloCancelamento = QStringLiteral("Cancelar a inclusão da venda");

QString diasNotaFiscal(const QString &modelo, const QString &junta)
{
    QStringList partes;
    for (int i = 1; i <= 36; ++i)
        partes << modelo.arg(i, 2, 10, QLatin1Char('0'));
    return partes.join(junta);
}

QVariant nuloSeVazio(const TClientDataSet &ds, const char *campo)
{
    const QString t = ds.FieldByName(QLatin1String(campo))->AsString().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

QVariant nuloSeZero(const TClientDataSet &ds, const char *campo)
{
    const int v = ds.FieldByName(QLatin1String(campo))->AsInteger();
    return v == 0 ? QVariant() : QVariant(v);
}

int proximoGenerator(FbTransaction &tr, const char *generator)
{
    FbStatement q(tr, QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(QLatin1String(generator)));
    q.execute();
    q.next();
    return q.value(0).toInt();
}

} // namespace

TMovVendaNotaFiscalRules::TMovVendaNotaFiscalRules(TFrmDM &dm, ServicosVenda &servicos,
                                                   TRedistribuiParcelas &redistribui)
    : m_dm(dm), m_servicos(servicos)
{
    m_usuario = {dm.pUsuarioZelto, dm.pUsuariogerente, dm.pUsuarioSupervisor};
    m_dmRules = std::make_unique<DmRules>(dm.Conexao(), dm.QryPropriedade(), m_usuario);
    montaDatasets();
    m_parcelas = std::make_unique<TMovVendaParcelas>(*this, redistribui);
}

TMovVendaNotaFiscalRules::~TMovVendaNotaFiscalRules()
{
    // Details first: they point at the header.
    m_cdsParcelas.reset();
    m_cdsItens.reset();
    m_cdsCadastro.reset();
}

QString TMovVendaNotaFiscalRules::propriedade(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

void TMovVendaNotaFiscalRules::montaDatasets()
{
    FbDatabase &db = m_dm.Conexao();
    m_cdsCadastro = std::make_unique<TClientDataSet>();
    m_cdsCadastro->SetName(QStringLiteral("CDSCadastro"));
    m_dspCadastro = std::make_unique<TDataSetProvider>(db);
    m_dspCadastro->SetTableName(QStringLiteral("MOVIMENTO"));
    m_dspCadastro->SetUpdateMode(upWhereKeyOnly);
    m_cdsCadastro->SetProvider(m_dspCadastro.get());

    m_cdsItens = std::make_unique<TClientDataSet>();
    m_cdsItens->SetName(QStringLiteral("CDSItens"));
    m_dspItens = std::make_unique<TDataSetProvider>(
        db, QStringLiteral("select MOVIMENTOITENS.*, PRODUTO.*, "
                           "cast(MOI_QTD * MOI_PRU as numeric(15,2)) as SUBTOTAL, "
                           "cast(case MOI_SIT when 'R' then 'Acerto' when 'S' then 'Venda' end as varchar(6)) as TIPO, "
                           "cast('N' as char(1)) as PROMO, cast('N' as char(1)) as RFID, 0 as CONSIGNADO, "
                           "0 as PERMITE_DESCONTO, cast(null as numeric(18,5)) as BASE_DESCONTO, 0 as CASHBACK "
                           "from MOVIMENTOITENS left join PRODUTO on PRO_COD = MOI_PRO "
                           "where MOI_MOV = :MOV_COD order by MOI_COD"));
    m_dspItens->SetTableName(QStringLiteral("MOVIMENTOITENS"));
    m_cdsItens->SetProvider(m_dspItens.get());

    m_cdsParcelas = std::make_unique<TClientDataSet>();
    m_cdsParcelas->SetName(QStringLiteral("CDSParcelas"));
    m_dspParcelas = std::make_unique<TDataSetProvider>(
        db, QStringLiteral("select * from MOVIMENTOPARCELAS where MOP_MOV = :MOV_COD order by MOP_NRO"));
    m_dspParcelas->SetTableName(QStringLiteral("MOVIMENTOPARCELAS"));
    m_cdsParcelas->SetProvider(m_dspParcelas.get());
    for (TDataSetProvider *p : {m_dspCadastro.get(), m_dspItens.get(), m_dspParcelas.get()})
        p->SetTransaction(&m_dm.writeTransaction());

    m_cdsDevolucao = std::make_unique<TClientDataSet>();
    m_cdsDevolucao->SetName(QStringLiteral("CDSDevolucao"));
    {
        TClientDataSet &d = *m_cdsDevolucao;
        d.AddField(QStringLiteral("DEV_PRO"), ftInteger);
        d.AddField(QStringLiteral("DEV_CCP"), ftString, 14);
        d.AddField(QStringLiteral("PRO_NOM"), ftString, 120);
        d.AddField(QStringLiteral("DEV_VLR"), ftCurrency)->SetDefaultExpression(QStringLiteral("0"));
        d.AddField(QStringLiteral("DEV_QTD"), ftCurrency)->SetDefaultExpression(QStringLiteral("0"));
        d.AddField(QStringLiteral("DEV_GRD"), ftInteger);
        for (int i = 1; i <= 14; ++i)
            d.AddField(QStringLiteral("DEV_Q%1").arg(i, 2, 10, QLatin1Char('0')), ftInteger)
                ->SetDefaultExpression(QStringLiteral("0"));
        for (int i = 1; i <= 14; ++i)
            d.AddField(QStringLiteral("DEV_G%1").arg(i, 2, 10, QLatin1Char('0')), ftString, 3);
        d.AddField(QStringLiteral("SUBTOT"), ftCurrency)->SetDefaultExpression(QStringLiteral("0"));
        for (const char *c : {"PROMO", "RFID", "CUNI", "LIBERADA", "COLECAOLIB"})
            d.AddField(QLatin1String(c), ftString, 1);
        d.AddField(QStringLiteral("DEV_MOI"), ftInteger);
        d.AddField(QStringLiteral("ERRO"), ftString, 10);
        d.AddField(QStringLiteral("NR"), ftInteger);
        d.AddIndex(QStringLiteral("IdxProduto"), QStringLiteral("DEV_PRO;DEV_VLR"));
        d.AddAggregate(QStringLiteral("AgrTot"), QStringLiteral("sum(SUBTOT)"));
        d.AddAggregate(QStringLiteral("AgrQtd"), QStringLiteral("sum(DEV_QTD)"));
        d.AddAggregate(QStringLiteral("AgrNR"), QStringLiteral("sum(NR)"));
        d.OnNewRecord = [this](TClientDataSet &ds) {
            ds.FieldByName(QStringLiteral("RFID"))->SetAsString(QStringLiteral("N"));
            ds.FieldByName(QStringLiteral("CUNI"))->SetAsString(QStringLiteral("N"));
            ds.FieldByName(QStringLiteral("LIBERADA"))->SetAsString(QStringLiteral("N"));
            ds.FieldByName(QStringLiteral("NR"))->SetAsInteger(0);
            ds.FieldByName(QStringLiteral("DEV_MOI"))->SetAsInteger(m_dm.ValorGenerator(QStringLiteral("GEN_MOI_COD")));
        };
    }

    m_cdsEpc = std::make_unique<TClientDataSet>();
    m_cdsEpc->SetName(QStringLiteral("CDSEpc"));
    m_cdsEpc->AddField(QStringLiteral("MOE_CEC"), ftString, 24)->SetDisplayLabel(QStringLiteral("Código EPC"));
    m_cdsEpc->AddField(QStringLiteral("MOE_MOI"), ftInteger);
    m_cdsEpc->AddField(QStringLiteral("MOE_SIT"), ftString, 1);
    m_cdsUnico = std::make_unique<TClientDataSet>();
    m_cdsUnico->SetName(QStringLiteral("CDSUnico"));
    m_cdsUnico->AddField(QStringLiteral("MOB_CBA"), ftString, 25)->SetDisplayLabel(QStringLiteral("Código Unico"));
    m_cdsUnico->AddField(QStringLiteral("MOB_MOI"), ftInteger);
    m_cdsUnico->AddField(QStringLiteral("MOB_SIT"), ftString, 1);

    m_cdsFormaPagto = std::make_unique<TClientDataSet>();
    m_cdsFormaPagto->SetName(QStringLiteral("CDSFormaPagto"));
    m_cdsFormaPagto->AddField(QStringLiteral("FPA_COD"), ftInteger);
    m_cdsFormaPagto->AddField(QStringLiteral("FPA_NOM"), ftString, 40);

    m_cdsCartaoPresente = std::make_unique<TClientDataSet>();
    m_cdsCartaoPresente->SetName(QStringLiteral("CDSCartaoPresente"));
    m_cdsCartaoPresente->AddField(QStringLiteral("MCP_CRP"), ftString, 30)
        ->SetDisplayLabel(QStringLiteral("Cartão presente"));
    m_cdsCartaoPresente->AddField(QStringLiteral("MCP_SLD"), ftCurrency)->SetDisplayLabel(QStringLiteral("Saldo"));
    m_cdsCartaoPresente->AddField(QStringLiteral("MCP_VLR"), ftCurrency)->SetDisplayLabel(QStringLiteral("Valor"));
    m_cdsCartaoPresente->AddAggregate(QStringLiteral("AgrMCP_VLR"), QStringLiteral("sum(MCP_VLR)"));

    // The payment form sets the customer credits' statement and fills them.
    m_cdsAbtDevolucao = std::make_unique<TClientDataSet>();
    m_cdsAbtDevolucao->SetName(QStringLiteral("CDSAbtDevolucao"));

    TClientDataSet &cab = *m_cdsCadastro;
    cab.OnNewRecord = [this](TClientDataSet &ds) { novoCabecalho(ds); };
    cab.BeforePost = [this](TClientDataSet &ds) { antesGravarCabecalho(ds); };
    cab.AfterEdit = [](TClientDataSet &ds) {
        TField *f = ds.FieldByName(QStringLiteral("MOV_TTC"));
        if (f->IsNull() || f->AsInteger() == 0)
            f->SetAsInteger(1);
    };
    cab.AfterCancel = [this](TClientDataSet &ds) { aposCancelarCabecalho(ds); };
    cab.OnCalcFields = [this](TClientDataSet &ds) { calculaCabecalho(ds); };

    TClientDataSet &itens = *m_cdsItens;
    itens.BeforeInsert = [this](TClientDataSet &) { AbreCupom(); };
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
    itens.BeforePost = [this](TClientDataSet &ds) {
        if (ds.State() == dsInsert)
            ds.FieldByName(QStringLiteral("MOI_COD"))->SetAsInteger(m_dm.ValorGenerator(QStringLiteral("GEN_MOI_COD")));
        const QString sit = ds.FieldByName(QStringLiteral("MOI_SIT"))->AsString();
        ds.FieldByName(QStringLiteral("TIPO"))
            ->SetAsString(sit == QLatin1String("V")   ? QStringLiteral("Acerto")
                          : sit == QLatin1String("S") ? QStringLiteral("Venda")
                                                      : ds.FieldByName(QStringLiteral("TIPO"))->AsString());
    };
    itens.AfterPost = [this](TClientDataSet &) {
        if (mCalculaTotais)
            CalculaTotalVenda();
    };
    itens.AfterDelete = [this](TClientDataSet &ds) {
        TClientDataSet &c = *m_cdsCadastro;
        if (c.State() == dsBrowse && !c.IsEmpty())
            c.Edit();
        const QVariant soma = ds.IsEmpty() ? QVariant() : ds.AggregateValue(QStringLiteral("AgrSubTot"));
        c.FieldByName(QStringLiteral("MOV_TOP"))->SetAsCurrency(soma.isNull() ? Currency() : moeda(soma).roundTo(2));
    };

    const auto erroGravacao = [](TClientDataSet &, const EDatabaseError &e) {
        for (const QString &t : postErrorTexts(e.message(), PostErrorWording::Sale))
            Messages::information(t);
        return daAbort;
    };
    const auto erroReconciliacao = [](TClientDataSet &, TUpdateKind kind, const EDatabaseError &e) {
        Messages::warning(cannotApplyText(kind));
        Messages::warning(QStringLiteral("Mensagem de erro:\r\rInforme a mensagem abaixo ao suporte!\r\r")
                          + e.message());
        return kind == ukDelete ? raCancel : raAbort;
    };
    for (TClientDataSet *ds :
         {m_cdsCadastro.get(), m_cdsItens.get(), m_cdsParcelas.get(), m_cdsDevolucao.get(), m_cdsEpc.get()}) {
        ds->OnPostError = erroGravacao;
        ds->OnReconcileError = erroReconciliacao;
    }
}

void TMovVendaNotaFiscalRules::Carrega()
{
    TipoPauta = propriedade("PRS_TPTA");
    mOcorrenciaSenha.Clear();
    rfidVisivel = propriedade("PRS_RFID") == QLatin1String("S");
    davVisivel = propriedade("PRS_ECP") == QLatin1String("S");
    pAdverteCliente.clear();
    pSenhaLimiteDias = false;

    TSQLQuery q(m_dm.Conexao());
    q.SetCommandText(QStringLiteral("select cast(count(*) as integer) as QTDE from FUNCIONARIO where FUN_VND = 'S'"));
    q.Open();
    mQtdVendedor = q.FieldByName(QStringLiteral("QTDE"))->AsInteger();
    q.Close();

    esvaziaMemoria();
    m_cdsFormaPagto->CreateDataSet();
    static const QList<QPair<int, QString>> formas = {{-5, QStringLiteral("Cartão presente")},
                                                      {-4, QStringLiteral("Depósito matriz")},
                                                      {-1, QStringLiteral("Crédito")},
                                                      {0, QStringLiteral("Devolução")},
                                                      {1, QStringLiteral("Dinheiro")},
                                                      {2, QStringLiteral("Cheque")},
                                                      {3, QStringLiteral("Cartão")},
                                                      {4, QStringLiteral("Crediário")},
                                                      {5, QStringLiteral("Cred Shop")},
                                                      {6, QStringLiteral("Débito Folha")},
                                                      {7, QStringLiteral("Boleto")},
                                                      {8, QStringLiteral("Depósito")},
                                                      {9, QStringLiteral("Pix")}};
    for (const auto &[cod, nome] : formas)
        m_cdsFormaPagto->AppendRecord({cod, nome});
    mAlteraForma = false;
    m_cdsCartaoPresente->CreateDataSet();

    const QString somaDias = diasNotaFiscal(QStringLiteral("coalesce(CDP_C%1, 0)"), QStringLiteral(" + "));
    const QString contaDias = diasNotaFiscal(QStringLiteral("iif(CDP_C%1 is null, 0, 1)"), QStringLiteral(" + "));
    mSQLEntrada = QStringLiteral("select MOVIMENTO.*, CDP_NOM, CDP_ACR, CDP_DES, CDP_LDV, CDP_TPV, CDP_LUV, CLI_BLQ, "
                                 "coalesce(CLI_RAZ, FCL.FUN_NOM) as COL_RAZ, GUI_RAZ, GUI_CTD, FVD.FUN_NOM as FUN_NOM, "
                                 "GRC_DST, CNV_DES, EPT_NOM, FPA_NOM, 0 as MOV_DAV, ")
                  + QStringLiteral("cast(case CDP_TIP when 'F' then ") + somaDias
                  + QStringLiteral(" when 'M' then CDP_NRP end as integer) as CDP_DIAS, ")
                  + QStringLiteral("cast(case CDP_TIP when 'F' then ") + contaDias
                  + QStringLiteral(" when 'M' then CDP_NRP end as integer) as CDP_VEZ ")
                  + QStringLiteral("from MOVIMENTO "
                                   "left join CONDICAOPAGTO on CDP_COD = MOV_CDP and CDP_FLJ = MOV_FLJ "
                                   "left join CLIENTE on CLI_TIP = MOV_TPC and CLI_INF = MOV_INC "
                                   "left join FUNCIONARIO FCL on FCL.FUN_TIP = MOV_TPC and FCL.FUN_INF = MOV_INC "
                                   "left join GUIA on GUI_TIP = MOV_TPG and GUI_INF = MOV_ING "
                                   "left join FUNCIONARIO FVD on FVD.FUN_COD = MOV_FUN "
                                   "left join GRUPOCLIENTE on GRC_COD = CLI_GRC "
                                   "left join CANALVENDA on CNV_COD = MOV_CNV "
                                   "left join PAUTA on EPT_PAT = MOV_EPT "
                                   "left join FORMAPAGTO on FPA_COD = MOV_FPA ");
    RecarregaVenda();
    m_parcelas->Liga();
    const int cdq = qBound(0, Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_CDQ")), 8);
    mFormatItens = QStringLiteral(",0.") + QString(cdq, QLatin1Char('0'));
    if (TField *qtd = m_cdsItens->FindField(QStringLiteral("MOI_QTD")))
        qtd->SetDisplayFormat(mFormatItens);
    mCalculaTotais = true;
}

void TMovVendaNotaFiscalRules::RecarregaVenda(int)
{
    TClientDataSet &cab = *m_cdsCadastro;
    m_cdsParcelas->Close();
    m_cdsItens->Close();
    cab.Close();
    m_dspCadastro->SetSQL(mSQLEntrada + QStringLiteral("where MOV_COD is null"));
    const bool primeira = cab.FieldCount() == 0;
    cab.Open();
    if (primeira) {
        // The columns the select makes, then the fields that live in memory only.
        cab.Close();
        // The pre-sale document's code lives with the sale in memory; the closing writes its link.
        cab.FieldByName(QStringLiteral("MOV_DAV"))->SetProviderFlags(0);
        for (const char *c :
             {"Pagto", "Troco", "ALIQUOTAICMS", "QUANTIDADE", "ACRPAUTA", "DESPAUTA", "MOV_ABT", "MOV_ADT", "MOV_CRP"})
            cab.AddField(QLatin1String(c), ftCurrency)->SetProviderFlags(0);
        for (auto [c, n] : std::initializer_list<std::pair<const char *, int>>{{"TRANSACAO", 20},
                                                                               {"CONTRIBUINTE", 1},
                                                                               {"ESTADO", 2},
                                                                               {"DOCFISCAL", 5},
                                                                               {"NUMERONF", 20},
                                                                               {"ESPECIE", 20},
                                                                               {"MOV_TPE", 4},
                                                                               {"MOV_INE", 14},
                                                                               {"MOV_NME", 40},
                                                                               {"INSCRICAO", 20}})
            cab.AddField(QLatin1String(c), ftString, n)->SetProviderFlags(0);
        cab.AddCalcField(QStringLiteral("PAUTA"), ftString, 10);
        cab.AddCalcField(QStringLiteral("LIQUIDO"), ftCurrency);
        cab.AddCalcField(QStringLiteral("TOTALPAGAR"), ftCurrency);
        cab.AddCalcField(QStringLiteral("ACR_DES"), ftCurrency);
        cab.Open();
    }
    if (m_cdsItens->FieldCount() == 0) {
        // The fields come from the select; the aggregates are defined over them.
        m_cdsItens->Open();
        m_cdsItens->Close();
        m_cdsItens->AddField(QStringLiteral("ESTOQUE"), ftString, 1)->SetProviderFlags(0);
        m_cdsItens->AddAggregate(QStringLiteral("AgrSubTot"), QStringLiteral("sum(SUBTOTAL)"));
        m_cdsItens->AddAggregate(QStringLiteral("AgrQtd"), QStringLiteral("sum(MOI_QTD)"));
        m_cdsItens->AddAggregate(QStringLiteral("AgrCountConsgnado"), QStringLiteral("sum(CONSIGNADO)"));
        m_cdsItens->AddAggregate(QStringLiteral("AgrPERMITE_DESCONTO"), QStringLiteral("sum(PERMITE_DESCONTO)"));
        m_cdsItens->AddAggregate(QStringLiteral("AgrBASE_DESCONTO"), QStringLiteral("sum(BASE_DESCONTO)"));
    }
    if (m_cdsParcelas->FieldCount() == 0) {
        m_cdsParcelas->Open();
        m_cdsParcelas->Close();
    }
    m_cdsItens->SetMasterSource(&cab, QStringLiteral("MOV_COD"), QStringLiteral("MOI_MOV"));
    m_cdsParcelas->SetMasterSource(&cab, QStringLiteral("MOV_COD"), QStringLiteral("MOP_MOV"));
    // The header opens empty: a sale lives in memory until F8.
    m_cdsItens->CreateDataSet();
    m_cdsParcelas->CreateDataSet();
}

void TMovVendaNotaFiscalRules::esvaziaMemoria()
{
    m_cdsDevolucao->CreateDataSet();
    m_cdsEpc->CreateDataSet();
    m_cdsUnico->CreateDataSet();
}

bool TMovVendaNotaFiscalRules::VendaEmAndamento() const
{
    const TDataSetState s = m_cdsCadastro->State();
    return s == dsEdit || s == dsInsert;
}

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

void TMovVendaNotaFiscalRules::novoCabecalho(TClientDataSet &ds)
{
    auto campo = [&ds](const char *nome) { return ds.FieldByName(QLatin1String(nome)); };
    campo("MOV_MOT")->SetAsInteger(1);
    campo("MOV_ORI")->SetAsInteger(1);
    campo("MOV_DTE")->SetAsDate(QDate::currentDate());
    campo("MOV_SIT")->SetAsString(QStringLiteral("S"));
    campo("MOV_TPG")->SetAsString(QStringLiteral("CPF"));
    campo("MOV_TPE")->SetAsString(QStringLiteral("CPF"));
    const TArquivoAuxiliar *aux = m_dm.pArquivoAuxiliar();
    campo("MOV_NFE")->SetAsString(aux ? aux->NumeroSerie20() : QString());
    campo("MOV_TTC")->SetAsInteger(1);
    campo("MOV_CTF")->SetAsInteger(0);
    campo("MOV_CCF")->SetAsInteger(0);
    campo("MOV_SEQ")->SetAsInteger(0);
    for (const char *c : {"MOV_TOP", "MOV_ACR", "MOV_PAC", "MOV_PDE", "MOV_DES", "MOV_DEV", "MOV_TOT", "MOV_PDS",
                          "MOV_DSP", "MOV_PDA", "MOV_DAD", "MOV_VFR", "MOV_CSB"})
        campo(c)->SetAsCurrency(Currency());
    // Other required numbers of the table take its default 0 here, before the post checks them.
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField *f = ds.Fields(i);
        if (f->Required() && f->IsNull() && f->FieldKind() == fkData
            && (f->DataType() == ftInteger || f->DataType() == ftLargeint || f->DataType() == ftCurrency
                || f->DataType() == ftFloat))
            f->SetAsInteger(0);
    }
    pSenhaLimiteDias = false;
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
        }
    } else {
        campo("MOV_TPC")->SetAsString(QStringLiteral("CPF"));
        campo("MOV_TIC")->SetAsString(QStringLiteral("1"));
        if (propriedade("PRS_TPP") == QLatin1String("V"))
            campo("MOV_VAV")->SetAsString(mPautaRetorno.Pauta == QLatin1String("A") ? QStringLiteral("A")
                                                                                    : QStringLiteral("V"));
        else if (!mPautaRetorno.Pauta.isEmpty())
            campo("MOV_VAV")->SetAsString(mPautaRetorno.Pauta);
        const TClientDataSet &caixa = m_dm.CDSCaixa();
        if (mQtdVendedor == 1 && caixa.Active() && !caixa.IsEmpty()) {
            campo("MOV_FUN")->SetAsInteger(caixa.FieldByName(QStringLiteral("CXA_FUN"))->AsInteger());
            campo("FUN_NOM")->SetAsString(caixa.FieldByName(QStringLiteral("FUN_NOM"))->AsString());
        }
    }
    m_cdsAbtDevolucao->Close();
    FbStatement q(m_dm.Conexao().readTransaction(),
                  QStringLiteral("select CNV_COD, CNV_DES from CANALVENDA where CNV_COD = ?"));
    q.setParam(0, 1);
    q.execute();
    if (q.next()) {
        const int cnv = q.value(0).toInt();
        const QString des = q.isNull(1) ? QString() : q.value(1).toString();
        q.close();
        campo("MOV_CNV")->SetAsInteger(cnv);
        campo("CNV_DES")->SetAsString(des);
    }
    mSaldoLimite = 0;
}

void TMovVendaNotaFiscalRules::antesGravarCabecalho(TClientDataSet &ds)
{
    if (ds.State() == dsInsert)
        ds.FieldByName(QStringLiteral("MOV_COD"))->SetAsInteger(m_dm.ValorGenerator(QStringLiteral("GEN_MOV_COD")));
    if (TipoPauta == QLatin1String("S")) {
        const bool varejo = ds.FieldByName(QStringLiteral("MOV_VAV"))->AsString() == QLatin1String("V");
        ds.FieldByName(QStringLiteral("MOV_EPT"))
            ->SetAsInteger(Propriedades(m_dm.QryPropriedade())
                               .inteiro(varejo ? QStringLiteral("PRS_PAT") : QStringLiteral("PRS_PTA")));
    }
}

void TMovVendaNotaFiscalRules::calculaCabecalho(TClientDataSet &ds)
{
    const QString vav = ds.FieldByName(QStringLiteral("MOV_VAV"))->AsString();
    ds.FieldByName(QStringLiteral("PAUTA"))
        ->SetAsString(vav == QLatin1String("V")   ? QStringLiteral("VAREJO")
                      : vav == QLatin1String("A") ? QStringLiteral("ATACADO")
                                                  : QString());
    const Currency acr = moeda(ds, "MOV_ACR"), vfr = moeda(ds, "MOV_VFR"), des = moeda(ds, "MOV_DES");
    const Currency csb = moeda(ds, "MOV_CSB");
    const Currency liquido = moeda(ds, "MOV_TOP") - moeda(ds, "MOV_DEV");
    ds.FieldByName(QStringLiteral("LIQUIDO"))->SetAsCurrency(liquido);
    ds.FieldByName(QStringLiteral("TOTALPAGAR"))->SetAsCurrency(liquido + acr + vfr - des - csb);
    ds.FieldByName(QStringLiteral("ACR_DES"))
        ->SetAsCurrency(moeda(ds, "MOV_DSP") + des + moeda(ds, "MOV_DAD") + csb - vfr - acr);
}

void TMovVendaNotaFiscalRules::aposCancelarCabecalho(TClientDataSet &ds)
{
    esvaziaMemoria();
    ds.CancelUpdates();
    pAdverteCliente.clear();
    pSenhaLimiteDias = false;
}

void TMovVendaNotaFiscalRules::CalculaTotalVenda()
{
    TClientDataSet &c = *m_cdsCadastro;
    if (c.State() != dsEdit && c.State() != dsInsert)
        return;
    const QVariant soma = m_cdsItens->Active() && !m_cdsItens->IsEmpty()
                              ? m_cdsItens->AggregateValue(QStringLiteral("AgrSubTot"))
                              : QVariant();
    c.FieldByName(QStringLiteral("MOV_TOP"))->SetAsCurrency(soma.isNull() ? Currency() : moeda(soma));
    ::CalculaTotalVenda(c, m_dm.QryPropriedade());
}

QString TMovVendaNotaFiscalRules::GetResumoVenda() const
{
    return m_servicos.resumoVenda(*m_cdsCadastro, *m_cdsItens, *m_cdsDevolucao,
                                  GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), *m_cdsParcelas);
}

Result<> TMovVendaNotaFiscalRules::Produto(const QString &codigo, Currency quantidade)
{
    const QString texto = codigo.trimmed();
    if (texto.isEmpty())
        return {};
    FbStatement q(m_dm.Conexao().readTransaction(),
                  QStringLiteral("select first 1 PRO_COD from PRODUTO where PRO_CCP = ? or PRO_COD = ? "
                                 "order by iif(PRO_CCP = ?, 0, 1)"));
    bool numero = false;
    const qlonglong cod = texto.toLongLong(&numero);
    q.setParam(0, texto);
    q.setParam(1, numero && cod > 0 && cod <= 2147483647 ? QVariant(int(cod)) : QVariant(-1));
    q.setParam(2, texto);
    q.execute();
    if (!q.next())
        return Failure(QStringLiteral("Produto não encontrado!"));
    const int pro = q.value(0).toInt();
    q.close();

    AbreCupom();
    TClientDataSet &cab = *m_cdsCadastro;
    if (!LibProdutoPreco)
        LibProdutoPreco = TLibProdutoPreco::New(m_dm.Conexao());
    TLibProdutoPreco &lib = *LibProdutoPreco;
    lib.SetTipoPauta(TipoPauta);
    lib.SetCodigoProduto(pro);
    lib.SetCodigoPauta(cab.FieldByName(QStringLiteral("MOV_EPT"))->AsInteger());
    lib.SetPautaVarejoAtacado(cab.FieldByName(QStringLiteral("MOV_VAV"))->AsString().trimmed().isEmpty()
                                  ? QStringLiteral("V")
                                  : cab.FieldByName(QStringLiteral("MOV_VAV"))->AsString().trimmed());
    lib.SetGrade(0);
    lib.SetPosicaoGrade(QString());
    lib.SetValor(Currency());
    const std::unique_ptr<TLibProdutoPrecoRetorno> preco = lib.GetValor();
    const Currency unitario = preco->Valor();

    TClientDataSet &itens = *m_cdsItens;
    // A product entered again at the same price adds to its line.
    if (itens.Locate(QStringLiteral("MOI_PRO;MOI_SIT;MOI_PRU;RFID"),
                     {pro, QStringLiteral("S"), QVariant::fromValue(unitario), QStringLiteral("N")})) {
        itens.Edit();
        itens.FieldByName(QStringLiteral("MOI_QTD"))->SetAsCurrency(moeda(itens, "MOI_QTD") + quantidade);
    } else {
        itens.Append();
        FbStatement p(
            m_dm.Conexao().readTransaction(),
            QStringLiteral("select PRO_CCP, PRO_NOM, PRO_UND, PRO_VLR, PRO_TRI from PRODUTO where PRO_COD = ?"));
        p.setParam(0, pro);
        p.execute();
        p.next();
        itens.FieldByName(QStringLiteral("PRO_CCP"))->SetValue(p.value(0));
        itens.FieldByName(QStringLiteral("PRO_NOM"))->SetValue(p.value(1));
        itens.FieldByName(QStringLiteral("PRO_UND"))->SetValue(p.value(2));
        itens.FieldByName(QStringLiteral("PRO_VLR"))->SetValue(p.value(3));
        itens.FieldByName(QStringLiteral("PRO_TRI"))->SetValue(p.value(4));
        p.close();
        itens.FieldByName(QStringLiteral("MOI_PRO"))->SetAsInteger(pro);
        itens.FieldByName(QStringLiteral("MOI_SIT"))->SetAsString(QStringLiteral("S"));
        itens.FieldByName(QStringLiteral("MOI_DTE"))->SetAsDate(cab.FieldByName(QStringLiteral("MOV_DTE"))->AsDate());
        itens.FieldByName(QStringLiteral("MOI_PRU"))->SetAsCurrency(unitario);
        itens.FieldByName(QStringLiteral("MOI_QTD"))->SetAsCurrency(quantidade);
        itens.FieldByName(QStringLiteral("MOI_PMO"))
            ->SetAsString(preco->Promocao() == rtSim ? QStringLiteral("S") : QStringLiteral("N"));
        itens.FieldByName(QStringLiteral("MOI_PDP"))->SetAsString(QStringLiteral("S"));
        itens.FieldByName(QStringLiteral("RFID"))->SetAsString(QStringLiteral("N"));
        itens.FieldByName(QStringLiteral("CONSIGNADO"))->SetAsInteger(0);
    }
    itens.FieldByName(QStringLiteral("SUBTOTAL"))
        ->SetAsCurrency((moeda(itens, "MOI_QTD") * moeda(itens, "MOI_PRU")).roundTo(2));
    itens.Post();
    return {};
}

TBotoesNotaFiscal TMovVendaNotaFiscalRules::Botoes() const
{
    TBotoesNotaFiscal b;
    const TClientDataSet &cab = *m_cdsCadastro;
    const TClientDataSet &itens = *m_cdsItens;
    const auto permite = [this](const char *controle) {
        return m_dmRules->VerificaPermissao(QStringLiteral("FrmMovVendaNotaFiscal"), QLatin1String(controle), 0);
    };
    const bool browse = !itens.Active() || itens.State() == dsBrowse;
    const bool temCabecalho = cab.Active() && !cab.IsEmpty();
    const bool temItens = itens.Active() && !itens.IsEmpty();
    const bool temDevolucao = m_cdsDevolucao->Active() && !m_cdsDevolucao->IsEmpty();
    const bool semEcf = !temCabecalho || cab.FieldByName(QStringLiteral("MOV_ECF"))->AsString().trimmed().isEmpty();
    const QString inc = temCabecalho ? cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed() : QString();
    const int ori = temCabecalho ? cab.FieldByName(QStringLiteral("MOV_ORI"))->AsInteger() : 0;
    const QVariant consignados =
        itens.Active() ? itens.AggregateValue(QStringLiteral("AgrCountConsgnado")) : QVariant();

    b.inclui = browse && permite("BtnInclui") && semEcf;
    b.altera = browse && permite("BtnAltera") && temItens && semEcf;
    b.exclui = browse && permite("BtnExclui") && temItens && semEcf;
    b.devolucao = browse && permite("BtnDevolucao");
    b.dav = browse && permite("BtnDAV") && !temCabecalho && !temDevolucao;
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
    pAdverteCliente.clear();
    pSenhaLimiteDias = false;
    return {};
}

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
    gravaVendaCancelada(bcve != QLatin1String("N"));
    mOcorrenciaSenha.Clear();

    m_cdsCadastro->Cancel();
    RecarregaVenda();
    mPautaRetorno = {};
    return TCancelamentoVenda::Cancelada;
}

void TMovVendaNotaFiscalRules::gravaVendaCancelada(bool registro)
{
    const OpenTill caixa = openTillFrom(m_dm.CDSCaixa());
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
        if (!mcx)
            throw PdvError(mcx.message());
        lancamento = mcx->MCX_COD;

        const TClientDataSet &cab = *m_cdsCadastro;
        FbStatement seq(tr, QStringLiteral("select coalesce(max(MOV_SEQ), 0) + 1 from MOVIMENTO where MOV_MOT = 7"));
        seq.execute();
        seq.next();
        const int movSeq = seq.value(0).toInt();
        seq.close();
        const int movCod = proximoGenerator(tr, "GEN_MOV_COD");
        FbStatement mov(tr,
                        QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SEQ, MOV_DTE, MOV_DTF, MOV_PEF, "
                                       "MOV_MCF, MOV_SIT, MOV_TPC, MOV_INC, MOV_TPG, MOV_ING, MOV_FPA, MOV_FUN, "
                                       "MOV_CDP, MOV_FLJ, MOV_CNV, MOV_TOP, MOV_TOT, MOV_VAV, MOV_EPT) "
                                       "values (?, 7, ?, ?, ?, ?, ?, 'C', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        int i = 0;
        mov.setParam(i++, movCod);
        mov.setParam(i++, movSeq);
        mov.setParam(i++, QDate::currentDate());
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
                moi.setParam(p++, v.isNull() ? QVariant(0) : v);
            }
            moi.execute();
        }
    }
    if (!mOcorrenciaSenha.IsEmpty())
        GravaOcorrencias(tr, mOcorrenciaSenha, caixa.CXA_PER, caixa.CXA_DTA, lancamento);
    guard.commit();
}
