/*
 * Builds the report datasets of sales, grid sales, pre-sales, product labels and transport labels
 * from the database or from a dataset the caller supplies. Dados branches on the document type;
 * the sale types go through vendaDados, which reads the master rows first and then queries the
 * items and instalments of each one. Rows travel as text fields in a ReportRecord, while the row
 * callbacks take typed values from the statement, add the computed texts and drop helper columns.
 * The SQL column aliases become the field names of the result, so renaming one renames a report
 * field. Detail rows are kept twice, under their master and in a flat dataset.
 */
#include <framework/impressaovenda.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/numberwords.h>
#include <core/reportengine.h>
#include <framework/formzelto_rules.h>
#include <framework/impressao.h>

#include <QtCore/QHash>
#include <QtGui/QImage>
#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The mask groups thousands and keeps two decimals. vendaItensGrade also puts this text in its
// grouping key, so a change of mask changes which rows are merged there.
QString vendaDinheiro(Currency v)
{
    return FormatFloat(QStringLiteral(",0.00"), v);
}

// A NaN or infinite percentage is printed as zero rather than reaching the formatter.
QString vendaPercentual(double v)
{
    return FormatFloat(QStringLiteral(",0.00"), std::isfinite(v) ? v : 0.0);
}

// The codes start at 1, so code 1 reads entry 0 and code 9 the last one; a code outside 1 to 9,
// including the 0 a null column converts to, gives an empty text.
QString vendaNomeTipo(int mot)
{
    static const char *const nomes[] = {
        "Venda",           "Pré Venda",     "Entrada por Transferência", "Saída por Transferência",
        "Outras Entradas", "Outras Saídas", "Venda Cancelada",           "Devolução",
        "Balanço"};
    return mot >= 1 && mot <= 9 ? QString::fromUtf8(nomes[mot - 1]) : QString();
}

// The match is exact and on one letter, so callers trim the column first. A code not listed, such
// as the "D" that vendaMestres tests for, gives an empty text.
QString vendaNomeSituacao(const QString &sit)
{
    if (sit == QLatin1String("E"))
        return QStringLiteral("Entrada");
    if (sit == QLatin1String("S"))
        return QStringLiteral("Saída");
    if (sit == QLatin1String("C"))
        return QStringLiteral("Cancelada");
    if (sit == QLatin1String("R"))
        return QStringLiteral("Consignado");
    return QString();
}

// Joins code and name, so 3 gives "3 - Cartão"; a code outside 1 to 9 gives an empty text. It
// serves the master row only: the instalments take their name from the FORMAPAGTO table.
QString vendaNomeForma(int forma)
{
    static const char *const nomes[] = {"Dinheiro",     "Cheque", "Cartão",        "Crediário", "Cred Shop",
                                        "Débito Folha", "Boleto", "Dep. Bancário", "Pré Venda"};
    return forma >= 1 && forma <= 9 ? QStringLiteral("%1 - %2").arg(forma).arg(QString::fromUtf8(nomes[forma - 1]))
                                    : QString();
}

// What the items and instalments of one master row are selected and priced by.
struct MestreVenda {
    // MOV_COD, the key by which the grid items and the instalments are selected.
    int codigo = 0;
    // Together these identify the cash register entry of the sale. They stay QVariant because a
    // null date is meaningful: it makes vendaItens select by codigo instead.
    QVariant dataCaixa, periodo, lancamento;
    // MOV_MOT, the code that vendaNomeTipo names: 1 is a sale, 2 a pre-sale, 8 a return.
    int tipo = 0;
    int pauta = 0;
    QString varejoAtacado;
    QString situacao;
    QDate emissao;
    // The finished text fields of the row. It is filled only after the whole master query has run,
    // then receives the detail lists in vendaDados.
    ReportRecord registro;
};

