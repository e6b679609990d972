/*
 * Builds the stock per branch and size of one product or model and reconciles it with the branch's
 * own database. PreparaProduto or PreparaModelo lays out the dataset first, because later steps
 * match columns by name. The rows then come either from the head-office database or from the API,
 * where ConsultaRetaguarda fetches them and CopiaResposta stores them. The Corrige methods next
 * overwrite the own branch's figures with local ones, and CalculaSaldo derives the product totals
 * last, from whatever the earlier steps left in the row. Sizes run from 1 to 14 throughout.
 */
#include <queries/conestoquefilial_rules.h>

#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>

namespace {

// Two-digit suffix of the size columns: 1 gives "01" and 14 gives "14". Column names in the SQL
// and field names in the datasets are both built with it, so the two sides meet only while the
// padding stays the same.
QString tamanho(int t)
{
    return QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
}

// "PRL_Q01 - PRL_R01 as PRL_Q01, ...": the stock of each size net of what is reserved.
QString estoqueLiquido()
{
    // A single arg call replaces all three %1 marks, so size 3 yields "PRL_Q03 - PRL_R03 as
    // PRL_Q03, ". The alias keeps the plain stock name, which lets carrega find the field.
    QString s;
    for (int t = 1; t <= 14; ++t)
        s += QStringLiteral("PRL_Q%1 - PRL_R%1 as PRL_Q%1, ").arg(tamanho(t));
    // The text ends in a comma and a space, so the caller must put another column right after it.
    return s + QStringLiteral("PRL_QTP - PRL_QTR as PRL_QTP, ");
}

// The size label columns GRD_G01 to GRD_G14. The pre-sale half of the model query uses this list
// both in its select and in its group by, so the two cannot drift apart.
QString rotulos()
{
    QStringList l;
    for (int t = 1; t <= 14; ++t)
        l << QStringLiteral("GRD_G%1").arg(tamanho(t));
    return l.join(QStringLiteral(", "));
}

// Stock net of reservations above 0 in total or in some size, as one parenthesised test.
QString estoquePositivo()
{
    // Sizes are tested as well as the total because they can cancel out: +3 in one size and -3 in
    // another total 0, yet the branch still passes. A branch with no stock record has nulls here,
    // which no comparison accepts. The parentheses keep the "or" chain from breaking the
    // conditions joined around it.
    QStringList l{QStringLiteral("PRL_QTP - PRL_QTR > 0")};
    for (int t = 1; t <= 14; ++t)
        l << QStringLiteral("PRL_Q%1 - PRL_R%1 > 0").arg(tamanho(t));
    return QLatin1Char('(') + l.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The pre-sale sums of one kind for the row's branch and product: PVM (pre-sales out), PVD
// (returns within pre-sales), PVP (pre-sale orders).
QString somasPreVenda(const QString &prefixo, const QString &condicao)
{
    // A correlated subquery: PRO_EMP, PRO_COD and FIL_COD come from the enclosing select, so this
    // text works only inside a query that has PRODUTO and FILIAL. With no matching pre-sale the
    // sum is null, which CalculaSaldo later counts as 0.
    const QString base =
        QStringLiteral("(select sum(%1) from PREVENDA inner join PREVENDAITENS on PVI_EMP = PVE_EMP and "
                       "PVI_FIL = PVE_FIL and PVI_PVE = PVE_COD where PVE_EMP = PRO_EMP and PVE_FIL = "
                       "FIL_COD and PVI_PRO = PRO_COD and %2) as %3");
    QStringList l;
    // For prefix PVM and size 1 this gives the sum of PVI_Q01 as PVM_Q01, the field name
    // PreparaProduto creates.
    for (int t = 1; t <= 14; ++t)
        l << base.arg(QStringLiteral("PVI_Q") + tamanho(t), condicao, prefixo + QStringLiteral("_Q") + tamanho(t));
    l << base.arg(QStringLiteral("PVI_QTD"), condicao, prefixo + QStringLiteral("_QTD"));
    return l.join(QStringLiteral(", "));
}

// The total is optional because the stock's own total is named PRL_QTP, not PRL_QTD, and is added
// by the caller.
void adicionaTamanhos(TClientDataSet &ds, const QString &prefixo, bool total)
{
    for (int t = 1; t <= 14; ++t)
        ds.AddField(prefixo + QStringLiteral("_Q") + tamanho(t), ftLargeint);
    if (total)
        ds.AddField(prefixo + QStringLiteral("_QTD"), ftCurrency);
}

// The labels travel with each row as hidden fields, since the size grid belongs to the product and
// is not fixed for the screen.
void adicionaRotulos(TClientDataSet &ds)
{
    for (int t = 1; t <= 14; ++t)
        ds.AddField(QStringLiteral("GRD_G") + tamanho(t), ftString, 10)->SetVisible(false);
}

// The statement's rows appended to the result by column name.
void carrega(FbStatement &st, TClientDataSet &ds)
{
    const QList<FbColumn> &colunas = st.columns();
    while (st.next()) {
        ds.Append();
        // Columns without a field of the same name are skipped silently, so a misspelt alias shows
        // up as an empty field and not as an error.
        for (int c = 0; c < colunas.size(); ++c)
            if (TField *f = ds.FindField(colunas.at(c).name))
                f->SetValue(st.value(c));
        ds.Post();
    }
}

// Values are bound by position from 0, so the list must follow the order of the question marks in
// the finished SQL text.
void executa(FbStatement &st, const QVariantList &parametros)
{
    for (int i = 0; i < parametros.size(); ++i)
        st.setParam(i, parametros.at(i));
    st.execute();
}

// A missing field and a null both count as 0, which lets CalculaSaldo add up rows where the outer
// joins or the sums found nothing.
qint64 inteiro(const TField *f)
{
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}
Currency moeda(const TField *f)
{
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// The local pre-sales of the product by origin, each size counted positive for state 'S' and
// negative otherwise.
QString preVendasLocais(const QString &colunas, const QString &condicao, const QString &grupo)
{
    // The aliases Q01 to Q14 and QTD are the names escreveTamanhos reads. For example, 5 out with
    // 'S' and 2 back with another state give 3.
    QStringList somas;
    for (int t = 1; t <= 14; ++t)
        somas << QStringLiteral("sum(iif(MOI_SIT = 'S', 1, -1) * coalesce(MOI_Q%1, 0)) as Q%1").arg(tamanho(t));
    somas << QStringLiteral("sum(iif(MOI_SIT = 'S', 1, -1) * coalesce(MOI_QTD, 0)) as QTD");
    // The four texts are replaced in one arg call, so a percent sign inside one of them is not
    // taken for a mark. The last one ends the statement, which is why a caller can append an
    // "order by" to its grouping.
    return QStringLiteral("select %1, %2 from MOVIMENTO left join MOVIMENTOITENS on MOI_MOV = MOV_COD left join "
                          "PRODUTO on PRO_COD = MOI_PRO where MOV_MOT = 2 and %3 group by %4")
        .arg(colunas, somas.join(QStringLiteral(", ")), condicao, grupo);
}

// Writes the 14 sizes and the total of the current row, which must already be in edit mode;
// posting is left to the caller. Without a statement everything becomes 0. The total's suffix is a
// parameter because the pre-sale groups use _QTD and the stock group _QTP.
void escreveTamanhos(TClientDataSet &ds, const QString &prefixo, const FbStatement *st, bool negado,
                     const QString &total = QStringLiteral("_QTD"))
{
    const int sinal = negado ? -1 : 1;
    for (int t = 1; t <= 14; ++t)
        ds.FieldByName(prefixo + QStringLiteral("_Q") + tamanho(t))
            ->SetAsLargeInt(st ? sinal * st->value(QStringLiteral("Q") + tamanho(t)).toLongLong() : 0);
    ds.FieldByName(prefixo + total)
        ->SetAsCurrency(st ? Currency::fromVariant(st->value(QStringLiteral("QTD"))) * sinal : Currency());
}

} // namespace

// Takes the values once from the properties, so a later change to them is not seen until the
// configuration is read again.
ConfigEstoqueFilial ConfigEstoqueFilial::Le(const Propriedades &prop)
{
    ConfigEstoqueFilial c;
    c.apiw = prop.texto(QStringLiteral("PRS_APIW"));
    c.dfp = prop.texto(QStringLiteral("PRS_DFP"));
    c.urce = prop.texto(QStringLiteral("PRS_URCE"));
    c.rcef = prop.texto(QStringLiteral("PRS_RCEF"));
    c.vfp = prop.texto(QStringLiteral("PRS_VFP"));
    c.cod = prop.inteiro(QStringLiteral("PRS_COD"));
    c.dcs = prop.inteiro(QStringLiteral("PRS_DCS"));
    c.retaguarda = ParametroRetaguarda::DaInstalacao(prop.texto(QStringLiteral("PRS_IPS")),
                                                     prop.inteiro(QStringLiteral("PRS_APIP")));
    return c;
}

// The API settings are held apart from the configuration because ConsultaRetaguarda writes the
// branch, the token and the last status into them.
ConEstoqueFilialRules::ConEstoqueFilialRules(FbDatabase &local, const ConfigEstoqueFilial &config)
    : m_local(local), m_config(config), m_retaguarda(config.retaguarda)
{
}

// Pads a short numeric reference with zeros on the left: "12" with 6 digits becomes "000012". One
// that already has the full length, or more, is returned unchanged.
QString ConEstoqueFilialRules::CompletaReferencia(const QString &referencia, int digitos)
{
    if (referencia.size() >= digitos)
        return referencia;
    return QStringLiteral("%1").arg(referencia.trimmed().toLongLong(), digitos, 10, QLatin1Char('0'));
}

// Looks for the whole reference, ignoring case, in the local database and takes the first row
// found. Both statements select reference, name and code in the same order, so one line can build
// the result for either type. No match gives nullopt.
std::optional<SelecaoEstoque> ConEstoqueFilialRules::Localiza(TipoEstoqueFilial tipo, const QString &referencia) const
{
    const QString sql = tipo == TipoEstoqueFilial::Produto
                            ? QStringLiteral("select PRO_CCP, PRO_NOM, PRO_COD from PRODUTO where upper(PRO_CCP) = ?")
                            : QStringLiteral("select MDL_CCP, MDL_NOM, MDL_COD from MODELO where upper(MDL_CCP) = ?");
    FbStatement st(m_local.readTransaction(), sql);
    st.setParam(0, referencia.toUpper());
    st.execute();
    if (!st.next())
        return std::nullopt;
    return SelecaoEstoque{st.value(0).toString(), st.value(1).toString(), st.value(2).toInt()};
}

// An empty list means no restriction, not "no branch". The limit applies only in mode "N" with
// urce set to "S".
QList<int> ConEstoqueFilialRules::RestricaoFiliais(const QString &modo) const
{
    if (modo != QLatin1String("N") || m_config.urce != QLatin1String("S"))
        return {};
    // The own branch always goes in first, whatever the configured list says. With cod 3 and rcef
    // "5,x,7" the result is 3, 5, 7, and "x" is only logged.
    QList<int> filiais{m_config.cod};
    for (const QString &parte : m_config.rcef.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int filial = parte.trimmed().toInt(&ok);
        if (ok)
            filiais << filial;
        else
            qWarning().noquote() << "PRS_RCEF: filial inválida ignorada:" << parte;
    }
    return filiais;
}

// Adds one question mark and one bound value per branch, so text and parameters grow together. For
// branches 3 and 5 the text is " and FIL_COD in (?, ?) ". Without a restriction neither is
// touched.
QString ConEstoqueFilialRules::restricao(const QString &modo, QVariantList &parametros) const
{
    const QList<int> filiais = RestricaoFiliais(modo);
    if (filiais.isEmpty())
        return QString();
    QStringList marcas;
    for (int f : filiais) {
        marcas << QStringLiteral("?");
        parametros << f;
    }
    return QStringLiteral(" and FIL_COD in (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(") ");
}

// Mode "S" narrows the result to branch 1, and only if it has stock. Any other mode, the empty one
// included, lists the branches with stock.
QString ConEstoqueFilialRules::testeFilial(const QString &modo, QVariantList &parametros) const
{
    if (modo == QLatin1String("S"))
        return QStringLiteral(" and FIL_COD = 1 and ") + estoquePositivo();
    // The own branch is let through even without stock, so that CorrigeFilialPropria finds a row
    // to put the local figures in. The value is appended here because its question mark follows
    // those of restricao.
    parametros << m_config.cod;
    return QStringLiteral(" and (FIL_COD = ? or ") + estoquePositivo() + QLatin1Char(')');
}

// Must run before a product query or CopiaResposta, since both fill existing fields only. The old
// layout is closed and cleared first, so calling it again starts from an empty dataset.
void ConEstoqueFilialRules::PreparaProduto(TClientDataSet &ds)
{
    ds.Close();
    ds.ClearFields();
    TField *cod = ds.AddField(QStringLiteral("FIL_COD"), ftInteger);
    cod->SetDisplayLabel(QStringLiteral("Código"));
    cod->SetDisplayWidth(6);
    TField *ape = ds.AddField(QStringLiteral("FIL_APE"), ftString, 60);
    ape->SetDisplayLabel(QStringLiteral("Apelido"));
    ape->SetDisplayWidth(59);
    adicionaTamanhos(ds, QStringLiteral("PRL"), false);
    ds.AddField(QStringLiteral("PRL_QTP"), ftCurrency);
    adicionaRotulos(ds);
    ds.AddField(QStringLiteral("IMAGEMFRENTE"), ftBlob);
    ds.AddField(QStringLiteral("IMAGEMCOSTA"), ftBlob);
    adicionaTamanhos(ds, QStringLiteral("PVM"), true);
    adicionaTamanhos(ds, QStringLiteral("PVP"), true);
    // The TOT_ fields stay empty after loading; CalculaSaldo fills them.
    for (int t = 1; t <= 14; ++t) {
        TField *f = ds.AddField(QStringLiteral("TOT_Q") + tamanho(t), ftLargeint);
        f->SetDisplayWidth(5);
        f->SetDisplayFormat(QStringLiteral("#"));
    }
    TField *total = ds.AddField(QStringLiteral("TOT_QTD"), ftLargeint);
    total->SetDisplayLabel(QStringLiteral("Quantidade"));
    total->SetDisplayWidth(10);
    ds.AddField(QStringLiteral("MDL_OBE"), ftMemo);
    ds.AddField(QStringLiteral("PRS_CESM"), ftString, 1);
    adicionaTamanhos(ds, QStringLiteral("PVD"), true);
    // Visibility is settled in one pass at the end, so a field added above stays hidden unless it
    // is named here or starts with TOT_.
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const QString nome = ds.Fields(i)->FieldName();
        ds.Fields(i)->SetVisible(nome == QLatin1String("FIL_COD") || nome == QLatin1String("FIL_APE")
                                 || nome.startsWith(QLatin1String("TOT_")));
    }
    ds.CreateDataSet();
}

// One row stands for a kind, a branch and a colour. Unlike the product layout it has no PVM, PVD,
// PVP or TOT_ fields: pre-sales arrive as rows of their own, told apart by TIPO, so CalculaSaldo
// cannot be run on it.
void ConEstoqueFilialRules::PreparaModelo(TClientDataSet &ds)
{
    ds.Close();
    ds.ClearFields();
    ds.AddField(QStringLiteral("TIPO"), ftString, 20)->SetDisplayLabel(QStringLiteral("Tipo"));
    ds.AddField(QStringLiteral("FILIAL"), ftString, 60)->SetDisplayLabel(QStringLiteral("Filial"));
    ds.AddField(QStringLiteral("COR"), ftString, 60)->SetDisplayLabel(QStringLiteral("Cor"));
    for (int t = 1; t <= 14; ++t) {
        TField *f = ds.AddField(QStringLiteral("PRL_Q") + tamanho(t), ftLargeint);
        f->SetDisplayLabel(QStringLiteral("     "));
        f->SetDisplayWidth(4);
        f->SetDisplayFormat(QStringLiteral(",#"));
    }
    ds.AddField(QStringLiteral("PRL_QTP"), ftCurrency)->SetDisplayLabel(QStringLiteral("Quantidade"));
    adicionaRotulos(ds);
    for (const char *nome : {"IMAGEMFRENTE", "IMAGEMCOSTA"})
        ds.AddField(QLatin1String(nome), ftBlob)->SetVisible(false);
    // Hidden, but needed: FIL_COD, PRO_COR and TIPO together are the key by which
    // CorrigeModeloFilialPropria finds its rows.
    ds.AddField(QStringLiteral("FIL_COD"), ftInteger)->SetVisible(false);
    for (const char *nome : {"IMAGEMFRENTE_PRO", "IMAGEMCOSTA_PRO"})
        ds.AddField(QLatin1String(nome), ftBlob)->SetVisible(false);
    ds.AddField(QStringLiteral("PRO_COR"), ftInteger)->SetVisible(false);
    ds.AddField(QStringLiteral("MDL_OBE"), ftMemo)->SetVisible(false);
    ds.AddField(QStringLiteral("PRS_CESM"), ftString, 1)->SetVisible(false);
    ds.CreateDataSet();
}

// Two outcomes must be kept apart: a property that is not there gives an empty mode, which never
// restricts the branches, while a failed read gives "N", which can.
QString ConEstoqueFilialRules::ModoMatriz(FbDatabase &matriz)
{
    try {
        FbStatement st(matriz.readTransaction(),
                       QStringLiteral("select PRP_CHA as PRS_CESM from PROPRIEDADE where PRP_COD = 'PRS_CESM' "));
        st.execute();
        return st.next() ? st.value(0).toString().trimmed() : QString();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Estoque filiais: modo de estoque da matriz ilegível:" << errorText(e);
        return QStringLiteral("N");
    }
}

// The note is an extra, so a failure is logged and gives an empty text instead of stopping the
// query. A product reaches it through its model.
QString ConEstoqueFilialRules::ObservacaoEcommerce(FbDatabase &matriz, TipoEstoqueFilial tipo, int codigo)
{
    try {
        FbStatement st(matriz.readTransaction(),
                       tipo == TipoEstoqueFilial::Produto
                           ? QStringLiteral("select MDL_OBE from PRODUTO inner join MODELO on MDL_EMP = PRO_EMP and "
                                            "MDL_COD = PRO_MDL where PRO_COD = ?")
                           : QStringLiteral("select MDL_OBE from MODELO where MDL_EMP = 1 and MDL_COD = ?"));
        st.setParam(0, codigo);
        st.execute();
        return st.next() ? st.value(0).toString() : QString();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Estoque filiais: observação de e-commerce ilegível:" << errorText(e);
        return QString();
    }
}

// Lists one row per branch for the product. MDL_OBE and PRS_CESM come back null here;
// ObservacaoEcommerce and ModoMatriz read those two values on their own.
void ConEstoqueFilialRules::ConsultaProdutoMatriz(FbDatabase &matriz, int codigo, const QString &modo,
                                                  TClientDataSet &ds) const
{
    // Goes into the SQL as text, in both picture joins, while the product code is bound as a
    // parameter.
    const QString chave = m_config.chaveImagem();
    QVariantList parametros{codigo};
    QString sql =
        QStringLiteral("select FIL_COD, FIL_APE, ") + estoqueLiquido() + rotulos()
        + QStringLiteral(", IMF.IMG_BLO as IMAGEMFRENTE, IMC.IMG_BLO as IMAGEMCOSTA, ")
        + somasPreVenda(QStringLiteral("PVM"), QStringLiteral("PVE_TIP = 1 and PVI_SIT = 'S'")) + QStringLiteral(", ")
        + somasPreVenda(QStringLiteral("PVD"), QStringLiteral("PVE_TIP = 1 and PVI_SIT = 'E'")) + QStringLiteral(", ")
        + somasPreVenda(QStringLiteral("PVP"), QStringLiteral("PVE_TIP = 2"))
        + QStringLiteral(
              ", cast(null as blob sub_type 1) as MDL_OBE, cast(null as char(1)) as PRS_CESM from PRODUTO left "
              "join GRADE on GRD_COD = PRO_GRD left join FILIAL on FIL_EMP = PRO_EMP left join PRODUTOLOCAL on "
              "PRL_EMP = PRO_EMP and PRL_PRO = PRO_COD and PRL_FIL = FIL_COD and PRL_LCD = 1 left join IMAGEM "
              "IMF on IMF.IMG_EMP = PRO_EMP and IMF.IMG_INT = %1 and IMF.IMG_ORI = 2 left join IMAGEM IMC on "
              "IMC.IMG_EMP = PRO_EMP and IMC.IMG_INT = %1 and IMC.IMG_ORI = 3 where PRO_EMP = 1 and PRO_COD = ?")
              .arg(chave);
    // These two calls must stay in this order, because each appends its text and its values at the
    // same time.
    sql += restricao(modo, parametros);
    sql += testeFilial(modo, parametros);
    FbStatement st(matriz.readTransaction(), sql);
    executa(st, parametros);
    // Emptied only after the statement has run, so a query that throws leaves the former rows in
    // place.
    ds.EmptyDataSet();
    carrega(st, ds);
}

// Returns stock rows for each branch and product of the model and, if asked for, adds pre-sale
// rows with negative quantities, so that summing a branch and colour gives what is left.
void ConEstoqueFilialRules::ConsultaModeloMatriz(FbDatabase &matriz, int codigo, const QString &modo, bool preVendas,
                                                 TClientDataSet &ds) const
{
    // Branch 3 named "Centro" becomes "03 - Centro". The coalesce matters because joining a null
    // name would make the whole text null.
    const QString filial =
        QStringLiteral("cast(iif(FIL_COD < 10, '0', '') || FIL_COD || ' - ' || coalesce(FIL_APE, '') "
                       "as varchar(60))");
    // Colour 7 named "AZUL" becomes "0007 - AZUL". The mark is the length to keep, which differs
    // between the two halves of the union.
    const QString cor = QStringLiteral("cast(substring(trim(lpad(cast(PRO_COR as varchar(10)), 4, '0') || ' - ' || "
                                       "coalesce(COR_NOM, '')) from 1 for %1) as varchar(60))");
    const QString imagens = QStringLiteral(
        " left join IMAGEM IMF on IMF.IMG_EMP = PRO_EMP and IMF.IMG_INT = PRO_MDL and IMF.IMG_ORI = 2 left join IMAGEM "
        "IMC on IMC.IMG_EMP = PRO_EMP and IMC.IMG_INT = PRO_MDL and IMC.IMG_ORI = 3 left join IMAGEM IPF on "
        "IPF.IMG_EMP = PRO_EMP and IPF.IMG_INT = PRO_COD and IPF.IMG_ORI = 12 left join IMAGEM IPC on IPC.IMG_EMP = "
        "PRO_EMP and IPC.IMG_INT = PRO_COD and IPC.IMG_ORI = 13");
    QVariantList parametros{codigo};
    QString sql =
        QStringLiteral("select cast('ESTOQUE' as varchar(20)) as TIPO, ") + filial + QStringLiteral(" as FILIAL, ")
        + cor.arg(60) + QStringLiteral(" as COR, ") + estoqueLiquido() + rotulos()
        + QStringLiteral(", IMF.IMG_BLO as IMAGEMFRENTE, IMC.IMG_BLO as IMAGEMCOSTA, IPF.IMG_BLO as "
                         "IMAGEMFRENTE_PRO, IPC.IMG_BLO as IMAGEMCOSTA_PRO, FIL_COD, PRO_COR, cast(null as blob "
                         "sub_type 1) as MDL_OBE, cast(null as char(1)) as PRS_CESM from PRODUTO left join GRADE "
                         "on GRD_COD = PRO_GRD left join FILIAL on FIL_EMP = PRO_EMP left join PRODUTOLOCAL on "
                         "PRL_EMP = PRO_EMP and PRL_PRO = PRO_COD and PRL_FIL = FIL_COD and PRL_LCD = 1 left join "
                         "COR on COR_COD = PRO_COR")
        + imagens + QStringLiteral(" where PRO_EMP = 1 and PRO_MDL = ?");
    sql += restricao(modo, parametros);
    sql += testeFilial(modo, parametros);
    // The test before this lets the own branch through even without a stock record; this drops
    // such products, so the model shows no blank rows.
    sql += QStringLiteral(" and PRL_FIL is not null");
    if (preVendas) {
        // Pictures cannot be grouped: the pre-sale rows carry none, the stock rows do.
        QStringList somas;
        for (int t = 1; t <= 14; ++t)
            somas << QStringLiteral("-sum(PVI_Q%1) as PRL_Q%1").arg(tamanho(t));
        somas << QStringLiteral("-sum(PVI_QTD) as PRL_QTP");
        // Both halves must list the same columns in the same order. The TIPO texts must also
        // match, letter for letter, those sought in CorrigeModeloFilialPropria.
        sql += QStringLiteral(" union all select iif(PVE_TIP = 1, cast('PRÉ-VENDA' as varchar(20)), "
                              "cast('PRÉ-VENDA PEDIDO' as varchar(20))) as TIPO, ")
               + filial + QStringLiteral(" as FILIAL, ") + cor.arg(35) + QStringLiteral(" as COR, ")
               + somas.join(QStringLiteral(", ")) + QStringLiteral(", ") + rotulos()
               + QStringLiteral(
                   ", cast(null as blob) as IMAGEMFRENTE, cast(null as blob) as IMAGEMCOSTA, cast(null as blob) "
                   "as IMAGEMFRENTE_PRO, cast(null as blob) as IMAGEMCOSTA_PRO, FIL_COD, PRO_COR, cast(null as "
                   "blob sub_type 1) as MDL_OBE, cast(null as char(1)) as PRS_CESM from PREVENDA inner join "
                   "PREVENDAITENS on PVI_EMP = PVE_EMP and PVI_FIL = PVE_FIL and PVI_PVE = PVE_COD inner join "
                   "PRODUTO on PRO_EMP = PVI_EMP and PRO_COD = PVI_PRO left join COR on COR_COD = PRO_COR left "
                   "join GRADE on GRD_COD = PRO_GRD left join FILIAL on FIL_EMP = PVE_EMP and FIL_COD = PVE_FIL "
                   "where PVE_EMP = 1 and PRO_MDL = ?");
        // The second half has its own question marks, so the model code and the branch restriction
        // are bound a second time, in the order of the text.
        parametros << codigo;
        sql += restricao(modo, parametros);
        // The closing "order by" covers the whole union: by branch text, then by kind. Without
        // pre-sales the rows come in no set order.
        sql += QStringLiteral(" group by 1, 2, 3, ") + rotulos() + QStringLiteral(", FIL_COD, PRO_COR order by 2, 1");
    }
    FbStatement st(matriz.readTransaction(), sql);
    executa(st, parametros);
    ds.EmptyDataSet();
    carrega(st, ds);
}

// Returns the rows or throws; an empty list is a valid answer meaning there is no stock. The query
// values travel as request headers, not in the address or a body.
std::optional<QJsonArray> ConEstoqueFilialRules::ConsultaRetaguarda(int tipo, int tipoEstoque, const QString &codigo)
{
    m_retaguarda.filial = m_config.cod;
    // Logs in anew on each call. If that yields no token, the one already held is kept and sent.
    const QString login = ClienteFotoRetaguarda::Auth(m_retaguarda);
    if (!login.trimmed().isEmpty())
        m_retaguarda.token = login;
    TUtilEndpoint::Pedido pedido;
    pedido.metodo = "GET";
    pedido.url = m_retaguarda.url + QStringLiteral("/dideduvu/estoque/");
    pedido.timeoutMs = m_retaguarda.timeoutMs;
    pedido.arquivoCA = m_retaguarda.arquivoCA;
    // Blank values send no header at all, so an empty code is left out and not sent as an empty
    // string.
    const auto cabecalho = [&pedido](const char *nome, const QString &valor) {
        if (!valor.trimmed().isEmpty())
            pedido.cabecalhos << QByteArray(nome) + ": " + valor.toUtf8();
    };
    cabecalho("tipo", QString::number(tipo));
    cabecalho("fil", QString::number(m_config.cod));
    cabecalho("produto", codigo);
    cabecalho("tipoEstoque", QString::number(tipoEstoque));
    if (!m_retaguarda.token.trimmed().isEmpty())
        cabecalho("Authorization", QStringLiteral("Bearer ") + m_retaguarda.token);
    cabecalho("Content-Type", QStringLiteral("application/json"));
    cabecalho("Accept-Charset", QStringLiteral("utf-8, *;q=0.8"));
    cabecalho("Accept", QStringLiteral("application/json, text/plain; q=0.9, text/html;q=0.8,"));
    const RespostaHttp r = TUtilEndpoint::DoRequest(pedido);
    // Status 0 means there was no HTTP answer, so the transport's error text is shown in place of
    // a status line.
    if (r.status == 0)
        throw PdvError(QStringLiteral("Não foi possível se conectar a API.\r") + r.erro);
    // An error document is no stock: its status is the answer.
    if (r.status < 200 || r.status > 299)
        throw PdvError(r.linhaStatus.isEmpty() ? QString::number(r.status) : r.linhaStatus);
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(r.corpo, &erro);
    // A reply that is no list of rows is no stock either: an empty grid would say "none".
    if (erro.error != QJsonParseError::NoError)
        throw PdvError(QStringLiteral("Resposta da API não é um JSON válido: ") + erro.errorString());
    m_retaguarda.stCode = r.status;
    m_retaguarda.stText = r.linhaStatus;
    if (!doc.isArray())
        throw PdvError(QStringLiteral("Resposta da API não é uma lista de estoque."));
    return doc.array();
}

// Appends without emptying the dataset, so the caller must start from a freshly prepared one. Keys
// are matched to fields by name and unknown ones are ignored.
void ConEstoqueFilialRules::CopiaResposta(const QJsonArray &linhas, TClientDataSet &ds)
{
    for (const QJsonValue &v : linhas) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        ds.Append();
        for (auto it = o.begin(); it != o.end(); ++it) {
            TField *f = ds.FindField(it.key());
            // A null leaves the field null, as a database row would, and the balance later reads
            // it as 0.
            if (!f || it.value().isNull() || it.value().isUndefined())
                continue;
            // Pictures come as base64 text in JSON and are decoded here. The numeric branches go
            // through a variant, so a quantity sent as the text "12" is read just like the number
            // 12.
            if (f->DataType() == ftBlob)
                f->SetValue(QByteArray::fromBase64(it.value().toString().toLatin1()));
            else if (f->DataType() == ftString || f->DataType() == ftMemo)
                f->SetAsString(it.value().toVariant().toString());
            else if (f->DataType() == ftCurrency)
                f->SetAsCurrency(Currency::fromDouble(it.value().toVariant().toDouble()));
            else
                f->SetAsLargeInt(it.value().toVariant().toLongLong());
        }
        ds.Post();
    }
}

