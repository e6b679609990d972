// Instalment lines of the counter sale.
#include <sale/movvenda_pagamento.h>
#include <sale/camposvenda.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <sale/movvenda_rules.h>

#include <QtCore/QDate>
#include <QtCore/QStringList>

using namespace CamposVenda;

namespace {

// Payment code -> per-tender column; codes outside 1..9 count only in the total.
const char *const kColunas[] = {"DIN", "CHQ", "CRT", "CRD", "CRS", "FLH", "BOL", "DEP", "PIX"};


} // namespace

// Both arguments are kept as references, so the sale and the re-spreading service have to outlive
// this object.
TMovVendaParcelas::TMovVendaParcelas(VendaEmCurso &venda, TRedistribuiParcelas &redistribui)
    : m_venda(venda), m_redistribui(redistribui)
{
}

// The structure is added to CDSParcelas only once, while the event handlers are set again on each
// call. The handlers capture this, so the object must still exist whenever the dataset raises one
// of these events.
void TMovVendaParcelas::Liga()
{
    TClientDataSet &p = m_venda.CDSParcelas();
    // DIN is one of the fields added below: finding it means the structure is already in place,
    // and adding it twice is avoided.
    if (!p.FindField(QStringLiteral("DIN"))) {
        // The open state is noted before Open() is used just to bring in the select's columns. The
        // fields are then added with the dataset closed, and it is opened again at the end only if
        // it was open on entry.
        const bool ativo = p.Active();
        if (p.FieldCount() == 0) {
            p.Open();
        }
        p.Close();
        // Provider flags 0 keep a field out of the update SQL; these fields live in memory and
        // have no column to be written to.
        const auto memoria = [&p](const QString &nome, TFieldType tipo, int tamanho = 0) {
            p.AddField(nome, tipo, tamanho)->SetProviderFlags(0);
        };
        memoria(QStringLiteral("CALCDIAS"), ftInteger);
        memoria(QStringLiteral("VENCTOORIGINAL"), ftDate);
        memoria(QStringLiteral("CTA_NOM"), ftString, 40);
        for (auto [c, n] : std::initializer_list<std::pair<const char *, int>>{
                 {"CHQ_CMP", 3}, {"CHQ_BCO", 3}, {"CHQ_AGE", 8}, {"CHQ_CTA", 10}, {"CHQ_TER", 1}, {"CHQ_ENO", 50},
                 {"CHQ_ETI", 4}, {"CHQ_EIN", 14}, {"CHQ_EIE", 20}, {"CHQ_EDD", 2}, {"CHQ_EFO", 9}, {"CAPTURA", 34},
                 {"LabelInscricao", 10}})
            memoria(QLatin1String(c), ftString, n);
        memoria(QStringLiteral("CHQ_NRO"), ftInteger);
        memoria(QStringLiteral("ChqCon"), ftCurrency);
        // calcula() fills these columns, and the Agr aggregates below sum them: AgrDIN is the sum
        // of DIN over the lines.
        for (const char *c : kColunas)
            p.AddInternalCalcField(QLatin1String(c), ftCurrency)->SetProviderFlags(0);
        p.AddAggregate(QStringLiteral("AgrTotal"), QStringLiteral("sum(MOP_VLR)"));
        for (const char *c : kColunas)
            p.AddAggregate(QStringLiteral("Agr") + QLatin1String(c), QStringLiteral("sum(%1)").arg(QLatin1String(c)));
        p.AddAggregate(QStringLiteral("AgrChqCon"), QStringLiteral("sum(ChqCon)"));
        p.SetAggregatesActive(true);
        if (ativo)
            p.Open();
    }
    p.OnCalcFields = [this](TClientDataSet &ds) { calcula(ds); };
    p.SetCalcFieldsOnRead(true);
    // The values before the edit are what antesGravar() compares with to see what changed, and
    // what it puts back when a change is refused.
    p.AfterEdit = [this](TClientDataSet &ds) {
        m_venda.mOldDias = ds.FieldByName(QStringLiteral("CALCDIAS"))->AsInteger();
        m_venda.mOldVencto = ds.FieldByName(QStringLiteral("MOP_DTV"))->AsDate();
        m_venda.mOldForma = ds.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger();
    };
    p.AfterInsert = [this](TClientDataSet &ds) {
        if (Tag == 1) {
            // The operator's grid only edits the lines the condition generated.
            ds.Cancel();
            TClientDataSet &cab = m_venda.CDSCadastro();
            // Edit() is called only from browse; a header already in insert or edit keeps the
            // state it has.
            if (cab.State() == dsBrowse)
                cab.Edit();
            return;
        }
        ds.FieldByName(QStringLiteral("MOP_INT"))->SetAsString(QStringLiteral("2"));
    };
    p.BeforePost = [this](TClientDataSet &ds) { antesGravar(ds); };
    // Only a post made with Tag 1 re-spreads and totals. Lines posted with another Tag leave Pagto
    // and Troco as they are until TotalParcelas() is called.
    p.AfterPost = [this](TClientDataSet &ds) {
        if (Tag != 1)
            return;
        // The re-spreading edits other lines; they must not run this step again.
        Tag = 0;
        TClientDataSet &cab = m_venda.CDSCadastro();
        m_redistribui.AtualizaParcelas(ds, m_venda.mEntradaGrid,
                                       cab.FieldByName(QStringLiteral("MOV_FPA"))->AsString().trimmed().toInt(),
                                       cab.FieldByName(QStringLiteral("MOV_DTE"))->AsDate(),
                                       cab.FieldByName(QStringLiteral("MOV_TOT"))->AsCurrency());
        // The total is taken after the re-spreading, which may have changed the amounts of other
        // lines.
        TotalParcelas();
        Tag = 1;
        // The balance is rebuilt from zero, so what antesGravar() took off for the edited line
        // does not pile up from post to post. Under type T, a line that passes the test below, due
        // on 15 May with 10 May as its original date, adds 5 days.
        m_venda.mSaldoLimite = 0;
        if (cab.FieldByName(QStringLiteral("CDP_TPV"))->AsString().trimmed() == QLatin1String("T")) {
            // The walk moves the current record. Its position is put back before the controls are
            // enabled again, so the grid does not follow the loop.
            const int atual = ds.RecNo();
            ds.DisableControls();
            for (ds.First(); !ds.Eof(); ds.Next()) {
                const QDate original = ds.FieldByName(QStringLiteral("VENCTOORIGINAL"))->AsDate();
                const QDate vencto = ds.FieldByName(QStringLiteral("MOP_DTV"))->AsDate();
                if (ds.FieldByName(QStringLiteral("CALCDIAS"))->AsInteger() != m_venda.mOldDias && original.isValid()
                    && vencto > original)
                    m_venda.mSaldoLimite += int(original.daysTo(vencto));
            }
            ds.SetRecNo(atual);
            ds.EnableControls();
        }
    };
}