// The master statement of the sale documents; `preVenda` leaves out the channel, SUFRAMA, price
// list, DIFAL, weight and credit columns, `entrega` adds the delivery address.
QString vendaSqlMestre(bool preVenda, bool entrega)
{
    // CHAVE has to stay the first column because vendaMestres orders by position 1. The customer
    // name comes from CLIENTE when MOV_TIC is '1' and otherwise from the employee joined under the
    // same type and registration. Columns cast from null carry no data but still give the row a
    // field of that name.
    QString s = QStringLiteral(
        "select MOV_COD as CHAVE, MOV_DTF as CAIXA_DATA, MOV_PEF as CAIXA_PERIODO, MOV_MCF as CAIXA_LANCAMENTO, "
        "MOV_DTE as EMISSAO, MOV_SEQ as NUMERO, coalesce(NFS_NRO, MOV_NTF) as NOTA_FISCAL, MOV_ECF as CUPOM_FISCAL, "
        "MOV_TPC as CLIENTE_TIPO, MOV_INC as CLIENTE_INSCRICAO, "
        "case when MOV_TIC = '1' then CLI_RAZ else FC.FUN_NOM end as CLIENTE_RAZAO, CLI_APE as CLIENTE_APELIDO, "
        "CLI_END as CLIENTE_ENDERECO, CLI_NRO as CLIENTE_NUMERO, CLI_CPL as CLIENTE_COMPLEMENTO, "
        "CLI_BAI as CLIENTE_BAIRRO, CLI_CEP as CLIENTE_CEP, CLI_DDD as CLIENTE_DDD, CLI_FON as CLIENTE_FONE, "
        "CLI_DDC as CLIENTE_DDC, CLI_CEL as CLIENTE_CELULAR, CLI_EMA as CLIENTE_EMAIL, "
        "CM.MUN_NOM as CLIENTE_MUNICIPIO, CM.MUN_EST as CLIENTE_UF, ");
    // These columns use the alias EM, which exists only if the matching join further down is added
    // under the same flag.
    if (entrega)
        s += QStringLiteral("CLI_EEN as CLIENTE_ENTREGA_ENDERECO, CLI_ENU as CLIENTE_ENTREGA_NUMERO, "
                            "CLI_ECP as CLIENTE_ENTREGA_COMPLEMENTO, CLI_EBA as CLIENTE_ENTREGA_BAIRRO, CLI_ECE as "
                            "CLIENTE_ENTREGA_CEP, "
                            "EM.MUN_NOM as CLIENTE_ENTREGA_MUNICIPIO, EM.MUN_EST as CLIENTE_ENTREGA_UF, ");
    s += QStringLiteral(
        "MOV_TPG as GUIA_TIPO, MOV_ING as GUIA_INSCRICAO, GUI_RAZ as GUIA_RAZAO, GUI_APE as GUIA_APELIDO, "
        "GUI_CTD as GUIA_COD_DUVERURIRER, MOV_CDP as CONDICAOPAGTO_COD, CDP_NOM as CONDICAOPAGTO_NOME, "
        "MOV_FPA as FORMAPAGTO_COD, MOV_FUN as VENDEDOR_COD, V.FUN_NOM as VENDEDOR_NOME, "
        "cast(null as varchar(60)) as VENDEDOR_APELIDO, cast(null as varchar(60)) as VENDEDOR_FANTASIA, "
        "MOV_TOP as TOTAL_PRODUTOS, MOV_DEV as TOTAL_DEVOLUCAO, "
        "cast(coalesce(MOV_TOT, 0) - coalesce(MOV_DEV, 0) as numeric(15,2)) as TOTAL_GERAL, "
        "MOV_PAC as PERCENTUAL_ACRESCIMO, MOV_ACR as VALOR_ACRESCIMO, MOV_VFR as VALOR_FRETE, "
        "MOV_PDS as PERCENTUAL_DESCONTO_ESPECIAL, MOV_DSP as VALOR_DESCONTO_ESPECIAL, "
        "MOV_PDE as PERCENTUAL_DESCONTO_CONDICAO, MOV_DES as VALOR_DESCONTO_CONDICAO, "
        "MOV_PDA as PERCENTUAL_DESCONTO_ADICIONAL, MOV_DAD as VALOR_DESCONTO_ADICIONAL, "
        "MOV_ATT as TRANSMISSAO, MOV_ATC as AUTENTICACAO, MOV_OBS as OBSERVACAO_1, MOV_OB2 as OBSERVACAO_2, "
        "MOV_OB3 as OBSERVACAO_3, cast(null as varchar(100)) as OBSERVACAO_ADICIONAL, MOV_MOT as TIPO, "
        "MCX_FUN as OPERADOR_CODIGO, O.FUN_NOM as OPERADOR_NOME, substring(CLI_AUT from 1 for 80) as CLI_AUT, "
        "cast(null as varchar(20)) as CUPOM_DE_DESCONTO, ");
    // The QTD_ROMANEIO marker is not SQL; vendaMestres must replace it before the statement runs.
    // TOTAL_CREDITO sums the instalments whose payment form is -1 and is read back there as well,
    // under the same pre-sale condition.
    if (!preVenda)
        s += QStringLiteral(
            "MOV_CNV as CANAL_VENDA_CODIGO, CNV_DES as CANAL_VENDA_DESCRICAO, "
            "cast(null as varchar(20)) as CODIGO_CLIENTE_SHOPPING, cast(null as numeric(15,2)) as VALOR_SUFRAMA, "
            "MOV_EPT as CODIGO_PAUTA, EPT_NOM as DESCRICAO_PAUTA, cast(null as numeric(15,2)) as VALOR_DIFAL_NFE, "
            "(select cast(sum(I.MOI_QTD * P.PRO_PSB) as numeric(15,3)) from MOVIMENTOITENS I join PRODUTO P on "
            "P.PRO_COD = I.MOI_PRO where I.MOI_MOV = MOV_COD) as TOT_PSB, "
            "(select cast(sum(I.MOI_QTD * P.PRO_PSL) as numeric(15,3)) from MOVIMENTOITENS I join PRODUTO P on "
            "P.PRO_COD = I.MOI_PRO where I.MOI_MOV = MOV_COD) as TOT_PSL, "
            "<|QTD_ROMANEIO|> as QTD_ROMANEIO, "
            "(select cast(coalesce(sum(MP.MOP_VLR), 0) as numeric(15,2)) from MOVIMENTOPARCELAS MP "
            "where MP.MOP_MOV = MOV_COD and MP.MOP_FPA = -1) as TOTAL_CREDITO, ");
    // The first four columns are working values for vendaMestres, which reads them and then
    // removes them from the record. This piece has to come last in the column list because it has
    // no trailing comma before the from clause.
    s += QStringLiteral(
        "MOV_SIT as SIT_MOVIMENTO, MOV_EPT as PAUTA_MOVIMENTO, MOV_VAV as VAV_MOVIMENTO, EPT_NOM as NOME_PAUTA "
        "from MOVIMENTO "
        "left join CLIENTE on CLI_TIP = MOV_TPC and CLI_INF = MOV_INC "
        "left join FUNCIONARIO FC on FC.FUN_TIP = MOV_TPC and FC.FUN_INF = MOV_INC "
        "left join MUNICIPIO CM on CM.MUN_COD = CLI_MUN ");
    if (entrega)
        s += QStringLiteral("left join MUNICIPIO EM on EM.MUN_COD = CLI_EMU ");
    // The left joins keep a sale whose customer, seller, guide or invoice is absent; those fields
    // are then null. The statement ends after a join and without a where clause, so the caller can
    // append its own.
    s += QStringLiteral("left join PAUTA on EPT_PAT = MOV_EPT "
                        "left join CONDICAOPAGTO on CDP_COD = MOV_CDP and CDP_FLJ = MOV_FLJ "
                        "left join FUNCIONARIO V on V.FUN_COD = MOV_FUN "
                        "left join GUIA on GUI_TIP = MOV_TPG and GUI_INF = MOV_ING "
                        "left join MOVIMENTOCAIXA on MCX_DTA = MOV_DTF and MCX_PER = MOV_PEF and MCX_COD = MOV_MCF "
                        "left join FUNCIONARIO O on O.FUN_COD = MCX_FUN "
                        "left join CANALVENDA on CNV_COD = MOV_CNV "
                        "left join NOTAFISCAL on NFS_MOV = MOV_COD ");
    return s;
}