// Replaces the own branch's figures in the product result with those of the local database. Locate
// leaves the cursor on that row and each later edit relies on it, so nothing here may move it. If
// the branch is not in the result, nothing changes.
void ConEstoqueFilialRules::CorrigeFilialPropria(TClientDataSet &ds, const QString &referencia, int codigo,
                                                 bool preVendas) const
{
    if (!ds.Locate(QStringLiteral("FIL_COD"), QVariantList{m_config.cod}))
        return;
    FbTransaction &t = m_local.readTransaction();
    {
        QStringList colunas;
        for (int i = 1; i <= 14; ++i)
            colunas << QStringLiteral("PRO_Q") + tamanho(i);
        FbStatement st(t, QStringLiteral("select %1, PRO_QTD from PRODUTO where upper(PRO_CCP) = ?")
                              .arg(colunas.join(QStringLiteral(", "))));
        st.setParam(0, referencia.trimmed().toUpper());
        st.execute();
        if (st.next()) {
            ds.Edit();
            // The select lists the 14 sizes first, so size i is column i - 1 and the total is
            // column 14.
            for (int i = 1; i <= 14; ++i)
                ds.FieldByName(QStringLiteral("PRL_Q") + tamanho(i))->SetAsLargeInt(st.value(i - 1).toLongLong());
            ds.FieldByName(QStringLiteral("PRL_QTP"))->SetAsCurrency(Currency::fromVariant(st.value(14)));
            ds.Post();
        }
    }
    if (!preVendas)
        return;
    // Cleared first because the local query returns no row for a kind without movements, and the
    // figure loaded earlier would otherwise remain.
    ds.Edit();
    for (const char *prefixo : {"PVM", "PVP", "PVD"})
        escreveTamanhos(ds, QLatin1String(prefixo), nullptr, false);
    ds.Post();
    for (const char *situacao : {"S", "E"}) {
        const bool saida = QLatin1String(situacao) == QLatin1String("S");
        FbStatement st(t, preVendasLocais(QStringLiteral("MOV_ORI"), QStringLiteral("PRO_COD = ? and MOI_SIT = ?"),
                                          QStringLiteral("MOV_ORI")));
        st.setParam(0, codigo);
        st.setParam(1, QLatin1String(situacao));
        st.execute();
        while (st.next()) {
            const bool preVenda = st.value(0).toInt() == 1;
            ds.Edit();
            // Returns come out of the local sum negative: 2 pieces back give -2, and the sign is
            // turned so that PVD holds 2. CalculaSaldo expects it positive, since it adds PVD and
            // subtracts PVM.
            escreveTamanhos(ds, QLatin1String(preVenda ? (saida ? "PVM" : "PVD") : "PVP"), &st, !saida);
            ds.Post();
        }
    }
}

