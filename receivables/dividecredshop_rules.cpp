/*
 * Divides one receivable title into monthly instalments, spreads a percentage fee over them and
 * writes them as new titles. LeTitulo and Cabecalho give the starting figures, CriaGrade makes the
 * grid and MontaParcelas fills it, ending in RateiaTaxa. In each row PAR_SLD is meant to be
 * PAR_VLR less PAR_TAD, and the checks compare the sum of PAR_SLD with GER_TOL less GER_TAD. Grava
 * comes last, after the checks, because it may add a gift-card row that lies outside that total.
 * Most functions move the cursor of the dataset they share.
 */
#include <receivables/dividecredshop_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>

#include <QtCore/QDebug>

namespace {

// A missing field and a null value both count as zero, so sums and comparisons need no check of
// their own.
Currency moeda(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

void poe(TClientDataSet &ds, const char *campo, const QVariant &valor)
{
    ds.FieldByName(QLatin1String(campo))->SetValue(valor);
}

void poeMoeda(TClientDataSet &ds, const char *campo, const Currency &valor)
{
    ds.FieldByName(QLatin1String(campo))->SetAsCurrency(valor);
}

// Leaves the cursor at the end; callers that care about the position save and restore it.
Currency somaParcelas(TClientDataSet &ds, const char *campo)
{
    Currency s;
    for (ds.First(); !ds.Eof(); ds.Next())
        s += moeda(ds, campo);
    return s;
}

// The fee on one instalment and what is received of it, the row left in browse.
void taxaDaParcela(TClientDataSet &ds, const Currency &taxa)
{
    ds.Edit();
    poeMoeda(ds, "PAR_TAD", taxa);
    poeMoeda(ds, "PAR_SLD", moeda(ds, "PAR_VLR") - taxa);
    ds.Post();
}

} // namespace

// The gift-card part bears no fee. With GER_TOT 100.00, GER_CPR 20.00 and 5 percent, GER_TOL is
// 80.00 and GER_TAD 4.00; without the card they are 100.00 and 5.00.
void CabecalhoDivisao::recalculaTaxa()
{
    GER_TOL = cartaoPresente ? GER_TOT - GER_CPR : GER_TOT;
    GER_TAD = (GER_TOL * percentual / Currency(100)).roundTo(2);
}

namespace DivisaoCredshop {

void CriaGrade(TClientDataSet &ds)
{
    // Closing and clearing the fields first lets the same dataset be set up again without
    // duplicate fields.
    ds.Close();
    ds.ClearFields();
    ds.AddField(QStringLiteral("PAR_COD"), ftInteger);
    ds.AddField(QStringLiteral("PAR_VLR"), ftCurrency);
    ds.AddField(QStringLiteral("PAR_DTV"), ftDate);
    ds.AddField(QStringLiteral("PAR_DIA"), ftInteger);
    ds.AddField(QStringLiteral("PAR_TAD"), ftCurrency);
    ds.AddField(QStringLiteral("PAR_SLD"), ftCurrency);
    ds.CreateDataSet();
    for (const char *c : {"PAR_VLR", "PAR_TAD", "PAR_SLD"})
        ds.FieldByName(QLatin1String(c))->SetDisplayFormat(QStringLiteral(",0.00"));
    ds.FieldByName(QStringLiteral("PAR_DTV"))->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
}

// Finds the title by its four-part key, and returns nullopt when there is none.
std::optional<TituloDivisao> LeTitulo(FbDatabase &conexao, const QDate &data, int periodo, int movimento, int receber)
{
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select REC_TPC, REC_INF, REC_OB1, REC_FUN, REC_CTL, REC_ECF, REC_NTF, REC_DTE, "
                                  "REC_DTV, REC_VLR, REC_VLT from RECEBER "
                                  "where REC_DTA = ? and REC_PER = ? and REC_MCX = ? and REC_COD = ?"));
    st.setParam(0, data);
    st.setParam(1, periodo);
    st.setParam(2, movimento);
    st.setParam(3, receber);
    st.execute();
    if (!st.next())
        return std::nullopt;
    TituloDivisao t;
    t.REC_DTA = data;
    t.REC_PER = periodo;
    t.REC_MCX = movimento;
    t.REC_COD = receber;
    t.REC_TPC = st.value(0).toString().trimmed();
    t.REC_INF = st.value(1).toString().trimmed();
    t.REC_OB1 = st.value(2).toString().trimmed();
    // These four stay as QVariant so that a null is still a null when Grava copies them to the new
    // titles.
    t.REC_FUN = st.value(3);
    t.REC_CTL = st.value(4);
    t.REC_ECF = st.value(5);
    t.REC_NTF = st.value(6);
    t.REC_DTE = st.value(7).toDate();
    t.REC_DTV = st.value(8).toDate();
    t.REC_VLR = Currency::fromVariant(st.value(9));
    t.REC_VLT = Currency::fromVariant(st.value(10));
    return t;
}

