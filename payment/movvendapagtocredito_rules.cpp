/*
 * Builds the list of credits a customer can spend on a sale and turns the marked amounts into the
 * sale's two deductions. Loading appends the local receivables first, then at most one row for the
 * head-office deposit, all into the sale's own dataset, so marks survive between calls. Utiliza
 * loads that list and hands it to the dialog; Confirma must follow once the dialog closes, to sum
 * the marks or restore them. Both routes end in the payment rules, which rebuild the instalments
 * before the total. REC_ORI 1 is what tells the deposit from local credits throughout.
 */
#include <payment/movvendapagtocredito_rules.h>

#include <payment/movvendapagto_rules.h>

#include <core/clientdataset.h>
#include <core/conexaomatriz.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/sqlcomando.h>
#include <platform/pdverror.h>
#include <sale/movvenda_rules.h>
#include <sale/servicosvenda.h>

#include <QtCore/QDebug>

namespace {

QString texto_cred(const TClientDataSet &ds, const char *campo) { return ds.FieldByName(QLatin1String(campo))->AsString().trimmed(); }
Currency moeda_cred(const TClientDataSet &ds, const char *campo) { return ds.FieldByName(QLatin1String(campo))->AsCurrency(); }
bool editando_cred(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

// Codes without a label give an empty string. The local query admits 2, 4, 5 and 17, while 1 is
// given to the deposit row built in GetSaldoAbatimento.
QString origem_cred(int codigo)
{
    switch (codigo) {
    case 1: return QStringLiteral("Depósito matriz");
    case 2: return QStringLiteral("Devolução");
    case 4: return QStringLiteral("Manual");
    case 5: return QStringLiteral("Troco");
    case 17: return QStringLiteral("Adiantamento");
    default: return {};
    }
}

// Expects a query that yields one value; the callers wrap their sums in coalesce, so no matching
// rows reads as 0 and not as null.
Currency soma_cred(FbTransaction &tr, const QString &sql, const QVariantList &params)
{
    return Currency::fromVariant(Sql::valor(tr, sql, params));
}

} // namespace

// Keeps references to everything but the date, so the data module, sale, payment rules and
// services must outlive this object. The date is fixed here and dates the deposit row.
TMovVendaPagtoCreditoRules::TMovVendaPagtoCreditoRules(TFrmDM &dm, VendaEmCurso &venda, TMovVendaPagtoRules &pagto,
                                                       ServicosVenda &servicos, const QDate &hoje)
    : m_dm(dm), m_venda(venda), m_pagto(pagto), m_servicos(servicos), m_hoje(hoje)
{
}

QString TMovVendaPagtoCreditoRules::prop(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

bool TMovVendaPagtoCreditoRules::PainelVisivel() const { return prop("PRS_PGCT") == QLatin1String("S"); }

// Uses the same two tests that make GetSaldoAbatimento skip the head office. A connection that is
// tried and fails does not change this answer.
bool TMovVendaPagtoCreditoRules::MatrizInacessivel() const
{
    return prop("PRS_UDML") == QLatin1String("S") && MatrizDesligada(m_dm.Sistema());
}

Currency TMovVendaPagtoCreditoRules::CreditoDisponivel() const
{
    // A closed list or a missing aggregate counts as zero credit, which also keeps
    // CreditoHabilitado false.
    const TClientDataSet &l = m_venda.CDSAbtDevolucao();
    if (!l.Active() || !l.FindAggregate(QStringLiteral("AgrTotal")))
        return {};
    return Currency::fromVariant(l.AggregateValue(QStringLiteral("AgrTotal")));
}

// Appends to a list the caller has already created and emptied; it neither clears nor opens it.
void TMovVendaPagtoCreditoRules::carregaLocais(const QString &tipo, const QString &inscricao)
{
    TClientDataSet &l = m_venda.CDSAbtDevolucao();
    // A credit is a receivable with a negative balance, so the sign is turned: REC_SLD -35.00 is
    // listed as 35.00, while 0 or a positive debt is filtered out.
    FbStatement q(m_dm.Conexao().readTransaction(),
                  QStringLiteral("select REC_DTA, REC_PER, REC_MCX, REC_COD, REC_DTE, REC_ORI, REC_SLD * -1, REC_TPC, "
                                 "REC_INF, REC_OB1, REC_DTV from RECEBER "
                                 "where REC_DTA > ? and REC_TPC = ? and REC_INF = ? and REC_SLD * -1 > 0 "
                                 "and REC_ORI in (2, 4, 5, 17) order by REC_DTA, REC_PER, REC_MCX, REC_COD"));
    q.setParam(0, QDate(2000, 1, 1));
    q.setParam(1, tipo);
    q.setParam(2, inscricao);
    q.execute();
    const QString filial = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("FIL_APE"));
    while (q.next()) {
        l.Append();
        const auto poe = [&l](const char *campo, const QVariant &v) { l.FieldByName(QLatin1String(campo))->SetValue(v); };
        poe("NMARCA", 0);
        poe("REC_DTA", q.value(0));
        poe("REC_PER", q.value(1));
        poe("REC_MCX", q.value(2));
        poe("REC_COD", q.value(3));
        poe("REC_DTE", q.value(4));
        poe("REC_ORI", q.value(5));
        poe("ORIGEM", origem_cred(q.value(5).toInt()));
        l.FieldByName(QStringLiteral("REC_SLD"))->SetAsCurrency(Currency::fromVariant(q.value(6)).roundTo(2));
        poe("REC_TPC", q.value(7));
        poe("REC_INF", q.value(8));
        poe("REC_OB1", q.value(9));
        poe("REC_DTV", q.value(10));
        poe("FIL_APE", filial);
        // Nothing is marked on a freshly loaded row, so Confirma adds 0 for it until an amount is
        // selected.
        for (const char *c : {"VALOR_SEL", "SALDO_VED", "VALOR_ORI"})
            l.FieldByName(QLatin1String(c))->SetAsCurrency(Currency());
        poe("VALIDA", QStringLiteral("N"));
        l.Post();
    }
}

Currency TMovVendaPagtoCreditoRules::depositoMatriz(FbDatabase &matriz, const QString &tipo,
                                                    const QString &inscricao) const
{
    const int filial = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD"));
    // RDB$DATABASE holds a single row, so the three subselects come back together. The period is
    // the highest one within the latest day, not the highest overall.
    FbStatement q(matriz.readTransaction(),
                  QStringLiteral("select (select coalesce(sum(ABS_PDV), 0) from ABATIMENTOSALDO "
                                 "          join COLABORADOR on COL_COD = ABS_COL "
                                 "         where ABS_EMP = 1 and ABS_FIL = ? and COL_TIP = ? and COL_INF = ?), "
                                 "       (select max(CXA_DTA) from CAIXA where CXA_EMP = 1 and CXA_FIL = ?), "
                                 "       (select max(CXA_PER) from CAIXA where CXA_EMP = 1 and CXA_FIL = ? "
                                 "           and CXA_DTA = (select max(CXA_DTA) from CAIXA "
                                 "                           where CXA_EMP = 1 and CXA_FIL = ?)) "
                                 "from RDB$DATABASE"));
    q.setParam(0, filial);
    q.setParam(1, tipo);
    q.setParam(2, inscricao);
    q.setParam(3, filial);
    q.setParam(4, filial);
    q.setParam(5, filial);
    q.execute();
    if (!q.next())
        throw PdvError(QStringLiteral("a matriz não respondeu o saldo de depósito"));
    const Currency s1 = Currency::fromVariant(q.value(0));
    // A head office that never closed this branch's cash counts everything used here.
    const QDate d = q.value(1).isNull() ? QDate(1900, 1, 1) : q.value(1).toDate();
    const int p = q.value(2).isNull() ? 0 : q.value(2).toInt();

    FbTransaction &local = m_dm.Conexao().readTransaction();
    // Sales count when they fall in a later period of the cut-off day or on a later day. With
    // cut-off period 2, period 2 of that day is already in the head office's figure and period 3
    // is subtracted here. Cancelled sales (MOV_SIT 'C') are left out.
    const Currency s2 = soma_cred(local,
                             QStringLiteral("select coalesce(sum(MOP_VLR), 0) from MOVIMENTOPARCELAS "
                                            "join MOVIMENTO on MOV_COD = MOP_MOV "
                                            "where MOP_FPA = -4 and MOV_TPC = ? and MOV_INC = ? and MOV_SIT <> 'C' "
                                            "and ((MOV_DTF = ? and MOV_PEF > ?) or MOV_DTF > ?)"),
                             {tipo, inscricao, d, p, d});
    // The same cut-off applied to deposit money used to pay receivables; the four joined columns
    // together identify the receivable.
    const Currency s3 = soma_cred(local,
                             QStringLiteral("select coalesce(sum(PRE_ADT), 0) from RECEBERPAGTO "
                                            "join RECEBER on REC_DTA = PRE_DTA and REC_PER = PRE_PER "
                                            "and REC_MCX = PRE_MCX and REC_COD = PRE_REC "
                                            "where REC_TPC = ? and REC_INF = ? "
                                            "and ((PRE_DTB = ? and PRE_PEB > ?) or PRE_DTB > ?)"),
                             {tipo, inscricao, d, p, d});
    return s1 - s2 - s3;
}

void TMovVendaPagtoCreditoRules::GetSaldoAbatimento()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const QString fpa = texto_cred(cab, "MOV_FPA");
    const QString tipo = texto_cred(cab, "MOV_TPC");
    const QString inscricao = texto_cred(cab, "MOV_INC");
    // Returning here leaves both the list and the instalments as they were.
    if (!PainelVisivel() || fpa == QLatin1String("10") || fpa == QLatin1String("11") || inscricao.isEmpty())
        return;

