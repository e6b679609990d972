/*
 * Repairs the rest of an instalment grid after one cell changed, choosing the repair by the
 * column's name: values are spread, due dates are checked, cheque columns are cleared. The entry
 * point remembers the edited row, detaches the bound controls, looks for a down payment and hands
 * over to one helper. The helpers walk the dataset with its own cursor, so each must stand on the
 * right row, numbered from 1, before it writes. On success or failure the cursor returns to the
 * edited row and the controls are attached again.
 */
#include <payment/atualizaparcelas_rules.h>

#include <core/clientdataset.h>
#include <core/formats.h>
#include <core/messages.h>

#include <algorithm>
#include <optional>

namespace {

Currency centavos(Currency v) { return v.roundTo(2); }

TField *campoParcela(TClientDataSet &ds, const char *nome) { return ds.FindField(QLatin1String(nome)); }

// A grid without the column reads as 0, which matches none of the codes tested here, so such a
// grid simply skips the cheque and card cases.
int inteiroParcela(TClientDataSet &ds, const char *nome)
{
    TField *f = campoParcela(ds, nome);
    return f ? f->AsInteger() : 0;
}

// "%10.2n": two decimals with thousands separators, right-aligned in ten characters.
QString valorMaximoParcela(Currency v) { return FormatFloat(QStringLiteral(",0.00"), v).rightJustified(10); }

// Posts at once, so the row is finished before the caller moves the cursor to the next one.
void gravaValorParcela(TClientDataSet &ds, const QString &campo, Currency v)
{
    if (ds.State() == dsBrowse)
        ds.Edit();
    ds.FieldByName(campo)->SetAsCurrency(v);
    ds.Post();
}

// Works in three steps: settle how many lines (N) and how much money (Total) take part, compute
// the share u of the other lines, then write the rows in order while w sums what they hold.
// Editing a line before the last spreads the rest over the lines after it; editing the last one
// spreads it over the lines before.
void espalhaValor(TClientDataSet &ds, const QString &Campo, int Forma, Currency Total, const QString &CampoNumero,
                  bool AceitaZero, bool cartaoPorFaixa, const QString &simboloMoeda, int cur, bool entrada,
                  Currency valorEntrada)
{
    const bool venda = Campo == QLatin1String("MOP_VLR");
    const bool temChqInf = campoParcela(ds, "CHQ_INF") != nullptr;
    int N = ds.RecordCount();
    // Read first, while the cursor still stands on the edited row; the loops below move it.
    Currency m = centavos(ds.FieldByName(Campo)->AsCurrency());
    Currency s10;
    if (venda) {
        // Card lines paid through TEF and cheques already typed stay as they are.
        int n10 = 0, nChq = 0;
        Currency sChq;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const int forma = inteiroParcela(ds, "MOP_FPA");
            const Currency v = ds.FieldByName(Campo)->AsCurrency();
            if (forma == 10) {
                ++n10;
                s10 += v;
            } else if (temChqInf && forma == 2 && inteiroParcela(ds, "CHQ_INF") == 1) {
                ++nChq;
                sChq += v;
            }
        }
        // With Total 100 and five lines, one of them a card line of 20 and one a typed cheque of
        // 10, three lines are left to share 70.
        N -= n10 + nChq;
        Total = Total - s10 - sChq;
        ds.SetRecNo(cur);
    }
    if (m.isZero() && !AceitaZero) {
        Messages::information(QStringLiteral("Parcela está zerada! Será assumido o valor 0,01 para a parcela"));
        m = Currency::fromDecimal(1, 2);
    } else if (m < Currency()) {
        Messages::information(QStringLiteral("Parcela com valor negativo! Será assumido o valor 0,01 para a parcela"));
        m = Currency::fromDecimal(1, 2);
    }
    const Currency umCentavo = Currency::fromDecimal(1, 2);
    const Currency resto = entrada ? Total - valorEntrada : Total;
    // The last counted instalment covering all that is left: the grid stays as typed.
    if (cur == N && m >= resto)
        return;

    Currency antes;
    for (int p = 1; p < cur && p <= ds.RecordCount(); ++p) {
        ds.SetRecNo(p);
        antes += ds.FieldByName(Campo)->AsCurrency();
    }
    // With the last line edited, the amount to divide is everything but the down payment, not the
    // sum of the earlier rows, which are about to be rewritten.
    if (cur == N)
        antes = resto;
    antes += s10;