// Starts with one instalment that bears the whole fee, due on the title's own date. The gift card
// is not considered yet; recalculaTaxa redoes GER_TOL and GER_TAD for it.
CabecalhoDivisao Cabecalho(const TituloDivisao &t, const Currency &percentual)
{
    CabecalhoDivisao c;
    c.GER_DTE = t.REC_DTE;
    c.GER_TOT = t.REC_VLR;
    c.GER_TOL = t.REC_VLR;
    c.percentual = percentual;
    c.GER_TAD = (t.REC_VLR * percentual / Currency(100)).roundTo(2);
    c.GER_NRP = 1;
    c.GER_DTV = t.REC_DTV;
    c.GER_TXP = 1;
    return c;
}

// Positions match GER_TXP as RateiaTaxa reads it: 0 is all instalments and i is instalment i.
// There is at least one instalment, even for a count of 0.
QStringList OpcoesTaxa(int parcelas)
{
    QStringList l{QStringLiteral("Todas")};
    for (int i = 1; i <= std::max(parcelas, 1); ++i)
        l << QString::number(i) + QString::fromUtf8("º Parcela");
    return l;
}

// Replaces whatever the grid held, edits included. Each instalment but the last gets the rounded
// share and the last one the remainder, so the sum is exactly GER_TOL: 100.00 in 3 gives 33.33,
// 33.33 and 33.34.
void MontaParcelas(TClientDataSet &ds, CabecalhoDivisao &c)
{
    ds.DisableControls();
    ds.EmptyDataSet();
    // A count of 0 is the one instalment the grid then holds: the fee spreads over that one.
    const int n = std::max(c.GER_NRP, 1);
    const Currency parte = (c.GER_TOL / Currency(n)).roundTo(2);
    QDate d = c.GER_DTV;
    Currency soma;
    for (int i = 1; i < n; ++i) {
        ds.Append();
        poe(ds, "PAR_COD", i);
        poe(ds, "PAR_DTV", d);
        poe(ds, "PAR_DIA", int(c.GER_DTE.daysTo(d)));
        poeMoeda(ds, "PAR_VLR", parte);
        poeMoeda(ds, "PAR_TAD", Currency());
        poeMoeda(ds, "PAR_SLD", parte);
        ds.Post();
        soma += parte;
        // Each date is counted from the previous one. addMonths stops at the end of a short month,
        // so 31 January is followed by 28 February and then 28 March in a common year.
        d = d.addMonths(1);
    }
    const Currency ultima = n == 1 ? c.GER_TOL : c.GER_TOL - soma;
    ds.Append();
    poe(ds, "PAR_COD", n);
    poe(ds, "PAR_DTV", d);
    poe(ds, "PAR_DIA", int(c.GER_DTE.daysTo(d)));
    poeMoeda(ds, "PAR_VLR", ultima);
    poeMoeda(ds, "PAR_TAD", Currency());
    poeMoeda(ds, "PAR_SLD", ultima);
    ds.Post();
    // A fee choice beyond the new count falls back to all: with GER_TXP 3 and only 2 instalments
    // it becomes 0. The caller sees the change, since `c` is a reference.
    if (c.GER_TXP < 0 || c.GER_TXP > n)
        c.GER_TXP = 0;
    ds.First();
    ds.EnableControls();
    RateiaTaxa(ds, c);
}

