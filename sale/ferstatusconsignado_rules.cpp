/*
 * Supplies the list of a customer's open consignment shipments and writes their release flag.
 * Sql() and DefineLista() belong together: the fields carry the names of the statement's columns.
 * Grava changes the database in one transaction, and MarcaLinhas then repeats the change in the
 * open list. The texts shown to the user all derive from the flag, where 'S' means released.
 */
#include <sale/ferstatusconsignado_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>

namespace {

// Returns the field so that the caller can go on setting it up, as is done to hide MOV_STC. The
// size matters for text fields; the numeric and date ones leave it at 0.
TField *campoStatusConsignado(TClientDataSet &ds, const char *nome, TFieldType tipo, const QString &titulo,
                              int tamanho = 0, const QString &formato = QString())
{
    TField *f = ds.AddField(QLatin1String(nome), tipo, tamanho);
    f->SetDisplayLabel(titulo);
    if (!formato.isEmpty())
        f->SetDisplayFormat(formato);
    return f;
}

} // namespace

TFerStatusConsignadoRules::TFerStatusConsignadoRules(FbDatabase &conexao) : m_conexao(conexao) {}

QString TFerStatusConsignadoRules::Sql()
{
    // The numbers in "group by" and "order by" are column positions, so a column added before the
    // sums shifts them. STATUS comes from the items and is the eighth: a shipment with 3 pieces
    // released and 2 pending on one date, at 20.00 each, gives two rows, "Liberada" 3 and 60.00,
    // then "Pendente" 2 and 40.00. The left join keeps shipments that have no salesperson.
    return QStringLiteral(
        "select MOV.MOV_COD, ETE.ETE_DTE, MOV.MOV_NTF, MOV.MOV_FUN, FUN.FUN_NOM, MOV.MOV_STC, "
        "case MOV.MOV_VAV when 'V' then 'Varejo' when 'A' then 'Atacado' else '' end PAUTA, "
        "case upper(MOI.MOI_STC) when 'S' then 'Liberada' when 'N' then 'Pendente' else '' end STATUS, "
        "sum(ETE.ETE_QTD) ETE_QTD, cast(sum(ETE.ETE_QTD * ETE.ETE_PRU) as numeric(15,2)) VALOR "
        "from ESTOQUETERCEIROS ETE "
        "join MOVIMENTOITENS MOI on MOI.MOI_COD = ETE.ETE_MOI "
        "join MOVIMENTO MOV on MOV.MOV_COD = MOI.MOI_MOV "
        "left join FUNCIONARIO FUN on FUN.FUN_COD = MOV.MOV_FUN "
        "where ETE.ETE_QTD > 0 and ETE.ETE_TPC = :TPC and ETE.ETE_INC = :INC "
        "group by 1, 2, 3, 4, 5, 6, 7, 8 order by 1, 2, 8");
}

void TFerStatusConsignadoRules::DefineLista(TClientDataSet &l)
{
    // Starts from an empty definition, so that calling it again does not add the fields twice.
    l.Close();
    l.ClearFields();
    campoStatusConsignado(l, "MOV_COD", ftInteger, QStringLiteral("Remessa"));
    campoStatusConsignado(l, "STATUS", ftString, QStringLiteral("Status"), 10);
    campoStatusConsignado(l, "ETE_DTE", ftDate, QStringLiteral("Emissão"));
    campoStatusConsignado(l, "MOV_NTF", ftInteger, QStringLiteral("Nota fiscal"));
    campoStatusConsignado(l, "MOV_FUN", ftInteger, QStringLiteral("Código"));
    campoStatusConsignado(l, "FUN_NOM", ftString, QStringLiteral("Vendedor"), 60);
    campoStatusConsignado(l, "PAUTA", ftString, QStringLiteral("Pauta"), 7);
    campoStatusConsignado(l, "ETE_QTD", ftCurrency, QStringLiteral("Quantidade"), 0, QStringLiteral(",0"));
    campoStatusConsignado(l, "VALOR", ftCurrency, QStringLiteral("Total"), 0, QStringLiteral(",0.00"));
    // Hidden, yet it must stay: the button's caption, the question and MarcaLinhas read it.
    campoStatusConsignado(l, "MOV_STC", ftString, QStringLiteral("MOV_STC"), 1)->SetVisible(false);
}