    TClientDataSet &l = m_venda.CDSAbtDevolucao();
    bool recarregou = false;
    // A filled list for the same REC_INF is kept, because rebuilding it would lose the marked
    // amounts. An empty list is read again on each call.
    if (!(l.Active() && !l.IsEmpty() && texto_cred(l, "REC_INF") == inscricao)) {
        recarregou = true;
        l.Close();
        TCadSaldoAbatimentoRules::DefineCampos(l);
        l.CreateDataSet();
        // Paired with EnableControls after the cursor is back on the first row, so attached views
        // do not follow every append.
        l.DisableControls();
        carregaLocais(tipo, inscricao);
        if (prop("PRS_UDML") == QLatin1String("S") && !MatrizDesligada(m_dm.Sistema())) {
            Currency deposito;
            // The local credits are already in the list, so a failure here costs just the deposit
            // row.
            try {
                std::unique_ptr<FbDatabase> matriz = m_servicos.conectaMatriz();
                if (matriz && matriz->isAttached()) {
                    deposito = depositoMatriz(*matriz, tipo, inscricao).roundTo(2);
                    matriz->detach();
                }
            } catch (const std::exception &e) {
                // Half a read is no balance: the deposit is left out.
                qWarning().noquote() << "Crédito: saldo de depósito da matriz:" << errorText(e);
                deposito = Currency();
            }
            if (deposito > Currency()) {
                l.Append();
                const auto poe = [&l](const char *c, const QVariant &v) { l.FieldByName(QLatin1String(c))->SetValue(v); };
                poe("NMARCA", 0);
                poe("REC_DTA", m_hoje);
                poe("REC_DTE", m_hoje);
                poe("REC_PER", 1);
                poe("REC_MCX", 1);
                // The row has no receivable behind it: its key is filled with fixed values, and
                // REC_ORI 1 is what Confirma recognises.
                poe("REC_COD", 0);
                poe("REC_ORI", 1);
                poe("ORIGEM", origem_cred(1));
                poe("ONLINE", 1);
                l.FieldByName(QStringLiteral("REC_SLD"))->SetAsCurrency(deposito);
                for (const char *c : {"VALOR_SEL", "SALDO_VED", "VALOR_ORI"})
                    l.FieldByName(QLatin1String(c))->SetAsCurrency(Currency());
                poe("REC_TPC", tipo);
                poe("REC_INF", inscricao);
                poe("VALIDA", QStringLiteral("N"));
                l.Post();
            }
        }
        l.First();
        l.EnableControls();
    }

