/*
 * Turns the receivables of one cash entry into two SQL texts made of literals and hands them to
 * the document printer. Monta reads the instalments first, then the branch, the aggregates and the
 * sale with its customer, all through the same read transaction. The small helpers format each
 * value as an SQL literal, and linha joins them into a one-row select. Their results go into the
 * statement as they are, so a new column has to pass through the helper that fits its type.
 */
#include <receivables/notapromissoria.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/numberwords.h>
#include <core/sqlliteral.h>
#include <core/textutils.h>
#include <framework/formzelto_rules.h>
#include <framework/impressaodocumento.h>

#include <QtCore/QPair>
#include <QtCore/QStringList>

namespace {

// A text literal, never NULL: the template reads an empty text.
QString texto(const QVariant &v)
{
    // Null is tested twice, on the variant and again on the trimmed text, because a variant can
    // also hold a null QString.
    const QString t = v.isNull() ? QStringLiteral("") : v.toString().trimmed();
    return SqlLiteral::quote(t.isNull() ? QStringLiteral("") : t);
}
QString texto(const QString &v)
{
    return texto(QVariant(v));
}

QString decimal(const QVariant &v)
{
    // The result stands unquoted in the statement as a number with two decimals.
    return FormatarDecimalPonto(2, Currency::fromVariant(v));
}

QString inteiro(const QVariant &v)
{
    // NULL becomes 0, as happens with MOV_COD when the left join finds no sale.
    return QString::number(v.isNull() ? 0 : v.toLongLong());
}

QString dataLonga(const QDate &d)
{
    // An invalid date gives a null QString, which texto then turns into a quoted literal.
    return d.isValid() ? FormatDateTime(QStringLiteral("dd"), d) + QStringLiteral(" de ")
                             + FormatDateTime(QStringLiteral("mmmm"), d) + QStringLiteral(" de ")
                             + FormatDateTime(QStringLiteral("yyyy"), d)
                       : QString();
}

QString dia(const QDate &d)
{
    // Used without quotes, so an invalid date has to give a number: day 5 goes in as 05, a missing
    // date as 0.
    return d.isValid() ? FormatDateTime(QStringLiteral("dd"), d) : QStringLiteral("0");
}

// One row of literals: "select v as NAME, ..." from the one-row table.
QString linha(const QList<QPair<QString, QString>> &campos)
{
    // Each pair is column name, then finished literal: PARCELA with 1 becomes "1 as PARCELA".
    // Nothing is quoted here, so text must already have gone through texto.
    QStringList partes;
    for (const auto &c : campos)
        partes << c.second + QStringLiteral(" as ") + c.first;
    return QStringLiteral("select ") + partes.join(QStringLiteral(",\r")) + QStringLiteral("\rfrom RDB$DATABASE");
}

// Follows a select list and ends with a space, so that an order by can be appended. The left joins
// keep a receivable whose customer, town, sale or guide is not found. MOV_MOT = 1 stands in the
// join condition for the same reason: in the where clause it would drop the receivables without a
// sale.
const QString kJuncoes = QStringLiteral(
    "from RECEBER "
    "left join CLIENTE on CLI_TIP = REC_TPC and CLI_INF = REC_INF "
    "left join MUNICIPIO on MUN_COD = CLI_MUN "
    "left join MOVIMENTO on MOV_DTF = REC_DTA and MOV_PEF = cast(REC_PER as varchar(20)) and MOV_MCF = REC_MCX "
    "and MOV_MOT = 1 "
    "left join GUIA on GUI_TIP = MOV_TPG and GUI_INF = MOV_ING "
    "where REC_DTA = ? and REC_PER = ? and REC_MCX = ? ");

// Binds by position from 0. The statements using it all ask for date, period and entry in this
// order.
void chave(FbStatement &st, const QDate &data, int periodo, int caixa)
{
    st.setParam(0, data);
    st.setParam(1, periodo);
    st.setParam(2, caixa);
}

} // namespace

