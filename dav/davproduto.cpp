/*
 * Reads one product, and separately the labels of one size grid, into plain structures for the DAV
 * screens. Both functions build their select as text, with a loop adding the fourteen label
 * columns, then bind the key and report an empty result as false. They differ on a miss:
 * LeProdutoDav leaves the caller's structure as it was, while LeRotulosGrade has already cleared
 * the labels.
 */
#include <dav/davproduto.h>

#include <core/clientdataset.h>
#include <core/sqlquery.h>
#include <dav/davcampos.h>

bool LeProdutoDav(FbDatabase &db, const QString &campo, const QVariant &valor, ProdutoDav &p)
{
    // The search column is one of two fixed names; the value is bound.
    const QString coluna = campo == QLatin1String("PRO_CCP") ? QStringLiteral("PRO_CCP") : QStringLiteral("PRO_COD");
    QVariant chave = valor;
    // PRO_COD is bound as a number, so the text is trimmed and converted first: " 42 " searches
    // for 42, while "12A" returns false before a query runs.
    if (coluna == QLatin1String("PRO_COD")) {
        bool ok = false;
        const int cod = valor.toString().trimmed().toInt(&ok);
        if (!ok)
            return false;
        chave = cod;
    }
    QString sql = QStringLiteral("select PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_GRD, PRO_SIT, PRO_QTD, PRO_VLR, "
                                 "PRO_VPV, PRO_VLA, PRO_VPA, COR_NOM, COR_BDV, CLO_DTV");
    for (int i = 1; i <= 14; ++i)
        sql += QStringLiteral(", PRO_G") + itPos(i);
    // The outer joins keep a product that has no colour or collection; inner joins would report it
    // as missing.
    sql += QStringLiteral(" from PRODUTO left outer join COR on COR_COD = PRO_COR left outer join COLECAO on "
                          "CLO_COD = PRO_CLO where ")
           + coluna + QStringLiteral(" = :COD");
    TSQLQuery q(db);
    q.SetCommandText(sql);
    q.SetParam(QStringLiteral("COD"), chave);
    q.Open();
    if (q.IsEmpty())
        return false;
    p.cod = itInteiro(q, QStringLiteral("PRO_COD"));
    p.ccp = itTexto(q, QStringLiteral("PRO_CCP"));
    p.nom = itTexto(q, QStringLiteral("PRO_NOM"));
    p.und = itTexto(q, QStringLiteral("PRO_UND"));
    p.cor = itTexto(q, QStringLiteral("COR_NOM"));
    p.sit = itTexto(q, QStringLiteral("PRO_SIT"));
    p.grd = itInteiro(q, QStringLiteral("PRO_GRD"));
    p.qtd = itValor(q, QStringLiteral("PRO_QTD"));
    p.vlr = itValor(q, QStringLiteral("PRO_VLR"));
    p.vpv = itValor(q, QStringLiteral("PRO_VPV"));
    p.vla = itValor(q, QStringLiteral("PRO_VLA"));
    p.vpa = itValor(q, QStringLiteral("PRO_VPA"));
    p.corBloqueada = itTexto(q, QStringLiteral("COR_BDV"));
    // A null deadline writes nothing, so in a fresh ProdutoDav the date stays invalid.
    if (const TField *f = q.FindField(QStringLiteral("CLO_DTV")); f && !f->IsNull())
        p.validadeColecao = f->AsDate();
    // Column numbers start at 1 and the array at 0: label 1 goes to rotulos[0].
    for (int i = 1; i <= 14; ++i)
        p.rotulos[size_t(i - 1)] = itTexto(q, QStringLiteral("PRO_G") + itPos(i));
    return true;
}

bool LeRotulosGrade(FbDatabase &db, int grade, std::array<QString, 14> &rotulos)
{
    rotulos = {};
    QString sql = QStringLiteral("select GRD_COD");
    for (int i = 1; i <= 14; ++i)
        sql += QStringLiteral(", GRD_G") + itPos(i);
    TSQLQuery q(db);
    q.SetCommandText(sql + QStringLiteral(" from GRADE where GRD_COD = :GRD"));
    q.SetParam(QStringLiteral("GRD"), grade);
    q.Open();
    if (q.IsEmpty())
        return false;
    for (int i = 1; i <= 14; ++i)
        rotulos[size_t(i - 1)] = itTexto(q, QStringLiteral("GRD_G") + itPos(i));
    return true;
}
