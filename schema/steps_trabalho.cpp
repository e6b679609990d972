// Steps from 1801001 on that do more than record their number.
#include <schema/steplibrary.h>

#include <core/currency.h>
#include <core/fbdatabase.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDate>
#include <QtCore/QFile>

namespace Schema {

namespace {

// Digest of every fiscal note from the note's values at this moment.
void digestFiscalNotes(StepContext &ctx)
{
    // Holds one note between reading and updating: its key and the joined text the digest is made
    // from.
    struct Note {
        QVariant cod;
        QString text;
    };
    // The notes are gathered first and the reading statement leaves scope before the first update,
    // so no cursor is open on NOTAFISCAL while the loop below changes it.
    QList<Note> notes;
    {
        FbStatement st(ctx.transaction(), QStringLiteral(
            "select NFS_COD, Coalesce(DOF_INF,'') as DOF_INF, NFS_DTE, NFS_DES, NFS_ACR, NFS_TON, NFS_STS, "
            "CLI_RAZ, NFS_INC, NFS_NRO, NFS_SER, Coalesce(NFS_CHA,'') as NFS_CHA, "
            "Coalesce(NFS_MOD,'01') as NFS_MOD from NOTAFISCAL "
            "left join DOCUMENTOFISCAL on NFS_DOF = DOF_COD "
            "left join CLIENTE on CLI_TIP = NFS_TPC and CLI_INF =  NFS_INC "));
        st.execute();
        while (st.next()) {
            QString text;
            // Column 0 is the key and stays out of the digest. The others are joined in select
            // order without a separator, so moving or adding a column changes the digests.
            for (int c = 1; c < st.columnCount(); ++c)
                text += textForm(st.value(c));
            notes.append({st.value(0), text});
        }
    }
    for (const Note &n : notes) {
        // The digest is taken over Latin-1 bytes and stored as 32 uppercase hex digits; another
        // encoding would change it for accented names.
        const QByteArray md5 =
            QCryptographicHash::hash(n.text.toLatin1(), QCryptographicHash::Md5).toHex().toUpper();
        ctx.executeSql(QStringLiteral("update NOTAFISCAL set NFS_MD5 = '%1' where NFS_COD = %2")
                           .arg(QString::fromLatin1(md5))
                           .arg(n.cod.toLongLong()));
    }
}

void removeAvisoConfig(StepContext &ctx)
{
    // The result is ignored, so a missing file doesn't fail the step. The name is appended
    // directly, so the folder must end in a separator.
    QFile::remove(ctx.programFolder() + QStringLiteral("AvisoConfig.ini"));
}

void setBlocoXCode(StepContext &ctx)
{
    // There is no where clause: each row of PROPSISTEMA gets the code.
    FbStatement st(ctx.transaction(), QStringLiteral("update PROPSISTEMA set PRS_CCBX = :CODE"));
    st.setParam(QStringLiteral("CODE"), ctx.blocoXCode());
    st.execute();
}

} // namespace

void addTrabalhoSteps(StepBuilder &b)
{
    b.step(QStringLiteral("1803001")).work(QStringLiteral("digestFiscalNotes"), digestFiscalNotes);
    b.step(QStringLiteral("1900201")).run(QStringLiteral("Delete from TELA where TEL_FOR = 'TFrmConPrecoProduto' "));
    b.step(QStringLiteral("2001430")).work(QStringLiteral("removeAvisoConfig"), removeAvisoConfig);
    b.step(QStringLiteral("2100321")).run(QStringLiteral("update PRODUTO set PRO_TRI = 'T' where PRO_TRI = '1'"));
    b.step(QStringLiteral("2101235")).work(QStringLiteral("setBlocoXCode"), setBlocoXCode);
    b.step(QStringLiteral("2501102")).run(QStringLiteral("update PROPRIEDADE set PRP_CHA = 'S' where PRP_COD = 'PRS_NFCE' "));
}

} // namespace Schema