void TMovVendaParcelas::calcula(TClientDataSet &ds)
{
    // Runs on every change of an instalment: the column names are made once.
    static const QStringList nomes = [] {
        QStringList l;
        for (const char *c : kColunas)
            l << QString::fromLatin1(c);
        return l;
    }();
    // All nine columns are zeroed first. A line of 50.00 changed from code 1 to code 9 would
    // otherwise keep 50.00 in DIN as well as in PIX and count in both aggregates.
    for (const QString &c : nomes)
        ds.FieldByName(c)->SetAsCurrency(Currency());
    const int fpa = ds.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger();
    // Codes start at 1 and the list at 0: code 9 reads nomes.at(8), which is PIX. The order of
    // kColunas is therefore part of the meaning of MOP_FPA.
    if (fpa >= 1 && fpa <= 9)
        ds.FieldByName(nomes.at(fpa - 1))->SetAsCurrency(moeda(ds, QStringLiteral("MOP_VLR")));
}

Currency TMovVendaParcelas::Agregado(const QString &nome) const
{
    const QVariant v = m_venda.CDSParcelas().AggregateValue(nome);
    return v.isNull() ? Currency() : v.value<Currency>();
}

// Does nothing without a header record. Otherwise the header is left in edit with the new values;
// posting it is up to the caller.
void TMovVendaParcelas::TotalParcelas()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!cab.Active() || cab.IsEmpty())
        return;
    const Currency total = Agregado(QStringLiteral("AgrTotal"));
    if (cab.State() == dsBrowse)
        cab.Edit();
    // An equal value is not written again. Null is tested apart, so that a Pagto never filled
    // still receives its 0 when the total is 0.
    if (moeda(cab, "Pagto") != total || cab.FieldByName(QStringLiteral("Pagto"))->IsNull())
        cab.FieldByName(QStringLiteral("Pagto"))->SetAsCurrency(total);
    // Each side is rounded before the subtraction: 50.00 paid on a sale of 47.30 gives 2.70, and
    // the result is negative while the lines do not yet cover the sale.
    cab.FieldByName(QStringLiteral("Troco"))->SetAsCurrency(total.roundTo(2) - moeda(cab, "MOV_TOT").roundTo(2));
}

