/*
 * Builds the customer history as styled text from one of three sources: the shop's database, the
 * head office's database, or the back office's JSON reply. Every source is reduced to a flat list
 * of RegistroHistorico whose `historico` number names the section, and MontaTexto turns that list
 * into lines through an EscritorHistorico. Order of calls matters: Historico for the head office
 * leaves m_colCod and, over the web service, m_retaguarda, which UltimasCompras, Resumo and
 * Ocorrencias read afterwards. One validator, m_valida, is shared by the status line and the
 * online position. ExibeItemHistorico decides which optional blocks appear, from codes kept in the
 * property table.
 */
#include <queries/conhistoricocliente_rules.h>

#include <cloud/integradorclient.h>
#include <cloud/whereinscricao.h>
#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/sqlliteral.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <registrations/validacliente.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QVariant>

#include <cloud/zeltonuvemapi.h>
#include <platform/pdverror.h>

using namespace HistoricoTexto;

namespace HistoricoTexto {

QString separador() { return QString(93, QLatin1Char('-')); }

// Fills and cuts in one step, so the result has exactly n characters: pad("AB", 4) gives "AB" and
// two blanks, pad("ABCDE", 3) gives "ABC". Whatever follows on the line keeps its column even
// after a long name.
QString pad(const QString &texto, int n) { return (texto + Espacos(n)).left(n); }

// Unlike pad, this does not cut: a text longer than n comes back whole and pushes the rest of the
// line to the right. That suits amounts, where a lost digit would be worse than a crooked column.
QString direita(const QString &texto, int n) { return texto.rightJustified(n, QLatin1Char(' ')); }

QString moeda(const QString &mascara, Currency valor) { return FormatarMoeda(mascara, 1, true, valor); }

// A missing date becomes an empty text, not ten blanks. Where later columns depend on the width,
// the caller has to supply the blanks, as dataOuBrancos does in textoResumo.
QString data(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString dataCurta(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString(); }

} // namespace HistoricoTexto

namespace {

// The final carriage return lets Historico append the error text directly, so that it starts after
// the advice to try later.
const QString kSemBanco = QStringLiteral("Não foi possível acessar o banco de dados!\rPor favor, tente mais tarde.\r");

// Returns the column untrimmed. Firebird pads CHAR columns with blanks, so callers that compare,
// join or print the text in a fixed column trim it themselves.
QString histTexto(const FbStatement &st, const char *coluna) { return st.value(QLatin1String(coluna)).toString(); }
int histInteiro(const FbStatement &st, const char *coluna) { return st.value(QLatin1String(coluna)).toInt(); }
// Quantities come as exact numerics or as integers.
double histNumero(const FbStatement &st, const QString &coluna)
{
    // Currency is the program's own type inside the QVariant, so it is taken out explicitly. Other
    // values go through QVariant's conversion, which turns a null into 0.
    const QVariant v = st.value(coluna);
    return v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().toDouble() : v.toDouble();
}
// A null column gives an invalid QDate, which data() and dataCurta() print as nothing and which
// callers test with isValid().
QDate histData(const FbStatement &st, const char *coluna) { return st.value(QLatin1String(coluna)).toDate(); }
Currency histMoeda(const FbStatement &st, const char *coluna)
{
    return Currency::fromVariant(st.value(QLatin1String(coluna)));
}

// The quantity as the texts show it: an integer when it has no fraction.
QString histQuantidade(double q)
{
    // Compares the value with its rounded self: 3.0 prints as "3", while 2.5 keeps its fraction
    // through FloatToStr.
    return q == qRound64(q) ? QString::number(qRound64(q)) : FloatToStr(q);
}

// Every row of a statement by column name.
QList<LinhaDados> leLinhas(FbDatabase &db, const QString &sql, const QVariantList &params)
{
    // The rows are copied into memory, so the result stays usable after the statement and even the
    // connection are gone. UltimasCompras and Resumo need that, because their head office
    // connection is a local object.
    FbStatement st(db.readTransaction(), sql);
    // Parameters are bound by position, so `params` must follow the order of the question marks in
    // the SQL.
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    QList<LinhaDados> linhas;
    while (st.next()) {
        LinhaDados d;
        // The column name is the key the readers ask for. Computed columns therefore need an
        // alias, and the local and head office queries must use the same aliases to share
        // linhasCompras.
        for (int c = 0; c < st.columnCount(); ++c)
            d.insert(st.columns().at(c).name, st.value(c));
        linhas.append(d);
    }
    return linhas;
}

// A name that is not in the row gives an empty text instead of an error, so a shorter reply of the
// back office still produces a history.
QString dTexto(const LinhaDados &d, const char *c) { return d.value(QLatin1String(c)).toString().trimmed(); }
double dNumero(const LinhaDados &d, const QString &c)
{
    // The same row type carries database rows, where an amount may be a Currency, and JSON rows,
    // where it is a plain number or a text. Both end up as a double; a missing name gives 0.
    const QVariant v = d.value(c);
    return v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().toDouble() : v.toDouble();
}
// Goes through a double and rounds, so an integer that arrives as an exact numeric or as a JSON
// number is read the same way.
int dInteiro(const LinhaDados &d, const char *c) { return qRound(dNumero(d, QLatin1String(c))); }
Currency dMoeda(const LinhaDados &d, const char *c) { return Currency::fromVariant(d.value(QLatin1String(c))); }
// Dates of the database, or the back office's texts ("2026-03-01", ISO with time, "01/03/2026").
QDate dData(const LinhaDados &d, const char *c)
{
    // Real date values are returned at once; the text parsing below, with its limit on the year,
    // concerns the remaining types alone.
    const QVariant v = d.value(QLatin1String(c));
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate();
    if (v.metaType() == QMetaType::fromType<QDateTime>())
        return v.toDateTime().date();
    // Ten characters are enough for either layout and drop a time that follows:
    // "2026-03-01T10:20:00" becomes "2026-03-01". "01/03/2026" fails as ISO and is then read day
    // first, as 1 March.
    const QString t = v.toString().trimmed();
    QDate r = QDate::fromString(t.left(10), Qt::ISODate);
    if (!r.isValid())
        r = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
    // A text whose year is 1900 or earlier counts as no date. "1899-12-30", for example, parses
    // correctly and still comes back invalid, so it prints as a missing date.
    return r.isValid() && r.year() > 1900 ? r : QDate();
}

QString histCodigoProduto(const QString &ccp, const QString &mascara)
{
    // The code is lengthened before the mask is applied, so that a short code still has characters
    // for the whole mask, and cut to 15 afterwards. With no mask, "123" becomes "123" and twelve
    // blanks. The column titles of the item lists count on these 15 characters.
    const QString bruto = ccp + Espacos(15);
    return (mascara.isEmpty() ? bruto : MaskApply(mascara, bruto)).left(15);
}

// One cheque of a section: dates, branch, bank, account, number, amount, situation and `ultima`.
QString histLinhaCheque(const RegistroHistorico &r, const QString &ultima)
{
    // Both cheque sections print through here, and their title lines carry these widths as literal
    // blanks. A change of width has to be made in secaoCheques and secaoChequesTerceiros as well.
    return dataCurta(r.chqDte) + QStringLiteral(" ") + PreencherZeros(3, true, r.chqFil) + QStringLiteral(" ")
           + dataCurta(r.chqDtv) + QStringLiteral(" ") + PreencherZeros(3, true, r.chqBco) + QStringLiteral(" ")
           + PreencherZeros(5, true, r.chqAge) + QStringLiteral("   ") + pad(r.chqCta, 10) + QStringLiteral(" ")
           + PreencherZeros(6, true, r.chqNro) + QStringLiteral(" ") + moeda(QStringLiteral("###,##0.00"), r.chqVlr)
           + QStringLiteral(" ") + pad(r.status, 12) + QStringLiteral(" ") + ultima;
}

// Returned cheques in red, cleared ones in green.
CorLinha histCorCheque(const RegistroHistorico &r)
{
    // An empty or non-numeric situation converts to 0 and prints black. Rows from CarregaLocal
    // carry only '1' or '2', so red comes from the head office sources.
    const int sts = r.chqSts.toInt();
    return sts == 3 ? CorLinha::Vermelho : (sts == 2 || sts == 5) ? CorLinha::Verde : CorLinha::Preto;
}

} // namespace

// Takes a copy of the settings at the moment of the call. Later changes to the property data set
// do not reach a rules object built from it, whereas ExibeItemHistorico asks the table anew at
// each call.
ConfigHistorico ConfigHistorico::Le(const TClientDataSet &propriedade)
{
    const Propriedades p(propriedade);
    ConfigHistorico c;
    c.filial = p.inteiro(QStringLiteral("PRS_COD"));
    c.off = p.texto(QStringLiteral("PRS_OFF"));
    c.lvd = p.texto(QStringLiteral("PRS_LVD"));
    c.mecof = p.texto(QStringLiteral("PRS_MECOF"));
    c.apiw = p.texto(QStringLiteral("PRS_APIW"));
    c.clc = p.texto(QStringLiteral("PRS_CLC"));
    c.hcuc = p.texto(QStringLiteral("PRS_HCUC"));
    c.filApe = p.texto(QStringLiteral("FIL_APE"));
    c.mascaraProduto = GetMascaraProduto(p);
    c.retaguarda = ParametroRetaguarda::DaInstalacao(p.texto(QStringLiteral("PRS_IPS")), p.inteiro(QStringLiteral("PRS_APIP")));
    return c;
}

// Renders the group as a condition on the two columns the caller names, so one group can filter
// CLIENTE, RECEBER, CHEQUE or ESTOQUETERCEIROS. Callers append "and ..." or "order by ..."
// directly, so they count on the clause to bring the `where` keyword; the blanks on both sides
// keep it apart from its neighbours.
QString GrupoCategoria::where(const QString &campoInformacao, const QString &campoTipo) const
{
    QList<TWhereInscricao::Termo> termos;
    for (const Inscricao &m : membros)
        termos.append({m.tipo, m.inscricao});
    return QLatin1Char(' ') + TWhereInscricao::Clausula(termos, campoInformacao, campoTipo) + QLatin1Char(' ');
}

TConHistoricoClienteRules::TConHistoricoClienteRules(FbDatabase &conexao, ConfigHistorico config,
                                                     ConectaMatrizFn conectaMatriz)
    : m_conexao(conexao), m_config(std::move(config)), m_conectaMatriz(std::move(conectaMatriz))
{
    // Done in the body because NovaValidacao passes on the connection and the head office
    // function, which the initialiser list has set by then.
    NovaValidacao();
}

// Defined here, where registrations/validacliente.h is included, so that TValidaCliente is a
// complete type when m_valida is destroyed.
TConHistoricoClienteRules::~TConHistoricoClienteRules() = default;

// Expects bare digits, since the length is tested before the check digits: a formatted CNPJ has 18
// characters and would miss the first test. Eleven digits that fail as a CPF are still tried as a
// RUC, and whatever matches nothing is "EX".
QString TConHistoricoClienteRules::TipoDocumento(const QString &digitos)
{
    if (digitos.size() == 14 && ValidarCNPJ(digitos))
        return QStringLiteral("CNPJ");
    if (digitos.size() == 11 && ValidarCPF(digitos))
        return QStringLiteral("CPF");
    if (ValidarRUC(digitos))
        return QStringLiteral("RUC");
    return QStringLiteral("EX");
}

bool TConHistoricoClienteRules::ExibeItemHistorico(const QString &codigo) const
{
    // The property lists the items to hide, not the ones to show: a match makes the answer false,
    // and without the property everything is shown. The code is looked for inside the stored text,
    // so a new code must not be contained in another one. Each call is a query, hence callers with
    // loops keep the answer in a variable.
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select 1 from PROPRIEDADE where PRP_COD = 'PRS_CIHC' and PRP_STR like ?"));
    st.setParam(0, QStringLiteral("%") + codigo + QStringLiteral("%"));
    st.execute();
    return !st.next();
}

bool TConHistoricoClienteRules::ClienteExiste(const QString &tipo, const QString &inscricao) const
{
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select 1 from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, tipo);
    st.setParam(1, inscricao);
    st.execute();
    return st.next();
}

bool TConHistoricoClienteRules::Bloqueado(const QString &tipo, const QString &inscricao) const
{
    // Asks the validator with a zero amount, so the answer concerns the customer and not a sale.
    // The stored type may carry padding, which is trimmed first.
    return m_valida->ListaNegra(tipo.trimmed(), inscricao, QString(), Currency(), true, true);
}

// Replaces the validator and with it everything the old one remembered, such as the online
// category answer that PosicaoFinanceiraOnline reuses. References taken from the old object are
// invalid after this call.
void TConHistoricoClienteRules::NovaValidacao()
{
    // The history only asks; it never shows a refusal's reason.
    m_valida = std::make_unique<TValidaCliente>(m_conexao, nullptr, m_conectaMatriz);
}

GrupoCategoria TConHistoricoClienteRules::Grupo(const QString &tipo, const QString &inscricao) const
{
    GrupoCategoria g;
    TWhereInscricao grupo;
    for (const TWhereInscricao::Termo &t : grupo.Grupo(m_conexao, tipo, inscricao))
        g.membros.append({t.tipo, t.inscricao});
    // The parent is read from the same TWhereInscricao after its Grupo has run, because the object
    // keeps it between the calls. PosicaoCategoriaCompartilhada later uses the pair to tell the
    // parent's row from the other members.
    g.paiTipo = grupo.PaiTipo();
    g.paiInscricao = grupo.PaiInscricao();
    return g;
}

// Yields the same limit in two forms: an SQL fragment starting with "and", to be appended to a
// query on MOV_DTF, and the first day for the titles. An empty `condicao` means no limit, and
// linhasCompras chooses its heading by that.
PeriodoCompras TConHistoricoClienteRules::Periodo(int item, const QDate &aPartir, const QDate &hoje)
{
    PeriodoCompras p;
    // A chosen start date wins over the item of the period list; `dias` is not set in that case.
    if (aPartir.isValid()) {
        p.condicao = QStringLiteral("  and MOV_DTF >= ") + SqlLiteral::date(aPartir) + QStringLiteral(" ");
        p.inicio = aPartir;
        return p;
    }
    static const int dias[] = {30, 90, 180, 270, 360, 730, 1095};
    // An item outside 0 to 6 means no limit, so the untouched period is returned. It also keeps
    // the index inside the seven entries of `dias`.
    if (item < 0 || item > 6)
        return p;
    p.dias = dias[item];
    // Item 1 on 31/03/2026 gives "MOV_DTF >= CURRENT_DATE - 90" and a start of 31/12/2025. The
    // condition uses the database server's date and the start uses `hoje`, so the two agree while
    // both clocks are on the same day.
    p.condicao = QStringLiteral("  and MOV_DTF >= CURRENT_DATE - %1 ").arg(p.dias);
    p.inicio = hoje.addDays(-p.dias);
    return p;
}

bool TConHistoricoClienteRules::NovaCompra(int codigo1, int codigo2, int periodo1, int periodo2, const QDate &data1,
                                           const QDate &data2) const
{
    // At the head office the movement code alone identifies a purchase, and a return even carries
    // the code of its sale with a date of its own. The local query puts MOV_MCF in the code
    // column, so there the period and the date have to match too: number 120 on two days is two
    // purchases.
    if (m_config.off == QLatin1String("N"))
        return codigo1 != codigo2;
    return codigo1 != codigo2 || periodo1 != periodo2 || data1 != data2;
}