// Reads the master rows and completes each with the texts that need more than a column: type and
// situation names, header and footer from the settings, amounts in words and the settlement
// deadline. The where clause comes from the job, except in designer mode.
QList<MestreVenda> vendaMestres(FbDatabase &db, int tipoDocumento, const TConfiguraImpressao &job,
                                const Propriedades &prop)
{
    const bool preVenda = tipoDocumento == 6;
    QString sql = vendaSqlMestre(preVenda, tipoDocumento == 5);
    // The designer shows the newest movement of the fitting type, 2 for a pre-sale and 1 for the
    // other documents; with none stored, MAX is null and no row matches. In the other modes
    // fWhereCampos has to bring its own "where", since the select ends at its joins.
    if (job.fModo == TModoImpressao::miConfigura)
        sql += QStringLiteral(" where MOV_COD = (select MAX(MOV_COD) from MOVIMENTO where MOV_MOT = %1) ")
                   .arg(preVenda ? 2 : 1);
    else
        sql += job.fWhereCampos + QStringLiteral(" order by 1 ");
    // Puts the job's page count into the select as a plain number. The pre-sale statement has no
    // marker, so there the replacement does nothing.
    sql.replace(QStringLiteral("<|QTD_ROMANEIO|>"), QString::number(job.fNroPaginas));
    const QString drc = prop.texto(QStringLiteral("PRS_DRC"));
    QList<MestreVenda> mestres;
    // The callback receives the row twice: st gives typed values for decisions and arithmetic, r
    // is the text record that is returned. It must add one entry to mestres per row, because the
    // two lists are matched by position afterwards.
    const QList<ReportRecord> linhas = LinhasRelatorio(db, sql, {}, [&](FbStatement &st, ReportRecord &r) {
        MestreVenda m;
        m.codigo = st.value(QStringLiteral("CHAVE")).toInt();
        m.dataCaixa = st.value(QStringLiteral("CAIXA_DATA"));
        m.periodo = st.value(QStringLiteral("CAIXA_PERIODO"));
        m.lancamento = st.value(QStringLiteral("CAIXA_LANCAMENTO"));
        m.tipo = st.value(QStringLiteral("TIPO")).toInt();
        m.pauta = st.value(QStringLiteral("PAUTA_MOVIMENTO")).toInt();
        // Trimmed because a padded column would not equal the one-letter codes it is compared
        // with.
        m.varejoAtacado = st.value(QStringLiteral("VAV_MOVIMENTO")).toString().trimmed();
        m.situacao = st.value(QStringLiteral("SIT_MOVIMENTO")).toString().trimmed();
        m.emissao = st.value(QStringLiteral("EMISSAO")).toDate();
        const QString pauta = st.value(QStringLiteral("NOME_PAUTA")).toString().trimmed();
        // The values are already held in m or pauta, so the working columns can leave the record
        // and do not show up as report fields.
        for (const char *c : {"SIT_MOVIMENTO", "PAUTA_MOVIMENTO", "VAV_MOVIMENTO", "NOME_PAUTA"})
            r.campos.remove(QLatin1String(c));
        // Situation "R", consigned goods, switches the description, the second header line and the
        // footer to their consignment texts.
        const bool remessa = m.situacao == QLatin1String("R");
        r.campos.insert(QStringLiteral("TIPO_VENDA"), vendaNomeTipo(m.tipo));
        r.campos.insert(QStringLiteral("SITUACAO"), vendaNomeSituacao(m.situacao));
        r.campos.insert(QStringLiteral("FORMAPAGTO_NOME"),
                        vendaNomeForma(st.value(QStringLiteral("FORMAPAGTO_COD")).toInt()));
        // Consigned goods get the PRS_DRC text followed by the price list name, returns get
        // "DEVOLUCAO" and that text, and the remaining situations the price list name and the
        // code: movement 57 on a list named X reads "ORCAMENTO X 57".
        QString descricao;
        if (remessa)
            descricao = drc + QLatin1Char(' ') + pauta;
        else if (m.situacao == QLatin1String("D"))
            descricao = QStringLiteral("DEVOLUCAO  ") + drc;
        else
            descricao = QStringLiteral("ORCAMENTO ") + pauta + QLatin1Char(' ') + QString::number(m.codigo);
        r.campos.insert(QStringLiteral("DESCRICAO_DOC"), descricao);
        r.campos.insert(QStringLiteral("CABECALHO"), prop.texto(QStringLiteral("PRS_CAB")));
        r.campos.insert(QStringLiteral("CABECALHO1"), remessa ? drc : prop.texto(QStringLiteral("PRS_CA1")));
        r.campos.insert(QStringLiteral("RODAPE"),
                        prop.texto(remessa ? QStringLiteral("PRS_RPR") : QStringLiteral("PRS_ORV")));
        // TOTAL_GERAL is the total less the returns and can be negative: 100.00 with 150.00
        // returned gives -50.00. The words are made from the absolute value, so they read as fifty
        // without a sign.
        const Currency total = Currency::fromVariant(st.value(QStringLiteral("TOTAL_GERAL")));
        r.campos.insert(QStringLiteral("VALOR_EXTENSO"), ValorPorExtenso(total.abs()));
        // TOTAL_CREDITO is selected only for documents other than the pre-sale, so it may be read
        // only under the same condition.
        if (!preVenda) {
            const Currency credito = Currency::fromVariant(st.value(QStringLiteral("TOTAL_CREDITO")));
            r.campos.insert(QStringLiteral("TOTAL_GERAL_CREDITO"), vendaDinheiro(total - credito));
        }
        // Inserted even when PrazoRemessa returns an empty text, so the field exists on sales that
        // are not consigned too.
        if (tipoDocumento != 6)
            r.campos.insert(QStringLiteral("PRAZO_REMESSA"),
                            ImpressaoVenda::PrazoRemessa(m.situacao, m.emissao, prop.texto(QStringLiteral("PRS_TBRM")),
                                                         prop.inteiro(QStringLiteral("PRS_PARC"))));
        mestres << m;
    });
    // The records are complete only once LinhasRelatorio returns, so they are attached here, by
    // position. The double bound stops at the shorter list.
    for (int i = 0; i < mestres.size() && i < linhas.size(); ++i)
        mestres[i].registro = linhas[i];
    return mestres;
}

// One item row on its way, with the values the document orders it by.
struct ItemVenda {
    // Leading sort key: 1 for sold items, 8 for returned ones, which puts the returns at the end.
    int ordem = 1;
    QString situacao;
    QString codigo;
    double quantidade = 0;
    // The size column the row came from, 1 to 14, or 0 for a product without grid.
    int tamanho = 0;
    ReportRecord registro;
};

