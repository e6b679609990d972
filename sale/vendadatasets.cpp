#include <sale/vendadatasets.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/fbdatabase.h>

#include <QtCore/QStringList>

void montaDataSetsVenda(TFrmDM &dm, const FormaDataSetsVenda &forma, const DataSetsVenda &d)
{
    FbDatabase &db = dm.Conexao();
    d.cadastro = std::make_unique<TClientDataSet>();
    d.cadastro->SetName(QStringLiteral("CDSCadastro"));
    d.dspCadastro = std::make_unique<TDataSetProvider>(db);
    d.dspCadastro->SetTableName(QStringLiteral("MOVIMENTO"));
    d.dspCadastro->SetUpdateMode(upWhereKeyOnly);
    d.cadastro->SetProvider(d.dspCadastro.get());

    d.itens = std::make_unique<TClientDataSet>();
    d.itens->SetName(QStringLiteral("CDSItens"));
    d.dspItens = std::make_unique<TDataSetProvider>(db, forma.sqlItens);
    d.dspItens->SetTableName(QStringLiteral("MOVIMENTOITENS"));
    d.itens->SetProvider(d.dspItens.get());
    d.parcelas = std::make_unique<TClientDataSet>();
    d.parcelas->SetName(QStringLiteral("CDSParcelas"));
    d.dspParcelas = std::make_unique<TDataSetProvider>(
        db, QStringLiteral("select * from MOVIMENTOPARCELAS where MOP_MOV = :MOV_COD order by MOP_NRO"));
    d.dspParcelas->SetTableName(QStringLiteral("MOVIMENTOPARCELAS"));
    d.parcelas->SetProvider(d.dspParcelas.get());

    for (TDataSetProvider *p : {d.dspCadastro.get(), d.dspItens.get(), d.dspParcelas.get()})
        p->SetTransaction(&dm.writeTransaction());

    d.devolucao = std::make_unique<TClientDataSet>();
    d.devolucao->SetName(QStringLiteral("CDSDevolucao"));
    {
        TClientDataSet &dv = *d.devolucao;
        dv.AddField(QStringLiteral("DEV_PRO"), ftInteger);
        dv.AddField(QStringLiteral("DEV_CCP"), ftString, 14);
        dv.AddField(QStringLiteral("PRO_NOM"), ftString, 120);
        dv.AddField(QStringLiteral("DEV_VLR"), ftCurrency)->SetDefaultExpression(QStringLiteral("0"));
        dv.AddField(QStringLiteral("DEV_QTD"), ftCurrency)->SetDefaultExpression(QStringLiteral("0"));
        dv.AddField(QStringLiteral("DEV_GRD"), ftInteger);
        for (int i = 1; i <= 14; ++i)
            dv.AddField(QStringLiteral("DEV_Q%1").arg(i, 2, 10, QLatin1Char('0')), ftInteger)
                ->SetDefaultExpression(QStringLiteral("0"));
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
        dv.AddAggregate(QStringLiteral("AgrTot"), QStringLiteral("sum(SUBTOT)"));
        dv.AddAggregate(QStringLiteral("AgrQtd"), QStringLiteral("sum(DEV_QTD)"));
        dv.AddAggregate(QStringLiteral("AgrNR"), QStringLiteral("sum(NR)"));
    }

    d.epc = std::make_unique<TClientDataSet>();
    d.epc->SetName(QStringLiteral("CDSEpc"));
    d.epc->AddField(QStringLiteral("MOE_CEC"), ftString, 24)->SetDisplayLabel(QStringLiteral("Código EPC"));
    d.epc->AddField(QStringLiteral("MOE_MOI"), ftInteger);
    d.epc->AddField(QStringLiteral("MOE_SIT"), ftString, 1);
    d.unico = std::make_unique<TClientDataSet>();
    d.unico->SetName(QStringLiteral("CDSUnico"));
    d.unico->AddField(QStringLiteral("MOB_CBA"), ftString, 25)->SetDisplayLabel(QStringLiteral("Código Unico"));
    d.unico->AddField(QStringLiteral("MOB_MOI"), ftInteger);
    d.unico->AddField(QStringLiteral("MOB_SIT"), ftString, 1);

    d.formaPagto = std::make_unique<TClientDataSet>();
    d.formaPagto->SetName(QStringLiteral("CDSFormaPagto"));
    d.formaPagto->AddField(QStringLiteral("FPA_COD"), ftInteger);
    d.formaPagto->AddField(QStringLiteral("FPA_NOM"), ftString, 40);

    d.cartaoPresente = std::make_unique<TClientDataSet>();
    d.cartaoPresente->SetName(QStringLiteral("CDSCartaoPresente"));
    d.cartaoPresente->AddField(QStringLiteral("MCP_CRP"), ftString, 30)
        ->SetDisplayLabel(QStringLiteral("Cartão presente"));
    d.cartaoPresente->AddField(QStringLiteral("MCP_SLD"), ftCurrency)->SetDisplayLabel(QStringLiteral("Saldo"));
    d.cartaoPresente->AddField(QStringLiteral("MCP_VLR"), ftCurrency)->SetDisplayLabel(QStringLiteral("Valor"));
    if (forma.cartaoUnico)
        d.cartaoPresente->AddIndex(QStringLiteral("IdxCartao"), QStringLiteral("MCP_CRP"), ixUnique);
    d.cartaoPresente->AddAggregate(QStringLiteral("AgrMCP_VLR"), QStringLiteral("sum(MCP_VLR)"));

    // The customer's open credits: the payment side sets their statement and fills them.
    d.abtDevolucao = std::make_unique<TClientDataSet>();
    d.abtDevolucao->SetName(QStringLiteral("CDSAbtDevolucao"));
}

void canalVendaInicial(TFrmDM &dm, TClientDataSet &cabecalho)
{
    FbStatement q(dm.Conexao().readTransaction(),
                  QStringLiteral("select CNV_COD, CNV_DES from CANALVENDA where CNV_COD = ?"));
    q.setParam(0, 1);
    q.execute();
    if (q.next()) {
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
    QStringList partes;
    for (int i = 1; i <= 36; ++i)
        partes << modelo.arg(i, 2, 10, QLatin1Char('0'));
    return partes.join(junta);
}

} // namespace

QString sqlEntradaVenda(const QString &colunasMovimento, const QString &colunasProprias)
{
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