namespace NotaPromissoria {

QPair<QString, QString> ValorExtenso(const QString &palavras)
{
    // The filler is 81 pairs, 162 characters, enough to fill both lines even when the text is
    // empty. A text of 30 characters gives a first line with 50 characters of filler and a second
    // of filler alone; whatever passes 160 characters is cut off.
    QString filler;
    while (filler.size() < 162)
        filler += QStringLiteral("-x");
    const QString t = palavras.trimmed() + filler.left(162);
    return {t.left(80), t.mid(80, 80)};
}

QString VencimentoExtenso(const QDate &d)
{
    // An invalid date leaves the text empty instead of spelling out a day and year that do not
    // exist.
    if (!d.isValid())
        return QString();
    return (InteiroPorExtenso(d.day()) + QStringLiteral(" dias do mês de ") + FormatDateTime(QStringLiteral("mmmm"), d)
            + QStringLiteral(" de ") + InteiroPorExtenso(d.year()))
        .toLower();
}

NotaPromissoriaSql Monta(FbDatabase &conexao, const TClientDataSet &propriedade, const QDate &data, int periodo,
                         int caixa)
{
    FbTransaction &tr = conexao.readTransaction();
    NotaPromissoriaSql sql;
    QStringList itens;
    {
        // The values are read below by their position in this list, 0 to 10, so a column inserted
        // in the middle shifts all those after it.
        FbStatement st(tr, QStringLiteral("select MOV_COD, REC_OB1, REC_DTE, REC_DTV, REC_COD, REC_VLR, REC_VMU, "
                                          "REC_VJU, REC_VDE, REC_SLD, REC_VTP ")
                               + kJuncoes);
        chave(st, data, periodo, caixa);
        st.execute();
        while (st.next()) {
            const QDate vencimento = st.value(3).toDate();
            // The words come from REC_VLR, the same column as VALOR_PARCELA, not from the open
            // balance REC_SLD.
            const auto extenso = ValorExtenso(ValorPorExtenso(Currency::fromVariant(st.value(5))));
            itens << linha(
                {{QStringLiteral("MOVIMENTO"), inteiro(st.value(0))},
                 {QStringLiteral("OBSERVACAO"), texto(st.value(1))},
                 {QStringLiteral("EMISSAO"), texto(FormatDateTime(QStringLiteral("DD/MM/YYYY"), st.value(2).toDate()))},
                 {QStringLiteral("VENCIMENTO"), texto(FormatDateTime(QStringLiteral("DD/MM/YYYY"), vencimento))},
                 {QStringLiteral("PARCELA"), inteiro(st.value(4))},
                 {QStringLiteral("VALOR_PARCELA"), decimal(st.value(5))},
                 {QStringLiteral("MULTA"), decimal(st.value(6))},
                 {QStringLiteral("JUROS"), decimal(st.value(7))},
                 {QStringLiteral("DESCONTO"), decimal(st.value(8))},
                 {QStringLiteral("SALDO"), decimal(st.value(9))},
                 {QStringLiteral("VALOR_PAGO"), decimal(st.value(10))},
                 {QStringLiteral("VALOR_EXTENSO"), texto(extenso.first)},
                 {QStringLiteral("VALOR_EXTENSO1"), texto(extenso.second)},
                 {QStringLiteral("DATA_VENCIMENTO"), texto(dataLonga(vencimento))},
                 {QStringLiteral("VENCIMENTO_EXTENSO"), texto(VencimentoExtenso(vencimento))}});
        }
    }
    // With union all each receivable keeps its row even if two came out identical; a plain union
    // would merge them.
    sql.itens = itens.join(QStringLiteral("\runion all\r"));
    // Without receivables both texts stay empty and the remaining queries do not run. The header
    // query below has the same joins and key, so it is reached only after this key has given at
    // least one row.
    if (itens.isEmpty())
        return sql;

    // The payee: the shop's own branch.
    QString filRaz, filInf, filMun, filEst;
    {
        FbStatement st(tr, QStringLiteral("select FIL_RAZ, FIL_INF, MUN_NOM, MUN_EST from FILIAL "
                                          "left join MUNICIPIO on MUN_COD = FIL_MUN where FIL_COD = ?"));
        st.setParam(0, Propriedades(propriedade).inteiro(QStringLiteral("PRS_COD")));
        st.execute();
        // A branch that is not found leaves the four texts empty and the note is still built;
        // MUNICIPIO_UF_FAVORECIDO is then just the slash.
        if (st.next()) {
            filRaz = st.value(0).toString().trimmed();
            filInf = st.value(1).toString().trimmed();
            filMun = st.value(2).toString().trimmed();
            filEst = st.value(3).toString().trimmed();
        }
    }
    // The latest due date and the charges over all the entry's receivables; the rest from the
    // first, as they share sale and customer.
    QDate vencimento;
    QVariant vlt, vmu, vju;
    {
        // REC_VLT is taken with max while fine and interest are summed: three instalments that
        // each carry 300 in REC_VLT give a note of 300, not 900. The coalesce calls count a
        // missing charge as 0.
        FbStatement st(tr, QStringLiteral("select max(REC_DTV), max(REC_VLT), sum(coalesce(REC_VMU, 0)), "
                                          "sum(coalesce(REC_VJU, 0)) from RECEBER "
                                          "where REC_DTA = ? and REC_PER = ? and REC_MCX = ?"));
        chave(st, data, periodo, caixa);
        st.execute();
        // An aggregate without group by returns exactly one row, so the result of next is not
        // tested.
        st.next();
        vencimento = st.value(0).toDate();
        vlt = st.value(1);
        vmu = st.value(2);
        vju = st.value(3);
    }
    // The row with the lowest REC_COD supplies the sale and customer data; first 1 holds the
    // header to a single row.
    FbStatement st(tr, QStringLiteral("select first 1 MOV_COD, CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_NRO, CLI_BAI, "
                                      "MUN_NOM, MUN_EST, GUI_RAZ, CLI_INE, CLI_CEP, CLI_DDD, CLI_FON ")
                           + kJuncoes + QStringLiteral("order by REC_COD"));
    chave(st, data, periodo, caixa);
    st.execute();
    st.next();
    // Both lambdas read the row st currently stands on, so st must not advance before the header
    // is built.
    const auto v = [&st](int i) { return st.value(i); };
    const auto s = [&st](int i) { return st.value(i).toString().trimmed(); };
    const auto extenso = ValorExtenso(ValorPorExtenso(Currency::fromVariant(vlt)));
    // The issue day, month and year come from the data parameter, the date of the entry, and not
    // from REC_DTE as in the items. The guarantor, reference and interest description columns have
    // no source here but stay in the select, so the template finds every name it may ask for.
    sql.campos =
        linha({{QStringLiteral("NUMERO"), inteiro(v(0))},
               {QStringLiteral("DATA_VENCIMENTO"), texto(dataLonga(vencimento))},
               {QStringLiteral("VENCIMENTO_EXTENSO"), texto(VencimentoExtenso(vencimento))},
               {QStringLiteral("VALOR_NOTA_PROMISSORIA"), decimal(vlt)},
               {QStringLiteral("VALOR_EXTENSO"), texto(extenso.first)},
               {QStringLiteral("VALOR_EXTENSO1"), texto(extenso.second)},
               {QStringLiteral("DIA_VENCIMENTO"), dia(vencimento)},
               {QStringLiteral("MES_VENCIMENTO"),
                texto(vencimento.isValid() ? FormatDateTime(QStringLiteral("mmmm"), vencimento) : QString())},
               {QStringLiteral("ANO_VENCIMENTO"), QString::number(vencimento.isValid() ? vencimento.year() : 0)},
               {QStringLiteral("FAVORECIDO_RAZAO"), texto(filRaz)},
               {QStringLiteral("FAVORECIDO_CPF_CNPJ"), texto(filInf)},
               {QStringLiteral("FAVORECIDO_MUNICIPIO"), texto(filMun)},
               {QStringLiteral("FAVORECIDO_UF"), texto(filEst)},
               {QStringLiteral("MUNICIPIO_UF_FAVORECIDO"), texto(filMun + QLatin1Char('/') + filEst)},
               {QStringLiteral("VALOR_MULTA"), decimal(vmu)},
               {QStringLiteral("VALOR_JURO"), decimal(vju)},
               {QStringLiteral("DESCRICAO_JURO"), texto(QString())},
               {QStringLiteral("REFERENTE_1"), texto(QString())},
               {QStringLiteral("REFERENTE_2"), texto(QString())},
               {QStringLiteral("LOCAL_EMISSAO"), texto(filMun)},
               {QStringLiteral("DIA_EMISSAO"), dia(data)},
               {QStringLiteral("MES_EMISSAO"), texto(FormatDateTime(QStringLiteral("mmmm"), data))},
               {QStringLiteral("ANO_EMISSAO"), QString::number(data.year())},
               {QStringLiteral("AVALISTA_1_RAZAO"), texto(QString())},
               {QStringLiteral("AVALISTA_1_ENDERECO"), texto(QString())},
               {QStringLiteral("AVALISTA_1_INSCRICAO"), texto(QString())},
               {QStringLiteral("AVALISTA_2_RAZAO"), texto(QString())},
               {QStringLiteral("AVALISTA_2_ENDERECO"), texto(QString())},
               {QStringLiteral("AVALISTA_2_INSCRICAO"), texto(QString())},
               {QStringLiteral("EMITENTE_RAZAO"), texto(s(3))},
               {QStringLiteral("EMITENTE_ENDERECO"),
                texto(s(4) + QStringLiteral(" - ") + s(5) + QStringLiteral(" - ") + s(6))},
               {QStringLiteral("EMITENTE_INSCRICAO"), texto(s(2))},
               {QStringLiteral("EMITENTE_MUNICIPIO"), texto(s(7))},
               {QStringLiteral("EMITENTE_UF"), texto(s(8))},
               {QStringLiteral("GUIA"), texto(s(9))},
               {QStringLiteral("EMISSAO"), texto(FormatDateTime(QStringLiteral("dd/mm/yyyy"), data))},
               {QStringLiteral("ENDERECO_CLIENTE"), texto(s(4))},
               {QStringLiteral("BAIRRO_CLIENTE"), texto(s(6))},
               {QStringLiteral("NRO_ENDERECO"), texto(s(5))},
               {QStringLiteral("INSCRICAO_CLIENTE"), texto(s(10))},
               {QStringLiteral("CEP_CLIENTE"), texto(s(11))},
               {QStringLiteral("DDD_CLIENTE"), texto(s(12))},
               {QStringLiteral("TELEFONE_CLIENTE"), texto(s(13))}});
    return sql;
}

} // namespace NotaPromissoria

void TNotaPromissoria::Imprime(QWidget *owner, const QDate &data, int periodo, int caixa)
{
    // The statements are built before the printing dialog comes into play, so a database error
    // surfaces before the user has chosen a template.
    const NotaPromissoriaSql sql = NotaPromissoria::Monta(m_conexao, m_prop, data, periodo, caixa);
    TConfiguraImpressao job;
    job.fSqlCampos = sql.campos;
    job.fSqlItens = sql.itens;
    ImpressaoDocumento::Imprime(owner, QStringLiteral("7"), job);
}
