// Steps up to 1800810 that change data or files once: layout resets, fills of new
// columns, corrections of old data, the settings carried into local files.
#include <schema/steplibrary.h>
#include <platform/relogio.h>

#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/inifile.h>
#include <core/log.h>
#include <platform/pdverror.h>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace Schema {

namespace {

// The PAF list of program files is rebuilt by the fiscal code; a stale one must go.
void removeArqMD5(StepContext &ctx)
{
    QFile::remove(ctx.programFolder() + QStringLiteral("ArqMD5.txt"));
}

void runScript1001102(StepContext &ctx)
{
    const QString file = ctx.programFolder() + QStringLiteral("script1001102.sql");
    if (QFileInfo::exists(file))
        ctx.runScriptFile(file);
}

// Note items whose product is gone are fiscal records: they stay, and are listed in the
// upgrade's log so the shop can register the missing products.
void reportItemsWithoutProduct(StepContext &ctx)
{
    QStringList lines;
    {
        FbStatement st(ctx.transaction(), QStringLiteral(
            "select NFI_COD, NFI_NFS, NFI_PRO from NOTAFISCALITENS "
            "where NFI_PRO not in (Select PRO_COD from PRODUTO) order by NFI_NFS, NFI_COD"));
        st.execute();
        while (st.next())
            lines << QStringLiteral("Item %1 da nota %2 sem produto cadastrado: %3")
                         .arg(st.value(0).toString(), st.value(1).toString(), st.value(2).toString());
    }
    if (lines.isEmpty())
        return;
    try {
        TLog log(QStringLiteral("AtualizacaoItensSemProduto.log"), true, true);
        for (const QString &line : lines)
            log.GeraLog(line);
    } catch (const std::exception &) {
        // The report is a help for the shop; the step itself changed nothing.
    }
    for (const QString &line : lines)
        ctx.trace(line);
}

// Replaces the updater in the parent folder of the program's folder by the copy shipped
// beside the program. File failures are swallowed: the database step goes on.
void replaceUpdater(StepContext &ctx)
{
    try {
        const QString source = ctx.programFolder() + QStringLiteral("ZeltoUpdate.exe");
        if (!QFileInfo::exists(source))
            return;
        QDir parent(ctx.programFolder());
        if (!parent.cdUp())
            return;
        const QString target = parent.filePath(QStringLiteral("ZeltoUpdate.exe"));
        const QString old = parent.filePath(QStringLiteral("ZeltoUpdate.old"));
        QFile::remove(old);
        QFile::rename(target, old);
        QFile::copy(source, target);
        QFile::remove(old);
        QFile::remove(source);
    } catch (...) {
        qWarning().noquote() << "Atualizador não substituído:" << errorText();
    }
}

// Installation marked for the 2012 card-kind correction (a setting of that till).
bool designatedForCardKindFix()
{
    return qEnvironmentVariable("PDV_CORRECAO_TIPO_CARTAO_2012").trimmed().toUpper() == QLatin1String("S");
}

void fixCardKind(StepContext &ctx)
{
    if (!designatedForCardKindFix())
        return;
    int branch = 0;
    {
        FbStatement st(ctx.transaction(), QStringLiteral("select first 1 PRS_COD from PROPSISTEMA"));
        st.execute();
        if (st.next())
            branch = st.value(0).toInt();
    }
    if (branch == 9)
        ctx.executeSql(QStringLiteral(
            "update MOVIMENTO set MOV_TCT = 10 where MOV_DTF = '04/17/2012' and MOV_PEF = 1 and MOV_MCF = 2"));
}

// Internal notes of fiscal document 90 are removed. A sale's note link is matched by
// document and number: a sale that points at a note of another document keeps its link,
// one whose number matches no note at all loses it.
void removeDocument90Notes(StepContext &ctx)
{
    struct Sale {
        qint64 cod;
        qint64 ntf;
    };
    QList<Sale> sales;
    {
        FbStatement st(ctx.transaction(), QStringLiteral(
            "select MOV_NTF, MOV_COD from MOVIMENTO where MOV_MOT in (1,7) and MOV_NTF is not null"));
        st.execute();
        while (st.next())
            sales.append({st.value(1).toLongLong(), st.value(0).toLongLong()});
    }
    for (const Sale &sale : sales) {
        QList<QPair<qint64, QVariant>> notes90;  // NFS_COD, NFS_MOV
        bool anyNote = false;
        {
            FbStatement st(ctx.transaction(), QStringLiteral(
                "select NFS_COD, NFS_DOF, NFS_MOV from NOTAFISCAL where NFS_NRO = :NRO"));
            st.setParam(QStringLiteral("NRO"), sale.ntf);
            st.execute();
            while (st.next()) {
                anyNote = true;
                if (!st.isNull(1) && st.value(1).toInt() == 90)
                    notes90.append({st.value(0).toLongLong(), st.value(2)});
            }
        }
        if (!anyNote) {
            FbStatement clear(ctx.transaction(), QStringLiteral("update MOVIMENTO set MOV_NTF = NULL where MOV_COD = :COD"));
            clear.setParam(QStringLiteral("COD"), sale.cod);
            clear.execute();
            continue;
        }
        for (const auto &note : notes90) {
            if (!note.second.isNull()) {
                FbStatement clear(ctx.transaction(),
                                  QStringLiteral("update MOVIMENTO set MOV_NTF = NULL where MOV_COD = :COD"));
                clear.setParam(QStringLiteral("COD"), note.second.toLongLong());
                clear.execute();
            }
            FbStatement del(ctx.transaction(), QStringLiteral("delete from NOTAFISCAL where NFS_COD = :COD"));
            del.setParam(QStringLiteral("COD"), note.first);
            del.execute();
        }
    }
    ctx.executeSql(QStringLiteral("DELETE from NOTAFISCAL Where NFS_DOF = 90"));
}

// Stock date of every product, then each product's digest of its fiscal fields.
void digestProducts(StepContext &ctx)
{
    ctx.executeSql(QStringLiteral("update PRODUTO set PRO_DEM = '%1'")
                       .arg(Relogio::agora().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"))));
    QList<QPair<QVariant, QString>> digests;
    {
        FbStatement st(ctx.transaction(), QStringLiteral("select * from PRODUTO"));
        st.execute();
        const int cod = st.columnIndex(QStringLiteral("PRO_COD"));
        const QStringList fields = {QStringLiteral("PRO_CCP"), QStringLiteral("PRO_NOM"), QStringLiteral("PRO_TRI"),
                                    QStringLiteral("PRO_ICM"), QStringLiteral("PRO_VLR"), QStringLiteral("PRO_QTD"),
                                    QStringLiteral("PRO_DEM")};
        QList<int> columns;
        for (const QString &f : fields)
            columns << st.columnIndex(f);
        while (st.next()) {
            QString text;
            for (int c : columns)
                text += textForm(st.value(c));
            digests.append({st.value(cod), CalculaMD5(text, true)});
        }
    }
    for (const auto &d : digests) {
        FbStatement up(ctx.transaction(), QStringLiteral("update PRODUTO set PRO_MD5 = :MD5 where PRO_COD = :COD"));
        up.setParam(QStringLiteral("MD5"), d.second);
        up.setParam(QStringLiteral("COD"), d.first);
        up.execute();
    }
}

// The server's own FLOOR serves the triggers. Declaring the UDF over it would hide the
// built-in one and break every caller where the UDF library may not be loaded, so the
// declaration is issued only on a server without a FLOOR of its own.
void declareFloor(StepContext &ctx)
{
    try {
        FbStatement st(ctx.transaction(), QStringLiteral("select FLOOR(1.5) from RDB$DATABASE"));
        st.execute();
        st.next();
        return;
    } catch (const FbError &) {
        // No built-in FLOOR: the function is declared below.
    }
    try {
        ctx.executeSql(QStringLiteral(
            "DECLARE EXTERNAL FUNCTION FLOOR DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE "
            "ENTRY_POINT 'IB_UDF_floor' MODULE_NAME 'ib_udf'"));
    } catch (const FbError &e) {
        ctx.trace(QStringLiteral("1400101 guarded: ") + e.message());
    }
}

// The check-guarantee flag moves from the settings table into the settings screen's file.
void carryCheckExpress(StepContext &ctx)
{
    QString uce;
    {
        FbStatement st(ctx.transaction(), QStringLiteral("select PRS_UCE from PROPSISTEMA"));
        st.execute();
        if (st.next())
            uce = st.value(0).toString().trimmed();
    }
    const QString file = ctx.dataFolder() + QStringLiteral("CheckExpress.ini");
    QDir().mkpath(QFileInfo(file).absolutePath());
    TIniFile ini(file);
    ini.WriteString(QStringLiteral("CheckExpress"), QStringLiteral("ChkChekExpress_Checked"),
                    uce == QLatin1String("S") ? QStringLiteral("True") : QStringLiteral("False"));
}

void removeArqMD5Ignoring(StepContext &ctx)
{
    try {
        removeArqMD5(ctx);
    } catch (...) {
        qWarning().noquote() << "Arquivo MD5 não removido:" << errorText();
    }
}

} // namespace

void addDadosSteps(StepBuilder &b)
{
    b.step(QStringLiteral("1001101"))
        .run(QStringLiteral("Delete from TELA where Upper(TEL_FOR) = 'FRMMOVNOTAFISCAL' "));

    b.step(QStringLiteral("1001102"))
        .work(QStringLiteral("script1001102"), runScript1001102)
        .run(QStringLiteral("UPDATE PRODUTO SET PRO_USE = 'VIROREZARA' "));

    b.step(QStringLiteral("1001103")).work(QStringLiteral("reportItemsWithoutProduct"), reportItemsWithoutProduct);

    b.step(QStringLiteral("1100202"))
        .run(QStringLiteral("update PRODUTO set PRO_CFI = '61' where PRO_CFI is null "))
        .guarded(QStringLiteral("update OPERACAOCOMERCIAL SET OPC_CSO = Case when OPC_CFO in ('5101','5102') "
                                "Then '101' else '400' end "));

    b.step(QStringLiteral("1100501")).work(QStringLiteral("replaceUpdater"), replaceUpdater);

    b.step(QStringLiteral("1101001"));
    for (const char *screen : {"FRMCADMODELO", "FRMCADPRODUTO", "FRMCONESTOQUEFILIAL", "FRMCONPRECOPRODUTO",
                               "FRMCONCLASSIFICACAOABCPRODUTO", "FRMCONESTOQUEPRODUTO", "FRMCONPOSICAOESTOQUE",
                               "FRMSELECAO", "FRMCONPRODUTOCONDICAO"})
        b.run(QStringLiteral("Delete from TELA where TEL_FOR = '%1'").arg(QLatin1String(screen)));

    // Wholesale terms start as a copy of the retail ones; each price list's conditions
    // are active when the shop uses that list.
    b.step(QStringLiteral("1101302"))
        .run(QStringLiteral(
            "update CONDICAOPAGTO set "
            "CDP_SIT = case when (select first 1 PRS_UPV from PROPSISTEMA) = 'S' then 'A' else 'I' end, "
            "CDP_ACA = CDP_ACR, CDP_DEA = CDP_DES, "
            "CDP_SIA = case when (select first 1 PRS_UPA from PROPSISTEMA) = 'S' then 'A' else 'I' end, "
            "CDP_LIA = CDP_LIB, CDP_LDA = CDP_LDV"));

    b.step(QStringLiteral("1200101")).work(QStringLiteral("removeArqMD5"), removeArqMD5Ignoring);
    b.step(QStringLiteral("1200102")).work(QStringLiteral("removeArqMD5"), removeArqMD5Ignoring);

    b.step(QStringLiteral("1200302")).run(QStringLiteral("update NOTAFISCAL set NFS_ENV = 'S' "));

    b.step(QStringLiteral("1200305")).work(QStringLiteral("fixCardKind"), fixCardKind);
    b.step(QStringLiteral("1200401")).run(QStringLiteral("update NOTAFISCAL set NFS_ENV = 'S'"));
    b.step(QStringLiteral("1200601")).work(QStringLiteral("removeDocument90Notes"), removeDocument90Notes);

    b.step(QStringLiteral("1200703"))
        .run(QStringLiteral("Delete from TELA where Upper(TEL_FOR) = 'FRMCADCONTRATOCARTAO'"))
        .run(QStringLiteral("update PROPSISTEMA set PRS_UCC = 'N', PRS_CMV = 'N', PRS_UMC = 'N'"))
        .run(QStringLiteral("update PROPSISTEMA set PRS_UCC = 'S', PRS_CMV = 'S' "
                            "where exists (select 1 from CONTRATOCARTAO)"));

    b.step(QStringLiteral("1300302")).work(QStringLiteral("digestProducts"), digestProducts);
    b.step(QStringLiteral("1300305")).run(QStringLiteral("update RECEBER set REC_ORI = 1 where REC_ORI = 4"));
    b.step(QStringLiteral("1300702")).guarded(QStringLiteral("UPDATE PROPSISTEMA SET PRS_IOVV = PRS_ISVV"));

    b.step(QStringLiteral("1400101")).work(QStringLiteral("declareFloor"), declareFloor);
    b.step(QStringLiteral("1400501")).work(QStringLiteral("carryCheckExpress"), carryCheckExpress);

    b.step(QStringLiteral("1800605"))
        .work(QStringLiteral("removeArqMD5"), removeArqMD5Ignoring)
        .run(QStringLiteral("UPDATE MOVIMENTO SET MOV_NTF = NULL where MOV_COD in (select NFS_MOV from NOTAFISCAL "
                            "where NFS_DOF = 90 and NFS_MOV is not null group by 1)"))
        .run(QStringLiteral("DELETE from NOTAFISCAL where NFS_DOF = 90"))
        .run(QStringLiteral("DELETE from DOCUMENTOFISCAL where DOF_COD = 90"))
        .run(dropTriggerWhereItExists(QStringLiteral("TR_MCX_INS")))
        .run(QStringLiteral("update PROPSISTEMA set PRS_PVD = 'N' where ((select MUN_EST from FILIAL left outer join "
                            "MUNiCIPIO on MUN_COD = FIL_MUN where FIL_COD = (Select PRS_COD from PROPSISTEMA))) = 'SC' "))
        .run(QStringLiteral("update PROPSISTEMA set PRS_ECP = 'S'"));
}

} // namespace Schema