// The items of one sale or pre-sale, one row per item and size: the items of products without
// grid with their quantity and "UND", then those of each size with that size's quantity.
QList<ItemVenda> vendaItens(FbDatabase &db, const MestreVenda &m, bool preVenda, const Propriedades &prop,
                            const PrecoReferencia &preco)
{
    // A sale that went through the cash register is selected by its register entry and type, so
    // items of further movements with the same date, period, entry and type are included. Without
    // a register date only the movement's own code identifies it. The placeholders differ, so the
    // parameters below must follow the same test.
    const QString selecao =
        m.dataCaixa.isNull()
            ? QStringLiteral("MOV_COD = :COD")
            : QStringLiteral("MOV_DTF = :DTF and MOV_PEF = :PEF and MOV_MCF = :MCF and MOV_MOT = :MOT");
    QVariantMap parametros;
    if (m.dataCaixa.isNull())
        parametros.insert(QStringLiteral("COD"), m.codigo);
    else
        parametros = {{QStringLiteral("DTF"), m.dataCaixa},
                      {QStringLiteral("PEF"), m.periodo},
                      {QStringLiteral("MCF"), m.lancamento},
                      {QStringLiteral("MOT"), m.tipo}};
    // The number of decimals printed for quantities comes from the PRS_CDQ setting.
    const QString mascaraQuantidade = mascaraQuantidadeRelatorio(prop.inteiro(QStringLiteral("PRS_CDQ")));
    // On a return document the items count as returned whatever their own situation says.
    const bool devolucaoMestre = m.tipo == 8;
    QList<ItemVenda> itens;
    // Runs one query per part: part 0 for products without grid, parts 1 to 14 for one size column
    // each. An item with two sizes filled therefore gives two rows, from two queries.
    for (int parte = 0; parte <= 14; ++parte) {
        // Two digits with a leading zero, so part 3 addresses GRD_G03 and MOI_Q03.
        const QString n = QStringLiteral("%1").arg(parte, 2, 10, QLatin1Char('0'));
        const QString tamanho = parte == 0 ? QStringLiteral("cast('UND' as varchar(10))") : QStringLiteral("GRD_G") + n;
        const QString quantidade = parte == 0 ? QStringLiteral("MOI_QTD") : QStringLiteral("MOI_Q") + n;
        // The conditions keep the parts apart, so no item is counted both by MOI_QTD and by its
        // sizes. A null grid counts as none, which also covers an item whose product is not found.
        // Sizes without a positive quantity are left out, whereas items without grid are kept at
        // any quantity.
        const QString condicao =
            parte == 0 ? QStringLiteral(" and coalesce(PRO_GRD, 0) = 0")
                       : QStringLiteral(" and coalesce(PRO_GRD, 0) <> 0 and MOI_Q") + n + QStringLiteral(" > 0");
        // Only column names formed from parte are spliced into the text; the movement's keys stay
        // bound parameters. Ordering by MOI_COD matters later, because the stable sort leaves
        // equal rows in this order.
        const QString sql =
            QStringLiteral(
                "select MOI_SIT, MOI_PRO as PRODUTO_CHAVE, PRO_CCP as PRODUTO_CODIGO, PRO_NOM as PRODUTO_NOME, "
                "PRO_APE as PRODUTO_APELIDO, PRO_GRD as PRODUTO_GRADE, PRO_MDL as PRODUTO_MODELO, "
                "PRO_COR as PRODUTO_COR_COD, COR_NOM as PRODUTO_COR_NOME, PRO_CFI as PRODUTO_NCM, "
                "MAR_NOM as PRODUTO_MARCA, PRO_CLO as COLECAO_COD, CLO_NOM as COLECAO_NOME, ")
            + tamanho
            + QStringLiteral(" as TAMANHO, MOI_PMO, PRO_UND as UNIDADE, PRO_PSB, PRO_PSL, "
                             "cast(null as varchar(100)) as MOI_OBS, PRO_SCL as SCL_COD, SCL_NOM, ")
            + quantidade
            + QStringLiteral(" as QUANTIDADE, MOI_QTD, MOI_PRU, MOI_DES as DESCONTO_ITEM, MOI_VLQ as LIQUIDO, "
                             "PRO_VLR as VALOR_PRODUTO "
                             "from MOVIMENTOITENS join MOVIMENTO on MOV_COD = MOI_MOV "
                             "left join PRODUTO on PRO_COD = MOI_PRO left join GRADE on GRD_COD = PRO_GRD "
                             "left join COR on COR_COD = PRO_COR left join MARCA on MAR_COD = PRO_MAR "
                             "left join COLECAO on CLO_COD = PRO_CLO "
                             "left join SUBCOLECAO on SCL_CLO = PRO_CLO and SCL_COD = PRO_SCL where ")
            + selecao + condicao + QStringLiteral(" order by MOI_COD");
        QList<ItemVenda> parteItens;
        const QList<ReportRecord> linhas = LinhasRelatorio(db, sql, parametros, [&](FbStatement &st, ReportRecord &r) {
            ItemVenda item;
            item.tamanho = parte;
            const QString sit = st.value(QStringLiteral("MOI_SIT")).toString().trimmed();
            // An item is a return by its own "D" or because the whole document is one; a sale can
            // thus hold both kinds, told apart by ORDEM and TIPO.
            const bool devolucao = sit == QLatin1String("D") || devolucaoMestre;
            item.ordem = devolucao ? 8 : 1;
            // "ACERTO" marks an item with situation "V" inside a sale of type 1; all other items
            // read "VENDA". Sales are sorted by this text, which puts ACERTO first.
            item.situacao =
                m.tipo == 1 && sit == QLatin1String("V") ? QStringLiteral("ACERTO") : QStringLiteral("VENDA");
            item.codigo = st.value(QStringLiteral("PRODUTO_CODIGO")).toString();
            const Currency qtd = Currency::fromVariant(st.value(QStringLiteral("QUANTIDADE")));
            const Currency qtdItem = Currency::fromVariant(st.value(QStringLiteral("MOI_QTD")));
            const Currency unitario = Currency::fromVariant(st.value(QStringLiteral("MOI_PRU")));
            item.quantidade = qtd.toDouble();
            // The reference price is asked for by price list, product, grid and the retail or
            // wholesale code. The size is not part of the request, so the sizes of an item ask
            // with identical values.
            PedidoPrecoReferencia pedido;
            pedido.pauta = m.pauta;
            pedido.produto = st.value(QStringLiteral("PRODUTO_CHAVE")).toInt();
            pedido.grade = st.value(QStringLiteral("PRODUTO_GRADE")).toInt();
            pedido.varejoAtacado = m.varejoAtacado;
            // A return is valued at what was paid: its price-list discount is none.
            const Currency pauta = devolucaoMestre ? unitario : preco(pedido);
            // The item's discount shared by the quantity of this size.
            const Currency desconto =
                qtdItem.isZero() ? Currency()
                                 : Currency::fromVariant(st.value(QStringLiteral("DESCONTO_ITEM"))) / qtdItem * qtd;
            // Traced with an item of 10 pieces at 20.00, a discount of 5.00 and 4 pieces in this
            // size: the discount share is 2.00, the total 80.00 and the net 78.00, which makes
            // 19.50 a piece.
            const Currency total = qtd * unitario;
            const Currency liquido = total - desconto;
            const double q = qtd.toDouble();
            // Items without grid may have quantity zero; the unit value is then zero instead of a
            // division by zero.
            const double valorLiquido = q == 0 ? 0 : liquido.toDouble() / q;
            const auto desc = [](double parte, double todo) { return todo == 0 ? 0.0 : 100 - parte / todo * 100; };
            // Removes the raw columns from the text record only. The statement still holds them,
            // so VALOR_PRODUTO and LIQUIDO can be read from st further down.
            for (const char *c : {"MOI_SIT", "MOI_QTD", "MOI_PRU", "DESCONTO_ITEM", "LIQUIDO", "VALOR_PRODUTO"})
                r.campos.remove(QLatin1String(c));
            r.campos.insert(QStringLiteral("ORDEM"), QString::number(item.ordem));
            r.campos.insert(QStringLiteral("TIPO"), devolucao ? QStringLiteral("DEVOLUÇÃO") : QStringLiteral("VENDA"));
            // Replaces the text the query delivered with the same quantity in the configured
            // number of decimals.
            r.campos.insert(QStringLiteral("QUANTIDADE"), FormatFloat(mascaraQuantidade, qtd));
            r.campos.insert(QStringLiteral("PRECO_UNITARIO"), vendaDinheiro(unitario));
            r.campos.insert(QStringLiteral("PRECO_PAUTA"), vendaDinheiro(pauta));
            r.campos.insert(QStringLiteral("TOTAL"), vendaDinheiro(total));
            r.campos.insert(QStringLiteral("VALOR_LIQUIDO"), vendaDinheiro(Currency::fromDouble(valorLiquido)));
            r.campos.insert(QStringLiteral("PERCENTUAL_DESCONTO_ITEM"),
                            vendaPercentual(desc(valorLiquido, unitario.toDouble())));
            // Left empty here; vendaFoto fills it once the rows are collected.
            r.campos.insert(QStringLiteral("FOTO"), QString());
            // From here the two documents differ in field names and in meaning: PRO_VLR is the
            // product's stored value on a pre-sale but the reference price on a sale. A template
            // cannot be moved from one to the other unchanged.
            if (preVenda) {
                r.campos.insert(QStringLiteral("PRO_VLR"),
                                vendaDinheiro(Currency::fromVariant(st.value(QStringLiteral("VALOR_PRODUTO")))));
                r.campos.insert(QStringLiteral("VALOR_TOTAL_LIQUIDO"), vendaDinheiro(liquido));
                r.campos.insert(QStringLiteral("MOV_EPT"), QString::number(m.pauta));
                r.campos.insert(QStringLiteral("MOV_VAV"), m.varejoAtacado);
            } else {
                // Taken from the finished master record, so vendaMestres must have attached the
                // records before items are read. Items selected through the register entry share
                // these three values with their master.
                r.campos.insert(QStringLiteral("CAIXA_DATA"), m.registro.campos.value(QStringLiteral("CAIXA_DATA")));
                r.campos.insert(QStringLiteral("CAIXA_PERIODO"),
                                m.registro.campos.value(QStringLiteral("CAIXA_PERIODO")));
                r.campos.insert(QStringLiteral("CAIXA_LANCAMENTO"),
                                m.registro.campos.value(QStringLiteral("CAIXA_LANCAMENTO")));
                r.campos.insert(QStringLiteral("SITUACAO"), item.situacao);
                r.campos.insert(QStringLiteral("PRO_VLR"), vendaDinheiro(pauta));
                r.campos.insert(QStringLiteral("MOI_DES"), vendaDinheiro(desconto));
                r.campos.insert(QStringLiteral("TOTAL_BRUTO"), vendaDinheiro(total));
                r.campos.insert(QStringLiteral("TOTAL_LIQUIDO"), vendaDinheiro(liquido));
                // Compares the unit price with the reference price, and DESC_ITE_PTA does so with
                // the net unit value. At a reference of 25.00, a price of 20.00 and a net of 19.50
                // they give 20 and 22 percent.
                r.campos.insert(QStringLiteral("DESC_PTA"),
                                vendaPercentual(desc(unitario.toDouble(), pauta.toDouble())));
                r.campos.insert(QStringLiteral("DESC_ITE_PTA"), vendaPercentual(desc(valorLiquido, pauta.toDouble())));
                // Uses the net value stored with the item, divided by the full item quantity,
                // while VALOR_LIQUIDO is calculated from price and discount share. The sizes of
                // one item therefore show the same LIQUIDO_UNITARIO.
                const Currency liquidoItem = Currency::fromVariant(st.value(QStringLiteral("LIQUIDO")));
                r.campos.insert(QStringLiteral("LIQUIDO_UNITARIO"),
                                vendaDinheiro(qtdItem.isZero() ? Currency() : liquidoItem / qtdItem));
            }
            parteItens << item;
        });
        // Matches values and records by position within this part, before the next query starts a
        // new list.
        for (int i = 0; i < parteItens.size() && i < linhas.size(); ++i) {
            parteItens[i].registro = linhas[i];
            itens << parteItens[i];
        }
    }
    // Returns go last; sales then separate ACERTO from VENDA, which a pre-sale does not print.
    // Codes are compared as text, so "10" comes before "9". The last key is the size position on a
    // pre-sale and the quantity, smallest first, on a sale. Stability keeps equal rows in query
    // order.
    std::stable_sort(itens.begin(), itens.end(), [preVenda](const ItemVenda &a, const ItemVenda &b) {
        if (a.ordem != b.ordem)
            return a.ordem < b.ordem;
        if (!preVenda && a.situacao != b.situacao)
            return a.situacao < b.situacao;
        if (a.codigo != b.codigo)
            return a.codigo < b.codigo;
        return preVenda ? a.tamanho < b.tamanho : a.quantidade < b.quantidade;
    });
    return itens;
}

