/*
 * Builds the query of a DAV's conference list, dresses the opened list for the screen and turns it
 * into worksheet rows broken by size grid. The functions meet through field names: what SQLLista
 * selects is what PreparaLista shows and MontaPlanilha copies, with size positions counted from 1
 * to 14. MontaPlanilha rebuilds its target through CriaPlanilha before filling it.
 * ConfiguraFormatosExcel works as a pair of calls around an export.
 */
#include <dav/movvendadavconferencia_rules.h>

#include <core/clientdataset.h>
#include <core/sqlquery.h>
#include <dav/davcampos.h>
#include <dav/davproduto.h>

namespace DavConferencia {

namespace {

// One text serves both the select list and the group by of SQLLista, so the plain columns of the
// two cannot drift apart; a column added here is selected and grouped together.
QString colunasGrupo()
{
    QString s = QStringLiteral("PRO_CCP, PRO_NOM, COR_NOM, PRO_UND");
    for (int i = 1; i <= 14; ++i)
        s += QStringLiteral(", PRO_G") + itPos(i);
    return s + QStringLiteral(", PRO_GRD, DAI_PRU");
}

std::array<QString, 14> rotulosGrade(FbDatabase &db, int grade)
{
    std::array<QString, 14> r;
    LeRotulosGrade(db, grade, r);
    for (QString &rotulo : r)
        if (rotulo.isEmpty())
            rotulo = QStringLiteral(" ");
    return r;
}

// Rounding and comparing tells whole quantities from fractions: 3.0 gives "3", while 2.5 rounds to
// 3, differs from it and gives "2.50".
QString pecas(double quantidade)
{
    const qint64 inteiro = qRound64(quantidade);
    return double(inteiro) == quantidade ? QString::number(inteiro) : QString::number(quantidade, 'f', 2);
}

} // namespace

// DAI_PRU is part of the group, so one product sold at two prices takes two rows and the subtotal
// multiplies by a single price: 3 and 2 pieces at 10.50 give 5 and 52.50. The left joins keep
// lines whose product or colour is not found.
QString SQLLista()
{
    QString somas;
    for (int i = 1; i <= 14; ++i)
        somas += QStringLiteral(", sum(DAI_Q") + itPos(i) + QStringLiteral(") as DAI_Q") + itPos(i);
    return QStringLiteral("select ") + colunasGrupo() + somas
           + QStringLiteral(", sum(DAI_QTD) as DAI_QTD, cast(sum(DAI_QTD) * DAI_PRU as numeric(14,2)) as SUBTOTAL "
                            "from DOCUMENTOAUXILIARVENDAITENS left outer join PRODUTO on PRO_COD = DAI_PRO "
                            "left outer join COR on COR_COD = PRO_COR "
                            "where DAI_DAV = :DAV and DAI_SIT = 'S' group by ")
           + colunasGrupo();
}

void PreparaLista(TClientDataSet &lista, const QString &mascaraProduto)
{
    // Hiding comes first and the fields named below are shown again, so the size columns and
    // PRO_GRD stay readable for MontaPlanilha without appearing.
    for (int i = 0; i < lista.FieldCount(); ++i)
        lista.Fields(i)->SetVisible(false);
    const auto mostra = [&lista](const char *campo, const QString &titulo, const QString &formato = QString()) {
        TField *f = lista.FindField(QLatin1String(campo));
        if (!f)
            return f;
        f->SetVisible(true);
        f->SetDisplayLabel(titulo);
        if (!formato.isEmpty())
            f->SetDisplayFormat(formato);
        return f;
    };
    if (TField *f = mostra("PRO_CCP", QStringLiteral("Código")))
        f->SetEditMask(mascaraProduto);
    mostra("PRO_NOM", QStringLiteral("Descrição"));
    mostra("COR_NOM", QStringLiteral("Cor"));
    mostra("PRO_UND", QStringLiteral("UND"));
    mostra("DAI_PRU", QStringLiteral("Unitário"), QStringLiteral(",0.00"));
    mostra("DAI_QTD", QStringLiteral("Qtde."), QStringLiteral(",0"));
    mostra("SUBTOTAL", QStringLiteral("Total"), QStringLiteral(",0.00"));
}

void CriaPlanilha(TClientDataSet &planilha)
{
    // Dropping the old fields lets the same dataset be built again without adding the same names
    // twice.
    planilha.Close();
    planilha.ClearFields();
    planilha.AddField(QStringLiteral("PRO_CCP"), ftString, 14)->SetDisplayLabel(QStringLiteral("Código"));
    planilha.AddField(QStringLiteral("PRO_NOM"), ftString, 120)->SetDisplayLabel(QStringLiteral("Descrição"));
    planilha.AddField(QStringLiteral("COR_NOM"), ftString, 60)->SetDisplayLabel(QStringLiteral("Cor"));
    planilha.AddField(QStringLiteral("PRO_UND"), ftString, 6)->SetDisplayLabel(QStringLiteral("UND"));
    TField *qtd = planilha.AddField(QStringLiteral("DAI_QTD"), ftFloat);
    qtd->SetDisplayLabel(QStringLiteral("Qtde."));
    qtd->SetDisplayFormat(QStringLiteral(",0"));
    for (const char *c : {"DAI_PRU", "SUBTOTAL"}) {
        TField *f = planilha.AddField(QLatin1String(c), ftCurrency);
        f->SetDisplayLabel(QLatin1String(c) == QLatin1String("DAI_PRU") ? QStringLiteral("Unitário")
                                                                        : QStringLiteral("Total"));
        f->SetDisplayFormat(QStringLiteral(",0.00"));
    }
    for (int i = 1; i <= 14; ++i)
        planilha.AddField(QStringLiteral("PRO_G") + itPos(i), ftString, 3)->SetDisplayLabel(QStringLiteral(" "));
    for (int i = 1; i <= 14; ++i)
        planilha.AddField(QStringLiteral("DAI_Q") + itPos(i), ftFloat)->SetVisible(false);
    planilha.CreateDataSet();
}

std::array<QString, 14> MontaPlanilha(FbDatabase &db, TClientDataSet &lista, TClientDataSet &planilha)
{
    CriaPlanilha(planilha);
    const QString indice = lista.IndexFieldNames();
    // Equal grids must be neighbours, or the change test in the loop would write the same label
    // row more than once.
    lista.SetIndexFieldNames(QStringLiteral("PRO_GRD"));
    lista.DisableControls();
    lista.First();
    // Starting from the first row's grid keeps the loop from writing a label row for it; those
    // labels become the column titles further down. Grids 1, 1, 2 give item, item, labels of 2,
    // item.
    int grade = itInteiro(lista, QStringLiteral("PRO_GRD"));
    for (; !lista.Eof(); lista.Next()) {
        const int desta = itInteiro(lista, QStringLiteral("PRO_GRD"));
        if (desta != grade) {
            grade = desta;
            const std::array<QString, 14> rotulos = rotulosGrade(db, grade);
            planilha.Append();
            for (int i = 1; i <= 14; ++i)
                planilha.FieldByName(QStringLiteral("PRO_G") + itPos(i))->SetAsString(rotulos[size_t(i - 1)]);
            planilha.Post();
        }
        planilha.Append();
        for (const char *c : {"PRO_CCP", "PRO_NOM", "COR_NOM", "PRO_UND"})
            planilha.FieldByName(QLatin1String(c))->SetAsString(itTexto(lista, QLatin1String(c)));
        planilha.FieldByName(QStringLiteral("DAI_QTD"))
            ->SetAsFloat(itValor(lista, QStringLiteral("DAI_QTD")).toDouble());
        planilha.FieldByName(QStringLiteral("DAI_PRU"))->SetAsCurrency(itValor(lista, QStringLiteral("DAI_PRU")));
        planilha.FieldByName(QStringLiteral("SUBTOTAL"))->SetAsCurrency(itValor(lista, QStringLiteral("SUBTOTAL")));
        for (int i = 1; i <= 14; ++i) {
            const double q = itValor(lista, QStringLiteral("DAI_Q") + itPos(i)).toDouble();
            planilha.FieldByName(QStringLiteral("DAI_Q") + itPos(i))->SetAsFloat(q);
            // A size without pieces leaves its PRO_G cell unset, while DAI_Q still receives the
            // zero.
            if (q > 0)
                planilha.FieldByName(QStringLiteral("PRO_G") + itPos(i))->SetAsString(pecas(q));
        }
        planilha.Post();
    }
    // The list is still in grid order here, so its first row carries the first grid; restoring the
    // old index before this read could pick another grid's labels. An empty list gives empty
    // titles.
    lista.First();
    const std::array<QString, 14> titulos =
        lista.IsEmpty() ? std::array<QString, 14>{} : rotulosGrade(db, itInteiro(lista, QStringLiteral("PRO_GRD")));
    for (int i = 1; i <= 14; ++i)
        planilha.FieldByName(QStringLiteral("PRO_G") + itPos(i))->SetDisplayLabel(titulos[size_t(i - 1)]);
    lista.SetIndexFieldNames(indice);
    lista.First();
    lista.EnableControls();
    planilha.First();
    return titulos;
}

// Both calls need the same hash, and field visibility must not change between them, because hidden
// fields are skipped and would miss their restoring.
void ConfiguraFormatosExcel(bool prepara, TClientDataSet &dataSet, QHash<QString, QString> &guardados)
{
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        TField *f = dataSet.Fields(i);
        if (!f->Visible())
            continue;
        const TFieldType tipo = f->DataType();
        const bool numero = tipo == ftCurrency || tipo == ftFloat;
        if (tipo != ftDate && tipo != ftDateTime && !numero)
            continue;
        if (!prepara) {
            // A name missing from the hash yields an empty format, which is what the field had
            // when nothing was stored for it.
            f->SetDisplayFormat(guardados.value(f->FieldName()));
            continue;
        }
        const QString antes = f->DisplayFormat();
        if (!antes.isEmpty())
            guardados.insert(f->FieldName(), antes);
        if (tipo == ftDate)
            f->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        else if (tipo == ftDateTime)
            f->SetDisplayFormat(QStringLiteral("mm/dd/yyyy hh:mm:ss"));
        else
            f->SetDisplayFormat(antes.isEmpty() ? QStringLiteral("###") : QStringLiteral("#,##0.00"));
    }
}

} // namespace DavConferencia