    Currency u;
    if (cur < N) {
        const int k = N - cur;
        if (Forma == 2) {
            u = centavos((Total - antes - m) / k);
        } else if (AceitaZero) {
            if (Total >= antes + m) {
                u = centavos((Total - antes - m) / k);
            } else {
                Messages::information(QStringLiteral("Valor da parcela não pode exceder ") + valorMaximoParcela(Total - antes));
                m = Total - antes;
                u = Currency();
            }
        } else if (Total > antes + m) {
            // Total 100 in four lines with the first set to 30 gives 70 / 3 = 23.33; rows 2 and 3
            // get that and row 4 takes the remaining 23.34.
            u = centavos((Total - antes - m) / k);
        } else {
            // Keeps one cent for each later line: with Total 100, three lines and 120 typed in the
            // first, the edited line is cut to 99.98 and the others get 0.01.
            const Currency maximo = Total - antes - umCentavo * k;
            Messages::information(QStringLiteral("Valor da parcela não pode exceder ") + valorMaximoParcela(maximo));
            m = maximo;
            u = umCentavo;
        }
    } else if (N == 1) {
        // Handled apart because the last branch divides by N - 1.
        u = centavos(Total - m);
    } else if (entrada) {
        // The down payment and the edited line alone: no other line shares the rest.
        u = centavos((Total - m - valorEntrada) / std::max(N - 2, 1));
    } else {
        // Total 100 in four lines with the last set to 30 gives 23.33 for rows 1 and 2; row 3
        // takes 100 - (30 + 46.66) = 23.34.
        u = centavos((antes - m) / (N - 1));
    }
    if (u < Currency())
        u = umCentavo;
    // The guaraní is used without decimals, so 33333.33 becomes 33333. When card lines share the
    // rest, the block below replaces this u.
    if (simboloMoeda == QLatin1String("PYG"))
        u = Currency(int(u.roundHalfEven()));

    // Card lines share what the other lines leave, cut to whole cents; the first of them takes
    // the cents the cut left.
    const bool porCartao = cartaoPorFaixa && venda && Forma == 3;
    int i = 0;
    int W = 0;
    Currency cartao;
    if (porCartao) {
        // Starts from m, not from the grid, because m may have been corrected above and is not
        // written yet; the loop skips the edited row for the same reason.
        Currency outros = m;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const int p = ds.RecNo();
            if (p == cur)
                continue;
            if (inteiroParcela(ds, "MOP_FPA") != 3) {
                outros += ds.FieldByName(Campo)->AsCurrency();
            } else {
                ++i;
                if (W == 0)
                    W = p;
            }
        }
        cartao = centavos(Total - outros);
        // A cash line of 30 edited in a Total of 100 leaves 70 for three card lines: each gets
        // 23.33 and the first 70 - 2 x 23.33 = 23.34. Rounding instead of cutting could hand out
        // more than there is.
        if (i > 0)
            u = (cartao / i).truncTo(2);
    }

    // What the rows summed so far leave of Total; when they already exceed it, the row gets one
    // cent instead of a negative value.
    const auto restoFinal = [&](Currency w) {
        const Currency r = Total - w;
        return r < Currency() ? umCentavo : r.abs();
    };
    Currency w;
    const int total = ds.RecordCount();
    for (int p = 1; p <= total; ++p) {
        ds.SetRecNo(p);
        // The down payment, numbered 0, is never rewritten, nor are the card lines and cheques set
        // apart above.
        const bool participa = ds.FieldByName(CampoNumero)->AsInteger() > 0
            && !(venda && (inteiroParcela(ds, "MOP_FPA") == 10 || (temChqInf && inteiroParcela(ds, "CHQ_INF") == 1)));
        if (participa && p <= N) {
            // Stays empty for a row that keeps its value, such as those before an edited middle
            // line, so that row is not posted.
            std::optional<Currency> novo;
            if (Forma == 2) {
                if (p == cur)
                    novo = m;
                else if (p == N)
                    novo = restoFinal(w);
                else if (p > cur)
                    novo = u;
            } else if (porCartao) {
                if (p == N)
                    novo = u;
                else if (p == cur)
                    novo = m;
                else if (p == W)
                    novo = cartao - u * (i - 1);
                else if (W > 0 && p > W)
                    novo = u;
            } else if (p == N) {
                novo = p == cur ? m : restoFinal(w);
            } else if (p == cur) {
                novo = m;
            } else if (cur >= N) {
                // The row just before the last absorbs the rounding, since the last one holds the
                // operator's own value.
                novo = p == N - 1 ? Total - (m + w) : u;
            } else if (p > cur) {
                novo = u;
            }
            if (novo)
                gravaValorParcela(ds, Campo, *novo);
        }
        // Read back from the row, so lines left untouched count too.
        w += ds.FieldByName(Campo)->AsCurrency();
    }
}