// The grid items of one sale: one row per product and price with the quantity of each size.
QList<ReportRecord> vendaItensGrade(FbDatabase &db, const MestreVenda &m)
{
    // Lists the title and quantity of all 14 sizes in one select, so one query per sale is enough
    // here. In the text below arg replaces each %1, giving for instance "GRD_G03 as GRADE_03,
    // MOI_Q03 as QTD_03, ".
    QString colunas;
    for (int n = 1; n <= 14; ++n) {
        const QString c = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        colunas += QStringLiteral("GRD_G%1 as GRADE_%1, MOI_Q%1 as QTD_%1, ").arg(c);
    }
    const QString sql =
        QStringLiteral("select MOI_SIT, MOI_PRO as PRODUTO_CHAVE, PRO_CCP as PRODUTO_CODIGO, PRO_NOM as PRODUTO_NOME, "
                       "PRO_APE as PRODUTO_APELIDO, PRO_MDL as PRODUTO_MODELO, PRO_COR as PRODUTO_COR_COD, "
                       "COR_NOM as PRODUTO_COR_NOME, PRO_CFI as PRODUTO_NCM, MAR_NOM as PRODUTO_MARCA, "
                       "PRO_CLO as COLECAO_COD, CLO_NOM as COLECAO_NOME, PRO_GRD as GRADE_CODIGO, ")
        + colunas
        + QStringLiteral("MOI_QTD, MOI_PRU from MOVIMENTOITENS left join PRODUTO on PRO_COD = MOI_PRO "
                         "left join GRADE on GRD_COD = PRO_GRD left join COR on COR_COD = PRO_COR "
                         "left join MARCA on MAR_COD = PRO_MAR left join COLECAO on CLO_COD = PRO_CLO "
                         "where MOI_MOV = :MOV order by MOI_COD");
    // Accumulates the item rows that are printed as one line.
    struct Grade {
        int ordem;
        // Holds the composed grouping key built below, not the product code.
        QString codigo;
        Currency quantidade, total;
        // One sum per size; index 0 belongs to QTD_01. The length must agree with the loops over
        // 14 sizes.
        int qtd[14] = {};
        ReportRecord registro;
    };
    QList<Grade> grades;
    LinhasRelatorio(db, sql, {{QStringLiteral("MOV"), m.codigo}}, [&](FbStatement &st, ReportRecord &r) {
        const QString sit = st.value(QStringLiteral("MOI_SIT")).toString().trimmed();
        const bool devolucao = sit == QLatin1String("D") || m.tipo == 8;
        const int ordem = devolucao ? 8 : 1;
        const QString situacao =
            m.tipo == 1 && sit == QLatin1String("V") ? QStringLiteral("ACERTO") : QStringLiteral("VENDA");
        const Currency unitario = Currency::fromVariant(st.value(QStringLiteral("MOI_PRU")));
        // Rows merge when product, colour, printed unit price and situation agree, so the same
        // product sold at two prices gives two lines. The return flag is not in the key and is
        // compared separately through ordem.
        const QString chave = r.campos.value(QStringLiteral("PRODUTO_CHAVE")) + QLatin1Char('|')
                              + r.campos.value(QStringLiteral("PRODUTO_COR_COD")) + QLatin1Char('|')
                              + vendaDinheiro(unitario) + QLatin1Char('|') + situacao;
        // A linear search over the groups so far, which keeps them in the order in which their
        // first item was entered.
        auto it = std::find_if(grades.begin(), grades.end(),
                               [&](const Grade &g) { return g.ordem == ordem && g.codigo == chave; });
        if (it == grades.end()) {
            // The first row of a group supplies its descriptive fields and size titles. The sums
            // start at zero because the same row is added below along with the later ones.
            Grade g{ordem, chave, {}, {}, {}, r};
            for (const char *c : {"MOI_SIT", "MOI_QTD", "MOI_PRU"})
                g.registro.campos.remove(QLatin1String(c));
            g.registro.campos.insert(QStringLiteral("ORDEM"), QString::number(ordem));
            g.registro.campos.insert(QStringLiteral("TIPO"),
                                     devolucao ? QStringLiteral("DEVOLUÇÃO") : QStringLiteral("VENDA"));
            g.registro.campos.insert(QStringLiteral("SITUACAO"), situacao);
            g.registro.campos.insert(QStringLiteral("PRECO_UNITARIO"), vendaDinheiro(unitario));
            g.registro.campos.insert(QStringLiteral("FOTO"), QString());
            grades << g;
            // Appending can move the list's storage, so the iterator is taken again instead of
            // reusing the one from the search.
            it = grades.end() - 1;
        }
        // Runs for new and existing groups alike. The total is quantity times unit price, before
        // any item discount, which this query does not select.
        const Currency qtd = Currency::fromVariant(st.value(QStringLiteral("MOI_QTD")));
        it->quantidade = it->quantidade + qtd;
        it->total = it->total + qtd * unitario;
        // A product without grid leaves the sizes at zero and shows its pieces only in QUANTIDADE.
        // The sizes are added as whole numbers.
        for (int n = 0; n < 14; ++n)
            it->qtd[n] += st.value(QStringLiteral("QTD_%1").arg(n + 1, 2, 10, QLatin1Char('0'))).toInt();
    });
    // Only moves the returns behind the sold items; within both parts the order of entry remains.
    std::stable_sort(grades.begin(), grades.end(), [](const Grade &a, const Grade &b) { return a.ordem < b.ordem; });
    QList<ReportRecord> linhas;
    // The sums are written only now, when no more rows can join a group. They replace the QTD
    // fields copied from the first row: 2 and 3 pieces of size 01 in two rows print as 5.
    for (Grade &g : grades) {
        g.registro.campos.insert(QStringLiteral("QUANTIDADE"), FloatToStr(g.quantidade.toDouble()));
        g.registro.campos.insert(QStringLiteral("TOTAL"), vendaDinheiro(g.total));
        for (int n = 0; n < 14; ++n)
            g.registro.campos.insert(QStringLiteral("QTD_%1").arg(n + 1, 2, 10, QLatin1Char('0')),
                                     QString::number(g.qtd[n]));
        linhas << g.registro;
    }
    return linhas;
}

