/*
 * Builds the SQL text and the small decisions of a query over stored movements; nothing here runs
 * a statement or keeps state. SqlEntrada picks the base statement by kind and ends inside an open
 * where clause, so CondicaoCriacao or CondicaoConsulta can add " and ..." text behind it. Those
 * two also fill the parameter map with the values their text names, so text and map must be used
 * together. The detail statements for items, instalments, returns and cheques leave their keys as
 * named parameters for the caller to bind.
 */
#include <queries/convenda_rules.h>

#include <core/validators.h>
#include <sale/vendadatasets.h>

#include <QtCore/QStringList>

namespace ConVendaRules {

namespace {

// Two digits with a leading zero, as the numbered columns are named: 3 gives "03" and so CDP_C03
// or GRD_G03.
QString pos2(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The days of a fixed condition summed, and how many of them are set.
QString diasCondicao(bool contagem)
{
    QStringList partes;
    // A null day column counts as zero in both variants, otherwise one null would make the whole
    // sum null. With CDP_C01 = 30, CDP_C02 = 60 and the rest null, the sum is 90 and the count is
    // 2.
    for (int d = 1; d <= 36; ++d) {
        const QString c = QStringLiteral("CDP_C") + pos2(d);
        partes << (contagem ? QStringLiteral("(case when %1 is null then 0 else 1 end)").arg(c)
                            : QStringLiteral("coalesce(%1, 0)").arg(c));
    }
    // Type 'M' answers CDP_NRP for the sum as well as for the count; a type other than 'F' and
    // 'M', or a movement without a condition, gives 0.
    return QStringLiteral("case CDP_TIP when 'F' then ") + partes.join(QStringLiteral(" + "))
           + QStringLiteral(" when 'M' then CDP_NRP else 0 end");
}

// MOV_TIC decides which joined table supplies the name, with the same 1, 2, 3 as in the conditions
// of kJuncoes; the two must change together. The trailing comma means more columns have to follow.
const QString kColaborador =
    QStringLiteral("case MOV_TIC when 1 then CLI_RAZ when 2 then FCL.FUN_NOM when 3 then FIL_RAZ end as COL_RAZ, ");
// NMARCA is a constant 0 in the result, a place for the row's mark and not a stored column. The
// coalesce calls keep one null discount from blanking the total: 5, null and 2 give 7.
const QString kComum =
    QStringLiteral("select MOVIMENTO.*, FVD.FUN_NOM as FUN_NOM, EPT_NOM, cast(0 as integer) as NMARCA, "
                   "coalesce(MOV_DES, 0) + coalesce(MOV_DSP, 0) + coalesce(MOV_DAD, 0) as DESCONTOTOTAL, ");
// FUNCIONARIO is joined twice, so its columns need the aliases FVD and FCL. The MOV_TIC tests
// stand in the join conditions and not in a where, so a movement whose party is not found still
// appears, with a null name.
const QString kJuncoes =
    QStringLiteral("left join FUNCIONARIO FVD on FVD.FUN_COD = MOV_FUN "
                   "left join PAUTA on EPT_PAT = MOV_EPT "
                   "left join CLIENTE on MOV_TIC = 1 and CLI_TIP = MOV_TPC and CLI_INF = MOV_INC "
                   "left join FUNCIONARIO FCL on MOV_TIC = 2 and FCL.FUN_TIP = MOV_TPC and FCL.FUN_INF = MOV_INC "
                   "left join FILIAL on MOV_TIC = 3 and FIL_INF = MOV_INC ");

} // namespace

QString Titulo(const QString &tipo)
{
    if (tipo == QLatin1String("E"))
        return QStringLiteral("Entradas por transferência");
    if (tipo == QLatin1String("DC"))
        return QStringLiteral("Devolução de remessa consignada");
    if (tipo == QLatin1String("DV"))
        return QStringLiteral("Devolução de venda");
    if (tipo == QLatin1String("OE"))
        return QStringLiteral("Outras entradas");
    return QStringLiteral("Vendas");
}

bool Marcavel(const QString &tipo)
{
    return tipo == QLatin1String("DC") || tipo == QLatin1String("DV");
}

QString SqlEntrada(const QString &tipo)
{
    // Stays empty for a kind not listed below, which sends the call on to the finished-sales
    // statement.
    QString motivo;
    if (tipo == QLatin1String("E"))
        motivo = QStringLiteral("MOV_MOT = 3");
    else if (tipo == QLatin1String("DC"))
        motivo = QStringLiteral("MOV_MOT = 11 and MOV_SIT = 'D'");
    else if (tipo == QLatin1String("DV"))
        motivo = QStringLiteral("MOV_MOT = 8");
    else if (tipo == QLatin1String("OE"))
        motivo = QStringLiteral("MOV_MOT = 5");
    // These kinds do without the sale's extra joins, so constants stand in for the columns those
    // joins would give. Both statements offer the same column names, though in a different order,
    // so read them by name; a column added to one belongs in the other too.
    if (!motivo.isEmpty())
        return kComum + kColaborador
               + QStringLiteral("cast(null as varchar(60)) as GUI_RAZ, cast(null as varchar(60)) as CDP_NOM, "
                                "cast(null as varchar(20)) as GUI_CTD, cast(null as varchar(1)) as GRC_DST, "
                                "cast(null as varchar(60)) as CNV_DES, cast(null as varchar(20)) as CLI_ISF, "
                                "cast('N' as varchar(1)) as CLI_BLQ, cast('S' as varchar(1)) as CLI_GCS, "
                                "cast(0 as numeric(15,2)) as CDP_ACR, cast(0 as numeric(15,2)) as CDP_DES, "
                                "cast(0 as integer) as CDP_DIAS, cast(0 as numeric(15,2)) as CDP_LDV, "
                                "cast(0 as numeric(15,2)) as CDP_LUV, cast(0 as integer) as CDP_VEZ, "
                                "cast('P' as varchar(1)) as CDP_TPV, cast('N' as varchar(1)) as CDP_CEN, "
                                "cast('SC' as varchar(2)) as MUN_EST, cast('N' as varchar(1)) as MUN_SFM "
                                "from MOVIMENTO ")
               + kJuncoes + QStringLiteral("where ") + motivo;
    // kJuncoes must come before the joins below, because MUNICIPIO and GRUPOCLIENTE are matched
    // through CLIENTE. The closing's three fields must be filled for a sale to be listed;
    // SqlDevolucao and SqlCheques search by such values.
    return kComum + kColaborador
           + QStringLiteral("GUI_RAZ, GUI_CTD, CDP_NOM, CDP_ACR, CDP_DES, CDP_LDV, CDP_TPV, CDP_LUV, CDP_CEN, ")
           + diasCondicao(false) + QStringLiteral(" as CDP_DIAS, ") + diasCondicao(true)
           + QStringLiteral(" as CDP_VEZ, CLI_BLQ, CLI_GCS, CLI_ISF, coalesce(MUN_EST, 'SC') as MUN_EST, MUN_SFM, "
                            "GRC_DST, CNV_DES from MOVIMENTO ")
           + kJuncoes
           + QStringLiteral("left join GUIA on GUI_TIP = MOV_TPG and GUI_INF = MOV_ING "
                            "left join CONDICAOPAGTO on CDP_COD = MOV_CDP and CDP_FLJ = MOV_FLJ "
                            "left join MUNICIPIO on MUN_COD = CLIENTE.CLI_MUN "
                            "left join GRUPOCLIENTE on GRC_COD = CLIENTE.CLI_GRC "
                            "left join CANALVENDA on CNV_COD = MOV_CNV "
                            "where MOV_MOT in (1, 7) and MOV_SIT in ('C', 'S') and MOV_DTF is not null "
                            "and MOV_MCF is not null and MOV_PEF is not null");
}

namespace {

QString datas(const Filtro &f, QVariantMap &params)
{
    // One valid date alone sets no limit: the range applies with both or not at all, and both ends
    // are included. The parameters are inserted only when the text names them.
    if (!f.de.isValid() || !f.ate.isValid())
        return QString();
    params.insert(QStringLiteral("DTDE"), f.de);
    params.insert(QStringLiteral("DTATE"), f.ate);
    return QStringLiteral(" and MOV_DTE >= :DTDE and MOV_DTE <= :DTATE");
}

QString extra(const QString &c)
{
    // The condition may come with or without its leading "and": "X = 1" and "and X = 1" both end
    // as " and X = 1". Blank text adds nothing.
    const QString t = c.trimmed();
    if (t.isEmpty())
        return QString();
    return t.startsWith(QLatin1String("and "), Qt::CaseInsensitive) ? QLatin1Char(' ') + t
                                                                    : QStringLiteral(" and ") + t;
}

} // namespace

QString CondicaoCriacao(const Filtro &f, QVariantMap &params)
{
    QString c;
    // An origin condition replaces the date range, so DTDE and DTATE are then in neither the text
    // nor the map.
    if (f.origem.trimmed().isEmpty())
        c = datas(f, params);
    return c + extra(f.extra) + extra(f.origem);
}

QString CondicaoConsulta(const Filtro &f, QVariantMap &params)
{
    QString c = datas(f, params);
    // The number is matched together with its type, so both parameters are set or neither. The
    // origin condition plays no part in this search.
    if (!f.inscricao.trimmed().isEmpty()) {
        params.insert(QStringLiteral("TPC"), f.tipoCliente);
        params.insert(QStringLiteral("INC"), f.inscricao.trimmed());
        c += QStringLiteral(" and MOV_TPC = :TPC and MOV_INC = :INC");
    }
    return c + extra(f.extra);
}

QString FormatoQuantidade(int casas)
{
    // 3 places give ",0.000" and 0 gives ",0."; a negative count is taken as 0 and 12 as 8.
    return QStringLiteral(",0.") + QString(qBound(0, casas, 8), QLatin1Char('0'));
}

bool GeraVendaHabilitada(const QString &tipo, bool navegando, bool temLinhas, const QVariant &somaMarcas)
{
    if (!navegando || !temLinhas)
        return false;
    if (!Marcavel(tipo))
        return true;
    // The sum may be invalid or null when there is nothing to add up, which counts as no mark. Two
    // rows with NMARCA 1 give 2 and enable the button.
    return somaMarcas.isValid() && !somaMarcas.isNull() && somaMarcas.toDouble() > 0;
}

namespace {

QString colunasProduto(const QString &subtotal)
{
    QString s =
        QStringLiteral("select MOVIMENTOITENS.*, PRO_CCP, PRO_NOM, PRO_APE, PRO_UND, COR_NOM, CLO_NOM, SCL_NOM, ");
    // Renames the fourteen size columns GRD_G01 to GRD_G14 as PRO_G01 to PRO_G14; they are null
    // for a product without a grid.
    for (int g = 1; g <= 14; ++g)
        s += QStringLiteral("GRD_G%1 as PRO_G%1, ").arg(pos2(g));
    // PRODUTO is an inner join, so an item without its product is not listed, while colour, grid
    // and collections may be missing. The text ends after the joins with a blank, letting the
    // caller add another join or the where.
    return s + subtotal
           + QStringLiteral(" from MOVIMENTOITENS join PRODUTO on PRO_COD = MOI_PRO "
                            "left join COR on COR_COD = PRO_COR left join GRADE on GRD_COD = PRO_GRD "
                            "left join COLECAO on CLO_COD = PRO_CLO "
                            "left join SUBCOLECAO on SCL_CLO = PRO_CLO and SCL_COD = PRO_SCL ");
}

} // namespace

QString SqlItens(bool vendaCancelada)
{
    // Without the coalesce, an item with a null MOI_SIT would vanish, since comparing null with
    // 'C' is not true in SQL.
    return colunasProduto(
               QStringLiteral("cast(case MOI_SIT when 'V' then 'Acerto' else 'Venda' end as varchar(6)) as SITUACAO, "
                              "cast(MOI_PRU * MOI_QTD as numeric(15,2)) as SUBTOTAL"))
           + QStringLiteral("where MOI_MOV = :MOV_COD")
           + (vendaCancelada ? QString() : QStringLiteral(" and coalesce(MOI_SIT, '') <> 'C'"))
           + QStringLiteral(" order by MOI_COD");
}

QList<QPair<int, QString>> FormasPagamento()
{
    return formasPagamentoVenda();
}

QString SqlParcelas()
{
    // One output column per tender, 0 where the instalment has another form, so each column can be
    // summed by itself. An instalment of 80.00 with form 5 gives CRD 80.00 and 0 in DIN, CHQ and
    // CRT.
    auto tender = [](const QString &nome, const QString &codigos) {
        return QStringLiteral("case when MOP_FPA in (%1) then round(MOP_VLR, 2) else 0 end as %2").arg(codigos, nome);
    };
    QString forma = QStringLiteral("cast(case MOP_FPA");
    // The names come from the same list FormasPagamento hands out. A code outside it gets a null
    // FPA_NOM, and a name has to fit the varchar(20) of the cast.
    for (const auto &[cod, nome] : FormasPagamento())
        forma += QStringLiteral(" when %1 then '%2'").arg(cod).arg(nome);
    forma += QStringLiteral(" end as varchar(20)) as FPA_NOM, ");
    // Card network and brand are filled for form 3 only, and the joins below repeat that test so
    // their names stay null for the others. The instalment's own code wins: MOP_ADC null with
    // MOV_ADC 7 gives 7. CALCDIAS counts from MOV_DTF, or from MOV_DTE while that is null.
    return QStringLiteral("select MOVIMENTOPARCELAS.*, "
                          "case when MOP_FPA = 3 then coalesce(MOP_ADC, MOV_ADC) end as MOV_ADC, "
                          "case when MOP_FPA = 3 then coalesce(MOP_BAN, MOV_BAN) end as MOV_BAN, ")
           + forma
           + QStringLiteral("ADC_NOM, BDC_NOM as BAN_NOM, "
                            "datediff(day from coalesce(MOV_DTF, MOV_DTE) to MOP_DTV) as CALCDIAS, ")
           + tender(QStringLiteral("DIN"), QStringLiteral("1")) + QStringLiteral(", ")
           + tender(QStringLiteral("CHQ"), QStringLiteral("2")) + QStringLiteral(", ")
           + tender(QStringLiteral("CRT"), QStringLiteral("3")) + QStringLiteral(", ")
           + tender(QStringLiteral("CRD"), QStringLiteral("4, 5, 6, 7, 8"))
           + QStringLiteral(" from MOVIMENTOPARCELAS join MOVIMENTO on MOV_COD = MOP_MOV "
                            "left join ADMINISTRADORACARTAO on MOP_FPA = 3 and ADC_COD = coalesce(MOP_ADC, MOV_ADC) "
                            "left join BANDEIRACARTAO on MOP_FPA = 3 and BDC_COD = coalesce(MOP_BAN, MOV_BAN) "
                            "where MOP_MOV = :MOV_COD order by MOP_NRO");
}

QString SqlDevolucao()
{
    // The link is the closing and not a movement code, so items of several returns can come back;
    // ordering by MOI_MOV first keeps each return's items together.
    return colunasProduto(QStringLiteral("cast(MOI_PRU * MOI_QTD as numeric(15,2)) as SUBTOTAL"))
           + QStringLiteral("join MOVIMENTO on MOV_COD = MOI_MOV where MOV_MOT = 8 and MOV_DTF = :DTF "
                            "and MOV_PEF = :PEF and MOV_MCF = :MCF order by MOI_MOV, MOI_COD");
}

QString SqlCheques()
{
    return QStringLiteral("select CHQ_DTV, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, CHQ_VLR, CHQ_ETI, CHQ_EIN, CHQ_ENO, "
                          "CHQ_EIE, CHQ_EDD, CHQ_EFO, CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD from CHEQUE "
                          "where CHQ_DTA = :DTF and CHQ_PER = :PEF and CHQ_MCX = :MCF order by CHQ_COD");
}

QString TipoInscricao(const QString &digitos)
{
    // Expects the number without punctuation: a CPF written with dots and dash has 14 characters
    // and would be tested as a CNPJ. A number that fails its check digits still goes on to the RUC
    // test.
    if (digitos.size() == 14 && ValidarCNPJ(digitos))
        return QStringLiteral("CNPJ");
    if (digitos.size() == 11 && ValidarCPF(digitos))
        return QStringLiteral("CPF");
    if (ValidarRUC(digitos))
        return QStringLiteral("RUC");
    return QString();
}

} // namespace ConVendaRules