// Collects the sections from the shop's database with one statement after another. The order of
// the statements is the order of the sections on the page, because nothing sorts this list
// afterwards and secoes() treats neighbouring rows of equal number as one section.
QList<RegistroHistorico> TConHistoricoClienteRules::CarregaLocal(const QString &tipo, const QString &inscricao) const
{
    const GrupoCategoria g = Grupo(tipo, inscricao);
    const QString filial = QString::number(m_config.filial);
    QList<RegistroHistorico> linhas;
    FbTransaction &tr = m_conexao.readTransaction();
    // Runs a statement and gives `le` a fresh record for each row, so no field leaks from the row
    // before. The reader must set `historico`; the number is what later decides where the row is
    // printed.
    auto roda = [&](const QString &sql, const std::function<void(const FbStatement &, RegistroHistorico &)> &le) {
        FbStatement st(tr, sql);
        st.execute();
        while (st.next()) {
            RegistroHistorico r;
            le(st, r);
            linhas.append(r);
        }
    };
    auto fones = [](const FbStatement &st, RegistroHistorico &r) {
        r.colDdd = histTexto(st, "CLI_DDD").trimmed();
        r.colFon = histTexto(st, "CLI_FON").trimmed();
        r.colDdc = histTexto(st, "CLI_DDC").trimmed();
        r.colCel = histTexto(st, "CLI_CEL").trimmed();
    };
    // 1: the customers of the group with their purchases and returns.
    roda(QStringLiteral("select CLI_TIP, CLI_INF, CLI_RAZ, CLI_EMA, CLI_LTC, CLI_DDD, CLI_FON, CLI_DDC, CLI_CEL, "
                        "sum(case when MOV_MOT = 1 and MOV_SIT = 'S' then coalesce(MOV_TOT, 0) - coalesce(MOV_DEV, 0) "
                        "else 0 end) as TOTAL_COMPRA, "
                        "sum(case when MOV_MOT = 8 then coalesce(MOV_TOT, 0) else 0 end) as TOTAL_DEVOLUCAO, "
                        "min(MOV_DTF) as PRIMEIRA_COMPRA, max(MOV_DTF) as ULTIMA_COMPRA, "
                        "(select coalesce(sum(MOI_QTD), 0) from MOVIMENTO M inner join MOVIMENTOITENS on MOI_MOV = "
                        "M.MOV_COD where M.MOV_TPC = CLI_TIP and M.MOV_INC = CLI_INF and M.MOV_MOT = 8 and "
                        "M.MOV_SIT <> 'C') as QTD_DEVOLUCAO, "
                        "(select coalesce(sum(MOI_QTD), 0) from MOVIMENTO M inner join MOVIMENTOITENS on MOI_MOV = "
                        "M.MOV_COD where M.MOV_TPC = CLI_TIP and M.MOV_INC = CLI_INF and M.MOV_MOT = 1 and "
                        "M.MOV_SIT = 'S') as QTD_VENDA "
                        "from CLIENTE left join MOVIMENTO on MOV_TPC = CLI_TIP and MOV_INC = CLI_INF and "
                        "MOV_MOT in (1,8) and MOV_SIT <> 'C' ") +
             g.where(QStringLiteral("CLI_INF"), QStringLiteral("CLI_TIP")) +
             QStringLiteral("group by 1,2,3,4,5,6,7,8,9 order by CLI_INF"),
         [&](const FbStatement &st, RegistroHistorico &r) {
             // The conditions on the movement sit in the left join, not in the `where`, so a
             // customer who has bought nothing still yields a row with zero totals and null dates.
             // A sale counts net of its returned part: MOV_TOT 100 with MOV_DEV 20 adds 80.
             r.historico = 1;
             r.colTip = histTexto(st, "CLI_TIP").trimmed();
             r.colInf = histTexto(st, "CLI_INF").trimmed();
             r.colRaz = histTexto(st, "CLI_RAZ").trimmed();
             r.colEma = histTexto(st, "CLI_EMA").trimmed();
             // The local rows take their branch from the configuration; no statement of this
             // method selects one.
             r.chqFil = m_config.filial;
             r.limite = histMoeda(st, "CLI_LTC");
             r.totalCompra = histMoeda(st, "TOTAL_COMPRA");
             r.totalDevolucao = histMoeda(st, "TOTAL_DEVOLUCAO");
             r.primeiraCompra = histData(st, "PRIMEIRA_COMPRA");
             r.ultimaCompra = histData(st, "ULTIMA_COMPRA");
             r.qtdDevolucao = histNumero(st, QStringLiteral("QTD_DEVOLUCAO"));
             // The quantity is made net here, unlike the head office query, whose purchase
             // quantity stays gross: 10 pieces sold and 2 returned show as 8 bought and 2
             // returned.
             r.qtdCompra = histNumero(st, QStringLiteral("QTD_VENDA")) - r.qtdDevolucao;
             fones(st, r);
         });
    // 2: every cheque the customers passed.
    roda(QStringLiteral("select (select coalesce(sum(CHQ_VLR), 0) from CHEQUE where CHQ_TPC = CLI_TIP and "
                        "CHQ_INF = CLI_INF) as CHQ_VLR from CLIENTE ") +
             g.where(QStringLiteral("CLI_INF"), QStringLiteral("CLI_TIP")),
         [](const FbStatement &st, RegistroHistorico &r) {
             // One row per customer of the group, zero amounts included. It is never printed as a
             // section; totais() adds the rows up for the "Emitidos" figure of the cheque column.
             r.historico = 2;
             r.chqVlr = histMoeda(st, "CHQ_VLR");
         });
    // The situation is derived from the due date: today or later is '1', earlier is '2'. The
    // result takes the name CHQ_STS, but a `where` does not see aliases, so the condition CHQ_STS
    // = '1' of section 3 still tests the stored column. With today at 10/03 a cheque due 06/03 is
    // listed, since 06 + 5 = 11, and one due 05/03 is not.
    const QString colunasCheque = QStringLiteral(
        "CHQ_DTE, CHQ_DTV, CHQ_BCO, cast(CHQ_AGE as integer) as CHQ_AGE, CHQ_CTA, CHQ_NRO, CHQ_VLR, CHQ_EIN, CHQ_ENO, "
        "CHQ_EDD, CHQ_EFO, CHQ_EIE, CHQ_ETI, CLI_RAZ, case when CHQ_DTV >= current_date then '1' else '2' end as "
        "CHQ_STS, case when CHQ_DTV >= current_date then 'Em Aberto' else 'Baixa 5 dias' end as STATUS ");
    auto leCheque = [&](int secao) {
        // The section number is captured by value because the reader is used after this outer call
        // has returned; a reference would point to a dead parameter.
        return [this, secao](const FbStatement &st, RegistroHistorico &r) {
            r.historico = secao;
            r.chqDte = histData(st, "CHQ_DTE");
            r.chqDtv = histData(st, "CHQ_DTV");
            r.chqBco = histInteiro(st, "CHQ_BCO");
            r.chqAge = histInteiro(st, "CHQ_AGE");
            r.chqCta = histTexto(st, "CHQ_CTA").trimmed();
            r.chqNro = histInteiro(st, "CHQ_NRO");
            r.chqVlr = histMoeda(st, "CHQ_VLR");
            r.chqFil = m_config.filial;
            r.chqSts = histTexto(st, "CHQ_STS");
            r.status = histTexto(st, "STATUS");
            r.chqEin = histTexto(st, "CHQ_EIN").trimmed();
            r.chqEno = histTexto(st, "CHQ_ENO").trimmed();
            r.chqEdd = histTexto(st, "CHQ_EDD").trimmed();
            r.chqEfo = histTexto(st, "CHQ_EFO").trimmed();
            r.chqEie = histTexto(st, "CHQ_EIE").trimmed();
            r.chqEti = histTexto(st, "CHQ_ETI").trimmed();
            // Here the customer's name is the one who handed the cheque over, which section 8
            // prints in its last column. Section 3 prints the issuer's document there and does not
            // need it.
            if (secao == 8)
                r.colRaz = histTexto(st, "CLI_RAZ").trimmed();
        };
    };
    // 3: the customers' cheques still open or cleared in the last five days.
    roda(QStringLiteral("select ") + colunasCheque +
             QStringLiteral("from CLIENTE inner join CHEQUE on CHQ_TPC = CLI_TIP and CHQ_INF = CLI_INF ") +
             g.where(QStringLiteral("CLI_INF"), QStringLiteral("CLI_TIP")) +
             QStringLiteral("and CHQ_DTV + 5 > current_date and CHQ_STS = '1' order by CHQ_DTE, CHQ_DTV"),
         leCheque(3));
    // 4: store credit.
    roda(QStringLiteral("select REC_DTE, REC_DTV, REC_COD, REC_VLR, REC_SLD, REC_VTP, REC_OB1 from RECEBER ") +
             g.where(QStringLiteral("REC_INF"), QStringLiteral("REC_TPC")) +
             QStringLiteral("and REC_TIP = 1 order by REC_DTE, REC_DTV"),
         [this](const FbStatement &st, RegistroHistorico &r) {
             // Store credit reuses the cheque fields: chqBco holds REC_COD, chqVlr the face value,
             // `limite` the open balance and totalCompra the amount paid. totais() and
             // secaoCrediario read them with these meanings, so a new reader of section 4 must
             // fill the same fields.
             r.historico = 4;
             r.chqDte = histData(st, "REC_DTE");
             r.chqDtv = histData(st, "REC_DTV");
             r.chqBco = histInteiro(st, "REC_COD");
             r.chqVlr = histMoeda(st, "REC_VLR");
             r.chqFil = m_config.filial;
             r.limite = histMoeda(st, "REC_SLD");
             r.totalCompra = histMoeda(st, "REC_VTP");
             r.obs = histTexto(st, "REC_OB1").trimmed();
         });
    // 5: warnings and blocks recorded by hand.
    roda(QStringLiteral("select COC_DTE, COC_OBS from CLIENTEOCORRENCIA ") +
             g.where(QStringLiteral("COC_INF"), QStringLiteral("COC_TIP")) +
             QStringLiteral("and coalesce(COC_ORI, 1) = 1 and (COC_AVS = 'A' or COC_AVS = 'B') order by COC_DTE"),
         [](const FbStatement &st, RegistroHistorico &r) {
             // A null COC_ORI counts as 1 through the coalesce, so occurrences without an origin
             // are included.
             r.historico = 5;
             r.chqDte = histData(st, "COC_DTE");
             r.obs = histTexto(st, "COC_OBS");
         });
    // 7: consignment held by the customers at this branch.
    roda(QStringLiteral("select sum(ETE_QTD * ETE_PRU) as TOTAL, sum(ETE_QTD) as QTD from ESTOQUETERCEIROS ") +
             g.where(QStringLiteral("ETE_INC"), QStringLiteral("ETE_TPC")) +
             QStringLiteral("having sum(ETE_QTD) > 0"),
         [&filial](const FbStatement &st, RegistroHistorico &r) {
             // colRaz carries the branch number as text, which secaoConsignado converts back to
             // compare it with the configured branch. A sum without grouping would return one row
             // even for no stock; the `having` suppresses it.
             r.historico = 7;
             r.colRaz = filial;
             r.totalCompra = histMoeda(st, "TOTAL");
             r.qtdCompra = histNumero(st, QStringLiteral("QTD"));
         });
    // 8: cheques the customers issued that others passed here.
    roda(QStringLiteral("select ") + colunasCheque +
             QStringLiteral("from CHEQUE left join CLIENTE on CLI_TIP = CHQ_TPC and CLI_INF = CHQ_INF ") +
             g.where(QStringLiteral("CHQ_EIN"), QStringLiteral("CHQ_ETI")) +
             QStringLiteral("and CHQ_TER = 'S' and CHQ_DTV + 5 > current_date order by CHQ_DTE, CHQ_DTV"),
         leCheque(8));
    return linhas;
}

void TConHistoricoClienteRules::advertenciasLocais(QList<RegistroHistorico> &linhas, const QString &tipo,
                                                   const QString &inscricao) const
{
    // Adds the shop's own warnings to rows that came from the head office. The local loader needs
    // no such step, as it reads the same table itself.
    const GrupoCategoria g = Grupo(tipo, inscricao);
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select COC_DTE, COC_OBS from CLIENTEOCORRENCIA ") +
                       g.where(QStringLiteral("COC_INF"), QStringLiteral("COC_TIP")) +
                       QStringLiteral("  and coalesce(COC_ORI, 1) = 1   and (COC_AVS = 'A' or COC_AVS = 'B') "));
    st.execute();
    while (st.next()) {
        RegistroHistorico r;
        r.historico = 5;
        r.chqDte = histData(st, "COC_DTE");
        r.obs = histTexto(st, "COC_OBS");
        // m_colCod must already belong to this customer: Historico sets it before this call on the
        // web service path, and carregaMatriz sets it on the other.
        r.colCod = m_colCod;
        linhas.append(r);
    }
    // The warnings were appended at the end, so without sorting they would print as a second
    // ADVERTENCIAS block. Sorting by section and date merges them with those of the head office.
    // The sort is stable, so rows without a date, such as customers and collections, keep the
    // order of their query.
    std::stable_sort(linhas.begin(), linhas.end(), [](const RegistroHistorico &a, const RegistroHistorico &b) {
        if (a.historico != b.historico)
            return a.historico < b.historico;
        return a.chqDte < b.chqDte;
    });
}