// Selects the instalments of one movement in number order and adds the due date and the amount in
// words. With pix set, three deposit columns are added, which vendaDados requests only for
// document type 4. The bank slip and cheque columns are null in the select and only provide their
// field names.
QList<ReportRecord> vendaParcelas(FbDatabase &db, const MestreVenda &m, bool pix)
{
    QString sql = QStringLiteral(
        "select MOP_MOV as MOVIMENTO, MOP_NRO as PARCELA, datediff(day from MOV_DTE to MOP_DTV) as DIAS, "
        "MOP_DTV as VENCIMENTO, MOP_VLR as VALOR, MOP_FPA as FORMAPAGTO_COD, FPA_NOM as FORMAPAGTO_NOME, "
        "cast(null as varchar(3)) as CHEQUE_BANCO, cast(null as varchar(10)) as CHEQUE_AGENCIA, "
        "cast(null as varchar(20)) as CHEQUE_CONTA, cast(null as varchar(20)) as CHEQUE_NUMERO, "
        "cast(null as varchar(10)) as CHEQUE_COMPENSACAO, MOP_ADQ as REDE, MOP_BAN as BANDEIRA, "
        "cast(null as date) as BOLETO_VENCIMENTO, cast(null as numeric(15,2)) as BOLETO_VALOR, "
        "cast(null as varchar(30)) as BOLETO_NOSSO_NUMERO, cast(null as varchar(30)) as BOLETO_DOCUMENTO, "
        "cast(null as varchar(30)) as BOLETO_CODIGO_CONVENIO, cast(null as varchar(10)) as CODIGO_BANCO, "
        "cast(null as varchar(10)) as AGENCIA_CONTA_BANCO, cast(null as varchar(20)) as NUMERO_CONTA_BANCO, "
        "cast(null as varchar(60)) as NOME_BANCO, ");
    if (pix)
        sql += QStringLiteral("cast(null as varchar(20)) as PIX_DEPOSITO_CONTA, "
                              "cast(null as varchar(60)) as PIX_DEPOSITO_CONTA_NOME, "
                              "cast(null as varchar(100)) as PIX_COMPROVANTE, ");
    // Ends the column list, as the pieces before it finish with a comma. The second copy of the
    // due date is read by the callback and not passed on to the report.
    sql += QStringLiteral("MOP_DTV as DATA_VENCIMENTO from MOVIMENTOPARCELAS join MOVIMENTO on MOV_COD = MOP_MOV "
                          "left join FORMAPAGTO on FPA_COD = MOP_FPA where MOP_MOV = :MOV order by MOP_NRO");
    return LinhasRelatorio(db, sql, {{QStringLiteral("MOV"), m.codigo}}, [](FbStatement &st, ReportRecord &r) {
        r.campos.remove(QStringLiteral("DATA_VENCIMENTO"));
        // A null due date becomes an invalid date and prints as empty text. The locale is fixed,
        // so the month name is Portuguese whatever the system language, as in "5 de março de
        // 2024".
        const QDate vencimento = st.value(QStringLiteral("DATA_VENCIMENTO")).toDate();
        r.campos.insert(QStringLiteral("VENCIMENTO_EXTENSO"),
                        vencimento.isValid() ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                   .toString(vencimento, QStringLiteral("d 'de' MMMM 'de' yyyy"))
                                             : QString());
        // Spelled from the absolute value, so a negative instalment reads like a positive one; its
        // sign remains visible in VALOR only.
        r.campos.insert(QStringLiteral("VALOR_EXTENSO"),
                        ValorPorExtenso(Currency::fromVariant(st.value(QStringLiteral("VALOR"))).abs()));
    });
}

// An item's FOTO names the product's picture among the report's pictures (fetched once per product);
// it stays empty when pictures are off or the product has none.
void vendaFoto(ReportRecord &r, ReportData &dados, QHash<int, QString> &fotos, const BuscaFotoProduto &foto)
{
    // A missing or non-numeric key converts to 0, and the record keeps the empty FOTO it came
    // with.
    const int produto = r.campos.value(QStringLiteral("PRODUTO_CHAVE")).toInt();
    if (produto <= 0)
        return;
    auto it = fotos.find(produto);
    // The result is remembered even when it is an empty name, so a product without picture is not
    // fetched again for its next item.
    if (it == fotos.end()) {
        QString nome;
        QImage img;
        // An unset callback skips the fetch, and data that cannot be decoded as an image leaves
        // the name empty. Only a loaded picture is registered, so a name in FOTO has an entry in
        // imagens.
        if (foto && img.loadFromData(foto(produto, QStringLiteral("@500_375.jpg")))) {
            nome = QStringLiteral("FOTO_%1").arg(produto);
            dados.imagens.insert(nome, img);
        }
        it = fotos.insert(produto, nome);
    }
    r.campos.insert(QStringLiteral("FOTO"), *it);
}

// Assembles master, items and instalments of document types 4, 5 and 6. principal receives the
// name of the master dataset and must not be null. The photo cache lives for one call and spans
// all its sales.
ReportData vendaDados(FbDatabase &db, int tipoDocumento, const TConfiguraImpressao &job, const Propriedades &prop,
                      const PrecoReferencia &preco, QString *principal, const BuscaFotoProduto &foto)
{
    const bool preVenda = tipoDocumento == 6;
    // Types 4 and 5 have their own names and the rest falls to the pre-sale, so a further sale
    // type would need its own branch here.
    const QString mestre = tipoDocumento == 4   ? QStringLiteral("plVenda")
                           : tipoDocumento == 5 ? QStringLiteral("plVendaGrade")
                                                : QStringLiteral("plPreVenda");
    const QString nomeItens = mestre + QStringLiteral("Itens");
    const QString nomeParcelas = mestre + QStringLiteral("Parcelas");
    // vendaItens calls preco without testing it, so its absence is dealt with before any query.
    // The grid document does not use reference prices and can do without it.
    if (tipoDocumento != 5 && !preco)
        PDV_SERVICO_AUSENTE("preço de referência dos produtos");
    ReportData dados;
    QHash<int, QString> fotos;
    // Creating the datasets up front means they exist, though empty, when the condition finds no
    // sale. The pre-sale gets no instalment dataset at all.
    QList<ReportRecord> &mestres = dados.datasets[mestre];
    QList<ReportRecord> &todosItens = dados.datasets[nomeItens];
    if (!preVenda)
        dados.datasets.insert(nomeParcelas, {});
    for (MestreVenda &m : vendaMestres(db, tipoDocumento, job, prop)) {
        QList<ReportRecord> itens;
        if (tipoDocumento == 5)
            itens = vendaItensGrade(db, m);
        else
            for (const ItemVenda &i : vendaItens(db, m, preVenda, prop, preco))
                itens << i.registro;
        // The pictures must be named before the list is copied twice below, otherwise the copies
        // would keep an empty FOTO.
        for (ReportRecord &r : itens)
            vendaFoto(r, dados, fotos, foto);
        // The same rows go under their master and into the flat list that runs over all sales.
        m.registro.detalhes.insert(nomeItens, itens);
        todosItens << itens;
        if (!preVenda) {
            const QList<ReportRecord> parcelas = vendaParcelas(db, m, tipoDocumento == 4);
            m.registro.detalhes.insert(nomeParcelas, parcelas);
            dados.datasets[nomeParcelas] << parcelas;
        }
        // Appended last because the list takes a copy; details attached afterwards would be
        // missing from it.
        mestres << m.registro;
    }
    *principal = mestre;
    return dados;
}