    const Currency deducoes = moeda_cred(cab, "MOV_ABT") + moeda_cred(cab, "MOV_ADT");
    // With deductions of 20.00 the instalments are rebuilt on each call; with 0 they are rebuilt
    // only after a reload. Without instalments there is nothing to redo.
    if (!m_venda.CDSParcelas().IsEmpty() && (deducoes > Currency() || (deducoes == Currency() && recarregou)))
        refazParcelas();
}

void TMovVendaPagtoCreditoRules::refazParcelas()
{
    m_pagto.RefazParcelas();
    m_pagto.RecalculaTotalPagamento();
}

Result<TParametroSaldoAbatimento> TMovVendaPagtoCreditoRules::Utiliza()
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    if (texto_cred(cab, "MOV_INC").isEmpty())
        return Failure(QStringLiteral("Favor informar o cliente para abatimento de crédito!"));
    // Loaded before the totals are read, because this call can rebuild the instalments and
    // recalculate the payment.
    GetSaldoAbatimento();
    TParametroSaldoAbatimento p;
    p.TotalVenda = moeda_cred(cab, "MOV_TOT");
    p.TotalPagar = moeda_cred(cab, "TOTALPAGAR");
    p.Abatimento = moeda_cred(cab, "MOV_ABT");
    // The dialog works on the sale's own dataset through this pointer, so its marks are what
    // Confirma later reads.
    p.CDSAbtDevolucao = &m_venda.CDSAbtDevolucao();
    return p;
}

void TMovVendaPagtoCreditoRules::Confirma(bool ok)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    TClientDataSet &l = m_venda.CDSAbtDevolucao();
    if (!l.Active())
        return;
    if (ok) {
        Currency abt, adt;
        // The scan moves the cursor, so the current record is remembered and restored; an empty
        // list has no position to go back to.
        const int atual = l.RecNo();
        for (l.First(); !l.Eof(); l.Next()) {
            // Selected amounts of 30.00 from a return, 15.00 from change and 50.00 from the
            // deposit give MOV_ABT 45.00 and MOV_ADT 50.00. The fields are overwritten, so
            // confirming twice does not add up.
            if (l.FieldByName(QStringLiteral("REC_ORI"))->AsInteger() == 1)
                adt += moeda_cred(l, "VALOR_SEL");
            else
                abt += moeda_cred(l, "VALOR_SEL");
        }
        if (atual > 0)
            l.SetRecNo(atual);
        // The header may already be in edit or insert state, which is kept; the two values are set
        // without posting the record.
        if (!editando_cred(cab))
            cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_ADT"))->SetAsCurrency(adt);
        cab.FieldByName(QStringLiteral("MOV_ABT"))->SetAsCurrency(abt);
    } else {
        // The header's deductions stay untouched on this path; just the list's marks go back.
        TCadSaldoAbatimentoRules::Restaura(l);
    }
    refazParcelas();
}
