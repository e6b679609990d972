/*
 * Spreads the amount to pay over the marked credits and keeps the result in the rows of the
 * caller's list. Selecao changes one mark and calls SaldoVenda, which walks the list from the top
 * and works out each row's share again. NMARCA and VALOR_SEL are the working state, while VALIDA
 * and VALOR_ORI are the confirmed state: Grava copies the first pair into the second and Restaura
 * copies it back. The list needs the fields and sums made by DefineCampos.
 */
#include <payment/cadsaldoabatimento_rules.h>

#include <core/check.h>
#include <core/clientdataset.h>

namespace {

int inteiro_abt(const TClientDataSet &ds, const char *campo) { return ds.FieldByName(QLatin1String(campo))->AsInteger(); }
Currency moeda_abt(const TClientDataSet &ds, const char *campo) { return ds.FieldByName(QLatin1String(campo))->AsCurrency(); }
void poe_abt(TClientDataSet &ds, const char *campo, const QVariant &v) { ds.FieldByName(QLatin1String(campo))->SetValue(v); }
void poeMoeda_abt(TClientDataSet &ds, const char *campo, const Currency &v)
{
    ds.FieldByName(QLatin1String(campo))->SetAsCurrency(v);
}
void edita_abt(TClientDataSet &ds)
{
    // Calling Edit is left out when the row is already being edited or inserted.
    if (ds.State() != dsEdit && ds.State() != dsInsert)
        ds.Edit();
}

} // namespace

TCadSaldoAbatimentoRules::TCadSaldoAbatimentoRules(const TParametroSaldoAbatimento &parametro)
    : m_parametro(parametro), m_saldoVendaDisp(parametro.TotalPagar - parametro.Abatimento)
{
    // Lista dereferences this pointer without a test of its own, so a list is a precondition of
    // the other methods.
    PDV_CHECK(m_parametro.CDSAbtDevolucao, return);
}

Currency TCadSaldoAbatimentoRules::TotalSelecionado() const
{
    return Currency::fromVariant(Lista().AggregateValue(QStringLiteral("AgrSel")));
}

Currency TCadSaldoAbatimentoRules::TotalGeral() const
{
    return Currency::fromVariant(Lista().AggregateValue(QStringLiteral("AgrTotal")));
}

Result<> TCadSaldoAbatimentoRules::Selecao()
{
    TClientDataSet &l = Lista();
    // A closed or empty list has no row to mark; this counts as success and changes nothing.
    if (!l.Active() || l.IsEmpty())
        return {};
    const bool marcado = inteiro_abt(l, "NMARCA") == 1;
    // Unmarking stays allowed with nothing left to pay, since it is the way to free an amount for
    // another credit.
    if (m_saldoVendaDisp == Currency() && !marcado)
        return Failure(QStringLiteral("O valor do crédito selecionado não pode ser maior que a venda, favor verificar!"));
    edita_abt(l);
    if (marcado) {
        poe_abt(l, "NMARCA", 0);
        // SaldoVenda does not touch VALOR_SEL on unmarked rows, so it has to be cleared here or
        // AgrSel would go on counting it.
        poeMoeda_abt(l, "VALOR_SEL", Currency());
    } else {
        poe_abt(l, "NMARCA", 1);
        // The full credit is provisional; SaldoVenda cuts it down to what the sale still needs.
        poeMoeda_abt(l, "VALOR_SEL", moeda_abt(l, "REC_SLD"));
    }
    l.Post();
    SaldoVenda();
    return {};
}

void TCadSaldoAbatimentoRules::SaldoVenda()
{
    TClientDataSet &l = Lista();
    if (!l.Active())
        return;
    // Starts from the full amount to pay because the marked rows are all counted again. With
    // 100.00 to pay and credits of 60.00, 70.00 and 20.00 marked, the first takes 60.00 and leaves
    // 40.00, the second takes 40.00 of its 70.00, and the third is unmarked.
    Currency restante = TotalProdutos();
    const int atual = l.RecNo();
    // The controls stay off during the walk, so the screen does not follow the cursor through the
    // list.
    l.DisableControls();
    for (l.First(); !l.Eof(); l.Next()) {
        l.Edit();
        const Currency credito = moeda_abt(l, "REC_SLD");
        if (inteiro_abt(l, "NMARCA") != 1) {
            poeMoeda_abt(l, "SALDO_VED", Currency());
        } else if (restante > Currency() && restante < credito) {
            // Partial use: this credit covers what is left.
            poeMoeda_abt(l, "VALOR_SEL", restante);
            poeMoeda_abt(l, "SALDO_VED", Currency());
            restante = Currency();
        } else if (restante == Currency() && credito > Currency()) {
            poe_abt(l, "NMARCA", 0);
            poeMoeda_abt(l, "VALOR_SEL", Currency());
            poeMoeda_abt(l, "SALDO_VED", Currency());
        } else {
            // Also the case of an exact match: 40.00 left and a credit of 40.00 takes it whole and
            // leaves 0.00.
            restante -= credito;
            poeMoeda_abt(l, "SALDO_VED", restante);
            poeMoeda_abt(l, "VALOR_SEL", credito);
        }
        l.Post();
    }
    m_saldoVendaDisp = restante;
    // RecNo is not positive when there was no current row to go back to.
    if (atual > 0)
        l.SetRecNo(atual);
    l.EnableControls();
}

