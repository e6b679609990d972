#include <framework/impressaoextratocaixa.h>

#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/reportengine.h>
#include <framework/impressao.h>

#include <QtCore/QDate>
#include <QtCore/QVariantMap>

#include <functional>

namespace {

struct Rotulo {
    int tipo;
    const char *nome;
};

// The summary's labels of the movement kinds, as the statement templates print them.
const Rotulo kRotulosResumo[] = {
    {1, "Abertura do caixa"},
    {2, "Recebimento manual"},
    {3, "Pagamento manual"},
    {4, "Cheque manual"},
    {5, "Contas a receber"},
    {6, "Recebimento crediário"},
    {7, "Estorno do crediário"},
    {8, "Venda"},
    {9, "Entrada transferência"},
    {10, "Saída transferência"},
    {11, "Outras entradas"},
    {12, "Outras saídas"},
    {13, "Estorno de movimentos"},
    {14, "Venda cancelada"},
    {15, "Contas a pagar"},
    {16, "Devolução"},
    {17, "Estorno pagar"},
    {18, "Crédito crediário"},
    {19, "Estorno crédito crediário"},
    {20, "Ajuste de caixa"},
    {21, "Manutenção de título"},
    {22, "Estorno troca controle pagamento"},
    {23, "Lançamento de pagar"},
    {24, "Pagamento comissão guia"},
    {25, "Estorno pagamento comissão guia"},
    {26, "Estorno recebimento/pagamento manual"},
    {27, "Estorno financeiro"},
    {28, "Estorno recebimento/pagamento fiscal"},
    {29, "Devolução de compra"},
    {30, "Receber cloud"},
    {31, "Ativação/recarga cartão presente"},
    {32, "Estorno cartão presente"},
    {33, "Estorno receber títulos on-line"},
    {34, "Reparcelamento"},
    {35, "Estorno reparcelamento"},
    {36, "Compra"},
    {37, "Adiantamento de cliente"},
    {38, "Estorno adiantamento de cliente"},
    {39, "Devolução adiantamento de cliente"},
    {40, "Estorno devolução adiantamento cliente"},
    {41, "Manutenção de título pagar"},
    {99, "Fechamento (RETIRADA)"},
};

// The other-movements section's own labels.
const Rotulo kRotulosOutros[] = {
    {1, "Abertura do Caixa"},
    {2, "Recebimentos"},
    {3, "Pagamentos"},
    {4, "Cheque"},
    {5, "Contas a Receber"},
    {6, "Recebimento Crediário"},
    {7, "Estorno do Crediário"},
    {8, "Remessa Consignada"},
    {9, "Entrada por Transferência"},
    {10, "Saida por Transferência"},
    {11, "Outras Entradas (Estoque)"},
    {12, "Outras Saídas (Estoque)"},
    {13, "Estorno de Movtos"},
    {14, "Venda Cancelada"},
    {15, "Contas a Pagar"},
    {16, "Devolução"},
    {17, "Estorno do Contas a Pagar"},
    {18, "Crédito Crediário"},
    {19, "Estorno Crédito Crediário"},
    {20, "Ajuste de Caixa"},
    {21, "Troca Controle Pagamento"},
    {22, "Est Troca Controle Pagto"},
    {23, "Lançamento de Pagar"},
    {24, "Pagamento Comissão Guia"},
    {25, "Estorno Pagamento Comissão Guia"},
    {99, "Fechamento do Caixa"},
};

template <std::size_t N>
QString rotulo(const Rotulo (&tabela)[N], const QString &codigo)
{
    bool ok = false;
    const int tipo = codigo.toInt(&ok);
    for (const Rotulo &r : tabela)
        if (ok && r.tipo == tipo)
            return QString::fromUtf8(r.nome);
    return QString();
}

// Each section's kind label beside its code column.
void rotula(QList<ReportRecord> &linhas, const char *codigo, const char *campo, const std::function<QString(const QString &)> &nome)
{
    for (ReportRecord &r : linhas)
        r.campos.insert(QLatin1String(campo), nome(r.campos.value(QLatin1String(codigo))));
}

QString somas(const QStringList &colunas)
{
    QStringList partes;
    for (const QString &c : colunas)
        partes << QStringLiteral("coalesce(%1, 0)").arg(c);
    return partes.join(QLatin1String(" + "));
}

// The summary per kind. The store-credit columns come from the tender columns when the till
// keeps them (PRS_CSC), otherwise from the instalments of the movement's sale.
QString sqlResumo(bool colunasCaixa)
{
    const auto parcelas = [](int forma) {
        return QStringLiteral("case when MCX_TIP = 1 and :ISC = 'N' then 0 else (select coalesce(sum(MOP_VLR), 0) "
                              "from MOVIMENTOPARCELAS where MOP_MOV = MOV_COD and MOP_FPA = %1) end")
            .arg(forma);
    };
    const QList<QPair<const char *, QString>> credito = {
        {"CREDITO", colunasCaixa ? somas({QStringLiteral("MCX_CDV"), QStringLiteral("MCX_CRM"), QStringLiteral("MCX_TCR")})
                                 : parcelas(-1)},
        {"CREDIARIO", colunasCaixa ? somas({QStringLiteral("MCX_CRD")}) : parcelas(4)},
        {"CREDSHOP", colunasCaixa ? somas({QStringLiteral("MCX_CRS")}) : parcelas(5)},
        {"FOLHA", colunasCaixa ? somas({QStringLiteral("MCX_FLH")}) : parcelas(6)},
        {"BOLETO", colunasCaixa ? somas({QStringLiteral("MCX_BLT")}) : parcelas(7)},
        {"DEPOSITO", colunasCaixa ? somas({QStringLiteral("MCX_DPT")}) : parcelas(8)},
        {"PIX", colunasCaixa ? somas({QStringLiteral("MCX_PIX")}) : parcelas(9)},
    };
    const QList<QPair<const char *, const char *>> totais = {
        {"TOTAL_DINHEIRO", "MCX_DIN"},        {"TOTAL_CHEQUE", "MCX_CHQ"},
        {"TOTAL_CARTAO", "MCX_CRT"},          {"TOTAL_CREDIARIO", "MCX_CRD"},
        {"TOTAL_GERAL", "MCX_VLR"},           {"VALOR_CREDITO_DEVOLUCAO", "MCX_CDV"},
        {"VALOR_CREDITO_MANUAL", "MCX_CRM"},  {"VALOR_TROCO_CREDITO", "MCX_TCR"},
        {"CARTAO_PRESENTE", "MCX_CRP"},       {"DEPOSITO_MATRIZ", "MCX_DPM"},
    };
    QStringList internas{QStringLiteral("MCX_TIP")};
    QStringList externas{QStringLiteral("MCX_TIP as CODIGO")};
    for (const auto &[nome, coluna] : totais) {
        internas << QStringLiteral("coalesce(%1, 0) as %2").arg(QLatin1String(coluna), QLatin1String(nome));
        externas << QStringLiteral("cast(sum(%1) as numeric(15,2)) as %1").arg(QLatin1String(nome));
    }
    // The first movement carries the payables left open by earlier registers.
    internas << QStringLiteral(
        "case when MCX_COD = 1 then (select coalesce(sum(PAG_SLD), 0) from PAGAR where PAG_DTA < MCX_DTA "
        "or (PAG_DTA = MCX_DTA and PAG_PER < MCX_PER)) else (select coalesce(sum(PAG_SLD), 0) from PAGAR "
        "where PAG_DTA = MCX_DTA and PAG_PER = MCX_PER and PAG_MCX = MCX_COD) end as CONTAS_A_PAGAR");
    externas << QStringLiteral("cast(sum(CONTAS_A_PAGAR) as numeric(15,2)) as CONTAS_A_PAGAR");
    for (const auto &[nome, expressao] : credito) {
        internas << QStringLiteral("%1 as %2").arg(expressao, QLatin1String(nome));
        externas << QStringLiteral("cast(sum(%1) as numeric(15,2)) as %1").arg(QLatin1String(nome));
    }
    return QStringLiteral("select %1 from (select %2 from MOVIMENTOCAIXA left join MOVIMENTO on MOV_DTF = MCX_DTA "
                          "and MOV_PEF = MCX_PER and MOV_MCF = MCX_COD and MOV_MOT = 1 where MCX_DTA = :DTA "
                          "and MCX_PER = :PER and (coalesce(MCX_VLR, 0) <> 0 or MCX_TIP in (6, 7, 23))) "
                          "group by MCX_TIP order by MCX_TIP")
        .arg(externas.join(QLatin1String(", ")), internas.join(QLatin1String(", ")));
}

// The pieces moved in the period, and the stock it opened with.
QString sqlEstoque()
{
    const auto soma = [](const char *condicao, const char *nome) {
        return QStringLiteral("cast(coalesce(sum(case when %1 then MOI_QTD end), 0) as numeric(15,5)) as %2")
            .arg(QLatin1String(condicao), QLatin1String(nome));
    };
    const QStringList colunas = {
        soma("MOV_MOT = 1 and MOI_SIT = 'S'", "VENDAS"),
        soma("MOV_MOT = 1 and MOI_SIT = 'R'", "REMESSACONSIGNADA"),
        soma("MOV_MOT = 1 and MOI_SIT = 'V'", "ACERTO_CONSIGNADO"),
        soma("MOV_MOT = 4", "TRANSFSAIDA"),
        soma("MOV_MOT = 6 or (MOV_MOT = 9 and MOV_SIT = 'S')", "OUTRASSAIDAS"),
        soma("(MOV_MOT = 5 and MOI_SIT <> 'D') or (MOV_MOT = 9 and MOV_SIT = 'E')", "OUTRASENTRADAS"),
        soma("MOV_MOT = 11 and MOI_SIT = 'D'", "DEVOLUCAOCONSIGNADA"),
        soma("MOV_MOT = 3", "TRANSFENTRADA"),
        soma("MOV_MOT = 8 and MOI_SIT = 'E'", "DEVOLUCAO"),
        QStringLiteral("cast(coalesce((select max(CXA_QTD) from CAIXA where CXA_DTA = :DTA and CXA_PER = :PER), 0) "
                       "as numeric(15,5)) as SALDO_FINAL"),
    };
    // Consignment settlements take no part in the opening stock.
    return QStringLiteral(
               "select E.*, cast(SALDO_FINAL + VENDAS + TRANSFSAIDA + REMESSACONSIGNADA + OUTRASSAIDAS - DEVOLUCAO "
               "- TRANSFENTRADA - DEVOLUCAOCONSIGNADA - OUTRASENTRADAS as numeric(15,5)) as SALDO_INICIAL from "
               "(select %1 from MOVIMENTO left join MOVIMENTOITENS on MOI_MOV = MOV_COD where MOV_DTF = :DTA "
               "and MOV_PEF = :PER and MOI_DTE is not null) E")
        .arg(colunas.join(QLatin1String(", ")));
}

// Cheques written off in the period by the movements the condition on MCX selects.
QString sqlCheques(const QString &movimentos, bool autenticacao)
{
    return QStringLiteral(
               "select CHQ_BCO as BANCO, CHQ_AGE as AGENCIA, CHQ_CTA as CONTA, CHQ_NRO as NUMERO, CHQ_VLR as VALOR, "
               "CHQ_DTE as EMISSAO, CHQ_DTV as VENCIMENTO, MOV_COD as VENDA, case CHQ_TIF when 1 then 'NFS' "
               "when 2 then 'DOC' end as NFS_DOC, case when CHQ_TER = 'S' then coalesce(nullif(trim(CHQ_ENO), ''), "
               "nullif(trim(CHQ_EIN), ''), CLI_RAZ) else CLI_RAZ end as RESPONSAVEL, "
               "datediff(day from CHQ_DTE to CHQ_DTV) as DIAS%1 from CHEQUE left join MOVIMENTO on "
               "MOV_DTF = CHQ_DTA and MOV_PEF = CHQ_PER and MOV_MCF = CHQ_MCX and MOV_MOT = 1 left join CLIENTE "
               "on CLI_TIP = CHQ_TPC and CLI_INF = CHQ_INF where CHQ_BDT = :DTA and CHQ_BPE = :PER and "
               "CHQ_BKP = 'N' and CHQ_BMC in (select MCX_COD from MOVIMENTOCAIXA where MCX_DTA = :DTA and "
               "MCX_PER = :PER and %2) order by CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_DTV, CHQ_COD")
        .arg(autenticacao ? QStringLiteral(", MOV_ATT as AUTENTICACAO") : QString(), movimentos);
}

QString sqlManuais(int tipo)
{
    const bool pagamento = tipo == 3;
    return QStringLiteral("select MCX_COD as LANCTO, MCX_DHE as EMISSAO, MCX_HIS as HISTORICO, MCX_DIN as DINHEIRO, "
                          "MCX_CHQ as CHEQUE, cast(coalesce(MCX_DIN, 0) + coalesce(MCX_CHQ, 0) as numeric(15,2)) "
                          "as TOTAL%1 from MOVIMENTOCAIXA%2 where MCX_DTA = :DTA and MCX_PER = :PER and MCX_TIP = %3 "
                          "and MCX_MCX is null order by MCX_COD")
        .arg(pagamento ? QStringLiteral(", PLA_CTB as COD_PLANO_CONTAS, PLA_NOM as NOME_PLANO_CONTAS") : QString(),
             pagamento ? QStringLiteral(" left join PLANODECONTAS on PLA_COD = MCX_PLA") : QString())
        .arg(tipo);
}

} // namespace

