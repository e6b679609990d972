/*
 * Turns the search area's filter into SQL, works out the charges each title in the grid carries
 * today and keeps the working columns that stand for a selection. Consulta supplies the where and
 * order clauses that go after SQLBase; once the dataset is open, Recalcula fills in the charges
 * and marks, the selection methods change single rows or all of them, and Totais sums the result.
 * A row counts as selected when TOTALRECEBER plus DESCONTO is not zero. Edited rows are merged out
 * of the change log, so the dataset never holds pending changes from here.
 */
#include <receivables/movreceber_rules.h>

#include <core/calculations.h>
#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/sqlliteral.h>
#include <core/validators.h>

#include <QtCore/QStringList>

namespace {

// A missing column and a null both read as zero, so sums and tests on a row need no null checks of
// their own.
Currency moedaReceber(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// Writes to the current record, so the dataset must already be in edit state. Unlike the readers,
// it takes the column's presence for granted.
void poeMoedaReceber(TClientDataSet &ds, const char *campo, Currency valor)
{
    ds.FieldByName(QLatin1String(campo))->SetAsCurrency(valor);
}

QString textoReceber(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

// Zero stands for null here, and no kind or origin tested below is zero, so a row without the
// value falls outside those cases.
int inteiroReceber(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

TituloEncargos tituloDaLinha(const TClientDataSet &ds)
{
    TituloEncargos t;
    t.tipo = inteiroReceber(ds, "REC_TIP");
    t.saldo = moedaReceber(ds, "REC_SLD");
    t.vencimento = ds.FieldByName(QStringLiteral("REC_DTV"))->AsDate();
    // A null payment date stays an invalid QDate, which is how EncargosPadrao tells an untouched
    // title from one paid in part.
    if (const TField *p = ds.FindField(QStringLiteral("REC_DTP")); p && !p->IsNull())
        t.pagamento = p->AsDate();
    return t;
}

// The rows by bookmark: posting a row of a sorted dataset may move it among its equals, so a walk
// that edits as it goes would skip or repeat rows.
QList<TBookmark> linhasReceber(TClientDataSet &ds)
{
    QList<TBookmark> l;
    // The walk leaves the cursor past the last row; callers jump to each bookmark and then restore
    // their own position.
    for (ds.First(); !ds.Eof(); ds.Next())
        l << ds.GetBookmark();
    return l;
}

// The amounts decide whether a row is selected, not the mark. DESCONTO is added so that a title
// discounted in full, with TOTALRECEBER 0.00 and DESCONTO 50.00, still counts.
bool temValores(const TClientDataSet &ds)
{
    return moedaReceber(ds, "TOTALRECEBER") + moedaReceber(ds, "DESCONTO") != Currency();
}

void marca(TClientDataSet &ds, bool marcado)
{
    ds.FieldByName(QStringLiteral("SELECAO"))->SetAsString(marcado ? QStringLiteral("X") : QString());
    // NSELECAO repeats the mark as a number so that Totais can count selected rows by summing it.
    ds.FieldByName(QStringLiteral("NSELECAO"))->SetAsInteger(marcado ? 1 : 0);
}

// A balance of 100.00 with fine 2.00, interest 1.50 and discount 3.50 gives 100.00. A credit has a
// negative balance, so its total is negative and lowers the settlement.
Currency totalDaLinha(const TClientDataSet &ds)
{
    return moedaReceber(ds, "REC_SLD") + moedaReceber(ds, "MULTA") + moedaReceber(ds, "JURO")
           - moedaReceber(ds, "DESCONTO");
}

} // namespace

// The settings dataset is held by reference and must outlive this object. The day comes from a
// function called each time, so a screen left open past midnight charges to the new day at its
// next recalculation.
MovReceberRules::MovReceberRules(FbDatabase &db, const TClientDataSet &propriedades, std::function<QDate()> hoje)
    : m_db(db), m_prop(propriedades), m_hoje(std::move(hoje))
{
}

QString MovReceberRules::prs(const char *campo) const
{
    return Propriedades(m_prop).texto(QLatin1String(campo)).trimmed();
}

// Read from the settings row at each call, so nothing has to be refreshed here when the settings
// change.
RegraEncargos MovReceberRules::Regra() const
{
    const Propriedades p(m_prop);
    RegraEncargos r;
    r.tolerancia = p.inteiro(QStringLiteral("PRS_TOL"));
    r.multa = Currency::fromVariant(p.valor(QStringLiteral("PRS_MUL")));
    r.juro = Currency::fromVariant(p.valor(QStringLiteral("PRS_JUR")));
    return r;
}

Encargos MovReceberRules::EncargosPadrao(const TituloEncargos &t, const RegraEncargos &regra, const QDate &hoje)
{
    Encargos e;
    // The limit is inclusive: with a tolerance of 5, a title 5 days late owes nothing extra and
    // one 6 days late does. Credits and settled titles leave here through the balance test.
    if (t.tipo != 1 || t.saldo <= Currency() || !t.vencimento.isValid()
        || t.vencimento.daysTo(hoje) <= regra.tolerancia)
        return e;
    e.aplica = true;
    // Tolerance only decides whether charges apply; it is not taken off the days. A title due on 1
    // March and seen on 11 March with tolerance 5 bears 10 days of interest. After a part payment
    // the count restarts at the payment date.
    const QDate inicio = t.pagamento.isValid() ? t.pagamento : t.vencimento;
    if (!t.pagamento.isValid())
        e.multa = CalculaPercentual(t.saldo, regra.multa);
    // The floor of zero keeps a payment date later than today from producing negative days.
    // Interest is taken on what is still owed, not on the title's first value.
    e.juro = CalculaJuros(QStringLiteral("S"), t.saldo, regra.juro, int(std::max<qint64>(0, inicio.daysTo(hoje))));
    return e;
}

// The zero and blank casts at the end give the dataset its working columns with their types, which
// the rules then edit in memory. ORIGEM becomes 8 for origin 1 of kind 2, the number NomeOrigem
// and Origem expect. The text ends in a blank so a where clause can follow directly.
QString MovReceberRules::SQLBase()
{
    // Names and the sale by sub-selects: a document or a cash entry shared by two rows of the
    // other tables must not list a title twice.
    return QStringLiteral(
        "select RECEBER.*, "
        "cast(case when RECEBER.REC_TIP = 3 then "
        "(select first 1 F.FUN_NOM from FUNCIONARIO F where F.FUN_TIP = RECEBER.REC_TPC and F.FUN_INF = "
        "RECEBER.REC_INF) "
        "else (select first 1 C.CLI_RAZ from CLIENTE C where C.CLI_TIP = RECEBER.REC_TPC and C.CLI_INF = "
        "RECEBER.REC_INF) "
        "end as varchar(60)) as COL_RAZ, "
        "(select first 1 V.FUN_NOM from FUNCIONARIO V where V.FUN_COD = RECEBER.REC_FUN) as FUN_NOM, "
        "(select first 1 M.MOV_COD from MOVIMENTO M where M.MOV_DTF = RECEBER.REC_DTA "
        "and M.MOV_PEF = cast(RECEBER.REC_PER as varchar(20)) "
        "and M.MOV_MCF = coalesce(RECEBER.REC_OMC, RECEBER.REC_MCX) and M.MOV_MOT = 1) as MOV_COD, "
        "cast(RECEBER.REC_COD || '/' || coalesce(RECEBER.REC_NTP, (select max(P.REC_COD) from RECEBER P "
        "where P.REC_DTA = RECEBER.REC_DTA and P.REC_PER = RECEBER.REC_PER and P.REC_MCX = RECEBER.REC_MCX)) "
        "as varchar(23)) as REC_PAR, "
        "cast(case when RECEBER.REC_ORI = 1 and RECEBER.REC_TIP = 2 then 8 else RECEBER.REC_ORI end as integer) as "
        "ORIGEM, "
        "cast('' as char(1)) as SELECAO, cast(0 as integer) as NSELECAO, "
        "cast(0 as numeric(15,2)) as MULTA, cast(0 as numeric(15,2)) as JURO, "
        "cast(0 as numeric(15,2)) as DESCONTO, cast(0 as numeric(15,2)) as TOTALRECEBER "
        "from RECEBER ");
}

// Tests the four columns that identify a title for null, so the grid gets its full column layout
// without rows.
QString MovReceberRules::CondicaoVazia()
{
    return QStringLiteral("where REC_DTA is null and REC_PER is null and REC_MCX is null and REC_COD is null");
}

// Each condition with a value is added next to its named parameter; the two must be kept in step
// when a filter is added or removed.
Result<ConsultaReceber> MovReceberRules::Consulta(const FiltroReceber &f) const
{
    QStringList c;
    ConsultaReceber q;
    // The store card ignores the typed document and selects by REC_CTL instead: 1 when PRS_FCC is
    // "1", otherwise 2.
    if (f.tipo == 1) {
        c << QStringLiteral("REC_TIP = 2") << QStringLiteral("coalesce(REC_STD, '0') <> '2'")
          << QStringLiteral("REC_CTL = :CTL");
        q.parametros.insert(QStringLiteral("CTL"), prs("PRS_FCC") == QLatin1String("1") ? 1 : 2);
    } else {
        // Own credit may go without a document and then lists the titles of all debtors.
        if ((f.tipo == 2 || f.tipo == 3) && f.documento.trimmed().isEmpty())
            return Failure(QStringLiteral("Informe o cliente!"));
        // Turns the list position into REC_TIP: position 2, payroll, becomes kind 3. The clamp
        // keeps an unexpected position inside the table.
        static const int tipos[] = {1, 2, 3, 4};
        c << QStringLiteral("REC_TIP = :TIP");
        q.parametros.insert(QStringLiteral("TIP"), tipos[std::clamp(f.tipo, 0, 3)]);
        if (!f.documento.trimmed().isEmpty()) {
            c << QStringLiteral("REC_TPC = :TPC") << QStringLiteral("REC_INF = :INF");
            q.parametros.insert(QStringLiteral("TPC"), f.documentoTipo.trimmed());
            q.parametros.insert(QStringLiteral("INF"), f.documento.trimmed());
        }
    }
    switch (f.situacao) {
    case 0:
        if (f.pagamentosDoDia) {
            c << QStringLiteral("(REC_SLD <> 0 or REC_DTP = :HOJE)");
            q.parametros.insert(QStringLiteral("HOJE"), Hoje());
        } else {
            // Compared with "<> 0" and not "> 0", so a customer's credits, whose balance is
            // negative, are listed as open too.
            c << QStringLiteral("REC_SLD <> 0");
        }
        // Without coalesce, a null REC_STD would make the comparison unknown and drop the title
        // from the list.
        c << QStringLiteral("coalesce(REC_STD, '0') <> '1'");
        break;
    case 1: c << QStringLiteral("REC_STD = '1'"); break;
    case 2: c << QStringLiteral("REC_SLD = 0"); break;
    default: break;
    }
    static const char *datas[] = {"REC_DTE", "REC_DTV", "REC_DTP"};
    q.campoData = QLatin1String(datas[std::clamp(f.periodo, 0, 2)]);
    // An invalid date leaves that end of the period open; valid ones are inclusive at both ends.
    if (f.inicio.isValid()) {
        c << q.campoData + QStringLiteral(" >= :DTI");
        q.parametros.insert(QStringLiteral("DTI"), f.inicio);
    }
    if (f.fim.isValid()) {
        c << q.campoData + QStringLiteral(" <= :DTF");
        q.parametros.insert(QStringLiteral("DTF"), f.fim);
    }
    // Both branches above add at least one condition, so "where" is never left without one.
    q.where = QStringLiteral("where ") + c.join(QStringLiteral(" and "));
    q.ordem = f.periodo == 0 ? QStringLiteral("order by REC_DTE, REC_DTV") : QStringLiteral("order by ") + q.campoData;
    return q;
}

// Edits and posts each row by bookmark, with the controls disabled so the grid does not follow the
// walk.
void MovReceberRules::Recalcula(TClientDataSet &ds) const
{
    if (!ds.Active())
        return;
    const RegraEncargos regra = Regra();
    const QDate hoje = Hoje();
    const auto chave = ds.GetBookmark();
    ds.DisableControls();
    for (const TBookmark linha : linhasReceber(ds)) {
        ds.GotoBookmark(linha);
        ds.Edit();
        // Amounts already chosen survive; only the mark is set again, so a recalculation does not
        // lose a selection.
        if (temValores(ds)) {
            marca(ds, true);
        } else {
            const Encargos e = EncargosPadrao(tituloDaLinha(ds), regra, hoje);
            // For a title paid in part the empty fine becomes zero here, while ZeraSelecao leaves
            // the column as it is.
            poeMoedaReceber(ds, "MULTA", e.multa.value_or(Currency()));
            poeMoedaReceber(ds, "JURO", e.juro);
            poeMoedaReceber(ds, "DESCONTO", Currency());
            poeMoedaReceber(ds, "TOTALRECEBER", Currency());
            marca(ds, false);
        }
        ds.Post();
    }
    // The working columns are the screen's, never the table's: nothing here is to be written.
    ds.MergeChangeLog();
    if (ds.BookmarkValid(chave))
        ds.GotoBookmark(chave);
    else
        ds.First();
    ds.EnableControls();
}

// Moves the cursor through the rows and puts it back. With an instalment of 100.00, 40.00 paid and
// 60.00 open, plus a credit of -30.00, both selected without charges, saldo is 60.00 and baixa
// 30.00.
TotaisReceber MovReceberRules::Totais(TClientDataSet &ds)
{
    TotaisReceber t;
    if (!ds.Active() || ds.IsEmpty())
        return t;
    const auto chave = ds.GetBookmark();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const TClientDataSet &r = ds;
        t.baixa += moedaReceber(r, "TOTALRECEBER");
        t.selecionados += inteiroReceber(r, "NSELECAO");
        // A credit of the customer (a return or change left as credit, negative REC_VLR) is not an
        // instalment: counted in, its use would show as a payment and lower what the debtor owes.
        // It still takes part in a settlement, through the two sums above.
        if (moedaReceber(r, "REC_VLR") < Currency())
            continue;
        t.parcelas += moedaReceber(r, "REC_VLR");
        t.pago += moedaReceber(r, "REC_VTP");
        t.saldo += moedaReceber(r, "REC_SLD");
        t.multa += moedaReceber(r, "MULTA");
        t.juro += moedaReceber(r, "JURO");
        t.desconto += moedaReceber(r, "DESCONTO");
        t.totalReceber += totalDaLinha(r);
    }
    ds.GotoBookmark(chave);
    ds.EnableControls();
    return t;
}

// The caller must have the row in edit state and post it afterwards, as ZeraLinha and the
// selection methods do.
void MovReceberRules::ZeraSelecao(TClientDataSet &ds) const
{
    const Encargos e = EncargosPadrao(tituloDaLinha(ds), Regra(), Hoje());
    if (e.aplica) {
        // An empty fine means the title was paid in part, so MULTA keeps its present value;
        // writing zero would wipe it.
        if (e.multa)
            poeMoedaReceber(ds, "MULTA", *e.multa);
        poeMoedaReceber(ds, "JURO", e.juro);
    } else {
        poeMoedaReceber(ds, "MULTA", Currency());
        poeMoedaReceber(ds, "JURO", Currency());
    }
    // Clearing both amounts is what unselects the row; the mark alone would be set again by the
    // next Recalcula.
    poeMoedaReceber(ds, "DESCONTO", Currency());
    poeMoedaReceber(ds, "TOTALRECEBER", Currency());
    marca(ds, false);
}

void MovReceberRules::ZeraLinha(TClientDataSet &ds) const
{
    ds.Edit();
    ZeraSelecao(ds);
    ds.Post();
    ds.MergeChangeLog();
}

void MovReceberRules::AlternaSelecao(TClientDataSet &ds) const
{
    ds.Edit();
    if (temValores(ds)) {
        ZeraSelecao(ds);
    } else {
        // Uses the fine and interest now in the row, whether defaults or typed, so the charges
        // shown are the ones settled.
        poeMoedaReceber(ds, "TOTALRECEBER", totalDaLinha(ds));
        marca(ds, true);
    }
    ds.Post();
    ds.MergeChangeLog();
}

void MovReceberRules::SelecionaTodos(TClientDataSet &ds, bool marcar) const
{
    if (!ds.Active() || ds.IsEmpty())
        return;
    const QString off = prs("PRS_OFF");
    const auto chave = ds.GetBookmark();
    ds.DisableControls();
    for (const TBookmark linha : linhasReceber(ds)) {
        ds.GotoBookmark(linha);
        const bool pago = moedaReceber(ds, "REC_SLD") == Currency();
        const bool semPagamento = ds.FieldByName(QStringLiteral("REC_DTP"))->IsNull();
        // A zero balance is skipped, except on a kind-2 title that has no payment date yet.
        if (pago && !(semPagamento && inteiroReceber(ds, "REC_TIP") == 2))
            continue;
        // With PRS_OFF "N" only rows with REC_CTL 2 are taken, with "S" any control passes, and
        // another value leaves every row untouched.
        if (off == QLatin1String("N") ? inteiroReceber(ds, "REC_CTL") != 2 : off != QLatin1String("S"))
            continue;
        const QString std = textoReceber(ds, "REC_STD");
        if (std != QLatin1String("0") && std != QLatin1String("3"))
            continue;
        ds.Edit();
        if (marcar) {
            // A row selected before keeps its total and discount, so marking all does not undo
            // what the charges dialog set.
            if (!temValores(ds))
                poeMoedaReceber(ds, "TOTALRECEBER", totalDaLinha(ds));
        } else if (temValores(ds)) {
            ZeraSelecao(ds);
        }
        marca(ds, marcar);
        ds.Post();
    }
    ds.MergeChangeLog();
    if (ds.BookmarkValid(chave))
        ds.GotoBookmark(chave);
    ds.EnableControls();
}

BotoesReceber MovReceberRules::Botoes(const EstadoTelaReceber &e)
{
    BotoesReceber b;
    const bool linhas = e.temRegistros;
    // Control and division follow the current row. Focus in the search area disables the button,
    // even with an open title in the grid.
    b.selecao = e.navegando && e.direitoSelecao && linhas && e.saldo != Currency() && !e.focoNaSelecao
                && e.controle == 2 && (e.divisao == QLatin1String("0") || e.divisao == QLatin1String("3"));
    b.imprime = e.direitoImprime && linhas && !e.focoNaSelecao;
    b.carne = linhas && e.prsIcp > 0;
    b.promissoria = linhas && e.prsInp > 0;
    b.outros = e.direitoPagto && !e.focoNaSelecao;
    b.pagamentos = e.direitoPagto && linhas && e.pago + e.desconto != Currency();
    b.geracao = e.direitoPagto && e.temDocumento;
    // Counts selected rows in the whole grid, so the button does not depend on the current row.
    b.baixa = e.selecionados > 0;
    b.origemLink = linhas && (e.origem == 2 || e.origem == 3 || e.origem == 7 || e.origem == 8);
    b.painelVenda = linhas && (e.origem == 2 || e.origem == 8);
    return b;
}

// Values are written into the text instead of bound, since the clause is handed over as a plain
// string. With cod 0 it covers the whole cash entry; cod 2 adds "and REC_COD = 2".
QString MovReceberRules::WhereCarne(const QDate &dta, int per, int mcx, int cod)
{
    QString w = QStringLiteral("Where REC_DTA = ") + SqlLiteral::date(dta) + QStringLiteral("  and REC_PER = ")
                + QString::number(per) + QStringLiteral("  and REC_MCX = ") + QString::number(mcx);
    if (cod > 0)
        w += QStringLiteral("  and REC_COD = ") + QString::number(cod);
    return w;
}

// Finds the sale or return by the cash entry that created the title, and answers with a condition
// on its MOV_COD. An empty grid or another origin gives Tela::Nenhuma without a warning.
OrigemTitulo MovReceberRules::Origem(const TClientDataSet &ds) const
{
    OrigemTitulo o;
    if (!ds.Active() || ds.IsEmpty())
        return o;
    const int origem = inteiroReceber(ds, "ORIGEM");
    if (origem != 2 && origem != 3 && origem != 8)
        return o;
    const QDate dta = ds.FieldByName(QStringLiteral("REC_DTA"))->AsDate();
    const int per = inteiroReceber(ds, "REC_PER");
    int mcx = inteiroReceber(ds, "REC_MCX");
    // Kind-2 titles may name another entry in REC_OMC, which then takes the place of REC_MCX in
    // the search.
    if (origem != 3 && inteiroReceber(ds, "REC_TIP") == 2 && inteiroReceber(ds, "REC_OMC") > 0)
        mcx = inteiroReceber(ds, "REC_OMC");
    const int motivo = origem == 3 ? 8 : 1;
    FbStatement st(m_db.readTransaction(),
                   QStringLiteral("select first 1 MOV_COD from MOVIMENTO where MOV_DTF = ? and MOV_PEF = ? "
                                  "and MOV_MCF = ? and MOV_MOT = ?"));
    st.setParam(0, dta);
    // MOV_PEF is compared as text, as in SQLBase, so the period is bound as a string.
    st.setParam(1, QString::number(per));
    st.setParam(2, mcx);
    st.setParam(3, motivo);
    st.execute();
    const bool achou = st.next();
    const int cod = achou ? st.value(0).toInt() : 0;
    st.close();
    if (!achou) {
        // Only a missing sale gives a warning; a missing return leaves the result empty.
        if (origem != 3)
            o.aviso = QStringLiteral("Sem dados para exibir!");
        return o;
    }
    o.tela = origem == 3 ? OrigemTitulo::Tela::Devolucao : OrigemTitulo::Tela::Venda;
    o.where = QStringLiteral(" where MOV_COD = ") + QString::number(cod);
    return o;
}

QString MovReceberRules::TipoCredShop() const
{
    return prs("PRS_TCC") == QLatin1String("CPF") ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
}

QString MovReceberRules::DocumentoCredShop() const
{
    return prs("PRS_ICC");
}

QString MovReceberRules::NomeOrigem(int origem)
{
    static const char *const nomes[] = {
        "Manual",        "Venda",           "Devolução venda",  "Crédito manual",
        "Troco crédito", "Cartão Presente", "Cheque devolvido", "Venda/divisão credshop"};
    // Codes outside the table are shown as numbers, such as "17", which also keeps the index in
    // range.
    if (origem < 1 || origem > 8)
        return QString::number(origem);
    return QString::fromUtf8(nomes[origem - 1]);
}

// Length is tested before the check digits, so punctuation must be gone already. Eleven digits
// that fail the CPF check leave the present kind unchanged.
QString MovReceberRules::TipoDoDocumento(const QString &documento, const QString &atual)
{
    if (documento.size() == 14 && ValidarCNPJ(documento))
        return QStringLiteral("CNPJ");
    if (documento.size() == 11 && ValidarCPF(documento))
        return QStringLiteral("CPF");
    if (documento.size() == 6)
        return QStringLiteral("EX");
    return atual;
}

// Here tipo is the list position, not REC_TIP, so 2 means payroll. The document is an in-out
// argument: the caller gets the padded text back.
DevedorReceber MovReceberRules::LocalizaDevedor(int tipo, const QString &documentoTipo, QString &documento) const
{
    DevedorReceber d;
    if (tipo == 2) {
        FbStatement st(m_db.readTransaction(),
                       QStringLiteral("select first 1 FUN_NOM from FUNCIONARIO where FUN_TIP = ? "
                                      "and FUN_INF = ? and FUN_SIT = 'A'"));
        st.setParam(0, documentoTipo);
        st.setParam(1, documento);
        st.execute();
        if (st.next()) {
            d.encontrado = true;
            d.nome = st.value(0).toString().trimmed();
        }
        return d;
    }
    // A typed "123" becomes "000123", both for the search and in the caller's variable.
    if (documentoTipo == QLatin1String("EX") && documento.size() < 6)
        documento = documento.rightJustified(6, QLatin1Char('0'));
    FbStatement st(m_db.readTransaction(), QStringLiteral("select first 1 CLI_RAZ, CLI_DDD, CLI_FON, CLI_DDC, CLI_CEL "
                                                          "from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, documentoTipo);
    st.setParam(1, documento);
    st.execute();
    if (st.next()) {
        d.encontrado = true;
        d.nome = st.value(0).toString().trimmed();
        d.fone = QStringLiteral("Fone: ")
                 + MaskApply(QStringLiteral("(99) 9999-9999;0;_"),
                             st.value(1).toString().trimmed() + st.value(2).toString().trimmed());
        // Only the area code goes through the mask; the mobile number follows as it is stored.
        d.celular = QStringLiteral("Celular: ")
                    + MaskApply(QStringLiteral("(99) ;0;_"), st.value(3).toString().trimmed())
                    + st.value(4).toString().trimmed();
    }
    return d;
}