void TMovVendaParcelas::contaPixPadrao(TClientDataSet &ds)
{
    const int contrato = Propriedades(m_venda.Dm().QryPropriedade()).texto(QStringLiteral("PRS_CZOV")).trimmed().toInt();
    if (contrato <= 0)
        return;
    // Only a contract with one active account says which one.
    FbStatement q(m_venda.Dm().Conexao().readTransaction(),
                  QStringLiteral("select first 2 CTA_COD, CTA_NOM from CONTA inner join CONTRATOZOVCONTAS on "
                                 "SPC_CTA = CTA_COD and SPC_ZOV = ? where CTA_SIT = 'A' order by CTA_COD"));
    q.setParam(0, contrato);
    q.execute();
    if (!q.next())
        return;
    const int conta = q.value(0).toInt();
    const QString nome = q.value(1).toString().trimmed();
    // The select asks for two rows just for this test: a second one means more than one active
    // account, so MOP_CTA stays at 0 instead of taking the lowest code.
    if (q.next())
        return;
    ds.FieldByName(QStringLiteral("MOP_CTA"))->SetAsInteger(conta);
    if (TField *f = ds.FindField(QStringLiteral("CTA_NOM")))
        f->SetAsString(nome);
}

// A refused change does not stop the post: the old value goes back into the field and the line is
// stored with it. The steps depend on their order, as the limits need the date already settled
// from MOP_DTV or CALCDIAS.
void TMovVendaParcelas::antesGravar(TClientDataSet &ds)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const auto campo = [&ds](const char *c) { return ds.FieldByName(QLatin1String(c)); };
    campo("CHQ_TER")->SetAsString(campo("CHQ_ENO")->AsString().trimmed().isEmpty() ? QStringLiteral("N")
                                                                                   : QStringLiteral("S"));
    const QDate dte = cab.FieldByName(QStringLiteral("MOV_DTE"))->AsDate();
    // The default account is looked up for a new line or one that has just become code 9. A line
    // that was already 9 and has no account is left alone.
    if (campo("MOP_FPA")->AsInteger() == 9 && campo("MOP_CTA")->AsInteger() == 0
        && (ds.State() == dsInsert || m_venda.mOldForma != 9))
        contaPixPadrao(ds);
    // A new line skips the checks below, which compare with values noted by AfterEdit. Its date
    // becomes the original due date: a sale of 1 March with a line due on 31 March gets CALCDIAS
    // 30.
    if (ds.State() == dsInsert) {
        campo("MOP_MOV")->SetValue(cab.FieldByName(QStringLiteral("MOV_COD"))->Value());
        campo("VENCTOORIGINAL")->SetValue(campo("MOP_DTV")->Value());
        campo("CALCDIAS")->SetAsInteger(int(dte.daysTo(campo("MOP_DTV")->AsDate())));
        return;
    }
    // An edited line.
    const int nro = campo("MOP_NRO")->AsInteger();
    const int fpa = campo("MOP_FPA")->AsInteger();
    // Days and due date describe the same thing, so the changed one drives the other, and the days
    // win if both changed. For a sale of 1 March, 45 typed in CALCDIAS moves the due date to 15
    // April.
    if (campo("CALCDIAS")->AsInteger() == m_venda.mOldDias) {
        if (campo("MOP_DTV")->AsDate() != m_venda.mOldVencto)
            campo("CALCDIAS")->SetAsInteger(int(dte.daysTo(campo("MOP_DTV")->AsDate())));
    } else {
        campo("MOP_DTV")->SetValue(dte.addDays(campo("CALCDIAS")->AsInteger()));
    }
    // Postponement limits of the chosen condition, from the line's original due date.
    const QString tpv = cab.FieldByName(QStringLiteral("CDP_TPV"))->AsString().trimmed();
    const QDate original = campo("VENCTOORIGINAL")->AsDate();
    // Counted from the original date and not from the previous one, so several small postponements
    // cannot add up past the limit. A date brought forward gives a negative number.
    const int adiado = original.isValid() ? int(original.daysTo(campo("MOP_DTV")->AsDate())) : 0;
    const auto volta = [&] {
        Messages::information(QStringLiteral("Prorrogação de vencimento ultrapassou o limite permitido!"));
        campo("MOP_DTV")->SetValue(m_venda.mOldVencto);
        campo("CALCDIAS")->SetAsInteger(m_venda.mOldDias);
    };
    // Type P limits each line by itself: the last line, by its position in the dataset, uses
    // CDP_LUV and the others CDP_LDV.
    if (tpv == QLatin1String("P") && campo("CALCDIAS")->AsInteger() != m_venda.mOldDias) {
        const bool ultima = ds.RecNo() == ds.RecordCount();
        const int limite = cab.FieldByName(QLatin1String(ultima ? "CDP_LUV" : "CDP_LDV"))->AsInteger();
        if (adiado > limite)
            volta();
    } else if (tpv == QLatin1String("T") && original.isValid()) {
        // Type T shares CDP_LDV among the lines, so this line's own earlier postponement is first
        // taken out of the balance. With a limit of 10 and a balance of 7, of which 3 are this
        // line's, the others hold 4 and this line may go up to 6.
        if (m_venda.mOldVencto > original)
            m_venda.mSaldoLimite -= int(original.daysTo(m_venda.mOldVencto));
        if (adiado > cab.FieldByName(QStringLiteral("CDP_LDV"))->AsInteger() - m_venda.mSaldoLimite) {
            volta();
            return;
        }
    }
    if (fpa != m_venda.mOldForma) {
        // Code 1 is accepted on instalment 1 only; on a later one the previous code returns.
        if (fpa == 1 && nro > 1) {
            Messages::information(QStringLiteral("Dinheiro somente para a primeira parcela!"));
            campo("MOP_FPA")->SetAsInteger(m_venda.mOldForma);
        } else if (nro == 1 && cab.FieldByName(QStringLiteral("MOV_FPA"))->AsString().trimmed() == QLatin1String("5")) {
            QString nome;
            if (fpa == 4)
                nome = QStringLiteral("crediário");
            else if (fpa == 7)
                nome = QStringLiteral("boleto");
            else if (fpa == 8)
                nome = QStringLiteral("depósito");
            if (!nome.isEmpty()) {
                Messages::information(QStringLiteral("Primeira parcela não pode ser %1!\rPor favor, informe o %1 em outra parcela!")
                                          .arg(nome));
                campo("MOP_FPA")->SetAsInteger(m_venda.mOldForma);
            }
        }
    }
    // This comes last so that it overrides whatever the steps above did to the date, the days or
    // the payment code.
    if (nro > 0 && m_venda.mOldForma < 1) {
        // Returns and credits used as payment keep their line as the payment side made it.
        for (const char *c : {"MOP_FPA", "MOP_VLR", "MOP_DTV"})
            campo(c)->SetValue(campo(c)->OldValue());
        campo("CALCDIAS")->SetAsInteger(m_venda.mOldDias);
    }
}
