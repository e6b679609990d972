/*
 * Holds the rules behind the marks: who may change them, how one flips, and how a list becomes a
 * dataset and back. Monta turns each OBRIG flag into "X" or a blank, Inverte switches between
 * those two texts, and Marcados reads them back into flags by CODIGO.
 */
#include <registrations/cadclientecamposobrigatorios_rules.h>

#include <core/clientdataset.h>

bool CadClienteCamposObrigatoriosRules::PodeAlterar(const QString &prsOff, bool gerente)
{
    // Blanks around the value are ignored but case is not: " S " passes, "s" doesn't.
    return gerente && prsOff.trimmed() == QLatin1String("S");
}

QString CadClienteCamposObrigatoriosRules::Inverte(const QString &obrig)
{
    return obrig == QLatin1String("X") ? QStringLiteral(" ") : QStringLiteral("X");
}

void CadClienteCamposObrigatoriosRules::Monta(TClientDataSet &campos, const QList<CampoObrigatorio> &lista)
{
    // The old structure must go before the fields are added again, and CreateDataSet comes after
    // the last AddField, so Monta can run repeatedly on the same dataset.
    campos.Close();
    campos.ClearFields();
    campos.AddField(QStringLiteral("CODIGO"), ftString, 31)->SetVisible(false);
    campos.AddField(QStringLiteral("CAMPO"), ftString, 40)->SetVisible(false);
    TField *desc = campos.AddField(QStringLiteral("DESC"), ftString, 60);
    desc->SetDisplayLabel(QStringLiteral("Campo"));
    desc->SetDisplayWidth(40);
    TField *obrig = campos.AddField(QStringLiteral("OBRIG"), ftString, 1);
    obrig->SetDisplayLabel(QStringLiteral(" "));
    obrig->SetDisplayWidth(3);
    campos.CreateDataSet();
    for (const CampoObrigatorio &c : lista) {
        campos.Append();
        campos.FieldByName(QStringLiteral("CODIGO"))->SetAsString(c.CODIGO);
        campos.FieldByName(QStringLiteral("CAMPO"))->SetAsString(c.CAMPO);
        campos.FieldByName(QStringLiteral("DESC"))->SetAsString(c.DESC);
        campos.FieldByName(QStringLiteral("OBRIG"))->SetAsString(c.OBRIG ? QStringLiteral("X") : QStringLiteral(" "));
        campos.Post();
    }
    campos.First();
}

QList<CampoObrigatorio> CadClienteCamposObrigatoriosRules::Marcados(TClientDataSet &campos,
                                                                    const QList<CampoObrigatorio> &lista)
{
    QList<CampoObrigatorio> r = lista;
    // An entry whose CODIGO isn't found keeps the flag it came with. Locate moves the dataset's
    // cursor, which is not put back afterwards.
    for (CampoObrigatorio &c : r)
        if (campos.Locate(QStringLiteral("CODIGO"), c.CODIGO, {}))
            c.OBRIG = campos.FieldByName(QStringLiteral("OBRIG"))->AsString() == QLatin1String("X");
    return r;
}