Result<> TCadSaldoAbatimentoRules::Grava()
{
    TClientDataSet &l = Lista();
    if (!l.Active())
        return {};
    // Tested before the loop, so a refusal leaves the confirmed state of the rows untouched.
    if (!l.IsEmpty() && moeda_abt(l, "VALOR_SEL") > m_parametro.TotalVenda)
        return Failure(QStringLiteral("O valor selecionado é maior que o valor da venda, favor verificar!"));
    const int atual = l.RecNo();
    l.DisableControls();
    for (l.First(); !l.Eof(); l.Next()) {
        l.Edit();
        if (inteiro_abt(l, "NMARCA") == 1) {
            poe_abt(l, "VALIDA", QStringLiteral("S"));
            // VALOR_ORI keeps the share the sale takes, not the credit's full balance; Restaura
            // reads it back.
            poeMoeda_abt(l, "VALOR_ORI", moeda_abt(l, "VALOR_SEL"));
        } else {
            poe_abt(l, "VALIDA", QStringLiteral("N"));
            poeMoeda_abt(l, "VALOR_ORI", Currency());
        }
        l.Post();
    }
    if (atual > 0)
        l.SetRecNo(atual);
    l.EnableControls();
    return {};
}

void TCadSaldoAbatimentoRules::Restaura(TClientDataSet &l)
{
    if (!l.Active())
        return;
    // A half-made edit is dropped first, so that moving through the list does not carry it along.
    if (l.State() == dsEdit || l.State() == dsInsert)
        l.Cancel();
    l.DisableControls();
    for (l.First(); !l.Eof(); l.Next()) {
        l.Edit();
        if (l.FieldByName(QStringLiteral("VALIDA"))->AsString() == QLatin1String("S")) {
            poe_abt(l, "NMARCA", 1);
            poeMoeda_abt(l, "VALOR_SEL", moeda_abt(l, "VALOR_ORI"));
        } else {
            poe_abt(l, "NMARCA", 0);
            poeMoeda_abt(l, "VALOR_SEL", Currency());
        }
        l.Post();
    }
    // Ends on the first row; the earlier position is not kept.
    l.First();
    l.EnableControls();
}

void TCadSaldoAbatimentoRules::DefineCampos(TClientDataSet &l)
{
    // A second call returns here, so fields and aggregates are not added twice.
    if (l.FieldCount() > 0)
        return;
    // A null label makes a hidden working field. Labels go through fromUtf8 because they contain
    // accented letters. The field is returned so the caller can add a display format.
    const auto campo = [&l](const char *nome, TFieldType tipo, int tamanho, const char *rotulo) {
        TField *f = l.AddField(QLatin1String(nome), tipo, tamanho);
        if (rotulo)
            f->SetDisplayLabel(QString::fromUtf8(rotulo));
        else
            f->SetVisible(false);
        return f;
    };
    campo("NMARCA", ftInteger, 0, "S");
    campo("ONLINE", ftInteger, 0, " ");
    campo("REC_DTA", ftDate, 0, nullptr);
    campo("REC_PER", ftInteger, 0, nullptr);
    campo("REC_MCX", ftInteger, 0, nullptr);
    campo("REC_COD", ftInteger, 0, nullptr);
    campo("REC_DTE", ftDate, 0, "Emissão");
    campo("REC_ORI", ftInteger, 0, nullptr);
    campo("ORIGEM", ftString, 20, "Origem");
    campo("REC_SLD", ftCurrency, 0, "Crédito")->SetDisplayFormat(QStringLiteral("#,##0.00"));
    campo("VALOR_SEL", ftCurrency, 0, "Valor selecionado")->SetDisplayFormat(QStringLiteral("#,##0.00"));
    campo("SALDO_VED", ftCurrency, 0, "Saldo venda")->SetDisplayFormat(QStringLiteral("#,##0.00"));
    campo("VALOR_ORI", ftCurrency, 0, nullptr);
    campo("VALIDA", ftString, 1, nullptr);
    campo("REC_TPC", ftString, 4, nullptr);
    campo("REC_INF", ftString, 20, nullptr);
    campo("FIL_APE", ftString, 60, "Filial");
    campo("REC_OB1", ftString, 60, "Observação");
    campo("REC_DTV", ftDate, 0, "Vencimento");
    l.AddAggregate(QStringLiteral("AgrMarca"), QStringLiteral("sum(NMARCA)"));
    // TotalSelecionado and TotalGeral look these sums up by name. AgrTotal adds the full credit of
    // marked and unmarked rows alike.
    l.AddAggregate(QStringLiteral("AgrSel"), QStringLiteral("sum(VALOR_SEL)"));
    l.AddAggregate(QStringLiteral("AgrTotal"), QStringLiteral("sum(REC_SLD)"));
}
