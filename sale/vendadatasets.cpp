/*
 * Builds the sets a sale screen works on and keeps the rules both screens share for them.
 * montaDataSetsVenda must come first, since the other members work on the sets it creates; the
 * error hooks, memory fields, item aggregates and payment forms are then laid over them. Header,
 * items and instalments reach the database through providers on one write transaction, while the
 * remaining sets are given no provider here. While a header is edited, calculaCabecalho derives
 * its totals, and zeraObrigatorios and antesGravarCabecalho complete it before a post. The free
 * functions supply the payment forms, the first sales channel and the header's select.
 */
#include <sale/vendadatasets.h>

#include <sale/camposvenda.h>

#include <core/clientdataset.h>
#include <core/databaseerror.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sqlquery.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>

VendaComDataSets::~VendaComDataSets()
{
    // Details first: they point at the header.
    m_cdsParcelas.reset();
    // The other sets go with the members. The providers are declared before the sets in the class,
    // so they are destroyed after them and no set is left holding a pointer to a dead provider.
    m_cdsItens.reset();
    m_cdsCadastro.reset();
}

// Creates each set and names it. The fields of the memory sets are laid down here; those of the
// header, items and instalments are not, as they depend on a select.
void VendaComDataSets::montaDataSetsVenda(TFrmDM &dm, const FormaDataSetsVenda &forma)
{
    FbDatabase &db = dm.Conexao();
    m_cdsCadastro = std::make_unique<TClientDataSet>();
    m_cdsCadastro->SetName(QStringLiteral("CDSCadastro"));
    m_dspCadastro = std::make_unique<TDataSetProvider>(db);
    m_dspCadastro->SetTableName(QStringLiteral("MOVIMENTO"));
    // The header's updates look for their row by key alone; the items and instalments keep the
    // provider's default mode.
    m_dspCadastro->SetUpdateMode(upWhereKeyOnly);
    m_cdsCadastro->SetProvider(m_dspCadastro.get());
    // Runs when an existing header enters edit, not on insert: a MOV_TTC that is null or 0 becomes
    // 1, and any other value stays.
    m_cdsCadastro->AfterEdit = [](TClientDataSet &ds) {
        TField *f = ds.FieldByName(QStringLiteral("MOV_TTC"));
        if (f->IsNull() || f->AsInteger() == 0)
            f->SetAsInteger(1);
    };

    m_cdsItens = std::make_unique<TClientDataSet>();
    m_cdsItens->SetName(QStringLiteral("CDSItens"));
    m_dspItens = std::make_unique<TDataSetProvider>(db, forma.sqlItens);
    m_dspItens->SetTableName(QStringLiteral("MOVIMENTOITENS"));
    m_cdsItens->SetProvider(m_dspItens.get());
    m_cdsParcelas = std::make_unique<TClientDataSet>();
    m_cdsParcelas->SetName(QStringLiteral("CDSParcelas"));
    m_dspParcelas = std::make_unique<TDataSetProvider>(
        db, QStringLiteral("select * from MOVIMENTOPARCELAS where MOP_MOV = :MOV_COD order by MOP_NRO"));
    m_dspParcelas->SetTableName(QStringLiteral("MOVIMENTOPARCELAS"));
    m_cdsParcelas->SetProvider(m_dspParcelas.get());

    // One transaction for all three, so that a sale's header, items and instalments are committed
    // or rolled back together.
    for (TDataSetProvider *p : {m_dspCadastro.get(), m_dspItens.get(), m_dspParcelas.get()})
        p->SetTransaction(&dm.writeTransaction());

    m_cdsDevolucao = std::make_unique<TClientDataSet>();
    m_cdsDevolucao->SetName(QStringLiteral("CDSDevolucao"));
    {
        TClientDataSet &dv = *m_cdsDevolucao;
        dv.AddField(QStringLiteral("DEV_PRO"), ftInteger);
        dv.AddField(QStringLiteral("DEV_CCP"), ftString, 14);
        dv.AddField(QStringLiteral("PRO_NOM"), ftString, 120);
        dv.AddField(QStringLiteral("DEV_VLR"), ftCurrency)->SetDefaultExpression(QStringLiteral("0"));
        dv.AddField(QStringLiteral("DEV_QTD"), ftCurrency)->SetDefaultExpression(QStringLiteral("0"));
        dv.AddField(QStringLiteral("DEV_GRD"), ftInteger);
        // The number is padded to two digits, so the names run from DEV_Q01 to DEV_Q14; the DEV_G
        // names below follow the same pattern and pair with them by number.
        for (int i = 1; i <= 14; ++i)
            dv.AddField(QStringLiteral("DEV_Q%1").arg(i, 2, 10, QLatin1Char('0')), ftInteger)
                ->SetDefaultExpression(QStringLiteral("0"));
        // SUBTOT is added by exactly one of the two tests below: between DEV_Q14 and DEV_G01, or
        // after DEV_G14. Only its position among the fields differs, which matters to code that
        // goes by field order or index.
        const auto subtotal = [&dv] {
            dv.AddField(QStringLiteral("SUBTOT"), ftCurrency)->SetDefaultExpression(QStringLiteral("0"));
        };
        if (!forma.subtotalAposGrades)
            subtotal();
        for (int i = 1; i <= 14; ++i)
            dv.AddField(QStringLiteral("DEV_G%1").arg(i, 2, 10, QLatin1Char('0')), ftString, 3);
        if (forma.subtotalAposGrades)
            subtotal();
        for (const char *c : {"PROMO", "RFID", "CUNI", "LIBERADA", "COLECAOLIB"})
            dv.AddField(QLatin1String(c), ftString, 1);
        dv.AddField(QStringLiteral("DEV_MOI"), ftInteger);
        dv.AddField(QStringLiteral("ERRO"), ftString, 10);
        dv.AddField(QStringLiteral("NR"), ftInteger);
        dv.AddIndex(QStringLiteral("IdxProduto"), QStringLiteral("DEV_PRO;DEV_VLR"));
        // The aggregates come after the fields they sum, SUBTOT included, wherever it was placed.
        dv.AddAggregate(QStringLiteral("AgrTot"), QStringLiteral("sum(SUBTOT)"));
        dv.AddAggregate(QStringLiteral("AgrQtd"), QStringLiteral("sum(DEV_QTD)"));
        dv.AddAggregate(QStringLiteral("AgrNR"), QStringLiteral("sum(NR)"));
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

    // Only the fields are defined here; preencheFormasPagto creates the set and fills it.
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
    // With the unique index a second row for the same MCP_CRP is refused; without it a card may be
    // listed more than once.
    if (forma.cartaoUnico)
        m_cdsCartaoPresente->AddIndex(QStringLiteral("IdxCartao"), QStringLiteral("MCP_CRP"), ixUnique);
    m_cdsCartaoPresente->AddAggregate(QStringLiteral("AgrMCP_VLR"), QStringLiteral("sum(MCP_VLR)"));

    // The customer's open credits: the payment side sets their statement and fills them.
    m_cdsAbtDevolucao = std::make_unique<TClientDataSet>();
    m_cdsAbtDevolucao->SetName(QStringLiteral("CDSAbtDevolucao"));
}

// Two texts, in the order they are to be shown: what could not be applied, then the database's
// message under the request to pass it to support. The caller shows each in its own box.
QStringList VendaComDataSets::TextosErroReconciliacao(TUpdateKind kind, const QString &erro)
{
    return {cannotApplyText(kind), QStringLiteral("Mensagem de erro:\r\r")
                                       + QStringLiteral("Informe a mensagem abaixo ao suporte!\r\r") + erro};
}

// Call it after montaDataSetsVenda: a set that does not exist yet is skipped without a word and
// would stay without its handlers.
void VendaComDataSets::ligaErrosGravacao(bool parcelas)
{
    const auto erroGravacao = [](TClientDataSet &, const EDatabaseError &e) {
        for (const QString &t : postErrorTexts(e.message(), PostErrorWording::Sale))
            Messages::information(t);
        return daAbort;
    };
    const auto erroReconciliacao = [](TClientDataSet &, TUpdateKind kind, const EDatabaseError &e) {
        for (const QString &t : TextosErroReconciliacao(kind, e.message()))
            Messages::warning(t);
        // A refused delete is cancelled, giving up that change; a refused insert or update aborts
        // the reconciliation instead.
        return kind == ukDelete ? raCancel : raAbort;
    };
    for (TClientDataSet *ds : {m_cdsCadastro.get(), m_cdsItens.get(), parcelas ? m_cdsParcelas.get() : nullptr,
                               m_cdsDevolucao.get(), m_cdsEpc.get()}) {
        // The instalments' entry is null when `parcelas` is false.
        if (!ds)
            continue;
        ds->OnPostError = erroGravacao;
        ds->OnReconcileError = erroReconciliacao;
    }
}

void VendaComDataSets::camposMemoriaCabecalho(std::initializer_list<const char *> moedas,
                                              std::initializer_list<std::pair<const char *, int>> textos)
{
    TClientDataSet &cab = *m_cdsCadastro;
    // Provider flags 0 keep these fields out of the statements the provider writes, as MOVIMENTO
    // has no such columns.
    for (const char *c : moedas)
        cab.AddField(QLatin1String(c), ftCurrency)->SetProviderFlags(0);
    for (auto [c, n] : textos)
        cab.AddField(QLatin1String(c), ftString, n)->SetProviderFlags(0);
    // Calculated fields: their values come from calculaCabecalho, which looks them up by these
    // names.
    cab.AddCalcField(QStringLiteral("PAUTA"), ftString, 10);
    cab.AddCalcField(QStringLiteral("LIQUIDO"), ftCurrency);
    cab.AddCalcField(QStringLiteral("TOTALPAGAR"), ftCurrency);
    cab.AddCalcField(QStringLiteral("ACR_DES"), ftCurrency);
}

void VendaComDataSets::camposItens(bool estoque, std::initializer_list<std::pair<const char *, const char *>> agregados)
{
    TClientDataSet &itens = *m_cdsItens;
    // Works once per set: on a later call the fields are already there, so nothing is added twice,
    // and a different `estoque` or `agregados` is ignored.
    if (itens.FieldCount() == 0) {
        // The fields come from the select; the aggregates are defined over them.
        itens.Open();
        itens.Close();
        // Added while the set is closed and, with flags 0, never sent to MOVIMENTOITENS.
        if (estoque)
            itens.AddField(QStringLiteral("ESTOQUE"), ftString, 1)->SetProviderFlags(0);
        itens.AddAggregate(QStringLiteral("AgrSubTot"), QStringLiteral("sum(SUBTOTAL)"));
        itens.AddAggregate(QStringLiteral("AgrQtd"), QStringLiteral("sum(MOI_QTD)"));
        itens.AddAggregate(QStringLiteral("AgrCountConsgnado"), QStringLiteral("sum(CONSIGNADO)"));
        itens.AddAggregate(QStringLiteral("AgrPERMITE_DESCONTO"), QStringLiteral("sum(PERMITE_DESCONTO)"));
        itens.AddAggregate(QStringLiteral("AgrBASE_DESCONTO"), QStringLiteral("sum(BASE_DESCONTO)"));
        for (auto [nome, expressao] : agregados)
            itens.AddAggregate(QLatin1String(nome), QLatin1String(expressao));
    }
}

void VendaComDataSets::contaVendedores(TFrmDM &dm)
{
    TSQLQuery q(dm.Conexao());
    // count(*) gives one row even when no employee matches, so the field can be read without
    // testing for an empty result; the count is then 0.
    q.SetCommandText(QStringLiteral("select cast(count(*) as integer) as QTDE from FUNCIONARIO where FUN_VND = 'S'"));
    q.Open();
    mQtdVendedor = q.FieldByName(QStringLiteral("QTDE"))->AsInteger();
    q.Close();
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. Codes may be negative and have gaps (-3 and -2 are not used), so look a form up by its
// code and not by its position.
const QList<QPair<int, QString>> &formasPagamentoVenda()
{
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
    return formas;
}

void VendaComDataSets::preencheFormasPagto(bool cartaoTef)
{
    // Creates the memory set from the fields montaDataSetsVenda defined; rows can only be appended
    // after this.
    m_cdsFormaPagto->CreateDataSet();
    for (const auto &[cod, nome] : formasPagamentoVenda())
        m_cdsFormaPagto->AppendRecord({cod, nome});
    // Code 10 is added here and not in the shared list, so code that reads formasPagamentoVenda
    // does not see it.
    if (cartaoTef)
        m_cdsFormaPagto->AppendRecord({10, QStringLiteral("Cartão TEF")});
    mAlteraForma = false;
}

// Touches only numeric data fields that are both required and null: an empty required currency
// becomes 0, a value already entered stays, and an empty required text stays null, so the post can
// still refuse it. Calculated fields are passed over.
void VendaComDataSets::zeraObrigatorios(TClientDataSet &cabecalho)
{
    for (int i = 0; i < cabecalho.FieldCount(); ++i) {
        TField *f = cabecalho.Fields(i);
        if (f->Required() && f->IsNull() && f->FieldKind() == fkData
            && (f->DataType() == ftInteger || f->DataType() == ftLargeint || f->DataType() == ftCurrency
                || f->DataType() == ftFloat))
            f->SetAsInteger(0);
    }
}

void VendaComDataSets::antesGravarCabecalho(TFrmDM &dm, TClientDataSet &cabecalho) const
{
    // Only an insert draws a code; an edited header keeps its own. Firebird generators stand
    // outside transactions, so a header that is then abandoned leaves a gap in the codes, and a
    // post tried again draws another.
    if (cabecalho.State() == dsInsert)
        cabecalho.FieldByName(QStringLiteral("MOV_COD"))
            ->SetAsInteger(dm.ValorGenerator(QStringLiteral("GEN_MOV_COD")));
    // Set again at each post, so MOV_EPT follows a change of MOV_VAV. Only "V" takes PRS_PAT; any
    // other value, an empty one included, takes PRS_PTA. With another TipoPauta MOV_EPT is left as
    // it is.
    if (TipoPauta == QLatin1String("S")) {
        const bool varejo = cabecalho.FieldByName(QStringLiteral("MOV_VAV"))->AsString() == QLatin1String("V");
        const Propriedades prop(dm.QryPropriedade());
        cabecalho.FieldByName(QStringLiteral("MOV_EPT"))
            ->SetAsInteger(prop.inteiro(varejo ? QStringLiteral("PRS_PAT") : QStringLiteral("PRS_PTA")));
    }
}

void VendaComDataSets::calculaCabecalho(TClientDataSet &cabecalho, bool descontoAdicionalNoTotal)
{
    using CamposVenda::moeda;
    TClientDataSet &ds = cabecalho;
    // Runs on every change of a header field: each column is read once.
    const QString vav = ds.FieldByName(QStringLiteral("MOV_VAV"))->AsString();
    // Unlike the choice of list in antesGravarCabecalho, a basis other than "V" or "A" is not
    // taken as wholesale here: the text stays empty.
    ds.FieldByName(QStringLiteral("PAUTA"))
        ->SetAsString(vav == QLatin1String("V")   ? QStringLiteral("VAREJO")
                      : vav == QLatin1String("A") ? QStringLiteral("ATACADO")
                                                  : QString());
    const Currency acr = moeda(ds, QStringLiteral("MOV_ACR")), vfr = moeda(ds, QStringLiteral("MOV_VFR"));
    const Currency des = moeda(ds, QStringLiteral("MOV_DES")), csb = moeda(ds, QStringLiteral("MOV_CSB"));
    const Currency dad = moeda(ds, QStringLiteral("MOV_DAD"));
    // Example: MOV_TOP 200, MOV_DEV 20, MOV_ACR 5, MOV_VFR 10, MOV_DES 15, MOV_CSB 8 and MOV_DAD 2
    // give LIQUIDO 180 and TOTALPAGAR 5 + 180 + 10 - 15 - 8 = 172, or 170 when the additional
    // discount counts.
    const Currency liquido = moeda(ds, QStringLiteral("MOV_TOP")) - moeda(ds, QStringLiteral("MOV_DEV"));
    ds.FieldByName(QStringLiteral("LIQUIDO"))->SetAsCurrency(liquido);
    ds.FieldByName(QStringLiteral("TOTALPAGAR"))
        ->SetAsCurrency(acr + liquido + vfr - des - csb - (descontoAdicionalNoTotal ? dad : Currency()));
    // Reductions less additions: above zero the customer gains, below zero he pays more. MOV_DAD
    // counts here whatever `descontoAdicionalNoTotal` says, and MOV_DSP counts here but not in
    // TOTALPAGAR. With the figures above and MOV_DSP 3 it is 3 + 15 + 2 + 8 - 15 = 13.
    ds.FieldByName(QStringLiteral("ACR_DES"))
        ->SetAsCurrency(moeda(ds, QStringLiteral("MOV_DSP")) + des + dad + csb - (vfr + acr));
}

void canalVendaInicial(TFrmDM &dm, TClientDataSet &cabecalho)
{
    FbStatement q(dm.Conexao().readTransaction(),
                  QStringLiteral("select CNV_COD, CNV_DES from CANALVENDA where CNV_COD = ?"));
    // The first channel is the one with code 1; when there is no such row the header is left
    // untouched.
    q.setParam(0, 1);
    q.execute();
    if (q.next()) {
        // Both values are copied out before the statement is closed, and the header is changed
        // only after that.
        const int cnv = q.value(0).toInt();
        const QString des = q.isNull(1) ? QString() : q.value(1).toString();
        q.close();
        cabecalho.FieldByName(QStringLiteral("MOV_CNV"))->SetAsInteger(cnv);
        cabecalho.FieldByName(QStringLiteral("CNV_DES"))->SetAsString(des);
    }
}

namespace {

// The condition's 36 day columns by `modelo`, joined by `junta`.
QString diasCondicao(const QString &modelo, const QString &junta)
{
    // `modelo` holds one %1, replaced by 01 to 36: "coalesce(CDP_C%1, 0)" with " + " gives
    // "coalesce(CDP_C01, 0) + ... + coalesce(CDP_C36, 0)".
    QStringList partes;
    for (int i = 1; i <= 36; ++i)
        partes << modelo.arg(i, 2, 10, QLatin1Char('0'));
    return partes.join(junta);
}

} // namespace

// The joins are left joins, so a movement without customer, guide or channel still gives its row.
// FUNCIONARIO is joined twice: FCL is an employee who buys, whose name stands in when there is no
// CLI_RAZ, and FVD is the seller. The text ends in a blank, so a where clause can follow directly.
QString sqlEntradaVenda(const QString &colunasMovimento, const QString &colunasProprias)
{
    // A null day column would make the whole SQL sum null, so it counts as 0. For type 'F' with
    // days 30 and 60 and the rest null, CDP_DIAS is 90 and CDP_VEZ 2; a day of 0 still counts as
    // an instalment. Type 'M' gives CDP_NRP for both, and any other type gives null.
    const QString somaDias = diasCondicao(QStringLiteral("coalesce(CDP_C%1, 0)"), QStringLiteral(" + "));
    const QString contaDias = diasCondicao(QStringLiteral("iif(CDP_C%1 is null, 0, 1)"), QStringLiteral(" + "));
    return QStringLiteral("select ") + colunasMovimento
           + QStringLiteral(", CDP_NOM, CDP_ACR, CDP_DES, CDP_LDV, CDP_TPV, CDP_LUV, CLI_BLQ, "
                            "coalesce(CLI_RAZ, FCL.FUN_NOM) as COL_RAZ, GUI_RAZ, GUI_CTD, FVD.FUN_NOM as FUN_NOM, "
                            "GRC_DST, CNV_DES, ")
           + colunasProprias + QStringLiteral("cast(case CDP_TIP when 'F' then ") + somaDias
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
                            "left join FORMAPAGTO on FPA_COD = MOV_FPA "
                            "left join PAUTA on EPT_PAT = MOV_EPT ");
}