ReportData DadosExtratoCaixa(FbDatabase &db, const QString &whereCampos, const Propriedades &prop)
{
    ReportData dados;
    const QString sqlExtrato =
        QStringLiteral("select FIL_COD as FILIAL_CODIGO, FIL_APE as FILIAL_APELIDO, FIL_RAZ as FILIAL_RAZAO, "
                       "CXA_DTA as DATA, CXA_PER as PERIODO, CXA_NRO as NUMERO, CXA_DHA as ABERTURA, "
                       "CXA_DHF as FECHAMENTO, CXA_DHT as TRANSMISSAO, CXA_FUN as FUNCIONARIO_CODIGO, "
                       "FUN_NOM as FUNCIONARIO_NOME, coalesce(CXA_OB1, '') || '#13' || coalesce(CXA_OB2, '') || "
                       "'#13' || coalesce(CXA_OB3, '') || '#13' || coalesce(CXA_OB4, '') || '#13' || "
                       "coalesce(CXA_OB5, '') as OBSERVACAO from CAIXA left join FUNCIONARIO on FUN_COD = CXA_FUN "
                       "left join FILIAL on FIL_COD = :FIL ")
        + whereCampos;
    const QVariantMap filial{{QStringLiteral("FIL"), prop.inteiro(QStringLiteral("PRS_COD"))}};
    dados.datasets.insert(QStringLiteral("plCaixaExtrato"), LinhasRelatorio(db, sqlExtrato, filial));

    // The period of the register's first row; none gives no date, so every section is empty.
    QVariantMap periodo{{QStringLiteral("DTA"), QVariant(QMetaType(QMetaType::QDate))},
                        {QStringLiteral("PER"), 0}};
    {
        FbStatement st(db.readTransaction(), sqlExtrato);
        st.setParam(QStringLiteral("FIL"), filial.value(QStringLiteral("FIL")));
        st.execute();
        if (st.next()) {
            periodo[QStringLiteral("DTA")] = st.value(QStringLiteral("DATA"));
            periodo[QStringLiteral("PER")] = st.value(QStringLiteral("PERIODO"));
        }
        st.close();
    }

    const auto ligada = [&prop](const char *chave) {
        return prop.texto(QLatin1String(chave)).trimmed() == QLatin1String("S");
    };
    const auto secao = [&](const char *nome, const char *chave, const QString &sql,
                           const QVariantMap &extras = {}) -> QList<ReportRecord> & {
        QList<ReportRecord> &linhas = dados.datasets[QLatin1String(nome)];
        if (chave && !ligada(chave))
            return linhas;
        QVariantMap parametros = periodo;
        parametros.insert(extras);
        linhas = LinhasRelatorio(db, sql, parametros);
        return linhas;
    };

    const bool colunasCaixa = ligada("PRS_CSC");
    QVariantMap resumo;
    if (!colunasCaixa)
        resumo.insert(QStringLiteral("ISC"), prop.texto(QStringLiteral("PRS_ISC")).trimmed());
    rotula(secao("plCaixaResumo", "PRS_IRMC", sqlResumo(colunasCaixa), resumo), "CODIGO", "TIPO",
           [](const QString &c) { return rotulo(kRotulosResumo, c); });
    secao("plCaixaEstoque", "PRS_IMEC", sqlEstoque());
    secao("plCaixaRecebimento", "PRS_IPRC", sqlManuais(2));
    secao("plCaixaPagamento", "PRS_IPRC", sqlManuais(3));
    secao("plCaixaPagtoCheque", "PRS_IPRC", sqlCheques(QStringLiteral("MCX_TIP = 3 and MCX_MCX is null"), false));
    rotula(secao("plCaixaOutros", "PRS_IOMC",
                 QStringLiteral("select MCX_COD as CODIGO_CAIXA, MCX_DHE as EMISSAO, MOV_COD as CODIGO_MOVTO, "
                                "MCX_HIS as HISTORICO, MOV_OBS as OBSERVACAO, MCX_TIP as ORDEM from MOVIMENTOCAIXA "
                                "left join MOVIMENTO on MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and MOV_MCF = MCX_COD "
                                "where MCX_DTA = :DTA and MCX_PER = :PER and (MCX_TIP in (4, 5, 6, 7, 9, 10, 11, 12, "
                                "13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25) or (MCX_TIP = 8 and MOV_SIT = 'R')) "
                                "order by MCX_DTA, MCX_PER, MCX_COD")),
           "ORDEM", "TIPO_MOVTO", [](const QString &c) { return rotulo(kRotulosOutros, c); });
    secao("plCaixaCrediario", "PRS_ICAC",
          QStringLiteral("select CLI_RAZ as CLIENTE, REC_DTE as EMISSAO, REC_DTV as VENCIMENTO, REC_PER as PERIODO, "
                         "REC_MCX as LANCAMENTO, REC_COD as PARCELA, REC_SLD as SALDO_DEVEDOR, FUN_NOM as VENDEDOR "
                         "from RECEBER left join CLIENTE on CLI_TIP = REC_TPC and CLI_INF = REC_INF left join "
                         "FUNCIONARIO on FUN_COD = REC_FUN where REC_DTA <> :DTA and coalesce(REC_SLD, 0) <> 0 and "
                         "REC_CTL = 2 and REC_INF in (select MOV_INC from MOVIMENTO where MOV_DTF = :DTA and "
                         "MOV_PEF = :PER) order by CLI_RAZ, REC_DTE, REC_COD"));
    // Every closing movement of the period hands its cheques over.
    secao("plCaixaCheque", "PRS_ICHC", sqlCheques(QStringLiteral("MCX_TIP = 99"), true));
    secao("plCaixaOcorrencia", "PRS_IMXO",
          QStringLiteral("select MXO_MCX as LANCAMENTO, MXO_DTE as EMISSAO, MXO_DES as DESCRICAO, case when MXO_TUS "
                         "= 'G' then 'GERENTE' else 'VENDEDOR' end as TIPO_USUARIO from MOVIMENTOCAIXAOCORRENCIA "
                         "where MXO_DTA = :DTA and MXO_PER = :PER order by MXO_MCX, MXO_COD"));
    secao("plCaixaContasAReceber", "PRS_IRLC",
          QStringLiteral("select REC_DTA, REC_PER, REC_MCX, REC_COD, REC_TPC, REC_INF, REC_FUN, REC_DTE, REC_DTV, "
                         "REC_ECF, REC_NTF, REC_VLT, REC_VLR, REC_VMU, REC_VJU, REC_VDE, REC_VAD, REC_VTP, REC_DTP, "
                         "REC_SLD, REC_OB1, CLI_RAZ, CLI_APE, FUN_NOM from RECEBER left join CLIENTE on CLI_TIP = "
                         "REC_TPC and CLI_INF = REC_INF left join FUNCIONARIO on FUN_COD = REC_FUN where REC_DTA = "
                         ":DTA and REC_PER = :PER and REC_MCX in (select MCX_COD from MOVIMENTOCAIXA where MCX_DTA = "
                         ":DTA and MCX_PER = :PER and MCX_TIP = 5) order by REC_MCX, REC_DTA"));
    secao("plCaixaRecCrediario", "PRS_IRCC",
          QStringLiteral("select PRE_DTA as CAIXA, PRE_PER as PERIODO, PRE_MCX as LANCAMENTO, PRE_REC as PARCELA, "
                         "CLI_TIP as CLIENTE_TIPO_INSCRICAO, CLI_INF as CLIENTE_CPF_CNPJ, CLI_RAZ as CLIENTE_RAZAO, "
                         "CLI_RAZ as CLIENTE_APELIDO, PRE_VLP as VALOR_PAGTO, PRE_MUL as MULTA, PRE_JUR as JURO, "
                         "PRE_DES as DESCONTO, REC_NTF as NOTAFISCAL, REC_ECF as CUPOM, MCX_FUN as OPERADOR, "
                         "FUN_NOM as OPERADOR_NOME, MCX_COD as LANCTO_CAIXA, MCX_DHE as EMISSAO from RECEBERPAGTO "
                         "left join RECEBER on REC_DTA = PRE_DTA and REC_PER = PRE_PER and REC_MCX = PRE_MCX and "
                         "REC_COD = PRE_REC left join CLIENTE on CLI_TIP = REC_TPC and CLI_INF = REC_INF left join "
                         "MOVIMENTOCAIXA on MCX_DTA = PRE_DTB and MCX_PER = PRE_PEB and MCX_COD = PRE_MCB left join "
                         "FUNCIONARIO on FUN_COD = MCX_FUN where PRE_DTB = :DTA and PRE_PEB = :PER and MCX_TIP = 6 "
                         "order by PRE_MCX, PRE_DTA"));
    secao("plCaixaContasAPagar", "PRS_IRLP",
          QStringLiteral("select PAG_DTA, PAG_PER, PAG_MCX, PAG_COD, FOR_TIP, FOR_INF, FOR_RAZ, FOR_APE, PAG_FUN, "
                         "FUN_NOM, PAG_DTE, PAG_DTV, PAG_VLT, PAG_VLR, PAG_VMU, PAG_VJU, PAG_VDE, PAG_VTP, PAG_DTP, "
                         "PAG_SLD, PAG_OB1, PAG_PLA, PLA_NOM from PAGAR left join FORNECEDOR on FOR_TIP = PAG_TPC and "
                         "FOR_INF = PAG_INF left join FUNCIONARIO on FUN_COD = PAG_FUN left join PLANODECONTAS on "
                         "PLA_COD = PAG_PLA where PAG_DTA = :DTA and PAG_PER = :PER and PAG_MCX in (select MCX_COD "
                         "from MOVIMENTOCAIXA where MCX_DTA = :DTA and MCX_PER = :PER and MCX_TIP = 23) "
                         "order by PAG_MCX, PAG_DTA"));
    secao("plCaixaPagtoPagar", "PRS_IRPP",
          QStringLiteral("select BPA_PAG, BPA_COD, BPA_MUL, BPA_JUR, BPA_DES, BPA_VLP, BPA_DTP, BPA_DTB, BPA_PEB, "
                         "BPA_MCB, FOR_TIP, FOR_INF, FOR_RAZ, FOR_APE from PAGARBAIXA left join PAGAR on PAG_COD = "
                         "BPA_PAG left join FORNECEDOR on FOR_TIP = PAG_TPC and FOR_INF = PAG_INF where BPA_DTB = :DTA "
                         "and BPA_PEB = :PER and BPA_MCB in (select MCX_COD from MOVIMENTOCAIXA where MCX_DTA = :DTA "
                         "and MCX_PER = :PER and MCX_TIP = 15) order by BPA_MCB, BPA_DTB"));
    // The register's band prints every section as its details.
    QList<ReportRecord> &caixas = dados.datasets[QStringLiteral("plCaixaExtrato")];
    for (ReportRecord &c : caixas)
        for (auto it = dados.datasets.cbegin(); it != dados.datasets.cend(); ++it)
            if (it.key() != QLatin1String("plCaixaExtrato"))
                c.detalhes.insert(it.key(), it.value());
    return dados;
}