// Fills the same section numbers as CarregaLocal from the head office's tables, and sets m_colCod
// on the way. With hcuc = 'S' movements of every branch count, otherwise those of the configured
// branch. The filter fragment is written for MOV_FIL; subqueries and the consignment query use a
// copy in which that name is replaced by their own column.
QList<RegistroHistorico> TConHistoricoClienteRules::carregaMatriz(FbDatabase &matriz, const QString &tipo,
                                                                  const QString &inscricao)
{
    // The head office keeps its customers as collaborators; the group is the collaborator's.
    const QString filtroFilial = m_config.hcuc == QLatin1String("S")
                                     ? QString()
                                     : QStringLiteral(" and MOV_FIL = %1").arg(m_config.filial);
    QList<RegistroHistorico> linhas;
    FbTransaction &tr = matriz.readTransaction();
    // Stays 0 when the head office does not know this document; the end of the method then falls
    // back on the first row's code.
    int codigo = 0;
    {
        FbStatement st(tr, QStringLiteral("select COL_COD from COLABORADOR where COL_TIP = ? and COL_INF = ?"));
        st.setParam(0, tipo);
        st.setParam(1, inscricao);
        st.execute();
        if (st.next())
            codigo = histInteiro(st, "COL_COD");
    }
    TWhereInscricao grupo;
    // Shared by the statements that start from COLABORADOR. Some append " and ..." straight after
    // it, so the text has to supply the `where`. The same object is used again below for the
    // issuer's columns.
    const QString where = QLatin1Char(' ') + grupo.GetKelo(matriz, 0, inscricao, tipo) + QLatin1Char(' ');
    // As in CarregaLocal, rows are appended in the order the statements run, and each reader must
    // set the section number.
    auto roda = [&](const QString &sql, const std::function<void(const FbStatement &, RegistroHistorico &)> &le) {
        FbStatement st(tr, sql);
        st.execute();
        while (st.next()) {
            RegistroHistorico r;
            le(st, r);
            linhas.append(r);
        }
    };
    roda(QStringLiteral("select COL_COD, COL_TIP, COL_INF, COL_RAZ, COL_EMA, COL_DDD, COL_FON, COL_DDC, COL_CEL, CTF_LIM, "
                        "sum(case when MOV_MOT <> 9 then MOV_TOT else 0 end) as TOTAL_COMPRA, "
                        "sum(case when MOV_MOT = 9 then MOV_TOT else 0 end) as TOTAL_DEVOLUCAO, "
                        "min(MOV_DTF) as PRIMEIRA_COMPRA, max(MOV_DTF) as ULTIMA_COMPRA, "
                        "(select coalesce(sum(MOI_QTD), 0) from MOVIMENTO M inner join MOVIMENTOITENS on MOI_MOV = "
                        "M.MOV_COD where M.MOV_COL = COL_COD and M.MOV_MOT in (4,5) and M.MOV_SIT <> 'C' and "
                        "M.MOV_SIT <> 'R'") + QString(filtroFilial).replace(QStringLiteral("MOV_FIL"), QStringLiteral("M.MOV_FIL")) +
             QStringLiteral(") as QTD_COMPRA, "
                        "(select coalesce(sum(MOI_QTD), 0) from MOVIMENTO M inner join MOVIMENTOITENS on MOI_MOV = "
                        "M.MOV_COD where M.MOV_COL = COL_COD and M.MOV_MOT = 9 and M.MOV_SIT <> 'C' and "
                        "M.MOV_SIT <> 'R'") + QString(filtroFilial).replace(QStringLiteral("MOV_FIL"), QStringLiteral("M.MOV_FIL")) +
             QStringLiteral(") as QTD_DEVOLUCAO "
                        "from COLABORADOR left join CLIENTE on CLI_EMP = 1 and CLI_COL = COL_COD "
                        "left join CATEGORIAFINANCEIRA on CTF_COD = CLI_CTF left join MOVIMENTO on MOV_COL = COL_COD "
                        "and MOV_MOT in (4,5,9) and MOV_SIT <> 'C' and MOV_SIT <> 'R'") +
             filtroFilial + where + QStringLiteral(" group by 1,2,3,4,5,6,7,8,9,10 order by COL_COD"),
         [](const FbStatement &st, RegistroHistorico &r) {
             // The branch filter belongs to the left join, ahead of the `where`, so a customer
             // with no movement in this branch still gets a row. For such a row the comparisons
             // with a null MOV_MOT fall to the `else 0`, and the totals are 0. Motives 4 and 5 are
             // purchases, 9 is a return.
             r.historico = 1;
             r.colCod = histInteiro(st, "COL_COD");
             r.colTip = histTexto(st, "COL_TIP").trimmed();
             r.colInf = histTexto(st, "COL_INF").trimmed();
             r.colRaz = histTexto(st, "COL_RAZ").trimmed();
             r.colEma = histTexto(st, "COL_EMA").trimmed();
             r.colDdd = histTexto(st, "COL_DDD").trimmed();
             r.colFon = histTexto(st, "COL_FON").trimmed();
             r.colDdc = histTexto(st, "COL_DDC").trimmed();
             r.colCel = histTexto(st, "COL_CEL").trimmed();
             r.limite = histMoeda(st, "CTF_LIM");
             r.totalCompra = histMoeda(st, "TOTAL_COMPRA");
             r.totalDevolucao = histMoeda(st, "TOTAL_DEVOLUCAO");
             r.primeiraCompra = histData(st, "PRIMEIRA_COMPRA");
             r.ultimaCompra = histData(st, "ULTIMA_COMPRA");
             r.qtdCompra = histNumero(st, QStringLiteral("QTD_COMPRA"));
             r.qtdDevolucao = histNumero(st, QStringLiteral("QTD_DEVOLUCAO"));
         });
    roda(QStringLiteral("select (select coalesce(sum(CHQ_VLR), 0) from CHEQUE where CHQ_COL = COL_COD) as CHQ_VLR "
                        "from COLABORADOR") + where,
         [](const FbStatement &st, RegistroHistorico &r) {
             r.historico = 2;
             r.chqVlr = histMoeda(st, "CHQ_VLR");
         });
    // Situations 1, 4 and 6 are listed without a time limit, 2 and 5 until five days after the due
    // date, and 3 while CHQ_DAC is null. The fragment ends in an `order by`, so it has to be the
    // last piece of a statement.
    const QString situacaoCheque = QStringLiteral(
        " and CHQ_DTE is not null and (CHQ_STS in ('1','4','6') or (CHQ_STS in ('2','5') and CHQ_DTV + 5 > "
        "current_date) or (CHQ_STS = '3' and CHQ_DAC is null)) order by CHQ_DTE");
    const QString colunasCheque = QStringLiteral(
        "select COL_COD, COL_RAZ, CHQ_DTE, CHQ_DTV, CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_NRO, CHQ_VLR, CHQ_FIL, CHQ_STS, "
        "CHQ_EIN, CHQ_ENO, CHQ_EDD, CHQ_EFO, CHQ_EIE, CHQ_ETI ");
    auto leCheque = [](int secao) {
        return [secao](const FbStatement &st, RegistroHistorico &r) {
             r.historico = secao;
             // The joined collaborator is the one who passed the cheque on. For section 3 that is
             // the group itself, so the name is left out.
             if (secao == 8) {
                 r.colCod = histInteiro(st, "COL_COD");
                 r.colRaz = histTexto(st, "COL_RAZ").trimmed();
             }
             r.chqDte = histData(st, "CHQ_DTE");
             r.chqDtv = histData(st, "CHQ_DTV");
             r.chqBco = histInteiro(st, "CHQ_BCO");
             r.chqAge = histInteiro(st, "CHQ_AGE");
             r.chqCta = histTexto(st, "CHQ_CTA").trimmed();
             r.chqNro = histInteiro(st, "CHQ_NRO");
             r.chqVlr = histMoeda(st, "CHQ_VLR");
             r.chqFil = histInteiro(st, "CHQ_FIL");
             r.chqSts = histTexto(st, "CHQ_STS").trimmed();
             // The description is derived from the same groups of codes that histCorCheque colours
             // and totais() adds up; the three must be changed together.
             const int sts = r.chqSts.toInt();
             r.status = sts == 3 ? QStringLiteral("Devolvido")
                                 : (sts == 2 || sts == 5) ? QStringLiteral("Baixa 5 dias") : QStringLiteral("Em Aberto");
             r.chqEin = histTexto(st, "CHQ_EIN").trimmed();
             r.chqEno = histTexto(st, "CHQ_ENO").trimmed();
             r.chqEdd = histTexto(st, "CHQ_EDD").trimmed();
             r.chqEfo = histTexto(st, "CHQ_EFO").trimmed();
             r.chqEie = histTexto(st, "CHQ_EIE").trimmed();
             r.chqEti = histTexto(st, "CHQ_ETI").trimmed();
        };
    };
    roda(colunasCheque + QStringLiteral("from COLABORADOR inner join CHEQUE on CHQ_COL = COL_COD") + where +
             situacaoCheque,
         leCheque(3));
    roda(QStringLiteral("select REC_DTE, coalesce(REC_DPR, REC_DTV) as REC_DTV, REC_PAR, REC_VLR, REC_FIL, REC_SLD, "
                        "REC_VTP, REC_OB1, FPA_COD, FPA_NOM from COLABORADOR inner join RECEBER on REC_COL = COL_COD "
                        "left join FORMAPAGTO on FPA_COD = REC_FPA") + where +
             QStringLiteral(" and REC_DTE is not null order by REC_DTE"),
         [](const FbStatement &st, RegistroHistorico &r) {
             // Same reuse of fields as in the local section 4, except that chqBco holds REC_PAR,
             // which prints under "Par". A filled REC_DPR takes the place of the due date, so
             // whether a title is overdue is judged by that date.
             r.historico = 4;
             r.chqDte = histData(st, "REC_DTE");
             r.chqDtv = histData(st, "REC_DTV");
             r.chqBco = histInteiro(st, "REC_PAR");
             r.chqVlr = histMoeda(st, "REC_VLR");
             r.chqFil = histInteiro(st, "REC_FIL");
             r.limite = histMoeda(st, "REC_SLD");
             r.totalCompra = histMoeda(st, "REC_VTP");
             r.obs = histTexto(st, "REC_OB1").trimmed();
             r.fpaCod = histInteiro(st, "FPA_COD");
             r.fpaNom = histTexto(st, "FPA_NOM").trimmed();
         });
    roda(QStringLiteral("select CEO_DTE, CEO_OBS from COLABORADOR inner join COLABORADOREMPRESAOCORRENCIA on "
                        "CEO_EMP = 1 and CEO_COL = COL_COD") + where +
             QStringLiteral(" and CEO_DTE is not null and (CEO_ABV = 'A' or CEO_ABV = 'B') order by CEO_DTE"),
         [](const FbStatement &st, RegistroHistorico &r) {
             r.historico = 5;
             r.chqDte = histData(st, "CEO_DTE");
             r.obs = histTexto(st, "CEO_OBS");
         });
    roda(QStringLiteral("select CLO_NOM, sum(case when MOV_MOT in (4,5) then MOI_QTD else 0 end) as QTD_COMPRA, "
                        "sum(case when MOV_MOT = 9 then MOI_QTD else 0 end) as QTD_DEVOLUCAO from COLABORADOR "
                        "inner join MOVIMENTO on MOV_COL = COL_COD and MOV_MOT in (4,5,9) and MOV_SIT <> 'C' "
                        "inner join MOVIMENTOITENS on MOI_MOV = MOV_COD left join PRODUTO on PRO_EMP = MOI_EMP and "
                        "PRO_COD = MOI_PRO left join COLECAO on CLO_COD = PRO_CLO") +
             where + filtroFilial + QStringLiteral(" group by CLO_NOM order by CLO_NOM"),
         [](const FbStatement &st, RegistroHistorico &r) {
             // Here the branch filter follows the `where`, since the movement is joined with an
             // inner join and there are no empty rows to keep. Products without a collection come
             // together under a null name, which prints blank.
             r.historico = 6;
             r.colRaz = histTexto(st, "CLO_NOM").trimmed();
             r.qtdCompra = histNumero(st, QStringLiteral("QTD_COMPRA"));
             r.qtdDevolucao = histNumero(st, QStringLiteral("QTD_DEVOLUCAO"));
         });
    roda(QStringLiteral("select ETE_FIL, sum(ETE_QTD * ETE_PRU) as TOTAL, sum(ETE_QTD) as QTD from COLABORADOR "
                        "inner join ESTOQUETERCEIROS on ETE_TPC = COL_TIP and ETE_INC = COL_INF") + where +
             QString(filtroFilial).replace(QStringLiteral("MOV_FIL"), QStringLiteral("ETE_FIL")) +
             QStringLiteral(" group by ETE_FIL having sum(ETE_QTD) > 0"),
         [](const FbStatement &st, RegistroHistorico &r) {
             // One row per branch that holds consigned stock, the branch number again in colRaz.
             // secaoConsignado decides which of them are printed.
             r.historico = 7;
             r.colRaz = histTexto(st, "ETE_FIL").trimmed();
             r.totalCompra = histMoeda(st, "TOTAL");
             r.qtdCompra = histNumero(st, QStringLiteral("QTD"));
         });
    // 8: the group's cheques that other customers passed on; the group by the issuer's document.
    roda(colunasCheque + QStringLiteral("from CHEQUE left join COLABORADOR on COL_COD = CHQ_COL ")
             + grupo.GetKeloInscricao(matriz, tipo, QStringLiteral("CHQ_EIN"), QStringLiteral("CHQ_ETI"), inscricao)
             + QStringLiteral(" and CHQ_TER = 'S'") + situacaoCheque,
         leCheque(8));
    // The selected customer's own code, not whichever member the group lists first.
    m_colCod = codigo > 0 ? codigo : (linhas.isEmpty() ? 0 : linhas.first().colCod);
    return linhas;
}

// A Failure is returned only when the back office's service fails. Trouble with a database while
// loading comes back as an ordinary text containing the message, so callers can show it on the tab
// like a history.
Result<TextoHistorico> TConHistoricoClienteRules::Historico(FonteHistorico fonte, const QString &tipo,
                                                            const QString &inscricao, const QDate &hoje,
                                                            const PeriodoCompras &periodo)
{
    QList<RegistroHistorico> linhas;
    // Declared outside the try block because MontaTexto still queries the head office for the
    // registration date; the connection has to live until the text is complete.
    std::unique_ptr<FbDatabase> matriz;
    if (fonte == FonteHistorico::Matriz && m_config.apiw == QLatin1String("S")) {
        try {
            // The whole reply is kept, not just the history: the last purchases, the summary and
            // the occurrences of the other tabs come from it. The period goes along in the
            // request, so a different period needs a new call of Historico.
            m_retaguarda = BuscaHistoricoRetaguarda(m_config.retaguarda, m_config.filial, inscricao, periodo.condicao);
        } catch (const std::exception &e) {
            // Emptied on failure so that the other tabs cannot show the data of the customer asked
            // for before.
            m_retaguarda = {};
            return Failure(errorText(e));
        }
        try {
            linhas = daRetaguarda();
            // Has to precede advertenciasLocais, which copies m_colCod into the rows it adds. The
            // rows are sorted by section here, so the first is normally the customer's own.
            m_colCod = linhas.isEmpty() ? 0 : linhas.first().colCod;
            advertenciasLocais(linhas, tipo, inscricao);
        } catch (const std::exception &e) {
            return TextoHistorico{{kSemBanco + errorText(e), false, false, CorLinha::Preto}};
        }
        // The local connection only fills the parameter: on this path identificacaoCliente takes
        // the registration date from the kept reply.
        return MontaTexto(linhas, fonte, tipo, inscricao, m_conexao, hoje);
    }
    try {
        if (fonte == FonteHistorico::Local) {
            linhas = CarregaLocal(tipo, inscricao);
        } else {
            // An empty std::function would throw when called, so it is tested first. A null or
            // unattached result is reported as a database that cannot be reached.
            matriz = m_conectaMatriz ? m_conectaMatriz() : nullptr;
            if (!matriz || !matriz->isAttached())
                return TextoHistorico{{kSemBanco, false, false, CorLinha::Preto}};
            linhas = carregaMatriz(*matriz, tipo, inscricao);
            advertenciasLocais(linhas, tipo, inscricao);
        }
    } catch (const std::exception &e) {
        return TextoHistorico{{kSemBanco + errorText(e), false, false, CorLinha::Preto}};
    }
    // Hands over the database the rows came from, because the registration date is in CLIENTE at
    // the shop and in CLIENTEHISTORICO at the head office.
    return MontaTexto(linhas, fonte, tipo, inscricao, matriz ? *matriz : m_conexao, hoje);
}

// Translates the JSON rows by the column names of the SQL queries. The document type and number
// are not among them, so colTip and colInf stay empty and identificacaoCliente uses those of the
// selected customer.
QList<RegistroHistorico> TConHistoricoClienteRules::daRetaguarda() const
{
    QList<RegistroHistorico> linhas;
    for (const LinhaDados &d : m_retaguarda.historico) {
        RegistroHistorico r;
        r.historico = dInteiro(d, "HISTORICO");
        r.colCod = dInteiro(d, "COL_COD");
        r.colRaz = dTexto(d, "COL_RAZ");
        r.colEma = dTexto(d, "COL_EMA");
        r.chqDte = dData(d, "CHQ_DTE");
        r.chqDtv = dData(d, "CHQ_DTV");
        r.chqBco = dInteiro(d, "CHQ_BCO");
        r.chqAge = dInteiro(d, "CHQ_AGE");
        r.chqCta = dTexto(d, "CHQ_CTA");
        r.chqNro = dInteiro(d, "CHQ_NRO");
        r.chqVlr = dMoeda(d, "CHQ_VLR");
        r.chqFil = dInteiro(d, "CHQ_FIL");
        r.chqSts = dTexto(d, "CHQ_STS");
        r.status = dTexto(d, "STATUS");
        r.chqEin = dTexto(d, "CHQ_EIN");
        r.limite = dMoeda(d, "LIMITE");
        r.totalCompra = dMoeda(d, "TOTAL_COMPRA");
        r.totalDevolucao = dMoeda(d, "TOTAL_DEVOLUCAO");
        r.primeiraCompra = dData(d, "PRIMEIRA_COMPRA");
        r.ultimaCompra = dData(d, "ULTIMA_COMPRA");
        r.obs = d.value(QStringLiteral("OBS")).toString();
        r.qtdCompra = dNumero(d, QStringLiteral("QTD_COMPRA"));
        r.qtdDevolucao = dNumero(d, QStringLiteral("QTD_DEVOLUCAO"));
        r.colDdd = dTexto(d, "COL_DDD");
        r.colFon = dTexto(d, "COL_FON");
        r.colDdc = dTexto(d, "COL_DDC");
        r.colCel = dTexto(d, "COL_CEL");
        r.chqEno = dTexto(d, "CHQ_ENO");
        r.chqEdd = dTexto(d, "CHQ_EDD");
        r.chqEfo = dTexto(d, "CHQ_EFO");
        r.chqEie = dTexto(d, "CHQ_EIE");
        r.chqEti = dTexto(d, "CHQ_ETI");
        r.fpaCod = dInteiro(d, "FPA_COD");
        r.fpaNom = dTexto(d, "FPA_NOM");
        // A row without a positive section number could not be placed on the page and is dropped.
        if (r.historico > 0)
            linhas.append(r);
    }
    // secoes() needs the rows of a section side by side. The order of the reply is not relied on
    // for that, but it is kept inside a section because the sort is stable.
    std::stable_sort(linhas.begin(), linhas.end(), [](const RegistroHistorico &a, const RegistroHistorico &b) {
        return a.historico < b.historico;
    });
    return linhas;
}

RespostaRetaguarda BuscaHistoricoRetaguarda(ParametroRetaguarda p, int filial, const QString &inscricao,
                                            const QString &dataFaturamento)
{
    // `p` was passed by value, so the branch and token set here do not change the stored
    // configuration.
    p.filial = filial;
    // The installation's token is the credential; the login's answer stands in when there is none.
    const QString configurado = p.token;
    // The login is made in either case; its answer is used only when the configured token is
    // empty.
    const QString login = ClienteFotoRetaguarda::Auth(p);
    p.token = configurado.isEmpty() ? login : configurado;
    TUtilEndpoint::Pedido pedido;
    pedido.metodo = "GET";
    pedido.url = p.url + QStringLiteral("/dideduvu/colaborador/h");
    pedido.timeoutMs = p.timeoutMs;
    pedido.arquivoCA = p.arquivoCA;
    // The parameters travel as headers, not in the address. `dtf` carries PeriodoCompras::condicao
    // as it stands, an SQL fragment such as "and MOV_DTF >= CURRENT_DATE - 90", and is empty when
    // no period was chosen.
    pedido.cabecalhos = {QByteArrayLiteral("fil: ") + QByteArray::number(filial),
                         QByteArrayLiteral("inf: ") + inscricao.toUtf8(),
                         QByteArrayLiteral("dtf: ") + dataFaturamento.toUtf8(),
                         QByteArrayLiteral("Authorization: Bearer ") + p.token.toUtf8(),
                         QByteArrayLiteral("Content-Type: application/json"),
                         QByteArrayLiteral("Accept-Charset: utf-8, *;q=0.8"),
                         QByteArrayLiteral("Accept: application/json, text/plain; q=0.9, text/html;q=0.8,")};
    const RespostaHttp r = TUtilEndpoint::DoRequest(pedido);
    // Status 0 means that no HTTP answer came, so the message is built from the transport error.
    // With another status than 200 the body itself becomes the message. Historico catches both and
    // returns a Failure.
    if (r.status == 0)
        throw PdvError(QStringLiteral("Não foi possível se conectar a API.\r") + r.erro);
    if (r.status != 200)
        throw PdvError(QString::fromUtf8(r.corpo));
    // Read as UTF-8: names keep their accents.
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(r.corpo, &erro);
    // Valid JSON is not enough: the lists are looked up by name, so the root must be an object and
    // an array is refused.
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw PdvError(QStringLiteral("Não foi possível se conectar a API.\r") + erro.errorString());
    const QJsonObject o = doc.object();
    // A missing name or one that is not an array yields an empty list, and elements that are not
    // objects are skipped. A reply without one of the lists therefore leaves its tab empty instead
    // of failing.
    auto lista = [&o](const char *nome) {
        QList<LinhaDados> linhas;
        for (const QJsonValue &v : o.value(QLatin1String(nome)).toArray())
            if (v.isObject())
                linhas.append(v.toObject().toVariantMap());
        return linhas;
    };
    // Historico goes to daRetaguarda, HistoricoCliente supplies the registration date, and the
    // other three are read by Ocorrencias, Resumo and UltimasCompras when their tabs are built.
    RespostaRetaguarda resposta;
    resposta.historico = lista("Historico");
    resposta.historicoCliente = lista("HistoricoCliente");
    resposta.ocorrencias = lista("Ocorrencias");
    resposta.resumo = lista("Resumo");
    resposta.ultimasCompras = lista("UltimasCompras");
    return resposta;
}