// A "MOP_DTV" date is compared with the issue date alone; a "PAR_DTV" date must also fall between
// its neighbours, and its day count is rewritten with it.
void corrigeVencimento(TClientDataSet &ds, const QString &Campo, const QDate &Emissao, int cur)
{
    TField *vencto = ds.FieldByName(Campo);
    const QDate nova = vencto->AsDate();
    if (Campo == QLatin1String("MOP_DTV")) {
        // An invalid date passes here without a message.
        if (nova.isValid() && nova < Emissao) {
            Messages::information(
                QStringLiteral("A data informada deve ser maior ou igual que a data de emissão, favor verificar!"));
            if (ds.State() == dsBrowse)
                ds.Edit();
            ds.FieldByName(Campo)->SetAsDate(Emissao);
            ds.Post();
        }
        return;
    }
    QDate anterior, proxima;
    const bool temAnterior = cur > 1;
    const bool temProxima = cur < ds.RecordCount();
    if (temAnterior) {
        ds.SetRecNo(cur - 1);
        anterior = ds.FieldByName(Campo)->AsDate();
    }
    if (temProxima) {
        ds.SetRecNo(cur + 1);
        proxima = ds.FieldByName(Campo)->AsDate();
    }
    // Back to the edited row after reading the neighbours; without this the date would be written
    // to one of them.
    ds.SetRecNo(cur);
    // The tests below look at the date as typed, not at a corrected one, so when several apply the
    // last one decides.
    QDate data = nova;
    if (!temAnterior && nova < Emissao) {
        Messages::information(
            QStringLiteral("A data informada deve ser maior ou igual que a data de emissão, favor verificar!"));
        data = Emissao.addDays(30);
    }
    // The message speaks of 30 days; the bound the shops know is 60.
    if (temAnterior && !temProxima && nova > anterior.addDays(60)) {
        Messages::information(
            QStringLiteral("A data informada não deve ser maior que 30 dias da parecela anterior, favor verificar!"));
        // With 1 January on the previous line, a typed 20 March becomes 31 January.
        data = anterior.addDays(30);
    }
    if (temAnterior && nova <= anterior) {
        Messages::information(QStringLiteral("A data informada é menor ou igual a data da parcela anterior!"));
        data = anterior.addDays(30);
    }
    if (temProxima && nova >= proxima) {
        Messages::information(QStringLiteral("A data informada é maior ou igual a data da próxima parcela!"));
        data = proxima.addDays(-30);
    }
    if (ds.State() == dsBrowse)
        ds.Edit();
    ds.FieldByName(Campo)->SetAsDate(data);
    // Keeps the day count in step with the final date: issued on 1 March and due on 31 March gives
    // 30.
    if (TField *dias = ds.FindField(QStringLiteral("PAR_DIA")))
        dias->SetAsInteger(int(Emissao.daysTo(data)));
    ds.Post();
}

// Columns the grid lacks are skipped; the three holder columns go back to their starting values
// instead of being emptied.
void limpaCheque(TClientDataSet &ds)
{
    if (inteiroParcela(ds, "MOP_FPA") == 2)
        return;
    if (ds.State() == dsBrowse)
        ds.Edit();
    for (const char *c : {"CHQ_CMP", "CHQ_BCO", "CHQ_AGE", "CHQ_CTA", "CHQ_NRO", "CAPTURA", "CHQ_ENO", "CHQ_EIN",
                          "CHQ_EIE", "CHQ_EDD", "CHQ_EFO"})
        if (TField *f = campoParcela(ds, c))
            f->Clear();
    const auto poe = [&ds](const char *c, const char *v) {
        if (TField *f = campoParcela(ds, c))
            f->SetAsString(QLatin1String(v));
    };
    poe("CHQ_TER", "S");
    poe("CHQ_ETI", "CPF");
    poe("LabelInscricao", "RG");
    ds.Post();
}

} // namespace

void AtualizaParcelas(TClientDataSet &DataSet, const QString &Campo, int Forma, Currency Total, const QDate &Emissao,
                      const QString &CampoNumero, bool AceitaZero, bool cartaoPorFaixa, const QString &simboloMoeda)
{
    if (!DataSet.Active() || DataSet.IsEmpty())
        return;
    const int cur = DataSet.RecNo();
    DataSet.DisableControls();
    try {
        bool entrada = false;
        Currency valorEntrada;
        for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
            if (DataSet.FieldByName(CampoNumero)->AsInteger() == 0) {
                entrada = true;
                // Read here because the cursor is already on the down payment; only the value
                // spreading uses it.
                valorEntrada = DataSet.FindField(Campo) ? DataSet.FieldByName(Campo)->AsCurrency() : Currency();
                break;
            }
        }
        DataSet.SetRecNo(cur);
        const bool valor = Campo == QLatin1String("PAR_VLR") || Campo == QLatin1String("MOP_VLR");
        // The down payment's value is never spread.
        const bool entradaEditada = Campo == QLatin1String("MOP_VLR") && DataSet.FieldByName(CampoNumero)->AsInteger() == 0;
        if (valor && !entradaEditada)
            espalhaValor(DataSet, Campo, Forma, Total, CampoNumero, AceitaZero, cartaoPorFaixa, simboloMoeda, cur, entrada,
                         valorEntrada);
        else if (Campo == QLatin1String("PAR_DTV") || Campo == QLatin1String("MOP_DTV"))
            corrigeVencimento(DataSet, Campo, Emissao, cur);
        else if (Campo == QLatin1String("MOP_FPA"))
            limpaCheque(DataSet);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        DataSet.SetRecNo(cur);
        // Pairs with DisableControls above; an exception that skipped it would leave the grid on
        // screen frozen.
        DataSet.EnableControls();
        throw;
    }
    DataSet.SetRecNo(cur);
    DataSet.EnableControls();
}