// Does the same for a model, where the own branch has a row per colour and kind. Only rows already
// in the result are corrected; none is added for a colour or kind that is not there.
void ConEstoqueFilialRules::CorrigeModeloFilialPropria(TClientDataSet &ds, const QString &referencia, int codigo,
                                                       bool preVendas) const
{
    FbTransaction &t = m_local.readTransaction();
    const auto localiza = [&](int cor, const QString &tipo) {
        return ds.Locate(QStringLiteral("FIL_COD;PRO_COR;TIPO"), QVariantList{m_config.cod, cor, tipo});
    };
    {
        QStringList colunas;
        for (int i = 1; i <= 14; ++i)
            colunas << QStringLiteral("PRO_Q") + tamanho(i);
        // The colour comes first here, so size i is column i and the total is column 15, one
        // further than in the product version.
        FbStatement st(t, QStringLiteral("select PRO_COR, %1, PRO_QTD from MODELO left outer join PRODUTO on PRO_MDL = "
                                         "MDL_COD where upper(MDL_CCP) = ?")
                              .arg(colunas.join(QStringLiteral(", "))));
        st.setParam(0, referencia.trimmed().toUpper());
        st.execute();
        while (st.next()) {
            if (!localiza(st.value(0).toInt(), QStringLiteral("ESTOQUE")))
                continue;
            ds.Edit();
            for (int i = 1; i <= 14; ++i)
                ds.FieldByName(QStringLiteral("PRL_Q") + tamanho(i))->SetAsLargeInt(st.value(i).toLongLong());
            ds.FieldByName(QStringLiteral("PRL_QTP"))->SetAsCurrency(Currency::fromVariant(st.value(15)));
            ds.Post();
        }
    }
    if (!preVendas)
        return;
    // The colours are gathered before any row is changed, because localiza moves the cursor and
    // would upset a loop over the same dataset.
    QList<int> cores;
    for (ds.First(); !ds.Eof(); ds.Next())
        if (!cores.contains(ds.FieldByName(QStringLiteral("PRO_COR"))->AsInteger()))
            cores << ds.FieldByName(QStringLiteral("PRO_COR"))->AsInteger();
    for (int cor : cores)
        for (const char *tipo : {"PRÉ-VENDA", "PRÉ-VENDA PEDIDO"})
            if (localiza(cor, QString::fromUtf8(tipo))) {
                ds.Edit();
                escreveTamanhos(ds, QStringLiteral("PRL"), nullptr, false, QStringLiteral("_QTP"));
                ds.Post();
            }
    // One local row per colour and origin, with outgoing and returned pieces already netted in the
    // sum.
    FbStatement st(t, preVendasLocais(QStringLiteral("PRO_COR, MOV_ORI"), QStringLiteral("PRO_MDL = ?"),
                                      QStringLiteral("PRO_COR, MOV_ORI order by MOV_ORI")));
    st.setParam(0, codigo);
    st.execute();
    while (st.next()) {
        const QString tipo =
            st.value(1).toInt() == 1 ? QStringLiteral("PRÉ-VENDA") : QStringLiteral("PRÉ-VENDA PEDIDO");
        if (!localiza(st.value(0).toInt(), tipo))
            continue;
        ds.Edit();
        // Written negative to match the pre-sale rows of the head-office query: 5 out and 2 back
        // net to 3 and are stored as -3.
        escreveTamanhos(ds, QStringLiteral("PRL"), &st, true, QStringLiteral("_QTP"));
        ds.Post();
    }
}