// Sets PAR_TAD and PAR_SLD from GER_TAD by the choice in GER_TXP, leaving PAR_VLR alone. An empty
// grid returns at once, which also keeps the division by `n` away from zero.
void RateiaTaxa(TClientDataSet &ds, const CabecalhoDivisao &c)
{
    if (ds.IsEmpty())
        return;
    const int atual = ds.RecNo();
    const int n = ds.RecordCount();
    ds.DisableControls();
    const int k = c.GER_TXP;
    if (k == 0) {
        // Equal shares, with the last row taking the rounding difference: a fee of 10.00 over 3
        // rows gives 3.33, 3.33 and 3.34.
        const Currency parte = (c.GER_TAD / Currency(n)).roundTo(2);
        Currency soma;
        for (int p = 1; p <= n; ++p) {
            ds.SetRecNo(p);
            const Currency taxa = p < n ? parte : c.GER_TAD - soma;
            taxaDaParcela(ds, taxa);
            soma += taxa;
        }
    } else {
        // From the chosen instalment on (from the last backwards), each bears what it can.
        const Currency F = c.GER_TAD;
        Currency A;
        // `A` is the fee placed so far. A row takes what is left of it, but never more than its
        // own value, so its balance does not go below zero for a positive value. With three rows
        // of 20.00, a fee of 30.00 and row 2 chosen, row 2 takes 20.00 and row 3 takes 10.00.
        const auto caminha = [&](int p) {
            ds.SetRecNo(p);
            const Currency valor = moeda(ds, "PAR_VLR");
            Currency taxa;
            if (F > A)
                taxa = valor - (F - A) < Currency() ? valor : F - A;
            taxaDaParcela(ds, taxa);
            A += taxa;
        };
        // Nothing follows the last row, so the excess goes to the earlier ones: the same fee with
        // row 3 chosen puts 20.00 on row 3 and 10.00 on row 2.
        if (k >= n)
            for (int p = n; p >= 1; --p)
                caminha(p);
        else
            for (int p = k; p <= n; ++p)
                caminha(p);
    }
    // A row without fee must have its full value as balance; this restores it where PAR_VLR was
    // changed after PAR_SLD was set.
    for (int p = 1; p <= n; ++p) {
        ds.SetRecNo(p);
        if (moeda(ds, "PAR_TAD").isZero() && moeda(ds, "PAR_SLD") != moeda(ds, "PAR_VLR"))
            taxaDaParcela(ds, Currency());
    }
    // The cursor ends one row below where it began, or on the last: from row 1 of 3 it goes to row
    // 2, from row 3 it stays.
    ds.SetRecNo(std::min(atual + 1, n));
    ds.EnableControls();
}

namespace {

bool temNegativa(TClientDataSet &ds)
{
    for (ds.First(); !ds.Eof(); ds.Next())
        if (moeda(ds, "PAR_VLR") < Currency())
            return true;
    return false;
}

} // namespace

// The balances must add up to the total net of the fee: GER_TOL 80.00 and GER_TAD 4.00 ask for
// 76.00. The sum is tested only when no value is negative, and the cursor goes back to its row
// afterwards.
Result<> ValidaGrade(TClientDataSet &ds, const CabecalhoDivisao &c)
{
    const int atual = ds.RecNo();
    Result<> r;
    if (temNegativa(ds))
        r = Failure(QStringLiteral("Existem parcela(s) zerada(s), favor verificar!"));
    else if (somaParcelas(ds, "PAR_SLD") != c.GER_TOL - c.GER_TAD)
        r = Failure(QStringLiteral("O valor da(s) parcela(s) difere do total do pedido, favor verificar!"));
    if (atual > 0)
        ds.SetRecNo(atual);
    return r;
}

// The invoice total is tested first, before the cursor is moved; the grid tests then run as in
// ValidaGrade, with their own messages.
Result<> ValidaConfirmacao(TClientDataSet &ds, const CabecalhoDivisao &c)
{
    if (c.GER_TOT <= Currency())
        return Failure(QStringLiteral("Favor informar valor da fatura!"));
    const int atual = ds.RecNo();
    Result<> r;
    if (temNegativa(ds))
        r = Failure(QStringLiteral("Existem parcela(s) negativa(s), favor verificar!"));
    else if (somaParcelas(ds, "PAR_SLD") != c.GER_TOL - c.GER_TAD)
        r = Failure(QStringLiteral("O valor da(s) parcela(s) difere do total da fatura, favor verificar!"));
    if (atual > 0)
        ds.SetRecNo(atual);
    return r;
}