// Adds up sections 2, 3 and 4 before anything is printed. The amounts cover the whole group, since
// the loaders return the rows of all its members.
TConHistoricoClienteRules::Totais TConHistoricoClienteRules::totais(const QList<RegistroHistorico> &linhas,
                                                                    const QDate &hoje)
{
    Totais t;
    for (const RegistroHistorico &r : linhas) {
        const int sts = r.chqSts.toInt();
        if (r.historico == 2)
            t.chqEmitidos += r.chqVlr;
        else if (r.historico == 3) {
            // The same groups of codes as in histCorCheque: 1, 4 and 6 open, 2 and 5 cleared, 3
            // returned. A cheque with another code enters none of the sums.
            if (sts == 1 || sts == 4 || sts == 6)
                t.chqAberto += r.chqVlr;
            else if (sts == 2 || sts == 5)
                t.chqBaixa += r.chqVlr;
            else if (sts == 3)
                t.chqDevolvidos += r.chqVlr;
        } else if (r.historico == 4) {
            // In section 4 the fields mean store credit: chqVlr is the face value, totalCompra
            // what was paid, `limite` what is still open.
            t.crdEmitido += r.chqVlr;
            t.crdPago += r.totalCompra;
            if (r.limite > Currency()) {
                // A title due today is not overdue yet. With today at 10/03, a balance of 100 due
                // 09/03 goes to `vencido` and one due 10/03 to `aVencer`. secaoCrediario colours
                // its lines by the same comparison.
                if (hoje > r.chqDtv)
                    t.vencido += r.limite;
                else
                    t.aVencer += r.limite;
            } else {
                // A negative balance is money in the customer's favour: -50 raises `creditos` by
                // 50. A zero balance changes nothing.
                t.creditos -= r.limite;
            }
        }
    }
    return t;
}

// Expects rows of equal section number side by side, as the loaders leave them. The totals come
// first because the very first line printed already depends on the overdue amount.
TextoHistorico TConHistoricoClienteRules::MontaTexto(const QList<RegistroHistorico> &linhas, FonteHistorico fonte,
                                                     const QString &tipo, const QString &inscricao,
                                                     FbDatabase &conexaoHistorico, const QDate &hoje) const
{
    // A. Totals.
    const Totais t = totais(linhas, hoje);
    EscritorHistorico w;
    // B1. Status line.
    linhaSituacao(w, tipo, inscricao, t);
    // B2. The customers of the group, then limits and summary after the last one.
    blocoClientes(w, linhas, t, fonte, tipo, inscricao, conexaoHistorico);
    // B3. The sections in order.
    secoes(w, linhas, t, fonte, hoje);
    return w.texto();
}

void TConHistoricoClienteRules::linhaSituacao(EscritorHistorico &w, const QString &tipo, const QString &inscricao,
                                              const Totais &t) const
{
    // A block outranks overdue credit, so a customer with both is shown as blocked. The blanks
    // centre the text in 93 columns: 38 + 17 characters + 38 for the first message, 32 + 29 + 32
    // for the second.
    w.estilo(true, false);
    if (Bloqueado(tipo, inscricao)) {
        w.cor = CorLinha::Vermelho;
        w.linha(Espacos(38) + QStringLiteral("CLIENTE BLOQUEADO"));
    } else if (t.vencido > Currency()) {
        w.cor = CorLinha::Vermelho;
        w.linha(Espacos(32) + QStringLiteral("CLIENTE COM CREDIARIO VENCIDO"));
    } else {
        w.cor = CorLinha::Verde;
        w.linha(Espacos(36) + QStringLiteral("CLIENTE SEM RESTRIÇÕES"));
    }
    // The colour belongs to the writer and lasts for the lines that follow, so it is put back
    // before the next block.
    w.cor = CorLinha::Preto;
}