// The words must equal those of the case expression in Sql(), since MarcaLinhas compares and
// overwrites the column that the statement filled.
QString TFerStatusConsignadoRules::Status(const QString &flag)
{
    const QString f = flag.trimmed().toUpper();
    if (f == QLatin1String("S"))
        return QStringLiteral("Liberada");
    if (f == QLatin1String("N"))
        return QStringLiteral("Pendente");
    return QString();
}

QString TFerStatusConsignadoRules::Legenda(const QString &MOV_STC)
{
    // Whatever is not 'S', an empty flag included, is offered for release. The question below and
    // the form's click handler use the same test; change them together.
    return MOV_STC.trimmed().toUpper() == QLatin1String("S") ? QStringLiteral("F3-Estorna")
                                                             : QStringLiteral("F3-Libera");
}

QString TFerStatusConsignadoRules::Pergunta(const QString &MOV_STC)
{
    return MOV_STC.trimmed().toUpper() == QLatin1String("S")
               ? QStringLiteral("Deseja estornar a liberação da remessa consignada?")
               : QStringLiteral("Deseja liberar a remessa consignada?");
}

void TFerStatusConsignadoRules::Grava(int MOV_COD, bool liberada)
{
    const QString flag = liberada ? QStringLiteral("S") : QStringLiteral("N");
    TransactionGuard g(m_conexao);
    // Both statements take the flag first and the shipment second, so one binding serves them. The
    // second reaches all items of the shipment, also those that have no pieces out and are not in
    // the list.
    for (const char *sql : {"update MOVIMENTO set MOV_STC = ? where MOV_COD = ?",
                            "update MOVIMENTOITENS set MOI_STC = ? where MOI_MOV = ?"}) {
        FbStatement st(g.transaction(), QLatin1String(sql));
        st.setParam(0, flag);
        st.setParam(1, MOV_COD);
        st.execute();
    }
    // Both updates become permanent here; an exception before this line leaves through the guard
    // with nothing committed.
    g.commit();
}

void TFerStatusConsignadoRules::MarcaLinhas(TClientDataSet &lista, int MOV_COD, bool liberada)
{
    if (!lista.Active())
        return;
    const QString flag = liberada ? QStringLiteral("S") : QStringLiteral("N");
    const int atual = lista.RecNo();
    // Bound controls stay still during the walk; EnableControls at the end is its counterpart.
    lista.DisableControls();
    // A post may move the row within the list's order: look again from the top after each one.
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (lista.First(); !lista.Eof() && !mudou; lista.Next()) {
            // Rows that already show both values are skipped, and that is what ends the outer
            // loop. With 3 rows to change there are 4 passes: one change in each of the first
            // three, none in the last. What is written must therefore read back equal, so the
            // words have to fit the 10 characters of STATUS.
            if (lista.FieldByName(QStringLiteral("MOV_COD"))->AsInteger() != MOV_COD
                || (lista.FieldByName(QStringLiteral("MOV_STC"))->AsString().trimmed() == flag
                    && lista.FieldByName(QStringLiteral("STATUS"))->AsString().trimmed() == Status(flag)))
                continue;
            lista.Edit();
            lista.FieldByName(QStringLiteral("MOV_STC"))->SetAsString(flag);
            lista.FieldByName(QStringLiteral("STATUS"))->SetAsString(Status(flag));
            lista.Post();
            mudou = true;
        }
    }
    // What the database already holds is no change to apply.
    lista.MergeChangeLog();
    lista.SetRecNo(atual);
    lista.EnableControls();
}