// Marks the divided title with REC_STD '2' and inserts its instalments with '3' in one
// transaction, so neither is kept without the other. Returns the number of titles inserted.
int Grava(TFrmDM &dm, const TituloDivisao &t, const CabecalhoDivisao &c, TClientDataSet &ds, const QDate &dataCaixa,
          int periodoCaixa, const QDate &hoje)
{
    TransactionGuard guard(dm.writeTransaction());
    FbTransaction &tr = guard.transaction();
    {
        FbStatement st(tr, QStringLiteral("update RECEBER set REC_STD = '2' where REC_DTA = ? and REC_PER = ? "
                                          "and REC_MCX = ? and REC_COD = ?"));
        st.setParam(0, t.REC_DTA);
        st.setParam(1, t.REC_PER);
        st.setParam(2, t.REC_MCX);
        st.setParam(3, t.REC_COD);
        st.execute();
    }
    // The gift-card value was taken out of GER_TOL, so it gets a row of its own, without fee. It
    // must come after the checks, whose sum it would upset.
    const bool presente = c.cartaoPresente && c.GER_CPR > Currency();
    if (presente) {
        ds.Append();
        poe(ds, "PAR_COD", 1);
        poe(ds, "PAR_DTV", c.GER_DTE);
        poe(ds, "PAR_DIA", int(hoje.daysTo(c.GER_DTE)));
        poeMoeda(ds, "PAR_VLR", c.GER_CPR);
        poeMoeda(ds, "PAR_TAD", Currency());
        poeMoeda(ds, "PAR_SLD", c.GER_CPR);
        ds.Post();
    }
    const int linhas = ds.RecordCount();
    // A document number that is null or below 1 is stored as null.
    const auto documento = [](const QVariant &v) { return v.isNull() || v.toInt() < 1 ? QVariant() : v; };
    FbStatement gera(tr, QStringLiteral("select gen_id(GEN_MCX_COD, 1) from RDB$DATABASE"));
    FbStatement insere(tr, QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, "
                                          "REC_TPC, REC_INF, REC_FUN, REC_DTE, REC_CTL, REC_DTV, REC_ECF, REC_NTF, "
                                          "REC_VLT, REC_VLR, REC_VDE, REC_STD, REC_OB1, REC_NTP, REC_OCX, REC_OPE, "
                                          "REC_OMC, REC_OCO, REC_BKP) "
                                          "values (?, ?, ?, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '3', ?, ?, "
                                          "?, ?, ?, ?, 'N')"));
    int gravadas = 0;
    for (int p = 1; p <= linhas; ++p) {
        ds.SetRecNo(p);
        const Currency saldo = moeda(ds, "PAR_SLD");
        // An instalment whose whole value went to the fee has no balance left and produces no
        // title.
        if (saldo <= Currency())
            continue;
        // The gift-card row is the one appended last.
        const bool linhaPresente = presente && p == linhas;
        // Each title takes its own number from the generator. Generators stand outside
        // transactions, so a rollback leaves a gap in the numbers.
        gera.execute();
        gera.next();
        const int mcx = gera.value(0).toInt();
        gera.close();
        // The order is that of the question marks in the insert; REC_TIP, REC_VDE, REC_STD and
        // REC_BKP are literals there and have no entry here. REC_VLR receives the balance, net of
        // the fee. With 3 instalments and a gift card, REC_NTP is 3 for the instalments and 1 for
        // the card. The last four values are the divided title's key, which ties each new title to
        // it.
        const QVariantList v{dataCaixa,
                             periodoCaixa,
                             mcx,
                             ds.FieldByName(QStringLiteral("PAR_COD"))->AsInteger(),
                             linhaPresente ? 6 : 1,
                             t.REC_TPC,
                             t.REC_INF,
                             t.REC_FUN,
                             t.REC_DTE,
                             t.REC_CTL,
                             ds.FieldByName(QStringLiteral("PAR_DTV"))->AsDate(),
                             documento(t.REC_ECF),
                             documento(t.REC_NTF),
                             (linhaPresente ? saldo : t.REC_VLT).toDouble(),
                             saldo.toDouble(),
                             linhaPresente ? t.REC_OB1.left(20) + QString::fromUtf8(" - CARTÃO PRESENTE") : t.REC_OB1,
                             linhaPresente ? 1 : (presente ? linhas - 1 : linhas),
                             t.REC_DTA,
                             t.REC_PER,
                             t.REC_MCX,
                             t.REC_COD};
        for (int i = 0; i < v.size(); ++i)
            insere.setParam(i, v.at(i));
        insere.execute();
        ++gravadas;
    }
    // Reached only after every insert has run; an exception before this point skips the commit.
    guard.commit();
    qInfo().noquote() << "Contas a receber: título" << t.REC_DTA.toString(QStringLiteral("dd/MM/yyyy")) << t.REC_PER
                      << t.REC_MCX << t.REC_COD << "dividido em" << gravadas << "parcela(s) do crediário shopping.";
    return gravadas;
}

} // namespace DivisaoCredshop
