/*
 * Finds the sales whose fiscal note is still missing and issues the note of one of them. Both
 * functions read the same pending table: Lista leaves out sales that already have a note, and
 * Emite repeats that test for its one sale before handing it to TGeraNota. The repetition matters
 * because another till can issue the note after the list was read.
 */
#include <fiscal/notas/notavendapendente.h>

#include <core/fbdatabase.h>
#include <fiscal/notas/nfe_geranota.h>

namespace NotaVendaPendente {

QList<VendaSemNota> Lista(FbDatabase &db)
{
    QList<VendaSemNota> r;
    // The left joins keep a sale whose series or customer row is gone: modelo is then blank and
    // the name falls back to MOV_INC.
    FbStatement st(db.readTransaction(), QStringLiteral(
        "select NVP_MOV, NVP_DOF, DOF_MOD, MOV_DTE, MOV_TOT, coalesce(CLI_RAZ, MOV_INC) "
        "from NOTAVENDAPENDENTE join MOVIMENTO on MOV_COD = NVP_MOV "
        "left join DOCUMENTOFISCAL on DOF_COD = NVP_DOF "
        "left join CLIENTE on CLI_TIP = MOV_TPC and CLI_INF = MOV_INC "
        "where not exists (select 1 from NOTAFISCAL where NFS_MOV = NVP_MOV) order by NVP_MOV"));
    st.execute();
    while (st.next()) {
        VendaSemNota v;
        v.movimento = st.value(0).toInt();
        v.docFiscal = st.value(1).toInt();
        v.modelo = st.value(2).toString().trimmed();
        v.data = st.value(3).toDate();
        v.total = Currency::fromVariant(st.value(4));
        v.cliente = st.value(5).toString().trimmed();
        r << v;
    }
    return r;
}

Result<QString> Emite(FbDatabase &db, int movimento, dodedadorezevSoap *nuvem)
{
    TGeraNota gerador(nuvem);
    {
        // The block ends this statement before the generator starts its own work on the same
        // database.
        FbStatement st(db.readTransaction(), QStringLiteral(
            "select NVP_DOF, MOV_VAV, "
            "(select first 1 NFS_COD from NOTAFISCAL where NFS_MOV = MOV_COD) "
            "from MOVIMENTO left join NOTAVENDAPENDENTE on NVP_MOV = MOV_COD where MOV_COD = ?"));
        st.setParam(0, movimento);
        st.execute();
        if (!st.next())
            return Failure(QStringLiteral("A venda %1 não foi encontrada.").arg(movimento));
        // An existing note and an absent pending row get the same refusal.
        if (!st.value(2).isNull() || st.value(0).isNull())
            return Failure(QStringLiteral("A nota fiscal da venda %1 já foi emitida em outro caixa.").arg(movimento));
        gerador.DocFiscal = QString::number(st.value(0).toInt());
        if (const QString pauta = st.value(1).toString().trimmed(); !pauta.isEmpty())
            gerador.Pauta = pauta;
    }
    gerador.Movimento = QString::number(movimento);
    gerador.Origem = TOrigem::ToVenda;
    // The generator checks again, in the note's transaction, that the sale has no note: a till
    // that got there first makes this one's note a refusal.
    const QString nota = gerador.GeraNotaFiscal(db);
    if (nota.isEmpty())
        return Failure(QString());
    return nota;
}

} // namespace NotaVendaPendente
