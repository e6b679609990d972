/*
 * Builds, checks and stores the instalments of an invoice. CriaGrade lays out the grid, which has
 * to exist before MontaParcelas fills it from the header. The two checks share one walk over the
 * rows and differ in their message, the confirmation also wanting a total above zero. Grava then
 * inserts one RECEBER row per grid row in a single transaction and returns the entry number the
 * database left in that transaction's context.
 */
#include <receivables/geracaotitulos_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>

namespace GeracaoTitulos {

namespace {

// GER_TIV 1 steps a calendar month, any other value GER_ITV days. Each step starts from the date
// before it, so a month end once shortened stays short: 31 January, 28 February, 28 March.
QDate proxima(const QDate &d, const CabecalhoGeracao &c)
{
    return c.GER_TIV == 1 ? d.addMonths(1) : d.addDays(c.GER_ITV);
}

// A null PAR_VLR reads as zero, so a cleared cell is refused as a zero instalment.
Currency valor(const TClientDataSet &ds)
{
    const TField *f = ds.FieldByName(QStringLiteral("PAR_VLR"));
    return f->IsNull() ? Currency() : f->AsCurrency();
}

// A zero or negative instalment is reported ahead of a wrong sum. Values are rounded to cents one
// by one before adding, as the total is, so the comparison is exact. The walk moves the cursor,
// hence the return to the row the operator was on.
Result<> validaParcelas(TClientDataSet &ds, const CabecalhoGeracao &c, const QString &difere)
{
    const int atual = ds.RecNo();
    Currency soma;
    bool zerada = false;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        zerada = zerada || valor(ds) <= Currency();
        soma += valor(ds).roundTo(2);
    }
    if (atual > 0)
        ds.SetRecNo(atual);
    if (zerada)
        return Failure(QStringLiteral("Existem Parcela(s) Zerada(s)! Favor Verificar!"));
    if (soma != c.GER_TOT.roundTo(2))
        return Failure(difere);
    return {};
}

} // namespace

void CriaGrade(TClientDataSet &ds)
{
    ds.Close();
    ds.ClearFields();
    ds.AddField(QStringLiteral("PAR_COD"), ftInteger);
    ds.AddField(QStringLiteral("PAR_VLR"), ftCurrency);
    ds.AddField(QStringLiteral("PAR_DTV"), ftDate);
    ds.AddField(QStringLiteral("PAR_DIA"), ftInteger);
    ds.CreateDataSet();
    ds.FieldByName(QStringLiteral("PAR_VLR"))->SetDisplayFormat(QStringLiteral(",0.00"));
    ds.FieldByName(QStringLiteral("PAR_DTV"))->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
}

// A total of zero or less leaves the grid empty. On a dataset armed by GradeParcelas the tag must
// not be 1 here, or Append is aborted.
void MontaParcelas(TClientDataSet &ds, const CabecalhoGeracao &c)
{
    ds.DisableControls();
    ds.EmptyDataSet();
    if (c.GER_TOT > Currency()) {
        const int n = std::max(c.GER_NRP, 1);
        const Currency parte = (c.GER_TOT / Currency(n)).roundTo(2);
        QDate d = c.GER_CEN ? c.GER_DTE : proxima(c.GER_DTE, c);
        Currency soma;
        // The due date is captured by reference: a row takes the date as it stands at the call, so
        // it is advanced only after the row is posted.
        const auto linha = [&](int numero, const Currency &v) {
            ds.Append();
            ds.FieldByName(QStringLiteral("PAR_COD"))->SetValue(numero);
            ds.FieldByName(QStringLiteral("PAR_DTV"))->SetAsDate(d);
            ds.FieldByName(QStringLiteral("PAR_DIA"))->SetValue(int(c.GER_DTE.daysTo(d)));
            ds.FieldByName(QStringLiteral("PAR_VLR"))->SetAsCurrency(v);
            ds.Post();
        };
        for (int i = 1; i < n; ++i) {
            linha(i, parte);
            soma += parte;
            d = proxima(d, c);
        }
        // The last instalment takes what rounding left: 100.00 in 3 gives 33.33, 33.33 and 33.34.
        linha(n, (n == 1 ? c.GER_TOT : c.GER_TOT - soma).roundTo(2));
        ds.First();
    }
    ds.EnableControls();
}

Result<> ValidaGrade(TClientDataSet &ds, const CabecalhoGeracao &c)
{
    return validaParcelas(ds, c,
                          QStringLiteral("O Valor da(s) Parcela(s) Difere do Total do Pedido! Favor Verificar!"));
}

Result<> ValidaConfirmacao(TClientDataSet &ds, const CabecalhoGeracao &c)
{
    if (c.GER_TOT <= Currency())
        return Failure(QStringLiteral("Favor informar Valor da Fatura!"));
    return validaParcelas(ds, c,
                          QStringLiteral("O Valor da(s) Parcela(s) Difere do Total da Fatura! Favor Verificar!"));
}

std::optional<QString> Vendedor(FbDatabase &conexao, int codigo)
{
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = ? and FUN_VND = 'S' "
                                  "and FUN_SIT = 'A'"));
    st.setParam(0, codigo);
    st.execute();
    if (!st.next())
        return std::nullopt;
    return st.value(0).toString().trimmed();
}

int Grava(TFrmDM &dm, const CabecalhoGeracao &c, TClientDataSet &ds, const QDate &dataCaixa, int periodoCaixa,
          const QString &tipoDocumento, const QString &documento)
{
    TransactionGuard guard(dm.writeTransaction());
    FbTransaction &tr = guard.transaction();
    // No entry number: the database opens one entry for the first instalment and books the
    // following ones, numbered on, into it.
    FbStatement st(tr, QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                                      "REC_INF, REC_FUN, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_OB1, REC_CTL, "
                                      "REC_NTP, REC_STD, REC_BKP) "
                                      "values (?, ?, ?, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, 2, ?, '0', 'N')"));
    const int linhas = ds.RecordCount();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QVariantList v{dataCaixa,
                             periodoCaixa,
                             ds.FieldByName(QStringLiteral("PAR_COD"))->AsInteger(),
                             tipoDocumento,
                             documento,
                             c.GER_REP > 0 ? QVariant(c.GER_REP) : QVariant(),
                             c.GER_DTE,
                             ds.FieldByName(QStringLiteral("PAR_DTV"))->AsDate(),
                             c.GER_TOT.toDouble(),
                             valor(ds).toDouble(),
                             c.GER_OB1.isEmpty() ? QVariant() : QVariant(c.GER_OB1),
                             linhas};
        // The list must follow the order of the question marks; columns with a literal in the SQL
        // have no place in it.
        for (int i = 0; i < v.size(); ++i)
            st.setParam(i, v.at(i));
        st.execute();
    }
    int mcx = 0;
    {
        // Read before the commit, because a USER_TRANSACTION variable ends with its transaction.
        // An unset variable gives 0.
        FbStatement q(tr, QStringLiteral("select cast(rdb$get_context('USER_TRANSACTION', 'PDV_REC_GERACAO_MCX') "
                                         "as integer) from RDB$DATABASE"));
        q.execute();
        if (q.next())
            mcx = q.value(0).toInt();
    }
    guard.commit();
    return mcx;
}

} // namespace GeracaoTitulos