void TConHistoricoClienteRules::blocoClientes(EscritorHistorico &w, const QList<RegistroHistorico> &linhas,
                                              const Totais &t, FonteHistorico fonte, const QString &tipo,
                                              const QString &inscricao, FbDatabase &conexaoHistorico) const
{
    // Pointers into `linhas`, which stays unchanged and alive during this call. Without a row of
    // section 1 nothing is printed here, not even the limits.
    QList<const RegistroHistorico *> clientes;
    for (const RegistroHistorico &r : linhas)
        if (r.historico == 1)
            clientes.append(&r);
    const bool exibeDac = ExibeItemHistorico(QStringLiteral("CLH_DAC"));
    for (int i = 0; i < clientes.size(); ++i) {
        const RegistroHistorico &r = *clientes.at(i);
        Currency limite = r.limite;
        // In this configuration the limit registered at the shop for the selected customer
        // replaces the one that came with the row. If the shop has no such customer, the row's
        // limit stays.
        if (m_config.off == QLatin1String("N") && m_config.lvd == QLatin1String("S")) {
            FbStatement st(m_conexao.readTransaction(),
                           QStringLiteral("select CLI_LTC from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
            st.setParam(0, tipo);
            st.setParam(1, inscricao);
            st.execute();
            if (st.next())
                limite = histMoeda(st, "CLI_LTC");
        }
        // Cleared cheques and credits in the customer's favour are left out. A limit of 1000 with
        // 200 in open cheques, 50 returned, 100 overdue and 150 still to fall due leaves 500.
        const Currency disponivel = limite - t.chqAberto - t.chqDevolvidos - t.vencido - t.aVencer;
        if (exibeDac)
            identificacaoCliente(w, r, i == 0, fonte, tipo, inscricao, conexaoHistorico);
        // The names are listed one after another, and the limits and totals follow once, after the
        // last. The limit and purchase figures are therefore those of the last member, while the
        // cheque and credit totals belong to the group.
        if (i != clientes.size() - 1)
            continue;
        posicaoCliente(w, r, t, limite, disponivel, fonte, tipo, inscricao);
    }
}

void TConHistoricoClienteRules::identificacaoCliente(EscritorHistorico &w, const RegistroHistorico &r, bool primeiro,
                                                     FonteHistorico fonte, const QString &tipo,
                                                     const QString &inscricao, FbDatabase &conexaoHistorico) const
{
    if (primeiro) {
        w.estilo(true, false);
        w.linha(pad(tipo, 19) + QStringLiteral("NOME                                      TELEFONE        CELULAR"));
    }
    w.estilo(false, true);
    // Each member of the group with its own document.
    const QString tipoLinha = r.colTip.isEmpty() ? tipo : r.colTip;
    // Empty on rows from the web service, which then show the selected customer's document.
    const QString infLinha = r.colInf.isEmpty() ? inscricao : r.colInf;
    w.linha(pad(MascaraCPFCNPJ(infLinha, tipoLinha), 19) + pad(r.colRaz, 42)
            + pad(QStringLiteral("(") + r.colDdd + QStringLiteral(") ") + r.colFon, 16)
            + pad(QStringLiteral("(") + r.colDdc + QStringLiteral(") ") + r.colCel, 16));
    w.linha(QStringLiteral("EMAIL ") + r.colEma);
    // Stays invalid on the web service path, which prints its own line, so the test at the end
    // does not print the date twice.
    QDate cadastro;
    if (fonte == FonteHistorico::Matriz && m_config.apiw == QLatin1String("S")) {
        const QString texto =
            m_retaguarda.historicoCliente.isEmpty()
                ? QString()
                : m_retaguarda.historicoCliente.first().value(QStringLiteral("CLI_DTI")).toString().trimmed();
        // An empty text or "0" stands for no date. A text that cannot be read as a date is printed
        // as it came, so the information is not lost.
        if (!texto.isEmpty() && texto != QLatin1String("0")) {
            const QDate d = dData(m_retaguarda.historicoCliente.first(), "CLI_DTI");
            w.linha(QStringLiteral("Data Cadastro: ") + (d.isValid() ? data(d) : texto));
        }
    } else {
        // The registration date is an extra: when it cannot be read, the failure goes to the log
        // and the rest of the history is still printed.
        try {
            const bool local = fonte == FonteHistorico::Local;
            FbStatement st(conexaoHistorico.readTransaction(),
                           local ? QStringLiteral(" select CLI_DTC AS CLI_DTI from CLIENTE where CLI_TIP = ? and "
                                                  "CLI_INF = ? ")
                                 : QStringLiteral(" select CLH_DTI AS CLI_DTI from CLIENTEHISTORICO where CLH_EMP = "
                                                  "1 and CLH_FIL = 1 and CLH_COL = ?"));
            // The two statements take different keys: type and document at the shop, the
            // collaborator's code at the head office. The number of parameters set must match the
            // statement chosen above.
            if (local) {
                st.setParam(0, tipoLinha);
                st.setParam(1, infLinha);
            } else {
                st.setParam(0, r.colCod);
            }
            st.execute();
            if (st.next())
                cadastro = histData(st, "CLI_DTI");
        } catch (const std::exception &e) {
            qWarning("Histórico do cliente: data de cadastro não lida: %s", qUtf8Printable(errorText(e)));
        }
    }
    if (cadastro.isValid())
        w.linha(QStringLiteral("Data Cadastro: ") + data(cadastro));
}

void TConHistoricoClienteRules::posicaoCliente(EscritorHistorico &w, const RegistroHistorico &r, const Totais &t,
                                               Currency limite, Currency disponivel, FonteHistorico fonte,
                                               const QString &tipo, const QString &inscricao) const
{
    // The shared category is computed from the shop's tables, so it is printed with the local
    // history alone.
    if (fonte == FonteHistorico::Local)
        w.acrescenta(PosicaoCategoriaCompartilhada(tipo, inscricao));
    const QString mascara = QStringLiteral("###,##0.00");
    // The used amount is not passed in but derived: with 1000 released and 700 available it prints
    // 300. Callers must therefore give the available balance as the third argument, not the used
    // one.
    auto limites = [&](const QString &titulo, Currency liberado, Currency disp) {
        w.estilo(true, false);
        w.linha(titulo);
        w.estilo(false, true);
        w.linha(QStringLiteral("CREDITO LIBERADO.: ") + moeda(mascara, liberado) + Espacos(6)
                + QStringLiteral("CREDITO UTILIZADO.: ") + moeda(mascara, liberado - disp) + Espacos(6)
                + QStringLiteral("DISPONÍVEL.: ") + moeda(mascara, disp));
        w.linha(QStringLiteral(" "));
    };
    if (ExibeItemHistorico(QStringLiteral("CLH_POF"))) {
        if (limite != Currency())
            limites(QStringLiteral("LIMITE DE CREDITO PARA FORMA DE PAGAMENTO CREDIARIO"), limite, disponivel);
        // The left join returns a row also for a customer who is not an employee, so finding a row
        // proves nothing. The two tests on positive limits decide whether a payroll block is
        // printed.
        FbStatement st(m_conexao.readTransaction(),
                       QStringLiteral("select FUN_LCA, FUN_SDL, FUN_LIM, FUN_SLD from CLIENTE left outer join "
                                      "FUNCIONARIO on CLI_TIP = FUN_TIP and CLI_INF = FUN_INF where CLI_TIP = ? and "
                                      "CLI_INF = ?"));
        st.setParam(0, tipo);
        st.setParam(1, inscricao);
        st.execute();
        if (st.next()) {
            const Currency lca = histMoeda(st, "FUN_LCA"), lim = histMoeda(st, "FUN_LIM");
            if (lca > Currency())
                limites(QStringLiteral("LIMITE DE CREDITO PARA FORMA DE PAGAMENTO FOLHA"), lca,
                        histMoeda(st, "FUN_SDL"));
            if (lim > Currency())
                limites(QStringLiteral("LIMITE DE CREDITO PARA FORMA DE PAGAMENTO FOLHA ( ANUAL )"), lim,
                        histMoeda(st, "FUN_SLD"));
        }
    }
    if (ExibeItemHistorico(QStringLiteral("CLH_CHQ"))) {
        const QString a = QStringLiteral("###,###,##0.00"), b = QStringLiteral("##,###,##0.00");
        w.estilo(true, false);
        w.linha(QStringLiteral("CHEQUES                         CREDIARIO                   COMPRAS"));
        w.estilo(false, true);
        // Returns the label together with the date or nothing at all, so a customer without
        // purchases does not get a label without a value. Being the last item on the line, it
        // leaves no gap.
        auto dataSe = [](const QString &rotulo, const QDate &d) { return d.isValid() ? rotulo + data(d) : QString(); };
        w.linha(QStringLiteral("Emitidos....: ") + moeda(a, t.chqEmitidos) + QStringLiteral("    Emitidos.: ")
                + moeda(b, t.crdEmitido) + dataSe(QStringLiteral("    Primeira..: "), r.primeiraCompra));
        w.linha(QStringLiteral("Em Aberto...: ") + moeda(a, t.chqAberto) + QStringLiteral("    Pagos....: ")
                + moeda(b, t.crdPago) + dataSe(QStringLiteral("    Última....: "), r.ultimaCompra));
        w.linha(QStringLiteral("Baixa 5 dias: ") + moeda(a, t.chqBaixa) + QStringLiteral("    Vencidos.: ")
                + moeda(b, t.vencido) + QStringLiteral("    Total.....: ") + moeda(b, r.totalCompra)
                + QStringLiteral(" (") + histQuantidade(r.qtdCompra) + QStringLiteral(")"));
        w.linha(QStringLiteral("Devolvidos..: ") + moeda(a, t.chqDevolvidos) + QStringLiteral("    A Vencer.: ")
                + moeda(b, t.aVencer) + QStringLiteral("    Devolução.: ") + moeda(b, r.totalDevolucao)
                + QStringLiteral(" (") + histQuantidade(r.qtdDevolucao) + QStringLiteral(")"));
        // The 32 blanks put the credits under the store credit column, which starts after 14
        // characters of label, the 14 of the amount's mask and 4 blanks.
        if (t.creditos > Currency())
            w.linha(Espacos(32) + QStringLiteral("Créditos.: ") + moeda(b, t.creditos));
        w.linha(separador());
    }
}

void TConHistoricoClienteRules::secoes(EscritorHistorico &w, const QList<RegistroHistorico> &linhas, const Totais &t,
                                       FonteHistorico fonte, const QDate &hoje) const
{
    // The position is shared with the lambda below, which moves it forward while it collects. The
    // loop ends because each run of rows is consumed even if its number is not printed.
    int i = 0;
    const int n = int(linhas.size());
    auto secao = [&](int numero) {
        QList<const RegistroHistorico *> s;
        while (i < n && linhas.at(i).historico == numero)
            s.append(&linhas.at(i++));
        return s;
    };
    while (i < n) {
        const int numero = linhas.at(i).historico;
        const QList<const RegistroHistorico *> s = secao(numero);
        if (s.isEmpty()) {
            ++i;
            continue;
        }
        switch (numero) {
        case 3: secaoCheques(w, s, fonte); break;
        case 4: secaoCrediario(w, s, t, hoje); break;
        case 5: secaoAdvertencias(w, s); break;
        case 6: secaoColecoes(w, s); break;
        case 7: secaoConsignado(w, s); break;
        case 8: secaoChequesTerceiros(w, s); break;
        // Numbers 1 and 2 end here on purpose, as blocoClientes and totais() have used them. An
        // unknown number from the back office is passed over as well.
        default: break;
        }
    }
}

void TConHistoricoClienteRules::secaoCheques(EscritorHistorico &w, const QList<const RegistroHistorico *> &s,
                                             FonteHistorico fonte) const
{
    // Hiding the item removes the title and the rows; the separator after the block is written in
    // both cases.
    if (ExibeItemHistorico(QStringLiteral("CLH_CHQ"))) {
        w.estilo(true, false);
        w.linha(fonte == FonteHistorico::Local ? Espacos(29) + QStringLiteral("RELAÇÃO DE CHEQUES EM ESTABELECIMENTO")
                                               : Espacos(37) + QStringLiteral("RELAÇÃO DE CHEQUES"));
        w.normal();
        w.linha(QStringLiteral("Emissão  Fil   Vencto Bco Agência Conta      Número      Valor Situação     "
                               "Cpf/Cnpj Emitente"));
        for (const RegistroHistorico *r : s) {
            w.estilo(false, true, histCorCheque(*r));
            w.linha(histLinhaCheque(*r, r->chqEin));
            // The second line appears for cheques with a recorded issuer name, and its phone and
            // identity parts only when filled. It has a colour of its own, so black is restored
            // before the next cheque.
            if (!r->chqEno.isEmpty()) {
                w.cor = CorLinha::Marinho;
                QString l = QStringLiteral("         Emitente: ") + CompletaTexto(r->chqEno, 1, 40);
                if (!r->chqEfo.isEmpty())
                    l += QStringLiteral(" Fone: ") + r->chqEdd + QStringLiteral(" - ") + r->chqEfo;
                if (!r->chqEie.isEmpty())
                    l += QStringLiteral(" RG/IE: ") + r->chqEie;
                w.linha(l);
            }
            w.cor = CorLinha::Preto;
        }
    }
    w.normal();
    w.linha(separador());
}

void TConHistoricoClienteRules::secaoCrediario(EscritorHistorico &w, const QList<const RegistroHistorico *> &s,
                                               const Totais &t, const QDate &hoje) const
{
    if (!ExibeItemHistorico(QStringLiteral("CLH_CRE")))
        return;
    // Both sums grow only by positive balances, so this is true exactly when there is a row to
    // list. The closing separator uses the same condition, which keeps title and separator
    // together.
    if (t.vencido + t.aVencer > Currency()) {
        w.estilo(true, false);
        w.linha(Espacos(37) + QStringLiteral("PAGAMENTOS EM ABERTO"));
        w.normal();
        w.linha(QStringLiteral("Emissao  Fil Par   Vencto       Valor  Situação     Forma de Pagamento"));
    }
    const bool obs = ExibeItemHistorico(QStringLiteral("CLH_OBS"));
    QList<const RegistroHistorico *> abertos;
    // Settled titles and credits in the customer's favour stay out of the list; they appear only
    // in the totals.
    for (const RegistroHistorico *r : s)
        if (r->limite > Currency())
            abertos.append(r);
    // The rows arrive by issue date and are read here by due date. Titles due on the same day keep
    // their issue order.
    std::stable_sort(abertos.begin(), abertos.end(),
                     [](const RegistroHistorico *a, const RegistroHistorico *b) { return a->chqDtv < b->chqDtv; });
    for (const RegistroHistorico *r : abertos) {
        const bool venc = hoje > r->chqDtv;
        w.estilo(false, true, venc ? CorLinha::Vermelho : CorLinha::Verde);
        // Uses the borrowed fields of section 4: chqBco under "Par" and `limite`, the open
        // balance, as the value, not the face value of the title.
        w.linha(dataCurta(r->chqDte) + QStringLiteral(" ") + PreencherZeros(3, true, r->chqFil) + QStringLiteral(" ")
                + PreencherZeros(3, true, r->chqBco) + QStringLiteral(" ") + dataCurta(r->chqDtv) + QStringLiteral(" ")
                + moeda(QStringLiteral("####,##0.00"), r->limite) + QStringLiteral("  ")
                + (venc ? QStringLiteral("Vencido      ") : QStringLiteral("A Vencer     "))
                + QString::number(r->fpaCod) + QStringLiteral(" - ") + r->fpaNom);
        if (obs && !r->obs.isEmpty())
            w.linha(QStringLiteral("Obs: ") + r->obs);
    }
    w.normal();
    if (t.vencido + t.aVencer > Currency())
        w.linha(separador());
}

void TConHistoricoClienteRules::secaoAdvertencias(EscritorHistorico &w, const QList<const RegistroHistorico *> &s)
{
    // This section does not consult ExibeItemHistorico, so warnings and blocks cannot be hidden
    // through the property. The same holds for the collections.
    w.estilo(true, false);
    w.linha(Espacos(43) + QStringLiteral("ADVERTENCIAS"));
    w.estilo(false, true);
    for (const RegistroHistorico *r : s) {
        w.linha(data(r->chqDte));
        w.linha(r->obs.trimmed());
    }
    w.normal();
    w.linha(separador());
}

void TConHistoricoClienteRules::secaoColecoes(EscritorHistorico &w, const QList<const RegistroHistorico *> &s)
{
    w.estilo(true, false);
    w.linha(Espacos(36) + QStringLiteral("MOVIMENTO POR COLECAO"));
    w.estilo(false, true);
    w.linha(QStringLiteral("Colecao                                                            Qtd Compra   "
                           "Qtd Devolucao"));
    // Quantities are turned into Currency only to go through the amount formatter, which gives
    // both columns the same mask and width.
    for (const RegistroHistorico *r : s)
        w.linha(pad(r->colRaz, 63) + moeda(QStringLiteral("##,####,##0.00"), Currency::fromDouble(r->qtdCompra))
                + QStringLiteral("  ")
                + moeda(QStringLiteral("##,####,##0.00"), Currency::fromDouble(r->qtdDevolucao)));
    w.normal();
    w.linha(separador());
}

void TConHistoricoClienteRules::secaoConsignado(EscritorHistorico &w, const QList<const RegistroHistorico *> &s) const
{
    if (!ExibeItemHistorico(QStringLiteral("CLH_RCO")))
        return;
    // Becomes true with the first row that passes the branch test. Title and separator depend on
    // it, so a customer whose stock is all in other branches does not leave an empty block.
    bool titulo = false;
    for (const RegistroHistorico *r : s) {
        // With mecof = 'S' the stock of the other branches is listed too. Otherwise the text in
        // colRaz is compared as a number, so "007" matches branch 7.
        if (m_config.mecof != QLatin1String("S") && r->colRaz.trimmed().toInt() != m_config.filial)
            continue;
        if (!titulo) {
            w.estilo(true, false);
            w.linha(Espacos(37) + QStringLiteral("ESTOQUE CONSIGNADO"));
            w.estilo(false, true);
            w.linha(QStringLiteral("Filial                                                       Quantidade "
                                   "Total     Valor Total"));
            titulo = true;
        }
        w.linha(pad(r->colRaz, 66) + moeda(QStringLiteral("##,####,##0"), Currency::fromDouble(r->qtdCompra))
                + QStringLiteral("  ") + moeda(QStringLiteral("##,####,##0.00"), r->totalCompra));
    }
    w.normal();
    if (titulo)
        w.linha(separador());
}

void TConHistoricoClienteRules::secaoChequesTerceiros(EscritorHistorico &w,
                                                      const QList<const RegistroHistorico *> &s) const
{
    if (ExibeItemHistorico(QStringLiteral("CLH_CHQ"))) {
        w.estilo(true, false);
        w.linha(Espacos(28) + QStringLiteral("CHEQUE EMITIDOS A TERCEIROS"));
        w.normal();
        w.linha(QStringLiteral("Emissão  Fil   Vencto Bco Agência Conta      Número      Valor Situação     "
                               "Recebido de cliente"));
        for (const RegistroHistorico *r : s) {
            w.estilo(false, true, histCorCheque(*r));
            // The last column names the customer who handed the cheque in, by code and name. In
            // secaoCheques the same column holds the issuer's document, because there the customer
            // is known.
            w.linha(histLinhaCheque(
                *r, CompletaTexto(QString::number(r->colCod) + QStringLiteral(" ") + r->colRaz, 1, 32)));
        }
    }
    w.normal();
    w.linha(separador());
}

// Returns, for each customer that `where` selects, what is owed according to the shop. `where`
// must bring its keyword and end in a blank, since "order by" follows it directly.
QList<LinhaDados> TConHistoricoClienteRules::posicaoLocal(const QString &where) const
{
    FbStatement dataCarga(m_conexao.readTransaction(),
                          QStringLiteral("select PRP_DTA, (select PRP_INT from PROPRIEDADE where PRP_COD = "
                                         "'PRS_PUC') as PUC from PROPRIEDADE where PRP_COD = 'PRS_DUC'"));
    dataCarga.execute();
    QDate duc;
    int puc = 0;
    if (dataCarga.next()) {
        duc = histData(dataCarga, "PRP_DTA");
        puc = histInteiro(dataCarga, "PUC");
    }
    // Since the last load from the head office: a later date, or that date and a later period.
    auto desde = [&](const QString &dataCol, const QString &perCol) {
        // Without a recorded load nothing can be told apart as already included, so every row
        // counts.
        if (!duc.isValid())
            return QStringLiteral(" 1 = 1 ");
        // With a load on 10/03 in period 2, a row of 10/03 period 2 is left out, while 10/03
        // period 3 and 11/03 period 1 count. The first arg fills three places at once and the
        // second fills the remaining %4.
        return QStringLiteral(" ((%1 = %3 and %2 > %4) or %1 > %3) ")
            .arg(dataCol, perCol, SqlLiteral::date(duc)).arg(puc);
    };
    // EMABERTO is the stored figure, and the other sums add what happened after the load. A
    // payment counts as 105 paid - 10 interest + 5 discount = 100 off the debt. Payments on titles
    // that are themselves newer than the load are skipped, because their REC_SLD enters
    // EMABERTORECEBER already reduced; titles with REC_CTO = 'W' are the exception.
    const QString sql =
        QStringLiteral("select C.CLI_TIP, C.CLI_INF, C.CLI_RAZ, CTF_NOM, CTF_LIM, CTF_DIA, CTF_TOL, CTF_NRO, "
                       "coalesce(C.CLI_LTU, 0) as EMABERTO, "
                       "(select coalesce(sum(REC_SLD), 0) from RECEBER where REC_TPC = C.CLI_TIP and REC_INF = "
                       "C.CLI_INF and REC_SLD > 0 and ") + desde(QStringLiteral("REC_DTA"), QStringLiteral("REC_PER")) +
        QStringLiteral(") as EMABERTORECEBER, "
                       "(select coalesce(sum(CHQ_VLR), 0) from CHEQUE where CHQ_TPC = C.CLI_TIP and CHQ_INF = "
                       "C.CLI_INF and ") + desde(QStringLiteral("CHQ_DTA"), QStringLiteral("CHQ_PER")) +
        QStringLiteral(") as EMABERTOCHEQUE, "
                       "(select coalesce(sum(ETE_QTD * ETE_PRU), 0) from ESTOQUETERCEIROS where ETE_TPC = C.CLI_TIP "
                       "and ETE_INC = C.CLI_INF and ETE_QTD > 0 and exists (select 1 from MOVIMENTOITENS inner join "
                       "MOVIMENTO on MOV_COD = MOI_MOV where MOI_COD = ETE_MOI and ") +
        desde(QStringLiteral("MOV_DTF"), QStringLiteral("MOV_PEF")) +
        QStringLiteral(")) as EMABERTOCONSIGNADO, "
                       "(select coalesce(sum(coalesce(PRE_VLP, 0) + coalesce(PRE_ADT, 0) - coalesce(PRE_MUL, 0) - "
                       "coalesce(PRE_JUR, 0) + coalesce(PRE_DES, 0)), 0) from RECEBERPAGTO inner join RECEBER on "
                       "REC_COD = PRE_REC where REC_TPC = C.CLI_TIP and REC_INF = C.CLI_INF and ") +
        desde(QStringLiteral("PRE_DTB"), QStringLiteral("PRE_PEB")) + QStringLiteral(" and (not ") +
        desde(QStringLiteral("REC_DTA"), QStringLiteral("REC_PER")) +
        QStringLiteral(" or REC_CTO = 'W')) as PAGTO_LOCAL "
                       "from CLIENTE C left join CATEGORIAFINANCEIRA on CTF_COD = C.CLI_CTF ") +
        where + QStringLiteral("order by C.CLI_INF");
    return leLinhas(m_conexao, sql, {});
}

TextoHistorico TConHistoricoClienteRules::PosicaoCategoriaCompartilhada(const QString &tipo,
                                                                        const QString &inscricao) const
{
    EscritorHistorico w;
    if (!ExibeItemHistorico(QStringLiteral("CLH_CTF")))
        return {};
    // The shared category belongs to the group, so the figures are read for all its members at
    // once and split between parent and others below.
    const GrupoCategoria g = Grupo(tipo, inscricao);
    struct Posicao {
        QString tipo, inscricao, razao;
        Currency utilizado;
    };
    QList<Posicao> posicoes;
    QString ctfNom;
    int ctfDia = 0, ctfNro = 0;
    Currency ctfTol, ctfLim;
    {
        for (const LinhaDados &d : posicaoLocal(g.where(QStringLiteral("C.CLI_INF"), QStringLiteral("C.CLI_TIP")))) {
            // The used amount of one member: a stored 300, 100 in new receivables, 50 in new
            // cheques and no consignment, less 80 paid, gives 370.
            Posicao p{dTexto(d, "CLI_TIP"), dTexto(d, "CLI_INF"), dTexto(d, "CLI_RAZ"),
                      dMoeda(d, "EMABERTO") + dMoeda(d, "EMABERTORECEBER") + dMoeda(d, "EMABERTOCHEQUE") +
                          dMoeda(d, "EMABERTOCONSIGNADO") - dMoeda(d, "PAGTO_LOCAL")};
            // The name, limit and tolerances of the category are the parent's. If the parent has
            // no row at the shop, the title prints with an empty name and zero limits.
            if (p.tipo == g.paiTipo && p.inscricao == g.paiInscricao) {
                ctfNom = dTexto(d, "CTF_NOM");
                ctfDia = dInteiro(d, "CTF_DIA");
                ctfTol = dMoeda(d, "CTF_TOL");
                ctfNro = dInteiro(d, "CTF_NRO");
                ctfLim = dMoeda(d, "CTF_LIM");
            }
            posicoes.append(p);
        }
    }
    w.linha(separador());
    w.estilo(true, false);
    w.linha(Espacos(29) + QStringLiteral("CATEGORIA FINANCEIRA COMPARTILHADA"));
    w.linha(separador());
    w.linha(QStringLiteral("Categoria Financeira..: ") + ctfNom + QStringLiteral("     Considera Vencido a partir de ") +
            QString::number(ctfDia) + QStringLiteral(" dia(s) de atraso."));
    w.normal();
    w.linha(QStringLiteral("Bloqueia com valor vencido acima de R$...........: ") + moeda(QStringLiteral(",0.00"), ctfTol));
    w.linha(QStringLiteral("Bloqueia com número de títulos vencidos acima de.: ") +
            moeda(QStringLiteral(",0"), Currency(ctfNro)));
    w.linha(QStringLiteral("Limite de Crédito................................: ") + moeda(QStringLiteral(",0.00"), ctfLim));
    auto linhaCliente = [](const Posicao &p) {
        // 80 characters of identification and 13 of amount fill the 93 columns. The "Total" line
        // reaches the same right edge with 5 + 88.
        return pad(FormataCPFCNPJ(p.tipo, p.inscricao) + QStringLiteral(" ") + p.razao, 80) +
               direita(moeda(QStringLiteral(",0.00"), p.utilizado), 13);
    };
    const bool dac = ExibeItemHistorico(QStringLiteral("CLH_DAC"));
    if (dac) {
        w.estilo(true, false);
        w.linha(QStringLiteral("Cliente") + Espacos(77) + QStringLiteral("Utilizado"));
        for (const Posicao &p : posicoes)
            if (p.tipo == g.paiTipo && p.inscricao == g.paiInscricao)
                w.linha(linhaCliente(p));
        w.normal();
        w.linha(QString());
    }
    // This item governs the other members and the total. The total includes the parent even when
    // the parent's own line above is hidden, because it runs over all positions.
    if (ExibeItemHistorico(QStringLiteral("CLH_CHQ"))) {
        Currency total;
        w.normal();
        for (const Posicao &p : posicoes) {
            total += p.utilizado;
            if (!(p.tipo == g.paiTipo && p.inscricao == g.paiInscricao))
                w.linha(linhaCliente(p));
        }
        w.estilo(true, false);
        w.linha(QStringLiteral("Total") + direita(moeda(QStringLiteral(",0.00"), total), 88));
        w.linha(separador());
        w.normal();
    }
    return w.texto();
}

TextoHistorico TConHistoricoClienteRules::HistoricoOnline(const QString &tipo, const QString &inscricao) const
{
    EscritorHistorico w;
    w.estilo(true, false);
    // The overdue store credit of this shop's receivables.
    FbStatement vencido(m_conexao.readTransaction(),
                        QStringLiteral("select coalesce(sum(REC_SLD), 0) from RECEBER where REC_TPC = ? and REC_INF = ? "
                                       "and REC_TIP = 1 and REC_SLD > 0 and REC_DTV < current_date"));
    vencido.setParam(0, tipo);
    vencido.setParam(1, inscricao);
    vencido.execute();
    // The coalesced sum returns one row even without titles, so the amount decides and not the
    // presence of a row. The query compares with `<`, so a title due today is not overdue here
    // either.
    const bool temVencido = vencido.next() && Currency::fromVariant(vencido.value(0)) > Currency();
    // Keep this call ahead of the reads of m_valida->Vencido() below and of CategoriaFinOnline()
    // in PosicaoFinanceiraOnline: they take whatever the validator holds at that moment.
    const bool barrado = Bloqueado(tipo, inscricao);
    if (barrado) {
        w.cor = CorLinha::Vermelho;
        w.linha(Espacos(38) + QStringLiteral("CLIENTE BLOQUEADO"));
    } else if (temVencido || m_valida->Vencido() > Currency()) {
        w.cor = CorLinha::Vermelho;
        w.linha(Espacos(32) + QStringLiteral("CLIENTE COM CREDIARIO VENCIDO"));
    } else {
        w.cor = CorLinha::Verde;
        w.linha(Espacos(36) + QStringLiteral("CLIENTE SEM RESTRIÇÕES"));
    }
    w.cor = CorLinha::Preto;
    if (ExibeItemHistorico(QStringLiteral("CLH_DAC"))) {
        FbStatement st(m_conexao.readTransaction(),
                       QStringLiteral("select CLI_RAZ, CLI_DDD, CLI_DDC, CLI_DTC, CLI_FON, CLI_CEL, CLI_EMA from "
                                      "CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
        st.setParam(0, tipo);
        st.setParam(1, inscricao);
        st.execute();
        const bool achou = st.next();
        // For a customer the shop does not know, the fields come out empty and the layout stays
        // the same, so the statement is not read without a current row.
        auto campo = [&](const char *c) { return achou ? histTexto(st, c).trimmed() : QString(); };
        w.estilo(true, false);
        w.linha(pad(tipo, 19) + QStringLiteral("NOME                                      TELEFONE        CELULAR"));
        w.estilo(false, true);
        w.linha(pad(MascaraCPFCNPJ(inscricao, tipo), 19) + pad(campo("CLI_RAZ"), 42) +
                pad(QStringLiteral("(") + campo("CLI_DDD") + QStringLiteral(") ") + campo("CLI_FON"), 16) +
                pad(QStringLiteral("(") + campo("CLI_DDC") + QStringLiteral(") ") + campo("CLI_CEL"), 16));
        w.linha(QStringLiteral("E-MAIL ") + campo("CLI_EMA"));
        if (achou && histData(st, "CLI_DTC").isValid())
            w.linha(QStringLiteral("Data Cadastro: ") + data(histData(st, "CLI_DTC")));
    }
    w.normal();
    w.acrescenta(PosicaoFinanceiraOnline(tipo, inscricao));
    if (ExibeItemHistorico(QStringLiteral("CLH_OCF"))) {
        w.linha(QString());
        w.estilo(true, false);
        w.linha(QStringLiteral("Cliente não possui ocorrências."));
        w.normal();
    }
    return w.texto();
}

// Turns item rows into one block per purchase. Rows of a purchase must be consecutive, as the
// queries' order guarantees, because a block ends when NovaCompra sees a change. The three sources
// can share it since they deliver the same column names.
void TConHistoricoClienteRules::linhasCompras(EscritorHistorico &w, const QList<LinhaDados> &linhas,
                                              const PeriodoCompras &periodo, const QDate &hoje) const
{
    // Selects the code of a return, 9 at the head office and 8 at the shop, and whether the branch
    // comes from the row or from the configuration.
    const bool matriz = m_config.off == QLatin1String("N");
    w.estilo(true, false);
    if (linhas.isEmpty()) {
        if (!periodo.condicao.isEmpty())
            w.linha(Espacos(22) + QStringLiteral("Cliente sem compras entre ") + data(periodo.inicio) +
                    QStringLiteral(" e ") + data(hoje));
    } else if (!periodo.condicao.isEmpty()) {
        w.linha(Espacos(28) + QStringLiteral("ÚLTIMAS COMPRAS DE ") + data(periodo.inicio) + QStringLiteral(" ATÉ ") +
                data(hoje));
    } else {
        w.linha(QString());
    }
    // These variables describe the purchase being read. `reservada` is the position of its summary
    // line, which stands above the items although its amounts are known only after the last of
    // them.
    int codigo = 0, periodoAnt = 0, filial = 0, reservada = -1, compras = 0;
    QDate dataAnt, dataCompra;
    QString fpa;
    Currency vendas, devolucoes, descAcres;
    qint64 qtdVendida = 0, qtdDevolvida = 0;
    // Writes the summary of the purchase that has just ended into its reserved place. Sales of
    // 200, returns of 50 and a discount of 10, which arrives as -10, give a total of 140.
    auto resumo = [&]() {
        const Currency total = vendas - devolucoes + descAcres;
        const QString l = data(dataCompra) + QStringLiteral("  ") + PreencherZeros(2, true, filial) +
                          QStringLiteral("  ") + pad(fpa, 5) +
                          direita(moeda(QStringLiteral("##,###,##0.00"), vendas) + QStringLiteral(" (") +
                                      PreencherZeros(4, true, qtdVendida) + QStringLiteral(")"), 20) +
                          QStringLiteral("  ") +
                          direita(moeda(QStringLiteral("##,###,##0.00"), devolucoes) + QStringLiteral(" (") +
                                      PreencherZeros(4, true, qtdDevolvida) + QStringLiteral(")"), 20) +
                          QStringLiteral("  ") + direita(moeda(QStringLiteral("#,###,##0.00"), descAcres), 12) +
                          QStringLiteral("  ") + direita(moeda(QStringLiteral("##,###,##0.00"), total), 13);
        w.insere(reservada, l);
    };
    // Builds the column name with two digits, MOI_Q01 to MOI_Q14. A column missing from the row
    // counts as 0.
    auto tamanho = [](const LinhaDados &d, int t) {
        return qRound(dNumero(d, QStringLiteral("MOI_Q%1").arg(t, 2, 10, QLatin1Char('0'))));
    };
    const QString dinheiro = QStringLiteral("###,##0.00");
    bool primeira = true;
    for (const LinhaDados &d : linhas) {
        const int cod = dInteiro(d, "MOV_COD"), per = dInteiro(d, "MOV_PEF");
        const QDate dtf = dData(d, "MOV_DTF");
        // The sum over the sizes tells whether the item was sold by size. It decides between one
        // line per size and a single line, and for the first item of a purchase also the title
        // with or without "Tam".
        int tamanhos = 0;
        for (int t = 1; t <= 14; ++t)
            tamanhos += tamanho(d, t);
        // The flag opens the first block whatever its code is; comparing with the initial zeros
        // could miss it.
        if (primeira || NovaCompra(codigo, cod, periodoAnt, per, dataAnt, dtf)) {
            if (compras > 0) {
                w.linha(separador());
                w.linha(QString());
            }
            // The local query sets MOI_LCD to 3 for items that have a row in ESTOQUETERCEIROS and
            // to 0 otherwise. The label follows the first item of the purchase.
            const QString tipo = dInteiro(d, "MOI_LCD") > 1 ? QStringLiteral("VENDA DE CONSIGNADO")
                                                             : QStringLiteral("              VENDA");
            w.negrito = true;
            w.italico = true;
            w.linha(pad(QStringLiteral("Vendedor: ") + dTexto(d, "FUN_NOM"), 33) + Espacos(2) +
                    pad(dTexto(d, "CDP_NOM"), 18) + QStringLiteral(" ") +
                    pad(QStringLiteral("Guia: ") + dTexto(d, "GUI_NOM"), 20) + QStringLiteral(" ") + tipo);
            w.linha(QStringLiteral("Emissão     FL  FPA         Vendas             Devolução           Desc/Acres    "
                                   "      Total"));
            // Closes the previous purchase. This has to happen before `reservada`, the sums and
            // the payment form are overwritten below, otherwise the old summary would show the new
            // purchase's data in the wrong place.
            if (compras > 0)
                resumo();
            codigo = cod;
            periodoAnt = per;
            dataAnt = dtf;
            fpa = dTexto(d, "FPA_SIG");
            w.linha(QString());
            // The empty line just written is the place kept for the summary; its index is taken
            // after the previous summary is in, so later insertions do not shift it.
            reservada = w.tamanho() - 1;
            vendas = devolucoes = descAcres = Currency();
            qtdVendida = qtdDevolvida = 0;
            w.linha(tamanhos > 0 ? QStringLiteral(" Código         Descrição                               Tam    Qtde    "
                                                  "Unitário  Total Item")
                                 : QStringLiteral(" Código         Descrição                                      Qtde    "
                                                  "Unitário  Total Item"));
            ++compras;
            primeira = false;
        }
        filial = matriz ? dInteiro(d, "MOV_FIL") : m_config.filial;
        dataCompra = dtf;
        // The amount belongs to the movement and is repeated on its item rows, so it is assigned
        // and not added. The zero test keeps a return without a discount from erasing the discount
        // of its sale.
        if (dMoeda(d, "MOV_DSA") != Currency())
            descAcres = dMoeda(d, "MOV_DSA");
        const double qtd = dNumero(d, QStringLiteral("MOI_QTD"));
        const Currency top = dMoeda(d, "MOV_TOP");
        // MOV_TOP is also repeated on the items: three items of a sale of 300 bring 300 three
        // times, and `vendas` must end as 300, not 900. Quantities belong to the items and are
        // added; the queries deliver those of a return with a negative sign.
        if (dInteiro(d, "MOV_MOT") == (matriz ? 9 : 8)) {
            qtdDevolvida += qRound64(qtd);
            if (top != Currency())
                devolucoes = top;
        } else {
            qtdVendida += qRound64(qtd);
            if (top != Currency())
                vendas = top;
        }
        if (qtd < 0)
            w.cor = CorLinha::Vermelho;
        const QString codigoNome = QStringLiteral(" ") + histCodigoProduto(dTexto(d, "PRO_CCP"), m_config.mascaraProduto) +
                                   pad(dTexto(d, "PRO_NOM"), 39);
        const Currency pru = dMoeda(d, "MOI_PRU");
        // Each size sold gets a line with its label from the grid. The size quantities stay
        // positive for returns, where the queries negate the unit price instead: 2 pieces at
        // -49.90 give -99.80.
        if (tamanhos > 0) {
            for (int t = 1; t <= 14; ++t) {
                const int q = tamanho(d, t);
                if (q <= 0)
                    continue;
                const QString rotulo = d.value(QStringLiteral("GRD_G%1").arg(t, 2, 10, QLatin1Char('0'))).toString();
                w.linha(codigoNome + direita(rotulo.trimmed(), 4) + direita(QString::number(q), 8) +
                        direita(moeda(dinheiro, pru), 12) + direita(moeda(dinheiro, pru * int64_t(q)), 12));
            }
        } else {
            w.linha(codigoNome + direita(QString::number(qRound64(qtd)), 12) + direita(moeda(dinheiro, pru), 12) +
                    direita(moeda(dinheiro, dMoeda(d, "MOI_TOI")), 12));
        }
    }
    // The loop writes a summary when the next purchase begins, so the last one is still pending
    // here. Without purchases nothing was reserved and nothing may be inserted.
    if (compras > 0)
        resumo();
    w.linha(separador());
}

// Chooses the source by configuration: the shop's database unless `off` is 'N', then the kept web
// service reply, otherwise a head office connection of its own. Errors of the queries become the
// text of the tab.
TextoHistorico TConHistoricoClienteRules::UltimasCompras(const QString &inscricao, const PeriodoCompras &periodo,
                                                         const QDate &hoje)
{
    EscritorHistorico w;
    if (!ExibeItemHistorico(QStringLiteral("CLH_UCP")))
        return {};
    // Column lists for the 14 sizes. At the shop the labels are in the product and are renamed to
    // GRD_Gnn, the name they have in the head office's grid table, so linhasCompras finds them
    // either way.
    QString tamanhos, grades;
    for (int t = 1; t <= 14; ++t) {
        const QString n = QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
        tamanhos += QStringLiteral(", MOI_Q%1").arg(n);
        grades += QStringLiteral(", PRO_G%1 as GRD_G%1").arg(n);
    }
    try {
        if (m_config.off != QLatin1String("N")) {
            const QString sql =
                QStringLiteral("select MOV_MCF as MOV_COD, MOV_DTF, MOV_PEF, MOV_MOT, MOV_TOP, MOV_TOT, MOV_FPA, "
                               "case MOV_FPA when 1 then 'DIN' when 2 then 'CHQ' when 3 then 'CAR' when 4 then 'CRD' "
                               "when 5 then 'CRS' when 6 then 'FOL' when 7 then 'BOL' when 8 then 'DEP' when 9 then "
                               "'PIX' else '' end as FPA_SIG, "
                               "(coalesce(MOV_ACR, 0) + coalesce(MOV_VFR, 0)) - (coalesce(MOV_DES, 0) + "
                               "coalesce(MOV_DSP, 0) + coalesce(MOV_DAD, 0)) as MOV_DSA, MOI_PRO, PRO_CCP, PRO_NOM, "
                               "case when MOV_MOT = 8 then -MOI_QTD else MOI_QTD end as MOI_QTD, "
                               "case when MOV_MOT = 8 then -MOI_PRU else MOI_PRU end as MOI_PRU, "
                               "MOI_QTD * MOI_PRU * case when MOV_MOT = 8 then -1 else 1 end as MOI_TOI, 0 as MOV_FIL, "
                               "FUN_NOM") +
                tamanhos + grades +
                QStringLiteral(", case when exists (select 1 from ESTOQUETERCEIROS where ETE_MOI = MOI_COD) then 3 "
                               "else 0 end as MOI_LCD, CDP_NOM, GUI_RAZ as GUI_NOM "
                               "from MOVIMENTO left join MOVIMENTOITENS on MOI_MOV = MOV_COD "
                               "left join CONDICAOPAGTO on CDP_COD = MOV_CDP and CDP_FLJ = 0 "
                               "left join PRODUTO on PRO_COD = MOI_PRO left join FUNCIONARIO on FUN_COD = MOV_FUN "
                               "left join GUIA on GUI_TIP = MOV_TPG and GUI_INF = MOV_ING "
                               "where MOV_SIT <> 'C' and MOV_MOT in (1,8) and MOV_DTF is not null and MOV_INC = ? ") +
                periodo.condicao + QStringLiteral("  order by 2 desc,3 desc, 1 desc, 4 ");
            // Sorted by date, period and number, newest first, which keeps the rows of a purchase
            // together. The motive comes last, so sales (1) precede returns (8) inside a purchase.
            linhasCompras(w, leLinhas(m_conexao, sql, {inscricao}), periodo, hoje);
            return w.texto();
        }
        if (m_config.apiw == QLatin1String("S")) {
            // No request is made here: the rows are those of the last Historico and follow the
            // period asked for then. `periodo` only shapes the heading.
            linhasCompras(w, m_retaguarda.ultimasCompras, periodo, hoje);
            return w.texto();
        }
        std::unique_ptr<FbDatabase> matriz = m_conectaMatriz ? m_conectaMatriz() : nullptr;
        if (!matriz || !matriz->isAttached())
            return {{QStringLiteral("Não foi possível acessar o banco de dados da Matriz!")},
                    {QStringLiteral("Por favor, tente mais tarde.")}};
        const QString filtroFilial = m_config.hcuc == QLatin1String("S")
                                         ? QString()
                                         : QStringLiteral(" and MOV_FIL = %1").arg(m_config.filial);
        QString gradesMatriz;
        for (int t = 1; t <= 14; ++t)
            gradesMatriz += QStringLiteral(", GRD_G%1").arg(t, 2, 10, QLatin1Char('0'));
        // `comum` and `resto` are used in both halves of the union, so the two selects keep the
        // same number and order of columns. A column added to one of them reaches both halves.
        const QString comum =
            QStringLiteral(", MOV_DTF, 0 as MOV_PEF, MOV_MOT, MOV_TOP, MOV_TOT, MOV_FPA, coalesce(FPA_SIG, '   ') as "
                           "FPA_SIG, (coalesce(MOV_ACR, 0) + coalesce(MOV_OUT, 0)) - (coalesce(MOV_DES, 0) + "
                           "coalesce(MOV_DAD, 0) + coalesce(MOV_DSP, 0)) as MOV_DSA, MOI_PRO, PRO_CCP, PRO_NOM, ");
        // m_colCod comes from the last Historico of the head office, so that call has to be made
        // first for the same customer. Code 0 means it was not found.
        const QString resto =
            QStringLiteral(", MOV_FIL, COL_RAZ as FUN_NOM") + tamanhos + gradesMatriz +
            QStringLiteral(", MOI_LCD, CDP_NOM, GUI_NOM from MOVIMENTO left join MOVIMENTOITENS on MOI_MOV = MOV_COD "
                           "left join PRODUTO on PRO_EMP = MOI_EMP and PRO_COD = MOI_PRO left join COLABORADOR on "
                           "COL_COD = MOV_REP left join GRADE on GRD_COD = MOI_GRD left join FORMAPAGTO on FPA_COD = "
                           "MOV_FPA left join CONDICAOPAGTO on CDP_COD = MOV_CDP left join GUIA on GUI_EMP = MOV_EMP "
                           "and GUI_FIL = MOV_FIL and GUI_COD = MOV_GUI where MOV_COL = ") +
            QString::number(m_colCod);
        // A return takes MOV_INT as its code, so it sorts next to the sale of that code and
        // NovaCompra keeps both in one purchase. Returns without it are left out. Quantity and
        // price are both negated, but the item total is multiplied by the negated price alone and
        // so stays negative. The column names are those of the first select.
        const QString sql = QStringLiteral("select MOV_COD") + comum + QStringLiteral("MOI_QTD, MOI_PRU, MOI_QTD * "
                                                                                      "MOI_PRU as MOI_TOI") +
                            resto + QStringLiteral(" and MOV_MOT = 4 and MOV_SIT not in ('C', 'R') and MOV_DTF is not "
                                                   "null") +
                            filtroFilial + periodo.condicao + QStringLiteral(" union all select MOV_INT as MOV_COD") +
                            comum + QStringLiteral("-MOI_QTD, -MOI_PRU, MOI_QTD * -MOI_PRU") + resto +
                            QStringLiteral(" and MOV_MOT = 9 and MOV_SIT not in ('C', 'R') and MOV_DTF is not null "
                                           "and MOV_ORI = 4 and MOV_INT is not null") +
                            periodo.condicao + filtroFilial + QStringLiteral(" order by 1 desc,4 ");
        linhasCompras(w, leLinhas(*matriz, sql, {}), periodo, hoje);
    } catch (const std::exception &e) {
        return {{errorText(e)}};
    }
    return w.texto();
}

TextoHistorico TConHistoricoClienteRules::PreVenda(const QString &inscricao) const
{
    EscritorHistorico w;
    // The sort keeps the items of a pre-sale together and, inside it, those with the same
    // situation, so the divider for returned items is needed once.
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select MOV_COD, MOV_DTE, MOV_TOP, MOV_TOT, coalesce(MOV_ACR, 0) as MOV_ACR, "
                                  "coalesce(MOV_DES, 0) + coalesce(MOV_DAD, 0) + coalesce(MOV_DSP, 0) as MOV_DES, "
                                  "coalesce(MOV_DEV, 0) as MOV_DEV, MOI_PRO, PRO_CCP, PRO_NOM, MOI_QTD, MOI_PRU, "
                                  "cast(MOI_QTD * MOI_PRU as numeric(18,5)) as MOI_TOI, MOI_SIT from MOVIMENTO inner "
                                  "join MOVIMENTOITENS on MOI_MOV = MOV_COD inner join PRODUTO on PRO_COD = MOI_PRO "
                                  "where MOV_MOT = 2 and MOV_INC = ? order by MOV_COD, MOI_SIT desc"));
    st.setParam(0, inscricao);
    st.execute();
    // Two separate switches: one for the line of amounts of a pre-sale, the other for its items.
    // With both hidden there is nothing to show and the text is empty.
    const bool ped = ExibeItemHistorico(QStringLiteral("CLH_PED")), dev = ExibeItemHistorico(QStringLiteral("CLH_DEV"));
    if (!ped && !dev)
        return {};
    // The first row is fetched before the loop to tell a customer without pre-sales from one with
    // them; the loop then advances at its end.
    bool tem = st.next();
    if (!tem)
        return {{QStringLiteral("Cliente não possui pré-vendas."), true}};
    const QString m13 = QStringLiteral("##,###,##0.00"), m10 = QStringLiteral("###,##0.00");
    int anterior = -1;
    bool devolucoes = false;
    try {
        while (tem) {
            const int cod = histInteiro(st, "MOV_COD");
            // A new code starts a block. The divider flag is reset with it, so each pre-sale can
            // have its own "Devolução" line.
            if (cod != anterior) {
                anterior = cod;
                devolucoes = false;
                w.normal();
                w.linha(QString());
                w.estilo(true, true);
                w.linha(QStringLiteral("Emissão      Codigo            Vendas            Devolução        Desc/Acres  "
                                       "          Total"));
                w.normal();
                if (ped)
                    w.linha(data(histData(st, "MOV_DTE")) + Espacos(3) + PreencherZeros(6, true, cod) + Espacos(5) +
                            moeda(m13, histMoeda(st, "MOV_TOP")) + Espacos(8) + moeda(m13, histMoeda(st, "MOV_DEV")) +
                            Espacos(5) + moeda(m13, histMoeda(st, "MOV_ACR") - histMoeda(st, "MOV_DES")) + Espacos(4) +
                            moeda(m13, histMoeda(st, "MOV_TOT")));
                w.linha(separador());
                if (dev) {
                    w.estilo(true, true);
                    w.linha(QStringLiteral("       Código         Descrição                                 Qtde    "
                                           "Unitário  Total Item"));
                    w.normal();
                }
            }
            if (dev) {
                if (!devolucoes && histTexto(st, "MOI_SIT").trimmed() == QLatin1String("E")) {
                    devolucoes = true;
                    w.linha(QStringLiteral("Devolução ") + QString(81, QLatin1Char('-')));
                }
                w.linha(Espacos(7) + histCodigoProduto(histTexto(st, "PRO_CCP").trimmed(), m_config.mascaraProduto) +
                        pad(histTexto(st, "PRO_NOM").trimmed(), 39) +
                        direita(QString::number(qRound64(histNumero(st, QStringLiteral("MOI_QTD")))), 7) +
                        Espacos(2) + moeda(m10, histMoeda(st, "MOI_PRU")) + Espacos(2) +
                        moeda(m10, histMoeda(st, "MOI_TOI")));
            }
            tem = st.next();
        }
    } catch (const std::exception &e) {
        // The lines already written are kept and returned; the interruption is noted in the log
        // and not on the tab.
        qWarning("Histórico do cliente: pré-vendas interrompidas: %s", qUtf8Printable(errorText(e)));
    }
    return w.texto();
}

TextoHistorico TConHistoricoClienteRules::Resumo() const
{
    if (!ExibeItemHistorico(QStringLiteral("CLH_DAC")))
        return {};
    // Uses the reply kept by the last Historico, so this tab depends on that call having been made
    // for the same customer.
    if (m_config.apiw == QLatin1String("S"))
        return textoResumo(m_retaguarda.resumo);
    std::unique_ptr<FbDatabase> matriz = m_conectaMatriz ? m_conectaMatriz() : nullptr;
    if (!matriz || !matriz->isAttached())
        return {{QStringLiteral("Não foi possível acessar o banco de dados da Matriz!")},
                {QStringLiteral("Por favor, tente mais tarde.")}};
    try {
        // Searches by the customer's code and by the codes tied to it in
        // CLIENTECATEGORIAFINANCEIRA in both directions, as the one linked and as the one linked
        // to. That is why the same code is bound three times.
        return textoResumo(leLinhas(
            *matriz,
            QStringLiteral("select CLH_EMP, CLH_COL, CLH_FIL, CLH_DUC, CLH_DTF, CLH_DTI, CLH_DPC, FIL_APE, FIL_RAZ, COL_RAZ "
                           "from CLIENTEHISTORICO left join COLABORADOR on COL_COD = CLH_COL left join FILIAL on "
                           "FIL_EMP = CLH_EMP and FIL_COD = CLH_FIL where (CLH_COL = ? or CLH_COL in (select CCA_CAG "
                           "from CLIENTECATEGORIAFINANCEIRA where CCA_CLI = ?) or CLH_COL in (select CCA_CLI from "
                           "CLIENTECATEGORIAFINANCEIRA where CCA_CAG = ?)) and CLH_EMP = 1 order by 3 "),
            {m_colCod, m_colCod, m_colCod}));
    } catch (const std::exception &e) {
        return {{errorText(e)}};
    }
}

TextoHistorico TConHistoricoClienteRules::textoResumo(const QList<LinhaDados> &linhas) const
{
    EscritorHistorico w;
    w.estilo(true, false);
    w.linha(Espacos(39) + QStringLiteral("RESUMO DO CLIENTE"));
    w.linha(separador());
    w.linha(QString());
    // A missing date: null at the head office, the text "0" from the back office.
    auto dataOuBrancos = [](const LinhaDados &d, const char *c) {
        // A date takes ten characters, so ten blanks keep the following columns in place. A row
        // adds up to 92 characters, within the 93 of the separator.
        const QDate dt = dData(d, c);
        return dt.isValid() ? data(dt) : Espacos(10);
    };
    bool primeira = true;
    for (const LinhaDados &d : linhas) {
        // The column titles are written with the first row, so an empty summary shows its heading
        // alone.
        if (primeira) {
            w.estilo(true, true);
            w.linha(QStringLiteral("COD APELIDO         CLIENTE                      CADASTRO   PRI COMPRA ÚLT COMPRA "
                                   "INATIVO"));
            primeira = false;
        }
        w.normal();
        w.linha(PreencherZeros(3, true, dInteiro(d, "CLH_FIL")) + QStringLiteral(" ") + pad(dTexto(d, "FIL_APE"), 15) +
                QStringLiteral(" ") +
                pad(QString::number(dInteiro(d, "CLH_COL")) + QStringLiteral(" - ") + dTexto(d, "COL_RAZ"), 28) +
                QStringLiteral(" ") + dataOuBrancos(d, "CLH_DTI") + QStringLiteral(" ") + dataOuBrancos(d, "CLH_DPC") +
                QStringLiteral(" ") + dataOuBrancos(d, "CLH_DUC") + QStringLiteral(" ") + dataOuBrancos(d, "CLH_DTF"));
    }
    return w.texto();
}

TextoHistorico TConHistoricoClienteRules::Ocorrencias(const QString &tipo, const QString &inscricao) const
{
    Q_UNUSED(tipo);
    if (!ExibeItemHistorico(QStringLiteral("CLH_OCG")))
        return {};
    struct Ocorrencia {
        QDate emissao;
        QString obs, filial, razao;
    };
    QList<Ocorrencia> lista;
    // Tells whether the head office has answered. After a successful query it is true even without
    // rows, and the shop's table is not consulted; with the web service an empty list falls back
    // on the shop.
    bool daMatriz = false;
    EscritorHistorico w;
    try {
        if (m_config.apiw == QLatin1String("S")) {
            // The back office's reply of the last history.
            for (const LinhaDados &d : m_retaguarda.ocorrencias)
                lista.append({dData(d, "CEO_DTE"), d.value(QStringLiteral("CEO_OBS")).toString(),
                              dTexto(d, "CEO_FIL"), dTexto(d, "FIL_RAZ")});
            daMatriz = !lista.isEmpty();
        } else {
            std::unique_ptr<FbDatabase> matriz = m_conectaMatriz ? m_conectaMatriz() : nullptr;
            if (matriz && matriz->isAttached()) {
                // A failing head office query must not end the method: it is logged and the shop's
                // occurrences are shown instead.
                try {
                    FbStatement st(matriz->readTransaction(),
                                   QStringLiteral("select CEO_DTE as EMISSAO, CEO_OBS as OBS, CEO_FIL as FILIAL, FIL_RAZ "
                                                  "as FILIAL_RAZAO from COLABORADOREMPRESAOCORRENCIA inner join "
                                                  "COLABORADOR on COL_EMP = 1 and CEO_COL = COL_COD left join FILIAL on "
                                                  "FIL_EMP = 1 and FIL_COD = CEO_FIL where COL_INF = ? order by 1 desc, "
                                                  "2, 3"));
                    st.setParam(0, inscricao);
                    st.execute();
                    while (st.next())
                        lista.append({histData(st, "EMISSAO"), histTexto(st, "OBS"), histTexto(st, "FILIAL"),
                                      histTexto(st, "FILIAL_RAZAO")});
                    daMatriz = true;
                } catch (const std::exception &e) {
                    qWarning("Histórico do cliente: ocorrências da matriz não lidas: %s", qUtf8Printable(errorText(e)));
                    // Drops rows read before the failure, which would otherwise be mixed with the
                    // shop's.
                    lista.clear();
                }
            }
        }
        if (!daMatriz) {
            FbStatement st(m_conexao.readTransaction(),
                           QStringLiteral("select COC_DTE as EMISSAO, COC_OBS as OBS, FIL_RAZ as FILIAL_RAZAO from "
                                          "CLIENTEOCORRENCIA left join FILIAL on FIL_COD = ? where COC_INF = ? order by "
                                          "1 desc, 2"));
            // The branch comes first because its question mark stands in the join, ahead of the
            // one in the `where`.
            st.setParam(0, m_config.filial);
            st.setParam(1, inscricao);
            st.execute();
            while (st.next())
                lista.append({histData(st, "EMISSAO"), histTexto(st, "OBS"), PreencherZeros(2, true, m_config.filial),
                              histTexto(st, "FILIAL_RAZAO")});
        }
        if (lista.isEmpty())
            return {{QStringLiteral("Cliente não possui ocorrências."), true}};
        for (const Ocorrencia &o : lista) {
            w.estilo(true, false);
            w.linha(data(o.emissao) + QStringLiteral(" - Filial: ") + o.filial.trimmed() + QStringLiteral(" ") +
                    o.razao.trimmed());
            w.normal();
            w.linha(o.obs);
        }
    } catch (const std::exception &e) {
        // Lines already written stay, and the error follows them on the tab.
        w.normal();
        w.linha(QStringLiteral("Ocorreu erro ao buscar a ocorrência on-line. Erro:") + errorText(e));
    }
    return w.texto();
}

// Defines the three data sets the screen's document template is designed on and leaves them empty.
// The field names are what the template refers to, so renaming one breaks the documents that use
// it.
void CriaDadosImpressaoHistorico(TClientDataSet &impressao, TClientDataSet &itens, TClientDataSet &pedidos)
{
    struct Campo {
        const char *nome;
        const char *rotulo;
        TFieldType tipo;
    };
    // Closes the data set and clears its fields before defining them, so the function can be
    // called again on the same objects.
    auto cria = [](TClientDataSet &ds, std::initializer_list<Campo> campos) {
        ds.Close();
        ds.ClearFields();
        // Text fields get a length of 100, the other types none. The labels are read as UTF-8
        // because they contain accents.
        for (const Campo &c : campos)
            ds.AddField(QLatin1String(c.nome), c.tipo, c.tipo == ftString ? 100 : 0)
                ->SetDisplayLabel(QString::fromUtf8(c.rotulo));
        ds.CreateDataSet();
    };
    cria(impressao,
         {{"COL_COD", "Cliente", ftString}, {"COL_RAZ", "Razao Social", ftString}, {"COL_END", "Endereco", ftString},
          {"COL_NRO", "Nro", ftInteger}, {"COL_CPL", "Complemento", ftString}, {"COL_BAI", "Bairro", ftString},
          {"COL_CEP", "CEP", ftString}, {"MUN_NOM", "Cidade", ftString}, {"MUN_EST", "UF", ftString},
          {"COL_DDD", "DDD Fone", ftString}, {"COL_FON", "Fone", ftString}, {"COl_DDF", "DDD Fax", ftString},
          {"COL_FAX", "Fax", ftString}, {"COL_DDC", "DDD Celular", ftString}, {"COL_CEL", "Celular", ftString},
          {"COL_EMA", "e-mail", ftString}, {"COL_INF", "CNPJ / CPF", ftString}, {"COL_INE", "RG / IE", ftString},
          {"COL_CON", "Contato", ftString}, {"CLR_REP", "Representante", ftString},
          {"CLI_EEN", "Entrega - Endereço", ftString}, {"CLI_ENU", "Entrega - Número", ftInteger},
          {"CLI_ECP", "Entrega - Complemento", ftString}, {"CLI_EBA", "Entrega - Bairro", ftString},
          {"CLI_ECE", "Entrega - CEP", ftString}, {"CLI_CEN", "Cobrança - Endereço", ftString},
          {"CLI_CNU", "Cobrança - Número", ftInteger}, {"CLI_CCP", "Cobrança - Complemento", ftString},
          {"CLI_CBA", "Cobrança - Bairro", ftString}, {"CLI_CCE", "Cobrança - CEP", ftString},
          {"ENT_MUN", "Entrega - Cidade", ftString}, {"ENT_UF", "Entrega - UF", ftString},
          {"COB_MUN", "Cobrança - Cidade", ftString}, {"COB_UF", "Cobrança - UF", ftString},
          {"DTP_PED", "Data Primeiro Pedido", ftDate}, {"DTU_PED", "Data Último Pedido", ftDate},
          {"NUM_UPE", "Nro Último Pedido", ftInteger}, {"CDP_NOM", "Condicao Pagto", ftString},
          {"PED_FPR", "Forma Comissao", ftInteger}, {"COM_LIQ", "Comissao Liquidez", ftFloat},
          {"COM_FAT", "Comissao Faturamento", ftFloat}, {"VLR_LIM", "Limite de Credito", ftFloat},
          {"MED_ATR", "Media de Atraso", ftFloat}, {"MAI_PED", "Maior Pedido", ftFloat},
          {"MED_PED", "Media dos Pedidos", ftFloat}, {"VLR_PPE", "Valor Primeiro Pedido", ftFloat},
          {"VLR_UPE", "Valor Ultimo Pedido", ftFloat}, {"PED_DAD", "Valor Descto Adicional", ftFloat},
          {"PED_DES", "Valor de Desconto", ftFloat}, {"PED_DSP", "Valor Descto Especial", ftFloat},
          {"PED_PDA", "% Descto Adicional", ftFloat}, {"PED_PDE", "% Desconto", ftFloat},
          {"PED_PDS", "% Descto Especial", ftFloat}, {"SAL_PED", "Saldo de Pedidos", ftFloat},
          {"TIT_ABE", "Titulos em Aberto", ftFloat}, {"CHQ_ABE", "Cheques em Aberto", ftFloat},
          {"CON_ABE", "Consignado em Aberto", ftFloat}, {"CRT_ABE", "Cartão em Aberto", ftFloat},
          {"ADT_ABE", "Adiantamento", ftFloat}, {"MAI_ATR", "Maior Atraso", ftInteger}, {"TOTAL", "Total", ftFloat},
          {"SALDO", "Saldo", ftFloat}, {"PGT_VCT", "Pago Pontualmente", ftFloat},
          {"PGT_4DIA", "Pago 4 Dias Atraso", ftFloat}, {"PGT_58D", "Pago 5 a 8 Dias Atraso", ftFloat},
          {"PGT_915D", "Pago 9 a 15 Dias Atraso", ftFloat}, {"PGT_A4D", "Pago Após 4 Dias", ftFloat},
          {"PGT_15D", "Pago 15 Dias Atraso", ftFloat}, {"PGT_PRC", "Percentual de Pontualidade", ftFloat},
          {"TOT_PEN", "Total Pedidos Entregues", ftCurrency}});
    // The payment percentages start at 0 on a new record. This handler and the next capture
    // nothing and work on the data set passed in, so they stay valid after this function returns.
    impressao.OnNewRecord = [](TClientDataSet &ds) {
        for (const char *c : {"PGT_4DIA", "PGT_58D", "PGT_915D", "PGT_15D", "PGT_VCT", "PGT_A4D", "PGT_PRC"})
            ds.FieldByName(QLatin1String(c))->SetValue(0.0);
    };
    // The two totals are computed when the record is posted, so values put there beforehand are
    // overwritten. With a limit of 1000, titles 200, orders 100, cheques 50 and an advance of 30,
    // TOTAL becomes 380 and SALDO 680.
    impressao.BeforePost = [](TClientDataSet &ds) {
        auto v = [&ds](const char *c) { return ds.FieldByName(QLatin1String(c))->AsFloat(); };
        ds.FieldByName(QStringLiteral("TOTAL"))
            ->SetValue(v("TIT_ABE") + v("SAL_PED") + v("CHQ_ABE") + v("CON_ABE") + v("CRT_ABE") + v("ADT_ABE"));
        ds.FieldByName(QStringLiteral("SALDO"))
            ->SetValue(v("VLR_LIM") - v("SAL_PED") - v("TIT_ABE") - v("CHQ_ABE") - v("CON_ABE") - v("CRT_ABE") +
                       v("ADT_ABE"));
    };
    cria(itens, {{"REC_FIL", "Filial", ftInteger}, {"REC_DOC", "Nr Titulo", ftString},
                 {"REC_DTE", "Data Emissao", ftDate}, {"REC_DTV", "Data Vencimento", ftDate},
                 {"REC_DTP", "Data Pagamento", ftDate}, {"REC_VLR", "Valor Titulo", ftFloat},
                 {"REC_VTP", "Valor Pago", ftFloat}, {"REC_SLD", "Saldo", ftFloat}, {"REC_STS", "Status", ftString},
                 {"FIL_APE", "Nome Filial", ftString}, {"REC_ATR", "Dias Atraso", ftInteger},
                 {"COD_SIT", "Cod Situacao", ftInteger}, {"DES_SIT", "Desc Situacao", ftString}});
    cria(pedidos, {{"PED_SEQ", "Pedido", ftInteger}, {"PED_DTE", "Emissão", ftDate}, {"PED_DTP", "Entrega", ftDate},
                   {"PED_QTD", "Qtdade", ftInteger}, {"PED_TOT", "Total", ftFloat}, {"CDP_NOM", "Cond Pagto", ftString},
                   {"PED_OBS", "Observação", ftString}});
}

// Produces the customer's heading as positioned pieces of text: line, column, content. For an
// unknown customer the labels are still returned with empty values, so the layout does not change.
QList<CampoCabecalho> CabecalhoUltimaCompra(FbDatabase &conexao, const QString &tipo, const QString &inscricao)
{
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select CLI_TIP, CLI_INF, CLI_RAZ, CLI_NMF, CLI_END, CLI_NRO, CLI_CPL, CLI_BAI, CLI_CEP, "
                                  "CLI_CXP, CLI_MUN, MUN_NOM, CLI_CON, CLI_DDD, CLI_FON, CLI_DDF, CLI_FAX, CLI_DDC, "
                                  "CLI_CEL, CLI_LTR, CLI_DDT, CLI_FOT from CLIENTE left outer join MUNICIPIO on MUN_COD = "
                                  "CLI_MUN where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, tipo);
    st.setParam(1, inscricao);
    st.execute();
    const bool achou = st.next();
    auto c = [&](const char *coluna) { return achou ? histTexto(st, coluna).trimmed() : QString(); };
    QString inf = c("CLI_INF");
    // The mask is chosen by the type passed in; a document of another type is printed as stored.
    if (tipo == QLatin1String("CNPJ"))
        inf = MaskApply(QStringLiteral("99.999.999/9999-99;0"), inf);
    else if (tipo == QLatin1String("CPF"))
        inf = MaskApply(QStringLiteral("999.999.999-99;0"), inf);
    // A house number below 1 counts as none and makes the address line end in "S/N".
    const int numero = achou ? histInteiro(st, "CLI_NRO") : 0;
    // Fields on a line share it by column, so long names are cut to stay clear of the next one.
    // The contact starts at column 58 with a label of 10 characters, and its 28 characters end at
    // column 95, the width of the closing dashes.
    return {
        {2, 1, c("CLI_TIP")},
        {2, 10, QStringLiteral(":")},
        {2, 12, inf},
        {2, 31, c("CLI_RAZ")},
        {3, 1, QStringLiteral("N. Fant. : ") + c("CLI_NMF")},
        {4, 1, numero >= 1 ? QStringLiteral("Endereco: ") + c("CLI_END") + QStringLiteral(", ") + QString::number(numero)
                           : QStringLiteral("Endereco  : ") + c("CLI_END") + QStringLiteral(", S/N")},
        {4, 60, QStringLiteral("Compl.: ") + c("CLI_CPL")},
        {5, 1, QStringLiteral("Bairro   : ") + c("CLI_BAI")},
        {5, 33, QStringLiteral("Cep: ") + MaskApply(QStringLiteral("99999-999;0; "), c("CLI_CEP"))},
        {5, 54, QStringLiteral("Caixa Postal: ") + c("CLI_CXP")},
        {6, 1, QStringLiteral("Municipio: ") + c("CLI_MUN") + QStringLiteral(" - ") + c("MUN_NOM").left(37)},
        {6, 58, QStringLiteral("Contato : ") + c("CLI_CON").left(28)},
        {7, 1, QStringLiteral("Fone     : (") + c("CLI_DDD") + QStringLiteral(") ") + c("CLI_FON")},
        {7, 33, QStringLiteral("Fax: (") + c("CLI_DDF") + QStringLiteral(") ") + c("CLI_FAX")},
        {7, 59, QStringLiteral("Celular: (") + c("CLI_DDC") + QStringLiteral(") ") + c("CLI_CEL")},
        {8, 1, QStringLiteral("L. Trab. : ") + c("CLI_LTR")},
        {8, 62, QStringLiteral("Fone: (") + c("CLI_DDT") + QStringLiteral(")") +
                    MaskApply(QStringLiteral("9999-9999;0; "), c("CLI_FOT"))},
        {9, 1, QString(95, QLatin1Char('-'))},
    };
}

TextoHistorico TConHistoricoClienteRules::PosicaoFinanceiraOnline(const QString &tipo, const QString &inscricao) const
{
    if (!ExibeItemHistorico(QStringLiteral("CLH_CTF")))
        return {};
    EscritorHistorico w;
    w.linha(QStringLiteral(" "));
    const QString semConexao = QStringLiteral("Verifique a sua internet ou sem conexao com o servidor.");
    // The validator's answer serves when it is this customer's, per branch; else ask, and hand it over.
    const std::optional<TCategoriaFinanceiraRootClass> &guardada = m_valida->CategoriaFinOnline();
    TCategoriaFinanceiraRootClass matriz;
    try {
        // The kept answer is checked against this customer's document before use, since the
        // validator may still hold another customer's. A match saves a request to the server.
        if (guardada && guardada->DoClientePorFilial(inscricao)) {
            matriz = *guardada;
        } else {
            const QString resposta =
                TIntegradorClient(TDSRestConnection::daInstalacao())
                    .GetSaldoCategoriaFinanceiraFilial(tipo, inscricao, QString::number(m_config.filial));
            // An empty answer is treated like a missing connection: the hint is shown and nothing
            // is handed to the validator, so the next call asks again.
            if (resposta.trimmed().isEmpty()) {
                w.linha(semConexao);
                return w.texto();
            }
            matriz = TCategoriaFinanceiraRootClass::FromJsonString(resposta);
            m_valida->SetCategoriaFinOnline(matriz);
        }
    } catch (const std::exception &e) {
        const QString erro = errorText(e);
        // An error whose text contains 12029 gets the connection hint ahead of the message; other
        // errors are shown as they are. Either way the position ends here, with what was written
        // so far.
        if (erro.contains(QStringLiteral("12029"))) {
            w.linha(semConexao);
            w.linha(erro);
            w.linha(separador());
            w.linha(QStringLiteral(" "));
        } else {
            w.linha(QStringLiteral("Erro:") + erro);
        }
        return w.texto();
    }
    const TCategoriaFinanceiraClass &ctf = matriz.FCategoriaFinanceira.first();
    const TClienteClass &cli = matriz.FCliente.first();
    // Adds what the shop has registered since its last load to the server's figures. The values
    // are quoted into the condition because posicaoLocal takes a finished clause and binds no
    // parameters.
    const QList<LinhaDados> local = posicaoLocal(QStringLiteral(" where C.CLI_TIP = %1 and C.CLI_INF = %2 ")
                                                     .arg(SqlLiteral::quote(tipo), SqlLiteral::quote(inscricao)));
    // A customer without a row at the shop gives an empty row, whose amounts are read as zero.
    const LinhaDados l = local.isEmpty() ? LinhaDados() : local.first();
    const Currency receberLocal = dMoeda(l, "EMABERTORECEBER"), chequeLocal = dMoeda(l, "EMABERTOCHEQUE"),
                   consignadoLocal = dMoeda(l, "EMABERTOCONSIGNADO"), pagoLocal = dMoeda(l, "PAGTO_LOCAL");
    const QString m = QStringLiteral(",0.00");
    w.linha(separador());
    w.estilo(true, false);
    w.linha(Espacos(29) + QStringLiteral("CATEGORIA FINANCEIRA COMPARTILHADA"));
    w.linha(separador());
    w.linha(QStringLiteral("Categoria Financeira..: ") + ctf.FCTF_NOM + QStringLiteral("     Considera Vencido a partir de ") +
            QString::number(ctf.FCTF_DIA) + QStringLiteral(" dia(s) de atraso."));
    w.normal();
    w.linha(QStringLiteral("Limite de Crédito.....: ") + moeda(m, ctf.FCTF_LIM));
    // Without a limit there is nothing to compare, so the used and available lines are left out;
    // the open amounts below are still printed.
    if (ctf.FCTF_LIM != Currency()) {
        const bool lcr = ctf.FCTF_LCR == QLatin1String("S"), lcc = ctf.FCTF_LCC == QLatin1String("S"),
                   lcvc = ctf.FCTF_LCVC == QLatin1String("S");
        // The category's flags choose which debts count against the limit. With receivables 300 +
        // 100, cheques 50 + 150, consignment not counted and 80 paid, the used amount is 520, and
        // a limit of 1000 leaves 480. The payments are subtracted whatever the flags say.
        const Currency usado = (lcr ? receberLocal + cli.FReceber : Currency()) +
                               (lcc ? chequeLocal + cli.FCheque : Currency()) +
                               (lcvc ? consignadoLocal + cli.FConsignado : Currency()) - pagoLocal;
        w.cor = usado > ctf.FCTF_LIM ? CorLinha::Vermelho : CorLinha::Preto;
        w.linha(QStringLiteral("Saldo Utilizado.......: ") + pad(moeda(m, usado), 20) + QStringLiteral(" Baseado no ") +
                (lcr ? QStringLiteral("[Receber] ") : QString()) + (lcc ? QStringLiteral("[Cheques] ") : QString()) +
                (lcvc ? QStringLiteral("[Consignado]") : QString()));
        w.linha(QStringLiteral("Saldo Disponível......: ") + moeda(m, ctf.FCTF_LIM - usado));
        w.cor = CorLinha::Preto;
    }
    // "%12.2n": thousands grouped, two decimals, in 12 characters.
    auto n12 = [](Currency v) { return FormatFloat(QStringLiteral("#,##0.00"), v).rightJustified(12); };
    // Local payments lower the receivables and nothing else. These open amounts ignore the
    // category's flags, so their total can differ from the used amount above.
    const Currency receber = receberLocal + cli.FReceber - pagoLocal, cheque = chequeLocal + cli.FCheque,
                   consignado = consignadoLocal + cli.FConsignado;
    w.linha(QString());
    w.linha(QStringLiteral("Situacao em aberto....: Contas a receber    -> ") + n12(receber));
    w.linha(QStringLiteral("                        Cheques pre-datados -> ") + n12(cheque));
    w.linha(QStringLiteral("                        Consignado          -> ") + n12(consignado));
    w.linha(QStringLiteral("                                                ------------"));
    w.linha(QStringLiteral("                        Total               -> ") + n12(receber + cheque + consignado));
    w.linha(separador());
    const QString apelido = apelidoFilial(m_config.filial);
    const QString mascara = QStringLiteral("###,##0.00");
    if (receber != Currency()) {
        TituloFiliais(w, QStringLiteral("SALDO UNIFICADO ENTRE FILIAIS (CONTAS A RECEBER)"));
        w.linha(QStringLiteral(
            "       A vencer        Vencido    (=) Total das parcelas   (-) Total pago   (=) Saldo devedor"));
        // These amounts are the server's alone, without the shop's later movement. The widths 15,
        // 15, 26, 17 and 20 add up to 93.
        w.linha(direita(moeda(mascara, cli.FCrediarioAVencer), 15) + direita(moeda(mascara, cli.FCrediarioVencido), 15)
                + direita(moeda(mascara, cli.FCrediarioEmitido), 26) + direita(moeda(mascara, cli.FCrediarioPago), 17)
                + direita(moeda(mascara, cli.FCrediarioEmitido - cli.FCrediarioPago), 20));
        w.linha(separador());
    }
    // A first entry of branch 0 asks for this branch's line even without an amount; it still comes once.
    const bool comEstaFilial = !cli.FFilial.isEmpty() && cli.FFilial.first().FFIL_COD == 0;
    if (cheque != Currency()) {
        TituloFiliais(w, QStringLiteral("CHEQUE EM ABERTO"));
        // The number selects the amount ListaFiliais reads from each branch, 2 for cheques and 3
        // for consignment. The grand total below already includes the local part, which the list
        // adds to this branch's line.
        ListaFiliais(w, cli.FFilial, 2, chequeLocal, comEstaFilial, apelido);
        TotalGeralFiliais(w, cheque);
    }
    if (consignado != Currency()) {
        TituloFiliais(w, QStringLiteral("SALDO CONSIGNADO EM ABERTO"));
        ListaFiliais(w, cli.FFilial, 3, consignadoLocal, comEstaFilial, apelido);
        TotalGeralFiliais(w, consignado);
    }
    return w.texto();
}

QString TConHistoricoClienteRules::apelidoFilial(int filial) const
{
    FbStatement st(m_conexao.readTransaction(), QStringLiteral("select FIL_APE from FILIAL where FIL_COD = ?"));
    st.setParam(0, filial);
    st.execute();
    // An unknown branch gives an empty name, so its line shows the number alone. Each call is a
    // query.
    return st.next() ? histTexto(st, "FIL_APE").trimmed() : QString();
}

void TConHistoricoClienteRules::TituloFiliais(EscritorHistorico &w, const QString &titulo)
{
    w.estilo(true, false);
    w.linha(titulo);
    w.linha(separador());
    w.linha(QStringLiteral("Filial                              Total em aberto"));
    w.normal();
}

void TConHistoricoClienteRules::LinhaFilial(EscritorHistorico &w, const QString &rotulo, Currency valor)
{
    // 37 characters of label and 14 of amount; TotalGeralFiliais reaches the same columns with 11
    // + 26 + 14, so the total stands under the amounts.
    w.linha(pad(rotulo, 37) + direita(moeda(QStringLiteral("###,##0.00"), valor), 14));
}

void TConHistoricoClienteRules::TotalGeralFiliais(EscritorHistorico &w, Currency valor)
{
    w.estilo(true, false);
    w.linha(QStringLiteral("Total geral") + Espacos(26) + direita(moeda(QStringLiteral("###,##0.00"), valor), 14));
    w.normal();
    w.linha(QString());
}

// Prints the branches' amounts and merges the shop's own into this branch's line. It relies on the
// list being in ascending order of branch. With branch 5, a local 40 and the server's 3: 10, 5:
// 20, 8: 30, the lines are 10, 60 and 30; without a 5 in the list, 40 is printed between 3 and 8.
void TConHistoricoClienteRules::ListaFiliais(EscritorHistorico &w, const QList<TFilialClass> &filiais, int tipo,
                                             Currency local, bool comEstaFilial, const QString &apelido) const
{
    auto valorDe = [tipo](const TFilialClass &f) {
        return tipo == 1 ? f.FReceber : tipo == 2 ? f.FCheque : f.FConsignado;
    };
    const QString rotuloProprio = QString::number(m_config.filial) + QStringLiteral(" ") + apelido;
    // Branches without an amount are skipped. This branch's own line does not go through here
    // while it is waiting to be placed, so it can show a zero.
    auto normal = [&](const TFilialClass &f) {
        if (valorDe(f) != Currency())
            LinhaFilial(w, QString::number(f.FFIL_COD) + QStringLiteral(" ") + apelidoFilial(f.FFIL_COD), valorDe(f));
    };
    // True from the start when there is no local amount and no request for this branch's line; the
    // list is then printed as the server sent it.
    bool colocada = !(local != Currency() || comEstaFilial);
    for (const TFilialClass &f : filiais) {
        // Branch 0 is the marker that comEstaFilial was derived from, not a branch to print.
        if (f.FFIL_COD <= 0)
            continue;
        if (colocada || f.FFIL_COD < m_config.filial) {
            normal(f);
        } else if (f.FFIL_COD == m_config.filial) {
            LinhaFilial(w, rotuloProprio, valorDe(f) + local);
            colocada = true;
        } else {
            // The list has passed this branch without naming it, so its line goes in before the
            // current one, with the local amount alone.
            LinhaFilial(w, rotuloProprio, local);
            colocada = true;
            normal(f);
        }
    }
    // Reached when the branches listed are all below this one or the list is empty; the line then
    // comes last.
    if (!colocada)
        LinhaFilial(w, rotuloProprio, local);
}