// The label fields the templates print, by kind.
struct CampoEtiqueta {
    const char *nome;
    // Chooses the sample text in the designer only; with real data the dataset's own display text
    // is used for all kinds.
    enum Tipo { Texto, Inteiro, Moeda } tipo;
};
// Drives both the sample labels and the real ones, so a field added here appears in the two of
// them. The name must equal the one in the caller's dataset.
const CampoEtiqueta kCamposEtiqueta[] = {
    {"CODIGO", CampoEtiqueta::Texto},         {"DESCRICAO", CampoEtiqueta::Texto},
    {"APELIDO", CampoEtiqueta::Texto},        {"CODIGODESCRICAO", CampoEtiqueta::Texto},
    {"BARRA", CampoEtiqueta::Texto},          {"TAMANHO", CampoEtiqueta::Texto},
    {"MARCA", CampoEtiqueta::Texto},          {"COLECAO", CampoEtiqueta::Texto},
    {"SUBCOLECAO", CampoEtiqueta::Texto},     {"COR", CampoEtiqueta::Texto},
    {"GRADE", CampoEtiqueta::Texto},          {"OP", CampoEtiqueta::Inteiro},
    {"OPERADOR", CampoEtiqueta::Texto},       {"COMPOSICAO", CampoEtiqueta::Texto},
    {"INSTRUCAO", CampoEtiqueta::Texto},      {"PRECOATACADO", CampoEtiqueta::Texto},
    {"PRECOVAREJO", CampoEtiqueta::Texto},    {"ATACADOPROMOCAO", CampoEtiqueta::Moeda},
    {"VAREJOPROMOCAO", CampoEtiqueta::Moeda}, {"GRUPO", CampoEtiqueta::Texto},
    {"PRECOPAUTA", CampoEtiqueta::Texto},     {"PAUTAPROMOCAO", CampoEtiqueta::Moeda},
    {"PRECOPAUTA2", CampoEtiqueta::Texto},    {"PAUTAPROMOCAO2", CampoEtiqueta::Moeda},
    {"FOTO", CampoEtiqueta::Texto},
};

// One record per label: six samples in the designer, otherwise one for each row of the dataset in
// the job. Repeated rows are not merged.
QList<ReportRecord> etiquetasProduto(const TConfiguraImpressao &job)
{
    QList<ReportRecord> linhas;
    if (job.fModo == TModoImpressao::miConfigura) {
        for (int i = 0; i < 6; ++i) {
            ReportRecord r;
            for (const CampoEtiqueta &c : kCamposEtiqueta) {
                const QString nome = QString::fromLatin1(c.nome);
                // By default a sample field shows its own name, which tells the designer what is
                // placed where.
                QString valor = nome;
                // The order of the tests counts: PRECOVAREJO has to be caught before the general
                // PRECO prefix, or it would show 12,10 instead of 16,20. Whole numbers run from 1
                // to 6 over the samples, and FOTO is emptied so that it names no picture.
                if (c.tipo == CampoEtiqueta::Inteiro)
                    valor = QString::number(i + 1);
                else if (c.tipo == CampoEtiqueta::Moeda)
                    valor =
                        nome.startsWith(QLatin1String("VAREJO")) ? QStringLiteral("16,20") : QStringLiteral("12,10");
                else if (nome == QLatin1String("BARRA"))
                    valor = QStringLiteral("123465789012");
                else if (nome == QLatin1String("CODIGODESCRICAO"))
                    valor = QStringLiteral("CODIGO DESCRICAO");
                else if (nome == QLatin1String("PRECOVAREJO"))
                    valor = QStringLiteral("16,20");
                else if (nome.startsWith(QLatin1String("PRECO")))
                    valor = QStringLiteral("12,10");
                else if (nome == QLatin1String("FOTO"))
                    valor.clear();
                r.campos.insert(nome, valor);
            }
            linhas << r;
        }
        return linhas;
    }
    TClientDataSet *origem = job.fCDSEtiqueta;
    // Without a dataset, or with a closed one, the result is an empty list and not an error.
    if (!origem || !origem->Active())
        return linhas;
    // Walks the caller's own dataset, so its current row changes and it is left at the end.
    for (origem->First(); !origem->Eof(); origem->Next()) {
        ReportRecord r;
        for (const CampoEtiqueta &c : kCamposEtiqueta) {
            // A column the dataset lacks gives an empty text, so the record has the full set of
            // label fields either way.
            const TField *f = origem->FindField(QString::fromLatin1(c.nome));
            r.campos.insert(QString::fromLatin1(c.nome), f ? f->DisplayText() : QString());
        }
        linhas << r;
    }
    return linhas;
}

// Brings a postal code to the form 00000-000 from its digits alone: "1234-567" becomes 1234567, is
// padded to 01234567 and returned as "01234-567".
QString etiquetaCep(const QString &cep)
{
    QString digitos;
    for (const QChar ch : cep)
        if (ch.isDigit())
            digitos += ch;
    // Without this an empty code would be padded into eight zeros and printed.
    if (digitos.isEmpty())
        return QString();
    // Padding restores leading zeros; of a longer input the last eight digits are kept, so
    // "123456789" gives "23456-789".
    digitos = digitos.rightJustified(8, QLatin1Char('0')).right(8);
    return digitos.left(5) + QLatin1Char('-') + digitos.mid(5);
}

