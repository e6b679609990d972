/*
 * Turns a price adjustment into SQL, records it as a run, reverses runs, and updates the status or
 * location of products. For a price run, monta builds the new-price expression and condicao the
 * row filter, and both the below-zero check and the update use that same pair. Reajusta stamps the
 * run's code into EPP_EPR, and Estorna relies on that stamp to tell which rows still belong to the
 * run. The writing methods share m_escrita: they roll back whatever is open on it, then work up to
 * one commit, so callers must not leave pending work there. The export helpers write nothing to
 * the database.
 */
#include <registrations/cadprodutopauta_rules.h>

#include <core/checkdigits.h>
#include <core/fbdatabase.h>
#include <core/sqlcomando.h>
#include <core/transactionguard.h>

#include <QtCore/QDate>
#include <QtCore/QVariantList>

namespace PautaSql {

// A currency as plain decimal text, scaled down by 10^shift (a percentage enters as r / 100).
QString decimal(Currency c, int shift)
{
    // raw() counts ten-thousandths, hence the 4 in casas. With shift 2, 12.5 % has raw 125000 and
    // six places: the text is padded to 0125000 and the point goes in after the first digit,
    // giving 0.125000. The sign is taken off first so that it is not counted as a digit.
    const qint64 raw = c.raw();
    const bool negativo = raw < 0;
    QString digitos = QString::number(negativo ? -raw : raw);
    const int casas = 4 + shift;
    if (digitos.size() <= casas)
        digitos = QString(casas - digitos.size() + 1, QLatin1Char('0')) + digitos;
    digitos.insert(digitos.size() - casas, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + digitos;
}

// The new price of the chosen column: text with "?" for the typed value, and that value.
struct Expressao {
    // The column written. The expression may read another one: a promotional price can be worked
    // out from EPP_PRV.
    QString coluna;
    QString sql;
    // One value for each "?" in sql, in the same order. Whoever places sql in a statement must
    // bind these at the matching position.
    QVariantList params;
};

Expressao monta(const ParametrosReajuste &p)
{
    Expressao e;
    const bool promocao = p.preco == PrecoReajuste::Promocao;
    e.coluna = promocao ? QStringLiteral("EPP_PRP") : QStringLiteral("EPP_PRV");
    const QString s = p.operacao == OperacaoReajuste::Desconto ? QStringLiteral(" - ") : QStringLiteral(" + ");
    if (p.tipo == TipoReajuste::Valor) {
        // The value arrives as text, so the cast gives it a numeric type with the same four
        // decimals that decimal() writes for shift 0.
        const QString valor = QStringLiteral("cast(? as numeric(18,4))");
        e.sql = p.operacao == OperacaoReajuste::NovoPreco ? valor : e.coluna + s + valor;
        e.params << decimal(p.valor, 0);
        return e;
    }
    // Over itself, or the promotional price from the sale price.
    const QString base = p.tipo == TipoReajuste::PercentualSobreVenda ? QStringLiteral("EPP_PRV") : e.coluna;
    // The rate is bound as a fraction, so 10 % off 50.00 is 50 - (50 * 0.100000) = 45. Six
    // decimals hold a percentage of four decimals divided by 100 without loss.
    const QString x = QStringLiteral("(") + base + s + QStringLiteral("(") + base + QStringLiteral(" * cast(? as numeric(18,6))))");
    const QString f = decimal(p.valor, 2);
    const int n = qBound(0, p.arredonda, 2);
    // With one or two places, Firebird's cast does the rounding: 11.495 becomes 11.50 with two.
    // Zero places take the other branch, where an exact half goes down: 10.50 gives 10 and 10.71
    // gives 11.
    if (n > 0) {
        e.sql = QStringLiteral("cast(") + x + QStringLiteral(" as numeric(15,") + QString::number(n) + QStringLiteral("))");
        e.params << f;
    } else {
        // Whole numbers: above .50 goes up, .50 and below goes down.
        e.sql = QStringLiteral("case when ") + x + QStringLiteral(" - floor(") + x + QStringLiteral(") > 0.50 then floor(") + x
            + QStringLiteral(") + 1 else floor(") + x + QStringLiteral(") end");
        // The expression x appears four times in the case, each with its own "?", so the rate is
        // bound four times.
        e.params << f << f << f << f;
    }
    return e;
}

// The rows of the run: the price list, and the group, brand or selection of their product.
QString condicao(const ParametrosReajuste &p, QVariantList &params)
{
    // The price list always comes first, so the later conditions can only narrow the run within
    // that list.
    QString w = QStringLiteral(" where EPP_PAT = ?");
    params << p.pauta;
    // A group or brand of 0 adds no condition here and would leave the whole price list selected.
    // Verifica refuses that case before Reajusta gets this far.
    if (p.selecao == SelecaoReajuste::Grupo && p.grupo > 0) {
        w += QStringLiteral(" and (select PRO_GRU from PRODUTO where PRO_COD = EPP_PRO) = ?");
        params << p.grupo;
    } else if (p.selecao == SelecaoReajuste::Marca && p.marca > 0) {
        w += QStringLiteral(" and (select PRO_MAR from PRODUTO where PRO_COD = EPP_PRO) = ?");
        params << p.marca;
    } else if (p.selecao == SelecaoReajuste::Geral && !p.selecaoGeral.trimmed().isEmpty()) {
        // The condition is spliced after an existing comparison, so it must start with its own
        // "and". It must hold no "?", because nothing is bound for it.
        w += QStringLiteral(" and exists (select PRO_COD from PRODUTO where PRO_COD = EPP_PRO ") + p.selecaoGeral
            + QStringLiteral(")");
    }
    return w;
}

QString sinal(const ParametrosReajuste &p)
{
    switch (p.operacao) {
    case OperacaoReajuste::Acrescimo: return QStringLiteral("A");
    case OperacaoReajuste::Desconto: return QStringLiteral("D");
    case OperacaoReajuste::NovoPreco: return QStringLiteral("N");
    }
    return QStringLiteral("A");
}

} // namespace PautaSql

// Keeps only a reference, so the transaction must outlive this object.
PautaReajusteRules::PautaReajusteRules(FbTransaction &escrita) : m_escrita(escrita) {}

// Stops at the first failing check, so the user sees one message at a time.
Recusa PautaReajusteRules::Verifica(const ParametrosReajuste &p)
{
    if (p.pauta <= 0)
        return RecusaCadastro(QStringLiteral("Favor informar Pauta!"), false, QStringLiteral("EdtPauta"));
    if (p.selecao == SelecaoReajuste::Grupo && p.grupo <= 0)
        return RecusaCadastro(QStringLiteral("Favor informar grupo!"), false, QStringLiteral("EdtGrupo"));
    if (p.selecao == SelecaoReajuste::Marca && p.marca <= 0)
        return RecusaCadastro(QStringLiteral("Favor informar marca!"), false, QStringLiteral("EdtMarca"));
    if (p.tipo == TipoReajuste::Valor && p.valor.isZero())
        return RecusaCadastro(QStringLiteral("Favor informar preço!"), false, QStringLiteral("EdtValor"));
    // PercentualSobreVenda has no zero check: 0 % simply takes the sale price, rounded as asked.
    if (p.tipo == TipoReajuste::Percentual && p.valor.isZero())
        return RecusaCadastro(QStringLiteral("Favor informar percentual de reajuste!"), false, QStringLiteral("EdtPercentual"));
    return std::nullopt;
}

Result<int> PautaReajusteRules::Reajusta(const ParametrosReajuste &p)
{
    if (const Recusa r = Verifica(p))
        return Failure(r->texto);
    // 100 % itself passes: as a discount it gives a price of 0, which is not below zero. An amount
    // has no upper limit here.
    if (p.valor < Currency() || (p.tipo != TipoReajuste::Valor && p.valor > Currency::fromDecimal(100, 0)))
        return Failure(QStringLiteral("Percentual de reajuste inválido!"));
    const PautaSql::Expressao e = PautaSql::monta(p);

    if (m_escrita.isActive())
        m_escrita.rollback();
    TransactionGuard guarda(m_escrita);
    FbTransaction &t = guarda.transaction();

    // A run that would take a price below zero writes nothing.
    QVariantList pc;
    // Values are bound by position. In the count the filter comes before the expression, so the
    // filter's values go in first and e.params after them.
    const QString w = PautaSql::condicao(p, pc);
    pc << e.params;
    // The test uses the rounded expression, the very value the update would write. A price that
    // comes out null is not counted, since null < 0 is not true.
    const int negativos = Sql::valor(t,
                                     QStringLiteral("select count(*) from PAUTAPRODUTO") + w + QStringLiteral(" and (")
                                         + e.sql + QStringLiteral(") < 0"),
                                     pc)
                              .toInt();
    if (negativos > 0)
        return Failure(QStringLiteral("O reajuste deixaria %1 preço(s) negativo(s) na pauta! Nenhum preço foi alterado.")
                           .arg(negativos));

    // The code is needed before the insert because the updated rows carry it too. Generators stand
    // outside transaction control, so a run that fails after this point leaves a gap in the
    // numbering.
    const int codigo = Sql::valor(t, QStringLiteral("select gen_id(GEN_EPR_COD, 1) from RDB$DATABASE"), {}).toInt();
    // The letters depend on the column: V is an amount in EPR_TIP but the sale price in EPR_PRE,
    // and P is a percentage in one and the promotional price in the other.
    QString tipo = QStringLiteral("P");
    if (p.tipo == TipoReajuste::Valor)
        tipo = QStringLiteral("V");
    else if (p.tipo == TipoReajuste::PercentualSobreVenda)
        tipo = QStringLiteral("S");
    // A typed null, stored for the group or brand when the run was not limited by it.
    const QVariant nulo(QMetaType::fromType<int>());
    Sql::executa(
        t,
        QStringLiteral("insert into PAUTAREAJUSTE ( EPR_COD, EPR_GRU, EPR_MAR, EPR_PRE, EPR_TIP, EPR_ACD, EPR_VLR, "
                       "EPR_ARR, EPR_NCA, EPR_PAT) values (?, ?, ?, ?, ?, ?, cast(? as numeric(18,5)), ?, ?, ?)"),
        {codigo, p.selecao == SelecaoReajuste::Grupo && p.grupo > 0 ? QVariant(p.grupo) : nulo,
         p.selecao == SelecaoReajuste::Marca && p.marca > 0 ? QVariant(p.marca) : nulo,
         p.preco == PrecoReajuste::Promocao ? QStringLiteral("P") : QStringLiteral("V"), tipo, PautaSql::sinal(p),
         PautaSql::decimal(p.valor, 0), QStringLiteral("0"),
         p.tipo == TipoReajuste::Valor ? 0 : qBound(0, p.arredonda, 2), p.pauta});

    // The order is the reverse of the count, because SET comes before WHERE. For a whole-number
    // percentage on list 3, group 5, the values are the rate four times, the run's code, 3 and 5.
    QVariantList pu = e.params;
    pu << codigo;
    // Setting EPP_EPR replaces the code of any earlier run on the row, so that earlier run can no
    // longer restore it.
    const QString update = QStringLiteral("update PAUTAPRODUTO set ") + e.coluna + QStringLiteral(" = ") + e.sql
        + QStringLiteral(", EPP_EPR = ?") + PautaSql::condicao(p, pu);
    Sql::executa(t, update, pu);
    guarda.commit();
    return codigo;
}

// Reads through the database's read transaction and leaves m_escrita alone. An unknown code still
// gives a question, with list, name and date blank; the left join keeps the run's data when its
// price list is gone.
QString PautaReajusteRules::PerguntaEstorno(int reajuste)
{
    FbTransaction &t = m_escrita.database().readTransaction();
    FbStatement st(t, QStringLiteral("select EPR_PAT, EPT_NOM, EPR_DTE from PAUTAREAJUSTE left join PAUTA on EPT_PAT = EPR_PAT "
                                     "where EPR_COD = ?"));
    st.setParam(0, reajuste);
    st.execute();
    QString pauta, nome, data;
    if (st.next()) {
        pauta = st.value(0).toString();
        nome = st.value(1).toString();
        data = st.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    }
    st.close();
    return QStringLiteral("Confirma o estorno de reajuste da pauta ") + pauta + QStringLiteral("-") + nome + QStringLiteral("?")
        + QLatin1Char('\r') + QStringLiteral("Obs.: Código ") + QString::number(reajuste) + QStringLiteral(" e emissão ") + data;
}

EstornoReajuste PautaReajusteRules::Estorna(int reajuste)
{
    if (m_escrita.isActive())
        m_escrita.rollback();
    TransactionGuard guarda(m_escrita);
    FbTransaction &t = guarda.transaction();
    EstornoReajuste r;
    // Starts from the run's recorded changes, so a product no longer on the price list drops out
    // of the count. "is distinct from" also counts rows whose EPP_EPR is null, which "<>" would
    // miss.
    const QString de = QStringLiteral(" from PAUTAREAJUSTEPRODUTO inner join PAUTAREAJUSTE on EPR_COD = ERP_EPR "
                                      "inner join PAUTAPRODUTO on EPP_PAT = EPR_PAT and EPP_PRO = ERP_PRO where EPR_COD = ?");
    // A row a later run changed keeps that run's price: reversing this one would silently undo it.
    r.mantidos =
        Sql::valor(t, QStringLiteral("select count(*)") + de + QStringLiteral(" and EPP_EPR is distinct from EPR_COD"),
                   {reajuste})
            .toInt();
    // ERP_CAM holds the name of the changed column, so each pass restores one column from its own
    // records. A row restored in both columns counts twice in restaurados.
    for (const char *coluna : {"EPP_PRV", "EPP_PRP"}) {
        const QString c = QLatin1String(coluna);
        // The exists guards the price: without it, a row with no record for this column would get
        // null from the subselect. If there are several records, the one with the lowest ERP_COD
        // supplies the old price.
        r.restaurados += Sql::executa(
            t,
            QStringLiteral("update PAUTAPRODUTO P set ") + c
                + QStringLiteral(
                    " = (select first 1 ERP_VLO from PAUTAREAJUSTEPRODUTO where ERP_EPR = P.EPP_EPR and "
                    "ERP_PRO = P.EPP_PRO and ERP_CAM = ? order by ERP_COD) "
                    "where P.EPP_EPR = ? and P.EPP_PAT = (select EPR_PAT from PAUTAREAJUSTE where EPR_COD = ?) "
                    "and exists (select ERP_COD from PAUTAREAJUSTEPRODUTO where ERP_EPR = P.EPP_EPR and "
                    "ERP_PRO = P.EPP_PRO and ERP_CAM = ?)"),
            {c, reajuste, reajuste, c});
    }
    guarda.commit();
    return r;
}

QString PautaReajusteRules::CondicaoEstoque(EstoqueSituacao estoque)
{
    QString op;
    switch (estoque) {
    case EstoqueSituacao::DiferenteZero: op = QStringLiteral("<> 0"); break;
    case EstoqueSituacao::Positivo: op = QStringLiteral("> 0"); break;
    case EstoqueSituacao::Negativo: op = QStringLiteral("< 0"); break;
    case EstoqueSituacao::Zerado: op = QStringLiteral("= 0"); break;
    // Adds no condition, so products with a null quantity are included as well.
    case EstoqueSituacao::Todos: return QString();
    }
    // A null quantity meets no comparison.
    return QStringLiteral(" and P.PRO_QTD ") + op + QStringLiteral(" ");
}

QString PautaReajusteRules::PerguntaTodos(bool ativar)
{
    return QStringLiteral("Confirma a ") + (ativar ? QStringLiteral("ativação") : QStringLiteral("inativação"))
        + QStringLiteral(" de todos os Produtos?");
}

// "PRO_COD = PRO_COD" holds for every product with a code and is there so that both conditions,
// which begin with "and", can follow or be empty. With both empty, every such product changes. The
// message is the same however many rows were touched.
QString PautaReajusteRules::TrocaSituacao(bool ativar, EstoqueSituacao estoque, const QString &selecao)
{
    if (m_escrita.isActive())
        m_escrita.rollback();
    TransactionGuard guarda(m_escrita);
    // The selection's condition names PRODUTO's columns unqualified; P is that same row.
    Sql::executa(guarda.transaction(),
                 QStringLiteral("update PRODUTO P\r  set PRO_SIT = ? \rwhere PRO_COD = PRO_COD ") + selecao
                     + CondicaoEstoque(estoque) + QStringLiteral(" "),
                 {ativar ? QStringLiteral("A") : QStringLiteral("I")});
    guarda.commit();
    return QStringLiteral("Produtos ") + (ativar ? QStringLiteral("ativados") : QStringLiteral("inativados"))
        + QStringLiteral(" com sucesso!");
}

// An emptied location is stored as 0, not as null. An unknown product updates no row and raises no
// error here.
void PautaReajusteRules::TrocaLocalizacao(int produto, int localizacao)
{
    if (m_escrita.isActive())
        m_escrita.rollback();
    TransactionGuard guarda(m_escrita);
    Sql::executa(guarda.transaction(), QStringLiteral("update PRODUTO set PRO_LOC = ? where PRO_COD = ?"),
                 {localizacao, produto});
    guarda.commit();
}

namespace ExportaProduto {

QString CabecalhoCsv() { return QStringLiteral("Código;Quantidade;Descrição;Cor;Marca;Artigo;"); }

// Doubling the quotes must come before wrapping the field, or the outer quotes would be doubled
// too. The field a"b;c becomes "a""b;c" and then the closing semicolon. No line break is added, so
// the caller ends the line.
QString LinhaCsv(const QStringList &campos)
{
    QString linha;
    for (QString c : campos) {
        if (c.contains(QLatin1Char(';')) || c.contains(QLatin1Char('"')) || c.contains(QLatin1Char('\n'))
            || c.contains(QLatin1Char('\r')))
            c = QLatin1Char('"') + c.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        linha += c + QLatin1Char(';');
    }
    return linha;
}

QList<LinhaBarra> LinhasBarra(FbTransaction &t, int produto, const QStringList &rotulos)
{
    QList<LinhaBarra> linhas;
    // Position 0 means no grid and drops the size filter, so it returns all the product's own
    // barcodes, whatever their CBA_TAM.
    auto proprios = [&](int tam) {
        QStringList r;
        FbStatement st(t, tam == 0 ? QStringLiteral("select CBA_COD from CODIGOBARRAS where CBA_PRO = ? order by CBA_COD")
                                   : QStringLiteral("select CBA_COD from CODIGOBARRAS where CBA_PRO = ? and CBA_TAM = ? "
                                                    "order by CBA_COD"));
        st.setParam(0, produto);
        if (tam != 0)
            st.setParam(1, tam);
        st.execute();
        while (st.next())
            r << st.value(0).toString().trimmed();
        st.close();
        return r;
    };
    auto acrescenta = [&](const QString &tamanho, int posicao) {
        // Product 123 at position 2 gives 1 00000123 0 02, twelve digits, and the check digit 3
        // makes 1000001230023. The padding sets a minimum width only, so a product code above
        // 99999999 would make the base too long.
        const QString base = QStringLiteral("1") + QStringLiteral("%1").arg(produto, 8, 10, QLatin1Char('0'))
            + QStringLiteral("0") + QStringLiteral("%1").arg(posicao, 2, 10, QLatin1Char('0'));
        const QString barra = base + DigitoEAN13(base);
        const QStringList deles = proprios(posicao);
        // A size without own barcodes still gets its line, with terceiros empty.
        if (deles.isEmpty())
            linhas << LinhaBarra{tamanho, barra, QString()};
        for (const QString &d : deles)
            linhas << LinhaBarra{tamanho, barra, d};
    };
    bool grade = false;
    // The position comes from the label's index, so a blank label leaves a gap and does not shift
    // the rest: P, blank, G give positions 1 and 3. Labels after the fourteenth are ignored.
    for (int i = 0; i < rotulos.size() && i < 14; ++i) {
        if (rotulos.at(i).trimmed().isEmpty())
            continue;
        grade = true;
        acrescenta(rotulos.at(i).trimmed(), i + 1);
    }
    // Also reached when every label is blank, so a product always gives at least one line.
    if (!grade)
        acrescenta(QString(), 0);
    return linhas;
}

} // namespace ExportaProduto