// Fills the TOT_ fields shown in the product grid, so it has to run after loading and after the
// own branch's correction. It needs the layout of PreparaProduto.
void ConEstoqueFilialRules::CalculaSaldo(TClientDataSet &ds, bool preVendas)
{
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        for (int t = 1; t <= 14; ++t) {
            const QString n = tamanho(t);
            // Without pre-sales the balance is simply the stock. With them, stock 10, returns 2
            // and 3 pieces out give 10 + 2 - 3 = 9.
            qint64 v = inteiro(ds.FieldByName(QStringLiteral("PRL_Q") + n));
            if (preVendas)
                v += inteiro(ds.FieldByName(QStringLiteral("PVD_Q") + n))
                     - inteiro(ds.FieldByName(QStringLiteral("PVM_Q") + n))
                     + inteiro(ds.FieldByName(QStringLiteral("PVP_Q") + n));
            ds.FieldByName(QStringLiteral("TOT_Q") + n)->SetAsLargeInt(v);
        }
        double total = moeda(ds.FieldByName(QStringLiteral("PRL_QTP"))).toDouble();
        if (preVendas)
            total += std::trunc(moeda(ds.FieldByName(QStringLiteral("PVD_QTD"))).toDouble())
                     - moeda(ds.FieldByName(QStringLiteral("PVM_QTD"))).toDouble()
                     + moeda(ds.FieldByName(QStringLiteral("PVP_QTD"))).toDouble();
        // The total field holds whole numbers, so the sum is rounded to the nearest one, halves
        // away from zero: 4.5 becomes 5.
        ds.FieldByName(QStringLiteral("TOT_QTD"))->SetAsLargeInt(qint64(std::llround(total)));
        ds.Post();
    }
    // Puts the cursor back on the first row, since the loop left it past the end.
    ds.First();
}