// Transport labels: the caller's rows as they are, or NroPaginas labels per note of the job's
// condition (the newest transport list in the designer), each with the branch as sender.
QList<ReportRecord> etiquetasTransporte(FbDatabase &db, TConfiguraImpressao &job, const Propriedades &prop)
{
    QList<ReportRecord> linhas;
    TClientDataSet *origem = job.fCDSEtiqueta;
    // An open dataset takes precedence over the job's condition, in the designer too, and even if
    // it has no rows. Its fields are passed on under their own names, without copies per page and
    // without the sender's fields.
    if (origem && origem->Active()) {
        for (origem->First(); !origem->Eof(); origem->Next()) {
            ReportRecord r;
            for (int i = 0; i < origem->FieldCount(); ++i)
                r.campos.insert(origem->Fields(i)->FieldName(), origem->Fields(i)->DisplayText());
            linhas << r;
        }
        return linhas;
    }
    // One test on the delivery street decides the whole address block: if it is filled, number,
    // district, postal code and city come from the delivery fields even where those are empty; if
    // it is blank, all come from the main address. The two are not mixed field by field.
    QString sql = QStringLiteral(
        "select NFS_NRO, NFS_DTE, NFS_QTD, NFS_PSB, MOV_SEQ, MOV_COD, MOV_OBS, MOV_DOC, NFS_TNM as TRA_RAZ, NFS_INC, "
        "CLI_RAZ, CLI_NMF, CLI_DDD, CLI_FON, CLI_DDF, CLI_FAX, CLI_DDC, CLI_CEL, CLI_EMA, FUN_NOM, CLI_ECN, CLI_EMN, "
        "CLI_EIN, CLI_EDD, CLI_EFO, CLI_EEM, "
        "case when coalesce(trim(CLI_EEN), '') <> '' then CLI_EEN else CLI_END end as CLI_EEN, "
        "case when coalesce(trim(CLI_EEN), '') <> '' then CLI_ENU else CLI_NRO end as CLI_ENU, "
        "case when coalesce(trim(CLI_EEN), '') <> '' then CLI_ECP else CLI_CPL end as CLI_ECP, "
        "case when coalesce(trim(CLI_EEN), '') <> '' then CLI_EBA else CLI_BAI end as CLI_EBA, "
        "case when coalesce(trim(CLI_EEN), '') <> '' then CLI_ECE else CLI_CEP end as CLI_ECE, "
        "case when coalesce(trim(CLI_EEN), '') <> '' then CLI_EMU else CLI_MUN end as CLI_EMU, "
        "case when coalesce(trim(CLI_EEN), '') <> '' then E.MUN_NOM else M.MUN_NOM end as MUN_ENT, "
        "case when coalesce(trim(CLI_EEN), '') <> '' then E.MUN_EST else M.MUN_EST end as MUN_EST, "
        "CLI_EPA, PAI_NOM, "
        "(select cast(coalesce(sum(NFI_QTD), 0) as numeric(15,3)) from NOTAFISCALITENS where NFI_NFS = NFS_COD) "
        "as PECAS from NOTAFISCAL "
        "left join CLIENTE on CLI_TIP = NFS_TPC and CLI_INF = NFS_INC "
        "left join MUNICIPIO M on M.MUN_COD = CLI_MUN left join MUNICIPIO E on E.MUN_COD = CLI_EMU "
        "left join PAIS on PAI_COD = CLI_EPA left join MOVIMENTO on MOV_COD = NFS_MOV "
        "left join FUNCIONARIO on FUN_COD = MOV_FUN ");
    // The designer uses the notes of the newest MINUTA. Otherwise the clause comes from
    // fWhereItens, not from fWhereCampos as with the sales, and must contain its own "where".
    sql += job.fModo == TModoImpressao::miConfigura
               ? QStringLiteral(" where NFS_MNT = (SELECT max(MNT_COD) from MINUTA) ")
               : job.fWhereItens;
    // Collects the piece counts as numbers alongside the text records, in the same order as the
    // notes.
    QList<double> pecas;
    const QList<ReportRecord> notas = LinhasRelatorio(db, sql, {}, [&](FbStatement &st, ReportRecord &) {
        pecas << Currency::fromVariant(st.value(QStringLiteral("PECAS"))).toDouble();
    });
    // Stays without fields when the branch in PRS_COD is not found; the labels are then printed
    // without a sender.
    ReportRecord remetente;
    const QList<ReportRecord> filial = LinhasRelatorio(
        db,
        QStringLiteral("select FIL_RAZ, FIL_END, FIL_NRO, FIL_CPL, FIL_BAI, MUN_NOM as FIL_MUN, MUN_EST as FIL_UF, "
                       "FIL_CEP, FIL_DDD, FIL_FON from FILIAL left join MUNICIPIO on MUN_COD = FIL_MUN "
                       "where FIL_COD = :FIL"),
        {{QStringLiteral("FIL"), prop.inteiro(QStringLiteral("PRS_COD"))}});
    if (!filial.isEmpty()) {
        remetente = filial.first();
        remetente.campos.insert(QStringLiteral("FIL_CEP"),
                                etiquetaCep(remetente.campos.value(QStringLiteral("FIL_CEP"))));
        // Area code and number joined as in "(11)12345678", with no space between them.
        remetente.campos.insert(QStringLiteral("FIL_FONE"),
                                QLatin1Char('(') + remetente.campos.value(QStringLiteral("FIL_DDD")) + QLatin1Char(')')
                                    + remetente.campos.value(QStringLiteral("FIL_FON")));
    }
    // A page count of 0 means one label per piece, taken from the first note and used for every
    // note: 7 pieces there give 7 labels each. The value is written back into the job, which is
    // why the job is passed as a non-const reference.
    if (job.fNroPaginas == 0 && !pecas.isEmpty())
        job.fNroPaginas = int(std::lround(pecas.first()));
    for (const ReportRecord &nota : notas) {
        ReportRecord r = nota;
        // The sender is copied into each note's record; on an equal name the branch's value would
        // replace the note's.
        for (auto it = remetente.campos.cbegin(); it != remetente.campos.cend(); ++it)
            r.campos.insert(it.key(), it.value());
        // A count of zero or less, as with a first note without pieces, produces no labels.
        for (int i = 0; i < job.fNroPaginas; ++i)
            linhas << r;
    }
    return linhas;
}

} // namespace

namespace ImpressaoVenda {

// Names the document types that Dados can build. A type added to one of the two must be added to
// the other, because Dados does not check and treats an unknown type as a sale document.
bool TemDados(int tipoDocumento)
{
    return tipoDocumento == 4 || tipoDocumento == 5 || tipoDocumento == 6 || tipoDocumento == 20
           || tipoDocumento == 212;
}

// Selects the builder and reports the main dataset's name through principal, which must point to a
// string. The price and photo callbacks matter only to the sale documents; job can come back
// changed, as the transport labels may set its page count.
ReportData Dados(FbDatabase &db, int tipoDocumento, TConfiguraImpressao &job, const Propriedades &prop,
                 const PrecoReferencia &preco, QString *principal, const BuscaFotoProduto &foto)
{
    if (tipoDocumento == 20) {
        ReportData dados;
        dados.datasets.insert(QStringLiteral("plEtiqueta"), etiquetasProduto(job));
        *principal = QStringLiteral("plEtiqueta");
        return dados;
    }
    if (tipoDocumento == 212) {
        ReportData dados;
        dados.datasets.insert(QStringLiteral("plEtqTransporte"), etiquetasTransporte(db, job, prop));
        *principal = QStringLiteral("plEtqTransporte");
        return dados;
    }
    return vendaDados(db, tipoDocumento, job, prop, preco, principal, foto);
}

// Gives the settlement deadline of consigned goods as a sentence, or an empty text when the
// situation is not "R", the issue date is invalid or the kind of deadline is neither "D" nor "M".
QString PrazoRemessa(const QString &situacao, const QDate &emissao, const QString &tipoPrazo, int dias)
{
    if (situacao != QLatin1String("R") || !emissao.isValid())
        return QString();
    QDate prazo;
    // Kind "D" counts days from the issue, so 25 March with 10 days gives 4 April; zero or
    // negative days give no deadline. Kind "M" ignores dias and takes the last day of the month of
    // issue, 29 February for a sale on 10 February of a leap year.
    if (tipoPrazo == QLatin1String("D") && dias > 0)
        prazo = emissao.addDays(dias);
    else if (tipoPrazo == QLatin1String("M"))
        prazo = QDate(emissao.year(), emissao.month(), emissao.daysInMonth());
    else
        return QString();
    return QStringLiteral("Prazo máximo do acerto até: ") + prazo.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace ImpressaoVenda
