/*
 * Derives from the shop's settings what the product screen shows, searches and proposes. Most
 * methods hand back plain values for the screen to apply; NovoProduto writes straight into the
 * dataset it is given. The price lists found by Pautas feed both SQLEntrada and ColunasGrid, whose
 * column names must agree, and the text of MontaWhere starts with its own "where" so that it can
 * follow that select. The methods that read the database share the one query object m_qry, so each
 * takes its values out and closes it before another method uses it.
 */
#include <registrations/cadproduto_rules.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>
#include <core/textutils.h>

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace {

// The position in this table is the code stored in PRO_ORI: SQLEntrada pairs entry 0 with '0' and
// so on up to 8. The texts go into the SQL as quoted literals, so an entry must not contain a
// single quote, and entries must keep their order.
const char *const kOrigens[] = {
    "0 Nacional, exceto as indicadas nos códigos 3, 4, 5 e 8",
    "1 Estrangeira - Importação direta, exceto a indicada no código 6",
    "2 Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7",
    "3 Nacional, mercadoria ou bem com conteúdo de importação superior a  40% e inferior ou igual a 70%",
    "4 Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos básicos",
    "5 Nacional, mercadoria ou bem com conteúdo de importação inferior ou igual a 40%",
    "6 Estrangeira - Importação direta, sem similar nacional",
    "7 Estrangeira - Adquirida no mercado interno, sem similar nacional em lista da CAMEX e gás natural",
    "8 Nacional, mercadoria ou bem com conteúdo de importação superior a 70%",
};

// The grid columns before the price lists, in the screen's default order.
const char *const kColunasGrid[][2] = {
    {"PRO_CCP", "Código"},          {"PRO_NOM", "Descrição"},          {"ATG_NOM", "Artigo"},
    {"COR_NOM", "Cor"},             {"PRO_QTD", "Quantidade"},         {"PRO_UND", "Unidade"},
    {"PRO_APE", "Apelido"},         {"MDL_CCP", "Modelo"},             {"PRO_ATG", "Código artigo"},
    {"PRO_COR", "Código cor"},      {"PRO_EAN", "EAN tributável"},     {"PRO_PRC", "Preço de custo"},
    {"PRO_GRU", "Código Grupo"},    {"GRU_NOM", "Grupo"},              {"PRO_SIT", "Situação"},
    {"PRO_CLO", "Código Coleção"},  {"CLO_NOM", "Coleção"},            {"PRO_MAR", "Código marca"},
    {"MAR_NOM", "Marca"},           {"PRO_CFI", "NCM"},                {"PRO_BLC", "Consig"},
    {"PRO_BST", "Base ST"},         {"PRO_IMG", "Foto"},               {"ORIGEM", "Origem"},
    {"PRO_TPF", "Fornecedor tipo"}, {"PRO_INF", "Fornecedor inscrição"}, {"FOR_RAZ", "Fornecedor nome"},
    {"LOC_CCP", "Localização"},     {"LOC_NOM", "Localização nome"},   {"PRO_CPL", "Complemento"},
};

// The rest of the record, hidden in the grid.
const char *const kOutrasColunas[] = {
    "PRO_COD", "PRO_VLR", "PRO_VLA", "PRO_VPV", "PRO_VPA", "PRO_VLT", "PRO_PSB", "PRO_PSL", "PRO_MDL", "PRO_GRD",
    "PRO_TRI", "PRO_ICM", "PRO_SGR", "PRO_SCL", "PRO_SMR", "PRO_MLT", "PRO_LOC", "PRO_TER", "PRO_CES", "PRO_TPC",
    "PRO_ORI", "PRO_DBC", "PRO_QEM", "PRO_DEM", "PRO_MD5", "PRO_FIL", "PRO_OBS", "MDL_CPL", "ACRESCIMO"};

// Two-digit suffix of the numbered columns: 3 gives "03" and 12 gives "12".
QString dd(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Condition for a product with stock in a size or in total. It tests for "not zero", so a negative
// quantity counts as stock too. The terms are joined by "or" without outer parentheses; the caller
// must add them before combining the text with other conditions.
QString saldo()
{
    QStringList l;
    for (int i = 1; i <= 14; ++i)
        l << QStringLiteral("PRO_Q%1 <> 0").arg(dd(i));
    l << QStringLiteral("PRO_QTD <> 0");
    return l.join(QStringLiteral(" or "));
}

// One "PRO_XXX = value" of a parameter, the value a number or a quoted text.
const QRegularExpression kFiltro(QStringLiteral(R"(^(PRO_[A-Z0-9]{2,4})\s*=\s*(?:(-?\d{1,9})|'([^']*)')$)"),
                                 QRegularExpression::CaseInsensitiveOption);

} // namespace

// Texts are trimmed and put in upper case because the rest of the code compares them with "S",
// "N", "C" or "M" exactly. The list aliquotasImpressora is not filled here, so it stays empty
// until the caller sets it, which must happen before the rules object is built because that object
// keeps its own copy.
ConfigProduto ConfigProduto::Le(const Propriedades &p, bool exibePrecoCusto)
{
    ConfigProduto c;
    auto t = [&](const char *campo) { return p.texto(QLatin1String(campo)).trimmed().toUpper(); };
    c.tcp = t("PRS_TCP");
    c.off = t("PRS_OFF");
    c.tpta = t("PRS_TPTA");
    c.ppdt = t("PRS_PPDT");
    c.tppl = t("PRS_TPPL");
    c.upv = t("PRS_UPV");
    c.upa = t("PRS_UPA");
    c.dma = t("PRS_DMA");
    c.lupa = t("PRS_LUPA");
    c.munEst = t("MUN_EST");
    c.ecp = t("PRS_ECP");
    c.tpp = t("PRS_TPP");
    c.apiw = t("PRS_APIW");
    // Trimmed only: unlike the settings read through t, this one keeps its letter case.
    c.ips = p.texto(QStringLiteral("PRS_IPS")).trimmed();
    c.apip = p.inteiro(QStringLiteral("PRS_APIP"));
    // A null setting leaves the default of 2 decimals, while a stored 0 really means none. Values
    // out of range are pulled in, so 7 becomes 4.
    if (!p.valor(QStringLiteral("PRS_CDE")).isNull())
        c.cde = std::clamp(p.inteiro(QStringLiteral("PRS_CDE")), 0, 4);
    c.dcs = p.inteiro(QStringLiteral("PRS_DCS"));
    c.dmd = p.inteiro(QStringLiteral("PRS_DMD"));
    c.dco = p.inteiro(QStringLiteral("PRS_DCO"));
    c.cdq = p.inteiro(QStringLiteral("PRS_CDQ"));
    c.mkp = Currency::fromVariant(p.valor(QStringLiteral("PRS_MKP")));
    c.exibePrecoCusto = exibePrecoCusto;
    return c;
}

// The settings are copied, but the connection and the services are held by reference and must
// outlive this object.
CadProdutoRules::CadProdutoRules(FbDatabase &conexao, const ConfigProduto &config, ServicosCadProduto &servicos)
    : m_conexao(conexao), m_config(config), m_servicos(servicos), m_qry(std::make_unique<TSQLQuery>(conexao))
{
}

// Defined here because the header only forward-declares TSQLQuery, and unique_ptr needs the
// complete type to delete it.
CadProdutoRules::~CadProdutoRules() = default;

// A station that already uses the pouch answers at once, without asking the cloud. Otherwise only
// "S" counts as yes, and an exception is logged and taken as no, so a cloud failure does not stop
// the screen from opening.
bool CadProdutoRules::UtilizaMaloteJson(bool local)
{
    if (local)
        return true;
    try {
        return m_servicos.UtilizaMaloteJson().trimmed() == QLatin1String("S");
    } catch (const std::exception &e) {
        qWarning("The cloud did not say whether the contract uses the JSON pouch: %s", qUtf8Printable(errorText(e)));
        return false;
    }
}

// Starts from the defaults of LayoutProduto and changes only what the settings call for; a height
// left at -1 was not set here. The JSON answer matters only for a connected store without prices
// per list.
LayoutProduto CadProdutoRules::CalculaLayout(bool maloteJson) const
{
    const ConfigProduto &c = m_config;
    LayoutProduto l;
    l.tamanhoModelo = c.dmd > 0 ? c.dmd : 10;
    // One digit position per character of the model code: a size of 4 gives "9999;0; ".
    if (c.dma == QLatin1String("N"))
        l.mascaraModelo = QString(l.tamanhoModelo, QLatin1Char('9')) + QStringLiteral(";0; ");
    l.modeloHabilitado = c.codigoProprio();
    if (!c.precosPorPauta()) {
        if (c.lojaConectada()) {
            if (!maloteJson) {
                l.tabOutras = false;
                l.tabGeral = false;
                l.abasPlanas = true;
            }
        } else {
            // Also reached when PRS_OFF is neither "S" nor "N"; the general tab is then hidden, as
            // are the price-list and picture tabs set further down.
            l.tabGeral = c.lojaIsolada();
        }
        l.pnlPreco = true;
        if (c.ppdt != QLatin1String("S")) {
            l.alturaPrecoTamanho = 1;
        } else {
            if (c.tppl == QLatin1String("N"))
                l.alturaPrecoTamanho = 40;
            // The panel for choosing between retail and wholesale appears only when both are in
            // use. With just one, that one is marked instead: PRS_UPV "N" and PRS_UPA "S" mark
            // wholesale. With neither, nothing is marked.
            l.pnlVarejoAtacado = c.upv == QLatin1String("S") && c.upa == QLatin1String("S");
            if (!l.pnlVarejoAtacado) {
                l.varejoMarcado = c.upv == QLatin1String("S");
                l.atacadoMarcado = !l.varejoMarcado && c.upa == QLatin1String("S");
            }
        }
    } else {
        l.pnlPreco = false;
        l.tabGeral = true;
        l.grbPrecoTamanho = c.ppdt == QLatin1String("S");
        l.colunasPrecoOcultas = true;
        l.alturaGrpPreco = 1;
    }
    l.tabPauta = c.lojaConectada();
    l.tabPautaOff = c.lojaIsolada();
    l.tabFoto = c.lojaIsolada();
    l.custoVisivel = c.exibePrecoCusto;
    // The product menu is asked about only for a standalone store; elsewhere the button panel
    // keeps its default of visible.
    if (c.lojaIsolada()) {
        l.pnlBotao = m_servicos.MenuProdutoVisivel();
        l.captionF7 = QStringLiteral("F7-Reajuste");
    }
    l.varejoHabilitado = c.upv == QLatin1String("S");
    l.atacadoHabilitado = c.upa == QLatin1String("S");
    l.promocaoVisivel = c.tppl == QLatin1String("S");
    // The markup is shown only while the settings hold none; a fixed PRS_MKP hides it.
    l.markupVisivel = c.mkp.isZero();
    l.tamanhoCodigo = c.dcs;
    l.mascaraQuantidade = MascaraQuantidade(c.cdq);
    return l;
}

// Returns an empty list without touching the database when prices are not kept per list, so the
// search then gets no price columns or joins.
QList<ColunaPauta> CadProdutoRules::Pautas()
{
    QList<ColunaPauta> out;
    if (!m_config.precosPorPauta())
        return out;
    // A list without an end date stays valid; one that ends today is already left out, because the
    // date must be later than today.
    m_qry->SetCommandText(QStringLiteral("select EPT_PAT, EPT_NOM from PAUTA  where EPT_SIT = 'A'   and (EPT_DTV is "
                                         "null or EPT_DTV > cast('now' as date)) order by EPT_PAT"));
    m_qry->Open();
    for (m_qry->First(); !m_qry->Eof(); m_qry->Next()) {
        ColunaPauta p;
        p.pauta = m_qry->FieldByName(QStringLiteral("EPT_PAT"))->AsInteger();
        // The same three-digit form is built again in SQLEntrada for the column aliases. List 7
        // gives PRV_P007 and PRP_P007 in both places; change one and the grid no longer finds its
        // columns.
        const QString nnn = PreencherZeros(3, true, p.pauta);
        p.campoNormal = QStringLiteral("PRV_P") + nnn;
        p.campoPromocao = QStringLiteral("PRP_P") + nnn;
        const QString nome =
            PrimeiraMaiuscula(RetiraCaracteresEspeciais(m_qry->FieldByName(QStringLiteral("EPT_NOM"))->AsString(), false, true));
        p.rotuloNormal = nome + QStringLiteral(" normal");
        p.rotuloPromocao = nome + QStringLiteral(" promoção");
        out << p;
    }
    m_qry->Close();
    return out;
}

// Builds the select in three stretches: the grid columns, two columns per price list, then the
// hidden fields and the size columns. Fields are written without a table name, which works because
// each table uses its own prefix. Two entries, ORIGEM and ACRESCIMO, are no stored columns and are
// replaced by expressions.
QString CadProdutoRules::SQLEntrada(const QList<ColunaPauta> &pautas)
{
    QStringList colunas;
    for (const auto &c : kColunasGrid) {
        const QString nome = QLatin1String(c[0]);
        if (nome == QLatin1String("ORIGEM")) {
            QString origem = QStringLiteral("case PRO_ORI");
            // The description is put in by the last arg call, so the percent signs in texts such
            // as "40%" are not searched for place markers afterwards.
            for (int i = 0; i < 9; ++i)
                origem += QStringLiteral(" when '%1' then '%2'").arg(i).arg(QString::fromUtf8(kOrigens[i]));
            colunas << origem + QStringLiteral(" end as ORIGEM");
        } else {
            colunas << nome;
        }
    }
    // The price of the size-0 row in PAUTAPRODUTOTAMANHO wins over the one in PAUTAPRODUTO, and a
    // product with neither shows 0. With 25.00 in the size row and 30.00 in the list row, the
    // column reads 25.00.
    for (const ColunaPauta &p : pautas) {
        const QString n = PreencherZeros(3, true, p.pauta);
        colunas << QStringLiteral("Coalesce(Coalesce(PT%1.PPT_PRU, P%1.EPP_PRV), 0) as PRV_P%1").arg(n)
                << QStringLiteral("Coalesce(Coalesce(PT%1.PPT_PRP, P%1.EPP_PRP), 0) as PRP_P%1").arg(n);
    }
    for (const char *c : kOutrasColunas) {
        const QString nome = QLatin1String(c);
        // Percentage of PRO_VLR over the cost PRO_PRC: a cost of 50 and a value of 80 give (80 /
        // 50 - 1) * 100 = 60.00. The test for a zero cost avoids a division by zero.
        if (nome == QLatin1String("ACRESCIMO"))
            colunas << QStringLiteral("case when PRO_PRC = 0 then 0 else cast((PRO_VLR / PRO_PRC - 1) * 100 as "
                                      "NUMERIC(15,2)) end as ACRESCIMO");
        else
            colunas << nome;
    }
    for (int i = 1; i <= 14; ++i)
        colunas << QStringLiteral("PRO_G%1").arg(dd(i));
    for (int i = 1; i <= 14; ++i)
        colunas << QStringLiteral("PRO_Q%1").arg(dd(i));
    for (int i = 1; i <= 14; ++i)
        colunas << QStringLiteral("GRD_G%1").arg(dd(i));
    // P01 to P14 say "S" where the product's grade names that size. A product without a grade gets
    // "N" throughout, since the left join leaves the names null and coalesce turns null into empty
    // text.
    for (int i = 1; i <= 14; ++i)
        colunas << QStringLiteral("case when coalesce(GRD_G%1, '') = '' then 'N' else 'S' end as P%1").arg(dd(i));
    QString sql = QStringLiteral("select ") + colunas.join(QStringLiteral(", "))
        + QStringLiteral(" from PRODUTO"
                         " left join MODELO on MDL_COD = PRO_MDL"
                         " left join ARTIGO on ATG_COD = PRO_ATG"
                         " left join COR on COR_COD = PRO_COR"
                         " left join MARCA on MAR_COD = PRO_MAR"
                         " left join FORNECEDOR on FOR_TIP = PRO_TPF and FOR_INF = PRO_INF"
                         " left join MODELISTA on MLT_COD = PRO_MLT"
                         " left join GRADE on GRD_COD = PRO_GRD"
                         " left join LOCALIZACAO on LOC_COD = PRO_LOC"
                         " left join COLECAO on PRO_CLO = CLO_COD"
                         " left join GRUPO on PRO_GRU = GRU_COD");
    // Left joins keep products that are missing from a list. The size table is joined through
    // P%1.EPP_PAT, so a size-0 price is found only when the product also has its PAUTAPRODUTO row.
    // The table aliases carry three digits, as in P001, and stay distinct from the two-digit size
    // flags.
    for (const ColunaPauta &p : pautas) {
        const QString n = PreencherZeros(3, true, p.pauta);
        sql += QStringLiteral(" left outer join PAUTAPRODUTO P%1 on P%1.EPP_PAT = %2 and P%1.EPP_PRO = PRO_COD"
                              " left outer join PAUTAPRODUTOTAMANHO PT%1 on PT%1.PPT_PAT = P%1.EPP_PAT and "
                              "PT%1.PPT_PRO = PRO_COD and PT%1.PPT_TAM = 0")
                   .arg(n)
                   .arg(p.pauta);
    }
    return sql;
}

// Collects independent conditions in partes and joins them with "and" at the end. Typed codes and
// parameter values go into params under the names used in the text, so both results must be used
// together.
ConsultaProduto CadProdutoRules::MontaWhere(const FiltroProduto &f)
{
    ConsultaProduto c;
    QStringList partes;
    switch (f.situacao) {
    case SituacaoLista::Ativos:
        // The outer parentheses keep the "or" terms together; without them, later filters joined
        // by "and" would bind to the last term only.
        partes << (f.inativosComSaldo ? QStringLiteral("(PRO_SIT = 'A' or ") + saldo() + QStringLiteral(") ")
                                      : QStringLiteral("PRO_SIT = 'A' "));
        break;
    case SituacaoLista::Inativos:
        partes << QStringLiteral("PRO_SIT = 'I'");
        break;
    case SituacaoLista::Todos:
        break;
    }
    if (f.somenteComSaldo)
        partes << QStringLiteral("(") + saldo() + QStringLiteral(")");
    // Field and parameter names come from this fixed table; only the typed code varies, and it is
    // bound.
    const struct { const QString *texto; const char *campo; const char *param; } codigos[] = {
        {&f.colecao, "PRO_CLO", "CLO"}, {&f.marca, "PRO_MAR", "MAR"}, {&f.grupo, "PRO_GRU", "GRU"}};
    for (const auto &k : codigos) {
        const QString t = k.texto->trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const int n = t.toInt(&ok);
        // A code that is not a number matches nothing.
        partes << QLatin1String(k.campo) + QStringLiteral(" = :") + QLatin1String(k.param);
        // The null bound for a non-numeric code makes the comparison unknown for every row, so the
        // list comes out empty rather than unfiltered.
        c.params.insert(QLatin1String(k.param), ok ? QVariant(n) : QVariant(QMetaType::fromType<int>()));
    }
    QString parametro = f.parametro.trimmed();
    if (!parametro.isEmpty()) {
        // The parameter may begin with "where" or "and"; that word is dropped because the joining
        // words are added at the end.
        static const QRegularExpression inicio(QStringLiteral(R"(^(where|and)\s+)"), QRegularExpression::CaseInsensitiveOption);
        parametro.remove(inicio);
        static const QRegularExpression e(QStringLiteral(R"(\s+and\s+)"), QRegularExpression::CaseInsensitiveOption);
        // The split does not look at quotes, so a quoted value containing " and " is cut in two
        // and the parameter is then refused.
        const QStringList filtros = parametro.split(e);
        QStringList aceitos;
        QVariantMap valores;
        for (const QString &filtro : filtros) {
            // One piece that does not fit refuses the whole parameter. Keeping just the good
            // pieces would show more products than were asked for. The pattern allows a single
            // equality on a PRO_ field, and its limit of nine digits keeps the number within an
            // int.
            const QRegularExpressionMatch m = kFiltro.match(filtro.trimmed());
            if (!m.hasMatch()) {
                aceitos.clear();
                break;
            }
            // "where PRO_MAR = 5 and PRO_UND = 'KG'" becomes PRO_MAR = :PAR1 and PRO_UND = :PAR2,
            // bound to 5 and KG. The PAR names do not collide with CLO, MAR or GRU.
            const QString nome = QStringLiteral("PAR%1").arg(aceitos.size() + 1);
            aceitos << m.captured(1).toUpper() + QStringLiteral(" = :") + nome;
            // Group 2 has a start position only when the value was written as a number; otherwise
            // the quoted text in group 3 is bound.
            valores.insert(nome, m.capturedStart(2) >= 0 ? QVariant(m.captured(2).toInt()) : QVariant(m.captured(3)));
        }
        if (aceitos.isEmpty()) {
            qWarning("Product search parameter refused: not a filter");
            c.parametroRecusado = true;
            partes << QStringLiteral("1 = 0");
        } else {
            partes << aceitos;
            c.params.insert(valores);
        }
    }
    // With all situations chosen and no other filter, partes is empty and where stays empty too.
    for (int i = 0; i < partes.size(); ++i)
        c.where += (i == 0 ? QStringLiteral(" where ") : QStringLiteral(" and ")) + partes.at(i);
    return c;
}

// Follows the order in which SQLEntrada selects these columns. The titles are decoded as UTF-8
// since they hold accented letters, while the field names are plain ASCII.
QList<QPair<QString, QString>> CadProdutoRules::ColunasGrid(const QList<ColunaPauta> &pautas)
{
    QList<QPair<QString, QString>> l;
    for (const auto &c : kColunasGrid)
        l.append({QLatin1String(c[0]), QString::fromUtf8(c[1])});
    for (const ColunaPauta &p : pautas) {
        l.append({p.campoNormal, p.rotuloNormal});
        l.append({p.campoPromocao, p.rotuloPromocao});
    }
    return l;
}

// SQLEntrada selects these columns as well, so they are present in the search data; a change to
// the PRO_Q numbering has to be made in both places.
QStringList CadProdutoRules::CamposNaoGravados()
{
    QStringList l{QStringLiteral("PRO_VLT"), QStringLiteral("PRO_TPF"), QStringLiteral("PRO_INF"),
                  QStringLiteral("PRO_QTD"), QStringLiteral("PRO_COD")};
    for (int i = 1; i <= 14; ++i)
        l << QStringLiteral("PRO_Q%1").arg(dd(i));
    return l;
}

// The names are separated by semicolons; blanks around them and empty pieces are dropped, so
// "pro_ean; ;COR_NOM" gives PRO_EAN and COR_NOM. Without a row the list is empty.
QStringList CadProdutoRules::CamposOcultos()
{
    m_qry->SetCommandText(QStringLiteral("select TEL_CIN from TELA where TEL_FOR = 'TFrmCadProduto' order by TEL_COD"));
    m_qry->Open();
    QStringList out;
    if (!m_qry->IsEmpty()) {
        for (const QString &c : m_qry->FieldByName(QStringLiteral("TEL_CIN"))->AsString().split(QLatin1Char(';')))
            if (!c.trimmed().isEmpty())
                out << c.trimmed().toUpper();
    }
    m_qry->Close();
    return out;
}

// The file is read only when the choice is made per station. A missing key counts as "True", so
// quantities stay visible until the station turns them off.
bool CadProdutoRules::MostraQuantidade(bool porEstacao, const QString &arquivoIni)
{
    if (!porEstacao)
        return true;
    TIniFile ini(arquivoIni);
    return ini.ReadString(QStringLiteral("Configura Impressora"), QStringLiteral("ChkEstoqueF1_Checked"),
                          QStringLiteral("True"))
               .compare(QLatin1String("True"), Qt::CaseInsensitive)
        == 0;
}

// 3 gives ",0.000"; a negative number is treated as 0.
QString CadProdutoRules::MascaraQuantidade(int decimais)
{
    return QStringLiteral(",0.") + QString(std::clamp(decimais, 0, 8), QLatin1Char('0'));
}

// The row is read only if the lookup found it, and the query is closed on both paths. A state rate
// of 18 with printer rates 7 and 12 ends as 7; with no printer rates it stays 18. The fallback of
// 17 goes through the same printer check.
Currency CadProdutoRules::AliquotaEstado()
{
    Currency aliquota;
    if (!m_config.munEst.isEmpty()
        && locateSqlBound(QStringLiteral("ESTADO"), *m_qry, {QStringLiteral("EST_SIG")}, {m_config.munEst}))
        aliquota = m_qry->FieldByName(QStringLiteral("EST_ICM"))->AsCurrency();
    m_qry->Close();
    if (aliquota.raw() <= 0)
        aliquota = Currency::fromDouble(17.0);
    const QList<Currency> &impressora = m_config.aliquotasImpressora;
    if (impressora.isEmpty() || impressora.contains(aliquota))
        return aliquota;
    return impressora.first();
}

// Fills a record that the caller has already put into an editable state. The code, the tax rate
// and the proposed text code are looked up one after the other through m_qry, so a database error
// can leave the record partly filled.
void CadProdutoRules::NovoProduto(TClientDataSet &ds)
{
    QVariant codigo;
    MaxCodigo(QStringLiteral("PRODUTO"), QStringLiteral("PRO_COD"), *m_qry, codigo, true);
    auto texto = [&](const char *campo, const char *valor) {
        ds.FieldByName(QLatin1String(campo))->SetAsString(QLatin1String(valor));
    };
    auto zero = [&](const char *campo) { ds.FieldByName(QLatin1String(campo))->SetAsCurrency(Currency()); };
    ds.FieldByName(QStringLiteral("PRO_COD"))->SetAsInteger(codigo.toInt());
    texto("PRO_UND", "UND");
    texto("PRO_TRI", "T");
    texto("PRO_SIT", "A");
    texto("PRO_TER", "N");
    texto("PRO_ORI", "0");
    texto("PRO_BLC", "N");
    texto("PRO_IMG", "N");
    for (const char *c : {"PRO_PRC", "PRO_VLR", "PRO_VLA", "PRO_VPV", "PRO_VPA", "PRO_VLT", "PRO_PSB", "PRO_PSL",
                          "PRO_QEM", "PRO_BST"})
        zero(c);
    ds.FieldByName(QStringLiteral("PRO_FIL"))->SetAsInteger(1);
    ds.FieldByName(QStringLiteral("PRO_ICM"))->SetAsCurrency(AliquotaEstado());
    ds.FieldByName(QStringLiteral("PRO_DEM"))->SetAsDateTime(Relogio::agora());
    // Own-code mode proposes a product code. In model-code mode a model code is proposed only if
    // PRS_DMA is "N"; otherwise the user has to type it.
    if (m_config.codigoProprio())
        ds.FieldByName(QStringLiteral("PRO_CCP"))->SetAsString(proximoCodigoTexto(false));
    else if (m_config.dma == QLatin1String("N"))
        ds.FieldByName(QStringLiteral("MDL_CCP"))->SetAsString(proximoCodigoTexto(true));
}

// Codes containing letters are left out of the search, and the limit of 18 digits keeps the cast
// within a bigint. With 41 as the highest number and a size of 6, the proposal is "000042".
// Nothing is reserved: two stations asking at the same time can get the same code.
QString CadProdutoRules::proximoCodigoTexto(bool modelo)
{
    // The highest code by its number, not by its text: "1" sorts after "000041" as text, and
    // the code proposed after it would be one already in use.
    m_qry->SetCommandText(modelo ? QStringLiteral("select max(cast(MDL_CCP as bigint)) as CODIGO from MODELO "
                                                  "where MDL_CCP similar to '[0-9]{1,18}'")
                                 : QStringLiteral("select max(cast(PRO_CCP as bigint)) as CODIGO from PRODUTO "
                                                  "where PRO_CCP similar to '[0-9]{1,18}'"));
    m_qry->Open();
    const qint64 maior = m_qry->FieldByName(QStringLiteral("CODIGO"))->AsLargeInt();
    m_qry->Close();
    return PreencherZeros(modelo ? m_config.dmd : m_config.dcs, true, maior + 1);
}

// In model-code mode the answer is no without a query. Otherwise a row for the product in
// ECOMMERCEESTOQUE locks the code.
bool CadProdutoRules::CodigoAlteravel(int produto)
{
    if (!m_config.codigoProprio())
        return false;
    const bool loja = locateSqlBound(QStringLiteral("ECOMMERCEESTOQUE"), *m_qry, {QStringLiteral("ECE_PRO")}, {produto});
    m_qry->Close();
    return !loja;
}

// Any state other than browse or inactive counts as editing. The three function keys need
// browsing, at least one record and their own right, so they are off during an edit.
EstadosProduto CadProdutoRules::CalculaEstados(int estado, bool temRegistros, bool direitoEstoqueCentral,
                                               bool direitoCondicao, bool direitoBarra) const
{
    EstadosProduto e;
    const bool navegando = estado == dsBrowse || estado == dsInactive;
    const bool inserindo = estado == dsInsert;
    // In model-code mode the product code is hidden while editing and the model takes its place;
    // the model can be typed only on insert, so an existing product keeps its model.
    e.codigoVisivel = navegando || m_config.codigoProprio();
    e.modeloVisivel = !navegando && m_config.codigoModelo();
    e.modeloHabilitado = inserindo && m_config.codigoModelo();
    e.geralHabilitado = !navegando;
    e.cabecalhoHabilitado = !navegando;
    e.coresVisivel = !navegando && m_config.codigoModelo();
    e.f7 = navegando && temRegistros && direitoEstoqueCentral;
    e.f6 = navegando && temRegistros && direitoCondicao;
    e.f11 = navegando && temRegistros && direitoBarra;
    e.precosHabilitados = !navegando;
    e.observacaoSomenteLeitura = navegando;
    return e;
}
